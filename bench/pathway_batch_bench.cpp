// The batch of pathway summaries against the one-student path. An export
// file of 2,000 students with 40 results each and a year database whose
// [Units] holds 25,000 rows; 300 of the students (every sixth, from the whole
// file) are gathered, counted and their summary and explanation pages
// composed: once by the batch (the export file, the pathway and literacy
// files and the [Units] rows read once), and once by calling the one-student
// path (pathways::summarise, generate_pathways, display_explanation) 300
// times on the same data. Nothing is printed. Prints each round's ratio and
// the median.
// Usage: pathway_batch_bench [rounds]
#include "bench_rounds.h"
#include "bench_year.h"

#include "lists/pathway_summaries.h"
#include "platform/shell/shell.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"
#include "students/pathways/pathways.h"
#include "students/pathways/pathways_pages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kUnits = 25000;
constexpr int kResultsEach = 40;
constexpr int kStudents = 2000;
constexpr int kChosen = 300;

QString code(int k) { return QString::number(10000 + k); }
QString nsn(int i) { return QString::number(120000000 + i * 7); }
QString family(int i) { return QStringLiteral("Family%1").arg(i, 4, 10, QLatin1Char('0')); }
QString first(int i) { return QStringLiteral("First%1").arg(i); }

// Gives each code two rows, versions 1 and 2: k = 0 and 1 are both code 10000, and k = 24999 is
// code 22499, version 2. One transaction covers all 25,000 inserts.
void fill_units(const QString& file)
{
    auto d = db::Database::open(file);
    db::Transaction tx(*d);
    for (int k = 0; k < kUnits; ++k)
        d->execute(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits], [Title]) "
                                  "values (?, ?, ?, ?, 'A standard of the list')"),
                   {code(k / 2), 1 + k % 2, 1 + (k % 3), 2 + (k % 5)});
    tx.commit();
}

