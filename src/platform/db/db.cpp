// The database layer over SQLite's C API (see db.h for the storage conventions).
#include "platform/db/db.h"

#include "platform/shell/media.h"
#include "platform/shell/shared_files.h"
#include "platform/text/collation.h"
#include "platform/text/length.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QRegularExpression>
#include <QStringEncoder>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cmath>
#include <cstring>
#include <limits>

namespace db {

// ================================================================ waiting for another copy

namespace {

// How long SQLite itself waits for another copy's lock in one attempt: the
// window is not painted meanwhile, so it stays short.
constexpr int kSliceMs = 40;

LockWaitHandler* gHandler = nullptr;

// Every connection open in this program, for write_lock_held().
std::vector<const Database*>& connections()
{
    static std::vector<const Database*> all;
    return all;
}

qint64 now_ms()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

bool busy(int rc) { return (rc & 0xff) == SQLITE_BUSY; }

// The file whose use is counted (count_uses_of), as an absolute path, and
// the count.
QString& counted_file()
{
    static QString file;
    return file;
}
long long gUses = 0;

int count_statement(unsigned, void*, void*, void*)
{
    ++gUses;
    return 0;
}

bool counted(const QString& path)
{
    return !counted_file().isEmpty() && QFileInfo(path).absoluteFilePath() == counted_file();
}

// Counts the statements run on the connection from now on.
void watch_statements(sqlite3* handle, bool on)
{
    if (handle)
        sqlite3_trace_v2(handle, on ? SQLITE_TRACE_STMT : 0, on ? count_statement : nullptr, nullptr);
}

}  // namespace

void count_uses_of(const QString& path)
{
    for (const Database* d : connections())
        if (counted(d->path()))
            watch_statements(d->handle(), false);
    counted_file() = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    gUses = 0;
    for (const Database* d : connections())
        if (counted(d->path()))
            watch_statements(d->handle(), true);
}

long long uses_counted() { return gUses; }

LockWaitHandler* set_lock_wait_handler(LockWaitHandler* handler)
{
    LockWaitHandler* before = gHandler;
    gHandler = handler;
    return before;
}

LockWait::LockWait() : start_(now_ms()) {}

LockWait::~LockWait()
{
    if (told_ && gHandler)
        gHandler->waitEnded();
}

qint64 LockWait::elapsed() const { return now_ms() - start_; }

void LockWaitHandler::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LockWait::pause()
{
    // Timers and painting go on; clicks and keys wait until the statement is
    // through, or reach the handler's notice, the one window then taking them.
    if (gHandler)
        gHandler->processEvents();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(1);
    if (gHandler) {
        told_ = true;
        if (!gHandler->waiting(elapsed()))
            throw Error(errCancelled,
                        QStringLiteral("Operation canceled by user: the year database was in use by another user, "
                                       "and the wait for it was cancelled. Nothing was changed."));
    }
}

bool write_lock_held()
{
    for (const Database* d : connections())
        if (d->inWorkspace_ && d->holdsWriteLock())
            return true;
    return false;
}

void Database::writeLockReleased()
{
    if (inWorkspace_ && gHandler)
        gHandler->writeLockReleased();
}

bool Database::transactionUndone() const { return txDepth_ > 0 && handle_ && sqlite3_get_autocommit(handle_); }

void Database::requireOwnTransaction() const
{
    if (!transactionUndone())
        return;
    // Going on would write each later statement by itself, outside any
    // transaction.
    if (undone_)
        throw *undone_;
    throw Error(errGeneral, QStringLiteral("The transaction was ended before its work was done; none of it was saved."));
}

template <class F>
int Database::retrying(F&& attempt, bool isCommit)
{
    requireOwnTransaction();
    int rc = attempt();
    // Inside a transaction a statement is not tried again, as the other copy
    // may be waiting for this one; a read scope's transaction that holds no
    // more than a read lock is the exception: it keeps nobody waiting.
    const auto final = [&] {
        if (isCommit || sqlite3_get_autocommit(handle_))
            return false;
        return !(readOpen_ && txDepth_ == 0 && sqlite3_txn_state(handle_, nullptr) != SQLITE_TXN_WRITE);
    };
    if (!busy(rc) || !handle_ || final())
        return rc;
    LockWait wait;
    const int slice = busyMs_ >= 0 ? std::min(busyMs_, kSliceMs) : kSliceMs;
    for (;;) {
        if (busyMs_ >= 0 && wait.elapsed() + slice >= busyMs_)
            return rc;
        wait.pause();
        if (!handle_)
            throw Error(errGeneral, QStringLiteral("The database is not open."));
        rc = attempt();
        if (!busy(rc) || final())
            return rc;
    }
}

bool Database::holdsWriteLock() const { return handle_ && sqlite3_txn_state(handle_, nullptr) == SQLITE_TXN_WRITE; }

void Database::applyBusyTimeout()
{
    if (handle_)
        sqlite3_busy_timeout(handle_, busyMs_ >= 0 ? std::min(busyMs_, kSliceMs) : kSliceMs);
}

// ================================================================ errors

bool is_lock_conflict(int n)
{
    switch (n) {
    case 3046: case 3186: case 3188: case 3197: case 3202: case 3218: case 3260:
        return true;
    default:
        return false;
    }
}

bool is_out_of_reach(int n)
{
    return is_lock_conflict(n) || n == errFileNotFound || n == errCannotOpen || n == errCancelled ||
           n == errCouldNotLockTable || n == errDiskIO || n == errNotDatabase;
}

Error::Error(int number, QString description, QString source)
    : std::runtime_error(description.toStdString()), number_(number), description_(std::move(description)),
      source_(std::move(source))
{
    switch (number_) {
    case errRequired:
    case errFieldTooSmall:
    case errZeroLength:
    case errDuplicate:
    case errDataType:
    case errOverflow:
        refused_ = true;
        break;
    default:
        break;
    }
}

QString type_name(Type t)
{
    switch (t) {
    case Type::Text: return QStringLiteral("Text");
    case Type::Memo: return QStringLiteral("Memo");
    case Type::Byte: return QStringLiteral("Byte");
    case Type::Integer: return QStringLiteral("Integer");
    case Type::Long: return QStringLiteral("Long Integer");
    case Type::Single: return QStringLiteral("Single");
    case Type::Double: return QStringLiteral("Double");
    case Type::Currency: return QStringLiteral("Currency");
    case Type::DateTime: return QStringLiteral("Date/Time");
    case Type::YesNo: return QStringLiteral("Yes/No");
    case Type::AutoNumber: return QStringLiteral("AutoNumber");
    }
    return {};
}

QString sql_date(const QDate& d)
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// ================================================================ case folding

namespace {
int nocase_collate(void*, int n1, const void* p1, int n2, const void* p2)
{
    return text::compare_utf8(static_cast<const char*>(p1), n1, static_cast<const char*>(p2), n2);
}
}  // namespace

QString fold_case(const QString& s) { return text::fold_case(s); }

int compare_nocase(const QString& a, const QString& b) { return text::compare(a, b); }

namespace {

// LIKE with % and _ (and an optional escape), ignoring case for every letter.
bool like_match(const QString& pat, int pi, const QString& str, int si, QChar esc)
{
    while (pi < pat.size()) {
        QChar c = pat[pi];
        if (!esc.isNull() && c == esc && pi + 1 < pat.size()) {
            if (si >= str.size() || str[si] != pat[pi + 1])
                return false;
            pi += 2;
            ++si;
            continue;
        }
        if (c == QLatin1Char('%')) {
            while (pi < pat.size() && pat[pi] == QLatin1Char('%'))
                ++pi;
            if (pi == pat.size())
                return true;
            for (int k = si; k <= str.size(); ++k)
                if (like_match(pat, pi, str, k, esc))
                    return true;
            return false;
        }
        if (si >= str.size())
            return false;
        if (c != QLatin1Char('_') && c != str[si])
            return false;
        ++pi;
        ++si;
    }
    return si == str.size();
}

void like_function(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString pat = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).toCaseFolded();
    const QString str = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1]))).toCaseFolded();
    QChar esc;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    sqlite3_result_int(ctx, like_match(pat, 0, str, 0, esc) ? 1 : 0);
}

// SUM, TOTAL and AVG that stay exact for money: values with at most four
// decimals are added as whole ten-thousandths; anything else falls back to a
// compensated floating sum.
struct ExactSum {
    std::int64_t count = 0;
    // SQLite hands the state over zeroed, so every flag starts false.
    bool notInteger = false;
    bool inexact = false;
    bool overflow = false;
    std::int64_t isum = 0;
    std::int64_t scaled = 0;   // ten-thousandths while exact
    double fsum = 0, comp = 0;
};

void exact_step(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, sizeof(ExactSum)));
    if (!s)
        return;
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    ++s->count;
    if (type == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_value_int64(argv[0]);
        if (__builtin_add_overflow(s->isum, v, &s->isum))
            s->overflow = true;
        std::int64_t sv;
        if (__builtin_mul_overflow(v, std::int64_t(10000), &sv) || __builtin_add_overflow(s->scaled, sv, &s->scaled))
            s->inexact = true;
        const double d = double(v);
        const double t = s->fsum + d;
        s->comp += std::fabs(s->fsum) >= std::fabs(d) ? (s->fsum - t) + d : (d - t) + s->fsum;
        s->fsum = t;
        return;
    }
    s->notInteger = true;
    const double d = type == SQLITE_FLOAT ? sqlite3_value_double(argv[0]) : 0.0;
    const double t = s->fsum + d;
    s->comp += std::fabs(s->fsum) >= std::fabs(d) ? (s->fsum - t) + d : (d - t) + s->fsum;
    s->fsum = t;
    if (!s->inexact) {
        const double x = d * 10000.0;
        const double r = std::nearbyint(x);
        if (!(std::fabs(x) < 9e15 && std::fabs(x - r) <= 1e-6 * std::max(1.0, std::fabs(x))) ||
            __builtin_add_overflow(s->scaled, std::int64_t(r), &s->scaled))
            s->inexact = true;
    }
}

double exact_value(const ExactSum& s)
{
    if (!s.inexact)
        return double(s.scaled) / 10000.0;
    return s.fsum + s.comp;
}

void sum_final(sqlite3_context* ctx)
{
    auto* s = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!s->notInteger) {
        if (s->overflow)
            sqlite3_result_error(ctx, "integer overflow", -1);
        else
            sqlite3_result_int64(ctx, s->isum);
        return;
    }
    sqlite3_result_double(ctx, exact_value(*s));
}

void total_final(sqlite3_context* ctx)
{
    auto* s = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_double(ctx, s && s->count ? exact_value(*s) : 0.0);
}

void avg_final(sqlite3_context* ctx)
{
    auto* s = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!s->inexact)
        sqlite3_result_double(ctx, double(s->scaled) / 10000.0 / double(s->count));
    else
        sqlite3_result_double(ctx, (s->fsum + s->comp) / double(s->count));
}

void install_functions(sqlite3* h)
{
    sqlite3_create_collation(h, "NOCASE", SQLITE_UTF8, nullptr, nocase_collate);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(h, "like", 2, flags, nullptr, like_function, nullptr, nullptr);
    sqlite3_create_function(h, "like", 3, flags, nullptr, like_function, nullptr, nullptr);
    sqlite3_create_function(h, "sum", 1, flags, nullptr, nullptr, exact_step, sum_final);
    sqlite3_create_function(h, "total", 1, flags, nullptr, nullptr, exact_step, total_final);
    sqlite3_create_function(h, "avg", 1, flags, nullptr, nullptr, exact_step, avg_final);
}

