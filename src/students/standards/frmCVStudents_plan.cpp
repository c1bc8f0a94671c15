// The learning-plan drawer of the students window: the goals and tasks of
// the placement shown, its other assessment notes and its workplace visits.
// The plan is stored with the placement; the visits whenever an edit is
// accepted or the focus leaves their grid.
#include "students/frmCVStudents.h"

#include "students/frmCVStudents_parts.h"
#include "students/placements/placement_record.h"
#include "students/standards/placement_standards.h"

#include <QDate>
#include <QTimer>
#include <algorithm>

using namespace basCV;
using namespace students_window;

namespace {

// Texts the stored plan and visits divide their records and fields with.
const QString kStoredDividers = QStringLiteral("|~");

// The visits grid's rows under its headings, each with whether it was read
// from a record of the older form.
struct VisitRows {
    std::vector<students::VisitRow> rows;
    std::vector<bool> older;
};
VisitRows visit_rows(const ui::FlexGrid* g, const std::vector<bool>& olderRows)
{
    VisitRows out;
    for (int r = 1; r < g->Rows(); ++r) {
        out.rows.push_back({g->TextMatrix(r, 0), g->TextMatrix(r, 1), g->TextMatrix(r, 2), g->TextMatrix(r, 3)});
        out.older.push_back(size_t(r) < olderRows.size() && olderRows[size_t(r)]);
    }
    return out;
}

}  // namespace

