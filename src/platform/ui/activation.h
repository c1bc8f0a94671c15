// Window activation as the program's windows expect it: a window's activate
// handler runs when that window becomes the program's active window after
// another window of the program was — not when a message box or a dialog
// over it closes, and not when the user comes back from another program
// (Qt reports all of those as activations). Also the one watcher of a
// control's events for the handlers Qt gives no signal for (resize, a click
// on a label or a picture).
#pragma once

#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace ui {

// Calls handler each time the top-level window w becomes the program's
// active window as described above, starting with its first activation.
void on_activate(QWidget* w, std::function<void()> handler);

// Counts the top-level window w as activated now, as the program itself
// activates it, and runs its handler unless w is the program's active
// window already. For a window the program shows and activates itself,
// whose activation must not depend on the window system: a busy system may
// give it late, or not at all (the focus a window asks for as it is mapped
// carries a time older than the focus handed back by the window that went
// before it, and is refused). The activation the system gives afterwards
// is then no second one.
void activate_as_program(QWidget* w);

// The same for a work window inside the main window's work area: handler
// runs at the window's first showing, then each time it becomes the active
// work window again after another work window, or none, was.
void on_work_window_activate(QWidget* w, std::function<void()> handler);

// Runs handler for each event of w that `wanted` picks out; the event then
// goes on to w as usual.
void on_event(QObject* w, std::function<bool(QEvent*)> wanted, std::function<void()> handler);

// Runs handler each time w changes size (its first showing included).
void on_resize(QWidget* w, std::function<void()> handler);

// Runs handler each time the left mouse button, pressed over w, is released
// over it (a click on a label, a picture or a text box that has no click of
// its own).
void on_click(QWidget* w, std::function<void()> handler);

// Marks a top-level window as transient (a dialog of the moment, such as a
// message box): its activation is not a change of the program's window.
void set_transient(QWidget* w);

// The program's window that was activated last (not a transient one).
QWidget* last_active_window();
// Forgets the last active window, so that the next activation counts (tests).
void reset_activation();

}  // namespace ui
