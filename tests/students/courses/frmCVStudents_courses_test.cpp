// The "Courses" page and the student's costs: enrolling in a course and
// leaving it, showing a course, the detail boxes, the standards, other
// assessments and cost-item grids with what each edit stores, the totals,
// the pathway labels, the cost strips and the "Costs summary" page.
#include "config/frmCVConfig.h"
#include "students/course_seed.h"
#include "students/placements/ucWithdrawn.h"
#include "students/record_pages_fixture.h"
#include "support/answers.h"
#include "support/caption_fit.h"
#include "students/standards/placement_standards.h"
#include "support/sqlite3_tool.h"
#include "support/stored_amounts.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"

#include <QComboBox>
#include <QDate>

using namespace basCV;
using namespace students_testing;

namespace {

constexpr int kCourses = 2;        // the tab of the page
constexpr int kCostsSummary = 4;

class CoursesPageTest : public RecordPagesTest {
protected:
    void SetUp() override
    {
        RecordPagesTest::SetUp();
        tane_ = add_student(QStringLiteral("Tane"), QStringLiteral("Ana"), {{"Preferred", QStringLiteral("Ani")}});
        basCV::DbJob job(QStringLiteral("test"));
        const SeededCourses seeded = seed_courses(job.db());
        firstAid_ = seeded.firstAid;
        reo_ = seeded.reo;
        add_course_unit(job.db(), reo_, "27001", "1", QStringLiteral("Speak te reo"), 0, QString());
    }

    std::int64_t insert(const char* table, std::initializer_list<const char*> cols, std::vector<db::Value> values)
    {
        basCV::DbJob job(QStringLiteral("test"));
        return insert_row(job.db(), table, cols, values);
    }
    void course_unit(std::int64_t course, const char* unit, const char* version, const QString& title,
                     std::int64_t cost, const QString& assessor)
    {
        basCV::DbJob job(QStringLiteral("test"));
        add_course_unit(job.db(), course, unit, version, title, cost, assessor);
    }
    void course_other(std::int64_t course, const QString& name, const QString& abbreviation, std::int64_t cost)
    {
        basCV::DbJob job(QStringLiteral("test"));
        add_course_other(job.db(), course, name, abbreviation, cost);
    }

    // The window on the Courses page with Ana Tane shown.
    HookedStudents* courses_page()
    {
        HookedStudents* w = show_student(QStringLiteral("Tane"), kCourses);
        if (w)
            ui::script::clear_shown();
        return w;
    }
    // Chooses a course in the "Add a course" box as the user does.
    static void choose_course(HookedStudents* w, const QString& title)
    {
        const int i = w->cmbCourses->findText(title);
        ASSERT_GE(i, 0) << title.toStdString();
        w->cmbCourses->setCurrentIndex(i);
        Q_EMIT w->cmbCourses->activated(i);
        QCoreApplication::processEvents();
    }
    static void click_cell(ui::FlexGrid* g, int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        const auto t = g->target(row, col);
        ASSERT_TRUE(t.widget) << row << "," << col;
        QTest::mouseClick(t.widget, button, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
    }
    // Types over a cell's text as the user does: the cell clicked (which
    // opens its editor), the text typed, Enter.
    static void type_cell(ui::FlexGrid* g, int row, int col, const QString& text)
    {
        click_cell(g, row, col);
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(line) << "no editor on " << row << "," << col;
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // An edit of a cell as the grid reports it: the editor opened on the
    // old text, the new one typed, the edit ended.
    static void edited(ui::FlexGrid* g, int row, int col, const QString& typed)
    {
        bool cancel = false;
        Q_EMIT g->BeforeEdit(row, col, cancel);
        ASSERT_FALSE(cancel) << row << "," << col;
        g->setTextMatrix(row, col, typed);
        Q_EMIT g->AfterEdit(row, col);
        QCoreApplication::processEvents();
    }
    // A cell's edit, what the cell shows afterwards and the one message
    // ("" none) that the edit brings.
    struct CellEdit {
        int row, col;
        const char* typed;
        const char* shown;
        const char* message;
    };
    template <size_t N>
    static void expect_edits(ui::FlexGrid* g, const CellEdit (&cases)[N])
    {
        for (const CellEdit& c : cases) {
            ui::script::clear_shown();
            if (*c.message)
                ui::script::answer(ui::vbOK);
            edited(g, c.row, c.col, QString::fromLatin1(c.typed));
            EXPECT_EQ(g->TextMatrix(c.row, c.col), QString::fromLatin1(c.shown)) << c.typed;
            EXPECT_EQ(message_boxes(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList())
                << c.typed;
        }
    }
    static QString cells(ui::FlexGrid* g, int row, int from = 0, int to = -1)
    {
        QStringList out;
        for (int c = from; c <= (to < 0 ? g->Cols() - 1 : to); ++c)
            out << g->TextMatrix(row, c);
        return out.join(u'/');
    }
    static int row_of(ui::FlexGrid* g, int col, const QString& text)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == text)
                return r;
        return -1;
    }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

    QString stored_units() const
    {
        return sqlite3(QStringLiteral("select Unit, Version, Result, Cost, [Date given], [Date resent], [Order No], "
                                      "Paid, Completed, Assessor from [Student course units] order by Id"));
    }
    QString stored_others() const
    {
        return sqlite3(QStringLiteral("select Certificate, Abbreviation, Result, Cost, [Order No], Paid, [Inv No] "
                                      "from [Student course others] order by Id"));
    }
    QString stored_course() const
    {
        return sqlite3(QStringLiteral("select [Student costs], [Start date], [End date], Duration, [Times note], "
                                      "[Course cost], [Placement ID] from [Student courses] order by ID"));
    }
    QString everything() const
    {
        return sqlite3(QStringLiteral("select * from [Student courses]")) + u'#' +
               sqlite3(QStringLiteral("select * from [Student course units]")) + u'#' +
               sqlite3(QStringLiteral("select * from [Student course others]")) + u'#' +
               sqlite3(QStringLiteral("select Action from [Audit Trail] order by ID"));
    }
    // Enrols Ana in St John's First Aid and shows it again from the grid.
    HookedStudents* first_aid_shown()
    {
        HookedStudents* w = courses_page();
        if (!w)
            return nullptr;
        choose_course(w, QStringLiteral("St John's First Aid"));
        click_cell(w->vsfCourses, 1, 1);
        ui::script::clear_shown();
        return w;
    }

    // The pathway labels as shown: "1" for each label on show, in order.
    static QString lit_pathways(HookedStudents* w)
    {
        QString out;
        for (QLabel* l : w->Label23)
            out += l->isVisibleTo(w) ? u'1' : u'0';
        return out;
    }

    std::int64_t tane_ = 0, firstAid_ = 0, reo_ = 0;
};

// ================================================================ enrolling and leaving

TEST_F(CoursesPageTest, EnrollingWritesTheThreeTablesAndShowsTheCourse)
{
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cmbCourses->count(), 2);
    EXPECT_EQ(w->lblCourses->text(), QStringLiteral("This student also has 0 courses"));

    choose_course(w, QStringLiteral("St John's First Aid"));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    EXPECT_EQ(stored_course(), QStringLiteral("'','01/02/2026','30/06/2026','5 days','Mondays','100',NULL"));
    EXPECT_EQ(sqlite3(QStringLiteral("select Unit, Version, length(Title), Assessor, Result from "
                                     "[Student course units] order by Id")),
              QStringLiteral("'6400','4',17,'School',NULL\n'90123','2',140,'',NULL"));
    EXPECT_EQ(sqlite3(QStringLiteral("select Certificate, Abbreviation from [Student course others] order by Id")),
              QStringLiteral("'Workplace Safety','WS'\n'O''Neill''s Award','O''N'"));
    EXPECT_EQ(sqlite3(QStringLiteral("select Action, Student from [Audit Trail] order by ID desc limit 1")),
              QStringLiteral("'Added course St John''s First Aid','Tane, Ana'"));

    // Both grids have the course; the area shows it, attached to nothing.
    EXPECT_EQ(cells(w->vsfCourses, 1, 1, 9),
              QStringLiteral("St John's First Aid/01/02/2026/30/06/2026/5 days/St John/Rua/06 555 1234/021 555/%1")
                  .arg(firstAid_));
    EXPECT_EQ(w->vsfCoursesO->TextMatrix(1, 0), QStringLiteral("0"));
    EXPECT_EQ(w->vsfCourses->TextMatrix(1, 0).toInt(), number(QStringLiteral("select ID from [Student courses]")));
    EXPECT_EQ(w->lCurrcourse, firstAid_);
    EXPECT_EQ(w->label32[0]->text(), QStringLiteral("St John's First Aid"));
    EXPECT_EQ(w->txtCourse[4]->text(), QStringLiteral("100"));
    EXPECT_TRUE(w->cmbAttachment->currentText().isEmpty());
    EXPECT_EQ(w->vsfStudentcourseunits->Rows(), 3);
    EXPECT_EQ(w->vsfStudentcourseunits->TextMatrix(2, 2).size(), 141) << "the grid shows the whole title";
    EXPECT_EQ(w->vsfStudentcourseothers->Rows(), 3);
    // 100 + 10 + 15 + 5 + 0
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("130.00"));

    // A second time: refused, nothing written, the area left empty.
    const QString before = everything();
    ui::script::answer(ui::vbOK);
    choose_course(w, QStringLiteral("St John's First Aid"));
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("This student is already taking this course")});
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(w->lCurrcourse, -999);
    EXPECT_EQ(w->vsfStudentcourseunits->Rows(), 1);

    // A title with macrons, listed with its fee as the course holds it.
    choose_course(w, QString::fromUtf8("Te Reo Māori ā-Waha"));
    EXPECT_EQ(w->vsfCourses->Rows(), 3);
    EXPECT_EQ(w->vsfCourses->TextMatrix(2, 1), QString::fromUtf8("Te Reo Māori ā-Waha"));
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("12.50"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Audit Trail] where Action like 'Added course Te Reo%'")), 1);
}

// A course whose standard and other assessment costs are no amounts: the
// enrolment is made all the same, those costs left empty (NULL) beside the
// ones carried, and the user is told which were not carried.
TEST_F(CoursesPageTest, AnEnrolmentLeavesEmptyACostThatIsNoAmountAndSaysWhich)
{
    const std::int32_t course =
        insert("Courses", {"Course", "Course cost"}, {QStringLiteral("Barista"), QStringLiteral("40")});
    insert("Course units", {"Course ID", "Unit", "Version", "Title", "Cost"},
           {course, QStringLiteral("111"), QStringLiteral("1"), QStringLiteral("Coffee"), QStringLiteral("n/a")});
    insert("Course units", {"Course ID", "Unit", "Version", "Title", "Cost"},
           {course, QStringLiteral("222"), QStringLiteral("1"), QStringLiteral("Milk"), db::Currency{150000}});
    insert("Course others", {"Course ID", "Certificate", "Abbreviation", "Cost"},
           {course, QStringLiteral("Barista card"), QStringLiteral("BC"), QStringLiteral("abc")});
    insert("Course others", {"Course ID", "Certificate", "Abbreviation", "Cost"},
           {course, QStringLiteral("Hygiene"), QStringLiteral("HY"), QStringLiteral("$5")});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    ui::script::answer(ui::vbOK);
    choose_course(w, QStringLiteral("Barista"));
    EXPECT_EQ(message_boxes(),
              QStringList{QStringLiteral("The student is enrolled. These costs of the course are not amounts, and were "
                                         "not carried (the student's cost is left empty):\rstandard 111: 'n/a'\r"
                                         "Barista card: 'abc'")});
    EXPECT_EQ(sqlite3(QStringLiteral("select [Course ID], [Course cost] from [Student courses]")),
              QStringLiteral("%1,'40'").arg(course));
    EXPECT_EQ(sqlite3(QStringLiteral("select Unit, Cost, typeof(Cost) from [Student course units] order by Id")),
              QStringLiteral("'111',NULL,'null'\n'222',15,'integer'"));
    EXPECT_EQ(sqlite3(QStringLiteral("select Abbreviation, Cost, typeof(Cost) from [Student course others] order by Id")),
              QStringLiteral("'BC',NULL,'null'\n'HY',5,'integer'"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Audit Trail] where Action = 'Added course Barista'")), 1);
    EXPECT_EQ(w->lCurrcourse, course);
    EXPECT_EQ(w->vsfStudentcourseothers->TextMatrix(1, 3), QString()) << "shown as stored";
    // 40 + 15 + 5
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("60.00"));
}

