// What the files of the students window share inside the window: placing a
// control in pixels or twips under its name, the window's name for the
// error reporter, and the open year database the window holds.
#pragma once

#include "platform/ui/ui.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "store/basCV.h"

#include <QEvent>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

namespace students_window {

inline const char* const kModule = "frmCVStudents";

// Names w and puts it at (left, top) with that width and height in pixels
// (the window and most of its pages measure in pixels).
template <class W>
W* at_px(W* w, const QString& name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(left, top, width, height);
    return w;
}

// The same in twips (the pages that measure in twips).
template <class W>
W* at_twips(W* w, const QString& name, int left, int top, int width, int height)
{
    return at_px(w, name, ui::px(left), ui::px(top), ui::px(width), ui::px(height));
}

// The name of element i of a control array: "txtRelat_3" for txtRelat(3).
inline QString element(const char* name, int i) { return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i); }

// The bold heading font of the window's pages.
inline QFont heading_font()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

// The year database the window holds open while it is loaded.
inline db::Database& year_db()
{
    if (!basCV::dbYear)
        throw db::Error(db::errGeneral, QStringLiteral("The year database is not open."));
    return *basCV::dbYear;
}

// Runs one procedure of the window under the error reporter: an error ends
// that procedure (reported), and the caller goes on.
template <class F>
bool run(const char* procedure, F&& body)
{
    return errors::guard(kModule, procedure, std::forward<F>(body));
}

// Runs handler each time w changes size (its first showing included).
inline void on_resize(QWidget* w, std::function<void()> handler)
{
    class Watcher : public QObject {
    public:
        Watcher(QWidget* w, std::function<void()> h) : QObject(w), handler_(std::move(h)) { w->installEventFilter(this); }

    protected:
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                handler_();
            return false;
        }

    private:
        std::function<void()> handler_;
    };
    new Watcher(w, std::move(handler));
}

}  // namespace students_window
