// The TEC transfers over a small 2016 year: the tests of students and
// placements, the translations, the progress lines, the closing messages,
// the rows on the clipboard as a spreadsheet reads them, and the transfer
// lists as printed.
#include "tec/tec_rows.h"

#include "platform/print/print.h"
#include "platform/ui/clipboard.h"
#include "support/answers.h"
#include "support/libreoffice.h"
#include "support/sqlite3_tool.h"
#include "utilities/utilities_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>

using namespace tec;

namespace {

// Closing messages put a lone CR between their lines, while clipboard rows end in CR LF. The
// expected messages below are therefore joined with this character and not with a line break of
// the other kind.
const QChar kCr(13);

// The fixture holds six students and five placements, and the counts, rows and progress lines
// expected further down are worked out from them. A changed or added row here shifts totals in
// several tests at once, so tests that need other data alter the tables with sql() after SetUp
// instead.
class TecRowsTest : public utilities_testing::UtilitiesTest {
protected:
    // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand, and
    // before the first insert.
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        // The name carries both an apostrophe and double quotes. Binding it as a parameter keeps
        // the apostrophe from ending the SQL text, and the quotes make the Employer column test
        // the doubling of quotes on the clipboard. Placement 10 points at this employer.
        sql(QStringLiteral("Insert into [Employers] ([ID], [Employer]) values (5, ?)"),
            {db::Value(QStringLiteral("Joe's \"Best\" Builders"))});
        // The leading zero of the NSN must survive as text. The date 3.2.2001 comes out as
        // 03/02/2001 and "European" as "New Zealand European".
        add_student(1, "O'Brien", "Pat", "012345678", "3.2.2001", "Male", "European", "Ngāi Tahu");
        // "MALE": male, as the students window shows him (by the first letter).
        add_student(2, "Ngāta", "Hemi", "12345abc", "15/03/2001", "MALE", "Cook Island Maori", "");
        // February has no 31st, so the date counts as missing, and the NSN "0" counts as missing
        // too. The report names only the date for her, which shows that it tests the date before
        // the NSN.
        add_student(3, "Smith", "Ann", "0", "31/02/2001", "Other", "", "");
        // A good date with an empty NSN, so he gets as far as the second test and brings out the
        // NSID message.
        add_student(4, "Smith", "Bob", "", "1/1/2001", "Other", "Samoan", "");
        // Passes both student tests but has no placement, so her name stands alone in the progress
        // list. The two leading spaces of the NSN are kept there.
        add_student(5, "Taylor", "Kim", "  98765", "2001-05-05", "Other", "", "");
        // No date of birth: omitted from the report, yet kept by the results, which look at the
        // NSN alone.
        add_student(6, "Wong", "Li", "555", "", "", "", "");
        // O'Brien: one placement before the third term, one from its first day.
        add_placement(10, 1, "5", "Construction", "03/07/2016", "20/07/2016", "Service Industries", "Builder's mate",
                      "Full\ntime\tjob", "1");
        // Starts on the first day of the third term, where placement 10 starts the day before.
        // Employer "0" gives an empty employer column, and TPF "N" leaves the last column blank
        // where "1" gives "Yes".
        add_placement(11, 1, "0", "Retail", "04/07/2016", "", "Primary Industries", "Shop", "", "N");
        // Ngāta: no industry and no start; then no pathway.
        add_placement(12, 2, "", "", "", "", "", "Nothing", "", "");
        // Industry and dates are filled in, so this placement fails on its pathway and on nothing
        // else.
        add_placement(13, 2, "", "Retail", "01/03/2016", "10/03/2016", "No pathway", "Till", "", "");
        // The only placement of this student that gives a report row. Its shortened area comes out
        // as the full industry name, and 1/3/2016 as 01/03/2016.
        add_placement(14, 2, "", "Professional, Scientific, Technical, Adm", "1/3/2016", "9/3/2016", "Creative Industries",
                      "Office", "", "");
    }

