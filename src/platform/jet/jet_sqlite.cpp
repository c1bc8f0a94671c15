// SQLite files that stand in for Jet files: the same table and column names,
// read the same way.
#include "platform/jet/jet.h"
#include "platform/jet/jet_private.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace jet {

namespace {

// How read_value converts a column's values. Stored means the declaration asks for no conversion,
// so each value keeps the type SQLite holds for it.
enum class Kind { Stored, Text, Currency, Date, YesNo };

// The kind a column's declared type gives its values.
Kind kind_of(const char* declared)
{
    // SQLite gives a null declared type for a column declared without one; it becomes the empty
    // string, matches no test and ends as Stored.
    const QByteArray d = QByteArray(declared ? declared : "").toUpper();
    // The tests look for substrings and the first match wins, so their order matters: VARCHAR(20)
    // is Text through CHAR, TIMESTAMP is Date through TIME, and INTEGER matches nothing and is
    // Stored.
    if (d.contains("CURRENCY") || d.contains("MONEY"))
        return Kind::Currency;
    if (d.contains("DATE") || d.contains("TIME"))
        return Kind::Date;
    if (d.contains("YESNO") || d.contains("BOOL") || d.contains("BIT"))
        return Kind::YesNo;
    if (d.contains("TEXT") || d.contains("CHAR") || d.contains("CLOB") || d.contains("MEMO"))
        return Kind::Text;
    return Kind::Stored;
}

QString column_text(sqlite3_stmt* st, int i)
{
    // The text is fetched before its length, because this call may convert the value to UTF-8 and
    // sqlite3_column_bytes then counts the converted bytes.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, i));
}

// A value as stored, in the kind its column declares. What does not fit the
// declared kind is kept as stored, never lost.
db::Value read_value(sqlite3_stmt* st, int i, Kind kind)
{
    // Read before any other access to the column: fetching a number as text can convert it, after
    // which SQLite no longer defines what the type call returns.
    const int stored = sqlite3_column_type(st, i);
    // A Yes/No column in Jet has no null, so a null here reads as False; in the other kinds it
    // stays null.
    if (stored == SQLITE_NULL)
        return kind == Kind::YesNo ? db::Value(std::int64_t(0)) : db::Value();
    const bool number = stored == SQLITE_INTEGER || stored == SQLITE_FLOAT;
    switch (kind) {
    case Kind::Text:
        // Numbers are turned into text too: a stored 42 reads as "42".
        return db::Value(column_text(st, i));
    case Kind::Currency:
        if (stored == SQLITE_INTEGER)
            return db::Value(db::Currency{sqlite3_column_int64(st, i) * 10000});
        if (stored == SQLITE_FLOAT) {
            // A number beyond money's range is read as it stands.
            const double d = sqlite3_column_double(st, i);
            return db::Currency::fits(d) ? db::Value(db::Currency::fromDouble(d)) : db::Value(d);
        }
        if (stored == SQLITE_TEXT) {
            const db::Value text(column_text(st, i));
            // toCurrency throws db::Error for text it cannot convert; the text itself is then the
            // value, so one odd entry does not stop the whole table from loading.
            try {
                return db::Value(text.toCurrency());
            } catch (const db::Error&) {
                return text;
            }
        }
        break;
    case Kind::Date:
        // Numbers are day serials: 1.5 is noon on 31 December 1899. One outside the range
        // date_from_serial accepts leaves the switch and is returned as a plain number below.
        if (number) {
            const QDateTime d = date_from_serial(sqlite3_column_double(st, i));
            if (d.isValid())
                return db::Value(d);
        } else if (stored == SQLITE_TEXT) {
            const QString s = column_text(st, i);
            const QDateTime d = db::parse_date(s);
            return d.isValid() ? db::Value(d) : db::Value(s);
        }
        break;
    case Kind::YesNo:
        // True is -1, as in the Jet reader. The comparison is made on a double so that a fraction
        // such as 0.5 also counts as True; read as an integer it would be 0.
        if (number)
            return db::Value(std::int64_t(sqlite3_column_double(st, i) != 0 ? -1 : 0));
        if (stored == SQLITE_TEXT) {
            const db::Value text(column_text(st, i));
            try {
                return db::Value(std::int64_t(text.toBool() ? -1 : 0));
            } catch (const db::Error&) {
                return text;
            }
        }
        break;
    case Kind::Stored:
        break;
    }
    // Reached by Stored columns and by values their kind did not convert, such as a blob in a
    // Currency column or a day number out of range.
    switch (stored) {
    case SQLITE_INTEGER: return db::Value(std::int64_t(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return db::Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT: return db::Value(column_text(st, i));
    default:
        // Only blobs are left, since nulls returned at the top. QByteArray copies the bytes, which
        // SQLite keeps only until the statement moves on.
        return db::Value(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    }
}

// Makes a name usable as an SQL identifier, whatever spaces, keywords or quotes it holds: a"b
// becomes "a""b".
QString quoted(const QString& name)
{
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

}  // namespace

SqliteSource::SqliteSource(const QString& path) : Source(path) {}

SqliteSource::~SqliteSource()
{
    sqlite3_close_v2(handle_);
}

std::unique_ptr<SqliteSource> SqliteSource::open(const QString& path, const OpenOptions&)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw db::Error(db::errFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path),
                        QStringLiteral("DAO.Workspace"));
    auto notDatabase = [&](const QString& why) {
        return db::Error(db::errNotDatabase, QStringLiteral("Unrecognized database format '%1': %2.").arg(path, why),
                         QStringLiteral("DAO.Workspace"));
    };
    if (info.isDir())
        throw notDatabase(QStringLiteral("it is a folder"));

    // Created before the database is opened so that its destructor closes the handle on every
    // throw below; SQLite usually hands out a handle even when opening fails.
    std::unique_ptr<SqliteSource> src(new SqliteSource(path));
    // Opening does not yet read the file's content, so a file that is no SQLite database is first
    // noticed when the query below is prepared.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &src->handle_, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        throw db::Error(errCannotOpen,
                        QStringLiteral("Cannot open the database '%1': %2.")
                            .arg(path, QString::fromUtf8(sqlite3_errmsg(src->handle_))),
                        QStringLiteral("DAO.Workspace"));
    sqlite3_stmt* st = nullptr;
    // The underscore is escaped because LIKE takes a bare one for any character; only SQLite's own
    // sqlite_ tables are left out, while a table named sqlites stays.
    int rc = sqlite3_prepare_v2(src->handle_,
                                "SELECT name FROM sqlite_master WHERE type = 'table' "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                                -1, &st, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            src->tables_ << column_text(st, 0);
    sqlite3_finalize(st);
    // SQLITE_DONE is reached only if preparing and every step succeeded, so this one test covers
    // both. A database without tables passes with an empty list.
    if (rc != SQLITE_DONE)
        throw notDatabase(QString::fromUtf8(sqlite3_errmsg(src->handle_)));
    return src;
}

std::unique_ptr<Table> SqliteSource::load(const QString& name)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = (QStringLiteral("SELECT * FROM ") + quoted(name)).toUtf8();
    int rc = sqlite3_prepare_v2(handle_, sql.constData(), -1, &st, nullptr);
    QStringList columns;
    std::vector<Kind> kinds;
    std::vector<std::vector<db::Value>> rows;
    if (rc == SQLITE_OK) {
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            columns << QString::fromUtf8(sqlite3_column_name(st, i));
            // Names and kinds come from the prepared statement, before any row is read, so an
            // empty table still has its columns.
            kinds.push_back(kind_of(sqlite3_column_decltype(st, i)));
        }
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<db::Value> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.push_back(read_value(st, i, kinds[i]));
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(st);
    // An error midway through the rows discards those already read; a table is returned whole or
    // not at all.
    if (rc != SQLITE_DONE)
        throw db::Error(db::errNotDatabase,
                        QStringLiteral("Cannot read the table '%1' of '%2': %3.")
                            .arg(name, path(), QString::fromUtf8(sqlite3_errmsg(handle_))));
    return std::make_unique<Table>(name, columns, std::move(rows));
}

void create_sqlite_file(const QString& path, const QString& sql)
{
    // Starts from an empty database; otherwise the SQL would run against the tables of an earlier
    // file.
    QFile::remove(path);
    sqlite3* h = nullptr;
    QString error;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(h));
    } else {
        char* msg = nullptr;
        // Runs the statements in turn and stops at the first that fails. The file is not removed
        // then.
        if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK)
            error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(h));
        // SQLite allocated the message, so SQLite frees it, after its text was copied into error;
        // a null is accepted.
        sqlite3_free(msg);
    }
    sqlite3_close_v2(h);
    if (!error.isEmpty())
        throw db::Error(db::errGeneral, QStringLiteral("Cannot build '%1': %2.").arg(path, error));
}

}  // namespace jet
