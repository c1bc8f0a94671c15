// The three student summaries (personal, costs, achievements) for 300
// students, each with two placements, a course and eight standards, composed
// into one document and saved as one PDF file; timed against reading the same
// rows by prepared statements and drawing their texts with a bare QPdfWriter
// and QPainter into a PDF file, in the same round. Prints each round's ratio
// and the medians.
// Usage: summaries_bench [rounds]
#include "bench_year.h"
#include "bench_rounds.h"
#include "documents/basPrints.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/structure_tests.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

// This sizes the seeding loop and the first printed line, but the title handed to bench::report
// says 300 in plain text, so change both together.
constexpr int kStudents = 300;

// Fills the year file with the rows both sides read and appends each new student's key to students
// in insertion order. Both the summaries and the baseline walk that vector, so the two PDF files
// hold the students in the same order.
void fill_year(const QString& file, std::vector<qint32>& students)
{
    auto d = db::Database::open(file);
    // One transaction covers all the inserts: 31 for the defaults, employers and courses, then 13
    // for each student, 3,931 in all. Without it SQLite would commit each insert on its own, and
    // seeding would be far slower.
    db::Transaction tx(*d);
    d->execute(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('Programme Number', 'PN7')"));
    // The placements name their employers by the numbers 1 to 20, so this relies on the inserts
    // receiving those keys in order, as they do in an empty table. The courses below rely on the
    // same for 1 to 10.
    for (int e = 1; e <= 20; ++e)
        d->execute(QStringLiteral("Insert into [Employers] ([Employer], [Contact], [Address1], [Address2], [Address3], "
                                  "[Address4], [Phone], [Cell phone], [Address21], [Address22]) values (?, 'Kate', "
                                  "'PO Box 1', 'Main Road', 'Tarnwick', '4321', '06 555', '021 555', '1 Mill Lane', "
                                  "'Tarnwick')"),
                   {QStringLiteral("Employer %1").arg(e)});
    for (int c = 1; c <= 10; ++c)
        d->execute(QStringLiteral("Insert into [Courses] ([Course], [Provider], [Contact], [Phone], [Cell phone]) "
                                  "values (?, 'Polytech', 'Mere', '06 555 0200', '021 555')"),
                   {QStringLiteral("Course %1").arg(c)});
    for (int i = 0; i < kStudents; ++i) {
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [NSN], [TEC number]) "
                                  "values (?, ?, '12', ?, 'T1')"),
                   {QStringLiteral("Family%1").arg(i), QStringLiteral("First%1").arg(i), QString::number(100000000 + i)});
        // The key must be taken before the next insert, which would replace it. The placements,
        // units and course rows below are all tied to this student through it.
        const qint32 st = qint32(d->lastInsertKey());
        students.push_back(st);
        for (int p = 0; p < 2; ++p) {
            // Employers are dealt out in turn: student index 19 gets 1 + 19 % 20 = 20 for the
            // first placement and 1 + 20 % 20 = 1 for the second. The student costs are one text
            // in which each record ends with a tilde and its date, detail and amount are parted by
            // bars, so this value holds two records.
            d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Area of Study], "
                                      "[Start date], [End date], [Duration], [Student costs], [Pathway]) values (?, ?, "
                                      "?, 'Hospitality', '01/03/2026', '30/06/2026', '12 weeks', "
                                      "'01/03/2026|Uniform|12.5~02/03/2026|Bus|4.2~', 'Service Industries')"),
                       {st, 1 + (i + p) % 20, QStringLiteral("Placement %1").arg(p + 1)});
            const qint64 pid = d->lastInsertKey();
            // The second placement's units are 20010 to 20012, so no unit number repeats within a
            // student. The third unit of each placement gets N, which leaves two of three passed
            // and a unit cost of 3 * 5.5 = 16.5 per placement.
            for (int u = 0; u < 3; ++u)
                d->execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], "
                                          "[Version], [Title], [Level], [Credits], [Result], [Cost]) values (?, ?, ?, "
                                          "'1', 'A standard of the placement', '2', '4', ?, '5.5')"),
                           {st, pid, QString::number(20000 + p * 10 + u), u == 2 ? QStringLiteral("N") : QStringLiteral("A")});
        }
        // The course units and the certificate row are found again by student and course together,
        // so all three inserts below must use this same number. Index 9 gives course 10, and index
        // 10 starts again at course 1.
        const int course = 1 + i % 10;
        d->execute(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Student costs], "
                                  "[Start date], [End date], [Duration], [Course cost]) values (?, ?, "
                                  "'04/03/2026|Milk|7.25~', '02/03/2026', '20/03/2026', '3 weeks', '50')"),
                   {st, course});
        // Two course units on top of two placements with three each make the eight standards per
        // student.
        for (int u = 0; u < 2; ++u)
            d->execute(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], "
                                      "[Title], [Level], [Credits], [Result], [Cost]) values (?, ?, ?, '2', "
                                      "'A standard of the course', '3', '2.5', 'M', 15)"),
                       {st, course, QString::number(30000 + u)});
        d->execute(QStringLiteral("Insert into [Student course others] ([Student ID], [Course ID], [Certificate], "
                                  "[Result], [Cost]) values (?, ?, 'Certificate', 'Y', 20)"),
                   {st, course});
    }
    // The baseline reads through a connection of its own, which sees only committed rows, so the
    // commit must come before its first read.
    tx.commit();
}

