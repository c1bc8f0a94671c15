// The placement's standards of the students window: the standards grid with
// its editing, clicks, right-clicks and tool tip, the copy of a new standard
// to the other students with a placement of the same title, and the
// standards-selection panel with its "Add selected standards".
#include "students/frmCVStudents.h"

#include "config/frmCVAssessor.h"
#include "config/frmCVProvider.h"
#include "courses/standards.h"
#include "imports/classroom.h"
#include "students/frmCVStudents_parts.h"
#include "students/placements/placement_record.h"
#include "students/standards/placement_standards.h"
#include "platform/ui/unkept_row.h"

#include <QSignalBlocker>
#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QProgressBar>

using namespace basCV;
using namespace students_window;

namespace {

// Grid columns of the standards grid.
enum : int {
    cUnit = 0, cVersion = 1, cTitle = 2, cLevel = 3, cCredits = 4, cResult = 5, cProvider = 6, cCode = 7,
    cAssessor = 8, cCost = 9, cOrder = 10, cPaid = 11, cInvoice = 12, cGiven = 13, cDue = 14, cSent = 15,
    cCompleted = 16, cResubmitted = 17, cResent = 18,
};

bool date_column(int c) { return c == cGiven || c == cDue || c == cSent || c == cResubmitted || c == cResent; }

const QString& date_hint()
{
    static const QString hint =
        QStringLiteral("To record a date just right-click in an empty date field. The currently memorised date will "
                       "be filled in for you.") +
        QLatin1Char('\r') + QStringLiteral("If you change a date then this will then become the currently memorised date");
    return hint;
}

}  // namespace

// ================================================================ the controls

void frmCVStudents::build_standards_controls()
{
    QWidget* page = picstudent[0];
    vsfStudentunits = ui::placed_px(new ui::FlexGrid(page), QStringLiteral("vsfStudentunits"), 8, 398, 988, 62);
    vsfStudentunits->setEditable(true);
    cmdSelectunit[0] = ui::placed_px(new QPushButton(QStringLiteral("Select Unit Standards"), page),
                             QStringLiteral("cmdSelectunit_0"), 672, 677, 160, 25);
    connect(cmdSelectunit[0], &QPushButton::clicked, this,
            [this] { run("cmdSelectunit_Click", [&] { cmdSelectunit_Click(0); }); });

    ui::FlexGrid* g = vsfStudentunits;
    connect(g, &ui::FlexGrid::BeforeEdit, this, [this](int r, int c, bool& cancel) {
        run("vsfStudentunits_BeforeEdit", [&] { vsfStudentunits_BeforeEdit(r, c, cancel); });
    });
    connect(g, &ui::FlexGrid::AfterEdit, this,
            [this](int r, int c) { run("vsfStudentunits_AfterEdit", [&] { vsfStudentunits_AfterEdit(r, c); }); });
    connect(g, &ui::FlexGrid::Click, this, [this] { run("vsfStudentunits_Click", [&] { vsfStudentunits_Click(); }); });
    connect(g, &ui::FlexGrid::EnterCell, this,
            [this] { run("vsfStudentunits_EnterCell", [&] { vsfStudentunits_EnterCell(); }); });
    connect(g, &ui::FlexGrid::MouseDown, this, [this](int b, int s, float x, float y) {
        providerEnteredRow_ = 0;
        noPlacementToldOnEntry_ = false;
        run("vsfStudentunits_MouseDown", [&] { vsfStudentunits_MouseDown(b, s, x, y); });
    });
    connect(g, &ui::FlexGrid::MouseMove, this, [this](int b, int s, float x, float y) {
        run("vsfStudentunits_MouseMove", [&] { vsfStudentunits_MouseMove(b, s, x, y); });
    });
    // A row is stored once it holds a standard: what is typed in a row
    // without one stays on the screen, and the user is told as the row is
    // left.
    new ui::UnkeptRowWatch(
        g,
        [this](int row) {
            ui::FlexGrid* grid = vsfStudentunits;
            if (lCurrplacement == 0 || row < 1 || row >= grid->Rows() || stored_row(row) > 0 ||
                (!grid->TextMatrix(row, 0).isEmpty() && !grid->TextMatrix(row, 1).isEmpty()))
                return false;
            for (int c = 0; c < grid->Cols(); ++c)
                if (!grid->TextMatrix(row, c).trimmed().isEmpty())
                    return true;
            return false;
        },
        [](int row) {
            return QStringLiteral("Row ") + QString::number(row) +
                   QStringLiteral(" of the standards holds no standard yet (its number and version), so what is "
                                  "typed in it is not stored.") +
                   QLatin1Char('\r') + QStringLiteral("Type the standard's number and version to keep it.");
        });

    build_select_panel();
    build_provider_panels();
}

