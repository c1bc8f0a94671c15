// Start-up: the choice of the year database, the preferred-year file, and the
// logon against [Users].
#include "shell/frmCVSplash.h"

#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/shell/media.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/program_info.h"
#include "store/basCV.h"
#include "store/password.h"
#include "support/caption_fit.h"
#include "support/desktop.h"
#include "support/fuse_stick.h"
#include "support/preload.h"
#include "support/small_disk.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <csignal>
#include <sys/resource.h>

using namespace basCV;

namespace {

// Read from the clock once, when the test program starts, so that the expected file names and
// messages hold in any calendar year: a run in 2026 works with cv2026.mdb and cv2025.mdb.
const QString kThisYear = QString::number(QDate::currentDate().year());
const QString kLastYear = QString::number(QDate::currentDate().year() - 1);

// Runs the start-up window in a program folder of the test's own, with the message boxes answered
// from a script. A test queues its answers first, then calls Form_Load or presses Enter, and
// afterwards reads which messages came and whether the program was marked as ended.
class StartupTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The preferred year and the ended mark belong to the whole program and outlive a test.
        // Without clearing them, a check could pass on what an earlier test left behind.
        sPrefyear.clear();
        ui::script::reset_ended();
    }
    void TearDown() override
    {
        // A logon that succeeds makes a main window which no fixture owns, so it is deleted here,
        // before the base fixture clears up. After a test that never logged on the pointer is null
        // and the delete does nothing.
        delete frmCVMain::instance();
        ProgramFolderTest::TearDown();
    }

    // The bytes go out as given, with no translation of line ends, so a caller spells out "\r\n"
    // itself. The file is closed, and so flushed, when the helper returns. A failed open ends this
    // helper and marks the test as failed, but the test's next statements still run.
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A file that cannot be opened reads as "<missing>", so that a comparison tells an absent file
    // from an empty one.
    QByteArray read(const QString& name)
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Puts only the template in the folder, with no year file beside it, which is the state a
    // first run starts from.
    void put_template() { QFile::copy(testing_support::built_template(), path(QStringLiteral("cvbase.mdb"))); }
};

// The plainest start: this year's file is there and no preferred-year file. The load must choose
// without asking and without leaving a preferred-year file, which a later start would obey.
TEST_F(StartupTest, ThisYearsDatabaseIsUsedWithoutAWord)
{
    copy_template(kThisYear.toInt());
    frmCVSplash w;
    w.Form_Load();
    EXPECT_FALSE(ui::program_ended());
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv%1.mdb").arg(kThisYear)));
    EXPECT_EQ(sPrefyear, kThisYear);
    EXPECT_EQ(bFirstrun, 0);
    EXPECT_TRUE(ui::script::messages().isEmpty());
    EXPECT_FALSE(QFile::exists(shell::preferred_year_file())) << "nothing is written";
    EXPECT_EQ(w.lblVersion->text(), QStringLiteral("Version ") + QStringLiteral(CORVALE_VERSION));
    EXPECT_EQ(iDbusers, 0) << "no database is open after the load";
}

// The preferred year on file, 1999, has no database here, yet the load does not end over it as it
// does for a missing preferred year elsewhere. The roll-over case writes last year into the file
// in its place, so the roll-over notice is the only message.
TEST_F(StartupTest, LastYearsDatabaseWhenTheYearHasNotBeenRolledOver)
{
    copy_template(kLastYear.toInt());
    write(QStringLiteral("{prefyear}.cfg"), "1999\r\n");
    ui::script::answer(ui::vbOK);
    frmCVSplash w;
    w.Form_Load();
    EXPECT_FALSE(ui::program_ended());
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("The database for the year ") + kThisYear +
                          QStringLiteral(" has not yet been rolled over \r from last year. Please use 'Utilities \\ End "
                                         "of year process' to do so")});
    EXPECT_EQ(read(QStringLiteral("{prefyear}.cfg")), kLastYear.toLatin1() + "\r\n");
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv%1.mdb").arg(kLastYear)));
    EXPECT_EQ(sPrefyear, kLastYear);
}

// A preferred-year file this account cannot replace (here a folder of
// that name) ends no start: the roll-over case goes on with last year's
// file, and the user is told that the file could not be written.
TEST_F(StartupTest, APreferredYearFileThatCannotBeWrittenEndsNoStart)
{
    copy_template(kLastYear.toInt());
    // A folder in the file's place stops the write for every account, root included, whom a
    // read-only file would not stop.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("{prefyear}.cfg")));
    // One answer for each box, in the order they come: the roll-over notice first, then the report
    // of the failed write, which is why the report is looked for at index 1.
    ui::script::answer(ui::vbOK);
    ui::script::answer(ui::vbOK);
    frmCVSplash w;
    w.Form_Load();
    EXPECT_FALSE(ui::program_ended());
    ASSERT_EQ(ui::script::messages().size(), 2);
    EXPECT_EQ(ui::script::messages()[1],
              QStringLiteral("The file ") + path(QStringLiteral("{prefyear}.cfg")) +
                  QStringLiteral(" could not be written. The system says: Is a directory.\rThe database for ") +
                  kLastYear +
                  QStringLiteral(" is used now. Please check that the program folder may be written to."));
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv%1.mdb").arg(kLastYear)));
    EXPECT_EQ(sPrefyear, kLastYear);
    EXPECT_EQ(w.lblVersion->text(), QStringLiteral("Version ") + QStringLiteral(CORVALE_VERSION));
}

