// A student's achievement summary apart from any window: every standard the
// student attempts in placements and courses (each unit and version once,
// placements first), the credits taken and achieved at levels 1 to 5, and
// the other outcomes of the student's courses; the results edited on it
// written back to their rows; and the summary as a printed document.
#pragma once

#include "platform/db/db.h"
#include "platform/print/print.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace students {

// One standard as the summary lists it: unit, version, title, level,
// credits, placement or course, result, gained, and the link to its row:
// "PU" + the [Placement units] Id or "CU" + the [Student course units] Id.
using SummaryRow = std::array<QString, 9>;
// One other outcome: outcome, abbreviation, course, result, and the
// [Student course others] Id.
using OutcomeRow = std::array<QString, 5>;

struct AchievementSummary {
    std::vector<SummaryRow> standards;
    std::array<QString, 10> credits;   // L1 taken, L1 achieved ... L5 achieved; "" where no row reached
    std::vector<OutcomeRow> outcomes;
};

// Reads the student's summary. With tidy, a standard or outcome whose
// placement or course no longer exists is marked (its [Student ID] -9999)
// and the marked rows of the three tables are deleted; without it they are
// only left out. Rows attached to no placement or course (-999), and rows
// whose placement or course ID is missing, are neither listed nor deleted.
AchievementSummary read_achievement_summary(db::Database& d, std::int64_t student, bool tidy);

// The heading of the summary page (lbl14(2)).
QString summary_heading(const QString& preferred, const QString& familyName);

// The credits of a level-L standard's row counted into the totals.
bool counts_taken(const QString& result);

// The credits taken and achieved at levels 1 to 5 by the standards listed,
// each counted by its level, credits and result.
std::array<QString, 10> credit_totals(const std::vector<SummaryRow>& standards);

// ---------------------------------------------------------------- result edits

// The letters a result may be: "NAXMYE" for an achievement standard (its
// number 90000 or above), else "NAXMY"; "NXY" for an outcome. And the
// message that lists them.
QString result_letters(const QString& unit);
QString invalid_result_message(const QString& letters);
inline const QString kOutcomeLetters = QStringLiteral("NXY");

// Writes a result to the row a summary link names ("PU" + Id: [Placement
// units] column 11; otherwise [Student course units] column 8). Nothing is
// written for an empty link. db::Error when the row is gone.
void store_summary_result(db::Database& d, const QString& link, const QString& result);
// Writes an outcome's result ([Student course others] column 5 of that Id).
void store_outcome_result(db::Database& d, const QString& id, const QString& result);

// ---------------------------------------------------------------- the document

struct AchievementsPage {
    QString school;
    QString preferred;
    QString familyName;
    QDate today;
    std::vector<QStringList> standards;   // columns 0 to 7 of each grid row
    QStringList credits;                  // row 1 of the credits grid
    std::vector<QStringList> outcomes;    // columns 0 to 3 of each grid row
};

// Composes the summary as a new ended document on the surface: only
// standards with a version and outcomes with an abbreviation are printed.
void compose_achievements(print::Document& vsp1, const AchievementsPage& page);

// The file name offered: the family name and the preferred name in lower
// case, letters a to z only, then ".pdf".
QString achievements_file_name(const QString& familyName, const QString& preferred);
// A chosen path made a PDF file name: ".pdf" appended unless it ends so, in
// any case.
QString pdf_path(const QString& chosen);

}  // namespace students
