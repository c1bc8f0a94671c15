/*
 * Edits the items of one cost centre in a grid, working on text that the caller puts in sDetails.
 * Building the dialog prepares an empty grid; show_modal then reads the text into it, so the
 * caller must set sDetails in between. Edits and deletions change the grid first, and accumulate
 * turns the whole grid back into sDetails and sBudget. Only Proceed copies those two to the
 * caller's controls, and only when the rows differ from the ones read. In view-only mode the
 * handlers refuse changes, though the list can still be printed.
 */
#include "costs/frmCVCosts.h"

#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QScreen>

using namespace costs;

namespace {

const char* const kCostsModule = "frmCVCosts";

// These three tables share the column order of the grid and of an EditorRow, so a column moved in
// one must move in all. The widths add up to 9800, within the grid's 10200; the last column is
// stretched over the rest.
const char* const kTitles[kEditorCols] = {"Date", "Amount", "Detail", "Order No", "Paid?", "Inv No"};
const int kWidths[kEditorCols] = {1200, 1200, 4400, 1200, 600, 1200};
const int kAligns[kEditorCols] = {ui::FlexGrid::flexAlignGeneral,  ui::FlexGrid::flexAlignRightCenter,
                                  ui::FlexGrid::flexAlignGeneral,  ui::FlexGrid::flexAlignLeftCenter,
                                  ui::FlexGrid::flexAlignGeneral,  ui::FlexGrid::flexAlignLeftCenter};

}  // namespace

frmCVCosts::frmCVCosts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCVCosts"));
    setWindowTitle(QStringLiteral("Cost details"));
    setModal(true);
    resize(ui::px(10635), ui::px(5385));

    // MS Sans Serif has no bold face here; Tahoma's stands in.
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    lblCentre = ui::placed(new QLabel(QStringLiteral("Cost centre :"), this), QStringLiteral("lblCentre"), 120, 90, 6600, 300);
    lblCentre->setFont(bold);
    lblNote = ui::placed(new QLabel(QStringLiteral("Right-click on an item to delete it"), this), QStringLiteral("lblNote"),
                         7200, 90, 3100, 300);
    lblNote->setAlignment(Qt::AlignCenter);
    ui::set_back_colour(lblNote, 0x0080C0FF);
    lblNote->setAutoFillBackground(true);

    vsfCosts = ui::placed(new ui::FlexGrid(this), QStringLiteral("vsfCosts"), 120, 480, 10200, 3720);
    vsfCosts->setSelectionMode(ui::FlexGrid::flexSelectionByRow);
    vsfCosts->setAllowUserResizing(ui::FlexGrid::flexResizeNone);
    vsfCosts->setExtendLastCol(true);
    vsfCosts->setEditable(true);
    // No field of an item can carry these: they divide the items text.
    vsfCosts->setBarredCharacters(QStringLiteral("^~"));

    lblTotalCaption = ui::placed(new QLabel(QStringLiteral("Total cost : "), this), QStringLiteral("lblTotalCaption"), 120,
                                 4380, 1100, 300);
    lblTotal = ui::placed(new QLabel(this), QStringLiteral("lblTotal"), 1260, 4350, 1400, 330);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setFrameShape(QFrame::Box);
    ui::set_back_colour(lblTotal, 0x00FFFFFF);
    lblTotal->setAutoFillBackground(true);
    cmdPrint = ui::placed(new QPushButton(QStringLiteral("Print"), this), QStringLiteral("cmdPrint"), 5760, 4320, 1400, 420);
    Command1[1] = ui::placed(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("Command1_1"), 7320, 4320,
                             1400, 420);
    Command1[0] = ui::placed(new QPushButton(QStringLiteral("&Proceed"), this), QStringLiteral("Command1_0"), 8880, 4320,
                             1400, 420);
    // A QDialog presses an auto-default button when Enter is typed. With that off, Enter in the
    // grid cannot print the list or close the editor.
    for (QPushButton* b : {cmdPrint, Command1[0], Command1[1]})
        b->setAutoDefault(false);

    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(vsfCosts, &ui::FlexGrid::BeforeEdit, this,
            [this](int row, int col, bool& cancel) { vsfCosts_BeforeEdit(row, col, cancel); });
    connect(vsfCosts, &ui::FlexGrid::AfterEdit, this, [this](int row, int col) { vsfCosts_AfterEdit(row, col); });
    connect(vsfCosts, &ui::FlexGrid::EnterCell, this, [this] { vsfCosts_EnterCell(); });
    connect(vsfCosts, &ui::FlexGrid::MouseDown, this, [this](int button, int, float, float) { vsfCosts_MouseDown(button); });

    // Comes last because it works on vsfCosts. The items are not read here, since the caller has
    // not yet been able to set sDetails.
    Form_Load();
}