// With no year file but a template, the load copies the template to this year's name and sets
// bFirstrun. The flag is -1 when set and 0 when not, so compare it with those values and not with
// 1.
TEST_F(StartupTest, AFirstRunCopiesTheTemplate)
{
    put_template();
    frmCVSplash w;
    w.Form_Load();
    EXPECT_FALSE(ui::program_ended());
    EXPECT_EQ(bFirstrun, -1);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("cv%1.mdb").arg(kThisYear))));
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv%1.mdb").arg(kThisYear)));
    // The copy is a year database that can be opened and written.
    save_global_detail(QStringLiteral("Schoolnumber"), QStringLiteral("42"));
    EXPECT_EQ(get_global_default(QStringLiteral("Schoolnumber")), QStringLiteral("42"));
}

// The folder holds neither a year file nor a template, so there is nothing to open or to copy. The
// load must end the program after a single message and must not leave a newly made file behind.
TEST_F(StartupTest, NothingToStartFromEndsTheProgram)
{
    ui::script::answer(ui::vbOK);
    frmCVSplash w;
    w.Form_Load();
    EXPECT_TRUE(ui::program_ended());
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("The program cannot find one or more essential files\rThis suggests that it "
                                         "has not been installed into a correct corvale directory.")});
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty()) << "nothing is written";
}

// This year's database is there, but a preferred year on file outranks it, and the load does not
// fall back when that year's file is missing. Only the text before the comma counts: "2003,extra"
// is read as 2003, as the message shows.
TEST_F(StartupTest, APreferredYearWhoseFileIsMissingEndsTheProgram)
{
    copy_template(kThisYear.toInt());
    write(QStringLiteral("{PrefYear}.CFG"), "2003,extra\r\n");   // found whatever the letter case
    ui::script::answer(ui::vbOK);
    frmCVSplash w;
    w.Form_Load();
    EXPECT_TRUE(ui::program_ended());
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("Unable to find the database for your preferred year "
                                                                 "(2003)\rPlease contact Tarnwick Software for assistance")});
}

// Both years can be opened, so this shows the order of choice: the preferred year, 2019, wins over
// the current one.
TEST_F(StartupTest, APreferredYearWhoseFileExistsIsUsed)
{
    copy_template(kThisYear.toInt());
    copy_template(2019);
    write(QStringLiteral("{prefyear}.cfg"), "2019\r\n");
    frmCVSplash w;
    w.Form_Load();
    EXPECT_FALSE(ui::program_ended());
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv2019.mdb")));
    EXPECT_EQ(sPrefyear, QStringLiteral("2019"));
}

// An empty file, a blank line and an empty first field all give no year. The 2019 database is put
// there on purpose: for ",2019" a load that skipped the empty field would open it, and the check
// on sDbpath would catch that.
TEST_F(StartupTest, APreferredYearFileWithNothingToReadIsReportedAndTheLoadsChoiceStays)
{
    copy_template(kThisYear.toInt());
    copy_template(2019);
    for (const QByteArray& content : {QByteArray(), QByteArray("\r\n"), QByteArray(",2019\r\n")}) {
        // Several loads run in one test, so the year and the shown messages of the pass before are
        // cleared. Otherwise the old year could satisfy the check below, and the count of one
        // message would grow with each pass.
        sPrefyear.clear();
        write(QStringLiteral("{prefyear}.cfg"), content);
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);   // the error reporter
        frmCVSplash w;
        w.Form_Load();
        EXPECT_FALSE(ui::program_ended()) << content.toStdString();
        EXPECT_EQ(ui::script::messages().size(), 1) << content.toStdString();
        EXPECT_EQ(sDbpath, path(QStringLiteral("cv%1.mdb").arg(kThisYear))) << content.toStdString();
        EXPECT_EQ(sPrefyear, kThisYear) << "the year shown is the year opened: " << content.toStdString();
    }
}

