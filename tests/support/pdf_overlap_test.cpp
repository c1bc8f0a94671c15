// The checks of printed pages, on small PDF files the print surface writes:
// words printed over words (words side by side, a label run into its
// neighbour, a raised figure over a word), words past the printable area,
// figures broken over two lines, text that shows no ink, and the check of
// every file a test prints.
#include "platform/print/print.h"
#include "support/pdf_overlap.h"
#include "support/qt_print.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <map>

namespace {

using testing_support::PdfOverlapCheckPause;

struct Placed {
    double x, y;   // twips, top-left
    const char* text;
    double size;
    bool bold;
};

// A one-page PDF of the texts, each printed as one run where it is placed;
// a null text begins a new page.
QString pdf_of(const QTemporaryDir& dir, const QString& name, std::initializer_list<Placed> texts)
{
    print::Document doc;
    doc.StartDoc();
    for (const Placed& p : texts) {
        if (!p.text) {
            doc.NewPage();
            continue;
        }
        doc.setFontSize(p.size);
        doc.setFontBold(p.bold);
        doc.setCurrentX(p.x);
        doc.setCurrentY(p.y);
        doc.TextRun(QString::fromUtf8(p.text));
    }
    doc.EndDoc();
    const QString path = dir.filePath(name);
    EXPECT_TRUE(print::save_pdf(doc, path));
    return path;
}

double bold10(const char* text) { return print::text_width(print::Font{QStringLiteral("Arial"), 10, true}, QString::fromUtf8(text)); }

TEST(PdfOverlap, FindsWordsPrintedOverWordsAndPassesTheirNeighbours)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const double admin = bold10("Administration costs");
    struct Case {
        const char* name;
        std::initializer_list<Placed> texts;
        std::vector<std::pair<QString, QString>> overlaps;   // the words of each, the left one first
        bool oneBaseline;
    };
    const Case cases[] = {
        // An explanation at a fixed place, over the end of its bold name.
        {"run into.pdf",
         {{2200, 2000, "Administration costs", 10, true}, {2200 + admin - 100, 2000, "- e.g. phone", 10, false}},
         {{QStringLiteral("costs"), QStringLiteral("-")}},
         true},
        // The same explanation just after the name, and a second line of the
        // label set closer than the font's spacing (its capitals touch the
        // descenders above): nothing over anything.
        {"clean.pdf",
         {{2200, 2000, "Administration costs", 10, true},
          {2200 + admin, 2000, " - e.g. phone, photocopying", 10, false},
          {2200, 2160, "photocopying and postage", 10, false},
          {2200, 4000, "Total", 10, true},
          {8700, 4000, "1200.00", 10, true}},
         {},
         true},
        // Two words that only meet.
        {"meet.pdf", {{2200, 2000, "Broker", 10, true}, {2200 + bold10("Broker"), 2000, "costs", 10, true}}, {}, true},
        // A small raised "2" over the end of the word before it.
        {"raised.pdf",
         {{2200, 6000, "(incl. establisment grant):", 11, false}, {4300, 5990, "2", 6, false}},
         {{QStringLiteral("grant):"), QStringLiteral("2")}},
         false},
        // The same mark after the word, raised: it stands clear.
        {"raised clear.pdf",
         {{2200, 6000, "GST Exclusive", 12, false}, {2200 + 1700, 5990, "2", 6, false}},
         {},
         false},
        // Words at one place on two pages do not meet.
        {"pages.pdf", {{2200, 2000, "Total", 10, true}, {0, 0, nullptr, 0, false}, {2200, 2000, "Total", 10, true}},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfOverlapCheckPause unchecked;
        const testing_support::PdfWords read = testing_support::read_pdf_words(pdf_of(dir, QString::fromUtf8(c.name), c.texts));
        ASSERT_EQ(read.error, QString());
        ASSERT_FALSE(read.words.empty());
        const auto found = testing_support::find_overlaps(read.words);
        ASSERT_EQ(found.size(), c.overlaps.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            const bool leftFirst = found[i].first.xMin <= found[i].second.xMin;
            const auto& left = leftFirst ? found[i].first : found[i].second;
            const auto& right = leftFirst ? found[i].second : found[i].first;
            EXPECT_EQ(left.text + u'|' + right.text, c.overlaps[i].first + u'|' + c.overlaps[i].second)
                << testing_support::describe(found[i]);
            EXPECT_EQ(found[i].oneBaseline, c.oneBaseline);
        }
    }
}

TEST(PdfOverlap, ReadsEveryPageAndWord)
{
    QTemporaryDir dir;
    const testing_support::PdfWords read = testing_support::read_pdf_words(
        pdf_of(dir, QStringLiteral("two pages.pdf"),
               {{1440, 1440, "Kowhai College", 12, true}, {0, 0, nullptr, 0, false}, {1440, 2880, "Ngāta & <Mere>", 10, false}}));
    ASSERT_EQ(read.error, QString());
    EXPECT_EQ(read.pages, 2);
    ASSERT_EQ(read.words.size(), 5u);
    EXPECT_EQ(read.words[1].text, QStringLiteral("College"));
    EXPECT_EQ(read.words[2].page, 2);
    EXPECT_EQ(read.words[2].text, QStringLiteral("Ngāta"));
    EXPECT_EQ(read.words[4].text, QStringLiteral("<Mere>"));
    // Points from the page's top-left corner: 1440 twips is 72 points.
    EXPECT_NEAR(read.words[0].xMin, 72, 0.5);
    EXPECT_GT(read.words[0].yMin, 72 - 0.5);
    EXPECT_FALSE(testing_support::read_pdf_words(dir.filePath(QStringLiteral("none.pdf"))).error.isEmpty());
}

// A word near each edge of the paper, and one well inside it.
TEST(PdfPrintable, FindsWordsPastThePrintableAreaOnEachSide)
{
    QTemporaryDir dir;
    PdfOverlapCheckPause unchecked;
    const double right = print::kA4Width - 200 - bold10("Edge");
    const testing_support::PdfWords read = testing_support::read_pdf_words(
        pdf_of(dir, QStringLiteral("edges.pdf"),
               {{1440, 1440, "Inside", 10, true},
                {100, 3000, "Left", 10, true},
                {right, 4000, "Edge", 10, true},
                {print::kA4Width - 100, 5000, "Offside", 10, true},
                {3000, 60, "Top", 10, true},
                {3000, print::kA4Height - 300, "Foot", 10, true},
                {3000, print::kA4Height - 700, "Above", 10, true}}));
    ASSERT_EQ(read.error, QString());
    ASSERT_EQ(read.pageSizes.size(), 1u);
    EXPECT_NEAR(read.pageSizes[0].width(), print::kA4Width / 20, 0.5);
    EXPECT_NEAR(read.pageSizes[0].height(), print::kA4Height / 20, 0.5);
    // By the word's first letter: pdftotext leaves out the letters that
    // stand off the paper.
    std::map<QString, QString> past;
    for (const auto& w : testing_support::find_past_printable(read))
        past[w.text.left(1)] = testing_support::describe_past_printable(w, read.pageSizes[0]);
    const std::map<QString, QString> expected{
        {QStringLiteral("L"), QStringLiteral("stands past the printable area at the left")},
        {QStringLiteral("E"), QStringLiteral("stands past the printable area at the right")},
        {QStringLiteral("O"), QStringLiteral("runs off the paper at the right")},
        {QStringLiteral("T"), QStringLiteral("stands past the printable area at the top")},
        {QStringLiteral("F"), QStringLiteral("stands past the printable area at the bottom")}};
    ASSERT_EQ(past.size(), expected.size());
    for (const auto& [word, told] : expected)
        EXPECT_TRUE(past[word].contains(told)) << word << ": " << past[word];
}

// A table of amounts in a column too narrow for some: the one that wraps is
// broken; the rows of whole figures one below the other, a column of
// amounts set line by line, and a sentence wrapped between two numbers are
// not.
TEST(PdfBrokenFigure, FindsAFigureWrappedInItsCellAndPassesFiguresOneBelowAnother)
{
    QTemporaryDir dir;
    PdfOverlapCheckPause unchecked;
    print::Document doc;
    doc.StartDoc();
    doc.setFontSize(10);
    // A right-aligned column 900 twips wide: an eleven-character total does
    // not fit and is cut; the other rows fit.
    for (const char* cells : {"Transport|12.50", "Course fees|100.00", "Total|57185184.54", "Minus|-1234567.89"})
        doc.Table(QStringLiteral("<2000|>900;") + QString::fromLatin1(cells));
    // Amounts at a fixed place, a line apart: each whole.
    doc.setCurrentY(6000);
    for (const char* line : {"12.50", "4.00", "1200.00"}) {
        doc.setCurrentX(6000);
        doc.TextRun(QString::fromLatin1(line));
        doc.setCurrentY(doc.CurrentY() + print::line_spacing(doc.CurrentFont()));
    }
    // A sentence wrapped between two numbers.
    doc.setCurrentY(8000);
    doc.setMarginRight(print::kA4Width - 1440 - 2600);
    doc.Paragraph(QStringLiteral("The credits gained this year are 12 45 in all"));
    doc.EndDoc();
    const QString path = dir.filePath(QStringLiteral("figures.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, path));
    const testing_support::PdfWords read = testing_support::read_pdf_words(path);
    ASSERT_EQ(read.error, QString());
    QStringList found;
    for (const auto& b : testing_support::find_broken_figures(read.words))
        found << b.first.text + u'|' + b.second.text;
    ASSERT_EQ(found.size(), 2) << found.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(found[0].remove(u'|'), QStringLiteral("57185184.54"));
    EXPECT_EQ(found[1].remove(u'|'), QStringLiteral("-1234567.89"));
    EXPECT_TRUE(testing_support::describe(testing_support::find_broken_figures(read.words)[0])
                    .contains(QStringLiteral("the figure 57185184.54 is broken over two lines")));
}

// Pairs of words as pdftotext gives them, the second one line below the
// first or a table's row below: which are one figure broken.
TEST(PdfBrokenFigure, TellsAFigureCutInTwoFromFiguresOneBelowAnother)
{
    // Boxes of 10-point Arial: 11.17 high, a wrapped line 11.49 below, a
    // table's next row 13.49.
    const auto word = [](const char* text, double x, double baseline, double width) {
        return testing_support::PdfWord{1, x, baseline - 11.17, x + width, baseline, QString::fromUtf8(text)};
    };
    struct Case {
        const char* above;
        const char* below;
        double down;
        double belowX;   // left of the second, the first at 100
        bool broken;
    };
    const Case cases[] = {
        {"57185184.5", "4", 11.49, 130, true},       // cut at the last digit, right-aligned
        {"57185184.", "54", 11.49, 100, true},       // cut at the point, left-aligned
        {"-", "1234.56", 11.49, 100, true},          // the sign alone above
        {"5718518", "4.54", 11.49, 100, true},       // a whole number over an amount's end, flush
        {"57,185,", "184.54", 11.49, 100, true},     // cut after a thousands comma
        {"12.50", "4.00", 11.49, 100, false},        // amounts set line by line
        {"57185184.5", "4", 13.49, 130, false},      // the next row of a table
        {"4567890123,", "239.13", 11.49, 100, false},  // a list's items, not a figure
        {"2016", "12", 11.49, 100, false},           // two whole numbers
        {"57185184.5", "4", 11.49, 300, false},      // not in one column
        {"Total", "4", 11.49, 100, false},           // no figure above
    };
    for (const Case& c : cases) {
        const std::vector<testing_support::PdfWord> words{word(c.above, 100, 200, 50),
                                                          word(c.below, c.belowX, 200 + c.down, 20)};
        EXPECT_EQ(testing_support::find_broken_figures(words).size(), c.broken ? 1u : 0u)
            << c.above << " over " << c.below;
    }
}

// A caption cut by its box, one in the paper's colour, one white on a blue
// bar and one in full: the cut one's rest and the white one do not show.
// The print layer records a caption only as far as its box, so the file is
// written here as another program would, clipping what it draws.
TEST(PdfHiddenText, FindsTextThatShowsNoInkWholeOrInPart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hidden.pdf"));
    {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(72);   // a unit is a point
        QPainter p(&pdf);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(11);
        p.setFont(font);
        // Cut at its box, halfway through "Certificate".
        p.save();
        p.setClipRect(QRectF(72, 100, 85, 15));
        p.drawText(QPointF(72, 111), QStringLiteral("Automotive Certificate"));
        p.restore();
        p.drawText(QPointF(72, 161), QStringLiteral("Whole caption"));
        // White on blue, and white on the paper.
        p.fillRect(QRectF(70, 195, 210, 20), QColor(0, 0, 160));
        p.setPen(Qt::white);
        p.drawText(QPointF(72, 211), QStringLiteral("Bar heading"));
        p.drawText(QPointF(72, 261), QStringLiteral("Unseen"));
    }
    const testing_support::PdfWords read = testing_support::read_pdf_words(path);
    ASSERT_EQ(read.error, QString());
    QString error;
    const auto hidden = testing_support::find_hidden_text(path, read, &error);
    ASSERT_EQ(error, QString());
    QStringList found;
    for (const auto& h : hidden)
        found << h.word.text + (h.whole ? QStringLiteral(" (whole)") : QStringLiteral(" (rest)"));
    EXPECT_EQ(found.join(QStringLiteral(", ")).toStdString(), "Certificate (rest), Unseen (whole)");
    ASSERT_EQ(hidden.size(), 2u);
    // The rest starts inside the word, where its box was cut.
    EXPECT_GT(hidden[0].from, hidden[0].word.xMin + 5);
    EXPECT_LT(hidden[0].from, 72 + 85 + 3);
}

// The pictures a page holds, where poppler places them, and the words over
// them: a word on the picture, one beside it and one on the line below it.
TEST(PdfTextOverPicture, FindsWordsOnAPictureAndPassesTheirNeighbours)
{
    QTemporaryDir dir;
    print::Document doc;
    doc.StartDoc();
    QImage logo(200, 60, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    doc.DrawPicture(logo, 2000, 2000, 5000, 2900);
    const struct {
        double x, y;
        const char* text;
    } texts[] = {{2500, 2400, "Over"}, {5200, 2400, "Beside"}, {2500, 2950, "Below"}, {1000, 1700, "Above"}};
    for (const auto& t : texts) {
        doc.setCurrentX(t.x);
        doc.setCurrentY(t.y);
        doc.TextRun(QString::fromLatin1(t.text));
    }
    doc.NewPage();
    doc.setCurrentX(2500);
    doc.setCurrentY(2400);
    doc.TextRun(QStringLiteral("Elsewhere"));
    doc.EndDoc();
    const QString path = dir.filePath(QStringLiteral("picture.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, path));
    QString error;
    const auto pictures = testing_support::read_pdf_pictures(path, &error);
    ASSERT_EQ(error, QString());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].page, 1);
    EXPECT_NEAR(pictures[0].xMin, 100, 0.5);
    EXPECT_NEAR(pictures[0].yMin, 100, 0.5);
    EXPECT_NEAR(pictures[0].xMax, 250, 0.5);
    EXPECT_NEAR(pictures[0].yMax, 145, 0.5);
    const testing_support::PdfWords read = testing_support::read_pdf_words(path);
    QStringList found;
    for (const auto& o : testing_support::find_text_over_pictures(read.words, pictures))
        found << o.word.text;
    EXPECT_EQ(found.join(QStringLiteral(", ")), QStringLiteral("Over"));
}

// What every test program does with each PDF file it writes.
void print_words_over_words()
{
    QTemporaryDir dir;
    pdf_of(dir, QStringLiteral("over.pdf"), {{2200, 2000, "Co-ordination costs", 10, true}, {3000, 2000, "- i.e.", 10, false}});
}

void print_word_off_the_paper()
{
    QTemporaryDir dir;
    pdf_of(dir, QStringLiteral("off.pdf"), {{print::kA4Width - 100, 2000, "Offside", 10, false}});
}

void print_figure_broken()
{
    QTemporaryDir dir;
    print::Document doc;
    doc.StartDoc();
    doc.Table(QStringLiteral("<2000|>900;Total|57185184.54"));
    doc.EndDoc();
    print::save_pdf(doc, dir.filePath(QStringLiteral("broken.pdf")));
}

TEST(PdfOverlap, APrintedFileWithWordsOverWordsFailsTheTestThatPrintedIt)
{
    if (qgetenv("CORVALE_PDF_CHECK").toLower() == "off")
        GTEST_SKIP() << "the check of printed files is off";
    EXPECT_NONFATAL_FAILURE(print_words_over_words(), "runs into");
    EXPECT_NONFATAL_FAILURE(print_word_off_the_paper(), "runs off the paper at the right");
    EXPECT_NONFATAL_FAILURE(print_figure_broken(), "the figure 57185184.54 is broken over two lines");
    // A word near the edge, on the paper, is the printed-pages table's to
    // read: a form sets a few there on purpose.
    QTemporaryDir dir;
    pdf_of(dir, QStringLiteral("near.pdf"), {{print::kA4Width - 600, 2000, "Near", 10, false}});
}

}  // namespace
