// The database layer over SQLite: opening, types, record sets, table
// definitions, case-insensitive text, exact money and lock conflicts.
#include "platform/db/db.h"
#include "platform/db/dates.h"
#include "platform/shell/media.h"
#include "support/lock_holder.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

#include "support/fuse_stick.h"
#include <limits>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using db::Column;
using db::Type;
using db::Value;

namespace {

// Exercises the database layer on real files in a temporary folder. Each DbTest starts with a new,
// empty year file opened as d, makes its own tables, and checks results through d, through a
// second connection, or through the sqlite3 program, which reads the file without this layer.
// Expected failures are told by the number of the db::Error, which error_number turns into a
// return value. The waiting tests pair LockHolder, which holds the file as another program would,
// with TestWaitHandler, which decides whether the wait goes on. Members are declared so that the
// database closes before its folder is removed.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("cv2026.mdb"));
        db::Database::create(file);
        d = db::Database::open(file);
    }

    // A table with one column of every kind.
    void make_kinds()
    {
        // Tests reach these columns by position: ID 0, Name 1, Notes 2, B 3, I 4, L 5, S 6, D 7,
        // Cost 8, When 9, Done 10. A column put in the middle would shift them, and even one added
        // at the end changes the 11 fields that the tests of kept definitions and read scopes
        // count from.
        d->createTable(QStringLiteral("Kinds"),
                       {Column::of(QStringLiteral("ID"), Type::AutoNumber), Column::text(QStringLiteral("Name"), 10),
                        Column::memo(QStringLiteral("Notes")), Column::of(QStringLiteral("B"), Type::Byte),
                        Column::of(QStringLiteral("I"), Type::Integer), Column::of(QStringLiteral("L"), Type::Long),
                        Column::of(QStringLiteral("S"), Type::Single), Column::of(QStringLiteral("D"), Type::Double),
                        Column::of(QStringLiteral("Cost"), Type::Currency),
                        Column::of(QStringLiteral("When"), Type::DateTime),
                        Column::of(QStringLiteral("Done"), Type::YesNo)});
    }

    int sqlite3_tool(const QString& sql, QString* out = nullptr)
    {
        // Runs the stock tool on the test's file and gives back its exit code. The file and the
        // SQL go as separate arguments with no shell between, so they need no quoting. The tool is
        // a process of its own, so it sees only what has been committed and meets locks as any
        // other program does. The output is trimmed at both ends, which matters to a test whose
        // first or last value could be blank.
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file, sql});
        p.waitForFinished(30000);
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return p.exitCode();
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<db::Database> d;
};

int error_number(const std::function<void()>& f)
{
    // 0 stands for no error, so a test can expect 0 where a write must succeed and a number where
    // it must fail. Only db::Error is caught; another exception passes on and fails the test.
    try {
        f();
    } catch (const db::Error& e) {
        return e.number();
    }
    return 0;
}

// The count of a file's use: a connection open already and one opened
// since each count their statements, cached ones included; another file's
// use is not counted, nor anything once the count stops.
TEST_F(DbTest, TheUseOfTheFileNamedIsCountedAndNoOther)
{
    d->execute(QStringLiteral("Create table T (A int)"));
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    db::Database::create(other);
    // Counting starts when d has long been open, so the reads that follow show that an existing
    // connection is counted too.
    db::count_uses_of(file);
    EXPECT_EQ(db::uses_counted(), 0);
    d->scalar(QStringLiteral("Select count(*) from T"));
    const long long afterRead = db::uses_counted();
    EXPECT_GT(afterRead, 0);
    d->scalar(QStringLiteral("Select count(*) from T"));   // kept prepared
    EXPECT_GT(db::uses_counted(), afterRead);
    // Taken again here because the second read has moved the count; work on the other file must
    // leave exactly this number.
    const long long before = db::uses_counted();
    db::Database::open(other)->execute(QStringLiteral("Create table U (A int)"));
    EXPECT_EQ(db::uses_counted(), before);
    // No query is run on this connection: what the opening itself does must already count as use.
    db::Database::open(file, {true});
    EXPECT_GT(db::uses_counted(), before);
    // Ends the counting. The insert after it leaves the number at 0, so the earlier total is
    // dropped as well.
    db::count_uses_of(QString());
    d->execute(QStringLiteral("Insert into T values (1)"));
    EXPECT_EQ(db::uses_counted(), 0);
}

// The file taken from its folder while open: a write names the file and
// changes nothing, once it is back the same write is stored.
TEST_F(DbTest, AWriteToAFileMovedWhileOpenNamesTheFile)
{
    d->createTable(QStringLiteral("T"), {Column::text(QStringLiteral("X"), 10)});
    // On a POSIX system an open file keeps its handle when it is renamed, so the connection could
    // still reach the moved file. The write has to be refused although the handle itself still
    // works.
    const QString aside = file + QStringLiteral(".gone");
    ASSERT_TRUE(QFile::rename(file, aside));
    try {
        d->execute(QStringLiteral("Insert into [T] ([X]) values ('a')"));
        ADD_FAILURE() << "the write went through";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errFileNotFound);
        EXPECT_TRUE(e.description().contains(file)) << e.description().toStdString();
    }
    ASSERT_TRUE(QFile::rename(aside, file));
    d->execute(QStringLiteral("Insert into [T] ([X]) values ('b')"));
    // Only b is there: the refused a neither reached the file under its other name nor was kept
    // back and stored later.
    QString out;
    sqlite3_tool(QStringLiteral("select group_concat(X) from T"), &out);
    EXPECT_EQ(out, QStringLiteral("b"));
}

// On a medium that damages a file written in place (a FAT stick through
// fusefat, whatever its options name it) a year database is not opened to
// be written, with the reason and the remedy; opened only to be read (a
// copy brought in from the stick) it is used as anywhere, and nothing of it
// changes.
TEST_F(DbTest, AMediumThatDamagesDatabasesIsUsedOnlyToRead)
{
    d->execute(QStringLiteral("Create table [T] ([A] text)"));
    d->execute(QStringLiteral("Insert into [T] values ('kept')"));
    // Closed before the copy is taken, so that the file is complete and nobody is using it.
    d.reset();
    testing_support::FuseStick stick(dir.filePath(QStringLiteral("media")), QStringLiteral("rw+,fsname=/dev/sdb1"));
    // A machine where the stick is skipped passes over the test with the reason; a stick that is
    // not skipped yet not mounted is a failure.
    if (stick.skipped())
        GTEST_SKIP() << stick.why().toStdString();
    ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
    const QString there = QDir(stick.folder()).filePath(QStringLiteral("cv2026.mdb"));
    ASSERT_TRUE(QFile::copy(file, there));
    QFile before(there);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Read before the refused open and compared after both opens, so this one comparison covers
    // the refusal as well as the reading.
    const QByteArray bytes = before.readAll();
    before.close();
    try {
        db::Database::open(there);
        ADD_FAILURE() << "opened to be written";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errCannotOpen);
        EXPECT_TRUE(e.description().contains(QStringLiteral("a medium that damages a file as it grows"))) << e.description();
        EXPECT_TRUE(e.description().contains(QStringLiteral("Copy it to a folder on this computer's own disk")))
            << e.description();
    }
    {
        auto reader = db::Database::open(there, db::OpenOptions{true});
        EXPECT_EQ(reader->scalar(QStringLiteral("Select [A] from [T]")).text(), QStringLiteral("kept"));
    }
    // The reader's block has ended, so its connection is closed and whatever closing might write
    // would show in these bytes.
    QFile after(there);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == bytes);
    EXPECT_FALSE(QFileInfo::exists(there + QStringLiteral("-journal")));
}

TEST(DbOpen, RefusesWhatIsNotAYearDatabase)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("cv1999.mdb"));
    EXPECT_EQ(error_number([&] { db::Database::open(missing); }), db::errFileNotFound);
    EXPECT_FALSE(QFile::exists(missing)) << "opening must never create the file";

    const QString text = dir.filePath(QStringLiteral("notes.mdb"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of x: long enough to hold a database page, but without the header that an SQLite
    // file begins with.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(error_number([&] { db::Database::open(text); }), db::errNotDatabase);

    // An SQLite file of some other program is refused too, before any query.
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    // This file is sound SQLite, so the engine would open it without complaint. The refusal must
    // come from the layer's own check, which the last expectation tells by its wording.
    QProcess::execute(QStringLiteral("sqlite3"), {other, QStringLiteral("create table t(x); insert into t values(1);")});
    ASSERT_TRUE(QFile::exists(other));
    try {
        db::Database::open(other);
        FAIL() << "a foreign database was opened";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errNotDatabase);
        EXPECT_TRUE(e.description().contains(QStringLiteral("not a Corvale database")));
    }
}

TEST_F(DbTest, ValuesKeepTheirKindsAndNullStaysApartFromEmptyText)
{
    make_kinds();
    // The condition is never true, so the record set has every column and no row. Many tests here
    // use such a set only to add rows.
    auto rs = d->openRecordset(QStringLiteral("Select * from [Kinds] where 1 = 2"));
    rs->addNew();
    rs->set(QStringLiteral("Name"), QString());   // the empty text
    rs->set(3, 200);
    rs->set(4, -300);
    rs->set(5, 70000);
    rs->set(6, 1.5);
    rs->set(7, 0.1);
    rs->set(8, QStringLiteral("12.34"));
    rs->set(9, QStringLiteral("25/12/2026"));
    rs->set(10, true);
    rs->update();
    // The row just stored is the current one after update, so its key can be read without a new
    // query.
    const auto key = rs->field(0).toLong();
    EXPECT_GT(key, 0) << "the new key is read back once the row is stored";

    rs->addNew();   // nothing set: every value Null but the Yes/No
    rs->update();

    auto back = d->openRecordset(QStringLiteral("Select * from [Kinds] order by [ID]"));
    ASSERT_FALSE(back->eof());
    EXPECT_EQ(back->field(0).toLong(), key);
    EXPECT_EQ(back->field(1).kind(), Value::Kind::Text);
    EXPECT_EQ(back->field(1).text(), QString());
    EXPECT_TRUE(back->field(2).isNull());
    EXPECT_EQ(back->field(3).toLong(), 200);
    EXPECT_EQ(back->field(4).toLong(), -300);
    EXPECT_EQ(back->field(5).toLong(), 70000);
    EXPECT_DOUBLE_EQ(back->field(6).toDouble(), 1.5);
    // 0.1 has no exact binary form; its text must still be the short one and not a long row of
    // digits.
    EXPECT_EQ(back->field(7).text(), QStringLiteral("0.1"));
    EXPECT_EQ(back->field(8).kind(), Value::Kind::Currency);
    // Money is a whole number of ten-thousandths: 12.34 x 10000 = 123400.
    EXPECT_EQ(back->field(8).toCurrency().scaled, 123400);
    EXPECT_EQ(back->field(9).toDateTime().date(), QDate(2026, 12, 25));
    EXPECT_EQ(back->field(9).text(), QStringLiteral("25/12/2026"));
    EXPECT_EQ(back->field(10).toLong(), -1);
    back->moveNext();
    EXPECT_TRUE(back->field(1).isNull());
    EXPECT_EQ(back->field(1).text(), QString()) << "Null joins to the empty text";
    EXPECT_EQ(back->field(10).toLong(), 0) << "Yes/No is never Null";
    EXPECT_EQ(back->field(QStringLiteral("done")).toLong(), 0) << "fields are found by name ignoring case";

    // The stock tool reads the file, and Yes/No is stored as -1/0.
    QString out;
    ASSERT_EQ(sqlite3_tool(QStringLiteral("select Done from Kinds order by ID;"), &out), 0);
    EXPECT_EQ(out, QStringLiteral("-1\n0"));
    ASSERT_EQ(sqlite3_tool(QStringLiteral("pragma integrity_check;"), &out), 0);
    EXPECT_EQ(out, QStringLiteral("ok"));
}

