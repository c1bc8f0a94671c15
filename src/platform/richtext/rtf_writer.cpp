// Writing a QTextDocument as RTF, in the plain form of the stored templates
// (see richtext.h).
#include "platform/richtext/richtext.h"

#include "platform/richtext/rtf_codepages.h"
#include "platform/richtext/rtf_qt.h"
#include "platform/text/windows_1252.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>
#include <vector>

namespace richtext {
namespace {

using namespace detail;

// Character formatting reduced to what RTF can say. font is an index into fonts_, colour an entry
// of the colour table with 0 for the automatic colour, valign is 0 for normal, 1 for superscript
// and 2 for subscript. Equality over all the fields decides whether neighbouring fragments are
// joined, so a field added here needs its own word in change_to.
struct CharState {
    int font = -1;
    int halfPoints = -1;
    int colour = 0;
    int lang = 0;
    int valign = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool operator==(const CharState&) const = default;
};

// Paragraph formatting with its lengths in twips, so that paragraphs are compared after rounding,
// as they would be written. hanging is filled only for bullets and first only for other
// paragraphs. Two equal neighbours share one \pard.
struct ParaState {
    bool bullet = false;
    int hanging = 0;
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    Qt::Alignment align = Qt::AlignLeft;
    QList<QPair<int, int>> tabs;   // position in twips, QTextOption::TabType
    bool operator==(const ParaState&) const = default;
};

// One stretch of a paragraph in one formatting, or one picture.
struct Segment {
    // Empty for a picture.
    QString text;
    CharState state;
    bool picture = false;
    QTextImageFormat image;
};

// Walks the document once. para_state and state_of turn Qt formats into plain values, and
// write_para and change_to turn those into control words, the latter only where they differ from
// what is in force. The body gathers in body_ while the fonts and colours it uses are numbered on
// the way. An instance serves for one run, since the body and the tables are never cleared.
class Writer {
public:
    explicit Writer(const QTextDocument* doc) : doc_(doc), default_font_(doc->defaultFont())
    {
        // A missing, zero or negative language falls back to 1033. state_ starts in the default
        // language because \deflang already declares it, so \lang appears only where text departs
        // from it.
        const QVariant lang = doc->rootFrame()->frameFormat().property(DefaultLanguage);
        default_lang_ = lang.isValid() && lang.toInt() > 0 ? lang.toInt() : 1033;
        state_.lang = default_lang_;
    }

    // The body is written before the header, although it follows it in the output: the font and
    // colour tables are complete only when every block has been through state_of and write_para.
    QString run()
    {
        body_.reserve(doc_->characterCount() * 2 + 256);
        // The font of the first text is font 0, the default font.
        const QTextBlock first = doc_->begin();
        if (first.isValid()) {
            QTextBlock::iterator it = first.begin();
            // Pictures at the start are passed over, as their format says nothing about the text's
            // font. A first block with no text fragment gives its own character format instead.
            // Whatever comes first here gets index 0, which \deff0 in the header names.
            while (!it.atEnd() && it.fragment().charFormat().isImageFormat())
                ++it;
            font_index(family_of(!it.atEnd() ? it.fragment().charFormat() : first.charFormat()));
        }
        ParaState previous;
        for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
            const ParaState para = para_state(b);
            if (b == doc_->begin()) {
                body_ += QStringLiteral("\\viewkind4\\uc1\\pard");
                delimit_ = true;
                write_para(para);
            } else {
                body_ += QStringLiteral("\r\\par");
                delimit_ = true;
                // Paragraph formatting stays in force after \par, so an equal paragraph needs no
                // words. A different one starts again from \pard, because write_para leaves out
                // zero values and could not otherwise undo those of the paragraph before.
                if (!(para == previous)) {
                    word(QStringLiteral("\\pard"));
                    write_para(para);
                } else if (para.bullet) {
                    // The \pn group carries over to the next paragraph, but the bullet's plain
                    // text belongs to one paragraph only and is repeated in each.
                    write_bullet_text();
                }
            }
            previous = para;
            write_block(b);
            // The paragraph mark's formatting. A block that never had one of
            // its own (the first block of a document typed into) ends in
            // the formatting of its text.
            if (b.length() <= 1 || !b.charFormat().properties().isEmpty())
                change_to(state_of(b.charFormat()));
        }
        // The brace closes the {\rtf1 group, which is opened only below when the header is put in
        // front.
        body_ += QStringLiteral("\r\\par }");

