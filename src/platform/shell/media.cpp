#include "platform/shell/media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QMutex>
#include <QRandomGenerator>
#include <QStringList>
#include <cerrno>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace shell {

namespace {

QString& mount_table_override()
{
    static QString file;
    return file;
}

// What each mount's trial found in this run, by the mount's id, device and
// point (a mount made again later is another mount).
QMutex& trials_lock()
{
    static QMutex m;
    return m;
}
QMap<QString, bool>& trials_made()
{
    static QMap<QString, bool> found;
    return found;
}

// The mounts whose last trial could not be finished (no room for its file):
// tried again at the next use, as room may have been made meanwhile.
QSet<QString>& trials_unfinished()
{
    static QSet<QString> found;
    return found;
}

// A mount table's field with its octal escapes (\040, \011, \012, \134)
// made the characters again.
QString unescaped_field(const QString& field)
{
    QByteArray out;
    const QByteArray in = field.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size()) {
            const QByteArray digits = in.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char c : digits)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

// Whether path is the mount point or lies under it.
bool lies_under(const QString& path, const QString& point)
{
    if (point == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == point || path.startsWith(point + QLatin1Char('/'));
}

// The path as the mount table names it: absolute, its links resolved as far
// as it exists (a file still to be made is looked for in its folder).
QString resolved(const QString& path)
{
    QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return QDir(folder).filePath(fi.fileName());
    return QDir::cleanPath(fi.absoluteFilePath());
}

}  // namespace

std::optional<Mount> mount_holding(const QString& path, const QString& table)
{
    std::optional<Mount> best;
    const QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // "36 35 98:0 /root /point options optional... - type source super"
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const qsizetype dash = fields.indexOf(QStringLiteral("-"), 6);
        if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size())
            continue;
        Mount m;
        m.id = fields[0];
        m.device = fields[2];
        m.point = unescaped_field(fields[4]);
        m.type = fields[dash + 1];
        m.source = dash + 2 < fields.size() ? unescaped_field(fields[dash + 2]) : QString();
        if (!lies_under(path, m.point))
            continue;
        if (!best || m.point.size() >= best->point.size())
            best = m;
    }
    return best;
}

bool served_through_fuse(const Mount& mount)
{
    const QString kind = mount.type.section(QLatin1Char('.'), 0, 0);
    return kind == QLatin1String("fuse") || kind == QLatin1String("fuseblk");
}

namespace {

bool no_room_errno(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

// Writes all of bytes at offset, through one descriptor; the system's
// error, or 0.
int write_all_at(int fd, const QByteArray& bytes, off_t offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += n;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// The trial file's name begins so; the rest is twelve letters and digits
// of the run's own.
const char* const kTrialPrefix = ".corvale-medium-trial-";

// A trial's file, while the trial runs: held by an exclusive lock of its
// own (through a description that only reads, so that the trial's writes
// are made and closed as a database's are), and removed when the trial
// ends. A file left by a trial that was cut off is held by nobody.
struct TrialFile {
    QByteArray path;
    int hold = -1;
    ~TrialFile()
    {
        if (hold < 0)
            return;
        ::unlink(path.constData());
        ::close(hold);
    }
};

// One trial: a file made with `first`, closed, opened again and grown by
// `second` as a database grows, closed, and read back from the medium.
Growth grow_once(const QByteArray& path, int size)
{
    QByteArray first(size, Qt::Uninitialized), second(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(first.data()), size / 4);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(second.data()), size / 4);
    int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        // No right to write there: nothing is saved there either. Any other
        // reason (a full directory, a full medium) leaves the trial undone.
        return errno == EACCES || errno == EROFS || errno == EPERM ? Growth::Untried : Growth::Unchecked;
    TrialFile trial{path, ::open(path.constData(), O_RDONLY | O_CLOEXEC)};
    if (trial.hold < 0 || ::flock(trial.hold, LOCK_EX | LOCK_NB) != 0) {
        // Taken away at once by another start (no file of a trial is ever
        // that new): nothing is known of the medium.
        ::close(fd);
        if (trial.hold < 0)
            ::unlink(path.constData());
        return Growth::Unchecked;
    }
    int err = write_all_at(fd, first, 0);
    ::close(fd);
    if (err != 0)
        // A full medium, or one that refuses the file (fusefat refuses a write
        // to a full stick as not permitted): nothing is known of the medium.
        return Growth::Unchecked;
    fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return Growth::Unchecked;
    err = write_all_at(fd, second, off_t(size));
    ::close(fd);
    if (err != 0)
        // A medium without room says so; one that refuses to grow a file
        // it took whole is no place for a database.
        return no_room_errno(err) ? Growth::Unchecked : Growth::Damages;
    fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Growth::Damages;
    // What the medium holds, not what the system kept of the writes.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    QByteArray back(3 * size, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, back.data() + got, size_t(back.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
        if (got == back.size())
            break;
    }
    ::close(fd);
    back.truncate(got);
    return back == first + second ? Growth::Sound : Growth::Damages;
}

}  // namespace

