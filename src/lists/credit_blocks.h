// The credits-by-level blocks of the standards and student details lists: one
// row of credits attempted and gained at levels 1 to 5 and the success rate,
// and the average per student that the averages block shows.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace print {
class Document;
}

namespace lists {

// Ten counts, level by level, attempted before gained: t1, c1, t2, c2, ... t5, c5.
using LevelCounts = std::array<std::int32_t, 10>;
using LevelTexts = std::array<QString, 10>;

// The block from whole numbers, at the document's current position, then a
// line end. Sums are 64-bit: no count of a school's credits overflows them.
void print_it(print::Document& vsp, const LevelCounts& counts);
// The same block from texts printed as they stand; the success rate from
// their numeric values.
void print_it2(print::Document& vsp, const LevelTexts& texts);
// i1 / i2 as an average is shown: "###.00" (".50", "2.50"), "0.00" when i2 is 0.
QString perc(std::int32_t i1, std::int32_t i2);

}  // namespace lists