// An enrolment that cannot reach the file (another program holds it) is
// told once and leaves the course shown that the file holds.
TEST_F(CoursesPageTest, AnEnrolmentThatCannotReachTheFileLeavesTheCourseShown)
{
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    choose_course(w, QStringLiteral("St John's First Aid"));
    ASSERT_EQ(w->label32[0]->text(), QStringLiteral("St John's First Aid"));
    const QString before = everything();
    const QString total = w->lblStudentCosts[1]->text();
    const int units = w->vsfStudentcourseunits->Rows();
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        choose_course(w, QString::fromUtf8("Te Reo Māori ā-Waha"));
        away.told_once(w);
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(w->label32[0]->text(), QStringLiteral("St John's First Aid"));
    EXPECT_EQ(w->txtCourse[4]->text(), QStringLiteral("100"));
    EXPECT_EQ(w->lblStudentCosts[1]->text(), total);
    EXPECT_EQ(w->vsfStudentcourseunits->Rows(), units);
    EXPECT_EQ(w->lCurrcourse, firstAid_);
}

TEST_F(CoursesPageTest, EnrollingNeedsASavedStudentAndAStillDefinedCourse)
{
    HookedStudents* w = open_students();
    ASSERT_TRUE(w);
    w->show_tab(kCourses);
    ui::script::clear_shown();
    const QString before = everything();
    ui::script::answer(ui::vbOK);
    choose_course(w, QStringLiteral("St John's First Aid"));
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Please save this student before adding a course")});

    // A course deleted since the list was filled writes nothing.
    pick(w, QStringLiteral("Tane"));
    ui::script::clear_shown();
    sql(QStringLiteral("delete from [Courses] where ID = ?"), {reo_});
    ui::script::answer(ui::vbOK);
    choose_course(w, QString::fromUtf8("Te Reo Māori ā-Waha"));
    EXPECT_EQ(message_boxes().size(), 1);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(w->vsfCourses->Rows(), 1);
}

// A course of the student whose start date is empty still holds its grid
// row: a new enrolment goes below it, in both grids.
TEST_F(CoursesPageTest, AnEnrolmentLeavesACourseWithoutAStartDateInItsRow)
{
    insert("Student courses", {"Student ID", "Course ID", "Start date"}, {tane_, reo_, QString()});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->vsfCourses->Rows(), 2);
    choose_course(w, QStringLiteral("St John's First Aid"));
    for (ui::FlexGrid* g : {w->vsfCourses, w->vsfCoursesO}) {
        ASSERT_EQ(g->Rows(), 3) << g->objectName().toStdString();
        EXPECT_EQ(g->TextMatrix(1, 1), QString::fromUtf8("Te Reo Māori ā-Waha"));
        EXPECT_EQ(g->TextMatrix(1, 9), QString::number(reo_));
        EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("St John's First Aid"));
        EXPECT_EQ(g->Row(), 2);
    }
}

TEST_F(CoursesPageTest, EnrollingKeepsTheResultsTheStudentHolds)
{
    insert("Student course units", {"Student ID", "Course ID", "Unit", "Version", "Result", "Date given"},
           {tane_, firstAid_, QStringLiteral("6400"), QStringLiteral("4"), QStringLiteral("A"),
            QStringLiteral("01/03/2026")});
    HookedStudents* w = courses_page();
    choose_course(w, QStringLiteral("St John's First Aid"));
    EXPECT_EQ(sqlite3(QStringLiteral("select Unit, Result, [Date given], Assessor from [Student course units] "
                                     "order by Id")),
              QStringLiteral("'6400','A','01/03/2026','School'\n'90123',NULL,'',''"));
    // The new grid rows show no result until the course is shown again.
    EXPECT_TRUE(w->vsfStudentcourseunits->TextMatrix(1, 5).isEmpty());
    click_cell(w->vsfCourses, 1, 1);
    EXPECT_EQ(w->vsfStudentcourseunits->TextMatrix(1, 5), QStringLiteral("A"));
}

TEST_F(CoursesPageTest, LeavingACourse)
{
    HookedStudents* w = courses_page();
    choose_course(w, QString::fromUtf8("Te Reo Māori ā-Waha"));
    choose_course(w, QStringLiteral("St John's First Aid"));
    click_cell(w->vsfCourses, 2, 1);
    ui::script::clear_shown();

    // No: nothing changes.
    const QString before = everything();
    ui::script::answer(ui::vbNo);
    click(w->cmdDeletecourse);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(w->lCurrcourse, firstAid_);

    // Yes, with the grids' current row elsewhere: the shown course's row goes.
    w->vsfCourses->setRow(1);
    ui::script::answer(ui::vbYes);
    click(w->cmdDeletecourse);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Student courses] where [Course ID] = %1").arg(firstAid_)), 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Student course units] where [Course ID] = %1").arg(firstAid_)),
              0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Student course others]")), 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Student course units]")), 1) << "the other course's stays";
    EXPECT_EQ(sqlite3(QStringLiteral("select Action, Student from [Audit Trail] order by ID desc limit 1")),
              QStringLiteral("'Removed course St John''s First Aid','Tane, Ana'"));
    for (ui::FlexGrid* g : {w->vsfCourses, w->vsfCoursesO}) {
        EXPECT_EQ(g->Rows(), 2);
        EXPECT_EQ(g->TextMatrix(1, 1), QString::fromUtf8("Te Reo Māori ā-Waha"));
    }
    EXPECT_EQ(w->lCurrcourse, -999);
    EXPECT_EQ(w->cmbCourses->currentText(), QStringLiteral("Select a course"));

    // No course shown: the button does nothing and asks nothing.
    ui::script::clear_shown();
    click(w->cmdDeletecourse);
    EXPECT_TRUE(message_boxes().isEmpty());
}

// The count under the grid follows every enrolment and removal at once, as
// the student shown again would count them.
TEST_F(CoursesPageTest, TheCourseCountFollowsTheGrid)
{
    HookedStudents* w = courses_page();
    const auto count = [&] { return w->lblCourses->text(); };
    const auto afresh = [&] {
        w->display_courses();
        return count();
    };
    choose_course(w, QString::fromUtf8("Te Reo Māori ā-Waha"));
    EXPECT_EQ(count(), QStringLiteral("This student also has 1 courses"));
    choose_course(w, QStringLiteral("St John's First Aid"));
    const QString two = count();
    EXPECT_EQ(two, QStringLiteral("This student also has 2 courses"));
    EXPECT_EQ(afresh(), two);
    click_cell(w->vsfCourses, 2, 1);
    ui::script::answer(ui::vbYes);
    click(w->cmdDeletecourse);
    const QString one = count();
    EXPECT_EQ(one, QStringLiteral("This student also has 1 courses"));
    EXPECT_EQ(afresh(), one);
}

TEST_F(CoursesPageTest, ReattachingReportsAndFillsTheGrid)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    // The course drops 90123 and gains 27001, which Ana holds in Te Reo,
    // and 12345, which she holds nowhere.
    choose_course(w, QString::fromUtf8("Te Reo Māori ā-Waha"));
    click_cell(w->vsfCourses, 1, 1);
    sql(QStringLiteral("delete from [Course units] where Unit = '90123'"));
    course_unit(firstAid_, "27001", "1", QStringLiteral("Speak te reo"), 0, QString());
    course_unit(firstAid_, "12345", "1", QStringLiteral("Lift safely"), 20000, QString());
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    click(w->Command13);
    EXPECT_EQ(message_boxes(), QStringList{QString::fromUtf8(
                                   "Standard 27001 is already attached to course Te Reo Māori ā-Waha")});
    EXPECT_EQ(cells(w->vsfStudentcourseunits, 1, 0, 1), QStringLiteral("6400/4"));
    EXPECT_EQ(cells(w->vsfStudentcourseunits, 2, 0, 7), QStringLiteral("12345/1/Lift safely/2/4///2"));
    EXPECT_EQ(w->vsfStudentcourseunits->Rows(), 3);
    EXPECT_EQ(sqlite3(QStringLiteral("select Unit from [Student course units] where [Course ID] = %1 order by Id")
                          .arg(firstAid_)),
              QStringLiteral("'6400'\n'12345'"));

    ui::script::answer(ui::vbOK);
    click(w->Command13);
    EXPECT_EQ(message_boxes().last(), QString::fromUtf8(
                                          "Standard 27001 is already attached to course Te Reo Māori ā-Waha"));
}

// ================================================================ showing a course

TEST_F(CoursesPageTest, ShowingACourseFromTheGrid)
{
    QString items;
    for (int i = 1; i <= 20; ++i)
        items += QStringLiteral("03/05/2016|Item %1|1.5|Transport|||~").arg(i);
    insert("Student courses",
           {"Student ID", "Course ID", "Student costs", "Start date", "Course cost", "Placement ID"},
           {tane_, firstAid_, items, QStringLiteral("01/02/2026"), QStringLiteral("12.5"), QStringLiteral("Cafe")});
    insert("Student courses", {"Student ID", "Course ID", "Course cost"}, {tane_, reo_, QStringLiteral("abc")});
    for (const char* unit : {"90123", "1234", "20456"})
        insert("Student course units", {"Student ID", "Course ID", "Unit", "Version", "Cost", "Paid"},
               {tane_, firstAid_, QString::fromLatin1(unit), QStringLiteral("1"), db::Currency{25000},
                QLatin1String(unit) == QLatin1String("1234")});
    for (const char* other : {"Zeta", "Alpha"})
        insert("Student course others", {"Student ID", "Course ID", "Certificate", "Abbreviation", "Cost"},
               {tane_, firstAid_, QString::fromLatin1(other), QStringLiteral("Z"), db::Currency{10000}});
    HookedStudents* w = courses_page();
    EXPECT_EQ(w->lblCourses->text(), QStringLiteral("This student also has 2 courses"));
    EXPECT_EQ(w->vsfCourses->Row(), -1);

    click_cell(w->vsfCourses, 1, 1);
    EXPECT_EQ(w->lCurrcourse, firstAid_);
    EXPECT_EQ(w->iCurrcourserow, 1);
    EXPECT_EQ(w->txtCourse[4]->text(), QStringLiteral("12.50"));
    EXPECT_EQ(w->cmbAttachment->currentText(), QStringLiteral("Cafe"));
    EXPECT_EQ(w->label32[1]->text(), QStringLiteral("St John"));
    EXPECT_EQ(w->label32[2]->text(), QStringLiteral("8123"));
    EXPECT_EQ(w->vsfStudentcosts[1]->Rows(), 36);
    EXPECT_EQ(cells(w->vsfStudentcosts[1], 20, 0, 3), QStringLiteral("03/05/2016/Item 20/1.5/Transport"));
    // Standards by number; Paid as Yes or No; others as stored.
    QStringList units;
    for (int r = 1; r < w->vsfStudentcourseunits->Rows(); ++r)
        units << w->vsfStudentcourseunits->TextMatrix(r, 0) + u'/' + w->vsfStudentcourseunits->TextMatrix(r, 7) + u'/' +
                     w->vsfStudentcourseunits->TextMatrix(r, 9);
    EXPECT_EQ(units, (QStringList{QStringLiteral("1234/2.50/Yes"), QStringLiteral("20456/2.50/No"),
                                  QStringLiteral("90123/2.50/No")}));
    EXPECT_EQ(cells(w->vsfStudentcourseothers, 1, 0, 3), QStringLiteral("Zeta/Z//1.00"));
    EXPECT_EQ(cells(w->vsfStudentcourseothers, 2, 0, 3), QStringLiteral("Alpha/Z//1.00"));
    // 12.50 + 20 x 1.5 + 3 x 2.50 + 2 x 1.00
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("52.00"));

    // A course without dates is shown all the same; a fee of abc as it stands.
    click_cell(w->vsfCourses, 2, 1);
    EXPECT_EQ(w->lCurrcourse, reo_);
    EXPECT_EQ(w->txtCourse[4]->text(), QStringLiteral("abc"));
    EXPECT_EQ(w->vsfStudentcosts[1]->Rows(), 16);
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("0.00"));
    // ... and removed.
    ui::script::answer(ui::vbYes);
    click(w->cmdDeletecourse);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Student courses] where [Course ID] = %1").arg(reo_)), 0);
    EXPECT_EQ(w->vsfCourses->Rows(), 2);
    EXPECT_EQ(w->vsfCoursesO->Rows(), 2);
    click_cell(w->vsfCourses, 1, 1);
    EXPECT_EQ(w->lCurrcourse, firstAid_);

    // The heading row and a row beyond the grid show none.
    click_cell(w->vsfCourses, 0, 1);
    EXPECT_EQ(w->lCurrcourse, -999);
    EXPECT_EQ(w->iCurrcourserow, 0);
    EXPECT_EQ(w->cmbCourses->currentText(), QStringLiteral("Select a course"));
    EXPECT_TRUE(w->txtCourse[4]->text().isEmpty());
    EXPECT_TRUE(w->Label23[0]->isVisibleTo(w));
    w->display_course(7);
    EXPECT_EQ(w->lCurrcourse, -999);
    EXPECT_EQ(w->vsfStudentcourseunits->Rows(), 1);

    // The tooltip of a data cell is its text; the heading has none.
    w->vsfCourses->setColWidth(1, 300);
    const auto t = w->vsfCourses->target(1, 1);
    QTest::mouseMove(t.widget, t.pos);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->vsfCourses->ToolTipText(), QStringLiteral("St John's First Aid"));
    const auto h = w->vsfCourses->target(0, 1);
    QTest::mouseMove(h.widget, h.pos);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->vsfCourses->ToolTipText().isEmpty());
}

