// Year files on a folder the staff share: the files a roll-over or a copy
// makes open for everyone who could open the file they come from, another
// account's lock or dead save left behind blocks nobody (also under the
// kernel's protection of regular files as Debian ships it), runs killed
// part-way leave nothing that the next run of the same job does not
// remove, and a full disk is told in the words of the file the user asked
// for.
#include "utilities/database_copy.h"
#include "utilities/frmCVUtilities_copy.h"
#include "utilities/frmCVUtilities_yearend.h"
#include "utilities/rollover.h"
#include "utilities/year_files.h"
#include "utilities_fixture.h"

#include "support/preload.h"
#include "support/lock_holder.h"
#include "support/other_account.h"
#include "support/protected_regular.h"
#include "support/sqlite3_tool.h"

#include <QDate>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace utilities;

namespace {

constexpr uid_t kNobody = 65534;
// Two members of staff, each with a group of their own, who share the
// staff group.
constexpr uid_t kFirst = 61001;
constexpr uid_t kSecond = 61002;
constexpr gid_t kStaff = 61000;
// A third member of staff.
constexpr uid_t kThird = 61004;
// An account outside the staff group, with a group of its own.
constexpr uid_t kOutsider = 61003;

class SharedFolderTest : public utilities_testing::UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        sql(QStringLiteral("Insert into [Students] ([Family name], [First names]) values ('Ngata', 'Hēmi')"));
        for (int i = 0; i < 60; ++i)
            sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', ?)"),
                {QStringLiteral("note %1 ").arg(i) + QString(2000, QLatin1Char('n'))});
        close_year();
        next_ = path(QStringLiteral("cv2017.mdb"));
        there_ = stick_.filePath(QStringLiteral("cv2016.mdb"));
    }

    // The hidden files of the year's jobs in a folder: locks, temporary
    // copies and their journals.
    static QStringList hidden(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral(".cv201*")}, QDir::Files | QDir::Hidden | QDir::System,
                                      QDir::Name);
    }
    static mode_t mode_of(const QString& file)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
    }
    static gid_t group_of(const QString& file)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
    }
    // A copy of the year on the stick, holding a note more than the year
    // file, that every account may read.
    void copy_on_stick()
    {
        QString why;
        ASSERT_TRUE(copy_out(year_, there_, &why)) << why.toStdString();
        {
            auto copy = db::Database::open(there_);
            copy->execute(
                QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('02/02/2016', 'in the copy')"));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(stick_.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(there_).constData(), 0644), 0);
    }
    // Gives a folder or file its owner, group and mode.
    static void own(const QString& path, uid_t owner, gid_t group, mode_t mode)
    {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, group), 0) << path.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    }
    QString notes_in(const QString& file) const
    {
        return python(QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
                                     "print(c.execute('PRAGMA integrity_check').fetchone()[0], "
                                     "c.execute('select count(*) from Notes').fetchone()[0], "
                                     "c.execute('select count(*) from Students').fetchone()[0])"),
                      {file});
    }

    // The settings saved under "Saved...", in order, from the year file
    // given as the script's argument.
    static inline const QString kSavedSettings =
        QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
                       "print(c.execute(\"select group_concat(Description) from (select Description "
                       "from Defaults where Description like 'Saved%' order by 1)\").fetchone()[0])");

    QString next_;
    QTemporaryDir stick_;
    QString there_;
};

// A run of the year writer, stopped before it starts.
struct Writer {
    QProcess p;
    bool start(const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(CORVALE_YEAR_WRITER), args);
        if (!p.waitForStarted())
            return false;
        while (!p.canReadLine() && p.waitForReadyRead(30000)) {
        }
        return p.readLine().trimmed() == "ready";
    }
    void go()
    {
        p.write("\n");
        p.waitForBytesWritten(5000);
    }
    QString said()
    {
        p.waitForFinished(120000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError());
    }
};

// Waits, without a clock, until a file in the folder matches and `ready`
// holds for it; "" when the writer ended first.
QString wait_for_file(const QString& folder, const QRegularExpression& name, Writer& w,
                      const std::function<bool(const QFileInfo&)>& ready)
{
    while (w.p.state() == QProcess::Running) {
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.match(f.fileName()).hasMatch() && ready(f))
                return f.absoluteFilePath();
        w.p.waitForFinished(1);
    }
    return {};
}

// A run of the year writer under an account (a member of staff's, in the
// staff group, unless told otherwise), given a line on its input: what it
// printed, and "killed" when it was killed.
QString run_as(uid_t account, const QStringList& args,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(), bool staff = true)
{
    return testing_support::run_as(account, staff ? std::vector<gid_t>{kStaff} : std::vector<gid_t>{},
                                   QStringLiteral(CORVALE_YEAR_WRITER), args, environment);
}

struct Job {
    const char* name;
    QStringList writerArgs;
    QString folder;       // where the job makes its temporary file
    QString prefix;       // that file's name but its six random letters
    bool waitsForFull;    // killed once the temporary file holds the whole year
    std::function<bool(QString*)> run;
    std::function<void()> expectResult;
};

// Each job killed part-way, holding its temporary file, then run again:
// the second run removes what the killed one left (and a whole copy another
// killed run left before it) and makes its file as it should.
TEST_F(SharedFolderTest, TheNextRunRemovesWhatKilledRunsLeft)
{
    // A copy on the stick for the copy in to bring back.
    QString why;
    ASSERT_TRUE(copy_out(year_, there_, &why)) << why.toStdString();
    const QString stick = stick_.path();
    const std::vector<Job> jobs = {
        {"roll-over",
         {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")},
         dir_.path(),
         QStringLiteral(".cv2017.mdb.rolling-"),
         false,
         [&](QString* w) { return roll_over(dir_.path(), QStringLiteral("2016"), EmployerStatus::Unchanged, w) == RollOver::Done; },
         [&] { EXPECT_EQ(notes_in(next_), QStringLiteral("ok 0 0")); }},
        {"copy out",
         {QStringLiteral("copy-out"), year_, stick_.filePath(QStringLiteral("new/cv2016.mdb"))},
         stick_.filePath(QStringLiteral("new")),
         QStringLiteral(".cv2016.mdb.copying-"),
         false,
         [&](QString* w) { return copy_out(year_, stick_.filePath(QStringLiteral("new/cv2016.mdb")), w); },
         [&] { EXPECT_EQ(notes_in(stick_.filePath(QStringLiteral("new/cv2016.mdb"))), QStringLiteral("ok 60 1")); }},
        {"copy in",
         {QStringLiteral("copy-in"), there_, year_},
         dir_.path(),
         QStringLiteral(".cv2016.mdb.incoming-"),
         true,
         [&](QString* w) { return copy_in(there_, year_, w); },
         [&] { EXPECT_EQ(notes_in(year_), QStringLiteral("ok 60 1")); }},
    };
    ASSERT_TRUE(QDir(stick).mkdir(QStringLiteral("new")));
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.name);
        {
            // The live year file held by another program: the roll-over and
            // the copy out wait for it with their temporary file made; the
            // copy in waits for it with its whole copy made.
            testing_support::LockHolder other(year_);
            ASSERT_TRUE(other.held);
            Writer w;
            ASSERT_TRUE(w.start(job.writerArgs));
            w.go();
            const qint64 whole = QFileInfo(year_).size();
            const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(job.prefix) +
                                          QStringLiteral("[A-Za-z0-9]{6}$"));
            const QString temp = wait_for_file(job.folder, name, w, [&](const QFileInfo& f) {
                return !job.waitsForFull || f.size() >= whole;
            });
            ASSERT_FALSE(temp.isEmpty()) << w.said().toStdString();
            ::kill(pid_t(w.p.processId()), SIGKILL);
            w.p.waitForFinished(30000);
            EXPECT_TRUE(QFileInfo::exists(temp)) << "the killed run left its file";
        }
        // An earlier killed run left a whole copy of the year, with its journal.
        const QString older = job.folder + QLatin1Char('/') + job.prefix + QStringLiteral("Zq81Xb");
        ASSERT_TRUE(QFile::copy(year_, older));
        {
            QFile journal(older + QStringLiteral("-journal"));
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
            journal.write("left");
        }
        ASSERT_FALSE(hidden(job.folder).isEmpty());
        QString w;
        EXPECT_TRUE(job.run(&w)) << w.toStdString();
        EXPECT_EQ(hidden(job.folder), QStringList());
        job.expectResult();
    }
}

