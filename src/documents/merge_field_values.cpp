/*
 * Turns a numbered merge field into its text, with one function for each range of numbers:
 * student, placement, course, medical and school. cvSpec::sPec picks the function and hands the
 * first four a Rows object, which opens a table row when a field first needs it and keeps it for
 * later fields. Counts and sums over many records are queried anew for each field. Standards go
 * through count_standards and standards_field, costs through cost_list and costs_total, so that
 * fields of placements and courses follow the same rules.
 */
#include "documents/merge_field_values.h"

#include "platform/richtext/richtext.h"
#include "platform/text/length.h"
#include "store/basCV.h"
#include "students/pathways/pathways.h"
#include "students/courses/cost_items.h"

#include <algorithm>
#include <limits>

namespace documents::fields {

namespace {

// A column joined to the empty text: Null reads as "".
QString text_of(const db::Recordset& rs, int column) { return rs.field(column).text(); }

// Leading and trailing blanks removed; tabs and line breaks stay.
QString trim_blanks(const QString& s)
{
    // Text made up of blanks alone brings from up to to, and the result is empty.
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

QString yes_no(bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The standards of a placement or of a student's course, counted.
struct StandardsCount {
    // Counts records, whether or not their credits are filled in. The achieved figures come from a
    // subset of the same records.
    qint64 standards = 0;
    qint64 achieved = 0;
    basCV::CreditCount credits;
    basCV::CreditCount credits_achieved;
};

// Reads from the recordset's current position and leaves it at the end, so it can be counted only
// once. The columns are parameters because the two tables keep the result in different places: 11
// for placement units, 8 for student course units.
StandardsCount count_standards(db::Recordset& rs, int credits_column, int result_column)
{
    StandardsCount c;
    for (; !rs.eof(); rs.moveNext()) {
        const QString credits = text_of(rs, credits_column);
        ++c.standards;
        c.credits.add(credits);
        if (pathways::achieved(text_of(rs, result_column))) {
            ++c.achieved;
            c.credits_achieved.add(credits);
        }
    }
    return c;
}

// 122 to 126 and 215 to 219 share their order: standards, achieved,
// credits, credits achieved, success rate.
QString standards_field(const StandardsCount& c, int which)
{
    // The callers subtract the first number of their range: 125 - 122 = 3 gives the credits
    // achieved, and 219 - 215 = 4 falls to the default, the success rate.
    switch (which) {
    case 0: return QString::number(c.standards);
    case 1: return QString::number(c.achieved);
    case 2: return QString::number(c.credits.value());
    case 3: return QString::number(c.credits_achieved.value());
    // The rate compares credits, not the number of standards.
    default: return basCV::success_rate(c.credits_achieved.value(), c.credits.value());
    }
}

// The costs of a query's rows (its column 0) added up; whether any row
// holds a cost other than 0.
struct StandardsCosts {
    // Wider than the 64-bit amounts added to it, so a long run of large costs cannot overflow;
    // tenths brings the sum back into range.
    __int128 total = 0;
    // Kept apart from total because costs that cancel out, such as 5 and -5, would leave a total
    // of 0 although there are costs to show.
    bool any = false;
};

StandardsCosts standards_costs(db::Database& d, const QString& sql, const std::vector<db::Value>& params)
{
    StandardsCosts c;
    auto rs = d.openRecordset(sql, params);
    for (; !rs->eof(); rs->moveNext()) {
        const qint64 amount = basCV::cent_amount(text_of(*rs, 0)).scaled;
        c.total += amount;
        c.any = c.any || amount != 0;
    }
    return c;
}

// 113/127 and 214/222: the items' total, with the standards' costs for the
// second. Empty when there are no items, and for the second also no
// standards' costs.
QString costs_total(const QString& items, const StandardsCosts* standards)
{
    // Items that are present give a figure even when they add up to 0. Without items, 113 and 214
    // are empty at once, while 127 and 222 go on from 0 if some standard has a cost.
    __int128 total = 0;
    if (!items.isEmpty())
        total = cost_list(items).total;
    else if (!standards || !standards->any)
        return QString();
    if (standards)
        total += standards->total;
    // The exact amounts are added first and formatted once, so no rounding of single parts builds
    // up in the total.
    return tenths(total);
}

// The code must match exactly, capitals included. An empty code also gives "Unknown", which is a
// different answer from the stored code NOK, "Not Known".
QString outcome_text(const QString& code)
{
    static const std::pair<const char*, const char*> table[] = {
        {"EM1", "Employed for 0-9 hrs per week"},
        {"EM2", "Employed for 10-19 hrs per week"},
        {"EM3", "Employed for 20-29 hrs per week"},
        {"EM4", "Employed for 30-39 hrs per week"},
        {"EM5", "Employed for 40+ hrs per week"},
        {"APP", "Apprenticeship"},
        {"CDT", "Cadetship"},
        {"CWK", "Work and Income Community Work"},
        {"SBE", "Subsidised Employment"},
        {"UNI", "Univeristy"},
        {"PFT", "Polytechnic Full-time Training"},
        {"OFT", "Other Full-time Training"},
        {"TOP", "Training Opportunities"},
        {"YOU", "Youth Training"},
        {"CVY", "Corvale"},
        {"RTS", "Return to School"},
        {"NOK", "Not Known"},
        {"OLF", "Out of the Labour Force"},
        {"UNM", "Unemployed"},
    };
    for (const auto& [c, text] : table)
        if (code == QLatin1String(c))
            return QString::fromLatin1(text);
    return QStringLiteral("Unknown");
}

QString today_as(const QString& pattern) { return basCV::english_date(basCV::today(), pattern); }

// lEmployer works both ways. With 0 the key comes from the placement's column 2 and is written
// back, so a caller that passes the same variable again goes straight to that employer. With any
// other value the placement is not read here.
QString employer_field(Rows& r, int n, qint64& lEmployer)
{
    qint64 employer = lEmployer;
    if (employer == 0) {
        // An empty or 0 key is a placement without an employer.
        const QString key = text_of(r.placement_row(), 2);
        employer = basCV::key_begun(key);
        // Written before the employer is looked up, so the caller receives the key even when no
        // employer record has it.
        lEmployer = employer;
        if (employer == 0)
            return QString();
    }
    const db::Recordset& rs = r.employer_row(employer);
    if (rs.eof())
        return QString();
    // The column is not -1 here, because placement_field calls this function only for numbers that
    // employer_column knows.
    return text_of(rs, employer_column(n));
}

}  // namespace

// ---------------------------------------------------------------- rows of a call

Rows::Rows(db::Database& d, qint64 student, qint64 placement, qint64 course)
    : d_(d), student_(student), placement_(placement), course_(course)
{
}

// Uses the student's full row if it is already open and otherwise asks for the key alone. The test
// on student_exists_ is whether the question was asked, not its answer, so a missing student is
// also looked up only once.
bool Rows::has_student()
{
    if (student_row_)
        return !student_row_->eof();
    if (!student_exists_)
        student_exists_ =
            !d_.scalar(QStringLiteral("Select [ID] from [Students] where [ID] = ?"), {student_}).isNull();
    return *student_exists_;
}

// May be at its end when there is no such student; sPec checks has_student before it calls a range
// function. The reference points into this object and must not outlive it.
const db::Recordset& Rows::student_row()
{
    if (!student_row_)
        student_row_ = d_.openRecordset(QStringLiteral("Select * from [Students] where [ID] = ?"), {student_});
    return *student_row_;
}

// A search that finds nothing is kept too, so the query runs once for each Rows object.
const db::Recordset& Rows::placement_row()
{
    if (!placement_row_)
        placement_row_ = d_.openRecordset(QStringLiteral("Select * from [Placements] where [ID] = ?"), {placement_});
    return *placement_row_;
}

// Holds what is common to everyone on the course; one student's own entry comes from
// student_course_row.
const db::Recordset& Rows::course_row()
{
    if (!course_row_)
        course_row_ = d_.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {course_});
    return *course_row_;
}

// Only one employer is held at a time. Asking for another key replaces it, and a reference
// returned earlier is then no longer valid.
const db::Recordset& Rows::employer_row(qint64 employer)
{
    if (!employer_row_ || employer_ != employer) {
        // Let go before the query: if opening fails, no row is left that could be taken for the
        // wrong employer, and the next call tries again.
        employer_row_.reset();
        employer_row_ = d_.openRecordset(QStringLiteral("Select * from [Employers] where [ID] = ?"), {employer});
        employer_ = employer;
    }
    return *employer_row_;
}

// Returns null when the student has no entry for the course, so callers must test it. If there are
// several entries, the order by makes it the one with the lowest ID.
const db::Recordset* Rows::student_course_row()
{
    if (!student_course_row_)
        student_course_row_ = d_.openRecordset(
            QStringLiteral("Select * from [Student courses] where [Student ID] = ? and [Course ID] = ? order by [ID]"),
            {student_, course_});
    return student_course_row_->eof() ? nullptr : student_course_row_.get();
}

// ---------------------------------------------------------------- the ranges

QString student_field(Rows& r, int n, const RichEscape& rich_escape)
{
    const db::Recordset& s = r.student_row();
    switch (n) {
    // The preferred name wins; without one, the first names are cut at their first blank, so "Anna
    // Maria" gives "Anna".
    case 3: {
        const QString preferred = text_of(s, 3);
        if (!preferred.isEmpty())
            return preferred;
        const QString first = text_of(s, 2);
        const qsizetype blank = first.indexOf(QLatin1Char(' '));
        return blank < 0 ? first : first.left(blank);
    }
    // From here to 24 the field number is not the column number (17 reads column 18, 20 reads 29),
    // so these need cases of their own ahead of the default.
    case 17: return rtbtext(text_of(s, 18), rich_escape);
    // Counted by the database on each call, even when rows are held. No placements gives "0", the
    // same text sPec puts in when the read fails.
    case 18:
        return r.database()
            .scalar(QStringLiteral("Select count(*) from [Placements] where [Student ID] = ?"), {r.student()})
            .text();
    case 19:
        return r.database()
            .scalar(QStringLiteral("Select count(*) from [Student courses] where [Student ID] = ?"), {r.student()})
            .text();
    case 20: return trim_blanks(text_of(s, 29));
    case 21: return today_as(QStringLiteral("dd MMMM yyyy"));
    case 22: return text_of(s, 35);
    case 23: return text_of(s, 38);
    case 24: return yes_no(s.field(39).yes());
    // These four answer with fixed words and read no column.
    case 81: return QStringLiteral("Photograph-L");
    case 82: return QStringLiteral("Photograph-C");
    case 83: return QStringLiteral("Photograph-R");
    case 99: return QStringLiteral("All standards");
    // Here the number is the column: field 5 reads column 5. A number up to 100 without a case
    // above ends up here, so a new field that is not a column needs its own case.
    default:
        // The family name, first names, year, addresses, phones and the rest
        // by their column.
        return trim_blanks(text_of(s, n));
    }
}

// Maps 104 to column 1, 114 to 121 to columns 2 to 9, and 128 to 131 to columns 11 to 14. The -1
// for other numbers is how placement_field tells an employer field from the placement's own.
int employer_column(int n)
{
    if (n == 104)
        return 1;
    if (n >= 114 && n <= 121)
        return n - 112;
    if (n >= 128 && n <= 131)
        return n - 117;
    return -1;
}

// The employer numbers lie scattered among the placement's, so they are sorted out before the
// switch and need no cases in it. Only they touch lEmployer.
QString placement_field(Rows& r, int n, qint64& lEmployer)
{
    if (employer_column(n) >= 0)
        return employer_field(r, n, lEmployer);
    switch (n) {
    case 102: return text_of(r.placement_row(), 3);
    case 103: return text_of(r.placement_row(), 4);
    case 105: return text_of(r.placement_row(), 5);
    case 106: return text_of(r.placement_row(), 6);
    case 107: return text_of(r.placement_row(), 7);
    case 108: return text_of(r.placement_row(), 8);
    case 109: return text_of(r.placement_row(), 9);   // the date the form was sent to TEC
    case 110: return yes_no(r.placement_row().field(10).yes());
    case 111: return text_of(r.placement_row(), 11);
    // Fields 112, 113 and 127 start from the same column 12: the list, its total, and the total
    // with the standards' costs.
    case 112: return cost_list(text_of(r.placement_row(), 12)).lines;
    case 113: return costs_total(text_of(r.placement_row(), 12), nullptr);
    case 122:
    case 123:
    case 124:
    case 125:
    case 126: {
        const db::Value key = r.placement_row().field(0);
        auto rs = r.database().openRecordset(QStringLiteral("Select * from [Placement units] where [Placement ID] = ?"),
                                             {key});
        return standards_field(count_standards(*rs, 7, 11), n - 122);
    }
    case 127: {
        const QString items = text_of(r.placement_row(), 12);
        const StandardsCosts standards = standards_costs(
            r.database(),
            QStringLiteral("Select [Cost] from [Placement units] where [Student ID] = ? and [Placement ID] = ?"),
            {r.student(), r.placement()});
        // Passing the standards is what makes this 127 and not 113: their costs are added, and can
        // give a figure where there are no items.
        return costs_total(items, &standards);
    }
    case 132:
    case 133:
    case 146: return QStringLiteral("List of standards");
    case 134:
    case 135: return QStringLiteral("Learning goals and key tasks");
    case 136: return QStringLiteral("Assessment Arrangements");
    case 137: return text_of(r.placement_row(), 25);
    case 138: return text_of(r.placement_row(), 26);
    case 139: return text_of(r.placement_row(), 27);
    case 140: return text_of(r.placement_row(), 28);
    case 141: return text_of(r.placement_row(), 32);
    case 142: return text_of(r.placement_row(), 41);
    case 143: return text_of(r.placement_row(), 14);
    case 144: return text_of(r.placement_row(), 15);
    // Column 33 holds a code, so a placement with no outcome gives "Unknown" and not an empty
    // text.
    case 145: return outcome_text(text_of(r.placement_row(), 33));
    case 150: return text_of(r.placement_row(), 42);
    case 153: return text_of(r.placement_row(), 13);   // the placement's day
    default: return QString();
    }
}

QString course_field(Rows& r, int n)
{
    switch (n) {
    case 202: return text_of(r.course_row(), 1);
    case 203:
    case 204:
    case 205:
    case 206:
    case 207: {
        // Columns 4 to 8 of the student's entry: 203 - 199 = 4. Without an entry the answer is
        // "0", as it is after a failed read.
        const db::Recordset* row = r.student_course_row();
        return row ? text_of(*row, n - 199) : QStringLiteral("0");
    }
    case 208: return text_of(r.course_row(), 7);
    case 209: return text_of(r.course_row(), 10);
    case 210: return text_of(r.course_row(), 11);
    case 211: return text_of(r.course_row(), 12);
    case 212: return text_of(r.course_row(), 13);
    case 213:
    case 214:
    case 222: {
        // Without an entry the items are empty, which leaves 214 empty; 222 can still show the
        // costs of the standards alone.
        const db::Recordset* row = r.student_course_row();
        const QString items = row ? text_of(*row, 3) : QString();
        if (n == 213)
            return cost_list(items).lines;
        if (n == 214)
            return costs_total(items, nullptr);
        const StandardsCosts standards = standards_costs(
            r.database(),
            QStringLiteral("Select [Cost] from [Student course units] where [Student ID] = ? and [Course ID] = ?"),
            {r.student(), r.course()});
        return costs_total(items, &standards);
    }
    case 215:
    case 216:
    case 217:
    case 218:
    case 219: {
        auto rs = r.database().openRecordset(
            QStringLiteral("Select * from [Student course units] where [Course ID] = ? and [Student ID] = ?"),
            {r.course(), r.student()});
        // Credits are in column 7 as for placements, but the result is in column 8.
        return standards_field(count_standards(*rs, 7, 8), n - 215);
    }
    case 220:
    case 221: {
        auto rs = r.database().openRecordset(
            QStringLiteral("Select * from [Student course others] where [Course ID] = ? and [Student ID] = ?"),
            {r.course(), r.student()});
        qint64 count = 0;
        // 220 counts every record; 221 counts only those whose column 5 is exactly "Y", so a small
        // "y" is left out.
        for (; !rs->eof(); rs->moveNext())
            if (n == 220 || text_of(*rs, 5) == QLatin1String("Y"))
                ++count;
        return QString::number(count);
    }
    default: return QString();
    }
}

QString medical_field(Rows& r, int n, const RichEscape& rich_escape)
{
    const db::Recordset& s = r.student_row();
    switch (n) {
    case 301:
    case 302:
    case 303:
    // 301 to 304 read columns 19 to 22.
    case 304: return text_of(s, n - 282);
    case 305:
    case 306:
    case 307: {
        const double doctor = basCV::val(text_of(s, 23));
        // Written as a negated test so that a value that is not a number is turned away along with
        // 0 and negatives, before any query is made.
        if (!(doctor > 0))
            return QString();
        auto rs = r.database().openRecordset(QStringLiteral("Select * from [Doctors] where [ID] = ?"), {doctor});
        // 305, 306 and 307 read columns 1, 2 and 3 of the doctor's record.
        return rs->eof() ? QString() : text_of(*rs, n - 304);
    }
    case 308: return rtbtext(text_of(s, 24), rich_escape);
    case 309: return rtbtext(text_of(s, 25), rich_escape);
    case 310: return yes_no(s.field(26).yes());
    case 311: return text_of(s, 27);
    case 312: return rtbtext(text_of(s, 28), rich_escape);
    case 313:
    case 314:
    case 315:
    // The same offset as for 301 to 304: 313 to 316 read columns 31 to 34.
    case 316: return text_of(s, n - 282);
    default: return QString();
    }
}

// Needs no row, yet sPec asks for the student first, so these fields are also empty when the
// student does not exist.
QString school_field(int n)
{
    switch (n) {
    case 401: return basCV::sSchoolname;
    case 402: return today_as(QStringLiteral("dd,MM,yyyy"));
    case 403: return today_as(QStringLiteral("ddd, dd MMM yyyy"));
    case 404: return basCV::get_global_default(QStringLiteral("Programme Number"));
    case 405: return basCV::get_global_default(QStringLiteral("Advisor"));
    case 417: return today_as(QStringLiteral("dd MMMM yyyy"));
    default: return QString();
    }
}

// ---------------------------------------------------------------- text and costs

QString rtbtext(const QString& sRichtext, const RichEscape& rich_escape)
{
    QString text = richtext::rtf_to_plain(sRichtext);
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    if (rich_escape)
        text = rich_escape(text);
    // Only the pair of carriage return and line feed is replaced, so rich_escape has to leave such
    // pairs as they are. Without an escape, "a,b", a break and "c" become "a b\par c".
    text.replace(QLatin1String("\r\n"), QLatin1String("\\par "));
    return text;
}

// Builds the printed lines and their sum in one pass, so that both come from the same reading of
// the items.
CostList cost_list(const QString& items)
{
    CostList c;
    for (const students::CostItem& item : students::read_cost_items(items)) {
        // Put before each line but the first, so the list does not end in a break.
        if (!c.lines.isEmpty())
            c.lines += QLatin1Char('\r');
        // Padding and then cutting gives a fixed width: "Bus" gets 11 blanks, and a longer text
        // loses what goes beyond 14. With the 16 of the next column, each amount starts after 30
        // characters.
        c.lines += text::left(item[0] + QString(14, QLatin1Char(' ')), 14);
        c.lines += text::left(item[1] + QString(16, QLatin1Char(' ')), 16);
        // The line prints the figure the total counts, or a cost that is no
        // amount as stored (it counts 0), as the costs summary prints it.
        c.total += basCV::cent_amount(item[2]).scaled;
        c.lines += basCV::listed_amount(item[2]);
    }
    return c;
}

// A sum beyond 64 bits is held at the nearest limit. Narrowing it directly could turn a very large
// total into an unrelated figure, even a negative one.
QString tenths(__int128 total)
{
    const __int128 lo = std::numeric_limits<std::int64_t>::min();
    const __int128 hi = std::numeric_limits<std::int64_t>::max();
    return basCV::format_amount_tenths(db::Currency{std::int64_t(std::clamp(total, lo, hi))});
}

}  // namespace documents::fields
