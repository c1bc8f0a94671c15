/*
 * Gives the pick list its column layouts and its rows, from two sources. For the export file, each
 * record is turned by itself into a twenty-cell row or dropped, and the file's order is kept. For
 * Classroom Manager, the cells of two tables are joined on the student's row number and the result
 * is sorted here. No state is kept between calls except the two layouts, which are built at their
 * first use and shared by later callers.
 */
#include "students/finder/school_list.h"

#include "platform/text/collation.h"

#include <algorithm>
#include <numeric>
#include <QHash>
#include <QLocale>

namespace students {

const std::vector<ListColumn>& export_list_layout()
{
    static const std::vector<ListColumn> layout = [] {
        // Columns not set below keep an empty caption and width 0, so they stay hidden while still
        // carrying data. The indexes must agree with the cells that export_list_row fills.
        std::vector<ListColumn> l(20);
        l[1] = {QStringLiteral("Family name"), 1400};
        l[2] = {QStringLiteral("First names"), 2000};
        l[3] = {QStringLiteral("Year"), 400};
        l[4] = {QStringLiteral("Gender"), 0};
        l[5] = {QStringLiteral("Ethnicity"), 0};
        l[8] = {QStringLiteral("Mailto"), 0};
        l[9] = {QStringLiteral("NSID"), 0};
        return l;
    }();
    return layout;
}

const std::vector<ListColumn>& classroom_list_layout()
{
    // The leading empty entry is column 0, hidden and without a caption, so that the captions
    // start at column 1 as in the export layout.
    static const std::vector<ListColumn> layout{{},
                                                {QStringLiteral("Family name"), 1400},
                                                {QStringLiteral("First names"), 2000},
                                                {QStringLiteral("Year"), 400},
                                                {QStringLiteral("Gender"), 0},
                                                {QStringLiteral("Ethnicity"), 0},
                                                {QStringLiteral("NSID"), 0}};
    return layout;
}

std::optional<QStringList> export_list_row(const imports::ExportRecord& line, const QString& schoolName)
{
    using imports::RecordType;
    if (line.type != RecordType::Student && line.type != RecordType::Unknown)
        return std::nullopt;
    // All twenty cells exist from the start, so the indexed writes below stay in range however
    // short the line is.
    QStringList c(20);
    if (line.type == RecordType::Unknown) {
        // The older format: no record type, fewer fields.
        for (int n = 1; n <= std::min(18, line.field_count()); ++n) {
            // Fields are counted from 1, hence the loop bounds. The names are taken here as
            // written, without read_names, and the cells this format has no case for, such as 6
            // and 9, stay empty.
            const QString v = line.field(n);
            switch (n) {
            case 1: c[0] = v; break;
            case 2: c[1] = v; break;
            case 5: c[2] = v; break;
            case 9: c[3] = v; break;
            case 10: c[4] = imports::export_gender(v); break;
            case 11: c[5] = v; break;
            case 14: c[8] = v; break;
            default: break;
            }
        }
        return c;
    }
    // The names as every reader of the file takes them.
    const imports::ExportNames names = imports::read_names(line);
    // The loop below has no case that writes cells 1, 2 or 6, so these names stand.
    c[1] = names.familyName;
    c[2] = names.firstNames;
    c[6] = names.preferred;
    // The fields are taken in order, so each rule sees what the earlier
    // fields of the line stored.
    for (int n = 1; n <= std::min(29, line.field_count()); ++n) {
        const QString v = line.field(n);
        switch (n) {
        case 2: c[0] = v; break;
        case 3: c[9] = v; break;
        case 13: c[3] = v; break;
        case 14: c[4] = imports::export_gender(v); break;
        case 15: c[5] = v; break;
        // Relies on field 15 having been stored first: for this one school, field 16 replaces it,
        // even when field 16 is empty.
        case 16:
            if (schoolName == QLatin1String("Quillmere College"))
                c[5] = v;
            break;
        case 17: c[16] = v; break;
        case 18: c[8] = v; break;
        case 19: c[18] = v; break;
        case 20: c[19] = v; break;
        case 23: c[15] = v; break;
        case 24: c[17] = v; break;
        case 25: c[10] = v; break;
        case 26: c[11] = v; break;
        // An empty field 26 lets the later address lines move up. With 26 empty, 27 "B" and 28
        // "C", cell 11 gets "B", cell 12 gets "C" and cell 13 stays empty; with all three filled
        // they go to 11, 12 and 13.
        case 27: (c[11].isEmpty() ? c[11] : c[12]) = v; break;
        case 28: (c[12].isEmpty() ? c[12] : c[13]) = v; break;
        case 29: c[14] = v; break;
        default: break;
        }
    }
    return c;
}

std::vector<QStringList> export_list_rows(const imports::ExportFile& file, const QString& schoolName)
{
    std::vector<QStringList> rows;
    rows.reserve(file.records.size());
    for (const imports::ExportRecord& r : file.records)
        if (auto row = export_list_row(r, schoolName))
            rows.push_back(std::move(*row));
    return rows;
}

// These must stay the same tables that classroom_list opens by name.
QStringList classroom_list_tables() { return {QStringLiteral("Cells1"), QStringLiteral("Cells0")}; }

std::vector<ClassroomListed> classroom_list(imports::ClassroomManager& cm)
{
    const jet::Table& cells1 = cm.table(QStringLiteral("Cells1"));
    const jet::Table& cells0 = cm.table(QStringLiteral("Cells0"));
    const int rowCol1 = cells1.column(QStringLiteral("Row")), colCol1 = cells1.column(QStringLiteral("Col"));
    const int dataCol1 = cells1.column(QStringLiteral("Data"));
    const int rowCol0 = cells0.column(QStringLiteral("Row")), colCol0 = cells0.column(QStringLiteral("Col"));
    const int dataCol0 = cells0.column(QStringLiteral("Data"));

    // The three items joined on the row number, one listed student for each
    // combination of their cells: one pass over each table.
    const db::Value familyItem(1), firstItem(2), yearItem(16);
    // Keyed by the row number as text; the values are positions in the table, several when a
    // student has more than one cell of the item.
    QHash<QString, std::vector<int>> firstNames, years;
    for (int r = 0; r < cells1.rowCount(); ++r)
        if (jet::Table::matches(cells1.value(r, colCol1), firstItem) && !cells1.value(r, rowCol1).isNull())
            firstNames[cells1.value(r, rowCol1).text()].push_back(r);
    for (int r = 0; r < cells0.rowCount(); ++r)
        if (jet::Table::matches(cells0.value(r, colCol0), yearItem) && !cells0.value(r, rowCol0).isNull())
            years[cells0.value(r, rowCol0).text()].push_back(r);
    std::vector<ClassroomListed> listed;
    for (int f = 0; f < cells1.rowCount(); ++f) {
        const db::Value& row = cells1.value(f, rowCol1);
        if (row.isNull() || !jet::Table::matches(cells1.value(f, colCol1), familyItem))
            continue;
        const QString key = row.text();
        const auto y = years.constFind(key);
        const auto g = firstNames.constFind(key);
        // A family name without a first-names cell or a year cell under the same row number is
        // left out.
        if (y == years.constEnd() || g == firstNames.constEnd())
            continue;
        // One family name with two first-names cells and one year cell gives 2 x 1 = 2 entries.
        for (int first : *g)
            for (int year : *y)
                listed.push_back({row.text(), cells1.value(f, dataCol1).text(), cells1.value(first, dataCol1).text(),
                                  cells0.value(year, dataCol0).text()});
    }
    // By family name as the pick list's sort has it (a name that is a number
    // before the others), then by first names; each name's place in the
    // order worked out once.
    struct Place {
        bool number = false;
        double value = 0;
        text::SortKey family, first;
    };
    // places[i] belongs to listed[i], so listed must not be reordered until the sort is done.
    std::vector<Place> places(listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        Place& p = places[i];
        // A name that reads as a number whole, as the grid's sort takes it.
        const QString name = listed[i].familyName.trimmed();
        // The C locale keeps the result independent of the computer's regional settings.
        p.value = QLocale::c().toDouble(name, &p.number);
        p.number = p.number && !name.isEmpty();
        p.family = text::sort_key(listed[i].familyName);
        p.first = text::sort_key(listed[i].firstNames);
    }
    std::vector<size_t> order(listed.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorts positions, not the students themselves, which keeps both vectors aligned. Family names
    // "10", "Adams" and "9" come out as "9", "10", "Adams". Full ties keep the order in which they
    // were joined.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const Place& a = places[x];
        const Place& b = places[y];
        if (a.number != b.number)
            return a.number;
        if (a.number && a.value != b.value)
            return a.value < b.value;
        // Two numbers reaching this point are equal in value, so "7" and "07" count as the same
        // family name and the first names decide.
        const int byFamily = a.number ? 0 : text::compare(a.family, b.family);
        return byFamily != 0 ? byFamily < 0 : text::compare(a.first, b.first) < 0;
    });
    std::vector<ClassroomListed> sorted;
    sorted.reserve(listed.size());
    // Each position occurs once in order, so no entry is moved from twice.
    for (size_t i : order)
        sorted.push_back(std::move(listed[i]));
    listed = std::move(sorted);
    return listed;
}

}  // namespace students
