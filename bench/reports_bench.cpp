// The analyses on a year of 1,500 students, each with two placements of 12
// standards and three courses of 8 standards (and an other assessment each):
// the gender by ethnicity analysis, the vocational pathways analysis in
// numbers and in percentages, and the instant progress report's figures.
// Each is timed against a baseline in the same round: one prepared SELECT
// per table it reads (sqlite3's C API, every column of those rows turned into
// text) and the same finished rows and texts drawn by the print layer.
// Prints each round and the median ratio per analysis (target at most 3).
// Usage: reports_bench [rounds]
#include "bench_year.h"
#include "bench_rounds.h"
#include "lists/frmCVPrints_report.h"
#include "lists/frmCVProgress_figures.h"
#include "lists/reports_analyses.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Fills a temporary year database with made-up students, then times four analyses on it against a
// plain baseline. Each printing analysis records its finished rows and texts in a Printed, and the
// baseline reads the tables with select_all and replays that record with draw. The records live in
// main and are shared by pointer, so every analysis has to run once before a baseline may use
// them. Later timed runs overwrite the records with their latest output.
constexpr int kStudents = 1500;

// Student i takes entry i % 6, while gender follows i % 2 and year i % 3, so each ethnicity always
// comes with one gender and one year. Student 7, for example, is Maori, Male and in year 12.
const char* const kEthnicities[] = {"NZ European", "Maori", "Samoan", "Chinese", "Other", "Tongan"};
const char* const kAreas[] = {"Retail Trade", "Construction", "Agriculture, Forestry and Fishing",
                              "Health Care and Social Assistance"};
const char* const kPathways[] = {"Manufacturing and Technology", "Construction and Infrastructure",
                                 "Primary Industries", "Service Industries", "Social and Community Services",
                                 "Creative Industries"};

// Writes 3,000 placements with 36,000 units, and 4,500 course enrolments with 36,000 units and
// 4,500 other assessments. All inserts share one transaction, which spares a commit per row.
void fill_year(const QString& file)
{
    auto d = db::Database::open(file);
    db::Transaction tx(*d);
    std::vector<qint64> courses;
    for (int c = 0; c < 3; ++c) {
        d->execute(QStringLiteral("Insert into [Courses] ([Course], [Provider]) values (?, 'Polytech')"),
                   {QStringLiteral("Course %1").arg(c)});
        courses.push_back(d->lastInsertKey());
    }
    for (int i = 0; i < kStudents; ++i) {
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [Gender], "
                                  "[Ethnicity]) values (?, 'First', ?, ?, ?)"),
                   {QStringLiteral("Family%1").arg(i, 4, 10, QLatin1Char('0')), QString::number(11 + i % 3),
                    QString::fromLatin1(i % 2 ? "Male" : "Female"), QString::fromLatin1(kEthnicities[i % 6])});
        // Read straight after the insert, because the next insert replaces the last key. The
        // placements and course rows below all refer to it.
        const qint64 s = d->lastInsertKey();
        // The two placements take neighbouring entries: student 0 gets Retail Trade and then
        // Construction as areas.
        for (int p = 0; p < 2; ++p) {
            d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study], "
                                      "[Withdrawn], [Pathway]) values (?, 'Work', ?, 0, ?)"),
                       {s, QString::fromLatin1(kAreas[(i + p) % 4]), QString::fromLatin1(kPathways[(i + p) % 6])});
            const qint64 pl = d->lastInsertKey();
            // The result is one letter picked from the string by position. Over 12 standards N and
            // A come up three times each, and M, E and X twice.
            for (int k = 0; k < 12; ++k)
                d->execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], "
                                          "[Version], [Title], [Level], [Credits], [Result]) "
                                          "values (?, ?, ?, '2', 'A placement standard', ?, ?, ?)"),
                           {s, pl, QString::number(20000 + k), QString::number(1 + k % 4),
                            QString::number(2 + k % 3), QString(QLatin1Char("NAMEX"[k % 5]))});
        }
        for (qint64 c : courses) {
            d->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID]) values (?, ?)"), {s, c});
            for (int k = 0; k < 8; ++k)
                d->execute(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], "
                                          "[Version], [Title], [Level], [Credits], [Result]) "
                                          "values (?, ?, ?, '1', 'A course standard', ?, ?, ?)"),
                           {s, c, QString::number(30000 + k), QString::number(1 + k % 3), QString::number(3 + k % 2),
                            QString(QLatin1Char("AMEN"[k % 4]))});
            // c is the course's key here, not a loop counter, so the result follows whether that
            // key is odd or even.
            d->execute(QStringLiteral("Insert into [Student course others] ([Student ID], [Course ID], "
                                      "[Certificate], [Abbreviation], [Result]) values (?, ?, 'First aid', 'FA', ?)"),
                       {s, c, QString::fromLatin1(c % 2 ? "Y" : "N")});
        }
    }
    tx.commit();
}

