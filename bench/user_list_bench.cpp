// A user-defined list of students over three years of 1,000 students each,
// ten columns with a Sort and a Total, composed on a print document and
// exported to a comma-separated file. Timed against one prepared query per
// year for the same columns, written through the same CSV writer and put on
// the document as the same table rows, in the same round. Prints each round
// and the median ratio.
// Usage: user_list_bench [rounds]
#include "bench_rounds.h"
#include "bench_year.h"
#include "lists/frmCVPrints_report.h"
#include "lists/user_list_run.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/csv_writer.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStudents = 1000;
// Both fill and baseline cover kLastYear - 2 to kLastYear, here 2024, 2025 and 2026, each in a
// file named after its year.
constexpr int kLastYear = 2026;

// Opens the file on a connection of its own and adds one employer, 1,000 students and 1,500
// placements in a single transaction.
void fill_year(const QString& file, int year)
{
    auto d = db::Database::open(file);
    db::Transaction tx(*d);
    d->execute(QStringLiteral("Insert into [Employers] ([Employer]) values ('Harbour Motors')"));
    const qint64 employer = d->lastInsertKey();
    for (int i = 0; i < kStudents; ++i) {
        // 7919 shares no factor with 1000, so each number from 0 to 999 turns up once but out of
        // order, and the sort has work to do: i = 1 gives Family0919, i = 2 gives Family0838. Four
        // padded digits make text order match number order. The school year runs through 11, 12
        // and 13, gender alternates between the spellings "Male" and "F", and the day stays within
        // 1 to 28.
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [Home phone], "
                                  "[Cell phone], [Email], [Gender], [DoB]) values (?, ?, ?, '07 555 1111', "
                                  "'021 555 2222', 'student@example.nz', ?, ?)"),
                   {QStringLiteral("Family%1").arg((i * 7919) % kStudents, 4, 10, QLatin1Char('0')),
                    QStringLiteral("First%1").arg(year), QString::number(11 + i % 3),
                    QString::fromLatin1(i % 2 ? "F" : "Male"), QStringLiteral("%1/03/2009").arg(1 + i % 28)});
        // Taken before the placement inserts change the last key.
        const qint64 s = d->lastInsertKey();
        // Even i gets one placement and odd i two, so the Total column adds up to 500 + 1000 =
        // 1500 a year.
        for (int p = 0; p < 1 + i % 2; ++p)
            d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Withdrawn]) "
                                      "values (?, ?, 'Mechanic', 0)"),
                       {s, employer});
    }
    tx.commit();
}

// Both sides take their columns from here. baseline() builds its cells by position, so a change in
// the order or number of columns has to be made there as well.
std::vector<lists::ListColumn> design()
{
    const std::pair<int, const char*> codes[] = {{101, "Sort"}, {102, ""}, {103, ""}, {105, ""}, {113, ""},
                                                 {114, ""},     {115, ""},  {116, ""}, {118, ""}, {145, "Total"}};
    std::vector<lists::ListColumn> out;
    // The entry {101, "Sort"} becomes a column with heading "C101", process "Sort" and code text
    // "101".
    for (auto [code, process] : codes)
        out.push_back({QStringLiteral("C%1").arg(code), QStringLiteral("<"), QString::fromLatin1(process),
                       QString::number(code), 1000});
    return out;
}

