// The standards lists.
#include "lists/standards_lists.h"

#include "lists/credit_blocks.h"
#include "lists/frmCVPrints.h"
#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"
#include "platform/text/direction.h"
#include "store/basCV.h"
#include "students/pathways/pathways.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace lists {

namespace {

// The widths must stay equal to those of kSummaryRow, column for column, or the standards would
// not stand under their headings.
const QString kSummaryFormat = QStringLiteral("<2600|<700|<600|<5400|<750|<750|<750|<850|1700|600;");
const QString kSummaryHead =
    QStringLiteral("Placement / Course|Unit|Ver.|Title|Level|Credits|Result|Credits gained|Provider|Code");
const QString kProgressFormat = QStringLiteral("<2500|<1000|<600|<2400|<700|<1200|<1200|<600|<1200|<1200|<1200;");
const QString kProgressHead =
    QStringLiteral("Placement / Course|Unit|Ver.|Title|Result|Date given|Due for completion|Completed|"
                   "Date sent for marking|Resubmission date|Resent for marking");
// A standard's own row: the layout's widths, no alignment of its own.
const QString kSummaryRow = QStringLiteral("2600|700|600|5400|750|750|750|850|1700|600;");
// Eleven widths, the same as in kProgressFormat, for the eleven cells that standard() builds.
const QString kProgressRow = QStringLiteral("2500|1000|600|2400|700|1200|1200|600|1200|1200|1200;");

// Credits by level, elements 1 to 5 printed (0 takes nothing).
struct CreditTally {
    // Indexed by the level itself, which is why there are six elements for five levels.
    std::array<std::int32_t, 6> attempted{};
    std::array<std::int32_t, 6> gained{};

    LevelCounts counts() const
    {
        LevelCounts out{};
        for (int level = 1; level <= 5; ++level) {
            // The levels are laid out in pairs, attempted then gained: level 1 goes to elements 0
            // and 1, level 5 to 8 and 9.
            out[size_t(2 * (level - 1))] = attempted[size_t(level)];
            out[size_t(2 * (level - 1) + 1)] = gained[size_t(level)];
        }
        return out;
    }
};

// Adds a credits text's number to a count, the sum brought to the nearest
// whole number (a half to the even one) and held within 32 bits.
void add_credits(std::int32_t& count, double credits)
{
    // Rounding happens at each addition, so fractions are not carried on: 2 and 2.5 make 4.5, kept
    // as 4, while 3 and 2.5 make 5.5, kept as 6.
    const double sum = double(count) + credits;
    // An infinite sum or one that is not a number leaves the count as it was.
    if (!std::isfinite(sum))
        return;
    const double lo = std::numeric_limits<std::int32_t>::min();
    const double hi = std::numeric_limits<std::int32_t>::max();
    // The clamp must come before the conversion, because converting a double outside the 32-bit
    // range is undefined.
    count = std::int32_t(std::nearbyint(std::clamp(sum, lo, hi)));
}

// Blanks off both ends (other white space stays).
QString trim_blanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Where a kind of standard keeps its values.
struct Columns {
    // Field positions in a "Select *" record, so they hold only while the table keeps its column
    // order.
    int unit, version, title, level, credits, result;
    int given, due, sent, completed, resubmitted, resent;
    int highestLevel;   // the highest level the section tallies
};
// The values follow the order of declaration: in a placement unit the result is field 11, the
// completed mark field 16, and levels are tallied up to 4.
constexpr Columns kPlacementUnit{3, 4, 5, 6, 7, 11, 13, 14, 15, 16, 17, 18, 4};
constexpr Columns kCourseUnit{3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 5};

// What the row of a standard shows of its placement or course.
struct Source {
    QString name;       // "Placement : ..." or "Course : ..."
    QString provider, code;
};

// One printing of one list. run() goes through the students, the two sections pass each standard
// to standard(), and that prints it if the list wants it and then counts it. The id, names,
// headed_ and student_ belong to the current student and are set anew for each; whole_ gathers
// over all of them and is not reset, so an object serves for a single run. The report and database
// are held by reference and must outlive it.
class StandardsRun {
public:
    // The days are kept twice: as the text given, for the title, and as a number, for the date
    // test.
    StandardsRun(Report& r, db::Database& d, StandardsList list, const QString& days)
        : r_(r), vsp_(r.vsp1), db_(d), list_(list), days_(days), window_(basCV::val(days))
    {
    }

    void run();

private:
    bool summary() const { return list_ == slSummary || list_ == slSummaryLines; }
    void column_head() { vsp_.Table(r_.sTableformat + r_.sTablehead); }
    void summary_heading(const db::Recordset& student);
    void progress_heading(const QStringList& firstRow = {});
    void student_heading(const QString& text, bool withColumnHead, const QString& rowFormat,
                         const QStringList& firstRow);
    void placement_section();
    void course_section();
    bool printed(const db::Recordset& unit, const Columns& c) const;
    void standard(const db::Recordset& unit, const Columns& c, const std::function<Source()>& source);
    void count(const db::Recordset& unit, const Columns& c, bool gained);