// A run still going keeps its file: another run of the same job is refused
// and removes nothing of it, and the first then ends well.
TEST_F(SharedFolderTest, ALiveRunsFileIsNeverRemovedByAnother)
{
    struct Live {
        const char* name;
        QStringList writerArgs;
        QString folder;
        std::function<bool(QString*)> run;
        QString busy;
        QString made;
        QString holds;   // integrity, notes and students of the file made
    };
    const std::vector<Live> runs = {
        {"roll-over", {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")}, dir_.path(),
         [&](QString* w) { return roll_over(dir_.path(), QStringLiteral("2016"), EmployerStatus::Unchanged, w) == RollOver::Busy; },
         rollover_busy_message(QStringLiteral("2017")), next_, QStringLiteral("ok 0 0")},
        {"copy out", {QStringLiteral("copy-out"), year_, there_}, stick_.path(),
         [&](QString* w) { return !copy_out(year_, there_, w); },
         QStringLiteral("Another copy of the database is being made in '%1' just now.").arg(stick_.path()), there_,
         QStringLiteral("ok 60 1")},
    };
    for (const Live& live : runs) {
        SCOPED_TRACE(live.name);
        Writer w;
        QString temp;
        {
            testing_support::LockHolder other(year_);
            ASSERT_TRUE(other.held);
            ASSERT_TRUE(w.start(live.writerArgs));
            w.go();
            temp = wait_for_file(live.folder, QRegularExpression(QStringLiteral("^\\.cv201[67]\\.mdb\\.(rolling|copying)-[A-Za-z0-9]{6}$")),
                                 w, [](const QFileInfo&) { return true; });
            ASSERT_FALSE(temp.isEmpty()) << w.said().toStdString();
            QString why;
            EXPECT_TRUE(live.run(&why));
            EXPECT_EQ(why, live.busy);
            EXPECT_TRUE(QFileInfo::exists(temp));
        }
        EXPECT_EQ(w.said(), QStringLiteral("done"));
        EXPECT_EQ(hidden(live.folder), QStringList());
        EXPECT_EQ(notes_in(live.made), live.holds);
    }
}

QProcessEnvironment preloading(QProcessEnvironment env, const QString& library,
                               const std::vector<std::pair<QString, QString>>& more = {});

// The hidden files a roll-over or a copy out makes its year file under.
const QRegularExpression kTempName(QStringLiteral("^\\.cv201[67]\\.mdb\\.(rolling|copying)-[A-Za-z0-9]{6}$"));

// A file given the year file's name by someone else while a roll-over or a
// copy out makes its own (the live year file held by another program, so
// that the run waits with its hidden file made) is never replaced: the run
// ends without a file of its own left, telling that the file is there, on
// an ordinary folder and on a medium that takes neither hard links nor a
// rename that refuses to replace (a FAT stick through FUSE).
TEST_F(SharedFolderTest, AFileMadeMeanwhileIsNeverReplaced)
{
    struct Run {
        const char* name;
        QStringList writerArgs;
        QString folder;
        QString made;
        QString said;
    };
    const Run runs[] = {
        {"roll-over", {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")}, dir_.path(), next_,
         QStringLiteral("already done")},
        {"copy out", {QStringLiteral("copy-out"), year_, there_}, stick_.path(), there_,
         QStringLiteral("failed: '%1' already exists.").arg(there_)},
    };
    const struct {
        const char* name;
        QProcessEnvironment environment;
    } media[] = {
        {"an ordinary folder", QProcessEnvironment::systemEnvironment()},
        {"a medium without links",
         preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_FAT_MEDIUM))},
    };
    const QByteArray meanwhile = "made meanwhile by someone else";
    for (const Run& run : runs) {
        for (const auto& medium : media) {
            SCOPED_TRACE(testing::Message() << run.name << " on " << medium.name);
            remove_database_file(run.made);
            Writer w;
            {
                testing_support::LockHolder other(year_);
                ASSERT_TRUE(other.held);
                ASSERT_TRUE(w.start(run.writerArgs, medium.environment));
                w.go();
                const QString temp = wait_for_file(run.folder, kTempName, w, [](const QFileInfo&) { return true; });
                ASSERT_FALSE(temp.isEmpty()) << w.said().toStdString();
                QFile f(run.made);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
                f.write(meanwhile);
            }
            EXPECT_EQ(w.said(), run.said);
            EXPECT_EQ(bytes(run.made), meanwhile);
            EXPECT_EQ(hidden(run.folder), QStringList());
        }
    }
}

// On a medium without locks (a share whose lock service is not running) no
// run can tell whether another is still going: a second roll-over or copy
// out, started while the first waits with its hidden file made, removes
// nothing of it. Both end, one making the file whole and the other told
// that it is there, and nothing of either is left.
TEST_F(SharedFolderTest, OnAMediumWithoutLocksALiveRunsFileIsKept)
{
    const QProcessEnvironment noLocks =
        preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_NO_LOCKS));
    struct Run {
        const char* name;
        QStringList writerArgs;
        QString folder;
        QString made;
        QStringList said;   // of the two runs, sorted
        QString holds;      // integrity, notes and students of the file made
    };
    const Run runs[] = {
        {"roll-over", {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")}, dir_.path(), next_,
         {QStringLiteral("already done"), QStringLiteral("done")}, QStringLiteral("ok 0 0")},
        {"copy out", {QStringLiteral("copy-out"), year_, there_}, stick_.path(), there_,
         {QStringLiteral("done"), QStringLiteral("failed: '%1' already exists.").arg(there_)}, QStringLiteral("ok 60 1")},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        Writer first, second;
        QString firsts;
        {
            testing_support::LockHolder other(year_);
            ASSERT_TRUE(other.held);
            ASSERT_TRUE(first.start(run.writerArgs, noLocks));
            first.go();
            firsts = wait_for_file(run.folder, kTempName, first, [](const QFileInfo&) { return true; });
            ASSERT_FALSE(firsts.isEmpty()) << first.said().toStdString();
            ASSERT_TRUE(second.start(run.writerArgs, noLocks));
            second.go();
            const QString seconds = wait_for_file(run.folder, kTempName, second,
                                                  [&](const QFileInfo& f) { return f.absoluteFilePath() != firsts; });
            ASSERT_FALSE(seconds.isEmpty()) << second.said().toStdString();
            EXPECT_TRUE(QFileInfo::exists(firsts)) << "the second run removed the first one's file";
        }
        QStringList said{first.said(), second.said()};
        said.sort();
        EXPECT_EQ(said, run.said);
        EXPECT_EQ(notes_in(run.made), run.holds);
        EXPECT_EQ(hidden(run.folder), QStringList());
    }
}

