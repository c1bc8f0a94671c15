/*
 * Prints one landscape table directly from the year's database, with no stage in between. The
 * heading row goes out first, then the students are walked in name order, and each one's current
 * placements are queried and written as they are read. The column positions, the table format and
 * the headings have to agree with one another.
 */
#include "lists/placement_documents.h"

#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"

#include <QStringList>

namespace lists {

namespace {
const QString kDocumentsFormat = QStringLiteral("<2700|<1400|<1400|<1400|<1400|<1400|<1400|<1400|<1400;");
const QString kDocumentsHead = QStringLiteral(
    "Placement|Student Contract signed|Placement Agreement|Agreement|Medical Declaration|Workplace Parent/ "
    "Guardian Consent|Programme Parent/ Caregiver Permission|Learning Plan|Form Sent to TEC");
// Zero-based columns of [Placements], which is read with Select *, so they follow the table's own
// column order. Columns 16 to 22 are seven Yes/No flags; with the area before them and the date
// after, a row has the nine cells of kDocumentsFormat.
constexpr int kArea = 4, kTecDate = 9, kFirstFlag = 16, kLastFlag = 22;
}  // namespace

void print_placement_documents(Report& r, db::Database& dbYear)
{
    print::Document& vsp = r.vsp1;
    start_list_document(r, print::orLandscape, QStringLiteral("Placement documents"));
    vsp.setFontBold(false);
    vsp.setFontSize(8);
    r.sTableformat = kDocumentsFormat;
    r.sTablehead = kDocumentsHead;
    vsp.setFontBold(true);
    vsp.Table(r.sTableformat + r.sTablehead);
    vsp.setFontBold(false);

    auto students = dbYear.openRecordset(
        QStringLiteral("Select [ID], [Family name], [Preferred] from [Students] order by [Family name], [First names]"));
    for (; !students->eof(); students->moveNext()) {
        auto placements = dbYear.openRecordset(
            QStringLiteral("Select * from [Placements] where [Student ID] = ? and [Withdrawn] = 0"),
            {students->field(0)});
        // The name heading waits for the first row found, so a student with no current placement
        // leaves nothing on the page.
        bool any = false;
        for (; !placements->eof(); placements->moveNext()) {
            if (!any) {
                vsp.setFontBold(true);
                vsp.setFontSize(12);
                vsp.Paragraph(students->field(1).text() + QStringLiteral(", ") + students->field(2).text() +
                              QLatin1Char('\r'));
                vsp.setFontBold(false);
                vsp.setFontSize(10);
                any = true;
            }
            // Stored texts are cells of their own: a "|" in an area of study
            // is part of it.
            QStringList cells{placements->field(kArea).text()};
            for (int c = kFirstFlag; c <= kLastFlag; ++c)
                cells << (placements->field(c).yes() ? QStringLiteral("Yes") : QStringLiteral("No"));
            cells << placements->field(kTecDate).text();
            vsp.TableRow(r.sTableformat, cells);
        }
        if (any)
            vsp.Paragraph(QStringLiteral("\r"));
    }
}

}  // namespace lists
