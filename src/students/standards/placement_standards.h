// The standards of a placement apart from the window: how a typed standard
// number, version, result or date is read, the look-up of a standard in the
// NZQA list [Units], the provider Classroom Manager gives a new standard,
// and the copy of a standard to every student with a placement of the same
// title. Each write is one transaction; a database failure reaches the
// caller as db::Error.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>
#include <cstdint>
#include <optional>

namespace students {

// ---------------------------------------------------------------- typed values

// A standard number as the grid holds it: the cell right-aligned in five
// characters (blanks in front), its last five characters; a version likewise
// in two.
QString standard_number(const QString& cell);
QString standard_version(const QString& cell);

// What a typed result becomes: empty stays empty; otherwise its first
// character in upper case, or nothing when the standard does not accept that
// letter (achievement_summary's result_letters: "E" only for an achievement
// standard, numbered 90000 and above).
std::optional<QString> typed_result(const QString& unitCell, const QString& typed);
// The message that refuses a result: "Invalid entry", a carriage return,
// then the letters the standard accepts.
QString result_refusal(const QString& unitCell);
// The entries an assessor cell's editor offers: the list ("|" after each
// entry), and after them the cell's own assessor when the list lacks it (one
// taken out of the register since, or stored by another program), so that
// the editor opens on what the cell holds rather than on no entry, from
// which the first key chose "Remove".
QString assessor_choices(const QString& list, const QString& cell);

// A typed date: every "." made "/", then read as a date and written
// "dd/mm/yyyy"; nothing when the text is no date.
std::optional<QString> typed_date(QString typed);


// Whether a typed text goes into a learning-plan or visits cell: "|" and
// "~" divide those stored texts and cannot be held in a cell.
bool fits_stored_text(const QString& text);

// ---------------------------------------------------------------- the NZQA list

struct CatalogueStandard {
    QString code;
    QString version;
    QString title;     // trimmed
    QString level;
    QString credits;
};
// The [Units] row of a standard number and version, each read as the number
// its text begins with; nothing when there is none (or either is 0).
std::optional<CatalogueStandard> find_standard(db::Database& d, const QString& unit, const QString& version);

// The standard numbers of the window's pathway table (number, flags) that
// the selection list shows for pathway 1 to 6. A number's first row decides:
// it is shown when that row's flags are not empty and their character at the
// pathway's position is not a blank, a flag text that stops short of it
// counting as marked. In table order.
QStringList pathway_standards(const std::vector<std::array<QString, 2>>& table, int pathway);

// ---------------------------------------------------------------- Classroom Manager

// Whether the Classroom Manager folder setting names a folder to look in:
// not when it is empty, "Not using CM", "Neither" or "The Edge" (a school
// linked by export file).
bool classroom_folder_set(const QString& sCMPath);

// ---------------------------------------------------------------- one row per number

// Whether two cells name the same standard: each read as the number its
// last five characters give (as the look-up reads them); a cell that gives
// no number matches only the same text.
bool same_standard(const QString& a, const QString& b);

// Whether the placement stores a row of that standard number (the text as
// stored) other than the row `except` (0: none). A stored row takes a new
// number only when no other row of its placement holds it.
bool unit_attached(db::Database& d, std::int64_t student, std::int64_t placement, const QString& unit,
                   std::int64_t except = 0);

// The message that refuses a number another row of the placement holds.
QString already_attached(const QString& unit);

// ---------------------------------------------------------------- copying to others

// What the copy of a standard carries: number, version, title, level,
// credits, provider, provider number and assessor. The rest (result, cost,
// dates, order, payment, location) is left to the table's defaults.
struct CopiedStandard {
    QString unit;
    QString version;
    QString title;
    QString level;
    QString credits;
    QString provider;
    QString code;
    QString assessor;
};

// Gives the standard to every placement titled `title` (letter case aside)
// that holds no row of its number (whatever the version): title cut to 140
// and provider to 50 characters, each then trimmed. Returns how many of the
// placements given it belong to students other than `student`. One
// transaction.
int add_to_others(db::Database& d, const QString& title, std::int64_t student, const CopiedStandard& s);

}  // namespace students