QString quote_ident(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quote_text(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// ---- column kinds from declared types

struct DeclInfo {
    Type type = Type::Text;
    int size = 0;
    bool known = false;
};

DeclInfo decl_info(const QString& declared, bool pk)
{
    const QString d = declared.trimmed().toUpper();
    DeclInfo r;
    r.known = true;
    if (pk && d.startsWith(QLatin1String("INTEGER"))) { r.type = Type::AutoNumber; return r; }
    if (d.startsWith(QLatin1String("TEXT"))) {
        r.type = Type::Text;
        static const QRegularExpression re(QStringLiteral("\\((\\d+)\\)"));
        auto m = re.match(d);
        r.size = m.hasMatch() ? m.captured(1).toInt() : 255;
        return r;
    }
    if (d == QLatin1String("LONGTEXT")) { r.type = Type::Memo; return r; }
    if (d == QLatin1String("TINYINT")) { r.type = Type::Byte; return r; }
    if (d == QLatin1String("SMALLINT")) { r.type = Type::Integer; return r; }
    if (d == QLatin1String("INTEGER")) { r.type = Type::Long; return r; }
    if (d == QLatin1String("FLOAT")) { r.type = Type::Single; return r; }
    if (d == QLatin1String("DOUBLE")) { r.type = Type::Double; return r; }
    if (d == QLatin1String("CURRENCY")) { r.type = Type::Currency; return r; }
    if (d == QLatin1String("DATETIME")) { r.type = Type::DateTime; return r; }
    if (d == QLatin1String("YESNO")) { r.type = Type::YesNo; return r; }
    r.known = false;
    return r;
}

QString decl_of(Type t, int size)
{
    switch (t) {
    case Type::Text: return QStringLiteral("TEXT(%1)").arg(size > 0 ? size : 50);
    case Type::Memo: return QStringLiteral("LONGTEXT");
    case Type::Byte: return QStringLiteral("TINYINT");
    case Type::Integer: return QStringLiteral("SMALLINT");
    case Type::Long: return QStringLiteral("INTEGER");
    case Type::Single: return QStringLiteral("FLOAT");
    case Type::Double: return QStringLiteral("DOUBLE");
    case Type::Currency: return QStringLiteral("CURRENCY");
    case Type::DateTime: return QStringLiteral("DATETIME");
    case Type::YesNo: return QStringLiteral("YESNO");
    case Type::AutoNumber: return QStringLiteral("INTEGER");
    }
    return {};
}

QString size_constraint(const QString& col) { return QStringLiteral("cv_size_") + col; }
QString zlen_constraint(const QString& col) { return QStringLiteral("cv_zlen_") + col; }

QString literal_of(const Value& v, Type t)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (t) {
    case Type::Text:
    case Type::Memo: return quote_text(v.text());
    case Type::YesNo: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case Type::DateTime: return quote_text(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case Type::Currency: return v.toCurrency().toString();
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::AutoNumber: return QString::number(v.toLong());
    case Type::Single:
    case Type::Double: return QString::number(v.toDouble(), 'g', 17);
    }
    return QStringLiteral("NULL");
}

// Parses the literal that PRAGMA table_info gives as a column's default.
std::optional<Value> parse_default(const char* raw, Type t)
{
    if (!raw)
        return std::nullopt;
    QString s = QString::fromUtf8(raw).trimmed();
    if (s.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    if (s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\'')) && s.size() >= 2) {
        s = s.mid(1, s.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        if (t == Type::DateTime)
            return Value(parse_date(s));
        return Value(s);
    }
    if (t == Type::Currency)
        return Value(Value(s).toCurrency());
    bool ok = false;
    qint64 n = s.toLongLong(&ok);
    if (ok)
        return Value(static_cast<long long>(n));
    double d = s.toDouble(&ok);
    if (ok)
        return Value(d);
    return Value(s);
}

QString column_sql(const Column& c, bool forAppend)
{
    QString s = quote_ident(c.name) + QLatin1Char(' ');
    if (c.type == Type::AutoNumber)
        return s + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    s += decl_of(c.type, c.size);
    if (c.type == Type::Text || c.type == Type::Memo)
        s += QStringLiteral(" COLLATE NOCASE");
    if (c.type == Type::YesNo) {
        s += QStringLiteral(" NOT NULL DEFAULT ") + (c.defaultValue && c.defaultValue->toBool() ? QStringLiteral("-1")
                                                                                                : QStringLiteral("0"));
        return s;
    }
    if (c.required && !forAppend)
        s += QStringLiteral(" NOT NULL");
    if (c.defaultValue && !forAppend)
        s += QStringLiteral(" DEFAULT (") + literal_of(*c.defaultValue, c.type) + QLatin1Char(')');
    if (c.type == Type::Text)
        s += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                 .arg(quote_ident(size_constraint(c.name)), quote_ident(c.name))
                 .arg(c.size > 0 ? c.size : 50);
    if ((c.type == Type::Text || c.type == Type::Memo) && !c.allowZeroLength)
        s += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <> '')").arg(quote_ident(zlen_constraint(c.name)),
                                                                   quote_ident(c.name));
    return s;
}

}  // namespace

// ================================================================ database

Database::~Database()
{
    try {
        close();
    } catch (...) {
    }
    auto& all = connections();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

namespace {

// Whether the medium holding `file` has no room left for it: next to no
// free space, or the file (or its journal) at the largest size the system
// lets this program's files have.
bool medium_full(const QString& file)
{
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(info.absolutePath()).constData(), &fs) == 0 &&
        std::uint64_t(fs.f_bavail) * std::uint64_t(fs.f_frsize) < 1024u * 1024u)
        return true;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    const qint64 largest = std::max(info.size(), QFileInfo(file + QStringLiteral("-journal")).size());
    return std::uint64_t(largest) + 65536u >= std::uint64_t(limit.rlim_cur);
}

// A write refused because the medium has no room: a full disk, a quota
// reached, or a file at the largest size the system lets it have. The
// engine's own word for it, the system's error, or, for a write that failed
// otherwise unexplained, the medium itself says so.
bool no_room(int rc, int ext, int systemErrno, const QString& file)
{
    if ((rc & 0xff) == SQLITE_FULL)
        return true;
    if ((rc & 0xff) != SQLITE_IOERR)
        return false;
    if (systemErrno == ENOSPC || systemErrno == EFBIG || systemErrno == EDQUOT)
        return true;
    return (ext == SQLITE_IOERR_WRITE || ext == SQLITE_IOERR_TRUNCATE || ext == SQLITE_IOERR_FSYNC) &&
           medium_full(file);
}

// The table an INSERT statement adds its row to; "" for any other statement.
QString inserted_into(const QString& sql)
{
    static const QRegularExpression insert(
        QStringLiteral("^\\s*INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO\\s+(?:\\[([^\\]]+)\\]|\"([^\"]+)\"|`([^`]+)`|(\\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    if (!m.hasMatch())
        return {};
    for (int i = 1; i <= 4; ++i)
        if (!m.captured(i).isEmpty())
            return m.captured(i);
    return {};
}

// Whether the table's numbering has reached its end: the largest key a row
// may have is taken, or was given once (the engine's count of the keys given,
// which it never numbers below). The engine refuses a new row then as it
// refuses one on a full disk.
bool numbering_ended(sqlite3* h, const QString& table)
{
    const auto reaches_end = [h](const QString& sql, const QString& param) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return false;
        }
        const QByteArray p = param.toUtf8();
        if (!param.isEmpty())
            sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        const bool ended = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER &&
                           sqlite3_column_int64(st, 0) == std::numeric_limits<sqlite3_int64>::max();
        sqlite3_finalize(st);
        return ended;
    };
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return reaches_end(QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(quoted), QString()) ||
           reaches_end(QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), table);
}

}  // namespace

void Database::raise(int rc, const QString& context) const
{
    // The engine undoes the whole transaction on some failures (a full
    // disk, an I/O error) and goes back to writing each statement by
    // itself; the error is kept so that the rest of the transaction's work
    // is refused with it.
    const bool undone = txDepth_ > 0 && handle_ && sqlite3_get_autocommit(handle_);
    try {
        raiseFor(rc, context);
    } catch (Error& e) {
        if (undone) {
            e.setRefused(false);
            if (!undone_)
                undone_ = e;
        }
        throw;
    }
}

void Database::raiseFor(int rc, const QString& context) const
{
    const int ext = handle_ ? sqlite3_extended_errcode(handle_) : rc;
    const int primary = rc & 0xff;
    const QString msg = handle_ ? QString::fromUtf8(sqlite3_errmsg(handle_)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString src = QStringLiteral("DAO.Database");
    const QString file = QFileInfo(path_).fileName();
    if (primary == SQLITE_FULL && handle_) {
        if (const QString table = inserted_into(context); !table.isEmpty() && numbering_ended(handle_, table)) {
            Error ended(errOverflow,
                        QStringLiteral("The table '%1' cannot take another row: its numbering has reached its end (the "
                                       "largest number a row can have is taken), so the new row was not saved.")
                            .arg(table),
                        src);
            throw ended;
        }
    }
    if (no_room(rc, ext, handle_ ? sqlite3_system_errno(handle_) : 0, path_))
        throw Error(errDiskFull,
                    QStringLiteral("The disk is full: '%1' cannot grow, so the changes were not saved.").arg(file), src);
    if (primary == SQLITE_IOERR) {
        const bool reading = ext == SQLITE_IOERR_READ || ext == SQLITE_IOERR_SHORT_READ || ext == SQLITE_IOERR_CORRUPTFS;
        throw Error(errDiskIO,
                    (reading ? QStringLiteral("Disk or network error while reading '%1' (%2).")
                             : QStringLiteral("Disk or network error while writing '%1' (%2)."))
                        .arg(file, msg),
                    src);
    }
    auto with = [&](const QString& d) { return context.isEmpty() ? d : d; };
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Error(errLocked, with(QStringLiteral("Couldn't update; currently locked by another user (%1).").arg(msg)),
                    src);
    case SQLITE_CONSTRAINT: {
        if (ext == SQLITE_CONSTRAINT_NOTNULL) {
            QString field = msg.section(QStringLiteral(": "), 1);
            throw Error(errRequired, QStringLiteral("You must enter a value in the '%1' field.").arg(field), src);
        }
        if (ext == SQLITE_CONSTRAINT_CHECK) {
            QString name = msg.section(QStringLiteral(": "), 1);
            if (name.startsWith(QLatin1String("cv_size_")))
                throw Error(errFieldTooSmall,
                            QStringLiteral("The field '%1' is too small to accept the amount of data you attempted "
                                           "to add. Try inserting or pasting less data.")
                                .arg(name.mid(8)),
                            src);
            if (name.startsWith(QLatin1String("cv_zlen_")))
                throw Error(errZeroLength, QStringLiteral("Field '%1' cannot be a zero-length string.").arg(name.mid(8)),
                            src);
        }
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw Error(errDuplicate,
                        QStringLiteral("The changes you requested to the table were not successful because they would "
                                       "create duplicate values in the index or primary key (%1).")
                            .arg(msg),
                        src);
        // A rule of the table or a trigger refused the row.
        Error refusal(errGeneral, msg, src);
        refusal.setRefused(true);
        throw refusal;
    }
    case SQLITE_TOOBIG: {
        Error refusal(errFieldTooSmall, QStringLiteral("The value is too large to be stored (%1).").arg(msg), src);
        throw refusal;
    }
    case SQLITE_NOTADB:
        throw Error(errNotDatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path_), src);
    case SQLITE_CANTOPEN:
        throw Error(errFileNotFound, QStringLiteral("Could not open file '%1'.").arg(path_), src);
    case SQLITE_READONLY:
        // The file was renamed, moved or deleted while open (a share dropped,
        // a copy put back by hand): the user is told which file is gone.
        if (ext == SQLITE_READONLY_DBMOVED)
            throw Error(errFileNotFound,
                        QStringLiteral("Could not find file '%1': it was moved or deleted while in use. Nothing was "
                                       "changed.")
                            .arg(path_),
                        src);
        throw Error(errReadOnly, QStringLiteral("Cannot update. Database or object is read-only."), src);
    case SQLITE_MISMATCH:
        throw Error(errDataType, QStringLiteral("Data type mismatch in criteria expression."), src);
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such table")))
            throw Error(errNoSuchTable,
                        QStringLiteral("Cannot find the input table or query '%1'.").arg(msg.section(QStringLiteral(": "), 1)),
                        src);
        if (msg.startsWith(QLatin1String("no such column")))
            throw Error(errTooFewParameters,
                        QStringLiteral("Too few parameters: unknown column '%1'.").arg(msg.section(QStringLiteral(": "), 1)),
                        src);
        if (msg.contains(QLatin1String("already exists")))
            throw Error(errTableExists, QStringLiteral("Table already exists: %1").arg(msg), src);
        if (msg.startsWith(QLatin1String("duplicate column name")))
            throw Error(errFieldExists, QStringLiteral("Cannot define field more than once: %1").arg(msg), src);
        if (msg.contains(QLatin1String("syntax error")))
            throw Error(errSyntax, QStringLiteral("Syntax error in query expression: %1").arg(msg), src);
        throw Error(errGeneral, msg, src);
    default:
        throw Error(errGeneral, msg, src);
    }
}

