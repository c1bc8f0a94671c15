/*
 * Keeps progress windows hidden while a dialog is up, through two pieces of shared state: a count
 * of living DialogOnScreen objects and a list of existing progress windows. A new DialogOnScreen
 * raises the count and hides the windows that show; a window that tries to appear meanwhile is
 * only marked due. The run's next step() after the count is back at zero shows it again.
 */
#include "platform/ui/progress.h"

#include <QApplication>
#include <QCursor>
#include <QProgressDialog>
#include <algorithm>
#include <vector>

namespace ui {

namespace {

int& dialogs_on_screen()
{
    static int n = 0;
    return n;
}

bool gui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

class Progress::Window : public QProgressDialog {
public:
    explicit Window(QWidget* parent) : QProgressDialog(parent) { all().push_back(this); }
    ~Window() override { all().erase(std::remove(all().begin(), all().end(), this), all().end()); }

    // Every way the window comes up (its own timer, a step) passes here:
    // while a dialog is on screen it stays hidden, to come at the next step.
    void setVisible(bool visible) override
    {
        if (visible && DialogOnScreen::any()) {
            due = true;
            return;
        }
        QProgressDialog::setVisible(visible);
    }

    // Hidden for a dialog; comes back at the run's next step.
    void step_aside()
    {
        // A window that has not appeared yet is not marked here; if its time comes during the
        // dialog, setVisible marks it.
        if (!isVisible())
            return;
        due = true;
        QProgressDialog::setVisible(false);
    }

    static std::vector<Window*>& all()
    {
        static std::vector<Window*> windows;
        return windows;
    }

    bool due = false;   // to be shown at the next step
};

DialogOnScreen::DialogOnScreen()
{
    // Counted before the windows are hidden, so that an event handled during the hiding cannot
    // bring one back.
    ++dialogs_on_screen();
    // A copy of the list: hiding may hand events on.
    const std::vector<Progress::Window*> windows = Progress::Window::all();
    for (Progress::Window* w : windows)
        w->step_aside();
    // The arrow goes on top of the override cursor in force, and arrow_ records that, so the
    // destructor takes off no cursor where none was added.
    if (gui() && QApplication::overrideCursor()) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        arrow_ = true;
    }
}

DialogOnScreen::~DialogOnScreen()
{
    --dialogs_on_screen();
    if (arrow_ && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool DialogOnScreen::any() { return dialogs_on_screen() > 0; }

QWidget* dialog_parent()
{
    if (!gui())
        return nullptr;
    QWidget* w = QApplication::activeWindow();
    const auto& progress = Progress::Window::all();
    // Climbs from window to parent window past hidden and progress windows: a progress window over
    // the main window yields the main window. Null when none is left.
    while (w && (!w->isVisible() || std::find(progress.begin(), progress.end(), w) != progress.end())) {
        QWidget* under = w->parentWidget();
        w = under ? under->window() : nullptr;
    }
    return w;
}

Progress::Progress(QWidget* over, const QString& objectName, const QString& title, const QString& label,
                   const QString& cancelText)
{
    window_ = new Window(over ? over->window() : nullptr);
    window_->setObjectName(objectName);
    window_->setWindowTitle(title);
    window_->setLabelText(label);
    window_->setCancelButtonText(cancelText);
    window_->setWindowModality(Qt::WindowModal);
    // Without these two the window would reset and hide itself on reaching the maximum; it has to
    // last until the run ends.
    window_->setAutoReset(false);
    window_->setAutoClose(false);
    window_->setMinimumDuration(500);
    window_->setRange(0, 1);
    window_->setValue(0);
}

Progress::~Progress() { delete window_.data(); }

bool Progress::step(const QString& label, int value, int maximum)
{
    // The parent window may have deleted the progress window with itself; the run then goes on, as
    // this is no cancel.
    if (!window_)
        return true;
    // The maximum goes first because a value outside the range is not taken: the range starts as 0
    // to 1, so 5 of 10 needs it widened.
    window_->setMaximum(maximum);
    window_->setLabelText(label);
    if (window_->due && !DialogOnScreen::any()) {
        window_->due = false;
        window_->show();
    }
    // For a modal progress dialog setValue also processes events, which is where a click on Cancel
    // gets in; wasCanceled is therefore read after it.
    window_->setValue(value);
    return !window_->wasCanceled();
}

bool Progress::cancelled() const { return window_ && window_->wasCanceled(); }

QProgressDialog* Progress::window() const { return window_.data(); }

}  // namespace ui