        QString out;
        out.reserve(body_.size() + 512);
        // The code page named here must stay the one write_text uses for its \'xx bytes.
        out += QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang%1{\\fonttbl").arg(default_lang_);
        // Fonts go out in the order of their numbers, which body_ already uses. Charset 2 marks a
        // symbol font; it rests on the same test as symbol_, so the declared charset and the bytes
        // in the text agree. The name is filled in last, so a "%1" within a name is left alone.
        for (int i = 0; i < fonts_.size(); ++i)
            out += QStringLiteral("{\\f%1\\fnil\\fcharset%2 %3;}")
                       .arg(i)
                       .arg(is_symbol_family(fonts_[i]) ? 2 : 0)
                       .arg(font_name(fonts_[i]));
        out += u'}';
        if (!colours_.isEmpty()) {
            // The lone semicolon is entry 0, the automatic colour, which moves the first real
            // colour to entry 1.
            out += QStringLiteral("\r{\\colortbl ;");
            for (QRgb c : colours_)
                out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
            out += u'}';
        }
        out += u'\r';
        out += body_;
        return out;
    }

private:
    // --- output primitives ------------------------------------------------

    void word(const QString& w)
    {
        // A control word needs no blank before it, even straight after another one, because its
        // backslash ends the one before.
        body_ += w;
        delimit_ = true;
    }

    // Text after a control word is set off by a blank.
    void text_token(QStringView t)
    {
        // Without the blank, "\b" followed by "old" would read as the word \bold, and "\fs24"
        // followed by "5" as \fs245. The reader drops this one blank, so text that itself begins
        // with a blank gets two.
        if (delimit_)
            body_ += u' ';
        body_ += t;
        delimit_ = false;
    }

    void unicode(char16_t u)
    {
        body_ += QStringLiteral("\\u%1?").arg(int(static_cast<int16_t>(u)));
        delimit_ = false;
    }

    // Writes a byte as an escape, 0xE9 as \'e9. It counts as text, so it goes through text_token
    // and is set off from a control word before it.
    void hex_byte(int b)
    {
        static const char digits[] = "0123456789abcdef";
        const QChar esc[4] = {u'\\', u'\'', QChar(digits[(b >> 4) & 15]), QChar(digits[b & 15])};
        text_token(QStringView(esc, 4));
    }

    // --- formats -----------------------------------------------------------

    QString family_of(const QTextCharFormat& f) const
    {
        // The list of families is asked first and the single-family property only when the list
        // gives nothing. Of several families just the first is kept.
        const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
        const QString family = f.property(QTextFormat::FontFamily).toString();
        if (!family.isEmpty())
            return family;
        // Text without a font of its own shows in the machine's default
        // font; it is written with a fixed one, so that one document gives
        // the same RTF on every machine.
        return QString::fromLatin1(kUnsetFamily);
    }

    // Finds the family's number or appends it. Numbers already stand in body_, so entries must
    // never be removed or reordered, and fonts_ and symbol_ must grow together, because
    // write_block looks up symbol_ by the same index.
    int font_index(const QString& family)
    {
        int i = fonts_.indexOf(family);
        if (i < 0) {
            fonts_.append(family);
            symbol_.push_back(is_symbol_family(family));
            i = int(fonts_.size()) - 1;
        }
        return i;
    }

    static QString font_name(const QString& family)
    {
        QString out;
        for (QChar c : family) {
            const char16_t u = c.unicode();
            if (u == ';' || u < 0x20)
                continue;
            if (u == '\\' || u == '{' || u == '}')
                out += u'\\';
            if (u >= 0x80)
                out += QStringLiteral("\\u%1?").arg(int(static_cast<int16_t>(u)));
            else
                out += c;
        }
        return out;
    }

    // Transparency has no place in the table, so alpha is forced to opaque and colours that differ
    // only in alpha share an entry. The result is one more than the list index: the first colour
    // found returns 1 and is written as \cf1.
    int colour_index(QRgb rgb)
    {
        rgb |= 0xFF000000u;
        int i = colours_.indexOf(rgb);
        if (i < 0) {
            colours_.append(rgb);
            i = int(colours_.size()) - 1;
        }
        return i + 1;
    }

