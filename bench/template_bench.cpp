// A stored document template printed through the batch for 300 students with
// two placements each: a letter of ten merge fields (student and placement
// fields, each "{cv.spec(N)}" as the design page saves it) under a top logo
// (a 200 x 100 pixel JPEG in the program folder), one copy per placement
// (600 copies) composed by documents::print_templates and written as a PDF
// file; against the same letter filled by plain text replacement from
// prepared reads (one statement per table) and drawn by a bare QTextDocument
// on a QPdfWriter, one page a copy, the logo drawn by the painter, in the
// same round (bench_rounds.h). Prints each round's ratio and the medians.
// Usage: template_bench [rounds]
#include "bench_rounds.h"
#include "bench_year.h"
#include "documents/batch_documents.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The expected counts rest on these: 300 students with 2 placements each make 600 copies, and
// ours() compares the batch's own tally with kStudents.
constexpr int kStudents = 300;
constexpr int kPlacementsEach = 2;
// Employers get the keys 1 to 20, and fill() relies on that when it works out a placement's
// employer by remainder.
constexpr int kEmployers = 20;
// The same name goes into the [Documents] row in fill() and onto the JPEG that main saves, so the
// two cannot drift apart.
const QString kLogo = QStringLiteral("LOGO.JPG");

// A field and where the baseline reads it: the [Students] or [Placements]
// column, or the [Employers] column of the placement's employer.
struct Field {
    int number;
    char table;   // 's' student, 'p' placement, 'e' employer
    // Zero-based position in a "Select *" row, so it depends on the column order of the table. A
    // column put in front of it would make the baseline merge the wrong value.
    int column;
};
// Holds an entry for each of the ten numbers that letter() uses. A field added to the letter but
// not here would stay in the baseline's pages as its literal text.
const Field kFields[] = {
    {2, 's', 2},   {1, 's', 1},   {6, 's', 6},   {7, 's', 7},   {12, 's', 12},
    {102, 'p', 3}, {105, 'p', 5}, {106, 'p', 6}, {104, 'e', 1}, {114, 'e', 2},
};

// field(2) gives "{cv.spec(2)}". baseline() searches for the same text, and the closing bracket
// keeps field(1) from matching inside field(12) or field(102).
QString field(int n) { return QStringLiteral("{cv.spec(%1)}").arg(n); }

// The letter as the design page's editor writes it, in Arial 11.
QString letter()
{
    QString text = QStringLiteral("Tarnwick High School\nPrivate Bag 3001, Hamilton\n\n");
    text += QStringLiteral("Dear %1 %2\n").arg(field(2), field(1));
    text += QStringLiteral("%1\n%2\n\n").arg(field(6), field(7));
    text += QStringLiteral("Your work placement as %1 begins on %2 and ends on %3. You will be working at %4, "
                           "where %5 looks after the placement students.\n\n")
                .arg(field(102), field(105), field(106), field(104), field(114));
    text += QStringLiteral("Please bring this letter with you on the first day, together with your safety boots "
                           "and a packed lunch. Should anything keep you from the placement, ring the school "
                           "office before eight o'clock and the employer before nine.\n\n");
    text += QStringLiteral("We will ring you at %1 about anything that comes up during the placement.\n\n")
                .arg(field(12));
    text += QStringLiteral("Yours sincerely\n\nThe Gateway co-ordinator");
    QTextDocument doc;
    QTextCursor cur(&doc);
    QTextCharFormat fmt;
    fmt.setFontFamilies({QStringLiteral("Arial")});
    fmt.setFontPointSize(11);
    // insertText turns each line feed into a new paragraph. One insertion with one format gives
    // the whole letter, merge fields included, the same font.
    cur.insertText(text, fmt);
    // The RTF string feeds both sides: fill() stores it in the template row and baseline() parses
    // it directly.
    return richtext::write_rtf(&doc);
}

// The students (keys in list order), each with two placements, and the
// template's key.
struct Year {
    std::vector<qint64> students;
    std::int64_t letterId = 0;
};

