// The print surface: documents made of pages of drawing operations, composed
// by the program's reports, forms and documents and then shown in a preview,
// sent to a printer or written as a PDF file. It stands where the print and
// preview control stood, with the members the program's code has always used
// (FontName, CurrentY, PenStyle, StartDoc, NewPage, EndDoc, tables from format
// strings, the new-page event...).
//
// Units and coordinates
//   Every position and size is in twips (1/1440 inch) from the top-left corner
//   of the paper, as a real number. Font sizes are in points (20 twips to a
//   point), held to the twentieth of a point. Colours are Windows colour
//   values: red + 256 x green + 65536 x blue (0 black, 16777215 white; RGB()).
//
// Composing
//   Clear()       drops the document (and its title); every setting (paper,
//                 orientation, margins, fonts, header and footer, pen, brush)
//                 stays.
//   StartDoc()    drops the document and begins page 1; raises the new-page
//                 event. Called again while page 1 holds nothing but what the
//                 new-page event printed, it does nothing.
//   NewPage()     completes the current page and begins the next (raising the
//                 new-page event); without a document it starts one instead.
//   EndDoc()      completes the last page. The document is then complete: the
//                 preview shows it and it can be printed or saved any number
//                 of times. A second EndDoc does nothing. With Preview off,
//                 EndDoc sends the document to the printer (send_to_printer)
//                 and returns false when that failed (PrintError() says why).
//   Action(n)     3 StartDoc, 4 NewPage, 6 EndDoc; other values do nothing.
//   PrintDoc(p)   sends the last ended document (all pages, or page p) to the
//                 printer as send_to_printer does; false and PrintError() when
//                 it failed.
//   Drawing, text and tables without a document start one first.
//
// Pages
//   Paper: A4 (11906 x 16838) unless setPaperSize() gives another; the size is
//   that of the paper upright. Orientation 0 portrait, 1 landscape: each page
//   takes the orientation in force when it begins (set it before StartDoc or
//   NewPage). PageWidth/PageHeight are those of the current page (of the next
//   page when no page is open). Margins (initially 1440 all round) limit only
//   flowing text and tables: shapes, positioned text and canvas captions are
//   drawn wherever they are put, inside the margins or not. PrintableArea()
//   is the page less the border printers cannot print on (kUnprintable).
//
// Header and footer
//   Header and Footer are "left|centre|right" texts, in the header font
//   (HdrFontName/Size/Bold/Italic, initially Arial 12 bold), in black. Each
//   is painted when its page completes, with the text in force then: a header
//   set just after StartDoc shows on page 1. The header's line stands centred in the
//   top margin, the footer's in the bottom margin; the left part starts at the
//   left margin, the right part ends at the right margin, the centre part is
//   centred between them. Parts never meet and never pass the margins: when
//   they would (a school's long name beside a list's title), the left part
//   takes a line of its own above the others, where the margin has room for
//   three lines; otherwise the parts are shortened with a mark (elide), the
//   longer of the left and right parts first.
//
// Drawing state (kept across pages and documents, never restored by the
// surface; ResetState() returns to the initial values):
//   FontName "Arial", FontSize 10, FontBold/FontItalic off, TextColor 0,
//   TextAngle 0 (tenths of a degree; 900 reads upwards, the text's top-left at
//   the current position), CurrentX/CurrentY (the left and top margins when a
//   page begins), PenColor 0, PenWidth 0 (twips; 0 the thinnest line the
//   device draws), PenStyle 0 (0 solid, 2 dotted, 5 none; 1 dashed, 3 dash-dot
//   and 4 dash-dot-dot also draw), BrushColor 16777215 (white), BrushStyle 0
//   (0 solid, 1 none). Dotted and dashed lines are measured in twips (a dot is
//   as long as the pen is wide, at least 20 twips, the gaps as long; a dash
//   three dots), and every line is at least one device pixel wide, so thin
//   dotted lines stay visible on every device.
//   Fonts: Arial, Times New Roman and Courier New are drawn with the metric-
//   compatible Liberation Sans, Serif and Mono; other names go to the system.
//   Text is laid out without hinting or kerning, so lines break alike on the
//   preview, the printer and in PDF files.
//
// Text
//   Text(s)       prints s at the current position, in the current font,
//                 colour and angle. A line end (CR, LF or CR LF) goes to the
//                 left margin one line lower; the text wraps at the right
//                 margin, between words (a word wider than the line is cut).
//                 Turned text (TextAngle not 0) is never wrapped or moved to
//                 a new page; its line ends step one line in the text's own
//                 direction. When a line end moves below the bottom margin, the
//                 next page begins only when more is printed: CurrentY then
//                 reads below the margin. Afterwards CurrentX is where the
//                 text ended and CurrentY the top of its last line.
//   A tab, in any text the surface prints (a line, a cell, a caption, a
//   header), is set as one blank: nothing steps on to a tab stop past the
//   room the text was measured for.
//   TextRun(s)    prints s as one run at the current position: no wrapping,
//                 no page break (line ends start the next line at the same
//                 left edge). CurrentX ends after the text.
//   Paragraph(s)  prints s from the left margin at the current height, with
//                 wrapping and page breaks, then moves to the left margin
//                 below it. A paragraph of "\r" is an empty line.
//   TextWid(s), TextHei(s): the size s would take printed as one run (lines
//                 at line ends) in the current font. A line is as tall as the
//                 font's line spacing (about 1.15 x its size).
//
// Tables
//   Format texts: columns joined by "|", each an optional alignment ("<"
//   left, "^" centre, ">" right) and a width in twips (decimals allowed), the
//   whole ended by ";". A malformed format (no ";", a width that is no number)
//   raises std::invalid_argument and prints nothing.
//   Table(formatAndCells)  one row: the format, then the cells joined by "|";
//                 missing cells are empty, surplus cells are dropped.
//   TableRow(format, cells) one row from a list of cells: a cell's own "|"
//                 is text, never a divider.
//   StartTable()..EndTable() a table defined cell by cell (rows and columns
//                 counted from 1; new columns 1440 wide), printed by
//                 EndTable. AddTable() adds rows from a format, a header row
//                 and body rows to it (or prints them at once when no table
//                 is being defined).
//   Layout: the table starts at the left margin at CurrentY; widths are kept
//   as given, past the right margin too. In each cell the text wraps at the
//   column width less 2 x kCellPadX; CR, LF or CR LF each break a line.
//   Row-height rule: a row is as tall as its tallest cell's lines (lines x the
//   cell font's line spacing, at least one line) plus 2 x kCellPadY. Cell
//   text stands kCellPadX in from the cell's side and, aligned at the top,
//   kCellPadY below the row's top. Every cell has a thin border (kBorder
//   twips, black). A row that does not fit above the bottom margin moves to
//   the next page; a row taller than a whole page is split between pages at
//   line boundaries (at least one line on each page, so nothing loops).
//   Afterwards CurrentY is the bottom of the last row, CurrentX the left
//   margin. Table text takes the current font; bold per cell range overrides.
//
// New-page event
//   SetNewPageHandler(f): f(document) runs each time a page begins, page 1
//   included, before the output that caused the page goes on; it may print
//   (a repeated table head, say), and the interrupted output resumes below
//   it. Pages that begin inside the handler do not raise it again. An
//   exception from the handler is reported to the error reporter (once for
//   each exception) and the output goes on.
//
// Page canvas (the page's device context)
//   Canvas() gives the current page's canvas: its Resolution() (dots per
//   inch, 1440 unless setCanvasResolution changed it), the document's text
//   colour, text in a box of device pixels (DrawText, cut at the box's edges
//   in the text recorded too), a caption fitted to its box (FitText), and
//   rich text laid out into a rectangle of twips (DrawRichText). Canvas
//   drawing is recorded in twips like everything else.
//
// Fitting (fit_text)
//   A value given the room it has on its line (up to the next label or value,
//   within the printable area) is set smaller, down to a readable floor
//   (kReadableFloor), and only then cut, with a mark; a figure may be refused
//   instead of cut. It stays on its one line: a line break or a tab in it
//   (an employer's name pasted from a letter) is set as a blank. What comes
//   back is exactly what is drawn, so a PDF's text holds what the page shows.
//
// Output
//   save_pdf() writes every page (1440 dpi, no margins, fonts embedded);
//   print_document() sends all pages or one to a QPrinter (full page, no
//   dialog, the document's paper and each page's orientation);
//   send_to_printer() prints on the default printer, or, while printing
//   capture is on, writes the job as the next numbered PDF file; dump() lists
//   every operation as text for tests. The preview widget is in preview.h.
//
// A list, as the print-lists window composes one:
//   doc.Clear(); doc.setOrientation(print::orPortrait); doc.setMarginLeft(800) ...
//   doc.SetNewPageHandler([&](print::Document& d) { /* repeated head */ });
//   doc.StartDoc();
//   doc.setHeader(sSchoolname + "||Student basic details");
//   doc.Table("<2700|<1800|>1200;" + cells.join('|'));   // one row
//   doc.EndDoc();                                       // the preview shows it
//   print::save_pdf(doc, path, &error);                 // or doc.PrintDoc()
// A form: set BrushColor/PenColor/TextColor, DrawRectangle, DrawLine, and
// basCV::Drawcaption(text, doc.Canvas(), px...) for captions in device pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QPainter;
class QPrinter;
class QTextDocument;

