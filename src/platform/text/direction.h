// A name put into a line of the program's own text (a heading, a caption, a
// total, a message) keeps its own reading order there, and leaves the line
// its order: a right-to-left name ("بلال الأمين") beside the line's figures or
// words would otherwise carry them into its direction ("Total cost for
// 0.00$ : بلال الأمين"), or make a caption that starts with it read from the
// right. The name is set apart with the invisible first-strong isolate marks
// (U+2068 ... U+2069) that every bidirectional layout honours; the stored
// name is never changed.
#pragma once

#include <QString>
#include <QStringView>

namespace text {

inline constexpr QChar kFirstStrongIsolate = QChar(0x2068);
inline constexpr QChar kPopDirectionalIsolate = QChar(0x2069);

// Whether the character is one of the marks that open or close an isolated
// stretch of text (LRI, RLI, FSI, PDI).
inline bool isolate_mark(QChar c)
{
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2069;
}

// Whether a text could turn the line it stands in: it holds a right-to-left
// letter or figure, or a mark that sets a direction.
bool turns_line(QStringView s);

// The text as it is put into a composed line: isolated in its own direction
// when it could turn the line, and as it is otherwise (a name in Latin,
// Māori, Chinese or Hindi letters needs nothing and gains nothing).
QString isolated(const QString& s);

}  // namespace text
