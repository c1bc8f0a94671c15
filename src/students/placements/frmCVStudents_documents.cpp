// Printing and e-mailing the student's documents and forms from the students
// window.
#include "students/frmCVStudents.h"

void frmCVStudents::cmdPrintform_Click(int) {}
