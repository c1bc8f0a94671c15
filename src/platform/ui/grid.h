// The editable grid: a table of text cells addressed by row and column, as
// the program's windows have always used it.
//
// Rows and columns are numbered from 0. The first FixedRows rows are the
// heading rows: they are drawn as headings, stay in view when the grid
// scrolls, are never edited and never sorted. Row 0 of a grid with a heading
// is shown in the grid's header; further heading rows sit at the top of the
// table. The first FixedCols columns are fixed columns: drawn as headings,
// never edited or made current, and never scrolled out of view sideways.
// All sizes are in twips.
//
// Events (signals), raised by what the user does; changes made by code
// (TextMatrix, Rows, Row, Col, Sort ...) raise none:
//   Click()                the user clicked the grid (left button released);
//                          the current cell has already moved to the cell
//                          clicked, when it was a cell below the headings;
//   MouseDown(Button, Shift, X, Y)
//                          a mouse button was pressed over the grid (Button
//                          1 left, 2 right, 4 middle; Shift 1 shift, 2 ctrl,
//                          4 alt; X and Y in twips from the grid's corner);
//                          MouseRow and MouseCol already name the cell under
//                          the pointer. The right button never moves the
//                          current cell.
//   MouseMove(Button, Shift, X, Y)
//                          the pointer moved over the grid (Button: the
//                          buttons held, added up); MouseRow and MouseCol
//                          name the cell under it. The usual place to set
//                          ToolTipText.
//   LeaveCell()            the current cell is about to move: Row and Col
//                          still name the cell being left;
//   EnterCell()            the current cell has moved (a click, the arrow or
//                          Tab keys): Row and Col name the new cell;
//   BeforeEdit(Row, Col, Cancel)
//                          an editor is about to open on the cell, by typing,
//                          a double click, F2, Enter or EditCell; the handler
//                          may fill the cell or set ComboList first, or set
//                          Cancel to keep the editor shut;
//   AfterEdit(Row, Col)    the user finished editing a cell after typing,
//                          pasting, deleting or choosing an entry in its
//                          editor (its text taken into the grid, also when
//                          it reads as before), or whose text BeforeEdit
//                          changed; an editor left as it came, and an edit
//                          abandoned with Escape, raise nothing and leave the
//                          cell as it was;
//   LostFocus()            the focus went from the grid (or its editor) to
//                          another control of the same window.
#pragma once

#include <QString>
#include <QTableView>
#include <QVariant>
#include <QMetaObject>
#include <cstdint>
#include <vector>

class QAbstractItemDelegate;
class QHelpEvent;