// A Yes/No as the file may hold it, written by other means, read one way
// and never failing: the tick every window shows for it.
TEST_F(DbTest, AStoredYesOrNoIsReadOneWayWhateverItsForm)
{
    make_kinds();
    // The rule these cases fix: a number is Yes unless it is 0, so 0.5 counts, and the text of a
    // number follows the same rule. Other text is trimmed and compared without case, and only yes,
    // true and y are Yes. Whatever else there is reads as No, 'Ye' and Null included, and raises
    // no error.
    const std::pair<const char*, bool> cases[] = {
        {"-1", true},       {"1", true},       {"2", true},          {"0", false},     {"0.5", true},
        {"'Yes'", true},    {"'True'", true},  {"' yes '", true},    {"'TRUE'", true}, {"'-1'", true},
        {"'No'", false},    {"'False'", false}, {"''", false},       {"' '", false},   {"'maybe'", false},
        {"NULL", false},    {"'0'", false},     {"'Y'", true},        {"'y'", true},    {"' n '", false},
        {"'N'", false},     {"'Ye'", false},
    };
    // The same literal goes into a Yes/No, a text and a Long column, so yes() meets it both as a
    // number and as text and must answer alike.
    for (const char* column : {"Done", "Name", "L"})
        for (const auto& [literal, yes] : cases) {
            if (QLatin1String(column) == QLatin1String("Done") && QLatin1String(literal) == QLatin1String("NULL"))
                continue;   // a Yes/No column holds no Null
            d->execute(QStringLiteral("delete from Kinds"));
            d->execute(QStringLiteral("insert into Kinds ([%1]) values (%2)").arg(QLatin1String(column), QLatin1String(literal)));
            auto rs = d->openRecordset(QStringLiteral("select * from Kinds"));
            EXPECT_EQ(rs->field(QLatin1String(column)).yes(), yes) << column << " = " << literal;
        }
    // Values made by the program read as they were made.
    EXPECT_TRUE(Value(true).yes());
    EXPECT_FALSE(Value(false).yes());
    EXPECT_FALSE(Value().yes());
    EXPECT_TRUE(Value(db::Currency{10000}).yes());
    // A blob is No even when its bytes spell 1, though the text 1 is Yes.
    EXPECT_FALSE(Value(QByteArray("1")).yes());
}

TEST_F(DbTest, TextParametersAreStoredAsGiven)
{
    make_kinds();
    // A text with a NUL in the middle. Bound as a C string it would end after the a; it must go in
    // with its full length.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString texts[] = {QStringLiteral("plain"), QString(), QStringLiteral(""), QStringLiteral("Ngāta Hēmi “Te”"),
                             withNul, QString(5000, QLatin1Char('x'))};
    // The same kept statement for every text, then two statements in one
    // text, each with its own parameter.
    for (const QString& t : texts)
        d->execute(QStringLiteral("Insert into [Kinds] ([Notes]) values (?)"), {t});
    d->execute(QStringLiteral("Insert into [Kinds] ([Notes]) values (?); Insert into [Kinds] ([Notes]) values (?)"),
               {withNul, QStringLiteral("last")});
    QStringList expected;
    // Compared as hexadecimal bytes, because a NUL or a letter outside ASCII might not come
    // through the tool's printed output unchanged. An empty text gives an empty line. The two
    // empty ones stand between filled ones, so the trimming in sqlite3_tool does not lose them.
    for (const QString& t : texts)
        expected << QString::fromLatin1(t.toUtf8().toHex().toUpper());
    expected << QString::fromLatin1(withNul.toUtf8().toHex().toUpper()) << QStringLiteral("6C617374");
    QString out;
    ASSERT_EQ(sqlite3_tool(QStringLiteral("select hex(Notes) from Kinds order by ID;"), &out), 0);
    EXPECT_EQ(out.split(QLatin1Char('\n')), expected);
    // A text given to a query finds its row, the NUL inside included.
    for (const QString& t : {QStringLiteral("plain"), withNul, QString(5000, QLatin1Char('x'))}) {
        auto rs = d->openRecordset(QStringLiteral("Select count(*) from [Kinds] where [Notes] = ?"), {t});
        // The text with the NUL is found twice, having been stored once in the loop and once by
        // the pair of statements. A match that stopped at the NUL would look for a alone and find
        // nothing.
        EXPECT_EQ(rs->field(0).toLong(), t == withNul ? 2 : 1) << t.size();
    }
}

TEST_F(DbTest, StoredValuesReadAsTheirColumnsKinds)
{
    make_kinds();
    // Values written by other means, in whatever form the file took them.
    struct Case {
        const char* column;
        const char* literal;
        Value::Kind kind;
        const char* text;
    };
    // The column decides the kind where the stored value allows it: 12 in Name reads as text and 7
    // in Cost as money. A value that does not fit its column keeps a kind of its own, as 'abc' in
    // a Long column stays text. -1099511627776 is beyond 32 bits and still reads whole. A 5 in the
    // Yes/No column shows as -1, the one form of Yes. Bytes 68 and 69 are the letters h and i.
    const Case cases[] = {
        {"Name", "12", Value::Kind::Text, "12"},
        {"Name", "0.5", Value::Kind::Text, "0.5"},
        {"Name", "'Māori'", Value::Kind::Text, "Māori"},
        {"Name", "''", Value::Kind::Text, ""},
        {"Name", "NULL", Value::Kind::Null, ""},
        {"Notes", "'😀 emoji'", Value::Kind::Text, "😀 emoji"},
        {"L", "-1099511627776", Value::Kind::Integer, "-1099511627776"},
        {"L", "'abc'", Value::Kind::Text, "abc"},
        {"D", "3", Value::Kind::Double, "3"},
        {"D", "-0.25", Value::Kind::Double, "-0.25"},
        {"Cost", "7", Value::Kind::Currency, "7"},
        {"Cost", "-12.3456", Value::Kind::Currency, "-12.3456"},
        {"When", "'2026-03-01 14:05:00'", Value::Kind::DateTime, "01/03/2026 14:05:00"},
        {"When", "'not a date'", Value::Kind::Text, "not a date"},
        {"When", "NULL", Value::Kind::Null, ""},
        {"Done", "5", Value::Kind::Integer, "-1"},
        {"B", "x'6869'", Value::Kind::Blob, "hi"},
    };
    for (const Case& c : cases) {
        // Emptied each time so that the first row of the record set is the one of this case.
        d->execute(QStringLiteral("delete from Kinds"));
        d->execute(QStringLiteral("insert into Kinds ([%1]) values (%2)").arg(QString::fromUtf8(c.column), QString::fromUtf8(c.literal)));
        auto rs = d->openRecordset(QStringLiteral("select * from Kinds"));
        const Value& v = rs->field(QString::fromUtf8(c.column));
        EXPECT_EQ(v.kind(), c.kind) << c.column << " = " << c.literal;
        EXPECT_EQ(v.text(), QString::fromUtf8(c.text)) << c.column << " = " << c.literal;
    }
    // A record set of expressions reads by declared type where there is one.
    d->execute(QStringLiteral("delete from Kinds; insert into Kinds (Cost, Name) values (2.5, 'x')"));
    // With one row in the table, the join with itself gives one row too. Cost keeps its money kind
    // through the alias, while 1 + 1 has no declared type and reads as the integer it is.
    auto joined = d->openRecordset(QStringLiteral("select k.Cost, k.Name, 1 + 1 from Kinds k, Kinds j"));
    EXPECT_EQ(joined->field(0).kind(), Value::Kind::Currency);
    EXPECT_EQ(joined->field(0).toCurrency().scaled, 25000);
    EXPECT_EQ(joined->field(2).kind(), Value::Kind::Integer);
}

TEST_F(DbTest, RowsAddedOrChangedReadBackInTheSameRecordSet)
{
    make_kinds();
    auto rs = d->openRecordset(QStringLiteral("Select * from [Kinds] where 1 = 2"));
    // The 250 milliseconds are deliberate: the record set keeps them and the file does not, as the
    // last part of the test shows.
    const QDateTime when(QDate(2026, 7, 4), QTime(9, 30, 15, 250));
    rs->addNew();
    rs->set(1, QStringLiteral("Ōtaki 😀"));
    rs->set(2, QString());
    rs->set(5, 2147483647);
    rs->set(7, 0.1);
    rs->set(8, db::Currency{-5});
    rs->set(9, when);
    rs->update();
    // lastModified is the key of the stored row, as the comparison with field 0 confirms. It is
    // kept here because the second update changes it.
    const auto first = rs->lastModified();
    rs->addNew();
    rs->set(1, QStringLiteral("second"));
    rs->set(9, QDateTime());
    rs->update();

    // Both rows as they were given (the new one is current), before and after moving.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass begins right after the second row was stored, the next after the set has
        // been walked, so a value that holds only until the first move would be caught.
        rs->moveFirst();
        EXPECT_EQ(rs->field(0).toLong(), first);
        EXPECT_EQ(rs->field(1).text(), QStringLiteral("Ōtaki 😀"));
        EXPECT_EQ(rs->field(2).kind(), Value::Kind::Text) << "the empty text stays apart from Null";
        EXPECT_TRUE(rs->field(3).isNull());
        EXPECT_EQ(rs->field(5).toLong(), 2147483647);
        EXPECT_EQ(rs->field(7).toDouble(), 0.1);
        EXPECT_EQ(rs->field(8).toCurrency().scaled, -5);
        EXPECT_EQ(rs->field(9).toDateTime(), when);
        EXPECT_EQ(rs->field(10).toLong(), 0);
        rs->moveNext();
        EXPECT_EQ(rs->field(0).toLong(), first + 1);
        // An invalid date in a row added here still has the date kind. Read back from the file the
        // same value is the empty text.
        EXPECT_EQ(rs->field(9).kind(), Value::Kind::DateTime);
        EXPECT_FALSE(rs->field(9).toDateTime().isValid());
    }

    // An edit replaces the row in place; the other row is untouched.
    rs->moveFirst();
    rs->edit();
    rs->set(1, QStringLiteral("changed"));
    rs->set(2, Value());
    rs->update();
    // An edit keeps the row's key, so lastModified goes back from the second row to the first.
    EXPECT_EQ(rs->lastModified(), first);
    EXPECT_EQ(rs->field(1).text(), QStringLiteral("changed"));
    EXPECT_TRUE(rs->field(2).isNull());
    EXPECT_EQ(rs->field(9).toDateTime(), when);
    rs->moveNext();
    EXPECT_EQ(rs->field(1).text(), QStringLiteral("second"));

    // An update the file refuses leaves the record set as it was, and the
    // edit can be put right and stored.
    rs->moveFirst();
    rs->edit();
    rs->set(1, QStringLiteral("ok"));
    rs->set(3, 1);
    // The trigger stands for a rule known only to the file. The record set accepts the value 1
    // when it is set, and the refusal comes at update.
    d->execute(QStringLiteral("create trigger refuse before update on Kinds when new.B = 1 "
                              "begin select raise(abort, 'refused'); end"));
    EXPECT_EQ(error_number([&] { rs->update(); }), db::errGeneral);
    EXPECT_EQ(rs->editMode(), db::Recordset::EditMode::Edit);
    // Only B is changed. That Name reads ok afterwards shows that the pending edit survived the
    // refusal with its other value still in it.
    rs->set(3, 2);
    rs->update();
    EXPECT_EQ(rs->field(1).text(), QStringLiteral("ok"));
    EXPECT_EQ(rs->field(3).toLong(), 2);
    EXPECT_EQ(rs->recordCount(), 2);

    // And the file holds what the record set shows.
    auto back = d->openRecordset(QStringLiteral("Select * from [Kinds] order by ID"));
    // Read through a new record set, so these values come from the file and not from what the
    // first one remembers.
    EXPECT_EQ(back->field(1).text(), QStringLiteral("ok"));
    EXPECT_EQ(back->field(9).toDateTime(), QDateTime(QDate(2026, 7, 4), QTime(9, 30, 15))) << "stored to the second";
    EXPECT_EQ(back->field(8).toCurrency().scaled, -5);
    back->moveNext();
    EXPECT_EQ(back->field(1).text(), QStringLiteral("second"));
    EXPECT_EQ(back->field(9).text(), QString()) << "a date that is none is stored as the empty text";
}

