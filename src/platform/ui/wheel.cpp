#include "platform/ui/wheel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace ui {

namespace {

// A control whose value the wheel turns.
bool turned_by_wheel(const QObject* o)
{
    return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
}

// Whether w, or the box it edits for (its focus proxy), has the focus.
bool focused(const QWidget* w)
{
    const QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f) || f->focusProxy() == w || w->focusProxy() == f);
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Polish:
            // Qt gives these boxes the focus when the wheel turns over them:
            // click and Tab give it here, the wheel does not.
            if (turned_by_wheel(o)) {
                auto* w = static_cast<QWidget*>(o);
                if (w->focusPolicy() == Qt::WheelFocus)
                    w->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        case QEvent::Wheel:
            // Refused here, the turn travels on to the parents: the page or
            // list behind the box scrolls.
            if (turned_by_wheel(o) && !focused(static_cast<QWidget*>(o))) {
                e->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

}  // namespace

void guard_wheel()
{
    static QPointer<WheelGuard> guard;
    if (guard || !qApp)
        return;
    guard = new WheelGuard(qApp);
    qApp->installEventFilter(guard);
}

}  // namespace ui
