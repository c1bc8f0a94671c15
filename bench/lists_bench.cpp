// The student details list "Include unit standards and other assessments"
// for 1,000 students, each with 2 placements and 2 courses of 6 standards
// (and one other assessment a course), composed on a print document and
// written as a PDF file. Timed against one prepared read of the same rows
// (one query a table) drawn cell by cell with bare QPdfWriter/QPainter into a
// PDF file, in the same round. Prints each round and the median ratio.
// Usage: lists_bench [rounds]
#include "bench_rounds.h"
#include "bench_year.h"
#include "lists/student_details.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kStudents = 1000;
constexpr int kStandards = 6;

// Builds the whole school in one transaction, handing each new key to the rows that hang from it.
// The loops give 1,000 students, 2,000 placements and 2,000 student courses with 6 standards each,
// so 12,000 placement units and 12,000 course units, and 2,000 other assessments.
void fill_year(const QString& file)
{
    auto d = db::Database::open(file);
    db::Transaction tx(*d);
    d->execute(QStringLiteral("Insert into [Employers] ([Employer], [Contact], [Address1], [Address2], [Phone]) "
                              "values ('Harbour Motors', 'Ana Reti', '1 Quay St', 'Quillmere', '07 555 0101')"));
    // The key must be read before the next insert, which would replace it; every placement below
    // points to this one employer.
    const qint64 employer = d->lastInsertKey();
    std::vector<qint64> courses;
    for (int c = 0; c < 2; ++c) {
        d->execute(QStringLiteral("Insert into [Courses] ([Course], [Start date], [End date], [Provider], [Code], "
                                  "[Contact], [Phone]) values (?, '01/02/2026', '30/06/2026', 'Polytech', '8123', "
                                  "'Hemi', '07 555 0202')"),
                   {QStringLiteral("Course %1").arg(c)});
        courses.push_back(d->lastInsertKey());
    }
    for (int i = 0; i < kStudents; ++i) {
        // The number is padded to four digits so that the order by family name, a text order, is
        // also the order of insertion: Family0002 comes before Family0010.
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [NSN], [Address1], "
                                  "[Address2], [Home phone], [Email], [Gender], [Ethnicity]) values (?, ?, '12', ?, "
                                  "'4 Kauri Rd', 'Quillmere', '07 555 1111', 'student@example.nz', 'Female', "
                                  "'NZ European')"),
                   {QStringLiteral("Family%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("First"),
                    QString::number(100000000 + i)});
        const qint64 s = d->lastInsertKey();
        for (int p = 0; p < 2; ++p) {
            d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], "
                                      "[Area of Study], [Start date], [Withdrawn], [Day]) "
                                      "values (?, ?, 'Mechanic', 'Automotive', '01/03/2026', 0, 'Monday')"),
                       {s, employer});
            const qint64 pl = d->lastInsertKey();
            // With six standards the levels run 1, 2, 3, 1, 2, 3 and the results N, A, M, E, N, A;
            // the course standards below start from A instead.
            for (int k = 0; k < kStandards; ++k)
                d->execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], "
                                          "[Version], [Title], [Level], [Credits], [Result]) "
                                          "values (?, ?, ?, '2', 'A placement standard', ?, '4', ?)"),
                           {s, pl, QString::number(20000 + k), QString::number(1 + k % 3),
                            QString(QLatin1Char("NAME"[k % 4]))});
        }
        for (qint64 c : courses) {
            d->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID]) values (?, ?)"),
                       {s, c});
            for (int k = 0; k < kStandards; ++k)
                d->execute(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], "
                                          "[Version], [Title], [Level], [Credits], [Result]) "
                                          "values (?, ?, ?, '1', 'A course standard', ?, '3', ?)"),
                           {s, c, QString::number(30000 + k), QString::number(1 + k % 3),
                            QString(QLatin1Char("AMEN"[k % 4]))});
            d->execute(QStringLiteral("Insert into [Student course others] ([Student ID], [Course ID], "
                                      "[Certificate], [Abbreviation], [Result]) values (?, ?, 'First aid', 'FA', "
                                      "'Passed')"),
                       {s, c});
        }
    }
    tx.commit();
}

