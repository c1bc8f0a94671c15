// The media a year database may not be used on. A database is written in
// place: its pages are rewritten and the file grows as records are added.
// A FAT stick mounted through fusefat (a FUSE file system, experimental by
// its own account) damages a file that grows in place, so a year database
// used there is destroyed a few saves later, each of which seemed to work.
// Files written whole (a copy of a year database, the preferred-year file)
// come out right there, so copies to and from such a stick are made as on
// any other medium. A FAT or exFAT stick that the system mounts itself, or
// exFAT through FUSE, keeps a database whole.
#pragma once

#include <QString>
#include <optional>

namespace shell {

// One line of a mount table in the form of /proc/self/mountinfo: the mount
// point, with its escapes (\040 for a space ...) undone, the file system's
// type ("ext4", "fuse.fusefat") and the mounted source.
struct Mount {
    QString point;
    QString type;
    QString source;
};

// The mount that holds path (an absolute path, its links resolved) in a
// mount table of that form: of the mounts whose point path lies under, the
// last listed of the longest point (a later mount over the same point hides
// an earlier one). None when the table holds no such line.
std::optional<Mount> mount_holding(const QString& path, const QString& table);

// Whether the mount is one that damages a file written in place.
bool damages_files_written_in_place(const Mount& mount);

// Whether the medium that holds path (a file, or the folder a file is to be
// made in) damages a file written in place, read from the process's mount
// table. false when the table cannot be read.
bool medium_damages_databases(const QString& path);

// What a user is told when the year database at path lies on such a
// medium: that it is not used there, and what to do instead.
QString damaging_medium_message(const QString& path);

// Tests hand the program a mount table of their own: the file read in
// place of the process's own (empty: the process's own again).
void set_mount_table_file(const QString& file);

}  // namespace shell
