// The two pages of the vocational pathways summary: where the summary page
// puts its badges, bars, scales and targets for given credits, and the
// explanation page's fixed lines and results table; both also as PDF files
// read back with the poppler tools.
#include "students/pathways/pathways_pages.h"

#include "platform/ui/grid.h"
#include "support/pdf_overlap.h"
#include "support/qt_print.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using pathways::SummaryPage;

namespace {

// Starts an external tool, waits up to 60 seconds and returns its standard output read as UTF-8. A
// timeout or a non-zero exit code records a failure with the tool's error output and returns an
// empty string. The failure is not fatal, so the calling test goes on, and its text checks then
// run against nothing.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The baseline that the summary tests start from: headings only, with credits, targets and logo
// left at their defaults. The names carry macrons, so non-ASCII text is exercised throughout, and
// 9 March has a one-digit day and month that differ, so "09/03/2026" pins both the zero padding
// and the day-first order.
SummaryPage page()
{
    SummaryPage p;
    p.school = QStringLiteral("Tarnwick College");
    p.preferred = QStringLiteral("Hēmi");
    p.familyName = QStringLiteral("Ngāta");
    p.today = QDate(2026, 3, 9);
    return p;
}

// Draws the page into a fresh document and returns its text dump, one drawing operation to a line,
// which the tests search for substrings. Also checks that the generator closes the document itself
// and stays on one page.
QString drawn(const SummaryPage& p)
{
    print::Document v;
    pathways::generate_pathways(v, p);
    EXPECT_TRUE(v.isEnded());
    EXPECT_EQ(v.PageCount(), 1);
    return print::dump(v);
}

// ================================================================ the summary page

TEST(SummaryPage, AStudentWithNoStandards)
{
    const QString d = drawn(page());
    // Positions are in twips, 20 to a point, so 16838x11906 is A4 landscape. Colours are numbers
    // with blue in the high byte and red in the low: 5898465 is hex 5A00E1, which is red 225,
    // green 0, blue 90, the same red that TheSummaryPage samples from the rendered file.
    const char* const expected[] = {
        "page 1 landscape 16838x11906",
        "text 400,440 Arial 16 bold colour=0 \"Tarnwick College\"",
        "text 11838,440 Arial 16 bold colour=0 \"Date 09/03/2026\"",
        "text 400,1000 Arial 18 bold colour=0 \"Hēmi Ngāta  :  Summary of Vocational Pathways Progress\"",
        "rect 800,2000 15800,3800 pen=5/10/0 brush=0/12105912",
        // three red badges with crosses
        "circle 2000,2400 r=230 pen=0/60/16777215 brush=0/5898465",
        "circle 6100,2400 r=230 pen=0/60/16777215 brush=0/5898465",
        "circle 10200,2400 r=230 pen=0/60/16777215 brush=0/5898465",
        "line 1900,2300 2100,2500 pen=0/60/16777215",
        // literacy: no credits, "Target 10" at x + 1660, the marker at x + 2600, 0/0
        "text 4160,3400 Arial 11 bold colour=0 \"Target 10\"",
        "rect 2500,2700 2500,3300 pen=0/10/1861888 brush=0/57750",
        "text 1600,2850 Arial 13 bold colour=0 \"0/0\"",
        "line 5100,2730 5100,3270 pen=0/40/16777215",
        // Level 2: the grey 80-credit scale
        "text 14800,3400 Arial 11 bold colour=0 \"80\"",
        "text 13750,3400 Arial 11 bold colour=0 \"60\"",
        "rect 10700,2700 14900,3300 pen=0/10/1861888 brush=0/9868950",
        "line 14900,2730 14900,3270 pen=0/40/16777215",
        "line 13850,2730 13850,3270 pen=0/40/16777215",
        "text 9700,2750 Arial 12 bold colour=0 \"0/0\"",
        "text 9700,3050 Arial 12 bold colour=0 \"0/0\"",
        // the chart at R = 60, S = 20: H 1500, T 9500
        "text 800,6400 Arial 12 bold colour=0 \"Target 60\"",
        "text 800,9400 Arial 12 bold colour=0 \"Target 20\"",
        "text 4300,6400 Arial 12 bold colour=0 \"60\"",
        "rect 3200,9500 4200,11000 pen=0/12/22723 brush=1/16777215",
        "text 800,4600 Arial 11 bold colour=0 \"Achieved\"",
        "text 13700,4500 Arial 11 bold colour=0 \"Social & Community\"",
    };
    // Substring matches: the order of the operations on the page is not checked, and an entry may
    // be just the beginning of a line. The conversion from UTF-8 is needed for the names with
    // macrons.
    for (const char* line : expected)
        EXPECT_TRUE(d.contains(QString::fromUtf8(line))) << line;
    // With nothing taken, R and S stand at their targets of 60 and 20, so no black target line
    // (pen 0/30/0) crosses a column. The radius tells the badges apart: 230 for the three at the
    // top, 240 for those on the pathway columns.
    EXPECT_FALSE(d.contains(QStringLiteral("\"Award\"")));
    EXPECT_FALSE(d.contains(QStringLiteral("pen=0/30/0"))) << "no target line";
    EXPECT_FALSE(d.contains(QStringLiteral("r=240"))) << "no pathway badge";
}

TEST(SummaryPage, ScalesAndTargets)
{
    // One scenario: a function that changes the baseline page, the pieces of the dump that must
    // then appear, and those that must not. The text in "what" names the scenario in a failure.
    struct Case {
        const char* what;
        std::function<void(SummaryPage&)> set;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"literacy t = 11, a = 5: scale of 2600, 11 written, achieved bar 1180",
         [](SummaryPage& p) {
             // Counter 1 is the credits taken and counter 6 those achieved. Above 10 credits the
             // 2600 twips are shared out in whole twips: 2600 / 11 gives 236 a credit, so 5
             // achieved reach 2500 + 1180 = 3680 and the target line stands at 2500 + 2360 = 4860.
             // The taken bar still fills the whole 2600.
             p.litnum.iLitnum[1] = 11;
             p.litnum.iLitnum[6] = 5;
         },
         {"text 5000,3400 Arial 11 bold colour=0 \"11\"", "text 4020,3400 Arial 11 bold colour=0 \"Target 10\"",
          "rect 2500,2700 5100,3300 pen=0/10/1861888 brush=0/57750", "rect 2500,2700 3680,3300 pen=0/10/1861888 brush=0/1861888",
          "line 4860,2730 4860,3270", "text 1600,2850 Arial 13 bold colour=0 \"5/11\""},
         {}},
        {"t = 10: no number after the bar",
         [](SummaryPage& p) { p.litnum.iLitnum[2] = 10; },
         {"rect 2500,2700 5100,3300 pen=0/10/1861888 brush=0/57750", "text 4160,3400 Arial 11 bold colour=0 \"Target 10\""},
         {"\"10\""}},
        {"literacy 12 and 12: the second list",
         [](SummaryPage& p) {
             // Literacy has two lists, with counters 1 and 2 for credits taken and 6 and 7 for
             // credits achieved. On a tie the second list is shown, hence "7/12" and not "2/12";
             // the next case shows the first list winning when it has more credits taken.
             p.litnum.iLitnum[1] = 12;
             p.litnum.iLitnum[2] = 12;
             p.litnum.iLitnum[6] = 2;
             p.litnum.iLitnum[7] = 7;
         },
         {"\"7/12\""}, {"\"2/12\""}},
        {"literacy 12 and 8: the first list",
         [](SummaryPage& p) {
             // Here 12 taken beats 8, so the first list is shown with its own achieved count of 2,
             // although the second list has more achieved.
             p.litnum.iLitnum[1] = 12;
             p.litnum.iLitnum[2] = 8;
             p.litnum.iLitnum[6] = 2;
             p.litnum.iLitnum[7] = 7;
         },
         {"\"2/12\""}, {"\"7/8\""}},
        {"numeracy from counters 4 and 9",
         [](SummaryPage& p) {
             // Below the target of 10 the scale stays at 260 twips a credit, so the bar does not
             // fill its space: 6 taken end at 6600 + 1560 = 8160 and 3 achieved at 6600 + 780 =
             // 7380.
             p.litnum.iLitnum[4] = 6;
             p.litnum.iLitnum[9] = 3;
         },
         {"text 5700,2850 Arial 13 bold colour=0 \"3/6\"", "rect 6600,2700 8160,3300", "rect 6600,2700 7380,3300"}, {}},
        {"Level 2 n = 80: fixed scale, taken bar 4160",
         [](SummaryPage& p) {
             // Counters 5 and 11 are the credits taken at Level 2 and above and at Level 1; 10 and
             // 12 are the achieved ones. At 52 twips a credit the light bar is 80 x 52 = 4160, the
             // middle shade (40 + 10) x 52 = 2600 and the dark one 40 x 52 = 2080. The two
             // fractions follow the same split: 40/50 for the higher level alone, 50/80 for both
             // together.
             p.litnum.iLitnum[5] = 50;
             p.litnum.iLitnum[11] = 30;
             p.litnum.iLitnum[10] = 40;
             p.litnum.iLitnum[12] = 10;
         },
         {"rect 10700,2700 14860,3300 pen=0/10/1861888 brush=0/57750", "rect 10700,2700 13300,3300 pen=0/10/1861888 brush=0/959819",
          "rect 10700,2700 12780,3300 pen=0/10/1861888 brush=0/1861888", "\"40/50\"", "\"50/80\""},
         {}},
        // The "80" would stand over the "81" at the bar's end: it moves left,
        // clear of it (TheLevel2BarsLabelsNeverMeet reads where).
        {"Level 2 n = 81: 51 a credit, markers at 3060 and 4080",
         [](SummaryPage& p) {
             // One credit past 80 the scale follows the total: 4200 / 81 gives 51 whole twips a
             // credit. The markers are then 60 x 51 = 3060 and 80 x 51 = 4080 from 10700, and 10
             // achieved end at 11210. The total's own label starts 100 before the bar's end, at
             // 14800, too close to the usual place of the "80" at 14680.
             p.litnum.iLitnum[5] = 81;
             p.litnum.iLitnum[10] = 10;
         },
         {"text 14800,3400 Arial 11 bold colour=0 \"81\"", "text 13660,3400 Arial 11 bold colour=0 \"60\"",
          "\"80\"", "line 13760,2730 13760,3270", "line 14780,2730 14780,3270",
          "rect 10700,2700 14900,3300 pen=0/10/1861888 brush=0/57750", "rect 10700,2700 11210,3300 pen=0/10/1861888 brush=0/1861888"},
         {"brush=0/9868950", "text 14680,3400 Arial 11 bold colour=0 \"80\""}},
        {"R = 61: y60 6573, 61 written by the first column",
         [](SummaryPage& p) { p.credits.iVptaken[2][0] = 61; },
         {"text 3760,6360 Arial 12 bold colour=0 \"61\"", "text 800,6373 Arial 12 bold colour=0 \"Target 60\"",
          "line 2420,6573 3580,6573 pen=0/30/0", "line 13920,6573 15080,6573 pen=0/30/0",
          "text 4300,6373 Arial 12 bold colour=0 \"60\""},
         {}},
        {"R = 90: y60 7999 (60 / 90 in single precision)",
         [](SummaryPage& p) { p.credits.iVptaken[4][0] = 90; },
         {"line 2420,7999 3580,7999 pen=0/30/0"}, {"8000"}},
        {"S = 25 with R = 60: H 1874, T 9126",
         [](SummaryPage& p) {
             // The sector column shares the recognised column's scale: 4500 x 25 / 60 is 1875 on
             // paper, but 25 / 60 in single precision is slightly less, so the height is cut to
             // 1874 and the top lies at 11000 - 1874 = 9126. The "25" is written 300 above that
             // top.
             p.credits.iVptaken[1][0] = 25;
             p.credits.iVptaken[1][1] = 25;
         },
         {"rect 3200,9126 4200,11000 pen=0/12/22723 brush=1/16777215", "text 3760,8826 Arial 12 bold colour=0 \"25\"",
          "rect 3140,9066 4140,11000 pen=0/12/16777215 brush=0/16777215"},
         {}},
        {"60 and 20 achieved: both badges; with the three targets, Award",
         [](SummaryPage& p) {
             p.credits.iVptaken[5][0] = 60;
             p.credits.iVptaken[5][1] = 20;
             p.credits.iVpachieved[5][0] = 60;
             p.credits.iVpachieved[5][1] = 20;
             // The page takes the three flags as given and does not work them out from the
             // counters: the literacy counters are zero here, yet its badge is green. "Award"
             // needs these flags together with both badges on one pathway.
             p.litnum.bLiteracy = p.litnum.bNumeracy = p.litnum.bLevel2 = true;
         },
         {"circle 12200,6500 r=240 pen=0/50/16777215 brush=0/5809408", "circle 12900,9500 r=240",
          "text 11900,11100 Arial 20 bold colour=12786176 \"Award\"", "circle 2000,2400 r=230 pen=0/60/16777215 brush=0/5809408"},
         {"brush=0/5898465"}},
        {"59 achieved: no badge; 60 and 20 without Level 2: badges, no Award",
         [](SummaryPage& p) {
             // Pathway 1 stops one credit short of 60 and must stay without a badge, while pathway
             // 3 reaches both targets exactly. With Level 2 left unset, the two pathway badges
             // alone must not bring up "Award".
             p.credits.iVptaken[1][0] = p.credits.iVpachieved[1][0] = 59;
             p.credits.iVptaken[3][0] = p.credits.iVpachieved[3][0] = 60;
             p.credits.iVptaken[3][1] = p.credits.iVpachieved[3][1] = 20;
             p.litnum.bLiteracy = p.litnum.bNumeracy = true;
         },
         {"circle 7600,6500 r=240", "circle 8300,9500 r=240"}, {"circle 3000,6500 r=240", "\"Award\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh baseline for each case, so that counters set by one case do not carry over into
        // the next.
        SummaryPage p = page();
        c.set(p);
        const QString d = drawn(p);
        for (const QString& s : c.present)
            EXPECT_TRUE(d.contains(s)) << s.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(d.contains(s)) << s.toStdString();
    }
}

TEST(SummaryPage, TheLogoAndAFailingOne)
{
    // The box 1300 twips square, its left edge the page width (16838) less
    // the picture's width in twips (15 a pixel) and 900.
    const struct {
        // Only the left edge depends on the picture: 87 pixels are 1305 twips, giving 16838 - 1305
        // - 900 = 14633, and 40 pixels are 600, giving 15338. The box stays 1300 by 1300 even for
        // the 40 by 60 picture.
        const char* what;
        QImage logo;
        const char* box;
    } logos[] = {{"the program's logo, 87 pixels", pathways::pathways_logo(), "picture 14633,400 15933,1700"},
                 {"a picture 40 pixels wide", QImage(40, 60, QImage::Format_ARGB32), "picture 15338,400 16638,1700"}};
    SummaryPage p = page();
    for (const auto& l : logos) {
        SCOPED_TRACE(l.what);
        p.logo = l.logo;
        // Stops here if the logo did not load. A null picture draws nothing, as checked below, so
        // the box test would otherwise fail with a misleading message.
        ASSERT_FALSE(p.logo.isNull());
        EXPECT_TRUE(drawn(p).contains(QString::fromLatin1(l.box))) << drawn(p).toStdString();
    }
    // A null picture stands for a logo that failed to load: the picture is left out and the page
    // is drawn without it.
    p.logo = QImage();
    const QString d = drawn(p);
    EXPECT_FALSE(d.contains(QStringLiteral("picture")));
    EXPECT_TRUE(d.contains(QStringLiteral("\"Related\"")));
}

// ================================================================ as PDF files

class PagesAsPdf : public testing::Test {
protected:
    // Saves the document in the test's own temporary directory and returns the path. The path is
    // returned even when saving fails, so the tools run on it afterwards may report failures of
    // their own.
    QString pdf(const print::Document& v, const QString& name)
    {
        const QString file = dir_.filePath(name);
        QString why;
        EXPECT_TRUE(print::save_pdf(v, file, &why)) << why.toStdString();
        return file;
    }
    // Renders the first page to an image at the given resolution. With -singlefile the tool writes
    // "raster.png" without a page number, so the name is known in advance. A later call overwrites
    // that file, but the returned image is already in memory.
    QImage raster(const QString& file, int dpi)
    {
        const QString base = dir_.filePath(QStringLiteral("raster"));
        run(QStringLiteral("pdftoppm"),
            {"-r", QString::number(dpi), "-f", "1", "-l", "1", "-png", "-singlefile", file, base});
        return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
    }
    // Holds the PDF files and the images made from them. The test framework builds a new fixture
    // for each test, so the files go away with the test that made them and names may repeat
    // between tests.
    QTemporaryDir dir_;
};

// Reads the pixel at a position given in twips, 1440 to the inch. At 144 dpi a pixel covers 10
// twips, so (2000, 2250) is pixel (200, 225). Positions are cut down, not rounded, so sample
// points should keep some distance from an edge.
QColor at(const QImage& img, double x, double y, int dpi)
{
    return img.pixelColor(int(x * dpi / 1440), int(y * dpi / 1440));
}

// Compares colours with a margin of less than 20 on each channel, so that small shifts from
// rendering do not fail a test, while the page's greens stay distinct.
bool near(const QColor& c, int r, int g, int b)
{
    return std::abs(c.red() - r) < 20 && std::abs(c.green() - g) < 20 && std::abs(c.blue() - b) < 20;
}

TEST_F(PagesAsPdf, TheSummaryPage)
{
    SummaryPage p = page();
    p.logo = pathways::pathways_logo();
    p.litnum.iLitnum[1] = 11;
    p.litnum.iLitnum[6] = 5;
    // Just numeracy is met, so one page shows both a green and a red badge at the top. Pathway 5
    // already reaches its two targets, which leaves the missing literacy and Level 2 as the reason
    // for no "Award".
    p.litnum.bNumeracy = true;
    p.credits.iVptaken[5][0] = 60;
    p.credits.iVptaken[5][1] = 20;
    p.credits.iVpachieved[5][0] = 60;
    p.credits.iVpachieved[5][1] = 20;
    print::Document v;
    pathways::generate_pathways(v, p);
    const QString file = pdf(v, QStringLiteral("summary.pdf"));

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts (A4)"))) << info.toStdString();
    EXPECT_TRUE(run(QStringLiteral("pdffonts"), {file}).contains(QStringLiteral("LiberationSans-Bold")));
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    // The drawn line has two blanks on either side of the colon. The text tool may give them back
    // as one, so both forms are accepted.
    EXPECT_TRUE(text.contains(QStringLiteral("Hēmi Ngāta : Summary of Vocational Pathways Progress")) ||
                text.contains(QStringLiteral("Hēmi Ngāta  :  Summary of Vocational Pathways Progress")));
    EXPECT_TRUE(text.contains(QStringLiteral("NCEA Literacy")));
    EXPECT_FALSE(text.contains(QStringLiteral("Award"))) << "literacy and Level 2 are not met";

    constexpr int dpi = 144;
    const QImage img = raster(file, dpi);
    ASSERT_FALSE(img.isNull());
    // The sample lies 150 above the badge's centre at y = 2400: inside the radius of 230 but clear
    // of the white cross, whose strokes start at y = 2300.
    EXPECT_TRUE(near(at(img, 2000, 2250, dpi), 225, 0, 90)) << "literacy badge red";
    EXPECT_TRUE(near(at(img, 6100, 2250, dpi), 0, 165, 88)) << "numeracy badge green";
    // The literacy bars: 1180 achieved (dark) of 2600 taken (light).
    EXPECT_TRUE(near(at(img, 2500 + 1100, 3000, dpi), 0, 105, 28));
    // The achieved bar ends 1180 from the left, so the samples at 1100 and 1260 fall on either
    // side of its end. The one at 2500 lies beyond the white target line at 2360, where the light
    // bar goes on.
    EXPECT_TRUE(near(at(img, 2500 + 1260, 3000, dpi), 150, 225, 0));
    EXPECT_TRUE(near(at(img, 2500 + 2500, 3000, dpi), 150, 225, 0));
    // Pathway 5: its recognised column full and dark, a badge on top.
    EXPECT_TRUE(near(at(img, 11600 + 300, 9000, dpi), 0, 26, 195));
    // Recognised badges sit 600 into a pathway's column, at y = 6500 when R is 60. The sample 180
    // below the centre is still within the radius of 240.
    EXPECT_TRUE(near(at(img, 11600 + 600, 6500 + 180, dpi), 0, 165, 88));
    // Pathway 4 has nothing: its box is white inside.
    EXPECT_TRUE(near(at(img, 9300 + 300, 9000, dpi), 255, 255, 255));

    // With the three targets met, "Award" is printed under pathway 5.
    p.litnum.bLiteracy = p.litnum.bLevel2 = true;
    // Numeracy is still set from above and pathway 5 still has its 60 and 20, so the two flags
    // just set were the last conditions for "Award".
    pathways::generate_pathways(v, p);
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf(v, QStringLiteral("award.pdf")), QStringLiteral("-")})
                    .contains(QStringLiteral("Award")));
}

