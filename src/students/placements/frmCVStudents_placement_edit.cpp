// The placement's writes on the "Placements" page: saving the shown
// placement, its pick lists and employer, adding and deleting placements, the
// forms-signed ticks, and copying a placement to other students.
#include "students/frmCVStudents.h"

#include "config/frmCVEmployers.h"
#include "config/picklist.h"
#include "students/frmCVStudents_parts.h"
#include "students/placements/placement_record.h"
#include "students/record/student_record.h"
#include "students/placements/ucTEC.h"
#include "students/placements/ucWithdrawn.h"

#include <cmath>

using namespace basCV;
using namespace students_window;

namespace {

db::Value key_value(std::int64_t key) { return db::Value(static_cast<long long>(key)); }

const QString kContactCaption = QStringLiteral("Contact person : ");

}  // namespace

void frmCVStudents::wire_placement_edits()
{
    connect(cmdSaveplacement, &QPushButton::clicked, this, [this] { cmdSaveplacement_Click(); });
    connect(cmdAddplacement, &QPushButton::clicked, this,
            [this] { run("cmdAddplacement_Click", [&] { cmdAddplacement_Click(); }); });
    connect(cmdDeleteplacement, &QPushButton::clicked, this,
            [this] { run("cmdDeleteplacement_Click", [&] { cmdDeleteplacement_Click(); }); });
    connect(cmdMemorise, &QPushButton::clicked, this, [this] { run("cmdMemorise_Click", [&] { cmdMemorise_Click(); }); });
}

// ================================================================ pick lists

void frmCVStudents::load_areas()
{
    cmbArea->clear();
    QStringList areas = config::split_list(students::industries_text());
    // The box keeps its list in alphabetical order.
    std::sort(areas.begin(), areas.end(), [](const QString& a, const QString& b) { return db::compare_nocase(a, b) < 0; });
    cmbArea->addItems(areas);
    cmbArea->setCurrentIndex(-1);
}

void frmCVStudents::load_categories()
{
    cmbEmpcat->clear();
    cmbEmpcat->addItem(QStringLiteral("Display all"));
    auto rs = year_db().openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = ?"),
                                      {QStringLiteral("Categories")});
    if (!rs->eof())
        cmbEmpcat->addItems(config::split_list(rs->field(2).text()));
    cmbEmpcat->setCurrentIndex(-1);
    empcatShown_ = -1;
}

void frmCVStudents::cmbEmpcat_Click()
{
    cmbEmpcat->resize(kEmpcatWidth, cmbEmpcat->height());
    // A list that could not be read stays as it was, and so does the
    // category it was read for; choosing the category again reads again.
    try {
        load_employers(cmbEmpcat->currentText());
    } catch (...) {
        cmbEmpcat->setCurrentIndex(empcatShown_);
        throw;
    }
    empcatShown_ = cmbEmpcat->currentIndex();
}

// ================================================================ the employer

void frmCVStudents::cmbEmployers_Click()
{
    const int i = cmbEmployers->currentIndex();
    if (i < 0)
        return;
    keptEmployer_.clear();
    lblEmplID->setText(QString::number(cmbEmployers->itemData(i).toLongLong()));
    auto rs = year_db().openRecordset(QStringLiteral("Select * from [Employers] where [ID] = ?"),
                                      {key_value(cmbEmployers->itemData(i).toLongLong())});
    if (!rs->eof()) {
        lblEmplID->setText(rs->field(0).text());
        show_employer_details(*rs);
    } else {
        // Deleted meanwhile: the frame never shows one employer's details
        // under another's key.
        for (int l : {1, 2, 3, 6, 7, 4, 8})
            Label14[size_t(l)]->clear();
        lblEmplID->clear();
    }
    rs->close();
    mark_placement_changed();
}

void frmCVStudents::cmdEmployers_Click()
{
    // A window that could not read the year file (told once) was not shown:
    // nothing in [Employers] changed, and this window is left as it stands.
    if (!frmCVEmployers::show_modal(this))
        return;
    // The refill and the employer's details share one read of the file, so
    // another program holding it is waited for once.
    db::ReadScope oneRead(year_db());
    load_employers(QString());
    if (!cmbEmployers->currentText().isEmpty())
        cmbEmployers_Click();
}

// ================================================================ saving

bool frmCVStudents::cmdSaveplacement_Click()
{
    bool saved = false;
    run("cmdSaveplacement_Click", [&] { saved = save_placement(); });
    return saved;
}

