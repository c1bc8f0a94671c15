/*
 * Shows a register table in a grid and edits the chosen row through a column of text boxes, where
 * box i always stands for column i + 1 because column 0 holds the key. make_boxes() has to run
 * first, since the other methods work on the grid, button, boxes and limits it keeps. From then on
 * fill_grid() loads the rows, show_chosen_row() copies one into the boxes and notes in shown_ what
 * they showed, and leaving a box calls the derived page's box_lost_focus(). That handler has
 * store_box(), row_cells() and show_stored() to write the row and bring the grid up to date.
 */
#include "config/GridRegisterPage.h"

#include "config/RegisterFields.h"
#include "platform/errors/errors.h"
#include "platform/ui/focus.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace config {

namespace {

// The width of a box that is not narrower (twips).
constexpr int kBoxWidth = 3600;
// Grid columns: the key, the register's columns, hidden ones to spare.
constexpr int kGridCols = 16;

}  // namespace

// The boxes are child widgets, destroyed only after this body has run. Their handlers call
// box_lost_focus(), which is pure virtual here and has no derived override left by then, so they
// must be stopped first.
GridRegisterPage::~GridRegisterPage() { ui::stop_field_handlers(this); }

// The caller's spans are filled by index: `limits` needs an entry for each box, and `captions` one
// for each entry of layout.captions.
void GridRegisterPage::make_boxes(ui::FlexGrid* grid, QPushButton* deleteButton, std::span<QLineEdit*> boxes,
                                  std::span<QLabel*> captions, std::span<const int> limits, const BoxLayout& layout)
{
    grid_ = grid;
    delete_ = deleteButton;
    limits_.assign(limits.begin(), limits.end());
    const int n = int(boxes.size());
    int top = 600;
    for (int i = 0; i < n; ++i) {
        int width = kBoxWidth;
        for (const Narrow& w : layout.narrow)
            if (w.box == i)
                width = w.width;
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(layout.name) + QString::number(i));
        t->setGeometry(ui::px(layout.boxLeft), ui::px(top), ui::px(width), ui::px(315));
        config::show_in_box(t, QString(), limits_[size_t(i)]);
        boxes[size_t(i)] = t;
        // A label's slot in `captions` is its position in the layout, not its box number, so a box
        // may go without a caption.
        for (size_t c = 0; c < layout.captions.size(); ++c) {
            if (layout.captions[c].box != i)
                continue;
            auto* l = new QLabel(QString::fromLatin1(layout.captions[c].text), this);
            l->setGeometry(ui::px(layout.captionLeft), ui::px(top + 45), ui::px(layout.captionWidth), ui::px(300));
            captions[c] = l;
        }
        // With gapAfter = {1} the boxes start at 600, 960 and 1440: 360 after box 0, 480 after box
        // 1.
        const bool gap = std::find(layout.gapAfter.begin(), layout.gapAfter.end(), i) != layout.gapAfter.end();
        top += gap ? 480 : 360;
    }
    boxes_.assign(boxes.begin(), boxes.end());

    // Wiring waits for a second loop because each box is linked to the one after it, which must
    // already exist.
    for (int i = 0; i < n; ++i) {
        ui::on_lost_focus(boxes_[size_t(i)], [this, i] {
            if (!leaving_)
                box_lost_focus(i);
        });
        ui::walk_keys(boxes_[size_t(i)], i > 0 ? boxes_[size_t(i - 1)] : nullptr,
                  i < n - 1 ? boxes_[size_t(i + 1)] : nullptr);
    }
}

void GridRegisterPage::leave()
{
    QWidget* f = QApplication::focusWidget();
    if (!f || !ui::has_focus_within(this))
        return;
    for (int i = 0; i < int(boxes_.size()); ++i) {
        if (f != boxes_[size_t(i)])
            continue;
        // The focus is still on the box during this call, so leaving_boxes() would take the user
        // to be staying; the flag makes it answer true.
        leavingPage_ = true;
        box_lost_focus(i);
        leavingPage_ = false;
        // clearFocus() sets off the box's own lost-focus handler, which leaving_ silences so that
        // the row is not stored twice.
        leaving_ = true;
        f->clearFocus();
        leaving_ = false;
    }
}

bool GridRegisterPage::leaving_boxes() const
{
    if (leavingPage_)
        return true;
    // By the time a box hears that it lost the focus, the focus is already
    // on the control that takes it.
    QWidget* f = QApplication::focusWidget();
    // No focus widget at all also counts as leaving, since null matches none of the boxes.
    return std::find(boxes_.begin(), boxes_.end(), f) == boxes_.end();
}

// ================================================================ the grid

void GridRegisterPage::fill_grid(db::Database& d, const QString& table, std::span<const Heading> headings, int cells)
{
    // The rows are read before the grid changes: a year file out of reach
    // leaves the grid as it was.
    std::vector<std::vector<QString>> rows;
    auto rs = d.openRecordset(QStringLiteral("Select * from [") + table + QStringLiteral("]"));
    // A table with fewer columns than `cells` gives shorter rows: 5 fields with cells = 8 fill 5.
    const int cols = std::min(rs->fieldCount(), cells);
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<QString>& row = rows.emplace_back();
        for (int c = 0; c < cols; ++c)
            row.push_back(rs->field(c).text());
    }
    rs->close();
    ui::FlexGrid* g = grid_;
    g->Clear();
    g->setCols(kGridCols);
    g->setRows(1);
    const int named = int(headings.size());
    // Columns beyond the headings get width 0: with 4 headings, columns 4 to 15 are hidden but can
    // still hold text.
    for (int c = 0; c < kGridCols; ++c) {
        g->setTextMatrix(0, c, c < named ? QString::fromLatin1(headings[size_t(c)].text) : QString());
        g->setColWidth(c, c < named ? headings[size_t(c)].width : 0);
    }
    for (const std::vector<QString>& row : rows) {
        const int r = g->AddItem();
        for (int c = 0; c < int(row.size()); ++c)
            g->setTextMatrix(r, c, row[size_t(c)]);
    }
    // Sort() orders by the current column, so the name column is made current first and the choice
    // is dropped afterwards. Rows move as a whole, which is why they are later found by key and
    // not by position.
    g->setCol(1);
    g->Sort(ui::FlexGrid::flexSortGenericAscending);
    g->setCol(-1);
}