namespace print {

// ---------------------------------------------------------------- values

constexpr std::uint32_t RGB(int r, int g, int b)
{
    return std::uint32_t(r & 255) | (std::uint32_t(g & 255) << 8) | (std::uint32_t(b & 255) << 16);
}
QColor qcolour(std::uint32_t colour);

constexpr double kA4Width = 11906;    // twips
constexpr double kA4Height = 16838;
constexpr double kCellPadX = 60;      // table cell padding, twips
constexpr double kCellPadY = 20;
constexpr double kBorder = 10;        // table border width, twips

enum Orientation : int { orPortrait = 0, orLandscape = 1 };
enum PenStyles : int { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psTransparent = 5 };
enum BrushStyles : int { bsSolid = 0, bsTransparent = 1 };

// Alignment of table cells: left, centre or right, at the top, middle or
// bottom of the cell.
enum Align : int {
    LeftTop = 0, CentreTop, RightTop,
    LeftMiddle, CentreMiddle, RightMiddle,
    LeftBottom, CentreBottom, RightBottom,
};

struct Font {
    QString name = QStringLiteral("Arial");
    double size = 10;        // points
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

struct Pen {
    std::uint32_t colour = 0;
    double width = 0;
    int style = psSolid;
    bool operator==(const Pen&) const = default;
};

struct Brush {
    std::uint32_t colour = 16777215;
    int style = bsSolid;
    bool operator==(const Brush&) const = default;
};

// The family drawn for a font name (Arial -> Liberation Sans ...).
QString font_family(const QString& name);
// Size of text in a font as the surface prints it, in twips: the widest line
// and lines x line spacing (line ends split lines).
QSizeF measure(const Font& font, const QString& text);
double text_width(const Font& font, const QString& line);
// The lines a text takes printed at a width in the font, as Text, Paragraph
// and table cells break it: at its line ends, and where a line is wider than
// the width, at a blank or after a hyphen between letters ("Worthington-" /
// "Smythe"); a word with neither, wider than the width, is cut.
QStringList wrap_text(const Font& font, const QString& text, double width);
double line_spacing(const Font& font);
// The font's ascent and descent added (its cell height), in twips.
double cell_height(const Font& font);
// The line shortened at its end to print within `width` twips in the font,
// "…" standing for what is left out: the line itself when it fits, the mark
// alone (or nothing) when no character fits before it. It is cut between the
// characters a reader sees (a letter keeps its macron), and blanks before the
// mark go. What is drawn is this text, so a search or a copy of the page
// gives the shortened line with its mark.
QString elide(const Font& font, const QString& line, double width);
inline const QString kElisionMark = QStringLiteral("\u2026");

// ---------------------------------------------------------------- fitting

// The border of the paper that printers commonly cannot print on (a sixth of
// an inch, 4.2 mm, on every side); within it lies the printable area
// (Document::PrintableArea).
constexpr double kUnprintable = 240;   // twips
// The smallest size a text is set at to fit its room, in points.
constexpr double kReadableFloor = 6;

// How a text is fitted to the room it has on its line.
struct FitRule {
    double floor = kReadableFloor;                // points; a text asked smaller keeps its size
    QString mark = kElisionMark;                  // follows a cut text
    bool mayCut = true;                           // false: refused, never cut (a figure)
};

// A text fitted to its room (fit_text): `text` is exactly what is to be
// drawn, in `font`, so that what a reader sees is what a search or a copy of
// the page finds.
struct FittedText {
    QString text;        // the text whole; or its first characters and the mark; or empty
    Font font;           // the font asked for, or the same at a smaller size
    double width = 0;    // twips the text takes in that font
    bool whole = true;   // nothing of the text is left out
};

// Fits one line of text to a room of `room` twips: the text whole in the font
// asked for when it fits; else at the largest smaller size (a twentieth of a
// point apart) down to the rule's floor at which it fits whole; else, at the
// floor, cut after the most characters (never inside a character's marks)
// that fit with the mark after them, the blanks before the mark dropped. A
// rule that may not cut gives the empty text instead (whole false), as does a
// room too small for the mark alone. An empty text fits any room.
FittedText fit_text(const QString& text, const Font& font, double room, const FitRule& rule = {});

// ---------------------------------------------------------------- operations

// What a page holds: operations in the order they were drawn, replayed alike
// on every device. Every coordinate is in twips.
struct TextOp {               // one line of text
    double x = 0, y = 0;      // top-left of the line (before rotation)
    QString text;
    Font font;
    std::uint32_t colour = 0;
    int angle = 0;            // tenths of a degree, anticlockwise
    bool rightToLeft = false; // a name set apart in its own direction that reads from the right
};
struct LineOp { double x1, y1, x2, y2; Pen pen; };
struct RectOp { double x1, y1, x2, y2; Pen pen; Brush brush; };
struct CircleOp { double cx, cy, r; Pen pen; Brush brush; };
struct PictureOp { QRectF rect; QImage image; };
struct CaptionOp {            // canvas text in a box
    QRect box;                // as given, device pixels
    int resolution = 1440;    // of the canvas
    int flags = 0;
    QString text;
    QRectF clip;              // twips: the box the text is clipped to
    std::vector<TextOp> lines;
};
struct TableRowOp {           // one row (or part of a split row) of a table
    double x = 0, y = 0, height = 0;
    std::vector<double> widths;
    std::vector<int> align;   // Align per cell
    std::vector<bool> bold;
    std::vector<QString> cells;
    std::vector<std::uint32_t> back;   // cell colours; kNoColour for none
    std::vector<TextOp> lines;
    bool continued = false;   // the rest of a row split at a page end
};
struct HeaderOp {             // a page header or footer
    bool footer = false;
    QString text;
    std::vector<TextOp> lines;
};
struct RichTextOp {           // lines of a rich-text document
    QRectF rect;              // where the lines were put, twips
    double height = 0;        // of the lines drawn, twips
    double layoutTop = 0;     // layout units (15 twips) of the first line
    int from = 0, to = 0;     // character positions drawn
    std::shared_ptr<QTextDocument> doc;   // laid out at the rectangle's width
};
using Op = std::variant<TextOp, LineOp, RectOp, CircleOp, PictureOp, CaptionOp, TableRowOp, HeaderOp, RichTextOp>;
constexpr std::uint32_t kNoColour = 0xFFFFFFFF;

struct Page {
    double width = kA4Width;     // as printed (landscape: the longer side across)
    double height = kA4Height;
    int orientation = orPortrait;
    std::vector<Op> ops;
    QString title;               // the document's own name, on its first page (Document::setTitle)
};
using Pages = std::vector<Page>;

// ---------------------------------------------------------------- canvas

class Document;

// DrawText flags the canvas understands.
enum DrawTextFlags : int { DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_WORDBREAK = 16, DT_CALCRECT = 1024 };

// A font for the canvas: the face, its cell height (ascent plus descent) in
// the canvas's device pixels, weight (600 and above bold) and italic.
struct CanvasFont {
    QString face = QStringLiteral("Arial");
    int cellHeight = 0;
    int weight = 400;
    bool italic = false;
};

// A caption fitted to its box (Canvas::FitText): the text to draw and the
// canvas font to draw it in.
struct FittedCaption {
    QString text;
    CanvasFont font;
    bool whole = true;   // nothing of the text is left out
};

// The result of drawing rich text into a rectangle.
struct RichTextResult {
    bool done = false;          // everything from the position on was drawn
    bool nothingFitted = false; // not even the first line fitted: nothing drawn
    int next = 0;               // the first character not drawn (done: the end)
    double bottom = 0;          // twips: the bottom of the lines drawn (the
                                // rectangle's top when nothing was drawn)
};

// How DrawRichText treats a first line taller than the rectangle: it draws
// nothing (WholeLines), or, at the top of a page where no more room will
// come, it draws that line clipped to the rectangle (ClipTallFirstLine).
enum class RichTextFit { WholeLines, ClipTallFirstLine };

// Rich text laid out once at a width, to be drawn page by page: a copy of
// the document made and laid out when the layout is made, with the table of
// its lines. Every page drawn from it shares that one copy (copies of a
// RichTextLayout share it too), so a part of many pages is laid out once and
// held once. The width of each line is decided here, when the layout is
// made; drawing only chooses which lines go on a page.
class RichTextLayout {
public:
    RichTextLayout(const QTextDocument& source, double widthTwips);
    double width() const;   // twips
    int length() const;     // characters of the text (the end position)

private:
    friend class Canvas;
    struct Data;
    std::shared_ptr<const Data> data_;
};

class Canvas {
public:
    explicit Canvas(Document* doc) : doc_(doc) {}
    int Resolution() const;
    std::uint32_t TextColor() const;
    // DrawText on a box of device pixels: lines at line ends and, with
    // DT_WORDBREAK, at the box's width; DT_CENTER/DT_RIGHT place each line;
    // lines are one cell height apart from the box's top; no background.
    // What lies outside the box is not drawn, and not recorded either: a line
    // keeps the characters that lie wholly within the box's sides, and a line
    // whose baseline falls below the box is left out, so that a PDF's text
    // holds what is seen and no hidden rest. With DT_CALCRECT nothing is
    // drawn and the box is returned with its bottom moved to the text's
    // height (and, without DT_WORDBREAK, its right edge to the widest line).
    // Returns the box used.
    QRect DrawText(const QString& text, const QRect& box, const CanvasFont& font, int flags);
    // One line of text fitted to the room its box gives (fit_text): the box's
    // width, less what lies outside the page's printable area. The font comes
    // back at the size, in whole device pixels, at which the text fits.
    FittedCaption FitText(const QString& text, const QRect& box, const CanvasFont& font, const FitRule& rule = {});
    // Lays out the document at the rectangle's width and draws its lines from
    // the one holding character `position` on, as many as fit in the
    // rectangle's height, in the document's own fonts and colours (its
    // formatting is kept on every continuation). The document is not changed.
    // With ClipTallFirstLine a first line taller than the rectangle is drawn
    // clipped to it (bottom: the rectangle's bottom; next: the line after).
    RichTextResult DrawRichText(const QTextDocument& doc, int position, const QRectF& rect,
                                RichTextFit fit = RichTextFit::WholeLines);
    // The same from a layout made once (its width, not the rectangle's, is
    // the width of the lines): what a part drawn over many pages uses, so
    // that each page costs the lines it draws and not the whole text.
    RichTextResult DrawRichText(const RichTextLayout& layout, int position, const QRectF& rect,
                                RichTextFit fit = RichTextFit::WholeLines);
    // The document's top margin: where a page's flowing text begins.
    double MarginTop() const;

private:
    Document* doc_;
};

// ---------------------------------------------------------------- document

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // ------------------------------------------------------------ the document
    void Clear();
    // Clears the document and forgets the last ended one too: the preview
    // shows no page and PrintDoc has no document to print.
    void Discard();
    void StartDoc();
    void NewPage();
    bool EndDoc();
    bool Action(int action);
    bool PrintDoc(int page = 0);
    bool Preview() const { return preview_; }
    void setPreview(bool on) { preview_ = on; }
    // The document's own name (the list's or the form's), by which the
    // messages about it name it: set while it is composed; a document that
    // starts afresh, or Clear, forgets it. EndDoc keeps it on the first page.
    QString Title() const { return title_; }
    void setTitle(const QString& s) { title_ = s; }
    QString PrintError() const { return printError_; }

