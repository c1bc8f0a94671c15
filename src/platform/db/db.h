// The database engine of the year database: a small layer over SQLite's C API
// that offers what the program's code expects of a database engine —
// a workspace, databases opened shared, record sets opened from SQL text and
// read by column position or name, record actions, executed statements,
// transactions and table definitions.
//
// Storage conventions (the file stays readable by the stock sqlite3 tool):
//   * every table's column 0 is "INTEGER PRIMARY KEY AUTOINCREMENT" (AutoNumber);
//   * each column's declared type names its kind: TEXT(n), LONGTEXT (Memo),
//     TINYINT (Byte), SMALLINT (Integer), INTEGER (Long Integer), FLOAT (Single),
//     DOUBLE, CURRENCY, DATETIME, YESNO;
//   * text columns collate NOCASE; this layer replaces NOCASE and LIKE on its
//     own connections with a comparison that ignores case for every letter,
//     macronised vowels included;
//   * Yes/No is stored -1/0 and is never null; Date/Time is stored as ISO text
//     "yyyy-MM-dd hh:mm:ss"; Currency as a number rounded to four decimals;
//   * a text column's size, "required" and "no empty text" are named CHECK and
//     NOT NULL constraints, reported under the engine's own error numbers;
//   * text columns are not indexed: this layer's text order differs from the
//     stock tool's beyond ASCII, so such an index would look damaged there.
#pragma once

#include <QDate>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// ---------------------------------------------------------------- errors

// Error numbers the engine reports; the lock-conflict numbers are those that
// recordset_action waits out.
enum ErrorNumber : int {
    errFileNotFound = 3024,        // Could not find file
    errNotDatabase = 3343,         // Unrecognized database format
    errNoCurrentRecord = 3021,     // No current record
    errReadOnly = 3027,            // Cannot update. Database or object is read-only
    errNotEditing = 3020,          // Update or CancelUpdate without AddNew or Edit
    errDuplicate = 3022,           // duplicate values in the index or primary key
    errFieldTooSmall = 3163,       // The field is too small to accept the data
    errRequired = 3314,            // You must enter a value in the field
    errZeroLength = 3315,          // Field cannot be a zero-length string
    errItemNotFound = 3265,        // Item not found in this collection
    errNoSuchTable = 3078,         // The engine cannot find the input table
    errSyntax = 3075,              // Syntax error in query expression
    errTooFewParameters = 3061,    // Too few parameters (an unknown column)
    errTableExists = 3010,         // Table already exists
    errFieldExists = 3191,         // Cannot define field more than once
    errDataType = 3464,            // Data type mismatch in criteria expression
    errConversion = 3421,          // Data type conversion error (a value the column cannot take)
    errLocked = 3260,              // Couldn't update; currently locked
    errLockedTable = 3218,         // Could not update; currently locked
    errCannotOpen = 3051,          // The file cannot be opened (in use, or no permission)
    errCouldNotLock = 3186,        // Could not save; currently locked
    errCouldNotLockTable = 3211,   // Could not lock table; currently in use
    errCancelled = 3059,           // Operation canceled by user (a wait for another copy)
    errGeneral = 3000,             // Reserved error (any other engine failure)
    errOverflow = 3349,            // Numeric field overflow
    errDiskFull = 3183,            // Not enough space on the disk
    errDiskIO = 3043,              // Disk or network error
};

bool is_lock_conflict(int number);
// Whether the failure is the file out of reach: missing, not to be opened,
// held by another program (the wait for it cancelled), or on a medium that
// failed. A command that met one stored nothing, and reading the file again
// at once would only meet it a second time.
bool is_out_of_reach(int number);

class Error : public std::runtime_error {
public:
    Error(int number, QString description, QString source = QStringLiteral("DAO.Database"));
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    bool lockConflict() const { return is_lock_conflict(number_); }
    // The database refused the values of the one statement that failed (a
    // required value missing, text too long, a duplicate key, a type it does
    // not take, a rule of the table or a trigger): nothing else was undone,
    // and a transaction it ran in goes on. Any other failure (a full disk, a
    // disk or network error, a lock, a transaction the engine undid) is not
    // one, and leaves the caller's transaction with nothing worth keeping.
    bool refused() const { return refused_; }
    void setRefused(bool refused) { refused_ = refused; }
    // The medium that holds the file is the cause (a write-protected stick
    // or folder), and the description says what to do about it: the user is
    // told it plainly, as no fault of the program's.
    bool medium() const { return medium_; }
    void setMedium(bool medium) { medium_ = medium; }

private:
    int number_;
    QString description_;
    QString source_;
    bool refused_ = false;
    bool medium_ = false;
};

