// The "Students out between" list for a whole year (365 days) with all
// transport details and the "Various" placements, for 500 students with two
// placements (one on "Various" days) and a course each, composed on a print
// document and written as a PDF file. Timed against one prepared read of the
// same tables (one query a table) walked day by day and drawn as the same
// rows with bare QPdfWriter/QPainter into a PDF file, in the same round.
// Prints each round and the median ratio.
// Usage: out_between_bench [rounds]
#include "bench_rounds.h"
#include "bench_year.h"
#include "lists/frmCVPrints_report.h"
#include "lists/out_between.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kStudents = 500;
const QString kYear = QStringLiteral("2026");

// The tables hold dates as text in this form and bare_pdf parses them back with the same pattern,
// so the two must change together.
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Employers and courses go in first, because each student's rows pick their keys from the two
// vectors by index. Everything varies by arithmetic on the index and nothing is random, so each
// run writes the same rows.
void fill_year(const QString& file)
{
    auto d = db::Database::open(file);
    db::Transaction tx(*d);
    std::vector<qint64> employers, courses;
    for (int e = 0; e < 40; ++e) {
        d->execute(QStringLiteral("Insert into [Employers] ([Employer], [Contact], [Phone], [Cell phone]) values "
                                  "(?, 'Ana Reti', '07 555 0101', '021 555 0101')"),
                   {QStringLiteral("Harbour Motors %1").arg(e)});
        employers.push_back(d->lastInsertKey());
    }
    for (int c = 0; c < 10; ++c) {
        d->execute(QStringLiteral("Insert into [Courses] ([Course], [Provider], [Contact], [Phone], [Cell phone]) "
                                  "values (?, 'Polytech', 'Hemi', '07 555 0202', '027 555 0202')"),
                   {QStringLiteral("Course %1").arg(c)});
        courses.push_back(d->lastInsertKey());
    }
    const QDate first(2026, 1, 5);
    const char* const transport[] = {"Bus", "Walk", "Parent", "Train"};
    for (int i = 0; i < kStudents; ++i) {
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names]) values (?, ?)"),
                   {QStringLiteral("Family%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("First")});
        const qint64 s = d->lastInsertKey();
        for (int p = 0; p < 2; ++p) {
            // The starts spread over 300 days, the second placement 90 days on from the first,
            // wrapping round at 300. Student 1 starts on 18 January (offset 13) and 18 April
            // (offset 103). Some weekly placements run past the year: student 461 starts on 25
            // October, has ten weeks and ends on 3 January 2027.
            const QDate start = first.addDays((i * 13 + p * 90) % 300);
            // A weekly placement of 4 to 10 weeks; a "Various" one of two weeks.
            const QDate end = p == 0 ? start.addDays(7 * (4 + i % 7)) : start.addDays(13);
            d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Start date], "
                                      "[End date], [Times note], [Day], [Transport to], [Transport back], "
                                      "[Transport comment], [Withdrawn]) values (?, ?, ?, ?, ?, '9am - 3pm', ?, ?, ?, "
                                      "?, 0)"),
                       {s, employers[size_t((i + p) % 40)], QStringLiteral("Mechanic %1").arg(p), dmy(start), dmy(end),
                        p == 0 ? QStringLiteral("Monday") : QStringLiteral("Various"),
                        QString::fromLatin1(transport[i % 4]), QString::fromLatin1(transport[(i + 1) % 4]),
                        i % 2 ? QStringLiteral("Picked up at the gate") : QString()});
        }
        // The base date is a Monday and 280 is a multiple of 7, so each course starts on a Monday,
        // the latest on 5 October. The end is 63 days on and counts too, which gives ten weekly
        // days, all within the year.
        const QDate cstart = first.addDays((i * 7) % 280);
        d->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Start date], [End date], "
                                  "[Times note]) values (?, ?, ?, ?, 'All day')"),
                   {s, courses[size_t(i % 10)], dmy(cstart), dmy(cstart.addDays(63))});
    }
    tx.commit();
}

