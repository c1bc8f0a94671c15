// Bringing the results of the students' placement standards ([Placement
// units]) and course standards ([Student course units]) up to date from the
// school system: from the export file, from Classroom Manager's results of
// a year, or from an earlier copy of the export file. A stored result gives
// way to a better one by the "NAME" ranking (result_rank) and an "X" is
// never changed; results that fit none of a student's standards are kept in
// [Missing_Standards]. Each job is one transaction, undone at an error.
#pragma once

#include "imports/progress_list.h"

#include <QString>
#include <QStringList>

namespace imports {

// From "tarnwick.csv": each result record of a student found by normalised
// NSN replaces the result of the student's first placement standard and
// first course standard with that number (any version) when it is better,
// with the date given; a result that fits neither goes to [Missing_Standards].
// A missing file, or one with a line of no known record type, gives its
// message and changes nothing.
void update_results_from_export(ProgressList& list);

// From Classroom Manager's results (Cells9) of the year, for every student
// found by NSN: a better result replaces the stored one; a placement
// standard without a provider code takes Classroom Manager's.
void update_results_from_classroom(ProgressList& list, const QString& folder, int year);

// From an earlier export file: each student's results (matched by
// normalised NSN) and the student's [Missing_Standards] rows fill the empty
// results of the student's standards of the same number and version; the
// file's results that fit none are stored in [Missing_Standards]. Once the
// job is stored, tells the user, student by student, of standards stored
// whose credits [Units] does not give, then says "All done".
void import_earlier_results(ProgressList& list, const QString& file);

}  // namespace imports