// The middle, in twips from the page's top, of what is drawn (not white) in
// the one-twip-wide column x between the rows top and top + height: the
// page rendered at 1440 dpi, a pixel a twip.
double drawn_middle(const QString& pdfFile, const QString& dir, int x, int top, int height)
{
    const QString base = dir + QStringLiteral("/column");
    // A whole A4 page at 1440 dpi would be about 200 million pixels, so the tool cuts out a strip
    // one pixel wide. Asking for grey makes it write a .pgm file, the name opened below.
    run(QStringLiteral("pdftoppm"), {"-r", "1440", "-x", QString::number(x), "-y", QString::number(top), "-W", "1", "-H",
                                     QString::number(height), "-gray", "-singlefile", pdfFile, base});
    const QImage img(base + QStringLiteral(".pgm"));
    double weight = 0, sum = 0;
    for (int y = 0; y < img.height(); ++y) {
        const double ink = 255 - qGray(img.pixel(0, y));
        weight += ink;
        sum += ink * (top + y + 0.5);
    }
    // A strip that is all white, or an image that could not be read, gives -1, far from the
    // positions the tests expect, so the comparison fails instead of dividing by zero.
    return weight > 0 ? sum / weight : -1;
}

TEST_F(PagesAsPdf, TheChartsScaleToTheTwip)
{
    // R = 90: the target line at y60 = 7999, with 60 / 90 in single
    // precision (8000 in double); it crosses pathway 4's empty column.
    SummaryPage p = page();
    // The credits go to pathway 1 so that pathway 4, where the line is measured, has no shading
    // behind it to pull the average away.
    p.credits.iVptaken[1][0] = 90;
    print::Document v;
    pathways::generate_pathways(v, p);
    // Pathway 4's target line runs from 9320 to 10480, and x = 9900 is its middle. The tolerance
    // of 0.3 twips is what tells 7999 from 8000.
    EXPECT_NEAR(drawn_middle(pdf(v, QStringLiteral("r90.pdf")), dir_.path(), 9900, 7960, 80), 7999.0, 0.3);

    // S = 25 with R = 60: the sector boxes are 1874 high, their top edge
    // at T = 9126 (1875 and 9125 in double precision).
    p = page();
    p.credits.iVptaken[1][0] = 25;
    p.credits.iVptaken[1][1] = 25;
    // The same document is drawn again. The measurement reads the first page alone, so it holds
    // only if the new drawing replaces the old one.
    pathways::generate_pathways(v, p);
    // 1300 into pathway 4 is the middle of its sector box, from 10100 to 11100. The box has no
    // credits and so no shading, and the 70 rows from 9090 take in its top edge but not the
    // chart's lower lines, leaving that edge as the only ink averaged.
    EXPECT_NEAR(drawn_middle(pdf(v, QStringLiteral("s25.pdf")), dir_.path(), 9300 + 1300, 9090, 70), 9126.0, 0.3);
}