int remove_left_trial_files(const QString& folder)
{
    static const QRegularExpression trial(QStringLiteral("^") + QRegularExpression::escape(QString::fromLatin1(kTrialPrefix)) +
                                          QStringLiteral("[0-9a-z]{12}$"));
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!trial.match(name).hasMatch())
            continue;
        // A trial still running holds its file; one cut off holds nothing.
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

Growth try_growing_a_file(const QString& folder)
{
    // Grown at a whole cluster of every size a FAT medium uses, and at a
    // page of the database's own size.
    for (const int size : {65536, 4096}) {
        const QString name = QString::fromLatin1(kTrialPrefix) +
                             QStringLiteral("%1").arg(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 12,
                                                      36, QLatin1Char('0'));
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        const Growth g = grow_once(path, size);
        if (g != Growth::Sound)
            return g;
    }
    return Growth::Sound;
}

namespace {

// The FUSE mount that holds path: a key of its own, the path with its links
// resolved, and the mount point; none when a mount of the system's own holds
// it, or the mount table cannot be read.
struct FuseMount {
    QString key;
    QString place;
    QString point;
};

std::optional<FuseMount> fuse_mount_of(const QString& path)
{
    const QString override = mount_table_override();
    QFile f(override.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : override);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString table = QString::fromUtf8(f.readAll());
    const QString place = resolved(path);
    const std::optional<Mount> m = mount_holding(place, table);
    if (!m || !served_through_fuse(*m))
        return std::nullopt;
    return FuseMount{m->id + QLatin1Char('|') + m->device + QLatin1Char('|') + m->point, place, m->point};
}

// A medium whose trial damaged its file keeps that finding in an empty
// hidden file at its top: a damaging FUSE program loses the clusters of
// the file it damaged (they stay taken, in no file, until the medium is
// checked), so the trial is made once on each medium, not at every start,
// and the room on it is not eaten away a little more each time. The file
// takes no room of its own.
const char* const kDamagesMark = ".corvale-medium-damages";

QByteArray damages_mark(const QString& point) { return QFile::encodeName(QDir(point).filePath(QString::fromLatin1(kDamagesMark))); }

bool marked_as_damaging(const QString& point) { return ::access(damages_mark(point).constData(), F_OK) == 0; }

void mark_as_damaging(const QString& point)
{
    // Where it cannot be made, the next start tries the medium again.
    const int fd = ::open(damages_mark(point).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

}  // namespace

bool medium_damages_databases(const QString& path)
{
    const auto mount = fuse_mount_of(path);
    if (!mount)
        return false;
    const auto& [key, place, point] = *mount;
    {
        QMutexLocker lock(&trials_lock());
        const auto it = trials_made().constFind(key);
        if (it != trials_made().cend())
            return *it;
    }
    const QString folder = QFileInfo(place).isDir() ? place : QFileInfo(place).absolutePath();
    // What starts cut off during their trial left there goes first, whether
    // or not the medium is to be tried now.
    remove_left_trial_files(folder);
    if (marked_as_damaging(point)) {
        QMutexLocker lock(&trials_lock());
        trials_unfinished().remove(key);
        trials_made().insert(key, true);
        return true;
    }
    const Growth g = try_growing_a_file(folder);
    if (g == Growth::Damages)
        mark_as_damaging(point);
    if (g == Growth::Untried)
        return false;
    QMutexLocker lock(&trials_lock());
    // A trial that could not be finished passes nothing: the medium may be
    // the one that damages, and it is taken as such until a trial is made.
    if (g == Growth::Unchecked) {
        trials_unfinished().insert(key);
        return true;
    }
    trials_unfinished().remove(key);
    trials_made().insert(key, g == Growth::Damages);
    return g == Growth::Damages;
}

QString damaging_medium_message(const QString& path)
{
    bool unchecked = false;
    if (const auto mount = fuse_mount_of(path)) {
        QMutexLocker lock(&trials_lock());
        unchecked = trials_unfinished().contains(mount->key);
    }
    if (unchecked)
        return QStringLiteral("The year database %1 is on a medium served through FUSE (a FAT stick mounted through "
                              "fusefat is one) that has too little free room to check it: such a medium may damage a "
                              "file as it grows, which would destroy a database saved there. Corvale does not open "
                              "the year database there.\r"
                              "Make room on it (1 MB is plenty), copy the year database to a folder on this "
                              "computer's own disk and use it from there, or have the stick mounted by the system "
                              "itself.")
            .arg(QDir::toNativeSeparators(path));
    return QStringLiteral("The year database %1 is on a medium that damages a file as it grows (a FAT stick mounted "
                          "through fusefat does), which would destroy a database saved there. Corvale does not open "
                          "the year database there.\r"
                          "Copy it to a folder on this computer's own disk and use it from there, or have the stick "
                          "mounted by the system itself.")
        .arg(QDir::toNativeSeparators(path));
}

void set_mount_table_file(const QString& file)
{
    mount_table_override() = file;
    QMutexLocker lock(&trials_lock());
    trials_made().clear();
    trials_unfinished().clear();
}

}  // namespace shell
