// The standards lists on a year made from the template: which standards each
// list prints and counts, the headings and their order, the titles, the
// credit lines, a large school's lines against a Python sqlite3 script, and
// the lists as real PDF files.
#include "lists/credit_blocks.h"
#include "lists/frmCVPrints_report.h"
#include "lists/standards_lists.h"
#include "printed_rows.h"
#include "prints_fixture.h"
#include "support/python3.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>

namespace {

using db::Value;
using lists_testing::Row;

// Gives the program's standard output, waiting up to three minutes. A timeout, crash or non-zero
// exit code records a failure but does not stop the test; the caller gets an empty string, the
// same as from a program that prints nothing. Callers that index into the result therefore check
// its size first.
QString run_program(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << " failed: "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A standard as the test writes it: in a placement ("P") or a course ("C").
struct ListedStandard {
    // The field order matters, since the tests fill this by position: where, level, credits,
    // result, then the dates with the completed flag between sent and resubmitted. Trailing fields
    // may be left out.
    const char* where;
    const char* level;
    const char* credits;
    const char* result;
    // The defaults are empty strings and not null pointers, so an omitted date is stored as empty
    // text.
    const char* given = "";
    const char* due = "";
    const char* sent = "";
    bool completed = false;
    const char* resubmitted = "";
    const char* resent = "";
};

class StandardsListsTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();   // today is Sunday 5 June 2016
        // The keys 3 and 7 are given outright because the tests refer to courses by number and
        // rely on 3 sorting before 7. The bar in the second provider's name is deliberate test
        // data: the table formats separate columns with the same character, and the name still has
        // to come out whole in one cell.
        sql(QStringLiteral("Insert into [Courses] ([ID], [Course], [Provider], [Code]) values (3, 'First Aid', 'St "
                           "John', '8001'), (7, 'Barista', 'Polytech | South', '9002')"));
    }

    std::int64_t student(const QString& family, const QString& first, const QString& nsn = {})
    {
        sql(QStringLiteral("Insert into [Students] ([Family name], [First names], [NSN]) values (?, ?, ?)"),
            {family, first, nsn});
        // The key has to be read straight after the insert, before another insert on this
        // connection replaces it. The same holds for placement() below.
        return year().lastInsertKey();
    }
    std::int64_t placement(std::int64_t s, const QString& title, int withdrawn = 0)
    {
        sql(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Withdrawn]) values (?, ?, ?)"),
            {Value(s), title, Value(withdrawn)});
        return year().lastInsertKey();
    }
    // Provider and code are stored with the placement's standard itself, always as Skills Org and
    // 7. The default title has a space at each end, while the expected rows show it as "Title", so
    // each row printed with it also checks the trimming.
    void placement_unit(std::int64_t s, std::int64_t p, const QString& unit, const ListedStandard& st,
                        const QString& title = QStringLiteral(" Title "))
    {
        sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], [Title], "
                           "[Level], [Credits], [Provider], [Code], [Result], [Date given], [Due for completion], "
                           "[Sent for marking], [Completed], [Resubmission date], [Date resent]) values (?, ?, ?, '2', "
                           "?, ?, ?, 'Skills Org', '7', ?, ?, ?, ?, ?, ?, ?)"),
            {Value(s), Value(p), unit, title, st.level, st.credits, st.result, st.given, st.due, st.sent,
             Value(st.completed), st.resubmitted, st.resent});
    }
    // A course standard has no provider or code of its own. The lists take them from the course
    // row with this key, so a key without a course, such as 99, leaves those cells empty.
    void course_unit(std::int64_t s, std::int64_t course, const QString& unit, const ListedStandard& st,
                     const QString& title = QStringLiteral(" Title "))
    {
        sql(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], [Title], "
                           "[Level], [Credits], [Result], [Date given], [Due for completion], [Sent for marking], "
                           "[Completed], [Resubmission date], [Date resent]) values (?, ?, ?, '2', ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?)"),
            {Value(s), Value(course), unit, title, st.level, st.credits, st.result, st.given, st.due, st.sent,
             Value(st.completed), st.resubmitted, st.resent});
    }

    struct Printed {
        std::vector<Row> rows;
        QStringList texts;   // the lines outside tables that are not empty
        QString header;
    };
    // Prints one list into a fresh report and gathers what landed on its pages. EndDoc has to come
    // before the pages are read. Each call also checks the landscape orientation and the column
    // format, so all tests that go through here cover those for each list they run, even when the
    // list comes out empty.
    Printed run(lists::StandardsList list, const QString& days = QStringLiteral("7"))
    {
        lists::Report report;
        lists::start_report(report);
        lists::print_standards_list(report, year(), list, days);
        report.vsp1.EndDoc();
        Printed out;
        out.rows = lists_testing::rows_of(report.vsp1);
        for (const QString& t : lists_testing::paragraphs_of(report.vsp1))
            if (!t.trimmed().isEmpty())
                out.texts << t;
        const QString dump = print::dump(report.vsp1);
        // The title is cut out of the dump from the school name up to the next quotation mark.
        // Without a match captured(0) is empty, so a comparison with the expected title fails
        // visibly.
        const auto m = QRegularExpression(QStringLiteral("Quillmere O'Neil/High\\|\\|[^\"]*")).match(dump);
        out.header = m.captured(0);
        EXPECT_EQ(report.vsp1.pages().front().orientation, print::orLandscape);
        // The two summaries share a table of ten columns and the three date lists one of eleven.
        // The credit line has its own layout, so this format must still be in place after the list
        // has finished.
        EXPECT_EQ(report.sTableformat, list == lists::slSummary || list == lists::slSummaryLines
                                           ? QStringLiteral("<2600|<700|<600|<5400|<750|<750|<750|<850|1700|600;")
                                           : QStringLiteral("<2500|<1000|<600|<2400|<700|<1200|<1200|<600|<1200|<1200|<1200;"));
        return out;
    }
    // The rows of a list in short: each row's cells joined by "/" (line
    // breaks as "^"), the credit lines as "credits a1 g1 a2 g2 ... : Success".
    static QStringList shown(const std::vector<Row>& rows)
    {
        // Turns rows into single strings, so a whole list can be compared at once and a mismatch
        // reads easily.
        QStringList out;
        for (const Row& r : rows) {
            if (r.cells.value(0) == QLatin1String("Credits attempted/gained")) {
                QStringList n;
                // Attempted and gained for a level stand in cells 3 * level + 2 and 3 * level + 3:
                // cells 2 and 3 for the first level, 14 and 15 for the fifth, with the success
                // rate in cell 16. Each figure follows a line break inside its cell, so section 1
                // drops the text above it. value() gives an empty string for a missing cell, so a
                // short row shows up as a mismatch and not as a crash.
                for (int level = 0; level < 5; ++level)
                    n << r.cells.value(3 * level + 2).section(u'\r', 1) << r.cells.value(3 * level + 3).section(u'\r', 1);
                out << QStringLiteral("credits ") + n.join(u' ') + QStringLiteral(" : ") + r.cells.value(16);
            } else {
                out << QStringList(r.cells).join(u'/').replace(u'\r', u'^');
            }
        }
        return out;
    }
};

