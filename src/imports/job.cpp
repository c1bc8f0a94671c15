/*
 * Runs a job's body inside one transaction and gives it in-memory copies of [Students] and of a
 * standards table to work on. Lookups and changes touch only memory; StudentRows sends one row's
 * changes at each save(), while StandardRows gathers changes across rows until write(). Neither
 * class writes when it is destroyed, so a change not followed by save() or write() before the body
 * returns is lost. Both keep a reference to the database they were loaded from and must not
 * outlive it. An exception that leaves the body ends in run(), which turns it into a report and a
 * false result.
 */
#include "imports/job.h"

#include "platform/errors/errors.h"
#include "platform/text/length.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QApplication>
#include <algorithm>

namespace imports::job {

namespace {
const char* const kModule = "frmCVUtilities";
}

QString nothing_stored() { return QStringLiteral("Nothing has been stored: the process was stopped by an error."); }

void report_current(const char* procedure, const char* module)
{
    errors::report(errors::describe_current(module, procedure));
}

bool run(const char* procedure, const QString& label, ProgressList& list,
         const std::function<void(db::Database&)>& body)
{
    try {
        basCV::DbJob use(label);
        // Declared after the database use, so it is destroyed first: the transaction ends while
        // the database is still held.
        db::Transaction tx(use.db());
        body(use.db());
        tx.commit();
        return true;
    } catch (...) {
        // Described before the list is touched, and reported only once the list already shows that
        // nothing was stored. By now the stack has unwound, so the transaction is gone.
        const errors::Report r = errors::describe_current(kModule, procedure);
        list.add(nothing_stored());
        list.scroll_when_count_over(20);
        list.show();
        errors::report(r);
        return false;
    }
}

// The window the job was started from shows its progress: it stays enabled.
Hourglass::Hourglass() : busy_(std::make_unique<ui::Busy>(QApplication::activeWindow(), ui::Busy::KeepEnabled)) {}
Hourglass::~Hourglass() = default;

// Names and widths come from the table, values from the query, and both are indexed by the same
// column number. The query must therefore return the columns of [Students] in table order, with
// the key first.
StudentRows::StudentRows(db::Database& d, const QString& sql) : db_(d)
{
    for (const db::Column& c : d.columns(QStringLiteral("Students"))) {
        names_ << c.name;
        widths_.push_back(c.type == db::Type::Text ? c.size : 0);
    }
    auto rs = d.openRecordset(sql);
    const int n = rs->fieldCount();
    for (; !rs->eof(); rs->moveNext()) {
        Row r;
        r.values.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            r.values.push_back(rs->field(i));
        rows_.push_back(std::move(r));
    }
}

// A width of 0, or a column past the table's last, returns the text uncut.
QString StudentRows::fit(int col, const QString& text) const
{
    const int w = col < int(widths_.size()) ? widths_[size_t(col)] : 0;
    return w > 0 ? text::left(text, w) : text;
}

void StudentRows::set(int row, int col, const db::Value& v)
{
    Row& r = rows_[size_t(row)];
    r.values[size_t(col)] = v;
    // A column set twice is listed once, and save() sends its latest value.
    if (std::find(r.changed.begin(), r.changed.end(), col) == r.changed.end())
        r.changed.push_back(col);
}

// With columns 4 and then 2 set, the statement assigns column 4, then column 2, where column 0
// matches; the values are bound in that same order, the key last. The key bound is the one in
// memory, so column 0 has to keep its loaded value.
void StudentRows::save(int row)
{
    Row& r = rows_[size_t(row)];
    if (r.changed.empty())
        return;
    // An empty text means this list of columns has had no statement yet. The list is in the order
    // of setting, so 2 then 4 gets a different statement from 4 then 2.
    QString& sql = updates_[r.changed];
    if (sql.isEmpty()) {
        sql = QStringLiteral("Update [Students] set ");
        for (size_t i = 0; i < r.changed.size(); ++i) {
            if (i > 0)
                sql += QStringLiteral(", ");
            sql += QLatin1Char('[') + names_[r.changed[i]] + QStringLiteral("] = ?");
        }
        sql += QStringLiteral(" where [") + names_[0] + QStringLiteral("] = ?");
    }
    std::vector<db::Value> params;
    params.reserve(r.changed.size() + 1);
    for (const int col : r.changed)
        params.push_back(r.values[size_t(col)]);
    params.push_back(r.values[0]);
    db_.execute(sql, params);
    // Reached only when the update succeeded; after an exception the columns stay marked as
    // changed.
    r.changed.clear();
}

StandardRows::StandardRows(db::Database& d, const QString& table, int resultColumn, bool withCode)
    : db_(d), table_(table)
{
    // Only text columns are entered, so fit() leaves text for any other column uncut.
    for (const db::Column& c : d.columns(table))
        if (c.type == db::Type::Text)
            widths_.insert(c.name, c.size);
    keyName_ = d.columnName(table, 0);
    resultName_ = d.columnName(table, resultColumn);
    auto rs = d.openRecordset(QStringLiteral("Select [%1], [Student ID], [Unit], [Version], [%2]%3 from [%4]")
                                  .arg(keyName_, resultName_, withCode ? QStringLiteral(", [Code]") : QString(), table));
    // Room for every row at once: a table of a whole school's standards
    // grown row by row would be copied over and over into fresh memory.
    rows_.reserve(size_t(rs->recordCount()));
    for (; !rs->eof(); rs->moveNext()) {
        if (rs->field(1).isNull())
            continue;   // belongs to no student
        Row r;
        r.key = rs->field(0).longOr(0);
        r.student = rs->field(1).longOr(0);
        r.unit = rs->field(2).text();
        r.version = rs->field(3).text();
        // The sixth field is in the query only when the code was asked for.
        r.code = withCode ? rs->field(5).text() : QString();
        r.result = rs->field(4).text();
        r.foldedUnit = db::fold_case(r.unit);
        r.foldedVersion = db::fold_case(r.version);
        // Taken before the row is appended, so the current size is the index the row is about to
        // get.
        byStudent_[r.student].push_back(int(rows_.size()));
        rows_.push_back(std::move(r));
    }
}

const std::vector<int>& StandardRows::of_student(std::int64_t student) const
{
    // A shared empty list lets an unknown student return a reference without adding an entry to
    // the hash.
    static const std::vector<int> none;
    const auto it = byStudent_.constFind(student);
    return it == byStudent_.constEnd() ? none : *it;
}

int StandardRows::first(std::int64_t student, const QString& unit) const
{
    const QString u = db::fold_case(unit);
    for (int r : of_student(student))
        if (rows_[size_t(r)].foldedUnit == u)
            return r;
    return -1;
}

int StandardRows::first(std::int64_t student, const QString& unit, const QString& version) const
{
    const QString u = db::fold_case(unit);
    const QString v = db::fold_case(version);
    for (int r : of_student(student))
        if (rows_[size_t(r)].foldedUnit == u && rows_[size_t(r)].foldedVersion == v)
            return r;
    return -1;
}

QString StandardRows::fit(const QString& column, const QString& text) const
{
    const int w = widths_.value(column, 0);
    return w > 0 ? text::left(text, w) : text;
}

void StandardRows::set_result(int row, const QString& result, const QString& dateGiven)
{
    Row& r = rows_[size_t(row)];
    // Tested before the marks below are set, so a row enters the list once: a result and then a
    // code for row 7 list it a single time.
    if (!r.resultChanged && !r.codeChanged && r.dateGiven.isNull())
        changed_.push_back(row);
    r.result = fit(resultName_, result);
    r.resultChanged = true;
    // A null date leaves in place one given by an earlier call that is still waiting to be
    // written.
    if (!dateGiven.isNull())
        r.dateGiven = fit(QStringLiteral("Date given"), dateGiven);
}

void StandardRows::set_code(int row, const QString& code)
{
    Row& r = rows_[size_t(row)];
    if (!r.resultChanged && !r.codeChanged && r.dateGiven.isNull())
        changed_.push_back(row);
    r.code = fit(QStringLiteral("Code"), code);
    r.codeChanged = true;
}

void StandardRows::write()
{
    // Each row changed once: its result with its date given (a missing date
    // keeps the stored one), and its code.
    std::vector<std::array<db::Value, 3>> results;
    // Codes need only key and value; the third place is filled with a null so that both kinds fit
    // the same three-column statement.
    std::vector<std::array<db::Value, 3>> codes;
    results.reserve(changed_.size());
    for (const int row : changed_) {
        Row& r = rows_[size_t(row)];
        if (r.resultChanged)
            results.push_back({db::Value(qint64(r.key)), db::Value(r.result),
                               r.dateGiven.isNull() ? db::Value() : db::Value(r.dateGiven)});
        if (r.codeChanged)
            codes.push_back({db::Value(qint64(r.key)), db::Value(r.code), db::Value()});
        r.resultChanged = r.codeChanged = false;
        r.dateGiven = QString();
    }
    changed_.clear();
    write_rows(QStringLiteral("[%1] = v.column2, [Date given] = coalesce(v.column3, [Date given])").arg(resultName_),
               results);
    write_rows(QStringLiteral("[Code] = v.column2"), codes);
}

// 600 rows go out as blocks of 250, 250 and 100, binding 750, 750 and 300 values. The first two
// share one statement text and the last gets its own. With no rows the loop does not run and
// nothing is executed.
void StandardRows::write_rows(const QString& set, const std::vector<std::array<db::Value, 3>>& values)
{
    // A block of rows a statement: one statement of a full block, made once
    // and kept by the connection, and one for the rest.
    constexpr size_t kBlock = 250;
    const auto statement = [&](size_t rows) {
        QString sql = QStringLiteral("Update [%1] set %2 from (values ").arg(table_, set);
        for (size_t i = 0; i < rows; ++i)
            sql += i == 0 ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
        return sql + QStringLiteral(") as v where [%1].[%2] = v.column1").arg(table_, keyName_);
    };
    const QString full = values.size() >= kBlock ? statement(kBlock) : QString();
    std::vector<db::Value> params;
    for (size_t at = 0; at < values.size(); at += kBlock) {
        const size_t n = std::min(kBlock, values.size() - at);
        params.clear();
        params.reserve(3 * n);
        for (size_t i = at; i < at + n; ++i)
            params.insert(params.end(), values[i].begin(), values[i].end());
        db_.execute(n == kBlock ? full : statement(n), params);
    }
}

}  // namespace imports::job
