// The updates from the school system's export file: student details, then
// standards results, on a year database of 3,000 students with placement
// and course standards and an export file of 3,000 student and 30,000
// result records, against the sqlite3 tool's .import of the same 33,000
// lines into two bare tables, timed in the same round (in turns first, so
// that a busy machine slows both alike). Each round starts from a fresh copy
// of the year database, so both updates do their full first-run work.
// Prints each round and the median ratio of at least seven rounds, then how
// the time grows from 1,000 to 10,000 students (three rounds of each size).
// Usage: imports_bench [rounds] [students]
//   rounds: default and least 7; students: the rounds at that many students
//   alone, without the growth (for a profiler), 3,000 by default.
#include "bench_rounds.h"
#include "bench_year.h"
#include "imports/progress_list.h"
#include "imports/standards_results.h"
#include "imports/student_details.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include "platform/ui/linelist.h"
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kStudents = 3000;
constexpr int kResultsEach = 10;
constexpr int kGrowthRounds = 3;

// Milliseconds of processor time this thread has had: what a busy machine
// changes least.
double cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString nsn(int i) { return QStringLiteral("%1").arg(100000000 + i * 7, 10, 10, QLatin1Char('0')); }
QString standard(int k) { return QString::number(90000 + k * 37); }

// The year database: students with a few placement and course standards.
void fill_year(const QString& file, int students)
{
    auto d = db::Database::open(file);
    db::Transaction tx(*d);
    for (int i = 0; i < students; ++i) {
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Preferred], [NSN], [DoB], "
                                  "[Year], [Gender]) values (?, ?, ?, ?, ?, '12', 'Female')"),
                   {QStringLiteral("Family%1").arg(i), QStringLiteral("First%1 Middle").arg(i),
                    QStringLiteral("First%1").arg(i), nsn(i), QStringLiteral("01/02/2008")});
        const std::int64_t id = d->lastInsertKey();
        for (int k = 0; k < 3; ++k)
            d->execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Unit], [Version], [Result]) "
                                      "values (?, ?, '2', ?)"),
                       {db::Value(qint64(id)), standard((i + k) % 40), k == 0 ? QStringLiteral("A") : QString()});
        for (int k = 3; k < 6; ++k)
            d->execute(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], "
                                      "[Version], [Result]) values (?, 1, ?, '2', ?)"),
                       {db::Value(qint64(id)), standard((i + k) % 40), k == 3 ? QStringLiteral("N") : QString()});
    }
    for (int k = 0; k < 40; ++k)
        d->execute(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits], [Title]) "
                                  "values (?, 2, 2, 4, 'A standard')"),
                   {standard(k)});
    tx.commit();
}

// The export file, and the same lines as two files for the sqlite3 tool.
void write_files(const QString& csv, const QString& sFile, const QString& rFile, int students)
{
    QFile all(csv), s(sFile), r(rFile);
    if (!all.open(QIODevice::WriteOnly) || !s.open(QIODevice::WriteOnly) || !r.open(QIODevice::WriteOnly))
        return;
    const char* const results = "NAME";
    for (int i = 0; i < students; ++i) {
        QStringList f(30);
        f[0] = QStringLiteral("S");
        f[1] = QString::number(5000 + i);
        f[2] = nsn(i);
        f[3] = f[4] = QStringLiteral("Family%1").arg(i);
        f[5] = f[6] = QStringLiteral("First%1").arg(i);
        f[8] = QStringLiteral("First%1 Middle").arg(i);
        f[12] = QStringLiteral("12");
        f[13] = i % 2 ? QStringLiteral("M") : QStringLiteral("F");
        f[14] = QStringLiteral("NZ European/Pakeha");
        f[16] = QStringLiteral("01/02/2008");
        f[17] = QStringLiteral("Mr and Mrs Family%1").arg(i);
        f[18] = QStringLiteral("Parent%1 Family%1").arg(i);
        f[22] = QStringLiteral("07 555 %1").arg(i, 4, 10, QLatin1Char('0'));
        f[23] = QStringLiteral("first%1@example.com").arg(i);
        f[24] = QStringLiteral("%1 Main Street").arg(i);
        f[25] = QStringLiteral("Hamilton East");
        f[26] = QStringLiteral("Hamilton");
        f[28] = QStringLiteral("3216");
        f[29] = QStringLiteral("12ABC;12ENG");
        const QByteArray line = f.join(QLatin1Char(',')).toUtf8() + "\r\n";
        all.write(line);
        s.write(line);
        for (int k = 0; k < kResultsEach; ++k) {
            const QByteArray rl = QStringLiteral("R,%1,%2,2,%3,%4/11/2017\r\n")
                                      .arg(5000 + i)
                                      .arg(standard((i + k) % 40))
                                      .arg(QLatin1Char(results[(i + k) % 4]))
                                      .arg(1 + k)
                                      .toUtf8();
            all.write(rl);
            r.write(rl);
        }
    }
}

// A bench of one size: the year database filled once (copied afresh for
// each round from `seed`), the export file in the program folder and the
// same lines for the sqlite3 tool.
class Sized {
public:
    Sized(const QTemporaryDir& dir, const QString& empty, int students) : dir_(dir), students_(students)
    {
        seed_ = dir.filePath(QStringLiteral("seed%1.mdb").arg(students));
        basCV::release_database();
        QFile::remove(seed_);
        QFile::copy(empty, seed_);
        fill_year(seed_, students);
        sFile_ = dir.filePath(QStringLiteral("s.csv"));
        rFile_ = dir.filePath(QStringLiteral("r.csv"));
        write_files(dir.filePath(QStringLiteral("tarnwick.csv")), sFile_, rFile_, students);
        for (int c = 1; c <= 30; ++c)
            s30_ << QStringLiteral("c%1").arg(c);
    }

