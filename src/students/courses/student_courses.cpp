/*
 * Copies a course, with its units and other outcomes, into rows of the student's own, then reads,
 * edits, deletes and totals those copies. Enrolment makes the copies, and the later writes find
 * them again by student, course and the texts that name a unit or outcome. Changes spanning
 * several rows or tables run in one transaction that is committed as the last database step.
 * Columns are addressed by their position in "Select *", so a column inserted in or moved within a
 * table shifts the numbers used throughout. The costs summary reads the same copies together with
 * the student's placements.
 */
#include "students/courses/student_courses.h"

#include "platform/text/direction.h"
#include "students/pathways/achievement_summary.h"

#include "store/basCV.h"
#include "students/record/student_record.h"
#include "students/courses/cost_items.h"

namespace students {

namespace {

QString text_of(const db::Value& v) { return v.text(); }
QString yes_no(const db::Value& v) { return v.yes() ? QStringLiteral("Yes") : QStringLiteral("No"); }
QString cost_of(const db::Value& v) { return basCV::shown_amount(v.text()); }

// The student's rows of one course in a table.
std::unique_ptr<db::Recordset> course_rows(db::Database& d, const char* table, std::int64_t student,
                                           std::int64_t course)
{
    // The table name goes into the statement's text because a name cannot be bound as a parameter.
    // Student and course are bound. Ordering by Id makes "the first row" the same row on each
    // call, which the edits of a first row rely on.
    return d.openRecordset(QStringLiteral("Select * from [%1] where [Student ID] = ? and [Course ID] = ? order by [Id]")
                               .arg(QLatin1String(table)),
                           {student, course});
}

// An empty set means the student does not take the course. Enrolment uses that as its duplicate
// check, and the store functions as their "no such row" answer.
std::unique_ptr<db::Recordset> student_course(db::Database& d, std::int64_t student, std::int64_t course)
{
    return course_rows(d, "Student courses", student, course);
}

// Sets an amount copied from a course into the student's row. A value the
// column cannot take as an amount (a text, a figure beyond its range) is not
// carried: the column is left empty, and the value's text is returned (the
// empty text for a value carried).
QString carry_amount(db::Recordset& rs, int column, const db::Value& value)
{
    try {
        rs.set(column, value);
        return {};
    } catch (const db::Error& e) {
        // Just the two errors that concern the value itself are absorbed. Any other database error
        // goes on to the caller, which then leaves before its commit.
        if (e.number() != db::errConversion && e.number() != db::errOverflow)
            throw;
    }
    // The column is emptied explicitly because the row may be an existing one under edit, which
    // would otherwise keep its earlier amount beside the newly copied fields.
    rs.set(column, db::Value());
    return value.text();
}

// Edits the first row of a record set: one column set, stored; false when
// the set holds none.
bool set_first(db::Recordset& rs, int column, const db::Value& value)
{
    // Editing needs a current row, so an empty set is answered before edit is called. When several
    // rows match, the ones after the first stay as they are.
    if (rs.eof())
        return false;
    rs.edit();
    rs.set(column, value);
    rs.update();
    return true;
}

// Turns a student's unit record into display cells. Columns 0 to 2 are left out as they only
// identify the record, student and course. The order differs from the table's: column 19 lands in
// cell 6 and the cost in column 9 lands in cell 7, so cell numbers must not be used as column
// numbers.
CourseUnitRow unit_row(const db::Recordset& rs)
{
    CourseUnitRow row;
    row[0] = text_of(rs[3]);
    row[1] = text_of(rs[4]);
    row[2] = text_of(rs[5]);
    row[3] = text_of(rs[6]);
    row[4] = text_of(rs[7]);
    row[5] = text_of(rs[8]);
    row[6] = text_of(rs[19]);
    row[7] = cost_of(rs[9]);
    row[8] = text_of(rs[16]);
    row[9] = yes_no(rs[17]);
    row[10] = text_of(rs[18]);
    row[11] = text_of(rs[10]);
    row[12] = text_of(rs[11]);
    row[13] = text_of(rs[12]);
    row[14] = yes_no(rs[13]);
    row[15] = text_of(rs[14]);
    row[16] = text_of(rs[15]);
    return row;
}

// The same mapping for an outcome: columns 3 to 9 become cells 0 to 6 in order, with the cost in
// column 6 formatted and column 8 shown as Yes or No.
CourseOtherRow other_row(const db::Recordset& rs)
{
    return {text_of(rs[3]), text_of(rs[4]), text_of(rs[5]), cost_of(rs[6]),
            text_of(rs[7]), yes_no(rs[8]),  text_of(rs[9])};
}

// The course title, provider, contact, phone and cell of a course grid row.
void fill_from_course(CourseGridRow& row, const db::Recordset& course)
{
    // Cells 0, 2 to 4 and 9 are left to the caller, since the record's ID, the copied details and
    // the course's ID do not come from here.
    row[1] = text_of(course[1]);
    row[5] = text_of(course[7]);
    row[6] = text_of(course[10]);
    row[7] = text_of(course[11]);
    row[8] = text_of(course[12]);
}

}  // namespace

// ================================================================ grids' rows

std::vector<CourseGridRow> student_course_rows(db::Database& d, std::int64_t student)
{
    std::vector<CourseGridRow> rows;
    auto rs = d.openRecordset(QStringLiteral("Select * from [Student courses] where [Student ID] = ? order by [ID]"),
                              {student});
    for (; !rs->eof(); rs->moveNext()) {
        CourseGridRow row;
        row[0] = text_of(rs->field(0));
        // The course is looked up for each row. If it no longer exists, the row is still listed,
        // with its title, provider and contact cells blank.
        auto course = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {rs->field(2)});
        if (!course->eof())
            fill_from_course(row, *course);
        // These three come from the student's own copy, not from the course, so edits made for
        // this student are what the grid shows.
        row[2] = text_of(rs->field(4));
        row[3] = text_of(rs->field(5));
        row[4] = text_of(rs->field(6));
        // The last cell carries the course's ID as text, which identifies the course even where
        // its title is blank.
        row[9] = text_of(rs->field(2));
        rows.push_back(row);
    }
    return rows;
}