    bool isStarted() const { return open_; }       // composing
    bool isEnded() const { return ended_ != nullptr && !open_; }
    int PageCount() const { return int(pages_.size()); }
    int CurrentPage() const { return int(pages_.size()); }
    const Pages& pages() const { return pages_; }
    // The last ended document (what the preview shows), or none.
    std::shared_ptr<const Pages> endedPages() const { return ended_; }

    // ------------------------------------------------------------ paper and margins
    int Orientation() const { return orientation_; }
    void setOrientation(int o) { orientation_ = o == orLandscape ? orLandscape : orPortrait; }
    void setPaperSize(double width, double height);   // the paper upright, twips
    QSizeF PaperSize() const { return paper_; }
    double PageWidth() const;
    double PageHeight() const;
    // The current page (the next, when no page is open) less the border that
    // printers cannot print on (kUnprintable).
    QRectF PrintableArea() const;
    double MarginLeft() const { return margins_[0]; }
    double MarginTop() const { return margins_[1]; }
    double MarginRight() const { return margins_[2]; }
    double MarginBottom() const { return margins_[3]; }
    void setMarginLeft(double v) { margins_[0] = v; }
    void setMarginTop(double v) { margins_[1] = v; }
    void setMarginRight(double v) { margins_[2] = v; }
    void setMarginBottom(double v) { margins_[3] = v; }

