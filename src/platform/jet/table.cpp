// Tables held in memory, the look-ups the importing jobs run on them, and
// the choice of reader for a file.
#include "platform/jet/jet.h"
#include "platform/jet/jet_private.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace jet {

namespace {

// Dates are left out, so a date never equals its day number in a look-up.
bool is_number(const db::Value& v)
{
    const auto k = v.kind();
    return k == db::Value::Kind::Integer || k == db::Value::Kind::Double || k == db::Value::Kind::Currency;
}

// -0.0 and 0.0 are one key.
double key(double d) { return d == 0 ? 0.0 : d; }

// The three numeric kinds meet as doubles, so an integer 5 and a currency 5 share one key.
double number_of(const db::Value& v) { return key(v.toDouble()); }

// Text that reads as a number, as the engine converts it for a comparison
// with a number: surrounding blanks ignored, a decimal point.
bool text_number(const QString& s, double* out)
{
    bool ok = false;
    // Qt's conversion uses the C locale whatever the user's settings: "1.5" reads as 1.5, while
    // "1,5" is no number.
    const double d = s.trimmed().toDouble(&ok);
    // Qt also accepts "inf" and "nan"; a NaN does not even equal itself, so it could not serve as
    // a key.
    if (!ok || !std::isfinite(d))
        return false;
    *out = key(d);
    return true;
}

// Both lists must be ascending, and the result stays so. A row cannot come twice, because one list
// holds rows whose cell is text and the other rows whose cell is a number. A null pointer stands
// for no hits.
std::vector<int> merged(const std::vector<int>* a, const std::vector<int>* b)
{
    if (!a && !b)
        return {};
    if (!b)
        return *a;
    if (!a)
        return *b;
    std::vector<int> out;
    out.reserve(a->size() + b->size());
    std::merge(a->begin(), a->end(), b->begin(), b->end(), std::back_inserter(out));
    return out;
}

// The pointer leads into the hash itself and holds only while the hash is unchanged; index() fills
// its hashes once and then leaves them alone.
template <class Hash, class Key>
const std::vector<int>* lookup(const Hash& h, const Key& k)
{
    auto it = h.constFind(k);
    return it == h.constEnd() ? nullptr : &it.value();
}

}  // namespace

QDateTime date_from_serial(double days)
{
    // 1 January 100 and the end of 31 December 9999.
    if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0)
        return {};
    // The sign belongs to the day alone and the fraction counts forward from midnight: -1.25 gives
    // day -1 and 21600 seconds, 29 December 1899 06:00. So -0.5 and 0.5 are both noon on 30
    // December 1899.
    const double whole = std::trunc(days);
    qint64 day = qint64(whole);
    qint64 secs = std::llround(std::fabs(days - whole) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        day += days < 0 ? -1 : 1;
    }
    return QDateTime(QDate(1899, 12, 30).addDays(day), QTime(0, 0).addSecs(int(secs)));
}

// ================================================================ Table

Table::Table(QString name, QStringList columns, std::vector<std::vector<db::Value>> rows)
    : name_(std::move(name)), columns_(std::move(columns)), rows_(std::move(rows))
{
    // Short rows are padded and long ones cut, because index(), find() and value() check a column
    // against the column count, not against the row's own length.
    for (auto& r : rows_)
        r.resize(columns_.size());
    // Runs backwards so that the first of several columns with the same folded name wins: for
    // "Id", "Name", "ID" the entry for 2 is replaced by 0.
    for (int i = int(columns_.size()) - 1; i >= 0; --i)
        columnLookup_.insert(db::fold_case(columns_[i]), i);
    indexes_.resize(columns_.size());
}

QString Table::columnName(int column) const
{
    if (column < 0 || column >= columnCount())
        throw db::Error(db::errItemNotFound,
                        QStringLiteral("Item not found in this collection: the table '%1' has no column %2 "
                                       "(it has %3 columns).")
                            .arg(name_)
                            .arg(column)
                            .arg(columnCount()),
                        QStringLiteral("DAO.Fields"));
    return columns_[column];
}

int Table::columnIndex(const QString& name) const
{
    return columnLookup_.value(db::fold_case(name), -1);
}

// The raising form of columnIndex(), which answers -1 for an unknown name instead.
int Table::column(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw db::Error(db::errItemNotFound,
                        QStringLiteral("Item not found in this collection: the table '%1' has no column '%2'.")
                            .arg(name_, name),
                        QStringLiteral("DAO.Fields"));
    return i;
}

const std::vector<db::Value>& Table::row(int row) const
{
    if (row < 0 || row >= rowCount())
        throw db::Error(db::errNoCurrentRecord,
                        QStringLiteral("No current record: the table '%1' has no row %2 (it has %3 rows).")
                            .arg(name_)
                            .arg(row)
                            .arg(rowCount()));
    return rows_[row];
}

const db::Value& Table::value(int row, int column) const
{
    const auto& r = this->row(row);
    columnName(column);   // raises for a column out of range
    return r[column];
}

const db::Value& Table::value(int row, const QString& column) const
{
    return value(row, this->column(column));
}

// Text is parsed, but a number is not taken as a day number: it gives an invalid date, as a null
// does.
QDateTime Table::date(int row, int column) const
{
    const db::Value& v = value(row, column);
    switch (v.kind()) {
    case db::Value::Kind::DateTime: return v.toDateTime();
    case db::Value::Kind::Text: return db::parse_date(v.text());
    default: return {};
    }
}

QDateTime Table::date(int row, const QString& column) const
{
    return date(row, this->column(column));
}

