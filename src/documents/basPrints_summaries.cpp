// The three standard summaries of one student: costs, achievements and the
// personal summary. Each opens with the same page decision, sets the page
// header and an empty footer, and draws from the current position; the
// caller holds the year database open and ends the document.
#include "documents/basPrints.h"

#include "documents/merge_field_resolver.h"
#include "platform/errors/errors.h"
#include "platform/text/direction.h"
#include "store/basCV.h"
#include "students/courses/cost_items.h"
#include "students/pathways/pathways.h"

#include <algorithm>
#include <cmath>

namespace basPrints {

namespace {

db::Database& year_db()
{
    if (!basCV::dbYear)
        throw db::Error(db::errGeneral, QStringLiteral("The year database is not open."));
    return *basCV::dbYear;
}

QString cr(int n = 1) { return QString(n, QLatin1Char('\r')); }

// The page decision every summary opens with. Only the personal summary
// marks the student as started when it starts the document.
void open_summary(print::Document& vsp, bool& bPrintstarted, int iCombined, bool& bStudentstarted,
                  bool marksStudent)
{
    if (!bPrintstarted) {
        vsp.Action(3);
        if (marksStudent)
            bStudentstarted = true;
        bPrintstarted = true;
    } else if (iCombined == 0) {
        vsp.Action(4);
    } else if (!bStudentstarted) {
        vsp.Action(4);
        bStudentstarted = true;
    }
}

void set_header(print::Document& vsp)
{
    vsp.setHeader(basCV::sSchoolname + QStringLiteral("||Date ") +
                  basCV::today().toString(QStringLiteral("dd/MM/yyyy")));
    vsp.setFooter(QString());
}

QString programme_number(db::Database& d)
{
    return d.scalar(QStringLiteral("Select [Detail] from [Defaults] where [Description] = ?"),
                    {QStringLiteral("Programme Number")})
        .text();
}

void bold_text(print::Document& vsp, const QString& text)
{
    vsp.setFontBold(true);
    vsp.Text(text);
    vsp.setFontBold(false);
}

QString identity_line(const db::Recordset& student, const QString& programme)
{
    return QStringLiteral("    Year : ") + student.field(4).text() + QStringLiteral("     NSID : ") +
           student.field(5).text() + QStringLiteral("     TEC Training No : ") + student.field(35).text() +
           QStringLiteral("       Programme Number : ") + programme;
}

// The student's name as a summary's lines name her: set apart in its own
// direction, so that a right-to-left name leaves the line's figures in place.
QString full_name(const db::Recordset& student)
{
    return text::isolated(student.field(2).text() + QLatin1Char(' ') + student.field(1).text());
}

// A money text as the totals show it: "$" and "####0.00", the sign before
// the dollar.
QString dollars(const QString& amount)
{
    if (amount.startsWith(QLatin1Char('-')))
        return QStringLiteral("-$") + amount.mid(1);
    return QLatin1Char('$') + amount;
}

// A key that names a row to look up: an empty key, or 0 or less, names none.
bool names_row(const db::Value& key)
{
    if (key.isNull())
        return false;
    const QString t = key.text().trimmed();
    return !t.isEmpty() && basCV::val(t) > 0;
}

// ================================================================ costs summary

const QString kItemFormat = QStringLiteral("1300|1900|>1200;");
const QString kAmountFormat = QStringLiteral("3200|>1200;");

// A row whose last cell is a figure, printed whole on one line: its column
// takes the room a long figure needs from the text columns before it.
void figure_row(print::Document& vsp, const QString& format, const QStringList& cells)
{
    const print::FittedFormat fit =
        print::fit_figures(vsp.CurrentFont(), format, cells, {int(cells.size())},
                           vsp.PageWidth() - vsp.MarginLeft() - vsp.MarginRight());
    vsp.TableRow(fit.format, fit.cells);
}

// The costs below are drawn on the document they are given; without one
// they are only counted, so that the personal summary totals exactly what
// the costs summary shows.

// The cost items of a placement or a student's course: a heading row, then
// one row per item, each item's cost added to the total. Every cost prints
// as the students window's summary shows it: an amount the figure it
// counts, any other text (an empty one included) as stored, counting 0.
void draw_cost_items(print::Document* vsp, const QString& text, basCV::CostTotal& total)
{
    if (text.isEmpty())
        return;
    if (!vsp) {
        for (const QString& cost : students::cost_item_costs(text))
            total.add(cost);
        return;
    }
    vsp->Text(QStringLiteral("Student costs") + cr());
    vsp->TableRow(kItemFormat, {QStringLiteral("Date"), QStringLiteral("Detail"), QStringLiteral("Cost")});
    for (const students::CostItem& item : students::read_cost_items(text)) {
        figure_row(*vsp, kItemFormat, {item[0], item[1], basCV::listed_amount(item[2])});
        total.add(item[2]);
    }
}

void amount_row(print::Document* vsp, const QString& label, const QString& amount)
{
    if (vsp)
        figure_row(*vsp, kAmountFormat, {label, amount});
}

// Standards' costs under their label row: each row's unit, version and cost.
void draw_standard_costs(print::Document* vsp, db::Recordset& rs, int costColumn, basCV::CostTotal& total)
{
    if (rs.eof())
        return;
    amount_row(vsp, QStringLiteral("Unit Standard costs"), QString());
    for (; !rs.eof(); rs.moveNext()) {
        const QString cost = rs.field(costColumn).text();
        amount_row(vsp, QStringLiteral("U/S ") + rs.field(3).text() + QStringLiteral(" Ver ") + rs.field(4).text(),
                   basCV::listed_amount(cost));
        total.add(cost);
    }
}

// A placement's costs: its cost items and its standards' costs.
basCV::CostTotal placement_costs(db::Database& d, const db::Value& studentId, const db::Recordset& placement,
                                 print::Document* vsp)
{
    basCV::CostTotal total;
    draw_cost_items(vsp, placement.field(12).text(), total);
    auto units = d.openRecordset(QStringLiteral("Select * from [Placement units] where [Student ID] = ? and "
                                                "[Placement ID] = ? order by [Id]"),
                                 {studentId, placement.field(0)});
    draw_standard_costs(vsp, *units, 12, total);
    return total;
}

// A student's course's costs: the course's own cost, the cost items, the
// standards' and the other outcomes' costs.
basCV::CostTotal course_costs(db::Database& d, qint64 lrec, const db::Value& studentId,
                              const db::Recordset& studentCourse, const db::Recordset& course, print::Document* vsp)
{
    basCV::CostTotal total;
    const db::Value courseKey = studentCourse.field(2);
    const QString fee = studentCourse.field(8).text();
    amount_row(vsp, QStringLiteral("Course cost"), basCV::listed_amount(fee));
    total.add(fee);
    draw_cost_items(vsp, studentCourse.field(3).text(), total);
    auto units = d.openRecordset(QStringLiteral("Select * from [Student course units] where "
                                                "[Student ID] = ? and [Course ID] = ? order by [ID]"),
                                 {studentId, courseKey});
    draw_standard_costs(vsp, *units, 9, total);
    auto others = d.openRecordset(QStringLiteral("Select * from [Student course others] where "
                                                 "[Student ID] = ? and [Course ID] = ? order by [ID]"),
                                  {lrec, course.field(0)});
    if (!others->eof()) {
        amount_row(vsp, QStringLiteral("Other outcome"), QString());
        for (; !others->eof(); others->moveNext()) {
            const QString cost = others->field(6).text();
            amount_row(vsp, others->field(3).text(), basCV::listed_amount(cost));
            total.add(cost);
        }
    }
    return total;
}

void costs_body(qint64 lrec, print::Document& vsp)
{
    set_header(vsp);
    db::Database& d = year_db();
    const QString programme = programme_number(d);
    auto student = d.openRecordset(QStringLiteral("Select * from [Students] where [ID] = ?"), {lrec});
    if (!student->eof()) {
        const db::Value studentId = student->field(0);
        bold_text(vsp, QStringLiteral("Corvale Costs Summary for ") + full_name(*student) + cr(2));
        vsp.Text(identity_line(*student, programme) + cr(2));
        basCV::CostTotal grand;

        auto placements = d.openRecordset(
            QStringLiteral("Select * from [Placements] where [Student ID] = ? order by [ID]"), {lrec});
        for (; !placements->eof(); placements->moveNext()) {
            bold_text(vsp, QStringLiteral("Placement : ") + placements->field(3).text() + cr(2));
            const basCV::CostTotal total = placement_costs(d, studentId, *placements, &vsp);
            amount_row(&vsp, QStringLiteral("Placement total"), total.text());
            grand.add(total);
            vsp.Text(cr());
        }

        auto courses = d.openRecordset(
            QStringLiteral("Select * from [Student courses] where [Student ID] = ? order by [ID]"), {lrec});
        for (; !courses->eof(); courses->moveNext()) {
            basCV::CostTotal total;
            const db::Value courseKey = courses->field(2);
            if (names_row(courseKey)) {
                auto course = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {courseKey});
                if (!course->eof()) {
                    bold_text(vsp, QStringLiteral("Course : ") + course->field(1).text() + cr(2));
                    total = course_costs(d, lrec, studentId, *courses, *course, &vsp);
                }
            }
            amount_row(&vsp, QStringLiteral("Course total"), total.text());
            grand.add(total);
            vsp.Text(cr());
        }

        vsp.Text(cr());
        vsp.Text(QStringLiteral("Total cost for ") + full_name(*student) + QStringLiteral(" : ") +
                 dollars(grand.text()) + cr());
    }
    vsp.Text(cr(2));
}

// ================================================================ achievements summary

const QString kStandardsFormat = QStringLiteral("1200|1000|4000|1000|1000|1000|1200;");
const QString kOutcomesFormat = QStringLiteral("9200|>1200;");
const QString kTotalsFormat = QStringLiteral("1300|1300|1300|1300|1300|1300|1300|1300;");

struct Counters {
    qint64 studied = 0;
    qint64 passed = 0;
    basCV::CreditCount sought;
    basCV::CreditCount gained;
};

// One placement's or course's standards: the heading row as the flag and
// opttitle say, then a row per standard, each counted.
void draw_standards(print::Document& vsp, db::Recordset& rs, int resultColumn, bool opttitle, bool& headingDrawn,
                    Counters& n)
{
    if (rs.eof())
        return;
    if (!headingDrawn || opttitle) {
        headingDrawn = true;
        vsp.TableRow(kStandardsFormat, {QStringLiteral("Unit Standard"), QStringLiteral("Version"),
                                        QStringLiteral("Title"), QStringLiteral("Level"), QStringLiteral("Credits"),
                                        QStringLiteral("Result"), QStringLiteral("Credits gained")});
    }
    for (; !rs.eof(); rs.moveNext()) {
        const QString credits = rs.field(7).text();
        const QString result = rs.field(resultColumn).text();
        ++n.studied;
        n.sought.add(credits);
        const bool got = pathways::achieved(result);
        vsp.TableRow(kStandardsFormat, {rs.field(3).text(), rs.field(4).text(), rs.field(5).text().trimmed(),
                                        rs.field(6).text(), credits, result, got ? credits : QString()});
        if (got) {
            ++n.passed;
            n.gained.add(credits);
        }
    }
}

void achievements_body(qint64 lrec, print::Document& vsp, bool opttitle)
{
    set_header(vsp);
    db::Database& d = year_db();
    const QString programme = programme_number(d);
    auto student = d.openRecordset(QStringLiteral("Select * from [Students] where [ID] = ?"), {lrec});
    if (!student->eof()) {
        const db::Value studentId = student->field(0);
        bold_text(vsp, QStringLiteral("Corvale Achievements summary for ") + full_name(*student) + cr(2));
        vsp.Text(identity_line(*student, programme) + cr(2));
        Counters n;
        bool headingDrawn = false;

        auto placements = d.openRecordset(
            QStringLiteral("Select * from [Placements] where [Student ID] = ? order by [ID]"), {lrec});
        for (; !placements->eof(); placements->moveNext()) {
            if (opttitle) {
                vsp.setFontBold(true);
                vsp.Text(QStringLiteral("Placement : ") + placements->field(3).text() + cr());
                vsp.Text(QStringLiteral("Area : ") + placements->field(4).text() +
                         QStringLiteral("           Vocational Pathway : ") + placements->field(42).text() + cr(2));
                vsp.setFontBold(false);
            }
            auto units = d.openRecordset(QStringLiteral("Select * from [Placement units] where [Student ID] = ? and "
                                                        "[Placement ID] = ? order by [Id]"),
                                         {studentId, placements->field(0)});
            draw_standards(vsp, *units, 11, opttitle, headingDrawn, n);
            if (opttitle)
                vsp.Text(cr());
        }

        auto courses = d.openRecordset(
            QStringLiteral("Select * from [Student courses] where [Student ID] = ? order by [ID]"), {lrec});
        for (; !courses->eof(); courses->moveNext()) {
            const db::Value courseKey = courses->field(2);
            if (!names_row(courseKey))
                continue;
            auto course = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {courseKey});
            if (course->eof())
                continue;
            if (opttitle)
                bold_text(vsp, QStringLiteral("Course : ") + course->field(1).text() + cr(2));
            auto units = d.openRecordset(QStringLiteral("Select * from [Student course units] where [Student ID] = ? "
                                                        "and [Course ID] = ? order by [ID]"),
                                         {studentId, courseKey});
            draw_standards(vsp, *units, 8, opttitle, headingDrawn, n);
            auto others = d.openRecordset(QStringLiteral("Select * from [Student course others] where "
                                                         "[Student ID] = ? and [Course ID] = ? order by [ID]"),
                                          {lrec, course->field(0)});
            if (!others->eof()) {
                vsp.TableRow(kOutcomesFormat, {QStringLiteral("Other outcome"), QStringLiteral("Result")});
                for (; !others->eof(); others->moveNext()) {
                    const bool passed = others->field(5).text() == QLatin1String("Y");
                    vsp.TableRow(kOutcomesFormat,
                                 {others->field(3).text(), passed ? QStringLiteral("Passed") : QString()});
                }
            }
            if (opttitle)
                vsp.Text(cr());
        }

        bold_text(vsp, cr() + QStringLiteral("Total unit standard results") + cr(2));
        vsp.TableRow(kTotalsFormat,
                     {QStringLiteral("Standards studied"), QString::number(n.studied), QStringLiteral("Standards passed"),
                      QString::number(n.passed), QStringLiteral("Credits sought"), QString::number(n.sought.value()),
                      QStringLiteral("Credits gained"), QString::number(n.gained.value())});
    }
    vsp.Text(cr(2));
}

