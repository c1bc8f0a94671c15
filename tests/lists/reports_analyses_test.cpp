// The gender by ethnicity and vocational pathways analyses: the tallies from
// a year database made from the template, and their printed tables.
#include "lists/frmCVPrints_report.h"
#include "lists/reports_analyses.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/python3.h"

#include <QProcess>
#include <QRegularExpression>

#include <random>

namespace {

// Table rows as printed: cells joined by "|", trailing empty cells dropped;
// "--" between pages.
QStringList printed_analysis_rows(const print::Document& doc)
{
    QStringList out;
    bool first = true;
    for (const print::Page& p : doc.pages()) {
        // The mark goes in front of each page but the first, so a report of four pages gives three
        // marks and no mark stands at either end.
        if (!first)
            out << QStringLiteral("--");
        first = false;
        for (const print::Op& op : p.ops)
            if (const auto* r = std::get_if<print::TableRowOp>(&op)) {
                // A row split over a page end comes as several operations. Skipping the continued
                // parts counts it once, on the page where it starts.
                if (r->continued)
                    continue;
                QStringList cells(r->cells.begin(), r->cells.end());
                // Only the tail is cut. An empty cell between filled ones stays as two bars side
                // by side, so a figure's place in the joined text still tells its column.
                while (!cells.isEmpty() && cells.last().isEmpty())
                    cells.removeLast();
                out << cells.join(u'|');
            }
    }
    return out;
}

// Joins the texts in print order with a line break between them, so indexOf can tell which of two
// sentences was printed first. A phrase is found only if it lies within a single text operation,
// since the break would fall inside one spread over two.
QString texts_of(const print::Document& doc)
{
    QStringList out;
    for (const print::Page& p : doc.pages())
        for (const print::Op& op : p.ops)
            if (const auto* t = std::get_if<print::TextOp>(&op))
                out << t->text;
    return out.join(u'\n');
}

// A printed row from its label and its filled cells (column, text).
QString row(const QString& label, std::initializer_list<std::pair<int, const char*>> filled)
{
    // The label in column 0, then 18 figures: five ethnic groups and the totals, each with male,
    // female and total. A column given in filled must therefore lie between 0 and 18.
    QStringList cells(19);
    cells[0] = label;
    for (const auto& [c, v] : filled)
        cells[c] = QString::fromUtf8(v);
    // The same trimming as in printed_analysis_rows, without which no expected row would equal a
    // printed one. For example, a row "Totals" with "4" in column 5 becomes "Totals|||||4", and
    // the 13 empty cells after it vanish.
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells.join(u'|');
}

// Gives each test a 2016 year database, open in d_, and a started report. A test adds its records
// through the helpers below, runs a tally or a print against *d_, ends the document with EndDoc
// and then reads the pages back.
class AnalysesTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as prepared_year is called on what it sets up. The database
        // can be opened only once prepared_year has given its path.
        ProgramFolderTest::SetUp();
        file_ = prepared_year(2016);
        d_ = db::Database::open(file_);
        basCV::sSchoolname = QStringLiteral("Quillmere High");
        basCV::set_today(QDate(2016, 3, 10));
        basCV::sPrefyear = QStringLiteral("2016");
        lists::start_report(report_);
    }
    void TearDown() override
    {
        // The date set in SetUp is held by basCV and not by the test object, so it would outlast
        // the test if it were not replaced by a null date here.
        basCV::set_today(QDate());
        // The connection is closed before the base class tears down, so that no open handle on the
        // year file is left while that runs.
        d_.reset();
        ProgramFolderTest::TearDown();
    }
    void sql(const QString& s, const std::vector<db::Value>& p = {}) { d_->execute(s, p); }
    // Adds a student and returns the new key, which unit and placement take as their Student ID.
    // The names are fixed because the analyses are told apart here by year, gender and ethnicity
    // alone. All three are passed as text, so odd values such as " 13" or "abc" can be tried.
    std::int64_t student(const QString& year, const QString& gender, const QString& ethnicity)
    {
        sql(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [Gender], [Ethnicity]) "
                           "values ('S', 'T', ?, ?, ?)"),
            {year, gender, ethnicity});
        return d_->lastInsertKey();
    }
    // Level and credits go in as text, which lets a test store an empty level, "2.5" or "x" and
    // see how the tally reads it. The unit number is the same for each record, so several units of
    // one student differ only in what is passed here.
    void unit(std::int64_t s, const QString& level, const QString& credits, const QString& result)
    {
        sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Unit], [Level], [Credits], [Result]) "
                           "values (?, '1', ?, ?, ?)"),
            {db::Value(s), level, credits, result});
    }
    void placement(std::int64_t s, const QString& area, const QString& pathway, bool withdrawn = false)
    {
        sql(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study], [Withdrawn]) "
                           "values (?, 'P', ?, ?)"),
            {db::Value(s), area, db::Value(withdrawn ? 1 : 0)});
        // lastInsertKey must be read straight after the insert above. Another insert in between
        // would make this update set the pathway on the wrong record, or on none.
        sql(QStringLiteral("Update [Placements] set [Pathway] = ? where [ID] = ?"),
            {pathway, db::Value(d_->lastInsertKey())});
    }

    // Kept beside d_ because one test closes the database, lets another process read the file by
    // this path, and opens it again.
    QString file_;
    std::unique_ptr<db::Database> d_;
    // Started in SetUp. A test that prints a second report has to call start_report on it again
    // first.
    lists::Report report_;
};

