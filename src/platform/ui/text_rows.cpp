#include "platform/ui/text_rows.h"

#include <QFontMetrics>
#include <QListView>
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

QSize TextRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), text_row_height(option.font)));
    return size;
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
    if (now && now->parent() == list)
        now->deleteLater();
}

}  // namespace ui
