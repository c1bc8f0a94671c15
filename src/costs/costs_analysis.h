// The full costs analysis: every item of the twelve categories, overheads
// and student-related alike, listed by category with sub-totals or as one
// list sorted by order number, with a grand total; composed on a print
// document and, when asked, written as "Cost details.csv". Money is added
// exactly.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace print {
class Document;
}
namespace store {
class CsvWriter;
}

namespace costs {

inline const QString kAnalysisFormat = QStringLiteral("1200|>1200|4400|1200|1000|1200;");
inline const QString kAnalysisHead = QStringLiteral("Date|Cost|Detail|Order Number|Paid?|Invoice number");
inline const QString kCostDetailsFile = QStringLiteral("Cost details.csv");

// An amount as the analysis shows it: "$" + "####0.00", the minus sign
// before the dollar sign ("-$12.00").
QString analysis_money(db::Currency amount);

struct AnalysisRow {
    QStringList cells;      // the cells the item reaches (a trailing "" where the row ends in a separator)
    db::Currency amount;    // its Amount as counted (basCV::cent_amount), printed in its Cost cell
    QString orderKey;       // the Order No right-aligned in 20 characters (its last 20); blanks without a Paid? field
};
// The items of a details text as rows; overhead items carry " (O/H)" after
// their Detail.
std::vector<AnalysisRow> analysis_rows(const QString& details, bool overhead);

// The rows in order-number order: by key, then by the row text, comparing
// UTF-16 code units.
void sort_by_order_number(std::vector<AnalysisRow>& rows);

struct AnalysisTotals {
    db::Currency grand;
    int entries = 0;
};

// Reads the 24 rows of [Costs] and composes the analysis on doc (a document
// is started; the caller ends it). With csv the same lines are written to
// it, each cell its own field. byCentre: grouped by category; else sorted
// by order number.
AnalysisTotals compose_costs_analysis(db::Database& d, bool byCentre, print::Document& doc, store::CsvWriter* csv);

}  // namespace costs
