/*
 * Builds the two pages that prepare rows for TEC's spreadsheets and registers a factory for each.
 * A click on a page's main button runs a gather function under errors::guard, with a progress list
 * over the page's line list, and puts the returned text into a hidden text box. The report page
 * also has an area box, which prepare fills from a stored setting and a pick from the list writes
 * back. Both pages share the small label, button and hint builders, and each shows a SheetPicture
 * that draws its column heads and the pasting steps.
 */
#include "tec/frmCVUtilities_tec.h"

#include "imports/progress_list.h"
#include "platform/errors/errors.h"
#include "platform/ui/fonts.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "tec/tec_rows.h"

#include <QPainter>
#include <algorithm>

namespace tec {

namespace {

// Passed to errors::guard with the name of the procedure, to say where an error arose.
const char* const kModule = "frmCVUtilities";

// Places a caption in a fixed rectangle. Wrapping and top-left alignment let the long instructions
// run over several lines from the top of their space.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height,
              bool bold = false)
{
    auto* l = ui::placed(new QLabel(text, parent), name, left, top, width, height);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(ui::tahoma(9.75, bold));
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                    int height)
{
    auto* b = ui::placed(new QPushButton(text, parent), name, left, top, width, height);
    b->setFont(ui::tahoma(8.25));
    ui::wrap_caption(b);
    return b;
}

// Both pages put their hint button at the same spot, to the right of the progress list, so the
// position is fixed here and only the name varies.
QPushButton* hint(QWidget* parent, const QString& name)
{
    auto* b = ui::placed(new QPushButton(QStringLiteral("Hint"), parent), name, 8310, 1530, 1065, 1215);
    b->setFont(ui::tahoma(12, true));
    ui::set_back_colour(b, 0xC0FFC0);
    return b;
}

const QString kClosing = QStringLiteral(
    "Once the spreadsheet has been populated with student data you must fill in any blanks, save the spreadsheet, "
    "and return it to the TEC.  Remember that you also need to fill in information on the 'Notes' and 'Attestation' "
    "tabs.");
const QString kTryHint = QStringLiteral(
    "You can try this routine at any time but opening up a blank spreadsheet in Excel and pasting into the top "
    "left-hand cell of that.");

}  // namespace

// Registers a factory under each page number, so no page is built until its factory is called. The
// new page gets no parent here; the code that calls the factory has to place it.
void register_panels()
{
    imports::register_utility_panel(11, [] { return new TecReportPage; });
    imports::register_utility_panel(12, [] { return new TecResultsPage; });
}

// ================================================================ the picture

SheetPicture::SheetPicture(const QStringList& heads, const QStringList& formats, QWidget* parent)
    : QWidget(parent), heads_(heads), formats_(formats)
{
}