TEST_F(DbTest, ALargeRecordSetReadsEveryRowInAnyOrder)
{
    d->createTable(QStringLiteral("Notes"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                             Column::text(QStringLiteral("Name"), 50), Column::memo(QStringLiteral("Note")),
                                             Column::of(QStringLiteral("Cost"), Type::Currency)});
    const int rows = 20000;
    // One transaction around all the inserts; without it each of the 20000 rows would be committed
    // to the disk by itself.
    d->beginTrans();
    for (int i = 0; i < rows; ++i) {
        // Every thousandth note is longer than the blocks rows are kept in.
        const QString note = i % 1000 == 7 ? QString(100000 + i, QChar(u'ā')) : QStringLiteral("note %1").arg(i);
        d->execute(QStringLiteral("insert into Notes (Name, Note, Cost) values (?, ?, ?)"),
                   {QStringLiteral("Name%1").arg(i), note, i % 3 ? Value(db::Currency{i}) : Value()});
    }
    d->commitTrans();
    // i counts rows from 0, and a new table gives keys from 1, so row i has key i + 1. Each
    // expected value is worked out from i again: row 7 has a note of 100007 letters, row 6 the
    // short note 6 and, being divisible by 3, no cost. A wrong key ends the checks of that row
    // only, since the assertion returns from the lambda.
    const auto check = [&](db::Recordset& rs, int i) {
        ASSERT_EQ(rs.field(0).toLong(), i + 1);
        EXPECT_EQ(rs.field(1).text(), QStringLiteral("Name%1").arg(i));
        const Value& note = rs.field(2);
        if (i % 1000 == 7)
            EXPECT_EQ(note.text().size(), 100000 + i);
        else
            EXPECT_EQ(note.text(), QStringLiteral("note %1").arg(i));
        EXPECT_EQ(rs.field(3).isNull(), i % 3 == 0);
        if (i % 3)
            EXPECT_EQ(rs.field(3).toCurrency().scaled, i);
    };
    auto rs = d->openRecordset(QStringLiteral("select * from Notes order by ID"));
    EXPECT_EQ(rs->recordCount(), rows);
    for (int i = 0; !rs->eof(); rs->moveNext(), ++i)
        check(*rs, i);
    // Backwards, the row number comes from absolutePosition, which must count from 0 for check to
    // agree with it.
    for (rs->moveLast(); !rs->bof(); rs->movePrevious())
        check(*rs, rs->absolutePosition());
    // Both values of a row stay valid together while the row is current.
    rs->moveFirst();
    // References, not copies: reading the second field must not overwrite what the first one
    // refers to.
    const Value& name = rs->field(1);
    const Value& note = rs->field(2);
    EXPECT_EQ(name.text(), QStringLiteral("Name0"));
    EXPECT_EQ(note.text(), QStringLiteral("note 0"));
}

TEST_F(DbTest, WritesOutsideAColumnsRulesGiveTheEnginesErrors)
{
    d->createTable(QStringLiteral("Users"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                             Column::text(QStringLiteral("Logon"), 20).isRequired(),
                                             Column::text(QStringLiteral("Code"), 4).noZeroLength(),
                                             Column::of(QStringLiteral("Small"), Type::Byte)});
    struct Case {
        const char* what;
        std::function<void(db::Recordset&)> write;
        int number;
    };
    // Each case breaks a single rule. The first sets only Code and so leaves the required Logon
    // without a value; 21 letters are one too many for Logon; 256 is one more than a byte holds.
    const std::vector<Case> cases = {
        {"required left empty", [](db::Recordset& r) { r.set(2, QStringLiteral("x")); }, db::errRequired},
        {"text too long", [](db::Recordset& r) { r.set(1, QString(21, QLatin1Char('a'))); }, db::errFieldTooSmall},
        {"empty text refused", [](db::Recordset& r) { r.set(1, QStringLiteral("a")); r.set(2, QString()); },
         db::errZeroLength},
        {"number too large", [](db::Recordset& r) { r.set(3, 256); }, 3349},
        {"text for a number", [](db::Recordset& r) { r.set(3, QStringLiteral("abc")); }, 3421},
    };
    for (const auto& c : cases) {
        auto rs = d->openRecordset(QStringLiteral("Select * from [Users] where 1 = 2"));
        // The whole sequence runs inside error_number because an error may be raised when the
        // value is set or only at update; the test does not fix which.
        const int n = error_number([&] {
            rs->addNew();
            c.write(*rs);
            rs->update();
        });
        EXPECT_EQ(n, c.number) << c.what;
    }
    // SQL written by other means meets the same rules.
    EXPECT_EQ(error_number([&] { d->execute(QStringLiteral("insert into [Users] ([Code]) values ('x')")); }),
              db::errRequired);
    EXPECT_EQ(error_number([&] {
                  d->execute(QStringLiteral("insert into [Users] ([Logon]) values ('%1')").arg(QString(21, QLatin1Char('z'))));
              }),
              db::errFieldTooSmall);
    // None of the refused writes, by record set or by SQL, may have left a row.
    EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from [Users]")).toLong(), 0);
}

// A text column's width counts characters, as the file's own check does: a
// character outside the Basic Multilingual Plane is one, though it takes two
// UTF-16 units, so a text the file takes is taken by the record set too.
TEST_F(DbTest, AWidthCountsCharactersAsTheFileCountsThem)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                         Column::text(QStringLiteral("Name"), 4)});
    // One character outside the Basic Multilingual Plane, which QString holds as a surrogate pair
    // and therefore counts as size 2.
    const QString smile = QString::fromUtf8("\U0001F600");
    struct Case {
        QString text;
        bool fits;
    };
    // The first text has 4 characters in 5 UTF-16 units and the second 4 in 8; both fit a width of
    // 4. The last two have 5 characters and are refused. A check by QString::size would refuse all
    // four.
    const Case cases[] = {
        {QStringLiteral("ab") + smile + QStringLiteral("d"), true},
        {smile + smile + smile + smile, true},
        {QStringLiteral("ab") + smile + QStringLiteral("de"), false},
        {smile + smile + smile + smile + QStringLiteral("x"), false},
    };
    for (const Case& c : cases) {
        d->execute(QStringLiteral("delete from [T]"));
        auto rs = d->openRecordset(QStringLiteral("Select * from [T] where 1 = 2"));
        const int added = error_number([&] {
            rs->addNew();
            rs->set(1, c.text);
            rs->update();
        });
        EXPECT_EQ(added, c.fits ? 0 : int(db::errFieldTooSmall)) << c.text;
        rs->close();
        // A statement the file checks alone agrees.
        const int executed =
            error_number([&] { d->execute(QStringLiteral("insert into [T] ([Name]) values (?)"), {c.text}); });
        EXPECT_EQ(executed, c.fits ? 0 : int(db::errFieldTooSmall)) << c.text;
        QString read;
        // The expected line for a text that fits is its count 2, the text and 4: both ways of
        // writing stored it, distinct joins the two equal copies into one, and length counts
        // characters. For a refused text the table is empty, so the count is 0 and the two Nulls
        // print as nothing.
        ASSERT_EQ(sqlite3_tool(QStringLiteral("select count(*), group_concat(distinct [Name]), max(length([Name])) from [T]"),
                               &read),
                  0);
        EXPECT_EQ(read, c.fits ? QStringLiteral("2|%1|4").arg(c.text) : QStringLiteral("0||")) << c.text;
    }
}

TEST_F(DbTest, RecordsetEditDeleteAndCancel)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                         Column::text(QStringLiteral("Name"), 50)});
    for (const char* n : {"Aroha", "Ben", "Cara", "Dan"})
        d->execute(QStringLiteral("insert into T (Name) values (?)"), {QString::fromUtf8(n)});

    // The order by name puts Aroha first and Ben second, which the edits below rely on.
    auto rs = d->openRecordset(QStringLiteral("Select * from [T] order by [Name]"));
    EXPECT_EQ(rs->recordCount(), 4);
    rs->edit();
    rs->set(1, QStringLiteral("Arohanui"));
    // Before update, a field already gives the value set in the pending edit.
    EXPECT_EQ(rs->field(1).text(), QStringLiteral("Arohanui"));
    rs->update();
    rs->moveNext();
    rs->edit();
    rs->set(1, QStringLiteral("Never stored"));
    rs->cancelUpdate();
    EXPECT_EQ(rs->field(1).text(), QStringLiteral("Ben"));
    // Delete every row the usual way: delete, move next, until the end.
    rs->moveFirst();
    int deleted = 0;
    while (!rs->eof()) {
        // Cara is spared, so the loop has to skip a row as well as delete some, and one row is
        // left to check.
        if (rs->field(1).text() != QStringLiteral("Cara")) {
            // After remove the set still stands on the deleted row. Reading it raises an error,
            // but moveNext goes on to the row that followed, so no row is jumped over.
            rs->remove();
            ++deleted;
            EXPECT_EQ(error_number([&] { (void)rs->field(1); }), 3167) << "a deleted record cannot be read";
        }
        rs->moveNext();
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(d->scalar(QStringLiteral("select group_concat(Name) from T")).text(), QStringLiteral("Cara"));

    // A record set over two tables can be read but not changed.
    auto joined = d->openRecordset(QStringLiteral("Select a.Name, b.Name from T a, T b"));
    EXPECT_FALSE(joined->updatable());
    EXPECT_EQ(error_number([&] { joined->edit(); }), db::errReadOnly);
    // Only Cara is left, so the join has one row. The first move reaches the end, which is
    // allowed; the second starts from the end and is the one that raises the error.
    EXPECT_EQ(error_number([&] { joined->moveNext(); joined->moveNext(); }), db::errNoCurrentRecord);
}