// The file a roll-over or a copy makes is open to whoever could open the
// file it came from, whatever the umask of the account that made it.
TEST_F(SharedFolderTest, NewFilesTakeTheModeOfTheirSource)
{
    const mode_t umaskBefore = ::umask(022);
    for (const mode_t source : {mode_t(0644), mode_t(0666), mode_t(0640)}) {
        SCOPED_TRACE(source);
        ASSERT_EQ(::chmod(QFile::encodeName(year_).constData(), source), 0);
        QString why;
        ASSERT_EQ(roll_over(dir_.path(), QStringLiteral("2016"), EmployerStatus::Unchanged, &why), RollOver::Done)
            << why.toStdString();
        EXPECT_EQ(mode_of(next_), source);
        ASSERT_TRUE(copy_out(year_, there_, &why)) << why.toStdString();
        EXPECT_EQ(mode_of(there_), source);
        // A copy brought in keeps the live file's own mode.
        ASSERT_EQ(::chmod(QFile::encodeName(there_).constData(), 0600), 0);
        ASSERT_TRUE(copy_in(there_, year_, &why)) << why.toStdString();
        EXPECT_EQ(mode_of(year_), source);
        remove_database_file(next_);
        remove_database_file(there_);
    }
    ::umask(umaskBefore);
}

// A roll-over killed while run by one member of staff left its lock file,
// made under that account; another member of staff's roll-over takes the
// lock all the same and makes next year's file, which the first can open.
TEST_F(SharedFolderTest, AnotherAccountsLeftLockBlocksNoRollOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another account can be taken only by root";
    // The shared folder: everyone writes, nobody removes another's files.
    // The year file is the staff group's.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 01777), 0);
    own(year_, 0, kStaff, 0664);
    const QByteArray lock = QFile::encodeName(path(QStringLiteral(".cv2017.mdb.rolling-over")));
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0644);
    ::close(fd);

    QProcess other;
    other.setChildProcessModifier([] {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
    });
    other.start(QStringLiteral(CORVALE_YEAR_WRITER), {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")});
    ASSERT_TRUE(other.waitForStarted());
    other.write("\n");
    ASSERT_TRUE(other.waitForFinished(120000));
    EXPECT_EQ(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QStringLiteral("ready\ndone"))
        << other.readAllStandardError().toStdString();
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(next_).constData(), &made), 0);
    EXPECT_EQ(made.st_uid, kNobody);
    EXPECT_EQ(made.st_mode & 0777, 0664u);
    EXPECT_EQ(notes_in(next_), QStringLiteral("ok 0 0"));
    // Nothing of the roll-over is left but the old lock, which is not its
    // to remove in a sticky folder.
    EXPECT_EQ(hidden(dir_.path()), QStringList{QStringLiteral(".cv2017.mdb.rolling-over")});
}

// A member of staff's save killed part-way in a folder the staff share
// leaves the year file's journal: with the sticky bit, one that no other
// account may delete; in a folder of the staff group, one that the others
// may read as the year file. Another member of staff who may write the file
// plays the dead save back and saves, or brings a copy in, and nothing is
// lost; the first one saves again afterwards.
TEST_F(SharedFolderTest, AnotherAccountsDeadSaveBlocksNoWriteInASharedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    ASSERT_NO_FATAL_FAILURE(copy_on_stick());
    const QByteArray pristine = bytes(year_);
    const QString journal = year_ + QStringLiteral("-journal");

    struct Folder {
        const char* what;
        mode_t folderMode;
        gid_t folderGroup;
        mode_t fileMode;
        gid_t fileGroup;
    };
    const Folder folders[] = {
        {"a folder everyone writes", 01777, 0, 0666, kFirst},
        // Without the set-group-ID bit a new file takes its maker's own group.
        {"a folder of the staff group", 01770, kStaff, 0660, kStaff},
        {"a folder of the staff group that new files take", 03770, kStaff, 0660, kStaff},
        {"a folder of the staff group without the sticky bit", 0770, kStaff, 0660, kStaff},
    };
    struct Second {
        const char* what;
        QStringList args;
        QString said;
        QString holds;   // integrity, notes and students of the year file
        QString saved;   // the settings saved
    };
    const Second seconds[] = {
        {"saves", {QStringLiteral("settings"), year_, QStringLiteral("SavedBySecond"), QStringLiteral("2")},
         QStringLiteral("2"), QStringLiteral("ok 60 1"),
         QStringLiteral("SavedByFirst1,SavedBySecond1,SavedBySecond2")},
        {"brings a copy in", {QStringLiteral("copy-in"), there_, year_}, QStringLiteral("ready\ndone"),
         QStringLiteral("ok 61 1"), QStringLiteral("SavedByFirst1")},
    };
    for (const Folder& folder : folders) {
        for (const Second& second : seconds) {
            SCOPED_TRACE(std::string(folder.what) + ", the second " + second.what);
            own(dir_.path(), 0, folder.folderGroup, folder.folderMode);
            remove_database_file(year_);
            {
                QFile f(year_);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(pristine);
            }
            own(year_, kFirst, folder.fileGroup, folder.fileMode);

            EXPECT_TRUE(run_as(kFirst, {QStringLiteral("die-writing"), year_}).startsWith(QStringLiteral("killed")));
            ASSERT_GT(QFileInfo(journal).size(), 0) << "the dead save's journal";
            EXPECT_EQ(run_as(kSecond, second.args), second.said);
            EXPECT_EQ(QFileInfo(journal).size(), 0) << "no journal left to play back";
            EXPECT_EQ(run_as(kFirst, {QStringLiteral("settings"), year_, QStringLiteral("SavedByFirst"),
                                      QStringLiteral("1")}),
                      QStringLiteral("1"));
            EXPECT_EQ(QFileInfo(journal).size(), 0);
            EXPECT_EQ(notes_in(year_), second.holds);
            EXPECT_EQ(python(kSavedSettings, {year_}), second.saved);
            EXPECT_EQ(hidden(dir_.path()), QStringList());
        }
    }
}

