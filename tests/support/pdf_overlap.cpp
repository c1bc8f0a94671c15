#include "support/pdf_overlap.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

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
    // pdftotext writes a control character of the text (a bell or a null a
    // name held) as it is, which no XML may hold: it is read as the
    // replacement character, so the file's other words are still read.
    QByteArray page = p.readAllStandardOutput();
    for (int i = 0; i < page.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(page.at(i));
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            page.replace(i, 1, "\xEF\xBF\xBD");
    }
    // The head gives the PDF's title, which pdftotext writes with a character
    // beyond the Basic Multilingual Plane (an emoji in a name) as two halves
    // that are no UTF-8; pdfinfo reads the title itself. The words are in
    // the body.
    const qsizetype titleAt = page.indexOf("<title>");
    const qsizetype titleEnd = titleAt < 0 ? -1 : page.indexOf("</title>", titleAt);
    if (titleEnd > titleAt)
        page.remove(titleAt + 7, titleEnd - titleAt - 7);
    QXmlStreamReader xml(page);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++out.pages;
            const QXmlStreamAttributes a = xml.attributes();
            out.pageSizes.emplace_back(word_attribute(a, "width"), word_attribute(a, "height"));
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

QStringList describe_overlaps(const std::vector<PdfWord>& words)
{
    QStringList out;
    for (const WordOverlap& o : find_overlaps(words))
        out << describe(o);
    return out;
}

namespace {

QString place(const PdfWord& w)
{
    return QStringLiteral("\"%1\" (x %2-%3, y %4-%5)")
        .arg(w.text)
        .arg(w.xMin, 0, 'f', 1)
        .arg(w.xMax, 0, 'f', 1)
        .arg(w.yMin, 0, 'f', 1)
        .arg(w.yMax, 0, 'f', 1);
}

// A piece of a figure: digits with a sign, a currency mark, a point, commas
// or brackets, or a sign or mark alone.
bool figure_piece(const QString& text)
{
    static const QRegularExpression piece(QStringLiteral("^[-$(]*[0-9.,]*[)%]*$"));
    return !text.isEmpty() && piece.match(text).hasMatch();
}

// A whole figure: a whole number, or an amount with its two decimals; its
// thousands marked by commas throughout or not at all.
bool whole_figure(const QString& text)
{
    static const QRegularExpression whole(
        QStringLiteral("^\\(?-?\\$?([0-9]+|[0-9]{1,3}(,[0-9]{3})+)(\\.[0-9]{2})?\\)?%?$"));
    return whole.match(text).hasMatch();
}
bool amount(const QString& text)
{
    static const QRegularExpression money(QStringLiteral("\\.[0-9]{2}\\)?%?$"));
    return whole_figure(text) && money.match(text).hasMatch();
}

// How far a wrapped line's baseline stands below the one before, for words
// whose box is that high: the font's line spacing (ascent, descent and its
// gap, 1.149 of the size for the Liberation fonts) over the box pdftotext
// gives it (ascent and descent, 1.117 of the size).
constexpr double kLineOverBox = 1.149 / 1.117;

bool broken(const PdfWord& a, const PdfWord& b)
{
    if (a.page != b.page || !figure_piece(a.text) || !figure_piece(b.text))
        return false;
    const double h = std::min(box_height(a), box_height(b));
    const double down = b.yMax - a.yMax;
    // One line below: a table's next row stands its cells' padding lower.
    if (h <= 0 || std::abs(down - kLineOverBox * h) > 0.08 * h)
        return false;
    if (std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin) < 0)
        return false;
    const QString joined = a.text + b.text;
    if (!whole_figure(joined))
        return false;
    if (!whole_figure(a.text) || !whole_figure(b.text))
        return true;
    // Two whole figures: a whole number over the end of an amount, flush
    // with it on either side, is one amount cut in two.
    const bool flush = std::abs(a.xMin - b.xMin) <= 1 || std::abs(a.xMax - b.xMax) <= 1;
    return flush && !amount(a.text) && amount(b.text);
}

// One page as pdftoppm draws it in shades of grey.
struct Grey {
    int width = 0, height = 0;
    QByteArray pixels;
    int at(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 255 : quint8(pixels[qsizetype(y) * width + x]); }
};

