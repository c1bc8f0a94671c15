#include "utilities/year_files.h"

#include "platform/db/db.h"
#include "platform/shell/shared_files.h"
#include "platform/shell/shell.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace utilities {

QString current_year()
{
    if (const frmCVMain* m = frmCVMain::instance(); m && !m->cmbYear->currentText().isEmpty())
        return m->cmbYear->currentText();
    return basCV::sPrefyear;
}

QString year_file_name(const QString& year) { return QStringLiteral("cv") + year + QStringLiteral(".mdb"); }

QString year_file_in(const QString& folder, const QString& year)
{
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
        f.chop(1);
    return shell::find_file(f, year_file_name(year));
}

void remove_database_file(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

std::optional<QByteArray> year_image(const QString& here, const QString& temp, QString* why)
{
    try {
        auto source = db::Database::open(here, db::OpenOptions{true});
        QByteArray image = db::image(*source);
        source->close();
        return image;
    } catch (const db::Error& e) {
        remove_database_file(temp);
        *why = e.description();
        return std::nullopt;
    }
}

QString own_temp_file(const QString& beside, const QString& tag, QString* why, const QString& modeOf, QString* notice)
{
    const QFileInfo target(beside);
    QTemporaryFile f(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') + tag +
                     QStringLiteral("-XXXXXX"));
    if (!f.open()) {
        if (why)
            *why = QStringLiteral("No file can be made in '%1' (%2).").arg(target.absolutePath(), f.errorString());
        return {};
    }
    f.setAutoRemove(false);
    const QString path = f.fileName();
    // The temporary file's own mode lets its maker alone read it; the file
    // it becomes is shared as the one it is made from, with its group and
    // mode, as far as the medium keeps them: one that keeps none, or only
    // some (a FAT stick), refuses the change, and the file is made all the
    // same with what it gives.
    // Where the account may not give it the group, in a folder that group
    // reaches, the notice says that the other staff will not be able to
    // open the file `beside`; a folder of another group (a stick, a folder
    // of the account's own) gets none.
    struct stat model {};
    if (!modeOf.isEmpty() && ::stat(QFile::encodeName(modeOf).constData(), &model) == 0) {
        if (!shell::share_like(f.handle(), beside, model, shell::Holds::YearData) && notice)
            *notice = shell::unshared_notice(beside, modeOf, model);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(f.handle(), 0666 & ~mask);
    }
    f.close();
    return path;
}

QString told_as(QString text, const QString& temp, const QString& named)
{
    if (temp.isEmpty())
        return text;
    text.replace(temp, named);
    const QString bare = QFileInfo(temp).fileName();
    return bare.isEmpty() ? text : text.replace(bare, named);
}

int remove_leftover_temp_files(const QString& beside, const QString& tag)
{
    const QFileInfo target(beside);
    const QRegularExpression mine(QStringLiteral("^") +
                                  QRegularExpression::escape(QStringLiteral(".") + target.fileName() + QLatin1Char('.') +
                                                             tag + QLatin1Char('-')) +
                                  QStringLiteral("[A-Za-z0-9]{6}(-journal)?$"));
    QDir folder(target.absolutePath());
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (mine.match(name).hasMatch() && folder.remove(name))
            ++removed;
    return removed;
}

void remove_emptied_journal(const QString& path)
{
    const QFileInfo journal(path + QStringLiteral("-journal"));
    if (journal.isFile() && journal.size() == 0)
        QFile::remove(journal.filePath());
}

bool move_into_place(const QString& from, const QString& to, QString* why)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    // The finished file's journal, kept empty beside it where journals are
    // kept, goes with the name the file was made under.
    remove_emptied_journal(from);
    // A journal whose database is gone belongs to no file of ours.
    const QString journal = to + QStringLiteral("-journal");
    if (!QFileInfo::exists(to) && QFileInfo::exists(journal) && !QFile::remove(journal)) {
        if (why)
            *why = QStringLiteral("The old journal '%1' could not be removed.").arg(journal);
        return false;
    }
    // A hard link is made only when no file has the name: a file that
    // appeared meanwhile is never replaced.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return true;
    }
    const int err = errno;
    if (err == EEXIST) {
        if (why)
            *why = QStringLiteral("'%1' already exists.").arg(to);
        return false;
    }
    // A medium without links: renamed, never over a file of that name.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const int renameErr = errno;
    if (renameErr != EEXIST && !QFileInfo::exists(to) && std::rename(a.constData(), b.constData()) == 0)
        return true;
    // Another run made the file first.
    if (renameErr == EEXIST || QFileInfo::exists(to)) {
        if (why)
            *why = QStringLiteral("'%1' already exists.").arg(to);
        return false;
    }
    if (why)
        *why = QStringLiteral("'%1' could not be given its name (%2).").arg(to, QString::fromLocal8Bit(std::strerror(err)));
    return false;
}