bool frmCVStudents::save_placement()
{
    if (view_only())
        return false;
    if (lCurrstudent < 1) {
        ui::MsgBox(QStringLiteral("Please select the student who is taking the new placement"), ui::vbOKOnly);
        return false;
    }
    if (cmbArea->currentText() == QLatin1String("Select")) {
        ui::MsgBox(QStringLiteral("Please specify the placement area of study"), ui::vbOKOnly);
        return false;
    }
    const QString title = txtPlacement->text();
    const bool stored = lCurrplacement != 0 && lCurrplacement != -999;
    for (int r = 1; r < vsfPlacements->Rows(); ++r) {
        if (stored && r == iCurrplacementrow)
            continue;
        if (vsfPlacements->TextMatrix(r, 1) == title) {
            ui::MsgBox(QStringLiteral("The student already has a placement named : ") + title + QLatin1Char('\r') +
                           QStringLiteral("Please use a different name"),
                       ui::vbOKOnly);
            return false;
        }
    }

    QString area = cmbArea->currentText();
    if (area == QLatin1String("Service Industries"))
        area = QStringLiteral("Services Industries");

    // The cost items of the grid; a counted row without a date takes the
    // carried date.
    const QString costText = cost_items_text(0);

    students::PlacementFields f;
    // No employer chosen keeps the key of one since deleted.
    const QString employerKey = lblEmplID->text().isEmpty() ? keptEmployer_ : lblEmplID->text();
    f.set(students::pcEmployer, key_value(basCV::key_begun(employerKey)));
    f.set(students::pcTitle, title);
    f.set(students::pcArea, students::stored_cut(area, 40));
    f.set(students::pcStart, txtStartdate->text());
    f.set(students::pcEnd, txtEndDate->text());
    f.set(students::pcDuration, students::stored_cut(txtDuration->text(), 50));
    f.set(students::pcTimesNote, txtTimesnotes->text());
    f.set(students::pcTECDate, txtTECDate->text());
    f.set(students::pcWithdrawn, int(ucWithdrawn1->iWithdrawn != 0 ? 1 : 0));
    f.set(students::pcDateWithdrawn, ucWithdrawn1->sDatewithdrawn);
    f.set(students::pcCosts, costText);
    f.set(students::pcDay, cmbDay->currentText());
    f.set(students::pcClothes, txtClothes->text());
    f.set(students::pcComment, txtComment->text());
    // A new placement has the ticks the user made for it; the boxes may
    // still show the student's own or another placement's.
    const auto& forms = students::forms_columns();
    for (size_t i = 0; i < forms.size(); ++i)
        f.set(forms[i], db::Value(stored ? chkForms[i]->isChecked() : newPlacementForms_[i]));
    f.set(students::pcTasks, plan_text());
    f.set(students::pcArrangements, rtbPlan->toPlainText());
    f.set(students::pcTransportTo, cmbTransport[0]->currentText());
    f.set(students::pcTransportBack, cmbTransport[1]->currentText());
    f.set(students::pcTransportComment, txtTransport->toPlainText());
    f.set(students::pcOutcome, txtOutcome->toPlainText());
    f.set(students::pcVisits, visits_text());
    f.set(students::pcNotes, txtPlacmentNotes->toPlainText());
    if (cmbOutcome->currentText() != QLatin1String("Select"))
        f.set(students::pcOutcomeCode, students::stored_outcome_code(cmbOutcome->currentText()));
    f.set(students::pcDateReported, ucWithdrawn1->sDateReported);
    f.set(students::pcDestination, ucWithdrawn1->sDestination);
    f.set(students::pcContact, ucWithdrawn1->sContact);
    f.set(students::pcPhone, ucWithdrawn1->sPhone);
    f.set(students::pcTimes, txtTimes->text());
    if (cmbPathways->currentText() != QLatin1String("Select"))
        f.set(students::pcPathway, cmbPathways->currentText());
    f.set(students::pcReportComment, Text1[0]->toPlainText());
    f.set(students::pcEmployerComment, Text1[1]->toPlainText());
    f.set(students::pcOCEmployment, ucTEC1->OCEmployment);
    f.set(students::pcOCEducation, ucTEC1->OCEducation);
    f.set(students::pcTPF, ucTEC1->TPF);
    // What the user left as it was shown stays as it is stored.
    if (stored) {
        for (const int c : shownPlacement_.kept_columns())
            f.write[size_t(c)] = false;
        for (int c = 0; c < int(f.write.size()); ++c)
            if (f.write[size_t(c)] && shownPlacement_.empty_over_null(c, f.value[size_t(c)]))
                f.write[size_t(c)] = false;
    }

    // The row and, for a new placement, its audit line: whole or nothing.
    // The window changes only once they are stored.
    const std::int64_t key = students::store_placement(
        year_db(), stored ? lCurrplacement : -999, lCurrstudent, f, sLogon,
        students::audit_student(txtName->text(), txtFirstnames->text()));
    costShown_[0] = costText;
    visitsShown_ = visits_text();
    visitsOwed_ = false;
    shownPlacement_.saved([&](int c) { return c < students::kPlacementColumns ? f.value[size_t(c)] : db::Value(); });

    if (!stored) {
        // The boxes now show the new placement's own ticks.
        FlagSet forms(bLoadingforms);
        for (size_t i = 0; i < newPlacementForms_.size(); ++i)
            chkForms[i]->setChecked(newPlacementForms_[i]);
        vsfPlacements->AddItem();
        vsfPlacementsO->AddItem();
        iCurrplacementrow = vsfPlacements->Rows() - 1;
        cmbAttachment->addItem(title);
        show_placement_count();
    }
    lCurrplacement = static_cast<std::int64_t>(key);
    // The drawers' headings name the placement as stored, as when it is
    // shown afresh: a new one is no longer "Unspecified placement".
    Label41->setText(title);
    Label53->hide();
    Label44->setText(QStringLiteral("Learning Plan Details for ") + title);
    if (area != cmbArea->currentText())
        show_text(cmbArea, area);
    // The frame shows the contact after its caption; the grid holds the
    // contact alone, as a refill of the grids gives it.
    QString contact = Label14[1]->text();
    if (contact.startsWith(kContactCaption))
        contact.remove(0, kContactCaption.size());
    // The employer's name as stored: none without an employer's key (the
    // box then shows its prompt "Select", or a name whose row is gone).
    const QString employer = val(lblEmplID->text()) != 0 ? cmbEmployers->currentText() : QString();
    const QString cells[13] = {QString::number(key),
                               title,
                               area,
                               employer,
                               contact,
                               Label14[6]->text(),
                               txtStartdate->text(),
                               txtEndDate->text(),
                               txtDuration->text(),
                               txtTimesnotes->text(),
                               txtTECDate->text(),
                               ucWithdrawn1->iWithdrawn != 0 ? QStringLiteral("1") : QStringLiteral("0"),
                               ucWithdrawn1->sDatewithdrawn};
    for (ui::FlexGrid* g : {vsfPlacements, vsfPlacementsO})
        if (iCurrplacementrow >= 1 && iCurrplacementrow < g->Rows())
            for (int c = 0; c < 13; ++c)
                g->setTextMatrix(iCurrplacementrow, c, cells[c]);
    vsfPlacements->setTextMatrix(iCurrplacementrow, 13, costText);
    vsfPlacements->setRow(iCurrplacementrow);
    ui::set_back_colour(cmdSaveplacement, ui::kButtonFace);
    if (Command6)
        ui::set_back_colour(Command6, ui::kButtonFace);
    // The plan as stored now is the one its dropped edits go back to.
    shownPlan_ = {title, plan_text(), rtbPlan->toPlainText()};
    // A row of the plan the save left out (a date without its goal) is told,
    // and stays on the screen as an edit not yet stored: leaving the
    // placement still asks about it.
    const QString planNotKept = plan_rows_not_kept();
    if (!planNotKept.isEmpty()) {
        ui::set_back_colour(Command6, ui::kLightRed);
        ui::MsgBox(basCV::rows_not_kept_told({planNotKept}, false), ui::vbExclamation);
    }
    return true;
}

