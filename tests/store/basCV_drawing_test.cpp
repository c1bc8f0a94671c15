// Captions of the printed forms and the drawing helpers of the common module.
#include "platform/print/print.h"
#include "platform/print/print_private.h"
#include "store/basCV.h"
#include "support/qt_print.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using basCV::Drawcaption;
using print::Document;

// The space after `kind` makes the whole first word match, so a kind that merely begins the same
// way is left out. The result keeps the dump's order and is empty when nothing matches.
QStringList dump_lines(const Document& d, const QString& kind)
{
    QStringList out;
    for (const QString& l : print::dump(d).split('\n'))
        if (l.startsWith(kind + ' '))
            out << l;
    return out;
}

// Returns a pointer into the document's own pages, so `d` must outlive it. Null means no caption
// was drawn; with several, the test fails but goes on with the last one.
const print::CaptionOp* only_caption(const Document& d)
{
    const print::CaptionOp* found = nullptr;
    for (const print::Page& p : d.pages())
        for (const print::Op& op : p.ops)
            if (auto* c = std::get_if<print::CaptionOp>(&op)) {
                EXPECT_EQ(found, nullptr) << "more than one caption";
                found = c;
            }
    return found;
}

TEST(Drawcaption, WorkedValues)
{
    // The band is as tall as the measured text and shares the box's middle. With top 100, height
    // 50 and text 20 high, it starts at 100 + (50 - 20) / 2 = 115. Height 51 gives 15.5, which
    // becomes 16. In a box only 10 high the text sticks out by 5 on both sides, from 95 to 115.
    struct Band { int top, height, measuredBottom, bandTop, bandBottom; };
    for (const Band& b : {Band{100, 50, 120, 115, 135}, Band{100, 51, 120, 116, 136}, Band{100, 10, 120, 95, 115},
                          Band{0, 0, 20, -10, 10}}) {
        const basCV::CaptionBand got = basCV::caption_band(b.top, b.height, b.top, b.measuredBottom);
        EXPECT_EQ(got.top, b.bandTop) << b.height;
        EXPECT_EQ(got.bottom, b.bandBottom) << b.height;
    }
    // The cell is size * dpi / 72, rounded: 10 points at 600 dpi is 83.33, so 83, and 11 at 96 is
    // 14.67, so 15. The exact half, 9 at 100 = 12.5, goes to 12.
    struct Height { float size; int dpi; int cell; };
    for (const Height& h : {Height{10, 600, 83}, Height{9, 100, 12}, Height{11, 96, 15}, Height{12, 1440, 240}})
        EXPECT_EQ(basCV::caption_font_height(h.size, h.dpi), h.cell) << h.size << " at " << h.dpi;
    // Pixels are twips * dpi / 1440, rounded: 12040 * 600 / 1440 = 5016.67 gives 5017. A
    // resolution of zero or below leaves the value in twips. The last case passes 32767, so a
    // 16-bit result would not do.
    struct Scale { double twips; int dpi; int px; };
    for (const Scale& s : {Scale{12040, 600, 5017}, Scale{800, 1440, 800}, Scale{800, 0, 800}, Scale{800, -1, 800},
                           Scale{30, 96, 2}, Scale{16700, 4000, 46389}})
        EXPECT_EQ(basCV::twips_to_device(s.twips, s.dpi), s.px) << s.twips << " at " << s.dpi;
    // The scale is the way back, twips per device pixel: 1440 / 600 = 2.4, and 1 when the
    // resolution is zero.
    EXPECT_EQ(basCV::device_scale(0), 1.0f);
    EXPECT_FLOAT_EQ(basCV::device_scale(600), 2.4f);
}

