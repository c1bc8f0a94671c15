// A course's standards and other assessments in the course window, driven by
// clicks and typing: the look-ups, the achievement standard dialog, the
// assessor list, removals, the saving with its carry and cost rule, the codes
// of other assessments, and the students' versions realigned on closing.
#include "courses/frmCVas.h"
#include "courses/standards.h"
#include "courses_fixture.h"
#include "support/answers.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"

#include <QTimer>
#include <tuple>

using courses_testing::CoursesTest;

namespace {

const QString kCR = QStringLiteral("\r");
// The course's other assessments as stored, and the marks that costs changed.
const QString kOtherAssessments = QStringLiteral("select Certificate, Abbreviation, Cost from [Course others] order by ID");
const QString kCostsChangedMarks =
    QStringLiteral("Select count(*) from [Defaults] where [Description] = 'Costs changed'");

class CourseStandards : public CoursesTest {
protected:
    void SetUp() override
    {
        CoursesTest::SetUp();
        courses::bUnitcostasked = false;
        courses::bOthercostasked = false;
        provider(QStringLiteral("Acme Training"), 225, 1);
        first_aid = course(QStringLiteral("First Aid"));
        other_course = course(QStringLiteral("Welding"));
        unit(QStringLiteral("28101"), 2);
        unit(QStringLiteral("28101"), 3, 2, 3, QStringLiteral("Workplace first aid v3"));
        unit(QStringLiteral("497"), 8, 1, 2);
        unit(QStringLiteral("123"), 2);
        unit(QStringLiteral("12345"), 2, 3, 5, QStringLiteral("A long title of a standard about safe lifting"));
        insert(QStringLiteral("Insert into [Assessors] ([Name]) values ('Hemi Walker')"));
        // Three students: one with a cost of her own, one with a result and
        // dates, one with nothing yet.
        for (const char* n : {"Ngata", "Parata", "Tane"})
            kids.push_back(student(QString::fromLatin1(n)));
        for (qint64 k : kids)
            takes(k, first_aid);
    }

    // The course's standard 28101 version 2 stored with each student's copy.
    qint64 stored_standard(const db::Value& cost = db::Currency::fromDouble(0))
    {
        const qint64 id = course_unit(first_aid, QStringLiteral("28101"), QStringLiteral("2"), cost);
        const char* const rows[] = {
            "(%1, %2, '28101', '2', '', 99, '', '', '')",
            "(%1, %2, '28101', '2', 'A', 0, '01/03/2026', '15/03/2026', 'INV7')",
            "(%1, %2, '28101', '2', '', null, '', '', '')",
        };
        for (size_t i = 0; i < 3; ++i)
            sql(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], "
                               "[Result], [Cost], [Date given], [Due for completion], [Inv No]) values ") +
                QString::fromLatin1(rows[i]).arg(kids[i]).arg(first_aid));
        return id;
    }
    // The window on First Aid, the first of its other assessments named
    // "First aid certificate": their grid.
    ui::FlexGrid* first_aid_certificate_named()
    {
        open_window();
        choose_course(QStringLiteral("First Aid"));
        ui::FlexGrid* g = w()->vsfCourseother;
        edit_cell(g, 1, 1, QStringLiteral("First aid certificate"));
        return g;
    }
    QString copies(const QString& columns = QStringLiteral("[Student ID], Unit, Version, Result, Cost, [Date given], "
                                                           "[Due for completion], [Inv No]")) const
    {
        return sqlite3_reads(QStringLiteral("select %1 from [Student course units] order by [Student ID], ID").arg(columns));
    }
    // Runs `steps` on the modal dialog of that class once it is up.
    template <class D>
    static void when_shown(std::function<void(D*)> steps, int tries = 50)
    {
        QTimer::singleShot(0, [steps = std::move(steps), tries] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) {
                if (tries > 0)
                    when_shown<D>(steps, tries - 1);
                else
                    ADD_FAILURE() << "the dialog never came up";
                return;
            }
            QApplication::setActiveWindow(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            QCoreApplication::processEvents();
            steps(d);
        });
    }

    qint64 first_aid = 0, other_course = 0;
    std::vector<qint64> kids;
};

// ================================================================ editing the standards grid

TEST_F(CourseStandards, WithoutACourseTheGridsTakeNoEdit)
{
    open_window();
    ui::script::answer(ui::vbOK);
    click_cell(w()->vsfCourseunits, 1, 1);
    EXPECT_FALSE(w()->vsfCourseunits->isEditing());
    ui::script::answer(ui::vbOK);
    click_cell(w()->vsfCourseother, 1, 1);
    EXPECT_FALSE(w()->vsfCourseother->isEditing());
    ui::script::answer(ui::vbOK);
    w()->cmdSelectunit[1]->click();
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("Please either select a course or enter the basic course details and save "
                                          "them before attempting to attach standards to the course."),
                           QStringLiteral("Please either select a course or enter the basic course details and save "
                                          "them before attempting to attach other assessments to the course."),
                           QStringLiteral("No course selected")}));
    EXPECT_FALSE(w()->picStandards->isVisible());
}

// A standard typed on the grid of a course not yet chosen or saved is not
// passed over without a word: the first key tells the user, once, that a
// course is needed first, and nothing is stored.
TEST_F(CourseStandards, TypingWithoutASavedCourseIsToldOnceAndStoresNothing)
{
    struct Grid {
        const char* name;
        ui::FlexGrid* frmCVSetcourses::*grid;
        QString told;
    };
    const Grid grids[] = {
        {"the standards grid", &frmCVSetcourses::vsfCourseunits,
         QStringLiteral("Please either select a course or enter the basic course details and save them before "
                        "attempting to attach standards to the course.")},
        {"the other assessments' grid", &frmCVSetcourses::vsfCourseother,
         QStringLiteral("Please either select a course or enter the basic course details and save them before "
                        "attempting to attach other assessments to the course.")},
    };
    struct Case {
        const char* what;
        std::function<void()> reach;   // brings the focus to the grid
        bool toldBefore;               // reaching it tells
        const char* typed;
        bool toldByTyping;
    };
    ui::FlexGrid* g = nullptr;
    const Case cases[] = {
        {"no course chosen, the grid reached with Tab", [&] { focus(g); }, false, "12345", true},
        {"a new course typed in, the grid reached with Tab",
         [&] {
             w()->cmdAddnewcourse->click();
             type(QStringLiteral("Barista"));
             focus(g);
         },
         false, "28101", true},
        {"the grid left and reached again", [&] {
             focus(w()->txtCoursedef[0]);
             focus(g);
         },
         false, "4", true},
        {"told at the click already",
         [&] {
             ui::script::answer(ui::vbOK);
             click_cell(g, 1, 1);
         },
         true, "497", false},
    };
    const QString courses = sqlite3_reads(QStringLiteral("select count(*) from [Courses]"));
    for (const Grid& grid : grids) {
        SCOPED_TRACE(grid.name);
        open_window();
        g = w()->*grid.grid;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            c.reach();
            EXPECT_EQ(messages(), c.toldBefore ? QStringList{grid.told} : QStringList{});
            if (c.toldByTyping)
                ui::script::answer(ui::vbOK);
            type(QString::fromLatin1(c.typed));
            QCoreApplication::processEvents();
            EXPECT_EQ(messages(), c.toldByTyping ? QStringList{grid.told} : QStringList{});
            EXPECT_EQ(ui::script::pending(), 0);
            EXPECT_FALSE(g->isEditing());
            EXPECT_EQ(filled_rows(g), QStringList{});
        }
    }
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from [Course units]")), QStringLiteral("0"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from [Course others]")), QStringLiteral("0"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from [Courses]")), courses);
}