// Fills the grid just before showing, from whatever sDetails holds at that moment. The result is
// QDialog's own: Accepted after Proceed, Rejected after Cancel.
int frmCVCosts::show_modal()
{
    Form_Activate();
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    return exec();
}

// The grid's own editing is switched off, and the flag stops what does not pass through it: the
// Paid toggle and the right-click deletion in vsfCosts_MouseDown, and the writing back in
// Command1_Click.
void frmCVCosts::set_view_only()
{
    viewOnly_ = true;
    vsfCosts->setEditable(false);
    lblNote->setText(QStringLiteral("From the students' records: view only"));
    lblNote->setToolTip(QStringLiteral("These items are gathered from the cost items of the students' placements and "
                                       "courses each time the costs are accumulated. Change them in the students window."));
}

void frmCVCosts::Form_Load()
{
    loaded_ = errors::guard(kCostsModule, "Form_Load", [&] {
        vsfCosts->Clear();
        vsfCosts->setCols(kEditorCols);
        vsfCosts->setRows(1);
        // Row 0 holds the titles and is fixed, which is why the loops over items start at row 1.
        vsfCosts->setFixedRows(1);
        for (int c = 0; c < kEditorCols; ++c) {
            vsfCosts->setTextMatrix(0, c, QString::fromLatin1(kTitles[c]));
            vsfCosts->setColWidth(c, kWidths[c]);
            vsfCosts->setColAlignment(c, kAligns[c]);
        }
        // Out of sight, yet still read, rebuilt, written back and printed.
        if (basCV::setting_is_one(basCV::get_global_default(QStringLiteral("Hide cost columns"))))
            for (int c : {int(colOrder), int(colPaid), int(colInvoice)})
                vsfCosts->setColWidth(c, 0);
    });
}

void frmCVCosts::Form_Activate()
{
    errors::guard(kCostsModule, "Form_Activate", [&] {
        const EditorItems items = read_editor_items(sDetails);
        // Kept for Command1_Click, which compares the grid with these rows to tell whether
        // anything was changed.
        read_ = items.rows;
        // Cuts the grid back to its title row, so that activating again does not add the items a
        // second time.
        vsfCosts->setRows(1);
        for (size_t i = 0; i < items.rows.size(); ++i) {
            const int r = vsfCosts->AddItem();
            for (int c = 0; c < kEditorCols; ++c)
                vsfCosts->setTextMatrix(r, c, items.rows[i][size_t(c)]);
            // The row carries its amount as stored, beside the text shown in the cell. accumulate
            // hands it on, so an untouched amount is not rewritten from its displayed form.
            vsfCosts->setRowData(r, items.storedAmounts[i]);
        }
        lblTotal->setText(items.totalText);
        add_empty_rows(20);
        // No row is current at first, so vsfCosts_EnterCell opens no cell until the user picks
        // one.
        vsfCosts->setRow(-1);
    });
}

void frmCVCosts::add_empty_rows(int count)
{
    vsfCosts->setRows(vsfCosts->Rows() + count);
}

// Returns the spare blank rows too, so its users must cope with rows that hold no item;
// compose_print, for one, skips those without an amount.
std::vector<EditorRow> frmCVCosts::grid_rows() const
{
    std::vector<EditorRow> rows;
    for (int r = 1; r < vsfCosts->Rows(); ++r) {
        EditorRow row;
        for (int c = 0; c < kEditorCols; ++c)
            row[size_t(c)] = vsfCosts->TextMatrix(r, c);
        rows.push_back(row);
    }
    return rows;
}

void frmCVCosts::accumulate()
{
    // Each row keeps the Amount it was read with, written back unless typed.
    std::vector<QString> stored;
    // Must walk the same rows in the same order as grid_rows: stored[0] and the first EditorRow
    // both belong to grid row 1, and a shift would pair amounts with the wrong items.
    for (int r = 1; r < vsfCosts->Rows(); ++r)
        stored.push_back(vsfCosts->RowData(r).toString());
    const RebuiltItems rebuilt = rebuild_items(grid_rows(), stored);
    sDetails = rebuilt.details;
    sBudget = rebuilt.budget;
}

