// The TEC transfers over a year of 3,000 students with three placements
// each: the Report transfer's rows (every student and placement tested, the
// progress lines, the quoted rows), and the three-month outcome grid's load
// of the 9,000 placements. Each is set against one prepared read of the same
// columns (students, their placements and, for the Report, the employer)
// through sqlite3 in the same run, every value taken as text. Each round
// times both back to back, in turns first; the figure is the median of the
// rounds' ratios, target at most 3.
//
//   tec_bench [rounds]   (at least 7)
#include "bench_rounds.h"
#include "bench_year.h"
#include "imports/progress_list.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"
#include "tec/outcomes.h"
#include "tec/tec_rows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// The titles passed to bench::report name 3,000 students and 9,000 placements in plain text, so
// they have to follow these two numbers.
constexpr int kStudents = 3000;
// The seeded dates put a zero before a one-digit month, which holds only up to three placements. A
// fourth, with k = 3, would get the end date 28/010/2016.
constexpr int kPlacements = 3;

// Writes the year's rows through the program's own database job, with explicit keys for employers
// and students. Placements can then refer to them by calculation, without reading keys back.
void seed()
{
    basCV::DbJob job(QStringLiteral("Seed"));
    // A single transaction holds 200 employers, 3,000 students and 9,000 placements, 12,200
    // inserts that SQLite would otherwise commit one by one.
    db::Transaction tx(job.db());
    for (int e = 1; e <= 200; ++e)
        job->execute(QStringLiteral("Insert into [Employers] ([ID], [Employer]) values (?, ?)"),
                     {e, QStringLiteral("Employer %1 Ltd").arg(e)});
    // Both lists have four entries and are indexed by the same (i + k) % 4, so an area always
    // meets the same pathway. Student 1 gets Retail, Primary Industries and the empty area for the
    // three placements.
    const char* const areas[] = {"Construction", "Retail", "Primary Industries", ""};
    const char* const pathways[] = {"Service Industries", "Primary Industries", "No pathway", "Creative Industries"};
    for (int i = 1; i <= kStudents; ++i) {
        // There are 500 different family names for 3,000 students, six to a name, so the sort by
        // first names matters. Every fiftieth student, 60 in all, has no NSN. Days of birth stop
        // at 28 and so exist in every month: i = 27 gives 28/4/2001.
        job->execute(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN], [DoB], [Gender], "
                                    "[Ethnicity], [Iwi]) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {i, QStringLiteral("Family %1").arg(i % 500), QStringLiteral("Student %1").arg(i),
                      i % 50 == 0 ? QString() : QString::number(100000000 + i),
                      QStringLiteral("%1/%2/2001").arg(1 + i % 28).arg(1 + i % 12),
                      i % 2 ? QStringLiteral("Male") : QStringLiteral("Female"),
                      i % 3 ? QStringLiteral("European") : QStringLiteral("Samoan"), QString()});
        // The three placements run from 1/03 to 28/04, from 8/05 to 28/06, and from 15/07 with no
        // end date. Only the first has 1 as its TPF. Student 1 gets the employers 4, 5 and 6, and
        // the remainder by 200 keeps the numbers within the seeded ones.
        for (int k = 0; k < kPlacements; ++k)
            job->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Area of Study], "
                                        "[Start date], [End date], [Pathway], [Title], [Outcome-Employment], [TPF], "
                                        "[Date withdrawn], [Outcome code], [FinalDestination], [FinalContact], "
                                        "[FinalPhone]) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {i, 1 + (i * 3 + k) % 200, QString::fromLatin1(areas[(i + k) % 4]),
                          QStringLiteral("%1/0%2/2016").arg(1 + k * 7).arg(3 + k * 2),
                          k == 2 ? QString() : QStringLiteral("28/0%1/2016").arg(4 + k * 2),
                          QString::fromLatin1(pathways[(i + k) % 4]), QStringLiteral("Placement %1").arg(k),
                          QStringLiteral("Part time"), k == 0 ? QStringLiteral("1") : QStringLiteral("N"),
                          QStringLiteral("30/11/2016"), QStringLiteral("EM%1").arg(1 + k),
                          QStringLiteral("Destination %1").arg(i), QStringLiteral("Contact %1").arg(i),
                          QStringLiteral("021 %1").arg(i)});
    }
    // Must be done before main opens the raw connection's reads, which see committed rows only.
    tx.commit();
}

