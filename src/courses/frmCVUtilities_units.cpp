/*
 * Shows whether the standards file is present and imports it into the catalogue. prepare() sets
 * the status label and the button from what it finds at standards_path(). import_standards() calls
 * it first and then goes through Command1_Click(), the same path as a click on the button. The
 * progress list is filled by a callback while the import runs.
 */
#include "courses/frmCVUtilities_units.h"

#include "courses/frmCVSetcourses_parts.h"
#include "courses/standards_import.h"
#include "platform/errors/errors.h"
#include "platform/ui/busy.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QFileInfo>
#include <QScrollBar>

namespace courses {

namespace {


// With points left at 0 the size of f is kept and only the weight changes; the heading passes
// 9.75.
QFont bold(const QFont& f, double points = 0)
{
    QFont b = f;
    b.setBold(true);
    if (points > 0)
        b.setPointSizeF(points);
    return b;
}

}  // namespace

// Of Label11 only element 4 is made here. The other four stay null, so a loop over that array must
// test for it, while Label8 is filled completely.
UnitsPage::UnitsPage(QWidget* parent) : imports::UtilityPanel(parent)
{
    setObjectName(QStringLiteral("picUnits"));
    Label11[4] = ui::placed(new QLabel(QStringLiteral("Import the latest standards from NZQA"), this),
                        QStringLiteral("Label11_4"), 240, 240, 7000, 330);
    Label11[4]->setFont(bold(Label11[4]->font(), 9.75));
    Label8[0] = ui::placed(new QLabel(QStringLiteral("To carry out this process you must have obtained the file "
                                                 "'standards'txt' from NZQA.  This process will extract the latest "
                                                 "versions of standards from that file into your Corvale database. "),
                                  this),
                       QStringLiteral("Label8_0"), 240, 720, 8400, 660);
    Label8[1] = ui::placed(new QLabel(QStringLiteral("Please ensure that the file 'standards'txt' from NZQA has been "
                                                 "copied into your \\cv directory."),
                                  this),
                       QStringLiteral("Label8_1"), 240, 1440, 8400, 480);
    // This text stands only until prepare() runs, which replaces it in both of its branches.
    Label8[2] = ui::placed(new QLabel(QStringLiteral("The file 'standards.txt'"), this), QStringLiteral("Label8_2"), 240,
                       2040, 8400, 480);
    for (QLabel* l : Label8)
        l->setWordWrap(true);
    Label8[2]->setFont(bold(Label8[2]->font()));
    Command1 = ui::placed(new QPushButton(QStringLiteral("Proceed to import standards"), this), QStringLiteral("Command1"),
                      240, 2640, 3000, 420);
    lstunits = ui::placed(new QListWidget(this), QStringLiteral("lstunits"), 240, 3240, 8400, 3600);
    Label9 = ui::placed(new QLabel(QStringLiteral("Please note :  During this process only every fiftieth standard will be "
                                              "listed. Don't worry - they ARE all being imported."),
                               this),
                    QStringLiteral("Label9"), 240, 6960, 8400, 540);
    Label9->setWordWrap(true);
    Label9->setAlignment(Qt::AlignCenter);
    ui::set_back_colour(Label9, 0x8080FF);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void UnitsPage::prepare()
{
    const QFileInfo file(standards_path());
    // isFile() is false for a folder of that name as well as for a missing file, so either one
    // disables the button.
    if (file.isFile()) {
        Label8[2]->setText(QStringLiteral("The file 'standards.txt' dated ") +
                           file.lastModified().date().toString(QStringLiteral("dd/MM/yyyy")) +
                           QStringLiteral(" has been found in your Corvale directory."));
        Command1->setEnabled(true);
    } else {
        Label8[2]->setText(QStringLiteral("The file 'standards.txt' is NOT currently in your Corvale directory."));
        Command1->setEnabled(false);
    }
}

UnitsPage::Imported UnitsPage::import_standards()
{
    prepare();
    // prepare() returns nothing, so the file is tested again here to tell NoFile from Failed.
    if (!QFileInfo(standards_path()).isFile())
        return Imported::NoFile;
    // repaint() draws at once, so the label's new text is on screen before the import starts.
    window()->repaint();
    return Command1_Click() ? Imported::Done : Imported::Failed;
}

bool UnitsPage::Command1_Click()
{
    lstunits->clear();
    const bool ok = errors::guard("frmCVUtilities", "Command1_Click", [&] {
        // The whole file is read and checked before the catalogue is touched.
        const StandardsFile file = read_standards_file(standards_path());
        // Opened only after the file has been read, and it must outlive the import below, which
        // works on job.db().
        basCV::DbJob job(QStringLiteral("Import standards"));
        // The list shows the import's progress; no click made meanwhile acts
        // afterwards.
        ui::Busy busy(this, ui::Busy::KeepEnabled);
        courses::import_standards(job.db(), file, [this](const QString& line) {
            lstunits->addItem(line);
            // The newest lines in view.
            if (lstunits->count() > 20) {
                // The new row must be laid out first: the scroll bar limits a value to its current
                // range, which would not yet include that row.
                lstunits->doItemsLayout();
                // The value is 1 at the 21st line and 30 at the 50th, moving on by one with each
                // line.
                lstunits->verticalScrollBar()->setValue(lstunits->count() - 20);
            }
            lstunits->repaint();
        });
    });
    return ok;
}

}  // namespace courses
