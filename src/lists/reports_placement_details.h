// The placement details list: a landscape table with a row for every
// placement that is not withdrawn, student by student in name order, with
// the employer's address, contact, phones and e-mail and the placement's
// start and times; the heading row stands at the top of every page.
#pragma once

namespace db {
class Database;
}

namespace lists {

struct Report;

// Sets the table and its head (repeated on each page in this list's state),
// then starts the document (landscape, "Placement details") on r.vsp1 and
// leaves it open. The "Employer address" setting "1" prints the postal
// address, anything else the physical one.
void placement_details(Report& r, db::Database& dbYear);

}  // namespace lists
