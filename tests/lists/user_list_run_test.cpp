// User-defined list runs on real year files: one year or seven, students,
// employers and placements, the printed rows and lines, and the
// comma-separated file as Python's csv module, LibreOffice and pdftotext read
// it back.
#include "lists/user_list_run.h"
#include "lists/printed_rows.h"
#include "lists/user_lists_fixture.h"
#include "support/libreoffice.h"
#include "support/stored_amounts.h"
#include "support/python3.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lists;
using namespace lists_testing;

namespace {

// Builds list descriptions, runs them into a report and compares what was printed or exported with
// exact expected text. A test makes its run with columns() and make(), hands it to compose(), then
// looks at report_ through rows(), heads(), text() or pdf_text(). Those readers see whatever run
// last went into report_, so they have to follow the compose() they check. Cells are joined by "¦"
// in the comparisons because the cells themselves hold commas and line breaks.
class UserListRunTest : public UserListsTest {
protected:
    void TearDown() override
    {
        // An immutable folder refuses to have its entries removed, so the flag has to come off
        // before the base class tears down and before the test's files can be deleted.
        for (const QString& f : frozen_)
            testing_support::run_shell(QStringLiteral("chattr -i '%1'").arg(f));
        UserListsTest::TearDown();
    }

    // Makes columns from pairs of a code and a process text. {101, "Sort"} gives the heading
    // "H101", the process "Sort" and the code text "101", so a heading in an expected row tells
    // which column it came from.
    static std::vector<ListColumn> columns(std::initializer_list<std::pair<int, const char*>> l)
    {
        std::vector<ListColumn> out;
        for (auto [code, process] : l)
            out.push_back({QStringLiteral("H%1").arg(code), QStringLiteral("<"), QString::fromLatin1(process),
                           QString::number(code), 1000});
        return out;
    }
    // The run is always for this year. With previous set it also gathers the earlier years. No
    // export path is set here, so a test that wants a file fills in csvPath afterwards.
    UserListRun make(int type, std::vector<ListColumn> cols, bool previous = false)
    {
        UserListRun run;
        run.name = QStringLiteral("My list");
        run.type = type;
        run.columns = std::move(cols);
        run.previousYears = previous;
        run.year = kYear;
        run.yearText = QStringLiteral("2016");
        return run;
    }
    void compose(const UserListRun& run)
    {
        // The fixture's own database handle is dropped first, so the run opens and gives back its
        // databases by itself and the later checks on iDbusers count only what the run left
        // behind.
        db_.reset();
        // Starting the report again lets one test compose several lists in turn, each seen without
        // the rows of the one before.
        start_report(report_);
        run_user_list(report_, run);
    }
    // The composed list saved as a PDF and read back by pdftotext, laid out.
    QString pdf_text()
    {
        const QString pdf = path(QStringLiteral("list.pdf"));
        // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a
        // function returning a QString cannot do.
        EXPECT_TRUE(print::save_pdf(report_.vsp1, pdf));
        QProcess p;
        // The "-layout" option keeps cells of one printed row on one text line, and the final "-"
        // sends the text to standard output. Pages come back separated by form feeds, which the
        // page test splits on.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The rows printed below the heads (bold), each row's cells joined by "¦".
    QStringList rows() const
    {
        QStringList out;
        for (const Row& r : rows_of(report_.vsp1))
            if (!r.bold)
                out << r.cells.join(QChar(0xA6));
        return out;
    }
    // The heads printed, one a page.
    QStringList heads() const
    {
        QStringList out;
        for (const Row& r : rows_of(report_.vsp1))
            if (r.bold)
                out << r.cells.join(QChar(0xA6)) + u'@' + QString::number(r.page);
        return out;
    }
    QString text() const { return paragraphs_of(report_.vsp1).join(u'\n'); }

    static QString python(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(testing_support::python3(), QStringList{QStringLiteral("-c"), program} + args);
        p.waitForFinished(120000);
        // Standard error is appended to the output, so a Python traceback lands in the compared
        // text and shows up in the failed expectation.
        return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    }
    // Reads a delimited file with Python's csv module and returns one string a row, cells joined
    // by "¦". Rows end in "¶" and not in a newline, because a quoted cell may hold line breaks of
    // its own. The default encoding, utf-8-sig, drops a leading byte order mark, which would
    // otherwise stick to the first heading.
    static QStringList csv_rows(const QString& file, const char* encoding = "utf-8-sig", const char* delimiter = ",")
    {
        // Opening with newline='' leaves line ends to the csv reader, so "\r\n" and a lone "\r"
        // inside a cell survive unchanged. Writing encoded bytes to stdout.buffer avoids the
        // locale's encoding and newline translation on the way back.
        const QString got = python(
            QStringLiteral("import csv,sys\n"
                           "with open(sys.argv[1], newline='', encoding='%1') as f:\n"
                           "    for row in csv.reader(f, delimiter='%2'):\n"
                           "        sys.stdout.buffer.write(('\\u00a6'.join(row) + '\\u00b6').encode())\n")
                .arg(QLatin1String(encoding), QLatin1String(delimiter)),
            {file});
        // Since a "¶" follows every row, the split leaves one empty string after the last row,
        // which is removed so that size() is the number of rows.
        QStringList out = got.split(QChar(0xB6));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    Report report_;
    // Folders made immutable by a test, to be released in TearDown even when an assertion ends the
    // test early.
    QStringList frozen_;
};

TEST_F(UserListRunTest, SevenYearsOfStudentsInFiveSections)
{
    // Digests of the earlier year files, taken before the run, show later whether any of them was
    // changed.
    const auto before = earlier_digests();
    const QString dbpath = basCV::sDbpath;
    compose(make(ltStudents, columns({{101, "Sort"}, {105, ""}}), true));

    // Sorting works within a year's section, not across the list: "Template" comes first and the
    // three students of 2016 last, in name order among themselves.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Template¦"), QStringLiteral("Past2013¦12"),
                                   QStringLiteral("Past2014¦12"), QStringLiteral("Past2015¦12"),
                                   QStringLiteral("Ngātai¦13"), QStringLiteral("O'Brien¦12"),
                                   QStringLiteral("Smith¦11")}));
    const QString t = text();
    for (int y : {2011, 2013, 2014, 2015, 2016})
        EXPECT_TRUE(t.contains(QStringLiteral("Year : %1").arg(y))) << y;
    // These two years lie within the seven but have no section, so not even a year line may be
    // printed for them.
    for (int y : {2010, 2012})
        EXPECT_FALSE(t.contains(QStringLiteral("Year : %1").arg(y))) << y;
    // The count line under a section is a running one. The four earlier sections hold one student
    // each, giving 1, 2, 3 and 4, and the three students of 2016 bring it to 7.
    QStringList counts;
    for (const QString& line : t.split(u'\n'))
        if (line.contains(QStringLiteral("Number of students")))
            counts << line.trimmed();
    EXPECT_EQ(counts, (QStringList{"Number of students : 1", "Number of students : 2", "Number of students : 3",
                                   "Number of students : 4", "Number of students : 7"}));
    // Earlier years only read; this year's database given back.
    EXPECT_EQ(earlier_digests(), before);
    EXPECT_EQ(basCV::sDbpath, dbpath);
    EXPECT_EQ(basCV::iDbusers, 0);
    EXPECT_TRUE(report_.vsp1.isEnded());
    EXPECT_EQ(report_.iListstate, 1);
    // The table head keeps the headings joined by a plain "|", unlike the "¦" used by the helpers
    // here.
    EXPECT_EQ(report_.sTablehead, QStringLiteral("H101|H105"));

