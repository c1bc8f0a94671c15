// The text a reader takes from a saved PDF. Qt's PDF writer gives each glyph
// the one character that leads to it in its font's character map. In the
// Indian scripts letters join: प्र (प, ्, र) is one glyph no character leads
// to, and the vowel sign of प्रि is drawn before the consonant it follows. A
// reader would take "प्रिया" as "ि या". Each cluster of glyphs whose
// characters are not its letters in their order is marked in the page with
// the letters it stands for (ActualText), which a reader takes instead.
//
// The glyphs Qt drew are found again by their outlines: the PDF holds a copy
// of each font cut down to the glyphs used, numbered afresh, and each is the
// original glyph's outline. Where anything is not as Qt writes it, the file
// is left as it was made.
#include "platform/print/print_private.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextBlock>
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

// One run of glyphs of one font as a text is laid out, with the cluster
// each glyph belongs to and each cluster's letters.
struct Run {
    QRawFont font;
    QList<quint32> glyphs;
    std::vector<int> cluster;
    std::vector<QString> letters;
};

// A face Qt drew from, with tables of its own. A character no installed
// font has is laid out in a stand-in that has no tables and no name (asking
// for its name reads through nothing): its glyphs are left as Qt wrote them.
bool real_font(const QRawFont& font)
{
    return font.isValid() && !font.fontTable("head").isEmpty();
}

void add_runs(const QTextLayout& layout, const QString& text, std::map<QByteArray, std::vector<Run>>& out)
{
    // The text's range named: a rich-text block's layout holds no text of
    // its own, and asked for all its runs gives none.
    const QList<QGlyphRun> runs = layout.glyphRuns(0, int(text.size()));
    // The text's fonts, each once; -1 for a stand-in.
    std::vector<std::pair<QRawFont, bool>> fonts;
    const auto font_of = [&](const QRawFont& f) {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].first == f)
                return fonts[i].second ? int(i) : -1;
        fonts.emplace_back(f, real_font(f));
        return fonts.back().second ? int(fonts.size()) - 1 : -1;
    };
    // Every glyph by its number and place; the characters each one draws.
    QHash<QString, std::pair<int, int>> where;
    std::vector<std::vector<std::pair<int, int>>> chars(std::size_t(runs.size()));
    const auto place = [](int font, quint32 g, QPointF p) {
        return QString::number(font) + QLatin1Char('/') + QString::number(g) + QLatin1Char('@')
               + QString::number(std::lround(p.x() * 64)) + QLatin1Char(',') + QString::number(std::lround(p.y() * 64));
    };
    for (int r = 0; r < runs.size(); ++r) {
        const QList<quint32> g = runs[r].glyphIndexes();
        const QList<QPointF> p = runs[r].positions();
        chars[std::size_t(r)].assign(std::size_t(g.size()), {INT_MAX, -1});
        const int font = font_of(runs[r].rawFont());
        if (font < 0)
            continue;
        for (int k = 0; k < g.size() && k < p.size(); ++k)
            where.insert(place(font, g[k], p[k]), {r, k});
    }
    for (int i = 0; i < text.size(); ++i) {
        const int last = text.at(i).isHighSurrogate() && i + 1 < text.size() ? i + 1 : i;
        for (const QGlyphRun& part : layout.glyphRuns(i, 1)) {
            const QList<quint32> g = part.glyphIndexes();
            const QList<QPointF> p = part.positions();
            const int font = font_of(part.rawFont());
            if (font < 0)
                continue;
            for (int k = 0; k < g.size() && k < p.size(); ++k) {
                const auto it = where.constFind(place(font, g[k], p[k]));
                if (it == where.constEnd())
                    continue;
                auto& c = chars[std::size_t(it->first)][std::size_t(it->second)];
                c.first = std::min(c.first, i);
                c.second = std::max(c.second, last);
            }
        }
        i = last;
    }
    for (int r = 0; r < runs.size(); ++r) {
        if (font_of(runs[r].rawFont()) < 0)
            continue;
        Run run;
        run.font = runs[r].rawFont();
        run.glyphs = runs[r].glyphIndexes();
        int lo = INT_MAX, hi = -1;
        for (const auto& [a, b] : chars[std::size_t(r)]) {
            const bool apart = b < 0 || hi < 0 || a > hi || b < lo;
            if (apart && b >= 0) {
                if (hi >= 0)
                    run.letters.push_back(text.mid(lo, hi - lo + 1));
                lo = a;
                hi = b;
            } else if (b >= 0) {
                lo = std::min(lo, a);
                hi = std::max(hi, b);
            }
            // A glyph that draws no character of its own belongs with the
            // one before it.
            run.cluster.push_back(int(run.letters.size()));
        }
        if (hi < 0)
            continue;
        run.letters.push_back(text.mid(lo, hi - lo + 1));
        const QByteArray key = postscript_name(run.font);
        if (!key.isEmpty())
            out[key].push_back(std::move(run));
    }
}

