/*
 * Formats income amounts for their boxes and saves a page by writing just the rows whose text
 * differs from the remembered one.
 */
#include "costs/cost_pages.h"

#include "costs/cost_centres.h"
#include "store/basCV.h"

namespace costs {

QString income_box_text(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return typed.isEmpty() ? QString() : typed;
    const auto amount = basCV::nz_amount(typed);
    return amount ? basCV::format_amount(*amount) : typed;
}

bool income_readable(const QString& typed)
{
    return typed.trimmed().isEmpty() || basCV::nz_amount(typed).has_value();
}

QString income_loaded_text(const QString& stored, bool rowExists)
{
    if (!rowExists)
        return QStringLiteral("0.00");
    return basCV::shown_amount(stored);
}

int PageRows::save(db::Database& d, const Boxes& boxes)
{
    Boxes changed;
    for (const auto& [type, text] : boxes) {
        const auto it = known_.find(type);
        // A type never loaded counts as changed, even with an empty box.
        if (it == known_.end() || it->second != text)
            changed.push_back({type, text});
    }
    if (changed.empty())
        return 0;
    db::Transaction tx(d);
    for (const auto& [type, text] : changed)
        write_row(d, type, text);
    tx.commit();
    // Remembered only after the commit: a write that throws leaves the old texts, so the next save
    // finds the same differences and tries again.
    for (const auto& [type, text] : changed)
        known_[type] = text;
    return int(changed.size());
}

}  // namespace costs