// The load gets as far as copying the template, so a folder that bears the year file's name is not
// taken for a year file. The failed copy must end in one message and the end of the program.
TEST_F(StartupTest, AFailedCopyOfTheTemplateEndsWithAClearMessage)
{
    put_template();
    // A folder in the way of the new year file makes the copy fail.
    QDir(dir_.path()).mkdir(QStringLiteral("cv%1.mdb").arg(kThisYear));
    ui::script::answer(ui::vbOK);
    frmCVSplash w;
    w.Form_Load();
    EXPECT_TRUE(ui::program_ended());
    ASSERT_EQ(ui::script::messages().size(), 1);
    EXPECT_TRUE(ui::script::messages()[0].contains(QStringLiteral("could not be made from the template")));
}

// A program folder on a FAT stick mounted through fusefat: no year file
// there is opened or made, the user is told why and what to do, once, and
// the program ends.
TEST_F(StartupTest, AProgramFolderOnAMediumThatDamagesDatabasesOpensNoYear)
{
    struct Case {
        const char* what;
        bool yearThere;
    };
    // The two ways in which a load could come to write on the stick: by opening a year file that
    // lies there, and by copying the template to make one.
    const Case cases[] = {{"this year's file there", true}, {"a first run", false}};
    // The program folder on a FAT stick through fusefat, named by its
    // options as the system's own FAT is.
    testing_support::FuseStick stick(path(QStringLiteral("media")), QStringLiteral("rw+,fsname=/dev/sdb1,subtype=vfat"));
    // A machine that cannot provide such a stick skips the test, while a stick that should have
    // mounted and did not is a failure.
    if (stick.skipped())
        GTEST_SKIP() << stick.why().toStdString();
    ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
    const QDir folder(stick.folder());
    ASSERT_TRUE(QFile::copy(testing_support::built_template(), folder.filePath(QStringLiteral("cvbase.mdb"))));
    // Does what read() does, but takes a full path, since read() looks only in the fixture's own
    // folder and the stick is mounted elsewhere.
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    shell::set_program_folder(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString year = folder.filePath(QStringLiteral("cv%1.mdb").arg(kThisYear));
        QFile::remove(year);
        if (c.yearThere)
            ASSERT_TRUE(QFile::copy(testing_support::built_template(), year));
        // In the first-run case there is no file, so this holds "<missing>", and the same
        // comparison after the load proves that none was made. In the other case it proves that
        // not one byte changed.
        const QByteArray before = bytes(year);
        ui::script::reset_ended();
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        {
            // The window is destroyed before the checks, so the year file is compared after
            // everything the window could do to it, its closing included.
            frmCVSplash w;
            w.Form_Load();
        }
        EXPECT_TRUE(ui::program_ended());
        ASSERT_EQ(ui::script::messages().size(), 1);
        EXPECT_EQ(ui::script::messages()[0],
                  QStringLiteral("The year database %1 is on a medium that damages a file as it grows (a FAT stick "
                                 "mounted through fusefat does), which would destroy a database saved there. Corvale "
                                 "does not open the year database there.\r"
                                 "Copy it to a folder on this computer's own disk and use it from there, or have the "
                                 "stick mounted by the system itself.")
                      .arg(year));
        EXPECT_EQ(bytes(year), before) << "the year file is as it was, or not made";
        // SQLite keeps a rollback journal beside a database while it writes, so a journal found
        // here would mean that a write had been started and not finished.
        EXPECT_FALSE(QFileInfo::exists(year + QStringLiteral("-journal")));
        EXPECT_EQ(iDbusers, 0);
    }
    // The program folder is a setting of the whole program and would outlive the stick, which goes
    // when this test returns. It must point at the fixture's folder again for the tear-down and
    // the tests that follow.
    shell::set_program_folder(dir_.path());
}

