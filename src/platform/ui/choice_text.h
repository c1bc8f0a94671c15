// The text a choice box that takes typing shows: a text the program put
// there (a stored value no entry of the list spells the same) stays as it
// is when the user passes through the box, by Tab or a click elsewhere,
// without typing. Left alone, Qt takes such a text for the entry that reads
// the same in other capitals, shows that entry and reports it picked. Once
// the user types in the box, leaving it matches the typing to the list as
// Qt does.
#pragma once

namespace ui {

// Installs the rule for the whole program; later calls do nothing. The
// program calls it at start-up, the tests before they build a window.
void keep_shown_choices();

}  // namespace ui
