/*
 * Builds one list of a student's standards and works out from it the credits towards each pathway,
 * literacy, numeracy and level 2. summarise drives it: it clears the grid, gathers the standards,
 * adds one grid row per standard while summing pathway credits, sorts, and then counts literacy
 * and numeracy. Gathering goes from the school system to the missing standards, the placement and
 * its courses, and a number already in the list is not taken again, so the order of the sources
 * decides which result counts. The grid is working data as well as display: the credit counts read
 * levels, results and credits back from its cells, so the cells must be filled first.
 */
#include "students/pathways/pathways.h"

#include "imports/classroom.h"
#include "imports/export_file.h"
#include "imports/missing_standards.h"
#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/text/direction.h"
#include "platform/ui/grid.h"
#include "store/basCV.h"
#include "store/text_file.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>
#include <limits>

namespace pathways {

namespace {

// Used as the title when no placement row matches. It is not blank, so it also passes the title
// test ahead of the course query in gather_standards.
const QString kNoPlacement = QStringLiteral("No placement selected");

// The whole number a text begins with, rounded (levels read so).
int whole(const QString& text) { return int(std::lround(basCV::val(text))); }

bool blank(const QString& line)
{
    // Spaces and tabs are the only characters let through, so an empty line is blank but a line
    // holding any other control character is not.
    for (const QChar c : line)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

// Field n of a line split at its commas, counted from 1; "" beyond the line.
QString field(const QStringList& fields, int n) { return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString(); }

// ---------------------------------------------------------------- the school system

// The school system's results of the student, a standard listed twice
// counted once: its better result in "NAME" order is kept, the first of
// equal ones.
class SchoolResults {
public:
    // Numbers are compared exactly as text. A better result replaces the kept one in place, so a
    // row stays where its number first appeared, and the version moves with the result so that
    // both come from the same record.
    void add(const QString& number, const QString& version, const QString& result)
    {
        const auto seen = index_.constFind(number);
        if (seen == index_.constEnd()) {
            // The size is read before the row is pushed, so it is the position the new row is
            // about to take.
            index_.insert(number, rows_.size());
            rows_.push_back({number, version, result});
            return;
        }
        SchoolResult& kept = rows_[*seen];
        if (imports::result_rank(result) > imports::result_rank(kept.result)) {
            kept.version = version;
            kept.result = result;
        }
    }
    const std::vector<SchoolResult>& rows() const { return rows_; }

private:
    // Rows stand in order of first appearance. They must not be removed or reordered, because
    // index_ refers to them by position.
    std::vector<SchoolResult> rows_;
    // Holds positions and not pointers, since rows_ may move its elements when it grows.
    QHash<QString, size_t> index_;
};

// Fields 1 to n of a line as sTidy and a split at its commas would give
// them. A line whose first double quote lies beyond field n has them as
// they stand, which spares tidying and splitting the whole of every line.
QStringList first_fields(const QString& line, int n)
{
    QStringList out;
    qsizetype from = 0;
    // Looked up once for the whole line. For S,1,"a,b",x the quote is at position 4: two fields
    // can be cut directly, but the third would end at the comma at 6, past the quote, so asking
    // for three falls back to sTidy.
    const qsizetype quote = line.indexOf(QLatin1Char('"'));
    for (int k = 1; k <= n; ++k) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), from);
        const qsizetype end = comma < 0 ? line.size() : comma;
        // The fields cut so far are dropped here, because tidying works on the whole line and the
        // split then starts again from field 1.
        if (quote >= 0 && quote < end)
            return basCV::sTidy(line).split(QLatin1Char(',')).mid(0, n);
        out << line.mid(from, end - from);
        // The line may have fewer than n fields. The list is then shorter, and field() gives ""
        // for those beyond it. A line ending in a comma still yields its empty last field, as a
        // split would.
        if (comma < 0)
            break;
        from = comma + 1;
    }
    return out;
}