// ---------------------------------------------------------------- values

// An exact money amount: ten-thousandths of a unit, from
// -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
struct Currency {
    std::int64_t scaled = 0;
    // Whether a number lies within that range (rounded to four decimals).
    static bool fits(double v);
    // The number rounded to four decimals; errOverflow for a number beyond
    // the range (or not a number at all).
    static Currency fromDouble(double v);
    double toDouble() const { return double(scaled) / 10000.0; }
    QString toString() const;   // "12.5", "0.0001", "-3"
    bool operator==(const Currency&) const = default;
};

// A field's value: Null, a whole number, a floating number, money, text,
// a date and time, or binary data. Null is distinct from the empty text.
class Value {
public:
    enum class Kind { Null, Integer, Double, Currency, Text, DateTime, Blob };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(std::int64_t(v)) {}
    Value(long v) : v_(std::int64_t(v)) {}
    Value(long long v) : v_(std::int64_t(v)) {}
    Value(bool b) : v_(std::int64_t(b ? -1 : 0)) {}
    Value(double v) : v_(v) {}
    Value(db::Currency c) : v_(c) {}
    Value(const QString& s) : v_(s) {}
    Value(QString&& s) : v_(std::move(s)) {}
    Value(const char* s) : v_(QString::fromUtf8(s)) {}
    Value(const QDateTime& d) : v_(d) {}
    Value(const QDate& d) : v_(d.startOfDay()) {}
    Value(const QByteArray& b) : v_(b) {}

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // The value as text, the way joining it to the empty text would give it:
    // Null is "", a date is "dd/mm/yyyy" (with the time when it has one),
    // Yes/No is "-1"/"0", numbers without needless zeros.
    QString text() const;
    // Conversions that fail on Null or on text that is no number, raising
    // the engine's type mismatch error.
    std::int64_t toLong() const;
    double toDouble() const;
    db::Currency toCurrency() const;
    bool toBool() const;          // any non-zero number is true
    // A stored Yes/No as every reader shows it; never fails: any non-zero
    // number (-1, 1, 2) and the texts "Yes", "True" and "Y" (in any letters,
    // blanks around them ignored) are Yes; zero, "No", "False", "N", Null,
    // the empty text and any other text or value are No.
    bool yes() const;
    QDateTime toDateTime() const; // text is read day first
    QByteArray toBlob() const;

    // Helpers that tolerate Null: 0 / 0.0 / false / invalid date.
    std::int64_t longOr(std::int64_t fallback = 0) const;
    double doubleOr(double fallback = 0.0) const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, db::Currency, QString, QDateTime, QByteArray> v_;
};

// ---------------------------------------------------------------- table definitions

enum class Type { Text, Memo, Byte, Integer, Long, Single, Double, Currency, DateTime, YesNo, AutoNumber };

struct Column {
    QString name;
    Type type = Type::Text;
    int size = 50;                 // Text only
    bool required = false;
    bool allowZeroLength = true;   // Text and Memo only
    std::optional<Value> defaultValue;  // applies to rows added later

    static Column text(QString n, int size) { return make(std::move(n), Type::Text, size); }
    static Column memo(QString n) { return make(std::move(n), Type::Memo, 0); }
    static Column of(QString n, Type t) { return make(std::move(n), t, t == Type::Text ? 50 : 0); }
    static Column make(QString n, Type t, int size)
    {
        Column c;
        c.name = std::move(n);
        c.type = t;
        c.size = size;
        return c;
    }
    Column& withDefault(Value v) { defaultValue = std::move(v); return *this; }
    Column& notRequired() { required = false; return *this; }
    Column& isRequired() { required = true; return *this; }
    Column& noZeroLength() { allowZeroLength = false; return *this; }
};

QString type_name(Type t);   // "Text", "Memo", "Long Integer", ... as a user would name it

class Database;

// ---------------------------------------------------------------- record sets

