// The rule every item grid shares for rows its save leaves out.
#include "store/basCV.h"

#include <algorithm>

namespace basCV {

// Returns the numbers, counted from 1 as a user counts them, of rows that hold something but were
// not kept. In the columns listed in ignored, today's date does not count as content, so a row
// holding only that is passed over.
std::vector<int> rows_not_kept(const std::vector<QStringList>& rows, const std::vector<bool>& kept,
                               const std::vector<int>& ignored)
{
    std::vector<int> out;
    // A cell the grid fills by itself holds today's date as it was filled;
    // another date there was typed, and counts.
    const QString filled = today_text();
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row beyond the end of kept is treated as not kept.
        if (i < kept.size() && kept[i])
            continue;
        const QStringList& row = rows[i];
        for (int c = 0; c < row.size(); ++c)
            if (!row[c].trimmed().isEmpty() &&
                (std::find(ignored.begin(), ignored.end(), c) == ignored.end() || row[c].trimmed() != filled)) {
                // One filled cell is enough; the break keeps a row from being listed twice.
                out.push_back(int(i) + 1);
                break;
            }
    }
    return out;
}

// Rows 2, 5 and 7 read "Rows 2, 5 and 7 of ...", and a single row gets the singular wording. No
// rows give an empty string, which rows_not_kept_told drops.
QString rows_not_kept_message(const std::vector<int>& rows, const QString& grid, const QString& needs)
{
    if (rows.empty())
        return QString();
    QString numbers;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            numbers += i + 1 == rows.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        numbers += QString::number(rows[i]);
    }
    const bool one = rows.size() == 1;
    return (one ? QStringLiteral("Row ") : QStringLiteral("Rows ")) + numbers + QStringLiteral(" of ") + grid +
           (one ? QStringLiteral(" is not stored: ") : QStringLiteral(" are not stored: ")) + needs +
           QLatin1Char('.');
}

// Joins the statements of several grids into one message. When none has anything to tell the
// result is empty, so a caller can test it to see whether to ask at all.
QString rows_not_kept_told(const QStringList& statements, bool leaving)
{
    QStringList told = statements;
    told.removeAll(QString());
    if (told.isEmpty())
        return QString();
    return told.join(QStringLiteral("\r\r")) + QStringLiteral("\r\r") +
           (leaving ? QStringLiteral("Go on, and lose what is not stored?")
                    : QStringLiteral("What is not stored stays on the screen, to be completed or emptied."));
}

}  // namespace basCV
