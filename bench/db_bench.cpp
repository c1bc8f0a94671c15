// The database layer against raw SQLite: reading 50,000 rows by column
// position, and adding 20,000 rows through record sets in one transaction,
// each compared with the same work done with prepared statements.
// Prints the times and the ratios (target: no more than 2).
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using db::Column;
using db::Type;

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

double best_of(int runs, const std::function<void()>& f)
{
    double best = 1e100;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int addRows = 20000, readRows = 50000;

    // Adding rows: record sets against a prepared INSERT.
    int round = 0;
    const double addLayer = best_of(5, [&] {
        auto d = make(dir.filePath(QStringLiteral("add%1.mdb").arg(round++)));
        d->beginTrans();
        auto rs = d->openRecordset(QStringLiteral("Select * from [Students] where 1 = 2"));
        for (int i = 0; i < addRows; ++i) {
            rs->addNew();
            rs->set(1, QStringLiteral("Surname%1").arg(i));
            rs->set(2, QStringLiteral("First"));
            rs->set(3, QStringLiteral("01/02/2010"));
            rs->set(4, 12);
            rs->set(5, db::Currency{12500});
            rs->set(6, true);
            rs->update();
        }
        d->commitTrans();
    });
    const double addRaw = best_of(5, [&] {
        auto d = make(dir.filePath(QStringLiteral("add%1.mdb").arg(round++)));
        sqlite3* h = d->handle();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO Students (Surname, \"First names\", DOB, \"Year level\", Cost, \"Current\") "
                           "VALUES (?,?,?,?,?,?)",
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
            (void)sqlite3_last_insert_rowid(h);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    });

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
    long long sink = 0;
    const double readLayer = best_of(5, [&] {
        auto rs = d->openRecordset(QStringLiteral("Select * from [Students]"));
        for (; !rs->eof(); rs->moveNext()) {
            sink += rs->field(0).toLong();
            sink += rs->field(1).text().size();
            sink += rs->field(2).text().size();
            sink += rs->field(3).text().size();
            sink += rs->field(4).toLong();
            sink += rs->field(5).toCurrency().scaled;
            sink += rs->field(6).toLong();
        }
    });
    const double readRaw = best_of(5, [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d->handle(), "SELECT * FROM Students", -1, &st, nullptr);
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
    });

    std::printf("read %d rows by position: layer %.1f ms, raw %.1f ms, ratio %.2f\n", readRows, readLayer, readRaw,
                readLayer / readRaw);
    std::printf("add %d rows through record sets: layer %.1f ms, raw %.1f ms, ratio %.2f\n", addRows, addLayer, addRaw,
                addLayer / addRaw);
    std::printf("(target: each ratio at most 2.00)%s\n", sink == 42 ? " " : "");
    return 0;
}
