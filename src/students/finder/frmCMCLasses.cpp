/*
 * Shows option classes as a grid in which a cell's back colour is the only record of what is
 * chosen. On the first show, Form_Load opens Classroom Manager, finds the option base, fills the
 * grid and then colours the classes named in sSelected; a caller that wants classes preselected
 * must therefore set sSelected before showing the window. Clicks flip the colours, and OK turns
 * them back into sSelected. fill_option_grid has to run before fill_query, because it clears the
 * grid and paints its classes as not chosen.
 */
#include "students/finder/frmCMCLasses.h"

#include "imports/classroom.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "students/frmCVStudents_parts.h"
#include "students/finder/school_classes.h"

#include <QPalette>


namespace {

const char* const kClassesModule = "frmCMCLasses";
constexpr int kLastColumn = 25;   // option-line columns; column 26 stays empty

}  // namespace

// Only builds and wires the controls. Reading Classroom Manager waits for the first show, when
// sSelected may have been set.
frmCMCLasses::frmCMCLasses(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCMCLasses"));
    setWindowTitle(QStringLiteral("Select the class or classes whose student all take this course"));
    setModal(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    resize(900, 600);

    QFont bold = font();
    bold.setBold(true);
    Label1 = ui::placed_px(new QLabel(QStringLiteral("Selection of option classes for addition of students to Corvale"), this),
                   QStringLiteral("Label1"), 12, 10, 600, 20);
    QFont heading = bold;
    heading.setPointSizeF(9.75);
    Label1->setFont(heading);
    Label2 = ui::placed_px(new QLabel(QStringLiteral("Course :"), this), QStringLiteral("Label2"), 12, 38, 200, 17);
    Label2->setFont(bold);
    Label3 = ui::placed_px(new QLabel(QStringLiteral("Students who are members of any classes selected below will be added to "
                                             "the Corvale database of students."),
                              this),
                   QStringLiteral("Label3"), 12, 60, 700, 17);
    vsfoptions = ui::placed_px(new ui::FlexGrid(this), QStringLiteral("vsfoptions"), 12, 84, 876, 462);
    Command1 = ui::placed_px(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Command1"), 788, 558, 100, 28);
    // Keeps Enter pressed in the grid from pressing OK and closing the window.
    Command1->setAutoDefault(false);

    // 27 columns (band numbers, then one per option-line column), a heading
    // row and room for the classes; a click makes one cell current, shown
    // without a highlight of its own so that its colour shows.
    vsfoptions->setCols(27);
    vsfoptions->setFixedCols(1);
    vsfoptions->setRows(642);
    vsfoptions->setAllowUserResizing(ui::FlexGrid::flexResizeNone);
    QPalette p = vsfoptions->palette();
    p.setColor(QPalette::Highlight, QColor(Qt::white));
    p.setColor(QPalette::HighlightedText, QColor(Qt::black));
    vsfoptions->setPalette(p);

    connect(vsfoptions, &ui::FlexGrid::Click, this,
            [this] { errors::guard(kClassesModule, "vsfoptions_Click", [&] { vsfoptions_Click(); }); });
    connect(Command1, &QPushButton::clicked, this,
            [this] { errors::guard(kClassesModule, "Command1_Click", [&] { Command1_Click(); }); });
}

// Defined here because destroying the unique_ptr needs the complete ClassroomManager, which the
// header only declares.
frmCMCLasses::~frmCMCLasses() { Form_Unload(); }

void frmCMCLasses::showEvent(QShowEvent* event)
{
    // A window can be shown more than once, and a second load would repaint the grid and lose the
    // user's choices. The flag is set before loading, so a load that fails is not tried again
    // either.
    if (!loaded_) {
        loaded_ = true;
        errors::guard(kClassesModule, "Form_Load", [&] { Form_Load(); });
    }
    QDialog::showEvent(event);
}

void frmCMCLasses::Form_Load()
{
    // With an export-file link there is no Classroom Manager to read.
    if (basCV::bExportlink != 0)
        return;
    dbCM_ = std::make_unique<imports::ClassroomManager>(
        basCV::sCMPath, QStringList{QStringLiteral("Details"), QStringLiteral("Option_bases"), QStringLiteral("Option_lines")});
    optionBase_ = students::current_option_base(*dbCM_);
    show_options();
    fill_query();
}

// Calling it again does no harm: resetting an empty pointer does nothing. Afterwards
// fill_option_grid can only clear the grid.
void frmCMCLasses::Form_Unload() { dbCM_.reset(); }

void frmCMCLasses::show_options()
{
    ui::hourglass(true);
    // The destructor takes the hourglass away on every way out, also when reading the classes
    // throws.
    struct Pointer {
        ~Pointer() { ui::hourglass(false); }
    } pointer;
    vsfoptions->setColWidth(0, 400);
    vsfoptions->setRows(1);
    for (int c = 1; c <= 26; ++c)
        vsfoptions->setColWidth(c, 1100);
    fill_option_grid(optionBase_);
}

void frmCMCLasses::fill_option_grid(int optionBase)
{
    vsfoptions->Clear();
    // Without Classroom Manager the grid is left cleared.
    if (!dbCM_)
        return;
    const students::OptionGrid g = students::option_grid(*dbCM_, optionBase);
    for (int k = 1; k <= kLastColumn; ++k)
        vsfoptions->setTextMatrix(0, k, g.headings[size_t(k)]);
    vsfoptions->setRows(g.rows);
    // Only cells that hold a class are painted as not chosen; the others keep the grid's own
    // colour.
    for (const auto& cell : g.cells) {
        vsfoptions->setTextMatrix(cell.row, cell.col, cell.text);
        vsfoptions->setCellBackColor(cell.row, cell.col, kNotChosen);
    }
    for (const auto& [row, band] : g.bands)
        vsfoptions->setTextMatrix(row, 0, QString::number(band));
}

// Marks the first cell in the item's column whose trimmed text equals the class exactly, capitals
// included. An item that matches no cell is passed over without a message, and OK then drops it,
// since sSelected is rebuilt from the colours alone.
void frmCMCLasses::fill_query()
{
    for (const QString& item : students::selection_items(sSelected)) {
        const students::ClassroomClass cls = students::classroom_item(item);
        // The column number comes out of the selection text, so it is checked before it is used on
        // the grid. Column 0 holds the band numbers, not classes.
        if (cls.column < 1 || cls.column >= vsfoptions->Cols())
            continue;
        for (int r = 1; r < vsfoptions->Rows(); ++r) {
            if (vsfoptions->TextMatrix(r, cls.column).trimmed() == cls.text) {
                vsfoptions->setCellBackColor(r, cls.column, kChosen);
                break;
            }
        }
    }
    // Leaves no cell current, so that the window opens without one standing out as if it were
    // picked.
    vsfoptions->setRow(-1);
    vsfoptions->setCol(-1);
}

void frmCMCLasses::vsfoptions_Click()
{
    // A click on a heading or a band number chooses nothing.
    if (vsfoptions->MouseRow() < 1 || vsfoptions->MouseCol() < 1)
        return;
    // The tests above look at where the mouse is, these at the current cell, which is the one
    // painted; with none current there is nothing to flip.
    const int r = vsfoptions->Row(), c = vsfoptions->Col();
    if (r < 1 || c < 1)
        return;
    // Any colour other than kChosen counts as not chosen, so a cell never painted becomes chosen
    // at its first click.
    vsfoptions->setCellBackColor(r, c, vsfoptions->CellBackColor(r, c) == kChosen ? kNotChosen : kChosen);
}

// Rebuilds the selection from nothing, so a class whose colour was taken off disappears from it.
// Class "MAT" chosen in column 12 adds "12MAT|".
void frmCMCLasses::Command1_Click()
{
    sSelected.clear();
    for (int c = 1; c <= kLastColumn; ++c) {
        for (int r = 1; r < vsfoptions->Rows(); ++r) {
            const QString cls = vsfoptions->TextMatrix(r, c).trimmed();
            // An empty cell can be clicked and coloured like any other, but it names no class and
            // must not become an item.
            if (vsfoptions->CellBackColor(r, c) == kChosen && !cls.isEmpty())
                sSelected += students::classroom_item_text(c, cls);
        }
    }
    // Ends the caller's exec(). The close box does not come through here, which is why sSelected
    // then keeps its earlier value.
    accept();
}
