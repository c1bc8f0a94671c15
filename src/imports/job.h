// What the import jobs share: running a job whole or not at all, the
// hourglass, and [Students] read into memory and written back column by
// column.
#pragma once

#include "imports/progress_list.h"
#include "platform/db/db.h"
#include "platform/ui/busy.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace imports::job {

// The list's last line after an error undid a job.
QString nothing_stored();

// Runs a job's body in one use of the year database and one transaction:
// committed when the body ends, undone when it fails. A failure is reported
// (module "frmCVUtilities", the procedure given) after the list's last
// line says that nothing was stored. Returns whether the job committed.
bool run(const char* procedure, const QString& label, ProgressList& list,
         const std::function<void(db::Database&)>& body);

// Reports the error being handled (inside catch) for the procedure.
void report_current(const char* procedure, const char* module = "frmCVUtilities");

// The hourglass pointer for a block; clicks and keys made on the window
// meanwhile are dropped, not acted on when the job ends.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    std::unique_ptr<ui::Busy> busy_;
};

// The rows of [Students] in the order of a query, with their values by
// column position; changes are written per row, only the columns changed.
class StudentRows {
public:
    StudentRows(db::Database& d, const QString& sql);

    int size() const { return int(rows_.size()); }
    std::int64_t id(int row) const { return rows_[size_t(row)].values[0].longOr(0); }
    const db::Value& value(int row, int col) const { return rows_[size_t(row)].values[size_t(col)]; }
    // The value as text: a missing value is the empty text.
    QString text(int row, int col) const { return value(row, col).text(); }
    // The text as the column can hold it: cut to its width.
    QString fit(int col, const QString& text) const;
    void set(int row, int col, const db::Value& v);
    // Writes the row's changed columns (nothing when none changed).
    void save(int row);

private:
    struct Row {
        std::vector<db::Value> values;
        std::vector<int> changed;
    };
    db::Database& db_;
    QStringList names_;
    std::vector<int> widths_;   // text columns' sizes, 0 for other kinds
    std::vector<Row> rows_;
    std::map<std::vector<int>, QString> updates_;   // the statement for each set of columns changed
};

// A student's standards of one table ([Placement units] or [Student course
// units]) in memory: unit, version, provider code and result of every row,
// found by student, unit and version as the database compares text
// (without regard to case); results written back row by row.
class StandardRows {
public:
    // `resultColumn` is the result's position (11 or 8); `withCode` reads the
    // provider code ([Code]) too.
    StandardRows(db::Database& d, const QString& table, int resultColumn, bool withCode);

    // The rows of a student, in the order the table holds them.
    const std::vector<int>& of_student(std::int64_t student) const;
    // The first row of the student with that unit (and version), or -1.
    int first(std::int64_t student, const QString& unit) const;
    int first(std::int64_t student, const QString& unit, const QString& version) const;

    QString unit(int row) const { return rows_[size_t(row)].unit; }
    QString version(int row) const { return rows_[size_t(row)].version; }
    QString code(int row) const { return rows_[size_t(row)].code; }
    // The stored result, a missing value read as the empty text.
    QString result(int row) const { return rows_[size_t(row)].result; }

    // Sets the result, cut to the column's width, and the date given when
    // `dateGiven` is not null. The changes are kept until write().
    void set_result(int row, const QString& result, const QString& dateGiven = QString());
    void set_code(int row, const QString& code);
    // Writes the changes kept since the last write, a block of rows to a
    // statement; the job writes before it ends or reads the table again.
    void write();

private:
    struct Row {
        std::int64_t key;
        std::int64_t student;
        QString unit, version, code, result;
        QString foldedUnit, foldedVersion;   // as compared
        QString dateGiven;                   // to be written, when not null
        bool resultChanged = false, codeChanged = false;
    };
    QString fit(const QString& column, const QString& text) const;
    // Writes the rows listed, each given as its key and two values, by the
    // assignments `set` (of v.column2 and v.column3).
    void write_rows(const QString& set, const std::vector<std::array<db::Value, 3>>& values);

    db::Database& db_;
    QString table_, keyName_, resultName_;
    std::vector<Row> rows_;
    std::vector<int> changed_;   // rows with changes not yet written
    QHash<std::int64_t, std::vector<int>> byStudent_;
    QHash<QString, int> widths_;
};

}  // namespace imports::job