// The pages of pdftoppm's output: PGM images one after the other.
std::vector<Grey> read_pgm(const QByteArray& data, QString* error)
{
    std::vector<Grey> out;
    qsizetype at = 0;
    const auto token = [&]() {
        while (at < data.size()) {
            const char c = data[at];
            if (c == '#') {
                while (at < data.size() && data[at] != '\n')
                    ++at;
            } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++at;
            } else {
                break;
            }
        }
        const qsizetype from = at;
        while (at < data.size() && !QByteArrayView(" \n\r\t").contains(data[at]))
            ++at;
        return data.mid(from, at - from);
    };
    while (at < data.size()) {
        if (token() != "P5") {
            *error = QStringLiteral("pdftoppm's page %1 is no grey image").arg(out.size() + 1);
            return out;
        }
        Grey g;
        g.width = token().toInt();
        g.height = token().toInt();
        const int max = token().toInt();
        ++at;   // the one blank before the pixels
        if (g.width <= 0 || g.height <= 0 || max != 255 || at + qsizetype(g.width) * g.height > data.size()) {
            *error = QStringLiteral("pdftoppm's page %1 cannot be read").arg(out.size() + 1);
            return out;
        }
        g.pixels = data.mid(at, qsizetype(g.width) * g.height);
        at += qsizetype(g.width) * g.height;
        out.push_back(std::move(g));
        while (at < data.size() && QByteArrayView(" \n\r\t").contains(data[at]))
            ++at;
    }
    return out;
}

// How far a shade stands from the background to be ink: small white
// headings on a pale fill differ by little more than this.
constexpr int kInk = 20;

// The columns of the word's glyph band that show ink.
std::vector<int> ink_columns(const Grey& g, const PdfWord& w)
{
    const double h = box_height(w);
    const int x0 = int(std::floor(w.xMin)), x1 = int(std::ceil(w.xMax));
    const int y0 = int(std::floor(ink_top(w))), y1 = int(std::ceil(w.yMax - h / 10));
    std::vector<int> shades(256, 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ++shades[size_t(g.at(x, y))];
    const int background = int(std::max_element(shades.begin(), shades.end()) - shades.begin());
    std::vector<int> ink;
    for (int x = x0; x < x1; ++x) {
        int any = 0;
        for (int y = y0; y < y1 && !any; ++y)
            any = std::abs(g.at(x, y) - background) > kInk;
        ink.push_back(any);
    }
    return ink;
}

}  // namespace

std::vector<PdfWord> find_past_printable(const PdfWords& read, double margin)
{
    std::vector<PdfWord> out;
    for (const PdfWord& w : read.words) {
        if (w.page < 1 || w.page > int(read.pageSizes.size()))
            continue;
        const QSizeF page = read.pageSizes[size_t(w.page - 1)];
        // The glyphs' band: a box's top sixth is the font's room above its capitals.
        if (w.xMin < margin || w.xMax > page.width() - margin || ink_top(w) < margin ||
            w.yMax > page.height() - margin)
            out.push_back(w);
    }
    return out;
}

QString describe_past_printable(const PdfWord& w, const QSizeF& page, double margin)
{
    QStringList sides;
    if (w.xMin < margin)
        sides << QStringLiteral("left");
    if (w.xMax > page.width() - margin)
        sides << QStringLiteral("right");
    if (ink_top(w) < margin)
        sides << QStringLiteral("top");
    if (w.yMax > page.height() - margin)
        sides << QStringLiteral("bottom");
    const bool off = w.xMax > page.width() || w.xMin < 0 || w.yMax > page.height() || w.yMin < 0;
    return QStringLiteral("page %1: %2 %3 at the %4 (the page %5 x %6)")
        .arg(w.page)
        .arg(place(w), off ? QStringLiteral("runs off the paper") : QStringLiteral("stands past the printable area"),
             sides.join(QStringLiteral(" and ")))
        .arg(page.width(), 0, 'f', 1)
        .arg(page.height(), 0, 'f', 1);
}

std::vector<BrokenFigure> find_broken_figures(const std::vector<PdfWord>& words)
{
    std::vector<const PdfWord*> order;
    for (const PdfWord& w : words)
        if (figure_piece(w.text))
            order.push_back(&w);
    std::stable_sort(order.begin(), order.end(), [](const PdfWord* a, const PdfWord* b) {
        return a->page != b->page ? a->page < b->page : a->yMax < b->yMax;
    });
    std::vector<BrokenFigure> out;
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size() && order[j]->page == order[i]->page &&
                                    order[j]->yMax - order[i]->yMax < 2 * box_height(*order[i]);
             ++j)
            if (broken(*order[i], *order[j]))
                out.push_back({*order[i], *order[j]});
    return out;
}

QString describe(const BrokenFigure& b)
{
    return QStringLiteral("page %1: the figure %2 is broken over two lines: %3 above %4")
        .arg(b.first.page)
        .arg(b.first.text + b.second.text, place(b.first), place(b.second));
}

