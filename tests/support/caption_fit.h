// The check every window's tests make: each caption of the window's labels,
// buttons, check boxes, option buttons and frames, and each heading of its
// grids, fits its control at the fonts the program loads (a caption cut off
// or wrapped out of sight fails).
#pragma once

#include <QStringList>

class QWidget;

namespace testing_support {

// One line for each caption that does not fit: the control's name, its
// caption, the room it needs and the room it has. Every page of the window's
// tab strips and page stacks is looked at (chosen in turn without their
// change handlers running, then chosen back); a control hidden by the code
// is looked at where it is placed.
QStringList captions_not_fitting(QWidget* window);

// Fails the running test with those lines.
void expect_captions_fit(QWidget* window);

}  // namespace testing_support