TEST_F(CoursesPageTest, TheAttachmentIsStoredOnLeavingTheBox)
{
    insert("Student courses", {"Student ID", "Course ID", "Start date", "Placement ID"},
           {tane_, firstAid_, QStringLiteral("01/02/2026"), QStringLiteral("Cafe")});
    HookedStudents* w = courses_page();
    click_cell(w->vsfCourses, 1, 1);
    // An enrolment shows the new course's empty attachment: leaving the
    // box stores nothing from the course shown before.
    choose_course(w, QString::fromUtf8("Te Reo Māori ā-Waha"));
    focus(w->cmbAttachment);
    focus(w->txtCourse[2]);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Placement ID] from [Student courses] order by ID")),
              QStringLiteral("'Cafe'\nNULL"));

    type_into(w->cmbAttachment, QStringLiteral("Garage workshop"));
    focus(w->txtCourse[2]);
    type_into(w->cmbAttachment, QString(60, QLatin1Char('x')));
    EXPECT_EQ(w->cmbAttachment->currentText().size(), 50) << "the box takes 50 characters";
    focus(w->txtCourse[2]);
    EXPECT_EQ(number(QStringLiteral("select length([Placement ID]) from [Student courses] where [Course ID] = %1")
                         .arg(reo_)),
              50);
}

// The attachment box passed through, or the cost box changed and left by
// Tab through the attachment box: a course that another program stored
// attached to nothing (NULL) stays so.
TEST_F(CoursesPageTest, TheAttachmentPassedThroughKeepsItsStoredValue)
{
    insert("Student courses", {"Student ID", "Course ID", "Start date"}, {tane_, firstAid_, QStringLiteral("01/02/2026")});
    struct Way {
        const char* what;
        std::function<void(HookedStudents*)> act;
    };
    const Way ways[] = {
        {"entered and left", [](HookedStudents* w) { focus(w->cmbAttachment); }},
        {"the cost changed, then Tab",
         [](HookedStudents* w) {
             type_into(w->txtCourse[4], QStringLiteral("5"));
             key(Qt::Key_Tab);
             EXPECT_EQ(QApplication::focusWidget(), w->cmbAttachment);
         }},
    };
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    const QString query = QStringLiteral("select [Placement ID], typeof([Placement ID]) from [Student courses]");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        click_cell(w->vsfCourses, 1, 1);
        way.act(w);
        focus(w->txtCourse[2]);
        EXPECT_EQ(sqlite3(query), QStringLiteral("NULL,'null'"));
    }
    // Typed, it is stored; emptied again afterwards, the empty text is.
    click_cell(w->vsfCourses, 1, 1);
    type_into(w->cmbAttachment, QStringLiteral("Cafe"));
    focus(w->txtCourse[2]);
    EXPECT_EQ(sqlite3(query), QStringLiteral("'Cafe','text'"));
    focus(w->cmbAttachment);
    w->cmbAttachment->setEditText(QString());
    focus(w->txtCourse[2]);
    EXPECT_EQ(sqlite3(query), QStringLiteral("'','text'"));
    EXPECT_TRUE(message_boxes().isEmpty());
}

// ================================================================ detail boxes

TEST_F(CoursesPageTest, DetailBoxesCheckAndStoreWhatIsTyped)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    const struct {
        int box;
        const char* typed;
        const char* shown;      // after leaving
        const char* message;    // "" none
    } cases[] = {
        {0, "3/5/16", "03/05/2016", ""},
        {1, "3.5.2016", "03/05/2016", ""},
        {1, "31/02/2016", "03/05/2016", "Invalid date"},
        {4, "12", "12.00", ""},
        {4, "$20", "20.00", ""},
        {4, "1,500", "1500.00", ""},   // as New Zealand English writes it
        {4, "-5", "-5.00", ""},
        {4, "abc", "-5.00", "Invalid cost - please re-enter"},
        {4, "about 20", "-5.00", "Invalid cost - please re-enter"},
        {4, "1e30", "-5.00", "Invalid cost - please re-enter"},
        {3, "Tuesdays, 9 o'clock", "Tuesdays, 9 o'clock", ""},
        {0, "", "", ""},
    };
    for (const auto& c : cases) {
        ui::script::clear_shown();
        if (*c.message)
            ui::script::answer(ui::vbOK);
        QLineEdit* box = w->txtCourse[size_t(c.box)];
        focus(box);
        box->selectAll();
        if (*c.typed)
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(box, Qt::Key_Delete);
        focus(w->txtCourse[2]);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(message_boxes(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList())
            << c.typed;
    }
    EXPECT_EQ(stored_course(),
              QStringLiteral("'','','03/05/2016','5 days','Tuesdays, 9 o''clock','-5.00',NULL"));
    EXPECT_EQ(cells(w->vsfCourses, 1, 2, 4), QStringLiteral("/03/05/2016/5 days"));
    EXPECT_EQ(setting("Costs changed"), QStringLiteral("True"));
    // The fee counts as the box shows it.
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("25.00"));

    // Enter walks down, the last box keeps it; Up from the first does nothing.
    focus(w->txtCourse[3]);
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtCourse[4]);
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtCourse[4]);
    focus(w->txtCourse[0]);
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w->txtCourse[0]);
}

// A box the user did not type in keeps its stored text: the course's cost,
// never entered, stays as stored when the duration's edit stores the boxes.
TEST_F(CoursesPageTest, AnotherBoxEditedLeavesTheStoredCourseCostAsItWas)
{
    insert("Student courses", {"Student ID", "Course ID"}, {tane_, firstAid_});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    int weeks = 0;
    for (const char* cost : {"2.675", "150", "0.00499", "$20", "20c", ""}) {
        SCOPED_TRACE(cost);
        sql(QStringLiteral("update [Student courses] set [Course cost] = ?"), {QString::fromUtf8(cost)});
        click_cell(w->vsfCourses, 1, 1);
        ASSERT_EQ(w->txtCourse[4]->text(), basCV::shown_amount(QString::fromUtf8(cost)));
        const QString duration = QStringLiteral("%1 weeks").arg(++weeks);
        focus(w->txtCourse[2]);
        w->txtCourse[2]->selectAll();
        QTest::keyClicks(w->txtCourse[2], duration);
        focus(w->txtCourse[3]);
        EXPECT_EQ(sqlite3(QStringLiteral("select Duration, [Course cost] from [Student courses]")),
                  QStringLiteral("'%1','%2'").arg(duration, QString::fromUtf8(cost)));
    }
    // A cost typed is stored as typed, and the next edit keeps it.
    type_into(w->txtCourse[4], QStringLiteral("12"));
    focus(w->txtCourse[2]);
    type_into(w->txtCourse[2], QStringLiteral("7 weeks"));
    focus(w->txtCourse[3]);
    EXPECT_EQ(sqlite3(QStringLiteral("select Duration, [Course cost] from [Student courses]")),
              QStringLiteral("'7 weeks','12.00'"));
    EXPECT_TRUE(message_boxes().isEmpty());
}

