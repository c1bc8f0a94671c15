// What the logon and main windows both read or write about the program
// itself: its version, the preferred-year file and the school's name from
// the installation.
#pragma once

#include <QString>
#include <optional>

namespace shell {

// The preferred-year file "{prefyear}.cfg" in the program folder.
QString preferred_year_file();
// Writes the year as the file's one line; false when it cannot be written,
// with why in `reason` (a sentence for the user: a full disk, a medium that
// may only be read ...). The file is never seen empty or half written: it
// is replaced whole, or where the folder keeps another account's file
// written over as it is.
bool write_preferred_year(const QString& year, QString* reason = nullptr);
// The first item of the preferred-year file: the text of its first line up
// to a comma. nullopt when there is no file; std::runtime_error when it
// cannot be read or holds nothing to read. The line is read whole: a writer
// that writes the file over as it is holds it meanwhile.
std::optional<QString> read_preferred_year();
// The school's name from the installation: the first line of "school.txt"
// in the program folder.
QString read_school_name();
// The program's version as "major.minor.revision".
QString version_text();

}  // namespace shell
