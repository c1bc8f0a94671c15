// What the placement tests share: the students window's fixture with a year
// of placements (employers of one name, one not current, categories; a
// student whose placements cover the awkward cases and a second student with
// one placement), reads of the whole placement area through the stock
// sqlite3 tool, and a snapshot of every panel of the Placements page.
#pragma once

#include "students/students_fixture.h"
#include "students/placements/ucTEC.h"
#include "students/placements/ucWithdrawn.h"

#include <QTest>

namespace students_testing {

// Seeds the students window's test data with employers, students, placements and units, then gives
// tests the means to drive the Placements grid and compare what is stored. SetUp writes the rows
// through insert and its wrappers and keeps each returned key in a member, so later rows and the
// tests refer to rows by key. A test usually opens the window with open_with, finds a row by title
// with row_of, clicks it with click_row, and compares stored() before and after. Rows added after
// the window is open are not part of what open_with waited for.
class PlacementsTest : public StudentsTest {
protected:
    // Order matters here: employers and students come first because placements carry their keys,
    // and units come last because they carry placement keys. A key member read before its insert
    // would still be 0 and be stored as such without complaint.
    void SetUp() override
    {
        StudentsTest::SetUp();
        sql(QStringLiteral("insert into [Defaults] ([Description], [Detail]) values ('Categories', 'Hospitality|Trades|')"));
        harbour_ = employer({{"Employer", QStringLiteral("Harbour Café")}, {"Contact", QStringLiteral("Mere Tane")},
                             {"Address1", QStringLiteral("PO Box 12")}, {"Address2", QString()},
                             {"Address3", QStringLiteral("Riverton")}, {"Address4", QString()},
                             {"Phone", QStringLiteral("03 234 5678")}, {"Cell phone", QStringLiteral("021 555 111")},
                             {"Email", QStringLiteral("mere@harbour.co.nz")}, {"Address21", QStringLiteral("4 Wharf St")},
                             {"Address22", QStringLiteral("Town Basin")}, {"Address23", QStringLiteral("Riverton")},
                             {"Address24", QStringLiteral("9822")}, {"Web site", QStringLiteral("www.harbourcafe.co.nz")},
                             {"Category", QStringLiteral("Hospitality")}});
        smith_ = employer({{"Employer", QStringLiteral("Smith Builders")}, {"Contact", QStringLiteral("Joe Smith")},
                           {"Phone", QStringLiteral("03 111 2222")}, {"Category", QStringLiteral("Trades")}});
        // Same name as smith_ but another contact and phone, so only the key tells the two apart.
        // The category is in lower case, which shows whether matching against "Trades" depends on
        // case.
        smith2_ = employer({{"Employer", QStringLiteral("Smith Builders")}, {"Contact", QStringLiteral("Ann Smith")},
                            {"Phone", QStringLiteral("03 999 8888")}, {"Category", QStringLiteral("trades")}});
        garage_ = employer({{"Employer", QStringLiteral("Old Garage")}, {"Contact", QStringLiteral("Bob")},
                            {"Current", false}, {"Category", QStringLiteral("Trades")}});

        ngata_ = add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"));
        // 21 goals: more than the plan grid's 19 rows.
        QString plan;
        // Goal 2 has no date, the rest do. i % 9 + 1 stays within 1 to 9, so the leading 0 always
        // makes a two-digit day: goal 1 gets 02/03/2026, goal 8 gets 09/03/2026 and goal 9 gets
        // 01/03/2026.
        for (int i = 1; i <= 21; ++i)
            plan += QStringLiteral("Goal %1|%2~").arg(i).arg(i == 2 ? QString() : QStringLiteral("0%1/03/2026").arg(i % 9 + 1));
        // The full placement. Its student costs hold records of uneven length, each ended by "~":
        // seven fields, an empty record, four fields, six with an empty one inside, and eight. It
        // also has a date withdrawn although Withdrawn is 0, so the two can be told apart.
        barista_ = placement(ngata_, {{"Employer ID", harbour_}, {"Title", QStringLiteral("Barista")},
                                      {"Area of Study", QStringLiteral("Retail Trade and Accommodation")},
                                      {"Start date", QStringLiteral("02/03/2026")}, {"End date", QStringLiteral("27/03/2026")},
                                      {"Duration", QStringLiteral("4")}, {"Times note", QStringLiteral("12")},
                                      {"TEC date", QStringLiteral("05/03/2026")}, {"Withdrawn", 0},
                                      {"Date withdrawn", QStringLiteral("20/03/2026")},
                                      {"Student costs", QStringLiteral("01/03/2026|Apron|25.00|Clothing|PO12|Yes|INV7~~"
                                                                       "d|Gloves|12|Safety~d|Mask|2||PO2|No~"
                                                                       "d|Tools|99|Equip|PO3|Yes|INV1|extra~")},
                                      {"Day", QStringLiteral("Mon")}, {"Clothes", QStringLiteral("Black shirt")},
                                      {"Comment", QStringLiteral("Keen")}, {"Print 1", true}, {"Print 8", true},
                                      {"Print 10", true}, {"Tasks", plan}, {"Arrangements", QStringLiteral("Food safety first")},
                                      {"Transport to", QStringLiteral("Bus")}, {"Transport back", QStringLiteral("Car")},
                                      {"Transport comment", QStringLiteral("Bus 7")}, {"Outcome", QStringLiteral("Went well")},
                                      {"Visits", QStringLiteral("*Mr Brown|10/03/2026|Yes|Settled in~")},
                                      {"Notes", QStringLiteral("Bring lunch")}, {"Outcome code", QStringLiteral("UNM")},
                                      {"Date Reported", QStringLiteral("21/03/2026")},
                                      {"FinalDestination", QStringLiteral("Riverton Polytech")},
                                      {"FinalContact", QStringLiteral("Jo")}, {"FinalPhone", QStringLiteral("03 123")},
                                      {"Times", QStringLiteral("Mornings")}, {"Pathway", QStringLiteral("Service Industries")},
                                      {"Report_comment", QStringLiteral("Good report")},
                                      {"Employer_comment", QStringLiteral("Reliable")},
                                      {"Outcome-Employment", QString()}, {"Outcome-Education", QString()},
                                      {"TPF", QStringLiteral("N")}});
        // Differs from barista_ where comparisons may slip: employer 0, Withdrawn 1, the outcome
        // code in lower case, and an employment outcome ending in a space. Trimming that space or
        // changing the case would remove what the row is there to exercise.
        builder_ = placement(ngata_, {{"Employer ID", 0}, {"Title", QStringLiteral("Builder")},
                                      {"Area of Study", QStringLiteral("Construction")}, {"Withdrawn", 1},
                                      {"Day", QStringLiteral("Mon/Wed")}, {"Outcome code", QStringLiteral("unm")},
                                      {"Pathway", QStringLiteral("Primary Industries")},
                                      {"Outcome-Employment", QStringLiteral("Full-Time Employment ")},
                                      {"TPF", QStringLiteral("1")}});
        // The employer is a default-made value here, not the 0 of builder_, and Withdrawn is 2, so
        // the three placements of this student cover 0, 1 and 2.
        shop_ = placement(ngata_, {{"Employer ID", db::Value()}, {"Title", QStringLiteral("Shop assistant")},
                                   {"Area of Study", QStringLiteral("Retail Trade and Accommodation")}, {"Withdrawn", 2}});
        // Unit numbers are stored as text and entered in neither sort order: as text they run
        // 10000, 501, 9999, as numbers 501, 9999, 10000. A test can therefore tell which ordering
        // is in use.
        unit(ngata_, barista_, QStringLiteral("10000"), QStringLiteral("A"), QStringLiteral("15"), true);
        unit(ngata_, barista_, QStringLiteral("9999"), QStringLiteral("X"), QString(), false);
        unit(ngata_, barista_, QStringLiteral("501"), QString(), QStringLiteral("5"), false);
        // Tied to the student but to -999 instead of a key returned above, so it shows whether
        // units are selected by placement or by student alone.
        unit(ngata_, -999, QStringLiteral("777"), QString(), QString(), false);
        // Unit 9999 again for the same student, with result A where barista_ has X. Selecting by
        // student and unit number alone would mix the two.
        unit(ngata_, builder_, QStringLiteral("9999"), QStringLiteral("A"), QString(), false);

        // The apostrophe would end a quoted SQL string early if the name were pasted into a
        // statement unescaped.
        obrien_ = add_student(QStringLiteral("O'Brien"), QStringLiteral("Sean"));
        labourer_ = placement(obrien_, {{"Employer ID", smith2_}, {"Title", QStringLiteral("Labourer")},
                                        {"Area of Study", QStringLiteral("Construction")}, {"Withdrawn", 0}});
    }

