// The common module: the shared connection and its use count, record actions
// that wait out another copy's lock, the settings store and the helpers.
#include "store/basCV.h"

#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "support/lock_holder.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <limits>
#include <vector>

using namespace basCV;
using db::Column;
using db::Type;

namespace {

class StoreTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        file = path(QStringLiteral("cv2026.mdb"));
        auto d = db::Database::create(file);
        d->createTable(QStringLiteral("Defaults"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                                    Column::text(QStringLiteral("Description"), 50),
                                                    Column::memo(QStringLiteral("Detail"))});
        d->createTable(QStringLiteral("User Defaults"),
                       {Column::of(QStringLiteral("ID"), Type::AutoNumber), Column::text(QStringLiteral("Logon"), 20),
                        Column::text(QStringLiteral("Description"), 50), Column::text(QStringLiteral("Detail"), 255)});
        d->createTable(QStringLiteral("Users"), {Column::of(QStringLiteral("ID"), Type::AutoNumber),
                                                 Column::text(QStringLiteral("Logon"), 20).isRequired()});
        d->close();
        use_database(file);
    }

    int rows(const QString& where)
    {
        DbJob job(QStringLiteral("test"));
        return int(job->scalar(QStringLiteral("select count(*) from ") + where).toLong());
    }

    QString file;
};

// ---------------------------------------------------------------- the connection

TEST_F(StoreTest, NestedUsesOpenTheFileOnceAndCloseItOnce)
{
    open_database(QStringLiteral("outer"));
    db::Database* first = dbYear.get();
    ASSERT_NE(first, nullptr);
    open_database(QStringLiteral("inner"));
    EXPECT_EQ(dbYear.get(), first) << "the inner job shares the open file";
    EXPECT_EQ(iDbusers, 2);
    close_database(QStringLiteral("inner"));
    EXPECT_EQ(dbYear.get(), first);
    EXPECT_EQ(iDbusers, 1);
    close_database(QStringLiteral("outer"));
    EXPECT_EQ(dbYear, nullptr);
    EXPECT_EQ(iDbusers, 0);
    close_database(QStringLiteral("extra"));
    EXPECT_EQ(iDbusers, 0) << "the count never falls below 0";

    // An empty path opens nothing, and the following close does nothing.
    sDbpath.clear();
    open_database(QStringLiteral("none"));
    EXPECT_EQ(dbYear, nullptr);
    EXPECT_EQ(iDbusers, 0);
    close_database(QStringLiteral("none"));
    EXPECT_EQ(iDbusers, 0);

    // A file that cannot be opened leaves everything as it was.
    sDbpath = path(QStringLiteral("cv1999.mdb"));
    EXPECT_THROW(open_database(QStringLiteral("missing")), db::Error);
    EXPECT_EQ(iDbusers, 0);
    EXPECT_FALSE(QFile::exists(sDbpath));
}

TEST_F(StoreTest, AFailedJobGivesItsUseBack)
{
    try {
        DbJob job(QStringLiteral("failing"));
        EXPECT_EQ(iDbusers, 1);
        job->execute(QStringLiteral("select * from [No such table]"));
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errNoSuchTable);
    }
    EXPECT_EQ(iDbusers, 0);
    EXPECT_EQ(dbYear, nullptr) << "the file is no longer held after the last use";

    // The settings store fails the same way and still gives the use back.
    QFile::remove(file);
    EXPECT_THROW(get_global_default(QStringLiteral("CMPath")), db::Error);
    EXPECT_EQ(iDbusers, 0);
}

// ---------------------------------------------------------------- record actions

using testing_support::LockHolder;

TEST_F(StoreTest, RecordActionsWaitOutAnotherCopysLock)
{
    {
        DbJob job(QStringLiteral("fill"));
        for (int i = 0; i < 3; ++i)
            job->execute(QStringLiteral("insert into [Defaults] (Description, Detail) values ('k%1', 'v')").arg(i));
    }
    DbJob job(QStringLiteral("test"));
    auto rs = job->openRecordset(QStringLiteral("Select * from [Defaults] order by [ID]"));

    // Codes outside 1 to 4 do nothing.
    recordset_action(*rs, 0);
    recordset_action(*rs, 5);
    EXPECT_EQ(rs->editMode(), db::Recordset::EditMode::None);

    // The other copy lets go when the waiting update has seen its lock once,
    // or only when the update has waited long enough to slow deletions down.
    // The lock is released from the update's own wait, which hands control
    // to the event loop between attempts.
    struct Case {
        const char* releasedWhen;
        std::function<bool()> release;
        int lockwaitAfter;
    };
    const Case cases[] = {
        {"at the first pause", [] { return true; }, 0},
        {"once deletions pause", [] { return lLockwait != 0; }, 8},
    };
    for (const Case& c : cases) {
        recordset_action(*rs, rsEdit);
        rs->set(2, QString::fromUtf8(c.releasedWhen));
        LockHolder lock(file);
        ASSERT_TRUE(lock.held) << "the sqlite3 tool took no lock";
        int pauses = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            ++pauses;
            if (c.release())
                lock.release();
        });
        turn.start();
        recordset_action(*rs, rsUpdate);
        turn.stop();
        EXPECT_GE(pauses, 1) << c.releasedWhen << ": the update met the lock and waited";
        EXPECT_FALSE(lock.held) << c.releasedWhen << ": the update went through only once the lock was gone";
        EXPECT_EQ(lLockwait, c.lockwaitAfter) << c.releasedWhen;
        EXPECT_EQ(job->scalar(QStringLiteral("select Detail from Defaults where ID = ?"), {rs->field(0)}).text(),
                  QString::fromUtf8(c.releasedWhen));
    }
    // From now on every deletion pauses.
    QElapsedTimer t;
    t.start();
    recordset_action(*rs, rsDelete);
    EXPECT_GE(t.elapsed(), 8);
    EXPECT_EQ(rows(QStringLiteral("Defaults")), 2);
}