    // The texts are read as UTF-8 so that names with macrons arrive whole. An empty argument is
    // stored as an empty string, not swapped for an empty Value as the employer is in
    // add_placement.
    void add_student(int id, const char* family, const char* first, const char* nsn, const char* dob, const char* gender,
                     const char* ethnicity, const char* iwi)
    {
        sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN], [DoB], [Gender], "
                           "[Ethnicity], [Iwi]) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {db::Value(id), db::Value(QString::fromUtf8(family)), db::Value(QString::fromUtf8(first)),
             db::Value(QString::fromUtf8(nsn)), db::Value(QString::fromUtf8(dob)), db::Value(QString::fromUtf8(gender)),
             db::Value(QString::fromUtf8(ethnicity)), db::Value(QString::fromUtf8(iwi))});
    }
    // An empty employer goes in as a default db::Value, which keeps "no employer" apart from the
    // employer "0". [Outcome-Education] gets a default Value in every placement made here.
    void add_placement(int id, int student, const char* employer, const char* area, const char* start, const char* end,
                       const char* pathway, const char* title, const char* employment, const char* tpf)
    {
        sql(QStringLiteral("Insert into [Placements] ([ID], [Student ID], [Employer ID], [Area of Study], [Start date], "
                           "[End date], [Pathway], [Title], [Outcome-Employment], [Outcome-Education], [TPF]) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {db::Value(id), db::Value(student), QString::fromUtf8(employer).isEmpty() ? db::Value() : db::Value(QString::fromUtf8(employer)),
             db::Value(QString::fromUtf8(area)), db::Value(QString::fromUtf8(start)), db::Value(QString::fromUtf8(end)),
             db::Value(QString::fromUtf8(pathway)), db::Value(QString::fromUtf8(title)),
             db::Value(QString::fromUtf8(employment)), db::Value(), db::Value(QString::fromUtf8(tpf))});
    }

    // The clipboard's rows as Python's csv module reads them (TAB, '"').
    QString csv_rows(const QString& text)
    {
        // The same file is written over at each call, so a test may call this more than once.
        const QString file = path(QStringLiteral("clip.txt"));
        QFile f(file);
        // Opened without the Text flag, so Qt leaves the CR LF row ends and the lone LF inside
        // values as they are.
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        f.close();
        // newline='' stops Python from translating line ends before the csv reader sees them. Each
        // row prints as its field count, a space and the fields joined by '|'; a break or TAB
        // inside a value shows as <LF> or <TAB>. A row of two fields, a and b, gives "2 a|b".
        return python(QStringLiteral("import csv,sys\n"
                                     "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8'),"
                                     "delimiter='\\t',quotechar='\"'))\n"
                                     "for r in rows: print(len(r), '|'.join(x.replace('\\n','<LF>').replace('\\t','<TAB>') for x in r))"),
                      {file});
    }

    // The "-" sends the text to standard output, and -layout keeps the page's arrangement, so a
    // printed line stays a line. If the tool fails, the result is empty or cut short and the
    // caller's checks on the text fail.
    static QString pdf_text(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(TecRowsTest, ReportRowsReadBackByASpreadsheetReader)
{
    imports::ProgressList list;
    // The day of the run is passed in, so the result doesn't hang on the real clock. On 1 August a
    // placement begun in the third term is accepted.
    const ReportRun run = report_rows(list, QStringLiteral("Marborough District"), 2016, QDate(2016, 8, 1));
    EXPECT_TRUE(run.rows.endsWith(QStringLiteral("\r\n")));
    // The break inside "Full\ntime\tjob" is a lone LF, so counting CR LF counts rows and not
    // breaks within values.
    EXPECT_EQ(run.rows.count(QStringLiteral("\r\n")), 3);
    const QString rows = csv_rows(run.rows);
    // Three of the five placements come through, Ngāta's before O'Brien's by family name. The
    // leading 18 is the field count from csv_rows, not a value. Empty fields must still be there,
    // or the later ones would slide into the wrong columns of the spreadsheet.
    EXPECT_EQ(rows,
              QStringLiteral(
                  "18 12345abc||Professional, Scientific, Technical, Administrative and Support Services|01/03/2016|"
                  "09/03/2016|15/03/2001|Marborough District|M|Cook Islands Maori||||||Creative Industries|||\n"
                  "18 012345678|Joe's \"Best\" Builders|Construction|03/07/2016|20/07/2016|03/02/2001|Marborough District|"
                  "M|New Zealand European|||Ngāi Tahu|||Services Industries|Full<LF>time<TAB>job||Yes\n"
                  "18 012345678||Retail|04/07/2016||03/02/2001|Marborough District|M|New Zealand European|||Ngāi Tahu|||"
                  "Primary Industries|||"));
}

TEST_F(TecRowsTest, ReportProgressLinesAndCounts)
{
    imports::ProgressList list;
    const ReportRun run = report_rows(list, QStringLiteral("Nelson City"), 2016, QDate(2016, 8, 1));
    // Students follow by family name, with their placements' lines beneath. "Nothing" gets two
    // errors and a caution because the tests go on after the first failure, but its empty pathway
    // isn't reported: that test is not reached once industry or start is missing.
    EXPECT_EQ(list.lines(),
              QStringList({QStringLiteral("Ngāta, Hemi   NSN : 12345abc"),
                           QStringLiteral("    ERROR : Placement omitted : no Industry Type specified"),
                           QStringLiteral("    ERROR : Nothing   Placement omitted : no start date specified"),
                           QStringLiteral("    CAUTION : Nothing   Placement has no end date specified"),
                           QStringLiteral("    ERROR : Till   Pathway : not stated - omitted"),
                           QStringLiteral("     Office   Pathway : Creative Industries"),
                           QStringLiteral("O'Brien, Pat   NSN : 012345678"),
                           QStringLiteral("     Builder's mate   Pathway : Services Industries"),
                           QStringLiteral("    CAUTION : Shop   Placement has no end date specified"),
                           QStringLiteral("     Shop   Pathway : Primary Industries"),
                           QStringLiteral("Smith, Ann   NSN : 0"),
                           QStringLiteral("    ERROR : Student omitted : no date of birth specified"),
                           QStringLiteral("Smith, Bob   NSN : "),
                           QStringLiteral("    ERROR : Student omitted : no NSID specified"),
                           QStringLiteral("Taylor, Kim   NSN :   98765"),
                           QStringLiteral("Wong, Li   NSN : 555"),
                           QStringLiteral("    ERROR : Student omitted : no date of birth specified")}));
    // Ann and Li for the date of birth, Bob for the NSN.
    EXPECT_EQ(run.counts.studentsOmitted, 3);
    // O'Brien and Ngāta, the two with placements. Taylor passes the student tests but adds nothing
    // here.
    EXPECT_EQ(run.counts.examined, 2);
    // Errors are counted, not placements: two for "Nothing" (industry and start) and one for
    // "Till" (pathway).
    EXPECT_EQ(run.counts.missingData, 3);
    // "Nothing" and "Shop". The first is omitted and the second gives a row, so this count
    // overlaps both the omitted and the accepted placements.
    EXPECT_EQ(run.counts.noEndDate, 2);
    EXPECT_EQ(run.counts.term, 0);
    EXPECT_EQ(run.counts.madeIt, 3);
    // The empty strings in the list become blank lines once the parts are joined.
    EXPECT_EQ(report_closing_message(run.counts),
              QStringList({QStringLiteral("A total of 3 students were omitted due to missing Dates of Birth and/or NSIDs"),
                           QStringLiteral("A total of 2 included students' placements were checked"),
                           QStringLiteral("A total of 3 placements were omitted due to missing data."),
                           QStringLiteral("A total of 2 placements had missing End Dates (but were included if no other "
                                          "errors were found)."),
                           QStringLiteral("A total of 0 were omitted as they start in the third or fourth term."),
                           QStringLiteral("A total of 3 placements made it through the testing process."), QString(),
                           QStringLiteral("You CAN proceed to paste into the Report spreadsheet but be aware that there "
                                          "is missing information."),
                           QString(), QStringLiteral("Do you wish to print the list of students, errors and cautions found?")})
                  .join(kCr));
}

// The third-or-fourth-term rule by the day of the run, on the 2016 database.
TEST_F(TecRowsTest, TermRuleByTheDayOfTheRun)
{
    // Only placements 10 and 11 are left, and the next statement gives 11 an end date. Nothing but
    // the term can then be counted against a placement, which the summary check in the loop relies
    // on.
    sql(QStringLiteral("Delete from [Placements] where [Student ID] = 2"));
    sql(QStringLiteral("Update [Placements] set [End date] = '30/07/2016' where [ID] = 11"));
    struct Case {
        QDate day;
        int rows;
        int term;
    };
    // Placement 10 starts on 3 July and 11 on 4 July. On 20 July 2016 only 10 passes, so there is
    // one row and one term omission. From August both pass, and they still do in February 2017:
    // the year of the run counts, not its month alone.
    const Case cases[] = {{QDate(2016, 7, 20), 1, 1}, {QDate(2016, 8, 1), 2, 0}, {QDate(2017, 2, 10), 2, 0}};
    for (const Case& c : cases) {
        imports::ProgressList list;
        const ReportRun run = report_rows(list, QStringLiteral("Nelson City"), 2016, c.day);
        EXPECT_EQ(run.counts.madeIt, c.rows) << c.day.toString().toStdString();
        EXPECT_EQ(run.counts.term, c.term) << c.day.toString().toStdString();
        // The error line must be there exactly when the placement was counted, so the loop checks
        // its absence on the later days as well.
        EXPECT_EQ(list.lines().contains(
                      QStringLiteral("    ERROR : Shop   Placement started in third or fourth term - omitted")),
                  c.term == 1);
        // The term alone brings no summary.
        EXPECT_FALSE(report_summary_needed(run.counts));
    }
}

TEST_F(TecRowsTest, NoTlaChosenLeavesTheClipboard)
{
    // A marker text: finding it unchanged afterwards proves that the clipboard was not written,
    // not even with an empty string.
    ui::set_clipboard_text(QStringLiteral("kept"));
    // The answer is queued before the call, since the message appears while gather_report is
    // running.
    ui::script::answer(ui::vbOK);
    imports::ProgressList list;
    // An earlier run's line. The list must come back empty although the transfer stops at once.
    list.add(QStringLiteral("old"));
    EXPECT_EQ(gather_report(list, QStringLiteral("Select"), 2016), QString());
    EXPECT_EQ(ui::script::messages().value(0), QStringLiteral("Please select the TLA from the pull-down menu before proceeding"));
    EXPECT_EQ(ui::clipboard_text(), QStringLiteral("kept"));
    EXPECT_EQ(list.count(), 0);
}

// The TLA column carries what the chooser's box shows, a name typed into it
// as well as one picked from its list; only "Select" stops the transfer.
TEST_F(TecRowsTest, EveryRowCarriesTheTlaTheBoxShows)
{
    // A listed name, a shortened one, one in lower case and one that merely begins with "Select".
    // The last must go through, so the stop word is compared as a whole.
    for (const char* tla : {"Hamilton City", "Hamilton", "hamilton city", "SelectHamilton"}) {
        SCOPED_TRACE(tla);
        // Messages of the previous name are dropped, so that the count of 1 at the end belongs to
        // this pass alone.
        ui::script::clear_shown();
        ui::set_clipboard_text(QStringLiteral("kept"));
        ui::script::answer(ui::vbNo);
        imports::ProgressList list;
        const QString rows = gather_report(list, QString::fromUtf8(tla), 2016);
        // The text ends in CR LF, and SkipEmptyParts drops the empty piece after it. No day is
        // fixed in this test, so the number of rows is not checked, only that there is one.
        const QStringList lines = rows.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // Splitting at TABs is enough here: the value that has a TAB inside is the employment text
        // in column 16, well after the TLA in column 7 (index 6). The quotes are still on the
        // value because no csv reader has removed them.
        for (const QString& line : lines)
            EXPECT_EQ(line.split(QLatin1Char('\t')).value(6), QLatin1Char('"') + QString::fromUtf8(tla) + QLatin1Char('"'));
        EXPECT_EQ(ui::clipboard_text(), rows);
        EXPECT_EQ(ui::script::messages().size(), 1);
    }
}

TEST_F(TecRowsTest, ReportTransferPrintsItsListWithTheRowsOnTheClipboard)
{
    // The fixed day decides both the term rule and the "Printed : 01/08/2016" line looked for
    // below.
    basCV::set_today(QDate(2016, 8, 1));
    const QString capture = path(QStringLiteral("printed"));
    QDir().mkpath(capture);
    print::set_print_capture(capture);
    ui::script::answer(ui::vbYes);
    imports::ProgressList list;
    const QString rows = gather_report(list, QStringLiteral("Nelson City"), 2016);
    // The file names are fetched while the capture is still set. The capture and the day are then
    // put back before the first ASSERT, because a failing ASSERT leaves the test and would skip
    // the reset.
    const QStringList printed = print::captured_files();
    print::set_print_capture(QString());
    basCV::set_today(QDate());
    EXPECT_EQ(ui::clipboard_text(), rows);
    EXPECT_EQ(rows.count(QStringLiteral("\r\n")), 3);
    // The summary lines follow the run's own.
    ASSERT_EQ(list.count(), 20);
    // The run itself gives 17 lines, at indexes 0 to 16, so the first of the three summary lines
    // sits at 17.
    EXPECT_EQ(list.lines().at(17), QStringLiteral("A total of 3 placements were omitted due to missing data."));
    ASSERT_EQ(printed.size(), 1);
    const QString text = pdf_text(printed.at(0));
    EXPECT_TRUE(text.contains(QStringLiteral("Corvale TEC Spreadsheet transfer")));
    EXPECT_TRUE(text.contains(QStringLiteral("Printed : 01/08/2016")));
    EXPECT_TRUE(text.contains(QStringLiteral("Please ensure that the 'Industry Type' column has been filled in.")));
    // Every line in order (the reader gives the words, its own line breaks
    // and spacing aside).
    const QString flat = text.simplified();
    // The search only moves forward, so a line printed ahead of the one before it in the list
    // fails. A line that isn't found leaves the position alone, and the remaining lines are still
    // checked.
    qsizetype at = 0;
    for (const QString& line : list.lines()) {
        const qsizetype found = flat.indexOf(line.simplified(), at);
        EXPECT_GE(found, 0) << line.toStdString();
        if (found >= 0)
            at = found;
    }
    EXPECT_EQ(basCV::iDbusers, 0);
}

TEST_F(TecRowsTest, NoPrinterOneMessageRowsStillOnTheClipboard)
{
    // The message under test appears only where there is no printer.
    if (print::printer_available())
        GTEST_SKIP() << "a printer is installed";
    // No to the closing question, so the transfer doesn't try to print. The print is then called
    // directly, after the shown messages are cleared, and its own message is the only one counted.
    ui::script::answer(ui::vbNo);
    imports::ProgressList list;
    const QString rows = gather_results(list);
    EXPECT_EQ(ui::clipboard_text(), rows);
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    EXPECT_FALSE(print_results_list(list.lines()));
    EXPECT_EQ(ui::script::messages().size(), 1);
}

// Standards: the placement's own, then those of the courses attached by the
// placement's title; only A, M and E count.
TEST_F(TecRowsTest, ResultsRowsAndLines)
{
    // Numbered from 100 in this order, so A, M and E become units 100, 101 and 102. The lower-case
    // "a" (105) and the empty result (106) must be left out as N and X are.
    const char* const results[] = {"A", "M", "E", "N", "X", "a", ""};
    int unit = 100;
    for (const char* r : results)
        sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values (1, 10, ?, ?)"),
            {db::Value(QString::number(unit++)), db::Value(QString::fromLatin1(r))});
    // A good result on a placement without a pathway. Unit 300 must not show up, because the
    // placement is omitted before its standards are looked at.
    sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values (2, 13, '300', 'A')"));
    // [Placement ID] holds the placement's title here, not its number. The title has an
    // apostrophe, so it is bound.
    sql(QStringLiteral("Insert into [Student courses] ([ID], [Student ID], [Course ID], [Placement ID]) values (1, 1, 7, ?)"),
        {db::Value(QStringLiteral("Builder's mate"))});
    sql(QStringLiteral("Insert into [Student courses] ([ID], [Student ID], [Course ID], [Placement ID]) values (2, 1, 8, 'Shop')"));
    // Unit 200 counts and 201, with result Y, does not. Unit 210 belongs to course 8 and so comes
    // under "Shop", with that placement's start date and pathway.
    sql(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Result]) values (1, 7, '200', 'E')"));
    sql(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Result]) values (1, 7, '201', 'Y')"));
    sql(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Result]) values (1, 8, '210', 'A')"));
    imports::ProgressList list;
    const ResultsRun run = results_rows(list);
    // Within a placement its own standards come first (100 to 102), then the course's (200).
    // "Shop" has none of its own and still gives a row through its course.
    EXPECT_EQ(csv_rows(run.rows), QStringLiteral("4 012345678|03/07/2016|100|Services Industries\n"
                                                 "4 012345678|03/07/2016|101|Services Industries\n"
                                                 "4 012345678|03/07/2016|102|Services Industries\n"
                                                 "4 012345678|03/07/2016|200|Services Industries\n"
                                                 "4 012345678|04/07/2016|210|Primary Industries"));
    // The raw text, to show that numbers and dates are quoted as well; the csv reader would hide
    // that.
    const QString first = QStringLiteral("\"012345678\"\t\"03/07/2016\"\t\"100\"\t\"Services Industries\"\r\n");
    EXPECT_TRUE(run.rows.startsWith(first));
    // Placement 12 has an empty pathway and 13 has "No pathway", and both give the same error.
    // Industry and start date are not tested in this transfer.
    EXPECT_EQ(list.lines().mid(0, 4),
              QStringList({QStringLiteral("Ngāta, Hemi   NSN : 12345abc"), QStringLiteral("    ERROR : Pathway : not stated - omitted"),
                           QStringLiteral("    ERROR : Pathway : not stated - omitted"),
                           QStringLiteral("     Pathway : Creative Industries")}));
    EXPECT_TRUE(list.lines().contains(QStringLiteral("    ") + first.chopped(2)));   // without its CR LF
    // Students without NSN only: Smith Ann ("0") and Smith Bob (""); Wong has no DoB but is kept.
    EXPECT_EQ(run.counts.studentsOmitted, 2);
    // Placements 12 and 13.
    EXPECT_EQ(run.counts.placementsOmitted, 2);
    // Placements are counted here, not the five rows: 10, 11 and also 14, which has a pathway but
    // no standards.
    EXPECT_EQ(run.counts.madeIt, 3);
    EXPECT_EQ(results_closing_message(run.counts),
              QStringList({QStringLiteral("A total of 2 students were omitted due to missing Dates of Birth and/or NSIDs"),
                           QStringLiteral("A total of 2 placements were omitted due to missing data."),
                           QStringLiteral("A total of 3 placements made it through the testing process."), QString(),
                           QStringLiteral("You CAN proceed to paste into the Report spreadsheet but be aware that there "
                                          "is missing information."),
                           QString(), QStringLiteral("Do you wish to print the list of students, errors and cautions found?")})
                  .join(kCr));
    // Students omitted alone keep the short message.
    EXPECT_EQ(results_closing_message({2, 0, 3, 5, 4}),
              QStringLiteral("All done and ready to Paste to TEC spreadsheet") + kCr +
                  QStringLiteral("Do you wish to print the list of students and their placements?"));
}

