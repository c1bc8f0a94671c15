// The block renderers of merged documents drawn for the fixture's student:
// the rows each block draws (format, cells, bold, size), where it leaves the
// position, and what bad rows draw.
#include "documents/basPrints.h"

#include "blocks_fixture.h"
#include "platform/ui/ui.h"

#include <functional>

using namespace basPrints;

namespace {

// Fixture of these tests: each one draws blocks into a print::Document of its own and reads the
// result back, as strings through rows() or as table row operations with their positions. The
// student kate_ and the placements cafe_ and site_ come from the base class, as do insert() for
// further rows and errors_ for reported errors. Two tests work on that stored data alone; the
// others add students of their own, so that totals and empty columns do not mix with kate_'s.
class Blocks : public blocks_testing::BlocksTest {};

// Expected rows begin with the format, one number per column, then ";" and the cells joined by
// "¦". A "|" inside a cell, as in "Make espresso | latte", therefore stays apart from the format's
// own "|". The numbers of each of these three formats add up to 10200, the format of the one-cell
// lines below the tables.
const QString k6 = QStringLiteral("1200|1000|5000|1000|1000|1000;");
// Without the Result column its 1000 goes to the title, 5000 -> 6000, so the row still adds up to
// 10200.
const QString k5 = QStringLiteral("1200|1000|6000|1000|1000;");
const QString kAll = QStringLiteral("1200|6000|1000|1000|1000;");

TEST_F(Blocks, RowsOfEveryBlock)
{
    // Ids that must match no row: the "missing" cases hold only while the fixture has no student
    // and no placement this far above kate_ and cafe_.
    const qint64 nobody = kate_ + 1000, nowhere = cafe_ + 1000;
    struct Case {
        const char* name;
        std::function<void(print::Document&)> draw;
        // The whole output in drawing order, so a row too many fails as surely as a missing one. A
        // row whose cells are all empty is written without the size at its end, as "¦¦¦" among the
        // visits.
        QStringList rows;
    };
    // In print_list_of_standards a placement of 0 lists everything and heads the first column
    // "Standard"; an id or -999 narrows the list and heads it "Unit". The last argument picks the
    // shape: 146 adds the totals and the legend, 133 leaves them out, 132 drops Result as well. A
    // missing placement still gets its heading, a missing student gets nothing at all. Credits
    // such as "abc" or an empty cell add 0 to the totals.
    const std::vector<Case> cases = {
        {"all standards of the student, with summary",
         [&](print::Document& d) { print_list_of_standards(kate_, d, false, 0, 146); },
         {k6 + "Standard¦Version¦Title¦Level¦Credits¦Result bold 10",
          k6 + "10000¦2¦Standard 10000¦3¦2.5¦M 10", k6 + "10001¦2¦Standard 10001¦3¦abc¦X 10",
          k6 + "10002¦2¦Standard 10002¦3¦3¦x 10", k6 + "10003¦2¦Standard 10003¦3¦2¦a 10",
          k6 + "10004¦2¦Standard 10004¦3¦¦ 10", k6 + "30000¦2¦Make espresso | latte¦3¦4¦A 10",
          k6 + "30001¦2¦Standard 30001¦3¦¦N 10", k6 + "777¦2¦Standard 777¦3¦5¦AM 10",
          k6 + "9999¦2¦Standard 9999¦3¦2.5¦E 10", k6 + "20000¦1¦Course standard 20000¦2¦3¦E 10",
          // 2.5 -> 2, +3 +2 -> 7, +4 -> 11, +5 -> 16, +2.5 -> 18, +3 -> 21;
          // gained 2.5 -> 2, +4 -> 6, +2.5 -> 8, +3 -> 11.
          "^10200;Available credits : 21     Total Credits Gained : 11 10",
          "^10200;A = Achieved    M = Merit   E = Excellence 10"}},
        {"the café's standards and its course's, once although taken twice, five columns",
         [&](print::Document& d) { print_list_of_standards(kate_, d, false, cafe_, 132); },
         {k5 + "Unit¦Version¦Title¦Level¦Credits bold 10", k5 + "10000¦2¦Standard 10000¦3¦2.5 10",
          k5 + "30000¦2¦Make espresso | latte¦3¦4 10", k5 + "30001¦2¦Standard 30001¦3¦ 10",
          k5 + "9999¦2¦Standard 9999¦3¦2.5 10", k5 + "20000¦1¦Course standard 20000¦2¦3 10"}},
        {"the building site's standards with results, no summary",
         [&](print::Document& d) { print_list_of_standards(kate_, d, false, site_, 133); },
         {k6 + "Unit¦Version¦Title¦Level¦Credits¦Result bold 10", k6 + "10001¦2¦Standard 10001¦3¦abc¦X 10",
          k6 + "10002¦2¦Standard 10002¦3¦3¦x 10", k6 + "10003¦2¦Standard 10003¦3¦2¦a 10",
          k6 + "10004¦2¦Standard 10004¦3¦¦ 10"}},
        {"standards of no placement",
         [&](print::Document& d) { print_list_of_standards(kate_, d, false, -999, 146); },
         {k6 + "Unit¦Version¦Title¦Level¦Credits¦Result bold 10", k6 + "777¦2¦Standard 777¦3¦5¦AM 10",
          "^10200;Available credits : 5     Total Credits Gained : 0 10",
          "^10200;A = Achieved    M = Merit   E = Excellence 10"}},
        {"a missing placement", [&](print::Document& d) { print_list_of_standards(kate_, d, false, nowhere, 133); },
         {k6 + "Unit¦Version¦Title¦Level¦Credits¦Result bold 10"}},
        {"a missing student", [&](print::Document& d) { print_list_of_standards(nobody, d, false, 0, 146); }, {}},
        {"all standards but X (a result by its letter: \"x\" is listed), NYA for none; the size kept",
         [&](print::Document& d) {
             // A size other than 10 shows that this block draws in the caller's size, heading and
             // closing lines included. Leaving out 10001, the one with result X, does not change
             // the total: its credits are "abc", so 21 stands here as in the list above.
             d.setFontSize(12);
             print_all_standards(kate_, d, false);
         },
         {kAll + "Code¦Title¦Level¦Credits¦Result bold 12", kAll + "10000¦Standard 10000¦3¦2.5¦M 12",
          kAll + "10002¦Standard 10002¦3¦3¦x 12", kAll + "10003¦Standard 10003¦3¦2¦a 12",
          kAll + "10004¦Standard 10004¦3¦¦NYA 12",
          kAll + "30000¦Make espresso | latte¦3¦4¦A 12", kAll + "30001¦Standard 30001¦3¦¦N 12",
          kAll + "777¦Standard 777¦3¦5¦AM 12", kAll + "9999¦Standard 9999¦3¦2.5¦E 12",
          kAll + "20000¦Course standard 20000¦2¦3¦E 12",
          // "AM" is no achievement: gained 2, 6, 8.5 -> 8, 11.
          "^10200;\rAvailable credits : 21     Total credits gained : 11\r 12",
          "^10200;\rNYA = Not yet Assessed   N = Not acheived  A = Achieved   M = Merit   E = Excellence\r 12"}},
        {"all standards of a missing student", [&](print::Document& d) { print_all_standards(nobody, d, false); }, {}},
        {"visits: new, old, empty, and the one after the last \"~\" as the grid reads it",
         [&](print::Document& d) { print_visits(kate_, d, false, cafe_); },
         {"2800|1800|2000|3400;Visit by¦Date¦Visited¦Comment bold 10",
          "2800|1800|2000|3400;Mr Brown¦10/03/2026¦Kitchen¦Settled in 10",
          "2800|1800|2000|3400;¦09/03/2026¦Counter¦Fine 10", "2800|1800|2000|3400;¦¦¦",
          "2800|1800|2000|3400;Ms Green¦11/03/2026¦¦ 10"}},
        {"visits of a placement without any", [&](print::Document& d) { print_visits(kate_, d, false, site_); },
         {"2800|1800|2000|3400;Visit by¦Date¦Visited¦Comment bold 10"}},
        {"visits of a missing placement", [&](print::Document& d) { print_visits(kate_, d, false, nowhere); },
         {"2800|1800|2000|3400;Visit by¦Date¦Visited¦Comment bold 10"}},
        {"tasks alone", [&](print::Document& d) { print_goals_and_tasks(kate_, d, cafe_, 134); },
         {"10200;Learning Goal or Key Task bold 10", "10200;Greet customers 10", "10200;Make coffee 10"}},
        {"tasks with their completion, the second \"|\" kept in it",
         [&](print::Document& d) { print_goals_and_tasks(kate_, d, cafe_, 135); },
         {"8700|1500;Learning Goal or Key Task¦Completed bold 10", "8700|1500;Greet customers¦12/03/2026 10",
          "8700|1500;Make coffee¦13/03/2026|late 10"}},
        {"tasks of another student's placement", [&](print::Document& d) { print_goals_and_tasks(nobody, d, cafe_, 135); },
         {"8700|1500;Learning Goal or Key Task¦Completed bold 10"}},
        {"tasks of a placement without any", [&](print::Document& d) { print_goals_and_tasks(kate_, d, site_, 135); },
         {"8700|1500;Learning Goal or Key Task¦Completed bold 10"}},
        {"the learning plan, the student not asked",
         [&](print::Document& d) {
             // Set to 14 but expected as 10: this block chooses its own size. It also looks only
             // at the placement, so the missing student still gets the café's tasks, where
             // print_goals_and_tasks draws just the heading for the same pair.
             d.setFontSize(14);
             print_learning_planA(nobody, d, false, cafe_);
         },
         {"6000|2000;Goal or Task¦Date Completed bold 10", "6000|2000;Greet customers¦12/03/2026 10",
          "6000|2000;Make coffee¦13/03/2026|late 10"}},
        {"the learning plan of a missing placement", [&](print::Document& d) { print_learning_planA(kate_, d, false, nowhere); },
         {"6000|2000;Goal or Task¦Date Completed bold 10"}},
        {"other notes from rich text, plain",
         [&](print::Document& d) {
             // As with the learning plan, the block goes back to size 10 and draws the placement's
             // notes even for a student who does not exist.
             d.setFontSize(14);
             print_other_notes(nobody, d, false, cafe_);
         },
         {"10000;Assessor: Jo | on site 10"}},
        {"other notes of a missing placement", [&](print::Document& d) { print_other_notes(kate_, d, false, nowhere); },
         {"10000;"}},
        {"report comment", [&](print::Document& d) { print_comment(d, cafe_, 151); }, {"10000;Good | steady 10"}},
        {"employer comment", [&](print::Document& d) { print_comment(d, cafe_, 152); }, {"10000;Reliable 10"}},
        {"any other comment is the employer's", [&](print::Document& d) { print_comment(d, cafe_, 0); },
         {"10000;Reliable 10"}},
        {"comment of a missing placement", [&](print::Document& d) { print_comment(d, nowhere, 151); }, {"10000;"}},
        {"arrangements, the size kept",
         [&](print::Document& d) {
             // The same text as the other notes, but in the caller's size and in the 10200 format.
             // Here the student counts: the next case passes another one and expects no row.
             d.setFontSize(12);
             print_arrangements(kate_, d, cafe_);
         },
         {"10200;Assessor: Jo | on site 12"}},
        {"arrangements of another student's placement", [&](print::Document& d) { print_arrangements(nobody, d, cafe_); },
         {}},
        {"achieved standards: placements by unit as text, then courses; a result by its letter (not \"a\")",
         [&](print::Document& d) { print_achieved_standards(kate_, d, false); },
         {kAll + "Code¦Title¦Level¦Credits¦Result bold 10", kAll + "10000¦Standard 10000¦3¦2.5¦M 10",
          kAll + "30000¦Make espresso | latte¦3¦4¦A 10",
          kAll + "9999¦Standard 9999¦3¦2.5¦E 10", kAll + "20000¦Course standard 20000¦2¦3¦E 10",
          "^10200;\rA = Achieved   M = Merit   E = Excellence\r 10"}},
        {"achieved standards of a missing student", [&](print::Document& d) { print_achieved_standards(nobody, d, false); },
         {}},
        {"passed outcomes of courses still there, by name",
         [&](print::Document& d) { print_achieved_others(kate_, d, false); },
         {"6000|4000;Other Assessments Achieved¦Course bold 10", "6000|4000;Certificate A¦First | aid 10",
          "6000|4000;Certificate | B¦First | aid 10"}},
        {"passed outcomes of a missing student", [&](print::Document& d) { print_achieved_others(nobody, d, false); }, {}},
    };
    for (const Case& c : cases) {
        // A new document for each case, so a font size set by one of them cannot reach the next.
        print::Document d;
        d.StartDoc();
        c.draw(d);
        EXPECT_EQ(rows(d), c.rows) << c.name;
        // Headings are drawn bold, so a block has to switch bold off again or the block after it
        // would come out bold. Blocks that draw nothing must leave it off too.
        EXPECT_FALSE(d.FontBold()) << c.name;
    }
}

// Credits are added as their numbers, each sum brought to the nearest whole
// number, halves to even; only "A", "M" and "E" as written count as gained.
TEST_F(Blocks, CreditTotals)
{
    struct Case {
        // Both are text, as stored, so that credits like " 1 2" can be tried. The order matters,
        // because each sum is rounded before the next number is added.
        std::vector<std::pair<const char*, const char*>> standards;   // credits, result
        const char* summary;
    };
    // 2.5 + 2.5 gives 4, not 5: 2.5 -> 2, then 4.5 -> 4. In the third case " 1 2" reads as 12:
    // available 2.5 -> 2, +1 -> 3, +12 -> 15; gained 2 + 12 = 14, as "a" does not count. With the
    // 1 first, 3.5 would become 4 and the total 16. The 40000s take the sum past what 16 bits
    // hold, and a placement without standards still gets its totals, both 0.
    const std::vector<Case> cases = {
        {{{"4", "A"}, {"2", "N"}}, "Available credits : 6     Total Credits Gained : 4"},
        {{{"2.5", "A"}, {"2.5", "M"}}, "Available credits : 4     Total Credits Gained : 4"},
        {{{"2.5", "A"}, {"1", "a"}, {" 1 2", "E"}}, "Available credits : 15     Total Credits Gained : 14"},
        {{{"40000", "A"}, {"40000", "E"}}, "Available credits : 80000     Total Credits Gained : 80000"},
        {{}, "Available credits : 0     Total Credits Gained : 0"},
    };
    for (const Case& c : cases) {
        // A student and a placement for each case keep the standards of earlier cases out of its
        // totals.
        const qint64 student = insert("Students", {{"Family name", QStringLiteral("Totals")}});
        const qint64 placement = insert("Placements", {{"Student ID", student}, {"Title", QStringLiteral("Shop")}});
        // Numbers the units 100, 101 and so on: each pair becomes a standard of its own, and
        // sorting by unit keeps the order in which the case lists them.
        int n = 0;
        for (const auto& [credits, result] : c.standards)
            insert("Placement units", {{"Student ID", student}, {"Placement ID", placement},
                                       {"Unit", QString::number(100 + n++)}, {"Credits", QString::fromLatin1(credits)},
                                       {"Result", QString::fromLatin1(result)}});
        print::Document d;
        d.StartDoc();
        print_list_of_standards(student, d, false, placement, 146);
        const QStringList got = rows(d);
        // Heading, totals and legend make the 3 extra rows. This stops the test before the index
        // below could miss: two standards give 5 rows, with the totals at index 3 and the legend
        // last.
        ASSERT_EQ(got.size(), int(c.standards.size()) + 3) << c.summary;
        EXPECT_EQ(got[got.size() - 2], QStringLiteral("^10200;%1 10").arg(QLatin1String(c.summary)));
    }
}

// A block starts at the position it is given and leaves it below what it
// drew: below its last row, and one line lower for the blocks that end with
// a line break.
TEST_F(Blocks, PositionsBeforeAndAfter)
{
    struct Case {
        const char* name;
        std::function<void(print::Document&)> draw;
        // True for blocks that end with a line break, which leaves the position one line below the
        // last row instead of directly under it.
        bool lineAfter;
    };
    // Each case needs data that draws at least one table row, since the positions are measured
    // from the rows.
    const std::vector<Case> cases = {
        {"standards list", [&](print::Document& d) { print_list_of_standards(kate_, d, false, cafe_, 146); }, true},
        {"all standards", [&](print::Document& d) { print_all_standards(kate_, d, false); }, true},
        {"visits", [&](print::Document& d) { print_visits(kate_, d, false, cafe_); }, false},
        {"goals and tasks", [&](print::Document& d) { print_goals_and_tasks(kate_, d, cafe_, 135); }, true},
        {"learning plan", [&](print::Document& d) { print_learning_planA(kate_, d, false, cafe_); }, false},
        {"other notes", [&](print::Document& d) { print_other_notes(kate_, d, false, cafe_); }, false},
        {"comment", [&](print::Document& d) { print_comment(d, cafe_, 151); }, false},
        {"arrangements", [&](print::Document& d) { print_arrangements(kate_, d, cafe_); }, true},
        {"achieved standards", [&](print::Document& d) { print_achieved_standards(kate_, d, false); }, true},
        {"achieved others", [&](print::Document& d) { print_achieved_others(kate_, d, false); }, true},
    };
    for (const Case& c : cases) {
        print::Document d;
        d.StartDoc();
        d.setCurrentY(5000);
        c.draw(d);
        // Heights on different pages cannot be compared, so everything has to fit on one; back()
        // below is then that only page.
        ASSERT_EQ(d.PageCount(), 1) << c.name;
        // -1 means no row found yet. If a block draws none, it stays and the comparison with 5000
        // fails.
        double top = -1, bottom = 0;
        for (const print::Op& op : d.pages().back().ops)
            if (auto* r = std::get_if<print::TableRowOp>(&op)) {
                if (top < 0)
                    top = r->y;
                // A gap between rows passes, an overlap does not.
                EXPECT_GE(r->y, bottom) << c.name << ": rows one below the other";
                bottom = r->y + r->height;
            }
        EXPECT_EQ(top, 5000) << c.name;
        // Uses the font as the block left it, so the extra line is measured in the size that is
        // current after drawing.
        const double expected = bottom + (c.lineAfter ? print::line_spacing(d.CurrentFont()) : 0);
        EXPECT_NEAR(d.CurrentY(), expected, 0.5) << c.name;
        // The next block starts at the left margin only if this one returns there.
        EXPECT_EQ(d.CurrentX(), d.MarginLeft()) << c.name;
    }
}

// Standards and notes with every column empty, numbers that are no numbers
// and a year database that is not open: what can be drawn is drawn, the
// blocks after it are drawn whole, and only the closed database is reported.
TEST_F(Blocks, BadRowsDrawWhatTheyCan)
{
    const qint64 student = insert("Students", {{"Family name", db::Value()}});
    const qint64 placement = insert("Placements", {{"Student ID", student}, {"Title", db::Value()}});
    // Only the two ids are filled, enough for the standard to be found. It is drawn as a row of
    // six empty cells and adds 0 to the totals.
    insert("Placement units", {{"Student ID", student}, {"Placement ID", placement}});
    // A course without an id adds no row to the standards, and the passed outcome inserted next,
    // also without a course, leaves its block with the heading alone.
    insert("Student courses", {{"Student ID", student}, {"Course ID", db::Value()}, {"Placement ID", QString()}});
    insert("Student course others", {{"Student ID", student}, {"Course ID", db::Value()}, {"Result", QStringLiteral("Y")}});
    // One document for all six blocks: a block that gave up on a bad row, or left bold on, would
    // show in the rows after it. kate_'s list comes last because its rows are known from the first
    // test.
    print::Document d;
    d.StartDoc();
    print_list_of_standards(student, d, false, placement, 146);
    print_visits(student, d, false, placement);
    print_goals_and_tasks(student, d, placement, 135);
    print_comment(d, placement, 151);
    print_achieved_others(student, d, false);
    print_list_of_standards(kate_, d, false, site_, 132);
    EXPECT_EQ(rows(d), (QStringList{k6 + "Unit¦Version¦Title¦Level¦Credits¦Result bold 10", k6 + "¦¦¦¦¦",
                                    "^10200;Available credits : 0     Total Credits Gained : 0 10",
                                    "^10200;A = Achieved    M = Merit   E = Excellence 10",
                                    "2800|1800|2000|3400;Visit by¦Date¦Visited¦Comment bold 10",
                                    "8700|1500;Learning Goal or Key Task¦Completed bold 10", "10000;",
                                    "6000|4000;Other Assessments Achieved¦Course bold 10",
                                    k5 + "Unit¦Version¦Title¦Level¦Credits bold 10", k5 + "10001¦2¦Standard 10001¦3¦abc 10",
                                    k5 + "10002¦2¦Standard 10002¦3¦3 10", k5 + "10003¦2¦Standard 10003¦3¦2 10",
                                    k5 + "10004¦2¦Standard 10004¦3¦ 10"}));
    // Empty columns are ordinary input here and must not be reported as errors.
    EXPECT_TRUE(errors_.isEmpty());

    basCV::close_database(QStringLiteral("test"));
    print::Document closed;
    closed.StartDoc();
    // Has to be set before the drawing, because the report comes up inside print_visits and needs
    // its answer there.
    ui::script::answer(ui::vbOK);   // the error report
    print_visits(kate_, closed, false, cafe_);
    // The heading does not depend on the database and is still drawn; the visits are missing.
    // EXPECT rather than ASSERT lets the test run on after a failure and reach the reopening
    // below.
    EXPECT_EQ(rows(closed), QStringList{"2800|1800|2000|3400;Visit by¦Date¦Visited¦Comment bold 10"});
    EXPECT_EQ(errors_.size(), 1) << errors_.join(" / ").toStdString();
    // Removes the error just checked, so that errors_ is as empty as before the database was
    // closed.
    errors_.clear();
    // Undoes the close above, so that whatever runs after this test body finds the database open
    // again.
    basCV::open_database(QStringLiteral("test"));
}

}  // namespace