bool frmCVStudents::save_new_placement_with(const std::function<bool()>& more)
{
    const PlacementsShown was = placements_shown();
    bool stored = false;
    run("save_placement", [&] {
        db::Transaction tx(year_db());
        if (cmdSaveplacement_Click() && more()) {
            tx.commit();
            stored = true;
        }
    });
    if (!stored)
        show_again(was);
    return stored;
}

frmCVStudents::PlacementsShown frmCVStudents::placements_shown() const
{
    // The drawers' headings, which a stored placement's title takes.
    return {vsfPlacements->Rows(), vsfPlacementsO->Rows(), cmbAttachment->count(), lCurrplacement, iCurrplacementrow,
            Label41->text(),       Label44->text(),        !Label53->isHidden()};
}

void frmCVStudents::show_again(const PlacementsShown& was)
{
    vsfPlacements->setRows(was.rows);
    vsfPlacementsO->setRows(was.rowsO);
    show_placement_count();
    while (cmbAttachment->count() > was.attached)
        cmbAttachment->removeItem(cmbAttachment->count() - 1);
    lCurrplacement = was.placement;
    iCurrplacementrow = was.row;
    Label41->setText(was.formsHeading);
    Label53->setHidden(!was.unspecified);
    Label44->setText(was.planHeading);
    colour_placement_changed();
}