// Starts killed during the trial of the program folder's stick leave their
// trial files there (64 KB each). The next start removes them, whether it
// tries the stick itself or finds it marked by an earlier start as one
// that damages files (and tries it no more).
TEST_F(StartupTest, StartsKilledDuringTheSticksTrialLeaveNothingThere)
{
    testing_support::FuseStick stick(path(QStringLiteral("media")), QStringLiteral("rw+,fsname=/dev/sdb1,subtype=vfat"));
    if (stick.skipped())
        GTEST_SKIP() << stick.why().toStdString();
    ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
    const QDir folder(QDir(stick.folder()).canonicalPath());
    ASSERT_TRUE(QFile::copy(testing_support::built_template(), folder.filePath(QStringLiteral("cvbase.mdb"))));
    ASSERT_TRUE(QFile::copy(testing_support::built_template(), folder.filePath(QStringLiteral("cv%1.mdb").arg(kThisYear))));
    const QString mark = folder.filePath(QStringLiteral(".corvale-medium-damages"));
    // The trial files' names begin with a dot, so without QDir::Hidden the list would be empty and
    // the check that nothing is left would prove nothing.
    const auto trial_files = [&] {
        return folder.entryList({QStringLiteral(".corvale-medium-trial-*")}, QDir::Files | QDir::Hidden);
    };
    // Two things share one name here: the macro CORVALE_DIE_AT names the library that is preloaded
    // into the child process, and the quoted CORVALE_DIE_AT is the environment variable that tells
    // the library where to kill.
    QProcessEnvironment killed =
        testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_DIE_AT));
    // The child dies at the fsync of a file whose name contains this text. By then the trial file
    // has its full 65536 bytes, but the child has not come to the point of removing it.
    killed.insert(QStringLiteral("CORVALE_DIE_AT"), QStringLiteral("fsync:.corvale-medium-trial"));
    const struct {
        const char* what;
        bool marked;   // a start after the killed ones marked the stick
    } cases[] = {{"the stick tried again", false}, {"the stick marked already", true}};
    shell::set_program_folder(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first pass ends with the mark on the stick. Were it still there, the child of the
        // second pass would make no trial, so it would not be killed and would leave no trial file
        // to clear away.
        QFile::remove(mark);
        QProcess start;
        start.setProcessEnvironment(killed);
        // The start to be killed needs a process of its own, as the kill would otherwise take the
        // test program with it.
        start.start(QStringLiteral(CORVALE_YEAR_WRITER), {QStringLiteral("start"), folder.path()});
        ASSERT_TRUE(start.waitForFinished(120000));
        EXPECT_EQ(start.exitStatus(), QProcess::CrashExit) << "killed during the trial";
        const QStringList left = trial_files();
        ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(QFileInfo(folder.filePath(left[0])).size(), 65536);
        // An empty file under the mark's name stands for what an earlier start found. It is made
        // only after the child has died, so that the child still tries the stick.
        if (c.marked) {
            QFile f(mark);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // A start of its own, which knows nothing of the earlier ones.
        shell::set_mount_table_file(QString());
        ui::script::reset_ended();
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        {
            frmCVSplash w;
            w.Form_Load();
        }
        EXPECT_TRUE(ui::program_ended()) << "the stick damages files";
        // Must hold in both cases: the leftovers are cleared even when the mark makes a trial of
        // this start's own needless, so the clearing may not depend on a trial being made.
        EXPECT_EQ(trial_files(), QStringList());
        EXPECT_TRUE(QFileInfo::exists(mark));
    }
    shell::set_program_folder(dir_.path());
}

// The same stick with too little free room for the medium's trial file: a
// trial that cannot be made passes nothing, so the year file there is not
// opened to be written, the user is told why and what to do, once, and the
// program ends, the year file as it was.
TEST_F(StartupTest, AProgramFolderOnAStickTooFullToBeCheckedOpensNoYear)
{
    testing_support::FuseStick stick(path(QStringLiteral("media")), QStringLiteral("rw+,fsname=/dev/sdb1,subtype=vfat"));
    if (stick.skipped())
        GTEST_SKIP() << stick.why().toStdString();
    ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
    const QDir folder(stick.folder());
    const QString year = folder.filePath(QStringLiteral("cv%1.mdb").arg(kThisYear));
    ASSERT_TRUE(QFile::copy(testing_support::built_template(), year));
    // Comes after the year file is copied, which would not fit any more afterwards. The space goes
    // to a file named "filler", and what stays free is too little for the 65536 bytes of a trial
    // file.
    ASSERT_TRUE(testing_support::SmallDisk::fill(folder.path(), 16));
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray before = bytes(year);
    shell::set_program_folder(folder.path());
    ui::script::reset_ended();
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    {
        frmCVSplash w;
        w.Form_Load();
    }
    EXPECT_TRUE(ui::program_ended());
    ASSERT_EQ(ui::script::messages().size(), 1);
    EXPECT_TRUE(ui::script::messages()[0].startsWith(
        QStringLiteral("The year database %1 is on a medium served through FUSE (a FAT stick mounted through fusefat is "
                       "one) that has too little free room to check it").arg(year)))
        << ui::script::messages()[0].toStdString();
    EXPECT_TRUE(ui::script::messages()[0].contains(QStringLiteral("Corvale does not open the year database there.")));
    // Nothing else opens it to be written either.
    try {
        // Goes straight to the database layer, past the start-up's own check. The refusal has to
        // live there as well, and it comes as a thrown db::Error, so the line after this one is
        // reached only if the file was opened.
        db::Database::open(year);
        ADD_FAILURE() << "the year file was opened to be written";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errCannotOpen);
    }
    EXPECT_EQ(bytes(year), before);
    EXPECT_FALSE(QFileInfo::exists(year + QStringLiteral("-journal")));
    EXPECT_EQ(iDbusers, 0);
    // Room made on the stick: the trial is made, and finds what fusefat does.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("filler"))));
    // A trial that could not be made must not be remembered as an answer. The same process asks
    // again, this time gets a real finding, and the message changes from too little room to a
    // medium that damages files.
    EXPECT_TRUE(shell::medium_damages_databases(year));
    EXPECT_TRUE(shell::damaging_medium_message(year).contains(QStringLiteral("damages a file as it grows (a FAT stick")));
    shell::set_program_folder(dir_.path());
}

