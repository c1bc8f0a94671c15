#include "platform/text/length.h"

namespace text {

namespace {

// Whether the units at i and i + 1 are one character together.
bool pair_at(QStringView s, qsizetype i)
{
    return i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate();
}

}  // namespace

qsizetype length(QStringView s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++n)
        if (pair_at(s, i))
            ++i;
    return n;
}

qsizetype position_of(QStringView s, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype counted = 0; counted < n && i < s.size(); ++counted)
        i += pair_at(s, i) ? 2 : 1;
    return i;
}

QString left(const QString& s, qsizetype n)
{
    if (n <= 0)
        return QString();
    // Fewer units than the width: fewer characters too.
    if (s.size() <= n)
        return s;
    return s.left(position_of(s, n));
}

}  // namespace text