void frmCVCosts::ensure_enough_rows() { add_empty_rows(spare_rows_needed(grid_rows())); }

void frmCVCosts::vsfCosts_BeforeEdit(int row, int col, bool& cancel)
{
    if (viewOnly_) {
        cancel = true;
        return;
    }
    // Remembered so that vsfCosts_AfterEdit can put the old text back when the new amount is
    // refused. For other columns it is emptied.
    amountBefore_ = row >= 1 && col == colAmount ? vsfCosts->TextMatrix(row, col) : QString();
    // An empty date is filled with today's before the edit opens, so the user can simply accept
    // it; a date already there is left alone.
    if (row >= 1 && col == colDate && vsfCosts->TextMatrix(row, col).isEmpty())
        vsfCosts->setTextMatrix(row, col, basCV::today().toString(QStringLiteral("dd/MM/yyyy")));
}

void frmCVCosts::vsfCosts_AfterEdit(int row, int col)
{
    errors::guard(kCostsModule, "vsfCosts_AfterEdit", [&] {
        if (row < 1)
            return;
        const QString text = vsfCosts->TextMatrix(row, col);
        if (col == colDate) {
            vsfCosts->setTextMatrix(row, col, edited_date(text));
        } else if (col == colAmount) {
            // No value means the text is not an amount. The refusal returns before the row data
            // and the total are touched, so both still match the restored cell.
            const auto amount = edited_amount(text);
            if (!amount) {
                // Refused: the cell shows again what it held before the edit.
                ui::MsgBox(QStringLiteral("Invalid amount - please re-enter"));
                vsfCosts->setTextMatrix(row, col, amountBefore_);
                return;
            }
            vsfCosts->setTextMatrix(row, col, *amount);
            // Has to precede accumulate, which would otherwise write the amount the row was read
            // with instead of the new one.
            vsfCosts->setRowData(row, vsfCosts->TextMatrix(row, col));   // typed: written as typed
            accumulate();
            lblTotal->setText(sBudget);
        }
        // Keeps blank rows below the one edited. A centre without items opens with 21 rows, title
        // included: an edit in row 1 adds none (21 is not below 21), while one in row 2 adds 20
        // (21 is below 22).
        if (vsfCosts->Rows() < row + 20)
            add_empty_rows(20);
        ensure_enough_rows();
    });
}

void frmCVCosts::vsfCosts_EnterCell()
{
    // Opens the cell for typing as soon as it is entered with the mouse over an item row. The Paid
    // column is left out because a click there toggles the mark in vsfCosts_MouseDown.
    if (!viewOnly_ && vsfCosts->MouseRow() >= 1 && vsfCosts->MouseCol() >= 0 && vsfCosts->MouseCol() != colPaid &&
        vsfCosts->Row() >= 1)
        vsfCosts->EditCell();
}

void frmCVCosts::vsfCosts_MouseDown(int button)
{
    errors::guard(kCostsModule, "vsfCosts_MouseDown", [&] {
        const int row = vsfCosts->MouseRow();
        const int col = vsfCosts->MouseCol();
        if (viewOnly_ || row < 1 || row >= vsfCosts->Rows())
            return;
        // The right button deletes, after a question. Both outcomes return, so the click never
        // goes on to toggle Paid, where after a removal the same row number would mean the next
        // item.
        if (button == 2) {
            if (ui::MsgBox(QStringLiteral("Delete this item from costs?"), ui::vbYesNo) != ui::vbYes)
                return;
            vsfCosts->RemoveItem(row);
            accumulate();
            lblTotal->setText(sBudget);
            return;
        }
        // Paid can be toggled only on a row with an amount. Just the cell changes here; sDetails
        // takes up the mark at the next accumulate, at the latest on Proceed.
        if (col == colPaid && !vsfCosts->TextMatrix(row, colAmount).isEmpty())
            vsfCosts->setTextMatrix(row, colPaid, toggled_paid(vsfCosts->TextMatrix(row, colPaid)));
    });
}

