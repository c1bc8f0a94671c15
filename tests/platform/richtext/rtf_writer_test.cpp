// The RTF writer: the stored form, characters, fonts and colours, merge
// fields as one run, pictures, and round trips through the reader.
#include "platform/richtext/richtext.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Builds documents with a QTextCursor, writes them with write_rtf and compares the result with
// exact RTF or with the pieces that matter. Many tests then read the RTF back, with read_rtf or
// rtf_to_plain, so a word that looks right but reads wrongly fails too. The last test starts from
// RTF files instead: it reads, writes, reads and writes again, and compares both documents and
// both texts. Formats are given their family and size explicitly where the expected RTF depends on
// them.
const QString kWriterFixtures = QStringLiteral(CORVALE_TESTS_DIR "/platform/richtext/fixtures/");

// A format with family and size set, so the output does not hang on a default font. Bold is set
// just on request and otherwise left unset, which counts as normal weight. The writer gives the
// size in half points: 10 becomes \fs20.
QTextCharFormat arial(double points, bool bold = false)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(points);
    if (bold)
        f.setFontWeight(QFont::Bold);
    return f;
}

// The writer ends its lines with a bare \r. Turned into \n, a failure prints line by line; both
// sides of a comparison must go through here. The copy is needed because replace() changes the
// string in place.
std::string lines(const QString& rtf)
{
    return QString(rtf).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString();
}

TEST(RtfWriter, WritesTheStoredForm)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // Sets the format of the first paragraph's mark. Without it the mark would differ from the
    // text, and the writer would have a change of format to write at the paragraph's end.
    c.setBlockCharFormat(arial(10));
    c.insertText(QStringLiteral("Dear "), arial(10));
    // Inserted by itself but in the same format as its neighbours, so no control word may appear
    // around it.
    c.insertText(QStringLiteral("{cv.spec(2)}"), arial(10));
    c.insertText(QStringLiteral(" from "), arial(10));
    c.insertText(QStringLiteral("T\u0101maki"), arial(10, true));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred, arial(10));
    QTextCharFormat red = arial(12);
    red.setForeground(QColor(200, 0, 0));
    c.insertText(QStringLiteral("Red"), red);
    c.insertBlock(QTextBlockFormat(), arial(10));
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // The list adds no indent of its own, so the paragraph's margin alone decides where the text
    // stands.
    bullets.setIndent(0);
    QTextBlockFormat hanging;
    // 13 pixels of 15 twips are 195, which is the \li195 below, with \fi-195 to hang the bullet.
    hanging.setLeftMargin(13);
    c.setBlockFormat(hanging);
    c.createList(bullets);
    c.insertText(QStringLiteral("caf\u00e9\tnext"), arial(10));
    // A fresh block format belongs to no list, so this paragraph leaves it: the expected text has
    // \par\pard here without a bullet.
    c.insertBlock(QTextBlockFormat(), arial(10));

    // The order to keep: bold, colour and size go back to those of the paragraph mark before the
    // line break, and \par opens the next line followed by \pard and the new paragraph's
    // formatting. The first colour is \cf1 since the table starts with an empty entry. Symbol is
    // in the font table for the bullet's sake; no text uses it.
    const QString expected = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r"
        "{\\colortbl ;\\red200\\green0\\blue0;}\r"
        "\\viewkind4\\uc1\\pard\\f0\\fs20 Dear \\{cv.spec(2)\\} from \\b T\\u257?maki\\b0\r"
        "\\par\\pard\\qc\\cf1\\fs24 Red\\cf0\\fs20\r"
        "\\par\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-195\\li195 caf\\'e9\\tab next\r"
        "\\par\\pard\r"
        "\\par }");
    EXPECT_EQ(lines(richtext::write_rtf(&doc)), lines(expected));
}

TEST(RtfWriter, EmptyDocument)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    const QString rtf = richtext::write_rtf(&doc);
    // One empty paragraph still gets its \par. There is no colour table and no Symbol font, as
    // neither a colour nor a bullet asks for one.
    EXPECT_EQ(lines(rtf), lines(QStringLiteral(
                              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r"
                              "\\viewkind4\\uc1\\pard\\f0\\fs20\r\\par }")));
    EXPECT_EQ(richtext::rtf_to_plain(rtf), QString());
}

// The name has to be unique and made of letters, digits and underscores, as it becomes part of the
// test's name.
struct CharCase {
    const char* name;
    QString text;
    QString written;
};

class Characters : public ::testing::TestWithParam<CharCase> {};

