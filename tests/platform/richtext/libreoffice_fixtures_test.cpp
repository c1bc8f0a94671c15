// RTF written by a real word processor (LibreOffice; fixtures/make_fixtures.sh)
// reads into the text and formatting that LibreOffice itself reads from the
// same files: its text export (<name>.lo.txt) for the text and its own
// document (<name>.lo.fodt) for bold, italic, underline, strike-through,
// sizes, colours, alignment, indents, tab stops, bullets and pictures.
#include "platform/richtext/richtext.h"
#include "platform/richtext/rtf_qt.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QUrl>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Brings LibreOffice's flat ODF and the reader's QTextDocument to the same shape, a list of
// ParaFormat with lengths in twips, and compares the two. OdfOracle builds that list from the XML,
// and paragraphs_of from a document that richtext::read_rtf has filled. SetUp loads one fixture's
// files and runs the oracle and the reader, so a parameterized test starts with rtf, loText,
// oracle and editor ready. The text test compares lines; the formatting test compares paragraphs,
// then the non-blank characters and the pictures of the whole document. Two plain tests load their
// RTF themselves and check decoded pictures and merge fields.
const QString kFixtures = QStringLiteral(CORVALE_TESTS_DIR "/platform/richtext/fixtures/");

// A file that can't be opened gives an empty string, not a failure here: for the .lo.fodt, SetUp
// then stops at its check for an empty oracle.
QString read_file(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// RTF is 7-bit text: its bytes are its characters.
QString read_rtf_at(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());
}

// --- the formatting of one character, and of one paragraph ---------------

struct CharFormat {
    QChar c;
    bool bold = false, italic = false, underline = false, strike = false;
    // In points. The oracle's sizes pass through whole twips, so they come in steps of 0.05.
    double size = 0;
    QString colour;   // "#rrggbb"; black for automatic

    // Text for a failed comparison; the flags print as 0 or 1.
    std::string describe() const
    {
        return QStringLiteral("'%1' b%2 i%3 u%4 s%5 %6pt %7")
            .arg(c).arg(bold).arg(italic).arg(underline).arg(strike).arg(size).arg(colour)
            .toStdString();
    }
};

// Everything must match exactly but the size, which is a floating-point number. The tolerance of
// 0.01 pt is below the oracle's step of 0.05 pt, so neighbouring sizes still differ.
bool same(const CharFormat& a, const CharFormat& b)
{
    return a.c == b.c && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.strike == b.strike && std::abs(a.size - b.size) < 0.01 && a.colour == b.colour;
}

// The oracle gives all three kinds. paragraphs_of gives only None and Bullet, since the reader
// leaves a number in the text.
enum class ListKind { None, Bullet, Number };

// One paragraph as either side sees it. Both sides must fill it by the same conventions: the same
// words for alignment and tab kinds, and the same characters left out of chars.
struct ParaFormat {
    QString text;
    QString align = QStringLiteral("left");
    int left = 0, right = 0, first = 0, before = 0, after = 0;   // twips
    QList<QPair<int, QString>> tabs;                             // twips, kind
    ListKind list = ListKind::None;
    // Shorter than text wherever that has blanks or pictures, so an index into one is no index
    // into the other.
    std::vector<CharFormat> chars;                               // non-blank characters
    QList<QSize> pictures;                                       // twips
};

// --- LibreOffice's document (flat ODF) as paragraphs ---------------------

int odf_twips(const QString& length)
{
    // A value in another unit, a percentage or an absent attribute does not match and counts as 0.
    static const QRegularExpression re(QStringLiteral("^(-?[0-9.]+)(in|cm|mm|pt)$"));
    const auto m = re.match(length.trimmed());
    if (!m.hasMatch())
        return 0;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    // An inch is 1440 twips and a point 20: "0.5in" and "1.27cm" both give 720, "12pt" gives 240.
    const double twips = unit == u"in" ? v * 1440 : unit == u"cm" ? v / 2.54 * 1440
                         : unit == u"mm" ? v / 25.4 * 1440 : v * 20;
    // Rounded, not cut off: a product that lands just under 720 must not become 719. Negative
    // indents round the same way.
    return int(std::lround(twips));
}