// Row of item n (1 to 27) of block b (0 to 3).
std::size_t item(int b, int n) { return std::size_t(27 * b + n + 1); }

TEST_F(AnalysesTest, GenderByEthnicityLevelTwoStandard)
{
    // Samoan is the third ethnic group (2 counted from 0) and male is 0 within a group, so the
    // figures belong in column 3 * 2 + 0 + 1 = 7, with the group's total in column 9.
    const auto s = student(QStringLiteral("12"), QStringLiteral("M"), QStringLiteral("Samoan"));
    unit(s, QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("M"));
    const lists::EthnicityTally t = lists::tally_gender_by_ethnicity(*d_);
    // Stops the test before any indexing if the table has another size. The highest row used below
    // is item(3, 27) = 27 * 3 + 27 + 1 = 109.
    ASSERT_EQ(t.cells.size(), 120u);
    // Pasifika male (7), Pasifika total (9), male total (16), grand total (18).
    for (int b : {1, 3})
        for (int c = 1; c <= 18; ++c) {
            const bool mine = c == 7 || c == 9 || c == 16 || c == 18;
            // One unit at level 2 with 4 credits, result M: one unit counted (4), one achieved
            // (5), 100% (6). The credits of level L start at item 3 * L + 4, here 10, followed by
            // those achieved and their percentage. Items 22 to 24 repeat this for all levels
            // together. The entries with an empty value check that nothing else was filled, among
            // them level 1 (7) and the other results (25).
            const struct { int item; const char* value; } want[] = {
                {1, "1"}, {4, "1"}, {5, "1"}, {6, "100%"}, {10, "4"}, {11, "4"}, {12, "100%"},
                {22, "4"}, {23, "4"}, {24, "100%"}, {7, ""}, {2, ""}, {25, ""}, {27, ""}};
            for (const auto& w : want)
                EXPECT_EQ(t.cells[item(b, w.item)][c], mine ? QString::fromUtf8(w.value) : QString())
                    << b << " " << w.item << " " << c;
        }
    // The student is in year 12, so block 0, which is year 11, must stay without figures.
    for (int c = 1; c <= 18; ++c)
        EXPECT_EQ(t.cells[item(0, 1)][c], QString()) << c;
    // Item 24 carries a different label in the all-years block than in the block of a single year,
    // so both wordings are held here.
    EXPECT_EQ(t.cells[item(3, 24)][0], QStringLiteral("Percentages of total credits achieved"));
    EXPECT_EQ(t.cells[item(2, 24)][0], QStringLiteral("Total Percentages credits achieved"));
    EXPECT_EQ(t.omittedStudents, 0);
    EXPECT_EQ(t.omittedUnits, 0);
}