    Report& r_;
    print::Document& vsp_;
    db::Database& db_;
    const StandardsList list_;
    const QString days_;
    const double window_;   // days ahead of the coming-up list

    db::Value studentId_;
    QString family_, first_;
    // Used by the progress lists only, to print a student's heading once.
    bool headed_ = false;
    CreditTally student_, whole_;
};

// In the two summary lists each student gets a heading and a credits block, even without any
// standards. The progress lists leave the heading to the sections and print no credits, though the
// counting runs for them too.
void StandardsRun::run()
{
    QString title;
    switch (list_) {
    case slSummary:
    case slSummaryLines:
        title = QStringLiteral("Students' standards credits information");
        break;
    case slProgress:
        title = QStringLiteral("Students' standards progress dates");
        break;
    case slComingUp:
        title = QStringLiteral("Students with dates in the next ") + days_ + QStringLiteral(" days");
        break;
    case slOverdue:
        title = QStringLiteral("Students with overdue standards");
        break;
    }
    start_list_document(r_, print::orLandscape, title);
    r_.sTableformat = summary() ? kSummaryFormat : kProgressFormat;
    r_.sTablehead = summary() ? kSummaryHead : kProgressHead;
    vsp_.setFontSize(8);

    // The id settles the order of students who share both names.
    auto students = db_.openRecordset(QStringLiteral(
        "Select [ID], [Family name], [First names], [NSN] from [Students] order by [Family name], [First names], [ID]"));
    for (; !students->eof(); students->moveNext()) {
        studentId_ = students->field(0);
        // The names as the headings' lines hold them, each in its own direction.
        family_ = text::isolated(students->field(1).text());
        first_ = text::isolated(students->field(2).text());
        headed_ = false;
        student_ = CreditTally();
        if (summary())
            summary_heading(*students);
        placement_section();
        course_section();
        if (summary())
            print_it(vsp_, student_.counts());
    }
    if (summary())
        print_it(vsp_, whole_.counts());
}

// A student's name (in 10 points, bold), then the column head: on a new page
// when they and the first row (one line when it is not known yet) do not fit
// together at the foot of this one.
void StandardsRun::student_heading(const QString& text, bool withColumnHead, const QString& rowFormat,
                                   const QStringList& firstRow)
{
    // Each part is measured in the font it will be printed in, so the font is switched here for
    // measuring and again below for printing.
    vsp_.setFontSize(10);
    vsp_.setFontBold(true);
    double height = vsp_.ParagraphHeight(text);
    vsp_.setFontSize(8);
    vsp_.setFontBold(false);
    if (withColumnHead)
        height += vsp_.TableRowHeight(r_.sTableformat, r_.sTablehead.split(QLatin1Char('|')));
    // The room must be claimed before the name is printed; afterwards the name could already stand
    // alone at the foot of the page.
    vsp_.KeepTogether(height + vsp_.TableRowHeight(rowFormat, firstRow));
    vsp_.setFontSize(10);
    vsp_.setFontBold(true);
    vsp_.Paragraph(text);
    vsp_.setFontSize(8);
    vsp_.setFontBold(false);
    if (withColumnHead)
        column_head();
}

// Only slSummary asks for the column head, since slSummaryLines prints no standards beneath the
// name.
void StandardsRun::summary_heading(const db::Recordset& student)
{
    student_heading(basCV::kCr + family_ + QStringLiteral(", ") + first_ + QStringLiteral("      NSN : ") +
                        student.field(3).text() + basCV::kCr + basCV::kCr,
                    list_ == slSummary, kSummaryRow, {});
}

// Safe to call before each row: after the student's first heading it returns at once.
void StandardsRun::progress_heading(const QStringList& firstRow)
{
    if (headed_)
        return;
    student_heading(basCV::kCr + family_ + QStringLiteral(", ") + first_ + basCV::kCr + basCV::kCr, true, kProgressRow, firstRow);
    headed_ = true;
}

void StandardsRun::placement_section()
{
    // Every placement, withdrawn ones too.
    auto placements = db_.openRecordset(
        QStringLiteral("Select [ID], [Title] from [Placements] where [Student ID] = ? order by [ID]"), {studentId_});
    // slProgress heads a student who has any placement, even one without standards. The coming-up
    // and overdue lists wait for a row that passes their test, so other students stay off the
    // list.
    if (!placements->eof() && list_ == slProgress)
        progress_heading();
    for (; !placements->eof(); placements->moveNext()) {
        const QString name = QStringLiteral("Placement : ") + placements->field(1).text();
        auto units = db_.openRecordset(QStringLiteral("Select * from [Placement units] where [Student ID] = ? and "
                                                      "[Placement ID] = ? order by [Id]"),
                                       {studentId_, placements->field(0)});
        for (; !units->eof(); units->moveNext()) {
            const db::Recordset& u = *units;
            // Provider and code stand in the unit's own record here, so no further query is
            // needed.
            standard(u, kPlacementUnit, [&] { return Source{name, u.field(8).text(), u.field(9).text()}; });
        }
    }
}

void StandardsRun::course_section()
{
    auto units = db_.openRecordset(
        QStringLiteral("Select * from [Student course units] where [Student ID] = ? order by [Course ID], [ID]"),
        {studentId_});
    // Does nothing when the placements have already brought the heading.
    if (!units->eof() && list_ == slProgress)
        progress_heading();
    for (; !units->eof(); units->moveNext()) {
        const db::Recordset& u = *units;
        // This runs a query, so it is passed as a function that standard() calls only for a row it
        // prints.
        standard(u, kCourseUnit, [&] {
            // A course that is gone leaves its cells empty.
            auto course = db_.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {u.field(2)});
            if (course->eof())
                return Source{};
            return Source{QStringLiteral("Course : ") + course->field(1).text(), course->field(7).text(),
                          course->field(8).text()};
        });
    }
}