// Built on a column's first look-up and kept, so the rows must not change afterwards. The caller
// checks the column's range. Rows are added in ascending order, which merged() relies on.
const Table::Index& Table::index(int column) const
{
    auto& slot = indexes_[column];
    if (!slot) {
        auto idx = std::make_unique<Index>();
        for (int r = 0; r < rowCount(); ++r) {
            const db::Value& v = rows_[r][column];
            if (v.kind() == db::Value::Kind::Text) {
                const QString s = v.text();
                // Text is filed under its folded form and, if it reads as a number, under that
                // too: "007" is found by the text "007" and by the number 7.
                idx->text[db::fold_case(s)].push_back(r);
                double n;
                if (text_number(s, &n))
                    idx->textNumber[n].push_back(r);
            } else if (is_number(v)) {
                idx->number[number_of(v)].push_back(r);
            }
        }
        slot = std::move(idx);
    }
    return *slot;
}

// Gives ascending row numbers. The rules here and in matches() must agree, because a list of
// conditions uses this for the first and matches() for the others.
std::vector<int> Table::find(int column, const db::Value& value) const
{
    columnName(column);   // raises for a column out of range
    switch (value.kind()) {
    case db::Value::Kind::Null:
    case db::Value::Kind::Blob:
        return {};
    // Dates are not indexed, so this scans the whole column.
    case db::Value::Kind::DateTime: {
        std::vector<int> out;
        for (int r = 0; r < rowCount(); ++r)
            if (matches(rows_[r][column], value))
                out.push_back(r);
        return out;
    }
    case db::Value::Kind::Text: {
        const Index& idx = index(column);
        double n;
        // Two texts compare as text even if both read as numbers: "5" finds a numeric 5 but not
        // the text "5.0".
        return merged(lookup(idx.text, db::fold_case(value.text())),
                      text_number(value.text(), &n) ? lookup(idx.number, n) : nullptr);
    }
    default: {
        const Index& idx = index(column);
        const double n = number_of(value);
        // The number 5 finds numeric cells of 5 and also the texts "5", "5.0" and " 5 ".
        return merged(lookup(idx.number, n), lookup(idx.textNumber, n));
    }
    }
}

std::vector<int> Table::find(const QString& column, const db::Value& value) const
{
    return find(this->column(column), value);
}

std::vector<int> Table::find(const std::vector<Condition>& conditions) const
{
    std::vector<int> cols;
    // All names are resolved first, so an unknown column raises even when an earlier condition
    // finds no row.
    for (const Condition& c : conditions)
        cols.push_back(column(c.column));
    // No conditions means every row, not none.
    if (conditions.empty()) {
        std::vector<int> all(rowCount());
        for (int r = 0; r < rowCount(); ++r)
            all[r] = r;
        return all;
    }
    std::vector<int> rows = find(cols[0], conditions[0].value);
    for (size_t i = 1; i < conditions.size() && !rows.empty(); ++i) {
        // Only the first condition uses an index; the others just thin out its rows, whose order
        // is kept.
        std::erase_if(rows, [&](int r) { return !matches(rows_[r][cols[i]], conditions[i].value); });
    }
    return rows;
}

// The lowest matching row number, since find() answers in ascending order, or -1.
int Table::first(const QString& column, const db::Value& value) const
{
    const auto rows = find(column, value);
    return rows.empty() ? -1 : rows.front();
}

int Table::first(const std::vector<Condition>& conditions) const
{
    const auto rows = find(conditions);
    return rows.empty() ? -1 : rows.front();
}

bool Table::matches(const db::Value& cell, const db::Value& probe)
{
    using K = db::Value::Kind;
    // As in SQL, a null equals nothing, not even another null.
    if (cell.isNull() || probe.isNull())
        return false;
    double a, b;
    if (is_number(probe)) {
        if (is_number(cell))
            return number_of(cell) == number_of(probe);
        return cell.kind() == K::Text && text_number(cell.text(), &a) && a == number_of(probe);
    }
    if (probe.kind() == K::Text) {
        if (cell.kind() == K::Text)
            return db::fold_case(cell.text()) == db::fold_case(probe.text());
        return is_number(cell) && text_number(probe.text(), &b) && number_of(cell) == b;
    }
    if (probe.kind() == K::DateTime)
        return cell.kind() == K::DateTime && cell.toDateTime() == probe.toDateTime();
    return false;
}

// ================================================================ Source

Source::~Source() = default;

bool Source::hasTable(const QString& name) const
{
    const QStringList names = tableNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

const Table& Source::table(const QString& name)
{
    const QStringList names = tableNames();
    // The exact spelling goes first, so two tables whose names differ only in case can both be
    // reached.
    qsizetype found = names.indexOf(name);
    for (qsizetype i = 0; found < 0 && i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    if (found < 0)
        throw db::Error(db::errNoSuchTable,
                        QStringLiteral("Cannot find the table '%1' in '%2'.").arg(name, path_));
    const QString& exact = names[found];
    auto it = loaded_.find(exact);
    // Cached under the table's own spelling, so "orders" and "Orders" load once. If load() throws,
    // nothing is stored and the next call tries again.
    if (it == loaded_.end())
        it = loaded_.insert(exact, std::shared_ptr<Table>(load(exact)));
    return *it.value();
}

// ================================================================ open

std::unique_ptr<Source> open(const QString& path, const OpenOptions& options)
{
    QFile f(path);
    // The content decides, not the file's extension. The length of 16 takes in the header's
    // closing zero byte. A file that cannot be opened or is shorter goes on to MdbSource.
    if (f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16)) {
        f.close();
        return SqliteSource::open(path, options);
    }
    return MdbSource::open(path, options);
}

}  // namespace jet