// Reads the whole XML in the constructor, in one pass, and leaves the result in paragraphs.
// Formatting is resolved while the text is read, so this relies on the styles standing before
// office:text, as they do in flat ODF.
class OdfOracle {
public:
    explicit OdfOracle(const QString& xml) { parse(xml); }
    std::vector<ParaFormat> paragraphs;

private:
    // Only what the style itself states, keyed by the attribute's qualified name; what it inherits
    // is added by chain() when a paragraph or character is resolved.
    struct Style {
        QString parent;
        QHash<QString, QString> para, text;
        QList<QPair<int, QString>> tabs;
        // Tells a style with its own tab-stops element, even an empty one, from a style that says
        // nothing and keeps its parent's tabs.
        bool hasTabs = false;
        QString listStyle;
    };

    // Copies names and values into strings, so they outlast the reader's next step. Keys keep
    // their prefix, as in "fo:font-size".
    static QHash<QString, QString> attributes(const QXmlStreamReader& r)
    {
        QHash<QString, QString> out;
        for (const QXmlStreamAttribute& a : r.attributes())
            out.insert(a.qualifiedName().toString(), a.value().toString());
        return out;
    }

    // Appends the style's ancestors first and the style itself last, so a caller that applies the
    // list in order lets the nearer style win. An unknown or empty name ends the walk, and the
    // depth limit ends it for styles that name each other as parents. The pointers lead into
    // styles_, which must not grow while they are in use.
    void chain(const QString& name, QList<const Style*>& out, int depth = 0) const
    {
        const auto it = styles_.constFind(name);
        if (it == styles_.constEnd() || depth > 16)
            return;
        chain(it->parent, out, depth + 1);
        out.append(&*it);
    }

    // Lays the properties over each other in order: the defaults, the paragraph style's chain,
    // then each open span from the outermost in. A bold paragraph style with an inner span of
    // weight "normal" thus gives a character that is not bold.
    CharFormat char_format(QChar c) const
    {
        QHash<QString, QString> t = defaults_.text;
        QList<const Style*> styles;
        chain(para_style_, styles);
        for (const QString& span : spans_)
            chain(span, styles);
        for (const Style* s : styles)
            for (auto it = s->text.begin(); it != s->text.end(); ++it)
                t.insert(it.key(), it.value());
        CharFormat f;
        f.c = c;
        const QString weight = t.value(QStringLiteral("fo:font-weight"));
        // Weights may be words or numbers; a word such as "normal" converts to 0 and is not bold.
        // paragraphs_of also counts weights above Medium as bold.
        f.bold = weight == u"bold" || weight.toInt() >= 600;
        const QString style = t.value(QStringLiteral("fo:font-style"));
        f.italic = style == u"italic" || style == u"oblique";
        const QString ul = t.value(QStringLiteral("style:text-underline-style"));
        f.underline = !ul.isEmpty() && ul != u"none";
        const QString st = t.value(QStringLiteral("style:text-line-through-style"));
        f.strike = !st.isEmpty() && st != u"none";
        // Through twips and back to points: "10.5pt" becomes 210, then 10.5. Without a stated size
        // 12 pt is taken.
        f.size = odf_twips(t.value(QStringLiteral("fo:font-size"), QStringLiteral("12pt"))) / 20.0;
        // Lower case, because the other side's QColor::name() writes its hex digits so.
        f.colour = t.value(QStringLiteral("fo:color"), QStringLiteral("#000000")).toLower();
        return f;
    }