    // A save afterwards lands in this year's file.
    {
        // The inner block ends the job before Python opens the file, so the value is read back
        // through a separate connection and not through the one that wrote it.
        basCV::DbJob job(QStringLiteral("save"));
        job->execute(QStringLiteral("Update [Students] set [Year] = '10' where [ID] = ?"), {db::Value(smith)});
    }
    const QString got = python(QStringLiteral("import sqlite3,sys\n"
                                              "c = sqlite3.connect(sys.argv[1])\n"
                                              "print(c.execute('select Year from Students where ID = %1').fetchone()[0])\n")
                                   .arg(smith),
                               {path(QStringLiteral("cv2016.mdb"))});
    EXPECT_EQ(got.trimmed(), QStringLiteral("10"));
    // Had the run left the path on an earlier year, the update would have changed that file, and
    // its digest would differ here.
    EXPECT_EQ(earlier_digests(), before);
}

TEST_F(UserListRunTest, EmployersGatheredOverTheYearsWithTheirYear)
{
    compose(make(ltEmployers, columns({{201, "Sort"}, {222, ""}, {218, "Total"}}), true));
    // An employer gets one row for each year it appears in, so "Builders, Ltd" and "Early Co"
    // stand twice, in year order. The total adds the rows: 0 + 1 + 1 + 1 + 1 + 2 = 6. The number
    // of employers below is likewise 6, counting rows and not the four distinct names.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Ancient Co¦2011¦0"), QStringLiteral("Builders, Ltd¦2015¦1"),
                                   QStringLiteral("Builders, Ltd¦2016¦1"), QStringLiteral("Early Co¦2013¦1"),
                                   QStringLiteral("Early Co¦2014¦1"), QStringLiteral("Old Co¦2016¦2"),
                                   QStringLiteral("Totals    ¦¦6")}));
    EXPECT_TRUE(text().contains(QStringLiteral("Number of employers : 6")));
    // One section for all the years: no year line opens it.
    EXPECT_FALSE(text().contains(QStringLiteral("Year : "))) << text().toStdString();
    EXPECT_EQ(heads(), QStringList{QStringLiteral("H201¦H222¦H218@1")});

    // Only current employers; a file from before employers were marked keeps them all.
    UserListRun current = make(ltEmployers, columns({{201, "Sort"}, {222, ""}}), true);
    current.currentEmployers = true;
    compose(current);
    // Compared with the full list, "Early Co" of 2014 and "Old Co" of 2016 drop out, while
    // "Ancient Co" of 2011 stays.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Ancient Co¦2011"), QStringLiteral("Builders, Ltd¦2015"),
                                   QStringLiteral("Builders, Ltd¦2016"), QStringLiteral("Early Co¦2013")}));
}

