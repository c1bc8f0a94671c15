// Reading a rich-text document back through LibreOffice, the word processor
// a school may open the stored notes with.
#pragma once

#include <QString>
#include <QStringList>

namespace testing_support {

// Whether LibreOffice (soffice) is installed here.
bool libreoffice_available();

// The plain text LibreOffice reads from an RTF document (as the program
// stores it: one byte a character), its lines ended by "\n" and without the
// line ends after the last line. Fails the running test, and gives a null
// text, when LibreOffice does not finish or writes no text.
QString libreoffice_text(const QString& rtf);

// The same for several documents at once (one LibreOffice run), in order.
QStringList libreoffice_texts(const QStringList& rtfs);

// The cells LibreOffice Calc makes of each delimited text, imported as a
// user pastes it with the text import's options `filterOptions` (for
// example "9,34,76,1": TAB between fields, '"' around them, UTF-8, from the
// first line): one sheet a text, each row's cells in order to the sheet's
// last used column. One LibreOffice run for all; fails the running test,
// and gives no sheets, when LibreOffice does not finish.
using Sheet = QList<QStringList>;
QList<Sheet> libreoffice_sheets(const QStringList& texts, const QString& filterOptions);

}  // namespace testing_support