TEST_F(AnalysesTest, GenderByEthnicityYearsGendersLevelsAndRounding)
{
    // Five students, of whom only " 11" is counted: 10 and 14 lie outside 11 to 13, and the empty
    // year and "abc" give no number.
    for (const char* y : {"10", "", "abc", " 11", "14"})
        student(QString::fromUtf8(y), QStringLiteral("M"), QStringLiteral("NZ European"));
    const auto a = student(QStringLiteral(" 13"), QStringLiteral("male"), QStringLiteral("Martian"));
    // Credits are rounded half to even: 2.5 becomes 2 and 3.5 becomes 4, so level 1 has 6 credits,
    // not the 7 that rounding halves up would give.
    unit(a, QStringLiteral("1"), QStringLiteral("2.5"), QStringLiteral("A"));   // 2 credits
    unit(a, QStringLiteral("1"), QStringLiteral("3.5"), QStringLiteral("a"));   // 4, not achieved
    unit(a, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("X"));     // not counted at all
    unit(a, QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("A"));     // omitted
    unit(a, QString(), QStringLiteral("3"), QStringLiteral("A"));                // omitted
    // Level 2.5 lies within 1 to 5, so the unit counts in items 4 and 5 and its credits in the
    // totals 22 and 23, but it belongs to no whole level. That is why item 10 stays empty while
    // item 22 is 6 + 3 = 9.
    unit(a, QStringLiteral("2.5"), QStringLiteral("3"), QStringLiteral("E"));   // no level item
    // Three results, of which only the capital Y counts as achieved: items 25 to 27 become 3, 1
    // and 33%.
    sql(QStringLiteral("Insert into [Student course others] ([Student ID], [Result]) values (?, 'Y'), (?, 'N'), (?, 'y')"),
        {db::Value(a), db::Value(a), db::Value(a)});
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Title]) values (?, 'A'), (?, 'B')"),
        {db::Value(a), db::Value(a)});

    const lists::EthnicityTally t = lists::tally_gender_by_ethnicity(*d_);
    // " 11" is year 11, as the students window shows it; the other four are omitted.
    EXPECT_EQ(t.omittedStudents, 4);
    // The units with level 6 and with no level. The one with result X is dropped before its level
    // matters and is not among the omitted.
    EXPECT_EQ(t.omittedUnits, 2);
    // "male" in lower case is male, as the students window shows him; an
    // unknown ethnicity is Other: column 13.
    const struct { int item; const char* value; } want[] = {
        {1, "1"}, {2, "2"}, {3, ""}, {4, "3"}, {5, "2"}, {6, "67%"}, {7, "6"}, {8, "2"}, {9, "33%"},
        {10, ""}, {22, "9"}, {23, "5"}, {24, "56%"}, {25, "3"}, {26, "1"}, {27, "33%"}};
    for (const auto& w : want) {
        EXPECT_EQ(t.cells[item(2, w.item)][13], QString::fromUtf8(w.value)) << w.item;
        // All years count the year 11 student too.
        EXPECT_EQ(t.cells[item(3, w.item)][18], w.item == 1 ? QStringLiteral("2") : QString::fromUtf8(w.value)) << w.item;
        // Column 14 is the female one of the group Other. It stays empty, which shows that "male"
        // was not taken for female.
        EXPECT_EQ(t.cells[item(2, w.item)][14], QString()) << w.item;
    }
    // The year 11 student: a European male.
    for (int c = 1; c <= 18; ++c)
        EXPECT_EQ(t.cells[item(0, 1)][c], c == 1 || c == 3 || c == 16 || c == 18 ? QStringLiteral("1") : QString()) << c;
}