TEST_F(DbTest, TextComparisonsIgnoreCaseOfEveryLetter)
{
    d->createTable(QStringLiteral("People"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                              Column::text(QStringLiteral("Name"), 50)});
    for (const char* n : {"ĀWHINA", "mere", "Ōtautahi", "zed", "Ārama", "ōtaki", "Émile", "anaru"})
        d->execute(QStringLiteral("insert into People (Name) values (?)"), {QString::fromUtf8(n)});

    struct Case {
        const char* where;
        int count;
    };
    // Case is ignored for letters with marks too, but the mark itself counts: awhina without its
    // macron finds nothing. Only zed is greater than Y, so Ā, É and Ō take their place beside the
    // plain letters and not after z, where their code points would put them.
    const std::vector<Case> cases = {
        {"[Name] = 'āwhina'", 1},   {"[Name] = 'MERE'", 1},       {"[Name] = 'ŌTAUTAHI'", 1},
        {"[Name] like 'ō%'", 2},    {"[Name] like '_rama'", 1},   {"[Name] = 'émile'", 1},
        {"[Name] = 'awhina'", 0},   {"[Name] in ('ZED','x')", 1}, {"[Name] > 'Y'", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from People where ") + QString::fromUtf8(c.where)).toLong(),
                  c.count)
            << c.where;

    QStringList order;
    auto rs = d->openRecordset(QStringLiteral("Select [Name] from [People] order by [Name]"));
    for (; !rs->eof(); rs->moveNext())
        order << rs->field(0).text();
    // The whole order shows the same rule: Ārama follows anaru because r comes after n, and Émile
    // stands between the names in a and in m.
    EXPECT_EQ(order.join(QLatin1Char(',')), QString::fromUtf8("anaru,Ārama,ĀWHINA,Émile,mere,ōtaki,Ōtautahi,zed"));
    EXPECT_EQ(db::compare_nocase(QString::fromUtf8("ā"), QString::fromUtf8("Ā")), 0);
}

TEST_F(DbTest, MoneyAddsUpExactly)
{
    d->createTable(QStringLiteral("Costs"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                             Column::of(QStringLiteral("Cost"), Type::Currency)});
    d->beginTrans();
    auto rs = d->openRecordset(QStringLiteral("Select * from [Costs] where 1 = 2"));
    for (int i = 0; i < 10000; ++i) {
        rs->addNew();
        // i runs from 0 to 9999, so i % 3 is 0 for 3334 values and not 0 for 6666. Those give the
        // 0.10 and the 0.01 amounts of the sum below.
        rs->set(1, db::Currency{i % 3 == 0 ? 1000 : 100});   // 10c and 1c
        rs->update();
    }
    d->commitTrans();
    // 3334 x 0.10 + 6666 x 0.01
    const Value sum = d->scalar(QStringLiteral("select sum(Cost) from Costs"));
    // 3334000 + 666600 = 4000600 ten-thousandths, or 400.06. Adding the amounts as binary
    // fractions could drift from this by some small part.
    EXPECT_EQ(db::Currency::fromDouble(sum.toDouble()).scaled, 3334 * 1000 + 6666 * 100);
    EXPECT_EQ(sum.text(), QStringLiteral("400.06"));
    // With no rows total gives 0.0 and sum gives Null, as SQLite defines them; code that adds up
    // an empty table has to expect the Null from sum.
    EXPECT_EQ(d->scalar(QStringLiteral("select total(Cost) from Costs where ID < 0")).toDouble(), 0.0);
    EXPECT_TRUE(d->scalar(QStringLiteral("select sum(Cost) from Costs where ID < 0")).isNull());
    EXPECT_EQ(d->scalar(QStringLiteral("select sum(ID) from Costs")).kind(), Value::Kind::Integer);
    EXPECT_EQ(Value(QStringLiteral("0.3")).toCurrency().scaled, 3000) << "decimal text never passes through binary";
    EXPECT_EQ(db::Currency{-12345}.toString(), QStringLiteral("-1.2345"));
}

// Money beyond its range is refused, never wrapped round to another amount.
TEST_F(DbTest, MoneyBeyondItsRangeIsRefused)
{
    // The amount is kept as a 64-bit count of ten-thousandths, so the top is 922337203685477.5807.
    // 900000000000000 becomes 9000000000000000000 and still fits, while 922337203685477.6 is just
    // past the top. Infinity and NaN have no scaled form and are refused in the same way.
    const struct {
        double v;
        std::int64_t scaled;   // 0 with refused
        bool refused;
    } numbers[] = {
        {900000000000000.0, 9000000000000000000, false},
        {-900000000000000.0, -9000000000000000000, false},
        {12.5, 125000, false},
        {922337203685477.6, 0, true},   // one ten-thousandth and more past the top
        {1e30, 0, true},
        {-1e30, 0, true},
        {std::numeric_limits<double>::infinity(), 0, true},
        {std::numeric_limits<double>::quiet_NaN(), 0, true},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.v);
        // fits answers beforehand what fromDouble would do, so the two have to agree on each of
        // these numbers.
        EXPECT_EQ(db::Currency::fits(n.v), !n.refused);
        if (n.refused) {
            try {
                db::Currency::fromDouble(n.v);
                ADD_FAILURE() << "not refused";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.number(), db::errOverflow);
            }
        } else {
            EXPECT_EQ(db::Currency::fromDouble(n.v).scaled, n.scaled);
        }
    }

    // Into a money column, as a number or as its text: refused, nothing stored.
    d->createTable(QStringLiteral("Costs"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                             Column::of(QStringLiteral("Cost"), Type::Currency)});
    // The same amount as a number and as text, then 17 nines, which are plain digits but reach
    // about 10 to the 21st once multiplied by 10000.
    for (const Value& v : {Value(1e30), Value(QStringLiteral("1e30")), Value(QStringLiteral("99999999999999999"))}) {
        SCOPED_TRACE(v.text().toStdString());
        auto rs = d->openRecordset(QStringLiteral("Select * from [Costs] where 1 = 2"));
        rs->addNew();
        // set and update are both inside the try, since the refusal may come from either.
        try {
            rs->set(1, v);
            rs->update();
            ADD_FAILURE() << "stored";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), db::errOverflow);
        }
    }
    EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from Costs")).toLong(), 0);
}

// A key, and a Long column naming another table's record, take every key
// SQLite gives a row (64 bits); a number beyond is refused, never wrapped
// round to another record's key. Other Long columns keep their 32 bits.
TEST_F(DbTest, KeysAreStoredInSixtyFourBitsAndBeyondIsRefused)
{
    // Student ID and Hours are both declared Long, and no Students table exists here. Still,
    // 3000000001 is taken by the first and refused by the second.
    d->createTable(QStringLiteral("Placements"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                                  Column::of(QStringLiteral("Student ID"), Type::Long),
                                                  Column::of(QStringLiteral("Hours"), Type::Long)});
    // The limits of 64 bits are tried from both sides: 9223372036854775807 is stored and one more
    // is refused. The lowest value is written as a subtraction because C++ has no negative
    // literals: the digits alone would not fit a long long.
    const struct {
        int column;
        Value value;
        const char* stored;   // nullptr: refused
    } cases[] = {
        {1, Value(3000000001LL), "3000000001"},
        {1, Value(QStringLiteral("9223372036854775807")), "9223372036854775807"},
        {1, Value(-9223372036854775807LL - 1), "-9223372036854775808"},
        {1, Value(QStringLiteral("9223372036854775808")), nullptr},
        {1, Value(1e30), nullptr},
        {1, Value(QStringLiteral("-1e30")), nullptr},
        {2, Value(3000000001LL), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.text().toStdString() + " into column " + std::to_string(c.column));
        d->execute(QStringLiteral("delete from [Placements]"));
        auto rs = d->openRecordset(QStringLiteral("Select * from [Placements] where 1 = 2"));
        rs->addNew();
        try {
            rs->set(c.column, c.value);
            rs->update();
            // Reaching this point means that the write went through, which is right only when the
            // case names a stored value.
            EXPECT_TRUE(c.stored) << "stored";
        } catch (const db::Error& e) {
            EXPECT_FALSE(c.stored) << e.description().toStdString();
            EXPECT_EQ(e.number(), db::errOverflow);
        }
        // SQLite does the comparison with the digits written into the SQL, so the key is matched
        // as a whole number. A trip through a double would blur the last digits of such large
        // keys.
        if (c.stored)
            EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from [Placements] where [%1] = %2")
                                    .arg(d->columnName(QStringLiteral("Placements"), c.column), QLatin1String(c.stored)))
                          .toLong(),
                      1);
        else
            EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from [Placements]")).toLong(), 0);
    }
}

