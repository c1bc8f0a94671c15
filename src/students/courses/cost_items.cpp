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

}  // namespace

std::vector<QString> cost_item_costs(const QString& text)
{
    std::vector<QString> costs;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('~'), from);
        if (end < 0)
            break;
        const QString record = text.mid(from, end - from);
        from = end + 1;
        const qsizetype first = record.indexOf(QLatin1Char('|'));
        if (first < 0)
            continue;
        const qsizetype second = record.indexOf(QLatin1Char('|'), first + 1);
        if (second < 0)
            continue;
        costs.push_back(record.mid(second + 1));
    }
    return costs;
}

namespace {

// The items of a text; `open` (when given) is set to the text after the
// last "~" when that text gives an item (the last one), else emptied.
std::vector<CostItem> read_items(const QString& text, QString* open = nullptr)
{
    std::vector<CostItem> items;
    if (open)
        open->clear();
    qsizetype from = 0;
    for (bool last = false; !last;) {
        qsizetype end = text.indexOf(QLatin1Char('~'), from);
        // The text after the last "~" is an item whose "~" was lost.
        if (end < 0) {
            if (from >= text.size())
                break;
            end = text.size();
            last = true;
        }
        QString rest = text.mid(from, end - from);
        if (last && open && rest.contains(QLatin1Char('|')))
            *open = rest;
        from = end + 1;
        CostItem item;
        if (!next_field(rest, item[0]))
            continue;
        // Description and cost only when a "|" ends each.
        if (next_field(rest, item[1]) && next_field(rest, item[2])) {
            if (!next_field(rest, item[3])) {
                item[3] = rest;
            } else {
                if (item[3].isEmpty())
                    item[3] = QStringLiteral("Equipment");
                if (next_field(rest, item[4])) {
                    if (!next_field(rest, item[5]))
                        item[5] = rest;
                    else
                        item[6] = rest;
                }
            }
        }
        items.push_back(item);
    }
    return items;
}

}  // namespace

std::vector<CostItem> read_cost_items(const QString& text) { return read_items(text); }

std::vector<QString> stored_item_costs(const QString& text)
{
    std::vector<QString> costs;
    for (const CostItem& item : read_items(text))
        costs.push_back(item[2]);
    return costs;
}

std::vector<CostRowOrigin> cost_item_origins(const QString& text)
{
    QString open;
    std::vector<CostRowOrigin> origins;
    for (const CostItem& item : read_items(text, &open))
        origins.push_back({item[2], QString(), QString()});
    if (!origins.empty())
        origins.back().open = open;
    return origins;
}

QString write_cost_items(std::vector<CostItem>& rows, const QString& today, const std::vector<CostRowOrigin>& origins)
{
    QString out;
    QString carried = today;
    bool openLast = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        CostItem& row = rows[i];
        const CostRowOrigin origin = i < origins.size() ? origins[i] : CostRowOrigin{};
        // The item read from the text after the last "~", still as it was
        // read, is written back as it was stored.
        if (!origin.open.isEmpty()) {
            const std::vector<CostItem> read = read_items(origin.open + QLatin1Char('~'));
            if (read.size() == 1 && read.front() == row) {
                out += origin.open + QLatin1Char('~');
                openLast = true;
                if (!row[0].isEmpty())
                    carried = row[0];
                continue;
            }
        }
        if (row[0].isEmpty() && row[1].isEmpty() && row[2].isEmpty())
            continue;
        if (row[1].isEmpty() && row[2].isEmpty() && !origin.filledDate.isEmpty() && row[0] == origin.filledDate)
            continue;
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
    // With no item written after it, that item ends without its "~" as it
    // was stored.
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
        if (filledDate)
            row[0].clear();
        cells.push_back(row);
    }
    return basCV::rows_not_kept_message(basCV::rows_not_kept(cells, kept), QStringLiteral("the cost items"),
                                        QStringLiteral("an item needs a Date, a Description or a Cost"));
}

bool holds_cost_separator(const QString& field)
{
    return field.contains(QLatin1Char('|')) || field.contains(QLatin1Char('~'));
}

}  // namespace students
