// A letter of 25 merge fields printed for 300 students: merged by
// RTFMailMerge (every field through the resolver) and drawn page by page
// with RTFToHDC into one document written as a PDF file; against the same
// values read by prepared statements, put into the template's text by
// replacement and drawn as a bare QTextDocument on a QPdfWriter, in the same
// round (bench_rounds.h). Prints each round's ratio and the medians.
// Usage: merge_bench [rounds]
#include "bench_rounds.h"
#include "bench_year.h"
#include "documents/basCV_merge.h"
#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kStudents = 300;

// Field and where the baseline reads it: [Students] or [Placements] column,
// or [Employers] column through the placement's employer.
struct Field {
    int number;
    char table;   // 's' student, 'p' placement, 'e' employer
    int column;
};
// The column counts from 0 in the Select * row, so {102, 'p', 3} means that the baseline fills
// {cv.spec(102)} from the fourth column of the placement. A change to the column order of a table
// must be followed here.
const Field kFields[] = {
    {1, 's', 1},   {2, 's', 2},   {4, 's', 4},   {5, 's', 5},   {6, 's', 6},   {7, 's', 7},   {8, 's', 8},
    {9, 's', 9},   {11, 's', 11}, {12, 's', 12}, {13, 's', 13}, {14, 's', 14}, {15, 's', 15}, {16, 's', 16},
    {102, 'p', 3}, {103, 'p', 4}, {105, 'p', 5}, {106, 'p', 6}, {107, 'p', 7}, {108, 'p', 8}, {104, 'e', 1},
    {114, 'e', 2}, {115, 'e', 3}, {116, 'e', 4}, {119, 'e', 7},
};

// Returns the template as RTF, which both sides start from. One arg() call fills both %1 marks, so
// the item and field numbers agree. Each field stands in the text once, so the baseline can stop
// at the first match.
QString letter()
{
    QString text = QStringLiteral("Tarnwick High School\n\n");
    for (const Field& f : kFields)
        text += QStringLiteral("Item %1 : {cv.spec(%1)} and some words about it that run on past the end of the line "
                               "so that the paragraph wraps.\n")
                    .arg(f.number);
    text += QStringLiteral("\nYours sincerely\n\nThe Corvale co-ordinator");
    QTextDocument doc;
    QTextCursor cur(&doc);
    QTextCharFormat fmt;
    fmt.setFontFamilies({QStringLiteral("Arial")});
    fmt.setFontPointSize(11);
    cur.insertText(text, fmt);
    return richtext::write_rtf(&doc);
}

// Gives the employers fixed keys 1 to 20 and shares them out by 1 + i % 20: student 0 gets 1,
// student 19 gets 20, student 20 gets 1 again. Each pair in keys is a student and that student's
// placement, in the order the letters are printed.
void fill(db::Database& d, std::vector<std::pair<qint32, qint32>>& keys)
{
    d.beginTrans();
    for (int e = 1; e <= 20; ++e)
        d.execute(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Contact], [Address1], [Address2], "
                                 "[Phone]) values (?, ?, ?, ?, ?, ?)"),
                  {e, QStringLiteral("Employer %1 Ltd").arg(e), QStringLiteral("Contact %1").arg(e),
                   QStringLiteral("%1 Factory Road").arg(e), QStringLiteral("Hamilton"), QStringLiteral("07 555 01%1").arg(e)});
    for (int i = 0; i < kStudents; ++i) {
        d.execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [NSN], [Address1], "
                                 "[Address2], [Address3], [Home phone], [Cell phone], [Email], [Gender], [Ethnicity]) "
                                 "values (?, ?, '12', ?, ?, 'Hillcrest', 'Hamilton', '07 555 1234', '021 555 1234', ?, "
                                 "'F', 'Maori')"),
                  {QStringLiteral("Family%1").arg(i), QStringLiteral("T\u0101mati%1 James").arg(i),
                   QStringLiteral("%1").arg(100000 + i), QStringLiteral("%1 Main Street").arg(i),
                   QStringLiteral("s%1@example.com").arg(i)});
        const qint32 s = qint32(d.lastInsertKey());
        d.execute(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Area of Study], "
                                 "[Start date], [End date], [Duration], [Times note]) values (?, ?, ?, 'Automotive', "
                                 "'1/3/2016', '30/6/2016', '10 days', 'Mondays')"),
                  {s, 1 + i % 20, QStringLiteral("Placement %1").arg(i)});
        keys.push_back({s, qint32(d.lastInsertKey())});
    }
    d.commitTrans();
}

// ---------------------------------------------------------------- ours