    // Builds one insert from the pairs and returns the new row's key. {"Employer ID", 5},
    // {"Title", "Cook"} for Placements becomes insert into [Placements] ([Employer ID], [Title])
    // values (?, ?). At least one pair is needed, as empty column brackets are not valid SQL.
    // Columns left out take the table's defaults.
    std::int64_t insert(const QString& table, std::initializer_list<std::pair<const char*, db::Value>> values)
    {
        QStringList cols;
        std::vector<db::Value> params;
        for (const auto& [name, value] : values) {
            // The brackets let names with spaces or hyphens, such as Outcome-Employment, stand as
            // columns. Names and values are appended in the same pass, which keeps each ? matched
            // to its column.
            cols << QStringLiteral("[%1]").arg(QLatin1String(name));
            params.push_back(value);
        }
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [%1] (%2) values (%3)")
                         .arg(table, cols.join(QStringLiteral(", ")),
                              QStringList(int(params.size()), QStringLiteral("?")).join(QStringLiteral(", "))),
                     params);
        // The key is read from the same job that ran the insert, before that job goes out of
        // scope.
        return std::int64_t(job->lastInsertKey());
    }
    std::int64_t employer(std::initializer_list<std::pair<const char*, db::Value>> values)
    {
        return insert(QStringLiteral("Employers"), values);
    }
    // Inserts the row first and sets its student in a second statement, so a "Student ID" among
    // the values would be overwritten by the student argument.
    std::int64_t placement(std::int64_t student, std::initializer_list<std::pair<const char*, db::Value>> values)
    {
        const std::int64_t key = insert(QStringLiteral("Placements"), values);
        sql(QStringLiteral("update [Placements] set [Student ID] = ? where [ID] = ?"), {student, key});
        return key;
    }
    // Version, level and credits are the same for every unit, and the title follows from the
    // number: 501 gives "Standard 501". Nothing checks that the placement belongs to the student.
    void unit(std::int64_t student, std::int64_t placement, const QString& number, const QString& result,
              const QString& cost, bool paid)
    {
        insert(QStringLiteral("Placement units"),
               {{"Student ID", student}, {"Placement ID", placement}, {"Unit", number}, {"Version", QStringLiteral("2")},
                {"Title", QStringLiteral("Standard ") + number}, {"Level", QStringLiteral("2")},
                {"Credits", QStringLiteral("4")}, {"Result", result}, {"Cost", cost}, {"Paid", paid}});
    }

