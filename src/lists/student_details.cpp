// The student details list.
#include "lists/student_details.h"

#include "lists/credit_blocks.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/text/direction.h"
#include "store/basCV.h"
#include "students/courses/cost_items.h"
#include "students/pathways/pathways.h"
#include "students/record/student_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <limits>

namespace lists {

namespace {

// Serves as the line break inside a cell or paragraph, and, printed alone by empty_paragraph, as a
// blank line between blocks.
const QString kCR = QStringLiteral("\r");

// The seven widths add up to 14700 twips, like the widths of the other rows in this list, so the
// blocks line up at both edges. The rows under this head are printed as separate tables with the
// same widths written out again in placement_standards and course_standards; change all three
// together.
QString standards_format() { return QStringLiteral("<2000|<1000|<5700|<1500|<1500|<1500|<1500;"); }
QString standards_head() { return QStringLiteral("Standards|Version|Title|Level|Credits|Result|Credits gained"); }

// Credits attempted and gained by level, indexes 1 to 5.
struct LevelCredits {
    // Six slots let a level serve directly as the index; slot 0 stays unused.
    std::array<basCV::CreditCount, 6> attempted;
    std::array<basCV::CreditCount, 6> gained;
};

// Clamps instead of casting straight down, so a sum too big for 32 bits prints as the largest
// value rather than wrapping to a wrong, possibly negative, one.
std::int32_t narrow(qint64 v)
{
    return std::int32_t(std::clamp<qint64>(v, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()));
}

// Flattens the two arrays into the order print_it takes: attempted then gained, level after level.
// Level 1 fills out[0] and out[1], level 3 fills out[4] and out[5], level 5 fills out[8] and
// out[9].
LevelCounts counts_of(const LevelCredits& c)
{
    LevelCounts out{};
    for (int level = 1; level <= 5; ++level) {
        out[2 * (level - 1)] = narrow(c.attempted[level].value());
        out[2 * (level - 1) + 1] = narrow(c.gained[level].value());
    }
    return out;
}

// One row of cells as a table of its own: widths in twips, the amounts'
// columns (1-based) right-aligned at the bottom, bold columns bold. An
// amount prints whole on one line: its column takes the room a long figure
// needs from the text columns before it.
struct Row {
    std::vector<double> widths;
    std::vector<int> amounts = {};
    std::vector<int> bold = {};
};

// Takes row and cells by value because fitting the figures may replace both. Each call makes a
// complete one-row table, which is why consecutive rows may have different columns.
void print_row(print::Document& vsp, Row row, QStringList cells)
{
    // The fit is worked out in the document's current font and the width between its margins, so
    // the font must be set before print_row is called. Rows without amounts keep their widths
    // exactly as given.
    if (!row.amounts.empty()) {
        print::FittedRow fit = print::fit_figures(vsp.CurrentFont(), row.widths, cells, row.amounts,
                                                  vsp.PageWidth() - vsp.MarginLeft() - vsp.MarginRight());
        row.widths = std::move(fit.widths);
        cells = std::move(fit.cells);
    }
    vsp.StartTable();
    vsp.setTableRows(1);
    vsp.setTableCols(int(row.widths.size()));
    int col = 1;
    for (double w : row.widths)
        vsp.setTableColWidth(col++, w);
    // Stops at the shorter of the two lists: spare cells are dropped, and missing ones leave their
    // columns blank.
    for (int c = 0; c < cells.size() && c < int(row.widths.size()); ++c)
        vsp.setTableCellText(1, c + 1, cells[c]);
    for (int c : row.bold)
        vsp.setTableRangeBold(1, c, 1, c, true);
    for (int c : row.amounts)
        vsp.setTableRangeAlign(1, c, 1, c, print::RightBottom);
    vsp.EndTable();
}

// Composes the list for one state in a single call of run(). The row methods print as they read,
// and along the way add to the student's and the list's totals, which run() and closing_lines()
// print afterwards. It keeps references to the document, database and options, so these must
// outlive it.
class StudentDetails {
public:
    StudentDetails(print::Document& vsp1, db::Database& d, int state, StudentDetailsOptions& options)
        : vsp1_(vsp1), db_(d), state_(state), options_(options)
    {
    }

    void run();

private:
    QString text(const db::Recordset& rs, int col) const { return rs.field(col).text(); }
    void empty_paragraph() { vsp1_.Paragraph(kCR); }

