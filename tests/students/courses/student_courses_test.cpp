// A student's courses without the window: enrolment with its copies and its
// audit line, taking a course away whole or not at all, reattaching the
// course's standards with its report, the typed values of the Courses page
// and the costs summary, on a year database made from the template.
#include "students/courses/student_courses.h"

#include "store/basCV.h"
#include "students/course_seed.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/sqlite3_tool.h"
#include "support/stored_amounts.h"

#include <map>

using namespace students;

namespace {

// Each test starts from the same state: an open database for 2026, one student and two courses
// with standards, nobody enrolled yet. Tests can therefore compare whole tables against fixed text
// without filtering out rows of other tests.
class StudentCourses : public testing_support::ProgramFolderTest {
protected:
    // The order matters: the year has to exist before it is opened, and every call that goes
    // through d() needs the opened database. The seeded courses supply the ids that the
    // course_unit calls below attach to.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        basCV::open_database(QStringLiteral("test"));
        testing_support::keys_of_their_own(d());
        student_ = insert("Students", {"Family name", "First names"}, {QStringLiteral("Tane"), QStringLiteral("Ana")});
        const students_testing::SeededCourses seeded = students_testing::seed_courses(d());
        firstAid_ = seeded.firstAid;
        reo_ = seeded.reo;
        // Te reo also carries standard 6400, in version 3, while first aid carries version 4. A
        // write or deletion that looked at the unit number alone and forgot the course would show
        // up in the tests.
        course_unit(reo_, "6400", "3", QStringLiteral("Provide first aid"), 20000, QString());
        course_unit(reo_, "27001", "1", QStringLiteral("Speak te reo"), 0, QString());
    }
    void TearDown() override
    {
        basCV::close_database(QStringLiteral("test"));
        ProgramFolderTest::TearDown();
    }

    // Valid only between open_database in SetUp and close_database in TearDown, since it
    // dereferences the program's own pointer to the year database.
    db::Database& d() { return *basCV::dbYear; }

    // Columns and values pair up by position. The returned id of the new row is what the tests use
    // as student, course or placement id.
    std::int64_t insert(const char* table, std::initializer_list<const char*> cols, std::vector<db::Value> values)
    {
        return students_testing::insert_row(d(), table, cols, values);
    }
    // The cost is an integer in ten-thousandths of the currency unit: 70000 comes back as 7 in the
    // reattaching test, and 20000 is therefore 2.
    void course_unit(std::int64_t course, const char* unit, const char* version, const QString& title,
                     std::int64_t cost, const QString& assessor)
    {
        students_testing::add_course_unit(d(), course, unit, version, title, cost, assessor);
    }
    // Cells are joined by a bar and rows by a line break, so an empty last cell leaves a bar at
    // the end and a query without rows gives an empty string. A true flag prints as -1 and a false
    // one as 0.
    QString rows(const QString& sql, const std::vector<db::Value>& params = {})
    {
        QStringList out;
        auto rs = d().openRecordset(sql, params);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->field(i).text();
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }
    // Everything a course enrolment or removal can touch.
    QString snapshot()
    {
        // Ordering by id makes two snapshots of unchanged tables equal as text, and the # between
        // the tables keeps a row that moved from one to another from passing unnoticed. The audit
        // table is included, so a refused action that still logged itself fails the comparison.
        return rows(QStringLiteral("select * from [Student courses] order by ID")) + QLatin1Char('#') +
               rows(QStringLiteral("select * from [Student course units] order by Id")) + QLatin1Char('#') +
               rows(QStringLiteral("select * from [Student course others] order by Id")) + QLatin1Char('#') +
               rows(QStringLiteral("select * from [Audit Trail] order by ID"));
    }
    // User and student name are passed in as fixed texts; both turn up unchanged in the audit
    // line.
    Enrolment enrol(std::int64_t course)
    {
        return enrol_student(d(), student_, course, QStringLiteral("admin"), QStringLiteral("Tane, Ana"));
    }

    std::int64_t student_ = 0, firstAid_ = 0, reo_ = 0;
};

