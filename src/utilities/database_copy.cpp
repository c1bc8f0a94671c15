#include "utilities/database_copy.h"

#include "platform/db/db.h"
#include "store/basCV.h"
#include "store/schema.h"
#include "store/structure_tests.h"
#include "utilities/year_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace utilities {

namespace {

// Whether two paths reach one file or folder, whatever way each goes (a
// link, a second mount of the same folder, a share mapped twice on one
// system): the same device and inode.
bool same_node(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether the other file is the year database's own: the same file, or its
// name (in any letter case) in the year's own folder.
bool same_file(const QString& here, const QString& there)
{
    const QFileInfo h(here), t(there);
    return same_node(here, there) || (same_node(h.absolutePath(), t.absolutePath()) &&
                                      h.fileName().compare(t.fileName(), Qt::CaseInsensitive) == 0);
}

// The file's bytes as its medium holds them.
bool read_back(const QString& path, QByteArray* bytes, QString* why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("'%1' could not be read back (%2).").arg(path, f.errorString());
        return false;
    }
    ::posix_fadvise(f.handle(), 0, 0, POSIX_FADV_DONTNEED);
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *why = QStringLiteral("'%1' could not be read back (%2).").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Whether the file can be read from its first byte to its last.
bool readable(const QString& path)
{
    QByteArray bytes;
    QString why;
    return read_back(path, &bytes, &why) && bytes.size() == QFileInfo(path).size();
}

// Whether a database file holds the database another holds, page for page:
// the counters a copy into a file sets anew in its header aside (the
// change counter, the schema cookie, the version that wrote it).
bool same_database(const QByteArray& file, const QByteArray& wanted)
{
    if (file.size() != wanted.size() || file.size() < 100)
        return false;
    const auto kept = [&](qsizetype from, qsizetype to) {
        return std::equal(file.constData() + from, file.constData() + to, wanted.constData() + from);
    };
    return kept(0, 24) && kept(28, 40) && kept(44, 92) && kept(100, file.size());
}

// A database file held as the engine holds one it writes (a write lock on
// each of its lock bytes, through a description of its own), while the
// object lives. Not held while another program reads or writes the file,
// once waitMs milliseconds have passed; a file that cannot be opened to
// be written, or a medium that keeps no locks, holds nothing back.
class OlderCopyHold {
public:
    OlderCopyHold(const QString& path, int waitMs)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0)
            return;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000000;   // the engine's lock bytes: pending, reserved, shared
        lock.l_len = 512;
        QElapsedTimer waited;
        waited.start();
        while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
            const int err = errno;
            if (err == EINTR)
                continue;
            const bool busy = err == EAGAIN || err == EACCES;
            if (!busy)
                return;   // no locks kept there
            if (waited.elapsed() >= waitMs) {
                held_ = false;
                return;
            }
            QThread::msleep(20);
        }
    }
    ~OlderCopyHold()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OlderCopyHold(const OlderCopyHold&) = delete;
    OlderCopyHold& operator=(const OlderCopyHold&) = delete;

    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = true;
};

// Whether a journal holds no save to roll back: empty, or its header
// cleared as the engine clears one it keeps.
bool journal_is_spent(const QString& journal)
{
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(28);
    return head.count('\0') == head.size();
}

// Why a copy out was refused for want of room. A copy over an earlier one
// is made whole beside it before it replaces it, so the medium must hold
// both at once: the user is told so, with the new copy's size where it is
// known (bytes, else -1).
QString no_room_for_copy(const QString& there, qint64 bytes)
{
    if (!QFileInfo::exists(there))
        return QStringLiteral("The disk is full: there is no room for the copy '%1'.").arg(there);
    const QString size = bytes < 0 ? QString()
                                   : QStringLiteral(" (the new copy takes %1)")
                                         .arg(QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat));
    return QStringLiteral("The disk is full: there is no room for the new copy '%1' beside the earlier one. The earlier "
                          "copy is replaced only once the new one is whole on the disk, so the disk needs room for both "
                          "at once%2. Make room on it, or make the copy in another folder.")
        .arg(there, size);
}

}  // namespace

FileLabels file_labels(const QString& path, const QString& year, bool refreshed)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return {QStringLiteral("File : "), refreshed ? QStringLiteral("Date and Time : ") : QStringLiteral("Date / Time : ")};
    // The general date form, day first.
    return {QStringLiteral("File : ") + year_file_name(year),
            QStringLiteral("Date / Time : ") + fi.lastModified().toString(QStringLiteral("dd/MM/yyyy h:mm:ss AP"))};
}