// A stock Debian machine protects regular files in folders with the sticky
// bit (fs.protected_regular = 2): an open that asks to make a file already
// there is refused when the file is neither the folder owner's nor the
// caller's, which in a folder of the staff group is true of every other
// account's year file and journal. After another account's saves died
// part-way, a member of staff saves, brings a copy in and rolls the year
// over all the same; next year's file takes this year's group, and the
// first saves in both years' files afterwards.
TEST_F(SharedFolderTest, UnderDebiansProtectionOfRegularFilesEveryAccountWrites)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    ASSERT_NO_FATAL_FAILURE(copy_on_stick());
    own(dir_.path(), 0, kStaff, 01770);
    own(year_, kFirst, kStaff, 0660);
    const QString died = QStringLiteral("killed");
    struct Step {
        uid_t account;
        QStringList args;
        QString said;
    };
    const QStringList dies = {QStringLiteral("die-writing"), year_};
    const Step steps[] = {
        {kFirst, dies, died},
        {kSecond, {QStringLiteral("settings"), year_, QStringLiteral("SavedBySecond"), QStringLiteral("1")},
         QStringLiteral("1")},
        {kFirst, dies, died},
        {kSecond, {QStringLiteral("copy-in"), there_, year_}, QStringLiteral("ready\ndone")},
        {kFirst, dies, died},
        {kSecond, {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")}, QStringLiteral("ready\ndone")},
        {kFirst, {QStringLiteral("settings"), year_, QStringLiteral("SavedByFirst"), QStringLiteral("1")},
         QStringLiteral("1")},
        {kFirst, {QStringLiteral("settings"), next_, QStringLiteral("SavedByFirst"), QStringLiteral("1")},
         QStringLiteral("1")},
    };
    {
        const testing_support::ProtectedRegular rule{QStringLiteral(CORVALE_PROTECTED_REGULAR)};
        for (size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(run_as(steps[i].account, steps[i].args, rule.environment()), steps[i].said);
        }
    }
    EXPECT_EQ(notes_in(year_), QStringLiteral("ok 61 1"));
    EXPECT_EQ(python(kSavedSettings, {year_}), QStringLiteral("SavedByFirst1"));
    EXPECT_EQ(notes_in(next_), QStringLiteral("ok 0 0"));
    EXPECT_EQ(python(kSavedSettings, {next_}), QStringLiteral("SavedByFirst1"));
    EXPECT_EQ(group_of(next_), kStaff);
    EXPECT_EQ(mode_of(next_), 0660u);
    EXPECT_EQ(hidden(dir_.path()), QStringList());
}

// An account outside the year file's group may not give the files it
// makes that group: next year's file, in a folder of that group, is made
// all the same, and the user is told that the other staff will not be
// able to open it; a copy to a folder of another group (a stick) is made
// without a word.
TEST_F(SharedFolderTest, AFileTheOtherStaffCannotOpenIsTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    own(dir_.path(), 0, kStaff, 01777);
    own(year_, kFirst, kStaff, 0664);
    own(stick_.path(), 0, 0, 0777);
    const struct group* staff = ::getgrgid(kStaff);
    const QString told =
        QStringLiteral("cv2017.mdb could not be given the group \"%1\" that cv2016.mdb has, so the other staff will not "
                       "be able to open it. Ask the school's IT person to give it that group.")
            .arg(staff ? QString::fromLocal8Bit(staff->gr_name) : QString::number(kStaff));
    struct Case {
        const char* what;
        QStringList args;
        QString said;
        QString made;
        QString holds;   // integrity, notes and students of the file made
    };
    const Case cases[] = {
        {"roll-over", {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")},
         QStringLiteral("ready\ndone\n") + told, next_, QStringLiteral("ok 0 0")},
        {"copy out to a stick", {QStringLiteral("copy-out"), year_, there_}, QStringLiteral("ready\ndone"), there_,
         QStringLiteral("ok 60 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run_as(kOutsider, c.args, QProcessEnvironment::systemEnvironment(), false), c.said);
        EXPECT_EQ(notes_in(c.made), c.holds);
        EXPECT_EQ(mode_of(c.made), 0664u);
    }
}

// Copies of the program started together after a member of staff's save
// died part-way, while another copy reads the file: they meet, the dead
// save is played back by one of them, and every one saves. None is told
// that the file is damaged or cannot be written, and nothing is lost.
TEST_F(SharedFolderTest, CopiesStartedTogetherAfterADeadSaveAllSave)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    own(dir_.path(), 0, kStaff, 01770);
    own(year_, kFirst, kStaff, 0660);
    ASSERT_TRUE(run_as(kFirst, {QStringLiteral("die-writing"), year_}).startsWith(QStringLiteral("killed")));
    // The other copy's read: a read lock on the bytes the engine locks for
    // one, which keeps any copy from playing the dead save back until it
    // lets go.
    const int reader = ::open(QFile::encodeName(year_).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct flock read {};
    read.l_type = F_RDLCK;
    read.l_whence = SEEK_SET;
    read.l_start = 0x40000002;   // the first of the engine's shared bytes
    read.l_len = 1;
    ASSERT_EQ(::fcntl(reader, F_SETLK, &read), 0);
    const std::vector<gid_t> staff = {kStaff};
    const std::pair<uid_t, const char*> copies[] = {{kSecond, "Second"}, {kThird, "Third"}};
    std::vector<std::unique_ptr<QProcess>> running;
    for (const auto& [account, who] : copies) {
        running.push_back(std::make_unique<QProcess>());
        testing_support::start_as(*running.back(), account, staff, QStringLiteral(CORVALE_YEAR_WRITER),
                                  {QStringLiteral("settings"), year_, QStringLiteral("SavedBy") + QLatin1String(who),
                                   QStringLiteral("1"), QStringLiteral("tell-waits")});
        ASSERT_TRUE(running.back()->waitForStarted());
        running.back()->write("\n");
    }
    // Each copy has met the read and waits for it.
    for (auto& p : running)
        while (!p->canReadLine() && p->waitForReadyRead(30000)) {
        }
    ::close(reader);
    for (auto& p : running) {
        p->waitForFinished(120000);
        EXPECT_EQ(QString::fromUtf8(p->readAllStandardOutput()).trimmed() +
                      QString::fromUtf8(p->readAllStandardError()).trimmed(),
                  QStringLiteral("waiting\n1"));
    }
    EXPECT_EQ(notes_in(year_), QStringLiteral("ok 60 1"));
    EXPECT_EQ(python(kSavedSettings, {year_}), QStringLiteral("SavedBySecond1,SavedByThird1"));
    EXPECT_EQ(QFileInfo(year_ + QStringLiteral("-journal")).size(), 0);
}

// A new calendar year before the roll-over, on a staff share under
// Debian's protection of regular files: every member of staff starts the
// program in turn, each start goes on with last year's file and writes the
// preferred-year file again, and each one's error is appended to the one
// log. A first run's copy of the template is every member of staff's year
// file. The files appear with the group of the year file (of the folder,
// before there is one) and may be read and written by whoever may use it,
// whatever the umask of the account that made them (022 as shipped, or a
// private 077 or 027): in a folder everyone writes, also by an account
// outside the staff group.
TEST_F(SharedFolderTest, EveryMemberOfStaffStartsAndIsLogged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    const mode_t umaskBefore = ::umask(022);
    const int year = QDate::currentDate().year();
    const QString last = path(QStringLiteral("cv%1.mdb").arg(year - 1));
    const QString fresh = path(QStringLiteral("cv%1.mdb").arg(year));
    const QString cfg = path(QStringLiteral("{prefyear}.cfg"));
    const QString log = path(QStringLiteral("errors.log"));
    const QByteArray pristine = bytes(year_);
    remove_database_file(year_);
    struct Folder {
        const char* what;
        mode_t mode;
        gid_t group;
        mode_t lastYearsMode;   // 0: no file of last year, a first run
        mode_t madeMode;        // of the preferred-year file and the log
        mode_t umask = 022;     // of every account
        bool outsider = false;  // an account outside the staff group starts too
    };
    const Folder folders[] = {
        {"2770", 02770, kStaff, 0660, 0664},
        {"3770", 03770, kStaff, 0660, 0664},
        {"1777", 01777, 0, 0666, 0666},
        {"2770, a first run", 02770, kStaff, 0, 0664},
        {"2770, umask 077", 02770, kStaff, 0660, 0660, 077},
        {"3770, a first run, umask 077", 03770, kStaff, 0, 0660, 077},
        {"1777, umask 077", 01777, 0, 0666, 0666, 077, true},
        {"1777, umask 027", 01777, 0, 0666, 0666, 027, true},
    };
    const testing_support::ProtectedRegular rule{QStringLiteral(CORVALE_PROTECTED_REGULAR)};
    for (const Folder& folder : folders) {
        SCOPED_TRACE(folder.what);
        ::umask(folder.umask);
        for (const QString& f : {cfg, log, QString(last), QString(fresh), path(QStringLiteral("cvbase.mdb"))})
            remove_database_file(f);
        if (folder.lastYearsMode) {
            QFile f(last);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pristine);
            f.close();
            own(last, kFirst, kStaff, folder.lastYearsMode);
        } else {
            ASSERT_TRUE(QFile::copy(testing_support::built_template(), path(QStringLiteral("cvbase.mdb"))));
        }
        own(dir_.path(), 0, folder.group, folder.mode);
        const QString started = folder.lastYearsMode ? QFileInfo(last).fileName() + QStringLiteral(" 2")
                                                     : QFileInfo(fresh).fileName() + QStringLiteral(" 1");
        std::vector<uid_t> accounts = {kFirst, kSecond, kThird};
        if (folder.outsider)
            accounts.push_back(kOutsider);
        for (const uid_t account : accounts)
            EXPECT_EQ(run_as(account, {QStringLiteral("start"), dir_.path()}, rule.environment(), account != kOutsider),
                      started)
                << account;
        QFile logged(log);
        ASSERT_TRUE(logged.open(QIODevice::ReadOnly));
        const QString lines = QString::fromUtf8(logged.readAll());
        for (const uid_t account : accounts)
            EXPECT_TRUE(lines.contains(QStringLiteral("reported by %1\t").arg(account))) << account;
        EXPECT_EQ(lines.count(QLatin1Char('\n')), qsizetype(accounts.size()));
        EXPECT_EQ(group_of(log), kStaff);
        EXPECT_EQ(mode_of(log), folder.madeMode);
        if (folder.lastYearsMode) {
            EXPECT_EQ(bytes(cfg), QByteArray::number(year - 1) + "\r\n");
            EXPECT_EQ(group_of(cfg), kStaff);
            EXPECT_EQ(mode_of(cfg), folder.madeMode);
        } else {
            EXPECT_EQ(group_of(fresh), kStaff);
            EXPECT_EQ(mode_of(fresh), 0660u);
            EXPECT_EQ(run_as(kSecond, {QStringLiteral("settings"), fresh, QStringLiteral("SavedBySecond"),
                                       QStringLiteral("1")}, rule.environment()),
                      QStringLiteral("1"));
        }
    }
    ::umask(umaskBefore);
}

// A run ended the moment its journal appears, at its open in a folder with
// the sticky bit or at its save elsewhere, leaves a journal the other staff
// may write: another member of staff saves.
TEST_F(SharedFolderTest, ARunEndedAsItsJournalAppearsLocksNobodyOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    const mode_t umaskBefore = ::umask(022);
    const QByteArray pristine = bytes(year_);
    const QString journal = year_ + QStringLiteral("-journal");
    QProcessEnvironment dies =
        testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_DIE_AT_JOURNAL));
    struct Folder {
        const char* what;
        mode_t mode;
        gid_t group;
        mode_t fileMode;
    };
    const Folder folders[] = {
        {"1770", 01770, kStaff, 0660},
        {"770", 0770, kStaff, 0660},
        {"3770", 03770, kStaff, 0660},
        {"1777", 01777, 0, 0666},
    };
    for (const Folder& folder : folders) {
        SCOPED_TRACE(folder.what);
        own(dir_.path(), 0, folder.group, folder.mode);
        remove_database_file(year_);
        {
            QFile f(year_);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pristine);
        }
        own(year_, kFirst, kStaff, folder.fileMode);
        EXPECT_TRUE(run_as(kFirst, {QStringLiteral("settings"), year_, QStringLiteral("SavedByFirst"), QStringLiteral("1")},
                           dies)
                        .startsWith(QStringLiteral("killed")));
        EXPECT_TRUE(QFileInfo::exists(journal)) << "the journal appeared";
        EXPECT_EQ(run_as(kSecond, {QStringLiteral("settings"), year_, QStringLiteral("SavedBySecond"), QStringLiteral("1")}),
                  QStringLiteral("1"));
        EXPECT_EQ(python(kSavedSettings, {year_}), QStringLiteral("SavedBySecond1"));
    }
    ::umask(umaskBefore);
}

