// The rich-text mail merge of the common module and the page drawing of its
// rich-text parts.
//
// A document template is rich text whose plain text carries merge fields
// "{cv.spec(N)}"; in the rich text the braces are escaped, so a field stands
// between the marks "\{" and "\}". RTFMailMerge cuts the template at its
// fields into parts:
//   - a rich-text part: a complete RTF document, the template's text between
//     two cuts with every plain field replaced by its value;
//   - "Page break": the field "Page---Break";
//   - a block part: the field's own text ("cv.spec(132)") for the fields the
//     printer draws itself (81-83, 97-99, 132-136, 146-149, 151, 152,
//     406-416).
// The printer walks sMergeparts[1..iMergeparts], draws the rich-text parts
// page by page with RTFToHDC and places what follows at lPrinty.
//
// The template is worked on as the rich-text box gives it back (read, then
// written again): the program's own templates come back unchanged, and the
// RTF of other word processors comes back in the same plain form, each merge
// field one run without groups or formatting codes inside it.
#pragma once

#include "platform/print/print.h"
#include "store/basCV.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace basCV {

// ---------------------------------------------------------------- merge state

// The parts of the last merged document at indices 1 to iMergeparts; index 0
// is always there and empty.
extern std::vector<QString> sMergeparts;
extern int iMergeparts;
// Where the next part starts, in twips from the top of the page: RTFToHDC
// leaves the bottom of the text it drew; the printers set it after a block.
extern double lPrinty;
// lMergeemployer, the employer of a batch merge for employers, is kept with
// the common module's state (store/basCV.h); the merge reads it and never
// sets it.

// ---------------------------------------------------------------- the merge

// Merges the template for one student, placement and course (0 or less: none)
// and fills the merge state; returns the merged text of the last rich-text
// run. sText, the template's plain text, is taken for the callers' sake:
// where the body's text begins is read from the rich text itself. Template
// faults never raise a message: a "\{" without its own "\}" is text, a field
// number beyond the 16-bit range gives the empty text, and every stretch of
// the template stands in exactly one part.
QString RTFMailMerge(const QString& raw, const QString& sText, qint64 Staffid, qint64 placementID,
                     qint64 CourseID);

// s1 followed by s2. When both are complete RTF documents ("{\rtf1"), s2's
// fonts are added to s1's font table (a font already there is shared), s2's
// font references renumbered to match, and s2 loses its own font table, its
// colour table (its colours then name s1's) and its closing brace. A
// document without a readable font table is simply appended.
QString Join(const QString& s1, const QString& s2);

// Reads the font table of an RTF document from font iFonts + 1 on, in number
// order, into sFonts: each entry is the text of the font's group after its
// number and the backslash that follows it ("fnil\fcharset0 Arial;"); a
// number ended by a blank keeps the blank (" Arial;" from "{\f0 Arial;}").
// iFonts ends at the last number read. Returns the index of the "}" that ends
// the last entry read, or -1 when none was read.
qsizetype collect_fonts(const QString& sRtf, int& iFonts, QStringList& sFonts);

// The dry run of a template: fields numbered 101-199 set sRefs[0] to '1'
// (the template needs a placement), 201-299 sRefs[1] (a course). Returns the
// template with every numbered field replaced by "Tested", each other field
// by its text and page breaks dropped; the merge state is left alone.
QString RTFMailMergecheck(const QString& raw, const QString& sText, QString& sRefs);

// ---------------------------------------------------------------- pieces, for tests

// The template as the rich-text box gives it back: read, then written.
QString box_rtf(const QString& raw);
// The RTF that begins every rich-text part after the first: the template up
// to where its body's text begins, then "\ql" (the merge adds a blank after it); the default header when the
// template has no body text.
QString template_header(const QString& rtf);
extern const QString kDefaultHeader;
// Text written as RTF text: "\", "{" and "}" escaped, characters above 127
// as \uN?; line breaks are left as they are.
QString rtf_text(const QString& text);
// A field's value as it goes into the merged RTF: the line-break rule (a
// first line break at the tenth character or later turns every break into
// ", "; otherwise each break, CR LF, CR or LF alike, becomes \line), then the
// text written with rtf_text unless it is `escaped` already (the notes
// fields, whose paragraph marks the resolver writes). A value that is itself
// an RTF document comes back unchanged, to be joined with Join.
QString merge_value(const QString& value, bool escaped = false);
// The number of a field's text: what follows its first "(", less its last
// character, read as a decimal number (blanks skipped, a fraction to the
// nearest whole number, 0 without digits). False when the number does not
// fit 16 bits.
bool field_number(const QString& fieldText, int& number);
// Whether a field's text is one of the block fields.
bool is_block_field(const QString& fieldText);

// ---------------------------------------------------------------- page drawing

// What a hidden rich-text box held for the page drawing: the part's document
// and where the drawing goes on from.
struct RichTextBox {
    std::shared_ptr<QTextDocument> doc;
    int position = 0;        // the first character not yet drawn
    bool refused = false;    // the last call could not start the text
    // The text laid out at the width last drawn at: made by the first call
    // and shared by the pages that follow.
    std::optional<print::RichTextLayout> layout;
    RichTextBox();
    explicit RichTextBox(const QString& rtf);
    // The box's rich text set: the text from the start again.
    void setTextRTF(const QString& rtf);
    int length() const;      // characters of the plain text
};

// Draws the box's text from where it stopped (plus startchar) into the
// rectangle of the page canvas (twips), as many whole lines as fit, in the
// text's own formatting. Returns 0 when the rest fitted, else the number of
// characters still to draw; the box then goes on from the first of them on
// the next call, which the caller makes on a new page. A text that cannot
// start in the rectangle draws nothing and returns more than 0, so that it
// moves whole to the next page; at the top of a page (the canvas's top
// margin, or the call after such a refusal) a line taller than the
// rectangle is drawn clipped to it, so that every call makes progress.
// lPrinty becomes the bottom of the lines drawn (the rectangle's top when
// nothing was drawn).
int RTFToHDC(RichTextBox& RTF, print::Canvas dhdc, double x, double Y, double width, double height,
             int startchar = 0);

}  // namespace basCV
