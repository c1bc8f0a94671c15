// The merged parts drawn page by page as a designed document is composed:
// the rest after a page end keeps its formatting and repeats nothing, a part
// with no room left moves whole, an over-tall line ends, lPrinty follows the
// text; read back from the PDF with pdftotext and pdffonts.
#include "documents/merge_fixture.h"

#include "platform/print/print.h"
#include "store/seeded_templates.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextImageFormat>
#include <cmath>

using namespace merge_testing;

namespace {

// Lays merged parts out on a print::Document and checks the result through the document's text
// dump and through the PDF saved from it. compose() walks the parts left by the last merge, so a
// test merges first; run() and words_of() read the PDF with outside tools. RTFToHDC reports
// through its return value whether text is left, and through the global basCV::lPrinty where
// drawing stopped, which becomes the next part's top. Positions are in twips, twenty to a point,
// whereas the PDF's word boxes are in points.
constexpr double kTop = 800, kBottom = 800, kLeft = 900, kRight = 900;

// Composes the merged parts as the students window does: each rich part
// drawn from the running position, on new pages while text is left; page
// breaks start pages; blocks are left to their renderers (not drawn here).
int compose(print::Document& doc)
{
    doc.Clear();
    doc.setMarginTop(kTop);
    doc.setMarginBottom(kBottom);
    doc.setMarginLeft(kLeft);
    doc.setMarginRight(kRight);
    doc.StartDoc();
    const double printable = doc.PageHeight() - kTop - kBottom;
    const double width = doc.PageWidth() - kLeft - kRight;
    double y = kTop, remaining = printable;
    int calls = 0;
    for (const QString& part : parts()) {
        if (part == QStringLiteral("Page break")) {
            doc.NewPage();
            y = kTop;
            remaining = printable;
            continue;
        }
        if (!part.startsWith(QStringLiteral("{\\rtf1")))
            continue;
        // A part holding only the template's header, as between two adjacent blocks, has no text;
        // skipping it keeps y where it is.
        if (plain(part).trimmed().isEmpty())
            continue;
        // One box serves every call for this part: its position records how far the text has been
        // drawn, so a new box per page would start over.
        basCV::RichTextBox box(part);
        int r = basCV::RTFToHDC(box, doc.Canvas(), kLeft, y, width, remaining, 0);
        ++calls;
        // A result above 0 means text is left. The cap of 1000 calls, counted over all parts,
        // turns a part that never finishes into a failed check instead of a hang.
        while (r > 0 && calls < 1000) {
            doc.NewPage();
            y = kTop;
            remaining = doc.PageHeight() - kTop - kBottom;
            r = basCV::RTFToHDC(box, doc.Canvas(), kLeft, y, width, remaining, 0);
            ++calls;
        }
        // The next part starts where this one stopped. With y at 2000, for example, remaining is
        // printable less 1200, the height already used below the top margin.
        y = basCV::lPrinty;
        remaining = printable + kTop - y;
    }
    doc.EndDoc();
    return calls;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that can't start, runs past 60 seconds or exits non-zero records a failure and
    // gives an empty string; the test itself goes on.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program << " failed";
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
    double xMin, yMin;
    QString text;
};

std::vector<Word> words_of(const QString& pdf)
{
    std::vector<Word> out;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Only xMin, yMin and the word are captured. The word is kept as it stands in the markup, so
    // an escaped character such as &amp; is not turned back.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (QRegularExpressionMatchIterator it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return out;
}

class MergePages : public MergeTest {};

TEST_F(MergePages, SixtyParagraphsOnThreePages)
{
    QTextDocument src;
    QTextCursor cur(&src);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(24);
    for (int i = 1; i <= 60; ++i) {
        QTextCharFormat g = f;
        if (i >= 20 && i <= 35)
            g.setFontWeight(QFont::Bold);
        cur.insertText(QStringLiteral("Line %1. text").arg(i) + (i == 1 ? QStringLiteral(" ") + F(2) : QString()), g);
        if (i < 60)
            cur.insertText(QStringLiteral("\n"), g);
    }
    merge(richtext::write_rtf(&src));
    ASSERT_EQ(kinds(), QStringList{QStringLiteral("rich")});

    print::Document doc;
    compose(doc);
    ASSERT_EQ(doc.PageCount(), 3);
    const QString pdf = dir_.filePath(QStringLiteral("sixty.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, pdf));

    // Each paragraph once, in order, across the three pages.
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    qsizetype at = 0;
    for (int i = 1; i <= 60; ++i) {
        const QString line = QStringLiteral("Line %1.").arg(i);
        EXPECT_EQ(text.count(line), 1) << line;
        const qsizetype next = text.indexOf(line);
        // The -1 allows the first match at offset 0, while a missing line, whose index is -1,
        // still fails.
        EXPECT_GT(next, at - 1) << line;
        at = next;
    }

    // The bold run crosses the first page end and stays bold on page 2.
    const QString dump = print::dump(doc);
    const qsizetype page2 = dump.indexOf(QStringLiteral("\npage 2 "));
    const qsizetype firstLine = dump.indexOf(QStringLiteral("\n  line "), page2);
    ASSERT_GT(firstLine, 0);
    const QString line = dump.mid(firstLine + 1, dump.indexOf(u'\n', firstLine + 1) - firstLine - 1);
    EXPECT_TRUE(line.contains(QStringLiteral(" Arial 24 bold"))) << line;
    // No match gives 0, which the range check below rejects. A first line above 20 means bold text
    // was also drawn on page 1.
    const int firstOnPage2 = QRegularExpression(QStringLiteral("Line (\\d+)\\.")).match(line).captured(1).toInt();
    EXPECT_GT(firstOnPage2, 20);
    EXPECT_LE(firstOnPage2, 35);
    const QString fonts2 = run(QStringLiteral("pdffonts"), {QStringLiteral("-f"), QStringLiteral("2"),
                                                            QStringLiteral("-l"), QStringLiteral("2"), pdf});
    EXPECT_TRUE(fonts2.contains(QStringLiteral("Bold"))) << fonts2;

    // lPrinty is the bottom of the last line drawn.
    const QStringList lines = dump.split(u'\n').filter(QStringLiteral("  line "));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(QStringLiteral("\"Line 60. text\""))) << lines.last();
    const double lastY = QRegularExpression(QStringLiteral("line [0-9.]+,([0-9.]+) ")).match(lines.last()).captured(1).toDouble();
    // 24 points are 480 twips, so the line's bottom must lie between 432 and 672 twips below its
    // top.
    EXPECT_GT(basCV::lPrinty, lastY + 24 * 20 * 0.9);
    EXPECT_LT(basCV::lPrinty, lastY + 24 * 20 * 1.4);
}

TEST_F(MergePages, APartWithNoRoomLeftMovesWhole)
{
    basCV::RichTextBox box(make_template(QStringLiteral("Short text\nSecond line")));
    print::Document doc;
    doc.setMarginTop(kTop);
    doc.setMarginBottom(kBottom);
    doc.StartDoc();
    // Leaves 100 twips above the bottom margin, too little for one line.
    const double y = doc.PageHeight() - kBottom - 100;
    const int r = basCV::RTFToHDC(box, doc.Canvas(), kLeft, y, 9000, 100, 0);
    EXPECT_GT(r, 0);
    // The position must stay at 0, because the call on the new page draws from there with the same
    // box.
    EXPECT_EQ(box.position, 0);
    EXPECT_EQ(basCV::lPrinty, y);
    EXPECT_FALSE(print::dump(doc).contains(QStringLiteral("richtext")));

    doc.NewPage();
    EXPECT_EQ(basCV::RTFToHDC(box, doc.Canvas(), kLeft, kTop, 9000, doc.PageHeight() - kTop - kBottom, 0), 0);
    const QString dump = print::dump(doc);
    EXPECT_EQ(dump.count(QStringLiteral("richtext")), 1);
    EXPECT_TRUE(dump.contains(QStringLiteral("  line 900,800 \"Short text\""))) << dump;
    EXPECT_LT(basCV::lPrinty, kTop + 600);

    // An empty box fits at once.
    basCV::RichTextBox empty;
    EXPECT_EQ(basCV::RTFToHDC(empty, doc.Canvas(), kLeft, 3000, 9000, 1000, 0), 0);
    EXPECT_EQ(basCV::lPrinty, 3000);
}

TEST_F(MergePages, APictureTallerThanAPageEnds)
{
    QTextDocument src;
    QImage tall(100, 2000, QImage::Format_RGB32);   // 30,000 twips at 15 twips a pixel
    tall.fill(Qt::gray);
    // The resource's name must equal the image format's name below, or the document can't find the
    // picture.
    src.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("tall")), tall);
    QTextCursor cur(&src);
    cur.insertText(QStringLiteral("Before\n"));
    QTextImageFormat img;
    img.setName(QStringLiteral("tall"));
    cur.insertImage(img);
    cur.insertText(QStringLiteral("\nAfter"));
    merge(richtext::write_rtf(&src));

