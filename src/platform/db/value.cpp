// Field values of the database layer.
#include "platform/db/db.h"
#include "platform/db/dates.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

namespace db {

namespace {

[[noreturn]] void mismatch(const QString& what)
{
    throw Error(errDataType, QStringLiteral("Type mismatch: %1").arg(what), QStringLiteral("DAO.Field"));
}

QString number_text(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    return s;
}

// A date typed or stored day first, "d/M/yyyy" (also with "." or "-"
// between the parts, two-digit years), with an optional time after a blank.
bool parse_day_first(const QString& s, QDate& date, QTime& time)
{
    // The common form, "d/M/yyyy" with one or two digits for day and month,
    // read without taking the text apart.
    {
        const qsizetype n = s.size();
        const QChar* c = s.constData();
        qsizetype i = 0;
        int parts[3] = {0, 0, 0};
        bool plain = true;
        for (int k = 0; k < 3 && plain; ++k) {
            const qsizetype from = i;
            // A run of more digits than any part holds is counted, not read:
            // it is no plain date, and its value would not fit.
            while (i < n && c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9')) {
                if (i - from < 4)
                    parts[k] = parts[k] * 10 + (c[i].unicode() - '0');
                ++i;
            }
            const qsizetype digits = i - from;
            if (k < 2) {
                plain = digits >= 1 && digits <= 2 && i < n &&
                        (c[i] == QLatin1Char('/') || c[i] == QLatin1Char('.') || c[i] == QLatin1Char('-'));
                ++i;
            } else {
                plain = digits == 4 && i == n;
            }
        }
        if (plain) {
            date = QDate(parts[2], parts[1], parts[0]);
            time = QTime(0, 0);
            return date.isValid();
        }
    }
    QString t = s;
    t.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('/'));
    QString datePart = t.section(QLatin1Char(' '), 0, 0);
    QString timePart = t.section(QLatin1Char(' '), 1).trimmed();
    const QStringList p = datePart.split(QLatin1Char('/'));
    if (p.size() != 3)
        return false;
    bool ok1, ok2, ok3;
    int d = p[0].toInt(&ok1), m = p[1].toInt(&ok2), y = p[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return false;
    if (p[2].size() <= 2)
        y += y < 30 ? 2000 : 1900;
    date = QDate(y, m, d);
    if (!date.isValid())
        return false;
    time = QTime(0, 0);
    if (!timePart.isEmpty()) {
        for (const char* f : {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP", "h:mm:ss ap", "h:mm ap"}) {
            time = QTime::fromString(timePart, QString::fromLatin1(f));
            if (time.isValid())
                break;
        }
        if (!time.isValid())
            return false;
    }
    return true;
}

// Only a text beginning "yyyy-" can be in one of the ISO forms.
bool iso_shaped(const QString& s) { return s.size() > 4 && s.at(4) == QLatin1Char('-'); }

// Reads a date typed or stored as text: ISO "yyyy-MM-dd[ hh:mm[:ss]]" or day
// first (parse_day_first).
QDateTime parse_date_text(const QString& raw)
{
    const QString s = raw.trimmed();
    if (s.isEmpty())
        return {};
    static const char* const iso[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm",
                                      "yyyy-MM-dd"};
    if (iso_shaped(s)) {
        for (const char* f : iso) {
            QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
            if (d.isValid())
                return d;
        }
    }
    QDate date;
    QTime time;
    if (!parse_day_first(s, date, time))
        return {};
    return QDateTime(date, time);
}

}  // namespace

bool Currency::fits(double v)
{
    // 2^63 ten-thousandths; every double this large is a whole number, so
    // the rounding below cannot carry a number inside the range out of it.
    constexpr double kLimit = 9223372036854775808.0;
    const double scaled = std::round(v * 10000.0);
    return scaled >= -kLimit && scaled < kLimit;   // false for NaN too
}

Currency Currency::fromDouble(double v)
{
    if (!fits(v))
        throw Error(errOverflow, QStringLiteral("Numeric field overflow: %1 is beyond the range of a money amount")
                                     .arg(v, 0, 'g', 17),
                    QStringLiteral("DAO.Field"));
    return Currency{std::int64_t(std::llround(v * 10000.0))};
}

QString Currency::toString() const
{
    const bool neg = scaled < 0;
    const std::uint64_t a = neg ? std::uint64_t(-(scaled + 1)) + 1 : std::uint64_t(scaled);
    QString s = QString::number(a / 10000);
    std::uint64_t frac = a % 10000;
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return neg ? QLatin1Char('-') + s : s;
}

QString Value::text() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return QString::number(std::get<std::int64_t>(v_));
    case Kind::Double: return number_text(std::get<double>(v_));
    case Kind::Currency: return std::get<db::Currency>(v_).toString();
    case Kind::Text: return std::get<QString>(v_);
    case Kind::DateTime: {
        const QDateTime& d = std::get<QDateTime>(v_);
        if (!d.isValid())
            return {};
        if (d.time() == QTime(0, 0))
            return d.date().toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case Kind::Blob: return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return {};
}

std::int64_t Value::toLong() const
{
    switch (kind()) {
    case Kind::Null: mismatch(QStringLiteral("Null is not a number"));
    case Kind::Integer: return std::get<std::int64_t>(v_);
    case Kind::Double: return std::int64_t(std::llround(std::get<double>(v_)));
    case Kind::Currency: return std::int64_t(std::llround(std::get<db::Currency>(v_).toDouble()));
    case Kind::Text: {
        const QString s = std::get<QString>(v_).trimmed();
        bool ok = false;
        qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        double d = s.toDouble(&ok);
        if (ok)
            return std::int64_t(std::llround(d));
        mismatch(QStringLiteral("'%1' is not a number").arg(s));
    }
    case Kind::DateTime: mismatch(QStringLiteral("a date is not a whole number"));
    case Kind::Blob: mismatch(QStringLiteral("binary data is not a number"));
    }
    return 0;
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Integer: return double(std::get<std::int64_t>(v_));
    case Kind::Double: return std::get<double>(v_);
    case Kind::Currency: return std::get<db::Currency>(v_).toDouble();
    case Kind::Text: {
        bool ok = false;
        double d = std::get<QString>(v_).trimmed().toDouble(&ok);
        if (!ok)
            mismatch(QStringLiteral("'%1' is not a number").arg(std::get<QString>(v_)));
        return d;
    }
    default: break;
    }
    if (isNull())
        mismatch(QStringLiteral("Null is not a number"));
    mismatch(QStringLiteral("not a number"));
}

Currency Value::toCurrency() const
{
    if (kind() == Kind::Currency)
        return std::get<db::Currency>(v_);
    if (kind() == Kind::Integer)
        return Currency{std::get<std::int64_t>(v_) * 10000};
    if (kind() == Kind::Text) {
        // Exact for decimal text: "12.34" never passes through binary.
        QString s = std::get<QString>(v_).trimmed();
        s.remove(QLatin1Char('$')).remove(QLatin1Char(','));
        bool neg = s.startsWith(QLatin1Char('-'));
        if (neg || s.startsWith(QLatin1Char('+')))
            s.remove(0, 1);
        const int dot = s.indexOf(QLatin1Char('.'));
        QString whole = dot < 0 ? s : s.left(dot);
        QString frac = dot < 0 ? QString() : s.mid(dot + 1);
        bool okW = true, okF = true;
        qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&okW);
        if (frac.size() > 4 || !okW || (whole.isEmpty() && frac.isEmpty()))
            return Currency::fromDouble(toDouble());
        qint64 f = frac.isEmpty() ? 0 : (frac + QString(4 - frac.size(), QLatin1Char('0'))).toLongLong(&okF);
        // Beyond the range: the overflow is reported as for any number.
        if (!okF || w > (std::numeric_limits<qint64>::max() - f) / 10000)
            return Currency::fromDouble(toDouble());
        qint64 v = w * 10000 + f;
        return Currency{neg ? -v : v};
    }
    return Currency::fromDouble(toDouble());
}

