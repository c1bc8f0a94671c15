// The length of a text as the year file counts it: in characters, a
// character outside the Basic Multilingual Plane (an emoji, a rare CJK
// character) one character, though a QString holds it in two UTF-16 units.
// Every width the program checks a text against, every cut to a width and
// every box's length limit counts through here, so that a text the file
// takes is taken everywhere and no cut halves a character.
#pragma once

#include <QString>
#include <QStringView>

namespace text {

// The characters a text holds; a half of a character standing alone (which
// the file stores as one replacement character) counts one.
qsizetype length(QStringView s);

// Whether a text holds no more than `width` characters.
inline bool fits(QStringView s, qsizetype width) { return length(s) <= width; }

// The first `n` characters of a text (all of it when it holds no more, none
// for n <= 0), never half of a character.
QString left(const QString& s, qsizetype n);

// The UTF-16 position at which the text's first `n` characters end.
qsizetype position_of(QStringView s, qsizetype n);

}  // namespace text
