// The student summaries: costs, achievements and the personal summary,
// composed for a student of a real year database and read back from the PDF
// file (pdftotext) and from the document's own operations.
#include "documents/basPrints.h"

#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/pdf_overlap.h"
#include "support/stored_amounts.h"
#include "support/python3.h"

#include <QDate>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <gtest/gtest.h>

namespace {

// Runs a tool to its end and gives its standard output as text. A tool that cannot start, takes
// more than 60 seconds, crashes or exits with a code other than 0 adds a test failure carrying its
// error output, and the caller gets an empty string. The failure does not stop the test, so later
// checks on that empty text may fail as well.
QString run_tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Adds one row to a table of the open year database and gives back its key, which the tests use to
// link placements, units and courses to their owners. Table and column names are put in brackets
// because many of them hold blanks, and they go into the statement as text; the values are bound.
// There is one "?" for each value, so cols and values must have the same length and order.
qint64 insert(const char* table, std::initializer_list<const char*> cols, const std::vector<db::Value>& values)
{
    QStringList names;
    for (const char* c : cols)
        names << QStringLiteral("[%1]").arg(QLatin1String(c));
    // The three-text form of arg fills %1, %2 and %3 in one pass, so a percent sign within a name
    // would not be taken for a placeholder.
    basCV::dbYear->execute(QStringLiteral("insert into [%1] (%2) values (%3)")
                               .arg(QLatin1String(table), names.join(QStringLiteral(", ")),
                                    QStringList(int(values.size()), QStringLiteral("?")).join(QStringLiteral(", "))),
                           values);
    return qint64(basCV::dbYear->lastInsertKey());
}

// For literals with letters outside ASCII, such as the é of "Kate's café" and the Arabic and
// Hebrew names.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// A word of pdftotext -bbox: its page and box, in points.
struct SummaryWord {
    // Counts from 1, since summary_words raises its counter at each page tag before it reads that
    // page's words. A 0 would mean a word ahead of the first page tag.
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0;
    QString text;
};

// Reads a PDF's words with their places, which layout_text cannot give. The words come in the
// order pdftotext writes them, not sorted from left to right, so a caller that needs a line in
// reading order sorts it by xMin. If the tool fails, the list is empty and run_tool has already
// recorded the failure.
std::vector<SummaryWord> summary_words(const QString& pdf)
{
    const QString html = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<SummaryWord> out;
    int page = 0;
    // One pattern finds both kinds of tag, so a single pass keeps pages and words in step: group 1
    // is filled for a page tag, groups 2 to 5 for a word. The bottom edge is matched but not kept.
    static const QRegularExpression re(QStringLiteral(
        R"re((<page )|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            continue;
        }
        // The apostrophe is the one escaped character turned back here; a word with another, such
        // as an ampersand, keeps the escaped form.
        out.push_back({page, m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(),
                       m.captured(5).replace(QStringLiteral("&apos;"), QStringLiteral("'"))});
    }
    return out;
}

// Gives each test a year database for 2026 with a fixed school name, date and programme number, so
// that whole printouts can be compared as text. Tests add their rows with insert, draw through
// pdf_of or straight into a Document, and share reports_, which must be empty again when the test
// ends.
class Summaries : public testing_support::ProgramFolderTest {
protected:
    // The base class comes first and the database is opened after the year is prepared; TearDown
    // undoes this the other way round. School name and date appear in every page header the tests
    // expect, and PN7 in the line under the title, so changing one of them here means changing the
    // expected printouts too.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        basCV::open_database(QStringLiteral("summaries test"));
        basCV::sSchoolname = QStringLiteral("Tarnwick College");
        basCV::set_today(QDate(2026, 3, 14));
        basCV::save_global_detail(QStringLiteral("Programme Number"), QStringLiteral("PN7"));
        // An error the program reports during a test would otherwise be easy to overlook, as the
        // summary may still draw part of its text. Collecting the descriptions lets TearDown fail
        // the test and show them.
        errors::set_observer([this](const errors::Report& r) { reports_ << r.description; });
    }
    // Any report still in reports_ fails the test, so a test that provokes an error has to check
    // it and then clear the list. The null date takes back the fixed day set in SetUp.
    void TearDown() override
    {
        EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QStringLiteral("; ")).toStdString();
        basCV::set_today(QDate());
        basCV::close_database(QStringLiteral("summaries test"));
        ProgramFolderTest::TearDown();
    }

    // Adds a student whose year, NSN and TEC number are the same in every test, so the line under
    // the summary's title differs between students in nothing. Gives back the key that the
    // summaries are called with.
    qint64 student(const QString& first, const QString& family)
    {
        return insert("Students", {"Family name", "First names", "Year", "NSN", "TEC number"},
                      {family, first, QStringLiteral("12"), QStringLiteral("123456789"), QStringLiteral("TEC042")});
    }

    // The student of the documents' fixture: two placements (employer 57 and
    // an empty employer key), standards with odd credits, results and costs,
    // a deleted course's row, a course taken twice, other outcomes Y, N and
    // y, and rows at -999 that no summary shows.
    qint64 fixture()
    {
        // The key 57 is given outright so that the placement below can name it. The postal and the
        // physical address differ in their first, second and last lines, which shows in the
        // personal summary which of the two was printed where. The doubled quote is SQL's way to
        // write one apostrophe.
        basCV::dbYear->execute(
            QStringLiteral("insert into [Employers] ([ID], [Employer], [Contact], [Address1], [Address2], [Address3], "
                           "[Address4], [Phone], [Cell phone], [Address21], [Address22], [Address23], [Address24]) "
                           "values (57, 'Kate''s Kitchen', 'Kate Smith', 'PO Box 12', 'Main Road', 'Tarnwick', "
                           "'4321', '06 555 0101', '021 555 0102', '12 Mill Lane', 'Riverside', 'Tarnwick', '4322')"));
        const qint64 st = student(QStringLiteral("Aroha"), QStringLiteral("Ngata"));
        // Cost items are records parted by "~", each with date, detail and cost parted by "|".
        // This text holds the awkward ones: fields after the cost, which do not print; "abc" for a
        // cost, printed but not counted; an item without a cost; "Tea towels", a piece without
        // bars, which prints under the detail of the line before; and a last record with no
        // closing "~", which still counts. The items make 12.25 + 3.00 = 15.25, and the standard
        // at 10.00 brings the placement to 25.25.
        const qint64 p1 = insert("Placements",
                                 {"Student ID", "Employer ID", "Title", "Area of Study", "Start date", "End date",
                                  "Duration", "Student costs", "Pathway"},
                                 {st, 57, s("Kate's café "), QStringLiteral("Hospitality"), QStringLiteral("01/03/2026"),
                                  QStringLiteral("30/06/2026"), QStringLiteral("12 weeks"),
                                  QStringLiteral("01/03/2026|Uniform|12.25|Equipment|||~02/03/2026|Bus|abc~"
                                                 "03/03/2026|Gloves|~04/03/2026|Apron~Tea towels~05/03/2026|Hat|3"),
                                  QStringLiteral("Service Industries")});
        // With no employer key the personal summary leaves out the employer, contact, address,
        // phone, end date and duration lines and keeps area, start date and pathway. Its total is
        // 40.25 + 5.00 = 45.25.
        const qint64 p2 = insert("Placements",
                                 {"Student ID", "Title", "Area of Study", "Start date", "Student costs", "Pathway"},
                                 {st, QStringLiteral("Farm"), QStringLiteral("Agriculture"), QStringLiteral("05/05/2026"),
                                  QStringLiteral("10/05/2026|Boots|40.25~"), QStringLiteral("Primary Industries")});
        // Adds one standard to a placement. The title is stored with a blank at each end, and the
        // cost is a db::Value so that a number as text, other text, an empty text and a null can
        // each be tried.
        const auto unit = [&](qint64 placement, const char* number, const char* credits, const char* result,
                              const db::Value& cost) {
            insert("Placement units",
                   {"Student ID", "Placement ID", "Unit", "Version", "Title", "Level", "Credits", "Result", "Cost"},
                   {st, placement, QString::fromLatin1(number), QStringLiteral("1"),
                    QStringLiteral(" Standard %1 ").arg(QLatin1String(number)), QStringLiteral("2"),
                    QString::fromLatin1(credits), QString::fromLatin1(result), cost});
        };
        // Numbers run downwards, and the printouts keep this order, so sorting by number would
        // show at once. The results A, M and E count as passed. Credits are rounded to a whole
        // number after each addition, halves to the even one: 4 + 2.5 = 6.5 gives 6, and 6 + 2.5 =
        // 8.5 gives 8, the 8 sought and 8 gained of the first placement.
        unit(p1, "30000", "4", "A", QStringLiteral("10"));
        unit(p1, "10000", "2.5", "M", QStringLiteral("abc"));
        unit(p1, "9999", "2.5", "E", db::Value());
        // None of the second placement's results passes: N, X, a small "a" and an empty one. The
        // credits "abc" and "" add nothing, so 3 + 2 = 5 are sought and 0 gained.
        unit(p2, "30001", "3", "N", QStringLiteral("5"));
        unit(p2, "30002", "abc", "X", QString());
        unit(p2, "30003", "2", "a", QString());
        unit(p2, "30004", "", "", QString());
        // A row of this student under no placement. Its 9 credits and its cost of 99 must not
        // reach any list or total, which the expected sums would show.
        unit(-999, "55555", "9", "A", QStringLiteral("99"));

        // The bar in the name is the character that parts cost fields and header columns
        // elsewhere, so it checks that a course name prints as it stands. The same holds for the
        // certificate name further down.
        const qint64 barista = insert("Courses", {"Course", "Provider", "Contact", "Phone", "Cell phone"},
                                      {QStringLiteral("Barista | Basics"), QStringLiteral("Cafe School"),
                                       QStringLiteral("Mere"), QStringLiteral("06 555 0200"),
                                       QStringLiteral("021 555 0201")});
        // Has no contact or phones, so the personal summary prints those labels with nothing after
        // them.
        const qint64 forklift = insert("Courses", {"Course", "Provider"},
                                       {QStringLiteral("Forklift"), QStringLiteral("Depot")});
        // The Barista total comes from all four kinds of cost: the fee 50.00, the item 7.25, the
        // standard 15.00 and the outcomes 20.00 + 5.50, together 97.75. "Placement ID" holds the
        // placement's title as text here, not its key.
        insert("Student courses",
               {"Student ID", "Course ID", "Student costs", "Start date", "End date", "Duration", "Course cost",
                "Placement ID"},
               {st, barista, QStringLiteral("04/03/2026|Milk|7.25~"), QStringLiteral("02/03/2026"),
                QStringLiteral("20/03/2026"), QStringLiteral("3 weeks"), QStringLiteral("50"), s("Kate's café ")});
        // No course has the key 9999. The costs summary prints a bare "Course total" of 0.00 for
        // this row, and the 80 is not in the student's total; the other two summaries show nothing
        // of it.
        insert("Student courses", {"Student ID", "Course ID", "Course cost"}, {st, 9999, QStringLiteral("80")});
        // The same course is entered twice on purpose. Each entry prints its own block, and the
        // one standard stored for the course is listed and counted in both, which is why it
        // appears twice in the achievement totals.
        insert("Student courses", {"Student ID", "Course ID"}, {st, forklift});
        insert("Student courses", {"Student ID", "Course ID"}, {st, forklift});
        // Adds a standard to a course, with its cost as money in ten-thousandths: 150000 prints as
        // 15.00.
        const auto course_unit = [&](qint64 course, const char* number, const char* credits, const char* result,
                                     qint64 cost) {
            insert("Student course units",
                   {"Student ID", "Course ID", "Unit", "Version", "Title", "Level", "Credits", "Result", "Cost"},
                   {st, course, QString::fromLatin1(number), QStringLiteral("2"), QStringLiteral("Course standard"),
                    QStringLiteral("3"), QString::fromLatin1(credits), QString::fromLatin1(result),
                    db::Currency{cost}});
        };
        course_unit(barista, "20000", "2.5", "E", 150000);
        course_unit(forklift, "20001", "2", "M", 0);
        course_unit(-999, "20002", "8", "A", 10000);
        // Adds an outcome that is not a unit standard. A capital "Y" alone is shown as passed; "N"
        // and a small "y" are not. Costs are in ten-thousandths again, so 55000 is 5.50, or null
        // for none.
        const auto other = [&](qint64 course, const QString& name, const char* result, const db::Value& cost) {
            insert("Student course others", {"Student ID", "Course ID", "Certificate", "Result", "Cost"},
                   {st, course, name, QString::fromLatin1(result), cost});
        };
        other(barista, QStringLiteral("Barista | certificate"), "Y", db::Currency{200000});
        other(barista, QStringLiteral("Latte art"), "N", db::Value());
        other(barista, QStringLiteral("Food safety"), "y", db::Currency{55000});
        other(-999, QStringLiteral("Lost"), "Y", db::Currency{10000});
        return st;
    }

    // The summary drawn alone, as the students window prints it, saved and
    // read back with pdftotext -layout.
    QString pdf_of(const std::function<void(print::Document&)>& draw, const QString& name)
    {
        print::Document doc;
        doc.setHdrFontSize(10);
        doc.setHdrFontBold(false);
        draw(doc);
        doc.EndDoc();
        const QString file = path(name + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(print::save_pdf(doc, file, &error)) << error.toStdString();
        return file;
    }
    // Gives the PDF's text laid out in columns, in a form that can be compared with a literal. The
    // blanks between columns follow from where pdftotext finds the words, so a change of font size
    // or column width alters the expected texts even if no word changes. Leading blanks of the
    // whole text are trimmed, those of later lines stay.
    static QString layout_text(const QString& pdf)
    {
        QString t = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Trailing blanks of a line and the page feeds say nothing.
        t.replace(QRegularExpression(QStringLiteral("[ \f]+\n")), QStringLiteral("\n"));
        // A page feed stands in front of the next page's first line, where the replacement above
        // does not reach it; without this the second page's header would not match the literals.
        t.remove(QLatin1Char('\f'));
        return t.trimmed();
    }

    // Descriptions of the errors reported since SetUp, in order.
    QStringList reports_;
};