// The drawer at the page's right edge, closed to its handle.
void frmCVStudents::build_plan_panel()
{
    QWidget* page = picstudent[0];
    Picture8 = ui::placed_px(new QWidget(page), QStringLiteral("Picture8"), page->width() - ui::px(375), kPlanTop, 700, 470);
    Picture8->setAutoFillBackground(true);
    ui::set_back_colour(Picture8, 0xF0F0E0);
    Picture9 = ui::placed(new HandleStrip(Picture8, QStringLiteral("Learning plan  \u25C2"), 0xC0FFC0,
                                        [this] { run("Picture9_Click", [&] { Picture9_Click(); }); }),
                        QStringLiteral("Picture9"), 0, 0, 375, 6540);
    Label44 = ui::placed_px(new QLabel(QStringLiteral("Learning plan"), Picture8), QStringLiteral("Label44"), 32, 6, 640, 20);
    QFont bold = Label44->font();
    bold.setBold(true);
    Label44->setFont(bold);
    Label45[0] = ui::placed_px(new QLabel(QStringLiteral("Learning goals and key tasks "), Picture8), element("Label45", 0), 32,
                       28, 300, 17);
    vsfPlan = ui::placed_px(new ui::FlexGrid(Picture8), QStringLiteral("vsfPlan"), 32, 46, 580, 184);
    vsfPlan->setEditable(true);
    vsfPlan->setBarredCharacters(kStoredDividers);
    Label46 = ui::placed_px(new QLabel(QStringLiteral("Move task"), Picture8), QStringLiteral("Label46"), 620, 60, 76, 17);
    Command7[0] = ui::placed_px(new QPushButton(QStringLiteral("Up"), Picture8), element("Command7", 0), 620, 80, 68, 24);
    Command7[1] = ui::placed_px(new QPushButton(QStringLiteral("Down"), Picture8), element("Command7", 1), 620, 108, 68, 24);
    Label45[1] = ui::placed_px(new QLabel(QStringLiteral("Other assessment notes"), Picture8), element("Label45", 1), 32, 236,
                       300, 17);
    rtbPlan = ui::placed_px(new QPlainTextEdit(Picture8), QStringLiteral("rtbPlan"), 32, 254, 656, 64);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    rtbPlan->setFont(arial);
    Label45[2] = ui::placed_px(new QLabel(QStringLiteral("Workplace visits"), Picture8), element("Label45", 2), 32, 324, 300, 17);
    vsfVisits = ui::placed_px(new ui::FlexGrid(Picture8), QStringLiteral("vsfVisits"), 32, 342, 656, 92);
    vsfVisits->setEditable(true);
    vsfVisits->setBarredCharacters(kStoredDividers);
    Command6 = ui::placed_px(new QPushButton(QStringLiteral("Save and close"), Picture8), QStringLiteral("Command6"), 568, 440,
                     120, 24);
    Command6->setAutoFillBackground(true);
    ui::set_back_colour(Command6, ui::kButtonFace);

    connect(Command6, &QPushButton::clicked, this, [this] { run("Command6_Click", [&] { Command6_Click(); }); });
    for (int i = 0; i < 2; ++i)
        connect(Command7[size_t(i)], &QPushButton::clicked, this, [this, i] { Command7_Click(i); });
    connect(vsfPlan, &ui::FlexGrid::EnterCell, this, [this] { vsfPlan_EnterCell(); });
    connect(vsfPlan, &ui::FlexGrid::BeforeEdit, this, [this](int r, int c, bool& cancel) { vsfPlan_BeforeEdit(r, c, cancel); });
    connect(vsfPlan, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfPlan_AfterEdit(r, c); });
    // The notes are stored with the plan: typed, they mark it unsaved as a
    // goal does, so that they are offered before anything takes their place.
    // A plan shown or emptied by the window is no edit.
    connect(rtbPlan, &QPlainTextEdit::textChanged, this, [this] {
        if (!bLoadingplacement && lCurrplacement > 0)
            ui::set_back_colour(Command6, ui::kLightRed);
    });
    connect(vsfVisits, &ui::FlexGrid::BeforeEdit, this, [this](int r, int c, bool& cancel) {
        // A cell whose list of visitors cannot be read (told) does not
        // open: an edit that could not begin has nothing to store. The grid
        // is left without a current cell, so that the next click on the
        // cell enters it and tries again.
        if (run("vsfVisits_BeforeEdit", [&] { vsfVisits_BeforeEdit(r, c, cancel); }))
            return;
        cancel = true;
        QTimer::singleShot(0, vsfVisits, [g = vsfVisits] {
            if (!g->isEditing())
                g->setRow(-1);
        });
    });
    connect(vsfVisits, &ui::FlexGrid::EnterCell, this, [this] { vsfVisits_EnterCell(); });
    connect(vsfVisits, &ui::FlexGrid::AfterEdit, this,
            [this](int r, int c) { run("vsfVisits_AfterEdit", [&] { vsfVisits_AfterEdit(r, c); }); });
    connect(vsfVisits, &ui::FlexGrid::LostFocus, this, [this] {
        run("vsfVisits_LostFocus", [&] { save_visits(true); });
        // A row left out of the visits (a comment without its Who) is told
        // as the grid is left; it stays on the screen to be completed.
        const QString notKept = basCV::rows_not_kept_told({visit_rows_not_kept()}, false);
        if (!notKept.isEmpty())
            ui::MsgBox(notKept, ui::vbExclamation);
    });
    connect(vsfVisits, &ui::FlexGrid::MouseMove, this,
            [this](int b, int s, float x, float y) { vsfVisits_MouseMove(b, s, x, y); });
}

// ================================================================ the learning plan

void frmCVStudents::setup_vsfplan()
{
    lay_out_grid(vsfPlan, {{"Goal or Task", 7000}, {"Date completed", 1500}}, 20);
    vsfPlan->setFixedCols(0);
    // The plan is laid out afresh: no edit of it is left unsaved.
    if (Command6)
        ui::set_back_colour(Command6, ui::kButtonFace);
}

// A user who may only view students has no plan she could store.
bool frmCVStudents::plan_unsaved() const
{
    return Command6 && !view_only() && ui::back_colour(Command6) == ui::kLightRed;
}

