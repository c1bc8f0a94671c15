// The photograph settings: the folder of the students' photographs
// ("Picdir") and the form of their file names ("Picformat").
#pragma once

#include <QStringList>

namespace config {

// The file-name formats offered, in list order. Entries from position 4 on
// are built from the students' names (or carry the "PC" prefix).
const QStringList& photo_formats();

// The first position whose entry makes the user aware that apostrophes are
// taken out of the names when the file name is made.
constexpr int kFirstNamedPhotoFormat = 4;

}  // namespace config