// Draws the costs summary as a printout of its own: nothing printed before, not combined with
// other summaries. The flags print_iCosts sets are dropped, as the tests that look at them call it
// directly. It shares its signature with personal, so both can stand in one list and be compared
// as function pointers.
void costs(qint64 st, print::Document& d)
{
    bool started = false, studentStarted = false;
    basPrints::print_iCosts(st, d, started, 0, studentStarted);
}
// The same for the achievements summary. With opttitle false the placement and course headings are
// left out and one heading row serves the whole list. The extra parameter keeps this function out
// of the lists that hold costs and personal.
void achievements(qint64 st, print::Document& d, bool opttitle = true)
{
    bool started = false, studentStarted = false;
    basPrints::print_iAchievements(st, d, started, 0, studentStarted, opttitle);
}
void personal(qint64 st, print::Document& d)
{
    bool started = false, studentStarted = false;
    basPrints::print_iSummary(st, d, started, 0, studentStarted);
}

// ================================================================ the page decision

TEST_F(Summaries, FlagsDecideStartNewPageOrNoneAlike)
{
    const qint64 st = student(QStringLiteral("Aroha"), QStringLiteral("Ngata"));
    using Draw = std::function<void(qint64, print::Document&, bool&, int, bool&)>;
    const struct {
        const char* name;
        Draw draw;
        // True for a summary that sets studentStarted when it begins the document. The personal
        // summary does, the other two leave the flag as it came in.
        bool marksStudent;
    } summaries[] = {
        {"costs", [](qint64 l, print::Document& d, bool& p, int c, bool& s) { basPrints::print_iCosts(l, d, p, c, s); },
         false},
        {"achievements",
         [](qint64 l, print::Document& d, bool& p, int c, bool& s) { basPrints::print_iAchievements(l, d, p, c, s); },
         false},
        {"personal", [](qint64 l, print::Document& d, bool& p, int c, bool& s) { basPrints::print_iSummary(l, d, p, c, s); },
         true},
    };
    // Start begins the document again, so what was drawn before is gone; NewPage keeps it and adds
    // a page; Same goes on below it.
    enum Page { Start, NewPage, Same };
    // With printStarted false the document is begun whatever the other flags say. Once printing
    // has started, a summary that is not combined takes a new page, and a combined one does so for
    // a student not yet started, whom it then marks; for a student already started it stays on the
    // page.
    const struct {
        bool printStarted;
        int combined;
        bool studentStarted;
        Page page;
        bool studentOut;   // for the costs and achievements summaries
    } cases[] = {
        {false, 0, false, Start, false}, {false, 1, false, Start, false}, {false, 1, true, Start, true},
        {true, 0, false, NewPage, false}, {true, 0, true, NewPage, true},  {true, 1, false, NewPage, true},
        {true, 1, true, Same, true},
    };
    for (const auto& sm : summaries)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << sm.name << " printStarted " << c.printStarted << " combined "
                                            << c.combined << " studentStarted " << c.studentStarted);
            // A page with text on it stands for earlier printing. Whether this text survives tells
            // a restart from a new page, which the page count alone could not do for Start and
            // Same, both of which leave one page.
            print::Document doc;
            doc.StartDoc();
            doc.Text(QStringLiteral("earlier page\r"));
            bool printStarted = c.printStarted, studentStarted = c.studentStarted;
            sm.draw(st, doc, printStarted, c.combined, studentStarted);
            EXPECT_TRUE(printStarted);
            // Read as: if the document was begun and this summary marks the student, expect true,
            // else the value from the table. The comparison and the "and" bind tighter than the
            // question mark.
            EXPECT_EQ(studentStarted, c.page == Start && sm.marksStudent ? true : c.studentOut);
            const bool earlierKept = print::dump(doc).contains(QStringLiteral("earlier page"));
            EXPECT_EQ(earlierKept, c.page != Start);
            EXPECT_EQ(doc.PageCount(), c.page == NewPage ? 2 : 1);
            // The header's three parts are parted by bars: left, an empty middle, right. Header,
            // empty footer and bold switched off must hold after each of the three decisions,
            // because the next summary draws on with what this one leaves.
            EXPECT_EQ(doc.Header(), QStringLiteral("Tarnwick College||Date 14/03/2026"));
            EXPECT_EQ(doc.Footer(), QString());
            EXPECT_FALSE(doc.FontBold());
        }
}