TEST(Drawcaption, SizesWeightsCentringAndEmptyCaptions)
{
    struct Case {
        float size;
        int bold;
        int italic;
        float drawnSize;   // points the caption's cell height stands for
        bool isBold;
        bool isItalic;
    };
    // Sizes 3, 0 and -2 are all drawn at 10 points, while 3.5 is kept. For bold and italic, -1
    // switches the style on and 1 does not.
    for (const Case& c : {Case{3, 0, 0, 10, false, false}, Case{0, -1, 0, 10, true, false}, Case{-2, 1, -1, 10, false, true},
                          Case{3.5f, 0, 0, 3.5f, false, false}, Case{12, -1, 1, 12, true, false}}) {
        Document d;
        d.setCanvasResolution(600);
        d.StartDoc();
        d.setTextColor(print::RGB(255, 255, 255));
        // The box is given in device pixels, while the lines recorded in the document are in
        // twips; hence the factor 2.4 in the checks below.
        Drawcaption("Student Details", d.Canvas(), 375, 1500, 2750, 333, 0, "", c.size, c.bold, c.italic);
        const print::CaptionOp* cap = only_caption(d);
        ASSERT_NE(cap, nullptr);
        ASSERT_EQ(cap->lines.size(), 1u);
        const print::TextOp& line = cap->lines.front();
        EXPECT_EQ(line.font.name, "Arial") << "an empty face is Arial";
        EXPECT_EQ(line.font.bold, c.isBold);
        EXPECT_EQ(line.font.italic, c.isItalic);
        EXPECT_EQ(line.colour, print::RGB(255, 255, 255)) << "the document's text colour";
        const int cell = basCV::caption_font_height(c.drawnSize, 600);
        // The tolerance is 0.6 of a device pixel in twips, which allows for the cell having been
        // rounded to whole pixels.
        EXPECT_NEAR(print::cell_height(line.font), cell * 2.4, 2.4 * 0.6) << c.size;
        // Centred: the band of one cell height stands in the middle of the box.
        const basCV::CaptionBand band = basCV::caption_band(1500, 333, 1500, 1500 + cell);
        EXPECT_EQ(cap->box, QRect(375, band.top, 2750, band.bottom - band.top));
        EXPECT_DOUBLE_EQ(line.y, band.top * 2.4);
        EXPECT_DOUBLE_EQ(line.x, 375 * 2.4);
    }
    // ptop: drawn from the box's top, wrapped with flag 16.
    Document d;
    d.StartDoc();
    Drawcaption("one two three four five six", d.Canvas(), 1000, 2000, 1500, 800, 16, "Arial", 12, 0, 0, 1);
    const print::CaptionOp* cap = only_caption(d);
    ASSERT_NE(cap, nullptr);
    // With the last argument set, the box keeps its full height instead of shrinking to one cell,
    // which leaves room for the wrapped lines.
    EXPECT_EQ(cap->box, QRect(1000, 2000, 1500, 800));
    EXPECT_GT(cap->lines.size(), 1u);
    EXPECT_EQ(cap->lines.front().y, 2000);
    // An empty caption draws nothing at all.
    Document e;
    e.StartDoc();
    Drawcaption("", e.Canvas(), 0, 0, 100, 100, 0, "Arial", 12, -1, 0);
    EXPECT_TRUE(dump_lines(e, "caption").isEmpty());
    // High resolutions: no 16-bit limit on boxes.
    Document h;
    // At 4000 dpi the top of 16000 twips becomes pixel 44444, beyond what a signed 16-bit number
    // holds.
    h.setCanvasResolution(4000);
    h.StartDoc();
    Drawcaption("Bottom line", h.Canvas(), basCV::twips_to_device(900, 4000), basCV::twips_to_device(16000, 4000),
                basCV::twips_to_device(6600, 4000), basCV::twips_to_device(800, 4000), 0, "Arial", 12, 0, 0);
    ASSERT_NE(only_caption(h), nullptr);
    // The box's middle is 16000 + 800 / 2 = 16400 twips, and half of a 12-point cell of 240 twips
    // adds 120.
    EXPECT_NEAR(only_caption(h)->clip.bottom(), 16400 + 120, 130);
}

