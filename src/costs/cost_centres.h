// The programme's cost centres: the twelve expenditure categories, each kept
// once for overheads and once for student-related costs as rows of [Costs],
// the details text that holds a centre's items, and the totals formed from it.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace costs {

constexpr int kCategories = 12;
constexpr int kCentres = 24;   // 0-11 student-related, 12-23 overheads

// The overhead type name of category i ("Coordadmin" ... "Other").
QString type_name(int category);
// The row type of cost centre 0-23: "W" + type name for 0-11, the type name
// for 12-23; "" for any other number.
QString centre_type(int centre);
// The caption of a centre's line on its page (and the item editor's heading).
QString centre_label(int centre);

// The items of a details text, in order, as every reader takes them (the
// item editor, the page's totals, the TEC return and the costs analysis):
// records end with "~" (the text after the last one is a record too), each
// split into its fields at "^", date, amount, detail, order number, paid
// and invoice number, the last holding all that follows the fifth "^". A
// record holding text but no "^" (never written by the program) is an item
// of that one field, with no amount; an empty one is no item.
std::vector<QStringList> details_items(const QString& details);
// An item's amount as stored: its second field ("date^100" holds 100), ""
// when it has none.
QString item_amount(const QStringList& item);
// The sum of the items' amounts, each counted as basCV::cent_amount counts it.
db::Currency details_sum(const QString& details);
// The centre total as the page shows it for a stored text: the sum, or
// "0.00" when it is zero or below.
QString centre_total_text(const QString& details);

// [Costs] rows. A missing row reads as "".
QString read_row(db::Database& d, const QString& type);
// Edits the first row of the type or adds one; an empty text deletes every
// row of the type instead.
void write_row(db::Database& d, const QString& type, const QString& text);

// The totals of the student-specific page, from the shown centre totals
// (24 texts, centre order) and the two income boxes, each read as
// basCV::cent_amount counts it.
struct PageTotals {
    db::Currency student;
    db::Currency overheads;
    db::Currency funding;       // income + carried forward
    db::Currency expenditure;   // student + overheads
    db::Currency balance;       // funding - expenditure
};
PageTotals page_totals(const QStringList& shownTotals, const QString& income, const QString& carried);

// A sum of amounts held wide, brought back to money at the end, clamped to
// its range.
db::Currency clamp_money(__int128 v);

}  // namespace costs