    // ------------------------------------------------------------ header and footer
    QString Header() const { return header_; }
    void setHeader(const QString& s) { header_ = s; }
    QString Footer() const { return footer_; }
    void setFooter(const QString& s) { footer_ = s; }
    Font HdrFont() const { return hdrFont_; }
    void setHdrFontName(const QString& s) { hdrFont_.name = s; }
    void setHdrFontSize(double v) { hdrFont_.size = v; }
    void setHdrFontBold(bool b) { hdrFont_.bold = b; }
    void setHdrFontItalic(bool b) { hdrFont_.italic = b; }
    QString HdrFontName() const { return hdrFont_.name; }
    double HdrFontSize() const { return hdrFont_.size; }
    bool HdrFontBold() const { return hdrFont_.bold; }
    bool HdrFontItalic() const { return hdrFont_.italic; }

    // ------------------------------------------------------------ drawing state
    QString FontName() const { return font_.name; }
    void setFontName(const QString& s) { font_.name = s.isEmpty() ? QStringLiteral("Arial") : s; }
    double FontSize() const { return font_.size; }
    void setFontSize(double v) { if (v > 0) font_.size = v; }
    bool FontBold() const { return font_.bold; }
    void setFontBold(bool b) { font_.bold = b; }
    bool FontItalic() const { return font_.italic; }
    void setFontItalic(bool b) { font_.italic = b; }
    Font CurrentFont() const { return font_; }
    std::uint32_t TextColor() const { return textColour_; }
    void setTextColor(std::uint32_t c) { textColour_ = c; }
    int TextAngle() const { return angle_; }
    void setTextAngle(int tenths) { angle_ = tenths; }
    double CurrentX() const { return x_; }
    void setCurrentX(double v) { x_ = v; }
    double CurrentY() const { return y_; }
    void setCurrentY(double v) { y_ = v; pendingBreak_ = false; }
    std::uint32_t PenColor() const { return pen_.colour; }
    void setPenColor(std::uint32_t c) { pen_.colour = c; }
    double PenWidth() const { return pen_.width; }
    void setPenWidth(double w) { pen_.width = w < 0 ? 0 : w; }
    int PenStyle() const { return pen_.style; }
    void setPenStyle(int s) { pen_.style = s; }
    std::uint32_t BrushColor() const { return brush_.colour; }
    void setBrushColor(std::uint32_t c) { brush_.colour = c; }
    int BrushStyle() const { return brush_.style; }
    void setBrushStyle(int s) { brush_.style = s; }
    Pen CurrentPen() const { return pen_; }
    Brush CurrentBrush() const { return brush_; }
    void ResetState();