// Column heads as shown() writes them: cells joined by "/". The "/" inside "Placement / Course"
// belongs to the first cell's own text.
const char* const kSummaryHead = "Placement / Course/Unit/Ver./Title/Level/Credits/Result/Credits gained/Provider/Code";
const char* const kProgressHead = "Placement / Course/Unit/Ver./Title/Result/Date given/Due for completion/Completed/"
                                  "Date sent for marking/Resubmission date/Resent for marking";

// Each standard on a student of its own: which lists print its row, and the
// student's credit line (level, attempted, gained) under option 5.
TEST_F(StandardsListsTest, WhichStandardsEachListPrintsAndCounts)
{
    const char* const today = "05/06/2016";
    // Both ends of the window count: today and the 12th are coming up, the 13th is not. A due date
    // of yesterday belongs to the overdue list.
    const char* const week = "12/06/2016";       // 7 days ahead
    const char* const eightDays = "13/06/2016";
    const char* const yesterday = "04/06/2016";
    const struct {
        ListedStandard st;
        // A date of the case, be it due, sent, resubmitted or resent, can put it among the coming
        // ones. Overdue looks at the due date, and a completed standard stays out. Text such as
        // "soon" that is not a date puts a standard in neither list.
        bool summary, progress, comingUp, overdue;
        // Level 0 stands for a student whose standard is counted nowhere. Halves go to the even
        // number in levels and credits alike: 2.5 credits count as 2, 3.5 as 4, and level 5.5
        // becomes 6, which is beyond the fifth column.
        int level, attempted, gained;   // the student's credit line
    } cases[] = {
        {{"P", "2", "4", "M"}, true, true, false, false, 2, 4, 4},
        {{"P", "2", "4", "X", today, yesterday}, false, false, false, false, 0, 0, 0},
        {{"C", "2", "4", "X", today, yesterday}, false, false, false, false, 0, 0, 0},
        {{"C", "2", "4", "x"}, true, true, false, false, 2, 4, 0},
        {{"C", "2", "4", "a"}, true, true, false, false, 2, 4, 0},
        {{"C", "5", "6", "E"}, true, true, false, false, 5, 6, 6},
        {{"P", "5", "6", "E"}, true, true, false, false, 0, 0, 0},    // placements count levels 1 to 4
        {{"C", "5.5", "3", "A"}, true, true, false, false, 0, 0, 0},  // rounds to 6: counted nowhere
        {{"C", "6", "3", "A"}, true, true, false, false, 0, 0, 0},
        {{"C", "", "3", "A"}, true, true, false, false, 0, 0, 0},
        {{"P", "1", "2.5", "N"}, true, true, false, false, 1, 2, 0},   // 2.5 to the even 2
        {{"C", "3", "3.5", "E"}, true, true, false, false, 3, 4, 4},
        {{"C", "4", "1", "N", "", "", "", false, today}, true, true, true, false, 4, 1, 0},
        {{"P", "4", "1", "N", "", "", week}, true, true, true, false, 4, 1, 0},
        {{"C", "4", "1", "N", eightDays, eightDays, eightDays, false, eightDays, eightDays}, true, true, false, false,
         4, 1, 0},
        {{"C", "4", "1", "N", "", "", "", false, "", week}, true, true, true, false, 4, 1, 0},
        {{"C", "4", "1", "N", "", yesterday}, true, true, false, true, 4, 1, 0},
        {{"C", "4", "1", "A", "", yesterday, "", true}, true, true, false, false, 4, 1, 1},
        {{"P", "4", "1", "N", "", today}, true, true, true, false, 4, 1, 0},   // due today: not overdue yet
        {{"P", "4", "1", "N", "soon", "soon", "soon", false, "soon", "soon"}, true, true, false, false, 4, 1, 0},
        {{"P", "4", "1", "N", "", "05/06/1016"}, true, true, false, true, 4, 1, 0},   // a thousand years overdue
        {{"P", "4", "1", "N", yesterday, yesterday, yesterday, false, yesterday}, true, true, false, true, 4, 1, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The number is padded to two digits because students print in name order: "Case 02" has
        // to come before "Case 10" for the printed units to match the order of the cases.
        const auto s = student(QStringLiteral("Case %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Kim"),
                               QString::number(i));
        const ListedStandard& st = cases[i].st;
        if (QLatin1String(st.where) == QLatin1String("P"))
            placement_unit(s, placement(s, QStringLiteral("Shop")), QStringLiteral("U%1").arg(i), st);
        else
            course_unit(s, 3, QStringLiteral("U%1").arg(i), st);
    }
    // Collects the unit column. The column head "Unit" starts with the same letter as the test's
    // units and has to be left out by name.
    const auto printed_units = [](const std::vector<Row>& rows) {
        QStringList units;
        for (const Row& r : rows)
            if (r.cells.value(1).startsWith(u'U') && r.cells.value(1) != QLatin1String("Unit"))
                units << r.cells.value(1);
        return units;
    };
    for (const lists::StandardsList list :
         {lists::slSummary, lists::slProgress, lists::slComingUp, lists::slOverdue, lists::slSummaryLines}) {
        QStringList expected;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            // The credit-lines list falls through to false: it prints no standards, so its
            // expected units are empty.
            const bool want = list == lists::slSummary    ? c.summary
                              : list == lists::slProgress ? c.progress
                              : list == lists::slComingUp ? c.comingUp
                              : list == lists::slOverdue  ? c.overdue
                                                          : false;
            if (want)
                expected << QStringLiteral("U%1").arg(i);
        }
        EXPECT_EQ(printed_units(run(list).rows), expected) << int(list);
    }

    // Option 5: each student's heading and credit line, then the list's.
    const Printed lines = run(lists::slSummaryLines);
    QStringList want;
    std::array<int, 6> attempted{}, gained{};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Two slots to a level, attempted then gained: level 1 uses 0 and 1, level 5 uses 8 and 9.
        // A case of level 0 leaves all ten at zero.
        std::array<int, 10> n{};
        if (c.level > 0) {
            n[size_t(2 * (c.level - 1))] = c.attempted;
            n[size_t(2 * (c.level - 1) + 1)] = c.gained;
            attempted[size_t(c.level)] += c.attempted;
            gained[size_t(c.level)] += c.gained;
        }
        QStringList t;
        for (int v : n)
            t << QString::number(v);
        // With nothing attempted the rate is 0%, which also keeps the division from a zero
        // divisor.
        const int rate = c.attempted ? int(std::lround(c.gained * 100.0 / c.attempted)) : 0;
        want << QStringLiteral("credits %1 : Success : %2%").arg(t.join(u' ')).arg(rate);
    }
    EXPECT_EQ(shown(lines.rows).mid(0, int(std::size(cases))), want);
    // The line for the whole list follows the last student's. Level 2 has three cases of 4
    // credits, one of them gained, hence 12 and 4; level 4 has ten cases of 1 credit, one gained.
    // In all 15 of 34 credits are gained, which is 44.1% and prints as 44%.
    EXPECT_EQ(shown(lines.rows).value(int(std::size(cases))), QStringLiteral("credits 2 0 12 4 4 4 10 1 6 6 : Success : 44%"));
    EXPECT_EQ(lines.rows.size(), std::size(cases) + 1);   // no column heads, no standards
    EXPECT_EQ(lines.texts.value(0), QStringLiteral("Case 00, Kim      NSN : 0"));
    // One heading to a student, including those whose standard is left out or counted nowhere.
    EXPECT_EQ(lines.texts.size(), int(std::size(cases)));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
}

