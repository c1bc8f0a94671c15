// The "Missing standards" page apart from the window: the rows of its grid
// (standards a student holds outside this year's placements and courses,
// kept under the student's NSN in [Missing_Standards]), the check of an
// edited level or credits, "Save these", and the import of a student's
// results from an earlier copy of the school system's export file.
//
// A student whose NSN box reads as no number (normalised NSN "0") has no
// key to keep such rows under: nothing is read or stored for it.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace students {

// One data row of the page's grid; a row whose standard is empty is free.
struct MissingRow {
    QString standard;
    QString version;
    QString level;
    QString credits;
    QString result;
    QString flag;   // "New" while it holds something not stored
};

// Whether the NSN box gives a key to keep rows under (it normalises to
// something other than "0").
bool has_missing_key(const QString& nsnBox);

// The student's stored rows, in the table's order; none without a key.
std::vector<MissingRow> stored_missing(db::Database& d, const QString& nsnBox);

// Whether an edited level or credits is taken: at most two characters, the
// number it begins with above 0 and below 100.
bool level_or_credits_taken(const QString& text);

// "Save these": every row marked "New" is stored under the student's NSN
// (a stored standard and version rewritten, another added) and unmarked,
// all in one transaction; nothing is stored or unmarked on a failure, nor
// without a key. Returns the rows stored.
int store_marked(db::Database& d, const QString& nsnBox, std::vector<MissingRow>& rows);

// The import of an earlier export file for one student: the student's
// lines are those after an S line whose NSN (field 3, normalised) equals
// the student's and before the next S line; each R line among them gives a
// row (standard field 3, version 4, result 5, marked "New", level and
// credits from [Units]) unless a row above already holds that standard and
// version. Rows go into the first free row on, rows added at the end as
// needed. Returns the lines for "Records retrieved": the S line's first 30
// characters, and each R line after five blanks. Nothing is read without a
// key or a file.
QStringList import_earlier_results(db::Database& d, const QString& path, const QString& nsnBox,
                                   std::vector<MissingRow>& rows);

// Takes out every row whose standard and version the student already holds
// in a placement ([Placement units]) or a course ([Student course units]).
void drop_held_standards(db::Database& d, std::int64_t student, std::vector<MissingRow>& rows);

}  // namespace students
