// A column's width dragged as the user drags it: the left button pressed on
// the right edge of the column's heading, the mouse moved, the button
// released, all on the heading row.
#pragma once

#include "platform/ui/grid.h"

#include <QHeaderView>
#include <QTest>

namespace testing_support {

// Drags the right edge of grid column `col` by `pixels` (negative: to the
// left). The grid must be shown.
inline void drag_column_edge(ui::FlexGrid& grid, int col, int pixels)
{
    QHeaderView* h = grid.horizontalHeader();
    QWidget* at = h->viewport();
    const QPoint from(h->sectionViewportPosition(col) + h->sectionSize(col) - 1, h->height() / 2);
    const QPoint to = from + QPoint(pixels, 0);
    QTest::mousePress(at, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(at, to);
    QTest::mouseRelease(at, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace testing_support
