// User-defined lists: the design of a list (its type, orientation and
// columns), the text a saved design is kept in ([User lists].[Details]), the
// column catalogues the designer offers, and the small rules the list runs
// share: the printed table's format, the sort keys, the order of the entries
// and the totals.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QListWidget;

namespace lists {

// The four kinds of list, as saved (0 to 3) and as held on the window
// ("S", "E", "P", "C").
enum ListType : int { ltStudents = 0, ltEmployers = 1, ltProviders = 2, ltPlacements = 3 };
QString list_type_letter(int type);

// The placement column of the placement's outcome code ([Placements] column
// 33). "Voc Pathway" keeps 420, which saved lists rely on.
constexpr int kOutcomeCode = 423;

struct ListColumn {
    QString heading;
    QString alignment;   // "<", "^" or ">"; anything else prints as "<"
    QString process;     // "Sort", "Total", or none
    QString code;        // the column code as decimal text
    int width = 0;       // twips, relative to the other columns
    // The column's record as a saved list holds it (without its "|"), for a
    // column read from one; none for a column added in the design.
    std::optional<QString> stored;
};

struct ListDesign {
    int type = ltStudents;
    bool landscape = false;
    std::vector<ListColumn> columns;
    // As a saved list holds them: its type and orientation (the first five
    // characters) and the text after its last "|".
    std::optional<QString> storedHead;
    QString storedTail;
};

// The saved text of a design: the type digit, "Port" or "Land", then one
// record per column: heading~alignment~process~code~width|. What a design
// read from a saved text still holds as it was read is written as it was
// stored: the type and orientation while they read as the design's, each
// column's record while it reads as the column (its width as the design
// grid holds it, never below 0), and the text after the last record.
QString write_list_design(const ListDesign& listDesign);
// Reads a saved text back. A type that is no digit 0 to 3 reads as students,
// an orientation other than "Land" as portrait; text after the last "|" is
// ignored. A record's fields are read as far as it goes: the first "~" ends
// the heading, the second the alignment, the third the process, the fourth
// the code; what follows the fourth is the width (a width that is no number,
// or none, reads as 0, a fraction is rounded).
ListDesign read_list_design(const QString& details);

// The characters a design cannot hold: they separate its saved text.
inline const QString kListSeparators = QStringLiteral("~|");
// The most characters of a list's name [User lists] keeps (its Title).
inline constexpr int kListNameLength = 20;

// ---------------------------------------------------------------- catalogues

struct CatalogueEntry {
    const char* text;
    int code;
};
// The columns offered for a list type, in the order offered.
const std::vector<CatalogueEntry>& list_catalogue(int type);
// Clears the four catalogue list boxes (students, employers, providers,
// placements) and fills them, each entry's code as its item data.
void load_list_columns(const std::array<QListWidget*, 4>& boxes);
// The "Blank column" entries may stand in a list any number of times: a
// click on one always adds a column.
bool is_blank_column(int code);

// ---------------------------------------------------------------- printing

// The printed table's format: each column's alignment and its share of the
// printable width (width x printable / sum of widths; equal shares when the
// widths add up to 0), columns joined by "|", ended by ";".
QString table_format(const std::vector<ListColumn>& columns, double printable);
// The export file's name: ".csv" added unless the name ends in a
// three-letter extension.
QString export_file_name(const QString& chosen);
// Whether the closing message offers to open the file (a ".csv" name).
bool is_csv_name(const QString& path);

// One value's part of a sort key (students, employers, providers): a date
// written dd/mm/yyyy as yyyymmdd ("zzzzzzzz" when it is no real date), a
// positive number of up to three characters padded " 007", anything else as
// it stands.
QString sort_key_part(const QString& value);

// The order of the list's entries: letters, case and accents as the
// program's text order reads them, but a blank and then "|" before every
// other character.
int entry_compare(const QString& a, const QString& b);

struct Entry {
    QString text;
    std::int64_t key = 0;
    int year = 0;
};
// Sorts entries by entry_compare, equal texts by their keys.
void sort_entries(std::vector<Entry>& entries);

// The totals of a list's columns: a value's leading number added in money
// precision, none for a value holding a comma (it is written quoted).
class ListTotals {
public:
    explicit ListTotals(size_t columns = 0) : sums_(columns, 0) {}
    void reset() { std::fill(sums_.begin(), sums_.end(), 0); }
    void add(size_t column, const QString& value);
    bool is_zero(size_t column) const { return sums_.at(column) == 0; }
    // "12.5"; with dollars "$1234.50"; "" for a total of 0.
    QString text(size_t column, bool dollars) const;

private:
    std::vector<std::int64_t> sums_;   // ten-thousandths
};

// The cells of the totals row: "Totals    " before the first column's.
QStringList totals_cells(const ListTotals& totals, const std::vector<bool>& dollars);

}  // namespace lists
