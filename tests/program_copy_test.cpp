// The program folder is the whole program: copied to another place, away from
// the build, the executable and its libraries find one another in the copy,
// and the copied program starts and logs on.
#include "support/preload.h"
#include "support/python3.h"
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <utility>

namespace {

// What the dynamic loader would load for a file, by `ldd`, with no
// LD_LIBRARY_PATH to help it.
QString loader_view(const QString& file)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("ldd"), {file});
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool is_elf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f" "ELF");
}

// What the stock sqlite3 tool prints for one statement on a file.
QString sqlite3_tool(const QString& file, const QString& statement)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, statement});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
}

class ProgramCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(place_.isValid());
        copy_ = QDir(place_.path()).filePath(QStringLiteral("corvale"));
        ASSERT_TRUE(QDir().mkpath(copy_));
        QDirIterator it(QStringLiteral(CORVALE_PROGRAM_DIR), QDir::Files);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = QDir(copy_).filePath(it.fileName());
            ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
            QFile::setPermissions(to, QFile::permissions(from) | QFile::WriteOwner);
        }
    }

    // This year's database beside the copied program, as an installation in
    // use has: a copy of the template.
    QString year_beside()
    {
        const QString year = QDir(copy_).filePath(QStringLiteral("cv%1.mdb").arg(QDate::currentDate().year()));
        EXPECT_TRUE(QFile::copy(QDir(copy_).filePath(QStringLiteral("cvbase.mdb")), year));
        QFile::setPermissions(year, QFile::permissions(year) | QFile::WriteOwner);
        return year;
    }
    // The copied program made ready to start offscreen, logged on by the
    // probe, from a folder of its own.
    void probed(QProcess& p, QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(testing_support::preloading(env, QStringLiteral(CORVALE_LOGON_PROBE)));
        p.setWorkingDirectory(place_.path());
    }

    // Starts the copied program and waits for it to end of itself, with
    // status 0; what it printed, out and err.
    std::pair<QString, QString> run_to_end(QProcess& p)
    {
        p.start(QDir(copy_).filePath(QStringLiteral("corvale")), {});
        EXPECT_TRUE(p.waitForStarted(30000));
        EXPECT_TRUE(p.waitForFinished(150000)) << "the program did not end";
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        return {out, err};
    }

    QTemporaryDir place_;
    QString copy_;
};

TEST_F(ProgramCopy, EveryLibraryIsFoundInTheCopy)
{
    const QString build = QDir(QStringLiteral(CORVALE_PROGRAM_DIR)).absolutePath();
    int checked = 0;
    for (const QFileInfo& f : QDir(copy_).entryInfoList(QDir::Files)) {
        if (!is_elf(f.filePath()))
            continue;
        ++checked;
        SCOPED_TRACE(f.fileName().toStdString());
        const QString view = loader_view(f.filePath());
        ASSERT_FALSE(view.isEmpty());
        EXPECT_FALSE(view.contains(QStringLiteral("not found"))) << view.toStdString();
        EXPECT_FALSE(view.contains(build)) << view.toStdString();
        for (const QString& line : view.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(QStringLiteral("libcorvale_")))
                EXPECT_TRUE(line.contains(QStringLiteral("=> ") + copy_ + QLatin1Char('/'))) << line.toStdString();
    }
    EXPECT_GE(checked, 3) << "the executable, the Jet reader and the libraries";
}

TEST_F(ProgramCopy, TheCopiedProgramStartsAndLogsOn)
{
    year_beside();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing points back at the build: the Jet reader too is found beside
    // the program.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.remove(QStringLiteral("CORVALE_MDB_READER"));
    probed(p, env);
    const auto [out, err] = run_to_end(p);
    EXPECT_TRUE(out.contains(QStringLiteral("logged on"))) << out.toStdString() << err.toStdString();
    // The libraries it ran on are the copy's.
    int loaded = 0;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("loaded ")))
            continue;
        ++loaded;
        EXPECT_TRUE(line.mid(7).startsWith(copy_ + QLatin1Char('/'))) << line.toStdString();
    }
    EXPECT_GE(loaded, 12) << out.toStdString();
}

