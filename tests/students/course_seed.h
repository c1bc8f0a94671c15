// The courses that the tests of a student's courses share, written straight
// into a year database: "St John's First Aid" (a unit standard, an
// achievement standard titled in 141 characters, and two other assessments,
// one named with apostrophes) and "Te Reo Māori ā-Waha" (a fee of 12.5, its
// standards left to each test).
#pragma once

#include "platform/db/db.h"

#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace students_testing {

inline std::int64_t insert_row(db::Database& d, const char* table, std::initializer_list<const char*> cols,
                               const std::vector<db::Value>& values)
{
    QStringList names;
    for (const char* c : cols)
        names << QStringLiteral("[%1]").arg(QLatin1String(c));
    d.execute(QStringLiteral("insert into [%1] (%2) values (%3)")
                  .arg(QLatin1String(table), names.join(QStringLiteral(", ")),
                       QStringList(int(values.size()), QStringLiteral("?")).join(QStringLiteral(", "))),
              values);
    return std::int64_t(d.lastInsertKey());
}

// A standard of a course, level 2 and 4 credits; cost in ten-thousandths.
inline void add_course_unit(db::Database& d, std::int64_t course, const char* unit, const char* version,
                            const QString& title, std::int64_t cost, const QString& assessor)
{
    insert_row(d, "Course units", {"Course ID", "Unit", "Version", "Title", "Level", "Credits", "Cost", "Assessor"},
               {course, QString::fromLatin1(unit), QString::fromLatin1(version), title, QStringLiteral("2"),
                QStringLiteral("4"), db::Currency{cost}, assessor});
}

inline void add_course_other(db::Database& d, std::int64_t course, const QString& name, const QString& abbreviation,
                             std::int64_t cost)
{
    insert_row(d, "Course others", {"Course ID", "Certificate", "Abbreviation", "Cost"},
               {course, name, abbreviation, db::Currency{cost}});
}

struct SeededCourses {
    std::int64_t firstAid = 0, reo = 0;
};

inline SeededCourses seed_courses(db::Database& d)
{
    SeededCourses s;
    s.firstAid = insert_row(d, "Courses",
                            {"Course", "Start date", "End date", "Duration", "Times note", "Course cost", "Provider",
                             "Code", "Contact", "Phone", "Cell phone"},
                            {QStringLiteral("St John's First Aid"), QStringLiteral("01/02/2026"),
                             QStringLiteral("30/06/2026"), QStringLiteral("5 days"), QStringLiteral("Mondays"),
                             QStringLiteral("100"), QStringLiteral("St John"), QStringLiteral("8123"),
                             QStringLiteral("Rua"), QStringLiteral("06 555 1234"), QStringLiteral("021 555")});
    add_course_unit(d, s.firstAid, "6400", "4", QStringLiteral("Provide first aid"), 100000, QStringLiteral("School"));
    add_course_unit(d, s.firstAid, "90123", "2", QString(141, QLatin1Char('T')), 150000, QString());
    add_course_other(d, s.firstAid, QStringLiteral("Workplace Safety"), QStringLiteral("WS"), 50000);
    add_course_other(d, s.firstAid, QStringLiteral("O'Neill's Award"), QStringLiteral("O'N"), 0);
    s.reo = insert_row(d, "Courses", {"Course", "Course cost"},
                       {QString::fromUtf8("Te Reo Māori ā-Waha"), QStringLiteral("12.5")});
    return s;
}

}  // namespace students_testing
