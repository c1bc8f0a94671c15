// The three-month student outcome tab of the print-lists window: the year's
// placements in a grid, the rows chosen for today's form, their outcome
// details corrected by the user; "Print form" composes the form and writes
// the changed details back to the placements.
#pragma once

#include "lists/frmCVPrints.h"
#include "platform/ui/grid.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace print {
class Document;
}

namespace tec {

// The outcome codes as the code column's editor takes them: the leading bar
// lets the user type a code of his own.
extern const QString kOutcomeCodes;

// The grid's columns and headings, no data rows.
void setup_vsfoutcomes(ui::FlexGrid& grid);
// One row per placement of every student (students by name, a student's
// placements by key). Each row keeps the texts it was loaded with, so that
// the write-back writes only what the user changed.
void load_outcomes(ui::FlexGrid& grid);
// The same in two steps: the rows read, then added below the grid's rows.
std::vector<QStringList> outcome_rows();
void show_outcome_rows(ui::FlexGrid& grid, const std::vector<QStringList>& rows);
// A press in a row's "Date Included" cell: an empty one takes today's date,
// another date asks "Reprint today?". Other cells: nothing.
void choose_outcome_row(ui::FlexGrid& grid, int row, int col);
// Hides the rows chosen on earlier days, or shows every row again, by the
// button's caption, which it changes.
void hide_or_show_outcomes(ui::FlexGrid& grid, QPushButton& cmdHideem);
// The rows chosen for today's form.
int chosen_outcome_rows(const ui::FlexGrid& grid);

// A cell the user has finished editing, `before` what it held: a "Date
// Included" that is not a date is refused with the message and gets its
// text back, another date takes the form "dd/mm/yyyy"; a change marks the
// row changed. A change of the withdrawal date, outcome code, destination,
// contact person or contact number is stored in the placement at once (a
// failure told, the cell left changed for "Print form" to write again).
void outcome_edited(ui::FlexGrid& grid, int row, int col, const QString& before);
// Whether the user may type in a column: the "Date Included" column and
// the placement's details; not the student's NSN and name, which are never
// stored from here.
bool outcome_cell_takes_typing(int col);

// Writes every changed row's changed details back to its placement, in one
// transaction (waiting while another copy of the program writes), each cell
// on its own: a cell whose value the database refuses is reported once, and
// the others are stored all the same (the refused one stays changed, to be
// written again). Any other failure (a full disk, a cancelled wait, the
// transaction undone) stores none of them, reported once with its cause.
// True when every cell is stored.
bool write_back_outcomes(ui::FlexGrid& grid);

// "Print form": "No placements selected for printing" when no row is chosen
// today (false); otherwise the write-back and then the form on `doc`
// (landscape, nine rows a page, composed in preview). A write-back that
// failed makes no form (false; `doc` untouched), the rows left chosen.
bool print_outcome_form(ui::FlexGrid& grid, print::Document& doc);
// The fixed layout of one page of the form, drawn on the page being composed,
// with the TEC logo beside the title banner and the programme's logo at the
// bottom right.
void three_month_base(print::Document& doc);

// Registers the tab as page 9 of every print-lists window made from then on:
// the form goes on the window's print control and its preview page is shown.
void register_outcomes_page();

// The tab's page; the print-lists window places it as its page 9, calls
// cmdPrintOutcomes() (through prepare()) when its tab button is pressed, and
// gives it its print control and the step that shows the preview page.
class OutcomesPage : public lists::PrintsPanel {
    Q_OBJECT
public:
    explicit OutcomesPage(QWidget* parent = nullptr);

    void prepare() override { cmdPrintOutcomes(); }

    // The tab button's part: the grid set up and loaded afresh.
    void cmdPrintOutcomes();
    void cmdHideem_Click();
    void cmdOutcomes_Click();
    void vsfOutcomes_MouseDown();
    void vsfOutcomes_EnterCell();
    void vsfOutcomes_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfOutcomes_AfterEdit(int Row, int Col);

    QLabel* Label16;
    QLabel* Label17;
    QLabel* Label21;
    ui::FlexGrid* vsfOutcomes;
    QPushButton* cmdHideem;
    QPushButton* cmdOutcomes;

    // The window's print control and its preview page.
    print::Document* vsp1 = nullptr;
    std::function<void()> show_preview;

private:
    QString sOldvalue;
};

}  // namespace tec