// Writes each student as an S record, 40 R records and an M record, tied together by the number
// 5000 + i, between one H and one F line: 84,002 lines in all.
void write_export(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("H,Tarnwick College,2026,KAMAR\r\n");
    const char* const results = "NAMEX";
    for (int i = 0; i < kStudents; ++i) {
        // arg fills the lowest marker left, in all places where it stands, so %1 gives both the
        // student's number and the house number. The order of the calls therefore has to follow
        // the marker numbers.
        f.write(QStringLiteral("S,%1,%2,%3,%3,%4,%4,%4,%4,,,,12,M,NZ European/Pakeha,,01/02/2008,Mr and Mrs %3,"
                               "Parent %3,,,,07 555 %5,%6@example.com,\"%1 Main Street, Hillcrest\",Hamilton East,"
                               "Hamilton,,3216,12ABC;12ENG\r\n")
                    .arg(5000 + i)
                    .arg(nsn(i), family(i), first(i))
                    .arg(i % 10000, 4, 10, QLatin1Char('0'))
                    .arg(first(i).toLower())
                    .toUtf8());
        // The codes of one student all differ, since 39 * 97 is below 12,500, and each code and
        // version has its row in [Units]. Student 3 with k = 2 gives 39 + 194 = 233, so code
        // 10233, version 1. The days stop at 28, which keeps them valid in November.
        for (int k = 0; k < kResultsEach; ++k)
            f.write(QStringLiteral("R,%1,%2,%3,%4,%5/11/2025,8013,Standard title number %2\r\n")
                        .arg(5000 + i)
                        .arg(code((i * 13 + k * 97) % (kUnits / 2)))
                        .arg(1 + k % 2)
                        .arg(QLatin1Char(results[(i + k) % 5]))
                        .arg(1 + k % 28)
                        .toUtf8());
        f.write(QStringLiteral("M,%1,note\r\n").arg(5000 + i).toUtf8());
    }
    f.write("F,end\r\n");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    QTemporaryDir dir;
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2026.mdb"));
    if (year.isEmpty())
        return 1;
    basCV::release_database();
    fill_units(year);

    const QString csv = dir.filePath(QStringLiteral("tarnwick.csv"));
    write_export(csv);
    const QString vpsPath = dir.filePath(QStringLiteral("vps.txt")), litPath = dir.filePath(QStringLiteral("litnum.txt"));
    {
        // The block closes both files, which writes out their buffers, before anything reads them.
        QFile vps(vpsPath);
        vps.open(QIODevice::WriteOnly);
        // k goes up in fives, so k % 6 runs through 0, 5, 4, 3, 2, 1 and the text after the star
        // takes each length from 1 to 6: code 10000 gets a single blank, 10005 the full text. That
        // makes 2,500 rows.
        for (int k = 0; k < kUnits / 2; k += 5)
            vps.write(code(k).toUtf8() + "*" + QByteArray(" 1 2  ").mid(0, 1 + k % 6) + "\r\n");
        QFile lit(litPath);
        lit.open(QIODevice::WriteOnly);
        // 31 codes, 10000 to 10330, stand above the line of dashes and 29 below it.
        for (int k = 0; k < 60; ++k)
            lit.write(code(k * 11).toUtf8() + (k == 30 ? "\r\n-----\r\n" : "\r\n"));
    }
    std::printf("export file %.1f MB, %d students, %d results each, %d [Units] rows; %d students printed\n",
                double(QFileInfo(csv).size()) / 1e6, kStudents, kResultsEach, kUnits, kChosen);

    std::vector<lists::BatchStudent> chosen;
    for (int i = 0; i < kChosen; ++i) {
        // Spreads the 300 over the whole file in steps of 6 or 7: i = 0, 1, 2 give students 3, 9,
        // 16, and the last, i = 299, gives 1996, still below 2,000.
        const int s = (i * kStudents) / kChosen + 3;
        chosen.push_back({family(s), first(s), QStringLiteral("12"), nsn(s)});
    }
    const pathways::SchoolLink link{true, {}, csv};
    const QString school = QStringLiteral("Tarnwick College");
    const QDate today = QDate::currentDate();
    const QImage logo = pathways::pathways_logo();
    const auto quiet = [](const QString& m) { std::fprintf(stderr, "said: %s\n", qPrintable(m)); };

    // Both paths use this one grid and document. The grid is filled for one student and then read
    // for that student's explanation page, so the gathering and composing calls of a student must
    // stay together.
    ui::FlexGrid vsfsds;
    print::Document vsp1;
    // These add up over all rounds; the totals printed at the end show whether both paths gathered
    // the same number of standards.
    long long batchRows = 0, singleRows = 0;
    // The shared reading is part of the timed work but is done once, ahead of the loop. The
    // pathway rows must be loaded before the table is built from them, and results[i] belongs to
    // chosen[i]. If the results can't be read, the round ends early and adds nothing to batchRows.
    const auto batch = [&] {
        basCV::DbJob job(QStringLiteral("Standards"));
        lists::BatchSources src;
        courses::load_vps(vpsPath, src.vps);
        if (!lists::read_batch_results(job.db(), chosen, link, quiet, src))
            return;
        src.litnum = pathways::read_litnum(litPath);
        const lists::PathwayTable table(src.vps);
        for (size_t i = 0; i < chosen.size(); ++i) {
            const pathways::Summary s =
                lists::gather_student(src.results[i], src.sortByNumber, src.units, table, src.litnum, vsfsds);
            batchRows += s.rows;
            lists::compose_summary(vsp1, chosen[i], s, school, today);
            lists::compose_explanation(vsp1, chosen[i], vsfsds, school, today, false);
        }
    };
    // Only the pathway rows are loaded ahead of this loop. Each call of summarise is handed the
    // export link and the literacy path, not data already read.
    const auto single = [&] {
        basCV::DbJob job(QStringLiteral("Standards"));
        std::vector<courses::VpsEntry> vps;
        courses::load_vps(vpsPath, vps);
        for (const lists::BatchStudent& st : chosen) {
            const pathways::StudentShown shown{st.familyName, st.firstNames, st.firstNames, st.nsn, 0, -999};
            const pathways::Summary s = pathways::summarise(job.db(), shown, link, vps, litPath, vsfsds, quiet);
            singleRows += s.rows;
            pathways::generate_pathways(vsp1, {s.credits, s.litnum, school, st.firstNames, st.familyName, today, logo});
            pathways::display_explanation(vsp1, {school, st.firstNames, st.familyName, today,
                                                 pathways::result_rows(vsfsds)},
                                          false);
        }
    };

    std::vector<bench::Pair> pairs;
    for (int round = 0; round < rounds; ++round) {
        pairs.push_back(bench::round_of(round, batch, single));
        std::printf("round %d: batch %.1f ms, one student at a time %.1f ms\n", round + 1, pairs.back().ours,
                    pairs.back().baseline);
    }
    std::printf("standards gathered: batch %lld, one at a time %lld\n", batchRows, singleRows);
    bench::report("Pathway summaries of 300 students", "batch", "one student at a time", pairs, 0.5);
    basCV::release_database();
    ui::script::end();
    return 0;
}