    // Resolves the paragraph's own properties and starts current_ afresh, dropping what the last
    // paragraph left there. para_style_ is kept for char_format, which needs it for each character
    // that follows.
    void start_paragraph(const QString& style)
    {
        para_style_ = style;
        ParaFormat p;
        QHash<QString, QString> props = defaults_.para;
        QList<const Style*> styles;
        chain(style, styles);
        QString listStyle;
        for (const Style* s : styles) {
            for (auto it = s->para.begin(); it != s->para.end(); ++it)
                props.insert(it.key(), it.value());
            // A style's tab stops replace the inherited ones as a whole; they are not merged.
            if (s->hasTabs)
                p.tabs = s->tabs;
            if (!s->listStyle.isEmpty())
                listStyle = s->listStyle;
        }
        const QString align = props.value(QStringLiteral("fo:text-align"));
        // Anything else, such as "start" or no value, is left. Note "centre" here, while tab kinds
        // keep ODF's "center"; paragraphs_of uses the same two spellings.
        p.align = align == u"center" ? QStringLiteral("centre")
                  : align == u"end" || align == u"right" ? QStringLiteral("right")
                  : align == u"justify" ? QStringLiteral("justify") : QStringLiteral("left");
        p.left = odf_twips(props.value(QStringLiteral("fo:margin-left")));
        p.right = odf_twips(props.value(QStringLiteral("fo:margin-right")));
        p.first = odf_twips(props.value(QStringLiteral("fo:text-indent")));
        p.before = odf_twips(props.value(QStringLiteral("fo:margin-top")));
        p.after = odf_twips(props.value(QStringLiteral("fo:margin-bottom")));
        if (!lists_.isEmpty()) {
            // The innermost open list's style goes first; the list style named by the paragraph's
            // style serves only where the list has none.
            const QString name = !lists_.last().isEmpty() ? lists_.last() : listStyle;
            // A list style that was not recorded as a bullet counts as a number.
            p.list = bullet_lists_.value(name, false) ? ListKind::Bullet : ListKind::Number;
        }
        current_ = p;
        in_paragraph_ = true;
    }

    // Adds to the text, and to chars for what is neither blank nor a picture. The format is taken
    // from the spans open at this moment, so text must be added before its span is closed.
    void add_text(const QString& s)
    {
        for (QChar c : s) {
            current_.text.append(c);
            if (!c.isSpace() && c != QChar::ObjectReplacementCharacter)
                current_.chars.push_back(char_format(c));
        }
    }

    // Goes through the XML once: before office:text it collects styles, after it paragraphs.
    // Broken XML ends the loop, and the paragraphs finished by then remain.
    void parse(const QString& xml)
    {
        QXmlStreamReader r(xml);
        // The style whose properties are being read, or null outside one; the property branches
        // below test it before they write.
        Style* style = nullptr;
        QString listStyleName;
        bool inBody = false;
        while (!r.atEnd()) {
            r.readNext();
            const QString name = r.qualifiedName().toString();
            if (r.isStartElement()) {
                const auto a = attributes(r);
                if (name == u"office:text") {
                    inBody = true;
                } else if (!inBody) {
                    if (name == u"style:style") {
                        // Creates the entry if it is new. The pointer is dropped at the style's
                        // end element, before another insertion could move the hash's entries.
                        style = &styles_[a.value(QStringLiteral("style:name"))];
                        style->parent = a.value(QStringLiteral("style:parent-style-name"));
                        style->listStyle = a.value(QStringLiteral("style:list-style-name"));
                    } else if (name == u"style:default-style") {
                        // Defaults of other families give null, so that their properties don't end
                        // up in the paragraph defaults.
                        style = a.value(QStringLiteral("style:family")) == u"paragraph" ? &defaults_ : nullptr;
                    } else if (name == u"style:paragraph-properties" && style) {
                        style->para.insert(a);
                    } else if (name == u"style:text-properties" && style) {
                        style->text.insert(a);
                    } else if (name == u"style:tab-stops" && style) {
                        style->hasTabs = true;
                    } else if (name == u"style:tab-stop" && style) {
                        style->tabs.append({odf_twips(a.value(QStringLiteral("style:position"))),
                                            a.value(QStringLiteral("style:type"), QStringLiteral("left"))});
                    } else if (name == u"text:list-style") {
                        // The level elements inside don't carry the style's name, so it is
                        // remembered for them.
                        listStyleName = a.value(QStringLiteral("style:name"));
                    } else if ((name == u"text:list-level-style-bullet" ||
                                name == u"text:list-level-style-number") &&
                               a.value(QStringLiteral("text:level")) == u"1") {
                        // Level 1 alone decides whether the whole list style counts as a bullet.
                        bullet_lists_.insert(listStyleName, name == u"text:list-level-style-bullet");
                    }
                } else if (name == u"text:list") {
                    const QString s = a.value(QStringLiteral("text:style-name"));
                    // A nested list without a style name takes the enclosing list's. One entry is
                    // pushed for every list, even an empty name, so that the pop at the end
                    // element stays in step.
                    lists_.append(!s.isEmpty() || lists_.isEmpty() ? s : lists_.last());
                } else if (name == u"text:p" || name == u"text:h") {
                    start_paragraph(a.value(QStringLiteral("text:style-name")));
                } else if (in_paragraph_ && name == u"text:span") {
                    spans_.append(a.value(QStringLiteral("text:style-name")));
                } else if (in_paragraph_ && name == u"text:tab") {
                    add_text(QStringLiteral("\t"));
                } else if (in_paragraph_ && name == u"text:s") {
                    // ODF writes a run of blanks as one element with a count: text:c="3" gives
                    // three. Without a count the conversion gives 0, which qMax raises to the
                    // single blank meant.
                    add_text(QString(qMax(1, a.value(QStringLiteral("text:c")).toInt()), u' '));
                } else if (in_paragraph_ && name == u"text:line-break") {
                    // QTextBlock::text() also holds a line break within a paragraph as U+2028.
                    add_text(QString(QChar(QChar::LineSeparator)));
                } else if (in_paragraph_ && name == u"draw:frame") {
                    ++frames_;
                    current_.pictures.append(QSize(odf_twips(a.value(QStringLiteral("svg:width"))),
                                                   odf_twips(a.value(QStringLiteral("svg:height")))));
                    // Holds the picture's place, as in a QTextBlock's text; squeeze() removes it
                    // on both sides.
                    add_text(QString(QChar(QChar::ObjectReplacementCharacter)));
                }
            } else if (r.isEndElement()) {
                if (name == u"style:style" || name == u"style:default-style") {
                    // Without this, text properties inside a following list style would be written
                    // into the style just closed.
                    style = nullptr;
                } else if (name == u"text:list" && !lists_.isEmpty()) {
                    lists_.removeLast();
                } else if ((name == u"text:p" || name == u"text:h") && in_paragraph_) {
                    // A paragraph is complete only here, after its last text and pictures.
                    paragraphs.push_back(current_);
                    in_paragraph_ = false;
                    spans_.clear();
                } else if (name == u"text:span" && !spans_.isEmpty()) {
                    spans_.removeLast();
                } else if (name == u"draw:frame" && frames_ > 0) {
                    --frames_;
                }
            } else if (r.isCharacters() && in_paragraph_ && frames_ == 0) {
                // White space in ODF text collapses to one blank.
                QString s = r.text().toString();
                s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
                add_text(s);
            }
        }
    }