TEST_F(CourseStandards, ATypedStandardIsLookedUpOnceItHasAVersion)
{
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;

    edit_cell(g, 1, 1, QStringLiteral("12345"));
    EXPECT_TRUE(g->TextMatrix(1, 0).isEmpty()) << "no version yet: nothing stored";
    edit_cell(g, 1, 2, QStringLiteral("2"));
    EXPECT_EQ(filled_rows(g).value(0), QStringLiteral("12345|2|A long title of a standard about safe lifting|3|5||"));
    EXPECT_FALSE(g->TextMatrix(1, 0).isEmpty()) << "stored";
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course units] where [Unit] = '12345'")), 3)
        << "every student of the course has it";

    // Counted by the last five characters of the number and the last two of
    // the version: 0123 is sought as 123, version 102 as 2.
    edit_cell(g, 2, 1, QStringLiteral("0123"));
    edit_cell(g, 2, 2, QStringLiteral("102"));
    EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("123"));
    EXPECT_EQ(g->TextMatrix(2, 2), QStringLiteral("2"));

    // Not in the list: said, the version emptied, the row not stored.
    edit_cell(g, 3, 1, QStringLiteral(" 555"));
    ui::script::answer(ui::vbOK);
    edit_cell(g, 3, 2, QStringLiteral("1"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Standard 555 (Version 1) not found in list of standards")});
    EXPECT_EQ(g->TextMatrix(3, 1), QStringLiteral(" 555"));
    EXPECT_TRUE(g->TextMatrix(3, 2).isEmpty());
    EXPECT_TRUE(g->TextMatrix(3, 0).isEmpty());

    // Row 3 left without its version: the user is told it is not stored.
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    // No number, or 90000 with a version: nothing happens.
    edit_cell(g, 4, 1, QStringLiteral("abc"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Row 3 of the course's standards holds no standard yet (its "
                                                     "number and version), so what is typed in it is not stored.\r"
                                                     "Type the standard's number and version to keep it.")});
    ui::script::clear_shown();
    edit_cell(g, 4, 2, QStringLiteral("1"));
    edit_cell(g, 5, 2, QStringLiteral("1"));
    edit_cell(g, 5, 1, QStringLiteral("90001"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Course units] where [Course ID] = ?"), {first_aid}), 2);
    // The next save stores the complete rows as typed.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Course units] where [Unit] = 'abc'")), 0);
}

// A standard is stored once its row has a number and a version, an
// assessment once its row names it. What is typed in a row without them
// stays on the screen, and the user is told which row as it is left (for
// another row, here by a click); a row completed says nothing more.
TEST_F(CourseStandards, ARowWithoutItsStandardOrAssessmentIsToldOfAsItIsLeft)
{
    courses::bUnitcostasked = true;
    courses::bOthercostasked = true;
    const QString unitTold = QStringLiteral("Row 1 of the course's standards holds no standard yet (its number and "
                                            "version), so what is typed in it is not stored.\rType the standard's "
                                            "number and version to keep it.");
    const QString otherTold = QStringLiteral("Row 1 of the other assessments names no assessment yet, so what is "
                                             "typed in it is not stored.\rType the assessment to keep it.");
    struct Typed {
        int col;
        const char* text;
    };
    const struct {
        const char* what;
        bool others;   // the other assessments' grid; else the standards'
        std::vector<Typed> typed;
        const char* told;    // "unit", "other" or "" for none
        int stored;          // the course's rows of that grid afterwards
    } cases[] = {
        {"a number alone", false, {{1, "12345"}}, "unit", 0},
        {"a version alone", false, {{2, "2"}}, "unit", 0},
        {"a title alone", false, {{3, "Safe lifting"}}, "unit", 0},
        {"a cost alone", false, {{7, "20"}}, "unit", 0},
        {"a number and its version", false, {{1, "12345"}, {2, "2"}}, "", 1},
        {"an abbreviation alone", true, {{2, "FA"}}, "other", 0},
        {"a cost alone", true, {{3, "15"}}, "other", 0},
        {"an assessment, then its cost", true, {{3, "15"}, {1, "First aid certificate"}}, "", 1},
    };
    open_window();
    bool leftUnkept = false;
    for (const auto& c : cases) {
        sql(QStringLiteral("Delete from [Course units]"));
        sql(QStringLiteral("Delete from [Course others]"));
        // The row the last case left not stored is asked about as the
        // course is left: Yes goes on without it.
        if (leftUnkept)
            ui::script::answer(ui::vbYes);
        leftUnkept = *c.told;
        choose_course(QStringLiteral("Welding"));
        choose_course(QStringLiteral("First Aid"));
        ui::FlexGrid* g = c.others ? w()->vsfCourseother : w()->vsfCourseunits;
        ASSERT_TRUE(g->TextMatrix(1, 1).isEmpty()) << c.what;
        ui::script::clear_shown();
        for (const Typed& t : c.typed)
            edit_cell(g, 1, t.col, QString::fromLatin1(t.text));
        EXPECT_TRUE(messages().isEmpty()) << c.what << ": nothing said while the row is being typed";
        if (*c.told)
            ui::script::answer(ui::vbOK);
        click_cell(g, 3, 1);
        g->FinishEditing(true);
        QCoreApplication::processEvents();
        const QString told = QLatin1String(c.told) == QLatin1String("unit")    ? unitTold
                             : QLatin1String(c.told) == QLatin1String("other") ? otherTold
                                                                                : QString();
        EXPECT_EQ(messages(), told.isEmpty() ? QStringList() : QStringList{told}) << c.what;
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from [%1] where [Course ID] = %2")
                                    .arg(c.others ? QStringLiteral("Course others") : QStringLiteral("Course units"))
                                    .arg(first_aid)),
                  QString::number(c.stored))
            << c.what;
        if (c.stored == 0)
            for (const Typed& t : c.typed)
                EXPECT_EQ(g->TextMatrix(1, t.col).trimmed(), QString::fromLatin1(t.text)) << c.what << ": kept on the screen";
    }
}

