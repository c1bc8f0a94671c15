#include "platform/ui/sorted_list.h"

#include "platform/text/collation.h"

#include <QListWidget>

namespace ui {

bool TextOrderItem::operator<(const QListWidgetItem& other) const
{
    const int c = text::compare(text(), other.text());
    // Texts equal but for letter case keep a fixed order between them.
    return c != 0 ? c < 0 : text() < other.text();
}

QListWidgetItem* add_in_text_order(QListWidget* list, const QString& text)
{
    // Made first, then added: the list places an entry by its order only
    // once the entry is whole.
    auto* item = new TextOrderItem(text);
    list->addItem(item);
    return item;
}

}  // namespace ui
