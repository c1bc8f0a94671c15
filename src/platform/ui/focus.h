// Moving about a window by keyboard and acting when a box is left: the
// program's entry boxes store what they hold when the focus leaves them, and
// the arrow keys and Enter walk from one box to the next.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace ui {

// Calls handler each time w loses the focus to another control of the
// program (not when another window or a popup list takes it: the box keeps
// its focus there, and nothing has been left). The handler runs before the
// control that takes the focus sees the click or key that moved it.
void on_lost_focus(QWidget* w, std::function<void()> handler);

// Calls handler each time w receives the focus from another control of the
// program (by a click, Tab or code), not when the focus only comes back from
// another window or a popup list: the box was never left. The usual place to
// remember what a box holds before it is edited.
void on_got_focus(QWidget* w, std::function<void()> handler);

// Remembers the text a box holds each time it receives the focus (as
// on_got_focus), so that the box's leaving can tell what the user typed from
// a box only entered and left: left_as_entered is true while the box holds
// the text it was entered with (and for a box never entered).
// entered_text gives that text (the box's own text for a box never entered).
void remember_entered_text(QLineEdit* box);
bool left_as_entered(const QLineEdit* box);
QString entered_text(const QLineEdit* box);

// Calls handler each time the focus moves from w, or a control within it,
// to another control of the same window outside w: a panel of several boxes
// left as a whole. Moving between the panel's own boxes, or to another
// window or a popup list, leaves nothing.
void on_focus_leaves(QWidget* w, std::function<void()> handler);

// Turns off the lost-focus, got-focus and leaving handlers of every control
// within w: a window or page runs it as it is destroyed, so that the boxes
// losing their focus on the way out do not call into code that is no longer
// there.
void stop_field_handlers(QWidget* w);

// Up arrow moves the focus to `up`, Down arrow and Enter to `down`; a null
// target leaves the focus where it is. The three keys are swallowed either
// way, so that a box never beeps at Enter and a list box never changes its
// choice on an arrow — unless upPassesOn is set: then the Up arrow, after
// moving the focus, still reaches the control it was pressed in. Other keys,
// and the three with Ctrl or Alt held, behave as usual.
void walk_keys(QWidget* w, QWidget* up, QWidget* down, bool upPassesOn = false);

// Whether the focus is in w or one of its children.
bool has_focus_within(const QWidget* w);

}  // namespace ui
