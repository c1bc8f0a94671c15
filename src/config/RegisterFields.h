// What the register pages share: the heading, grid and buttons every page
// lays out alike, the comparing and showing of codes and numbers, and the
// opening of the row a page stores. (The focus walk and the leave-on-focus
// handlers are ui::walk_keys and ui::on_lost_focus; a typed number is read
// with basCV::val.)
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class FlexGrid;
}

namespace config {

// Names a register's page and gives it the page's size, with the register's
// name as the bold heading Label21 at its top left; returns the heading.
QLabel* page_heading(QWidget* page, const char* objectName, const QString& title);

// The grid of a register's page, below the heading on the left, that wide
// (twips).
ui::FlexGrid* page_grid(QWidget* page, const char* name, int width);

// A button in the row along a register's page's foot, at `left` and that
// wide (twips). Enter never presses it.
QPushButton* page_button(QWidget* page, const QString& caption, const char* name, int left, int width);

// Whether two code texts name the same code: as numbers when both read
// wholly as numbers ("0225" and "225"), else as texts without regard to case.
bool same_code(const QString& a, const QString& b);

// Whether a typed number is digits alone ("0225"), as a register's number
// box must hold it: no sign, point, blank or letter ("3O1" with a letter O
// is not 301). The empty text is none.
bool digits_only(const QString& text);

// Shows a text in a box that limits typing to `limit` characters (0: no
// limit) without cutting a longer stored text: the box then takes that text
// whole, and the limit applies again once the page empties the box.
void show_in_box(QLineEdit* box, const QString& text, int limit);

// A number written out in decimal without needless zeros: 123, 1.5, -0.25.
// With room (above 0), the text takes at most that many characters: the
// zero before a decimal point goes first (".123456789"), then digits of
// precision.
QString decimal_text(double value, int room = 0);

// The row of [table] that a page stores, ready for its fields: a new row
// being added (isNew), or the row of that key being edited.
std::unique_ptr<db::Recordset> open_row(db::Database& d, const QString& table, bool isNew, std::int64_t key);

// How many rows a query finds.
int count_rows(db::Database& d, const QString& sql, const std::vector<db::Value>& params);

}  // namespace config