    // One round of both; false when the sqlite3 tool failed.
    bool round(int round, ui::LineList& box, bench::Pair& p, bool print, double* cpu = nullptr)
    {
        // The year database afresh, copied before the clock starts.
        const QString year = dir_.filePath(QStringLiteral("cv2017.mdb"));
        basCV::release_database();
        QFile::remove(year);
        QFile::copy(seed_, year);
        basCV::sDbpath = year;
        const QString bare = dir_.filePath(QStringLiteral("bare%1_%2.db").arg(students_).arg(round));
        QFile::remove(bare);

        double details = 0, results = 0;
        int detailLines = 0, resultLines = 0;
        bool toolFailed = false;
        imports::ProgressList list(&box);
        p = bench::round_of(
            round,
            [&] {
                const double cpu0 = cpu_ms();
                details = bench::ms([&] { imports::update_students_from_export(list, QStringLiteral("Te Kura")); });
                detailLines = list.count();
                results = bench::ms([&] { imports::update_results_from_export(list); });
                resultLines = list.count();
                if (cpu)
                    *cpu = cpu_ms() - cpu0;
            },
            [&] {
                // The sqlite3 tool: two bare tables, the same lines imported.
                QProcess tool;
                tool.start(QStringLiteral("sqlite3"),
                           {bare, QStringLiteral("create table s(%1);").arg(s30_.join(QLatin1Char(','))),
                            QStringLiteral("create table r(c1,c2,c3,c4,c5,c6);"), QStringLiteral(".mode csv"),
                            QStringLiteral(".import ") + sFile_ + QStringLiteral(" s"),
                            QStringLiteral(".import ") + rFile_ + QStringLiteral(" r")});
                toolFailed = !tool.waitForFinished(300000) || tool.exitCode() != 0;
                if (toolFailed)
                    std::fprintf(stderr, "sqlite3 failed: %s\n", tool.readAllStandardError().constData());
            });
        QFile::remove(bare);
        if (print && !toolFailed)
            std::printf("round %d: student details %.0f ms (%d lines), results %.0f ms (%d lines), processor %.0f ms; "
                        "sqlite3 .import %.0f ms; ratio %.2f\n",
                        round + 1, details, detailLines, results, resultLines, cpu ? *cpu : 0.0, p.baseline,
                        p.ours / p.baseline);
        return !toolFailed;
    }

private:
    const QTemporaryDir& dir_;
    int students_;
    QString seed_, sFile_, rFile_;
    QStringList s30_;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);
    const int students = argc > 2 ? std::max(1, std::atoi(argv[2])) : kStudents;

    QTemporaryDir dir;
    // The empty year database, made once; each size fills a copy of it.
    const QString empty = bench::fresh_year(dir, QStringLiteral("empty.mdb"));
    if (empty.isEmpty())
        return 1;

    ui::LineList box;   // the window's list, drawn as the jobs go
    std::vector<bench::Pair> pairs;
    std::vector<double> cpus;
    {
        Sized sized(dir, empty, students);
        for (int round = 0; round < rounds; ++round) {
            bench::Pair p{};
            double cpu = 0;
            if (!sized.round(round, box, p, true, &cpu))
                return 1;
            pairs.push_back(p);
            cpus.push_back(cpu);
        }
    }
    bench::report("Updates from the export file against sqlite3 .import of the same lines", "updates", "sqlite3",
                  pairs, 2.5);
    std::printf("  median processor time of the updates: %.1f ms\n", bench::median(cpus));

    if (argc <= 2) {
        // How the time grows with the school: it should grow in proportion.
        std::printf("Growth with the number of students (median of %d rounds each):\n", kGrowthRounds);
        const int sizes[] = {1000, 3000, 10000};
        double perThousand[3][2] = {};
        for (int k = 0; k < 3; ++k) {
            Sized sized(dir, empty, sizes[k]);
            std::vector<double> ours, base;
            for (int round = 0; round < kGrowthRounds; ++round) {
                bench::Pair p{};
                if (!sized.round(round, box, p, false))
                    return 1;
                ours.push_back(p.ours);
                base.push_back(p.baseline);
            }
            const double o = bench::median(ours), b = bench::median(base);
            perThousand[k][0] = o * 1000.0 / sizes[k];
            perThousand[k][1] = b * 1000.0 / sizes[k];
            std::printf("  %5d students, %6d lines: updates %.1f ms (%.1f ms a thousand students), sqlite3 %.1f ms "
                        "(%.1f), ratio %.2f\n",
                        sizes[k], sizes[k] * (1 + kResultsEach), o, perThousand[k][0], b, perThousand[k][1], o / b);
        }
        std::printf("  10,000 against 1,000 students, time a thousand students: updates x%.2f, sqlite3 x%.2f "
                    "(in proportion: x1)\n",
                    perThousand[2][0] / perThousand[0][0], perThousand[2][1] / perThousand[0][1]);
    }
    ui::script::end();
    return 0;
}
