// The fonts the program's windows name: Tahoma (regular and bold) and
// MS Sans Serif. Linux has neither, and falls back to wider families in
// which captions laid out for them do not fit. Wine's metric-compatible
// copies (the Debian package fonts-wine) are loaded as the program's own
// fonts at start-up; where they are absent the windows fall back quietly.
//
// None of the program's fonts has the letters of Chinese, Korean or Hindi
// names. The program's families, in the windows and on paper, are followed by the
// families that do (fallback_families), which the install step brings
// (Debian's fonts-wqy-microhei and fonts-lohit-deva): a character the
// family lacks is drawn from the first of them that has it.
#pragma once

#include <QFont>
#include <QStringList>

namespace ui {

// Loads the fonts once (later calls do nothing) and returns the families
// loaded. The program calls it at start-up, the tests before they build a
// window, so both lay out captions with the same fonts.
QStringList load_application_fonts();

// The families that draw what the program's fonts lack, in the order they
// are tried: WenQuanYi Micro Hei (Chinese, Japanese, Korean), then Lohit
// Devanagari.
QStringList fallback_families();
// Makes the families the program names (Tahoma, MS Sans Serif, Liberation
// Sans, Serif and Mono) fall back on fallback_families where this machine
// has them; others fall back through fontconfig. load_application_fonts
// does it once its fonts are loaded, and the print layer before it first
// draws.
void use_fallback_families();

// Tahoma at a size in points, bold or not.
QFont tahoma(double points, bool bold = false);

}  // namespace ui