TEST_F(AnalysesTest, GenderByEthnicityPrintsFourPagesAndTheOmittedOnce)
{
    // One student outside the years and, below, one unit outside the levels, so that both
    // sentences about omissions are printed. The empty ethnicity counts as Other, hence columns 13
    // and 15 in the expected row.
    student(QStringLiteral("10"), QStringLiteral("M"), QString());
    const auto s = student(QStringLiteral("11"), QStringLiteral("M"), QString());
    unit(s, QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("A"));
    ui::script::answer(ui::vbOK);
    // The omissions make this call show a message box, so its answer has to be queued beforehand.
    lists::print_gender_by_ethnicity(report_, lists::tally_gender_by_ethnicity(*d_));
    report_.vsp1.EndDoc();
    int messages = 0;
    for (const ui::Shown& shown : ui::script::shown())
        if (shown.kind == ui::Shown::Kind::Message) {
            ++messages;
            EXPECT_EQ(shown.prompt, QStringLiteral("See the end of the table on the fourth page for details of "
                                                   "omitted student and/or units"));
        }
    EXPECT_EQ(messages, 1);
    ASSERT_EQ(report_.vsp1.pages().size(), 4u);
    EXPECT_EQ(report_.vsp1.pages().front().orientation, print::orLandscape);
    const QStringList rows = printed_analysis_rows(report_.vsp1);
    EXPECT_EQ(rows.count(QStringLiteral("--")), 3);
    EXPECT_EQ(rows.value(0), QStringLiteral("Analysis item|European|Maori|Pasifika|Asian|Other|Totals"));
    EXPECT_EQ(rows.value(1), QStringLiteral("|Male|Female|Total").repeated(6));
    EXPECT_EQ(rows.value(2), row(QStringLiteral("Number of students"), {{13, "1"}, {15, "1"}, {16, "1"}, {18, "1"}}));
    const QString text = texts_of(report_.vsp1);
    // A count of exactly 1 over the text of all pages: the sentence may not be repeated under each
    // of the four tables.
    EXPECT_EQ(text.count(QStringLiteral("A total of 1 student(s) were omitted from the analysis as their year fell "
                                        "outside the range 11 - 13")), 1);
    EXPECT_EQ(text.count(QStringLiteral("A total of 1 unit results were omitted from the analysis as their level "
                                        "fell outside the range 1 - 5")), 1);
    EXPECT_LT(text.indexOf(QStringLiteral("student(s) were")), text.indexOf(QStringLiteral("unit results")));
}

TEST_F(AnalysesTest, GenderByEthnicityWithoutOmissionsShowsNoMessage)
{
    // With no students the tally omits nothing, so no answer is queued and no box may appear.
    lists::print_gender_by_ethnicity(report_, lists::tally_gender_by_ethnicity(*d_));
    report_.vsp1.EndDoc();
    EXPECT_TRUE(ui::script::shown().empty());
    EXPECT_FALSE(texts_of(report_.vsp1).contains(QStringLiteral("A total of")));
}


