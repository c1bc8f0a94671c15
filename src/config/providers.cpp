/*
 * Writes provider rows and keeps the copies of a provider's name and number in [Placement units]
 * and [Courses] in line with them. save_provider is the centre: it reads the old identity,
 * rewrites the row and, if asked, hands old and new identity to carry_provider_change inside the
 * same transaction. Copies are found in two steps, by name in the query and then by number with
 * same_code, because namesakes with different numbers are different providers.
 */
#include "config/providers.h"

#include "config/RegisterFields.h"
#include "platform/text/length.h"
#include "store/basCV.h"

#include <QRegularExpression>
#include <functional>

namespace config {

namespace {

// The name's first 30 characters, trimmed, as [Courses] keeps a provider.
QString course_provider_name(const QString& name) { return text::left(name, 30).trimmed(); }

void write_boxes(db::Recordset& rs, const ProviderBoxes& boxes)
{
    // Box i goes to column i + 1, since column 0 is the key. Boxes 1 and 2, the number and the
    // location, are stored as whole numbers: "12b" becomes 12 and an empty box 0.
    for (int i = 0; i < 15; ++i) {
        const QString& text = boxes[size_t(i)];
        if (i == 1 || i == 2)
            rs.set(i + 1, std::int32_t(basCV::val(text)));
        else
            rs.set(i + 1, text);
    }
}

StoredProvider stored_of(const db::Recordset& rs)
{
    return {true, rs.field(1).text(), rs.field(2).text(), rs.field(3).text()};
}

// Rewrites, through `write`, each [Placement units] row of the provider
// of that name and number: a namesake of another number is another
// provider, and keeps its rows. Returns the rows rewritten.
int rewrite_standards_of(db::Database& d, const QString& name, const QString& code,
                         const std::function<void(db::Recordset&)>& write)
{
    int n = 0;
    auto units = d.openRecordset(QStringLiteral("Select * from [Placement units] where [Provider] = ?"), {name});
    // The number is compared here and not in the query, so that "0225" and 225 count as the same.
    // The callback sets its fields between rsEdit and rsUpdate and must not move the recordset.
    for (; !units->eof(); units->moveNext()) {
        if (!config::same_code(units->field(9).text(), code))
            continue;
        basCV::recordset_action(*units, basCV::rsEdit);
        write(*units);
        basCV::recordset_action(*units, basCV::rsUpdate);
        ++n;
    }
    units->close();
    return n;
}

}  // namespace

QString no_number_message()
{
    return QStringLiteral("This provider does not yet have a number, so it has not been saved.");
}

QString number_refused_message()
{
    return QStringLiteral("The provider number must be in digits only, for example 225, so the provider has not been "
                          "saved.");
}

QString location_refused_message()
{
    return QStringLiteral("The location code must be in digits only, for example 5, so the provider has not been "
                          "saved.");
}

QString stored_number_text(const QString& typed)
{
    // Digits with an optional decimal part and blanks around them are kept as typed, so "0225"
    // keeps its zero. Other text is reduced to its leading number: "12b" gives "12".
    static const QRegularExpression number(QStringLiteral("^\\s*[0-9]+(\\.[0-9]+)?\\s*$"));
    if (number.match(typed).hasMatch())
        return typed;
    // Fifteen significant digits, because the default of six would turn 1234567 into 1.23457e+06.
    return QString::number(basCV::val(typed), 'g', 15);
}

StoredProvider read_provider(db::Database& d, std::int64_t id)
{
    auto rs = d.openRecordset(QStringLiteral("Select * from [Providers] where [ID] = ?"), {id});
    return rs->eof() ? StoredProvider{} : stored_of(*rs);
}

std::int64_t add_provider(db::Database& d, const ProviderBoxes& boxes)
{
    db::Transaction tx(d);
    auto rs = d.openRecordset(QStringLiteral("Select * from [Providers] where 1 = 2"));
    rs->addNew();
    write_boxes(*rs, boxes);
    rs->update();
    tx.commit();
    // The key of the row just added, taken from the recordset that added it.
    return std::int64_t(rs->lastModified());
}

StoredProvider update_provider(db::Database& d, std::int64_t id, const ProviderBoxes& boxes)
{
    return save_provider(d, id, boxes, false).before;
}

ProviderSaved save_provider(db::Database& d, std::int64_t id, const ProviderBoxes& boxes, bool carry)
{
    ProviderSaved saved;
    db::Transaction tx(d);
    auto rs = d.openRecordset(QStringLiteral("Select * from [Providers] where [ID] = ?"), {id});
    // Leaving here drops the transaction uncommitted, and saved still has before.found false.
    if (rs->eof())
        return saved;
    // Must come before the edit: the old name and number are what the carry searches by, and
    // write_boxes overwrites them.
    saved.before = stored_of(*rs);
    rs->edit();
    write_boxes(*rs, boxes);
    rs->update();
    rs->close();
    // The number goes to the copies as the box's text, unlike the provider's own row, where
    // write_boxes stores its value. A box of "0225" puts 225 in the row and "0225" in the copies.
    if (carry)
        saved.carried = carry_provider_change(d, saved.before.name, saved.before.code, boxes[0], boxes[1]);
    tx.commit();
    return saved;
}

bool identity_changed(const StoredProvider& before, const ProviderBoxes& boxes)
{
    // Name and number are compared as text, the location by value: a number changed from "225" to
    // "0225" counts as a change, a location from "5" to "05" does not.
    return boxes[0] != before.name || boxes[1] != before.code || basCV::val(boxes[2]) != basCV::val(before.location);
}

bool same_provider_name(const QString& a, const QString& b) { return db::compare_nocase(a, b) == 0; }

Carried carry_provider_change(db::Database& d, const QString& oldName, const QString& oldCode,
                              const QString& newName, const QString& newCode)
{
    Carried n;
    db::Transaction tx(d);
    // Columns 8 and 9 of [Placement units] are the provider's name and number;
    // rewrite_standards_of tests column 9 before this callback replaces it.
    n.standards = rewrite_standards_of(d, oldName, oldCode, [&](db::Recordset& unit) {
        unit.set(8, newName);
        unit.set(9, newCode);
    });
    auto courses = d.openRecordset(QStringLiteral("Select * from [Courses] where [Provider] = ?"), {oldName});
    for (; !courses->eof(); courses->moveNext()) {
        if (!config::same_code(courses->field(QStringLiteral("Code")).text(), oldCode))
            continue;
        courses->edit();
        courses->set(QStringLiteral("Provider"), course_provider_name(newName));
        courses->set(QStringLiteral("Code"), newCode);
        courses->update();
        ++n.courses;
    }
    courses->close();
    // Standards and courses are committed together, so a failure among the courses also undoes the
    // standards.
    tx.commit();
    return n;
}

int carry_provider_number(db::Database& d, const QString& name, const QString& oldCode, const QString& newCode)
{
    db::Transaction tx(d);
    const int n = rewrite_standards_of(d, name, oldCode, [&](db::Recordset& unit) { unit.set(9, newCode); });
    tx.commit();
    return n;
}

int count_provider_uses(db::Database& d, const QString& name, const QString& code, const QString& location)
{
    int n = 0;
    auto units = d.openRecordset(QStringLiteral("Select [Code], [Location] from [Placement units] where [Provider] = ?"),
                                 {name});
    // Fields 0 and 1 follow the order of this query's own column list, not the table's, where the
    // number is column 9.
    for (; !units->eof(); units->moveNext())
        if (config::same_code(units->field(0).text(), code) && config::same_code(units->field(1).text(), location))
            ++n;
    // Courses are matched without the location, so one course counts for each location the
    // provider is asked about.
    auto courses = d.openRecordset(QStringLiteral("Select [Code] from [Courses] where [Provider] = ?"), {name});
    for (; !courses->eof(); courses->moveNext())
        if (config::same_code(courses->field(0).text(), code))
            ++n;
    return n;
}

void delete_provider(db::Database& d, std::int64_t id)
{
    d.execute(QStringLiteral("Delete from [Providers] where [ID] = ?"), {id});
}

}  // namespace config
