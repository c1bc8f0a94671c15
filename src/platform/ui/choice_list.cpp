#include "platform/ui/choice_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace ui {

namespace {

// The width this rule last gave a box's list, and the one the window gave it
// before (the rule keeps the larger).
constexpr char kWidened[] = "corvaleChoiceListWidened";
constexpr char kOwnWidth[] = "corvaleChoiceListOwnWidth";
constexpr char kWatched[] = "corvaleChoiceListWatched";
constexpr char kPending[] = "corvaleChoiceListPending";

class ChoiceListWidener : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::Polish && t != QEvent::MouseButtonPress && t != QEvent::KeyPress && t != QEvent::Show)
            return false;
        auto* box = qobject_cast<QComboBox*>(o);
        if (!box)
            return false;
        if (!box->property(kWatched).toBool()) {
            box->setProperty(kWatched, true);
            // Entries added, changed or taken away later are measured again,
            // once those in hand are done (a list is filled entry by entry).
            QPointer<QComboBox> held(box);
            const auto again = [held] {
                if (!held || held->property(kPending).toBool())
                    return;
                held->setProperty(kPending, true);
                QMetaObject::invokeMethod(
                    held,
                    [held] {
                        if (!held)
                            return;
                        held->setProperty(kPending, false);
                        widen_choice_list(held);
                    },
                    Qt::QueuedConnection);
            };
            QAbstractItemModel* m = box->model();
            connect(m, &QAbstractItemModel::rowsInserted, box, again);
            connect(m, &QAbstractItemModel::rowsRemoved, box, again);
            connect(m, &QAbstractItemModel::dataChanged, box, again);
            connect(m, &QAbstractItemModel::modelReset, box, again);
        }
        widen_choice_list(box);
        return false;
    }
};

}  // namespace

void widen_choice_list(QComboBox* box)
{
    QAbstractItemView* view = box->view();
    if (!view)
        return;
    view->setTextElideMode(Qt::ElideRight);
    // The window's own width for the list, when it set one.
    int own = view->minimumWidth();
    const QVariant widened = box->property(kWidened);
    if (widened.isValid() && widened.toInt() == own)
        own = box->property(kOwnWidth).toInt();
    box->setProperty(kOwnWidth, own);
    // Each entry as its list draws it, with the list's frame and scroll bar.
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, view->sizeHintForIndex(box->model()->index(i, box->modelColumn(), box->rootModelIndex())).width());
    int want = 0;
    if (widest > 0) {
        want = widest + 2 * view->frameWidth() + 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        if (box->count() > box->maxVisibleItems())
            want += box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    }
    // Never wider than the screen (the list opening near its right edge is
    // moved left to stay on it).
    if (QScreen* screen = box->screen())
        want = std::min(want, screen->availableGeometry().width());
    want = std::max({want, own, 0});
    box->setProperty(kWidened, want);
    if (view->minimumWidth() != want)
        view->setMinimumWidth(want);
}

void show_whole_choices()
{
    static QPointer<ChoiceListWidener> widener;
    if (widener || !qApp)
        return;
    widener = new ChoiceListWidener(qApp);
    qApp->installEventFilter(widener);
}

}  // namespace ui
