// What a list or grid shows, as text to compare before and after a press:
// every cell of a grid, heading rows included, row by row; a list's entries
// in order, each one chosen marked " (chosen)".
#pragma once

#include "platform/ui/grid.h"

#include <QListWidget>
#include <QStringList>

namespace testing_support {

inline QStringList grid_cells(const ui::FlexGrid* g)
{
    QStringList out;
    for (int r = 0; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c)
            out << g->TextMatrix(r, c);
    return out;
}

inline QStringList list_entries(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text() + (l->item(i)->isSelected() ? QStringLiteral(" (chosen)") : QString());
    return out;
}

}  // namespace testing_support
