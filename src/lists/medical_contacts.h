// The medical contacts lists: every student of the year with the emergency
// contacts and the doctor, and with the medical details when asked.
#pragma once

namespace db {
class Database;
}

namespace lists {

struct Report;

// withDetails: "Medical contacts and details". Starts the document
// (landscape, "Student medical contacts") on r.vsp1 and leaves it open.
void print_medical_contacts(Report& r, db::Database& dbYear, bool withDetails);

}  // namespace lists
