#include "imports/progress_list.h"

#include <QFontMetrics>
#include "platform/ui/linelist.h"

#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace imports {

namespace {
// The least time between two drawings of the list box while a job runs.
constexpr qint64 kDrawEveryMs = 150;

// The height of a row for the list box's font. The lines are names, many of
// them Māori: capital letters with a macron reach above the other capitals
// (drawn, where the font lacks them, from another font), and descenders
// below the line. The text is centred in its row, so the row takes the
// line's height and twice the most the ink reaches beyond it at either end.
int row_height(const QFont& font)
{
    const QFontMetrics fm(font);
    const QRect ink = fm.tightBoundingRect(QStringLiteral("\u0100\u0112\u012A\u014C\u016A\u00C5\u00C9gjpqy"));
    const int above = std::max(0, -(fm.ascent() + ink.top()));
    const int below = std::max(0, fm.ascent() + ink.bottom() + 1 - fm.height());
    return fm.height() + 2 * std::max(above, below) + 2;
}

// Rows of one height, from the font (the list box need not measure each line).
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), row_height(option.font)));
        return size;
    }
};
}  // namespace

ProgressList::ProgressList(ui::LineList* box) : box_(box)
{
    if (box_) {
        // Lines of one height: the list box need not measure each one.
        box_->setUniformItemSizes(true);
        if (!dynamic_cast<LineDelegate*>(box_->itemDelegate()))
            box_->setItemDelegate(new LineDelegate(box_));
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
