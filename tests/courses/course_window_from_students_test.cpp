// "Specify Courses" on the students window: the course window opened for the
// current student, and the students window shown again when it closes.
#include "courses/frmCVSetcourses.h"
#include "students/students_fixture.h"

#include <QTimer>

using students_testing::HookedStudents;
using students_testing::StudentsTest;

namespace {

class CourseWindowFromStudents : public StudentsTest {
protected:
    // Runs `steps` on the course window once it is up and modal, then
    // closes it with its "Close" button.
    static void when_open(std::function<void(frmCVSetcourses*)> steps, int tries = 50)
    {
        QTimer::singleShot(0, [steps = std::move(steps), tries] {
            auto* w = qobject_cast<frmCVSetcourses*>(QApplication::activeModalWidget());
            if (!w) {
                if (tries > 0)
                    when_open(steps, tries - 1);
                else
                    ADD_FAILURE() << "the course window never came up";
                return;
            }
            steps(w);
            w->cmdClosesetupcourses->click();
        });
    }
};

TEST_F(CourseWindowFromStudents, TheWindowOpensForTheStudentShownAndShowsItAgain)
{
    QFile vps(path(QStringLiteral("vps.txt")));
    ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
    vps.write("28101* x    \r\n");
    vps.close();
    const std::int32_t kid = add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"));
    HookedStudents* s = open_students();
    pick(s, QStringLiteral("Ngata"));
    ASSERT_EQ(s->lCurrstudent, kid);
    s->calls.clear();

    std::int32_t given = -1;
    when_open([&](frmCVSetcourses* w) {
        given = w->lcurrid;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Configure Courses"));
    });
    click(s->cmdSetupcourses);
    EXPECT_EQ(given, kid);
    EXPECT_TRUE(s->calls.contains(QStringLiteral("display_courses")));
    EXPECT_EQ(s->vsiStudent->currentIndex(), 2) << "the Courses tab";
    EXPECT_EQ(s->txtName->text(), QStringLiteral("Ngata"));
}

TEST_F(CourseWindowFromStudents, AStudentNotYetSavedIsLeftAsTyped)
{
    QFile vps(path(QStringLiteral("vps.txt")));
    ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
    vps.close();
    HookedStudents* s = open_students();
    click(s->cmdAddnew);
    type_into(s->txtName, QStringLiteral("Parata"));
    ASSERT_LT(s->lCurrstudent, 1);
    s->calls.clear();
    when_open([](frmCVSetcourses*) {});
    click(s->cmdSetupcourses);
    EXPECT_EQ(s->txtName->text(), QStringLiteral("Parata"));
    EXPECT_FALSE(s->calls.contains(QStringLiteral("display_courses")));
}

TEST_F(CourseWindowFromStudents, ACourseMadeInTheWindowIsOfferedAsItCloses)
{
    QFile vps(path(QStringLiteral("vps.txt")));
    ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
    vps.close();
    add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"));
    HookedStudents* s = open_students();
    pick(s, QStringLiteral("Ngata"));
    ASSERT_EQ(s->cmbCourses->findText(QStringLiteral("Barista Level 2")), -1);
    // Made while the window is up (the window's own saving is tested with
    // the window).
    when_open([this](frmCVSetcourses*) { sql(QStringLiteral("insert into [Courses] ([Course]) values ('Barista Level 2')")); });
    click(s->cmdSetupcourses);
    EXPECT_GE(s->cmbCourses->findText(QStringLiteral("Barista Level 2")), 0);
}

}  // namespace
