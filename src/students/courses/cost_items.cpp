/*
 * Turns a stored cost text into rows of seven fields and back. The other readers all go through
 * read_cost_records, so items, costs and origins of one text match by index, and write_cost_items
 * pairs rows with origins by that same index. split_record serves both directions: it parses on
 * reading, and on writing it tells whether a row still equals the record it came from.
 * cost_items_not_kept applies the writer's Date, Description and Cost test again, so a change to
 * that test belongs in both.
 */
#include "students/courses/cost_items.h"

#include "store/basCV.h"

namespace students {

namespace {

// Cuts the text before the next "|" off the rest; false (nothing cut) when
// the rest holds no "|".
bool next_field(QString& rest, QString& field)
{
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return false;
    field = rest.left(bar);
    rest = rest.mid(bar + 1);
    return true;
}

// The field before the next "|" of rest, or all of rest when no "|" is
// left; rest keeps what follows. `ended` tells whether a "|" ended it.
QString take_field(QString& rest, bool* ended = nullptr)
{
    QString field;
    const bool bar = next_field(rest, field);
    if (!bar) {
        field = rest;
        rest.clear();
    }
    if (ended)
        *ended = bar;
    return field;
}

// "01/05|Taxi|20" leaves the centre empty, because no "|" ended it; "01/05|Taxi|20||" has an
// ended, empty centre, which becomes "Equipment".
CostItem split_record(const QString& record)
{
    CostItem item;
    if (!record.contains(QLatin1Char('|'))) {
        item[1] = record;
        return item;
    }
    QString rest = record;
    for (size_t f = 0; f < 3; ++f)
        item[f] = take_field(rest);
    bool centreEnded = false;
    item[3] = take_field(rest, &centreEnded);
    if (centreEnded && item[3].isEmpty())
        item[3] = QStringLiteral("Equipment");
    item[4] = take_field(rest);
    item[5] = take_field(rest);
    // Taken whole rather than through take_field, so that further "|" characters stay in the
    // invoice number instead of being lost.
    item[6] = rest;
    return item;
}

}  // namespace

std::vector<CostRecord> read_cost_records(const QString& text)
{
    std::vector<CostRecord> records;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('~'), from);
        const bool closed = end >= 0;
        if (!closed)
            end = text.size();
        const QString record = text.mid(from, end - from);
        // For an unclosed record this passes the end of the text, which stops the loop.
        from = end + 1;
        // Blank records, as between the marks of "~~", are dropped here for all readers alike,
        // which keeps their indexes in step.
        if (record.trimmed().isEmpty())
            continue;
        records.push_back({split_record(record), record, closed});
    }
    return records;
}

std::vector<CostItem> read_cost_items(const QString& text)
{
    std::vector<CostItem> items;
    for (const CostRecord& r : read_cost_records(text))
        items.push_back(r.item);
    return items;
}

std::vector<QString> cost_item_costs(const QString& text)
{
    std::vector<QString> costs;
    for (const CostRecord& r : read_cost_records(text))
        costs.push_back(r.item[2]);
    return costs;
}

std::vector<CostRowOrigin> cost_item_origins(const QString& text)
{
    std::vector<CostRowOrigin> origins;
    for (const CostRecord& r : read_cost_records(text))
        origins.push_back({r.item[2], QString(), r.record, r.closed});
    return origins;
}

QString write_cost_items(std::vector<CostItem>& rows, const QString& today, const std::vector<CostRowOrigin>& origins)
{
    QString out;
    QString carried = today;
    bool openLast = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        CostItem& row = rows[i];
        // A row beyond the origins gets an empty one and so counts as begun in the grid.
        const CostRowOrigin origin = i < origins.size() ? origins[i] : CostRowOrigin{};
        // A row still as it was read is written back as it was stored.
        if (!origin.record.isEmpty() && split_record(origin.record) == row) {
            // Joining the fields again would turn "01/05|Taxi|20" into a record with six "|".
            out += origin.record + QLatin1Char('~');
            // Rows skipped below leave this flag alone, so blank grid rows after an open record do
            // not close it.
            openLast = !origin.closed;
            if (!row[0].isEmpty())
                carried = row[0];
            continue;
        }
        if (row[0].isEmpty() && row[1].isEmpty() && row[2].isEmpty())
            continue;
        if (row[1].isEmpty() && row[2].isEmpty() && !origin.filledDate.isEmpty() && row[0] == origin.filledDate)
            continue;
        // With today 01/05, rows dated "", 03/05 and "" are stored as 01/05, 03/05 and 03/05.
        if (row[0].isEmpty())
            row[0] = carried;
        for (int c = 0; c < 7; ++c) {
            if (c)
                out += QLatin1Char('|');
            out += c == 2 ? basCV::written_amount(row[2], origin.storedCost) : row[size_t(c)];
        }
        out += QLatin1Char('~');
        carried = row[0];
        openLast = false;
    }
    // With no item written after it, a record stored without its "~" ends
    // without it still.
    if (openLast)
        out.chop(1);
    return out;
}

QString cost_items_not_kept(const std::vector<CostItem>& rows, const std::vector<CostRowOrigin>& origins)
{
    std::vector<QStringList> cells;
    std::vector<bool> kept;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CostItem& item = rows[i];
        QStringList row(item.begin(), item.end());
        // write_cost_items's rule: a Date, Description or Cost, other than
        // a Date the grid filled in alone.
        const bool filledDate = i < origins.size() && !origins[i].filledDate.isEmpty() && item[0] == origins[i].filledDate;
        kept.push_back(!item[1].isEmpty() || !item[2].isEmpty() || (!item[0].isEmpty() && !filledDate));
        // Only the copy handed on loses the date, which the user did not type.
        if (filledDate)
            row[0].clear();
        cells.push_back(row);
    }
    return basCV::rows_not_kept_message(basCV::rows_not_kept(cells, kept), QStringLiteral("the cost items"),
                                        QStringLiteral("an item needs a Date, a Description or a Cost"));
}

// Fields are joined without escaping, so a "|" would shift the fields after it and a "~" would
// split the item in two; typed text has to be tested before it reaches write_cost_items.
bool holds_cost_separator(const QString& field)
{
    return field.contains(QLatin1Char('|')) || field.contains(QLatin1Char('~'));
}

}  // namespace students
