// Message boxes, the input box, file dialogs, the end of the program, colours
// and twips — the pieces of the Windows user interface the program's code
// calls on, each scriptable in tests: a test queues the answers, reads back
// every text shown, and a message nobody answered fails the test at once
// instead of waiting for a click that never comes.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace ui {

// Buttons, icons and answers of a message box, numbered as the program has
// always numbered them.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    // Not a button: a question that guards an edit not yet stored answers
    // Cancel when it is left by Escape, its title bar's close box or the
    // window manager's close, so that only a press of No throws the edit
    // away. Without it such a box answers as its escape button does (No for
    // Yes and No).
    kEscapeCancels = 0x1000000,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

inline const QString kDefaultTitle = QStringLiteral("Corvale");

// Shows a message and returns the button pressed. A single carriage return in
// the prompt breaks a line; an empty title shows the program's default title.
// A box left without a button (Escape, or closed) answers as its escape
// button would: OK alone, Cancel where there is one, No for Yes and No
// (Cancel with kEscapeCancels); Abort, Retry and Ignore wait for a button.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});

// Offers an edit not saved yet before it is left, with Yes and No (`style`
// adds an icon): No runs `drop` and gives true; Yes gives what `save` gives
// (true once the edit is stored). Only No throws the edit away: the question
// left by Escape or closed gives false, and the edit stays as it is.
bool offer_to_save(const QString& prompt, const std::function<bool()>& save, const std::function<void()>& drop,
                   int style = 0);

// Messages that only tell (OK alone, error reports too) raised while an
// object of this class lives are shown when the outermost one ends. Declared
// before a transaction, it shows them after the commit or rollback, so that
// no message waits for the user while the year database's write lock is held
// (every other copy of the program would wait on it). Questions are not held
// back: what asks must be asked before the transaction begins.
class MessagesAfter {
public:
    MessagesAfter();
    ~MessagesAfter();
    MessagesAfter(const MessagesAfter&) = delete;
    MessagesAfter& operator=(const MessagesAfter&) = delete;
    static bool active();
    // Runs show now, or when the outermost one ends when one is active.
    static void later(std::function<void()> show);
};

// Asks for a line of text; returns "" when the user cancels.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

// The common dialog's file-open and file-save choices.
struct FileDialog {
    QString title;
    QString filter;       // "Text files (*.txt)|*.txt|All files (*.*)|*.*" or Qt's own form
    QString initDir;
    QString fileName;     // in: the proposed name; out: the chosen path
    bool cancelled = false;
    bool showOpen();      // false and cancelled when the user cancels
    bool showSave();
};

// Where the dialog opens and what it lists. A proposed name that is a pattern
// ("C:/Photos/*.jpg") lists only the files it matches in its folder, as the
// common dialog does, unless a filter is given; the pattern is then no name.
struct FileDialogStart {
    QString start;   // the folder, or the folder and proposed name
    QString filter;  // in Qt's form
};
FileDialogStart file_dialog_start(const FileDialog& fd);

// The common dialog's colour choice, opening at `initial`: the colour
// chosen, or nothing when the user cancels.
std::optional<QColor> choose_colour(const QColor& initial, const QString& title = {});

// The folder chooser used where the program asks for a folder.
QString choose_folder(const QString& title, const QString& start = {});

// Ends the program at once. Callers return straight after the call: under a
// test script nothing is ended, program_ended() becomes true instead.
void end_program(int code = 0);
bool program_ended();

// Colours written &H00BBGGRR; values from &H80000000 up name system colours.
QColor colour(std::uint32_t value);
// Sets a widget's back colour and remembers the value as written, so that the
// code (and tests) can read back exactly what was set.
void set_back_colour(QWidget* w, std::uint32_t value);
std::uint32_t back_colour(const QWidget* w);

constexpr std::uint32_t kButtonFace = 0x8000000F;
constexpr std::uint32_t kAppWorkspace = 0x8000000C;
constexpr std::uint32_t kLightRed = 0x8080FF;
constexpr std::uint32_t kLightGreen = 0x80FF80;
constexpr std::uint32_t kLightOrange = 0xC0E0FF;

// Twips to pixels: 15 twips to a pixel at 96 dots per inch.
constexpr int px(int twips) { return (twips + 7) / 15; }
constexpr int twips(int pixels) { return pixels * 15; }

// A window of fixed size (a dialog) that is too small for a control placed
// directly on it grows to hold it, with a margin of 120 twips at the right
// and the bottom: the sizes the designs give are outer sizes, and the fonts
// here may be larger than those the windows were designed with.
void hold_in_window(QWidget* control);

// Gives a list box rows that show capitals with a macron whole (text_rows.h).
void fit_text_rows(QWidget* w);