// With a fit rule, a caption too wide for its box is set smaller and stays
// centred in the box at its smaller size; one that would be cut although its
// rule forbids it is not drawn at all, and the caller is told.
TEST(Drawcaption, FittedToItsBoxAndCentredAtTheSizeItIsSet)
{
    Document d;
    d.setCanvasResolution(600);
    d.StartDoc();
    const print::FitRule rule;
    // The cell the caption would have at its full 16 points, 133 pixels, against which the smaller
    // one is compared. The box is 667 pixels wide, about 1600 twips.
    const int cell = basCV::caption_font_height(16, 600);
    // "Elizabeth Catherine" at 16 points bold needs some 3,000 twips.
    EXPECT_TRUE(Drawcaption("Elizabeth Catherine", d.Canvas(), 1750, 1750, 667, 333, 0, "Arial", 16, -1, 0, 0, &rule));
    const print::CaptionOp* cap = only_caption(d);
    ASSERT_NE(cap, nullptr);
    ASSERT_EQ(cap->lines.size(), 1u);
    EXPECT_EQ(cap->lines.front().text, "Elizabeth Catherine");
    EXPECT_LT(cap->box.height(), cell) << "a smaller cell";
    EXPECT_NEAR(cap->box.top() + cap->box.height() / 2.0, 1750 + 333 / 2.0, 1.0) << "centred in the box";
    // The text width comes in twips and is divided by 2.4 before it is added to the box's pixel
    // position.
    EXPECT_LE((cap->box.left() + print::text_width(cap->lines.front().font, cap->lines.front().text) / 2.4), 1750 + 667);

    Document refused;
    refused.setCanvasResolution(600);
    refused.StartDoc();
    // The last value forbids cutting the text. Sixteen bold characters can't fit in 200 pixels, or
    // 480 twips, so the call returns false.
    const print::FitRule whole{print::kReadableFloor, QString(), false};
    EXPECT_FALSE(Drawcaption("-123456789012.34", refused.Canvas(), 1750, 1750, 200, 333, 2, "Arial", 10, -1, 0, 0, &whole));
    EXPECT_EQ(only_caption(refused), nullptr) << "nothing drawn";
}

