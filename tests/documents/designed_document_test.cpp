/*
 * Composes designed documents from templates and checks where their text, table rows, rectangles
 * and pictures come to stand. A test fills a DesignedTemplate, often through compose, passes it to
 * compose_designed, ends the document and then reads the recorded drawing operations with drawn,
 * or saves a PDF and reads its words back with poppler. Recorded positions are in twips and PDF
 * positions in points, 20 twips to a point, which is why expected values are divided by 20 in the
 * PDF checks. The block renderers are shared by the whole process, so tests that replace them set
 * them back to nullopt afterwards. The later fixture builds on this one and uses such a
 * replacement to record which block each kind of copy asks for.
 */
#include "documents/designed_document.h"
#include "designed_fixture.h"
#include "documents/basPrints.h"
#include "support/pdf_overlap.h"

#include <QFileInfo>
#include <QProcess>
#include <QTextDocument>
#include <functional>
#include <optional>

using namespace designed_testing;

namespace {

// What the composition drew, read from its pages.
struct Drawn {
    // Counted from 1, like the pages of the PDF, while the document's own list counts from 0.
    int page = 0;
    // Twips from the top left of the page. The right edge is not kept, so the width of a
    // right-aligned picture shows only in where it begins.
    double left = 0, top = 0, bottom = 0;
    // For a picture this is its size in pixels, such as "200x60", which tells one logo from
    // another.
    QString text;   // a rich-text fragment's text, a table row's cells
    // Filled in for rectangles only; the 0 it has otherwise is also the value of a black pen.
    std::uint32_t pen = 0;
    double fontSize = 0;
};

// Flattens the operations of one kind into a list in page and drawing order, so index 0 is the
// first one drawn. The kinds are "richtext", "row", "rect" and "picture"; another word gives an
// empty list.
std::vector<Drawn> drawn(const print::Document& d, const char* kind)
{
    std::vector<Drawn> out;
    // Once a document is ended its pages are found under endedPages; before that, pages holds what
    // has been drawn so far.
    const print::Pages& pages = d.endedPages() ? *d.endedPages() : d.pages();
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const print::Op& op : pages[p].ops) {
            Drawn x;
            x.page = int(p) + 1;
            // One operation draws the characters from "from" up to "to" of its text document, so a
            // text that runs over a page break gives one entry for each page. The bottom is
            // reckoned from the fragment's height, not from the rectangle it was given.
            if (const auto* rt = std::get_if<print::RichTextOp>(&op); rt && QLatin1String(kind) == "richtext") {
                x.left = rt->rect.left();
                x.top = rt->rect.top();
                x.bottom = rt->rect.top() + rt->height;
                // Trimming takes off the paragraph end that closes a fragment but keeps breaks
                // inside it, so two lines drawn together read "Two\nThree".
                x.text = rt->doc->toPlainText().mid(rt->from, rt->to - rt->from).trimmed();
            } else if (const auto* row = std::get_if<print::TableRowOp>(&op); row && QLatin1String(kind) == "row") {
                x.left = row->x;
                x.top = row->y;
                x.bottom = row->y + row->height;
                x.text = QStringList(row->cells.begin(), row->cells.end()).join(QLatin1Char('|'));
                // The size is that of the row's first line of text, or 0 when nothing in the row
                // was written.
                x.fontSize = row->lines.empty() ? 0 : row->lines.front().font.size;
            } else if (const auto* r = std::get_if<print::RectOp>(&op); r && QLatin1String(kind) == "rect") {
                x.left = r->x1;
                x.top = r->y1;
                x.bottom = r->y2;
                x.pen = r->pen.colour;
            } else if (const auto* pic = std::get_if<print::PictureOp>(&op); pic && QLatin1String(kind) == "picture") {
                x.left = pic->rect.left();
                x.top = pic->rect.top();
                x.bottom = pic->rect.bottom();
                x.text = QStringLiteral("%1x%2").arg(pic->image.width()).arg(pic->image.height());
            } else {
                // Operations of another kind leave here, before the push, so they do not add blank
                // entries.
                continue;
            }
            out.push_back(x);
        }
    }
    return out;
}

// A copy of the first drawn text that holds this: the list it came from is
// often a temporary, gone once the statement that asked for it is through.
std::optional<Drawn> text_named(const std::vector<Drawn>& v, const QString& text)
{
    // A fragment matches if it contains the text anywhere, so the word looked for must not occur
    // in an earlier fragment of the same test.
    for (const Drawn& d : v)
        if (d.text.contains(text))
            return d;
    // Nothing found is an empty optional, so callers assert on the result before they read from
    // it.
    return std::nullopt;
}

// Adds a short way to compose a template into doc_ and a list of the notices the composition gave.
class DesignedDocumentTest : public DesignedTest {
protected:
    // Text becomes the template's details, and a student of 0 stands for tamati_. The placement is
    // garage_ whichever student is passed, and the compose options keep their defaults. With
    // append false the result replaces the pages of an earlier call, which lets a loop use the
    // same doc_ for case after case.
    bool compose(const QString& text, const QString& top = {}, int topAlign = 0, const QString& bottom = {},
                 int bottomAlign = 0, bool append = false, qint64 student = 0)
    {
        documents::DesignedTemplate t;
        t.details = make_template(text);
        t.topLogo = top;
        t.topLogoAlign = topAlign;
        t.bottomLogo = bottom;
        t.bottomLogoAlign = bottomAlign;
        return documents::compose_designed(doc_, t, {student ? student : tamati_, garage_, 0}, append,
                                           [this](const QString& m) { notices_ << m; });
    }
    // Grows with every compose call; a test that compares the notices of one case clears it first.
    QStringList notices_;
};