// The owner of the year file whose login lacks the staff group (the owner
// of the folder, or one newly added to the group and not logged on again)
// makes journals that keep its own group: the other staff save all the
// same, after its saves and after a save of its that died part-way.
TEST_F(SharedFolderTest, AnOwnerWhoseLoginLacksTheGroupLocksNobodyOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    const mode_t umaskBefore = ::umask(022);
    const QByteArray pristine = bytes(year_);
    struct Case {
        const char* what;
        mode_t folderMode;
        QStringList first;
        QString said;
        QString saved;
    };
    const Case cases[] = {
        {"1770, the owner saves", 01770,
         {QStringLiteral("settings"), year_, QStringLiteral("SavedByFirst"), QStringLiteral("1")}, QStringLiteral("1"),
         QStringLiteral("SavedByFirst1,SavedBySecond1")},
        {"770, the owner's save dies", 0770, {QStringLiteral("die-writing"), year_}, QStringLiteral("killed"),
         QStringLiteral("SavedBySecond1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own(dir_.path(), kFirst, kStaff, c.folderMode);
        remove_database_file(year_);
        {
            QFile f(year_);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pristine);
        }
        own(year_, kFirst, kStaff, 0660);
        EXPECT_TRUE(run_as(kFirst, c.first, QProcessEnvironment::systemEnvironment(), false).startsWith(c.said));
        EXPECT_EQ(run_as(kSecond, {QStringLiteral("settings"), year_, QStringLiteral("SavedBySecond"), QStringLiteral("1")}),
                  QStringLiteral("1"));
        EXPECT_EQ(python(kSavedSettings, {year_}), c.saved);
        EXPECT_EQ(notes_in(year_), QStringLiteral("ok 60 1"));
    }
    ::umask(umaskBefore);
}

// An account that may only read the year file meets another's save that
// died part-way: one try, one clear message, and neither the file nor its
// journal changed.
TEST_F(SharedFolderTest, AReaderMeetingADeadSaveIsToldWhoMustPutItRight)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    own(dir_.path(), 0, 0, 01777);
    own(year_, kFirst, kStaff, 0644);
    ASSERT_TRUE(run_as(kFirst, {QStringLiteral("die-writing"), year_}).startsWith(QStringLiteral("killed")));
    const QString journal = year_ + QStringLiteral("-journal");
    const QByteArray file = bytes(year_);
    const QByteArray journalBytes = bytes(journal);
    ASSERT_GT(journalBytes.size(), 0);
    EXPECT_EQ(run_as(kOutsider, {QStringLiteral("count-notes"), year_}, QProcessEnvironment::systemEnvironment(), false),
              QStringLiteral("3051 Another user's save to the year database '%1' was interrupted part-way, and it "
                             "cannot be put right from this account, which may only read the file. Ask a member of "
                             "staff who may change the year database to start Corvale: the interrupted save is then "
                             "undone, and the file can be used again.")
                  .arg(year_));
    EXPECT_TRUE(bytes(year_) == file);
    EXPECT_TRUE(bytes(journal) == journalBytes);
}

