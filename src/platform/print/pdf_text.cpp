// The text a reader takes from a saved PDF. Qt's PDF writer gives each glyph
// the one character that leads to it in its font's character map. In the
// Indian scripts letters join: प्र (प, ्, र) is one glyph no character leads
// to, and the vowel sign of प्रि is drawn before the consonant it follows. A
// reader would take "प्रिया" as "ि या". An Arabic letter's joined form
// leads back to a presentation form (U+FEE3 for م), not the stored letter,
// and لا is one glyph of two letters. Each cluster of glyphs whose
// characters are not its letters in their order, or that is more than one
// glyph (a reader orders glyphs by where they stand, and a mark stands over
// its letter), is marked in the page with the letters it stands for
// (ActualText), which a reader takes instead. A right-to-left run that
// needs a mark is marked whole, its letters as they stand on the page.
//
// The letters come from where the glyphs were drawn. The painter hands the
// writer each text in pieces (a run of one direction and one font), which
// the writer writes as text objects in the order it is handed them; the
// page is drawn again on a recorder that keeps the pieces, each piece is
// laid out again for its clusters, and the page's text objects are taken
// with its pieces in order, each checked to draw the piece's glyphs. A
// cluster of boxes (a character no font has) is given no letters. The file
// is read and written again by qpdf. Where anything is not as Qt writes it,
// the page (or the file) is left as it was made.
#include "platform/print/print_private.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace print::detail {

namespace {

// Whether some glyph of a text may not lead back to its own characters in
// order. Latin, Greek, Cyrillic and Armenian letters and the East Asian
// scripts' are a glyph each, whose character the writer gives it. In the
// other scripts letters join (प्र, the Arabic letters' joined forms),
// reorder (ि drawn before its consonant) or take their marks into one
// glyph, as a mark laid on any letter may be; and the writer leads no glyph
// back to a character outside the BMP.
bool joins(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x300)
            continue;
        if (c.isSurrogate() || c.isMark())
            return true;
        if (c.unicode() < 0x590 || !c.isLetter())
            continue;
        switch (c.script()) {
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Han:
        case QChar::Script_Hangul:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
            continue;
        default:
            return true;
        }
    }
    return false;
}

