// The year database files the utilities work on: the current year as the
// main window shows it, and a year's file in a folder whatever the letter
// case of its name.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace utilities {

// The current year, four digits: the main window's year box, or the year
// chosen at start when there is no main window.
QString current_year();
// "cv" + year + ".mdb".
QString year_file_name(const QString& year);
// The year's file in a folder (found in any letter case; the name as given
// when there is none). A folder path ending in "/" or "\" gets no second one.
QString year_file_in(const QString& folder, const QString& year);
// Deletes a file of SQLite's, with the journal it may have left.
void remove_database_file(const QString& path);
// A new, empty file of this run's own beside `beside`, made exclusively
// under a hidden name that no other run or copy of the program can have
// ("." + name + "." + tag + "-" + six random letters): the run may delete
// it without touching anyone else's work. It takes the group and the
// permission bits of `modeOf` (the file it is made from) whatever the
// account's own group and umask, so that everyone who could open that file
// can open this one; without `modeOf`, the bits the umask gives. A medium
// that refuses the mode (a FAT stick) keeps its own. Where the account may
// not give the file that group while the group reaches `beside`'s folder,
// `notice` says that the other staff will not be able to open `beside`.
// "" with the reason when the folder takes no new file.
QString own_temp_file(const QString& beside, const QString& tag, QString* why, const QString& modeOf = QString(),
                      QString* notice = nullptr);
// One picture of the year database `here`, taken by the engine while others
// may go on writing. Where it cannot be taken, the copy's own file `temp`
// (made already) is removed and nothing comes back, with the reason.
std::optional<QByteArray> year_image(const QString& here, const QString& temp, QString* why);
// A reason told of a file this run made under a name of its own (temp),
// told as of the file the user knows (named): temp's path and its bare
// name, which the engine's messages give, are both given as named.
QString told_as(QString text, const QString& temp, const QString& named);
// Removes the temporary files (and their journals) that earlier runs made
// with own_temp_file(beside, tag) and left behind when they ended before
// their end. Only for a run that holds the job's FileJobLock exclusively:
// no run that is still going can own one then. The number removed.
int remove_leftover_temp_files(const QString& beside, const QString& tag);
// Removes the journal beside a closed database file when it is empty: the
// journal a folder with the sticky bit keeps between writes, which a
// finished temporary file no longer needs.
void remove_emptied_journal(const QString& path);
// Moves a finished file to its name, never over a file that has that name
// meanwhile; false (the file left where it was) when one is there. A
// journal left under the name by a database that is gone is removed first:
// the engine would otherwise play it into the new file when it opens it.
bool move_into_place(const QString& from, const QString& to, QString* why);

// Writes a database image (db::image) into the file at path, made empty
// beforehand (own_temp_file), in one pass from its first byte to its last,
// synced to the medium; then reads it back from the medium and checks it:
// the same bytes, and a database the engine finds sound. A medium that
// damages a file grown in place keeps a file written so. False with the
// reason when the file could not be written or did not read back sound; the
// reason names `named` (the file the copy is to become), never path. *full
// is set when it failed for want of room on the medium.
bool write_whole_copy(const QByteArray& image, const QString& path, const QString& named, QString* why, bool* full);

// Reads a database file back from its medium (not what the system kept of
// it in memory) and checks it: a database the engine finds sound
// ("PRAGMA integrity_check"). An empty text when it is; else what is wrong.
QString sound_database(const QString& path);

// Whether the folder's medium lacks room for a file of `bytes` (the disk
// full, or the account's share of it used up): what a failure to make or
// write a file there is put down to.
bool no_room_for(const QString& folder, qint64 bytes);

// One run at a time of a job on a file: held while the object lives, by
// an exclusive lock on a hidden file beside the target ("." + name +
// "." + tag), which the holder removes when it lets go. A second holder,
// in this process or another copy of the program, is refused at once. On
// a medium that keeps no locks every run holds it. The file is made for
// every account that may use the folder to take: one left by another
// account's run is opened for reading when it cannot be opened to write,
// which is all a lock needs.
class FileJobLock {
public:
    FileJobLock(const QString& target, const QString& tag);
    ~FileJobLock();
    FileJobLock(const FileJobLock&) = delete;
    FileJobLock& operator=(const FileJobLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Held by a real lock (not merely on a medium that keeps none): every
    // other run of the job has ended or is waiting.
    bool exclusive() const { return fd_ >= 0 && locked_; }
    // Another run holds the lock (as against a folder that takes no file).
    bool busy() const { return busy_; }
    const QString& error() const { return error_; }
    // The lock's file could not be made for want of room on the medium.
    bool no_room() const { return noRoom_; }

private:
    QString path_;
    int fd_ = -1;
    bool locked_ = false;
    bool busy_ = false;
    bool noRoom_ = false;
    QString error_;
};

}  // namespace utilities
