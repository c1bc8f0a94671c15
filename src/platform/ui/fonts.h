// The fonts the program's windows name: Tahoma (regular and bold) and
// MS Sans Serif. Linux has neither, and falls back to wider families in
// which captions laid out for them do not fit. Wine's metric-compatible
// copies (the Debian package fonts-wine) are loaded as the program's own
// fonts at start-up; where they are absent the windows fall back quietly.
#pragma once

#include <QFont>
#include <QStringList>

namespace ui {

// Loads the fonts once (later calls do nothing) and returns the families
// loaded. The program calls it at start-up, the tests before they build a
// window, so both lay out captions with the same fonts.
QStringList load_application_fonts();

// Tahoma at a size in points, bold or not.
QFont tahoma(double points, bool bold = false);

}  // namespace ui