// Gathers everything held for one student on one course. The two found flags are separate: the
// student's row can exist while the course itself is gone, and then title, provider and code stay
// empty.
ShownCourse read_student_course(db::Database& d, std::int64_t student, std::int64_t course)
{
    ShownCourse shown;
    auto rs = student_course(d, student, course);
    if (!rs->eof()) {
        shown.found = true;
        // Columns 4 to 7 fill details 0 to 3. The fifth detail is the cost in column 8, kept both
        // formatted for display and, in storedCost, as the text stored.
        for (int i = 0; i < 4; ++i)
            shown.details[size_t(i)] = text_of(rs->field(4 + i));
        shown.details[4] = cost_of(rs->field(8));
        shown.storedCost = text_of(rs->field(8));
        shown.attachment = text_of(rs->field(9));
        shown.storedAttachment = rs->field(9);
        shown.costs = text_of(rs->field(3));
        auto c = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {course});
        if (!c->eof()) {
            shown.courseFound = true;
            shown.title = text_of(c->field(1));
            shown.provider = text_of(c->field(7));
            shown.code = text_of(c->field(8));
        }
    }
    // Units and outcomes are read whether or not the student's course row was found.
    for (auto u = course_rows(d, "Student course units", student, course); !u->eof(); u->moveNext())
        shown.units.push_back(unit_row(*u));
    for (auto o = course_rows(d, "Student course others", student, course); !o->eof(); o->moveNext())
        shown.others.push_back(other_row(*o));
    return shown;
}

// ================================================================ enrolment