TEST_F(UserListRunTest, PlacementsWithTheirEmployersAndPlans)
{
    const auto cols = columns({{401, "Sort"}, {406, ""}, {408, ""}, {409, ""}, {419, ""}, {kOutcomeCode, ""},
                               {420, ""}, {403, ""}, {415, "Total"}});
    compose(make(ltPlacements, cols));
    // Line breaks differ by column and are compared exactly: address and telephone lines are
    // parted by "\r\n", while in the fifth cell a lone "\r" ends each item, the last one included.
    const QString p1Row = QStringLiteral("O'Brien, Jo¦Builders, Ltd¦2 Site Rd\r\nFrankton¦07 800\r\n027 800¦"
                                         "Measure-well\rCut-straight\r¦E¦Construction¦07 111\r\n021 222¦20");
    // Rows without a figure in the totalled column leave that cell empty and add nothing, so the
    // total is the 20 of the one placement that has it.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Ngātai, Aro¦Old Co¦¦027 111¦¦¦¦07 333¦"), p1Row,
                                   // no employer given: its cells empty, the run goes on
                                   QStringLiteral("O'Brien, Jo¦¦¦¦¦¦¦07 111\r\n021 222¦"),
                                   QStringLiteral("Totals    ¦¦¦¦¦¦¦¦20")}));
    EXPECT_TRUE(text().contains(QStringLiteral("Number of placements : 3")));

    // The postal address when the year's setting asks for it.
    set_default(QStringLiteral("Employer address"), QStringLiteral("1"));
    compose(make(ltPlacements, columns({{406, "Sort"}, {408, ""}})));
    // The same column 408 that gave "2 Site Rd" above now gives the PO box. "Old Co" has an empty
    // address cell under either setting.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Builders, Ltd¦PO Box 1\r\nHamilton"), QStringLiteral("¦"),
                                   QStringLiteral("Old Co¦")}));
}