// No student has the key 4242. The page must still be set up, with the old footer cleared, but no
// title, block or total drawn. The position two lines below the top margin shows that nothing else
// took up room.
TEST_F(Summaries, AMissingStudentGetsTheHeaderAndTwoLineEndsOnly)
{
    for (const auto& draw : {costs, personal}) {
        print::Document doc;
        doc.setFooter(QStringLiteral("old|footer|"));
        draw(4242, doc);
        EXPECT_EQ(doc.Footer(), QString());
        EXPECT_EQ(doc.CurrentY(), doc.MarginTop() + 2 * print::line_spacing(doc.CurrentFont()));
        EXPECT_FALSE(print::dump(doc).contains(QStringLiteral("Total")));
    }
}

// The year database closed: the page decision is made, the error reported
// once, and the caller goes on.
TEST_F(Summaries, AClosedYearDatabaseIsReportedOnce)
{
    // The student is added while the database is still open, as insert needs it.
    const qint64 st = student(QStringLiteral("Aroha"), QStringLiteral("Ngata"));
    basCV::release_database();
    print::Document doc;
    bool printStarted = false, studentStarted = false;
    // The error report asks for an answer, so the OK has to be waiting before the summary is
    // called.
    ui::script::answer(ui::vbOK);   // the error report
    basPrints::print_iCosts(st, doc, printStarted, 0, studentStarted);
    EXPECT_TRUE(printStarted);
    EXPECT_EQ(reports_.size(), 1);
    // The report was expected. Left in the list, it would fail the test in TearDown.
    reports_.clear();
}

// Counts and credit totals past 32,767, halves still going to the even
// neighbour after each addition.
TEST_F(Summaries, AchievementTotalsPassSixteenBits)
{
    const qint64 st = student(QStringLiteral("Aroha"), QStringLiteral("Ngata"));
    const qint64 p = insert("Placements", {"Student ID", "Title"}, {st, QStringLiteral("Big")});
    // 32767 is the largest 16-bit number, so the second addition passes it. The third tells the
    // rounding rule: with halves rounded up, 32770.5 would become 32771.
    for (const char* credits : {"32767", "2.5", "0.5"})
        insert("Placement units", {"Student ID", "Placement ID", "Unit", "Credits", "Result"},
               {st, p, QStringLiteral("1"), QString::fromLatin1(credits), QStringLiteral("A")});
    print::Document doc;
    achievements(st, doc);
    // The row is read from the document's operations, where a cell's text is whole; in the PDF
    // "Standards studied" wraps onto two lines. If several rows began with these words, the last
    // would be taken.
    QStringList totals;
    for (const print::Page& page : doc.pages())
        for (const print::Op& op : page.ops)
            if (const auto* r = std::get_if<print::TableRowOp>(&op); r && r->cells.front() == "Standards studied")
                totals = QStringList(r->cells.begin(), r->cells.end());
    // 32767 + 2.5 = 32769.5 -> 32770; + 0.5 = 32770.5 -> 32770.
    EXPECT_EQ(totals, (QStringList{"Standards studied", "3", "Standards passed", "3", "Credits sought", "32770",
                                   "Credits gained", "32770"}));
}

// ================================================================ the fixture's printouts