// The baseline: the same rows read by statements prepared once, their texts
// drawn line after line with a painter.
class Baseline {
public:
    // Opens its own read-only connection straight through sqlite3 and prepares each statement
    // once, so the calls of draw pay only for binding, stepping and drawing. The file must already
    // exist, because the read-only flag never creates one.
    explicit Baseline(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        // The methods below pick columns by position, and select * gives them in the order of the
        // table's definition. A column added or moved in the middle of a table shifts the numbers
        // passed to col, such as 35 for the training number.
        student_ = prepare("select * from Students where ID = ?");
        // Ordering by ID brings a student's placements back in the order they were inserted, the
        // same in each of the three summaries.
        placements_ = prepare("select * from Placements where [Student ID] = ? order by ID");
        employer_ = prepare("select * from Employers where ID = ?");
        punits_ = prepare("select * from [Placement units] where [Student ID] = ? and [Placement ID] = ?");
        courses_ = prepare("select * from [Student courses] where [Student ID] = ? order by ID");
        course_ = prepare("select * from Courses where ID = ?");
        cunits_ = prepare("select * from [Student course units] where [Student ID] = ? and [Course ID] = ?");
        others_ = prepare("select * from [Student course others] where [Student ID] = ? and [Course ID] = ?");
    }
    // Statements go before the connection, since sqlite3_close refuses to close while one is still
    // alive. Finalizing a null statement does nothing, so a failed prepare needs no special case
    // here.
    ~Baseline()
    {
        for (sqlite3_stmt* s : all_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    // Writes one complete PDF file per call, replacing the one of the round before. The writer and
    // painter are locals lent to the helper methods through painter_ and writer_, so those helpers
    // work only while this method is running.
    void draw(const std::vector<qint32>& students, const QString& pdf)
    {
        QPdfWriter writer(pdf);
        // At 1440 dots to the inch one unit is a twentieth of a point, and A4 measures about 11906
        // by 16838 units. With the margins at zero below, the coordinates count from the corner of
        // the paper.
        writer.setResolution(1440);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
        painter_ = &painter;
        writer_ = &writer;
        y_ = 1440;
        // The object is reused in each round, so the flag has to be raised again. Otherwise the
        // first new_page of a later call would leave a blank page at the front.
        first_ = true;
        for (qint32 st : students) {
            // Each student starts on a fresh page, while the three summaries of one student follow
            // each other without a forced break.
            new_page();
            one(st);
        }
        // Ending the painter completes the PDF, so the file has its full size when main measures
        // it. After this the two borrowed pointers must not be used until the next draw sets them.
        painter.end();
    }

private:
    // Prepares a statement and records it in all_, which is how the destructor finds it, so new
    // statements should be made here too. The persistent flag tells SQLite that the statement will
    // be kept and reused many times. The length of -1 means the text is read up to its terminator.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        all_.push_back(s);
        return s;
    }
    // Gives a column as text whatever its stored type, and a null string for NULL. The text is
    // copied into the QString at once, because SQLite's pointer lasts only until the statement is
    // stepped or reset. Columns count from 0, whereas bound parameters count from 1.
    static QString col(sqlite3_stmt* s, int i)
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return t ? QString::fromUtf8(t) : QString();
    }
    // A page with its header line.
    void new_page()
    {
        // QPdfWriter already has its first page when painting begins, so only later pages are
        // asked for.
        if (!first_)
            writer_->newPage();
        first_ = false;
        painter_->drawText(QPointF(1440, 900), QStringLiteral("Tarnwick College"));
        painter_->drawText(QPointF(9000, 900), QStringLiteral("Date 14/03/2026"));
        y_ = 1440;
    }
    // Called before drawing, with the full height of what comes next, so that nothing is split
    // over two pages. The limit of 15398 leaves 1440 units at the foot of an A4 page. A row of 270
    // still fits at y_ = 15128, since the sum equals the limit, but at 15129 it moves to a new
    // page.
    void need(double height)
    {
        if (y_ + height > 15398)
            new_page();
    }
    // An empty text still uses up its 230 units, so blank database fields leave blank lines. From
    // 1440 down, 60 lines fit on a page: the 61st would start at 15240 and end at 15470, past the
    // limit. The painter places text by its baseline, hence the 180 added to the top of the line.
    void line(const QString& left, const QString& right = {})
    {
        need(230);
        painter_->drawText(QPointF(1440, y_ + 180), left);
        if (!right.isEmpty())
            painter_->drawText(QPointF(7000, y_ + 180), right);
        y_ += 230;
    }
    // One table row: a bordered cell per width, its text inside.
    void row(std::initializer_list<int> widths, const QStringList& cells)
    {
        // The page break has to come before the first cell, as all the cells of a row share one
        // y_.
        need(270);
        double x = 1440;
        int c = 0;
        for (int w : widths) {
            painter_->drawRect(QRectF(x, y_, w, 270));
            // With fewer texts than widths the remaining boxes are drawn empty, as in the cost
            // tables' title row, which has two widths and one text. Texts beyond the last width
            // are dropped.
            if (c < cells.size())
                painter_->drawText(QPointF(x + 60, y_ + 200), cells[c]);
            x += w;
            ++c;
        }
        y_ += 270;
    }
    // Takes the name and numbers from the row student_ stands on, so it may be called only between
    // the step and the reset in one().
    void heading(qint32 st, const char* title)
    {
        line(QString::fromLatin1(title) + col(student_, 2) + QLatin1Char(' ') + col(student_, 1));
        line(QStringLiteral("    Year : ") + col(student_, 4) + QStringLiteral("     NSID : ") + col(student_, 5) +
             QStringLiteral("     TEC Training No : ") + col(student_, 35));
        (void)st;
    }
    // The three summaries' texts and rows, each from its own reads.
    void one(qint32 st)
    {
        sqlite3_bind_int(student_, 1, st);
        // A key without a student leaves just the page header that draw has already made.
        // Otherwise student_ stays on its row through all three summaries, because each of them
        // reads the name from it again.
        if (sqlite3_step(student_) == SQLITE_ROW) {
            personal(st);
            costs(st);
            achievements(st);
        }
        // A statement that has been stepped must be reset before it takes new values. Without this
        // the bind for the next student would be refused.
        sqlite3_reset(student_);
    }
    // Walks the placements, and for each one looks up the employer and counts its units, then does
    // the same for the courses. The inner reads use statements of their own, so they can run while
    // the outer one stays on its row. Each inner statement is reset within the loop, ready for the
    // next bind.
    void personal(qint32 st)
    {
        heading(st, "Corvale summary for ");
        sqlite3_bind_int(placements_, 1, st);
        while (sqlite3_step(placements_) == SQLITE_ROW) {
            line(QStringLiteral("Placement : ") + col(placements_, 3));
            line(QStringLiteral("    Placement Area : ") + col(placements_, 4), col(placements_, 5));
            line(QStringLiteral("    Vocational Pathway : ") + col(placements_, 42));
            sqlite3_bind_int(employer_, 1, sqlite3_column_int(placements_, 2));
            // If no employer matches, only the address lines are left out. The costs and standards
            // of the placement are still drawn.
            if (sqlite3_step(employer_) == SQLITE_ROW) {
                line(col(employer_, 1), col(placements_, 6));
                line(col(employer_, 2), col(placements_, 7));
                line(col(employer_, 3));
                line(col(employer_, 4), col(employer_, 7));
                line(col(employer_, 5), col(employer_, 8));
                line(col(employer_, 6));
                for (int c = 11; c <= 14; ++c)
                    line(col(employer_, c));
            }
            sqlite3_reset(employer_);
            // Totals for one placement, so they start afresh inside the loop. The seeded units
            // give n = 3, passed = 2 and cost = 16.5, drawn as 16.50. The credits below are
            // counted as four per unit, which matches the seeded rows and gives 12 sought and 8
            // gained.
            int n = 0, passed = 0;
            double cost = 0;
            sqlite3_bind_int(punits_, 1, st);
            sqlite3_bind_int64(punits_, 2, sqlite3_column_int64(placements_, 0));
            while (sqlite3_step(punits_) == SQLITE_ROW) {
                ++n;
                passed += col(punits_, 11) == QLatin1String("A");
                cost += sqlite3_column_double(punits_, 12);
            }
            sqlite3_reset(punits_);
            line(QStringLiteral("    Total placement cost : ") + QString::number(cost, 'f', 2));
            line(QStringLiteral("    Standards"));
            line(QStringLiteral("        Number of standards studied : ") + QString::number(n),
                 QStringLiteral("Standards passed : ") + QString::number(passed));
            line(QStringLiteral("        Number of credits sought : ") + QString::number(n * 4),
                 QStringLiteral("Credits gained : ") + QString::number(passed * 4));
        }
        sqlite3_reset(placements_);
        sqlite3_bind_int(courses_, 1, st);
        while (sqlite3_step(courses_) == SQLITE_ROW) {
            const int course = sqlite3_column_int(courses_, 2);
            sqlite3_bind_int(course_, 1, course);
            // Here the course lookup encloses everything, so a course row without its course draws
            // nothing at all, unlike a placement without its employer.
            if (sqlite3_step(course_) == SQLITE_ROW) {
                line(QStringLiteral("Course : ") + col(course_, 1));
                line(QStringLiteral("    Provider : ") + col(course_, 7), col(courses_, 4));
                line(QStringLiteral("    Contact : ") + col(course_, 10), col(courses_, 5));
                line(QStringLiteral("    Phone : ") + col(course_, 11), col(courses_, 6));
                line(QStringLiteral("    Cell  : ") + col(course_, 12));
                int n = 0;
                sqlite3_bind_int(cunits_, 1, st);
                sqlite3_bind_int(cunits_, 2, course);
                // The units are only counted, with no column read. The course cost further down is
                // drawn as it is stored, not added up.
                while (sqlite3_step(cunits_) == SQLITE_ROW)
                    ++n;
                sqlite3_reset(cunits_);
                line(QStringLiteral("    Total course cost : ") + col(courses_, 8));
                line(QStringLiteral("    Standards"));
                line(QStringLiteral("        Number of standards studied : ") + QString::number(n), QStringLiteral("x"));
                line(QStringLiteral("        Number of credits sought : ") + QString::number(n), QStringLiteral("x"));
                sqlite3_bind_int(others_, 1, st);
                sqlite3_bind_int(others_, 2, course);
                while (sqlite3_step(others_) == SQLITE_ROW)
                    line(QStringLiteral("    Other outcome : ") + col(others_, 3), col(others_, 5));
                sqlite3_reset(others_);
            }
            sqlite3_reset(course_);
        }
        sqlite3_reset(courses_);
        line(QStringLiteral("Total cost for ") + col(student_, 2));
    }
    // Makes the same walk as personal but draws bordered tables. The total rows are fixed texts,
    // and nothing is summed in this method.
    void costs(qint32 st)
    {
        heading(st, "Corvale Costs Summary for ");
        sqlite3_bind_int(placements_, 1, st);
        while (sqlite3_step(placements_) == SQLITE_ROW) {
            line(QStringLiteral("Placement : ") + col(placements_, 3));
            line(QStringLiteral("Student costs"));
            row({1300, 1900, 1200}, {QStringLiteral("Date"), QStringLiteral("Detail"), QStringLiteral("Cost")});
            // Because every record ends with a tilde, the split leaves an empty last piece, which
            // the loop skips through r + 1. The seeded placement text gives three pieces and so
            // two rows. An empty text gives one piece and no row.
            const QStringList records = col(placements_, 12).split(QLatin1Char('~'));
            for (int r = 0; r + 1 < records.size(); ++r)
                row({1300, 1900, 1200}, records[r].split(QLatin1Char('|')));
            sqlite3_bind_int(punits_, 1, st);
            sqlite3_bind_int64(punits_, 2, sqlite3_column_int64(placements_, 0));
            row({3200, 1200}, {QStringLiteral("Unit Standard costs")});
            while (sqlite3_step(punits_) == SQLITE_ROW)
                row({3200, 1200}, {QStringLiteral("U/S ") + col(punits_, 3) + QStringLiteral(" Ver ") + col(punits_, 4),
                                   col(punits_, 12)});
            sqlite3_reset(punits_);
            row({3200, 1200}, {QStringLiteral("Placement total"), QStringLiteral("0.00")});
        }
        sqlite3_reset(placements_);
        sqlite3_bind_int(courses_, 1, st);
        while (sqlite3_step(courses_) == SQLITE_ROW) {
            const int course = sqlite3_column_int(courses_, 2);
            sqlite3_bind_int(course_, 1, course);
            if (sqlite3_step(course_) == SQLITE_ROW) {
                line(QStringLiteral("Course : ") + col(course_, 1));
                row({3200, 1200}, {QStringLiteral("Course cost"), col(courses_, 8)});
                // The course's own student costs follow the same format. The seeded text has a
                // single record and gives one row, with 04/03/2026, Milk and 7.25 in its cells.
                const QStringList records = col(courses_, 3).split(QLatin1Char('~'));
                for (int r = 0; r + 1 < records.size(); ++r)
                    row({1300, 1900, 1200}, records[r].split(QLatin1Char('|')));
                sqlite3_bind_int(cunits_, 1, st);
                sqlite3_bind_int(cunits_, 2, course);
                while (sqlite3_step(cunits_) == SQLITE_ROW)
                    row({3200, 1200}, {col(cunits_, 3), col(cunits_, 9)});
                sqlite3_reset(cunits_);
                sqlite3_bind_int(others_, 1, st);
                sqlite3_bind_int(others_, 2, course);
                while (sqlite3_step(others_) == SQLITE_ROW)
                    row({3200, 1200}, {col(others_, 3), col(others_, 6)});
                sqlite3_reset(others_);
            }
            sqlite3_reset(course_);
            // This stands outside the course lookup, so each course row of the student gets its
            // total row even when no course matched.
            row({3200, 1200}, {QStringLiteral("Course total"), QStringLiteral("0.00")});
        }
        sqlite3_reset(courses_);
        line(QStringLiteral("Total cost for ") + col(student_, 2));
    }
    void achievements(qint32 st)
    {
        // The seven widths add up to 10400, as do the pair 9200 and 1200 and the eight cells of
        // 1300 further down, so all the tables end at the same right edge. Starting from 1440 that
        // edge lies at 11840, just inside the A4 width of about 11906. Keep the sums equal when
        // changing one of them.
        static const std::initializer_list<int> wide = {1200, 1000, 4000, 1000, 1000, 1000, 1200};
        heading(st, "Corvale Achievements summary for ");
        sqlite3_bind_int(placements_, 1, st);
        while (sqlite3_step(placements_) == SQLITE_ROW) {
            line(QStringLiteral("Placement : ") + col(placements_, 3));
            line(QStringLiteral("Area : ") + col(placements_, 4));
            row(wide, {QStringLiteral("Unit Standard"), QStringLiteral("Version"), QStringLiteral("Title"),
                       QStringLiteral("Level"), QStringLiteral("Credits"), QStringLiteral("Result"),
                       QStringLiteral("Credits gained")});
            sqlite3_bind_int(punits_, 1, st);
            sqlite3_bind_int64(punits_, 2, sqlite3_column_int64(placements_, 0));
            while (sqlite3_step(punits_) == SQLITE_ROW)
                row(wide, {col(punits_, 3), col(punits_, 4), col(punits_, 5), col(punits_, 6), col(punits_, 7),
                           col(punits_, 11), col(punits_, 7)});
            sqlite3_reset(punits_);
        }
        sqlite3_reset(placements_);
        sqlite3_bind_int(courses_, 1, st);
        while (sqlite3_step(courses_) == SQLITE_ROW) {
            const int course = sqlite3_column_int(courses_, 2);
            sqlite3_bind_int(course_, 1, course);
            if (sqlite3_step(course_) == SQLITE_ROW) {
                line(QStringLiteral("Course : ") + col(course_, 1));
                // The course units keep their result in column 8, where the placement units have
                // it in column 11, so the two row calls can't share their column numbers.
                sqlite3_bind_int(cunits_, 1, st);
                sqlite3_bind_int(cunits_, 2, course);
                while (sqlite3_step(cunits_) == SQLITE_ROW)
                    row(wide, {col(cunits_, 3), col(cunits_, 4), col(cunits_, 5), col(cunits_, 6), col(cunits_, 7),
                               col(cunits_, 8), col(cunits_, 7)});
                sqlite3_reset(cunits_);
                sqlite3_bind_int(others_, 1, st);
                sqlite3_bind_int(others_, 2, course);
                // The title row is drawn before the certificates are read, so it appears even for
                // a course without any.
                row({9200, 1200}, {QStringLiteral("Other outcome"), QStringLiteral("Result")});
                while (sqlite3_step(others_) == SQLITE_ROW)
                    row({9200, 1200}, {col(others_, 3), col(others_, 5)});
                sqlite3_reset(others_);
            }
            sqlite3_reset(course_);
        }
        sqlite3_reset(courses_);
        line(QStringLiteral("Total unit standard results"));
        // Eight boxes with two texts, so the last six stay empty. The 8 is a fixed text that
        // matches the seeded standards, 2 * 3 + 2, and has to follow fill_year if those counts
        // change.
        row({1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300}, {QStringLiteral("Standards studied"), QStringLiteral("8")});
    }

