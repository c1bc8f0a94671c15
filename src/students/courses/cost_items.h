// The cost-items text: a placement's or a student's course's cost items as
// stored ([Placements] "Student costs", the cost column of [Student
// courses]). Each item is a record ended by "~"; its fields, joined by "|",
// are date, description, cost, cost centre, order number, paid and invoice
// number, the seven columns of the cost grids.
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace students {

using CostItem = std::array<QString, 7>;

// The items of a stored text as the cost grid shows them, every field as
// stored (a cost "120.5" or "$20" as it stands). Text after the last "~" is
// read as one more item (its "~" lost); a record without "|" gives no item. A field is read
// only up to a "|" that ends it: a record of three fields keeps its date and
// description; one of four keeps its last field as the centre, as written;
// from five fields on an empty centre reads "Equipment"; a record of more
// than seven fields keeps everything after the sixth "|" as the invoice
// number.
std::vector<CostItem> read_cost_items(const QString& text);

// The cost of each item of a stored text as it is stored, in the order of
// read_cost_items (the text behind each shown cost).
std::vector<QString> stored_item_costs(const QString& text);

// Where a grid row came from, for writing it back: the cost it was read
// with ("" for a row begun in the grid), and the date the grid filled in
// when the row's Date was entered empty ("" when none was filled in).
// `open` is the text after the last "~" the row was read from ("" for
// any other row).
struct CostRowOrigin {
    QString storedCost;
    QString filledDate;
    QString open;
};

// The origin of each item of a stored text, in the order of
// read_cost_items: its stored cost, and for an item read from the text after
// the last "~", that text.
std::vector<CostRowOrigin> cost_item_origins(const QString& text);

// The cost of each record as the printouts count it: for every record ended
// by "~" that holds at least two "|", the text after the second "|" (the
// third field and whatever follows it, so a record of three fields keeps its
// cost). Text after the last "~" is not read. Its amount is cent_amount's.
std::vector<QString> cost_item_costs(const QString& text);

// The stored text of the grid's rows: one record for each row in which the
// date, the description or the cost is filled (the others are left out,
// whatever else they hold), the seven fields joined by "|" and ended by "~";
// "" when no row counts. A counted row without a date takes the date of the
// nearest counted row above it, or `today` ("dd/mm/yyyy") for the first; the
// date is written into the row itself. With the rows' origins (same order):
// a row holding nothing but the date the grid filled in is no item, a
// cost is written as basCV::written_amount writes what it was read from, and
// a row read from the text after the last "~" that still reads as it did is
// written back as that text, without a "~" when no item follows it.
QString write_cost_items(std::vector<CostItem>& rows, const QString& today,
                         const std::vector<CostRowOrigin>& origins = {});

// What the user is told of the rows write_cost_items leaves out although
// something was typed in them: a Centre, Order No, Paid or Inv No in a row
// without a Date, a Description or a Cost (a Date the grid filled in, per
// the rows' origins, counts as none). Empty when there are none.
QString cost_items_not_kept(const std::vector<CostItem>& rows, const std::vector<CostRowOrigin>& origins = {});

// The characters the stored text reserves: a field cannot hold them.
bool holds_cost_separator(const QString& field);

}  // namespace students
