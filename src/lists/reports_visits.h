// The placement visits list: student by student in name order, the visits
// recorded on each placement that is not withdrawn, every one or only those
// dated from today to a number of days ahead.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
}

namespace lists {

struct Report;

// The visit records of a placement's visits text as the list reads them:
// records end with "~" (text after the last is none), a leading "*" is
// dropped, fields are joined by "|"; four fields each (visitor, date,
// visited mark, comment), missing ones empty.
std::vector<QStringList> visit_records(const QString& visits);

// everyVisit: every record; otherwise only those whose date lies from today
// to days ahead (days as the box's number reads). Starts the document
// (portrait, "Placement visits") on r.vsp1 and leaves it open; each listed
// student has a heading and the heading row.
void placement_visits(Report& r, db::Database& dbYear, bool everyVisit, double days);

}  // namespace lists
