// A grid's new row that an edit leaves holding typing its save skips (a row
// without the cells that make it a record: a standard without its number and
// version, a note without its text). The row stays on the screen, to be
// completed; once the user leaves it (the current cell goes to another row,
// the focus leaves the grid for another control of its window, or the page
// or record is left and the window calls leave()), a message names the row
// and says why what it holds is not stored. Told once for each time the
// row is left so.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace ui {

class FlexGrid;

class UnkeptRowWatch : public QObject {
public:
    // unkept(row): the row holds typing the grid's save skips.
    // message(row): what the user is told of it.
    // Made after the window's own AfterEdit handler is connected, so that
    // an edit is judged after the window has stored what it stores.
    UnkeptRowWatch(FlexGrid* grid, std::function<bool(int)> unkept, std::function<QString(int)> message);

    // A control whose press puts the question about the rows not kept
    // itself (a way out of the record or the window that asks before it
    // goes): the focus going from the grid to it tells nothing, so that the
    // user is not told of a row and asked about it at once. The row is told
    // of at its next leaving, when the press comes to nothing.
    void asked_by(QWidget* control);

    // Tells of the row last left unkept by an edit, if it still is.
    void leave();
    // Forgets it (the grid filled afresh).
    void forget() { row_ = 0; }
    // The row an edit left unkept and that has not been told of, 0 for none.
    int row() const { return row_; }

private:
    FlexGrid* grid_;
    std::function<bool(int)> unkept_;
    std::function<QString(int)> message_;
    std::vector<QPointer<QWidget>> askers_;
    int row_ = 0;
};

}  // namespace ui
