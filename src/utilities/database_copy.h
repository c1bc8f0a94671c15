// Copies of the year database between the program folder and another folder
// (a memory stick, a share): taken through the database engine's own copy,
// never a file copy of a database that may be open, so a copy is always a
// whole, consistent database.
#pragma once

#include <QString>

namespace utilities {

// The texts of a side's two labels for the year file at path.
struct FileLabels {
    QString file;       // "File : cv2016.mdb", or "File : "
    QString dateTime;   // "Date / Time : " and the file's last change
};
// refreshed: the labels after a change of folder, whose empty date reads
// "Date and Time : ".
FileLabels file_labels(const QString& path, const QString& year, bool refreshed = false);

// Here to there: the copy is written whole, from its first byte to its
// last, beside the there-file under a temporary name of the run's own,
// read back from the medium and checked (the same bytes, a database the
// engine finds sound), and only then given its name, over an older copy
// (whose journal, left by a save that died, goes first). False with the
// reason when it failed (the full disk named as such; over an older copy
// the disk needs room for both at once; refused while another program
// reads or saves the older copy); an older copy is then as it was and no
// temporary file is left.
// A new copy takes the here-file's group and permission bits; true with a
// notice in why when the account could not give it the group, which the
// other staff then lack. One copy to a file at a
// time: another refuses, and the first removes the temporary files that
// copies ended part-way left there.
bool copy_out(const QString& here, const QString& there, QString* why);

// There to here: the there-file must be a year database that passes the
// engine's integrity check, else it is refused. It is brought to the
// current schema in a temporary file of the run's own and must then hold
// every table and column the program uses, else it is refused with the
// ones it lacks. Every use of the year
// database is given back first; the here-file is then replaced within one
// transaction of the engine, so another copy of the program that holds it
// refuses the copy, and read back before anyone else may write to it: one
// that does not read back as the copy is put back as it was. False with
// the reason; the here-file is then as it was, unless unchanged (when
// given) is set false: the copy reached it and could not be put back, and
// the reason says what it holds and where the year as it was is kept
// beside it.
// One copy in at a time: another refuses, and the first removes the
// temporary files that copies in ended part-way left in the folder.
bool copy_in(const QString& there, const QString& here, QString* why, bool* unchanged = nullptr);

}  // namespace utilities