// The words of the PDF's first page on the line that starts at (left, top)
// twips, joined by single blanks.
QString line_at(const QString& html, int left, int top, double size)
{
    // Matches one word of pdftotext's -bbox output: left, top, right and bottom in points, then
    // the text. It is static so that the pattern is built once for the many lines looked up.
    static const QRegularExpression re(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    struct W {
        double x, right;
        QString text;
    };
    std::vector<W> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double x = m.captured(1).toDouble(), y = m.captured(2).toDouble();
        // Converts twips to points and keeps words whose top lies from 2 points above the wanted
        // line to half the type size below it, which leaves out the next line. There is no limit
        // on the right, so a block beside the wanted one gets in here and is cut off below.
        if (y >= top / 20.0 - 2 && y <= top / 20.0 + size * 0.5 && x >= left / 20.0 - 1)
            words.push_back({x, m.captured(3).toDouble(), m.captured(5)});
    }
    // The gap test below compares neighbours from left to right, so the words must be in order of
    // x first.
    std::sort(words.begin(), words.end(), [](const W& a, const W& b) { return a.x < b.x; });
    QStringList out;
    double right = -1;
    for (const W& w : words) {
        // A gap wider than the type size ends the line. "Your current results" at 1450 and
        // "Explanation of Summary Page" at 6000 share the height 1600, and this keeps the second
        // heading out of the first.
        if (right >= 0 && w.x - right > size)
            break;   // the next block on the same height
        out << w.text;
        right = w.right;
    }
    return out.join(QLatin1Char(' '));
}

