// The item editor of one cost centre: a grid of dated items with a running
// total. The caller sets `which`, the caption of lblCentre, sDetails and the
// two controls of that centre, then shows it modally (show_modal); Proceed
// writes the rebuilt text and the total straight into those controls,
// Cancel and the close box write nothing; so does Proceed when the grid
// holds the items as they were read. The editor stores nothing itself.
#pragma once

#include "costs/cost_editor.h"
#include "platform/print/print.h"
#include "platform/ui/grid.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>

class frmCVCosts : public QDialog {
    Q_OBJECT
public:
    explicit frmCVCosts(QWidget* parent = nullptr);

    std::int16_t which = 0;
    QString sDetails;
    QString sBudget;
    // The centre's details box and total on the configuration window.
    QLineEdit* targetDetails = nullptr;
    QLabel* targetTotal = nullptr;

    // Shows the items without taking any change: for a student-related
    // centre, which the accumulation of the students' costs rebuilds from
    // their records whatever it held.
    void set_view_only();
    bool view_only() const { return viewOnly_; }

    // Reads sDetails into the grid and waits until the editor is closed.
    int show_modal();

    void Form_Load();
    // Whether the load read what it needs of the year file: an editor that
    // could not (told already) is not to be shown.
    bool loaded() const { return loaded_; }
    void Form_Activate();
    void accumulate();
    void ensure_enough_rows();
    void vsfCosts_BeforeEdit(int row, int col, bool& cancel);
    void vsfCosts_AfterEdit(int row, int col);
    void vsfCosts_EnterCell();
    void vsfCosts_MouseDown(int button);
    void cmdPrint_Click();
    void Command1_Click(int index);

    // The grid's rows below the title as items.
    std::vector<costs::EditorRow> grid_rows() const;
    // Composes the printed list on vsp1 (cmdPrint_Click sends it to the printer).
    void compose_print();

    QLabel* lblCentre;
    QLabel* lblNote;
    ui::FlexGrid* vsfCosts;
    QLabel* lblTotalCaption;
    QLabel* lblTotal;
    QPushButton* cmdPrint;
    std::array<QPushButton*, 2> Command1{};
    print::Document vsp1;

private:
    void add_empty_rows(int count);

    std::vector<costs::EditorRow> read_;   // the rows as Form_Activate read them
    bool viewOnly_ = false;
    QString amountBefore_;                 // an Amount cell's text when its edit began
    bool loaded_ = false;
};
