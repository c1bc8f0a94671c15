// The employers lists: the employers register in name order, each employer
// with its contact row, postal and physical address and category, and with
// its placements when asked. Employers that are not current are left out
// unless the option's "include" box is ticked.
#pragma once

namespace db {
class Database;
}

namespace lists {

struct Report;

// withPlacements: "List of employers with placements" (else "List of
// employers"); includeNonCurrent: the chosen option's own check box.
// Starts the document (portrait, "Employers") on r.vsp1 and leaves it open.
void print_employers(Report& r, db::Database& dbYear, bool withPlacements, bool includeNonCurrent);

}  // namespace lists