// ================================================================ adding and deleting

void frmCVStudents::cmdAddplacement_Click()
{
    if (lCurrstudent < 1) {
        ui::MsgBox(QStringLiteral("Please select the student who is taking the new placement"), ui::vbOKOnly);
        return;
    }
    // The edits of the placement shown, its learning plan's among them, are
    // offered for saving first.
    if (!settle_placement())
        return;
    // The empty standards grid is laid out by settings of the year file,
    // read before the placement shown is emptied, and the rest within the
    // same read: a year file out of reach is told once and leaves the
    // placement shown as it was.
    db::ReadScope oneRead(year_db());
    setup_vsfStudentunits();
    FlagSet loading(bLoadingplacement);
    clear_employer_frame();
    clear_placement();
    drop_placement_edits();
    {
        // A new placement starts with no form ticked; the student's own
        // ticks stay hers.
        FlagSet forms(bLoadingforms);
        for (int i = 9; i <= 11; ++i)
            chkForms[size_t(i)]->setChecked(false);
    }
    bLoadingplacement = -1;
    setup_vsfStudentunits();
    setup_vsfvisits();
    setup_vsfStudentcosts(0);
    lCurrplacement = -999;
}

void frmCVStudents::cmdDeleteplacement_Click()
{
    if (view_only() || lCurrplacement <= 0)
        return;
    // The row that holds the shown placement.
    int row = -1;
    for (int r = 1; r < vsfPlacements->Rows() && row < 0; ++r)
        if (basCV::key(vsfPlacements->TextMatrix(r, 0)) == lCurrplacement)
            row = r;
    if (row < 0)
        return;
    if (ui::MsgBox(QStringLiteral("Are you SURE that you wish to remove this placement from this student rather than "
                                  "withdraw them?") +
                       QLatin1Char('\r') +
                       QStringLiteral("If you do remove it then any standards and their results for this student will "
                                      "also be removed"),
                   ui::vbYesNo) != ui::vbYes)
        return;
    // Either way the placement is gone from the file: deleted here, or first
    // by another copy of the program, whose delete wrote the audit line.
    students::delete_placement(year_db(), lCurrplacement, lCurrstudent, txtPlacement->text(), sLogon,
                               students::audit_student(txtName->text(), txtFirstnames->text()));
    vsfPlacements->RemoveItem(row);
    if (row < vsfPlacementsO->Rows())
        vsfPlacementsO->RemoveItem(row);
    show_placement_count();
    vsfPlacements->setRow(-1);
    bLoadingplacement = -1;
    clear_placement();
    // Its cost items went with it, as its total did.
    setup_vsfStudentcosts(0);
    bLoadingplacement = 0;
    // Its edits went with it.
    drop_placement_edits();
}

// ================================================================ forms signed

void frmCVStudents::chkForms_Click(int Index)
{
    if (bLoadingforms)
        return;
    if (lCurrplacement > 0) {
        mark_placement_changed();
        return;
    }
    // Without a stored placement the tick is the student's own, and the
    // placement's being typed; the other boxes may still show a placement's
    // ticks, which stay its own.
    if (Index >= 0 && Index < int(studentForms_.size())) {
        studentForms_[size_t(Index)] = chkForms[size_t(Index)]->isChecked();
        newPlacementForms_[size_t(Index)] = chkForms[size_t(Index)]->isChecked();
    }
    if (view_only())
        return;
    if (!txtName->text().isEmpty() && !txtYear->text().isEmpty())
        save_student();
}

// ================================================================ copying

