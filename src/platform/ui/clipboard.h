// The clipboard's text: what the program places there for the user to paste
// into another program, and reads back.
#pragma once

#include <QString>

namespace ui {

// Empties the clipboard, then places the text on it as plain text (an empty
// text leaves the clipboard empty of text).
void set_clipboard_text(const QString& text);
// The plain text on the clipboard, "" when it holds none.
QString clipboard_text();

}  // namespace ui
