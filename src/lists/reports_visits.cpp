#include "lists/reports_visits.h"

#include "lists/frmCVPrints.h"
#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"

#include <vector>

namespace lists {

std::vector<QStringList> visit_records(const QString& visits)
{
    std::vector<QStringList> out;
    QStringList records = visits.split(QLatin1Char('~'));
    records.removeLast();   // what follows the last "~" (all of it when none)
    for (QString record : records) {
        if (record.startsWith(QLatin1Char('*')))
            record.remove(0, 1);
        QStringList fields = record.split(QLatin1Char('|'));
        while (fields.size() < 4)
            fields << QString();
        out.push_back(fields.mid(0, 4));
    }
    return out;
}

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
            for (const QStringList& f : visit_records(placements->field(31).text())) {
                bool listed = everyVisit;
                testdate(f[1], listed, days);
                if (!listed)
                    continue;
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
                vsp.TableRow(r.sTableformat, {title, f[1], f[0], f[2], f[3]});
            }
        }
        if (headed)
            vsp.Paragraph(QStringLiteral("\r"));
    }
}

}  // namespace lists
