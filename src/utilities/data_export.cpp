/*
 * Turns a list of field codes into a comma-separated file of students or employers, and keeps such
 * lists as stored designs. write_export drives a run: it writes the captions, hands the open
 * database to students_export or employers_export, and commits the file last. The code numbers tie
 * the parts together: group_of reads a student code's range to choose the lines that carry it, and
 * employers_export takes a column's position from the code. Stored designs hold the same numbers,
 * so renumbering a field changes what an existing design exports.
 */
#include "utilities/data_export.h"

#include <algorithm>

#include "documents/merge_field_resolver.h"
#include "store/basCV.h"
#include "store/csv_writer.h"

namespace utilities {

const std::vector<ExportField>& students_catalogue()
{
    static const std::vector<ExportField> fields = {
        {QStringLiteral("Family name"), 1},  {QStringLiteral("First names"), 2},
        {QStringLiteral("Preferred name"), 3}, {QStringLiteral("Year"), 4},
        {QStringLiteral("NSID"), 5},         {QStringLiteral("Address 1"), 6},
        {QStringLiteral("Address 2"), 7},    {QStringLiteral("Address 3"), 8},
        {QStringLiteral("Address 4"), 9},    {QStringLiteral("Address 5"), 10},
        {QStringLiteral("Post code"), 11},   {QStringLiteral("Home phone"), 12},
        {QStringLiteral("Cell phone"), 13},  {QStringLiteral("Email"), 14},
        {QStringLiteral("Gender"), 15},      {QStringLiteral("Ethnicity"), 16},
        {QStringLiteral("Notes"), 17},       {QStringLiteral("Number of placements"), 18},
        {QStringLiteral("Number of courses"), 19},
    };
    return fields;
}

// Each code is 100 plus the position of its column in [Employers]: 105 reads column 5. The gaps at
// 110 and 115 must therefore not be closed by renumbering.
const std::vector<ExportField>& employers_catalogue()
{
    static const std::vector<ExportField> fields = {
        {QStringLiteral("Employer"), 101},           {QStringLiteral("Contact"), 102},
        {QStringLiteral("Postal Address 1"), 103},   {QStringLiteral("Postal Address 2"), 104},
        {QStringLiteral("Postal Address 3"), 105},   {QStringLiteral("Postal Address 4"), 106},
        {QStringLiteral("Phone"), 107},              {QStringLiteral("Cell phone"), 108},
        {QStringLiteral("Email"), 109},              {QStringLiteral("Physical Address 1"), 111},
        {QStringLiteral("Physical Address 2"), 112}, {QStringLiteral("Physical Address 3"), 113},
        {QStringLiteral("Physical Address 4"), 114}, {QStringLiteral("Current"), 116},
    };
    return fields;
}

// Codes 1 and 5 for students give "1|5|~0". With no codes the text is empty, without even the
// kind.
QString design_text(const std::vector<int>& codes, bool employers)
{
    QString design;
    for (int c : codes)
        design += QString::number(c) + QLatin1Char('|');
    if (design.isEmpty())
        return design;
    return design + (employers ? QStringLiteral("~1") : QStringLiteral("~0"));
}

// Cuts the text at each bar: "1|5|~0" gives 1, then 5, and the remaining "~0" has no bar and ends
// the loop. Text that does not end in "~1", the empty text included, counts as a students design.
ParsedDesign parse_design(const QString& design)
{
    ParsedDesign d;
    d.employers = design.right(2) == QLatin1String("~1");
    QString rest = design;
    for (qsizetype bar = rest.indexOf(QLatin1Char('|')); bar >= 0; bar = rest.indexOf(QLatin1Char('|'))) {
        d.codes.push_back(int(basCV::val(rest.left(bar))));
        rest = rest.mid(bar + 1);
    }
    return d;
}

std::int64_t store_export_design(db::Database& d, const QString& title, const QString& design, std::int64_t shown,
                                 const std::vector<int>& kept)
{
    std::unique_ptr<db::Recordset> rs;
    if (shown > 0) {
        rs = d.openRecordset(QStringLiteral("Select * from [Exports] where [ID] = ?"), {qint64(shown)});
        // The comparison is exact, so a title changed only in its capitals goes on to the search
        // by title, as does a design whose row has gone.
        if (rs->eof() || rs->field(1).text() != title)
            rs.reset();
    }
    if (!rs)
        rs = d.openRecordset(QStringLiteral("Select * from [Exports] where [Title] = '") + basCV::sql_quote(title) +
                             QLatin1Char('\''));
    const bool added = rs->eof();
    // Into the design's own row, what the user left alone is not written;
    // under another design's title, all of it is.
    const bool own = !added && shown > 0 && rs->field(0).longOr() == shown;
    const auto write = [&](int column) {
        return !own || std::find(kept.begin(), kept.end(), column) == kept.end();
    };
    if (added)
        rs->addNew();
    else
        rs->edit();
    if (write(1))
        rs->set(1, title);
    if (write(2))
        rs->set(2, design);
    rs->update();
    // The design's own row keeps its key; otherwise the key comes from the row just saved, so this
    // must follow update().
    return own ? shown : rs->lastModified();
}

QString export_destination(const QString& chosen)
{
    if (chosen.right(4).toUpper() == QLatin1String(".CSV"))
        return chosen;
    // The search for a dot starts after the last separator of either kind, so a dot in a folder
    // name is not taken for an extension. The name is cut at its first dot: "out.d/marks.old.txt"
    // becomes "out.d/marks.csv". With no separator, slash is -1 and the search starts at 0.
    const qsizetype slash = std::max(chosen.lastIndexOf(QLatin1Char('\\')), chosen.lastIndexOf(QLatin1Char('/')));
    const qsizetype dot = chosen.indexOf(QLatin1Char('.'), slash + 1);
    if (dot >= 0)
        return chosen.left(dot) + QStringLiteral(".csv");
    return chosen + QStringLiteral(".csv");
}

namespace {

enum class Group { Student, Placement, Course, None };

// The bounds are open: 101 to 199 are placements and 201 to 299 courses, while 100, 200 and 300
// themselves fall to None.
Group group_of(int code)
{
    if (code < 100 || code > 300)
        return Group::Student;
    if (code > 100 && code < 200)
        return Group::Placement;
    if (code > 200 && code < 300)
        return Group::Course;
    return Group::None;
}

// A line of the students export: the fields of `which` carry values (all
// fields when `all`), the others stay empty; a marker line begins with its
// word and one empty field.
void student_line(store::CsvWriter& out, const ExportRun& run, const documents::cvSpec& resolver, Group which,
                  bool all, const QString& marker = {})
{
    std::vector<store::CsvField> line;
    if (!marker.isEmpty()) {
        line.push_back({marker, run.quoted});
        line.push_back({QString(), false});
    }
    for (const ExportField& f : run.fields) {
        if (all || group_of(f.code) == which) {
            qint64 employer = 0;
            line.push_back({resolver.sPec(f.code, employer), run.quoted});
        } else {
            // Holds the place of a field from another group, so that the values after it do not
            // slide left. It is marked unquoted even in a quoted run.
            line.push_back({QString(), false});
        }
    }
    out.write_line(line);
}

// The groups among the chosen fields decide the shape of the file. Without a student field there
// is a line per placement, then a line per course, with no markers. With student fields alone,
// each student has one full line. With a mixture, each student's line is followed by marked
// placement lines, then marked course lines. One resolver serves all the lines, so a key set for
// one kind must be cleared before the next.
void students_export(store::CsvWriter& out, const ExportRun& run, db::Database& d)
{
    bool students = false, placements = false, courses = false;
    for (const ExportField& f : run.fields) {
        const Group g = group_of(f.code);
        students |= g == Group::Student;
        placements |= g == Group::Placement;
        courses |= g == Group::Course;
    }
    documents::cvSpec resolver;
    if (!students) {
        if (placements) {
            auto rs = d.openRecordset(QStringLiteral("Select * from [Placements] order by [Title]"));
            for (; !rs->eof(); rs->moveNext()) {
                resolver.setID(qint64(rs->field(QStringLiteral("Student ID")).longOr()));
                resolver.setplacementID(qint64(rs->field(QStringLiteral("ID")).longOr()));
                student_line(out, run, resolver, Group::Placement, false);
            }
        }
        if (courses) {
            auto rs = d.openRecordset(QStringLiteral("Select * from [Student courses] order by [ID]"));
            for (; !rs->eof(); rs->moveNext()) {
                resolver.setID(qint64(rs->field(QStringLiteral("Student ID")).longOr()));
                // When both groups are chosen, the loop above leaves its last placement set.
                resolver.setplacementID(0);
                resolver.setCourseID(qint64(rs->field(QStringLiteral("Course ID")).longOr()));
                student_line(out, run, resolver, Group::Course, false);
            }
        }
        return;
    }
    auto kids = d.openRecordset(QStringLiteral("Select [ID] from [Students] order by [Family name], [First names]"));
    for (; !kids->eof(); kids->moveNext()) {
        const qint64 id = qint64(kids->field(0).longOr());
        resolver.setID(id);
        resolver.setplacementID(0);
        resolver.setCourseID(0);
        if (!placements && !courses) {
            student_line(out, run, resolver, Group::Student, true);
            continue;
        }
        student_line(out, run, resolver, Group::Student, false);
        if (placements) {
            auto rs = d.openRecordset(
                QStringLiteral("Select * from [Placements] where [Student ID] = %1 order by [ID]").arg(id));
            for (; !rs->eof(); rs->moveNext()) {
                resolver.setplacementID(qint64(rs->field(QStringLiteral("ID")).longOr()));
                student_line(out, run, resolver, Group::Placement, false, QStringLiteral("Placement"));
            }
            resolver.setplacementID(0);
        }
        if (courses) {
            auto rs = d.openRecordset(
                QStringLiteral("Select * from [Student Courses] where [Student ID] = %1 order by [ID]").arg(id));
            for (; !rs->eof(); rs->moveNext()) {
                resolver.setCourseID(qint64(rs->field(QStringLiteral("Course ID")).longOr()));
                student_line(out, run, resolver, Group::Course, false, QStringLiteral("Course"));
            }
            resolver.setCourseID(0);
        }
    }
}

void employers_export(store::CsvWriter& out, const ExportRun& run, db::Database& d)
{
    auto rs = d.openRecordset(QStringLiteral("Select * from [Employers] order by [Employer]"));
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<store::CsvField> line;
        for (const ExportField& f : run.fields) {
            // A code outside 101 to 199, or past the table's last column, gives an empty cell
            // instead of a read beyond the row: with 16 columns, numbered 0 to 15, code 116 stays
            // empty.
            if (f.code < 101 || f.code > 199 || f.code - 100 >= rs->fieldCount()) {
                line.push_back({QString(), false});
                continue;
            }
            const db::Value& v = rs->field(f.code - 100);
            QString text;
            // Column 16 is written as a word. In the others each comma becomes a space, even in a
            // quoted run, so "High St, Karori" comes out with two spaces.
            if (f.code == 116)
                text = v.yes() ? QStringLiteral("Yes") : QStringLiteral("No");
            else
                text = v.text().replace(QLatin1Char(','), QLatin1Char(' '));
            line.push_back({text, run.quoted});
        }
        out.write_line(line);
    }
}

}  // namespace

void write_export(const ExportRun& run)
{
    store::CsvWriter out(run.path);
    std::vector<store::CsvField> heading;
    for (const ExportField& f : run.fields)
        heading.push_back({f.caption, run.quoted});
    out.write_line(heading);
    {
        // The block ends the database job before the file is committed. An error raised while
        // reading leaves the function here, so commit() is not reached with half the lines
        // written.
        basCV::DbJob job(QStringLiteral("Export"));
        if (run.employers)
            employers_export(out, run, job.db());
        else
            students_export(out, run, job.db());
    }
    out.commit();
}

}  // namespace utilities