TEST_F(StudentCourses, EnrolmentCopiesTheCourseAndWritesTheAuditLine)
{
    const Enrolment e = enrol(firstAid_);
    ASSERT_EQ(e.outcome, Enrolment::Outcome::Enrolled);
    // The grid row carries two ids: the first cell is the new row in Student courses, the last the
    // course itself. Mixing them up would make later calls, which take the course id, address the
    // wrong course.
    EXPECT_EQ(QStringList(e.row.begin(), e.row.end()),
              (QStringList{QString::number(e.studentCourse), QStringLiteral("St John's First Aid"),
                           QStringLiteral("01/02/2026"), QStringLiteral("30/06/2026"), QStringLiteral("5 days"),
                           QStringLiteral("St John"), QStringLiteral("Rua"), QStringLiteral("06 555 1234"),
                           QStringLiteral("021 555"), QString::number(firstAid_)}));
    // The two empty cells are the student's costs, after the course id, and the placement at the
    // end: enrolment fills neither. The fee of 100 is copied into the student's row, so it can
    // later differ from the course's.
    EXPECT_EQ(rows(QStringLiteral("select [Student ID], [Course ID], [Student costs], [Start date], [End date], "
                                  "Duration, [Times note], [Course cost], [Placement ID] from [Student courses]")),
              QStringLiteral("%1|%2||01/02/2026|30/06/2026|5 days|Mondays|100|").arg(student_).arg(firstAid_));
    // The long title is stored cut to 140 characters; the grid shows it whole.
    EXPECT_EQ(rows(QStringLiteral("select Unit, Version, length(Title), Level, Credits, Result, Cost, Assessor, "
                                  "Completed, Paid from [Student course units] order by Id")),
              QStringLiteral("6400|4|17|2|4||10|School|0|0\n90123|2|140|2|4||15||0|0"));
    // The seeded title is one character longer than the column takes, so 141 here against 140
    // stored tells the uncut text from the cut one.
    EXPECT_EQ(e.units[1][2].size(), 141);
    EXPECT_EQ(e.units[0][6], QStringLiteral("School"));
    EXPECT_EQ(rows(QStringLiteral("select Certificate, Abbreviation, Result, Cost from [Student course others] "
                                  "order by Id")),
              QStringLiteral("Workplace Safety|WS||5\nO'Neill's Award|O'N||0"));
    EXPECT_EQ(rows(QStringLiteral("select User, Action, Student from [Audit Trail]")),
              QStringLiteral("admin|Added course St John's First Aid|Tane, Ana"));
}

// Rows left from an earlier enrolment are found by student, course, unit and version, and are
// completed instead of duplicated: the result and date stay, while the missing cost is filled in
// from the course. Only 90123, which the student lacks, becomes a new row.
TEST_F(StudentCourses, EnrolmentKeepsWhatTheStudentHoldsAndRefusesASecondTime)
{
    // A result and a date of an earlier enrolment stay.
    insert("Student course units", {"Student ID", "Course ID", "Unit", "Version", "Result", "Date given"},
           {student_, firstAid_, QStringLiteral("6400"), QStringLiteral("4"), QStringLiteral("A"),
            QStringLiteral("03/03/2026")});
    // Paid is set to true here because a fresh row gets false; the -1 expected below proves that
    // the kept row was not overwritten with defaults.
    insert("Student course others", {"Student ID", "Course ID", "Certificate", "Abbreviation", "Result", "Paid"},
           {student_, firstAid_, QStringLiteral("Workplace Safety"), QStringLiteral("WS"), QStringLiteral("Y"), true});
    ASSERT_EQ(enrol(firstAid_).outcome, Enrolment::Outcome::Enrolled);
    EXPECT_EQ(rows(QStringLiteral("select Unit, Result, [Date given], Cost from [Student course units] order by Id")),
              QStringLiteral("6400|A|03/03/2026|10\n90123|||15"));
    EXPECT_EQ(rows(QStringLiteral("select Abbreviation, Result, Paid, Cost from [Student course others] order by Id")),
              QStringLiteral("WS|Y|-1|5\nO'N||0|0"));

    // Taken after the successful enrolment, so it holds one course row and one audit line. Both
    // refusals have to leave it as it is, which rules out a second audit line too.
    const QString before = snapshot();
    EXPECT_EQ(enrol(firstAid_).outcome, Enrolment::Outcome::AlreadyTaking);
    // A course no longer defined writes nothing either.
    EXPECT_EQ(enrol(9999).outcome, Enrolment::Outcome::NoCourse);
    EXPECT_EQ(snapshot(), before);
}

