/*
 * Prints the employers register into the report's document. print_employers starts the document,
 * writes one heading row and then walks the Employers table once, giving an employer it keeps its
 * contact row, two address lines and a category line. With placements asked for, it runs a query
 * for that employer's placements and another for the student of each. The current row format is
 * kept in the report, so it is set again as the rows change kind.
 */
#include "lists/employers_lists.h"

#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"

#include <QStringList>

namespace lists {

namespace {

// The three formats share one total width, 10400: 2700+2700+1400+1400+2200 here and
// 300+2400+2700+1400+1400+2200 for a placement. As 300+2400 is 2700, a placement's student stands
// under Contact and its later columns under Phone, Cell phone and Email. Change a width in one and
// the others must follow.
const QString kEmployerFormat = QStringLiteral("<2700|<2700|<1400|<1400|<2200;");
const QString kLineFormat = QStringLiteral("10400;");
const QString kPlacementFormat = QStringLiteral("300|2400|2700|1400|1400|2200;");

// An address line: its label, the first line, then ", " and each further
// line that is not empty.
QString address_line(const QString& label, const db::Recordset& e, int first)
{
    QString line = label + e.field(first).text();
    for (int c = first + 1; c <= first + 3; ++c) {
        const QString part = e.field(c).text();
        if (!part.isEmpty())
            line += QStringLiteral(", ") + part;
    }
    return line;
}

}  // namespace

void print_employers(Report& r, db::Database& dbYear, bool withPlacements, bool includeNonCurrent)
{
    print::Document& vsp = r.vsp1;
    start_list_document(r, print::orPortrait, QStringLiteral("Employers"));
    vsp.setFontBold(false);
    vsp.setFontSize(8);

    auto employers = dbYear.openRecordset(QStringLiteral("Select * from [Employers] order by [Employer]"));
    if (employers->eof())
        return;
    // Looked up once for the whole walk; a negative index means the table has no such column, and
    // then no employer is left out.
    const int current = employers->fieldIndex(QStringLiteral("Current"));
    r.sTableformat = kEmployerFormat;
    r.sTablehead = QStringLiteral("Employer|Contact|Phone|Cell phone|Email");
    vsp.setFontBold(true);
    vsp.Table(r.sTableformat + r.sTablehead);
    vsp.setFontBold(false);

    for (; !employers->eof(); employers->moveNext()) {
        // Only a Current that holds No leaves an employer out; an empty one
        // counts as current.
        if (!includeNonCurrent && current >= 0) {
            const db::Value c = employers->field(current);
            if (!c.isNull() && !c.yes())
                continue;
        }
        // Set for each employer, since the placements block below leaves its own format in the
        // report.
        r.sTableformat = kEmployerFormat;
        vsp.TableRow(r.sTableformat, {employers->field(1).text(), employers->field(2).text(),
                                      employers->field(7).text(), employers->field(8).text(),
                                      employers->field(9).text()});
        vsp.TableRow(kLineFormat, {address_line(QStringLiteral("     Postal address    : "), *employers, 3)});
        vsp.TableRow(kLineFormat, {address_line(QStringLiteral("     Physical address : "), *employers, 11)});
        vsp.TableRow(kLineFormat, {QStringLiteral("     Employer category : ") + employers->field(17).text()});

        if (withPlacements) {
            r.sTableformat = kPlacementFormat;
            // A placement whose Withdrawn is Null fails the comparison with 0 as well, so it is
            // not listed.
            auto placements = dbYear.openRecordset(
                QStringLiteral("Select * from [Placements] where [Employer ID] = ? and [Withdrawn] = 0"),
                {employers->field(0)});
            for (; !placements->eof(); placements->moveNext()) {
                auto student = dbYear.openRecordset(
                    QStringLiteral("Select [Family name], [First names] from [Students] where [ID] = ?"),
                    {placements->field(1)});
                if (student->eof())
                    continue;   // the student is gone
                vsp.TableRow(r.sTableformat,
                             {QStringLiteral("P"), placements->field(3).text(),
                              student->field(0).text() + QStringLiteral(", ") + student->field(1).text(),
                              QStringLiteral("From ") + placements->field(5).text(),
                              QStringLiteral("To ") + placements->field(6).text(), placements->field(7).text()});
            }
        }
        vsp.Paragraph(QStringLiteral("\r"));
    }
}

}  // namespace lists