    print::Document doc;
    const int calls = compose(doc);
    // Far under compose()'s cap of 1000, so the drawing ended by itself and was not cut off by the
    // cap.
    EXPECT_LT(calls, 10);
    EXPECT_LE(doc.PageCount(), 3);
    const QString pdf = dir_.filePath(QStringLiteral("tall.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, pdf));
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_EQ(text.count(QStringLiteral("Before")), 1) << text;
    EXPECT_EQ(text.count(QStringLiteral("After")), 1) << text;
}

TEST_F(MergePages, SeedTabStopsLineUp)
{
    merge(store::seeded_template(QStringLiteral("Student Detail Form"))->details);
    print::Document doc;
    compose(doc);
    const QString pdf = dir_.filePath(QStringLiteral("form.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, pdf));
    std::vector<double> starts;
    for (const Word& w : words_of(pdf))
        if (w.text == QStringLiteral("1.") || w.text == QStringLiteral("2.") || w.text == QStringLiteral("3.") ||
            w.text == QStringLiteral("Verify") || w.text == QStringLiteral("Confirm") ||
            w.text == QStringLiteral("Compile"))
            if (w.text.endsWith(u'.'))
                starts.push_back(w.xMin);
    ASSERT_EQ(starts.size(), 3u);
    // The expected left edge is (900 + 1005) / 20 = 95.25 points, with one point of tolerance
    // either way.
    for (double x : starts)
        EXPECT_NEAR(x, (kLeft + 1005) / 20.0, 1.0);
}

}  // namespace