// The look-up of a typed standard out of reach: told once, the save that
// would follow not tried (a second report), the row left as typed and
// unstored; the next edit with the file back looks it up and stores it.
TEST_F(CourseStandards, ATypedStandardWhoseLookUpFailsIsToldOnceAndNotStored)
{
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;
    edit_cell(g, 1, 1, QStringLiteral("12345"));
    {
        auto other = open_year();
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        basCV::dbYear->setBusyTimeout(50);
        ui::script::answer(ui::vbOK);
        edit_cell(g, 1, 2, QStringLiteral("2"));
        EXPECT_EQ(errors_.size(), 1) << errors_.join(QLatin1Char('\n')).toStdString();
        errors_.clear();
        ui::script::clear_shown();
    }
    EXPECT_TRUE(g->TextMatrix(1, 0).isEmpty()) << "not stored";
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Course units] where [Unit] = '12345'")), 0);
    edit_cell(g, 1, 2, QStringLiteral("2"));
    EXPECT_FALSE(g->TextMatrix(1, 0).isEmpty()) << "stored once the file is back";
}

TEST_F(CourseStandards, AnAchievementStandardIsDescribedInTheDialog)
{
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;

    // Cancel: the number goes.
    when_shown<frmCVas>([](frmCVas* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Achievement Standard details"));
        EXPECT_EQ(d->box(0), QStringLiteral("90001"));
        EXPECT_EQ(QApplication::focusWidget(), d->txtAS[1]) << "the focus in the version";
        testing_support::expect_captions_fit(d);
        QTest::keyClicks(d->txtAS[1], QStringLiteral("2"));
        d->cmdAS[1]->click();
    });
    edit_cell(g, 1, 1, QStringLiteral("90001"));
    EXPECT_TRUE(g->TextMatrix(1, 1).isEmpty());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Course units]")), 0);

    // The title bar's close is a Cancel too.
    when_shown<frmCVas>([](frmCVas* d) { d->close(); });
    edit_cell(g, 1, 1, QStringLiteral("90001"));
    EXPECT_TRUE(g->TextMatrix(1, 1).isEmpty());

    // Proceed, the boxes walked by the keys.
    when_shown<frmCVas>([](frmCVas* d) {
        QTest::keyClicks(d->txtAS[1], QStringLiteral("1"));
        QTest::keyClick(d->txtAS[1], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d->txtAS[2]);
        QTest::keyClicks(d->txtAS[2], QStringLiteral("2"));
        QTest::keyClick(d->txtAS[2], Qt::Key_Enter);
        EXPECT_EQ(QApplication::focusWidget(), d->txtAS[3]) << "Enter in Level goes to Credits";
        QTest::keyClicks(d->txtAS[3], QStringLiteral("4"));
        QTest::keyClick(d->txtAS[3], Qt::Key_Down);
        QTest::keyClicks(d->txtAS[4], QStringLiteral("Demonstrate understanding"));
        QTest::keyClick(d->txtAS[4], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d->txtAS[4]) << "nothing below the title";
        EXPECT_EQ(d->box(4), QStringLiteral("Demonstrate understanding")) << "Enter is swallowed";
        QTest::keyClick(d->txtAS[0], Qt::Key_Up);
        d->cmdAS[0]->click();
    });
    edit_cell(g, 1, 1, QStringLiteral("90001"));
    EXPECT_EQ(filled_rows(g).value(0), QStringLiteral("90001|1|Demonstrate understanding|2|4||"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Unit, Version, Title, Level, Credits from [Course units]")),
              QStringLiteral("90001|1|Demonstrate understanding|2|4"));
}

// Typed past their columns' widths, the dialog's boxes keep what the course
// standard's columns hold, and the standard is stored as they show it.
TEST_F(CourseStandards, TheDialogsBoxesTakeWhatTheirColumnsHold)
{
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;
    QString shown;
    when_shown<frmCVas>([&](frmCVas* d) {
        const int widths[] = {20, 10, 10, 10, 255};
        for (int i = 1; i < 5; ++i) {
            d->txtAS[size_t(i)]->setFocus();
            QTest::keyClicks(d->txtAS[size_t(i)], QString(widths[i] + 5, QLatin1Char('7')));
            EXPECT_EQ(d->box(i).size(), widths[i]) << "box " << i;
        }
        shown = d->box(4);
        d->cmdAS[0]->click();
    });
    edit_cell(g, 1, 1, QStringLiteral("90001"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Version, Level, Credits, Title from [Course units]")),
              QStringLiteral("7777777777|7777777777|7777777777|") + shown);
}

TEST_F(CourseStandards, TheAssessorIsChosenFromTheList)
{
    courses::bUnitcostasked = true;
    stored_standard();
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;
    EXPECT_EQ(w()->sAssessorlist, QStringLiteral("Remove|School|Same as provider|Hemi Walker|"));
    pick_in_cell(g, 1, 6, QStringLiteral("School"));
    EXPECT_EQ(value(QStringLiteral("Select [Assessor] from [Course units]")), QStringLiteral("School"));
    pick_in_cell(g, 1, 6, QStringLiteral("Remove"));
    EXPECT_TRUE(g->TextMatrix(1, 6).isEmpty());
    EXPECT_EQ(value(QStringLiteral("Select [Assessor] from [Course units]")), QString());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course units] where [Assessor] <> ''")), 0)
        << "the students' own assessors are never written";

    // The title's tip shows it whole; nowhere else a tip.
    move_over(g, 1, 3);
    EXPECT_EQ(g->ToolTipText(), QStringLiteral("Standard 28101"));
    move_over(g, 1, 1);
    EXPECT_EQ(g->ToolTipText(), QString());
    move_over(g, 0, 3);
    EXPECT_EQ(g->ToolTipText(), QString());

    // Free text everywhere else.
    click_cell(g, 1, 3);
    EXPECT_NE(qobject_cast<QLineEdit*>(g->editor()), nullptr);
    g->FinishEditing(true);
    ui::script::answer(ui::vbOK);
    w()->Command10->click();
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("To adjust assessor details please visit Configuration / Popups / Assessors")});
}