// The parts in order: breaks start a page at the top margin, headings pull
// what follows up, fixed blocks leave the text where it was, flowing blocks
// move it below themselves.
TEST_F(DesignedDocumentTest, PartsTakeTheirPlaces)
{
    const struct {
        const char* name;
        QString text;
        // Each check gets the fragment "One" and measures the rest from where that ends. An ASSERT
        // that fails inside a check returns from that lambda only, and the loop goes on with the
        // next case.
        std::function<void(const print::Document&, const Drawn& one)> check;
    } cases[] = {
        {"page break", QStringLiteral("One\n") + kBreak + QStringLiteral("Two"),
         [](const print::Document& d, const Drawn&) {
             const std::optional<Drawn> two = text_named(drawn(d, "richtext"), QStringLiteral("Two"));
             ASSERT_TRUE(two);
             EXPECT_EQ(two->page, 2);
             EXPECT_EQ(two->top, documents::kTopMargin);
         }},
        {"new page field", QStringLiteral("One\n") + F(414) + QStringLiteral("Two"),
         [](const print::Document& d, const Drawn&) {
             const std::optional<Drawn> two = text_named(drawn(d, "richtext"), QStringLiteral("Two"));
             ASSERT_TRUE(two);
             EXPECT_EQ(two->page, 2);
             EXPECT_EQ(two->top, documents::kTopMargin);
         }},
        {"heading", QStringLiteral("One\n") + F(407) + QStringLiteral("Two"),
         [](const print::Document& d, const Drawn& one) {
             // The heading row starts right where "One" ends, but "Two" starts 200 twips above the
             // row's bottom edge: a row ending at 1500 puts the text at 1300.
             const auto rows = drawn(d, "row");
             ASSERT_EQ(rows.size(), 1u);
             EXPECT_EQ(rows[0].text, QStringLiteral("PERSONAL DETAILS"));
             EXPECT_EQ(rows[0].top, one.bottom);
             const std::optional<Drawn> two = text_named(drawn(d, "richtext"), QStringLiteral("Two"));
             ASSERT_TRUE(two);
             EXPECT_EQ(two->top, rows[0].bottom - 200);
         }},
        {"office box fixed", QStringLiteral("One\n") + F(406) + QStringLiteral("Two"),
         [](const print::Document& d, const Drawn& one) {
             // The box begins 200 twips above the end of "One" and "Two" starts exactly at that
             // end, as if the box were not there. With "One" ending at 1100 the box starts at 900
             // and "Two" at 1100.
             const auto rects = drawn(d, "rect");
             ASSERT_EQ(rects.size(), 1u);
             EXPECT_EQ(rects[0].top, one.bottom - 200);
             const std::optional<Drawn> two = text_named(drawn(d, "richtext"), QStringLiteral("Two"));
             ASSERT_TRUE(two);
             EXPECT_EQ(two->top, one.bottom);
         }},
        {"tick boxes", QStringLiteral("One\n") + F(415) + F(416) + QStringLiteral("Two"),
         [](const print::Document& d, const Drawn& one) {
             // Neither tick box moves the position, so both are measured from the end of "One":
             // the first 40 twips above it, the second 200 above the first.
             const auto rects = drawn(d, "rect");
             ASSERT_EQ(rects.size(), 2u);
             EXPECT_EQ(rects[0].top, one.bottom - 40);
             EXPECT_EQ(rects[1].top, one.bottom - 240);
             EXPECT_EQ(rects[0].left, 900);
             const std::optional<Drawn> two = text_named(drawn(d, "richtext"), QStringLiteral("Two"));
             ASSERT_TRUE(two);
             EXPECT_EQ(two->top, one.bottom);
         }},
        {"flowing standards list", QStringLiteral("One\n") + F(132) + QStringLiteral("Two"),
         [this](const print::Document& d, const Drawn& one) {
             const auto rows = drawn(d, "row");
             ASSERT_FALSE(rows.empty());
             EXPECT_GE(rows.front().top, one.bottom);
             // Where the list leaves the position, drawn alone from there.
             print::Document alone;
             // The second document needs the same margins and the same starting height, since both
             // decide where the rows break and where the list leaves off.
             alone.setMarginTop(800);
             alone.setMarginBottom(800);
             alone.setMarginLeft(900);
             alone.setMarginRight(900);
             alone.StartDoc();
             alone.setCurrentY(one.bottom);
             basPrints::print_list_of_standards(tamati_, alone, false, garage_, 132);
             const std::optional<Drawn> two = text_named(drawn(d, "richtext"), QStringLiteral("Two"));
             ASSERT_TRUE(two);
             // The list may leave a gap below its last row, so this is a lower bound; the exact
             // height comes from the list drawn alone.
             EXPECT_GE(two->top, rows.back().bottom);
             EXPECT_EQ(two->top, alone.CurrentY());
         }},
        {"blank part skipped", QStringLiteral("One\n") + F(415) + QStringLiteral("   ") + F(416) + QStringLiteral("Two"),
         [](const print::Document& d, const Drawn& one) {
             // The three blanks between the fields would make a third fragment if they were drawn.
             // They are not, and "Two" still starts at the end of "One".
             const auto texts = drawn(d, "richtext");
             ASSERT_EQ(texts.size(), 2u);
             const std::optional<Drawn> two = text_named(texts, QStringLiteral("Two"));
             ASSERT_TRUE(two);
             EXPECT_EQ(two->top, one.bottom);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(compose(c.text));
        // Ending the document moves its pages to where drawn looks first.
        doc_.EndDoc();
        const auto texts = drawn(doc_, "richtext");
        const std::optional<Drawn> one = text_named(texts, QStringLiteral("One"));
        ASSERT_TRUE(one);
        EXPECT_EQ(one->page, 1);
        EXPECT_EQ(one->top, documents::kTopMargin);
        EXPECT_EQ(one->left, documents::kSideMargin);
        c.check(doc_, *one);
    }
    EXPECT_TRUE(notices_.isEmpty());
}

// Logos at 15 twips a pixel: 200 x 60 pixels are 3000 x 900 twips.
TEST_F(DesignedDocumentTest, LogosStandByTheirAlignment)
{
    const struct {
        QString file;
        int align;
        // Alignment 0 puts the logo at the right like 3, but the text then starts below it instead
        // of beside it.
        double left;
        // The logo's top is at 900, it is 900 high, and 100 are left free below: 900 + 900 + 100 =
        // 1900. Beside the logo the text starts at the top margin, 800. Centring uses the 10106
        // twips between the side margins (11906 - 2 x 900), so a logo 3000 wide begins at 900 +
        // 3553 = 4453.
        double textTop;
    } cases[] = {
        {QStringLiteral("top.png"), 1, 900, 1900},
        {QStringLiteral("top.png"), 2, 900 + (10106 - 3000) / 2.0, 1900},
        {QStringLiteral("top.png"), 3, 11906 - 3000 - 800, 800},
        {QStringLiteral("top.png"), 0, 11906 - 3000 - 800, 1900},
        {QStringLiteral("TOP.PNG"), 1, 900, 1900},   // found whatever the letter case
        {QStringLiteral("wide.png"), 2, 900, 1900},
        // Right-aligned but as wide as the text: no room beside it, so the
        // text starts below it.
        {QStringLiteral("wide.png"), 3, 900, 1900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + std::to_string(c.align));
        // The bottom logo gets the same alignment, but the checks below look only at its height on
        // the page.
        ASSERT_TRUE(compose(QStringLiteral("Body"), c.file, c.align, QStringLiteral("bottom.png"), c.align));
        doc_.EndDoc();
        const auto pictures = drawn(doc_, "picture");
        // The top logo is drawn first, so index 0 is the top one and 1 the bottom one.
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(pictures[0].left, c.left);
        EXPECT_EQ(pictures[0].top, 900);
        // The bottom logo sits on the bottom margin.
        EXPECT_EQ(pictures[1].bottom, 16838 - 800);
        // 16838 - 800 = 16038 is the bottom margin, and the logo's 900 twips of height put its top
        // at 15138.
        EXPECT_EQ(pictures[1].top, 16838 - 800 - 900);
        const auto texts = drawn(doc_, "richtext");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].top, c.textTop);
    }
    EXPECT_TRUE(notices_.isEmpty());
}

