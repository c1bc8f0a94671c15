#include "costs/costs_analysis.h"

#include "costs/cost_centres.h"
#include "platform/print/print.h"
#include "store/basCV.h"
#include "store/csv_writer.h"

#include <algorithm>
#include <cstdint>

namespace costs {

namespace {

void write_line(store::CsvWriter* csv, const QStringList& cells)
{
    if (!csv)
        return;
    std::vector<store::CsvField> fields;
    for (const QString& c : cells)
        fields.push_back({c, false});
    csv->write_line(fields);
}

QString read_details(db::Database& d, const QString& type, bool* exists)
{
    auto rs = d.openRecordset(QStringLiteral("Select [Details] from [Costs] where [Type] = '") + basCV::sql_quote(type) +
                              QLatin1Char('\''));
    *exists = !rs->eof();
    return *exists && !rs->field(0).isNull() ? rs->field(0).text() : QString();
}

void heading(print::Document& doc, const QString& text)
{
    doc.setFontSize(11);
    doc.setFontBold(true);
    doc.Text(QLatin1Char('\r') + text + QStringLiteral("\r\r"));
    doc.TableRow(kAnalysisFormat, kAnalysisHead.split(QLatin1Char('|')));
    doc.setFontSize(10);
    doc.setFontBold(false);
}

// A row whose Cost cell holds a figure: printed whole on one line, its
// column taking the room a long figure needs from the Date column before
// it, then from the room to the row's right. The Order Number and the
// Invoice number print whole on one line the same way (the Order Number
// taking from the Detail, the Invoice number from the Paid? column).
void figure_row(print::Document& doc, const QStringList& cells)
{
    const print::FittedFormat fit = print::fit_figures(doc.CurrentFont(), kAnalysisFormat, cells, {2},
                                                       doc.PageWidth() - doc.MarginLeft() - doc.MarginRight(), {4, 6});
    doc.TableRow(fit.format, fit.cells);
}

}  // namespace

QString analysis_money(db::Currency amount)
{
    if (amount.scaled < 0)
        return QStringLiteral("-$") + basCV::format_amount(db::Currency{-amount.scaled});
    return QLatin1Char('$') + basCV::format_amount(amount);
}

std::vector<AnalysisRow> analysis_rows(const QString& details, bool overhead)
{
    std::vector<AnalysisRow> rows;
    for (QStringList fields : details_items(details)) {
        // Free text without "^" holds no amount and is no row.
        if (fields.size() < 2)
            continue;
        AnalysisRow row;
        // The Cost cell prints the figure the totals count, or a text that
        // holds no amount as stored (it counts 0).
        row.amount = basCV::cent_amount(fields[1]);
        fields[1] = basCV::listed_amount(fields[1]);
        if (fields.size() >= 5) {
            const QString& order = fields[3];
            row.orderKey = order.size() >= 20 ? order.right(20) : QString(20 - order.size(), QLatin1Char(' ')) + order;
        } else {
            row.orderKey = QString(20, QLatin1Char(' '));
        }
        if (overhead && fields.size() >= 3)
            fields[2] += QStringLiteral(" (O/H)");
        // An item that ends after its Amount, or an overhead item that ends
        // after its Detail, ends its row with a separator.
        if (fields.size() == 2 || (overhead && fields.size() == 3))
            fields << QString();
        row.cells = fields;
        rows.push_back(std::move(row));
    }
    return rows;
}

void sort_by_order_number(std::vector<AnalysisRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const AnalysisRow& a, const AnalysisRow& b) {
        const int byKey = QString::compare(a.orderKey, b.orderKey, Qt::CaseSensitive);
        if (byKey != 0)
            return byKey < 0;
        return QString::compare(a.cells.join(QLatin1Char('|')), b.cells.join(QLatin1Char('|')), Qt::CaseSensitive) < 0;
    });
}

AnalysisTotals compose_costs_analysis(db::Database& d, bool byCentre, print::Document& doc, store::CsvWriter* csv)
{
    if (!doc.isStarted())
        doc.StartDoc();
    doc.setTitle(byCentre ? QStringLiteral("Costs analysis by cost centre") : QStringLiteral("Costs analysis by order number"));
    const QStringList head = kAnalysisHead.split(QLatin1Char('|'));
    __int128 grand = 0;
    std::vector<AnalysisRow> sorted;
    for (int i = 0; i < kCategories; ++i) {
        const QString key = type_name(i);
        __int128 sub = 0;
        if (byCentre) {
            heading(doc, key);
            write_line(csv, head);
        }
        for (bool overhead : {true, false}) {
            bool exists = false;
            const QString details = read_details(d, overhead ? key : QLatin1Char('W') + key, &exists);
            if (!exists)
                continue;
            for (AnalysisRow& row : analysis_rows(details, overhead)) {
                sub += row.amount.scaled;
                if (byCentre) {
                    figure_row(doc, row.cells);
                    write_line(csv, row.cells);
                } else {
                    sorted.push_back(std::move(row));
                }
            }
        }
        grand += sub;
        if (byCentre) {
            const QStringList total{QStringLiteral("Total"), analysis_money(clamp_money(sub))};
            figure_row(doc, total);
            write_line(csv, total);
        }
    }
    AnalysisTotals totals;
    totals.grand = clamp_money(grand);
    if (byCentre) {
        doc.Text(QStringLiteral("\r"));
        const QStringList line{QStringLiteral("Grand Total"), analysis_money(totals.grand)};
        figure_row(doc, line);
        write_line(csv, line);
        return totals;
    }
    sort_by_order_number(sorted);
    heading(doc, QStringLiteral("Sorted by Order Number"));
    for (const AnalysisRow& row : sorted) {
        figure_row(doc, row.cells);
        write_line(csv, row.cells);
    }
    totals.entries = int(sorted.size());
    doc.Text(QStringLiteral("\r"));
    const QStringList line{QStringLiteral("Grand Total"), analysis_money(totals.grand),
                           QString::number(totals.entries) + QStringLiteral(" entries")};
    figure_row(doc, line);
    write_line(csv, line);
    return totals;
}

}  // namespace costs
