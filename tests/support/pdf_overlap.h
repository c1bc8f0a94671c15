// What a reader of a printed PDF file finds wrong on its pages, read as
// poppler reads them: every word with its box (pdftotext -bbox-layout), and
// the page as poppler draws it (pdftoppm).
//
// Words printed over words. pdftotext's own lines split words that overlap
// apart, so the words are taken one by one and compared by their boxes
// (points, from the page's top-left corner; a box runs from the font's
// ascent above the baseline to its descent below, and yMax stands for the
// baseline):
//   - on one baseline (yMax within a quarter of the smaller box's height),
//     two words collide when their x-ranges overlap by more than kSlackX;
//   - on different baselines (a raised or lowered text, a line set too close
//     to the next), when their x-ranges overlap by more than kSlackX and
//     their glyphs' bands (from the capitals' tops to the descenders' feet:
//     the box less its top sixth) overlap by more than a quarter of the
//     smaller box's height. Two lines of one label set closer than the
//     font's line spacing, whose descenders and capitals only touch, pass.
//
// A word past the printable area: a box that reaches into the band along
// the paper's edges that a printer leaves unprinted (kPrintableMargin), or
// off the paper.
//
// A figure broken over two lines: two pieces of figures (digits, with a
// sign, a point, commas) one above the other, the second one line below
// the first (the font's own line spacing, as a wrapped line follows the
// line before it, and not a table's next row, whose cells stand their
// padding further down), side by side in one column (their x-ranges
// meeting), that read together as one figure while at least one of them
// is no whole figure alone: an amount's pieces ("57185184.5" and "4",
// "-" and "12.50"), or a whole number over an amount's end, flush with it.
//
// Hidden text: a word pdftotext reads whose glyphs, or the start or end of
// them, show no ink where its box stands on the page as drawn: text cut by
// a clip (its rest stays in the file, for a search or a copy to find), set
// in the paper's colour, or covered. Ink is any pixel that differs from the
// box's own background (its commonest shade) by more than a faint shade,
// so white on a coloured bar counts as ink; the search runs across the
// box's glyph band.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace testing_support {

struct PdfWord {
    int page = 0;   // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

struct PdfWords {
    int pages = 0;
    std::vector<QSizeF> pageSizes;   // points, page 1 first
    std::vector<PdfWord> words;
    QString error;   // why the file could not be read; empty when it was
};

struct WordOverlap {
    PdfWord first, second;
    bool oneBaseline = false;   // side by side on a line; otherwise one stands over the other
};

inline constexpr double kSlackX = 1.0;   // points
// The band along each edge of the paper that an office printer leaves
// unprinted: a sixth of an inch (about 4 mm), as a common laser printer's.
inline constexpr double kPrintableMargin = 12.0;   // points

struct BrokenFigure {
    PdfWord first, second;   // the piece above, the piece below
};

struct HiddenText {
    PdfWord word;
    double from = 0, to = 0;   // points: the part of the box that shows no ink
    bool whole = false;        // none of the word shows
};

// The words of every page of a PDF file, read with pdftotext.
PdfWords read_pdf_words(const QString& pdf);
// The pairs of words printed over each other, page by page, in reading order.
std::vector<WordOverlap> find_overlaps(const std::vector<PdfWord>& words);
// One overlap as a reader finds it: page, the two words and where they stand.
QString describe(const WordOverlap& overlap);
// Every pair of words printed over each other, each described: what a
// test reports of a printed file (nothing when none is).
QStringList describe_overlaps(const std::vector<PdfWord>& words);

// The words whose boxes reach past the printable area of their page.
std::vector<PdfWord> find_past_printable(const PdfWords& read, double margin = kPrintableMargin);
QString describe_past_printable(const PdfWord& word, const QSizeF& page, double margin = kPrintableMargin);

// The figures broken over two lines, page by page, in reading order.
std::vector<BrokenFigure> find_broken_figures(const std::vector<PdfWord>& words);
QString describe(const BrokenFigure& broken);

// The words of the file that show no ink where they stand, whole or in
// part, as poppler draws its pages (pdftoppm, at one pixel a point); an
// error (empty when the pages could be drawn) in `error`.
std::vector<HiddenText> find_hidden_text(const QString& pdf, const PdfWords& read, QString* error = nullptr);
QString describe(const HiddenText& hidden);

// The pictures of every page of a PDF file as poppler places them
// (pdftohtml -xml at a zoom of 1: points from the page's top-left corner),
// and the words printed over them. A word is over a picture when its
// glyphs' band (the box less its top sixth) and its x-range each reach more
// than kSlackX into the picture's rectangle: a word beside a logo, or on the
// line above or below it, passes.
struct PdfPicture {
    int page = 0;   // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct TextOverPicture {
    PdfWord word;
    PdfPicture picture;
};
// The pictures of the file; an error (empty when the file could be read) in
// `error`.
std::vector<PdfPicture> read_pdf_pictures(const QString& pdf, QString* error = nullptr);
std::vector<TextOverPicture> find_text_over_pictures(const std::vector<PdfWord>& words,
                                                     const std::vector<PdfPicture>& pictures);
QString describe(const TextOverPicture& over);

// While one lives, the PDF files the program writes are not checked
// (support/pdf_overlap_check.cpp): for a test that prints words over words
// on purpose.
class PdfOverlapCheckPause {
public:
    PdfOverlapCheckPause();
    ~PdfOverlapCheckPause();
    PdfOverlapCheckPause(const PdfOverlapCheckPause&) = delete;
    PdfOverlapCheckPause& operator=(const PdfOverlapCheckPause&) = delete;
};

}  // namespace testing_support
