/*
 * Turns Qt's raw events into handlers for window activation, resizing and clicks. One
 * application-wide tracker remembers the last active window and runs a window's handler when that
 * changes, whether Qt reports it or the program declares it. The other handlers rest on a small
 * event filter attached to the watched object. Work windows combine such a filter, for the first
 * showing, with the work area's own signal.
 */
#include "platform/ui/activation.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <map>
#include <memory>
#include <utility>

namespace ui {

namespace {

const char* const kTransientProperty = "cvTransient";

class Tracker : public QObject {
public:
    // Created at first use and kept for the rest of the run. The application object must exist by
    // then, since the filter is installed on it.
    static Tracker& instance()
    {
        static Tracker* t = [] {
            auto* tr = new Tracker;
            qApp->installEventFilter(tr);
            return tr;
        }();
        return *t;
    }

    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::WindowActivate || !obj->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(obj);
        // Widgets inside a window receive WindowActivate too. Transient windows leave here before
        // last is changed, so the window beneath them does not count as newly activated when they
        // close.
        if (!w->isWindow() || is_transient(w))
            return false;
        if (w == last)
            return false;   // back from a message box or from another program
        // Set before the handler runs, so that a handler which activates its own window again does
        // not call itself.
        last = w;
        auto it = handlers.find(w);
        if (it != handlers.end() && it->second)
            it->second();
        return false;
    }

    static bool is_transient(QWidget* w)
    {
        return w->property(kTransientProperty).toBool() || qobject_cast<QMessageBox*>(w) ||
               qobject_cast<QInputDialog*>(w) || qobject_cast<QFileDialog*>(w);
    }

    // Becomes null when the window is destroyed, so whichever window is activated next counts as a
    // change.
    QPointer<QWidget> last;
    std::map<QWidget*, std::function<void()>> handlers;
};

}  // namespace

void on_activate(QWidget* w, std::function<void()> handler)
{
    Tracker& t = Tracker::instance();
    // One handler is held for each window: a second call for the same w replaces the first.
    t.handlers[w] = std::move(handler);
    // The map is keyed by bare address. Without this a later widget at the same address would
    // inherit the handler.
    QObject::connect(w, &QObject::destroyed, &t, [w] { Tracker::instance().handlers.erase(w); });
}

void activate_as_program(QWidget* w)
{
    Tracker& t = Tracker::instance();
    if (!w || w == t.last)
        return;
    t.last = w;
    const auto it = t.handlers.find(w);
    if (it != t.handlers.end() && it->second)
        it->second();
}

namespace {

// A child of the object it watches, so it is deleted along with it. As an event filter it runs the
// handler before the object itself has dealt with the event.
class EventWatcher : public QObject {
public:
    EventWatcher(QObject* w, std::function<bool(QEvent*)> wanted, std::function<void()> handler)
        : QObject(w), wanted_(std::move(wanted)), handler_(std::move(handler))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (wanted_(e))
            handler_();
        return false;
    }

private:
    std::function<bool(QEvent*)> wanted_;
    std::function<void()> handler_;
};

}  // namespace

void on_event(QObject* w, std::function<bool(QEvent*)> wanted, std::function<void()> handler)
{
    new EventWatcher(w, std::move(wanted), std::move(handler));
}

void on_resize(QWidget* w, std::function<void()> handler)
{
    on_event(w, [](QEvent* e) { return e->type() == QEvent::Resize; }, std::move(handler));
}

void on_click(QWidget* w, std::function<void()> handler)
{
    // Shared by successive events, as press and release arrive separately. In a double click the
    // second press comes as MouseButtonDblClick and leaves this false, so the handler runs once.
    auto down = std::make_shared<bool>(false);
    on_event(
        w,
        [w, down](QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) {
                *down = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
                return false;
            }
            if (e->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton ||
                !*down)
                return false;
            *down = false;
            return w->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint());
        },
        std::move(handler));
}

void on_work_window_activate(QWidget* w, std::function<void()> handler)
{
    auto run = std::make_shared<std::function<void()>>(std::move(handler));
    auto watching = std::make_shared<bool>(false);
    // exchange() hands back the old value: false at the first Show, which passes, and true at
    // later ones, which do not. The connection below is therefore made once.
    on_event(
        w, [watching](QEvent* e) { return e->type() == QEvent::Show && !std::exchange(*watching, true); },
        [w, run] {
            // The parent is looked up at the first showing, not at registration, so w may be put
            // into its sub-window in between. Outside a work area the handler runs this once and
            // no more.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->mdiArea()) {
                // Starts as sub because the handler is run directly below; the area's signal for
                // this same showing is then no second activation.
                auto last = std::make_shared<QPointer<QMdiSubWindow>>(sub);
                QObject::connect(sub->mdiArea(), &QMdiArea::subWindowActivated, w, [sub, run, last](QMdiSubWindow* now) {
                    // The signal carries null when no work window is active. That is stored in
                    // last as well, so coming back to sub from none runs the handler again.
                    const bool again = now == sub && *last != sub;
                    *last = now;
                    if (again)
                        (*run)();
                });
            }
            (*run)();
        });
}

void set_transient(QWidget* w) { w->setProperty(kTransientProperty, true); }

QWidget* last_active_window() { return Tracker::instance().last.data(); }

void reset_activation() { Tracker::instance().last = nullptr; }

}  // namespace ui