TEST_F(DbTest, AppendedColumnsLeaveOldRowsWithoutValue)
{
    d->createTable(QStringLiteral("Students"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                                Column::text(QStringLiteral("Name"), 50)});
    d->appendColumn(QStringLiteral("Students"), Column::of(QStringLiteral("Year level"), Type::Integer));
    // The index is made before the columns with defaults are added, so that the count further down
    // can show it outlived those changes.
    d->createIndex(QStringLiteral("Students"), QStringLiteral("Year level"), {QStringLiteral("Year level")});
    EXPECT_EQ(error_number([&] { d->createIndex(QStringLiteral("Students"), QStringLiteral("Name"), {QStringLiteral("Name")}); }),
              db::errGeneral)
        << "text columns are not indexed";
    d->execute(QStringLiteral("insert into Students (Name) values ('Old')"));
    // Old had key 1 and is gone before Older arrives. Older must get 2, as a key once given is not
    // used again.
    d->execute(QStringLiteral("delete from Students; insert into Students (Name) values ('Older')"));

    d->appendColumn(QStringLiteral("Students"), Column::text(QStringLiteral("Form"), 10).withDefault(QStringLiteral("12A")));
    d->appendColumn(QStringLiteral("Students"), Column::of(QStringLiteral("Current"), Type::YesNo).withDefault(true));
    d->appendColumn(QStringLiteral("Students"), Column::of(QStringLiteral("Fee"), Type::Currency).withDefault(db::Currency{50000}));
    // Name was made 50 wide; the update with 100 letters further down depends on this change.
    d->setTextSize(QStringLiteral("Students"), QStringLiteral("Name"), 100);

    EXPECT_EQ(d->columnNames(QStringLiteral("Students")),
              (QStringList{"ID", "Name", "Year level", "Form", "Current", "Fee"}));
    EXPECT_EQ(d->columnName(QStringLiteral("Students"), 3), QStringLiteral("Form"));
    // A position past the last column gives an empty name and no error.
    EXPECT_EQ(d->columnName(QStringLiteral("Students"), 9), QString());
    const auto cols = d->columns(QStringLiteral("Students"));
    EXPECT_EQ(cols[1].size, 100);
    EXPECT_EQ(cols[4].type, Type::YesNo);
    EXPECT_EQ(cols[5].type, Type::Currency);

    d->execute(QStringLiteral("insert into Students (Name) values ('New')"));
    auto rs = d->openRecordset(QStringLiteral("Select * from Students order by ID"));
    EXPECT_EQ(rs->field(1).text(), QStringLiteral("Older"));
    EXPECT_TRUE(rs->field(3).isNull()) << "a default is not given to rows that existed";
    EXPECT_EQ(rs->field(4).toLong(), 0) << "an old row reads No whatever the default";
    EXPECT_TRUE(rs->field(5).isNull());
    EXPECT_EQ(rs->field(0).toLong(), 2) << "keys go on from the last one ever given";
    rs->moveNext();
    EXPECT_EQ(rs->field(3).text(), QStringLiteral("12A"));
    EXPECT_EQ(rs->field(4).toLong(), -1);
    EXPECT_EQ(rs->field(5).toCurrency().scaled, 50000);
    EXPECT_EQ(rs->field(0).toLong(), 3);
    // The index came through the rebuild; a longer name now fits.
    EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name='Students'"))
                  .toLong(),
              1) << "the index came through the rebuilds";
    // 100 letters are exactly the new width and twice the old one, so the statement fails if the
    // file still checks for 50.
    d->execute(QStringLiteral("update Students set Name = ? where ID = 3"), {QString(100, QLatin1Char('n'))});

    // An emptied table keeps counting through a rebuild.
    d->execute(QStringLiteral("delete from Students"));
    d->setTextSize(QStringLiteral("Students"), QStringLiteral("Form"), 20);
    d->execute(QStringLiteral("insert into Students (Name) values ('After')"));
    // Keys 1, 2 and 3 have been given and the table is empty, so the next is 4. A rebuild that
    // lost the counter would start at 1 again.
    EXPECT_EQ(d->scalar(QStringLiteral("select ID from Students")).toLong(), 4);

    // Indexes of one name on several tables do not collide.
    d->createTable(QStringLiteral("Other"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                             Column::text(QStringLiteral("Name"), 50)});
    d->appendColumn(QStringLiteral("Other"), Column::of(QStringLiteral("Year level"), Type::Integer));
    d->createIndex(QStringLiteral("Other"), QStringLiteral("Year level"), {QStringLiteral("Year level")});
    d->createIndex(QStringLiteral("Other"), QStringLiteral("PrimaryKey"), {QStringLiteral("ID")}, true);
    // Three indexes have been asked for by now and two are listed: the Year level of each table.
    // The one called PrimaryKey covers only the ID, and asking for it adds no index to the file.
    EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from sqlite_master where type='index'")).toLong(), 2);
    // Column names are compared without case, so name collides with the existing Name.
    EXPECT_EQ(error_number([&] { d->appendColumn(QStringLiteral("Other"), Column::text(QStringLiteral("name"), 5)); }),
              db::errFieldExists);
    EXPECT_TRUE(d->tableExists(QStringLiteral("other")));
    EXPECT_FALSE(d->tableExists(QStringLiteral("Missing")));
    EXPECT_EQ(error_number([&] { d->openRecordset(QStringLiteral("select * from Missing")); }), db::errNoSuchTable);
}

TEST_F(DbTest, TransactionsAreWholeOrNothing)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                         Column::text(QStringLiteral("Name"), 5)});
    // A change of the table's columns belongs to the transaction like any row: after the rollback
    // both the new column and the row are gone.
    d->beginTrans();
    d->appendColumn(QStringLiteral("T"), Column::text(QStringLiteral("Extra"), 5).withDefault(QStringLiteral("x")));
    d->execute(QStringLiteral("insert into T (Name) values ('a')"));
    d->rollback();
    EXPECT_EQ(d->columnCount(QStringLiteral("T")), 2);
    EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from T")).toLong(), 0);

    // The inner rollback takes back only what was done since the inner beginTrans. The outer
    // transaction stays open, stores out and commits it.
    d->beginTrans();
    d->beginTrans();
    d->execute(QStringLiteral("insert into T (Name) values ('in')"));
    d->rollback();
    d->execute(QStringLiteral("insert into T (Name) values ('out')"));
    d->commitTrans();
    EXPECT_EQ(d->scalar(QStringLiteral("select group_concat(Name) from T")).text(), QStringLiteral("out"));
    // execute returns the number of rows changed, here the one row left.
    EXPECT_EQ(d->execute(QStringLiteral("update T set Name = 'x'")), 1);
}

// A statement whose own values the database refuses leaves the transaction
// going: the caller may skip it and commit the rest.
TEST_F(DbTest, ARefusedValueLeavesItsTransactionGoing)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                         Column::text(QStringLiteral("Name"), 5).isRequired(),
                                         Column::text(QStringLiteral("Code"), 5).noZeroLength()});
    // raise(abort) undoes the statement that fired the trigger and leaves the transaction open, in
    // contrast to raise(rollback), which another test uses.
    d->execute(QStringLiteral("create trigger no_zed before insert on T when new.Name = 'zed' "
                              "begin select raise(abort, 'no zed'); end"));
    // Key 1 stays in the table throughout. It is what the duplicate case runs into, and the checks
    // leave it out with ID > 1.
    d->execute(QStringLiteral("insert into T (ID, Name) values (1, 'one')"));
    const std::pair<const char*, const char*> cases[] = {
        {"required left empty", "insert into T (Code) values ('c')"},
        {"text too long", "insert into T (Name) values ('toolong')"},
        {"empty text refused", "insert into T (Name, Code) values ('a', '')"},
        {"duplicate key", "insert into T (ID, Name) values (1, 'again')"},
        {"a trigger's refusal", "insert into T (Name) values ('zed')"},
    };
    for (const auto& [what, sql] : cases) {
        SCOPED_TRACE(what);
        db::Transaction tx(*d);
        // One row before the refused statement and one after it. Reading ab at the end shows that
        // the refusal neither undid the first nor blocked the second.
        d->execute(QStringLiteral("insert into T (Name) values ('a')"));
        try {
            d->execute(QString::fromLatin1(sql));
            ADD_FAILURE() << "stored";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.refused()) << e.number() << " " << e.description().toStdString();
        }
        d->execute(QStringLiteral("insert into T (Name) values ('b')"));
        tx.commit();
        EXPECT_EQ(d->scalar(QStringLiteral("select group_concat(Name, '') from T where ID > 1")).text(),
                  QStringLiteral("ab"));
        // Clears the two rows so that the next case again finds only the row with key 1.
        d->execute(QStringLiteral("delete from T where ID > 1"));
    }
    // A failure that is not the value's own is no refusal.
    EXPECT_FALSE(db::Error(db::errLocked, QStringLiteral("locked")).refused());
    EXPECT_FALSE(db::Error(db::errCancelled, QStringLiteral("cancelled")).refused());
}

// When the engine undoes the whole transaction itself, nothing of it may be
// written afterwards statement by statement: every later statement and the
// commit raise the error that undid it, and the file keeps none of it.
TEST_F(DbTest, ATransactionTheEngineUndidStoresNothingMore)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                         Column::memo(QStringLiteral("Name"))});
    d->execute(QStringLiteral("insert into T (Name) values ('kept')"));
    // 6000 bytes a row, so that a few rows are enough to pass the file size limit set below.
    const QByteArray filler(6000, 'f');
    struct Case {
        const char* what;
        std::function<void()> setUp, tearDown;
        int number;
        const char* says;
    };
    struct rlimit kept {};
    // The limit in force is saved before a case lowers it, because the clean-up has to put back
    // exactly this one.
    getrlimit(RLIMIT_FSIZE, &kept);
    const Case cases[] = {
        {"a trigger undoes the transaction",
         [&] {
             d->execute(QStringLiteral("create trigger undo before insert on T when new.Name = 'undo' "
                                       "begin select raise(rollback, 'undone by a rule'); end"));
         },
         [&] { d->execute(QStringLiteral("drop trigger undo")); }, db::errGeneral, "undone by a rule"},
        {"the disk fills part-way",
         [&] {
             // No file may grow beyond the year file's size now and a little.
             d->execute(QStringLiteral("PRAGMA cache_size = 5"));
             // By default this signal ends the process when a write passes the limit. Ignored, it
             // lets the write fail with an error that the engine can report. The tiny page cache
             // set just before makes the engine write to the file during the transaction, so the
             // failure comes part-way and not at the commit.
             std::signal(SIGXFSZ, SIG_IGN);
             struct rlimit small = kept;
             // 32 KB above the present size leaves room for about five rows of 6000 bytes, far
             // fewer than the 200 that the loop tries.
             small.rlim_cur = rlim_t(QFileInfo(file).size() + 32 * 1024);
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             // The limit is lifted before the signal gets its default action back, so at no moment
             // can a write past the limit end the process.
             setrlimit(RLIMIT_FSIZE, &kept);
             std::signal(SIGXFSZ, SIG_DFL);
         },
         db::errDiskFull, "disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        std::optional<db::Error> first;
        int stored = 0;
        {
            db::Transaction tx(*d);
            // Stops at the first failure. In the trigger's case that is i = 20, after 20 rows went
            // in; 200 only keeps the loop from running on if no failure comes.
            for (int i = 0; i < 200 && !first; ++i) {
                try {
                    d->execute(QStringLiteral("insert into T (Name) values (?)"),
                               {i == 20 && c.number == db::errGeneral ? QStringLiteral("undo")
                                                                      : QString::fromLatin1(filler)});
                    ++stored;
                } catch (const db::Error& e) {
                    first = e;
                }
            }
            ASSERT_TRUE(first.has_value()) << "the failure was never met";
            EXPECT_EQ(first->number(), c.number);
            EXPECT_TRUE(first->description().contains(QLatin1String(c.says))) << first->description().toStdString();
            EXPECT_FALSE(first->refused());
            // At least one row must have gone in before, or there would be nothing whose undoing
            // could be checked.
            EXPECT_GT(stored, 0);
            // The loop's next statement and its commit.
            try {
                // The engine has already closed its transaction here. Passed on as it is, this
                // insert would be committed by itself, and half of the caller's work would be in
                // the file.
                d->execute(QStringLiteral("insert into T (Name) values ('after')"));
                ADD_FAILURE() << "a statement after the undoing was stored";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.number(), c.number);
                EXPECT_FALSE(e.refused());
            }
            try {
                // The commit has to fail with the same number. A caller that missed the earlier
                // error would otherwise take the work as stored.
                tx.commit();
                ADD_FAILURE() << "committed";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
            }
        }
        c.tearDown();
        EXPECT_EQ(d->transactionDepth(), 0);
        EXPECT_FALSE(d->holdsWriteLock());
        QString rows;
        // Asked of the sqlite3 program, so the answer comes from the file: only the row from
        // before the transaction, and a structure that passes the integrity check.
        sqlite3_tool(QStringLiteral("select group_concat(Name) from T; PRAGMA integrity_check;"), &rows);
        EXPECT_EQ(rows, QStringLiteral("kept\nok"));
        // The connection goes on as usual.
        db::Transaction tx(*d);
        d->execute(QStringLiteral("insert into T (Name) values ('later')"));
        tx.commit();
        d->execute(QStringLiteral("delete from T where Name = 'later'"));
    }
}

