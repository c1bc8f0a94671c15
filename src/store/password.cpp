#include "store/password.h"

namespace password {

namespace {

// Two ranges of characters are scrambled, each onto itself, so that no
// scrambled character is a blank, a control character (0, 10, 13) or outside
// what the text column keeps: the printable ASCII characters after the blank
// (33-126) and the Latin-1 letters and signs (161-255).
struct Range {
    int first, count;
};
constexpr Range kRanges[] = {{33, 94}, {161, 95}};

int shift(int position, const Range& r) { return (position * 37 + 11) % r.count; }

const Range* range_of(int code)
{
    for (const Range& r : kRanges)
        if (code >= r.first && code < r.first + r.count)
            return &r;
    return nullptr;
}

}  // namespace

QString plain_form(const QString& typed)
{
    QString p = (typed + QString(kLength, QLatin1Char('_'))).left(kLength);
    p.replace(QLatin1Char(' '), QLatin1Char('_'));
    return p;
}

std::optional<QString> scramble(const QString& typed)
{
    const QString plain = plain_form(typed);
    QString out;
    for (int i = 0; i < plain.size(); ++i) {
        const QChar c = plain[i];
        const int code = c.unicode();
        if (c.isSurrogate() && !(c.isHighSurrogate() && i + 1 < plain.size() && plain[i + 1].isLowSurrogate()) &&
            !(c.isLowSurrogate() && i > 0 && plain[i - 1].isHighSurrogate()))
            return std::nullopt;   // half a character: the cut at ten split it
        if (code == 0)
            return std::nullopt;   // ends the text for much that reads it
        const Range* r = range_of(code);
        out += r ? QChar(r->first + (code - r->first + shift(i + 1, *r)) % r->count) : c;
    }
    return out;
}

QString decode(const QString& stored)
{
    const QString s = stored.left(kLength);
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        const int code = s[i].unicode();
        const Range* r = range_of(code);
        if (code == ' ' || !r) {
            out += s[i];
            continue;
        }
        out += QChar(r->first + (code - r->first - shift(i + 1, *r) + r->count * 2) % r->count);
    }
    out.replace(QLatin1Char('_'), QLatin1Char(' '));
    return out.trimmed();
}

}  // namespace password