namespace {

// Runs one PRAGMA and gives its first value as text ("" when it gives none).
int pragma(sqlite3* h, const char* sql, QString* value = nullptr)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && value)
            *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

// Whether a database's journal is kept beside it between writes: in a
// folder with the sticky bit (a folder the staff share, where each account
// may delete only its own files) the journal stays, emptied after each
// write, rather than being made and deleted again at every write.
bool journal_kept(const QString& file)
{
    struct stat folder {};
    return ::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &folder) == 0 &&
           (folder.st_mode & S_ISVTX);
}

// The journal mode a connection is given (lower case, as the engine says it).
const char* journal_mode_name(bool kept) { return kept ? "truncate" : "delete"; }

// A kept journal is made, empty, beside the database as soon as the
// database is opened, shared as the database is; one of this account's
// already there is given the database's group and mode, whichever account
// made it first.
void share_journal(const QString& file)
{
    struct stat data {};
    if (::stat(QFile::encodeName(file).constData(), &data) != 0 || data.st_size == 0)
        return;
    const QString journal = file + QStringLiteral("-journal");
    if (shell::make_shared_file(journal, data, shell::Holds::YearData) || errno != EEXIST)
        return;
    const int fd = ::open(QFile::encodeName(journal).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)shell::share_like(fd, journal, data, shell::Holds::YearData);
    ::close(fd);
}

// ---------------------------------------------------------------- the files on a shared folder
//
// The engine's own file layer, with three changes for a folder the staff
// share:
// - A database or journal that is already there is opened without asking
//   to make it. The engine asks at every write, and a Linux kernel set to
//   protect regular files (fs.protected_regular, 2 on Debian as shipped)
//   refuses that request for a file in a folder with the sticky bit that
//   belongs neither to the folder's owner nor to the caller: the journal
//   another account made, or a year file another account owns.
// - A journal is made here, with the database's group and mode, before the
//   engine opens it: in a folder of the staff group, a save of one account's
//   that died part-way is played back by whoever opens the file next.
// - A journal the engine would delete but may not (another account's, in a
//   folder with the sticky bit) is emptied instead, which ends it as
//   surely: an empty journal is never played back.

sqlite3_vfs* gEngineFiles = nullptr;

bool is_journal(const char* name)
{
    const size_t n = name ? std::strlen(name) : 0;
    return n > 8 && std::strcmp(name + n - 8, "-journal") == 0;
}

// Makes a database's journal, empty, when it is not there: it appears
// under its name with the database's group and mode (and under root its
// owner), so that a run ended at any moment leaves none that the others
// cannot write; its name is synced to the disk in the folder, as the engine
// does with a journal it makes, before the journal is written: a journal
// lost in a power cut with the database half written would leave the
// database damaged. One already there is opened as it is; a folder that
// takes no new file is told by the engine's own open.
void make_journal(const char* journal, const char* database)
{
    struct stat data {};
    if (!database || ::access(journal, F_OK) == 0 || ::stat(database, &data) != 0)
        return;
    (void)shell::make_shared_file(QFile::decodeName(journal), data, shell::Holds::YearData);
}

// The engine gives an empty journal it opens the database's mode again:
// one of this account's that could not take the database's group gets
// back the mode that lets the other staff use it all the same.
void keep_journal_shared(const char* journal, const char* database)
{
    struct stat data {}, made {};
    if (!database || ::stat(database, &data) != 0 || ::stat(journal, &made) != 0 || made.st_gid == data.st_gid ||
        made.st_uid != ::geteuid())
        return;
    const int fd = ::open(journal, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)shell::share_like(fd, QFile::decodeName(journal), data, shell::Holds::YearData);
    ::close(fd);
}

int open_engine_file(sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const bool mayMake = name && (flags & SQLITE_OPEN_CREATE) && !(flags & SQLITE_OPEN_EXCLUSIVE) &&
                         (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL));
    if (mayMake) {
        if (flags & SQLITE_OPEN_MAIN_JOURNAL)
            make_journal(name, sqlite3_filename_database(name));
        struct stat there {};
        if (::stat(name, &there) == 0 && S_ISREG(there.st_mode)) {
            const int rc = gEngineFiles->xOpen(gEngineFiles, name, file, flags & ~SQLITE_OPEN_CREATE, outFlags);
            // Removed between the look and the open: made as the engine asked.
            if ((rc & 0xff) != SQLITE_CANTOPEN)
                return rc;
        }
    }
    return gEngineFiles->xOpen(gEngineFiles, name, file, flags, outFlags);
}

int shared_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = open_engine_file(name, file, flags, outFlags);
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_JOURNAL))
        keep_journal_shared(name, sqlite3_filename_database(name));
    return rc;
}

int shared_delete(sqlite3_vfs*, const char* name, int syncFolder)
{
    const int rc = gEngineFiles->xDelete(gEngineFiles, name, syncFolder);
    if (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT || !is_journal(name))
        return rc;
    const int fd = ::open(name, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return rc;
    const bool emptied = ::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return emptied ? SQLITE_OK : rc;
}

// Registers the shared-folder file layer as the engine's default.
void use_shared_files()
{
    static sqlite3_vfs shared;
    gEngineFiles = sqlite3_vfs_find(nullptr);
    if (!gEngineFiles)
        return;
    shared = *gEngineFiles;
    shared.zName = "corvale-shared";
    shared.pNext = nullptr;
    shared.xOpen = shared_open;
    shared.xDelete = shared_delete;
    sqlite3_vfs_register(&shared, 1);
}

}  // namespace

// Once, before the engine's first use: the engine keeps no count of the
// memory it takes (nothing here asks for it, and the count takes a lock on
// every allocation, of which a statement makes several), and its files are
// opened through the shared-folder layer.
static void set_up_engine()
{
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);   // refused, and harmless, if the engine already runs
        use_shared_files();
        return true;
    }();
    (void)done;
}

static void configure(Database& d)
{
    sqlite3_extended_result_codes(d.handle(), 1);
    install_functions(d.handle());
    connections().push_back(&d);
    if (counted(d.path())) {
        ++gUses;
        watch_statements(d.handle(), true);
    }
}

namespace {

// Whether the file lies on a medium that refuses every write: a stick with
// its lock switch on, a share or folder mounted read-only.
bool write_protected(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    if (errno == EROFS)
        return true;
    struct statvfs vfs {};
    return ::statvfs(p.constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

}  // namespace

std::unique_ptr<Database> Database::open(const QString& path, OpenOptions options)
{
    set_up_engine();
    QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || fi.isDir())
        throw Error(errFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    // A medium that damages a file written in place would destroy the
    // database a few saves later, each of which seemed to work; reading a
    // copy there (to bring it in) writes nothing.
    if (!options.readOnly && shell::medium_damages_databases(path))
        throw Error(errCannotOpen, shell::damaging_medium_message(path));
    std::unique_ptr<Database> d(new Database);
    d->path_ = path;
    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const QByteArray p = QFile::encodeName(path);
    int rc = sqlite3_open_v2(p.constData(), &d->handle_, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (d->handle_) {
            sqlite3_close_v2(d->handle_);
            d->handle_ = nullptr;
        }
        d->raise(rc);
    }
    configure(*d);
    d->applyBusyTimeout();
    // Refuse a file that is not one of ours before any query depends on it.
    // This first read plays back a journal that a write which died
    // part-way left.
    sqlite3_stmt* st = nullptr;
    const auto firstRead = [&] {
        return d->retrying([&] {
            if (st)
                sqlite3_finalize(st);
            st = nullptr;
            int r = sqlite3_prepare_v2(d->handle_, "PRAGMA application_id", -1, &st, nullptr);
            if (r == SQLITE_OK)
                r = sqlite3_step(st);
            return r;
        });
    };
    rc = firstRead();
    // A connection that may only read cannot play such a journal back: one
    // that may write does, once, when this account may write the file, and
    // the read is made again. That connection meets the same journal when
    // the account may not, and goes no deeper.
    static thread_local bool playingBack = false;
    if (rc == SQLITE_READONLY_ROLLBACK && !playingBack) {
        playingBack = true;
        try {
            Database::open(path);
        } catch (const Error&) {
        }
        playingBack = false;
        rc = firstRead();
    }
    if (rc == SQLITE_READONLY_ROLLBACK) {
        sqlite3_finalize(st);
        d->close();
        // On a write-protected medium no account can undo the save: the
        // medium is the cause, and taking its protection off the remedy.
        if (write_protected(path)) {
            Error e(errCannotOpen,
                        QStringLiteral("A save to the year database '%1' was interrupted part-way, and it cannot be "
                                       "put right while the stick or folder that holds it is write-protected. Take "
                                       "the write protection off (the stick's lock switch, or a share or folder "
                                       "made read-only), then open the year again: the interrupted save is then "
                                       "undone, and the file can be used again.")
                            .arg(path));
            e.setMedium(true);
            throw e;
        }
        throw Error(errCannotOpen,
                    QStringLiteral("Another user's save to the year database '%1' was interrupted part-way, and it "
                                   "cannot be put right from this account, which may only read the file. Ask a member "
                                   "of staff who may change the year database to start Corvale: the interrupted save "
                                   "is then undone, and the file can be used again.")
                        .arg(path));
    }
    int id = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) {
        const int e = rc;
        Database* raw = d.get();
        if ((e & 0xff) == SQLITE_NOTADB || (e & 0xff) == SQLITE_CORRUPT) {
            d->close();
            throw Error(errNotDatabase, QStringLiteral("'%1' is not a Corvale database (unrecognized database format).").arg(path));
        }
        raw->raise(e);
    }
    if (id != kApplicationId) {
        d->close();
        throw Error(errNotDatabase, QStringLiteral("'%1' is not a Corvale database (unrecognized database format).").arg(path));
    }
    d->settle_journal();
    return d;
}

// The rollback journal, written through to the disk, is the one mode that
// is safe on a shared folder: WAL needs shared memory that a network share
// does not give, and a relaxed sync can lose a commit another copy has
// already read. Another tool may have switched the file to WAL; it is
// switched back at every open, and a file that stays in another mode is
// not used. Where the journal is kept it is emptied rather than deleted
// after each write, which is as safe: a journal is played back only when
// it holds a header.
void Database::settle_journal()
{
    QString mode, sync;
    // Kept for a connection that may write, in a folder with the sticky bit.
    const bool kept = journal_kept(path_) && sqlite3_db_readonly(handle_, "main") == 0;
    const QLatin1String wanted(journal_mode_name(kept));
    // The mode the file is in: another copy that is writing holds the file
    // for a moment, which is waited out as any statement waits. Only a file
    // in another mode is switched, once: while another program holds it in
    // that mode the switch is refused.
    int rc = retrying([&] { return pragma(handle_, "PRAGMA journal_mode", &mode); });
    if (rc == SQLITE_OK && mode != wanted)
        rc = pragma(handle_, kept ? "PRAGMA journal_mode = TRUNCATE" : "PRAGMA journal_mode = DELETE", &mode);
    if (rc == SQLITE_OK)
        rc = pragma(handle_, "PRAGMA synchronous = FULL", nullptr);
    if (rc == SQLITE_OK)
        rc = pragma(handle_, "PRAGMA synchronous", &sync);
    const int primary = rc & 0xff;
    if (rc != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_READONLY)
        raise(rc);
    if (rc == SQLITE_OK && mode == wanted && sync == QLatin1String("2")) {
        if (kept)
            share_journal(path_);
        return;
    }
    if (mode.isEmpty())
        pragma(handle_, "PRAGMA journal_mode", &mode);
    close();
    throw Error(errCannotOpen,
                QStringLiteral("The year database '%1' cannot be used: it is kept in a mode (%2) that is not safe when "
                               "the file is shared, and it could not be set back while another program holds it "
                               "open. Close the other program, then open the year database again.")
                    .arg(path_, mode.isEmpty() ? QStringLiteral("unknown") : mode));
}

std::unique_ptr<Database> Database::create(const QString& path)
{
    if (QFileInfo::exists(path))
        throw Error(errTableExists, QStringLiteral("Database '%1' already exists.").arg(path));
    set_up_engine();
    std::unique_ptr<Database> d(new Database);
    d->path_ = path;
    const QByteArray p = QFile::encodeName(path);
    int rc = sqlite3_open_v2(p.constData(), &d->handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK)
        d->raise(rc);
    configure(*d);
    d->applyBusyTimeout();
    d->execute(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    d->settle_journal();
    return d;
}

std::unique_ptr<Database> Database::in_memory(const QByteArray& image)
{
    set_up_engine();
    std::unique_ptr<Database> d(new Database);
    d->path_ = QStringLiteral(":memory:");
    int rc = sqlite3_open_v2(":memory:", &d->handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        d->raise(rc);
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(image.size())));
    if (!bytes)
        throw Error(errGeneral, QStringLiteral("No room in memory for a copy of the database."));
    std::memcpy(bytes, image.constData(), size_t(image.size()));
    rc = sqlite3_deserialize(d->handle_, "main", bytes, image.size(), image.size(),
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK)
        d->raise(rc);
    configure(*d);
    return d;
}

void Database::close()
{
    if (!handle_)
        return;
    clearCache();
    const bool writing = txDepth_ > 0;
    readOpen_ = false;
    readChecked_ = false;
    if (writing || !sqlite3_get_autocommit(handle_)) {
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        txDepth_ = 0;
    }
    const int rc = sqlite3_close_v2(handle_);
    handle_ = nullptr;
    if (writing)
        writeLockReleased();
    if (rc != SQLITE_OK)
        throw Error(errGeneral, QStringLiteral("The database '%1' could not be closed.").arg(path_));
}

void Database::setBusyTimeout(int ms)
{
    busyMs_ = ms;
    applyBusyTimeout();
}

sqlite3_stmt* Database::prepare(const QString& sql, const char** tail)
{
    if (!handle_)
        throw Error(errGeneral, QStringLiteral("The database is not open."));
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* t = nullptr;
    // Reading the table definitions may have to wait for another copy.
    const int rc = retrying([&] { return sqlite3_prepare_v2(handle_, u.constData(), int(u.size()), &st, &t); });
    if (rc != SQLITE_OK)
        raise(rc, sql);
    if (tail)
        *tail = t;
    return st;
}

// Keeps a prepared statement in a connection's cache, the one used longest
// ago given up when the cache is full.
template <class Cache>
static void keep_statement(Cache& cache, const QString& sql, sqlite3_stmt* st)
{
    constexpr size_t kKept = 32;
    if (cache.size() >= kKept) {
        sqlite3_finalize(cache.front().stmt);
        cache.erase(cache.begin());
    }
    cache.push_back({sql, st});
}

sqlite3_stmt* Database::cached(const QString& sql)
{
    // A kept statement was reset and its parameters cleared after its last
    // run; whoever runs it binds every parameter afresh.
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->sql == sql) {
            sqlite3_stmt* st = it->stmt;
            sqlite3_reset(st);
            return st;
        }
    }
    sqlite3_stmt* st = prepare(sql);
    keep_statement(cache_, sql, st);
    return st;
}