TEST_F(UserListRunTest, ProvidersAndDollarTotalsOfStudents)
{
    compose(make(ltProviders, columns({{301, ""}, {304, "Total"}})));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Builders' Academy¦4"), QStringLiteral("Totals    ¦4")}));
    EXPECT_TRUE(text().contains(QStringLiteral("Number of providers : 1")));

    compose(make(ltStudents, columns({{143, "Total"}, {149, "Total"}})));
    const QStringList r = rows();
    // The fee stored as "1,000" counts as the 1,000.00 it shows.
    EXPECT_EQ(r.last(), QStringLiteral("Totals    $1125.50¦5"));
}

TEST_F(UserListRunTest, ExportReadBackByPythonLibreOfficeAndSqlite)
{
    const QString file = path(QStringLiteral("out.csv"));
    UserListRun run = make(ltStudents, columns({{103, "Sort"}, {119, ""}, {136, ""}, {142, "Total"}, {151, ""}}));
    // The comma and the quotation marks in these headings force the export to quote and double
    // them, which the reading back then undoes.
    run.columns[0].heading = QStringLiteral("Name, in full");
    run.columns[1].heading = QStringLiteral("Notes \"all\"");
    run.csvPath = file;
    compose(run);

    const QByteArray raw = bytes(file);
    // The byte order mark has to be checked on the raw bytes, because csv_rows() strips it.
    ASSERT_TRUE(raw.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(raw.endsWith("\r\n"));
    const QStringList got = csv_rows(file);
    // One head row, three students and the totals row.
    ASSERT_EQ(got.size(), 5);
    EXPECT_EQ(got[0].split(QChar(0xA6)).size(), 5);
    // Rows below the head end in a delimiter, so the reader finds an empty sixth cell there, while
    // the head has just its five.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(got[i].split(QChar(0xA6)).size(), 6) << i;
    EXPECT_EQ(got[0], QStringLiteral("Name, in full¦Notes \"all\"¦H136¦H142¦H151"));
    EXPECT_EQ(got[4], QStringLiteral("Totals    ¦¦¦$165.75¦¦"));

    // The same values worked out by Python from the database itself.
    const QString expected = python(
        QStringLiteral(
            "import sqlite3,sys\n"
            "c = sqlite3.connect(sys.argv[1])\n"
            "def num(t):\n"
            "    import re\n"
            "    m = re.match(r'\\s*([-+]?\\d*\\.?\\d+)', t or '')\n"
            "    return float(m.group(1)) if m else 0.0\n"
            "def shown(t):\n"
            "    from decimal import Decimal, ROUND_HALF_UP\n"
            "    return str(Decimal(t.strip()).quantize(Decimal('0.01'), ROUND_HALF_UP))\n"
            "def loans(t):\n"
            "    out = []\n"
            "    for rec in (t or '').split('|')[:-1]:\n"
            "        f = (rec + '~~~~').split('~')\n"
            "        item = f[0] + (' (' + shown(f[4]) + ')' if num(f[4]) > 0 and f[0] else '')\n"
            "        if item: out.append(item)\n"
            "    return '\\r'.join(out)\n"
            "rows = []\n"
            "for sid, fam, first, notes, loaned in c.execute('select ID, [Family name], [First names], "
            "[Student notes], Loaned from Students'):\n"
            "    cost = 0.0\n"
            "    for pid, items in c.execute('select ID, [Student costs] from Placements where [Student ID]=?', (sid,)).fetchall():\n"
            "        for rec in (items or '').split('~')[:-1]:\n"
            "            f = rec.split('|')\n"
            "            if len(f) >= 3: cost += num(f[2])\n"
            "        for (u,) in c.execute('select Cost from [Placement units] where [Student ID]=? and [Placement ID]=?', (sid, pid)).fetchall():\n"
            "            cost += num(str(u))\n"
            "    res = [r for (r,) in c.execute('select Result from [Placement units] where [Student ID]=? union all "
            "select Result from [Student course units] where [Student ID]=?', (sid, sid)).fetchall()]\n"
            "    taken = [r for r in res if r != 'X']\n"
            "    passed = [r for r in taken if r in ('A','M','E')]\n"
            "    pct = ('%d%%' % int(len(passed) * 100.0 / len(taken) + 0.5)) if taken else ''\n"
            "    rows.append('\\u00a6'.join([fam + ', ' + first, (notes or '').replace('|', '\\r\\n'), loans(loaned), "
            "'%.2f' % cost, pct, '']))\n"
            "rows.sort(key=lambda r: r.casefold())\n"
            "sys.stdout.buffer.write('\\u00b6'.join(rows).encode())\n"),
        {path(QStringLiteral("cv2016.mdb"))});
    // Taking three rows from index 1 leaves out the head and the totals row, which the Python
    // program does not produce.
    EXPECT_EQ(got.mid(1, 3).join(QChar(0xB6)), expected);

    // LibreOffice takes every cell whole: lines within cells, macrons.
    ASSERT_TRUE(testing_support::libreoffice_available());
    QTemporaryDir conv;
    // HOME points into the temporary folder so that LibreOffice uses a fresh profile and not the
    // user's. The filter numbers 44 and 34 are the character codes of the comma and the double
    // quote, and 9 is the tab for the output. The result has the same file name as the export but
    // lies in another folder, so the export is not overwritten.
    ASSERT_EQ(testing_support::run_shell(
                  QStringLiteral("cd '%1' && HOME='%1' soffice --headless --infilter='CSV:44,34,76,1' --convert-to "
                                 "'csv:Text - txt - csv (StarCalc):9,34,76' --outdir '%1' '%2' >/dev/null 2>&1")
                      .arg(conv.path(), file)),
              0);
    // The doubled backslash passes the two characters \t on to Python, which reads them as a tab.
    const QStringList tabbed = csv_rows(conv.filePath(QStringLiteral("out.csv")), "utf-8", "\\t");
    // Still five rows: a line break inside a cell taken for the end of a row would raise the
    // number.
    ASSERT_EQ(tabbed.size(), 5);
    // LibreOffice writes breaks within a cell as "\n", where the export held "\r\n", so these
    // texts differ from those of the direct reading.
    EXPECT_TRUE(tabbed[1].startsWith(QStringLiteral("Ngātai, Aroha¦line \"one\"\nline two¦"))) << tabbed[1].toStdString();
    EXPECT_TRUE(tabbed[2].startsWith(QStringLiteral("O'Brien, Seán, Jo¦a\nb"))) << tabbed[2].toStdString();
    EXPECT_TRUE(tabbed[2].contains(QStringLiteral("Laptop (150.00)"))) << tabbed[2].toStdString();
    EXPECT_TRUE(tabbed[2].contains(QStringLiteral("Calculator"))) << tabbed[2].toStdString();
}

TEST_F(UserListRunTest, PrintedPagesCarryHeaderFooterAndHead)
{
    for (int i = 0; i < 70; ++i)
        add_student(QStringLiteral("Many%1").arg(i, 2, 10, QLatin1Char('0')), "Kid", "12");
    UserListRun run = make(ltStudents, columns({{101, "Sort"}, {102, ""}}));
    run.columns[0].heading = QStringLiteral("Surname");
    run.columns[1].heading = QStringLiteral("Given");
    compose(run);
    // pdftotext ends a page with a form feed, so the empty piece after the last one is skipped.
    const QStringList pages = pdf_text().split(QChar(0x0C), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Quillmere O'Neil/High")));
        EXPECT_TRUE(page.contains(QStringLiteral("My list")));
        EXPECT_TRUE(page.contains(QStringLiteral("Year : 2016")));
        EXPECT_TRUE(page.contains(QStringLiteral("Surname")));
        EXPECT_TRUE(page.contains(QStringLiteral("Given")));
    }
}

// The "Loaned items" column shows an item's value when its amount is more
// than nothing, in the one form of a stored amount, as the printed PDF reads.
TEST_F(UserListRunTest, LoanedItemsShowTheirValuesInTheShownForm)
{
    QString loaned;
    int n = 0;
    // A loan record has its item name first and its amount as the fifth "~" field, after a date, a
    // course and an empty field; "|" closes it. One student carries a record for each stored
    // amount.
    for (const auto& a : testing_support::kStoredAmounts)
        loaned += QStringLiteral("Item%1~01/02/2016~Course~~").arg(++n) + testing_support::stored_of(a) + u'|';
    sql(QStringLiteral("Delete from [Students]"));
    insert(QStringLiteral("Students"), {{"Family name", "Amos"}, {"First names", "Kim"}, {"Loaned", db::Value(loaned)}});
    UserListRun run = make(ltStudents, columns({{103, "Sort"}, {136, ""}}));
    compose(run);
    const QString text = pdf_text();
    // Counting starts again so that "Item1" here is the record made from the same amount above.
    n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString item = QStringLiteral("Item%1").arg(++n);
        const QString want = a.positive ? item + QStringLiteral(" (") + testing_support::shown_of(a) + u')' : item;
        // The item must start a line or follow white space, and must run to the end of its line.
        // So "Item1" is not found in "Item10", and an amount that should not be shown fails the
        // match, since "Item1 (" does not end there. The name is escaped for its parentheses and
        // decimal point.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\s)") + QRegularExpression::escape(want) +
                                       QStringLiteral("[ \\t]*$"),
                                       QRegularExpression::MultilineOption)
                        .match(text)
                        .hasMatch())
            << a.stored << "\n" << text.toStdString();
    }
}

