// The placement documents list: for each student with placements that are
// not withdrawn, one row per placement with its forms flags and the date its
// form was sent to TEC.
#pragma once

namespace db {
class Database;
}

namespace lists {

struct Report;

// Starts the document (landscape, "Placement documents") and prints the list
// on r.vsp1 from dbYear, which the caller holds open; leaves the document
// open for the caller to end.
void print_placement_documents(Report& r, db::Database& dbYear);

}  // namespace lists