// The rows of one query, read when the record set is opened; no statement
// stays open afterwards. When every column comes from one table whose key is
// among them, the record set is updatable: add, edit, update, delete, cancel.
//
// The rows are kept compactly as the file gives them; a field becomes a Value
// when it is first read. A reference returned by field() stays valid until
// the record set moves to another row or changes; keep a copy of the Value to
// hold it longer.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool eof() const;
    bool bof() const;
    int recordCount() const;   // rows not deleted
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    int absolutePosition() const { return pos_; }

    int fieldCount() const { return int(names_.size()); }
    QString fieldName(int i) const;
    int fieldIndex(const QString& name) const;   // -1 when absent (case ignored)

    // The current row's value (or, between add/edit and update, the edited
    // buffer's value).
    const Value& operator[](int i) const { return field(i); }
    const Value& operator[](const QString& name) const { return field(name); }
    const Value& field(int i) const;
    const Value& field(const QString& name) const;

    // Sets a field of the record being added or edited.
    void set(int i, const Value& v);
    void set(const QString& name, const Value& v);

    bool updatable() const { return !table_.isEmpty(); }
    Database& database() const { return *db_; }
    const QString& table() const { return table_; }
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void remove();        // deletes the current record
    enum class EditMode { None, Edit, Add };
    EditMode editMode() const { return mode_; }
    void close();

    // After update, the key of the row last added or changed.
    std::int64_t lastModified() const { return lastKey_; }

private:
    friend class Database;
    explicit Recordset(Database& db);
    void requireCurrent() const;
    int colIndex(const QString& name) const;

    Database* db_;
    QString sql_;
    QStringList names_;
    class Rows;
    std::unique_ptr<Rows> rows_;       // the rows read and added
    std::vector<char> deleted_;
    std::vector<Type> types_;          // kinds of the table's columns (updatable only)
    std::vector<Column> tableCols_;    // the table's columns (updatable only)
    std::vector<int> tableCol_;        // result column -> table column position, -1 if not
    QString table_;
    int keyCol_ = -1;                  // result column holding the table's key
    int pos_ = 0;
    bool bof_ = false;
    EditMode mode_ = EditMode::None;
    std::vector<Value> buffer_;
    std::vector<char> dirty_;
    std::int64_t lastKey_ = 0;
    bool closed_ = false;
    std::vector<char> lastShape_;
    EditMode lastMode_ = EditMode::None;
    QString lastSql_;
    QString statementFor(bool add) const;
};

// ---------------------------------------------------------------- database

struct OpenOptions {
    bool readOnly = false;
};

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing year database, shared and read-write. A missing file is never created (errFileNotFound);
    // a file that is not a database of this program is refused (errNotDatabase). Every open puts the file in the
    // rollback-journal mode with every write synced (synchronous FULL), the one way that is safe when several copies
    // share the file over a network: journal_mode DELETE, or TRUNCATE in a folder with the sticky bit, where an
    // account may delete only its own files (the journal is kept there, emptied after each write, with the file's
    // group and mode, so that any account that may write the file may roll back a write of another that died).
    // A file that cannot be put in that mode (another program holds it open in WAL mode) is refused
    // (errCannotOpen).
    static std::unique_ptr<Database> open(const QString& path, OpenOptions options = {});
    // Makes a new, empty database file of this program (the template build).
    static std::unique_ptr<Database> create(const QString& path);
    // A database held in memory alone, made from the bytes of a database
    // file (image below): what a copy is made from when the file it was
    // taken from is to be written back.
    static std::unique_ptr<Database> in_memory(const QByteArray& image);

    const QString& path() const { return path_; }
    void close();
    bool isOpen() const { return handle_ != nullptr; }

    std::unique_ptr<Recordset> openRecordset(const QString& sql, const std::vector<Value>& params = {});
    // Executes one statement (or several separated by ";") and returns the
    // number of rows the last one touched.
    int execute(const QString& sql, const std::vector<Value>& params = {});
    // The first column of the first row, or Null.
    Value scalar(const QString& sql, const std::vector<Value>& params = {});

    // A transaction the engine undid by itself (a full disk, a disk
    // error) stays undone: every later statement within it, its commit
    // included, raises the error that undid it, until it is rolled back.
    void beginTrans();
    void commitTrans();
    void rollback();
    int transactionDepth() const { return txDepth_; }
    // True while a transaction is open here that the engine has undone.
    bool transactionUndone() const;

    // A run of reads that sees one state of the file: the reads between
    // beginReadScope and the matching endReadScope share one read
    // transaction, so the file's lock is taken once rather than for every
    // statement, and the kept table definitions are checked once. Scopes
    // nest; inside a transaction they add nothing. A write made in a scope
    // (a statement run, a record set updated, a transaction begun) first
    // ends the read transaction, and the next read begins a new one.
    void beginReadScope();
    void endReadScope();
    int readScopeDepth() const { return readScopes_; }

    // Table definitions.
    bool tableExists(const QString& table);
    QStringList tableNames();
    QStringList columnNames(const QString& table);
    QString columnName(const QString& table, int position);   // "" when beyond the last
    int columnCount(const QString& table);
    std::vector<Column> columns(const QString& table);
    void createTable(const QString& table, const std::vector<Column>& columns);
    void appendColumn(const QString& table, const Column& column);
    void setTextSize(const QString& table, const QString& column, int size);
    void createIndex(const QString& table, const QString& name, const QStringList& columns, bool unique = false);
    void dropTable(const QString& table);

    std::int64_t lastInsertKey() const;
    int changes() const;

    // Milliseconds a statement waits for another copy's lock before it
    // reports a lock conflict. By default (a negative value) it waits until
    // the other copy lets go or the user cancels the wait (see LockWait).
    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyMs_; }

    // True while this connection holds the file's write lock (a write
    // transaction is open).
    bool holdsWriteLock() const;

    sqlite3* handle() const { return handle_; }

    // Whether the table definitions read (for updatable record sets and
    // columns()) are kept for the next reads; on by default. They are read
    // again whenever the file's schema has changed since, whoever changed it.
    void setKeepDefinitions(bool keep);
    bool keepsDefinitions() const { return keepDefinitions_; }

    // The application id this program writes into its database files.
    static constexpr int kApplicationId = 0x43566462;   // "CVdb"