TEST_F(CourseStandards, RemovingAStandardTellsHowManyStudentsHoldIt)
{
    stored_standard();
    course_unit(first_aid, QStringLiteral("497"), QStringLiteral("8"), db::Value());
    insert(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version]) "
                          "values (?, ?, '28101', '2')"),
           {kids[0], other_course});
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;

    // Nothing under the heading, an empty row or with the left button.
    click_cell(g, 0, 1, Qt::RightButton);
    click_cell(g, 5, 1, Qt::RightButton);
    EXPECT_TRUE(messages().isEmpty());

    ui::script::answer(ui::vbNo);
    click_cell(g, 1, 3, Qt::RightButton);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Remove standard 28101 from this course?") + kCR +
                                      QStringLiteral("Please note that 3 students are currently taking this unit as "
                                                     "part of this course") +
                                      kCR + QStringLiteral("If you proceed then their entries will be deleted")});
    EXPECT_EQ(filled_rows(g).size(), 2);

    ui::script::answer(ui::vbYes);
    click_cell(g, 1, 1, Qt::RightButton);
    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown()[0].style, ui::vbYesNo + ui::vbCritical);
    messages();
    EXPECT_EQ(filled_rows(g), QStringList{QStringLiteral("497|8|Standard 497|2|3||")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Course units] where [Unit] = '28101'")), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course units] where [Unit] = '28101'")), 1)
        << "another course's copy stays";

    // A standard nobody holds, never stored: asked plainly, taken out of the grid.
    g->setTextMatrix(2, 1, QStringLiteral("777"));
    ui::script::answer(ui::vbYes);
    click_cell(g, 2, 1, Qt::RightButton);
    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown()[0].style, ui::vbYesNo);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Remove standard 777 from this course?")});
    EXPECT_EQ(filled_rows(g).size(), 1);
}

// ================================================================ saving and the cost rule

TEST_F(CourseStandards, TheCostQuestionComesOnceARunAndCostsOf0AreFilled)
{
    stored_standard();
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;

    // The first student's own 99 differs: the question; No keeps it. The
    // others (0 and nothing) are filled without a question.
    ui::script::answer(ui::vbNo);
    edit_cell(g, 1, 7, QStringLiteral("20"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A course unit cost has changed.") + kCR +
                                      QStringLiteral("Do you wish to change it on students taking this course?")});
    EXPECT_EQ(copies(QStringLiteral("Cost")), QStringLiteral("99 / 20 / 20"));
    EXPECT_EQ(value(QStringLiteral("Select [Cost] from [Course units]")), QStringLiteral("20"));

    // Never again this run, not even in a window opened afresh.
    edit_cell(g, 1, 7, QStringLiteral("25"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(copies(QStringLiteral("Cost")), QStringLiteral("99 / 20 / 20"));
    open_window();
    choose_course(QStringLiteral("First Aid"));
    edit_cell(w()->vsfCourseunits, 1, 7, QStringLiteral("30"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(value(QStringLiteral("Select [Cost] from [Course units]")), QStringLiteral("30"));
}

TEST_F(CourseStandards, YesGivesEveryStudentTheCourseCost)
{
    stored_standard(db::Currency::fromDouble(5));
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::script::answer(ui::vbYes);
    edit_cell(w()->vsfCourseunits, 1, 7, QStringLiteral("12.5"));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(copies(QStringLiteral("Cost, Result")), QStringLiteral("12.5| / 12.5|A / 12.5|"));
}

TEST_F(CourseStandards, AChangedVersionTakesTheStudentsCopiesWithTheirResults)
{
    courses::bUnitcostasked = true;
    const qint64 id = stored_standard();
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;
    edit_cell(g, 1, 2, QStringLiteral("3"));
    EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("Workplace first aid v3"));
    EXPECT_EQ(g->TextMatrix(1, 0), QString::number(id)) << "the same course row, changed in place";
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select ID, Version from [Course units]")), QString::number(id) + "|3");
    w()->cmdClosesetupcourses->click();
    const QString k = QStringLiteral("%1|28101|3|");
    EXPECT_EQ(copies(), k.arg(kids[0]) + QStringLiteral("|99||| / ") + k.arg(kids[1]) +
                            QStringLiteral("A|0|01/03/2026|15/03/2026|INV7 / ") + k.arg(kids[2]) +
                            QStringLiteral("||||"));
}

// No version stands for a copy to be deleted: a course standard at version
// 99 (a version the window takes) keeps every student's copy with its
// result, and only the copies it replaces go.
TEST_F(CourseStandards, AVersionOf99KeepsTheStudentsCopiesAndTheirResults)
{
    courses::bUnitcostasked = true;
    unit(QStringLiteral("28101"), 99);
    stored_standard();
    // Ngata holds an earlier copy with her result, which the course's copy
    // takes over; Tane a copy of 99 in another course, which is his.
    sql(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], [Result]) "
                       "values (%1, %2, '28101', '1', 'M'), (%3, %4, '28101', '99', 'E')")
            .arg(kids[0])
            .arg(first_aid)
            .arg(kids[2])
            .arg(other_course));
    open_window();
    choose_course(QStringLiteral("First Aid"));
    edit_cell(w()->vsfCourseunits, 1, 2, QStringLiteral("99"));
    ASSERT_EQ(w()->vsfCourseunits->TextMatrix(1, 2), QStringLiteral("99"));
    w()->cmdClosesetupcourses->click();
    EXPECT_EQ(copies(QStringLiteral("[Student ID], [Course ID], Unit, Version, Result")),
              QStringLiteral("%1|%4|28101|99|M / %2|%4|28101|99|A / %3|%4|28101|99| / %3|%5|28101|99|E")
                  .arg(kids[0])
                  .arg(kids[1])
                  .arg(kids[2])
                  .arg(first_aid)
                  .arg(other_course));
}

TEST_F(CourseStandards, AnEditedNumberLeavesTheCopiesOfTheEarlierStandard)
{
    courses::bUnitcostasked = true;
    const qint64 id = stored_standard();
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;
    edit_cell(g, 1, 1, QStringLiteral("123"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select ID, Unit, Version from [Course units]")),
              QString::number(id) + QStringLiteral("|123|2"));
    // Each student keeps 28101 with its result and is given 123 beside it.
    const QString k = QStringLiteral("%1|%2|2|%3");
    QStringList expected;
    for (size_t i = 0; i < kids.size(); ++i)
        expected << k.arg(kids[i]).arg(28101).arg(i == 1 ? QStringLiteral("A") : QString())
                 << k.arg(kids[i]).arg(123).arg(QString());
    EXPECT_EQ(copies(QStringLiteral("[Student ID], Unit, Version, Result")), expected.join(QStringLiteral(" / ")));
}

TEST_F(CourseStandards, ClosingPassesOverARowWithoutAVersion)
{
    courses::bUnitcostasked = true;
    stored_standard();
    open_window();
    choose_course(QStringLiteral("First Aid"));
    edit_cell(w()->vsfCourseunits, 1, 2, QString());
    ASSERT_TRUE(w()->vsfCourseunits->TextMatrix(1, 2).isEmpty());
    // The row is not stored without its version: closing asks first.
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    w()->cmdClosesetupcourses->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Row 1 of the course's standards is not stored: a standard needs "
                                                     "its number and version.\r\rGo on, and lose what is not stored?")});
    EXPECT_TRUE(w()->unloaded());
    EXPECT_EQ(copies(QStringLiteral("Version, Result")), QStringLiteral("2| / 2|A / 2|"));
}

