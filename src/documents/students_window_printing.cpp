// Printing and e-mailing the student's documents and forms from the students
// window: "Print a document" with its chooser, the designed forms and the
// TEC forms. The handlers gather what the window shows; the window calls
// them through the printing it was given.
#include "documents/students_window_printing.h"

#include "documents/basPrints_tec.h"
#include "documents/designed_document.h"
#include "documents/frmCVSeldoc.h"
#include "documents/student_printing.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "students/frmCVStudents.h"
#include "students/frmCVStudents_parts.h"

#include <QApplication>
#include <QPixmap>

using namespace students_window;

namespace documents {

namespace {

struct Pointer {
    Pointer() { ui::hourglass(true); }
    ~Pointer() { ui::hourglass(false); }
};

void show_form_logos(frmCVStudents& w)
{
    w.pictec->setPixmap(QPixmap::fromImage(basPrints::tec_logo()));
    w.piccv->setPixmap(QPixmap::fromImage(basPrints::programme_logo()));
}

void print_document(frmCVStudents& w)
{
    const errors::Watch failures;
    const DocumentChoice choice = choose_document(&w);
    const QString sDoctitle = choice.title;
    w.bEmail = choice.email ? -1 : 0;
    struct ClearEmail {
        std::int16_t& flag;
        ~ClearEmail() { flag = 0; }
    } clearEmail{w.bEmail};

    if (sDoctitle == QStringLiteral("Student Detail Form") && w.lCurrplacement <= 0) {
        ui::MsgBox(kNoPlacement);
        return;
    }
    if (sDoctitle.isEmpty())
        return;

    const QString fileName =
        emailed_file_name(w.txtName->text(), w.txtFirstnames->text(), sDoctitle, QDate::currentDate());
    QString mailErrors;
    {
        Pointer pointer;
        // Only what this press composed is mailed: never the previous
        // document still in the preview.
        bool composed = false;
        if (choice.index != 0) {
            w.bDocstarted = false;
            const QString form = tec_form_of(sDoctitle);
            if (!form.isEmpty())
                composed = w.Generate_predesigned_doc(form, 0);
            else if (is_summary(sDoctitle))
                composed = compose_summary(*w.vsp1, sDoctitle, w.lCurrstudent);
            if (composed || w.vsp1->isStarted())
                w.vsp1->EndDoc();
            if (composed && w.bEmail && !w.vsp1->PrintDoc())
                ui::MsgBox(QStringLiteral("The document could not be printed.") + QLatin1Char('\r') +
                           w.vsp1->PrintError());
        } else {
            composed = w.print_form(sDoctitle);
        }

        if (composed && w.bEmail && !w.txtEmail->text().trimmed().isEmpty()) {
            QString why;
            const QString folder = emailed_documents_folder(&why);
            if (folder.isEmpty())
                ui::MsgBox(why);
            else
                email_document(*w.vsp1, &w, w.txtEmail->text(), basCV::sLogon,
                               folder + QLatin1Char('/') + fileName, mailErrors);
        }
    }
    if (!mailErrors.isEmpty())
        ui::MsgBox(mailErrors);
    // A document whose read failed (told) is not shown: the window stays on
    // the page it showed, not on a preview of nothing.
    if (failures.reported())
        return;
    w.show_tab(8);
    QCoreApplication::processEvents();
}

// The window's property that holds the title of the document loaded into
// it, by which the printed document is named.
constexpr const char* kLoadedForm = "corvaleLoadedForm";

bool generate_doc(frmCVStudents& w, bool append)
{
    DesignedTemplate t;
    t.details = w.RichTextBox1;
    t.topLogo = w.sToplogo;
    t.bottomLogo = w.sBottomlogo;
    t.topLogoAlign = w.iToplogoalign;
    t.bottomLogoAlign = w.iBottomlogoalign;
    t.title = w.property(kLoadedForm).toString();
    return compose_designed(*w.vsp1, t, {w.lCurrstudent, w.lCurrplacement, w.lCurrcourse}, append);
}

bool load_form(frmCVStudents& w, const QString& title)
{
    const std::optional<DesignedTemplate> t = load_template(year_db(), title);
    if (!t)
        return false;
    w.RichTextBox1 = t->details;
    w.sToplogo = t->topLogo;
    w.sBottomlogo = t->bottomLogo;
    w.iToplogoalign = std::int16_t(t->topLogoAlign);
    w.iBottomlogoalign = std::int16_t(t->bottomLogoAlign);
    w.setProperty(kLoadedForm, t->title);
    return true;
}

bool generate_predesigned_doc(frmCVStudents& w, const QString& sTitle, int x)
{
    TecFormFor in;
    in.student = w.lCurrstudent;
    in.placement = w.lCurrplacement;
    in.placementTitle = w.txtPlacement->text();
    in.pic1 = w.pictec->pixmap().toImage();
    in.pic2 = w.piccv->pixmap().toImage();
    if (in.pic1.isNull())
        in.pic1 = basPrints::tec_logo();
    if (in.pic2.isNull())
        in.pic2 = basPrints::programme_logo();
    if (!compose_tec_form(*w.vsp1, sTitle, x, in)) {
        // A form whose read failed is no document: what it had drawn is
        // dropped, and the preview shows no page rather than part of one.
        if (w.vsp1->isStarted())
            w.vsp1->Discard();
        return false;
    }
    w.vsp1->EndDoc();
    w.show_tab(8);
    return true;
}

}  // namespace

void register_students_window_printing()
{
    frmCVStudents::Printing p;
    p.show_form_logos = show_form_logos;
    p.print_document = print_document;
    p.setup_vsp1 = [](frmCVStudents& w) { setup_vsp1(*w.vsp1); };
    p.generate_doc = generate_doc;
    p.print_top_logo = [](frmCVStudents& w, double& ytop) {
        print_top_logo(*w.vsp1, w.sToplogo, w.iToplogoalign, ytop);
    };
    p.print_bottom_logo = [](frmCVStudents& w, double& ytop) {
        print_bottom_logo(*w.vsp1, w.sBottomlogo, w.iBottomlogoalign, ytop);
    };
    p.load_form = load_form;
    p.generate_predesigned_doc = generate_predesigned_doc;
    frmCVStudents::set_printing(std::move(p));
}

}  // namespace documents
