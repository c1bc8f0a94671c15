// The media a year database may not be used on. A database is written in
// place: its pages are rewritten and the file grows as records are added.
// Some file systems that run as a program of their own through FUSE (a FAT
// stick through fusefat) damage a file that grows once it has been closed
// and opened again, so a year database used there is destroyed a few saves
// later, each of which seemed to work. Such a medium is known by what it
// does: a small file grown there as the engine grows a database must read
// back as it was written. The file systems of the system itself (ext4, a
// FAT or exFAT stick the system mounts, a network share) are taken as they
// are. Files written whole, from the first byte to the last, come out right
// on such a medium, so copies to and from it are written that way.
#pragma once

#include <QString>
#include <optional>

namespace shell {

// One line of a mount table in the form of /proc/self/mountinfo: the mount's
// id, its device ("0:40"), the mount point, with its escapes (\040 for a
// space ...) undone, the file system's type ("ext4", "fuse.fusefat") and
// the mounted source.
struct Mount {
    QString id;
    QString device;
    QString point;
    QString type;
    QString source;
};

// The mount that holds path (an absolute path, its links resolved) in a
// mount table of that form: of the mounts whose point path lies under, the
// last listed of the longest point (a later mount over the same point hides
// an earlier one). None when the table holds no such line.
std::optional<Mount> mount_holding(const QString& path, const QString& table);

// Whether the mount is served by a program through FUSE, whatever name and
// subtype its options gave it: the kernel calls every such mount "fuse" or
// "fuseblk", with the subtype after a dot.
bool served_through_fuse(const Mount& mount);

// What a folder's medium does with a file that grows after it was closed
// and opened again, as a database file grows: keeps it (Sound), damages it
// or refuses to grow it (Damages), cannot be tried (Untried: no file may be
// made there, for want of the right to write), or could not be tried to the
// end (Unchecked: the trial file found no room, or was refused part-way).
// The trial file, hidden, is removed.
enum class Growth { Sound, Damages, Untried, Unchecked };
Growth try_growing_a_file(const QString& folder);

// Removes the trial files that trials cut off (a start killed part-way) left
// in the folder; a trial still running keeps its own. The number removed.
int remove_left_trial_files(const QString& folder);

// Whether the medium that holds path (a file, or the folder a file is to be
// made in) damages a file written in place: a FUSE mount, in the process's
// mount table, whose trial (once for each mount in a run) damaged its file,
// or could not be finished (tried again at the next call): a medium not
// tried to the end is not taken as sound. A medium whose trial damaged its
// file is marked so by an empty hidden file at its top
// (".corvale-medium-damages"), and is not tried again at later starts: each
// trial there leaves the clusters of its damaged file lost. false when the
// table cannot be read, or when no file may be made there (nothing is saved
// there either).
bool medium_damages_databases(const QString& path);

// What a user is told when the year database at path lies on such a
// medium (or one too full to be tried): that it is not used there, and what
// to do instead.
QString damaging_medium_message(const QString& path);

// Tests hand the program a mount table of their own: the file read in
// place of the process's own (empty: the process's own again). Each
// change forgets the trials made so far.
void set_mount_table_file(const QString& file);

}  // namespace shell
