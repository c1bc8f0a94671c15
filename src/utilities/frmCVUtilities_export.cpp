/*
 * Builds the data export panel and runs it: a title, a choice of students or employers and an
 * ordered list of field codes make up a design, which is stored in the Exports table or handed to
 * write_export as a run. The widgets hold the working state: list entries carry their code or row
 * key in Qt::UserRole, and saving and exporting read the lists and buttons afresh. shownKey_ ties
 * the page to the row a design was loaded from or saved to, with 0 for none. Clicks reach the
 * handlers through errors::guard, so a handler may throw to give up.
 */
#include "utilities/frmCVUtilities_export.h"

#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/program_files.h"
#include "utilities/data_export.h"
#include "utilities/panels.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <optional>
#include <utility>
#include <vector>

namespace utilities {

namespace {
// Handed to errors::guard with the handler's name, so an error is reported under the window and
// not under this page class.
const char* const kModule = "frmCVUtilities";

// Passing the list to the item's constructor appends the item and gives the list its ownership, so
// no addItem call is needed. The data is what the handlers read back: a field code in the two
// field lists, an Exports key in lstFormats.
QListWidgetItem* add_entry(QListWidget* list, const QString& text, qint64 data)
{
    auto* it = new QListWidgetItem(text, list);
    it->setData(Qt::UserRole, data);
    return it;
}
}  // namespace

// QLabel has no click signal of its own. This one goes out when the left button is pressed, not
// when it is released, and after the base class has handled the event; other buttons raise
// nothing.
void ClickLabel::mousePressEvent(QMouseEvent* e)
{
    QLabel::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

// The controls sit at fixed positions on an inner content widget, and the layout holds only the
// scrolling wrapper round it. The handlers are connected after the widgets exist and have their
// starting state.
ExportPage::ExportPage(QWidget* parent) : imports::UtilityPanel(parent)
{
    setObjectName(QStringLiteral("ExportPage"));
    // The panel's controls keep their places; a window smaller than the
    // panel scrolls it rather than cutting off its right-hand steps.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("picUtils_1_content"));
    // The minimum size gives the scroll area something to scroll: without it the content could
    // shrink with the window, and the controls, which no layout moves, would be cut off.
    content->setMinimumSize(ui::px(11600), ui::px(6100));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ui::scrolling_page(content));
    lblStudents = panel_label(content, QStringLiteral("lblStudents"), QStringLiteral("Data export"), 150, 90, 1700, 330, true);
    Label16[1] = panel_label(content, QStringLiteral("Label16_1"),
                             QStringLiteral("Use this process to export Corvale data in the form of an Excel-ready file "
                                            "of (comma-separated) data"),
                             1905, 120, 9000, 285);
    Label11[6] = panel_label(content, QStringLiteral("Label11_6"), QStringLiteral("Step 1 : Selection of export data"), 135,
                             405, 4000, 285);
    Label12[0] = panel_label(content, QStringLiteral("Label12_0"), QStringLiteral("Either"), 120, 690, 1200, 255);
    // The font is copied from the label so that only its weight changes; the same copy later
    // serves the "Or" label and the four step headings.
    QFont bold = Label12[0]->font();
    bold.setBold(true);
    Label12[0]->setFont(bold);
    Label15[3] = panel_label(content, QStringLiteral("Label15_3"), QStringLiteral("Select a previously designed export "),
                             120, 945, 2200, 480);
    lstFormats = ui::placed(new QListWidget(content), QStringLiteral("lstFormats"), 135, 1455, 2055, 4485);
    Label12[1] = panel_label(content, QStringLiteral("Label12_1"), QStringLiteral("Or"), 2385, 660, 1200, 255);
    Label12[1]->setFont(bold);
    Label15[1] = panel_label(content, QStringLiteral("Label15_1"), QStringLiteral("Design a new export format"), 2385, 915,
                             2800, 255);
    cmdStartdesign = ui::placed(new QPushButton(QStringLiteral("Start a new export design"), content),
                                QStringLiteral("cmdStartdesign"), 2355, 1185, 2655, 345);
    Label19 = panel_label(content, QStringLiteral("Label19"), QStringLiteral("Export data relating to :"), 2415, 1635, 2700,
                          255);
    // Radio buttons exclude each other among the children of one parent. The separate holders here
    // and for the quotes choice keep the two pairs independent; on one shared parent, choosing
    // "Yes" would unset "Students".
    picWho = ui::placed(new QWidget(content), QStringLiteral("picWho"), 2445, 1860, 2700, 405);
    optWho[0] = ui::placed(new QRadioButton(QStringLiteral("Students"), picWho), QStringLiteral("optWho_0"), 135, 60,
                           1150, 285);
    optWho[1] = ui::placed(new QRadioButton(QStringLiteral("Employers"), picWho), QStringLiteral("optWho_1"), 1335, 60,
                           1300, 285);
    optWho[0]->setChecked(true);
    Label16[2] = panel_label(content, QStringLiteral("Label16_2"), QStringLiteral("Title"), 2370, 2340, 500, 255);
    txtTitle = ui::placed(new QLineEdit(content), QStringLiteral("txtTitle"), 2895, 2295, 2250, 315);
    Label15[2] = panel_label(content, QStringLiteral("Label15_2"), QStringLiteral("... and select the required data fields"),
                             2340, 2625, 2900, 255);
    lstExportfields = ui::placed(new QListWidget(content), QStringLiteral("lstExportfields"), 2445, 2925, 2670, 2535);
    cmdSaveexport = ui::placed(new QPushButton(QStringLiteral("Save your export design"), content),
                               QStringLiteral("cmdSaveexport"), 2370, 5550, 2880, 375);
    Label13 = panel_label(content, QStringLiteral("Label13"), QStringLiteral("Selected fields"), 5550, 690, 2400, 255);
    lstFields = ui::placed(new QListWidget(content), QStringLiteral("lstFields"), 5490, 1005, 2475, 4935);
    Label11[5] = panel_label(content, QStringLiteral("Label11_5"), QStringLiteral("Step 2 : Selection of data destination"),
                             8295, 705, 3300, 255);
    lblDest = ui::placed(new ClickLabel(kDestPrompt, content), QStringLiteral("lblDest"), 8310, 1005, 3165, 300);
    lblDest->setAutoFillBackground(true);
    ui::set_back_colour(lblDest, 0xFFFFFF);
    lblDest->setCursor(Qt::PointingHandCursor);
    Label11[3] = panel_label(content, QStringLiteral("Label11_3"), QStringLiteral("Step 3 : Other choices"), 8295, 1440,
                             3000, 255);
    chkExcel = ui::placed(new QCheckBox(QStringLiteral("Once the file has been created proceed directly to view its "
                                                       "contents in Excel"),
                                        content),
                          QStringLiteral("chkExcel"), 8325, 1770, 3165, 510);
    // Right-to-left direction puts the tick box on the right of its caption.
    chkExcel->setLayoutDirection(Qt::RightToLeft);
    chkExcel->setChecked(true);
    ui::wrap_caption(chkExcel);
    Label17 = panel_label(content, QStringLiteral("Label17"), QStringLiteral("Enclose data in quotes?"), 8325, 2355, 2500,
                          255);
    auto* delim = new QWidget(content);
    delim->setObjectName(QStringLiteral("picDelim"));
    delim->setGeometry(ui::px(8880), ui::px(2625), ui::px(2000), ui::px(300));
    optDelim[0] = ui::placed(new QRadioButton(QStringLiteral("No"), delim), QStringLiteral("optDelim_0"), 0, 0, 750, 285);
    optDelim[1] = ui::placed(new QRadioButton(QStringLiteral("Yes"), delim), QStringLiteral("optDelim_1"), 930, 0, 750,
                             285);
    optDelim[0]->setChecked(true);
    Label11[2] = panel_label(content, QStringLiteral("Label11_2"), QStringLiteral("Step 4 : Generate the export file"), 8355,
                             3030, 3200, 255);
    cmdGenerateexport = ui::placed(new QPushButton(QStringLiteral("Generate Export File"), content),
                                   QStringLiteral("cmdGenerateexport"), 8520, 3390, 2500, 420);
    for (auto* l : {Label11[6], Label11[5], Label11[3], Label11[2]})
        l->setFont(bold);

    // Wraps a member function in a slot that runs it under errors::guard. The procedure name is
    // captured as a bare pointer, so it must be a string literal or other text that outlives the
    // connection.
    const auto guarded = [this](const char* proc, auto f) {
        return [this, proc, f] { errors::guard(kModule, proc, [&] { (this->*f)(); }); };
    };
    // itemClicked comes from the user's clicks only, so the setCurrentRow and setCurrentItem calls
    // in the handlers cannot start them again. The handlers take the item from the list's current
    // entry, not from the signal.
    connect(lstFormats, &QListWidget::itemClicked, this, guarded("lstFormats_Click", &ExportPage::lstFormats_Click));
    connect(lstExportfields, &QListWidget::itemClicked, this,
            guarded("lstExportfields_Click", &ExportPage::lstExportfields_Click));
    connect(lstFields, &QListWidget::itemClicked, this, guarded("lstFields_Click", &ExportPage::lstFields_Click));
    connect(cmdStartdesign, &QPushButton::clicked, this,
            guarded("cmdStartdesign_Click", &ExportPage::cmdStartdesign_Click));
    connect(cmdSaveexport, &QPushButton::clicked, this, guarded("cmdSaveexport_Click", &ExportPage::cmdSaveexport_Click));
    connect(lblDest, &ClickLabel::clicked, this, guarded("lblDest_Click", &ExportPage::lblDest_Click));
    connect(cmdGenerateexport, &QPushButton::clicked, this,
            guarded("cmdGenerateexport_Click", &ExportPage::cmdGenerateexport_Click));
    // The index is captured by value because the loop variable is gone by the time a button is
    // clicked.
    for (int i = 0; i < 2; ++i)
        connect(optWho[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { errors::guard(kModule, "optWho_Click", [&] { optWho_Click(i); }); });
    // The window opens with the students' catalogue.
    load_udlists_selections();
}

// Refreshes what comes from outside the page and resets the output file, but leaves the title and
// the chosen fields alone, so a design in progress is still there afterwards. The designs are read
// before the prompt is set, so a failed read leaves the file label as it was.
void ExportPage::prepare()
{
    load_udlists_selections();
    load_export_designs();
    lblDest->setText(kDestPrompt);
}

// Everything but a checked optWho[0] counts as employers. The list is rebuilt whole, so a caller
// that wants the other catalogue must change the radio button first.
void ExportPage::load_udlists_selections()
{
    lstExportfields->clear();
    for (const ExportField& f : optWho[0]->isChecked() ? students_catalogue() : employers_catalogue())
        add_entry(lstExportfields, f.caption, f.code);
}

void ExportPage::load_export_designs()
{
    // Read before the list changes: a year file out of reach leaves it as it was.
    std::vector<std::pair<QString, qint64>> designs;
    {
        // The inner block ends the database job before the list is touched. Only the title and the
        // key are kept here; the fields of a design are read when it is clicked.
        basCV::DbJob job(QStringLiteral("Load exports"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Exports] order by [Title]"));
        for (; !rs->eof(); rs->moveNext())
            designs.emplace_back(rs->field(1).text(), qint64(rs->field(0).longOr()));
    }
    lstFormats->clear();
    for (const auto& [title, key] : designs)
        add_entry(lstFormats, title, key);
    // No design counts as chosen after a reload, even if one was before, and lstFormats_Click then
    // finds no current item until the user picks one.
    lstFormats->setCurrentRow(-1);
}

// Loads the clicked design in three stages: read the row, clear the old state, then fill the
// title, the kind and the fields. The kind has to be settled before the fields, because their
// captions are looked up in the catalogue on show.
void ExportPage::lstFormats_Click()
{
    QListWidgetItem* chosen = lstFormats->currentItem();
    if (!chosen) {
        lstFields->clear();
        return;
    }
    // The design is read before the page changes: one that cannot be read
    // (told) leaves the title and the fields of the design shown, so that a
    // save afterwards does not put another design's fields under its title.
    // The list's choice goes back to the design shown (by its title).
    std::optional<std::pair<QString, QString>> stored;
    // Copies of the three columns outlive the recordset, which closes with the try block; they are
    // needed at the end as the stored values to compare with.
    std::array<db::Value, 3> values;
    try {
        basCV::DbJob job(QStringLiteral("Exports"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Exports] where [ID] = ") +
                                     QString::number(chosen->data(Qt::UserRole).toLongLong()));
        if (!rs->eof()) {
            stored.emplace(rs->field(1).text(), rs->field(2).text());
            for (int c = 0; c < 3; ++c)
                values[size_t(c)] = rs->field(c);
        }
    } catch (...) {
        // The title box still names the design on show, so it finds the entry to go back to. With
        // an empty title, or one that is in no entry, the list is left with no choice.
        const QList<QListWidgetItem*> shown = lstFormats->findItems(txtTitle->text(), Qt::MatchExactly);
        if (shown.isEmpty() || txtTitle->text().isEmpty()) {
            lstFormats->clearSelection();
            lstFormats->setCurrentRow(-1);
        } else {
            lstFormats->setCurrentItem(shown.first());
        }
        // Passed on so that the guard round the click reports the failure; the work above only
        // puts the list right.
        throw;
    }
    lstFields->clear();
    shown_.clear();
    // Reset before the check for a row, so a design that has been deleted meanwhile leaves the
    // page with no fields and tied to no row.
    shownKey_ = 0;
    if (!stored)
        return;
    txtTitle->setText(stored->first);
    const ParsedDesign d = parse_design(stored->second);
    QRadioButton* kind = optWho[d.employers ? 1 : 0];
    // setChecked does not emit clicked, so the catalogue has to be reloaded by hand. When the kind
    // is already right, the list on show is the right one and is kept.
    if (!kind->isChecked()) {
        kind->setChecked(true);
        optWho_Click(d.employers ? 1 : 0);
    }
    for (int code : d.codes) {
        // The caption stays empty for a code the catalogue does not hold. The entry is added all
        // the same, so the code keeps its place and is written back when the design is saved.
        QString caption;
        for (int i = 0; i < lstExportfields->count(); ++i)
            if (lstExportfields->item(i)->data(Qt::UserRole).toInt() == code) {
                caption = lstExportfields->item(i)->text();
                break;
            }
        add_entry(lstFields, caption, code);
    }
    // Saved with its title and fields as shown, the design stays as stored.
    shownKey_ = values[0].longOr();
    // Registered last, when the title box and the field list hold the loaded design. The fields
    // have no single widget to compare, so they are given as a function that rebuilds the design
    // text from the list and the radio button.
    shown_.shown(1, values[1], {txtTitle});
    shown_.shown(2, values[2], [this] { return QVariant(design_text(shown_codes(), !optWho[0]->isChecked())); });
}

// Follows the rows from top to bottom, so the order of choosing is the order in the design. A
// field chosen twice gives its code twice.
std::vector<int> ExportPage::shown_codes() const
{
    std::vector<int> codes;
    for (int i = 0; i < lstFields->count(); ++i)
        codes.push_back(lstFields->item(i)->data(Qt::UserRole).toInt());
    return codes;
}

// The index is not used: the reload reads optWho[0] itself, so the button must already be checked
// when this is called.
void ExportPage::optWho_Click(int /*Index*/) { load_udlists_selections(); }

// Appends a copy of the clicked field and leaves the catalogue entry in place, so the same field
// can be added again. The red save button stands for a choice not yet saved and goes back to its
// normal colour after a save.
void ExportPage::lstExportfields_Click()
{
    QListWidgetItem* it = lstExportfields->currentItem();
    if (!it)
        return;
    add_entry(lstFields, it->text(), it->data(Qt::UserRole).toInt());
    ui::set_back_colour(cmdSaveexport, ui::kLightRed);
}

void ExportPage::lstFields_Click()
{
    const int row = lstFields->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here; removing it from
    // the list alone would leak it.
    if (ui::MsgBox(QStringLiteral("Remove this field from your selection?"), ui::vbYesNo) == ui::vbYes)
        delete lstFields->takeItem(row);
}

// Dropping the key as well as the contents cuts the tie to the design shown before, so the next
// save is not made under that design's key.
void ExportPage::cmdStartdesign_Click()
{
    shown_.clear();
    shownKey_ = 0;
    txtTitle->clear();
    lstFields->clear();
    txtTitle->setFocus();
}

// Both checks come before the database is opened, so a design with no title or no fields never
// reaches the table. The button loses its red only when the storing and the reload of the list
// have both gone through.
void ExportPage::cmdSaveexport_Click()
{
    const QString title = txtTitle->text();
    if (title.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please give your export design a title"));
        return;
    }
    const std::vector<int> codes = shown_codes();
    if (codes.empty()) {
        ui::MsgBox(QStringLiteral("No fields selected for the export design"));
        return;
    }
    const QString design = design_text(codes, !optWho[0]->isChecked());
    {
        basCV::DbJob job(QStringLiteral("Save export"));
        // The key that comes back replaces the old one, so saving a new design a second time goes
        // to the row the first save made. kept_columns passes on which columns are still as they
        // were shown.
        shownKey_ = store_export_design(job.db(), title, design, shownKey_, shown_.kept_columns());
    }
    load_export_designs();
    ui::set_back_colour(cmdSaveexport, ui::kButtonFace);
}

// Cancelling, or leaving the "*.csv" pattern as the name, empties the label and drops any file
// chosen earlier. cmdGenerateexport_Click takes an empty label as no file chosen.
void ExportPage::lblDest_Click()
{
    ui::FileDialog fd;
    fd.fileName = QStringLiteral("*.csv");
    // A new file is named here, so the choice is a saving one.
    const bool chosen = fd.showSave();
    if (chosen && !fd.fileName.isEmpty() && fd.fileName != QLatin1String("*.csv"))
        lblDest->setText(export_destination(fd.fileName));
    else
        lblDest->setText(QString());
}

void ExportPage::cmdGenerateexport_Click()
{
    // The label is the only place the path is kept, so its prompt text has to be told apart from a
    // real file name.
    const QString path = lblDest->text();
    if (path.isEmpty() || path == kDestPrompt) {
        ui::MsgBox(QStringLiteral("You have not seleted an output file name in step 2 above"));
        return;
    }
    // The year database, the template or another file the program works
    // from is never replaced by an export.
    if (store::refuse_program_file(path))
        return;
    // The run is a copy of the page's choices: captions with their codes in list order, the kind,
    // the quoting and the path. It is taken from the widgets as they stand, so a design can be
    // exported without being saved.
    ExportRun run;
    for (int i = 0; i < lstFields->count(); ++i)
        run.fields.push_back({lstFields->item(i)->text(), lstFields->item(i)->data(Qt::UserRole).toInt()});
    run.employers = !optWho[0]->isChecked();
    run.quoted = optDelim[1]->isChecked();
    run.path = path;
    // The hourglass has to be taken off on both ways out. The catch does so before passing the
    // error on, so the guard's report does not appear under a waiting cursor.
    ui::hourglass(true);
    try {
        write_export(run);
    } catch (...) {
        ui::hourglass(false);
        throw;
    }
    ui::hourglass(false);
    // A file the desktop cannot open is told where it lies.
    if (chkExcel->isChecked() && shell::open_with_shell(path))
        return;
    // Reached when the box is not ticked or the file could not be opened; a file that opens is its
    // own sign of success.
    ui::MsgBox(QStringLiteral("Export process complete") + QLatin1Char('\r') +
               QStringLiteral("The exported data is to be found in the file : ") + path);
}

}  // namespace utilities