std::vector<HiddenText> find_hidden_text(const QString& pdf, const PdfWords& read, QString* error)
{
    std::vector<HiddenText> out;
    QString why;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), pdf});
    if (!p.waitForStarted(60000)) {
        why = QStringLiteral("pdftoppm did not start: ") + p.errorString();
    } else {
        p.closeWriteChannel();
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            why = QStringLiteral("pdftoppm failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    }
    std::vector<Grey> pages;
    if (why.isEmpty())
        pages = read_pgm(p.readAllStandardOutput(), &why);
    if (why.isEmpty() && int(pages.size()) != read.pages)
        why = QStringLiteral("pdftoppm drew %1 pages of %2").arg(pages.size()).arg(read.pages);
    if (error)
        *error = why;
    if (!why.isEmpty())
        return out;
    for (const PdfWord& w : read.words) {
        if (w.page < 1 || w.page > int(pages.size()))
            continue;
        const std::vector<int> ink = ink_columns(pages[size_t(w.page - 1)], w);
        const auto first = std::find(ink.begin(), ink.end(), 1);
        const int x0 = int(std::floor(w.xMin));
        if (first == ink.end()) {
            out.push_back({w, w.xMin, w.xMax, true});
            continue;
        }
        // A blank wider than a glyph's sides at the start or the end.
        const double slack = std::max(2.0, 0.3 * box_height(w));
        const int last = int(ink.rend() - std::find(ink.rbegin(), ink.rend(), 1)) - 1;
        const double inkFrom = x0 + int(first - ink.begin()), inkTo = x0 + last + 1;
        if (inkFrom - w.xMin > slack)
            out.push_back({w, w.xMin, inkFrom, false});
        else if (w.xMax - inkTo > slack)
            out.push_back({w, inkTo, w.xMax, false});
    }
    return out;
}

QString describe(const HiddenText& h)
{
    if (h.whole)
        return QStringLiteral("page %1: %2 is in the text but does not show").arg(h.word.page).arg(place(h.word));
    return QStringLiteral("page %1: %2 shows no ink from x %3 to %4: its rest is hidden")
        .arg(h.word.page)
        .arg(place(h.word))
        .arg(h.from, 0, 'f', 1)
        .arg(h.to, 0, 'f', 1);
}

std::vector<PdfPicture> read_pdf_pictures(const QString& pdf, QString* error)
{
    std::vector<PdfPicture> out;
    QString why;
    // pdftohtml writes each picture as a file beside its output: a folder of
    // its own takes them.
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-zoom"), QStringLiteral("1"),
                                          QStringLiteral("-stdout"), QStringLiteral("-q"), QFileInfo(pdf).absoluteFilePath(),
                                          dir.filePath(QStringLiteral("out"))});
    if (!dir.isValid()) {
        why = QStringLiteral("no folder for pdftohtml's pictures");
    } else if (!p.waitForStarted(60000)) {
        why = QStringLiteral("pdftohtml did not start: ") + p.errorString();
    } else {
        p.closeWriteChannel();
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            why = QStringLiteral("pdftohtml failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    }
    if (why.isEmpty()) {
        QXmlStreamReader xml(p.readAllStandardOutput());
        int page = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("page")) {
                page = xml.attributes().value(QLatin1String("number")).toInt();
            } else if (xml.name() == QLatin1String("image")) {
                const QXmlStreamAttributes a = xml.attributes();
                PdfPicture pic;
                pic.page = page;
                pic.xMin = word_attribute(a, "left");
                pic.yMin = word_attribute(a, "top");
                pic.xMax = pic.xMin + word_attribute(a, "width");
                pic.yMax = pic.yMin + word_attribute(a, "height");
                out.push_back(pic);
            }
        }
        if (xml.hasError())
            why = QStringLiteral("pdftohtml's pictures could not be read: ") + xml.errorString();
    }
    if (error)
        *error = why;
    return out;
}

std::vector<TextOverPicture> find_text_over_pictures(const std::vector<PdfWord>& words,
                                                     const std::vector<PdfPicture>& pictures)
{
    std::vector<TextOverPicture> out;
    for (const PdfWord& w : words)
        for (const PdfPicture& pic : pictures) {
            if (pic.page != w.page)
                continue;
            const double across = std::min(w.xMax, pic.xMax) - std::max(w.xMin, pic.xMin);
            const double down = std::min(w.yMax, pic.yMax) - std::max(ink_top(w), pic.yMin);
            if (across > kSlackX && down > kSlackX) {
                out.push_back({w, pic});
                break;
            }
        }
    return out;
}

QString describe(const TextOverPicture& o)
{
    return QStringLiteral("page %1: %2 is printed over a picture (x %3-%4, y %5-%6)")
        .arg(o.word.page)
        .arg(place(o.word))
        .arg(o.picture.xMin, 0, 'f', 1)
        .arg(o.picture.xMax, 0, 'f', 1)
        .arg(o.picture.yMin, 0, 'f', 1)
        .arg(o.picture.yMax, 0, 'f', 1);
}

}  // namespace testing_support
