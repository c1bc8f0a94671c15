// The placement visits list: student by student in name order, the visits
// recorded on each placement that is not withdrawn, every one or only those
// dated from today to a number of days ahead. The visits are read as the
// placement's visits grid reads them (students::read_visits).
#pragma once

#include <QString>

namespace db {
class Database;
}

namespace lists {

struct Report;

// everyVisit: every record; otherwise only those whose date lies from today
// to days ahead (days as the box's number reads). Starts the document
// (portrait, "Placement visits") on r.vsp1 and leaves it open; each listed
// student has a heading and the heading row.
void placement_visits(Report& r, db::Database& dbYear, bool everyVisit, double days);

}  // namespace lists