// A save that died part-way on a stick that is now write-protected: no
// account can undo it there, so the medium and its remedy are told, not
// another user's save nor an account that may only read; neither the file
// nor its journal changes. The stick as the write-protection shim makes it
// and, where this account may mount, a folder mounted read-only.
TEST_F(SharedFolderTest, ADeadSaveOnAWriteProtectedStickIsToldByTheMedium)
{
    const QString journal = year_ + QStringLiteral("-journal");
    ASSERT_EQ(leave_hot_journal(year_), QStringLiteral("True"));
    const QByteArray file = bytes(year_);
    const QByteArray journalBytes = bytes(journal);
    ASSERT_GT(journalBytes.size(), 0);
    const QString wanted = QStringLiteral("3051 A save to the year database '%1' was interrupted part-way, and it cannot "
                                          "be put right while the stick or folder that holds it is write-protected. "
                                          "Take the write protection off (the stick's lock switch, or a share or "
                                          "folder made read-only), then open the year again: the interrupted save "
                                          "is then undone, and the file can be used again.");
    QProcessEnvironment shim =
        testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_READ_ONLY_MEDIUM));
    shim.insert(QStringLiteral("CORVALE_READ_ONLY_FOLDER"), dir_.path());
    QProcess p;
    p.setProcessEnvironment(shim);
    p.start(QStringLiteral(CORVALE_YEAR_WRITER), {QStringLiteral("count-notes"), year_});
    p.waitForFinished(120000);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed(),
              wanted.arg(year_));
    EXPECT_TRUE(bytes(year_) == file);
    EXPECT_TRUE(bytes(journal) == journalBytes);
    if (::geteuid() != 0)
        return;
    // The folder itself mounted read-only, as a locked stick is.
    const QString ro = stick_.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(ro));
    ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), dir_.path(), ro}), 0);
    const bool locked = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), ro}) == 0;
    QProcess q;
    q.start(QStringLiteral(CORVALE_YEAR_WRITER), {QStringLiteral("count-notes"), QDir(ro).filePath(QFileInfo(year_).fileName())});
    q.waitForFinished(120000);
    const QString said = QString::fromUtf8(q.readAllStandardOutput()).trimmed() + QString::fromUtf8(q.readAllStandardError()).trimmed();
    QProcess::execute(QStringLiteral("umount"), {ro});
    ASSERT_TRUE(locked);
    EXPECT_EQ(said, wanted.arg(QDir(ro).filePath(QFileInfo(year_).fileName())));
    EXPECT_TRUE(bytes(year_) == file);
    EXPECT_TRUE(bytes(journal) == journalBytes);
}

// A medium that keeps only the modes it can hold (a FAT stick) refuses the
// temporary file's: the file is made whole all the same.
TEST_F(SharedFolderTest, FilesAreMadeWholeWhereTheMediumRefusesModes)
{
    QString why;
    ASSERT_TRUE(copy_out(year_, there_, &why)) << why.toStdString();
    const QString copy = stick_.filePath(QStringLiteral("other/cv2016.mdb"));
    ASSERT_TRUE(QDir(stick_.path()).mkdir(QStringLiteral("other")));
    struct Case {
        const char* what;
        mode_t source;
        QStringList args;
        QString made;
        QString holds;
    };
    const Case cases[] = {
        {"copy out of a file its owner alone reads", 0600, {QStringLiteral("copy-out"), year_, copy}, copy,
         QStringLiteral("ok 60 1")},
        {"copy out of a file its group reads", 0640, {QStringLiteral("copy-out"), year_, copy}, copy,
         QStringLiteral("ok 60 1")},
        {"roll-over", 0644, {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")}, next_,
         QStringLiteral("ok 0 0")},
        {"copy in", 0644, {QStringLiteral("copy-in"), there_, year_}, year_, QStringLiteral("ok 60 1")},
    };
    QProcessEnvironment env =
        testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_REFUSE_CHMOD));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(year_).constData(), c.source), 0);
        Writer w;
        w.p.setProcessEnvironment(env);
        ASSERT_TRUE(w.start(c.args));
        w.go();
        EXPECT_EQ(w.said(), QStringLiteral("done"));
        EXPECT_EQ(notes_in(c.made), c.holds);
        EXPECT_EQ(hidden(QFileInfo(c.made).absolutePath()), QStringList());
        if (c.made == copy)
            remove_database_file(copy);
    }
}

// Where a hard link is refused (a medium without them; a folder, which is
// never linked, stands in for such a file here), the file is given its name
// by renaming it, which never replaces a file of that name.
TEST_F(SharedFolderTest, WithoutHardLinksTheFileIsRenamedIntoPlace)
{
    const QString from = stick_.filePath(QStringLiteral(".cv2016.mdb.copying-Ab12Cd"));
    ASSERT_TRUE(QDir().mkdir(from));
    QString why;
    EXPECT_TRUE(move_into_place(from, there_, &why)) << why.toStdString();
    EXPECT_TRUE(QFileInfo(there_).isDir());
    EXPECT_FALSE(QFileInfo::exists(from));
}

// The disk fills part-way: the user is told that the disk is full and
// which file could not be made, never the name of a hidden file.
TEST_F(SharedFolderTest, AFullDiskIsToldInTheUsersWords)
{
    ASSERT_TRUE(QDir(stick_.path()).mkdir(QStringLiteral("older")));
    const QString older = stick_.filePath(QStringLiteral("older/cv2016.mdb"));
    QString why;
    ASSERT_TRUE(copy_out(year_, older, &why));
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', ?)"), {QString(90000, QLatin1Char('m'))});
    close_year();
    const QString full = QStringLiteral("The disk is full");
    struct Case {
        const char* what;
        std::function<void()> click;
        QString said;
    };
    const Case cases[] = {
        {"roll-over",
         [] {
             YearEndPage page;
             page.cmdEOY_Click();
         },
         QStringLiteral("The database for 2017 could not be made, and nothing has been changed.\r"
                        "The disk is full: there is no room for cv2017.mdb in '%1'.")
             .arg(dir_.path())},
        {"copy out, none there before",
         [&] {
             CopyPage page;
             page.set_dir_path(stick_.path());
             page.cmdMake_backup_or_restore_Click();
         },
         QStringLiteral("The database was not copied; no copy was made there.\r"
                        "The disk is full: there is no room for the copy '%1'.")
             .arg(there_)},
        {"copy out over an older copy",
         [&] {
             CopyPage page;
             page.set_dir_path(stick_.filePath(QStringLiteral("older")));
             page.cmdMake_backup_or_restore_Click();
         },
         // The copy is made whole beside the older one before it replaces
         // it: the user is told the room it needs.
         QStringLiteral("The database was not copied; the earlier copy there is as it was.\r"
                        "The disk is full: there is no room for the new copy '%1' beside the earlier one. The "
                        "earlier copy is replaced only once the new one is whole on the disk, so the disk needs "
                        "room for both at once (the new copy takes %2). Make room on it, or make the copy in "
                        "another folder.")
             .arg(older, QLocale().formattedDataSize(QFileInfo(year_).size(), 1, QLocale::DataSizeTraditionalFormat))},
    };
    const QByteArray olderBytes = bytes(older);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::script::clear_shown();
        if (QString::fromLatin1(c.what).contains(QLatin1String("older")))
            ui::script::answer(ui::vbYes);   // overwrite the older copy
        ui::script::answer(ui::vbOK);
        // No file may grow beyond the older copy's size.
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        const struct rlimit kept = limit;
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        limit.rlim_cur = rlim_t(olderBytes.size());
        setrlimit(RLIMIT_FSIZE, &limit);
        c.click();
        setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(ui::script::messages().value(ui::script::messages().size() - 1), c.said);
        EXPECT_TRUE(ui::script::messages().join(QLatin1Char('\n')).contains(full));
        EXPECT_FALSE(ui::script::messages().join(QLatin1Char('\n')).contains(QStringLiteral("/.cv201")));
    }
    EXPECT_FALSE(QFileInfo::exists(next_));
    EXPECT_FALSE(QFileInfo::exists(there_));
    EXPECT_TRUE(bytes(older) == olderBytes);
    EXPECT_EQ(hidden(dir_.path()), QStringList());
    EXPECT_EQ(hidden(stick_.path()), QStringList());
}

// The environment with one more library loaded by LD_PRELOAD, after those
// it loads already.
QProcessEnvironment preloading(QProcessEnvironment env, const QString& library,
                               const std::vector<std::pair<QString, QString>>& more)
{
    env = testing_support::preloading(env, library);
    for (const auto& [name, value] : more)
        env.insert(name, value);
    return env;
}

// A year database of the program folder, owned by the first member of
// staff with the staff group, as the IT person leaves it.
void place_year(const QString& file, const QByteArray& content, mode_t mode)
{
    remove_database_file(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kFirst, kStaff), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
}