// Each transfer ends asking whether to print its list: every answer but Yes
// prints nothing and leaves the year file as it was; the rows stay on the
// clipboard.
TEST_F(TecRowsTest, EveryAnswerButYesToTheClosingQuestionPrintsNothing)
{
    basCV::set_today(QDate(2016, 8, 1));
    // Without a standard the results transfer would have no row, and the check below for non-empty
    // rows would fail.
    sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values (1, 10, '100', 'A')"));
    const QString capture = path(QStringLiteral("printed"));
    QDir().mkpath(capture);
    // Set once for all the passes, so a file printed by any of them would still be seen in the
    // later ones.
    print::set_print_capture(capture);
    struct Transfer {
        const char* what;
        std::function<QString(imports::ProgressList&)> run;
        QString asks;   // the question's last line
    };
    const Transfer transfers[] = {
        {"the report", [](imports::ProgressList& l) { return gather_report(l, QStringLiteral("Nelson City"), 2016); },
         QStringLiteral("Do you wish to print the list of students, errors and cautions found?")},
        {"the results", [](imports::ProgressList& l) { return gather_results(l); },
         QStringLiteral("Do you wish to print the list of students, errors and cautions found?")},
    };
    for (const Transfer& t : transfers) {
        for (testing_support::Answer a : testing_support::kAnswersThatWriteNothing) {
            SCOPED_TRACE(testing::Message() << t.what << ", answered " << testing_support::answer_name(a));
            // Dumped anew for each pass, so a change is blamed on the answer that caused it.
            const QString before = testing_support::sqlite3_dump(year_);
            ui::script::clear_shown();
            testing_support::give(a);
            imports::ProgressList list;
            const QString rows = t.run(list);
            // Nothing pending means the queued answer was used, so the question really was asked.
            EXPECT_EQ(ui::script::pending(), 0);
            ASSERT_EQ(ui::script::messages().size(), 1);
            EXPECT_TRUE(ui::script::messages()[0].endsWith(t.asks));
            EXPECT_TRUE(print::captured_files().isEmpty());
            EXPECT_FALSE(rows.isEmpty());
            EXPECT_EQ(ui::clipboard_text(), rows);
            EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
        }
    }
    // Yes prints.
    ui::script::answer(ui::vbYes);
    // Exactly one file after all the earlier passes: Yes printed, and none of the other answers
    // did.
    imports::ProgressList list;
    gather_results(list);
    EXPECT_EQ(print::captured_files().size(), 1);
    print::set_print_capture(QString());
    basCV::set_today(QDate());
}

