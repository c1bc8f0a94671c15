// The standards of a placement and the missing standards page without the
// window: typed results, dates and costs; the NZQA list look-up; the copy
// of a standard to the students with a placement of the same title;
// Classroom Manager's provider of a standard; the stored and marked missing
// standards and the import of an earlier export file.
#include "students/standards/missing_standards_page.h"
#include "students/standards/placement_standards.h"

#include "imports/classroom.h"
#include "store/basCV.h"
#include "support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QTextStream>

using namespace students;

namespace {

// Fixture for the tests that need a database. Tests fill it through unit, student, placement and
// held, pass the same connection to the code under test by d(), and read tables back with rows.
// The helpers return the new row's key where later inserts refer to it.
class PlacementStandards : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        basCV::open_database(QStringLiteral("test"));
        // The title is padded with spaces on both sides so that the look-up test can see them
        // trimmed.
        unit("9876", 2, 2, 4, QStringLiteral("  Use a ladder safely  "));
        // Two versions of one number differ in title and credits, so a look-up that ignored the
        // version would show up as "Serve coffee (old)" with 5 credits instead of "Serve coffee"
        // with 6.
        unit("12345", 2, 3, 5, QStringLiteral("Serve coffee (old)"));
        unit("12345", 3, 3, 6, QStringLiteral("Serve coffee"));
        unit("90001", 1, 1, 3, QStringLiteral("Write a report"));
    }
    void TearDown() override
    {
        // The year database is closed before the base class tears down, the reverse of the order
        // in SetUp.
        basCV::close_database(QStringLiteral("test"));
        ProgramFolderTest::TearDown();
    }
    // Dereferences the shared pointer at the time of the call, so it and the helpers built on it
    // are for use between the open in SetUp and the close in TearDown.
    db::Database& d() { return *basCV::dbYear; }

    // Version, level and credits are three ints in a row, so swapped arguments still compile; the
    // order is that of the column list.
    void unit(const char* code, int version, int level, int credits, const QString& title)
    {
        d().execute(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits], [Title]) values "
                                   "(?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(code), version, level, credits, title});
    }
    std::int64_t student(const QString& name, const QString& nsn = {})
    {
        d().execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [NSN]) values (?, 'A', ?)"),
                    {name, nsn});
        // The key must be read straight after the insert, since another insert on this connection
        // would replace it.
        return d().lastInsertKey();
    }
    std::int64_t placement(std::int64_t owner, const QString& title)
    {
        d().execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title]) values (?, ?)"),
                    {qint64(owner), title});
        return d().lastInsertKey();
    }
    // Records that a student holds a standard. Only the name "Placement units" selects the
    // placement table; another name goes to [Student course units], which takes no placement, so
    // "where" is then ignored. Number and version are stored exactly as given, without padding.
    void held(std::int64_t owner, std::int64_t where, const QString& unit, const QString& version,
              const char* table = "Placement units")
    {
        if (QLatin1String(table) == QLatin1String("Placement units"))
            d().execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], "
                                       "[Version]) values (?, ?, ?, ?)"),
                        {qint64(owner), qint64(where), unit, version});
        else
            d().execute(QStringLiteral("Insert into [Student course units] ([Student ID], [Unit], [Version]) "
                                       "values (?, ?, ?)"),
                        {qint64(owner), unit, version});
    }
    // Gives one string per record with the cells joined by "|", so a whole result can be compared
    // in one check. An empty cell leaves just its separator: two empty last columns end the line
    // with "||".
    QStringList rows(const QString& sql, const std::vector<db::Value>& params = {})
    {
        QStringList out;
        auto rs = d().openRecordset(sql, params);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->field(i).text();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

// ---------------------------------------------------------------- typed values

TEST(TypedValues, ResultsByTheStandardsNumber)
{
    struct Case {
        const char* unit;
        const char* typed;
        const char* result;   // nullptr: refused
    };
    // 90000 takes "e" and 89999 does not, which fixes where the E result begins; an empty number
    // takes "m" like the rest. A whole word counts by its first letter, so "Excellent" gives E for
    // 90001 but is refused for 12345. Small letters come back as capitals.
    const Case cases[] = {
        {"12345", "a", "A"},         {"90001", "Excellent", "E"}, {"12345", "Excellent", nullptr},
        {"12345", "", ""},           {"9876", "x", "X"},          {"9876", "y", "Y"},
        {"9876", "Q", nullptr},      {"90000", "e", "E"},         {"89999", "e", nullptr},
        {"", "m", "M"},
    };
    for (const Case& c : cases) {
        const auto r = typed_result(QString::fromLatin1(c.unit), QString::fromLatin1(c.typed));
        SCOPED_TRACE(std::string(c.unit) + " " + c.typed);
        // A refusal (no value) differs from an accepted empty result, which clears the box. The
        // "?" fallback matches no expected result, so an unexpected refusal fails the comparison
        // instead of throwing.
        if (!c.result)
            EXPECT_FALSE(r.has_value());
        else
            EXPECT_EQ(r.value_or(QStringLiteral("?")), QString::fromLatin1(c.result));
    }
    // The message lists the letters for the number's own range: E is missing for 12345 and present
    // for 90001.
    EXPECT_EQ(result_refusal(QStringLiteral("12345")),
              QStringLiteral("Invalid entry\rSelect from : N / A / M / X / Y"));
    EXPECT_EQ(result_refusal(QStringLiteral("90001")),
              QStringLiteral("Invalid entry\rSelect from : N / A / M / E / X / Y"));
}

TEST(TypedValues, DatesCostsNumbersAndBarredCharacters)
{
    // Dots and slashes both separate the parts, and day and month are padded to two digits.
    EXPECT_EQ(typed_date(QStringLiteral("3.4.2016")).value_or(QString()), QStringLiteral("03/04/2016"));
    EXPECT_EQ(typed_date(QStringLiteral("5/3/2011")).value_or(QString()), QStringLiteral("05/03/2011"));
    // The form is right but February has no day 31, so the calendar has to be checked as well as
    // the pattern.
    EXPECT_FALSE(typed_date(QStringLiteral("31/02/2016")).has_value());
    EXPECT_FALSE(typed_date(QString()).has_value());
    EXPECT_FALSE(typed_date(QStringLiteral("soon")).has_value());

    // A standard's cost is read as every cost box reads a typed amount
    // (basCV::typed_cost; its table is with the student's courses).

    EXPECT_EQ(standard_number(QStringLiteral("123456")), QStringLiteral("23456"));
    // Numbers become five characters wide: a short one gets leading spaces, so "497" gains two,
    // while a long one keeps its last five, so "123456" becomes "23456". Versions follow the same
    // rule at two characters.
    EXPECT_EQ(standard_number(QStringLiteral("497")), QStringLiteral("  497"));
    EXPECT_EQ(standard_version(QStringLiteral("123")), QStringLiteral("23"));
    EXPECT_EQ(standard_version(QStringLiteral("3")), QStringLiteral(" 3"));

    EXPECT_TRUE(fits_stored_text(QStringLiteral("Visit the café")));
    // The bar and the tilde are refused in stored text, while an accented letter passes.
    EXPECT_FALSE(fits_stored_text(QStringLiteral("a|b")));
    EXPECT_FALSE(fits_stored_text(QStringLiteral("a~b")));
}

// ---------------------------------------------------------------- the NZQA list

TEST_F(PlacementStandards, FindsAStandardByNumberAndVersion)
{
    const auto s = find_standard(d(), standard_number(QStringLiteral("12345")), standard_version(QStringLiteral("3")));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->title, QStringLiteral("Serve coffee"));
    EXPECT_EQ(s->credits, QStringLiteral("6"));
    // The unit is stored as "9876" and asked for as " 9876", so the padding must not affect the
    // match.
    const auto ladder = find_standard(d(), QStringLiteral(" 9876"), QStringLiteral(" 2"));
    ASSERT_TRUE(ladder.has_value());
    EXPECT_EQ(ladder->title, QStringLiteral("Use a ladder safely"));
    EXPECT_EQ(ladder->level, QStringLiteral("2"));
    EXPECT_FALSE(find_standard(d(), QStringLiteral("12345"), QStringLiteral("4")).has_value());
    // An empty version finds nothing; it does not stand for whichever version comes first.
    EXPECT_FALSE(find_standard(d(), QStringLiteral("12345"), QString()).has_value());
    EXPECT_FALSE(find_standard(d(), QStringLiteral("abc"), QStringLiteral("1")).has_value());
}

