#include "imports/progress_list.h"

#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

namespace imports {

namespace {
// The least time between two drawings of the list box while a job runs.
constexpr qint64 kDrawEveryMs = 150;
}  // namespace

ProgressList::ProgressList(QListWidget* box) : box_(box)
{
    if (box_) {
        // Lines of one height: the list box need not measure each one.
        box_->setUniformItemSizes(true);
        for (int i = 0; i < box_->count(); ++i)
            lines_ << box_->item(i)->text();
        shown_ = int(lines_.size());
        if (box_->count() > 0)
            top_ = std::max(0, box_->row(box_->itemAt(QPoint(1, 1))));
    }
}

void ProgressList::clear()
{
    lines_.clear();
    top_ = 0;
    shown_ = 0;
    cleared_ = true;
}

void ProgressList::add(const QString& line) { lines_ << line; }

void ProgressList::set_top(int index) { top_ = std::clamp(index, 0, std::max(0, count() - 1)); }

void ProgressList::scroll_when_count_over(int keep)
{
    if (count() > keep)
        set_top(count() - keep);
}

void ProgressList::scroll_when_top_over(int keep)
{
    if (top_ > keep)
        set_top(count() - keep);
}

void ProgressList::sync()
{
    if (!box_)
        return;
    box_->setUpdatesEnabled(false);
    if (cleared_) {
        box_->clear();
        cleared_ = false;
    }
    if (shown_ < count()) {
        box_->addItems(lines_.mid(shown_));
        shown_ = count();
    }
    if (QListWidgetItem* item = box_->item(top_))
        box_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    else
        box_->scrollToTop();
    box_->setUpdatesEnabled(true);
}

void ProgressList::repaint()
{
    if (!box_)
        return;
    if (drawn_.isValid() && drawn_.elapsed() < kDrawEveryMs)
        return;
    show();
}

void ProgressList::show()
{
    if (!box_)
        return;
    sync();
    box_->repaint();
    drawn_.start();
}

}  // namespace imports
