// A FAT stick mounted through fusefat, as a member of staff mounts one: a
// FAT image made by mkfs.vfat in a folder of the test's own and mounted
// below it by fusefat with the options given ("rw+", and any of fusefat's
// own such as "fsname=/dev/sdb1" or "subtype=vfat"). Only root mounts here
// (the test machines run the tests as root, with fusefat and dosfstools
// from scripts/install-deps.sh); skipped() tells a test run by another
// account, or on a machine without FUSE, to skip.
//
// A FUSE mount whose program hangs hangs every process that touches it,
// and every one that asks the system about all its mounts (a list of the
// drives): so the stick is kept to this test program and never left behind.
// - Every test program runs in a mount namespace of its own
//   (tests/support/test_main.cpp): the stick is seen by the test and by the
//   programs it starts, and by no other process on the machine; should the
//   test program be killed, its mounts go with its namespace.
// - fusefat runs as a child that the system kills when the test program
//   ends, whatever way it ends; its output goes to a file (a pipe nobody
//   reads would stop it, and the stick with it, once the pipe is full).
// - The object takes the mount away on every way out of the test (a failed
//   assertion returns through it): unmounted, fusefat awaited, and where it
//   does not end, its connection aborted and fusefat killed.
// - While it lives, a watchdog aborts the connection should requests wait
//   on a fusefat that has stopped working (it takes no more time on the
//   processor for a whole minute): what waited on the stick then fails
//   instead of waiting for ever, and the test fails, naming the stick.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing_support {

class FuseStick {
public:
    FuseStick(const QString& place, const QString& options = QStringLiteral("rw+"), int megabytes = 64)
    {
        image_ = QDir(place).filePath(QStringLiteral("stick.img"));
        folder_ = QDir(place).filePath(QStringLiteral("stick"));
        log_ = QDir(place).filePath(QStringLiteral("fusefat.log"));
        if (::geteuid() != 0) {
            skipped_ = true;
            why_ = QStringLiteral("only root mounts a stick through FUSE here");
            return;
        }
        const QString fusefat = tool(QStringLiteral("fusefat"));
        const QString mkfs = tool(QStringLiteral("mkfs.vfat"));
        if (fusefat.isEmpty() || mkfs.isEmpty()) {
            why_ = QStringLiteral("fusefat or mkfs.vfat is missing (scripts/install-deps.sh --tests installs them)");
            return;
        }
        // A machine without FUSE (no /dev/fuse, as in some containers)
        // mounts no stick: the test is skipped there.
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            skipped_ = true;
            why_ = QStringLiteral("FUSE is not available here (/dev/fuse: %1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        ::close(fuse);
        QDir().mkpath(folder_);
        folder_ = QFileInfo(folder_).canonicalFilePath();
        {
            QFile f(image_);
            if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(megabytes) << 20)) {
                why_ = QStringLiteral("the image cannot be made");
                return;
            }
        }
        QProcess mk;
        mk.setStandardOutputFile(QProcess::nullDevice());
        mk.start(mkfs, {QStringLiteral("-F"), QStringLiteral("32"), image_});
        if (!mk.waitForFinished(60000) || mk.exitCode() != 0) {
            mk.kill();
            mk.waitForFinished();
            why_ = QStringLiteral("mkfs.vfat failed: ") + QString::fromLocal8Bit(mk.readAllStandardError());
            return;
        }
        if (!start(fusefat, options))
            return;
        // Mounted once the process's mount table shows it, read without
        // touching the stick.
        for (int waited = 0;; waited += 20) {
            if (const QString connection = connection_of(folder_); !connection.isEmpty()) {
                connection_ = connection;
                mounted_ = true;
                watchdog_ = std::thread([this] { watch(); });
                return;
            }
            if (ended()) {
                why_ = QStringLiteral("fusefat ended: ") + log();
                return;
            }
            if (waited >= 60000) {
                stop_daemon();
                why_ = QStringLiteral("fusefat did not mount the stick: ") + log();
                return;
            }
            ::usleep(20000);
        }
    }
    ~FuseStick() { unmount(); }
    FuseStick(const FuseStick&) = delete;
    FuseStick& operator=(const FuseStick&) = delete;

    bool mounted() const { return mounted_; }
    bool skipped() const { return skipped_; }
    const QString& why() const { return why_; }
    // The stick's root folder.
    const QString& folder() const { return folder_; }

    // The clusters of the stick's image taken by no file, as fsck.vfat
    // counts them without changing the image ("Reclaimed N unused
    // clusters"): room a program lost on the stick. -1 when it cannot be
    // counted.
    int lost_clusters() const
    {
        const QString fsck = tool(QStringLiteral("fsck.vfat"));
        if (fsck.isEmpty())
            return -1;
        QProcess p;
        p.start(fsck, {QStringLiteral("-n"), image_});
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        const QString said = QString::fromLocal8Bit(p.readAllStandardOutput());
        if (!said.contains(QLatin1String(" clusters")))
            return -1;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Reclaimed (\\d+) unused clusters")).match(said);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    void unmount()
    {
        if (watchdog_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(watch_);
                stopping_ = true;
            }
            wake_.notify_all();
            watchdog_.join();
        }
        if (daemon_ <= 0)
            return;
        const QByteArray point = QFile::encodeName(folder_);
        // The program makes its program folder its working folder: a test
        // that ran it from the stick would keep the stick busy, and the
        // mount, let go only lazily, would keep fusefat waiting.
        const QString working = QDir::currentPath();
        if (working == folder_ || working.startsWith(folder_ + QLatin1Char('/')))
            QDir::setCurrent(QFileInfo(folder_).absolutePath());
        if (mounted_ && !ended() && ::umount2(point.constData(), 0) != 0) {
            // Still in use: the connection is aborted, so that nothing waits
            // on the stick, and the mount let go.
            abort_connection();
            ::umount2(point.constData(), MNT_DETACH);
        }
        // fusefat ends once its mount is gone.
        for (int waited = 0; !ended() && waited < 30000; waited += 20)
            ::usleep(20000);
        if (!ended()) {
            abort_connection();
            stop_daemon();
        }
        // The mount of a fusefat that was killed is let go too.
        if (mounted_)
            ::umount2(point.constData(), MNT_DETACH);
        mounted_ = false;
        if (hung_)
            ADD_FAILURE() << "fusefat stopped working with requests waiting on the stick " << folder_.toStdString()
                          << ": its connection was aborted. Its log: " << log().toStdString();
    }

