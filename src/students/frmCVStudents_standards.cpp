// The placement's standards, learning plan and visits, and the "Missing
// standards" page of the students window.
#include "students/frmCVStudents.h"

#include "students/frmCVStudents_parts.h"
#include "students/placement_record.h"

using namespace basCV;
using namespace students_window;

// ================================================================ the controls

void frmCVStudents::build_standards_controls()
{
    QWidget* page = picstudent[0];
    vsfStudentunits = at_px(new ui::FlexGrid(page), QStringLiteral("vsfStudentunits"), 8, 398, 988, 62);
    vsfStudentunits->setEditable(true);
    cmdSelectunit[0] = at_px(new QPushButton(QStringLiteral("Select Unit Standards"), page),
                             QStringLiteral("cmdSelectunit_0"), 672, 677, 160, 25);
    connect(cmdSelectunit[0], &QPushButton::clicked, this,
            [this] { run("cmdSelectunit_Click", [&] { cmdSelectunit_Click(0); }); });
}

// The learning-plan drawer at the page's right edge, closed to its handle.
void frmCVStudents::build_plan_panel()
{
    QWidget* page = picstudent[0];
    // The drawer starts closed: its left edge sits one handle's width inside the page and the rest
    // of its 700 pixels lies beyond the right edge. The 375 here is the same figure as the width
    // given to Picture9, so exactly the handle shows.
    Picture8 = at_px(new QWidget(page), QStringLiteral("Picture8"), page->width() - ui::px(375), kPlanTop, 700, 470);
    Picture8->setAutoFillBackground(true);
    ui::set_back_colour(Picture8, 0xF0F0E0);
    Picture9 = at_twips(new HandleStrip(Picture8, QStringLiteral("Learning plan  \u25C2"), 0xC0FFC0,
                                        [this] { run("Picture9_Click", [&] { Picture9_Click(); }); }),
                        QStringLiteral("Picture9"), 0, 0, 375, 6540);
    Label44 = at_px(new QLabel(QStringLiteral("Learning Plan Details for "), Picture8), QStringLiteral("Label44"), 32, 6,
                    640, 20);
    QFont bold = Label44->font();
    bold.setBold(true);
    Label44->setFont(bold);
    vsfPlan = at_px(new ui::FlexGrid(Picture8), QStringLiteral("vsfPlan"), 32, 30, 656, 200);
    vsfPlan->setEditable(true);
    auto* notes = new QLabel(QStringLiteral("Other assessment notes"), Picture8);
    notes->setGeometry(32, 236, 300, 17);
    rtbPlan = at_px(new QPlainTextEdit(Picture8), QStringLiteral("rtbPlan"), 32, 254, 656, 64);
    auto* visits = new QLabel(QStringLiteral("Workplace visits"), Picture8);
    visits->setGeometry(32, 324, 300, 17);
    vsfVisits = at_px(new ui::FlexGrid(Picture8), QStringLiteral("vsfVisits"), 32, 342, 656, 92);
    vsfVisits->setEditable(true);
    Command6 = at_px(new QPushButton(QStringLiteral("Save and close"), Picture8), QStringLiteral("Command6"), 568, 440,
                     120, 24);
    Command6->setAutoFillBackground(true);
    ui::set_back_colour(Command6, ui::kButtonFace);
    // The drawer closes only after a save that succeeded. bPlanopen is tested as well because
    // Picture9_Click toggles: called on a closed drawer it would open it.
    connect(Command6, &QPushButton::clicked, this, [this] {
        if (cmdSaveplacement_Click() && bPlanopen)
            run("Picture9_Click", [&] { Picture9_Click(); });
    });
}

// ================================================================ grids

void frmCVStudents::setup_vsfStudentunits()
{
    // The order of these 19 columns is fixed by other code: save_placement_units copies them by
    // position into a UnitRow, and the summary page writes an edited result into column 5.
    lay_out_grid(vsfStudentunits,
                 {{"Unit", 700}, {"Version", 500}, {"Title", 3000}, {"Lev", 400}, {"Credits", 600}, {"Result", 600},
                  {"Provider (Right-click)", 2000}, {"Code", 700}, {"Assessor (Right-click)", 2000}, {"Cost", 700},
                  {"Order No", 900}, {"Paid", 500}, {"Inv No", 900}, {"Date Given", 1100},
                  {"Completion Due date", 1100}, {"Sent for Marking date", 1100}, {"Completed", 900},
                  {"Resubmission date", 1100}, {"Resent date", 1100}},
                 15);
}