// A logo file replaced under the same name (the user picked another
// picture) is drawn as it now is, not as an earlier copy read it.
TEST_F(DesignedDocumentTest, AReplacedLogoIsDrawnAsItNowIs)
{
    // The third round goes back to the first size, so an image kept from either earlier round
    // would show.
    for (const auto& [width, height] : {std::pair{200, 60}, std::pair{100, 100}, std::pair{200, 60}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // The file is written again under the same name before each composition; the template's
        // own data does not change.
        logo(QStringLiteral("top.png"), width, height, Qt::red);
        ASSERT_TRUE(compose(QStringLiteral("Body"), QStringLiteral("top.png"), 3));
        doc_.EndDoc();
        const auto pictures = drawn(doc_, "picture");
        ASSERT_EQ(pictures.size(), 1u);
        // Right-aligned: its width shows in where it begins.
        EXPECT_EQ(pictures[0].left, 11906 - 800 - width * 15);
        // At 15 twips a pixel the heights are 900, 1500 and 900, and the left edges above 8106,
        // 9606 and 8106.
        EXPECT_EQ(pictures[0].bottom - pictures[0].top, height * 15);
    }
    EXPECT_TRUE(notices_.isEmpty());
}

// A logo that is named but not there gives a notice, the top one before the bottom one, and the
// text starts at the margin as if no logo had been asked for. An empty name and kNoLogo give no
// notice. A file that is there but cannot be read as a picture gives no notice either and draws
// nothing.
TEST_F(DesignedDocumentTest, MissingAndUnreadableLogos)
{
    const struct {
        QString top, bottom;
        QStringList notices;
        // The unreadable logo still counts as one of no height: its top at 900 and the 100 left
        // free below it make 1000.
        double textTop;
    } cases[] = {
        {QStringLiteral("nothere.png"), {}, {QStringLiteral("Top logo not found")}, 800},
        {{}, QStringLiteral("nothere.png"), {QStringLiteral("Bottom logo not found")}, 800},
        {QStringLiteral("nothere.png"), QStringLiteral("gone.png"),
         {QStringLiteral("Top logo not found"), QStringLiteral("Bottom logo not found")}, 800},
        {documents::kNoLogo, documents::kNoLogo, {}, 800},
        {QStringLiteral("broken.jpg"), QStringLiteral("broken.jpg"), {}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top.toStdString() + " / " + c.bottom.toStdString());
        // Notices add up over the cases, so the list is emptied before each one is compared.
        notices_.clear();
        ASSERT_TRUE(compose(QStringLiteral("Body"), c.top, 1, c.bottom, 1));
        doc_.EndDoc();
        EXPECT_EQ(notices_, c.notices);
        EXPECT_TRUE(drawn(doc_, "picture").empty());
        const auto texts = drawn(doc_, "richtext");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].top, c.textTop);
    }
}

// The three photograph fields differ in where the picture stands across the page. In each case it
// hangs from the end of the text before it and does not move the position, so the text after it
// starts at the picture's top and not below it.
TEST_F(DesignedDocumentTest, PhotographsLeftCentredRightOrLeftOut)
{
    // 120 x 150 pixels: 1800 x 2250 twips.
    const struct {
        int field;
        // With a width of 1800 the centred picture begins at 900 + (10106 - 1800) / 2 = 5053. The
        // right one begins at 11906 - 900 - 1800 - 20 = 9186, which leaves 20 twips free before
        // the right margin.
        double left;
    } cases[] = {{81, 900}, {82, 900 + (10106 - 1800) / 2.0}, {83, 11906 - 900 - 1800 - 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(compose(QStringLiteral("Above\n") + F(c.field) + QStringLiteral("Beside")));
        doc_.EndDoc();
        const auto pictures = drawn(doc_, "picture");
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].left, c.left);
        const auto texts = drawn(doc_, "richtext");
        const std::optional<Drawn> above = text_named(texts, QStringLiteral("Above"));
        const std::optional<Drawn> beside = text_named(texts, QStringLiteral("Beside"));
        ASSERT_TRUE(above && beside);
        EXPECT_EQ(pictures[0].top, above->bottom);
        EXPECT_EQ(pictures[0].bottom, above->bottom + 2250);
        // Beside the picture, not 2250 twips lower.
        EXPECT_EQ(beside->top, above->bottom);
    }
    // A photograph that cannot be found is left out; the text goes on.
    ASSERT_TRUE(compose(QStringLiteral("Above\n") + F(82) + QStringLiteral("Beside"), {}, 0, {}, 0, false, lost_));
    doc_.EndDoc();
    EXPECT_TRUE(drawn(doc_, "picture").empty());
    // The student lost_ gives the missing photograph; the field draws nothing, but the part after
    // it must still be printed.
    EXPECT_TRUE(text_named(drawn(doc_, "richtext"), QStringLiteral("Beside")));
}

// A logo as tall as the page leaves no room for the text on page 1: the
// text goes to page 2 instead of running below the bottom margin.
TEST_F(DesignedDocumentTest, NoTextBelowTheBottomMarginUnderATallLogo)
{
    // Every line has six words, its number being one of them, which gives the count checked in the
    // PDF below.
    QString text;
    for (int i = 1; i <= 60; ++i)
        text += QStringLiteral("Line number %1 of the letter\n").arg(i);
    using documents::Composition;
    for (Composition kind : {Composition::Document, Composition::StudentCopy, Composition::PlacementCopy,
                             Composition::CourseCopy, Composition::EmployerCopy, Composition::SingleMerge}) {
        SCOPED_TRACE(int(kind));
        // The single merge keeps the document's margins: 1440 here.
        for (auto set : {&print::Document::setMarginTop, &print::Document::setMarginBottom,
                         &print::Document::setMarginLeft, &print::Document::setMarginRight})
            (doc_.*set)(1440);
        // The template is built by hand because compose has no parameter for the kind of copy.
        documents::DesignedTemplate t;
        t.details = make_template(text);
        t.topLogo = QStringLiteral("tall.png");
        t.topLogoAlign = 1;
        documents::ComposeOptions how;
        how.kind = kind;
        ASSERT_TRUE(documents::compose_designed(doc_, t, {tamati_, garage_, 0}, false, {}, how));
        doc_.EndDoc();
        // 16838 - 800 = 16038 for the copies and 16838 - 1440 = 15398 for the single merge.
        const double bottom = 16838 - doc_.MarginBottom();
        // All four margins were set to 1440 before composing. The other kinds put their own 800 in
        // place, and only the single merge leaves what it finds.
        EXPECT_EQ(doc_.MarginBottom(), kind == Composition::SingleMerge ? 1440 : 800);
        const auto texts = drawn(doc_, "richtext");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front().page, 2) << "no room for a line below the logo";
        for (const Drawn& d : texts)
            EXPECT_LE(d.bottom, bottom) << d.page;

        // The heights above are those the composition recorded; the PDF shows where the words
        // really came out, so the same limit is checked there again.
        const QString pdf = path(QStringLiteral("tall.pdf"));
        ASSERT_TRUE(print::save_pdf(doc_, pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression word(QStringLiteral(R"re(<word [^>]*yMax="([\d.]+)"[^>]*>([^<]*)</word>)re"));
        int words = 0;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            ++words;
            // In points the limit is 801.9 for the copies and 769.9 for the single merge.
            EXPECT_LE(m.captured(1).toDouble(), bottom / 20.0) << m.captured(2).toStdString();
        }
        // 360 words. A line dropped at a page break makes fewer, and a line drawn on both pages
        // makes more.
        EXPECT_EQ(words, 60 * 6) << "every line drawn";
        // The number of the last line as a word of its own, so the text was printed to its end.
        EXPECT_TRUE(html.contains(QStringLiteral(">60<")));
    }
}