bool copy_out(const QString& here, const QString& there, QString* why)
{
    if (same_file(here, there)) {
        *why = QStringLiteral("The other location is the database's own folder.");
        return false;
    }
    // One copy at a time to a file; a live copy's own file is never touched.
    const FileJobLock lock(there, QStringLiteral("copying-out"));
    if (!lock.held()) {
        *why = lock.busy()      ? QStringLiteral("Another copy of the database is being made in '%1' just now.")
                                      .arg(QFileInfo(there).absolutePath())
               : lock.no_room() ? no_room_for_copy(there, -1)
                                : lock.error();
        return false;
    }
    if (lock.exclusive())
        remove_leftover_temp_files(there, QStringLiteral("copying"));
    const QString folder = QFileInfo(there).absolutePath();
    // Whether the copy replaces an older one is settled now: a file given
    // the name by someone else while this run waits is never replaced.
    const bool overOlder = QFileInfo::exists(there);
    // The copy is written whole under a name of this run's own, read back
    // from the medium and checked, and only then given its name: an older
    // copy there is as it was until the copy that replaces it is sound. The
    // name is taken first, so that a run that waits for the year database
    // (held by another program) owns its file meanwhile.
    QString notice;
    const QString temp = own_temp_file(there, QStringLiteral("copying"), why, here, &notice);
    if (temp.isEmpty()) {
        if (no_room_for(folder, QFileInfo(here).size()))
            *why = no_room_for_copy(there, QFileInfo(here).size());
        return false;
    }
    // One picture of the year database, taken by the engine while others
    // may go on writing.
    const std::optional<QByteArray> picture = year_image(here, temp, why);
    if (!picture)
        return false;
    const QByteArray& image = *picture;
    bool noRoom = false;
    if (!write_whole_copy(image, temp, there, why, &noRoom)) {
        remove_database_file(temp);
        if (noRoom)
            *why = no_room_for_copy(there, image.size());
        return false;
    }
    if (!overOlder || !QFileInfo::exists(there)) {
        if (!move_into_place(temp, there, why)) {
            remove_database_file(temp);
            return false;
        }
        *why = notice;
        return true;
    }
    // A save of the older copy that was cut off (its journal beside it) is
    // finished first as the engine finishes one, by rolling it back: the
    // older copy is then whole on its own, as every reader of it sees it,
    // and stays so if the new copy never takes its place. The journal is
    // never separated from the older copy: played into the new copy it
    // would damage it, and gone from the older one before the new copy
    // stands in its place it would leave a half-done save there.
    const QString journal = there + QStringLiteral("-journal");
    if (QFileInfo(journal).size() > 0) {
        QString failure;
        bool busy = false;
        try {
            auto older = db::Database::open(there);
            older->scalar(QStringLiteral("PRAGMA schema_version"));
        } catch (const db::Error& e) {
            failure = e.description();
            busy = e.number() == db::errLocked || e.number() == db::errLockedTable;
        }
        if (!failure.isEmpty()) {
            remove_database_file(temp);
            *why = busy ? QStringLiteral("Couldn't copy the database to '%1': another user holds it (database is locked).")
                              .arg(there)
                        : QStringLiteral("The older copy '%1' holds a save that was cut off, and it could not be finished "
                                         "(%2). Move the older copy and its journal '%3' away together, or make the copy in "
                                         "another folder.")
                              .arg(there, failure, journal);
            return false;
        }
    }
    // Another copy of the program in the middle of reading or saving the
    // older copy is not cut off: the older copy is held as the engine holds
    // a file it writes while the new one takes its place, and the copy is
    // refused while another holds it.
    const OlderCopyHold hold(there, 2000);
    if (!hold.held()) {
        remove_database_file(temp);
        *why = QStringLiteral("Couldn't copy the database to '%1': another user holds it (database is locked).").arg(there);
        return false;
    }
    // What is left beside the older copy now holds no save to roll back (the
    // engine empties a journal it keeps): it goes with the older copy. One
    // that holds a save again (another program's, cut off meanwhile) stays
    // with the older copy, and the copy is refused.
    if (QFileInfo::exists(journal)) {
        if (!journal_is_spent(journal)) {
            remove_database_file(temp);
            *why = QStringLiteral("Couldn't copy the database to '%1': another user holds it (database is locked).").arg(there);
            return false;
        }
        if (!QFile::remove(journal)) {
            remove_database_file(temp);
            *why = QStringLiteral("The older copy's journal '%1' could not be removed.").arg(journal);
            return false;
        }
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(there).constData()) != 0) {
        const int err = errno;
        remove_database_file(temp);
        *why = QStringLiteral("The copy could not be given the name '%1' (%2).")
                   .arg(there, QString::fromLocal8Bit(std::strerror(err)));
        return false;
    }
    *why = notice;
    return true;
}