TEST_F(DbTest, AnotherCopysLockIsReportedAsALockConflict)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                         Column::text(QStringLiteral("Name"), 5)});
    d->execute(QStringLiteral("insert into T (Name) values ('a')"));
    // Opened before the other connection takes its lock, so that the update alone can meet it.
    auto rs = d->openRecordset(QStringLiteral("select * from T"));

    auto other = db::Database::open(file);
    other->beginTrans();
    other->execute(QStringLiteral("update T set Name = 'b'"));
    // A short limit, so that the conflict is reported almost at once instead of being waited out.
    // No wait handler is set by this test.
    d->setBusyTimeout(10);
    try {
        rs->edit();
        rs->set(1, QStringLiteral("c"));
        rs->update();
        FAIL() << "the write went through a held lock";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.lockConflict()) << e.number();
    }
    other->commitTrans();
    rs->update();   // the edit is still pending and now goes through
    EXPECT_EQ(d->scalar(QStringLiteral("select Name from T")).text(), QStringLiteral("c"));
}

// Stands in for the program's notice: counts the calls, lets the other copy
// go or cancels the wait when the test says so.
class TestWaitHandler : public db::LockWaitHandler {
public:
    // The handler is one setting for the whole program. The one replaced is remembered and put
    // back by the destructor, so a test's handler must live in a block and go before any made
    // earlier.
    TestWaitHandler() { before_ = db::set_lock_wait_handler(this); }
    ~TestWaitHandler() override { db::set_lock_wait_handler(before_); }
    // The answer decides the wait: true goes on waiting, false gives it up. Without onWait it goes
    // on. longest keeps the greatest time reported, which tells a test how long the writer had
    // waited at least.
    bool waiting(qint64 waitedMs) override
    {
        ++calls;
        longest = std::max(longest, waitedMs);
        if (onWait)
            return onWait(waitedMs);
        return true;
    }
    // Counted apart from the calls of waiting: one wait may call that many times but must end
    // once.
    void waitEnded() override { ++ended; }
    int calls = 0;
    int ended = 0;
    qint64 longest = 0;
    std::function<bool(qint64)> onWait;

private:
    db::LockWaitHandler* before_ = nullptr;
};

using testing_support::LockHolder;

// A writer that meets another copy's lock waits for it, however long it
// lasts, with the window's events processed, and stores its write once the
// other copy lets go: a write outside a transaction, a transaction that
// cannot begin, and a COMMIT that must wait for another copy's reader.
TEST_F(DbTest, AWriterWaitsForAnotherCopyUntilItLetsGo)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                         Column::text(QStringLiteral("Name"), 20)});
    // Each case prepares its write before the other copy takes the lock.
    using Write = std::function<void()>;
    struct Case {
        const char* name;
        LockHolder::Kind holds;
        qint64 releaseAfterMs;   // how long the writer has waited when the other copy lets go
        std::function<Write(db::Database&)> prepare;
    };
    // Gives a function that makes the write, so that the two transaction cases differ only in the
    // name stored. The name is copied into the inner function, which runs after this one has
    // returned.
    auto inTransaction = [](const char* name) {
        return [name](db::Database& d) -> Write {
            return [&d, name] {
                db::Transaction t(d);
                d.execute(QStringLiteral("insert into T (Name) values (?)"), {QString::fromLatin1(name)});
                t.commit();
            };
        };
    };
    // Kept outside the cases because the prepared write uses the record set after prepare has
    // returned.
    std::unique_ptr<db::Recordset> rs;
    // An exclusive lock stops a writer at its start. A reader lets it begin and insert, but the
    // commit has to wait until the reading ends. The third case holds the lock for 5500 ms, so a
    // writer with a fixed limit of a few seconds would give up.
    const Case cases[] = {
        {"a single statement", LockHolder::Kind::Exclusive, 0,
         [](db::Database& d) -> Write {
             return [&d] { d.execute(QStringLiteral("insert into T (Name) values ('single')")); };
         }},
        {"a record set's update", LockHolder::Kind::Exclusive, 0,
         [&rs](db::Database& d) -> Write {
             rs = d.openRecordset(QStringLiteral("select * from T where 1 = 2"));
             rs->addNew();
             rs->set(1, QStringLiteral("added"));
             return [&rs] { rs->update(); };
         }},
        {"a transaction, longer than a few seconds", LockHolder::Kind::Exclusive, 5500, inTransaction("transaction")},
        {"a commit after another copy's reader", LockHolder::Kind::Reader, 0, inTransaction("commit")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWaitHandler handler;
        int ticks = 0;
        // The timer fires only when events are processed. During write() nothing here runs an
        // event loop, so its ticks come from the waiting itself.
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start();
        const Write write = c.prepare(*d);
        LockHolder lock(file, c.holds);
        ASSERT_TRUE(lock.held) << "the sqlite3 tool took no lock";
        // The lock is let go from inside the wait. Had the writer never called the handler, the
        // lock would still be held and the write could not finish.
        handler.onWait = [&](qint64 waited) {
            if (waited >= c.releaseAfterMs)
                lock.release();
            return true;
        };
        write();
        EXPECT_FALSE(lock.held) << "the write went through only once the other copy let go";
        EXPECT_GE(handler.calls, 1);
        EXPECT_EQ(handler.ended, 1) << "the wait is over";
        EXPECT_GE(handler.longest, c.releaseAfterMs);
        // However busy the machine, a wait of seconds lets the window's timers run.
        if (c.releaseAfterMs > 0)
            EXPECT_GE(ticks, 1) << "the timers ran while it waited";
        EXPECT_FALSE(d->holdsWriteLock());
        EXPECT_EQ(d->transactionDepth(), 0);
    }
    QString stored;
    // The names come back in the order of the cases, each exactly once: a write tried again after
    // its wait must not be stored twice.
    sqlite3_tool(QStringLiteral("select group_concat(Name, ',') from (select Name from T order by ID)"), &stored);
    EXPECT_EQ(stored, QStringLiteral("single,added,transaction,commit"));
}

// The user cancels the wait: the write is undone, no lock is left held, and
// the error says what happened.
TEST_F(DbTest, ACancelledWaitUndoesTheWrite)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                         Column::text(QStringLiteral("Name"), 20)});
    const std::pair<const char*, LockHolder::Kind> cases[] = {
        {"the transaction cannot begin", LockHolder::Kind::Exclusive},
        {"the commit waits for a reader", LockHolder::Kind::Reader},
    };
    for (const auto& [name, holds] : cases) {
        SCOPED_TRACE(name);
        TestWaitHandler handler;
        // Refuses at the first call, so the wait is cancelled as soon as it is noticed.
        handler.onWait = [](qint64) { return false; };
        {
            LockHolder lock(file, holds);
            ASSERT_TRUE(lock.held);
            // The three steps run under one error_number because the cancellation comes at a
            // different one in each case: before the insert is stored, or at the commit.
            const int number = error_number([&] {
                db::Transaction t(*d);
                d->execute(QStringLiteral("insert into T (Name) values ('cancelled')"));
                t.commit();
            });
            // When the error arrives the Transaction has already been destroyed by unwinding, so
            // the checks that follow describe the state a caller is left in.
            EXPECT_EQ(number, db::errCancelled);
            EXPECT_FALSE(d->holdsWriteLock());
            EXPECT_FALSE(db::write_lock_held());
            EXPECT_EQ(d->transactionDepth(), 0);
            EXPECT_EQ(handler.ended, 1);
        }
        // The block above has ended and with it the other program's lock, so the tool can read the
        // file.
        QString count;
        sqlite3_tool(QStringLiteral("select count(*) from T"), &count);
        EXPECT_EQ(count, QStringLiteral("0"));
        // The connection goes on as usual.
        d->execute(QStringLiteral("insert into T (Name) values ('later')"));
        d->execute(QStringLiteral("delete from T"));
    }
    try {
        TestWaitHandler handler;
        // The same cancellation for a single statement, with no Transaction around it.
        handler.onWait = [](qint64) { return false; };
        LockHolder lock(file);
        d->execute(QStringLiteral("insert into T (Name) values ('x')"));
        FAIL() << "stored under another copy's lock";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("cancel"))) << e.description().toStdString();
        EXPECT_FALSE(e.lockConflict()) << "a cancelled wait is not waited out again";
    }
}

// The program's own connections (opened through the workspace) holding a
// write transaction are known; a connection opened otherwise (a test's
// stand-in for another copy) is not the program's.
TEST_F(DbTest, TheProgramsWriteTransactionIsKnownWhileItHoldsTheLock)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber)});
    db::Workspace ws;
    auto mine = ws.openDatabase(file);
    EXPECT_FALSE(db::write_lock_held());
    // The write lock is held from beginTrans on, before anything is written, as the next line
    // shows.
    d->beginTrans();
    EXPECT_TRUE(d->holdsWriteLock());
    EXPECT_FALSE(db::write_lock_held()) << "not the program's connection";
    d->rollback();
    {
        db::Transaction t(*mine);
        mine->execute(QStringLiteral("insert into T default values"));
        EXPECT_TRUE(db::write_lock_held());
        t.commit();
    }
    EXPECT_FALSE(db::write_lock_held());
    mine->beginTrans();
    mine->beginTrans();
    // Ends the inner level only, so the lock stays with the outer one.
    mine->rollback();
    EXPECT_TRUE(db::write_lock_held()) << "the outer transaction still holds it";
    mine.reset();   // a connection closed in a transaction lets go
    EXPECT_FALSE(db::write_lock_held());
}

