// Printing and e-mailing the student's documents and forms from the students
// window: "Print a document" with its chooser, the forms' Print buttons, and
// "Save as pdf" on the preview page. The compositions themselves are the
// documents module's; these handlers gather what the window shows.
#include "students/frmCVStudents.h"

#include "documents/basPrints_tec.h"
#include "documents/designed_document.h"
#include "documents/frmCVSeldoc.h"
#include "documents/student_printing.h"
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

struct Pointer {
    Pointer() { ui::hourglass(true); }
    ~Pointer() { ui::hourglass(false); }
};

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
    pictec->setPixmap(QPixmap::fromImage(basPrints::tec_logo()));
    piccv->setPixmap(QPixmap::fromImage(basPrints::programme_logo()));
}

// ================================================================ Print a document

void frmCVStudents::cmdPrint_Click()
{
    if (lCurrstudent == 0) {
        ui::MsgBox(QStringLiteral("No student selected (or new student not yet saved back to the database)"));
        return;
    }
    const documents::DocumentChoice choice = documents::choose_document(this);
    const QString sDoctitle = choice.title;
    bEmail = choice.email ? -1 : 0;
    struct ClearEmail {
        std::int16_t& flag;
        ~ClearEmail() { flag = 0; }
    } clearEmail{bEmail};

    if (sDoctitle == QStringLiteral("Student Detail Form") && lCurrplacement <= 0) {
        ui::MsgBox(documents::kNoPlacement);
        return;
    }
    if (sDoctitle.isEmpty())
        return;

    const QString fileName =
        documents::emailed_file_name(txtName->text(), txtFirstnames->text(), sDoctitle, QDate::currentDate());
    QString mailErrors;
    {
        Pointer pointer;
        // Only what this press composed is mailed: never the previous
        // document still in the preview.
        bool composed = false;
        if (choice.index != 0) {
            bDocstarted = false;
            const QString form = documents::tec_form_of(sDoctitle);
            if (!form.isEmpty())
                composed = Generate_predesigned_doc(form, 0);
            else if (documents::is_summary(sDoctitle))
                composed = documents::compose_summary(*vsp1, sDoctitle, lCurrstudent);
            if (composed || vsp1->isStarted())
                vsp1->EndDoc();
            if (composed && bEmail && !vsp1->PrintDoc())
                ui::MsgBox(QStringLiteral("The document could not be printed.") + QLatin1Char('\r') +
                           vsp1->PrintError());
        } else {
            composed = print_form(sDoctitle);
        }

        if (composed && bEmail && !txtEmail->text().trimmed().isEmpty()) {
            QString why;
            const QString folder = documents::emailed_documents_folder(&why);
            if (folder.isEmpty())
                ui::MsgBox(why);
            else
                documents::email_document(*vsp1, this, txtEmail->text(), basCV::sLogon,
                                          folder + QLatin1Char('/') + fileName, mailErrors);
        }
    }
    if (!mailErrors.isEmpty())
        ui::MsgBox(mailErrors);
    show_tab(8);
    QCoreApplication::processEvents();
}

void frmCVStudents::setup_vsp1() { documents::setup_vsp1(*vsp1); }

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
    documents::DesignedTemplate t;
    t.details = RichTextBox1;
    t.topLogo = sToplogo;
    t.bottomLogo = sBottomlogo;
    t.topLogoAlign = iToplogoalign;
    t.bottomLogoAlign = iBottomlogoalign;
    return documents::compose_designed(*vsp1, t, {lCurrstudent, lCurrplacement, lCurrcourse}, append);
}

void frmCVStudents::print_top_logo(double& ytop) { documents::print_top_logo(*vsp1, sToplogo, iToplogoalign, ytop); }

void frmCVStudents::print_bottom_logo(double& ytop)
{
    documents::print_bottom_logo(*vsp1, sBottomlogo, iBottomlogoalign, ytop);
}

bool frmCVStudents::print_form(const QString& sTitle, bool append)
{
    std::optional<documents::DesignedTemplate> t;
    run("print_form", [&] { t = documents::load_template(year_db(), sTitle); });
    if (!t)
        return false;
    RichTextBox1 = t->details;
    sToplogo = t->topLogo;
    sBottomlogo = t->bottomLogo;
    iToplogoalign = std::int16_t(t->topLogoAlign);
    iBottomlogoalign = std::int16_t(t->bottomLogoAlign);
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
    documents::TecFormFor in;
    in.student = lCurrstudent;
    in.placement = lCurrplacement;
    in.placementTitle = txtPlacement->text();
    in.pic1 = pictec->pixmap().toImage();
    in.pic2 = piccv->pixmap().toImage();
    if (in.pic1.isNull())
        in.pic1 = basPrints::tec_logo();
    if (in.pic2.isNull())
        in.pic2 = basPrints::programme_logo();
    const bool started = documents::compose_tec_form(*vsp1, sTitle, x, in);
    if (!started && !vsp1->isStarted())
        return false;
    vsp1->EndDoc();
    show_tab(8);
    return started;
}

void frmCVStudents::cmdPrintform_Click(int Index)
{
    if (Index < 9)
        ui::MsgBox(QStringLiteral("Please note that this form is NOT an official TEC form - and should NOT be sent to "
                                  "the TEC"));
    if (Index == 2) {
        // The second page's template follows the first's pages.
        bool any = false;
        for (const QString& title : form_templates(2)) {
            std::optional<documents::DesignedTemplate> t;
            // A page that could not be read has been told; the next is not tried.
            if (!run("print_form", [&] { t = documents::load_template(year_db(), title); }))
                break;
            if (!t)
                continue;
            RichTextBox1 = t->details;
            sToplogo = t->topLogo;
            sBottomlogo = t->bottomLogo;
            iToplogoalign = std::int16_t(t->topLogoAlign);
            iBottomlogoalign = std::int16_t(t->bottomLogoAlign);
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
        Generate_predesigned_doc(QStringLiteral("Corvale Withdrawal"), 0);
    } else if (Index == 10) {
        Generate_predesigned_doc(QStringLiteral("Corvale Amend"), 0);
    } else if (Index == 11) {
        Generate_predesigned_doc(QStringLiteral("Corvale Enrolment"), 0);
    } else if (Index == 12) {
        const int answer = ui::MsgBox(QStringLiteral("Do you wish to include Levels, Results and Credits Gained in the "
                                                     "printout.") +
                                          QLatin1Char('\r') + QStringLiteral("Please omit these if you are printing for TEC"),
                                      ui::vbYesNo);
        Generate_predesigned_doc(QStringLiteral("Corvale Unit Results"), answer);
    }
    // Ticked whether or not a form was composed.
    const int box = Index == 11 ? 9 : Index == 9 ? 11 : Index;
    if (box >= 0 && box < int(chkForms.size()) && chkForms[size_t(box)])
        chkForms[size_t(box)]->setChecked(true);
}