    // Not a mere query: it enters the format's font, and its text colour if it has one, in the
    // tables, so it must not be called after the header has been built.
    CharState state_of(const QTextCharFormat& f)
    {
        CharState s;
        s.font = font_index(family_of(f));
        // The format's own size comes first, in points or else in pixels, then the document's
        // default font, then 12 points. Pixels count at 96 to the inch, so 16 pixels are 12 points
        // and give \fs24. The limits below keep the result between 1 and 1638 points.
        qreal points = 0;
        if (f.hasProperty(QTextFormat::FontPointSize))
            points = f.fontPointSize();
        else if (f.hasProperty(QTextFormat::FontPixelSize))
            points = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
        else if (default_font_.pointSizeF() > 0)
            points = default_font_.pointSizeF();
        else if (default_font_.pixelSize() > 0)
            points = default_font_.pixelSize() * 0.75;
        else
            points = 12;
        s.halfPoints = std::clamp(qRound(points * 2), 2, 3276);
        // RTF knows only bold or not bold; demi-bold and heavier count as bold, medium does not.
        s.bold = f.fontWeight() > QFont::Medium;
        s.italic = f.fontItalic();
        s.underline = f.fontUnderline();
        s.strike = f.fontStrikeOut();
        s.hidden = f.boolProperty(Hidden);
        if (f.hasProperty(QTextFormat::ForegroundBrush)) {
            const QBrush brush = f.foreground();
            if (brush.style() != Qt::NoBrush)
                s.colour = colour_index(brush.color().rgb());
        }
        const QVariant lang = f.property(Language);
        // Filling in the default language makes text without a language equal to text that names
        // the default one, so the two are joined and no \lang is written between them.
        s.lang = lang.isValid() && lang.toInt() > 0 ? lang.toInt() : default_lang_;
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            s.valign = 1;
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            s.valign = 2;
        return s;
    }