// The printed Results list: each row of the clipboard once, as a line of
// its own, with no blank line after it; the clipboard keeps its CR LF rows.
TEST_F(TecRowsTest, ResultsListPrintsARowALine)
{
    // Two standards on placement 10 and one on 11, which gives the three rows counted below.
    sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values (1, 10, '100', 'A')"));
    sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values (1, 10, '101', 'M')"));
    sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values (1, 11, '102', 'E')"));
    const QString capture = path(QStringLiteral("printed"));
    QDir().mkpath(capture);
    print::set_print_capture(capture);
    ui::script::answer(ui::vbYes);
    imports::ProgressList list;
    const QString rows = gather_results(list);
    const QStringList printed = print::captured_files();
    print::set_print_capture(QString());
    EXPECT_EQ(ui::clipboard_text(), rows);
    EXPECT_EQ(rows.count(QStringLiteral("\r\n")), 3);
    EXPECT_TRUE(rows.endsWith(QStringLiteral("\r\n")));
    // A row put into the list with its CR LF would print with an extra line break, so both
    // characters are looked for in every line.
    for (const QString& line : list.lines())
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) << line.toStdString();
    EXPECT_TRUE(list.lines().contains(QStringLiteral("    \"012345678\"\t\"03/07/2016\"\t\"100\"\t\"Services Industries\"")));
    ASSERT_EQ(printed.size(), 1);
    const QStringList text = pdf_text(printed.at(0)).split(QLatin1Char('\n'));
    int found = 0;
    for (int i = 0; i < text.size(); ++i) {
        // The NSN in quotes picks out the rows alone; O'Brien's heading line shows it without
        // quotes.
        if (!text[i].contains(QStringLiteral("\"012345678\"")))
            continue;
        ++found;
        // An ASSERT, because the next line reads text[i + 1].
        ASSERT_LT(i + 1, text.size());
        EXPECT_FALSE(text[i + 1].trimmed().isEmpty()) << "a blank line after " << text[i].toStdString();
    }
    EXPECT_EQ(found, 3);
}

