// A user-defined list run: the list composed on the report's document, one
// table row per student, employer, provider or placement, over this year or
// this year and the six before it, and, when asked, written to a
// comma-separated file as well.
//
// This year is read through the shared year database; each earlier year
// from its own file ("cv" + year + ".mdb" in the program folder), opened
// read-only for the run and never written. A year without a file is
// skipped. The shared database path never changes, so a run that fails has
// nothing to put back.
#pragma once

#include "lists/frmCVPrints_report.h"
#include "lists/user_lists.h"

#include <QString>
#include <functional>

namespace lists {

struct UserListRun {
    QString name;                   // the list's name, printed in the page header
    int type = ltStudents;
    bool landscape = false;
    std::vector<ListColumn> columns;
    bool previousYears = false;     // this year and the six before it
    bool currentEmployers = false;  // employers: only those marked current
    int year = 0;                   // this year
    QString yearText;               // as the footer prints it
    QString csvPath;                // "" for no file
    // Called twice for every row: lets the window repaint.
    std::function<void()> yield;
};

// Composes the list (the document started, then ended) and writes the file.
// Raises the error that stops the run (a year file that is no database, a
// file that cannot be written): the file is then not written, and an older
// file of its name stays as it was. Does not ask or tell the user anything.
void run_user_list(Report& report, const UserListRun& run);

// The years a run covers, oldest first.
std::vector<int> run_years(int year, bool previousYears);

}  // namespace lists