int ours(const QString& raw, const std::vector<std::pair<qint32, qint32>>& keys, const QString& path)
{
    print::Document doc;
    doc.setMarginTop(800);
    doc.setMarginBottom(800);
    doc.setMarginLeft(900);
    doc.setMarginRight(900);
    doc.StartDoc();
    const double printable = doc.PageHeight() - 1600, width = doc.PageWidth() - 1800;
    const QString plain = richtext::rtf_to_plain(raw);
    bool first = true;
    for (const auto& [student, placement] : keys) {
        if (!first)
            doc.NewPage();
        first = false;
        // The merge leaves its result in basCV::sMergeparts, counted from 1 to iMergeparts, so it
        // must be drawn before the next merge.
        basCV::RTFMailMerge(raw, plain, student, placement, 0);
        double y = 800, remaining = printable;
        for (int p = 1; p <= basCV::iMergeparts; ++p) {
            basCV::RichTextBox box(basCV::sMergeparts[std::size_t(p)]);
            int r = basCV::RTFToHDC(box, doc.Canvas(), 900, y, width, remaining, 0);
            // A result above zero means that the part is not finished: it goes on at the top of a
            // new page with the full height, until the result is zero or less.
            while (r > 0) {
                doc.NewPage();
                y = 800;
                remaining = printable;
                r = basCV::RTFToHDC(box, doc.Canvas(), 900, y, width, remaining, 0);
            }
            // The next part follows on the same page from where this one ended. With a printable
            // height of 15,238 and y at 5,000, 15,238 + 800 - 5,000 = 11,038 are left.
            y = basCV::lPrinty;
            remaining = printable + 800 - y;
        }
    }
    doc.EndDoc();
    print::save_pdf(doc, path);
    return doc.PageCount();
}

// ---------------------------------------------------------------- baseline

struct Statement {
    // Prepared once and run again for each letter. The object owns the statement and finalizes it,
    // so keep it in place: a copy would finalize it twice.
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    // The row of key k, each column as text.
    QStringList row(qint64 k)
    {
        QStringList out;
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset
        // comes first. A key without a row gives an empty list, which the caller's value() reads
        // as empty texts.
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, k);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // The pointer holds until the statement moves on, so the text is copied out. A
                // NULL column adds an empty text, keeping the later columns in their places.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                out << (t ? QString::fromUtf8(t).trimmed() : QString());
            }
        return out;
    }
};

int baseline(const QString& raw, const std::vector<std::pair<qint32, qint32>>& keys, const QString& path)
{
    sqlite3* h = basCV::dbYear->handle();
    Statement students(h, "Select * from [Students] where [ID] = ?");
    Statement placements(h, "Select * from [Placements] where [ID] = ?");
    Statement employers(h, "Select * from [Employers] where [ID] = ?");
    QTextDocument model;
    richtext::read_rtf(raw, &model);

    QPdfWriter w(path);
    w.setResolution(1440);
    // The layout has no margins, so the origin is the corner of the paper and the margins of 900
    // and 800 come from translate() below. A4 is 11,906 by 16,838 twips, which leaves 10,106 by
    // 15,238 for text.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&w);
    const double width = 11906 - 1800, height = 16838 - 1600;
    int pages = 0;
    for (const auto& [student, placement] : keys) {
        const QStringList s = students.row(student), p = placements.row(placement);
        const QStringList e = employers.row(p.value(2).toLongLong());
        // The fields are replaced in a copy, so the model, parsed from RTF once, keeps its marks
        // for the next letter.
        std::unique_ptr<QTextDocument> doc(model.clone());
        for (const Field& f : kFields) {
            const QStringList& row = f.table == 's' ? s : f.table == 'p' ? p : e;
            // The closing bracket is part of the search, so field 1 does not match 11 or 102.
            // Inserting at a cursor with a selection replaces the selected mark.
            QTextCursor at = doc->find(QStringLiteral("{cv.spec(%1)}").arg(f.number));
            if (!at.isNull())
                at.insertText(row.value(f.column));
        }
        doc->setDocumentMargin(0);
        // The document is laid out in units of 15 twips, 1/96 inch, and scale(15, 15) brings it
        // back to the units of the page.
        doc->setTextWidth(width / 15);
        const double total = doc->documentLayout()->documentSize().height() * 15;
        // Each page shows one slice of the tall document. With a total of 20,000 the slices start
        // at 0 and 15,238; the second is moved by 800 - 15,238, so its top lands at 800.
        for (double top = 0; top < total; top += height) {
            if (pages++ > 0)
                w.newPage();
            // Without save and restore the shifts and scales of successive pages would add up.
            painter.save();
            painter.translate(900, 800 - top);
            painter.scale(15, 15);
            doc->drawContents(&painter, QRectF(0, top / 15, width / 15, height / 15));
            painter.restore();
        }
    }
    painter.end();
    return pages;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven

    QTemporaryDir dir;
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2016.mdb"));
    if (year.isEmpty())
        return 1;
    // The baseline takes its SQLite handle from basCV::dbYear, so the database is opened before
    // the data goes in and closed after the last round.
    basCV::open_database(QStringLiteral("bench"));
    std::vector<std::pair<qint32, qint32>> keys;
    fill(*basCV::dbYear, keys);
    const QString raw = letter();

    std::vector<bench::Pair> times;
    int pagesOurs = 0, pagesBase = 0;
    for (int round = 0; round < rounds; ++round)
        times.push_back(bench::round_of(
            round, [&] { pagesOurs = ours(raw, keys, dir.filePath(QStringLiteral("ours.pdf"))); },
            [&] { pagesBase = baseline(raw, keys, dir.filePath(QStringLiteral("bare.pdf"))); }));
    std::printf("%d letters: %d pages merged and drawn, %d pages bare\n", kStudents, pagesOurs, pagesBase);
    bench::report("A 25-field letter for 300 students to one PDF, against prepared statements and a bare "
                  "QTextDocument on QPdfWriter",
                  "merge", "bare", times, 3.0);
    basCV::close_database(QStringLiteral("bench"));
    ui::script::end();
    return 0;
}