// The program's hidden files being made beside their names
// (".NAME.making-" and six random letters), in the folder and its folders.
QStringList making(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().contains(QStringLiteral(".making-")))
            found << it.fileInfo().absoluteFilePath().mid(folder.size() + 1);
    }
    found.sort();
    return found;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// A member of staff's year switch (or start) killed the moment it opened
// the preferred-year file to write it leaves the file whole: every later
// start of every account reads a year from it, without a word. In a folder
// with the sticky bit another account's file is written over where it
// stands; elsewhere it is replaced.
TEST_F(SharedFolderTest, APreferredYearWriteKilledPartWayLeavesTheFileWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    const mode_t umaskBefore = ::umask(022);
    const QString year = QString::number(QDate::currentDate().year());
    const QString last = QString::number(QDate::currentDate().year() - 1);
    const QString cfg = path(QStringLiteral("{prefyear}.cfg"));
    const QByteArray pristine = bytes(year_);
    remove_database_file(year_);
    const testing_support::ProtectedRegular rule{QStringLiteral(CORVALE_PROTECTED_REGULAR)};
    const QProcessEnvironment dies = preloading(
        rule.environment(), QStringLiteral(CORVALE_DIE_AT),
        {{QStringLiteral("CORVALE_DIE_AT"), QStringLiteral("open:{prefyear}.cfg")}});
    for (const mode_t folderMode : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE(folderMode);
        QFile::remove(cfg);
        own(dir_.path(), 0, kStaff, folderMode);
        for (const QString& y : {year, last})
            ASSERT_NO_FATAL_FAILURE(place_year(path(QStringLiteral("cv%1.mdb").arg(y)), pristine, 0660));
        ASSERT_EQ(run_as(kFirst, {QStringLiteral("prefer"), dir_.path(), year}, rule.environment()),
                  QStringLiteral("done"));
        const QString killed = run_as(kSecond, {QStringLiteral("prefer"), dir_.path(), last}, dies);
        EXPECT_TRUE(killed == QStringLiteral("done") || killed.startsWith(QStringLiteral("killed"))) << killed.toStdString();
        const QByteArray held = bytes(cfg);
        EXPECT_TRUE(held == year.toLatin1() + "\r\n" || held == last.toLatin1() + "\r\n") << held.toStdString();
        const QString chosen = QString::fromLatin1(held).trimmed();
        for (const uid_t account : {kFirst, kSecond, kThird})
            EXPECT_EQ(run_as(account, {QStringLiteral("start"), dir_.path()}, rule.environment()),
                      QStringLiteral("cv%1.mdb 1").arg(chosen))
                << account;
        EXPECT_EQ(making(dir_.path()), QStringList());
    }
    ::umask(umaskBefore);
}

// Three members of staff start the program at one moment in a new year,
// many times over, on a busy machine (each held up a moment once it has
// opened the preferred-year file to write it): each start writes the file
// and reads it back, and each reads last year whole, never an empty file.
// Every other round begins without the file.
TEST_F(SharedFolderTest, StartsAtOneMomentReadThePreferredYearWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    const mode_t umaskBefore = ::umask(022);
    const QString last = QString::number(QDate::currentDate().year() - 1);
    const QString cfg = path(QStringLiteral("{prefyear}.cfg"));
    const QByteArray pristine = bytes(year_);
    remove_database_file(year_);
    const testing_support::ProtectedRegular rule{QStringLiteral(CORVALE_PROTECTED_REGULAR)};
    const QProcessEnvironment busy =
        preloading(rule.environment(), QStringLiteral(CORVALE_DIE_AT),
                   {{QStringLiteral("CORVALE_DIE_AT"), QStringLiteral("open:{prefyear}.cfg")},
                    {QStringLiteral("CORVALE_DIE_SIGNAL"), QStringLiteral("PAUSE")}});
    const std::vector<gid_t> staff = {kStaff};
    const QString started = QStringLiteral("cv%1.mdb 2").arg(last);
    constexpr int kRounds = 30;
    for (const mode_t folderMode : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE(folderMode);
        QFile::remove(cfg);
        own(dir_.path(), 0, kStaff, folderMode);
        ASSERT_NO_FATAL_FAILURE(place_year(path(QStringLiteral("cv%1.mdb").arg(last)), pristine, 0660));
        int wrong = 0;
        QString firstWrong;
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0)
                QFile::remove(cfg);
            std::vector<std::unique_ptr<QProcess>> starts;
            for (const uid_t account : {kFirst, kSecond, kThird}) {
                starts.push_back(std::make_unique<QProcess>());
                testing_support::start_as(*starts.back(), account, staff, QStringLiteral(CORVALE_YEAR_WRITER),
                                          {QStringLiteral("start"), dir_.path(), QStringLiteral("together")}, busy);
                ASSERT_TRUE(starts.back()->waitForStarted());
            }
            // Each is ready before any goes on.
            for (auto& p : starts) {
                while (!p->canReadLine() && p->waitForReadyRead(30000)) {
                }
                ASSERT_EQ(p->readLine().trimmed(), "ready");
            }
            for (auto& p : starts)
                p->write("\n");
            for (auto& p : starts)
                p->waitForBytesWritten(5000);
            for (auto& p : starts) {
                p->waitForFinished(120000);
                const QString said = QString::fromUtf8(p->readAllStandardOutput()).trimmed() +
                                     QString::fromUtf8(p->readAllStandardError()).trimmed();
                if (said != started) {
                    ++wrong;
                    if (firstWrong.isEmpty())
                        firstWrong = said;
                }
            }
            ASSERT_EQ(bytes(cfg), last.toLatin1() + "\r\n") << round;
        }
        EXPECT_EQ(wrong, 0) << "of " << 3 * kRounds << " starts; the first said " << firstWrong.toStdString();
        EXPECT_EQ(making(dir_.path()), QStringList());
    }
    ::umask(umaskBefore);
}

