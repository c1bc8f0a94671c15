// The comma-separated writer: fields read back by Python's csv module, the
// byte-order mark and line ends, quoting asked for or needed, and a failed
// write that keeps the older file.
#include "store/csv_writer.h"

#include "platform/db/db.h"
#include "support/libreoffice.h"
#include "support/qt_print.h"
#include "support/python3.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The rows Python's csv module reads from the file, fields joined by "¦".
QStringList python_rows(const QString& path)
{
    QProcess p;
    // The script ends each row with U+00B6 instead of a line break, because a field may itself
    // hold line breaks. The codec utf-8-sig drops the byte-order mark, which would otherwise stick
    // to the first field.
    p.start(testing_support::python3(),
            {QStringLiteral("-c"),
             QStringLiteral("import csv,sys\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                            "    for row in csv.reader(f):\n"
                            "        sys.stdout.buffer.write(('\\u00a6'.join(row) + '\\u00b6').encode())\n"),
             path});
    p.waitForFinished(30000);
    QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(0xB6));
    // Each row ends with the mark, so the split leaves one empty piece after the last: two rows
    // give three pieces. With no output at all the single empty piece goes too, and the callers'
    // size checks see an empty list.
    rows.removeLast();
    return rows;
}

QByteArray bytes(const QString& path)
{
    // Opened without QIODevice::Text, so carriage returns reach the tests as they stand in the
    // file.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(CsvField, QuotedWhenAskedOrNeeded)
{
    // The flag asks for quotes; a comma, a quote or a line break brings them without it. Quotes
    // inside are doubled, so say "hi" becomes "say ""hi""". An empty text gets its pair of quotes
    // only when asked, and an apostrophe calls for none.
    struct Case {
        const char* text;
        bool quoted;
        const char* written;
    } cases[] = {
        {"Smith", false, "Smith"},          {"Smith", true, "\"Smith\""},
        {"", true, "\"\""},                 {"", false, ""},
        {"a,b", false, "\"a,b\""},          {"say \"hi\"", false, "\"say \"\"hi\"\"\""},
        {"two\r\nlines", false, "\"two\r\nlines\""}, {"one\nline", false, "\"one\nline\""},
        {"O'Brien", false, "O'Brien"},      {"say \"hi\"", true, "\"say \"\"hi\"\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::csv_field(QString::fromUtf8(c.text), c.quoted), QString::fromUtf8(c.written)) << c.text;
}

TEST(CsvWriter, ReadBackByPythonField_ForField)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    // One field with everything that could break a reader: letters outside ASCII, an apostrophe, a
    // comma, quotes and a line break.
    const QString hard = QStringLiteral("Ngāti O'Brien, \"Tāne\"\r\nsecond line");
    {
        // The writer lives in its own block, so it is committed and destroyed before the file is
        // read below.
        store::CsvWriter w(path);
        w.write_line({{QStringLiteral("Family name")}, {QStringLiteral("Notes"), true}, {QStringLiteral("Year")}});
        w.write_line({{hard}, {QString(), true}, {QStringLiteral("12")}});
        w.write_line({{QString()}, {QString()}, {QString()}});
        w.commit();
    }
    const QByteArray raw = bytes(path);
    EXPECT_TRUE(raw.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(raw.endsWith("\r\n"));
    // Only the field that carried the flag is in quotes; its neighbours are plain.
    EXPECT_TRUE(raw.contains("Family name,\"Notes\",Year\r\n"));
    const QStringList rows = python_rows(path);
    // Three rows, although the second holds a line break: inside quotes it belongs to the field
    // and ends no row.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("Family name¦Notes¦Year"));
    // The two marks side by side enclose the empty second field, so it was kept and the year did
    // not move up.
    EXPECT_EQ(rows[1], hard + QStringLiteral("¦¦12"));
    EXPECT_EQ(rows[2], QStringLiteral("¦¦"));
}

// Texts a spreadsheet would run as formulas open as the texts they are;
// numbers, dates and phone numbers stay as they stand.
TEST(CsvWriter, FormulaLikeTextsOpenAsText)
{
    // The first character alone does not decide. "-A1*2" gets an apostrophe in front, while
    // "-12.50" and "- see notes" start with the same sign and stay unchanged. The calc column
    // differs from the python one only where Calc takes the field for a number and shows it its
    // own way, as -12.5 for -12.50.
    struct Case {
        const char* text;
        const char* python;   // the field Python's csv module reads
        const char* calc;     // the cell LibreOffice Calc shows
    } cases[] = {
        {"=1+2", "'=1+2", "'=1+2"},
        {"=HYPERLINK(\"http://example.com\",\"Click\")", "'=HYPERLINK(\"http://example.com\",\"Click\")",
         "'=HYPERLINK(\"http://example.com\",\"Click\")"},
        {"@SUM(1,2)", "'@SUM(1,2)", "'@SUM(1,2)"},
        {"+A1", "'+A1", "'+A1"},
        {"-A1*2", "'-A1*2", "'-A1*2"},
        {"-12.50", "-12.50", "-12.5"},
        {"-.5", "-.5", "-0.5"},
        {"+64 21 555 0105", "+64 21 555 0105", "+64 21 555 0105"},
        {"- see notes", "- see notes", "- see notes"},
        {"-", "-", "-"},
        {"Smith = Jones", "Smith = Jones", "Smith = Jones"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.csv"));
    {
        store::CsvWriter w(path);
        // One row of one field for each case, so row i of either reader belongs to case i.
        for (const Case& c : cases)
            w.write_line({{QString::fromUtf8(c.text)}});
        w.commit();
    }
    const QStringList rows = python_rows(path);
    ASSERT_EQ(rows.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[int(i)], QString::fromUtf8(cases[i].python)) << cases[i].text;

    // The skip leaves the test at once, so it stands after the Python checks, which thus run on
    // machines without LibreOffice too.
    if (!testing_support::libreoffice_available())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QList<testing_support::Sheet> sheets =
        testing_support::libreoffice_sheets({QString::fromUtf8(bytes(path))}, QStringLiteral("44,34,76,1"));
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_EQ(sheets[0].size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sheets[0][int(i)].value(0), QString::fromUtf8(cases[i].calc)) << cases[i].text;
}

TEST(CsvWriter, NothingCommittedLeavesTheOlderFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    {
        // The block closes the file, and so flushes it, before the writer starts on the same path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("older\r\n");
    }
    {
        store::CsvWriter w(path);
        w.write_line({{QStringLiteral("newer")}});
        // Left without commit: a failure on the way.
    }
    // The older bytes must survive a writer destroyed without commit, and the folder must list no
    // second file left behind by it.
    EXPECT_EQ(bytes(path), QByteArray("older\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});
}

TEST(CsvWriter, AFolderThatCannotBeWrittenIsSaid)
{
    // (Tests run as root, who writes everywhere: a missing folder stands
    // for one that cannot be written.)
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/out.csv"));
    // Constructor, write and commit share the block: the error may come from whichever of them
    // first meets the missing folder.
    try {
        store::CsvWriter w(path);
        w.write_line({{QStringLiteral("x")}});
        w.commit();
        FAIL() << "written into a missing folder";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), 75);
        // The message has to name the full path, so the user learns which file could not be
        // written.
        EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
    }
}

}  // namespace
