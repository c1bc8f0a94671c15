// Character sets of RTF text: the Windows code pages that \'hh bytes are read
// in, and the Symbol font's own encoding. Internal to the rich-text layer.
#pragma once

#include <QByteArray>
#include <QString>

namespace richtext::detail {

// The code page standing for a symbol font (\fcharset2).
constexpr int kSymbolCodepage = 42;

// The code page of a font's \fcharset: 0 is the Western code page 1252
// whatever the document's \ansicpg; 1 (the default charset), an unknown one
// and none given (-1) give the document's code page.
int codepage_for_charset(int charset, int documentCodepage);

// Bytes in a code page as text. A symbol-font byte becomes the Unicode
// character the Symbol font draws for it where there is one, otherwise the
// private-use character U+F000 + byte (as Windows does). An unknown code page
// reads as 1252.
QString decode_bytes(const QByteArray& bytes, int codepage);

// The Symbol-font byte for a character, or -1.
int to_symbol_font(char16_t c);

// Whether a font of this family keeps its characters in a symbol encoding
// (\fcharset2): Symbol, Wingdings and the like.
bool is_symbol_family(const QString& family);

}  // namespace richtext::detail
