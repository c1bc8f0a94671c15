/*
 * Builds each row from three tables: the students in name order, each student's placements by a
 * query of their own, and the employer looked up by the placement's employer id. One setting, read
 * once before the loops, decides which group of employer columns supplies the address. The table's
 * widths and head are handed over through the report's shared strings, and the rows use the same
 * widths.
 */
#include "lists/reports_placement_details.h"

#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"

#include <QStringList>

namespace lists {

namespace {

const QString kBreak = QStringLiteral("\r\n");

// The address lines from `first` on: line 1, then each further line that is
// not empty, one to a line; nothing at all when line 1 is empty.
QString address_cell(const db::Recordset& e, int first)
{
    // Four neighbouring columns are read, so 3 covers 3 to 6 and 11 covers 11 to 14. With "A", "",
    // "B", "" the cell holds A and B on two lines, with no gap between.
    QString address = e.field(first).text();
    for (int c = first + 1; c <= first + 3; ++c) {
        const QString line = e.field(c).text();
        if (!address.isEmpty() && !line.isEmpty())
            address += kBreak + line;
    }
    return address;
}

}  // namespace

void placement_details(Report& r, db::Database& dbYear)
{
    print::Document& vsp = r.vsp1;
    QString setting;
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = ?"),
                                       {QStringLiteral("Employer address")});
        if (!rs->eof())
            setting = rs->field(2).text();
    }
    // A missing setting leaves the text empty and so selects column 11, like any value but "1".
    const int firstLine = setting == QLatin1String("1") ? 3 : 11;
    // No heading row is printed in this function, so both strings must be in place before the
    // document starts.
    r.sTableformat = QStringLiteral("<1300|400|1400|1200|1200|1400|1600|1300|1200|1600|1000|800|800;");
    r.sTablehead = QStringLiteral("Student|Yr|Cellphone|Placement|Area|Employer|Address|Contact|Phone|Email|Start|Times|Check");
    start_list_document(r, print::orLandscape, QStringLiteral("Placement details"));
    vsp.setFontBold(false);
    vsp.setFontSize(8);

    auto students = dbYear.openRecordset(QStringLiteral("Select * from [Students] order by [Family name], [First names]"));
    for (; !students->eof(); students->moveNext()) {
        // Turns true at the student's first row, so the name is not repeated on the further
        // placements.
        bool named = false;
        auto placements = dbYear.openRecordset(
            QStringLiteral("Select * from [Placements] where [Student ID] = ? and [Withdrawn] = 0"),
            {students->field(0)});
        for (; !placements->eof(); placements->moveNext()) {
            QStringList cells;
            cells << (named ? QString() : students->field(3).text() + QLatin1Char(' ') + students->field(1).text());
            named = true;
            cells << students->field(4).text() << students->field(13).text() << placements->field(3).text()
                  << placements->field(4).text();
            // A placement without an employer, or with one no longer kept,
            // ends after its area.
            const db::Value employer = placements->field(2);
            if (!employer.isNull()) {
                auto e = dbYear.openRecordset(QStringLiteral("Select * from [Employers] where [Id] = ?"), {employer});
                if (!e->eof()) {
                    QString phone = e->field(7).text();
                    // The break goes in only between two numbers; a single one stands without an
                    // empty line.
                    if (!phone.isEmpty() && !e->field(8).text().isEmpty())
                        phone += kBreak;
                    phone += e->field(8).text();
                    // These seven cells bring the row to twelve; the thirteenth column, Check, is
                    // left empty.
                    cells << e->field(1).text() << address_cell(*e, firstLine) << e->field(2).text() << phone
                          << e->field(9).text() << placements->field(5).text()
                          << placements->field(13).text() + kBreak + placements->field(41).text();
                }
            }
            vsp.TableRow(r.sTableformat, cells);
        }
    }
}

}  // namespace lists
