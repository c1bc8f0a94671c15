// The "Students out between" list: day by day over a range of dates, the
// students out on a placement or a course that day, with the employer's or
// provider's contact details and, when asked, the placement's transport.
#pragma once

#include <QString>

namespace db {
class Database;
}

namespace lists {

struct Report;

struct OutBetweenRequest {
    QString from, to;        // the two date boxes' texts, as typed
    int transport = 0;       // 0 no transport, 1 all transport, 2 on: a kind
    QString transportKind;   // the chosen kind's text (transport 2 on)
    bool various = false;    // also list "Various" placements on their other days
};

// Starts the document (portrait without transport, landscape with it) on
// r.vsp1 and prints the list from dbYear, which the caller holds open; the
// document is left open for the caller to end.
void print_students_out_between(Report& r, db::Database& dbYear, const OutBetweenRequest& request);

// A date box's text once the user leaves it: "." read as "/", and a text
// that reads as a date written "dd/mm/yyyy"; other text as it stands.
QString tidy_out_date(const QString& typed);

}  // namespace lists
