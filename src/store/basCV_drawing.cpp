// The common module's print drawing: captions on the page canvas and the
// helpers that draw one text or shape with their own font, pen and brush.
#include "store/basCV.h"

#include <cmath>

namespace basCV {

namespace {

// Nearest whole number, an exact half to the even neighbour.
int round_even(double v) { return int(std::nearbyint(v)); }

}  // namespace

// A point is 1/72 inch, so 10 points at 600 dpi give 83.33 and thus 83 pixels. An exact half goes
// to the even side: 9 points at 100 dpi give 12.5 and thus 12.
int caption_font_height(float fntsize, int dpi) { return round_even(double(fntsize) / 72.0 * dpi); }

// Moves the measured extent down by half the space left under it. A box at 100, 50 high, with text
// measured from 100 to 120 gives d = 15 and the band 115 to 135. Text taller than the box makes d
// negative, so the band starts above the box. The two ends are rounded separately, so the band can
// differ from the measured height by a pixel: 100 to 121 becomes 114 to 136.
CaptionBand caption_band(int boxTop, int boxHeight, int measuredTop, int measuredBottom)
{
    const double d = (double(boxTop) + boxHeight - measuredBottom) / 2.0;
    return {round_even(measuredTop + d), round_even(measuredBottom + d)};
}

// Twips per device pixel, from 1440 twips to the inch: 2.4 at 600 dpi. A resolution of zero or
// less gives 1, which also keeps the division in twips_to_device away from zero.
float device_scale(int dpi) { return dpi > 0 ? 1440.0f / float(dpi) : 1.0f; }

int twips_to_device(double twips, int dpi) { return round_even(twips / double(device_scale(dpi))); }

// Returns whether the whole caption was drawn; an empty one counts as whole. Without a fit rule
// the result is true once the text has been handed to the canvas. The text is centred vertically
// only when ptop is 0; otherwise it is drawn in the box as given.
bool Drawcaption(const QString& captn, print::Canvas desthdc, int Left, int Top, int width, int height, int tflags,
                 const QString& fnt, float fntsize, int fntbold, int fontitalic, int ptop, const print::FitRule* fit)
{
    if (captn.isEmpty())
        return true;
    // Also catches zero and negative sizes, so the font height below comes from a positive size.
    if (fntsize <= 3)
        fntsize = 10;
    print::CanvasFont font;
    font.face = fnt.isEmpty() ? QStringLiteral("Arial") : fnt;
    font.cellHeight = caption_font_height(fntsize, desthdc.Resolution());
    // Only -1 switches bold or italic on; a flag of 1 leaves the caption in normal weight and
    // upright.
    font.weight = fntbold == -1 ? 1000 : 400;
    font.italic = fontitalic == -1;
    QString text = captn;
    bool whole = true;
    // Text and font are both replaced, so that the measuring and drawing below work on what was
    // fitted rather than on the caller's caption.
    if (fit) {
        const print::FittedCaption fitted = desthdc.FitText(captn, QRect(Left, Top, width, height), font, *fit);
        text = fitted.text;
        font = fitted.font;
        whole = fitted.whole;
        if (text.isEmpty())
            return false;
    }
    QRect box(Left, Top, width, height);
    // The first DrawText only measures, because of DT_CALCRECT. Its top and bottom alone are used:
    // left and width stay the caller's, so that horizontal alignment flags still work across the
    // full box.
    if (ptop == 0) {
        const QRect measured = desthdc.DrawText(text, box, font, tflags | print::DT_CALCRECT);
        const CaptionBand band = caption_band(Top, height, measured.top(), measured.top() + measured.height());
        box = QRect(Left, band.top, width, band.bottom - band.top);
    }
    // The measuring flag is masked out in case the caller's flags hold it, since with it this call
    // would draw nothing.
    desthdc.DrawText(text, box, font, tflags & ~print::DT_CALCRECT);
    return whole;
}

// The document's font and text colour are shared by all that draws on it, so the five settings are
// saved first and put back at the end. The current position is not restored.
void Draw_text(print::Document& vsp, const QVariant& sHead, double iLeft, double iTop, double iwidth, double iHeight,
               const QString& fntname, float fntsize, bool fntbold, bool fntitalic, bool hCenter, bool vCenter,
               std::uint32_t lColor)
{
    const QString name = vsp.FontName();
    const double size = vsp.FontSize();
    const bool bold = vsp.FontBold();
    const bool italic = vsp.FontItalic();
    const std::uint32_t colour = vsp.TextColor();

    const QString text = sHead.toString();
    vsp.setCurrentX(iLeft);
    vsp.setCurrentY(iTop);
    vsp.setFontName(fntname);
    vsp.setFontSize(fntsize);
    vsp.setFontBold(fntbold);
    vsp.setFontItalic(fntitalic);
    vsp.setTextColor(lColor);
    // Measured only after the new font is set, as the extent depends on name, size, bold and
    // italic.
    const double w = vsp.TextWid(text);
    const double h = vsp.TextHei(text);
    // A text 1500 wide in a box 2000 wide at 1000 starts at 1250. One wider than the box gets a
    // negative offset and sticks out equally on both sides.
    vsp.setCurrentX(hCenter ? iLeft + (iwidth - w) / 2 : iLeft);
    vsp.setCurrentY(vCenter ? iTop + (iHeight - h) / 2 : iTop);
    vsp.TextRun(text);

    vsp.setFontName(name);
    vsp.setFontSize(size);
    vsp.setFontBold(bold);
    vsp.setFontItalic(italic);
    vsp.setTextColor(colour);
}

// Pen style is neither set nor saved here, so the outline takes whatever style the document has at
// the time.
void Draw_circle(print::Document& vsp, double iLeft, double iTop, double iRadius, int iBrushstyle, double iPenwidth,
                 std::uint32_t lPencolor, std::uint32_t lBackColor)
{
    const int brushStyle = vsp.BrushStyle();
    const double penWidth = vsp.PenWidth();
    const std::uint32_t brushColour = vsp.BrushColor();
    const std::uint32_t penColour = vsp.PenColor();
    vsp.setBrushStyle(iBrushstyle);
    vsp.setBrushColor(lBackColor);
    vsp.setPenWidth(iPenwidth);
    vsp.setPenColor(lPencolor);
    vsp.DrawCircle(iLeft, iTop, iRadius);
    vsp.setBrushStyle(brushStyle);
    vsp.setPenWidth(penWidth);
    vsp.setBrushColor(brushColour);
    vsp.setPenColor(penColour);
}

void Draw_line(print::Document& vsp, double xLeft, double ytop, double xright, double yBottom, int iPenstyle,
               double iPenwidth, std::uint32_t iPencolor)
{
    const int penStyle = vsp.PenStyle();
    const double penWidth = vsp.PenWidth();
    const std::uint32_t penColour = vsp.PenColor();
    vsp.setPenStyle(iPenstyle);
    vsp.setPenWidth(iPenwidth);
    vsp.setPenColor(iPencolor);
    vsp.DrawLine(xLeft, ytop, xright, yBottom);
    vsp.setPenStyle(penStyle);
    vsp.setPenWidth(penWidth);
    vsp.setPenColor(penColour);
}

// A pen setting that is not given keeps the document's current value for this rectangle.
void Draw_rectangle(print::Document& vsp, double iLeft, double iTop, double iwidth, double iHeight, int iBrushstyle,
                    std::int64_t iBrushcolor, std::optional<double> iPenwidth, std::optional<int> iPenstyle,
                    std::optional<std::uint32_t> iPencolor)
{
    const int brushStyle = vsp.BrushStyle();
    const std::uint32_t brushColour = vsp.BrushColor();
    const double penWidth = vsp.PenWidth();
    const int penStyle = vsp.PenStyle();
    const std::uint32_t penColour = vsp.PenColor();
    vsp.setBrushStyle(iBrushstyle);
    // Zero or a negative number means "keep the current brush colour"; the signed 64-bit type
    // leaves room for that beside every 32-bit colour.
    if (iBrushcolor >= 1)
        vsp.setBrushColor(std::uint32_t(iBrushcolor));
    if (iPenwidth)
        vsp.setPenWidth(*iPenwidth);
    if (iPenstyle)
        vsp.setPenStyle(*iPenstyle);
    if (iPencolor)
        vsp.setPenColor(*iPencolor);
    // DrawRectangle takes the opposite corner, not a size: left 100 and width 50 give a right edge
    // of 150.
    vsp.DrawRectangle(iLeft, iTop, iLeft + iwidth, iTop + iHeight);
    vsp.setBrushStyle(brushStyle);
    vsp.setBrushColor(brushColour);
    vsp.setPenWidth(penWidth);
    vsp.setPenStyle(penStyle);
    vsp.setPenColor(penColour);
}

}  // namespace basCV
