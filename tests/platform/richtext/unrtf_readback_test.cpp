// What the writer produces, another reader (unrtf, run at test time) reads
// back to the same text and formatting: character by character the bold,
// italic, underline, strike-through, colour, size and alignment, and one
// line break per paragraph.
#include "platform/richtext/richtext.h"
#include "store/seeded_templates.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// The macro has to expand to a string literal, as it is joined to the rest at compile time. The
// path ends in a slash, so a file name can be appended directly.
const QString kUnrtfFixtures = QStringLiteral(CORVALE_TESTS_DIR "/platform/richtext/fixtures/");

// One visible character with its formatting, in a form both readers can produce. The defaults
// describe text with no tag around it in unrtf's HTML: 12 pt, left-aligned, black.
struct Shown {
    QChar c;
    bool bold = false, italic = false, underline = false, strike = false;
    QString colour;   // empty for automatic (black)
    double size = 12;
    QString align = QStringLiteral("left");

    // Sizes are compared with a tolerance, since one side is parsed from text and the other comes
    // from Qt as a double.
    bool operator==(const Shown& o) const
    {
        if (c == QChar(0x2022) && o.c == c)
            return true;   // a bullet: the paragraph's, not the text's formatting
        return c == o.c && bold == o.bold && italic == o.italic && underline == o.underline &&
               strike == o.strike && colour == o.colour && std::abs(size - o.size) < 0.01 && align == o.align;
    }
    std::string describe() const
    {
        return QStringLiteral("'%1' b%2 i%3 u%4 s%5 [%6] %7pt %8")
            .arg(c).arg(bold).arg(italic).arg(underline).arg(strike).arg(colour).arg(size).arg(align)
            .toStdString();
    }
};

// What is compared for a document. Blanks are left out of the characters, so differences in
// spaces, tabs and line ends between the two sides do not count.
struct Reading {
    std::vector<Shown> chars;   // non-blank characters
    int paragraphs = 0;
};

