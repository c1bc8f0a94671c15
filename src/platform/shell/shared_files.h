// The files and folders the program makes for every member of staff: the
// year file's journal, copies of a year file, the preferred-year file, the
// error log and the program folder's own folders ("backup", "Emailed
// documents", ...). One rule for all of them:
// - a file or folder that is there is opened as it is, never with a request
//   to make it (a kernel that protects regular files in folders with the
//   sticky bit refuses such a request for another account's file);
// - one that is not there appears already shared: with the group of its
//   model (the year file it belongs to, or the folder it is made in) and so
//   that whoever may write the model may write it; it is prepared unnamed
//   or under another name and only then given its name, so that a run that
//   ends at any moment leaves nothing the others cannot use;
// - where this account may not give it the model's group (its login lacks
//   that group), a folder that keeps out everyone outside that group lets
//   the file's own mode open it to everyone who reaches it; elsewhere the
//   caller is told that the other staff will not be able to use it.
// A private copy (one handed to the mail program) follows none of this.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

namespace shell {

// What a shared file holds, which decides who may read it.
enum class Holds {
    // A year file's data (a journal, a copy): read by exactly whom the
    // model lets read it.
    YearData,
    // The program's own notes (the preferred year, the error log): read
    // and written by whoever may read or write the model, whatever the
    // account's umask.
    ProgramNotes,
};

// The year file of the program folder whose group and mode the program's
// own files follow: the latest year's file there, or the program folder
// itself when it holds none yet.
QString shared_model();

// Whether a file of this path is made for all the staff: it lies in the
// program folder or in one of the program folder's own folders.
bool for_all_staff(const QString& path);

// The mode a file made for all the staff takes from its model's stat.
mode_t shared_mode(const struct stat& model, Holds holds);

// Gives a file or folder this account has open, which is or will be
// `path`, the model's group and the mode (shared_mode of the file's own
// kind; a folder takes the model folder's whole mode). Under root the
// model's owner as well. false when the group could not be given and the
// other staff will not be able to use the file; the file then keeps the
// widest mode that is still safe.
bool share_like(int fd, const QString& path, const struct stat& model, Holds holds);

// Opens path with flags (O_WRONLY, O_RDWR, O_APPEND, O_TRUNC; never
// O_CREAT) when it is there. When it is not, makes it empty, shared as
// its model is, and opens it: the file appears under its name already
// shared. -1 with errno when neither could be done. `notice`, when given,
// is set to what the user must be told when the file was made but the other
// staff will not be able to use it.
int open_shared_file(const QString& path, int flags, const QString& model, Holds holds, QString* notice = nullptr);

// Makes the empty file path, shared as the model is, unless something of
// that name is already there. Returns whether this call made it; errno
// EEXIST when it was there.
bool make_shared_file(const QString& path, const struct stat& model, Holds holds, QString* notice = nullptr);

// Writes content as the file path: one not there appears, whole, shared
// as the model is; one there is replaced whole, shared as the model is, or
// where a folder with the sticky bit keeps another account's file, written
// over as it is, never emptied first, once the room it needs is taken and
// while it is held (flock) against readers that hold it; with keep, one
// there is left as it is (another run made it meanwhile) and counts as
// written. false with errno when it could not be written: an older file
// is then as it was. On a medium without hard links or a rename that
// refuses to replace (a FAT stick), a file not there is renamed into place
// only where no file has its name.
//
// A file is prepared under a hidden name (".NAME.making-" and six letters)
// where it cannot be made unnamed; the run holds it (flock) until it has
// its name. Those a killed run of this account left for the same name are
// removed when the next run prepares one.
bool write_shared_file(const QString& path, const QByteArray& content, const QString& model, Holds holds,
                       bool keep = false, QString* notice = nullptr);

// Copies the file from to `to`: one not there appears, whole, shared as
// the model is; one there is written over as it is, or with keep left as
// it is (another run made it meanwhile) and the copy counts as made.
bool copy_shared(const QString& from, const QString& to, const QString& model, Holds holds, bool keep = false,
                 QString* notice = nullptr);

// Removes the hidden files being made (".NAME.making-" and six letters)
// that runs of this account which have ended left in the folder and the
// folders in it. Those of a run still going, and other accounts', are left.
void remove_own_leftovers(const QString& folder);

// Makes the folder path, shared as the model folder is (its group and its
// whole mode), unless one is there. Whether a folder is there now.
bool make_shared_folder(const QString& path, const QString& model);

// The notice that `named` could not be given the group of `model`, so that
// the other staff will not be able to use it: "" when the folder it lies in
// is not of that group (a stick, a folder of the account's own), which no
// other member of staff reaches through the group anyway.
QString unshared_notice(const QString& named, const QString& modelName, const struct stat& model);

}  // namespace shell