void Database::clearCache()
{
    for (auto& e : cache_)
        sqlite3_finalize(e.stmt);
    cache_.clear();
    // Whatever cleared the statements (a change of the tables, a rollback
    // that may undo one, the close) also ends the kept definitions: a
    // rollback takes the schema version back, so an equal version later
    // would not show that the tables differ.
    sqlite3_finalize(schemaVersion_);
    schemaVersion_ = nullptr;
    definitions_.clear();
    definitionsVersion_ = -1;
}

void Database::setKeepDefinitions(bool keep)
{
    keepDefinitions_ = keep;
    definitions_.clear();
    definitionsVersion_ = -1;
}

void Database::beginReadScope() { ++readScopes_; }

void Database::endReadScope()
{
    if (readScopes_ <= 0)
        return;
    if (--readScopes_ == 0)
        leaveRead();
}

void Database::enterRead()
{
    if (readScopes_ == 0 || readOpen_ || txDepth_ > 0 || !handle_ || !sqlite3_get_autocommit(handle_))
        return;
    // A deferred BEGIN takes no lock yet: the first read takes the read
    // lock (waiting as any read does) and the transaction keeps it.
    const int rc = sqlite3_exec(handle_, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, QStringLiteral("BEGIN"));
    readOpen_ = true;
    readChecked_ = false;
}

void Database::leaveRead()
{
    if (!readOpen_)
        return;
    readOpen_ = false;
    readChecked_ = false;
    if (handle_ && !sqlite3_get_autocommit(handle_)) {
        // Ending a transaction that wrote nothing cannot wait for anyone; if
        // it fails all the same, rolling back lets the lock go.
        if (sqlite3_exec(handle_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Database::checkDefinitions()
{
    // While a read scope holds the read lock, nobody else can change the
    // tables, and our own changes end the scope's transaction first.
    if (readOpen_ && readChecked_)
        return;
    // The version is read from the file for each check: another copy of the
    // program may have changed the tables since the last one.
    if (!schemaVersion_)
        schemaVersion_ = prepare(QStringLiteral("PRAGMA schema_version"));
    sqlite3_stmt* st = schemaVersion_;
    const int rc = retrying([&] {
        sqlite3_reset(st);
        return sqlite3_step(st);
    });
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st);
        raise(rc, QStringLiteral("PRAGMA schema_version"));
    }
    const std::int64_t version = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    readChecked_ = readOpen_;
    if (version != definitionsVersion_) {
        definitions_.clear();
        definitionsVersion_ = version;
    }
}

void Database::bind(sqlite3_stmt* st, const std::vector<Value>& params, Bound& keep)
{
    const int n = sqlite3_bind_parameter_count(st);
    if (int(params.size()) < n)
        throw Error(errTooFewParameters, QStringLiteral("Too few parameters. Expected %1.").arg(n));
    keep.reserve(keep.size() + size_t(n));   // no text moves once bound
    for (int i = 0; i < n; ++i) {
        const Value& v = params[size_t(i)];
        int rc = SQLITE_OK;
        switch (v.kind()) {
        case Value::Kind::Null: rc = sqlite3_bind_null(st, i + 1); break;
        case Value::Kind::Integer: rc = sqlite3_bind_int64(st, i + 1, v.toLong()); break;
        case Value::Kind::Double: rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
        case Value::Kind::Currency: rc = sqlite3_bind_double(st, i + 1, v.toCurrency().toDouble()); break;
        case Value::Kind::Text: {
            QByteArray u = v.text().toUtf8();
            if (qstrlen(u.constData()) == size_t(u.size())) {
                // Without a NUL inside, the text is bound where it is, ended
                // by its NUL, so that the engine neither copies it nor copies
                // it again to end it.
                keep.push_back(std::move(u));
                rc = sqlite3_bind_text(st, i + 1, keep.back().constData(), -1, SQLITE_STATIC);
            } else {
                rc = sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            }
            break;
        }
        case Value::Kind::DateTime: {
            const QByteArray u = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        case Value::Kind::Blob: {
            const QByteArray b = v.toBlob();
            rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            raise(rc);
    }
}

int Database::execute(const QString& sql, const std::vector<Value>& params)
{
    if (!handle_)
        throw Error(errGeneral, QStringLiteral("The database is not open."));
    leaveRead();
    // One statement, as jobs run the same few thousands of times, is kept
    // prepared; several separated by ";" are prepared each time.
    if (!sql.contains(QLatin1Char(';'))) {
        // The statement is fetched and bound for each attempt: handlers that
        // run while it waits use the same cache.
        const int rc = retrying(
            [&] {
                sqlite3_stmt* st = cached(sql);
                Bound keep;
                try {
                    bind(st, params, keep);
                } catch (...) {
                    sqlite3_clear_bindings(st);
                    throw;
                }
                int r;
                do {
                    r = sqlite3_step(st);
                } while (r == SQLITE_ROW);
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
                return r;
            },
            sql == QLatin1String("COMMIT"));
        if (rc != SQLITE_DONE)
            raise(rc, sql);
        return sqlite3_changes(handle_);
    }
    const QByteArray u = sql.toUtf8();
    const char* p = u.constData();
    const char* end = p + u.size();
    int changed = 0;
    size_t used = 0;
    while (p < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(handle_, p, int(end - p), &st, &tail);
        if (rc != SQLITE_OK)
            raise(rc, sql);
        if (!st) {   // only blanks or a comment remained
            p = tail;
            continue;
        }
        const int n = sqlite3_bind_parameter_count(st);
        Bound keep;
        if (n > 0) {
            std::vector<Value> mine(params.begin() + std::min(used, params.size()), params.end());
            try {
                bind(st, mine, keep);
            } catch (...) {
                sqlite3_finalize(st);
                throw;
            }
            used += size_t(n);
        }
        try {
            rc = retrying([&] {
                int r;
                do {
                    r = sqlite3_step(st);
                } while (r == SQLITE_ROW);
                if (r != SQLITE_DONE)
                    sqlite3_reset(st);
                return r;
            });
        } catch (...) {
            sqlite3_finalize(st);
            throw;
        }
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(st);
            raise(rc, sql);
        }
        changed = sqlite3_changes(handle_);
        sqlite3_finalize(st);
        p = tail;
    }
    return changed;
}

Value Database::scalar(const QString& sql, const std::vector<Value>& params)
{
    auto rs = openRecordset(sql, params);
    if (rs->eof() || rs->fieldCount() == 0)
        return Value();
    return rs->field(0);
}

void Database::beginTrans()
{
    if (txDepth_ == 0) {
        undone_.reset();
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
    else
        execute(QStringLiteral("SAVEPOINT cv_%1").arg(txDepth_));
    ++txDepth_;
}

void Database::commitTrans()
{
    if (txDepth_ <= 0)
        throw Error(errGeneral, QStringLiteral("Commit without a transaction."));
    if (txDepth_ == 1) {
        // A COMMIT that meets another copy's reader waits for it; one that
        // fails for good (or whose wait is cancelled) undoes the transaction,
        // so that no lock is left held.
        try {
            execute(QStringLiteral("COMMIT"));
        } catch (...) {
            txDepth_ = 0;
            undone_.reset();
            clearCache();
            sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
            writeLockReleased();
            throw;
        }
        txDepth_ = 0;
        undone_.reset();
        writeLockReleased();
        return;
    }
    execute(QStringLiteral("RELEASE cv_%1").arg(txDepth_ - 1));
    --txDepth_;
}

void Database::rollback()
{
    if (txDepth_ <= 0)
        return;
    --txDepth_;
    if (txDepth_ == 0) {
        undone_.reset();
        clearCache();
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        writeLockReleased();
    } else if (handle_ && sqlite3_get_autocommit(handle_)) {
        // The engine undid the whole transaction already.
        clearCache();
    } else {
        clearCache();   // the savepoint may undo a change of the tables
        execute(QStringLiteral("ROLLBACK TO cv_%1; RELEASE cv_%1").arg(txDepth_));
    }
}

std::int64_t Database::lastInsertKey() const { return handle_ ? sqlite3_last_insert_rowid(handle_) : 0; }
int Database::changes() const { return handle_ ? sqlite3_changes(handle_) : 0; }

// ---------------------------------------------------------------- table definitions

bool Database::tableExists(const QString& table)
{
    return !scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                   {table})
                .isNull();
}

QStringList Database::tableNames()
{
    QStringList out;
    auto rs = openRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                           "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    for (; !rs->eof(); rs->moveNext())
        out << rs->field(0).text();
    return out;
}

std::vector<Column> Database::columns(const QString& table)
{
    enterRead();
    if (!keepDefinitions_)
        return readColumns(table);
    checkDefinitions();
    for (const Definition& d : definitions_)
        if (d.table == table)
            return d.columns;
    std::vector<Column> out = readColumns(table);
    definitions_.push_back({table, out});
    return out;
}

std::vector<Column> Database::readColumns(const QString& table)
{
    std::vector<Column> out;
    const QString sql = QStringLiteral("PRAGMA table_info(%1)").arg(quote_ident(table));
    sqlite3_stmt* st = prepare(sql);
    QString createSql;
    const int first = retrying([&] {
        const int r = sqlite3_step(st);
        if (busy(r))
            sqlite3_reset(st);
        return r;
    });
    for (int r = first; r == SQLITE_ROW; r = sqlite3_step(st)) {
        Column c;
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const QString decl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        const bool pk = sqlite3_column_int(st, 5) != 0;
        DeclInfo info = decl_info(decl, pk);
        c.type = info.type;
        c.size = info.size;
        c.required = sqlite3_column_int(st, 3) != 0 && c.type != Type::YesNo;
        c.defaultValue = parse_default(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)), c.type);
        if (c.type == Type::YesNo && c.defaultValue && !c.defaultValue->toBool())
            c.defaultValue.reset();
        out.push_back(std::move(c));
    }
    sqlite3_finalize(st);
    if (out.empty() && !tableExists(table))
        throw Error(errNoSuchTable, QStringLiteral("Cannot find the input table or query '%1'.").arg(table));
    createSql = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                       {table})
                    .text();
    for (auto& c : out)
        if (createSql.contains(quote_ident(zlen_constraint(c.name))))
            c.allowZeroLength = false;
    return out;
}

QStringList Database::columnNames(const QString& table)
{
    QStringList out;
    for (const auto& c : columns(table))
        out << c.name;
    return out;
}

QString Database::columnName(const QString& table, int position)
{
    const QStringList names = columnNames(table);
    return position >= 0 && position < names.size() ? names[position] : QString();
}

int Database::columnCount(const QString& table) { return int(columnNames(table).size()); }

void Database::createTable(const QString& table, const std::vector<Column>& cols)
{
    QStringList defs;
    for (const auto& c : cols)
        defs << column_sql(c, false);
    clearCache();
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quote_ident(table), defs.join(QStringLiteral(", "))));
}

