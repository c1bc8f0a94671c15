// The database layer against raw SQLite: reading 50,000 rows by column
// position, and adding 20,000 rows through record sets in one transaction,
// each compared with the same work done with prepared statements.
//
// Each round times the layer and the raw statements back to back (in turns
// first), so that a busy machine slows both alike; the median of the rounds'
// ratios is the figure (target: no more than 2). The peak memory of the
// 50,000-row read is counted by this program's own allocator and compared
// with the size of the rows as text (target: less than three times).
//
// Usage: db_bench [rounds]   (default 9)
//        db_bench --memory FILE   (the memory figure alone, on a file the bench made)
#include "bench_rounds.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sqlite3.h>

// ---------------------------------------------------------------- counting allocator

// Every allocation of the program (Qt's, SQLite's and the layer's) passes
// through these, so the heap in use and its peak are known exactly.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
// Only the run that measures memory counts (db_bench --memory FILE); the
// timed rounds pay for one test of this flag.
bool counting = false;
std::atomic<long long> heapNow{0}, heapPeak{0};

void count(void* p, long long sign)
{
    if (!counting || !p)
        return;
    const long long n = sign * (long long)malloc_usable_size(p);
    const long long now = heapNow.fetch_add(n, std::memory_order_relaxed) + n;
    long long peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}
}  // namespace

extern "C" {
void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    count(p, 1);
    return p;
}
void* calloc(size_t k, size_t n)
{
    void* p = __libc_calloc(k, n);
    count(p, 1);
    return p;
}
void* realloc(void* old, size_t n)
{
    count(old, -1);
    void* p = __libc_realloc(old, n);
    if (p)
        count(p, 1);
    else if (old && n)
        count(old, 1);   // the old block stays
    return p;
}
void free(void* p)
{
    count(p, -1);
    __libc_free(p);
}
void* memalign(size_t a, size_t n)
{
    void* p = __libc_memalign(a, n);
    count(p, 1);
    return p;
}
void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }
int posix_memalign(void** out, size_t a, size_t n)
{
    void* p = memalign(a, n);
    if (!p)
        return 12;   // ENOMEM
    *out = p;
    return 0;
}
}

// ---------------------------------------------------------------- the bench

using db::Column;
using db::Type;

using namespace bench;

namespace {

std::unique_ptr<db::Database> make(const QString& file)
{
    auto d = db::Database::create(file);
    d->createTable(QStringLiteral("Students"),
                   {Column::of(QStringLiteral("ID"), Type::AutoNumber), Column::text(QStringLiteral("Surname"), 50),
                    Column::text(QStringLiteral("First names"), 50), Column::text(QStringLiteral("DOB"), 10),
                    Column::of(QStringLiteral("Year level"), Type::Integer), Column::of(QStringLiteral("Cost"), Type::Currency),
                    Column::of(QStringLiteral("Current"), Type::YesNo)});
    return d;
}

void read_layer(db::Database& d, long long& sink)
{
    auto rs = d.openRecordset(QStringLiteral("Select * from [Students]"));
    for (; !rs->eof(); rs->moveNext()) {
        sink += rs->field(0).toLong();
        sink += rs->field(1).text().size();
        sink += rs->field(2).text().size();
        sink += rs->field(3).text().size();
        sink += rs->field(4).toLong();
        sink += rs->field(5).toCurrency().scaled;
        sink += rs->field(6).toLong();
    }
}

void read_raw(db::Database& d, long long& sink)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.handle(), "SELECT * FROM Students", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        sink += sqlite3_column_int64(st, 0);
        for (int c = 1; c <= 3; ++c) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            sink += QString::fromUtf8(t, sqlite3_column_bytes(st, c)).size();
        }
        sink += sqlite3_column_int64(st, 4);
        sink += std::llround(sqlite3_column_double(st, 5) * 10000);
        sink += sqlite3_column_int64(st, 6);
    }
    sqlite3_finalize(st);
}

