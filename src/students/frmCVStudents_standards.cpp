// The placement's standards, learning plan and visits, and the "Missing
// standards" page of the students window.
#include "students/frmCVStudents.h"

void frmCVStudents::setup_vsfStudentunits() {}

void frmCVStudents::setup_vsfvisits() {}

void frmCVStudents::setup_vsfmissing() {}

void frmCVStudents::display_missing() {}