// ------------------------------------------------------------ the PDF file

struct Object {
    qsizetype offset = 0;
    QByteArray dict;        // the object's text before its stream, if any
    qsizetype data = -1;    // where its stream's bytes begin
};

class Pdf {
public:
    explicit Pdf(const QByteArray& bytes) : b_(bytes) {}

    bool read()
    {
        const qsizetype sx = b_.lastIndexOf("startxref");
        if (sx < 0)
            return false;
        bool ok = false;
        xref_ = b_.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || xref_ <= 0 || xref_ >= sx || !b_.mid(xref_).startsWith("xref"))
            return false;
        const QList<QByteArray> words = b_.mid(xref_, sx - xref_).simplified().split(' ');
        // xref, then one section: first number, count, and three words an entry.
        const qsizetype trailer = words.indexOf("trailer");
        if (trailer < 3)
            return false;
        const int first = words[1].toInt(), count = words[2].toInt();
        if (first != 0 || 3 + qsizetype(count) * 3 > trailer)
            return false;
        for (int n = 1; n < count; ++n) {
            const qsizetype w = 3 + qsizetype(n) * 3;
            if (words[w + 2] != "n")
                continue;
            const qsizetype at = words[w].toLongLong(&ok);
            if (!ok || at <= 0 || at >= xref_)
                return false;
            Object o;
            o.offset = at;
            const QByteArray head = QByteArray::number(n) + " 0 obj";
            if (!b_.mid(at, head.size()).startsWith(head))
                return false;
            const qsizetype end = b_.indexOf("endobj", at);
            if (end < 0)
                return false;
            const qsizetype stream = b_.indexOf("stream", at);
            if (stream >= 0 && stream < end) {
                o.dict = b_.mid(at + head.size(), stream - at - head.size());
                o.data = stream + 6;
                if (b_.mid(o.data, 2) == "\r\n")
                    o.data += 2;
                else if (b_.mid(o.data, 1) == "\n")
                    o.data += 1;
                else
                    return false;
            } else {
                o.dict = b_.mid(at + head.size(), end - at - head.size());
            }
            objects_[n] = o;
        }
        return !objects_.empty();
    }

    const std::map<int, Object>& objects() const { return objects_; }

    const Object* object(int n) const
    {
        const auto it = objects_.find(n);
        return it == objects_.end() ? nullptr : &it->second;
    }

    // The first reference to an object after a key in a dictionary: /Key 5 0 R.
    static int ref(const QByteArray& dict, const char* key)
    {
        const QRegularExpression re(QStringLiteral("/%1\\s*\\[?\\s*(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
        const auto m = re.match(QString::fromLatin1(dict));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    // A stream's bytes, inflated where they are compressed.
    std::optional<QByteArray> stream(int n) const
    {
        const Object* o = object(n);
        if (!o || o->data < 0)
            return std::nullopt;
        const QRegularExpression direct(QStringLiteral("/Length\\s+(\\d+)(\\s+0\\s+R)?"));
        const auto m = direct.match(QString::fromLatin1(o->dict));
        if (!m.hasMatch())
            return std::nullopt;
        qsizetype length = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty()) {
            const Object* l = object(int(length));
            if (!l)
                return std::nullopt;
            bool ok = false;
            length = l->dict.trimmed().toLongLong(&ok);
            if (!ok)
                return std::nullopt;
        }
        if (length < 0 || o->data + length > b_.size())
            return std::nullopt;
        const QByteArray raw = b_.mid(o->data, length);
        if (!o->dict.contains("/FlateDecode"))
            return raw;
        return inflate(raw);
    }

    // The file again with some streams replaced (compressed afresh).
    QByteArray with(const std::map<int, QByteArray>& streams) const
    {
        std::vector<std::pair<qsizetype, int>> order;
        for (const auto& [n, o] : objects_)
            order.push_back({o.offset, n});
        std::sort(order.begin(), order.end());
        QByteArray out = b_.left(order.front().first);
        std::map<int, qsizetype> at;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto [offset, n] = order[i];
            const qsizetype next = i + 1 < order.size() ? order[i + 1].first : xref_;
            at[n] = out.size();
            const auto s = streams.find(n);
            if (s == streams.end()) {
                out += b_.mid(offset, next - offset);
                continue;
            }
            const QByteArray packed = qCompress(s->second).mid(4);
            out += QByteArray::number(n) + " 0 obj\n<<\n/Length " + QByteArray::number(packed.size())
                   + "\n/Filter /FlateDecode\n>>\nstream\n" + packed + "\nendstream\nendobj\n";
        }
        const int size = at.rbegin()->first + 1;
        const qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
        for (int n = 1; n < size; ++n) {
            const auto it = at.find(n);
            out += it == at.end() ? QByteArray("0000000000 65535 f \n")
                                  : QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
        }
        const qsizetype trailer = b_.indexOf("trailer", xref_);
        const qsizetype sx = b_.lastIndexOf("startxref");
        out += b_.mid(trailer, sx - trailer);
        out += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    static std::optional<QByteArray> inflate(const QByteArray& raw)
    {
        // qUncompress takes the size expected first; it grows its buffer
        // when the data is larger.
        qsizetype expected = std::max<qsizetype>(raw.size() * 4, 1024);
        expected = std::min<qsizetype>(expected, 0x7fffffff);
        QByteArray sized(4, '\0');
        sized[0] = char((expected >> 24) & 0xff);
        sized[1] = char((expected >> 16) & 0xff);
        sized[2] = char((expected >> 8) & 0xff);
        sized[3] = char(expected & 0xff);
        const QByteArray out = qUncompress(sized + raw);
        if (out.isEmpty() && !raw.isEmpty())
            return std::nullopt;
        return out;
    }

    const QByteArray& b_;
    qsizetype xref_ = 0;
    std::map<int, Object> objects_;
};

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

// The glyphs of a font embedded in the file, matched with the font's own.
class EmbeddedFont {
public:
    EmbeddedFont(const QByteArray& file, const QHash<int, QString>& text, const std::vector<Run>& runs)
        : cut_(file, kSize, QFont::PreferNoHinting), text_(text), runs_(runs)
    {
        if (runs_.empty())
            return;
        whole_ = runs_.front().font;
        whole_.setPixelSize(kSize);
        for (const Run& r : runs_)
            for (const quint32 g : r.glyphs)
                if (!outlines_.contains(g))
                    outlines_.insert(g, whole_.pathForGlyph(g));
    }

    bool valid() const { return cut_.isValid() && whole_.isValid(); }

    // Each cluster of a text object (its glyph numbers in the file, in
    // order) whose characters are not its letters: first and last glyph,
    // and the letters.
    struct Mark {
        int first, last;
        QString letters;
    };
    std::optional<std::vector<Mark>> marks(const std::vector<int>& cids)
    {
        const int n = int(cids.size());
        for (const Run& run : runs_) {
            const int size = int(run.glyphs.size());
            for (int o = 0; o + n <= size; ++o) {
                if (o > 0 && run.cluster[std::size_t(o - 1)] == run.cluster[std::size_t(o)])
                    continue;
                if (o + n < size && run.cluster[std::size_t(o + n - 1)] == run.cluster[std::size_t(o + n)])
                    continue;
                bool same = true;
                for (int i = 0; i < n && same; ++i)
                    same = drawn_by(cids[std::size_t(i)], run.glyphs[o + i]);
                if (!same)
                    continue;
                std::vector<Mark> out;
                for (int i = 0; i < n;) {
                    const int c = run.cluster[std::size_t(o + i)];
                    int j = i;
                    QString read;
                    while (j < n && run.cluster[std::size_t(o + j)] == c)
                        read += text_.value(cids[std::size_t(j++)]);
                    const QString& letters = run.letters[std::size_t(c)];
                    if (read != letters && !letters.trimmed().isEmpty())
                        out.push_back({i, j - 1, letters});
                    i = j;
                }
                return out;
            }
        }
        return std::nullopt;
    }

private:
    static constexpr int kSize = 1000;

    // The embedded glyph cid is the font's glyph g: the same outline and
    // advance. The copy's outline is the original's drawn again in the
    // copy's own units and curves, so its points lie near the original's
    // (on average within a tenth of a percent of the em; a point of a curve
    // along a straight stroke may move along it by a percent), with the
    // same bounds.
    bool drawn_by(int cid, quint32 g)
    {
        const quint64 key = (quint64(quint32(cid)) << 32) | g;
        const auto it = same_.constFind(key);
        if (it != same_.constEnd())
            return *it;
        const QPainterPath a = cut_.pathForGlyph(quint32(cid));
        const QPainterPath b = outlines_.value(g);
        constexpr double kBounds = 1.0, kMean = 1.5, kFurthest = 25.0;   // of a 1000-pixel em
        bool same = a.elementCount() == b.elementCount();
        double total = 0;
        for (int i = 0; same && i < a.elementCount(); ++i) {
            const QPainterPath::Element e = a.elementAt(i), f = b.elementAt(i);
            const double off = std::max(std::abs(e.x - f.x), std::abs(e.y - f.y));
            same = e.type == f.type && off <= kFurthest;
            total += off;
        }
        if (same && a.elementCount() > 0) {
            const QRectF r = a.boundingRect(), s = b.boundingRect();
            same = total / a.elementCount() <= kMean && std::abs(r.left() - s.left()) <= kBounds
                   && std::abs(r.right() - s.right()) <= kBounds && std::abs(r.top() - s.top()) <= kBounds
                   && std::abs(r.bottom() - s.bottom()) <= kBounds;
        }
        if (same) {
            const QList<QPointF> x = cut_.advancesForGlyphIndexes(QList<quint32>{quint32(cid)});
            const QList<QPointF> y = whole_.advancesForGlyphIndexes(QList<quint32>{g});
            same = !x.isEmpty() && !y.isEmpty() && std::abs(x[0].x() - y[0].x()) <= kBounds;
        }
        same_.insert(key, same);
        return same;
    }

    QRawFont cut_, whole_;
    QHash<int, QString> text_;
    const std::vector<Run>& runs_;
    QHash<quint32, QPainterPath> outlines_;
    QHash<quint64, bool> same_;
};

QByteArray utf16_hex(const QString& s)
{
    QByteArray out = "FEFF";
    for (const QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

// A page's content with the marks put in; nullopt where it needs none.
std::optional<QByteArray> marked(const QByteArray& content, const QHash<QByteArray, EmbeddedFont*>& fonts,
                                 QHash<QByteArray, std::optional<std::vector<EmbeddedFont::Mark>>>& known)
{
    static const QRegularExpression glyph(QStringLiteral("^\\S+ \\S+ Td <([0-9A-Fa-f]{4})> Tj$"));
    static const QRegularExpression font(QStringLiteral("^/(\\S+) \\S+ Tf"));
    const QList<QByteArray> lines = content.split('\n');
    QList<QByteArray> out;
    bool changed = false;
    EmbeddedFont* current = nullptr;
    QByteArray currentName;
    std::vector<int> cids;
    qsizetype begun = -1;   // the first glyph line of the text object
    const auto finish = [&](qsizetype end) {
        // lines [begun, end) are the text object's glyphs, in out already.
        if (!current || cids.empty() || begun < 0)
            return;
        QByteArray key = currentName;
        for (const int c : cids)
            key += ' ' + QByteArray::number(c);
        auto it = known.find(key);
        if (it == known.end())
            it = known.insert(key, current->marks(cids));
        if (!*it || (*it)->empty() || end - begun != qsizetype(cids.size()))
            return;
        QList<QByteArray> glyphs = out.mid(begun, end - begun);
        out.resize(begun);
        int at = 0;
        for (const EmbeddedFont::Mark& m : **it) {
            while (at < m.first)
                out << glyphs[at++];
            out << "/Span <</ActualText <" + utf16_hex(m.letters) + ">>> BDC";
            while (at <= m.last)
                out << glyphs[at++];
            out << "EMC";
        }
        while (at < glyphs.size())
            out << glyphs[at++];
        changed = true;
    };
    int spans = 0;   // marked content open (Qt's own, around a bold
                     // font's second drawing, which reads as nothing)
    for (const QByteArray& line : lines) {
        const QString l = QString::fromLatin1(line);
        if (const auto g = glyph.match(l); g.hasMatch() && spans == 0) {
            if (begun < 0)
                begun = out.size();
            cids.push_back(int(g.captured(1).toUInt(nullptr, 16)));
            out << line;
            continue;
        }
        // Each unbroken run of glyphs in a text object is looked up alone.
        finish(out.size());
        cids.clear();
        begun = -1;
        if (line == "BT" || line == "ET")
            current = nullptr;
        else if (line.endsWith(" BDC") || line.endsWith(" BMC"))
            ++spans;
        else if (line == "EMC")
            spans = std::max(0, spans - 1);
        else if (const auto f = font.match(l); f.hasMatch()) {
            currentName = f.captured(1).toLatin1();
            current = fonts.value(currentName);
        }
        out << line;
    }
    if (!changed)
        return std::nullopt;
    return out.join('\n');
}

}  // namespace

QByteArray with_cluster_letters(const QByteArray& pdf, const Pages& pages)
{
    // The runs of every text whose letters may join, as it was laid out.
    std::map<QByteArray, std::vector<Run>> runs;
    QSet<QString> seen;
    std::set<const QTextDocument*> docs;
    const auto look = [&](const TextOp& t) {
        if (!joins(t.text))
            return;
        const QFont f = qfont(t.font);
        const QString key = f.key() + QLatin1Char('\x1f') + t.text;
        if (seen.contains(key))
            return;
        seen.insert(key);
        QTextLayout layout(t.text, f);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(1e6);
        layout.endLayout();
        add_runs(layout, t.text, runs);
    };
    for_each_text(
        pages, [&](int, const TextOp& t) { look(t); },
        [&](int, const RichTextOp& rt) {
            if (!rt.doc || !docs.insert(rt.doc.get()).second)
                return;
            for (QTextBlock b = rt.doc->begin(); b.isValid(); b = b.next())
                if (b.layout() && joins(b.text()))
                    add_runs(*b.layout(), b.text(), runs);
        });
    if (runs.empty())
        return pdf;

    Pdf file(pdf);
    if (!file.read())
        return pdf;
    // The fonts the pages name, and the pages' contents.
    std::map<int, std::unique_ptr<EmbeddedFont>> embedded;
    std::map<int, QByteArray> changed;
    QHash<QByteArray, std::optional<std::vector<EmbeddedFont::Mark>>> known;
    static const QRegularExpression page_type(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    static const QRegularExpression named(QStringLiteral("/(\\S+)\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression base(QStringLiteral("/BaseFont\\s*/(\\S+)"));
    for (const auto& [n, o] : file.objects()) {
        if (!page_type.match(QString::fromLatin1(o.dict)).hasMatch())
            continue;
        const int contents = Pdf::ref(o.dict, "Contents");
        const Object* resources = file.object(Pdf::ref(o.dict, "Resources"));
        const QByteArray res = resources ? resources->dict : o.dict;
        const qsizetype fontAt = res.indexOf("/Font");
        if (!contents || fontAt < 0)
            continue;
        const qsizetype open = res.indexOf("<<", fontAt), close = res.indexOf(">>", open);
        if (open < 0 || close < 0)
            continue;
        QHash<QByteArray, EmbeddedFont*> fonts;
        for (auto m = named.globalMatch(QString::fromLatin1(res.mid(open + 2, close - open - 2))); m.hasNext();) {
            const auto r = m.next();
            const int id = r.captured(2).toInt();
            auto e = embedded.find(id);
            if (e == embedded.end()) {
                std::unique_ptr<EmbeddedFont> font;
                const Object* type0 = file.object(id);
                const auto name = type0 ? base.match(QString::fromLatin1(type0->dict)) : QRegularExpressionMatch();
                const auto found = name.hasMatch() ? runs.find(name_key(name.captured(1).toLatin1())) : runs.end();
                if (found != runs.end()) {
                    const Object* cid = file.object(Pdf::ref(type0->dict, "DescendantFonts"));
                    const Object* descriptor = cid ? file.object(Pdf::ref(cid->dict, "FontDescriptor")) : nullptr;
                    const auto program = descriptor ? file.stream(Pdf::ref(descriptor->dict, "FontFile2")) : std::nullopt;
                    const auto cmap = file.stream(Pdf::ref(type0->dict, "ToUnicode"));
                    if (program && cmap) {
                        font = std::make_unique<EmbeddedFont>(*program, to_unicode(*cmap), found->second);
                        if (!font->valid())
                            font.reset();
                    }
                }
                e = embedded.emplace(id, std::move(font)).first;
            }
            if (e->second)
                fonts.insert(r.captured(1).toLatin1(), e->second.get());
        }
        if (fonts.isEmpty())
            continue;
        const auto content = file.stream(contents);
        if (!content)
            continue;
        if (auto m = marked(*content, fonts, known))
            changed[contents] = *m;
    }
    if (changed.empty())
        return pdf;
    return file.with(changed);
}

}  // namespace print::detail
