// The files the program itself works from: the year databases, the template,
// the settings and data files of the program folder, the program and its
// libraries, and Classroom Manager's databases. A file the user names for
// output (a list exported, a document saved as PDF) must never be one of
// them, or the output would replace it.
#pragma once

#include <QString>

namespace store {

// Whether the path names one of those files, whether or not it exists yet
// (names in the program folder compare without regard to letter case, as the
// program finds its files so). Folders are compared by their canonical paths.
bool is_program_file(const QString& path);

// Tells the user that the file cannot be used for output and returns true
// when the path names one of those files; returns false, saying nothing,
// otherwise.
bool refuse_program_file(const QString& path);

}  // namespace store