// Everything is measured from the widget's current size, so the picture follows a resize. Later
// drawing covers earlier drawing: background, grid, texts, tabs, and last the numbered steps.
void SheetPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int rowHead = 30, rowH = 24, tabH = 24;
    const int gridBottom = height() - tabH;
    // At least one column is assumed, so an empty list of heads does not divide by zero. The
    // division is whole: 630 pixels with 7 heads give (630 - 30) / 7 = 85 per column, and the 5
    // left over stay blank at the right.
    const int colW = (width() - rowHead) / std::max<int>(1, int(heads_.size()));
    QFont small = ui::tahoma(7);
    p.setFont(small);
    // Column letters and row numbers.
    p.fillRect(0, 0, width(), rowH, QColor(230, 230, 230));
    p.fillRect(0, 0, rowHead, gridBottom, QColor(230, 230, 230));
    p.setPen(QColor(160, 160, 160));
    for (int c = 0; c <= heads_.size(); ++c)
        p.drawLine(rowHead + c * colW, 0, rowHead + c * colW, gridBottom);
    // The strip of column letters is 24 high and sheet row 1 takes three such heights for its
    // wrapped heads, so it ends at 24 + 72 = 96. The lines below then fall at 96, 120, 144 and
    // 168.
    const int headBottom = rowH + 3 * rowH;
    const int rows[] = {rowH, headBottom, headBottom + rowH, headBottom + 2 * rowH, headBottom + 3 * rowH};
    for (int y : rows)
        p.drawLine(0, y, width(), y);
    p.setPen(Qt::black);
    for (int c = 0; c < heads_.size(); ++c) {
        // One letter is made per column, which serves up to 26 heads, A to Z.
        p.drawText(QRect(rowHead + c * colW, 0, colW, rowH), Qt::AlignCenter, QString(QChar('A' + c)));
        p.drawText(QRect(rowHead + c * colW + 2, rowH, colW - 4, 3 * rowH), Qt::AlignCenter | Qt::TextWordWrap,
                   heads_[c]);
        // value(c) gives an empty text when there are fewer formats than heads, where formats_[c]
        // would be out of range.
        p.drawText(QRect(rowHead + c * colW, headBottom, colW, rowH), Qt::AlignCenter, formats_.value(c));
    }
    p.drawText(QRect(0, rowH, rowHead, 3 * rowH), Qt::AlignCenter, QStringLiteral("1"));
    p.drawText(QRect(0, headBottom, rowHead, rowH), Qt::AlignCenter, QStringLiteral("2"));
    p.drawText(QRect(0, headBottom + rowH, rowHead, rowH), Qt::AlignCenter, QStringLiteral("3"));
    // The sheet tabs, 'Report' selected.
    p.fillRect(0, gridBottom, width(), tabH, QColor(230, 230, 230));
    const QStringList tabs{QStringLiteral("Notes"), QStringLiteral("Report"), QStringLiteral("Attestation")};
    for (int i = 0; i < tabs.size(); ++i) {
        // Tabs start 80 pixels apart and are 78 wide, which leaves a small gap between them. No
        // brush is set yet, so drawRect adds an outline without painting over the fill.
        const QRect r(rowHead + i * 80, gridBottom, 78, tabH - 2);
        p.fillRect(r, i == 1 ? Qt::white : QColor(210, 210, 210));
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, tabs[i]);
    }
    // The four steps.
    struct Step {
        QPoint at;
        QString text;
    };
    // Each point is the centre of a numbered circle, and the number comes from the position in
    // this array. Step 1 sits at x = 30 + 80 + 40 = 150, over the middle of the second tab. Step 3
    // sits at y = 96 + 24 + 12 = 132, half-way down sheet row 3, in the first column. Step 4 is
    // held back to 240 pixels from the right edge: at a width of 630, four heads give 30 + 450 +
    // 20 = 500, so 390 is used.
    const Step steps[] = {
        {{rowHead + 80 + 40, gridBottom - 34}, QStringLiteral("Select the 'Report' tab")},
        {{rowHead + colW / 2, headBottom - 10}, QStringLiteral("The left-hand column must be 'Number'")},
        {{rowHead + colW / 2, headBottom + rowH + 12}, QStringLiteral("Right-click in this cell")},
        {{std::min(rowHead + 3 * colW + 20, width() - 240), headBottom + 2 * rowH + 12}, QStringLiteral("Select 'Paste' from the menu")},
    };
    QFont bold = ui::tahoma(8, true);
    for (int i = 0; i < 4; ++i) {
        const QPoint c = steps[i].at;
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.setBrush(QColor(255, 230, 120));
        p.drawEllipse(c, 10, 10);
        // The bold font has to be set before the note is measured below, because fontMetrics
        // reports on the painter's current font.
        p.setFont(bold);
        p.drawText(QRect(c.x() - 10, c.y() - 10, 20, 20), Qt::AlignCenter, QString::number(i + 1));
        const QRect note(c.x() + 14, c.y() - 9, 240, 18);
        // Only the part behind the words is filled, their width plus 6 pixels, so the note hides
        // as little of the grid as it can.
        p.fillRect(note.adjusted(-2, 0, 2, 0).intersected(QRect(note.topLeft(), QSize(p.fontMetrics().horizontalAdvance(steps[i].text) + 6, 18))),
                   QColor(255, 255, 200));
        p.setPen(QColor(200, 0, 0));
        p.drawText(note, Qt::AlignLeft | Qt::AlignVCenter, steps[i].text);
    }
}

