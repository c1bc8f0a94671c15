// The cost format shared by every window that shows money.
#include "store/basCV.h"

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

}  // namespace

QString format_cost(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return text.isEmpty() ? QString() : text;

    // sign, digits [. digits] [e|E sign digits], nothing else
    qsizetype i = 0;
    bool negative = false;
    if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))
        negative = s[i++] == QLatin1Char('-');
    QString whole, fraction;
    while (i < s.size() && is_digit(s[i]))
        whole += s[i++];
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && is_digit(s[i]))
            fraction += s[i++];
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return text;
    long exponent = 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            expNegative = s[i++] == QLatin1Char('-');
        if (i >= s.size() || !is_digit(s[i]))
            return text;
        while (i < s.size() && is_digit(s[i])) {
            exponent = exponent * 10 + (s[i++].unicode() - u'0');
            if (exponent > 400)
                return text;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return text;

    // Move the decimal point by the exponent.
    QString digits = whole + fraction;
    qsizetype point = whole.size() + exponent;   // digits before the point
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
    return negative && !zero ? QLatin1Char('-') + result : result;
}

}  // namespace basCV