    // ------------------------------------------------------------ text
    void Text(const QString& s);
    void TextRun(const QString& s);
    void Paragraph(const QString& s);
    double TextWid(const QString& s) const { return measure(font_, s).width(); }
    double TextHei(const QString& s) const { return measure(font_, s).height(); }
    // How far Paragraph(s) moves CurrentY down, in the current font (its
    // lines wrapped between the margins), page ends aside.
    double ParagraphHeight(const QString& s) const;
    // Keeping a heading with what follows it: when less than `height` twips
    // are left between CurrentY and the bottom margin, the next page begins
    // (true). A page that holds only what the new-page event printed is
    // kept: the height would fit no better on the next one.
    bool KeepTogether(double height);

    // ------------------------------------------------------------ shapes
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawRectangle(double x1, double y1, double x2, double y2);
    void DrawCircle(double cx, double cy, double radius);
    // The picture scaled into the rectangle (left, top, right, bottom); an
    // image's natural size is 15 twips a pixel (NaturalSize).
    void DrawPicture(const QImage& image, double x1, double y1, double x2, double y2);
    static QSizeF NaturalSize(const QImage& image);

    // ------------------------------------------------------------ tables
    void Table(const QString& formatAndCells);
    void TableRow(const QString& format, const QStringList& cells);
    // The height TableRow(format, cells) would take in the current font
    // (the height of its first part when it is taller than a page).
    double TableRowHeight(const QString& format, const QStringList& cells) const;
    void StartTable();
    void EndTable();
    bool isTableOpen() const { return table_ != nullptr; }
    int TableRows() const;
    void setTableRows(int rows);
    int TableCols() const;
    void setTableCols(int cols);
    double TableColWidth(int col) const;
    void setTableColWidth(int col, double twips);
    QString TableCellText(int row, int col) const;
    void setTableCellText(int row, int col, const QString& text);
    void setTableCellBackColor(int row, int col, std::uint32_t colour);
    void setTableRangeBold(int row1, int col1, int row2, int col2, bool bold);
    void setTableRangeAlign(int row1, int col1, int row2, int col2, int align);
    // Rows from a format, a header row ("a|b|c", none when empty) and body
    // rows; the header row's cells shaded in headerShade unless kNoColour.
    void AddTable(const QString& format, const QString& header, const QStringList& body = {},
                  std::uint32_t headerShade = kNoColour);