// A date box clicked into and out of, nothing typed, keeps what the file
// holds, a text that is no date (or not in the shown form) included: no
// message, nothing emptied or rewritten, and the next save stores it as it
// was. Every date box of the window.
TEST_F(CoursesPageTest, DateBoxesEnteredAndLeftKeepTheirStoredText)
{
    insert("Student courses", {"Student ID", "Course ID", "Start date", "End date"},
           {tane_, firstAid_, QStringLiteral("31/02/2026"), QStringLiteral("1.2.2026")});
    const std::int64_t cafe =
        insert("Placements", {"Student ID", "Title", "Area of Study", "Start date", "End date", "Date withdrawn",
                              "Date Reported"},
               {tane_, QStringLiteral("Cafe"), QStringLiteral("Construction"), QStringLiteral("31/02/2026"),
                QStringLiteral("3.4.2026"), QStringLiteral("soon"), QStringLiteral("31/02/2026")});
    sql(QStringLiteral("update Students set DoB = '31/02/2009', [Tetanus date] = '3.5.2020' where ID = ?"), {tane_});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    const auto placement = [&](int subTab) {
        w->show_tab(1);
        click_cell(w->vsfPlacements, 1, 1);
        w->vsiPlacement->setCurrentIndex(subTab);
        QCoreApplication::processEvents();
    };
    const auto course = [&] {
        w->show_tab(kCourses);
        click_cell(w->vsfCourses, 1, 1);
    };
    // A course's boxes are stored together when one of them is typed in.
    const auto storeCourse = [&] {
        type_into(w->txtCourse[3], QStringLiteral("x"));
        focus(w->txtCourse[2]);
    };
    const auto placementSave = [&] { click(w->cmdSaveplacement); };
    const QString student = QStringLiteral(" from Students where ID = %1").arg(tane_);
    const QString ofCafe = QStringLiteral(" from Placements where ID = %1").arg(cafe);
    const struct {
        const char* what;
        std::function<void()> show;
        QLineEdit* box;
        QWidget* next;   // where the focus goes on leaving
        std::function<void()> save;
        QString column;
        const char* stored;
    } cases[] = {
        {"placement start", [&] { placement(0); }, w->txtStartdate, w->txtDuration, placementSave,
         QStringLiteral("[Start date]") + ofCafe, "31/02/2026"},
        {"placement end", [&] { placement(0); }, w->txtEndDate, w->txtDuration, placementSave,
         QStringLiteral("[End date]") + ofCafe, "3.4.2026"},
        {"date withdrawn", [&] { placement(3); }, w->ucWithdrawn1->txtDatewithdrawn, w->ucWithdrawn1->txtContact,
         placementSave, QStringLiteral("[Date withdrawn]") + ofCafe, "soon"},
        {"date reported", [&] { placement(3); }, w->ucWithdrawn1->txtDateReported, w->ucWithdrawn1->txtContact,
         placementSave, QStringLiteral("[Date Reported]") + ofCafe, "31/02/2026"},
        {"date of birth", [&] { w->show_tab(0); }, w->txtDoB, w->txtTec, [&] { click(w->cmdSave); },
         QStringLiteral("DoB") + student, "31/02/2009"},
        {"tetanus date", [&] { w->show_tab(7); }, w->txtTetanus, w->txtRelat[0], [] {},
         QStringLiteral("[Tetanus date]") + student, "3.5.2020"},
        {"course start", course, w->txtCourse[0], w->txtCourse[2], storeCourse,
         QStringLiteral("[Start date] from [Student courses]"), "31/02/2026"},
        {"course end", course, w->txtCourse[1], w->txtCourse[2], storeCourse,
         QStringLiteral("[End date] from [Student courses]"), "1.2.2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::script::clear_shown();
        c.show();
        const QString stored = QString::fromUtf8(c.stored);
        ASSERT_EQ(c.box->text(), stored);
        focus(c.box);
        focus(c.next);
        EXPECT_EQ(c.box->text(), stored);
        EXPECT_EQ(message_boxes(), QStringList());
        c.save();
        EXPECT_EQ(sqlite3(QStringLiteral("select ") + c.column), QStringLiteral("'%1'").arg(stored));
        EXPECT_EQ(message_boxes(), QStringList());
    }
    // What is typed is checked as before.
    placement(0);
    ui::script::answer(ui::vbOK);
    focus(w->txtStartdate);
    w->txtStartdate->selectAll();
    QTest::keyClicks(w->txtStartdate, QStringLiteral("30/02/2026"));
    focus(w->txtDuration);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Invalid date - please re-enter")});
    EXPECT_EQ(w->txtStartdate->text(), QString());
}

// Cost items show their amounts as stored, and saved with amounts nobody
// typed there each is written as it is stored, whether the list is stored by an item typed into it or by "Save
// placement changes" with nothing touched.
TEST_F(CoursesPageTest, CostItemsSavedKeepTheNumbersNobodyTyped)
{
    QString items, written;
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString item = QStringLiteral("03/05/2016|Item%1|").arg(++n);
        items += item + testing_support::stored_of(a) + QStringLiteral("|Transport|||~");
        written += item + testing_support::stored_of(a) + QStringLiteral("|Transport|||~");
    }
    insert("Student courses", {"Student ID", "Course ID", "Student costs"}, {tane_, firstAid_, items});
    insert("Placements", {"Student ID", "Title", "Area of Study", "Student costs"},
           {tane_, QStringLiteral("Cafe"), QStringLiteral("Construction"), items});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    const auto quoted = [](QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; };

    // Each cost shows as stored ("$20", " 12.5 ", "20c" as they stand).
    const auto costs_shown = [&](ui::FlexGrid* g) {
        int row = 0;
        for (const auto& a : testing_support::kStoredAmounts)
            EXPECT_EQ(g->TextMatrix(++row, 2), testing_support::stored_of(a)) << g->objectName().toStdString();
    };
    click_cell(w->vsfCourses, 1, 1);
    costs_shown(w->vsfStudentcosts[1]);
    type_cell(w->vsfStudentcosts[1], 1, 1, QStringLiteral("Bus fare"));
    EXPECT_EQ(sqlite3(QStringLiteral("select [Student costs] from [Student courses]")),
              quoted(QString(written).replace(QStringLiteral("|Item1|"), QStringLiteral("|Bus fare|"))));

    w->show_tab(1);
    click_cell(w->vsfPlacements, 1, 1);
    ASSERT_GT(w->lCurrplacement, 0);
    costs_shown(w->vsfStudentcosts[0]);
    click(w->cmdSaveplacement);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Student costs] from Placements")), quoted(written));
    EXPECT_TRUE(message_boxes().isEmpty());
}

// An empty cost row whose Date cell was clicked (today's date filled in)
// and left with nothing typed is no item: the list stays as stored. Typed
// in, the row becomes an item with that date; a filled-in date in a row
// that already holds an item is stored with it. A press of a button with
// the file held after such a row is told once: the row is no item to store.
TEST_F(CoursesPageTest, AnEmptyCostRowClickedThroughIsNoItem)
{
    const QString items = QStringLiteral("03/05/2016|Bus fare|4.00|Transport|||~|Boots|20.00|Equipment|||~");
    insert("Student courses", {"Student ID", "Course ID", "Student costs"}, {tane_, firstAid_, items});
    insert("Placements", {"Student ID", "Title", "Area of Study", "Student costs"},
           {tane_, QStringLiteral("Cafe"), QStringLiteral("Construction"), items});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const struct {
        const char* what;
        int index;
        const char* table;
        std::function<void()> show;
        QPushButton* press;   // with the file held, after the row is clicked through
    } cases[] = {
        {"the course's items", 1, "Student courses", [&] { click_cell(w->vsfCourses, 1, 1); }, w->Command11},
        {"the placement's items", 0, "Placements",
         [&] {
             w->show_tab(1);
             click_cell(w->vsfPlacements, 1, 1);
             w->vsiPlacement->setCurrentIndex(0);
             QCoreApplication::processEvents();
         },
         w->cmdSaveplacement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        ui::FlexGrid* g = w->vsfStudentcosts[size_t(c.index)];
        const auto stored = [&] {
            return sqlite3(QStringLiteral("select [Student costs] from [%1]").arg(QLatin1String(c.table)));
        };
        // The undated item's Date clicked: today's date, stored with it.
        click_cell(g, 2, 0);
        EXPECT_EQ(g->TextMatrix(2, 0), today);
        // Into the empty row's Date, on to its Description, out of the grid.
        click_cell(g, 3, 0);
        EXPECT_EQ(g->TextMatrix(3, 0), today);
        click_cell(g, 3, 1);
        focus(c.index == 1 ? static_cast<QWidget*>(w->txtCourse[2]) : w->txtPlacement);
        const QString before =
            QStringLiteral("'03/05/2016|Bus fare|4.00|Transport|||~%1|Boots|20.00|Equipment|||~'").arg(today);
        EXPECT_EQ(stored(), before);
        // Clicked through again, then a button pressed with the file held:
        // one press, told once.
        click_cell(g, 4, 0);
        {
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            click(c.press);
            away.told_once(w);
        }
        EXPECT_EQ(stored(), before);
        // Typed in, the row is an item with the date filled in.
        click_cell(g, 3, 0);
        type_cell(g, 3, 1, QStringLiteral("Gloves"));
        EXPECT_EQ(stored(), QStringLiteral("'03/05/2016|Bus fare|4.00|Transport|||~%1|Boots|20.00|Equipment|||~"
                                           "%1|Gloves|||||~'").arg(today));
        ui::script::clear_shown();
    }
}

// A cost row holding only what makes no item (an Order No or an Inv No
// typed alone) is not stored: leaving the grid tells which row and why, and
// the row stays to be completed, then stored with what it was given. Leaving
// the student while it is there asks: No keeps her shown with the row.
TEST_F(CoursesPageTest, ACostRowWithoutDateDescriptionOrCostIsToldAndStaysToComplete)
{
    const QString items = QStringLiteral("03/05/2016|Bus fare|4.00|Transport|||~04/05/2016|Boots|20.00|Equipment|||~");
    insert("Student courses", {"Student ID", "Course ID", "Student costs"}, {tane_, firstAid_, items});
    insert("Placements", {"Student ID", "Title", "Area of Study", "Student costs"},
           {tane_, QStringLiteral("Cafe"), QStringLiteral("Construction"), items});
    add_student(QStringLiteral("Parata"), QStringLiteral("Wiremu"));
    const QString told = QStringLiteral("Row 3 of the cost items is not stored: an item needs a Date, a Description "
                                        "or a Cost.\r\rWhat is not stored stays on the screen, to be completed or emptied.");
    const QString asked = QStringLiteral("Row 3 of the cost items is not stored: an item needs a Date, a Description "
                                         "or a Cost.\r\rGo on, and lose what is not stored?");
    const struct {
        const char* what;
        int index;
        const char* table;
        int col;
        const char* typed;
        const char* completed;   // the row's record once its Description is typed
    } cases[] = {
        {"the course's Order No", 1, "Student courses", 4, "PO 77", "04/05/2016|Gloves|||PO 77||~"},
        {"the course's Inv No", 1, "Student courses", 6, "INV 9", "04/05/2016|Gloves|||||INV 9~"},
        {"the placement's Order No", 0, "Placements", 4, "PO 77", "04/05/2016|Gloves|||PO 77||~"},
        {"the placement's Inv No", 0, "Placements", 6, "INV 9", "04/05/2016|Gloves|||||INV 9~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("update [Student courses] set [Student costs] = ?"), {items});
        sql(QStringLiteral("update [Placements] set [Student costs] = ?"), {items});
        HookedStudents* w = courses_page();
        ASSERT_TRUE(w);
        if (c.index == 1) {
            click_cell(w->vsfCourses, 1, 1);
        } else {
            w->show_tab(1);
            click_cell(w->vsfPlacements, 1, 1);
            w->vsiPlacement->setCurrentIndex(0);
            QCoreApplication::processEvents();
        }
        ui::FlexGrid* g = w->vsfStudentcosts[size_t(c.index)];
        QWidget* away = c.index == 1 ? static_cast<QWidget*>(w->txtCourse[2]) : w->txtPlacement;
        const auto stored = [&] {
            return sqlite3(QStringLiteral("select [Student costs] from [%1]").arg(QLatin1String(c.table)));
        };
        const QString before = stored();
        type_cell(g, 3, c.col, QString::fromLatin1(c.typed));
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        focus(away);
        EXPECT_EQ(message_boxes(), QStringList{told});
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(g->TextMatrix(3, c.col), QString::fromLatin1(c.typed)) << "the row stays on the screen";

        // Another student: asked, and No keeps her with the row.
        ui::script::clear_shown();
        ui::script::answer(ui::vbNo);
        pick(w, QStringLiteral("Parata"));
        EXPECT_EQ(message_boxes(), QStringList{asked});
        EXPECT_EQ(w->lCurrstudent, tane_);
        EXPECT_EQ(g->TextMatrix(3, c.col), QString::fromLatin1(c.typed));

        // Completed, the row is stored with what it was given.
        ui::script::clear_shown();
        type_cell(g, 3, 1, QStringLiteral("Gloves"));
        focus(away);
        EXPECT_EQ(stored(), QStringLiteral("'%1%2'").arg(items, QLatin1String(c.completed)));
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ================================================================ the standards grid

TEST_F(CoursesPageTest, StandardsGridEdits)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfStudentcourseunits;
    g->resize(1250, g->height());   // every column in view
    w->sAssessorlist = QStringLiteral("Remove|School|Same as provider|J Bloggs|");
    const int us = row_of(g, 0, QStringLiteral("6400"));
    const int as = row_of(g, 0, QStringLiteral("90123"));
    ASSERT_GT(us, 0);
    const CellEdit cases[] = {
        {us, 5, "a", "A", ""},
        {us, 5, "e", "A", "Invalid result. Select from  N / A / M / X / Y"},
        {us, 5, "NA", "A", "Invalid result. Select from  N / A / M / X / Y"},
        {as, 5, "e", "E", ""},
        {as, 5, "q", "E", "Invalid result. Select from  N / A / M / E / X / Y"},
        {us, 7, "1,500", "1500.00", ""},
        {us, 7, "$12.5", "12.50", ""},
        {us, 7, "about 20", "12.50", "Invalid cost - please re-enter"},
        {us, 7, "1e30", "12.50", "Invalid cost - please re-enter"},
        {as, 7, "", "", ""},
        {us, 11, "1.2.2016", "01/02/2016", ""},
        {us, 12, "31/02/2016", "", "Invalid date"},
        {us, 13, "5/5/2026", "05/05/2026", ""},
        {us, 13, "4/5/2026", "04/05/2026", ""},
        {us, 13, "5/13/2026", "04/05/2026", "Invalid date"},
        {us, 13, "", "", "Invalid date"},      // an emptied date is said and cleared
        {us, 11, "1.2.2016", "01/02/2016", ""},
        {us, 8, "PO 7", "PO 7", ""},
        {us, 6, "J Bloggs", "J Bloggs", ""},
        {as, 6, "Remove", "", ""},
    };
    expect_edits(g, cases);
    EXPECT_EQ(w->sMemoriseddate, QStringLiteral("01/02/2016"));
    // 6400: A, 12.50, dated, PO 7, J Bloggs; 90123: E, no cost, no assessor.
    EXPECT_EQ(stored_units(), QStringLiteral("'6400','4','A',12.5,'01/02/2016','','PO 7',0,0,'J Bloggs'\n"
                                             "'90123','2','E',NULL,'','','',0,0,''"));
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("117.50"));   // 100 + 12.50 + 5
    // An emptied result clears it.
    edited(g, us, 5, QString());
    EXPECT_EQ(sqlite3(QStringLiteral("select Result from [Student course units] where Unit = '6400'")),
              QStringLiteral("''"));

    // A right-click fills an empty date with the memorised one; a filled
    // date, the heading and an empty assessor do nothing.
    click_cell(g, us, 16, Qt::RightButton);
    EXPECT_EQ(g->TextMatrix(us, 16), QStringLiteral("01/02/2016"));
    click_cell(g, us, 16, Qt::RightButton);
    click_cell(g, as, 6, Qt::RightButton);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Date resent] from [Student course units] where Unit = '6400'")),
              QStringLiteral("'01/02/2016'"));

    // Paid and Completed toggle with a click and are stored.
    click_cell(g, us, 9);
    click_cell(g, us, 14);
    EXPECT_EQ(cells(g, us, 9, 9) + cells(g, us, 14, 14), QStringLiteral("YesYes"));
    EXPECT_EQ(sqlite3(QStringLiteral("select Paid, Completed from [Student course units] where Unit = '6400'")),
              QStringLiteral("-1,-1"));
    click_cell(g, us, 9);
    EXPECT_EQ(sqlite3(QStringLiteral("select Paid from [Student course units] where Unit = '6400'")),
              QStringLiteral("0"));

    // Order, invoice and date cells take ten characters.
    for (int c : {8, 10, 11, 12, 13, 15, 16})
        EXPECT_EQ(g->ColMaxLength(c), 10) << c;

    // Removing a standard, after a No.
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    click_cell(g, as, 0, Qt::RightButton);
    EXPECT_EQ(g->Rows(), 3);
    ui::script::answer(ui::vbYes);
    click_cell(g, as, 0, Qt::RightButton);
    EXPECT_EQ(message_boxes().size(), 2);
    EXPECT_TRUE(message_boxes().last().endsWith(QStringLiteral("\r\rRemove this standard from this student?")));
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(sqlite3(QStringLiteral("select Unit from [Student course units]")), QStringLiteral("'6400'"));
}

