/*
 * Grid rows pass through these functions in the caller's vector, and the flag ties the steps
 * together. Rows read from the table arrive with an empty flag, the import marks its additions
 * "New", and saving writes the marked rows and then clears the mark. Dropping held standards
 * changes the vector alone: a stored row taken out there stays in [Missing_Standards].
 */
#include "students/standards/missing_standards_page.h"

#include "imports/export_file.h"
#include "imports/missing_standards.h"
#include "platform/text/length.h"
#include "store/basCV.h"

#include <QFileInfo>

namespace students {

bool has_missing_key(const QString& nsnBox) { return imports::normalised_nsn(nsnBox) != QLatin1String("0"); }

std::vector<MissingRow> stored_missing(db::Database& d, const QString& nsnBox)
{
    std::vector<MissingRow> rows;
    if (!has_missing_key(nsnBox))
        return rows;
    auto rs = d.openRecordset(QStringLiteral("Select * from [Missing_Standards] where [StudentNSN] = ?"),
                              {imports::normalised_nsn(nsnBox)});
    // Fields are taken by position, so this relies on the table's column order; the last, empty
    // value is the flag, which keeps store_marked from writing these rows again.
    for (; !rs->eof(); rs->moveNext())
        rows.push_back({rs->field(2).text(), rs->field(3).text(), rs->field(4).text(), rs->field(5).text(),
                        rs->field(6).text(), QString()});
    return rows;
}

bool level_or_credits_taken(const QString& text)
{
    const double v = basCV::val(text);
    // "12" is taken, "0" fails the lower bound, and "100" already fails on its length.
    return text.size() <= 2 && v > 0 && v < 100;
}

int store_marked(db::Database& d, const QString& nsnBox, std::vector<MissingRow>& rows)
{
    if (!has_missing_key(nsnBox))
        return 0;
    int stored = 0;
    db::Transaction tx(d);
    imports::MissingStandards table(d);
    for (const MissingRow& r : rows) {
        if (r.flag != QLatin1String("New"))
            continue;
        table.store({nsnBox, r.standard, r.version, r.level, r.credits, r.result});
        ++stored;
    }
    tx.commit();
    // Unmarking waits for the commit, so a store or commit that throws leaves the rows "New" and
    // the save can be repeated.
    for (MissingRow& r : rows)
        if (r.flag == QLatin1String("New"))
            r.flag.clear();
    return stored;
}

QStringList import_earlier_results(db::Database& d, const QString& path, const QString& nsnBox,
                                   std::vector<MissingRow>& rows)
{
    QStringList retrieved;
    if (!has_missing_key(nsnBox) || !QFileInfo(path).isFile())
        return retrieved;
    const QString nsn = imports::normalised_nsn(nsnBox);
    const imports::ExportFile file = imports::read_export_file(path, imports::LineReading::Raw);
    imports::MissingStandards table(d);

    size_t target = 0;
    while (target < rows.size() && !rows[target].standard.isEmpty())
        ++target;
    // Result lines ahead of the first student line are passed over.
    bool ours = false;
    for (const imports::ExportRecord& r : file.records) {
        if (r.type == imports::RecordType::Student) {
            ours = imports::normalised_nsn(r.field(3)) == nsn;
            if (ours)
                retrieved << text::left(r.text, 30);
            continue;
        }
        if (r.type != imports::RecordType::Result || !ours)
            continue;
        retrieved << QStringLiteral("     ") + r.text;
        // If the result proves to be listed already, a row added here stays empty and target does
        // not move, so the next result uses it.
        if (target >= rows.size()) {
            rows.emplace_back();
            target = rows.size() - 1;
        }
        const QString standard = r.field(3);
        const QString version = r.field(4);
        bool listed = false;
        // Target moves past each row filled, so this also catches a standard and version repeated
        // within the file.
        for (size_t i = 0; i < target && !listed; ++i)
            listed = rows[i].standard == standard && rows[i].version == version;
        if (listed)
            continue;
        MissingRow& row = rows[target];
        row = {standard, version, QString(), QString(), r.field(5), QStringLiteral("New")};
        const imports::UnitFacts facts = table.unit(standard, version);
        if (facts.known) {
            row.level = facts.level;
            row.credits = facts.credits;
        }
        ++target;
    }
    return retrieved;
}

void drop_held_standards(db::Database& d, std::int64_t student, std::vector<MissingRow>& rows)
{
    // A table name cannot be a bound parameter, so it is put into the query text.
    const auto held = [&](const QString& table, const MissingRow& r) {
        return !d.openRecordset(QStringLiteral("Select 1 from [%1] where [Student ID] = ? and [Unit] = ? and "
                                               "[Version] = ?")
                                    .arg(table),
                                {qint64(student), r.standard, r.version})
                    ->eof();
    };
    std::vector<MissingRow> kept;
    for (const MissingRow& r : rows) {
        // Free rows are kept without a query. The list is replaced after the last query, so one
        // that throws leaves it whole.
        if (!r.standard.isEmpty() &&
            (held(QStringLiteral("Placement units"), r) || held(QStringLiteral("Student course units"), r)))
            continue;
        kept.push_back(r);
    }
    rows = std::move(kept);
}

}  // namespace students
