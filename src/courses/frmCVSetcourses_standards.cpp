// The course's standards and other assessments: the assessor choices and the
// pathway table, editing the two course grids with their saving and carry to
// the students, removing a standard or an assessment, the standards picker,
// and the realigning of the students' standard versions on closing.
#include "config/RegisterFields.h"
#include "config/frmCVAssessor.h"
#include "courses/frmCVSetcourses.h"
#include "courses/frmCVSetcourses_parts.h"
#include "courses/frmCVas.h"
#include "courses/standards.h"
#include "platform/text/length.h"
#include "platform/ui/unkept_row.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <functional>

using namespace setcourses;

namespace {

// Course standards grid columns.
enum UnitCol { cID = 0, cUnit = 1, cVer = 2, cTitle = 3, cLevel = 4, cCreds = 5, cAssessor = 6, cCost = 7 };
// Other-assessments grid columns.
enum OtherCol { oID = 0, oObjective = 1, oCode = 2, oCost = 3 };

bool no_course(std::int64_t id) { return id == 0 || id == -999; }

// A typed cost that is no amount is refused and the cell given back what it
// held; true when the cost stands.
bool cost_accepted(ui::FlexGrid* g, int row, int col, const QString& before)
{
    if (basCV::typed_cost(g->TextMatrix(row, col)))
        return true;
    ui::MsgBox(QStringLiteral("Invalid cost - please re-enter"));
    g->setTextMatrix(row, col, before);
    return false;
}

// Saves through `save`, putting the cost question once a run: when the save
// meets a student's cost that differs, the user is asked (`what` names the
// cost), the marker set, and the save run again with the answer.
void save_asking_cost(const QString& what, bool& asked, const std::function<void(courses::CostAnswer)>& save)
{
    try {
        save(asked ? courses::CostAnswer::Keep : courses::CostAnswer::Ask);
    } catch (const courses::CostQuestion&) {
        const bool yes = ui::MsgBox(what + basCV::kCr + QStringLiteral("Do you wish to change it on students taking this course?"),
                                    ui::vbYesNo) == ui::vbYes;
        asked = true;
        save(yes ? courses::CostAnswer::Apply : courses::CostAnswer::Keep);
    }
}

// The picker grid's layout.
const std::pair<const char*, int> kPickerCols[] = {{"Code", 700}, {"Ver", 500},    {"Level", 500},
                                                   {"Creds", 500}, {"Title", 1000}, {"Domain", 1000}};

}  // namespace

