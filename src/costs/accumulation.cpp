/*
 * Collects what the students' placements, courses, units and other outcomes cost into twelve
 * category texts, then writes these over the student-related rows of [Costs]. The tables are first
 * read into maps keyed by student, or by student and owner, so the walk through the students needs
 * no further queries. Items are joined by "~" and their fields by "^", which is why copied texts
 * pass through item_field before they go in. run_job puts gathering and writing in one
 * transaction; update_costs alone passes the result on to the shared sCostdetails.
 */
#include "costs/accumulation.h"

#include "store/basCV.h"
#include "students/courses/cost_items.h"

#include <cstdint>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace costs {

CategoryTexts sCostdetails;

namespace {

// The place of "Assessment" in kTypes, so centre_type(5) gives "WAssessment"; the two must move
// together.
const int kAssessment = 5;

// The separator goes in front of an addition, and only when something stands before it. A block of
// closed_item texts already ends with "~", so the next addition follows "~~"; details_items passes
// over the empty record between them.
void add_to(QString& text, const QString& addition)
{
    if (!text.isEmpty())
        text += QLatin1Char('~');
    text += addition;
}

QString text_of(const db::Value& v) { return v.isNull() ? QString() : v.text(); }

// These are the two words toggled_paid switches between, so a click in the item editor works on
// gathered items too.
QString paid_text(const db::Value& v) { return v.yes() ? QStringLiteral("Yes") : QStringLiteral("No"); }

// One item closed by "~": date, amount, detail, order, paid, invoice.
QString closed_item(const QString& amount, const QString& detail, const QString& order, const QString& paid,
                    const QString& invoice)
{
    // The detail goes in as given because callers assemble it from parts already cleaned with
    // item_field; a stray "^" there would push the order, paid and invoice fields one place on.
    return QStringList{QStringLiteral("No date"), item_field(basCV::format_cost(amount)), detail, item_field(order),
                       paid, item_field(invoice)}
               .join(QLatin1Char('^')) +
           QLatin1Char('~');
}

}  // namespace

QString item_field(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('^'), QLatin1Char('-'));
    s.replace(QLatin1Char('~'), QLatin1Char('-'));
    return s;
}

void add_cost_items(CategoryTexts& texts, const QString& itemsText, const QString& displayName)
{
    for (const students::CostRecord& r : students::read_cost_records(itemsText)) {
        // A record that cannot be split names no centre and holds no cost.
        if (!r.record.contains(QLatin1Char('|')))
            continue;
        const students::CostItem& item = r.item;
        const QString centre = item[3].isEmpty() ? QStringLiteral("Equipment") : item[3];
        // The answer indexes texts directly, so basCV::iWhichlist has to number the categories as
        // kTypes does, 0 to 11. A negative answer leaves the item out.
        const int category = basCV::iWhichlist(centre);
        if (category < 0)
            continue;
        // The source item keeps its detail at 1, its amount at 2 and its centre at 3. A details
        // text wants date, amount, detail, so 1 and 2 change places, and the centre is dropped
        // because the category now tells it. The display name is not cleaned here;
        // gather_student_costs passes one that is.
        add_to(texts[category], item_field(item[0]) + QLatin1Char('^') + item_field(item[2]) + QLatin1Char('^') +
                                    item_field(item[1]) + QStringLiteral(" (") + displayName +
                                    QStringLiteral(")^") + item_field(item[4]) + QLatin1Char('^') +
                                    item_field(item[5]) + QLatin1Char('^') + item_field(item[6]));
    }
}