    QHash<QString, Style> styles_;
    Style defaults_;
    // By list style name: true for a bullet.
    QHash<QString, bool> bullet_lists_;
    // Style names of the open lists, innermost last.
    QStringList lists_;
    // Style names of the open spans, outermost first, the order in which char_format applies them.
    QStringList spans_;
    QString para_style_;
    bool in_paragraph_ = false;
    int frames_ = 0;   // inside a picture's frame: its data is no text
    ParaFormat current_;
};

// --- the same picture of a QTextDocument ---------------------------------

std::vector<ParaFormat> paragraphs_of(const QTextDocument& doc)
{
    // One ParaFormat for each text block. Qt's margins, indents and tab positions are taken as
    // pixels at 96 to the inch, so 1440 / 96 = 15 twips each: a margin of 48 becomes 720.
    std::vector<ParaFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        ParaFormat p;
        const QTextBlockFormat bf = b.blockFormat();
        // The mask takes off vertical flags, leaving the horizontal alignment alone.
        const Qt::Alignment h = bf.alignment() & Qt::AlignHorizontal_Mask;
        p.align = h & Qt::AlignJustify ? QStringLiteral("justify")
                  : h & Qt::AlignHCenter ? QStringLiteral("centre")
                  : h & Qt::AlignRight ? QStringLiteral("right") : QStringLiteral("left");
        p.left = qRound(bf.leftMargin() * 15);
        p.right = qRound(bf.rightMargin() * 15);
        p.before = qRound(bf.topMargin() * 15);
        p.after = qRound(bf.bottomMargin() * 15);
        p.first = qRound(bf.textIndent() * 15);
        if (b.textList()) {
            p.list = ListKind::Bullet;
            // The bullet hangs in front of the text.
            p.first = -bf.property(richtext::detail::HangingIndent).toInt();
        }
        for (const QTextOption::Tab& t : bf.tabPositions())
            p.tabs.append({qRound(t.position * 15),
                           t.type == QTextOption::RightTab    ? QStringLiteral("right")
                           : t.type == QTextOption::CenterTab ? QStringLiteral("center")
                                                              : QStringLiteral("left")});
        p.text = b.text();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            // A picture adds its size but no character, as in the oracle.
            if (f.isImageFormat()) {
                const QTextImageFormat img = f.toImageFormat();
                p.pictures.append(QSize(qRound(img.width() * 15), qRound(img.height() * 15)));
                continue;
            }
            for (QChar c : frag.text()) {
                // The same blanks are skipped as in add_text; otherwise the two character lists
                // would not line up.
                if (c.isSpace())
                    continue;
                CharFormat cf;
                cf.c = c;
                cf.bold = f.fontWeight() > QFont::Medium;
                cf.italic = f.fontItalic();
                cf.underline = f.fontUnderline();
                cf.strike = f.fontStrikeOut();
                // Is 0 where the run has no point size of its own, which then shows as a
                // difference from the oracle.
                cf.size = f.fontPointSize();
                // A run without a foreground brush has the automatic colour, which the oracle
                // gives as black too.
                cf.colour = f.hasProperty(QTextFormat::ForegroundBrush)
                                ? f.foreground().color().name()
                                : QStringLiteral("#000000");
                p.chars.push_back(cf);
            }
        }
        out.push_back(p);
    }
    return out;
}