// A font's PostScript name with only its letters and digits: the name Qt
// writes as a PDF font's BaseFont, however it spells the rest.
QByteArray name_key(QByteArray name)
{
    name.removeIf([](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

quint16 u16(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

QByteArray postscript_name(const QRawFont& font)
{
    // Each font's table is read once.
    static QHash<QString, QByteArray> known;
    const QString key = font.familyName() + QLatin1Char('\x1f') + font.styleName();
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QByteArray name;
    const QByteArray t = font.fontTable("name");
    const int count = u16(t, 2);
    const int strings = u16(t, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + qsizetype(i) * 12;
        if (r + 12 > t.size())
            break;
        const int platform = u16(t, r), id = u16(t, r + 6), len = u16(t, r + 8), off = u16(t, r + 10);
        if (id != 6 || strings + off + len > t.size())
            continue;
        const QByteArray raw = t.mid(strings + off, len);
        if (platform == 1) {
            name = name_key(raw);
            break;
        }
        if (platform == 0 || platform == 3) {
            QByteArray ascii;
            for (qsizetype k = 1; k < raw.size(); k += 2)
                ascii += raw[k];
            name = name_key(ascii);
            break;
        }
    }
    known.insert(key, name);
    return name;
}

// A face Qt drew from, with tables of its own. A character no installed
// font has may be laid out in a stand-in that has no tables and no name
// (asking for its name reads through nothing): the writer draws its glyphs
// as outlines.
bool real_font(const QRawFont& font)
{
    return font.isValid() && !font.fontTable("head").isEmpty();
}

// ------------------------------------------------------ the pieces as drawn

// One piece of text as the painter hands it to the PDF writer, which writes
// each piece as a text object of its own (BT … ET) of one font's glyphs, in
// the order the pieces are drawn.
struct Piece {
    QString text;
    QFont font;
    bool rightToLeft = false;
};

// What the PDF writer's engine can do, for a recorder that takes the
// painter's calls as it does.
QPaintEngine::PaintEngineFeatures writer_features()
{
    static const QPaintEngine::PaintEngineFeatures features = [] {
        QBuffer nowhere;
        nowhere.open(QIODevice::WriteOnly);
        QPdfWriter writer(&nowhere);
        QPainter painter(&writer);
        const QPaintEngine* engine = painter.paintEngine();
        QPaintEngine::PaintEngineFeatures out;
        for (int bit = 0; bit < 32; ++bit) {
            const auto f = QPaintEngine::PaintEngineFeature(1u << bit);
            if (engine && engine->hasFeature(f))
                out |= f;
        }
        return out;
    }();
    return features;
}

// A paint engine that keeps the pieces of text a page draws, and draws
// nothing. It does what the PDF writer's engine does, so the painter breaks
// each text into the same pieces, in the same order, as it does for the
// writer.
class PieceRecorder final : public QPaintEngine {
public:
    PieceRecorder() : QPaintEngine(writer_features()) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            pen_ = state.pen().style() != Qt::NoPen;
    }
    void drawTextItem(const QPointF&, const QTextItem& item) override
    {
        // The writer writes no text without a pen.
        if (pen_)
            pieces.push_back({item.text(), item.font(), item.renderFlags().testFlag(QTextItem::RightToLeft)});
    }
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

    std::vector<Piece> pieces;

private:
    bool pen_ = true;
};

// A page as the PDF writer's device is for it: twips across and down, 1440
// to the inch.
class PieceDevice final : public QPaintDevice {
public:
    explicit PieceDevice(const Page& page)
        : width_(int(std::lround(page.width))), height_(int(std::lround(page.height)))
    {
    }
    QPaintEngine* paintEngine() const override { return &recorder; }

    mutable PieceRecorder recorder;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        constexpr int kDpi = 1440;
        switch (m) {
        case PdmWidth: return width_;
        case PdmHeight: return height_;
        case PdmWidthMM: return int(std::lround(width_ * 25.4 / kDpi));
        case PdmHeightMM: return int(std::lround(height_ * 25.4 / kDpi));
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kDpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int width_, height_;
};

// The pieces of text a page draws, in the order it draws them.
std::vector<Piece> pieces_of(const Page& page)
{
    PieceDevice device(page);
    QPainter painter;
    if (!painter.begin(&device))
        return {};
    render_page(page, painter, 1440);
    painter.end();
    return std::move(device.recorder.pieces);
}

// A piece laid out again alone, as the painter laid it out: its glyphs in
// the order the writer writes them (the order of their characters, in a
// right-to-left piece too), the cluster each belongs to and each cluster's
// letters.
struct Shaped {
    enum Kind {
        Text,      // glyphs of one real font: a text object in the file
        Outlines,  // no real font (the writer draws outlines, not text) or no glyphs
        Unknown,   // laid out again, not one piece
    } kind = Unknown;
    QByteArray font;   // the font's PostScript name, its letters and digits
    QList<quint32> glyphs;
    std::vector<int> cluster;       // each glyph's
    std::vector<QString> letters;   // each cluster's
};

Shaped shaped(const Piece& piece)
{
    Shaped out;
    const QString& text = piece.text;
    QTextLayout layout(text, piece.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(piece.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns(0, int(text.size()));
    if (runs.isEmpty() || (runs.size() == 1 && !real_font(runs.front().rawFont()))) {
        out.kind = Shaped::Outlines;
        return out;
    }
    if (runs.size() != 1)
        return out;
    const QGlyphRun& run = runs.front();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> at = run.positions();
    if (glyphs.size() != at.size())
        return out;
    // Every glyph by its number and place; the characters each one draws.
    const auto place = [](quint32 g, QPointF p) {
        return QString::number(g) + QLatin1Char('@') + QString::number(std::lround(p.x() * 64)) + QLatin1Char(',')
               + QString::number(std::lround(p.y() * 64));
    };
    QHash<QString, qsizetype> where;
    for (qsizetype k = 0; k < glyphs.size(); ++k)
        where.insert(place(glyphs[k], at[k]), k);
    std::vector<std::pair<int, int>> chars(std::size_t(glyphs.size()), {INT_MAX, -1});
    for (int i = 0; i < text.size(); ++i) {
        const int last = text.at(i).isHighSurrogate() && i + 1 < text.size() ? i + 1 : i;
        for (const QGlyphRun& part : layout.glyphRuns(i, 1)) {
            const QList<quint32> g = part.glyphIndexes();
            const QList<QPointF> p = part.positions();
            for (qsizetype k = 0; k < g.size() && k < p.size(); ++k) {
                const auto it = where.constFind(place(g[k], p[k]));
                if (it == where.constEnd())
                    continue;
                auto& c = chars[std::size_t(*it)];
                c.first = std::min(c.first, i);
                c.second = std::max(c.second, last);
            }
        }
        i = last;
    }
    // Glyphs whose characters overlap are one cluster; a glyph that draws no
    // character of its own belongs with the one before it.
    int lo = INT_MAX, hi = -1;
    for (const auto& [a, b] : chars) {
        if (b >= 0 && (hi < 0 || a > hi || b < lo)) {
            if (hi >= 0)
                out.letters.push_back(text.mid(lo, hi - lo + 1));
            lo = a;
            hi = b;
        } else if (b >= 0) {
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
        out.cluster.push_back(int(out.letters.size()));
    }
    if (hi >= 0)
        out.letters.push_back(text.mid(lo, hi - lo + 1));
    out.kind = Shaped::Text;
    out.font = postscript_name(run.rawFont());
    out.glyphs = glyphs;
    return out;
}

// ------------------------------------------------------------ the PDF file

// A stream's bytes, decoded; nullopt where it is no stream or cannot be read.
std::optional<QByteArray> stream_bytes(QPDFObjectHandle h)
{
    if (!h.isStream())
        return std::nullopt;
    Pl_Buffer buffer("stream");
    bool filtered = false;
    if (!h.pipeStreamData(&buffer, &filtered, 0, qpdf_dl_generalized, true) || !filtered)
        return std::nullopt;
    std::unique_ptr<Buffer> data(buffer.getBuffer());
    return QByteArray(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
}

// A ToUnicode map's characters for each glyph number.
QHash<int, QString> to_unicode(const QByteArray& cmap)
{
    QHash<int, QString> out;
    const auto hex_text = [](const QString& h) {
        QString s;
        for (int i = 0; i + 4 <= h.size(); i += 4)
            s += QChar(char16_t(h.mid(i, 4).toUInt(nullptr, 16)));
        return s;
    };
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression block(QStringLiteral("begin(bfrange|bfchar)(.*?)end\\1"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    for (auto b = block.globalMatch(text); b.hasNext();) {
        const auto m = b.next();
        QStringList tokens;
        for (auto h = hex.globalMatch(m.captured(2)); h.hasNext();) {
            const auto t = h.next();
            tokens << (t.captured(0).startsWith(QLatin1Char('<')) ? t.captured(1) : t.captured(0));
        }
        if (m.captured(1) == QLatin1String("bfchar")) {
            for (int i = 0; i + 1 < tokens.size(); i += 2)
                out.insert(int(tokens[i].toUInt(nullptr, 16)), hex_text(tokens[i + 1]));
            continue;
        }
        for (int i = 0; i + 2 < tokens.size();) {
            const int lo = int(tokens[i].toUInt(nullptr, 16)), hi = int(tokens[i + 1].toUInt(nullptr, 16));
            if (tokens[i + 2] == QLatin1String("[")) {
                int k = i + 3, cid = lo;
                for (; k < tokens.size() && tokens[k] != QLatin1String("]"); ++k, ++cid)
                    out.insert(cid, hex_text(tokens[k]));
                i = k + 1;
            } else {
                const QString first = hex_text(tokens[i + 2]);
                for (int cid = lo; cid <= hi && cid - lo < 0x10000; ++cid) {
                    QString s = first;
                    if (!s.isEmpty())
                        s[s.size() - 1] = QChar(char16_t(s.back().unicode() + (cid - lo)));
                    out.insert(cid, s);
                }
                i += 3;
            }
        }
    }
    return out;
}

// A font of the file as the pages name it: the characters its ToUnicode map
// gives each glyph number, and the glyph of the font each number stands for,
// as the pieces drawn in it have shown (the writer numbers a font's glyphs
// afresh, in the order it first draws them).
struct FileFont {
    QByteArray name;   // the BaseFont's letters and digits
    QHash<int, QString> text;
    QHash<int, quint32> glyph;
    QHash<quint32, int> number;

    // Whether the numbers drawn stand for the piece's glyphs, one for one:
    // each number always for the same glyph, each glyph always by the same
    // number. What they show is kept where they do.
    bool draws(const std::vector<int>& numbers, const QList<quint32>& glyphs)
    {
        if (qsizetype(numbers.size()) != glyphs.size())
            return false;
        std::vector<int> added;
        bool same = true;
        for (std::size_t k = 0; k < numbers.size() && same; ++k) {
            const int n = numbers[k];
            const quint32 g = glyphs[qsizetype(k)];
            const auto a = glyph.constFind(n);
            const auto b = number.constFind(g);
            if (a == glyph.constEnd() && b == number.constEnd()) {
                glyph.insert(n, g);
                number.insert(g, n);
                added.push_back(n);
            } else {
                same = a != glyph.constEnd() && b != number.constEnd() && *a == g && *b == n;
            }
        }
        if (!same)
            for (const int n : added)
                number.remove(glyph.take(n));
        return same;
    }
};

// A text object of a page's content: its font's name in the page's
// resources, and the glyph numbers it draws the first time with the line
// each is on (a bold drawn twice draws them again, marked as no text).
struct TextObject {
    QByteArray font;
    std::vector<int> numbers;
    std::vector<qsizetype> lines;
    bool glyphs = false;   // any glyph drawn, marked or not
};

std::vector<TextObject> text_objects(const QList<QByteArray>& lines)
{
    static const QRegularExpression glyph(QStringLiteral("^\\S+ \\S+ Td <([0-9A-Fa-f]{4})> Tj$"));
    static const QRegularExpression font(QStringLiteral("^/(\\S+) \\S+ Tf"));
    std::vector<TextObject> out;
    bool inside = false;
    int spans = 0;   // marked content open
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line == "BT") {
            out.emplace_back();
            inside = true;
            spans = 0;
        } else if (line == "ET") {
            inside = false;
        } else if (!inside) {
            continue;
        } else if (line.endsWith(" BDC") || line.endsWith(" BMC")) {
            ++spans;
        } else if (line == "EMC") {
            spans = std::max(0, spans - 1);
        } else if (const auto g = glyph.match(QString::fromLatin1(line)); g.hasMatch()) {
            out.back().glyphs = true;
            if (spans == 0) {
                out.back().numbers.push_back(int(g.captured(1).toUInt(nullptr, 16)));
                out.back().lines.push_back(i);
            }
        } else if (const auto f = font.match(QString::fromLatin1(line)); f.hasMatch()) {
            out.back().font = f.captured(1).toLatin1();
        }
    }
    return out;
}

QByteArray utf16_hex(const QString& s)
{
    QByteArray out = "FEFF";
    for (const QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

// The glyph lines of a text object ("dx dy Td <n> Tj", each placed from the
// one before), from first to last, put in order from left to right, each
// placed from the one now before it: the same glyphs in the same places.
// Nothing where they are not as the writer writes them, or where what
// follows them is placed from the last of them.
std::vector<QByteArray> left_to_right(const QList<QByteArray>& lines, qsizetype first, qsizetype last)
{
    const bool placedAfresh = last + 1 < lines.size() && (lines[last + 1] == "ET" || lines[last + 1].endsWith(" Tm"));
    if (!placedAfresh)
        return {};
    struct Glyph {
        double x, y;
        QByteArray shown;
    };
    std::vector<Glyph> glyphs;
    double x = 0, y = 0;
    for (qsizetype i = first; i <= last; ++i) {
        const QList<QByteArray> w = lines[i].split(' ');
        bool across = false, down = false;
        if (w.size() != 5 || w[2] != "Td" || w[4] != "Tj")
            return {};
        x += w[0].toDouble(&across);
        y += w[1].toDouble(&down);
        if (!across || !down)
            return {};
        glyphs.push_back({x, y, w[3] + " Tj"});
    }
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
    const auto number = [](double v) {
        QByteArray n = QByteArray::number(v, 'f', 6);
        while (n.endsWith('0'))
            n.chop(1);
        if (n.endsWith('.'))
            n.chop(1);
        return n == "-0" ? QByteArray("0") : n;
    };
    std::vector<QByteArray> out;
    double px = 0, py = 0;
    for (const Glyph& g : glyphs) {
        out.push_back(number(g.x - px) + ' ' + number(g.y - py) + " Td " + g.shown);
        px = g.x;
        py = g.y;
    }
    return out;
}

// A text without the marks that steer its direction (those that set a name
// apart in a sentence among them): they order the letters on the page and
// are drawn as nothing a reader is to take.
QString visible(QString text)
{
    text.removeIf([](QChar c) {
        switch (c.direction()) {
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI: return true;
        default: return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C);
        }
    });
    return text;
}

// Letters as they stand on the page, left to right. A reader lays the
// letters of a marked cluster out across its glyphs from left to right, as
// if they stood there, and reads a right-to-left line from its right end:
// the letters of a right-to-left piece are given it the other way round.
// A reader puts the characters before the first right-to-left letter of a
// line with the left-to-right text before it, a point that ends the piece
// (the shadda of عَلِيّ), first the other way round, among them, so the
// point is set apart from its letter: a right-to-left mark before it holds
// it to the piece.
QString as_they_stand(const QString& letters, bool rightToLeft)
{
    if (!rightToLeft)
        return letters;
    QList<uint> codes = letters.toUcs4();
    std::reverse(codes.begin(), codes.end());
    QString out = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), codes.size());
    if (!out.isEmpty() && out.front().isMark())
        out.prepend(QChar(0x200F));
    return out;
}

// A page's content with each cluster marked whose glyphs' characters are not
// its letters; nullopt where none is. Each text object is the piece drawn in
// its place, in order; from the first that is not (another glyph, another
// font, another number of glyphs) the page is left as the writer wrote it.
std::optional<QByteArray> marked(const QByteArray& content, const std::vector<Piece>& pieces,
                                 const QHash<QByteArray, FileFont*>& fonts, QHash<QString, Shaped>& known)
{
    const QList<QByteArray> lines = content.split('\n');
    std::map<qsizetype, QByteArray> before;   // by line: a span begun
    std::set<qsizetype> after;                // a span ended
    std::map<qsizetype, QByteArray> redrawn;  // by line: the line in its place
    std::size_t next = 0;
    for (const TextObject& object : text_objects(lines)) {
        // A piece of no glyphs is drawn as a text object of none.
        if (!object.glyphs)
            continue;
        // The next piece the writer wrote as text.
        const Shaped* shape = nullptr;
        const Piece* piece = nullptr;
        for (; next < pieces.size() && !shape; ++next) {
            piece = &pieces[next];
            const QString key = piece->font.key() + QLatin1Char(piece->rightToLeft ? '<' : '>') + piece->text;
            auto it = known.find(key);
            if (it == known.end())
                it = known.insert(key, shaped(*piece));
            if (it->kind != Shaped::Outlines)
                shape = &*it;
        }
        FileFont* font = fonts.value(object.font);
        if (!shape || shape->kind != Shaped::Text || !font || font->name != shape->font
            || !font->draws(object.numbers, shape->glyphs))
            break;
        // Each cluster whose glyphs' characters are not its letters.
        std::vector<std::pair<std::size_t, std::size_t>> clusters;   // first and last glyph
        std::vector<QString> letters;
        bool boxes = false;   // a glyph of the piece a box
        QString drawnLetters;  // the letters of the piece's clusters of no box, in order
        for (std::size_t k = 0; k < object.numbers.size();) {
            const int c = shape->cluster[k];
            std::size_t j = k;
            QString read;
            bool drawn = true;   // no glyph of the cluster a box
            while (j < object.numbers.size() && shape->cluster[j] == c) {
                read += font->text.value(object.numbers[j]);
                drawn = drawn && shape->glyphs[qsizetype(j)] != 0;
                ++j;
            }
            boxes = boxes || !drawn;
            const QString own = std::size_t(c) < shape->letters.size() ? visible(shape->letters[std::size_t(c)]) : QString();
            if (drawn)
                drawnLetters += own;
            // A reader puts glyphs in order by where they stand, and takes a
            // glyph that stands back over the one before it (a mark over its
            // letter) or well past it for the start of a word: a cluster of
            // more than one glyph is marked whatever its glyphs' characters.
            const bool misread = read != own || j - k > 1;
            if (drawn && misread && !own.trimmed().isEmpty()) {
                clusters.emplace_back(k, j - 1);
                letters.push_back(own);
            }
            k = j;
        }
        // A right-to-left piece is marked whole: a reader spaces the letters
        // of a mark out across its glyphs, and between the marks of the
        // clusters of one word, a mark standing wider than its letter
        // leaves it a gap it takes for a space.
        // A reader takes a mark's place from its first glyph to the end of
        // its last, which in a right-to-left piece stands left of the first:
        // the glyphs are drawn from left to right, where they were.
        // A box's letters are left out: the piece stands for the letters of
        // its other clusters.
        if (piece->rightToLeft && !clusters.empty()) {
            clusters.assign(1, {0, object.numbers.size() - 1});
            letters.assign(1, boxes ? drawnLetters : visible(piece->text));
            const qsizetype first = object.lines.front(), last = object.lines.back();
            if (last - first + 1 == qsizetype(object.lines.size()))
                if (const std::vector<QByteArray> drawn = left_to_right(lines, first, last); !drawn.empty())
                    for (qsizetype i = first; i <= last; ++i)
                        redrawn[i] = drawn[std::size_t(i - first)];
        }
        for (std::size_t m = 0; m < clusters.size(); ++m) {
            before[object.lines[clusters[m].first]] =
                "/Span <</ActualText <" + utf16_hex(as_they_stand(letters[m], piece->rightToLeft)) + ">>> BDC";
            after.insert(object.lines[clusters[m].second]);
        }
    }
    if (before.empty())
        return std::nullopt;
    QList<QByteArray> out;
    out.reserve(lines.size() + 2 * qsizetype(before.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto b = before.find(i); b != before.end())
            out << b->second;
        const auto r = redrawn.find(i);
        out << (r != redrawn.end() ? r->second : lines[i]);
        if (after.count(i))
            out << "EMC";
    }
    return out.join('\n');
}

// Whether a page draws a text whose letters may join.
std::vector<bool> pages_that_join(const Pages& pages)
{
    std::vector<bool> out(pages.size(), false);
    QHash<const QTextDocument*, QString> plain;
    for_each_text(
        pages,
        [&](int page, const TextOp& t) {
            if (!out[std::size_t(page - 1)] && joins(t.text))
                out[std::size_t(page - 1)] = true;
        },
        [&](int page, const RichTextOp& rt) {
            if (!rt.doc || out[std::size_t(page - 1)])
                return;
            auto it = plain.find(rt.doc.get());
            if (it == plain.end())
                it = plain.insert(rt.doc.get(), rt.doc->toPlainText());
            if (joins(it->mid(rt.from, rt.to - rt.from)))
                out[std::size_t(page - 1)] = true;
        });
    return out;
}

}  // namespace

QByteArray with_cluster_letters(const QByteArray& pdf, const Pages& pages)
{
    const std::vector<bool> joining = pages_that_join(pages);
    if (std::find(joining.begin(), joining.end(), true) == joining.end())
        return pdf;

    // Read and written again by qpdf. A file qpdf cannot read as it stands
    // (it is not asked to mend one, and one it would warn of is not as Qt
    // writes it), or any failure on the way, leaves the file as it was
    // made; a stream it cannot read leaves its page as Qt wrote it.
    try {
        QPDF file;
        file.setSuppressWarnings(true);
        file.setAttemptRecovery(false);
        file.processMemoryFile("PDF", pdf.constData(), std::size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(file).getAllPages();
        if (all.size() != pages.size())
            return pdf;
        // The fonts the pages name, each once.
        std::map<QPDFObjGen, std::unique_ptr<FileFont>> fileFonts;
        QHash<QString, Shaped> known;
        bool changed = false;
        for (std::size_t p = 0; p < all.size(); ++p) {
            if (!joining[p])
                continue;
            QPDFPageObjectHelper& page = all[p];
            QPDFObjectHandle resources = page.getAttribute("/Resources", false);
            QPDFObjectHandle named = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
            if (!named.isDictionary())
                continue;
            QHash<QByteArray, FileFont*> fonts;
            for (const std::string& key : named.getKeys()) {
                QPDFObjectHandle type0 = named.getKey(key);
                if (!type0.isIndirect() || !type0.isDictionary())
                    continue;
                auto f = fileFonts.find(type0.getObjGen());
                if (f == fileFonts.end()) {
                    std::unique_ptr<FileFont> font;
                    QPDFObjectHandle base = type0.getKey("/BaseFont");
                    const auto cmap = stream_bytes(type0.getKey("/ToUnicode"));
                    if (base.isName() && cmap) {
                        font = std::make_unique<FileFont>();
                        font->name = name_key(QByteArray::fromStdString(base.getName().substr(1)));
                        font->text = to_unicode(*cmap);
                    }
                    f = fileFonts.emplace(type0.getObjGen(), std::move(font)).first;
                }
                if (f->second)
                    fonts.insert(QByteArray::fromStdString(key.substr(1)), f->second.get());
            }
            // One stream of contents, as Qt writes a page.
            QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
            const auto content = stream_bytes(contents);
            if (!content)
                continue;
            if (auto m = marked(*content, pieces_of(pages[p]), fonts, known)) {
                contents.replaceStreamData(m->toStdString(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
                changed = true;
            }
        }
        if (!changed)
            return pdf;
        QPDFWriter out(file);
        out.setOutputMemory();
        out.setDecodeLevel(qpdf_dl_none);   // the other streams as Qt wrote them
        out.setCompressStreams(true);       // the pages' contents compressed afresh
        out.setDeterministicID(true);
        out.write();
        // Anything qpdf had to work around was not as Qt writes it.
        if (file.anyWarnings())
            return pdf;
        const std::shared_ptr<Buffer> written = out.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(written->getBuffer()), qsizetype(written->getSize()));
    } catch (...) {
        return pdf;
    }
}

}  // namespace print::detail