// Another program on the file in WAL mode: the stock sqlite3 tool, in a
// process of its own, switches the file to WAL and keeps a read open until
// it is ended.
class WalReader {
public:
    explicit WalReader(const QString& file)
    {
        proc.start(QStringLiteral("sqlite3"), {file});
        proc.write("PRAGMA journal_mode = WAL;\nBEGIN;\nSELECT count(*) FROM sqlite_master;\n.print reading\n");
        QByteArray out;
        while (!out.contains("reading") && proc.waitForReadyRead(30000))
            out += proc.readAllStandardOutput();
        // Both words are needed. If the switch had been refused, the tool would print the old mode
        // and still go on to its last command.
        reading = out.contains("reading") && out.contains("wal");
    }
    ~WalReader()
    {
        // With its input closed the tool comes to the end of its commands and exits, which ends
        // the read; it is killed only if it has not gone after 30 seconds.
        proc.closeWriteChannel();
        if (!proc.waitForFinished(30000))
            proc.kill();
    }
    bool reading = false;

private:
    QProcess proc;
};

TEST_F(DbTest, EveryOpenPutsTheFileInTheRollbackJournalModeWithFullSync)
{
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber)});
    d->execute(QStringLiteral("insert into T default values"));
    d.reset();
    QString mode;
    // WAL mode is written into the file itself, so it outlasts the tool and is what the next open
    // meets.
    ASSERT_EQ(sqlite3_tool(QStringLiteral("PRAGMA journal_mode = WAL;"), &mode), 0);
    ASSERT_EQ(mode, QStringLiteral("wal"));

    // Held open in WAL mode by another program: refused, and left as it is.
    {
        WalReader other(file);
        ASSERT_TRUE(other.reading) << "the sqlite3 tool did not switch the file to WAL";
        try {
            db::Database::open(file);
            FAIL() << "a file held in WAL mode was opened";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), db::errCannotOpen);
            // The message has to name the mode and the cause, since only closing the other program
            // helps.
            EXPECT_TRUE(e.description().contains(QStringLiteral("(wal)"))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("another program holds it open")));
        }
    }

    // Let go: the file is switched back, every write synced, and it stays so
    // for the next reader.
    d = db::Database::open(file);
    EXPECT_EQ(d->scalar(QStringLiteral("PRAGMA journal_mode")).text(), QStringLiteral("delete"));
    EXPECT_EQ(d->scalar(QStringLiteral("PRAGMA synchronous")).toLong(), 2) << "FULL";
    EXPECT_EQ(d->scalar(QStringLiteral("select count(*) from T")).toLong(), 1);
    // Closed so that the tool's answer comes from the file. The setting of a connection would not
    // show what the next program finds.
    d.reset();
    ASSERT_EQ(sqlite3_tool(QStringLiteral("PRAGMA journal_mode;"), &mode), 0);
    EXPECT_EQ(mode, QStringLiteral("delete"));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
}

// In a folder with the sticky bit, where an account may delete only its own
// files, the journal is kept beside the file, emptied after each write, with
// the file's owner, group and mode; a read-only open leaves it alone.
TEST_F(DbTest, InAStickyFolderTheJournalIsKeptWithTheFilesGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file is given to another account only by root";
    d->createTable(QStringLiteral("T"), {Column::of(QStringLiteral("ID"), Type::AutoNumber)});
    d.reset();
    const QByteArray journal = QFile::encodeName(file + QStringLiteral("-journal"));
    ASSERT_FALSE(QFile::exists(QString::fromLocal8Bit(journal)));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    // The owner and the group get different numbers, and neither is root's. A journal left with
    // the ids of this process, or with the two mixed up, is therefore told apart.
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 61001, 61000), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);

    // Opened by root, who would own any file it simply created; the journal has to take the
    // database file's ids instead.
    d = db::Database::open(file);
    // Under truncate the journal is cut to length 0 after a write and stays in the folder, so no
    // account has to delete a file that belongs to another.
    EXPECT_EQ(d->scalar(QStringLiteral("PRAGMA journal_mode")).text(), QStringLiteral("truncate"));
    struct stat kept {};
    ASSERT_EQ(::stat(journal.constData(), &kept), 0) << "the journal is made at the open";
    EXPECT_EQ(kept.st_uid, 61001u);
    EXPECT_EQ(kept.st_gid, 61000u);
    // The mask drops the bits for the file's type and keeps the permissions.
    EXPECT_EQ(kept.st_mode & 07777, 0660u);
    EXPECT_EQ(kept.st_size, 0);
    d->execute(QStringLiteral("insert into T default values"));
    ASSERT_EQ(::stat(journal.constData(), &kept), 0);
    EXPECT_EQ(kept.st_size, 0) << "emptied after the write";
    d.reset();

    d = db::Database::open(file, db::OpenOptions{true});
    // delete is what SQLite uses when a connection asks for nothing else. It shows that the
    // read-only open did not choose truncate.
    EXPECT_EQ(d->scalar(QStringLiteral("PRAGMA journal_mode")).text(), QStringLiteral("delete"));
    d.reset();
    QString out;
    ASSERT_EQ(sqlite3_tool(QStringLiteral("PRAGMA integrity_check; select count(*) from T;"), &out), 0);
    EXPECT_EQ(out, QStringLiteral("ok\n1"));
}

// What a connection sees of a query and of a table: the record set's names,
// rows, kinds and whether it is updatable, and the table's definitions.
QString seen(db::Database& d, const QString& sql, const QString& table)
{
    // Puts all of it into one text, so that two connections are compared by a single equality and
    // a difference can be read in the failure message. Each field gives its kind beside its text:
    // a 7 read as money and a 7 read as an integer would otherwise look the same.
    QStringList out;
    auto rs = d.openRecordset(sql);
    out << QStringLiteral("updatable=%1 table=%2").arg(rs->updatable()).arg(rs->table());
    QStringList names;
    for (int i = 0; i < rs->fieldCount(); ++i)
        names << rs->fieldName(i);
    out << names.join(QLatin1Char(','));
    for (; !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row << QStringLiteral("%1:%2").arg(int(rs->field(i).kind())).arg(rs->field(i).text());
        out << row.join(QLatin1Char('|'));
    }
    for (const Column& c : d.columns(table))
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(c.name, db::type_name(c.type))
                   .arg(c.size)
                   .arg(c.required)
                   .arg(c.allowZeroLength)
                   .arg(c.defaultValue ? c.defaultValue->text() : QStringLiteral("-"));
    return out.join(QLatin1Char('\n'));
}

TEST_F(DbTest, KeptDefinitionsFollowEveryChangeOfTheTables)
{
    make_kinds();
    d->execute(QStringLiteral("insert into Kinds (Name, Notes, B, I, L, S, D, Cost, [When], Done) values "
                              "('Ana', 'n', 1, -2, 3, 1.5, 2.25, 12.5, '2026-03-01 00:00:00', -1)"));
    d->execute(QStringLiteral("insert into Kinds (Name) values ('')"));
    const QString all = QStringLiteral("Select * from Kinds order by ID");
    const QString some = QStringLiteral("Select ID, Name, Cost from Kinds order by ID");
    const QString kinds = QStringLiteral("Kinds");

    // The same connection sees the same with its definitions kept or not, at
    // every step; the other connection changes the tables between steps.
    auto reader = db::Database::open(file);
    auto fresh = db::Database::open(file);
    // This connection looks the definitions up every time and so serves as the measure for the one
    // that keeps them.
    fresh->setKeepDefinitions(false);
    ASSERT_TRUE(reader->keepsDefinitions());
    // Compares the keeping connection with the one that keeps nothing and with d, which makes most
    // of the changes itself. The definitions have to be right for whoever caused a change and for
    // whoever only meets it.
    auto same = [&](const char* step) {
        for (const QString& sql : {all, some, QStringLiteral("Select Name, Cost from Kinds order by ID")}) {
            const QString kept = seen(*reader, sql, kinds);
            EXPECT_EQ(kept, seen(*fresh, sql, kinds)) << step << " " << sql.toStdString();
            EXPECT_EQ(kept, seen(*d, sql, kinds)) << step << " " << sql.toStdString();
        }
    };
    same("at first");
    EXPECT_EQ(reader->openRecordset(all)->fieldCount(), 11);

    // A column added by another connection (the table rebuilt for its default).
    d->appendColumn(kinds, Column::text(QStringLiteral("Form"), 5).withDefault(QStringLiteral("12A")));
    same("after a column was added");
    {
        // Reading the new column is not enough. The record set must also store a value in it, and
        // the write depends on the same definitions.
        auto rs = reader->openRecordset(all);
        ASSERT_EQ(rs->fieldCount(), 12);
        EXPECT_EQ(rs->fieldName(11), QStringLiteral("Form"));
        ASSERT_TRUE(rs->updatable());
        rs->addNew();
        rs->set(QStringLiteral("Name"), QStringLiteral("Bo"));
        rs->set(QStringLiteral("Form"), QStringLiteral("13B"));
        rs->update();
    }
    EXPECT_EQ(d->scalar(QStringLiteral("select Form from Kinds where Name = 'Bo'")).text(), QStringLiteral("13B"));

    // A text size changed by another connection is the one enforced.
    d->setTextSize(kinds, QStringLiteral("Form"), 3);
    same("after a text size changed");
    EXPECT_EQ(reader->columns(kinds).back().size, 3);
    // Four letters against the new size 3. With the old size 5 still remembered, the record set
    // would let them through.
    EXPECT_EQ(error_number([&] {
                  auto rs = reader->openRecordset(all);
                  rs->addNew();
                  rs->set(QStringLiteral("Form"), QStringLiteral("1234"));
                  rs->update();
              }),
              db::errFieldTooSmall);

    // A column added by another program altogether.
    reader->openRecordset(all);
    // The reader has just used its definitions, so they are certainly kept when a process outside
    // this program changes the table.
    ASSERT_EQ(sqlite3_tool(QStringLiteral("ALTER TABLE Kinds ADD COLUMN Extra INTEGER;")), 0);
    same("after another program added a column");
    EXPECT_EQ(reader->openRecordset(all)->fieldName(12), QStringLiteral("Extra"));

    // A change undone and another made in its place (the schema version
    // comes back to the same number) is seen too.
    for (auto* c : {reader.get(), d.get()}) {
        // The loop runs once with the reader and once with d as the connection that makes the
        // changes. The rollback takes the schema version back and the next change raises it to the
        // same number, so a check of the version alone would hand out the columns of the undone
        // change.
        c->beginTrans();
        c->appendColumn(kinds, Column::text(QStringLiteral("Undone"), 5));
        EXPECT_EQ(c->columns(kinds).back().name, QStringLiteral("Undone"));
        c->rollback();
        c->beginTrans();
        c->beginTrans();
        c->appendColumn(kinds, Column::text(QStringLiteral("Nested"), 5));
        // The table has 13 columns here, the 11 of make_kinds with Form and Extra, so the added
        // one is at position 13.
        EXPECT_EQ(c->openRecordset(all)->fieldName(13), QStringLiteral("Nested"));
        c->rollback();
        c->execute(QStringLiteral("ALTER TABLE Kinds ADD COLUMN Kept INTEGER"));
        c->commitTrans();
        const auto cols = c->columns(kinds);
        ASSERT_EQ(cols.size(), 14u);
        EXPECT_EQ(cols.back().name, QStringLiteral("Kept"));
        // Added by plain SQL with the type INTEGER, which reads as a Long column.
        EXPECT_EQ(cols.back().type, Type::Long);
        same("after a change was undone and another made");
        // Brings the table back to 13 columns, which the second round counts on.
        c->execute(QStringLiteral("ALTER TABLE Kinds DROP COLUMN Kept"));
    }

    // A table dropped and made again with other columns.
    reader->openRecordset(all);
    // Dropped through the other connection: the reader must notice that the table is gone and not
    // answer from what it keeps.
    d->dropTable(kinds);
    EXPECT_EQ(error_number([&] { reader->openRecordset(all); }), db::errNoSuchTable);
    d->createTable(kinds, {Column::of(QStringLiteral("ID"), Type::AutoNumber), Column::memo(QStringLiteral("Name")),
                           Column::of(QStringLiteral("Cost"), Type::Double)});
    d->execute(QStringLiteral("insert into Kinds (Name, Cost) values ('x', 1.25)"));
    same("after the table was made again");
    EXPECT_EQ(reader->columns(kinds)[1].type, Type::Memo);
}

}  // namespace