// A standard the file holds without a version is no typing to lose: closing
// goes without a question. A cost typed in its row is not stored (the row
// needs its version), and closing asks before it goes.
TEST_F(CourseStandards, AStoredRowWithoutAVersionIsAskedAboutOnlyOnceChanged)
{
    courses::bUnitcostasked = true;
    course_unit(first_aid, QStringLiteral("28101"), QString(), db::Currency::fromDouble(0));
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::script::clear_shown();
    w()->cmdClosesetupcourses->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(w()->unloaded());

    open_window();
    choose_course(QStringLiteral("First Aid"));
    edit_cell(w()->vsfCourseunits, 1, 7, QStringLiteral("20"));
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    w()->cmdClosesetupcourses->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Row 1 of the course's standards is not stored: a standard needs "
                                                     "its number and version.\r\rGo on, and lose what is not stored?")});
    EXPECT_FALSE(w()->unloaded());
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Cost from [Course units]")), QStringLiteral("0"));
}

TEST_F(CourseStandards, ClosingKeepsOneCopyOfTheCourseVersionAndNoResultIsLost)
{
    course_unit(first_aid, QStringLiteral("28101"), QStringLiteral("3"), db::Value());
    // Ngata: versions 2 (with her result) and 3; Parata: 1 and 2; Tane: 2,
    // and a copy of another course at 99, left as it is.
    const auto copy = [&](qint64 kid, qint64 course, const char* version, const char* result, const char* given) {
        insert(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], "
                              "[Result], [Date given], [Completed]) values (?, ?, '28101', ?, ?, ?, ?)"),
               {kid, course, QString::fromLatin1(version), QString::fromLatin1(result), QString::fromLatin1(given),
                QString::fromLatin1(given).isEmpty() ? 0 : -1});
    };
    copy(kids[0], first_aid, "2", "M", "02/04/2026");
    copy(kids[0], first_aid, "3", "", "");
    copy(kids[1], first_aid, "1", "A", "");
    copy(kids[1], first_aid, "2", "", "05/05/2026");
    copy(kids[2], first_aid, "2", "", "");
    copy(kids[2], other_course, "99", "", "");
    open_window();
    choose_course(QStringLiteral("First Aid"));
    w()->cmdClosesetupcourses->click();
    EXPECT_EQ(copies(QStringLiteral("[Student ID], [Course ID], Version, Result, [Date given], Completed")),
              QStringLiteral("%1|%4|3|M|02/04/2026|-1 / %2|%4|3|A|05/05/2026|-1 / %3|%4|3|||0 / %3|%5|99|||0")
                  .arg(kids[0])
                  .arg(kids[1])
                  .arg(kids[2])
                  .arg(first_aid)
                  .arg(other_course));
}

// Closing brings the students' copies to the course's version in one write:
// its first write (a copy's row) or its last (the copies it replaces taken
// out) refused changes no copy and is told once; the window closes all the
// same, and the next closing realigns them.
TEST_F(CourseStandards, ClosingsRealignmentRefusedAtItsFirstOrLastWriteChangesNoCopy)
{
    course_unit(first_aid, QStringLiteral("28101"), QStringLiteral("3"), db::Value());
    for (const auto& [kid, version, result] : {std::tuple{kids[0], "2", "M"}, std::tuple{kids[0], "3", ""},
                                               std::tuple{kids[2], "2", ""}})
        insert(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], "
                              "[Result]) values (?, ?, '28101', ?, ?)"),
               {kid, first_aid, QString::fromLatin1(version), QString::fromLatin1(result)});
    for (const char* refused : {"before update on [Student course units]", "before delete on [Student course units]"}) {
        SCOPED_TRACE(refused);
        const QString before = testing_support::sqlite3_dump(year_);
        sql(testing_support::refusing_trigger(QLatin1String(refused)));
        open_window();
        choose_course(QStringLiteral("First Aid"));
        ui::script::answer(ui::vbOK);   // the error's report
        w()->cmdClosesetupcourses->click();
        sql(QStringLiteral("Drop trigger refuse"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "no copy half-realigned";
        expect_error_report();
        EXPECT_FALSE(w()->isVisible());
    }
    open_window();
    choose_course(QStringLiteral("First Aid"));
    w()->cmdClosesetupcourses->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(copies(QStringLiteral("[Student ID], Version, Result")),
              QStringLiteral("%1|3|M / %2|3|").arg(kids[0]).arg(kids[2]));
}

TEST_F(CourseStandards, ClosingWithoutAStoredCourseChangesNoCopy)
{
    insert(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version]) "
                          "values (?, ?, '28101', '99')"),
           {kids[0], first_aid});
    open_window();
    w()->cmdAddnewcourse->click();
    w()->cmdClosesetupcourses->click();
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course units]")), 1);
}

TEST_F(CourseStandards, AFailureMidSaveLeavesEveryTableAsItWas)
{
    courses::bUnitcostasked = true;
    stored_standard();
    const QString before = copies() + QStringLiteral(" # ") +
                           sqlite3_reads(QStringLiteral("select * from [Course units] order by ID"));
    // The third student's copy of a new standard is refused.
    sql(QStringLiteral("Create trigger refuse before insert on [Student course units] when new.[Student ID] = %1 "
                       "begin select raise(abort, 'refused'); end")
            .arg(kids[2]));
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseunits;
    edit_cell(g, 2, 1, QStringLiteral("497"));
    ui::script::answer(ui::vbOK);
    edit_cell(g, 2, 2, QStringLiteral("8"));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(errors_.size(), 1);
    errors_.clear();
    EXPECT_EQ(copies() + QStringLiteral(" # ") + sqlite3_reads(QStringLiteral("select * from [Course units] order by ID")),
              before);
    EXPECT_TRUE(g->TextMatrix(2, 0).isEmpty()) << "no key for a row not stored";
}

