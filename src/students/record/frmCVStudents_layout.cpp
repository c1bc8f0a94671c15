// Laying the students window out when its size changes: the frame (the tab
// strip, the student list panel, the button block at the bottom and the
// centred panels), then each tab page its own controls, in the page's own
// units (pixels or twips). Controls anchor to the right and bottom edges and
// grids stretch with the page; whatever no rule names keeps its design place.
// A size that would come out below zero is never applied: the handler stops
// there and its remaining rules wait for the next resize. A resize puts every
// slide-out panel back in its closed place, its open mark cleared.
//
// Each page's rules are one function below; the rules of a page's controls
// are added to that page's function as the controls are built.
#include "students/frmCVStudents.h"

#include "students/frmCVStudents_parts.h"

#include <cmath>

using namespace students_window;

namespace {

// Sets a control's width and height (pixels); false, and nothing set, when
// either is below zero.
bool sized(QWidget* w, int width, int height)
{
    if (width < 0 || height < 0)
        return false;
    w->resize(width, height);
    return true;
}

// The same in twips, for the pages that measure in twips.
bool sized_twips(QWidget* w, int width, int height)
{
    return width >= 0 && height >= 0 && sized(w, ui::px(width), ui::px(height));
}

// Moves a control's top-left corner (pixels).
void place(QWidget* w, int left, int top) { w->move(left, top); }

int left_twips(const QWidget* w) { return ui::twips(w->x()); }
int height_twips(const QWidget* w) { return ui::twips(w->height()); }

// A fraction of a size as a whole number, halves to even.
int whole(double v) { return int(std::nearbyint(v)); }

}  // namespace

void frmCVStudents::wire_layout()
{
    setMinimumSize(kSmallestWidth, kSmallestHeight);
    for (int i = 0; i < int(picstudent.size()); ++i)
        ui::on_resize(picstudent[size_t(i)], [this, i] { run("picStudent_Resize", [&] { picStudent_Resize(i); }); });
}

// ================================================================ the window's frame (pixels)

void frmCVStudents::Form_Resize()
{
    const int W = width();
    const int H = height();
    // A minimised window has no room: nothing moves.
    if (vsiStudent->x() >= W)
        return;
    if (!sized(vsiStudent, W - vsiStudent->x() - 4, H - 4))
        return;

    // The student list panel, closed to its handle.
    Picture1->setGeometry(0, 0, Picture1->width(), H);
    Picture2->setGeometry(0, 0, Picture1->width(), H);
    bListopen = 0;
    if (!sized(vsfpickkids, vsfpickkids->width(), Picture2->height() - vsfpickkids->y() - 34))
        return;

    // The bottom block: three rows of buttons 10 pixels above the bottom
    // edge, 5 pixels apart, each keeping its left edge.
    cmdPrint->move(cmdPrint->x(), H - cmdPrint->height() - 10);
    cmdDelete->move(cmdDelete->x(), cmdPrint->y() - cmdDelete->height() - 5);
    cmdSearch->move(cmdSearch->x(), cmdDelete->y());
    cmdAddnew->move(cmdAddnew->x(), cmdDelete->y() - cmdAddnew->height() - 5);
    cmdSave->move(cmdSave->x(), cmdAddnew->y());
    for (QPushButton* b : Command2)
        b->move(b->x(), cmdPrint->y());

    // The search panel centred on the window.
    picSearch->move((W - picSearch->width()) / 2, (H - picSearch->height()) / 2);
}

// ================================================================ the tab pages

void frmCVStudents::picStudent_Resize(int Index)
{
    QWidget* page = picstudent[size_t(Index)];
    const int w = page->width();
    const int h = page->height();
    switch (Index) {
    case 6: layout_overview_page(ui::twips(w), ui::twips(h)); break;
    case 0: layout_placements_page(w, h); break;
    case 1: layout_courses_page(ui::twips(w), ui::twips(h)); break;
    case 2: layout_summary_page(w, h); break;
    case 3: layout_costs_page(w, h); break;
    case 4: layout_notes_page(w, h); break;
    case 5: layout_contacts_page(w, h); break;
    case 7: layout_pathways_page(ui::twips(w), ui::twips(h)); break;
    case 8: layout_preview_page(ui::twips(w), ui::twips(h)); break;
    default: break;
    }
}