bool frmCVStudents::settle_plan()
{
    // A goal or date still in its editor is taken into the grid first: it
    // was typed as much as one ended with Enter.
    if (vsfPlan && vsfPlan->isEditing())
        vsfPlan->FinishEditing();
    if (!plan_unsaved())
        return true;
    // Only No throws the goals away: the question left by Escape or closed
    // keeps the placement shown with them, as a refused save does.
    return ui::offer_to_save(
        QStringLiteral("Save changes to the learning plan?"),
        [this] {
            cmdSaveplacement_Click();
            return !plan_unsaved();
        },
        [this] {
            // The goals go: the plan is shown again as the file holds it, so
            // that a save of the placement's other edits that follows does
            // not store them.
            const ShownPlan shown = shownPlan_;
            show_plan(shown.title, shown.tasks, shown.arrangements);
        },
        ui::vbQuestion);
}

namespace {

// The plan grid's rows under its headings as the save reads them: each
// row, the record it was read from (null for a row begun in the grid),
// whether that record holds no "|", and the text that followed the plan's
// last "~" with its row.
struct PlanGrid {
    std::vector<students::PlanRow> rows;
    std::vector<bool> whole;
    std::vector<QString> stored;
    QString open;
    int openRow = -1;
};
PlanGrid plan_grid(const ui::FlexGrid* g)
{
    PlanGrid out;
    for (int r = 1; r < g->Rows(); ++r) {
        out.rows.push_back({g->TextMatrix(r, 0), g->TextMatrix(r, 1)});
        // A row holds its stored record in a list, or as a text the one that
        // followed the plan's last "~".
        const QVariant data = g->RowData(r);
        QString record;
        if (data.typeId() == QMetaType::QString) {
            out.open = data.toString();
            out.openRow = r - 1;
            record = out.open;
        } else if (data.typeId() == QMetaType::QStringList) {
            record = data.toStringList().value(0, QStringLiteral(""));
        }
        out.stored.push_back(record);
        out.whole.push_back(!record.isNull() && !record.contains(QLatin1Char('|')));
    }
    return out;
}

}  // namespace

QString frmCVStudents::plan_text() const
{
    const PlanGrid p = plan_grid(vsfPlan);
    return students::write_plan(p.rows, p.whole, p.open, p.openRow, p.stored);
}

QString frmCVStudents::plan_rows_not_kept() const
{
    if (view_only() || lCurrplacement <= 0)
        return QString();
    const PlanGrid p = plan_grid(vsfPlan);
    return students::plan_not_kept(p.rows, p.whole, p.open, p.openRow, p.stored);
}

void frmCVStudents::Picture9_Click()
{
    QWidget* page = picstudent[0];
    if (!bPlanopen) {
        if (lCurrplacement <= 0) {
            ui::MsgBox(QStringLiteral("Please select a placement prior to clicking here"));
            return;
        }
        // Open, the drawer stands at the page's left edge. On a page too
        // short for it it opens higher up, so that its foot (the visits and
        // "Save and close") stays on the page.
        Picture8->move(0, std::max(0, std::min(kPlanTop, page->height() - Picture8->height())));
        bPlanopen = -1;
        Picture8->raise();
        return;
    }
    if (plan_unsaved()) {
        // No closes the drawer with the edits kept in the grid; the question
        // left by Escape or closed keeps the drawer open with them.
        const int answer = ui::MsgBox(QStringLiteral("Save changes?"), ui::vbYesNo | ui::vbQuestion | ui::kEscapeCancels);
        if (answer == ui::vbYes)
            cmdSaveplacement_Click();
        else if (answer != ui::vbNo)
            return;
    }
    Picture8->move(page->width() - Picture9->width(), kPlanTop);
    bPlanopen = 0;
}

