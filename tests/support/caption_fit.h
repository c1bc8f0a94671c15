// The checks every window's tests make: each caption of the window's labels,
// buttons, check boxes, option buttons and frames, and each heading of its
// grids, fits its control at the fonts the program loads (a caption cut off
// or wrapped out of sight fails); and on a laptop's screen every control the
// user works with can be reached.
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QSize>
#include <QStringList>
#include <functional>
#include <vector>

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

// The laptop screens the program serves, as the room they leave a maximised
// main window: a 1366x768 screen less the desktop's panel, and a 1280x720 one.
inline constexpr QSize kLaptopScreens[] = {QSize(1366, 700), QSize(1280, 720)};

// One line for each enabled button, box (text, combo, list and spin boxes)
// and grid of the window that the user cannot bring wholly into view on a
// screen of that size: cut off by an edge of the screen, of the window or of
// a control it lies in; lying beyond a scroll area's view with no scroll bar
// shown to reach it; or covered by another control (one lying wholly on a
// grid, such as a button in its heading, belongs to it, unless it lies over a
// heading's words). Scroll areas with their
// scroll bars shown are scrolled as a user would, and put back; a control
// larger than a scroll area's view is to fill it, from its start. Every page of
// the window's tab strips and page stacks is looked at, as for the captions.
// The same lines tell what such a control shows cut where it has the room:
// a grid's column whose heading or texts are cut, or that lies out of view,
// where the grid's view holds every column whole side by side (or, for the
// headings, every heading), a text cut where it does not that the pointer
// resting over it does not show whole; a list box's entry neither whole on
// its row nor shown whole under the pointer; a choice box's entry its list,
// opened, cuts where the screen leaves the list room to show it whole; a text
// or choice box without the focus that shows the end of a text longer than
// it, not its start.
// The window's top-level window (the main window, for a work window) is put
// at the screen's top-left corner; one larger than the screen is cut off by
// the screen's edges. The panels named in `closed` slide out over the window
// when their handle is pressed: their controls are not looked at (a test
// opens the panel and looks at it), and they hide nothing.
QStringList controls_out_of_reach(QWidget* window, QSize screen, const QList<QWidget*>& closed = {});

// What a grid, list box or choice box shows cut where it has the room, as
// controls_out_of_reach() tells it, on a screen of that size (a choice box's
// list is opened and closed again): one line for each column, entry or list.
QStringList shown_cut(QWidget* control, QSize screen);

// Calls `look` with the window's top-level window made as large as each
// laptop screen allows (the main window maximised on it; a dialog keeps its
// size unless the screen is smaller); the former size is put back after.
void on_laptop_screens(QWidget* window, const std::function<void(QSize screen)>& look);

// On each laptop screen, the controls out of reach fail the running test.
void expect_reachable_on_laptops(QWidget* window, const QList<QWidget*>& closed = {});

// A scroll bar's value, to be put back.
struct Scrolled {
    QPointer<QScrollBar> bar;
    int value = 0;
};

// Scrolls every scroll area the part of the control (in its own
// coordinates) lies in below `top` (to its window when null), innermost
// first, to bring the part into the area's view, as a user scrolls to it; a
// part larger than a view has its start brought in. False, with the reason,
// when an area cannot: no scroll bar shown, or beyond the bar's reach. Each
// bar moved is added to `scrolled`, with the value it had, and each view the
// part is larger than to `views`.
bool bring_into_view(QWidget* c, const QRect& part, QWidget* top, QString& why,
                     std::vector<Scrolled>* scrolled = nullptr, QList<QWidget*>* views = nullptr);

// Runs `open`, which opens a dialog modally as the program does, and gives
// the controls out of reach of the first modal dialog that comes, on a screen
// of that size at the dialog's own size; the dialog is then closed (as
// rejected, without its Cancel handlers). "no dialog came" when none came.
QStringList dialog_controls_out_of_reach(const std::function<void()>& open, QSize screen);

}  // namespace testing_support
