// What the logon and main windows both read or write about the program
// itself: its version, the preferred-year file and the school's name from
// the installation.
#pragma once

#include <QString>

namespace shell {

// The preferred-year file "{prefyear}.cfg" in the program folder.
QString preferred_year_file();
// Writes the year as the file's one line; false when it cannot be written.
bool write_preferred_year(const QString& year);
// The school's name from the installation: the first line of "school.txt"
// in the program folder.
QString read_school_name();
// The program's version as "major.minor.revision".
QString version_text();

}  // namespace shell