TEST_F(PagesAsPdf, TheExplanationPage)
{
    ui::FlexGrid g;
    pathways::Credits t;
    // The grid must be set up before standards are added and finished before its rows are read by
    // result_rows. The six-character string has marks in its second and fifth places, which come
    // out as colours for pathways 2 and 5.
    pathways::setup_vsfsds(g);
    pathways::add_standard(g, {"90857", "2", "3", "4", "A", 3}, {{"90857", " 1  1 "}}, t);
    pathways::finish_vsfsds(g, 1);
    // The preferred name is empty on purpose: the heading keeps the blank between the names, so
    // the expected text begins with a space before "Ngāta".
    pathways::ExplanationPage e{QStringLiteral("Tarnwick College"), QString(), QStringLiteral("Ngāta"), QDate(2026, 3, 9),
                                pathways::result_rows(g)};
    print::Document v;
    ASSERT_TRUE(pathways::display_explanation(v, e, false));
    const QString d = print::dump(v);
    EXPECT_TRUE(d.startsWith(QStringLiteral("page 1 portrait 11906x16838")));
    EXPECT_TRUE(d.contains(QStringLiteral("text 7906,440 Arial 12 bold colour=0 \"Date 09/03/2026\"")));
    EXPECT_TRUE(d.contains(
        QStringLiteral("text 400,1000 Arial 12 bold colour=0 \" Ngāta  :  Explanation of your Vocational Pathways Summary\"")));
    // The results table: its header row in the six pathway colours, the
    // standard's row with pathways 2 and 5, the closing empty row.
    const QStringList tables = d.split(QLatin1Char('\n')).filter(QStringLiteral("row 800,"));
    ASSERT_EQ(tables.size(), 3);
    EXPECT_TRUE(tables[0].contains(QStringLiteral("back=1938422"))) << tables[0].toStdString();
    EXPECT_TRUE(tables[1].contains(QStringLiteral("back=2880510")) && tables[1].contains(QStringLiteral("back=14268443")))
        << tables[1].toStdString();
    // Exactly two coloured cells, so a colour leaking into a pathway that the standard does not
    // count for would be caught as well as a missing one.
    EXPECT_EQ(tables[1].count(QStringLiteral("back=")), 2);
    EXPECT_EQ(tables[2].count(QStringLiteral("back=")), 0);

    const QString file = pdf(v, QStringLiteral("explanation.pdf"));
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    EXPECT_TRUE(run(QStringLiteral("pdffonts"), {file}).contains(QStringLiteral("LiberationSans")));
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    // A printed line of the explanation: its left edge and top in twips, its type size in points
    // and its exact words. Line breaks and hyphens are part of the expectation, so rewording or
    // rewrapping the page means changing this table too.
    struct Expected {
        int left, top;
        double size;
        const char* text;
    };
    const Expected lines[] = {
        {4600, 2000, 9, "To gain an award in a Voctional Pathway you must achieve five things. The first"},
        {4600, 2240, 9, "three of these are displayed across the top of your summary. They are : NCEA Literacy,"},
        {4600, 2480, 9, "NCEA Numeracy and NCEA Level 2. Your progress in the first two of these is repre-"},
        {4600, 2720, 9, "sented by a bar."},
        {4600, 3900, 9, "The two numbers on the left show how many credits you have achieved as a fraction"},
        {4600, 4140, 9, "of the number of credits you are taking. The pale green shading shows the number of"},
        {4600, 4380, 9, "credits you are taking and the dark green shading shows how many you have, so far,"},
        {4600, 4620, 9, "achieved. If the target (which you must reach to gain the award) is less than the"},
        {4600, 4860, 9, "number you are taking then it is shown on the shading as a white line and is also"},
        {4600, 5100, 9, "printed below it. The dark green bar must pass the white target line. If you have"},
        {4600, 5340, 9, "reached the target then a green tick will be displayed. If not, a red cross will be"},
        {4600, 5580, 9, "displayed."},
        {4600, 5950, 9, "The third display, NCEA Level 2, is more complicated. There are TWO targets to reach."},
        {4600, 7300, 9, "The dark green bar (Level 2 or higher standards achieved) must pass the first target of"},
        {4600, 7540, 9, "60. So far, this student has only passed 52 (of the 76 credits being taken at Level 2"},
        {4600, 7780, 9, "or above) as shown by the TOP pair of numbers at the left hand end of the display."},
        {4600, 8020, 9, "When Level 1 credits are taken into account, the target to be reached is 80 and this"},
        {4600, 8260, 9, "student has only achieved 72 (of the combined total of 128 credits taken) as shown by"},
        {4600, 8500, 9, "the second shade of green on the display and by the fraction 72/128 at the left hand end."},
        {4600, 8740, 9, "In addition, to qualify for NCEA Level 2, both NCEA Literacy AND Numeracy must also"},
        {4600, 8980, 9, "be passed."},
        {4600, 9340, 9, "The other two things you must achieve are shown in the bottom half of the summary"},
        {4600, 9580, 9, "where your progress in each of the six Vocational Pathways is displayed. You must"},
        {4600, 9820, 9, "achieve BOTH targets in any ONE of the pathways. You must achieve 60 credits from"},
        {4600, 10060, 9, "the Recognised Standards (The taller of the two displays) and this must include"},
        {4600, 10300, 9, "20 credits from those which are Sector Related (The shorter of the two displays)."},
        {7100, 10600, 9, "At the top of each column, under the pathway name,"},
        {7100, 10840, 9, "are two shaded areas where the number of credits you"},
        {7100, 11080, 9, "have achieved as a fraction of the number you are"},
        {7100, 11320, 9, "taking are displayed for the Recognised Standards"},
        {7100, 11560, 9, "and the Sector Related ones."},
        {7100, 11800, 9, "Below these are two shaded columns. The taller on the"},
        {7100, 12040, 9, "left shows your progress in the Recognised Standards"},
        {7100, 12280, 9, "for each pathway and the shorter bar on the right shows"},
        {7100, 12520, 9, "your progress in each Sector Related area."},
        {7100, 12760, 9, "If you are taking FEWER credits than the target number"},
        {7100, 13000, 9, "(60 for Recognised Standards and 20 for Sector Related"},
        {7100, 13240, 9, "then the target will be at the top of the bar. Otherwise"},
        {7100, 13480, 9, "the target will be shown as a black line across the bar."},
        {7100, 13720, 10, "The lighter shading shows the number of credits you"},
        {7100, 13960, 9, "are TAKING and the darker bar shows the number you"},
        {7100, 14200, 9, "have, so far, ACHIEVED."},
        {7600, 14480, 9, "If you have reached the target in either area then"},
        {7600, 14720, 9, "a circled green tick will be shown at the top of"},
        {7600, 14960, 9, "the bar concerned. If you have FIVE green ticks,"},
        {7600, 15200, 9, "three in the top area for NCEA Literacy, NCEA"},
        {7600, 15440, 9, "Numeracy and NCEA Level 2 as well as two in a"},
        {7600, 15700, 9, "a particular pathway then you qualify for an AWARD"},
        {7600, 15940, 9, "for the pathway concerned."},
        {6000, 1600, 12, "Explanation of Summary Page"},
        {1450, 1600, 12, "Your current results"},
    };
    for (const Expected& l : lines)
        EXPECT_EQ(line_at(html, l.left, l.top, l.size), QString::fromUtf8(l.text)) << l.top;
    // Every line ends inside the page.
    const QImage img = raster(file, 72);
    EXPECT_EQ(img.width(), 595);

    // Every word inside the printable area; the explanation's lines all of
    // one size, but for the one line set a point larger than its paragraph
    // (poppler's word height is the size times the font's height).
    const testing_support::PdfWords read = testing_support::read_pdf_words(file);
    // Stops before the page size is used below, since a file that could not be read may have no
    // pages to index.
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    for (const auto& w : testing_support::find_past_printable(read))
        ADD_FAILURE() << testing_support::describe_past_printable(w, read.pageSizes[0]).toStdString();
    double nine = 0;
    for (const Expected& l : lines) {
        if (l.left < 4600 || l.size > 10)
            continue;   // the headings
        for (const testing_support::PdfWord& w : read.words) {
            // The same height window as in line_at, but without the cut at a wide gap, because
            // here only the height of the words matters.
            if (w.xMin < l.left / 20.0 - 1 || w.yMin < l.top / 20.0 - 2 || w.yMin > l.top / 20.0 + l.size * 0.5)
                continue;
            // Scales a word's height to what it would be at nine points, so the single ten-point
            // line is compared on equal terms. The first word found sets the reference and the
            // later ones must agree within 1.2 per cent.
            const double height = (w.yMax - w.yMin) * 9 / l.size;
            if (nine == 0)
                nine = height;
            EXPECT_NEAR(height, nine, nine * 0.012) << w.text.toStdString() << " at " << l.top << " in " << l.size << " points";
        }
    }
    // If no word had matched, the loop above would have checked nothing and passed; this makes
    // that a failure.
    EXPECT_GT(nine, 0);
}

