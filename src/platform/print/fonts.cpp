// Fonts of the print surface: the families drawn for the program's font
// names, and metrics without hinting or kerning, the same on every device.
#include "platform/print/print_private.h"

#include "platform/ui/fonts.h"

#include <QHash>
#include <cmath>

namespace print {

QColor qcolour(std::uint32_t c)
{
    return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

QString font_family(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (n.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("Times"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (n.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return n;
}

namespace detail {

QFont qfont(const Font& f)
{
    // A character the family lacks (a Chinese, Korean or Hindi name's) is
    // drawn, and embedded in a PDF, from the fallback families.
    static const bool fallbacks = [] {
        ui::use_fallback_families();
        return true;
    }();
    (void)fallbacks;
    QFont q;
    q.setFamilies(QStringList{font_family(f.name)} + ui::fallback_families());
    q.setPixelSize(std::max(1, int(std::lround(f.size * 20))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
    return q;
}

const QFontMetricsF& metrics(const Font& f)
{
    static QHash<QString, QFontMetricsF*> cache;
    const QString key = f.name + QLatin1Char('\x1f') + QString::number(std::lround(f.size * 20))
                        + (f.bold ? QLatin1Char('b') : QLatin1Char('-')) + (f.italic ? QLatin1Char('i') : QLatin1Char('-'));
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return **it;
    auto* m = new QFontMetricsF(qfont(f));
    cache.insert(key, m);
    return *m;
}

double ascent(const Font& f) { return metrics(f).ascent(); }

QStringList split_lines(const QString& text)
{
    QStringList out;
    QString cur;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out << cur;
            cur.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            cur += c == QLatin1Char('\t') ? QLatin1Char(' ') : c;
        }
    }
    out << cur;
    return out;
}

QString blank_tabs(QString line)
{
    return line.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QString one_line(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue;   // CR LF: one blank, for the LF
        const bool blank = c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
                           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        out += blank ? QChar(QLatin1Char(' ')) : c;
    }
    return out;
}

QStringList wrap_line(const Font& font, const QString& line, double firstWidth, double width)
{
    QStringList out;
    const QFontMetricsF& fm = metrics(font);
    QString rest = line;
    double avail = firstWidth;
    while (true) {
        if (fm.horizontalAdvance(rest) <= avail + 0.01 || rest.size() <= 1) {
            out << rest;
            return out;
        }
        // The longest prefix that fits, then back to the last blank in it.
        int lo = 1, hi = rest.size();
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (fm.horizontalAdvance(rest.left(mid)) <= avail + 0.01)
                lo = mid;
            else
                hi = mid - 1;
        }
        int cut = lo;
        if (fm.horizontalAdvance(rest.left(cut)) > avail + 0.01)
            cut = 1;   // not even one character fits: take one, never loop
        // The line breaks at the last blank or hyphen that leaves the piece
        // before it within the room ("Worthington-" / "Smythe"), and inside a
        // word only where neither comes: a hyphen stays on the line it ends,
        // and only one between letters is a break (not a minus sign).
        int blank = -1;
        int hyphen = -1;
        for (int i = cut; i > 0 && blank < 0 && hyphen < 0; --i) {
            if (rest.at(i) == QLatin1Char(' '))
                blank = i;
            else if (i < cut && rest.at(i) == QLatin1Char('-') && rest.at(i - 1).isLetter() && i + 1 < rest.size() &&
                     rest.at(i + 1).isLetter())
                hyphen = i;
        }
        if (hyphen > 0) {
            out << rest.left(hyphen + 1);
            rest = rest.mid(hyphen + 1);
        } else if (blank > 0) {
            out << rest.left(blank);
            int next = blank;
            while (next < rest.size() && rest.at(next) == QLatin1Char(' '))
                ++next;
            rest = rest.mid(next);
        } else {
            out << rest.left(cut);
            rest = rest.mid(cut);
        }
        if (rest.isEmpty())
            return out;
        avail = width;
    }
}

QString num(double v)
{
    if (std::abs(v - std::round(v)) < 0.005)
        return QString::number(qint64(std::llround(v)));
    QString s = QString::number(v, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

}  // namespace detail

QSizeF measure(const Font& font, const QString& text)
{
    const QStringList lines = detail::split_lines(text);
    double w = 0;
    for (const QString& l : lines)
        w = std::max(w, detail::metrics(font).horizontalAdvance(l));
    return {w, lines.size() * line_spacing(font)};
}

double text_width(const Font& font, const QString& line)
{
    // Forms measure the same captions page after page; shaping a line is
    // what measuring costs, so each width is kept (within a bound).
    static QHash<QString, double> widths;
    QString key = font.name;
    key += QLatin1Char('\x1f') + QString::number(std::lround(font.size * 20)) + (font.bold ? QLatin1Char('b') : QLatin1Char('-'))
           + (font.italic ? QLatin1Char('i') : QLatin1Char('-')) + QLatin1Char('\x1f') + line;
    const auto it = widths.constFind(key);
    if (it != widths.constEnd())
        return *it;
    const double w = detail::metrics(font).horizontalAdvance(line);
    if (widths.size() >= 20000)
        widths.clear();
    widths.insert(key, w);
    return w;
}

QString elide(const Font& font, const QString& line, double width)
{
    // Shortened at its size, never set smaller: the most whole characters
    // that fit with the mark, or the mark alone, or nothing.
    FitRule rule;
    rule.floor = font.size;
    rule.mark = kElisionMark;
    return fit_text(line, font, width, rule).text;
}

QStringList wrap_text(const Font& font, const QString& text, double width)
{
    QStringList out;
    for (const QString& line : detail::split_lines(text)) {
        if (line.isEmpty())
            out << line;
        else
            out << detail::wrap_line(font, line, std::max(1.0, width), std::max(1.0, width));
    }
    return out;
}

double line_spacing(const Font& font) { return detail::metrics(font).lineSpacing(); }

double cell_height(const Font& font)
{
    const QFontMetricsF& m = detail::metrics(font);
    return m.ascent() + m.descent();
}

}  // namespace print
