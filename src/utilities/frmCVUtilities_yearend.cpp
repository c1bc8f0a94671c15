/*
 * Builds the page that starts the end-of-year roll-over and tells the user how it ended. prepare()
 * and cmdEOY_Click() both work out next year from current_year(), the main window's year or
 * basCV::sPrefyear when none is shown there, and both show or hide the notice Label5. The file
 * work is left to roll_over(); this code passes it the employers' choice and turns its result into
 * the notice, a message or a refreshed main window.
 */
#include "utilities/frmCVUtilities_yearend.h"

#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "utilities/panels.h"
#include "utilities/rollover.h"
#include "utilities/year_files.h"

#include <QFileInfo>
#include <QPointer>

namespace utilities {

YearEndPage::YearEndPage(QWidget* parent) : imports::UtilityPanel(parent)
{
    setObjectName(QStringLiteral("YearEndPage"));
    Label11[0] = panel_label(this, QStringLiteral("Label11_0"), QStringLiteral("End-of-Year processes"), 285, 180,
                             6000, 330, true);
    Label11[1] = panel_label(this, QStringLiteral("Label11_1"),
                             QStringLiteral("Please read the following explanation carefully"), 285, 600, 9000, 300);
    Label11[1]->setAlignment(Qt::AlignCenter);
    ui::set_back_colour(Label11[1], 0x0000FF);
    // A QLabel does not fill its own background from its palette unless this is set.
    Label11[1]->setAutoFillBackground(true);
    {
        // palette() gives a read-only reference, so a copy is changed and set back.
        QPalette p = Label11[1]->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        Label11[1]->setPalette(p);
    }
    Label10 = panel_label(this, QStringLiteral("Label10"),
                          QStringLiteral("The end-of-year process makes a copy of your current database for the new "
                                         "year and removes this year's entries from the copy, so that you can use it "
                                         "afresh for the new year.  Your current database is left as it is.  "
                                         "(Remember that you will ALWAYS be able to reaccess any previous year's "
                                         "database.)"),
                          285, 1050, 9000, 720);
    Label18 = panel_label(this, QStringLiteral("Label18"),
                          QStringLiteral("This process is done once for each year. Once the new year's database has "
                                         "been made, doing it again changes nothing: the new year's database is left "
                                         "as it is."),
                          285, 1860, 9000, 540);
    Label4 = panel_label(this, QStringLiteral("Label4"),
                         QStringLiteral("All students, their placements and their courses will be removed. All of your "
                                        "configuration items such as Empoyers, Doctors, Emergency relationships etc "
                                        "will be kept for the new year.  Remember that you can always return to a "
                                        "previous year to revisit the students and their results from that year."),
                         285, 2490, 9000, 720);
    Label5 = panel_label(this, QStringLiteral("Label5"),
                         QStringLiteral("N.B.  This process HAS already been performed, so nothing will be changed."),
                         285, 3330, 9000, 330);
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setAutoFillBackground(true);
    ui::set_back_colour(Label5, 0x0000FFFF);
    // Hidden until prepare() or cmdEOY_Click() learns that next year's file is there.
    Label5->hide();
    Frame1 = ui::placed(new QGroupBox(QStringLiteral(" Employer statii "), this), QStringLiteral("Frame1"), 285, 3810,
                        4200, 1320);
    const char* const options[] = {"Leave statii unchanged", "Make ALL employers CURRENT",
                                   "Make ALL employers NON-CURRENT"};
    // The buttons exclude one another because they share the parent Frame1, and their tops (300,
    // 615 and 930) are measured from it. The order matters: cmdEOY_Click() takes index 1 as all
    // current and index 2 as all non-current.
    for (int i = 0; i < 3; ++i)
        optEmps[size_t(i)] = ui::placed(new QRadioButton(QString::fromLatin1(options[i]), Frame1),
                                        QStringLiteral("optEmps_%1").arg(i), 180, 300 + 315 * i, 3900, 285);
    optEmps[0]->setChecked(true);
    cmdEOY = ui::placed(new QPushButton(QStringLiteral("Proceed"), this), QStringLiteral("cmdEOY"), 5100, 4440, 2040,
                        420);
    connect(cmdEOY, &QPushButton::clicked, this, [this] {
        errors::guard("frmCVUtilities", "cmdEOY_Click", [this] { cmdEOY_Click(); });
    });
}

void YearEndPage::prepare()
{
    // Year 2023 looks for cv2024.mdb, the same name roll_over() makes, so the notice and the
    // roll-over agree.
    const QString next = year_file_in(shell::program_folder(), QString::number(current_year().toInt() + 1));
    // This only informs: cmdEOY stays enabled, and roll_over() makes its own test for the file.
    if (QFileInfo::exists(next)) {
        ui::MsgBox(QStringLiteral("This process has already been performed."));
        Label5->show();
    } else {
        // The year may have changed since the notice was last shown.
        Label5->hide();
    }
}

void YearEndPage::cmdEOY_Click()
{
    const QString year = current_year();
    const QString next = QString::number(year.toInt() + 1);
    // Anything but the second or third button, the first being checked at the start, leaves the
    // employers as they are.
    const auto employers = optEmps[1]->isChecked()   ? EmployerStatus::AllCurrent
                           : optEmps[2]->isChecked() ? EmployerStatus::AllNonCurrent
                                                     : EmployerStatus::Unchanged;
    // Filled with the reason on Busy and Failed; on Done it is empty or holds a notice about
    // sharing the file.
    QString why;
    ui::hourglass(true);
    // Runs to its end before returning, and releases the open year database first, whatever the
    // result.
    const RollOver done = roll_over(shell::program_folder(), year, employers, &why);
    ui::hourglass(false);
    // Also the result when another run made the file while this one was working.
    if (done == RollOver::AlreadyDone) {
        Label5->show();
        return;
    }
    // The remaining results all mean that next year's file was not there when the run began.
    Label5->hide();
    if (done == RollOver::Busy) {
        ui::MsgBox(why, ui::vbExclamation);
        return;
    }
    // The message can say that nothing has changed because roll_over() works in a temporary file,
    // which gets the year's name as its last step.
    if (done == RollOver::Failed) {
        ui::MsgBox(QStringLiteral("The database for ") + next +
                       QStringLiteral(" could not be made, and nothing has been changed.") + QLatin1Char('\r') + why,
                   ui::vbExclamation);
        return;
    }
    // A file the other staff cannot open is told with the news that it is made.
    ui::MsgBox(QStringLiteral("All done!") + QLatin1Char('\r') + QStringLiteral("The database for ") + next +
                   QStringLiteral(" may be accessed via the 'Change to another year' menu") +
                   (why.isEmpty() ? QString() : QLatin1Char('\r') + why),
               why.isEmpty() ? ui::vbOKOnly : ui::vbExclamation);
    // Reached on Done alone. Without a main window there is nothing to refresh.
    if (frmCVMain* m = frmCVMain::instance()) {
        m->load_databases();
        m->unload_others();
        m->clear_buttons();
    }
}

}  // namespace utilities
