// Printing and e-mailing the student's documents and forms from the students
// window: "Print a document", the forms' Print buttons, and "Save as pdf" on
// the preview page. The compositions themselves are the documents module's,
// which gives the window its printing at the program's start.
#include "students/frmCVStudents.h"

#include "platform/errors/errors.h"
#include "platform/print/preview.h"
#include "platform/print/print.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "students/frmCVStudents_parts.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>

using namespace students_window;

namespace {

frmCVStudents::Printing& printing()
{
    static frmCVStudents::Printing given;
    return given;
}

// The designed forms of the forms drawer's buttons.
QStringList form_templates(int button)
{
    switch (button) {
    case 0: return {QStringLiteral("Student Contract")};
    case 1: return {QStringLiteral("Placement Agreement")};
    case 2: return {QStringLiteral("Corvale Agreement Page 1"), QStringLiteral("Corvale Agreement Page 2")};
    case 3: return {QStringLiteral("Medical Declaration")};
    case 4: return {QStringLiteral("Corvale Consent")};
    case 5: return {QStringLiteral("Permission and Agreement")};
    case 7: return {QStringLiteral("Student Detail Form")};
    default: return {};
    }
}

}  // namespace

void frmCVStudents::build_preview_page()
{
    Command4 = ui::placed_px(new QPushButton(QStringLiteral("Save as pdf"), picstudent[8]), QStringLiteral("Command4"),
                             0, 4, 110, 25);
    Command4->setAutoDefault(false);
    connect(Command4, &QPushButton::clicked, this, [this] { run("Command4_Click", [&] { Command4_Click(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { run("cmdPrint_Click", [&] { cmdPrint_Click(); }); });
    // The TEC forms' pictures.
    if (printing().show_form_logos)
        printing().show_form_logos(*this);
}

void frmCVStudents::set_printing(Printing given) { printing() = std::move(given); }

// ================================================================ Print a document

void frmCVStudents::cmdPrint_Click()
{
    if (lCurrstudent == 0) {
        ui::MsgBox(QStringLiteral("No student selected (or new student not yet saved back to the database)"));
        return;
    }
    if (!settle_before_printing())
        return;
    if (printing().print_document)
        printing().print_document(*this);
}

bool frmCVStudents::settle_before_printing()
{
    // A box that stores itself as it is left is left first.
    finish_typing();
    // Doctors typed in the doctors panel first (a document names the
    // student's doctor as the file holds it), then the learning plan's
    // edits, the placement's and the student's own, each as leaving it asks.
    if (!settle_doctors())
        return false;
    if (!settle_plan())
        return false;
    bool placementDropped = false;
    if (placement_unsaved() && !view_only() &&
        !ui::offer_to_save(
            QStringLiteral("Save changes to the placement?"),
            [this] {
                cmdSaveplacement_Click();
                return !placement_unsaved();
            },
            [&] { placementDropped = true; }))
        return false;
    bool studentDropped = false;
    if (unsaved_changes() &&
        !ui::offer_to_save(QStringLiteral("Save changes to the student?"), [this] { return save_student(); },
                           [&] { studentDropped = true; }))
        return false;
    if (!studentDropped && !placementDropped)
        return true;
    // What was dropped is shown again as the file holds it, and the placement
    // and course shown stay shown: the document shows what the window shows.
    const std::int64_t placement = lCurrplacement;
    const std::int64_t course = lCurrcourse;
    const int tab = iCurrtab;
    const auto row_of = [](ui::FlexGrid* g, int col, std::int64_t key) {
        for (int r = 1; r < g->Rows(); ++r)
            if (key > 0 && basCV::key(g->TextMatrix(r, col)) == key)
                return r;
        return -1;
    };
    if (studentDropped && !display_student(lCurrstudent))
        return false;
    drop_placement_edits();
    if (const int row = row_of(vsfPlacements, 0, placement); row > 0) {
        vsfPlacements->setRow(row);
        vsfPlacements_Click();
    } else if (placementDropped) {
        // A new placement not saved: its panels are emptied.
        run("clear_placement", [&] { clear_placement(); });
    }
    if (studentDropped) {
        if (const int row = row_of(vsfCourses, 9, course); row > 0)
            run("display_course", [&] { display_course(row); });
        show_tab(tab);
    }
    return true;
}

void frmCVStudents::setup_vsp1()
{
    if (printing().setup_vsp1)
        printing().setup_vsp1(*this);
}

void frmCVStudents::Command4_Click()
{
    if (vsp1->PageCount() == 0) {
        ui::MsgBox(QStringLiteral("There is no document in the preview to save."));
        return;
    }
    save_as_pdf(*vsp1, QString());
}

// ================================================================ designed documents

bool frmCVStudents::Generate_doc(bool append)
{
    return printing().generate_doc && printing().generate_doc(*this, append);
}

void frmCVStudents::print_top_logo(double& ytop)
{
    if (printing().print_top_logo)
        printing().print_top_logo(*this, ytop);
}

void frmCVStudents::print_bottom_logo(double& ytop)
{
    if (printing().print_bottom_logo)
        printing().print_bottom_logo(*this, ytop);
}

bool frmCVStudents::print_form(const QString& sTitle, bool append)
{
    bool loaded = false;
    run("print_form", [&] { loaded = printing().load_form && printing().load_form(*this, sTitle); });
    if (!loaded)
        return false;
    const bool composed = Generate_doc(append);
    // Ended whatever happened: the preview shows what was drawn.
    vsp1->EndDoc();
    show_tab(8);
    QCoreApplication::processEvents();
    return composed;
}

// ================================================================ placement forms

bool frmCVStudents::Generate_predesigned_doc(const QString& sTitle, int x)
{
    return printing().generate_predesigned_doc && printing().generate_predesigned_doc(*this, sTitle, x);
}

void frmCVStudents::cmdPrintform_Click(int Index)
{
    // The box of the form's row is ticked once the form is printed: never
    // after a refusal (no placement for a TEC form) or a failure, which
    // have been told, so that nothing is marked signed or saved after them.
    const errors::Watch failures;
    bool printed = true;
    if (Index < 9)
        ui::MsgBox(QStringLiteral("Please note that this form is NOT an official TEC form - and should NOT be sent to "
                                  "the TEC"));
    if (Index == 2) {
        // The second page's template follows the first's pages.
        bool any = false;
        for (const QString& title : form_templates(2)) {
            bool loaded = false;
            // A page that could not be read has been told; the next is not tried.
            if (!run("print_form", [&] { loaded = printing().load_form && printing().load_form(*this, title); }))
                break;
            if (!loaded)
                continue;
            Generate_doc(any);
            any = true;
        }
        if (any) {
            vsp1->EndDoc();
            show_tab(8);
        }
    } else if (Index < 9) {
        for (const QString& title : form_templates(Index))
            print_form(title);
    } else if (Index == 9) {
        printed = Generate_predesigned_doc(QStringLiteral("Corvale Withdrawal"), 0);
    } else if (Index == 10) {
        printed = Generate_predesigned_doc(QStringLiteral("Corvale Amend"), 0);
    } else if (Index == 11) {
        printed = Generate_predesigned_doc(QStringLiteral("Corvale Enrolment"), 0);
    } else if (Index == 12) {
        const int answer = ui::MsgBox(QStringLiteral("Do you wish to include Levels, Results and Credits Gained in the "
                                                     "printout.") +
                                          QLatin1Char('\r') + QStringLiteral("Please omit these if you are printing for TEC"),
                                      ui::vbYesNo);
        printed = Generate_predesigned_doc(QStringLiteral("Corvale Unit Results"), answer);
    }
    if (!printed || failures.reported())
        return;
    const int box = Index == 11 ? 9 : Index == 9 ? 11 : Index;
    if (box >= 0 && box < int(chkForms.size()) && chkForms[size_t(box)])
        chkForms[size_t(box)]->setChecked(true);
}
