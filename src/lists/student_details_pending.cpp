// Stands in for the student details list until the list itself lands: the
// document started as the list starts it, no rows.
#include "lists/student_details.h"

#include "platform/print/print.h"

namespace lists {

bool is_student_details_state(int iListstate)
{
    return iListstate == sdPersonal || iListstate == sdPlacementsCourses || iListstate == sdUnitStandards ||
           iListstate == sdCosts || iListstate == sdTransport;
}

void print_student_details(print::Document& vsp1, db::Database&, int, StudentDetailsOptions& options)
{
    vsp1.setOrientation(print::orLandscape);
    vsp1.StartDoc();
    options.bDocstarted = true;
}

}  // namespace lists
