/*
 * Checks a course entry, writes it to [Courses], and keeps the rows of [Student courses] and
 * [Student course units] in step with it. No state is held between calls: each function works on
 * the database it is given, and those that write open a transaction first and commit last. The
 * steps do not call one another. store_course neither runs check_course nor carries values to the
 * students, so a caller asks for each, and storing and carrying are separate transactions.
 */
#include "courses/courses.h"

#include "platform/text/length.h"
#include "store/basCV.h"

namespace courses {

namespace {

// The duration as [Courses] keeps it: at most 15 characters, trimmed.
QString stored_duration(const QString& typed) { return text::left(typed, 15).trimmed(); }

}  // namespace

CourseCheck check_course(const CourseEntry& e)
{
    if (e.def[0].isEmpty())
        return CourseCheck::NoTitle;
    if (e.def[1].isEmpty() || e.def[2].isEmpty())
        return CourseCheck::NoDates;
    if (e.provider.isEmpty() || e.provider == QLatin1String("Select"))
        return CourseCheck::NoProvider;
    // keep counts by table column and def from 0, so keep[6] and def[5] are the same cost.
    if (!e.keep[6] && !basCV::typed_cost(e.def[5]))
        return CourseCheck::BadCost;
    return CourseCheck::Ok;
}

Stored store_course(db::Database& d, std::int64_t id, const CourseEntry& e)
{
    db::Transaction tx(d);
    const bool isNew = id == 0 || id == -999;
    // A stored course leaves its own row out of the search, or saving it under an unchanged title
    // would count as a duplicate.
    auto same = d.openRecordset(QStringLiteral("Select [ID] from [Courses] where [Course] = ? and [ID] <> ?"),
                                {e.def[0], isNew ? std::int64_t(0) : id});
    if (!same->eof())
        return {0, true};
    std::unique_ptr<db::Recordset> rs;
    if (isNew) {
        // The condition matches no row: the recordset serves only to add one.
        rs = d.openRecordset(QStringLiteral("Select * from [Courses] where 1 = 2"));
        rs->addNew();
    } else {
        rs = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ?"), {id});
        rs->edit();   // no current record when another copy deleted it
    }
    // The order is that of columns 1 to 9, as the loop below pairs them by position: column 6
    // takes values[5], the cost. A new row has no stored values to keep, so it ignores the keep
    // flags.
    const db::Value values[] = {e.def[0], e.def[1], e.def[2], stored_duration(e.def[3]), e.def[4],
                                e.def[5], e.provider, e.code, e.location};
    for (int c = 1; c <= 9; ++c)
        if (isNew || !e.keep[size_t(c)])
            rs->set(c, values[c - 1]);
    rs->update();
    tx.commit();
    return {std::int64_t(rs->lastModified()), false};
}

int carry_course_to_students(db::Database& d, std::int64_t id, const CourseEntry& e)
{
    db::Transaction tx(d);
    int n = 0;
    const std::pair<const char*, const QString*> columns[] = {
        {"Start date", &e.def[1]}, {"End date", &e.def[2]},    {"Duration", &e.def[3]},
        {"Times note", &e.def[4]}, {"Course cost", &e.def[5]},
    };
    // Every pass updates the same rows, so n is overwritten, not summed: 12 students give 12, not
    // 60.
    for (const auto& [column, value] : columns)
        n = d.execute(QStringLiteral("Update [Student courses] set [%1] = ? where [Course ID] = ?")
                          .arg(QString::fromLatin1(column)),
                      {*value, id});
    tx.commit();
    return n;
}

int count_course_students(db::Database& d, std::int64_t id)
{
    return int(d.scalar(QStringLiteral("Select count(*) from [Student courses] where [Course ID] = ?"), {id})
                   .longOr());
}

void delete_course(db::Database& d, std::int64_t id)
{
    db::Transaction tx(d);
    d.execute(QStringLiteral("Delete from [Courses] where [ID] = ?"), {id});
    d.execute(QStringLiteral("Delete from [Student courses] where [Course ID] = ?"), {id});
    tx.commit();
}

int attach_course_standards(db::Database& d, std::int64_t student, std::int64_t course,
                            const std::vector<CourseStandard>& standards)
{
    db::Transaction tx(d);
    int n = 0;
    for (const CourseStandard& s : standards) {
        if (s.unit.isEmpty())
            continue;
        auto rs = d.openRecordset(QStringLiteral("Select * from [Student course units] where [Student ID] = ? and "
                                                 "[Course ID] = ? and [Unit] = ?"),
                                  {student, course, s.unit});
        // The search runs afresh for each standard, after the earlier rows are added, so a unit
        // listed twice is attached once.
        if (!rs->eof())
            continue;
        rs->addNew();
        rs->set(1, student);
        rs->set(2, course);
        rs->set(3, s.unit);
        rs->set(4, s.version);
        rs->set(5, s.title);
        rs->set(6, s.level);
        rs->set(7, s.credits);
        rs->update();
        ++n;
    }
    tx.commit();
    return n;
}

}  // namespace courses
