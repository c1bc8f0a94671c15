/*
 * Names the cost centres, takes details texts apart into items, and forms totals from them. A
 * centre number carries both the category and the side: 0 to 11 are student-related, 12 to 23 the
 * same categories as overheads. details_items is the one reader of the text format here, and
 * details_sum builds on it. Sums are kept in 128 bits and go through clamp_money once, at the end.
 * read_row and write_row move a text between [Costs] and the caller by its type.
 */
#include "costs/cost_centres.h"

#include "store/basCV.h"

#include <cstdint>
#include <limits>

namespace costs {

namespace {

// The position is the category number, shared with kLabels below and with kAssessment in the
// accumulation. These names are also stored as row types, so a changed spelling would no longer
// find its rows.
const char* const kTypes[kCategories] = {"Coordadmin", "Coord",     "Admin",     "Transport", "Resources", "Assessment",
                                         "Equipment",  "Broker",    "Promotion", "Capital",   "Relief",    "Other"};
const char* const kLabels[kCategories] = {"Co-ordinator/administration assistant, salaries",
                                          "Co-ordination costs",
                                          "Administration costs",
                                          "Transport costs",
                                          "Purchase of learning and assessment resources",
                                          "Assessment costs",
                                          "Purchase of equipment/clothing",
                                          "Broker costs",
                                          "Promotion costs",
                                          "Purchase of capital items",
                                          "Teacher relief",
                                          "Other"};

}  // namespace

QString type_name(int category)
{
    return category >= 0 && category < kCategories ? QString::fromLatin1(kTypes[category]) : QString();
}

// Centre 5 gives "WAssessment" and centre 17, as 17 - 12 = 5, gives "Assessment".
QString centre_type(int centre)
{
    if (centre >= 0 && centre < kCategories)
        return QLatin1Char('W') + type_name(centre);
    if (centre >= kCategories && centre < kCentres)
        return type_name(centre - kCategories);
    return {};
}

QString centre_label(int centre)
{
    if (centre >= 0 && centre < kCategories)
        return QString::fromLatin1(kLabels[centre]);
    if (centre >= kCategories && centre < kCentres)
        return QStringLiteral("Overheads : ") + QString::fromLatin1(kLabels[centre - kCategories]);
    return {};
}

std::vector<QStringList> details_items(const QString& details)
{
    std::vector<QStringList> items;
    QString text = details;
    // Closing the last record lets the loop treat it like the others. An empty text becomes a lone
    // "~", whose empty record is skipped.
    if (!text.endsWith(QLatin1Char('~')))
        text += QLatin1Char('~');
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('~')); at >= 0; at = text.indexOf(QLatin1Char('~'), from)) {
        const QString item = text.mid(from, at - from);
        from = at + 1;
        if (!item.contains(QLatin1Char('^'))) {
            if (!item.trimmed().isEmpty())
                items.push_back({item});
            continue;
        }
        QStringList fields = item.split(QLatin1Char('^'));
        // "a^b^c^d^e^f^g" splits into seven fields; the first five stay and the rest is joined
        // again as "f^g", so nothing is lost from the invoice field.
        if (fields.size() > 6) {
            const QString rest = fields.mid(5).join(QLatin1Char('^'));
            fields = fields.mid(0, 5);
            fields << rest;
        }
        items.push_back(fields);
    }
    return items;
}

QString item_amount(const QStringList& item) { return item.size() >= 2 ? item[1] : QString(); }

db::Currency clamp_money(__int128 v)
{
    // The lower bound is -hi, one above the smallest 64-bit number, so a clamped amount can change
    // sign without overflow.
    const __int128 hi = std::numeric_limits<std::int64_t>::max();
    return db::Currency{std::int64_t(v > hi ? hi : v < -hi ? -hi : v)};
}

db::Currency details_sum(const QString& details)
{
    // The wide sum lets large amounts of opposite sign cancel before clamping; clamping at each
    // step would give a result that depends on their order.
    __int128 sum = 0;
    for (const QStringList& item : details_items(details))
        sum += basCV::cent_amount(item_amount(item)).scaled;
    return clamp_money(sum);
}

QString centre_total_text(const QString& details)
{
    const db::Currency sum = details_sum(details);
    return sum.scaled > 0 ? basCV::format_amount(sum) : QStringLiteral("0.00");
}

QString read_row(db::Database& d, const QString& type)
{
    auto rs = d.openRecordset(QStringLiteral("Select [Details] from [Costs] where [Type] = '") + basCV::sql_quote(type) +
                              QLatin1Char('\''));
    // Missing and empty read alike, which agrees with write_row: it deletes the row instead of
    // storing an empty text.
    return rs->eof() ? QString() : rs->field(0).text();
}

void write_row(db::Database& d, const QString& type, const QString& text)
{
    const QString where = QStringLiteral(" from [Costs] where [Type] = '") + basCV::sql_quote(type) + QLatin1Char('\'');
    if (text.isEmpty()) {
        d.execute(QStringLiteral("Delete") + where);
        return;
    }
    auto rs = d.openRecordset(QStringLiteral("Select *") + where);
    if (rs->eof())
        basCV::recordset_action(*rs, basCV::rsAdd);
    else
        basCV::recordset_action(*rs, basCV::rsEdit);
    rs->set(1, type);
    rs->set(2, text);
    basCV::recordset_action(*rs, basCV::rsUpdate);
    rs->close();
}

PageTotals page_totals(const QStringList& shownTotals, const QString& income, const QString& carried)
{
    __int128 student = 0, overheads = 0;
    // A list shorter than 24 counts as far as it goes, and texts beyond the 24th are ignored.
    for (int c = 0; c < kCentres && c < shownTotals.size(); ++c)
        (c < kCategories ? student : overheads) += basCV::cent_amount(shownTotals[c]).scaled;
    const __int128 funding = __int128(basCV::cent_amount(income).scaled) + basCV::cent_amount(carried).scaled;
    PageTotals t;
    t.student = clamp_money(student);
    t.overheads = clamp_money(overheads);
    t.funding = clamp_money(funding);
    t.expenditure = clamp_money(student + overheads);
    // Taken from the wide sums, not from the clamped members above. Income 100 and 20 carried
    // forward, less 30 student and 50 overheads, leaves 40.
    t.balance = clamp_money(funding - student - overheads);
    return t;
}

}  // namespace costs
