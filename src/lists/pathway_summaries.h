// Vocational pathway summaries for many students at once: the students the
// print-lists window offers (from the year's students, the school system's
// export file or Classroom Manager), and the batch that prints a summary
// page, and when asked an explanation page, for each student chosen.
//
// The batch reads what it can once: the pathway file, the literacy and
// numeracy file, the export file (indexed by its student records) or
// Classroom Manager's results, and the [Units] rows of every standard met.
// Each student's standards then go through the pathways module's grid,
// counts and pages, exactly as one student's would.
//
//     lists::PathwayBatch b{...};
//     lists::print_pathway_summaries(report, db, vsfsds, students, b);
#pragma once

#include "courses/standards.h"
#include "imports/export_file.h"
#include "students/pathways/pathways.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}
namespace imports {
class ClassroomManager;
}
namespace print {
class Document;
}
namespace ui {
class FlexGrid;
}

namespace lists {

struct Report;

// ---------------------------------------------------------------- the students offered

// A row of the panel's student grid: "family name, first names", the year
// level and the NSN, each as the source holds them.
struct PathwayKid {
    QString student;
    QString year;
    QString nsn;
    bool operator==(const PathwayKid&) const = default;
};

// The year filter of the ticked boxes (10 to 14): "|" then "10|", "11|" ...
// for each ticked one; a year passes when "|" + year + "|" is in it.
QString pathway_year_filter(const std::array<bool, 5>& ticked);
bool passes_year_filter(const QString& filter, const QString& year);

// The year's students (all, or only those marked as Vocational Pathways
// students), by family name and first names.
std::vector<PathwayKid> corvale_kids(db::Database& d, bool vocationalOnly, const QString& filter);
// The export file's student records, in file order: the family name, a
// comma, a blank and the preferred name (the first name when it has none).
std::vector<PathwayKid> export_kids(const imports::ExportFile& file, const QString& filter, const QString& school);
// Classroom Manager's students that have a family name, first names, a year
// level and an NSN cell.
std::vector<PathwayKid> classroom_kids(imports::ClassroomManager& cm, const QString& filter);

// ---------------------------------------------------------------- a student of the batch

struct BatchStudent {
    QString familyName;   // the text before the first comma, as it stands
    QString firstNames;   // the text after it, trimmed
    QString yearLevel;
    QString nsn;
};
// A grid row as the batch reads it; none when its name has no comma.
std::optional<BatchStudent> batch_student(const QString& student, const QString& year, const QString& nsn);

// Whether a student record of the export file is the student's: it holds
// the family name, the first names and the year level (exact text, anywhere
// in the record), and, when the student has an NSN, its field 3 read as a
// number is that NSN.
bool own_export_record(const imports::ExportRecord& record, const BatchStudent& st);

// The student's results read from the export file as one student's reading
// finds them: the result records after the first of the student's records,
// up to the first record of another student (consecutive records of the
// student go on), "X" results left out.
std::vector<pathways::SchoolResult> scan_export_results(const imports::ExportFile& file, const BatchStudent& st);

// The export file's student records indexed once, giving each student what
// scan_export_results gives.
class ExportIndex {
public:
    explicit ExportIndex(const imports::ExportFile& file);
    std::vector<pathways::SchoolResult> results(const BatchStudent& st) const;
    // Where the student's reading stops: the record of the first other
    // student after her own, or the end of the file (her records last, or
    // none of hers found).
    int scan_end(const BatchStudent& st) const;

private:
    // The position in students_ of the student's first record.
    std::optional<size_t> first_own(const BatchStudent& st) const;
    const imports::ExportFile& file_;
    std::vector<int> students_;          // record index of each student record, in order
    QHash<QString, std::vector<int>> byNsn_;   // numeric NSN -> positions in students_
};

// The student's results in Classroom Manager: the rows of [Cells9] of the
// row whose NSN cell holds the NSN, in the file's order, "X" left out.
std::vector<pathways::SchoolResult> classroom_results(imports::ClassroomManager& cm, const QString& nsn);

// ---------------------------------------------------------------- one student's summary

// The grid's pathway colours in these summaries.
constexpr std::array<std::uint32_t, 6> kBatchColours = {print::RGB(246, 147, 29), print::RGB(254, 243, 43),
                                                        print::RGB(214, 23, 42),  print::RGB(142, 197, 64),
                                                        print::RGB(27, 184, 217), print::RGB(116, 110, 168)};

// The pathway file's table with the first row of each standard found at
// once, however long the file.
class PathwayTable {
public:
    PathwayTable() = default;
    PathwayTable(const std::vector<courses::VpsEntry>& rows);   // NOLINT: a table is its rows
    // The first row of each of the results' standards that the table lists.
    std::vector<courses::VpsEntry> rows_for(const std::vector<pathways::SchoolResult>& results) const;

private:
    std::vector<courses::VpsEntry> rows_;
    QHash<QString, int> first_;
};

// Lays the grid out afresh and fills it with the results: a standard listed
// twice once, level and credits from [Units] by standard and version, every
// standard of level 2 or above that the pathway file lists marked (the students
// window's rule), the rows sorted by number when
// `sortByNumber` (no closing empty row); then the credit tables and, with
// the literacy and numeracy lists found, the counts.
pathways::Summary gather_student(const std::vector<pathways::SchoolResult>& results, bool sortByNumber,
                                 const pathways::UnitsIndex& units, const PathwayTable& vps,
                                 const pathways::LitnumLists& litnum, ui::FlexGrid& vsfsds);

// The two pages of a student, each an ended document on the surface.
void compose_summary(print::Document& vsp1, const BatchStudent& st, const pathways::Summary& s,
                     const QString& school, const QDate& today);
// False when printing failed (PrintError() says why).
bool compose_explanation(print::Document& vsp1, const BatchStudent& st, const ui::FlexGrid& vsfsds,
                         const QString& school, const QDate& today, bool bPrint);

// ---------------------------------------------------------------- the batch

struct PathwayBatch {
    bool explanations = false;      // "Include the Explanation page for each student"
    pathways::SchoolLink link;
    QString school;
    QDate today;
    QString vpsPath;                // "" for the program folder's files
    QString litnumPath;
    std::function<void(const QString&)> say;        // a message to the user
    std::function<void(const QString&)> progress;   // the progress line
    std::function<bool()> printerReady;             // none: print::printer_available
};

// What the batch read once, for every student of it.
struct BatchSources {
    std::vector<courses::VpsEntry> vps;
    pathways::LitnumLists litnum;
    std::vector<std::vector<pathways::SchoolResult>> results;   // by student
    // By student: a line of no known type comes before her reading of the
    // export file ends, so she is told the file is of the old format and
    // gets no page.
    std::vector<bool> oldFormat;
    bool sortByNumber = false;                                  // the export file's rows are sorted
    pathways::UnitsIndex units;
};

// Reads the school system's results of the students, once. False when the
// export file is missing (said for each student chosen, none of whom gets
// a page) or Classroom Manager cannot be read (said once). A line of no
// known type in the export file marks the students whose reading meets it
// (oldFormat); the others read as from a whole file.
bool read_batch_results(db::Database& d, const std::vector<BatchStudent>& students, const pathways::SchoolLink& link,
                        const std::function<void(const QString&)>& say, BatchSources& out);

// Prints the summaries of the students in order: for each, the progress
// line "Printing " + family name + ", " + first names, the summary page and
// (with explanations) the explanation page, each a job of its own; at the
// end "Finished Printing ". Nothing is printed without a school system, and
// the batch stops before any page when the printer or the school system's
// file cannot be used, and at a job the printer refuses. A missing pathway
// file is said once for the batch, a missing literacy and numeracy list
// for each student, whose pages still print. A student whose reading of
// the export file meets a line of no known type is told the file is of the
// old format and gets no page; the batch goes on with the next.
// Returns the number of students whose pages were all printed.
int print_pathway_summaries(Report& r, db::Database& d, ui::FlexGrid& vsfsds,
                            const std::vector<BatchStudent>& students, const PathwayBatch& b);

}  // namespace lists
