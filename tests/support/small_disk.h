// A small disk of the test's own: a tmpfs of the given size, holding at
// most the given number of files, mounted on a folder and taken away with
// the object. Only root mounts here; skipped() tells a test run by another
// account to skip.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <unistd.h>

namespace testing_support {

class SmallDisk {
public:
    SmallDisk(const QString& folder, int kilobytes, int files) : folder_(folder)
    {
        if (::geteuid() != 0) {
            skipped_ = true;
            return;
        }
        QDir().mkpath(folder_);
        mounted_ = QProcess::execute(QStringLiteral("mount"),
                                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                      QStringLiteral("size=%1k,nr_inodes=%2").arg(kilobytes).arg(files),
                                      QStringLiteral("tmpfs"), folder_}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_ && QProcess::execute(QStringLiteral("umount"), {folder_}) != 0)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    bool skipped() const { return skipped_; }

    // Fills the disk with a file of its own until it takes no more, then
    // gives back `leave` kilobytes (a stick through fusefat tells nothing of
    // its free room, and refuses a write once it is full).
    static bool fill(const QString& folder, int leave)
    {
        const QString name = QDir(folder).filePath(QStringLiteral("filler"));
        const QByteArray block(65536, 'f');
        qint64 size = 0;
        {
            QFile filler(name);
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return false;
            while (filler.write(block) == block.size())
                size += block.size();
        }
        return size > qint64(leave) * 1024 && QFile::resize(name, size - qint64(leave) * 1024);
    }

private:
    QString folder_;
    bool mounted_ = false;
    bool skipped_ = false;
};

}  // namespace testing_support
