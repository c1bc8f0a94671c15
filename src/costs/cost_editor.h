// What the item editor does with a cost centre's items, without its window:
// the items text read into rows, rows written back into a text and a total,
// and the rules for what is typed or clicked into a cell.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace costs {

enum EditorColumn : int { colDate = 0, colAmount, colDetail, colOrder, colPaid, colInvoice, kEditorCols };
using EditorRow = std::array<QString, kEditorCols>;

struct EditorItems {
    std::vector<EditorRow> rows;
    db::Currency total;     // the amounts counted (basCV::cent_amount)
    std::vector<QString> storedAmounts;   // each row's Amount as stored
    QString totalText;      // the total box: "####0.00" when above zero, else ""
};

// Reads an items text: each item of details_items is one row, every field
// as stored (an Amount "12.5" as it stands; "date^100" an Amount of 100). A
// piece without "^" that holds text (never written by the editor) becomes
// the Detail of one item, so that it survives a Proceed. An order number
// holding "," moves into the Detail in brackets.
EditorItems read_editor_items(const QString& details);

struct RebuiltItems {
    QString details;   // every row with an Amount or a Detail, six fields, each closed by "~"
    QString budget;    // their total, "####0.00"
};
// With the Amount each row was read with (same order, "" for a row begun in
// the grid), an Amount is written as basCV::written_amount writes it.
RebuiltItems rebuild_items(const std::vector<EditorRow>& rows, const std::vector<QString>& storedAmounts = {});
// What Proceed tells of the rows the rebuilt text leaves out although
// something was typed in them (an Order No, Paid or Inv No without an Amount
// or a Detail; a Date alone is the one the grid offers); empty when there
// are none.
QString items_not_kept(const std::vector<EditorRow>& rows);
// Whether two sets of rows hold the same items, spare rows aside: a grid
// the user left as it was read writes nothing back.
bool same_items(const std::vector<EditorRow>& a, const std::vector<EditorRow>& b);

// An Amount cell once left: a typed amount (basCV::typed_amount) of zero or
// more ("7", "1,250", "$20") becomes "####0.00"; a negative one or blanks
// stay as typed; none for a text that is no amount ("abc", "12.5
// dollars"), which the editor refuses.
std::optional<QString> edited_amount(const QString& typed);
// An Amount as the printed list shows it: the figure it counts, "####0.00"
// ("1,200.00" 1200.00, "12.5 dollars" 12.50), a text that holds no amount
// as the grid shows it ("abc", counting 0), so that the printed total is the
// sum of the printed figures.
QString printed_amount(const QString& cell);
// A Date cell once left: "dd/mm/yyyy" for a date (dots read as slashes),
// "" for anything else.
QString edited_date(const QString& typed);
// A click on "Paid?": empty or "no" (any capitals) becomes "Yes", anything
// else "No".
QString toggled_paid(const QString& paid);

// How many empty rows to add to a grid so that exactly ten rows below the
// headings have an empty Amount (none when there are ten or more already).
int spare_rows_needed(const std::vector<EditorRow>& rows);

}  // namespace costs
