// Two expenditure jobs, each against a bare baseline in the same rounds:
//  1. update_costs for 1,000 students (two placements of twelve costed
//     standards each, three courses with a fee, cost items and costed
//     standards) against one prepared read of the same rows (one query a
//     table, every field taken as text); target at most 3 times;
//  2. the order-number costs analysis of 10,000 items to PDF and to "Cost
//     details.csv" against the same rows drawn by bare QPdfWriter and written
//     by QFile; target at most 2 times.
// Prints each round and the median ratios. Usage: costs_bench [rounds]
#include "bench_rounds.h"
#include "bench_year.h"
#include "costs/accumulation.h"
#include "costs/costs_analysis.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/csv_writer.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// The titles passed to report in main spell out 1,000 and 10,000 as plain text, so a change to
// either count must be made there too.
constexpr int kStudents = 1000;
constexpr int kItems = 10000;

// Leaves 3 courses, 1,000 students, 2,000 placements, 24,000 placement units, 3,000 student
// courses and 12,000 student course units, all in one transaction, so that the inserts are not
// each committed by themselves.
void fill_students(db::Database& d)
{
    db::Transaction tx(d);
    std::vector<qint64> courses;
    for (int c = 0; c < 3; ++c) {
        d.execute(QStringLiteral("Insert into [Courses] ([Course]) values (?)"), {QStringLiteral("Course %1").arg(c)});
        courses.push_back(d.lastInsertKey());
    }
    // The number is padded to four digits, so student 7 is Family0007 and the names sort as text
    // in the order they were added.
    for (int i = 0; i < kStudents; ++i) {
        d.execute(QStringLiteral("Insert into [Students] ([Family name], [First names]) values (?, 'Aroha')"),
                  {QStringLiteral("Family%1").arg(i, 4, 10, QLatin1Char('0'))});
        // The key is taken straight after its insert and kept, because the inserts below it, which
        // need it as their Student ID, move the last key on.
        const qint64 s = d.lastInsertKey();
        for (int p = 0; p < 2; ++p) {
            d.execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Student costs]) values (?, "
                                     "'Mechanic', '01/03/2026|Bus, return|4.50|Transport|B7|Yes|~')"),
                      {s});
            const qint64 pl = d.lastInsertKey();
            // Units run from 20000 to 20011 in each placement, so a unit number repeats across
            // placements and students and is no key by itself.
            for (int k = 0; k < 12; ++k)
                d.execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], "
                                         "[Version], [Cost], [Order No], [Paid], [Inv No]) values (?, ?, ?, '2', "
                                         "'12.50', 'P1', -1, 'I1')"),
                          {s, pl, QString::number(20000 + k)});
        }
        for (qint64 c : courses) {
            d.execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Student costs], "
                                     "[Course cost]) values (?, ?, '02/03/2026|Book|20.00|Resources~', '150')"),
                      {s, c});
            for (int k = 0; k < 4; ++k)
                d.execute(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], "
                                         "[Version], [Cost]) values (?, ?, ?, '1', 8)"),
                          {s, c, QString::number(30000 + k)});
        }
    }
    tx.commit();
}

// One query a table, every field read as text.
std::size_t prepared_read(db::Database& d)
{
    // Counts the fields whose text is not empty; main prints the count, which shows that the
    // baseline did read filled rows.
    std::size_t cells = 0;
    // fill_students adds nothing to Student course others, but its query is still part of the
    // baseline's time.
    for (const char* table : {"Students", "Placements", "Placement units", "Student courses", "Courses",
                              "Student course units", "Student course others"}) {
        auto rs = d.openRecordset(QStringLiteral("Select * from [%1]").arg(QString::fromLatin1(table)));
        for (; !rs->eof(); rs->moveNext())
            for (int c = 0; c < rs->fieldCount(); ++c)
                cells += rs->field(c).text().size() ? 1 : 0;
    }
    return cells;
}

// Replaces whatever [Costs] holds with twelve rows, the items of each packed into one Details
// text: a tilde ends an item and a caret parts its six fields.
void fill_items(db::Database& d)
{
    db::Transaction tx(d);
    d.execute(QStringLiteral("Delete from [Costs]"));
    for (int i = 0; i < 12; ++i) {
        QString text;
        // Shares out the items that do not divide evenly: 10,000 / 12 is 833 with 4 over, so rows
        // 0 to 3 get 834 and the other eight 833, which makes 3,336 + 6,664 = 10,000. The
        // multiplier scatters the order numbers, so that sorting has work to do: in row 0, item 1
        // is "02/03/2026^1.01^Item 1 of 0^PO7919^Yes^INV1" and item 30 has PO37570, from 237,570
        // modulo 100,000.
        for (int k = 0; k < kItems / 12 + (i < kItems % 12 ? 1 : 0); ++k)
            text += QStringLiteral("%1/03/2026^%2.%3^Item %4 of %5^PO%6^Yes^INV%4~")
                        .arg(1 + k % 28, 2, 10, QLatin1Char('0'))
                        .arg(k % 500)
                        .arg(k % 100, 2, 10, QLatin1Char('0'))
                        .arg(k)
                        .arg(i)
                        .arg((k * 7919) % 100000);
        // Odd types get a W before their name, even ones the bare name.
        d.execute(QStringLiteral("Insert into [Costs] ([Type], [Details]) values (?, ?)"),
                  {(i % 2 ? QStringLiteral("W") : QString()) + costs::type_name(i), text});
    }
    tx.commit();
}

