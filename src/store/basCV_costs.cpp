// The cost format shared by every window that shows money.
#include "store/basCV.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace basCV {

namespace {

// Adds one to a string of decimal digits (most significant first).
void increment(QString& digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return;
        }
        digits[i] = QLatin1Char('0');
    }
    digits.prepend(QLatin1Char('1'));
}

bool is_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A decimal number read from the start of a text: its significant digits and
// how many of them stand before the point (after the exponent is applied).
struct Scanned {
    bool negative = false;
    QString digits;
    long point = 0;
    qsizetype end = 0;   // where the reading stopped
};

// The digits of a whole part read from s at i, into whole; gives where the
// reading stopped. With thousands, commas are taken as separators when every
// comma of the run stands between groups of three digits after a first group
// of one to three ("1,200", "12,345,678"); otherwise the first comma ends
// the number ("1,20" is 1).
qsizetype read_whole(const QString& s, qsizetype i, QString& whole, bool withThousands)
{
    qsizetype j = i;
    while (j < s.size() && (is_digit(s[j]) || (withThousands && s[j] == QLatin1Char(','))))
        ++j;
    const QString run = s.mid(i, j - i);
    const qsizetype comma = run.indexOf(QLatin1Char(','));
    if (comma < 0) {
        whole = run;
        return j;
    }
    const QStringList groups = run.split(QLatin1Char(','));
    bool grouped = !groups.first().isEmpty() && groups.first().size() <= 3;
    for (qsizetype g = 1; grouped && g < groups.size(); ++g)
        grouped = groups[g].size() == 3;
    if (grouped) {
        whole = groups.join(QString());
        return j;
    }
    whole = run.left(comma);
    return i + comma;
}

// The letters that may begin an exponent.
constexpr QStringView kAnyExponent = u"eEdD";
constexpr QStringView kExponentE = u"eE";
constexpr QStringView kNoExponent = u"";

// The one reading of a number's text that every amount, setting and cost
// format below stands on. Reads the longest beginning of s that is a
// number: a sign, digits with at most one ".", then an exponent (one of
// the letters given, a sign, digits) when digits follow it. False when s
// begins with no digit.
bool scan_number(const QString& s, Scanned& out, QStringView exponents = kAnyExponent, bool withThousands = false)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        out.negative = s[i++] == QLatin1Char('-');
    QString whole, fraction;
    i = read_whole(s, i, whole, withThousands);
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && is_digit(s[i]))
            fraction += s[i++];
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    long exponent = 0;
    if (i < s.size() && exponents.contains(s[i])) {
        qsizetype j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            expNegative = s[j++] == QLatin1Char('-');
        if (j < s.size() && is_digit(s[j])) {
            while (j < s.size() && is_digit(s[j])) {
                // Far beyond any amount either way; the cap keeps the sum small.
                if (exponent < 100000)
                    exponent = exponent * 10 + (s[j].unicode() - u'0');
                ++j;
            }
            if (expNegative)
                exponent = -exponent;
            i = j;
        }
    }
    out.digits = whole + fraction;
    out.point = long(whole.size()) + exponent;
    // Leading zeros carry nothing.
    while (!out.digits.isEmpty() && out.digits[0] == QLatin1Char('0')) {
        out.digits.remove(0, 1);
        --out.point;
    }
    out.end = i;
    return true;
}

// The scanned number as money, rounded once at `places` decimals (four,
// or two for the cent), half away from zero on the number's own digits;
// none beyond the money range.
std::optional<db::Currency> to_currency(const Scanned& n, int places = 4)
{
    if (n.digits.isEmpty())
        return db::Currency{0};
    const long kept = n.point + places;   // digits before the rounding place
    if (kept > 19)
        return std::nullopt;
    __int128 v = 0;
    for (long k = 0; k < kept; ++k)
        v = v * 10 + (k < n.digits.size() ? n.digits[k].unicode() - u'0' : 0);
    if (kept >= 0 && kept < n.digits.size() && n.digits[kept] >= QLatin1Char('5'))
        ++v;
    for (int p = places; p < 4; ++p)
        v *= 10;
    if (v > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return db::Currency{std::int64_t(n.negative ? -v : v)};
}

// The text of a scaled amount with four decimals ("-12.5000").
QString scaled_text(__int128 scaled)
{
    const bool negative = scaled < 0;
    unsigned __int128 a = negative ? (unsigned __int128)(-(scaled + 1)) + 1 : (unsigned __int128)scaled;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(a % 10)));
        a /= 10;
    } while (a);
    if (digits.size() < 5)
        digits.prepend(QString(5 - digits.size(), QLatin1Char('0')));
    digits.insert(digits.size() - 4, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

}  // namespace