// A record action that waits long shows the notice; Cancel on it stops the
// wait with an error of its own (no lock conflict, so nobody waits it out
// again) and stores nothing.
TEST_F(StoreTest, ARecordActionsWaitEndsOnCancel)
{
    DbJob job(QStringLiteral("test"));
    job->execute(QStringLiteral("insert into [Defaults] (Description, Detail) values ('k', 'before')"));
    auto rs = job->openRecordset(QStringLiteral("Select * from [Defaults] where Description = 'k'"));
    recordset_action(*rs, rsEdit);
    rs->set(2, QStringLiteral("after"));
    ui::script::cancel_wait();
    int number = 0;
    {
        LockHolder lock(file);
        ASSERT_TRUE(lock.held);
        try {
            recordset_action(*rs, rsUpdate);
        } catch (const db::Error& e) {
            number = e.number();
        }
    }
    EXPECT_EQ(number, db::errCancelled);
    EXPECT_FALSE(db::is_lock_conflict(number));
    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown()[0].kind, ui::Shown::Kind::Notice);
    EXPECT_EQ(ui::script::shown()[0].prompt, QStringLiteral("Waiting for another user of the year database\u2026"));
    EXPECT_EQ(job->scalar(QStringLiteral("select Detail from Defaults where Description = 'k'")).text(),
              QStringLiteral("before"));
    EXPECT_EQ(job->busyTimeout(), -1) << "the connection waits as before";
}

TEST_F(StoreTest, AnUpdateThatBreaksARuleReachesTheCaller)
{
    DbJob job(QStringLiteral("test"));
    auto rs = job->openRecordset(QStringLiteral("Select * from [Users] where 1 = 2"));
    recordset_action(*rs, rsAdd);
    try {
        recordset_action(*rs, rsUpdate);
        FAIL() << "a user without a logon was stored";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errRequired);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Logon")));
    }
    EXPECT_EQ(lLockwait, 0);
}

