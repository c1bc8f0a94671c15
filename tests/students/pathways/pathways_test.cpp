// The vocational pathways summary apart from the window: the pathway marks
// and credit tables of the standards grid, the literacy, numeracy and Level 2
// counts with "litnum.txt", and the gathering of a student's standards from
// the export file, Classroom Manager and the year database.
#include "students/pathways/pathways.h"

#include "imports/classroom.h"
#include "platform/ui/grid.h"
#include "store/basCV.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>

using pathways::Credits;
using pathways::Standard;

namespace {

// Builds a path below the shared test data folder, whose location comes from the build as a macro
// string literal. The "/" is joined to it by literal concatenation, so the macro must expand to a
// quoted string.
QString shared(const QString& rel) { return QStringLiteral(CORVALE_SHARED_DIR "/") + rel; }

// Makes a standard for the tests from text fields. The argument order differs from the struct's:
// version comes last here so that it can default to "1", while the struct holds it second.
Standard standard(const QString& number, const QString& level, const QString& credits, const QString& result,
                  const QString& version = QStringLiteral("1"))
{
    // The numeric level is derived from the level text, so the two cannot disagree in a test. An
    // empty level gives 0, which is how the cases without a level are built.
    return {number, version, level, credits, result, int(basCV::val(level))};
}

// A grid holding the standards, finished as the gathering leaves it.
void fill(ui::FlexGrid& g, const std::vector<Standard>& rows, const std::vector<courses::VpsEntry>& vps, Credits& c)
{
    // Setup has to come first: it leaves the grid with its heading row alone, so the first
    // standard lands in row 1. A later test fills the same grid twice and relies on this start.
    pathways::setup_vsfsds(g);
    for (const Standard& s : rows)
        pathways::add_standard(g, s, vps, c);
    // Finishing sorts the rows and appends the empty one, so it follows the last added standard.
    // It is told the number of standards, which excludes the heading row.
    pathways::finish_vsfsds(g, int(rows.size()));
}

// ================================================================ marking and credit tables

TEST(PathwayMarks, ColoursSectorMarksAndCreditTables)
{
    // Each flag text is read by position, one character per pathway. In "1 2   " the first place
    // marks pathway 1 and the 2 in the third place marks pathway 3 as sector-related. The 9 of
    // "777" shows that sector-related is not tied to the digit 2.
    const std::vector<courses::VpsEntry> vps = {
        {"12345", "1 2   "}, {"1234", "111111"}, {"777", "9"}, {"888", "x     "}, {"999", ""}};
    struct Case {
        const char* what;
        Standard s;
        QString marks;                 // per pathway: "." plain, "c" coloured, "S" coloured with "S"
        // The second index separates all credits of the pathway (0) from the sector-related ones
        // (1). For 12345 at level 2 with 4 credits and merit, pathway 1 has flag 1 and gets 4 and
        // 0, while pathway 3 has flag 2 and gets 4 and 4, both as taken and as achieved.
        std::array<int, 4> pathway1;   // taken (1,0), (1,1), achieved (1,0), (1,1)
        std::array<int, 4> pathway3;
    };
    // The empty braces at the end of a case are arrays of four zeros, so such a case still checks
    // that nothing was counted. An unmarked standard must leave both tables untouched.
    const Case cases[] = {
        {"level 2, merit, 4 credits: pathway 1 and sector-related 3", standard("12345", "2", "4", "M"), "c.S...",
         {4, 0, 4, 0}, {4, 4, 4, 4}},
        {"the same at level 1 is listed, not marked", standard("12345", "1", "4", "M"), "......", {}, {}},
        {"no level found: not marked", standard("12345", "", "4", "M"), "......", {}, {}},
        {"not achieved counts as taken only", standard("12345", "3", "4", "N"), "c.S...", {4, 0, 0, 0}, {4, 4, 0, 0}},
        {"an empty result too", standard("12345", "3", "4", ""), "c.S...", {4, 0, 0, 0}, {4, 4, 0, 0}},
        {"empty credits: marked, adds 0", standard("12345", "2", "", "A"), "c.S...", {}, {}},
        {"leading zeros find no pathway row", standard("012345", "2", "4", "A"), "......", {}, {}},
        {"flags shorter than six: blanks in the missing places", standard("777", "2", "5", "E"), "S.....",
         {5, 5, 5, 5}, {}},
        {"a flag that is no number counts without being sector-related", standard("888", "2", "5", "A"), "c.....",
         {5, 0, 5, 0}, {}},
        {"empty flags: nothing", standard("999", "2", "5", "A"), "......", {}, {}},
        {"not in the table", standard("4321", "2", "5", "A"), "......", {}, {}},
        {"a lower-case a is not achieved", standard("1234", "2", "3", "a"), "cccccc", {3, 0, 0, 0}, {3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::FlexGrid g;
        Credits t;
        // Grid and totals are new for each case, because adding a standard accumulates credits
        // into the totals it is handed.
        pathways::setup_vsfsds(g);
        // The return value is the row the standard was put in. After setup the heading takes row
        // 0, so the first one must be row 1.
        const int r = pathways::add_standard(g, c.s, vps, t);
        ASSERT_EQ(r, 1);
        QString marks;
        for (int p = 1; p <= 6; ++p) {
            // Pathways 1 to 6 sit in columns 4 to 9, hence the offset of 3. A back colour of 0
            // means that the cell was not coloured.
            const std::uint32_t back = g.CellBackColor(r, p + 3);
            if (back == 0)
                marks += QLatin1Char('.');
            else {
                // The colour array counts from 0 while pathways count from 1, so pathway 3 in
                // column 6 takes the colour at index 2.
                EXPECT_EQ(back, pathways::kCellColours[size_t(p - 1)]);
                marks += g.TextMatrix(r, p + 3) == QLatin1String("S") ? QLatin1Char('S') : QLatin1Char('c');
            }
        }
        EXPECT_EQ(marks, c.marks);
        // Unlike the colours, the credit tables are indexed by the pathway number itself. Pathways
        // 1 and 3 are enough to tell a plain mark from a sector-related one, as "12345" has one of
        // each.
        for (int p : {1, 3}) {
            const auto& want = p == 1 ? c.pathway1 : c.pathway3;
            EXPECT_EQ(t.iVptaken[size_t(p)][0], want[0]) << p;
            EXPECT_EQ(t.iVptaken[size_t(p)][1], want[1]) << p;
            EXPECT_EQ(t.iVpachieved[size_t(p)][0], want[2]) << p;
            EXPECT_EQ(t.iVpachieved[size_t(p)][1], want[3]) << p;
        }
        // The standard is listed with its number and credits whether or not it was marked, and the
        // number stays as given: "012345" keeps its leading zero.
        EXPECT_EQ(g.TextMatrix(r, 1), c.s.number);
        EXPECT_EQ(g.TextMatrix(r, 11), c.s.credits);
    }
}

TEST(PathwayMarks, SumsRoundHalvesToEven)
{
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. A sum too large for 16 bits
    // stops at 32767 instead of wrapping to a negative number.
    const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.4, 1}, {-0.5, 0}, {40000, 32767}};
    for (const auto& [credits, sum] : cases) {
        std::int16_t s = 0;
        pathways::add_credits(s, credits);
        EXPECT_EQ(s, sum) << credits;
    }
    // Rounding is applied to the sum and not to the credits before adding. 1 + 1.5 is 2.5 and
    // gives 2, whereas rounding 1.5 to 2 first would give 3.
    std::int16_t s = 1;
    pathways::add_credits(s, 1.5);   // 2.5
    EXPECT_EQ(s, 2);
}

TEST(PathwayMarks, TheGridSortsByNumberWithItsColoursAndEndsWithAnEmptyRow)
{
    // Each standard is flagged for a different pathway, and below they are added out of numeric
    // order. A colour that failed to move with its row while sorting would then show in the wrong
    // place.
    const std::vector<courses::VpsEntry> vps = {{"10", "1     "}, {"9", " 2    "}, {"100", "     1"}};
    ui::FlexGrid g;
    Credits t;
    fill(g, {standard("100", "2", "1", "A"), standard("10", "2", "2", "A"), standard("9", "3", "3", "N"),
             standard("abc", "2", "4", "A")},
         vps, t);
    // Six rows are the heading, the four standards and the empty row at the end.
    ASSERT_EQ(g.Rows(), 6);
    const QStringList order = {g.TextMatrix(1, 1), g.TextMatrix(2, 1), g.TextMatrix(3, 1), g.TextMatrix(4, 1)};
    // The order is by value: as text, "10" and "100" would come before "9". "abc" stands first,
    // where a value of 0 belongs.
    EXPECT_EQ(order, (QStringList{"abc", "9", "10", "100"}));
    // Row 2 is now "9", which was added third. Its colour and its "S" in the pathway 2 column have
    // to arrive with it, as does its result in column 10.
    EXPECT_EQ(g.CellBackColor(2, 5), pathways::kCellColours[1]);
    EXPECT_EQ(g.TextMatrix(2, 5), QStringLiteral("S"));
    EXPECT_EQ(g.TextMatrix(2, 10), QStringLiteral("N"));
    EXPECT_EQ(g.CellBackColor(3, 4), pathways::kCellColours[0]);
    // "10" has no flag for pathway 2, so a colour here would be one left behind by another row.
    EXPECT_EQ(g.CellBackColor(3, 5), 0u);
    EXPECT_EQ(g.CellBackColor(4, 9), pathways::kCellColours[5]);
    for (int c = 0; c < 13; ++c)
        EXPECT_TRUE(g.TextMatrix(5, c).isEmpty()) << c;
    // The current cell is left on the empty row, column 2, and not on one of the standards.
    EXPECT_EQ(g.Row(), 5);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("No."));
    EXPECT_EQ(g.TextMatrix(0, 12), QStringLiteral("Order"));
    // Columns 0 and 12 exist with headings or contents but have no width, so code that addresses
    // columns by number must still count them.
    EXPECT_EQ(g.ColWidth(0), 0);
    EXPECT_EQ(g.ColWidth(12), 0);