    void personal_rows(const db::Recordset& student);
    void placement_rows(const db::Value& studentId);
    void placement_row(const db::Recordset& placement);
    void placement_standards(const db::Value& studentId, const db::Value& placementId);
    void placement_costs(const db::Value& studentId, const db::Recordset& placement);
    void course_rows(const db::Value& studentId);
    void course_row(const db::Value& courseId);
    void course_standards(const db::Value& studentId, const db::Value& courseId);
    void course_costs(const db::Value& studentId, const db::Recordset& course);
    void count_standard(const QString& level, const QString& credits, bool achieved);
    void closing_lines();

    print::Document& vsp1_;
    db::Database& db_;
    const int state_;
    StudentDetailsOptions& options_;

    // Counts every student read, whether or not they have placements or courses; closing_lines
    // uses it for the averages.
    std::int64_t studentCount_ = 0;
    basCV::CostTotal studentCost_;
    // Started afresh for each student, while listCredits_ below runs on to the end of the list.
    // count_standard adds to both, so the closing totals are the sum of the students' own figures.
    LevelCredits studentCredits_;
    LevelCredits listCredits_;
};

// Adds one standard's credits to its level, for the student and for the whole list. The level is
// text and is rounded first: 2.5 counts as level 2 and 3.5 as level 4.
void StudentDetails::count_standard(const QString& level, const QString& credits, bool isAchieved)
{
    const double lv = std::nearbyint(basCV::val(level));   // halves to even
    // Tested after rounding, so 0.5 becomes 0 and is left out, while 0.6 becomes 1 and is counted.
    // A standard outside levels 1 to 5 still prints its row, but its credits enter no total. The
    // test also keeps the index below within the arrays.
    if (lv < 1 || lv > 5)
        return;
    const int l = int(lv);
    studentCredits_.attempted[l].add(credits);
    listCredits_.attempted[l].add(credits);
    // Credits count as attempted whatever the result, so gained is a part of attempted and not a
    // separate group.
    if (isAchieved) {
        studentCredits_.gained[l].add(credits);
        listCredits_.gained[l].add(credits);
    }
}

// Starts the document, prints a block per student in name order, then the closing lines. The
// document is left open.
void StudentDetails::run()
{
    vsp1_.setOrientation(print::orLandscape);
    // The size is set before the document starts: page 1's repeated head is
    // printed as it starts, and is to be as small as the later pages' heads.
    vsp1_.setFontSize(8);
    // The personal format and head are first set inside the loop below, so whatever page 1 repeats
    // as it starts comes from the strings the caller had in place.
    vsp1_.StartDoc();
    // Set after StartDoc returns, so the flag stays as it was when starting the document throws.
    options_.bDocstarted = true;
    vsp1_.setHeader(basCV::sSchoolname + QStringLiteral("||Student basic details"));
    vsp1_.setTitle(QStringLiteral("Student basic details"));
    vsp1_.setFooter(basCV::english_date(basCV::today(), QStringLiteral("dd MMM, yyyy")) + QStringLiteral("||Year : ")
                    + options_.sYear);

    auto students = db_.openRecordset(QStringLiteral("Select * from [Students] order by [Family name], [First names]"));
    for (; !students->eof(); students->moveNext()) {
        // The cost and credit totals belong to one student and must be emptied before any of that
        // student's rows are read, or the previous student's amounts would carry over.
        studentCost_ = basCV::CostTotal();
        ++studentCount_;
        studentCredits_ = LevelCredits();
        empty_paragraph();
        // Put back for each student, because the standards and other-assessment tables of the one
        // before replaced both strings. Without this, a page beginning in the personal rows would
        // repeat the wrong head.
        options_.sTableformat = personal_table_format();
        options_.sTablehead = personal_table_head();
        personal_rows(*students);
        const db::Value studentId = students->field(0);
        // The personal list stops at the student's own row; the other states go on to placements
        // and then courses.
        if (state_ != sdPersonal) {
            placement_rows(studentId);
            course_rows(studentId);
            // Must come after both calls above, since placement_costs and course_costs are what
            // fill studentCost_. The 3000 twip amount column is the second, right-aligned.
            if (state_ == sdCosts)
                print_row(vsp1_, Row{{11700, 3000}, {2}},
                          {QStringLiteral("Total costs for ") + text::isolated(text(*students, 1)) +
                               QStringLiteral(", ") + text::isolated(text(*students, 2)),
                           studentCost_.text()});
        }
        if (state_ == sdUnitStandards)
            print_it(vsp1_, counts_of(studentCredits_));
        // The transport and personal lists get no extra gap here; their students are parted by the
        // empty paragraph at the top of the loop.
        if (state_ == sdPlacementsCourses || state_ == sdUnitStandards || state_ == sdCosts)
            empty_paragraph();
    }
    students->close();
    closing_lines();
}

// Prints the student's own row. Fields are read by their position in the Students table, since the
// query selects every column, so a column inserted in that table would shift what is printed here.
void StudentDetails::personal_rows(const db::Recordset& s)
{
    const QString name = text(s, 1) + QStringLiteral(", ") + text(s, 2);
    // These two lists print several tables under each student, so the name stands as a heading of
    // its own and the first cell says "Personal details" instead.
    const bool nameAbove = state_ == sdUnitStandards || state_ == sdCosts;
    // The first two address lines are kept even when empty, so the second always starts on the
    // same line of the cell; fields 8 and 9 add a line just when filled.
    QString address = text(s, 6) + kCR + text(s, 7);
    for (int col : {8, 9}) {
        if (!text(s, col).isEmpty())
            address += kCR + text(s, col);
    }
    // Joined with a space to whichever address line came last, not put on a line of its own.
    if (!text(s, 10).isEmpty())
        address += QLatin1Char(' ') + text(s, 10);
    const bool hasPass = s.field(39).yes();
    const QStringList cells = {
        nameAbove ? QStringLiteral("Personal details") : name,
        QStringLiteral("Year : ") + text(s, 4) + kCR + QStringLiteral("NSN : ") + text(s, 5),
        address,
        QStringLiteral("Home : ") + text(s, 12) + kCR + QStringLiteral("Cell : ") + text(s, 13) + kCR
            + QStringLiteral("Email : ") + text(s, 14),
        QStringLiteral("Gender ") + text(s, 15) + kCR + QStringLiteral("Ethnicity : ") + students::shown_ethnicity(text(s, 16)) + kCR
            + QStringLiteral("Driver's license : ") + text(s, 38) + kCR + QStringLiteral("Vehical pass : ")
            + (hasPass ? QStringLiteral("Yes") : QStringLiteral("No")),
    };
    if (nameAbove) {
        // The name above the student's first row, on a new page when the two
        // do not fit together at the foot of this one.
        const QString heading = name + kCR + kCR;
        // The heading is measured in the 10 point bold it prints in, then the font goes back to 8
        // point regular before the row is measured. Measuring either in the other's font would
        // give a wrong height for the page break.
        vsp1_.setFontSize(10);
        vsp1_.setFontBold(true);
        const double height = vsp1_.ParagraphHeight(heading);
        vsp1_.setFontSize(8);
        vsp1_.setFontBold(false);
        // The widths in this string must match those given to print_row below, because the
        // wrapping of the cells, and so the height, depends on them.
        vsp1_.KeepTogether(height + vsp1_.TableRowHeight(QStringLiteral("2700|1800|3600|3600|3000;"), cells));
        vsp1_.setFontSize(10);
        vsp1_.setFontBold(true);
        vsp1_.Paragraph(heading);
        // The rest of the block is printed in 8 point regular and sets no font itself, so the
        // heading's font must be undone here.
        vsp1_.setFontSize(8);
        vsp1_.setFontBold(false);
        print_row(vsp1_, Row{{2700, 1800, 3600, 3600, 3000}}, cells);
    } else {
        // With no heading above, the name is in the first cell, and that column is set bold
        // instead. The empty second list means no amounts, so the widths are not refitted.
        print_row(vsp1_, Row{{2700, 1800, 3600, 3600, 3000}, {}, {1}}, cells);
    }
}

// Prints the student's placements that are not withdrawn, with what the state asks for below each
// one.
void StudentDetails::placement_rows(const db::Value& studentId)
{
    auto placements = db_.openRecordset(
        QStringLiteral("Select * from [Placements] where [Student ID] = ? and [Withdrawn] = 0"), {studentId});
    for (; !placements->eof(); placements->moveNext()) {
        const db::Value placementId = placements->field(0);
        // The cost list gives each placement a single line of totals and skips the employer row.
        if (state_ == sdCosts) {
            placement_costs(studentId, *placements);
            continue;
        }
        placement_row(*placements);
        if (state_ == sdUnitStandards) {
            placement_standards(studentId, placementId);
        } else if (state_ == sdTransport) {
            print_row(vsp1_, Row{{3200, 3200, 8300}},
                      {QStringLiteral("Transport to : ") + text(*placements, 25),
                       QStringLiteral("Transport back : ") + text(*placements, 26),
                       QStringLiteral("Details : ") + text(*placements, 27)});
        }
    }
    placements->close();
}

// Prints one placement with its employer and contact. The employer is looked up by the ID in field
// 2; the rest comes from the placement's own record, by position except for the day, which is read
// by name.
void StudentDetails::placement_row(const db::Recordset& p)
{
    QString employer, contact;
    // A placement without an employer, or with one since removed, shows
    // empty employer cells.
    auto e = db_.openRecordset(QStringLiteral("Select * from [Employers] where [ID] = ?"), {p.field(2)});
    if (!e->eof()) {
        employer = text(*e, 1) + kCR + text(*e, 3) + kCR + text(*e, 4);
        // Empty address lines are left out here so that the cell does not grow in height for
        // nothing.
        for (int col : {5, 6}) {
            if (!text(*e, col).isEmpty())
                employer += kCR + text(*e, col);
        }
        contact = text(*e, 2) + kCR + QStringLiteral("Ph : ") + text(*e, 7) + kCR + QStringLiteral("Cell : ")
                  + text(*e, 8);
    }
    e->close();
    print_row(vsp1_, Row{{2700, 1800, 3600, 3600, 3000}},
              {QStringLiteral("Placement : ") + text(p, 3),
               QStringLiteral("Area of study : ") + kCR + text(p, 4),
               employer,
               contact,
               QStringLiteral("Start date : ") + text(p, 5) + kCR + QStringLiteral("End date : ") + text(p, 6) + kCR
                   + QStringLiteral("Day : ") + p.field(QStringLiteral("Day")).text()});
}

// Prints the standards of one placement and counts their credits as it goes. The credit totals in
// run() and closing_lines() rest on this method and course_standards having read each standard
// once.
void StudentDetails::placement_standards(const db::Value& studentId, const db::Value& placementId)
{
    // Set before any row is printed, so that a page beginning among the standards repeats their
    // head and not the personal one.
    options_.sTableformat = standards_format();
    options_.sTablehead = standards_head();
    auto units = db_.openRecordset(
        QStringLiteral("Select * from [Placement units] where [Student ID] = ? and [Placement ID] = ?"),
        {studentId, placementId});
    // The head is printed just when there is a standard to follow it. The format string ends with
    // a semicolon, which parts the widths from the head's texts.
    if (!units->eof())
        vsp1_.Table(options_.sTableformat + options_.sTablehead);
    for (; !units->eof(); units->moveNext()) {
        const QString credits = text(*units, 7);
        const QString result = text(*units, 11);
        count_standard(text(*units, 6), credits, pathways::achieved(result));
        // The last column repeats the credits for an achieved standard and is blank otherwise, the
        // same test count_standard is given, so the column agrees with the gained totals.
        print_row(vsp1_, Row{{2000, 1000, 5700, 1500, 1500, 1500, 1500}},
                  {QStringLiteral("Standard : ") + text(*units, 3), text(*units, 4), text(*units, 5), text(*units, 6),
                   credits, result, pathways::achieved(result) ? credits : QString()});
    }
    units->close();
    empty_paragraph();
}

// Prints one line with the student's own cost items, the standards' costs and their sum. The cost
// items are kept together as text in field 12 of the placement and are split by cost_item_costs;
// the standards' costs are in field 12 of the placement's units, a different table.
void StudentDetails::placement_costs(const db::Value& studentId, const db::Recordset& p)
{
    basCV::CostTotal standards;
    auto units = db_.openRecordset(
        QStringLiteral("Select * from [Placement units] where [Student ID] = ? and [Placement ID] = ?"),
        {studentId, p.field(0)});
    for (; !units->eof(); units->moveNext())
        standards.add(text(*units, 12));
    units->close();
    basCV::CostTotal items;
    for (const QString& cost : students::cost_item_costs(text(p, 12)))
        items.add(cost);
    // Built from the two totals rather than from the printed texts: items of 40 and standards of
    // 25 give 65.
    basCV::CostTotal combined;
    combined.add(items);
    combined.add(standards);
    print_row(vsp1_, Row{{4500, 2600, 1000, 2600, 1000, 2000, 1000}, {3, 5, 7}},
              {QStringLiteral("Placement : ") + text(p, 3), QStringLiteral("Total student costs"), items.text(),
               QStringLiteral("Total standard costs"), standards.text(), QStringLiteral("Combined total"),
               combined.text()});
    // Carries the sum to the student's total costs line, which run() prints once the courses are
    // added too.
    studentCost_.add(combined);
}

// Prints the student's courses, each followed by a blank line unless only costs are wanted.
void StudentDetails::course_rows(const db::Value& studentId)
{
    auto courses =
        db_.openRecordset(QStringLiteral("Select * from [Student Courses] where [Student ID] = ?"), {studentId});
    if (!courses->eof()) {
        // Called once before a student's courses, and skipped when the caller gave no function:
        // calling an empty std::function would throw.
        if (options_.yield)
            options_.yield();
        for (; !courses->eof(); courses->moveNext()) {
            // Field 2 holds the course's ID in the Courses table, which the units and other
            // assessments are also looked up by.
            const db::Value courseId = courses->field(2);
            if (state_ == sdCosts) {
                course_costs(studentId, *courses);
                continue;
            }
            course_row(courseId);
            if (state_ == sdUnitStandards)
                course_standards(studentId, courseId);
            empty_paragraph();
        }
        // Adds a second blank line after the last course. A student without courses gets neither.
        if (state_ != sdCosts)
            empty_paragraph();
    }
    courses->close();
}

// Prints the course's own details from the Courses table. The four empty strings are what remains
// when no course is found, so the row keeps its four columns.
void StudentDetails::course_row(const db::Value& courseId)
{
    QStringList cells = {QString(), QString(), QString(), QString()};
    // A course since removed, or none named, prints an empty row.
    auto c = db_.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {courseId});
    if (!c->eof()) {
        cells = {QStringLiteral("Course : ") + text(*c, 1),
                 QStringLiteral("Provider : ") + kCR + text::isolated(text(*c, 7)) + QStringLiteral(" (") + text(*c, 8)
                     + QLatin1Char(')'),
                 QStringLiteral("Contact : ") + text(*c, 10) + kCR + QStringLiteral("Ph : ") + text(*c, 11) + kCR
                     + QStringLiteral("Cell : ") + text(*c, 12),
                 QStringLiteral("Start date : ") + text(*c, 2) + kCR + QStringLiteral("End date : ") + text(*c, 3)};
    }
    c->close();
    print_row(vsp1_, Row{{4500, 3600, 3600, 3000}}, cells);
}

// Prints the course's standards as placement_standards does, then its other assessments. Here the
// result is in field 8, not field 11 as for placement units, so the two loops cannot simply be
// merged.
void StudentDetails::course_standards(const db::Value& studentId, const db::Value& courseId)
{
    options_.sTableformat = standards_format();
    options_.sTablehead = standards_head();
    auto units = db_.openRecordset(
        QStringLiteral("Select * from [Student Course units] where [Student ID] = ? and [Course ID] = ?"),
        {studentId, courseId});
    if (!units->eof())
        vsp1_.Table(options_.sTableformat + options_.sTablehead);
    for (; !units->eof(); units->moveNext()) {
        const QString credits = text(*units, 7);
        const QString result = text(*units, 8);
        count_standard(text(*units, 6), credits, pathways::achieved(result));
        print_row(vsp1_, Row{{2000, 1000, 5700, 1500, 1500, 1500, 1500}},
                  {QStringLiteral("Standard : ") + text(*units, 3), text(*units, 4), text(*units, 5), text(*units, 6),
                   credits, result, pathways::achieved(result) ? credits : QString()});
    }
    units->close();

    // Replaced once the standards are printed, so a page beginning in this second table repeats
    // its own head. Other assessments carry no credits and are not counted.
    options_.sTableformat = QStringLiteral("<7700|<5500|<1500;");
    options_.sTablehead = QStringLiteral("Other assessment|Abbreviation|Result");
    auto others = db_.openRecordset(
        QStringLiteral("Select * from [Student Course others] where [Student ID] = ? and [Course ID] = ?"),
        {studentId, courseId});
    if (!others->eof())
        vsp1_.Table(options_.sTableformat + options_.sTablehead);
    for (; !others->eof(); others->moveNext())
        print_row(vsp1_, Row{{7700, 5500, 1500}}, {text(*others, 3), text(*others, 4), text(*others, 5)});
    others->close();
}

// Prints one line with the four kinds of cost of a course and their sum. The fee and cost items
// come from the student's course record, the other two from the course's units and other
// assessments.
void StudentDetails::course_costs(const db::Value& studentId, const db::Recordset& course)
{
    const db::Value courseId = course.field(2);
    QString title;
    auto c = db_.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {courseId});
    // A course that is not found leaves the title empty, but the line is still printed and its
    // costs still count.
    if (!c->eof())
        title = text(*c, 1);
    c->close();