// Named students: who is headed by which list, placement rows before course
// rows and courses by key, a deleted course, a withdrawn placement, the
// titles, and the credit lines of options 4 and 5.
TEST_F(StandardsListsTest, HeadingsOrderTitlesAndCreditLines)
{
    // Jo is added before Ana, and Jo's course 7 standard before those of course 3, so neither the
    // students nor the courses can come out right by order of insertion alone.
    const auto aroha = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"), QStringLiteral("111"));
    placement_unit(aroha, placement(aroha, QStringLiteral("Café")), QStringLiteral("AX"), {"P", "2", "4", "X"});
    // The second argument marks the placement as withdrawn. Its standard is still printed and its
    // 2 credits still count in the lines below.
    placement_unit(aroha, placement(aroha, QStringLiteral("Old job"), 1), QStringLiteral("W1"), {"P", "2", "2", "A"});
    student(QStringLiteral("O'Brien"), QStringLiteral("Seán"), QStringLiteral("333"));
    const auto jo = student(QStringLiteral("Smith"), QStringLiteral("Jo"), QStringLiteral("222"));
    const auto ana = student(QStringLiteral("Smith"), QStringLiteral("Ana"), QStringLiteral("444"));
    course_unit(ana, 3, QStringLiteral("CX"), {"C", "2", "4", "X", "", "04/06/2016"});
    course_unit(jo, 7, QStringLiteral("C7a"), {"C", "6", "1", "A"});
    course_unit(jo, 3, QStringLiteral("C3a"), {"C", "3", "3", "N"});
    course_unit(jo, 99, QStringLiteral("C99"), {"C", "", "2", "N"});   // its course deleted
    course_unit(jo, 3, QStringLiteral("C3b"), {"C", "3", "3", "E", "", "", "", false, "08/06/2016"});
    placement_unit(jo, placement(jo, QStringLiteral("Retail | Sales")), QStringLiteral("P1"),
                   {"P", "2", "4", "M", "", "05/06/2016"}, QStringLiteral("  Spaced | title  "));

    Printed p = run(lists::slSummary);
    EXPECT_EQ(p.header, QStringLiteral("Quillmere O'Neil/High||Students' standards credits information"));
    // The summary heads all four students: Seán, who has no standards, and Ana, whose one standard
    // is an "X", get a name, a column head and a line of zeros.
    EXPECT_EQ(p.texts, (QStringList{"Ngāta, Aroha      NSN : 111", "O'Brien, Seán      NSN : 333",
                                    "Smith, Ana      NSN : 444", "Smith, Jo      NSN : 222"}));
    // Jo's line counts P1 with 4 of 4 credits at level 2 and the two First Aid standards with 3 of
    // 6 at level 3, so 7 of 10 make 70%. The level 6 standard and the one without a level are
    // printed but not counted. The whole list adds Aroha's 2 credits: 9 of 12 make 75%.
    EXPECT_EQ(shown(p.rows), (QStringList{
                                 kSummaryHead,
                                 "Placement : Old job/W1/2/Title/2/2/A/2/Skills Org/7",
                                 "credits 0 0 2 2 0 0 0 0 0 0 : Success : 100%",
                                 kSummaryHead,
                                 "credits 0 0 0 0 0 0 0 0 0 0 : Success : 0%",
                                 kSummaryHead,
                                 "credits 0 0 0 0 0 0 0 0 0 0 : Success : 0%",
                                 kSummaryHead,
                                 "Placement : Retail | Sales/P1/2/Spaced | title/2/4/M/4/Skills Org/7",
                                 "Course : First Aid/C3a/2/Title/3/3/N//St John/8001",
                                 "Course : First Aid/C3b/2/Title/3/3/E/3/St John/8001",
                                 "Course : Barista/C7a/2/Title/6/1/A/1/Polytech | South/9002",
                                 "/C99/2/Title//2/N///",
                                 "credits 0 0 4 4 6 3 0 0 0 0 : Success : 70%",
                                 "credits 0 0 6 6 6 3 0 0 0 0 : Success : 75%",
                             }));
    // Row 0 is the column head, so row 1 is the first standard. Its widths are those of the format
    // string without the alignment signs.
    EXPECT_EQ(p.rows[1].widths, QStringLiteral("2600,700,600,5400,750,750,750,850,1700,600"));

    p = run(lists::slSummaryLines);
    // The same sums as above with the standards left out, so the two summaries can't drift apart
    // unnoticed.
    EXPECT_EQ(shown(p.rows), (QStringList{"credits 0 0 2 2 0 0 0 0 0 0 : Success : 100%",
                                          "credits 0 0 0 0 0 0 0 0 0 0 : Success : 0%",
                                          "credits 0 0 0 0 0 0 0 0 0 0 : Success : 0%",
                                          "credits 0 0 4 4 6 3 0 0 0 0 : Success : 70%",
                                          "credits 0 0 6 6 6 3 0 0 0 0 : Success : 75%"}));

    // Option 15 heads everyone with a placement or a course standard, "X"
    // ones included, and prints no credit lines.
    p = run(lists::slProgress);
    EXPECT_EQ(p.header, QStringLiteral("Quillmere O'Neil/High||Students' standards progress dates"));
    // Seán is missing here because he has no standard at all. Ana's heading is followed by a
    // column head without rows, since her one standard is an "X".
    EXPECT_EQ(p.texts, (QStringList{"Ngāta, Aroha", "Smith, Ana", "Smith, Jo"}));
    EXPECT_EQ(shown(p.rows), (QStringList{
                                 kProgressHead,
                                 "Placement : Old job/W1/2/Title/A///No///",
                                 kProgressHead,
                                 kProgressHead,
                                 "Placement : Retail | Sales/P1/2/Spaced | title/M//05/06/2016/No///",
                                 "Course : First Aid/C3a/2/Title/N///No///",
                                 "Course : First Aid/C3b/2/Title/E///No//08/06/2016/",
                                 "Course : Barista/C7a/2/Title/A///No///",
                                 "/C99/2/Title/N///No///",
                             }));
    EXPECT_EQ(p.rows[1].widths, QStringLiteral("2500,1000,600,2400,700,1200,1200,600,1200,1200,1200"));

    // Option 17: the box's text in the title, its number the window.
    const struct { const char* days; const char* title; QStringList units; } comingUp[] = {
        {"7", "Students with dates in the next 7 days", {"P1", "C3b"}},
        {"", "Students with dates in the next  days", {"P1"}},
        {"abc", "Students with dates in the next abc days", {"P1"}},
        {"2", "Students with dates in the next 2 days", {"P1"}},
        {"3 days", "Students with dates in the next 3 days days", {"P1", "C3b"}},
    };
    for (const auto& c : comingUp) {
        p = run(lists::slComingUp, QString::fromUtf8(c.days));
        EXPECT_EQ(p.header, QStringLiteral("Quillmere O'Neil/High||") + QString::fromUtf8(c.title)) << c.days;
        EXPECT_EQ(p.texts, QStringList{QStringLiteral("Smith, Jo")}) << c.days;
        QStringList units;
        // Starts at 1 to pass over the column head, which is checked separately below.
        for (size_t i = 1; i < p.rows.size(); ++i)
            units << p.rows[i].cells.value(1);
        EXPECT_EQ(p.rows.front().cells.join(u'/'), QString::fromLatin1(kProgressHead)) << c.days;
        EXPECT_EQ(units, c.units) << c.days;
    }

    // Nothing overdue: no heading at all.
    p = run(lists::slOverdue);
    EXPECT_EQ(p.header, QStringLiteral("Quillmere O'Neil/High||Students with overdue standards"));
    EXPECT_TRUE(p.texts.isEmpty()) << p.texts.join(u'\n').toStdString();
    EXPECT_TRUE(p.rows.empty());
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
}

