// [Missing_Standards]: the standards results that the school's system
// reports for a national student number (NSN) but that fit none of the
// student's placement or course standards. Rows belong to the NSN in its
// normalised form, not to a [Students] row, and one row stands for one
// (NSN, standard, version); nothing deletes them.
//
// Writers and readers go through MissingStandards, which reads the table
// and the NZQA list [Units] once and keeps them in step with what it writes:
//
//     imports::MissingStandards missing(db);
//     for (const imports::MissingStandard& m : missing.of_student(nsn)) ...   // a student's rows
//     missing.store({nsn, "90857", "2", level, credits, "A"});              // the missing-standards tab's "Save these"
//     missing.store_result(nsn, "90857", "2", "A");                         // a result from the export file
//
// Every value is cut to its column's width, and a version that is empty or
// no number finds no level and credits in [Units].
#pragma once

#include "platform/db/db.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace imports {

// The numeric value of an NSN written back as plain decimal digits: blanks
// and leading zeros go, reading stops at the first character that cannot
// continue the number, and an empty or non-numeric NSN gives "0".
QString normalised_nsn(const QString& nsn);

struct MissingStandard {
    QString nsn;        // normalised
    QString standard;
    QString version;
    QString level;
    QString credits;
    QString result;
};

// The level and credits [Units] gives a standard and version; both empty
// when it has none.
struct UnitFacts {
    QString level;
    QString credits;
    bool known = false;
};

class MissingStandards {
public:
    // Reads [Missing_Standards] and [Units] of the database.
    explicit MissingStandards(db::Database& d);

    // The rows of an NSN (normalised here), in the order the table holds them.
    std::vector<MissingStandard> of_student(const QString& nsn) const;

    // Level and credits of a standard from [Units]: the code compared as
    // text without regard to case, the version as a number.
    UnitFacts unit(const QString& standard, const QString& version) const;

    // Stores a row as the earlier-file import and the missing-standards tab
    // do: a new triple gets columns 1 to 6, a known one its version, level,
    // credits and result.
    void store(const MissingStandard& row);

    // Stores a result as the update from the export file does: a new triple
    // gets NSN, standard, version and result, a known one the result alone
    // (whatever it held, "X" included); then, when its level or credits is
    // empty, both come from [Units] if [Units] knows the standard.
    //
    // New triples are added to the table a hundred at a time: by flush(),
    // before a row is added by store(), and at the latest when the object
    // goes (unless an error is on its way out, which undoes the job anyway).
    void store_result(const QString& nsn, const QString& standard, const QString& version, const QString& result);
    // Adds the rows store_result keeps for adding.
    void flush();

    ~MissingStandards() noexcept(false);
    MissingStandards(const MissingStandards&) = delete;
    MissingStandards& operator=(const MissingStandards&) = delete;

private:
    struct Row {
        std::int64_t id;   // 0 while waiting to be added
        MissingStandard m;
    };
    static QString key(const QString& nsn, const QString& standard, const QString& version);
    Row* find(const QString& nsn, const QString& standard, const QString& version);
    Row& add(const MissingStandard& m, bool later = false);
    void write(const Row& row);
    QString fit(int column, const QString& value) const;

    db::Database& db_;
    std::vector<Row> rows_;
    QHash<QString, size_t> byTriple_;            // first row of each triple
    QHash<QString, UnitFacts> units_;            // folded code + "|" + version number
    std::vector<int> widths_;                    // by column position
    std::vector<size_t> waiting_;                // rows to add, in order
};

// The rank of a result in "NAME": "N" 1, "A" 2, "M" 3, "E" 4, letter case
// counting; any other text (lower case, "X", "Y", blanks around) 0.
int result_rank(const QString& result);

// Whether a result from the school's system replaces a stored one: never
// when it is empty or the stored one is "X"; then when the stored one is
// empty or the new one ranks higher.
bool result_replaces(const QString& stored, const QString& incoming);

}  // namespace imports