// A preferred-year file that cannot be written for want of room: the user
// is told so, in the words the year file's own writes use.
TEST_F(StartupTest, APreferredYearFileOnAFullDiskIsToldWithItsReason)
{
    copy_template(kLastYear.toInt());
    ui::script::answer(ui::vbOK);
    ui::script::answer(ui::vbOK);
    struct rlimit limit {};
    // A file size limit stands in for a full disk. The old limit is kept whole, and only the soft
    // limit is lowered, which a process may raise again without special rights.
    getrlimit(RLIMIT_FSIZE, &limit);
    const struct rlimit kept = limit;
    // Writing past the limit raises SIGXFSZ, which by default kills the process. With the signal
    // ignored the write fails with an error instead, and that error is what the program has to
    // report.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With a limit of 0 not even the first byte of a file can be written. The year database has to
    // be copied before this, or that copy would fail too.
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
    {
        frmCVSplash w;
        w.Form_Load();
    }
    // The limit goes back first and the signal handler second, so that no write can meet the limit
    // while the signal would kill. Both are restored before the checks, whose own output may go to
    // a file.
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ui::program_ended());
    ASSERT_EQ(ui::script::messages().size(), 2);
    EXPECT_EQ(ui::script::messages()[1],
              QStringLiteral("The file ") + path(QStringLiteral("{prefyear}.cfg")) +
                  QStringLiteral(" could not be written. The disk is full: there is no room for {prefyear}.cfg in '") +
                  QFileInfo(path(QStringLiteral("{prefyear}.cfg"))).absolutePath() +
                  QStringLiteral("'.\rThe database for ") + kLastYear +
                  QStringLiteral(" is used now. Please check that the program folder may be written to."));
    // The failed write may not leave an empty file: the next start would read it as a
    // preferred-year file with no year in it and report an error.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("{prefyear}.cfg"))));
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv%1.mdb").arg(kLastYear)));
}

// ---------------------------------------------------------------- logon

class LogonTest : public StartupTest {
protected:
    // The year file has to exist before Form_Load, which chooses the database. If the load ended
    // the program, the fatal check here keeps the test body from running on a window that never
    // got ready.
    void SetUp() override
    {
        StartupTest::SetUp();
        prepared_year(kThisYear.toInt());
        w = std::make_unique<frmCVSplash>();
        w->Form_Load();
        ASSERT_FALSE(ui::program_ended());
    }
    void TearDown() override
    {
        // The logon window goes first, while the main window and the program folder still exist;
        // the base tear-down then removes those.
        w.reset();
        StartupTest::TearDown();
    }
    // Calls the button's handler directly, and it runs to its end before this returns, message
    // boxes included. The answers must therefore be queued before the call.
    void press(const QString& logon, const QString& pw)
    {
        w->txtLogon->setText(logon);
        w->txtPassword->setText(pw);
        w->cmdEnter_Click();
    }
    // The upgrade records its steps by title in [Structests], so the number of rows shows whether
    // it has run: a complete upgrade leaves 44.
    int upgrade_titles()
    {
        DbJob job(QStringLiteral("test"));
        return int(job->scalar(QStringLiteral("select count(*) from [Structests]")).toLong());
    }
    // The password is stored scrambled, as the logon expects to find it. The values are bound as
    // parameters, so a logon with an apostrophe such as o'neill needs no escaping.
    void add_user(const QString& logon, const QString& typed, const QString& rights)
    {
        DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Users] ([Logon], [Password], [Rights]) values (?, ?, ?)"),
                     {logon, *password::scramble(typed), rights});
    }
    std::unique_ptr<frmCVSplash> w;
};

// Each press with an empty box gets the same request and leaves tries() at 0. This matters because
// the third press that counts ends the program: three slips with an empty box must not use up the
// user's attempts.
TEST_F(LogonTest, EmptyBoxesDoNotCount)
{
    for (const auto& [logon, pw] : std::vector<std::pair<QString, QString>>{
             {QString(), QString()}, {QStringLiteral("admin"), QString()}, {QString(), QStringLiteral("admin")}}) {
        ui::script::answer(ui::vbOK);
        press(logon, pw);
    }
    EXPECT_EQ(ui::script::messages(), QStringList(3, QStringLiteral("Please enter your logon and password")));
    EXPECT_EQ(w->tries(), 0);
    EXPECT_FALSE(ui::program_ended());
}