// The text stands between a and b so that its borders are tested too. After \line the blank is
// needed: without it the b would become part of the control word. \tab needs none before a
// backslash.
TEST_P(Characters, WrittenAndReadBack)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("a") + GetParam().text + QStringLiteral("b"), arial(10));
    const QString rtf = richtext::write_rtf(&doc);
    // Starting at \fs20 and ending at b, the match leaves no room for extra words around the
    // characters.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs20 a") + GetParam().written + QStringLiteral("b")))
        << lines(rtf);
    // Everything written is plain ASCII.
    for (QChar ch : rtf)
        ASSERT_LT(ch.unicode(), 128);
    QString plain = QStringLiteral("a") + GetParam().text + QStringLiteral("b");
    // A line separator inside a paragraph is written as \line and comes back from rtf_to_plain as
    // \r\n.
    plain.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    EXPECT_EQ(richtext::rtf_to_plain(rtf).toStdString(), plain.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    RtfWriter, Characters,
    ::testing::Values(CharCase{"Macron", QStringLiteral("\u0101\u0112"), QStringLiteral("\\u257?\\u274?")},
                      CharCase{"Latin1", QStringLiteral("\u00e9\u00fc"), QStringLiteral("\\'e9\\'fc")},
                      CharCase{"Cp1252High", QStringLiteral("\u20ac\u2022\u201c"), QStringLiteral("\\'80\\'95\\'93")},
                      CharCase{"OutsideCp1252", QStringLiteral("\u0151\u4e2d"), QStringLiteral("\\u337?\\u20013?")},
                      CharCase{"AboveBmp", QStringLiteral("\U0001f60a"), QStringLiteral("\\u-10179?\\u-8694?")},
                      CharCase{"Escapes", QStringLiteral("\\{}"), QStringLiteral("\\\\\\{\\}")},
                      CharCase{"TabAndLineBreak", QStringLiteral("\t\u2028"), QStringLiteral("\\tab\\line ")},
                      CharCase{"NoBreakSpace", QStringLiteral("\u00a0"), QStringLiteral("\\'a0")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfWriter, FontsNumberedInOrderOfUseAndNoColourTableWithoutColours)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // Times New Roman comes twice, to show that a family met again keeps its first number instead
    // of getting a new entry.
    for (const char* family : {"Times New Roman", "Arial", "Times New Roman", "Courier New"}) {
        QTextCharFormat f;
        f.setFontFamilies({QString::fromLatin1(family)});
        f.setFontPointSize(11);
        c.insertText(QString::fromLatin1(family).left(1), f);
    }
    const QString rtf = richtext::write_rtf(&doc);
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}{\\f1\\fnil\\fcharset0 "
                                            "Arial;}{\\f2\\fnil\\fcharset0 Courier New;}}")))
        << lines(rtf);
    // The size is written once, as 11 pt stays the same through all four runs; after that just the
    // font changes.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\f0\\fs22 T\\f1 A\\f0 T\\f2 C"))) << lines(rtf);
    EXPECT_FALSE(rtf.contains(QStringLiteral("colortbl")));
}

