// The gender by ethnicity analysis: for the students of years 11 to 13, the
// students, placements, courses, standards, credits by level and other
// assessments taken and achieved, by ethnic group and gender, as four tables
// (each year and all three).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
}

namespace lists {

struct Report;

// The tally: 120 rows of 19 text cells. Column 0 the item's label, then male,
// female and total for European, Maori, Pasifika, Asian, Other and all;
// blocks of 27 items for years 11, 12, 13 and all years in rows 2-28, 29-55,
// 56-82 and 83-109. A cell never added to stays empty.
struct EthnicityTally {
    std::vector<QStringList> cells;
    int omittedStudents = 0;   // a year other than 11, 12 or 13
    int omittedUnits = 0;      // a level outside 1 to 5
};

// Counts the year's students and their placements, courses, standards and
// other assessments (each table read once), with the percentages.
EthnicityTally tally_gender_by_ethnicity(db::Database& dbYear);

// Prints the tally's four tables on r.vsp1 (landscape, its own document;
// each block after the first on a new page); when anything was omitted, the
// note that says so, then the closing lines. The document stays open.
void print_gender_by_ethnicity(Report& r, const EthnicityTally& tally);

// The vocational pathways analysis: the placements of the students of years
// 11 to 13 by pathway and area of study (the entries of `areas`, each ended
// by "|") and by ethnic group and gender, in four blocks (each year and all
// years), as numbers or as percentages of every student of the database.
// Starts the document on r.vsp1 unless it is started (each block on a new
// page) and leaves it open.
void vocation_pathways(Report& r, db::Database& dbYear, bool percentages, const QString& areas);

// The "Areas of Study" setting of the year database ("" when there is none).
QString areas_of_study(db::Database& dbYear);

}  // namespace lists
