// The program folder and the desktop shell: where the program's files lie,
// finding a file there whatever the letter case of its name, the user's
// desktop, and opening an address or a file with its associated program.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace shell {

// The folder that holds the executable, the year databases, the template and
// the data files. Tests point it at a temporary folder.
QString program_folder();
void set_program_folder(const QString& folder);

// The path of a file in a folder, matching its name without regard to letter
// case as the files' original home did. When no file matches, the path with
// the name as given (so that a new file is made under that name).
QString find_file(const QString& folder, const QString& name);
// find_file in the program folder.
QString program_file(const QString& name);

// Makes a folder (one of the program folder's own: "Emailed documents",
// "backup", ...) shared as the program folder is, with its group and
// mode, so that every member of staff who may write in the program folder
// may write in it whichever of them made it (each account's umask and own
// group would otherwise keep the others out). As far as the account may
// give them; false when no folder could be made.
bool make_program_subfolder(const QString& path);

// The user's desktop folder, or "" when there is none.
QString desktop_folder();

// Opens a web address, a "mailto:" address or a file with the program the
// desktop associates with it (the Windows shell's "open"). Returns whether the
// desktop accepted it; callers that do not care ignore the answer.
bool open_with_shell(const QString& target);

// Tests replace the desktop: every target is handed to the function instead.
void set_shell_handler(std::function<bool(const QString&)> handler);

}  // namespace shell