// An empty year: the summaries print the list's credit line alone, the
// progress lists nothing.
// A student's heading never stands at the foot of a page without its rows:
// with the first student's standards ever more, each name is followed on its
// own page by the column head and the student's first standard.
TEST_F(StandardsListsTest, AStudentsHeadingStaysWithItsFirstRow)
{
    // This student sorts before all the Taylors, so each standard added here pushes their headings
    // further down. From 1 to 12 standards, the headings are tried at many different distances
    // from the foot of a page.
    const std::int64_t first = student(QStringLiteral("Aaron"), QStringLiteral("First"));
    const std::int64_t firstJob = placement(first, QStringLiteral("Job"));
    for (int i = 0; i < 30; ++i) {
        const std::int64_t s = student(QStringLiteral("Taylor"), QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')));
        const std::int64_t job = placement(s, QStringLiteral("Job"));
        for (int u = 0; u < 3; ++u)
            placement_unit(s, job, QString::number(1000 + u), {"P", "2", "4", "A", "01/03/2016"});
    }
    int moved = 0;
    for (int extra = 0; extra < 12; ++extra) {
        placement_unit(first, firstJob, QString::number(2000 + extra), {"P", "2", "4", "A", "01/03/2016"});
        for (lists::StandardsList list : {lists::slSummary, lists::slProgress}) {
            SCOPED_TRACE(QStringLiteral("%1 standards, list %2").arg(extra + 1).arg(int(list)).toStdString());
            lists::Report report;
            lists::start_report(report);
            lists::print_standards_list(report, year(), list, QStringLiteral("7"));
            report.vsp1.EndDoc();
            int pageNo = 0;
            for (const print::Page& page : report.vsp1.pages()) {
                ++pageNo;
                // Starts at 2 on each page, so a page that opens with rows carried over from the
                // one before is not taken for a name without rows. A name sets the count to 0, and
                // it needs two table rows after it, the column head and a first standard, before
                // the next name or the end of the page.
                int rowsAfterName = 2;
                QString name;
                for (const print::Op& op : page.ops) {
                    // Names are recognised by how they are drawn: bold, size 10 and with a comma
                    // between family and first name. A change to the heading's font would leave
                    // this test without names to check, and the final check on moved would then
                    // fail.
                    if (const auto* t = std::get_if<print::TextOp>(&op);
                        t && t->font.bold && t->font.size == 10 && t->text.contains(QLatin1Char(','))) {
                        EXPECT_GE(rowsAfterName, 2) << name.toStdString() << " without its rows on page " << pageNo;
                        rowsAfterName = 0;
                        name = t->text;
                        // Counts the names that stand close to the top of a later page, where a
                        // heading lands when it starts a page.
                        if (pageNo > 1 && t->y < 1440 + 400)
                            ++moved;
                    } else if (std::holds_alternative<print::TableRowOp>(op)) {
                        ++rowsAfterName;
                    }
                }
                // The last name on a page has no name after it to trigger the check above, so it
                // is checked here.
                EXPECT_GE(rowsAfterName, 2) << name.toStdString() << " without its rows at the foot of page " << pageNo;
            }
        }
    }
    // Shows that the layouts really brought a heading to a page start; without that, the checks
    // above could pass without meeting the case they are for.
    EXPECT_GT(moved, 0) << "some heading began a page";
}

// With no students the loops inside the lists have nothing to go through, which brings out what a
// list prints regardless.
TEST_F(StandardsListsTest, AYearWithoutStudents)
{
    for (const lists::StandardsList list :
         {lists::slSummary, lists::slSummaryLines, lists::slProgress, lists::slComingUp, lists::slOverdue}) {
        const Printed p = run(list);
        const bool summary = list == lists::slSummary || list == lists::slSummaryLines;
        // The summaries still close with the line for the whole list, where 0 attempted has to
        // give 0%. The date lists must not leave a lone column head behind.
        EXPECT_EQ(shown(p.rows), summary ? QStringList{QStringLiteral("credits 0 0 0 0 0 0 0 0 0 0 : Success : 0%")}
                                         : QStringList{})
            << int(list);
        EXPECT_TRUE(p.texts.isEmpty()) << int(list);
    }
}

// A school of n students with placements (one withdrawn) and courses whose
// standards mix levels, credits and results; level 2 alone passes 32,767
// credits in the list's tally once there are a few hundred students.
void seed_school(db::Database& d, int n)
{
    // One transaction for the whole school saves a commit for each insert. It has to be committed
    // at the end, because the large-school test reads the same file from another process, which
    // sees committed rows only.
    db::Transaction tx(d);
    const char* const levels[] = {"1", "2", "2.5", "3.5", "4.6", "5", "5.5", "6", "", "0.4", "abc", "4", "3"};
    const char* const credits[] = {"2.5", "4", "10", "15", "1.5", "", "x", "3", "0.5"};
    const char* const results[] = {"A", "M", "E", "N", "X", "x", "a", "", "A", "E"};
    const char* const dates[] = {"05/06/2016", "12/06/2016", "13/06/2016", "04/06/2016", "soon", "05/06/1016", ""};
    for (int i = 0; i < n; ++i) {
        // The 41 family names repeat, so in a larger school first names decide the order within a
        // family. They compare as text: "First123" comes before "First41".
        d.execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [NSN]) values (?, ?, ?)"),
                  {QStringLiteral("Family%1").arg(i % 41, 3, 10, QLatin1Char('0')), QStringLiteral("First%1").arg(i),
                   QString::number(100000 + i)});
        const std::int64_t s = d.lastInsertKey();
        // The second placement of each student, with w = 1, is the withdrawn one.
        for (int w = 0; w < 2; ++w) {
            d.execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Withdrawn]) values (?, ?, ?)"),
                      {Value(s), QStringLiteral("Job %1").arg(w), Value(w)});
            const std::int64_t p = d.lastInsertKey();
            // The divisors 13, 9, 10 and 7 are the lengths of the four arrays above and must
            // change with them. The different steps for i and k keep levels, credits and results
            // from always meeting in the same pairs. The values include halves, blanks and text
            // that is not a number.
            for (int k = 0; k < 3; ++k)
                d.execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Level], "
                                         "[Credits], [Result], [Due for completion], [Completed]) values (?, ?, ?, ?, "
                                         "?, ?, ?, ?)"),
                          {Value(s), Value(p), QStringLiteral("P%1").arg(k), levels[(i + 5 * k + w) % 13],
                           credits[(i * 7 + k) % 9], results[(i + 3 * k + w) % 10], dates[(i + k) % 7],
                           Value((i + k) % 3 == 0)});
            // Index 0 to 3 picks A, M, E or N, never an "X", so this standard is always counted.
            // At two to a student it adds 300 attempted credits at level 2, which passes 32,767 at
            // 110 students.
            d.execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Level], "
                                     "[Credits], [Result]) values (?, ?, 'Big', '2', '150', ?)"),
                      {Value(s), Value(p), results[(i + w) % 4]});
        }
        // Courses alternate 7, 3, 7, 3, so the order by course key differs from the order of
        // insertion. That matters because sums are rounded after each addition.
        for (int k = 0; k < 4; ++k)
            d.execute(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Level], "
                                     "[Credits], [Result], [Sent for marking]) values (?, ?, ?, ?, ?, ?, ?)"),
                      {Value(s), Value(k % 2 ? 3 : 7), QStringLiteral("C%1").arg(k), levels[(i * 3 + k) % 13],
                       credits[(i + k * 5) % 9], results[(i * 7 + k) % 10], dates[(i * 2 + k) % 7]});
    }
    tx.commit();
}