    sqlite3* db_ = nullptr;
    // Owns the statements. The named pointers below are second references to the same ones and are
    // never finalized themselves.
    std::vector<sqlite3_stmt*> all_;
    sqlite3_stmt *student_, *placements_, *employer_, *punits_, *courses_, *course_, *cunits_, *others_;
    // The painter and the writer are borrowed from draw and belong to its stack frame.
    QPainter* painter_ = nullptr;
    QPdfWriter* writer_ = nullptr;
    // The top edge of the next line or row, in page units. Both line and row move it down after
    // drawing, and new_page puts it back.
    double y_ = 1440;
    bool first_ = true;
};

}  // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this must come first.
    // The offscreen plugin lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing argument, one that isn't a number or one below seven gives seven rounds, while 20
    // gives 20.
    const int rounds = std::max(7, argc > 1 ? std::atoi(argv[1]) : 7);   // at least seven

    // Removes the year file and both PDF files when main returns. It is declared before the
    // baseline and therefore outlives it, so the baseline's connection is closed before the
    // directory goes.
    QTemporaryDir dir;
    const QString year = bench::fresh_year(dir, QStringLiteral("cv2026.mdb"));
    if (year.isEmpty())
        return 1;
    basCV::release_database();
    std::vector<qint32> students;
    fill_year(year, students);
    basCV::sSchoolname = QStringLiteral("Tarnwick College");

    basCV::open_database(QStringLiteral("Summaries bench"));
    // Both sides open the database once, before the rounds, so opening it is in neither timing.
    // The baseline is built after fill_year, whose rows it reads.
    Baseline baseline(year);
    const QString ours = dir.filePath(QStringLiteral("summaries.pdf"));
    const QString bare = dir.filePath(QStringLiteral("bare.pdf"));
    int pages = 0;
    std::vector<bench::Pair> timings;
    for (int round = 0; round < rounds; ++round)
        timings.push_back(bench::round_of(
            round,
            [&] {
                // A new document in each round puts both the composing and the saving into the
                // timing, and keeps pages from piling up between rounds.
                print::Document vsp;
                vsp.setHdrFontSize(10);
                vsp.setHdrFontBold(false);
                // Declared outside the student loop, so it isn't set back between students,
                // whereas studentStarted begins as false for each student and is handed to all
                // three of that student's summaries.
                bool printStarted = false;
                for (qint32 st : students) {
                    bool studentStarted = false;
                    basPrints::print_iSummary(st, vsp, printStarted, 1, studentStarted);
                    basPrints::print_iCosts(st, vsp, printStarted, 1, studentStarted);
                    basPrints::print_iAchievements(st, vsp, printStarted, 1, studentStarted);
                }
                // The document is ended before its pages are counted and saved. The count is the
                // same work in every round, and the one from the last round is printed.
                vsp.EndDoc();
                pages = vsp.PageCount();
                print::save_pdf(vsp, ours);
            },
            [&] { baseline.draw(students, bare); }));
    // The sizes are those of the files the last round left behind, with a megabyte taken as a
    // million bytes.
    std::printf("%d students, %d pages, PDF %.1f MB (bare %.1f MB)\n", kStudents, pages,
                double(QFileInfo(ours).size()) / 1e6, double(QFileInfo(bare).size()) / 1e6);
    bench::report("Three summaries of 300 students into one PDF", "summaries", "bare painter", timings, 3.0);
    // Closes under the same name that was given to open_database, before the database is released.
    basCV::close_database(QStringLiteral("Summaries bench"));
    basCV::release_database();
    ui::script::end();
    return 0;
}
