// The end-of-year roll-over and the database copy against the stock sqlite3
// tool, on a year of 3,000 students with their placements, courses and
// standards.
//
// Roll-over: ours (backup to a temporary file, the nine tables emptied in
// one transaction, the settings row, the file named) against the tool's
// ".backup" of the same file followed by the nine deletes in one transaction
// (target: no more than 2). Copy out: ours against ".backup" alone (target:
// no more than 1.5). Each round times ours and the tool back to back, in
// turns first; the figure is the median of the rounds' ratios.
//
// Usage: utilities_bench [rounds]   (default 7)
#include "bench_rounds.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"
#include "utilities/database_copy.h"
#include "utilities/rollover.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace {

void tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
}

// A year of n students, each with two placements, two courses and eight
// standards, from the built template.
QString make_year(const QString& folder, int n)
{
    const QString file = folder + QStringLiteral("/cv2016.mdb");
    QFile::copy(QStringLiteral(CORVALE_PROGRAM_DIR "/cvbase.mdb"), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    basCV::sDbpath = file;
    ui::script::begin([](const QString&) {});
    basCV::structure_tests();
    ui::script::end();
    basCV::release_database();
    auto d = db::Database::open(file);
    db::Transaction tx(*d);
    for (int i = 1; i <= n; ++i) {
        d->execute(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [Email]) values (?, ?, ?, ?)"),
                   {i, QStringLiteral("Family %1").arg(i), QStringLiteral("Student %1").arg(i),
                    QStringLiteral("s%1@kura.nz").arg(i)});
        for (int k = 0; k < 2; ++k) {
            d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title]) values (?, ?)"),
                       {i, QStringLiteral("Placement %1").arg(k)});
            d->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID]) values (?, ?)"), {i, k + 1});
        }
        for (int k = 0; k < 8; ++k)
            d->execute(QStringLiteral("Insert into [Student course units] ([Student ID], [Unit], [Version], [Result]) "
                                      "values (?, ?, '1', 'A')"),
                       {i, QString::number(10000 + k)});
    }
    tx.commit();
    return file;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven
    QTemporaryDir dir;
    shell::set_program_folder(dir.path());
    basCV::create_workspace();
    const QString year = make_year(dir.path(), 3000);
    std::printf("year file: %lld bytes\n", (long long)QFile(year).size());
    const QString next = dir.filePath(QStringLiteral("cv2017.mdb"));
    const QString base = dir.filePath(QStringLiteral("base.mdb"));
    const QString deletes = QStringLiteral(
        "BEGIN; Delete from [Students]; Delete from [Placements]; Delete from [Student course units]; "
        "Delete from [Student courses]; Delete from [Student course others]; Delete from [Placement units]; "
        "Delete from [Costs]; Delete from [Notes]; Delete from [Audit Trail]; COMMIT;");

    std::vector<bench::Pair> roll, copy;
    for (int r = 0; r < rounds; ++r) {
        QFile::remove(next);
        QFile::remove(base);
        roll.push_back(bench::round_of(
            r,
            [&] {
                QString why;
                if (utilities::roll_over(dir.path(), QStringLiteral("2016"), utilities::EmployerStatus::Unchanged, &why) !=
                    utilities::RollOver::Done)
                    std::fprintf(stderr, "roll-over failed: %s\n", qPrintable(why));
            },
            [&] {
                tool({year, QStringLiteral(".backup '%1'").arg(base)});
                tool({base, deletes});
            }));
        const QString there = dir.filePath(QStringLiteral("there.mdb"));
        copy.push_back(bench::round_of(
            r,
            [&] {
                QString why;
                if (!utilities::copy_out(year, there, &why))
                    std::fprintf(stderr, "copy failed: %s\n", qPrintable(why));
            },
            [&] { tool({year, QStringLiteral(".backup '%1'").arg(base)}); }));
    }
    bench::report("End-of-year roll-over, 3,000 students", "roll_over", "sqlite3 .backup + deletes", roll, 2.0);
    bench::report("Database copy out", "copy_out", "sqlite3 .backup", copy, 1.5);
    return 0;
}