namespace {

// A text naming Yes or No in words or by their first letter: "Yes"/"True"/
// "Y", "No"/"False"/"N", in any letters, blanks around ignored (a flag
// column such as a student's VPathway holds "Y" or "N").
std::optional<bool> yes_no_word(const QString& text)
{
    const QString s = text.trimmed();
    for (const char* yes : {"true", "yes", "y"})
        if (s.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* no : {"false", "no", "n"})
        if (s.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    return std::nullopt;
}

}  // namespace

bool Value::toBool() const
{
    if (kind() == Kind::Text)
        if (const std::optional<bool> word = yes_no_word(std::get<QString>(v_)))
            return *word;
    return toDouble() != 0.0;
}

bool Value::yes() const
{
    switch (kind()) {
    case Kind::Integer: return std::get<std::int64_t>(v_) != 0;
    case Kind::Double: return std::get<double>(v_) != 0.0;
    case Kind::Currency: return std::get<db::Currency>(v_).toDouble() != 0.0;
    case Kind::Text: {
        const QString& t = std::get<QString>(v_);
        if (const std::optional<bool> word = yes_no_word(t))
            return *word;
        bool number = false;
        const double d = t.trimmed().toDouble(&number);
        return number && d != 0.0;
    }
    default: return false;
    }
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::DateTime: return std::get<QDateTime>(v_);
    case Kind::Text: {
        QDateTime d = parse_date_text(std::get<QString>(v_));
        if (!d.isValid())
            mismatch(QStringLiteral("'%1' is not a date").arg(std::get<QString>(v_)));
        return d;
    }
    case Kind::Null: mismatch(QStringLiteral("Null is not a date"));
    default: {
        // A number of days since 30 December 1899, as the platform counts dates.
        const double days = toDouble();
        const double whole = std::floor(days);
        QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
        int secs = int(std::llround((days - whole) * 86400.0));
        return QDateTime(date, QTime(0, 0)).addSecs(secs);
    }
    }
}

QByteArray Value::toBlob() const
{
    if (kind() == Kind::Blob)
        return std::get<QByteArray>(v_);
    return text().toUtf8();
}

std::int64_t Value::longOr(std::int64_t fallback) const
{
    if (isNull())
        return fallback;
    try {
        return toLong();
    } catch (const Error&) {
        return fallback;
    }
}

double Value::doubleOr(double fallback) const
{
    if (isNull())
        return fallback;
    try {
        return toDouble();
    } catch (const Error&) {
        return fallback;
    }
}

// Exposed for the layer: parses a date text as the engine does.
QDateTime parse_date(const QString& s) { return parse_date_text(s); }

QDate parse_day(const QString& raw)
{
    const QString s = raw.trimmed();
    if (s.isEmpty())
        return {};
    // A day-first text needs no date and time of the clock's zone, which is
    // costly to make.
    if (!iso_shaped(s)) {
        QDate date;
        QTime time;
        return parse_day_first(s, date, time) ? date : QDate();
    }
    return parse_date_text(s).date();
}

QDate parse_midnight(const QString& raw)
{
    const QString s = raw.trimmed();
    if (s.isEmpty())
        return {};
    if (!iso_shaped(s)) {
        QDate date;
        QTime time;
        if (!parse_day_first(s, date, time) || time != QTime(0, 0) || !date.isValid())
            return {};
        return date;
    }
    const QDateTime d = parse_date_text(s);
    return d.isValid() && d.time() == QTime(0, 0) ? d.date() : QDate();
}

}  // namespace db