// The baseline: each table read once, the days walked over those rows, the
// rows drawn as cells (borders and text) on a bare PDF painter, the page
// header and footer on each page.
int bare_pdf(db::Database& d, const QString& path)
{
    // One placement or course of a student. An invalid start keeps it off every day, while the end
    // is always valid, because a missing one becomes the year end. The day and transport fields
    // stay empty for a course.
    struct Outing {
        QDate start, end;
        QStringList cells;   // employer or provider text already made
        QString day, to, back, comment;
        bool course = false;
    };
    struct Student {
        QString name;
        std::vector<Outing> outings;
    };
    std::vector<Student> students;
    QHash<qint64, size_t> index;
    QHash<qint64, QString> employers;
    QHash<qint64, QStringList> courses;
    const QDate yearEnd(2026, 12, 31);
    {
        // Fields are read by position after Select *, here and in the queries below, so the
        // numbers depend on the column order of the tables.
        auto rs = d.openRecordset(QStringLiteral("Select * from [Students] order by [Family name], [First names]"));
        for (; !rs->eof(); rs->moveNext()) {
            index.insert(rs->field(0).longOr(), students.size());
            students.push_back({rs->field(1).text() + QStringLiteral(", ") + rs->field(2).text(), {}});
        }
    }
    {
        auto rs = d.openRecordset(QStringLiteral("Select * from [Employers]"));
        // The text is put together once per employer, not once per row drawn. Each carriage return
        // starts a new line in the cell, so this one has four lines.
        for (; !rs->eof(); rs->moveNext())
            employers.insert(rs->field(0).longOr(), rs->field(1).text() + QStringLiteral("\rContact : ") +
                                                        rs->field(2).text() + QStringLiteral("\rPhone : ") +
                                                        rs->field(7).text() + QStringLiteral("\rCell : ") +
                                                        rs->field(8).text());
    }
    {
        auto rs = d.openRecordset(QStringLiteral("Select * from [Courses]"));
        for (; !rs->eof(); rs->moveNext())
            courses.insert(rs->field(0).longOr(),
                           {rs->field(1).text(), rs->field(7).text() + QStringLiteral("\rContact : ") +
                                                     rs->field(10).text() + QStringLiteral("\rPhone : ") +
                                                     rs->field(11).text() + QStringLiteral("\rCell : ") +
                                                     rs->field(12).text()});
    }
    // Text that doesn't parse counts as a missing date. For a start that leaves an invalid date,
    // which the walk skips; for an end it gives 31 December.
    const auto date = [&](const QString& t, const QDate& otherwise) {
        const QDate dt = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        return dt.isValid() ? dt : otherwise;
    };
    {
        auto rs = d.openRecordset(QStringLiteral("Select * from [Placements] where [Withdrawn] = 0"));
        // QHash::value gives 0 for a key it lacks, which is also the first student's position, so
        // each placement needs a student from the query above. fill_year inserts the student
        // before the placements.
        for (; !rs->eof(); rs->moveNext())
            students[index.value(rs->field(1).longOr())].outings.push_back(
                {date(rs->field(5).text(), QDate()), date(rs->field(6).text(), yearEnd),
                 {QStringLiteral("Placement : \r") + rs->field(3).text(), employers.value(rs->field(2).longOr()),
                  rs->field(8).text()},
                 rs->field(13).text(), rs->field(25).text(), rs->field(26).text(), rs->field(27).text(), false});
    }
    {
        auto rs = d.openRecordset(QStringLiteral("Select * from [Student courses]"));
        for (; !rs->eof(); rs->moveNext()) {
            const QStringList c = courses.value(rs->field(2).longOr());
            students[index.value(rs->field(1).longOr())].outings.push_back(
                {date(rs->field(4).text(), QDate()), date(rs->field(5).text(), yearEnd),
                 {QStringLiteral("Course :\r") + c.value(0), c.value(1), rs->field(7).text()}, {}, {}, {}, {}, true});
        }
    }

    QPdfWriter w(path);
    // At 1440 dots an inch a unit is a twentieth of a point, so 240 pixels are 12 points and A4
    // landscape is 16838 by 11906 units. This and the layout are set before the painter opens the
    // first page. Zero margins put the origin at the paper's corner; the real margins are the
    // constants below.
    w.setResolution(1440);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter p(&w);
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPixelSize(160);   // 8 points
    QFont bold = body;
    bold.setBold(true);
    QFont hdr = bold;
    hdr.setPixelSize(240);
    const QFontMetricsF fb(body), fh(hdr);
    const double lh = fb.lineSpacing(), pad = 60, padY = 20;
    const double pageW = 16838, pageH = 11906, left = 800, right = pageW - 800, top = 1440, bottom = pageH - 1440;
    int pages = 1;
    // Draws the header and footer of the page that is open, so it has to run before newPage. It
    // leaves the painter with the header font, which is why row and heading set their font after
    // calling room, not before.
    const auto furniture = [&] {
        p.setFont(hdr);
        const double hy = top / 2 - fh.lineSpacing() / 2 + fh.ascent();
        const double fy = pageH - 1440 / 2.0 - fh.lineSpacing() / 2 + fh.ascent();
        p.drawText(QPointF(left, hy), QStringLiteral("Quillmere High"));
        const QString title = QStringLiteral("Students out between 01/01/2026 and 31/12/2026");
        p.drawText(QPointF(right - fh.horizontalAdvance(title), hy), title);
        p.drawText(QPointF(left, fy), QStringLiteral("12 Dec, 2026"));
        const QString year = QStringLiteral("Year : 2026");
        p.drawText(QPointF(right - fh.horizontalAdvance(year), fy), year);
    };
    double y = top;
    // Closes the page if a block of height h would cross the bottom margin. A block is never
    // split, and the caller must read y afterwards, since it may be back at the top.
    const auto room = [&](double h) {
        if (y + h > bottom) {
            furniture();
            w.newPage();
            ++pages;
            y = top;
        }
    };
    const std::vector<double> widths{2000, 2000, 2500, 2500, 2200, 2200};
    // Draws a table row as high as its tallest cell: an employer cell with three carriage returns
    // has four lines, so h is 4 * lh + 40. Each width gets a box even when there are fewer cells,
    // so a course row, with four cells, ends in two empty transport boxes.
    const auto row = [&](const std::vector<double>& ws, const QStringList& cells, bool isBold) {
        int lines = 1;
        for (const QString& c : cells)
            lines = std::max<int>(lines, int(c.count(QLatin1Char('\r'))) + 1);
        const double h = lines * lh + 2 * padY;
        room(h);
        double x = left;
        p.setFont(isBold ? bold : body);
        for (size_t c = 0; c < ws.size(); ++c) {
            p.drawRect(QRectF(x, y, ws[c], h));
            if (int(c) < cells.size()) {
                const QStringList parts = cells[int(c)].split(QLatin1Char('\r'));
                for (int l = 0; l < parts.size(); ++l)
                    p.drawText(QPointF(x + pad, y + padY + l * lh + fb.ascent()), parts[l]);
            }
            x += ws[c];
        }
        y += h;
    };
    row(widths, QStringLiteral("Student|Placement|Employer|Time note|Transport to|Transport back").split(u'|'), true);
    for (QDate day(2026, 1, 1); day <= yearEnd; day = day.addDays(1)) {
        bool headed = false;
        // Called before each row but acts only at the day's first one, so a day with nobody out
        // leaves no heading.
        const auto heading = [&] {
            if (headed)
                return;
            // Leaves a blank line before the heading, and the 2 * lh below leaves one after it. If
            // room starts a new page, y is top again and the blank line before is gone.
            y += lh;
            room(lh);
            p.setFont(bold);
            p.drawText(QPointF(left, y + fb.ascent()), QStringLiteral("Out on ") + dmy(day));
            y += 2 * lh;
            headed = true;
        };
        for (const Student& s : students) {
            // First pass: the weekly days, counted from the start date and not from the [Day]
            // text. A placement from 5 January to 2 February is drawn on 12 January (7 days on)
            // but not on the 13th (8 days on); both ends count, so it has five days.
            for (const Outing& o : s.outings)
                if (o.start.isValid() && o.start <= day && day <= o.end && o.start.daysTo(day) % 7 == 0) {
                    heading();
                    QStringList cells{s.name};
                    cells << o.cells;
                    if (!o.course)
                        cells << o.to << o.back;
                    row(widths, cells, false);
                    // The comment takes a row of its own; 13400 is the sum of the six widths, so
                    // its box spans the table.
                    if (!o.course && !o.comment.isEmpty())
                        row({13400}, {o.comment}, false);
                }
            // Second pass: the days between the weekly ones, for "Various" placements only. The
            // two passes split on the remainder of 7, so no day is drawn twice: a 14-day placement
            // gets two plain rows and twelve marked with ***, which have no transport text.
            for (const Outing& o : s.outings)
                if (!o.course && o.start.isValid() && o.start <= day && day <= o.end && o.start.daysTo(day) % 7 != 0 &&
                    o.day == QLatin1String("Various")) {
                    heading();
                    QStringList cells{s.name + QStringLiteral(" ***")};
                    cells << o.cells;
                    row(widths, cells, false);
                }
        }
    }
    // room draws these only on a page it closes, so the last page needs its own call.
    furniture();
    p.end();
    return pages;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is made, because the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven

    QTemporaryDir dir;
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2026.mdb"));
    if (year.isEmpty())
        return 1;
    basCV::release_database();
    fill_year(year);
    basCV::sSchoolname = QStringLiteral("Quillmere High");
    basCV::sPrefyear = kYear;

    const QString ours = dir.filePath(QStringLiteral("list.pdf"));
    const QString bare = dir.filePath(QStringLiteral("bare.pdf"));
    std::vector<bench::Pair> results;
    int pages = 0, barePages = 0;
    lists::OutBetweenRequest request;
    request.from = QStringLiteral("01/01/2026");
    request.to = QStringLiteral("31/12/2026");
    request.transport = 1;
    request.various = true;
    for (int round = 0; round < rounds; ++round) {
        // Both sides are timed from the query to the finished file, and each opens its own DbJob
        // inside its lambda.
        results.push_back(bench::round_of(
            round,
            [&] {
                lists::Report report;
                lists::start_report(report);
                {
                    basCV::DbJob job(QStringLiteral("list printing"));
                    lists::print_students_out_between(report, job.db(), request);
                }
                report.vsp1.EndDoc();
                QString error;
                // A failed save is reported but doesn't stop the round, so its time still counts.
                if (!print::save_pdf(report.vsp1, ours, &error))
                    std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
                pages = report.vsp1.PageCount();
            },
            [&] {
                basCV::DbJob job(QStringLiteral("bare"));
                barePages = bare_pdf(job.db(), bare);
            }));
        std::printf("round %d: list %.1f ms (%d pages, %.1f MB), bare %.1f ms (%d pages, %.1f MB)\n", round + 1,
                    results.back().ours, pages, double(QFileInfo(ours).size()) / 1e6, results.back().baseline,
                    barePages, double(QFileInfo(bare).size()) / 1e6);
    }
    bench::report("Students out between, 365 days, 500 students, transport and Various, to PDF", "list",
                  "bare QPdfWriter", results, 3.0);
    basCV::release_database();
    ui::script::end();
    return 0;
}