// The standards-selection panel over the window's left part; hidden.
void frmCVStudents::build_select_panel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("picStandards"));
    panel->setFrameStyle(QFrame::Box);
    panel->setAutoFillBackground(true);
    picStandards = panel;
    Label7_1 = ui::placed_px(new QLabel(QStringLiteral("Selection of standards"), panel), QStringLiteral("Label7_1"), 9, 6, 300, 20);
    Label7_1->setFont(heading_font());
    Label51[0] = ui::placed_px(new QLabel(QStringLiteral("Search for"), panel), element("Label51", 0), 9, 30, 70, 17);
    txtUs = ui::placed_px(new QLineEdit(panel), QStringLiteral("txtUs"), 80, 28, 70, 21);
    Label51[1] = ui::placed_px(new QLabel(QStringLiteral("Display Pathways"), panel), element("Label51", 1), 165, 30, 110, 17);
    cmbVps = ui::placed_px(new QComboBox(panel), QStringLiteral("cmbVps"), 278, 28, 220, 21);
    vsfSelect = ui::placed_px(new ui::FlexGrid(panel), QStringLiteral("vsfSelect"), 9, 54, 300, 300);
    vsfSelect->setSelectionMode(ui::FlexGrid::flexSelectionListBox);
    auto* gauge = new QProgressBar(panel);
    gauge->setObjectName(QStringLiteral("vseFlud"));
    gauge->setRange(0, 100);
    gauge->hide();
    vseFlud = gauge;
    cmdAddem = ui::placed_px(new QPushButton(QStringLiteral("Add selected standards"), panel), QStringLiteral("cmdAddem"), 0, 0,
                     160, 25);
    cmdHide = ui::placed_px(new QPushButton(QStringLiteral("Hide"), panel), QStringLiteral("cmdHide"), 0, 0, 80, 25);
    panel->hide();

    ui::on_resize(panel, [this] { picStandards_Resize(); });
    connect(txtUs, &QLineEdit::textChanged, this, [this] { run("txtUs_Change", [&] { txtUs_Change(); }); });
    // A pathway whose standards could not be read gives way to the one the
    // list still shows.
    connect(cmbVps, &QComboBox::currentIndexChanged, this, [this, listed = 0]() mutable {
        if (run("cmbVps_Click", [&] { cmbVps_Click(); })) {
            listed = cmbVps->currentIndex();
            return;
        }
        const QSignalBlocker quiet(cmbVps);
        cmbVps->setCurrentIndex(listed);
    });
    connect(vsfSelect, &ui::FlexGrid::MouseMove, this,
            [this](int b, int s, float x, float y) { vsfSelect_MouseMove(b, s, x, y); });
    connect(cmdAddem, &QPushButton::clicked, this, [this] { run("cmdAddem_Click", [&] { cmdAddem_Click(); }); });
    connect(cmdHide, &QPushButton::clicked, this, [this] { cmdHide_Click(); });
}

// ================================================================ the grid

void frmCVStudents::setup_vsfStudentunits()
{
    // The settings are read before the grid changes: a year file out of
    // reach leaves it as it was.
    const bool hideCosts = setting_is_one(get_global_default(QStringLiteral("Hide cost columns")));
    const bool hideDates = setting_is_one(get_global_default(QStringLiteral("Hide date columns")));
    // The assessor and three date columns are wider than designed, so that their
    // headings show whole in Tahoma 8.25.
    lay_out_grid(vsfStudentunits,
                 {{"Unit", 700}, {"Version", 700}, {"Title", 1400}, {"Lev", 400}, {"Credits", 600}, {"Result", 500},
                  {"Provider (Right-click)", 1800}, {"Code", 800}, {"Assessor (Right-click)", 1650}, {"Cost", 1000},
                  {"Order No", 1000}, {"Paid", 1000}, {"Inv No", 1000}, {"Date Given", 1200},
                  {"Completion Due date", 1600}, {"Sent for Marking date", 1650}, {"Completed", 900},
                  {"Resubmission date", 1450}, {"Resent date", 1100}},
                 15);
    vsfStudentunits->setColAlignment(cCost, ui::FlexGrid::flexAlignRightCenter);
    // The typed columns take at most what their stored columns hold.
    const std::pair<int, const char*> typed[] = {
        {cUnit, "Unit"},         {cVersion, "Version"},         {cResult, "Result"},
        {cAssessor, "Assessor"}, {cOrder, "Order No"},          {cInvoice, "Inv No"},
        {cGiven, "Date given"},  {cDue, "Due for completion"}, {cSent, "Sent for marking"},
        {cResubmitted, "Resubmission date"}, {cResent, "Date resent"},
    };
    for (const auto& [col, column] : typed)
        if (const int width = text_width(QStringLiteral("Placement units"), QString::fromLatin1(column)); width > 0)
            vsfStudentunits->setColMaxLength(col, width);
    if (hideCosts)
        for (int c : {cOrder, cPaid, cInvoice})
            vsfStudentunits->setColWidth(c, 0);
    if (hideDates)
        for (int c = cGiven; c <= cResent; ++c)
            vsfStudentunits->setColWidth(c, 0);
}

