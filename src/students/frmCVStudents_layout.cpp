// Laying the students window out when its size changes.
#include "students/frmCVStudents.h"

void frmCVStudents::Form_Resize() {}