// Paid and Completed hold Yes or No and change by a click: text typed on
// them opens no editor, and the stored flag stands.
TEST_F(CoursesPageTest, TypingOnPaidOrCompletedLeavesTheStoredFlag)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfStudentcourseunits;
    g->resize(1250, g->height());
    const int us = row_of(g, 0, QStringLiteral("6400"));
    ASSERT_GT(us, 0);
    const struct {
        int col;
        const char* column;
    } cells_[] = {{9, "Paid"}, {14, "Completed"}};
    for (const auto& c : cells_) {
        click_cell(g, us, c.col);
        ASSERT_EQ(g->TextMatrix(us, c.col), QStringLiteral("Yes")) << c.column;
        const QString query = QStringLiteral("select [%1] from [Student course units] where Unit = '6400'")
                                  .arg(QLatin1String(c.column));
        ASSERT_EQ(sqlite3(query), QStringLiteral("-1")) << c.column;
        for (const char* typed : {"maybe", "no", "x"}) {
            g->setFocus();
            g->setRow(us);
            g->setCol(c.col);
            QTest::keyClicks(g, QString::fromLatin1(typed));
            if (g->isEditing())
                QTest::keyClick(g->editor(), Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_FALSE(g->isEditing()) << c.column << " " << typed;
            EXPECT_EQ(g->TextMatrix(us, c.col), QStringLiteral("Yes")) << c.column << " " << typed;
            EXPECT_EQ(sqlite3(query), QStringLiteral("-1")) << c.column << " " << typed;
        }
    }
}

// A stored assessor the list lacks (taken out of the register since) is
// offered in the cell's list, after the others: the editor opens on it, so
// that a key or Enter no longer turns it into the first entry, "Remove",
// and the next entry up is chosen as a user expects.
TEST_F(CoursesPageTest, AStoredAssessorTheListLacksIsOfferedInItsCell)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfStudentcourseunits;
    g->resize(1250, g->height());
    w->sAssessorlist = QStringLiteral("Remove|School|Same as provider|J Bloggs|");
    const int us = row_of(g, 0, QStringLiteral("6400"));
    ASSERT_GT(us, 0);
    const QString query = QStringLiteral("select Assessor from [Student course units] where Unit = '6400'");
    const struct {
        const char* what;
        std::vector<Qt::Key> keys;   // pressed in the editor before Enter
        const char* stored;          // as the sqlite3 tool prints it
    } cases[] = {
        {"Enter alone", {}, "'Old Assessor'"},
        {"Down", {Qt::Key_Down}, "'Old Assessor'"},
        {"Up", {Qt::Key_Up}, "'J Bloggs'"},
    };
    for (const auto& c : cases) {
        sql(QStringLiteral("update [Student course units] set Assessor = 'Old Assessor' where Unit = '6400'"));
        g->setTextMatrix(us, 6, QStringLiteral("Old Assessor"));
        click_cell(g, us, 6);
        if (!g->isEditing())
            g->EditCell();
        ASSERT_TRUE(g->isEditing()) << c.what;
        auto* box = qobject_cast<QComboBox*>(g->editor());
        ASSERT_TRUE(box) << c.what;
        EXPECT_EQ(box->currentText(), QStringLiteral("Old Assessor")) << c.what;
        for (Qt::Key k : c.keys)
            QTest::keyClick(box, k);
        QTest::keyClick(g->editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(message_boxes().isEmpty()) << c.what;
        EXPECT_EQ(sqlite3(query), QString::fromLatin1(c.stored)) << c.what;
        EXPECT_EQ(QStringLiteral("'") + g->TextMatrix(us, 6) + QStringLiteral("'"), QString::fromLatin1(c.stored))
            << c.what;
    }
    // A stored assessor the list holds is offered once.
    EXPECT_EQ(students::assessor_choices(w->sAssessorlist, QStringLiteral("J Bloggs")), w->sAssessorlist);
    EXPECT_EQ(students::assessor_choices(w->sAssessorlist, QString()), w->sAssessorlist);
}

TEST_F(CoursesPageTest, TypingIntoTheStandardsGridAndTheDateHint)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfStudentcourseunits;
    // The first click into a date cell explains the memorised date, once.
    ui::script::answer(ui::vbOK);
    click_cell(g, 1, 11);
    ASSERT_EQ(message_boxes().size(), 1);
    EXPECT_TRUE(message_boxes().first().startsWith(QStringLiteral("To record a date just right-click")));
    ASSERT_TRUE(g->isEditing());
    g->FinishEditing(true);
    click_cell(g, 1, 12);
    g->FinishEditing(true);
    EXPECT_EQ(message_boxes().size(), 1);

    // A result typed into the cell as the user does.
    click_cell(g, 1, 5);
    ASSERT_TRUE(g->isEditing());
    auto* line = qobject_cast<QLineEdit*>(g->editor());
    ASSERT_TRUE(line);
    QTest::keyClicks(line, QStringLiteral("m"));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(g->TextMatrix(1, 5), QStringLiteral("M"));
    EXPECT_EQ(sqlite3(QStringLiteral("select Result from [Student course units] where Unit = '6400'")),
              QStringLiteral("'M'"));
    // A right-click with no date memorised fills today's.
    click_cell(g, 1, 13, Qt::RightButton);
    EXPECT_EQ(g->TextMatrix(1, 13), today());
    EXPECT_EQ(w->sMemoriseddate, today());
}

TEST_F(CoursesPageTest, HideSettingsNeedTheNumberOne)
{
    const struct {
        const char* cost;
        const char* date;
        bool costsHidden, datesHidden;
    } cases[] = {{"1", "1", true, true}, {"yes", "2", false, false}, {"", "1", false, true}};
    for (const auto& c : cases) {
        save_global_detail(QStringLiteral("Hide cost columns"), QString::fromLatin1(c.cost));
        save_global_detail(QStringLiteral("Hide date columns"), QString::fromLatin1(c.date));
        HookedStudents* w = open_students();
        ASSERT_TRUE(w);
        w->setup_vsfstudentcourseunits();
        w->setup_vsfstudentcourseothers();
        w->setup_vsfStudentcosts(1);
        for (int col : {8, 9, 10})
            EXPECT_EQ(w->vsfStudentcourseunits->ColWidth(col) == 0, c.costsHidden) << c.cost << col;
        for (int col : {11, 14, 16})
            EXPECT_EQ(w->vsfStudentcourseunits->ColWidth(col) == 0, c.datesHidden) << c.date << col;
        for (int col : {4, 5, 6}) {
            EXPECT_EQ(w->vsfStudentcourseothers->ColWidth(col) == 0, c.costsHidden) << c.cost << col;
            EXPECT_EQ(w->vsfStudentcosts[1]->ColWidth(col) == 0, c.costsHidden) << c.cost << col;
        }
        EXPECT_GT(w->vsfStudentcourseunits->ColWidth(7), 0);
        EXPECT_GT(w->vsfStudentcourseothers->ColWidth(3), 0);
        w->close();
        QCoreApplication::processEvents();
    }
}

// "Hide date columns" is read by one rule wherever it is read: the
// configuration window's box is ticked exactly when the students window's
// grids hide the date columns. So too the cost columns.
TEST_F(CoursesPageTest, HideSettingsAreReadAsTheConfigurationWindowTicksThem)
{
    const struct {
        const char* setting;
        bool on;
    } cases[] = {{"1", true}, {"1.0", true}, {"1.5", false}, {"2", false}, {"+1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        save_global_detail(QStringLiteral("Hide date columns"), QString::fromLatin1(c.setting));
        save_global_detail(QStringLiteral("Hide cost columns"), QString::fromLatin1(c.setting));
        {
            frmCVConfig config;
            config.Form_Activate();
            EXPECT_EQ(config.chkHide[1]->isChecked(), c.on);
            EXPECT_EQ(config.chkHide[0]->isChecked(), c.on);
        }
        HookedStudents* w = open_students();
        ASSERT_TRUE(w);
        w->setup_vsfstudentcourseunits();
        w->setup_vsfStudentunits();
        EXPECT_EQ(w->vsfStudentcourseunits->ColWidth(11) == 0, c.on);
        EXPECT_EQ(w->vsfStudentcourseunits->ColWidth(8) == 0, c.on);
        EXPECT_EQ(w->vsfStudentunits->ColWidth(13) == 0, c.on);
        EXPECT_EQ(w->vsfStudentunits->ColWidth(11) == 0, c.on);
        w->close();
        QCoreApplication::processEvents();
    }
}

// ================================================================ the other-assessments grid

TEST_F(CoursesPageTest, OtherAssessmentsGridEdits)
{
    // A second assessment sharing the abbreviation WS.
    course_other(firstAid_, QStringLiteral("Working at Heights"), QStringLiteral("WS"), 0);
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfStudentcourseothers;
    const int oneill = row_of(g, 0, QStringLiteral("O'Neill's Award"));
    const int heights = row_of(g, 0, QStringLiteral("Working at Heights"));
    ASSERT_GT(oneill, 0);
    const CellEdit cases[] = {
        {oneill, 2, "y", "Y", ""},
        {oneill, 2, "yes", "Y", ""},
        {oneill, 2, "A", "Y", "Invalid result. Select from  Y / N / X"},
        {heights, 2, "nx", "N", ""},
        {oneill, 3, "$12.5", "12.50", ""},
        {oneill, 3, "abc", "12.50", "Invalid cost - please re-enter"},
        {oneill, 4, "PO 9", "PO 9", ""},
        {heights, 6, "INV 1", "INV 1", ""},
    };
    expect_edits(g, cases);
    EXPECT_EQ(stored_others(), QStringLiteral("'Workplace Safety','WS',NULL,5,'',0,''\n"
                                              "'O''Neill''s Award','O''N','Y',12.5,'PO 9',0,''\n"
                                              "'Working at Heights','WS','N',0,'',0,'INV 1'"));
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("142.50"));

    // Paid finds its row by certificate and abbreviation.
    click_cell(g, heights, 5);
    EXPECT_EQ(g->TextMatrix(heights, 5), QStringLiteral("Yes"));
    EXPECT_EQ(sqlite3(QStringLiteral("select Certificate, Paid from [Student course others] order by Id")),
              QStringLiteral("'Workplace Safety',0\n'O''Neill''s Award',0\n'Working at Heights',-1"));

    // Removal of one assessment of this student only.
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    click_cell(g, oneill, 1, Qt::RightButton);
    EXPECT_TRUE(message_boxes().value(0).endsWith(QStringLiteral("\r\rRemove this assessment from this student?")));
    EXPECT_EQ(row_of(g, 0, QStringLiteral("O'Neill's Award")), -1);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Student course others]")), 2);
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Course others]")), 3);
}

