/*
 * Prints, for each day from the first date to the last, the students who are out on a placement or
 * a course that day. Students, placements and courses are read into memory once, and each stored
 * pair of dates becomes an Outing that can tell whether it falls on a given day. The day loop then
 * walks the students in name order and prints a heading before the day's first row. Employer and
 * course texts are fetched when a row first needs them and are kept by key. The column format and
 * head are set on the Report before the table is drawn.
 */
#include "lists/out_between.h"

#include "lists/frmCVPrints_report.h"
#include "platform/db/db.h"
#include "store/basCV.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <vector>

namespace lists {

namespace {

// Column widths for the table calls. A head text is appended straight after the closing semicolon,
// so it needs as many parts as its format has columns: four here, six with transport.
const QString kFormat = QStringLiteral("<2200|<2200|3000|<3000;");
const QString kHead = QStringLiteral("Student|Placement|Employer|Time note");
const QString kTransportFormat = QStringLiteral("<2000|<2000|2500|<2500|2200|2200;");
const QString kTransportHead = QStringLiteral("Student|Placement|Employer|Time note|Transport to|Transport back");
// One cell as wide as the six transport columns together: 2000 + 2000 + 2500 + 2500 + 2200 + 2200
// = 13400.
const QString kDetailsFormat = QStringLiteral("13400;");

// The program's short date, whatever the machine's locale.
QString short_date(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QDate date_of(const QString& text) { return text.isEmpty() ? QDate() : basCV::read_date(text); }

// A placement or student course as the day test needs it.
struct Outing {
    QDate start, end;   // end: the stored end, else 31 December of the year
    bool dated = false;

    // Out on d: within its dates, on its start date's weekday.
    bool within(const QDate& d) const { return dated && start <= d && d <= end; }
    // The weekday is tested as whole weeks since the start. For a start on Monday 3 March 2025, 17
    // March is 14 days on and 14 % 7 = 0, so it is a day out; 18 March gives 1 and is not.
    bool on(const QDate& d) const { return within(d) && start.daysTo(d) % 7 == 0; }
};

Outing outing(const QString& startText, const QString& endText, const QDate& yearEnd)
{
    Outing o;
    o.start = date_of(startText);
    // An end date that does not read as a date runs to the end of the year,
    // as an empty one does.
    const QDate end = date_of(endText);
    o.end = end.isValid() ? end : yearEnd;
    // Without a readable start, or with neither a readable end nor a usable year end, the outing
    // is undated and within() is false for every day.
    o.dated = o.start.isValid() && o.end.isValid();
    return o;
}

struct Placement {
    Outing when;
    QString title, timesNote, day, to, back, comment;
    db::Value employer;
};

struct Course {
    Outing when;
    db::Value course;
    QString timesNote;
};

struct Student {
    std::int64_t key = 0;
    QString name;   // "Family, First names"
    std::vector<Placement> placements;
    std::vector<Course> courses;
};

}  // namespace

QString tidy_out_date(const QString& typed)
{
    if (typed.isEmpty())
        return typed;
    QString text = typed;
    basCV::nodots(text);
    const QDate d = basCV::read_date(text);
    return d.isValid() ? short_date(d) : text;
}

void print_students_out_between(Report& r, db::Database& dbYear, const OutBetweenRequest& request)
{
    print::Document& vsp = r.vsp1;
    const bool transport = request.transport > 0;
    r.sTableformat = transport ? kTransportFormat : kFormat;
    r.sTablehead = transport ? kTransportHead : kHead;
    start_list_document(r, transport ? print::orLandscape : print::orPortrait,
                        QStringLiteral("Students out between ") + request.from + QStringLiteral(" and ") + request.to);
    vsp.setFontBold(false);
    vsp.setFontSize(8);
    bool variousPrinted = false;
    vsp.setFontBold(true);
    vsp.Table(r.sTableformat + r.sTablehead);
    vsp.setFontBold(false);

    // The document and its table head are already started by now, so a missing first day yields a
    // list with a head and no rows.
    QDate from = date_of(request.from);
    if (!from.isValid())
        return;   // nothing is listed without a first day
    // An unreadable last day makes it a one-day list. Two days given the wrong way round are
    // swapped, so the day loop can count on from <= to.
    QDate to = date_of(request.to);
    if (!to.isValid())
        to = from;
    if (from > to)
        std::swap(from, to);
    // If the current year is not a number, yearEnd stays invalid, and outings with no readable end
    // date are left out on every day.
    bool yearOk = false;
    const int year = current_year().trimmed().toInt(&yearOk);
    const QDate yearEnd = yearOk ? QDate(year, 12, 31) : QDate();

    // Everything the days need, read once: students in name order, their
    // placements and courses in the order the store keeps them.
    std::vector<Student> students;
    // Student ID to position in students. A position stays right when the growing vector moves its
    // elements, which a pointer would not.
    QHash<std::int64_t, std::size_t> byKey;
    {
        auto rs = dbYear.openRecordset(QStringLiteral(
            "Select [ID], [Family name], [First names] from [Students] order by [Family name], [First names]"));
        for (; !rs->eof(); rs->moveNext()) {
            const std::int64_t key = rs->field(0).longOr(0);
            byKey.insert(key, students.size());
            students.push_back({key, rs->field(1).text() + QStringLiteral(", ") + rs->field(2).text(), {}, {}});
        }
    }
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Placements] where [Withdrawn] = 0 order by [ID]"));
        for (; !rs->eof(); rs->moveNext()) {
            // A null student key also reads as 0 here, so the isNull test below keeps such a row
            // from landing on a student whose ID is 0.
            const auto it = byKey.constFind(rs->field(1).longOr(0));
            if (rs->field(1).isNull() || it == byKey.constEnd())
                continue;
            // The values follow the order of Placement's fields: dates, title, time note, day, to,
            // back, comment, employer. The columns are taken by position from Select *, so a
            // change in the table's column order would change what prints.
            students[*it].placements.push_back({outing(rs->field(5).text(), rs->field(6).text(), yearEnd),
                                                rs->field(3).text(), rs->field(8).text(), rs->field(13).text(),
                                                rs->field(25).text(), rs->field(26).text(), rs->field(27).text(),
                                                rs->field(2)});
        }
    }
    {
        auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Student courses] order by [ID]"));
        for (; !rs->eof(); rs->moveNext()) {
            const auto it = byKey.constFind(rs->field(1).longOr(0));
            if (rs->field(1).isNull() || it == byKey.constEnd())
                continue;
            students[*it].courses.push_back(
                {outing(rs->field(4).text(), rs->field(5).text(), yearEnd), rs->field(2), rs->field(7).text()});
        }
    }
    // Employers' and courses' texts, made when first needed.
    QHash<std::int64_t, QString> employers;
    // An employer not found is kept as an empty text, so the query runs at most once for a key.
    const auto employer_text = [&](const db::Value& key) -> QString {
        if (key.isNull())
            return {};
        const std::int64_t k = key.longOr(0);
        if (const auto it = employers.constFind(k); it != employers.constEnd())
            return *it;
        auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Employers] where [Id] = ?"), {key});
        QString text;
        if (!rs->eof())
            text = rs->field(1).text() + basCV::kCr + QStringLiteral("Contact : ") + rs->field(2).text() + basCV::kCr +
                   QStringLiteral("Phone : ") + rs->field(7).text() + basCV::kCr + QStringLiteral("Cell : ") +
                   rs->field(8).text();
        employers.insert(k, text);
        return text;
    };
    struct CourseText {
        QString title, provider;
    };
    QHash<std::int64_t, CourseText> courses;
    const auto course_text = [&](const db::Value& key) -> CourseText {
        if (key.isNull())
            return {};
        const std::int64_t k = key.longOr(0);
        if (const auto it = courses.constFind(k); it != courses.constEnd())
            return *it;
        auto rs = dbYear.openRecordset(QStringLiteral("Select * from [Courses] where [Id] = ?"), {key});
        CourseText text;
        // A course that is gone gives empty title and provider texts.
        if (!rs->eof())
            text = {rs->field(1).text(), rs->field(7).text() + basCV::kCr + QStringLiteral("Contact : ") +
                                             rs->field(10).text() + basCV::kCr + QStringLiteral("Phone : ") +
                                             rs->field(11).text() + basCV::kCr + QStringLiteral("Cell : ") +
                                             rs->field(12).text()};
        courses.insert(k, text);
        return text;
    };

    for (QDate d = from; d.daysTo(to) >= 0; d = d.addDays(1)) {
        // Starts false for each day. A day with nobody out gets no heading, as heading() is called
        // just before a row is printed.
        bool headed = false;
        // The day's heading, before its first row: on a new page when the
        // two do not fit together at the foot of this one.
        const auto heading = [&](const QStringList& firstRow) {
            if (headed)
                return;
            const QString text = basCV::kCr + QStringLiteral("Out on ") + short_date(d) + basCV::kCr + basCV::kCr;
            // Each height is measured in the weight it will print in: bold for the heading, plain
            // for the row.
            vsp.setFontBold(true);
            const double height = vsp.ParagraphHeight(text);
            vsp.setFontBold(false);
            vsp.KeepTogether(height + vsp.TableRowHeight(r.sTableformat, firstRow));
            vsp.setFontBold(true);
            vsp.Paragraph(text);
            vsp.setFontBold(false);
            headed = true;
        };
        for (const Student& s : students) {
            for (const Placement& p : s.placements) {
                if (!p.when.on(d))
                    continue;
                QStringList cells{s.name, QStringLiteral("Placement : ") + basCV::kCr + p.title, employer_text(p.employer),
                                  p.timesNote};
                // Set when the transport is printed; the placement's comment gets a row of its own
                // only in that case.
                bool shown = false;
                // With one kind chosen, a match on either leg prints both: to "Bus" and back
                // "Taxi" are both shown for the kind "Bus". Without a match the two cells are
                // filled with empty texts, which keeps the row at six cells.
                if (request.transport == 1 ||
                    (request.transport > 1 && (p.to == request.transportKind || p.back == request.transportKind))) {
                    cells << p.to << p.back;
                    shown = true;
                } else if (transport) {
                    cells << QString() << QString();
                }
                heading(cells);
                vsp.TableRow(r.sTableformat, cells);
                if (shown && !p.comment.isEmpty())
                    vsp.TableRow(kDetailsFormat, {p.comment});
            }
            for (const Course& c : s.courses) {
                if (!c.when.on(d))
                    continue;
                const CourseText t = course_text(c.course);
                const QStringList cells{s.name, QStringLiteral("Course :") + basCV::kCr + t.title, t.provider, c.timesNote};
                heading(cells);
                vsp.TableRow(r.sTableformat, cells);
            }
            if (!request.various)
                continue;
            // Placements marked "Various" are also listed on the other days within their dates.
            // The on(d) test leaves out days the first loop has printed, so a placement has one
            // row a day: starting Monday 3 March, it is plain on the 3rd and has *** on the 4th.
            for (const Placement& p : s.placements) {
                if (!p.when.within(d) || p.when.on(d) || p.day != QLatin1String("Various"))
                    continue;
                const QStringList cells{s.name + QStringLiteral(" ***"), QStringLiteral("Placement : ") + basCV::kCr + p.title,
                                        employer_text(p.employer), p.timesNote};
                heading(cells);
                vsp.TableRow(r.sTableformat, cells);
                variousPrinted = true;
            }
        }
    }
    if (variousPrinted) {
        vsp.Paragraph(basCV::kCr + QStringLiteral("***  N.B.  The placement(s) with *** beside the student name occur on the "
                                           "day : 'Various'") +
                      basCV::kCr);
        vsp.Paragraph(QStringLiteral("         and may not actually occur between the dates requested. (") +
                      request.from + QStringLiteral(" and ") + request.to + QStringLiteral(")") + basCV::kCr);
    }
}

}  // namespace lists