// Both transfer lists as a reader finds them on the page, with realistic
// five-digit standards, a long pathway and long placement titles: each list
// line starts at its own indent, a line too long for the page goes on from
// the left margin on the very next line, and no blank-looking line follows
// a line that reached the right margin.
TEST_F(TecRowsTest, TransferListsKeepEveryLineAtItsIndent)
{
    // Before August: a placement begun in the third term is omitted with a
    // line that is too long for the page.
    basCV::set_today(QDate(2016, 7, 20));
    // Titles as long as the field holds.
    sql(QStringLiteral("Update [Placements] set [Title] = 'Apprentice joiner, Nelson waterfront apartments' where [ID] = 11"));
    sql(QStringLiteral("Update [Placements] set [Title] = 'Retail assistant, Richmond Mall weekend shifts' where [ID] = 13"));
    // The pathway is repeated in every row of the placement, so a long one lengthens all five rows
    // of the Results list.
    sql(QStringLiteral("Update [Placements] set [Pathway] = 'Construction and Infrastructure' where [ID] = 10"));
    // Units 29001 to 29005, all with results that count.
    int unit = 29001;
    for (const char* r : {"A", "M", "E", "A", "M"})
        sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values (1, 10, ?, ?)"),
            {db::Value(QString::number(unit++)), db::Value(QString::fromLatin1(r))});
    struct Case {
        const char* name;
        std::function<QString(imports::ProgressList&)> run;
    };
    const std::vector<Case> cases = {
        {"Results", [](imports::ProgressList& l) { return gather_results(l); }},
        {"Report", [](imports::ProgressList& l) { return gather_report(l, QStringLiteral("Nelson City"), 2016); }},
    };
    // The margin is one inch, 72 points. The line spacing comes in twentieths of a point and is
    // divided to match the points that pdftotext reports.
    const double margin = 72, lineStep = print::line_spacing(print::Font()) / 20;   // points
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString capture = path(QStringLiteral("printed-") + QString::fromLatin1(c.name));
        QDir().mkpath(capture);
        print::set_print_capture(capture);
        ui::script::answer(ui::vbYes);
        imports::ProgressList list;
        c.run(list);
        const QStringList printed = print::captured_files();
        print::set_print_capture(QString());
        ASSERT_EQ(printed.size(), 1);
        QProcess p;
        // With -bbox the tool writes one element per word with its position. Only the first page
        // is read, so the lists have to fit on it.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QStringLiteral("1"), printed.at(0), QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(60000));
        // The page's lines: the words of one height, left to right.
        struct Line { double x = 0, y = 0; QString text; };
        std::vector<Line> lines;
        // The raw string needs its own delimiter "re" because the pattern contains )" and a plain
        // raw string would end there.
        static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
        for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
            const auto m = it.next();
            QString w = m.captured(3);
            // &amp; is decoded after the others. Done first, it would turn a printed "&quot;",
            // which arrives as "&amp;quot;", into a quote mark.
            w.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
            w.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            const double y = m.captured(2).toDouble();
            // Words whose tops differ by less than half a point are one line. Only the last line
            // is compared, so this relies on the words arriving in reading order; x stays that of
            // the first word.
            if (!lines.empty() && std::abs(lines.back().y - y) < 0.5)
                lines.back().text += QLatin1Char(' ') + w;
            else
                lines.push_back({m.captured(1).toDouble(), y, w});
        }
        // Every line of the list, in order, on the lines that follow one another.
        const QStringList expected = list.lines();
        ASSERT_FALSE(expected.isEmpty());
        // Passes over the page's heading to the first line of the list. Texts are compared in
        // simplified form, since the words were joined above with single spaces.
        std::size_t at = 0;
        while (at < lines.size() && lines[at].text != expected.first().simplified())
            ++at;
        ASSERT_LT(at, lines.size()) << "the list's first line";
        int wrapped = 0;
        for (const QString& line : expected) {
            SCOPED_TRACE(line.toStdString());
            ASSERT_LT(at, lines.size());
            // The number of leading spaces: the length less the length once they are removed. A
            // line that starts with a name gives 0 and must stand at the margin itself.
            const qsizetype indent = line.size() - QString(line).remove(QRegularExpression(QStringLiteral("^ +"))).size();
            if (indent > 0)
                EXPECT_GT(lines[at].x, margin + 5) << "the line keeps its indent";
            else
                EXPECT_NEAR(lines[at].x, margin, 0.5);
            QString text = lines[at].text;
            // Takes in page lines until the text is as long as the list line. For 95 characters
            // broken after 80, one pass adds a space and the other 14. A line that fits takes no
            // pass, and "at" has already moved on to the next page line.
            for (++at; text.size() < line.simplified().size() && at < lines.size(); ++at) {
                EXPECT_NEAR(lines[at].x, margin, 0.5) << "the rest of a long line starts at the margin";
                text += QLatin1Char(' ') + lines[at].text;
                ++wrapped;
            }
            EXPECT_EQ(text, line.simplified());
            // Measured from the last page line of this entry to the first of the next; a gap of
            // two steps would look like a blank line. The last entry is told by its address, as
            // two entries may have the same text.
            if (at < lines.size() && &line != &expected.last())
                EXPECT_NEAR(lines[at].y - lines[at - 1].y, lineStep, 0.5) << "no blank-looking line after it";
        }
        // If nothing wrapped, the checks on continued lines would never have run and the test
        // would pass without them. Only the report is held to this, through its long third-term
        // error.
        if (QLatin1String(c.name) == QLatin1String("Report"))
            EXPECT_GT(wrapped, 0) << "the fixture has a line too long for the page";
    }
    basCV::set_today(QDate());
}

