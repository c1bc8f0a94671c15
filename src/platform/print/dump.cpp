// The text dump of a document: every operation with its parameters, one per
// line, so that tests read what a printout drew.
#include "platform/print/print_private.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace print {

using detail::num;

namespace {

// CR and LF are written as escapes so that a text with line breaks still takes one line of the
// dump: a"b becomes "a\"b".
QString quoted(QString s)
{
    // Backslashes go first; done later, this would double the backslashes that the other
    // replacements put in.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('"'), QLatin1String("\\\""));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The name is the one the Font holds, not the family that font_family() would pick for it; the
// size goes through num(), so 10.50 reads 10.5 and 12.0 reads 12.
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
    // An upright text carries no angle, which keeps the common line short.
    if (t.angle != 0)
        s += QStringLiteral(" angle=%1").arg(t.angle);
    // The text is appended rather than passed to arg(), so a "%1" inside it is not taken for a
    // placeholder.
    return s + QLatin1Char(' ') + quoted(t.text);
}

// The lines a rich-text fragment drew: where each stands, its text, and each
// run of it in one font.
void rich_text_lines(const RichTextOp& rt, QStringList& out)
{
    // Without a document there are no lines to list; dump() has already written the fragment's own
    // "richtext" line.
    if (!rt.doc)
        return;
    // The fragment's blocks only: its document may hold many pages more.
    for (QTextBlock b = rt.doc->findBlock(rt.from); b.isValid() && b.position() < std::max(rt.to, rt.from + 1);
         b = b.next()) {
        QTextLayout* tl = b.layout();
        // A block's length counts its paragraph separator: five letters at position 10 end at 16,
        // so the block is passed over once from is 16.
        if (!tl || b.position() + b.length() <= rt.from || b.position() >= rt.to)
            continue;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            // textStart() counts from the start of the block, while from and to are positions in
            // the whole document.
            const int start = b.position() + line.textStart();
            // A line belongs to the fragment in which it starts, and is then listed whole. With
            // from=100 and to=200, a line starting at 95 is left out, and one starting at 199 is
            // listed even if it runs on to 230.
            if (start < rt.from || start >= std::max(rt.to, rt.from + 1))
                continue;
            // layoutTop is in layout units, so it comes off before the scaling by 15. With the
            // rectangle's top at 1440, layoutTop 100 and the line at 120, y is 1440 + 20 * 15 =
            // 1740.
            const double y = rt.rect.top() + (tl->position().y() + line.y() - rt.layoutTop) * 15.0;
            const double x = rt.rect.left() + (tl->position().x() + line.x()) * 15.0;
            const int lineFrom = line.textStart(), lineTo = line.textStart() + line.textLength();
            QString s = QStringLiteral("  line %1,%2 ").arg(num(x), num(y)) +
                        quoted(b.text().mid(lineFrom, lineTo - lineFrom));
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                // The run is moved to block positions and clipped to this line. In a block at 100,
                // a run at 104 of length 10 covers 4 to 14; on a line covering 8 to 20 it gives 8
                // to 14.
                const int f0 = std::max(frag.position() - b.position(), lineFrom);
                const int f1 = std::min(frag.position() - b.position() + frag.length(), lineTo);
                // The run lies wholly on other lines of the block.
                if (f1 <= f0)
                    continue;
                const QTextCharFormat cf = frag.charFormat();
                const QFont qf = cf.font();
                Font f;
                const QStringList families = cf.fontFamilies().toStringList();
                f.name = !families.isEmpty() ? families.first() : qf.family();
                // fontPointSize() is 0 when the format sets no size; the size then comes from the
                // QFont.
                f.size = cf.fontPointSize() > 0 ? cf.fontPointSize() : qf.pointSizeF();
                // Demi-bold and anything heavier reads as bold.
                f.bold = qf.weight() >= QFont::DemiBold;
                f.italic = qf.italic();
                s += QStringLiteral(" | ") + quoted(b.text().mid(f0, f1 - f0)) + QLatin1Char(' ') + font_text(f);
            }
            out << s;
        }
    }
}

// The remainder of a by 3 picks the arrow and the quotient picks the suffix: 5 is 3 + 2, hence
// ">-". A value outside 0 to 8 gives "?" instead of reading past the table.
const char* align_sign(int a)
{
    static const char* signs[] = {"<", "^", ">", "<-", "^-", ">-", "<_", "^_", ">_"};
    return a >= 0 && a < 9 ? signs[a] : "?";
}

}  // namespace

// Operations are listed in the order the page holds them. The chain of get_if tests has no final
// else, so a kind of operation without a branch here would be missing from the dump without any
// notice.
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
                // The rectangle is given by its edges, the image by its own width and height, so a
                // scaled picture shows both.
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
                // Only the first line's font and colour stand for the caption here; front() needs
                // the check, as a caption may have no lines.
                if (!cap->lines.empty())
                    s += QLatin1Char(' ') + font_text(cap->lines.front().font)
                         + QStringLiteral(" colour=%1").arg(cap->lines.front().colour);
                out << s + QLatin1Char(' ') + quoted(cap->text);
                for (const TextOp& t : cap->lines)
                    out << QLatin1String("  ") + text_line(QStringLiteral("line"), t);
            } else if (auto* row = std::get_if<TableRowOp>(&op)) {
                QString s = QStringLiteral("row %1,%2 h=%3%4").arg(num(row->x), num(row->y), num(row->height),
                                                                   row->continued ? QStringLiteral(" continued") : QString());
                // The widths set the number of columns: align, bold, back and cells must each hold
                // at least as many entries. This c is the column index and hides the circle
                // pointer of the same name.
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
                // Called after the fragment's own line is added, so that its text lines follow
                // beneath it.
                rich_text_lines(*rt, out);
            }
        }
    }
    // Each page adds at least its heading, so only a document without pages gives an empty string;
    // any other dump ends with a newline.
    return out.join(QLatin1Char('\n')) + (out.isEmpty() ? QString() : QStringLiteral("\n"));
}

QString dump(const Document& doc) { return dump(doc.pages()); }

}  // namespace print
