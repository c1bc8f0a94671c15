// Fitting a text to the room it has on its line: set smaller down to the
// readable floor, then cut with a mark; captions fitted to their boxes within
// the printable area; and a caption's text cut at its box's edges, so that a
// PDF holds what the page shows and no hidden rest.
#include "platform/print/print.h"
#include "support/qt_print.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

print::Font value_font(double size = 16) { return print::Font{QStringLiteral("Arial"), size, true, false}; }

TEST(PrintFit, TextsFitTheirRoomWholeSmallerOrCut)
{
    const QString names = QStringLiteral("Elizabeth Catherine");
    const QString family = QStringLiteral("Ngāti Whātua O'Sullivan-Te Whārekāwakawa Montgomer");
    const double namesWidth = print::text_width(value_font(), names);
    const print::FitRule noCut{print::kReadableFloor, QString(), false};
    struct Case {
        const char* what;
        QString text;
        double size, room;
        print::FitRule rule;
        enum { Whole, Smaller, Cut, Refused } expect;
    };
    const Case cases[] = {
        {"fits as asked", names, 16, namesWidth + 1, {}, Case::Whole},
        {"exactly its room", names, 16, namesWidth, {}, Case::Whole},
        {"set smaller", names, 16, namesWidth * 0.6, {}, Case::Smaller},
        {"smaller, a figure that may not be cut", QStringLiteral("-123456789.12"), 10,
         print::text_width(value_font(10), QStringLiteral("-123456789.12")) * 0.8, noCut, Case::Smaller},
        {"cut at the floor", family, 16, 2000, {}, Case::Cut},
        {"asked below the floor: cut at its own size", family, 5, 2000, {}, Case::Cut},
        {"a figure refused rather than cut", QStringLiteral("-123456789.12"), 10, 300, noCut, Case::Refused},
        {"no room even for the mark", family, 16, 20, {}, Case::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const print::FittedText f = print::fit_text(c.text, value_font(c.size), c.room, c.rule);
        EXPECT_LE(f.width, c.room + 0.01);
        EXPECT_NEAR(f.width, print::text_width(f.font, f.text), 0.01) << "the width is that of the text as drawn";
        EXPECT_EQ(f.font.name, QStringLiteral("Arial"));
        EXPECT_TRUE(f.font.bold);
        switch (c.expect) {
        case Case::Whole:
            EXPECT_EQ(f.text, c.text);
            EXPECT_TRUE(f.whole);
            EXPECT_EQ(f.font.size, c.size);
            break;
        case Case::Smaller:
            EXPECT_EQ(f.text, c.text);
            EXPECT_TRUE(f.whole);
            EXPECT_LT(f.font.size, c.size);
            EXPECT_GE(f.font.size, print::kReadableFloor);
            // The largest size that fits: a twentieth of a point more does not.
            EXPECT_GT(print::text_width(value_font(f.font.size + 0.05), c.text), c.room);
            break;
        case Case::Cut: {
            EXPECT_FALSE(f.whole);
            EXPECT_EQ(f.font.size, std::min(c.size, print::kReadableFloor)) << "cut only at the floor";
            ASSERT_TRUE(f.text.endsWith(kEllipsis)) << f.text;
            const QString start = f.text.chopped(1);
            EXPECT_TRUE(c.text.startsWith(start)) << f.text;
            EXPECT_FALSE(start.endsWith(u' ')) << "no blank before the mark";
            // The most that fits: one character more and the mark do not.
            EXPECT_GT(print::text_width(f.font, c.text.left(start.size() + 1) + kEllipsis), c.room);
            break;
        }
        case Case::Refused:
            EXPECT_EQ(f.text, QString());
            EXPECT_FALSE(f.whole);
            break;
        }
    }
    const print::FittedText empty = print::fit_text(QString(), value_font(), 0);
    EXPECT_TRUE(empty.whole);
    EXPECT_EQ(empty.text, QString());
    // A mark of the caller's own.
    EXPECT_TRUE(print::fit_text(family, value_font(), 3000, {print::kReadableFloor, QStringLiteral("..."), true})
                    .text.endsWith(QStringLiteral("...")));
}

// A name whose macrons are letters followed by their combining marks is never
// cut between a letter and its macron, whatever the room.
TEST(PrintFit, ACutKeepsALetterWithItsMarks)
{
    const QString name = QStringLiteral("Te Wha\u0304reka\u0304wakawa Nga\u0304ti Wha\u0304tua");
    for (double room = 100; room < print::text_width(value_font(print::kReadableFloor), name); room += 15) {
        const print::FittedText f = print::fit_text(name, value_font(), room);
        if (f.text.isEmpty())
            continue;
        ASSERT_TRUE(f.text.endsWith(kEllipsis)) << room;
        const QString start = f.text.chopped(1);
        EXPECT_NE(name.at(start.size()), QChar(0x0304)) << "cut before a macron at room " << room << ": " << f.text;
    }
}

// A caption's fitting takes the box's width within the page's printable area,
// and gives back a canvas font, in whole device pixels, that the text fits.
TEST(PrintFit, CaptionsFitTheirBoxWithinThePrintableArea)
{
    print::Document d;
    d.setCanvasResolution(600);
    d.StartDoc();
    print::Canvas c = d.Canvas();
    const QRectF printable = d.PrintableArea();
    EXPECT_EQ(printable, QRectF(240, 240, print::kA4Width - 480, print::kA4Height - 480));
    const double unit = 1440.0 / 600;   // twips a pixel
    const print::CanvasFont font{QStringLiteral("Arial"), 133, 1000, false};   // 16 points at 600 dpi
    const QString text = QStringLiteral("Ngāti Whātua O'Sullivan-Te Whārekāwakawa Montgomer");

    // A box running off the paper: the room ends at the printable area's edge.
    const QRect offPaper(int(9000 / unit), 100, int(6600 / unit), 333);
    const print::FittedCaption f = c.FitText(text, offPaper, font);
    EXPECT_FALSE(f.whole);
    EXPECT_LT(f.font.cellHeight, font.cellHeight);
    const QRect measured = c.DrawText(f.text, offPaper, f.font, print::DT_CALCRECT);
    EXPECT_LE((offPaper.left() + measured.width()) * unit, printable.right());

    // A box with room enough: the caption and its font as they were.
    const QRect wide(100, 100, int(11000 / unit), 333);
    const print::FittedCaption same = c.FitText(QStringLiteral("Mereana"), wide, font);
    EXPECT_EQ(same.text, QStringLiteral("Mereana"));
    EXPECT_EQ(same.font.cellHeight, font.cellHeight);
    EXPECT_TRUE(same.whole);

    // Set smaller in whole pixels: the text fits the font the canvas makes.
    const QRect narrow(100, 100, int(2600 / unit), 333);
    const print::FittedCaption smaller = c.FitText(QStringLiteral("Elizabeth Catherine"), narrow, font);
    EXPECT_TRUE(smaller.whole);
    EXPECT_EQ(smaller.text, QStringLiteral("Elizabeth Catherine"));
    EXPECT_LT(smaller.font.cellHeight, font.cellHeight);
    EXPECT_LE(c.DrawText(smaller.text, narrow, smaller.font, print::DT_CALCRECT).width(), narrow.width());
    d.EndDoc();
}

QString pdf_text(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        ADD_FAILURE() << "pdftotext failed";
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A caption longer than its box: what lies past the box is neither shown nor
// in the PDF's text, at either side and below; a search or a copy of the page
// finds what a reader sees.
TEST(PrintFit, ACaptionsTextIsCutAtItsBoxInThePdfToo)
{
    QTemporaryDir dir;
    print::Document d;
    d.StartDoc();   // canvas at 1440 dpi: device pixels are twips
    print::Canvas c = d.Canvas();
    const print::CanvasFont font{QStringLiteral("Arial"), 200, 400, false};
    // A title running on under the next columns, cut at the right.
    c.DrawText(QStringLiteral("Demonstrate knowledge of safe working practices underneath"), QRect(1000, 1000, 2500, 200),
               font, print::DT_LEFT);
    // A figure right-aligned in a narrow box, cut at the left.
    c.DrawText(QStringLiteral("-987654321.12"), QRect(1000, 2000, 700, 200), font, print::DT_RIGHT);
    // Three lines in a box that holds two.
    c.DrawText(QStringLiteral("first line\rsecond line\rthird line"), QRect(1000, 3000, 5000, 400), font, 0);
    d.EndDoc();

    std::vector<const print::CaptionOp*> caps;
    for (const print::Op& op : d.pages().front().ops)
        if (auto* cap = std::get_if<print::CaptionOp>(&op))
            caps.push_back(cap);
    ASSERT_EQ(caps.size(), 3u);
    for (const print::CaptionOp* cap : caps)
        for (const print::TextOp& t : cap->lines) {
            EXPECT_GE(t.x, cap->clip.left() - 0.5) << t.text;
            EXPECT_LE(t.x + print::text_width(t.font, t.text), cap->clip.right() + 0.5) << t.text;
        }
    ASSERT_EQ(caps[0]->lines.size(), 1u);
    const QString title = caps[0]->lines.front().text;
    EXPECT_TRUE(title.startsWith(QStringLiteral("Demonstrate"))) << title;
    EXPECT_LT(title.size(), 40) << title;
    ASSERT_EQ(caps[1]->lines.size(), 1u);
    const QString figure = caps[1]->lines.front().text;
    EXPECT_TRUE(QStringLiteral("-987654321.12").endsWith(figure)) << figure;
    EXPECT_FALSE(figure.startsWith(u'-')) << figure;
    EXPECT_EQ(caps[2]->lines.size(), 2u);

    const QString pdf = dir.filePath(QStringLiteral("cut.pdf"));
    ASSERT_TRUE(print::save_pdf(d, pdf));
    const QString text = pdf_text(pdf);
    EXPECT_TRUE(text.contains(title)) << text;
    EXPECT_FALSE(text.contains(QStringLiteral("underneath"))) << text;
    EXPECT_TRUE(text.contains(figure)) << text;
    EXPECT_FALSE(text.contains(QStringLiteral("-987"))) << text;
    EXPECT_TRUE(text.contains(QStringLiteral("second line"))) << text;
    EXPECT_FALSE(text.contains(QStringLiteral("third"))) << text;
}

}  // namespace
