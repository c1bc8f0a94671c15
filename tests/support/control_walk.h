// The controls a user can press in a window, found by walking its widget
// tree, and the pages and tabs that show more of them. A test presses each
// one as a user does: a mouse click on a button, a tick box or an option
// button, on a tab, on the first row of a list or grid that answers a click
// (a double click where it answers one), or a menu action triggered.
#pragma once

#include <QAction>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ui {
class FlexGrid;
}

namespace testing_support {

struct Control {
    // Box, Cell and Combo are entries (entries_in()): a box typed into and
    // left, a grid cell edited, a combo box's entry chosen.
    enum class Kind { Button, Tick, Option, Tab, Action, List, ListDouble, Box, Cell, Combo };
    Kind kind = Kind::Button;
    // Names the control in its window: its objectName (a tab: its tab
    // widget's and "_tab" and the index; a double click: "_double" after the
    // list's), in letters, digits and '_', with "_2", "_3" ... after a name
    // that came before.
    QString id;
    QPointer<QWidget> widget;   // the button, the tab bar, the list
    QPointer<QAction> action;
    int index = -1;             // the tab, the row clicked
};

const char* kind_name(Control::Kind kind);

// The controls of the window as it stands: shown, enabled, and (a list or
// grid) with a row to click and a handler of a click on it. The current tab
// of a tab widget is no control: choosing it does nothing.
std::vector<Control> controls_in(QWidget* root);
// The entries of the window as it stands, where a user's typing or choice
// is stored as it is made: each box shown that takes typing (named as a
// button is), each grid that answers an edit of its cells (AfterEdit; the
// grid's name and "_edit"), each combo box shown with another entry to
// choose. Their ids never take one of controls_in()'s.
std::vector<Control> entries_in(QWidget* root);
// The control (or entry) of that id, or none.
std::optional<Control> find_control(QWidget* root, const QString& id);
// Presses it as a user does. An entry: a box clicked into, its text changed
// (a digit changed, a letter added, a short number typed into an empty
// box), then left with Tab or a click on another box; a grid's first cell
// below the headings, from the left, that opens an editor when clicked (or
// with F2) given another text or entry and Enter; a combo box focused, the
// next entry (the one before, at the last) chosen with the arrow keys (the
// box tells it activated), then left with Tab.
void press(const Control& control);
// The grid's cell edited as press() edits a grid's first: clicked (or F2),
// given another text or entry, and Enter; false when it opens no editor.
bool edit_cell_at(ui::FlexGrid* grid, int row, int col);

// Rejects each modal dialog that opens (a progress dialog is left to its
// work), once `seen` has been told of it with the dialog still open.
class DialogCloser {
public:
    explicit DialogCloser(std::function<void(QWidget*)> seen = {});
    ~DialogCloser();
    // Leaves that dialog open (and untold): the one a test works in.
    void spare(QWidget* dialog);
    DialogCloser(const DialogCloser&) = delete;
    DialogCloser& operator=(const DialogCloser&) = delete;

private:
    struct Impl;
    Impl* impl_;
};

// Closes a dialog as a user does: asked to go (Escape), then its own Close
// or Cancel pressed, then hidden; false when only hiding it ended it.
bool close_dialog(QWidget* dialog);

// One control the walk reached: the ids pressed on the way from the window
// as it opens (tabs chosen, page buttons pressed, a row chosen), then its own.
// A control inside a modal dialog has the opener's id, then the dialog's
// step (dialog_step()), then the steps inside the dialog, before its own.
// A control is reached in each state the walk stands in where it is shown;
// `first` in the first of them. It is reached too in the states a user
// makes by pressing it or, an option button, another of its group (its
// steps end with that press), and, inside a dialog, in the dialog filled
// (its steps end with kFill): `again`.
struct Reached {
    QStringList steps;
    QString id;
    Control::Kind kind;
    bool inUse = false;   // `inUse` told true as it was reached
    bool first = true;
    bool again = false;
    // Its press, as the walk made it with the year file there, used the
    // year file (db::uses_counted()): the file opened or a statement run.
    // An entry is reached only where it did; a control inside a dialog
    // other than an entry is not pressed by the walk, and so never told to.
    bool usesFile = false;
};

// A modal window of the program's own (a form opened with exec()): not a
// message box, input box, chooser or progress dialog.
bool program_dialog(const QWidget* modal);
// The step that stands for the dialog in a walk's steps: "in_" and its name.
QString dialog_step(const QWidget* dialog);

// The text a text box holds (a line, plain or rich text box); "" for any
// other control.
QString text_of(const QWidget* box);
inline bool is_dialog_step(const QString& step) { return step.startsWith(QLatin1String("in_")); }

// Walks the window that `open` makes (with the year file there): every
// control shown as it opens; then each tab chosen, and each control pressed
// once to see whether it shows controls not seen before (a page button, a
// row of a list that fills a panel), the walk going on from there. `close`
// ends a window `open` made. Dialogs that open are rejected. A control whose
// press tells a message (OK alone) that does not name the year file
// (`yearFile`, its path) refused on what the page shows: it is pressed again
// on the page filled (kFill), and when that message no longer comes, it is
// reached by the filled steps; the year file is put back as it was before.
// A press that opens a dialog of the program's own (program_dialog()):
// the controls it shows as it opens are reached too, inside it, before it
// is rejected.
// Each control is pressed (a tab chosen) once with the year file's use
// counted (`usesFile`). Each entry (entries_in()) is pressed once, in the
// first state it is shown in, on the window opened afresh by the steps,
// with the use counted, and reached there only where the press used the
// file; an entry whose press was refused on what the page shows is pressed
// again on the page filled, and reached that way where it then used the
// file. An entry of a dialog is pressed on the dialog its opener opens
// afresh, as it opens, else (or, an entry the dialog shows only once
// filled, only) on it filled. What those presses write is put back, and so
// is what a dialog filled to find its entries wrote.
// The entries pressed so whose press used no file at all are told in
// `noFile` (where given), each in the state it was pressed in last (the
// page or dialog filled where it was pressed so too), `usesFile` false: a
// caller names each with why, so that an entry whose store is taken away is
// not simply left out.
// `pressing` (where given) is told what the walk does next, before it does
// it: the steps of a state it opens the window in, or those steps and the
// id of the control (or entry) it then presses; inside a dialog, the steps
// to it, its step and the id.
std::vector<Reached> walk(const std::function<QWidget*()>& open, const std::function<void()>& close,
                          const QString& yearFile = QString(), const std::function<bool()>& inUse = {},
                          std::vector<Reached>* noFile = nullptr,
                          const std::function<void(const QStringList& steps)>& pressing = {});

// The step that sets the page before a command as a user sets it (fill()):
// in a walk's steps and a row's name as any control's id.
inline const QString kFill = QStringLiteral("fill");

// Sets what is shown as a user sets it before a command that reads what is
// chosen and typed, on what is shown and enabled and left unset: a row
// clicked in each list or grid that has rows and none chosen; in each combo
// box with nothing chosen, its first item with a text chosen from the
// keyboard; in each group of option buttons with none checked, the first
// clicked; a short text typed into each empty box that takes typing (taken
// out again when it empties a list or loses its chosen row: a search box).
// The same window gets the same state each time.
void fill(QWidget* root);

// Presses the steps in order (kFill fills the page); false (with the id not
// found in `missing`) when one is not there.
bool replay(QWidget* root, const QStringList& steps, QString* missing = nullptr);

// What a window shows a user, each widget named by where it stands (the
// names from the window down, so that the same window opened again names
// its widgets alike): a box's or label's text, a tick box's or option
// button's state, a list's rows, a combo box's items and the one chosen,
// a grid's cells.
struct Shown {
    QString value;
    bool visible = false;   // shown as the window stands
    bool editable = false;  // a box that takes typing, its text a user's to save
};
using ShownState = std::map<QString, Shown>;
ShownState shown_state(QWidget* root);

// The widgets two states show differently: those shown in either, left
// out where `excused` (the name, the two) says so.
QStringList shown_differences(const ShownState& was, const ShownState& now,
                              const std::function<bool(const QString&, const Shown&, const Shown&)>& excused = {});

// The widget of the window that shown_state() names so, or none.
QWidget* widget_at(QWidget* root, const QString& where);

// What the user typed and chose while it lives, as the keys left it: a
// box's text after the last key typed into it, a combo box's entry after
// the last key that chose one (in the box or its list), and a grid cell's
// text as its editor held it after the last key. A text the program puts
// in a box is none of these.
class Typing {
public:
    Typing();
    ~Typing();
    Typing(const Typing&) = delete;
    Typing& operator=(const Typing&) = delete;

    // The box's text, or the combo box's entry, as the user left it.
    std::optional<QString> in(const QWidget* box) const;
    // The grid's cells the user typed or chose in: (row, column) to text.
    std::map<std::pair<int, int>, QString> cells(const QWidget* grid) const;

    // The same, by the names shown_state() gives the widgets of `root`:
    // kept after the window has gone.
    struct At {
        std::optional<QString> text;
        bool combo = false;   // the text is a combo box's entry
        std::map<std::pair<int, int>, QString> cells;
    };
    std::map<QString, At> by_name(QWidget* root) const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace testing_support