void frmCVStudents::Command6_Click()
{
    // A save that stored the placement but left out a row of the plan (told)
    // keeps the drawer open on that row, to be completed or emptied.
    if (cmdSaveplacement_Click() && plan_unsaved())
        return;
    // The panel closes, asking again when the save did not take place. The
    // save that stores the placement returns the button to its face; one
    // that failed or was refused leaves it light red: the edits are still
    // only in the grid.
    Picture9_Click();
}

void frmCVStudents::Command7_Click(int Index)
{
    ui::FlexGrid* g = vsfPlan;
    const int r = g->Row();
    if (r < 1)
        return;
    const int other = Index == 0 ? r - 1 : r + 1;
    if (other < 1 || other >= g->Rows())
        return;
    for (int c = 0; c < 2; ++c) {
        const QString t = g->TextMatrix(r, c);
        g->setTextMatrix(r, c, g->TextMatrix(other, c));
        g->setTextMatrix(other, c, t);
    }
    // A record kept whole goes with its row.
    const QVariant data = g->RowData(r);
    g->setRowData(r, g->RowData(other));
    g->setRowData(other, data);
    g->setRow(other);
}

void frmCVStudents::vsfPlan_EnterCell()
{
    // A user who may only view students reads the plan: no editor opens.
    if (!bLoadingplacement && vsfPlan->Row() > 0 && !view_only())
        vsfPlan->EditCell();
}

void frmCVStudents::vsfPlan_BeforeEdit(int Row, int Col, bool&)
{
    if (Row > 0)
        sPlanbefore = vsfPlan->TextMatrix(Row, Col);
    if (Col == 1 && Row > 0 && vsfPlan->TextMatrix(Row, 1).isEmpty() && !vsfPlan->TextMatrix(Row, 0).isEmpty())
        vsfPlan->setTextMatrix(Row, 1, basCV::today_text());
}

void frmCVStudents::vsfPlan_AfterEdit(int Row, int Col)
{
    ui::FlexGrid* g = vsfPlan;
    // A cell that ends as it began (a typing undone) is no edit: its text
    // stays as stored, unchecked.
    if (g->TextMatrix(Row, Col) == sPlanbefore)
        return;
    // A date typed in a row without its goal stays in its cell: the save
    // tells that the row is not stored, so that it is completed or emptied.
    if (Col == 1 && !g->TextMatrix(Row, 1).isEmpty())
        if (const auto date = students::typed_date(g->TextMatrix(Row, 1)))
            g->setTextMatrix(Row, 1, *date);
    ui::set_back_colour(Command6, ui::kLightRed);
}

// ================================================================ the visits

void frmCVStudents::setup_vsfvisits()
{
    lay_out_grid(vsfVisits, {{"Who", 1200}, {"Date", 1200}, {"Visited", 800}, {"Comment", 400}}, 12);
    vsfVisits->setExtendLastCol(true);
    bOldervisit.assign(12, false);
    visitsStored_.clear();
    visitsOpen_.clear();
    visitsOpenRow_ = -1;
    visitsShown_ = visits_text();
    visitsOwed_ = false;
}

void frmCVStudents::display_visits(const QString& sVisits)
{
    ui::FlexGrid* g = vsfVisits;
    g->setRows(1);
    std::vector<bool> older;
    QString open;
    std::vector<QString> stored;
    const auto rows = students::read_visits(sVisits, &older, &open, &stored);
    bOldervisit.assign(1, false);
    // Each row's record, written back as it stands while the row shows it.
    visitsStored_ = stored;
    // The text after the last "~" is held for its row, the last visit, to be
    // written back as it is while the row is untouched.
    visitsOpen_ = open;
    visitsOpenRow_ = open.isEmpty() ? -1 : int(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = g->AddItem();
        for (int c = 0; c < 4; ++c)
            g->setTextMatrix(r, c, rows[i][size_t(c)]);
        bOldervisit.push_back(older[i]);
    }
    g->setRows(g->Rows() + 12);
    bOldervisit.resize(size_t(g->Rows()), false);
    visitsShown_ = sVisits;
    visitsOwed_ = false;
}