// Expects no employers under the keys 1 to 20, since it inserts those keys itself. The student and
// template keys are read back after their inserts, because both sides look rows up by them.
Year fill(db::Database& d, const QString& rtf)
{
    Year y;
    // One transaction covers all 921 inserts (20 employers, 300 students, 600 placements, 1
    // template), so SQLite does not commit each row by itself.
    d.beginTrans();
    for (int e = 1; e <= kEmployers; ++e)
        d.execute(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Contact], [Address1], [Address2], "
                                 "[Phone]) values (?, ?, ?, ?, ?, ?)"),
                  {e, QStringLiteral("Employer %1 Ltd").arg(e), QStringLiteral("Contact %1").arg(e),
                   QStringLiteral("%1 Factory Road").arg(e), QStringLiteral("Hamilton"),
                   QStringLiteral("07 555 01%1").arg(e)});
    for (int i = 0; i < kStudents; ++i) {
        d.execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [NSN], [Address1], "
                                 "[Address2], [Address3], [Home phone], [Email], [Gender], [Ethnicity]) "
                                 "values (?, ?, '12', ?, ?, 'Hillcrest', 'Hamilton', '07 555 1234', ?, 'F', 'Maori')"),
                  {QStringLiteral("Family%1").arg(i), QStringLiteral("T\u0101mati%1 James").arg(i),
                   QStringLiteral("%1").arg(100000 + i), QStringLiteral("%1 Main Street").arg(i),
                   QStringLiteral("s%1@example.com").arg(i)});
        // Read before the placement inserts below, which would replace the last key with their
        // own.
        const qint64 s = d.lastInsertKey();
        y.students.push_back(s);
        // The remainder wraps round the employers: student i = 19 gets employer 1 + 19 % 20 = 20
        // for k = 0 and 1 + 20 % 20 = 1 for k = 1. A student's two placements therefore have
        // different employers, and their titles and dates differ too.
        for (int k = 0; k < kPlacementsEach; ++k)
            d.execute(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Area of Study], "
                                     "[Start date], [End date], [Duration]) values (?, ?, ?, 'Automotive', ?, ?, "
                                     "'10 days')"),
                      {s, 1 + (i + k) % kEmployers, QStringLiteral("Trainee %1-%2").arg(i).arg(k),
                       QStringLiteral("%1/3/2026").arg(1 + k), QStringLiteral("%1/6/2026").arg(20 + k)});
    }
    d.execute(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                             "[Top logo alignment], [Bottom logo alignment]) values (?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("Placement letter"), rtf, kLogo, QString(), 1, 0});
    y.letterId = d.lastInsertKey();
    d.commitTrans();
    return y;
}

// ---------------------------------------------------------------- ours

int ours(const Year& y, const QString& path)
{
    print::Document doc;
    bool started = false;
    const documents::BatchResult r = documents::print_templates(doc, started, *basCV::dbYear, {y.letterId},
                                                                documents::Recipients::Students, y.students);
    doc.EndDoc();
    QString error;
    if (!print::save_pdf(doc, path, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    // The tally is compared with the 300 students, not with the 600 copies.
    if (r.iDocsprinted != kStudents)
        std::fprintf(stderr, "%d students printed\n", r.iDocsprinted);
    return doc.PageCount();
}

// ---------------------------------------------------------------- baseline

struct Statement {
    // Owned by this object. It stays null if the prepare fails, and sqlite3_finalize accepts null.
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    // A copy would hold the same handle and finalize it a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Each row of key k (one for a key column), every column as text.
    std::vector<QStringList> rows(qint64 k)
    {
        std::vector<QStringList> out;
        // A statement that has been stepped must be reset before a new key can be bound to it.
        // This is what lets one prepared statement serve every student.
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, k);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // SQL NULL comes back as a null pointer and becomes an empty string. The text
                // belongs to SQLite and lasts only until the next step, so it is copied here.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                row << (t ? QString::fromUtf8(t).trimmed() : QString());
            }
            out.push_back(row);
        }
        return out;
    }
};