void frmCVStudents::cmdMemorise_Click()
{
    bMemorised = 0;
    if (lCurrplacement < 1) {
        ui::MsgBox(QStringLiteral("No placement currently selected"), ui::vbOKOnly);
        return;
    }
    // Every row of the standards grid, headings first, without the results.
    std::vector<QStringList> units;
    for (int r = 0; r < vsfStudentunits->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < vsfStudentunits->Cols(); ++c)
            cells << (c == 5 ? QString() : vsfStudentunits->TextMatrix(r, c));
        units.push_back(cells);
    }
    sMemPlacement = txtPlacement->text();
    sMemArea = cmbArea->currentText();
    sMemStartdate = txtStartdate->text();
    sMemEnddate = txtEndDate->text();
    sMemDuration = txtDuration->text();
    sMemTimesnotes = txtTimesnotes->text();
    sMemDay = cmbDay->currentText();
    sMemClothes = txtClothes->text();
    sMemComment = txtComment->text();
    sMemPlan = rtbPlan->toPlainText();
    lMemEmployer = basCV::key_begun(lblEmplID->text());
    vMemUnits = std::move(units);
    lMemStudent = lCurrstudent;
    // Held only once complete.
    bMemorised = -1;
    ui::MsgBox(QStringLiteral("This placement has been memorised") + QLatin1Char('\r') +
                   QStringLiteral("Select the student to whom you wish to add this placement"),
               ui::vbOKOnly);
}

void frmCVStudents::add_memorised_placement()
{
    struct TypeAhead {
        ~TypeAhead() { bNotypeahead = 0; }
    } resetAtEnd;
    bNotypeahead = -1;
    if (lMemStudent == lCurrstudent) {
        ui::MsgBox(QStringLiteral("This student already has the memorised placement."), ui::vbOKOnly);
        return;
    }
    if (students::has_placement_titled(year_db(), lCurrstudent, sMemPlacement)) {
        ui::MsgBox(QStringLiteral("This student already has a placement of this name.") + QLatin1Char('\r') +
                       QStringLiteral("The memorised placement will NOT be attached to this student."),
                   ui::vbOKOnly);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Do you wish to add the memorised placement to this student?"), ui::vbYesNo) != ui::vbYes)
        return;
    clear_placement();
    lCurrplacement = 0;
    txtPlacement->setText(sMemPlacement);
    show_text(cmbArea, sMemArea);
    txtStartdate->setText(sMemStartdate);
    txtEndDate->setText(sMemEnddate);
    txtDuration->setText(sMemDuration);
    txtTimesnotes->setText(sMemTimesnotes);
    show_text(cmbDay, sMemDay);
    txtClothes->setText(sMemClothes);
    txtComment->setText(sMemComment);
    rtbPlan->setPlainText(sMemPlan);
    cmbArea_Change();

    // The standards with a version, one after another under the headings,
    // then room for more.
    vsfStudentunits->setRows(1);
    for (size_t r = 1; r < vMemUnits.size(); ++r) {
        const QStringList& cells = vMemUnits[r];
        if (cells.value(1).isEmpty())
            continue;
        const int i = vsfStudentunits->AddItem();
        for (int c = 0; c < cells.size() && c < vsfStudentunits->Cols(); ++c)
            if (c != 5)
                vsfStudentunits->setTextMatrix(i, c, cells.at(c));
    }
    vsfStudentunits->setRows(vsfStudentunits->Rows() + 20);

    for (int i = 0; i < cmbEmployers->count(); ++i)
        if (cmbEmployers->itemData(i).toLongLong() == lMemEmployer) {
            cmbEmployers->setCurrentIndex(i);
            break;
        }
    run("cmbEmployers_Click", [&] { cmbEmployers_Click(); });

    // The placement, its audit line and its standards go in together.
    const PlacementsShown was = placements_shown();
    bool pasted = false;
    run("add_memorised_placement", [&] {
        db::Transaction paste(year_db());
        const bool saved = cmdSaveplacement_Click();
        bool units = false;
        if (saved || cmbArea->currentText() == QLatin1String("Select"))
            units = save_placement_units();
        if (saved && units) {
            paste.commit();
            pasted = true;
        }
    });
    // Stored, the student has the memorised placement; not stored, the
    // pasted values stay to be corrected and saved, and the paste may be
    // made again.
    if (pasted) {
        lMemStudent = lCurrstudent;
        // The total of the items and standards of the placement stored.
        total_costs(0);
    } else {
        show_again(was);
    }

    if (ui::MsgBox(QStringLiteral("Do you wish to KEEP this placement memorised, to add it to another student?"),
                   ui::vbYesNo) != ui::vbYes)
        bMemorised = 0;
}