// A long document under a bottom logo: the first page's text, and a block's
// table rows, end above the logo, which stands on the bottom margin; the
// pages after it take the whole height. Read back with poppler: no word over
// the picture, every line once, and the first page filled down to the logo.
TEST_F(DesignedDocumentTest, TheFirstPageEndsAboveTheBottomLogo)
{
    QString lines;
    for (int i = 1; i <= 150; ++i)
        lines += QStringLiteral("Line number %1 of the letter\n").arg(i);
    // The expected counts: six words a line for 150 lines make 900, and "Notes", "End" and three
    // words for each of 150 rows make 452.
    const struct {
        const char* what;
        QString text;
        int words;
    } cases[] = {
        {"rich text", lines, 150 * 6},
        {"a block's table rows", QStringLiteral("Notes\n") + F(148) + QStringLiteral("End"), 2 + 150 * 3},
    };
    documents::BlockRenderers r;
    // The rows go through TableRow one by one, so here it is the table drawing that must break the
    // page above the logo, and not the layout of the rich text.
    r.print_other_notes = [](qint32, print::Document& d, bool, qint32) {
        for (int i = 1; i <= 150; ++i)
            d.TableRow(QStringLiteral("9000;"), {QStringLiteral("Note row %1").arg(i)});
    };
    documents::set_block_renderers(r);
    using documents::Composition;
    for (const auto& c : cases)
        for (Composition kind : {Composition::Document, Composition::PlacementCopy, Composition::SingleMerge}) {
            // The word count serves to tell the two cases apart: 452 is the block's, 900 the rich
            // text's.
            if (kind == Composition::SingleMerge && c.words != 150 * 6)
                continue;   // the single merge prints a block field as its text
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(int(kind)));
            documents::DesignedTemplate t;
            t.details = make_template(c.text);
            t.bottomLogo = QStringLiteral("bottom.png");
            t.bottomLogoAlign = 1;
            documents::ComposeOptions how;
            how.kind = kind;
            ASSERT_TRUE(documents::compose_designed(doc_, t, {tamati_, garage_, 0}, false, {}, how));
            doc_.EndDoc();
            // The checks on the second page further down need one to exist.
            EXPECT_GE(doc_.PageCount(), 2);
            const QString pdf = path(QStringLiteral("foot.pdf"));
            ASSERT_TRUE(print::save_pdf(doc_, pdf));
            const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
            QString error;
            const auto pictures = testing_support::read_pdf_pictures(pdf, &error);
            ASSERT_EQ(error, QString());
            ASSERT_EQ(pictures.size(), 1u);
            // Twips to points, the unit of the words and pictures read back.
            const double pageHeight = doc_.PageHeight() / 20;
            EXPECT_EQ(pictures[0].page, 1);
            EXPECT_NEAR(pictures[0].yMax, pageHeight - doc_.MarginBottom() / 20, 0.5) << "on the bottom margin";
            QStringList over;
            // The overlaps are gathered as text, so a failure names every word that lies on the
            // logo instead of stopping at the first.
            for (const auto& o : testing_support::find_text_over_pictures(read.words, pictures))
                over << testing_support::describe(o);
            EXPECT_EQ(over.join(u'\n'), QString());
            EXPECT_EQ(int(read.words.size()), c.words) << "every line once";
            // Page 1 is used down to the logo, the next page to its margin.
            double lowest[3] = {0, 0, 0};
            // The array is indexed by page number, with slot 0 unused; pages after the second are
            // left out because they have no slot.
            for (const auto& w : read.words)
                if (w.page <= 2)
                    lowest[w.page] = std::max(lowest[w.page], w.yMax);
            // The last word must end less than 40 points above the logo; a greater gap would mean
            // the page was broken too early.
            EXPECT_GT(lowest[1], pictures[0].yMin - 40);
            // The logo's lower edge is the bottom margin, so this shows that the second page keeps
            // no room for a logo it does not have.
            EXPECT_GT(lowest[2], pictures[0].yMax - 40);
        }
    documents::set_block_renderers(std::nullopt);
}

// A second template goes after the first's pages, its logo on its own first
// page.
TEST_F(DesignedDocumentTest, AppendingKeepsTheFirstTemplatesPages)
{
    // The break gives the first template two pages, so the appended one has to begin on page 3 and
    // not right after the first page.
    ASSERT_TRUE(compose(QStringLiteral("First\n") + kBreak + QStringLiteral("Second"), QStringLiteral("top.png"), 1));
    ASSERT_TRUE(compose(QStringLiteral("Third"), QStringLiteral("wide.png"), 3, {}, 0, true));
    doc_.EndDoc();
    const auto texts = drawn(doc_, "richtext");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].page, 1);
    EXPECT_EQ(texts[1].page, 2);
    EXPECT_EQ(texts[2].page, 3);
    EXPECT_EQ(texts[2].text, QStringLiteral("Third"));
    const auto pictures = drawn(doc_, "picture");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].page, 1);
    // The pixel sizes tell which logo stands where: top.png on page 1 and wide.png on page 3, with
    // none on page 2.
    EXPECT_EQ(pictures[0].text, QStringLiteral("200x60"));
    EXPECT_EQ(pictures[1].page, 3);
    EXPECT_EQ(pictures[1].text, QStringLiteral("800x60"));
    EXPECT_EQ(doc_.PageCount(), 3);
}

// Each composition starts from the document's first drawing state, whatever
// the document drew before.
TEST_F(DesignedDocumentTest, EachCompositionStartsClean)
{
    // Leaves a small bold font, a white pen and a black brush behind. If the composition took them
    // over, the heading would be printed at size 8 and the boxes drawn in white.
    doc_.StartDoc();
    doc_.setFontSize(8);
    doc_.setFontBold(true);
    doc_.setPenColor(16777215);
    doc_.setBrushColor(0);
    doc_.EndDoc();
    ASSERT_TRUE(compose(F(407) + QStringLiteral("\n") + F(408) + QStringLiteral("\nAfter")));
    doc_.EndDoc();
    const auto rows = drawn(doc_, "row");
    ASSERT_EQ(rows.size(), 1u);
    // Size 10 is the composition's own, not the 8 set above.
    EXPECT_EQ(rows[0].fontSize, 10);
    const auto rects = drawn(doc_, "rect");
    ASSERT_EQ(rects.size(), 10u);   // the ten number boxes
    for (const Drawn& r : rects)
        EXPECT_EQ(r.pen, 0u);

    // Every copy of a batch, each on a new page after what the document
    // drew before it.
    using documents::Composition;
    for (Composition kind : {Composition::StudentCopy, Composition::PlacementCopy, Composition::CourseCopy,
                             Composition::EmployerCopy}) {
        SCOPED_TRACE(int(kind));
        // Every kind starts again from an empty document with one page, so the page numbers below
        // hold for each round.
        doc_.Clear();
        doc_.StartDoc();
        doc_.setFontSize(8);
        doc_.setFontBold(true);
        doc_.setPenColor(16777215);
        documents::DesignedTemplate t;
        t.details = make_template(F(407) + QStringLiteral("\n") + F(406) + QStringLiteral("\nAfter"));
        documents::ComposeOptions how;
        how.kind = kind;
        // Composed with append true: the state left on page 1 must not carry over to the copy's
        // first page.
        ASSERT_TRUE(documents::compose_designed(doc_, t, {tamati_, 0, 0}, true, {}, how));
        doc_.EndDoc();
        // Page 1 is the one StartDoc opened; nothing was drawn on it, yet the copy does not use
        // it.
        EXPECT_EQ(doc_.PageCount(), 2);
        const auto copyRows = drawn(doc_, "row");
        ASSERT_EQ(copyRows.size(), 1u);
        EXPECT_EQ(copyRows[0].page, 2);
        EXPECT_EQ(copyRows[0].fontSize, 10);
        const auto boxes = drawn(doc_, "rect");
        ASSERT_FALSE(boxes.empty());
        for (const Drawn& r : boxes)
            EXPECT_EQ(r.pen, 0u);
    }
}

