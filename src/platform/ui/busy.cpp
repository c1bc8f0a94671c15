/*
 * Shows the hourglass and keeps user input from a window while a long run is under way. For the
 * object's lifetime an application-wide filter swallows and counts input meant for that top-level
 * window, and the window given can be disabled as well. The destructor flushes waiting input
 * before it lifts the filter.
 */
#include "platform/ui/busy.h"

#include "platform/ui/ui.h"

#include <QApplication>
#include <QEvent>

namespace ui {

bool is_user_input(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

class Busy::Filter : public QObject {
public:
    explicit Filter(QWidget* top) : top_(top) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!top_ || !is_user_input(e->type()) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // isAncestorOf stops at window borders, so a separate dialog opened during the run still
        // takes input.
        if (w != top_ && !top_->isAncestorOf(w))
            return false;
        // Counts events, not gestures: a click is a press and a release and adds two.
        ++dropped;
        return true;
    }

    QPointer<QWidget> top_;
    int dropped = 0;
};

Busy::Busy(QWidget* window, Mode mode)
{
    hourglass(true);
    if (!window || !QApplication::instance())
        return;
    filter_ = std::make_unique<Filter>(window->window());
    QCoreApplication::instance()->installEventFilter(filter_.get());
    // A window that was already disabled is not noted in disabled_, so the destructor does not
    // enable what someone else had turned off.
    if (mode == Disable && window->isEnabled()) {
        disabled_ = window;
        window->setEnabled(false);
    }
}

Busy::~Busy()
{
    if (filter_) {
        // What the user did during the run and the window system still
        // holds is delivered now, while the filter drops it.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (disabled_)
            disabled_->setEnabled(true);
        QCoreApplication::instance()->removeEventFilter(filter_.get());
    }
    // Runs even without a filter, to match the hourglass(true) that the constructor calls before
    // its early return.
    hourglass(false);
}

int Busy::dropped() const { return filter_ ? filter_->dropped : 0; }

}  // namespace ui