TEST(SqlQuote, DoublesEveryApostrophe)
{
    const std::pair<const char*, const char*> cases[] = {
        {"O'Brien", "O''Brien"}, {"", ""}, {"''", "''''"}, {"Te Rangi", "Te Rangi"}, {"'", "''"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(sql_quote(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// ---------------------------------------------------------------- settings store

TEST_F(StoreTest, SettingsStore)
{
    EXPECT_EQ(get_global_default(QStringLiteral("Never saved")), QString());

    save_global_detail(QStringLiteral("Schoolnumber"), QStringLiteral("  123  "));
    EXPECT_EQ(get_global_default(QStringLiteral("Schoolnumber")), QStringLiteral("  123  ")) << "blanks are kept";
    save_global_detail(QStringLiteral("Schoolnumber"), QStringLiteral("456"));
    EXPECT_EQ(rows(QStringLiteral("Defaults where Description = 'Schoolnumber'")), 1) << "saved twice, one row";
    EXPECT_EQ(get_global_default(QStringLiteral("Schoolnumber")), QStringLiteral("456"));
    save_global_detail(QStringLiteral("Schoolnumber"), QStringLiteral("   "));
    EXPECT_EQ(get_global_default(QStringLiteral("Schoolnumber")), QString());
    EXPECT_EQ(rows(QStringLiteral("Defaults")), 0);

    // Keys that differ only in letter case are one key.
    save_global_detail(QStringLiteral("Emergency Relationships"), QStringLiteral("Mother|Father|"));
    EXPECT_EQ(get_global_default(QStringLiteral("Emergency relationships")), QStringLiteral("Mother|Father|"));

    // A key with several rows: the first is changed, blanks remove them all.
    {
        DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into Defaults (Description, Detail) values ('Dup', 'one'), ('Dup', 'two')"));
    }
    save_global_detail(QStringLiteral("Dup"), QStringLiteral("changed"));
    EXPECT_EQ(rows(QStringLiteral("Defaults where Detail = 'changed'")), 1);
    EXPECT_EQ(rows(QStringLiteral("Defaults where Detail = 'two'")), 1);
    save_global_detail(QStringLiteral("Dup"), QString());
    EXPECT_EQ(rows(QStringLiteral("Defaults where Description = 'Dup'")), 0);

    // A row without a value reads as the empty text; a value may hold anything.
    {
        DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into Defaults (Description) values ('Empty')"));
    }
    EXPECT_EQ(get_global_default(QStringLiteral("Empty")), QString());
    save_global_detail(QStringLiteral("Quote's"), QString::fromUtf8("Māori | 'x' \"y\""));
    EXPECT_EQ(get_global_default(QStringLiteral("Quote's")), QString::fromUtf8("Māori | 'x' \"y\""));
    // Only blanks are no value: tabs and line breaks are stored as they are.
    for (const QString& v : {QStringLiteral("\t"), QStringLiteral(" \r\n "), QStringLiteral("\n")}) {
        save_global_detail(QStringLiteral("Odd"), v);
        EXPECT_EQ(get_global_default(QStringLiteral("Odd")), v);
    }
    EXPECT_EQ(iDbusers, 0);
}

// Two copies of the program saving the same new settings, each in a process
// of its own, started together while a third holds the write lock, so that
// both look for the first setting before either can store it: one row per
// setting.
TEST_F(StoreTest, TwoCopiesSavingTheSameNewSettingsMakeOneRowEach)
{
    QProcess copies[2];
    for (QProcess& p : copies) {
        p.start(QStringLiteral(CORVALE_YEAR_WRITER),
                {QStringLiteral("settings"), file, QStringLiteral("Column width "), QStringLiteral("200")});
        ASSERT_TRUE(p.waitForStarted());
    }
    {
        LockHolder writer(file, LockHolder::Kind::Writer);
        ASSERT_TRUE(writer.held) << "the sqlite3 tool took no lock";
        for (QProcess& p : copies) {
            p.write("go\n");
            p.waitForBytesWritten(30000);
        }
        QThread::msleep(1000);
    }
    for (QProcess& p : copies) {
        ASSERT_TRUE(p.waitForFinished(300000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"),
               {file, QStringLiteral("select count(*), count(distinct Description), min(Detail like 'value %') "
                                     "from Defaults")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), QStringLiteral("200|200|1"));
}

TEST_F(StoreTest, UserDefaultsAreReadForTheLoggedOnUserOnly)
{
    {
        DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [User Defaults] (Logon, Description, Detail) values "
                                    "('mere', 'User_pages', '2'), ('o''neill', 'User_pages', '5')"));
    }
    sLogon = QStringLiteral("MERE");
    EXPECT_EQ(get_user_default(QStringLiteral("User_pages")), QStringLiteral("2"));
    sLogon = QStringLiteral("o'neill");
    EXPECT_EQ(get_user_default(QStringLiteral("User_pages")), QStringLiteral("5"));
    sLogon = QStringLiteral("x' or '1'='1");
    EXPECT_EQ(get_user_default(QStringLiteral("User_pages")), QString());
    sLogon = QStringLiteral("ben");
    EXPECT_EQ(get_user_default(QStringLiteral("User_pages")), QString());
}

// ---------------------------------------------------------------- helpers

TEST(Helpers, Nodots)
{
    const std::pair<const char*, const char*> cases[] = {{"", ""}, {"...", "///"}, {"1.2.2026", "1/2/2026"},
                                                         {"12/03/2026", "12/03/2026"}};
    for (const auto& [in, out] : cases) {
        QString s = QString::fromUtf8(in);
        EXPECT_EQ(nodots(s), QString::fromUtf8(out));
        EXPECT_EQ(s, QString::fromUtf8(out)) << "the variable passed is changed too";
    }
}

TEST_F(StoreTest, CheckDate)
{
    struct Case {
        const char* typed;
        const char* result;
        bool message;
    };
    const Case cases[] = {
        {"", "", false},
        {"3.4.2026", "03/04/2026", false},
        {"3/4/2026", "03/04/2026", false},
        {"31.12.2026", "31/12/2026", false},
        {"29/02/2024", "29/02/2024", false},
        {"3 March 2026", "03/03/2026", false},
        {"3-Mar-26", "03/03/2026", false},
        {"31/02/2026", "", true},
        {"next week", "", true},
        {"1/1/12345", "", true},   // no date column holds a five-digit year
        {"31/12/9999", "31/12/9999", false},
    };
    for (const auto& c : cases) {
        ui::script::clear_shown();
        if (c.message)
            ui::script::answer(ui::vbOK);
        EXPECT_EQ(check_date(QString::fromUtf8(c.typed)), QString::fromUtf8(c.result)) << c.typed;
        const QStringList shown = ui::script::messages();
        if (c.message)
            EXPECT_EQ(shown, QStringList{QStringLiteral("Invalid date format - please use dd/mm/yyyy")}) << c.typed;
        else
            EXPECT_TRUE(shown.isEmpty()) << c.typed;
    }
}

TEST(Helpers, STidy)
{
    const std::pair<const char*, const char*> cases[] = {
        {"S,123,Smith,John", "S,123,Smith,John"},
        {"S,123,\"Smith, John\",M", "S,123,Smith  John,M"},
        {"S,\"12 Main St, Ponsonby, Auckland\",1010", "S,12 Main St  Ponsonby  Auckland,1010"},
        {"S,\"Smith\",\"\",x", "S,Smith,,x"},
        {"S,1,\"last\"", "S,1,last"},
        {"S,\"a,b\",\"c,d\"", "S,a b,c d"},
        {"S,\"open, field", "S,open, field"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(sTidy(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Splitting a tidied line at commas keeps the quoted field in one place.
    EXPECT_EQ(sTidy(QStringLiteral("S,\"12 Main St, Ponsonby, Auckland\",1010")).split(QLatin1Char(','))[2],
              QStringLiteral("1010"));
}

TEST(Helpers, NumbersReadFromText)
{
    // val reads a typed number as VB's Val does; setting_number reads a
    // stored setting as the whole number it begins with.
    struct Case {
        const char* text;
        double val;
        int setting;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"B12", 0, 0},
        {"12B", 12, 12},
        {"  42", 42, 42},
        {"4 5", 45, 4},
        {"-3", -3, -3},
        {"+7", 7, 7},
        {"1.5", 1.5, 1},
        {".5", 0.5, 0},
        {"1.2.3", 1.2, 1},
        {"2e3", 2000, 2},
        {"2D2", 200, 2},
        {"3e", 3, 3},
        {"1e999", 0, 1},
        {"0225", 225, 225},
        {"\u0661", 0, 0},
        {"99999999999999", 99999999999999.0, 2147483647},
        {"-99999999999999", -99999999999999.0, -2147483647},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_DOUBLE_EQ(val(text), c.val) << c.text;
        EXPECT_EQ(setting_number(text), c.setting) << c.text;
    }
}

// A key read back from the text a grid or a label holds it in is the whole
// 64-bit number; any other text is no record's key (0), never a number cut
// or rounded into another record's.
TEST(Helpers, KeysAreReadWholeAndOtherTextNamesNoRecord)
{
    struct Case {
        const char* text;
        std::int64_t key;      // as a grid's or list's hidden key
        std::int64_t begun;    // as stored text another program wrote
    };
    const Case cases[] = {
        {"3000000001", 3000000001, 3000000001},
        {"4294967297", 4294967297, 4294967297},
        {"9223372036854775000", 9223372036854775000, 9223372036854775000},
        {"9223372036854775807", 9223372036854775807, 9223372036854775807},
        {" 42 ", 42, 42},
        {"", 0, 0},
        {"abc", 0, 0},
        {" 6001x", 0, 6001},
        {"3000000001.7", 0, 3000000001},
        {"2e3", 0, 2000},
        {"9223372036854775808", 0, 0},
        {"99999999999999999999", 0, 0},
        {"-99999999999999999999", 0, 0},
        {"1e999", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key(QString::fromUtf8(c.text)), c.key) << c.text;
        EXPECT_EQ(key_begun(QString::fromUtf8(c.text)), c.begun) << c.text;
    }
}

TEST(Helpers, CostsShowTwoDecimalsRoundedOnTheirDigits)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"", ""},
        {"12.5", "12.50"},
        {"0", "0.00"},
        {"1234567", "1234567.00"},
        // Halves go away from zero on the decimal digits: 2.675 is not the
        // 2.67499... that a binary double holds.
        {"2.675", "2.68"},
        {"1.005", "1.01"},
        {"-2.675", "-2.68"},
        {"2.674999", "2.67"},
        {"9.995", "10.00"},
        {"99999.999", "100000.00"},
        {".5", "0.50"},
        {"7.", "7.00"},
        {"0012.3", "12.30"},
        {"-0.001", "0.00"},
        {" 45 ", "45.00"},
        {"+3", "3.00"},
        {"1.5E+3", "1500.00"},
        {"125e-4", "0.01"},
        // Not a number: given back as it stands.
        {"twenty", "twenty"},
        {"12 dollars", "12 dollars"},
        {"1,200", "1,200"},
        {"  ", "  "},
        {"-", "-"},
        {"1e", "1e"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(basCV::format_cost(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown)) << c.text;
}

// A stored amount has one reading, and a printout shows the figure that
// reading counts: a total is the sum of the figures printed above it.
TEST(Helpers, AStoredAmountIsCountedAsItIsShown)
{
    const struct {
        const char* text;
        const char* amount;   // counted_amount
        const char* shown;    // shown_amount
    } cases[] = {
        {"150.00", "150.00", "150.00"},
        {"1,200.00", "1200.00", "1200.00"},
        {"1,200", "1200.00", "1200.00"},
        {"12,345,678.5", "12345678.50", "12345678.50"},
        {"1e3", "1000.00", "1000.00"},
        {"2.5E1", "25.00", "25.00"},
        {"$20", "20.00", "20.00"},
        {"-$5", "-5.00", "-5.00"},
        {"-20.00", "-20.00", "-20.00"},
        {"+5", "5.00", "5.00"},
        {" 1 2\t3\n", "123.00", "123.00"},
        {".5", "0.50", "0.50"},
        // Commas that are no thousands separators end the number.
        {"1,20", "1.00", "1,20"},
        {"1,2000", "1.00", "1,2000"},
        {"1234,567", "1234.00", "1234,567"},
        {",500", "0.00", ",500"},
        // Words after a number: the number counts, the text prints as it stands.
        {"12.5 approx", "12.50", "12.5 approx"},
        {"12/03/2016", "12.00", "12/03/2016"},
        {"abc", "0.00", "abc"},
        {"", "0.00", ""},
        {"1e30", "0.00", "1e30"},
        // Rounded once at the cent, half away from zero, on the text's own
        // digits: never through four decimals first.
        {"0.00499", "0.00", "0.00"},
        {"0.004999999", "0.00", "0.00"},
        {"0.005", "0.01", "0.01"},
        {"-0.005", "-0.01", "-0.01"},
        {"2.675", "2.68", "2.68"},
        {"1.0049999", "1.00", "1.00"},
        {"-0.00499", "0.00", "0.00"},
        {"20c", "20.00", "20c"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(basCV::counted_amount(text), QString::fromUtf8(c.amount)) << c.text;
        EXPECT_EQ(basCV::shown_amount(text), QString::fromUtf8(c.shown)) << c.text;
        // The figure shown is the figure counted.
        if (basCV::shown_amount(text) != text)
            EXPECT_EQ(basCV::shown_amount(text), basCV::counted_amount(text)) << c.text;
    }
    // A total adds the figures as counted: lines of 0.005, 0.015, 2.675 and
    // 0.00499 print 0.01, 0.02, 2.68 and 0.00, and total 2.71.
    basCV::CostTotal total;
    for (const char* t : {"0.005", "0.015", "2.675", "0.00499"})
        total.add(QString::fromLatin1(t));
    EXPECT_EQ(total.text(), QStringLiteral("2.71"));
}

// An amount a box or cell shows is written back as it was stored while it
// shows the stored amount's form, whatever that form does to the number;
// one typed (a shown text that is not the stored one's form) as typed.
TEST(Helpers, AnAmountNobodyTypedIsWrittenAsStored)
{
    const struct {
        const char* stored;
        const char* shown;     // what the box holds when it is written
        const char* written;
    } cases[] = {
        {"45", "45.00", "45"},
        {"1,200", "1200.00", "1,200"},
        {"$120", "120.00", "$120"},
        {"-$5", "-5.00", "-$5"},
        {"2.5E1", "25.00", "2.5E1"},
        {"2.50000", "2.50", "2.50000"},
        {"12.50", "12.50", "12.50"},
        {"2.675", "2.68", "2.675"},
        {"0.00499", "0.00", "0.00499"},
        {"20c", "20c", "20c"},
        {"", "", ""},
        // Typed: written as the box holds it.
        {"2.675", "2.67", "2.67"},
        {"2.675", "", ""},
        {"", "3.00", "3.00"},
        {"abc", "abd", "abd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(basCV::written_amount(QString::fromUtf8(c.shown), QString::fromUtf8(c.stored)),
                  QString::fromUtf8(c.written))
            << c.stored << " shown " << c.shown;
}

// Amounts read exactly into money, as the cost totals read them: the longest
// beginning that is a number, blanks anywhere ignored.
TEST(Helpers, AmountsReadExactlyFromTheirBeginning)
{
    const struct {
        const char* text;
        std::int64_t scaled;   // ten-thousandths
    } cases[] = {
        {"15.00", 150000},   {"1 200", 12000000}, {"1,200", 12000000}, {"$20", 200000}, {"12abc", 120000},
        {"-5", -50000},      {"n/a", 0},          {"", 0},            {" 2.5\t", 25000}, {"1.005", 10050},
        {"0.00005", 1},      {"-0.00005", -1},    {"0.00004", 0},     {"1.2.3", 12000}, {"1e3", 10000000},
        {"1e", 10000},       {".5", 5000},        {"+.25", 2500},     {"-", 0},         {"1e30", 0},
        {"922337203685477.5807", 9223372036854775807LL},               {"922337203685477.5808", 0},
        {"00012.50", 125000}, {"1d2", 1000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(basCV::read_amount(QString::fromUtf8(c.text)).scaled, c.scaled) << c.text;

    // Wholly a number within the money range, or none.
    const struct {
        const char* text;
        bool number;
    } whole[] = {{"12", true},   {" 12.5 ", true}, {"-5", true},   {"1e3", true},  {"1 200", false},
                 {"1,500", false}, {"abc", false},  {"12abc", false}, {"", false},  {"1e30", false},
                 {"-1e30", false}, {".", false},    {"$20", false}};
    for (const auto& w : whole)
        EXPECT_EQ(basCV::whole_amount(QString::fromUtf8(w.text)).has_value(), w.number) << w.text;

    EXPECT_EQ(basCV::format_amount(basCV::read_amount(QStringLiteral("1.005"))), QStringLiteral("1.01"));
    EXPECT_EQ(basCV::format_amount(db::Currency{-50000}), QStringLiteral("-5.00"));
    EXPECT_EQ(basCV::format_amount(db::Currency{}), QStringLiteral("0.00"));
}

// A long list of small amounts adds up to the exact sum: nothing drifts as
// binary fractions would.
TEST(Helpers, CostTotalsAreExact)
{
    basCV::CostTotal total;
    for (int i = 0; i < 1000; ++i) {
        total.add(QStringLiteral("0.10"));
        total.add(QStringLiteral("0.05"));
    }
    EXPECT_EQ(total.text(), QStringLiteral("150.00"));
    basCV::CostTotal empty;
    EXPECT_EQ(empty.text(), QStringLiteral("0.00"));
    // The largest amounts add up without wrapping round.
    basCV::CostTotal big;
    big.add(QStringLiteral("922337203685477"));
    big.add(QStringLiteral("922337203685477"));
    EXPECT_EQ(big.text(), QStringLiteral("1844674407370954.00"));
    basCV::CostTotal mixed;
    for (const char* t : {"15.00", "2.50", "30", "-5", "n/a", "12abc"})
        mixed.add(QString::fromLatin1(t));
    EXPECT_EQ(mixed.text(), QStringLiteral("54.50"));
}

TEST(Helpers, AmountsWithOneDecimal)
{
    const struct { std::int64_t scaled; const char* shown; } cases[] = {
        {125000, "12.5"}, {124999, "12.5"}, {124499, "12.4"}, {120500, "12.1"}, {-120500, "-12.1"},
        {-400, "0.0"}, {0, "0.0"}, {9999, "1.0"}, {std::numeric_limits<std::int64_t>::max(), "922337203685477.6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(basCV::format_amount_tenths(db::Currency{c.scaled}), QString::fromLatin1(c.shown)) << c.scaled;
}

TEST(Helpers, NumbersByPattern)
{
    const struct { double value; const char* pattern; const char* shown; } cases[] = {
        {0.5, "###.00", ".50"},      {0, "###.00", ".00"},        {2.5, "###.00", "2.50"},
        {125, "###.00", "125.00"},   {double(1.0f / 3.0f), "###.00", ".33"},
        {double(2.0f / 3.0f), "###.00", ".67"},  {0.125, "###.00", ".13"},
        {0.996, "###.00", "1.00"},   {12345.678, "###.00", "12345.68"}, {-0.5, "###.00", "-.50"},
        {-0.001, "###.00", ".00"},
        {66.666664123535156, "##0", "67"},  {12.5, "##0", "13"},  {0, "##0", "0"}, {0.4, "##0", "0"},
        {99.5, "##0", "100"}, {1234, "##0", "1234"},  {-2.5, "##0", "-3"},
        {7.5, "####0.00", "7.50"}, {1.5, "0.0#", "1.5"}, {1.25, "0.0#", "1.25"}, {1e20, "##0", "100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(basCV::format_number(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.shown))
            << c.value << " " << c.pattern;
}

TEST(Helpers, CreditsRoundHalvesToEvenAfterEachAddition)
{
    const struct { std::vector<const char*> credits; qint64 sum; } cases[] = {
        {{"2.5", "2.5"}, 4},           // 2.5 -> 2, then 4.5 -> 4
        {{"4", "2.5", "2.5", ""}, 8},  // 6.5 -> 6, 8.5 -> 8
        {{"3.5"}, 4},
        {{"1.5", "1.5"}, 4},           // 1.5 -> 2, 3.5 -> 4
        {{"abc", "12abc", " 3 "}, 15},
        {{"-2.5"}, -2},
    };
    for (const auto& c : cases) {
        basCV::CreditCount count;
        for (const char* t : c.credits)
            count.add(QString::fromLatin1(t));
        EXPECT_EQ(count.value(), c.sum) << c.credits.size();
    }
    // No 16-bit limit.
    basCV::CreditCount many;
    for (int i = 0; i < 5000; ++i)
        many.add(QStringLiteral("24"));
    EXPECT_EQ(many.value(), 120000);
}

TEST(Helpers, SuccessRatesToFifteenDigits)
{
    const struct { qint64 achieved, total; const char* rate; } cases[] = {
        {2, 3, "66.6666666666667"}, {3, 4, "75"}, {0, 5, "0"}, {0, 0, "0"}, {1, 3, "33.3333333333333"},
        {100000, 100000, "100"}, {1, 8, "12.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(basCV::success_rate(c.achieved, c.total), QString::fromLatin1(c.rate)) << c.achieved << "/" << c.total;
}

TEST(Helpers, TodayCanBeFixedAndIsSpelledInEnglish)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    basCV::set_today(QDate(2016, 3, 10));
    EXPECT_EQ(basCV::today(), QDate(2016, 3, 10));
    EXPECT_EQ(basCV::english_date(basCV::today(), QStringLiteral("dddd d MMMM yyyy")),
              QStringLiteral("Thursday 10 March 2016"));
    basCV::set_today(QDate());
    EXPECT_EQ(basCV::today(), QDate::currentDate());
    QLocale::setDefault(before);
}

TEST(Helpers, ComboTypeAhead)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("Tuesday"), QStringLiteral("Thursday"), QStringLiteral("Fri")});
    struct Case {
        const char* typed;
        bool enabled;
        const char* text;
        int selStart;
        int selLength;
    };
    const Case cases[] = {
        {"t", true, "Tuesday", 1, 6},  {"T", true, "Tuesday", 1, 6}, {"th", true, "Thursday", 2, 6},
        {"friday", true, "friday", -1, 0}, {"t", false, "t", -1, 0},
    };
    for (const auto& c : cases) {
        combo.setEnabled(c.enabled);
        combo.setCurrentIndex(-1);
        combo.setEditText(QString::fromUtf8(c.typed));
        combo.lineEdit()->deselect();
        ComboTypeAhead(&combo);
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.text)) << c.typed;
        EXPECT_EQ(combo.lineEdit()->selectionStart(), c.selStart) << c.typed;
        EXPECT_EQ(combo.lineEdit()->selectedText().size(), c.selLength) << c.typed;
    }
    bNotypeahead = -1;
    combo.setEnabled(true);
    combo.setEditText(QStringLiteral("t"));
    ComboTypeAhead(&combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("t"));
    bNotypeahead = 0;
}

// The desktop folder (0, and 16 alike) and the user's documents (5) as the
// shell names them, on homes made for each case whatever this machine has:
// the folder where there is one, "" where the name leads to none (no
// folder, one configured but missing, a file of that name). Any other
// folder asked for is none.
TEST(Helpers, GetShellFolderPath)
{
    // The user's home and configuration are put back as they were.
    struct Environment {
        const char* name;
        bool had;
        QByteArray value;
    } saved[] = {{"HOME", qEnvironmentVariableIsSet("HOME"), qgetenv("HOME")},
                 {"XDG_CONFIG_HOME", qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), qgetenv("XDG_CONFIG_HOME")}};
    struct PutBack {
        Environment* env;
        ~PutBack()
        {
            for (int i = 0; i < 2; ++i)
                env[i].had ? qputenv(env[i].name, env[i].value) : qunsetenv(env[i].name);
        }
    } putBack{saved};
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    const QString configured = QStringLiteral("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    const struct {
        const char* what;
        QString userDirs;              // the configuration of the user's folders; none when empty
        QStringList folders;           // made in the home
        QString file;                  // a plain file made in the home
        const char* desktop;           // expected, in the home; nullptr: ""
        const char* documents;
    } cases[] = {
        {"a home with no desktop and no documents", {}, {}, {}, nullptr, nullptr},
        {"the home's own Desktop and Documents", {}, {QStringLiteral("Desktop"), QStringLiteral("Documents")}, {},
         "Desktop", "Documents"},
        {"folders configured elsewhere", configured,
         {QStringLiteral("Bureau"), QStringLiteral("Papers"), QStringLiteral("Desktop"), QStringLiteral("Documents")}, {},
         "Bureau", "Papers"},
        {"folders configured but missing", configured, {QStringLiteral("Desktop"), QStringLiteral("Documents")}, {},
         nullptr, nullptr},
        {"a file where the desktop would be", {}, {QStringLiteral("Documents")}, QStringLiteral("Desktop"), nullptr,
         "Documents"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = QDir(homes.path()).filePath(QStringLiteral("home%1").arg(++n));
        const QString config = QDir(home).filePath(QStringLiteral(".config"));
        ASSERT_TRUE(QDir().mkpath(config));
        for (const QString& f : c.folders)
            ASSERT_TRUE(QDir(home).mkpath(f));
        if (!c.file.isEmpty()) {
            QFile f(QDir(home).filePath(c.file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        if (!c.userDirs.isEmpty()) {
            QFile f(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.userDirs.toUtf8());
        }
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        const auto in_home = [&](const char* f) { return f ? QDir(home).filePath(QString::fromLatin1(f)) : QString(); };
        EXPECT_EQ(QDir::cleanPath(GetShellFolderPath(0)), in_home(c.desktop));
        EXPECT_EQ(QDir::cleanPath(GetShellFolderPath(16)), in_home(c.desktop));
        EXPECT_EQ(QDir::cleanPath(GetShellFolderPath(5)), in_home(c.documents));
        EXPECT_EQ(GetShellFolderPath(9999), QString());
    }
}

TEST(Helpers, EthnicGroups)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Maori", "Maori"},
        {"New Zealand Maori", "Maori"},
        {"NZ European/Pakeha", "European"},
        {"Other European", "European"},
        {"South Slav", "European"},
        {"Samoan", "Polynesian"},
        {"Cook Island Maori", "Polynesian"},
        {"Cook Isl Maori", "Polynesian"},
        {"Other Pacific", "Polynesian"},
        {"Chinese", "Asian"},
        {"Other Asian", "Asian"},
        {"Khmer,Kamp/Cam", "Asian"},
        {"Other Southeast Asian", "Asian"},
        {"Not Stated", "Other"},
        {"Middle Eastern", "Other"},
        {"maori", "Other"},
        {"MAORI", "Other"},
        {" Maori", "Maori"},
        {"Maori ", "Maori"},
        {"NZ Maori", "Maori"},
        {"Māori", "Maori"},
        {"NZ Māori", "Maori"},
        {"New Zealand Māori", "Maori"},
        {"Cook Islands Maori", "Polynesian"},
        {"Cook Islands Māori", "Polynesian"},
        {"NZ European/Pākehā", "European"},
        {"Pasifika", "Polynesian"},
        {"Niue", "Polynesian"},
        {"", "Other"},
        {"Martian", "Other"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ethnic_group(QString::fromUtf8(in)), QString::fromUtf8(out)) << '"' << in << '"';
}

// Rows of an item grid that a save leaves out although something was typed
// in them: of the rows the grid does not keep, those holding more than
// blanks outside the cells the grid fills by itself.
TEST(Helpers, RowsNotKept)
{
    const std::vector<QStringList> rows = {
        {"", "Laptop", "", ""},       // 1: kept
        {"", "", "", ""},             // 2: empty
        {today_text(), "", "", ""},   // 3: the filled-in date alone
        {"", "", "PO 7", ""},         // 4: typed
        {"", " ", "", "\t"},          // 5: blanks
        {"", "", "", "Yes"},          // 6: typed
        {"x", "", ""},                // 7: a short row, typed over a filled-in cell
        {"14/09/2017", "", "", ""},   // 8: another date typed in a filled-in cell
    };
    const std::vector<bool> kept = {true, false, false, false, false, false, false, false};
    EXPECT_EQ(rows_not_kept(rows, kept, {0}), (std::vector<int>{4, 6, 7, 8}));
    EXPECT_EQ(rows_not_kept(rows, kept), (std::vector<int>{3, 4, 6, 7, 8}));
    EXPECT_EQ(rows_not_kept(rows, {true, false, false, true}, {0}), (std::vector<int>{6, 7, 8})) << "a row the grid keeps";
    EXPECT_EQ(rows_not_kept(rows, {}, {0}), (std::vector<int>{1, 4, 6, 7, 8})) << "no verdict: not kept";

    const QString needs = QStringLiteral("a loan needs its Item");
    EXPECT_EQ(rows_not_kept_message({}, QStringLiteral("the loans"), needs), QString());
    EXPECT_EQ(rows_not_kept_message({4}, QStringLiteral("the loans"), needs),
              QStringLiteral("Row 4 of the loans is not stored: a loan needs its Item."));
    EXPECT_EQ(rows_not_kept_message({4, 6, 9}, QStringLiteral("the loans"), needs),
              QStringLiteral("Rows 4, 6 and 9 of the loans are not stored: a loan needs its Item."));
    EXPECT_EQ(rows_not_kept_told({QString(), QString()}, false), QString());
    EXPECT_EQ(rows_not_kept_told({QStringLiteral("A."), QString(), QStringLiteral("B.")}, true),
              QStringLiteral("A.\r\rB.\r\rGo on, and lose what is not stored?"));
}

TEST(ProgramFolder, FindsFilesWhateverTheirLetterCase)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Standards.TXT")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(shell::find_file(dir.path(), QStringLiteral("standards.txt")), f.fileName());
    EXPECT_EQ(shell::find_file(dir.path(), QStringLiteral("vps.txt")), dir.filePath(QStringLiteral("vps.txt")));
}

}  // namespace
