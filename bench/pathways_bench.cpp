// The vocational pathways summary of one student: the last student of an
// export file of about 5 MB (so the whole file is read), on a year database
// whose standards list [Units] holds 25,000 rows, with missing standards and
// placement and course standards of the student, the pathway table and the
// literacy list; gathered into the standards grid, counted and drawn as the
// summary page. Timed against reading the same file line by line with the
// program's text reader in the same round. Prints each round and the median
// ratio.
// Usage: pathways_bench [rounds]
#include "bench_year.h"
#include "platform/shell/shell.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"
#include "store/text_file.h"
#include "students/pathways/pathways.h"
#include "students/pathways/pathways_pages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kUnits = 25000;
constexpr int kResultsEach = 12;
constexpr int kStudents = 5000;

// Sorts a copy, so the caller's list keeps its order, and takes the upper middle value for an even
// count: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

QString code(int k) { return QString::number(10000 + k); }
// Pads to ten digits, so the number has a leading zero: the last student, index 4999, gets
// 0100034993.
QString nsn(int i) { return QStringLiteral("%1").arg(100000000 + i * 7, 10, 10, QLatin1Char('0')); }

// Adds the standards list and one student, the same person as the last one in the export file,
// with a placement and a course. student receives the new row's key, which main passes on to
// summarise.
void fill_year(const QString& file, std::int64_t& student)
{
    auto d = db::Database::open(file);
    db::Transaction tx(*d);
    // Each code gets versions 1 and 2, so the version 3 results in the export file have no row of
    // their version here.
    for (int k = 0; k < kUnits; ++k)
        d->execute(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits], [Title]) "
                                  "values (?, ?, ?, ?, 'A standard of the list')"),
                   {code(k / 2), 1 + k % 2, 1 + (k % 3), 2 + (k % 5)});
    d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [NSN], [Year]) "
                              "values ('Last', 'Student', ?, '12')"),
               {nsn(kStudents - 1)});
    student = d->lastInsertKey();
    // The key 40 is fixed: the placement units below and the StudentShown in main refer to it.
    d->execute(QStringLiteral("Insert into [Placements] ([ID], [Student ID], [Title]) values (40, ?, 'Cafe')"), {student});
    // The three sources have codes of their own: 10500 to 10509 for the placement, 10600 to 10609
    // for the missing standards and 10700 to 10707 for the course. All of them are in [Units].
    for (int k = 0; k < 10; ++k) {
        d->execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], "
                                  "[Level], [Credits], [Result]) values (?, 40, ?, '1', '2', '4', 'A')"),
                   {student, code(500 + k)});
        // mid(1) drops the leading zero, so this table holds the nine digits 100034993 where
        // [Students] and the export file hold ten.
        d->execute(QStringLiteral("Insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], "
                                  "[Credits], [Result]) values (?, ?, '1', '2', '3', 'M')"),
                   {nsn(kStudents - 1).mid(1), code(600 + k)});
    }
    d->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Placement ID]) "
                              "values (?, 5, 'Cafe')"),
               {student});
    for (int k = 0; k < 8; ++k)
        d->execute(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], "
                                  "[Level], [Credits], [Result]) values (?, 5, ?, '1', '3', '5', '')"),
                   {student, code(700 + k)});
    tx.commit();
}