// Removes picture marks, trims the ends and turns each run of white space, tabs and line breaks
// included, into one blank: "Name:\t Ann " becomes "Name: Ann". A tab and a blank therefore
// compare equal.
QString squeeze(QString s)
{
    s.remove(QChar(QChar::ObjectReplacementCharacter));
    return s.simplified();
}

// A numbered paragraph keeps its number as text ("1.<tab>"); LibreOffice
// reports the number as the list's, apart from the text.
void drop_number(ParaFormat& p)
{
    // A failed ASSERT leaves only this function; the calling test goes on.
    const qsizetype tab = p.text.indexOf(u'\t');
    ASSERT_GE(tab, 0) << p.text.toStdString();
    const QString number = p.text.left(tab).trimmed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.$")).match(number).hasMatch());
    p.text = p.text.mid(tab + 1);
    // chars holds no blanks, so the tab needs no removal there: for "1.\tOne" the number is "1."
    // and the first two entries go.
    p.chars.erase(p.chars.begin(), p.chars.begin() + number.size());
}

struct Fixture {
    // Stem of the .rtf, .lo.txt and .lo.fodt files, and also the test's name, so it must keep to
    // letters, digits and underscores.
    const char* name;
    bool table;      // LibreOffice keeps a table, the reader makes tabbed text
};

const Fixture kFormatted[] = {
    {"formatting", false},
    {"tabs_bullets", false},
    {"table_picture", true},
};

// Also a merge field split over runs: the reader makes it one run, so only
// its text is LibreOffice's.
const Fixture kAll[] = {
    {"formatting", false},
    {"tabs_bullets", false},
    {"table_picture", true},
    {"fields", false},
};

// Loads one fixture afresh for each test. A failed ASSERT in SetUp keeps the test body from
// running. The QTextEdit member needs a QApplication to exist first.
class LibreOfficeFixture : public ::testing::TestWithParam<Fixture> {
protected:
    void SetUp() override
    {
        const QString name = QString::fromLatin1(GetParam().name);
        rtf = read_rtf_at(kFixtures + name + QStringLiteral(".rtf"));
        ASSERT_FALSE(rtf.isEmpty()) << "missing fixture " << name.toStdString();
        loText = read_file(kFixtures + name + QStringLiteral(".lo.txt"));
        loText.remove(QChar(0xFEFF));
        loText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The last line's end would otherwise give split() an extra empty line. Only one is taken,
        // so empty paragraphs at the end still count.
        if (loText.endsWith(u'\n'))
            loText.chop(1);
        oracle = OdfOracle(read_file(kFixtures + name + QStringLiteral(".lo.fodt"))).paragraphs;
        ASSERT_FALSE(oracle.empty());
        richtext::read_rtf(rtf, editor.document());
    }

    QString rtf, loText;
    std::vector<ParaFormat> oracle;
    QTextEdit editor;
};

