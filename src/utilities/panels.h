// The utilities window's panels of this area: the end-of-year roll-over
// (page 1), the database copy (2), the mail-out instructions (3), the data
// export (5), the general notes (6) and the e-mail lists (7).
#pragma once

#include <QLabel>
#include <QString>

namespace utilities {

// Registers the six panels with the utilities window.
void register_panels();

// A label of a panel: placed in twips, left and top aligned, wrapped.
QLabel* panel_label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                    int height, bool bold = false);

}  // namespace utilities
