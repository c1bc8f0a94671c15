// The "Achievement summary" and "Pathways Summary" pages of the students
// window, the window's print surface page, and the vocational-pathway table
// behind them.
#include "students/frmCVStudents.h"

#include "platform/print/preview.h"
#include "platform/ui/ui.h"
#include "courses/standards.h"
#include "platform/shell/shell.h"
#include "students/pathways/achievement_summary.h"
#include "students/frmCVStudents_parts.h"
#include "students/pathways/pathways_pages.h"
#include "store/program_files.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

using namespace basCV;
using namespace students_window;

namespace {

QFont grid_font()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

// The summary and outcome numbers are at once grid columns and indexes into SummaryRow and
// OutcomeRow, because the rows are copied across cell by cell. They have to change together with
// the headings in setup_vsfsummary and the rows filled by read_achievement_summary.
constexpr int kSummaryResult = 6;
constexpr int kSummaryGained = 7;
constexpr int kSummaryLink = 8;
constexpr int kOutcomeResult = 3;
constexpr int kUnitsResult = 5;   // of the placement's standards grid
constexpr int kOutcomeLink = 4;

// The hourglass while a page is gathered and drawn, the normal pointer
// again however the work ends.
struct Hourglass {
    Hourglass() { ui::hourglass(true); }
    ~Hourglass() { ui::hourglass(false); }
};

// The count lets a caller stop short of the link column, which belongs to the page and not to the
// printed document.
QStringList cells(const ui::FlexGrid& g, int row, int count)
{
    QStringList out;
    for (int c = 0; c < count; ++c)
        out << g.TextMatrix(row, c);
    return out;
}

// The credit totals counted again from the standards as the summary now
// shows them, so that a result edited on the page is counted at once.
void count_credits(const ui::FlexGrid& summary, ui::FlexGrid& creds)
{
    // Row 0 is the heading and is left out. All nine cells are copied so that each keeps its
    // SummaryRow index, though the totals need only level, credits and result.
    std::vector<students::SummaryRow> standards;
    for (int r = 1; r < summary.Rows(); ++r) {
        students::SummaryRow& row = standards.emplace_back();
        for (int c = 0; c < int(row.size()); ++c)
            row[size_t(c)] = summary.TextMatrix(r, c);
    }
    // Every total is written, also the empty ones, so a figure disappears when the last row that
    // counted towards it no longer does.
    const std::array<QString, 10> totals = students::credit_totals(standards);
    for (int c = 0; c < int(totals.size()); ++c)
        creds.setTextMatrix(1, c, totals[size_t(c)]);
}

}  // namespace

// ================================================================ building

