// Values as a reader finds them in a printed PDF file (read with poppler's
// pdftotext, as support/pdf_overlap.h reads words): the words of every page
// with the pages' sizes; the words printed over others or past the printable
// area of the paper; and whether a value stands whole, or cut with the mark
// that says so, within the room it has on its line.
#pragma once

#include "support/pdf_overlap.h"

#include <QSizeF>
#include <QStringList>
#include <vector>

namespace print {
class Document;
}

namespace testing_support {

struct PrintedPdf {
    PdfWords words;
    std::vector<QSizeF> pages;   // points, page by page
};

// Saves the document as a PDF file at `path` and reads its words back.
PrintedPdf print_and_read(const print::Document& doc, const QString& path);

// One line for each pair of words printed over each other, and for each word
// that reaches into the border of the paper printers cannot print on
// (print::kUnprintable).
QStringList unreadable_words(const PrintedPdf& pdf);

// A value where a form prints it: its text, where its text starts (twips:
// its caption box's left and top; the text's middle stands 400 below the
// top) and where the next label, value or box on its line begins (twips).
struct PlacedValue {
    int page = 1;
    QString what;
    QString value;
    double left = 0, top = 0, before = 0;
};

// What a reader finds wrong with the value: nothing of it printed; printed
// neither whole nor as its start followed by the mark; or running on to the
// next item. The words of the value are those on its line that start from
// its left up to the next item. Empty when nothing is wrong.
QString value_fault(const PdfWords& words, const PlacedValue& value, const QString& mark = QStringLiteral("\u2026"));

// Words whose first or last character the page does not show: the PDF's text
// holds them, but nothing dark is printed at that end of the word's box (a
// clip hides it). The file's pages are rendered with pdftoppm; the words are
// dark on a light ground. One line for each such word.
QStringList hidden_ends(const QString& pdf, const std::vector<PdfWord>& words);

}  // namespace testing_support
