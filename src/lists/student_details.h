// The student details list: every student of the year, one block each, with
// their placements, courses, standards, costs or transport as the chosen
// option asks, and the closing count and credit totals. It draws on the
// print-lists window's document and reads the year database the generator
// holds open; it knows nothing of the window itself.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace db {
class Database;
}
namespace print {
class Document;
}

namespace lists {

// List states of the options that print the student details list.
enum StudentDetailsState : int {
    sdPersonal = 1,            // "Basic student information only"
    sdPlacementsCourses = 2,   // "Include placements and courses"
    sdUnitStandards = 3,       // "Include unit standards and other assessments"
    sdCosts = 4,               // "Costs of placements and courses"
    sdTransport = 14,          // "Include placement transport details"
};
bool is_student_details_state(int iListstate);

// The personal table's format and head, repeated at the top of every page in
// list state 1.
QString personal_table_format();   // "<2700|<1800|<3600|<3600|<3000;"
QString personal_table_head();     // "Name|Details|Address|Phones|Gender/Ethnicity/Vehicles"

// What the list reads and sets of the print-lists window while it composes.
// The references are the window's own variables: the new-page handler reads
// sTableformat and sTablehead at each page the list begins.
struct StudentDetailsOptions {
    QString& sTableformat;
    QString& sTablehead;
    bool& bDocstarted;
    QString sYear;                 // the current year, "Year : " in the footer
    std::function<void()> yield;   // lets the window repaint; may be empty
};

// Prints the list for list state iListstate (one of StudentDetailsState) on
// vsp1, after the report's page set-up: starts the document (landscape,
// school and title in the header, today and the year in the footer), prints
// every student's block and the closing lines, and leaves the document open
// for the caller to end. Reads dbYear, which the caller holds open. Database
// and print errors are thrown (db::Error, std::exception) to the caller.
void print_student_details(print::Document& vsp1, db::Database& dbYear, int iListstate,
                           StudentDetailsOptions& options);

}  // namespace lists