TEST_F(LogonTest, UnknownLogonThenRetrySelectsTheLogon)
{
    ui::script::answer(ui::vbRetry);
    press(QStringLiteral("nobody"), QStringLiteral("admin"));
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("User name not recognised.")});
    EXPECT_EQ(w->txtLogon->selectedText(), QStringLiteral("nobody"));
    EXPECT_FALSE(w->loggedOn());
    // The logon was not found, yet the upgrade has run. It depends on the lookup having been made
    // and not on its success.
    EXPECT_EQ(upgrade_titles(), 44) << "the upgrade runs after every lookup";

    ui::script::answer(ui::vbCancel);
    press(QStringLiteral("nobody"), QStringLiteral("admin"));
    EXPECT_TRUE(ui::program_ended()) << "Cancel ends the program";
}

TEST_F(LogonTest, WrongPasswordThenTheRightOneLogsOn)
{
    ui::script::answer(ui::vbRetry);
    press(QStringLiteral("ADMIN"), QStringLiteral("wrong"));
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("User name found but password incorrect.")});
    EXPECT_EQ(w->txtPassword->selectedText(), QStringLiteral("wrong"));
    // The rights are in place although the password was refused, so sRights being set does not
    // mean that anyone is logged on; loggedOn() tells that. The logon was also found in another
    // letter case than the one it is stored in.
    EXPECT_EQ(sRights, QStringLiteral("11111100000000000000")) << "set by every lookup that finds the logon";

    w->txtPassword->setText(QStringLiteral("AdMiN"));
    w->cmdEnter_Click();
    EXPECT_TRUE(w->loggedOn());
    EXPECT_EQ(sLogon, QStringLiteral("ADMIN")) << "the logon as typed";
    EXPECT_EQ(upgrade_titles(), 44) << "the upgrade ran again";
    ASSERT_NE(frmCVMain::instance(), nullptr);
    EXPECT_EQ(frmCVMain::instance()->lblYear->text(), QStringLiteral("Year ") + kThisYear);
}

// Two wrong passwords use up the first two presses. The third carries the right password and is
// still refused, because the count is checked before the database is asked; moving the lookup
// ahead of that check would break this test.
TEST_F(LogonTest, TheThirdFilledPressEndsTheProgramWithoutALookup)
{
    ui::script::answer(ui::vbRetry);
    press(QStringLiteral("admin"), QStringLiteral("x"));
    ui::script::answer(ui::vbRetry);
    press(QStringLiteral("admin"), QStringLiteral("y"));
    ui::script::answer(ui::vbOK);
    {
        // A lookup now would fail: the year database is gone.
        QFile::rename(sDbpath, sDbpath + QStringLiteral(".away"));
    }
    press(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_TRUE(ui::program_ended());
    EXPECT_EQ(ui::script::messages().last(), QStringLiteral("Please contact your supervisor to obtain a valid password"));
    EXPECT_FALSE(w->loggedOn());
}

TEST_F(LogonTest, PasswordsAndUnsafeLogons)
{
    add_user(QStringLiteral("mere"), QStringLiteral("kia ora"), QStringLiteral("01000000000000000000"));
    add_user(QStringLiteral("o'neill"), QStringLiteral("pa_ss"), QStringLiteral("10000000000000000000"));
    {
        DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Users] ([Logon], [Rights]) values ('nopass', '1')"));
    }
    struct Case {
        const char* logon;
        const char* password;
        bool succeeds;
    };
    const Case cases[] = {
        {"mere", " kia ora", false},     // a blank in front is refused
        {"mere", "kia ora ", false},     // and behind
        {"nopass", "anything", false},   // no stored password: refused without an error
        {"x' or '1'='1", "admin", false},
        {"o'neill", "pa_ss", false},     // a typed "_" reads as a blank
        {"O'NEILL", "PA SS", true},
        {"Mere", "KIA ORA", true},
    };
    for (const auto& c : cases) {
        // Each case gets a new window and a new year file. Five of the seven are refused, and in a
        // single window the third press would end the program whatever was typed. The users are
        // added again because the year file is new.
        LogonTest::TearDown();
        LogonTest::SetUp();
        add_user(QStringLiteral("mere"), QStringLiteral("kia ora"), QStringLiteral("01000000000000000000"));
        add_user(QStringLiteral("o'neill"), QStringLiteral("pa_ss"), QStringLiteral("10000000000000000000"));
        {
            DbJob job(QStringLiteral("test"));
            job->execute(QStringLiteral("insert into [Users] ([Logon], [Rights]) values ('nopass', '1')"));
        }
        // Only a refusal brings up a box, so an answer is queued only for one. The check that none
        // is pending then shows that the box really came, and that the refusal was the usual one.
        if (!c.succeeds)
            ui::script::answer(ui::vbRetry);
        press(QString::fromUtf8(c.logon), QString::fromUtf8(c.password));
        EXPECT_EQ(w->loggedOn(), c.succeeds) << c.logon << " / " << c.password;
        EXPECT_EQ(ui::script::pending(), 0) << c.logon << " / " << c.password;
    }
}