// The tally of a generated year agrees cell for cell with the rules applied
// by a short script reading the same database file.
TEST_F(AnalysesTest, GenderByEthnicityAgreesWithAnIndependentCount)
{
    // The seed is fixed and std::mt19937 gives the same numbers everywhere. The order in which a
    // call's arguments are evaluated is not fixed, however, so the records may differ between
    // compilers. The comparison still holds, since both sides read the same file.
    std::mt19937 rng(40);
    auto pick = [&](const QStringList& from) { return from[int(rng() % unsigned(from.size()))]; };
    // Three of the seven years ("10", empty and "abc") are omitted, and " 13" must count as 13.
    // The lists below mix in edge cases in the same way: levels outside 1 to 5, halves of credits,
    // the lower-case "a". A level or credits text added here must also be entered in the script's
    // num table, or the script stops with a KeyError.
    const QStringList years{"11", "12", "13", " 13", "10", "", "abc"};
    const QStringList genders{"M", "Male", "MALE", "male", "Female", ""};
    const QStringList ethnicities{"NZ European", "Maori", "Samoan", "Chinese", "Martian", ""};
    const QStringList levels{"1", "2", "3", "4", "5", "6", "", "2.5"};
    const QStringList credits{"2", "2.5", "3.5", "4", "", "x"};
    const QStringList results{"A", "M", "E", "N", "X", "a", ""};
    for (int i = 0; i < 200; ++i) {
        const auto s = student(pick(years), pick(genders), pick(ethnicities));
        for (int u = int(rng() % 4); u > 0; --u)
            unit(s, pick(levels), pick(credits), pick(results));
        for (int u = int(rng() % 3); u > 0; --u)
            sql(QStringLiteral("Insert into [Student course units] ([Student ID], [Level], [Credits], [Result]) "
                               "values (?, ?, ?, ?)"),
                {db::Value(s), pick(levels), pick(credits), pick(results)});
        for (int u = int(rng() % 3); u > 0; --u)
            sql(QStringLiteral("Insert into [Student course others] ([Student ID], [Result]) values (?, ?)"),
                {db::Value(s), pick(QStringList{"Y", "N", "y"})});
        for (int u = int(rng() % 3); u > 0; --u)
            sql(QStringLiteral("Insert into [Placements] ([Student ID], [Title]) values (?, 'P')"), {db::Value(s)});
        for (int u = int(rng() % 2); u > 0; --u)
            sql(QStringLiteral("Insert into [Student courses] ([Student ID]) values (?)"), {db::Value(s)});
    }
    const QString file = file_;
    // Closes our connection before the script opens the file. The helpers all work through d_, so
    // none of them may be called until it is opened again.
    d_.reset();
    // Applies the rules without any of the program's code. Each add raises eight cells: the
    // student's own column, the group's total, the gender's total and the grand total, both in the
    // year's block and in the all-years block. A unit with no usable credits adds 0 and so leaves
    // "0" in its credit cells rather than nothing. Python's round takes halves to even, as the
    // tally must. Percentages are rounded half up (1 of 8 is 12.5, so 13%) and are left out where
    // nothing was achieved.
    const char* script = R"(
import sqlite3, sys, math
c = sqlite3.connect(sys.argv[1])
eth = {'NZ European': 0, 'Maori': 1, 'Samoan': 2, 'Chinese': 3}
num = {'1': 1, '2': 2, '3': 3, '4': 4, '5': 5, '6': 6, '': 0, '2.5': 2.5, '3.5': 3.5, 'x': 0, None: 0}
cells = {}
def add(y, g, e, n, v):
    for col in (3*e+g+1, 3*e+3, 16+g, 18):
        for r in (27*y+n+1, n+82):
            cells[(r, col)] = cells.get((r, col), 0) + v
omitted = units = 0
for sid, year, gender, ethn in c.execute('select ID, Year, Gender, Ethnicity from Students'):
    year = year or ''
    if year == '11': y = 0
    elif year == '12': y = 1
    else:
        try: y = 2 if float(year.strip()) == 13 else -1
        except ValueError: y = -1
    if y < 0:
        omitted += 1; continue
    g = 0 if (gender or '')[:1].upper() == 'M' else 1
    e = eth.get(ethn, 4)
    add(y, g, e, 1, 1)
    n = c.execute('select count(*) from Placements where [Student ID]=?', (sid,)).fetchone()[0]
    if n: add(y, g, e, 2, n)
    n = c.execute('select count(*) from [Student courses] where [Student ID]=?', (sid,)).fetchone()[0]
    if n: add(y, g, e, 3, n)
    rows = list(c.execute('select Level, Credits, Result from [Placement units] where [Student ID]=?', (sid,)))
    rows += list(c.execute('select Level, Credits, Result from [Student course units] where [Student ID]=?', (sid,)))
    for level, credits, result in rows:
        if result == 'X': continue
        lv = num[level]
        if lv < 1 or lv > 5:
            units += 1; continue
        cr = round(num[credits])
        ok = result in ('A', 'M', 'E')
        add(y, g, e, 4, 1)
        if ok: add(y, g, e, 5, 1)
        if lv == int(lv):
            add(y, g, e, 3*int(lv)+4, cr)
            if ok: add(y, g, e, 3*int(lv)+5, cr)
        add(y, g, e, 22, cr)
        if ok: add(y, g, e, 23, cr)
    for (result,) in c.execute('select Result from [Student course others] where [Student ID]=?', (sid,)):
        add(y, g, e, 25, 1)
        if result == 'Y': add(y, g, e, 26, 1)
out = {k: str(v) for k, v in cells.items()}
for b in range(4):
    for n in (6, 9, 12, 15, 18, 21, 24, 27):
        k = 27*b+n+1
        for col in range(1, 19):
            a = cells.get((k-1, col), 0); t = cells.get((k-2, col), 0)
            if a > 0: out[(k, col)] = '%d%%' % math.floor(a*100/t + 0.5000001)
for (r, col), v in sorted(out.items()):
    print(r, col, v)
print('omitted', omitted, units)
)";
    // The lambda returns a value, so the check inside it has to be an EXPECT: the ASSERT macros
    // work only in functions returning void. If the script fails, its error output is shown with
    // the exit code.
    const QString expected = QString::fromUtf8(
        [&] {
            QProcess p;
            p.start(testing_support::python3(), {QStringLiteral("-c"), QString::fromUtf8(script), file});
            p.waitForFinished(60000);
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            return p.readAllStandardOutput();
        }());
    d_ = db::Database::open(file);
    const lists::EthnicityTally t = lists::tally_gender_by_ethnicity(*d_);
    QString got;
    // Goes by row and then column, the order in which the script sorts its lines, so the two texts
    // can be compared whole. Rows outside the items (0, 1 and 110 to 119) are walked too, and a
    // stray figure there would appear as a line too many. The cell's text is filled in last, so
    // that its "%" cannot be read as a place marker by a later arg.
    for (std::size_t r = 0; r < t.cells.size(); ++r)
        for (int c = 1; c <= 18; ++c)
            if (!t.cells[r][c].isEmpty())
                got += QStringLiteral("%1 %2 %3\n").arg(r).arg(c).arg(t.cells[r][c]);
    got += QStringLiteral("omitted %1 %2\n").arg(t.omittedStudents).arg(t.omittedUnits);
    EXPECT_EQ(got, expected);
    // Makes sure that the generated records really reached both kinds of omission; otherwise the
    // agreement above would say nothing about them.
    EXPECT_GT(t.omittedStudents, 0);
    EXPECT_GT(t.omittedUnits, 0);

    // The four printed pages carry the tally's rows as they stand.
    ui::script::answer(ui::vbOK);
    lists::print_gender_by_ethnicity(report_, t);
    report_.vsp1.EndDoc();
    const QStringList rows = printed_analysis_rows(report_.vsp1);
    QStringList want;
    for (int b = 0; b < 4; ++b) {
        if (b > 0)
            want << QStringLiteral("--");
        // The two heading rows are taken from the first printed page, so this checks only that
        // they are repeated on each page. Their wording is held by the test of the four pages.
        want << rows.value(0) << rows.value(1);
        for (int n = 1; n <= 27; ++n) {
            // Starts at column 0, so the labels are compared here as well, which the comparison
            // with the script leaves out.
            QStringList cells = t.cells[item(b, n)];
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            want << cells.join(u'|');
        }
    }
    EXPECT_EQ(rows, want);
}

