// Entries of list boxes that keep their entries sorted: placed by the
// program's one order of text (letter case and accents aside), not by the
// characters' codes, so "apple list" comes before "Zebra list".
#pragma once

#include <QListWidgetItem>

class QListWidget;

namespace ui {

class TextOrderItem : public QListWidgetItem {
public:
    explicit TextOrderItem(const QString& text) : QListWidgetItem(text) {}
    bool operator<(const QListWidgetItem& other) const override;
};

// Adds an entry to the list, in the text order when the list sorts.
QListWidgetItem* add_in_text_order(QListWidget* list, const QString& text);

}  // namespace ui
