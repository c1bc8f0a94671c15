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

// One record of a stored text as every reader reads it: the grid, its
// total, the costs summary, the lists, the documents and the accumulation.
// Records end with "~"; the text after the last "~", when it holds more
// than blanks, is one more record (its "~" lost). A record holding a "|" is
// split into the seven fields, each up to the next "|" or, where none
// follows, the rest of the record (so "date|description|cost" keeps its
// cost); the invoice number is all that follows the sixth "|". A centre
// ended by a "|" that is empty reads "Equipment". A record without "|"
// (another program's "01/05/2026^40^Fee") cannot be split: it is read
// whole as the description, with no cost.
struct CostRecord {
    CostItem item;
    QString record;        // the record as stored, without its "~"
    bool closed = true;    // ended by "~" (false for the text after the last "~")
};
std::vector<CostRecord> read_cost_records(const QString& text);

// The items of a stored text as the cost grid shows them (read_cost_records),
// every field as stored (a cost "120.5" or "$20" as it stands).
std::vector<CostItem> read_cost_items(const QString& text);

// The cost of each item of a stored text as it is stored, in the order of
// read_cost_items (the text behind each shown cost and each counted one; its
// amount is basCV::cent_amount's).
std::vector<QString> cost_item_costs(const QString& text);

// Where a grid row came from, for writing it back: the cost it was read
// with ("" for a row begun in the grid), the date the grid filled in
// when the row's Date was entered empty ("" when none was filled in), and
// the record it was read from ("" for a row begun in the grid), with
// whether that record ended with "~".
struct CostRowOrigin {
    QString storedCost;
    QString filledDate;
    QString record;
    bool closed = true;
};

// The origin of each item of a stored text, in the order of
// read_cost_items.
std::vector<CostRowOrigin> cost_item_origins(const QString& text);

// The stored text of the grid's rows: one record for each row in which the
// date, the description or the cost is filled (the others are left out,
// whatever else they hold), the seven fields joined by "|" and ended by "~";
// "" when no row counts. A counted row without a date takes the date of the
// nearest counted row above it, or `today` ("dd/mm/yyyy") for the first; the
// date is written into the row itself. With the rows' origins (same order):
// a row holding nothing but the date the grid filled in is no item, a
// cost is written as basCV::written_amount writes what it was read from, and
// a row that still reads as the record it was read from is written back as
// that record, so that a save keeps what the user did not change (the text
// after the last "~" without a "~" when no item follows it).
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