// The baseline: one prepared query a year gives every value; the same
// writer and the same table rows.
void baseline(lists::Report& r, const QString& csvPath, const QString& folder)
{
    lists::start_report(r);
    std::vector<lists::ListColumn> cols = design();
    // The columns are fitted to the page width less both margins.
    r.sTableformat = lists::table_format(cols, r.vsp1.PageWidth() - r.vsp1.MarginLeft() - r.vsp1.MarginRight());
    QStringList head;
    for (const auto& c : cols)
        head << c.heading;
    // Gives "C101|C102|...|C145", one heading for each column.
    r.sTablehead = head.join(u'|');
    r.iListstate = 1;
    store::CsvWriter csv(csvPath);
    {
        std::vector<store::CsvField> f;
        for (const QString& h : head)
            f.push_back({h, false});
        csv.write_line(f);
    }
    // Started once, so the three years follow one another in a single document.
    r.vsp1.StartDoc();
    for (int y = kLastYear - 2; y <= kLastYear; ++y) {
        // Opened afresh for each year. The recordset is declared after the connection and so is
        // destroyed before it.
        auto d = db::Database::open(folder + QStringLiteral("/cv%1.mdb").arg(y), db::OpenOptions{true});
        // Nine values come back, numbered 0 to 8. The last is a subquery that counts the student's
        // placements and gives 0 where there are none.
        auto rs = d->openRecordset(QStringLiteral(
            "Select s.[Family name], s.[First names], s.[Year], s.[Home phone], s.[Cell phone], s.[Email], "
            "s.[Gender], s.[DoB], (Select count(*) from [Placements] p where p.[Student ID] = s.[ID]) "
            "from [Students] s order by s.[Family name], s.[First names]"));
        // Both start again for each year, as each year ends with its own totals.
        double total = 0;
        int count = 0;
        for (; !rs->eof(); rs->moveNext()) {
            const QString g = rs->field(6).text();
            const QDate dob = basCV::read_date(rs->field(7).text());
            // Ten cells from nine values, in the order of design(): the third joins both names, as
            // in "Family0919, First2026". Gender is matched exactly, so "F" becomes "Female" and
            // anything but the four spellings becomes "Unknown". The date is written with
            // two-digit day and month, and an invalid one gives an empty cell.
            const QStringList cells{rs->field(0).text(),
                                    rs->field(1).text(),
                                    rs->field(0).text() + QStringLiteral(", ") + rs->field(1).text(),
                                    rs->field(2).text(),
                                    rs->field(3).text(),
                                    rs->field(4).text(),
                                    rs->field(5).text(),
                                    g == u"M" || g == u"Male"     ? QStringLiteral("Male")
                                    : g == u"F" || g == u"Female" ? QStringLiteral("Female")
                                                                  : QStringLiteral("Unknown"),
                                    dob.toString(QStringLiteral("dd/MM/yyyy")),
                                    rs->field(8).text()};
            r.vsp1.TableRow(r.sTableformat, cells);
            std::vector<store::CsvField> f;
            for (const QString& c : cells)
                f.push_back({c, false});
            // Data lines end with an eleventh, empty field, while the heading line has ten.
            f.push_back({});
            csv.write_line(f);
            // Cell 9 is the placement count, the column that design() marks "Total".
            total += cells[9].toDouble();
            ++count;
        }
        // Label, eight empty cells and the sum fill the ten columns. This row and the student
        // count go to the document and not to the CSV file.
        r.vsp1.TableRow(r.sTableformat, {QStringLiteral("Totals    "), {}, {}, {}, {}, {}, {}, {}, {},
                                         QString::number(total)});
        r.vsp1.Paragraph(QStringLiteral("\rNumber of students : %1\r\r").arg(count));
    }
    // One commit covers the heading and the 3,000 data lines of all the years.
    csv.commit();
    r.vsp1.EndDoc();
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which chooses the platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven

    QTemporaryDir dir;
    for (int y = kLastYear - 2; y <= kLastYear; ++y) {
        const QString year = bench::fresh_year(dir, QStringLiteral("cv%1.mdb").arg(y));
        if (year.isEmpty())
            return 1;
        // basCV lets go of its database before fill_year opens the file on a separate connection.
        basCV::release_database();
        fill_year(year, y);
    }
    basCV::sSchoolname = QStringLiteral("Quillmere High");

    // Set up once and used unchanged in every round.
    lists::UserListRun run;
    run.name = QStringLiteral("Students over three years");
    run.columns = design();
    run.previousYears = true;   // the four years before the three have no files
    run.year = kLastYear;
    run.yearText = QString::number(kLastYear);
    run.csvPath = dir.filePath(QStringLiteral("ours.csv"));
    // A separate file, so neither side writes over the other's export.
    const QString bare = dir.filePath(QStringLiteral("bare.csv"));

    std::vector<bench::Pair> results;
    for (int round = 0; round < rounds; ++round) {
        int ourPages = 0, barePages = 0;
        results.push_back(bench::round_of(
            round,
            [&] {
                // A new report each time keeps pages from piling up over the rounds. start_report
                // is inside the timing here because baseline() calls it too.
                lists::Report r;
                lists::start_report(r);
                lists::run_user_list(r, run);
                ourPages = r.vsp1.PageCount();
            },
            [&] {
                lists::Report r;
                baseline(r, bare, dir.path());
                barePages = r.vsp1.PageCount();
            }));
        // round_of has run both sides by now, so the page counts belong to the round just added.
        std::printf("round %d: list %.1f ms (%d pages), one query a year %.1f ms (%d pages)\n", round + 1,
                    results.back().ours, ourPages, results.back().baseline, barePages);
    }
    bench::report("User-defined list, 3 x 1,000 students, 10 columns, exported", "list", "one query a year", results,
                  3.0);
    // Done before main returns, when dir removes the year files.
    basCV::release_database();
    ui::script::end();
    return 0;
}
