/*
 * Walks students, then their placements, then the visits that read_visits takes out of one text
 * column of the placement. A student's heading is held back until a visit passes the date test, so
 * students with nothing to list leave no trace in the document. The widths and head are set once
 * and serve each student's table.
 */
#include "lists/reports_visits.h"

#include "lists/frmCVPrints.h"
#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"
#include "students/placements/placement_record.h"

#include <vector>

namespace lists {

void placement_visits(Report& r, db::Database& dbYear, bool everyVisit, double days)
{
    print::Document& vsp = r.vsp1;
    start_list_document(r, print::orPortrait, QStringLiteral("Placement visits"));
    r.sTableformat = QStringLiteral("<2300|1400|1500|900|4300;");
    r.sTablehead = QStringLiteral("Placement|Visit date|Visitor|Visited?|Comment");

    auto students = dbYear.openRecordset(QStringLiteral("Select * from [Students] order by [Family name], [First names]"));
    for (; !students->eof(); students->moveNext()) {
        bool headed = false;
        auto placements = dbYear.openRecordset(
            QStringLiteral("Select * from [Placements] where [Student ID] = ? and [Withdrawn] = 0"),
            {students->field(0)});
        for (; !placements->eof(); placements->moveNext()) {
            const QString title = placements->field(3).text();
            // Each record as the placement's visits grid reads it: an older
            // one (no "*") has no visitor, and the text after the last "~"
            // is the last visit.
            for (const students::VisitRow& f : students::read_visits(placements->field(31).text())) {
                // testdate receives the flag by reference and is relied on only to turn it on, so
                // starting it at true keeps every visit whatever its date.
                bool listed = everyVisit;
                testdate(f[1], listed, days);
                if (!listed)
                    continue;
                // The flag belongs to the student, not the placement, so visits of several
                // placements share one heading and one table.
                if (!headed) {
                    headed = true;
                    vsp.setFontBold(true);
                    vsp.setFontSize(12);
                    vsp.Paragraph(students->field(1).text() + QStringLiteral(", ") + students->field(2).text() +
                                  QStringLiteral("\r"));
                    vsp.setFontBold(false);
                    vsp.setFontSize(10);
                    vsp.setFontBold(true);
                    vsp.Table(r.sTableformat + r.sTablehead);
                    vsp.setFontBold(false);
                }
                // A visit holds the visitor before the date, while the table shows the date first,
                // hence f[1] before f[0].
                vsp.TableRow(r.sTableformat, {title, f[1], f[0], f[2], f[3]});
            }
        }
        // The spacing line follows only a student who was printed.
        if (headed)
            vsp.Paragraph(QStringLiteral("\r"));
    }
}

}  // namespace lists
