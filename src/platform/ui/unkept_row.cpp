/*
 * Remembers in row_ the one row an edit last left unkept, which AfterEdit sets or clears, and has
 * leave() report it once EnterCell or LostFocus shows that the user has gone.
 */
#include "platform/ui/unkept_row.h"

#include "platform/ui/grid.h"
#include "platform/ui/ui.h"

#include <QApplication>

namespace ui {

UnkeptRowWatch::UnkeptRowWatch(FlexGrid* grid, std::function<bool(int)> unkept, std::function<QString(int)> message)
    : QObject(grid), grid_(grid), unkept_(std::move(unkept)), message_(std::move(message))
{
    connect(grid, &FlexGrid::AfterEdit, this, [this](int row, int) {
        if (unkept_(row))
            row_ = row;
        else if (row == row_)
            row_ = 0;
    });
    connect(grid, &FlexGrid::EnterCell, this, [this] {
        if (row_ > 0 && grid_->Row() != row_)
            leave();
    });
    connect(grid, &FlexGrid::LostFocus, this, [this] {
        // The focus is already with the control that takes it.
        const QWidget* to = QApplication::focusWidget();
        for (const QPointer<QWidget>& asker : askers_)
            if (asker && to && (asker == to || asker->isAncestorOf(to)))
                return;
        leave();
    });
}

void UnkeptRowWatch::asked_by(QWidget* control) { askers_.emplace_back(control); }

void UnkeptRowWatch::leave()
{
    const int row = row_;
    // Cleared before the message, so that a leave() set off while the box is up finds 0 and does
    // not tell twice. The row is judged again below, since it may have been completed or removed.
    row_ = 0;
    if (row > 0 && row < grid_->Rows() && unkept_(row))
        MsgBox(message_(row), vbExclamation);
}

}  // namespace ui