TEST_F(TecRowsTest, QuotesInsideValuesAreDoubled)
{
    // An empty value is still a pair of quotes, and the TAB and outer spaces inside a value stay.
    // TABs stand between the values only, with CR LF straight after the last.
    EXPECT_EQ(quoted_row({QStringLiteral("a\"b"), QString(), QStringLiteral(" x\ty ")}),
              QStringLiteral("\"a\"\"b\"\t\"\"\t\" x\ty \"\r\n"));
}

// What xclip reads from the clipboard while this program serves it.
QString xclip_reads()
{
    QProcess p;
    // Without -selection, xclip would read the primary selection instead of the clipboard.
    p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    QElapsedTimer t;
    t.start();
    // On X the program that owns the clipboard has to answer the request for its text, and that is
    // this process. Just waiting for xclip would block both, so events are handled between short
    // waits, for ten seconds at most.
    while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(20);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Run by the test below on an X display of its own: both transfers as
// another program pastes them.
TEST_F(TecRowsTest, OnXReadByXclip)
{
    // Skipped on every other platform, so an ordinary run passes over it;
    // AnotherProgramPastesTheRows starts it with the platform set to xcb.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X display only";
    basCV::set_today(QDate(2016, 8, 1));
    sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values (1, 10, '100', 'A')"));
    ui::script::answer(ui::vbNo);
    imports::ProgressList list;
    const QString rows = gather_report(list, QStringLiteral("Nelson City"), 2016);
    const QString pasted = xclip_reads();
    EXPECT_EQ(pasted, rows);
    EXPECT_EQ(pasted.count(QStringLiteral("\r\n")), 3);
    const QString read = csv_rows(pasted);
    EXPECT_EQ(read.count(QStringLiteral("18 ")), 3) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("|Joe's \"Best\" Builders|")));
    EXPECT_TRUE(read.contains(QStringLiteral("|Full<LF>time<TAB>job|")));
    // The second transfer asks its own closing question and needs its own answer. It also replaces
    // the clipboard, which is why the report text was read into "pasted" beforehand.
    ui::script::answer(ui::vbNo);
    const QString results = gather_results(list);
    EXPECT_EQ(xclip_reads(), QStringLiteral("\"012345678\"\t\"03/07/2016\"\t\"100\"\t\"Services Industries\"\r\n"));
    EXPECT_EQ(results, xclip_reads());
    // Put back before the LibreOffice check, since GTEST_SKIP leaves the test at once.
    basCV::set_today(QDate());

    // Pasted into LibreOffice Calc with its text import (TAB, '"'): the
    // Report rows fill columns A to R, the Results row A to D, every value
    // in its own cell, line break and TAB included.
    if (!testing_support::libreoffice_available())
        GTEST_SKIP() << "LibreOffice is not installed";
    // 9 and 34 are the character codes of TAB and the double quote, the same pair that csv_rows
    // uses.
    const QList<testing_support::Sheet> sheets =
        testing_support::libreoffice_sheets({pasted, xclip_reads()}, QStringLiteral("9,34,76,1"));
    ASSERT_EQ(sheets.size(), 2);
    const testing_support::Sheet& report = sheets[0];
    ASSERT_EQ(report.size(), 3);
    for (const QStringList& row : report)
        EXPECT_EQ(row.size(), 18) << row.join(QLatin1Char('|')).toStdString();
    // Sheet columns count from 0, so 17 is column R. Rows keep the clipboard's order: Ngāta, then
    // O'Brien's placements 10 and 11.
    EXPECT_EQ(report[0].value(0), QStringLiteral("12345abc"));
    EXPECT_EQ(report[0].value(2), QStringLiteral("Professional, Scientific, Technical, Administrative and Support Services"));
    EXPECT_EQ(report[0].value(8), QStringLiteral("Cook Islands Maori"));
    EXPECT_EQ(report[1].value(1), QStringLiteral("Joe's \"Best\" Builders"));
    EXPECT_EQ(report[1].value(6), QStringLiteral("Nelson City"));
    EXPECT_EQ(report[1].value(11), QStringLiteral("Ngāi Tahu"));
    EXPECT_EQ(report[1].value(14), QStringLiteral("Services Industries"));
    EXPECT_EQ(report[1].value(15), QStringLiteral("Full\ntime\tjob"));
    EXPECT_EQ(report[1].value(17), QStringLiteral("Yes"));
    EXPECT_EQ(report[2].value(2), QStringLiteral("Retail"));
    EXPECT_EQ(report[2].value(14), QStringLiteral("Primary Industries"));
    // (Calc reads the NSN and the date as a number and a date.)
    ASSERT_EQ(sheets[1].size(), 1);
    EXPECT_EQ(sheets[1][0].size(), 4);
    EXPECT_EQ(sheets[1][0].value(2), QStringLiteral("100"));
    EXPECT_EQ(sheets[1][0].value(3), QStringLiteral("Services Industries"));
}

