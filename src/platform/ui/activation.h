// Window activation as the program's windows expect it: a window's activate
// handler runs when that window becomes the program's active window after
// another window of the program was — not when a message box or a dialog
// over it closes, and not when the user comes back from another program
// (Qt reports all of those as activations).
#pragma once

#include <functional>

class QWidget;

namespace ui {

// Calls handler each time the top-level window w becomes the program's
// active window as described above, starting with its first activation.
void on_activate(QWidget* w, std::function<void()> handler);

// Marks a top-level window as transient (a dialog of the moment, such as a
// message box): its activation is not a change of the program's window.
void set_transient(QWidget* w);

// The program's window that was activated last (not a transient one).
QWidget* last_active_window();
// Forgets the last active window, so that the next activation counts (tests).
void reset_activation();

}  // namespace ui