// ---------------------------------------------------------------- vocational pathways

TEST_F(AnalysesTest, PathwaysAreasMatchedAsPlacementsKeepThem)
{
    const QString longArea = QStringLiteral("Electricity, Gas, Water and Waste Services");   // 42 characters
    // The list has no bar after its last entry, and "tail" must still be recognised as an area.
    const QString areas = QStringLiteral("Mining|") + longArea + QStringLiteral("|Retail|tail");
    const auto maori = student(QStringLiteral("12"), QStringLiteral("Female"), QStringLiteral("Maori"));
    placement(maori, QStringLiteral("Mining"), QStringLiteral("Primary Industries"));
    placement(maori, QStringLiteral("Mining"), QStringLiteral("Primary Industries"), true);   // withdrawn counts
    // The placement holds only the first 40 characters, ending in "Servic", yet it must be counted
    // under the area's full name, and the full name is what is printed.
    placement(maori, longArea.left(40), QStringLiteral("Construction & Infrastructure"));
    placement(maori, QStringLiteral("Mining"), QStringLiteral("primary industries"));          // no pathway
    placement(maori, QStringLiteral("tail"), QStringLiteral("Primary Industries"));            // the last, without its bar
    // Without a pathway the placement is counted nowhere. As the other Retail placement belongs to
    // a year 10 student, no row for Retail is expected at all.
    placement(maori, QStringLiteral("Retail"), QString());
    const auto other = student(QStringLiteral("10"), QStringLiteral("M"), QStringLiteral("Samoan"));
    placement(other, QStringLiteral("Retail"), QStringLiteral("Service Industries"));          // year 10: nowhere

    lists::vocation_pathways(report_, *d_, false, areas);
    report_.vsp1.EndDoc();
    ASSERT_EQ(report_.vsp1.pages().size(), 4u);
    // When counting, the totals row shows "0" in each of its 18 columns even if nothing was found,
    // unlike the percentages, which leave it empty.
    const QString zeros = QStringLiteral("|0").repeated(18);
    const QStringList heads = {QStringLiteral("Analysis item|European|Maori|Pasifika|Asian|Other|Totals"),
                               QStringLiteral("|Male|Female|Total").repeated(6)};
    const QStringList empty = heads + QStringList{"", "Construction & Infrastructure", "Manufacturing & Technology",
                                                  "Primary Industries", "Service Industries",
                                                  "Social & Community Services", "Creative Industries",
                                                  "Totals" + zeros};
    // Maori is group 1 and female 1 within it, so the figures stand in columns 3 + 1 + 1 = 5 and
    // 6, then 17 and 18. Two for Mining, one for the long area and one for tail make the total of
    // 4. Areas with nothing counted get no row, while the six pathway headings are printed
    // regardless.
    const QStringList counted =
        heads + QStringList{"",
                            "Construction & Infrastructure",
                            row("   " + longArea, {{5, "1"}, {6, "1"}, {17, "1"}, {18, "1"}}),
                            "Manufacturing & Technology",
                            "Primary Industries",
                            row("   Mining", {{5, "2"}, {6, "2"}, {17, "2"}, {18, "2"}}),
                            row("   tail", {{5, "1"}, {6, "1"}, {17, "1"}, {18, "1"}}),
                            "Service Industries",
                            "Social & Community Services",
                            "Creative Industries",
                            "Totals|0|0|0|0|4|4|0|0|0|0|0|0|0|0|0|0|4|4"};
    // Pages in the order year 11, 12, 13 and all years. The student is in year 12, so only the
    // second and the last hold figures.
    QStringList want = empty + QStringList{"--"} + counted + QStringList{"--"} + empty + QStringList{"--"} + counted;
    EXPECT_EQ(printed_analysis_rows(report_.vsp1), want);
    const QString text = texts_of(report_.vsp1);
    EXPECT_TRUE(text.contains(QStringLiteral("Year 11")));
    EXPECT_TRUE(text.contains(QStringLiteral("All years")));
}

