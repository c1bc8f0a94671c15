// The "Achievement summary" and "Pathways Summary" pages of the students
// window and the vocational-pathway table behind them.
#include "students/frmCVStudents.h"

void frmCVStudents::load_vps() {}

void frmCVStudents::setup_vsfsummary() {}

void frmCVStudents::display_units_and_certs() {}

void frmCVStudents::display_pathways(bool) {}