// ================================================================ the Report panel

TecReportPage::TecReportPage(QWidget* parent) : imports::UtilityPanel(parent)
{
    // The controls are placed at fixed positions and the area box starts out with only its prompt;
    // prepare brings in the list and the stored choice.
    setObjectName(QStringLiteral("Picture2"));
    Label20[5] = label(this, QStringLiteral("Label20_5"), QStringLiteral("Fill in the TEC Spreadsheet"), 210, 180, 4230,
                       330, true);
    Label21[5] = label(
        this, QStringLiteral("Label21_5"),
        QStringLiteral("This utility will prepare the contents of the TEC 'Report' spreadsheet and copy them to the "
                       "clipboard. First, click the 'Prepare the students' details' button below. Then, once "
                       "complete, follow the four steps at the bottom of the screen. The list below will show "
                       "progress."),
        150, 570, 9300, 795);
    Label24 = label(this, QStringLiteral("Label24"), QStringLiteral("Select your default TLA"), 3750, 210, 1845, 255);
    Label24->setFont(ui::tahoma(8.25));
    cmbTLA = ui::placed(new QComboBox(this), QStringLiteral("cmbTLA"), 5580, 180, 3765, 315);
    // The box is editable so that it can show a text that is not in its list, such as the prompt.
    // NoInsert keeps typed text from becoming a list entry.
    cmbTLA->setEditable(true);
    cmbTLA->setInsertPolicy(QComboBox::NoInsert);
    cmbTLA->setEditText(QStringLiteral("Select"));
    cmdGatherthem = button(this, QStringLiteral("cmdGatherthem"), QStringLiteral("Prepare the students' details"), 210,
                           1500, 1455, 1185);
    List1 = ui::placed(new ui::LineList(this), QStringLiteral("List1"), 1800, 1500, 6315, 1230);
    Command5 = hint(this, QStringLiteral("Command5"));
    // Heads and formats are paired by position: the third head, Industry Type, goes with the third
    // format, List.
    Picture5 = ui::placed(
        new SheetPicture({QStringLiteral("NSN"), QStringLiteral("Employer"), QStringLiteral("Industry Type"),
                          QStringLiteral("Placement Start Date (Actual)"), QStringLiteral("Placement End Date (Actual)"),
                          QStringLiteral("Learner Date of Birth"), QStringLiteral("Territorial Local Authority of Placement")},
                         {QStringLiteral("Number"), QStringLiteral("Text"), QStringLiteral("List"),
                          QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy"),
                          QStringLiteral("List")},
                         this),
        QStringLiteral("Picture5"), 150, 2940, 9195, 3795);
    // Never shown; it holds the text that cmdGatherthem_Click gets from gather_report.
    txtSpreadsheet = ui::placed(new QPlainTextEdit(this), QStringLiteral("txtSpreadsheet"), 0, 0, 100, 100);
    txtSpreadsheet->hide();
    Label21[6] = label(this, QStringLiteral("Label21_6"), kClosing, 180, 6810, 9090, 675);

    // Only an entry picked from the list is stored.
    connect(cmbTLA, qOverload<int>(&QComboBox::activated), this,
            [this] { errors::guard(kModule, "cmbTLA_Click", [&] { cmbTLA_Click(); }); });
    // The handler runs inside errors::guard because an exception must not escape into Qt's event
    // loop.
    connect(cmdGatherthem, &QPushButton::clicked, this,
            [this] { errors::guard(kModule, "cmdGatherthem_Click", [&] { cmdGatherthem_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
}

void TecReportPage::prepare()
{
    // The setting is read before the box changes: a year file out of reach
    // leaves the box showing the area it showed.
    const QString stored = basCV::get_global_default(QStringLiteral("TLA"));
    // While the flag is up, cmbTLA_Click returns at once, so filling the box cannot be taken for a
    // choice and saved.
    bLoadingTLA = true;
    cmbTLA->clear();
    cmbTLA->addItems(tla_list());
    // This has to come last: clear empties the edit field, and adding items to an empty combo box
    // makes the first one current, which would otherwise be shown as the user's area.
    cmbTLA->setEditText(tla_shown(stored));
    bLoadingTLA = false;
}

void TecReportPage::cmbTLA_Click()
{
    // "Select" is the prompt set in the constructor and not an area, so it is not saved as the
    // default.
    if (bLoadingTLA || cmbTLA->currentText() == QLatin1String("Select"))
        return;
    basCV::save_global_detail(QStringLiteral("TLA"), cmbTLA->currentText());
}

void TecReportPage::cmdGatherthem_Click()
{
    imports::ProgressList list(List1);
    // Emptied before the gathering starts, so if gather_report throws, the box does not keep the
    // rows of an earlier run. The area passed on is whatever the box shows, including text typed
    // but not picked from the list.
    txtSpreadsheet->clear();
    txtSpreadsheet->setPlainText(gather_report(list, cmbTLA->currentText(), database_year()));
}

void TecReportPage::Command5_Click() { ui::MsgBox(kTryHint); }

// ================================================================ the Results panel

TecResultsPage::TecResultsPage(QWidget* parent) : imports::UtilityPanel(parent)
{
    setObjectName(QStringLiteral("Picture3"));
    ui::set_back_colour(this, ui::kLightOrange);
    // A child widget paints no background of its own unless this is on; the parent's would show
    // through.
    setAutoFillBackground(true);
    Label20[7] = label(this, QStringLiteral("Label20_7"), QStringLiteral("Fill in the TEC Results Spreadsheet"), 210,
                       180, 4230, 330, true);
    Label21[9] = label(
        this, QStringLiteral("Label21_9"),
        QStringLiteral("This utility will prepare the contents of the TEC Results 'Report' spreadsheet and copy them "
                       "to the clipboard. First, click the 'Prepare the students' results' button below. Then, once "
                       "complete, follow the four steps at the bottom of the screen. The list below will show "
                       "progress."),
        150, 570, 9300, 795);
    Command9 = button(this, QStringLiteral("Command9"), QStringLiteral("Prepare the students' results"), 210, 1500,
                      1455, 1185);
    List2 = ui::placed(new ui::LineList(this), QStringLiteral("List2"), 1800, 1500, 6315, 1230);
    Command8 = hint(this, QStringLiteral("Command8"));
    // With four heads instead of seven, the same drawing code makes wider columns.
    Picture4 = ui::placed(new SheetPicture({QStringLiteral("NSN"), QStringLiteral("Placement Start Date (Actual)"),
                                            QStringLiteral("Unit Standard ID"), QStringLiteral("Vocational Pathway")},
                                           {QStringLiteral("Number"), QStringLiteral("dd/mm/yyyy"),
                                            QStringLiteral("Number"), QStringLiteral("List")},
                                           this),
                          QStringLiteral("Picture4"), 150, 2940, 9345, 3555);
    txtSpreadsheet2 = ui::placed(new QPlainTextEdit(this), QStringLiteral("txtSpreadsheet2"), 0, 0, 100, 100);
    txtSpreadsheet2->hide();
    Label21[8] = label(this, QStringLiteral("Label21_8"), kClosing, 180, 6810, 9090, 675);

    connect(Command9, &QPushButton::clicked, this,
            [this] { errors::guard(kModule, "Command9_Click", [&] { Command9_Click(); }); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
}

// Works like cmdGatherthem_Click on the report page, except that gather_results takes no area and
// no year, only the progress list.
void TecResultsPage::Command9_Click()
{
    imports::ProgressList list(List2);
    txtSpreadsheet2->clear();
    txtSpreadsheet2->setPlainText(gather_results(list));
}

void TecResultsPage::Command8_Click()
{
    // The shared hint comes first, and character 13 parts it from the two notes that apply to
    // results alone.
    ui::MsgBox(kTryHint + QChar(13) + QStringLiteral("Any achieved standards attached to placements will be reported.") +
               QChar(13) +
               QStringLiteral("If you wish to include standards which are attached to COURSES (and you probably do) "
                              "then each course concerned must be 'attached' to a placement.  This is done at the top "
                              "of the course on the student's screen."));
}

}  // namespace tec
