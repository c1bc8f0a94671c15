// The RTF reader: text, characters, paragraphs, bullets, tables, pictures
// and malformed input, into a QTextDocument and into plain text.
#include "platform/richtext/richtext.h"
#include "platform/richtext/rtf_qt.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Feeds small RTF texts to the reader and checks what comes out, as plain text and as the blocks,
// fragments, lists and images of a QTextDocument. Bodies wrapped by doc_of share one header, so
// their font and colour numbers refer to the tables there; cases about the header itself bring
// their own. The plain text cases go through both rtf_to_plain and read_rtf, and the two ways must
// agree. Some tests also send the document through write_rtf, since a format counts as kept when
// it can be written back. Formatting is looked up by character position with format_at.
const QString kHead = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset238 Arial CE;}{\\f3\\fswiss\\fcharset0 Courier New;}}\r"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\\viewkind4\\uc1\\pard\\f0\\fs20 ");

QString doc_of(const QString& body) { return kHead + body + QStringLiteral("}"); }

// The name becomes part of the test's name, so it must be unique and hold nothing but letters,
// digits and underscores. The expected text has \r\n between paragraphs and for \line, and none
// after the last paragraph.
struct PlainCase {
    const char* name;
    QString rtf;
    QString plain;
};

// The second column is RTF source, so a backslash of the RTF is doubled in the C++ literal, while
// the third column is the finished text. An expected text without its last \par is deliberate: the
// mark ends a paragraph and does not begin another.
std::vector<PlainCase> plain_cases()
{
    return {
        {"EscapedBracesAndBackslash", doc_of("Name \\{cv.spec(2)\\} a\\\\b\\par "),
         "Name {cv.spec(2)} a\\b"},
        {"TabAndLine", doc_of("a\\tab b\\line c\\par "), "a\tb\r\nc"},
        {"SourceLineBreaksIgnored", doc_of("one\r\ntwo\rthree\nfour\\par "), "onetwothreefour"},
        {"ParagraphMarks", doc_of("a\\par b\\par\\par c\\par "), "a\r\nb\r\n\r\nc"},
        {"LastParagraphWithoutMark", doc_of("a\\par b"), "a\r\nb"},
        {"EmptyDocument", doc_of("\\par "), ""},
        {"NoBody", QStringLiteral("{\\rtf1\\ansi }"), ""},
        {"HexInCodePage1252", doc_of("caf\\'e9 \\'80 \\'93q\\'94 \\'96\\par "), "caf\u00e9 \u20ac \u201cq\u201d \u2013"},
        {"HexInCodePage1251", QStringLiteral("{\\rtf1\\ansi\\ansicpg1251 \\'cc\\'e8\\'f0}"), "\u041c\u0438\u0440"},
        {"FontCharsetGivesCodePage", doc_of("\\f2 \\'b9\\f0 \\'b9\\par "), "\u0105\u00b9"},
        {"SymbolFont", doc_of("\\f1 \\'b7 \\'61\\'b3\\f0 x\\par "), "\u2022 \u03b1\u2265x"},
        {"UnicodeSkipsReplacement", doc_of("M\\u257?ori \\u333?\\u-3913?\\par "), "M\u0101ori \u014d\uf0b7"},
        {"UnicodeCountOfTwo", doc_of("{\\uc2\\u8364\\'80\\'80x}y\\par "), "\u20acxy"},
        {"UnicodeReplacementStopsAtGroupEnd", doc_of("{\\u257}?\\par "), "\u0101?"},
        {"SurrogatePair", doc_of("\\u-10179?\\u-8694?\\par "), "\U0001f60a"},
        {"SpecialCharacterWords", doc_of("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\par "),
         "\u2014\u2013\u2022\u2018\u2019\u201c\u201d\u00a0"},
        {"SkippedDestinations",
         doc_of("{\\*\\generator Word;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\header head}"
                "{\\*\\unknownthing xyz}{\\footnote note}a{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}\\par "),
         "alink"},
        {"BulletTextIsNotPlainText",
         doc_of("{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-195\\li195 item\\par "),
         "item"},
        {"NumberedListTextStays", doc_of("{\\listtext\\pard\\plain 1.\\tab}\\li720\\fi-360 first\\par "), "1.\tfirst"},
        {"TableBecomesTabbedText",
         doc_of("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after\\par "),
         "a\tb\r\nc\td\r\nafter"},
        {"HiddenTextKept", doc_of("a{\\v hidden}b\\par "), "ahiddenb"},
        // A literal tab can be the replacement of a \u character.
        {"TabAsUnicodeReplacement", doc_of("<=\t\\u8804\t\t8804\\par "), "<=\t\u2264\t8804"},
        {"TabAfterReplacementIsText", doc_of("\\u8804?\t8804\\par "), "\u2264\t8804"},
        // A blank after "{" is text, and the word after it still opens a
        // destination.
        {"BlankBeforeDestination",
         QStringLiteral("{\\rtf1\\ansi { \\fonttbl{\\f0 Arial;}}{ \\*\\generator x;}{  \\colortbl;\\red1;}a{ \\b b}\\par}"),
         "    a b"},
        // A font's \fcharset names its code page whatever the document's.
        {"FontCharsetOverDocumentCodePage",
         QStringLiteral("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 MS Gothic;}"
                        "{\\f2 Plain;}{\\f3\\fcharset1 Default;}}\\f0 Espa\\'f1a \\f1\\'83\\'5c\\f2\\'83\\'5c\\f3\\'83\\'5c\\par}"),
         "Espa\u00f1a \u30bd\u30bd\u30bd"},
        // A nested table's row ends in its properties group; the text for
        // readers without nested tables is left out.
        {"NestedTableWithoutItsFallback",
         doc_of("\\trowd\\cellx3000\\pard\\intbl\\itap2 x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\cellx900\\nestrow}"
                "{\\nonesttables x y\\par}\\pard\\intbl z\\cell\\row\\pard after\\par "),
         "x\ty\r\nz\r\nafter"},
        {"RowWithoutCellsIsNoParagraph", doc_of("\\trowd\\row\\trowd\\cellx900 a\\cell\\row after\\par "), "a\r\nafter"},
        // A footnote shows its number where it is referred to.
        {"FootnoteNumbers", doc_of("one\\chftn{\\footnote{\\up6\\chftn} note} two{\\super\\chftn}{\\footnote x}\\par "),
         "one1 two2"},
        {"TextAfterLastBraceIgnored", doc_of("a\\par ") + QStringLiteral("trailing text {\\b x}"), "a"},
        {"MissingLastBrace", kHead + QStringLiteral("a\\par b"), "a\r\nb"},
        {"StrayClosingBraces", doc_of("{a}}}b"), "a"},
        {"TruncatedHex", doc_of("a\\'4"), "a"},
        {"TruncatedControlWord", kHead + QStringLiteral("a\\"), "a"},
        {"UnknownWordsIgnored", doc_of("a\\foo12 b\\bar-3\\baz c\\par "), "abc"},
        {"HugeParameters", doc_of("\\fs99999999999999999999 a\\li-99999999999 b\\u999999999?c{\\uc999999 \\u65 xyz}d\\par "), "abcAd"},
        {"DeepNesting", doc_of(QString(100000, u'{') + "x" + QString(100000, u'}') + "y"), "y"},
        {"BinaryData", doc_of("a{\\*\\blob\\bin4 }{\\}}b\\par "), "ab"},
        {"NotRtfUnchanged", QStringLiteral("plain {text}\r\nwith lines\\par"), "plain {text}\r\nwith lines\\par"},
        {"EmptyText", QString(), QString()},
    };
}