// Every row of one SELECT through the C API, each column as text.
long long select_all(sqlite3* db, const char* sql)
{
    // Adding up the text lengths gives the conversions a result that is used, so the work being
    // timed cannot be dropped as pointless.
    long long sink = 0;
    sqlite3_stmt* st = nullptr;
    // A statement that does not prepare is reported and counts as 0, and the run goes on with the
    // next one.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        return 0;
    }
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c) {
            // The text is fetched before its byte count, so that the count applies to the UTF-8
            // form. A NULL column gives a null pointer and 0 bytes, which becomes an empty string.
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            sink += QString::fromUtf8(t, sqlite3_column_bytes(st, c)).size();
        }
    sqlite3_finalize(st);
    return sink;
}

// What a document printed, to be drawn again: its orientation, header,
// footer, the texts outside tables and the table rows, in order.
struct Printed {
    int orientation = 0;
    QString header, footer;
    struct Item {
        // Tells which fields are filled: format and cells for a table row, text otherwise. The
        // page number is set for both and starts at 1.
        bool isRow;
        QString format;   // rows
        QStringList cells;
        QString text;     // texts
        int page;
    };
    std::vector<Item> items;
};

// Walks the composed pages in order and keeps table rows and texts; other drawing operations are
// left out. Orientation, header and footer are handed in by the caller.
Printed printed_of(const print::Document& doc, int orientation, const QString& header, const QString& footer)
{
    Printed out{orientation, header, footer, {}};
    int page = 0;
    for (const print::Page& p : doc.pages()) {
        ++page;
        for (const print::Op& op : p.ops) {
            if (const auto* r = std::get_if<print::TableRowOp>(&op)) {
                // Skipped so that a row marked as continued is not recorded as a further row.
                if (r->continued)
                    continue;
                QStringList w;
                for (size_t i = 0; i < r->widths.size(); ++i) {
                    // A column without an alignment entry counts as 0, left. The remainder by 3
                    // picks the sign, so 5 gives 2 and ">". Widths 2700 and 1800 with alignments 0
                    // and 2 become "<2700|>1800;".
                    const int a = i < r->align.size() ? r->align[i] % 3 : 0;
                    w << QString::fromLatin1(a == 0 ? "<" : a == 1 ? "^" : ">") + QString::number(r->widths[i]);
                }
                out.items.push_back({true, w.join(u'|') + u';', QStringList(r->cells.begin(), r->cells.end()), {}, page});
            } else if (const auto* t = std::get_if<print::TextOp>(&op)) {
                out.items.push_back({false, {}, {}, t->text, page});
            }
        }
    }
    return out;
}

