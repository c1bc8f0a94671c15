// Damaged Jet files: thousands of mutants of the fixtures, each opened and
// read whole. Every one must end in values or in a clear engine error —
// no crash, no hang, no reader process left behind.
#include "platform/jet/jet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <sys/wait.h>

namespace {

QByteArray read_fixture(const char* name)
{
    QFile f(QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct Outcome {
    int read = 0;
    int refused = 0;
    int crashed = 0;   // of the refused: libmdb died in its process
    int stalled = 0;   // of the refused: libmdb stopped answering
};

// Mutates a copy of `file` in one of several ways, writes it, and reads it
// through the Jet reader.
class Fuzzer {
public:
    Fuzzer(const QByteArray& file, int pageSize, std::uint32_t seed, const QString& path)
        : file_(file), pageSize_(pageSize), rng_(seed), path_(path)
    {
    }

    void run(int mutants, Outcome& outcome)
    {
        // A fixture not read leaves nothing to mutate (and no page to pick).
        ASSERT_GE(file_.size(), 3 * pageSize_) << "the fixture was not read";
        for (int i = 0; i < mutants; ++i) {
            const QByteArray m = mutant();
            QFile f(path_);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(m);
            f.close();
            SCOPED_TRACE(i);
            try {
                jet::OpenOptions o;
                o.stallTimeoutMs = 2000;
                auto src = jet::MdbSource::open(path_, o);
                for (const QString& t : src->tableNames()) {
                    const jet::Table& table = src->table(t);
                    for (int r = 0; r < table.rowCount(); ++r)
                        ASSERT_EQ(int(table.row(r).size()), table.columnCount());
                }
                ++outcome.read;
            } catch (const db::Error& e) {
                ASSERT_TRUE(e.number() == db::errNotDatabase) << e.number() << " " << e.description().toStdString();
                ASSERT_FALSE(e.description().isEmpty());
                ++outcome.refused;
                outcome.crashed += e.description().contains(QStringLiteral("signal"));
                outcome.stalled += e.description().contains(QStringLiteral("without result"));
            }
        }
    }

private:
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng_); }
    char byte() { return char(pick(256)); }
    int pages() const { return int(file_.size() / pageSize_); }

    QByteArray mutant()
    {
        QByteArray m = file_;
        const int page = pick(pages());
        const qsizetype at = qsizetype(page) * pageSize_;
        switch (pick(8)) {
        case 0:   // the file header
            for (int n = 1 + pick(8); n > 0; --n)
                m[pick(0x100)] = byte();
            break;
        case 1:   // the catalogue's table definition
            for (int n = 1 + pick(4); n > 0; --n)
                m[2 * pageSize_ + pick(pageSize_)] = byte();
            break;
        case 2:   // a page's header and row list
            for (int n = 1 + pick(8); n > 0; --n)
                m[at + pick(64)] = byte();
            break;
        case 3:   // anywhere
            for (int n = 1 + pick(16); n > 0; --n)
                m[pick(int(m.size()))] = byte();
            break;
        case 4:   // cut at a page
            m.truncate(qsizetype(1 + pick(pages())) * pageSize_);
            break;
        case 5:   // cut anywhere
            m.truncate(pick(int(m.size())));
            break;
        case 6:   // a page blanked
            m.replace(at, pageSize_, QByteArray(pageSize_, '\0'));
            break;
        case 7:   // a page copied over another
            m.replace(at, pageSize_, file_.mid(qsizetype(pick(pages())) * pageSize_, pageSize_));
            break;
        }
        return m;
    }

    QByteArray file_;
    int pageSize_;
    std::mt19937 rng_;
    QString path_;
};

// Under AddressSanitizer every reader process starts slowly: fewer mutants
// there keep the run to minutes.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kShare = 8;
#else
constexpr int kShare = 1;
#endif

TEST(JetFuzz, DamagedFilesNeverCrashOrHang)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Outcome jet4, jet3;
    Fuzzer(read_fixture("DateTestDatabase.mdb"), 4096, 20240601u, dir.filePath(QStringLiteral("jet4.mdb")))
        .run(2400 / kShare, jet4);
    Fuzzer(read_fixture("nwind.mdb"), 2048, 7u, dir.filePath(QStringLiteral("jet3.mdb"))).run(400 / kShare, jet3);
    for (const auto& [name, o] : {std::pair{"Jet 4", jet4}, std::pair{"Jet 3", jet3}})
        std::printf("%s mutants: %d read, %d refused (libmdb crashed on %d, stalled on %d)\n", name, o.read, o.refused,
                    o.crashed, o.stalled);
    // Both ends were reached: the mutants are neither all harmless nor all fatal.
    EXPECT_GT(jet4.read, 100 / kShare);
    EXPECT_GT(jet4.refused, 100 / kShare);
    EXPECT_GT(jet3.read, 50 / kShare);
    EXPECT_GT(jet3.refused, 50 / kShare);
    // Every reader process has been ended and collected.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
