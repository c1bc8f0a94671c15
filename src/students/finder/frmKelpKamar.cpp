/*
 * Lets the user mark several classes in a list and hands the marks back as one string. The first
 * show fills the list and then selects the classes already named in sClasses; either button
 * rebuilds sClasses and ends the dialog with its result code.
 */
#include "students/finder/frmKelpKamar.h"

#include "imports/frmCVKamar.h"
#include "platform/ui/ui.h"
#include "students/frmCVStudents_parts.h"


frmKelpKamar::frmKelpKamar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKelpKamar"));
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
    cmdDone[1] = ui::placed(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdDone_1"), 1245, 5460, 1095, 450);
    cmdDone[0] = ui::placed(new QPushButton(QStringLiteral("Proceed"), this), QStringLiteral("cmdDone_0"), 2370, 5460, 1095, 450);
    for (int i = 0; i < 2; ++i) {
        // Dialog buttons are auto-default unless told otherwise, so Enter in the list would press
        // one of them.
        cmdDone[size_t(i)]->setAutoDefault(false);
        connect(cmdDone[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdDone_Click(i); });
    }
}

void frmKelpKamar::showEvent(QShowEvent* event)
{
    // Filling waits for the first show so that the caller can set sClasses after construction;
    // later shows keep the list and its marks.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmKelpKamar::Form_Load()
{
    loaded_ = true;
    load_export_classes();
    const QStringList items = sClasses.split(QLatin1Char('|'));
    // The piece after the last "|" is skipped: "10A|11B|" splits into three pieces and two are
    // looked up, while in "10A|11B" the 11B is ignored.
    for (int k = 0; k + 1 < items.size(); ++k) {
        for (int i = 0; i < lstKamar->count(); ++i) {
            // The match is exact, case included; a name not in the list is dropped without notice.
            if (lstKamar->item(i)->text() == items[k]) {
                lstKamar->item(i)->setSelected(true);
                break;
            }
        }
    }
}

void frmKelpKamar::load_export_classes()
{
    imports::fill_class_list(lstKamar,
                             QStringLiteral("You have indicated that you are using KAMAR or PCSchool as your Student "
                                            "Management System but the export file 'tarnwick.csv' cannot be found."),
                             "load_export_classes", "frmKelpKamar");
}

void frmKelpKamar::cmdDone_Click(int Index)
{
    sClasses.clear();
    if (Index == 0)
        for (int i = 0; i < lstKamar->count(); ++i)
            if (lstKamar->item(i)->isSelected())
                sClasses += lstKamar->item(i)->text() + QLatin1Char('|');
    done(Index == 0 ? QDialog::Accepted : QDialog::Rejected);
}
