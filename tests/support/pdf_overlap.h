// Words printed over words: every word of a PDF file as poppler reads it
// (pdftotext -bbox-layout), and the pairs of words whose printing collides.
//
// pdftotext's own lines split words that overlap apart, so the words are
// taken one by one and compared by their boxes (points, from the page's
// top-left corner; a box runs from the font's ascent above the baseline to
// its descent below, and yMax stands for the baseline):
//   - on one baseline (yMax within a quarter of the smaller box's height),
//     two words collide when their x-ranges overlap by more than kSlackX;
//   - on different baselines (a raised or lowered text, a line set too close
//     to the next), when their x-ranges overlap by more than kSlackX and
//     their glyphs' bands (from the capitals' tops to the descenders' feet:
//     the box less its top sixth) overlap by more than a quarter of the
//     smaller box's height. Two lines of one label set closer than the
//     font's line spacing, whose descenders and capitals only touch, pass.
#pragma once

#include <QString>
#include <vector>

namespace testing_support {

struct PdfWord {
    int page = 0;   // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

struct PdfWords {
    int pages = 0;
    std::vector<PdfWord> words;
    QString error;   // why the file could not be read; empty when it was
};

struct WordOverlap {
    PdfWord first, second;
    bool oneBaseline = false;   // side by side on a line; otherwise one stands over the other
};

inline constexpr double kSlackX = 1.0;   // points

// The words of every page of a PDF file, read with pdftotext.
PdfWords read_pdf_words(const QString& pdf);
// The pairs of words printed over each other, page by page, in reading order.
std::vector<WordOverlap> find_overlaps(const std::vector<PdfWord>& words);
// One overlap as a reader finds it: page, the two words and where they stand.
QString describe(const WordOverlap& overlap);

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