// About 5 MB: 5,000 students, each an S record and twelve R records.
void write_export(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("H,Tarnwick College,2026,KAMAR\r\n");
    const char* const results = "NAMEX";
    for (int i = 0; i < kStudents; ++i) {
        // The last student carries the names of the [Students] row that fill_year adds, and the
        // same number, since both take it from index 4999.
        const QString family = i == kStudents - 1 ? QStringLiteral("Last") : QStringLiteral("Family%1").arg(i);
        const QString first = i == kStudents - 1 ? QStringLiteral("Student") : QStringLiteral("First%1").arg(i);
        // Markers are filled from the lowest up, so the order of the arg calls matters. The call
        // with three values fills %2, %3 and %4 in one step, wherever they stand.
        f.write(QStringLiteral("S,%1,%2,%3,%3,%4,%4,%4,%4,,,,12,M,NZ European/Pakeha,,01/02/2008,Mr and Mrs %3,"
                               "Parent %3,,,,07 555 %5,%6@example.com,\"%7 Main Street, Hillcrest\",Hamilton East,"
                               "Hamilton,,3216,12ABC;12ENG\r\n")
                    .arg(5000 + i)
                    .arg(nsn(i), family, first)
                    .arg(i % 10000, 4, 10, QLatin1Char('0'))
                    .arg(first.toLower())
                    .arg(i)
                    .toUtf8());
        // The last student's first code comes from 64,987 % 12,500 = 2,487, so it is 12487, and
        // each further one is 97 higher. Versions go round 1, 2, 3 and the days run from 1 to 12.
        for (int k = 0; k < kResultsEach; ++k)
            f.write(QStringLiteral("R,%1,%2,%3,%4,%5/11/2025,8013,Standard title number %2\r\n")
                        .arg(5000 + i)
                        .arg(code((i * 13 + k * 97) % (kUnits / 2)))
                        .arg(1 + k % 3)
                        .arg(QLatin1Char(results[(i + k) % 5]))
                        .arg(1 + k)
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
    std::int64_t student = 0;
    fill_year(year, student);

    const QString csv = dir.filePath(QStringLiteral("tarnwick.csv"));
    write_export(csv);
    {
        // The block ends before load_vps runs, so both files are closed and fully written by then.
        QFile vps(dir.filePath(QStringLiteral("vps.txt")));
        vps.open(QIODevice::WriteOnly);
        // One code in five gets a pathway row, 2,500 in all, with 1 to 6 characters after the
        // star.
        for (int k = 0; k < kUnits / 2; k += 5)
            vps.write(code(k).toUtf8() + "*" + QByteArray(" 1 2  ").mid(0, 1 + k % 6) + "\r\n");
        QFile lit(dir.filePath(QStringLiteral("litnum.txt")));
        lit.open(QIODevice::WriteOnly);
        for (int k = 0; k < 60; ++k)
            lit.write(code(k * 11).toUtf8() + (k == 30 ? "\r\n-----\r\n" : "\r\n"));
    }
    std::vector<courses::VpsEntry> vps;
    // Loaded before the timed rounds, so reading the pathway file isn't part of the ratio.
    courses::load_vps(dir.filePath(QStringLiteral("vps.txt")), vps);
    std::printf("export file %.1f MB, %d [Units] rows, %zu pathway rows\n", double(QFileInfo(csv).size()) / 1e6, kUnits,
                vps.size());

    // The number is the ten-digit form, and the last two values are the key from fill_year and the
    // placement's key.
    const pathways::StudentShown shown{QStringLiteral("Last"), QStringLiteral("Student"), QStringLiteral("Stu"), nsn(kStudents - 1),
                                       std::int32_t(student), 40};
    const pathways::SchoolLink link{true, {}, csv};
    ui::FlexGrid vsfsds;
    print::Document vsp2;
    const QImage logo = pathways::pathways_logo();
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        int lines = 0;
        {
            // The file is opened and closed within the timed block, so the baseline includes both.
            store::TextFile file(csv);
            QString line;
            while (file.readLine(line))
                ++lines;
        }
        const double baseline = double(t.nsecsElapsed()) / 1e6;

        t.restart();
        // Declared outside the block because the printf below needs its row count. The job ends
        // with the block, and so within the timed part.
        pathways::Summary s;
        {
            basCV::DbJob job(QStringLiteral("Pathways"));
            s = pathways::summarise(job.db(), shown, link, vps, dir.filePath(QStringLiteral("litnum.txt")), vsfsds,
                                    [](const QString& m) { std::fprintf(stderr, "said: %s\n", qPrintable(m)); });
            pathways::generate_pathways(vsp2, {s.credits, s.litnum, QStringLiteral("Tarnwick College"), shown.preferred,
                                               shown.familyName, QDate::currentDate(), logo});
        }
        const double summary = double(t.nsecsElapsed()) / 1e6;
        const double ratio = summary / baseline;
        ratios.push_back(ratio);
        std::printf("round %d: summary %.1f ms (%d standards); reading %d lines %.1f ms; ratio %.2f\n", round + 1,
                    summary, s.rows, lines, baseline, ratio);
    }
    // The target is only printed: a higher median doesn't change the exit status.
    std::printf("median ratio over %d rounds: %.2f (target: at most 3)\n", rounds, median(ratios));
    basCV::release_database();
    ui::script::end();
    return 0;
}