// Whether an "S," record is the student's own: by NSN when the student has
// one, else by family name and first names.
bool own_record(const QString& line, const StudentShown& st, const QString& nsn)
{
    // "0" is what a student without an NSN normalises to, so it must not be compared with the
    // file; the names decide instead.
    if (nsn != QLatin1String("0")) {
        const QString f = field(first_fields(line, 3), 3);
        // Without blanks inside, only a field holding the NSN's digits can be it.
        const bool spaced = f.contains(QLatin1Char(' ')) || f.contains(QLatin1Char('\t'));
        // The plain text search comes first so that most fields are rejected without the cost of
        // normalising them.
        return (spaced || f.contains(nsn)) && imports::normalised_nsn(f) == nsn;
    }
    // Fields 5 and 9 take precedence over 4 and 8 when they are not empty. Both names must then
    // agree, apart from blanks at their ends; upper and lower case count as different.
    const QStringList fields = first_fields(line, 9);
    const QString family = field(fields, 5).isEmpty() ? field(fields, 4) : field(fields, 5);
    const QString first = field(fields, 9).isEmpty() ? field(fields, 8) : field(fields, 9);
    return family.trimmed() == st.familyName.trimmed() && first.trimmed() == st.firstNames.trimmed();
}

// Reads the student's block of the export file: the "R," records after
// the student's "S," record, up to the next "S," record. False when the file
// is in the old format.
bool read_export_file(const QString& path, const StudentShown& st, SchoolResults& out,
                      const std::function<void(const QString&)>& say)
{
    // A missing file is reported but is not a reason to stop: true is returned with no results,
    // and gathering goes on with the year database.
    if (!QFileInfo(path).isFile()) {
        say(export_missing_message());
        return true;
    }
    store::TextFile file(path);
    const QString nsn = imports::normalised_nsn(st.nsn);
    // Becomes true at the student's first "S," record. "R," records carry no check of their own,
    // so this flag alone ties them to the student.
    bool inside = false;
    QString line;
    while (file.readLine(line)) {
        if (blank(line))
            continue;
        // The record type is the tidied line's first two characters; only a
        // quote among them changes them.
        if (line.startsWith(QLatin1Char('"')) || (line.size() > 1 && line.at(1) == QLatin1Char('"')))
            line = basCV::sTidy(line);
        // Without a comma as second character the type is a null character, which falls to the
        // default case and marks the file as old format.
        const QChar type = line.size() >= 2 && line.at(1) == QLatin1Char(',') ? line.at(0) : QChar();
        switch (type.unicode()) {
        case 'S':
            // A further record of the same student keeps the block open. The first one of another
            // student ends the reading, so the rest of the file is neither read nor checked for
            // its format.
            if (own_record(line, st, nsn))
                inside = true;
            else if (inside)
                return true;   // the student's block is over
            break;
        case 'R':
            if (inside) {
                // Fields 3, 4 and 5 are the number, version and result. "X" results are left out
                // before they can compete with another result for the same number.
                const QStringList fields = first_fields(line, 5);
                const QString result = field(fields, 5);
                if (result != QLatin1String("X"))
                    out.add(field(fields, 3), field(fields, 4), result);
            }
            break;
        case 'H':
        case 'M':
        case 'F':
            break;
        default:
            // Results added before this point stay in out, but the caller stops on false and does
            // not use them.
            say(imports::old_format_message());
            return false;
        }
    }
    return true;
}

// The student's results in Classroom Manager ([Cells9] of the row whose NSN
// cell holds the NSN as typed).
void read_classroom(const QString& folder, const StudentShown& st, SchoolResults& out)
{
    imports::ClassroomManager cm(folder, {QStringLiteral("Cells5"), QStringLiteral("Cells9")});
    const int row = cm.row_of_nsn(st.nsn);
    if (row <= 0)
        return;
    for (const imports::ClassroomManager::RowResult& r : cm.results_of_row(row)) {
        if (r.achievement == QLatin1String("X"))
            continue;
        // The first five characters of the code are the number and the next two the version:
        // "1234502" gives number "12345" and version "2", the leading zero going because the
        // version passes through a number.
        const QString number = (r.code + QStringLiteral("     ")).left(5).trimmed();
        const QString version = QString::number(whole(r.code.mid(5, 2)));
        out.add(number, version, r.achievement);
    }
}

