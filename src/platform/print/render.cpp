// Replaying pages on a painter: the preview, printers and PDF files all draw
// a page through render_page.
#include "platform/print/print_private.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace print {

namespace {

// Pens: widths in twips, at least one device pixel; dots and dashes measured
// in twips (a unit as long as the pen is wide, at least 20 twips).
QPen qpen(const Pen& p, double minWidth)
{
    if (p.style == psTransparent)
        return QPen(Qt::NoPen);
    const double w = std::max(p.width, minWidth);
    QPen pen(qcolour(p.colour), w);
    pen.setJoinStyle(Qt::MiterJoin);
    const double u = std::max(p.width, 20.0) / w;
    switch (p.style) {
    case psDash: pen.setDashPattern({3 * u, u}); break;
    case psDot: pen.setDashPattern({u, u}); break;
    case psDashDot: pen.setDashPattern({3 * u, u, u, u}); break;
    case psDashDotDot: pen.setDashPattern({3 * u, u, u, u, u, u}); break;
    default: pen.setStyle(Qt::SolidLine); pen.setCapStyle(Qt::SquareCap); return pen;
    }
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QBrush qbrush(const Brush& b)
{
    if (b.style != bsSolid)
        return Qt::NoBrush;
    return QBrush(qcolour(b.colour));
}

// The font last set on the painter: a run of texts in one font sets it once
// (the painter resolves a font afresh each time one is set, and the engine
// looks it up again for the next text).
class FontInUse {
public:
    void use(QPainter& p, const Font& f)
    {
        if (set_ && f == font_)
            return;
        p.setFont(detail::qfont(f));
        ascent_ = detail::ascent(f);
        font_ = f;
        set_ = true;
    }
    double ascent() const { return ascent_; }
    // After a restore the painter's font may be another.
    void forget() { set_ = false; }

private:
    Font font_;
    double ascent_ = 0;
    bool set_ = false;
};

void draw_text(QPainter& p, const TextOp& t, FontInUse& fonts)
{
    fonts.use(p, t.font);
    p.setPen(qcolour(t.colour));
    const double a = fonts.ascent();
    const Qt::LayoutDirection direction = p.layoutDirection();
    p.setLayoutDirection(t.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    if (t.angle == 0) {
        p.drawText(QPointF(t.x, t.y + a), t.text);
    } else {
        p.save();
        p.translate(t.x, t.y);
        p.rotate(-t.angle / 10.0);
        p.drawText(QPointF(0, a), t.text);
        p.restore();
    }
    p.setLayoutDirection(direction);
}

}  // namespace

void render_page(const Page& page, QPainter& p, double dpi)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double scale = dpi / 1440.0;
    p.scale(scale, scale);
    const double minWidth = 1440.0 / dpi;   // one device pixel, in twips
    FontInUse fonts;
    for (const Op& op : page.ops) {
        if (auto* t = std::get_if<TextOp>(&op)) {
            draw_text(p, *t, fonts);
        } else if (auto* l = std::get_if<LineOp>(&op)) {
            if (l->pen.style == psTransparent)
                continue;
            p.setPen(qpen(l->pen, minWidth));
            p.drawLine(QPointF(l->x1, l->y1), QPointF(l->x2, l->y2));
        } else if (auto* r = std::get_if<RectOp>(&op)) {
            p.setPen(qpen(r->pen, minWidth));
            p.setBrush(qbrush(r->brush));
            p.drawRect(QRectF(QPointF(r->x1, r->y1), QPointF(r->x2, r->y2)).normalized());
        } else if (auto* c = std::get_if<CircleOp>(&op)) {
            p.setPen(qpen(c->pen, minWidth));
            p.setBrush(qbrush(c->brush));
            p.drawEllipse(QPointF(c->cx, c->cy), c->r, c->r);
        } else if (auto* pic = std::get_if<PictureOp>(&op)) {
            p.drawImage(pic->rect, pic->image);
        } else if (auto* cap = std::get_if<CaptionOp>(&op)) {
            p.save();
            p.setClipRect(cap->clip, Qt::IntersectClip);
            for (const TextOp& t : cap->lines)
                draw_text(p, t, fonts);
            p.restore();
            fonts.forget();
        } else if (auto* row = std::get_if<TableRowOp>(&op)) {
            double x = row->x;
            const QPen border = qpen(Pen{0, kBorder, psSolid}, minWidth);
            for (std::size_t i = 0; i < row->widths.size(); ++i) {
                const double w = row->widths[i];
                if (w > 0) {
                    const QRectF cell(x, row->y, w, row->height);
                    if (row->back[i] != kNoColour)
                        p.fillRect(cell, qcolour(row->back[i]));
                    p.setPen(border);
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(cell);
                }
                x += w;
            }
            for (const TextOp& t : row->lines)
                draw_text(p, t, fonts);
        } else if (auto* h = std::get_if<HeaderOp>(&op)) {
            for (const TextOp& t : h->lines)
                draw_text(p, t, fonts);
        } else if (auto* rt = std::get_if<RichTextOp>(&op)) {
            p.save();
            p.translate(rt->rect.left(), rt->rect.top());
            p.scale(15.0, 15.0);
            p.translate(0, -rt->layoutTop);
            const QRectF clip(-1e5, rt->layoutTop, 2e5, rt->height / 15.0);
            p.setClipRect(clip, Qt::IntersectClip);
            QAbstractTextDocumentLayout::PaintContext ctx;
            // The layout draws every line that touches its clip: the lines
            // just above and below the fragment, which belong to the page
            // before or after, would be painted too (hidden by the painter's
            // clip, but in a PDF file their text is there to be read).
            constexpr double kInside = 0.05;   // layout units
            ctx.clip = clip.adjusted(0, kInside, 0, -kInside);
            ctx.palette.setColor(QPalette::Text, Qt::black);
            // A paragraph begun on the page before: the layout draws it from
            // the line before the clip, so its lines on this page are drawn
            // one by one, and the layout draws from the paragraph after it.
            QAbstractTextDocumentLayout* layout = rt->doc->documentLayout();
            const QTextBlock begun = rt->doc->findBlock(rt->from);
            if (begun.isValid() && rt->from > begun.position() && begun.layout()) {
                const QTextLayout* tl = begun.layout();
                const double fragmentEnd = ctx.clip.bottom();
                p.setPen(Qt::black);
                for (int i = 0; i < tl->lineCount(); ++i) {
                    const QTextLine line = tl->lineAt(i);
                    const double lineTop = tl->position().y() + line.y();
                    if (lineTop >= ctx.clip.top() - 2 * kInside && lineTop < fragmentEnd)
                        line.draw(&p, tl->position());
                }
                ctx.clip.setTop(std::max(ctx.clip.top(), layout->blockBoundingRect(begun).bottom() + kInside));
            }
            if (ctx.clip.height() > 0)
                layout->draw(&p, ctx);
            p.restore();
            fonts.forget();
        }
    }
    p.restore();
}

QImage page_image(const Pages& pages, int page, double dpi)
{
    if (page < 1 || page > int(pages.size()))
        return {};
    const Page& pg = pages[std::size_t(page - 1)];
    QImage img(int(std::ceil(pg.width * dpi / 1440)), int(std::ceil(pg.height * dpi / 1440)), QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    render_page(pg, p, dpi);
    return img;
}

}  // namespace print