// The program's files may grow no larger than the year file is (ulimit -f)
// when the logon's upgrade of a year file copied from the template writes
// to it: the write fails with the one full-disk message and is undone, the
// program goes on to end as the user asks, and the year file is whole,
// with no journal left to play back.
TEST_F(ProgramCopy, AFileSizeLimitIsToldAsAFullDisk)
{
    const QString year = year_beside();
    QProcess p;
    probed(p);
    const rlim_t limit = rlim_t(QFileInfo(year).size());
    p.setChildProcessModifier([limit] {
        const struct rlimit size {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
    const auto [out, err] = run_to_end(p);
    EXPECT_TRUE(out.contains(QStringLiteral("not logged on"))) << out.toStdString() << err.toStdString();
    QStringList notices;
    for (const QString& line : err.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("message box: ")) || line.startsWith(QStringLiteral("dialog: ")))
            notices << line;
    ASSERT_EQ(notices.size(), 1) << err.toStdString();
    EXPECT_TRUE(notices.front().contains(QStringLiteral("The disk is full: '%1' cannot grow, so the changes were not saved.")
                                             .arg(QFileInfo(year).fileName())))
        << notices.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(year + QStringLiteral("-journal"))) << "a journal left to play back";
    EXPECT_EQ(sqlite3_tool(year, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// The copied program on a write-protected stick (everything in its folder
// refused to be written, even to root). A year file the logon finds up to
// date is only read: the logon goes through without a word. One that needs
// the upgrade is told in one plain message, the logon goes no further, and
// the file is as it was.
TEST_F(ProgramCopy, AWriteProtectedStickIsReadAndToldPlainly)
{
    const QString year = year_beside();
    struct Case {
        const char* what;
        bool upgradedFirst;
        bool interrupted;   // a save died part-way, its journal beside the file
    };
    const Case cases[] = {{"up to date", true, false}, {"needing the upgrade", false, false},
                          {"with a save interrupted part-way", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(year);
        ASSERT_TRUE(QFile::copy(QDir(copy_).filePath(QStringLiteral("cvbase.mdb")), year));
        QFile::setPermissions(year, QFile::permissions(year) | QFile::WriteOwner);
        // Twice: the audit trail's column is widened in the run after the
        // one that made it.
        for (int run = 0; c.upgradedFirst && run < 2; ++run) {
            QProcess first;
            probed(first);
            const auto [out, err] = run_to_end(first);
            ASSERT_TRUE(out.contains(QStringLiteral("logged on")) && !out.contains(QStringLiteral("not logged on")))
                << out.toStdString() << err.toStdString();
        }
        QFile::remove(QDir(copy_).filePath(QStringLiteral("errors.log")));
        if (c.interrupted) {
            QProcess py;
            py.start(testing_support::python3(),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sqlite3,sys,os\n"
                                     "c=sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                     "c.execute('PRAGMA cache_size=10')\n"
                                     "c.execute('BEGIN')\n"
                                     "for i in range(400):\n"
                                     "    c.execute(\"insert into Notes (Date, Detail) values ('03/03/2016', ?)\", ('z'*3000,))\n"
                                     "os._exit(0)\n"),
                      year});
            ASSERT_TRUE(py.waitForFinished(120000));
            ASSERT_TRUE(QFileInfo(year + QStringLiteral("-journal")).size() > 0);
        }
        const QByteArray journal = [&] {
            QFile j(year + QStringLiteral("-journal"));
            return j.open(QIODevice::ReadOnly) ? j.readAll() : QByteArray();
        }();
        QByteArray fileBefore;
        {
            QFile f(year);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            fileBefore = f.readAll();
        }
        const QString before = c.interrupted ? QString() : sqlite3_tool(year, QStringLiteral(".dump"));
        QProcess p;
        // The medium is loaded beside the probe.
        QProcessEnvironment env =
            testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_READ_ONLY_MEDIUM));
        env.insert(QStringLiteral("CORVALE_READ_ONLY_FOLDER"), copy_);
        probed(p, env);
        const auto [out, err] = run_to_end(p);
        QStringList notices;
        for (const QString& line : err.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("message box: ")) || line.startsWith(QStringLiteral("dialog: ")))
                notices << line;
        if (c.interrupted) {
            // No account can undo the save on the locked stick: the medium
            // and its remedy are told, not another user's save.
            EXPECT_TRUE(out.contains(QStringLiteral("not logged on"))) << out.toStdString() << err.toStdString();
            ASSERT_EQ(notices.size(), 1) << err.toStdString();
            EXPECT_TRUE(notices.front().contains(QStringLiteral("write-protected")) &&
                        notices.front().contains(QStringLiteral("Take the write protection off")))
                << notices.front().toStdString();
            EXPECT_FALSE(notices.front().contains(QStringLiteral("Another user")) ||
                         notices.front().contains(QStringLiteral("may only read")))
                << notices.front().toStdString();
            QFile f(year);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == fileBefore) << "nothing of the file changed";
            QFile j(year + QStringLiteral("-journal"));
            EXPECT_TRUE(j.open(QIODevice::ReadOnly) && j.readAll() == journal) << "the journal is kept to undo the save";
            QFile::remove(year + QStringLiteral("-journal"));
            continue;
        }
        if (c.upgradedFirst) {
            EXPECT_FALSE(out.contains(QStringLiteral("not logged on"))) << out.toStdString() << err.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("logged on"))) << out.toStdString() << err.toStdString();
            EXPECT_EQ(notices, QStringList()) << err.toStdString();
        } else {
            EXPECT_TRUE(out.contains(QStringLiteral("not logged on"))) << out.toStdString() << err.toStdString();
            ASSERT_EQ(notices.size(), 1) << err.toStdString();
            EXPECT_TRUE(notices.front().contains(QStringLiteral("The year database %1 cannot be written where it is")
                                                     .arg(year)))
                << notices.front().toStdString();
        }
        EXPECT_EQ(sqlite3_tool(year, QStringLiteral(".dump")), before) << "nothing of the file changed";
        EXPECT_FALSE(QFileInfo::exists(year + QStringLiteral("-journal")));
        EXPECT_FALSE(QFileInfo::exists(QDir(copy_).filePath(QStringLiteral("errors.log"))));
    }
}

}  // namespace