// The credit lines a student by student summary prints, added up by a short
// Python sqlite3 script from the same file: placements (withdrawn ones too)
// count levels 1 to 4, courses 1 to 5, the level rounded half to even, each
// sum rounded the same way after every addition.
const char* const kPythonLines = R"py(
import re, sqlite3, struct, sys
f32 = lambda x: struct.unpack('f', struct.pack('f', x))[0]
def val(t):
    m = re.match(r'[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?', (t or '').replace(' ', ''))
    return float(m.group(0)) if m else 0.0
con = sqlite3.connect(sys.argv[1])
def line(a, g):
    cells = []
    for lv in range(1, 6):
        cells += [str(a[lv]), str(g[lv])]
    ta, tg = sum(a[1:]), sum(g[1:])
    success = "Success : 0%" if ta == 0 else "Success : %d%%" % int(f32(f32(f32(tg) * 100) / f32(ta)) + 0.5)
    return "credits " + " ".join(cells) + " : " + success
wa, wg = [0] * 6, [0] * 6
for (sid,) in con.execute("select [ID] from [Students] order by [Family name], [First names], [ID]").fetchall():
    sa, sg = [0] * 6, [0] * 6
    rows = []
    for (pid,) in con.execute("select [ID] from [Placements] where [Student ID] = ? order by [ID]", (sid,)).fetchall():
        rows += [r + (4,) for r in con.execute("select [Level], [Credits], [Result] from [Placement units] "
                 "where [Student ID] = ? and [Placement ID] = ? order by [Id]", (sid, pid))]
    rows += [r + (5,) for r in con.execute("select [Level], [Credits], [Result] from [Student course units] "
             "where [Student ID] = ? order by [Course ID], [ID]", (sid,))]
    for level, credits, result, top in rows:
        if result == 'X':
            continue
        lv = val(level)
        if not 0 < lv < top + 1 or not 1 <= round(lv) <= top:
            continue
        e, c = round(lv), val(credits)
        for t in (sa, wa) if result not in ('A', 'M', 'E') else (sa, wa, sg, wg):
            t[e] = round(t[e] + c)
    print(line(sa, sg))
