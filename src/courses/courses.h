// The school's course definitions in [Courses], apart from any window: the
// checks and the storing of a course, the carrying of its values to the
// students who take it, its deletion, and the attaching of its standards to
// one student. Each write is one transaction, stored whole or not at all; a
// database failure (a lock held by another copy of the program, a text too
// long for its column) reaches the caller as db::Error with nothing stored.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace courses {

// A course as the course window's boxes and labels hold it.
struct CourseEntry {
    // Title, start date, end date, duration, times note, cost per student.
    std::array<QString, 6> def;
    QString provider;   // the provider combo's text
    QString code;       // the provider number shown
    QString location;   // the provider's location code shown
    // Columns 1 to 9 of [Courses] not written: their stored values stand
    // (the user left their boxes as they were shown).
    std::array<bool, 10> keep{};
};

// The checks before a course is stored, in the order they are made: a cost
// per student the user changed must read as a typed amount (one left as
// shown is kept as stored).
enum class CourseCheck { Ok, NoTitle, NoDates, NoProvider, BadCost };
CourseCheck check_course(const CourseEntry& entry);

// The result of storing a course: its key, or 0 when another course
// already has its title (letter case and macrons aside).
struct Stored {
    std::int64_t key = 0;
    bool duplicate = false;
};

// Stores a course: the duplicate-title check (every course but the one of
// `id`) and the row are one step, so that two copies of the program cannot
// both add a title. A new row when `id` is 0 or -999, else the row of that
// key (db::Error when it is no longer there). The duration is stored cut to
// 15 characters and trimmed; every other value as it stands.
Stored store_course(db::Database& d, std::int64_t id, const CourseEntry& entry);

// Gives every student who takes the course the course's start date, end
// date, duration (as typed, untrimmed), times note and cost. Returns the
// students' rows changed.
int carry_course_to_students(db::Database& d, std::int64_t id, const CourseEntry& entry);

// How many students take the course.
int count_course_students(db::Database& d, std::int64_t id);

// Deletes the course and every student's row of it; its standards, other
// assessments and the students' copies of them stay.
void delete_course(db::Database& d, std::int64_t id);

// One standard of a course as its grid shows it.
struct CourseStandard {
    QString unit;
    QString version;
    QString title;
    QString level;
    QString credits;
};

// Gives the student a row in [Student course units] for every standard that
// the student does not yet have for this course (the same number, whatever
// its version); standards without a number are passed over. Returns how many
// were attached.
int attach_course_standards(db::Database& d, std::int64_t student, std::int64_t course,
                            const std::vector<CourseStandard>& standards);

}  // namespace courses