// The same rows read once, sorted, drawn as bordered cells on a bare PDF
// painter and written line by line with QFile.
void bare_analysis(db::Database& d, const QString& pdfPath, const QString& csvPath)
{
    std::vector<QStringList> rows;
    auto rs = d.openRecordset(QStringLiteral("Select [Details] from [Costs]"));
    // Each item ends in a tilde, so a plain split would add an empty item after the last one;
    // skipping empty parts prevents that.
    for (; !rs->eof(); rs->moveNext())
        for (const QString& item : rs->field(0).text().split(QLatin1Char('~'), Qt::SkipEmptyParts))
            rows.push_back(item.split(QLatin1Char('^')));
    // Field 3 is the order number, compared as text, so PO10000 comes before PO7919. The twelve
    // rows share their order numbers, and items with equal ones may come out in any order.
    std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) { return a.value(3) < b.value(3); });
    QPdfWriter pdf(pdfPath);
    // Page size and resolution are set before the painter starts, so that they hold from the first
    // page on.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // At 1440 dots to the inch, a distance of 1440 below is one inch and a row of 280 a little
    // under a fifth of one.
    pdf.setResolution(1440);
    QPainter p(&pdf);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10);
    p.setFont(font);
    const int widths[6] = {1200, 1200, 4400, 1200, 1000, 1200};
    double y = 1440;
    QFile out(csvPath);
    out.open(QIODevice::WriteOnly);
    for (const QStringList& r : rows) {
        // The test comes before the row is drawn, so a row that would reach into the bottom inch
        // goes whole to the next page.
        if (y + 280 > pdf.height() - 1440) {
            pdf.newPage();
            y = 1440;
        }
        double x = 800;
        for (int c = 0; c < 6; ++c) {
            const QRectF box(x, y, widths[c], 280);
            p.drawRect(box);
            p.drawText(box.adjusted(40, 20, -40, -20), Qt::AlignLeft | Qt::AlignTop, r.value(c));
            x += widths[c];
        }
        y += 280;
        // Fields are joined without quoting, which works because fill_items puts no comma in an
        // item.
        out.write((r.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    }
    p.end();
    out.close();
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is made, so this must come first; no
    // display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument of 12 gives twelve rounds; 3, or a word that atoi reads as 0, still gives seven.
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven

    QTemporaryDir dir;
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2026.mdb"));
    if (year.isEmpty())
        return 1;
    basCV::release_database();
    {
        auto d = db::Database::open(year);
        fill_students(*d);
    }

    std::vector<bench::Pair> accumulation;
    for (int round = 0; round < rounds; ++round) {
        std::size_t cells = 0;
        accumulation.push_back(bench::round_of(
            round, [] { costs::update_costs(); },
            [&] {
                // The job is opened inside the timed function, so its cost counts towards the
                // baseline.
                basCV::DbJob job(QStringLiteral("bare"));
                cells = prepared_read(job.db());
            }));
        std::printf("round %d: update_costs %.1f ms, prepared read %.1f ms (%zu cells)\n", round + 1,
                    accumulation.back().ours, accumulation.back().baseline, cells);
    }

    {
        // Filled only after the accumulation rounds, since fill_items empties [Costs]; the block
        // ends the job before the next rounds start.
        basCV::DbJob job(QStringLiteral("items"));
        fill_items(job.db());
    }
    const QString ourPdf = dir.filePath(QStringLiteral("analysis.pdf"));
    const QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));
    const QString bareCsv = dir.filePath(QStringLiteral("bare.csv"));
    std::vector<bench::Pair> analysis;
    for (int round = 0; round < rounds; ++round) {
        int pages = 0;
        analysis.push_back(bench::round_of(
            round,
            [&] {
                print::Document doc;
                // The same 800 as the left edge where bare_analysis starts its cells.
                doc.setMarginLeft(800);
                doc.setMarginRight(800);
                basCV::DbJob job(QStringLiteral("list printing"));
                store::CsvWriter csv(dir.filePath(costs::kCostDetailsFile));
                costs::compose_costs_analysis(job.db(), false, doc, &csv);
                doc.EndDoc();
                csv.commit();
                QString error;
                // Saving the PDF is timed too, as the baseline also writes its files within its
                // round; a failure is printed and the rounds go on.
                if (!print::save_pdf(doc, ourPdf, &error))
                    std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
                pages = doc.PageCount();
            },
            [&] {
                basCV::DbJob job(QStringLiteral("bare"));
                bare_analysis(job.db(), barePdf, bareCsv);
            }));
        std::printf("round %d: analysis %.1f ms (%d pages), bare %.1f ms\n", round + 1, analysis.back().ours, pages,
                    analysis.back().baseline);
    }
    // The ratio is the median of the rounds' ratios, not the quotient of the two medians printed
    // beside it: rounds of 10/5, 20/8 and 12/8 ms give 2.00, though the medians are 12 and 8. The
    // target is only printed; missing it does not change the exit code.
    bench::report("update_costs, 1,000 students", "update_costs", "prepared read", accumulation, 3.0);
    bench::report("Costs analysis by order number, 10,000 items, PDF and CSV", "analysis", "bare QPdfWriter + QFile",
                  analysis, 2.0);
    // Comes before main returns, when dir removes the folder that holds the year file.
    basCV::release_database();
    ui::script::end();
    return 0;
}