    // ------------------------------------------------------------ events and canvas
    void SetNewPageHandler(std::function<void(Document&)> handler) { onNewPage_ = std::move(handler); }
    // The handler in force, for a composer that adds its own step to it for
    // a while and then puts it back.
    const std::function<void(Document&)>& NewPageHandler() const { return onNewPage_; }
    print::Canvas Canvas() { return print::Canvas(this); }
    int CanvasResolution() const { return canvasDpi_; }
    void setCanvasResolution(int dpi) { canvasDpi_ = dpi; }

    // Records an operation on the current page (starting a document when
    // none is open). For the canvas and for tests.
    void record(Op op);

Q_SIGNALS:
    // The document was ended (EndDoc), or discarded (Discard); the preview
    // shows what is left.
    void ended();

private:
    struct TableDef;
    friend class print::Canvas;

    void ensure_page();
    void begin_page();
    void finish_page();
    void raise_new_page();
    void break_page();
    double bottom_limit() const { return PageHeight() - margins_[3]; }
    void flow_text(const QString& s, bool wrap, bool fromMargin);
    void print_table(const TableDef& t);

    bool preview_ = true;
    bool open_ = false;
    bool untouched_ = false;     // page 1 just begun, nothing drawn yet
    bool inHandler_ = false;
    bool pendingBreak_ = false;
    double pageTopAfterHandler_ = 0;
    QString printError_;
    Pages pages_;
    std::shared_ptr<const Pages> ended_;

