// The end-of-year roll-over: next year's database made from this year's,
// with the year's students, placements, courses, costs, notes and audit
// trail taken out, every employer made current or non-current as asked,
// and the new year recorded in its settings. This year's file is only read.
#pragma once

#include <QString>

namespace utilities {

enum class EmployerStatus { Unchanged = 0, AllCurrent = 1, AllNonCurrent = 2 };

// The tables emptied in the new year's database, in the order they are
// emptied.
extern const char* const kEmptiedTables[9];

enum class RollOver { Done, AlreadyDone, Busy, Failed };

// Makes "cv" + (year + 1) + ".mdb" in the folder from "cv" + year + ".mdb".
// The year database is given back first. One roll-over of a year runs at a
// time: another run of it, here or in another copy of the program, gives
// Busy and makes nothing. The new file is made in a temporary file of the
// run's own, checked (every emptied table empty, its year row written, the
// file sound) and given its own name only then, never over a next-year
// file that appeared meanwhile: a failure at any step leaves no next-year
// file and no temporary file of the run's, and says why. The new file takes
// this year's file's group and permission bits; Done with a notice in why
// when the account could not give it the group, which the other staff then
// lack. A run first removes the temporary files that earlier runs, ended
// part-way, left behind.
RollOver roll_over(const QString& folder, const QString& year, EmployerStatus employers, QString* why);

// A date carried into the year after currentYear, on the same weekday:
// "dd/mm/yyyy". A text that is no date comes back as it is; a day the next
// year lacks (29 February) is reported and comes back as "dd/mm/yyyy".
// What the user is told when another run is making next year's file.
QString rollover_busy_message(const QString& nextYear);


QString Update(const QString& sSent, int currentYear);

}  // namespace utilities