// Whether a progress list prints the standard.
bool StandardsRun::printed(const db::Recordset& u, const Columns& c) const
{
    switch (list_) {
    case slSummary:
    case slProgress:
        return true;
    case slSummaryLines:
        return false;
    case slComingUp: {
        bool doit = false;
        // One date within the window is enough. The flag is carried through all five tests, which
        // relies on testdate leaving a true flag alone.
        for (int col : {c.given, c.due, c.sent, c.resubmitted, c.resent})
            testdate(u.field(col).text(), doit, window_);
        return doit;
    }
    case slOverdue: {
        if (u.field(c.completed).yes())
            return false;
        // A due date of yesterday gives -1 and is listed; today gives 0 and is not. A text that
        // does not read as a date is never overdue.
        const QDate due = basCV::read_date(u.field(c.due).text());
        return due.isValid() && basCV::today().daysTo(due) < 0;
    }
    }
    return false;
}

void StandardsRun::standard(const db::Recordset& u, const Columns& c, const std::function<Source()>& source)
{
    const QString result = u.field(c.result).text();
    if (result == QLatin1String("X"))
        return;   // left out: neither printed nor counted
    const bool gained = pathways::achieved(result);
    // Printing and counting are separate: slSummaryLines prints no row here, yet its credits
    // blocks need the count at the end.
    if (printed(u, c)) {
        const Source s = source();
        QStringList cells{s.name, u.field(c.unit).text(), u.field(c.version).text(), trim_blanks(u.field(c.title).text())};
        if (summary()) {
            cells << u.field(c.level).text() << u.field(c.credits).text() << result
                  << (gained ? u.field(c.credits).text() : QString()) << s.provider << s.code;
            vsp_.TableRow(kSummaryRow, cells);
        } else {
            cells << result << u.field(c.given).text() << u.field(c.due).text()
                  << (u.field(c.completed).yes() ? QStringLiteral("Yes") : QStringLiteral("No"))
                  << u.field(c.sent).text() << u.field(c.resubmitted).text() << u.field(c.resent).text();
            // The heading comes before the row and is given its cells, so the room kept at the
            // foot of the page fits this very row, however many lines it takes.
            progress_heading(cells);
            vsp_.TableRow(kProgressRow, cells);
        }
    }
    count(u, c, gained);
}

// Adds the standard's credits at its level: placements count levels 1 to 4,
// courses 1 to 5; a level that rounds outside those counts nowhere.
void StandardsRun::count(const db::Recordset& u, const Columns& c, bool gained)
{
    const double level = basCV::val(u.field(c.level).text());
    // A first, coarse bound, written so that a level that is not a number fails it too. With a
    // highest level of 4 it lets 0.4 and 4.6 through; they round to 0 and 5 and are dropped below.
    if (!(level > 0 && level < c.highestLevel + 1))
        return;
    // 2.5 counts at level 2 and 3.5 at level 4. At the top, 4.5 on a placement still counts at 4,
    // while 5.5 on a course becomes 6 and is dropped.
    const double whole = std::nearbyint(level);   // a half to the even neighbour
    if (whole < 1 || whole > c.highestLevel)
        return;
    const auto element = size_t(whole);
    const double credits = basCV::val(u.field(c.credits).text());
    add_credits(student_.attempted[element], credits);
    add_credits(whole_.attempted[element], credits);
    // An achieved standard is in both figures, as its credits were added to the attempted ones
    // above.
    if (gained) {
        add_credits(student_.gained[element], credits);
        add_credits(whole_.gained[element], credits);
    }
}

}  // namespace

void print_standards_list(Report& r, db::Database& dbYear, StandardsList list, const QString& days)
{
    // A fresh object for each call starts the overall tally from zero.
    StandardsRun(r, dbYear, list, days).run();
}

}  // namespace lists
