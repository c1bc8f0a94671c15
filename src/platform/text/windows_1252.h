// Windows-1252, the Western code page of the Windows programs whose files and
// databases the system reads (export files, Jet text, RTF).
#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// Bytes as text, one character a byte: 0x80 to 0x9F are the code page's own
// characters, and the five codes it leaves undefined read as the control
// character of the same number, as Windows itself decodes them.
QString from_windows_1252(const char* bytes, qsizetype n);
inline QString from_windows_1252(const QByteArray& bytes) { return from_windows_1252(bytes.constData(), bytes.size()); }

// The code page's byte for a character, or -1 when it has none (the five
// undefined codes included).
int to_windows_1252(char16_t c);

}  // namespace text