// A version as the number [Units] keeps; none when it is empty or no number.
std::optional<double> version_number(const QString& version)
{
    bool ok = false;
    const double v = version.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Rows of a table of the year database added after the earlier sources:
// "X" results and standards already gathered are passed over.
void take_rows(db::Recordset& rs, int number, int version, int level, int credits, int result,
               std::vector<Standard>& rows, QSet<QString>& numbers)
{
    // The int parameters are column positions counted from 0 in a "Select *", so each caller
    // depends on the column order of its table.
    for (; !rs.eof(); rs.moveNext()) {
        const QString n = rs.field(number).text();
        const QString res = rs.field(result).text();
        // The number of an "X" row is not recorded, so a later row or source can still supply that
        // standard. Among other rows with one number the first is kept, whatever its result,
        // unlike the better-result rule of SchoolResults.
        if (res == QLatin1String("X") || numbers.contains(n))
            continue;
        numbers.insert(n);
        const QString lev = rs.field(level).text();
        rows.push_back({n, rs.field(version).text(), lev, rs.field(credits).text(), res, whole(lev)});
    }
    // The recordset is closed here, so callers do not close it themselves.
    rs.close();
}

// The items of one line of "litnum.txt": separated by commas, blanks before
// an item skipped, double quotes around an item dropped.
QStringList litnum_items(const QString& line)
{
    // For example "12 a", 345 ,,678 gives three items: 12 a, then 345 with its trailing blank cut,
    // then 678. The empty place between the two commas is passed over.
    QStringList items;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        QString item;
        qsizetype comma;
        if (line.at(i) == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            // Commas and blanks inside the quotes belong to the item. A quote that is never closed
            // takes the rest of the line.
            item = close < 0 ? line.mid(i + 1) : line.mid(i + 1, close - i - 1);
            // The search for the next comma starts after the closing quote, so anything between
            // the quote and that comma is ignored.
            comma = close < 0 ? -1 : line.indexOf(QLatin1Char(','), close + 1);
        } else {
            comma = line.indexOf(QLatin1Char(','), i);
            item = comma < 0 ? line.mid(i) : line.mid(i, comma - i);
            while (!item.isEmpty() && (item.back() == QLatin1Char(' ') || item.back() == QLatin1Char('\t')))
                item.chop(1);
        }
        if (!item.isEmpty())
            items << item;
        // Without a further comma i jumps to the end, which finishes the loop.
        i = comma < 0 ? n : comma + 1;
    }
    return items;
}

}  // namespace

// ================================================================ the school system's results

QString export_missing_message()
{
    return QStringLiteral("You have indicated that you are using KAMAR or The Edge as your Student Management "
                          "System but the export file 'tarnwick.csv' cannot be found.");
}

std::vector<SchoolResult> distinct_results(const std::vector<SchoolResult>& results)
{
    // Uses the same keep-the-better rule as reading the school system, so the output follows the
    // order in which numbers first appear.
    SchoolResults kept;
    for (const SchoolResult& r : results)
        kept.add(r.number, r.version, r.result);
    return kept.rows();
}

UnitsIndex UnitsIndex::read(db::Database& d, const QStringList& wanted)
{
    UnitsIndex index;
    QStringList codes;
    // Codes are folded for comparison only. A code wanted in two spellings that fold alike is
    // asked for once, in the first spelling.
    QSet<QString> asked;
    for (const QString& code : wanted)
        if (!asked.contains(db::fold_case(code))) {
            asked.insert(db::fold_case(code));
            codes << code;
        }
    // Limits how many parameters are bound in one statement: 900 codes are read as queries of 400,
    // 400 and 100. With no codes, no query is run.
    constexpr int kChunk = 400;
    for (int from = 0; from < codes.size(); from += kChunk) {
        const QStringList part = codes.mid(from, kChunk);
        std::vector<db::Value> params(part.begin(), part.end());
        QString marks;
        // Builds one placeholder per code, "?,?,?" for three, so the codes themselves are bound
        // and not written into the SQL.
        for (int i = 0; i < part.size(); ++i)
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        // The order by [ID] matters beyond tidiness: units of a code are stored as they arrive,
        // and find() takes the front one as its fallback.
        auto rs = d.openRecordset(QStringLiteral("Select [Code], [Version], [Level], [Credits] from [Units] "
                                                 "where [Code] in (") + marks + QStringLiteral(") order by [ID]"),
                                  params);
        for (; !rs->eof(); rs->moveNext())
            index.units_[db::fold_case(rs->field(0).text())].push_back(
                {rs->field(1), rs->field(2).text(), rs->field(3).text()});
        rs->close();
    }
    return index;
}