// A program that can't start, overruns 60 seconds or exits with an error fails the test, but its
// output is still returned, so callers check what they got before using it.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        ADD_FAILURE() << program << " failed";
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Drawcaption, InAPdfWhiteOnBlueCentredAndClipped)
{
    QTemporaryDir dir;
    Document d;
    d.StartDoc();   // canvas at 1440 dpi: device pixels are twips
    d.setBrushColor(print::RGB(0, 88, 165));
    // The blue area reaches from 3700 to 4200 twips down the page. The rows sampled later lie
    // inside it, so a light pixel there can only come from lettering.
    d.DrawRectangle(800, 3700, 11200, 4200);
    d.setTextColor(print::RGB(255, 255, 255));
    Drawcaption("Heading", d.Canvas(), 900, 3550, 6600, 800, 0, "Arial", 12, 0, 0);
    // A caption longer than its box, cut at the box's right edge (x 2900).
    Drawcaption("WWWWWWWWWWWWWWWWWWWWWWWW", d.Canvas(), 900, 3850, 2000, 300, 0, "Arial", 12, -1, 0);
    d.EndDoc();
    const QString pdf = dir.filePath("caption.pdf");
    ASSERT_TRUE(print::save_pdf(d, pdf));

    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    // The tool prints a box for every word; the pattern takes the top and bottom of "Heading"
    // alone.
    const auto m = QRegularExpression(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Heading<)re").match(html);
    ASSERT_TRUE(m.hasMatch()) << html;
    const double top = m.captured(1).toDouble(), bottom = m.captured(2).toDouble();
    EXPECT_NEAR(bottom - top, 12.0, 0.3) << "a 12-point caption's box is 12 points tall";
    // The tool measures in points from the top of the page, and 20 twips make a point: the middle,
    // 3950 twips, is 197.5 points.
    EXPECT_NEAR((top + bottom) / 2 * 20, 3550 + 400, 30) << "centred in its box within 30 twips";

    // At 144 dpi one image pixel covers 1440 / 144 = 10 twips, which is why `px` divides by 10.
    // With `-singlefile` the image name gets no page number, so the name loaded below is known.
    run("pdftoppm", {"-r", "144", "-png", "-singlefile", pdf, dir.filePath("caption")});
    const QImage img(dir.filePath("caption.png"));
    ASSERT_FALSE(img.isNull());
    auto px = [&](double x, double y) { return QColor(img.pixel(int(x / 10), int(y / 10))); };
    // The two ranges stop short of the edge at 2900 on either side, so that blended pixels on the
    // edge itself count for neither.
    int whiteInside = 0, whiteBeyond = 0;
    for (double y = 3860; y < 4140; y += 10) {
        for (double x = 910; x < 2890; x += 10)
            whiteInside += px(x, y).lightness() > 200;
        for (double x = 2920; x < 5000; x += 10)
            whiteBeyond += px(x, y).lightness() > 200;
    }
    EXPECT_GT(whiteInside, 50) << "white letters";
    EXPECT_EQ(whiteBeyond, 0) << "nothing past the box's right edge";
    // This point lies within the first caption's box but well to the right of its word, so a
    // painted background would show here.
    EXPECT_EQ(px(6000, 4100), QColor(0, 88, 165)) << "no background of its own";
}

// ---------------------------------------------------------------- helpers

void blue_white_state(Document& d)
{
    // These settings differ from the ones the helpers are asked to draw with, so any that a helper
    // failed to put back would show in `expect_state`. The two functions list the same values and
    // must be changed together.
    d.setFontName("Times New Roman");
    d.setFontSize(10.5);
    d.setFontBold(false);
    d.setFontItalic(true);
    d.setTextColor(16711680);
    d.setPenColor(16711680);
    d.setPenWidth(7);
    d.setPenStyle(print::psDot);
    d.setBrushColor(16777215);
    d.setBrushStyle(print::bsTransparent);
}

// `after` names the helper that has just run, so that a failure tells which one left a setting
// changed.
void expect_state(const Document& d, const char* after)
{
    EXPECT_EQ(d.FontName(), "Times New Roman") << after;
    EXPECT_EQ(d.FontSize(), 10.5) << after;
    EXPECT_FALSE(d.FontBold()) << after;
    EXPECT_TRUE(d.FontItalic()) << after;
    EXPECT_EQ(d.TextColor(), 16711680u) << after;
    EXPECT_EQ(d.PenColor(), 16711680u) << after;
    EXPECT_EQ(d.PenWidth(), 7) << after;
    EXPECT_EQ(d.PenStyle(), print::psDot) << after;
    EXPECT_EQ(d.BrushColor(), 16777215u) << after;
    EXPECT_EQ(d.BrushStyle(), print::bsTransparent) << after;
}