void Database::appendColumn(const QString& table, const Column& column)
{
    if (column.type == Type::AutoNumber)
        throw Error(errGeneral, QStringLiteral("An AutoNumber column can only be made with its table."));
    clearCache();
    // Rows that exist now hold no value in the new column (a Yes/No column
    // reads No); a default and "required" apply only to rows added later,
    // so they are put in place after the column exists.
    Column added = column;
    if (added.type == Type::YesNo)
        added.defaultValue.reset();   // old rows read No whatever the default
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quote_ident(table), column_sql(added, true)));
    const bool yesDefault = column.type == Type::YesNo && column.defaultValue && column.defaultValue->toBool();
    if (yesDefault || (column.type != Type::YesNo && (column.defaultValue || column.required))) {
        std::vector<Column> cols = columns(table);
        cols.back().defaultValue = column.defaultValue;
        // A rule that old rows would break cannot be kept by the file; the
        // column stays optional and its writers supply the value.
        cols.back().required = false;
        rebuildTable(table, cols);
    }
}

void Database::setTextSize(const QString& table, const QString& column, int size)
{
    std::vector<Column> cols = columns(table);
    bool found = false;
    for (auto& c : cols) {
        if (compare_nocase(c.name, column) == 0) {
            if (c.type != Type::Text)
                throw Error(errDataType, QStringLiteral("Column '%1' of '%2' is not a text column.").arg(column, table));
            c.size = size;
            found = true;
        }
    }
    if (!found)
        throw Error(errItemNotFound, QStringLiteral("Item not found in this collection: column '%1' of '%2'.").arg(column, table));
    rebuildTable(table, cols);
}

void Database::rebuildTable(const QString& table, const std::vector<Column>& cols)
{
    clearCache();
    QStringList indexSql;
    {
        auto rs = openRecordset(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                               "COLLATE NOCASE AND sql IS NOT NULL"),
                                {table});
        for (; !rs->eof(); rs->moveNext())
            indexSql << rs->field(0).text();
    }
    const Value seq = tableExists(QStringLiteral("sqlite_sequence"))
                          ? scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table})
                          : Value();
    QStringList names;
    QStringList defs;
    for (const auto& c : cols) {
        names << quote_ident(c.name);
        defs << column_sql(c, false);
    }
    const QString tmp = QStringLiteral("cv_rebuild_tmp");
    beginTrans();
    try {
        execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quote_ident(tmp), defs.join(QStringLiteral(", "))));
        execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                    .arg(quote_ident(tmp), names.join(QStringLiteral(", ")), quote_ident(table)));
        execute(QStringLiteral("DROP TABLE %1").arg(quote_ident(table)));
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quote_ident(tmp), quote_ident(table)));
        if (!seq.isNull()) {
            // Keys go on from the last one ever given, even in an emptied table.
            const Value now = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
            execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
            execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                    {table, Value(static_cast<long long>(std::max(seq.longOr(0), now.longOr(0))))});
        }
        for (const auto& s : indexSql)
            execute(s);
        commitTrans();
    } catch (...) {
        rollback();
        throw;
    }
}

void Database::createIndex(const QString& table, const QString& name, const QStringList& cols, bool unique)
{
    // The key column is already the table's own index.
    const auto all = columns(table);
    if (cols.size() == 1 && !all.empty() && all.front().type == Type::AutoNumber &&
        compare_nocase(cols.front(), all.front().name) == 0)
        return;
    QStringList q;
    for (const auto& c : cols) {
        // The file's text order ignores case for every letter, the stock
        // sqlite3 tool's only for ASCII: an index on text would look damaged
        // to that tool once a name holds a macron.
        for (const auto& def : all)
            if (compare_nocase(def.name, c) == 0 && (def.type == Type::Text || def.type == Type::Memo))
                throw Error(errGeneral, QStringLiteral("Text column '%1' of '%2' cannot be indexed.").arg(c, table));
        q << quote_ident(c);
    }
    // Index names belong to the whole file, so each carries its table's name.
    execute(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quote_ident(table + QLatin1Char('.') + name),
                     quote_ident(table), q.join(QStringLiteral(", "))));
}

void Database::dropTable(const QString& table)
{
    clearCache();
    execute(QStringLiteral("DROP TABLE %1").arg(quote_ident(table)));
}

// ================================================================ record sets

namespace {

// Memory for the rows of record sets, in blocks of 64 KB. The blocks of record
// sets that are gone are kept for the next ones (up to 8 MB): memory fresh from
// the system costs a page fault for every 4 KB written, which would otherwise
// be most of the time a large read takes.
class BlockPool {
public:
    static constexpr size_t kSize = 64 * 1024;
    static char* take()
    {
        auto& kept = list().blocks;
        if (kept.empty())
            return static_cast<char*>(::operator new(kSize));
        char* p = kept.back();
        kept.pop_back();
        return p;
    }
    static void give(char* p)
    {
        auto& kept = list().blocks;
        if (kept.size() < kKept)
            kept.push_back(p);
        else
            ::operator delete(p);
    }

private:
    static constexpr size_t kKept = 128;
    struct List {
        std::vector<char*> blocks;
        ~List()
        {
            for (char* p : blocks)
                ::operator delete(p);
        }
    };
    static List& list()
    {
        thread_local List kept;
        return kept;
    }
};

}  // namespace

// The rows of a record set, kept as bytes: each cell a tag and its data, in
// blocks that are never moved. A cell becomes a Value when it is first read,
// and the current row's values are kept until another row is read. A row that
// update() adds or changes is written anew at the end, and its place points
// there from then on.
class Recordset::Rows {
public:
    explicit Rows(int columns)
        : columns_(columns), cells_(size_t(columns)), storedAt_(size_t(columns)), current_(size_t(columns)),
          decoded_(size_t(columns), 0), cellAt_(size_t(columns))
    {
    }
    ~Rows()
    {
        for (std::uint32_t* chunk : moreRefs_)
            BlockPool::give(reinterpret_cast<char*>(chunk));
        for (const Block& b : blocks_)
            release(b);
    }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    int count() const { return count_; }