    // state_ mirrors what a reader has in force at this point, and only the differences are
    // written. It carries over from paragraph to paragraph, since \pard leaves character
    // formatting alone, and words inside a group such as the bullet's do not touch it, since the
    // group's end restores them.
    void change_to(const CharState& to)
    {
        if (to.colour != state_.colour)
            word(QStringLiteral("\\cf%1").arg(to.colour));
        if (to.lang != state_.lang)
            word(QStringLiteral("\\lang%1").arg(to.lang));
        if (to.underline != state_.underline)
            word(to.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone"));
        if (to.strike != state_.strike)
            word(to.strike ? QStringLiteral("\\strike") : QStringLiteral("\\strike0"));
        if (to.bold != state_.bold)
            word(to.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0"));
        if (to.italic != state_.italic)
            word(to.italic ? QStringLiteral("\\i") : QStringLiteral("\\i0"));
        if (to.hidden != state_.hidden)
            word(to.hidden ? QStringLiteral("\\v") : QStringLiteral("\\v0"));
        // One word ends both superscript and subscript, so going back to normal need not know
        // which of them was in force.
        if (to.valign != state_.valign)
            word(to.valign == 1   ? QStringLiteral("\\super")
                 : to.valign == 2 ? QStringLiteral("\\sub")
                                  : QStringLiteral("\\nosupersub"));
        if (to.font != state_.font)
            word(QStringLiteral("\\f%1").arg(to.font));
        if (to.halfPoints != state_.halfPoints)
            word(QStringLiteral("\\fs%1").arg(to.halfPoints));
        state_ = to;
    }

    // Block indent and list indent are both counted in steps of the document's indent width and
    // added to the margin. With an indent width of 40, a list of indent 1 and no margin gives 40
    // units, that is \li600.
    ParaState para_state(const QTextBlock& b) const
    {
        const QTextBlockFormat f = b.blockFormat();
        ParaState p;
        qreal left = f.leftMargin() + f.indent() * doc_->indentWidth();
        if (QTextList* list = b.textList()) {
            left += list->format().indent() * doc_->indentWidth();
            const auto style = list->format().style();
            // Only the three drawn bullet styles count as bullets. A list of another style is laid
            // out as an ordinary paragraph, and segments_of puts its number into the text.
            p.bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                       style == QTextListFormat::ListSquare;
        }
        p.left = to_twips(left);
        p.right = to_twips(f.rightMargin());
        p.before = to_twips(f.topMargin());
        p.after = to_twips(f.bottomMargin());
        if (p.bullet) {
            // Without a stored hanging indent the bullet hangs by the whole left indent and so
            // stands at the margin: \li600 goes with \fi-600.
            const QVariant hang = f.property(HangingIndent);
            p.hanging = hang.isValid() ? hang.toInt() : p.left;
        } else {
            p.first = to_twips(f.textIndent());
        }
        const Qt::Alignment h = f.alignment() & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignJustify)
            p.align = Qt::AlignJustify;
        else if (h & Qt::AlignHCenter)
            p.align = Qt::AlignHCenter;
        else if (h & Qt::AlignRight)
            p.align = Qt::AlignRight;
        for (const QTextOption::Tab& t : f.tabPositions())
            p.tabs.append({to_twips(t.position), int(t.type)});
        return p;
    }

    // --- paragraphs ----------------------------------------------------------

    int symbol_font() { return font_index(QStringLiteral("Symbol")); }

    // The \pntext group is the bullet as plain text, for readers that do not know \pn; those that
    // do skip it. Closing the group ends its last control word, so text may follow without a
    // blank.
    void write_bullet_text()
    {
        body_ += QStringLiteral("{\\pntext\\f%1\\'b7\\tab}").arg(symbol_font());
        delimit_ = false;
    }

    // Expects a \pard just before it, since it writes only what differs from the defaults that
    // \pard restores.
    void write_para(const ParaState& p)
    {
        if (p.bullet) {
            write_bullet_text();
            // The \* lets a reader that does not know \pn pass over the group. Asking for the
            // Symbol font here enters it in the font table, so a document without bullets or
            // Symbol text does not list it.
            body_ += QStringLiteral("{\\*\\pn\\pnlvlblt\\pnf%1\\pnindent0{\\pntxtb\\'b7}}").arg(symbol_font());
            delimit_ = false;
            if (p.hanging != 0)
                word(QStringLiteral("\\fi%1").arg(-p.hanging));
        } else if (p.first != 0) {
            word(QStringLiteral("\\fi%1").arg(p.first));
        }
        if (p.left != 0)
            word(QStringLiteral("\\li%1").arg(p.left));
        if (p.right != 0)
            word(QStringLiteral("\\ri%1").arg(p.right));
        if (p.before != 0)
            word(QStringLiteral("\\sb%1").arg(p.before));
        if (p.after != 0)
            word(QStringLiteral("\\sa%1").arg(p.after));
        if (p.align == Qt::AlignHCenter)
            word(QStringLiteral("\\qc"));
        else if (p.align == Qt::AlignRight)
            word(QStringLiteral("\\qr"));
        else if (p.align == Qt::AlignJustify)
            word(QStringLiteral("\\qj"));
        // The kind of a tab applies to the \tx that follows, so it has to come first. A left tab
        // is the default and gets no word.
        for (const auto& [pos, type] : p.tabs) {
            if (type == QTextOption::RightTab)
                word(QStringLiteral("\\tqr"));
            else if (type == QTextOption::CenterTab)
                word(QStringLiteral("\\tqc"));
            else if (type == QTextOption::DelimiterTab)
                word(QStringLiteral("\\tqdec"));
            word(QStringLiteral("\\tx%1").arg(pos));
        }
    }

    // Splits a block into stretches that each need one change_to and one write_text. Fragments
    // that differ only in properties CharState does not hold come out as a single segment.
    std::vector<Segment> segments_of(const QTextBlock& b)
    {
        std::vector<Segment> segs;
        // A numbered list keeps its number as text.
        if (QTextList* list = b.textList()) {
            const auto style = list->format().style();
            if (style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
                style != QTextListFormat::ListSquare) {
                // The number takes the formatting of the item's first fragment, or of the block if
                // the item is empty. Text after it in the same formatting joins its segment, so
                // "1." and "Name" are written as one run with a tab between.
                QTextBlock::iterator it = b.begin();
                const QTextCharFormat f = !it.atEnd() ? it.fragment().charFormat() : b.charFormat();
                segs.push_back({list->itemText(b) + u'\t', state_of(f), false, {}});
            }
        }
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            const QString text = frag.text();
            if (f.isImageFormat()) {
                // Each object character of the fragment is one picture.
                for (QChar c : text)
                    if (c == QChar::ObjectReplacementCharacter)
                        segs.push_back({QString(), CharState{}, true, f.toImageFormat()});
                continue;
            }
            const CharState s = state_of(f);
            if (!segs.empty() && !segs.back().picture && segs.back().state == s)
                segs.back().text += text;
            else
                segs.push_back({text, s, false, {}});
        }
        // Most of the work in unify_fields is per character, so it is spared for paragraphs
        // without a brace.
        bool fields = false;
        for (const Segment& s : segs)
            if (!s.picture && s.text.contains(u'{'))
                fields = true;
        if (fields)
            unify_fields(segs);
        return segs;
    }