Enrolment enrol_student(db::Database& d, std::int64_t student, std::int64_t course, const QString& logon,
                        const QString& auditStudent)
{
    Enrolment e;
    db::Transaction tx(d);
    // The check comes before any write, so a second enrolment on the same course returns
    // AlreadyTaking and leaves the existing copies unchanged.
    if (!student_course(d, student, course)->eof()) {
        e.outcome = Enrolment::Outcome::AlreadyTaking;
        return e;
    }
    auto c = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {course});
    // An unknown course returns with the outcome still at its initial value and nothing written.
    if (c->eof())
        return e;
    e.title = text_of(c->field(1));
    e.provider = text_of(c->field(7));
    fill_from_course(e.row, *c);
    for (int i = 0; i < 3; ++i)
        e.row[size_t(2 + i)] = text_of(c->field(2 + i));
    e.row[9] = QString::number(course);
    // Course columns 2 to 6 pass through details 0 to 4 into student columns 4 to 8. For example,
    // course column 6 becomes details[4] and is stored in column 8, which is read elsewhere as the
    // course's cost.
    for (int i = 0; i < 5; ++i)
        e.details[size_t(i)] = text_of(c->field(2 + i));

    // The condition is never true, so the set opens empty and serves just for adding a row.
    auto sc = d.openRecordset(QStringLiteral("Select * from [Student courses] where 1 = 2"));
    sc->addNew();
    sc->set(1, student);
    sc->set(2, course);
    // Column 3 holds the text of the student's cost items, which starts out empty.
    sc->set(3, QString());
    for (int i = 0; i < 5; ++i)
        sc->set(4 + i, e.details[size_t(i)]);
    sc->update();
    // The new row's ID is known only once update has stored it. It becomes cell 0, the same place
    // student_course_rows puts it, so the returned row can join a grid of existing ones.
    e.studentCourse = std::int64_t(sc->lastModified());
    e.row[0] = QString::number(e.studentCourse);

    auto units = d.openRecordset(QStringLiteral("Select * from [Course units] where [Course ID] = ? order by [ID]"),
                                 {course});
    for (; !units->eof(); units->moveNext()) {
        const db::Value unit = units->field(2);
        const db::Value version = units->field(3);
        // A unit row may already be there for this student, course, unit and version. It is edited
        // rather than doubled, and columns not set below, such as 10 to 18, keep their values.
        auto su = d.openRecordset(QStringLiteral("Select * from [Student course units] where [Student ID] = ? and "
                                                 "[Course ID] = ? and [Unit] = ? and [Version] = ? order by [Id]"),
                                  {student, course, unit.text(), version.text()});
        if (su->eof())
            su->addNew();
        else
            su->edit();
        su->set(1, student);
        su->set(2, course);
        su->set(3, unit.text());
        su->set(4, version.text());
        // The stored text goes through a limit of 140, while the row handed back below takes the
        // course's text in full.
        su->set(5, cut(units->field(4).text(), 140));
        su->set(6, units->field(5).text());
        su->set(7, units->field(6).text());
        const QString unitCost = carry_amount(*su, 9, units->field(7));
        su->set(19, units->field(8).text());
        su->update();
        CourseUnitRow row;
        for (int i = 0; i < 5; ++i)
            row[size_t(i)] = text_of(units->field(2 + i));
        row[6] = text_of(units->field(8));
        // The cost cell is filled only if the amount was stored. Otherwise it stays blank like the
        // column, and the refused text is reported: unit 1234 with cost "free" gives "standard
        // 1234: 'free'".
        if (unitCost.isEmpty())
            row[7] = text_of(units->field(7));
        else
            e.notCarried << QStringLiteral("standard %1: '%2'").arg(unit.text(), unitCost);
        e.units.push_back(row);
    }

    auto others = d.openRecordset(QStringLiteral("Select * from [Course others] where [Course ID] = ? order by [ID]"),
                                  {course});
    for (; !others->eof(); others->moveNext()) {
        const QString certificate = others->field(2).text();
        const QString abbreviation = others->field(3).text();
        // Outcomes follow the same find-or-add pattern, with certificate and abbreviation together
        // as the key.
        auto so = d.openRecordset(QStringLiteral("Select * from [Student course others] where [Student ID] = ? and "
                                                 "[Course ID] = ? and [Certificate] = ? and [Abbreviation] = ? "
                                                 "order by [Id]"),
                                  {student, course, certificate, abbreviation});
        if (so->eof())
            so->addNew();
        else
            so->edit();
        so->set(1, student);
        so->set(2, course);
        so->set(3, certificate);
        so->set(4, abbreviation);
        const QString otherCost = carry_amount(*so, 6, others->field(4));
        so->update();
        CourseOtherRow row;
        row[0] = certificate;
        row[1] = abbreviation;
        if (otherCost.isEmpty())
            row[3] = text_of(others->field(4));
        else
            e.notCarried << QStringLiteral("%1: '%2'").arg(certificate.isEmpty() ? abbreviation : certificate, otherCost);
        e.others.push_back(row);
    }

    // The audit entry is made before the commit, so a failure in writing it keeps the enrolment
    // from being committed.
    save_to_audit(d, logon, QStringLiteral("Added course ") + e.title, auditStudent);
    tx.commit();
    // Set after the commit, so Enrolled is never returned for an enrolment whose commit threw.
    e.outcome = Enrolment::Outcome::Enrolled;
    return e;
}