    // Appends the statement's current row; each column is brought to the
    // kind its declared type asks for.
    void read(sqlite3_stmt* st, const std::vector<Type>& hints, const std::vector<char>& hinted)
    {
        // The columns' values are looked at once each (the statement is this
        // connection's own, read on this thread only).
        size_t bound = 0;
        for (int i = 0; i < columns_; ++i) {
            Cell& c = cells_[size_t(i)];
            sqlite3_value* v = sqlite3_column_value(st, i);
            c.type = sqlite3_value_type(v);
            c.value = v;
            if (c.type == SQLITE_TEXT) {
                c.data = sqlite3_value_text(v);
                c.bytes = sqlite3_value_bytes(v);
                bound += size_t(c.bytes);
            } else if (c.type == SQLITE_BLOB) {
                c.data = sqlite3_value_blob(v);
                c.bytes = sqlite3_value_bytes(v);
                bound += size_t(c.bytes);
            }
            bound += kMaxCell;
        }
        char* const start = room(bound);
        char* p = start;
        for (int i = 0; i < columns_; ++i) {
            const Cell& c = cells_[size_t(i)];
            const bool h = hinted[size_t(i)] != 0;
            const Type hint = hints[size_t(i)];
            switch (c.type) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 n = sqlite3_value_int64(c.value);
                if (h && hint == Type::Currency)
                    put_number(p, tCurrency, n * 10000);
                else if (h && (hint == Type::Single || hint == Type::Double))
                    put_double(p, tDouble, double(n));
                else if (h && hint == Type::YesNo)
                    put_number(p, tInteger, n ? -1 : 0);
                else if (h && (hint == Type::Text || hint == Type::Memo))
                    put_number(p, tIntegerText, n);
                else
                    put_number(p, tInteger, n);
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_value_double(c.value);
                if (h && hint == Type::Currency && Currency::fits(d))
                    put_number(p, tCurrency, Currency::fromDouble(d).scaled);
                else if (h && (hint == Type::Text || hint == Type::Memo))
                    put_double(p, tDoubleText, d);
                else
                    put_double(p, tDouble, d);
                break;
            }
            case SQLITE_TEXT:
                put_bytes(p, h && hint == Type::DateTime ? tDateText : tText, c.data, c.bytes);
                break;
            case SQLITE_BLOB:
                put_bytes(p, tBlob, c.data, c.bytes);
                break;
            default:
                *p++ = char(tNull);
                break;
            }
        }
        push_ref(place_of(start));
        used_ += size_t(p - start);
    }

    // Writes a row of values at the end, each cell as its value's kind; the
    // key column's cell has room for any key, so that set_key() can fill it
    // in once the file has given it. The row is not yet one of the rows:
    // append() or replace() makes it one, forget_stored() gives its room back.
    void store(const std::vector<Value>& values, int keyCol)
    {
        size_t bound = 0;
        for (const Value& v : values) {
            if (v.kind() == Value::Kind::Text)
                bound += size_t(v.text().size()) * 3;
            else if (v.kind() == Value::Kind::Blob)
                bound += size_t(v.toBlob().size());
            bound += kMaxCell;
        }
        markBlocks_ = blocks_.size();
        markUsed_ = used_;
        char* const start = room(bound);
        char* p = start;
        for (int i = 0; i < columns_; ++i) {
            storedAt_[size_t(i)] = p;
            const Value& v = values[size_t(i)];
            if (i == keyCol) {
                *p++ = char(tKey);
                const std::int64_t n = v.isNull() ? 0 : v.toLong();
                std::memcpy(p, &n, sizeof n);
                p += sizeof n;
                continue;
            }
            switch (v.kind()) {
            case Value::Kind::Null: *p++ = char(tNull); break;
            case Value::Kind::Integer: put_number(p, tInteger, v.toLong()); break;
            case Value::Kind::Double: put_double(p, tDouble, v.toDouble()); break;
            case Value::Kind::Currency: put_number(p, tCurrency, v.toCurrency().scaled); break;
            case Value::Kind::Text: {
                // The text goes in after room for its length, which is then
                // written before it.
                char* text = p + 1 + kMaxVarint;
                QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
                const char* end = utf8.appendToBuffer(text, v.text());
                const size_t n = size_t(end - text);
                *p++ = char(tText);
                put_varint(p, n);
                std::memmove(p, text, n);
                p += n;
                break;
            }
            case Value::Kind::DateTime: {
                const QDateTime d = v.toDateTime();
                if (!d.isValid()) {
                    *p++ = char(tNoDate);
                    break;
                }
                *p++ = char(tDateTime);
                put_varint(p, zigzag(d.date().toJulianDay()));
                put_varint(p, std::uint64_t(d.time().msecsSinceStartOfDay()));
                break;
            }
            case Value::Kind::Blob: {
                const QByteArray b = v.toBlob();
                put_bytes(p, tBlob, b.constData(), int(b.size()));
                break;
            }
            }
        }
        storedRef_ = place_of(start);
        used_ += size_t(p - start);
    }

    void set_key(std::int64_t key)
    {
        for (int i = 0; i < columns_; ++i)
            if (Tag(*storedAt_[size_t(i)]) == tKey)
                std::memcpy(storedAt_[size_t(i)] + 1, &key, sizeof key);
    }

    // Binds cell `col` of the row last stored as the statement's parameter.
    int bind_stored(sqlite3_stmt* st, int param, int col) const
    {
        const char* p = storedAt_[size_t(col)];
        std::uint64_t v = 0;
        double d = 0;
        const Tag t = Tag(*p++);
        switch (t) {
        case tNull:
        case tNoDate:
            // A date that is none is written as the empty text, as always.
            return t == tNull ? sqlite3_bind_null(st, param) : sqlite3_bind_text(st, param, "", 0, SQLITE_STATIC);
        case tInteger:
            varint(p, v);
            return sqlite3_bind_int64(st, param, unzigzag(v));
        case tKey: {
            std::int64_t n;
            std::memcpy(&n, p, sizeof n);
            return sqlite3_bind_int64(st, param, n);
        }
        case tCurrency:
            varint(p, v);
            return sqlite3_bind_double(st, param, double(unzigzag(v)) / 10000.0);
        case tDouble:
            std::memcpy(&d, p, sizeof d);
            return sqlite3_bind_double(st, param, d);
        case tText:
            p = varint(p, v);
            return sqlite3_bind_text(st, param, p, int(v), SQLITE_STATIC);
        case tBlob:
            p = varint(p, v);
            return sqlite3_bind_blob(st, param, p, int(v), SQLITE_STATIC);
        case tDateTime: {
            const QByteArray text =
                date_time(p).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            return sqlite3_bind_text(st, param, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        case tIntegerText:
        case tDoubleText:
        case tDateText:
            break;   // only rows read from the file hold these
        }
        return sqlite3_bind_null(st, param);
    }

    void append() { push_ref(storedRef_); }
    void replace(int row)
    {
        ref(row) = storedRef_;
        if (cachedRow_ == row)
            cachedRow_ = -1;
    }
    // Gives back the room of the row last stored (its update failed).
    void forget_stored()
    {
        while (blocks_.size() > markBlocks_) {
            release(blocks_.back());
            blocks_.pop_back();
        }
        used_ = markUsed_;
    }

    const Value& at(int row, int col) const
    {
        const std::uint32_t r = ref(row);
        const char* base = blocks_[r >> 16].data + (r & 0xFFFF);
        if (cachedRow_ != row) {
            const char* p = base;
            for (int i = 0; i < columns_; ++i) {
                cellAt_[size_t(i)] = std::uint32_t(p - base);
                p = skip(p);
            }
            std::fill(decoded_.begin(), decoded_.end(), 0);
            cachedRow_ = row;
        }
        if (!decoded_[size_t(col)]) {
            current_[size_t(col)] = decode(base + cellAt_[size_t(col)]);
            decoded_[size_t(col)] = 1;
        }
        return current_[size_t(col)];
    }

private:
    // What a cell holds. Numbers are kept as variable-length whole numbers
    // (small ones take one byte) or as the eight bytes of a double; text and
    // binary data as their length and bytes.
    enum Tag : unsigned char {
        tNull,
        tInteger,
        tCurrency,      // ten-thousandths
        tIntegerText,   // a number stored in a text column: read as its text
        tDouble,
        tDoubleText,
        tText,
        tDateText,      // text of a date column: read as a date when it is one
        tBlob,
        tDateTime,      // day number and milliseconds of the day
        tNoDate,        // a date value that is no valid date
        tKey,           // eight bytes, so that a new row's key can be filled in
    };
    struct Block {
        char* data;
        size_t size;
        bool pooled;
    };
    // A column of the statement's current row, while it is read.
    struct Cell {
        sqlite3_value* value = nullptr;
        int type = SQLITE_NULL;
        const void* data = nullptr;
        int bytes = 0;
    };
    // A row is found by its block (the high bits) and its place in the block
    // (the low 16 bits: no block but a one-row block is larger than 64 KB).
    static constexpr size_t kMaxBlocks = 0x10000;
    static constexpr size_t kFirstBlock = 256;
    static constexpr size_t kMaxVarint = 10;
    static constexpr size_t kMaxCell = 1 + 2 * kMaxVarint;   // a cell's bytes beyond its text or data
    static constexpr int kRefsPerChunk = int(BlockPool::kSize / sizeof(std::uint32_t));

    std::uint32_t place_of(const char* start) const
    {
        return std::uint32_t((blocks_.size() - 1) << 16 | size_t(start - blocks_.back().data));
    }
    std::uint32_t& ref(int row) const
    {
        std::uint32_t* chunk = row < kRefsPerChunk ? const_cast<std::uint32_t*>(first_.data())
                                                   : moreRefs_[size_t(row / kRefsPerChunk - 1)];
        return chunk[row % kRefsPerChunk];
    }
    void push_ref(std::uint32_t r)
    {
        if (count_ < kRefsPerChunk) {
            first_.push_back(r);
        } else {
            if (count_ % kRefsPerChunk == 0)
                moreRefs_.push_back(reinterpret_cast<std::uint32_t*>(BlockPool::take()));
            moreRefs_.back()[count_ % kRefsPerChunk] = r;
        }
        ++count_;
    }

    // Room for a row of at most `bound` bytes at the end of the last block.
    // Small record sets start with small blocks; a row larger than a block
    // has one of its own.
    char* room(size_t bound)
    {
        if (blocks_.empty() || blocks_.back().size - used_ < bound) {
            const size_t count = blocks_.size();
            if (count >= kMaxBlocks)
                throw Error(errGeneral, QStringLiteral("The record set is too large to be read."));
            Block b;
            if (bound > BlockPool::kSize)
                b = {new char[bound], bound, false};
            else if (const size_t small = count < 4 ? kFirstBlock << (2 * count) : 0; count < 4 && bound <= small)
                b = {new char[small], small, false};
            else
                b = {BlockPool::take(), BlockPool::kSize, true};
            blocks_.push_back(b);
            used_ = 0;
        }
        return blocks_.back().data + used_;
    }
    static void release(const Block& b)
    {
        if (b.pooled)
            BlockPool::give(b.data);
        else
            delete[] b.data;
    }

    static std::uint64_t zigzag(std::int64_t n) { return (std::uint64_t(n) << 1) ^ std::uint64_t(n >> 63); }
    static std::int64_t unzigzag(std::uint64_t v) { return std::int64_t(v >> 1) ^ -std::int64_t(v & 1); }

    static void put_varint(char*& p, std::uint64_t v)
    {
        while (v >= 0x80) {
            *p++ = char(v | 0x80);
            v >>= 7;
        }
        *p++ = char(v);
    }
    static void put_number(char*& p, Tag t, std::int64_t n)
    {
        *p++ = char(t);
        // Zigzag, so that small negative numbers stay short too.
        put_varint(p, zigzag(n));
    }
    static void put_double(char*& p, Tag t, double d)
    {
        *p++ = char(t);
        std::memcpy(p, &d, sizeof d);
        p += sizeof d;
    }
    static void put_bytes(char*& p, Tag t, const void* data, int n)
    {
        *p++ = char(t);
        put_varint(p, std::uint64_t(n));
        if (n > 0)
            std::memcpy(p, data, size_t(n));
        p += n;
    }

    static const char* varint(const char* p, std::uint64_t& v)
    {
        v = 0;
        for (int shift = 0;; shift += 7) {
            const auto b = static_cast<unsigned char>(*p++);
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80))
                return p;
        }
    }
    static QDateTime date_time(const char* p)
    {
        std::uint64_t day, ms;
        p = varint(p, day);
        varint(p, ms);
        return QDateTime(QDate::fromJulianDay(unzigzag(day)), QTime::fromMSecsSinceStartOfDay(int(ms)));
    }

    static const char* skip(const char* p)
    {
        std::uint64_t v;
        switch (Tag(*p++)) {
        case tNull:
        case tNoDate: return p;
        case tInteger:
        case tCurrency:
        case tIntegerText: return varint(p, v);
        case tDouble:
        case tDoubleText:
        case tKey: return p + 8;
        case tText:
        case tDateText:
        case tBlob: p = varint(p, v); return p + v;
        case tDateTime: return varint(varint(p, v), v);
        }
        return p;
    }

    static Value decode(const char* p)
    {
        const Tag t = Tag(*p++);
        std::uint64_t v = 0;
        double d = 0;
        std::int64_t n = 0;
        switch (t) {
        case tNull: return Value();
        case tInteger: varint(p, v); return Value(static_cast<long long>(unzigzag(v)));
        case tKey: std::memcpy(&n, p, sizeof n); return Value(static_cast<long long>(n));
        case tCurrency: varint(p, v); return Value(Currency{unzigzag(v)});
        case tIntegerText: varint(p, v); return Value(QString::number(unzigzag(v)));
        case tDouble: std::memcpy(&d, p, sizeof d); return Value(d);
        case tDoubleText: std::memcpy(&d, p, sizeof d); return Value(Value(d).text());
        case tDateTime: return Value(date_time(p));
        case tNoDate: return Value(QDateTime());
        case tText:
        case tDateText:
        case tBlob: break;
        }
        p = varint(p, v);
        if (t == tBlob)
            return Value(QByteArray(p, qsizetype(v)));
        QString s = QString::fromUtf8(p, qsizetype(v));
        if (t == tDateText) {
            QDateTime date = parse_date(s);
            if (date.isValid())
                return Value(date);
        }
        return Value(std::move(s));
    }

    int columns_;
    std::vector<std::uint32_t> first_;        // where the first rows are
    std::vector<std::uint32_t*> moreRefs_;    // and the others, in blocks of the pool
    int count_ = 0;
    std::vector<Block> blocks_;
    size_t used_ = 0;   // of the last block
    std::vector<Cell> cells_;
    // The row last stored: where it and its cells are, and what to give back.
    std::uint32_t storedRef_ = 0;
    std::vector<char*> storedAt_;
    size_t markBlocks_ = 0, markUsed_ = 0;
    mutable int cachedRow_ = -1;
    mutable std::vector<Value> current_;
    mutable std::vector<char> decoded_;
    mutable std::vector<std::uint32_t> cellAt_;
};

