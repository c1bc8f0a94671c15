// The page canvas: text in boxes of device pixels (the captions of the
// printed forms) and rich text laid out into rectangles of twips.
#include "platform/print/print_private.h"

#include "platform/ui/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace print {

using detail::split_lines;
using detail::wrap_line;

int Canvas::Resolution() const { return doc_->canvasDpi_; }

std::uint32_t Canvas::TextColor() const { return doc_->textColour_; }

namespace detail {

Font font_for_cell(const CanvasFont& f, double cellTwips)
{
    Font probe{f.face.isEmpty() ? QStringLiteral("Arial") : f.face, 50, f.weight >= 600, f.italic};
    const double ratio = cell_height(probe) / (50 * 20);
    Font font = probe;
    font.size = ratio > 0 ? cellTwips / ratio / 20 : cellTwips / 20;
    return font;
}

}  // namespace detail

namespace {

// The part of a line, placed at x, that lies wholly between left and right
// (twips): the characters that stand out on either side are dropped, and x
// moves past those dropped at the start.
QString within(const Font& font, const QString& line, double& x, double left, double right)
{
    constexpr double kSlack = 0.5;   // twips
    const double width = text_width(font, line);
    if (x >= left - kSlack && x + width <= right + kSlack)
        return line;
    const std::vector<int> bounds = detail::character_bounds(line);
    std::size_t from = 0;
    while (from + 1 < bounds.size() && x + text_width(font, line.left(bounds[from])) < left - kSlack)
        ++from;
    std::size_t to = bounds.size() - 1;
    while (to > from && x + text_width(font, line.left(bounds[to])) > right + kSlack)
        --to;
    const double skipped = text_width(font, line.left(bounds[from]));
    x += skipped;
    return line.mid(bounds[from], bounds[to] - bounds[from]);
}

}  // namespace

QRect Canvas::DrawText(const QString& text, const QRect& box, const CanvasFont& cf, int flags)
{
    const int dpi = doc_->canvasDpi_ > 0 ? doc_->canvasDpi_ : 1440;
    const double unit = 1440.0 / dpi;   // twips per device pixel
    const int cellPx = std::max(1, std::abs(cf.cellHeight));
    const Font font = detail::font_for_cell(cf, cellPx * unit);
    const double boxW = (box.right() + 1 - box.left()) * unit;

    QStringList lines;
    for (const QString& l : split_lines(text)) {
        if ((flags & DT_WORDBREAK) && !l.isEmpty())
            lines << wrap_line(font, l, boxW, boxW);
        else
            lines << l;
    }
    // box.right()/bottom() are QRect's inclusive edges: work with left/top
    // and the exclusive right and bottom of the Windows box.
    const int left = box.left(), top = box.top();
    const int right = box.left() + box.width(), bottom = box.top() + box.height();
    if (flags & DT_CALCRECT) {
        const int h = int(lines.size()) * cellPx;
        // Wrapped text takes the box's width; only unwrapped text is measured.
        if (flags & DT_WORDBREAK)
            return QRect(left, top, right - left, h);
        double widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, text_width(font, l));
        return QRect(left, top, int(std::ceil(widest / unit - 0.001)), h);
    }
    CaptionOp op;
    op.box = box;
    op.resolution = dpi;
    op.flags = flags;
    op.text = text;
    op.clip = QRectF(left * unit, top * unit, (right - left) * unit, (bottom - top) * unit);
    const std::uint32_t colour = doc_->textColour_;
    const double baseline = detail::ascent(font);
    double y = top * unit;
    for (const QString& l : lines) {
        if (y + baseline > bottom * unit + 0.5)
            break;   // below the box: not drawn
        if (!l.isEmpty()) {
            // Left-aligned lines need no measuring.
            double x = left * unit;
            if (flags & DT_CENTER)
                x = (left * unit + right * unit - text_width(font, l)) / 2;
            else if (flags & DT_RIGHT)
                x = right * unit - text_width(font, l);
            const QString shown = within(font, l, x, left * unit, right * unit);
            if (!shown.isEmpty())
                op.lines.push_back(TextOp{x, y, shown, font, colour, 0});
        }
        y += cellPx * unit;
    }
    if (!text.isEmpty())
        doc_->record(std::move(op));
    return QRect(left, top, right - left, bottom - top);
}

// ---------------------------------------------------------------- rich text

