/*
 * Turns a details text into grid rows and back, and applies the rules for single cells.
 * read_editor_items hands out the rows with their stored amounts, and rebuild_items takes both
 * back, matched by position. same_items and items_not_kept rest on the same rule for which rows
 * count, so a change to it in rebuild_items must be made in items_not_kept too.
 */
#include "costs/cost_editor.h"

#include "costs/cost_centres.h"
#include "store/basCV.h"

#include <QStringList>
#include <cstdint>

namespace costs {

EditorItems read_editor_items(const QString& details)
{
    EditorItems out;
    __int128 sum = 0;
    for (const QStringList& item : details_items(details)) {
        EditorRow row;
        if (item.size() < 2) {
            // Free text the editor never wrote: kept as the Detail of an item.
            row[colDetail] = item.value(0);
        } else {
            // An item with fewer than six fields leaves the remaining cells empty.
            for (int col = 0; col < item.size() && col < kEditorCols; ++col)
                row[size_t(col)] = item[col];
            sum += basCV::cent_amount(item_amount(item)).scaled;
        }
        // Added for free text as well, as an empty string, so that the two lists stay the same
        // length and a row's index finds its own amount.
        out.storedAmounts.push_back(item_amount(item));
        out.rows.push_back(row);
    }
    for (EditorRow& row : out.rows)
        if (row[colOrder].contains(QLatin1Char(','))) {
            // Detail "Boots" with order "12,13" becomes "Boots (12,13)" with an empty order cell.
            row[colDetail] += QStringLiteral(" (") + row[colOrder] + QLatin1Char(')');
            row[colOrder].clear();
        }
    out.total = clamp_money(sum);
    out.totalText = out.total.scaled > 0 ? basCV::format_amount(out.total) : QString();
    return out;
}

RebuiltItems rebuild_items(const std::vector<EditorRow>& rows, const std::vector<QString>& storedAmounts)
{
    RebuiltItems out;
    __int128 sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const EditorRow& row = rows[i];
        if (row[colAmount].isEmpty() && row[colDetail].isEmpty())
            continue;
        QStringList fields;
        for (const QString& cell : row)
            fields << cell;
        // The index counts skipped rows too, which keeps it in step with storedAmounts; rows
        // beyond that list pass an empty stored amount.
        fields[colAmount] = basCV::written_amount(row[colAmount], i < storedAmounts.size() ? storedAmounts[i] : QString());
        out.details += fields.join(QLatin1Char('^')) + QLatin1Char('~');
        sum += basCV::cent_amount(row[colAmount]).scaled;
    }
    out.budget = basCV::format_amount(clamp_money(sum));
    return out;
}

QString items_not_kept(const std::vector<EditorRow>& rows)
{
    // rebuild_items's rule.
    const auto kept = [](std::size_t, const EditorRow& row) {
        return !row[colAmount].isEmpty() || !row[colDetail].isEmpty();
    };
    return basCV::rows_not_kept_message(basCV::rows_not_kept(rows, kept, {colDate}),
                                        QStringLiteral("the items"),
                                        QStringLiteral("an item needs an Amount or a Detail"));
}

bool same_items(const std::vector<EditorRow>& a, const std::vector<EditorRow>& b)
{
    // Both sides are rebuilt without stored amounts, so only the cells decide.
    return rebuild_items(a).details == rebuild_items(b).details;
}

std::optional<QString> edited_amount(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return typed;
    const auto amount = basCV::typed_amount(typed);
    if (!amount)
        return std::nullopt;
    return amount->scaled >= 0 ? basCV::format_amount(*amount) : typed;
}

QString printed_amount(const QString& cell) { return basCV::listed_amount(cell); }

QString edited_date(const QString& typed)
{
    QString text = typed;
    // The text is changed in place, hence the copy of what was typed.
    basCV::nodots(text);
    const QDate day = basCV::read_date(text);
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString toggled_paid(const QString& paid)
{
    return paid.isEmpty() || paid.compare(QStringLiteral("no"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Yes")
                                                                                          : QStringLiteral("No");
}

int spare_rows_needed(const std::vector<EditorRow>& rows)
{
    int spare = 0;
    for (const EditorRow& row : rows)
        if (row[colAmount].isEmpty())
            ++spare;
    // Three rows with an empty Amount ask for seven more. A row holding only a Detail counts as
    // spare here, although rebuild_items keeps it.
    return spare < 10 ? 10 - spare : 0;
}

}  // namespace costs