// The pointer refers into the index, so it may be used only while the index lives unchanged. Null
// means no unit was found.
const UnitsIndex::Unit* UnitsIndex::find(const QString& number, const QString& version, UnitsMatch match) const
{
    const auto found = units_.constFind(db::fold_case(number));
    if (found == units_.constEnd() || found->empty())
        return nullptr;
    // A unit with a null version is skipped, and one whose version cannot be read as a number
    // becomes NaN, which equals nothing. A result without a usable version goes straight to the
    // fallback.
    if (const auto v = version_number(version))
        for (const Unit& u : *found)
            if (!u.version.isNull() && u.version.doubleOr(std::nan("")) == *v)
                return &u;
    // Under VersionElseFirst a code that is known in another version still supplies a level and
    // credits; any other mode reports no match.
    return match == UnitsMatch::VersionElseFirst ? &found->front() : nullptr;
}

// Gives one standard per result, in the same order. A result without a unit is kept, with empty
// level and credits and level number 0.
std::vector<Standard> with_units(const UnitsIndex& units, const std::vector<SchoolResult>& results, UnitsMatch match)
{
    std::vector<Standard> out;
    out.reserve(results.size());
    for (const SchoolResult& r : results) {
        Standard s{r.number, r.version, {}, {}, r.result, 0};
        if (const UnitsIndex::Unit* unit = units.find(r.number, r.version, match)) {
            s.level = unit->level;
            s.credits = unit->credits;
            s.levelNumber = whole(s.level);
        }
        out.push_back(std::move(s));
    }
    return out;
}

// ================================================================ credits

void add_credits(std::int16_t& sum, double credits)
{
    // Rounding is applied to the new sum and not to the credits alone: 2 + 2.5 becomes 4, while 3
    // + 2.5 becomes 6. Adding the same credits in another order can therefore give a different
    // total.
    double total = std::nearbyint(double(sum) + credits);   // halves to even
    // This must come before the clamp, which would let NaN through. A sum that is not finite
    // starts again from 0.
    if (!std::isfinite(total))
        total = 0;
    // Converting a double outside the range of int16_t is undefined, so the total is held at the
    // limits and cannot wrap round.
    total = std::clamp(total, double(std::numeric_limits<std::int16_t>::min()),
                       double(std::numeric_limits<std::int16_t>::max()));
    sum = std::int16_t(total);
}

bool achieved(const QString& result)
{
    // The match is exact, so a lower-case letter or an added blank does not count as achieved.
    return result == QLatin1String("A") || result == QLatin1String("M") || result == QLatin1String("E");
}

// ================================================================ the standards grid

void setup_vsfsds(ui::FlexGrid& g)
{
    g.Clear();
    g.setRows(1);
    g.setCols(13);
    // Columns 4 to 9, each 110 wide, are the six pathways, which mark_pathways reaches as p + 3.
    // Columns 0 and 12 have width 0 and so do not show.
    const int widths[13] = {0, 650, 200, 200, 110, 110, 110, 110, 110, 110, 300, 300, 0};
    for (int c = 0; c < 13; ++c) {
        g.setColWidth(c, widths[c]);
        g.setTextMatrix(0, c, QString());
    }
    g.setTextMatrix(0, colNumber, QStringLiteral("No."));
    g.setTextMatrix(0, colVersion, QStringLiteral("V"));
    g.setTextMatrix(0, colLevel, QStringLiteral("L"));
    g.setTextMatrix(0, colResult, QStringLiteral("Res"));
    g.setTextMatrix(0, colCredits, QStringLiteral("Crd"));
    g.setTextMatrix(0, 12, QStringLiteral("Order"));
}

int add_standard(ui::FlexGrid& g, const Standard& s, const std::vector<courses::VpsEntry>& vps, Credits& credits)
{
    return add_standard(g, s, vps, credits, MarkRules{});
}

