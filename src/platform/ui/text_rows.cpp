#include "platform/ui/text_rows.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QListView>
#include <QToolTip>
#include <algorithm>
#include <typeinfo>

namespace ui {

int text_row_height(const QFont& font)
{
    const QFontMetrics fm(font);
    // Capitals with a macron (and the other marks over capitals) at the top,
    // descenders at the foot; a glyph the font lacks is measured in the font
    // it is drawn from.
    const QString inked = QString::fromUtf16(kMacronCapitals) + QStringLiteral("\u00C5\u00C9gjpqy");
    const QRect ink = fm.tightBoundingRect(inked).united(fm.boundingRect(QString::fromUtf16(kMacronCapitals)));
    const int above = std::max(0, -(fm.ascent() + ink.top()));
    const int below = std::max(0, fm.ascent() + ink.bottom() + 1 - fm.height());
    return fm.height() + 2 * std::max(above, below) + 2;
}

namespace {

// The list a row is drawn in, where its long entries wrap: a list of rows
// one below the other, each sized by its own entry.
const QListView* wrapping_list(const QWidget* w)
{
    const auto* list = qobject_cast<const QListView*>(w);
    return list && list->viewMode() == QListView::ListMode && list->flow() == QListView::TopToBottom &&
                   !list->uniformItemSizes()
               ? list
               : nullptr;
}

}  // namespace

void TextRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (wrapping_list(option->widget))
        option->features |= QStyleOptionViewItem::WrapText;
}

QSize TextRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // The entry wraps at the list's width.
    if (const QListView* list = wrapping_list(option.widget))
        opt.rect = QRect(0, 0, std::max(1, list->viewport()->width() - 2 * list->spacing()), std::max(1, option.rect.height()));
    QSize size = QStyledItemDelegate::sizeHint(opt, index);
    size.setHeight(std::max(size.height(), text_row_height(option.font)));
    return size;
}

bool TextRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event && view && index.isValid() && event->type() == QEvent::ToolTip &&
        !index.data(Qt::ToolTipRole).isValid()) {
        // An entry the list cuts (or that runs past its right edge) shows
        // whole in a tip.
        QStyleOptionViewItem opt = option;
        QStyledItemDelegate::initStyleOption(&opt, index);
        opt.features &= ~QStyleOptionViewItem::WrapText;
        opt.rect = QRect();
        const int need = QStyledItemDelegate::sizeHint(opt, index).width();
        const int shown = std::min(option.rect.right(), view->viewport()->width() - 1) - option.rect.left() + 1;
        const bool wraps = wrapping_list(view) != nullptr;
        if (!wraps && need > shown) {
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                               option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void fit_text_rows(QWidget* w)
{
    auto* list = qobject_cast<QListView*>(w);
    if (!list)
        return;
    // Only the ordinary delegate is replaced: one of the list's own draws as
    // its window means it to.
    QAbstractItemDelegate* now = list->itemDelegate();
    if (now && typeid(*now) != typeid(QStyledItemDelegate))
        return;
    list->setItemDelegate(new TextRowDelegate(list));
    list->setResizeMode(QListView::Adjust);
    if (now && now->parent() == list)
        now->deleteLater();
}

}  // namespace ui