namespace {

// The text with its blanks, tabs and line ends dropped wherever they stand.
QString without_blanks(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    return s;
}

// A stored amount's text as it is read: without blanks, and a dollar sign
// after the sign (or first) dropped.
QString amount_text(const QString& text)
{
    QString s = without_blanks(text);
    const qsizetype sign = s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (s.size() > sign && s[sign] == QLatin1Char('$'))
        s.remove(sign, 1);
    return s;
}

}  // namespace

db::Currency read_amount(const QString& text)
{
    Scanned n;
    if (!scan_number(amount_text(text), n, kAnyExponent, true))
        return {};
    return to_currency(n).value_or(db::Currency{});
}

db::Currency cent_amount(const QString& text)
{
    Scanned n;
    if (!scan_number(amount_text(text), n, kAnyExponent, true))
        return {};
    return to_currency(n, 2).value_or(db::Currency{});
}

QString counted_amount(const QString& text) { return format_amount(cent_amount(text)); }

QString listed_amount(const QString& text)
{
    Scanned n;
    return scan_number(amount_text(text), n, kAnyExponent, true) ? counted_amount(text) : text;
}

QString shown_amount(const QString& text)
{
    const QString s = amount_text(text);
    Scanned n;
    if (!scan_number(s, n, kAnyExponent, true) || n.end != s.size())
        return text;
    const auto amount = to_currency(n, 2);
    return amount ? format_amount(*amount) : text;
}

QString written_amount(const QString& shown, const QString& stored)
{
    return shown != shown_amount(stored) ? shown : stored;
}

bool setting_is_one(const QString& text)
{
    // A setting, not an amount: the plain leading number (a minus sign,
    // digits, one "."), no "+", "$", thousands commas or exponent.
    const QString s = without_blanks(text);
    Scanned n;
    if (s.startsWith(QLatin1Char('+')) || !scan_number(s, n, kNoExponent))
        return false;
    return to_currency(n) == std::optional<db::Currency>(db::Currency{10000});
}

std::optional<db::Currency> nz_amount(const QString& typed)
{
    QString s = typed.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s = s.mid(1).trimmed();
    }
    if (s.startsWith(QLatin1Char('$'))) {
        s = s.mid(1).trimmed();
        // "$-5" as well as "-$5".
        if (!negative && s.startsWith(QLatin1Char('-'))) {
            negative = true;
            s = s.mid(1).trimmed();
        }
    }
    if (s.isEmpty())
        return std::nullopt;
    // Thousands commas only between groups of three digits before the point.
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? s : s.left(point);
    if (whole.contains(QLatin1Char(','))) {
        const QStringList groups = whole.split(QLatin1Char(','));
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (qsizetype g = 1; g < groups.size(); ++g)
            if (groups[g].size() != 3)
                return std::nullopt;
        s = QString(whole).remove(QLatin1Char(',')) + (point < 0 ? QString() : s.mid(point));
    }
    for (QChar c : s)
        if (!is_digit(c) && c != QLatin1Char('.'))
            return std::nullopt;
    Scanned n;
    if (!scan_number(s, n, kNoExponent) || n.end != s.size())
        return std::nullopt;
    n.negative = negative;
    return to_currency(n, 2);
}

int iWhichlist(const QString& sWhich)
{
    static const char* const names[] = {"Coordadmin", "Coord",     "Admin",   "Transport", "Resources", "Assessment",
                                        "Equipment",  "Broker",    "Promotion", "Capital", "Relief",    "Other"};
    for (int i = 0; i < 12; ++i)
        if (sWhich == QLatin1String(names[i]))
            return i;
    return -1;
}

std::optional<db::Currency> whole_amount(const QString& text)
{
    const QString s = text.trimmed();
    Scanned n;
    if (!scan_number(s, n) || n.end != s.size())
        return std::nullopt;
    return to_currency(n);
}

std::optional<db::Currency> typed_amount(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return db::Currency{0};
    return nz_amount(typed);
}

std::optional<QString> typed_cost(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return QString();
    const auto amount = nz_amount(typed);
    if (!amount)
        return std::nullopt;
    return format_amount(*amount);
}

QString format_amount(db::Currency amount) { return format_cost(scaled_text(amount.scaled)); }