namespace {

// What the accumulation needs of one row of a table, read once for all
// students: its owners' keys and the texts it copies.
struct OwnedRow {
    std::int64_t id = 0, student = 0, owner = 0;   // owner: the placement or course
    // The positions are set by the lambda that fills the row and differ from table to table; the
    // loops in gather_student_costs read them by number, so both must change together.
    QStringList texts;
};

// A null key becomes 0, so its row is grouped under 0 instead of stopping the read.
std::int64_t key_of(const db::Value& v) { return v.isNull() ? 0 : v.longOr(0); }

// Every row of a table in key order, grouped by student (and owner); each
// group keeps that order, as a query for one student and owner would give it.
template <class Key, class Fill>
std::map<Key, std::vector<OwnedRow>> grouped(db::Database& d, const QString& table, Fill fill)
{
    std::map<Key, std::vector<OwnedRow>> out;
    // "order by 1" sorts by the first column, the one read into id below.
    auto rs = d.openRecordset(QStringLiteral("Select * from [") + table + QStringLiteral("] order by 1"));
    for (; !rs->eof(); rs->moveNext()) {
        OwnedRow row;
        row.id = key_of(rs->field(0));
        row.student = key_of(rs->field(1));
        // The fill has to run before the row is filed, since it sets the owner that forms half of
        // a pair key.
        fill(*rs, row);
        // The key type chooses the grouping: a plain number files by student alone, a pair by
        // both, so student 7's row for course 3 goes under {7, 3}.
        if constexpr (std::is_same_v<Key, std::int64_t>)
            out[row.student].push_back(std::move(row));
        else
            out[{row.student, row.owner}].push_back(std::move(row));
    }
    return out;
}

// The result refers into the map, or to one shared empty vector when the key is absent, so callers
// can loop without a copy or a check; the map must outlive the loop.
template <class Map, class Key>
const std::vector<OwnedRow>& rows_of(const Map& m, const Key& k)
{
    static const std::vector<OwnedRow> none;
    const auto it = m.find(k);
    return it == m.end() ? none : it->second;
}

}  // namespace

CategoryTexts gather_student_costs(db::Database& d)
{
    using Pair = std::pair<std::int64_t, std::int64_t>;
    // Each table is read once; the students' rows are then taken from memory.
    const auto placements = grouped<std::int64_t>(d, QStringLiteral("Placements"), [](db::Recordset& rs, OwnedRow& r) {
        r.texts << text_of(rs.field(12));
    });
    const auto placementUnits = grouped<Pair>(d, QStringLiteral("Placement units"), [](db::Recordset& rs, OwnedRow& r) {
        r.owner = key_of(rs.field(2));
        // Cost, two parts of the detail, order, paid, invoice. The course units below take other
        // columns but keep this order, so both loops pass the same positions to closed_item.
        r.texts << text_of(rs.field(12)) << text_of(rs.field(3)) << text_of(rs.field(4)) << text_of(rs.field(19))
                << paid_text(rs.field(20)) << text_of(rs.field(21));
    });
    const auto studentCourses = grouped<std::int64_t>(d, QStringLiteral("Student courses"), [](db::Recordset& rs, OwnedRow& r) {
        r.owner = key_of(rs.field(2));
        r.texts << text_of(rs.field(8)) << text_of(rs.field(3));
    });
    const auto courseUnits = grouped<Pair>(d, QStringLiteral("Student course units"), [](db::Recordset& rs, OwnedRow& r) {
        r.owner = key_of(rs.field(2));
        r.texts << text_of(rs.field(9)) << text_of(rs.field(3)) << text_of(rs.field(4)) << text_of(rs.field(16))
                << paid_text(rs.field(17)) << text_of(rs.field(18));
    });
    const auto courseOthers = grouped<Pair>(d, QStringLiteral("Student course others"), [](db::Recordset& rs, OwnedRow& r) {
        r.owner = key_of(rs.field(2));
        // Here one text makes the detail, so order, paid and invoice stand at 2, 3 and 4, one
        // lower than for units.
        r.texts << text_of(rs.field(6)) << text_of(rs.field(3)) << text_of(rs.field(7)) << paid_text(rs.field(8))
                << text_of(rs.field(9));
    });
    std::map<std::int64_t, QString> courseTitles;
    {
        auto rs = d.openRecordset(QStringLiteral("Select * from [Courses]"));
        for (; !rs->eof(); rs->moveNext())
            courseTitles.emplace(key_of(rs->field(0)), text_of(rs->field(1)));
    }

    CategoryTexts texts;
    // This order also fixes the order of the items within each category text.
    auto students = d.openRecordset(QStringLiteral("Select * from [Students] order by [Family name]"));
    for (; !students->eof(); students->moveNext()) {
        const std::int64_t id = key_of(students->field(0));
        // The name is cleaned once as a whole and then used in two forms: bare for add_cost_items,
        // which adds its own brackets, and as " (Family, First)" style bracket text for the other
        // items.
        const QString name =
            item_field(text_of(students->field(1)) + QStringLiteral(", ") + text_of(students->field(2)));
        const QString bracket = QStringLiteral(" (") + name + QLatin1Char(')');

        for (const OwnedRow& placement : rows_of(placements, id)) {
            add_cost_items(texts, placement.texts[0], name);
            // The units of one placement are gathered first and added as one block, so a placement
            // without costed units adds nothing.
            QString block;
            for (const OwnedRow& u : rows_of(placementUnits, Pair{id, placement.id})) {
                if (u.texts[0].isEmpty())
                    continue;
                block += closed_item(u.texts[0],
                                     QStringLiteral("U/S ") + item_field(u.texts[1]) + QStringLiteral(" v ") +
                                         item_field(u.texts[2]) + bracket,
                                     u.texts[3], u.texts[4], u.texts[5]);
            }
            if (!block.isEmpty())
                add_to(texts[kAssessment], block);
        }

        for (const OwnedRow& course : rows_of(studentCourses, id)) {
            const auto title = courseTitles.find(course.owner);
            const QString& fee = course.texts[0];
            // The three closing "^" leave order, paid and invoice empty, which makes six fields. A
            // course missing from [Courses] still has its fee counted, with an empty title.
            if (!fee.isEmpty())
                add_to(texts[kAssessment], QStringLiteral("No date^") + item_field(basCV::format_cost(fee)) +
                                               QStringLiteral("^Course ") +
                                               item_field(title == courseTitles.end() ? QString() : title->second) +
                                               bracket + QStringLiteral("^^^"));
            add_cost_items(texts, course.texts[1], name);

            QString block;
            // Units are filed by the course's key, so the pair takes course.owner, where the
            // placement loop above takes the placement's own id.
            for (const OwnedRow& u : rows_of(courseUnits, Pair{id, course.owner})) {
                if (u.texts[0].isEmpty())
                    continue;
                block += closed_item(u.texts[0],
                                     QStringLiteral("U/S ") + item_field(u.texts[1]) + QStringLiteral(" v ") +
                                         item_field(u.texts[2]) + bracket,
                                     u.texts[3], u.texts[4], u.texts[5]);
            }
            if (!block.isEmpty())
                add_to(texts[kAssessment], block);

            // The block still holds the units just added; without this they would be added again
            // with the outcomes.
            block.clear();
            for (const OwnedRow& o : rows_of(courseOthers, Pair{id, course.owner})) {
                if (o.texts[0].isEmpty())
                    continue;
                block += closed_item(o.texts[0], QStringLiteral("Outcome ") + item_field(o.texts[1]) + bracket,
                                     o.texts[2], o.texts[3], o.texts[4]);
            }
            if (!block.isEmpty())
                add_to(texts[kAssessment], block);
        }
    }
    return texts;
}