// ================================================================ removal and reattaching

void remove_student_course(db::Database& d, std::int64_t student, std::int64_t course, const QString& title,
                           const QString& logon, const QString& auditStudent)
{
    db::Transaction tx(d);
    save_to_audit(d, logon, QStringLiteral("Removed course ") + title, auditStudent);
    // The student's course row goes last, after the unit and outcome rows that belong to it. If
    // nothing matches, the deletes do nothing, but the audit entry is still written.
    for (const char* table : {"Student course units", "Student course others", "Student courses"})
        d.execute(QStringLiteral("Delete from [%1] where [Course ID] = ? and [Student ID] = ?").arg(QLatin1String(table)),
                  {course, student});
    tx.commit();
}

// Brings the student's units into line with the course as it is now, in two passes: first units
// the course has dropped are deleted, then missing ones are added. The result tells the caller
// which grid rows to take out, which to append and what to report.
Reattached reattach_standards(db::Database& d, std::int64_t student, std::int64_t course,
                              const std::vector<QString>& gridUnits)
{
    Reattached out;
    db::Transaction tx(d);
    // What the course no longer holds leaves the student, whatever its version.
    for (int r = int(gridUnits.size()) - 1; r >= 1; --r) {
        const QString& unit = gridUnits[size_t(r)];
        if (unit.isEmpty())
            continue;
        // The comparison is by unit alone, so a unit the course now holds in another version stays
        // with the student.
        if (!d.openRecordset(QStringLiteral("Select * from [Course units] where [Course ID] = ? and [Unit] = ?"),
                             {course, unit})
                 ->eof())
            continue;
        d.execute(QStringLiteral("Delete from [Student course units] where [Student ID] = ? and [Course ID] = ? and "
                                 "[Unit] = ?"),
                  {student, course, unit});
        out.removedRows.push_back(r);
    }
    // What the student lacks is added, unless another course holds it.
    auto units = d.openRecordset(QStringLiteral("Select * from [Course units] where [Course ID] = ? order by [ID]"),
                                 {course});
    for (; !units->eof(); units->moveNext()) {
        const QString unit = units->field(2).text();
        // The search covers all of the student's courses and ignores the version. A unit held
        // anywhere is therefore not added a second time.
        auto held = d.openRecordset(
            QStringLiteral("Select * from [Student course units] where [Student ID] = ? and [Unit] = ? order by [Id]"),
            {student, unit});
        if (held->eof()) {
            auto su = d.openRecordset(QStringLiteral("Select * from [Student course units] where 1 = 2"));
            su->addNew();
            su->set(1, student);
            su->set(2, course);
            // Course unit columns 2 to 6 move one place up, to 3 to 7, because the student's table
            // has the student's ID ahead of the course's.
            for (int i = 2; i <= 6; ++i)
                su->set(i + 1, units->field(i).text());
            su->set(9, units->field(7));
            su->update();
            out.added.push_back({unit, units->field(3).text(), units->field(4).text(), units->field(5).text(),
                                 units->field(6).text(), units->field(7).text()});
            continue;
        }
        // A row without a course counts as course 0. A unit already held under this course needs
        // neither adding nor reporting.
        const std::int64_t other = held->field(2).longOr(0);
        if (other == course)
            continue;
        // The unit stays with the other course, and the report names that course, or calls it
        // unrecognised when its record is gone.
        auto named = d.openRecordset(QStringLiteral("Select [Course] from [Courses] where [ID] = ?"), {other});
        out.report << (named->eof() ? QStringLiteral("Standard ") + unit +
                                          QStringLiteral(" is already attached to an unrecognised course")
                                    : QStringLiteral("Standard ") + unit +
                                          QStringLiteral(" is already attached to course ") + named->field(0).text());
    }
    tx.commit();
    return out;
}