QString CostTotal::text() const { return format_cost(scaled_text(scaled_)); }

QString format_amount_tenths(db::Currency amount)
{
    // Four decimals held; keep one, half away from zero on the second.
    const bool negative = amount.scaled < 0;
    unsigned __int128 a = negative ? (unsigned __int128)(-((__int128)amount.scaled)) : (unsigned __int128)amount.scaled;
    unsigned __int128 tenths = a / 1000;
    if (a % 1000 >= 500)
        ++tenths;
    QString digits;
    unsigned __int128 whole = tenths / 10;
    do {
        digits.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    } while (whole);
    const QString result = digits + QLatin1Char('.') + QChar(u'0' + int(tenths % 10));
    return negative && tenths ? QLatin1Char('-') + result : result;
}

QString format_number(double value, const QString& pattern)
{
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString before = dot < 0 ? pattern : pattern.left(dot);
    const QString after = dot < 0 ? QString() : pattern.mid(dot + 1);
    const qsizetype minWhole = before.count(QLatin1Char('0'));
    const qsizetype places = after.count(QLatin1Char('0')) + after.count(QLatin1Char('#'));
    const qsizetype fixedPlaces = after.lastIndexOf(QLatin1Char('0')) + 1;

    if (!std::isfinite(value))
        return QString::number(value);
    Scanned n;
    scan_number(QString::number(std::fabs(value), 'g', 15), n);
    // Digits up to the rounding place, half away from zero on the next one.
    const qsizetype kept = qsizetype(n.point) + places;
    QString digits;
    for (qsizetype k = 0; k < kept; ++k)
        digits += k >= 0 && k < n.digits.size() ? n.digits[k] : QLatin1Char('0');
    if (kept >= 0 && kept < n.digits.size() && n.digits[kept] >= QLatin1Char('5')) {
        if (digits.isEmpty())
            digits = QStringLiteral("0");
        increment(digits);
    }
    if (digits.size() < places)
        digits.prepend(QString(places - digits.size(), QLatin1Char('0')));
    QString whole = digits.left(digits.size() - places);
    QString fraction = digits.right(places);
    while (!whole.isEmpty() && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    if (whole.size() < minWhole)
        whole.prepend(QString(minWhole - whole.size(), QLatin1Char('0')));
    while (fraction.size() > fixedPlaces && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString shown = whole + fraction;
    const bool zero = std::all_of(shown.begin(), shown.end(), [](QChar c) { return c == QLatin1Char('0'); });
    QString result = whole;
    if (dot >= 0)
        result += QLatin1Char('.') + fraction;
    return value < 0 && !zero ? QLatin1Char('-') + result : result;
}

void CreditCount::add(const QString& credits)
{
    const double sum = double(sum_) + val(credits);
    if (!std::isfinite(sum))
        return;
    const double clamped = std::clamp(sum, -9.0e18, 9.0e18);
    sum_ = qint64(std::nearbyint(clamped));   // the default rounding mode: halves to even
}

QString success_rate(qint64 achieved, qint64 total)
{
    if (total == 0)
        return QStringLiteral("0");
    const double rate = double(achieved) * 100.0 / double(total);
    QString text = QString::number(rate, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        text = QString::number(rate, 'f', 15);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}

QString format_cost(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return text.isEmpty() ? QString() : text;
    // A sign, digits with one ".", an "e" exponent, nothing else; a point
    // moved so far that no cost is near it gives the text back.
    Scanned n;
    if (!scan_number(s, n, kExponentE) || n.end != s.size() || n.point > 400 || n.point < -400)
        return text;

    // The digits with the point placed: at least one before it.
    QString digits = n.digits;
    qsizetype point = n.point;
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), QLatin1Char('0')));

    // Two decimals, half away from zero on the third.
    QString kept = digits.left(point + 2);
    if (kept.size() < point + 2)
        kept.append(QString(point + 2 - kept.size(), QLatin1Char('0')));
    if (digits.size() > point + 2 && digits[point + 2] >= QLatin1Char('5'))
        increment(kept);
    point = kept.size() - 2;

    QString intPart = kept.left(point);
    while (intPart.size() > 1 && intPart[0] == QLatin1Char('0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    const QString result = intPart + QLatin1Char('.') + kept.right(2);
    const bool zero = result == QLatin1String("0.00");
    return n.negative && !zero ? QLatin1Char('-') + result : result;
}

}  // namespace basCV
