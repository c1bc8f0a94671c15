// A student's courses without the window: the rows of [Student courses],
// [Student course units] and [Student course others] as the Courses page
// shows them, enrolling a student in a course, taking a course away again,
// bringing the student's standards of a course in line with the course,
// and the single writes of the page's boxes and grids. Every text goes into
// the statements as a bound value, so an apostrophe in a standard, an
// assessment or a title is stored like any other character. The writes that
// touch several rows are each one transaction: all of it or, on an error
// (thrown on as db::Error), none of it.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace students {

// ---------------------------------------------------------------- grids' rows

// A row of the two course grids: 0 the [Student courses] key, 1 the course
// title, 2 start date, 3 end date, 4 duration, 5 provider, 6 contact, 7
// phone, 8 cell, 9 the [Courses] key.
using CourseGridRow = std::array<QString, 10>;
// A row of the course standards grid (its seventeen columns).
using CourseUnitRow = std::array<QString, 17>;
// A row of the other-assessments grid (its seven columns).
using CourseOtherRow = std::array<QString, 7>;

// The student's courses in the order the table gives them, each completed
// from its course (a course no longer defined leaves its cells empty).
std::vector<CourseGridRow> student_course_rows(db::Database& d, std::int64_t student);

// What the course area shows of one student's course.
struct ShownCourse {
    bool found = false;               // the student's [Student courses] row
    std::array<QString, 5> details;   // start, end, duration, times note, fee ("###0.00")
    QString storedCost;               // the fee as stored
    QString attachment;               // the placement title it is attached to
    db::Value storedAttachment;       // the same as stored (NULL for none)
    QString costs;                    // the cost-items text
    bool courseFound = false;         // the [Courses] row
    QString title, provider, code;
    std::vector<CourseUnitRow> units;     // as stored, not yet sorted
    std::vector<CourseOtherRow> others;
};
ShownCourse read_student_course(db::Database& d, std::int64_t student, std::int64_t course);

// ---------------------------------------------------------------- enrolment

struct Enrolment {
    enum class Outcome { Enrolled, AlreadyTaking, NoCourse };
    Outcome outcome = Outcome::NoCourse;
    std::int64_t studentCourse = 0;    // the new [Student courses] key
    CourseGridRow row;                 // the course grids' new row
    std::array<QString, 5> details;    // the course's dates, duration, note, cost as it holds them
    QString title, provider;
    std::vector<CourseUnitRow> units;  // unit, version, title, level, credits, assessor, cost
    std::vector<CourseOtherRow> others;   // outcome, abbreviation, cost
    // The costs of the course that are no amounts, each said with what it
    // is the cost of: not carried, the student's column left empty.
    QStringList notCarried;
};

// Enrols the student in the course: a [Student courses] row copying the
// course's dates, duration, times note and cost, a [Student course units]
// row for each of its standards and a [Student course others] row for each
// of its other assessments (rows the student already holds for the course
// keep their results and dates), and the audit line "Added course " + the
// course's title. A standard's or assessment's cost that is no amount is not
// carried (its column left empty) and is named in notCarried. Nothing is written when the student already takes the
// course or the course is no longer defined.
Enrolment enrol_student(db::Database& d, std::int64_t student, std::int64_t course, const QString& logon,
                        const QString& auditStudent);

// ---------------------------------------------------------------- removal and reattaching

// Takes the student out of the course: the audit line "Removed course " +
// the title, then the student's standards, other assessments and course row.
void remove_student_course(db::Database& d, std::int64_t student, std::int64_t course, const QString& title,
                           const QString& logon, const QString& auditStudent);

struct Reattached {
    std::vector<int> removedRows;   // grid rows taken out, last first
    // Standards given to the student: unit, version, title, level, credits, cost.
    std::vector<std::array<QString, 6>> added;
    QStringList report;             // one line per standard held under another course
};

// Brings the student's standards of the course in line with the course:
// a standard (by number) the course no longer holds leaves the student,
// one the student holds in no course is added, one held under another
// course is reported. `gridUnits` are the standards grid's Unit cells,
// row 1 first (an index below 1 is never used).
Reattached reattach_standards(db::Database& d, std::int64_t student, std::int64_t course,
                              const std::vector<QString>& gridUnits);

// ---------------------------------------------------------------- single writes

// The five detail boxes into columns 4 to 8 of the student's course row, a
// box without a value (one the user left as it was shown) not written;
// false when there is no such row.
bool store_course_details(db::Database& d, std::int64_t student, std::int64_t course,
                          const std::array<std::optional<QString>, 5>& boxes);
// The attachment (column 9); false when there is no such row.
bool store_attachment(db::Database& d, std::int64_t student, std::int64_t course, const QString& placementTitle);
// The cost-items text of the student's course (column 3) or of a placement
// ([Placements] column 12); false when there is no such row.
bool store_course_costs(db::Database& d, std::int64_t student, std::int64_t course, const QString& costs);
bool store_placement_costs(db::Database& d, std::int64_t placement, const QString& costs);

// One column of the first [Student course units] row of the student's
// course with that unit and version; false when there is none.
bool write_course_unit(db::Database& d, std::int64_t student, std::int64_t course, const QString& unit,
                       const QString& version, int column, const db::Value& value);
// Deletes every such row; returns how many went.
int delete_course_unit(db::Database& d, std::int64_t student, std::int64_t course, const QString& unit,
                       const QString& version);
// The same for [Student course others], a row named by its certificate and
// abbreviation.
bool write_course_other(db::Database& d, std::int64_t student, std::int64_t course, const QString& certificate,
                        const QString& abbreviation, int column, const db::Value& value);
int delete_course_other(db::Database& d, std::int64_t student, std::int64_t course, const QString& certificate,
                        const QString& abbreviation);

// ---------------------------------------------------------------- typed values

// A typed cost as stored (basCV::typed_cost): "" stays ""; an amount
// ("1,500", "$20") is shown "####0.00"; none for anything else.
std::optional<QString> typed_cost(const QString& typed);
// A course standard's typed result: upper case, one letter of "NAXMY" (and
// "E" from standard 90000 on), or empty; none otherwise.
std::optional<QString> typed_unit_result(const QString& unit, const QString& typed);
// The refusal message for a unit's result.
QString unit_result_message(const QString& unit);
// An other assessment's typed result: its first letter in capitals, one of
// "YNX", or empty; none otherwise.
std::optional<QString> typed_other_result(const QString& typed);

// ---------------------------------------------------------------- costs summary

// The "Costs summary" page: the label above the grid for the names shown.
QString costs_summary_label(const QString& preferred, const QString& familyName);
// Its rows below the heading row: placements, then courses, each block with
// its subtotal in the last row, then "Grand total costs". Each cost shows the
// figure it counts, or its text as stored when that holds no number ("n/a",
// empty; basCV::listed_amount), and every total is the sum of the figures
// above it.
std::vector<std::array<QString, 5>> costs_summary(db::Database& d, std::int64_t student);

}  // namespace students