void frmCVSetcourses::wire_standards()
{
    ui::FlexGrid* u = vsfCourseunits;
    u->installEventFilter(this);
    connect(u, &ui::FlexGrid::Click, this, [this] { vsfCourseunits_Click(); });
    connect(u, &ui::FlexGrid::EnterCell, this, [this] { vsfCourseunits_EnterCell(); });
    connect(u, &ui::FlexGrid::BeforeEdit, this,
            [this](int r, int c, bool& cancel) { vsfCourseunits_BeforeEdit(r, c, cancel); });
    connect(u, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfCourseunits_AfterEdit(r, c); });
    connect(u, &ui::FlexGrid::MouseDown, this,
            [this](int b, int s, float x, float y) { vsfCourseunits_MouseDown(b, s, x, y); });
    connect(u, &ui::FlexGrid::MouseMove, this,
            [this](int b, int s, float x, float y) { vsfCourseunits_MouseMove(b, s, x, y); });
    connect(cmdSelectunit[1], &QPushButton::clicked, this, [this] { cmdSelectunit_Click(1); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });

    ui::FlexGrid* o = vsfCourseother;
    // Typing on a cell opens its editor, as a click does: a cell reached by
    // Tab (the Code, the Cost) takes what is typed next.
    o->setEditable(true);
    o->installEventFilter(this);
    connect(o, &ui::FlexGrid::Click, this, [this] { vsfCourseother_Click(); });
    connect(o, &ui::FlexGrid::BeforeEdit, this,
            [this](int r, int c, bool& cancel) { vsfCourseother_BeforeEdit(r, c, cancel); });
    connect(o, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfCourseother_AfterEdit(r, c); });
    connect(o, &ui::FlexGrid::MouseDown, this,
            [this](int b, int s, float x, float y) { vsfCourseother_MouseDown(b, s, x, y); });
    // A standard is stored once its row has a number and a version, an
    // assessment once its row names it: what is typed in a row without them
    // stays on the screen, and the user is told as the row is left. A way
    // out of the course asks about the row itself (settle_rows_not_kept).
    // A stored row lost what makes it a record; a new one never had it.
    const auto told = [](int row, const QString& what, const QString& keep) {
        return QStringLiteral("Row ") + QString::number(row) + QStringLiteral(" of ") + what +
               QStringLiteral(", so what is typed in it is not stored.") + QLatin1Char('\r') + keep;
    };
    unitsWatch_ = new ui::UnkeptRowWatch(
        u, [this](int row) { return unit_row_unkept(row); },
        [this, told](int row) {
            return told(row,
                        vsfCourseunits->TextMatrix(row, cID).isEmpty()
                            ? QStringLiteral("the course's standards holds no standard yet (its number and version)")
                            : QStringLiteral("the course's standards lacks the standard's number or version"),
                        QStringLiteral("Type the standard's number and version to keep it."));
        });
    otherWatch_ = new ui::UnkeptRowWatch(
        o, [this](int row) { return other_row_unkept(row); },
        [this, told](int row) {
            return told(row,
                        vsfCourseother->TextMatrix(row, oID).isEmpty()
                            ? QStringLiteral("the other assessments names no assessment yet")
                            : QStringLiteral("the other assessments lacks the assessment's name"),
                        QStringLiteral("Type the assessment to keep it."));
        });
    for (ui::UnkeptRowWatch* watch : {unitsWatch_, otherWatch_})
        for (QWidget* wayOut : {static_cast<QWidget*>(vsfCurrentcourses), static_cast<QWidget*>(cmdAddnewcourse),
                                static_cast<QWidget*>(cmdClosesetupcourses)})
            watch->asked_by(wayOut);

    connect(cmbVps, &QComboBox::activated, this, [this] { cmbVps_Click(); });
    connect(txtUs, &QLineEdit::textChanged, this, [this] { txtUs_Change(); });
    connect(cmdAddem, &QPushButton::clicked, this, [this] { cmdAddem_Click(); });
    connect(cmdHide, &QPushButton::clicked, this, [this] { cmdHide_Click(); });
    connect(vsfSelect, &ui::FlexGrid::MouseMove, this,
            [this](int b, int s, float x, float y) { vsfSelect_MouseMove(b, s, x, y); });
    vsfSelect->setSelectionMode(ui::FlexGrid::flexSelectionListBox);
}

// ================================================================ loading

void frmCVSetcourses::load_vps()
{
    run("load_vps", [&] {
        if (!courses::load_vps(courses::vps_path(), sVpstable))
            ui::MsgBox(courses::vps_missing_message());
    });
}

void frmCVSetcourses::load_assessors()
{
    sAssessorlist = QStringLiteral("Remove|School|Same as provider|");
    run("load_assessors", [&] {
        auto rs = year_db().openRecordset(QStringLiteral("Select [Name] from [Assessors] order by [Name]"));
        for (; !rs->eof(); rs->moveNext())
            sAssessorlist += rs->field(0).text() + QLatin1Char('|');
    });
}

// ================================================================ the course standards grid

void frmCVSetcourses::tell_no_course_for_units()
{
    unitsToldNoCourse_ = true;
    ui::MsgBox(QStringLiteral("Please either select a course or enter the basic course details and save them "
                              "before attempting to attach standards to the course."));
}