// Overview (twips): the two grids follow the page's width; then the
// Placements page is laid out as well.
void frmCVStudents::layout_overview_page(int W, int)
{
    if (!sized_twips(vsfPlacementsO, W - left_twips(vsfPlacementsO) - 60, height_twips(vsfPlacementsO)))
        return;
    if (!sized_twips(vsfCoursesO, W - left_twips(vsfCoursesO) - 60, height_twips(vsfCoursesO)))
        return;
    layout_placements_page(picstudent[0]->width(), picstudent[0]->height());
}

// Placements (pixels): the detail tabs beside the employer frame, the grids
// and the tabs to the right edge, the standards down to the buttons at the
// foot, the pathway labels under the standards, both drawers closed at the
// right edge.
void frmCVStudents::layout_placements_page(int W, int H)
{
    place(vsiPlacement, Frame4->x() + Frame4->width() + 15, vsiPlacement->y());
    if (!sized(vsfPlacements, W - 2 * vsfPlacements->x(), vsfPlacements->height()))
        return;
    if (!sized(vsfStudentunits, W - vsfStudentunits->x() - 30, H - vsfStudentunits->y() - 60))
        return;
    if (!sized(vsiPlacement, W - vsiPlacement->x() - 30, vsiPlacement->height()))
        return;
    place(cmdAddplacement, cmdAddplacement->x(), H - cmdAddplacement->height() - 10);
    for (QPushButton* b : {cmdDeleteplacement, cmdSaveplacement, cmdMemorise, cmdSelectunit[0]})
        place(b, b->x(), cmdAddplacement->y());
    // Both drawers at their closed places, their open marks cleared with
    // them, so that the next click on a handle opens its drawer.
    Picture3->setGeometry(W - Picture4->width(), 7, Picture3->width(), kFormsLayoutHeight);
    bFormsopen = 0;
    place(Picture8, W - Picture9->width(), kPlanTop);
    bPlanopen = 0;
    // The learning plan's handle shows below the forms' one.
    Picture8->raise();
    // The placement cost strip back in its narrow place.
    run("close_cost_strips", [&] { close_cost_strips(); });
    const int labels = vsfStudentunits->y() + vsfStudentunits->height() + 4;
    for (QLabel* l : Label22)
        place(l, l->x(), labels);
    place(Label14[14], Label14[14]->x(), labels);
}

// Courses (twips).
void frmCVStudents::layout_courses_page(int W, int)
{
    if (!sized_twips(vsfCourses, W - 2 * left_twips(vsfCourses), height_twips(vsfCourses)))
        return;
    run("close_cost_strips", [&] { close_cost_strips(); });
}

// Achievement summary (pixels): its grids' rules join here with the grids.
void frmCVStudents::layout_summary_page(int, int) {}

// Costs summary (pixels): its grid's rule joins here with the grid.
void frmCVStudents::layout_costs_page(int, int) {}

// Notes (pixels): the notes box takes the page's width and the upper part of
// its height, the loans grid the rest below its caption; the notes grid
// covers the notes box's place (below an earlier year's document when one
// is shown), so that it never reaches over the loans. "Print Notes" keeps its
// place unless that lies beyond the notes' right edge.
void frmCVStudents::layout_notes_page(int W, int H)
{
    if (!sized(rtb1, W - 2 * rtb1->x(), whole(0.6 * H) - rtb1->y() - 20))
        return;
    Label28_1->move(Label28_1->x(), rtb1->y() + rtb1->height() + 10);
    place(vsfLoaned, vsfLoaned->x(), Label28_1->y() + Label28_1->height() + 10);
    if (!sized(vsfLoaned, rtb1->width(), H - Label28_1->y() - Label28_1->height() - 30))
        return;
    place_notes_grid();
    cmdPrintnotes->move(std::max(0, std::min(kPrintnotesLeft, rtb1->x() + rtb1->width() - cmdPrintnotes->width())),
                        cmdPrintnotes->y());
}

// Contacts and Medical (pixels): the frames keep their places; the doctors
// panel keeps its place unless that would take it past the page's right
// edge, so that its Close button stays in reach.
void frmCVStudents::layout_contacts_page(int W, int)
{
    picDoctors->move(std::max(0, std::min(ui::px(kDoctorsLeft), W - picDoctors->width())), picDoctors->y());
}

// Pathways Summary (twips): its heading and preview join here as they are built.
void frmCVStudents::layout_pathways_page(int, int) {}

// The print preview (twips): the preview's rule joins here with the preview.
void frmCVStudents::layout_preview_page(int, int) {}