    // The window opened and a student chosen in its pick list.
    HookedStudents* open_with(const QString& family)
    {
        // The student is picked before the tab is changed, and pending events are then handled so
        // that callers act on a settled window.
        HookedStudents* w = open_students();
        pick(w, family);
        w->show_tab(1);
        QCoreApplication::processEvents();
        return w;
    }
    // A row of the Placements grid clicked as the user clicks it.
    static void click_row(HookedStudents* w, int row)
    {
        // The row must be scrolled into view, or there is no widget to click. The assertion leaves
        // only this function, so a caller that must stop as well needs ASSERT_NO_FATAL_FAILURE
        // around the call.
        const auto t = w->vsfPlacements->target(row, 1);
        ASSERT_TRUE(t.widget) << "row " << row << " is not in view";
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    }
    // The row of the Placements grid holding a title.
    static int row_of(HookedStudents* w, const QString& title)
    {
        // Starts at 1 to pass over row 0. The match is exact, the first of several equal titles
        // wins, and -1 means none was found.
        for (int r = 1; r < w->vsfPlacements->Rows(); ++r)
            if (w->vsfPlacements->TextMatrix(r, 1) == title)
                return r;
        return -1;
    }
    static bool red(QWidget* button) { return ui::back_colour(button) == ui::kLightRed; }

    // Everything the placement area holds in the file, as the stock tool reads it.
    QString stored() const
    {
        // The fixed orderings make two readings comparable as plain text. Of the audit trail only
        // the number of rows is taken, so an added entry shows up but a changed one does not.
        return sqlite3(QStringLiteral("select * from Placements order by ID; select * from [Placement units] order by "
                                      "Id; select * from Employers order by ID; select count(*) from [Audit Trail]; "
                                      "select * from Students order by ID"));
    }

    std::int64_t harbour_ = 0, smith_ = 0, smith2_ = 0, garage_ = 0;
    std::int64_t ngata_ = 0, obrien_ = 0;
    std::int64_t barista_ = 0, builder_ = 0, shop_ = 0, labourer_ = 0;
};

}  // namespace students_testing