// An enrolment is one write: the student's course row, then its standards,
// its other assessments and its audit line. Any later write refused leaves
// nothing of the enrolment stored (read past the program), and the same
// enrolment once the file takes it stores all of it.
TEST_F(StudentCourses, AnEnrolmentRefusedPartWayStoresNothingOfIt)
{
    const struct {
        const char* what;
        // The timing and table of a trigger, put in place of %1 below. Each case blocks a later
        // write than the one before, so the last one leaves the most rows to be taken back.
        const char* refusal;
    } cases[] = {
        {"its standards", "before insert on [Student course units]"},
        {"its other assessments", "before insert on [Student course others]"},
        {"its audit line", "before insert on [Audit Trail]"},
    };
    const QString file = d().path();
    // Each select starts with a literal label, so a line tells which table it came from. The
    // values are printed as SQL literals, which is why O'N appears below with its apostrophe
    // doubled.
    const auto stored = [&] {
        return testing_support::sqlite3_quoted(
            file, QStringLiteral("select 'course', [Course ID] from [Student courses] order by ID; "
                                 "select 'unit', Unit from [Student course units] order by Id; "
                                 "select 'other', Abbreviation from [Student course others] order by Id; "
                                 "select 'audit', Action from [Audit Trail] order by ID"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = stored();
        // In SQLite raise(abort) undoes only the statement that failed and leaves the transaction
        // open. The rows written before it disappear only if the enrolment itself rolls back.
        d().execute(QStringLiteral("create trigger refuse %1 begin select raise(abort, 'refused'); end")
                        .arg(QLatin1String(c.refusal)));
        EXPECT_THROW(enrol(firstAid_), db::Error);
        EXPECT_EQ(stored(), before);
        // The trigger has the same name in each case, so it must go before the next one can be
        // created, and before the enrolment that is meant to succeed.
        d().execute(QStringLiteral("drop trigger refuse"));
    }
    // Success here also shows that the three failures left the connection usable. A transaction
    // still open from one of them would get in the way of this enrolment or keep its rows from the
    // outside reader.
    ASSERT_EQ(enrol(firstAid_).outcome, Enrolment::Outcome::Enrolled);
    EXPECT_EQ(stored(), QStringLiteral("'course',%1\n'unit','6400'\n'unit','90123'\n'other','WS'\n'other','O''N'\n"
                                       "'audit','Added course St John''s First Aid'")
                            .arg(firstAid_));
}

TEST_F(StudentCourses, AnAuditActionTooLongForItsColumnIsCut)
{
    // The course name is 9 + 91 = 100 characters. With "Added course " in front, 13 more, the
    // action comes to 113 and has to lose its last 13 to fit.
    const std::int64_t longCourse =
        insert("Courses", {"Course"}, {QStringLiteral("Advanced ") + QString(91, QLatin1Char('x'))});
    ASSERT_EQ(enrol(longCourse).outcome, Enrolment::Outcome::Enrolled);
    EXPECT_EQ(rows(QStringLiteral("select length(Action) from [Audit Trail]")), QStringLiteral("100"));
}

TEST_F(StudentCourses, RemovalTakesEveryRowOfTheCourseOrNone)
{
    // The second course is there to be left alone: after the removal its row and its standards
    // must be all that remains for the student.
    enrol(firstAid_);
    enrol(reo_);
    const QString before = snapshot();
    // The last deletion fails: the audit line and the earlier deletions go back.
    d().execute(QStringLiteral("create trigger refuse before delete on [Student courses] "
                               "begin select raise(abort, 'refused'); end"));
    EXPECT_THROW(remove_student_course(d(), student_, firstAid_, QStringLiteral("St John's First Aid"),
                                       QStringLiteral("admin"), QStringLiteral("Tane, Ana")),
                 db::Error);
    EXPECT_EQ(snapshot(), before);

    d().execute(QStringLiteral("drop trigger refuse"));
    remove_student_course(d(), student_, firstAid_, QStringLiteral("St John's First Aid"), QStringLiteral("admin"),
                          QStringLiteral("Tane, Ana"));
    EXPECT_EQ(rows(QStringLiteral("select [Course ID] from [Student courses]")), QString::number(reo_));
    EXPECT_EQ(rows(QStringLiteral("select distinct [Course ID] from [Student course units]")), QString::number(reo_));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [Student course others]")), QStringLiteral("0"));
    // Two enrolments have already written audit lines, so the newest id is the one to read for the
    // removal.
    EXPECT_EQ(rows(QStringLiteral("select Action from [Audit Trail] order by ID desc limit 1")),
              QStringLiteral("Removed course St John's First Aid"));
}

// Reattaching compares what the student holds in the course with what the course now defines, by
// unit number and not by version. Surplus standards are deleted, missing ones added, and missing
// ones that the student already holds under another course are only reported.
TEST_F(StudentCourses, ReattachingBringsTheStandardsInLineAndReports)
{
    enrol(firstAid_);
    // The student holds a standard the course dropped, one in another
    // version, and lacks one the course gained.
    d().execute(QStringLiteral("update [Student course units] set Version = '9' where Unit = '6400'"));
    insert("Student course units", {"Student ID", "Course ID", "Unit", "Version", "Result"},
           {student_, firstAid_, QStringLiteral("11111"), QStringLiteral("1"), QStringLiteral("A")});
    // The course gains the same unit in two versions. Only the first is added, because after that
    // the student holds unit 22222 and the second version no longer counts as missing.
    course_unit(firstAid_, "22222", "1", QStringLiteral("Gained"), 70000, QStringLiteral("School"));
    course_unit(firstAid_, "22222", "2", QStringLiteral("Gained twice"), 70000, QString());
    // Standards held under other courses: a defined one and a gone one.
    insert("Student course units", {"Student ID", "Course ID", "Unit", "Version"},
           {student_, reo_, QStringLiteral("33333"), QStringLiteral("1")});
    // No course has the id 777, so the report cannot give a name and says "an unrecognised course"
    // instead.
    insert("Student course units", {"Student ID", "Course ID", "Unit", "Version"},
           {student_, 777, QStringLiteral("44444"), QStringLiteral("1")});
    // The course now defines both standards that the student holds elsewhere. That makes them
    // missing here but already attached, the case that ends in the report and not in a new row.
    course_unit(firstAid_, "33333", "1", QStringLiteral("Elsewhere"), 0, QString());
    course_unit(firstAid_, "44444", "1", QStringLiteral("Nowhere"), 0, QString());

    // The unit column of the grid on the page, with its heading as row 0 and an empty last row.
    // The removed rows are returned as indexes into this list: 11111 stands at index 3, hence the
    // 3 expected below.
    const std::vector<QString> grid{QStringLiteral("Unit"), QStringLiteral("6400"), QStringLiteral("90123"),
                                    QStringLiteral("11111"), QString()};
    const Reattached r = reattach_standards(d(), student_, firstAid_, grid);
    EXPECT_EQ(r.removedRows, std::vector<int>{3});
    ASSERT_EQ(r.added.size(), 1u);
    EXPECT_EQ(QStringList(r.added[0].begin(), r.added[0].end()),
              (QStringList{QStringLiteral("22222"), QStringLiteral("1"), QStringLiteral("Gained"), QStringLiteral("2"),
                           QStringLiteral("4"), QStringLiteral("7")}));
    EXPECT_EQ(r.report, (QStringList{QString::fromUtf8("Standard 33333 is already attached to course Te Reo Māori ā-Waha"),
                                     QStringLiteral("Standard 44444 is already attached to an unrecognised course")}));
    // The other version stays; the added row copies no assessor.
    EXPECT_EQ(rows(QStringLiteral("select Unit, Version, Assessor, Cost from [Student course units] where "
                                  "[Course ID] = ? order by Id"),
                   {firstAid_}),
              QStringLiteral("6400|9|School|10\n90123|2||15\n22222|1||7"));

    // A course without standards: everything the student holds in it goes.
    d().execute(QStringLiteral("delete from [Course units] where [Course ID] = ?"), {firstAid_});
    const Reattached all = reattach_standards(d(), student_, firstAid_,
                                              {QString(), QStringLiteral("6400"), QStringLiteral("90123"),
                                               QStringLiteral("22222")});
    // The indexes come highest first, so a grid can delete its rows in this order without shifting
    // those still to go. The heading at 0 is not among them.
    EXPECT_EQ(all.removedRows, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(all.report.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [Student course units] where [Course ID] = ?"), {firstAid_}),
              QStringLiteral("0"));
}

TEST_F(StudentCourses, ShownCourseAndSingleWrites)
{
    enrol(firstAid_);
    // The values go in the order start date, end date, duration, times note and cost. The empty
    // second one clears the end date that enrolment had copied, as the reading below confirms.
    ASSERT_TRUE(store_course_details(d(), student_, firstAid_,
                                     {QStringLiteral("03/05/2016"), QString(), QStringLiteral("2 weeks"),
                                      QStringLiteral("Tuesdays"), QStringLiteral("12.50")}));
    ASSERT_TRUE(store_attachment(d(), student_, firstAid_, QStringLiteral("Mechanic's workshop")));
    // The number picks the column to write and is not the position in the row read back: 8 sets
    // the result, shown in cell 5, and 17 the paid flag, shown in cell 9.
    ASSERT_TRUE(write_course_unit(d(), student_, firstAid_, QStringLiteral("90123"), QStringLiteral("2"), 8,
                                  QStringLiteral("E")));
    ASSERT_TRUE(write_course_unit(d(), student_, firstAid_, QStringLiteral("90123"), QStringLiteral("2"), 17, true));
    ASSERT_TRUE(write_course_other(d(), student_, firstAid_, QStringLiteral("O'Neill's Award"),
                                   QStringLiteral("O'N"), 6, db::Currency{125000}));
    // A write that matches no row returns false and does not create one. Here the version differs;
    // in the next check the student is not enrolled in the course.
    EXPECT_FALSE(write_course_unit(d(), student_, firstAid_, QStringLiteral("90123"), QStringLiteral("3"), 8,
                                   QStringLiteral("A")));
    EXPECT_FALSE(store_attachment(d(), student_, reo_, QStringLiteral("x")));

    const ShownCourse s = read_student_course(d(), student_, firstAid_);
    ASSERT_TRUE(s.found && s.courseFound);
    EXPECT_EQ(QStringList(s.details.begin(), s.details.end()),
              (QStringList{QStringLiteral("03/05/2016"), QString(), QStringLiteral("2 weeks"),
                           QStringLiteral("Tuesdays"), QStringLiteral("12.50")}));
    EXPECT_EQ(s.attachment, QStringLiteral("Mechanic's workshop"));
    EXPECT_EQ(s.code, QStringLiteral("8123"));
    ASSERT_EQ(s.units.size(), 2u);
    // Cells 4 to 10 of the second standard. A cost is shown with two decimals and a flag as Yes or
    // No, unlike the raw 15 and 0 that rows() reads from the table.
    EXPECT_EQ(QStringList(s.units[1].begin(), s.units[1].end()).mid(4, 7),
              (QStringList{QStringLiteral("4"), QStringLiteral("E"), QString(), QStringLiteral("15.00"), QString(),
                           QStringLiteral("Yes"), QString()}));
    EXPECT_EQ(s.units[0][14], QStringLiteral("No"));
    EXPECT_EQ(QStringList(s.others[1].begin(), s.others[1].end()),
              (QStringList{QStringLiteral("O'Neill's Award"), QStringLiteral("O'N"), QString(), QStringLiteral("12.50"),
                           QString(), QStringLiteral("No"), QString()}));

    // Deletions return the number of rows they removed, so 1 means that the key matched one row.
    // The apostrophes in both texts show that they are passed as values and not pasted into the
    // SQL.
    EXPECT_EQ(delete_course_other(d(), student_, firstAid_, QStringLiteral("O'Neill's Award"), QStringLiteral("O'N")),
              1);
    EXPECT_EQ(delete_course_unit(d(), student_, firstAid_, QStringLiteral("6400"), QStringLiteral("4")), 1);
    const std::vector<CourseGridRow> grid = student_course_rows(d(), student_);
    ASSERT_EQ(grid.size(), 1u);
    // Cells sit where the enrolment's own row has them: 2 is the start date, now the edited one,
    // and 7 the phone number, still as it was.
    EXPECT_EQ(grid[0][2], QStringLiteral("03/05/2016"));
    EXPECT_EQ(grid[0][7], QStringLiteral("06 555 1234"));
}

TEST(TypedValues, CostsResultsAndTheirRefusals)
{
    // typed, as every cost box and cell takes it (nullptr: refused)
    const struct {
        // An empty box is accepted and stays empty, not 0.00. Outer blanks are dropped, one dollar
        // sign may stand before or after the minus, and commas must mark off thousands, so 1,500
        // passes and 1,20 does not. 1.005 has to become 1.01, which rounding a binary double would
        // miss, since that lies just below 1.005.
        const char* typed;
        const char* cost;
    } costs[] = {
        {"12", "12.00"},     {"$12.5", "12.50"}, {"-5", "-5.00"},      {"", ""},         {"1.005", "1.01"},
        {"1,500", "1500.00"}, {"$1,000", "1000.00"}, {"-$5", "-5.00"}, {"$-5", "-5.00"}, {" 7 ", "7.00"},
        {"abc", nullptr},    {"n/a", nullptr},   {"about 20", nullptr}, {"12abc", nullptr}, {"1e30", nullptr},
        {"1 200", nullptr},  {"1,20", nullptr},  {"$", nullptr},       {"$$5", nullptr},
    };
    for (const auto& c : costs) {
        const auto cost = students::typed_cost(QString::fromLatin1(c.typed));
        EXPECT_EQ(cost.has_value(), c.cost != nullptr) << c.typed;
        // Guards the dereference: when one side is refused and the other not, the check above has
        // already failed and there is no value to compare.
        if (cost && c.cost)
            EXPECT_EQ(*cost, QString::fromLatin1(c.cost)) << c.typed;
    }

    // unit, typed, stored (nullptr: refused)
    const struct {
        // Which letters are allowed depends on the unit: 90123 takes E, 12345 does not. Lower case
        // is raised, an empty text is accepted to clear the result, and more than one letter is
        // refused even if each is valid alone.
        const char* unit;
        const char* typed;
        const char* stored;
    } units[] = {{"12345", "a", "A"}, {"12345", "e", nullptr}, {"90123", "e", "E"}, {"12345", "Y", "Y"},
                 {"90123", "y", "Y"}, {"12345", "", ""},       {"12345", "NA", nullptr}, {"90123", "AM", nullptr},
                 {"12345", "Q", nullptr}, {" 2345", "m", "M"}};
    for (const auto& u : units) {
        const auto r = typed_unit_result(QString::fromLatin1(u.unit), QString::fromLatin1(u.typed));
        EXPECT_EQ(r.has_value(), u.stored != nullptr) << u.unit << " " << u.typed;
        if (r && u.stored)
            EXPECT_EQ(*r, QString::fromLatin1(u.stored)) << u.typed;
    }
    EXPECT_EQ(unit_result_message(QStringLiteral("12345")),
              QStringLiteral("Invalid result. Select from  N / A / M / X / Y"));
    EXPECT_EQ(unit_result_message(QStringLiteral("90000")),
              QStringLiteral("Invalid result. Select from  N / A / M / E / X / Y"));

    const struct {
        // Unlike a standard's result, this one is judged by its first letter alone: yes becomes Y
        // and nx becomes N, where NA was refused above.
        const char* typed;
        const char* stored;
    } others[] = {{"y", "Y"}, {"yes", "Y"}, {"nx", "N"}, {"A", nullptr}, {"", ""}, {"x", "X"}};
    for (const auto& o : others) {
        const auto r = typed_other_result(QString::fromLatin1(o.typed));
        EXPECT_EQ(r.has_value(), o.stored != nullptr) << o.typed;
        if (r && o.stored)
            EXPECT_EQ(*r, QString::fromLatin1(o.stored)) << o.typed;
    }
}

// The costs summary compared cell by cell.
TEST_F(StudentCourses, CostsSummaryBlocks)
{
    using Rows = std::vector<std::array<QString, 5>>;
    const QString I = QStringLiteral("     ");
    // With no placements and no courses the summary is still one row, so callers can rely on the
    // grand total being last.
    EXPECT_EQ(costs_summary(d(), student_), (Rows{{QStringLiteral("Grand total costs"), {}, {}, {}, QStringLiteral("0.00")}}));

    // A placement without items or standards, then one with both.
    insert("Placements", {"Student ID", "Title"}, {student_, QStringLiteral("Empty")});
    // The cost items are one text: ~ ends a record and | separates its fields, the first three
    // being date, description and cost. The second and third records stop before the cost, to
    // check that short records are still listed.
    const std::int64_t garage =
        insert("Placements", {"Student ID", "Title", "Student costs"},
               {student_, QStringLiteral("Garage"),
                QStringLiteral("03/05/2016|Bus fare|15|Transport|||~04/05/2016|Only a date~05/05/2016|Boots~"
                               "06/05/2016|Gloves|n/a~")});
    insert("Placement units", {"Student ID", "Placement ID", "Unit", "Version", "Cost"},
           {student_, garage, QStringLiteral("12345"), QStringLiteral("2"), QStringLiteral("30")});
    // A course with fee, standards and an assessment; one without anything.
    enrol(firstAid_);
    const std::int64_t bare = insert("Courses", {"Course"}, {QStringLiteral("Bare")});
    enrol(bare);

    // The five columns are label, date, description, cost and subtotal. Placements come before
    // courses, the subtotal stands on the last row of a block, and an empty row closes it. Garage
    // gives 15 + 30 = 45, first aid 100 + 10 + 15 + 5 + 0 = 130, and with two blocks of 0 the
    // grand total is 175.
    const Rows expected{
        {QStringLiteral("Empty")},
        {I + QStringLiteral("Standard costs"), {}, {}, {}, QStringLiteral("0.00")},
        {},
        {QStringLiteral("Garage")},
        {I + QStringLiteral("Student costs"), QStringLiteral("03/05/2016"), QStringLiteral("Bus fare"),
         QStringLiteral("15.00")},
        // Each item as the cost grid shows it, a record without a cost too.
        {QString(), QStringLiteral("04/05/2016"), QStringLiteral("Only a date")},
        {QString(), QStringLiteral("05/05/2016"), QStringLiteral("Boots")},
        // Costs show the figures they count; n/a, no number, shows as
        // stored and counts nothing.
        {QString(), QStringLiteral("06/05/2016"), QStringLiteral("Gloves"), QStringLiteral("n/a")},
        {I + QStringLiteral("Standard costs")},
        {I + QStringLiteral("U/S 12345 v 2"), {}, {}, QStringLiteral("30.00"), QStringLiteral("45.00")},
        {},
        {QStringLiteral("St John's First Aid")},
        {I + QStringLiteral("Basic cost"), {}, {}, QStringLiteral("100.00")},
        {I + QStringLiteral("Standard costs")},
        {I + QStringLiteral("U/S 6400 v 4"), {}, {}, QStringLiteral("10.00")},
        {I + QStringLiteral("U/S 90123 v 2"), {}, {}, QStringLiteral("15.00")},
        {I + QStringLiteral("Other outcome costs")},
        {I + QStringLiteral("Outcome : Workplace Safety"), {}, {}, QStringLiteral("5.00")},
        {I + QStringLiteral("Outcome : O'Neill's Award"), {}, {}, QStringLiteral("0.00"), QStringLiteral("130.00")},
        {},
        {QStringLiteral("Bare")},
        // No fee: the cost empty, the subtotal 0.00.
        {I + QStringLiteral("Basic cost"), {}, {}, {}, QStringLiteral("0.00")},
        {},
        {QStringLiteral("Grand total costs"), {}, {}, {}, QStringLiteral("175.00")},
    };
    const Rows got = costs_summary(d(), student_);
    // Has to stop the test on a mismatch, because the loop below indexes expected with the row
    // numbers of got.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t r = 0; r < got.size(); ++r)
        for (size_t c = 0; c < 5; ++c)
            EXPECT_EQ(got[r][c], expected[r][c]) << "row " << r << " column " << c;
    // A course whose definition is gone keeps its block, without a title.
    d().execute(QStringLiteral("delete from [Courses] where ID = ?"), {bare});
    const Rows after = costs_summary(d(), student_);
    // Counted from the end: grand total, the empty row closing the block, then the fee line of the
    // course. It stays because the student's own row in Student courses was not deleted.
    EXPECT_EQ(after[after.size() - 3][0], I + QStringLiteral("Basic cost"));

    EXPECT_EQ(costs_summary_label(QStringLiteral("Ana"), QStringLiteral("Tane")),
              QStringLiteral("Ana Tane has incurred the following costs."));
    // Without first names the joining blank remains in front. Without a family name, as below, the
    // first names are dropped as well and the text falls back to "The student".
    EXPECT_EQ(costs_summary_label(QString(), QStringLiteral("Tane")),
              QStringLiteral(" Tane has incurred the following costs."));
    EXPECT_EQ(costs_summary_label(QStringLiteral("Ana"), QString()),
              QStringLiteral("The student has incurred the following costs."));
}

// A course's fee shows as typed in the course's details; the costs summary
// shows every cost as the figure it counts (a text holding no number, "abc"
// or empty, as stored, counting nothing), each subtotal is the sum of the
// figures of its block, and the grand total the sum of the subtotals. Each
// stored amount as a course's fee, a cost item, a standard's and an other
// assessment's cost; all of them as the items of one placement.
TEST_F(StudentCourses, StoredAmountsShowInTheirShownForm)
{
    // Numbers the courses and placements, so that the second loop over the same table can find the
    // block of each amount by its title.
    int n = 0;
    QString all;
    for (const auto& a : testing_support::kStoredAmounts) {
        ++n;
        const QString stored = testing_support::stored_of(a);
        const QString item = QStringLiteral("03/05/2016|Item|") + stored + QStringLiteral("|Transport|||~");
        all += item;
        const std::int64_t course = insert("Courses", {"Course"}, {QStringLiteral("Course%1").arg(n)});
        insert("Student courses", {"Student ID", "Course ID", "Course cost", "Student costs"},
               {student_, course, stored, item});
        // The fee on the course page has its own shown form, checked apart from the figure that
        // the summary lists for the same stored text.
        EXPECT_EQ(read_student_course(d(), student_, course).details[4], testing_support::shown_of(a)) << a.stored;
        insert("Student course units", {"Student ID", "Course ID", "Unit", "Cost"}, {student_, course, QStringLiteral("1"), stored});
        insert("Student course others", {"Student ID", "Course ID", "Certificate", "Cost"},
               {student_, course, QStringLiteral("Other"), stored});
        insert("Placements", {"Student ID", "Title", "Student costs"},
               {student_, QStringLiteral("Job%1").arg(n), item});
    }
    insert("Placements", {"Student ID", "Title", "Student costs"}, {student_, QStringLiteral("All"), all});
    const auto summary = costs_summary(d(), student_);
    // Each block's figures and subtotal, checked as a reader adds them.
    std::map<QString, QStringList> blocks;
    QString title;
    QStringList figures, subtotals;
    // Stops one short of the end, since the last row is the grand total and belongs to no block.
    // The first row of a block gives its title, which holds until an empty row clears it.
    for (size_t r = 0; r + 1 < summary.size(); ++r) {
        const auto& row = summary[r];
        if (title.isEmpty())
            title = row[0];
        if (!row[3].isEmpty())
            figures << row[3];
        // A subtotal ends the figures of its block, so they are added up, kept under the title for
        // the checks below, and cleared before the next block starts.
        if (!row[4].isEmpty()) {
            EXPECT_EQ(row[4], testing_support::cents_text(testing_support::sum_cents(figures))) << title.toStdString();
            subtotals << row[4];
            blocks[title] = figures;
            figures.clear();
        }
        if (row == std::array<QString, 5>{})
            title.clear();
    }
    EXPECT_EQ(summary.back()[0], QStringLiteral("Grand total costs"));
    EXPECT_EQ(summary.back()[4], testing_support::cents_text(testing_support::sum_cents(subtotals)));
    n = 0;
    QStringList counted;
    for (const auto& a : testing_support::kStoredAmounts) {
        ++n;
        // An amount that lists as empty adds no figure, because the loop above skips empty cost
        // cells. It has to be an empty list here, not a list holding one empty text.
        const QString l = testing_support::listed_of(a);
        const QStringList c = l.isEmpty() ? QStringList() : QStringList{l};
        counted << c;
        EXPECT_EQ(blocks[QStringLiteral("Job%1").arg(n)], c) << a.stored;
        // The standards' and assessments' costs are money columns of the file.
        const QStringList m = a.inMoneyColumn ? QStringList{testing_support::money_counted_of(a)} : c;
        // The order follows the block: fee, cost item, standard, other assessment. The last two
        // may differ from the first two, as the money column can hold a different amount from the
        // text.
        EXPECT_EQ(blocks[QStringLiteral("Course%1").arg(n)], c + c + m + m) << a.stored;
    }
    EXPECT_EQ(blocks[QStringLiteral("All")], counted);
    // Six times the table's figures, 2063.71, and twice the 0.01 that money
    // columns hold for 0.00499.
    EXPECT_EQ(summary.back()[4], QStringLiteral("12382.28"));
}

}  // namespace
