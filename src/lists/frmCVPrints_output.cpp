// The preview page: the report set-up every report begins with, printing the
// document whole or the page shown, and saving it as a PDF file.
#include "lists/frmCVPrints.h"

#include "platform/print/preview.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/program_files.h"

#include <QDir>
#include <QFileInfo>

using namespace basCV;

namespace {

const QString kDesktopCaption = QStringLiteral("Save to desktop as pdf");

// The school's name as the desktop file is called: without "/" and "'".
QString base_name()
{
    QString base = sSchoolname;
    base.remove(QLatin1Char('/'));
    base.remove(QLatin1Char('\''));
    return base;
}

// Every report saved to the desktop takes the school's name and the year: a
// file saved earlier is replaced only when the user says so.
bool may_replace(const QString& file)
{
    if (!QFileInfo::exists(file))
        return true;
    return ui::MsgBox(QStringLiteral("The file ") + QDir::toNativeSeparators(file) +
                          QStringLiteral(" already exists.\rDo you wish to replace it?"),
                      ui::vbYesNo) == ui::vbYes;
}

// Every list, report and batch is printed from the preview through "Print
// all" and "Print page". A document that could not be printed (no printer, a
// printer that refused the job, nothing to print) is said plainly, as every
// printout of the program says it: it is the user's to mend, not the
// program's error, so nothing goes to the error log, and the preview stays
// for another try.
void tell_not_printed(const QString& why)
{
    ui::MsgBox(QStringLiteral("The document could not be printed.") + QLatin1Char('\r') + why, ui::vbExclamation);
}

}  // namespace

void frmCVPrints::start_report() { lists::start_report(*this); }

void frmCVPrints::cmdPrintall_Click()
{
    if (!vsp1.PrintDoc(0))
        tell_not_printed(vsp1.PrintError());
}

void frmCVPrints::cmdPrintPage_Click()
{
    // The page the preview shows; none shown is no document to print.
    const int page = vsp1Preview->Page();
    if (page < 1)
        tell_not_printed(QStringLiteral("There is no document to print."));
    else if (!vsp1.PrintDoc(page))
        tell_not_printed(vsp1.PrintError());
}

bool frmCVPrints::save_pdf_file(const QString& path, QString* error)
{
    // What the preview shows: the last document ended, not one a run left
    // unfinished.
    const auto pages = vsp1.endedPages();
    return print::save_pdf(pages ? *pages : print::Pages{}, path, error);
}

void frmCVPrints::cmdEmail_Click()
{
    if (cmdEmail->text() == kDesktopCaption) {
        const QString name = base_name() + lists::current_year() + QStringLiteral(".pdf");
        const QString desktop = GetShellFolderPath(0);
        if (!desktop.isEmpty()) {
            const QString file = QDir(desktop).filePath(name);
            if (!may_replace(file))
                return;
            QString error;
            if (save_pdf_file(file, &error)) {
                ui::MsgBox(QStringLiteral("Document ") + QDir::toNativeSeparators(file) + QStringLiteral(" saved"));
                return;
            }
        }
        if (ui::MsgBox(QStringLiteral("An error occured in trying to identify your desktop") + QLatin1Char('\r') +
                           QStringLiteral("Would you like to have the pdf creted in your current directory instead?"),
                       ui::vbYesNo) != ui::vbYes)
            return;
        const QString folder = QDir(shell::program_folder()).filePath(QStringLiteral("pdf documents"));
        shell::make_program_subfolder(folder);
        const QString file = QDir(folder).filePath(name);
        if (!may_replace(file))
            return;
        QString error;
        if (save_pdf_file(file, &error))
            ui::MsgBox(QStringLiteral("Document ") + QDir::toNativeSeparators(file) + QStringLiteral(" saved"));
        else
            ui::MsgBox(QStringLiteral("Document ") + QDir::toNativeSeparators(file) +
                           QStringLiteral(" could not be saved.") + QLatin1Char('\r') + error,
                       ui::vbExclamation);
        return;
    }

    // Dialog mode: the folder of saved documents, showing its PDF files.
    const QString folder = QDir(shell::program_folder()).filePath(QStringLiteral("pdf documents"));
    if (!QDir(folder).exists())
        shell::make_program_subfolder(folder);
    ui::FileDialog dialog;
    dialog.fileName = QDir(folder).exists() ? QDir(folder).filePath(QStringLiteral("*.pdf")) : QStringLiteral("*.pdf");
    const QString opened = dialog.fileName;
    if (!dialog.showSave() || dialog.fileName.isEmpty() || dialog.fileName == opened)
        return;
    QString file = dialog.fileName;
    const QString title = QFileInfo(file).fileName();
    // A name of its own without a dot is given the PDF ending; a dot in a
    // folder's name does not count.
    if (!title.contains(QLatin1Char('.')))
        file += QStringLiteral(".pdf");
    if (store::refuse_program_file(file))
        return;
    QString error;
    if (save_pdf_file(file, &error))
        ui::MsgBox(QStringLiteral("Document ") + title + QStringLiteral(" saved"));
    else
        ui::MsgBox(QStringLiteral("Document ") + title + QStringLiteral(" could not be saved.") + QLatin1Char('\r') +
                       error,
                   ui::vbExclamation);
}