// ================================================================ single writes

bool store_course_details(db::Database& d, std::int64_t student, std::int64_t course,
                          const std::array<std::optional<QString>, 5>& boxes)
{
    auto rs = student_course(d, student, course);
    if (rs->eof())
        return false;
    rs->edit();
    // An absent box leaves its column as it was, whereas an empty text is written and so clears
    // it. Box 4 goes to column 8, the cost.
    for (int i = 0; i < 5; ++i)
        if (boxes[size_t(i)])
            rs->set(4 + i, *boxes[size_t(i)]);
    rs->update();
    return true;
}

// Column 9 is the one read_student_course returns as the attachment. The result is false when the
// student does not take the course.
bool store_attachment(db::Database& d, std::int64_t student, std::int64_t course, const QString& placementTitle)
{
    auto rs = student_course(d, student, course);
    return set_first(*rs, 9, placementTitle);
}

// Stores the whole list of cost items as one text. costs_summary later splits it again with
// read_cost_items, so the text must be in the form that function reads.
bool store_course_costs(db::Database& d, std::int64_t student, std::int64_t course, const QString& costs)
{
    auto rs = student_course(d, student, course);
    return set_first(*rs, 3, costs);
}

// The placement's counterpart: its cost items are one text in column 12, found by the placement's
// own ID.
bool store_placement_costs(db::Database& d, std::int64_t placement, const QString& costs)
{
    auto rs = d.openRecordset(QStringLiteral("Select * from [Placements] where [ID] = ?"), {placement});
    return set_first(*rs, 12, costs);
}

// The column is a table position as used in unit_row, for example 9 for the cost, and not a grid
// cell number. If unit and version match more than one row, the one with the lowest Id is written.
bool write_course_unit(db::Database& d, std::int64_t student, std::int64_t course, const QString& unit,
                       const QString& version, int column, const db::Value& value)
{
    auto rs = d.openRecordset(QStringLiteral("Select * from [Student course units] where [Student ID] = ? and "
                                             "[Course ID] = ? and [Unit] = ? and [Version] = ? order by [Id]"),
                              {student, course, unit, version});
    return set_first(*rs, column, value);
}

// Deletes every row matching the key, unlike write_course_unit, which changes just the first, and
// returns the result of execute.
int delete_course_unit(db::Database& d, std::int64_t student, std::int64_t course, const QString& unit,
                       const QString& version)
{
    return d.execute(QStringLiteral("Delete from [Student course units] where [Student ID] = ? and [Course ID] = ? "
                                    "and [Unit] = ? and [Version] = ?"),
                     {student, course, unit, version});
}

// As for units, the column is a table position, 6 being the cost. Certificate and abbreviation
// must both match what is stored.
bool write_course_other(db::Database& d, std::int64_t student, std::int64_t course, const QString& certificate,
                        const QString& abbreviation, int column, const db::Value& value)
{
    auto rs = d.openRecordset(QStringLiteral("Select * from [Student course others] where [Student ID] = ? and "
                                             "[Course ID] = ? and [Certificate] = ? and [Abbreviation] = ? "
                                             "order by [Id]"),
                              {student, course, certificate, abbreviation});
    return set_first(*rs, column, value);
}

