/*
 * Shows a list of text lines in a list view that reads them straight from one string list held by
 * its model, with no item object per line. Lines are only appended at the end or cleared all at
 * once, and both go through the model so that the view hears of each change. Reading and scrolling
 * by row number accept any number, in range or not.
 */
#include "platform/ui/linelist.h"

#include "platform/ui/text_rows.h"

namespace ui {

class LineList::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // Rows exist only under the invalid root index: a line has no children, as a flat list
        // model must report.
        return parent.isValid() ? 0 : int(lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= lines.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return lines.at(index.row());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void append(const QStringList& more)
    {
        if (more.isEmpty())
            return;
        const int first = int(lines.size());
        // The last row named is inclusive: with 3 lines held and 2 added, rows 3 to 4 are
        // announced. An empty addition would give a last row before the first, hence the early
        // return.
        beginInsertRows(QModelIndex(), first, first + int(more.size()) - 1);
        lines += more;
        endInsertRows();
    }
    void clear()
    {
        if (lines.isEmpty())
            return;
        beginResetModel();
        lines.clear();
        endResetModel();
    }

    QStringList lines;
};

LineList::LineList(QWidget* parent) : QListView(parent), model_(new Model(this))
{
    setModel(model_);
    // Rows of one height, as high as the names in them need: the list need
    // not measure each line.
    setUniformItemSizes(true);
    setItemDelegate(new TextRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int LineList::count() const { return int(model_->lines.size()); }

QString LineList::text(int row) const
{
    return row >= 0 && row < model_->lines.size() ? model_->lines.at(row) : QString();
}

// The reference is to the model's own list, so it changes with later additions and clearing.
const QStringList& LineList::lines() const { return model_->lines; }

void LineList::addLines(const QStringList& lines) { model_->append(lines); }

void LineList::clear() { model_->clear(); }

int LineList::topRow() const
{
    const QModelIndex at = indexAt(QPoint(1, 1));
    // No row under the probed point gives 0 when there are lines, and -1 only for an empty list.
    return at.isValid() ? at.row() : (count() > 0 ? 0 : -1);
}

void LineList::scrollToRow(int row)
{
    if (row < 0 || row >= count()) {
        scrollToTop();
        return;
    }
    scrollTo(model_->index(row), QAbstractItemView::PositionAtTop);
}

}  // namespace ui
