// The providers list: each provider in name order with its number and
// location, then every standard recorded against it once (its placement
// standards first, then its courses' standards not yet listed and their other
// assessments).
#pragma once

namespace db {
class Database;
}

namespace lists {

struct Report;

// Starts the document (portrait, "Providers") on r.vsp1 and leaves it open;
// the heading row is printed once, at the top.
void list_providers(Report& r, db::Database& dbYear);

}  // namespace lists
