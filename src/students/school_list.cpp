/*
 * Turns two sources of student data into rows for a list on the screen: the records of an export
 * file and the cell tables of a classroom file. The export path maps each accepted record's
 * numbered fields onto twenty cells, whose positions are those of export_list_layout. The
 * classroom path joins cells that share a row number and sorts the result by name. The two layouts
 * are built once and handed out by reference; nothing else is kept between calls.
 */
#include "students/school_list.h"

#include "platform/text/collation.h"

#include <algorithm>

namespace students {

const std::vector<ListColumn>& export_list_layout()
{
    // Built at the first call and kept until the program ends, so the reference returned stays
    // valid. The entries not set here keep ListColumn's defaults, although export_list_row may
    // still fill their cells.
    static const std::vector<ListColumn> layout = [] {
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
    static const std::vector<ListColumn> layout{{},
                                                {QStringLiteral("Family name"), 1400},
                                                {QStringLiteral("First names"), 2000},
                                                {QStringLiteral("Year"), 400},
                                                {QStringLiteral("Gender"), 0},
                                                {QStringLiteral("Ethnicity"), 0},
                                                {QStringLiteral("NSID"), 0}};
    return layout;
}

namespace {

// Only "M" is male; every other text, the empty one included, is female.
QString gender(const QString& field) { return field == QLatin1String("M") ? QStringLiteral("Male") : QStringLiteral("Female"); }

}  // namespace

std::optional<QStringList> export_list_row(const imports::ExportRecord& line, const QString& schoolName)
{
    using imports::RecordType;
    // Only these two kinds of record describe a student here. nullopt tells export_list_rows to
    // leave the line out, which differs from a row of empty cells.
    if (line.type != RecordType::Student && line.type != RecordType::Unknown)
        return std::nullopt;
    QStringList c(20);
    if (line.type == RecordType::Unknown) {
        // The older format: no record type, fewer fields.
        for (int n = 1; n <= std::min(18, line.field_count()); ++n) {
            const QString v = line.field(n);
            switch (n) {
            case 1: c[0] = v; break;
            case 2: c[1] = v; break;
            case 5: c[2] = v; break;
            case 9: c[3] = v; break;
            case 10: c[4] = gender(v); break;
            case 11: c[5] = v; break;
            case 14: c[8] = v; break;
            default: break;
            }
        }
        return c;
    }
    // The fields are taken in order, so each rule sees what the earlier
    // fields of the line stored.
    QString remembered;
    for (int n = 1; n <= std::min(29, line.field_count()); ++n) {
        const QString v = line.field(n);
        switch (n) {
        case 2: c[0] = v; break;
        case 3: c[9] = v; break;
        case 5: c[1] = v; break;
        // Field 6 stands in for an empty field 7, and field 8 for an empty field 9. One variable
        // serves both pairs, so the order of the cases matters.
        case 6: remembered = v; break;
        case 7:
            c[6] = v.isEmpty() ? remembered : v;
            break;
        case 8: remembered = v; break;
        case 9:
            c[2] = v.isEmpty() ? remembered : v;
            // Cell 6 is still empty when fields 6 and 7 both were; it then takes field 8. With 6,
            // 7 and 9 empty and "Ann" in field 8, cells 2 and 6 both become "Ann".
            if (c[6].isEmpty())
                c[6] = remembered;
            break;
        case 13: c[3] = v; break;
        case 14: c[4] = gender(v); break;
        case 15: c[5] = v; break;
        case 16:
            // For this one school field 16 replaces what field 15 stored, even when field 16 is
            // empty.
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
        // Moves up into a cell the field before left empty: with 26 empty, "A" in 27 and "B" in
        // 28, cell 11 gets "A" and cell 12 gets "B".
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

QStringList classroom_list_tables() { return {QStringLiteral("Cells1"), QStringLiteral("Cells0")}; }

std::vector<ClassroomListed> classroom_list(imports::ClassroomManager& cm)
{
    const jet::Table& cells1 = cm.table(QStringLiteral("Cells1"));
    const jet::Table& cells0 = cm.table(QStringLiteral("Cells0"));
    const int rowCol1 = cells1.column(QStringLiteral("Row"));
    const int dataCol1 = cells1.column(QStringLiteral("Data"));
    const int dataCol0 = cells0.column(QStringLiteral("Data"));
    const QString kRow = QStringLiteral("Row"), kCol = QStringLiteral("Col");

    // The three items joined on the row number, one listed student for each
    // combination of their cells.
    std::vector<ClassroomListed> listed;
    // Each cell with Col 1 starts a listed student; Col 2 of the same table and Col 16 of Cells0
    // must exist for the same row number, or the student is left out. Two Col 2 cells and one Col
    // 16 cell give two entries.
    for (int f : cells1.find(kCol, db::Value(1))) {
        const db::Value& row = cells1.value(f, rowCol1);
        // Without a row number there is nothing to join the cell on.
        if (row.isNull())
            continue;
        const std::vector<int> years = cells0.find({{kRow, row}, {kCol, db::Value(16)}});
        if (years.empty())
            continue;
        for (int g : cells1.find({{kRow, row}, {kCol, db::Value(2)}}))
            for (int y : years)
                listed.push_back({row.text(), cells1.value(f, dataCol1).text(), cells1.value(g, dataCol1).text(),
                                  cells0.value(y, dataCol0).text()});
    }
    // Family name decides first, then first names. The sort is stable, so entries equal in both
    // keep the order in which the join found them.
    std::stable_sort(listed.begin(), listed.end(), [](const ClassroomListed& a, const ClassroomListed& b) {
        const int byFamily = text::compare(a.familyName, b.familyName);
        return byFamily != 0 ? byFamily < 0 : text::compare(a.firstNames, b.firstNames) < 0;
    });
    return listed;
}

}  // namespace students