// Removes all rows with this certificate and abbreviation from the student's course, leaving the
// course's own list unchanged.
int delete_course_other(db::Database& d, std::int64_t student, std::int64_t course, const QString& certificate,
                        const QString& abbreviation)
{
    return d.execute(QStringLiteral("Delete from [Student course others] where [Student ID] = ? and [Course ID] = ? "
                                    "and [Certificate] = ? and [Abbreviation] = ?"),
                     {student, course, certificate, abbreviation});
}

// ================================================================ typed values

std::optional<QString> typed_cost(const QString& typed) { return basCV::typed_cost(typed); }


// Three answers are possible: an empty text for blank input, which is valid and means no result;
// the capital letter for an accepted one, so " m " gives "M"; and no value at all for a refused
// entry.
std::optional<QString> typed_unit_result(const QString& unit, const QString& typed)
{
    const QString t = typed.trimmed().toUpper();
    if (t.isEmpty())
        return QString();
    // The letters of every standard's result: "E" only from 90000 on.
    const QString allowed = result_letters(unit);
    // The length is tested as well because contains looks for a run of characters, so letters
    // standing side by side in the allowed text would otherwise pass together.
    if (t.size() != 1 || !allowed.contains(t))
        return std::nullopt;
    return t;
}

// The wording must agree with the letters typed_unit_result accepts. Unit 89999 gets the list
// without E, and unit 90000 the list with it.
QString unit_result_message(const QString& unit)
{
    return basCV::val(unit) < 90000 ? QStringLiteral("Invalid result. Select from  N / A / M / X / Y")
                                    : QStringLiteral("Invalid result. Select from  N / A / M / E / X / Y");
}

std::optional<QString> typed_other_result(const QString& typed)
{
    // Only the first letter counts here, so "yes" is taken as "Y", where a unit's result must be a
    // single letter. Blank input is dealt with before contains, which would find an empty text in
    // any string.
    const QString t = typed.trimmed().toUpper().left(1);
    if (t.isEmpty())
        return QString();
    if (!QStringLiteral("YNX").contains(t))
        return std::nullopt;
    return t;
}

// ================================================================ costs summary

QString costs_summary_label(const QString& preferred, const QString& familyName)
{
    // The family name alone decides: without it the general sentence is used, even if a preferred
    // name is given.
    if (familyName.isEmpty())
        return QStringLiteral("The student has incurred the following costs.");
    return text::isolated(preferred + QLatin1Char(' ') + familyName) + QStringLiteral(" has incurred the following costs.");
}

namespace {

using CostRow = std::array<QString, 5>;

const QString kIndent = QStringLiteral("     ");

// A block's cost items: date, description and cost of each item; the
// first row headed "Student costs".
void summary_items(std::vector<CostRow>& rows, const QString& text, basCV::CostTotal& subtotal)
{
    // The heading shares the first item's row, so a text without items adds no rows and no
    // heading.
    bool first = true;
    for (const CostItem& item : read_cost_items(text)) {
        CostRow row;
        if (first)
            row[0] = kIndent + QStringLiteral("Student costs");
        first = false;
        row[1] = item[0];
        row[2] = item[1];
        row[3] = basCV::listed_amount(item[2]);
        // The subtotal is fed the text just put in the row, so the total is built from the amounts
        // the reader sees.
        subtotal.add(row[3]);
        rows.push_back(row);
    }
}

// Ends a block by writing its subtotal beside the last row and adding a blank row as a separator.
// The order matters, since after the blank row back() would be that row. The list must not be
// empty, which callers ensure by adding at least one row first.
void close_block(std::vector<CostRow>& rows, const basCV::CostTotal& subtotal, basCV::CostTotal& grand)
{
    rows.back()[4] = subtotal.text();
    grand.add(subtotal);
    rows.push_back({});
}

}  // namespace

