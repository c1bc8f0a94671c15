/*
 * Looks up providers, students, their results and their contacts in the Access databases of one
 * folder. classroom_unit_provider opens units.mdb for a single look-up, while a ClassroomManager
 * holds cm.mdb, and sm.mdb when the caregivers are asked for, across its calls. Most student
 * look-ups take a row number, which row_of_nsn finds from the NSN; the cell tables are then
 * searched by Row and Col. A record that isn't found comes back as nullopt, 0 or an empty result.
 */
#include "imports/classroom.h"

#include "store/basCV.h"

#include <QDir>
#include <cmath>

namespace imports {

namespace {

// The column of Cells5 that holds the NSN. nsn_of_row writes the same number out for the reverse
// look-up, so the two must change together.
const db::Value kNsnCol(120001);

QString cell_text(const db::Value& v) { return v.text(); }

}  // namespace

QString classroom_password() { return QStringLiteral("tovek19"); }

// Builds a fixed eight characters: the unit padded with spaces or cut to five, the last two
// characters of the zero-padded version, then E. Unit "123" with version "4" gives "123  04E".
QString classroom_standard_code(const QString& unit, const QString& version)
{
    return (unit + QStringLiteral("     ")).left(5) + (QStringLiteral("00") + version).right(2) + QLatin1Char('E');
}

// Rounds to the nearest whole number; a value beyond 2e9 either way gives 0, which keeps the
// result within an int.
int leading_number(const QString& text)
{
    const double v = basCV::val(text);
    return std::fabs(v) > 2e9 ? 0 : int(std::lround(v));
}

// Stricter than leading_number: the whole trimmed text must be a number, so " 12.5 " gives 13 but
// "12 a" gives nullopt.
std::optional<int> whole_number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 2e9)
        return std::nullopt;
    return int(std::lround(v));
}

// Without a matching unit every field stays as constructed; when only the provider's own row is
// absent, number and location are still filled.
ClassroomProvider classroom_unit_provider(const QString& folder, double unit, double version)
{
    jet::OpenOptions options;
    options.password = classroom_password();
    auto file = jet::open(QDir(folder).filePath(QStringLiteral("units.mdb")), options);
    const jet::Table& units = file->table(QStringLiteral("Units"));
    const jet::Table& providers = file->table(QStringLiteral("Providers"));
    ClassroomProvider found;
    const int r = units.first({{QStringLiteral("Code"), db::Value(unit)}, {QStringLiteral("Version"), db::Value(version)}});
    if (r < 0)
        return found;
    found.number = units.value(r, QStringLiteral("Provider")).text();
    found.location = units.value(r, QStringLiteral("Venue")).text();
    if (!found.number.isEmpty()) {
        const int p = providers.first(QStringLiteral("ID"), db::Value(found.number));
        if (p >= 0)
            found.name = providers.value(p, QStringLiteral("Provider")).text();
    }
    return found;
}

ClassroomManager::ClassroomManager(const QString& folder, const QStringList& tables)
{
    jet::OpenOptions options;
    options.password = classroom_password();
    cm_ = jet::open(QDir(folder).filePath(QStringLiteral("cm.mdb")), options);
    // sm.mdb is opened only on request, so a caller that doesn't name Caregivers can do without
    // that file.
    if (tables.contains(QStringLiteral("Caregivers")))
        sm_ = jet::open(QDir(folder).filePath(QStringLiteral("sm.mdb")), options);
    for (const QString& t : tables) {
        if (t == QLatin1String("Caregivers"))
            sm_->table(t);
        else
            cm_->table(t);
    }
}

ClassroomManager::~ClassroomManager() = default;

const jet::Table& ClassroomManager::cm(const char* table) { return cm_->table(QString::fromLatin1(table)); }

// Returns 0 for an empty or unknown NSN, so callers must treat 0 as no row.
int ClassroomManager::row_of_nsn(const QString& nsn)
{
    if (nsn.isEmpty())
        return 0;
    const jet::Table& cells5 = cm("Cells5");
    const int r = cells5.first({{QStringLiteral("Data"), db::Value(nsn)}, {QStringLiteral("Col"), kNsnCol}});
    return r < 0 ? 0 : leading_number(cells5.value(r, QStringLiteral("Row")).text());
}

// Stops at the first table that has the row. Cells9 isn't consulted, so a row with results alone
// counts as absent.
bool ClassroomManager::has_row(int row)
{
    for (const char* t : {"Cells0", "Cells1", "Cells2", "Cells4", "Cells5"})
        if (cm(t).first(QStringLiteral("Row"), db::Value(row)) >= 0)
            return true;
    return false;
}

std::optional<QString> ClassroomManager::nsn_of_row(int row) { return cell(QStringLiteral("Cells5"), 120001, row); }

// Takes the results of every year, since Year isn't looked at; result() narrows to one.
std::vector<ClassroomManager::RowResult> ClassroomManager::results_of_row(int row)
{
    const jet::Table& t = cm("Cells9");
    const int code = t.column(QStringLiteral("Code"));
    const int achievement = t.column(QStringLiteral("Achievement"));
    std::vector<RowResult> out;
    for (const int r : t.find(QStringLiteral("Row"), db::Value(row)))
        out.push_back({cell_text(t.value(r, code)), cell_text(t.value(r, achievement))});
    return out;
}