TEST_F(Summaries, CostsSummaryOfTheFixture)
{
    // The four cost sources come together here: 25.25 + 45.25 + 97.75 gives 168.25, and the two
    // Forklift entries add nothing. The "Course total" without a heading belongs to the course
    // that no longer exists. The second Forklift block falls on the next page, so the header
    // appears again in the middle of the text.
    const qint64 st = fixture();
    const QString text = layout_text(pdf_of([&](print::Document& d) { costs(st, d); }, QStringLiteral("costs")));
    EXPECT_EQ(text, QString::fromUtf8(R"(Tarnwick College                                                            Date 14/03/2026



Corvale Costs Summary for Aroha Ngata

  Year : 12     NSID : 123456789   TEC Training No : TEC042   Programme Number : PN7

Placement : Kate's café

Student costs
Date          Detail                      Cost
01/03/2026    Uniform                    12.25
02/03/2026    Bus                          abc
03/03/2026    Gloves
04/03/2026    Apron
              Tea towels
05/03/2026 Hat                            3.00
Unit Standard costs
U/S 30000 Ver 1                          10.00
U/S 10000 Ver 1                            abc
U/S 9999 Ver 1
Placement total                          25.25

Placement : Farm

Student costs
Date          Detail                      Cost
10/05/2026 Boots                         40.25
Unit Standard costs
U/S 30001 Ver 1                           5.00
U/S 30002 Ver 1
U/S 30003 Ver 1
U/S 30004 Ver 1
Placement total                          45.25

Course : Barista | Basics

Course cost                              50.00
Student costs
Date             Detail                  Cost
04/03/2026 Milk                          7.25
Unit Standard costs
U/S 20000 Ver 2                          15.00
Other outcome
Barista | certificate                    20.00
Latte art
Food safety                               5.50
Course total                             97.75

Course total                              0.00

Course : Forklift

Course cost
Unit Standard costs
U/S 20001 Ver 2                           0.00
Course total                              0.00
Tarnwick College                              Date 14/03/2026



Course : Forklift

Course cost
Unit Standard costs
U/S 20001 Ver 2                        0.00
Course total                           0.00


Total cost for Aroha Ngata : $168.25)")) << text.toStdString();
}

// The costs summary as a reader adds it up: each placement's or course's
// lines between its heading and its total row, every figure a line ends
// with; each total checked against its lines and the last line against the
// totals. Gives each block's figures by its heading, and its total.
struct CostBlocks {
    // Figures and totals are kept by heading line, such as "Placement : Farm". If a heading comes
    // twice, the later block replaces the earlier one in both maps, though both still count in the
    // check of the grand total.
    std::map<QString, QStringList> lines;
    std::map<QString, QString> totals;
    QString grand;
};
// Walks the text line by line: a heading opens a block, figures gather until its total row, and
// the total row closes it. The sums are checked during the walk, so calling it is already a test;
// what it gives back serves further comparisons. A block may run over a page end, because the
// repeated header line ends in a date and so holds no figure.
CostBlocks cost_blocks(const QString& text)
{
    CostBlocks out;
    QString heading;
    QStringList figures, totals;
    // A figure is a number with exactly two decimals at the end of a line, after a blank. "abc"
    // and a row without a cost do not match and are passed over, as they count nothing in the
    // totals.
    static const QRegularExpression figure(QStringLiteral("\\s(-?\\d+\\.\\d\\d)$"));
    for (const QString& line : text.split(u'\n')) {
        const QString l = line.trimmed();
        if (l.startsWith(QStringLiteral("Placement : ")) || l.startsWith(QStringLiteral("Course : "))) {
            heading = l;
            figures.clear();
            continue;
        }
        // Matched against the trimmed line, so blanks at the line's end cannot hide the figure.
        const auto m = figure.match(l);
        if (l.startsWith(QStringLiteral("Placement total")) || l.startsWith(QStringLiteral("Course total"))) {
            EXPECT_TRUE(m.hasMatch()) << l.toStdString();
            EXPECT_EQ(m.captured(1), testing_support::cents_text(testing_support::sum_cents(figures)))
                << heading.toStdString() << ": " << figures.join(u' ').toStdString();
            out.lines[heading] = figures;
            out.totals[heading] = m.captured(1);
            totals << m.captured(1);
            // Without an open heading no further figures are gathered until the next one, so text
            // between blocks cannot slip into a sum.
            heading.clear();
            continue;
        }
        // The amount is what follows the last blank, which works for names with blanks in them.
        // The dollar sign is expected in front of the sum, so this reader is meant for students
        // whose total is not below nought.
        if (l.startsWith(QStringLiteral("Total cost for "))) {
            out.grand = l.mid(l.lastIndexOf(u' ') + 1);
            EXPECT_EQ(out.grand, QLatin1Char('$') + testing_support::cents_text(testing_support::sum_cents(totals)));
            continue;
        }
        if (!heading.isEmpty() && m.hasMatch())
            figures << m.captured(1);
    }
    return out;
}

// Every cost the costs summary prints is the figure it counts, "20c" 20.00,
// and a text that holds no amount ("abc", "") prints as stored, as the
// students window's summary shows it, counting nothing; each total is the
// sum of the figures above it and the student's total the sum of those
// totals. The personal summary prints the same totals. Each stored amount as
// a cost item, a standard's cost, a course's fee and an other outcome's cost.
TEST_F(Summaries, StoredAmountsPrintAsTheFiguresTheyCount)
{
    // The one table of stored amounts is put in all four places a cost can stand: n counts the
    // amounts from 1 and ties each to its Item, standard 1000 + n, Course and Other. It starts
    // again from 0 before each pass, so the order of the table must not change between passes.
    const qint64 st = student(QStringLiteral("Tama"), QStringLiteral("Rewi"));
    QString items;
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts)
        items += QStringLiteral("01/04/2026|Item%1|").arg(++n) + testing_support::stored_of(a) + u'~';
    // All amounts go into one placement as its cost items, and into its standards below, while
    // each amount gets a course of its own. A difference in a course block therefore points to a
    // single amount.
    const qint64 p = insert("Placements", {"Student ID", "Title", "Student costs"}, {st, QStringLiteral("Job"), items});
    n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        ++n;
        insert("Placement units", {"Student ID", "Placement ID", "Unit", "Version", "Cost"},
               {st, p, QString::number(1000 + n), QStringLiteral("1"), testing_support::stored_of(a)});
        const qint64 course = insert("Courses", {"Course"}, {QStringLiteral("Course%1").arg(n)});
        insert("Student courses", {"Student ID", "Course ID", "Course cost"}, {st, course, testing_support::stored_of(a)});
        insert("Student course others", {"Student ID", "Course ID", "Certificate", "Cost"},
               {st, course, QStringLiteral("Other%1").arg(n), testing_support::stored_of(a)});
    }
    const QString text = layout_text(pdf_of([&](print::Document& d) { costs(st, d); }, QStringLiteral("costs")));
    const CostBlocks blocks = cost_blocks(text);
    // The figures among the printed costs (a text printed as stored is none).
    const auto figures = [](QStringList printed) {
        printed.removeIf([](const QString& p) {
            std::int64_t cents = 0;
            return !testing_support::figure_cents(p, cents);
        });
        return printed;
    };
    QStringList listed;
    n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString l = testing_support::listed_of(a);
        listed << l;
        // The fee, then the other outcome's cost, a money column of the file.
        EXPECT_EQ(blocks.lines.at(QStringLiteral("Course : Course%1").arg(++n)),
                  figures({l, a.inMoneyColumn ? testing_support::money_counted_of(a) : l}))
            << a.stored;
        // The item's line ends with the cost as the summary tab lists it.
        const auto item = QRegularExpression(QStringLiteral("(?m)^01/04/2026\\s+Item%1\\b(.*)$").arg(n)).match(text);
        // The pattern ends the item's name at a word boundary, so that Item1 does not find Item10.
        // What is left of the line is its cost, empty if none is printed.
        ASSERT_TRUE(item.hasMatch()) << n << "\n" << text.toStdString();
        EXPECT_EQ(item.captured(1).trimmed(), l) << a.stored;
    }
    // The placement lists its cost items first and its standards after them, both in table order,
    // so the expected figures are the same list twice.
    EXPECT_EQ(blocks.lines.at(QStringLiteral("Placement : Job")), figures(listed + listed)) << text.toStdString();
    // Pins the table itself at 2063.71. If an amount is added to it or changed, this sum and the
    // grand total below have to be worked out again.
    EXPECT_EQ(testing_support::sum_cents(figures(listed)), 206371);
    // Four times the table's figures, and the 0.01 an other outcome's money
    // column holds for 0.00499.
    EXPECT_EQ(blocks.grand, QStringLiteral("$8254.85")) << text.toStdString();

    // The personal summary: the same totals, each with its "$" (none for a
    // course of no cost items whose total is nought).
    const QString personalText =
        layout_text(pdf_of([&](print::Document& d) { personal(st, d); }, QStringLiteral("personal")));
    // Finds the first total with this label at or after a position, so starting at a block's
    // heading gives that block's total. The pattern allows one blank after the colon, not a line
    // end, so an empty amount is read as empty and not taken from the next line.
    const auto total_line = [&](const QString& label, qsizetype from) {
        const auto m = QRegularExpression(QStringLiteral("(?m)^[ ]*") + label + QStringLiteral(" :[ ]?(\\S*)$"))
                           .match(personalText, from);
        EXPECT_TRUE(m.hasMatch()) << label.toStdString() << "\n" << personalText.toStdString();
        return m.captured(1);
    };
    // Turns a figure of the costs summary into the form of the personal one: 0.00 becomes nothing,
    // 12.50 becomes $12.50, and -12.50 becomes -$12.50, the sign before the dollar.
    const auto dollars = [](const QString& figure) {
        if (figure == QLatin1String("0.00"))
            return QString();
        return figure.startsWith(u'-') ? QStringLiteral("-$") + figure.mid(1) : QLatin1Char('$') + figure;
    };
    EXPECT_EQ(total_line(QStringLiteral("Total placement cost"), personalText.indexOf(QStringLiteral("Placement : Job"))),
              QLatin1Char('$') + blocks.totals.at(QStringLiteral("Placement : Job")));
    n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString course = QStringLiteral("Course : Course%1").arg(++n);
        // Tied to the whole line, so that Course1 does not find Course10.
        const qsizetype at = personalText.indexOf(QRegularExpression(QStringLiteral("(?m)^") + course + u'$'));
        // indexOf gives -1 for a heading that is not there, and the search in total_line needs a
        // true starting place.
        ASSERT_GE(at, 0) << course.toStdString();
        EXPECT_EQ(total_line(QStringLiteral("Total course cost"), at), dollars(blocks.totals.at(course))) << a.stored;
    }
    EXPECT_TRUE(personalText.endsWith(QStringLiteral("Total cost for Tama Rewi : ") + blocks.grand))
        << personalText.toStdString();
}