namespace {

bool lack_of_room(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

QString system_error(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The whole file as the medium holds it; the system's error, or 0.
int read_from_medium(const QString& path, QByteArray* out)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    // Pages the system still holds of the writes are let go, so that what
    // is read comes from the medium.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    out->resize(qsizetype(st.st_size));
    qsizetype got = 0;
    while (got < out->size()) {
        const ssize_t n = ::read(fd, out->data() + got, size_t(out->size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0)
            break;
        got += n;
    }
    out->truncate(got);
    ::close(fd);
    return 0;
}

}  // namespace

bool no_room_for(const QString& folder, qint64 bytes)
{
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &vfs) != 0)
        return false;
    // A medium that tells nothing of its size (a FAT stick through fusefat,
    // which refuses a write it has no room for as not permitted) is full
    // when it has no room for a file or a cluster more either (fusefat
    // counts its free clusters there); one that tells nothing at all is not
    // taken for a full one.
    if (vfs.f_blocks == 0)
        return vfs.f_files > 0 && vfs.f_ffree == 0;
    return std::uint64_t(vfs.f_bavail) * std::uint64_t(vfs.f_frsize) < std::uint64_t(bytes) + 65536u;
}

QString sound_database(const QString& path)
{
    // What the system still holds of the file is let go first, so that the
    // engine reads the medium.
    if (const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    try {
        auto d = db::Database::open(path, db::OpenOptions{true});
        const QString check = d->scalar(QStringLiteral("PRAGMA integrity_check")).text();
        d->close();
        return check == QLatin1String("ok") ? QString() : check;
    } catch (const db::Error& e) {
        return e.description();
    }
}

bool write_whole_copy(const QByteArray& image, const QString& path, const QString& named, QString* why, bool* full)
{
    *full = false;
    const QByteArray p = QFile::encodeName(path);
    const QString folder = QFileInfo(path).absolutePath();
    qsizetype done = 0;
    // What is still to be written is what the medium lacks room for.
    const auto failed = [&](int err) {
        *full = lack_of_room(err) || no_room_for(folder, image.size() - done);
        *why = QStringLiteral("'%1' could not be written (%2).").arg(named, system_error(err));
        return false;
    };
    const int fd = ::open(p.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    while (done < image.size()) {
        const ssize_t n = ::write(fd, image.constData() + done, size_t(std::min<qsizetype>(image.size() - done, 1 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return failed(err);
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    if (::close(fd) != 0)
        return failed(errno);
    QByteArray back;
    if (const int err = read_from_medium(path, &back); err != 0)
        return failed(err);
    if (back != image) {
        *why = QStringLiteral("'%1' did not read back as it was written: the medium there damaged it.").arg(named);
        return false;
    }
    const QString unsound = sound_database(path);
    if (!unsound.isEmpty()) {
        *why = QStringLiteral("'%1' did not read back as a sound database (%2).").arg(named, told_as(unsound, path, named));
        return false;
    }
    return true;
}

FileJobLock::FileJobLock(const QString& target, const QString& tag)
{
    const QFileInfo t(target);
    path_ = t.absolutePath() + QStringLiteral("/.") + t.fileName() + QLatin1Char('.') + tag;
    const QByteArray p = QFile::encodeName(path_);
    // The lock file may be removed by the holder between our open and our
    // lock: the lock counts only when the name still leads to the file locked.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Made for every account to take; one made by another account,
        // which this one may not write, is locked all the same through a
        // read-only open.
        int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        int err = fd < 0 ? errno : 0;
        if (fd >= 0) {
            ::fchmod(fd, 0666);
        } else if (err == EEXIST) {
            fd = ::open(p.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
                fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT)
                continue;   // removed by its holder between the two opens
            err = fd < 0 ? errno : 0;
        }
        if (fd < 0) {
            noRoom_ = lack_of_room(err);
            error_ = QStringLiteral("No file can be made in '%1' (%2).")
                         .arg(t.absolutePath(), QString::fromLocal8Bit(std::strerror(err)));
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL) {
                // A medium without locks: the job goes on unguarded (its own
                // files and the exclusive naming still keep runs apart).
                fd_ = fd;
                return;
            }
            ::close(fd);
            if (err == EWOULDBLOCK) {
                busy_ = true;
                error_ = QStringLiteral("Another run is working on '%1'.").arg(target);
            } else {
                error_ = QStringLiteral("The work on '%1' cannot be kept from other runs (%2).")
                             .arg(target, QString::fromLocal8Bit(std::strerror(err)));
            }
            return;
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(p.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            fd_ = fd;
            locked_ = true;
            return;
        }
        ::close(fd);
    }
    busy_ = true;
    error_ = QStringLiteral("Another run is working on '%1'.").arg(target);
}

FileJobLock::~FileJobLock()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so no later run locks a file about to go.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

}  // namespace utilities