// Templates from older year files hold no value in the alignment columns,
// or an empty text: they read as 0, and the template prints with its logo at
// the right as a 0 places it.
TEST_F(DesignedDocumentTest, EmptyLogoAlignmentsReadAsNone)
{
    // No value, an empty text and a text of blanks: three forms of nothing that all have to be
    // read as a number.
    const std::pair<const char*, db::Value> cases[] = {
        {"Old letter", db::Value()}, {"Empty letter", QString()}, {"Blank letter", QStringLiteral("  ")}};
    for (const auto& [title, alignment] : cases) {
        SCOPED_TRACE(title);
        insert("Documents", {{"Title", QString::fromLatin1(title)}, {"Details", make_template(QStringLiteral("Body"))},
                             {"Top logo", QStringLiteral("top.png")}, {"Bottom logo", QString()},
                             {"Top logo alignment", alignment}, {"Bottom logo alignment", alignment}});
        std::optional<documents::DesignedTemplate> t;
        // Loading stands inside the check so that a value which cannot be converted fails this
        // case with its title and does not end the whole test.
        ASSERT_NO_THROW(t = documents::load_template(*basCV::dbYear, QString::fromLatin1(title)));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->topLogoAlign, 0);
        EXPECT_EQ(t->bottomLogoAlign, 0);
        ASSERT_TRUE(documents::compose_designed(doc_, *t, {tamati_, garage_, 0}, false));
        doc_.EndDoc();
        const auto pictures = drawn(doc_, "picture");
        ASSERT_EQ(pictures.size(), 1u);
        // 8106, the same place a logo of this size has with alignment 0 in the cases above.
        EXPECT_EQ(pictures[0].left, 11906 - 3000 - 800);
    }
}

// Titles are compared whole and as plain text: an apostrophe or a letter with a macron in the
// title is found as it is, and the same title without its apostrophe is not. The last title would
// match every row if it were read as part of the SQL; as a value it matches none.
TEST_F(DesignedDocumentTest, TemplatesAreFoundByTheirExactTitle)
{
    const auto letter = documents::load_template(*basCV::dbYear, QStringLiteral("Parents' letter"));
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->topLogo, QStringLiteral("top.png"));
    EXPECT_EQ(letter->topLogoAlign, 2);
    EXPECT_EQ(letter->bottomLogo, QString());
    EXPECT_TRUE(documents::load_template(*basCV::dbYear, QStringLiteral("Ōtaki trip")));
    EXPECT_FALSE(documents::load_template(*basCV::dbYear, QStringLiteral("Parents letter")));
    EXPECT_FALSE(documents::load_template(*basCV::dbYear, QStringLiteral("x' or '1'='1")));
}

}  // namespace

namespace {

// The installation carries the logos its provided templates name.
TEST_F(DesignedDocumentTest, TheProvidedTemplatesLogosComeWithTheProgram)
{
    // The logos lie in the same folder as the built template, so its path leads to them.
    const QString program = QFileInfo(testing_support::built_template()).absolutePath();
    for (const char* title : {"Student Detail Form", "Corvale Withdrawal", "Corvale Change"}) {
        SCOPED_TRACE(title);
        const auto t = documents::load_template(*basCV::dbYear, QString::fromLatin1(title));
        ASSERT_TRUE(t);
        const QImage logo(program + QLatin1Char('/') + t->topLogo);
        // An image is null both when the file is missing and when it cannot be read, so this
        // covers either.
        ASSERT_FALSE(logo.isNull()) << t->topLogo.toStdString();
        // Narrower than the page between the margins, and not a sliver.
        EXPECT_LT(print::Document::NaturalSize(logo).width(), 11906 - 1800);
        // In pixels, while the width above is in twips.
        EXPECT_GT(logo.height(), 40);
    }
}

}  // namespace