private:
    friend class Recordset;
    friend class Statement;
    friend class Workspace;
    friend bool write_lock_held();
    Database() = default;
    void writeLockReleased();
    [[noreturn]] void raise(int rc, const QString& context = {}) const;
    [[noreturn]] void raiseFor(int rc, const QString& context) const;
    sqlite3_stmt* prepare(const QString& sql, const char** tail = nullptr);
    // The UTF-8 of text parameters bound in place; kept until the statement
    // has run and its parameters are cleared (or it is finalised).
    using Bound = std::vector<QByteArray>;
    void bind(sqlite3_stmt* st, const std::vector<Value>& params, Bound& keep);
    void rebuildTable(const QString& table, const std::vector<Column>& cols);
    void settle_journal();
    sqlite3_stmt* cached(const QString& sql);
    void runCached(const QString& sql, const std::vector<Value>& params);
    // Runs attempt (one step of a statement, returning SQLite's code) again
    // while another copy holds the file and trying again is safe: outside a
    // transaction, or for COMMIT. Waits between attempts (LockWait).
    template <class F>
    int retrying(F&& attempt, bool isCommit = false);
    void applyBusyTimeout();
    void clearCache();
    std::vector<Column> readColumns(const QString& table);
    // Drops the kept table definitions when the file's schema version is no
    // longer the one they were read at.
    void checkDefinitions();
    // The read transaction of an open read scope: begun before a read,
    // ended before a write and when the outermost scope ends.
    void enterRead();
    void leaveRead();

    sqlite3* handle_ = nullptr;
    QString path_;
    int txDepth_ = 0;
    int busyMs_ = -1;
    bool inWorkspace_ = false;
    struct CacheEntry { QString sql; sqlite3_stmt* stmt; };
    std::vector<CacheEntry> cache_;
    struct Definition { QString table; std::vector<Column> columns; };
    std::vector<Definition> definitions_;   // read at schema version definitionsVersion_
    std::int64_t definitionsVersion_ = -1;
    sqlite3_stmt* schemaVersion_ = nullptr;  // PRAGMA schema_version, kept prepared
    bool keepDefinitions_ = true;
    int readScopes_ = 0;
    bool readOpen_ = false;      // our read transaction is open
    bool readChecked_ = false;   // the definitions were checked within it
    // What undid the open transaction, when the engine undid it itself.
    mutable std::optional<Error> undone_;
    // Raises when the open transaction is no longer the engine's.
    void requireOwnTransaction() const;
};

// A read scope for a block (see Database::beginReadScope): ended on leaving
// the block, an error on the way included.
class ReadScope {
public:
    explicit ReadScope(Database& d) : d_(&d) { d_->beginReadScope(); }
    ~ReadScope() { d_->endReadScope(); }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    Database* d_;
};

