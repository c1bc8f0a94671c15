// The text a reader takes from a saved PDF. Qt's PDF writer gives each glyph
// the one character that leads to it in its font's character map. In the
// Indian scripts letters join: प्र (प, ्, र) is one glyph no character leads
// to, and the vowel sign of प्रि is drawn before the consonant it follows. A
// reader would take "प्रिया" as "ि या". An Arabic letter's joined form
// leads back to a presentation form (U+FEE3 for م), not the stored letter.
// Each cluster of glyphs whose characters are not its letters in their order
// is marked in the page with the letters it stands for (ActualText), which a
// reader takes instead.
//
// The glyphs Qt drew are found again by their outlines: the PDF holds a copy
// of each font cut down to the glyphs used, numbered afresh, and each is the
// original glyph's outline. The file is read and written again by qpdf.
// Where anything is not as Qt writes it, the file is left as it was made.
#include "platform/print/print_private.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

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

    // Read and written again by qpdf. A file qpdf cannot read as it stands
    // (it is not asked to mend one, and one it would warn of is not as Qt
    // writes it), or any failure on the way, leaves the file as it was
    // made; a stream it cannot read leaves its page as Qt wrote it.
    try {
        QPDF file;
        file.setSuppressWarnings(true);
        file.setAttemptRecovery(false);
        file.processMemoryFile("PDF", pdf.constData(), std::size_t(pdf.size()));
        // The fonts the pages name, each once, and the pages' contents.
        std::map<QPDFObjGen, std::unique_ptr<EmbeddedFont>> embedded;
        QHash<QByteArray, std::optional<std::vector<EmbeddedFont::Mark>>> known;
        bool changed = false;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(file).getAllPages()) {
            QPDFObjectHandle resources = page.getAttribute("/Resources", false);
            QPDFObjectHandle named = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
            if (!named.isDictionary())
                continue;
            QHash<QByteArray, EmbeddedFont*> fonts;
            for (const std::string& key : named.getKeys()) {
                QPDFObjectHandle type0 = named.getKey(key);
                if (!type0.isIndirect())
                    continue;
                auto e = embedded.find(type0.getObjGen());
                if (e == embedded.end()) {
                    std::unique_ptr<EmbeddedFont> font;
                    QPDFObjectHandle base = type0.isDictionary() ? type0.getKey("/BaseFont") : QPDFObjectHandle::newNull();
                    const auto found = base.isName() ? runs.find(name_key(QByteArray::fromStdString(base.getName().substr(1))))
                                                     : runs.end();
                    QPDFObjectHandle cid = found != runs.end() ? type0.getKey("/DescendantFonts") : QPDFObjectHandle::newNull();
                    if (cid.isArray() && cid.getArrayNItems() == 1 && cid.getArrayItem(0).isDictionary()) {
                        QPDFObjectHandle descriptor = cid.getArrayItem(0).getKey("/FontDescriptor");
                        const auto program =
                            descriptor.isDictionary() ? stream_bytes(descriptor.getKey("/FontFile2")) : std::nullopt;
                        const auto cmap = stream_bytes(type0.getKey("/ToUnicode"));
                        if (program && cmap) {
                            font = std::make_unique<EmbeddedFont>(*program, to_unicode(*cmap), found->second);
                            if (!font->valid())
                                font.reset();
                        }
                    }
                    e = embedded.emplace(type0.getObjGen(), std::move(font)).first;
                }
                if (e->second)
                    fonts.insert(QByteArray::fromStdString(key.substr(1)), e->second.get());
            }
            if (fonts.isEmpty())
                continue;
            // One stream of contents, as Qt writes a page.
            QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
            const auto content = stream_bytes(contents);
            if (!content)
                continue;
            if (auto m = marked(*content, fonts, known)) {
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