bool frmCVStudents::save_placement_units(bool costChanged)
{
    if (view_only())
        return false;
    std::vector<students::UnitRow> rows;
    std::vector<std::int64_t> keys;
    for (int r = 1; r < vsfStudentunits->Rows(); ++r) {
        students::UnitRow row;
        for (int c = 0; c < 19; ++c)
            row[size_t(c)] = vsfStudentunits->TextMatrix(r, c);
        rows.push_back(row);
        keys.push_back(stored_row(r));
    }
    // A placement not yet stored is saved with the standards typed into it.
    if (lCurrplacement < 1) {
        if (txtPlacement->text().isEmpty() || cmbArea->currentText() == QLatin1String("Select")) {
            ui::MsgBox(QStringLiteral("Please 'Save changes' to this new placement before attaching units"), ui::vbOKOnly);
            return false;
        }
        return save_new_placement_with([&] { return save_placement_units(costChanged); });
    }
    const bool stored = run("save_placement_units", [&] {
        // The standards and the mark that costs changed: both stored or neither.
        db::Database& d = year_db();
        db::Transaction tx(d);
        keys = students::store_placement_units(d, lCurrstudent, lCurrplacement, rows, keys);
        if (costChanged)
            save_global_detail(d, QStringLiteral("Costs changed"), QStringLiteral("True"));
        tx.commit();
        for (size_t i = 0; i < keys.size() && int(i) + 1 < vsfStudentunits->Rows(); ++i)
            if (keys[i] > 0)
                vsfStudentunits->setRowData(int(i) + 1, QVariant::fromValue<qint64>(keys[i]));
    });
    show_placement_pathways();
    return stored;
}

std::int64_t frmCVStudents::stored_row(int row) const
{
    return vsfStudentunits->RowData(row).toLongLong();
}

bool frmCVStudents::holds_standard(int row) const
{
    return row > 0 && row < vsfStudentunits->Rows() && !vsfStudentunits->TextMatrix(row, cVersion).isEmpty();
}

void frmCVStudents::open_provider_picker(int row)
{
    // A copy waiting for another row's provider is dropped: it would copy
    // this row's standard under the other one's name.
    if (bAddtoothers && row != lProviderrow)
        bAddtoothers = 0;
    lProviderrow = row;
    // Providers that could not be read (told) bring up no picker.
    if (!load_providers())
        return;
    picProvs->move((width() - picProvs->width()) / 2, (height() - picProvs->height()) / 2);
    picProvs->show();
    picProvs->raise();
}

void frmCVStudents::show_date_hint()
{
    if (bDatehintshown)
        return;
    bDatehintshown = -1;
    ui::MsgBox(date_hint());
}

void frmCVStudents::vsfStudentunits_BeforeEdit(int Row, int Col, bool& Cancel)
{
    // "Paid" and "Completed" change by a click only: they hold Yes or No.
    if (Col == cPaid || Col == cCompleted) {
        Cancel = true;
        return;
    }
    if (Row > 0)
        sBeforeedit = vsfStudentunits->TextMatrix(Row, Col);
    vsfStudentunits->setComboList(
        Col == cAssessor ? students::assessor_choices(sAssessorlist, vsfStudentunits->TextMatrix(Row, Col)) : QString());
}

