// The mouse wheel over the program's choice boxes: a combo box or spin box
// takes a turn of the wheel only while it has the focus, and the wheel never
// gives one the focus. A wheel turned over a box the user has not chosen
// scrolls what lies behind it (a scrolling page, a list) instead of quietly
// changing the box's value.
#pragma once

namespace ui {

// Installs the rule for the whole program; later calls do nothing. The
// program calls it at start-up, the tests before they build a window.
void guard_wheel();

}  // namespace ui
