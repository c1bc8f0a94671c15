/*
 * Keeps [Missing_Standards] and the facts from [Units] in memory, so that lookups need no further
 * queries, and sends changes back to the table. A row is found through byTriple_, whose key is
 * built from values already cut to column width and folded in case. store() writes its row at
 * once, while store_result() queues a new one in waiting_ under id 0 until flush() inserts the
 * whole queue in one statement and fills in the ids. Queue and index both hold positions in rows_,
 * so rows must not be removed or reordered.
 */
#include "imports/missing_standards.h"

#include "platform/text/length.h"

#include <QStringBuilder>
#include <algorithm>
#include <exception>

namespace imports {

namespace {

// Column positions of [Missing_Standards].
enum : int { colID = 0, colNSN = 1, colStandard = 2, colVersion = 3, colLevel = 4, colCredits = 5, colResult = 6 };

// A null string becomes a database null, while an empty one that is not null is stored as empty
// text, so callers choose between the two by what they pass.
db::Value text_or_null(const QString& s) { return s.isNull() ? db::Value() : db::Value(s); }

// A version as the number [Units] keeps, written plainly; "" when the text
// is empty or no number.
QString version_number(const QString& version)
{
    // Plain digits without a leading zero are already written plainly.
    const QString t = version.trimmed();
    // The shortcut must give what the number path below gives. Past 15 digits the 'g' format with
    // 15 places would switch to an exponent, and "02" or "2.0" has to go through the number to
    // come out as "2".
    if (!t.isEmpty() && t.size() <= 15 && (t.size() == 1 || t.at(0) != QLatin1Char('0')) &&
        std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return t;
    bool ok = false;
    const double v = version.trimmed().toDouble(&ok);
    return ok ? QString::number(v, 'g', 15) : QString();
}

}  // namespace

QString normalised_nsn(const QString& nsn)
{
    // Blanks anywhere are passed over, as the number reader of the school
    // system's NSN always has.
    QString digits;
    digits.reserve(nsn.size());
    bool negative = false;
    bool started = false;
    for (const QChar c : nsn) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        // One sign is taken, and only before the first digit. A leading zero counts as a digit
        // here through started, so "0-5" stops at the dash and gives "0".
        if (!started && digits.isEmpty() && !negative && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            negative = c == QLatin1Char('-');
            started = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        started = true;
        if (digits.isEmpty() && c == QLatin1Char('0'))
            continue;
        digits += c;
    }
    if (digits.isEmpty())
        return QStringLiteral("0");
    return negative ? QLatin1Char('-') + digits : digits;
}

int result_rank(const QString& result)
{
    // indexOf finds an empty text at position 0, which would rank a missing result 1, the same as
    // "N".
    if (result.isEmpty())
        return 0;
    return int(QStringLiteral("NAME").indexOf(result, 0, Qt::CaseSensitive)) + 1;
}

bool result_replaces(const QString& stored, const QString& incoming)
{
    if (incoming.isEmpty() || stored == QLatin1String("X"))
        return false;
    return stored.isEmpty() || result_rank(incoming) > result_rank(stored);
}

MissingStandards::MissingStandards(db::Database& d) : db_(d)
{
    // widths_ is indexed by the column positions of the enum, as are the fields of the Select *
    // below, so both rest on the table's column order. A 0 marks a column that fit() leaves uncut.
    for (const db::Column& c : d.columns(QStringLiteral("Missing_Standards")))
        widths_.push_back(c.type == db::Type::Text ? c.size : 0);
    auto rs = d.openRecordset(QStringLiteral("Select * from [Missing_Standards]"));
    for (; !rs->eof(); rs->moveNext()) {
        Row r;
        r.id = rs->field(colID).toLong();
        r.m = {rs->field(colNSN).text(),     rs->field(colStandard).text(), rs->field(colVersion).text(),
               rs->field(colLevel).text(),   rs->field(colCredits).text(),  rs->field(colResult).text()};
        const QString k = key(r.m.nsn, r.m.standard, r.m.version);
        // QHash::insert would overwrite, so the test keeps the first row of a repeated triple as
        // the one find() gives. The later ones still go into rows_, and of_student() returns them.
        if (!byTriple_.contains(k))
            byTriple_.insert(k, rows_.size());
        rows_.push_back(std::move(r));
    }
    auto units = d.openRecordset(QStringLiteral("Select [Code], [Version], [Level], [Credits] from [Units]"));
    for (; !units->eof(); units->moveNext()) {
        const db::Value& v = units->field(1);
        if (v.isNull())
            continue;
        // The version takes the same 15-digit form that version_number() gives, so a stored 2 is
        // met by the text "2", "02" or "2.0".
        const QString k = db::fold_case(units->field(0).text()) + QLatin1Char('|') + QString::number(v.toDouble(), 'g', 15);
        if (!units_.contains(k))
            units_.insert(k, {units->field(2).text(), units->field(3).text(), true});
    }
}

QString MissingStandards::key(const QString& nsn, const QString& standard, const QString& version)
{
    // Text compared as the database compares it: without regard to case.
    return db::fold_case(nsn) % QChar(0x1F) % db::fold_case(standard) % QChar(0x1F) % db::fold_case(version);
}

std::vector<MissingStandard> MissingStandards::of_student(const QString& nsn) const
{
    const QString n = db::fold_case(normalised_nsn(nsn));
    std::vector<MissingStandard> out;
    for (const Row& r : rows_)
        if (db::fold_case(r.m.nsn) == n)
            out.push_back(r.m);
    return out;
}

UnitFacts MissingStandards::unit(const QString& standard, const QString& version) const
{
    const QString v = version_number(version);
    if (v.isEmpty())
        return {};
    return units_.value(db::fold_case(standard) + QLatin1Char('|') + v);
}

QString MissingStandards::fit(int column, const QString& value) const
{
    const int w = column < int(widths_.size()) ? widths_[size_t(column)] : 0;
    return w > 0 ? text::left(value, w) : value;
}

MissingStandards::Row* MissingStandards::find(const QString& nsn, const QString& standard, const QString& version)
{
    // Rows are held as cut, so the search has to cut too, or an overlong value would miss its row
    // and be added again. The pointer given back is good until add() next grows rows_.
    auto it = byTriple_.constFind(key(fit(colNSN, nsn), fit(colStandard, standard), fit(colVersion, version)));
    return it == byTriple_.constEnd() ? nullptr : &rows_[*it];
}

MissingStandards::~MissingStandards() noexcept(false)
{
    // flush() can throw, which the noexcept(false) allows; throwing while another exception
    // unwinds would end the program.
    if (std::uncaught_exceptions() == 0)
        flush();
}

MissingStandards::Row& MissingStandards::add(const MissingStandard& m, bool later)
{
    Row r;
    r.id = 0;
    r.m = {fit(colNSN, m.nsn),           fit(colStandard, m.standard), fit(colVersion, m.version),
           fit(colLevel, m.level),       fit(colCredits, m.credits),   fit(colResult, m.result)};
    if (!later) {
        flush();   // the table's rows keep the order they were stored in
        db_.execute(QStringLiteral("Insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], "
                                   "[Credits], [Result]) values (?, ?, ?, ?, ?, ?)"),
                    {text_or_null(r.m.nsn), text_or_null(r.m.standard), text_or_null(r.m.version),
                     text_or_null(r.m.level), text_or_null(r.m.credits), text_or_null(r.m.result)});
        r.id = db_.lastInsertKey();
    }
    // Callers come here after find() has found nothing, so this insert displaces no earlier row.
    // rows_.size() is read before the push and is thus the new row's position.
    byTriple_.insert(key(r.m.nsn, r.m.standard, r.m.version), rows_.size());
    rows_.push_back(std::move(r));
    if (later) {
        waiting_.push_back(rows_.size() - 1);
        if (waiting_.size() >= 100)
            flush();
    }
    return rows_.back();
}

void MissingStandards::flush()
{
    if (waiting_.empty())
        return;
    // One statement for the lot: the keys it gives are consecutive, the
    // last one the engine's last key.
    QString sql = QStringLiteral("Insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], "
                                 "[Credits], [Result]) values ");
    std::vector<db::Value> params;
    params.reserve(waiting_.size() * 6);
    for (size_t i = 0; i < waiting_.size(); ++i) {
        sql += i == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?)");
        const MissingStandard& m = rows_[waiting_[i]].m;
        for (const QString* v : {&m.nsn, &m.standard, &m.version, &m.level, &m.credits, &m.result})
            params.push_back(text_or_null(*v));
    }
    db_.execute(sql, params);
    // With three rows waiting and a last key of 12, first is 12 - 3 + 1 = 10 and the rows get 10,
    // 11 and 12.
    const std::int64_t first = db_.lastInsertKey() - std::int64_t(waiting_.size()) + 1;
    for (size_t i = 0; i < waiting_.size(); ++i)
        rows_[waiting_[i]].id = first + std::int64_t(i);
    waiting_.clear();
}

void MissingStandards::write(const Row& row)
{
    if (row.id == 0)
        return;   // still to be added, with the values it has now
    db_.execute(QStringLiteral("Update [Missing_Standards] set [Version] = ?, [Level] = ?, [Credits] = ?, "
                               "[Result] = ? where [ID] = ?"),
                {text_or_null(row.m.version), text_or_null(row.m.level), text_or_null(row.m.credits),
                 text_or_null(row.m.result), db::Value(qint64(row.id))});
}

void MissingStandards::store(const MissingStandard& row)
{
    MissingStandard m = row;
    m.nsn = normalised_nsn(row.nsn);
    // Every column is written, an empty one as the empty text.
    for (QString* s : {&m.standard, &m.version, &m.level, &m.credits, &m.result})
        if (s->isNull())
            *s = QLatin1String("");
    Row* r = find(m.nsn, m.standard, m.version);
    if (!r) {
        add(m);
        return;
    }
    r->m.version = fit(colVersion, m.version);
    r->m.level = fit(colLevel, m.level);
    r->m.credits = fit(colCredits, m.credits);
    r->m.result = fit(colResult, m.result);
    write(*r);
}

void MissingStandards::store_result(const QString& nsn, const QString& standard, const QString& version,
                                    const QString& result)
{
    const auto text = [](const QString& v) { return v.isNull() ? QString(QLatin1String("")) : v; };
    const QString n = normalised_nsn(nsn);
    Row* r = find(n, standard, version);
    const bool known = r != nullptr;
    MissingStandard m = known ? r->m : MissingStandard{n, text(standard), text(version), QString(), QString(), {}};
    m.result = text(result);
    if (m.level.isEmpty() || m.credits.isEmpty()) {
        const UnitFacts u = unit(standard, version);
        if (u.known) {
            m.level = u.level;
            m.credits = u.credits;
        }
    }
    if (!known) {
        // A second result for the same triple finds this row through byTriple_ and changes it in
        // memory; write() skips it while its id is 0, and flush() then inserts the latest values.
        add(m, true);
        return;
    }
    r->m.result = fit(colResult, m.result);
    r->m.level = fit(colLevel, m.level);
    r->m.credits = fit(colCredits, m.credits);
    write(*r);
}

}  // namespace imports
