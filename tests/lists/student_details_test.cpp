// The student details list on a year made from the template: each variant's
// rows read from the document's dump, the credit and cost totals, the head
// repeated in the personal list, the credits-by-level blocks, a large school
// checked against sqlite3 sums, and the list written as a real PDF.
#include "lists/credit_blocks.h"
#include "lists/student_details.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "store/basCV.h"
#include "support/pdf_overlap.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/stored_amounts.h"
#include "support/python3.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using db::Value;

// Runs any command-line program, despite its name: the tests also pass pdfinfo, pdffonts, pdftoppm
// and Python through it. A program that can't start, runs over two minutes or exits with a code
// other than 0 adds a failure and gives an empty string. The failure doesn't end the test, so
// callers must cope with empty output.
QString run_pdftotext(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << program << " " << args.join(' ') << " failed: " << QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A table row of the dump: its cells joined by "|", each cell prefixed by its
// alignment when that is not the default, and "*" when bold.
struct DumpRow {
    // Counted from 1 by the "page " lines of the dump; it stays 0 for rows that come before any
    // such line.
    int page = 0;
    QString cells;
    // In twentieths of a point, the unit of the margins and table widths, one entry for each cell
    // in cells.
    std::vector<double> widths;
};

QString unquote(const QString& q)
{
    QString out;
    for (qsizetype i = 0; i < q.size(); ++i) {
        if (q[i] == QLatin1Char('\\') && i + 1 < q.size()) {
            const QChar n = q[++i];
            out += n == QLatin1Char('r') ? QChar(u'\r') : n == QLatin1Char('n') ? QChar(u'\n') : n;
        } else {
            out += q[i];
        }
    }
    return out;
}

// Walks the dump line by line, counting pages and turning each "row " line into one DumpRow. The
// cell pattern finds its matches one after another along the line, so a cell written in a form it
// doesn't know is passed over and the row comes out with fewer cells and widths. A change of the
// dump's format has to be followed here.
std::vector<DumpRow> dump_rows(const QString& dump)
{
    std::vector<DumpRow> rows;
    // The captures are alignment, width, bold, background and quoted text. The text part steps
    // over escaped characters in pairs, so a quote or a " | " inside a cell doesn't end it. The
    // background is matched so that the cell is recognised, but it isn't reported; a test that
    // needs it searches the dump itself.
    static const QRegularExpression cell(R"re( \| ([<^>][-_]?)([\d.]+)( bold)?( back=\d+)? "((?:[^"\\]|\\.)*)")re");
    int page = 0;
    for (const QString& line : dump.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("page ")))
            ++page;
        if (!line.startsWith(QLatin1String("row ")))
            continue;
        DumpRow r;
        r.page = page;
        QStringList cells;
        for (auto it = cell.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            QString c;
            // Only the plain "<" is left out. An alignment with a second character is kept, which
            // is why expected cells read "<-Level 1" or ">_0.00".
            if (m.captured(1) != QLatin1String("<"))
                c += m.captured(1);
            if (!m.captured(3).isEmpty())
                c += QLatin1Char('*');
            // Lines within a cell are shown with "/" between them, which keeps the expected
            // strings on one line. A "/" that is part of the text looks the same:
            // "Gender/Ethnicity/Vehicles" and "4 Kauri Rd/Quillmere 3021" can't be told apart by
            // it.
            c += unquote(m.captured(5)).replace(QLatin1Char('\r'), QLatin1Char('/'));
            cells << c;
            r.widths.push_back(m.captured(2).toDouble());
        }
        r.cells = cells.join(QLatin1Char('|'));
        rows.push_back(r);
    }
    return rows;
}

// Drops the pages and widths, so that the rows can be compared, filtered and searched as a plain
// string list.
QStringList row_texts(const std::vector<DumpRow>& rows)
{
    QStringList out;
    for (const DumpRow& r : rows)
        out << r.cells;
    return out;
}

// The texts printed outside tables, in order (paragraph lines).
QStringList text_lines(const QString& dump)
{
    QStringList out;
    // The first capture is the font's description, taken up to the colour, and the second the
    // escaped text. The pattern is tied to both ends of the line, so table rows, headers and
    // footers don't match.
    static const QRegularExpression re(R"re(^text [\d.]+,[\d.]+ (.*?) colour=\d+ "((?:[^"\\]|\\.)*)"$)re");
    for (const QString& line : dump.split(QLatin1Char('\n'))) {
        const auto m = re.match(line);
        if (m.hasMatch())
            out << (m.captured(1).contains(QLatin1String("bold")) ? QStringLiteral("*") : QString())
                       + unquote(m.captured(2));
    }
    return out;
}

// Gives each test its own year file, a fixed school name and a fixed day, with helpers that add
// rows and one, run_list, that prints a list and parses its dump. The tests add their rows first,
// then run the list, then compare rows, texts or a saved PDF. The school name, day and open
// database are kept in basCV, outside the fixture, so TearDown has to deal with them.
class StudentDetailsTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        file = prepared_year(2016);
        // The apostrophe and the slash are there to pass through the page header unchanged, in the
        // dump as well as in the PDF.
        basCV::sSchoolname = QStringLiteral("Quillmere O'Neil/High");
        // The footer prints the day, so it's fixed to make "10 Mar, 2016" the same on each run.
        basCV::set_today(QDate(2016, 3, 10));
    }
    // Works in the reverse order of SetUp: the day is set back to a null date and the database is
    // released before the base class tears down the folder that holds the year's file.
    void TearDown() override
    {
        basCV::set_today(QDate());
        basCV::release_database();
        ProgramFolderTest::TearDown();
    }

    // Adds one row and returns its key. Column names and "?" marks are built in the same pass as
    // the parameters, so the three stay in step whatever order the map gives. Names are put in
    // brackets because many contain spaces, and values are bound, so "O'Brien" needs no quoting.
    // The map must hold at least one column, or the statement has an empty column list.
    qint64 insert(const QString& table, const std::map<QString, Value>& values)
    {
        basCV::DbJob job(QStringLiteral("test"));
        QStringList cols, marks;
        std::vector<Value> params;
        for (const auto& [k, v] : values) {
            cols << QLatin1Char('[') + k + QLatin1Char(']');
            marks << QStringLiteral("?");
            params.push_back(v);
        }
        job->execute(QStringLiteral("insert into [%1] (%2) values (%3)").arg(table, cols.join(','), marks.join(',')),
                     params);
        // The highest rowid is the new row's because no caller gives a key of its own: SQLite then
        // numbers a row one above the highest there is. A row added with an explicit low key would
        // get another row's number back here.
        return job->scalar(QStringLiteral("select max(rowid) from [%1]").arg(table)).toLong();
    }

    // The two names overwrite any of the same column in more, which is a copy, so the caller's map
    // is untouched. Columns not given are left to the table's defaults.
    qint64 student(const QString& family, const QString& first, std::map<QString, Value> more = {})
    {
        more[QStringLiteral("Family name")] = family;
        more[QStringLiteral("First names")] = first;
        return insert(QStringLiteral("Students"), more);
    }

    // The employer is a Value rather than a number so that a test can pass null for a placement
    // without one, or a key that matches no employer.
    qint64 placement(qint64 studentId, Value employer, const QString& title, std::map<QString, Value> more = {})
    {
        more[QStringLiteral("Student ID")] = studentId;
        more[QStringLiteral("Employer ID")] = employer;
        more[QStringLiteral("Title")] = title;
        // A placement counts as current unless the caller says otherwise; seed() passes 1 for the
        // one that has to stay off the lists.
        if (!more.count(QStringLiteral("Withdrawn")))
            more[QStringLiteral("Withdrawn")] = 0;
        return insert(QStringLiteral("Placements"), more);
    }

    // Credits, level and cost go in as text, just as given, so "2.5", "$5" or an empty level reach
    // the list unconverted. The version is fixed at 2 here and at 1 in course_unit, which shows in
    // the printed rows which table a standard came from.
    void placement_unit(qint64 studentId, qint64 placementId, const QString& unit, const QString& level,
                        const QString& credits, const QString& result, const QString& cost = {})
    {
        insert(QStringLiteral("Placement units"),
               {{"Student ID", studentId}, {"Placement ID", placementId}, {"Unit", unit}, {"Version", "2"},
                {"Title", "Title " + unit}, {"Level", level}, {"Credits", credits}, {"Result", result},
                {"Cost", cost}});
    }

    // Unlike placement_unit, the cost is a Value: this column holds money, and seed() stores
    // db::Currency in it.
    void course_unit(qint64 studentId, Value courseId, const QString& unit, const QString& level,
                     const QString& credits, const QString& result, Value cost = {})
    {
        insert(QStringLiteral("Student course units"),
               {{"Student ID", studentId}, {"Course ID", courseId}, {"Unit", unit}, {"Version", "1"},
                {"Title", "Title " + unit}, {"Level", level}, {"Credits", credits}, {"Result", result},
                {"Cost", cost}});
    }

    // The school of the tests: odd names, empty and partial addresses,
    // withdrawn and orphaned placements, levels and results of every kind,
    // costs in every column.
    void seed()
    {
        // The empty second address line is expected to leave a gap, "1 Quay St//Quillmere", while
        // the empty last line leaves nothing behind.
        const qint64 harbour = insert(QStringLiteral("Employers"),
                                      {{"Employer", "Harbour Motors"}, {"Contact", "Ana Reti"}, {"Address1", "1 Quay St"},
                                       {"Address2", ""}, {"Address3", "Quillmere"}, {"Address4", ""},
                                       {"Phone", "07 555 0101"}, {"Cell phone", "021 555 0101"}});
        // The code is expected in brackets after the provider, "Quillmere Polytech (8123)".
        auto_course = insert(QStringLiteral("Courses"),
                             {{"Course", "Automotive Basics"}, {"Start date", "01/02/2016"}, {"End date", "30/06/2016"},
                              {"Provider", "Quillmere Polytech"}, {"Code", "8123"}, {"Contact", "Hemi Walker"},
                              {"Phone", "07 555 0202"}, {"Cell phone", "027 555 0202"}});

        ngata = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"),
                        {{"Year", "12"}, {"NSN", "123456789"}, {"Address1", "4 Kauri Rd"}, {"Address2", "Quillmere"},
                         {"Address3", ""}, {"Address4", ""}, {"Address5", "3021"}, {"Home phone", "07 555 1111"},
                         {"Cell phone", "021 111"}, {"Email", "aroha@example.nz"}, {"Gender", "Female"},
                         {"Ethnicity", "NZ Māori"}, {"License", "Restricted"}, {"Vehical pass", true}});
        obrien = student(QStringLiteral("O'Brien"), QStringLiteral("Liam"),
                         {{"Year", "13"}, {"Address1", "Flat 2"}, {"Address2", "9 Rimu St"}, {"Address3", "Oakleigh"},
                          {"Address4", "Quillmere"}, {"Address5", "3022"}, {"Gender", "Male"},
                          {"Vehical pass", false}});
        // Zoe goes in before Adam, yet the lists are expected to print Adam first. That shows the
        // order comes from the names and not from the keys.
        smithZoe = student(QStringLiteral("Smith"), QStringLiteral("Zoe"), {{"Year", "11"}});
        smithAdam = student(QStringLiteral("Smith"), QStringLiteral("Adam"), {{"Year", "12"}});
        // Added last but expected first, since an empty family name sorts before the others; the
        // name is printed as ", Kiri".
        nameless = student(QString(), QStringLiteral("Kiri"));   // empty year level and family name

        // Ngāta: one placement with standards of every level, one withdrawn.
        const qint64 mech = placement(ngata, harbour, QStringLiteral("Mechanic"),
                                      {{"Area of Study", "Automotive"}, {"Start date", "01/03/2016"},
                                       {"End date", ""}, {"Day", "Monday"},
                                       {"Student costs", "01/03/2016|Overalls|12.50|Equipment|||~"
                                                         "02/03/2016|Boots|9.00|Equipment|||"},
                                       {"Transport to", "Bus"}, {"Transport comment", "Route 5"}});
        // The placement's cost items are records ended by "~", with fields split by "|" and the
        // amount third. The second record has no closing "~" and still counts: 12.50 + 9.00 =
        // 21.50. The standards below then cover a level and credits that end in a half, a
        // lower-case result, a level above 5 and no level at all. The "$5" is the placement's only
        // standards cost and counts as 5.00.
        placement_unit(ngata, mech, QStringLiteral("A1"), QStringLiteral("2.5"), QStringLiteral("2.5"), "A", "$5");
        placement_unit(ngata, mech, QStringLiteral("A2"), QStringLiteral("2.5"), QStringLiteral("2.5"), "M");
        placement_unit(ngata, mech, QStringLiteral("A3"), QStringLiteral("3.5"), QStringLiteral("3"), "a");
        placement_unit(ngata, mech, QStringLiteral("A4"), QStringLiteral("6"), QStringLiteral("4"), "A");
        placement_unit(ngata, mech, QStringLiteral("A5"), QString(), QStringLiteral("2"), "E");
        // Has an employer and a title like any other, so only the withdrawn mark can keep it off
        // the lists.
        placement(ngata, harbour, QStringLiteral("Withdrawn job"), {{"Withdrawn", 1}});

        // O'Brien: an employer since removed, and no employer at all.
        placement(obrien, 9999, QStringLiteral("Gone employer"));
        // A null employer and the missing one above must both leave the placement on the list with
        // empty employer cells. Reading placements only where an employer matches would lose both
        // rows.
        placement(obrien, Value(), QStringLiteral("No employer"));

        // Adam Smith: a placement of 40.00 and a course of 177.75.
        const qint64 cafe = placement(smithAdam, harbour, QStringLiteral("Cafe"),
                                      {{"Student costs", "01/03/2016|Apron|12.50~"}});
        // Completes the 40.00: 12.50 for the apron and 27.50 for the standard. It is also the only
        // credit entry at level 1, 2 attempted and none gained, because the result is "N".
        placement_unit(smithAdam, cafe, QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("2"), "N", "27.50");
        // The course's 177.75 is made of 100.00 for the course, 15.50 for the kit, 50.00 for the
        // two standards and 12.25 for the certificate added below.
        insert(QStringLiteral("Student courses"),
               {{"Student ID", smithAdam}, {"Course ID", auto_course}, {"Course cost", "100"},
                {"Student costs", "01/02/2016|Kit|15.50|Equipment|||~"}});
        // db::Currency counts ten-thousandths, so 200000 is 20.00; with the 300000 of the next
        // standard the column comes to 50.00. Both are at level 2, giving 5 + 3 = 8 credits
        // attempted and 5 gained.
        course_unit(smithAdam, auto_course, QStringLiteral("U1"), QStringLiteral("2"), QStringLiteral("5"), "A",
                    db::Currency{200000});
        course_unit(smithAdam, auto_course, QStringLiteral("U2"), QStringLiteral("2"), QStringLiteral("3"), "N",
                    db::Currency{300000});
        insert(QStringLiteral("Student course others"),
               {{"Student ID", smithAdam}, {"Course ID", auto_course}, {"Certificate", "First aid"},
                {"Abbreviation", "FA"}, {"Result", "Passed"}, {"Cost", db::Currency{122500}}});

        // Zoe Smith: a course row naming no course.
        insert(QStringLiteral("Student courses"),
               {{"Student ID", smithZoe}, {"Course ID", Value()}, {"Course cost", "$5"}});
    }

    // What one printing of a list leaves for the tests: the dump as text, the same dump parsed
    // into rows and paragraph lines, and the values that passed through the list's options.
    struct Run {
        QString dump;
        std::vector<DumpRow> rows;
        QStringList texts;
        QString format, head;
        bool started = false;
        int yields = 0;
    };

    // The list in a list state as a PDF (named in the test's folder), read
    // by poppler.
    testing_support::PdfWords pdf_of_list(int state, const QString& name)
    {
        // The document is printed in full by run_list before it's saved, and the saved file is
        // then read back, so the words and boxes returned are those of the PDF and not of the
        // document in memory.
        const QString pdf = path(name);
        print::Document vsp1;
        run_list(state, &vsp1);
        // Returned when saving fails, so that the caller's check of error stops the test with a
        // reason instead of comparing an empty word list.
        testing_support::PdfWords unsaved;
        unsaved.error = QStringLiteral("the list was not saved as ") + pdf;
        return print::save_pdf(vsp1, pdf) ? testing_support::read_pdf_words(pdf) : unsaved;
    }

    // The list as the generator runs it: the report's set-up, the head
    // repeated on new pages in list states 1 and 22, the list, the end.
    Run run_list(int state, print::Document* keep = nullptr)
    {
        // A caller that wants to save or inspect the pages passes its own document; otherwise a
        // local one serves, and only the parsed dump in Run outlives the call. A document passed
        // in is cleared first, so it can be used again.
        print::Document local;
        print::Document& vsp1 = keep ? *keep : local;
        Run r;
        vsp1.Clear();
        vsp1.ResetState();
        // The set-up starts in portrait, but the pages are expected as landscape:
        // print_student_details turns the page itself. The margins are in twentieths of a point,
        // 800 being 40 points and 1440 one inch.
        vsp1.setOrientation(print::orPortrait);
        vsp1.setFontName(QStringLiteral("Arial"));
        vsp1.setFontSize(10);
        vsp1.setHdrFontName(QStringLiteral("Arial"));
        vsp1.setHdrFontSize(12);
        vsp1.setHdrFontBold(true);
        vsp1.setMarginLeft(800);
        vsp1.setMarginTop(1440);
        vsp1.setMarginRight(800);
        vsp1.setMarginBottom(1440);
        // Only the personal list has a repeated head. For the other states both strings stay
        // empty, and the new-page handler returns at once.
        if (state == lists::sdPersonal) {
            r.format = lists::personal_table_format();
            r.head = lists::personal_table_head();
        }
        // Called by the document when it begins a page, while the list is being printed. It reads
        // r and state by reference, so it sees the head as it is at that moment and must not be
        // called after this function has returned.
        vsp1.SetNewPageHandler([&](print::Document& d) {
            if (r.head.isEmpty() || (state != 1 && state != 22))
                return;
            // A page can break in the middle of a student's row, so the font name and bold are set
            // here instead of relying on what the list was using. The size isn't set, and bold is
            // switched off afterwards for the rows that follow.
            d.setFontName(QStringLiteral("Arial"));
            d.setFontBold(true);
            d.StartTable();
            d.AddTable(r.format, r.head, {}, print::RGB(220, 220, 220));
            d.EndTable();
            d.setFontBold(false);
        });
        // The list writes back through these options: nothing in this function sets r.started, yet
        // the personal list is expected to leave it true. The last member is a callback, used here
        // only to count how often the list calls it.
        lists::StudentDetailsOptions options{r.format, r.head, r.started, QStringLiteral("2016"), [&] { ++r.yields; }};
        {
            // The job is kept in a block of its own, so the database is held only while the list
            // reads it and not during the dump.
            basCV::DbJob job(QStringLiteral("list printing"));
            lists::print_student_details(vsp1, job.db(), state, options);
        }
        // The dump is made from the ended pages, so the document has to be ended first.
        vsp1.EndDoc();
        // Takes the handler off again because it refers to this function's variables. A document
        // passed in through keep lives on after the return and would otherwise hold references to
        // variables that are gone.
        vsp1.SetNewPageHandler({});
        r.dump = print::dump(*vsp1.endedPages());
        r.rows = dump_rows(r.dump);
        r.texts = text_lines(r.dump);
        return r;
    }

    // The path of the year's database; the large school test hands it to Python as well.
    QString file;
    // Keys of the rows that seed() adds. They are 0 in a test that doesn't call it.
    qint64 auto_course = 0, ngata = 0, obrien = 0, smithZoe = 0, smithAdam = 0, nameless = 0;
};

// The head above a block of standards, as dump_rows joins its cells. It isn't bold, so no cell
// carries a star.
const QString kStandardsHead = QStringLiteral("Standards|Version|Title|Level|Credits|Result|Credits gained");

// Compares the whole list at once, so a missing, extra or misplaced row fails as well as a wrong
// cell. Labels are expected even where a student has no value, and a student without an address
// still gets "/", which is two empty lines.
TEST_F(StudentDetailsTest, PersonalRowsOfEachStudentInNameOrder)
{
    seed();
    const Run r = run_list(lists::sdPersonal);
    EXPECT_TRUE(r.started);
    const QStringList expected = {
        "*Name|*Details|*Address|*Phones|*Gender/Ethnicity/Vehicles",
        "*, Kiri|Year : /NSN : |/|Home : /Cell : /Email : |Gender /Ethnicity : /Driver's license : /Vehical pass : No",
        "*Ngāta, Aroha|Year : 12/NSN : 123456789|4 Kauri Rd/Quillmere 3021|Home : 07 555 1111/Cell : 021 111/"
        "Email : aroha@example.nz|Gender Female/Ethnicity : NZ Māori/Driver's license : Restricted/Vehical pass : Yes",
        "*O'Brien, Liam|Year : 13/NSN : |Flat 2/9 Rimu St/Oakleigh/Quillmere 3022|Home : /Cell : /Email : |"
        "Gender Male/Ethnicity : /Driver's license : /Vehical pass : No",
        "*Smith, Adam|Year : 12/NSN : |/|Home : /Cell : /Email : |Gender /Ethnicity : /Driver's license : /Vehical pass : No",
        "*Smith, Zoe|Year : 11/NSN : |/|Home : /Cell : /Email : |Gender /Ethnicity : /Driver's license : /Vehical pass : No",
    };
    EXPECT_EQ(row_texts(r.rows), expected);
    // The head and the students' rows share these widths, or the columns wouldn't line up under
    // their titles. They add up to 14700, the full width that the cost rows and credit blocks use
    // too.
    for (const DumpRow& row : r.rows)
        EXPECT_EQ(row.widths, (std::vector<double>{2700, 1800, 3600, 3600, 3000}));
    // Only the count follows the students.
    EXPECT_EQ(r.texts.filter(QStringLiteral("Number of students")), QStringList{"Number of students : 5"});
    EXPECT_FALSE(r.dump.contains(QStringLiteral("Totals")));
    EXPECT_TRUE(r.dump.contains(QStringLiteral("page 1 landscape")));
    // The "||" leaves the middle part of the header empty: the school stands at one side and the
    // list's title at the other. The footer below has the same form.
    EXPECT_TRUE(r.dump.contains(QStringLiteral("header \"Quillmere O'Neil/High||Student basic details\"")));
    EXPECT_TRUE(r.dump.contains(QStringLiteral("footer \"10 Mar, 2016||Year : 2016\"")));
    // The format and head must come out as they went in, since the new-page handler draws from
    // these same strings on later pages.
    EXPECT_EQ(r.format, lists::personal_table_format());
    EXPECT_EQ(r.head, lists::personal_table_head());
}

TEST_F(StudentDetailsTest, PlacementsAndCoursesRows)
{
    seed();
    const Run r = run_list(lists::sdPlacementsCourses);
    const QStringList rows = row_texts(r.rows);
    // With no end date and no area heading beyond the label, each label still prints, so the cells
    // keep the same number of lines for every placement.
    const QString mechanic =
        "Placement : Mechanic|Area of study : /Automotive|Harbour Motors/1 Quay St//Quillmere|"
        "Ana Reti/Ph : 07 555 0101/Cell : 021 555 0101|Start date : 01/03/2016/End date : /Day : Monday";
    const QString autoCourse = "Course : Automotive Basics|Provider : /Quillmere Polytech (8123)|"
                               "Contact : Hemi Walker/Ph : 07 555 0202/Cell : 027 555 0202|"
                               "Start date : 01/02/2016/End date : 30/06/2016";
    // Personal rows are taken from the result itself, so in this comparison they only hold their
    // places. What it pins down is the number of rows and the placement and course rows between
    // them: each student's row comes first, then placements, then courses. The two name checks
    // afterwards tie Ngāta and O'Brien to their positions.
    const QStringList expected = {
        "*, Kiri|Year : /NSN : |/|Home : /Cell : /Email : |Gender /Ethnicity : /Driver's license : /Vehical pass : No",
        rows[1],   // Ngāta's personal row, as in the personal list
        mechanic,
        rows[3],   // O'Brien
        "Placement : Gone employer|Area of study : /|||Start date : /End date : /Day : ",
        "Placement : No employer|Area of study : /|||Start date : /End date : /Day : ",
        rows[6],   // Adam Smith
        "Placement : Cafe|Area of study : /|Harbour Motors/1 Quay St//Quillmere|"
        "Ana Reti/Ph : 07 555 0101/Cell : 021 555 0101|Start date : /End date : /Day : ",
        autoCourse,
        rows[9],   // Zoe Smith
        "|||",     // her course names no course
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(rows[1].startsWith("*Ngāta, Aroha|"));
    EXPECT_TRUE(rows[3].startsWith("*O'Brien, Liam|"));
    EXPECT_FALSE(r.dump.contains("Withdrawn job"));
    EXPECT_EQ(r.yields, 2);   // once for each student with courses
    EXPECT_FALSE(r.dump.contains(kStandardsHead));
    EXPECT_EQ(r.texts.filter(QStringLiteral("Number of students")), QStringList{"Number of students : 5"});
}

TEST_F(StudentDetailsTest, TransportRowUnderEachPlacement)
{
    seed();
    const Run r = run_list(lists::sdTransport);
    const QStringList transport = row_texts(r.rows).filter(QStringLiteral("Transport to : "));
    // Four rows for the four current placements: Ngāta's, O'Brien's two and Adam's. The withdrawn
    // one gets none, and a placement without transport details still gets its row of labels.
    EXPECT_EQ(transport, (QStringList{"Transport to : Bus|Transport back : |Details : Route 5",
                                      "Transport to : |Transport back : |Details : ",
                                      "Transport to : |Transport back : |Details : ",
                                      "Transport to : |Transport back : |Details : "}));
    // The three transport columns also fill 14700: 3200 + 3200 + 8300.
    for (const DumpRow& row : r.rows)
        if (row.cells.startsWith("Transport to"))
            EXPECT_EQ(row.widths, (std::vector<double>{3200, 3200, 8300}));
}

TEST_F(StudentDetailsTest, UnitStandardsCountedByLevelAndResult)
{
    seed();
    const Run r = run_list(lists::sdUnitStandards);
    const QStringList rows = row_texts(r.rows);
    // Ngāta's block: name above the table, then the placement's standards.
    const qsizetype at = rows.indexOf(QRegularExpression("^Placement : Mechanic\\|.*"));
    // The row before this one is read next, so the placement must be found and must not be the
    // first row.
    ASSERT_GE(at, 1);
    EXPECT_TRUE(rows[at - 1].startsWith("Personal details|Year : 12/"));
    // Six rows are the head and five standards. The student's credit block is therefore expected
    // right after them, seven rows below the placement.
    const QStringList standards = rows.mid(at + 1, 6);
    // The last column repeats the stored credits for A, M and E and is empty for other results. A4
    // shows 4 gained here although its level 6 keeps it out of the block below. In that block each
    // 2.5 is rounded to 2 before it is added, so Ngāta has 4 gained of 4 + 3 = 7 attempted, or
    // 57%.
    EXPECT_EQ(standards, (QStringList{kStandardsHead,
                                      "Standard : A1|2|Title A1|2.5|2.5|A|2.5",
                                      "Standard : A2|2|Title A2|2.5|2.5|M|2.5",
                                      "Standard : A3|2|Title A3|3.5|3|a|",
                                      "Standard : A4|2|Title A4|6|4|A|4",
                                      "Standard : A5|2|Title A5||2|E|2"}));
    // 2.5 + 2.5 = 4 at level 2 (halves to even); 3.5 is level 4; level 6 and
    // no level count nowhere; "a" is not achieved.
    EXPECT_EQ(rows[at + 7], "Credits attempted/gained|<-Level 1|<-Attmptd/0|<-Gained/0|<-Level 2|<-Attmptd/4|<-Gained/4|"
                            "<-Level 3|<-Attmptd/0|<-Gained/0|<-Level 4|<-Attmptd/3|<-Gained/0|<-Level 5|<-Attmptd/0|<-Gained/0|"
                            "Success : 57%");
    // In this list the student's name is a bold paragraph above the table and not a cell, so it's
    // looked for in the texts.
    EXPECT_TRUE(r.texts.contains("*Ngāta, Aroha"));

    // Adam Smith's course: its standards and other assessments under it.
    const qsizetype course = rows.indexOf(QRegularExpression("^Course : Automotive Basics\\|.*"));
    ASSERT_GE(course, 0);
    // Five rows: the standards' head, two standards, the head of the other assessments and one
    // assessment. The credit block comes sixth.
    EXPECT_EQ(rows.mid(course + 1, 5), (QStringList{kStandardsHead, "Standard : U1|1|Title U1|2|5|A|5",
                                                    "Standard : U2|1|Title U2|2|3|N|",
                                                    "Other assessment|Abbreviation|Result", "First aid|FA|Passed"}));
    // One block covers both of Adam's sources: level 1 holds the 2 credits of his cafe placement,
    // level 2 the 5 + 3 of his course.
    EXPECT_TRUE(rows[course + 6].contains("<-Attmptd/2|") && rows[course + 6].contains("<-Level 2|<-Attmptd/8|<-Gained/5|"))
        << rows[course + 6];
    // Zoe's course that names none: an empty row, no heads, no error.
    EXPECT_TRUE(rows.contains("|||"));

    // The list: level 1 2/0, level 2 12/9, level 4 3/0 over five students.
    EXPECT_EQ(r.texts.filter(QStringLiteral("Number of students")), QStringList{"Number of students : 5"});
    ASSERT_TRUE(r.texts.contains("Totals") && r.texts.contains("Averages"));
    const QStringList blocks = rows.filter(QRegularExpression("^Credits attempted/gained"));
    ASSERT_EQ(blocks.size(), 7);   // five students, totals, averages
    // Level 2 adds Ngāta's 4 of 4 to Adam's 5 of 8. Over all levels that is 9 gained of 2 + 12 + 3
    // = 17 attempted, 52.9%, printed as 53%.
    EXPECT_EQ(blocks[5], "Credits attempted/gained|<-Level 1|<-Attmptd/2|<-Gained/0|<-Level 2|<-Attmptd/12|<-Gained/9|"
                         "<-Level 3|<-Attmptd/0|<-Gained/0|<-Level 4|<-Attmptd/3|<-Gained/0|<-Level 5|<-Attmptd/0|<-Gained/0|"
                         "Success : 53%");
    // Each total divided by five students, with two decimals and no 0 before the point: 2 / 5
    // gives .40 and 9 / 5 gives 1.80. The rate is worked out again from the averages, 1.80 of
    // 3.40, and comes to 53% here as well.
    EXPECT_EQ(blocks[6], "Credits attempted/gained|<-Level 1|<-Attmptd/.40|<-Gained/.00|<-Level 2|<-Attmptd/2.40|"
                         "<-Gained/1.80|<-Level 3|<-Attmptd/.00|<-Gained/.00|<-Level 4|<-Attmptd/.60|<-Gained/.00|"
                         "<-Level 5|<-Attmptd/.00|<-Gained/.00|Success : 53%");
    EXPECT_TRUE(r.texts.contains("The two success rates may differ slightly due to rounding errors in the calculations"));
}

TEST_F(StudentDetailsTest, CostsOfPlacementsAndCourses)
{
    seed();
    const Run r = run_list(lists::sdCosts);
    const QStringList rows = row_texts(r.rows);
    // Keeps only the money rows, which leaves their order visible: a student's placements, then
    // courses, then the total, printed as 0.00 even for a student with neither.
    EXPECT_EQ(rows.filter(QRegularExpression("^(Placement|Course|Total costs)")),
              (QStringList{
                  "Total costs for , Kiri|>_0.00",
                  // The record after the last "~" counts, as the students window's grid shows it; a "$5"
                  // cost adds the 5.00 it shows.
                  "Placement : Mechanic|Total student costs|>_21.50|Total standard costs|>_5.00|Combined total|>_26.50",
                  "Total costs for Ngāta, Aroha|>_26.50",
                  "Placement : Gone employer|Total student costs|>_0.00|Total standard costs|>_0.00|Combined total|>_0.00",
                  "Placement : No employer|Total student costs|>_0.00|Total standard costs|>_0.00|Combined total|>_0.00",
                  "Total costs for O'Brien, Liam|>_0.00",
                  "Placement : Cafe|Total student costs|>_12.50|Total standard costs|>_27.50|Combined total|>_40.00",
                  "Course : Automotive Basics|Course cost|>_100.00|Student costs|>_15.50|U/S costs|>_50.00|"
                  "Outcome costs|>_12.25|Combined total|>_177.75",
                  "Total costs for Smith, Adam|>_217.75",
                  // a course cost stored as "$5" counts as the 5.00 it shows
                  "Course : |Course cost|>_5.00|Student costs|>_0.00|U/S costs|>_0.00|Outcome costs|>_0.00|"
                  "Combined total|>_5.00",
                  "Total costs for Smith, Zoe|>_5.00",
              }));
    // Rows with four, seven and more cells divide the width differently, but each must fill
    // exactly 14700, or the last column's figures would not share a right edge. The widths are
    // whole numbers, so comparing the sum as a double is exact.
    for (const DumpRow& row : r.rows) {
        double sum = 0;
        for (double w : row.widths)
            sum += w;
        EXPECT_EQ(sum, 14700) << row.cells;
    }
    EXPECT_FALSE(r.dump.contains(kStandardsHead));
    EXPECT_FALSE(r.dump.contains(QStringLiteral("Totals")));
}

// Every money column of the costs list prints the figure its amounts count,
// an empty or unreadable fee as 0.00; each combined total is the sum of the
// figures printed beside it, and each student's total the sum of the
// combined totals printed above it, as pdftotext reads the list. One student
// for each stored amount, used as every kind of cost; one more with all of
// them as the cost items of one course.
TEST_F(StudentDetailsTest, CostColumnsPrintTheFiguresTheyCount)
{
    // Gives one student a placement and a course and stores the same amount in every place a cost
    // can come from: the items of both, a standard of each, the course's own cost and another
    // assessment. One amount thus goes through each way the list has of reading money.
    const auto fill = [&](qint64 s, const QString& title, const QString& items, const QString& cost) {
        const qint64 p = insert(QStringLiteral("Placements"),
                                {{"Student ID", s}, {"Title", QStringLiteral("Job ") + title}, {"Withdrawn", 0},
                                 {"Student costs", items}});
        insert(QStringLiteral("Placement units"), {{"Student ID", s}, {"Placement ID", p}, {"Unit", QStringLiteral("100")},
                                                   {"Cost", cost}});
        const qint64 c = insert(QStringLiteral("Courses"), {{"Course", title}});
        insert(QStringLiteral("Student courses"),
               {{"Student ID", s}, {"Course ID", c}, {"Course cost", cost}, {"Student costs", items}});
        // The amount is bound as text here too, although this column and the next table's hold
        // money. What they are expected to count comes from money_counted_of, while the text
        // columns follow counted_of.
        insert(QStringLiteral("Student course units"), {{"Student ID", s}, {"Course ID", c}, {"Unit", QStringLiteral("100")},
                                                        {"Cost", cost}});
        insert(QStringLiteral("Student course others"),
               {{"Student ID", s}, {"Course ID", c}, {"Certificate", QStringLiteral("Other")}, {"Cost", cost}});
    };
    // One cost item in its stored form, with the amount third and a closing "~", so that items can
    // simply be joined to make a longer list.
    const auto item = [](const QString& amount) { return QStringLiteral("01/02/2016|Item|") + amount + QStringLiteral("|||~"); };
    int n = 0;
    QString all;
    for (const auto& a : testing_support::kStoredAmounts) {
        ++n;
        // The number has two digits in the student's name, so the names sort in the order of the
        // amounts and none is the beginning of another.
        fill(student(QStringLiteral("Amos%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("Kim")),
             QStringLiteral("Course%1").arg(n), item(testing_support::stored_of(a)), testing_support::stored_of(a));
        all += item(testing_support::stored_of(a));
    }
    // This student has all the amounts as items and an empty cost elsewhere, so the fee should
    // print as 0.00 and the items as the sum of what each amount counts for.
    fill(student(QStringLiteral("Zed"), QStringLiteral("All")), QStringLiteral("Everything"), all, QString());
    const QString pdf = path(QStringLiteral("costs.pdf"));
    {
        print::Document vsp1;
        run_list(lists::sdCosts, &vsp1);
        ASSERT_TRUE(print::save_pdf(vsp1, pdf));
    }
    // With -layout the cells of a table row stay on one line in their order across the page, which
    // the patterns below depend on; "-" sends the text to standard output.
    const QString text = run_pdftotext("pdftotext", {"-layout", pdf, "-"});
    // The figures of one student's block, checked against each other; the
    // printed course cost and cost items total are given back.
    const auto block = [&](const QString& name, const QString& course) {
        // The title is followed by white space in each pattern, so "Course1" can't be taken for
        // "Course10". White space of any length is allowed between cells, since the layout decides
        // how wide the gaps are.
        const auto p = QRegularExpression(QStringLiteral("Placement : Job ") + course +
                                          QStringLiteral("\\s+Total student costs\\s+(\\S+)\\s+"
                                                         "Total standard costs\\s+(\\S+)\\s+Combined total\\s+(\\S+)"))
                           .match(text);
        const auto c = QRegularExpression(QStringLiteral("Course : ") + course +
                                          QStringLiteral("\\s+Course cost\\s+(\\S+)\\s+Student costs\\s+(\\S+)\\s+"
                                                         "U/S costs\\s+(\\S+)\\s+Outcome costs\\s+(\\S+)\\s+"
                                                         "Combined total\\s+(\\S+)"))
                           .match(text);
        const auto t = QRegularExpression(QStringLiteral("Total costs for ") + QRegularExpression::escape(name) +
                                          QStringLiteral("\\s+(\\S+)"))
                           .match(text);
        EXPECT_TRUE(p.hasMatch() && c.hasMatch() && t.hasMatch()) << name.toStdString() << "\n" << text.toStdString();
        // A fatal assertion can't be used in a function that returns a value, so after the failure
        // is noted the lambda returns two empty strings. They differ from any expected figures,
        // and they are enough for the two entries read at the end.
        if (!p.hasMatch() || !c.hasMatch() || !t.hasMatch())
            return QStringList{QString(), QString()};
        using testing_support::sum_cents;
        // The printed figures are added in whole cents, so the comparison has no rounding of its
        // own. It shows that a reader adding up the row gets the total printed at its end.
        EXPECT_EQ(sum_cents({p.captured(3)}), sum_cents({p.captured(1), p.captured(2)})) << name.toStdString();
        EXPECT_EQ(sum_cents({c.captured(5)}),
                  sum_cents({c.captured(1), c.captured(2), c.captured(3), c.captured(4)}))
            << name.toStdString();
        EXPECT_EQ(sum_cents({t.captured(1)}), sum_cents({p.captured(3), c.captured(5)})) << name.toStdString();
        // Every placement cost figure the course row prints too.
        EXPECT_EQ(p.captured(1), c.captured(2)) << name.toStdString();
        // The order is course cost, course items, course standards, other assessments and
        // placement standards, matching the expected list in the loop below.
        return QStringList{c.captured(1), c.captured(2), c.captured(3), c.captured(4), p.captured(2)};
    };
    // Starts again from 0 so that the second pass over the amounts rebuilds the same names as the
    // first.
    n = 0;
    QStringList counted;
    for (const auto& a : testing_support::kStoredAmounts) {
        ++n;
        const QStringList got = block(QStringLiteral("Amos%1, Kim").arg(n, 2, 10, QLatin1Char('0')),
                                      QStringLiteral("Course%1").arg(n));
        // Fee, cost items, standards (a money column), assessments (a money
        // column) and the placement's standards.
        EXPECT_EQ(got, (QStringList{testing_support::counted_of(a), testing_support::counted_of(a),
                                    testing_support::money_counted_of(a), testing_support::money_counted_of(a),
                                    testing_support::counted_of(a)}))
            << a.stored;
        counted << testing_support::counted_of(a);
    }
    const QStringList everything = block(QStringLiteral("Zed, All"), QStringLiteral("Everything"));
    const QString sum = testing_support::cents_text(testing_support::sum_cents(counted));
    // The sum is also written out as a literal, so a change to the shared amounts or to what they
    // count as shows up here and isn't simply followed by both sides.
    EXPECT_EQ(sum, QStringLiteral("2063.71"));
    ASSERT_GE(everything.size(), 2);
    EXPECT_EQ(everything[0], QStringLiteral("0.00"));
    EXPECT_EQ(everything[1], sum);
}

// The costs list's figures, however long, print whole on one line, each at
// its column's right edge: every cost of a student's placement and course
// (cost items, standards, the course's own cost, other outcomes) the same
// amount, so that the combined totals and the student's total run longer.
TEST_F(StudentDetailsTest, LongCostFiguresPrintWholeAtTheirColumnsRightEdge)
{
    // In cents: 1234567.89, then 57185184.54 with either sign, then 123456789012.34, which at 15
    // characters is longer than the column allows for.
    const std::int64_t amounts[] = {123456789, 5718518454, -5718518454, 12345678901234};
    char letter = 'A';
    for (const std::int64_t cents : amounts) {
        const QString amount = testing_support::cents_text(cents);
        // The letter gives each amount its own student, so each student's total covers one amount
        // only.
        const qint64 s = student(QStringLiteral("Whārekāwakawa ") + QLatin1Char(letter++), QStringLiteral("Mereana"));
        const QString items = QStringLiteral("01/02/2016|Item|") + amount + QStringLiteral("|||~");
        const qint64 p = insert(QStringLiteral("Placements"), {{"Student ID", s}, {"Title", QStringLiteral("Office")},
                                                              {"Withdrawn", 0}, {"Student costs", items}});
        insert(QStringLiteral("Placement units"),
               {{"Student ID", s}, {"Placement ID", p}, {"Unit", QStringLiteral("100")}, {"Cost", amount}});
        const qint64 c = insert(QStringLiteral("Courses"), {{"Course", QStringLiteral("Carpentry")}});
        insert(QStringLiteral("Student courses"),
               {{"Student ID", s}, {"Course ID", c}, {"Course cost", amount}, {"Student costs", items}});
        insert(QStringLiteral("Student course units"),
               {{"Student ID", s}, {"Course ID", c}, {"Unit", QStringLiteral("100")}, {"Cost", amount}});
        insert(QStringLiteral("Student course others"),
               {{"Student ID", s}, {"Course ID", c}, {"Certificate", QStringLiteral("Other")}, {"Cost", amount}});
    }
    const testing_support::PdfWords read = pdf_of_list(lists::sdCosts, QStringLiteral("long costs.pdf"));
    ASSERT_TRUE(read.error.isEmpty()) << read.error;
    // Looks for printed words that lie over one another, which is what a figure too long for its
    // cell could do to its neighbour.
    const QStringList overlaps = testing_support::describe_overlaps(read.words);
    EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(QStringLiteral("; "));
    // The columns' right edges (the margin, 800, and the rows' widths), less
    // the cell's padding, in points.
    // Figures of up to 14 characters find their room in the labels beside
    // them; a longer one moves the columns after it right.
    std::vector<double> edges;
    // The first three edges belong to the placement row and the other four to the course row,
    // which also ends at 14700. Adding the left margin and taking off the padding gives the place
    // where the text ends; dividing by 20 turns it into the points that the PDF's boxes use.
    for (const double edge : {8100, 11700, 14700, 6540, 8580, 10620, 12660})
        edges.push_back((800 + edge - print::kCellPadX) / 20);
    QStringList words;
    for (const testing_support::PdfWord& w : read.words) {
        words << w.text;
        // Passes over words that aren't amounts, and figures above 14 characters, whose columns
        // may move. The count below still covers those, as it looks only at the text.
        if (!w.text.contains(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$"))) || w.text.size() > 14)
            continue;
        const bool atAnEdge = std::any_of(edges.begin(), edges.end(), [&](double e) { return std::abs(w.xMax - e) < 1; });
        EXPECT_TRUE(atAnEdge) << w.text << " ends at " << w.xMax;
    }
    // For 1234567.89, the figure itself appears six times: two in the placement row and four in
    // the course row. Then come 2469135.78 as the placement's combined total, 4938271.56 as the
    // course's and 7407407.34 as the student's, once each. A figure that was cut or broken over
    // two lines would not be found as one word.
    for (const std::int64_t cents : amounts) {
        SCOPED_TRACE(testing_support::cents_text(cents));
        // The placement's two figures and its combined total; the course's
        // four and its combined total; the student's total.
        for (const auto& [times, count] : {std::pair{1, 6}, std::pair{2, 1}, std::pair{4, 1}, std::pair{6, 1}})
            EXPECT_EQ(words.count(testing_support::cents_text(cents * times)), count)
                << testing_support::cents_text(cents * times) << " whole in " << words.join(' ');
    }
}

// A course whose provider is named from right to left, as the list of
// placements and courses prints it: the provider's name, then its code in
// brackets after it, as for any provider.
TEST_F(StudentDetailsTest, ARightToLeftProviderIsFollowedByItsCode)
{
    // The second name ends in a digit, which runs from left to right inside a right-to-left name
    // and could draw the code that follows into the wrong place.
    const QString providers[] = {QStringLiteral("كلية الميناء"), QStringLiteral("מכללה 2")};
    const qint64 s = student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"));
    // Raised before each use, so the codes are 8121 and 8122. The second loop starts from 8120
    // again to look for the same two.
    int code = 8120;
    for (const QString& provider : providers) {
        const qint64 c = insert(QStringLiteral("Courses"), {{"Course", QStringLiteral("Carpentry")},
                                                           {"Provider", provider},
                                                           {"Code", QString::number(++code)}});
        insert(QStringLiteral("Student courses"), {{"Student ID", s}, {"Course ID", c}});
    }
    const testing_support::PdfWords read = pdf_of_list(lists::sdPlacementsCourses, QStringLiteral("providers.pdf"));
    ASSERT_TRUE(read.error.isEmpty()) << read.error;
    code = 8120;
    for (const QString& provider : providers) {
        SCOPED_TRACE(provider.toStdString());
        const QString figures = QString::number(++code);
        // Searched with contains, because the brackets around the code may belong to the same word
        // in the PDF.
        const auto coded = std::find_if(read.words.begin(), read.words.end(),
                                        [&](const testing_support::PdfWord& w) { return w.text.contains(figures); });
        ASSERT_NE(coded, read.words.end()) << "the code is printed";
        QStringList line;
        for (const testing_support::PdfWord& w : read.words) {
            // Keeps to the code's own line: the same page and a lower edge within 2 points. The
            // code itself is left out by its address.
            if (w.page != coded->page || std::abs(w.yMax - coded->yMax) > 2 || &w == &*coded)
                continue;
            // A word belongs to the name if it shares a letter with it. Single letters are
            // compared because the PDF may give the letters of such a word in another order;
            // digits don't count, as they could come from elsewhere on the line.
            if (std::any_of(w.text.begin(), w.text.end(), [&](QChar ch) { return provider.contains(ch) && ch.isLetter(); })) {
                line << w.text;
                EXPECT_LT(w.xMax, coded->xMin) << w.text.toStdString() << " of the name stands right of the code " << coded->text.toStdString();
            }
        }
        // Without this, a name that was missing or on another line would pass, as the loop would
        // have compared nothing.
        EXPECT_FALSE(line.isEmpty()) << "the provider's name is on the code's line";
    }
}

TEST_F(StudentDetailsTest, HeadOnEveryPageOfThePersonalListOnly)
{
    seed();
    // Enough further students to fill more than one page in each of the lists; the page count is
    // asserted below, since on a single page there would be no repeated head to look for.
    for (int i = 0; i < 60; ++i)
        student(QStringLiteral("Taylor"), QStringLiteral("Student %1").arg(i, 2, 10, QLatin1Char('0')));
    const struct { int state; bool head; } cases[] = {{1, true}, {2, false}, {3, false}, {4, false}, {14, false}};
    for (const auto& c : cases) {
        const Run r = run_list(c.state);
        // For each page, the index of its first table row. Rows come in page order, so the first
        // one seen for a page is kept.
        std::map<int, int> firstOfPage;
        int pages = 0;
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            pages = std::max(pages, r.rows[i].page);
            if (!firstOfPage.count(r.rows[i].page))
                firstOfPage[r.rows[i].page] = int(i);
        }
        ASSERT_GE(pages, 2) << c.state;
        int heads = 0;
        for (const DumpRow& row : r.rows)
            heads += row.cells == "*Name|*Details|*Address|*Phones|*Gender/Ethnicity/Vehicles";
        // As many heads as pages, together with a head at the top of each page, means that no page
        // has a second one further down.
        EXPECT_EQ(heads, c.head ? pages : 0) << c.state;
        if (c.head) {
            for (const auto& [page, i] : firstOfPage)
                EXPECT_EQ(r.rows[i].cells, "*Name|*Details|*Address|*Phones|*Gender/Ethnicity/Vehicles") << page;
            // The head's grey, RGB(220, 220, 220), as one number: 220 + 220 * 256 + 220 * 65536 =
            // 14474460.
            EXPECT_TRUE(r.dump.contains("back=14474460"));
        }
    }
}

// A student's name, printed above the student's rows, never stands alone at
// the foot of a page: with the first student's block ever taller, each name
// is followed on its own page by the student's first row.
TEST_F(StudentDetailsTest, AStudentsNameStaysWithItsFirstRow)
{
    const qint64 first = student(QStringLiteral("Aaron"), QStringLiteral("First"));
    for (int i = 0; i < 40; ++i)
        student(QStringLiteral("Taylor"), QStringLiteral("Student %1").arg(i, 2, 10, QLatin1Char('0')),
                {{"Address1", "1 Long Road"}, {"Address2", "Quillmere"}});
    int moved = 0;
    // Each pass adds one more placement to the student who comes first, which pushes the later
    // names further down the page. Over ten passes some name reaches the foot, where it has to
    // move on with its row.
    for (int extra = 0; extra < 10; ++extra) {
        placement(first, Value(), QStringLiteral("Placement %1").arg(extra));
        // These two lists print the name as a paragraph above the table; in the others it is a
        // cell of the student's row and can't be parted from it.
        for (int state : {lists::sdUnitStandards, lists::sdCosts}) {
            SCOPED_TRACE(QStringLiteral("%1 placements, list %2").arg(extra + 1).arg(state).toStdString());
            print::Document doc;
            run_list(state, &doc);
            int pageNo = 0;
            for (const print::Page& page : doc.pages()) {
                ++pageNo;
                // Set when a name is met and cleared by the next table row. If it is still set
                // after the page's last operation, the name was left without its row.
                bool nameWaiting = false;
                QString name;
                for (const print::Op& op : page.ops) {
                    // A name is recognised by its form: bold, 10 points, with the comma between
                    // family and first names.
                    if (const auto* t = std::get_if<print::TextOp>(&op);
                        t && t->font.bold && t->font.size == 10 && t->text.contains(QLatin1Char(','))) {
                        nameWaiting = true;
                        name = t->text;
                        // Counts names within 400 units, 20 points, of the top margin on a later
                        // page. The final check needs at least one, or the passes would never have
                        // brought a name to a page's edge.
                        if (pageNo > 1 && t->y < 1440 + 400)
                            ++moved;
                    } else if (std::holds_alternative<print::TableRowOp>(op)) {
                        nameWaiting = false;
                    }
                }
                EXPECT_FALSE(nameWaiting) << name.toStdString() << " alone at the foot of page " << pageNo;
            }
        }
    }
    EXPECT_GT(moved, 0) << "some name began a page";
}

TEST_F(StudentDetailsTest, NoStudents)
{
    const struct { int state; QStringList texts; } cases[] = {
        {1, {"Number of students : 0"}},
        {2, {"Number of students : 0"}},
        {3, {"Number of students : 0", "Totals", "Averages",
             "The two success rates may differ slightly due to rounding errors in the calculations"}},
        {4, {"Number of students : 0"}},
    };
    for (const auto& c : cases) {
        const Run r = run_list(c.state);
        QStringList texts = r.texts;
        // Blank paragraphs used for spacing also appear among the texts and aren't part of what is
        // compared.
        texts.removeAll(QString());
        EXPECT_EQ(texts, c.texts) << c.state;
        // With no students the averages read "0.00" and not ".00": perc has a fixed text for a
        // divisor of 0 and doesn't shorten it as it does a quotient below 1.
        if (c.state == 3) {
            EXPECT_EQ(row_texts(r.rows),
                      (QStringList{"Credits attempted/gained|<-Level 1|<-Attmptd/0|<-Gained/0|<-Level 2|<-Attmptd/0|<-Gained/0|"
                                   "<-Level 3|<-Attmptd/0|<-Gained/0|<-Level 4|<-Attmptd/0|<-Gained/0|<-Level 5|<-Attmptd/0|"
                                   "<-Gained/0|Success : 0%",
                                   "Credits attempted/gained|<-Level 1|<-Attmptd/0.00|<-Gained/0.00|<-Level 2|"
                                   "<-Attmptd/0.00|<-Gained/0.00|<-Level 3|<-Attmptd/0.00|<-Gained/0.00|<-Level 4|"
                                   "<-Attmptd/0.00|<-Gained/0.00|<-Level 5|<-Attmptd/0.00|<-Gained/0.00|Success : 0%"}));
        } else if (c.state == 1) {
            // The personal list prints its head even when no student follows.
            EXPECT_EQ(row_texts(r.rows), QStringList{"*Name|*Details|*Address|*Phones|*Gender/Ethnicity/Vehicles"});
        } else {
            EXPECT_TRUE(r.rows.empty()) << c.state;
        }
    }
}

// Averages over the list: 30 attempted and 20 gained at level 2 over four
// students; one credit at level 1 over two students.
TEST_F(StudentDetailsTest, AveragesPerStudent)
{
    const qint64 c = insert(QStringLiteral("Courses"), {{"Course", "Hospitality"}});
    // Two students gain 10 credits each and two attempt 5 each without success: 30 attempted and
    // 20 gained. Over four students that is 7.50 and 5.00, and the rate is 67% from the totals and
    // from the averages alike.
    for (int i = 0; i < 4; ++i) {
        const qint64 s = student(QStringLiteral("Ward"), QString::number(i));
        insert(QStringLiteral("Student courses"), {{"Student ID", s}, {"Course ID", c}});
        if (i < 2) {
            course_unit(s, c, QStringLiteral("U%1").arg(i), "2", "10", "A");
        } else {
            course_unit(s, c, QStringLiteral("U%1").arg(i), "2", "5", "N");
        }
    }
    Run r = run_list(lists::sdUnitStandards);
    QStringList blocks = row_texts(r.rows).filter(QRegularExpression("^Credits attempted/gained"));
    // One block for each of the four students, then totals and averages.
    ASSERT_EQ(blocks.size(), 6);
    EXPECT_TRUE(blocks[4].contains("<-Level 2|<-Attmptd/30|<-Gained/20|") && blocks[4].endsWith("Success : 67%"))
        << blocks[4];
    EXPECT_EQ(blocks[5], "Credits attempted/gained|<-Level 1|<-Attmptd/.00|<-Gained/.00|<-Level 2|<-Attmptd/7.50|"
                         "<-Gained/5.00|<-Level 3|<-Attmptd/.00|<-Gained/.00|<-Level 4|<-Attmptd/.00|<-Gained/.00|<-Level 5|"
                         "<-Attmptd/.00|<-Gained/.00|Success : 67%");
}

TEST_F(StudentDetailsTest, HalfACreditAverage)
{
    const qint64 c = insert(QStringLiteral("Courses"), {{"Course", "Hospitality"}});
    const qint64 a = student(QStringLiteral("Ward"), QStringLiteral("A"));
    // Has no course at all but still counts in the divisor: one credit over two students gives
    // .50.
    student(QStringLiteral("Ward"), QStringLiteral("B"));
    insert(QStringLiteral("Student courses"), {{"Student ID", a}, {"Course ID", c}});
    course_unit(a, c, QStringLiteral("U1"), "1", "1", "N");
    const Run r = run_list(lists::sdUnitStandards);
    const QStringList blocks = row_texts(r.rows).filter(QRegularExpression("^Credits attempted/gained"));
    ASSERT_EQ(blocks.size(), 4);
    EXPECT_TRUE(blocks[3].contains("<-Level 1|<-Attmptd/.50|<-Gained/.00|")) << blocks[3];
    EXPECT_TRUE(blocks[3].endsWith("Success : 0%"));
}

// A school of 400 students whose credits at level 2 pass 32,767: the totals
// and averages blocks hold what a short Python sqlite3 script adds up.
const char* const kPythonTotals = R"py(
import sqlite3, struct, sys
f32 = lambda x: struct.unpack('f', struct.pack('f', x))[0]
con = sqlite3.connect(sys.argv[1])
att = [0] * 6; got = [0] * 6
rows = con.execute("""select u.[Level], u.[Credits], u.[Result] from [Placement units] u
    join [Placements] p on p.[ID] = u.[Placement ID] and p.[Student ID] = u.[Student ID] where p.[Withdrawn] = 0
    union all
    select u.[Level], u.[Credits], u.[Result] from [Student course units] u
    join [Student courses] c on c.[Course ID] = u.[Course ID] and c.[Student ID] = u.[Student ID]""").fetchall()
for level, credits, result in rows:
    try:
        lv = round(float(level))
    except (TypeError, ValueError):
        continue
    if 1 <= lv <= 5:
        att[lv] += int(credits)
        if result in ('A', 'M', 'E'):
            got[lv] += int(credits)
n = con.execute("select count(*) from [Students]").fetchone()[0]
def success(a, g):
    if f32(a) == 0:
        return "Success : 0%"
    rate = f32(f32(f32(g) * 100) / f32(a))
    return "Success : %d%%" % int(rate + 0.5)
def perc(i1, i2):
    if i2 == 0:
        return "0.00"
    t = "%.2f" % f32(f32(i1) / f32(i2))
    return t[1:] if t.startswith("0.") else t
def block(cells, a, g):
    out = ["Credits attempted/gained"]
    for lv in range(5):
        out += ["<-Level %d" % (lv + 1), "<-Attmptd/" + cells[2 * lv], "<-Gained/" + cells[2 * lv + 1]]
    return "|".join(out + [success(a, g)])
totals = []
for lv in range(1, 6):
    totals += [att[lv], got[lv]]
print(att[2])
print(block([str(t) for t in totals], sum(att), sum(got)))
averages = [perc(t, n) for t in totals]
print(block(averages, sum(float(a) for a in averages[0::2]), sum(float(g) for g in averages[1::2])))
)py";

TEST_F(StudentDetailsTest, LargeSchoolTotalsMatchSqlite)
{
    {
        // Writes through the database directly and in one transaction, because insert() opens a
        // job for each row and this school has several thousand.
        basCV::DbJob job(QStringLiteral("seed"));
        db::Database& d = job.db();
        db::Transaction tx(d);
        d.execute(QStringLiteral("insert into [Courses] ([Course]) values ('Engineering')"));
        const qint64 course = d.lastInsertKey();
        // Ten levels and eight results, so their cycles shift against each other and give many
        // pairings. They include halves, a level above 5, an empty level, a lower-case "a" and an
        // empty result.
        const char* const levels[] = {"2", "2", "2.5", "3.5", "1", "6", "", "2", "5", "4"};
        const char* const results[] = {"A", "M", "E", "N", "a", "X", "", "A"};
        for (int i = 0; i < 400; ++i) {
            d.execute(QStringLiteral("insert into [Students] ([Family name], [First names]) values (?, ?)"),
                      {QStringLiteral("Family%1").arg(i % 37), QStringLiteral("First%1").arg(i)});
            const qint64 s = d.lastInsertKey();
            // Each student has one current placement and then one withdrawn. Both get standards,
            // so counting withdrawn ones would change the totals.
            for (int w = 0; w < 2; ++w) {
                d.execute(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Withdrawn]) values (?, 'Job', ?)"),
                          {s, w});
                const qint64 p = d.lastInsertKey();
                // For i = 5 and k = 2 the level is levels[7], "2", the credits are 10 + 37 % 31 =
                // 16 and the result is results[3], "N": 16 credits attempted at level 2 and none
                // gained.
                for (int k = 0; k < 3; ++k)
                    d.execute(QStringLiteral("insert into [Placement units] ([Student ID], [Placement ID], [Unit], "
                                             "[Level], [Credits], [Result]) values (?, ?, 'P', ?, ?, ?)"),
                              {s, p, QString::fromLatin1(levels[(i + k) % 10]), QString::number(10 + (i * 7 + k) % 31),
                               QString::fromLatin1(results[(i + 3 * k) % 8])});
            }
            d.execute(QStringLiteral("insert into [Student courses] ([Student ID], [Course ID]) values (?, ?)"),
                      {s, course});
            for (int k = 0; k < 4; ++k)
                d.execute(QStringLiteral("insert into [Student course units] ([Student ID], [Course ID], [Unit], "
                                         "[Level], [Credits], [Result]) values (?, ?, 'C', ?, ?, ?)"),
                          {s, course, QString::fromLatin1(levels[(i * 3 + k) % 10]), QString::number(20 + (i + k * 11) % 40),
                           QString::fromLatin1(results[(i + k) % 8])});
        }
        // Without the commit the rows would be undone when the transaction goes out of scope.
        tx.commit();
    }
    // Lets go of the database before another process opens the same file; run_list opens it again
    // through its own job.
    basCV::release_database();
    // Python gets the script after -c and the file as its first argument. Trimming removes the
    // last line break, which would otherwise split off an empty fourth line.
    const QStringList expected = run_pdftotext(testing_support::python3(), {"-c", QString::fromLatin1(kPythonTotals), file}).trimmed().split('\n');
    // The lines are the credits attempted at level 2, the totals block and the averages block, the
    // last two in the form that dump_rows gives.
    ASSERT_EQ(expected.size(), 3);
    EXPECT_GT(expected[0].toInt(), 32767);   // level 2 alone passes the 16-bit limit

    const Run r = run_list(lists::sdUnitStandards);
    const QStringList blocks = row_texts(r.rows).filter(QRegularExpression("^Credits attempted/gained"));
    ASSERT_EQ(blocks.size(), 402);
    EXPECT_EQ(blocks[400], expected[1]);
    EXPECT_EQ(blocks[401], expected[2]);
    EXPECT_EQ(r.texts.filter(QStringLiteral("Number of students")), QStringList{"Number of students : 400"});
}

// Words of each page of a PDF with their boxes in points (pdftotext -bbox).
struct Word {
    QString text;
    // Measured from the top left corner of the page, so a smaller y is higher up.
    double xMin, yMin, xMax, yMax;
};
// Reads the page tags and word tags in the order they come: a page tag opens a new list and each
// word goes into the latest one. A page without words therefore still has its place, and the index
// matches the page number less one.
std::vector<std::vector<Word>> pdf_words(const QString& pdf)
{
    std::vector<std::vector<Word>> pages;
    static const QRegularExpression re(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    const QString html = run_pdftotext("pdftotext", {"-bbox", pdf, "-"});
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            pages.emplace_back();
        } else if (!pages.empty()) {
            QString t = m.captured(5);
            // Only the two entities that the tests' texts need are turned back. "&amp;" comes
            // last, so that an ampersand it yields isn't read as the start of another entity.
            t.replace(QLatin1String("&apos;"), QLatin1String("'")).replace(QLatin1String("&amp;"), QLatin1String("&"));
            pages.back().push_back({t, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                    m.captured(4).toDouble()});
        }
    }
    return pages;
}

TEST_F(StudentDetailsTest, RealPdfOfThePersonalAndCostsLists)
{
    seed();
    for (int i = 0; i < 60; ++i) {
        const qint64 s = student(QStringLiteral("Taylor"), QStringLiteral("Student %1").arg(i, 2, 10, QLatin1Char('0')));
        // Amounts of different lengths, from 0.00 for the first student to 37.11 for the second
        // and 183.99 for the last, so that only right alignment can line them up.
        placement(s, Value(), QStringLiteral("Job"),
                  {{"Student costs", QStringLiteral("01/03/2016|Item|%1.%2~").arg(i * 37 % 1000).arg(i % 10 * 11, 2, 10,
                                                                                                    QLatin1Char('0'))}});
    }
    const QString pdf = path(QStringLiteral("personal.pdf"));
    {
        print::Document vsp1;
        run_list(lists::sdPersonal, &vsp1);
        QString error;
        ASSERT_TRUE(print::save_pdf(vsp1, pdf, &error)) << error;
    }
    const QString info = run_pdftotext("pdfinfo", {pdf});
    // A4 with the long side across, as the list is printed in landscape.
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page size:\s+842 x 595 pts \(A4\))"))) << info;
    // The document asks for Arial; the PDF is expected to carry Liberation Sans in its place. The
    // "yes" is the column that tells whether the font is embedded.
    EXPECT_TRUE(run_pdftotext("pdffonts", {pdf}).contains(QRegularExpression(R"(LiberationSans\S*\s+\S+( \S+)?\s+\S+\s+yes)")));
    const auto pages = pdf_words(pdf);
    ASSERT_GE(pages.size(), 2u);
    std::vector<double> headHeights;   // of "Name" in the head row, page by page
    for (std::size_t p = 0; p < pages.size(); ++p) {
        QStringList words;
        for (const Word& w : pages[p])
            words << w.text;
        const QString all = words.join(' ');
        for (const char* part : {"Quillmere O'Neil/High", "Student basic details", "10 Mar, 2016", "Year : 2016"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(part))) << "page " << p + 1 << ": " << part;
        // The head row is the first thing under the page header.
        double headTop = 1e9, firstBody = 1e9;
        // The band from 60 to 500 points leaves out the page header and footer, and the head's own
        // words are skipped, so firstBody is the highest word of a student's row. It must lie
        // below the head.
        for (const Word& w : pages[p]) {
            if (w.text == "Name" || w.text == "Gender/Ethnicity/Vehicles")
                headTop = std::min(headTop, w.yMin);
            else if (w.yMin > 60 && w.yMin < 500 && w.text != "Details" && w.text != "Address" && w.text != "Phones")
                firstBody = std::min(firstBody, w.yMin);
        }
        EXPECT_LT(headTop, firstBody) << "page " << p + 1;
        // Takes the first "Name" of the page only, so each page adds one height and the sizes of
        // the two lists can be compared.
        for (const Word& w : pages[p])
            if (w.text == "Name") {
                headHeights.push_back(w.yMax - w.yMin);
                break;
            }
    }
    // The head is one size on every page, page 1's as the later pages'.
    ASSERT_EQ(headHeights.size(), pages.size());
    // A head drawn by the new-page handler takes the font size in use at that moment, so this also
    // shows that the size is still the right one when a page breaks. The 0.05 points allow for
    // rounding in the PDF.
    for (std::size_t p = 1; p < headHeights.size(); ++p)
        EXPECT_NEAR(headHeights[p], headHeights[0], 0.05) << "page " << p + 1;

    // The costs list: the amounts' right edges line up in their column.
    const QString costs = path(QStringLiteral("costs.pdf"));
    {
        print::Document vsp1;
        run_list(lists::sdCosts, &vsp1);
        ASSERT_TRUE(print::save_pdf(vsp1, costs));
    }
    std::vector<double> rights;
    static const QRegularExpression money(R"(^\d+\.\d\d$)");
    for (const auto& page : pdf_words(costs)) {
        // The last column ends near (800 + 14700) / 20 = 775 points, and the other money columns
        // end well to the left of 700.
        for (const Word& w : page)
            if (w.text.contains(money) && w.xMin > 700)   // the last column: combined and student totals
                rights.push_back(w.xMax);
    }
    // Each of the sixty added students has a combined total and a student total in this column, so
    // fewer than 60 would mean that figures were missed.
    ASSERT_GE(rights.size(), 60u);
    const auto [lo, hi] = std::minmax_element(rights.begin(), rights.end());
    EXPECT_LE(*hi - *lo, 1.0) << *lo << " " << *hi;
}

// Page 1 of the unit standards list, as pdftoppm draws the PDF, equals its
// golden picture (redrawn by scripts/regen-print-goldens.sh after a look).
TEST_F(StudentDetailsTest, FirstPageEqualsItsGoldenPicture)
{
    seed();
    const QString pdf = path(QStringLiteral("standards.pdf"));
    {
        print::Document vsp1;
        run_list(lists::sdUnitStandards, &vsp1);
        ASSERT_TRUE(print::save_pdf(vsp1, pdf));
    }
    const QString base = path(QStringLiteral("page1"));
    // Draws only the first page, at 60 dots per inch. With -singlefile the picture is named
    // page1.png, without a page number added.
    run_pdftotext("pdftoppm", {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"), QStringLiteral("1"),
                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                     pdf, base});
    const QImage now = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(now.isNull());
    const QString golden = QStringLiteral(CORVALE_TESTS_DIR "/lists/golden/student-details-standards-1.png");
    // With this variable set the test stores the new picture as the golden one and ends without
    // comparing anything.
    if (qEnvironmentVariableIsSet("CORVALE_REGEN_GOLDENS")) {
        QDir().mkpath(QFileInfo(golden).path());
        ASSERT_TRUE(now.save(golden));
        return;
    }
    const QImage want = QImage(golden).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(want.isNull()) << golden.toStdString();
    // Must hold before the loop, which reads both pictures at the same coordinates.
    ASSERT_EQ(now.size(), want.size());
    // Share of pixels whose colour differs by more than 64 in a channel.
    long differ = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            const QRgb a = now.pixel(x, y), b = want.pixel(x, y);
            // The tolerance passes over slight differences in how the edges of letters are
            // smoothed; a moved line or a missing word changes pixels from dark to light and
            // counts.
            if (std::abs(qRed(a) - qRed(b)) > 64 || std::abs(qGreen(a) - qGreen(b)) > 64 ||
                std::abs(qBlue(a) - qBlue(b)) > 64)
                ++differ;
        }
    // At this size the page has about 348,000 pixels, so fewer than about 700 may differ.
    EXPECT_LT(double(differ) / (now.width() * now.height()), 0.002);
}

