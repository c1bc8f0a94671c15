#include "platform/shell/shared_files.h"

#include "platform/shell/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace shell {

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

mode_t current_umask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Whether the group of a file with this mode may do more with it than
// everyone else may.
bool group_counts(mode_t mode) { return ((mode >> 3) & 07 & ~mode) != 0; }

// Whether the folder at path lets in nobody outside the group gid but its
// owner: everything in it is out of reach of everyone else whatever its
// own mode says.
bool folder_keeps_to_group(const QString& folder, gid_t gid)
{
    struct stat st {};
    return ::stat(encoded(folder).constData(), &st) == 0 && st.st_gid == gid && !(st.st_mode & S_IXOTH);
}

QString folder_of(const QString& path) { return QFileInfo(path).absolutePath(); }

// Syncs the name of a file just put in the folder to the disk.
void sync_folder(const QString& folder)
{
    const int dir = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

// The model's stat: the file named, or the folder path is in when the
// model is not there.
bool model_stat(const QString& model, const QString& path, struct stat* st)
{
    if (!model.isEmpty() && ::stat(encoded(model).constData(), st) == 0)
        return true;
    return ::stat(encoded(folder_of(path)).constData(), st) == 0;
}

// An unnamed file in the folder, or -1 where the medium makes none.
int unnamed_file(const QString& folder)
{
#ifdef O_TMPFILE
    return ::open(encoded(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)folder;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives the prepared file fd (unnamed, or named `temp`) the name path,
// never over a file of that name. errno EEXIST when one was there. An
// empty file (`made_empty` given) on a medium without hard links or a
// rename that refuses to replace is made under its name at once, as only
// one run can, and handed to made_empty to be shared.
bool name_it(int fd, const QString& temp, const QString& path, const std::function<void(int)>& made_empty)
{
    const QByteArray to = encoded(path);
    if (temp.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0;
    }
    const QByteArray from = encoded(temp);
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    if (errno == EEXIST) {
        ::unlink(from.constData());
        return false;
    }
    // A medium without links: renamed, never over a file of that name.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int err = errno;
    // Nor a rename that refuses to replace (a FAT stick through FUSE): an
    // empty file is made under its name, which never replaces one; a file
    // with content is renamed where no file has the name, so that it
    // appears whole (two runs making it at one moment leave one's whole).
    if (err == EINVAL && made_empty) {
        ::unlink(from.constData());
        const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0)
            return false;
        made_empty(out);
        err = ::fsync(out) == 0 ? 0 : errno;
        ::close(out);
        errno = err;
        return err == 0;
    }
    if (err == EINVAL) {
        if (::access(to.constData(), F_OK) == 0)
            err = EEXIST;
        else if (::rename(from.constData(), to.constData()) == 0)
            return true;
        else
            err = errno;
    }
    ::unlink(from.constData());
    errno = err;
    return false;
}

// The hidden name a file is prepared under before it becomes `name`:
// "." + name + ".making-" + six random letters.
QString making_prefix(const QString& name) { return QStringLiteral(".") + name + QStringLiteral(".making-"); }

bool is_making(const QString& name)
{
    static const QRegularExpression making(QStringLiteral("^\\..+\\.making-[A-Za-z0-9]{6}$"));
    return making.match(name).hasMatch();
}

// Holds a hidden file just made under `name` for as long as fd is open:
// its lock tells another run that its maker is alive. false when the name
// no longer leads to the file (another run took it for a killed run's
// between its making and the lock, and removed it).
bool hold(int fd, const QByteArray& name)
{
    if (::flock(fd, LOCK_EX) != 0)
        return true;   // a medium without locks: nothing is removed there
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Removes the hidden files of this account in the folder that `wanted`
// accepts whose maker has ended (a killed run's): their lock is free. A
// live run's, and another account's, are left.
template <typename Wanted>
void remove_dead_making(const QString& folder, Wanted&& wanted)
{
    const QByteArray f = encoded(folder);
    DIR* dir = ::opendir(f.constData());
    if (!dir)
        return;
    const int dirfd = ::dirfd(dir);
    const uid_t me = ::geteuid();
    while (const struct dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (!is_making(name) || !wanted(name))
            continue;
        struct stat st {};
        if (::fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me)
            continue;
        const int fd = ::openat(dirfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_ino == st.st_ino &&
            held.st_dev == st.st_dev)
            (void)::unlinkat(dirfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A file prepared in path's folder to become path: unnamed where the medium
// allows and `unnamed` asks for it, else under a hidden name of its own
// (set in *temp), held until it is closed. Hidden files that killed runs
// of this account left for path are removed first.
int prepare(const QString& path, bool unnamed, QString* temp)
{
    const QString folder = folder_of(path);
    const QString prefix = making_prefix(QFileInfo(path).fileName());
    remove_dead_making(folder, [&prefix](const QString& name) { return name.startsWith(prefix); });
    temp->clear();
    const int fd = unnamed ? unnamed_file(folder) : -1;
    if (fd >= 0 && QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        return fd;
    if (fd >= 0)
        ::close(fd);
    for (int attempt = 0; attempt < 10; ++attempt) {
        QByteArray name = encoded(folder + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
        const int named = ::mkostemp(name.data(), O_CLOEXEC);
        if (named < 0)
            return -1;
        if (hold(named, name)) {
            *temp = QFile::decodeName(name);
            return named;
        }
        ::close(named);
    }
    errno = EAGAIN;
    return -1;
}

// Makes path from the prepared file's content (written by `fill`, which
// may be empty), shared as the model is. Returns whether it was made.
template <typename Fill>
bool make_from(const QString& path, const struct stat& model, Holds holds, QString* notice, Fill&& fill, bool empty,
               bool unnamed = true)
{
    QString temp;
    const int fd = prepare(path, unnamed, &temp);
    if (fd < 0)
        return false;
    bool shared = share_like(fd, path, model, holds);
    const bool filled = fill(fd) && ::fsync(fd) == 0;
    bool made = filled;
    if (made) {
        std::function<void(int)> madeEmpty;
        if (empty)
            madeEmpty = [&](int out) { shared = share_like(out, path, model, holds); };
        made = name_it(fd, temp, path, madeEmpty);
    } else if (!temp.isEmpty()) {
        const int err = errno;
        ::unlink(encoded(temp).constData());
        errno = err;
    }
    const int err = errno;
    ::close(fd);
    // An unnamed file that cannot be given a name (a medium or a rule that
    // refuses the link): made again under a name of its own.
    if (filled && !made && temp.isEmpty() && err != EEXIST && err != ENOSPC && err != EDQUOT)
        return make_from(path, model, holds, notice, fill, empty, false);
    if (made) {
        sync_folder(folder_of(path));
        if (!shared && notice)
            *notice = unshared_notice(path, QString(), model);
    }
    errno = err;
    return made;
}

}  // namespace

QString shared_model()
{
    const QDir folder(program_folder());
    static const QRegularExpression year(QStringLiteral("^cv[0-9]{4}\\.mdb$"), QRegularExpression::CaseInsensitiveOption);
    QString latest;
    for (const QString& name : folder.entryList(QDir::Files))
        if (year.match(name).hasMatch() && (latest.isEmpty() || name.mid(2, 4) > latest.mid(2, 4)))
            latest = name;
    return latest.isEmpty() ? folder.path() : folder.filePath(latest);
}

bool for_all_staff(const QString& path)
{
    const QString program = QFileInfo(program_folder()).canonicalFilePath();
    const QString folder = QFileInfo(folder_of(path)).canonicalFilePath();
    if (program.isEmpty() || folder.isEmpty())
        return false;
    return folder == program || QFileInfo(folder).absolutePath() == program;
}

mode_t shared_mode(const struct stat& model, Holds holds)
{
    if (holds == Holds::YearData)
        return model.st_mode & 0666;
    // The program's notes are read and written by whoever may use the
    // model, whatever the umask of the account that makes them.
    mode_t mode = 0600 | (0666 & ~current_umask());
    if (model.st_mode & 0060)
        mode |= 0060;
    if (model.st_mode & 0006)
        mode |= 0006;
    return mode;
}

bool share_like(int fd, const QString& path, const struct stat& model, Holds holds)
{
    struct stat made {};
    const uid_t me = ::geteuid();
    // Another account's file is left as it is.
    if (::fstat(fd, &made) != 0 || (made.st_uid != me && me != 0))
        return true;
    const bool folder = S_ISDIR(made.st_mode);
    mode_t mode = folder ? (model.st_mode & 07777) : shared_mode(model, holds);
    bool grouped = made.st_gid == model.st_gid && (me != 0 || made.st_uid == model.st_uid);
    if (!grouped)
        grouped = ::fchown(fd, me == 0 ? model.st_uid : uid_t(-1), model.st_gid) == 0;
    // Outside the group, the group's part of the mode reaches nobody: where
    // the folder keeps out all but that group, everyone who reaches the file
    // is given it.
    const bool widened = !grouped && group_counts(mode) && folder_keeps_to_group(folder_of(path), model.st_gid);
    if (widened)
        mode |= (mode >> 3) & 07;
    if ((made.st_mode & 07777) != mode)
        (void)::fchmod(fd, mode);
    return grouped || widened || !group_counts(mode);
}

bool make_shared_file(const QString& path, const struct stat& model, Holds holds, QString* notice)
{
    return make_from(path, model, holds, notice, [](int) { return true; }, true);
}

int open_shared_file(const QString& path, int flags, const QString& model, Holds holds, QString* notice)
{
    const QByteArray p = encoded(path);
    flags = (flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(p.constData(), flags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        struct stat st {};
        if (!model_stat(model, path, &st))
            return -1;
        // Made meanwhile by another run: opened as it is.
        if (!make_shared_file(path, st, holds, notice) && errno != EEXIST)
            return -1;
    }
    return -1;
}

namespace {

// Writes content over the file fd holds, as it is (its owner, group and
// mode kept): the room it needs is taken first, so that a full disk or a
// size limit leaves the older content whole.
bool write_over(int fd, const QByteArray& content)
{
    const off_t size = off_t(content.size());
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    for (off_t done = 0; done < size;) {
        const ssize_t w = ::pwrite(fd, content.constData() + done, size_t(size - done), done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += w;
    }
    // Only a longer file is cut to the new size: a medium that keeps no
    // sparse files (a FAT stick through FUSE) refuses a truncation that
    // would not shorten the file, even for its owner.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (st.st_size > size && ::ftruncate(fd, size) != 0)
        return false;
    return ::fsync(fd) == 0;
}

// Replaces the file path, whole, with content under a hidden name renamed
// over it, shared as the model is. *refused is set when the folder refused
// only the rename (a folder with the sticky bit, and another account's
// file): nothing was changed then.
bool replace_whole(const QString& path, const QByteArray& content, const struct stat& model, Holds holds,
                   bool* refused)
{
    *refused = false;
    QString temp;
    const int fd = prepare(path, false, &temp);
    if (fd < 0)
        return false;
    (void)share_like(fd, path, model, holds);
    const QByteArray from = encoded(temp);
    // The hidden file is held, open, until it has its name.
    const bool done = write_over(fd, content);
    int err = errno;
    if (done && ::rename(from.constData(), encoded(path).constData()) == 0) {
        ::close(fd);
        sync_folder(folder_of(path));
        return true;
    }
    if (done) {
        err = errno;
        *refused = err == EPERM || err == EACCES;
    }
    ::unlink(from.constData());
    ::close(fd);
    errno = err;
    return false;
}

}  // namespace

bool write_shared_file(const QString& path, const QByteArray& content, const QString& model, Holds holds, bool keep,
                       QString* notice)
{
    const QByteArray p = encoded(path);
    struct stat there {};
    const bool exists = ::lstat(p.constData(), &there) == 0;
    if (exists && keep) {
        errno = EEXIST;
        return S_ISREG(there.st_mode);
    }
    if (exists && !S_ISREG(there.st_mode)) {
        errno = EISDIR;
        return false;
    }
    struct stat st {};
    if (!model_stat(model, path, &st))
        return false;
    const auto write = [&content](int out) { return write_over(out, content); };
    if (!exists) {
        if (make_from(path, st, holds, notice, write, content.isEmpty()))
            return true;
        // Made meanwhile by another run: kept, or replaced as one that was
        // there.
        if (errno != EEXIST || ::lstat(p.constData(), &there) != 0 || !S_ISREG(there.st_mode))
            return false;
        if (keep)
            return true;
    }
    // One there is replaced whole where the folder lets this account; in a
    // folder with the sticky bit another account's file is written over as
    // it is, which every member of staff may do.
    bool refused = false;
    if (replace_whole(path, content, st, holds, &refused))
        return true;
    if (!refused)
        return false;
    const int out = ::open(p.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0)
        return false;
    // Held meanwhile: a reader that holds it too sees the older content or
    // the new, whole.
    (void)::flock(out, LOCK_EX);
    bool done = write_over(out, content);
    const int err = errno;
    done = ::close(out) == 0 && done;
    errno = done ? 0 : err;
    return done;
}

bool copy_shared(const QString& from, const QString& to, const QString& model, Holds holds, bool keep,
                 QString* notice)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    return write_shared_file(to, content, model, holds, keep, notice);
}

bool make_shared_folder(const QString& path, const QString& model)
{
    struct stat st {};
    if (!model_stat(model, path, &st))
        return false;
    QByteArray temp = encoded(folder_of(path) + QStringLiteral("/.") + QFileInfo(path).fileName() +
                              QStringLiteral(".making-XXXXXX"));
    if (!::mkdtemp(temp.data()))
        return false;
    const int fd = ::open(temp.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        (void)share_like(fd, path, st, Holds::YearData);
        ::close(fd);
    }
    const QByteArray to = encoded(path);
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const int err = errno;
    if (err == EINVAL && ::access(to.constData(), F_OK) != 0 && ::rename(temp.constData(), to.constData()) == 0)
        return true;
    ::rmdir(temp.constData());
    // Made meanwhile by another run.
    return QFileInfo(path).isDir();
}

void remove_own_leftovers(const QString& folder)
{
    remove_dead_making(folder, [](const QString&) { return true; });
    for (const QString& inner : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        remove_dead_making(QDir(folder).filePath(inner), [](const QString&) { return true; });
}

QString unshared_notice(const QString& named, const QString& modelName, const struct stat& model)
{
    struct stat folder {};
    if (!group_counts(model.st_mode) || ::stat(encoded(folder_of(named)).constData(), &folder) != 0 ||
        folder.st_gid != model.st_gid)
        return {};
    const struct group* g = ::getgrgid(model.st_gid);
    const QString group = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(model.st_gid);
    const QString name = QFileInfo(named).fileName();
    const QString from = modelName.isEmpty() ? QStringLiteral("the year database") : QFileInfo(modelName).fileName();
    // A copy of the same name is named by its folder too.
    return QStringLiteral("%1 could not be given the group \"%2\" that %3 has, so the other staff will not be able "
                          "to open it. Ask the school's IT person to give it that group.")
        .arg(name == from ? named : name, group, from);
}

}  // namespace shell