int add_standard(ui::FlexGrid& g, const Standard& s, const std::vector<courses::VpsEntry>& vps, Credits& credits,
                 const MarkRules& rules)
{
    // The old row count is the index of the row about to be added. It is returned to the caller
    // and holds until the grid is sorted.
    const int r = g.Rows();
    g.setRows(r + 1);
    g.setTextMatrix(r, colNumber, s.number);
    g.setTextMatrix(r, colVersion, s.version);
    g.setTextMatrix(r, colResult, s.result);
    g.setTextMatrix(r, colLevel, s.level);
    g.setTextMatrix(r, colCredits, s.credits);
    // Must follow the cell writes above, because the credits and result are read back from the
    // row's cells.
    mark_pathways(g, r, s.number, s.levelNumber, vps, credits, rules);
    return r;
}

void mark_pathways(ui::FlexGrid& g, int r, const QString& number, int levelNumber,
                   const std::vector<courses::VpsEntry>& vps, Credits& credits)
{
    mark_pathways(g, r, number, levelNumber, vps, credits, MarkRules{});
}

// Colours the row's pathway cells and adds its credits to the totals. Nothing happens for a level
// below kPathwayFromLevel, an empty number, or a number without flags in vps. Calling it twice for
// one row would count its credits twice.
void mark_pathways(ui::FlexGrid& g, int r, const QString& number, int levelNumber,
                   const std::vector<courses::VpsEntry>& vps, Credits& credits, const MarkRules& rules)
{
    if (levelNumber < kPathwayFromLevel || number.isEmpty() || vps.empty())
        return;
    const QString* flags = nullptr;
    // The first entry with exactly this number decides; later entries for it are not looked at.
    for (const courses::VpsEntry& row : vps)
        if (row[0] == number) {
            flags = &row[1];
            break;
        }
    if (!flags || flags->isEmpty())
        return;
    const double value = basCV::val(g.TextMatrix(r, colCredits));
    const bool isAchieved = achieved(g.TextMatrix(r, colResult));
    // Character p of the flags belongs to pathway p. With flags "1 2" and 4 achieved credits,
    // pathway 1 gains 4 in its general sums, pathway 2 is skipped, and pathway 3 gains 4 in both
    // general and sector sums and shows "S".
    for (int p = 1; p <= 6; ++p) {
        // Flags may be shorter than six characters; the pathways beyond their end are treated as
        // blank.
        const QChar flag = p <= flags->size() ? flags->at(p - 1) : QLatin1Char(' ');
        if (flag == QLatin1Char(' '))
            continue;
        // The colours are counted from 0 but the credit sums from 1, hence p - 1 here and p below.
        g.setCellBackColor(r, p + 3, rules.colours[size_t(p - 1)]);
        // Index 0 takes the credits of every flagged standard and index 1 those of sector
        // standards only, so sector credits are already part of index 0 and the two must not be
        // added together.
        add_credits(credits.iVptaken[size_t(p)][0], value);
        const bool sector = basCV::val(QString(flag)) > 1;
        if (sector) {
            g.setTextMatrix(r, p + 3, QStringLiteral("S"));
            add_credits(credits.iVptaken[size_t(p)][1], value);
        }
        if (isAchieved) {
            add_credits(credits.iVpachieved[size_t(p)][0], value);
            if (sector)
                add_credits(credits.iVpachieved[size_t(p)][1], value);
        }
    }
}

void sort_standards(ui::FlexGrid& g, int n)
{
    if (n > 1) {
        // The current column is the sort key, so it has to be set before Sort is called.
        g.setCol(colNumber);
        g.Sort(ui::FlexGrid::flexSortNumericAscending);
    }
}

void finish_vsfsds(ui::FlexGrid& g, int n)
{
    // Sorting comes before the empty row is added, so that this row stays at the bottom, where the
    // current cell is then placed.
    sort_standards(g, n);
    g.setRows(g.Rows() + 1);
    g.setRow(g.Rows() - 1);
    g.setCol(colVersion);
}

// ================================================================ literacy and numeracy

