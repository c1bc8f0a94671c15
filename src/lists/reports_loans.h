// The list of items loaned to students: a row per loaned item, the student's
// name on the first; an item still out shows its value, and a student with
// more than one item out worth something in all gets a total line.
#pragma once

namespace db {
class Database;
}

namespace lists {

struct Report;

// Starts the document (portrait, "Items loaned to students") on r.vsp1 and
// leaves it open; the heading row is printed once, at the top.
void loaned_items(Report& r, db::Database& dbYear);

}  // namespace lists