    basCV::CostTotal fee;
    fee.add(text(course, 8));
    basCV::CostTotal items;
    for (const QString& cost : students::cost_item_costs(text(course, 3)))
        items.add(cost);
    basCV::CostTotal standards;
    auto units = db_.openRecordset(
        QStringLiteral("Select * from [Student course units] where [Student ID] = ? and [Course ID] = ?"),
        {studentId, courseId});
    for (; !units->eof(); units->moveNext())
        standards.add(text(*units, 9));
    units->close();
    basCV::CostTotal outcomes;
    auto others = db_.openRecordset(
        QStringLiteral("Select * from [Student course others] where [Student ID] = ? and [Course ID] = ?"),
        {studentId, courseId});
    for (; !others->eof(); others->moveNext())
        outcomes.add(text(*others, 6));
    others->close();

    // Adds the four totals together: a fee of 100, items of 20, standards of 30 and outcomes of 5
    // print 155, and the same 155 goes to the student's total.
    basCV::CostTotal combined;
    for (const basCV::CostTotal* t : {&fee, &items, &standards, &outcomes})
        combined.add(*t);
    print_row(vsp1_, Row{{4500, 1240, 800, 1240, 800, 1240, 800, 1240, 800, 1240, 800}, {3, 5, 7, 9, 11}},
              {QStringLiteral("Course : ") + title, QStringLiteral("Course cost"), fee.text(),
               QStringLiteral("Student costs"), items.text(), QStringLiteral("U/S costs"), standards.text(),
               QStringLiteral("Outcome costs"), outcomes.text(), QStringLiteral("Combined total"), combined.text()});
    studentCost_.add(combined);
}

