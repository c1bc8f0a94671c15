// The figures and texts of the TEC expenditure return, worked out from
// [Costs] without a window; the print-lists window draws them.
#pragma once

#include "costs/cost_centres.h"

#include <QDate>
#include <array>

namespace costs {

struct ReturnFigures {
    std::array<QString, kCategories> category;   // "####0.00" each
    QString income = QStringLiteral("0.00");      // the row's text as an amount shows it; "0.00" without a row
    QString carried = QStringLiteral("0.00");
    db::Currency total;      // the twelve category amounts added up
    db::Currency funds;      // income + carried forward
    db::Currency balance;    // funds - total
    QString otherNote;       // the "Other" items, finished for printing
};

// Reads the fourteen rows on an open year database.
ReturnFigures tec_return_figures(db::Database& d);
// Adds one item list to a category amount, each item counted at the cent;
// for "Other" the items (less their date) go to the note as well, as they
// are stored.
void add_item_list(const QString& details, db::Currency& amount, QString* otherNote);
// The note as printed: "^" shown as a space, cut to 320 characters and " ..."
// beyond that.
QString finish_other_note(const QString& note);

// The return's fixed texts for a year.
struct ReturnTexts {
    QString period, sumHead, fundLabel, forwardLabel, totalLabel, note1, note5;
};
ReturnTexts tec_return_texts(int year);

}  // namespace costs

namespace print {
class Document;
}
class QImage;

namespace costs {

// The values the TEC returns page passes in: the school's name, the three
// header boxes as they read now, and the year of the open database.
struct ReturnHeader {
    QString school, schoolNo, advisor, submitter;
    int year = 0;
};

// Draws the one-page return on doc (cleared first, portrait A4) and ends
// the document. logo may be null (nothing drawn in its place).
void draw_tec_return(print::Document& doc, const ReturnHeader& header, const ReturnFigures& figures,
                     const QImage& logo);
// The programme's own logo for the return.
QImage programme_logo();

}  // namespace costs