// The peak memory of one read through the layer, beyond what was in use
// before it, against the size of the rows as text.
int measure_memory(const QString& file)
{
    long long sink = 0;
    auto d = db::Database::open(file);
    read_raw(*d, sink);   // the file's pages in the connection's cache first
    // The first read through the layer in this run, so that nothing it
    // needs is left over from an earlier one.
    const long long before = heapNow.load();
    heapPeak.store(before);
    read_layer(*d, sink);
    const long long peak = heapPeak.load() - before;
    long long textBytes = 0, rows = 0;
    {
        auto rs = d->openRecordset(QStringLiteral("Select * from [Students]"));
        for (; !rs->eof(); rs->moveNext(), ++rows)
            for (int c = 0; c < rs->fieldCount(); ++c)
                textBytes += rs->field(c).text().toUtf8().size();
    }
    std::printf("read %lld rows: peak memory %.2f MB, the rows as text %.2f MB, %.2f times (target less than 3)\n",
                rows, double(peak) / 1048576.0, double(textBytes) / 1048576.0, double(peak) / double(textBytes));
    return sink == 42 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) {
        counting = true;
        QCoreApplication app(argc, argv);
        return measure_memory(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const int addRows = 20000, readRows = 50000;
    long long sink = 0;

    // Adding rows: record sets against a prepared INSERT, each into a new file.
    std::vector<Pair> adds;
    int files = 0;
    for (int r = 0; r < rounds; ++r) {
        auto forLayer = make(dir.filePath(QStringLiteral("add%1.mdb").arg(files++)));
        auto forRaw = make(dir.filePath(QStringLiteral("add%1.mdb").arg(files++)));
        adds.push_back(round_of(
            r,
            [&] {
                db::Database& d = *forLayer;
                d.beginTrans();
                auto rs = d.openRecordset(QStringLiteral("Select * from [Students] where 1 = 2"));
                for (int i = 0; i < addRows; ++i) {
                    rs->addNew();
                    rs->set(1, QStringLiteral("Surname%1").arg(i));
                    rs->set(2, QStringLiteral("First"));
                    rs->set(3, QStringLiteral("01/02/2010"));
                    rs->set(4, 12);
                    rs->set(5, db::Currency{12500});
                    rs->set(6, true);
                    rs->update();
                    sink += rs->lastModified();
                }
                d.commitTrans();
            },
            [&] {
                sqlite3* h = forRaw->handle();
                sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(h,
                                   "INSERT INTO Students (Surname, \"First names\", DOB, \"Year level\", Cost, "
                                   "\"Current\") VALUES (?,?,?,?,?,?)",
                                   -1, &st, nullptr);
                for (int i = 0; i < addRows; ++i) {
                    const QByteArray s = QStringLiteral("Surname%1").arg(i).toUtf8();
                    sqlite3_bind_text(st, 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(st, 2, "First", -1, SQLITE_STATIC);
                    sqlite3_bind_text(st, 3, "01/02/2010", -1, SQLITE_STATIC);
                    sqlite3_bind_int(st, 4, 12);
                    sqlite3_bind_double(st, 5, 1.25);
                    sqlite3_bind_int(st, 6, -1);
                    sqlite3_step(st);
                    sqlite3_reset(st);
                    sink += sqlite3_last_insert_rowid(h);
                }
                sqlite3_finalize(st);
                sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            }));
    }

    // Reading rows by position.
    const QString readFile = dir.filePath(QStringLiteral("read.mdb"));
    {
        auto d = make(readFile);
        d->beginTrans();
        for (int i = 0; i < readRows; ++i)
            d->execute(QStringLiteral("INSERT INTO Students (Surname, \"First names\", DOB, \"Year level\", Cost, "
                                      "\"Current\") VALUES (?, 'First', '01/02/2010', 12, 1.25, -1)"),
                       {QStringLiteral("Surname%1").arg(i)});
        d->commitTrans();
    }
    auto d = db::Database::open(readFile);
    read_raw(*d, sink);   // the file's pages in the connection's cache for both
    std::vector<Pair> reads;
    for (int r = 0; r < rounds; ++r)
        reads.push_back(round_of(r, [&] { read_layer(*d, sink); }, [&] { read_raw(*d, sink); }));

    std::printf("%d rounds\n", rounds);
    report(QStringLiteral("read %1 rows by position").arg(readRows).toUtf8().constData(), "layer", "raw", reads, 2.0);
    report(QStringLiteral("add %1 rows through record sets").arg(addRows).toUtf8().constData(), "layer", "raw", adds,
           2.0);
    std::fflush(stdout);
    // Memory is counted in a run of its own, so that counting slows no round.
    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedChannels);
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), readFile});
    memory.waitForFinished(-1);
    return sink == 42 ? 1 : 0;
}
