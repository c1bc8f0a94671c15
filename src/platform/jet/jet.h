// Read-only access to Classroom Manager's Jet databases (Jet 3 and Jet 4
// ".mdb" files), and to SQLite files that stand in for them.
//
// A job opens a Source, takes the tables it needs (each is read whole, once,
// the first time it is asked for) and looks rows up in memory; the joins that
// the job would have run as SQL become look-ups between tables:
//
//     auto cm = jet::open(folder + "/cm.mdb", {password});
//     const jet::Table& cells5 = cm->table("Cells5");
//     const jet::Table& cells2 = cm->table("Cells2");
//     int r = cells5.first({{"Col", 120001}, {"Data", nsn}});
//     if (r >= 0) {
//         int dob = cells2.first({{"Row", cells5.value(r, "Row")}, {"Col", 23}});
//         if (dob >= 0) { QDateTime d = cells2.date(dob, "Data"); ... }
//     }
//
// Values are db::Value: Text (decoded from the file's code page), Integer
// (Byte, Integer, Long Integer; Yes/No as -1 or 0), Double (Single, Double),
// Currency (exact), DateTime, Blob (OLE objects, binary) and Null.
//
// Failures are db::Error with the engine's numbers: errFileNotFound for a
// missing file, errNotDatabase for a file that is no database or is damaged,
// errNoSuchTable for a table that is not there, errItemNotFound for a column
// that is not there. A damaged table is never returned short: reading it
// raises errNotDatabase naming that table (and what libmdb said of it), and
// the file's other tables can still be asked for, each failing in its own
// name if it is damaged too.
#pragma once

#include "platform/db/db.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace jet {

// The file exists but cannot be opened (no permission, locked by the system).
constexpr int errCannotOpen = 3051;

struct OpenOptions {
    // The database password of the connect string. Accepted for every file;
    // the reader does not need it.
    QString password;
    // The character set of a Jet 3 file's text (an iconv name such as
    // "CP1252" or "CP1250"). Empty: the MDB_JET3_CHARSET environment
    // variable when set, else Windows-1252. Jet 4 files hold Unicode.
    QString jet3Charset;
    // How long a Jet file's reader may go without producing anything before
    // the file is taken to be damaged and the read fails.
    int stallTimeoutMs = 60000;
};

// One condition of a look-up: the named column holds a value equal to
// `value` (see Table::matches).
struct Condition {
    QString column;
    db::Value value;
};

// A table read whole into memory: column names in the file's order and rows
// in the order the file returns them.
class Table {
public:
    Table() = default;
    Table(QString name, QStringList columns, std::vector<std::vector<db::Value>> rows);

    const QString& name() const { return name_; }

    int columnCount() const { return int(columns_.size()); }
    const QStringList& columnNames() const { return columns_; }
    QString columnName(int column) const;              // errItemNotFound when out of range
    int columnIndex(const QString& name) const;        // -1 when absent; case ignored
    int column(const QString& name) const;             // errItemNotFound when absent

    int rowCount() const { return int(rows_.size()); }
    const std::vector<db::Value>& row(int row) const;  // errNoCurrentRecord when out of range
    const db::Value& value(int row, int column) const;
    const db::Value& value(int row, const QString& column) const;
    // The value as a date: a date as it is, text read day first ("d/m/yyyy",
    // also with "." or "-", or ISO). An invalid QDateTime for Null or for text
    // that is no date.
    QDateTime date(int row, int column) const;
    QDateTime date(int row, const QString& column) const;

    // Rows whose column equals the value, in table order. The first call for
    // a column builds an index on it; later calls are hash look-ups.
    std::vector<int> find(int column, const db::Value& value) const;
    std::vector<int> find(const QString& column, const db::Value& value) const;
    // Rows meeting every condition: the first condition's index picks the
    // candidates and the rest filter them, so put the most selective first.
    std::vector<int> find(const std::vector<Condition>& conditions) const;
    // The first such row, or -1.
    int first(const QString& column, const db::Value& value) const;
    int first(const std::vector<Condition>& conditions) const;

