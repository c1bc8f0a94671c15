// The check for words printed over words, on small PDF files the print
// surface writes: words side by side, a label run into its neighbour, a
// raised figure over a word, and the check of every file a test prints.
#include "platform/print/print.h"
#include "support/pdf_overlap.h"
#include "support/qt_print.h"

#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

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

// What every test program does with each PDF file it writes.
void print_words_over_words()
{
    QTemporaryDir dir;
    pdf_of(dir, QStringLiteral("over.pdf"), {{2200, 2000, "Co-ordination costs", 10, true}, {3000, 2000, "- i.e.", 10, false}});
}

TEST(PdfOverlap, APrintedFileWithWordsOverWordsFailsTheTestThatPrintedIt)
{
    if (qgetenv("CORVALE_PDF_CHECK").toLower() == "off")
        GTEST_SKIP() << "the check of printed files is off";
    EXPECT_NONFATAL_FAILURE(print_words_over_words(), "runs into");
}

}  // namespace