// Editing a standard's title or an assessment's name writes that and nothing
// else: every cost stays as stored (a cost of 2.675 shows 2.68), no cost
// question is put, and a row left as it was is not written. A student who
// lacks a standard is still given it.
TEST_F(CourseStandards, ATitleOrANameEditedLeavesEveryCostAsStored)
{
    const db::Value cost = db::Currency::fromDouble(2.675);
    course_unit(first_aid, QStringLiteral("28101"), QStringLiteral("2"), cost);
    course_unit(first_aid, QStringLiteral("497"), QStringLiteral("8"), cost);
    course_other(first_aid, QStringLiteral("First aid"), QStringLiteral("FIR01"), cost);
    for (qint64 k : kids) {
        for (const char* unit : {"28101", "497"}) {
            if (k == kids[2] && QLatin1String(unit) == QLatin1String("497"))
                continue;   // the last student lacks this one
            insert(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], "
                                  "[Title], [Result], [Cost]) values (?, ?, ?, ?, 'Standard', 'A', ?)"),
                   {k, first_aid, QString::fromLatin1(unit),
                    QLatin1String(unit) == QLatin1String("497") ? QStringLiteral("8") : QStringLiteral("2"), cost});
        }
        insert(QStringLiteral("Insert into [Student course others] ([Student ID], [Course ID], [Certificate], "
                              "[Abbreviation], [Result], [Cost]) values (?, ?, 'First aid', 'FIR01', 'Y', ?)"),
               {k, first_aid, cost});
    }
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* units = w()->vsfCourseunits;
    ui::FlexGrid* others = w()->vsfCourseother;
    EXPECT_EQ(units->TextMatrix(2, 7), QStringLiteral("2.68"));

    // Into a cost and out again, then a title typed: nothing is asked.
    click_cell(units, 2, 7);
    ASSERT_TRUE(units->isEditing());
    edit_cell(units, 1, 3, QStringLiteral("Workplace first aid"));
    click_cell(others, 1, 3);
    ASSERT_TRUE(others->isEditing());
    edit_cell(others, 1, 1, QStringLiteral("First aid level 2"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QStringLiteral(" / ")).toStdString();

    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Unit, Title, Level, Credits, Cost from [Course units] order by ID")),
              QStringLiteral("28101|Workplace first aid|2|3|2.675 / 497|Standard 497|2|3|2.675"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Certificate, Abbreviation, Cost from [Course others]")),
              QStringLiteral("First aid level 2|FIR01|2.675"));
    const QString k = QStringLiteral("%1|");
    QStringList unitCopies, otherCopies;
    for (qint64 kid : kids) {
        unitCopies << k.arg(kid) + QStringLiteral("28101|Workplace first aid|A|2.675");
        unitCopies << k.arg(kid) + (kid == kids[2] ? QStringLiteral("497|Standard 497||2.675")
                                                   : QStringLiteral("497|Standard|A|2.675"));
        otherCopies << k.arg(kid) + QStringLiteral("First aid level 2|Y|2.675");
    }
    EXPECT_EQ(copies(QStringLiteral("[Student ID], Unit, Title, Result, Cost")), unitCopies.join(QStringLiteral(" / ")));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select [Student ID], Certificate, Result, Cost from [Student course others] "
                                           "order by [Student ID], ID")),
              otherCopies.join(QStringLiteral(" / ")));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Defaults] where [Description] = 'Costs changed'")), 0);
}

// A typed cost is an amount (as New Zealand English writes it: "$", thousands
// commas) or nothing: anything else is refused and the cell given back what
// it held. Both grids read the same way.
TEST_F(CourseStandards, TypedCostsAreExactAmounts)
{
    courses::bUnitcostasked = true;
    courses::bOthercostasked = true;
    stored_standard(db::Currency::fromDouble(5));
    course_other(first_aid, QStringLiteral("First aid"), QStringLiteral("FIR01"), db::Currency::fromDouble(5));
    open_window();
    choose_course(QStringLiteral("First Aid"));
    const struct {
        ui::FlexGrid* grid;
        int col;
        const char* table;
    } grids[] = {{w()->vsfCourseunits, 7, "Course units"}, {w()->vsfCourseother, 3, "Course others"}};
    const struct {
        const char* typed;
        bool refused;
        const char* stored;
    } cases[] = {{"1e30", true, "5"}, {"1,500", false, "1500"}, {"abc", true, "1500"}, {"$25", false, "25"}};
    for (const auto& grid : grids) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(grid.table) + " " + c.typed);
            const QString before = grid.grid->TextMatrix(1, grid.col);
            if (c.refused)
                ui::script::answer(ui::vbOK);
            edit_cell(grid.grid, 1, grid.col, QString::fromLatin1(c.typed));
            EXPECT_EQ(messages(), c.refused ? QStringList{QStringLiteral("Invalid cost - please re-enter")}
                                            : QStringList{});
            EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QStringLiteral(" / ")).toStdString();
            if (c.refused)
                EXPECT_EQ(grid.grid->TextMatrix(1, grid.col), before);
            EXPECT_EQ(sqlite3_reads(QStringLiteral("select Cost from [%1]").arg(QString::fromLatin1(grid.table))),
                      QString::fromLatin1(c.stored));
        }
    }
    // A standard's cost stays as typed; an assessment's is shown as money.
    EXPECT_EQ(w()->vsfCourseunits->TextMatrix(1, 7), QStringLiteral("$25"));
    EXPECT_EQ(w()->vsfCourseother->TextMatrix(1, 3), QStringLiteral("25.00"));
    // A student without a cost of her own is given the course's: the first
    // one taken, 1,500.
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Cost from [Student course units] where [Student ID] = %1").arg(kids[2])),
              QStringLiteral("1500"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Cost from [Student course others] where [Student ID] = %1").arg(kids[2])),
              QStringLiteral("1500"));
}

// ================================================================ other assessments
// ================================================================ other assessments