// On a medium that takes neither hard links nor a rename that refuses to
// replace, nor unnamed files, nor a truncation that does not shorten a file
// (a FAT stick through FUSE), the program works as anywhere else: a first
// run makes the year database from the template, every member of staff's
// error reaches the log, the preferred-year file, a CSV file (made, then
// replaced by a shorter one) and an e-mailed document's PDF are written
// whole, and a copy of the year is made and then replaced.
TEST_F(SharedFolderTest, EverythingIsWrittenOnAMediumWithoutLinks)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    const mode_t umaskBefore = ::umask(022);
    const QString year = QString::number(QDate::currentDate().year());
    const QString fresh = path(QStringLiteral("cv%1.mdb").arg(year));
    const QString cfg = path(QStringLiteral("{prefyear}.cfg"));
    const QString log = path(QStringLiteral("errors.log"));
    remove_database_file(year_);
    ASSERT_TRUE(QFile::copy(testing_support::built_template(), path(QStringLiteral("cvbase.mdb"))));
    own(dir_.path(), 0, kStaff, 02770);
    const testing_support::ProtectedRegular rule{QStringLiteral(CORVALE_PROTECTED_REGULAR)};
    const QProcessEnvironment fat = preloading(rule.environment(), QStringLiteral(CORVALE_FAT_MEDIUM));
    const QString csv = path(QStringLiteral("list.csv"));
    const QString pdf = path(QStringLiteral("Emailed documents/letter.pdf"));
    const QString copy = path(QStringLiteral("copy of the year.mdb"));
    struct Step {
        uid_t account;
        QStringList args;
        QString said;
    };
    const Step steps[] = {
        {kFirst, {QStringLiteral("start"), dir_.path()}, QFileInfo(fresh).fileName() + QStringLiteral(" 1")},
        {kSecond, {QStringLiteral("start"), dir_.path()}, QFileInfo(fresh).fileName() + QStringLiteral(" 1")},
        {kSecond, {QStringLiteral("prefer"), dir_.path(), year}, QStringLiteral("done")},
        {kFirst, {QStringLiteral("prefer"), dir_.path(), year}, QStringLiteral("done")},
        {kFirst, {QStringLiteral("csv"), dir_.path(), QStringLiteral("list.csv"), QStringLiteral("Ngata Whānau")}, csv},
        {kSecond, {QStringLiteral("csv"), dir_.path(), QStringLiteral("list.csv"), QStringLiteral("Hēmi")}, csv},
        {kFirst, {QStringLiteral("copy-out"), fresh, copy}, QStringLiteral("ready\ndone")},
        {kSecond, {QStringLiteral("copy-out"), fresh, copy}, QStringLiteral("ready\ndone")},
        {kSecond, {QStringLiteral("email-pdf"), dir_.path(), QStringLiteral("letter.pdf"), QStringLiteral("Kia ora")}, pdf},
        {kThird, {QStringLiteral("settings"), fresh, QStringLiteral("SavedByThird"), QStringLiteral("1")},
         QStringLiteral("1")},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run_as(steps[i].account, steps[i].args, fat), steps[i].said);
    }
    EXPECT_EQ(python(QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
                                    "print(c.execute('PRAGMA integrity_check').fetchone()[0], "
                                    "c.execute('select count(*) from Users').fetchone()[0])"),
                     {fresh}),
              QStringLiteral("ok 1"));
    EXPECT_EQ(python(kSavedSettings, {fresh}), QStringLiteral("SavedByThird1"));
    EXPECT_EQ(testing_support::sqlite3_quoted(copy, QStringLiteral("PRAGMA integrity_check; select count(*) from Users;")),
              QStringLiteral("'ok'\n1"));
    EXPECT_EQ(group_of(fresh), kStaff);
    EXPECT_EQ(bytes(cfg), year.toLatin1() + "\r\n");
    const QString logged = QString::fromUtf8(bytes(log));
    EXPECT_EQ(logged.count(QLatin1Char('\n')), 2) << logged.toStdString();
    for (const uid_t account : {kFirst, kSecond})
        EXPECT_TRUE(logged.contains(QStringLiteral("reported by %1\t").arg(account))) << account;
    EXPECT_EQ(python(QStringLiteral("import csv,sys\nprint(list(csv.reader(open(sys.argv[1], encoding='utf-8-sig'))))"),
                     {csv}),
              QStringLiteral("[['Hēmi']]"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(text.readAllStandardOutput()).trimmed(), QStringLiteral("Kia ora"));
    EXPECT_EQ(making(dir_.path()), QStringList());
    ::umask(umaskBefore);
}

// A run killed while it replaces one of the staff's files (a CSV file of
// the program folder) leaves its hidden file (".NAME.making-" and six
// letters) beside it, whole: the next run of the same account that writes
// that file removes it. A hidden file of a run
// still going (halted here) is kept, this account's or another's, and
// another account's is left to its maker, which removes it once its run
// has ended.
TEST_F(SharedFolderTest, AKilledRunsHiddenFileIsRemovedByItsAccountsNextRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    const mode_t umaskBefore = ::umask(022);
    const QString year = QString::number(QDate::currentDate().year());
    const QString last = QString::number(QDate::currentDate().year() - 1);
    const QString csv = path(QStringLiteral("list.csv"));
    const QByteArray pristine = bytes(year_);
    remove_database_file(year_);
    const testing_support::ProtectedRegular rule{QStringLiteral(CORVALE_PROTECTED_REGULAR)};
    const std::pair<QString, QString> atSync = {QStringLiteral("CORVALE_DIE_AT"), QStringLiteral("fsync:.making-")};
    const QProcessEnvironment dies = preloading(rule.environment(), QStringLiteral(CORVALE_DIE_AT), {atSync});
    const QProcessEnvironment halts = preloading(rule.environment(), QStringLiteral(CORVALE_DIE_AT),
                                                 {atSync, {QStringLiteral("CORVALE_DIE_SIGNAL"), QStringLiteral("STOP")}});
    const std::vector<gid_t> staff = {kStaff};
    const QStringList writeCsv = {QStringLiteral("csv"), dir_.path(), QStringLiteral("list.csv"), QStringLiteral("Ngata")};
    // A run halted at its hidden file's sync, still going until killed.
    struct Halted {
        QProcess p;
        QStringList hidden;   // what it made
        ~Halted()
        {
            if (p.state() != QProcess::NotRunning) {
                ::kill(pid_t(p.processId()), SIGKILL);
                p.waitForFinished(30000);
            }
        }
    };
    const auto halt = [&](Halted& h, uid_t account) {
        const QStringList before = making(dir_.path());
        testing_support::start_as(h.p, account, staff, QStringLiteral(CORVALE_YEAR_WRITER), writeCsv, halts);
        ASSERT_TRUE(h.p.waitForStarted());
        // Halted: its state in /proc reads T.
        for (int i = 0; i < 30000; ++i) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(h.p.processId()));
            if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") T "))
                break;
            ASSERT_EQ(h.p.state(), QProcess::Running) << h.p.readAllStandardOutput().toStdString();
            h.p.waitForFinished(1);
        }
        for (const QString& f : making(dir_.path()))
            if (!before.contains(f))
                h.hidden << f;
        ASSERT_EQ(h.hidden.size(), 1);
    };
    for (const mode_t folderMode : {mode_t(03770), mode_t(02770)}) {
        SCOPED_TRACE(folderMode);
        own(dir_.path(), 0, kStaff, folderMode);
        for (const QString& y : {year, last})
            ASSERT_NO_FATAL_FAILURE(place_year(path(QStringLiteral("cv%1.mdb").arg(y)), pristine, 0660));
        QFile::remove(csv);
        ASSERT_EQ(run_as(kFirst, writeCsv, rule.environment()), csv);
        const QByteArray written = bytes(csv);
        auto first = std::make_unique<Halted>();
        ASSERT_NO_FATAL_FAILURE(halt(*first, kFirst));
        const QStringList firstLive = first->hidden;
        // Killed at the same point: its hidden file is left, full size.
        const QStringList before = making(dir_.path());
        EXPECT_TRUE(run_as(kFirst, writeCsv, dies).startsWith(QStringLiteral("killed")));
        QStringList dead = making(dir_.path());
        for (const QString& f : before)
            dead.removeAll(f);
        ASSERT_EQ(dead.size(), 1);
        EXPECT_EQ(bytes(path(dead[0])), written);
        auto second = std::make_unique<Halted>();
        ASSERT_NO_FATAL_FAILURE(halt(*second, kSecond));
        const QStringList secondLive = second->hidden;
        // The first account's next run removes its dead file, and keeps the
        // live ones.
        EXPECT_EQ(run_as(kFirst, writeCsv, rule.environment()), csv);
        EXPECT_EQ(making(dir_.path()), sorted(firstLive + secondLive));
        EXPECT_EQ(bytes(csv), written);
        // Both runs end, killed; each account's next start removes its own.
        first.reset();
        second.reset();
        EXPECT_EQ(making(dir_.path()), sorted(firstLive + secondLive));
        EXPECT_EQ(run_as(kSecond, {QStringLiteral("start"), dir_.path()}, rule.environment()),
                  QStringLiteral("cv%1.mdb 1").arg(year));
        EXPECT_EQ(making(dir_.path()), firstLive);
        EXPECT_EQ(run_as(kFirst, {QStringLiteral("start"), dir_.path()}, rule.environment()),
                  QStringLiteral("cv%1.mdb 1").arg(year));
        EXPECT_EQ(making(dir_.path()), QStringList());
    }
    ::umask(umaskBefore);
}

}  // namespace
