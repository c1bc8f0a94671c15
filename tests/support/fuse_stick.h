// A FAT stick mounted through fusefat, as a member of staff mounts one: a
// FAT image made by mkfs.vfat in a folder of the test's own and mounted
// below it by fusefat with the options given ("rw+", and any of fusefat's
// own such as "fsname=/dev/sdb1" or "subtype=vfat"). The mount goes with
// the object; should the test die first, fusefat is ended with it and
// takes its mount away. Only root mounts here (the test machines run the
// tests as root, with fusefat and dosfstools from scripts/install-deps.sh);
// skipped() tells a test run by another account to skip.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

class FuseStick {
public:
    FuseStick(const QString& place, const QString& options = QStringLiteral("rw+"), int megabytes = 64)
    {
        image_ = QDir(place).filePath(QStringLiteral("stick.img"));
        folder_ = QDir(place).filePath(QStringLiteral("stick"));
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
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            why_ = QStringLiteral("/dev/fuse cannot be opened");
            return;
        }
        ::close(fuse);
        QDir().mkpath(folder_);
        {
            QFile f(image_);
            if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(megabytes) << 20)) {
                why_ = QStringLiteral("the image cannot be made");
                return;
            }
        }
        QProcess mk;
        mk.start(mkfs, {QStringLiteral("-F"), QStringLiteral("32"), image_});
        if (!mk.waitForFinished(60000) || mk.exitCode() != 0) {
            why_ = QStringLiteral("mkfs.vfat failed: ") + QString::fromLocal8Bit(mk.readAllStandardError());
            return;
        }
        struct stat before {};
        ::stat(QFile::encodeName(folder_).constData(), &before);
        // In the foreground, as a child that ends with the test; it says a
        // great deal, which nobody reads while it runs (a pipe left full
        // would stop it in the middle of a write).
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.setStandardErrorFile(QDir(place).filePath(QStringLiteral("fusefat.log")));
        daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        daemon_.start(fusefat, {QStringLiteral("-f"), QStringLiteral("-o"), options, image_, folder_});
        if (!daemon_.waitForStarted(30000)) {
            why_ = QStringLiteral("fusefat did not start");
            return;
        }
        // Mounted once the folder is another file system's root.
        for (;;) {
            struct stat now {};
            if (::stat(QFile::encodeName(folder_).constData(), &now) == 0 && now.st_dev != before.st_dev) {
                mounted_ = true;
                return;
            }
            if (daemon_.state() == QProcess::NotRunning || daemon_.waitForFinished(20)) {
                QFile log(QDir(place).filePath(QStringLiteral("fusefat.log")));
                log.open(QIODevice::ReadOnly);
                why_ = QStringLiteral("fusefat ended: ") + QString::fromLocal8Bit(log.readAll());
                return;
            }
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

    void unmount()
    {
        if (daemon_.state() == QProcess::NotRunning)
            return;
        QProcess::execute(QStringLiteral("umount"), {folder_});
        if (!daemon_.waitForFinished(30000)) {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
            daemon_.kill();
            daemon_.waitForFinished(30000);
        }
        mounted_ = false;
    }

private:
    static QString tool(const QString& name)
    {
        QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        return found;
    }

    QString image_;
    QString folder_;
    QProcess daemon_;
    bool mounted_ = false;
    bool skipped_ = false;
    QString why_;
};

}  // namespace testing_support