// For each student it reads the row, then the placements, then each placement's employer, fills a
// copy of the letter and paints it on a page of its own. Returns the pages painted.
int baseline(const Year& y, const QString& rtf, const QString& logoPath, const QString& path)
{
    // The connection belongs to basCV. The statements below are locals, so they are finalized
    // before main closes the database.
    sqlite3* h = basCV::dbYear->handle();
    Statement students(h, "Select * from [Students] where [ID] = ?");
    Statement placements(h, "Select * from [Placements] where [Student ID] = ? order by [ID]");
    Statement employers(h, "Select * from [Employers] where [ID] = ?");
    QTextDocument model;
    // The RTF is parsed once. Each copy starts from a clone of this model, whose merge fields are
    // never replaced.
    richtext::read_rtf(rtf, &model);
    const QImage logo(logoPath);

    QPdfWriter w(path);
    // At 1440 units to the inch one unit is a twip, which makes A4 11906 units wide. The positions
    // below are all in these units.
    w.setResolution(1440);
    // With no page margins the painter's origin is the corner of the paper, so the 900-unit margin
    // is added by hand when drawing.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&w);
    // 900 units are left free on either side, which leaves 10106 for the text.
    const double width = 11906 - 1800;
    // A pixel at 96 to the inch is 1440 / 96 = 15 units, so the 200 x 100 logo is drawn 3000 x
    // 1500.
    const double logoW = logo.width() * 15.0, logoH = logo.height() * 15.0;
    // For the 100-pixel logo this is 800 + 100 + 1500 + 100 = 2500 units from the top of the page.
    const double textTop = 800 + 100 + logoH + 100;
    int pages = 0;
    for (qint64 student : y.students) {
        const std::vector<QStringList> s = students.rows(student);
        // s.front() below needs a row, so a key that finds no student is passed over.
        if (s.empty())
            continue;
        for (const QStringList& p : placements.rows(student)) {
            const std::vector<QStringList> e = employers.rows(p.value(2).toLongLong());
            // Stands in when the employer is not found: value() on an empty list gives an empty
            // string, so fields 104 and 114 come out blank.
            const QStringList noEmployer;
            std::unique_ptr<QTextDocument> doc(model.clone());
            for (const Field& f : kFields) {
                const QStringList& row = f.table == 's' ? s.front() : f.table == 'p' ? p : e.empty() ? noEmployer : e.front();
                // Inserting replaces the selected field and leaves the cursor after the new text.
                // The next search starts there, so merged values are not scanned again, and a null
                // cursor ends the loop.
                for (QTextCursor at = doc->find(field(f.number)); !at.isNull(); at = doc->find(field(f.number), at))
                    at.insertText(row.value(f.column));
            }
            // The writer already has its first page when painting begins, so 600 copies need 599
            // new pages.
            if (pages++ > 0)
                w.newPage();
            painter.drawImage(QRectF(900, 900, logoW, logoH), logo);
            doc->setDocumentMargin(0);
            // The layout works in pixels at 96 to the inch, so the width is 10106 / 15, about 674.
            doc->setTextWidth(width / 15);
            // Undone after the text, because the next logo is placed in unscaled page units.
            painter.save();
            // The move comes before the scaling. After it, the same offsets would count 15 times
            // over.
            painter.translate(900, textTop);
            painter.scale(15, 15);
            doc->drawContents(&painter);
            painter.restore();
        }
    }
    // Finishes the PDF, so the time taken includes closing the file.
    painter.end();
    return pages;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so "abc" and "3" both run 7 rounds and "12" runs
    // 12.
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven

    QTemporaryDir dir;
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2026.mdb"));
    if (year.isEmpty())
        return 1;
    basCV::open_database(QStringLiteral("bench"));
    int failures = 0;
    // Prints the first error and counts the rest. The count marks the summary line and decides the
    // exit status.
    errors::set_observer([&](const errors::Report& r) {
        if (failures++ == 0)
            std::fprintf(stderr, "error: %s: %s\n", qPrintable(r.procedure), qPrintable(r.description));
    });

    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    // The temporary painter ends with this statement, so the image is no longer being painted when
    // it is saved.
    QPainter(&logo).fillRect(20, 20, 160, 60, QColor(240, 200, 40));
    const QString logoPath = dir.filePath(kLogo);
    if (!logo.save(logoPath, "JPG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(logoPath));
        return 1;
    }
    const QString rtf = letter();
    // Filled once, outside the timing, so the rounds all read the same rows.
    const Year y = fill(*basCV::dbYear, rtf);

    std::vector<bench::Pair> times;
    int pagesOurs = 0, pagesBase = 0;
    // Each round writes over the same two files and page counts, so what is printed and kept
    // afterwards comes from the last round.
    for (int round = 0; round < rounds; ++round)
        times.push_back(bench::round_of(
            round, [&] { pagesOurs = ours(y, dir.filePath(QStringLiteral("ours.pdf"))); },
            [&] { pagesBase = baseline(y, rtf, logoPath, dir.filePath(QStringLiteral("bare.pdf"))); }));
    std::printf("%d students x %d placements: %d pages through the batch, %d pages bare%s\n", kStudents,
                kPlacementsEach, pagesOurs, pagesBase, failures ? " (errors reported)" : "");
    if (qEnvironmentVariableIsSet("TEMPLATE_BENCH_KEEP")) {
        const QString keep = qEnvironmentVariable("TEMPLATE_BENCH_KEEP");
        // QFile::copy does not overwrite, so files kept from an earlier run are removed first.
        QFile::remove(keep + QStringLiteral("/ours.pdf"));
        QFile::remove(keep + QStringLiteral("/bare.pdf"));
        QFile::copy(dir.filePath(QStringLiteral("ours.pdf")), keep + QStringLiteral("/ours.pdf"));
        QFile::copy(dir.filePath(QStringLiteral("bare.pdf")), keep + QStringLiteral("/bare.pdf"));
    }
    bench::report("A ten-field letter with a logo for 300 students x 2 placements through the batch to one PDF, "
                  "against prepared reads and a bare QTextDocument on QPdfWriter",
                  "batch", "bare", times, 3.0);
    // The observer refers to the local failure count, so it is taken off before main returns.
    errors::set_observer(nullptr);
    basCV::close_database(QStringLiteral("bench"));
    ui::script::end();
    return failures ? 1 : 0;
}