// Places a control as the window's design gives it: names w and puts it at
// (left, top) with that width and height, in pixels (placed_px) or in twips
// (placed); returns w, so that a control is made and placed in one line. A
// dialog of fixed size grows to hold it (hold_in_window); a list box gets
// rows as high as its names need (fit_text_rows).
template <class W>
W* placed_px(W* w, const QString& name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(left, top, width, height);
    hold_in_window(w);
    fit_text_rows(w);
    return w;
}
template <class W>
W* placed(W* w, const QString& name, int left, int top, int width, int height)
{
    return placed_px(w, name, px(left), px(top), px(width), px(height));
}
// The name of one control of a control array, by its index: "Frame1_3".
QString name_at(const char* name, int index);

// A box's length limit (QLineEdit::maxLength) is for typing: a text the
// program shows in the box, a stored value, is shown whole however long it
// is, and so kept by a save that reads the box back. The limit widens to
// hold a longer text and returns to the typing limit for a shorter one;
// typing stops at whichever is the larger.
void show_whole(QLineEdit* box, const QString& text);
// The same for the text of a combo box that takes typing, no entry chosen.
void show_whole(QComboBox* box, const QString& text);

// Breaks a button's caption onto more lines, word by word, where it is
// wider than the button (at the button's font).
void wrap_caption(QAbstractButton* button);

// Breaks a push button's caption into lines, word by word, where it is wider
// than the button leaves room for (the fonts here may be wider than those the
// window was designed with); a caption that fits is left as it is.
void wrap_caption(QWidget* button);

// A tab page in a view that scrolls: the page takes the room the tab strip
// gives it, but never less than its own minimum size; a window smaller than
// that shows scroll bars instead of squeezing or cutting off the controls.
QScrollArea* scrolling_page(QWidget* page);

// Pointer shapes for long jobs.
void hourglass(bool on);

// While the year database waits for another copy of the program, the notice
// "Waiting for another user of the year database…" with Cancel appears after
// about a second and stays until the wait ends. Installed by the program at
// start (and by a test script).
void install_lock_wait_notice();
extern const QString kLockWaitNotice;

// ---------------------------------------------------------------- scripting

// What a script records of each dialog shown.
struct Shown {
    enum class Kind { Message, Input, FileOpen, FileSave, Folder, Notice, Colour } kind = Kind::Message;
    QString prompt;
    QString title;   // as shown (the default title filled in)
    int style = 0;
};

namespace script {
// Starts scripting: from now on no dialog is shown on screen. The failure
// handler is called with a description when a dialog comes that no queued
// answer meets (tests install one that fails the running test).
void begin(std::function<void(const QString&)> onUnanswered);
// Replaces the handler of unanswered dialogs; returns the one it replaced.
std::function<void(const QString&)> set_unanswered_handler(std::function<void(const QString&)> onUnanswered);
void end();
bool active();

void answer(int button);                    // the next message box's button
// Answers for answer() that are no button: the next message box is left by
// Escape, or closed (its title bar's close box, or the window manager's
// close). It then answers what the box on the screen answers (MsgBox); a box
// that waits for a button is a box nobody answered.
constexpr int kEscape = -1;
constexpr int kCloseBox = -2;
void answer_input(const QString& text);     // the next input box (empty: cancel)
void answer_file(const QString& path);      // the next file dialog (empty: cancel)
void answer_folder(const QString& path);    // the next folder chooser (empty: cancel)
void answer_colour(const QColor& colour);   // the next colour choice (invalid: cancel)
void cancel_wait();                         // Cancel on the next waiting notice
// How long a statement waits for another copy before the notice comes
// while scripting (a second on the screen, and by default here too);
// returns the time it replaces. A test that cancels many waits sets it
// short: the notice and its answer are the same, only sooner.
qint64 set_notice_after(qint64 ms);
// Agreeing (typed not empty): a question nothing queued answers gets the
// answer that goes on (OK, Yes, Ignore; Cancel to "Retry or Cancel"), an
// input box gets `typed`; still shown. Empty stops it. For tests that press
// every control without knowing what each asks.
void agree(const QString& typed);
// A notice nobody cancels keeps waiting: it is no unanswered dialog. Any
// other dialog that comes while a year database's write lock is held fails
// the test, answered or not.
int pending();                              // answers not yet used

// Called as each dialog comes, before it is answered: a test looks at the
// screen as the user would see it then (nothing over the dialog).
void watch(std::function<void(const Shown&)> watcher);

const std::vector<Shown>& shown();
QStringList messages();                     // every prompt shown, in order
void clear_shown();
void reset_ended();
}  // namespace script

}  // namespace ui
