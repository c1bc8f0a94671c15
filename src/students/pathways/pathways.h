// A student's vocational pathways summary apart from any window: gathering
// the standards the student has attempted (the school system's results, the
// missing standards, the current placement's standards and those of the
// courses attached to it), the standards grid `vsfsds` with its pathway
// marks, the two pathway credit tables, and the literacy, numeracy and NCEA
// Level 2 counts. The students window shows one student's summary; the
// print-lists window prints many with the same procedures, each taking its
// inputs as parameters.
//
//     pathways::Summary s = pathways::summarise(db, student, link, vps, vsfsds, say);
//     if (s.stop == pathways::Stop::None)
//         pathways::generate_pathways(vsp2, {s.credits, s.litnum, school, ...});   // pathways_pages.h
#pragma once

#include "platform/db/db.h"
#include "platform/print/print.h"
#include "courses/standards.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ui {
class FlexGrid;
}

namespace pathways {

// ---------------------------------------------------------------- the six pathways

// The pathways in their fixed order, and the background their cells take in
// the standards grid (and the explanation page's table).
inline const char* const kPathwayNames[6] = {"Construction & Infrastructure", "Creative Industries",
                                             "Manufacturing & Technology",    "Primary Industries",
                                             "Service Industries",            "Social & Community Services"};
constexpr std::array<std::uint32_t, 6> kCellColours = {print::RGB(246, 147, 29), print::RGB(254, 243, 43),
                                                       print::RGB(214, 23, 42),  print::RGB(142, 197, 64),
                                                       print::RGB(27, 184, 217), print::RGB(223, 60, 255)};

// The pathway credit tables iVptaken and iVpachieved: by pathway 1 to 6
// (0 unused) and kind, 0 the recognised credits, 1 the part of them that
// comes from standards sector-related for the pathway.
struct Credits {
    std::array<std::array<std::int16_t, 2>, 7> iVptaken{};
    std::array<std::array<std::int16_t, 2>, 7> iVpachieved{};
};

// Adds credits to a 16-bit sum: the sum is brought to the nearest whole
// number, halves to the even neighbour, and held within 16 bits.
void add_credits(std::int16_t& sum, double credits);

// Whether a result letter is an achievement: exactly "A", "M" or "E".
bool achieved(const QString& result);

// ---------------------------------------------------------------- the standards grid

// Columns of vsfsds: 1 number, 2 version, 3 level, 4 to 9 the pathways,
// 10 result, 11 credits; 0 and 12 hidden.
enum GridColumn : int { colNumber = 1, colVersion = 2, colLevel = 3, colPathway1 = 4, colResult = 10, colCredits = 11 };

// Empties the grid (texts and colours) and lays it out: 13 columns, the
// heading row only.
void setup_vsfsds(ui::FlexGrid& vsfsds);

// One gathered standard.
struct Standard {
    QString number;
    QString version;
    QString level;      // as text; empty when none was found
    QString credits;    // as text; empty when none were found
    QString result;
    int levelNumber = 0;
};

// Adds the standard as the grid's new last row and marks its pathways.
// Returns the row.
int add_standard(ui::FlexGrid& vsfsds, const Standard& s, const std::vector<courses::VpsEntry>& vps, Credits& credits);

// Marks row r's pathways from the pathway table: a standard of level 2 or
// above listed in the table colours the cell of each pathway it counts for,
// writes "S" where it is sector-related (a flag "2" to "9"), and adds its
// credits to the tables, to the achieved ones when its result is achieved.
void mark_pathways(ui::FlexGrid& vsfsds, int r, const QString& number, int levelNumber,
                   const std::vector<courses::VpsEntry>& vps, Credits& credits);

// Once every standard is in: sorts the n standard rows by number (when
// more than one), adds the closing empty row and makes its column 2 current.
void finish_vsfsds(ui::FlexGrid& vsfsds, int n);

// Sorts the n standard rows by number, as numbers, when there is more than
// one; rows of one number keep their order.
void sort_standards(ui::FlexGrid& vsfsds, int n);

// The lowest level of a standard that counts towards a pathway: a
// Vocational Pathways award asks for credits at level 2 or above, wherever
// the summary is made.
constexpr int kPathwayFromLevel = 2;

// How a standard's pathways are marked: the backgrounds of the six pathway
// cells (the level rule is the same for every summary).
struct MarkRules {
    std::array<std::uint32_t, 6> colours = kCellColours;
};
int add_standard(ui::FlexGrid& vsfsds, const Standard& s, const std::vector<courses::VpsEntry>& vps, Credits& credits,
                 const MarkRules& rules);
void mark_pathways(ui::FlexGrid& vsfsds, int r, const QString& number, int levelNumber,
                   const std::vector<courses::VpsEntry>& vps, Credits& credits, const MarkRules& rules);

// ---------------------------------------------------------------- literacy and numeracy

// "litnum.txt": the standards after the divider "-----" count for
// literacy, those before it for numeracy; each list "|" + numbers each
// followed by "|".
struct LitnumLists {
    bool found = false;
    QString literacy = QStringLiteral("|");   // list 2
    QString numeracy = QStringLiteral("|");   // list 4
};
LitnumLists read_litnum(const QString& path);
LitnumLists read_litnum();   // the file in the program folder
QString litnum_missing_message();

// The fixed lists: literacy 26622, 26624, 26625 (list 1); numeracy 26623,
// 26626, 26627 (list 3).
inline const QString kLiteracyUnits = QStringLiteral("|26622|26624|26625|");
inline const QString kNumeracyUnits = QStringLiteral("|26623|26626|26627|");

// The counters iLitnum (slots 1 to 12: 1 to 4 credits taken on lists 1 to
// 4, 5 at level 2 or above, 6 to 9 and 10 their achieved parts, 11 taken at
// level 1, 12 its achieved part) and the three targets.
struct LitNum {
    std::array<std::int16_t, 13> iLitnum{};
    bool bLiteracy = false;
    bool bNumeracy = false;
    bool bLevel2 = false;
};
// Counts rows 1 to the last of the grid against the lists.
LitNum count_literacy_and_numeracy(const ui::FlexGrid& vsfsds, const LitnumLists& lists);

// ---------------------------------------------------------------- gathering

// The student shown, as the window's boxes hold them.
struct StudentShown {
    QString familyName;    // txtName
    QString firstNames;    // txtFirstnames
    QString preferred;     // txtPreferred
    QString nsn;           // txtNSN
    std::int64_t student = 0;      // lCurrstudent
    std::int64_t placement = -999; // lCurrplacement
};

// The school system linked: by export file (bExportlink), else the
// Classroom Manager folder (sCMPath), else none.
struct SchoolLink {
    bool exportFile = false;
    QString cmPath;
    QString exportPath;    // "" for the program folder's "tarnwick.csv"
    bool classroom() const;
};

enum class Stop {
    None,             // every source read
    NoSchoolSystem,   // no school system linked: nothing gathered
    OldFormat,        // the export file is in the old format
};

struct Gathering {
    std::vector<Standard> standards;   // in the order gathered
    Stop stop = Stop::None;
    QString placementTitle;            // "No placement selected" when none
};

// Gathers the student's standards in their precedence: the school system's
// results (a standard listed twice counts once, with its better result),
// then the missing standards of the student's NSN, the current placement's
// standards and the standards of the courses attached to it, each only when
// no earlier row has its number; "X" results never. Messages (the export
// file missing, the old format) go to `say`. Classroom Manager's files that
// cannot be read raise db::Error.
Gathering gather_standards(db::Database& d, const StudentShown& student, const SchoolLink& link,
                           const std::function<void(const QString&)>& say);

// The heading of the Pathways Summary page (lbl14(9)).
QString pathways_heading(const QString& preferred, const QString& familyName);

// ---------------------------------------------------------------- the school system's results

// A result as the school system gives it, before [Units] gives its level
// and credits.
struct SchoolResult {
    QString number;
    QString version;
    QString result;
};

// The results with a standard listed twice counted once: its better result
// in "NAME" order is kept (the first of equal ones), in the place where the
// standard first came.
std::vector<SchoolResult> distinct_results(const std::vector<SchoolResult>& results);

// How a result finds its [Units] row: by standard and version, else the
// standard's first row; or by standard and version only (a version that is
// empty or no number then finds nothing).
enum class UnitsMatch { VersionElseFirst, VersionOnly };

// [Units] rows read once, for the look-ups of many results.
class UnitsIndex {
public:
    struct Unit {
        db::Value version;
        QString level;
        QString credits;
    };
    // The rows of the standards named (compared without regard to case), in
    // table order; read in a few queries whatever their number.
    static UnitsIndex read(db::Database& d, const QStringList& codes);
    const Unit* find(const QString& number, const QString& version, UnitsMatch match) const;

private:
    QHash<QString, std::vector<Unit>> units_;   // by folded code
};

// The standards of the results with their level and credits from [Units]
// (empty, with level number 0, when no row is found).
std::vector<Standard> with_units(const UnitsIndex& units, const std::vector<SchoolResult>& results, UnitsMatch match);

// What a reader of the export file says when the school uses it and it is
// not in the program folder.
QString export_missing_message();

// ---------------------------------------------------------------- the whole summary

struct Summary {
    Stop stop = Stop::None;
    Credits credits;
    LitNum litnum;
    int rows = 0;   // standard rows in the grid
};

// Gathers the student's standards into vsfsds (laid out afresh), counts the
// credit tables, and, when every source was read, the literacy and numeracy
// counters ("litnum.txt" missing: its message, all counters 0). A gathering
// that stops early leaves the grid with its heading row only and the tables
// at 0.
Summary summarise(db::Database& d, const StudentShown& student, const SchoolLink& link,
                  const std::vector<courses::VpsEntry>& vps, const QString& litnumPath, ui::FlexGrid& vsfsds,
                  const std::function<void(const QString&)>& say);

}  // namespace pathways