    // Equality as the engine's "=" has it: Null equals nothing; text equals
    // text ignoring case; numbers (whole, floating, currency) equal by value;
    // text and a number are compared as numbers when the text reads as one;
    // dates equal dates. Binary data equals nothing.
    static bool matches(const db::Value& cell, const db::Value& probe);

private:
    struct Index {
        QHash<QString, std::vector<int>> text;      // folded text of Text cells
        QHash<double, std::vector<int>> number;     // numeric cells
        QHash<double, std::vector<int>> textNumber; // Text cells that read as a number
    };
    const Index& index(int column) const;

    QString name_;
    QStringList columns_;
    std::vector<std::vector<db::Value>> rows_;
    mutable QHash<QString, int> columnLookup_;
    mutable std::vector<std::unique_ptr<Index>> indexes_;
};

// A database file open for reading: its tables by name.
class Source {
public:
    virtual ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    const QString& path() const { return path_; }
    // The user tables, in the file's order (system tables are left out).
    virtual QStringList tableNames() const = 0;
    bool hasTable(const QString& name) const;   // case ignored
    // The table, read on the first call and kept while the source is open.
    // errNoSuchTable when there is none of that name (case ignored).
    const Table& table(const QString& name);

protected:
    explicit Source(QString path) : path_(std::move(path)) {}
    // Reads the table whose exact name is given (one of tableNames()).
    virtual std::unique_ptr<Table> load(const QString& name) = 0;

private:
    QString path_;
    QHash<QString, std::shared_ptr<Table>> loaded_;
};

// A Jet 3 or Jet 4 file read through mdbtools' libmdb. libmdb is not safe
// against damaged files, so it runs in a program of its own (the Jet reader,
// see mdb_reader_program), one process per open file: a file that crashes or
// hangs it gives errNotDatabase here, never a crash. A table whose pages lie
// beyond the end of the file, or of which fewer rows can be read than its
// definition counts, is damaged.
class MdbSource final : public Source {
public:
    static std::unique_ptr<MdbSource> open(const QString& path, const OpenOptions& options = {});
    ~MdbSource() override;

    QStringList tableNames() const override { return tables_; }
    int jetVersion() const { return jetVersion_; }   // 3, or 4 (Jet 4 and later)

private:
    struct Reader;
    MdbSource(const QString& path, const OpenOptions& options);
    std::unique_ptr<Table> load(const QString& name) override;

    std::unique_ptr<Reader> reader_;
    QStringList tables_;
    int jetVersion_ = 0;
};

// An SQLite file holding tables of the same names and columns as a Jet file:
// the fixtures of tests (no tool on Linux writes Jet files). Declared
// column types give values their kinds: CURRENCY or MONEY → Currency,
// DATE or TIME → DateTime (ISO or day-first text, or a day number),
// YESNO, BOOL or BIT → -1/0, TEXT, CHAR, CLOB or MEMO → Text; other columns
// take the kind of what is stored.
class SqliteSource final : public Source {
public:
    static std::unique_ptr<SqliteSource> open(const QString& path, const OpenOptions& options = {});
    ~SqliteSource() override;

    QStringList tableNames() const override { return tables_; }

private:
    explicit SqliteSource(const QString& path);
    std::unique_ptr<Table> load(const QString& name) override;

    ::sqlite3* handle_ = nullptr;
    QStringList tables_;
};

// The Jet reader program: the CORVALE_MDB_READER environment variable when
// set, else "corvale-mdb-reader" beside the running program. A reader that
// cannot be started makes opening a Jet file fail with errGeneral.
QString mdb_reader_program();

// Opens a database file: an SQLite file as SqliteSource, anything else as
// MdbSource.
std::unique_ptr<Source> open(const QString& path, const OpenOptions& options = {});

// Makes (or replaces) an SQLite file from SQL statements — for building
// fixtures that stand in for Classroom Manager's files.
void create_sqlite_file(const QString& path, const QString& sql);

}  // namespace jet
