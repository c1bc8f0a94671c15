// Characters no font on this computer has, found in a completed document's
// text and told to the user once.
#include "platform/print/print_private.h"

#include "platform/text/direction.h"
#include "platform/text/length.h"
#include "platform/ui/ui.h"

#include <QHash>
#include <algorithm>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

namespace print {

bool printable_character(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
        // A tab is set as a blank and line ends break the line; any other
        // control (a bell, an escape, a null kept in a stored name) no font
        // draws: it prints as an empty box, as a letter no font has.
        return c == U'\t' || c == U'\n' || c == U'\r';
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    if (c == 0xFFFC)
        return true;   // where rich text holds a picture
    // The print font with its fallbacks answers for every font the fallbacks
    // reach: its families first, then whatever this computer has.
    static QHash<char32_t, bool> known;
    const auto it = known.constFind(c);
    if (it != known.constEnd())
        return *it;
    const bool drawn = QChar::category(c) != QChar::Other_NotAssigned && detail::metrics(Font()).inFontUcs4(uint(c));
    known.insert(c, drawn);
    return drawn;
}

namespace {

// The characters of a text that no font has, each once.
QString lacking(const QString& text)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if ((c >= 0x20 && c < 0x7F) || printable_character(c))
            continue;
        const QString ch = QString::fromUcs4(&c, 1);
        if (!out.contains(ch))
            out += ch;
    }
    return out;
}

QString code_points(const QString& characters)
{
    QStringList out;
    for (const char32_t c : characters.toUcs4())
        out << QStringLiteral("U+") + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return out.join(QStringLiteral(", "));
}

}  // namespace

std::vector<UnprintableText> unprintable_texts(const Pages& pages)
{
    std::vector<UnprintableText> out;
    QSet<QString> seen;   // a text told once, on the first page that holds it
    const auto look = [&](int page, const QString& text) {
        if (seen.contains(text))
            return;
        const QString missing = lacking(text);
        if (missing.isEmpty())
            return;
        seen.insert(text);
        out.push_back({page, text, missing});
    };
    detail::for_each_text(
        pages, [&](int page, const TextOp& t) { look(page, t.text); },
        [&](int page, const RichTextOp& rt) {
            if (!rt.doc)
                return;
            for (QTextBlock b = rt.doc->findBlock(rt.from); b.isValid() && b.position() < rt.to; b = b.next())
                look(page, b.text());
        });
    return out;
}

namespace {

// A text of more than `most` characters cut to its first `most` - 1 and the
// mark: never half of a character, and a name set apart in its own direction
// (text::isolated) and cut is closed after the mark, so that the cut leaves
// the rest of the line its order.
QString shortened(const QString& s, qsizetype most)
{
    if (text::length(s) <= most)
        return s;
    QString out = text::left(s, most - 1) + kElisionMark;
    int open = 0;
    for (const QChar c : out)
        if (c == text::kPopDirectionalIsolate)
            open = std::max(0, open - 1);
        else if (text::isolate_mark(c))
            ++open;
    for (; open > 0; --open)
        out += text::kPopDirectionalIsolate;
    return out;
}

}  // namespace

QString document_title(const Pages& pages)
{
    if (pages.empty())
        return {};
    const QString own = pages.front().title.simplified();
    if (!own.isEmpty())
        return shortened(own, 60);
    QString header, first;
    for (const Op& op : pages.front().ops) {
        QString text;
        if (const auto* h = std::get_if<HeaderOp>(&op)) {
            if (!h->footer && header.isEmpty())
                header = QString(h->text).replace(QLatin1Char('|'), QLatin1Char(' ')).simplified();
            continue;
        }
        if (!first.isEmpty())
            continue;
        if (const auto* t = std::get_if<TextOp>(&op))
            text = t->text;
        else if (const auto* c = std::get_if<CaptionOp>(&op))
            text = c->text;
        else if (const auto* r = std::get_if<TableRowOp>(&op))
            text = QStringList(r->cells.begin(), r->cells.end()).join(QLatin1Char(' '));
        else if (const auto* rt = std::get_if<RichTextOp>(&op); rt && rt->doc)
            text = rt->doc->findBlock(rt->from).text();
        first = text.simplified();
    }
    const QString title = header.isEmpty() ? first : header;
    return shortened(title, 60);
}

namespace detail {

void for_each_text(const Pages& pages, const std::function<void(int page, const TextOp&)>& line,
                   const std::function<void(int page, const RichTextOp&)>& rich)
{
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int page = int(i) + 1;
        const auto lines = [&](const std::vector<TextOp>& all) {
            for (const TextOp& t : all)
                line(page, t);
        };
        for (const Op& op : pages[i].ops) {
            if (const auto* t = std::get_if<TextOp>(&op))
                line(page, *t);
            else if (const auto* c = std::get_if<CaptionOp>(&op))
                lines(c->lines);
            else if (const auto* r = std::get_if<TableRowOp>(&op))
                lines(r->lines);
            else if (const auto* h = std::get_if<HeaderOp>(&op))
                lines(h->lines);
            else if (const auto* rt = std::get_if<RichTextOp>(&op))
                rich(page, *rt);
        }
    }
}

void tell_unprintable(const Pages& pages)
{
    const std::vector<UnprintableText> found = unprintable_texts(pages);
    if (found.empty())
        return;
    constexpr std::size_t kShown = 8;
    QStringList lines;
    for (std::size_t i = 0; i < found.size() && i < kShown; ++i) {
        const QString text = shortened(found[i].text.simplified(), 70);
        lines << QStringLiteral("\u201C%1\u201D on page %2 (%3)").arg(text).arg(found[i].page).arg(code_points(found[i].characters));
    }
    if (found.size() > kShown)
        lines << QStringLiteral("and %1 more.").arg(found.size() - kShown);
    const QString title = document_title(pages);
    ui::MsgBox(QStringLiteral("Some characters in the document %1 cannot be printed: no font on this computer has "
                              "them. They print as empty boxes, and a PDF of the document leaves them out:\r\r%2")
                   .arg(title.isEmpty() ? QStringLiteral("being printed") : QStringLiteral("\u201C%1\u201D").arg(title),
                        lines.join(QLatin1Char('\r'))),
               ui::vbOKOnly | ui::vbExclamation);
}

}  // namespace detail

}  // namespace print
