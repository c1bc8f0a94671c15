// The provider editor as the course window and the students window both
// have it: a list of the providers, the fifteen boxes of the one shown, and
// the buttons that add, save and delete. Each window lays out its own
// panel; the list, the boxes and what the buttons do are this one code.
#pragma once

#include "config/providers.h"
#include "platform/ui/grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace courses {

// The captions of the fifteen boxes ("" for the second to fourth address
// lines, which share the caption above them) and the most characters each
// box takes.
struct ProviderBox {
    const char* caption;
    int limit;
};
const std::array<ProviderBox, 15>& provider_boxes();

// Gives the boxes their limits (the number takes up to four characters, the
// location one) and the key walk between them: Up to the box above, Down
// or Enter to the box below.
void prepare_provider_boxes(const std::array<QLineEdit*, 15>& boxes);

// Fills a provider list from [Providers]: `cols` columns (16: every column;
// 4: key, name, number and location), headings "ID", "Provider", "Code",
// "Loc." over widths 0, 2400, 600, 500 and no heading or width beyond, one
// row per provider, sorted by name, no current column. A failure leaves
// the rows read so far and reaches the caller.
void fill_provider_list(ui::FlexGrid* list, int cols);

// The editor's controls and the key of the provider shown (0: none; the
// next save adds a provider).
struct ProviderEditor {
    ui::FlexGrid* list = nullptr;
    std::array<QLineEdit*, 15> boxes{};
    QPushButton* kill = nullptr;      // the delete button
    std::int64_t* current = nullptr;  // the window's iCurrprovider
    const char* module = "";          // the window, for the error reporter
    // "Save changes", light red while the boxes hold an edit typed and not
    // saved; null where the editor marks nothing.
    QPushButton* saveButton = nullptr;

    // A click in the list: the provider of its current row into the boxes.
    void show_current_row() const;
    // Empties the boxes, the location "1"; no provider shown.
    void clear() const;

    // Typing into a box marks "Save changes" (a box filled by the editor
    // itself is no edit). Called once, as the window is built.
    void watch_typing() const;
    // Whether the boxes hold an edit typed and not saved.
    bool unsaved() const;
    // Before the edit typed could be left: asks "Save changes to the
    // provider?" while there is one. Yes runs `store`, which gives true once
    // the edit is stored (a save refused or failed keeps it); No drops it:
    // the boxes show the provider as the list holds it (a new one emptied).
    // Gives whether the step may go on: false when the question was left by
    // Escape or closed, or the save stored nothing, and the edit stays shown
    // with its mark, the list's row on the provider shown.
    bool settle(const std::function<bool()>& store) const;
    // The row of the provider shown in the list, or -1.
    int shown_row() const;
    config::ProviderBoxes values() const;
    // A new provider with its name typed and no number yet: Save refuses
    // it with config::no_number_message().
    bool unfinished() const;
    // Close: a new provider named without its number is not closed away in
    // silence. Close says why it is not stored, as Save does, and returns
    // false, the editor to stay up to be completed; pressed again with the
    // boxes as they were then (kept in `refused`, the window's), it returns
    // true, the boxes keeping what they hold.
    bool may_close(config::ProviderBoxes& refused) const;

    // "Save changes". A number or location typed with anything but digits
    // is refused with config::number_refused_message() (or the location's)
    // and nothing is written. A new provider needs a name and a number: without
    // them nothing is written, and a name without a number is answered with
    // config::no_number_message(). A shown provider is rewritten; when
    // its name, number or location changed the user is asked "Make this
    // change to all occurences of ..." and on Yes the change is carried to
    // the rows that copy it, in the same transaction. A provider that
    // another copy of the program deleted meanwhile is neither written nor
    // carried: the user is told. `rewritten` is called after a shown
    // provider was stored, with what its row held before and whether the
    // change was carried.
    enum class Saved { Nothing, Stored, Gone };
    Saved save(const std::function<void(const config::StoredProvider& before, bool carried)>& rewritten = {}) const;

    // "Delete this provider": the provider of the list's current row, after
    // a question that counts the standards and courses naming it. Returns
    // true when it was deleted.
    bool remove() const;
};

}  // namespace courses
