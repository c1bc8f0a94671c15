#include "platform/ui/unkept_row.h"

#include "platform/ui/grid.h"
#include "platform/ui/ui.h"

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
    connect(grid, &FlexGrid::LostFocus, this, [this] { leave(); });
}

void UnkeptRowWatch::leave()
{
    const int row = row_;
    row_ = 0;
    if (row > 0 && row < grid_->Rows() && unkept_(row))
        MsgBox(message_(row), vbExclamation);
}

}  // namespace ui