namespace {

// Brings the file at path to the current schema, as the program does with
// a year it opens; the year database's own path is put back afterwards.
void upgrade_file(const QString& path)
{
    basCV::release_database();
    const QString kept = basCV::sDbpath;
    basCV::sDbpath = path;
    try {
        basCV::structure_tests();
    } catch (...) {
        basCV::release_database();
        basCV::sDbpath = kept;
        throw;
    }
    basCV::release_database();
    basCV::sDbpath = kept;
}

// Writes a year database (an image) beside the year file `here`, whole and
// read back, under a name no file there has: "cv2016 as it was.mdb", else
// "cv2016 as it was (2).mdb" and on. The file's path, or "" with the reason.
QString keep_beside(const QString& here, const QByteArray& image, QString* why)
{
    const QFileInfo year(here);
    const QString temp = own_temp_file(here, QStringLiteral("keeping"), why, here);
    if (temp.isEmpty())
        return {};
    const QString first = year.absoluteDir().filePath(year.completeBaseName() + QStringLiteral(" as it was.mdb"));
    bool full = false;
    if (!write_whole_copy(image, temp, first, why, &full)) {
        remove_database_file(temp);
        return {};
    }
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? first
                                    : year.absoluteDir().filePath(QStringLiteral("%1 as it was (%2).mdb")
                                                                      .arg(year.completeBaseName())
                                                                      .arg(n));
        if (QFileInfo::exists(name))
            continue;
        if (move_into_place(temp, name, why))
            return name;
        if (!QFileInfo::exists(name))
            break;
    }
    remove_database_file(temp);
    return {};
}

QString faults_text(const QStringList& faults)
{
    const int shown = 6;
    QString text = faults.mid(0, shown).join(QLatin1Char('\r'));
    if (faults.size() > shown)
        text += QStringLiteral("\r(and %1 more)").arg(faults.size() - shown);
    return text;
}

}  // namespace

