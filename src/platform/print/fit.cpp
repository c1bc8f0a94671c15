// Fitting a text to the room it has on its line: set smaller down to a
// readable floor, then cut with a mark; and the canvas's captions fitted to
// their boxes within the page's printable area.
#include "platform/print/print_private.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace print {

namespace detail {

std::vector<int> character_bounds(const QString& text)
{
    std::vector<int> out{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        out.push_back(int(at));
    if (out.back() != text.size())
        out.push_back(int(text.size()));
    return out;
}

}  // namespace detail

namespace {

constexpr double kSlack = 0.01;   // twips: a width equal to the room fits

Font at_size(Font font, int twentieths)
{
    font.size = twentieths / 20.0;
    return font;
}

}  // namespace

FittedText fit_text(const QString& given, const Font& font, double room, const FitRule& rule)
{
    const QString text = detail::one_line(given);
    FittedText out;
    out.font = font;
    if (text.isEmpty())
        return out;
    const double whole = text_width(font, text);
    if (whole <= room + kSlack) {
        out.text = text;
        out.width = whole;
        return out;
    }
    // The largest size, a twentieth of a point apart, at which it fits whole.
    const int asked = int(std::lround(font.size * 20));
    const int floor = std::min(asked, int(std::lround(std::max(rule.floor, 0.05) * 20)));
    int lo = floor, hi = asked - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (text_width(at_size(font, mid), text) <= room + kSlack)
            lo = mid;
        else
            hi = mid - 1;
    }
    const Font smallest = at_size(font, floor);
    if (lo < asked) {
        const Font f = at_size(font, lo);
        const double w = text_width(f, text);
        if (w <= room + kSlack) {
            out.text = text;
            out.font = f;
            out.width = w;
            return out;
        }
    }
    // Cut at the floor: the most whole characters that fit with the mark.
    out.whole = false;
    out.font = smallest;
    if (!rule.mayCut)
        return out;
    const double mark = text_width(smallest, rule.mark);
    if (mark > room + kSlack)
        return out;
    const std::vector<int> bounds = detail::character_bounds(text);
    std::size_t a = 0, b = bounds.size() - 1;   // bounds[a] fits; bounds[b] does not
    while (b - a > 1) {
        const std::size_t mid = (a + b) / 2;
        if (text_width(smallest, text.left(bounds[mid])) + mark <= room + kSlack)
            a = mid;
        else
            b = mid;
    }
    QString kept = text.left(bounds[a]);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    out.text = kept + rule.mark;
    out.width = text_width(smallest, out.text);
    return out;
}

// ---------------------------------------------------------------- canvas

FittedCaption Canvas::FitText(const QString& text, const QRect& box, const CanvasFont& cf, const FitRule& rule)
{
    const int dpi = doc_->canvasDpi_ > 0 ? doc_->canvasDpi_ : 1440;
    const double unit = 1440.0 / dpi;   // twips per device pixel
    const QRectF printable = doc_->PrintableArea();
    const double left = std::max(box.left() * unit, printable.left());
    const double right = std::min((box.left() + box.width()) * unit, printable.right());
    const int cellPx = std::max(1, std::abs(cf.cellHeight));
    const Font asked = detail::font_for_cell(cf, cellPx * unit);

    FittedCaption out;
    out.font = cf;
    const FittedText fitted = fit_text(text, asked, right - left, rule);
    out.text = fitted.text;
    out.whole = fitted.whole;
    if (fitted.font.size != asked.size) {
        // The cell height in whole pixels no taller than the fitted font's:
        // the text fits in the font the canvas makes from it.
        const double cellTwips = cell_height(fitted.font);
        int px = std::clamp(int(std::floor(cellTwips / unit + 1e-6)), 1, cellPx);
        while (px > 1 && text_width(detail::font_for_cell(cf, px * unit), out.text) > right - left + kSlack)
            --px;
        out.font.cellHeight = px;
    }
    return out;
}

}  // namespace print