// ---------------------------------------------------------------- the credit blocks

TEST(CreditBlocks, SuccessRatesAndAverages)
{
    // The counts come in pairs, attempted then gained, for levels 1 to 5. The rate is taken over
    // all levels and rounded with halves going up: 1 of 8 is 12.5 and prints as 13%. That differs
    // from the credits themselves, where halves go to the even number.
    const struct { lists::LevelCounts counts; const char* success; } blocks[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Success : 0%"},
        {{10, 7, 0, 0, 0, 0, 0, 0, 0, 0}, "Success : 70%"},
        {{0, 0, 3, 2, 0, 0, 0, 0, 0, 0}, "Success : 67%"},
        {{0, 0, 0, 0, 8, 1, 0, 0, 0, 0}, "Success : 13%"},
        {{5, 0, 5, 0, 5, 0, 5, 0, 5, 0}, "Success : 0%"},
        {{20000, 20000, 20000, 10000, 0, 0, 0, 0, 0, 0}, "Success : 75%"},   // sums past 32,767
    };
    for (const auto& b : blocks) {
        print::Document doc;
        lists::print_it(doc, b.counts);
        const auto rows = dump_rows(print::dump(doc));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].cells.endsWith(QString::fromLatin1(b.success))) << rows[0].cells;
        EXPECT_TRUE(rows[0].cells.startsWith(QStringLiteral("Credits attempted/gained|<-Level 1|<-Attmptd/%1|<-Gained/%2|")
                                                 .arg(b.counts[0])
                                                 .arg(b.counts[1])))
            << rows[0].cells;
        // The label, five groups of 580 + 860 + 720 and the rate add up to 2600 + 10800 + 1300 =
        // 14700, the same width as the lists' other rows.
        EXPECT_EQ(rows[0].widths, (std::vector<double>{2600, 580, 860, 720, 580, 860, 720, 580, 860, 720, 580, 860,
                                                       720, 580, 860, 720, 1300}));
    }
    const struct { std::int32_t i1, i2; const char* text; } averages[] = {
        {10, 4, "2.50"}, {1, 3, ".33"}, {2, 3, ".67"}, {0, 25, ".00"}, {5, 0, "0.00"}, {2500, 20, "125.00"},
        {1, 2, ".50"}, {100000, 3, "33333.33"},
    };
    // Two decimals are always kept and only a 0 before the point is dropped: 1 / 3 gives .33,
    // while 2500 / 20 keeps its 125.00. A divisor of 0 gives "0.00" instead of a division.
    for (const auto& a : averages)
        EXPECT_EQ(lists::perc(a.i1, a.i2), QString::fromLatin1(a.text)) << a.i1 << "/" << a.i2;

    // The averages block takes its rate from the texts: .67 of .33 gives 49.
    const struct { lists::LevelTexts texts; const char* success; } texts[] = {
        {{".67", ".33", ".00", ".00", ".00", ".00", ".00", ".00", ".00", ".00"}, "Success : 49%"},
        {{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}, "Success : 0%"},
        {{".50", ".50", "", "", "", "", "", "", "", ""}, "Success : 100%"},
    };
    // print_it2 reads its numbers back from the texts, so the rate is only as exact as two
    // decimals: .33 / .67 is 49.25 and prints as 49%, where the thirds behind them would give 50%.
    // Empty texts count as nothing, so .50 of .50 is 100%.
    for (const auto& t : texts) {
        print::Document doc;
        lists::print_it2(doc, t.texts);
        const auto rows = dump_rows(print::dump(doc));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].cells.endsWith(QString::fromLatin1(t.success))) << rows[0].cells;
        EXPECT_TRUE(rows[0].cells.contains(QStringLiteral("<-Attmptd/") + t.texts[0] + "|")) << rows[0].cells;
    }
}

}  // namespace
