// The list a choice box opens shows each entry whole where the screen has
// the room: it opens as wide as its longest entry needs (never narrower than
// the box, nor wider than the screen; near the screen's edge it opens
// further left), and
// an entry that is still too wide is cut at its end, keeping the start that
// tells the entries apart. A list the window made wider for itself keeps that
// width when it is the wider.
#pragma once

class QComboBox;

namespace ui {

// Installs the rule for the whole program; later calls do nothing. The
// program calls it at start-up, the tests before they build a window.
void show_whole_choices();

// Widens the box's list now, as the rule does before the list opens.
void widen_choice_list(QComboBox* box);

}  // namespace ui