// unrtf's HTML: tags open and close out of order, so a closing tag ends the
// latest open tag of its name.
Reading read_unrtf_html(const QString& html)
{
    // Names outside this table turn into "?", which then fails against the real character. A
    // no-break space is decoded as well, but counts as blank and is dropped below.
    static const QHash<QString, QChar> entities = {
        {"nbsp", QChar(0xA0)}, {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'},
        {"bull", QChar(0x2022)}, {"ldquo", QChar(0x201C)}, {"rdquo", QChar(0x201D)},
        {"lsquo", QChar(0x2018)}, {"rsquo", QChar(0x2019)}, {"ndash", QChar(0x2013)},
        {"mdash", QChar(0x2014)}, {"euro", QChar(0x20AC)}, {"eacute", QChar(0xE9)},
        {"uuml", QChar(0xFC)}, {"hellip", QChar(0x2026)}};
    // Points for the HTML font sizes 1 to 6. Another value is taken as 12.
    static const QHash<QString, double> fontSizes = {
        {"1", 8}, {"2", 10}, {"3", 12}, {"4", 14}, {"5", 18}, {"6", 24}};
    struct Tag {
        QString name;
        QHash<QString, QString> attrs;
    };
    Reading out;
    std::vector<Tag> open;
    const qsizetype body = html.indexOf(QStringLiteral("<body>"));
    const qsizetype end = html.lastIndexOf(QStringLiteral("</body>"));
    static const QRegularExpression attrRe(QStringLiteral("([a-z-]+)=\"([^\"]*)\""));
    // Works out a character's formatting by going through the open tags from the oldest to the
    // newest. A later tag overrides an earlier one, so the innermost size, colour or alignment
    // wins.
    auto shown = [&](QChar c) {
        Shown s;
        s.c = c;
        for (const Tag& t : open) {
            if (t.name == u"b") s.bold = true;
            else if (t.name == u"i") s.italic = true;
            else if (t.name == u"u") s.underline = true;
            else if (t.name == u"s") s.strike = true;
            else if (t.name == u"center") s.align = QStringLiteral("centre");
            else if (t.name == u"div" && t.attrs.contains("align")) s.align = t.attrs.value("align");
            else if (t.name == u"font" && t.attrs.contains("color")) s.colour = t.attrs.value("color").toLower();
            else if (t.name == u"font" && t.attrs.contains("size")) s.size = fontSizes.value(t.attrs.value("size"), 12);
            else if (t.name == u"span") {
                const auto m = QRegularExpression(QStringLiteral("font-size:([0-9.]+)pt")).match(t.attrs.value("style"));
                if (m.hasMatch())
                    s.size = m.captured(1).toDouble();
            }
        }
        // Black is stored as empty, as read_document does, so explicit black equals automatic.
        if (s.colour == u"#000000")
            s.colour.clear();
        return s;
    };
    // Starts after the six characters of "<body>". Each branch that takes in a tag or an entity
    // moves i to its last character, and the loop's own step goes past it.
    for (qsizetype i = body + 6; i < end; ++i) {
        const QChar c = html[i];
        if (c == u'<') {
            const qsizetype close = html.indexOf(u'>', i);
            const QString tag = html.mid(i + 1, close - i - 1);
            i = close;
            // A line break marks the end of a paragraph. It is counted and not kept as an open
            // tag, since it has no closing tag.
            if (tag == u"br") {
                ++out.paragraphs;
            } else if (tag.startsWith(u'/')) {
                const QString name = tag.mid(1).trimmed();
                for (auto it = open.rbegin(); it != open.rend(); ++it)
                    if (it->name == name) {
                        // A reverse iterator's base() is one place further on, so
                        // std::next(it).base() points at the tag itself. With b, font and i open,
                        // a closing b removes the first and leaves the other two in force. The
                        // break is needed because erase invalidates the iterators.
                        open.erase(std::next(it).base());
                        break;
                    }
            } else {
                Tag t;
                t.name = tag.section(u' ', 0, 0);
                for (auto m = attrRe.globalMatch(tag); m.hasNext();) {
                    const auto a = m.next();
                    t.attrs.insert(a.captured(1), a.captured(2));
                }
                open.push_back(t);
            }
        } else if (c == u'&') {
            const qsizetype semi = html.indexOf(u';', i);
            const QString name = html.mid(i + 1, semi - i - 1);
            i = semi;
            const QChar ch = name.startsWith(u'#') ? QChar(char16_t(name.mid(1).toInt()))
                                                   : entities.value(name, QChar(u'?'));
            if (!ch.isSpace())
                out.chars.push_back(shown(ch));
        } else if (!c.isSpace()) {
            out.chars.push_back(shown(c));
        }
    }
    return out;
}

// Puts the document into the same form as read_unrtf_html gives, so the two can be compared item
// by item. Each block counts as a paragraph, even an empty one.
Reading read_document(const QTextDocument& doc)
{
    Reading out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        ++out.paragraphs;
        const Qt::Alignment h = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // The words match the other reader's: "centre" is what it stores for a center tag, and the
        // others are align values of a div.
        const QString align = h & Qt::AlignJustify ? QStringLiteral("justify")
                              : h & Qt::AlignHCenter ? QStringLiteral("centre")
                              : h & Qt::AlignRight ? QStringLiteral("right") : QStringLiteral("left");
        bool bullet = b.textList() != nullptr;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            for (QChar c : it.fragment().text()) {
                // The object replacement character is Qt's placeholder for something embedded,
                // such as an image, and is no text.
                if (c.isSpace() || c == QChar::ObjectReplacementCharacter)
                    continue;
                Shown s;
                // Weights from DemiBold up count as bold.
                s.bold = f.fontWeight() > QFont::Medium;
                s.italic = f.fontItalic();
                s.underline = f.fontUnderline();
                s.strike = f.fontStrikeOut();
                s.size = f.fontPointSize();
                s.align = align;
                // A format with no foreground set means automatic colour, which stays empty.
                // Others are named as in HTML, in lower case: QColor(200, 0, 0) gives "#c80000".
                if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() != Qt::black)
                    s.colour = f.foreground().color().name();
                // The bullet goes in once, before the first visible character of a list item, as
                // that is where it stands in the HTML. An item with no visible text adds none.
                if (bullet) {
                    // The bullet shows as text, in the paragraph's first formatting.
                    Shown dot = s;
                    dot.c = QChar(0x2022);
                    dot.bold = dot.italic = dot.underline = dot.strike = false;
                    dot.colour.clear();
                    out.chars.push_back(dot);
                    bullet = false;
                }
                s.c = c;
                out.chars.push_back(s);
            }
        }
    }
    return out;
}

