/*
 * Shows the utilities window: a column of buttons beside a stack of pages, one page at a time. A
 * button goes through show_page(), which switches the page, marks the button and lets the page's
 * panel prepare itself, going back to the former page if that fails. The import and audit pages
 * are built here; the others hold panels made by functions registered beforehand, so registration
 * has to come before the window is constructed. When tag_ holds "New units", activation starts the
 * standards import by itself, and that may close the window.
 */
#include "imports/frmCVUtilities.h"

#include "imports/progress_list.h"
#include "imports/standards_results.h"
#include "imports/student_details.h"
#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/ui/activation.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

using namespace basCV;

namespace imports {

namespace {

// The map is made on the first call, so a panel may be registered while static objects of other
// source files are still being set up, in whatever order that happens.
std::map<int, std::function<UtilityPanel*()>>& panel_makers()
{
    static std::map<int, std::function<UtilityPanel*()>> makers;
    return makers;
}

}  // namespace

// A second registration for a page replaces the first. Windows already built keep the panels they
// have.
void register_utility_panel(int page, std::function<UtilityPanel*()> make) { panel_makers()[page] = std::move(make); }

}  // namespace imports

namespace {

const char* const kModule = "frmCVUtilities";
// More than a caption: cmdMUSAC_Click() and student_details_title() compare with this text to tell
// MUSAC from the export file, so a caption worded elsewhere would lead to the wrong page.
const QString kMusac = QStringLiteral("Update Data from MUSAC");
// The value of tag_ that asks for the standards import to run without a press of the button.
const QString kNewUnits = QStringLiteral("New units");
const QString kExportDetails = QStringLiteral("Update student details from Kamar / The Edge");
const QString kMusacDetails = QStringLiteral("Update student details from MUSAC");

// The page containers as the window names them: page number -> picUtils index.
struct PageName {
    // Also the place of the page in `pages`, and the number show_page() takes.
    int page;
    const char* name;
    const char* title;   // shown by a page whose panel is not registered
};
const PageName kPages[] = {
    {0, "picUtils_0", ""},
    {1, "picUtils_9", "End-of-Year processes"},
    {2, "picUtils_7", "Make a copy of your database"},
    {3, "picUtils_12", "Email your Database"},
    {4, "picUtils_3", "Import the latest standards from NZQA"},
    {5, "picUtils_1", "Data export"},
    {6, "picUtils_2", "General notes"},
    {7, "picUtils_4", "Sending emails"},
    {8, "picUtils_5", ""},
    {9, "picUtils_6", ""},
    {10, "picUtils_8", ""},
    {11, "Picture2", "Fill in the TEC Spreadsheet"},
    {12, "Picture3", "Fill in the TEC Results Spreadsheet"},
};

QFont title_font()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

QLabel* title(QWidget* page, const QString& name, const QString& text, int left, int top, int width, int height)
{
    auto* l = ui::placed(new QLabel(text, page), name, left, top, width, height);
    l->setFont(title_font());
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QLabel* note(QWidget* page, const QString& name, const QString& text, int left, int top, int width, int height)
{
    auto* l = ui::placed(new QLabel(text, page), name, left, top, width, height);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A page without its area's panel yet: its title.
class TitlePanel : public imports::UtilityPanel {
public:
    // With an empty title no label is made and the page stays bare.
    TitlePanel(const QString& text)
    {
        if (!text.isEmpty())
            title(this, QStringLiteral("lblTitle"), text, 285, 180, 6000, 330);
    }
};

ui::LineList* progress_box(QWidget* page, const char* name)
{
    return ui::placed(new ui::LineList(page), QString::fromLatin1(name), 255, 2760, 9420, 4545);
}

}  // namespace

QString imports::school_system_caption()
{
    // sCMPath holds either a folder or a fixed text such as "The Edge", which is tested first and
    // so wins over the export link. MUSAC is what remains, even when no system is linked;
    // Form_Load() hides the button in that case.
    if (sCMPath == QLatin1String("The Edge"))
        return QStringLiteral("Update Data from The Edge");
    return bExportlink == -1 ? QStringLiteral("Update Data from Kamar") : kMusac;
}

QString imports::student_details_title()
{
    // Kamar and The Edge share one title, since both are read from the export file.
    return school_system_caption() == kMusac ? kMusacDetails : kExportDetails;
}

// ================================================================ building

frmCVUtilities::frmCVUtilities(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCVUtilities"));
    setWindowTitle(QStringLiteral("Corvale Utilities"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    // The window is not shown yet, so Qt holds the resize event back until it is; Form_Resize()
    // would otherwise run before vsiUtilities exists.
    resize(ui::px(11640), ui::px(8325));
    ui::on_work_window_activate(this, [this] { Form_Activate(); });

    cmdYearend = button("cmdYearend", QStringLiteral("End-of-year Process"), 135, 315);
    cmdEmails = button("cmdEmails", QStringLiteral("Send emails"), 135, 988);
    cmdBackup = button("cmdBackup", QStringLiteral("Copy your database"), 135, 1661);
    cmdEmail = button("cmdEmail", QStringLiteral("Email your Database"), 135, 2334);
    cmdExport = button("cmdExport", QStringLiteral("Data export"), 135, 3007);
    cmdUnits = button("cmdUnits", QStringLiteral("Import NZQA standards"), 135, 3680);
    cmdNotes = button("cmdNotes", QStringLiteral("General Notes"), 135, 4353);
    cmdMUSAC = button("cmdMUSAC", kMusac, 135, 5026);
    cmdAudit = button("cmdAudit", QStringLiteral("View audit trail"), 135, 5700);
    cmdTEC = button("cmdTEC", QStringLiteral("TEC Spreadsheet"), 120, 6390);
    cmdTEC2 = button("cmdTEC2", QStringLiteral("TEC Results Spreadsheet"), 120, 7080);

    // The table copies the button pointers, so it has to stand after the buttons are made.
    const std::pair<QPushButton*, void (frmCVUtilities::*)()> clicks[] = {
        {cmdYearend, &frmCVUtilities::cmdYearend_Click}, {cmdEmails, &frmCVUtilities::cmdEmails_Click},
        {cmdBackup, &frmCVUtilities::cmdBackup_Click},   {cmdEmail, &frmCVUtilities::cmdEmail_Click},
        {cmdExport, &frmCVUtilities::cmdExport_Click},   {cmdUnits, &frmCVUtilities::cmdUnits_Click},
        {cmdNotes, &frmCVUtilities::cmdNotes_Click},     {cmdMUSAC, &frmCVUtilities::cmdMUSAC_Click},
        {cmdAudit, &frmCVUtilities::cmdAudit_Click},     {cmdTEC, &frmCVUtilities::cmdTEC_Click},
        {cmdTEC2, &frmCVUtilities::cmdTEC2_Click},
    };
    // The handler is copied into the lambda because the table is local and gone when the
    // constructor ends.
    for (const auto& [b, handler] : clicks)
        connect(b, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });

    vsiUtilities = new QStackedWidget(this);
    vsiUtilities->setObjectName(QStringLiteral("vsiUtilities"));
    // Has to come before Form_Load(), which shows the empty page made at the end of build_pages().
    build_pages();
    Form_Load();
}

frmCVUtilities::~frmCVUtilities() = default;

QPushButton* frmCVUtilities::button(const char* name, const QString& caption, int left, int top)
{
    auto* b = ui::placed(new QPushButton(caption, this), QString::fromLatin1(name), left, top, 1275, 570);
    ui::wrap_caption(b);
    return b;
}

void frmCVUtilities::build_pages()
{
    for (const PageName& p : kPages) {
        QWidget* page = nullptr;
        switch (p.page) {
        case 8: page = build_classroom_page(); break;
        case 9: page = build_export_page(); break;
        case 10: page = build_audit_page(); break;
        default: {
            page = new QWidget;
            auto* lay = new QVBoxLayout(page);
            lay->setContentsMargins(0, 0, 0, 0);
            imports::UtilityPanel* panel = nullptr;
            // An entry may hold an empty function, and calling one would throw, so it is tested as
            // well. No entry, an empty function or a maker that returns null all lead to the title
            // panel.
            if (auto it = imports::panel_makers().find(p.page); it != imports::panel_makers().end() && it->second)
                panel = it->second();
            if (!panel)
                panel = new TitlePanel(QString::fromLatin1(p.title));
            lay->addWidget(panel);
            // The title panel is entered too, so show_page() prepares it like any other. Pages 8
            // to 10 get no entry, and for them panel() gives null.
            panels_[p.page] = panel;
            break;
        }
        }
        // Set before the frame's rule below, which picks the page by this name.
        page->setObjectName(QString::fromLatin1(p.name));
        if (p.page == 11 || p.page == 12) {
            // The two TEC pages are framed; the results page is light orange.
            // The panel on a page bears the page's name: the frame's rule is
            // for the plain page alone, since a panel the rule styled would
            // no longer paint its own colour.
            page->setAttribute(Qt::WA_StyledBackground, true);
            page->setStyleSheet(QStringLiteral(".QWidget#%1 { border: 1px solid palette(dark); }").arg(page->objectName()));
            // Leaves one pixel free on each side, so that the panel does not cover the border.
            page->layout()->setContentsMargins(1, 1, 1, 1);
            if (p.page == 12)
                ui::set_back_colour(page, ui::kLightOrange);
        }
        // Stored by page number and not by order of building, so the rows of kPages may change
        // places without harm to show_page().
        pages[size_t(p.page)] = page;
        vsiUtilities->addWidget(page);
    }
    // The blank page on view while no button has been pressed; it has no number and is reached
    // only through none_.
    none_ = new QWidget;
    none_->setObjectName(QStringLiteral("noPage"));
    vsiUtilities->addWidget(none_);
}

QWidget* frmCVUtilities::build_classroom_page()
{
    auto* page = new QWidget;
    Label20[0] = title(page, QStringLiteral("Label20_0"), QStringLiteral("Update all standard details from MUSAC"), 285,
                       180, 4230, 330);
    Label21[0] = note(page, QStringLiteral("Label21_0"),
                      QStringLiteral("This process will check the MUSAC database for standards taken by Corvale "
                                     "students and, where results are found which are 'better' than those already "
                                     "here, they will be replaced.  This does not apply to X results found here and "
                                     "these will NOT be altered."),
                      285, 705, 3900, 1260);
    Command2 = ui::placed(new QPushButton(QStringLiteral("Proceed"), page), QStringLiteral("Command2"), 285, 2070, 2040, 420);
    Label20[1] = title(page, QStringLiteral("Label20_1"), kMusacDetails, 5520, 180,
                       3585, 330);
    Label21[1] = note(page, QStringLiteral("Label21_1"),
                      QStringLiteral("This process will revisit the MUSAC database to reimport the basic details for "
                                     "each student. Existing data will be replaced by the latest information from the "
                                     "MUSAC database."),
                      5520, 705, 3900, 1260);
    Command3 = ui::placed(new QPushButton(QStringLiteral("Proceed"), page), QStringLiteral("Command3"), 5520, 2070, 2040, 420);
    // Both jobs of this page, results and student details, write their progress here.
    lstChanges = progress_box(page, "lstChanges");
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    return page;
}

QWidget* frmCVUtilities::build_export_page()
{
    auto* page = new QWidget;
    Label20[3] = title(page, QStringLiteral("Label20_3"),
                       QStringLiteral("Update all standard details from Kamar / The Edge"), 285, 180, 2640, 570);
    Label21[3] = note(page, QStringLiteral("Label21_3"),
                      QStringLiteral("This process will check the Kamar/Edge export file for standards taken by "
                                     "Corvale students and, where results are found which are 'better' than those "
                                     "already here, they will be replaced. "),
                      285, 720, 2760, 1260);
    Command6 = ui::placed(new QPushButton(QStringLiteral("Proceed"), page), QStringLiteral("Command6"), 285, 2070, 2040, 420);
    // As wide as the explanation under it, so that the title takes two lines.
    Label20[2] = title(page, QStringLiteral("Label20_2"), kExportDetails,
                       3480, 180, 2520, 480);
    Label21[2] = note(page, QStringLiteral("Label21_2"),
                      QStringLiteral("This process will revisit the Kamar/ Edge export file to reimport the basic "
                                     "details for each student. Existing data will be replaced by the latest "
                                     "information from the Kamar/Edge file."),
                      3480, 720, 2520, 1260);
    Command4 = ui::placed(new QPushButton(QStringLiteral("Proceed"), page), QStringLiteral("Command4"), 3540, 2070, 2040, 420);
    Label20[6] = title(page, QStringLiteral("Label20_6"),
                       QStringLiteral("Import standards' results from an earlier tarnwick.csv"), 6870, 180, 2775, 900);
    Label21[7] = note(page, QStringLiteral("Label21_7"),
                      QStringLiteral("If you still have a tarnwick.csv file (maybe renamed or relocated) from an "
                                     "earlier year then you can import and standards' results found for current "
                                     "students."),
                      6870, 720, 2520, 1260);
    Command7 = ui::placed(new QPushButton(QStringLiteral("Proceed"), page), QStringLiteral("Command7"), 6810, 2070, 2040, 420);
    // Shared by the three jobs of this page.
    lstKamar = progress_box(page, "lstKamar");
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    return page;
}

QWidget* frmCVUtilities::build_audit_page()
{
    auto* page = new QWidget;
    Label20[4] = title(page, QStringLiteral("Label20_4"), QStringLiteral("View the Audit Trail"), 195, 240, 4230, 330);
    Label21[4] = note(page, QStringLiteral("Label21_4"),
                      QStringLiteral("Each time a student is added to or deleted from the database this information "
                                     "is recorded on the audit trail.  "),
                      195, 765, 7980, 285);
    vsfAudit = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfAudit"), 195, 1320, 9225, 5205);
    // The audit grid fills its page, keeping its left and top margins.
    ui::on_resize(page, [this, page] {
        // Taking the left margin off twice leaves the same space on the right: with the grid at
        // 13, a page 700 wide gives a grid of 674. Height works alike.
        vsfAudit->resize(page->width() - 2 * vsfAudit->x(), page->height() - 2 * vsfAudit->y());
    });
    return page;
}

// ================================================================ load, activation, layout

void frmCVUtilities::Form_Load()
{
    // No page is shown until a button is pressed.
    page_ = -1;
    // Goes with page_ at -1: the two are changed together here and in show_page().
    vsiUtilities->setCurrentWidget(none_);
    // The school-system button follows the link of the configuration.
    const bool visible = (!sCMPath.isEmpty() && sCMPath != QLatin1String("Not using CM")) || bExportlink == -1;
    // With "Not using CM" the button still shows if bExportlink is -1, as the Kamar button; with
    // any other bExportlink it is hidden. An empty sCMPath counts the same way.
    cmdMUSAC->setVisible(visible);
    if (visible) {
        cmdMUSAC->setText(imports::school_system_caption());
        // setText() replaced the caption wrapped when the button was made, so the new one is
        // wrapped again.
        ui::wrap_caption(cmdMUSAC);
    }
    Form_Resize();
}

void frmCVUtilities::Form_Activate()
{
    // Outside an MDI area the parent is no sub-window, the cast gives null and the window keeps
    // its size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    // The standards import runs once the window is up, not inside its showing.
    if (tag_ == kNewUnits)
        QTimer::singleShot(0, this, [this] {
            // Asked again when the timer fires: several activations may each have queued a call,
            // and the first import may have cleared the tag by then. With `this` as the timer's
            // context, a window deleted in the meantime gets no call.
            if (tag_ == kNewUnits)
                cmdUnits_Click();
        });
}

void frmCVUtilities::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmCVUtilities::Form_Resize()
{
    if (width() <= 50)
        return;
    // The page holder stands right of the button column and ends within the
    // window, so that a page's right-hand controls are never cut off.
    const int left = 111;
    // The width loses the button column on the left and a margin of 9 on the right: a window 900
    // wide gives a holder of 780, from 111 to 891.
    vsiUtilities->setGeometry(left, 13, width() - left - 9, height() - 20);
}

void frmCVUtilities::unload()
{
    // Inside an MDI area the frame is what has to close; closing this widget alone would leave the
    // frame standing.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
        return;
    }
    close();
    // Deleted from the event loop and not at once, because a method of this object, such as
    // cmdUnits_Click(), may still be running.
    deleteLater();
}

// ================================================================ the buttons

void frmCVUtilities::reset_utility_buttons()
{
    // show_page() goes through the same buttons to save their colours, so a new button belongs in
    // both lists.
    for (QPushButton* b : {cmdYearend, cmdEmails, cmdBackup, cmdEmail, cmdExport, cmdUnits, cmdNotes, cmdMUSAC,
                           cmdAudit, cmdTEC, cmdTEC2})
        ui::set_back_colour(b, ui::kButtonFace);
}

imports::UtilityPanel* frmCVUtilities::panel(int page) const
{
    const auto it = panels_.find(page);
    return it == panels_.end() ? nullptr : it->second;
}

// Remembers the page, the widget on view and the button colours, switches, then lets the panel
// prepare. If an error was reported, all three are put back, so a failed first press returns to
// the blank page with page_ at -1.
void frmCVUtilities::show_page(QPushButton* pressed, int page)
{
    const int before = page_;
    QWidget* shown = vsiUtilities->currentWidget();
    // Taken before reset_utility_buttons() below wipes the colour that marks the former page's
    // button.
    std::vector<std::pair<QPushButton*, std::uint32_t>> colours;
    for (QPushButton* b : {cmdYearend, cmdEmails, cmdBackup, cmdEmail, cmdExport, cmdUnits, cmdNotes, cmdMUSAC,
                           cmdAudit, cmdTEC, cmdTEC2})
        colours.emplace_back(b, ui::back_colour(b));
    page_ = page;
    vsiUtilities->setCurrentWidget(pages[size_t(page)]);
    reset_utility_buttons();
    ui::set_back_colour(pressed, ui::kLightGreen);
    // Pages 8 to 10 have no panel and end here: nothing is prepared, so nothing has to be undone.
    imports::UtilityPanel* p = panel(page);
    if (!p)
        return;
    // Set up before the call it watches, so that reported() covers what prepare() runs into.
    const errors::Watch watch;
    errors::guard(kModule, "prepare", [&] { p->prepare(); });
    if (!watch.reported())
        return;
    // Told already: the page it could not fill would pass for one of a year
    // that holds nothing. The window shows what it showed before.
    for (const auto& [b, colour] : colours)
        ui::set_back_colour(b, colour);
    page_ = before;
    vsiUtilities->setCurrentWidget(shown);
}

// The numbers are those of kPages and do not follow the order of the buttons.
void frmCVUtilities::cmdYearend_Click() { show_page(cmdYearend, 1); }
void frmCVUtilities::cmdEmails_Click() { show_page(cmdEmails, 7); }
void frmCVUtilities::cmdBackup_Click() { show_page(cmdBackup, 2); }
void frmCVUtilities::cmdEmail_Click() { show_page(cmdEmail, 3); }
void frmCVUtilities::cmdExport_Click() { show_page(cmdExport, 5); }
void frmCVUtilities::cmdNotes_Click() { show_page(cmdNotes, 6); }
void frmCVUtilities::cmdTEC_Click() { show_page(cmdTEC, 11); }
void frmCVUtilities::cmdTEC2_Click() { show_page(cmdTEC2, 12); }

// Pressed by the user without the tag, this only shows the page. With the tag it also runs the
// import and, once that is done, closes the window.
void frmCVUtilities::cmdUnits_Click()
{
    show_page(cmdUnits, 4);
    if (tag_ != kNewUnits)
        return;
    // Draws the page now and does not wait for the event loop, since the import starts within this
    // same call.
    repaint();
    // The import and its closing message let the main window go on (its
    // first-run question may open the configuration, which closes this
    // window): after each, this window may be gone.
    const QPointer<frmCVUtilities> self(this);
    // NoFile to begin with, so that a missing panel or an import that ends without giving a result
    // leaves the request standing.
    auto result = imports::UtilityPanel::Imported::NoFile;
    if (imports::UtilityPanel* p = panel(4))
        errors::guard(kModule, "cmdUnits_Click", [&] { result = p->import_standards(); });
    // Without the file the request stands; a failed import was reported and
    // the window stays open with its list.
    if (result == imports::UtilityPanel::Imported::NoFile)
        return;
    // Cleared before the closing message: the window may be activated again when the box goes, and
    // a tag still set would start the import a second time.
    if (self)
        tag_.clear();
    // `result` is a local value, so it can be read even when the window is gone.
    if (result != imports::UtilityPanel::Imported::Done)
        return;
    ui::MsgBox(QStringLiteral("Import process complete") + QLatin1Char('\r') + QStringLiteral("Return to the main screen"));
    if (self)
        unload();
}

void frmCVUtilities::cmdMUSAC_Click()
{
    // simplified() turns any line break that wrapping put into the caption back into one blank;
    // without it the comparison with kMusac could fail and a MUSAC school would get the export
    // page.
    show_page(cmdMUSAC, cmdMUSAC->text().simplified() == kMusac ? 8 : 9);
}

void frmCVUtilities::cmdAudit_Click()
{
    // Read first: a trail that could not be read is not shown as an empty one.
    std::vector<std::array<QString, 5>> rows;
    const bool read = errors::guard(kModule, "cmdAudit_Click", [&] {
        // Lives only inside this function object, so the database job is over before the page is
        // shown and the grid filled.
        DbJob job(QStringLiteral("Audit"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Audit Trail] order by [Id]"));
        // Grid columns: Date, Time, User, Student, Action.
        const int from[] = {1, 2, 3, 5, 4};
        for (; !rs->eof(); rs->moveNext()) {
            std::array<QString, 5> row;
            // Student is field 5 and action field 4, so the last two columns are read in crossed
            // order.
            for (int c = 0; c < 5; ++c)
                row[size_t(c)] = rs->field(from[c]).text();
            rows.push_back(row);
        }
    });
    if (!read)
        return;
    show_page(cmdAudit, 10);
    // The page is kept between presses, so the rows of an earlier look are removed first.
    vsfAudit->Clear();
    vsfAudit->setCols(5);
    // One more than the entries for the heading; an empty trail leaves the heading row alone.
    vsfAudit->setRows(1 + int(rows.size()));
    const int widths[] = {1400, 1400, 2100, 2500, 1000};
    const char* const headings[] = {"Date", "Time", "User", "Student", "Action"};
    for (int c = 0; c < 5; ++c) {
        vsfAudit->setColWidth(c, widths[c]);
        vsfAudit->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
    }
    // Row 0 is the heading, so grid row 1 takes rows[0].
    for (int row = 1; row <= int(rows.size()); ++row)
        for (int c = 0; c < 5; ++c)
            vsfAudit->setTextMatrix(row, c, rows[size_t(row - 1)][size_t(c)]);
}

// ================================================================ the imports

void frmCVUtilities::Command2_Click()
{
    // The year of Classroom Manager's results: the main window's year.
    const frmCVMain* main = frmCVMain::instance();
    // Only the last four characters of the label are used, so a text ending in "2017" gives 2017.
    // Without a main window the year comes from sPrefyear; a text that is no number becomes 0 in
    // toInt().
    const QString year = main ? main->lblYear->text().right(4) : sPrefyear;
    imports::ProgressList list(lstChanges);
    imports::update_results_from_classroom(list, sCMPath, year.toInt());
}

void frmCVUtilities::Command3_Click()
{
    imports::ProgressList list(lstChanges);
    imports::update_students_from_classroom(list, sCMPath);
}

void frmCVUtilities::Command4_Click()
{
    imports::ProgressList list(lstKamar);
    // The school's name goes along as the value by which read_student() chooses the ethnicity
    // field.
    imports::update_students_from_export(list, sSchoolname);
}

void frmCVUtilities::Command6_Click()
{
    imports::ProgressList list(lstKamar);
    imports::update_results_from_export(list);
}

void frmCVUtilities::Command7_Click()
{
    ui::FileDialog choice;
    choice.initDir = shell::program_folder();
    // The field works both ways: a pattern going in, the chosen file coming out. That is why the
    // result of showOpen() is tested too and not the name alone.
    choice.fileName = QStringLiteral("*.csv");
    choice.filter = QStringLiteral("Export files (*.csv)|*.csv");
    // Cancelling the choice ends the job quietly.
    if (!choice.showOpen() || choice.fileName.isEmpty())
        return;
    // Made only after a file is chosen, so a cancelled choice does not touch lstKamar.
    imports::ProgressList list(lstKamar);
    imports::import_earlier_results(list, choice.fileName);
}
