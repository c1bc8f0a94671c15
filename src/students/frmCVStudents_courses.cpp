// The "Courses" page of the students window and the student's costs: the
// student's courses, a course's standards and other assessments, the cost
// items and the "Costs summary" page.
#include "students/frmCVStudents.h"

#include "students/frmCVStudents_parts.h"
#include "courses/frmCVSetcourses.h"

using namespace students_window;

void frmCVStudents::build_courses_page()
{
    vsfCourses = at_twips(new ui::FlexGrid(picstudent[1]), QStringLiteral("vsfCourses"), 120, 480, 15000, 1800);
    cmdSetupcourses = at_twips(new QPushButton(QStringLiteral("Specify Courses"), picstudent[1]),
                               QStringLiteral("cmdSetupcourses"), 13320, 60, 1800, 360);
    ui::set_back_colour(cmdSetupcourses, 0xC0FFC0);
    connect(cmdSetupcourses, &QPushButton::clicked, this, [this] { cmdSetupcourses_Click(); });
}

void frmCVStudents::cmdSetupcourses_Click() { courses::specify_courses(this, sOldprovider); }

// ---------------------------------------------------------------- hooks

void frmCVStudents::close_cost_strips() { bPlacementcostsout = 0; }

void frmCVStudents::setup_vsfStudentcosts(int) {}

void frmCVStudents::setup_vsfstudentcourseunits() {}

void frmCVStudents::setup_vsfstudentcourseothers() {}

void frmCVStudents::setup_vsfcostsummary() {}

void frmCVStudents::setup_vsfcourses()
{
    // Both course grids: the same ten columns, heading row only.
    const char* const headings[] = {"ID",       "Course",  "Start date", "End date", "Duration",
                                    "Provider", "Contact", "Phone",      "Cell",     "Course ID"};
    for (ui::FlexGrid* g : {vsfCourses, vsfCoursesO}) {
        g->Clear();
        g->setCols(10);
        g->setRows(1);
        for (int c = 0; c < 10; ++c)
            g->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
    }
}

void frmCVStudents::display_courses() {}

void frmCVStudents::display_course(int) {}

void frmCVStudents::clear_course(int) { lCurrcourse = -999; }

void frmCVStudents::load_current_courses() {}

void frmCVStudents::display_costs() {}
