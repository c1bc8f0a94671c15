// Tests on a real desktop. A test file named *_desktop_test.cpp is run by the
// build under an X server of its own (tests/support/xvfb_run.sh: a fresh
// Xvfb, Qt's xcb platform), and what the user does there is real input: the
// pointer moved and clicked, and keys pressed, through the X server's XTest
// extension (xdotool), so each click and key takes the way a user's does,
// through the X server, Qt's event queue, its modality and the focus.
//
// Dialogs are not scripted in these tests: the program shows its real message
// boxes and the test answers them as a user does, from a User that watches
// the screen while the program waits in a dialog's own event loop.
#pragma once

#include "support/program_folder.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QAbstractButton;
class QDialog;
class QEvent;
class QLineEdit;
class QMessageBox;
class QProcess;
class QTimer;
class QWidget;
namespace ui {
class FlexGrid;
}

namespace desktop {

// True on a real X display with the input tool at hand.
bool available();

// ---------------------------------------------------------------- real input

// Moves the pointer onto the widget (at a point of it, its centre by
// default) and clicks the left button there. The widget must be on the
// screen; what receives the click is whatever the user would hit there.
void click(QWidget* w, QPoint at = QPoint(-1, -1));
// Clicks at a point of the screen.
void click_at(QPoint global);
// Clicks the grid's row whose cell in that column holds the text (the last
// such row, from the first row on), as the user chooses a row.
void click_row(ui::FlexGrid* grid, int column, const QString& text, int first = 1);
// Presses and lets go of a key (an X key name: "Escape", "Return", "alt+y")
// in the window that has the keyboard focus.
void key(const QString& name);

// ---------------------------------------------------------------- the window manager

// A window manager (openbox) on the test's X display while the object lives:
// windows get title bars with close boxes, and a close reaches a window from
// the manager as it does on a user's desktop. It is waited for; running()
// tells whether it came up.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool running() const { return running_; }

private:
    std::unique_ptr<QProcess> process_;
    bool running_ = false;
};

// The run's window manager, started by the first call: the display keeps it
// from then on, as a user's desktop does (a manager started again under the
// same program leaves its first window unmapped), and it ends with the
// test's X server. Whether it is running.
bool window_manager_running();

// Asks the window manager to close the widget's window, as a close chosen
// from its window menu or Alt+F4 does: the manager sends the window the
// window system's close request.
void close_through_window_manager(QWidget* w);
// The point of the screen where the close box of the widget's window's
// title bar is drawn (at its right end), or nothing when the window has no
// title bar from a window manager (yet).
QPoint close_box(QWidget* w);

// ---------------------------------------------------------------- waiting

// How long a test waits for what must come (a window, a dialog, a click's
// effect): however long a busy machine, or the sanitizers' unoptimised
// build, takes to bring it, well inside the test's own time limit. It is a
// bound that turns a hang into a failure saying what was on the screen,
// never a pause: every wait ends as soon as its condition holds.
constexpr int kPatienceMs = 240000;

// Processes events until the condition holds or the time is up (the
// deadline is a bound, never a pause): returns whether it holds.
bool wait_until(const std::function<bool()>& condition, int withinMs = kPatienceMs);

// Replaces a box's text as a user does: a click in it, Ctrl+A, then a key
// for each character (a punctuation mark by its X key name). True once the
// box has the keyboard focus and holds the text.
bool type_over(QLineEdit* box, const QString& typed);

// ---------------------------------------------------------------- what is on the screen

// True when the widget is shown in a window the X server has mapped and
// Qt has drawn: a click aimed at it lands.
bool on_screen(const QWidget* w);
// Whether the window system's keyboard is with the widget's window: a key
// pressed now reaches it. (A click on a window a modal dialog blocks moves
// the keyboard there for a moment before it is relayed back; a key pressed
// meanwhile is lost.)
bool has_keyboard(const QWidget* w);
// Whether a modal dialog over the widget's window takes the clicks and keys
// meant for it (a message opened over a question holds it until it closes).
bool blocked(const QWidget* w);
// The message box on the screen whose text holds `text` (any box when empty).
QMessageBox* message_box(const QString& text = {});
// The dialog on the screen (a message box, the error report, the waiting
// notice, ...) whose text holds `text`: a message box's text or one of its
// labels (any dialog when empty).
QDialog* dialog(const QString& text = {});
// A dialog's texts: its message, or its own labels one after another (not those
// of a dialog standing over it).
QString dialog_text(const QWidget* dialog);
// A box's button by its caption ("&Yes" and "Yes" both match "Yes").
QAbstractButton* button(QWidget* box, const QString& caption);
// The top-level windows on the screen, with their captions and (for message
// boxes) texts: what a failing test says it saw.
QString describe_screen();
// The widget with the keyboard focus, by its class and name and those of
// the widgets it stands in ("nothing" when none has it): where a failing
// test says the focus went.
QString describe_focus();
// Saves a picture of the whole screen as a PNG file.
bool screenshot(const QString& file);
// With CORVALE_SHOTS naming a folder, saves a picture of the screen there
// (of the window, where there is no screen to picture: without a desktop) as
// <name>-<width>x<height>.png, for a person to look at; without it, nothing.
void picture_if_asked(QWidget* window, const QString& name);

