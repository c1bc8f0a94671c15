// The text dump of a document: every operation with its parameters, one per
// line, so that tests read what a printout drew.
#include "platform/print/print_private.h"

namespace print {

using detail::num;

namespace {

QString quoted(QString s)
{
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('"'), QLatin1String("\\\""));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString font_text(const Font& f)
{
    QString s = f.name + QLatin1Char(' ') + num(f.size);
    if (f.bold)
        s += QLatin1String(" bold");
    if (f.italic)
        s += QLatin1String(" italic");
    return s;
}

QString pen_text(const Pen& p)
{
    return QStringLiteral("pen=%1/%2/%3").arg(p.style).arg(num(p.width)).arg(p.colour);
}

QString brush_text(const Brush& b) { return QStringLiteral("brush=%1/%2").arg(b.style).arg(b.colour); }

QString text_line(const QString& kind, const TextOp& t)
{
    QString s = QStringLiteral("%1 %2,%3 %4 colour=%5").arg(kind, num(t.x), num(t.y), font_text(t.font)).arg(t.colour);
    if (t.angle != 0)
        s += QStringLiteral(" angle=%1").arg(t.angle);
    return s + QLatin1Char(' ') + quoted(t.text);
}

const char* align_sign(int a)
{
    static const char* signs[] = {"<", "^", ">", "<-", "^-", ">-", "<_", "^_", ">_"};
    return a >= 0 && a < 9 ? signs[a] : "?";
}

}  // namespace

QString dump(const Pages& pages)
{
    QStringList out;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& pg = pages[i];
        out << QStringLiteral("page %1 %2 %3x%4")
                   .arg(i + 1)
                   .arg(pg.orientation == orLandscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
                   .arg(num(pg.width), num(pg.height));
        for (const Op& op : pg.ops) {
            if (auto* t = std::get_if<TextOp>(&op)) {
                out << text_line(QStringLiteral("text"), *t);
            } else if (auto* l = std::get_if<LineOp>(&op)) {
                out << QStringLiteral("line %1,%2 %3,%4 ").arg(num(l->x1), num(l->y1), num(l->x2), num(l->y2))
                           + pen_text(l->pen);
            } else if (auto* r = std::get_if<RectOp>(&op)) {
                out << QStringLiteral("rect %1,%2 %3,%4 ").arg(num(r->x1), num(r->y1), num(r->x2), num(r->y2))
                           + pen_text(r->pen) + QLatin1Char(' ') + brush_text(r->brush);
            } else if (auto* c = std::get_if<CircleOp>(&op)) {
                out << QStringLiteral("circle %1,%2 r=%3 ").arg(num(c->cx), num(c->cy), num(c->r)) + pen_text(c->pen)
                           + QLatin1Char(' ') + brush_text(c->brush);
            } else if (auto* p = std::get_if<PictureOp>(&op)) {
                out << QStringLiteral("picture %1,%2 %3,%4 %5x%6")
                           .arg(num(p->rect.left()), num(p->rect.top()), num(p->rect.right()), num(p->rect.bottom()))
                           .arg(p->image.width())
                           .arg(p->image.height());
            } else if (auto* cap = std::get_if<CaptionOp>(&op)) {
                QString s = QStringLiteral("caption box=%1,%2,%3,%4 dpi=%5 flags=%6")
                                .arg(cap->box.left())
                                .arg(cap->box.top())
                                .arg(cap->box.width())
                                .arg(cap->box.height())
                                .arg(cap->resolution)
                                .arg(cap->flags);
                if (!cap->lines.empty())
                    s += QLatin1Char(' ') + font_text(cap->lines.front().font)
                         + QStringLiteral(" colour=%1").arg(cap->lines.front().colour);
                out << s + QLatin1Char(' ') + quoted(cap->text);
                for (const TextOp& t : cap->lines)
                    out << QLatin1String("  ") + text_line(QStringLiteral("line"), t);
            } else if (auto* row = std::get_if<TableRowOp>(&op)) {
                QString s = QStringLiteral("row %1,%2 h=%3%4").arg(num(row->x), num(row->y), num(row->height),
                                                                   row->continued ? QStringLiteral(" continued") : QString());
                for (std::size_t c = 0; c < row->widths.size(); ++c) {
                    s += QStringLiteral(" | %1%2").arg(QLatin1String(align_sign(row->align[c])), num(row->widths[c]));
                    if (row->bold[c])
                        s += QLatin1String(" bold");
                    if (row->back[c] != kNoColour)
                        s += QStringLiteral(" back=%1").arg(row->back[c]);
                    s += QLatin1Char(' ') + quoted(row->cells[c]);
                }
                out << s;
                for (const TextOp& t : row->lines)
                    out << QLatin1String("  ") + text_line(QStringLiteral("line"), t);
            } else if (auto* h = std::get_if<HeaderOp>(&op)) {
                const QString kind = h->footer ? QStringLiteral("footer") : QStringLiteral("header");
                QString s = kind + QLatin1Char(' ') + quoted(h->text);
                if (!h->lines.empty())
                    s += QLatin1Char(' ') + font_text(h->lines.front().font);
                out << s;
                for (const TextOp& t : h->lines)
                    out << QLatin1String("  ") + text_line(QStringLiteral("line"), t);
            } else if (auto* rt = std::get_if<RichTextOp>(&op)) {
                out << QStringLiteral("richtext %1,%2 %3x%4 from=%5 to=%6 height=%7")
                           .arg(num(rt->rect.left()), num(rt->rect.top()), num(rt->rect.width()), num(rt->rect.height()))
                           .arg(rt->from)
                           .arg(rt->to)
                           .arg(num(rt->height));
            }
        }
    }
    return out.join(QLatin1Char('\n')) + (out.isEmpty() ? QString() : QStringLiteral("\n"));
}

QString dump(const Document& doc) { return dump(doc.pages()); }

}  // namespace print