    // Nothing gathered: the heading row and the empty row.
    fill(g, {}, vps, t);
    // The grid already held six rows, so this also shows that filling it again drops the former
    // standards.
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.CellBackColor(1, 4), 0u);
}

// ================================================================ literacy, numeracy and Level 2

TEST(LiteracyNumeracy, CountersAndTargets)
{
    // Each number in a list has a bar on both sides, so a search for "|100|" cannot hit 1001. The
    // lists are given directly here, which keeps these cases independent of the file.
    pathways::LitnumLists lists;
    lists.found = true;
    lists.numeracy = QStringLiteral("|26623|2001|");   // before the divider
    lists.literacy = QStringLiteral("|1001|1002|");    // after it
    struct Case {
        const char* what;
        std::vector<Standard> rows;
        // Slots 1 to 5 hold credits taken: literacy unit standards, the file's literacy list,
        // numeracy unit standards, the file's numeracy list, and level 2 and up. Slots 6 to 10
        // hold the achieved credits in the same order. Slots 11 and 12 both rise with achieved
        // level 1 credits in these cases.
        std::vector<std::pair<int, int>> counters;   // slot, value (others 0)
        bool literacy, numeracy, level2;
    };
    // A target needs 10 achieved credits within one list. With 9 on each literacy list, slots 6
    // and 7 stay at 9 and the target is missed, although slot 11 reaches 18. A standard on two
    // lists is added to both, as 26623 is in slots 3 and 4.
    const Case cases[] = {
        {"26622 counts for literacy", {standard("26622", "1", "10", "A")}, {{1, 10}, {6, 10}, {11, 10}, {12, 10}},
         true, false, false},
        {"the literacy unit standards alone meet the target", {standard("26624", "1", "5", "A"), standard("26625", "1", "5", "M")},
         {{1, 10}, {6, 10}, {11, 10}, {12, 10}}, true, false, false},
        {"26627 counts for numeracy", {standard("26627", "1", "10", "E")}, {{3, 10}, {8, 10}, {11, 10}, {12, 10}}, false,
         true, false},
        {"9 on each literacy list do not add up", {standard("26622", "1", "9", "A"), standard("1001", "1", "9", "A")},
         {{1, 9}, {6, 9}, {2, 9}, {7, 9}, {11, 18}, {12, 18}}, false, false, false},
        {"still being taken counts as taken", {standard("1002", "2", "6", "")}, {{2, 6}, {5, 6}}, false, false, false},
        {"N and a lower-case a count as taken", {standard("1001", "2", "6", "N"), standard("1002", "2", "4", "a")},
         {{2, 10}, {5, 10}}, false, false, false},
        {"on both numeracy lists", {standard("26623", "1", "10", "A")}, {{3, 10}, {4, 10}, {8, 10}, {9, 10}, {11, 10}, {12, 10}},
         false, true, false},
        {"level 3 counts at level 2 or above; no level at none", {standard("5", "3", "7", "A"), standard("2001", "", "3", "A")},
         {{5, 7}, {10, 7}, {4, 3}, {9, 3}}, false, false, false},
        {"an achievement without credits counts nothing", {standard("26622", "1", "", "A")}, {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::FlexGrid g;
        Credits t;
        // The count reads the finished grid and not the vector of standards, so the grid must be
        // filled first. The pathway table is empty because the marks play no part in it.
        fill(g, c.rows, {}, t);
        const pathways::LitNum n = pathways::count_literacy_and_numeracy(g, lists);
        // All slots start at 0 and only the named ones are changed. Comparing the whole array
        // therefore also catches credits that were counted in a slot the case does not name.
        std::array<std::int16_t, 13> want{};
        for (auto [slot, value] : c.counters)
            want[size_t(slot)] = std::int16_t(value);
        EXPECT_EQ(n.iLitnum, want);
        EXPECT_EQ(n.bLiteracy, c.literacy);
        EXPECT_EQ(n.bNumeracy, c.numeracy);
        EXPECT_EQ(n.bLevel2, c.level2);
    }
}

TEST(LiteracyNumeracy, Level2NeedsSixtyEightyAndBothTargets)
{
    // Lists holding a lone bar name no standards, so the literacy and numeracy credits come from
    // the unit standards alone.
    const pathways::LitnumLists lists{true, QStringLiteral("|"), QStringLiteral("|")};
    struct Case {
        // These are the totals of achieved credits wanted per level. The level 1 total includes
        // the 10 literacy and 10 numeracy credits added below.
        int level2, level1;
        bool numeracy;
        bool met;
    };
    // Two limits apply together: 60 credits at level 2 or above, and 80 in all. 60 + 19 is 79 and
    // fails, 60 + 20 passes, and 59 + 40 fails despite its 99. The last case has ample credits but
    // lacks numeracy.
    const Case cases[] = {{60, 19, true, false}, {60, 20, true, true}, {80, 0, true, true}, {59, 40, true, false},
                          {90, 30, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level2 << " + " << c.level1);
        std::vector<Standard> rows = {standard("26622", "1", "10", "A")};
        if (c.numeracy)
            rows.push_back(standard("26623", "1", "10", "A"));
        rows.push_back(standard("50", "2", QString::number(c.level2), "A"));
        // Standard 51 brings level 1 to the wanted total. For 60 + 20 it carries 0 credits, since
        // literacy and numeracy already give 20; for 80 + 0 it carries -20, which takes level 1
        // back to 0.
        rows.push_back(standard("51", "1", QString::number(c.level1 - (c.numeracy ? 20 : 10)), "A"));
        ui::FlexGrid g;
        Credits t;
        fill(g, rows, {}, t);
        EXPECT_EQ(pathways::count_literacy_and_numeracy(g, lists).bLevel2, c.met);
    }
}

class LitnumFile : public testing_support::ProgramFolderTest {
protected:
    // Replaces the file, since opening for writing alone truncates it. A failed assertion here
    // leaves this helper but not the test that called it.
    void write(const QByteArray& bytes)
    {
        // The local file object closes on leaving the function, so the bytes are on disk before
        // the list is read. It is opened without text mode, which keeps CR LF and LF exactly as
        // the case gives them.
        QFile f(path(QStringLiteral("litnum.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(LitnumFile, ItemsBeforeTheDividerForNumeracyAfterItForLiteracy)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString numeracy, literacy;
    };
    // The divider switches from numeracy to literacy once; a second one is dropped and does not
    // switch back, so 3 joins 2 in "|2|3|". It is an item like the others and may share a line
    // with numbers. A list without items is a single bar, not an empty text.
    const Case cases[] = {
        {"CR LF", "1001\r\n1002\r\n-----\r\n2001\r\n", "|1001|1002|", "|2001|"},
        {"LF", "1001\n-----\n2001\n2002\n", "|1001|", "|2001|2002|"},
        {"an empty file", "", "|", "|"},
        {"the divider first", "-----\r\n1\r\n2\r\n", "|", "|1|2|"},
        {"no divider", "1\r\n2\r\n", "|1|2|", "|"},
        {"two dividers", "1\r\n-----\r\n2\r\n-----\r\n3\r\n", "|1|", "|2|3|"},
        {"quotes dropped", "\"1001\"\r\n-----\r\n\"2001\"\r\n", "|1001|", "|2001|"},
        {"commas divide items", "1001,1002, 1003\r\n-----,2001\r\n", "|1001|1002|1003|", "|2001|"},
        {"blanks before and after an item", "  1001  \r\n\t-----\r\n", "|1001|", "|"},
        {"empty lines give no item", "\r\n1\r\n\r\n", "|1|", "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        const pathways::LitnumLists l = pathways::read_litnum();
        EXPECT_TRUE(l.found);
        EXPECT_EQ(l.numeracy, c.numeracy);
        EXPECT_EQ(l.literacy, c.literacy);
    }
    // A missing file must be told apart from an empty one, which counts as found and gives two
    // lists without items.
    QFile::remove(path(QStringLiteral("litnum.txt")));
    EXPECT_FALSE(pathways::read_litnum().found);
}

// ================================================================ gathering

class Gathering : public testing_support::ProgramFolderTest {
protected:
    // Prepares a program folder with a year database before each test. The base class goes first,
    // and the year must be prepared before the inserts, because they run on the shared year
    // connection.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        // The job is held by a pointer so that it can last for the whole test and still be ended
        // at a chosen moment in the teardown.
        job_ = std::make_unique<basCV::DbJob>(QStringLiteral("test"));
        // The standards list: 90857 in two versions, 497 only in version 7.
        for (const auto& [code, version, level, credits] :
             {std::tuple{"90857", 1, 2, 3}, {"90857", 2, 3, 4}, {"497", 7, 2, 8}, {"24850", 3, 2, 6}, {"12345", 1, 2, 5},
              {"28101", 2, 3, 10}})
            sql("insert into [Units] ([Code], [Version], [Level], [Credits]) values (?, ?, ?, ?)",
                {code, version, level, credits});
    }
    void TearDown() override
    {
        // The job is ended before the base class takes down the folder; as a plain member it would
        // outlive that step.
        job_.reset();
        ProgramFolderTest::TearDown();
    }
    // Runs a statement on the year database. Values are either bound to question marks or written
    // into the statement itself, in which case an apostrophe has to be doubled.
    void sql(const char* statement, const std::vector<db::Value>& params = {})
    {
        basCV::dbYear->execute(QString::fromUtf8(statement), params);
    }
    // Writes raw bytes, so that a case controls the line ends and the encoding of the export file.
    void write_export(const QByteArray& bytes)
    {
        QFile f(path(QStringLiteral("tarnwick.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Runs the gathering as the window would, but collects its messages in a list. The list is
    // emptied first, so it holds the messages of the latest call only.
    pathways::Gathering gather(const pathways::StudentShown& st, const pathways::SchoolLink& link)
    {
        said_.clear();
        return pathways::gather_standards(*basCV::dbYear, st, link, [this](const QString& m) { said_ << m; });
    }
    // "number version result level credits" of each row.
    static QStringList rows(const pathways::Gathering& g)
    {
        // Trimming drops the blanks left by a missing level and credits, giving "55555 1 A". An
        // empty result in the middle stays visible as two blanks, as in "23456 1  2 3".
        QStringList out;
        for (const Standard& s : g.standards)
            out << QStringList{s.number, s.version, s.result, s.level, s.credits}.join(QLatin1Char(' ')).trimmed();
        return out;
    }

    // The first member selects the export file. With it false, the second is used for Classroom
    // Manager's folder.
    const pathways::SchoolLink exportLink{true, {}, {}};
    QStringList said_;
    std::unique_ptr<basCV::DbJob> job_;
};

// An export file of three students; Hemi Ngata's block has H, M and F
// records inside it and results before and after it.
const QByteArray kExport =
    "H,Tarnwick College,2026\r\n"
    "S,1000,4567890123,Ng,Ng,Ana,Ana,Ana,Ana\r\n"
    "R,1000,28101,2,A,01/06/2026\r\n"
    "S,1001,123456789,Ngata,Ngata,Hemi,Hemi,Hemi Wiremu,Hemi Wiremu\r\n"
    "R,1001,90857,2,A,01/06/2026\r\n"
    "M,1001,note\r\n"
    "R,1001,497,8,N\r\n"
    "R,1001,91101,1,X\r\n"
    "F,1001,x\r\n"
    "R,1001,55555,1,A\r\n"
    "R,1001,90857,1,M\r\n"
    "R,1001,24850,3,A\r\n"
    "R,1001,24850,,A\r\n"
    "S,1002,2345678901,Ngata,Ngata,Aroha,Aroha,Aroha,Aroha\r\n"
    "R,1002,12345,1,A\r\n";

TEST_F(Gathering, TheStudentsBlockOfTheExportFile)
{
    // The file has this student's NSN without its leading zero, while the student shown has it
    // with one; the two must still match.
    write_export(kExport);
    const pathways::Gathering g = gather({"Ngata", "Hemi Wiremu", "Hemi", "0123456789", 1, -999}, exportLink);
    EXPECT_EQ(g.stop, pathways::Stop::None);
    EXPECT_TRUE(said_.isEmpty());
    // 90857 twice: the better result (M, version 1) counts once; 497 version
    // 8 takes version 7's level and credits; 55555 is not in [Units]; "X"
    // is passed over; 24850 twice with equal results keeps the first.
    EXPECT_EQ(rows(g), (QStringList{"90857 1 M 2 3", "497 8 N 2 8", "55555 1 A", "24850 3 A 2 6"}));
    // 55555 has no row in [Units], so its level text is empty and its number 0, which keeps it
    // below the levels that are marked.
    EXPECT_EQ(g.standards[2].levelNumber, 0);
    EXPECT_EQ(g.placementTitle, QStringLiteral("No placement selected"));
}

TEST_F(Gathering, TheStudentsOwnRecordIsFoundByItsFields)
{
    struct Case {
        const char* what;
        pathways::StudentShown st;
        QStringList rows;
    };
    write_export(kExport);
    // A given NSN decides alone: "x" and "y" match nobody, yet the block is found, and Aroha's
    // correct names do not help with the wrong NSN. Names and NSNs are compared whole, so "Ng"
    // does not find Ngata and 23456789 finds neither longer number.
    const Case cases[] = {
        {"NSN with leading zeros and blanks", {"x", "y", "", " 0123456789", 1, -999},
         {"90857 1 M 2 3", "497 8 N 2 8", "55555 1 A", "24850 3 A 2 6"}},
        {"no NSN: family and first names", {"Ngata", "Aroha", "", "", 1, -999}, {"12345 1 A 2 5"}},
        {"one family name inside another", {"Ng", "Ana", "", "", 1, -999}, {"28101 2 A 3 10"}},
        {"an NSN the file does not hold", {"Ngata", "Aroha", "", "999", 1, -999}, {}},
        {"an NSN that is part of another", {"Ngata", "Aroha", "", "23456789", 1, -999}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows(gather(c.st, exportLink)), c.rows);
    }
}

TEST_F(Gathering, QuotedCommasAndTheFilesEncoding)
{
    struct Case {
        const char* what;
        QByteArray file;
        pathways::StudentShown st;
    };
    // Each file leads to the same single standard, whose level and credits come from [Units]. A
    // comma inside quotes must not shift the later fields, where the names and NSN are looked for.
    // In the one-byte case, E9 followed by "v" is not valid UTF-8. A hex escape takes in following
    // hex digits, so mind the next letter when adding one.
    const Case cases[] = {
        {"a comma inside quotes", "S,7,,\"Smith, J\",Smith,,,,Jo\r\nR,7,\"12345\",1,A\r\n", {"Smith", "Jo", "", "", 1, -999}},
        {"UTF-8 macrons", "S,7,,N,Ng\xC4\x81ta,,,,H\xC4\x93mi\r\nR,7,12345,1,A\r\n",
         {QStringLiteral("Ng\u0101ta"), QStringLiteral("H\u0113mi"), "", "", 1, -999}},
        {"Windows-1252", "S,7,,L,L\xE9vesque,,,,Ren\xE9\r\nR,7,12345,1,A\r\n",
         {QStringLiteral("L\u00E9vesque"), QStringLiteral("Ren\u00E9"), "", "", 1, -999}},
        {"LF line ends", "H,x\nS,7,,,Lee,,,,Jo\nR,7,12345,1,A\n", {"Lee", "Jo", "", "", 1, -999}},
        {"CR LF lines and the end-of-file mark after them", "H,x\r\nS,7,,,Lee,,,,Jo\r\nR,7,12345,1,A\r\n\x1A",
         {"Lee", "Jo", "", "", 1, -999}},
        {"LF lines and the end-of-file mark after them", "H,x\nS,7,,,Lee,,,,Jo\nR,7,12345,1,A\n\x1A",
         {"Lee", "Jo", "", "", 1, -999}},
        {"a comma inside quotes before the NSN", "S,\"7,1\",0123456789,X,X\r\nR,\"7,1\",12345,1,A\r\n",
         {"Lee", "Jo", "", "123456789", 1, -999}},
        {"an NSN written with blanks", "S,7,0123 456 789,X,X\r\nR,7,12345,1,A\r\n", {"Lee", "Jo", "", "123456789", 1, -999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_export(c.file);
        EXPECT_EQ(rows(gather(c.st, exportLink)), QStringList{"12345 1 A 2 5"});
    }
}

TEST_F(Gathering, AnOldFormatFileStopsAMissingOneDoesNot)
{
    // This standard sits in the year database, so its presence in a result shows that the
    // gathering went on past the school's system.
    sql("insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], [Level], [Credits], [Result]) "
        "values (1, -999, '28101', '2', '3', '10', 'A')");
    const pathways::StudentShown st{"Ngata", "Hemi", "", "123456789", 1, -999};

    write_export("ID,Family,First\r\n1001,Ngata,Hemi\r\n");
    // A file in another layout ends the gathering with one message, in contrast to a missing file
    // further down.
    EXPECT_EQ(gather(st, exportLink).stop, pathways::Stop::OldFormat);
    EXPECT_EQ(said_.size(), 1);
    EXPECT_TRUE(said_.value(0).startsWith(QStringLiteral("To use this process you must use the new format")));

    // A stray line inside the student's block stops it too.
    write_export("S,1,123456789,Ngata,Ngata\r\nR,1,12345,1,A\r\nS\r\n");
    EXPECT_EQ(gather(st, exportLink).stop, pathways::Stop::OldFormat);

    QFile::remove(path(QStringLiteral("tarnwick.csv")));
    const pathways::Gathering g = gather(st, exportLink);
    EXPECT_EQ(g.stop, pathways::Stop::None);
    // The missing file is reported once and otherwise treated as having no results: the placement
    // standard is still gathered and no stop is set.
    EXPECT_EQ(said_, QStringList{QStringLiteral("You have indicated that you are using KAMAR or The Edge as your Student "
                                                "Management System but the export file 'tarnwick.csv' cannot be found.")});
    EXPECT_EQ(rows(g), QStringList{"28101 2 A 3 10"});

    // Without the export file and with one of these texts in place of a folder, the gathering
    // stops at once. The placement standard in the database is not returned either.
    const pathways::Gathering none = gather(st, {false, QStringLiteral("Not using CM"), {}});
    EXPECT_EQ(none.stop, pathways::Stop::NoSchoolSystem);
    EXPECT_TRUE(none.standards.empty());
    EXPECT_EQ(gather(st, {false, QStringLiteral("Neither"), {}}).stop, pathways::Stop::NoSchoolSystem);
    EXPECT_EQ(gather(st, {false, QString(), {}}).stop, pathways::Stop::NoSchoolSystem);
}

TEST_F(Gathering, PrecedenceOfTheFourSources)
{
    // 90857 is given in three sources with different results, and 91101 has an "X" here but an "A"
    // in the placement, so the outcome shows which source won.
    write_export("S,1,123456789,Ngata,Ngata\r\nR,1,90857,2,A\r\nR,1,91101,1,X\r\n");
    // Missing standards of the NSN: a repeat of the school's, a new one.
    sql("insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], [Credits], [Result]) values "
        "('123456789', '90857', '2', '3', '4', 'E'), ('123456789', '28101', '2', '9', '9', 'M'), "
        "('999', '33333', '1', '2', '2', 'A')");
    // The doubled apostrophe is SQL for a single one. The title has one on purpose, since it is
    // also used to find the student's courses.
    sql("insert into [Placements] ([ID], [Student ID], [Title]) values (40, 1, 'Cafe O''Neill'), (41, 1, 'Garage')");
    sql("insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], [Level], [Credits], [Result]) "
        "values (1, 40, '90857', '2', '3', '4', 'M'), (1, 40, '91101', '1', '2', '5', 'A'), "
        "(1, 40, '12345', '1', '2', '5', 'X'), (1, 40, '23456', '1', '2', '3', ''), (1, 41, '44444', '1', '2', '3', 'A'), "
        "(2, 40, '55555', '1', '2', '3', 'A')");
    // In this table [Placement ID] holds the placement's title and not its number, so course 7
    // belongs to placement 40 through "Cafe O'Neill". Course 9 has a blank title and belongs to
    // none.
    sql("insert into [Student courses] ([Student ID], [Course ID], [Placement ID]) values (1, 7, 'Cafe O''Neill'), "
        "(1, 8, 'Garage'), (1, 9, ' ')");
    sql("insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], [Level], [Credits], [Result]) "
        "values (1, 7, '12345', '1', '2', '5', 'A'), (1, 7, '23456', '1', '2', '3', 'A'), "
        "(1, 7, '34567', '1', '2', '3', 'X'), (1, 7, '45678', '1', '2', '3', ''), (1, 8, '66666', '1', '2', '3', 'A'), "
        "(1, 9, '77777', '1', '2', '3', 'A')");

    // The sources are taken in the order export file, missing standards, placement, courses, and
    // the first to give a standard keeps it. Between sources a better result does not win: the
    // school's A for 90857 stands against an E and an M.
    const pathways::Gathering g = gather({"Ngata", "Hemi", "", "0123456789", 1, 40}, exportLink);
    EXPECT_EQ(g.placementTitle, QStringLiteral("Cafe O'Neill"));
    EXPECT_EQ(rows(g), (QStringList{"90857 2 A 3 4",      // the school's, not the missing or placement's
                                    "28101 2 M 9 9",      // level and credits from its own row
                                    "91101 1 A 2 5",      // the school's "X" keeps nothing out
                                    "23456 1  2 3",       // no result yet
                                    "12345 1 A 2 5",      // the placement's "X" keeps nothing out
                                    "45678 1  2 3"}));    // course "X" none; other placements and courses none

    // No placement shown: the standards attached to none, and no course.
    sql("insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], [Level], [Credits], [Result]) "
        "values (1, -999, '88888', '1', '2', '3', 'A')");
    // With no placement, the standards of placement 40 and of its course are gone. Course 9's
    // 77777 stays out as well, although its placement is blank.
    EXPECT_EQ(rows(gather({"Ngata", "Hemi", "", "0123456789", 1, -999}, exportLink)),
              (QStringList{"90857 2 A 3 4", "28101 2 M 9 9", "88888 1 A 2 3"}));
    // Without an NSN no missing standards are read.
    write_export("S,1,,Ngata,Ngata,,,,Hemi\r\nR,1,90857,2,A\r\n");
    // 28101 drops out because missing standards are looked up by NSN. 88888 remains, as placement
    // standards are looked up by student ID.
    EXPECT_EQ(rows(gather({"Ngata", "Hemi", "", "", 1, -999}, exportLink)), (QStringList{"90857 2 A 3 4", "88888 1 A 2 3"}));
}

TEST_F(Gathering, VersionsThatFindNothingGoOnByCode)
{
    // The versions are empty, no number, a decimal, followed by a blank, and unknown. "3.0" still
    // finds version 3, while 90857 without a version takes the first row of its code, level 2 with
    // 3 credits.
    write_export("S,1,5,N,N\r\nR,1,90857,,A\r\nR,1,497,x,A\r\nR,1,24850,3.0,A\r\nR,1,28101,2 ,A\r\nR,1,12345,9,A\r\n");
    // The version is returned as written even when another row supplied the level and credits,
    // hence the two blanks after "28101 2 ".
    EXPECT_EQ(rows(gather({"N", "", "", "5", 1, -999}, exportLink)),
              (QStringList{"90857  A 2 3", "497 x A 2 8", "24850 3.0 A 2 6", "28101 2  A 3 10", "12345 9 A 2 5"}));
}

TEST_F(Gathering, ClassroomManager)
{
    // Classroom Manager supplies number, version and result, while level and credits come from
    // [Units]. So 91101 and 1234, which have no row there, appear without them. For 90857 the
    // merit of 2016 wins over the later A.
    const pathways::SchoolLink cm{false, shared(QStringLiteral("fixtures/jet/classroom")), {}};
    // Row 301: 90857 version 2 as A (2017) and M (2016), 497 version 8 N,
    // 91101 X, 24850 version 3 A.
    EXPECT_EQ(rows(gather({"Ngāta", "Hēmi", "", "0123456789", 1, -999}, cm)),
              (QStringList{"90857 2 M 3 4", "497 8 N 2 8", "24850 3 A 2 6"}));
    // The NSN as typed: no leading zeros, no row.
    EXPECT_TRUE(rows(gather({"Ngāta", "Hēmi", "", "123456789", 1, -999}, cm)).isEmpty());
    // Row 302 by its NSN, a prefix of another's: "1234 10E" is 1234 version 10.
    EXPECT_EQ(rows(gather({"O'Brien", "Siobhán", "", "123456", 1, -999}, cm)),
              (QStringList{"90857 2 a 3 4", "91101 1  A", "1234 10 Y"}));
    // Row 307: "24850  E" has no version digits: version 0, found by code.
    EXPECT_EQ(rows(gather({"Taufa", "Sione", "", "2345678901", 1, -999}, cm)), (QStringList{"24850 3 A 2 6"}));
    // A student without NSN has no results there; the gathering goes on.
    sql("insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], [Level], [Credits], [Result]) "
        "values (1, -999, '28101', '2', '3', '10', 'A')");
    EXPECT_EQ(rows(gather({"Leota", "Tavita", "", "", 1, -999}, cm)), QStringList{"28101 2 A 3 10"});

    // A folder without Classroom Manager's file fails before anything is gathered.
    const pathways::SchoolLink missing{false, path(QStringLiteral("no such folder")), {}};
    // Unlike a missing export file, this is an exception and not a message, so a caller has to
    // catch it.
    EXPECT_THROW(gather({"Leota", "Tavita", "", "", 1, -999}, missing), db::Error);
}

TEST_F(Gathering, UnitsByVersionOnlyOrFallingBackToTheCode)
{
    // The index is read once for a list of codes and then used for all lookups. A repeated code
    // and one without a row are both accepted.
    const pathways::UnitsIndex units =
        pathways::UnitsIndex::read(*basCV::dbYear, {"90857", "497", "24850", "none", "90857"});
    struct Case {
        const char* number;
        const char* version;
        const char* exact;      // level/credits by standard and version only ("" none)
        const char* fallback;   // with the code's first row standing in
    };
    // 90857 version 5 has no row of its own: matching by version gives nothing, the other mode
    // gives version 1's 2/3. An unknown code finds nothing in either mode.
    const Case cases[] = {{"90857", "2", "3/4", "3/4"}, {"90857", "1", "2/3", "2/3"}, {"90857", "5", "", "2/3"},
                          {"497", "", "", "2/8"},       {"497", "x", "", "2/8"},    {"24850", "3.0", "2/6", "2/6"},
                          {"none", "1", "", ""}};
    for (const Case& c : cases) {
        for (const auto match : {pathways::UnitsMatch::VersionOnly, pathways::UnitsMatch::VersionElseFirst}) {
            // One result goes in and one must come out, even when no row was found; it then has an
            // empty level, which the next line uses to tell the two apart.
            const std::vector<Standard> got = pathways::with_units(units, {{c.number, c.version, "A"}}, match);
            ASSERT_EQ(got.size(), 1u);
            const QString found = got[0].level.isEmpty() ? QString() : got[0].level + QLatin1Char('/') + got[0].credits;
            EXPECT_EQ(found, QString::fromLatin1(match == pathways::UnitsMatch::VersionOnly ? c.exact : c.fallback))
                << c.number << " version '" << c.version << "'";
            // The numeric level must follow the text in both modes, and be 0 where no row was
            // found.
            EXPECT_EQ(got[0].levelNumber, int(basCV::val(got[0].level)));
        }
    }
}

TEST(PathwayMarks, DistinctResultsKeepTheBetterInTheFirstPlace)
{
    // Standard 1 goes from N to E and then keeps E against the later M, so the ranking is E, M, A,
    // N. Standard 2 keeps its A against N. The "X" of standard 3 is passed over and its A counts.
    const std::vector<pathways::SchoolResult> in = {
        {"1", "1", "N"}, {"2", "1", "A"}, {"1", "2", "E"}, {"2", "3", "N"}, {"1", "3", "M"}, {"3", "1", "X"}, {"3", "2", "A"}};
    QStringList got;
    for (const pathways::SchoolResult& r : pathways::distinct_results(in))
        got << r.number + QLatin1Char(' ') + r.version + QLatin1Char(' ') + r.result;
    // The better result brings its own version along but takes the place of the first one, so
    // standard 1 stays ahead of standard 2.
    EXPECT_EQ(got, (QStringList{"1 2 E", "2 1 A", "3 2 A"}));
}

TEST(PathwayMarks, RulesGiveTheColoursAndLevelTwoAndUpAreMarked)
{
    // The flag is in the sixth place and is a 2, so the mark belongs in column 9 and the credits
    // also count as sector-related.
    const std::vector<courses::VpsEntry> vps = {{"5", "     2"}};
    // A copy with just the sixth colour changed, so that the cell shows whether the rules passed
    // in were used or the module's own.
    std::array<std::uint32_t, 6> colours = pathways::kCellColours;
    colours[5] = print::RGB(116, 110, 168);
    struct Case {
        int level;
        bool marked;
    };
    // Levels 1 and 2 are the two sides of the limit. Level 0 is what a standard without a found
    // level has.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        ui::FlexGrid g;
        Credits t;
        pathways::setup_vsfsds(g);
        pathways::add_standard(g, standard("5", QString::number(c.level), "4", "A"), vps, t, {colours});
        EXPECT_EQ(g.CellBackColor(1, 9), c.marked ? colours[5] : 0u) << c.level;
        EXPECT_EQ(t.iVpachieved[6][1], c.marked ? 4 : 0);
    }
    // The module's own rules stay: level 2 and up, its own colour.
    ui::FlexGrid g;
    Credits t;
    pathways::setup_vsfsds(g);
    // Without the last argument the module's own colours apply, unaffected by the calls above that
    // passed others.
    pathways::add_standard(g, standard("5", "2", "4", "A"), vps, t);
    EXPECT_EQ(g.CellBackColor(1, 9), pathways::kCellColours[5]);
}

TEST(PathwayMarks, SortingTheStandardsAddsNoRow)
{
    ui::FlexGrid g;
    Credits t;
    pathways::setup_vsfsds(g);
    for (const char* n : {"90851", "26622", "102"})
        pathways::add_standard(g, standard(QString::fromLatin1(n), "2", "1", "A"), {}, t);
    // Sorting alone is tested here; the second argument is the number of standards, without the
    // heading. The finishing step would add an empty row and give 5 rows instead of 4.
    pathways::sort_standards(g, 3);
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(QStringList({g.TextMatrix(1, 1), g.TextMatrix(2, 1), g.TextMatrix(3, 1)}),
              (QStringList{"102", "26622", "90851"}));
}

}  // namespace