// unrtf 0.21 forgets the character formatting at \pard (which resets only
// paragraph formatting), and shows a size only when its own idea of the size
// changes. After every \pard of the body, the same RTF therefore restates the
// formatting in force: \plain, a size unrtf must change from, then the
// formatting words read so far. Any RTF reader reads the same document from
// it.
QString restate_after_pard(const QString& rtf)
{
    // Splits the RTF into control words with their number and one delimiting blank, control
    // symbols, braces and plain text. The order of the alternatives matters: with control symbols
    // first, "\par" would be read as "\p" and the text "ar".
    static const QRegularExpression token(QStringLiteral("\\\\([a-z]+)(-?[0-9]+)? ?|\\\\.|[{}]|[^\\\\{}]+"));
    // One entry for each kind of formatting, the latest replacing the earlier, so \b0 overwrites
    // \b.
    QMap<QString, QString> state;   // word -> the word as written
    QString out;
    int depth = 0;
    for (auto it = token.globalMatch(rtf); it.hasNext();) {
        const auto m = it.next();
        const QString all = m.captured(0);
        out += all;
        if (all == u"{") {
            ++depth;
            continue;
        }
        if (all == u"}") {
            --depth;
            continue;
        }
        // Depth 1 is the body. Words in nested groups, such as \f0 in the font table, define
        // things and must not be taken as formatting in force.
        if (depth != 1 || m.captured(1).isEmpty())
            continue;
        const QString word = m.captured(1);
        const QString written = QStringLiteral("\\") + word + m.captured(2);
        if (word == u"pard") {
            // The blank that ends \pard has to move behind the added words, or it would become a
            // blank in the text. "\b\fs22 A\par\pard B" becomes "\b\fs22
            // A\par\pard\plain\fs1\b\fs22 B".
            if (out.endsWith(u' '))
                out.chop(1);
            out += QStringLiteral("\\plain\\fs1");
            for (const QString& w : state)
                out += w;
            if (all.endsWith(u' '))
                out += u' ';
        } else if (word == u"b" || word == u"i" || word == u"strike" || word == u"f" || word == u"fs" ||
                   word == u"cf") {
            state.insert(word, written);
        } else if (word == u"ul" || word == u"ulnone") {
            state.insert(QStringLiteral("ul"), written);
        }
    }
    return out;
}