QString frmCVStudents::visits_text() const
{
    const VisitRows read = visit_rows(vsfVisits, bOldervisit);
    return students::write_visits(read.rows, read.older, visitsOpen_, visitsOpenRow_ - 1, visitsStored_);
}

QString frmCVStudents::visit_rows_not_kept() const
{
    if (view_only() || lCurrplacement <= 0)
        return QString();
    const VisitRows read = visit_rows(vsfVisits, bOldervisit);
    return students::visits_not_kept(read.rows, read.older, visitsStored_);
}

void frmCVStudents::save_visits(bool leaving)
{
    if (view_only() || unloaded_ || lCurrplacement <= 0)
        return;
    const QString text = visits_text();
    if (text == visitsShown_ || (leaving && visitsOwed_))
        return;
    visitsOwed_ = true;
    year_db().execute(QStringLiteral("Update [Placements] set [Visits] = ? where [Student ID] = ? and [ID] = ?"),
                      {text, lCurrstudent, lCurrplacement});
    visitsShown_ = text;
    visitsOwed_ = false;
}

void frmCVStudents::vsfVisits_BeforeEdit(int Row, int Col, bool&)
{
    if (Row < 1)
        return;
    sVisitbefore = vsfVisits->TextMatrix(Row, Col);
    if (Col != 0) {
        vsfVisits->setComboList(QString());
        // An empty date cell takes today's date as the edit's own text, so
        // that the edit ended as it stands accepts it: stored and memorised.
        if (Col == 1 && sVisitbefore.isEmpty())
            vsfVisits->setTextMatrix(Row, 1, basCV::today_text());
        return;
    }
    const QString visitors = get_global_default(QStringLiteral("Visitors"));
    vsfVisits->setComboList(visitors.isEmpty() ? QStringLiteral("Work Broker|") + sAssessorlist : visitors);
}

void frmCVStudents::vsfVisits_EnterCell()
{
    ui::FlexGrid* g = vsfVisits;
    const int r = g->Row();
    // A user who may only view students reads the visits: no editor opens.
    if (r < 1 || view_only())
        return;
    // An empty date cell is offered today's date as its editor opens.
    g->EditCell();
}

void frmCVStudents::vsfVisits_AfterEdit(int Row, int Col)
{
    ui::FlexGrid* g = vsfVisits;
    if (Row < 1 || unloaded_)
        return;
    const QString text = g->TextMatrix(Row, Col);
    if (Col == 1) {
        // A date cell that ends as it began (a typing undone) keeps its text
        // unchecked, a date in another form or no date alike.
        if (text == sVisitbefore)
            return;
        if (text.isEmpty()) {
            ui::MsgBox(QStringLiteral("Invalid date"));
            return;
        }
        const auto date = students::typed_date(text);
        if (!date) {
            ui::MsgBox(QStringLiteral("Invalid date"));
            g->setTextMatrix(Row, Col, QString());
            return;
        }
        g->setTextMatrix(Row, Col, *date);
        sMemoriseddate = *date;
        save_visits();
        return;
    }
    if (Col == 0) {
        // A row given a visitor, or whose visitor was removed, is a visit of
        // the present form from now on.
        const bool removed = text == QLatin1String("Remove");
        if (removed)
            g->setTextMatrix(Row, 0, QString());
        if ((removed || !text.isEmpty()) && size_t(Row) < bOldervisit.size())
            bOldervisit[size_t(Row)] = false;
    }
    save_visits();
}

void frmCVStudents::vsfVisits_MouseMove(int, int, float, float)
{
    ui::FlexGrid* g = vsfVisits;
    const int r = g->MouseRow();
    const int c = g->MouseCol();
    g->setToolTipText(r >= 1 && r < g->Rows() && (c == 0 || c == 3) ? g->TextMatrix(r, c) : QString());
}
