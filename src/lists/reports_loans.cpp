#include "lists/reports_loans.h"

#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"
#include "store/basCV.h"

#include <QStringList>

namespace lists {

namespace {

// The field at the front of a record, taken off it with its "~".
QString take_field(QString& record)
{
    const qsizetype at = record.indexOf(QLatin1Char('~'));
    const QString field = record.left(at);
    record.remove(0, at + 1);
    return field;
}

}  // namespace

void loaned_items(Report& r, db::Database& dbYear)
{
    print::Document& vsp = r.vsp1;
    start_list_document(r, print::orPortrait, QStringLiteral("Items loaned to students"));
    vsp.setFontSize(9);
    r.sTableformat = QStringLiteral("2500|2500|1400|2500|>1200;");
    vsp.setFontBold(true);
    r.sTablehead = QStringLiteral("Student|Item|Date|Course or Placement|Value");
    vsp.Table(r.sTableformat + r.sTablehead);
    vsp.setFontBold(false);

    // The students with any loaned-items text (an empty or missing one holds
    // no item), in the order the database keeps them.
    auto students =
        dbYear.openRecordset(QStringLiteral("Select * from [Students] where coalesce([Loaned], '') <> ''"));
    const int loaned = students->fieldIndex(QStringLiteral("Loaned"));
    for (; !students->eof(); students->moveNext()) {
        QString name = students->field(1).text() + QStringLiteral(", ") + students->field(2).text();
        basCV::CostTotal total;
        __int128 sum = 0;   // the same total, to tell its sign
        int count = 0;
        QString text = students->field(loaned).text();
        for (qsizetype end = text.indexOf(QLatin1Char('|')); end >= 0; end = text.indexOf(QLatin1Char('|'))) {
            QString record = text.left(end) + QStringLiteral("~~~~");
            text.remove(0, end + 1);
            QStringList cells{name};
            cells << take_field(record) << take_field(record) << take_field(record);
            if (take_field(record).trimmed().isEmpty() && record.contains(QLatin1Char('~'))) {
                const QString value = take_field(record);
                // A value that reads as an amount prints the figure it counts;
                // any other text (an empty one included) prints as stored.
                cells << basCV::listed_amount(value);
                const db::Currency amount = basCV::cent_amount(value);
                total.add(amount);
                sum += amount.scaled;
                ++count;
            }
            vsp.TableRow(r.sTableformat, cells);
            name.clear();
        }
        if (sum > 0 && count > 1)
            vsp.TableRow(r.sTableformat, {QString(), QStringLiteral("Total value"), QString(), QString(), total.text()});
    }
}

}  // namespace lists