// Replays a record through the print layer with no database access, so the baseline pays for
// drawing the same content but not for working it out.
void draw(const Printed& p)
{
    lists::Report r;
    lists::start_report(r);
    r.vsp1.setOrientation(p.orientation);
    r.vsp1.StartDoc();
    r.vsp1.setHeader(p.header);
    r.vsp1.setFooter(p.footer);
    int page = 1;
    for (const Printed::Item& i : p.items) {
        // Items are stored in page order, so one comparison is enough. If a page left no items,
        // the jump from 1 to 3 makes a single new page.
        if (i.page > page) {
            r.vsp1.NewPage();
            page = i.page;
        }
        if (i.isRow)
            r.vsp1.TableRow(i.format, i.cells);
        else
            r.vsp1.Paragraph(i.text);
    }
    r.vsp1.EndDoc();
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, since that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A smaller argument is raised, so 3 still runs seven rounds while 12 runs twelve.
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven

    QTemporaryDir dir;
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2026.mdb"));
    if (year.isEmpty())
        return 1;
    // Comes before fill_year, which opens the same file through a connection of its own.
    basCV::release_database();
    fill_year(year);
    basCV::sSchoolname = QStringLiteral("Quillmere High");
    basCV::sPrefyear = QStringLiteral("2026");

    // Our runs; each keeps what it printed for the baseline to draw.
    Printed genderRows, numbersRows, percentRows;
    // The document is ended before its pages are recorded. Recording happens inside the closure,
    // so its cost counts towards our time.
    auto gender = [&] {
        lists::Report r;
        lists::start_report(r);
        basCV::DbJob job(QStringLiteral("list printing"));
        lists::print_gender_by_ethnicity(r, lists::tally_gender_by_ethnicity(job.db()));
        r.vsp1.EndDoc();
        genderRows = printed_of(r.vsp1, r.vsp1.Orientation(), r.vsp1.Header(), r.vsp1.Footer());
    };
    // The caller chooses the record to fill, which keeps the numbers and the percentages apart for
    // their separate baselines.
    auto pathways = [&](bool percentages, Printed& keep) {
        lists::Report r;
        lists::start_report(r);
        basCV::DbJob job(QStringLiteral("list printing"));
        lists::vocation_pathways(r, job.db(), percentages, lists::areas_of_study(job.db()));
        r.vsp1.EndDoc();
        keep = printed_of(r.vsp1, r.vsp1.Orientation(), r.vsp1.Header(), r.vsp1.Footer());
    };
    QStringList figures;
    auto progress = [&] {
        basCV::DbJob job(QStringLiteral("Progress Report"));
        figures = lists::progress_texts(lists::progress_figures(job.db()));
    };
    // Untimed first runs that fill the three records. Without them, a baseline that ran before its
    // analysis would draw an empty document.
    gender();
    pathways(false, numbersRows);
    pathways(true, percentRows);
    progress();

    // The returned closure copies the list and the pointer, because both parameters are gone by
    // the time it runs. The record itself is not copied, so it must outlive the jobs and is read
    // as it stands at each call.
    auto baseline = [&](std::vector<const char*> selects, const Printed* rows) {
        return [selects, rows] {
            // Opened anew on every call, so the cost of opening the database is part of the
            // baseline time.
            auto d = db::Database::open(basCV::sDbpath);
            long long sink = 0;
            for (const char* s : selects)
                sink += select_all(d->handle(), s);
            if (rows)
                draw(*rows);
            // Makes the sum matter to the output; at worst it prints one stray space.
            if (sink == 42)
                std::printf(" ");
        };
    };
    // One analysis with its baseline and the timing pairs gathered for it, one per round.
    struct Job {
        const char* what;
        std::function<void()> ours, base;
        std::vector<bench::Pair> results;
    };
    // The two pathways jobs read the same tables but draw different records. The progress job
    // passes a null record, as it only produces texts and there is nothing to draw.
    std::vector<Job> jobs = {
        {"Gender by ethnicity, 1,500 students", gender,
         baseline({"SELECT [Student ID] FROM [Placements]", "SELECT [Student ID] FROM [Student courses]",
                   "SELECT * FROM [Placement units]", "SELECT * FROM [Student course units]",
                   "SELECT * FROM [Student course others]", "SELECT [ID],[Year],[Gender],[Ethnicity] FROM [Students]"},
                  &genderRows), {}},
        {"Vocational pathways in numbers", [&] { pathways(false, numbersRows); },
         baseline({"SELECT * FROM [Defaults] WHERE [Description] = 'Areas of Study'", "SELECT count(*) FROM [Students]",
                   "SELECT * FROM [Placements]", "SELECT [ID],[Year],[Gender],[Ethnicity] FROM [Students]"},
                  &numbersRows), {}},
        {"Vocational pathways in percentages", [&] { pathways(true, percentRows); },
         baseline({"SELECT * FROM [Defaults] WHERE [Description] = 'Areas of Study'", "SELECT count(*) FROM [Students]",
                   "SELECT * FROM [Placements]", "SELECT [ID],[Year],[Gender],[Ethnicity] FROM [Students]"},
                  &percentRows), {}},
        {"Progress figures", progress,
         baseline({"SELECT [ID] FROM [Students]", "SELECT [Student ID],[Credits],[Result] FROM [Placement units]",
                   "SELECT [Student ID],[Credits],[Result] FROM [Student course units]"},
                  nullptr), {}},
    };
    // Each round goes through all four jobs before the next begins, so a slow spell on the machine
    // is spread over the analyses instead of falling on one.
    for (int round = 0; round < rounds; ++round)
        for (Job& j : jobs) {
            j.results.push_back(bench::round_of(round, j.ours, j.base));
            std::printf("round %d, %s: ours %.1f ms, baseline %.1f ms\n", round + 1, j.what, j.results.back().ours,
                        j.results.back().baseline);
        }
    // The page figure is that of the last recorded item, or 0 when nothing was recorded.
    std::printf("gender by ethnicity: %d pages; pathways: %d and %d rows; progress: %s\n",
                genderRows.items.empty() ? 0 : genderRows.items.back().page, int(numbersRows.items.size()),
                int(percentRows.items.size()), qPrintable(figures.join(QStringLiteral(", "))));
    for (const Job& j : jobs)
        bench::report(j.what, "ours", "prepared SELECTs + drawing", j.results, 3.0);
    // Lets go of the year file before the temporary folder is removed at the end of main.
    basCV::release_database();
    ui::script::end();
    return 0;
}