TEST(DateText, DayFirstOrIsoAndTheDayAlone)
{
    struct Case {
        const char* text;
        QDate day;   // invalid: no date
    };
    // Day comes before month unless the text is in the year-first form. A year of two digits is
    // taken in the 2000s, so 08 is 2008, while 0099 is the year 99. Leading zeros and a year of
    // five digits pass. A time out of range spoils the day as well: 25:00 gives no date.
    const Case cases[] = {
        {"3/7/2008", QDate(2008, 7, 3)},          {"03.07.08", QDate(2008, 7, 3)},
        {"1-2-2001", QDate(2001, 2, 1)},          {" 29/02/2008 ", QDate(2008, 2, 29)},
        {"2017-11-21", QDate(2017, 11, 21)},      {"2017-11-21 10:30", QDate(2017, 11, 21)},
        {"21/11/2017 9:05", QDate(2017, 11, 21)}, {"29/02/2007", QDate()},
        {"12/12/2008 25:00", QDate()},            {"not known", QDate()},
        {"", QDate()},                            {"2017/11", QDate()},
        {"31/04/2017", QDate()},                  {"1/2/0099", QDate(99, 2, 1)},
        {"007/2/2017", QDate(2017, 2, 7)},        {"1/2/17", QDate(2017, 2, 1)},
        {"1/2/20171", QDate(20171, 2, 1)},        {"1//2017", QDate()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Both functions are held to the same day, so one cannot accept a text that the other
        // refuses.
        EXPECT_EQ(db::parse_day(text), c.day) << c.text;
        EXPECT_EQ(db::parse_date(text).date(), c.day) << c.text;
    }
    EXPECT_EQ(db::parse_date(QStringLiteral("21/11/2017 9:05")).time(), QTime(9, 5));
}

// ---------------------------------------------------------------- read scopes

TEST_F(DbTest, AWriterElsewhereWaitsForAReadScopeAndThenSucceeds)
{
    make_kinds();
    d->execute(QStringLiteral("insert into Kinds (Name) values ('Ana')"));
    const QString count = QStringLiteral("select count(*) from Kinds");
    // Declared outside the block because the writer has to outlive the scope: it is started while
    // the scope reads and ends only afterwards.
    QProcess writer;
    {
        db::ReadScope scope(*d);
        EXPECT_EQ(d->scalar(count).toLong(), 1);
        writer.start(QStringLiteral("sqlite3"), {file});
        ASSERT_TRUE(writer.waitForStarted());
        // The tool is told to wait up to 30 seconds for a lock. Without that it would fail at
        // once, and the test could not tell waiting from refusing.
        writer.write(".timeout 30000\ninsert into Kinds (Name) values ('Late');\n.print stored\n");
        writer.closeWriteChannel();
        // The other copy cannot finish while the scope reads; every read of
        // the scope sees the one state of the file.
        EXPECT_FALSE(writer.waitForFinished(800));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d->scalar(count).toLong(), 1);
        EXPECT_EQ(d->openRecordset(QStringLiteral("select * from Kinds"))->recordCount(), 1);
    }
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(writer.readAllStandardOutput()).trimmed(), QStringLiteral("stored"));
    // The new row is seen only now. Inside the scope the count stayed at 1.
    EXPECT_EQ(d->scalar(count).toLong(), 2);
}

TEST_F(DbTest, AReadScopeLeftByAnErrorLeavesNothingLocked)
{
    make_kinds();
    // A type of its own that has nothing to do with db::Error: the scopes must end by unwinding,
    // whatever is thrown through them.
    struct Stop {};
    try {
        db::ReadScope outer(*d);
        d->scalar(QStringLiteral("select count(*) from Kinds"));
        // Scopes may be nested. Unwinding ends the inner one first, and the depth must come back
        // to 0 and not to 1.
        db::ReadScope inner(*d);
        d->openRecordset(QStringLiteral("select * from Kinds"));
        throw Stop{};
    } catch (const Stop&) {
    }
    EXPECT_EQ(d->readScopeDepth(), 0);
    // A failed statement inside the scope, too.
    try {
        db::ReadScope scope(*d);
        d->scalar(QStringLiteral("select count(*) from Kinds"));
        d->openRecordset(QStringLiteral("select * from NoSuchTable"));
        ADD_FAILURE() << "a missing table was read";
    } catch (const db::Error&) {
    }
    EXPECT_EQ(d->readScopeDepth(), 0);
    // Another program writes at once, without waiting.
    EXPECT_EQ(sqlite3_tool(QStringLiteral("insert into Kinds (Name) values ('Free');")), 0);
    // The table was empty, so the one name is what the tool wrote. The tool was given no time to
    // wait, so a lock left behind would have made it fail.
    EXPECT_EQ(d->scalar(QStringLiteral("select Name from Kinds")).text(), QStringLiteral("Free"));
}

TEST_F(DbTest, AReadScopeSeesItsOwnChangesOfTheTablesAndWrites)
{
    make_kinds();
    const QString kinds = QStringLiteral("Kinds");
    const QString all = QStringLiteral("Select * from Kinds order by ID");
    db::ReadScope scope(*d);
    // These first reads let the scope learn the 11 columns, so the later checks show whether it
    // lets go of them when the table changes.
    ASSERT_EQ(d->columns(kinds).size(), 11u);
    ASSERT_EQ(d->openRecordset(all)->fieldCount(), 11);

    // Changes of our own, made plainly and in a transaction.
    d->appendColumn(kinds, Column::text(QStringLiteral("Form"), 5));
    EXPECT_EQ(d->columns(kinds).back().name, QStringLiteral("Form"));
    EXPECT_EQ(d->openRecordset(all)->fieldCount(), 12);
    // Made by plain SQL and not by appendColumn, so the change has to be noticed from the
    // statement's effect on the file.
    d->execute(QStringLiteral("ALTER TABLE Kinds ADD COLUMN Extra INTEGER"));
    EXPECT_EQ(d->columns(kinds).size(), 13u);
    {
        db::Transaction tx(*d);
        d->execute(QStringLiteral("ALTER TABLE Kinds ADD COLUMN Inside INTEGER"));
        db::ReadScope nested(*d);   // adds nothing inside a transaction
        // Read before the commit: the transaction's own new column is visible at position 13,
        // after the 11 first ones, Form and Extra.
        EXPECT_EQ(d->openRecordset(all)->fieldName(13), QStringLiteral("Inside"));
        tx.commit();
    }
    EXPECT_EQ(d->columns(kinds).size(), 14u);
    {
        db::Transaction tx(*d);
        d->appendColumn(kinds, Column::text(QStringLiteral("Undone"), 5));
        // left without a commit: rolled back
    }
    // Still 14: the 11 columns with Form, Extra and Inside. The undone one must not linger in the
    // kept definitions.
    EXPECT_EQ(d->columns(kinds).size(), 14u);
    EXPECT_EQ(d->openRecordset(all)->fieldCount(), 14);

    // An updatable record set writes from inside the scope.
    auto rs = d->openRecordset(all);
    rs->addNew();
    rs->set(QStringLiteral("Name"), QStringLiteral("Bo"));
    rs->set(QStringLiteral("Form"), QStringLiteral("12A"));
    rs->update();
    EXPECT_EQ(d->scalar(QStringLiteral("select Form from Kinds where Name = 'Bo'")).text(), QStringLiteral("12A"));
    // The scope goes on, but the write lock is given up as soon as the row is stored.
    EXPECT_FALSE(d->holdsWriteLock());
    QString stored;
    // The tool finds the row while the scope is still open, so the write was committed at once and
    // is not held back until the scope ends.
    EXPECT_EQ(sqlite3_tool(QStringLiteral("select Name || Form from Kinds;"), &stored), 0);
    EXPECT_EQ(stored, QStringLiteral("Bo12A"));
}

TEST(DateText, TheDayOfATextWithoutATimeOrAtMidnight)
{
    struct Case {
        const char* text;
        QDate day;   // invalid: no date, or a time other than midnight
    };
    // A midnight written out counts as no time: 0:00 and 00:00:00 give the day, 0:01 does not. The
    // month as a word is not read. The long runs of digits would overflow an int if they were
    // simply added up, so they have to be turned away as no date.
    const Case cases[] = {
        {"3/7/2008", QDate(2008, 7, 3)},          {"03.07.08", QDate(2008, 7, 3)},
        {" 29/02/2008 ", QDate(2008, 2, 29)},     {"21/11/2017 0:00", QDate(2017, 11, 21)},
        {"21/11/2017 00:00:00", QDate(2017, 11, 21)}, {"21/11/2017 9:05", QDate()},
        {"21/11/2017 0:01", QDate()},             {"2017-11-21", QDate(2017, 11, 21)},
        {"2017-11-21 00:00:00", QDate(2017, 11, 21)}, {"2017-11-21 10:30", QDate()},
        {"29/02/2007", QDate()},                  {"12/12/2008 25:00", QDate()},
        {"not known", QDate()},                   {"", QDate()},
        {"31/04/2017", QDate()},                  {"1/2/0099", QDate(99, 2, 1)},
        {"1/2/17", QDate(2017, 2, 1)},            {"1//2017", QDate()},
        {"3 July 2008", QDate()},
        // Digits pasted past what any part holds: no date, and nothing read past an int.
        {"12345678901234567890", QDate()},        {"1/2/123456789012", QDate()},
        {"12345678901/2/2017", QDate()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(db::parse_midnight(text), c.day) << c.text;
        // The same as the date and time read whole.
        const QDateTime whole = db::parse_date(text);
        // The expected day is worked out a second time from parse_date: valid and at midnight
        // gives its date, anything else none. This ties the two functions together, so a change to
        // the rules of one has to be made in the other.
        EXPECT_EQ(db::parse_midnight(text), whole.isValid() && whole.time() == QTime(0, 0) ? whole.date() : QDate())
            << c.text;
    }
}