// The baseline: every row read once, one query a table, then drawn as cells
// (a border and the text) on a bare PDF painter, a new page when full.
void bare_pdf(db::Database& d, const QString& path)
{
    using Rows = std::vector<QStringList>;
    // Reads a whole query into memory as text, so a value is addressed by its column position. The
    // queries are Select *, so the positions used below follow the column order of the tables; a
    // column added in the middle of a table would shift them.
    auto read = [&](const QString& sql) {
        Rows out;
        auto rs = d.openRecordset(sql);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList row;
            for (int c = 0; c < rs->fieldCount(); ++c)
                row << rs->field(c).text();
            out.push_back(row);
        }
        return out;
    };
    const Rows students = read(QStringLiteral("Select * from [Students] order by [Family name], [First names]"));
    // Rows are grouped under the text of their keys: placements and student courses under the
    // student's key, standards and others under the student's and the placement's or course's key
    // joined, such as 17/33. The slash keeps 1 with 733 apart from 17 with 33.
    std::map<QString, Rows> placements, punits, scourses, cunits, others;
    for (auto& r : read(QStringLiteral("Select * from [Placements] where [Withdrawn] = 0")))
        placements[r[1]].push_back(r);
    for (auto& r : read(QStringLiteral("Select * from [Placement units]")))
        punits[r[1] + '/' + r[2]].push_back(r);
    for (auto& r : read(QStringLiteral("Select * from [Student courses]")))
        scourses[r[1]].push_back(r);
    for (auto& r : read(QStringLiteral("Select * from [Student course units]")))
        cunits[r[1] + '/' + r[2]].push_back(r);
    for (auto& r : read(QStringLiteral("Select * from [Student course others]")))
        others[r[1] + '/' + r[2]].push_back(r);
    std::map<QString, QStringList> employers, courses;
    for (auto& r : read(QStringLiteral("Select * from [Employers]")))
        employers[r[0]] = r;
    for (auto& r : read(QStringLiteral("Select * from [Courses]")))
        courses[r[0]] = r;

    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    // At 1,440 units an inch one unit is a twip, a twentieth of a point. The page set-up comes
    // before the painter, because beginning to paint opens the first page with the set-up it
    // finds.
    pdf.setResolution(1440);
    QPainter p(&pdf);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    p.setFont(font);
    const double bottom = pdf.height() - 1440;
    double y = 1440;
    // Draws one row of boxes at y and moves y below it. The height follows the cell with the most
    // lines: three lines give 3 x 184 + 40 = 592. A row that would pass the bottom goes whole to a
    // new page. Just the carriage returns are counted, as the text is drawn without word wrap.
    auto row = [&](const std::vector<int>& widths, const QStringList& cells) {
        int lines = 1;
        for (const QString& c : cells)
            lines = std::max<int>(lines, int(c.count(QLatin1Char('\r'))) + 1);
        const double h = lines * 184 + 40;
        if (y + h > bottom) {
            pdf.newPage();
            y = 1440;
        }
        double x = 800;
        // The widths decide how many boxes there are; a box beyond the last cell gets its border
        // and no text.
        for (int i = 0; i < int(widths.size()); ++i) {
            const QRectF box(x, y, widths[i], h);
            p.drawRect(box);
            if (i < cells.size()) {
                QString t = cells[i];
                // drawText breaks lines at a line feed, so the carriage returns are changed in a
                // copy, the cells being const.
                p.drawText(box.adjusted(60, 20, -60, -20), Qt::AlignLeft | Qt::AlignTop, t.replace(QLatin1Char('\r'), QLatin1Char('\n')));
            }
            x += widths[i];
        }
        y += h;
    };
    // Each set of widths adds up to 14,700, here and in the rows given their own widths below, so
    // that from x = 800 all rows end at the same right edge, 15,500.
    const std::vector<int> personal{2700, 1800, 3600, 3600, 3000}, standards{2000, 1000, 5700, 1500, 1500, 1500, 1500};
    for (const QStringList& s : students) {
        y += 200;
        row(personal, {QStringLiteral("Personal details"), "Year : " + s[4] + "\rNSN : " + s[5], s[6] + '\r' + s[7],
                       "Home : " + s[12] + "\rCell : " + s[13] + "\rEmail : " + s[14],
                       "Gender " + s[15] + "\rEthnicity : " + s[16]});
        for (const QStringList& pl : placements[s[0]]) {
            // value() gives an empty text where a column is missing, so an employer key without a
            // row prints blank details; plain [] needs the column to be there.
            const QStringList& e = employers[pl[2]];
            row(personal, {"Placement : " + pl[3], "Area of study : \r" + pl[4], e.value(1) + '\r' + e.value(3),
                           e.value(2) + "\rPh : " + e.value(7), "Start date : " + pl[5]});
            row(standards, QStringLiteral("Standards|Version|Title|Level|Credits|Result|Credits gained").split('|'));
            for (const QStringList& u : punits[s[0] + '/' + pl[0]])
                row(standards, {"Standard : " + u[3], u[4], u[5], u[6], u[7], u[11], u[7]});
        }
        for (const QStringList& sc : scourses[s[0]]) {
            const QStringList& c = courses[sc[2]];
            row({4500, 3600, 3600, 3000}, {"Course : " + c.value(1), "Provider : \r" + c.value(7),
                                           "Contact : " + c.value(10), "Start date : " + c.value(2)});
            row(standards, QStringLiteral("Standards|Version|Title|Level|Credits|Result|Credits gained").split('|'));
            for (const QStringList& u : cunits[s[0] + '/' + sc[2]])
                row(standards, {"Standard : " + u[3], u[4], u[5], u[6], u[7], u[8], u[7]});
            for (const QStringList& o : others[s[0] + '/' + sc[2]])
                row({7700, 5500, 1500}, {o[3], o[4], o[5]});
        }
        // Seventeen widths and four cells: the other thirteen boxes are empty borders. The zeros
        // are fixed text; no credits are added up on this side.
        row({2600, 580, 860, 720, 580, 860, 720, 580, 860, 720, 580, 860, 720, 580, 860, 720, 1300},
            {QStringLiteral("Credits attempted/gained"), "Level 1", "Attmptd\r0", "Gained\r0"});
    }
    // Ending the painter completes the PDF file, so this work falls inside the timed round and the
    // file has its full size when main measures it.
    p.end();
}

}  // namespace

