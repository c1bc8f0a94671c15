#include "platform/text/collation.h"

#include <algorithm>
#include <vector>

namespace text {

namespace {

int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// Plain ASCII, the common case, needs no decomposition: lower-case the
// capitals and compare code by code.
template <typename Unit>
bool ascii_only(const Unit* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned>(p[i]) >= 0x80)
            return false;
    return true;
}

template <typename Unit>
int compare_ascii(const Unit* a, int na, const Unit* b, int nb)
{
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        int ca = static_cast<unsigned>(a[i]), cb = static_cast<unsigned>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return sign(ca - cb);
    }
    return sign(na - nb);
}

// The letters without their accents, case folded.
QString base_letters(const QString& s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

int compare_unicode(const QString& a, const QString& b)
{
    const int primary = QString::compare(base_letters(a), base_letters(b), Qt::CaseSensitive);
    if (primary)
        return sign(primary);
    return sign(QString::compare(a.toCaseFolded(), b.toCaseFolded(), Qt::CaseSensitive));
}

}  // namespace

int compare(const QString& a, const QString& b)
{
    const auto* ua = reinterpret_cast<const char16_t*>(a.utf16());
    const auto* ub = reinterpret_cast<const char16_t*>(b.utf16());
    if (ascii_only(ua, int(a.size())) && ascii_only(ub, int(b.size())))
        return compare_ascii(ua, int(a.size()), ub, int(b.size()));
    return compare_unicode(a, b);
}

int compare_utf8(const char* a, int na, const char* b, int nb)
{
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    if (ascii_only(ua, na) && ascii_only(ub, nb))
        return compare_ascii(ua, na, ub, nb);
    return compare_unicode(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
}

SortKey sort_key(const QString& s)
{
    // Plain ASCII has no accents: both keys are the text in small letters.
    if (ascii_only(reinterpret_cast<const char16_t*>(s.utf16()), int(s.size()))) {
        const QString lower = s.toLower();
        return {lower, lower};
    }
    return {base_letters(s), s.toCaseFolded()};
}

int compare(const SortKey& a, const SortKey& b)
{
    const int primary = QString::compare(a.primary, b.primary, Qt::CaseSensitive);
    if (primary)
        return sign(primary);
    return sign(QString::compare(a.secondary, b.secondary, Qt::CaseSensitive));
}

namespace {

// A text as letters, each with the accents that follow it, case folded.
struct Letter {
    QString base;
    QString accents;
};
std::vector<Letter> letters(const QString& s)
{
    std::vector<Letter> out;
    for (const QChar c : s.normalized(QString::NormalizationForm_D).toCaseFolded()) {
        if (c.category() == QChar::Mark_NonSpacing && !out.empty())
            out.back().accents += c;
        else
            out.push_back({QString(c), QString()});
    }
    return out;
}

}  // namespace

bool begins_with(const QString& text, const QString& typed)
{
    const std::vector<Letter> t = letters(text), want = letters(typed);
    if (want.size() > t.size())
        return false;
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i].base != t[i].base)
            return false;
        if (!want[i].accents.isEmpty() && want[i].accents != t[i].accents)
            return false;
    }
    return true;
}

QString fold_case(const QString& s)
{
    // Plain ASCII folds to its small letters, and most texts folded (codes,
    // numbers, versions) have none to change.
    const auto* p = reinterpret_cast<const char16_t*>(s.constData());   // utf16() would make a null text empty
    const int n = int(s.size());
    if (ascii_only(p, n)) {
        for (int i = 0; i < n; ++i)
            if (p[i] >= u'A' && p[i] <= u'Z')
                return s.toLower();
        return s;
    }
    return s.toCaseFolded();
}

}  // namespace text
