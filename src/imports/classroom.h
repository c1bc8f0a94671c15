// MUSAC Classroom Manager's databases, only read: "cm.mdb" (student cells,
// look-ups, results) and "sm.mdb" (caregivers) in the Classroom Manager
// folder. Each table is read whole, once, the first time it is needed, and
// the look-ups below run in memory; a value joined into a look-up is never
// SQL text, so an apostrophe in an NSN or a code is harmless.
//
//     imports::ClassroomManager cm(sCMPath, {"Cells5", "Cells9"});   // fails here when unreadable
//     int row = cm.row_of_nsn(nsn);
//     if (row > 0)
//         if (auto r = cm.result(row, imports::classroom_standard_code("90857", "2"), 2017)) ...
//
// A student's details are cells: a row number per student ([Row]), the
// number of the item ([Col]) and its text ([Data]).
#pragma once

#include "platform/jet/jet.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace imports {

// The password Classroom Manager gives its databases.
QString classroom_password();

// The eight-character code Classroom Manager gives a standard: the number
// padded with blanks to five (longer numbers cut to five), the version as
// its last two digits after "00", then "E". 90857 version 2: "9085702E".
QString classroom_standard_code(const QString& unit, const QString& version);

class ClassroomManager {
public:
    // Opens "cm.mdb" of the folder, and "sm.mdb" when `tables` names
    // "Caregivers", and reads every table named, so that a missing file, a
    // damaged file or one without those tables fails here (db::Error), before
    // a job changes anything.
    ClassroomManager(const QString& folder, const QStringList& tables);
    ~ClassroomManager();
    ClassroomManager(const ClassroomManager&) = delete;
    ClassroomManager& operator=(const ClassroomManager&) = delete;

    // The row of the student whose NSN cell (Cells5, Col 120001) holds the
    // NSN (letter case aside), the first in the file; 0 when none or when
    // the NSN is empty.
    int row_of_nsn(const QString& nsn);
    // Whether Classroom Manager has any cell of the row in the student cell
    // tables read (Cells0, Cells1, Cells2, Cells4, Cells5).
    bool has_row(int row);
    // The NSN cell of a row, when it has one.
    std::optional<QString> nsn_of_row(int row);
    // Every result of a row in [Cells9], in the file's order: the code (the
    // standard number in its first five characters, the version in the
    // next two) and the achievement, a missing value read as the empty text.
    struct RowResult {
        QString code;
        QString achievement;
    };
    std::vector<RowResult> results_of_row(int row);

    // One cell: the [Data] of the first cell of the table with that Col and
    // Row, a missing value read as the empty text; none when there is no cell.
    std::optional<QString> cell(const QString& table, int col, int row);
    // The number a cell's text begins with (0 for none, or no cell).
    int cell_number(const QString& table, int col, int row);

    // Gender and ethnicity texts: the [Enumerated] entries of Cells4 Col 22
    // and Col 244; none when either cell or entry is missing.
    std::optional<std::pair<QString, QString>> gender_and_ethnicity(int row);

    // The first caregiver link of Col 38 to 45 that counts (its fourth
    // character, after four blanks are added, is "1"), lowest Col first, as
    // the number its text begins with; 0 when none counts.
    int flagged_caregiver(int row);
    // The text of that link; none when no link counts.
    std::optional<QString> flagged_caregiver_cell(int row);

    // The text of an [Enumerated] entry.
    std::optional<QString> enumerated(int key);

    struct Caregiver {
        QString name;    // given names trimmed, a blank, family name
        QString phone;
        QString cell;
        QString email;
    };
    std::optional<Caregiver> caregiver(int key);

    struct Doctor {
        QString name;
        QString address;
        QString phone;
    };
    std::optional<Doctor> doctor(int key);

    struct Result {
        QString achievement;
        QString provider;
    };
    // The student's result of a standard (by its Classroom Manager code) in a year.
    std::optional<Result> result(int row, const QString& code, int year);

    // A table of "cm.mdb", read whole on first use (errNoSuchTable when
    // there is none).
    const jet::Table& table(const QString& name) { return cm_->table(name); }

private:
    const jet::Table& cm(const char* table);

    std::unique_ptr<jet::Source> cm_;
    std::unique_ptr<jet::Source> sm_;
};

// The provider Classroom Manager's "units.mdb" in the folder gives a
// standard (number and version): the provider's number and location code of
// its [Units] row and the name of that number's [Providers] row, each empty
// when there is none. A missing or unreadable file (or one without those
// tables) is a db::Error.
struct ClassroomProvider {
    QString number;
    QString location;
    QString name;
};
ClassroomProvider classroom_unit_provider(const QString& folder, double unit, double version);

// The number a text begins with (basCV::val), rounded to a whole number; 0
// when it begins with none. Classroom Manager's keys and row numbers are
// read so.
int leading_number(const QString& text);

// A text that is a whole number and nothing else (blanks around it allowed;
// a decimal is rounded): its value; none for any other text ("", "n/a",
// "12 b").
std::optional<int> whole_number(const QString& text);

}  // namespace imports
