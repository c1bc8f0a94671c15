/*
 * One query walks the courses, and a second query for each course joins its enrolments to the
 * students. The column widths and the head's text are kept in the report's own sTableformat and
 * sTablehead; the two are joined to print the head, and the rows then use the widths alone.
 */
#include "lists/reports_course_lists.h"

#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"

#include <QStringList>

namespace lists {

void print_course_lists(Report& r, db::Database& dbYear)
{
    print::Document& vsp = r.vsp1;
    start_list_document(r, print::orPortrait, QStringLiteral("Course lists"));
    vsp.setFontSize(12);
    r.sTableformat = QStringLiteral("3500|6000;");

    auto courses = dbYear.openRecordset(QStringLiteral("Select * from [Courses] order by [Course]"));
    bool first = true;
    for (; !courses->eof(); courses->moveNext()) {
        // The break comes before a course and not after it, so the document does not end on an
        // empty page.
        if (!first)
            vsp.NewPage();
        first = false;
        vsp.setFontBold(true);
        vsp.Paragraph(courses->field(1).text() + QStringLiteral("      Start date : ") + courses->field(2).text() +
                      QStringLiteral("    End Date : ") + courses->field(3).text() + QStringLiteral("   Duration : ") +
                      courses->field(4).text() + QStringLiteral("\r\r\r"));
        // The closing "|" gives the head a second, empty cell for the layout's second width.
        r.sTablehead = QStringLiteral("Student|");
        vsp.Table(r.sTableformat + r.sTablehead);
        vsp.setFontBold(false);

        int count = 0;
        auto students = dbYear.openRecordset(
            QStringLiteral("SELECT Students.[Family name], Students.[First names], Students.Year FROM Students "
                           "INNER JOIN [Student courses] ON Students.ID = [Student courses].[Student ID] "
                           "Where [Student courses].[Course ID] = ? ORDER BY Students.[Family name], Students.[First names]"),
            {courses->field(0)});
        for (; !students->eof(); students->moveNext()) {
            vsp.TableRow(r.sTableformat, {students->field(0).text() + QStringLiteral(", ") + students->field(1).text()});
            ++count;
        }
        // A course without enrolments still gets its page, with the count 0.
        vsp.Paragraph(QStringLiteral("\rNumber of students : ") + QString::number(count));
    }
}

}  // namespace lists