// Compares the reader's lines with the text export after squeeze(), so the amount of white space
// does not matter; whether there are tabs is asked separately.
TEST_P(LibreOfficeFixture, TextIsWhatLibreOfficeReads)
{
    const std::vector<ParaFormat> mine = paragraphs_of(*editor.document());
    QStringList lines;
    // The export writes the bullet into the line while the reader keeps it out of the text, so it
    // is put back here. Numbers are text already.
    for (const ParaFormat& p : mine)
        lines << (p.list == ListKind::Bullet ? QStringLiteral("\u2022 ") : QString()) + p.text;
    const QStringList loLines = loText.split(u'\n');
    if (GetParam().table) {
        // A table row is one tabbed line here, a line per cell there.
        EXPECT_EQ(squeeze(lines.join(u' ')).toStdString(), squeeze(loLines.join(u' ')).toStdString());
    } else {
        // Must stop the test on a difference, as the loop uses one index for both lists.
        ASSERT_EQ(lines.size(), loLines.size()) << richtext::plain_text(editor.document()).toStdString();
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(squeeze(lines[i]).toStdString(), squeeze(loLines[i]).toStdString()) << i;
    }
    // Tabs are kept as tabs.
    EXPECT_EQ(richtext::plain_text(editor.document()).count(u'\t') > 0, loText.count(u'\t') > 0 || GetParam().table);
    // Straight to plain text gives the same as the editor.
    EXPECT_EQ(richtext::rtf_to_plain(rtf).toStdString(), richtext::plain_text(editor.document()).toStdString());
}

// Adds nothing to its base; a class of its own lets these tests run over kFormatted instead of
// kAll.
class LibreOfficeFormatting : public LibreOfficeFixture {};

TEST_P(LibreOfficeFormatting, FormattingIsWhatLibreOfficeReads)
{
    // A copy that is changed below: drop_number takes the numbers out, and the character lists
    // further down are built from what remains.
    std::vector<ParaFormat> mine = paragraphs_of(*editor.document());
    std::vector<ParaFormat> theirs = oracle;
    // With a table the paragraphs don't pair up, one tabbed line standing against a paragraph for
    // each cell. Only the characters and pictures are compared then.
    if (!GetParam().table) {
        ASSERT_EQ(mine.size(), theirs.size());
        for (size_t i = 0; i < mine.size(); ++i) {
            ParaFormat& m = mine[i];
            const ParaFormat& o = theirs[i];
            SCOPED_TRACE(o.text.toStdString());
            // Must come before the text comparison, since the oracle's text has no number in it.
            if (o.list == ListKind::Number)
                drop_number(m);
            EXPECT_EQ(squeeze(m.text).toStdString(), squeeze(o.text).toStdString());
            // Only bullets are compared: where the oracle says Number, the reader's paragraph says
            // None.
            EXPECT_EQ(m.list == ListKind::Bullet, o.list == ListKind::Bullet);
            EXPECT_EQ(m.align.toStdString(), o.align.toStdString());
            // Both sides round to whole twips from different units; 2 twips, a tenth of a point,
            // are allowed for that.
            EXPECT_NEAR(m.left, o.left, 2);
            EXPECT_NEAR(m.right, o.right, 2);
            EXPECT_NEAR(m.first, o.first, 2);
            EXPECT_NEAR(m.before, o.before, 2);
            EXPECT_NEAR(m.after, o.after, 2);
            ASSERT_EQ(m.tabs.size(), o.tabs.size());
            for (int t = 0; t < m.tabs.size(); ++t) {
                EXPECT_NEAR(m.tabs[t].first, o.tabs[t].first, 2);
                EXPECT_EQ(m.tabs[t].second.toStdString(), o.tabs[t].second.toStdString());
            }
        }
    }
    // Character by character over the whole document.
    std::vector<CharFormat> a, b;
    QList<QSize> pa, pb;
    for (size_t i = 0; i < mine.size(); ++i) {
        // Joined over paragraph borders, so a table's cells come in the same order on both sides
        // however they are split into paragraphs.
        a.insert(a.end(), mine[i].chars.begin(), mine[i].chars.end());
        pa += mine[i].pictures;
    }
    for (const ParaFormat& p : theirs) {
        b.insert(b.end(), p.chars.begin(), p.chars.end());
        pb += p.pictures;
    }
    // One character missing or extra would shift every later pair, so the counts must agree first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(same(a[i], b[i])) << i << ": " << a[i].describe() << " / " << b[i].describe();
    ASSERT_EQ(pa.size(), pb.size());
    for (int i = 0; i < pa.size(); ++i) {
        // 15 twips are one pixel of the document's picture size.
        EXPECT_NEAR(pa[i].width(), pb[i].width(), 15);
        EXPECT_NEAR(pa[i].height(), pb[i].height(), 15);
    }
}

