#include "platform/ui/activation.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <map>

namespace ui {

namespace {

const char* const kTransientProperty = "cvTransient";

class Tracker : public QObject {
public:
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
        if (!w->isWindow() || is_transient(w))
            return false;
        if (w == last)
            return false;   // back from a message box or from another program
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

    QPointer<QWidget> last;
    std::map<QWidget*, std::function<void()>> handlers;
};

}  // namespace

void on_activate(QWidget* w, std::function<void()> handler)
{
    Tracker& t = Tracker::instance();
    t.handlers[w] = std::move(handler);
    QObject::connect(w, &QObject::destroyed, &t, [w] { Tracker::instance().handlers.erase(w); });
}

void set_transient(QWidget* w) { w->setProperty(kTransientProperty, true); }

QWidget* last_active_window() { return Tracker::instance().last.data(); }

void reset_activation() { Tracker::instance().last = nullptr; }

}  // namespace ui