void frmCVStudents::setup_vsfvisits()
{
    lay_out_grid(vsfVisits, {{"Who", 1800}, {"Date", 1100}, {"Visited", 900}, {"Comment", 5000}}, 11);
}

void frmCVStudents::setup_vsfplan() { lay_out_grid(vsfPlan, {{"Goal or Task", 7000}, {"Date completed", 1500}}, 20); }

// Writes the visits from row 1 down and clears nothing first, so rows below the last visit keep
// the text they had.
void frmCVStudents::display_visits(const QString& sVisits)
{
    const auto rows = students::read_visits(sVisits);
    ui::FlexGrid* g = vsfVisits;
    // Row 0 holds the headings, so n visits need n + 1 rows. With 11 rows, 10 visits fit as they
    // are and 11 visits enlarge the grid to 12. The grid is not shrunk here.
    if (int(rows.size()) >= g->Rows())
        g->setRows(int(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            g->setTextMatrix(int(r) + 1, c, rows[r][size_t(c)]);
}

// Entry i is grid row i + 1. Blank rows are returned too, so whoever takes the list has to deal
// with empty entries.
std::vector<std::array<QString, 2>> frmCVStudents::plan_rows() const
{
    std::vector<std::array<QString, 2>> rows;
    for (int r = 1; r < vsfPlan->Rows(); ++r)
        rows.push_back({vsfPlan->TextMatrix(r, 0), vsfPlan->TextMatrix(r, 1)});
    return rows;
}

// Reads the four columns in the order display_visits fills them, blank rows included.
std::vector<std::array<QString, 4>> frmCVStudents::visit_rows() const
{
    std::vector<std::array<QString, 4>> rows;
    for (int r = 1; r < vsfVisits->Rows(); ++r)
        rows.push_back({vsfVisits->TextMatrix(r, 0), vsfVisits->TextMatrix(r, 1), vsfVisits->TextMatrix(r, 2),
                        vsfVisits->TextMatrix(r, 3)});
    return rows;
}

// ================================================================ storing the standards

bool frmCVStudents::save_placement_units()
{
    if (view_only())
        return false;
    // The grid is copied before the placement may be saved below, so what gets stored is the text
    // as it stood when this method was called, whatever that save does to the grid.
    std::vector<students::UnitRow> rows;
    for (int r = 1; r < vsfStudentunits->Rows(); ++r) {
        students::UnitRow row;
        for (int c = 0; c < 19; ++c)
            row[size_t(c)] = vsfStudentunits->TextMatrix(r, c);
        rows.push_back(row);
    }
    // A placement not yet stored is saved first.
    if (lCurrplacement < 1) {
        // A placement without a name, or with the area still at "Select", is not saved on the
        // user's behalf; the units stay unstored and the caller gets false.
        if (txtPlacement->text().isEmpty() || cmbArea->currentText() == QLatin1String("Select")) {
            ui::MsgBox(QStringLiteral("Please 'Save changes' to this new placement before attaching units"), ui::vbOKOnly);
            return false;
        }
        if (!cmdSaveplacement_Click())
            return false;
    }
    // The lambda captures by reference, so it uses the value lCurrplacement has after the save
    // above and not the one tested at the start.
    const bool stored = run("save_placement_units",
                            [&] { students::store_placement_units(year_db(), lCurrstudent, lCurrplacement, rows); });
    // The pathway labels are refreshed whether or not the rows were stored; only the return value
    // tells the caller which it was.
    show_placement_pathways();
    return stored;
}

// ================================================================ the drawer

void frmCVStudents::Picture9_Click()
{
    // Both positions are measured from the page's right edge. On a page 1000 pixels wide the
    // 700-pixel drawer opens at x = 300, and closed it leaves just the width of Picture9 visible.
    QWidget* page = picstudent[0];
    if (!bPlanopen) {
        Picture8->move(page->width() - Picture8->width(), kPlanTop);
        bPlanopen = -1;
        // Raised on opening so that the drawer covers the page's other controls, which are its
        // siblings.
        Picture8->raise();
    } else {
        Picture8->move(page->width() - Picture9->width(), kPlanTop);
        bPlanopen = 0;
    }
}

void frmCVStudents::cmdSelectunit_Click(int) {}

void frmCVStudents::setup_vsfmissing() {}

void frmCVStudents::display_missing() {}