// A transaction for a block: begun at construction, rolled back on leaving
// the block unless commit() was called (an error on the way included).
class Transaction {
public:
    explicit Transaction(Database& d) : d_(&d) { d_->beginTrans(); }
    ~Transaction()
    {
        if (open_) {
            try {
                d_->rollback();
            } catch (...) {
                // The failure that left the block is the one worth reporting.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        d_->commitTrans();
        open_ = false;
    }

private:
    Database* d_;
    bool open_ = true;
};

// The one workspace of the run. It only names the user; databases are opened
// through it so that the program reads as it always has.
class Workspace {
public:
    Workspace(QString user = QStringLiteral("admin")) : user_(std::move(user)) {}
    std::unique_ptr<Database> openDatabase(const QString& path, OpenOptions o = {})
    {
        auto d = Database::open(path, o);
        d->inWorkspace_ = true;
        return d;
    }
    const QString& user() const { return user_; }

private:
    QString user_;
};

// ---------------------------------------------------------------- waiting for another copy

// While another copy of the program holds the year database, a statement
// waits for it in short slices, processing the window events between them
// (the window keeps painting). The program installs a handler that, after
// about a second, shows a notice with Cancel; the wait goes on until the
// other copy lets go or the user cancels, never giving up by itself.
class LockWaitHandler {
public:
    virtual ~LockWaitHandler() = default;
    // Called between slices; waitedMs is how long this wait has lasted.
    // Returns false when the user asked to stop waiting.
    virtual bool waiting(qint64 waitedMs) = 0;
    // The wait is over: the lock was had, or the wait was cancelled.
    virtual void waitEnded() = 0;
    // A write transaction of the program's workspace ended (committed or
    // rolled back): what was held back while it held the lock may go on.
    virtual void writeLockReleased() {}
    // Processes the window events between two slices, before waiting() is
    // told. By default timers and painting go on while clicks and keys wait
    // until the statement is through; a handler that shows a window of its
    // own lets the user's input through to that window (and to any opened
    // after it), never to the window whose statement waits.
    virtual void processEvents();
};

// Installs the handler (nullptr: none, the events are still processed);
// returns the one it replaced.
LockWaitHandler* set_lock_wait_handler(LockWaitHandler* handler);

// One wait for another copy's lock, however many attempts it takes.
class LockWait {
public:
    LockWait();
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;
    // Processes the pending window events and tells the handler; raises
    // errCancelled when the user cancelled the wait.
    void pause();
    qint64 elapsed() const;

private:
    qint64 start_;
    bool told_ = false;
};

// True while a connection opened through the workspace (the program's year
// database) holds the write lock: no dialog may wait for the user then, since
// every other copy of the program waits.
bool write_lock_held();

// For tests: how much the program uses one database file. From the call
// that names it (its path) on, each connection opened on that file and each
// statement run on it adds one to uses_counted(); connections open already
// are counted too. An empty path stops the count. While no file is named
// nothing is counted and nothing is spent.
void count_uses_of(const QString& path);
long long uses_counted();

// ---------------------------------------------------------------- whole-database copies

// Copies the whole of the database open on `source`, as one consistent
// picture taken while other copies may go on writing, into the database file
// at `target` (made when missing), every page synced to the disk before it
// returns. An existing target is replaced within one transaction of its own:
// a failure part-way leaves it as it was. Another program that holds the
// target (or keeps the source from being read) is waited for up to waitMs
// milliseconds, then the copy is refused with errLocked; a target that
// cannot be written (a read-only medium or folder) gives errReadOnly or
// errCannotOpen, a full medium errGeneral with the engine's reason.
// readBack, when given, runs once the copy is in the target and before any
// other program may write to it: the target's write lock is taken again at
// once after the copy's own commit (waited for as above) and held while it
// runs, so that what it reads of the target is the copy alone. What it
// throws reaches the caller; the copy stays in the target. earlier, when
// given, receives the target's database as it was just before the copy
// (taken under the same wait; empty for a target that held none), so that
// it can be put back. copied, when given, tells whether the copy reached the
// target (its commit made), also when a later step failed.
void backup(Database& source, const QString& target, int waitMs = 2000,
            const std::function<void()>& readBack = {}, QByteArray* earlier = nullptr, bool* copied = nullptr);

// The whole database open on `source` as the bytes of a database file, one
// consistent picture taken as backup takes it (a source another program
// keeps from being read is waited for up to waitMs, then errLocked): the
// copy a caller writes out itself, in one pass from its first byte to its
// last.
QByteArray image(Database& source, int waitMs = 2000);

// A date as an SQL literal in the form the file keeps dates: 'yyyy-MM-dd'.
QString sql_date(const QDate& d);
// Reads a date written as text: ISO, or day first with "/", "." or "-".
// An invalid QDateTime when the text is no date.
QDateTime parse_date(const QString& s);
// The day of such a text (its time, if any, left out); invalid when the text
// is no date.
QDate parse_day(const QString& s);

// The case fold used for every text comparison: upper case and lower case of
// every letter (ā and Ā, é and É) compare equal.
QString fold_case(const QString& s);
// The order of text columns (NOCASE): the program's one text order
// (platform/text/collation.h), which the grids and pick lists share.
int compare_nocase(const QString& a, const QString& b);

}  // namespace db
