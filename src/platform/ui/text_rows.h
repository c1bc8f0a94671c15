// Rows of text that show their ink whole. The names the program lists are
// many of them Māori: a capital with a macron (Ā Ē Ī Ō Ū) reaches above the
// other capitals, often above the font's own ascent, and a row only as high
// as the font's line cuts the macron off. List boxes size a row by its text
// (or, with rows of one size, by the first row's text), so a list beginning
// with "Smith" cut the macron off "Ōtene" further down.
#pragma once

#include <QStyledItemDelegate>

class QFont;
class QWidget;

namespace ui {

// The capitals with a macron that reach highest.
inline constexpr char16_t kMacronCapitals[] = u"\u0100\u0112\u012A\u014C\u016A";

// The height a row of text needs at the font: the font's line, twice the most
// the ink of a capital with a macron, or of a descender, reaches beyond it at
// either end (the text is centred in its row), and a pixel of margin at the
// top and at the foot.
int text_row_height(const QFont& font);

// A list box's delegate whose rows are never lower than text_row_height of
// the row's font; otherwise the ordinary delegate. An entry wider than the
// list wraps onto more lines, between words, so that every word shows (a list
// whose rows are all of one size cannot: there the pointer resting over the
// entry shows it whole in a tip, as it does over any entry cut).
class TextRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Gives a list box (a QListView or QListWidget) whose rows are drawn by the
// ordinary delegate a TextRowDelegate. A list box with a delegate of its own
// keeps it; anything else is left alone, as is a list box already fitted.
// Combo boxes need nothing: their lists size each row by its own text, and
// the box itself is higher than its text. The placing helper calls it for
// every control it places. The list lays its rows out again when its width
// changes, so that they wrap at the width it has.
void fit_text_rows(QWidget* w);

}  // namespace ui
