/*
 * Orders, folds and matches text by its letters. Comparing takes a shortcut for plain ASCII and
 * otherwise goes by base letters first and case-folded text second; sort keys hold the same two
 * stages worked out beforehand. Prefix matching instead splits both texts into letters with their
 * accents, and a typed pattern is read into tokens that are then walked along those letters. No
 * state is kept between calls.
 */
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

// Capitals become small letters, not the reverse, which decides where the signs between Z and a
// fall: "_" (95) comes before "B" (66 + 32 = 98). When one text is the start of the other, the
// shorter comes first.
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
    // Accents count when the base letters tie: "Ōtaki" and "Otaki" both give "otaki", so the
    // folded texts decide below and ō (0x14D) follows o (0x6F). "Ōtaki" against "Otara" is settled
    // here, by k before r.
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
    // The shortcut needs both texts to be ASCII. It gives the order compare_unicode would, since
    // ASCII decomposes to itself and folds to small letters; sorting a list that mixes both kinds
    // of text depends on that agreement.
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
    // The stages must stay those of compare_unicode, or a list sorted by keys would differ from
    // one sorted by its texts.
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
        // A mark with no letter before it becomes an entry of its own, so back() is not called on
        // an empty vector.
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
    // Sizes count letters with their accents, so an ā weighs one however it was typed. The check
    // keeps t[i] in range below; an empty typed text begins any text.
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

// Nothing is decomposed here, so ā as one unit and a followed by a combining macron stay
// different, unlike in letters().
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

namespace text {

namespace {

using PatternLetter = StartPattern::Letter;
using Token = StartPattern::Token;

bool same_letter(const PatternLetter& want, const Letter& t)
{
    return want.base == t.base && (want.accents.isEmpty() || want.accents == t.accents);
}

bool token_matches(const Token& p, const Letter& t)
{
    switch (p.kind) {
    case Token::One: return true;
    case Token::Digit: return t.base.size() == 1 && t.base.at(0) >= QLatin1Char('0') && t.base.at(0) <= QLatin1Char('9');
    case Token::Plain: return same_letter(p.letter, t);
    case Token::List: {
        bool in = false;
        for (const auto& [lo, hi] : p.ranges) {
            // A range of one goes by same_letter, so a typed accent is respected. A true range
            // weighs base letters alone: [a-m] takes ā as it takes a.
            if (lo.base == hi.base && lo.accents == hi.accents ? same_letter(lo, t)
                                                               : lo.base <= t.base && t.base <= hi.base) {
                in = true;
                break;
            }
        }
        return in != p.negated;
    }
    case Token::Any: break;
    }
    return false;
}

// Matches the tokens from pi on against the letters from ti on. Success means that the tokens ran
// out, whatever text is left, which is what makes this a match of the beginning.
bool match_from(const std::vector<Token>& tokens, size_t pi, const std::vector<Letter>& t, size_t ti)
{
    for (; pi < tokens.size(); ++pi, ++ti) {
        // The star is tried at each length, the empty one first. For "*b" on "ab", k = 0 fails on
        // a and k = 1 succeeds. k reaches t.size() so that a star may also stand at the very end:
        // "a*" matches "a".
        if (tokens[pi].kind == Token::Any) {
            // The rest of the pattern from each place on.
            for (size_t k = ti; k <= t.size(); ++k)
                if (match_from(tokens, pi + 1, t, k))
                    return true;
            return false;
        }
        if (ti >= t.size() || !token_matches(tokens[pi], t[ti]))
            return false;
    }
    return true;
}

}  // namespace

std::optional<StartPattern> StartPattern::read(const QString& typed)
{
    // Reading the pattern through letters() folds it just as begins() folds the text, so the
    // letters of both can be compared directly.
    const auto in = letters(typed);
    StartPattern p;
    const auto plain = [](const auto& l) { return PatternLetter{l.base, l.accents}; };
    for (size_t i = 0; i < in.size(); ++i) {
        const QString& b = in[i].base;
        Token token;
        if (b == QLatin1String("*")) {
            // A run of stars is one.
            if (!p.tokens_.empty() && p.tokens_.back().kind == Token::Any)
                continue;
            token.kind = Token::Any;
        } else if (b == QLatin1String("?")) {
            token.kind = Token::One;
        } else if (b == QLatin1String("#")) {
            token.kind = Token::Digit;
        } else if (b == QLatin1String("[")) {
            size_t close = i + 1;
            while (close < in.size() && in[close].base != QLatin1String("]"))
                ++close;
            if (close >= in.size())
                return std::nullopt;
            token.kind = Token::List;
            size_t k = i + 1;
            if (k < close && in[k].base == QLatin1String("!")) {
                token.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                // "a-m" is a range; a "-" first or last stands for itself.
                if (k + 2 < close && in[k + 1].base == QLatin1String("-")) {
                    token.ranges.emplace_back(plain(in[k]), plain(in[k + 2]));
                    k += 2;
                } else {
                    token.ranges.emplace_back(plain(in[k]), plain(in[k]));
                }
            }
            // The loop's own step then passes the "]". A bare "[!]" is kept as a token without
            // ranges, which matches any one letter.
            i = close;
            // "[]" stands for no character at all.
            if (token.ranges.empty() && !token.negated)
                continue;
        } else {
            // The kind keeps its default, Plain. A "]" with no open "[" before it lands here too.
            token.letter = plain(in[i]);
        }
        p.tokens_.push_back(std::move(token));
    }
    return p;
}

bool StartPattern::begins(const QString& text) const { return match_from(tokens_, 0, letters(text), 0); }

}  // namespace text