// Text without a family of its own is written in one fixed family, not in
// whatever default font the machine has.
TEST(RtfWriter, TextWithoutAFamilyIsWrittenInArialOnEveryMachine)
{
    QStringList written;
    // The document's default font stands in for that of a machine.
    for (const char* machineFont : {"DejaVu Serif", "Courier New"}) {
        QTextDocument doc;
        doc.setDefaultFont(QFont(QString::fromLatin1(machineFont), 10));
        QTextCursor c(&doc);
        // A size but no family, which is the case in question.
        QTextCharFormat sized;
        sized.setFontPointSize(10);
        c.insertText(QStringLiteral("no family "), sized);
        c.insertText(QStringLiteral("Times"), [] {
            QTextCharFormat f;
            f.setFontFamilies({QStringLiteral("Times New Roman")});
            f.setFontPointSize(10);
            return f;
        }());
        written << richtext::write_rtf(&doc);
    }
    // Equal output for both defaults shows that the default font has no influence; the check after
    // it shows which family is used instead.
    EXPECT_EQ(lines(written[0]), lines(written[1]));
    EXPECT_TRUE(written[0].contains(QStringLiteral("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                                                   "{\\f1\\fnil\\fcharset0 Times New Roman;}}")))
        << lines(written[0]);
}

// Whatever formatting lies over a merge field, it is written as one run: no
// control word or group between its marks, which is what the merge needs.
TEST(RtfWriter, MergeFieldsStayOneRunUnderAnyFormatting)
{
    // A fixed seed, so a round that fails will fail again on the next run.
    QRandomGenerator random(20120601);
    // Has two fields with a single blank between them, a tab, and a field of another form, so that
    // formatting can start or end in many places inside and around the marks.
    const QString text = QStringLiteral("Dear {cv.spec(2)} {cv.spec(1)},\tyour {cv.spec(104)} {Page---Break} end");
    const QStringList fields = {QStringLiteral("\\{cv.spec(2)\\}"), QStringLiteral("\\{cv.spec(1)\\}"),
                                QStringLiteral("\\{cv.spec(104)\\}"), QStringLiteral("\\{Page---Break\\}")};
    for (int round = 0; round < 300; ++round) {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(text, arial(10));
        for (int k = 0; k < 4; ++k) {
            const int a = random.bounded(int(text.size()));
            const int b = random.bounded(int(text.size()));
            c.setPosition(std::min(a, b));
            // Both numbers are below the text's length, so the + 1 makes the selection at least
            // one character long and lets it reach the last one: 5 and 5 select the character at
            // 5.
            c.setPosition(std::max(a, b) + 1, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            switch (random.bounded(6)) {
            case 0: f.setFontWeight(QFont::Bold); break;
            case 1: f.setFontItalic(true); break;
            case 2: f.setFontPointSize(8 + random.bounded(20)); break;
            case 3: f.setForeground(QColor(random.bounded(256), 0, 0)); break;
            case 4: f.setFontFamilies({QStringLiteral("Courier New")}); break;
            case 5: f.setFontUnderline(true); break;
            }
            // Merging sets one property and leaves the others, so the four changes of a round can
            // overlap and cut a field into several formats.
            c.mergeCharFormat(f);
        }
        const QString rtf = richtext::write_rtf(&doc);
        // The escaped field must stand in the RTF without a break. Any control word or brace
        // between its marks would make the search fail.
        for (const QString& field : fields)
            ASSERT_TRUE(rtf.contains(field)) << field.toStdString() << "\n" << lines(rtf);
        QTextDocument back;
        richtext::read_rtf(rtf, &back);
        ASSERT_EQ(back.toPlainText(), text);
        // Read back, each field is inside one fragment.
        for (const QString& field : {QStringLiteral("{cv.spec(2)}"), QStringLiteral("{cv.spec(104)}")}) {
            // The text is a single paragraph from position 0, so an index in the string is also a
            // position in the document.
            const int at = int(text.indexOf(field));
            bool inOne = false;
            for (auto it = back.begin().begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // Asks for one fragment that covers the field from end to end. The first field
                // starts at 5 and has 12 characters, so a fragment must begin at 5 or before and
                // end at 17 or after.
                inOne = inOne || (f.position() <= at && at + field.size() <= f.position() + f.length());
            }
            ASSERT_TRUE(inOne) << field.toStdString() << "\n" << lines(rtf);
        }
    }
}

TEST(RtfWriter, PicturesAreWrittenAsPng)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(0, 90, 200));
    // One pixel of another colour, so that a flipped or shifted picture would be noticed.
    image.setPixelColor(0, 0, QColor(255, 255, 0));
    QTextDocument doc;
    // The image format below finds the picture by this name.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo")), image);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("logo: "), arial(10));
    QTextImageFormat f;
    f.setName(QStringLiteral("logo"));
    // Shown at twice its 6 by 4 pixels, to tell the two sizes apart in the RTF.
    f.setWidth(12);
    f.setHeight(8);
    c.insertImage(f);
    const QString rtf = richtext::write_rtf(&doc);
    // \picw and \pich are the image's pixels, \picwgoal and \pichgoal the size shown in twips: 12
    // * 15 is 180 and 8 * 15 is 120. The data starts with the signature of a PNG file.
    EXPECT_TRUE(rtf.contains(QStringLiteral("{\\pict\\pngblip\\picw6\\pich4\\picwgoal180\\pichgoal120 89504e47")))
        << lines(rtf).substr(0, 400);

    QTextDocument back;
    richtext::read_rtf(rtf, &back);
    QTextImageFormat read;
    for (auto it = back.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            read = it.fragment().charFormat().toImageFormat();
    ASSERT_TRUE(read.isValid());
    EXPECT_DOUBLE_EQ(read.width(), 12);
    EXPECT_DOUBLE_EQ(read.height(), 8);
    const QImage shown = back.resource(QTextDocument::ImageResource, QUrl(read.name())).value<QImage>();
    // Decoding a PNG can give another pixel format than the original's, so both are brought to the
    // same one before comparing.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), image);
}

// write_rtf gets nothing but the document, so the reader has to keep the picture's kind, sizes and
// data in it for them to come out again.
TEST(RtfWriter, PicturesQtCannotShowAreKeptAsTheyCame)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 a{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 "
        "010009000003deadbeef}b\\par }");
    QTextDocument doc;
    richtext::read_rtf(rtf, &doc);
    const QString written = richtext::write_rtf(&doc);
    // The whole group is compared, so the data must not be converted, and the size words must come
    // back with the same values and in the same order.
    EXPECT_TRUE(written.contains(QStringLiteral(
        "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 010009000003deadbeef}")))
        << lines(written);
}

TEST(RtfWriter, NumberedListKeepsItsNumbers)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbers);
    c.insertText(QStringLiteral("first"), arial(10));
    // Carries on the block format of the paragraph before, and with it the list, so this becomes
    // the second item.
    c.insertBlock();
    c.insertText(QStringLiteral("second"), arial(10));
    // Numbers are part of the plain text, each followed by a tab, unlike bullets, which
    // rtf_to_plain leaves out.
    EXPECT_EQ(richtext::rtf_to_plain(richtext::write_rtf(&doc)), QStringLiteral("1.\tfirst\r\n2.\tsecond"));
}