// Every dialog shown while an object of this class lives, by its text (as
// dialog_text gives it), in the order shown.
class DialogsSeen : public QObject {
public:
    DialogsSeen();
    ~DialogsSeen() override;
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// The keys let go of that the window system brought to the program while an
// object of this class lives, counted as they come off the display's
// connection, whichever window they went to (a window a dialog blocks drops
// them unseen by its widgets): a test knows that the keys it pressed have
// come through and will not arrive later.
class KeysThrough : public QAbstractNativeEventFilter {
public:
    KeysThrough();
    ~KeysThrough() override;
    int released() const { return released_; }

protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    int released_ = 0;
};

// ---------------------------------------------------------------- the user

// A user who answers what comes on the screen, step by step and in order,
// while the program waits in its dialogs (a timer looks at the screen every
// few milliseconds, also inside a dialog's event loop). A step that never
// becomes ready within its time (kPatienceMs unless a test that checks the
// giving up itself says less) fails the test, saying what was on the
// screen, and the modal dialogs are then closed so that the test ends
// instead of hanging.
class User {
public:
    explicit User(int stepMs = kPatienceMs);
    ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // When ready() holds, act() runs (once); `what` names the step.
    User& when(const QString& what, std::function<bool()> ready, std::function<void()> act);
    // The same, and the step is taken only once done() holds after the act:
    // an act that comes to nothing fails the test.
    User& until(const QString& what, std::function<bool()> ready, std::function<void()> act,
                std::function<bool()> done);
    // Clicks the button of the dialog whose text holds `text` (dialog());
    // the dialog must then close.
    User& clicks(const QString& text, const QString& caption);
    // Presses a key while the dialog whose text holds `text` is the active
    // window; the dialog must then close.
    User& presses(const QString& text, const QString& keyName);
    // Clicks the close box on the title bar of the dialog whose text holds
    // `text`, once the window manager has framed it; the dialog must then
    // close.
    User& closes(const QString& text);
    // With CORVALE_SHOTS naming a folder, pictures the screen there, as
    // <name>-<width>x<height>.png, once the dialog whose text holds `text` is
    // up and active, for a person to look at; without it the step is taken
    // at once and does nothing.
    User& pictures(const QString& text, const QString& name);
    // The steps `steps` adds are taken in whichever order they become ready,
    // each once: dialogs that two windows bring up, each at its own time
    // (a question on one window's activation, a message at the end of
    // another's work), come in either order, and the user answers the one
    // on top. The group waits for its next step as one step waits.
    User& in_any_order(const std::function<void(User&)>& steps);
    // Nothing more comes: no dialog on the screen for quietMs on end. A
    // dialog that comes instead is left to the user, who gives up on it (the
    // step fails, and it is closed).
    User& sees_nothing_more(int quietMs);

    // Steps not yet taken, and the steps that failed.
    int pending() const { return int(steps_.size()); }
    const QStringList& failures() const { return failures_; }
    // Waits until every step is taken (or failed): each step is bounded by
    // its own time, so the wait is too.
    bool finish();

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
        std::function<bool()> done;
        qint64 since = -1;
        bool acted = false;
        int group = 0;   // steps of one in_any_order() group share it; 0: in order
    };
    void look();
    void give_up(const QString& why);

    int stepMs_;
    std::deque<Step> steps_;
    QStringList failures_;
    std::unique_ptr<QTimer> timer_;
    bool acting_ = false;
    bool gaveUp_ = false;
    int groups_ = 0;
};

// The user's step brings the questions given, in order, and nothing more
// (no dialog for half a second on end after them): `reply` readies the user
// for them before the step is taken. A failure says what was on the screen.
void meet(const QStringList& questions, const std::function<void(User&)>& reply,
          const std::function<void()>& step);

}  // namespace desktop

namespace testing_support {

// A fresh program folder on the real desktop: dialogs are not scripted (the
// waiting notice is the program's own), and whatever window a test leaves
// is closed after it.
class DesktopTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A year database made ready as ProgramFolderTest's is, what its
    // upgrade says left unshown.
    QString prepared_year(int year);
    // The data files installed and the year 2026 made ready, the program
    // logged on as the template's administrator with every right: the year
    // file's path.
    QString as_administrator();
};

}  // namespace testing_support