private:
    static QString tool(const QString& name)
    {
        QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        return found;
    }

    // fusefat in the foreground, as a child of this thread that the system
    // kills when the test program ends; its output to the log file.
    bool start(const QString& fusefat, const QString& options)
    {
        const std::vector<std::string> args = {QFile::encodeName(fusefat).toStdString(), "-f", "-o",
                                               options.toStdString(), QFile::encodeName(image_).toStdString(),
                                               QFile::encodeName(folder_).toStdString()};
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        const int out = ::open(QFile::encodeName(log_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (none < 0 || out < 0) {
            if (none >= 0)
                ::close(none);
            if (out >= 0)
                ::close(out);
            why_ = QStringLiteral("fusefat's log cannot be made");
            return false;
        }
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            ::dup2(none, 0);
            ::dup2(none, 1);
            ::dup2(out, 2);
            ::close_range(3, ~0U, 0);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(none);
        ::close(out);
        if (pid < 0) {
            why_ = QStringLiteral("fusefat could not be started");
            return false;
        }
        daemon_ = pid;
        return true;
    }

    // Whether fusefat has ended (and is reaped).
    bool ended()
    {
        std::lock_guard<std::mutex> lock(reap_);
        if (reaped_)
            return true;
        int status = 0;
        if (::waitpid(daemon_, &status, WNOHANG) == daemon_)
            reaped_ = true;
        return reaped_;
    }

    void stop_daemon()
    {
        {
            std::lock_guard<std::mutex> lock(reap_);
            if (reaped_)
                return;
            ::kill(daemon_, SIGKILL);
        }
        int status = 0;
        ::waitpid(daemon_, &status, 0);
        std::lock_guard<std::mutex> lock(reap_);
        reaped_ = true;
    }

    QString log() const
    {
        QFile f(log_);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.read(4000)) : QString();
    }

    // The FUSE connection of the mount on point, from the process's mount
    // table ("/sys/fs/fuse/connections/" and the device's minor number);
    // empty while there is none.
    static QString connection_of(const QString& point)
    {
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        if (!table.open(QIODevice::ReadOnly))
            return {};
        QString found;
        for (const QByteArray& line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            const qsizetype dash = fields.indexOf("-");
            if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size())
                continue;
            QByteArray where = fields[4];
            where.replace("\\040", " ").replace("\\011", "\t").replace("\\012", "\n").replace("\\134", "\\");
            if (QFile::decodeName(where) != point || !fields[dash + 1].startsWith("fuse"))
                continue;
            // The later of two mounts on one point is the one seen.
            found = QStringLiteral("/sys/fs/fuse/connections/") + QString::fromLatin1(fields[2].mid(fields[2].indexOf(':') + 1));
        }
        return found;
    }

    void abort_connection()
    {
        if (connection_.isEmpty())
            return;
        QFile abort(connection_ + QStringLiteral("/abort"));
        if (abort.open(QIODevice::WriteOnly))
            abort.write("1");
    }

    // The connection's waiting requests, and fusefat's time on the
    // processor: requests that wait while fusefat takes no time for a minute
    // wait on a fusefat that has stopped working.
    // A number a file of the system holds: the first of the file, or the
    // sum of fusefat's time on the processor (utime and stime, fields 14 and
    // 15 of /proc/<pid>/stat); -1 when it cannot be read.
    static long long first_number(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        bool ok = false;
        const long long n = f.readAll().trimmed().toLongLong(&ok);
        return ok ? n : -1;
    }
    static long long processor_time(pid_t pid)
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = f.readAll();
        const qsizetype name = text.lastIndexOf(')');
        if (name < 0)
            return -1;
        // After the name: the state, field 3.
        const QList<QByteArray> fields = text.mid(name + 2).simplified().split(' ');
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
    }

    // Requests that wait while fusefat takes no time on the processor for a
    // minute wait on a fusefat that has stopped working.
    void watch()
    {
        long long busy = -1;
        int stalled = 0;
        std::unique_lock<std::mutex> lock(watch_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; })) {
            const long long waiting = first_number(connection_ + QStringLiteral("/waiting"));
            const long long cpu = processor_time(daemon_);
            if (waiting <= 0 || cpu != busy) {
                busy = cpu;
                stalled = 0;
                continue;
            }
            if (++stalled < 120)
                continue;
            hung_ = true;
            abort_connection();
            std::lock_guard<std::mutex> reap(reap_);
            if (!reaped_)
                ::kill(daemon_, SIGKILL);
            return;
        }
    }

    QString image_;
    QString folder_;
    QString log_;
    QString connection_;
    pid_t daemon_ = -1;
    bool reaped_ = false;
    bool mounted_ = false;
    bool skipped_ = false;
    std::atomic<bool> hung_{false};
    QString why_;
    std::mutex reap_;
    std::mutex watch_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread watchdog_;
};

}  // namespace testing_support