// Runs unrtf on a temporary file and returns its HTML. The result is empty if the program is
// missing or prints nothing, which expect_same_reading reports as a failure.
QString unrtf_html(const QString& rtf)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        return QString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.rtf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(rtf.toLatin1());
    // Closed before unrtf starts, so that the whole text is on disk.
    f.close();
    QProcess p;
    p.start(unrtf, {QStringLiteral("--html"), path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Writes the document as RTF, adapts that RTF to unrtf, and compares unrtf's reading with the
// document's own. The ASSERTs return from this function alone, so a caller's loop carries on with
// its next document.
void expect_same_reading(const QTextDocument& doc)
{
    QString rtf = richtext::write_rtf(&doc);
    // unrtf 0.21 takes the text after a "?" standing in for a \u character
    // as part of the control word; give it the same stand-in as a hex escape.
    rtf.replace(QRegularExpression(QStringLiteral("(\\\\u-?[0-9]+)\\?")), QStringLiteral("\\1\\'3f"));
    const QString html = unrtf_html(restate_after_pard(rtf));
    ASSERT_FALSE(html.isEmpty()) << "unrtf is needed for this test (apt-get install unrtf)";
    const Reading theirs = read_unrtf_html(html);
    const Reading mine = read_document(doc);
    EXPECT_EQ(theirs.paragraphs, mine.paragraphs);
    // Equal lengths are required before the loop, which indexes both lists with the same i.
    ASSERT_EQ(theirs.chars.size(), mine.chars.size()) << html.toStdString();
    for (size_t i = 0; i < mine.chars.size(); ++i)
        ASSERT_TRUE(theirs.chars[i] == mine.chars[i])
            << i << ": unrtf " << theirs.chars[i].describe() << " / ours " << mine.chars[i].describe();
}

// Paragraph marks here are plain 10 pt: unrtf 0.21 turns strike-through
// back on after a \strike0 that follows a struck paragraph mark.
TEST(UnrtfReadsWhatWeWrite, FormattedDocument)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // Each run starts from a fresh Arial 10 pt format which setup then changes, so nothing carries
    // over from the run before.
    auto run = [&](const QString& text, auto setup) {
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("Arial")});
        f.setFontPointSize(10);
        setup(f);
        c.insertText(text, f);
    };
    auto none = [](QTextCharFormat&) {};
    QTextCharFormat mark;
    mark.setFontFamilies({QStringLiteral("Arial")});
    mark.setFontPointSize(10);
    // The braces of the merge field have a meaning of their own in RTF, so this also shows that
    // they come back as text.
    run(QStringLiteral("Kia ora {cv.spec(3)}, "), none);
    run(QStringLiteral("n\u0101u te rourou"), [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    run(QStringLiteral(" n\u0101ku "), [](QTextCharFormat& f) { f.setFontItalic(true); });
    run(QStringLiteral("te rourou"), [](QTextCharFormat& f) { f.setFontUnderline(true); f.setFontItalic(true); });
    run(QStringLiteral(" struck"), [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred, mark);
    // Mixes characters inside Latin-1, such as é, with others outside it, such as the quotes and
    // the euro sign.
    run(QStringLiteral("Heading \u201cquoted\u201d caf\u00e9 \u20ac5"), [](QTextCharFormat& f) {
        f.setFontPointSize(14);
        f.setFontWeight(QFont::Bold);
    });
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right, mark);
    run(QStringLiteral("red 11pt"), [](QTextCharFormat& f) { f.setForeground(QColor(200, 0, 0)); f.setFontPointSize(11); });
    run(QStringLiteral(" green 24pt"), [](QTextCharFormat& f) { f.setForeground(QColor(0, 128, 0)); f.setFontPointSize(24); });
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    c.insertBlock(justified, mark);
    run(QStringLiteral("Name\tYear\t{cv.spec(4)}"), none);
    // A default block format ends the justification before the list starts.
    c.insertBlock(QTextBlockFormat(), mark);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // Makes the current block the first item of the list.
    c.createList(bullets);
    run(QStringLiteral("first point"), none);
    // The current block format carries the list membership, so the new block is the second item.
    // The default format two lines down ends the list.
    c.insertBlock(c.blockFormat(), mark);
    run(QStringLiteral("second point"), none);
    c.insertBlock(QTextBlockFormat(), mark);
    run(QStringLiteral("8pt"), [](QTextCharFormat& f) { f.setFontPointSize(8); });
    expect_same_reading(doc);
}

// The fixtures are read and written again first, so unrtf sees this writer's RTF and not the
// original file. The comparison is with the document as read.
TEST(UnrtfReadsWhatWeWrite, RewrittenLibreOfficeDocuments)
{
    for (const char* name : {"formatting", "tabs_bullets", "fields"}) {
        SCOPED_TRACE(name);
        QFile f(kUnrtfFixtures + QString::fromLatin1(name) + QStringLiteral(".rtf"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        // Latin-1 maps each byte to the character of the same number, so the RTF reaches the
        // reader unchanged.
        richtext::read_rtf(QString::fromLatin1(f.readAll()), &doc);
        expect_same_reading(doc);
    }
}

// Puts the stored templates through the same comparison. The trace names the template, since the
// failing line lies in the shared function.
TEST(UnrtfReadsWhatWeWrite, SeededTemplates)
{
    for (const store::SeededTemplate& t : store::seeded_templates()) {
        SCOPED_TRACE(t.title.toStdString());
        QTextDocument doc;
        richtext::read_rtf(t.details, &doc);
        expect_same_reading(doc);
    }
}

}  // namespace
