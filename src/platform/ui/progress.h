// A long run's progress window, and what keeps it out of the user's way.
//
// A progress window belongs to a run that is under way: it is made once the
// run has what it works on (the year database taken, any question answered),
// so that a report that the file cannot be had, or the wait for another copy
// of the program, never has a progress window beside it. Whenever a message,
// a question, an error report, a file, folder or colour choice or the wait
// notice is on screen, no progress window shows: one already open is hidden
// and comes back at its run's next step once the dialog is answered, and one
// whose time to appear comes meanwhile waits for that step too. The pointer
// is the ordinary arrow over such a dialog, also while a run holds the
// hourglass.
#pragma once

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace ui {

// A dialog that asks or tells the user is on screen while an object of this
// class lives (the message boxes, the error report and the wait notice make
// one for as long as they show).
class DialogOnScreen {
public:
    DialogOnScreen();
    ~DialogOnScreen();
    DialogOnScreen(const DialogOnScreen&) = delete;
    DialogOnScreen& operator=(const DialogOnScreen&) = delete;
    static bool any();

private:
    bool arrow_ = false;
};

// The window a dialog opens over: the program's active window, or the
// window under it when the active one is a progress window (a dialog over a
// progress window would go with it when it hides).
QWidget* dialog_parent();

class Progress {
public:
    // `over`: any widget of the window the run works for; the progress
    // window is modal to that window. It appears half a second into the run.
    Progress(QWidget* over, const QString& objectName, const QString& title, const QString& label,
             const QString& cancelText = QStringLiteral("Cancel"));
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Tells the run's progress (value of maximum, with its line of text) and
    // takes the user's Cancel; false once the user has cancelled.
    bool step(const QString& label, int value, int maximum);
    bool cancelled() const;

    QProgressDialog* window() const;

private:
    class Window;
    friend class DialogOnScreen;
    friend QWidget* dialog_parent();
    QPointer<Window> window_;
};

}  // namespace ui