LitnumLists read_litnum(const QString& path)
{
    LitnumLists lists;
    // A missing file is told apart from an empty one by found, which is set only once the file is
    // known to exist.
    if (!QFileInfo(path).isFile())
        return lists;
    store::TextFile file(path);
    lists.found = true;
    // Declared outside the loop because the divider splits the whole file and not one line: items
    // before "-----" are numeracy, all after it literacy. A second divider changes nothing.
    bool divided = false;
    QString line;
    while (file.readLine(line))
        for (const QString& item : litnum_items(line)) {
            if (item == QLatin1String("-----"))
                divided = true;
            else
                (divided ? lists.literacy : lists.numeracy) += item + QLatin1Char('|');
        }
    return lists;
}

LitnumLists read_litnum() { return read_litnum(shell::program_file(QStringLiteral("litnum.txt"))); }

QString litnum_missing_message()
{
    return QStringLiteral("The file of literacy and numeracy standards is missing") + QLatin1Char('\r') +
           QStringLiteral("Please contact Tarnwick for assistance");
}

LitNum count_literacy_and_numeracy(const ui::FlexGrid& g, const LitnumLists& lists)
{
    LitNum out;
    auto& c = out.iLitnum;
    // The place in this array is also the place of the sum: slots 1 to 4 hold credits taken for
    // these lists, and slots 6 to 9 the achieved ones, at k + 5.
    const QString* list[5] = {nullptr, &kLiteracyUnits, &lists.literacy, &kNumeracyUnits, &lists.numeracy};
    for (int r = 1; r < g.Rows(); ++r) {
        const double level = basCV::val(g.TextMatrix(r, colLevel));
        const double credits = basCV::val(g.TextMatrix(r, colCredits));
        // An achieved result with an empty credits cell is not counted as achieved.
        const bool got = achieved(g.TextMatrix(r, colResult)) && !g.TextMatrix(r, colCredits).isEmpty();
        // Slots 5 and 10 hold taken and achieved credits above level 1, slots 11 and 12 those at
        // level 1. Lower levels enter neither pair but can still count for the lists below.
        if (level > 1) {
            add_credits(c[5], credits);
            if (got)
                add_credits(c[10], credits);
        } else if (level == 1) {
            add_credits(c[11], credits);
            if (got)
                add_credits(c[12], credits);
        }
        // The bars on both sides make the search match whole numbers only: "|123|" is not found in
        // "|1234|". A standard on several lists counts in each of them.
        const QString key = QLatin1Char('|') + g.TextMatrix(r, colNumber) + QLatin1Char('|');
        for (int k = 1; k <= 4; ++k)
            if (list[k]->contains(key)) {
                add_credits(c[size_t(k)], credits);
                if (got)
                    add_credits(c[size_t(k + 5)], credits);
            }
    }
    // One list must reach 10 credits by itself. The two sums are not added, so 6 in each does not
    // meet the target.
    out.bLiteracy = c[6] >= 10 || c[7] >= 10;
    out.bNumeracy = c[8] >= 10 || c[9] >= 10;
    // At least 60 credits must lie above level 1, and what exceeds 60 may replace level 1 credits
    // towards the other 20. So 70 and 10 pass (70 - 60 + 10 = 20), but 65 and 10 do not (15).
    // Literacy and numeracy must be met as well.
    out.bLevel2 = c[10] >= 60 && c[10] - 60 + c[12] >= 20 && out.bLiteracy && out.bNumeracy;
    return out;
}

// ================================================================ gathering

bool SchoolLink::classroom() const
{
    // Besides a folder, the path setting can hold one of these two texts, which both mean that
    // Classroom Manager is not in use.
    return !cmPath.isEmpty() && cmPath != QLatin1String("Not using CM") && cmPath != QLatin1String("Neither");
}

QString pathways_heading(const QString& preferred, const QString& familyName)
{
    // The family name alone decides: without it the general sentence is used even if a preferred
    // name is given.
    if (familyName.isEmpty())
        return QStringLiteral("The student has made the following progress in Vocational Pathwaysv");
    return text::isolated(preferred + QLatin1Char(' ') + familyName) +
           QStringLiteral(" has made the following progress in Vocational Pathways");
}