namespace {

// A word with its box in points from the top left. The page is not kept, so words from several
// pages stand together in one list.
struct DesignedWord {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// Runs pdftotext, whose "-" sends the result to standard output, and takes each word element from
// the HTML it writes. When there is no output the list is empty, and the tests then fail where
// they look for their words.
std::vector<DesignedWord> designed_pdf_words(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<DesignedWord> out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The text is the fifth group but the first field, hence the order. It is taken as it
        // stands in the HTML, so a character written there as an entity is not turned back.
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return out;
}

// Returns the first word with exactly this text that begins at minX or further right; the default
// of -1 lets every word through. The pointer leads into the given list, so that list must outlive
// it.
const DesignedWord* find_designed_word(const std::vector<DesignedWord>& words, const QString& text, double minX = -1)
{
    for (const DesignedWord& w : words)
        if (w.text == text && w.xMin >= minX)
            return &w;
    return nullptr;
}

// The provided detail form as a PDF: the office box beside the school's
// line, the number boxes on the number's line, the heading.
TEST_F(DesignedDocumentTest, TheStudentDetailFormAsPdf)
{
    const QString program = QFileInfo(testing_support::built_template()).absolutePath();
    // The composition looks for the logo in the test's folder; without the copy there would be a
    // notice and no picture, and both are checked below.
    QFile::copy(program + QStringLiteral("/StudentFormLogo.jpg"), path(QStringLiteral("StudentFormLogo.jpg")));
    const auto t = documents::load_template(*basCV::dbYear, QStringLiteral("Student Detail Form"));
    ASSERT_TRUE(t);
    ASSERT_TRUE(documents::compose_designed(doc_, *t, {tamati_, garage_, 0}, false,
                                            [this](const QString& m) { notices_ << m; }));
    doc_.EndDoc();
    EXPECT_TRUE(notices_.isEmpty());
    EXPECT_EQ(drawn(doc_, "picture").size(), 1u);
    const QString pdf = path(QStringLiteral("detail.pdf"));
    ASSERT_TRUE(print::save_pdf(doc_, pdf));
    const auto words = designed_pdf_words(pdf);
    const DesignedWord* school = find_designed_word(words, QStringLiteral("School"));
    const DesignedWord* office = find_designed_word(words, QStringLiteral("OFFICE"));
    const DesignedWord* personal = find_designed_word(words, QStringLiteral("PERSONAL"));
    const DesignedWord* national = find_designed_word(words, QStringLiteral("National"));
    // The number boxes begin at 4800 twips, which is 240 points. The limit passes over a "1"
    // further left on the form.
    const DesignedWord* firstDigit = find_designed_word(words, QStringLiteral("1"), 240);
    ASSERT_TRUE(school && office && personal && national && firstDigit);
    // 20 twips to a point: the box's top 200 twips above the line.
    EXPECT_NEAR(office->yMin, school->yMin, 12);
    // The box's left edge at 7600 twips is 380 points, and its words stand inside it.
    EXPECT_GT(office->xMin, 7600 / 20.0);
    EXPECT_TRUE(find_designed_word(words, QStringLiteral("DETAILS")));
    EXPECT_GT(personal->yMin, school->yMax);
    // The boxes hang from the running position, so their digits must come out at about the height
    // of the label beside them.
    EXPECT_NEAR(firstDigit->yMin, national->yMin, 12);
    // The first box starts at 4800 twips and its digit about 100 further in: 245 points, give or
    // take 6.
    EXPECT_NEAR(firstDigit->xMin, (4800 + 100) / 20.0, 6);
    // The macron must survive the way through the template, the font and the PDF.
    EXPECT_TRUE(find_designed_word(words, QStringLiteral("Tāmati")));

    // Draws page 1 alone at 50 dots an inch; the tool adds the page number to the name it is
    // given, hence detail-1.png below.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, path(QStringLiteral("detail"))});
    const QImage page(path(QStringLiteral("detail-1.png")));
    ASSERT_FALSE(page.isNull());
    // With the variable set to a folder, the picture is also kept there for looking at; the test's
    // result does not depend on it.
    if (qEnvironmentVariableIsSet("CORVALE_KEEP_PICTURES"))
        page.save(qEnvironmentVariable("CORVALE_KEEP_PICTURES") + QStringLiteral("/student-detail-form.png"));
}

// The detail form for a student whose names fill their columns with wide
// letters: the name wraps beside the office box, none of it through the box,
// and every letter of it prints.
TEST_F(DesignedDocumentTest, AFullWidthNameKeepsClearOfTheOfficeBox)
{
    const QString program = QFileInfo(testing_support::built_template()).absolutePath();
    QFile::copy(program + QStringLiteral("/StudentFormLogo.jpg"), path(QStringLiteral("StudentFormLogo.jpg")));
    // Made of W, M and blanks only, so that the pieces of the name can be picked out of the page
    // by their letters, however they are wrapped.
    const QString first = QStringLiteral("WMWMWMWMWMW MWMWMWMWMWMWMWM WMWMWMWMWMWMWMWMWMWMWM");
    const QString family = QStringLiteral("MWMWMWMWMWMWMWMWMWMWMWM WWMMWWMMWWMMWWMMWWMMWWMMWW");
    ASSERT_EQ(first.size(), 50);
    ASSERT_EQ(family.size(), 50);
    basCV::dbYear->execute(QStringLiteral("update [Students] set [First names] = ?, [Family name] = ? where [ID] = ?"),
                           {first, family, tamati_});
    const auto t = documents::load_template(*basCV::dbYear, QStringLiteral("Student Detail Form"));
    ASSERT_TRUE(t);
    ASSERT_TRUE(documents::compose_designed(doc_, *t, {tamati_, garage_, 0}, false,
                                            [this](const QString& m) { notices_ << m; }));
    doc_.EndDoc();
    // The box, as drawn: the grey rectangle.
    const auto rects = drawn(doc_, "rect");
    const Drawn* box = nullptr;
    // The box is known by its left edge, which is also the limit the name must keep to. The
    // pointer leads into rects, so the list has to be a named one.
    for (const Drawn& r : rects)
        if (r.left == 7600)
            box = &r;
    ASSERT_TRUE(box);
    const QString pdf = path(QStringLiteral("wide.pdf"));
    ASSERT_TRUE(print::save_pdf(doc_, pdf));
    const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
    ASSERT_EQ(read.error, QString());
    static const QRegularExpression wide(QStringLiteral("^[WM]+$"));
    QString name;
    for (const auto& w : read.words) {
        if (w.page != 1 || !wide.match(w.text).hasMatch())
            continue;
        // The pieces are joined in reading order without blanks, so it makes no difference where a
        // line was broken, even in the middle of a word.
        name += w.text;
        // Only words at the height of the box have to end left of it, at 380 points; above and
        // below it a line may be wider.
        if (w.yMax > box->top / 20 && w.yMin < box->bottom / 20)
            EXPECT_LE(w.xMax, 7600 / 20.0) << w.text.toStdString() << " runs into the office box";
    }
    const QString whole = QString(first + family).remove(QLatin1Char(' '));
    const QString reversed = QString(family + first).remove(QLatin1Char(' '));
    // Either name may come first on the form, but a letter lost, doubled or moved makes the text
    // differ from both.
    EXPECT_TRUE(name == whole || name == reversed) << name.toStdString();
    EXPECT_EQ(testing_support::describe_overlaps(read.words).join(u'\n'), QString());
}

}  // namespace

namespace {

using documents::Composition;

// The block renderers replaced by one that records each call: its name, its
// arguments (the student as S, the placement as P, yHere as y when it is
// the running position, y-200 200 twips above it, else its value) and,
// for the flowing renderers, a move of the position 1000 twips down (500
// for the headings), as if they had drawn that much.
class BlockDispatchTest : public DesignedDocumentTest {
protected:
    // Replaces the renderers after the base has made its records. The helpers capture this, so
    // they compare with tamati_ and garage_ as these stand when a block is called.
    void SetUp() override
    {
        DesignedDocumentTest::SetUp();
        documents::BlockRenderers r;
        // An id other than the expected one is written as its number, so a copy without a
        // placement shows 0 where P would stand.
        const auto who = [this](qint64 id) { return id == tamati_ ? QStringLiteral("S") : QString::number(id); };
        const auto where = [this](qint64 id) { return id == garage_ ? QStringLiteral("P") : QString::number(id); };
        // The running position: where the text before the block ended.
        const auto at = [](qint32 yHere) {
            // Relies on the composition having put the running position in lPrinty before it calls
            // a block. With 1100 there, a block given 1100 is recorded as @y, one given 900 as
            // @y-200 and one given 800 as @800.
            const qint32 y = basCV::lPrinty;
            if (yHere == y)
                return QStringLiteral("@y");
            if (yHere == y - 200)
                return QStringLiteral("@y-200");
            return QStringLiteral("@%1").arg(yHere);
        };
        // The move is what a flowing block passes on: the composition goes on from the document's
        // position after the call, so the distance shows up in where "Two" starts.
        const auto flowed = [this](print::Document& d, const QString& call, double by) {
            calls_ << call;
            d.setCurrentY(d.CurrentY() + by);
        };
        r.print_achieved_others = [=, this](qint64 s, print::Document& d, bool) { flowed(d, "achieved_others(" + who(s) + ")", 1000); };
        r.print_achieved_standards = [=, this](qint64 s, print::Document& d, bool) { flowed(d, "achieved_standards(" + who(s) + ")", 1000); };
        r.print_all_standards = [=, this](qint64 s, print::Document& d, bool) { flowed(d, "all_standards(" + who(s) + ")", 1000); };
        // Several fields share this renderer and are told apart by the last argument, the field's
        // number, so it is recorded too.
        r.print_list_of_standards = [=, this](qint64 s, print::Document& d, bool, qint64 p, int n) {
            flowed(d, QStringLiteral("list_of_standards(%1,%2,%3)").arg(who(s), where(p)).arg(n), 1000);
        };
        r.print_learning_planA = [=, this](qint64 s, print::Document& d, bool, qint64 p) { flowed(d, "learning_planA(" + who(s) + "," + where(p) + ")", 1000); };
        r.print_other_notes = [=, this](qint64 s, print::Document& d, bool, qint64 p) { flowed(d, "other_notes(" + who(s) + "," + where(p) + ")", 1000); };
        r.print_visits = [=, this](qint64 s, print::Document& d, bool, qint64 p) { flowed(d, "visits(" + who(s) + "," + where(p) + ")", 1000); };
        r.print_goals_and_tasks = [=, this](qint64 s, print::Document& d, qint64 p, int n) {
            flowed(d, QStringLiteral("goals_and_tasks(%1,%2,%3)").arg(who(s), where(p)).arg(n), 1000);
        };
        r.print_arrangements = [=, this](qint64 s, print::Document& d, qint64 p) { flowed(d, "arrangements(" + who(s) + "," + where(p) + ")", 1000); };
        r.print_comment = [=, this](print::Document& d, qint64 p, int n) { flowed(d, QStringLiteral("comment(%1,%2)").arg(where(p)).arg(n), 1000); };
        // Moves by 500, and the composition then pulls the text back up by 200, so the table below
        // expects +300.
        r.print_headings = [=, this](print::Document& d, int id) { flowed(d, QStringLiteral("headings(%1)").arg(id), 500); };
        // From here on the renderers leave the position alone, so any shift of "Two" would be the
        // composition's own doing.
        r.print_Office_Use = [=, this](print::Document&, qint32 y) { calls_ << "Office_Use(" + at(y) + ")"; };
        r.print_NSID = [=, this](qint64 s, print::Document&, qint32 y) { calls_ << "NSID(" + who(s) + "," + at(y) + ")"; };
        r.print_ethnicities = [=, this](qint64 s, print::Document&, qint32 y) { calls_ << "ethnicities(" + who(s) + "," + at(y) + ")"; };
        r.print_learning_plan = [=, this](qint64 s, print::Document&, qint32 y, qint64 p) {
            calls_ << "learning_plan(" + who(s) + "," + at(y) + "," + where(p) + ")";
        };
        r.print_extras = [=, this](qint64 s, print::Document&, qint32 y, qint64 p) { calls_ << "extras(" + who(s) + "," + at(y) + "," + where(p) + ")"; };
        // The parameter hides the helper of the same name: here it is the number of the box, 1 or
        // 2.
        r.print_tickbox = [=, this](print::Document&, int where, qint32 y) { calls_ << QStringLiteral("tickbox(%1,").arg(where) + at(y) + ")"; };
        documents::set_block_renderers(r);
    }
    void TearDown() override
    {
        // The recorders hold this, so they are taken out before the fixture is torn down.
        documents::set_block_renderers(std::nullopt);
        DesignedDocumentTest::TearDown();
    }