// The cost columns print, for each student, the sum of the figures the
// stored amounts count, and the totals row is the sum of the printed column,
// on paper and in the comma-separated file: one student for each stored
// amount, as a cost item of a placement and as a course's fee.
TEST_F(UserListRunTest, CostColumnsAndTheirTotalsAddTheCountedFigures)
{
    // The tables are emptied so that only the rows made below feed the columns and the totals.
    sql(QStringLiteral("Delete from [Students]"));
    sql(QStringLiteral("Delete from [Placements]"));
    sql(QStringLiteral("Delete from [Student courses]"));
    sql(QStringLiteral("Delete from [Placement units]"));
    sql(QStringLiteral("Delete from [Student course units]"));
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        // Family names "S01", "S02" and so on sort in the order of kStoredAmounts, which lets the
        // loop further down pair printed[n] with its amount.
        const std::int64_t st = insert(QStringLiteral("Students"),
                                       {{"Family name", QStringLiteral("S%1").arg(++n, 2, 10, QLatin1Char('0'))},
                                        {"First names", "Kim"}});
        // The amount is the third "|" field of the cost record, and "~" closes the record.
        insert(QStringLiteral("Placements"),
               {{"Student ID", db::Value(st)}, {"Title", "Job"}, {"Withdrawn", 0},
                {"Student costs", QStringLiteral("01/02/2016|Item|") + testing_support::stored_of(a) + QStringLiteral("|||~")}});
        insert(QStringLiteral("Student courses"), {{"Student ID", db::Value(st)}, {"Course ID", db::Value(course)},
                                                   {"Course cost", testing_support::stored_of(a)}});
    }
    const QString file = path(QStringLiteral("costs.csv"));
    UserListRun run = make(ltStudents, columns({{103, "Sort"}, {142, "Total"}, {143, "Total"}, {144, "Total"}}));
    run.csvPath = file;
    compose(run);
    const QStringList printed = rows();
    const QStringList written = csv_rows(file);
    // One row a student plus the totals row; the file has one more, its head. Both sizes are
    // asserted because the loop indexes into the two lists.
    ASSERT_EQ(printed.size(), qsizetype(std::size(testing_support::kStoredAmounts)) + 1) << printed.join(u'\n').toStdString();
    ASSERT_EQ(written.size(), printed.size() + 1) << written.join(u'\n').toStdString();
    // From here on this array hides the helper columns(), so no further run can be built with it
    // in this test.
    QStringList columns[3];
    n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QStringList cells = printed[n].split(QChar(0xA6));
        ASSERT_EQ(cells.size(), 4) << printed[n].toStdString();
        EXPECT_EQ(cells[1], testing_support::counted_of(a)) << a.stored;
        EXPECT_EQ(cells[2], testing_support::counted_of(a)) << a.stored;
        // The last column adds the two before it, and both hold the same amount, so it must be
        // twice the counted figure.
        EXPECT_EQ(cells[3], testing_support::cents_text(2 * testing_support::sum_cents({testing_support::counted_of(a)})))
            << a.stored;
        // Index n + 1 steps over the file's head, and taking four cells drops the empty one after
        // the closing delimiter.
        EXPECT_EQ(written[n + 1].split(QChar(0xA6)).mid(0, 4), cells) << a.stored;
        for (int c = 0; c < 3; ++c)
            columns[c] << cells[c + 1];
        ++n;
    }
    // The name column has no total: "Totals    " alone in its cell.
    QStringList totals{QStringLiteral("Totals    ")};
    // The totals are worked out from the printed texts, so they must agree with what a reader
    // adding up the page would get, rounding included.
    for (const QStringList& column : columns)
        totals << QLatin1Char('$') + testing_support::cents_text(testing_support::sum_cents(column));
    EXPECT_EQ(printed.last(), totals.join(QChar(0xA6)));
    // The literal figures hold even if the summing helper and the list were to err alike: 2063.71
    // + 2063.71 = 4127.42.
    EXPECT_EQ(printed.last(), QStringLiteral("Totals    ¦$2063.71¦$2063.71¦$4127.42"));
    EXPECT_EQ(written.last(), printed.last() + QChar(0xA6));
}

