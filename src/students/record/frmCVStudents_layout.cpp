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

#include "platform/print/preview.h"
#include "platform/print/print.h"
#include "students/frmCVStudents_parts.h"
#include "students/pathways/pathways.h"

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

    // The search panel centred on the window; the standards panel over the
    // window's left part, to just left of the tab strip; the two provider
    // panels centred.
    picSearch->move((W - picSearch->width()) / 2, (H - picSearch->height()) / 2);
    place_standards_panel();
    for (QWidget* p : {picProvider, picProvs})
        if (p)
            p->move((W - p->width()) / 2, (H - p->height()) / 2);
}

void frmCVStudents::place_standards_panel()
{
    if (!picStandards)
        return;
    picStandards->move(0, 0);
    sized(picStandards, vsiStudent->x() - 10, height());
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

// Courses (twips): the course grid to the page's width; the delete button
// 80 up from the foot with the pathway labels 300 above it; the two
// standards grids share the room between their caption and the delete
// button, the upper half for the standards, the lower for the other
// assessments; the forms panel and the cost strip in their closed places.
void frmCVStudents::layout_courses_page(int W, int H)
{
    if (!sized_twips(vsfCourses, W - 2 * left_twips(vsfCourses), height_twips(vsfCourses)))
        return;
    auto top_twips = [](const QWidget* w) { return ui::twips(w->y()); };
    auto move_top = [](QWidget* w, int top) { w->move(w->x(), ui::px(top)); };
    move_top(cmdDeletecourse, H - height_twips(cmdDeletecourse) - 80);
    const int deleteTop = top_twips(cmdDeletecourse);
    Picture5->move(ui::px(W - ui::twips(Picture6->width())), ui::px(108));
    run("close_cost_strips", [&] { close_cost_strips(); });
    for (QLabel* l : Label23)
        move_top(l, deleteTop - 300);
    move_top(Label14_15, deleteTop - 300);
    const int room = whole(deleteTop - top_twips(Label30[2]) - 1000);
    move_top(Label30[3], whole(top_twips(Label30[2]) + room / 2.0 + 400));
    move_top(Label40[1], top_twips(Label30[3]));
    const int left = left_twips(vsfStudentcourseunits);
    place(vsfStudentcourseunits, vsfStudentcourseunits->x(), ui::px(top_twips(Label30[2]) + height_twips(Label30[2]) + 5));
    if (!sized_twips(vsfStudentcourseunits, W - left - 20, whole(room / 2.0 - 30)))
        return;
    place(vsfStudentcourseothers, ui::px(left), ui::px(top_twips(Label30[3]) + height_twips(Label30[3]) + 5));
    sized_twips(vsfStudentcourseothers, W - left - 20, whole(room / 2.0 - 50));
}

// Achievement summary (pixels): the three grids to the page's width.
void frmCVStudents::layout_summary_page(int W, int)
{
    for (QWidget* g : std::initializer_list<QWidget*>{vsfSummary, vsfCreds, vsfOthers})
        if (!sized(g, W - 2 * g->x(), g->height()))
            return;
}

// Costs summary (pixels): the grid to the page's width and down to 20 above its foot.
void frmCVStudents::layout_costs_page(int W, int H)
{
    sized(vsfCostsummary, W - 2 * vsfCostsummary->x(), H - vsfCostsummary->y() - 20);
}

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

// Pathways Summary (twips): the heading names the student as the boxes show
// her, saved or not; the standards list down to 30 above the foot, the
// pathways preview to 20 in from the right edge and the foot, its pages
// landscape.
void frmCVStudents::layout_pathways_page(int W, int H)
{
    lbl14_9->setText(pathways::pathways_heading(txtPreferred->text(), txtName->text()));
    if (!sized_twips(vsfsds, ui::twips(vsfsds->width()), H - ui::twips(vsfsds->y()) - 30))
        return;
    if (!sized_twips(vsp2Preview, W - left_twips(vsp2Preview) - 20, H - ui::twips(vsp2Preview->y()) - 20))
        return;
    vsp2->setOrientation(print::orLandscape);
}

// The print preview (twips): the preview with equal margins all round.
void frmCVStudents::layout_preview_page(int W, int H)
{
    // "Save as pdf" above the preview.
    const int left = left_twips(vsp1Preview);
    Command4->move(vsp1Preview->x(), 4);
    vsp1Preview->move(vsp1Preview->x(), Command4->y() + Command4->height() + 4);
    sized_twips(vsp1Preview, W - 2 * left, H - ui::twips(vsp1Preview->y()) - 60);
}