namespace {

// Whether a statement, once run, still gives the columns it gave when it was
// made (the engine makes a statement again when the tables changed).
bool same_shape(sqlite3_stmt* st, const QStringList& names)
{
    if (sqlite3_column_count(st) != names.size())
        return false;
    for (int i = 0; i < names.size(); ++i)
        if (QString::fromUtf8(sqlite3_column_name(st, i)) != names[i])
            return false;
    return true;
}

// Whether a record set is being read again for a changed table (once only).
thread_local int reopening = 0;

}  // namespace

std::unique_ptr<Recordset> Database::openRecordset(const QString& sql, const std::vector<Value>& params)
{
    enterRead();
    std::unique_ptr<Recordset> rs(new Recordset(*this));
    rs->sql_ = sql;
    // The statement is kept prepared for the next record set of the same
    // text; while it runs it is out of the cache, so that a record set
    // opened meanwhile (by a handler that runs during a wait) makes its own.
    sqlite3_stmt* st = nullptr;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->sql == sql) {
            st = it->stmt;
            cache_.erase(it);
            break;
        }
    }
    if (!st)
        st = prepare(sql);
    sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 1);
    Bound keep;
    try {
        bind(st, params, keep);
        const int n = sqlite3_column_count(st);
        // Which table do the columns come from? One table with its key among
        // the columns makes the record set updatable.
        QString table;
        bool oneTable = n > 0;
        for (int i = 0; i < n && oneTable; ++i) {
            const char* t = sqlite3_column_table_name(st, i);
            const char* dbn = sqlite3_column_database_name(st, i);
            if (!t || !dbn || std::strcmp(dbn, "main") != 0) {
                oneTable = false;
                break;
            }
            const QString tn = QString::fromUtf8(t);
            if (table.isEmpty())
                table = tn;
            else if (table != tn)
                oneTable = false;
        }
        std::vector<Type> hints(size_t(n), Type::Text);
        std::vector<char> hinted(size_t(n), 0);
        rs->tableCol_.assign(size_t(n), -1);
        for (int i = 0; i < n; ++i)
            rs->names_ << QString::fromUtf8(sqlite3_column_name(st, i));
        if (oneTable && !table.startsWith(QLatin1String("sqlite_"))) {
            std::vector<Column> cols = columns(table);
            for (int i = 0; i < n; ++i) {
                const QString origin = QString::fromUtf8(sqlite3_column_origin_name(st, i));
                for (size_t k = 0; k < cols.size(); ++k) {
                    if (cols[k].name == origin) {
                        rs->tableCol_[size_t(i)] = int(k);
                        hints[size_t(i)] = cols[k].type;
                        hinted[size_t(i)] = 1;
                        if (cols[k].type == Type::AutoNumber)
                            rs->keyCol_ = i;
                        break;
                    }
                }
            }
            if (rs->keyCol_ >= 0) {
                rs->table_ = table;
                rs->types_.clear();
                for (const auto& c : cols)
                    rs->types_.push_back(c.type);
                rs->tableCols_ = std::move(cols);
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const char* decl = sqlite3_column_decltype(st, i);
                if (decl) {
                    DeclInfo info = decl_info(QString::fromUtf8(decl), false);
                    if (info.known) {
                        hints[size_t(i)] = info.type;
                        hinted[size_t(i)] = 1;
                    }
                }
            }
        }
        int rc;
        rs->rows_ = std::make_unique<Recordset::Rows>(n);
        rc = retrying([&] {
            int r;
            while ((r = sqlite3_step(st)) == SQLITE_ROW)
                rs->rows_->read(st, hints, hinted);
            if (r != SQLITE_DONE)
                sqlite3_reset(st);
            return r;
        });
        if (rc != SQLITE_DONE)
            raise(rc, sql);
        if (sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) > 0 && !same_shape(st, rs->names_) &&
            reopening == 0) {
            // Another copy changed the table after the statement was made:
            // the engine made it again for the new columns while it ran, so
            // the rows were read to the old ones. Read again, now that the
            // connection knows the new table.
            sqlite3_finalize(st);
            st = nullptr;
            ++reopening;
            try {
                rs = openRecordset(sql, params);
            } catch (...) {
                --reopening;
                throw;
            }
            --reopening;
            return rs;
        }
        rs->deleted_.assign(size_t(rs->rows_->count()), 0);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (handle_) {
            keep_statement(cache_, sql, st);
        } else {
            sqlite3_finalize(st);
        }
        st = nullptr;
    } catch (...) {
        sqlite3_finalize(st);
        throw;
    }
    rs->pos_ = 0;
    return rs;
}

Recordset::Recordset(Database& db) : db_(&db) {}
Recordset::~Recordset() = default;

void Recordset::close()
{
    closed_ = true;
    rows_ = std::make_unique<Rows>(int(names_.size()));
    deleted_.clear();
}

bool Recordset::eof() const { return pos_ >= int(deleted_.size()); }
bool Recordset::bof() const { return bof_ || deleted_.empty(); }

int Recordset::recordCount() const
{
    return int(std::count(deleted_.begin(), deleted_.end(), 0));
}

void Recordset::moveFirst()
{
    pos_ = 0;
    bof_ = false;
    while (pos_ < int(deleted_.size()) && deleted_[size_t(pos_)])
        ++pos_;
}

