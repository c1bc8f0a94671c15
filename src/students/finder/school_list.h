// The school system's students as the students window's pick list shows
// them: from the export file "tarnwick.csv" (twenty columns, most of them
// hidden, which carry the student's details to the adding of one student) or
// from Classroom Manager's cells (seven columns). Nothing here touches a
// window; the window writes these rows into its grid.
#pragma once

#include "imports/classroom.h"
#include "imports/export_file.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace students {

// One column of a pick-list layout: its heading and its width in twips (0
// hides it).
struct ListColumn {
    QString caption;
    int width = 0;
};

constexpr int kExportListColumns = 20;
constexpr int kClassroomListColumns = 7;

// The layouts of the school system's list.
const std::vector<ListColumn>& export_list_layout();      // 20 columns
const std::vector<ListColumn>& classroom_list_layout();   // 7 columns

// The pick-list cells of one line of the export file: twenty cells for a
// student record ("S,") or a line of the older format (no record type); none
// for the H, R, M and F records. Column 0 the student's ID in the school
// system, 1 family name, 2 first names (both as imports::read_names reads
// them), 3 year level, 4 "Male"/"Female",
// 5 ethnicity, 6 preferred name, 8 the caregivers' salutation, 9 NSN, 10 to
// 13 address lines, 14 postcode, 15 home phone, 16 date of birth as written,
// 17 e-mail, 18 and 19 the caregivers' names. A field the line does not
// reach leaves its cell empty.
std::optional<QStringList> export_list_row(const imports::ExportRecord& line, const QString& schoolName);
// The rows of every student line of the file, in the file's order.
std::vector<QStringList> export_list_rows(const imports::ExportFile& file, const QString& schoolName);

// A student of Classroom Manager as the pick list lists it.
struct ClassroomListed {
    QString row;           // the student's row number, as text
    QString familyName;    // Cells1 Col 1
    QString firstNames;    // Cells1 Col 2
    QString yearLevel;     // Cells0 Col 16
};
// The tables the list reads.
QStringList classroom_list_tables();
// Every student who has a family name, first names and a year level, ordered
// by family name as the pick list sorts it (letter case aside, a name that
// is a number first) and then by first names; a student with two cells of
// one item is listed once for each.
std::vector<ClassroomListed> classroom_list(imports::ClassroomManager& cm);

}  // namespace students