void frmCVStudents::vsfStudentunits_Click()
{
    ui::FlexGrid* g = vsfStudentunits;
    const int r = g->MouseRow();
    const int c = g->MouseCol();
    if (lCurrplacement == 0 && r > 0) {
        if (!noPlacementToldOnEntry_)
            ui::MsgBox(QStringLiteral("No placement selected"));
        return;
    }
    if (r < 1 || r >= g->Rows())
        return;
    switch (c) {
    case cProvider:
    case cCode:
        // A cell the press entered had the picker opened then (or its
        // failure told): the click does not open it a second time.
        if (holds_standard(r) && r != providerEnteredRow_)
            open_provider_picker(r);
        return;
    case cUnit:
    case cVersion:
        g->EditCell();
        return;
    case cResult:
    case cCost:
        g->EditCell();
        return;
    case cPaid:
    case cCompleted: {
        if (!holds_standard(r))
            return;
        const QString t = g->TextMatrix(r, c);
        g->setTextMatrix(r, c, t.isEmpty() || t.toUpper() == QLatin1String("NO") ? QStringLiteral("Yes") : QStringLiteral("No"));
        // Not stored (told): the cell shows again what the file has.
        if (!save_placement_units())
            g->setTextMatrix(r, c, t);
        return;
    }
    default:
        if (date_column(c)) {
            show_date_hint();
            g->EditCell();
        }
    }
}

void frmCVStudents::vsfStudentunits_EnterCell()
{
    ui::FlexGrid* g = vsfStudentunits;
    // The cell entered: the current cell, whether the mouse or a key moved it.
    const int r = g->Row();
    const int c = g->Col();
    // Without a placement a cell entered, by the mouse or a key, says so.
    if (lCurrplacement == 0 && r > 0) {
        noPlacementToldOnEntry_ = true;
        ui::MsgBox(QStringLiteral("No placement selected"));
        return;
    }
    if (r <= 0 || r >= g->Rows())
        return;
    if (c == cVersion || c == cTitle) {
        if (holds_standard(r))
            g->EditCell();
    } else if (c == cProvider || c == cCode) {
        if (holds_standard(r) && !picProvs->isVisible()) {
            providerEnteredRow_ = r;
            open_provider_picker(r);
        }
    } else if (c == cResult || c == cCost || date_column(c)) {
        if (date_column(c))
            show_date_hint();
        g->EditCell();
    }
}