void write_student_rows(db::Database& d, const CategoryTexts& texts)
{
    db::Transaction tx(d);
    // Indexes 0 to 11 give the "W" types only, so the overhead rows are never touched.
    for (int i = 0; i < kCategories; ++i) {
        const QString type = centre_type(i);
        const QString where =
            QStringLiteral(" from [Costs] where [Type] = '") + basCV::sql_quote(type) + QLatin1Char('\'');
        // An emptied category loses its row, otherwise the amounts of an earlier run would go on
        // being counted.
        if (texts[i].isEmpty()) {
            d.execute(QStringLiteral("Delete") + where);
            continue;
        }
        auto rs = d.openRecordset(QStringLiteral("Select *") + where);
        if (rs->eof())
            rs->addNew();
        else
            rs->edit();
        rs->set(1, type);
        rs->set(2, texts[i]);
        rs->update();
        rs->close();
    }
    tx.commit();
}

namespace {

CategoryTexts run_job()
{
    basCV::DbJob job(QStringLiteral("update_costs"));
    // With no year database there is nothing to read, and the texts come back empty; update_costs
    // then empties sCostdetails as well.
    if (!basCV::dbYear)
        return {};
    // The gathering and the writing are one transaction, which holds the
    // file's write lock from the first read: another copy's change (an item
    // moved from a placement to a course) is counted whole or not at all,
    // and waits (with the notice) until the rows are written.
    db::Transaction tx(job.db());
    const CategoryTexts texts = gather_student_costs(job.db());
    write_student_rows(job.db(), texts);
    tx.commit();
    return texts;
}

}  // namespace

// The assignment comes after the job has returned, so a database error leaves the earlier texts in
// place.
void update_costs() { sCostdetails = run_job(); }

void get_costs() { run_job(); }

}  // namespace costs
