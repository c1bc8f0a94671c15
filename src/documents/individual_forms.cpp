/*
 * Lays out the choice of forms on a page and, when the button is clicked, composes the ticked
 * forms for the selected students into one print document. The click handler takes the year
 * database, puts the report set-up back to standard and then goes through the list student by
 * student. The summaries and the results form share the window's bDocstarted flag: whichever
 * prints first starts the document and the later ones carry on in it. The document is ended once,
 * after the last student.
 */
#include "documents/individual_forms.h"

#include "documents/basPrints.h"
#include "documents/basPrints_tec.h"
#include "platform/errors/errors.h"
#include "platform/ui/busy.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <optional>

using namespace basCV;

namespace documents {

// Keeps a copy of host, so the list, document and flag it points to must outlive this object's use
// of them. The controls are children of the page or of its frames, and Qt deletes them with their
// parents.
IndividualForms::IndividualForms(const FormsHost& host, QObject* parent) : QObject(parent), host_(host)
{
    QWidget* p = host_.page;
    Frame1 = ui::placed(new QGroupBox(QStringLiteral(" Individual student information "), p), QStringLiteral("Frame1"),
                        5040, 240, 7200, 5700);
    Label8 = ui::placed(new QLabel(QStringLiteral("You may select more than one form at a time. Where a student has "
                                                  "more than one placement, a form for each placement will be "
                                                  "generated."),
                                   Frame1),
                        QStringLiteral("Label8"), 240, 300, 6720, 600);
    Label8->setWordWrap(true);
    Label22 = ui::placed(new QLabel(QStringLiteral("Select either"), Frame1), QStringLiteral("Label22"), 240, 1020,
                         3000, 255);
    // A form's place in this list is the index cmdGenerate_individuals_Click tests, and its
    // caption also goes into the document's title.
    const char* const kForms[4] = {"Placements and Courses Summary", "Costs Summary", "Achievements Summary",
                                   "Corvale Results form (TEC)"};
    const int kTops[4] = {1320, 1620, 1920, 4260};
    for (int i = 0; i < 4; ++i)
        chkIndividuals[size_t(i)] = ui::placed(new QCheckBox(QString::fromLatin1(kForms[i]), Frame1),
                                               ui::name_at("chkIndividuals", i), 480, kTops[i], 3600, 270);
    // Radio buttons under one parent exclude each other, so each pair gets a container of its own;
    // with both pairs directly on Frame1, choosing a titles option would clear the Option2 choice.
    auto* titles = new QWidget(Frame1);
    titles->setObjectName(QStringLiteral("fraTitles"));
    titles->setGeometry(ui::px(480), ui::px(2220), ui::px(6480), ui::px(300));
    optTitles[0] = ui::placed(new QRadioButton(QStringLiteral("Include placement/course titles"), titles),
                              ui::name_at("optTitles", 0), 240, 0, 3000, 270);
    optTitles[1] = ui::placed(new QRadioButton(QStringLiteral("Exclude placement/course titles"), titles),
                              ui::name_at("optTitles", 1), 3360, 0, 3000, 270);
    optTitles[0]->setChecked(true);
    Frame3 = ui::placed(new QGroupBox(QStringLiteral(" Printing option "), Frame1), QStringLiteral("Frame3"), 480,
                        2640, 6480, 700);
    chkCombined = ui::placed(new QCheckBox(QStringLiteral("Combine all of the above requests onto a single page "
                                                          "(where possible)"),
                                           Frame3),
                             QStringLiteral("chkCombined"), 180, 300, 6180, 270);
    Label23 = ui::placed(new QLabel(QStringLiteral("or"), Frame1), QStringLiteral("Label23"), 240, 3900, 1000, 255);
    auto* detail = new QWidget(Frame1);
    detail->setObjectName(QStringLiteral("fraDetail"));
    detail->setGeometry(ui::px(480), ui::px(4620), ui::px(6480), ui::px(300));
    Label24 = ui::placed(new QLabel(QStringLiteral("Levels, results and credits gained"), detail),
                         QStringLiteral("Label24"), 240, 0, 3000, 270);
    Option2[0] = ui::placed(new QRadioButton(QStringLiteral("Exclude "), detail), ui::name_at("Option2", 0), 3360, 0, 1200,
                            270);
    Option2[1] = ui::placed(new QRadioButton(QStringLiteral("Include"), detail), ui::name_at("Option2", 1), 4680, 0, 1200,
                            270);
    Option2[0]->setChecked(true);
    cmdGenerate_individuals = ui::placed(new QPushButton(QStringLiteral("Generate forms"), p),
                                         QStringLiteral("cmdGenerate_individuals"), 5040, 6060, 2400, 420);
    connect(cmdGenerate_individuals, &QPushButton::clicked, this, [this] { cmdGenerate_individuals_Click(); });
}

// A form that fails inside its guard does not stop the run: the loop goes on to the student's next
// form and then to the next student.
void IndividualForms::cmdGenerate_individuals_Click()
{
    print::Document& vsp1 = *host_.vsp1;
    bool& bDocstarted = *host_.bDocstarted;
    // The year database is taken first: when it cannot be had (the file gone,
    // or the wait for another copy cancelled) that is told once, and no
    // document is begun.
    std::optional<DbJob> job;
    // The job is declared outside the guard so that it is held until the method returns, not only
    // while it is being taken.
    if (!errors::guard("frmCVPrints", "cmdGenerate_individuals_Click",
                       [&] { job.emplace(QStringLiteral("Printing")); }))
        return;
    // The forms are composed on the window's standard report set-up (portrait,
    // its margins and body font), whatever the last list left on the surface.
    if (host_.start_report)
        host_.start_report();
    // These settings follow start_report, which sets margins and a body font of its own and would
    // undo them.
    vsp1.setMarginLeft(900);
    vsp1.setMarginRight(900);
    vsp1.setHdrFontName(QStringLiteral("Arial"));
    vsp1.setHdrFontSize(10);
    vsp1.setFontBold(false);
    // With the flag cleared, the first form printed starts a new document instead of adding to an
    // earlier one.
    bDocstarted = false;
    if (host_.show_preview)
        host_.show_preview();
    const int iCombined = chkCombined->isChecked() ? 1 : 0;
    // Only the results form is given detail, and only the achievements summary is given titles.
    const int detail = Option2[0]->isChecked() ? 0 : 6;
    const bool titles = optTitles[0]->isChecked();
    QListWidget* list = host_.lstStudents;
    // No click made while the forms are composed acts afterwards.
    ui::Busy busy(list, ui::Busy::KeepEnabled);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (!item->isSelected())
            continue;
        const qint64 lStudent = qint64(item->data(Qt::UserRole).toLongLong());
        // Starts false for each student, so that a student's first summary is not taken as a
        // continuation of the previous student's page.
        bool bStudentstarted = false;
        // A summary that starts the document has begun the student's page,
        // whichever of them it is: the next one combines onto it.
        const auto summary = [&](const char* name, const std::function<void()>& print) {
            // The flag is noted before the call because only the change from false to true shows
            // that this summary began the document. With the first two boxes ticked,
            // print_iSummary starts it for the first student and print_iCosts is then passed true.
            // Once the document is running, this check leaves bStudentstarted alone.
            const bool started = bDocstarted;
            errors::guard("frmCVPrints", name, print);
            if (!started && bDocstarted)
                bStudentstarted = true;
        };
        if (chkIndividuals[0]->isChecked())
            summary("print_iSummary", [&] {
                basPrints::print_iSummary(lStudent, vsp1, bDocstarted, iCombined, bStudentstarted);
            });
        if (chkIndividuals[1]->isChecked())
            summary("print_iCosts", [&] {
                basPrints::print_iCosts(lStudent, vsp1, bDocstarted, iCombined, bStudentstarted);
            });
        if (chkIndividuals[2]->isChecked())
            summary("print_iAchievements", [&] {
                basPrints::print_iAchievements(lStudent, vsp1, bDocstarted, iCombined, bStudentstarted, titles);
            });
        if (chkIndividuals[3]->isChecked()) {
            // The results form begins on a fresh page whatever chkCombined says; only the
            // summaries are given iCombined.
            if (bDocstarted) {
                vsp1.NewPage();
                bStudentstarted = true;
            } else {
                vsp1.StartDoc();
                bDocstarted = true;
            }
            // The form fills its page from the top: no header or footer that
            // a summary or an earlier list left on the surface is drawn over it.
            vsp1.setHeader(QString());
            vsp1.setFooter(QString());
            // CurrentY is read after the page has been begun, so it gives the starting height on
            // that page and not where the last summary stopped.
            errors::guard("frmCVPrints", "print_Unit_Results", [&] {
                basPrints::print_Unit_Results(lStudent, vsp1, qint32(vsp1.CurrentY()), 0, basPrints::tec_logo(),
                                              basPrints::programme_logo(), detail, QString());
            });
        }
        // Deselecting shows the student as dealt with, and a second click does not print the same
        // forms again unless the student is chosen anew.
        item->setSelected(false);
    }
    // With no student selected or no box ticked, nothing was started and there is no document to
    // title or end.
    if (bDocstarted) {
        // Named by the forms chosen.
        QStringList forms;
        // Boxes 0 and 2 ticked give "Placements and Courses Summary, Achievements Summary".
        for (const QCheckBox* chosen : chkIndividuals)
            if (chosen->isChecked())
                forms << chosen->text();
        vsp1.setTitle(forms.join(QStringLiteral(", ")));
        vsp1.EndDoc();
    }
}

}  // namespace documents