// Builds the whole table, placements first and then courses. Cells are heading, date, description,
// amount and total. A course with a basic cost of 100, an item of 20 and a unit of 30 shows 150 in
// the total cell of its last row, and that 150 goes into the grand total.
std::vector<std::array<QString, 5>> costs_summary(db::Database& d, std::int64_t student)
{
    std::vector<CostRow> rows;
    basCV::CostTotal grand;
    auto placements = d.openRecordset(QStringLiteral("Select * from [Placements] where [Student ID] = ? order by [ID]"),
                                      {student});
    for (; !placements->eof(); placements->moveNext()) {
        basCV::CostTotal subtotal;
        rows.push_back({placements->field(3).text()});
        summary_items(rows, placements->field(12).text(), subtotal);
        // For a placement this heading appears even when there are no units, and it then carries
        // the subtotal.
        rows.push_back({kIndent + QStringLiteral("Standard costs")});
        auto units = d.openRecordset(QStringLiteral("Select * from [Placement units] where [Student ID] = ? and "
                                                    "[Placement ID] = ? order by [Id]"),
                                     {student, placements->field(0)});
        for (; !units->eof(); units->moveNext()) {
            CostRow row;
            row[0] = kIndent + QStringLiteral("U/S ") + units->field(3).text() + QStringLiteral(" v ") +
                     units->field(4).text();
            row[3] = basCV::listed_amount(units->field(12).text());
            subtotal.add(row[3]);
            rows.push_back(row);
        }
        close_block(rows, subtotal, grand);
    }

    auto courses = d.openRecordset(QStringLiteral("Select * from [Student courses] where [Student ID] = ? order by [ID]"),
                                   {student});
    for (; !courses->eof(); courses->moveNext()) {
        basCV::CostTotal subtotal;
        const db::Value course = courses->field(2);
        auto c = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {course});
        // A student's course whose record is gone gets no title row, but its costs are still
        // listed and counted. The basic cost row below keeps the block from being empty.
        if (!c->eof())
            rows.push_back({c->field(1).text()});
        CostRow basic;
        basic[0] = kIndent + QStringLiteral("Basic cost");
        basic[3] = basCV::listed_amount(courses->field(8).text());
        subtotal.add(basic[3]);
        rows.push_back(basic);
        summary_items(rows, courses->field(3).text(), subtotal);
        // Headings in a course block wait for the first row beneath them, so a course without
        // units shows no "Standard costs" line. The flag is cleared again before the outcomes.
        bool heading = false;
        // The units come from the student's copies, so the costs are those stored for this student
        // rather than the course's present ones.
        for (auto u = course_rows(d, "Student course units", student, std::int64_t(course.longOr(0))); !u->eof();
             u->moveNext()) {
            if (!heading)
                rows.push_back({kIndent + QStringLiteral("Standard costs")});
            heading = true;
            CostRow row;
            row[0] = kIndent + QStringLiteral("U/S ") + u->field(3).text() + QStringLiteral(" v ") + u->field(4).text();
            row[3] = basCV::listed_amount(u->field(9).text());
            subtotal.add(row[3]);
            rows.push_back(row);
        }
        heading = false;
        for (auto o = course_rows(d, "Student course others", student, std::int64_t(course.longOr(0))); !o->eof();
             o->moveNext()) {
            if (!heading)
                rows.push_back({kIndent + QStringLiteral("Other outcome costs")});
            heading = true;
            CostRow row;
            row[0] = kIndent + QStringLiteral("Outcome : ") + o->field(3).text();
            row[3] = basCV::listed_amount(o->field(6).text());
            subtotal.add(row[3]);
            rows.push_back(row);
        }
        close_block(rows, subtotal, grand);
    }
    // Added even if the student has no placements or courses, so the result always holds at least
    // this row.
    CostRow total;
    total[0] = QStringLiteral("Grand total costs");
    total[4] = grand.text();
    rows.push_back(total);
    return rows;
}

}  // namespace students