TEST_F(AnalysesTest, PathwaysPercentagesOverEveryStudent)
{
    const auto s = student(QStringLiteral("11"), QStringLiteral("M"), QStringLiteral("NZ European"));
    placement(s, QStringLiteral("Retail"), QStringLiteral("Service Industries"));
    // Year 10 students appear in no block but still belong to the number divided by: 1 placement
    // over 1 + 39 students is 2.5%.
    for (int i = 0; i < 39; ++i)
        student(QStringLiteral("10"), QStringLiteral("M"), QString());
    lists::vocation_pathways(report_, *d_, true, QStringLiteral("Retail|"));
    report_.vsp1.EndDoc();
    const QStringList rows = printed_analysis_rows(report_.vsp1);
    EXPECT_TRUE(rows.contains(row("   Retail", {{1, "2.5%"}, {3, "2.5%"}, {16, "2.5%"}, {18, "2.5%"}})));
    EXPECT_TRUE(rows.contains(row("Totals", {{1, "2.5%"}, {3, "2.5%"}, {16, "2.5%"}, {18, "2.5%"}})));
    // contains compares whole entries, so this finds only a totals row with no figure after its
    // label.
    EXPECT_TRUE(rows.contains(QStringLiteral("Totals")));   // the year 12 block: nothing counted

    // No students at all: every count and total empty.
    sql(QStringLiteral("Delete from [Students]"));
    // Begins the report afresh. The four totals rows expected below, one for each block, leave no
    // room for any from the first printing.
    lists::start_report(report_);
    lists::vocation_pathways(report_, *d_, true, QStringLiteral("Retail|"));
    report_.vsp1.EndDoc();
    QStringList totals;
    for (const QString& r : printed_analysis_rows(report_.vsp1))
        if (r.startsWith(QStringLiteral("Totals")))
            totals << r;
    // With no students there is nothing to divide by, and the cells must then be empty instead of
    // showing a figure.
    EXPECT_EQ(totals, QStringList(4, QStringLiteral("Totals")));
}