// Everything the reader takes from a document the writer keeps: read, write,
// read gives the same document, and writing it again the same text.
QStringList describe(const QTextDocument& doc)
{
    // One line for each paragraph and an indented one for each run, so that a failed comparison
    // shows where two documents part.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        QStringList tabs;
        for (const auto& t : bf.tabPositions())
            tabs << QStringLiteral("%1/%2").arg(qRound(t.position * 15)).arg(int(t.type));
        // A list's style goes in as its number, and 0 stands for no list, which no named style of
        // Qt uses. The last two values are the size and weight of the paragraph mark.
        out << QStringLiteral("P align=%1 l=%2 r=%3 fi=%4 sb=%5 sa=%6 tabs=%7 list=%8 mark=%9/%10")
                   .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(qRound(bf.leftMargin() * 15)).arg(qRound(bf.rightMargin() * 15))
                   .arg(qRound(bf.textIndent() * 15)).arg(qRound(bf.topMargin() * 15))
                   .arg(qRound(bf.bottomMargin() * 15)).arg(tabs.join(u','))
                   .arg(b.textList() ? int(b.textList()->format().style()) : 0)
                   .arg(b.charFormat().fontPointSize()).arg(b.charFormat().fontWeight());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // The colour is given just where one is set. Text without a colour would otherwise
            // read as black, and losing or gaining an explicit black would go unnoticed.
            out << QStringLiteral("  [%1] %2 %3pt b%4 i%5 u%6 s%7 c%8 img%9")
                       .arg(it.fragment().text(), f.fontFamilies().toStringList().join(u','))
                       .arg(f.fontPointSize()).arg(f.fontWeight()).arg(f.fontItalic())
                       .arg(f.fontUnderline()).arg(f.fontStrikeOut())
                       .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString())
                       .arg(f.isImageFormat() ? QStringLiteral("%1x%2").arg(f.toImageFormat().width()).arg(f.toImageFormat().height())
                                              : QString());
        }
    }
    return out;
}

TEST(RtfWriter, ForeignDocumentsSurviveARoundTrip)
{
    for (const char* name : {"formatting", "tabs_bullets", "table_picture", "fields"}) {
        SCOPED_TRACE(name);
        QFile f(kWriterFixtures + QString::fromLatin1(name) + QStringLiteral(".rtf"));
        // A fixture that cannot be opened fails the test instead of being passed over.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QTextEdit first;
        // Latin-1 turns each byte into the character of the same number, so bytes above 127 reach
        // the reader unchanged.
        richtext::read_rtf(QString::fromLatin1(f.readAll()), first.document());
        const QString written = richtext::write_rtf(first.document());
        QTextEdit second;
        richtext::read_rtf(written, second.document());
        EXPECT_EQ(describe(*second.document()), describe(*first.document()));
        // Equal documents must also give equal text, so saving a document again without an edit
        // does not change it.
        EXPECT_EQ(lines(richtext::write_rtf(second.document())), lines(written));
    }
}

}  // namespace