TEST_F(LogonTest, ALogonWhoseUpgradeFailsStaysInTheLogonWindow)
{
    // A step that must run again cannot be recorded: the upgrade fails after
    // the lookup, the failure is reported, and no main window opens.
    {
        DbJob job(QStringLiteral("test"));
        // With its title gone the step counts as not done and runs again. The trigger refuses only
        // the row with this title, so the upgrade fails at this one step and the other titles
        // could still be recorded.
        job->execute(QStringLiteral("Delete from [Structests] where [Title] = 'add_VP'"));
        job->execute(QStringLiteral("Create trigger refuse before insert on [Structests] when new.[Title] = 'add_VP' "
                                    "begin select raise(abort, 'the file is locked'); end"));
    }
    QStringList reported;
    // The observer notes where each error is reported. It holds a reference to a local list, so it
    // has to be taken off again before the test returns.
    errors::set_observer([&](const errors::Report& r) { reported << r.procedure; });
    ui::script::answer(ui::vbOK);   // the error reporter's dialog
    press(QStringLiteral("admin"), QStringLiteral("admin"));
    errors::set_observer(nullptr);
    // Exactly one report, and it comes from the button's handler: the error travels up from the
    // upgrade without being reported on the way, so the user sees a single box.
    EXPECT_EQ(reported, QStringList{QStringLiteral("cmdEnter_Click")});
    EXPECT_FALSE(w->loggedOn());
    EXPECT_EQ(frmCVMain::instance(), nullptr);
    EXPECT_FALSE(ui::program_ended());
    // The failed upgrade has given its database back. A count left above 0 here would mean that a
    // job was still open.
    EXPECT_EQ(iDbusers, 0);

    // Once the file can be written again, the next press logs on.
    {
        DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("Drop trigger refuse"));
    }
    // This is only the second filled press in this window, so the limit of three does not get in
    // the way.
    press(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_TRUE(w->loggedOn());
    EXPECT_EQ(upgrade_titles(), 44);
}

TEST_F(LogonTest, TheWindowsCaptions)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvale Management Logon"));
    const std::pair<QAbstractButton*, const char*> buttons[] = {{w->cmdEnter, "Enter"}, {w->ucButton1, "Exit"}};
    for (const auto& [b, text] : buttons)
        EXPECT_EQ(b->text(), QString::fromLatin1(text));
    const std::pair<QLabel*, const char*> labels[] = {{w->lblLogon, "Logon"}, {w->lblPassword, "Password"}};
    for (const auto& [l, text] : labels)
        EXPECT_EQ(l->text(), QString::fromLatin1(text));
    // Every control goes by its name in the window.
    const std::pair<QWidget*, const char*> named[] = {
        {w->picSplash, "picSplash"},     {w->Picture2, "Picture2"},       {w->lblVersion, "lblVersion"},
        {w->vseSitename, "vseSitename"}, {w->lblLogon, "lblLogon_0"},     {w->lblPassword, "lblPassword_1"},
        {w->txtLogon, "txtLogon"},       {w->txtPassword, "txtPassword"}, {w->cmdEnter, "cmdEnter"},
        {w->ucButton1, "ucButton1"}};
    // Comparing the pointer shows that the name belongs to this very control and not just to some
    // child. The two labels carry a number in their object names that their members lack, so a
    // search by name needs lblLogon_0 and lblPassword_1.
    for (const auto& [control, name] : named)
        EXPECT_EQ(w->findChild<QWidget*>(QString::fromLatin1(name)), control) << name;
    // The password shows a "*" for every character typed.
    w->txtPassword->setText(QStringLiteral("ab cd"));
    // displayText() gives what the box shows, where text() would give the password itself. The
    // blank counts as a character, so "ab cd" makes five stars.
    EXPECT_EQ(w->txtPassword->displayText(), QStringLiteral("*****"));
    EXPECT_EQ(w->txtLogon->echoMode(), QLineEdit::Normal);
    testing_support::expect_captions_fit(w.get());
}