// The fixture's name replaces the index in the test's name, so a failure shows its file.
INSTANTIATE_TEST_SUITE_P(Fixtures, LibreOfficeFixture, ::testing::ValuesIn(kAll),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Fixtures, LibreOfficeFormatting, ::testing::ValuesIn(kFormatted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibreOfficeFixtures, PngAndJpegPicturesShow)
{
    QTextDocument doc;
    richtext::read_rtf(read_rtf_at(kFixtures + QStringLiteral("table_picture.rtf")), &doc);
    QList<QImage> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // The image format holds only a name; the pixels are a resource of the document
                // under that name. If none were found, value() would give a null image and the
                // size checks below would fail.
                const QString name = it.fragment().charFormat().toImageFormat().name();
                images.append(doc.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>());
            }
    // Each picture comes as a PNG or JPEG with a metafile stand-in, which is
    // left out; the shown pictures are the fixtures' 48 x 24 and 40 x 20.
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].size(), QSize(48, 24));
    EXPECT_EQ(images[0].pixelColor(5, 5), QColor(200, 30, 30));
    EXPECT_EQ(images[1].size(), QSize(40, 20));
    // JPEG does not keep colours exactly, so the green at the picture's centre may be from 152 to
    // 168.
    EXPECT_NEAR(images[1].pixelColor(20, 10).green(), 160, 8);
}

TEST(LibreOfficeFixtures, SplitMergeFieldsBecomeOneRun)
{
    QTextDocument doc;
    const QString rtf = read_rtf_at(kFixtures + QStringLiteral("fields.rtf"));
    ASSERT_TRUE(rtf.contains(QStringLiteral("\\{cv.spec(}")));   // LibreOffice split the field
    richtext::read_rtf(rtf, &doc);
    // Blocks count from 0, so this is the second paragraph.
    const QTextBlock employer = doc.findBlockByNumber(1);
    ASSERT_TRUE(employer.text().startsWith(QStringLiteral("Employer: {cv.spec(104)}")));
    for (const QString& field : {QStringLiteral("{cv.spec(104)}"), QStringLiteral("{cv.spec(105)}"),
                                 QStringLiteral("{cv.spec(107)}")}) {
        const int at = int(employer.text().indexOf(field));
        ASSERT_GE(at, 0);
        bool oneRun = false;
        for (auto it = employer.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // A fragment's position counts from the start of the document, while indexOf counts
            // from the start of the block.
            const int start = f.position() - employer.position();
            // The whole field must lie in one fragment. "{cv.spec(104)}" starts at 10, after
            // "Employer: ", and has 14 characters, so a fragment must begin at 10 or before and
            // end at 24 or after.
            if (start <= at && at + field.size() <= start + f.length())
                oneRun = true;
        }
        EXPECT_TRUE(oneRun) << field.toStdString();
    }
    // Written back, every field is plain text between its marks.
    const QString written = richtext::write_rtf(&doc);
    // Braces group in RTF, so literal ones are written with a backslash. A formatting change
    // inside a field would put control words between its characters, and the search would fail.
    for (const QString& field : {QStringLiteral("\\{cv.spec(3)\\}"), QStringLiteral("\\{cv.spec(104)\\}"),
                                 QStringLiteral("\\{cv.spec(105)\\}"), QStringLiteral("\\{cv.spec(107)\\}"),
                                 QStringLiteral("\\{Page---Break\\}")})
        EXPECT_TRUE(written.contains(field)) << field.toStdString() << "\n" << written.toStdString();
    // U+0101 is 257 in decimal; the "?" after it is what a reader without Unicode shows instead.
    EXPECT_TRUE(written.contains(QStringLiteral("n\\u257?u te rourou")));
}

}  // namespace
