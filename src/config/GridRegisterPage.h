// What the providers and assessors pages share: a grid of every row of a
// register table, sorted by name, and beside it a box for each column after
// the key, showing the row chosen in the grid. A row is stored each time one
// of its boxes loses the focus, and then shown in the grid at once: in its
// own grid row, or in a new one at the bottom.
#pragma once

#include "config/register_pages.h"
#include "platform/db/db.h"
#include "platform/ui/shown.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class FlexGrid;
}

namespace config {

class GridRegisterPage : public RegisterPage {
    Q_OBJECT
public:
    ~GridRegisterPage() override;

    // Stores what the box with the focus holds, as leaving it would, and
    // takes the focus away without storing a second time.
    void leave() override;

protected:
    using RegisterPage::RegisterPage;

    // The boxes' layout: a column of boxes with their captions to the left.
    struct Caption {
        int box;            // the box it stands beside
        const char* text;
    };
    struct Narrow {
        int box;
        int width;          // twips
    };
    struct BoxLayout {
        const char* name;               // boxes are named name0, name1, ...
        int captionLeft;
        int captionWidth;
        int boxLeft;
        std::vector<Narrow> narrow;     // boxes narrower than the others
        std::vector<int> gapAfter;      // boxes followed by a wider gap
        std::vector<Caption> captions;  // in the order of the caption labels
    };

    // Makes the boxes and their captions into `boxes` and `captions`, each
    // box limited to its column's width (`limits`, 0 for none), and wires
    // them: leaving a box calls box_lost_focus(), the arrows and Enter walk
    // from box to box. `grid` shows the rows; `deleteButton` is enabled
    // while a row is chosen.
    void make_boxes(ui::FlexGrid* grid, QPushButton* deleteButton, std::span<QLineEdit*> boxes,
                    std::span<QLabel*> captions, std::span<const int> limits, const BoxLayout& layout);

    // A box has lost the focus (the page's own handler, by its index).
    virtual void box_lost_focus(int index) = 0;
    // Within box_lost_focus: whether the user leaves the boxes altogether
    // (another control, another page, the window closing) rather than
    // walking on to another box.
    bool leaving_boxes() const;

    struct Heading {
        const char* text;
        int width;          // twips
    };
    // Fills the grid with every row of [table], the first `cells` columns of
    // each (sixteen grid columns, the rest hidden), under these headings,
    // sorted by the name in column 1.
    void fill_grid(db::Database& d, const QString& table, std::span<const Heading> headings, int cells);

    // The key a grid row shows.
    std::int64_t grid_key(int row) const;
    // The grid row that shows this key; -1 for none.
    int grid_row_of(std::int64_t key) const;

    void show_box(int index, const QString& text);
    void clear_boxes();
    // Writes a box's column (index + 1) into the row being stored: `typed`
    // is the page's form of what the box holds. A box the user left as the
    // chosen row showed it is not written: the stored value stands.
    void store_box(db::Recordset& rs, int index, const db::Value& typed);
    // Whether the user changed box `index` since the chosen row showed it
    // (true for a new row's box).
    bool box_changed(int index) const { return shown_.changed(index + 1); }
    // The row is stored: the boxes now show what it holds.
    void boxes_stored() { shown_.saved(); }
    // Shows the grid's current row in the boxes and enables Delete; returns
    // that row, or 0 (Delete then disabled) when no data row is current.
    int show_chosen_row();

    // The first `cells` columns of a stored row.
    static std::vector<QString> row_cells(db::Recordset& rs, int cells);
    // Shows a stored row in the grid: in the row of its key, or a new one
    // for a new row. Returns its key and grid row.
    struct Shown {
        std::int64_t key;
        int row;
    };
    Shown show_stored(const std::vector<QString>& cells, bool isNew);

    // The Delete button: deletes the row chosen in the grid from [table]
    // once the user agrees, and fills the grid afresh (load()). `uses` counts
    // the standards and other assessments that name the chosen grid row;
    // the question warns of them. The noun ("provider", "assessor") names
    // a row to the user; errors are reported as `procedure`. False, having
    // said so, when no row is chosen, and false when the delete failed (the
    // row stays chosen and shown); else Delete is left disabled.
    bool delete_chosen(const char* procedure, const QString& noun, const QString& table,
                       const std::function<int(db::Database& d, int row)>& uses);

private:
    static bool ask_delete(const QString& noun, const QString& name, int uses);

    ui::FlexGrid* grid_ = nullptr;
    QPushButton* delete_ = nullptr;
    std::vector<QLineEdit*> boxes_;
    std::vector<int> limits_;
    ui::ShownValues shown_;   // the chosen row's columns, as the boxes show them
    bool leaving_ = false;
    bool leavingPage_ = false;
};

}  // namespace config
