// The editable grid: a table of text cells addressed by row and column, as
// the program's windows have always used it.
//
// Rows and columns are numbered from 0. The first FixedRows rows are the
// heading rows: they are drawn as headings, stay in view when the grid
// scrolls, are never edited and never sorted. Row 0 of a grid with a heading
// is shown in the grid's header; further heading rows sit at the top of the
// table. All sizes are in twips.
//
// Events (signals):
//   Click()                the user clicked the grid (left button released);
//                          the current cell has already moved to the cell
//                          clicked, when it was a cell below the headings;
//   AfterEdit(Row, Col)    the user finished editing a cell and its text was
//                          taken into the grid (whether or not it changed);
//                          an edit abandoned with Escape raises nothing;
//   MouseDown(Button, Shift, X, Y)
//                          a mouse button was pressed over the grid (Button
//                          1 left, 2 right, 4 middle; Shift 1 shift, 2 ctrl,
//                          4 alt; X and Y in twips from the grid's corner);
//                          MouseRow and MouseCol already name the cell under
//                          the pointer. The right button never moves the
//                          current cell.
//
// Changes made by code (TextMatrix, Rows, Sort ...) raise no event.
#pragma once

#include <QString>
#include <QTableWidget>
#include <cstdint>
#include <vector>

class QAbstractItemDelegate;

namespace ui {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    enum SortSettings : int {
        flexSortNone = 0,
        flexSortGenericAscending = 1,   // numbers as numbers, other text as text, case ignored
        flexSortGenericDescending = 2,
    };

    // ---------------------------------------------------------------- shape

    int Rows() const;
    void setRows(int rows);              // new rows are empty; fewer rows drop the last ones
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const { return fixed_; }
    void setFixedRows(int rows);         // adds rows when the grid has fewer

    // ---------------------------------------------------------------- cells

    // "" for a cell out of range.
    QString TextMatrix(int row, int col) const;
    // A cell out of range raises std::out_of_range (the grid's "subscript out
    // of range"), as writing past the grid always has.
    void setTextMatrix(int row, int col, const QString& text);

    // Back colour written &H00BBGGRR (ui::colour); 0 reads as "not set".
    std::uint32_t CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, std::uint32_t colour);

    // Column width in twips; a width of 0 hides the column.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // Row height in twips.
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);

    // Empties every cell (texts and colours); rows and columns stay.
    void Clear();
    // Appends a row (or inserts it before row `index`), its cells filled from
    // the text's tab-separated pieces. Returns the new row's number.
    int AddItem(const QString& tabbedText = {}, int index = -1);
    // Removes one row; the rows below move up.
    void RemoveItem(int row);

    // ---------------------------------------------------------------- current cell

    // The current row and column, -1 for none. A grid that was just filled
    // has no current row until the user or the code chooses one.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    // The cell under the mouse pointer as of the last mouse event over the
    // grid: -1 over no row or column, 0 over the heading row.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

    // ---------------------------------------------------------------- editing

    // Whether the user may edit the cells below the headings by typing,
    // double-clicking or F2. Off by default.
    bool Editable() const { return editable_; }
    void setEditable(bool on);
    // Opens the editor on the current cell at once (also when the grid is not
    // Editable); nothing happens on a heading row or without a current cell.
    void EditCell();
    bool isEditing() const;
    // Ends the edit in progress: its text is taken into the cell (and
    // AfterEdit raised) unless cancel is set. Nothing happens when no cell is
    // being edited.
    void FinishEditing(bool cancel = false);
    // The list offered when a cell of the column is edited: entries joined
    // by "|" give a drop-down list to choose from; a leading "|" lets the user
    // type as well; "" edits the cell as free text.
    QString ColComboList(int col) const;
    void setColComboList(int col, const QString& list);
    // The list for the next edit of any cell, in place of its column's
    // (set it in a Click handler before EditCell); "" falls back to the
    // column's list.
    QString ComboList() const { return comboList_; }
    void setComboList(const QString& list) { comboList_ = list; }

    // ---------------------------------------------------------------- sorting

    // Sorts the rows below the headings on the current column (Col): the
    // generic order compares two cells as numbers when both read as numbers,
    // otherwise as text without regard to case, numbers before text. Rows
    // that compare equal keep their order; each row moves whole (texts,
    // colours, height). Nothing happens while no column is current.
    void Sort(int order);
    // The generic order of two cell texts: <0, 0 or >0.
    static int generic_compare(const QString& a, const QString& b);

    // ---------------------------------------------------------------- for tests

    // Where a cell lies on screen: the widget that receives a click on it and
    // the point there (the cell's centre). widget is null for a cell out of
    // range or in a hidden column.
    struct CellTarget {
        QWidget* widget = nullptr;
        QPoint pos;
    };
    CellTarget target(int row, int col) const;
    // The open editor, or null.
    QWidget* editor() const;

Q_SIGNALS:
    void Click();
    void AfterEdit(int Row, int Col);
    void MouseDown(int Button, int Shift, float X, float Y);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class Delegate;
    friend class Delegate;

    bool header() const { return fixed_ > 0; }
    // Grid row to the table's own row (-1 for the header row) and back.
    int trow(int row) const { return header() ? row - 1 : row; }
    int grow(int tableRow) const { return header() ? tableRow + 1 : tableRow; }
    bool in_range(int row, int col) const;
    QTableWidgetItem* cell(int row, int col);         // made when missing
    const QTableWidgetItem* cell(int row, int col) const;
    void style_fixed_row(int tableRow);
    void track_mouse(QWidget* from, const QPoint& pos);
    void press(QWidget* from, QMouseEvent* e);
    void sync_current();
    QString combo_for(int row, int col) const;

    int fixed_ = 1;
    int row_ = -1;
    int col_ = -1;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
    bool editable_ = false;
    bool leftDown_ = false;
    bool syncing_ = false;
    int headerHeight_ = 0;                 // twips; 0 = the style's height
    std::vector<int> colWidths_;           // twips
    std::vector<QString> colCombos_;
    QString comboList_;
    int committedRow_ = -1;
    int committedCol_ = -1;
    Delegate* delegate_;
};

}  // namespace ui
