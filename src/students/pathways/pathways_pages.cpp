/*
 * Draws the two printed pages of a student's pathways report into a print document, and paints
 * their logo. Counters and credit tables arrive already worked out; here they become bars,
 * columns, fractions and badges placed in twips. The page functions start with setup_vsp2, set
 * their own orientation, draw headings while the wide margins still hold, and then narrow the
 * margins. Shapes are layered by drawing order, so a later box or line covers an earlier one. The
 * explanation page mixes fixed sample drawings with the student's own result rows, which
 * result_rows copies out of the standards grid beforehand.
 */
#include "students/pathways/pathways_pages.h"

#include "platform/text/direction.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <iterator>
#include <utility>

namespace pathways {

namespace {

using print::RGB;

constexpr std::uint32_t kWhite = RGB(255, 255, 255);
constexpr std::uint32_t kBlack = 0;
// Also fills the disc in pathways_logo, so a change here alters the badges and the logo together.
constexpr std::uint32_t kBadgeGreen = RGB(0, 165, 88);
constexpr std::uint32_t kBadgeRed = RGB(225, 0, 90);
constexpr std::uint32_t kBandGrey = RGB(184, 184, 184);
constexpr std::uint32_t kLevel2Grey = RGB(150, 150, 150);
constexpr std::uint32_t kAwardBlue = RGB(0, 26, 195);

// Light (credits taken), dark (outlines, credits achieved) and third (the
// Level 2 bar's achieved credits of all levels; a column's fraction bands).
struct ColourSet {
    // Plain RGB values. In a chart the light box is laid first and the darker ones over it, so the
    // taken credits stay visible only beyond the achieved ones.
    std::uint32_t light, dark, third;
};
constexpr ColourSet kTargets{RGB(150, 225, 0), RGB(0, 105, 28), RGB(75, 165, 14)};
// Indexed by pathway number less one, so the order must stay that of kPathwayNames and of the rows
// 1 to 6 in Credits. These shades are separate from kCellColours, which colour the grid, the
// results table and the logo.
constexpr ColourSet kColumns[6] = {
    {RGB(255, 211, 80), RGB(195, 88, 0), RGB(255, 242, 120)},
    {RGB(255, 248, 120), RGB(255, 200, 0), RGB(255, 255, 180)},
    {RGB(255, 80, 80), RGB(195, 0, 58), RGB(255, 230, 230)},
    {RGB(136, 255, 0), RGB(0, 105, 42), RGB(235, 255, 170)},
    {RGB(120, 210, 255), RGB(0, 26, 195), RGB(210, 246, 255)},
    {RGB(192, 120, 255), RGB(90, 0, 135), RGB(255, 200, 255)},
};

// The two caption lines over each pathway column: text and its left from
// the column's origin (the first line of the sixth 3000 wide).
struct Caption {
    const char* first;
    int firstLeft;
    const char* second;
    int secondLeft;
};
// Same order as kPathwayNames. The offsets place each line over its column by hand, so a changed
// caption needs a new offset. The sixth column begins at 13900, and its long first line starts 200
// to the left of that, at 13700.
constexpr Caption kCaptions[6] = {
    {"Construction &", 80, "Infrastructure", 200}, {"Creative", 440, "Industries", 360},
    {"Manufacturing", 160, "& Technology", 200},   {"Primary", 460, "Industries", 360},
    {"Service", 460, "Industries", 360},           {"Social & Community", -200, "Services", 420},
};

// The logo's place: its left edge the picture's own width (in twips, as
// the window shows it) and 900 more from the paper's right edge.
double logo_left(double pageWidth, const QImage& logo) { return pageWidth - ui::twips(logo.width()) - 900; }

// Texts are Arial, not italic, top-aligned.
void text(print::Document& v, const QString& s, double left, double top, double width, double height, float size,
          bool bold = true, bool centred = false, std::uint32_t colour = kBlack)
{
    basCV::Draw_text(v, s, left, top, width, height, QStringLiteral("Arial"), size, bold, false, centred, false, colour);
}

// A heading text drawn from `left` in Arial bold of the size, shortened with
// a mark where it would reach within kHeadingGap of `next` (what stands to
// its right: the date, the logo's place, the paper's edge).
constexpr double kHeadingGap = 240;
void draw_heading(print::Document& v, const QString& s, double left, double top, double next, float size)
{
    // Must match the font that text() uses on the next line, Arial bold of the same size;
    // otherwise the shortening would be measured on letters of another width than those drawn.
    const print::Font font{QStringLiteral("Arial"), size, true, false};
    text(v, print::elide(font, s, next - kHeadingGap - left), left, top, 1600, 400, size);
}

QString num(long long n) { return QString::number(n); }
// Achieved comes first and taken second, as in "6/16". Nothing is divided, so a total of 0 simply
// gives "0/0".
QString fraction(long long a, long long t) { return num(a) + QLatin1Char('/') + num(t); }

// The defaults give a solid fill with a thin outline. Callers pass bsTransparent as the brush for
// an outline alone, and psTransparent as the pen style for a fill without an outline. Note that
// the fill stands before the brush here, while Draw_rectangle takes them the other way round.
void box(print::Document& v, double left, double top, double width, double height, std::uint32_t fill,
         std::uint32_t pen, double penWidth = 10, int brush = print::bsSolid, int penStyle = print::psSolid)
{
    basCV::Draw_rectangle(v, left, top, width, height, brush, fill, penWidth, penStyle, pen);
}

void line(print::Document& v, double x1, double y1, double x2, double y2, double width, std::uint32_t colour)
{
    basCV::Draw_line(v, x1, y1, x2, y2, print::psSolid, width, colour);
}

// Two strokes that share the point (cx - 20, cy + 100), the foot of the tick; y grows down the
// page. They are white, so they need a coloured disc drawn beneath them first.
void tick(print::Document& v, double cx, double cy)
{
    line(v, cx - 120, cy, cx - 20, cy + 100, 60, kWhite);
    line(v, cx - 20, cy + 100, cx + 100, cy - 100, 60, kWhite);
}

void cross(print::Document& v, double cx, double cy)
{
    line(v, cx - 100, cy - 100, cx + 100, cy + 100, 60, kWhite);
    line(v, cx - 100, cy + 100, cx + 100, cy - 100, 60, kWhite);
}

// The disc has to be drawn before the tick or cross, which would otherwise be covered by it. The
// caller passes the verdict; the credits are not looked at again here.
void target_badge(print::Document& v, double cx, double cy, bool met)
{
    basCV::Draw_circle(v, cx, cy, 230, print::bsSolid, 60, kWhite, met ? kBadgeGreen : kBadgeRed);
    if (met)
        tick(v, cx, cy);
    else
        cross(v, cx, cy);
}

// Has no red form: generate_pathways calls it only once the target is reached, and an unreached
// target gets no badge at all.
void pathway_badge(print::Document& v, double cx, double cy)
{
    basCV::Draw_circle(v, cx, cy, 240, print::bsSolid, 50, kWhite, kBadgeGreen);
    tick(v, cx, cy);
}

// A white marker across a target bar.
void marker(print::Document& v, double x) { line(v, x, 2730, x, 3270, 40, kWhite); }

// The literacy or numeracy bar at x: credits taken t and achieved a.
void small_bar(print::Document& v, double x, long long t, long long a)
{
    // m is the distance of the 10-credit marker from the bar's left edge, and length is that of
    // the credits taken. Up to 10 credits the scale is fixed at 260 twips a credit, so the marker
    // stands at 2600 and the bar may end before it.
    double m, length;
    if (t <= 10) {
        m = 2600;
        length = 260.0 * double(t);
        text(v, QStringLiteral("Target 10"), x + m - 940, 3400, 1000, 400, 11);
    } else {
        // Above 10 credits the bar keeps its full length and the marker moves inwards. With 16
        // taken, 2600 / 16 is 162.5, cut to 162 twips a credit, which puts the marker at 1620.
        m = std::floor(2600.0 / double(t)) * 10;
        length = 2600;
        text(v, num(t), x + 2500, 3400, 1000, 400, 11);
        text(v, QStringLiteral("Target 10"), x + m - 840, 3400, 1000, 400, 11);
    }
    box(v, x, 2700, length, 600, kTargets.light, kTargets.dark);
    // Uses the same whole twips a credit as the marker, so that exactly 10 achieved credits end on
    // it: with 16 taken, 10 achieved give 162 * 10 = 1620. The test on t avoids a division by zero
    // when nothing is taken.
    const double g = t > 0 ? std::floor(length / double(t)) * double(a) : 0;
    box(v, x, 2700, g, 600, kTargets.dark, kTargets.dark);
    text(v, fraction(a, t), x - 900, 2850, 1000, 400, 13);
    marker(v, x + m);
}

// The NCEA Level 2 bar at x.
void level2_bar(print::Document& v, double x, const std::array<std::int16_t, 13>& c)
{
    // P and A2 are the credits taken and achieved at level 2 or above, Q and A1 those at level 1.
    // The 60 target is judged by eye against A2 and the 80 target against A2 + A1, so both are
    // drawn on one scale that covers n, the total taken.
    const long long P = c[5], Q = c[11], A2 = c[10], A1 = c[12], n = P + Q;
    if (n <= 80) {
        text(v, QStringLiteral("80"), x + 4100, 3400, 1000, 400, 11);
        text(v, QStringLiteral("60"), x + 3050, 3400, 1000, 400, 11);
        // Widest first: the grey full scale, then all credits taken, then all achieved, then the
        // level 2 part of the achieved. Each box starts at x and would hide the narrower ones if
        // it were drawn after them. At 52 twips a credit, 40 credits taken fill 2080.
        box(v, x, 2700, 4200, 600, kLevel2Grey, kTargets.dark);
        box(v, x, 2700, 52.0 * double(n), 600, kTargets.light, kTargets.dark);
        if (n > 0)
            box(v, x, 2700, 52.0 * double(A2 + A1), 600, kTargets.third, kTargets.dark);
        if (P > 0)
            box(v, x, 2700, 52.0 * double(A2), 600, kTargets.dark, kTargets.dark);
        marker(v, x + 4200);
        marker(v, x + 3150);
    } else {
        // Whole twips a credit, shared by the boxes and both markers so that they agree. For 128
        // credits 4200 / 128 is cut to 32, which places the markers at 1920 and 2560.
        const double u = std::floor(4200.0 / double(n));
        const double m60 = 60 * u, m80 = 80 * u;
        // Each label stands under its marker unless it would meet the label
        // to its right (the markers close up as the scale grows, and the 80
        // nears the total's place at the bar's end): then it moves left,
        // clear of that label.
        const print::Font labels{QStringLiteral("Arial"), 11, true, false};
        constexpr double kLabelGap = 60;
        const double at = x + 4100;
        // The 80 is settled before the 60, whose limit is measured from where the 80 finally
        // stands. With 84 credits taken u is 50 and the 80 would like to start at x + 3900; it
        // keeps that place only if its text is at most 140 twips wide, since the total starts at x
        // + 4100 and 60 must stay free.
        const double at80 = std::min(x + m80 - 100, at - kLabelGap - print::text_width(labels, QStringLiteral("80")));
        const double at60 = std::min(x + m60 - 100, at80 - kLabelGap - print::text_width(labels, QStringLiteral("60")));
        text(v, num(n), at, 3400, 1000, 400, 11);
        text(v, QStringLiteral("60"), at60, 3400, 1000, 400, 11);
        text(v, QStringLiteral("80"), at80, 3400, 1000, 400, 11);
        box(v, x, 2700, 4200, 600, kTargets.light, kTargets.dark);
        box(v, x, 2700, u * double(A2 + A1), 600, kTargets.third, kTargets.dark);
        if (P > 0)
            box(v, x, 2700, u * double(A2), 600, kTargets.dark, kTargets.dark);
        marker(v, x + m60);
        marker(v, x + m80);
    }
    // The upper fraction belongs to the 60 target, the lower one to the 80 target. The explanation
    // page refers to them by this position, as the top pair and the fraction below it.
    text(v, fraction(A2, P), x - 1000, 2750, 1000, 400, 12);
    text(v, fraction(A2 + A1, n), x - 1000, 3050, 1000, 400, 12);
}

// ---------------------------------------------------------------- the explanation's fixed lines

struct Line {
    // The place of the line's top left corner in twips; the size below is in points, before
    // explanation_scale has its say.
    int left, top;
    float size;
    const char* text;
};

// A size scaled, down to a whole twentieth of a point (the print fonts' step).
double scaled(float size, double scale)
{
    // A scale of 1 returns the size untouched, without rounding it to a step.
    if (scale >= 1)
        return size;
    // The small addition keeps a product that should be whole from being floored one step too low.
    // For 9 points at 179/180 the product is 179 in theory; should it come out a hair under, the
    // floor would give 8.9 instead of 8.95.
    return std::floor(double(size) * scale * 20 + 1e-9) / 20;
}

// The lines are broken by hand and are drawn one by one without wrapping, so a change of wording
// may mean breaking the paragraph afresh. The gap between the last line here and the first of
// kBars holds the sample bar at 3050 and its labels.
const Line kOpening[] = {
    {4600, 2000, 9, "To gain an award in a Voctional Pathway you must achieve five things. The first"},
    {4600, 2240, 9, "three of these are displayed across the top of your summary. They are : NCEA Literacy, "},
    {4600, 2480, 9, "NCEA Numeracy and NCEA Level 2. Your progress in the first two of these is repre-"},
    {4600, 2720, 9, "sented by a bar."},
};

const Line kBars[] = {
    {4600, 3900, 9, "The two numbers on the left show how many credits you have achieved as a fraction"},
    {4600, 4140, 9, "of the number of credits you are taking. The pale green shading shows the number of"},
    {4600, 4380, 9, "credits you are taking and the dark green shading shows how many you have, so far,"},
    {4600, 4620, 9, "achieved. If the target (which you must reach to gain the award) is less than the"},
    {4600, 4860, 9, "number you are taking then it is shown on the shading as a white line and is also"},
    {4600, 5100, 9, "printed below it. The dark green bar must pass the white target line. If you have "},
    {4600, 5340, 9, "reached the target then a green tick will be displayed. If not, a red cross will be"},
    {4600, 5580, 9, "displayed."},
    {4600, 5950, 9, "The third display, NCEA Level 2, is more complicated. There are TWO targets to reach."},
};

// The figures 52, 76, 72 and 128 describe the second sample bar in display_explanation, which
// stands just above this text. Change the wording and that drawing together.
const Line kLevel2[] = {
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
};

// These lines run to the right of the sample columns, which reach to 7300 at the foot. The left
// edge therefore moves from 7100 to 7600 for the last lines, beside the shorter column and its
// "27" label.
const Line kColumnLines[] = {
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
};

// Each line set whole at its place, its size scaled by `scale` (in
// twentieths of a point, down).
void lines(print::Document& v, const Line* first, const Line* last, double scale)
{
    // Drawn in regular weight, the weight explanation_scale measures with. Both must change
    // together, or the scale found would no longer fit what is printed.
    for (const Line* l = first; l != last; ++l)
        text(v, QString::fromUtf8(l->text), l->left, l->top, 1600, 400, float(scaled(l->size, scale)), false);
}
// Takes a whole table and works out its length, so lines can be added to a table without keeping a
// count.
template <size_t N>
void lines(print::Document& v, const Line (&table)[N], double scale)
{
    lines(v, table, table + N, scale);
}

// The explanation's lines run close to the paper's right edge. So that every
// word stays inside the printable area while each line keeps its place and
// stays one line, all of them are set smaller alike, as little as that takes,
// a twentieth of a 9-point line at a time; their sizes keep to one another.
// 1 when every line fits as it is.
double explanation_scale(double printableRight)
{
    // Each table printed through lines() has to be listed here as well. A table left out would
    // still be scaled, but its own width would not be considered.
    const std::pair<const Line*, const Line*> tables[] = {
        {std::begin(kOpening), std::end(kOpening)},
        {std::begin(kBars), std::end(kBars)},
        {std::begin(kLevel2), std::end(kLevel2)},
        {std::begin(kColumnLines), std::end(kColumnLines)},
    };
    const auto fits = [&](double scale) {
        for (const auto& [first, last] : tables)
            for (const Line* l = first; l != last; ++l) {
                const print::Font font{QStringLiteral("Arial"), scaled(l->size, scale), false, false};
                // Trimmed because several lines end in a space, which takes up width without
                // printing anything and could force a smaller size for no gain.
                if (l->left + print::text_width(font, QString::fromUtf8(l->text).trimmed()) > printableRight)
                    return false;
            }
        return true;
    };
    constexpr int kWhole = 180;                                   // twentieths of 9 points
    constexpr int kFloor = int(print::kReadableFloor * 20);       // never below the readable floor
    // Tries the largest size first, so the first fit is the least reduction. The first round has
    // scale 1; the next, 179/180, sets 9 points as 8.95 and 10 points as 9.9, the latter cut down
    // from about 9.94.
    for (int n = kWhole; n > kFloor; --n)
        if (fits(double(n) / kWhole))
            return double(n) / kWhole;
    // Reached when no size above the floor fits. The floor is returned without being measured,
    // since the text is not made smaller than this in any case.
    return double(kFloor) / kWhole;
}

}  // namespace

// ================================================================ page set-up

void setup_vsp2(print::Document& v)
{
    // Cleared first so that a document used for an earlier page starts empty. The margins of 800
    // matter only for a while: both pages reduce the right one after their headings, but the left
    // one stays and places the grey band of the summary.
    v.Clear();
    v.setPreview(true);
    v.setMarginLeft(800);
    v.setMarginRight(800);
    v.setHdrFontName(QStringLiteral("Arial"));
    v.setHdrFontSize(10);
    v.setFontBold(false);
}

// ================================================================ the summary page

void generate_pathways(print::Document& v, const SummaryPage& in)
{
    // The first index is the pathway, from 1 to 6 with row 0 unused, which is why the loops below
    // run from 1. The second is 0 for recognised credits and 1 for the sector-related part.
    const auto& taken = in.credits.iVptaken;
    const auto& got = in.credits.iVpachieved;
    const auto& c = in.litnum.iLitnum;

    // 1. Opening
    setup_vsp2(v);
    v.setOrientation(print::orLandscape);
    v.Clear();
    v.setFontBold(true);
    v.Action(3);
    // simplified() removes the stray space when one of the names is empty. text::isolated means
    // the namespace although a function called text is also in scope: C++ passes over functions
    // when it looks up a name before "::".
    v.setTitle(text::isolated((in.preferred + QLatin1Char(' ') + in.familyName).simplified()) +
               QStringLiteral(": Summary of Vocational Pathways Progress"));
    v.setFontSize(16);
    v.setHeader(QString());
    v.setFooter(QString());
    v.setHdrFontBold(true);
    v.setFontBold(true);
    // Read once the landscape orientation is set, because the date, the limits of both headings
    // and the logo are all measured from it.
    const double W = v.PageWidth();

    // 2. Heading: the school's name ends before the date, the student's
    // line before the logo's place.
    draw_heading(v, in.school, 400, 440, W - 5000, 16);
    text(v, QStringLiteral("Date ") + in.today.toString(QStringLiteral("dd/MM/yyyy")), W - 5000, 440, 1600, 400, 16);
    // The logo's place limits this line even if no picture gets drawn later. For an 87-pixel logo,
    // 1305 twips wide, that place begins 1305 + 900 = 2205 twips from the paper's right edge.
    draw_heading(v,
                 text::isolated(in.preferred + QLatin1Char(' ') + in.familyName) +
                     QStringLiteral("  :  Summary of Vocational Pathways Progress"),
                 400, 1000, logo_left(W, in.logo), 18);

    // 3. Margins
    v.setMarginRight(100);
    v.setMarginTop(300);
    v.setMarginBottom(200);

    // 4. and 5. The targets' band and headings
    box(v, v.MarginLeft(), 2000, 15000, 1800, kBandGrey, kBlack, 10, print::bsSolid, print::psTransparent);
    // The grey band has to be down before these headings, the badges and the three bars, all of
    // which lie on it.
    text(v, QStringLiteral("NCEA Literacy"), 2680, 2200, 600, 400, 16);
    text(v, QStringLiteral("NCEA Numeracy"), 6670, 2200, 600, 400, 16);
    text(v, QStringLiteral("NCEA Level 2"), 11900, 2200, 600, 400, 16);

    // 6. Badges
    target_badge(v, 2000, 2400, in.litnum.bLiteracy);
    target_badge(v, 6100, 2400, in.litnum.bNumeracy);
    target_badge(v, 10200, 2400, in.litnum.bLevel2);

    // 7. Instructions
    text(v, QStringLiteral("Firstly, to get a Vocational Pathways award you need to achieve these three targets :"), 400,
         1600, 3000, 400, 11);
    text(v, QStringLiteral("Secondly, you must reach BOTH targets in any ONE of the Vocational Pathways shown below."),
         400, 4000, 3000, 400, 11);

    // 8. The three bars: from the second list unless the first has more.
    const bool firstLiteracy = !(c[1] < 1 || c[2] >= c[1]);
    // Taken and achieved must come from the same list: slot 1 goes with 6, and 2 with 7. On a tie
    // the second list is shown. With 4 credits on the first list and none on the second, the bar
    // shows the first.
    small_bar(v, 2500, firstLiteracy ? c[1] : c[2], firstLiteracy ? c[6] : c[7]);
    const bool firstNumeracy = !(c[3] < 1 || c[4] >= c[3]);
    // The same choice for numeracy, where slot 3 goes with 8, and 4 with 9.
    small_bar(v, 6600, firstNumeracy ? c[3] : c[4], firstNumeracy ? c[8] : c[9]);
    level2_bar(v, 10700, c);

    // 9. Logo: whatever goes wrong, the page goes on without it.
    try {
        if (!in.logo.isNull()) {
            const double left = logo_left(W, in.logo);
            // The last two arguments are the right and bottom edges, so the picture gets a square
            // of 1300 twips whatever its size in pixels.
            v.DrawPicture(in.logo, left, 400, left + 1300, 400 + 1300);
        }
    } catch (...) {
    }

    // 10. Row labels of the chart
    text(v, QStringLiteral("Achieved"), 800, 4600, 1000, 400, 11);
    text(v, QStringLiteral("Recognised"), 800, 5180, 1000, 400, 11);
    text(v, QStringLiteral("Standards"), 800, 5440, 1000, 400, 11);
    text(v, QStringLiteral("Sector"), 800, 5780, 1000, 400, 11);
    text(v, QStringLiteral("Related"), 800, 6040, 1000, 400, 11);

    // 11. The chart's scale: the recognised area shows 0 to R credits over
    // 4500 twips, the sector-related area the same twips a credit.
    long long R = 60, S = 20;
    // The scale is the largest number taken in any pathway, but never below the targets of 60 and
    // 20. One scale for all six columns lets their heights be compared and puts the target at the
    // same height throughout.
    for (int p = 1; p <= 6; ++p) {
        R = std::max<long long>(R, taken[size_t(p)][0]);
        S = std::max<long long>(S, taken[size_t(p)][1]);
    }
    const float sOverR = float(S) / float(R);
    // The height of the sector-related area in whole twips, with T as its top edge above the
    // common foot at 11000. With R = 60 and S = 20 it is 1500, so T is 9500.
    const double H = std::floor(4500.0 * double(sOverR));
    const double T = 11000 - H;
    // Where 20 credits stand, reckoned on the recognised scale. This is also right for the
    // sector-related bar, because both areas use the same twips a credit.
    const double y20 = 6500 + std::floor(4500.0 * (1 - 20.0 / double(R)));
    double y60 = 6500;
    // With 60 as the top of the scale the target is simply the column's upper edge. For R = 74 the
    // share above the target is 14/74 of 4500, cut to 851, which gives y60 = 7351.
    if (R > 60) {
        const float q = 60.0f / float(R);
        y60 = 6500 + std::floor(4500.0 * (1 - double(q)));
    }
    // The three conditions shown by the badges at the top; the "Award" line below a column needs
    // them as well as both targets of that pathway.
    const bool targets = in.litnum.bLiteracy && in.litnum.bNumeracy && in.litnum.bLevel2;

    // 12. The pathway columns
    for (int p = 1; p <= 6; ++p) {
        // Columns start 2300 apart, from 2400 to 13900. The two overlapping bars take up 1800 of
        // that, leaving 500 in which the next column's target labels stand.
        const double x = 2400 + (p - 1) * 2300;
        const ColourSet& col = kColumns[p - 1];
        const Caption& cap = kCaptions[p - 1];
        const long long taken0 = taken[size_t(p)][0], taken1 = taken[size_t(p)][1];
        const long long got0 = got[size_t(p)][0], got1 = got[size_t(p)][1];

        text(v, QString::fromUtf8(cap.first), x + cap.firstLeft, 4500, p == 6 ? 3000 : 1000, 400, 11);
        text(v, QString::fromUtf8(cap.second), x + cap.secondLeft, 4800, 1000, 400, 11);

        box(v, x, 6500, 1200, 4500, kWhite, col.dark, 12, print::bsTransparent);
        // Taken comes before achieved so that the dark box lies over the light one. With R = 60,
        // 30 credits give a top of 6500 + 2250 = 8750 and so a height of 2250; 0 credits give a
        // top of 11000 and no height.
        for (const auto& [value, fill] : {std::pair{taken0, col.light}, std::pair{got0, col.dark}}) {
            const double top = 6500 + std::floor(4500.0 * (1 - double(value) / double(R)));
            box(v, x, top, 1200, 11000 - top, fill, col.dark, 12);
        }
        // R is exactly 60 when no pathway has more than 60 credits taken, and the top edge then
        // serves as the target. Otherwise a line marks the target inside the column, and the first
        // column alone also shows the top value R.
        if (R == 60) {
            if (p == 1)
                text(v, QStringLiteral("Target 60"), 800, 6400, 500, 400, 12);
            else
                text(v, QStringLiteral("60"), x - 400, 6400, 500, 400, 12);
        } else {
            if (p == 1) {
                text(v, num(R), x + 1360, 6360, 500, 400, 12);
                text(v, QStringLiteral("Target 60"), 800, y60 - 200, 500, 400, 12);
            } else {
                text(v, QStringLiteral("60"), x - 400, y60 - 200, 500, 400, 12);
            }
            line(v, x + 20, y60, x + 1180, y60, 30, kBlack);
        }

        // Wipes a strip of the recognised bar, 60 twips wider to the left and above than the
        // sector-related bar, so that the shorter bar stands clear in front. It must come after
        // the first bar and before the second.
        box(v, x + 740, T - 60, 1000, H + 60, kWhite, kWhite, 12);
        box(v, x + 800, T, 1000, H, kWhite, col.dark, 12, print::bsTransparent);
        for (const auto& [value, fill] : {std::pair{taken1, col.light}, std::pair{got1, col.dark}}) {
            const double top = T + std::floor(H * (1 - double(value) / double(S)));
            box(v, x + 800, top, 1000, 11000 - top, fill, col.dark, 12);
        }
        if (S == 20) {
            if (p == 1)
                text(v, QStringLiteral("Target 20"), 800, y20 - 100, 500, 400, 12);
            else
                text(v, QStringLiteral("20"), x - 400, y20 - 100, 500, 400, 12);
        } else {
            // The same height as y20, but reckoned within the shorter bar, so rounding can part
            // them by a twip. For R = 74 and S = 27, H is 1641 and T is 9359; y20 comes to 9783
            // and y20s to 9784.
            const double y20s = T + std::floor(H * (1 - 20.0 / double(S)));
            if (p == 1) {
                text(v, num(S), x + 1360, T - 300, 500, 400, 12);
                text(v, QStringLiteral("Target 20"), 800, y20 - 100, 500, 400, 12);
            } else {
                text(v, QStringLiteral("20"), x - 360, y20 - 100, 500, 400, 12);
            }
            line(v, x + 820, y20, x + 1780, y20s, 30, kBlack);
        }

        box(v, x, 5200, 1800, 500, col.third, kWhite, 12, print::bsSolid, print::psTransparent);
        box(v, x, 5800, 1800, 500, col.third, kWhite, 12, print::bsSolid, print::psTransparent);
        text(v, fraction(got0, taken0), x + 600, 5250, 500, 400, 16, true, true);
        text(v, fraction(got1, taken1), x + 600, 5850, 500, 400, 16, true, true);

        // Badges come after the bars so that they lie on top. Each is centred on the upper edge of
        // its bar: x + 600 is the middle of the first, 1200 wide, and x + 1300 that of the second,
        // which runs from x + 800 to x + 1800.
        if (got0 >= 60)
            pathway_badge(v, x + 600, 6500);
        if (got1 >= 20)
            pathway_badge(v, x + 1300, T);
        // All five conditions must hold for the same pathway: 60 recognised and 20 sector-related
        // credits in one column are not made up by credits in another. More than one column can
        // carry the word.
        if (targets && got0 >= 60 && got1 >= 20)
            text(v, QStringLiteral("Award"), x + 300, 11100, 500, 400, 20, true, false, kAwardBlue);
    }

    // 13. End
    v.Action(6);
}

// ================================================================ the explanation page

std::vector<ResultRow> result_rows(const ui::FlexGrid& g)
{
    std::vector<ResultRow> rows;
    // Begins below the heading row. Rows are not tested for content, so an empty row of the grid
    // becomes an empty row of the printed table.
    for (int r = 1; r < g.Rows(); ++r) {
        // Filled by position, so the order here must follow the fields of ResultRow. The colours
        // start empty and are set in the loop below.
        ResultRow row{g.TextMatrix(r, colNumber), g.TextMatrix(r, colVersion), g.TextMatrix(r, colLevel),
                      g.TextMatrix(r, colResult), g.TextMatrix(r, colCredits), {}};
        for (int p = 0; p < 6; ++p) {
            const std::uint32_t back = g.CellBackColor(r, colPathway1 + p);
            // The grid reports 0 for a cell without a background of its own, but 0 taken as a
            // colour is black, so it is turned into the print side's mark for no colour. Only the
            // background is read; text in the pathway cells does not reach the printed table.
            row.colours[size_t(p)] = back == 0 ? print::kNoColour : back;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Builds the whole document in either case. With bPrint false nothing is sent to the printer and
// the result is true; otherwise the result is that of PrintDoc. The sample bars and columns show
// fixed figures, so the student's data appear only in the title, the heading and the results
// table.
bool display_explanation(print::Document& v, const ExplanationPage& in, bool bPrint)
{
    // The same values as kTargets and, for the blues, the fifth entry of kColumns. The samples
    // should look like the summary they explain, so change these along with those.
    constexpr std::uint32_t kLight = RGB(150, 225, 0), kSecond = RGB(75, 165, 14), kDark = RGB(0, 105, 28);
    constexpr std::uint32_t kBlueLight = RGB(120, 210, 255), kBlue = RGB(0, 26, 195), kBluePale = RGB(210, 246, 255);

    // 1. and 2.
    v.Clear();
    setup_vsp2(v);
    v.setOrientation(print::orPortrait);
    v.setFontBold(true);
    v.StartDoc();
    v.setTitle(text::isolated((in.preferred + QLatin1Char(' ') + in.familyName).simplified()) +
               QStringLiteral(": Explanation of your Vocational Pathways Summary"));
    v.setFontSize(12);
    v.setHeader(QString());
    v.setFooter(QString());
    v.setFontBold(true);

    // 3. Heading: the school's name ends before the date, the student's
    // line at the right margin at the latest.
    draw_heading(v, in.school, 400, 440, v.PageWidth() - 4000, 16);
    text(v, QStringLiteral("Date ") + in.today.toString(QStringLiteral("dd/MM/yyyy")), v.PageWidth() - 4000, 440, 1600,
         400, 12);
    // draw_heading takes kHeadingGap off its limit, so it is added here to let the line run right
    // up to the margin. That margin is still the 800 from setup_vsp2, which is why the heading
    // must be drawn before it is narrowed to 100.
    draw_heading(v,
                 text::isolated(in.preferred + QLatin1Char(' ') + in.familyName) +
                     QStringLiteral("  :  Explanation of your Vocational Pathways Summary"),
                 400, 1000, v.PageWidth() - v.MarginRight() + kHeadingGap, 12);

    // 4. and 5.
    v.setMarginRight(100);
    v.setMarginTop(300);
    v.setMarginBottom(200);
    text(v, QStringLiteral("Explanation of Summary Page"), 6000, 1600, 1600, 400, 12);

    // 6a. to 6g.
    const double scale = explanation_scale(v.PrintableArea().right());
    // One scale is found for the four tables together and passed to each call of lines(), so that
    // the paragraphs match in size.
    lines(v, kOpening, scale);

    box(v, 6100, 3050, 3600, 450, kLight, kDark);
    text(v, QStringLiteral("6/16"), 5550, 3150, 1000, 400, 10);
    text(v, QStringLiteral("Target 10"), 7800, 3600, 1000, 400, 10);
    text(v, QStringLiteral("16"), 9600, 3600, 1000, 400, 10);
    box(v, 6100, 3050, 1600, 450, kDark, kDark);
    line(v, 8500, 3080, 8500, 3470, 40, kWhite);

    lines(v, kBars, scale);

    // The 4600 twips stand for 128 credits. The 72 achieved then take 4600 * 72 / 128, about 2588,
    // and the markers for 60 and 80 lie 2156 and 2875 from the left edge, at 7756 and 8475.
    box(v, 5600, 6400, 4600, 450, kLight, kDark);
    text(v, QStringLiteral("52/76"), 4750, 6460, 1000, 400, 9);
    text(v, QStringLiteral("72/128"), 4750, 6660, 1000, 400, 9);
    text(v, QStringLiteral("Target 60"), 7000, 6950, 1000, 400, 10);
    text(v, QStringLiteral("80"), 8400, 6950, 1000, 400, 10);
    text(v, QStringLiteral("128"), 10000, 6950, 1000, 400, 10);
    box(v, 5600, 6400, 2588, 450, kSecond, kDark);
    box(v, 5600, 6400, 1870, 450, kDark, kDark);
    line(v, 7756, 6430, 7756, 6820, 40, kWhite);
    line(v, 8475, 6430, 8475, 6820, 40, kWhite);

    lines(v, kLevel2, scale);

    text(v, QStringLiteral("Vocational"), 5800, 10600, 1000, 400, 9);
    text(v, QStringLiteral("Pathway"), 5920, 10900, 1000, 400, 9);
    text(v, QStringLiteral("Recognised"), 4600, 11300, 1000, 400, 8, false);
    text(v, QStringLiteral("Standards"), 4600, 11540, 1000, 400, 8, false);
    text(v, QStringLiteral("Sector"), 4600, 12000, 1000, 400, 8, false);
    text(v, QStringLiteral("Related"), 4600, 12240, 1000, 400, 8, false);
    text(v, QStringLiteral("Target 60"), 4600, 13300, 1000, 400, 8, false);
    text(v, QStringLiteral("Target 20"), 4600, 15260, 1000, 400, 8, false);
    box(v, 5700, 12800, 1100, 3500, kWhite, kBlue, 12, print::bsTransparent);
    box(v, 5700, 12800, 1100, 3500, kBlueLight, kBlue, 12);
    // The sample column is 3500 high for 74 credits and has its foot at 16300. The 41 achieved
    // take 3500 * 41 / 74, about 1940, so the dark box starts at 14360.
    box(v, 5700, 14360, 1100, 1940, kBlue, kBlue, 12);
    text(v, QStringLiteral("74"), 5400, 12700, 500, 400, 9, false);
    text(v, QStringLiteral("27"), 7100, 14800, 500, 400, 9, false);
    line(v, 5720, 13400, 6780, 13400, 30, kBlack);
    // The white patch the summary also uses, 60 twips beyond the shorter bar. That bar holds 27
    // credits on the same scale, 3500 * 27 / 74 or about 1277 high, and its 8 achieved credits
    // take 378 of it.
    box(v, 6340, 14963, 900, 1337, kWhite, kWhite, 12);
    box(v, 6400, 15023, 900, 1277, kBlueLight, kBlue, 12);
    box(v, 6400, 15922, 900, 378, kBlue, kBlue, 12);
    line(v, 6420, 15354, 7280, 15354, 30, kWhite);
    box(v, 5700, 11300, 1100, 500, kBluePale, kWhite, 12, print::bsSolid, print::psTransparent);
    box(v, 5700, 12000, 1100, 500, kBluePale, kWhite, 12, print::bsSolid, print::psTransparent);
    text(v, QStringLiteral("41/74"), 5900, 11400, 600, 400, 10, true, true);
    text(v, QStringLiteral("8/27"), 5900, 12100, 600, 400, 10, true, true);

    lines(v, kColumnLines, scale);

    // 7. and 8. The results table starts two lines below its title.
    text(v, QStringLiteral("Your current results"), 1450, 1600, 1600, 400, 12);
    v.Text(QStringLiteral("\r\r"));

    // 9. and 10. A header row, then each grid row as a one-row table of
    // its own; rows that reach the bottom go on to a new page.
    const int widths[11] = {850, 400, 420, 140, 140, 140, 140, 140, 140, 420, 490};
    const auto row_table = [&](const std::array<QString, 5>& texts, const std::array<std::uint32_t, 6>& colours) {
        v.StartTable();
        v.setTableRows(1);
        v.setTableCols(11);
        for (int c = 0; c < 11; ++c)
            v.setTableColWidth(c + 1, widths[c]);
        // The columns keep the grid's order: three texts, six cells that carry colour alone, then
        // result and credits. That is why texts[3] goes to column 10 and not to column 4.
        v.setTableCellText(1, 1, texts[0]);
        v.setTableCellText(1, 2, texts[1]);
        v.setTableCellText(1, 3, texts[2]);
        for (int p = 0; p < 6; ++p)
            v.setTableCellBackColor(1, 4 + p, colours[size_t(p)]);
        v.setTableCellText(1, 10, texts[3]);
        v.setTableCellText(1, 11, texts[4]);
        v.EndTable();
    };
    v.setFontSize(7.5);
    v.setFontBold(true);
    // The heading row carries all six pathway colours, so it serves as the key to the coloured
    // cells in the rows below.
    row_table({QStringLiteral("Standard"), QStringLiteral("Ver"), QStringLiteral("Lev"), QStringLiteral("Res"),
               QStringLiteral("Crds")},
              kCellColours);
    v.setFontBold(false);
    v.setFontSize(8);
    for (const ResultRow& r : in.rows)
        row_table({r.number, r.version, r.level, r.result, r.credits}, r.colours);

    // 11.
    v.EndDoc();
    return bPrint ? v.PrintDoc() : true;
}

// ================================================================ the logo

QImage pathways_logo()
{
    // Six arcs in the pathways' colours round a green disc with a white tick:
    // the six ways to one award.
    constexpr int kSide = 87;   // 1305 twips
    QImage img(kSide, kSide, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be filled before painting; transparent lets
    // the paper show round the ring.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is 10 wide and reaches 5 beyond this circle, so an inset of 6 keeps the arcs inside
    // the picture.
    const QRectF ring(6, 6, kSide - 12, kSide - 12);
    for (int i = 0; i < 6; ++i) {
        QPen pen(print::qcolour(kCellColours[size_t(i)]), 10, Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so the
        // negative span runs clockwise from near the top. The first arc goes from 86 to 34 degrees
        // and the second starts at 26, which leaves gaps of 8 degrees; the flat caps keep those
        // gaps open.
        p.drawArc(ring, (90 - i * 60 - 4) * 16, -52 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(print::qcolour(kBadgeGreen));
    p.drawEllipse(QPointF(kSide / 2.0, kSide / 2.0), 24, 24);
    QPen white(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(white);
    // drawPath fills with the current brush, even a path that is not closed, so without this the
    // angle of the tick would be filled with green.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(kSide / 2.0 - 12, kSide / 2.0 + 1);
    path.lineTo(kSide / 2.0 - 3, kSide / 2.0 + 10);
    path.lineTo(kSide / 2.0 + 13, kSide / 2.0 - 10);
    p.drawPath(path);
    // Ended before the image is returned, so that no painter is still active on it when the caller
    // receives it.
    p.end();
    return img;
}

}  // namespace pathways
