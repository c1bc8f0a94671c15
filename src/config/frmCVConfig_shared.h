// What the configuration window's source files share: the module name its
// error reports carry, the storing of one setting, the choosing of an option
// by number and the test for an existing folder.
#pragma once

#include <QString>

class QButtonGroup;
class QFont;

namespace config::cfgwin {

inline constexpr const char* kModule = "frmCVConfig";
inline const QString kNotSpecified = QStringLiteral("Not Specified");

// Stores one setting; a failure goes to the error report under the
// procedure's name. False when the setting was not stored.
bool save(const char* procedure, const QString& key, const QString& value);

// Chooses element n of an option group; a number with no element chooses none.
// The group remembers n as the choice stored.
void choose_option(QButtonGroup* group, int n);
// After the click that chose element n was stored (or not): the group
// remembers n, or shows again the choice stored before.
void option_stored(QButtonGroup* group, int n, bool stored);

// A folder that exists, named by a full path (a drive letter and colon
// alone included). Texts such as "Not using CM" never count, whatever lies
// in the current folder.
bool is_folder(const QString& path);

// The window's bold headings: Tahoma 9.75 bold.
QFont bold_tahoma();

}  // namespace config::cfgwin