// ================================================================ personal summary

constexpr double kRightColumn = 7000;   // twips from the paper's left edge
constexpr double kColumnGap = 200;      // the left text ends this far before it

// A left text and, on its line at 7000 twips, a right text; what follows
// starts at the left margin below both. Each text wraps within its own
// column, so that a long left text (a trust's registered name) goes on
// below rather than under the right text. The row is never split between
// pages: when its lines no longer fit, the page ends first.
void two_column(print::Document& vsp, const QString& left, const QString& right, int rightEnds = 1)
{
    const print::Font font = vsp.CurrentFont();
    const double lh = print::line_spacing(font);
    const double x = vsp.MarginLeft();
    const QStringList leftLines = print::wrap_text(font, left, kRightColumn - kColumnGap - x);
    const QStringList rightLines =
        print::wrap_text(font, right, vsp.PageWidth() - vsp.MarginRight() - kRightColumn);
    const qsizetype lines = std::max(leftLines.size(), rightLines.size());
    if (vsp.CurrentY() + double(lines) * lh > vsp.PageHeight() - vsp.MarginBottom() &&
        vsp.CurrentY() > vsp.MarginTop() + 0.5)
        vsp.Action(4);
    const double y = vsp.CurrentY();
    for (const auto& [texts, at] : {std::pair{&leftLines, x}, std::pair{&rightLines, kRightColumn}}) {
        for (qsizetype i = 0; i < texts->size(); ++i) {
            vsp.setCurrentY(y + double(i) * lh);
            vsp.setCurrentX(at);
            vsp.TextRun(texts->at(i));
        }
    }
    // The line ends after the last line, as printed text has them: the next
    // page begins only when more is printed.
    vsp.setCurrentY(y + double(lines - 1) * lh);
    vsp.setCurrentX(x);
    vsp.Text(cr(rightEnds));
}