void Recordset::moveNext()
{
    if (eof())
        throw Error(errNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
    bof_ = false;
    ++pos_;
    while (pos_ < int(deleted_.size()) && deleted_[size_t(pos_)])
        ++pos_;
}

void Recordset::movePrevious()
{
    --pos_;
    while (pos_ >= 0 && deleted_[size_t(pos_)])
        --pos_;
    if (pos_ < 0) {
        pos_ = 0;
        bof_ = true;
    }
}

void Recordset::moveLast()
{
    pos_ = int(deleted_.size()) - 1;
    while (pos_ >= 0 && deleted_[size_t(pos_)])
        --pos_;
    if (pos_ < 0)
        pos_ = int(deleted_.size());
    bof_ = false;
}

QString Recordset::fieldName(int i) const
{
    if (i < 0 || i >= names_.size())
        throw Error(errItemNotFound, QStringLiteral("Item not found in this collection (field %1).").arg(i),
                    QStringLiteral("DAO.Fields"));
    return names_[i];
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (compare_nocase(names_[i], name) == 0)
            return i;
    return -1;
}

int Recordset::colIndex(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(errItemNotFound, QStringLiteral("Item not found in this collection (field '%1').").arg(name),
                    QStringLiteral("DAO.Fields"));
    return i;
}

void Recordset::requireCurrent() const
{
    if (bof_ || eof())
        throw Error(errNoCurrentRecord, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
    if (deleted_[size_t(pos_)])
        throw Error(3167, QStringLiteral("Record is deleted."), QStringLiteral("DAO.Recordset"));
}

const Value& Recordset::field(int i) const
{
    if (i < 0 || i >= names_.size())
        throw Error(errItemNotFound, QStringLiteral("Item not found in this collection (field %1).").arg(i),
                    QStringLiteral("DAO.Fields"));
    if (mode_ != EditMode::None)
        return buffer_[size_t(i)];
    requireCurrent();
    return rows_->at(pos_, i);
}

const Value& Recordset::field(const QString& name) const { return field(colIndex(name)); }

namespace {

// Brings a value to the form a column of the given kind keeps.
Value coerce(const Value& v, const Column& c)
{
    const auto conversion = [&]() -> Error {
        return Error(errConversion, QStringLiteral("Data type conversion error: '%1' cannot be stored in '%2' (%3).")
                               .arg(v.text(), c.name, type_name(c.type)),
                     QStringLiteral("DAO.Field"));
    };
    if (c.type == Type::YesNo) {
        if (v.isNull())
            return Value(0);
        try {
            return Value(static_cast<long long>(v.toBool() ? -1 : 0));
        } catch (const Error&) {
            throw conversion();
        }
    }
    if (v.isNull())
        return v;
    const bool emptyText = v.kind() == Value::Kind::Text && v.text().trimmed().isEmpty();
    try {
        switch (c.type) {
        case Type::Text:
        case Type::Memo: {
            QString s = v.text();
            if (c.type == Type::Text && !text::fits(s, c.size))
                throw Error(errFieldTooSmall,
                            QStringLiteral("The field '%1' is too small to accept the amount of data you attempted to "
                                           "add. Try inserting or pasting less data.")
                                .arg(c.name),
                            QStringLiteral("DAO.Field"));
            return Value(s);
        }
        case Type::Byte:
        case Type::Integer:
        case Type::Long:
        case Type::AutoNumber: {
            if (emptyText)
                return Value();
            // A key, the table's own or one naming another table's record
            // ([Student ID], [Employer ID]), is held in the 64 bits SQLite
            // gives a row's key: a record another program added past 2^31
            // is written back under its own key. A number beyond those 64
            // bits is refused, never wrapped round to another record's key.
            const bool key = c.type == Type::AutoNumber ||
                             (c.type == Type::Long && c.name.endsWith(QStringLiteral("ID"), Qt::CaseInsensitive));
            bool whole = v.kind() != Value::Kind::Double && v.kind() != Value::Kind::Text;
            if (v.kind() == Value::Kind::Text)
                v.text().trimmed().toLongLong(&whole);
            if (key && !whole) {
                const double d = v.toDouble();
                if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
                    throw Error(errOverflow, QStringLiteral("Numeric field overflow in '%1'.").arg(c.name),
                                QStringLiteral("DAO.Field"));
            }
            const std::int64_t n = v.toLong();
            const bool fits = c.type == Type::Byte      ? (n >= 0 && n <= 255)
                              : c.type == Type::Integer ? (n >= -32768 && n <= 32767)
                              : key                     ? true
                                                        : (n >= INT32_MIN && n <= INT32_MAX);
            if (!fits)
                throw Error(errOverflow, QStringLiteral("Numeric field overflow in '%1'.").arg(c.name), QStringLiteral("DAO.Field"));
            return Value(static_cast<long long>(n));
        }
        case Type::Single:
            if (emptyText)
                return Value();
            return Value(double(float(v.toDouble())));
        case Type::Double:
            if (emptyText)
                return Value();
            return Value(v.toDouble());
        case Type::Currency:
            if (emptyText)
                return Value();
            return Value(v.toCurrency());
        case Type::DateTime:
            if (emptyText)
                return Value();
            return Value(v.toDateTime());
        case Type::YesNo: break;
        }
    } catch (const Error& e) {
        if (e.number() == errFieldTooSmall || e.number() == errOverflow)
            throw;
        throw conversion();
    }
    return v;
}

}  // namespace

void Recordset::set(int i, const Value& v)
{
    if (mode_ == EditMode::None)
        throw Error(errNotEditing, QStringLiteral("Update or CancelUpdate without AddNew or Edit."),
                    QStringLiteral("DAO.Field"));
    if (i < 0 || i >= names_.size())
        throw Error(errItemNotFound, QStringLiteral("Item not found in this collection (field %1).").arg(i),
                    QStringLiteral("DAO.Fields"));
    const int tc = tableCol_[size_t(i)];
    if (tc < 0)
        throw Error(errReadOnly, QStringLiteral("Field '%1' cannot be updated.").arg(names_[i]), QStringLiteral("DAO.Field"));
    const Column& c = tableCols_[size_t(tc)];
    if (c.type == Type::AutoNumber)
        throw Error(3164, QStringLiteral("Field '%1' cannot be updated.").arg(names_[i]), QStringLiteral("DAO.Field"));
    buffer_[size_t(i)] = coerce(v, c);
    dirty_[size_t(i)] = 1;
}

void Recordset::set(const QString& name, const Value& v) { set(colIndex(name), v); }

void Recordset::addNew()
{
    if (!updatable())
        throw Error(errReadOnly, QStringLiteral("Cannot update. Database or object is read-only."),
                    QStringLiteral("DAO.Recordset"));
    buffer_.assign(size_t(names_.size()), Value());
    dirty_.assign(size_t(names_.size()), 0);
    for (int i = 0; i < names_.size(); ++i) {
        const int tc = tableCol_[size_t(i)];
        if (tc < 0)
            continue;
        const Column& c = tableCols_[size_t(tc)];
        if (c.type == Type::YesNo)
            buffer_[size_t(i)] = Value(static_cast<long long>(c.defaultValue && c.defaultValue->toBool() ? -1 : 0));
        else if (c.defaultValue)
            buffer_[size_t(i)] = coerce(*c.defaultValue, c);
        if (c.type != Type::AutoNumber)
            dirty_[size_t(i)] = 1;
    }
    mode_ = EditMode::Add;
}

void Recordset::edit()
{
    if (!updatable())
        throw Error(errReadOnly, QStringLiteral("Cannot update. Database or object is read-only."),
                    QStringLiteral("DAO.Recordset"));
    requireCurrent();
    buffer_.resize(size_t(names_.size()));
    for (int i = 0; i < names_.size(); ++i)
        buffer_[size_t(i)] = rows_->at(pos_, i);
    dirty_.assign(size_t(names_.size()), 0);
    mode_ = EditMode::Edit;
}

void Recordset::cancelUpdate()
{
    mode_ = EditMode::None;
    buffer_.clear();
    dirty_.clear();
}

static QString ident(const QString& n)
{
    QString q = n;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void Recordset::update()
{
    if (mode_ == EditMode::None)
        throw Error(errNotEditing, QStringLiteral("Update or CancelUpdate without AddNew or Edit."),
                    QStringLiteral("DAO.Recordset"));
    const bool add = mode_ == EditMode::Add;
    if (!add && std::find(dirty_.begin(), dirty_.end(), 1) == dirty_.end()) {
        // An edit that changed nothing writes nothing.
        lastKey_ = rows_->at(pos_, keyCol_).toLong();
        cancelUpdate();
        return;
    }
    // The statement text depends only on which columns changed; repeated adds
    // reuse it (and the connection's prepared statement).
    if (mode_ != lastMode_ || dirty_ != lastShape_) {
        lastShape_ = dirty_;
        lastMode_ = mode_;
        lastSql_ = statementFor(add);
    }
    // The row is written into the record set first and bound from there, so
    // that its text is made once.
    rows_->store(buffer_, keyCol_);
    sqlite3_stmt* st = nullptr;
    try {
        const QString sql = lastSql_;   // handlers run while it waits may add or edit
        db_->leaveRead();
        const int rc = db_->retrying([&] {
            st = db_->cached(sql);
            int param = 1;
            for (int i = 0; i < names_.size(); ++i) {
                if (dirty_[size_t(i)]) {
                    const int r = rows_->bind_stored(st, param++, i);
                    if (r != SQLITE_OK)
                        db_->raise(r);
                }
            }
            if (!add) {
                const int r = rows_->bind_stored(st, param, keyCol_);
                if (r != SQLITE_OK)
                    db_->raise(r);
            }
            const int r = sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);   // no binding outlives this call
            return r;
        });
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            db_->raise(rc, lastSql_);
    } catch (...) {
        if (st)
            sqlite3_clear_bindings(st);
        rows_->forget_stored();
        throw;
    }
    if (add) {
        lastKey_ = db_->lastInsertKey();
        rows_->set_key(lastKey_);
        rows_->append();
        deleted_.push_back(0);
        // The new record becomes the current one, so its key is at hand.
        pos_ = int(deleted_.size()) - 1;
        bof_ = false;
    } else {
        lastKey_ = rows_->at(pos_, keyCol_).toLong();
        rows_->replace(pos_);
    }
    mode_ = EditMode::None;
    buffer_.clear();
    dirty_.clear();
}

QString Recordset::statementFor(bool add) const
{
    QStringList cols;
    for (int i = 0; i < names_.size(); ++i)
        if (dirty_[size_t(i)])
            cols << ident(tableCols_[size_t(tableCol_[size_t(i)])].name);
    if (add) {
        if (cols.isEmpty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(ident(table_));
        QStringList marks;
        for (int k = 0; k < cols.size(); ++k)
            marks << QStringLiteral("?");
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(ident(table_), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    QStringList sets;
    for (const auto& c : cols)
        sets << c + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
        .arg(ident(table_), sets.join(QStringLiteral(", ")), ident(tableCols_[size_t(tableCol_[size_t(keyCol_)])].name));
}

void Recordset::remove()
{
    if (!updatable())
        throw Error(errReadOnly, QStringLiteral("Cannot update. Database or object is read-only."),
                    QStringLiteral("DAO.Recordset"));
    if (mode_ != EditMode::None)
        cancelUpdate();
    requireCurrent();
    const Value key = rows_->at(pos_, keyCol_);
    db_->runCached(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                       .arg(ident(table_), ident(tableCols_[size_t(tableCol_[size_t(keyCol_)])].name)),
                   {key});
    deleted_[size_t(pos_)] = 1;
}

void Database::runCached(const QString& sql, const std::vector<Value>& params)
{
    leaveRead();
    const int rc = retrying([&] {
        sqlite3_stmt* st = cached(sql);
        Bound keep;
        try {
            bind(st, params, keep);
        } catch (...) {
            sqlite3_clear_bindings(st);
            throw;
        }
        const int r = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return r;
    });
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        raise(rc, sql);
}

// ================================================================ whole-database copies

namespace {

[[noreturn]] void backup_failed(int rc, sqlite3* h, const QString& target)
{
    const QString why = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString src = QStringLiteral("DAO.Database");
    if (no_room(rc, h ? sqlite3_extended_errcode(h) : rc, h ? sqlite3_system_errno(h) : 0, target))
        throw Error(errDiskFull, QStringLiteral("The disk is full: '%1' cannot be written whole.").arg(target), src);
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Error(errLocked,
                    QStringLiteral("Couldn't copy the database to '%1': another user holds it (%2).").arg(target, why),
                    src);
    case SQLITE_READONLY:
        throw Error(errReadOnly,
                    QStringLiteral("Cannot update '%1'. The file or its folder is read-only (%2).").arg(target, why), src);
    case SQLITE_CANTOPEN:
        throw Error(errCannotOpen, QStringLiteral("The file '%1' cannot be made or opened (%2).").arg(target, why), src);
    case SQLITE_NOTADB:
        throw Error(errNotDatabase, QStringLiteral("Unrecognized database format '%1'.").arg(target), src);
    default:
        throw Error(errGeneral, QStringLiteral("The database could not be copied to '%1' (%2).").arg(target, why), src);
    }
}

// Copies the whole file in one step: the picture is taken under one read
// lock, so rows written meanwhile by others are either all in or out. A
// source busy with another's write is waited for until `waitMs` have passed
// since `waited` began. Returns the last step's result.
int backup_whole(sqlite3_backup* b, const QElapsedTimer& waited, int waitMs)
{
    for (;;) {
        const int rc = sqlite3_backup_step(b, -1);
        const int primary = rc & 0xff;
        if ((primary == SQLITE_BUSY || primary == SQLITE_LOCKED) && waited.elapsed() < waitMs) {
            QThread::msleep(20);
            continue;
        }
        return rc;
    }
}

}  // namespace

void backup(Database& source, const QString& target, int waitMs, const std::function<void()>& readBack,
            QByteArray* earlier, bool* copied)
{
    if (copied)
        *copied = false;
    if (!source.handle())
        throw Error(errGeneral, QStringLiteral("The database is not open."));
    set_up_engine();
    sqlite3* dest = nullptr;
    const QByteArray p = QFile::encodeName(target);
    int rc = sqlite3_open_v2(p.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    struct Closer {
        sqlite3*& h;
        ~Closer() { sqlite3_close_v2(h); }
    } closer{dest};
    if (rc != SQLITE_OK)
        backup_failed(rc, dest, target);
    sqlite3_extended_result_codes(dest, 1);
    QElapsedTimer waited;
    waited.start();
    // The target is written in the journal mode every open gives it: a
    // journal left beside it by another account's write that died is played
    // back as the mode is set, and the target's own journal is kept, where
    // journals are kept. Another program that holds the target is waited
    // for here as below.
    if (journal_kept(target)) {
        for (;;) {
            rc = pragma(dest, "PRAGMA journal_mode = TRUNCATE");
            if (rc == SQLITE_OK) {
                share_journal(target);
                break;
            }
            const int primary = rc & 0xff;
            if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED)
                break;   // the copy below says what is wrong with the target
            if (waited.elapsed() >= waitMs)
                backup_failed(rc, nullptr, target);
            QThread::msleep(20);
        }
    }
    sqlite3_exec(dest, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (earlier) {
        earlier->clear();
        for (;;) {
            sqlite3_int64 size = 0;
            unsigned char* bytes = sqlite3_serialize(dest, "main", &size, 0);
            if (bytes) {
                *earlier = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
                sqlite3_free(bytes);
                break;
            }
            rc = sqlite3_errcode(dest);
            const int primary = rc & 0xff;
            if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED)
                break;   // a target without a database: nothing to put back
            if (waited.elapsed() >= waitMs)
                backup_failed(rc, nullptr, target);
            QThread::msleep(20);
        }
    }
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", source.handle(), "main");
    if (!b)
        backup_failed(sqlite3_errcode(dest), dest, target);
    rc = backup_whole(b, waited, waitMs);
    const int finish = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        backup_failed(rc, (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? nullptr : dest, target);
    if (finish != SQLITE_OK)
        backup_failed(finish, dest, target);
    if (copied)
        *copied = true;
    if (readBack) {
        // The copy is read back under the target's write lock, taken again
        // at once: readers may read it, nobody may change it meanwhile.
        for (;;) {
            rc = sqlite3_exec(dest, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            const int primary = rc & 0xff;
            if (rc == SQLITE_OK)
                break;
            if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED)
                // The copy is in the target; it is the reading of it that failed.
                throw Error(errDiskIO,
                            QStringLiteral("'%1' could not be read back once the copy was in it (%2).")
                                .arg(target, QString::fromUtf8(sqlite3_errmsg(dest))),
                            QStringLiteral("DAO.Database"));
            if (waited.elapsed() >= waitMs)
                backup_failed(rc, dest, target);
            QThread::msleep(20);
        }
        try {
            readBack();
        } catch (...) {
            sqlite3_exec(dest, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        sqlite3_exec(dest, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    rc = sqlite3_close_v2(dest);
    dest = nullptr;
    if (rc != SQLITE_OK)
        backup_failed(rc, nullptr, target);
}

QByteArray image(Database& source, int waitMs)
{
    if (!source.handle())
        throw Error(errGeneral, QStringLiteral("The database is not open."));
    set_up_engine();
    const QString what = source.path();
    sqlite3* mem = nullptr;
    int rc = sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    struct Closer {
        sqlite3*& h;
        ~Closer() { sqlite3_close_v2(h); }
    } closer{mem};
    if (rc != SQLITE_OK)
        throw Error(errGeneral, QStringLiteral("No room in memory for a copy of '%1'.").arg(what));
    // A copy in memory takes the source's page size, as a file would.
    QString pageSize;
    if (pragma(source.handle(), "PRAGMA page_size", &pageSize) == SQLITE_OK && !pageSize.isEmpty())
        sqlite3_exec(mem, QStringLiteral("PRAGMA page_size = %1").arg(pageSize.toInt()).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(mem, "main", source.handle(), "main");
    if (!b)
        throw Error(errGeneral, QStringLiteral("'%1' could not be copied (%2).")
                                    .arg(what, QString::fromUtf8(sqlite3_errmsg(mem))));
    QElapsedTimer waited;
    waited.start();
    rc = backup_whole(b, waited, waitMs);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw Error(errLocked, QStringLiteral("Couldn't copy the database '%1': another user holds it (%2).")
                                       .arg(what, QString::fromUtf8(sqlite3_errstr(rc))),
                        QStringLiteral("DAO.Database"));
        throw Error(errGeneral, QStringLiteral("'%1' could not be copied (%2).").arg(what, QString::fromUtf8(sqlite3_errstr(rc))),
                    QStringLiteral("DAO.Database"));
    }
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(mem, "main", &size, 0);
    if (!bytes)
        throw Error(errGeneral, QStringLiteral("No room in memory for a copy of '%1'.").arg(what));
    QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
    sqlite3_free(bytes);
    return out;
}

}  // namespace db
