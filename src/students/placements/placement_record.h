// A placement without its window: the fixed lists the placement boxes offer,
// the stored texts of the learning plan and the visits, the employer's
// address as shown, the links of the employer frame, and the [Placements]
// row as the students window reads, writes and deletes it. The window
// collects and shows; everything here can be called without one.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace students {

// ---------------------------------------------------------------- fixed lists

// The nineteen TEC outcome entries, each its three-letter code, a blank and
// a text, in the order offered.
const QStringList& outcome_entries();
// The sixteen industries as the program holds them: each followed by "|".
const QString& industries_text();
// The day box's eighteen entries, in order.
const QStringList& day_entries();
// The vocational pathways as the pathway box offers them.
const QStringList& pathway_entries();
// The TEC report's employment and education outcomes, in the order offered.
const QStringList& employment_outcomes();
const QStringList& education_outcomes();

// The index of the first outcome entry whose first three characters
// (blanks added to a shorter entry) equal a stored code exactly, letter case
// included; -1 when the code is not three characters long or matches none.
int outcome_index(const QStringList& entries, const QString& code);

// The weekday of a date, Monday first: "Monday" ... "Sunday".
QString weekday_name(const QString& date);

// ---------------------------------------------------------------- stored texts

// The learning plan ([Placements] "Tasks"): records ended by "~", each the
// goal or task, "|", the date it was completed. Reading: text after the last
// "~" is read as one more record, and `open` (when given) is set to that
// text (empty when the plan ends with "~"); a record without "|" gives a row
// with an empty goal and the whole record as its date, and `whole` (when
// given) tells for each row whether it came from such a record; `stored`
// (when given) is set to the record each row was read from.
using PlanRow = std::array<QString, 2>;
std::vector<PlanRow> read_plan(const QString& text, std::vector<bool>* whole = nullptr, QString* open = nullptr,
                               std::vector<QString>* stored = nullptr);
// Writing: a row that still shows the record it was read from (stored[i],
// null for a row begun in the grid) is written back as that record, whatever
// it lacks; another row, one record when its goal is filled; a row without a
// goal that came from a record without "|" (whole[i]) is written back as
// its date alone, so that nothing stored is lost to a save. The row openRow,
// read from the text `open` after the last "~", is written back as that
// text while it still reads as it did; with no record written after it, it
// ends without a "~", as it was stored.
QString write_plan(const std::vector<PlanRow>& rows, const std::vector<bool>& whole = {}, const QString& open = {},
                   int openRow = -1, const std::vector<QString>& stored = {});
// What the user is told of the rows write_plan leaves out although
// something was typed in them: a date completed in a row without its goal
// or task. A record the file holds, shown as read, is never one of them.
// Empty when there are none.
QString plan_not_kept(const std::vector<PlanRow>& rows, const std::vector<bool>& whole = {}, const QString& open = {},
                      int openRow = -1, const std::vector<QString>& stored = {});

// The visits ([Placements] "Visits"): records ended by "~"; a record that
// begins with "*" holds who, date, visited and comment joined by "|"; an
// older one without "*" holds date, visited and comment.
// Fields beyond a record's last are not read. `older` (when given) tells
// for each row whether it came from a record of the older form. Text after
// the last "~" is read as one more record (its "~" lost), and `open` (when
// given) is set to that text (empty when the text ends with "~"). `stored`
// (when given) is set to the record each row was read from.
using VisitRow = std::array<QString, 4>;
std::vector<VisitRow> read_visits(const QString& text, std::vector<bool>* older = nullptr, QString* open = nullptr,
                                  std::vector<QString>* stored = nullptr);
// Writing: a row that still shows the record it was read from (stored[i],
// null for a row begun in the grid) is written back as that record, whatever
// it lacks or holds beyond the grid's cells; another row, one record when
// its "Who" is filled; a row without a
// visitor that came from an older record (older[i]) is written back in the
// older form, so that visits recorded before visitors were kept stay. The
// row openRow, read from the text `open` after the last "~", is written
// back as that text while it still reads as it did; with no record written
// after it, it ends without a "~", as it was stored.
QString write_visits(const std::vector<VisitRow>& rows, const std::vector<bool>& older = {}, const QString& open = {},
                     int openRow = -1, const std::vector<QString>& stored = {});

// What the user is told of the rows write_visits leaves out although
// something was typed in them: a Visited or Comment in a row without a Who
// that did not come from an older record (a Date alone is the one entering
// its cell filled in); a record the file holds, shown as read, is never one
// of them. Empty when there are none.
QString visits_not_kept(const std::vector<VisitRow>& rows, const std::vector<bool>& older = {},
                        const std::vector<QString>& stored = {});

// An employer's address from its four lines as the frame shows it: line 1,
// then ", " and line 2, then a carriage return, ", " and line 3, then ", "
// and line 4, each part only when its line is filled.
QString compose_address(const QString& l1, const QString& l2, const QString& l3, const QString& l4);

// What a click on the employer's web-site label opens: an http or https
// address as written; a bare "www." address with "http://" before it.
// Nothing for any other text (a path, a "file:" address, another scheme).
std::optional<QString> web_link(const QString& caption);

// ---------------------------------------------------------------- the row

constexpr int kPlacementColumns = 48;   // columns 0 (the key) to 47