    QSizeF paper_{kA4Width, kA4Height};
    int orientation_ = orPortrait;
    double margins_[4] = {1440, 1440, 1440, 1440};
    QString header_, footer_;
    QString title_;
    Font hdrFont_{QStringLiteral("Arial"), 12, true, false};

    Font font_;
    std::uint32_t textColour_ = 0;
    int angle_ = 0;
    double x_ = 1440, y_ = 1440;
    Pen pen_;
    Brush brush_;
    int canvasDpi_ = 1440;

    std::unique_ptr<TableDef> table_;
    std::function<void(Document&)> onNewPage_;
};

// ---------------------------------------------------------------- output

// Draws one page with the painter, whose device has the given resolution
// (dots per inch); the painter's own transform is kept and scaled.
void render_page(const Page& page, QPainter& painter, double dpi);
// A picture of one page (1-based) at a resolution, white paper.
QImage page_image(const Pages& pages, int page, double dpi);

// Writes the pages as a PDF file (1440 dpi, no margins, fonts embedded),
// through a temporary file beside it: on failure (folder not writable, disk
// full) it returns false with the reason, leaves no partial file and keeps an
// older file of that name. A document without pages is refused (false, "The
// document has no pages to save.") and writes nothing.
bool save_pdf(const Pages& pages, const QString& path, QString* error = nullptr);
bool save_pdf(const Document& doc, const QString& path, QString* error = nullptr);
// Whether nothing is printed on the pages: there are none, or nothing was
// drawn on any (not even a header). A window tells its user so rather than
// save or print a blank page.
bool blank(const Pages& pages);

// Prints every page (page 0) or one page (1-based) on the printer, full page,
// no dialog, each page with the document's paper and its own orientation.
// False with the reason when the printer is not valid or refuses the job.
bool print_document(const Pages& pages, QPrinter& printer, int page = 0, QString* error = nullptr);

// Characters no font on this computer has. Each document, as it is
// completed (EndDoc), is read for them, and the user is told once which
// texts hold them, on which pages, in which document (its first words):
// they would print as empty boxes, and a PDF's text would lose them.
struct UnprintableText {
    int page = 0;          // from 1
    QString text;          // the line, cell or paragraph holding them
    QString characters;    // those of its characters no font has
};
std::vector<UnprintableText> unprintable_texts(const Pages& pages);
// Whether some font on this computer (the print fonts, their fallback
// families, any other installed) draws the character. Blanks, the tab and
// line ends, and the invisible marks that join or part letters or set a
// name's direction need no font; no font draws another control character.
bool printable_character(char32_t c);
// The document's name, as the messages about it give it: its own title
// (Document::setTitle); without one, its first words as a reader names it:
// its header, or its first line of text.
QString document_title(const Pages& pages);

// Whether a document can be printed now: printing capture is on, or a
// printer is installed. Check it before a batch.
bool printer_available();
// Sends the document (all pages, or one) to the default printer, or while
// capture is on to the next numbered PDF file. False with the reason when
// there is no printer or the job failed: the caller reports it once.
bool send_to_printer(const Pages& pages, int page = 0, QString* error = nullptr);

// Printing capture: while a folder is set, every document sent to the printer
// becomes its own PDF file in it, "print-0001.pdf", "print-0002.pdf" ... in
// order (numbering starts at 1 each time a folder is set); "" turns it off.
void set_print_capture(const QString& folder);
QString print_capture();
// The files written since capture was turned on, in order.
QStringList captured_files();

// How many documents this process has completed (EndDoc on a started
// document), previewed or printed: a test tells by it whether a command
// composed anything.
int documents_ended();

// Every operation of every page as text, one line each, for tests. A
// rich-text fragment is followed by its lines ("  line x,y "text"" and, for
// each run in one font, " | "run" Arial 10 bold").
QString dump(const Pages& pages);
QString dump(const Document& doc);

// Parses a table format; throws std::invalid_argument for a malformed one.
struct Column { double width = 0; int align = LeftTop; };
std::vector<Column> parse_format(const QString& format);
// A format text from columns: "<", "^" or ">" and the width, joined by "|"
// and ended by ";" (parse_format's inverse).
QString format_text(const std::vector<Column>& columns);

// Figures in a table row print whole on one line, never broken between two
// lines of their cell (a broken or cut number reads as another number).
// fit_figures takes a row's column widths and cells and the columns (from 1)
// that hold figures, and gives the widths with which each figure fits its
// cell in the font (its text and the cell padding): a figure's column too
// narrow for it takes the room it lacks from the columns to its left back
// to the figure before it, the nearest first, each keeping room for its own
// longest word (so that a label still wraps only between words); then,
// while the row stays within maxWidth twips (0: no room), from the room to
// the row's right. Every figure's right edge stays where it was unless that
// last room is used (which moves the columns after the figure right). A
// figure that cannot be given room is not printed broken: its cell says
// kFigureTooLarge instead, and fitted is false.
// `values` are columns whose text (an order or invoice number) likewise
// prints whole on one line, taking its room as a figure does; one that cannot
// be given all it needs takes what there is and is cut to it with the mark
// (fit_text in the row's font), and fitted is false.
inline const QString kFigureTooLarge = QStringLiteral("too large to print");
struct FittedRow {
    std::vector<double> widths;
    QStringList cells;
    bool fitted = true;
};
FittedRow fit_figures(const Font& font, std::vector<double> widths, QStringList cells,
                      const std::vector<int>& figures, double maxWidth = 0, const std::vector<int>& values = {});
// The same for a format text: the format with the fitted widths.
struct FittedFormat {
    QString format;
    QStringList cells;
    bool fitted = true;
};
FittedFormat fit_figures(const Font& font, const QString& format, const QStringList& cells,
                         const std::vector<int>& figures, double maxWidth = 0, const std::vector<int>& values = {});

}  // namespace print