// Every student counted in one cell: "100.0%" stands on one line of its
// column, as a reader of the PDF finds it.
TEST_F(AnalysesTest, PathwaysHundredPercentOnOneLine)
{
    const auto s = student(QStringLiteral("11"), QStringLiteral("M"), QStringLiteral("NZ European"));
    placement(s, QStringLiteral("Retail"), QStringLiteral("Service Industries"));
    lists::vocation_pathways(report_, *d_, true, QStringLiteral("Retail|"));
    report_.vsp1.EndDoc();
    ASSERT_TRUE(printed_analysis_rows(report_.vsp1).contains(row("   Retail", {{1, "100.0%"}, {3, "100.0%"}, {16, "100.0%"},
                                                                 {18, "100.0%"}})));
    const QString pdf = path(QStringLiteral("pathways.pdf"));
    ASSERT_TRUE(print::save_pdf(report_.vsp1, pdf));
    QProcess p;
    // With -bbox, pdftotext writes each word as an element of its own, so a figure broken over two
    // lines comes out as two words. The program must be installed: if it cannot be started,
    // waitForFinished returns false and the test stops there.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(R"re(<word [^>]*>([^<]*)</word>)re");
    QStringList figures;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const QString w = m.next().captured(1);
        // Lets through the halves of a broken figure too, such as "100.0" and "%", so that a break
        // changes the list and fails the comparison.
        if (w.contains(u'%') || w.startsWith(QStringLiteral("100")))
            figures << w;
    }
    // Retail's row and the totals row, in the year 11 block and in all years.
    EXPECT_EQ(figures, QStringList(16, QStringLiteral("100.0%")));
}

TEST_F(AnalysesTest, PathwaysLongListOfAreas)
{
    // Builds "Area 1|Area 2|" and so on up to 25, each with its bar. The placement uses the last
    // one, so a list cut short on the way would lose it.
    QString areas;
    for (int i = 1; i <= 25; ++i)
        areas += QStringLiteral("Area %1|").arg(i);
    const auto s = student(QStringLiteral("13"), QStringLiteral("MALE"), QStringLiteral("Chinese"));
    placement(s, QStringLiteral("Area 25"), QStringLiteral("Creative Industries"));
    lists::vocation_pathways(report_, *d_, false, areas);
    report_.vsp1.EndDoc();
    const QStringList rows = printed_analysis_rows(report_.vsp1);
    // Once in the year 13 block and once in all years. Chinese is group 3, so a male stands in
    // column 3 * 3 + 0 + 1 = 10.
    EXPECT_EQ(rows.count(row("   Area 25", {{10, "1"}, {12, "1"}, {16, "1"}, {18, "1"}})), 2);

    sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Areas of Study'"));
    // A missing setting gives an empty text rather than an error, and a stored one comes back
    // unchanged, with its closing bar.
    EXPECT_EQ(lists::areas_of_study(*d_), QString());
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('Areas of Study', 'A|B|')"));
    EXPECT_EQ(lists::areas_of_study(*d_), QStringLiteral("A|B|"));
}

}  // namespace