// The students' own example: cost items of 0.005, 0.015, 2.675 and 0.00499
// print 0.01, 0.02, 2.68 and 0.00, and both summaries total 2.71.
// A name written from right to left in a summary's total: the line reads
// in its own order, "Total cost for", the name, ":", then the amount with
// its dollar sign before the figures, as a Latin name's line reads; the name
// is drawn with its own letters in its own order between them.
TEST_F(Summaries, ARightToLeftNameLeavesTheTotalLineInOrder)
{
    struct Case {
        const char* what;
        QString first, family;
    };
    // The Latin name is the pattern the others must follow. The Hebrew one has a figure in it,
    // which runs from left to right within a name that does not and could be drawn towards the
    // amount.
    const Case cases[] = {
        {"Latin", QStringLiteral("Tama"), QStringLiteral("Rewi")},
        {"Arabic", s("بلال"), s("الأمين")},
        {"Hebrew with a figure", s("דוד 2"), s("כהן")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 st = student(c.first, c.family);
        insert("Placements", {"Student ID", "Title", "Student costs"},
               {st, QStringLiteral("Job"), QStringLiteral("01/04/2026|Boots|12.50~")});
        // Both summaries end with such a line. The label also names the file; each case writes it
        // anew and reads it before the next one does.
        for (const auto& [which, draw] : std::vector<std::pair<QString, std::function<void(print::Document&)>>>{
                 {QStringLiteral("costs"), [&](print::Document& d) { costs(st, d); }},
                 {QStringLiteral("personal"), [&](print::Document& d) { personal(st, d); }}}) {
            SCOPED_TRACE(which.toStdString());
            const std::vector<SummaryWord> words = summary_words(pdf_of(draw, which));
            // The words of the total's line (the last that starts "Total"), left to right.
            std::vector<SummaryWord> line;
            // Searches from the end, because placement and course totals hold the word "Total"
            // too. The student's total comes last in both summaries.
            const auto last = std::find_if(words.rbegin(), words.rend(), [](const SummaryWord& w) { return w.text == "Total"; });
            ASSERT_NE(last, words.rend());
            // Tops within 4 points count as one line, so the name's words still belong to it if
            // their boxes stand a little higher or lower than the Latin ones.
            for (const SummaryWord& w : words)
                if (w.page == last->page && std::abs(w.yMin - last->yMin) < 4)
                    line.push_back(w);
            // Order on the paper is what is tested, so the words are sorted by their left edge and
            // not taken in the order pdftotext writes them.
            std::sort(line.begin(), line.end(), [](const SummaryWord& a, const SummaryWord& b) { return a.xMin < b.xMin; });
            QStringList texts;
            for (const SummaryWord& w : line)
                texts << w.text;
            // Three words before the name, at least one of the name, and two after it make six.
            // Fewer would leave nothing for the checks below to cut out.
            ASSERT_GE(texts.size(), 6) << texts.join(' ').toStdString();
            EXPECT_EQ(texts.mid(0, 3), (QStringList{"Total", "cost", "for"})) << texts.join(' ').toStdString();
            EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{":", "$12.50"})) << texts.join(' ').toStdString();
            // Between them the name's words, and nothing else.
            QString name;
            // Five words of the line belong to the label, the colon and the amount; the rest, from
            // the fourth on, is the name.
            for (const QString& t : texts.mid(3, texts.size() - 5))
                name += t;
            // Blanks are dropped and the letters of both texts sorted, so the order in which the
            // name's words and letters come out of the PDF does not matter. The check is that each
            // letter is there as often as stored and that no other is.
            QString stored = c.first + c.family;
            stored.remove(' ');
            QString drawn = name;
            std::sort(stored.begin(), stored.end());
            std::sort(drawn.begin(), drawn.end());
            EXPECT_EQ(drawn, stored) << texts.join(' ').toStdString();
        }
    }
}

// Each item is rounded to cents before it is added: 0.01 + 0.02 + 2.68 + 0.00 = 2.71. Adding first
// gives 2.69999, which would print as 2.70 and not match the lines above it. Halves go up here,
// 0.005 to 0.01, unlike the credits, which go to the even number. 2.675 has no exact binary form
// and lies just below the half as a double, so plain double rounding would give 2.67.
TEST_F(Summaries, HalfCentItemsTotalAsTheirPrintedCents)
{
    const qint64 st = student(QStringLiteral("Tama"), QStringLiteral("Rewi"));
    insert("Placements", {"Student ID", "Title", "Student costs"},
           {st, QStringLiteral("Job"),
            QStringLiteral("01/04/2026|a|0.005~01/04/2026|b|0.015~01/04/2026|c|2.675~01/04/2026|d|0.00499~")});
    const QString text = layout_text(pdf_of([&](print::Document& d) { costs(st, d); }, QStringLiteral("costs")));
    const CostBlocks blocks = cost_blocks(text);
    EXPECT_EQ(blocks.lines.at(QStringLiteral("Placement : Job")),
              (QStringList{QStringLiteral("0.01"), QStringLiteral("0.02"), QStringLiteral("2.68"), QStringLiteral("0.00")}));
    EXPECT_EQ(blocks.grand, QStringLiteral("$2.71"));
    const QString personalText =
        layout_text(pdf_of([&](print::Document& d) { personal(st, d); }, QStringLiteral("personal")));
    EXPECT_TRUE(personalText.contains(QStringLiteral("Total placement cost : $2.71"))) << personalText.toStdString();
    EXPECT_TRUE(personalText.endsWith(QStringLiteral("Total cost for Tama Rewi : $2.71"))) << personalText.toStdString();
}