void frmCVSetcourses::tell_no_course_for_others()
{
    otherToldNoCourse_ = true;
    ui::MsgBox(QStringLiteral("Please either select a course or enter the basic course details and save them "
                              "before attempting to attach other assessments to the course."));
}

namespace {

// Whether a row the save leaves out holds something it would lose: a new
// row anything but blanks beside its key, a stored row a cell changed since
// the course was shown (a stored row as the file holds it, whatever it
// lacks, loses nothing).
bool loses_typing(const ui::FlexGrid* g, int row)
{
    const bool stored = !g->TextMatrix(row, 0).isEmpty();
    for (int c = 1; c < g->Cols(); ++c)
        if (stored ? !g->CellKept(row, c) : !g->TextMatrix(row, c).trimmed().isEmpty())
            return true;
    return false;
}

}  // namespace

bool frmCVSetcourses::unit_row_unkept(int row) const
{
    const ui::FlexGrid* g = vsfCourseunits;
    return !no_course(lCourseid) && row >= 1 && row < g->Rows() &&
           (g->TextMatrix(row, cUnit).isEmpty() || g->TextMatrix(row, cVer).isEmpty()) && loses_typing(g, row);
}

bool frmCVSetcourses::other_row_unkept(int row) const
{
    const ui::FlexGrid* g = vsfCourseother;
    return !no_course(lCourseid) && row >= 1 && row < g->Rows() &&
           g->TextMatrix(row, oObjective).trimmed().isEmpty() && loses_typing(g, row);
}

bool frmCVSetcourses::settle_rows_not_kept()
{
    // A cell still in its editor is typed: its edit is finished (and stored,
    // where it can be) first.
    vsfCourseunits->FinishEditing();
    vsfCourseother->FinishEditing();
    std::vector<int> units, others;
    for (int r = 1; r < vsfCourseunits->Rows(); ++r)
        if (unit_row_unkept(r))
            units.push_back(r);
    for (int r = 1; r < vsfCourseother->Rows(); ++r)
        if (other_row_unkept(r))
            others.push_back(r);
    const QString told = basCV::rows_not_kept_told(
        {basCV::rows_not_kept_message(units, QStringLiteral("the course's standards"),
                                      QStringLiteral("a standard needs its number and version")),
         basCV::rows_not_kept_message(others, QStringLiteral("the other assessments"),
                                      QStringLiteral("an assessment needs its name"))},
        true);
    if (told.isEmpty())
        return true;
    if (ui::MsgBox(told, ui::vbYesNo | ui::vbExclamation) != ui::vbYes)
        return false;
    // Gone with the course: nothing is left to tell of.
    unitsWatch_->forget();
    otherWatch_->forget();
    return true;
}