void frmCVStudents::build_summary_pages()
{
    // Achievement summary (twips)
    QWidget* page = picstudent[2];
    lbl14_2 = ui::placed(new QLabel(QStringLiteral("Student  is taking the following standards"), page),
                       QStringLiteral("lbl14_2"), 255, 180, 8550, 285);
    vsfSummary = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfSummary"), 255, 615, 9000, 3915);
    lbl14_3 = ui::placed(new QLabel(QStringLiteral("Standards Progress (in credits)"), page), QStringLiteral("lbl14_3"), 285,
                       4620, 5475, 285);
    vsfCreds = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfCreds"), 285, 4920, 8955, 510);
    lbl14_4 = ui::placed(new QLabel(QStringLiteral("Other outcomes"), page), QStringLiteral("lbl14_4"), 285, 5520, 5475, 285);
    vsfOthers = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfOthers"), 330, 5865, 8895, 1395);
    cmdpdfachievements = ui::placed(new QPushButton(QStringLiteral("Save screen as pdf"), page),
                                  QStringLiteral("cmdpdfachievements"), 345, 7485, 2100, 360);
    for (QLabel* l : {lbl14_2, lbl14_3, lbl14_4})
        l->setFont(heading_font());
    for (ui::FlexGrid* g : {vsfSummary, vsfCreds, vsfOthers})
        g->setFont(grid_font());
    vsfCreds->setScrollBars(ui::FlexGrid::flexScrollBarNone);

    // Pathways Summary (pixels; the grid and the print surface in twips)
    page = picstudent[7];
    lbl14_9 = ui::placed_px(new QLabel(page), QStringLiteral("lbl14_9"), 10, 10, 770, 20);
    lbl14_9->setFont(heading_font());
    cmdSwitch = ui::placed_px(new QPushButton(QStringLiteral("Switch to Explanation View"), page), QStringLiteral("cmdSwitch"),
                      800, 4, 212, 34);
    ui::set_back_colour(cmdSwitch, 0x00C0FFC0);
    Label33 = ui::placed_px(new QLabel(QStringLiteral("Standards taken"), page), QStringLiteral("Label33"), 10, 46, 110, 18);
    Label33->setFont(heading_font());
    cmdMissing = ui::placed_px(new QPushButton(QStringLiteral("Some missing?"), page), QStringLiteral("cmdMissing"), 122, 42, 96, 24);
    vsfsds = ui::placed_px(new ui::FlexGrid(page), QStringLiteral("vsfsds"), 10, 70, 208, 632);
    vsfsds->setFont(grid_font());
    Command15 = ui::placed_px(new QPushButton(QStringLiteral("Print to pdf"), page), QStringLiteral("Command15"), 806, 44, 100, 22);
    Command10 = ui::placed_px(new QPushButton(QStringLiteral("Print both"), page), QStringLiteral("Command10"), 910, 44, 100, 22);
    // A document and its preview are separate objects: drawing goes to vsp2, and vsp2Preview shows
    // it once setDocument has joined them. vsp1 further down is built the same way.
    vsp2 = new print::Document(this);
    vsp2->setObjectName(QStringLiteral("vsp2"));
    vsp2Preview = ui::placed_px(new print::Preview(page), QStringLiteral("vsp2Preview"), 226, 70, 786, 632);
    vsp2Preview->setDocument(vsp2);
    vsp2Preview->setZoom(50);
    // Never seen by the user: the hidden label just keeps the logo, which generate_pathways reads
    // back from its pixmap each time it draws the page.
    Picture7 = ui::placed_px(new QLabel(page), QStringLiteral("Picture7"), 0, 0, 87, 87);
    Picture7->setPixmap(QPixmap::fromImage(pathways::pathways_logo()));
    Picture7->adjustSize();
    Picture7->hide();

    // The window's print surface and its preview
    vsp1 = new print::Document(this);
    vsp1->setObjectName(QStringLiteral("vsp1"));
    vsp1Preview = ui::placed_px(new print::Preview(picstudent[8]), QStringLiteral("vsp1Preview"), 0, 0, 1020, 705);
    vsp1Preview->setDocument(vsp1);

    // A click on the result cell already current opens it as well.
    connect(vsfSummary, &ui::FlexGrid::EnterCell, this, [this] { vsfSummary_EnterCell(); });
    connect(vsfSummary, &ui::FlexGrid::Click, this, [this] { vsfSummary_EnterCell(); });
    connect(vsfSummary, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfSummary_AfterEdit(r, c); });
    connect(vsfOthers, &ui::FlexGrid::EnterCell, this, [this] { vsfOthers_EnterCell(); });
    connect(vsfOthers, &ui::FlexGrid::Click, this, [this] { vsfOthers_EnterCell(); });
    connect(vsfOthers, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfOthers_AfterEdit(r, c); });
    connect(cmdpdfachievements, &QPushButton::clicked, this, [this] { cmdpdfachievements_Click(); });
    connect(cmdSwitch, &QPushButton::clicked, this, [this] { cmdSwitch_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(cmdMissing, &QPushButton::clicked, this, [this] { cmdMissing_Click(); });
}

// ================================================================ the pathway table

void frmCVStudents::load_vps()
{
    // Tested before loading because the label below needs its wording either way: a missing file
    // and a placement without linked standards are told apart there.
    const bool found = QFileInfo(courses::vps_path()).isFile();
    // The placement's pathway labels begin with no pathway shown.
    if (auto* status = findChild<QLabel*>(QStringLiteral("Label22_0")))
        status->setText(found ? QStringLiteral("No linked standards found") : QStringLiteral("File of VP links not found"));
    // These labels are looked up by name, and one that does not exist is passed over.
    for (int k = 1; k <= 6; ++k)
        if (auto* label = findChild<QLabel*>(element("Label22", k)))
            label->hide();
    // Emptied before the file is read, so that entries of an earlier load cannot outlast a load
    // that fails.
    sVpstable.clear();
    if (!courses::load_vps(courses::vps_path(), sVpstable))
        ui::MsgBox(courses::vps_missing_message());
}

// ================================================================ achievement summary

void frmCVStudents::setup_vsfsummary()
{
    // Lays a grid out from nothing: contents cleared, then size, headings in row 0, widths and
    // alignment. The rows argument includes the heading, so 1 means no data rows yet, which
    // AddItem supplies later, while vsfCreds gets 2 because its one row of totals is written
    // directly.
    const auto lay = [](ui::FlexGrid* g, int rows, const std::vector<std::pair<const char*, int>>& cols) {
        g->Clear();
        g->setRows(rows);
        g->setCols(int(cols.size()));
        for (int c = 0; c < int(cols.size()); ++c) {
            g->setTextMatrix(0, c, QString::fromLatin1(cols[size_t(c)].first));
            g->setColWidth(c, cols[size_t(c)].second);
            g->setColAlignment(c, ui::FlexGrid::flexAlignGeneral);
        }
    };
    // "Version" is wider than 500 twips in Tahoma 8.25: 600 show it whole.
    lay(vsfSummary, 1,
        {{"Unit", 800}, {"Version", 600}, {"Title", 3000}, {"Level", 700}, {"Credits", 700},
         {"Placement/course", 2000}, {"Result", 800}, {"Gained", 1000}, {"Link", 0}});
    // Has to follow the call of lay, which sets every column to the general alignment. The link
    // column has width 0: out of sight, yet its text can still be read by the edit handlers.
    vsfSummary->setColAlignment(kSummaryGained, ui::FlexGrid::flexAlignLeftCenter);
    lay(vsfCreds, 2,
        {{"L1 Taken", 920}, {"L1 Achved", 920}, {"L2 Taken", 920}, {"L2 Achved", 920}, {"L3 Taken", 920},
         {"L3 Achved", 920}, {"L4 Taken", 920}, {"L4 Achved", 920}, {"L5 Taken", 920}, {"L5 Achved", 920}});
    for (int c = 0; c < 10; ++c)
        vsfCreds->setColAlignment(c, ui::FlexGrid::flexAlignCenterCenter);
    lay(vsfOthers, 1, {{"Outcome", 3000}, {"Abbreviation", 1000}, {"Course", 3500}, {"Result", 1000}, {"Link", 0}});
}

// Shows the summary of lCurrstudent. This is more than a read: tidy is passed as true, so
// standards and outcomes whose placement or course is gone are deleted from the year file whenever
// the page is filled.
void frmCVStudents::display_units_and_certs()
{
    // The summary is read before the page changes: a year file out of reach
    // leaves the heading and the grids as they were.
    const students::AchievementSummary s = students::read_achievement_summary(year_db(), lCurrstudent, true);
    lbl14_2->setText(students::summary_heading(txtPreferred->text(), txtName->text()));
    setup_vsfsummary();
    for (const students::SummaryRow& row : s.standards) {
        const int r = vsfSummary->AddItem();
        for (int c = 0; c < 9; ++c)
            vsfSummary->setTextMatrix(r, c, row[size_t(c)]);
    }
    // The grid was laid out again above, so row 1 exists and is blank; the ten totals go into it
    // in the order of the headings.
    for (int c = 0; c < 10; ++c)
        vsfCreds->setTextMatrix(1, c, s.credits[size_t(c)]);
    for (const students::OutcomeRow& row : s.outcomes) {
        const int r = vsfOthers->AddItem();
        for (int c = 0; c < 5; ++c)
            vsfOthers->setTextMatrix(r, c, row[size_t(c)]);
    }
    // Leaves no cell current after filling. The EnterCell handlers return while Row() is below 1,
    // so no editor opens until the user picks a cell.
    for (ui::FlexGrid* g : {vsfSummary, vsfCreds, vsfOthers}) {
        g->setRow(-1);
        g->setCol(-1);
    }
}

// A click on a result cell opens its editor at once; no other cell is edited.
void frmCVStudents::vsfSummary_EnterCell()
{
    // Both columns are tested: Col is the current cell and MouseCol the place of the pointer.
    // Reaching a result cell while the pointer is over another column therefore does not open the
    // editor.
    if (view_only() || vsfSummary->Row() < 1 || vsfSummary->MouseCol() != kSummaryResult ||
        vsfSummary->Col() != kSummaryResult)
        return;
    // Kept before the editor opens, since vsfSummary_AfterEdit sees only the new text and needs
    // the former one to restore. vsfOthers uses the same member, so it holds the value of the
    // latest cell opened in either grid.
    sOldresult = vsfSummary->TextMatrix(vsfSummary->Row(), kSummaryResult);
    vsfSummary->EditCell();
}

// Checks the letter typed, updates the row, stores the result through the row's link and carries
// it over to the placement's grid. The visible cells change before the store, so everything needed
// to undo them is saved first.
void frmCVStudents::vsfSummary_AfterEdit(int Row, int Col)
{
    if (Col != kSummaryResult || Row < 1 || view_only())
        return;
    // The row as the file holds it, shown again when the result cannot be
    // stored, so that a later edit tries again.
    const QString gained = vsfSummary->TextMatrix(Row, kSummaryGained);
    const std::uint32_t colour = vsfSummary->CellBackColor(Row, Col);
    const bool stored = run("vsfSummary_AfterEdit", [&] {
        QString result = vsfSummary->TextMatrix(Row, Col);
        // An empty result skips the letter check and is stored as it is, which is how a result is
        // removed.
        if (!result.isEmpty()) {
            // Only the first character counts, as a capital: "merit" becomes "M". The test against
            // the allowed letters is thus a search for one letter.
            result = result.left(1).toUpper();
            vsfSummary->setTextMatrix(Row, Col, result);
            const QString letters = students::result_letters(vsfSummary->TextMatrix(Row, 0));
            if (!letters.contains(result)) {
                ui::MsgBox(students::invalid_result_message(letters));
                // The former result comes back; nothing is stored.
                vsfSummary->setTextMatrix(Row, Col, sOldresult);
                // Leaves only the lambda; the credits are still counted again at the end of the
                // method, from the result just restored.
                return;
            }
            if (result == QLatin1String("X"))
                vsfSummary->setCellBackColor(Row, Col, kResultX);
        }
        // Column 4 holds the credits: a standard of 6 credits shows 6 as gained once its result
        // counts as achieved, and nothing otherwise.
        vsfSummary->setTextMatrix(Row, kSummaryGained, pathways::achieved(result) ? vsfSummary->TextMatrix(Row, 4)
                                                                                    : QString());
        const QString link = vsfSummary->TextMatrix(Row, kSummaryLink);
        students::store_summary_result(year_db(), link, result);
        // Reached only when the store did not throw. After a failure sOldresult still holds the
        // former result, which the code below puts back.
        sOldresult = result;
        // The placement's standards grid, when it shows the standard, shows
        // the result stored: its next save writes the result it shows.
        if (link.startsWith(QLatin1String("PU")))
            for (int r = 1; r < vsfStudentunits->Rows(); ++r)
                if (stored_row(r) == link.mid(2).trimmed().toLongLong()) {
                    vsfStudentunits->setTextMatrix(r, kUnitsResult, result);
                    if (result == QLatin1String("X"))
                        vsfStudentunits->setCellBackColor(r, kUnitsResult, kResultX);
                }
    });
    // Undoes the three changes made to the row, so that the page does not show a result the file
    // lacks.
    if (!stored) {
        vsfSummary->setTextMatrix(Row, Col, sOldresult);
        vsfSummary->setTextMatrix(Row, kSummaryGained, gained);
        vsfSummary->setCellBackColor(Row, Col, colour);
    }
    // Counted last, after a restore if there was one, so the totals match the rows as they finally
    // stand.
    count_credits(*vsfSummary, *vsfCreds);
}

void frmCVStudents::vsfOthers_EnterCell()
{
    // The same conditions as in vsfSummary_EnterCell: an editable window, a data row, and both the
    // current cell and the pointer in the result column.
    if (view_only() || vsfOthers->Row() < 1 || vsfOthers->MouseCol() != kOutcomeResult ||
        vsfOthers->Col() != kOutcomeResult)
        return;
    sOldresult = vsfOthers->TextMatrix(vsfOthers->Row(), kOutcomeResult);
    vsfOthers->EditCell();
}

// Follows the steps of vsfSummary_AfterEdit with a fixed set of letters. Outcomes carry no
// credits, so there is no gained column to update and no total to count again.
void frmCVStudents::vsfOthers_AfterEdit(int Row, int Col)
{
    if (Col != kOutcomeResult || Row < 1 || view_only())
        return;
    const std::uint32_t colour = vsfOthers->CellBackColor(Row, Col);
    const bool stored = run("vsfOthers_AfterEdit", [&] {
        QString result = vsfOthers->TextMatrix(Row, Col);
        if (!result.isEmpty()) {
            result = result.left(1).toUpper();
            vsfOthers->setTextMatrix(Row, Col, result);
            if (!students::kOutcomeLetters.contains(result)) {
                ui::MsgBox(students::invalid_result_message(students::kOutcomeLetters));
                vsfOthers->setTextMatrix(Row, Col, sOldresult);
                return;
            }
            if (result == QLatin1String("X"))
                vsfOthers->setCellBackColor(Row, Col, kResultX);
        }
        // An error thrown here skips the next line, so sOldresult keeps the former result for the
        // restore below.
        students::store_outcome_result(year_db(), vsfOthers->TextMatrix(Row, kOutcomeLink), result);
        sOldresult = result;
    });
    if (!stored) {
        vsfOthers->setTextMatrix(Row, Col, sOldresult);
        vsfOthers->setCellBackColor(Row, Col, colour);
    }
}

void frmCVStudents::cmdpdfachievements_Click()
{
    // Prints what the grids show and does not read the year file again, so the page agrees with
    // the screen, including results edited since it was filled.
    run("cmdpdfachievements_Click", [&] {
        students::AchievementsPage page;
        page.school = sSchoolname;
        page.preferred = txtPreferred->text();
        page.familyName = txtName->text();
        page.today = QDate::currentDate();
        // Eight of the nine columns are taken; the ninth is the link.
        for (int r = 1; r < vsfSummary->Rows(); ++r)
            page.standards.push_back(cells(*vsfSummary, r, 8));
        page.credits = cells(*vsfCreds, 1, 10);
        for (int r = 1; r < vsfOthers->Rows(); ++r)
            page.outcomes.push_back(cells(*vsfOthers, r, 4));
        // vsp1 is the window's own print surface: composing the summary clears whatever document
        // it held before.
        students::compose_achievements(*vsp1, page);
        save_as_pdf(*vsp1, students::achievements_file_name(txtName->text(), txtPreferred->text()));
    });
}

// Asks for a file name and writes the surface's document there as a PDF
// file; says so only once the file is written.
void frmCVStudents::save_as_pdf(print::Document& surface, const QString& suggested)
{
    // Cancelling the dialog or leaving the name empty ends the method without a message.
    ui::FileDialog cd1;
    cd1.fileName = suggested;
    if (!cd1.showSave() || cd1.fileName.isEmpty())
        return;
    // The ending is added before the check that follows, so the check sees the name that would
    // really be written.
    const QString path = students::pdf_path(cd1.fileName);
    if (store::refuse_program_file(path))
        return;
    QString why;
    // Success needs both the return value and a file that is there afterwards. The exception is
    // left to the caller: cmdpdfachievements_Click and Command15_Click both call this method
    // inside run.
    if (!print::save_pdf(surface, path, &why) || !QFileInfo(path).isFile())
        throw std::runtime_error((QStringLiteral("The file ") + path + QStringLiteral(" could not be written. ") + why)
                                     .toStdString());
    ui::MsgBox(path + QStringLiteral(" saved"));
}

// ================================================================ pathways summary

pathways::StudentShown frmCVStudents::student_shown() const
{
    // Filled by position, so the order here must follow the members of StudentShown.
    return {txtName->text(), txtFirstnames->text(), txtPreferred->text(), txtNSN->text(), lCurrstudent, lCurrplacement};
}

void frmCVStudents::setup_vsfsds() { pathways::setup_vsfsds(*vsfsds); }

void frmCVStudents::setup_vsp2() { pathways::setup_vsp2(*vsp2); }

// Gathers the summary into vsfsds and the members vpCredits and litNum, then has generate_pathways
// draw it from those members. With bPrint the page is also sent to the printer, but only if the
// gathering neither failed nor stopped.
void frmCVStudents::display_pathways(bool bPrint)
{
    lbl14_9->setText(pathways::pathways_heading(txtPreferred->text(), txtName->text()));
    Hourglass hourglass;
    DbJob job(QStringLiteral("Pathways"));
    // Emptied first, so a summary that fails or stops leaves no credits of the previous student
    // for a later generate_pathways to draw.
    vpCredits = {};
    litNum = {};
    pathways::Summary s;
    const bool gathered = run("display_pathways", [&] {
        s = pathways::summarise(job.db(), student_shown(), {bExportlink != 0, sCMPath, {}}, sVpstable,
                                shell::program_file(QStringLiteral("litnum.txt")), *vsfsds,
                                [](const QString& message) { ui::MsgBox(message); });
    });
    // Records a failure only. A stop reported by summarise clears the page in the same way but
    // leaves the flag at false, and Command10_Click goes by the flag.
    bPathwaysfailed = !gathered;
    if (!gathered || s.stop != pathways::Stop::None) {
        // Nothing of another student stays on the page to be printed or saved.
        setup_vsfsds();
        clear_pathways_page();
        return;
    }
    // Must come before generate_pathways, which takes its figures from these members and not from
    // s.
    vpCredits = s.credits;
    litNum = s.litnum;
    generate_pathways();
    if (bPrint)
        print_pathways_page();
}

// Reads nothing from the database: it draws the figures last gathered with the names now in the
// text boxes, so it belongs after a successful gathering.
void frmCVStudents::generate_pathways()
{
    Hourglass hourglass;
    pathways::generate_pathways(*vsp2, {vpCredits, litNum, sSchoolname, txtPreferred->text(), txtName->text(),
                                        QDate::currentDate(), Picture7->pixmap().toImage()});
}

// Starts and ends a document without drawing on it. That replaces the former page by an empty one,
// which Command15_Click recognises as blank and does not save.
void frmCVStudents::clear_pathways_page()
{
    setup_vsp2();
    vsp2->setOrientation(print::orLandscape);
    vsp2->StartDoc();
    vsp2->EndDoc();
}

// Takes its rows from vsfsds, so display_pathways must have filled that grid for the current
// student before. It draws on vsp2 too and thereby replaces the summary there.
void frmCVStudents::display_explanation(bool bPrint)
{
    run("display_explanation", [&] {
        const pathways::ExplanationPage page{sSchoolname, txtPreferred->text(), txtName->text(), QDate::currentDate(),
                                             pathways::result_rows(*vsfsds)};
        pathways::display_explanation(*vsp2, page, false);
        // With only the heading row there is no data row to make current.
        if (vsfsds->Rows() > 1) {
            vsfsds->setRow(vsfsds->Rows() - 1);
            vsfsds->setCol(9);
        }
        if (bPrint)
            print_pathways_page();
    });
}

void frmCVStudents::print_pathways_page()
{
    // After one failure the later pages of the same job are not tried, which keeps the user from
    // getting the same message for each. Command10_Click resets the flag before it starts.
    if (bPrintfailed)
        return;
    if (!vsp2->PrintDoc()) {
        bPrintfailed = -1;
        ui::MsgBox(QStringLiteral("The page could not be printed.") + QLatin1Char('\r') + vsp2->PrintError(),
                   ui::vbExclamation);
    }
}

void frmCVStudents::cmdSwitch_Click()
{
    // The button's text is the only record of which view is shown; it names the view a click leads
    // to. The comparison has to match the text set in build_summary_pages letter for letter.
    if (cmdSwitch->text() == QLatin1String("Switch to Explanation View")) {
        cmdSwitch->setText(QStringLiteral("Switch to Summary View"));
        display_explanation(false);
    } else {
        cmdSwitch->setText(QStringLiteral("Switch to Explanation View"));
        // Without a family name in the window no student is taken as shown, and only the button's
        // text changes.
        if (!txtName->text().isEmpty())
            display_pathways(false);
    }
}

void frmCVStudents::Command10_Click()
{
    // A failed print is reported once for the three pages.
    bPrintfailed = 0;
    // A summary that could not be gathered is told once: nothing more is
    // printed or gathered.
    display_pathways(true);
    if (bPathwaysfailed)
        return;
    // The explanation needs the grid filled by the call before it. As it takes the summary's place
    // on vsp2, the last call draws the summary again for the screen, without printing it.
    display_explanation(true);
    display_pathways(false);
}

void frmCVStudents::Command15_Click()
{
    run("Command15_Click", [&] {
        // A page left blank, because no summary could be gathered (no school
        // system linked, a file that could not be read) or none was drawn
        // yet, is not saved: a blank file told saved would pass for a summary.
        if (!vsp2->isEnded() || print::blank(vsp2->pages())) {
            ui::MsgBox(QStringLiteral("There is no summary to save."));
            return;
        }
        // vsp2 holds whichever view was drawn last, so the file contains the summary or the
        // explanation, as the preview shows it.
        save_as_pdf(*vsp2, QString());
    });
}

void frmCVStudents::cmdMissing_Click() { show_tab(9); }