// Column positions of [Placements] used by name in the code.
enum PlacementColumn : int {
    pcID = 0, pcStudent = 1, pcEmployer = 2, pcTitle = 3, pcArea = 4, pcStart = 5, pcEnd = 6, pcDuration = 7,
    pcTimesNote = 8, pcTECDate = 9, pcWithdrawn = 10, pcDateWithdrawn = 11, pcCosts = 12, pcDay = 13,
    pcClothes = 14, pcComment = 15, pcTasks = 23, pcArrangements = 24, pcTransportTo = 25, pcTransportBack = 26,
    pcTransportComment = 27, pcOutcome = 28, pcVisits = 31, pcNotes = 32, pcOutcomeCode = 33, pcDateReported = 37,
    pcDestination = 38, pcContact = 39, pcPhone = 40, pcTimes = 41, pcPathway = 42, pcReportComment = 43,
    pcEmployerComment = 44, pcOCEmployment = 45, pcOCEducation = 46, pcTPF = 47,
};
// The columns of the forms-signed flags of boxes chkForms(0) to chkForms(11).
const std::array<int, 12>& forms_columns();

// One placement row as read: every column as text (a null as ""), as
// stored, and the twelve forms flags as shown (true only for a Yes).
struct PlacementRow {
    std::array<QString, kPlacementColumns> text{};
    std::array<db::Value, kPlacementColumns> stored{};
    std::array<bool, 12> forms{};
};
// The row of that key, or nothing when there is none.
std::optional<PlacementRow> read_placement(db::Database& d, std::int64_t key);

// The employer's key a placement's "Employer ID" names: the whole number it
// begins with, 0 for an empty or null value.
std::int64_t employer_key(const QString& stored);

// The withdrawal box's tick for a placement's stored "Withdrawn": 1 for a
// stored Yes as db::Value::yes reads one (any number other than 0, "Yes",
// "True"), else 0. A date
// withdrawn does not tick it: the box shows what the file holds, so that a
// save with nothing touched writes back what it read.
int withdrawn_tick(const QString& stored);

// What one save writes: columns 1 to 47 (index = column); a column whose
// `write` is false keeps its stored value (its default in a new row).
struct PlacementFields {
    std::array<db::Value, kPlacementColumns> value{};
    std::array<bool, kPlacementColumns> write{};
    void set(int column, const db::Value& v)
    {
        value[size_t(column)] = v;
        write[size_t(column)] = true;
    }
};

// The text that is stored for an industry or a duration: the text without
// the blanks at its ends, then no more than its first n characters (without
// a blank they leave at the end).
QString stored_cut(const QString& text, int n);
// The outcome code stored for the outcome box's text: its first three
// characters, blanks added to a shorter text.
QString stored_outcome_code(const QString& boxText);

// Stores a placement of a student. A key of 1 or more rewrites that row (a
// row that is no longer there is an error); any other key adds a row and
// writes the audit line "Added placement " + title for it. The row and its
// audit line are one transaction (nested in the caller's when there is one);
// an audit line the database refuses is reported and leaves out only itself.
// Returns the row's key; a database error leaves nothing of the save stored
// and is thrown on. A student no longer in [Students] (deleted by another
// copy of the program) refuses the save with an error, nothing stored.
std::int64_t store_placement(db::Database& d, std::int64_t key, std::int64_t student, const PlacementFields& fields,
                             const QString& logon, const QString& auditStudent);

// Deletes a placement of a student and its standards, with the audit line
// "Deleted placement " + title: all of it or, on an error, none of it (an
// audit line the database refuses is reported and leaves out only itself).
// False when the placement was no longer there (another copy of the program
// deleted it): its standards left behind are removed, and no audit line is
// written.
bool delete_placement(db::Database& d, std::int64_t key, std::int64_t student, const QString& title,
                      const QString& logon, const QString& auditStudent);

// One row of the placement-standards grid as stored in [Placement units]:
// the grid's nineteen cells, "Unit" first.
using UnitRow = std::array<QString, 19>;
// The grid columns of the [Placement units] columns 3 to 22 (-1: not in the
// grid, the location), and back.
const std::array<int, 19>& unit_grid_columns();
// The text a grid cell shows of its stored value: "Yes" or "No" for the two
// ticks, any other value (the cost among them) as stored.
QString unit_grid_text(size_t gridColumn, const db::Value& stored);
// Writes the standards of a placement: each row whose "Unit" and "Version"
// are filled. A row that names its stored row (keys[i], the [Placement
// units] key; 0 or missing for none) rewrites that row, its number too,
// while it is still a row of this student and placement; any other row
// rewrites the placement's row of its number, or adds one. A stored row
// takes only the cells that differ from what unit_grid_text shows of it,
// so that a row left as it was writes nothing. Returns each
// row's stored key (0 for a row not written). One transaction (nested in
// the caller's when there is one); refused, as a placement is, for a student
// no longer in [Students].
std::vector<std::int64_t> store_placement_units(db::Database& d, std::int64_t student, std::int64_t placement,
                                                const std::vector<UnitRow>& rows,
                                                const std::vector<std::int64_t>& keys = {});

// Whether the student has a placement of that title, compared without
// regard to case.
bool has_placement_titled(db::Database& d, std::int64_t student, const QString& title);

}  // namespace students