// Removing a standard or an assessment from the student asks first, with
// the warning about the course's definition; every answer but Yes leaves
// the year file as it was and the row in its grid.
TEST_F(CoursesPageTest, EveryAnswerButYesToRemovingAStandardOrAnAssessmentWritesNothing)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    struct Grid {
        const char* what;
        ui::FlexGrid* grid;
        QString row;   // the first column's text
        int col;       // the cell the right-click falls on
        QString question;
    };
    const Grid grids[] = {
        {"a standard", w->vsfStudentcourseunits, QStringLiteral("90123"), 0,
         QStringLiteral("\r\rRemove this standard from this student?")},
        {"an assessment", w->vsfStudentcourseothers, QStringLiteral("O'Neill's Award"), 1,
         QStringLiteral("\r\rRemove this assessment from this student?")},
    };
    for (const Grid& g : grids) {
        for (testing_support::Answer a : testing_support::kAnswersThatWriteNothing) {
            SCOPED_TRACE(testing::Message() << g.what << ", answered " << testing_support::answer_name(a));
            const int r = row_of(g.grid, 0, g.row);
            ASSERT_GT(r, 0);
            const int rows = g.grid->Rows();
            const QString before = testing_support::sqlite3_dump(year_);
            ui::script::clear_shown();
            testing_support::give(a);
            click_cell(g.grid, r, g.col, Qt::RightButton);
            const QStringList said = message_boxes();
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said[0].startsWith(QStringLiteral("Please be aware that if you make changes to the definition")));
            EXPECT_TRUE(said[0].endsWith(g.question));
            EXPECT_EQ(ui::script::pending(), 0);
            EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
            EXPECT_EQ(g.grid->Rows(), rows);
            EXPECT_EQ(row_of(g.grid, 0, g.row), r) << "the grid still shows what the file holds";
        }
    }
}

// ================================================================ cost items

TEST_F(CoursesPageTest, CourseCostItems)
{
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfStudentcosts[1];
    // No course shown: nothing opens.
    ui::script::answer(ui::vbOK);
    click_cell(g, 1, 1);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("No course selected")});
    EXPECT_FALSE(g->isEditing());

    choose_course(w, QStringLiteral("St John's First Aid"));
    click_cell(w->vsfCourses, 1, 1);
    ui::script::clear_shown();
    const CellEdit cases[] = {
        {2, 2, "15", "15.00", ""},
        {2, 1, "Bus fare", "Bus fare", ""},
        {3, 2, "1,200", "1200.00", ""},
        {3, 2, "n/a", "1200.00", "Invalid cost - please re-enter"},
        {3, 2, "12abc", "1200.00", "Invalid cost - please re-enter"},
        {4, 2, "$2.5", "2.50", ""},
        {4, 1, "Boots | laces", "", "A cost item cannot hold the characters | and ~ - please re-enter"},
        {4, 1, "Boots~", "", "A cost item cannot hold the characters | and ~ - please re-enter"},
        {4, 0, "31/02/2016", "31/02/2016", "Invalid date - please re-enter"},
        {5, 4, "PO 5", "PO 5", ""},
    };
    expect_edits(g, cases);
    // Row 1 stays empty; row 5 holds only an order number and is not stored.
    EXPECT_EQ(sqlite3(QStringLiteral("select [Student costs] from [Student courses]")),
              QStringLiteral("'%1|Bus fare|15.00||||~%1||1200.00||||~31/02/2016||2.50||||~'").arg(today()));
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("1347.50"));

    // The Paid toggle, then deleting an item; the total waits.
    click_cell(g, 2, 5);
    EXPECT_EQ(g->TextMatrix(2, 5), QStringLiteral("Yes"));
    g->FinishEditing(true);
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    click_cell(g, 3, 1, Qt::RightButton);
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Delete this item?")});
    EXPECT_EQ(sqlite3(QStringLiteral("select [Student costs] from [Student courses]")),
              QStringLiteral("'%1|Bus fare|15.00|||Yes|~31/02/2016||2.50||||~'").arg(today()));
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("147.50"));

    // Shown again, the items read back; leaving the grid tells of the row
    // holding only an order number (row 4 since the deletion).
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    click_cell(w->vsfCourses, 1, 1);
    EXPECT_EQ(message_boxes(),
              QStringList{QStringLiteral("Row 4 of the cost items is not stored: an item needs a Date, a Description or "
                                         "a Cost.\r\rWhat is not stored stays on the screen, to be completed or emptied.")});
    // A full record with no centre reads "Equipment".
    EXPECT_EQ(cells(g, 1), QStringLiteral("%1/Bus fare/15.00/Equipment//Yes/").arg(today()));
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("147.50"));
}

// A right-click's date, a Paid or Completed click, or an assessment's pass
// that the year file does not take (held by another program and the wait
// cancelled): told once, and the cell shows what the file holds; with the
// file back the same click stores it.
TEST_F(CoursesPageTest, ACourseCellClickTheYearFileDoesNotTakeLeavesTheCellAsStored)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    ui::FlexGrid* units = w->vsfStudentcourseunits;
    ui::FlexGrid* others = w->vsfStudentcourseothers;
    units->resize(1250, units->height());   // every column in view
    const int us = row_of(units, 0, QStringLiteral("6400"));
    ASSERT_GT(us, 0);
    ASSERT_FALSE(others->TextMatrix(1, 1).isEmpty());
    const struct {
        const char* name;
        ui::FlexGrid* grid;
        int row, col;
        Qt::MouseButton button;
        QString after;
    } cases[] = {
        {"a date by right-click", units, us, 16, Qt::RightButton, today()},
        {"Paid", units, us, 9, Qt::LeftButton, QStringLiteral("Yes")},
        {"Completed", units, us, 14, Qt::LeftButton, QStringLiteral("Yes")},
        {"an assessment passed", others, 1, 5, Qt::LeftButton, QStringLiteral("Yes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cell = c.grid->TextMatrix(c.row, c.col);
        const QString stored = stored_units() + u'#' + stored_others();
        {
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            click_cell(c.grid, c.row, c.col, c.button);
            away.told_once(w);
        }
        c.grid->FinishEditing(true);
        EXPECT_EQ(c.grid->TextMatrix(c.row, c.col), cell);
        EXPECT_EQ(stored_units() + u'#' + stored_others(), stored);
        click_cell(c.grid, c.row, c.col, c.button);
        c.grid->FinishEditing(true);
        EXPECT_EQ(c.grid->TextMatrix(c.row, c.col), c.after);
        EXPECT_NE(stored_units() + u'#' + stored_others(), stored);
        EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    }
}

// A course box entered while another program holds the year file and the
// wait is cancelled, typed into and left for the next box: one edit, told
// once, one wait. The box takes no typing once its entering has been told,
// so nothing typed is left shown unstored, and the next box entered does not
// try the file again. With the file back an edit stores the box, and the
// mark that costs changed with it.
TEST_F(CoursesPageTest, ACourseBoxEditedWithoutTheYearFileIsToldOnce)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    sql(QStringLiteral("delete from [Defaults] where [Description] = 'Costs changed'"));
    const QString mark = QStringLiteral("select Detail from Defaults where Description = 'Costs changed'");
    QLineEdit* box = w->txtCourse[3];
    const QString shown = box->text();
    const QString before = stored_course();
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        focus(box);
        QTest::keyClicks(box, QStringLiteral(" and Fridays"));
        focus(w->txtCourse[4]);
        away.told_once(w);
    }
    EXPECT_EQ(box->text(), shown);
    EXPECT_EQ(stored_course(), before);
    EXPECT_EQ(sqlite3(mark), QString());

    focus(box);
    key(Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral(" and Fridays"));
    focus(w->txtCourse[4]);
    EXPECT_EQ(box->text(), shown + QStringLiteral(" and Fridays"));
    EXPECT_EQ(sqlite3(QStringLiteral("select [Times note] from [Student courses]")),
              QStringLiteral("'%1 and Fridays'").arg(shown));
    EXPECT_EQ(sqlite3(mark), QStringLiteral("'True'"));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
}

// A course box entered by a click while another program holds the year file
// and the wait is cancelled: told once, and keys pressed then show nothing.
// The file back, a click into the same box, which still has the focus,
// lets the user type there, and leaving it stores what was typed.
TEST_F(CoursesPageTest, ACourseBoxRefusedOnEnteringTakesTypingWhenClickedAgain)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    QLineEdit* box = w->txtCourse[3];
    const QString shown = box->text();
    const QString added = QStringLiteral(" and Fridays");
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        click(box);
        ASSERT_EQ(QApplication::focusWidget(), box);
        key(Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), added);
        EXPECT_EQ(box->text(), shown);
        away.told_once(w);
    }
    click(box);
    ASSERT_EQ(QApplication::focusWidget(), box);
    key(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), added);
    EXPECT_EQ(box->text(), shown + added);
    focus(w->txtCourse[4]);
    EXPECT_EQ(sqlite3(QStringLiteral("select [Times note] from [Student courses]")),
              QStringLiteral("'%1'").arg(shown + added));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
}

