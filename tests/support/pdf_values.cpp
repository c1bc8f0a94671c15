/*
 * Prints a document to PDF, reads its words back with their boxes, and turns what a reader could
 * not make out into fault lines; an empty result means none was found. print_and_read supplies the
 * words and page sizes that unreadable_words holds against the paper, while value_fault needs the
 * words alone. hidden_ends goes back to the file and renders it, since a clipped word still stands
 * in the PDF's text. Print positions are in twips and are divided by kPoint to meet the word
 * boxes, which are in points.
 */
#include "support/pdf_values.h"

#include "platform/print/print.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>

namespace testing_support {

namespace {

constexpr double kPoint = 20;   // twips

}  // namespace

PrintedPdf print_and_read(const print::Document& doc, const QString& path)
{
    PrintedPdf out;
    QString error;
    if (!print::save_pdf(doc, path, &error)) {
        // pages stays empty here, and unreadable_words passes this error on as its only fault.
        out.words.error = QStringLiteral("not saved: ") + error;
        return out;
    }
    out.words = read_pdf_words(path);
    // Kept in document order, so that page n of the file is pages[n - 1].
    for (const print::Page& p : doc.pages())
        out.pages.emplace_back(p.width / kPoint, p.height / kPoint);
    return out;
}

QStringList unreadable_words(const PrintedPdf& pdf)
{
    if (!pdf.words.error.isEmpty())
        return {pdf.words.error};
    QStringList faults = describe_overlaps(pdf.words.words);
    constexpr double border = print::kUnprintable / kPoint;
    for (const PdfWord& w : pdf.words.words) {
        // Page numbers start at 1. A word on a page the document lacks gets QSizeF(), whose sides
        // are -1, so it is reported below instead of indexing out of range.
        const QSizeF page = w.page >= 1 && std::size_t(w.page) <= pdf.pages.size() ? pdf.pages[std::size_t(w.page - 1)]
                                                                                    : QSizeF();
        if (w.xMin < border || w.yMin < border || w.xMax > page.width() - border || w.yMax > page.height() - border)
            faults << QStringLiteral("page %1: \"%2\" (x %3-%4, y %5-%6) lies past the printable area")
                          .arg(w.page)
                          .arg(w.text)
                          .arg(w.xMin, 0, 'f', 1)
                          .arg(w.xMax, 0, 'f', 1)
                          .arg(w.yMin, 0, 'f', 1)
                          .arg(w.yMax, 0, 'f', 1);
    }
    return faults;
}

QString value_fault(const PdfWords& words, const PlacedValue& v, const QString& mark)
{
    // A top of 1000 twips puts the middle at (1000 + 400) / 20 = 70 pt; a word belongs to the line
    // when its own middle is less than 6 pt from that.
    const double middle = (v.top + 400) / kPoint;
    std::vector<const PdfWord*> mine;
    // Only a word's start decides whether it is the value's, so one that runs past the next item
    // is still taken and its end tested below.
    for (const PdfWord& w : words.words)
        if (w.page == v.page && std::abs((w.yMin + w.yMax) / 2 - middle) < 6 && w.xMin >= v.left / kPoint - 1 &&
            w.xMin < v.before / kPoint)
            mine.push_back(&w);
    std::sort(mine.begin(), mine.end(), [](const PdfWord* a, const PdfWord* b) { return a->xMin < b->xMin; });
    QStringList texts;
    double end = 0;
    for (const PdfWord* w : mine) {
        texts << w->text;
        end = std::max(end, w->xMax);
    }
    const QString printed = texts.join(QLatin1Char(' '));
    // The printed words are joined by single spaces, so runs of spaces in the value must shrink
    // too before the two can be equal.
    const QString value = v.value.simplified();
    const QString where = v.what + QStringLiteral(" \"") + value + QStringLiteral("\": ");
    if (printed.isEmpty())
        return where + QStringLiteral("nothing printed");
    if (printed != value) {
        // "Wellington" printed as "Welli…" leaves "Welli", a start of the value, and passes; the
        // mark alone leaves nothing and is a fault.
        const QString start = printed.endsWith(mark) ? printed.chopped(mark.size()) : QString();
        if (start.isEmpty() || !value.startsWith(start))
            return where + QStringLiteral("printed as \"") + printed + QStringLiteral("\", neither whole nor its start "
                                                                                      "with the mark");
    }
    if (end >= v.before / kPoint)
        return where + QStringLiteral("\"%1\" runs to %2 pt, on to the next item at %3 pt")
                           .arg(printed)
                           .arg(end, 0, 'f', 1)
                           .arg(v.before / kPoint, 0, 'f', 1);
    return {};
}

QStringList hidden_ends(const QString& pdf, const std::vector<PdfWord>& words)
{
    constexpr int kDpi = 144;
    constexpr double kPixel = kDpi / 72.0;   // pixels a point
    QTemporaryDir dir;
    std::map<int, QImage> pages;
    QStringList faults;
    for (const PdfWord& w : words) {
        // Rendered at a page's first word and kept for its others.
        if (!pages.count(w.page)) {
            const QString base = dir.filePath(QStringLiteral("page%1").arg(w.page));
            QProcess p;
            p.start(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-f"), QString::number(w.page),
                     QStringLiteral("-l"), QString::number(w.page), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), pdf, base});
            p.waitForFinished(-1);
            pages[w.page] = QImage(base + QStringLiteral(".png"));
        }
        const QImage& page = pages[w.page];
        // This fault is returned alone, in place of those gathered so far.
        if (page.isNull())
            return {QStringLiteral("page %1 of %2 could not be rendered").arg(w.page).arg(pdf)};
        // A slice at each end of the box, a third of its height wide: the
        // ink of the first and of the last character falls in it.
        const double slice = std::min((w.yMax - w.yMin) / 3, (w.xMax - w.xMin) / 2);
        const auto inked = [&](double from, double to) {
            for (int y = int(w.yMin * kPixel); y <= int(w.yMax * kPixel) && y < page.height(); ++y)
                for (int x = int(from * kPixel); x <= int(to * kPixel) && x < page.width(); ++x)
                    if (x >= 0 && y >= 0 && qGray(page.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        const bool first = inked(w.xMin, w.xMin + slice), last = inked(w.xMax - slice, w.xMax);
        if (!first || !last)
            faults << QStringLiteral("page %1: \"%2\" (x %3-%4) shows nothing at its %5")
                          .arg(w.page)
                          .arg(w.text)
                          .arg(w.xMin, 0, 'f', 1)
                          .arg(w.xMax, 0, 'f', 1)
                          .arg(!first && !last ? QStringLiteral("two ends") : !first ? QStringLiteral("start")
                                                                                     : QStringLiteral("end"));
    }
    return faults;
}

}  // namespace testing_support
