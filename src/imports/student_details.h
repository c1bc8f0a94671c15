// Bringing the year's students' personal details up to date from the school
// system: from the export file's student records, or from Classroom
// Manager's cells. Each job is whole or nothing: one transaction, undone at
// an error. Every change is listed in the progress list.
#pragma once

#include "imports/progress_list.h"

#include <QString>

namespace imports {

// From "tarnwick.csv" in the program folder: each student record is matched
// to a student by NSN, else by family name, preferred name (both without
// regard to case) and date of birth; the local ID is set and fifteen detail
// columns replaced where they differ. A missing file, or a file with a line
// of no known record type, gives its message and changes nothing.
// Records "Locals loaded" = "True" when it has read the file.
void update_students_from_export(ProgressList& list, const QString& schoolName);

// From Classroom Manager's databases in the folder: every student found by
// the row number kept in its local ID when that row's NSN cell holds the
// student's NSN (or the student has none), else by NSN. A row number with
// no cells behind it finds no student. Records "Locals loaded" = "True".
void update_students_from_classroom(ProgressList& list, const QString& folder);

}  // namespace imports