// nullopt means the table has no such entry; an entry with blank Data still returns a value.
std::optional<QString> ClassroomManager::cell(const QString& table, int col, int row)
{
    const jet::Table& t = cm_->table(table);
    const int r = t.first({{QStringLiteral("Row"), db::Value(row)}, {QStringLiteral("Col"), db::Value(col)}});
    if (r < 0)
        return std::nullopt;
    return cell_text(t.value(r, QStringLiteral("Data")));
}

// An absent cell and a stored 0 both give 0; use cell() where the difference matters.
int ClassroomManager::cell_number(const QString& table, int col, int row)
{
    const auto c = cell(table, col, row);
    return c ? leading_number(*c) : 0;
}

std::optional<QString> ClassroomManager::enumerated(int key)
{
    const jet::Table& e = cm("Enumerated");
    const int r = e.first(QStringLiteral("EnumID"), db::Value(key));
    if (r < 0)
        return std::nullopt;
    return cell_text(e.value(r, QStringLiteral("Data")));
}

// Both values or nothing: if either can't be resolved, the other is dropped too.
std::optional<std::pair<QString, QString>> ClassroomManager::gender_and_ethnicity(int row)
{
    const jet::Table& cells4 = cm("Cells4");
    const jet::Table& e = cm("Enumerated");
    // The first entry of each of the two cells that [Enumerated] knows.
    const auto entry = [&](int col) -> std::optional<QString> {
        for (int r : cells4.find({{QStringLiteral("Row"), db::Value(row)}, {QStringLiteral("Col"), db::Value(col)}})) {
            const int en = e.first(QStringLiteral("EnumID"), cells4.value(r, QStringLiteral("Data")));
            if (en >= 0)
                return cell_text(e.value(en, QStringLiteral("Data")));
        }
        return std::nullopt;
    };
    const auto gender = entry(22);
    if (!gender)
        return std::nullopt;
    const auto ethnicity = entry(244);
    if (!ethnicity)
        return std::nullopt;
    return std::pair{*gender, *ethnicity};
}

int ClassroomManager::flagged_caregiver(int row)
{
    const auto cell = flagged_caregiver_cell(row);
    return cell ? leading_number(*cell) : 0;
}

// Among the row's cells in the accepted column range, picks the one in the lowest column whose
// Data has '1' as its fourth character.
std::optional<QString> ClassroomManager::flagged_caregiver_cell(int row)
{
    const jet::Table& cells0 = cm("Cells0");
    const int colCol = cells0.column(QStringLiteral("Col"));
    const int dataCol = cells0.column(QStringLiteral("Data"));
    int best = -1;
    double bestCol = 0;
    for (int r : cells0.find(QStringLiteral("Row"), db::Value(row))) {
        const db::Value& c = cells0.value(r, colCol);
        if (c.isNull())
            continue;
        const double col = c.doubleOr(0);
        // For whole column numbers this admits 38 to 45.
        if (!(col > 37 && col < 46))
            continue;
        // The padding makes index 3 valid even for empty Data; "12" then shows a space there and
        // is passed over.
        const QString data = cells0.value(r, dataCol).text() + QStringLiteral("    ");
        if (data.at(3) != QLatin1Char('1'))
            continue;
        // Compares columns because the choice mustn't depend on the order in which find returns
        // the rows; on a tie the first met stays.
        if (best < 0 || col < bestCol) {
            best = r;
            bestCol = col;
        }
    }
    if (best < 0)
        return std::nullopt;
    return cells0.value(best, dataCol).text();
}

// Needs Caregivers in the constructor's table list, as sm_ is opened only then. Fields are read by
// position, so the table's column order matters.
std::optional<ClassroomManager::Caregiver> ClassroomManager::caregiver(int key)
{
    const jet::Table& t = sm_->table(QStringLiteral("Caregivers"));
    const int r = t.first(QStringLiteral("ID"), db::Value(key));
    if (r < 0)
        return std::nullopt;
    const QString given = cell_text(t.value(r, 2)).trimmed();
    Caregiver c;
    // The space is added only after a given name: "Ann" and "Lee" make "Ann Lee", an empty given
    // name leaves "Lee".
    c.name = given + (given.isEmpty() ? QString() : QStringLiteral(" ")) + cell_text(t.value(r, 1));
    c.phone = cell_text(t.value(r, 16));
    c.cell = cell_text(t.value(r, 19));
    // A table with fewer than 22 columns has no position 21, so the email is left empty.
    c.email = t.columnCount() > 21 ? cell_text(t.value(r, 21)) : QString();
    return c;
}

// The key is matched against the first column, whatever its name, and the fields are taken by
// position.
std::optional<ClassroomManager::Doctor> ClassroomManager::doctor(int key)
{
    const jet::Table& t = cm("Doctors");
    const int r = t.first(t.columnName(0), db::Value(key));
    if (r < 0)
        return std::nullopt;
    return Doctor{cell_text(t.value(r, 1)), cell_text(t.value(r, 4)), cell_text(t.value(r, 3))};
}

std::optional<ClassroomManager::Result> ClassroomManager::result(int row, const QString& code, int year)
{
    const jet::Table& t = cm("Cells9");
    const int r = t.first({{QStringLiteral("Row"), db::Value(row)},
                           {QStringLiteral("Code"), db::Value(code)},
                           {QStringLiteral("Year"), db::Value(year)}});
    if (r < 0)
        return std::nullopt;
    return Result{cell_text(t.value(r, QStringLiteral("Achievement"))), cell_text(t.value(r, QStringLiteral("Provider")))};
}

}  // namespace imports