// Typing on the standards grid, or the other assessments', of a course not
// yet chosen or saved starts no edit: the first key typed since the grid
// took the focus, or since the user was last told, tells why, and the rest
// are passed over.
bool frmCVSetcourses::eventFilter(QObject* watched, QEvent* event)
{
    const bool units = watched == vsfCourseunits;
    if (units || watched == vsfCourseother) {
        ui::FlexGrid* grid = units ? vsfCourseunits : vsfCourseother;
        bool& told = units ? unitsToldNoCourse_ : otherToldNoCourse_;
        if (event->type() == QEvent::FocusIn) {
            // Back from a message box or another window is the same visit.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                told = false;
        } else if (event->type() == QEvent::KeyPress && !bLoading && no_course(lCourseid) && !grid->isEditing()) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            if (!typed.isEmpty() && typed.at(0).isPrint()) {
                if (!told) {
                    if (units)
                        tell_no_course_for_units();
                    else
                        tell_no_course_for_others();
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCVSetcourses::vsfCourseunits_Click()
{
    unitsPressed_ = false;
    if (bLoading)
        return;
    if (no_course(lCourseid)) {
        tell_no_course_for_units();
        return;
    }
    if (vsfCourseunits->MouseRow() >= 0)
        vsfCourseunits->EditCell();
}

void frmCVSetcourses::vsfCourseunits_EnterCell()
{
    if (bLoading)
        return;
    if (no_course(lCourseid)) {
        // A cell entered by a click is reported by the click itself.
        if (!unitsPressed_)
            tell_no_course_for_units();
        return;
    }
    const int r = vsfCourseunits->MouseRow();
    if (r >= 0 && !vsfCourseunits->TextMatrix(r, cUnit).isEmpty())
        vsfCourseunits->EditCell();
}

void frmCVSetcourses::vsfCourseunits_BeforeEdit(int Row, int Col, bool&)
{
    if (Row <= 0)
        return;
    unitsBefore_ = vsfCourseunits->TextMatrix(Row, Col);
    vsfCourseunits->setComboList(Col == cAssessor ? sAssessorlist : QString());
}

void frmCVSetcourses::vsfCourseunits_AfterEdit(int Row, int Col)
{
    if (bLoading)
        return;
    ui::FlexGrid* g = vsfCourseunits;
    if (Col == cUnit || Col == cVer) {
        const QString cell = g->TextMatrix(Row, Col);
        if (cell.isEmpty())
            return;
        if (Col == cUnit && basCV::val(cell) > 90000 && basCV::val(g->TextMatrix(Row, cVer)) == 0) {
            // An achievement standard: its details are typed in the dialog.
            frmCVas dialog(this);
            dialog.set_box(0, cell);
            for (int i = 1; i < 5; ++i)
                dialog.set_box(i, QString());
            dialog.exec();
            if (dialog.box(0).isEmpty()) {
                g->setTextMatrix(Row, cUnit, QString());
            } else {
                g->setTextMatrix(Row, cUnit, dialog.box(0));
                g->setTextMatrix(Row, cVer, dialog.box(1));
                g->setTextMatrix(Row, cTitle, dialog.box(4));
                g->setTextMatrix(Row, cLevel, dialog.box(2));
                g->setTextMatrix(Row, cCreds, dialog.box(3));
            }
            save_other_units();
            return;
        }
        // A unit standard, counted by the last five characters of its number
        // and the last two of its version.
        const QString code = (QStringLiteral("     ") + g->TextMatrix(Row, cUnit)).right(5);
        const QString version = (QStringLiteral("  ") + g->TextMatrix(Row, cVer)).right(2);
        const double number = basCV::val(code);
        if (number == 0 || number >= 90000 || basCV::val(version) == 0)
            return;
        // A look-up that could not be made (told once) stores nothing: the
        // row stays as typed, for the next edit to look up and store.
        const bool looked = run("vsfCourseunits_AfterEdit", [&] {
            auto rs = year_db().openRecordset(
                QStringLiteral("Select * from [Units] where [Code] = ? and [Version] = ?"),
                {config::decimal_text(number), qint64(basCV::val(version))});
            if (!rs->eof()) {
                g->setTextMatrix(Row, cUnit, rs->field(1).text());
                g->setTextMatrix(Row, cVer, rs->field(2).text());
                g->setTextMatrix(Row, cTitle, rs->field(5).text());
                g->setTextMatrix(Row, cLevel, rs->field(3).text());
                g->setTextMatrix(Row, cCreds, rs->field(4).text());
            } else {
                ui::MsgBox(QStringLiteral("Standard ") + code.trimmed() + QStringLiteral(" (Version ") +
                           version.trimmed() + QStringLiteral(") not found in list of standards"));
                // A stored standard keeps its number and version: the cell
                // shows again what the file holds, and the row stays stored
                // for what is typed in it next. A new row loses its version,
                // and is not stored until it has one that is found.
                if (!g->TextMatrix(Row, cID).isEmpty())
                    g->setTextMatrix(Row, Col, unitsBefore_);
                else
                    g->setTextMatrix(Row, cVer, QString());
            }
        });
        if (!looked)
            return;
        save_other_units();
        return;
    }
    if (Col == cAssessor && g->TextMatrix(Row, cAssessor) == QLatin1String("Remove"))
        g->setTextMatrix(Row, cAssessor, QString());
    if (Col == cCost && !cost_accepted(g, Row, Col, unitsBefore_))
        return;
    save_other_units();
}

void frmCVSetcourses::vsfCourseunits_MouseDown(int Button, int, float, float)
{
    unitsPressed_ = Button == 1;
    ui::FlexGrid* g = vsfCourseunits;
    const int r = g->MouseRow();
    const int c = g->MouseCol();
    if (Button != 2 || r < 1 || g->TextMatrix(r, cUnit).trimmed().isEmpty())
        return;
    if (c == cAssessor) {
        frmCVAssessor::show_card(this, g->TextMatrix(r, cAssessor));
        return;
    }
    const QString unit = g->TextMatrix(r, cUnit);
    const QString version = g->TextMatrix(r, cVer);
    bool removed = false;
    run("vsfCourseunits_MouseDown", [&] {
        db::Database& d = year_db();
        const int n = courses::count_unit_takers(d, lCourseid, unit, version);
        const QString ask = QStringLiteral("Remove standard ") + unit + QStringLiteral(" from this course?");
        const int answer =
            n > 0 ? ui::MsgBox(ask + basCV::kCr + QStringLiteral("Please note that ") + QString::number(n) +
                                   QStringLiteral(" students are currently taking this unit as part of this course") +
                                   basCV::kCr + QStringLiteral("If you proceed then their entries will be deleted"),
                               ui::vbYesNo + ui::vbCritical)
                  : ui::MsgBox(ask, ui::vbYesNo);
        if (answer != ui::vbYes)
            return;
        courses::remove_course_unit(d, lCourseid, basCV::key(g->TextMatrix(r, cID)), unit, version);
        removed = true;
    });
    if (removed)
        g->RemoveItem(r);
}

void frmCVSetcourses::vsfCourseunits_MouseMove(int, int, float, float)
{
    ui::FlexGrid* g = vsfCourseunits;
    g->setToolTipText(QString());
    if (g->MouseRow() >= 1 && g->MouseCol() == cTitle)
        g->setToolTipText(g->TextMatrix(g->MouseRow(), cTitle));
}

void frmCVSetcourses::cmdSelectunit_Click(int)
{
    if (no_course(lCourseid)) {
        ui::MsgBox(QStringLiteral("No course selected"));
        return;
    }
    picStandards->show();
    picStandards->raise();
    picStandards->repaint();
    cmdHide->setEnabled(false);
    QCoreApplication::processEvents();
    // A catalogue that could not be read (told once) leaves no empty picker
    // over the course.
    if (!load_unit_standards(0) && !unloaded_)
        picStandards->hide();
}

void frmCVSetcourses::Command10_Click()
{
    ui::MsgBox(QStringLiteral("To adjust assessor details please visit Configuration / Popups / Assessors"));
}

void frmCVSetcourses::save_other_units()
{
    if (no_course(lCourseid))
        return;
    ui::FlexGrid* g = vsfCourseunits;
    std::vector<courses::UnitRow> rows;
    for (int r = 1; r < g->Rows(); ++r)
        rows.push_back({g->TextMatrix(r, cID), g->TextMatrix(r, cUnit), g->TextMatrix(r, cVer),
                        g->TextMatrix(r, cTitle), g->TextMatrix(r, cLevel), g->TextMatrix(r, cCreds),
                        g->TextMatrix(r, cAssessor), g->TextMatrix(r, cCost)});
    run("save_other_units", [&] {
        save_asking_cost(QStringLiteral("A course unit cost has changed."), courses::bUnitcostasked,
                         [&](courses::CostAnswer a) { courses::save_other_units(year_db(), lCourseid, rows, a); });
        // Stored: the rows take their keys.
        for (size_t i = 0; i < rows.size(); ++i)
            g->setTextMatrix(int(i) + 1, cID, rows[i].id);
    });
}

// ================================================================ the other-assessments grid

void frmCVSetcourses::vsfCourseother_Click()
{
    if (bLoading)
        return;
    if (no_course(lCourseid)) {
        tell_no_course_for_others();
        return;
    }
    if (vsfCourseother->MouseRow() >= 0)
        vsfCourseother->EditCell();
}

void frmCVSetcourses::vsfCourseother_BeforeEdit(int Row, int Col, bool& Cancel)
{
    // Without a course nothing typed could be stored: no editor opens (the
    // first key typed says why).
    if (!bLoading && no_course(lCourseid)) {
        Cancel = true;
        return;
    }
    otherBefore_ = vsfCourseother->TextMatrix(Row, Col);
    vsfCourseother->setComboList(QString());
}

void frmCVSetcourses::vsfCourseother_AfterEdit(int Row, int Col)
{
    if (bLoading)
        return;
    ui::FlexGrid* g = vsfCourseother;
    const QString cell = g->TextMatrix(Row, Col);
    if (cell.isEmpty())
        return;
    if (Col == oCost && !cost_accepted(g, Row, Col, otherBefore_))
        return;
    // The texts are cut to what their columns hold at every edit, also of a
    // row that has no code yet.
    if (Col == oObjective)
        g->setTextMatrix(Row, Col, text::left(cell, 50).trimmed());
    else if (Col == oCode)
        g->setTextMatrix(Row, Col, text::left(cell, 10).trimmed());
    const bool costed = Col == oCost && !g->TextMatrix(Row, oObjective).isEmpty() && !g->TextMatrix(Row, oCode).isEmpty();
    if (costed)
        g->setTextMatrix(Row, Col, *basCV::typed_cost(cell));
    save_others(costed);
}

void frmCVSetcourses::vsfCourseother_MouseDown(int Button, int, float, float)
{
    ui::FlexGrid* g = vsfCourseother;
    const int r = g->MouseRow();
    if (Button != 2 || r < 1 || g->TextMatrix(r, oObjective).trimmed().isEmpty())
        return;
    const QString objective = g->TextMatrix(r, oObjective);
    bool removed = false;
    run("vsfCourseother_MouseDown", [&] {
        db::Database& d = year_db();
        const int n = courses::count_other_takers(d, lCourseid, objective);
        const QString ask = QStringLiteral("Remove assessment ") + objective + QStringLiteral(" from this course?");
        const int answer =
            n > 0 ? ui::MsgBox(ask + basCV::kCr + QStringLiteral("Please note that ") + QString::number(n) +
                                   QStringLiteral(" students are currently taking this assessment as part of this "
                                                  "course") +
                                   basCV::kCr + QStringLiteral("If you proceed then their entries will be deleted"),
                               ui::vbYesNo + ui::vbCritical)
                  : ui::MsgBox(ask, ui::vbYesNo);
        if (answer != ui::vbYes)
            return;
        courses::remove_course_other(d, lCourseid, basCV::key(g->TextMatrix(r, oID)), objective);
        removed = true;
    });
    if (removed)
        g->RemoveItem(r);
}

void frmCVSetcourses::save_others(bool costChanged)
{
    if (no_course(lCourseid))
        return;
    ui::FlexGrid* g = vsfCourseother;
    std::vector<courses::OtherRow> rows;
    for (int r = 1; r < g->Rows(); ++r)
        rows.push_back({g->TextMatrix(r, oID), g->TextMatrix(r, oObjective), g->TextMatrix(r, oCode),
                        g->TextMatrix(r, oCost)});
    // The mark that costs changed and the rows are one transaction: a file
    // out of reach is told once, and a refusal of either stores neither. The
    // question about the students' costs is put with neither held.
    run(costChanged ? "vsfCourseother_AfterEdit" : "save_others", [&] {
        save_asking_cost(QStringLiteral("A course assessment cost has changed."), courses::bOthercostasked,
                         [&](courses::CostAnswer a) {
                             db::Database& d = year_db();
                             db::Transaction tx(d);
                             if (costChanged)
                                 basCV::save_global_detail(d, QStringLiteral("Costs changed"), QStringLiteral("True"));
                             courses::save_others(d, lCourseid, rows, a);
                             tx.commit();
                         });
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = int(i) + 1;
            g->setTextMatrix(r, oID, rows[i].id);
            g->setTextMatrix(r, oObjective, rows[i].objective);
            g->setTextMatrix(r, oCode, rows[i].code);
        }
    });
}

// ================================================================ the standards picker

bool frmCVSetcourses::load_unit_standards(int iWhich)
{
    iWhich = std::max(iWhich, 0);
    // A filling asked for while one runs takes over when the running one has
    // read its rows: the grid is filled once, with one pathway's standards.
    if (filling_) {
        pendingFill_ = iWhich;
        return true;
    }
    filling_ = true;
    ui::hourglass(true);
    ui::FlexGrid* g = vsfSelect;
    vseFlud->setValue(0);
    vseFlud->show();
    vseFlud->raise();
    vseFlud->repaint();
    g->hide();

    courses::PickerList list;
    int which = iWhich;
    bool ok = true;
    for (;;) {
        pendingFill_ = -1;
        if (which > 0 && !QFileInfo(courses::vps_path()).isFile())
            ui::MsgBox(courses::vps_missing_message());
        ok = run("load_unit_standards", [&] {
            const bool latest = courses::latest_versions_only(basCV::get_global_default(QStringLiteral("Load versions")));
            basCV::DbJob job(QStringLiteral("Load standards"));
            list = courses::load_unit_standards(job.db(), which, latest, courses::vps_path(), [&](int read, int total) {
                if (read % 50 != 1 || read < 101)
                    return;
                const int percent = int(std::lround(double(read) * 100.0 / double(total)));
                if (percent != vseFlud->value()) {
                    vseFlud->setValue(percent);
                    vseFlud->repaint();
                }
                // The window stays responsive; the pathway list may be
                // chosen again meanwhile.
                QCoreApplication::processEvents();
            });
        });
        if (unloaded_)
            break;
        if (pendingFill_ < 0)
            break;
        which = pendingFill_;
    }

    // The grid is filled in one go, with its full number of rows first. A
    // catalogue that could not be read leaves it as it was.
    if (ok && !unloaded_) {
        g->setRows(1);
        g->Clear();
        g->setCols(6);
        for (int c = 0; c < 6; ++c) {
            g->setTextMatrix(0, c, QString::fromLatin1(kPickerCols[c].first));
            g->setColWidth(c, kPickerCols[c].second);
        }
        pickerKeys_.clear();
        listedVps_ = which;
        g->setRows(1 + int(list.rows.size()));
        pickerKeys_.reserve(list.rows.size());
        for (size_t i = 0; i < list.rows.size(); ++i) {
            const courses::PickerRow& row = list.rows[i];
            for (int c = 0; c < 6; ++c)
                g->setTextMatrix(int(i) + 1, c, row.cells[size_t(c)]);
            pickerKeys_.push_back(row.key);
        }
    }
    g->show();
    if (g->Rows() > 1)
        g->setTopRow(1);
    g->repaint();
    vseFlud->setValue(0);
    vseFlud->hide();
    ui::hourglass(false);
    cmdHide->setEnabled(true);
    filling_ = false;
    return ok;
}

void frmCVSetcourses::cmbVps_Click()
{
    if (bLoading)
        return;
    // A pathway whose standards could not be read (told) gives way to the
    // one the list still shows.
    if (!load_unit_standards(cmbVps->currentIndex()) && !unloaded_) {
        const QSignalBlocker quiet(cmbVps);
        cmbVps->setCurrentIndex(listedVps_);
    }
}

void frmCVSetcourses::txtUs_Change()
{
    const QString text = txtUs->text();
    if (text.isEmpty())
        return;
    const double number = basCV::val(text);
    if (number <= 0)
        return;
    for (int r = 1; r < vsfSelect->Rows(); ++r) {
        if (basCV::val(vsfSelect->TextMatrix(r, 0)) == number) {
            vsfSelect->setTopRow(r);
            return;
        }
    }
}

void frmCVSetcourses::cmdAddem_Click()
{
    ui::FlexGrid* g = vsfCourseunits;
    const auto first_free = [g] {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, cUnit).isEmpty())
                return r;
        return -1;
    };
    std::vector<int> chosen;
    for (int i = 0; i < vsfSelect->SelectedRows(); ++i)
        chosen.push_back(vsfSelect->SelectedRow(i));
    // The rows this press fills: taken out again when a read fails part way
    // (told once), so that the grid shows nothing the file does not hold.
    std::vector<int> filled;
    const bool read = run("cmdAddem_Click", [&] {
        db::Database& d = year_db();
        for (const int row : chosen) {
            if (row < 1 || row > int(pickerKeys_.size()))
                continue;
            // The catalogue row the picker row came from, as listed there.
            auto rs = d.openRecordset(QStringLiteral("Select * from [Units] where [ID] = ?"),
                                      {qint64(pickerKeys_[size_t(row - 1)])});
            if (rs->eof())
                continue;
            const QString code = rs->field(1).text();
            bool attached = false;
            for (int r = 1; r < g->Rows() && !attached; ++r)
                attached = !g->TextMatrix(r, cUnit).isEmpty() && config::same_code(g->TextMatrix(r, cUnit), code);
            if (attached) {
                ui::MsgBox(QStringLiteral("Standard ") + code + QStringLiteral(" has already been attached to this course."));
                continue;
            }
            int r = first_free();
            if (r < 0)
                r = g->AddItem();
            filled.push_back(r);
            g->setTextMatrix(r, cUnit, code);
            g->setTextMatrix(r, cVer, rs->field(2).text());
            g->setTextMatrix(r, cTitle, rs->field(5).text().trimmed());
            g->setTextMatrix(r, cLevel, rs->field(3).text());
            g->setTextMatrix(r, cCreds, rs->field(4).text());
            if (r >= 2 && !g->TextMatrix(r - 1, cAssessor).isEmpty())
                g->setTextMatrix(r, cAssessor, g->TextMatrix(r - 1, cAssessor));
            ui::set_back_colour(cmdSavecoursechanges, ui::kLightRed);
        }
    });
    if (!read) {
        for (const int r : filled)
            for (int c = 0; c < g->Cols(); ++c)
                g->setTextMatrix(r, c, QString());
        return;
    }
    save_other_units();
    // Room for more: the first free row and fifteen below it end the grid.
    const int free = first_free();
    g->setRows(free > 0 ? free + 16 : g->Rows() + 16);
    picStandards->hide();
}

void frmCVSetcourses::cmdHide_Click() { picStandards->hide(); }

void frmCVSetcourses::vsfSelect_MouseMove(int, int, float, float)
{
    ui::FlexGrid* g = vsfSelect;
    const bool over = g->MouseRow() >= 1 && g->MouseCol() >= 4;
    g->setToolTipText(over ? g->TextMatrix(g->MouseRow(), g->MouseCol()) : QString());
}

// ================================================================ closing

void frmCVSetcourses::cross_check_students()
{
    if (txtCoursedef[0]->text().isEmpty() || no_course(lCourseid))
        return;
    std::vector<std::pair<QString, QString>> units;
    for (int r = 1; r < vsfCourseunits->Rows(); ++r)
        if (!vsfCourseunits->TextMatrix(r, cUnit).isEmpty())
            units.emplace_back(vsfCourseunits->TextMatrix(r, cUnit), vsfCourseunits->TextMatrix(r, cVer));
    run("cross_check_students", [&] { courses::cross_check_students(year_db(), lCourseid, units); });
}