namespace ui {

// The cells live in the grid's own model (each row's texts, the colours set,
// each row's data), shown by the table view: no item per cell.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    enum SortSettings : int {
        flexSortNone = 0,
        flexSortGenericAscending = 1,   // numbers as numbers, other text in the database's text order
        flexSortGenericDescending = 2,
        flexSortNumericAscending = 3,   // every cell as the number its text begins with (none: 0)
        flexSortNumericDescending = 4,
    };
    enum AlignmentSettings : int {
        flexAlignLeftTop = 0,
        flexAlignLeftCenter = 1,
        flexAlignLeftBottom = 2,
        flexAlignCenterTop = 3,
        flexAlignCenterCenter = 4,
        flexAlignCenterBottom = 5,
        flexAlignRightTop = 6,
        flexAlignRightCenter = 7,
        flexAlignRightBottom = 8,
        flexAlignGeneral = 9,           // numbers to the right, other text to the left
    };
    enum SelectionModeSettings : int {
        flexSelectionFree = 0,          // one cell at a time
        flexSelectionByRow = 1,         // the current cell's whole row shows selected
        flexSelectionListBox = 3,       // whole rows, several at once (ctrl- and shift-click)
    };
    enum AllowUserResizeSettings : int { flexResizeNone = 0, flexResizeColumns = 1 };
    enum ScrollBarsSettings : int {
        flexScrollBarNone = 0,
        flexScrollBarHorizontal = 1,
        flexScrollBarVertical = 2,
        flexScrollBarBoth = 3,
    };

    // ---------------------------------------------------------------- shape

    int Rows() const;
    void setRows(int rows);              // new rows are empty; fewer rows drop the last ones
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const { return fixed_; }
    void setFixedRows(int rows);         // adds rows when the grid has fewer
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);         // adds columns when the grid has fewer

    // ---------------------------------------------------------------- cells

    // "" for a cell out of range.
    QString TextMatrix(int row, int col) const;
    // A cell out of range raises std::out_of_range (the grid's "subscript out
    // of range"), as writing past the grid always has. A carriage return in
    // the text (alone or before a line feed) breaks the line on screen; the
    // text is kept as written.
    void setTextMatrix(int row, int col, const QString& text);
    // Fills rows from firstRow on, row i's texts from rows[i] (a shorter
    // list leaves the columns after it as they are), as setTextMatrix cell by
    // cell would, the view told once for the whole block. A block that does
    // not fit raises std::out_of_range before any cell is written.
    void setTextRows(int firstRow, const std::vector<QStringList>& rows);

    // Back colour written &H00BBGGRR (ui::colour); 0 reads as "not set".
    std::uint32_t CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, std::uint32_t colour);

    // Column width in twips; a width of 0 hides the column.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // Row height in twips; a height of 0 hides the row.
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);

    // How the cells of a column below the headings are aligned (one of the
    // AlignmentSettings); flexAlignGeneral until set.
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // Whether long texts wrap inside their cells (off by default).
    bool WordWrap() const { return wordWrap(); }
    void setWordWrap(bool on);
    // Fits the height of every shown row below the heading row to the texts
    // of columns col1 to col2 (col2 -1: col1 alone), at the columns' widths
    // and the grid's word wrap; a row never gets lower than the grid's
    // ordinary row height. Hidden rows stay hidden.
    void AutoSize(int col1, int col2 = -1);

    // Every grid shares its room among its columns so that their headings
    // and texts show whole where it has the room (the widths set are where
    // it starts from; ColWidth still reads them): a column whose texts its
    // width cuts takes the room the columns leave at the right; columns
    // wider than the grid give up what their texts do not need, and then,
    // where even that is not enough, the longest texts are cut alike, each
    // column keeping its heading whole, so that no column lies out of view.
    // Only where the headings alone are wider than the grid do the columns
    // keep their widths and the grid scrolls. A grid that wraps its texts,
    // and a column whose width the user dragged, keep the widths they have.
    // A text cut shows whole in a tip when the pointer rests over it (a tip
    // the program sets comes first).
    //
    // Whether the last shown column is widened to the grid's right edge when
    // the columns leave room there (off by default). ColWidth still reads the
    // width set.
    bool ExtendLastCol() const { return extendLastCol_; }
    void setExtendLastCol(bool on);

    // Empties every cell (texts and colours) and every row's data; rows and
    // columns stay.
    void Clear();
    // Appends a row (or inserts it before row `index`), its cells filled from
    // the text's tab-separated pieces. Returns the new row's number.
    int AddItem(const QString& tabbedText = {}, int index = -1);
    // Removes one row; the rows below move up.
    void RemoveItem(int row);

    // A value the program keeps with a row below the headings, never shown
    // (a stored row's key, say). It travels with its row when rows are added,
    // removed or sorted, and goes with the row when Rows cuts it off; a row
    // added later starts without one. An invalid QVariant when none is set.
    // The value is held by the row's first cell: a grid without columns
    // holds none (setRowData then throws std::out_of_range, as it does for a
    // heading row or a row out of range).
    QVariant RowData(int row) const;
    void setRowData(int row, const QVariant& value);

    // A stored text shown in a cell: the cell shows `shown` (the text in the
    // grid's own form: an amount with two decimals, a name in full) and
    // keeps `stored`. CellValue gives the stored text back while the cell
    // still shows what it showed, so that a cell the user did not change is
    // written back exactly as it was stored; once its text is changed, by
    // the user or by code, the cell gives its text. The stored text travels
    // with its row, as RowData does, and Clear forgets it.
    void setStoredText(int row, int col, const QString& stored, const QString& shown);
    void setStoredText(int row, int col, const QString& stored) { setStoredText(row, col, stored, stored); }
    // What a save writes for a cell: as above; the cell's text for a cell
    // that shows no stored text (or a heading row's, or "" out of range).
    QString CellValue(int row, int col) const;
    // Whether the cell shows a stored text as it showed it: a writer leaves
    // such a cell's column out of the row it writes.
    bool CellKept(int row, int col) const;

    // ---------------------------------------------------------------- current cell

    // The current row and column, -1 for none. A grid that was just filled
    // has no current row until the user or the code chooses one; a grid cut
    // down to its headings has none either (Row is then -1, not 0: test
    // Row() < FixedRows() for "no row chosen").
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    // The cell under the mouse pointer as of the last mouse event over the
    // grid: -1 over no row or column, 0 over the heading row.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

    // The first row below the heading rows in view at the top of the grid.
    // Setting it scrolls the grid (as far as the last row allows).
    int TopRow() const;
    void setTopRow(int row);

    // ---------------------------------------------------------------- selection

    int SelectionMode() const { return selectionMode_; }
    void setSelectionMode(SelectionModeSettings mode);
    // The rows selected, counted and named in rising row order (heading rows
    // never count). In flexSelectionListBox the user selects several rows;
    // code marks or unmarks any row without moving the current cell.
    int SelectedRows() const;
    int SelectedRow(int index) const;     // std::out_of_range past SelectedRows()
    bool IsSelected(int row) const;
    void setIsSelected(int row, bool selected);

    // ---------------------------------------------------------------- look and feel

    // The grid's tool tip: shown when the pointer rests over the grid
    // (headings included); "" shows none.
    QString ToolTipText() const { return toolTip_; }
    void setToolTipText(const QString& text);
    // Whether the user may drag column widths (flexResizeColumns, the
    // default) or not (flexResizeNone).
    int AllowUserResizing() const { return allowResizing_; }
    void setAllowUserResizing(int setting);
    // Which scroll bars show when needed (flexScrollBarBoth by default).
    int ScrollBars() const { return scrollBars_; }
    void setScrollBars(int setting);

    // ---------------------------------------------------------------- editing

    // Whether the user may edit the cells below the headings by typing,
    // double-clicking, F2 or Enter. Off by default.
    bool Editable() const { return editable_; }
    void setEditable(bool on);
    // Opens the editor on the current cell at once (also when the grid is not
    // Editable), after BeforeEdit; nothing happens on a heading row, a fixed
    // or hidden column or without a current cell.
    void EditCell();
    bool isEditing() const;
    // Ends the edit in progress: what the user did in it is taken into the
    // cell (and AfterEdit raised, as above) unless cancel is set. Nothing
    // happens when no cell is being edited.
    void FinishEditing(bool cancel = false);
    // The list offered when a cell of the column is edited: entries joined
    // by "|" give a drop-down list to choose from; a leading "|" lets the user
    // type as well; "" edits the cell as free text. A bar after the last
    // entry ("Bus|Car|", as the program keeps its lists) adds no empty entry.
    QString ColComboList(int col) const;
    void setColComboList(int col, const QString& list);
    // The list for the next edit of any cell, in place of its column's (set
    // it in BeforeEdit, or in a Click handler before EditCell); "" falls back
    // to the column's list.
    QString ComboList() const { return comboList_; }
    void setComboList(const QString& list) { comboList_ = list; }
    // The most characters the user can type into a cell of the column; 0 for
    // no limit. Texts written by code are not cut, and a longer text already
    // in a cell is kept whole when its editor opens.
    int ColMaxLength(int col) const;
    void setColMaxLength(int col, int characters);
    // Characters the user can neither type nor paste into any cell (they
    // are dropped from what is typed or pasted); "" for none. Texts written
    // by code keep them.
    QString BarredCharacters() const { return barred_; }
    void setBarredCharacters(const QString& characters) { barred_ = characters; }

    // ---------------------------------------------------------------- sorting

    // Sorts the rows below the headings on the current column (Col). Rows
    // that compare equal keep their order; each row moves whole (texts,
    // colours, height). Nothing happens while no column is current.
    //   generic: two cells compare as numbers when both read as numbers,
    //            numbers before text, text in the database's text order
    //            (case and accents set aside);
    //   numeric: each cell as the number its text begins with, blanks
    //            ignored ("12 kg" is 12; no number at the start: 0).
    void Sort(int order);
    // The generic order of two cell texts: <0, 0 or >0.
    static int generic_compare(const QString& a, const QString& b);
    // The number a cell's text begins with, as the numeric sort reads it.
    static double leading_number(const QString& text);

    // ---------------------------------------------------------------- for tests

    // Where a cell lies on screen: the widget that receives a click on it and
    // the point there (the cell's centre). widget is null for a cell out of
    // range, in a hidden column or row, or scrolled out of view.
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
    void BeforeEdit(int Row, int Col, bool& Cancel);
    void EnterCell();
    void LeaveCell();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void LostFocus();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyboardSearch(const QString& search) override;
    void focusInEvent(QFocusEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    class Delegate;
    friend class Delegate;
    class Model;
    friend class Model;

    bool header() const { return fixed_ > 0; }
    // Grid row to the table's own row (-1 for the header row) and back.
    int trow(int row) const { return header() ? row - 1 : row; }
    int grow(int tableRow) const { return header() ? tableRow + 1 : tableRow; }
    bool in_range(int row, int col) const;
    void check_col(int col) const;
    // The table's rows (the heading row in the header not counted) and columns.
    int rowCount() const;
    int columnCount() const;
    void restyle_all();
    void track_mouse(QWidget* from, const QPoint& pos);
    void press(QWidget* from, QMouseEvent* e);
    void move(QWidget* from, QMouseEvent* e);
    bool release(QWidget* from, QMouseEvent* e);     // true: a click
    bool outer_mouse(QWidget* from, QEvent* e);      // headings and fixed columns
    // The column whose right edge lies under a point of the heading row, when
    // the user may drag its width there; -1 otherwise.
    int resize_handle(QWidget* from, const QPoint& pos) const;
    bool show_tip(QHelpEvent* e, QWidget* over);
    void sync_current();
    void current_moved(int tableRow, int col);
    QString combo_for(int row, int col) const;
    bool within(const QWidget* w) const;
    // Fixed columns: a second view over the same cells, laid over the room
    // the (otherwise unused) row header keeps at the left.
    void make_frozen();
    void layout_columns();
    void sync_row(int tableRow);
    int frozen_width() const;                        // pixels
    // Shares the room among the columns (see above), then widens the last
    // shown column when ExtendLastCol is set.
    void fit_last_col();
    // The pixels a column takes to show its heading, and its heading and
    // every text below it, whole (measured once after the texts change).
    void measure_columns();
    int heading_need(int col, const QString& text) const;
    int cell_need(const QString& text) const;
    // The texts changed: measured again, and the columns fitted, once the
    // changes in hand are done.
    void texts_changed();
    // The whole text of a cell (or heading) cut where it is shown, for a tip.
    QString cut_text(QWidget* over, const QPoint& pos) const;
    std::vector<int> selected_rows() const;

    int fixed_ = 1;
    int fixedCols_ = 0;
    int row_ = -1;
    int col_ = -1;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
    bool editable_ = false;
    bool leftDown_ = false;
    bool resizing_ = false;                // the heading row is dragging a column's edge
    bool syncing_ = false;
    bool extendLastCol_ = false;
    bool fitting_ = false;
    bool measured_ = false;
    bool fitQueued_ = false;
    bool fitHeld_ = false;   // a fit waiting for the focus to leave the grid
    std::vector<int> headNeeds_;           // pixels, per column
    std::vector<int> needs_;
    std::vector<bool> dragged_;            // the user dragged the column's width
    int selectionMode_ = flexSelectionFree;
    int allowResizing_ = flexResizeColumns;
    int scrollBars_ = flexScrollBarBoth;
    int headerHeight_ = 0;                 // twips; 0 = the style's height
    int defaultRowPx_ = 0;
    std::vector<int> colWidths_;           // twips; -1 not set
    std::vector<QString> colCombos_;
    std::vector<int> colAlign_;
    std::vector<int> colMaxLength_;
    QString comboList_;
    QString barred_;
    QString toolTip_;
    int committedRow_ = -1;
    int committedCol_ = -1;
    Model* model_;
    Delegate* delegate_;
    QTableView* frozen_ = nullptr;
    QMetaObject::Connection focusWatch_;
};

}  // namespace ui