Gathering gather_standards(db::Database& d, const StudentShown& st, const SchoolLink& link,
                           const std::function<void(const QString&)>& say)
{
    Gathering g;
    SchoolResults school;
    // The export file takes precedence when both systems are set. With neither, gathering stops at
    // once and the year database is not read.
    if (link.exportFile) {
        const QString path = link.exportPath.isEmpty() ? imports::export_file_path() : link.exportPath;
        if (!read_export_file(path, st, school, say)) {
            g.stop = Stop::OldFormat;
            return g;
        }
    } else if (link.classroom()) {
        read_classroom(link.cmPath, st, school);
    } else {
        g.stop = Stop::NoSchoolSystem;
        return g;
    }
    QStringList codes;
    for (const SchoolResult& r : school.rows())
        codes << r.number;
    // School results carry no level or credits, so these come from [Units], by version where
    // possible and otherwise from the code's first unit.
    g.standards = with_units(UnitsIndex::read(d, codes), school.rows(), UnitsMatch::VersionElseFirst);
    // Filled with the school's numbers before any table is read, so that the school's result
    // stands against the same standard in the database.
    QSet<QString> numbers;
    for (const Standard& s : g.standards)
        numbers.insert(s.number);

    // The missing standards of the student's NSN (none without an NSN).
    const QString nsn = imports::normalised_nsn(st.nsn);
    if (nsn != QLatin1String("0")) {
        auto rs = d.openRecordset(QStringLiteral("Select * from [Missing_Standards] where [StudentNSN] = ?"), {nsn});
        take_rows(*rs, 2, 3, 4, 5, 6, g.standards, numbers);
    }

    // The current placement and its standards.
    {
        auto rs = d.openRecordset(QStringLiteral("Select * from [Placements] where [Student ID] = ? and [ID] = ?"),
                                  {st.student, st.placement});
        g.placementTitle = rs->eof() ? kNoPlacement : rs->field(3).text();
        rs->close();
    }
    {
        auto rs = d.openRecordset(
            QStringLiteral("Select * from [Placement units] where [Student ID] = ? and [Placement ID] = ?"),
            {st.student, st.placement});
        take_rows(*rs, 3, 4, 6, 7, 11, g.standards, numbers);
    }

    // The courses attached to that placement, by its title.
    if (!g.placementTitle.trimmed().isEmpty()) {
        // Courses are found by the placement's title, not its ID: the title is what is compared
        // with [Placement ID] here.
        auto courses = d.openRecordset(
            QStringLiteral("Select * from [Student courses] where [Student ID] = ? and [Placement ID] = ?"),
            {st.student, g.placementTitle});
        for (; !courses->eof(); courses->moveNext()) {
            auto rs = d.openRecordset(
                QStringLiteral("Select * from [Student course units] where [Student ID] = ? and [Course ID] = ?"),
                {st.student, courses->field(2)});
            take_rows(*rs, 3, 4, 6, 7, 8, g.standards, numbers);
        }
        courses->close();
    }
    return g;
}

// ================================================================ the whole summary

Summary summarise(db::Database& d, const StudentShown& student, const SchoolLink& link,
                  const std::vector<courses::VpsEntry>& vps, const QString& litnumPath, ui::FlexGrid& vsfsds,
                  const std::function<void(const QString&)>& say)
{
    Summary s;
    // Cleared before gathering, so that an early stop leaves only the heading row and nothing of a
    // student shown earlier.
    setup_vsfsds(vsfsds);
    const Gathering g = gather_standards(d, student, link, say);
    s.stop = g.stop;
    if (g.stop != Stop::None)
        return s;
    for (const Standard& st : g.standards)
        add_standard(vsfsds, st, vps, s.credits);
    // Counts the standards alone; the empty row that finish_vsfsds appends is not included.
    s.rows = int(g.standards.size());
    finish_vsfsds(vsfsds, s.rows);

    // An unreadable list of literacy and numeracy standards is reported; the
    // page is still drawn, its targets not met.
    errors::guard("frmCVStudents", "calculate_literacy_and_numeracy", [&] {
        const LitnumLists lists = read_litnum(litnumPath);
        // The litnum part of the summary is then left as it was created, while the rows and
        // pathway credits are still returned.
        if (!lists.found)
            say(litnum_missing_message());
        else
            s.litnum = count_literacy_and_numeracy(vsfsds, lists);
    });
    return s;
}

}  // namespace pathways