// The totals run over all blocks, rounded after each addition. Credits sought go 4, 6, 8, 11, 13,
// 15.5 to 16, 18, 20. Credits gained go 4, 6, 8, 10.5 to 10, 12, 14; added without rounding they
// would be 15.5. Ten standards are listed, with Forklift's twice, and six passed. The columns show
// the stored credits, such as 2.5, and leave "gained" empty for a result that does not pass.
TEST_F(Summaries, AchievementsSummaryOfTheFixture)
{
    const qint64 st = fixture();
    const QString text =
        layout_text(pdf_of([&](print::Document& d) { achievements(st, d); }, QStringLiteral("achievements")));
    EXPECT_EQ(text, QString::fromUtf8(R"(Tarnwick College                                                                      Date 14/03/2026



Corvale Achievements summary for Aroha Ngata

  Year : 12    NSID : 123456789        TEC Training No : TEC042      Programme Number : PN7

Placement : Kate's café
Area : Hospitality      Vocational Pathway : Service Industries

Unit          Version     Title                                        Level    Credits      Result     Credits
Standard                                                                                                gained
30000         1           Standard 30000                               2        4            A          4
10000         1           Standard 10000                               2        2.5          M          2.5
9999          1           Standard 9999                                2        2.5          E          2.5

Placement : Farm
Area : Agriculture        Vocational Pathway : Primary Industries

Unit          Version     Title                                        Level    Credits      Result     Credits
Standard                                                                                                gained
30001         1           Standard 30001                               2        3            N
30002         1           Standard 30002                               2        abc          X
30003         1           Standard 30003                               2        2            a
30004         1           Standard 30004                               2

Course : Barista | Basics

Unit            Version   Title                                        Level    Credits      Result     Credits
Standard                                                                                                gained
20000           2         Course standard                              3        2.5          E          2.5
Other outcome                                                                                                 Result
Barista | certificate                                                                                       Passed
Latte art
Food safety

Course : Forklift

Unit          Version     Title                                        Level    Credits      Result     Credits
Standard                                                                                                gained
20001         2           Course standard                              3        2            M          2

Course : Forklift

Unit          Version     Title                                        Level    Credits      Result     Credits
Standard                                                                                                gained
20001         2           Course standard                              3        2            M          2


Total unit standard results

Standards      10                 Standards   6            Credits         20            Credits        14
studied                           passed                   sought                        gained)")) << text.toStdString();
}

// The same rows in the same order and the same totals as with titles. Only the headings, areas and
// repeated heading rows go, so the other outcomes of the Barista course stand between its standard
// and those of Forklift.
TEST_F(Summaries, AchievementsWithoutTitlesHaveOneHeadingRow)
{
    const qint64 st = fixture();
    const QString text = layout_text(
        pdf_of([&](print::Document& d) { achievements(st, d, false); }, QStringLiteral("achievements-plain")));
    EXPECT_EQ(text, QString::fromUtf8(R"(Tarnwick College                                                                      Date 14/03/2026



Corvale Achievements summary for Aroha Ngata

  Year : 12    NSID : 123456789        TEC Training No : TEC042      Programme Number : PN7

Unit            Version   Title                                        Level    Credits      Result     Credits
Standard                                                                                                gained
30000           1         Standard 30000                               2        4            A          4
10000           1         Standard 10000                               2        2.5          M          2.5
9999            1         Standard 9999                                2        2.5          E          2.5
30001           1         Standard 30001                               2        3            N
30002           1         Standard 30002                               2        abc          X
30003           1         Standard 30003                               2        2            a
30004           1         Standard 30004                               2
20000           2         Course standard                              3        2.5          E          2.5
Other outcome                                                                                                  Result
Barista | certificate                                                                                         Passed
Latte art
Food safety
20001           2         Course standard                              3        2            M          2
20001           2         Course standard                              3        2            M          2

Total unit standard results

Standards      10                 Standards   6            Credits         20            Credits        14
studied                           passed                   sought                        gained)")) << text.toStdString();
}

// Shows what is printed when data is missing. The farm placement drops its employer lines, while
// Forklift keeps its labels with nothing after them, and its total stays empty where the costs
// summary prints 0.00. Credits are whole numbers for each block, so Barista's 2.5 is shown as 2.
// The second page begins within the first Forklift block.
TEST_F(Summaries, PersonalSummaryOfTheFixture)
{
    const qint64 st = fixture();
    const QString text = layout_text(pdf_of([&](print::Document& d) { personal(st, d); }, QStringLiteral("personal")));
    EXPECT_EQ(text, QString::fromUtf8(R"(Tarnwick College                                                                   Date 14/03/2026



Corvale summary for Aroha Ngata

  Year : 12   NSID : 123456789       TEC Training No : TEC042    Programme Number : PN7

Placement : Kate's café

  Placement Area : Hospitality                              Start Date : 01/03/2026
  Vocational Pathway : Service Industries
  Employer : Kate's Kitchen                                 End Date : 30/06/2026
  Contact : Kate Smith                                      Duration : 12 weeks
  Postal address : PO Box 12
              Main Road                                     Phone : 06 555 0101
              Tarnwick                                      Cell : 021 555 0102
              4321
  Physical address : 12 Mill Lane
              Riverside
              Tarnwick
              4322
  Total placement cost : $25.25

  Standards

    Number of standards studied : 3                         Standards passed : 3
    Number of credits sought : 8                            Credits gained : 8

Placement : Farm

  Placement Area : Agriculture                              Start Date : 05/05/2026
  Vocational Pathway : Primary Industries
  Total placement cost : $45.25

  Standards

    Number of standards studied : 4                         Standards passed : 0
    Number of credits sought : 5                            Credits gained : 0

Course : Barista | Basics

  Provider : Cafe School                                    Start Date : 02/03/2026
  Contact : Mere                                            End Date : 20/03/2026
  Phone : 06 555 0200                                       Duration : 3 weeks
  Cell : 021 555 0201
  Total course cost : $97.75

  Standards

    Number of standards studied : 1                         Standards passed : 1
    Number of credits sought : 2                            Credits gained : 2

  Other outcome : Barista | certificate                     Passed : Yes
  Other outcome : Latte art                                 Passed : No
  Other outcome : Food safety                               Passed : No

Course : Forklift

  Provider : Depot                                          Start Date :
  Contact :                                                 End Date :
  Phone :                                                   Duration :
  Cell :
  Total course cost :
Tarnwick College                                              Date 14/03/2026




  Standards

    Number of standards studied : 1    Standards passed : 1
    Number of credits sought : 2       Credits gained : 2


Course : Forklift

  Provider : Depot                     Start Date :
  Contact :                            End Date :
  Phone :                              Duration :
  Cell :
  Total course cost :

  Standards

    Number of standards studied : 1    Standards passed : 1
    Number of credits sought : 2       Credits gained : 2



Total cost for Aroha Ngata : $168.25)")) << text.toStdString();
}

// Leading blanks as the labels carry them (the PDF's layout text cannot show
// them exactly): each line as drawn.
TEST_F(Summaries, LabelsKeepTheirLeadingBlanks)
{
    const qint64 st = fixture();
    QStringList drawn;
    // Takes the text operations of a document, each one drawn text with its blanks. Table cells
    // are another kind of operation and are not among them.
    const auto collect = [&](const print::Document& doc) {
        for (const print::Page& page : doc.pages())
            for (const print::Op& op : page.ops)
                if (const auto* t = std::get_if<print::TextOp>(&op))
                    drawn << t->text;
    };
    print::Document a, b, c;
    personal(st, a);
    costs(st, b);
    achievements(st, c);
    collect(a);
    collect(b);
    collect(c);
    // Address lines after the first carry no label; their blanks bring them under the first line's
    // text.
    const QString blanks24(24, QLatin1Char(' '));
    // Each entry must equal a drawn text in full, blanks and all, as the list is searched for
    // whole strings. The texts of the right-hand column, such as the placement's "Cell" line, have
    // no leading blanks because they are placed by position.
    for (const QString& line :
         {QStringLiteral("    Year : 12     NSID : 123456789     TEC Training No : TEC042       Programme Number : PN7"),
          QStringLiteral("    Placement Area : Hospitality"), QStringLiteral("    Vocational Pathway : Service Industries"),
          QStringLiteral("    Postal address   : PO Box 12"), blanks24 + QStringLiteral("Main Road"),
          blanks24 + QStringLiteral("4322"), QStringLiteral("    Physical address : 12 Mill Lane"),
          QStringLiteral("    Total placement cost : $25.25"), QStringLiteral("        Number of standards studied : 3"),
          QStringLiteral("        Number of credits sought : 8"), QStringLiteral("    Cell  : 021 555 0201"),
          QStringLiteral("Cell  : 021 555 0102"), QStringLiteral("    Other outcome : Food safety"),
          QStringLiteral("Passed : No"), QStringLiteral("Area : Hospitality           Vocational Pathway : Service Industries"),
          QStringLiteral("Total cost for Aroha Ngata : $168.25"), QStringLiteral("    Total course cost : $97.75")})
        EXPECT_TRUE(drawn.contains(line)) << line.toStdString();
}

// The standards table is 10,400 twips wide: from the left margin it ends 66
// twips short of the paper's edge, its last column and border drawn whole.
TEST_F(Summaries, AchievementsTableRunsPastTheMarginUnclipped)
{
    // A twip is a twentieth of a point. From the left margin at 1440 the table ends at 11840
    // twips, or 592 points. The word "gained" in the heading row stands for the last column: it
    // must lie between 532 and 592 points.
    const qint64 st = fixture();
    const QString file = pdf_of([&](print::Document& d) { achievements(st, d); }, QStringLiteral("wide"));
    const std::vector<SummaryWord> words = summary_words(file);
    const auto gained = std::find_if(words.begin(), words.end(), [](const SummaryWord& w) { return w.text == "gained"; });
    ASSERT_NE(gained, words.end());
    EXPECT_GT(gained->xMin, (1440 + 9200) / 20.0);
    EXPECT_LT(gained->xMax, (1440 + 10400) / 20.0);
    // The table's right border at 1440 + 10400 twips, a column of pixels at
    // 144 dpi (10 twips a pixel) through the heading row.
    const QString base = path(QStringLiteral("edge"));
    // Makes a grey picture of the first page alone; with -singlefile the name gets no page number,
    // so the file is the base name with .pgm.
    run_tool(QStringLiteral("pdftoppm"), {"-r", "144", "-gray", "-singlefile", "-f", "1", "-l", "1", file, base});
    const QImage img(base + QStringLiteral(".pgm"));
    ASSERT_FALSE(img.isNull());
    // At 144 dots an inch a point is two pixels. Two pixels below the word's top the row is surely
    // still within the heading, where the border runs.
    const int y = int(gained->yMin * 144 / 72) + 2;
    int dark = 255;
    // The border is expected at pixel 1184, 592 points times two. Its neighbours are looked at
    // too, since a thin line may fall between pixels, and the darkest of the three counts.
    for (int x = 1183; x <= 1185; ++x)
        dark = std::min(dark, qGray(img.pixel(x, y)));
    EXPECT_LT(dark, 128) << "right border at the 10,400th twip";
    // Four pixels right of the border and still on the paper, so a light pixel here shows that the
    // line found is the table's end.
    EXPECT_GT(qGray(img.pixel(1188, y)), 200) << "nothing drawn beyond it";
}

// ================================================================ two-column rows

// Each right text at 7000 twips (350 points) on its left text's line, on the
// same page, wherever the page ends.
void expect_right_beside_left(const print::Document& doc, int expectedRows)
{
    int rows = 0;
    const double bottom = doc.PageHeight() - doc.MarginBottom();
    for (const print::Page& page : doc.pages()) {
        std::vector<const print::TextOp*> texts;
        for (const print::Op& op : page.ops)
            if (const auto* t = std::get_if<print::TextOp>(&op))
                texts.push_back(t);
        for (const print::TextOp* r : texts) {
            if (r->x != 7000)
                continue;
            ++rows;
            // The whole line must fit above the bottom margin, not just its top. The half twip
            // allows for rounding in the sums.
            EXPECT_LE(r->y + print::line_spacing(r->font), bottom + 0.5) << r->text.toStdString();
            const bool beside = std::any_of(texts.begin(), texts.end(), [&](const print::TextOp* l) {
                return l->x == doc.MarginLeft() && l->y == r->y;
            });
            EXPECT_TRUE(beside) << r->text.toStdString() << " at " << r->y;
        }
    }
    EXPECT_EQ(rows, expectedRows);
}

TEST_F(Summaries, RightTextsStandBesideTheirLeftTextAtEveryPageFoot)
{
    const qint64 st = fixture();
    // The fixture: placement 1 with employer (7 rows), placement 2 without
    // (3 rows), the Barista course (3 + 2 + 3 outcomes), Forklift twice
    // (3 + 2 each).
    const int rows = 7 + 3 + 8 + 5 + 5;
    // Drawn from the top of a page first; this document also gives the page measures for the loop.
    print::Document probe;
    personal(st, probe);
    expect_right_beside_left(probe, rows);

    const double bottom = probe.PageHeight() - probe.MarginBottom();
    // Begins the summary at 82 heights, from 3000 twips above the bottom margin down to it. The
    // step of 37 twips is less than two points, so the page end falls at many places within and
    // between the rows, where a left text could stay behind while its right one moves on.
    for (double y0 = bottom - 3000; y0 <= bottom; y0 += 37) {
        SCOPED_TRACE(y0);
        print::Document doc;
        doc.StartDoc();
        doc.setCurrentY(y0);
        // Both flags true with combined 1 is the setting that goes on the same page. Any other
        // would start a page and lose the height just set.
        bool printStarted = true, studentStarted = true;
        basPrints::print_iSummary(st, doc, printStarted, 1, studentStarted);
        expect_right_beside_left(doc, rows);
    }
}

TEST_F(Summaries, RightTextsAt350PointsInThePdf)
{
    const qint64 st = fixture();
    // Begun low on the page so that rows fall at its foot and on the next.
    const QString file = pdf_of(
        [&](print::Document& d) {
            d.StartDoc();
            // 2300 twips are 115 points above the bottom margin, room for a few rows before the
            // page ends. StartDoc has to come before the height is set.
            d.setCurrentY(d.PageHeight() - d.MarginBottom() - 2300);
            bool printStarted = true, studentStarted = true;
            basPrints::print_iSummary(st, d, printStarted, 1, studentStarted);
        },
        QStringLiteral("foot"));
    const std::vector<SummaryWord> words = summary_words(file);
    // The first words of the right-hand texts. A word at 350 points that is not in this list would
    // mean that some other text has come to stand in that column.
    const QStringList rightFirst = {"Start", "End", "Duration", "Phone", "Cell", "Standards", "Credits", "Passed"};
    int found = 0;
    std::set<int> pages;
    for (const SummaryWord& r : words) {
        // 350 points are the 7000 twips of the right column; half a point allows for the rounding
        // of the PDF's coordinates.
        if (std::abs(r.xMin - 350) > 0.5)
            continue;
        ++found;
        pages.insert(r.page);
        EXPECT_TRUE(rightFirst.contains(r.text)) << r.text.toStdString();
        // The left word must have the same top to a hundredth of a point and begin before the
        // column, so a row split over a page end or shifted by a line is found.
        const bool beside = std::any_of(words.begin(), words.end(), [&](const SummaryWord& l) {
            return l.page == r.page && l.xMin < 349 && std::abs(l.yMin - r.yMin) < 0.01;
        });
        EXPECT_TRUE(beside) << r.text.toStdString() << " on page " << r.page << " at " << r.yMin;
    }
    EXPECT_EQ(found, 28);
    // Makes sure that the starting height still does its work: if all rows fitted on one page, the
    // test would pass without trying a page end.
    EXPECT_GE(pages.size(), 2u) << "rows on both sides of a page end";
}

// ================================================================ long figures

// The costs summary's amounts, however long, print whole on one line of
// their column, right edges in line: a cost item, a standard's cost, a
// course's own cost and the totals of a student whose costs reach tens of
// millions, or hundreds of billions, or run negative.
TEST_F(Summaries, LongAmountsPrintWholeOnOneLine)
{
    struct Case {
        const char* amount;
        QStringList figures;   // as printed: the rows' amounts and the grand total
    };
    // The figures are the amount itself, the placement's total of item and standard, the course's
    // total, and the grand total of three times the amount: 2 x 57185184.54 = 114370369.08 and 3 x
    // 57185184.54 = 171555553.62. A negative grand total has its sign before the dollar.
    const Case cases[] = {
        {"57185184.54", {"57185184.54", "114370369.08", "57185184.54", "$171555553.62"}},
        {"-57185184.54", {"-57185184.54", "-114370369.08", "-57185184.54", "-$171555553.62"}},
        {"123456789012.34", {"123456789012.34", "246913578024.68", "123456789012.34", "$370370367037.02"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const QString amount = QString::fromLatin1(c.amount);
        // Each case has a student of its own, so the rows of the earlier ones do not enter its
        // totals.
        const qint64 st = student(QStringLiteral("Aroha"), QStringLiteral("Ngata %1").arg(++n));
        const qint64 p = insert("Placements", {"Student ID", "Title", "Student costs"},
                                {st, QStringLiteral("Office"), QStringLiteral("01/03/2026|Uniform|") + amount + "~"});
        insert("Placement units", {"Student ID", "Placement ID", "Unit", "Version", "Cost"},
               {st, p, QStringLiteral("1001"), QStringLiteral("1"), amount});
        const qint64 course = insert("Courses", {"Course"}, {QStringLiteral("First Aid")});
        insert("Student courses", {"Student ID", "Course ID", "Course cost"}, {st, course, amount});

        const QString file = pdf_of([&](print::Document& d) { costs(st, d); }, QStringLiteral("long"));
        const testing_support::PdfWords read = testing_support::read_pdf_words(file);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        // A long amount that ran into the text beside it would still be read as a whole word, so
        // the boxes of all words are checked against each other too.
        const QStringList overlaps = testing_support::describe_overlaps(read.words);
        EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(QStringLiteral("; ")).toStdString();
        QStringList words;
        std::vector<double> rights;   // of the amounts in the column
        for (const testing_support::PdfWord& w : read.words) {
            words << w.text;
            // Amounts in the column have no dollar sign, which keeps the grand total out of the
            // edges compared.
            if (w.text.contains(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$"))))
                rights.push_back(w.xMax);
        }
        for (const QString& figure : c.figures)
            EXPECT_TRUE(words.contains(figure)) << figure.toStdString() << " whole in " << words.join(' ').toStdString();
        // The placement's total is twice the amount and so not among the four. An amount broken
        // over two lines would lower the count.
        EXPECT_EQ(words.count(amount), 4) << "the cost item, the standard, the course's cost and its total";
        // The four of the line above and the placement's total. The check also makes sure there is
        // a first edge to compare the others with.
        ASSERT_EQ(rights.size(), 5u) << words.join(' ').toStdString();
        for (double r : rights)
            EXPECT_NEAR(r, rights.front(), 1.0) << "the amounts' right edges in line";
    }
}

// ================================================================ totals

// A student with placements and courses, costs in cents: the cost items,
// the courses' own costs and the standards' and other outcomes' costs as the
// sqlite3 tool reads them, summed by Python's decimal module, are the total
// both summaries print; each placement's and course's line in the personal
// summary is the total the costs summary gives it.
TEST_F(Summaries, TotalCostEqualsADecimalSumOfTheRows)
{
    const qint64 st = student(QStringLiteral("Tama"), QStringLiteral("Rewi"));
    int n = 0;
    // Writes an amount with two decimals from whole numbers, so no binary fraction enters the
    // test's data. Hundredths are cut to below 100 and filled up to two digits.
    const auto cents = [](int whole, int hundredths) {
        return QStringLiteral("%1.%2").arg(whole).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    };
    // Seven items whose amounts depend on the seed: seed 1 begins with "01/04/2026|Item 1|14.48~".
    // The day is one digit after a fixed 0, so there can be no more than nine items, and each
    // record must end with "~" because the script below drops what follows the last one.
    const auto items_of = [&](int seed) {
        QString items;
        for (int i = 1; i <= 7; ++i)
            items += QStringLiteral("0%1/04/2026|Item %1|%2~").arg(i).arg(cents(seed * 13 + i, seed * 37 + i * 11));
        return items;
    };
    // Employer 57 has a row; an empty key and 0 name none.
    basCV::dbYear->execute(QStringLiteral("insert into [Employers] ([ID], [Employer]) values (57, 'Kate')"));
    // The costs of a placement must count whether or not it names an employer, so the five differ
    // in that. Their number n also serves as the seed, which gives each one other amounts.
    for (const db::Value& e : {db::Value(57), db::Value(), db::Value(0), db::Value(57), db::Value(57)}) {
        ++n;
        const qint64 p = insert("Placements", {"Student ID", "Employer ID", "Title", "Student costs"},
                                {st, e, QStringLiteral("Placement %1").arg(n), items_of(n)});
        for (int u = 1; u <= 3; ++u)
            insert("Placement units", {"Student ID", "Placement ID", "Unit", "Cost"},
                   {st, p, QString::number(1000 + u), cents(u * n, u * 29 + n * 3)});
    }
    // The seeds 11 and 12 keep the items of the courses apart from those of the placements, so a
    // block printed in another's place would change the lists compared at the end.
    for (int k = 1; k <= 2; ++k) {
        const qint64 course = insert("Courses", {"Course"}, {QStringLiteral("Course %1").arg(k)});
        insert("Student courses", {"Student ID", "Course ID", "Student costs", "Course cost"},
               {st, course, items_of(10 + k), cents(100 * k, 45 + k)});
        for (int u = 1; u <= 2; ++u)
            insert("Student course units", {"Student ID", "Course ID", "Unit", "Cost"},
                   {st, course, QString::number(2000 + u), cents(u + k, u * 17 + k)});
        insert("Student course others", {"Student ID", "Course ID", "Certificate", "Cost"},
               {st, course, QStringLiteral("Other %1").arg(k), cents(k, 5 + k * 10)});
    }
    // Adds up the stored texts in decimal arithmetic, without the program's own reading or
    // rounding. Rows are parted by a control character that the data does not hold, and the empty
    // piece after the last row is skipped. The single arg fills each %1 with the student's key; %2
    // is left for Python, which puts the table name there, so a second arg on this text would
    // break the script.
    const QString script = QStringLiteral(
        "import decimal, subprocess, sys\n"
        "db = sys.argv[1]\n"
        "def rows(sql):\n"
        "    return subprocess.run(['sqlite3', '-noheader', '-list', '-newline', '\\x01', db, sql], check=True,"
        " capture_output=True, text=True).stdout.split('\\x01')\n"
        "total = decimal.Decimal(0)\n"
        "for table in ['Placements', 'Student courses']:\n"
        "    for text in rows('select [Student costs] from [%2] where [Student ID] = %1'.replace('%2', table)):\n"
        "        for record in text.split('~')[:-1]:\n"
        "            total += decimal.Decimal(record.split('|')[2])\n"
        "for sql in ['select [Course cost] from [Student courses] where [Student ID] = %1',\n"
        "            'select [Cost] from [Placement units] where [Student ID] = %1',\n"
        "            'select [Cost] from [Student course units] where [Student ID] = %1',\n"
        "            'select [Cost] from [Student course others] where [Student ID] = %1']:\n"
        "    for cost in rows(sql):\n"
        "        if cost: total += decimal.Decimal(cost)\n"
        "print(total.quantize(decimal.Decimal('0.01')))\n")
                               .arg(st);
    const QString expected =
        run_tool(testing_support::python3(), {QStringLiteral("-c"), script, basCV::sDbpath}).trimmed();
    ASSERT_FALSE(expected.isEmpty());
    // A condition on the test's data: with a last digit of 0, a total worked out in tenths could
    // pass as right. If the amounts above are changed and this fails, choose others.
    ASSERT_FALSE(expected.endsWith(QLatin1Char('0'))) << "a total in cents, not tenths";
    const QString line = QStringLiteral("Total cost for Tama Rewi : $") + expected;
    QStringList totals, lines;
    for (const auto& draw : {costs, personal}) {
        const QString text = layout_text(pdf_of([&](print::Document& d) { draw(st, d); }, QStringLiteral("total")));
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
        // Matches the total rows of both summaries, with or without the dollar sign, so one loop
        // can read either. The student's own total has another wording and is not matched.
        static const QRegularExpression each(
            QStringLiteral(R"re((?:Placement total|Course total|Total placement cost :|Total course cost :)\s+\$?([\d.]+))re"));
        // The function pointer tells which summary was drawn and so which list its totals go to.
        QStringList& out = draw == costs ? totals : lines;
        for (auto it = each.globalMatch(text); it.hasNext();)
            out << it.next().captured(1);
    }
    // Five placements and two courses. The count guards the comparison below, which two empty
    // lists would also pass; that one then needs the same amounts in the same order.
    EXPECT_EQ(lines.size(), 7);
    EXPECT_EQ(lines, totals);
}

}  // namespace
