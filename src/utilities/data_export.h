// The data export: the catalogue of fields a design may hold, the design's
// stored text, the output file's name, and the writing of the
// comma-separated file.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace db {
class Database;
}

namespace utilities {

struct ExportField {
    QString caption;   // the column heading
    int code = 0;      // the field code
};

// The catalogue of a kind, in list order.
const std::vector<ExportField>& students_catalogue();
const std::vector<ExportField>& employers_catalogue();

// A design as stored: each code then "|", then "~0" (students) or
// "~1" (employers).
QString design_text(const std::vector<int>& codes, bool employers);
struct ParsedDesign {
    bool employers = false;
    std::vector<int> codes;
};
ParsedDesign parse_design(const QString& design);

// Stores a design in [Exports] and returns its key. The design shown (its
// key, 0 for none) is stored into its own row while the title is its own
// title, another design perhaps holding that title in other capitals; under
// another title, the design of that title, capitals aside, is replaced
// unasked, or a design added. Into the design's own row, the columns `kept`
// (1 the title, 2 the design: left by the user as they were shown) are not
// written, so that their stored values stand.
std::int64_t store_export_design(db::Database& d, const QString& title, const QString& design, std::int64_t shown,
                                 const std::vector<int>& kept = {});

// The output file as chosen: ".csv" given where the name has another or no
// extension.
QString export_destination(const QString& chosen);

struct ExportRun {
    std::vector<ExportField> fields;   // the selection, in order
    bool employers = false;
    bool quoted = false;               // "Enclose data in quotes?" Yes
    QString path;
};

// Writes the file (replacing an older one only when the new one is whole);
// raises a run-time error when it cannot be written or read from the
// database, an older file then left as it was.
void write_export(const ExportRun& run);

}  // namespace utilities