void frmCVStudents::vsfStudentunits_MouseDown(int Button, int, float, float)
{
    if (Button != 2)
        return;
    ui::FlexGrid* g = vsfStudentunits;
    const int r = g->MouseRow();
    const int c = g->MouseCol();
    if (r < 1 || r >= g->Rows() || g->TextMatrix(r, cVersion).trimmed().isEmpty())
        return;
    if (date_column(c)) {
        if (!g->TextMatrix(r, c).trimmed().isEmpty())
            return;
        const QString memorised = sMemoriseddate;
        if (sMemoriseddate.isEmpty())
            sMemoriseddate = basCV::today_text();
        g->setTextMatrix(r, c, sMemoriseddate);
        if (!save_placement_units()) {
            // Not stored (told): the cell is empty again, as the file has
            // it, and the next right-click fills it.
            g->setTextMatrix(r, c, QString());
            sMemoriseddate = memorised;
            return;
        }
        g->setRow(r);
        g->setCol(c);
        return;
    }
    if (c == cProvider || c == cCode) {
        frmCVProvider::show_card(this, g->TextMatrix(r, cCode));
        return;
    }
    if (c == cAssessor) {
        frmCVAssessor::show_card(this, g->TextMatrix(r, cAssessor));
        return;
    }
    const QString unit = g->TextMatrix(r, cUnit);
    if (ui::MsgBox(QStringLiteral("Remove standard ") + unit + QStringLiteral(" from this placement?"),
                   ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
        return;
    // Only a stored placement has rows to delete: below 1 the key would
    // reach the student's standards that belong to no placement.
    if (lCurrplacement > 0)
        year_db().execute(QStringLiteral("Delete from [Placement units] where [Student ID] = ? and [Placement ID] = ? "
                                         "and [Unit] = ? and [Version] = ?"),
                          {lCurrstudent, lCurrplacement, unit, g->TextMatrix(r, cVersion)});
    g->RemoveItem(r);
    total_costs(0);
    show_placement_pathways();
}

void frmCVStudents::vsfStudentunits_MouseMove(int, int, float, float)
{
    ui::FlexGrid* g = vsfStudentunits;
    const int r = g->MouseRow();
    g->setToolTipText(r >= 1 && r < g->Rows() && g->MouseCol() == cTitle ? g->TextMatrix(r, cTitle) : QString());
}

// ---------------------------------------------------------------- after an edit

void frmCVStudents::vsfStudentunits_AfterEdit(int Row, int Col)
{
    // An edit ended by the window's closing stores nothing.
    if (unloaded_)
        return;
    ui::FlexGrid* g = vsfStudentunits;
    const QString text = g->TextMatrix(Row, Col);
    // An edit drops a copy waiting for the provider choice, unless it only
    // passed through a cell of that row (the title opened after a version).
    if (text != sBeforeedit || Row != lProviderrow)
        bAddtoothers = 0;
    if (lCurrplacement == 0 && Row > 0) {
        ui::MsgBox(QStringLiteral("No placement selected"));
        return;
    }
    if (Col == cUnit || Col == cVersion) {
        if (text != sBeforeedit)
            standard_entered(Row, Col);
        if (Col == cVersion) {
            g->setCol(cTitle);
            g->EditCell();
        }
        return;
    }
    if (Col == cResult) {
        if (!text.isEmpty()) {
            const auto result = students::typed_result(g->TextMatrix(Row, cUnit), text);
            if (!result) {
                ui::MsgBox(students::result_refusal(g->TextMatrix(Row, cUnit)));
                // The letter refused leaves the result as it was, on the
                // screen and so in the file the grid is stored to.
                g->setTextMatrix(Row, Col, sBeforeedit);
            } else {
                g->setTextMatrix(Row, Col, *result);
                if (*result == QLatin1String("X")) {
                    g->setRow(Row);
                    g->setCol(Col);
                    g->setCellBackColor(Row, Col, kResultX);
                }
            }
        }
        save_placement_units();
        return;
    }
    if (Col == cAssessor) {
        if (text == QLatin1String("Remove"))
            g->setTextMatrix(Row, Col, QString());
        save_placement_units();
        return;
    }
    if (Col == cCost) {
        const auto cost = basCV::typed_cost(text);
        if (!cost) {
            ui::MsgBox(QStringLiteral("Invalid cost - please re-enter"));
            g->setTextMatrix(Row, Col, sBeforeedit);
            return;
        }
        g->setTextMatrix(Row, Col, *cost);
        // Not stored: the cell shows again what the file holds.
        if (!save_placement_units(true))
            g->setTextMatrix(Row, Col, sBeforeedit);
        total_costs(0);
        return;
    }
    if (date_column(Col) && text != sBeforeedit) {
        if (text.isEmpty()) {
            ui::MsgBox(QStringLiteral("Invalid date"));
        } else if (const auto date = students::typed_date(text)) {
            g->setTextMatrix(Row, Col, *date);
            sMemoriseddate = *date;
        } else {
            ui::MsgBox(QStringLiteral("Invalid date"));
            g->setTextMatrix(Row, Col, QString());
        }
    }
    save_placement_units();
}

// A standard number or version typed into a row: the standard looked up in
// the NZQA list, a new one given its provider and offered to the others.
void frmCVStudents::standard_entered(int Row, int Col)
{
    ui::FlexGrid* g = vsfStudentunits;
    // The stored row this grid row shows (0: none). Its number changes only
    // once the new number and version are found in the list; until then the
    // row keeps its old number, so that nothing is written under a number
    // nobody chose.
    const std::int64_t key = stored_row(Row);
    const bool renumbering = key > 0 && Col == cUnit;
    // A refused number: a stored row gets its old number back, any other
    // row loses what was typed.
    const auto refuse = [&] { g->setTextMatrix(Row, Col, key > 0 ? sBeforeedit : QString()); };
    const auto attached_elsewhere = [&](const QString& unit) {
        for (int r = 1; r < g->Rows(); ++r)
            if (r != Row && students::same_standard(g->TextMatrix(r, cUnit), unit))
                return g->TextMatrix(r, cUnit);
        if (lCurrplacement > 0 && students::unit_attached(year_db(), lCurrstudent, lCurrplacement, unit, key))
            return unit;
        return QString();
    };
    if (Col == cUnit && !g->TextMatrix(Row, cUnit).isEmpty()) {
        const QString other = attached_elsewhere(g->TextMatrix(Row, cUnit));
        if (!other.isEmpty()) {
            ui::MsgBox(students::already_attached(other));
            refuse();
            return;
        }
    }
    sNewunit = students::standard_number(g->TextMatrix(Row, cUnit));
    sNewversion = students::standard_version(g->TextMatrix(Row, cVersion));
    if (val(sNewunit) == 0 || val(sNewversion) == 0) {
        if (renumbering)
            g->setTextMatrix(Row, cUnit, sBeforeedit);
        return;
    }
    const auto found = students::find_standard(year_db(), sNewunit, sNewversion);
    if (!found) {
        ui::MsgBox(QStringLiteral("Standard ") + sNewunit.trimmed() + QStringLiteral(" (Version ") +
                   sNewversion.trimmed() + QStringLiteral(") not found in list of standards"));
        if (renumbering) {
            g->setTextMatrix(Row, cUnit, sBeforeedit);
            return;
        }
        g->setTextMatrix(Row, cVersion, QString());
        save_placement_units();
        return;
    }
    // The number as the list gives it may be one another row holds ("090001"
    // typed for 90001).
    if (const QString other = attached_elsewhere(found->code); !other.isEmpty()) {
        ui::MsgBox(students::already_attached(other));
        refuse();
        return;
    }
    for (int i = 0; i < 3; ++i)
        txtProvider[size_t(i)]->clear();
    g->setTextMatrix(Row, cUnit, found->code);
    g->setTextMatrix(Row, cVersion, found->version);
    g->setTextMatrix(Row, cTitle, found->title);
    g->setTextMatrix(Row, cLevel, found->level);
    g->setTextMatrix(Row, cCredits, found->credits);
    if (sBeforeedit.isEmpty()) {
        if (Row > 1) {
            for (int c : {cProvider, cCode, cAssessor})
                g->setTextMatrix(Row, c, g->TextMatrix(Row - 1, c));
        } else if (g->TextMatrix(Row, cProvider).isEmpty()) {
            classroom_provider(Row);
        } else {
            ui::show_whole(txtProvider[0], g->TextMatrix(Row, cProvider));
            ui::show_whole(txtProvider[1], g->TextMatrix(Row, cCode));
        }
    }
    lProviderrow = Row;
    bAddtoothers = -1;
    const bool boxesFilled = !txtProvider[0]->text().isEmpty() && !txtProvider[1]->text().isEmpty() &&
                             !txtProvider[2]->text().isEmpty();
    if (g->TextMatrix(Row, cProvider).isEmpty() && !boxesFilled) {
        picProvs->move((width() - picProvs->width()) / 2, (height() - picProvs->height()) / 2);
        picProvs->show();
        picProvs->raise();
        load_providers();
    } else {
        add_to_others(Row);
    }
    mark_student_changed();
    bStudentchanged = -1;
    save_placement_units();
}

// The provider Classroom Manager's list of standards gives a new standard.
// A school linked by export file has no such list; one that cannot be read
// is reported and the user chooses the provider instead.
void frmCVStudents::classroom_provider(int Row)
{
    if (!students::classroom_folder_set(sCMPath))
        return;
    imports::ClassroomProvider found;
    try {
        found = imports::classroom_unit_provider(sCMPath, val(sNewunit), val(sNewversion));
    } catch (const db::Error& e) {
        ui::MsgBox(QStringLiteral("Classroom Manager's list of standards (units.mdb) could not be read") +
                   QLatin1Char('\r') + e.description());
        return;
    }
    ui::show_whole(txtProvider[1], found.number);
    ui::show_whole(txtProvider[2], found.location);
    if (!found.number.isEmpty() || !found.location.isEmpty())
        vsfStudentunits->setTextMatrix(Row, cCode, found.number);
    if (!found.number.isEmpty() && !found.name.isEmpty()) {
        ui::show_whole(txtProvider[0], found.name);
        vsfStudentunits->setTextMatrix(Row, cProvider, found.name);
    }
}

// ---------------------------------------------------------------- the copy to the others

void frmCVStudents::add_to_others(int row)
{
    const bool asked = !sNewunit.isEmpty() && !sNewversion.isEmpty();
    const int answer =
        asked ? ui::MsgBox(QStringLiteral("Would you like to add this standard (") + sNewunit + QLatin1Char('v') +
                               sNewversion + QStringLiteral(" to all other students with a placement named ") +
                               txtPlacement->text() + QLatin1Char('?'),
                           ui::vbYesNo | ui::vbQuestion)
              : ui::vbNo;
    bAddtoothers = 0;
    if (answer != ui::vbYes)
        return;
    ui::FlexGrid* g = vsfStudentunits;
    const auto cell = [&](int c) { return g->TextMatrix(row, c); };
    const int count = students::add_to_others(year_db(), txtPlacement->text(), lCurrstudent,
                                              {cell(cUnit), cell(cVersion), cell(cTitle), cell(cLevel), cell(cCredits),
                                               cell(cProvider), cell(cCode), cell(cAssessor)});
    if (count > 0)
        ui::MsgBox(QStringLiteral("This standard was added to ") + QString::number(count) +
                   QStringLiteral(" other student(s)"));
    else
        ui::MsgBox(QStringLiteral("There were no other student found with a placement of this name"));
}

// ================================================================ choosing standards

void frmCVStudents::cmdSelectunit_Click(int)
{
    if (txtPlacement->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("No placement selected"));
        return;
    }
    place_standards_panel();
    picStandards->show();
    picStandards->raise();
    picStandards->repaint();
    cmdHide->setEnabled(false);
    QCoreApplication::processEvents();
    // A catalogue that could not be read (told) is not left up as an empty
    // picker: the placement's page shows again.
    struct Unread {
        QWidget* panel;
        bool read = false;
        ~Unread()
        {
            if (!read)
                panel->hide();
        }
    } unread{picStandards};
    load_unit_standards(0);
    unread.read = true;
    cmbVps->blockSignals(true);
    cmbVps->clear();
    cmbVps->addItem(QStringLiteral("All standards"));
    for (const char* p : {"Construction & Infrastructure", "Creative Industries", "Manufacturing & Technology",
                          "Primary Industries", "Service Industries", "Social & Community Services"})
        cmbVps->addItem(QString::fromLatin1(p));
    cmbVps->blockSignals(false);
    bLoadingvps = -1;
    cmbVps->setCurrentIndex(0);
    bLoadingvps = 0;
    // The box's room follows the pathways it now lists.
    picStandards_Resize();
}

void frmCVStudents::cmbVps_Click()
{
    if (bLoadingvps || cmbVps->currentIndex() < 0)
        return;
    bStandardsloaded = 0;
    load_unit_standards(cmbVps->currentIndex());
}

void frmCVStudents::load_unit_standards(int iWhich)
{
    if (!bStandardsloaded) {
        bStandardsloaded = -1;
        // A later load begun while this one lets events run takes over; this
        // one then leaves the list to it.
        const int load = ++iStandardsload;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        ui::FlexGrid* g = vsfSelect;
        g->setGeometry(g->x(), g->y(), picStandards->width() - 2 * g->x(), g->height());
        // A load the file refuses leaves the list as it was, shown, to be
        // loaded again at the next choice.
        struct Refused {
            frmCVStudents* w;
            bool loaded = false;
            ~Refused()
            {
                if (loaded)
                    return;
                w->bStandardsloaded = 0;
                w->vseFlud->hide();
                w->vsfSelect->show();
                w->cmdHide->setEnabled(true);
            }
        } refused{this};
        vseFlud->setValue(0);
        vseFlud->setGeometry(g->geometry().adjusted(0, g->height() / 2 - 12, 0, -(g->height() / 2 - 12)));
        vseFlud->show();
        g->hide();
        iLoadversions = std::int16_t(val(get_global_default(QStringLiteral("Load versions"))));
        courses::PickerList list;
        // The pathway's standards as the window read the pathway file when
        // it loaded; a pathway that marks none (or no file) lists no standard.
        const QStringList codes = iWhich > 0 ? students::pathway_standards(sVpstable, iWhich) : QStringList();
        if (iWhich == 0 || !codes.isEmpty()) {
            open_database(QStringLiteral("Load standards"));
            struct Close {
                ~Close() { close_database(QStringLiteral("Load standards")); }
            } close;
            int shown = -1;
            list = courses::load_unit_standards(year_db(), codes, iLoadversions != 0, [&](int read, int total) {
                const int percent = total > 0 ? int(qint64(read) * 100 / total) : 0;
                if (percent != shown) {
                    shown = percent;
                    vseFlud->setValue(percent);
                    QCoreApplication::processEvents();
                }
            });
        }
        refused.loaded = true;
        if (load != iStandardsload)
            return;
        // The rows go before the cells are cleared: clearing the last list's
        // cells one by one would cost more than the load.
        g->setRows(1);
        lay_out_grid(g, {{"Code", 700}, {"Ver", 500}, {"Level", 500}, {"Creds", 500}, {"Title", 1000}, {"Domain", 1000}},
                     1);
        g->setRows(int(list.rows.size()) + 1);
        for (size_t i = 0; i < list.rows.size(); ++i)
            for (int c = 0; c < 6; ++c)
                g->setTextMatrix(int(i) + 1, c, list.rows[i].cells[size_t(c)]);
        if (g->Rows() > 1)
            g->setTopRow(1);
        g->show();
        vseFlud->setValue(0);
        vseFlud->hide();
    }
    cmdHide->setEnabled(true);
    QCoreApplication::processEvents();
}

void frmCVStudents::txtUs_Change()
{
    const QString t = txtUs->text();
    const double wanted = val(t);
    if (t.isEmpty() || wanted <= 0)
        return;
    ui::FlexGrid* g = vsfSelect;
    for (int r = 1; r < g->Rows(); ++r)
        if (val(g->TextMatrix(r, 0)) == wanted) {
            g->setTopRow(r);
            return;
        }
}

void frmCVStudents::vsfSelect_MouseMove(int, int, float, float)
{
    ui::FlexGrid* g = vsfSelect;
    const int r = g->MouseRow();
    g->setToolTipText(r >= 1 && r < g->Rows() && g->MouseCol() > 3 ? g->TextMatrix(r, g->MouseCol()) : QString());
}

void frmCVStudents::picStandards_Resize()
{
    QWidget* p = picStandards;
    // The pathway box beside the search box where the panel has the room to
    // show every pathway whole, else with its caption on a row of its own
    // under it, the list below them; either way it takes what the panel
    // leaves it, and its list opens wide enough for the longest pathway.
    const int beside = 278;
    const bool below = beside + cmbVps->sizeHint().width() > p->width() - 9;
    const int top = below ? 52 : 28;
    Label51[1]->move(below ? 9 : 165, top + 2);
    const int left = below ? Label51[1]->x() + Label51[1]->width() + 3 : beside;
    cmbVps->setGeometry(left, top, std::max(60, p->width() - left - 9), cmbVps->height());
    cmbVps->view()->setMinimumWidth(220);
    const int listTop = top + cmbVps->height() + 5;
    vsfSelect->setGeometry(9, listTop, std::max(0, p->width() - 18), std::max(0, p->height() - listTop - 40));
    cmdHide->move(p->width() - 10 - cmdHide->width(), p->height() - 10 - cmdHide->height());
    cmdAddem->move(cmdHide->x() - 6 - cmdAddem->width(), cmdHide->y());
}

void frmCVStudents::cmdHide_Click() { picStandards->hide(); }

void frmCVStudents::cmdAddem_Click()
{
    struct Hide {
        QWidget* panel;
        ~Hide() { panel->hide(); }
    } hide{picStandards};
    if (vsiStudent->currentIndex() != 1)
        return;
    ui::FlexGrid* g = vsfStudentunits;
    const int selected = vsfSelect->SelectedRows();
    std::vector<int> rows;
    for (int i = 0; i < selected; ++i)
        rows.push_back(vsfSelect->SelectedRow(i));
    for (int s : rows) {
        const QString number = QString::number(
            qint64(val(students::standard_number(vsfSelect->TextMatrix(s, 0).trimmed()))));
        const QString version = students::standard_version(vsfSelect->TextMatrix(s, 1));
        const auto found = students::find_standard(year_db(), number, version);
        if (!found)
            continue;
        bool attached = false;
        for (int r = 1; r < g->Rows() && !attached; ++r)
            attached = g->TextMatrix(r, cUnit) == number;
        if (attached) {
            ui::MsgBox(students::already_attached(number));
            continue;
        }
        int target = -1;
        for (int r = 1; r < g->Rows() && target < 0; ++r)
            if (g->TextMatrix(r, cUnit).isEmpty())
                target = r;
        if (target < 0)
            target = g->AddItem();
        g->setTextMatrix(target, cUnit, found->code);
        g->setTextMatrix(target, cVersion, found->version);
        g->setTextMatrix(target, cTitle, found->title);
        g->setTextMatrix(target, cLevel, found->level);
        g->setTextMatrix(target, cCredits, found->credits);
        if (target > 1)
            for (int c : {cProvider, cCode, cAssessor})
                g->setTextMatrix(target, c, g->TextMatrix(target - 1, c));
        mark_student_changed();
        bStudentchanged = -1;
    }
    // Not stored (the failure told): the handler ends there, and the grid
    // keeps its rows as they were, the standards just added with them.
    if (!save_placement_units())
        return;
    int free = -1;
    for (int r = 1; r < g->Rows() && free < 0; ++r)
        if (g->TextMatrix(r, cVersion).isEmpty())
            free = r;
    // Sixteen empty rows close the grid; rows below a gap stay in view.
    int last = g->Rows() - 1;
    while (last > 0 && g->TextMatrix(last, cVersion).isEmpty())
        --last;
    g->setRows(std::max(free < 0 ? g->Rows() : free, last + 1) + 16);
    show_placement_pathways();
}
