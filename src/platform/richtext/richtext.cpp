// Reading RTF into a QTextDocument, and plain text.
#include "platform/richtext/richtext.h"

#include "platform/richtext/rtf_model.h"
#include "platform/richtext/rtf_qt.h"

#include <QFont>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>
#include <atomic>

namespace richtext {
namespace {

using namespace detail;

// Turns a parsed RTF document into Qt text content or plain text. read_rtf and insert_rtf test the
// input with is_rtf, parse it and hand the result to build, which walks paragraphs and runs with
// one cursor and takes the formats from block_format, char_format and image_format. Input that is
// not RTF goes in as plain text through normalised_lines. Details that Qt has no format property
// for, such as hidden text, language or the bytes of a picture it cannot show, travel in custom
// properties. The two plain-text functions start from the parsed model and from a QTextDocument,
// and both join paragraphs with CR LF.
QTextCharFormat char_format(const Document& d, const CharProps& p)
{
    QTextCharFormat f;
    // A font number missing from the table falls back to the default font, just as -1 does. When
    // the default is missing too, or has an empty name, the text gets kUnsetFamily.
    auto font = d.fonts.constFind(p.font >= 0 ? p.font : d.defaultFont);
    if (font == d.fonts.constEnd())
        font = d.fonts.constFind(d.defaultFont);
    const bool named = font != d.fonts.constEnd() && !font->name.isEmpty();
    f.setFontFamilies(QStringList{named ? font->name : QString::fromLatin1(kUnsetFamily)});
    // Dividing by 2.0 keeps half sizes: 17 half points become 8.5 points.
    f.setFontPointSize(p.halfPoints / 2.0);
    if (p.bold)
        f.setFontWeight(QFont::Bold);
    if (p.italic)
        f.setFontItalic(true);
    // A real underline wins over the dotted one, so hidden text that is also underlined looks
    // underlined. It is the Hidden property below, not the line style, that records the text as
    // hidden.
    if (p.underline) {
        f.setFontUnderline(true);
    } else if (p.hidden) {
        f.setUnderlineStyle(QTextCharFormat::DotLine);
    }
    if (p.hidden)
        f.setProperty(Hidden, true);
    if (p.strike)
        f.setFontStrikeOut(true);
    // Index 0, an index past the table and an invalid entry all leave the foreground unset, so the
    // text takes the colour of whatever shows it.
    if (p.colour > 0 && p.colour < int(d.colours.size()) && d.colours[size_t(p.colour)].isValid())
        f.setForeground(d.colours[size_t(p.colour)]);
    // Recorded only where it differs from the document's default: with a default of 1033,
    // \lang1033 leaves no property and \lang2057 is stored.
    if (p.lang != 0 && p.lang != d.defaultLanguage)
        f.setProperty(Language, p.lang);
    if (p.valign == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (p.valign == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

// Properties are set only for values that differ from zero or the default, so an absent property
// means the plain case. Lengths go from twips to layout units: 720 twips are 48 units.
QTextBlockFormat block_format(const Paragraph& p)
{
    QTextBlockFormat f;
    const ParaProps& a = p.para;
    switch (a.align) {
    case Align::Left: break;
    case Align::Centre: f.setAlignment(Qt::AlignHCenter); break;
    case Align::Right: f.setAlignment(Qt::AlignRight); break;
    case Align::Justify: f.setAlignment(Qt::AlignJustify); break;
    }
    if (a.leftIndent != 0)
        f.setLeftMargin(to_units(a.leftIndent));
    if (a.rightIndent != 0)
        f.setRightMargin(to_units(a.rightIndent));
    if (p.bullet) {
        // Qt draws the bullet left of the text, so the text starts at the
        // left indent on every line; the hanging indent is kept for writing.
        if (a.firstIndent < 0)
            f.setProperty(HangingIndent, -a.firstIndent);
    } else if (a.firstIndent != 0) {
        f.setTextIndent(to_units(a.firstIndent));
    }
    if (a.spaceBefore != 0)
        f.setTopMargin(to_units(a.spaceBefore));
    if (a.spaceAfter != 0)
        f.setBottomMargin(to_units(a.spaceAfter));
    if (!a.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop& t : a.tabs) {
            switch (t.kind) {
            case TabKind::Left: tabs.append(QTextOption::Tab(to_units(t.position), QTextOption::LeftTab)); break;
            case TabKind::Centre: tabs.append(QTextOption::Tab(to_units(t.position), QTextOption::CenterTab)); break;
            case TabKind::Right: tabs.append(QTextOption::Tab(to_units(t.position), QTextOption::RightTab)); break;
            case TabKind::Decimal:
                tabs.append(QTextOption::Tab(to_units(t.position), QTextOption::DelimiterTab, QLatin1Char('.')));
                break;
            }
        }
        f.setTabPositions(tabs);
    }
    return f;
}

// Registers the picture as a resource of doc and returns a format that refers to it by name.
// run.picture must be a valid index into d.pictures; build calls this only for runs with an index
// of 0 or more.
QTextImageFormat image_format(const Document& d, const Run& run, QTextDocument* doc)
{
    // Shared by the whole process and atomic, so loads into different documents do not hand out
    // the same name.
    static std::atomic<int> counter{0};
    const Picture& pic = d.pictures[size_t(run.picture)];
    QImage image;
    if (pic.kind == u"pngblip" || pic.kind == u"jpegblip")
        image = QImage::fromData(pic.data);
    QTextImageFormat f;
    f.merge(char_format(d, run.props));
    if (image.isNull()) {
        // A picture Qt cannot show keeps its place, and its bytes for writing.
        image = QImage(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        f.setProperty(PictureKind, pic.kind);
        f.setProperty(PictureData, pic.data);
    }
    const QString name = QStringLiteral("rtfimage:%1").arg(counter.fetch_add(1));
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    f.setName(name);
    // The size given in the RTF wins, so a picture of 1440 twips is 96 units wide even when its
    // bytes cannot be shown. Without one, the image's pixel size is used, or 1 for a picture that
    // cannot be shown. The lower bound of 1 keeps a tiny size such as 5 twips from vanishing.
    const bool placeholder = f.hasProperty(PictureKind);
    const qreal w = pic.widthTwips > 0 ? to_units(pic.widthTwips) : (placeholder ? 1 : image.width());
    const qreal h = pic.heightTwips > 0 ? to_units(pic.heightTwips) : (placeholder ? 1 : image.height());
    f.setWidth(std::max<qreal>(w, 1));
    f.setHeight(std::max<qreal>(h, 1));
    return f;
}

// Puts the paragraphs in at the cursor. For a whole document the cursor
// stands in its only, empty block, which takes the first paragraph's formats.
void build(const Document& d, QTextCursor& cursor, bool wholeDocument)
{
    QTextDocument* doc = cursor.document();
    QTextList* list = nullptr;
    for (size_t i = 0; i < d.paragraphs.size(); ++i) {
        const Paragraph& p = d.paragraphs[i];
        const QTextBlockFormat bf = block_format(p);
        const QTextCharFormat mark = char_format(d, p.mark);
        // When inserting into existing text, the first paragraph sets no block format: its runs
        // join the cursor's paragraph, which keeps its own.
        if (i > 0) {
            cursor.insertBlock(bf, mark);
        } else if (wholeDocument) {
            cursor.setBlockFormat(bf);
            cursor.setBlockCharFormat(mark);
        }
        // Neighbouring bullet paragraphs share one list, and a plain paragraph ends it, so the
        // next bullet starts another. bf carries no list membership, so each bullet block has to
        // be added explicitly.
        if (p.bullet && (i > 0 || wholeDocument)) {
            if (list) {
                list->add(cursor.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                // Qt's default list indent of 1 would come on top of the left margin that
                // block_format has set.
                lf.setIndent(0);
                list = cursor.createList(lf);
            }
        } else {
            list = nullptr;
        }
        // The parser leaves no paragraph separators in run text, so inserting a run cannot split
        // the block.
        for (const Run& run : p.runs) {
            if (run.picture >= 0)
                cursor.insertImage(image_format(d, run, doc));
            else
                cursor.insertText(run.text, char_format(d, run.props));
        }
    }
}

// Plain text for a document: lines end in "\n", and characters a rich-text
// box does not hold (controls, Qt's object and frame markers) are left out,
// as the RTF reader leaves them out.
QString normalised_lines(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // CR LF counts as one line end: "a\r\nb\rc" becomes "a\nb\nc".
        if (u == '\r') {
            s.append(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (u == QChar::ParagraphSeparator) {
            s.append(u'\n');
        } else if ((u < 0x20 && u != '\t' && u != '\n') || u == QChar::ObjectReplacementCharacter ||
                   u == 0xFDD0 || u == 0xFDD1 || u == 0xFEFF) {
            continue;
        } else {
            s.append(QChar(u));
        }
    }
    return s;
}

}  // namespace

bool is_rtf(const QString& text)
{
    // Parser::run skips the same leading characters, so a text accepted here is parsed from its
    // opening brace.
    qsizetype i = 0;
    while (i < text.size() && (text[i].isSpace() || text[i].unicode() == 0xFEFF))
        ++i;
    return QStringView(text).mid(i).startsWith(u"{\\rtf");
}

void read_rtf(const QString& rtf, QTextDocument* doc)
{
    if (!doc)
        return;
    const bool undo = doc->isUndoRedoEnabled();
    // Switching undo off also empties the undo stack, so a load cannot be undone. The former
    // setting is restored at the end.
    doc->setUndoRedoEnabled(false);
    if (!is_rtf(rtf)) {
        doc->setPlainText(normalised_lines(rtf));
    } else {
        const Document d = parse_rtf(rtf);
        // Has to come before the steps below: it leaves the single empty block that build expects
        // and resets the root frame that is given the default language.
        doc->clear();
        QTextOption option = doc->defaultTextOption();
        option.setTabStopDistance(to_units(d.defaultTab));
        doc->setDefaultTextOption(option);
        // frameFormat() returns a copy, so the changed format must be set back on the frame.
        QTextFrameFormat root = doc->rootFrame()->frameFormat();
        root.setProperty(DefaultLanguage, d.defaultLanguage);
        doc->rootFrame()->setFrameFormat(root);
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        build(d, cursor, true);
        cursor.endEditBlock();
    }
    doc->setUndoRedoEnabled(undo);
}

void insert_rtf(QTextCursor& cursor, const QString& rtf)
{
    if (cursor.isNull())
        return;
    // Removing the selection and inserting the new text form one edit block, so a single undo
    // reverts both.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (is_rtf(rtf)) {
        const Document d = parse_rtf(rtf);
        build(d, cursor, false);
    } else {
        cursor.insertText(normalised_lines(rtf));
    }
    cursor.endEditBlock();
}

QString rtf_to_plain(const QString& rtf)
{
    // The text comes back as it is, without the line-end clean-up that read_rtf applies.
    if (!is_rtf(rtf))
        return rtf;
    const Document d = parse_rtf(rtf);
    QString out;
    for (size_t i = 0; i < d.paragraphs.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        out += paragraph_text(d.paragraphs[i]);
    }
    return out;
}

QString plain_text(const QTextDocument* doc)
{
    QString out;
    if (!doc)
        return out;
    // The break goes before each block but the first, so the result has no trailing line end. A
    // block's text holds U+FFFC for a picture, and bullets are not part of it.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin())
            out += QStringLiteral("\r\n");
        const QString text = b.text();
        for (QChar c : text) {
            if (c == QChar(QChar::LineSeparator))
                out += QStringLiteral("\r\n");
            else
                out += c;
        }
    }
    return out;
}

}  // namespace richtext
