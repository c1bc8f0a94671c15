// The school's classes: the class selection that a class picker hands to
// the class import, Classroom Manager's timetable (the school's current
// option base, its column set, its option lines laid out as the picker's
// grid), and the class import itself, which adds every member of the chosen
// classes who is not yet among the year's students.
//
// A class selection is a run of items, each followed by "|". An item of the
// Classroom Manager picker is the option column as two characters (" 5",
// "12") and the class; one of the export-file picker is the class alone.
#pragma once

#include "imports/classroom.h"
#include "imports/export_file.h"
#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace students {

// ---------------------------------------------------------------- class selection

// The items: the text before each "|" (text after the last "|" is none).
QStringList selection_items(const QString& selection);

struct ClassroomClass {
    int column = 0;        // the option column (the number the item's first two characters begin with)
    QString text;          // the class
};
ClassroomClass classroom_item(const QString& item);
// A Classroom Manager item with its "|": " 5" + class + "|".
QString classroom_item_text(int column, const QString& cls);

// The classes an export-file import looks for: the items; when the
// selection holds a blank, an item that begins with one loses its first two
// characters (the column of a Classroom Manager item).
QStringList export_selection_classes(const QString& selection);

// ---------------------------------------------------------------- Classroom Manager's timetable

// The school's current option base: through the [Details] row of the
// school's own timetable entry (Pointer 10) to the Pointer 90 row of that
// entry. 0 when either row is missing.
int current_option_base(imports::ClassroomManager& cm);
// The option base's column set ([Option_bases] Colset); 0 when not found.
int column_set(imports::ClassroomManager& cm, int optionBase);
// The [Cells8] column of a class: (year - 1900) x 1000 + (column set - 1) x
// 25 + option column.
int class_column(int calendarYear, int columnSet, int optionColumn);

// The option lines of a base laid out as the picker's grid: one column per
// option-line column (1 to 25), bands of lines one below the other, each
// line's classes down its column.
struct OptionGrid {
    std::array<QString, 26> headings;   // 1 to 25; "" where the base gives none
    int rows = 1;                       // grid rows, the heading row included
    struct Cell {
        int row = 0;
        int col = 0;
        QString text;
    };
    std::vector<Cell> cells;
    std::vector<std::pair<int, int>> bands;   // (grid row, band number) shown in column 0
};
OptionGrid option_grid(imports::ClassroomManager& cm, int optionBase);

// ---------------------------------------------------------------- class import

// The tables the Classroom Manager import reads.
QStringList class_import_tables();

// Adds to [Students] every member (Flag1 0) of the chosen classes of the
// current option base in the calendar year given who has no row of that
// local ID yet: every detail of the student by the Classroom Manager
// mapping, the doctor found or added in [Doctors]. Each student is stored
// on its own as soon as its row is complete. Returns the number added.
int attach_from_classroom(db::Database& d, imports::ClassroomManager& cm, const QString& selection, int calendarYear);

// Adds to [Students] every student line of the export file (an S record or
// a line of the older format) one of whose classes is one of the chosen,
// unless the student is there already: by NSN, else by family name,
// preferred name and date of birth. Returns the number added.
//
// Each import is stored by one commit at its end. A commit that fails
// (another copy of the program still reading the file) is thrown on, and
// nothing of the import is stored; a student's own failure is thrown on
// after the students added before it are stored.
int attach_from_export(db::Database& d, const imports::ExportFile& file, const QString& selection,
                       const QString& schoolName);

}  // namespace students