print(wa[2])
print(line(wa, wg))
)py";

// The expected figures come from a separate calculation on the same file. Rounding after each
// addition makes the order of rows count: 2.5 credits on an empty tally give 2, and 2.5 more make
// 4.5, which goes to 4, where a plain sum would be 5.
TEST_F(StandardsListsTest, CreditLinesOfALargeSchoolMatchSqlite)
{
    seed_school(year(), 300);
    const QStringList expected =
        run_program(testing_support::python3(), {QStringLiteral("-c"), QString::fromLatin1(kPythonLines), basCV::sDbpath})
            .trimmed()
            .split(u'\n');
    // The script prints 300 student lines, then the bare level 2 tally, then the line for the
    // whole list. The size is asserted because the elements at 300 and 301 are read next, and a
    // failed script gives a single empty line.
    ASSERT_EQ(expected.size(), 302);
    EXPECT_GT(expected[300].toInt(), 32767);   // beyond a 16-bit count
    // Leaves out the tally at index 300, which is not part of the printed list.
    QStringList want = expected.mid(0, 300);
    want << expected[301];
    for (const lists::StandardsList list : {lists::slSummaryLines, lists::slSummary}) {
        const Printed p = run(list);
        // The full summary prints column heads and standards between the credit lines. Filtering
        // them out lets both lists be held against the same expected lines.
        EXPECT_EQ(shown(p.rows).filter(QRegularExpression(QStringLiteral("^credits "))), want) << int(list);
        EXPECT_EQ(p.texts.size(), 300);
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
}

// The lists as PDF files: landscape pages, the title and footer on every
// page, the fonts embedded.
TEST_F(StandardsListsTest, WrittenAsPdf)
{
    seed_school(year(), 40);
    // The page minimums are low bounds for 40 students; the exact count is compared with the
    // report's own pages below.
    const struct { lists::StandardsList list; const char* days; const char* title; int minPages; } cases[] = {
        {lists::slSummary, "7", "Students' standards credits information", 3},
        {lists::slSummaryLines, "7", "Students' standards credits information", 2},
        {lists::slProgress, "7", "Students' standards progress dates", 3},
        {lists::slComingUp, "14", "Students with dates in the next 14 days", 1},
        {lists::slOverdue, "7", "Students with overdue standards", 1},
    };
    for (const auto& c : cases) {
        lists::Report report;
        lists::start_report(report);
        lists::print_standards_list(report, year(), c.list, QString::fromLatin1(c.days));
        report.vsp1.EndDoc();
        const QString pdf = path(QStringLiteral("standards-%1.pdf").arg(int(c.list)));
        ASSERT_TRUE(print::save_pdf(report.vsp1, pdf));
        const QString info = run_program(QStringLiteral("pdfinfo"), {pdf});
        // The sizes are width, then height, so a width above the height means a landscape page.
        const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << c.title;   // landscape
        // If the line is missing, the empty capture converts to 0 and fails the minimum below.
        const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        EXPECT_GE(pages, c.minPages) << c.title;
        EXPECT_EQ(pages, int(report.vsp1.pages().size())) << c.title;
        QStringList texts = run_program(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                .split(u'\f');
        // pdftotext ends each page with a form feed, so splitting on it leaves an empty piece
        // after the last page. It has to go before the pieces are counted against the pages.
        if (texts.last().trimmed().isEmpty())
            texts.removeLast();
        ASSERT_EQ(texts.size(), pages) << c.title;
        for (const QString& page : texts) {
            EXPECT_TRUE(page.contains(QString::fromLatin1(c.title))) << c.title;
            // The date comes from the fixed day the fixture sets, so the footer does not depend on
            // when the test runs.
            EXPECT_TRUE(page.contains(QStringLiteral("05 Jun, 2016"))) << c.title;
            EXPECT_TRUE(page.contains(QStringLiteral("Year : 2016"))) << c.title;
        }
        const QString fonts = run_program(QStringLiteral("pdffonts"), {pdf});
        // Checked first so that the loop below has at least one font line to look at and can't
        // pass on an empty list.
        EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
        for (const QString& l : fonts.split(u'\n').filter(QStringLiteral("Liberation")))
            EXPECT_TRUE(l.contains(QStringLiteral(" yes "))) << l.toStdString();   // embedded
    }
}

// Through the window: the chosen option and the day-count box as typed.
TEST_F(StandardsListsTest, TheWindowRunsTheChosenList)
{
    const auto jo = student(QStringLiteral("Smith"), QStringLiteral("Jo"), QStringLiteral("222"));
    // Due ten days after the fixed today, so a window of 10 days lists this standard and one of 9
    // does not. It is not overdue either.
    course_unit(jo, 3, QStringLiteral("C3"), {"C", "2", "4", "A", "", "15/06/2016"});
    auto w = open_window();
    // Option 5 prints credit lines without standards, so the unit is expected to be missing there
    // though the student is in the list.
    const struct { int option; const char* days; const char* title; bool listed; } cases[] = {
        {4, "7", "Students' standards credits information", true},
        {5, "7", "Students' standards credits information", false},
        {15, "7", "Students' standards progress dates", true},
        {17, "10", "Students with dates in the next 10 days", true},
        {17, "9", "Students with dates in the next 9 days", false},
        {20, "7", "Students with overdue standards", false},
    };
    for (const auto& c : cases) {
        // Generating a list leaves the window on page 6, so each case first goes back to the page
        // it starts from.
        w->show_page(2);
        w->txtDays->setText(QString::fromLatin1(c.days));
        w->optStudents[size_t(c.option)]->setChecked(true);
        w->cmdGenerate_student_list->click();
        // Asserted because the pages are dereferenced on the next line.
        ASSERT_NE(w->vsp1.endedPages(), nullptr) << c.option;
        const QString dump = print::dump(*w->vsp1.endedPages());
        EXPECT_TRUE(dump.contains(QStringLiteral("Quillmere O'Neil/High||") + QString::fromLatin1(c.title)))
            << c.option << " " << dump.toStdString();
        // The quotation marks make the search match a whole text in the dump, so C3 inside a
        // longer text does not count.
        EXPECT_EQ(dump.contains(QStringLiteral("\"C3\"")), c.listed) << c.option << " " << c.days;
        EXPECT_EQ(w->current_page(), 6);
        // The count has to be back at 0 after each list, not just at the end of the run.
        EXPECT_EQ(basCV::iDbusers, 0);
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
}

}  // namespace
