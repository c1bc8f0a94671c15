// A list box's click as the program's lists expect it: the handler runs when
// an entry becomes chosen (by mouse, keys or code) and again when the entry
// already chosen is clicked once more, but not when the focus entering the
// list merely marks an entry.
#pragma once

#include <functional>

class QListWidget;

namespace ui {

void on_list_click(QListWidget* list, std::function<void()> handler);

}  // namespace ui