std::int64_t GridRegisterPage::grid_key(int row) const { return basCV::key(grid_->TextMatrix(row, 0)); }

int GridRegisterPage::grid_row_of(std::int64_t key) const
{
    // The search starts below the fixed rows, so heading text is never read as a key.
    for (int r = grid_->FixedRows(); r < grid_->Rows(); ++r)
        if (grid_key(r) == key)
            return r;
    return -1;
}

// ================================================================ the boxes

void GridRegisterPage::show_box(int index, const QString& text)
{
    config::show_in_box(boxes_[size_t(index)], text, limits_[size_t(index)]);
}

void GridRegisterPage::clear_boxes()
{
    // Forgetting the shown values along with the texts keeps a new row from being compared with
    // the row chosen before.
    shown_.clear();
    for (int i = 0; i < int(boxes_.size()); ++i)
        show_box(i, QString());
}

void GridRegisterPage::store_box(db::Recordset& rs, int index, const db::Value& typed)
{
    shown_.set(rs, index + 1, typed);
}

int GridRegisterPage::show_chosen_row()
{
    // Disabled up front, so that the early return for the heading row (0) or no row (-1) leaves it
    // that way; the boxes then keep their contents.
    delete_->setEnabled(false);
    const int r = grid_->Row();
    if (r <= 0)
        return 0;
    shown_.clear();
    for (int i = 0; i < int(boxes_.size()); ++i) {
        show_box(i, grid_->TextMatrix(r, i + 1));
        // The text kept for comparison is the grid's, so the grid row must match the stored row
        // when it is chosen.
        shown_.shown(i + 1, grid_->TextMatrix(r, i + 1), {boxes_[size_t(i)]});
    }
    delete_->setEnabled(true);
    return r;
}

// ================================================================ storing and deleting

std::vector<QString> GridRegisterPage::row_cells(db::Recordset& rs, int cells)
{
    std::vector<QString> out;
    for (int c = 0; c < std::min(rs.fieldCount(), cells); ++c)
        out.push_back(rs.field(c).text());
    // Pads a short row with empty texts, so that show_stored() overwrites every cell: 3 fields
    // with cells = 5 give two empty ones.
    out.resize(size_t(cells));
    return out;
}

GridRegisterPage::Shown GridRegisterPage::show_stored(const std::vector<QString>& cells, bool isNew)
{
    const std::int64_t key = basCV::key(cells[0]);
    int r = isNew ? -1 : grid_row_of(key);
    // A key the grid does not hold gets a new row too, even when the row itself is not new.
    if (r < 0)
        r = grid_->AddItem();
    for (int c = 0; c < int(cells.size()); ++c)
        grid_->setTextMatrix(r, c, cells[size_t(c)]);
    return {key, r};
}

bool GridRegisterPage::delete_chosen(const char* procedure, const QString& noun, const QString& table,
                                     const std::function<int(db::Database& d, int row)>& uses)
{
    const int r = grid_->Row();
    if (r <= 0) {
        ui::MsgBox(QStringLiteral("No ") + noun + QStringLiteral(" selected"));
        return false;
    }
    // Key and name are copied out before load() refills the grid and row r may come to mean
    // another row.
    const QString id = grid_->TextMatrix(r, 0);
    const QString name = grid_->TextMatrix(r, 1);
    // A row without a key or a name skips the question and the table; only the button is disabled.
    if (basCV::key(id) > 0 && !name.isEmpty()) {
        const bool ran = errors::guard("frmCVConfig", procedure, [&] {
            basCV::DbJob job(QStringLiteral("Kill ") + noun);
            // Declining leaves just the lambda, so the guard still counts as having run and the
            // method returns true with Delete disabled.
            if (!ask_delete(noun, name, uses(job.db(), r)))
                return;
            job->execute(QStringLiteral("Delete from [") + table + QStringLiteral("] where [ID] = ?"),
                         {basCV::key(id)});
            load();
        });
        // Nothing was deleted: the row stays chosen and shown.
        if (!ran)
            return false;
    }
    delete_->setEnabled(false);
    return true;
}

// Uses do not prevent the deletion, they only change the question: with uses = 3 it gives that
// count and the noun, with 0 it gives the row's name.
bool GridRegisterPage::ask_delete(const QString& noun, const QString& name, int uses)
{
    int answer;
    if (uses > 0)
        answer = ui::MsgBox(QStringLiteral("Are you SURE that you wish to delete this ") + noun + QStringLiteral("?") +
                                QLatin1Char('\r') + QStringLiteral("There are ") + QString::number(uses) +
                                QStringLiteral(" standards or other assessments which have this ") + noun,
                            ui::vbYesNo + ui::vbCritical);
    else
        answer = ui::MsgBox(QStringLiteral("Delete ") + name + QStringLiteral("?"), ui::vbYesNo);
    return answer == ui::vbYes;
}

}  // namespace config
