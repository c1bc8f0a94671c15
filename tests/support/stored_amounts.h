// Stored amounts as users have left them in the year file, with the forms a
// screen or printout gives them: a box or an editable cell that shows the
// stored text shows it as it stands; one that shows an amount shows "shown"
// ("####0.00" of the figure when the whole text reads as an amount, any other
// text as it stands); a column or total of amounts prints the figure the text
// counts, "####0.00", rounded once at the cent, half away from zero (a
// summary that totals its lines prints a text holding no number as stored).
// A save with nothing typed writes each back as it is stored.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace testing_support {

struct StoredAmount {
    const char* stored;
    const char* shown;     // in a box or an editable cell
    const char* counted;   // in a column of amounts, and as a total adds it
    bool positive;         // counted as more than nothing
    // Where a money column of the file holds the text, which keeps a
    // number to four decimals (as the file's money type does), the figure
    // it shows and counts when that differs: 0.00499 is held as 0.005.
    const char* inMoneyColumn = nullptr;
};

inline constexpr StoredAmount kStoredAmounts[] = {
    {"$20", "20.00", "20.00", true},
    {"1e3", "1000.00", "1000.00", true},
    {" 12.5 ", "12.50", "12.50", true},
    {"12.50", "12.50", "12.50", true},
    {"", "", "0.00", false},
    {"abc", "abc", "0.00", false},
    {"-5", "-5.00", "-5.00", false},
    {"1,000", "1000.00", "1000.00", true},
    // Halves at the cent go away from zero, from the text's own digits.
    {"0.005", "0.01", "0.01", true},
    {"0.015", "0.02", "0.02", true},
    {"2.675", "2.68", "2.68", true},
    // Rounded once: not to 0.0050 first and then up.
    {"0.00499", "0.00", "0.00", false, "0.01"},
    // Words after a number, and a comma that is no thousands separator.
    {"20c", "20c", "20.00", true},
    {"1,2345", "1,2345", "1.00", true},
};

inline QString stored_of(const StoredAmount& a) { return QString::fromUtf8(a.stored); }
inline QString shown_of(const StoredAmount& a) { return QString::fromUtf8(a.shown); }
inline QString counted_of(const StoredAmount& a) { return QString::fromUtf8(a.counted); }
// A line of a summary that totals its lines: the figure counted, or the text
// as stored when it holds no digit ("", "abc").
inline QString listed_of(const StoredAmount& a)
{
    const QString stored = QString::fromUtf8(a.stored);
    for (const QChar c : stored)
        if (c.isDigit())
            return counted_of(a);
    return stored;
}
// The same, for a money column of the file.
inline QString money_shown_of(const StoredAmount& a) { return QString::fromUtf8(a.inMoneyColumn ? a.inMoneyColumn : a.shown); }
inline QString money_counted_of(const StoredAmount& a)
{
    return QString::fromUtf8(a.inMoneyColumn ? a.inMoneyColumn : a.counted);
}

// The table as the items of a cost centre, one item each, in order:
// "d^" + the stored text + "^Item1^^^~", "^Item2^^^~" and so on.
inline QString centre_items()
{
    QString items;
    int n = 0;
    for (const StoredAmount& a : kStoredAmounts)
        items += QStringLiteral("d^") + stored_of(a) + QStringLiteral("^Item%1^^^~").arg(++n);
    return items;
}
// The figures the table counts, in its order.
inline QStringList counted_figures()
{
    QStringList out;
    for (const StoredAmount& a : kStoredAmounts)
        out << counted_of(a);
    return out;
}

// A printed figure in cents: "1234.50", "-5.00", "$12.00", "-$5.00" and "2.7"
// (one decimal) read as written; false for anything else.
inline bool figure_cents(QString figure, std::int64_t& cents)
{
    figure = figure.trimmed();
    bool negative = figure.startsWith(QLatin1Char('-'));
    if (negative)
        figure.remove(0, 1);
    if (figure.startsWith(QLatin1Char('$')))
        figure.remove(0, 1);
    const QStringList parts = figure.split(QLatin1Char('.'));
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty() || parts[1].size() > 2)
        return false;
    bool wholeOk = false, fractionOk = false;
    const std::int64_t whole = parts[0].toLongLong(&wholeOk);
    const std::int64_t fraction = parts[1].toLongLong(&fractionOk) * (parts[1].size() == 1 ? 10 : 1);
    if (!wholeOk || !fractionOk)
        return false;
    cents = (whole * 100 + fraction) * (negative ? -1 : 1);
    return true;
}

// The sum of printed figures in cents; a text that is no figure adds nothing
// and is reported through ok.
inline std::int64_t sum_cents(const QStringList& figures, bool* ok = nullptr)
{
    std::int64_t sum = 0;
    for (const QString& f : figures) {
        std::int64_t c = 0;
        if (figure_cents(f, c))
            sum += c;
        else if (ok)
            *ok = false;
    }
    return sum;
}

// Cents as "####0.00".
inline QString cents_text(std::int64_t cents)
{
    const bool negative = cents < 0;
    const std::int64_t a = negative ? -cents : cents;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace testing_support
