/*
 * Offers the class codes of the export file in a list and hands the chosen ones back in sClasses.
 * The codes to choose at first are read from sClasses on the first showing, so the caller sets it
 * before that; either button then writes it anew and ends the dialog.
 */
#include "imports/frmCVKamar.h"

#include "imports/export_file.h"
#include "imports/job.h"
#include "platform/ui/ui.h"

#include <algorithm>

frmCVKamar::frmCVKamar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCVKamar"));
    setWindowTitle(QStringLiteral("Selection of Kamar options"));
    setModal(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(ui::px(3780), ui::px(6015));

    Label1 = ui::placed(new QLabel(QStringLiteral("Select the class or classes taking this course"), this),
                    QStringLiteral("Label1"), 210, 630, 3300, 270);
    lstKamar = ui::placed(new QListWidget(this), QStringLiteral("lstKamar"), 330, 945, 3105, 4425);
    lstKamar->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdDone[0] = ui::placed(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdDone_0"), 1245, 5460, 1095, 450);
    cmdDone[1] = ui::placed(new QPushButton(QStringLiteral("&Proceed"), this), QStringLiteral("cmdDone_1"), 2370, 5460, 1095, 450);
    for (int i = 0; i < 2; ++i) {
        // Otherwise Qt would let Enter, pressed in the list, click one of the buttons.
        cmdDone[size_t(i)]->setAutoDefault(false);
        connect(cmdDone[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdDone_Click(i); });
    }
}

void frmCVKamar::showEvent(QShowEvent* event)
{
    // A later showing keeps the list and the choice as they are; filling again would lose the
    // user's selection.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

// Closed only by its buttons: Escape does nothing.
void frmCVKamar::reject() {}

void frmCVKamar::Form_Load()
{
    loaded_ = true;
    load_kamar_classes();
    // "MAT1|ENG2|" ends in a bar, hence the empty parts skipped. A code the list no longer has is
    // passed over, and so is missing from sClasses after Proceed.
    for (const QString& code : sClasses.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        for (int i = 0; i < lstKamar->count(); ++i)
            if (lstKamar->item(i)->text() == code)
                lstKamar->item(i)->setSelected(true);
}

void imports::fill_class_list(QListWidget* list, const QString& missingMessage, const char* procedure,
                              const char* module)
{
    list->clear();
    if (!imports::export_file_exists()) {
        ui::MsgBox(missingMessage, ui::vbOKOnly);
        return;
    }
    imports::job::Hourglass busy;
    QStringList codes;
    try {
        codes = imports::export_classes(imports::read_export_file(imports::export_file_path()));
    } catch (...) {
        imports::job::report_current(procedure, module);
        return;
    }
    // A sorted list, as the user reads it: letter case aside.
    std::stable_sort(codes.begin(), codes.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list->addItems(codes);
}

void frmCVKamar::load_kamar_classes()
{
    imports::fill_class_list(lstKamar, imports::missing_export_file_message(), "load_kamar_classes", "frmCVKamar");
}

void frmCVKamar::cmdDone_Click(int index)
{
    // Emptied first, so Cancel leaves nothing behind. Proceed with no class chosen leaves it empty
    // too; only the dialog's result tells the two apart.
    sClasses.clear();
    if (index == 1)
        for (int i = 0; i < lstKamar->count(); ++i)
            if (lstKamar->item(i)->isSelected())
                sClasses += lstKamar->item(i)->text() + QLatin1Char('|');
    // done() is called directly because reject() is overridden to do nothing and would leave the
    // dialog open.
    done(index == 1 ? QDialog::Accepted : QDialog::Rejected);
}