// A cost item edited while another program holds the year file: told once,
// neither the items nor the mark that costs changed stored, and the grid
// and its total show again the items the file holds; leaving the grid then
// writes and tells nothing. The file back, the same edit is stored. Both
// grids: the course's and the placement's.
TEST_F(CoursesPageTest, ACostItemNotStoredShowsTheFilesItems)
{
    insert("Placements", {"Student ID", "Title", "Student costs"},
           {tane_, QStringLiteral("Barista"), QStringLiteral("01/03/2026|Apron|25.00|Clothing||||~")});
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    const struct {
        const char* what;
        int index;
        const char* table;
        std::function<void()> show;
    } cases[] = {
        {"the course's items", 1, "Student courses", [&] { click_cell(w->vsfCourses, 1, 1); }},
        {"the placement's items", 0, "Placements", [&] {
             w->show_tab(1);
             click_cell(w->vsfPlacements, 1, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        ui::FlexGrid* g = w->vsfStudentcosts[size_t(c.index)];
        const auto stored = [&] { return sqlite3(QStringLiteral("select [Student costs] from [%1]").arg(QLatin1String(c.table))); };
        edited(g, 2, 1, QStringLiteral("Bus fare"));
        edited(g, 2, 2, QStringLiteral("4"));
        ui::script::clear_shown();
        const QString before = stored();
        ASSERT_TRUE(before.contains(QStringLiteral("Bus fare|4.00"))) << before.toStdString();
        // The items as a fresh showing reads them from the file.
        c.show();
        const int row = row_of(g, 1, QStringLiteral("Bus fare"));
        ASSERT_GT(row, 0);
        const QString shown = cells(g, 1) + u'#' + cells(g, 2) + u'#' + cells(g, 3);
        const QString total = w->lblStudentCosts[size_t(c.index)]->text();
        const struct {
            const char* what;
            std::function<void()> act;
            bool asks;   // "Delete this item?" answered Yes first
        } edits[] = {
            {"a cost typed", [&] { edited(g, row, 2, QStringLiteral("30")); }, false},
            {"a description typed", [&] { edited(g, row, 1, QStringLiteral("Train fare")); }, false},
            {"paid ticked", [&] { click_cell(g, row, 5); }, false},
            {"the item deleted", [&] { click_cell(g, row, 1, Qt::RightButton); }, true},
        };
        for (const auto& e : edits) {
            SCOPED_TRACE(e.what);
            sql(QStringLiteral("delete from [Defaults] where [Description] = 'Costs changed'"));
            {
                testing_support::YearOutOfReach away(year_, testing_support::Gone::Held, [&] {
                    if (e.asks)
                        ui::script::answer(ui::vbYes);
                });
                ASSERT_TRUE(away.ready());
                e.act();
                if (g->isEditing())
                    g->FinishEditing(true);
                away.told_once(w);
            }
            EXPECT_EQ(cells(g, 1) + u'#' + cells(g, 2) + u'#' + cells(g, 3), shown);
            EXPECT_EQ(w->lblStudentCosts[size_t(c.index)]->text(), total);
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(setting("Costs changed"), QString()) << "nothing half-written";
            {
                testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
                ASSERT_TRUE(away.ready());
                Q_EMIT g->LostFocus();
                away.told_nothing();
            }
        }
        // The file back: the same edit is stored, with its mark.
        edited(g, row, 2, QStringLiteral("30"));
        EXPECT_TRUE(stored().contains(QStringLiteral("Bus fare|30.00"))) << stored().toStdString();
        EXPECT_EQ(setting("Costs changed"), QStringLiteral("True"));
        EXPECT_TRUE(message_boxes().isEmpty());
    }
}

// Every change on the page that stores more than one row or mark is one
// write. Its first write or its last refused by the file: nothing is
// stored, the user is told once (the error's report, no word of success),
// and the page shows again what the file holds.
TEST_F(CoursesPageTest, AChangeOfSeveralWritesIsStoredWholeOrNotAtAll)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    ui::FlexGrid* units = w->vsfStudentcourseunits;
    ui::FlexGrid* others = w->vsfStudentcourseothers;
    ui::FlexGrid* items = w->vsfStudentcosts[1];
    units->resize(1250, units->height());   // every column in view
    const int us = row_of(units, 0, QStringLiteral("6400"));
    ASSERT_GT(us, 0);
    ASSERT_FALSE(others->TextMatrix(1, 1).isEmpty());
    const QString refuse = QStringLiteral("Create trigger refuse %1 begin select raise(abort, 'refused'); end");
    auto page = [&] {
        return cells(w->vsfCourses, 1) + u'#' + w->label32[0]->text() + u'#' + w->txtCourse[3]->text() + u'#' +
               cells(units, us) + u'#' + cells(others, 1) + u'#' + cells(items, 1) + u'#' +
               w->lblStudentCosts[1]->text();
    };
    // The mark that costs changed owed by the details: the box entered
    // while the file refused the mark (told once), left and entered again.
    auto owe_the_mark = [&] {
        if (w->costsMarkOwed_)
            return;
        sql(refuse.arg(QLatin1String("before insert on [Defaults]")));
        ui::script::answer(ui::vbOK);
        focus(w->txtCourse[3]);
        focus(w->txtCourse[4]);
        sql(QStringLiteral("Drop trigger refuse"));
        ui::script::clear_shown();
    };
    const struct {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> act;
        const char* first;   // the trigger that refuses its first write
        const char* last;    // and its last
        bool asks;           // a question answered Yes before it writes
    } cases[] = {
        {"a standard's cost typed", [] {}, [&] { type_cell(units, us, 7, QStringLiteral("25")); },
         "before update on [Student course units]", "before insert on [Defaults]", false},
        {"an assessment's cost typed", [] {}, [&] { type_cell(others, 1, 3, QStringLiteral("12")); },
         "before update on [Student course others]", "before insert on [Defaults]", false},
        {"an assessment's invoice number typed", [] {}, [&] { type_cell(others, 1, 6, QStringLiteral("INV7")); },
         "before update on [Student course others]", "before insert on [Defaults]", false},
        {"an assessment's pass ticked", [] {}, [&] { click_cell(others, 1, 5); },
         "before update on [Student course others]", "before insert on [Defaults]", false},
        {"a cost item typed", [] {}, [&] { type_cell(items, 1, 2, QStringLiteral("15")); },
         "before update on [Student courses]", "before insert on [Defaults]", false},
        {"the course's times note left with the mark owed", owe_the_mark,
         [&] {
             focus(w->txtCourse[3]);
             key(Qt::Key_End);
             QTest::keyClicks(w->txtCourse[3], QStringLiteral(" and Fridays"));
             focus(w->txtCourse[4]);
         },
         "before update on [Student courses]", "before insert on [Defaults]", false},
        {"a course added", [] {}, [&] { choose_course(w, QString::fromUtf8("Te Reo Māori ā-Waha")); },
         "before insert on [Student courses]", "before insert on [Audit Trail]", false},
        {"the course removed", [] {}, [&] { click(w->cmdDeletecourse); }, "before insert on [Audit Trail]",
         "before delete on [Student courses]", true},
        {"the course's standards reattached",
         [&] {
             sql(QStringLiteral("Delete from [Course units] where [Unit] = '90123'"));
             course_unit(firstAid_, "27002", "1", QStringLiteral("Speak te reo well"), 0, QString());
         },
         [&] { click(w->Command13); }, "before delete on [Student course units]",
         "before insert on [Student course units]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Costs changed'"));
        c.setUp();
        for (const char* refused : {c.first, c.last}) {
            SCOPED_TRACE(refused);
            const QString shown = page();
            testing_support::act_refused(
                year_, [&](const QString& q) { sql(q); }, refuse.arg(QLatin1String(refused)), c.asks, [&] { c.act(); });
            EXPECT_EQ(testing_support::error_reports(), 1) << "told once";
            EXPECT_EQ(message_boxes().size(), c.asks ? 2 : 1) << message_boxes().join(u'\n').toStdString();
            ui::script::clear_shown();
            EXPECT_EQ(page(), shown) << "the page shows what the file holds";
        }
    }
}

// ================================================================ totals, labels, strips, summary

TEST_F(CoursesPageTest, TotalsAndTheirExplanations)
{
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    w->total_costs(1);
    w->total_costs(0);
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->lblStudentCosts[0]->text(), QStringLiteral("0.00"));

    // The placement: its items and its standards' costs (column 9 of the
    // placement standards grid, a stand-in where that page is not built).
    auto* units = w->findChild<ui::FlexGrid*>(QStringLiteral("vsfStudentunits"));
    if (!units) {
        units = new ui::FlexGrid(w->picPlace[0]);
        units->setObjectName(QStringLiteral("vsfStudentunits"));
    }
    units->setCols(std::max(units->Cols(), 10));
    units->setRows(1);
    units->setTextMatrix(units->AddItem(), 9, QStringLiteral("30"));
    units->setTextMatrix(0, 9, QStringLiteral("999"));
    ui::FlexGrid* p = w->vsfStudentcosts[0];
    p->setTextMatrix(1, 2, QStringLiteral("15.00"));
    p->setTextMatrix(2, 2, QStringLiteral("2.50"));
    p->setTextMatrix(3, 2, QStringLiteral("n/a"));
    w->total_costs(0);
    EXPECT_EQ(w->lblStudentCosts[0]->text(), QStringLiteral("47.50"));

    // The course: fee 100, an item of 20.00, standards of 10 and 15 and an
    // assessment of 5; the fee counts as the box shows it, stored or not.
    choose_course(w, QStringLiteral("St John's First Aid"));
    click_cell(w->vsfCourses, 1, 1);
    edited(w->vsfStudentcosts[1], 1, 2, QStringLiteral("20"));
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("150.00"));
    w->txtCourse[4]->setText(QStringLiteral("200"));
    w->total_costs(1);
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("250.00"));
    EXPECT_EQ(sqlite3(QStringLiteral("select [Course cost] from [Student courses]")), QStringLiteral("'100'"));
    // A long list of small amounts adds up exactly (with the fee "1 000"
    // and the course's 30.00 of standards and assessments).
    ui::FlexGrid* g = w->vsfStudentcosts[1];
    g->setRows(1);
    for (int i = 0; i < 1000; ++i)
        g->setTextMatrix(g->AddItem(), 2, i % 2 ? QStringLiteral("0.10") : QStringLiteral("0.05"));
    w->txtCourse[4]->setText(QStringLiteral("1 000"));
    w->total_costs(1);
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("1105.00"));

    ui::script::answer(ui::vbOK);
    ui::script::answer(ui::vbOK);
    QTest::mouseClick(w->lblStudentCosts[1], Qt::LeftButton);
    w->lblStudentCosts_Click(0);
    EXPECT_EQ(message_boxes(),
              (QStringList{QStringLiteral("The total course cost is automatically calculated as the total of Student "
                                          "costs (below) and Other outcome costs (further below)"),
                           QStringLiteral("The total placement cost is automatically calculated as the total of "
                                          "Student costs (below), standard costs (further below)")}));
}

