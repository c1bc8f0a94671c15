// What the register pages share: the heading, grid and buttons every page
// lays out alike, boxes that store when they lose the focus, the arrow and
// Enter keys that walk from box to box, the reading of a typed number, and
// the opening of the row a page stores.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <cstdint>
#include <functional>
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

// Calls handler each time w loses the focus to another control of the
// program (not when another window or a popup list takes it: the box keeps
// its focus there, and nothing has been left). The handler runs before the
// control that takes the focus sees the click or key that moved it.
void on_lost_focus(QWidget* w, std::function<void()> handler);

// Turns off the lost-focus handlers of every control within w: a page runs
// it as it is destroyed, so that the boxes losing their focus on the way out
// do not call into a page that is no longer there.
void stop_field_handlers(QWidget* w);

// Up arrow moves the focus to `up`, Down arrow and Enter to `down`; a null
// target leaves the focus where it is. The three keys are swallowed either
// way, so that a box never beeps at Enter and a list box never changes its
// choice on an arrow. Other keys behave as usual.
void walk_keys(QWidget* w, QWidget* up, QWidget* down);

// Whether the focus is in w or one of its children.
bool has_focus_within(const QWidget* w);

// The number a typed text begins with: blanks anywhere are skipped, then an
// optional sign, digits with at most one decimal point, and an optional
// exponent; reading stops at the first character that cannot continue the
// number. 0 when the text begins with none ("B12", "").
double val(const QString& text);

// Whether two code texts name the same code: as numbers when both read
// wholly as numbers ("0225" and "225"), else as texts without regard to case.
bool same_code(const QString& a, const QString& b);

// Shows a text in a box that limits typing to `limit` characters (0: no
// limit) without cutting a longer stored text: the box then takes that text
// whole, and the limit applies again once the page empties the box.
void show_in_box(QLineEdit* box, const QString& text, int limit);

// A number written out in decimal without needless zeros: 123, 1.5, -0.25.
QString decimal_text(double value);

// The row of [table] that a page stores, ready for its fields: a new row
// being added (isNew), or the row of that key being edited.
std::unique_ptr<db::Recordset> open_row(db::Database& d, const QString& table, bool isNew, std::int32_t key);

// How many rows a query finds.
int count_rows(db::Database& d, const QString& sql, const std::vector<db::Value>& params);

}  // namespace config
