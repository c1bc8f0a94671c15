/*
 * Converts pick lists between entries and their one-row stored text, and reads and replaces that
 * row. split_list and join_list are a pair: what one writes the other must read back, which is why
 * acceptable_entry refuses the bar.
 */
#include "config/picklist.h"

#include "platform/text/collation.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

namespace config {

QStringList split_list(const QString& detail)
{
    // split() gives at least one piece, so last() is valid even for an empty text. "Bus|Car|"
    // gives Bus, Car and an empty piece, which is dropped; " " gives one blank piece and so an
    // empty list.
    QStringList pieces = detail.split(QLatin1Char('|'));
    // What follows the last bar is the blank of an empty list, or nothing
    // after a closing bar; a list another program wrote without its closing
    // bar ends with an entry there, which is kept.
    if (pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    return pieces;
}

QString join_list(const QStringList& entries)
{
    QString value;
    for (const QString& e : entries)
        value += e + QLatin1Char('|');
    return value.isEmpty() ? QStringLiteral(" ") : value;
}

std::optional<QStringList> read_list(const QString& name)
{
    basCV::DbJob job(QStringLiteral("Read pick list"));
    auto rs = job->openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = ?"), {name});
    if (rs->eof())
        return std::nullopt;
    return split_list(rs->field(2).text());
}

void write_list(const QString& name, const QStringList& entries)
{
    basCV::DbJob job(QStringLiteral("Save pick list"));
    db::Database& d = job.db();
    db::Transaction tx(d);
    d.execute(QStringLiteral("Delete from [Defaults] where [Description] = ?"), {name});
    // The condition is never true: this opens the table with no rows, just to add one.
    auto rs = d.openRecordset(QStringLiteral("Select * from [Defaults] where 1 = 2"));
    basCV::recordset_action(*rs, basCV::rsAdd);
    rs->set(1, name);
    rs->set(2, join_list(entries));
    basCV::recordset_action(*rs, basCV::rsUpdate);
    rs->close();
    tx.commit();
}

bool acceptable_entry(const QString& text)
{
    if (text.contains(QLatin1Char('|'))) {
        ui::MsgBox(QStringLiteral("An entry cannot contain the character \"|\": it separates the entries of the list.") +
                   QLatin1Char('\r') + QStringLiteral("Please remove it from \"") + text + QStringLiteral("\"."));
        return false;
    }
    return true;
}

int sorted_position(const QStringList& entries, const QString& entry)
{
    // The second comparison settles texts that collate as equal, by character code: "Bus" comes
    // before "bus".
    auto before = [](const QString& a, const QString& b) {
        const int c = text::compare(a, b);
        return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    };
    // Stops at the first entry that belongs after the new one, so equal entries are passed and an
    // empty list gives 0.
    int i = 0;
    while (i < entries.size() && !before(entry, entries[i]))
        ++i;
    return i;
}

}  // namespace config
