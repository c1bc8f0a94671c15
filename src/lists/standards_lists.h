// The standards lists: student by student, the standards recorded against
// each student's placements and courses, as a summary with results and
// credits or as a list of progress dates, with the credits attempted and
// gained by level.
#pragma once

#include <QString>

namespace db {
class Database;
}

namespace lists {

struct Report;

// Which standards list: the number of its option button.
enum StandardsList : int {
    slSummary = 4,         // every standard with its credits, then the credit lines
    slSummaryLines = 5,    // the credit lines alone
    slProgress = 15,       // every standard with its progress dates
    slComingUp = 17,       // standards with a progress date in the next days
    slOverdue = 20,        // standards not completed and past their due date
};

// Starts the list's landscape document on r.vsp1 and prints it from dbYear,
// which the caller holds open; the document is left open for the caller to
// end. days is the day-count box's text as typed: the coming-up list's title
// shows it and its date window is its leading number.
void print_standards_list(Report& r, db::Database& dbYear, StandardsList list, const QString& days);

}  // namespace lists
