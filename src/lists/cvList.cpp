/*
 * Turns numeric column codes into the text of one list cell for students, employers, providers and
 * placements. Listdata chooses the table by sRecordtype, takes the record from the RecordCache or
 * from a query whose result it keeps for the next call, and hands it to the column function of
 * that type. Those functions read fields by position and run further queries where something is
 * counted or summed. The placement functions stand apart: they receive their rows in a
 * PlacementRows and give the text to show or a part of the sort key. Positions follow Select *, so
 * the column order of the tables matters.
 */
#include "lists/cvList.h"

#include "lists/user_lists.h"
#include "platform/errors/errors.h"
#include "store/basCV.h"
#include "students/courses/cost_items.h"

#include <QSet>
#include <cmath>

using basCV::val;

namespace lists {

namespace {

const char* const kCvListModule = "cvList";
const QString kCrLf = QStringLiteral("\r\n");

// A record that ends before the position reads as No, and no field beyond its end is asked for.
bool yes_at(const db::Recordset& rs, int position)
{
    return position < rs.fieldCount() && rs.field(position).yes();
}

QString yes_no(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

// A count or credits as plain text: no grouping, a fraction only when there is one.
QString plain(double n) { return QString::number(n, 'g', 15); }

QString percent(double passed, double taken)
{
    // With nothing taken there is no rate, so the cell stays empty and does not show 0%. 3 passed
    // of 4 taken gives 75%.
    if (taken == 0)
        return {};
    return basCV::format_number(passed * 100.0 / taken, QStringLiteral("##0")) + u'%';
}

// Looks up by name because the queries that feed Standards list their columns in different orders.
// A name the query does not have gives an empty text.
QString field_text(const db::Recordset& rs, const QString& name)
{
    const int i = rs.fieldIndex(name);
    return i < 0 ? QString() : rs.field(i).text();
}

// The standards of a student or a provider: rows taken (result not "X") and
// passed ("A", "M", "E"), counted or by their credits.
struct Standards {
    double taken = 0, passed = 0, creditsTaken = 0, creditsPassed = 0;
    void add(const QString& result, const QString& credits)
    {
        // An X counts nowhere, not even as taken. The results A with 4 credits, N with 3 and X
        // with 5 give 2 taken and 1 passed, with 7 credits taken and 4 passed.
        if (result == u"X")
            return;
        const double c = val(credits);
        taken += 1;
        creditsTaken += c;
        if (result == u"A" || result == u"M" || result == u"E") {
            passed += 1;
            creditsPassed += c;
        }
    }
    // Runs from the current row to the end and adds to the sums already there, so several
    // recordsets can go into one total.
    void add_all(db::Recordset& rs)
    {
        for (; !rs.eof(); rs.moveNext())
            add(field_text(rs, QStringLiteral("Result")), field_text(rs, QStringLiteral("Credits")));
    }
};

}  // namespace

QString column_text(const db::Recordset& rs, int position)
{
    // A position outside the record gives an empty text, which spares the column functions a check
    // of their own.
    if (position < 0 || position >= rs.fieldCount())
        return {};
    return rs.field(position).text();
}

// ================================================================ the frame

RecordCache::RecordCache(db::Database& database, const QString& type) : type_(type)
{
    // Any type other than S and E reads [Providers]. Listdata uses a cache only for records of the
    // type it was made with.
    const char* table = type == u"S" ? "Students" : type == u"E" ? "Employers" : "Providers";
    rs_ = database.openRecordset(QStringLiteral("Select * from [%1]").arg(QLatin1String(table)));
    int row = 0;
    // Maps the ID in field 0 to the record's place in reading order, so that seek knows how far to
    // step and in which direction.
    for (; !rs_->eof(); rs_->moveNext())
        rows_.emplace(rs_->field(0).longOr(0), row++);
    // Goes back to the first record, which has place 0 in the map; an empty table has none to go
    // to.
    if (row)
        rs_->moveFirst();
}

// Steps the one shared recordset to the wanted record: from place 5 to place 8 takes three moves,
// so asking in table order is cheap. The cache keeps ownership, and the next seek moves the same
// recordset, so the result must be used before then. An unknown key gives null and moves nothing.
const db::Recordset* RecordCache::seek(std::int64_t key)
{
    const auto it = rows_.find(key);
    if (it == rows_.end())
        return nullptr;
    for (; at_ < it->second; ++at_)
        rs_->moveNext();
    for (; at_ > it->second; --at_)
        rs_->movePrevious();
    return rs_.get();
}

QString cvList::Listdata(std::int16_t lFieldid)
{
    const char* table = sRecordtype == u"S"   ? "Students"
                        : sRecordtype == u"E" ? "Employers"
                        : sRecordtype == u"P" ? "Providers"
                                              : nullptr;
    if (!table)
        return {};
    // Remains the cell's text unless the guarded part gets as far as setting another.
    QString result = QStringLiteral("Test data");
    errors::guard(kCvListModule, "Listdata", [&] {
        const db::Recordset* rs = nullptr;
        if (cache_ && cache_->type() == sRecordtype) {
            rs = cache_->seek(lRecord);
            if (!rs) {
                result.clear();
                return;
            }
        } else if (!record_ || recordType_ != sRecordtype || recordKey_ != lRecord) {
            // The query runs again only when the type or the ID differs from the last call, so the
            // columns of one row share a single read. The old record is dropped first and the new
            // key noted last; if the query throws, record_ is left null and the next call tries
            // again.
            record_.reset();
            record_ = db_.openRecordset(QStringLiteral("Select * from [%1] where [ID] = ?").arg(QLatin1String(table)),
                                        {db::Value(qint64(lRecord))});
            recordType_ = sRecordtype;
            recordKey_ = lRecord;
        }
        if (!rs)
            rs = record_.get();
        // No record has this ID, so the cell is empty and does not show the initial text.
        if (rs->eof()) {
            result.clear();
            return;
        }
        // Each type accepts only its own range of codes and gives an empty text for others.
        // student_column relies on the lower bound of 101, because it subtracts 101 to index a
        // table.
        const int code = lFieldid;
        if (sRecordtype == u"S")
            result = (code >= 101 && code <= 158) ? student_column(*rs, code) : QString();
        else if (sRecordtype == u"E")
            result = (code >= 201 && code <= 222) ? employer_column(*rs, code) : QString();
        else
            result = (code >= 301 && code <= 320) ? provider_column(*rs, code) : QString();
    });
    return result;
}

// ================================================================ students

QString gender_text(const QString& g)
{
    // The match is exact and case-sensitive, so a small m, like an empty text, gives Unknown.
    if (g == u"M" || g == u"Male")
        return QStringLiteral("Male");
    if (g == u"F" || g == u"Female")
        return QStringLiteral("Female");
    return QStringLiteral("Unknown");
}

// Stored notes mark a line end with a bar, which becomes a carriage return and line feed here.
// Student code 119 goes through this, while code 158 gives the same column as stored.
QString notes_text(const QString& stored)
{
    QString out = stored;
    return out.replace(u'|', kCrLf);
}

QString as_date(const QString& stored)
{
    const QDate d = basCV::read_date(stored);
    // A text that cannot be read as a date is shown as it stands, so the reader still sees what
    // was entered.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : stored;
}

// Each loan ends with a bar and has its fields divided by tildes: field 0 is the item, field 3 the
// date of return and field 4 an amount. From Book~~~~12.50| followed by a Key with a readable
// return date, the full list gives both, the unreturned list only Book.
QString loans_text(const QString& stored, bool unreturnedOnly)
{
    QString out;
    if (stored.isEmpty())
        return out;
    QString rest = stored;
    // Only text closed by a bar is taken as a loan; a remainder without one is not read.
    for (qsizetype bar = rest.indexOf(u'|'); bar >= 0; bar = rest.indexOf(u'|')) {
        // The four added tildes guarantee five parts. Pen alone splits into Pen and four empty
        // texts, so f[3] and f[4] exist even for a short entry.
        const QStringList f = (rest.left(bar) + QStringLiteral("~~~~")).split(u'~');
        // Moved on before any continue below; otherwise a skipped loan would be read again without
        // end.
        rest = rest.mid(bar + 1);
        QString item = f[0];
        if (unreturnedOnly && basCV::read_date(f[3]).isValid())
            continue;
        // An amount without an item name is not appended, so the test for an empty item below
        // still drops the entry.
        if (basCV::cent_amount(f[4]).scaled > 0 && !item.isEmpty())
            item += QStringLiteral(" (") + basCV::shown_amount(f[4]) + u')';
        if (item.isEmpty())
            continue;
        if (!out.isEmpty())
            out += u'\r';
        out += item;
    }
    return out;
}

QString cvList::student_column(const db::Recordset& rs, int code)
{
    // Code 104 uses index 3 and gives column 3; code 124 uses index 23 and gives column 31. Each
    // -1 (codes 103, 116, 118 and 119) falls through to the switch and needs its case there.
    static const int kPlain[] = {
        // code - 101 -> column, -1 for a computed one
        1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1, 16, -1, -1, 19, 20, 21, 22, 31, 32, 33, 34,
    };
    // The bound is tested before the table is indexed, as the table ends at code 127.
    if (code <= 127 && kPlain[code - 101] >= 0)
        return column_text(rs, kPlain[code - 101]);
    const db::Value id(rs.field(0).longOr(0));
    switch (code) {
    case 103: return column_text(rs, 1) + QStringLiteral(", ") + column_text(rs, 2);
    case 116: return gender_text(column_text(rs, 15));
    case 118: return as_date(column_text(rs, 29));
    case 119: return notes_text(column_text(rs, 18));
    case 156: return column_text(rs, 41);
    case 157: return column_text(rs, 42);
    case 128:
    case 129:
    case 130: {
        // Column 23 holds the key of the student's doctor, and an empty or zero value means none.
        // Codes 128 to 130 then give columns 1 to 3 of [Doctors]: name, address and phone.
        const double doctor = val(column_text(rs, 23));
        if (doctor <= 0)
            return {};
        auto d = db_.openRecordset(QStringLiteral("Select * from [Doctors] where [Id] = ?"),
                                   {db::Value(qint64(std::floor(doctor)))});
        return d->eof() ? QString() : column_text(*d, code - 127);
    }
    case 131: return column_text(rs, 24);
    case 132: return column_text(rs, 25);
    case 133: return yes_no(yes_at(rs, 26));
    case 134: return as_date(column_text(rs, 27));
    case 135: return column_text(rs, 28);
    case 136: return loans_text(column_text(rs, 30), false);
    case 137: return loans_text(column_text(rs, 30), true);
    case 138: return column_text(rs, 35);
    case 139: return column_text(rs, 36);
    case 140: return column_text(rs, 38);
    case 141: return yes_no(yes_at(rs, 39));
    case 142:
    case 143:
    case 144: {
        // Code 142 sums the placements, 143 the courses and 144 both, so each half is skipped only
        // for the other's code.
        basCV::CostTotal total;
        if (code != 143) {
            auto p = db_.openRecordset(QStringLiteral("Select * from [Placements] where [Student ID] = ?"), {id});
            for (; !p->eof(); p->moveNext()) {
                // The standards' costs count whether or not the placement has
                // cost items of its own.
                for (const QString& cost : students::cost_item_costs(column_text(*p, 12)))
                    total.add(cost);
                auto u = db_.openRecordset(
                    QStringLiteral("Select [Cost] from [Placement units] where [Student ID] = ? and [Placement ID] = ?"),
                    {id, db::Value(p->field(0).longOr(0))});
                for (; !u->eof(); u->moveNext())
                    total.add(u->field(0).text());
            }
        }
        if (code != 142) {
            auto c = db_.openRecordset(QStringLiteral("Select * from [Student courses] where [Student ID] = ?"), {id});
            for (; !c->eof(); c->moveNext()) {
                // A course adds its own cost from column 8, the cost items in column 3 and the
                // costs of the student's standards in it.
                total.add(column_text(*c, 8));
                for (const QString& cost : students::cost_item_costs(column_text(*c, 3)))
                    total.add(cost);
                auto u = db_.openRecordset(
                    QStringLiteral("Select [Cost] from [Student course units] where [Student ID] = ? and [Course ID] = ?"),
                    {id, db::Value(c->field(2).longOr(0))});
                // Field 2 of [Student courses] supplied the course ID for this query, since course
                // standards are kept by student and course.
                for (; !u->eof(); u->moveNext())
                    total.add(u->field(0).text());
            }
        }
        return total.text();
    }
    case 145:
    case 146:
    case 147: {
        auto p = db_.openRecordset(QStringLiteral("Select [Withdrawn] from [Placements] where [Student ID] = ?"), {id});
        // One pass serves three codes. Of 5 placements with 2 marked as withdrawn, 145 gives 5,
        // 146 gives 2 and 147 gives 3.
        qint64 all = 0, withdrawn = 0;
        for (; !p->eof(); p->moveNext()) {
            ++all;
            if (p->field(0).text() == u"1")
                ++withdrawn;
        }
        return QString::number(code == 145 ? all : code == 146 ? withdrawn : all - withdrawn);
    }
    case 148: {
        auto c = db_.openRecordset(QStringLiteral("Select [Course ID] from [Student courses] where [Student ID] = ?"),
                                   {id});
        return QString::number(c->recordCount());
    }
    case 149:
    case 150:
    case 151:
    case 152:
    case 153:
    case 154: {
        // Placement and course standards go into one total before a rate is taken. 1 passed of 1
        // and 0 of 3 make 25%, where the mean of the two rates would be 50%.
        Standards s;
        auto p = db_.openRecordset(QStringLiteral("Select [Result], [Credits] from [Placement units] where [Student ID] = ?"),
                                   {id});
        s.add_all(*p);
        auto c = db_.openRecordset(
            QStringLiteral("Select [Result], [Credits] from [Student course units] where [Student ID] = ?"), {id});
        s.add_all(*c);
        switch (code) {
        case 149: return plain(s.taken);
        case 150: return plain(s.passed);
        case 151: return percent(s.passed, s.taken);
        case 152: return plain(s.creditsTaken);
        case 153: return plain(s.creditsPassed);
        default: return percent(s.creditsPassed, s.creditsTaken);
        }
    }
    case 158: return column_text(rs, 18);
    default: return {};   // 155 and codes without a rule
    }
}

// ================================================================ employers

QString cvList::employer_column(const db::Recordset& rs, int code)
{
    const db::Value id(rs.field(0).longOr(0));
    switch (code) {
    case 201: return column_text(rs, 1);
    case 202: return column_text(rs, 2);
    case 203:
    case 204:
    case 205:
    // Codes 203 to 206 are columns 11 to 14, and 207 to 210 are columns 3 to 6. These are the same
    // two blocks of address lines that employer_address chooses between, the postal one starting
    // at 3.
    case 206: return column_text(rs, code - 192);
    case 207:
    case 208:
    case 209:
    case 210: return column_text(rs, code - 204);
    case 211: return column_text(rs, 7);
    case 212: return column_text(rs, 8);
    case 213: return column_text(rs, 9);
    case 214: return column_text(rs, 15);
    case 215: return yes_no(yes_at(rs, 16));
    case 216: return column_text(rs, 17);
    case 217: return column_text(rs, 10);
    case 218: {
        // Every placement, withdrawn ones too, as the students' "Number of
        // placements" counts them.
        auto p = db_.openRecordset(QStringLiteral("Select [Title] from [Placements] where [Employer ID] = ?"), {id});
        return QString::number(p->recordCount());
    }
    case 220: {
        QString out;
        // Goes by placement and not by student, so someone placed twice with this employer is
        // named twice.
        auto p = db_.openRecordset(QStringLiteral("Select [Student ID] from [Placements] where [Employer ID] = ?"), {id});
        for (; !p->eof(); p->moveNext()) {
            if (!out.isEmpty())
                out += kCrLf;
            auto s = db_.openRecordset(QStringLiteral("Select [Family name],[First names] from [Students] where [ID] = ?"),
                                       {db::Value(p->field(0).longOr(0))});
            if (!s->eof())
                out += s->field(0).text() + QStringLiteral(", ") + s->field(1).text();
        }
        return out;
    }
    case 221: {
        QString out;
        auto p = db_.openRecordset(QStringLiteral("Select [Title] from [Placements] where [Employer ID] = ?"), {id});
        for (; !p->eof(); p->moveNext()) {
            if (!out.isEmpty())
                out += kCrLf;
            out += p->field(0).text();
        }
        return out;
    }
    case 222: return QStringLiteral("Year");
    default: return {};   // 219
    }
}

// ================================================================ providers

QString cvList::provider_column(const db::Recordset& rs, int code)
{
    // Codes 301 to 303 are columns 1 to 3, and 309 to 320 are columns 4 to 15. Only codes between
    // these two ranges reach the switch.
    if (code >= 301 && code <= 303)
        return column_text(rs, code - 300);
    if (code >= 309)
        return column_text(rs, code - 305);
    // Placement standards and courses refer to a provider by name and not by ID, so a name changed
    // in [Providers] alone would separate the provider from these figures.
    const db::Value name(column_text(rs, 1));
    switch (code) {
    case 304:
    case 305:
    case 306: {
        Standards s;
        auto p = db_.openRecordset(QStringLiteral("Select [Result], [Credits] from [Placement units] where [Provider] = ?"),
                                   {name});
        s.add_all(*p);
        // For course standards the provider is taken from the course, hence the join. Here Credits
        // comes before Result, which does no harm because add_all reads them by name.
        auto c = db_.openRecordset(
            QStringLiteral("SELECT Courses.Provider, [Student course units].Credits, [Student course units].Result FROM "
                           "Courses INNER JOIN [Student course units] ON Courses.ID = [Student course units].[Course ID] "
                           "WHERE Courses.Provider = ?"),
            {name});
        s.add_all(*c);
        if (code == 304)
            return plain(s.taken);
        if (code == 305)
            return plain(s.passed);
        return percent(s.passed, s.taken);
    }
    case 307: {
        // Adds two different counts: students with a placement standard other than X, each once,
        // and course enrolments, one by one. A student with three such standards and two
        // enrolments adds 1 + 2 = 3.
        qint64 count = 0;
        QSet<QString> seen;
        auto p = db_.openRecordset(QStringLiteral("Select [Result], [Student ID] from [Placement units] where [Provider] = ?"),
                                   {name});
        for (; !p->eof(); p->moveNext())
            if (p->field(0).text() != u"X" && !seen.contains(p->field(1).text())) {
                seen.insert(p->field(1).text());
                ++count;
            }
        // Every enrolment in the provider's courses counts, as it always has.
        auto c = db_.openRecordset(QStringLiteral("Select [ID] from [Courses] where [Provider] = ?"), {name});
        for (; !c->eof(); c->moveNext()) {
            auto e = db_.openRecordset(QStringLiteral("Select [Student ID] from [Student courses] where [Course ID] = ?"),
                                       {db::Value(c->field(0).longOr(0))});
            count += e->recordCount();
        }
        return QString::number(count);
    }
    default: return {};   // 308
    }
}

// ================================================================ placements

namespace {

QString employer_address(const PlacementRows& r)
{
    // The caller must have checked that there is an employer. The postal address starts at column
    // 3, the other at column 11, and each has four lines; empty lines after the first are left
    // out.
    const int first = r.postalAddress ? 3 : 11;
    QString out = column_text(*r.employer, first);
    for (int i = first + 1; i < first + 4; ++i) {
        const QString line = column_text(*r.employer, i);
        if (!line.isEmpty() && !out.isEmpty())
            out += kCrLf + line;
    }
    return out;
}

QString two_phones(const QString& a, const QString& b, bool firstRequired)
{
    // Student code 403 requires the first number and shows nothing without it, even when there is
    // a second. Employer code 409 does not, so a single number of either kind is shown alone.
    if (firstRequired && a.isEmpty())
        return {};
    if (!a.isEmpty() && !b.isEmpty())
        return a + kCrLf + b;
    return a + b;
}

QString date_key(const QString& stored)
{
    const QDate d = basCV::read_date(stored);
    // With the year first and the day last, dates sort correctly as plain text. The letters z come
    // after the digits, which puts missing and unreadable dates behind all others in ascending
    // order.
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("zzzzzzzz");
}

}  // namespace

QString placement_value(const PlacementRows& r, int code)
{
    // The placement and the student are dereferenced at once and must not be null. The employer
    // may be null, in which case codes 406 to 410 give an empty text.
    const db::Recordset& p = *r.placement;
    const db::Recordset& s = *r.student;
    const bool employer = r.employer != nullptr;
    switch (code) {
    // Takes the preferred name from column 3, whereas student code 103 shows the first names from
    // column 2.
    case 401: return column_text(s, 1) + QStringLiteral(", ") + column_text(s, 3);
    case 402: return column_text(s, 4);
    case 403: return two_phones(column_text(s, 12), column_text(s, 13), true);
    case 404: return column_text(p, 3);
    case 405: return column_text(p, 4);
    case 406: return employer ? column_text(*r.employer, 1) : QString();
    case 407: return employer ? column_text(*r.employer, 2) : QString();
    case 408: return employer ? employer_address(r) : QString();
    case 409: return employer ? two_phones(column_text(*r.employer, 7), column_text(*r.employer, 8), false) : QString();
    case 410: return employer ? column_text(*r.employer, 9) : QString();
    case 411: return column_text(p, 5);
    case 412: return column_text(p, 6);
    case 413: return column_text(p, 7);
    case 414: return column_text(p, 13);
    case 415: return column_text(p, 8);
    case 416: return column_text(p, 41);
    case 417: return column_text(p, 14);
    case 419: {
        // Works on a copy, because replace changes the text in place: a bar becomes a dash and a
        // tilde a carriage return.
        QString t = column_text(p, 23);
        return t.replace(u'|', u'-').replace(u'~', u'\r');
    }
    case 420: return column_text(p, 42);
    case 421: return column_text(p, 11);
    case 422: return column_text(p, 37);
    case kOutcomeCode: return column_text(p, 33);
    default: return {};   // 418 and codes without a rule
    }
}

bool placement_sort_adds(const PlacementRows& r, int code)
{
    // Tells whether a code contributes to the sort key, which an empty part alone cannot show: an
    // empty column 3 still counts for code 404, but 406 counts only with an employer. The codes
    // here must stay the same as those in placement_sort_part.
    switch (code) {
    case 401:
    case 404:
    case 405:
    case 411:
    case 412:
    case 414:
    case 420: return true;
    case 406: return r.employer != nullptr;
    default: return false;
    }
}

QString placement_sort_part(const PlacementRows& r, int code)
{
    const db::Recordset& p = *r.placement;
    // Differs from the shown text where sorting needs it: names are joined without a comma, and
    // codes 411 and 412 use date_key. The other codes give the same text as placement_value.
    switch (code) {
    case 401: return column_text(*r.student, 1) + column_text(*r.student, 3);
    case 404: return column_text(p, 3);
    case 405: return column_text(p, 4);
    case 406: return r.employer ? column_text(*r.employer, 1) : QString();
    case 411: return date_key(column_text(p, 5));
    case 412: return date_key(column_text(p, 6));
    case 414: return column_text(p, 13);
    case 420: return column_text(p, 42);
    default: return {};
    }
}

}  // namespace lists