    // From each "{" to the next "}" of the paragraph the text keeps the
    // formatting of the "{", so that a merge field is written as one run.
    static void unify_fields(std::vector<Segment>& segs)
    {
        // The paragraph is laid out as one string, with owner giving the segment each character
        // came from. A picture takes one place in it, so that positions in all, owner and state
        // stay in step.
        QString all;
        std::vector<int> owner;
        for (int i = 0; i < int(segs.size()); ++i) {
            const QString t = segs[size_t(i)].picture ? QString(QChar(QChar::ObjectReplacementCharacter))
                                                      : segs[size_t(i)].text;
            all += t;
            owner.insert(owner.end(), size_t(t.size()), i);
        }
        std::vector<CharState> state(size_t(all.size()));
        for (qsizetype k = 0; k < all.size(); ++k)
            state[size_t(k)] = segs[size_t(owner[size_t(k)])].state;
        // For "a {Na" in plain and "me} b" in bold, the braces are at 2 and 7, so characters 3 to
        // 7 become plain and " b" stays bold. A "{" inside an open field is not looked at
        // separately, and one that is never closed leaves the rest of the paragraph as it was.
        for (qsizetype open = all.indexOf(u'{'); open >= 0;) {
            const qsizetype close = all.indexOf(u'}', open + 1);
            if (close < 0)
                break;
            for (qsizetype k = open + 1; k <= close; ++k)
                state[size_t(k)] = state[size_t(open)];
            open = all.indexOf(u'{', close + 1);
        }
        std::vector<Segment> out;
        for (qsizetype k = 0; k < all.size(); ++k) {
            const Segment& from = segs[size_t(owner[size_t(k)])];
            // The owner decides what is a picture, not the character. Each picture stays a segment
            // of its own, even inside a field, and so splits the text around it.
            if (from.picture) {
                Segment pic = from;
                pic.state = state[size_t(k)];
                out.push_back(pic);
                continue;
            }
            if (!out.empty() && !out.back().picture && out.back().state == state[size_t(k)])
                out.back().text += all[k];
            else
                out.push_back({QString(all[k]), state[size_t(k)], false, {}});
        }
        segs = std::move(out);
    }

    void write_block(const QTextBlock& b)
    {
        for (const Segment& s : segments_of(b)) {
            // A picture must not reach the lines below: its state may be the blank one with font
            // -1, which is no index into symbol_. The formatting in force simply continues after
            // it.
            if (s.picture) {
                write_picture(s.image);
                continue;
            }
            change_to(s.state);
            write_text(s.text, symbol_[size_t(s.state.font)]);
        }
    }

    // The order of the tests matters. Tab has to be caught before the controls below 0x20 are
    // dropped, and RTF's own three characters are escaped before any font is considered.
    void write_text(const QString& text, bool symbolFont)
    {
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u == '\t') {
                word(QStringLiteral("\\tab"));
            } else if (u == QChar::LineSeparator) {
                word(QStringLiteral("\\line"));
            } else if (u == '\\' || u == '{' || u == '}') {
                const QChar esc[2] = {u'\\', c};
                text_token(QStringView(esc, 2));
            } else if (u < 0x20 || u == QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter ||
                       u == 0xFDD0 || u == 0xFDD1 || u == 0xFEFF) {
                continue;   // controls and Qt's own markers carry no text
            } else if (symbolFont) {
                // In a symbol font the bytes are the font's own codes. Printable ASCII codes go
                // out as they are, except those that would read as a backslash or brace: 0x7b is
                // written as \'7b.
                const int b = to_symbol_font(u);
                if (b < 0)
                    unicode(u);
                else if (b >= 0x20 && b < 0x80 && b != '\\' && b != '{' && b != '}')
                    text_token(QString(QChar(char16_t(b))));
                else
                    hex_byte(b);
            } else if (u < 0x80) {
                text_token(QStringView(&c, 1));
            } else {
                const int b = text::to_windows_1252(u);
                if (b >= 0)
                    hex_byte(b);
                else
                    unicode(u);
            }
        }
    }