TEST_F(TecRowsTest, AnotherProgramPastesTheRows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xvfb-run and xclip are needed";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child must use the X display that xvfb-run gives it, whatever platform this process runs
    // on.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The test program starts itself again. The filter names only the X test, so the child doesn't
    // come back into this one; -a picks a free display number.
    p.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                                         QStringLiteral("--gtest_filter=TecRowsTest.OnXReadByXclip")});
    // Up to 400 seconds, as the child may start LibreOffice and has waits of its own.
    ASSERT_TRUE(p.waitForFinished(400000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // A skipped test also exits with 0, so the exit code is not enough: the output must say that
    // one test passed.
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}

// Counts go on past what a 16-bit count holds.
TEST_F(TecRowsTest, CountsPast32767)
{
    sql(QStringLiteral("Delete from [Placements]"));
    // Counts from 1 up to and including 32800, which is 33 more than a signed 16-bit number holds.
    // The rows have no industry, dates or usable pathway.
    sql(QStringLiteral("With recursive n(i) as (select 1 union all select i + 1 from n where i < 32800) "
                       "Insert into [Placements] ([Student ID], [Title], [Pathway]) select 1, 'P', 'No pathway' from n"));
    close_year();
    imports::ProgressList list;
    const ResultsRun results = results_rows(list);
    // One omission each, for the pathway.
    EXPECT_EQ(results.counts.placementsOmitted, 32800);
    EXPECT_TRUE(results_closing_message(results.counts).contains(QStringLiteral("A total of 32800 placements were omitted")));
    imports::ProgressList reportList;
    const ReportRun report = report_rows(reportList, QStringLiteral("Nelson City"), 2016, QDate(2016, 8, 1));
    // No industry and no start date: two omissions each.
    EXPECT_EQ(report.counts.missingData, 65600);
    // The caution is counted for omitted placements as well, once each. The 65600 above is 2 x
    // 32800 and also passes the unsigned 16-bit limit of 65535.
    EXPECT_EQ(report.counts.noEndDate, 32800);
}

// A plain TEST without the fixture, as these functions need no database.
TEST(TecTla, ListAndShownText)
{
    EXPECT_EQ(tla_list().size(), 71);
    EXPECT_EQ(tla_list().first(), QStringLiteral("Far North District"));
    // The list's own spelling, which goes into the rows unchanged; the first report test expects
    // it there.
    EXPECT_EQ(tla_list().at(51), QStringLiteral("Marborough District"));
    EXPECT_EQ(tla_list().last(), QStringLiteral("Invercargill City"));
    // No stored name shows "Select", the very word on which gather_report stops.
    EXPECT_EQ(tla_shown(QString()), QStringLiteral("Select"));
    // One stored spelling is replaced when shown, while a listed name comes back as it is.
    EXPECT_EQ(tla_shown(QStringLiteral("Gisbourne Area")), QStringLiteral("Gisborne Area"));
    EXPECT_EQ(tla_shown(QStringLiteral("Nelson City")), QStringLiteral("Nelson City"));
}

}  // namespace
