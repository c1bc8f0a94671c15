/*
 * Buffers a job's lines in memory and copies them to the list box when it draws. repaint() skips a
 * draw that comes too soon after the last, and show() forces one; sync() then empties the box if
 * asked, adds the lines past shown_ and scrolls to top_.
 */
#include "imports/progress_list.h"

#include "platform/ui/linelist.h"

#include <QScrollBar>
#include <algorithm>

namespace imports {

namespace {
// The least time between two drawings of the list box while a job runs.
constexpr qint64 kDrawEveryMs = 150;
}  // namespace

ProgressList::ProgressList(ui::LineList* box) : box_(box)
{
    if (box_) {
        lines_ = box_->lines();
        shown_ = int(lines_.size());
        top_ = std::max(0, box_->topRow());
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
    // clear() leaves the box itself untouched, so its old lines must go before the new ones,
    // counted from shown_ = 0, are added.
    if (cleared_) {
        box_->clear();
        cleared_ = false;
    }
    if (shown_ < count()) {
        box_->addLines(lines_.mid(shown_));
        shown_ = count();
    }
    box_->scrollToRow(top_);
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
