// Reading every table of a Jet file: the Jet reader (open, all tables, close)
// against mdbtools' mdb-export run once per table, as a script would.
//
//     jet_bench [file.mdb] [rounds]
//
// Prints the median time of each and their ratio; the reader should take no
// longer than mdb-export.
#include "platform/jet/jet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes its own copy to sort, so the caller's times keep their order. An even count gives the
// upper of the two middle values: with the default 10 rounds it is v[5], the sixth smallest. The
// list must not be empty, which main keeps to by running at least one round.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A reader named in the environment beforehand is kept; the one in the program folder is the
    // fallback, set before the first file is opened.
    if (qEnvironmentVariableIsEmpty("CORVALE_MDB_READER"))
        qputenv("CORVALE_MDB_READER", CORVALE_PROGRAM_DIR "/corvale-mdb-reader");
    const QStringList args = app.arguments();
    const QString file = args.size() > 1 ? args[1] : QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/nwind.mdb");
    const int rounds = args.size() > 2 ? std::max(1, args[2].toInt()) : 10;

    QStringList tables;
    qint64 rows = 0, cells = 0;
    std::vector<double> reader, exporter;
    try {
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer t;
            t.start();
            auto src = jet::MdbSource::open(file);
            // Start again from zero in each round, so that the printed totals are those of one
            // reading and not the sum of the rounds.
            rows = cells = 0;
            for (const QString& name : src->tableNames()) {
                const jet::Table& table = src->table(name);
                rows += table.rowCount();
                cells += qint64(table.rowCount()) * table.columnCount();
            }
            // The names are kept past the source because the mdb-export loop below needs them. The
            // source is closed before the clock is read, so that its closing counts too.
            tables = src->tableNames();
            src.reset();
            reader.push_back(t.nsecsElapsed() / 1e6);
        }
    } catch (const db::Error& e) {
        std::fprintf(stderr, "jet_bench: %s\n", qPrintable(e.description()));
        return 1;
    }

    qint64 bytes = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        bytes = 0;
        for (const QString& name : tables) {
            QProcess p;
            p.start(QStringLiteral("mdb-export"), {file, name});
            // This is also false when the tool could not be started, so a missing mdb-export ends
            // the bench just as a failed export does.
            if (!p.waitForFinished(120000) || p.exitCode() != 0) {
                std::fprintf(stderr, "jet_bench: mdb-export failed on %s\n", qPrintable(name));
                return 1;
            }
            bytes += p.readAllStandardOutput().size();
        }
        exporter.push_back(t.nsecsElapsed() / 1e6);
    }

    const double r = median(reader), e = median(exporter);
    std::printf("file:        %s\n", qPrintable(file));
    std::printf("tables:      %lld tables, %lld rows, %lld values\n", qint64(tables.size()), rows, cells);
    std::printf("Jet reader:  %8.1f ms (median of %d)\n", r, rounds);
    std::printf("mdb-export:  %8.1f ms (median of %d; %lld bytes of CSV)\n", e, rounds, bytes);
    std::printf("ratio:       %8.2f (reader time / mdb-export time; target <= 1)\n", r / e);
    return 0;
}