bool copy_in(const QString& there, const QString& here, QString* why, bool* unchanged)
{
    if (unchanged)
        *unchanged = true;
    if (same_file(here, there)) {
        *why = QStringLiteral("The other location is the database's own folder.");
        return false;
    }
    const QString refused = QStringLiteral("The copy in the other location is not a sound Corvale database: ");
    QByteArray image;
    try {
        auto copy = db::Database::open(there, db::OpenOptions{true});
        const QString check = copy->scalar(QStringLiteral("PRAGMA integrity_check")).text();
        if (check != QLatin1String("ok"))
            throw db::Error(db::errNotDatabase, QStringLiteral("'%1' is damaged (%2).").arg(there, check));
        image = db::image(*copy);
        copy->close();
    } catch (const db::Error& e) {
        // A copy that could not be read (the stick pulled out, a share gone,
        // a failing medium) is not shown unsound: nothing is known of it.
        // The engine may take a read that failed part-way for damage.
        *why = e.number() == db::errDiskIO || e.number() == db::errFileNotFound || !readable(there)
                   ? QStringLiteral("The copy '%1' in the other location could not be read: the memory stick or share "
                                    "it is on may have been removed, or may be failing. Nothing was brought in.")
                         .arg(there)
                   : refused + e.description();
        // What copies ended part-way left beside the live file goes all
        // the same, whatever this run brings.
        const FileJobLock lock(here, QStringLiteral("copying-in"));
        if (lock.exclusive())
            remove_leftover_temp_files(here, QStringLiteral("incoming"));
        return false;
    }
    // One copy at a time into a file; a live copy's own file is never
    // touched, and the leftovers of copies that ended part-way are removed.
    const FileJobLock lock(here, QStringLiteral("copying-in"));
    const QString folder = QFileInfo(here).absolutePath();
    const QString full = QStringLiteral("The disk is full: there is no room to bring the copy into '%1'.").arg(folder);
    if (!lock.held()) {
        *why = lock.busy() ? QStringLiteral("Another copy is being brought in just now.")
               : lock.no_room() ? full
                                : lock.error();
        return false;
    }
    if (lock.exclusive()) {
        remove_leftover_temp_files(here, QStringLiteral("incoming"));
        remove_leftover_temp_files(here, QStringLiteral("keeping"));
    }
    // The copy is brought up to date and checked in a file of this run's
    // own beside the live one; only a copy the program can use replaces it.
    const QString temp = own_temp_file(here, QStringLiteral("incoming"), why);
    if (temp.isEmpty()) {
        if (no_room_for(folder, image.size()))
            *why = full;
        return false;
    }
    struct Removal {
        QString path;
        ~Removal() { remove_database_file(path); }
    } removal{temp};
    bool noRoom = false;
    if (!write_whole_copy(image, temp, QStringLiteral("The copy brought in"), why, &noRoom)) {
        if (noRoom)
            *why = full;
        return false;
    }
    std::unique_ptr<db::Database> made;
    try {
        upgrade_file(temp);
        made = db::Database::open(temp);
        const QStringList faults = schema::layout_faults(*made);
        if (!faults.isEmpty()) {
            *why = QStringLiteral("The copy in the other location is not a Corvale database this program can use:") +
                   QLatin1Char('\r') + faults_text(faults);
            return false;
        }
        const QString check = made->scalar(QStringLiteral("PRAGMA integrity_check")).text();
        if (check != QLatin1String("ok"))
            throw db::Error(db::errNotDatabase, QStringLiteral("'%1' is damaged (%2).").arg(there, check));
    } catch (const db::Error& e) {
        *why = e.number() == db::errDiskFull
                   ? full
                   : QStringLiteral("The copy in the other location could not be brought up to date: ") +
                         told_as(e.description(), temp, there);
        return false;
    } catch (const std::exception& e) {
        *why = QStringLiteral("The copy in the other location could not be brought up to date: ") +
               told_as(QString::fromUtf8(e.what()), temp, there);
        return false;
    }
    // Every use this program holds is given back, so that nothing of the
    // program keeps the old file open under the new one.
    basCV::release_database();
    // The year database as it was is kept, to be put back should the copy
    // not read back as it was written.
    QByteArray before;
    QByteArray wanted;
    QString unsound;
    bool copied = false;
    try {
        made->close();
        if (!read_back(temp, &wanted, why)) {
            *why = told_as(*why, temp, there);
            return false;
        }
        made = db::Database::open(temp, db::OpenOptions{true});
        // Read back while nobody else may write to it: the file holds the
        // copy page for page, and the engine finds it sound.
        db::backup(*made, here, 500, [&] {
            QByteArray written;
            QString whyNot;
            if (!read_back(here, &written, &whyNot))
                unsound = whyNot;
            else if (!same_database(written, wanted))
                unsound = QStringLiteral("'%1' did not read back as it was written.").arg(here);
            else if (const QString check = sound_database(here); !check.isEmpty())
                unsound = QStringLiteral("'%1' did not read back as a sound database (%2).").arg(here, check);
        }, &before, &copied);
    } catch (const db::Error& e) {
        // Refused before the copy reached the year file: it is as it was.
        if (!copied) {
            *why = e.number() == db::errDiskFull ? full : e.description();
            return false;
        }
        // The copy is in the year file, and could not be read back.
        unsound = e.description();
    }
    if (unsound.isEmpty())
        return true;
    if (unchanged)
        *unchanged = false;
    if (before.isEmpty()) {
        *why = unsound + QLatin1Char('\r') +
               QStringLiteral("The year file '%1' holds the copy as it reached the disk; it held no database before.")
                   .arg(here);
        return false;
    }
    // The year database as it was is put back.
    try {
        auto earlier = db::Database::in_memory(before);
        db::backup(*earlier, here, 2000);
        *why = unsound + QLatin1Char('\r') + QStringLiteral("Your database has been put back as it was.");
        if (unchanged)
            *unchanged = true;
        return false;
    } catch (const db::Error& e) {
        *why = unsound + QLatin1Char('\r') +
               QStringLiteral("Your database could not be put back as it was (%1): the year file '%2' holds the copy "
                              "brought in, which did not read back as it should.")
                   .arg(e.description(), here);
    }
    // Nothing of the year as it was is lost: it is written beside the year
    // file under a name of its own.
    QString whyNot;
    const QString kept = keep_beside(here, before, &whyNot);
    *why += QLatin1Char('\r') +
            (kept.isEmpty()
                 ? QStringLiteral("Your database as it was could not be kept beside it either (%1).").arg(whyNot)
                 : QStringLiteral("Your database as it was is kept in '%1'. To go back to it, close Corvale and give "
                                  "that file the year file's name, %2, in place of the one there.")
                       .arg(kept, QFileInfo(here).fileName()));
    return false;
}

}  // namespace utilities