// ---------------------------------------------------------------- one row per number

TEST(TypedValues, TheSameStandardAsTheLookUpReadsIt)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Numbers compare by their last five digits, so "090001" and "190001" both equal "90001". Text
    // that is no number compares as text, and "0" does not equal "abc" although both might read as
    // zero. Two empty numbers are not the same, so blank rows do not count as duplicates of one
    // another.
    const Case cases[] = {
        {"90001", "90001", true}, {"90001", "090001", true}, {"90001", "190001", true}, {" 9876", "9876", true},
        {"9876", "9867", false}, {"", "", false}, {"abc", "abc", true}, {"abc", "abd", false}, {"", "9876", false},
        {"0", "abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(same_standard(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same) << c.a << " " << c.b;
}

TEST_F(PlacementStandards, ANumberAttachedToThePlacementByAnotherRow)
{
    const auto me = student(QStringLiteral("Ngāta"));
    const auto mine = placement(me, QStringLiteral("Café Rūma"));
    const auto other = placement(me, QStringLiteral("Garage"));
    held(me, mine, QStringLiteral("9876"), QStringLiteral("2"));
    held(me, other, QStringLiteral("12345"), QStringLiteral("3"));
    // Standard 9876 is held once in this database, so the first record is the row just added to
    // this placement.
    const auto own = d().openRecordset(QStringLiteral("Select [Id] from [Placement units] where [Unit] = '9876'"))
                         ->field(0)
                         .longOr();

    EXPECT_TRUE(unit_attached(d(), me, mine, QStringLiteral("9876")));
    // Passing a row's own key leaves it out of the search, so a row can keep its number without
    // being reported as its own duplicate.
    EXPECT_FALSE(unit_attached(d(), me, mine, QStringLiteral("9876"), own)) << "its own row is no other";
    EXPECT_FALSE(unit_attached(d(), me, mine, QStringLiteral("12345"))) << "another placement's row";
    // The placement key is unchanged and only the student differs, which shows that both are part
    // of the match.
    EXPECT_FALSE(unit_attached(d(), me + 1, mine, QStringLiteral("9876"))) << "another student's";
    EXPECT_EQ(already_attached(QStringLiteral("90001")),
              QStringLiteral("Standard 90001 has already been attached to this placement."));
}

// ---------------------------------------------------------------- copying to others

TEST_F(PlacementStandards, CopyGoesToPlacementsOfTheTitleWithoutTheNumber)
{
    const QString title = QStringLiteral("Café Rūma");
    const auto me = student(QStringLiteral("Ngāta"));
    const auto mine = placement(me, title);
    const auto a = student(QStringLiteral("O'Brien"));
    // The accented letters differ in case too, so the title match has to fold more than plain A to
    // Z.
    placement(a, QStringLiteral("CAFÉ RŪMA"));
    const auto b = student(QStringLiteral("Leota"));
    const auto bs = placement(b, title);
    held(b, bs, QStringLiteral("12345"), QStringLiteral("2"));   // another version counts as held
    const auto c = student(QStringLiteral("Tane"));
    placement(c, title);
    const auto e = student(QStringLiteral("Elsewhere"));
    placement(e, QStringLiteral("Garage"));

    // Title and provider are too long on purpose. The title's 150 characters are stored as 140.
    // The provider has 49 letters, two spaces and an X, 52 in all; the cut falls within the spaces
    // and the trailing space goes, which leaves 49.
    CopiedStandard s{QStringLiteral("12345"), QStringLiteral("3"), QString(150, QLatin1Char('T')), QStringLiteral("3"),
                     QStringLiteral("6"),     QString(49, QLatin1Char('P')) + QStringLiteral("  X"),
                     QStringLiteral("8013"),  QStringLiteral("School")};
    // Students a and c are the two counted. b already holds the number and e's placement has
    // another title.
    EXPECT_EQ(add_to_others(d(), title, me, s), 2);
    // Filtering on version 3 leaves out the version 2 row b held beforehand. The three rows are
    // those of a, c and the student copied from, whose own placement gets a row that is not in the
    // returned count. Result and cost are not copied and come back empty.
    const QStringList copies = rows(QStringLiteral("Select [Student ID], [Placement ID], [Version], length([Title]), "
                                                   "length([Provider]), [Code], [Assessor], [Result], [Cost] from "
                                                   "[Placement units] where [Version] = '3' order by [Student ID]"));
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(copies[0], QStringLiteral("%1|%2|3|140|49|8013|School||").arg(me).arg(mine));
    EXPECT_TRUE(rows(QStringLiteral("Select 1 from [Placement units] where [Student ID] = ?"), {qint64(e)}).isEmpty());

    // The second time every placement holds it.
    EXPECT_EQ(add_to_others(d(), title, me, s), 0);
    EXPECT_EQ(add_to_others(d(), QStringLiteral("Nowhere"), me, s), 0);
}

// ---------------------------------------------------------------- Classroom Manager

TEST_F(PlacementStandards, ClassroomManagersProviderOfAStandard)
{
    const QString folder = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
    const auto found = imports::classroom_unit_provider(folder, 90857, 2);
    EXPECT_EQ(found.number, QStringLiteral("8013"));
    EXPECT_EQ(found.location, QStringLiteral("1"));
    EXPECT_EQ(found.name, QString::fromUtf8("Kererū Hills College"));
    // The same standard at version 1 has another provider, so the version is part of the key here
    // too.
    const auto older = imports::classroom_unit_provider(folder, 90857, 1);
    EXPECT_EQ(older.name, QString::fromUtf8("Pūriri Valley Training Trust"));
    // A provider number can be found without a name, so callers must not take an empty name to
    // mean that nothing was found.
    const auto noName = imports::classroom_unit_provider(folder, 1234, 10);
    EXPECT_EQ(noName.number, QStringLiteral("8301"));
    EXPECT_TRUE(noName.name.isEmpty());
    const auto none = imports::classroom_unit_provider(folder, 24850, 3);
    EXPECT_TRUE(none.number.isEmpty() && none.name.isEmpty());
    EXPECT_TRUE(imports::classroom_unit_provider(folder, 11111, 1).number.isEmpty());
    // A folder that cannot be read throws, which keeps it apart from a standard that merely has no
    // provider and gives empty fields.
    EXPECT_THROW(imports::classroom_unit_provider(folder + QStringLiteral("/damaged"), 90857, 2), db::Error);

    // These settings are words in place of a path and mean that no folder is set, just as an empty
    // one does.
    for (const char* off : {"", "Not using CM", "Neither", "The Edge"})
        EXPECT_FALSE(classroom_folder_set(QString::fromLatin1(off))) << off;
    EXPECT_TRUE(classroom_folder_set(folder));
}

// ---------------------------------------------------------------- missing standards

TEST_F(PlacementStandards, MissingStandardsReadCheckedAndSaved)
{
    // The NSN is stored without its leading zero and looked up with it, so the two must match as
    // numbers. The row under "0" is a trap for text that reads as zero.
    d().execute(QStringLiteral("Insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], "
                               "[Credits], [Result]) values ('123456789', '9876', '2', '2', '4', 'A'), "
                               "('0', '1111', '1', '1', '1', 'N')"));
    auto rows_ = stored_missing(d(), QStringLiteral("0123456789"));
    ASSERT_EQ(rows_.size(), 1u);
    EXPECT_EQ(rows_[0].standard, QStringLiteral("9876"));
    EXPECT_EQ(rows_[0].result, QStringLiteral("A"));
    // An NSN box that reads as no number has no rows, not those under "0".
    EXPECT_TRUE(stored_missing(d(), QString()).empty());
    EXPECT_TRUE(stored_missing(d(), QStringLiteral("abc")).empty());

    struct Case {
        const char* text;
        bool taken;
    };
    // The range taken is 1 to 99. Trailing letters are ignored, so "9x" reads as 9, and a leading
    // space is allowed, but "2.5" is refused although it begins with a digit.
    const Case cases[] = {{"7", true}, {"99", true}, {"9x", true}, {"0", false}, {"100", false},
                          {"abc", false}, {"", false}, {"2.5", false}, {" 5", true}};
    for (const Case& c : cases)
        EXPECT_EQ(level_or_credits_taken(QString::fromLatin1(c.text)), c.taken) << c.text;

    // This row is already stored, so marking it must update its level from 2 to 3 and not add a
    // second row for version 2.
    rows_[0].level = QStringLiteral("3");
    rows_[0].flag = QStringLiteral("New");
    rows_.push_back({QStringLiteral("9876"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("5"),
                     QStringLiteral("M"), QStringLiteral("New")});
    // This row carries no mark, so it is not written and the count below stays at 2.
    rows_.push_back({QStringLiteral("90001"), QStringLiteral("1"), {}, {}, QStringLiteral("E"), {}});
    EXPECT_EQ(store_marked(d(), QStringLiteral("0123456789"), rows_), 2);
    EXPECT_EQ(rows(QStringLiteral("Select [Standard], [Version], [Level], [Credits], [Result] from "
                                  "[Missing_Standards] where [StudentNSN] = '123456789' order by [ID]")),
              (QStringList{QStringLiteral("9876|2|3|4|A"), QStringLiteral("9876|3|2|5|M")}));
    // Storing clears the marks in the caller's own rows, so a second save would not write them
    // again.
    for (const MissingRow& r : rows_)
        EXPECT_TRUE(r.flag.isEmpty());

    // Without a key nothing is stored and the marks stay.
    rows_[0].flag = QStringLiteral("New");
    EXPECT_EQ(store_marked(d(), QString(), rows_), 0);
    EXPECT_EQ(rows_[0].flag, QStringLiteral("New"));
    // Two rows for this student plus the one under "0", which the saves left alone.
    EXPECT_EQ(rows(QStringLiteral("Select 1 from [Missing_Standards]")).size(), 3);
}

TEST_F(PlacementStandards, EarlierExportFileImport)
{
    const QString file = path(QStringLiteral("earlier.csv"));
    {
        // The inner block closes the file, which writes out its buffer before the import opens it.
        // The first student's NSN ends in the wanted digits but is a longer number, so a match on
        // the ending would pick the wrong student.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Windows-1252: "Rūma" cannot be written, "café" can.
        f.write("S,1,99123456789,Other,Student\r\n"
                "R,1,9876,2,N,\r\n"
                "S,2,0123456789,Ngata,Hemi,caf\xe9\r\n"
                "R,2,9876,2,A,20/11/2025\r\n"
                "M,2,something\r\n"
                "R,2,12345,3,M,20/11/2025\r\n"
                "R,2,12345,2,A,20/11/2025\r\n"
                "R,2,9876,2,A,again\r\n"
                "R,2,77777,,A,no version\r\n"
                "R,2,55555,x,A,no number\r\n"
                "R,2,90001,1,E,held\r\n"
                "S,3,555,Third,Student\r\n"
                "R,3,42,1,A,\r\n");
    }
    const auto me = student(QStringLiteral("Ngāta"), QStringLiteral("0123456789"));
    held(me, placement(me, QStringLiteral("Café Rūma")), QStringLiteral("90001"), QStringLiteral("1"));
    // This standard is held through a course, so the 0 given as placement is not used. Together
    // with the row above it covers both places a held standard can come from.
    held(me, 0, QStringLiteral("12345"), QStringLiteral("2"), "Student course units");

    // One filled row and two blank ones; the blank ones must be gone from the final list, and the
    // filled one stays first and unmarked.
    std::vector<MissingRow> grid(3);
    grid[0] = {QStringLiteral("1111"), QStringLiteral("1"), {}, {}, QStringLiteral("A"), {}};
    const QStringList listed = import_earlier_results(d(), file, QStringLiteral("0123456789"), grid);
    // The student's own line and the seven R lines numbered 2, indented by five spaces; the M line
    // is left out. Repeated and held standards are still listed here, although they add no row to
    // the grid.
    ASSERT_EQ(listed.size(), 8);
    EXPECT_EQ(listed[0], QString::fromUtf8("S,2,0123456789,Ngata,Hemi,café"));
    EXPECT_EQ(listed[1], QStringLiteral("     R,2,9876,2,A,20/11/2025"));

    drop_held_standards(d(), me, grid);
    QStringList shown;
    for (const MissingRow& r : grid)
        shown << QStringList{r.standard, r.version, r.level, r.credits, r.result, r.flag}.join(QLatin1Char('|'));
    // Level and credits come from [Units] where number and version are found, so 9876 version 2
    // gets 2 and 4. 77777 without a version and 55555 with version "x" stay, with both left empty.
    // 12345 version 2 and 90001 are gone because they are held, but 12345 version 3 remains: here
    // a held version does not cover another one.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1111|1|||A|"), QStringLiteral("9876|2|2|4|A|New"),
                                  QStringLiteral("12345|3|3|6|M|New"), QStringLiteral("77777||||A|New"),
                                  QStringLiteral("55555|x|||A|New")}));

    // The same file again adds nothing; no key or no file reads nothing.
    const size_t before = grid.size();
    import_earlier_results(d(), file, QStringLiteral("0123456789"), grid);
    // The first size was taken after held standards were dropped, so they are dropped again before
    // the sizes are compared.
    drop_held_standards(d(), me, grid);
    EXPECT_EQ(grid.size(), before);
    EXPECT_TRUE(import_earlier_results(d(), file, QString(), grid).isEmpty());
    EXPECT_TRUE(import_earlier_results(d(), path(QStringLiteral("none.csv")), QStringLiteral("123456789"), grid)
                    .isEmpty());
}

}  // namespace