TEST_F(CourseStandards, OtherAssessmentsGetCodesAndTheirCosts)
{
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* g = w()->vsfCourseother;
    edit_cell(g, 1, 1, QStringLiteral("First aid certificate"));
    edit_cell(g, 2, 1, QStringLiteral("Fire safety"));
    edit_cell(g, 3, 1, QStringLiteral("IT"));
    EXPECT_EQ(filled_rows(g), (QStringList{"First aid certificate|FIR01|", "Fire safety|FIR02|", "IT|IT01|"}));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Certificate, Abbreviation, Cost from [Course others] order by ID")),
              QStringLiteral("First aid certificate|FIR01|0 / Fire safety|FIR02|0 / IT|IT01|0"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course others]")), 9);

    // A cost of a row with its code: formatted, "Costs changed" stored.
    edit_cell(g, 1, 3, QStringLiteral("45.5"));
    EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("45.50"));
    EXPECT_EQ(value(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Costs changed'")),
              QStringLiteral("True"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select distinct Cost from [Student course others] where Certificate "
                                           "like 'First%'")),
              QStringLiteral("45.5"))
        << "costs of 0 are filled";

    // A long objective is cut to what its column holds at its first edit.
    edit_cell(g, 4, 1, QString(49, QLatin1Char('x')) + QStringLiteral("  "));
    EXPECT_EQ(g->TextMatrix(4, 1), QString(49, QLatin1Char('x')));

    // Removal counts the students' entries of the objective.
    ui::script::answer(ui::vbYes);
    click_cell(g, 3, 2, Qt::RightButton);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Remove assessment IT from this course?") + kCR +
                                      QStringLiteral("Please note that 3 students are currently taking this "
                                                     "assessment as part of this course") +
                                      kCR + QStringLiteral("If you proceed then their entries will be deleted")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course others] where [Certificate] = 'IT'")), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Course others] where [Certificate] = 'IT'")), 0);
    EXPECT_EQ(g->TextMatrix(3, 1), QString(49, QLatin1Char('x')));
}

// A removal asked about, of a standard or an assessment, taken by students
// or by none: every answer but Yes (No, Escape, the close box) leaves the
// row in the grid and the whole file as it was; Yes takes the row and the
// students' copies out.
TEST_F(CourseStandards, EveryAnswerButYesToARemovalKeepsTheRowAndTheFile)
{
    using testing_support::Answer;
    struct Kind {
        const char* what;
        ui::FlexGrid* (*grid)(frmCVSetcourses*);
        const char* table;
        const char* copies;
    };
    const Kind kinds[] = {
        {"a standard", [](frmCVSetcourses* w) { return w->vsfCourseunits; }, "Course units", "Student course units"},
        {"an assessment", [](frmCVSetcourses* w) { return w->vsfCourseother; }, "Course others",
         "Student course others"},
    };
    for (const Kind& k : kinds) {
        for (const bool taken : {true, false}) {
            for (const Answer a : {Answer::No, Answer::Escape, Answer::Close, Answer::Yes}) {
                SCOPED_TRACE(testing::Message() << k.what << (taken ? ", taken" : ", taken by none") << ", "
                                                << testing_support::answer_name(a));
                for (const char* t : {"Course units", "Student course units", "Course others", "Student course others"})
                    sql(QStringLiteral("Delete from [%1]").arg(QString::fromLatin1(t)));
                if (QLatin1String(k.table) == QLatin1String("Course units")) {
                    if (taken)
                        stored_standard();
                    else
                        course_unit(first_aid, QStringLiteral("28101"), QStringLiteral("2"), db::Value());
                } else {
                    course_other(first_aid, QStringLiteral("First aid"), QStringLiteral("FIR01"), db::Value());
                    for (qint64 kid : kids)
                        if (taken)
                            insert(QStringLiteral("Insert into [Student course others] ([Student ID], [Course ID], "
                                                  "[Certificate], [Abbreviation]) values (?, ?, 'First aid', 'FIR01')"),
                                   {kid, first_aid});
                }
                open_window();
                choose_course(QStringLiteral("First Aid"));
                ui::FlexGrid* g = k.grid(w());
                const QStringList shown = filled_rows(g);
                ASSERT_EQ(shown.size(), 1);
                const QString before = testing_support::sqlite3_dump(year_);
                testing_support::give(a);
                click_cell(g, 1, 1, Qt::RightButton);
                ASSERT_EQ(messages().size(), 1);
                EXPECT_EQ(ui::script::pending(), 0);
                EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QStringLiteral(" / ")).toStdString();
                const QString rows = QStringLiteral("Select count(*) from [%1]");
                if (a != Answer::Yes) {
                    EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
                    EXPECT_EQ(filled_rows(g), shown);
                    continue;
                }
                EXPECT_EQ(count(rows.arg(QString::fromLatin1(k.table))), 0);
                EXPECT_EQ(count(rows.arg(QString::fromLatin1(k.copies))), 0);
                EXPECT_TRUE(filled_rows(g).isEmpty());
            }
        }
    }
}

TEST_F(CourseStandards, AnAssessmentCostTypedWhileTheFileIsHeldIsToldOnce)
{
    ui::FlexGrid* g = first_aid_certificate_named();
    const QString stored = sqlite3_reads(kOtherAssessments);
    {
        testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
        ASSERT_TRUE(away.ready());
        edit_cell(g, 1, 3, QStringLiteral("45.5"));
        away.told_once(w(), errors_);
        errors_.clear();
    }
    EXPECT_EQ(sqlite3_reads(kOtherAssessments), stored);
    EXPECT_EQ(count(kCostsChangedMarks), 0);

    // With the file back the same edit stores the cost and the mark.
    edit_cell(g, 1, 3, QStringLiteral("45.5"));
    EXPECT_EQ(sqlite3_reads(kOtherAssessments), QStringLiteral("First aid certificate|FIR01|45.5"));
    EXPECT_EQ(count(kCostsChangedMarks), 1);
    EXPECT_TRUE(messages().isEmpty());
}

