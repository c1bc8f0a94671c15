// The block renderers of merged documents: standards lists, visits, the
// placement's learning plan, notes and comments, and achieved results.
#include "documents/basPrints.h"

#include "platform/errors/errors.h"
#include "platform/richtext/richtext.h"
#include "store/basCV.h"
#include "students/pathways/achievement_summary.h"
#include "students/pathways/pathways.h"
#include "students/placements/placement_record.h"

#include <QStringList>

namespace basPrints {

db::Database& year()
{
    if (!basCV::dbYear || !basCV::dbYear->isOpen())
        throw db::Error(db::errGeneral, QStringLiteral("The year database is not open."));
    return *basCV::dbYear;
}

namespace {

bool student_exists(qint64 lStudent)
{
    return !year().scalar(QStringLiteral("select [ID] from [Students] where [ID] = ?"), {lStudent}).isNull();
}

// A heading row: bold just for the row.
void heading_row(print::Document& vsp, const QString& format, const QStringList& cells)
{
    vsp.setFontBold(true);
    vsp.TableRow(format, cells);
    vsp.setFontBold(false);
}

// The records of a "~"-ended list: the text after the last "~" is no record.
QStringList records(const QString& text)
{
    QStringList parts = text.split(QLatin1Char('~'));
    parts.removeLast();
    return parts;
}

// A placement's text column, "" when the placement has no row.
struct PlacementText {
    bool found = false;
    QString text;
};

PlacementText placement_text(const QString& column, qint64 lPlacement, const qint64* lStudent = nullptr)
{
    QString sql = QStringLiteral("select [%1] from [Placements] where [ID] = ?").arg(column);
    std::vector<db::Value> params{lPlacement};
    if (lStudent) {
        sql += QStringLiteral(" and [Student ID] = ?");
        params.push_back(*lStudent);
    }
    auto rs = year().openRecordset(sql, params);
    PlacementText r;
    if (!rs->eof()) {
        r.found = true;
        r.text = rs->field(0).text();
    }
    return r;
}

// Blanks (spaces only) taken off both ends, as the placement title is matched
// against the title a course is tied to.
QString trim_spaces(const QString& s)
{
    int from = 0;
    int to = int(s.size());
    while (from < to && s[from] == QLatin1Char(' '))
        ++from;
    while (to > from && s[to - 1] == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

// ---------------------------------------------------------------- standards lists

const QString kUnitColumns = QStringLiteral("[Unit], [Version], [Title], [Level], [Credits]");

struct StandardRow {
    QString unit, version, title, level, credits, result;
};

std::vector<StandardRow> standard_rows(const QString& table, const QString& where, const std::vector<db::Value>& params,
                                       const QString& order)
{
    auto rs = year().openRecordset(QStringLiteral("select %1, [Result] from [%2] where %3 order by %4")
                                       .arg(kUnitColumns, table, where, order),
                                   params);
    std::vector<StandardRow> rows;
    for (; !rs->eof(); rs->moveNext())
        rows.push_back({rs->field(0).text(), rs->field(1).text(), rs->field(2).text(), rs->field(3).text(),
                        rs->field(4).text(), rs->field(5).text()});
    return rows;
}

}  // namespace

void print_list_of_standards(qint64 lStudent, print::Document& vsp, bool /*bPrintstarted*/, qint64 lPlacement,
                             int iWhich)
{
    errors::guard(kModule, "print_list_of_standards", [&] {
        vsp.setFontSize(10);
        if (!student_exists(lStudent))
            return;
        basCV::CreditCount available, gained;
        const bool five = iWhich == 132;
        const QString format = five ? QStringLiteral("1200|1000|6000|1000|1000;")
                                    : QStringLiteral("1200|1000|5000|1000|1000|1000;");
        heading_row(vsp, format,
                    QStringList{lPlacement == 0 ? QStringLiteral("Standard") : QStringLiteral("Unit"),
                                QStringLiteral("Version"), QStringLiteral("Title"), QStringLiteral("Level"),
                                QStringLiteral("Credits"), QStringLiteral("Result")});
        auto draw = [&](const std::vector<StandardRow>& rows) {
            for (const StandardRow& r : rows) {
                QStringList cells{r.unit, r.version, r.title, r.level, r.credits};
                if (!five)
                    cells << r.result;
                vsp.TableRow(format, cells);
                available.add(r.credits);
                if (pathways::achieved(r.result))
                    gained.add(r.credits);
            }
        };
        if (lPlacement == 0) {
            draw(standard_rows(QStringLiteral("Placement units"), QStringLiteral("[Student ID] = ?"), {lStudent},
                               QStringLiteral("[Unit], [Id]")));
            draw(standard_rows(QStringLiteral("Student course units"),
                               QStringLiteral("[Student ID] = ? and [Course ID] <> -999"), {lStudent},
                               QStringLiteral("[Unit], [ID]")));
        } else {
            draw(standard_rows(QStringLiteral("Placement units"), QStringLiteral("[Student ID] = ? and [Placement ID] = ?"),
                               {lStudent, lPlacement}, QStringLiteral("[Unit], [Id]")));
            const QString title = trim_spaces(placement_text(QStringLiteral("Title"), lPlacement).text);
            // Each course tied to the placement once, however often the
            // student is enrolled in it: its standards are the student's
            // rows of that course, not of one enrolment.
            auto courses = year().openRecordset(QStringLiteral("select [Course ID] from [Student courses] "
                                                               "where [Student ID] = ? and [Placement ID] = ? "
                                                               "collate nocase group by [Course ID] order by min([ID])"),
                                                {lStudent, title});
            for (; !courses->eof(); courses->moveNext()) {
                const qint64 course = courses->field(0).longOr(0);
                if (course == 0)   // no course named: no standards of one
                    continue;
                draw(standard_rows(QStringLiteral("Student course units"),
                                   QStringLiteral("[Course ID] = ? and [Student ID] = ?"), {course, lStudent},
                                   QStringLiteral("[ID]")));
            }
        }
        if (iWhich == 146) {
            vsp.setFontBold(false);
            vsp.TableRow(QStringLiteral("^10200;"),
                         {QStringLiteral("Available credits : %1     Total Credits Gained : %2")
                              .arg(available.value())
                              .arg(gained.value())});
            vsp.TableRow(QStringLiteral("^10200;"), {QStringLiteral("A = Achieved    M = Merit   E = Excellence")});
        }
        vsp.Text(QStringLiteral("\r"));
    });
}

void print_all_standards(qint64 lStudent, print::Document& vsp, bool /*bPrintstarted*/)
{
    errors::guard(kModule, "print_all_standards", [&] {
        basCV::CreditCount available, gained;
        if (!student_exists(lStudent))
            return;
        const QString format = QStringLiteral("1200|6000|1000|1000|1000;");
        heading_row(vsp, format,
                    {QStringLiteral("Code"), QStringLiteral("Title"), QStringLiteral("Level"), QStringLiteral("Credits"),
                     QStringLiteral("Result")});
        auto draw = [&](const std::vector<StandardRow>& rows) {
            for (const StandardRow& r : rows) {
                // A standard withdrawn from ("X") is left out, as the achievement summary leaves it.
                if (!students::counts_taken(r.result))
                    continue;
                const QString result = r.result.isEmpty() ? QStringLiteral("NYA") : r.result;
                vsp.TableRow(format, {r.unit, r.title, r.level, r.credits, result});
                available.add(r.credits);
                if (pathways::achieved(result))
                    gained.add(r.credits);
            }
        };
        draw(standard_rows(QStringLiteral("Placement units"), QStringLiteral("[Student ID] = ?"), {lStudent},
                           QStringLiteral("[Unit], [Id]")));
        draw(standard_rows(QStringLiteral("Student course units"), QStringLiteral("[Student ID] = ? and [Course ID] <> -999"),
                           {lStudent}, QStringLiteral("[Unit], [ID]")));
        vsp.TableRow(QStringLiteral("^10200;"),
                     {QStringLiteral("\rAvailable credits : %1     Total credits gained : %2\r")
                          .arg(available.value())
                          .arg(gained.value())});
        vsp.TableRow(QStringLiteral("^10200;"),
                     {QStringLiteral("\rNYA = Not yet Assessed   N = Not acheived  A = Achieved   M = Merit   "
                                     "E = Excellence\r")});
        vsp.Text(QStringLiteral("\r"));
    });
}

// ---------------------------------------------------------------- visits

void print_visits(qint64 /*lStudent*/, print::Document& vsp, bool /*bPrintstarted*/, qint64 lPlacement)
{
    errors::guard(kModule, "print_visits", [&] {
        const QString format = QStringLiteral("2800|1800|2000|3400;");
        vsp.setFontSize(10);
        heading_row(vsp, format,
                    {QStringLiteral("Visit by"), QStringLiteral("Date"), QStringLiteral("Visited"),
                     QStringLiteral("Comment")});
        // Each record as the placement's visits grid reads it: an older one
        // (no "*") has no visitor, and the text after the last "~" is the
        // last visit.
        const QString visits = placement_text(QStringLiteral("Visits"), lPlacement).text;
        for (const students::VisitRow& v : students::read_visits(visits))
            vsp.TableRow(format, QStringList(v.begin(), v.end()));
    });
}

// ---------------------------------------------------------------- placement text blocks

namespace {

// The learning plan's goals and tasks: each record split at its first "|"
// into the task and its completion (all that follows, "|" included); a
// record without "|" is none.
struct Task {
    QString task, completed;
};

std::vector<Task> tasks(const QString& text)
{
    std::vector<Task> out;
    for (const QString& record : records(text)) {
        const int bar = int(record.indexOf(QLatin1Char('|')));
        if (bar < 0)
            continue;
        out.push_back({record.left(bar), record.mid(bar + 1)});
    }
    return out;
}

}  // namespace

void print_goals_and_tasks(qint64 lStudent, print::Document& vsp, qint64 lPlacement, int iWhich)
{
    errors::guard(kModule, "print_goals_and_tasks", [&] {
        const bool alone = iWhich == 134;
        const QString format = alone ? QStringLiteral("10200;") : QStringLiteral("8700|1500;");
        heading_row(vsp, format, {QStringLiteral("Learning Goal or Key Task"), QStringLiteral("Completed")});
        const PlacementText plan = placement_text(QStringLiteral("Tasks"), lPlacement, &lStudent);
        for (const Task& t : tasks(plan.text))
            vsp.TableRow(format, alone ? QStringList{t.task} : QStringList{t.task, t.completed});
        vsp.Text(QStringLiteral("\r"));
    });
}

void print_learning_planA(qint64 /*lStudent*/, print::Document& vsp, bool /*bPrintstarted*/, qint64 lPlacement)
{
    errors::guard(kModule, "print_learning_planA", [&] {
        const QString format = QStringLiteral("6000|2000;");
        vsp.setFontSize(10);
        heading_row(vsp, format, {QStringLiteral("Goal or Task"), QStringLiteral("Date Completed")});
        for (const Task& t : tasks(placement_text(QStringLiteral("Tasks"), lPlacement).text))
            vsp.TableRow(format, {t.task, t.completed});
    });
}

void print_other_notes(qint64 /*lStudent*/, print::Document& vsp, bool /*bPrintstarted*/, qint64 lPlacement)
{
    errors::guard(kModule, "print_other_notes", [&] {
        const QString notes = richtext::rtf_to_plain(placement_text(QStringLiteral("Arrangements"), lPlacement).text);
        vsp.setFontSize(10);
        vsp.TableRow(QStringLiteral("10000;"), {notes});
    });
}

void print_comment(print::Document& vsp, qint64 lPlacement, int iComment)
{
    errors::guard(kModule, "print_comment", [&] {
        const QString column = iComment == 151 ? QStringLiteral("Report_comment") : QStringLiteral("Employer_comment");
        const QString comment = richtext::rtf_to_plain(placement_text(column, lPlacement).text);
        vsp.setFontSize(10);
        vsp.TableRow(QStringLiteral("10000;"), {comment});
    });
}

void print_arrangements(qint64 lStudent, print::Document& vsp, qint64 lPlacement)
{
    errors::guard(kModule, "print_arrangements", [&] {
        const PlacementText notes = placement_text(QStringLiteral("Arrangements"), lPlacement, &lStudent);
        if (notes.found)
            vsp.TableRow(QStringLiteral("10200;"), {richtext::rtf_to_plain(notes.text)});
        vsp.Text(QStringLiteral("\r"));
    });
}

// ---------------------------------------------------------------- achieved results

void print_achieved_standards(qint64 lStudent, print::Document& vsp, bool /*bPrintstarted*/)
{
    errors::guard(kModule, "print_achieved_standards", [&] {
        if (!student_exists(lStudent))
            return;
        const QString format = QStringLiteral("1200|6000|1000|1000|1000;");
        heading_row(vsp, format,
                    {QStringLiteral("Code"), QStringLiteral("Title"), QStringLiteral("Level"), QStringLiteral("Credits"),
                     QStringLiteral("Result")});
        // Achieved as the achievement summary reads a result: by its letter.
        auto draw = [&](const std::vector<StandardRow>& rows) {
            for (const StandardRow& r : rows)
                if (pathways::achieved(r.result))
                    vsp.TableRow(format, {r.unit, r.title, r.level, r.credits, r.result});
        };
        draw(standard_rows(QStringLiteral("Placement units"), QStringLiteral("[Student ID] = ?"), {lStudent},
                           QStringLiteral("[Unit], [Id]")));
        draw(standard_rows(QStringLiteral("Student course units"), QStringLiteral("[Student ID] = ? and [Course ID] <> -999"),
                           {lStudent}, QStringLiteral("[Unit], [ID]")));
        vsp.TableRow(QStringLiteral("^10200;"), {QStringLiteral("\rA = Achieved   M = Merit   E = Excellence\r")});
        vsp.Text(QStringLiteral("\r"));
    });
}

void print_achieved_others(qint64 lStudent, print::Document& vsp, bool /*bPrintstarted*/)
{
    errors::guard(kModule, "print_achieved_others", [&] {
        if (!student_exists(lStudent))
            return;
        const QString format = QStringLiteral("6000|4000;");
        heading_row(vsp, format, {QStringLiteral("Other Assessments Achieved"), QStringLiteral("Course")});
        // The outcomes of courses still in the course list, passed.
        auto rs = year().openRecordset(
            QStringLiteral("select o.[Certificate], c.[Course] from [Student course others] o "
                           "join [Courses] c on c.[ID] = o.[Course ID] "
                           "where o.[Student ID] = ? and o.[Course ID] <> -999 "
                           "and ifnull(o.[Result], '') = 'Y' collate nocase "
                           "order by o.[Certificate], o.[ID]"),
            {lStudent});
        for (; !rs->eof(); rs->moveNext())
            vsp.TableRow(format, {rs->field(0).text(), rs->field(1).text()});
        vsp.Text(QStringLiteral("\r"));
    });
}

}  // namespace basPrints
