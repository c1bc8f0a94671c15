// The NZQA standards file "standards.txt" and its import into the catalogue
// [Units], apart from any window. The whole file is read and checked first;
// then, in one transaction, the old catalogue is emptied, one row is added
// per standard in the file's order and the file's stamp is stored under
// "Units date". Any failure leaves the old catalogue and stamp.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <functional>
#include <vector>

namespace courses {

// One standard line of the file: "*"-separated fields, each followed by a
// "*"; text after the last "*" is one more field. Fields 1 to 6 and 12 are
// used; a line of fewer fields gives empty ones.
struct StandardLine {
    QString code;      // field 1
    QString version;   // field 2, as it stands
    QString title;     // field 4, as it stands
    QString level;     // field 5
    QString credits;   // field 6
    QString domain;    // field 12
};

struct StandardsFile {
    QString stamp;                       // the last eight characters of line 1
    std::vector<StandardLine> standards; // the later lines; lines of blanks and a final Ctrl-Z are none
};

// The standards file in the program folder.
QString standards_path();

// Reads the whole file through the shared text reader (UTF-8 with or without
// its mark, else Windows-1252; any line ends). Raises the reader's error for
// a missing or unreadable file.
StandardsFile read_standards_file(const QString& path);

// The line the progress list shows for a standard: number, version and the
// title's first 60 characters, as they stand in the file.
QString progress_line(const StandardLine& s);

// Replaces the catalogue with the file's standards and stores its stamp, in
// one transaction; `listed` receives the progress line of every fiftieth
// standard added. Returns the standards added.
int import_standards(db::Database& d, const StandardsFile& file,
                     const std::function<void(const QString&)>& listed = {});

}  // namespace courses