int main(int argc, char** argv)
{
    // The platform is chosen while QApplication is built, so this must be set first; offscreen
    // lets the bench run without a display.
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

    const QString ours = dir.filePath(QStringLiteral("list.pdf"));
    const QString bare = dir.filePath(QStringLiteral("bare.pdf"));
    std::vector<bench::Pair> results;
    int pages = 0;
    for (int round = 0; round < rounds; ++round) {
        results.push_back(bench::round_of(
            round,
            [&] {
                // A new document each round, so that earlier pages add neither to the work nor to
                // the page count.
                print::Document vsp1;
                vsp1.setMarginLeft(800);
                vsp1.setMarginRight(800);
                QString format, head;
                bool started = false;
                lists::StudentDetailsOptions options{format, head, started, QStringLiteral("2026"), {}};
                {
                    // The inner block ends the database job once the list is composed, before
                    // EndDoc and the saving of the PDF.
                    basCV::DbJob job(QStringLiteral("list printing"));
                    lists::print_student_details(vsp1, job.db(), lists::sdUnitStandards, options);
                }
                vsp1.EndDoc();
                QString error;
                if (!print::save_pdf(vsp1, ours, &error))
                    std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
                pages = vsp1.PageCount();
            },
            [&] {
                basCV::DbJob job(QStringLiteral("bare"));
                bare_pdf(job.db(), bare);
            }));
        // Both sides write to the same two paths in each round, so the sizes are read here, after
        // the two have run and before the next round.
        std::printf("round %d: list %.1f ms (%d pages, %.1f MB), bare %.1f ms (%.1f MB)\n", round + 1,
                    results.back().ours, pages, double(QFileInfo(ours).size()) / 1e6, results.back().baseline,
                    double(QFileInfo(bare).size()) / 1e6);
    }
    bench::report("Student details with unit standards, 1,000 students, to PDF", "list", "bare QPdfWriter", results, 3.0);
    basCV::release_database();
    ui::script::end();
    return 0;
}