// An assessment's cost typed stores the mark that costs changed and the
// assessment's row as one write: its first write (the mark) or its last
// (the row) refused stores neither and is told once; with the file taking
// it the same edit stores both.
TEST_F(CourseStandards, AnAssessmentCostAndItsCostsMarkAreStoredWholeOrNotAtAll)
{
    ui::FlexGrid* g = first_aid_certificate_named();
    messages();
    for (const char* refused : {"before insert on [Defaults]", "before update on [Course others]"}) {
        SCOPED_TRACE(refused);
        const QString before = testing_support::sqlite3_dump(year_);
        sql(testing_support::refusing_trigger(QLatin1String(refused)));
        ui::script::answer(ui::vbOK);   // the error's report
        edit_cell(g, 1, 3, QStringLiteral("45.5"));
        sql(QStringLiteral("Drop trigger refuse"));
        expect_error_report();
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
    }
    edit_cell(g, 1, 3, QStringLiteral("45.5"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(sqlite3_reads(kOtherAssessments), QStringLiteral("First aid certificate|FIR01|45.5"));
    EXPECT_EQ(count(kCostsChangedMarks), 1);
}

// Every edit of the two grids that writes several rows (the course's row and
// its students' copies) is one write: its first write or its last refused
// stores nothing of it, is told once and leaves a row that was to go in the
// grid; the same edit with the file taking it stores the whole.
TEST_F(CourseStandards, EachEditOfSeveralWritesIsStoredWholeOrNotAtAll)
{
    courses::bUnitcostasked = true;
    courses::bOthercostasked = true;
    stored_standard();
    course_other(first_aid, QStringLiteral("First aid"), QStringLiteral("FIR01"), db::Value());
    for (qint64 kid : kids)
        insert(QStringLiteral("Insert into [Student course others] ([Student ID], [Course ID], [Certificate], "
                              "[Abbreviation]) values (?, ?, 'First aid', 'FIR01')"),
               {kid, first_aid});
    open_window();
    choose_course(QStringLiteral("First Aid"));
    ui::FlexGrid* units = w()->vsfCourseunits;
    ui::FlexGrid* others = w()->vsfCourseother;
    const QString last = QStringLiteral("before %1 on [%2] when new.[Student ID] = %3");
    const struct {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> act;
        QString first;   // the trigger that refuses its first write
        QString last;    // and its last
        bool asks;       // a question answered Yes before it writes
        QString stored;  // a query of what the edit stores, and its answer
        QString holds;
    } cases[] = {
        {"a standard's cost typed", [] {}, [&] { edit_cell(units, 1, 7, QStringLiteral("20")); },
         QStringLiteral("before update on [Course units]"),
         last.arg(QLatin1String("update"), QLatin1String("Student course units")).arg(kids[2]), false,
         QStringLiteral("select group_concat(Cost) from (select Cost from [Course units] union all select Cost from "
                        "[Student course units] order by 1)"),
         QStringLiteral("20,20,20,99")},
        {"a standard added", [&] { edit_cell(units, 2, 1, QStringLiteral("497")); },
         [&] { edit_cell(units, 2, 2, QStringLiteral("8")); }, QStringLiteral("before insert on [Course units]"),
         last.arg(QLatin1String("insert"), QLatin1String("Student course units")).arg(kids[2]), false,
         QStringLiteral("select count(*) from [Course units] where Unit = '497'; select count(*) from "
                        "[Student course units] where Unit = '497'"),
         QStringLiteral("1 / 3")},
        {"an assessment's cost typed", [] {}, [&] { edit_cell(others, 1, 3, QStringLiteral("12")); },
         QStringLiteral("before insert on [Defaults]"),
         last.arg(QLatin1String("update"), QLatin1String("Student course others")).arg(kids[2]), false,
         QStringLiteral("select group_concat(Cost) from (select Cost from [Course others] union all select Cost from "
                        "[Student course others])"),
         QStringLiteral("12,12,12,12")},
        {"an assessment added", [] {}, [&] { edit_cell(others, 2, 1, QStringLiteral("Safe lifting")); },
         QStringLiteral("before insert on [Course others]"),
         last.arg(QLatin1String("insert"), QLatin1String("Student course others")).arg(kids[2]), false,
         QStringLiteral("select count(*) from [Student course others] where Certificate = 'Safe lifting'"),
         QStringLiteral("3")},
        {"a standard removed", [] {}, [&] { click_cell(units, 1, 1, Qt::RightButton); },
         QStringLiteral("before delete on [Course units]"), QStringLiteral("before delete on [Student course units]"),
         true, QStringLiteral("select count(*) from [Student course units] where Unit = '28101'"),
         QStringLiteral("0")},
        {"an assessment removed", [] {}, [&] { click_cell(others, 1, 1, Qt::RightButton); },
         QStringLiteral("before delete on [Course others]"), QStringLiteral("before delete on [Student course others]"),
         true, QStringLiteral("select count(*) from [Student course others] where Certificate = 'First aid'"),
         QStringLiteral("0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        messages();
        for (const QString& refused : {c.first, c.last}) {
            SCOPED_TRACE(refused.toStdString());
            const QStringList shown = filled_rows(units) + filled_rows(others);
            testing_support::act_refused(year_, [&](const QString& q) { sql(q); },
                                         testing_support::refusing_trigger(refused), c.asks,
                                         [&] { c.act(); });
            EXPECT_EQ(messages().size(), c.asks ? 2 : 1);
            EXPECT_EQ(errors_.size(), 1) << "told once";
            errors_.clear();
            if (c.asks)
                EXPECT_EQ(filled_rows(units) + filled_rows(others), shown) << "the row stays";
        }
        if (c.asks)
            ui::script::answer(ui::vbYes);
        c.act();
        EXPECT_EQ(messages().size(), c.asks ? 1 : 0);
        EXPECT_TRUE(errors_.isEmpty());
        EXPECT_EQ(sqlite3_reads(c.stored), c.holds);
    }
}

TEST_F(CourseStandards, AnEditedObjectiveKeepsItsRowAndTheStudentsResults)
{
    const qint64 id = course_other(first_aid, QStringLiteral("First aid"), QStringLiteral("FIR01"), db::Value());
    insert(QStringLiteral("Insert into [Student course others] ([Student ID], [Course ID], [Certificate], "
                          "[Abbreviation], [Result]) values (?, ?, 'First aid', 'FIR01', 'Y')"),
           {kids[0], first_aid});
    open_window();
    choose_course(QStringLiteral("First Aid"));
    edit_cell(w()->vsfCourseother, 1, 1, QStringLiteral("First aid level 2"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select ID, Certificate from [Course others]")),
              QString::number(id) + QStringLiteral("|First aid level 2"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Certificate, Result from [Student course others] where "
                                           "[Student ID] = %1")
                                .arg(kids[0])),
              QStringLiteral("First aid level 2|Y"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course others]")), 3);
}

TEST_F(CourseStandards, CodesGoOnWithThreeDigitsOnceAPrefixsHundredAreTaken)
{
    for (int n = 0; n < 100; ++n)
        course_other(other_course, QStringLiteral("Firearms"), QStringLiteral("FIR%1").arg(n, 2, 10, QLatin1Char('0')),
                     db::Value());
    EXPECT_EQ(courses::make_code(*basCV::dbYear, QStringLiteral("First aid")), QStringLiteral("FIR100"));
    course_other(other_course, QStringLiteral("Firearms"), QStringLiteral("FIR100"), db::Value());
    EXPECT_EQ(courses::make_code(*basCV::dbYear, QStringLiteral("fire")), QStringLiteral("FIR101"));
    EXPECT_EQ(courses::make_code(*basCV::dbYear, QStringLiteral("  x")), QStringLiteral("X01"));
    // Apostrophes reach the database as values.
    open_window();
    choose_course(QStringLiteral("First Aid"));
    edit_cell(w()->vsfCourseother, 1, 1, QStringLiteral("St John's First Aid"));
    EXPECT_EQ(w()->vsfCourseother->TextMatrix(1, 2), QStringLiteral("ST01"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Student course others] where [Certificate] = ?"),
                    {QStringLiteral("St John's First Aid")}),
              3);
}

}  // namespace
