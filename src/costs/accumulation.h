// The student-related cost centres rebuilt from the students' own records:
// the cost items of their placements and courses, the costs of the standards
// they attempt, course fees and other assessments.
#pragma once

#include "costs/cost_centres.h"

#include <array>

namespace costs {

using CategoryTexts = std::array<QString, kCategories>;

// The twelve texts the last update_costs stored, by category; empty until
// its first run.
extern CategoryTexts sCostdetails;

// Adds the items of a cost items text, read as the cost grids read it
// (students::read_cost_records), to the categories they name, an empty
// centre as "Equipment"; the detail gets the display name in brackets.
// Records that cannot be split and unknown centres are left out.
void add_cost_items(CategoryTexts& texts, const QString& itemsText, const QString& displayName);
// A field copied into an item: "^" and "~" would split the item or shift its
// amount, so each becomes "-".
QString item_field(const QString& text);

// Reads every student's costs from the year database; writes nothing.
CategoryTexts gather_student_costs(db::Database& d);
// Replaces the twelve student-related rows of [Costs] (an empty text deletes
// its type) as one transaction: a failure leaves every row as it was.
void write_student_rows(db::Database& d, const CategoryTexts& texts);

// The whole job on the year database: gathers, then writes, as one
// transaction (another copy's writes wait until it ends). update_costs
// also leaves the texts in sCostdetails; get_costs leaves them alone. A
// database failure reaches the caller as db::Error with [Costs] unchanged.
void update_costs();
void get_costs();

}  // namespace costs