// Each total beside the cost grids is the total of what the grids show after
// every change: an item or a standard taken off, a course chosen, shown or
// deleted while a placement is shown. The placement holds items of 15.00
// and 2.50 and a standard of 30; the course its fee of 100, standards of 10
// and 15 and assessments of 5 and 0.
TEST_F(CoursesPageTest, EachTotalFollowsItsGridsThroughEveryChange)
{
    const std::int64_t cafe = insert("Placements", {"Student ID", "Title", "Student costs"},
                                     {tane_, QStringLiteral("Cafe"),
                                      QStringLiteral("03/05/2016|Bus fare|15.00|Transport|||~"
                                                     "04/05/2016|Gloves|2.50|Equipment|||~")});
    insert("Placement units", {"Student ID", "Placement ID", "Unit", "Version", "Cost"},
           {tane_, cafe, QStringLiteral("12345"), QStringLiteral("2"), db::Currency{300000}});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    ui::FlexGrid* placementItems = w->vsfStudentcosts[0];
    ui::FlexGrid* courseItems = w->vsfStudentcosts[1];
    const auto placements_page = [&] {
        w->show_tab(1);
        w->vsiPlacement->setCurrentIndex(0);
        QCoreApplication::processEvents();
    };
    const auto right_click_yes = [&](ui::FlexGrid* g, int row, int col) {
        ui::script::answer(ui::vbYes);
        click_cell(g, row, col, Qt::RightButton);
    };
    const struct {
        const char* what;
        std::function<void()> act;
        const char* placement;   // "Total placement cost"
        const char* course;      // "Total of all course costs"
    } steps[] = {
        {"the placement shown", [&] { placements_page(); click_cell(w->vsfPlacements, 1, 1); }, "47.50", ""},
        {"its item of 2.50 deleted", [&] { right_click_yes(placementItems, 2, 1); }, "45.00", ""},
        {"its standard taken off", [&] { right_click_yes(w->vsfStudentunits, 1, 2); }, "15.00", ""},
        {"a course chosen", [&] { w->show_tab(kCourses); choose_course(w, QStringLiteral("St John's First Aid")); },
         "15.00", "130.00"},
        {"the placement's page shown again", placements_page, "15.00", "130.00"},
        {"the course shown from its grid", [&] { w->show_tab(kCourses); click_cell(w->vsfCourses, 1, 1); },
         "15.00", "130.00"},
        {"a course item typed", [&] { type_cell(courseItems, 1, 2, QStringLiteral("20")); }, "15.00", "150.00"},
        {"the course item deleted", [&] { right_click_yes(courseItems, 1, 1); }, "15.00", "130.00"},
        {"a course standard taken off",
         [&] { right_click_yes(w->vsfStudentcourseunits, row_of(w->vsfStudentcourseunits, 0, QStringLiteral("6400")), 2); },
         "15.00", "120.00"},
        {"an assessment taken off",
         [&] { right_click_yes(w->vsfStudentcourseothers, row_of(w->vsfStudentcourseothers, 1, QStringLiteral("WS")), 0); },
         "15.00", "115.00"},
        {"all the course's standards attached again", [&] { ui::script::answer(ui::vbOK); w->Command13->click(); },
         "15.00", "125.00"},
        {"the course deleted", [&] { ui::script::answer(ui::vbYes); w->cmdDeletecourse->click(); }, "15.00", ""},
        {"the placement's last item deleted", [&] { placements_page(); right_click_yes(placementItems, 1, 1); },
         "0.00", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        if (QWidget* editor = QApplication::focusWidget(); editor && qobject_cast<QLineEdit*>(editor))
            QCoreApplication::processEvents();
        EXPECT_EQ(w->lblStudentCosts[0]->text(), QString::fromLatin1(step.placement));
        EXPECT_EQ(w->lblStudentCosts[1]->text(), QString::fromLatin1(step.course));
    }
    // The items and standards as the file now holds them.
    EXPECT_EQ(sqlite3(QStringLiteral("select [Student costs] from [Placements]")), QStringLiteral("''"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from [Placement units]")), 0);
}

TEST_F(CoursesPageTest, PathwayLabels)
{
    HookedStudents* w = first_aid_shown();
    ASSERT_TRUE(w);
    auto shown = [&] { return lit_pathways(w); };
    EXPECT_EQ(shown(), QStringLiteral("1000000"));
    const struct {
        QStringList results;
        std::vector<std::array<QString, 2>> table;
        const char* labels;
    } cases[] = {
        {{"", ""}, {{"6400", "1"}, {"90123", "  1 1"}}, "0101010"},
        {{"", ""}, {{"6400", " 1"}, {"6400", "111111"}}, "0010000"},  // only the first line counts
        {{"X", "X"}, {{"6400", "1"}, {"90123", "1"}}, "1000000"},
        {{"", ""}, {{"06400", "111111"}}, "1000000"},
        {{"", ""}, {{"6400", "2y"}}, "1000000"},                       // only a 1 marks a pathway
        {{"", ""}, {{"6400", "21"}, {"90123", "9  1"}}, "0010100"},
        {{"", ""}, {}, "1000000"},
    };
    for (const auto& c : cases) {
        w->sVpstable = c.table;
        for (int r = 1; r < w->vsfStudentcourseunits->Rows(); ++r)
            w->vsfStudentcourseunits->setTextMatrix(r, 5, c.results.value(r - 1));
        w->clear_course_vps();
        w->show_course_pathways();
        EXPECT_EQ(shown(), QString::fromLatin1(c.labels)) << c.labels;
    }
}

// No course shown, no pathway lit: when the window opens, and when a new
// student is begun after a student whose course had pathways.
TEST_F(CoursesPageTest, PathwayLabelsStartUnlitAndANewStudentUnlitsThem)
{
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    auto shown = [&] { return lit_pathways(w); };
    EXPECT_EQ(shown(), QStringLiteral("1000000"));
    choose_course(w, QStringLiteral("St John's First Aid"));
    click_cell(w->vsfCourses, 1, 1);
    w->sVpstable = {{QStringLiteral("6400"), QStringLiteral("  1")}};
    w->show_course_pathways();
    ASSERT_EQ(shown(), QStringLiteral("0001000"));
    click(w->cmdAddnew);
    EXPECT_EQ(shown(), QStringLiteral("1000000"));
}

TEST_F(CoursesPageTest, CostStripsAndTheProviderCard)
{
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    ui::FlexGrid* g = w->vsfStudentcosts[1];
    const QRect grid = g->geometry();
    const QRect strip = w->picCost1->geometry();
    QTest::mouseClick(w->picCost1, Qt::LeftButton);
    EXPECT_EQ(g->geometry(), grid.adjusted(-ui::px(200), 0, 0, 0));
    EXPECT_EQ(w->picCost1->x(), strip.x() - ui::px(200));
    EXPECT_TRUE(w->bCoursecostswide);
    EXPECT_EQ(w->picCost1->pixmap().toImage(), w->picArrows[1]->pixmap().toImage());
    QTest::mouseClick(w->picCost1, Qt::LeftButton);
    EXPECT_EQ(g->geometry(), grid);
    EXPECT_EQ(w->picCost1->geometry(), strip);
    EXPECT_EQ(w->picCost1->pixmap().toImage(), w->picArrows[0]->pixmap().toImage());

    w->show_tab(1);
    QCoreApplication::processEvents();
    // The placement tabs as the page's layout left them.
    const QRect box = w->vsiPlacement->geometry();
    w->picCost0_Click();
    EXPECT_EQ(w->vsiPlacement->geometry(), box.adjusted(-200, 0, 0, 0));
    w->picCost0_Click();
    EXPECT_EQ(w->vsiPlacement->geometry(), box);

    // Laying the pages out again narrows a widened area.
    w->show_tab(kCourses);
    w->picCost1_Click();
    w->resize(w->width() + 40, w->height());
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->bCoursecostswide);
    EXPECT_EQ(g->x(), grid.x());
    EXPECT_EQ(w->picCost1->x(), strip.x());

    // No course shown: no card.
    ui::script::clear_shown();
    click(w->Command11);
    EXPECT_TRUE(message_boxes().isEmpty());
    EXPECT_FALSE(w->Picture5->isVisibleTo(w));
}

TEST_F(CoursesPageTest, TheCostsSummaryPage)
{
    const std::int64_t cafe = insert("Placements", {"Student ID", "Title", "Student costs"},
                                     {tane_, QStringLiteral("Cafe"),
                                      QStringLiteral("03/05/2016|Bus fare|15|Transport|||~04/05/2016|Boots~")});
    insert("Placement units", {"Student ID", "Placement ID", "Unit", "Version", "Cost"},
           {tane_, cafe, QStringLiteral("12345"), QStringLiteral("2"), db::Currency{300000}});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    choose_course(w, QStringLiteral("St John's First Aid"));
    w->show_tab(kCostsSummary);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->lbl14_5->text(), QStringLiteral("Ani Tane has incurred the following costs."));
    QStringList rows;
    for (int r = 1; r < w->vsfCostsummary->Rows(); ++r)
        rows << cells(w->vsfCostsummary, r);
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("Cafe////"),
                        QStringLiteral("     Student costs/03/05/2016/Bus fare/15.00/"),
                        QStringLiteral("/04/05/2016/Boots//"),
                        QStringLiteral("     Standard costs////"),
                        QStringLiteral("     U/S 12345 v 2///30.00/45.00"),
                        QStringLiteral("////"),
                        QStringLiteral("St John's First Aid////"),
                        QStringLiteral("     Basic cost///100.00/"),
                        QStringLiteral("     Standard costs////"),
                        QStringLiteral("     U/S 6400 v 4///10.00/"),
                        QStringLiteral("     U/S 90123 v 2///15.00/"),
                        QStringLiteral("     Other outcome costs////"),
                        QStringLiteral("     Outcome : Workplace Safety///5.00/"),
                        QStringLiteral("     Outcome : O'Neill's Award///0.00/130.00"),
                        QStringLiteral("////"),
                        QStringLiteral("Grand total costs////175.00"),
                    }));
    EXPECT_EQ(w->vsfCostsummary->Row(), -1);
    testing_support::expect_captions_fit(w);
}

// Cost items of 0.005, 0.015, 2.675 and 0.00499 show as stored and count
// 0.01, 0.02, 2.68 and 0.00: the course's total is their sum, 2.71, with the fee of
// "20c" that its box shows as typed and counts as 20. The costs summary
// prints the fee as the 20.00 it counts, and the course's subtotal there is
// the same total; every subtotal is the sum of the figures above it.
TEST_F(CoursesPageTest, CostsShowAndTotalAsTheirPrintedCents)
{
    const QString items = QStringLiteral("03/05/2016|a|0.005|Transport|||~03/05/2016|b|0.015|Transport|||~"
                                         "03/05/2016|c|2.675|Transport|||~03/05/2016|d|0.00499|Transport|||~");
    insert("Student courses", {"Student ID", "Course ID", "Student costs", "Course cost"},
           {tane_, firstAid_, items, QStringLiteral("20c")});
    insert("Placements", {"Student ID", "Title", "Student costs"}, {tane_, QStringLiteral("Cafe"), items});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    click_cell(w->vsfCourses, 1, 1);
    ASSERT_EQ(w->lCurrcourse, firstAid_);
    QStringList shown;
    for (int r = 1; r <= 4; ++r)
        shown << w->vsfStudentcosts[1]->TextMatrix(r, 2);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("0.005"), QStringLiteral("0.015"), QStringLiteral("2.675"),
                                  QStringLiteral("0.00499")}));
    EXPECT_EQ(w->txtCourse[4]->text(), QStringLiteral("20c"));
    EXPECT_EQ(w->lblStudentCosts[1]->text(), QStringLiteral("22.71"));

    w->show_tab(kCostsSummary);
    QCoreApplication::processEvents();
    QStringList rows;
    for (int r = 1; r < w->vsfCostsummary->Rows(); ++r)
        rows << cells(w->vsfCostsummary, r);
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("Cafe////"),
                        QStringLiteral("     Student costs/03/05/2016/a/0.01/"),
                        QStringLiteral("/03/05/2016/b/0.02/"),
                        QStringLiteral("/03/05/2016/c/2.68/"),
                        QStringLiteral("/03/05/2016/d/0.00/"),
                        QStringLiteral("     Standard costs////2.71"),
                        QStringLiteral("////"),
                        QStringLiteral("St John's First Aid////"),
                        QStringLiteral("     Basic cost///20.00/"),
                        QStringLiteral("     Student costs/03/05/2016/a/0.01/"),
                        QStringLiteral("/03/05/2016/b/0.02/"),
                        QStringLiteral("/03/05/2016/c/2.68/"),
                        QStringLiteral("/03/05/2016/d/0.00/22.71"),
                        QStringLiteral("////"),
                        QStringLiteral("Grand total costs////25.42"),
                    }));
    // The same course total on both pages.
    EXPECT_EQ(w->vsfCostsummary->TextMatrix(13, 4), w->lblStudentCosts[1]->text());
}

// The summary page's costs that cannot be read (the year file held): told
// once, and the heading and the rows stay as the student's display built
// them, not a page emptied as if the student had no costs.
TEST_F(CoursesPageTest, CostsThatCannotBeReadLeaveTheSummaryAsItWas)
{
    insert("Placements", {"Student ID", "Title", "Student costs"},
           {tane_, QStringLiteral("Cafe"), QStringLiteral("03/05/2016|Bus fare|15|Transport|||~")});
    HookedStudents* w = courses_page();
    ASSERT_TRUE(w);
    const auto shown = [&] {
        QStringList out{w->lbl14_5->text()};
        for (int r = 1; r < w->vsfCostsummary->Rows(); ++r)
            out << cells(w->vsfCostsummary, r);
        return out;
    };
    const QStringList built = shown();
    ASSERT_EQ(built.value(0), QStringLiteral("Ani Tane has incurred the following costs."));
    ASSERT_TRUE(built.contains(QStringLiteral("Cafe////")));
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        w->show_tab(kCostsSummary);
        QCoreApplication::processEvents();
        away.told_once(w);
    }
    EXPECT_EQ(shown(), built);
    // The file back: the page is built again.
    w->show_tab(kCourses);
    w->show_tab(kCostsSummary);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), built);
    EXPECT_TRUE(message_boxes().isEmpty());
}

}  // namespace
