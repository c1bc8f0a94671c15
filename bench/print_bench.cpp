// A pre-designed list as the print-lists window makes one: 1,000 rows over
// 40 pages (11-point rows of two lines), with the page header, the footer and the column head
// repeated on every page by the new-page event, composed on the print layer
// and written as a PDF file; against the same pages drawn straight onto a
// QPdfWriter with a bare QPainter, in the same run. Prints each round's times
// and the median ratio (layer / bare) of the rounds.
//
//   print_bench [rounds]
#include "platform/print/print.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds the same paged table in two ways and times each as a whole, from creating the document to
// the finished PDF. with_layer and bare each take a path, write the file and return a page count,
// and both get their body rows from row_cells. Margins, fonts, shading and the header and footer
// texts are set separately on each side, so a change to one must be made to the other. main runs
// the pair once per round and prints both page counts, but does not compare them.
constexpr int kRows = 1000;
const QString kFormat = QStringLiteral("<2700|<1800|<3600|>2206;");
const QStringList kHead = {QStringLiteral("Name"), QStringLiteral("Details"), QStringLiteral("Address"),
                           QStringLiteral("Credits")};
// These must equal the numbers in kFormat. They add up to 10306, the A4 width of 11906 less two
// side margins of 800, so the table fills the printable width exactly.
const double kWidths[] = {2700, 1800, 3600, 2206};

// The carriage return in the address makes every body row two lines high, which the page-break
// test in bare relies on. For i = 20 the credits are 140 % 120 = 20.
QStringList row_cells(int i)
{
    return {QStringLiteral("Family%1, Given%1").arg(i), QStringLiteral("Year %1").arg(11 + i % 3),
            QStringLiteral("%1 Main Road\rTarnwick").arg(i + 1), QString::number(i * 7 % 120)};
}

// ---------------------------------------------------------------- through the print layer

int with_layer(const QString& path)
{
    print::Document d;
    d.setMarginLeft(800);
    d.setMarginRight(800);
    d.setMarginTop(1440);
    d.setMarginBottom(1440);
    d.setHdrFontName(QStringLiteral("Arial"));
    d.setHdrFontSize(12);
    d.setHdrFontBold(true);
    d.setHeader(QStringLiteral("Tarnwick High School||Student basic details"));
    d.setFooter(QStringLiteral("12 Dec, 2026||Year : 2026"));
    // Bold is switched off again after the head, otherwise the body rows that follow would be bold
    // too.
    d.SetNewPageHandler([](print::Document& doc) {
        doc.setFontBold(true);
        doc.AddTable(kFormat, kHead.join(QLatin1Char('|')), {}, print::RGB(220, 220, 220));
        doc.setFontBold(false);
    });
    d.setFontSize(11);
    d.StartDoc();
    for (int i = 0; i < kRows; ++i)
        d.TableRow(kFormat, row_cells(i));
    d.EndDoc();
    QString error;
    if (!print::save_pdf(d, path, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return d.PageCount();
}

// ---------------------------------------------------------------- bare

int bare(const QString& path)
{
    QPdfWriter w(path);
    // At 1440 dots an inch one painter unit is 1/1440 inch, so the layer's margins and column
    // widths can be used here unchanged.
    w.setResolution(1440);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&w);
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPixelSize(220);   // 11 points
    QFont bold = body;
    bold.setBold(true);
    QFont hdr = bold;
    hdr.setPixelSize(240);
    const QFontMetricsF fb(body), fh(hdr);
    const double lh = fb.lineSpacing(), pad = 60, padY = 20;
    const double left = 800, right = 11906 - 800, top = 1440, bottom = 16838 - 1440;
    int pages = 1;
    // Draws one row with its top at y and returns its height, which the caller adds to y. The cell
    // with the most lines sets the height for all four.
    auto row = [&](double y, const QStringList& cells, bool head) {
        int lines = 1;
        for (const QString& c : cells)
            lines = std::max<int>(lines, c.count(QLatin1Char('\r')) + 1);
        const double h = lines * lh + 2 * padY;
        double x = left;
        for (int c = 0; c < 4; ++c) {
            const QRectF cell(x, y, kWidths[c], h);
            if (head)
                p.fillRect(cell, QColor(220, 220, 220));
            p.setPen(QPen(Qt::black, 10));
            p.drawRect(cell);
            p.setPen(Qt::black);
            p.setFont(head ? bold : body);
            const QStringList parts = cells[c].split(QLatin1Char('\r'));
            for (int l = 0; l < parts.size(); ++l) {
                const double tw = (head ? QFontMetricsF(bold) : fb).horizontalAdvance(parts[l]);
                const double tx = c == 3 ? x + kWidths[c] - pad - tw : x + pad;
                // drawText takes the baseline, not the top of the text, hence the added ascent.
                p.drawText(QPointF(tx, y + padY + l * lh + fb.ascent()), parts[l]);
            }
            x += kWidths[c];
        }
        return h;
    };
    // Centres the texts in the top and bottom margins, around y = 720 and y = 16118.
    auto page_furniture = [&] {
        p.setFont(hdr);
        p.setPen(Qt::black);
        const double hy = top / 2 - fh.lineSpacing() / 2 + fh.ascent();
        const double fy = 16838 - 1440 / 2.0 - fh.lineSpacing() / 2 + fh.ascent();
        p.drawText(QPointF(left, hy), QStringLiteral("Tarnwick High School"));
        const QString title = QStringLiteral("Student basic details");
        p.drawText(QPointF(right - fh.horizontalAdvance(title), hy), title);
        p.drawText(QPointF(left, fy), QStringLiteral("12 Dec, 2026"));
        const QString year = QStringLiteral("Year : 2026");
        p.drawText(QPointF(right - fh.horizontalAdvance(year), fy), year);
    };
    double y = top;
    y += row(y, kHead, true);
    for (int i = 0; i < kRows; ++i) {
        const QStringList cells = row_cells(i);
        const double h = 2 * lh + 2 * padY;
        // Tested before drawing, so a row is never split. The furniture must come before newPage,
        // as the painter cannot go back to a finished page.
        if (y + h > bottom) {
            page_furniture();
            w.newPage();
            ++pages;
            y = top;
            y += row(y, kHead, true);
        }
        y += row(y, cells, false);
    }
    // The loop draws furniture only when it leaves a page, so the last page gets its own here.
    page_furniture();
    p.end();
    return pages;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const int pagesLayer = with_layer(dir.filePath(QStringLiteral("layer.pdf")));
        const double layer = t.nsecsElapsed() / 1e6;
        t.restart();
        const int pagesBare = bare(dir.filePath(QStringLiteral("bare.pdf")));
        const double plain = t.nsecsElapsed() / 1e6;
        ratios.push_back(layer / plain);
        std::printf("round %d: layer %.1f ms (%d pages), bare QPdfWriter %.1f ms (%d pages), ratio %.2f\n", r + 1, layer,
                    pagesLayer, plain, pagesBare, layer / plain);
        std::fflush(stdout);
    }
    std::sort(ratios.begin(), ratios.end());
    if (ratios.empty())
        return 1;
    // With 7 rounds this is the fourth smallest ratio; with an even number it is the larger of the
    // middle two.
    std::printf("median ratio (print layer / bare QPdfWriter) over %d rounds: %.2f\n", rounds, ratios[ratios.size() / 2]);
    return 0;
}