    // "One", the field, "Two" composed as that kind of copy; what was drawn
    // for the field and where "Two" then starts, from where "One" ended:
    // "+0" at the same height, "+1000" below a flowing block, "page 2" at
    // the top of the next page.
    QString dispatched(int field, Composition kind)
    {
        calls_.clear();
        documents::DesignedTemplate t;
        t.details = make_template(QStringLiteral("One\n") + F(field) + QStringLiteral("Two"));
        documents::MergeIds ids{tamati_, 0, 0};
        // The other kinds get a placement of 0, which is why their calls in the table show 0 where
        // these show P.
        if (kind == Composition::Document || kind == Composition::PlacementCopy)
            ids.placement = garage_;
        // An employer's copy has no student, and blocks that need one must not be called for it.
        if (kind == Composition::EmployerCopy)
            ids.student = 0;
        documents::ComposeOptions how;
        how.kind = kind;
        EXPECT_TRUE(documents::compose_designed(doc_, t, ids, false, {}, how));
        doc_.EndDoc();
        const auto texts = drawn(doc_, "richtext");
        const std::optional<Drawn> one = text_named(texts, QStringLiteral("One"));
        if (!one)
            return QStringLiteral("no One");
        // Everything after this is measured from the end of "One", including the pictures below.
        y_ = one->bottom;
        QStringList out = calls_;
        // Photographs do not go through the block renderers, so they are found among the pictures
        // drawn.
        for (const Drawn& p : drawn(doc_, "picture"))
            out << QStringLiteral("picture(@%1)").arg(p.top == y_ ? QStringLiteral("y") : QString::number(p.top));
        // A field that was not carried out shows as its own text, and the result then says so in
        // place of a call.
        for (const Drawn& d : texts)
            if (d.text.contains(QStringLiteral("cv.spec")))
                out << QStringLiteral("text(%1)").arg(d.text);
        const std::optional<Drawn> two = text_named(texts, QStringLiteral("Two"));
        if (!two)
            out << QStringLiteral("no Two");
        else if (two->page > 1)
            out << QStringLiteral("page %1 at %2").arg(two->page).arg(two->top);
        else
            out << QStringLiteral("%1%2").arg(two->top >= y_ ? "+" : "").arg(two->top - y_);
        // The parts are joined by blanks in a fixed order: calls, pictures, field text, then the
        // place of "Two". A heading gives "headings(407) +300", and a field that draws nothing
        // gives "+0" alone.
        return out.join(QLatin1Char(' '));
    }