// One prepared statement, every column of every row read as text; gives the
// number of values read.
qint64 prepared_read(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    // On an error SQLite leaves the statement null, so there is nothing to finalize before
    // returning 0.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 0;
    }
    qint64 n = 0;
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < cols; ++c) {
            // The text is asked for before its length, because that call may convert the value and
            // the byte count must describe the converted text. For NULL the pointer is null and so
            // is the string, which then isn't counted, while an empty text is.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const QString value = QString::fromUtf8(text, sqlite3_column_bytes(st, c));
            n += value.isNull() ? 0 : 1;
        }
    sqlite3_finalize(st);
    return n;
}

// The left joins keep students without a placement and placements without an employer. With the
// seeded rows this reads 18 columns over 9,000 rows, 162,000 values including the NULLs, which
// prepared_read leaves out of its count.
const char* const kReportRead =
    "Select s.[Family name], s.[First names], s.[NSN], s.[DoB], s.[Gender], s.[Ethnicity], s.[ID], s.[Iwi], "
    "p.[Employer ID], p.[Area of Study], p.[Start date], p.[End date], p.[Pathway], p.[Title], "
    "p.[Outcome-Employment], p.[Outcome-Education], p.[TPF], e.[Employer] from [Students] s "
    "left join [Placements] p on p.[Student ID] = s.[ID] left join [Employers] e on e.[ID] = p.[Employer ID] "
    "order by s.[Family name], s.[First names]";
// The plain join drops students without placements. It reads 11 columns over the same 9,000 rows,
// and the placement key at the end of the sort fixes the order within one student.
const char* const kOutcomesRead =
    "Select s.[ID], s.[Family name], s.[First names], s.[NSN], p.[ID], p.[Date withdrawn], p.[Outcome code], "
    "p.[Date Reported], p.[FinalDestination], p.[FinalContact], p.[FinalPhone] from [Students] s "
    "join [Placements] p on p.[Student ID] = s.[ID] order by s.[Family name], s.[First names], p.[ID]";

}  // namespace

int main(int argc, char** argv)
{
    // A platform already chosen in the environment is kept. Either way it must be settled before
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven

    QTemporaryDir dir;
    // Set before the year file is made, and in step with the 2016 in the file name, the seeded
    // dates and the report call.
    basCV::sPrefyear = QStringLiteral("2016");
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2016.mdb"));
    if (year.isEmpty())
        return 1;
    seed();

    sqlite3* raw = nullptr;
    // A second, read-only connection that goes past the program's database layer. It is opened
    // once, so the baseline's timing covers preparing and reading but not opening.
    if (sqlite3_open_v2(year.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(year));
        return 1;
    }

    std::vector<bench::Pair> report, outcomes;
    qint64 reportRows = 0, gridRows = 0, readValues = 0;
    for (int r = 0; r < rounds; ++r) {
        report.push_back(bench::round_of(
            r,
            [&] {
                // A new list for each round keeps the progress lines of earlier rounds out of this
                // one.
                imports::ProgressList list;
                const tec::ReportRun run =
                    tec::report_rows(list, QStringLiteral("Nelson City"), 2016, QDate(2016, 11, 1));
                reportRows = run.counts.madeIt;
            },
            [&] { readValues = prepared_read(raw, kReportRead); }));
        outcomes.push_back(bench::round_of(
            r,
            [&] {
                // The grid is built and set up inside the timed part, so its ratio covers more
                // than the loading alone.
                ui::FlexGrid grid;
                tec::setup_vsfoutcomes(grid);
                tec::load_outcomes(grid);
                // One row is taken off as not being a placement, so the printed figure can be held
                // against the 9,000 seeded.
                gridRows = grid.Rows() - 1;
            },
            [&] { readValues = prepared_read(raw, kOutcomesRead); }));
        std::printf("round %d: report %.1f / %.1f ms, outcome grid %.1f / %.1f ms\n", r + 1, report.back().ours,
                    report.back().baseline, outcomes.back().ours, outcomes.back().baseline);
        // Shows each round as it finishes even when the output goes to a pipe or a file, where it
        // would otherwise be held back.
        std::fflush(stdout);
    }
    // This can close at once because prepared_read finalizes its statement on every call.
    sqlite3_close(raw);
    std::printf("report rows %lld, grid rows %lld, values in the last prepared read %lld\n", reportRows, gridRows,
                readValues);
    bench::report("TEC Report transfer, 3,000 students with three placements each", "transfer",
                  "one prepared read", report, 3.0);
    bench::report("Three-month outcome grid, 9,000 placements loaded", "grid load", "one prepared read", outcomes, 3.0);
    ui::script::end();
    return 0;
}
