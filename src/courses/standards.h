// A course's standards and other assessments apart from any window: the
// vocational-pathway file "vps.txt", the standards picker's list drawn from
// the catalogue [Units], the storing of a course's standards and other
// assessments with their carry to the students who take the course, the
// removal of one of them, and the realigning of the students' standard
// versions. Each write is one transaction, stored whole or not at all; a
// database failure reaches the caller as db::Error.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace courses {

// ---------------------------------------------------------------- the pathway file

// The pathway file in the program folder.
QString vps_path();
// What the user is told when the pathway file is missing.
QString vps_missing_message();

// One entry of the pathway table: the standard number (the number its text
// before the first "*" begins with, written plainly: "0123" gives "123",
// none "0") and the flags after that "*", as they stand.
using VpsEntry = std::array<QString, 2>;

// Reads the pathway file into a table, one entry per line that holds a "*",
// in file order. False, the table emptied, when the file is missing.
bool load_vps(const QString& path, std::vector<VpsEntry>& table);

// Whether flag position k (1 to 6) of an entry's flags marks its pathway: a
// character other than a blank; a position beyond the flags' end marks none.
bool vps_flag(const QString& flags, int k);

// The standard numbers the pathway file marks for pathway 1 to 6, as written
// before their "*", in file order; nullopt when the file is missing. Items
// end at a comma or a line end, their leading blanks dropped; missing flags
// count as blanks.
std::optional<QStringList> pathway_codes(const QString& path, int pathway);

// ---------------------------------------------------------------- the picker's list

// One row of the standards picker: the [Units] row it came from and its six
// cells (code, version, level, credits, title, domain).
struct PickerRow {
    std::int64_t key = 0;
    std::array<QString, 6> cells;
};

struct PickerList {
    std::vector<PickerRow> rows;
    bool vpsMissing = false;   // a pathway was asked for and the file is missing
};

// The standards of the catalogue in stored order: all of them (pathway 0, or
// a pathway the file marks no standard for, or a missing file), or those of
// one pathway. With latestOnly, one row per run of rows of the same number,
// the last of the run, its number, version, level and credits written as
// whole numbers (the nearest, a half to the even one: 2.5 credits show 2). `progress` is called now and then with the rows read and
// the rows in all.
PickerList load_unit_standards(db::Database& d, int pathway, bool latestOnly, const QString& vpsPath,
                               const std::function<void(int read, int total)>& progress = {});
// The same for a list of standard numbers already chosen: those of them
// the catalogue holds, or all of its standards when the list is empty.
PickerList load_unit_standards(db::Database& d, const QStringList& codes, bool latestOnly,
                               const std::function<void(int read, int total)>& progress = {});

// Whether the setting "Load versions" asks for the latest versions only.
bool latest_versions_only(const QString& setting);

// ---------------------------------------------------------------- storing a course's standards

// One row of the course standards grid, and what saving gives back to it.
struct UnitRow {
    QString id;        // the [Course units] key; empty or 0 while not stored
    QString unit;
    QString version;
    QString title;
    QString level;
    QString credits;
    QString assessor;
    QString cost;
};

// One row of the other-assessments grid.
struct OtherRow {
    QString id;
    QString objective;
    QString code;
    QString cost;
};

// How a save treats a student's cost that differs from the course's.
enum class CostAnswer {
    Ask,     // the question has not been put this run: stop with CostQuestion
    Apply,   // the course's cost replaces the student's
    Keep,    // the student keeps it (a cost of 0 is still filled)
};
// Thrown by a save that met a student cost needing the question while its
// answer was Ask; nothing is stored. The caller asks and saves again.
struct CostQuestion {};

// The cost questions put this run, one for the standards and one for the
// other assessments: once put, never again until the program ends.
extern bool bUnitcostasked;
extern bool bOthercostasked;

// Stores the complete rows (unit and version filled) of a course's
// standards and carries each to every student who takes the course. A row
// is stored with its key, or by content when it has none; of a stored row
// only the cells that differ from what the row shows in the grid are
// written (the cost as basCV::shown_amount shows it, so that a cost shown
// "2.68" keeps its stored 2.675), and a row left as it was writes nothing.
// The students' copies (found by unit and version) of a row edited take its
// descriptive values, never the result, progress or assessor; a copy that
// is missing is added for every complete row. A copy's cost follows the
// cost rule, the question included, only where the row's cost was typed;
// otherwise only a cost of 0 is filled with the course's. A stored row
// whose unit or version was edited is changed in place by its key; where
// only the version changed, the students' copies of the earlier version
// follow it, results kept, while the copies of an earlier number stay as
// they are. The keys of the stored rows come back in the rows' id.
void save_other_units(db::Database& d, std::int64_t course, std::vector<UnitRow>& rows, CostAnswer answer);

// The same for the other assessments: a row with an objective but no code is
// given one (the objective's first three letters in capitals and a number
// unused in any course: 01 to 99, 00, then 100 on); objectives are stored cut
// to 50 characters and codes to 10. The students' copies are found by
// objective. Codes, tidied objectives and keys come back in the rows.
void save_others(db::Database& d, std::int64_t course, std::vector<OtherRow>& rows, CostAnswer answer);

// The first code free for an objective.
QString make_code(db::Database& d, const QString& objective);

// How many of the course's students hold the standard (unit and version as
// text) or the assessment (objective).
int count_unit_takers(db::Database& d, std::int64_t course, const QString& unit, const QString& version);
int count_other_takers(db::Database& d, std::int64_t course, const QString& objective);

// Removes a standard or an assessment from the course with every student's
// entry of it; the course row is deleted when it has a key above 0.
void remove_course_unit(db::Database& d, std::int64_t course, std::int64_t id, const QString& unit,
                        const QString& version);
void remove_course_other(db::Database& d, std::int64_t course, std::int64_t id, const QString& objective);

// Brings every student's copies of the course's standards to the version the
// grid shows (unit, version per row; a row without either is passed over): a
// copy of another version is given the course's version, or, where the
// student already holds that version, it gives the kept copy its result and
// progress where the kept copy has none and is deleted. The copies replaced
// are deleted by their keys, in the one transaction of the whole pass.
void cross_check_students(db::Database& d, std::int64_t course,
                          const std::vector<std::pair<QString, QString>>& unitsAndVersions);

}  // namespace courses