    QStringList calls_;
    double y_ = 0;
};

// Composes every field once for each of five kinds of copy and compares the record. Blocks about a
// student are left out of the employer's copy, and the two comments are drawn only where there is
// a placement. The office box, the headings, the new page and the tick boxes need no record and
// appear in every kind.
TEST_F(BlockDispatchTest, EachKindOfCopyDrawsItsBlocks)
{
    // Columns: the students window's document, then the batch's student,
    // placement, course and employer copies.
    const struct {
        int field;
        // In the order of the kinds array below; an entry in the wrong column would be compared
        // with another kind's result.
        std::array<const char*, 5> kinds;
    } cases[] = {
        {97, {"achieved_others(S) +1000", "achieved_others(S) +1000", "achieved_others(S) +1000", "achieved_others(S) +1000", "+0"}},
        {98, {"achieved_standards(S) +1000", "achieved_standards(S) +1000", "achieved_standards(S) +1000", "achieved_standards(S) +1000", "+0"}},
        {99, {"all_standards(S) +1000", "all_standards(S) +1000", "all_standards(S) +1000", "all_standards(S) +1000", "+0"}},
        {132, {"list_of_standards(S,P,132) +1000", "list_of_standards(S,0,132) +1000", "list_of_standards(S,P,132) +1000", "list_of_standards(S,0,132) +1000", "+0"}},
        {133, {"list_of_standards(S,P,133) +1000", "list_of_standards(S,0,133) +1000", "list_of_standards(S,P,133) +1000", "list_of_standards(S,0,133) +1000", "+0"}},
        {146, {"list_of_standards(S,P,146) +1000", "list_of_standards(S,0,146) +1000", "list_of_standards(S,P,146) +1000", "list_of_standards(S,0,146) +1000", "+0"}},
        {147, {"learning_planA(S,P) +1000", "learning_planA(S,0) +1000", "learning_planA(S,P) +1000", "learning_planA(S,0) +1000", "+0"}},
        {148, {"other_notes(S,P) +1000", "other_notes(S,0) +1000", "other_notes(S,P) +1000", "other_notes(S,0) +1000", "+0"}},
        {149, {"visits(S,P) +1000", "visits(S,0) +1000", "visits(S,P) +1000", "visits(S,0) +1000", "+0"}},
        {134, {"goals_and_tasks(S,P,134) +1000", "goals_and_tasks(S,0,134) +1000", "goals_and_tasks(S,P,134) +1000", "goals_and_tasks(S,0,134) +1000", "+0"}},
        {135, {"goals_and_tasks(S,P,135) +1000", "goals_and_tasks(S,0,135) +1000", "goals_and_tasks(S,P,135) +1000", "goals_and_tasks(S,0,135) +1000", "+0"}},
        {136, {"arrangements(S,P) +1000", "arrangements(S,0) +1000", "arrangements(S,P) +1000", "arrangements(S,0) +1000", "+0"}},
        {151, {"comment(P,151) +1000", "+0", "comment(P,151) +1000", "+0", "+0"}},
        {152, {"comment(P,152) +1000", "+0", "comment(P,152) +1000", "+0", "+0"}},
        {406, {"Office_Use(@y) +0", "Office_Use(@y) +0", "Office_Use(@y) +0", "Office_Use(@y) +0", "Office_Use(@y) +0"}},
        {407, {"headings(407) +300", "headings(407) +300", "headings(407) +300", "headings(407) +300", "headings(407) +300"}},
        {408, {"NSID(S,@y) +0", "NSID(S,@y) +0", "NSID(S,@y) +0", "NSID(S,@y) +0", "+0"}},
        {409, {"headings(409) +300", "headings(409) +300", "headings(409) +300", "headings(409) +300", "headings(409) +300"}},
        {410, {"headings(410) +300", "headings(410) +300", "headings(410) +300", "headings(410) +300", "headings(410) +300"}},
        {411, {"ethnicities(S,@y) +0", "ethnicities(S,@y) +0", "ethnicities(S,@y) +0", "ethnicities(S,@y) +0", "+0"}},
        // Placed at the running position in every kind of copy.
        {412, {"learning_plan(S,@y,P) +0", "learning_plan(S,@y,0) +0", "learning_plan(S,@y,P) +0", "learning_plan(S,@y,0) +0", "+0"}},
        {413, {"extras(S,@800,P) +0", "extras(S,@800,0) +0", "extras(S,@800,P) +0", "extras(S,@800,0) +0", "+0"}},
        {414, {"page 2 at 800", "page 2 at 800", "page 2 at 800", "page 2 at 800", "page 2 at 800"}},
        {415, {"tickbox(1,@y) +0", "tickbox(1,@y) +0", "tickbox(1,@y) +0", "tickbox(1,@y) +0", "tickbox(1,@y) +0"}},
        {416, {"tickbox(2,@y-200) +0", "tickbox(2,@y-200) +0", "tickbox(2,@y-200) +0", "tickbox(2,@y-200) +0", "tickbox(2,@y-200) +0"}},
        {81, {"picture(@y) +0", "picture(@y) +0", "picture(@y) +0", "picture(@y) +0", "+0"}},
        {82, {"picture(@y) +0", "picture(@y) +0", "picture(@y) +0", "picture(@y) +0", "+0"}},
        {83, {"picture(@y) +0", "picture(@y) +0", "picture(@y) +0", "picture(@y) +0", "+0"}},
    };
    const Composition kinds[] = {Composition::Document, Composition::StudentCopy, Composition::PlacementCopy,
                                 Composition::CourseCopy, Composition::EmployerCopy};
    for (const auto& c : cases)
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(std::to_string(c.field) + " kind " + std::to_string(k));
            EXPECT_EQ(dispatched(c.field, kinds[k]).toStdString(), c.kinds[k]);
        }
}

// A block that ends within a line of the bottom margin, or below it, leaves
// the next text no room: the text starts at the top of the next page, all
// of it.
TEST_F(BlockDispatchTest, TextWithNoRoomLeftGoesOnTheNextPage)
{
    // The first end is 15938, 100 twips above the bottom margin and too little for a line; the
    // second is 16338, already below the margin.
    for (double end : {16838 - 800 - 100.0, 16838 - 800 + 300.0}) {
        SCOPED_TRACE(end);
        documents::BlockRenderers r;
        // Nothing is drawn: the block only leaves the position where a long one would have ended.
        r.print_all_standards = [end](qint64, print::Document& d, bool) { d.setCurrentY(end); };
        documents::set_block_renderers(r);
        for (Composition kind : {Composition::Document, Composition::StudentCopy, Composition::PlacementCopy,
                                 Composition::CourseCopy}) {
            SCOPED_TRACE(int(kind));
            documents::DesignedTemplate t;
            t.details = make_template(QStringLiteral("One\n") + F(99) + QStringLiteral("Two\nThree"));
            documents::ComposeOptions how;
            how.kind = kind;
            ASSERT_TRUE(documents::compose_designed(doc_, t, {tamati_, 0, 0}, false, {}, how));
            doc_.EndDoc();
            const auto texts = drawn(doc_, "richtext");
            ASSERT_EQ(texts.size(), 2u);
            // Both lines arrive as one fragment on page 2, so neither was left behind on the first
            // page or split off.
            EXPECT_EQ(texts[1].text, QStringLiteral("Two\nThree"));
            EXPECT_EQ(texts[1].page, 2);
            EXPECT_EQ(texts[1].top, documents::kTopMargin);
            EXPECT_EQ(doc_.PageCount(), 2);
        }
    }
}

// A page with no room between its margins takes no text, however many pages
// are added: the merge stops and says so instead of adding pages for ever.
TEST_F(BlockDispatchTest, APageWithNoRoomStopsTheMerge)
{
    // Together the margins take 18000 twips of a page 16838 high, so the room between them is less
    // than nothing.
    doc_.setMarginTop(9000);
    doc_.setMarginBottom(9000);
    documents::DesignedTemplate t;
    t.details = make_template(QStringLiteral("Nowhere to go"));
    documents::ComposeOptions how;
    // The single merge is the kind that keeps the document's own margins; the others would set 800
    // and find room.
    how.kind = Composition::SingleMerge;
    // The answer is laid ready before the call because the message is put up while composing, when
    // the test cannot step in.
    ui::script::answer(ui::vbOK);
    EXPECT_FALSE(documents::compose_designed(doc_, t, {tamati_, 0, 0}, false, {}, how));
    // The merge may try another page or two, but it has to give up soon.
    EXPECT_LE(doc_.PageCount(), 3);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("no room"))) << errors_[0].toStdString();
    errors_.clear();
}

// The design page's merge draws no block: each block field prints as its
// own text on a line of its own, and the text goes on below it.
TEST_F(BlockDispatchTest, TheSingleMergePrintsBlockFieldsAsText)
{
    // Photographs, flowing blocks, fixed ones, headings and the page break are all represented,
    // since the other kinds of copy treat each of these differently.
    for (int field : {81, 97, 132, 151, 406, 407, 412, 413, 414, 416}) {
        SCOPED_TRACE(field);
        const QString got = dispatched(field, Composition::SingleMerge);
        // The field's braces are gone but its name and number are printed. The plus sign also
        // shows that "Two" is still on page 1, even for the new page field 414.
        EXPECT_TRUE(got.startsWith(QStringLiteral("text(cv.spec(%1)) +").arg(field))) << got.toStdString();
        // A shift of 0 would put "Two" on the same height as the field's text, so there has to be
        // a real one.
        EXPECT_FALSE(got.endsWith(QStringLiteral(" +0"))) << got.toStdString();
    }
}

}  // namespace
