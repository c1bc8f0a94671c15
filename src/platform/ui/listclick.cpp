/*
 * Runs one handler on two occasions: when a selection change leaves an entry chosen, and when a
 * click lands on the entry that was already chosen as the mouse button went down. An event filter
 * on the viewport notes that entry at the press, before the list handles the press and moves the
 * selection.
 */
#include "platform/ui/listclick.h"

#include <QEvent>
#include <QListWidget>

namespace ui {

namespace {

class ListClick : public QObject {
public:
    ListClick(QListWidget* list, std::function<void()> handler)
        : QObject(list), list_(list), handler_(std::move(handler))
    {
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            if (chosen())
                handler_();
        });
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            // A click that moves the choice from A to B noted A at the press, so B differs here
            // and the handler runs once, from the selection change alone.
            if (item && item == chosenAtPress_)
                handler_();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The entry chosen before a click, to tell a click on it again.
        if (e->type() == QEvent::MouseButtonPress)
            chosenAtPress_ = chosen();
        return false;
    }

private:
    QListWidgetItem* chosen() const
    {
        const QList<QListWidgetItem*> items = list_->selectedItems();
        return items.isEmpty() ? nullptr : items.first();
    }

    QListWidget* list_;
    std::function<void()> handler_;
    QListWidgetItem* chosenAtPress_ = nullptr;
};

}  // namespace

// The list is the object's parent and deletes it, so nothing needs to hold the pointer.
void on_list_click(QListWidget* list, std::function<void()> handler) { new ListClick(list, std::move(handler)); }

}  // namespace ui