TEST(DrawingHelpers, PutTheSettingsBackAndDrawWhatTheyAreAsked)
{
    Document d;
    d.StartDoc();
    blue_white_state(d);

    basCV::Draw_text(d, "Pathways", 1000, 2000, 3000, 600, "Arial", 16, true, false, true, true, print::RGB(0, 88, 165));
    expect_state(d, "Draw_text");
    basCV::Draw_line(d, 1000, 5000, 1200, 4600, print::psSolid, 30, 0);   // a rising stroke
    expect_state(d, "Draw_line");
    basCV::Draw_rectangle(d, 1000, 6000, 2000, 500, print::bsSolid, 0, 10, print::psSolid, 255);   // fill 0 keeps the brush
    expect_state(d, "Draw_rectangle");
    basCV::Draw_rectangle(d, 1000, 7000, 2000, 500, print::bsSolid, 65280, 10, print::psSolid, 255);
    // The circle takes no pen style of its own, so this one is set on the document first. The next
    // check shows that the helper left it alone, and the dotted style must return before
    // `expect_state`.
    d.setPenStyle(print::psTransparent);
    basCV::Draw_circle(d, 5000, 5000, 300, print::bsSolid, 15, 0, 255);
    EXPECT_EQ(d.PenStyle(), print::psTransparent);
    d.setPenStyle(print::psDot);
    expect_state(d, "Draw_circle");

    // The expected place is worked out from the measured text: half of the width and height left
    // over in the box is added to its corner. The font must match the one passed to `Draw_text`.
    const print::Font f{"Arial", 16, true};
    const double w = print::text_width(f, "Pathways"), h = print::line_spacing(f);
    EXPECT_EQ(dump_lines(d, "text"), QStringList(QStringLiteral("text %1,%2 Arial 16 bold colour=10835968 \"Pathways\"")
                                                     .arg(print::detail::num(1000 + (3000 - w) / 2),
                                                          print::detail::num(2000 + (600 - h) / 2))));
    EXPECT_DOUBLE_EQ(d.CurrentX(), 1000 + (3000 - w) / 2 + w) << "where the text ended";
    EXPECT_EQ(dump_lines(d, "line"), QStringList("line 1000,5000 1200,4600 pen=0/30/0"));
    // Rectangles are given by corner and size but dumped as two corners: 1000 + 2000 = 3000 and
    // 6000 + 500 = 6500. The first keeps the document's brush colour, 16777215, because its fill
    // is 0, though its brush style is still solid.
    EXPECT_EQ(dump_lines(d, "rect"), QStringList({"rect 1000,6000 3000,6500 pen=0/10/255 brush=0/16777215",
                                                  "rect 1000,7000 3000,7500 pen=0/10/255 brush=0/65280"}));
    EXPECT_EQ(dump_lines(d, "circle"), QStringList("circle 5000,5000 r=300 pen=5/15/0 brush=0/255"))
        << "the circle takes the document's pen style: no outline";
}

TEST(DrawingHelpers, TextIsNeverClippedOrWrapped)
{
    Document d;
    d.StartDoc();
    const QString longText = "A caption far wider than the little box it was given to sit in";
    // The last two flags centre the text across and down the box. Here only the first is set, so
    // the text keeps the box's top at 3000.
    basCV::Draw_text(d, longText, 2000, 3000, 500, 300, "Arial", 10, false, false, true, false);
    basCV::Draw_text(d, longText, 2000, 4000, 500, 300, "Arial", 10, false, false, false, false);
    basCV::Draw_text(d, 12, 2000, 5000, 500, 300, "Arial", 10, false, false, false, false);
    basCV::Draw_text(d, "", 2000, 6000, 500, 300, "Arial", 10, false, false, false, false);
    const QStringList texts = dump_lines(d, "text");
    // Four calls leave three texts, as the empty one records nothing. The number 12 is drawn as
    // its digits.
    ASSERT_EQ(texts.size(), 3);
    // The default font is measured in place of the Arial 10 asked for above, so the check relies
    // on both giving the same width. As the text is wider than 500, (500 - w) / 2 is negative and
    // moves the start to the left.
    const double w = print::text_width(print::Font(), longText);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("text %1,3000 ").arg(print::detail::num(2000 + (500 - w) / 2))))
        << texts[0] << ": starts left of the box by half the excess";
    EXPECT_TRUE(texts[1].startsWith("text 2000,4000 ")) << texts[1];
    EXPECT_TRUE(texts[0].endsWith('"' + longText + '"'));
    EXPECT_TRUE(texts[2].endsWith("\"12\""));
}

}  // namespace
