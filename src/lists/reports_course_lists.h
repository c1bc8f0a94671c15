// The course lists: for each course in title order a page of its own with the
// course's dates and duration, its enrolled students in name order and their
// number.
#pragma once

namespace db {
class Database;
}

namespace lists {

struct Report;

// Starts the document (portrait, "Course lists") on r.vsp1 and leaves it
// open; every course after the first begins a new page.
void print_course_lists(Report& r, db::Database& dbYear);

}  // namespace lists