TEST_F(PagesAsPdf, ALongResultsTableGoesOnToPagesOfRowsOnly)
{
    pathways::ExplanationPage e{QStringLiteral("Tarnwick College"), QStringLiteral("Jo"), QStringLiteral("Lee"),
                                QDate(2026, 3, 9), {}};
    // Seventy rows are more than one page holds. Their numbers run from 20000 to 20069, so the
    // last row can be recognised on the second page.
    for (int i = 0; i < 70; ++i)
        e.rows.push_back({QString::number(20000 + i), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("A"),
                          QStringLiteral("4"), {}});
    // The rows were built with empty braces for their colours, so each cell is set to "no colour"
    // explicitly.
    for (auto& r : e.rows)
        r.colours.fill(print::kNoColour);
    print::Document v;
    ASSERT_TRUE(pathways::display_explanation(v, e, false));
    ASSERT_EQ(v.PageCount(), 2);
    const print::Page& second = v.pages()[1];
    int rows = 0;
    for (const print::Op& op : second.ops) {
        // An operation is one of several kinds, and get_if gives null for a kind other than a
        // table row. The fatal check therefore both proves that the explanation text is not
        // repeated and protects the uses of "row" below.
        const auto* row = std::get_if<print::TableRowOp>(&op);
        ASSERT_TRUE(row) << "only table rows on the second page";
        // The header row stays on the first page: continuation pages carry on with the standards
        // straight away.
        EXPECT_NE(row->cells.at(0), QStringLiteral("Standard"));
        EXPECT_EQ(row->x, 800);
        ++rows;
    }
    EXPECT_GT(rows, 0);
    EXPECT_EQ(std::get<print::TableRowOp>(second.ops.front()).y, 300) << "from the top margin";
    // Finding the seventieth standard last shows that the table ran to its end and was not cut off
    // at the foot of the second page.
    EXPECT_EQ(std::get<print::TableRowOp>(second.ops.back()).cells.at(0), QStringLiteral("20069"));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf(v, QStringLiteral("long.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
}

// What poppler reads of a page: its words, and the pairs printed over each
// other described.
struct PageRead {
    std::vector<testing_support::PdfWord> words;
    QString overlaps;
};
// Reads the saved file back and joins the overlapping pairs into one text. A test compares it with
// an empty string, so a failure prints which words collide.
PageRead read_page(const QString& file)
{
    PageRead out;
    const testing_support::PdfWords read = testing_support::read_pdf_words(file);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    out.words = read.words;
    out.overlaps = testing_support::describe_overlaps(read.words).join(QStringLiteral("; "));
    return out;
}

// A school's full name and a student's long name, on both pages: the name
// ends before the date, shortened with a mark when it must be; the student's
// line before the logo's place, or the right margin; nothing over anything,
// nothing off the paper.
TEST_F(PagesAsPdf, LongNamesInTheHeadingsStayClearOfTheDateAndOnThePaper)
{
    // The ellipsis character that ends a shortened name.
    const QString mark(QChar(0x2026));
    const QString s63 = QStringLiteral("Te Kura Tuarua o Ngā Tūmanako Seventh-day Adventist High School");
    // From names of ordinary length up to two 63-character names joined by " and ", 131
    // characters, which is meant to force the shortening. With two students and two pages this
    // makes 16 documents.
    const QString schools[] = {QStringLiteral("Longburn Seventh-day Adventist High School"),
                               QStringLiteral("Mount Maunganui Seventh-day Adventist High School"), s63,
                               s63 + QStringLiteral(" and ") + s63};
    const std::pair<QString, QString> students[] = {
        {QStringLiteral("Hēmi"), QStringLiteral("Ngāta")},
        {QStringLiteral("Mereana Elizabeth Catherine"), QStringLiteral("Te Whārekāwakawa-Houkamau")}};
    int n = 0;
    for (const QString& school : schools) {
        for (const auto& [preferred, family] : students) {
            for (const bool summary : {true, false}) {
                SCOPED_TRACE((school + " / " + family + (summary ? " / summary" : " / explanation")).toStdString());
                print::Document v;
                if (summary) {
                    SummaryPage p = page();
                    p.school = school;
                    p.preferred = preferred;
                    p.familyName = family;
                    p.logo = pathways::pathways_logo();
                    pathways::generate_pathways(v, p);
                } else {
                    ASSERT_TRUE(pathways::display_explanation(
                        v, {school, preferred, family, QDate(2026, 3, 9), {}}, false));
                }
                const PageRead read = read_page(pdf(v, QStringLiteral("heading%1.pdf").arg(++n)));
                EXPECT_EQ(read.overlaps, QString());
                const double paper = v.pages()[0].width / 20;
                // The word "Date" marks where the school's name has to end. The search result is
                // checked before use, because the loop below reads its left edge.
                const auto date = std::find_if(read.words.begin(), read.words.end(),
                                               [](const auto& w) { return w.text == QStringLiteral("Date"); });
                ASSERT_NE(date, read.words.end());
                QStringList name, line;
                for (const auto& w : read.words) {
                    EXPECT_LE(w.xMax, paper) << w.text.toStdString() << " on the paper";
                    // Collects the words of the top line that end before the date. A word running
                    // into the date would be left out, so the name would then no longer match what
                    // is expected below.
                    if (w.yMax < 45 && w.xMax < date->xMin)
                        name << w.text;
                    if (w.yMin > 45 && w.yMin < 60)   // the student's line, at 1000 twips
                        line << w.text;
                }
                // The school's name before the date: whole, or its head and the mark.
                const QString printed = name.join(QLatin1Char(' '));
                if (printed.endsWith(mark)) {
                    // Without the mark, and without a blank that may stand before it, the rest
                    // must be the beginning of the real name. The minimum length checked next
                    // rules out a name cut to almost nothing.
                    EXPECT_TRUE(school.startsWith(printed.chopped(1).trimmed())) << printed.toStdString();
                    EXPECT_GT(printed.size(), 20) << printed.toStdString();
                } else {
                    EXPECT_EQ(printed, school);
                }
                EXPECT_TRUE(line.join(QLatin1Char(' ')).startsWith(preferred)) << line.join(' ').toStdString();
                if (summary) {
                    // The student's line must end left of the logo, whose left edge is 16838 -
                    // 1305 - 900 = 14633 twips, about 731.7 points. The explanation page is held
                    // only to the paper's edge.
                    for (const auto& w : read.words)
                        if (w.yMin > 45 && w.yMin < 60)
                            EXPECT_LT(w.xMax, (v.pages()[0].width - 1305 - 900) / 20) << w.text.toStdString();
                }
            }
        }
    }
}

// The NCEA Level 2 bar's labels, its "60" and "80" targets and the total at
// its end, never print over each other, however far past 80 the bar is
// scaled; where there is room each stands at its marker.
TEST_F(PagesAsPdf, TheLevel2BarsLabelsNeverMeet)
{
    // Totals from just past the fixed scale up to ones where a credit is a twip or less: shared
    // out in whole twips, 4200 gives 51 at 81, 42 at 100, 12 at 350, 11 at 351 and 1 at 4200. As
    // the scale shrinks, the 60 and 80 markers draw together, and their labels have to be moved
    // apart.
    const int totals[] = {81, 83, 84, 100, 349, 350, 351, 420, 1000, 4200, 9000};
    for (const int n : totals) {
        SCOPED_TRACE(n);
        SummaryPage p = page();
        // The two taken counters always add up to n: for 81 they are 71 and 10. The largest total,
        // 9000, still fits in 16 bits.
        p.litnum.iLitnum[5] = std::int16_t(n - 10);    // taken at level 2 and above
        p.litnum.iLitnum[11] = 10;                      // at level 1
        p.litnum.iLitnum[10] = std::int16_t((n - 10) / 2);
        p.litnum.iLitnum[12] = 5;
        print::Document v;
        pathways::generate_pathways(v, p);
        const PageRead read = read_page(pdf(v, QStringLiteral("level2-%1.pdf").arg(n)));
        EXPECT_EQ(read.overlaps, QString());
        // The labels under the bar (top 3400 twips, 170 points), from x 10700 - 2000.
        std::map<QString, testing_support::PdfWord> labels;
        // Picks words by height, within 4 points of 170, and by position. The limit lies 2000
        // twips left of the bar's start, so a label pushed to the left is still found. Other words
        // that get in do no harm, since labels are looked up by their text.
        for (const auto& w : read.words)
            if (std::abs(w.yMin - 170) < 4 && w.xMin > (10700 - 2000) / 20.0)
                labels[w.text] = w;
        // Labels that touch could be read as one word and would then be missing here. The check
        // comes before the lookups because the map's brackets would add an empty word for a
        // missing label, and the comparisons would run on that.
        if (!labels.count(QStringLiteral("60")) || !labels.count(QStringLiteral("80")) ||
            !labels.count(QString::number(n))) {
            QStringList read;
            for (const auto& [text, word] : labels)
                read << text;
            ADD_FAILURE() << "the labels read apart: " << read.join(' ').toStdString();
            continue;
        }
        const auto& l60 = labels[QStringLiteral("60")];
        const auto& l80 = labels[QStringLiteral("80")];
        const auto& total = labels[QString::number(n)];
        EXPECT_LT(l60.xMax, l80.xMin);
        EXPECT_LT(l80.xMax, total.xMin);
        // The total does not move to make room: it starts 100 before the bar's end at 14900 for
        // all these totals, and the other two labels give way to it.
        EXPECT_NEAR(total.xMin, (10700 + 4100) / 20.0, 0.5) << "the total at the bar's end";
        if (n == 100) {
            // u = 42: the markers at 2520 and 3360, each label 100 to its left.
            EXPECT_NEAR(l60.xMin, (10700 + 2420) / 20.0, 0.5);
            EXPECT_NEAR(l80.xMin, (10700 + 3260) / 20.0, 0.5);
        }
    }
}

TEST(ExplanationPage, PrintingGoesToThePrinter)
{
    QTemporaryDir dir;
    // From here on printing writes files into the directory instead of reaching a printer, and the
    // files can be counted.
    print::set_print_capture(dir.path());
    print::Document v;
    EXPECT_TRUE(pathways::display_explanation(v, {}, true));
    EXPECT_EQ(print::captured_files().size(), 1);
    // Without the print flag the page is only built, so the count stays at one. Both calls use a
    // page with no names and no rows, which must still succeed.
    EXPECT_TRUE(pathways::display_explanation(v, {}, false));
    EXPECT_EQ(print::captured_files().size(), 1);
    // The setting is global and would outlast this test, while the directory is deleted at its
    // end, so it is cleared here for the tests that follow.
    print::set_print_capture(QString());
}

}  // namespace
