#include "support/pdf_overlap.h"

#include <QProcess>
#include <QXmlStreamReader>
#include <algorithm>

namespace testing_support {

namespace {

double word_attribute(const QXmlStreamAttributes& a, const char* name)
{
    return a.value(QLatin1String(name)).toDouble();
}

double box_height(const PdfWord& w) { return w.yMax - w.yMin; }

// The band a word's glyphs take: from the capitals' tops (a sixth of the box
// below its top) to the descenders' feet (its bottom).
double ink_top(const PdfWord& w) { return w.yMin + box_height(w) / 6; }

bool collide(const PdfWord& a, const PdfWord& b, bool* oneBaseline)
{
    const double across = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
    if (across <= kSlackX)
        return false;
    const double smaller = std::min(box_height(a), box_height(b));
    *oneBaseline = std::abs(a.yMax - b.yMax) <= smaller / 4;
    if (*oneBaseline)
        return true;
    const double down = std::min(a.yMax, b.yMax) - std::max(ink_top(a), ink_top(b));
    return down > smaller / 4;
}

}  // namespace

PdfWords read_pdf_words(const QString& pdf)
{
    PdfWords out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForStarted(60000)) {
        out.error = QStringLiteral("pdftotext did not start: ") + p.errorString();
        return out;
    }
    p.closeWriteChannel();
    // A long document takes a while on a busy machine: wait as long as it runs.
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.error = QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return out;
    }
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++out.pages;
        } else if (xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = xml.attributes();
            PdfWord w;
            w.page = out.pages;
            w.xMin = word_attribute(a, "xMin");
            w.yMin = word_attribute(a, "yMin");
            w.xMax = word_attribute(a, "xMax");
            w.yMax = word_attribute(a, "yMax");
            w.text = xml.readElementText();
            out.words.push_back(w);
        }
    }
    if (xml.hasError())
        out.error = QStringLiteral("pdftotext's words could not be read: ") + xml.errorString();
    return out;
}

std::vector<WordOverlap> find_overlaps(const std::vector<PdfWord>& words)
{
    // Page by page, top to bottom: a word is compared with those whose boxes
    // begin above its bottom.
    std::vector<const PdfWord*> order;
    order.reserve(words.size());
    for (const PdfWord& w : words)
        order.push_back(&w);
    std::stable_sort(order.begin(), order.end(), [](const PdfWord* a, const PdfWord* b) {
        return a->page != b->page ? a->page < b->page : a->yMin < b->yMin;
    });
    std::vector<WordOverlap> found;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const PdfWord& a = *order[i];
        for (std::size_t j = i + 1; j < order.size() && order[j]->page == a.page && order[j]->yMin < a.yMax; ++j) {
            bool oneBaseline = false;
            if (collide(a, *order[j], &oneBaseline))
                found.push_back({a, *order[j], oneBaseline});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const WordOverlap& a, const WordOverlap& b) {
        if (a.first.page != b.first.page)
            return a.first.page < b.first.page;
        if (a.first.yMax != b.first.yMax)
            return a.first.yMax < b.first.yMax;
        return std::min(a.first.xMin, a.second.xMin) < std::min(b.first.xMin, b.second.xMin);
    });
    return found;
}

QString describe(const WordOverlap& o)
{
    const auto word = [](const PdfWord& w) {
        return QStringLiteral("\"%1\" (x %2-%3, y %4-%5)")
            .arg(w.text)
            .arg(w.xMin, 0, 'f', 1)
            .arg(w.xMax, 0, 'f', 1)
            .arg(w.yMin, 0, 'f', 1)
            .arg(w.yMax, 0, 'f', 1);
    };
    // The one further left first.
    const bool swap = o.second.xMin < o.first.xMin;
    const PdfWord& a = swap ? o.second : o.first;
    const PdfWord& b = swap ? o.first : o.second;
    return QStringLiteral("page %1: %2 %3 %4")
        .arg(a.page)
        .arg(word(a), o.oneBaseline ? QStringLiteral("runs into") : QStringLiteral("stands over"), word(b));
}

}  // namespace testing_support