    void write_picture(const QTextImageFormat& f)
    {
        const QVariant kind = f.property(PictureKind);
        QByteArray data;
        QString blip;
        QSize pixels;
        // A picture kept from RTF goes back with its own kind and bytes and is never decoded, so
        // pixels stays invalid and the pixel size further down is taken from the twips.
        if (kind.isValid()) {
            blip = kind.toString();
            data = f.property(PictureData).toByteArray();
        } else {
            // The resource may be held as an image, a pixmap or the bytes of an image file. All
            // three end as a QImage and are written as PNG, whatever format the bytes had.
            const QVariant res = doc_->resource(QTextDocument::ImageResource, QUrl(f.name()));
            QImage image;
            if (res.typeId() == QMetaType::QImage)
                image = res.value<QImage>();
            else if (res.typeId() == QMetaType::QPixmap)
                image = res.value<QPixmap>().toImage();
            else if (res.typeId() == QMetaType::QByteArray)
                image = QImage::fromData(res.toByteArray());
            if (image.isNull())
                return;   // nothing to write for a picture that is not there
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            blip = QStringLiteral("pngblip");
            pixels = image.size();
        }
        // A size set on the format wins over the image's own, so a scaled picture keeps its shown
        // size: a width of 100 units gives 1500 twips.
        const int w = to_twips(f.width() > 0 ? f.width() : pixels.width());
        const int h = to_twips(f.height() > 0 ? f.height() : pixels.height());
        // An inch is 1440 twips or 2540 hundredths of a millimetre, so a metafile 720 twips wide
        // gets \picw1270. A bitmap of unknown pixel size counts 15 twips to the pixel, 1500 twips
        // making 100.
        const bool metafile = blip.startsWith(u"wmetafile") || blip == u"emfblip" || blip == u"pmmetafile";
        // \picw and \pich: pixels for bitmaps, hundredths of a millimetre for
        // metafiles.
        const int pw = metafile ? w * 2540 / 1440 : (pixels.isValid() ? pixels.width() : w / 15);
        const int ph = metafile ? h * 2540 / 1440 : (pixels.isValid() ? pixels.height() : h / 15);
        // The blank at the end is needed: the data starts with hex digits, and a PNG's 89 would
        // otherwise be read as part of the \pichgoal number.
        body_ += QStringLiteral("{\\pict%1\\picw%2\\pich%3\\picwgoal%4\\pichgoal%5 ")
                     .arg(blip.isEmpty() ? QString() : QStringLiteral("\\") + blip)
                     .arg(pw)
                     .arg(ph)
                     .arg(w)
                     .arg(h);
        body_ += QString::fromLatin1(data.toHex());
        body_ += u'}';
        delimit_ = false;
    }

    // Not owned; the document has to outlive the writer.
    const QTextDocument* doc_;
    // Used only for the size of text that has none of its own; its family is not written.
    QFont default_font_;
    int default_lang_ = 1033;
    // A font's position here is its number in the RTF.
    QStringList fonts_;
    std::vector<bool> symbol_;
    QList<QRgb> colours_;
    QString body_;
    // Font and size start at -1, which no real state has, so the first change_to always writes
    // both \f and \fs.
    CharState state_{-1, -1, 0, 0, 0, false, false, false, false, false};
    bool delimit_ = false;   // the last thing written is a control word
};

}  // namespace

// Without a document the result is an empty string, not an empty RTF document.
QString write_rtf(const QTextDocument* doc)
{
    if (!doc)
        return QString();
    Writer w(doc);
    return w.run();
}

}  // namespace richtext