void frmCVCosts::compose_print()
{
    vsp1.Clear();
    vsp1.setOrientation(print::orPortrait);
    vsp1.setHdrFontName(QStringLiteral("Arial"));
    vsp1.setHdrFontSize(10);
    vsp1.setHdrFontBold(true);
    vsp1.setFontName(QStringLiteral("Arial"));
    vsp1.setFontSize(10);
    vsp1.setMarginLeft(400);
    vsp1.setMarginRight(400);
    vsp1.setMarginTop(720);
    vsp1.setMarginBottom(720);
    vsp1.setHeader(basCV::sSchoolname + QStringLiteral("|| Date : ") +
                   basCV::today().toString(QStringLiteral("dd/MM/yyyy")));
    vsp1.setFooter(QLatin1Char('|') + lblCentre->text() + QLatin1Char('|'));
    vsp1.StartDoc();
    vsp1.setTitle(QStringLiteral("Cost items: ") + lblCentre->text().simplified());
    // Five columns, for date, amount, detail, order number and paid mark, in the order in which
    // print_row is given its cells.
    const QString format = QStringLiteral("1200|>1200|5000|^1200|^1200;");
    // The amount and the order number print whole on one line, their columns
    // taking the room they need from the Date and the Detail beside them.
    const auto print_row = [&](const QStringList& cells) {
        // Columns count from 1 here, unlike in the grid: 2 is the amount and 4 the order number.
        // The width to share is the page less both side margins.
        const print::FittedFormat fit = print::fit_figures(vsp1.CurrentFont(), format, cells, {2},
                                                           vsp1.PageWidth() - vsp1.MarginLeft() - vsp1.MarginRight(), {4});
        vsp1.TableRow(fit.format, fit.cells);
    };
    // The total is added up afresh from the cells' own text, not taken from lblTotal;
    // printed_amount only shapes what is shown. Rows without an amount are neither printed nor
    // counted.
    basCV::CostTotal total;
    for (const EditorRow& row : grid_rows()) {
        if (row[colAmount].isEmpty())
            continue;
        total.add(row[colAmount]);
        print_row({row[colDate], printed_amount(row[colAmount]), row[colDetail], row[colOrder], row[colPaid]});
    }
    print_row({QStringLiteral("Total"), total.text()});
    vsp1.EndDoc();
}

void frmCVCosts::cmdPrint_Click()
{
    errors::guard(kCostsModule, "cmdPrint_Click", [&] {
        compose_print();
        // No printer, or one that refused the list: the user is told plainly.
        if (!vsp1.PrintDoc(0))
            ui::MsgBox(QStringLiteral("The item list could not be printed.") + QLatin1Char('\r') + vsp1.PrintError(),
                       ui::vbExclamation);
    });
}

void frmCVCosts::Command1_Click(int index)
{
    // Declared outside the guarded block because a return in there leaves only the lambda; the
    // flag carries the decision to keep the editor open.
    bool stay = false;
    errors::guard(kCostsModule, "Command1_Click", [&] {
        // A cell still open is closed first, since grid_rows reads the cells. The argument is true
        // for Cancel and false for Proceed.
        if (vsfCosts->isEditing())
            vsfCosts->FinishEditing(index != 0);
        // Proceed with a row the text would leave out tells which, and the
        // editor stays open with it to be completed or emptied.
        if (index == 0) {
            const QString notKept = basCV::rows_not_kept_told({items_not_kept(grid_rows())}, false);
            if (!notKept.isEmpty()) {
                ui::MsgBox(notKept, ui::vbExclamation);
                stay = true;
                return;
            }
        }
        // Leaves only the guarded block: a view-only editor still closes below, with the caller's
        // controls untouched.
        if (viewOnly_)
            return;
        // Runs for Cancel too, so sDetails and sBudget then follow the grid, but the caller's
        // controls are reached only through Proceed.
        accumulate();
        // A grid left as it was read writes nothing: the stored text stays
        // as it stands, also where the rebuilt one would read otherwise.
        if (index == 0 && !same_items(grid_rows(), read_)) {
            // Either control may be null and is then passed over; the caller can still read
            // sDetails and sBudget.
            if (targetDetails) {
                targetDetails->setText(sDetails);
                targetDetails->setCursorPosition(0);   // its beginning in view
            }
            if (targetTotal)
                targetTotal->setText(sBudget);
        }
    });
    if (stay)
        return;
    if (index == 0)
        accept();
    else
        reject();
}
