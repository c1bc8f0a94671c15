// Helpers shared by the readers of this folder.
#pragma once

#include <QDateTime>

namespace jet {

// A date kept as a day number: whole days since 30 December 1899 (negative
// before it), the fraction's size the time of day, rounded to the second.
// Invalid outside the years 100 to 9999 or for a value that is no number.
QDateTime date_from_serial(double days);

}  // namespace jet
