// Rich text (RTF) for Qt text documents: what the program's rich-text boxes
// hold is a QTextDocument (the document of a QTextEdit); templates and notes
// are stored as RTF.
//
// The RTF written is the plain form the stored templates have:
//   {\rtf1\ansi\ansicpg1252\deff0\deflangN{\fonttbl{\f0\fnil\fcharset0 Arial;}...}
//   {\colortbl ;\red..\green..\blue..;}          (only when colours are used)
//   \viewkind4\uc1\pard<formatting> first paragraph
//   \par<formatting> next paragraph
//   ...
//   \par }
// with the lines joined by a carriage return. Fonts are numbered from 0 in
// order of use; every control word before text is ended by a blank; the body
// holds no groups except a bullet's own and a picture's; a merge field
// "\{cv.spec(N)\}" is always written as one run, without groups or formatting
// changes inside. Characters above 127 are written as \'hh where code page
// 1252 has them, otherwise as \uN? (macronised vowels among them).
//
// Paragraph marks: every paragraph, the last one included, ends with \par;
// the document's last \par ends the last paragraph and opens none (as in a
// rich-text box, whose text never ends with a line break of its own).
//
// Text without a font family of its own is written as Arial, whatever the
// machine's default font, and RTF that names no family for its text reads
// as Arial, so that reading what was written gives the same formatting. Hidden text (\v) is kept, shown with a dotted
// underline and written back hidden.
//
// Lengths: one Qt layout unit is a pixel at 96 dots per inch, 15 twips.
#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;

namespace richtext {

// Whether a text is RTF (starts with "{\rtf", leading blanks aside).
bool is_rtf(const QString& text);

// Replaces the document's content with the RTF (the box's TextRTF set). A
// text that is not RTF goes in as plain text, one paragraph per line.
// Malformed RTF is read as far as it makes sense; nothing is refused.
void read_rtf(const QString& rtf, QTextDocument* doc);

// Inserts the RTF at the cursor, replacing its selection (the box's SelRTF
// set). The first paragraph joins the one at the cursor.
void insert_rtf(QTextCursor& cursor, const QString& rtf);

// The document as RTF (the box's TextRTF get).
QString write_rtf(const QTextDocument* doc);

// The plain text of an RTF document (TextRTF set, then Text get): one line
// break (CR LF) between paragraphs and for each \line, a tab for each \tab,
// hidden text included, no bullets, a picture as U+FFFC; a table row is one
// line, its cells apart by tabs. A text that is not RTF comes back unchanged.
QString rtf_to_plain(const QString& rtf);

// The plain text of a document, in the same form.
QString plain_text(const QTextDocument* doc);

}  // namespace richtext