class PlainText : public ::testing::TestWithParam<PlainCase> {};

// Both ways are held against the same expected text and not against each other, so a failure tells
// which of them is wrong.
TEST_P(PlainText, MatchesAndAgreesWithTheEditor)
{
    const PlainCase& c = GetParam();
    // Compared as std::string, which GoogleTest prints as text when the two differ.
    EXPECT_EQ(richtext::rtf_to_plain(c.rtf).toStdString(), c.plain.toStdString());
    // NotRtfUnchanged and EmptyText are not RTF and go no further than rtf_to_plain; what read_rtf
    // makes of such a text is checked in ReplacesTheDocumentAndKeepsNoUndo.
    if (richtext::is_rtf(c.rtf)) {
        QTextEdit editor;
        richtext::read_rtf(c.rtf, editor.document());
        EXPECT_EQ(richtext::plain_text(editor.document()).toStdString(), c.plain.toStdString());
    }
}

// The last argument names each test after its case instead of its index, as in
// Reader/PlainText.MatchesAndAgreesWithTheEditor/TabAndLine, so that a case keeps its name when
// others are added before it.
INSTANTIATE_TEST_SUITE_P(Reader, PlainText, ::testing::ValuesIn(plain_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The format of the character at a position, counted from 0 over the whole document, where each
// paragraph separator counts as one character too.
QTextCharFormat format_at(const QTextDocument& doc, int position)
{
    // QTextCursor takes a pointer to a document that is not const; nothing is changed through it
    // here.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // A cursor's charFormat() is that of the character before it, so the cursor goes one past the
    // character asked for: for position 0 it stands at 1.
    c.setPosition(position + 1);
    return c.charFormat();
}

TEST(RtfReader, CharacterFormatting)
{
    QTextDocument doc;
    richtext::read_rtf(doc_of("p{\\b b{\\i i}}{\\ul u\\ulnone n}{\\strike s}{\\cf1 r}{\\cf2 g}"
                              "{\\fs32 L}{\\f3 c}\\b B\\plain P{\\super 2}\\par "),
                       &doc);
    // Stops the test on a difference, because the indices below would point at other letters.
    ASSERT_EQ(doc.toPlainText(), QStringLiteral("pbiunsrgLcBP2"));
    auto at = [&](int i) { return format_at(doc, i); };
    EXPECT_EQ(at(0).fontWeight(), QFont::Normal);
    EXPECT_EQ(at(0).fontPointSize(), 10);
    EXPECT_EQ(at(0).fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(at(1).fontWeight(), QFont::Bold);
    EXPECT_FALSE(at(1).fontItalic());
    EXPECT_TRUE(at(2).fontItalic());
    // i stands in a group inside the bold one, so it inherits the bold and adds the italic.
    EXPECT_EQ(at(2).fontWeight(), QFont::Bold);
    EXPECT_TRUE(at(3).fontUnderline());
    EXPECT_FALSE(at(4).fontUnderline());
    EXPECT_TRUE(at(5).fontStrikeOut());
    // The colour table starts with an empty entry, number 0, so \cf1 is the first colour that is
    // spelled out.
    EXPECT_EQ(at(6).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(at(7).foreground().color(), QColor(0, 128, 0));
    // \fs counts half points: 32 is 16 pt.
    EXPECT_EQ(at(8).fontPointSize(), 16);
    EXPECT_EQ(at(9).fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(at(10).fontWeight(), QFont::Bold);
    // \plain: the default font, 12 pt, nothing else.
    EXPECT_EQ(at(11).fontWeight(), QFont::Normal);
    // The size does not go back to the 10 pt that the header sets: \plain drops that as well and
    // leaves RTF's own default of 24 half points.
    EXPECT_EQ(at(11).fontPointSize(), 12);
    EXPECT_EQ(at(11).fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(at(12).verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

// A body of three letters, a, b and c, with what the middle one must look like after reading.
struct RaisedCase {
    const char* rtf;
    QTextCharFormat::VerticalAlignment valign;
    bool hidden;
    const char* written;   // how the writer gives "b" back
};

// Raised, lowered and hidden text keeps its formatting and is written back.
TEST(RtfReader, RaisedLoweredAndHiddenText)
{
    const RaisedCase cases[] = {
        {"a{\\super b}c", QTextCharFormat::AlignSuperScript, false, "a\\super b\\nosupersub c"},
        {"a{\\sub b}c", QTextCharFormat::AlignSubScript, false, "a\\sub b\\nosupersub c"},
        {"a{\\up6 b}c", QTextCharFormat::AlignSuperScript, false, "a\\super b\\nosupersub c"},
        {"a{\\dn4 b}c", QTextCharFormat::AlignSubScript, false, "a\\sub b\\nosupersub c"},
        {"a\\up6\\up0 b\\dn2\\dn0 c", QTextCharFormat::AlignNormal, false, "abc"},
        {"a{\\v b}c", QTextCharFormat::AlignNormal, true, "a\\v b\\v0 c"},
        {"a{\\v\\super b}c", QTextCharFormat::AlignSuperScript, true, "a\\v\\super b\\v0\\nosupersub c"},
    };
    for (const RaisedCase& c : cases) {
        // Names the case in each failure message, as the checks below are the same lines for all
        // of them.
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        richtext::read_rtf(doc_of(QString::fromLatin1(c.rtf) + QStringLiteral("\\par ")), &doc);
        ASSERT_EQ(doc.toPlainText(), QStringLiteral("abc"));
        const QTextCharFormat b = format_at(doc, 1);
        EXPECT_EQ(b.verticalAlignment(), c.valign);
        // Hidden is a property from the reader's own header, which is how the writer can tell
        // hidden text from text that merely has a dotted underline.
        EXPECT_EQ(b.boolProperty(richtext::detail::Hidden), c.hidden);
        // Hidden text shows with a dotted underline, which is no underline.
        EXPECT_EQ(b.underlineStyle(), c.hidden ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline);
        // The group's end must end the hiding too, or the rest of the paragraph would vanish with
        // b.
        EXPECT_FALSE(format_at(doc, 2).boolProperty(richtext::detail::Hidden));
        const QString written = richtext::write_rtf(&doc);
        EXPECT_TRUE(written.contains(QString::fromLatin1(c.written))) << written.toStdString();
        EXPECT_FALSE(written.contains(QStringLiteral("\\ul")));
    }
}

// Each run's text and character formatting, and each paragraph mark's, in
// document order.
QStringList formats_of(const QTextDocument& doc)
{
    // Lists a format's properties as "key=value". QMap keeps its keys sorted, so equal formats
    // give equal text. A string list is joined by hand because QVariant turns it into a string
    // just when it has exactly one entry.
    const auto described = [](const QTextFormat& f) {
        QStringList props;
        const QMap<int, QVariant> map = f.properties();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            props << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().typeId() == QMetaType::QStringList
                                                                   ? it.value().toStringList().join(u',')
                                                                   : it.value().toString());
        return props.join(u' ');
    };
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out << it.fragment().text() + QStringLiteral(": ") + described(it.fragment().charFormat());
        // A paragraph mark has a character format of its own, which belongs to no fragment and
        // would otherwise go unchecked, above all in an empty paragraph.
        out << QStringLiteral("mark: ") + described(b.charFormat());
    }
    return out;
}

// RTF that names no family for its text reads as the family the text is
// written with, so that what is written reads back the same.
TEST(RtfReader, TextWithoutAFamilyReadsAsItIsWritten)
{
    const char* const cases[] = {
        "{\\rtf1\\ansi a{\\b b}\\par c\\par}",                                     // no font table
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil ;}}\\f0\\fs20 a\\par}",           // a font without a name
        "{\\rtf1\\ansi{\\fonttbl{\\f1\\fswiss Courier New;}}\\f7 a\\f1 b\\par}",  // a font not in the table
    };
    for (const char* rtf : cases) {
        SCOPED_TRACE(rtf);
        QTextDocument first;
        richtext::read_rtf(QString::fromLatin1(rtf), &first);
        // Looks at the first letter alone, which is the one without a usable family. In the last
        // case b is in \f1 and rightly reads as Courier New.
        EXPECT_EQ(format_at(first, 0).fontFamilies().toStringList(), QStringList{"Arial"});
        const QString written = richtext::write_rtf(&first);
        QTextDocument second;
        richtext::read_rtf(written, &second);
        // Compares all runs and marks of both documents, so a family that appears just after
        // writing, or a run that splits, shows as a difference.
        EXPECT_EQ(formats_of(second).join(u'\n').toStdString(), formats_of(first).join(u'\n').toStdString())
            << written.toStdString();
    }
}

// Lengths in RTF are twips, 1440 to the inch, and the document has 96 pixels to the inch, so a
// pixel is 15 twips: \li720 becomes a margin of 48. The checks multiply by 15 to compare with the
// numbers in the RTF.
TEST(RtfReader, ParagraphFormatting)
{
    QTextDocument doc;
    // \tqr and \tqc give the kind of the next \tx, here right at 5000 and centred at 3000. The
    // stops stand out of order on purpose: 1000, 5000, 3000.
    richtext::read_rtf(doc_of("\\qc centred\\par\\pard\\qr right\\par\\pard\\qj\\li720\\ri360\\fi-360\\sb120\\sa240 "
                              "justified\\par\\pard\\tx1000\\tqr\\tx5000\\tqc\\tx3000 tabs\\par still\\par\\pard\\ql reset\\par "),
                       &doc);
    ASSERT_EQ(doc.blockCount(), 6);
    auto block = [&](int i) { return doc.findBlockByNumber(i).blockFormat(); };
    // An alignment can hold vertical flags as well, so they are masked out before comparing.
    EXPECT_EQ(block(0).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(block(1).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(block(2).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_DOUBLE_EQ(block(2).leftMargin() * 15, 720);
    EXPECT_DOUBLE_EQ(block(2).rightMargin() * 15, 360);
    EXPECT_DOUBLE_EQ(block(2).textIndent() * 15, -360);
    EXPECT_DOUBLE_EQ(block(2).topMargin() * 15, 120);
    EXPECT_DOUBLE_EQ(block(2).bottomMargin() * 15, 240);
    const QList<QTextOption::Tab> tabs = block(3).tabPositions();
    ASSERT_EQ(tabs.size(), 3);   // in order of position
    EXPECT_DOUBLE_EQ(tabs[0].position * 15, 1000);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_DOUBLE_EQ(tabs[1].position * 15, 3000);
    EXPECT_EQ(tabs[1].type, QTextOption::CenterTab);
    EXPECT_DOUBLE_EQ(tabs[2].position * 15, 5000);
    EXPECT_EQ(tabs[2].type, QTextOption::RightTab);
    // Paragraph formatting lasts until \pard.
    EXPECT_EQ(block(4).tabPositions().size(), 3);
    // \pard before the last paragraph takes the tab stops away again.
    EXPECT_TRUE(block(5).tabPositions().isEmpty());
    EXPECT_EQ(block(5).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// A bullet comes as text for simple readers, \pntext or \listtext, which must turn into a real
// list and not stay in the paragraph. The numbered text in the NumberedListTextStays case is
// treated the other way and remains as text.
TEST(RtfReader, BulletParagraphsHangTheirBullet)
{
    QTextDocument doc;
    const QString bullet = QStringLiteral(
        "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-195\\li195 ");
    // The second bullet has its \pntext but neither \pn nor indents: no \pard comes before it, so
    // the paragraph formatting of the first still holds.
    richtext::read_rtf(doc_of("intro\\par\\pard" + bullet + "one\\par{\\pntext\\f1\\'b7\\tab}two\\par\\pard after\\par"
                              "{\\listtext\\pard\\plain \\u8226\\'95\\tab}\\li360\\fi-360 three\\par "),
                       &doc);
    ASSERT_EQ(doc.blockCount(), 5);
    const QTextBlock one = doc.findBlockByNumber(1), two = doc.findBlockByNumber(2);
    EXPECT_EQ(doc.findBlockByNumber(0).textList(), nullptr);
    ASSERT_NE(one.textList(), nullptr);
    EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDisc);
    // The same QTextList object, not just one of the same style.
    EXPECT_EQ(two.textList(), one.textList());   // one list for consecutive bullets
    EXPECT_EQ(one.text(), QStringLiteral("one"));
    EXPECT_DOUBLE_EQ(one.blockFormat().leftMargin() * 15, 195);
    // \li195 stays as a margin of 13 pixels, but \fi-195 is not kept as an indent, since the list
    // puts its bullet in the margin by itself.
    EXPECT_EQ(one.blockFormat().textIndent(), 0);
    // \pard ends the list and its margin.
    EXPECT_EQ(doc.findBlockByNumber(3).textList(), nullptr);
    EXPECT_EQ(doc.findBlockByNumber(3).blockFormat().leftMargin(), 0);
    ASSERT_NE(doc.findBlockByNumber(4).textList(), nullptr);   // a LibreOffice list bullet
    EXPECT_EQ(doc.findBlockByNumber(4).text(), QStringLiteral("three"));
}

// Picture data stands in RTF as hex digits, two to a byte.
QString hex_of(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// PNG loses nothing, so a pixel read back can be compared exactly.
QByteArray png_bytes(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

TEST(RtfReader, PicturesShowOrKeepTheirPlace)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    QTextDocument doc;
    // Three pictures: a bitmap with a goal size, a metafile with a size but no goal, and a bitmap
    // with nothing but scales. The letters between them keep neighbouring pictures in fragments of
    // their own.
    richtext::read_rtf(doc_of("a{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " + hex_of(png_bytes(image)) +
                              "}b{\\pict\\wmetafile8\\picw2540\\pich1270 0100090000}c{\\pict\\pngblip\\picscalex200\\picscaley300 " +
                              hex_of(png_bytes(image)) + "}\\par "),
                       &doc);
    QList<QTextImageFormat> pictures;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            pictures.append(it.fragment().charFormat().toImageFormat());
    // The metafile counts too: a picture that is not shown still takes its place.
    ASSERT_EQ(pictures.size(), 3);
    // The format holds just a name; the pixels are a resource of the document, found under that
    // name.
    const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).value<QImage>();
    EXPECT_EQ(shown.size(), QSize(4, 3));
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(10, 20, 30));
    EXPECT_DOUBLE_EQ(pictures[0].width(), 40);    // 600 twips
    EXPECT_DOUBLE_EQ(pictures[0].height(), 30);
    // A metafile leaves its space: 2540 hundredths of a millimetre are an inch.
    EXPECT_DOUBLE_EQ(pictures[1].width(), 96);
    EXPECT_DOUBLE_EQ(pictures[1].height(), 48);
    // Without a goal size, a bitmap's pixels at its scale.
    EXPECT_DOUBLE_EQ(pictures[2].width(), 8);
    // The image is 4 by 3 pixels: \picscalex200 makes 4 into 8, and \picscaley300 makes 3 into 9.
    EXPECT_DOUBLE_EQ(pictures[2].height(), 9);
    // A picture is the object replacement character in plain text, whatever its kind.
    EXPECT_EQ(richtext::plain_text(&doc), QStringLiteral("a\ufffcb\ufffcc\ufffc"));
}

TEST(RtfReader, MergeFieldIsOneRunWhateverItsFormatting)
{
    QTextDocument doc;
    // The formatting changes in the middle of the first field: bold ends after "{cv.sp" and the 2
    // is italic.
    richtext::read_rtf(doc_of("Dear \\b\\{cv.sp\\b0 ec(\\i 2\\i0 )\\}\\b  and \\{cv.spec(1)\\}\\b0  and \\par "), &doc);
    const QTextBlock b = doc.begin();
    ASSERT_EQ(b.text(), QStringLiteral("Dear {cv.spec(2)} and {cv.spec(1)} and "));
    QStringList runs;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        runs << it.fragment().text();
    // The field takes the bold of its opening brace throughout. The " and " after it and the
    // second field are bold as well, so Qt joins all three into one fragment.
    EXPECT_EQ(runs, (QStringList{"Dear ", "{cv.spec(2)} and {cv.spec(1)}", " and "}));
}

TEST(RtfReader, ReplacesTheDocumentAndKeepsNoUndo)
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("old"));
    richtext::read_rtf(doc_of("new\\par "), editor.document());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("new"));
    // An undo would otherwise bring back the text that was there before.
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    // A text that is not RTF goes in as plain text, a paragraph per line.
    richtext::read_rtf(QStringLiteral("first\r\nsecond\rthird\nfourth"), editor.document());
    // \r\n, a lone \r and a lone \n each end one line; \r\n must not count twice.
    EXPECT_EQ(editor.document()->blockCount(), 4);
    EXPECT_EQ(richtext::plain_text(editor.document()), QStringLiteral("first\r\nsecond\r\nthird\r\nfourth"));
}

TEST(RtfReader, InsertsAtTheCursor)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Hello world"));
    QTextCursor cursor(&doc);
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);   // "world"
    // Replaces the selection. The \par after "next" closes that paragraph and adds no empty one at
    // the end.
    richtext::insert_rtf(cursor, doc_of("\\b dear\\b0  reader\\par next\\par "));
    EXPECT_EQ(richtext::plain_text(&doc), QStringLiteral("Hello dear reader\r\nnext"));
    EXPECT_EQ(format_at(doc, 6).fontWeight(), QFont::Bold);
    // "dear" is at 6 to 9 and a blank at 10, so 11 is the r of "reader", after \b0.
    EXPECT_EQ(format_at(doc, 11).fontWeight(), QFont::Normal);
    // One step to undo.
    doc.undo();
    // Removing "world" and inserting two paragraphs must be joined into this one step, or a single
    // undo would stop halfway.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Hello world"));
}

// Blanks and line breaks before the opening brace are allowed, other text is not, and a beginning
// cut short does not count.
TEST(RtfReader, IsRtf)
{
    EXPECT_TRUE(richtext::is_rtf(QStringLiteral("{\\rtf1 x}")));
    EXPECT_TRUE(richtext::is_rtf(QStringLiteral("  \r\n{\\rtf1 x}")));
    EXPECT_FALSE(richtext::is_rtf(QStringLiteral("{\\rt")));
    EXPECT_FALSE(richtext::is_rtf(QStringLiteral("x{\\rtf1 x}")));
    EXPECT_FALSE(richtext::is_rtf(QString()));
}

}  // namespace