TEST_F(UserListRunTest, AFailedRunKeepsTheOlderFile)
{
    const QString file = path(QStringLiteral("out.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older\r\n");
    }
    // A year file that is no database.
    {
        // The year files are SQLite databases, and a block of "x" lacks the SQLite header. The
        // file matters only because the run asks for the previous years.
        QFile f(path(QStringLiteral("cv2013.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    UserListRun run = make(ltStudents, columns({{101, ""}}), true);
    run.csvPath = file;
    db_.reset();
    start_report(report_);
    // The export must stay untouched when a year fails, although the run was given its path from
    // the start; the database count must also be back at zero after the exception.
    EXPECT_ANY_THROW(run_user_list(report_, run));
    EXPECT_EQ(bytes(file), QByteArray("older\r\n"));
    EXPECT_EQ(basCV::iDbusers, 0);

    // A folder nothing can be written into.
    QDir().mkpath(path(QStringLiteral("locked")));
    // The older file has to be in place before the folder is locked, as nothing can be added to it
    // afterwards.
    const QString locked = path(QStringLiteral("locked/out.csv"));
    {
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older\r\n");
    }
    // The immutable flag binds root too, which permission bits would not. It stops entries from
    // being added, renamed or removed, yet an existing file could still be written into. The
    // exception expected below therefore calls for an export that makes or replaces an entry in
    // the folder and does not overwrite the old file in place.
    ASSERT_EQ(testing_support::run_shell(QStringLiteral("chattr +i '%1'").arg(path(QStringLiteral("locked")))), 0);
    // Recorded straight after the flag is set, so a later failure still leaves TearDown able to
    // clear it.
    frozen_ << path(QStringLiteral("locked"));
    UserListRun here = make(ltStudents, columns({{101, ""}}));
    here.csvPath = locked;
    start_report(report_);
    EXPECT_ANY_THROW(run_user_list(report_, here));
    EXPECT_EQ(bytes(locked), QByteArray("older\r\n"));
    // No half-written file may remain beside the older one.
    EXPECT_EQ(QDir(path(QStringLiteral("locked"))).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});
}

}  // namespace
