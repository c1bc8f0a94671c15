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

}  // namespace testing_support