namespace {

// The layout device: 96 dots per inch, so that one layout unit is 15 twips
// on every machine, whatever the screen.
QPaintDevice* layout_device()
{
    static QImage* device = [] {
        auto* img = new QImage(1, 1, QImage::Format_RGB32);
        img->setDotsPerMeterX(3780);
        img->setDotsPerMeterY(3780);
        return img;
    }();
    return device;
}

}  // namespace

struct RichTextLayout::Data {
    struct Line {
        double top, bottom;   // layout units
        int start;            // document position of the line's first character
    };
    static std::vector<Line> all_lines(QTextDocument* doc);

    std::shared_ptr<QTextDocument> doc;   // the copy, laid out
    std::vector<Line> lines;              // in order, top to bottom
    double width = 0;
    int end = 0;
};

std::vector<RichTextLayout::Data::Line> RichTextLayout::Data::all_lines(QTextDocument* doc)
{
    std::vector<Line> out;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b);
        QTextLayout* tl = b.layout();
        if (!tl || tl->lineCount() == 0) {
            out.push_back({br.top(), br.bottom(), b.position()});
            continue;
        }
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double t = tl->position().y() + line.y();
            out.push_back({t, t + line.height(), b.position() + line.textStart()});
        }
    }
    return out;
}

RichTextLayout::RichTextLayout(const QTextDocument& source, double widthTwips)
{
    auto d = std::make_shared<Data>();
    d->doc = std::shared_ptr<QTextDocument>(source.clone());
    d->width = widthTwips;
    // Laid out once: a document without a page size waits with its layout,
    // so the device and the settings are all in place before the width
    // (which gives it its size again) lays it out.
    QTextDocument* doc = d->doc.get();
    // Whatever families the document names fall back, for the characters
    // they lack, on the families that have them.
    static const bool fallbacks = [] {
        ui::use_fallback_families();
        return true;
    }();
    (void)fallbacks;
    doc->setPageSize(QSizeF(0, 0));
    doc->documentLayout()->setPaintDevice(layout_device());
    doc->setDocumentMargin(0);
    doc->setUseDesignMetrics(true);
    doc->setTextWidth(widthTwips / 15.0);
    doc->documentLayout()->documentSize();   // lays the document out
    d->end = std::max(0, doc->characterCount() - 1);
    d->lines = Data::all_lines(doc);
    data_ = std::move(d);
}

double RichTextLayout::width() const { return data_->width; }

int RichTextLayout::length() const { return data_->end; }

double Canvas::MarginTop() const { return doc_->MarginTop(); }

RichTextResult Canvas::DrawRichText(const QTextDocument& source, int position, const QRectF& rect, RichTextFit fit)
{
    return DrawRichText(RichTextLayout(source, rect.width()), position, rect, fit);
}

RichTextResult Canvas::DrawRichText(const RichTextLayout& layout, int position, const QRectF& rect, RichTextFit fit)
{
    RichTextResult result;
    result.bottom = rect.top();
    const RichTextLayout::Data& d = *layout.data_;
    const int end = d.end;
    const std::vector<RichTextLayout::Data::Line>& lines = d.lines;
    if (position >= end || lines.empty()) {
        result.done = true;
        result.next = end;
        return result;
    }
    // The line holding the position: the last that starts at or before it.
    const auto after = std::upper_bound(lines.begin(), lines.end(), position,
                                        [](int p, const RichTextLayout::Data::Line& l) { return p < l.start; });
    const std::size_t first = after == lines.begin() ? 0 : std::size_t(after - lines.begin()) - 1;
    const double top = lines[first].top;
    const double room = rect.height() / 15.0;
    std::size_t last = first;   // one past the last line that fits
    while (last < lines.size() && lines[last].bottom - top <= room + 1e-6)
        ++last;
    double height = 0;
    if (last == first) {
        if (fit != RichTextFit::ClipTallFirstLine || rect.height() <= 0) {
            result.nothingFitted = true;
            result.next = lines[first].start;
            return result;
        }
        // The line alone, cut at the rectangle's bottom.
        last = first + 1;
        height = room;
    } else {
        height = lines[last - 1].bottom - top;
    }
    result.bottom = rect.top() + height * 15.0;
    result.done = last == lines.size();
    result.next = result.done ? end : lines[last].start;

    RichTextOp op;
    op.rect = rect;
    op.height = height * 15.0;
    op.layoutTop = top;
    op.from = lines[first].start;
    op.to = result.next;
    op.doc = d.doc;
    doc_->record(std::move(op));
    return result;
}

}  // namespace print
