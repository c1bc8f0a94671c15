/*
 * Small QObjects attached to a widget carry out the focus and key rules: one filters the widget's
 * focus events, one listens to the application's focus changes, one filters key presses. Each is
 * created as a child of its widget, so it dies with it and nobody keeps a pointer to it. The text
 * a box was entered with travels as a dynamic property on the box, written on focus-in and read
 * back when the box is judged.
 */
#include "platform/ui/focus.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

// Focus that only returns from another window, a popup list or the menu bar
// (or leaves for one) does not count as entering or leaving a control.
bool counts(const QEvent* e)
{
    // The cast holds only for focus events, so callers test the event type first.
    const Qt::FocusReason why = static_cast<const QFocusEvent*>(e)->reason();
    return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && why != Qt::MenuBarFocusReason;
}

class FocusWatcher : public QObject {
public:
    FocusWatcher(QWidget* w, std::function<void()> handler, QEvent::Type type = QEvent::FocusOut)
        : QObject(w), handler_(std::move(handler)), type_(type)
    {
        w->installEventFilter(this);
    }

    void stop() { handler_ = nullptr; }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type_ && handler_ && counts(e))
            handler_();
        // The event is only observed: the widget still handles its own focus change, after the
        // handler has run.
        return false;
    }

private:
    std::function<void()> handler_;
    QEvent::Type type_;
};

// Watches the program's focus for one panel.
class LeaveWatcher : public QObject {
public:
    LeaveWatcher(QWidget* w, std::function<void()> handler) : QObject(w), w_(w), handler_(std::move(handler))
    {
        // Either side is null when the focus comes from or goes to nowhere in the program, and
        // that counts as no leaving. With boxes A and B in the panel and C outside it, A to B is
        // in on both sides and stays silent, while B to C calls the handler.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (!handler_ || !w_ || !old || !now)
                return;
            const bool wasIn = old == w_ || w_->isAncestorOf(old);
            const bool isIn = now == w_ || w_->isAncestorOf(now);
            if (wasIn && !isIn && now->window() == w_->window())
                handler_();
        });
    }

    void stop() { handler_ = nullptr; }

private:
    QPointer<QWidget> w_;
    std::function<void()> handler_;
};

class KeyWalker : public QObject {
public:
    KeyWalker(QWidget* w, QWidget* up, QWidget* down, bool upPassesOn)
        : QObject(w), up_(up), down_(down), upPassesOn_(upPassesOn)
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const int key = k->key();
        const bool up = key == Qt::Key_Up;
        const bool down = key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!up && !down)
            return false;
        // Here the focus moves on the key press alone, not on the shortcut query that may precede
        // it, and false lets the control handle Up as well.
        if (up && upPassesOn_) {
            if (e->type() == QEvent::KeyPress && up_)
                up_->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (e->type() == QEvent::ShortcutOverride) {
            // Claim the key, so that no shortcut (a default button) takes it.
            e->accept();
            return true;
        }
        // The pointers turn null when their target is destroyed, so a vanished neighbour just
        // leaves the focus in place.
        QWidget* to = up ? up_.data() : down_.data();
        if (to)
            to->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QPointer<QWidget> up_;
    QPointer<QWidget> down_;
    bool upPassesOn_;
};

}  // namespace

void on_lost_focus(QWidget* w, std::function<void()> handler) { new FocusWatcher(w, std::move(handler)); }

void on_got_focus(QWidget* w, std::function<void()> handler)
{
    new FocusWatcher(w, std::move(handler), QEvent::FocusIn);
}

namespace {

constexpr const char* kEnteredText = "ui_entered_text";

}  // namespace

void remember_entered_text(QLineEdit* box)
{
    on_got_focus(box, [box] { box->setProperty(kEnteredText, box->text()); });
}

bool left_as_entered(const QLineEdit* box)
{
    // Texts are compared, not edits: typing a letter and deleting it again still counts as left as
    // entered.
    const QVariant entered = box->property(kEnteredText);
    return !entered.isValid() || entered.toString() == box->text();
}

QString entered_text(const QLineEdit* box)
{
    const QVariant entered = box->property(kEnteredText);
    return entered.isValid() ? entered.toString() : box->text();
}

void on_focus_leaves(QWidget* w, std::function<void()> handler) { new LeaveWatcher(w, std::move(handler)); }

void walk_keys(QWidget* w, QWidget* up, QWidget* down, bool upPassesOn) { new KeyWalker(w, up, down, upPassesOn); }

void stop_field_handlers(QWidget* w)
{
    // The watchers are children of the controls they serve, so the recursive search finds them,
    // w's own included. Stopping cannot be undone, and it also ends remember_entered_text, which
    // rests on a focus watcher; key walking goes on.
    for (QObject* o : w->findChildren<QObject*>())
        if (auto* watcher = dynamic_cast<FocusWatcher*>(o))
            watcher->stop();
        else if (auto* leaves = dynamic_cast<LeaveWatcher*>(o))
            leaves->stop();
}

bool has_focus_within(const QWidget* w)
{
    const QWidget* f = QApplication::focusWidget();
    return f && w && (f == w || w->isAncestorOf(f));
}

}  // namespace ui