// The school's name shows whole, however long, above the logon boxes.
TEST_F(LogonTest, TheSchoolsNameShowsWhole)
{
    for (const char* name : {"Kaitaia College", "Te Kura Kaupapa Māori o Te Whānau Tahi Ōtautahi",
                             "Ngā Kura o Te Tai Tokerau Secondary School and Community Education Centre for the "
                             "Whole of the Far North District"}) {
        SCOPED_TRACE(name);
        QFile f(path(QStringLiteral("school.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(name) + "\r\n");
        // The file object is still in scope when Form_Activate reads the file, so it is closed by
        // hand; otherwise the name could still sit in the buffer. The same window then shows each
        // name in turn, as the activation reads the file anew.
        f.close();
        w->Form_Activate();
        EXPECT_EQ(w->vseSitename->text(), QString::fromUtf8(name));
        testing_support::expect_captions_fit(w.get());
        EXPECT_LE(w->vseSitename->geometry().bottom(), w->lblLogon->y()) << "the name keeps clear of the logon";
        // Making the font smaller is one way to fit a long name, and this sets the floor for it:
        // below 8 points the name would no longer count as shown.
        EXPECT_GE(w->vseSitename->font().pointSizeF(), 8.0);
        desktop::picture_if_asked(w.get(), QStringLiteral("logon-%1").arg(QString::fromUtf8(name).size()));
    }
}

TEST_F(LogonTest, TheMainWindowLoadsBeforeItShows)
{
    // A newer standards file makes the main window's load speak: by then
    // nothing of the main window may be on the screen yet.
    QFile f(path(QStringLiteral("standards.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NZQA standards list*99991231\r\n");
    f.close();
    QStringList spoken;
    bool shownDuringLoad = true;
    // No answer is queued, so the box of the main window's load lands in this handler, which looks
    // at the window at that very moment. The flag starts as true, so the test fails if the handler
    // never runs.
    auto handler = ui::script::set_unanswered_handler([&](const QString& what) {
        spoken << what;
        shownDuringLoad = frmCVMain::instance() && frmCVMain::instance()->isVisible();
    });
    press(QStringLiteral("admin"), QStringLiteral("admin"));
    // Setting a handler hands back the one before it, which is put back here. The handler set
    // above refers to locals of this test and must not outlive them.
    ui::script::set_unanswered_handler(std::move(handler));
    EXPECT_TRUE(w->loggedOn());
    ASSERT_EQ(spoken.size(), 1);
    EXPECT_TRUE(spoken[0].contains(QStringLiteral("A new file of standards has been found for Corvale")));
    EXPECT_FALSE(shownDuringLoad);
    ASSERT_NE(frmCVMain::instance(), nullptr);
    EXPECT_TRUE(frmCVMain::instance()->isVisible());
    EXPECT_TRUE(frmCVMain::instance()->isMaximized());
}

// A first run on a busy machine, whose window system never gives the main
// window the activation the program asks for as the logon window goes: the
// first-run question comes all the same, once, as the main window shows.
TEST_F(LogonTest, TheFirstRunQuestionComesThoughTheSystemNeverActivatesTheMainWindow)
{
    // Set by hand, because the fixture's load found a year file and so did not treat this as a
    // first run.
    bFirstrun = -1;
    struct NoMainActivation : QObject {
        // Returning true keeps the event from its receiver. Only the activation of the main window
        // is held back; all other events pass, so the logon itself runs as usual.
        bool eventFilter(QObject* obj, QEvent* ev) override
        {
            return ev->type() == QEvent::WindowActivate && qobject_cast<frmCVMain*>(obj);
        }
    } refusing;
    // A filter on the application object sees events before their receivers do. It can therefore
    // be set before the main window exists, which is made only during the press below.
    qApp->installEventFilter(&refusing);
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    press(QStringLiteral("admin"), QStringLiteral("admin"));
    ASSERT_TRUE(w->loggedOn());
    // Lets the event loop run, so that a question put off until the window shows can come, and a
    // second one would come too and be counted.
    QTest::qWait(200);
    qApp->removeEventFilter(&refusing);
    ASSERT_EQ(ui::script::messages().size(), 1);
    EXPECT_TRUE(ui::script::messages()[0].startsWith(
        QStringLiteral("Is your school using MUSAC's Classroom Manager or KAMAR or The Edge software?")));
    // The question has used up the flag, which is what keeps a later activation of the main window
    // from asking again.
    EXPECT_EQ(bFirstrun, 0);
}

TEST_F(LogonTest, KeysMoveBetweenTheBoxes)
{
    // The keys are sent to the boxes of a window on the screen, as a user would press them. Each
    // move selects the whole text of the box it reaches, so that typing replaces what is there.
    w->show();
    w->txtLogon->setText(QStringLiteral("admin"));
    w->txtPassword->setText(QStringLiteral("secret"));
    w->txtLogon->setFocus();
    QTest::keyClick(w->txtLogon, Qt::Key_Down);
    EXPECT_EQ(w->txtPassword->selectedText(), QStringLiteral("secret"));
    QTest::keyClick(w->txtPassword, Qt::Key_Up);
    EXPECT_EQ(w->txtLogon->selectedText(), QStringLiteral("admin"));
    // Up to here the box held "secret", which would be refused. The right password goes in before
    // Return, so the logon that follows can only come from the key.
    w->txtPassword->setText(QStringLiteral("admin"));
    QTest::keyClick(w->txtPassword, Qt::Key_Return);
    EXPECT_TRUE(w->loggedOn()) << "Enter in the password box logs on";
}

}  // namespace