// A merge field of the resolver as the personal summary asks for it.
QString field(const documents::cvSpec& resolver, int number)
{
    qint64 employer = 0;
    return resolver.sPec(number, employer);
}

// A placement's or course's cost line: what the costs summary counts for
// it, as money; nothing when it has no cost items and nothing to count.
QString cost_line(const QString& items, const basCV::CostTotal& total)
{
    if (items.isEmpty() && total.text() == QLatin1String("0.00"))
        return QString();
    return dollars(total.text());
}

void summary_body(qint64 lrec, print::Document& vsp)
{
    db::Database& d = year_db();
    const QString programme = programme_number(d);
    set_header(vsp);
    auto student = d.openRecordset(QStringLiteral("Select * from [Students] where [ID] = ?"), {lrec});
    if (!student->eof()) {
        bold_text(vsp, QStringLiteral("Corvale summary for ") + full_name(*student) + cr(2));
        vsp.Text(identity_line(*student, programme) + cr(2));
        basCV::CostTotal running;
        const QString address(24, QLatin1Char(' '));

        auto placements = d.openRecordset(
            QStringLiteral("Select * from [Placements] where [Student ID] = ? order by [ID]"), {lrec});
        for (; !placements->eof(); placements->moveNext()) {
            const db::Recordset& p = *placements;
            bold_text(vsp, QStringLiteral("Placement : ") + p.field(3).text() + cr(2));
            two_column(vsp, QStringLiteral("    Placement Area : ") + p.field(4).text(),
                       QStringLiteral("Start Date : ") + p.field(5).text());
            vsp.Text(QStringLiteral("    Vocational Pathway : ") + p.field(42).text() + cr());

            const db::Value employerKey = p.field(2);
            if (names_row(employerKey)) {
                auto e = d.openRecordset(QStringLiteral("Select * from [Employers] where [ID] = ?"), {employerKey});
                if (!e->eof()) {
                    two_column(vsp, QStringLiteral("    Employer : ") + e->field(1).text(),
                               QStringLiteral("End Date : ") + p.field(6).text());
                    two_column(vsp, QStringLiteral("    Contact : ") + e->field(2).text(),
                               QStringLiteral("Duration : ") + p.field(7).text());
                    vsp.Text(QStringLiteral("    Postal address   : ") + e->field(3).text() + cr());
                    two_column(vsp, address + e->field(4).text(), QStringLiteral("Phone : ") + e->field(7).text());
                    two_column(vsp, address + e->field(5).text(), QStringLiteral("Cell  : ") + e->field(8).text());
                    vsp.Text(address + e->field(6).text() + cr());
                    vsp.Text(QStringLiteral("    Physical address : ") + e->field(11).text() + cr());
                    for (int c = 12; c <= 14; ++c)
                        vsp.Text(address + e->field(c).text() + cr());
                }
            }

            // The cost and standards of the placement are printed whether or
            // not its employer has a row.
            documents::cvSpec resolver;
            resolver.setID(lrec);
            resolver.setplacementID(std::int64_t(p.field(0).longOr(0)));
            const basCV::CostTotal cost = placement_costs(d, student->field(0), p, nullptr);
            vsp.Text(QStringLiteral("    Total placement cost : ") + cost_line(p.field(12).text(), cost) + cr(2));
            running.add(cost);
            vsp.Text(QStringLiteral("    Standards") + cr(2));
            two_column(vsp, QStringLiteral("        Number of standards studied : ") + field(resolver, 122),
                       QStringLiteral("Standards passed : ") + field(resolver, 123));
            two_column(vsp, QStringLiteral("        Number of credits sought : ") + field(resolver, 124),
                       QStringLiteral("Credits gained : ") + field(resolver, 125), 2);
        }

        auto courses = d.openRecordset(
            QStringLiteral("Select * from [Student courses] where [Student ID] = ? order by [ID]"), {lrec});
        for (; !courses->eof(); courses->moveNext()) {
            const db::Recordset& sc = *courses;
            const db::Value courseKey = sc.field(2);
            if (!names_row(courseKey))
                continue;
            auto c = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {courseKey});
            if (c->eof())
                continue;
            bold_text(vsp, QStringLiteral("Course : ") + c->field(1).text() + cr(2));
            two_column(vsp, QStringLiteral("    Provider : ") + c->field(7).text(),
                       QStringLiteral("Start Date : ") + sc.field(4).text());
            two_column(vsp, QStringLiteral("    Contact : ") + c->field(10).text(),
                       QStringLiteral("End Date : ") + sc.field(5).text());
            two_column(vsp, QStringLiteral("    Phone : ") + c->field(11).text(),
                       QStringLiteral("Duration : ") + sc.field(6).text());
            vsp.Text(QStringLiteral("    Cell  : ") + c->field(12).text() + cr());

            documents::cvSpec resolver;
            resolver.setID(lrec);
            resolver.setCourseID(basCV::key(c->field(0).text()));
            const basCV::CostTotal cost = course_costs(d, lrec, student->field(0), sc, *c, nullptr);
            vsp.Text(QStringLiteral("    Total course cost : ") + cost_line(sc.field(3).text(), cost) + cr(2));
            running.add(cost);
            if (basCV::val(field(resolver, 215)) > 0) {
                vsp.Text(QStringLiteral("    Standards") + cr(2));
                two_column(vsp, QStringLiteral("        Number of standards studied : ") + field(resolver, 215),
                           QStringLiteral("Standards passed : ") + field(resolver, 216));
                two_column(vsp, QStringLiteral("        Number of credits sought : ") + field(resolver, 217),
                           QStringLiteral("Credits gained : ") + field(resolver, 218), 2);
            }

            auto others = d.openRecordset(QStringLiteral("Select * from [Student course others] where "
                                                         "[Student ID] = ? and [Course ID] = ? order by [ID]"),
                                          {lrec, c->field(0)});
            for (; !others->eof(); others->moveNext()) {
                const bool passed = others->field(5).text() == QLatin1String("Y");
                two_column(vsp, QStringLiteral("    Other outcome : ") + others->field(3).text(),
                           passed ? QStringLiteral("Passed : Yes") : QStringLiteral("Passed : No"));
            }
            vsp.Text(cr());
        }

        vsp.Text(cr());
        vsp.Text(QStringLiteral("Total cost for ") + full_name(*student) + QStringLiteral(" : ") +
                 dollars(running.text()) + cr());
    }
    vsp.Text(cr(2));
}

}  // namespace

void print_iCosts(qint64 lrec, print::Document& vsp, bool& bPrintstarted, int iCombined, bool& bStudentstarted)
{
    errors::guard(kModule, "print_iCosts", [&] {
        open_summary(vsp, bPrintstarted, iCombined, bStudentstarted, false);
        costs_body(lrec, vsp);
    });
    vsp.setFontBold(false);
}

void print_iAchievements(qint64 lrec, print::Document& vsp, bool& bPrintstarted, int iCombined,
                         bool& bStudentstarted, bool opttitle)
{
    errors::guard(kModule, "print_iAchievements", [&] {
        open_summary(vsp, bPrintstarted, iCombined, bStudentstarted, false);
        achievements_body(lrec, vsp, opttitle);
    });
    vsp.setFontBold(false);
}

void print_iSummary(qint64 lrec, print::Document& vsp, bool& bPrintstarted, int iCombined,
                    bool& bStudentstarted)
{
    errors::guard(kModule, "print_iSummary", [&] {
        open_summary(vsp, bPrintstarted, iCombined, bStudentstarted, true);
        summary_body(lrec, vsp);
    });
    vsp.setFontBold(false);
}

}  // namespace basPrints