// Prints the number of students and, for the unit standards list, the credits of all students and
// their averages. Must follow the student loop, which fills both.
void StudentDetails::closing_lines()
{
    vsp1_.Paragraph(kCR + QStringLiteral("Number of students : ") + QString::number(studentCount_) + kCR + kCR);
    if (state_ != sdUnitStandards)
        return;
    vsp1_.Paragraph(QStringLiteral("Totals") + kCR + kCR);
    const LevelCounts totals = counts_of(listCredits_);
    print_it(vsp1_, totals);
    vsp1_.Paragraph(QStringLiteral("Averages") + kCR + kCR);
    // One text for each of the ten counts, in the order counts_of gives them. The divisor is every
    // student listed, including those without credits, and is 0 when the year has no students, so
    // perc must accept that.
    LevelTexts averages;
    for (int i = 0; i < 10; ++i)
        averages[i] = perc(totals[i], studentCount_);
    print_it2(vsp1_, averages);
    vsp1_.Paragraph(QStringLiteral("The two success rates may differ slightly due to rounding errors in the calculations")
                    + kCR);
}

}  // namespace

// Tested one by one because the states are not a single range: 1 to 4 and 14 are student details
// lists, 5 to 13 are not.
bool is_student_details_state(int iListstate)
{
    return iListstate == sdPersonal || iListstate == sdPlacementsCourses || iListstate == sdUnitStandards
           || iListstate == sdCosts || iListstate == sdTransport;
}

// The widths are the same as those of the personal rows and the placement row; keep them in step
// so the columns stand under their heads.
QString personal_table_format() { return QStringLiteral("<2700|<1800|<3600|<3600|<3000;"); }
QString personal_table_head() { return QStringLiteral("Name|Details|Address|Phones|Gender/Ethnicity/Vehicles"); }

// The state is taken as given: one outside the enum would print personal, placement and course
// rows. Nothing is caught here, so an error leaves the document started and the rows so far in it.
void print_student_details(print::Document& vsp1, db::Database& dbYear, int iListstate,
                           StudentDetailsOptions& options)
{
    StudentDetails(vsp1, dbYear, iListstate, options).run();
}

}  // namespace lists
