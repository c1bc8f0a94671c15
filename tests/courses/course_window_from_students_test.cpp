// "Specify Courses" on the students window: the course window opened for the
// current student, and the students window shown again when it closes.
#include "courses/frmCVSetcourses.h"
#include "students/students_fixture.h"
#include "support/year_out_of_reach.h"

#include <QTimer>

using students_testing::HookedStudents;
using students_testing::StudentsTest;
using testing_support::Gone;
using testing_support::YearOutOfReach;

namespace {

class CourseWindowFromStudents : public StudentsTest {
protected:
    // Runs `steps` on the course window once it is up and modal, then
    // closes it with its "Close" button (unless the steps close it).
    static void when_open(std::function<void(frmCVSetcourses*)> steps, bool thenClose = true, int tries = 50)
    {
        QTimer::singleShot(0, [steps = std::move(steps), thenClose, tries, test = tests_] {
            // A window awaited by a test that has ended is no business of
            // the next test's.
            if (test != tests_)
                return;
            auto* w = qobject_cast<frmCVSetcourses*>(QApplication::activeModalWidget());
            if (!w) {
                if (tries > 0)
                    when_open(steps, thenClose, tries - 1);
                else
                    ADD_FAILURE() << "the course window never came up";
                return;
            }
            steps(w);
            if (thenClose)
                w->cmdClosesetupcourses->click();
        });
    }

    void TearDown() override
    {
        ++tests_;
        StudentsTest::TearDown();
    }

private:
    static inline int tests_ = 0;
};

// Closes a course window by its "Close" as soon as it comes up, and tells
// whether one came. (A timer of the case's own: it ends with the case, when
// no window came, and looks at no case after it.)
class CourseWindowCloser {
public:
    CourseWindowCloser()
    {
        poll_.setInterval(0);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* cw = qobject_cast<frmCVSetcourses*>(QApplication::activeModalWidget())) {
                opened = true;
                poll_.stop();
                cw->cmdClosesetupcourses->click();
            }
        });
        poll_.start();
    }
    bool opened = false;

private:
    QTimer poll_;
};

TEST_F(CourseWindowFromStudents, TheWindowOpensForTheStudentShownAndShowsItAgain)
{
    QFile vps(path(QStringLiteral("vps.txt")));
    ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
    vps.write("28101* x    \r\n");
    vps.close();
    const std::int64_t kid = add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"));
    HookedStudents* s = open_students();
    pick(s, QStringLiteral("Ngata"));
    ASSERT_EQ(s->lCurrstudent, kid);
    s->calls.clear();

    std::int64_t given = -1;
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

TEST_F(CourseWindowFromStudents, EditsOfAStoredStudentAreOfferedForSavingFirst)
{
    QFile vps(path(QStringLiteral("vps.txt")));
    ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
    vps.close();
    const std::int64_t kid = add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"));
    const struct {
        const char* name;
        bool clearName;     // the family name emptied: the save refuses
        int answer;
        bool opens;
        const char* stored;
        const char* shown;  // the first names on show afterwards
        bool unsaved;       // the save button still light red
    } cases[] = {
        {"yes", false, ui::vbYes, true, "'Hone'", "Hone", false},
        {"no", false, ui::vbNo, true, "'Aroha'", "Aroha", false},
        {"yes, refused", true, ui::vbYes, false, "'Aroha'", "Hone", true},
        // Only No throws the edit away: the question left opens nothing.
        {"escape", false, ui::script::kEscape, false, "'Aroha'", "Hone", true},
        {"close box", false, ui::script::kCloseBox, false, "'Aroha'", "Hone", true},
    };
    for (const auto& c : cases) {
        HookedStudents* s = open_students();
        pick(s, QStringLiteral("Ngata"));
        ASSERT_EQ(s->lCurrstudent, kid);
        type_into(s->txtFirstnames, QStringLiteral("Hone"));
        if (c.clearName)
            s->txtName->clear();
        ASSERT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);
        ui::script::clear_shown();
        ui::script::answer(c.answer);
        if (c.clearName)
            ui::script::answer(ui::vbOK);
        // The course window closed at once if it comes up.
        CourseWindowCloser closer;
        click(s->cmdSetupcourses);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui::script::messages().value(0), QStringLiteral("Save changes to the student?")) << c.name;
        EXPECT_EQ(closer.opened, c.opens) << c.name;
        EXPECT_EQ(sqlite3(QStringLiteral("select [First names] from Students where ID = %1").arg(kid)),
                  QString::fromLatin1(c.stored))
            << c.name;
        EXPECT_EQ(s->txtFirstnames->text(), QString::fromLatin1(c.shown)) << c.name;
        EXPECT_EQ(ui::back_colour(s->cmdSave) == ui::kLightRed, c.unsaved) << c.name;
        sql(QStringLiteral("update Students set [First names] = 'Aroha' where ID = ?"), {kid});
        // A fresh program for the next case.
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ends a course window that comes up, as a user who cannot get on with it
// would have to, and tells whether one came: a window that opened after a
// failure would otherwise wait for a click no test gives.
class CourseWindowWatch {
public:
    CourseWindowWatch()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* w = qobject_cast<frmCVSetcourses*>(QApplication::activeModalWidget())) {
                came = true;
                w->done(QDialog::Rejected);
            }
        });
        timer_.start();
    }
    bool came = false;

private:
    QTimer timer_;
};

// The student is shown afresh when the window closes: an edit of the
// placement shown is offered for saving before the window opens, and only
// No drops it; the question left opens nothing and keeps the edit.
TEST_F(CourseWindowFromStudents, AnEditOfThePlacementShownIsOfferedForSavingFirst)
{
    QFile vps(path(QStringLiteral("vps.txt")));
    ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
    vps.close();
    const std::int64_t kid = add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"));
    sql(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Area of Study], [Comment]) "
                       "values (?, 'Barista', 'Construction', 'Keen')"),
        {kid});
    const QString comment = QStringLiteral("select Comment from Placements");
    const struct {
        const char* name;
        int answer;
        bool opens;
        const char* stored;
    } cases[] = {
        {"yes", ui::vbYes, true, "'Keen!'"},
        {"no", ui::vbNo, true, "'Keen'"},
        {"escape", ui::script::kEscape, false, "'Keen'"},
        {"close box", ui::script::kCloseBox, false, "'Keen'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HookedStudents* s = open_students();
        pick(s, QStringLiteral("Ngata"));
        s->show_tab(1);
        QCoreApplication::processEvents();
        const auto row = s->vsfPlacements->target(1, 1);
        ASSERT_TRUE(row.widget);
        QTest::mouseClick(row.widget, Qt::LeftButton, Qt::NoModifier, row.pos);
        QCoreApplication::processEvents();
        ASSERT_EQ(s->txtPlacement->text(), QStringLiteral("Barista"));
        focus(s->txtComment);
        key(Qt::Key_End);
        QTest::keyClicks(s->txtComment, QStringLiteral("!"));
        ASSERT_EQ(ui::back_colour(s->cmdSaveplacement), ui::kLightRed);
        ui::script::clear_shown();
        ui::script::answer(c.answer);
        // The course window closed by its "Close" if it comes up.
        CourseWindowCloser closer;
        click(s->cmdSetupcourses);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("Save changes to the placement?")});
        EXPECT_EQ(closer.opened, c.opens);
        EXPECT_EQ(sqlite3(comment), QString::fromLatin1(c.stored));
        if (c.opens) {
            EXPECT_EQ(s->lCurrplacement, -999);
            EXPECT_NE(ui::back_colour(s->cmdSaveplacement), ui::kLightRed);
        } else {
            EXPECT_EQ(s->txtComment->text(), QStringLiteral("Keen!"));
            EXPECT_EQ(ui::back_colour(s->cmdSaveplacement), ui::kLightRed);
        }
        sql(QStringLiteral("update Placements set Comment = 'Keen'"));
        // A fresh program for the next case.
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Specify Courses" with the year file held by another program: one
// message, and no course window. Its Close with the file held: one message,
// and the window ends, the students window not read again. The students
// window holds the file open, so a file gone from its folder is no failure.
// Once the file is free, the window opens with the school's courses.
TEST_F(CourseWindowFromStudents, TheYearFileOutOfReachIsToldOnceAndHoldsNobody)
{
    write_vps("28101* x    \r\n");
    sql(QStringLiteral("insert into [Courses] ([Course]) values ('Barista Level 2')"));
    const std::int64_t kid = add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"));
    HookedStudents* s = open_students();
    pick(s, QStringLiteral("Ngata"));
    ASSERT_EQ(s->lCurrstudent, kid);
    const auto listed = [](frmCVSetcourses* w) {
        QStringList out;
        for (int r = 0; r < w->vsfCurrentcourses->Rows(); ++r)
            out << w->vsfCurrentcourses->TextMatrix(r, 1);
        return out;
    };

    {
        CourseWindowWatch watch;
        YearOutOfReach away(year_, Gone::Held);
        ASSERT_TRUE(away.ready());
        click(s->cmdSetupcourses);
        EXPECT_FALSE(watch.came) << "the course window opened after the failure";
        away.told_once(s);
    }

    // Opened with the file there; closed while it is held.
    s->calls.clear();
    std::optional<YearOutOfReach> away;
    when_open([&](frmCVSetcourses* w) {
        EXPECT_EQ(listed(w), QStringList{QStringLiteral("Barista Level 2")});
        away.emplace(year_, Gone::Held);
        ASSERT_TRUE(away->ready());
        w->cmdClosesetupcourses->click();
        QApplication::processEvents();
        EXPECT_FALSE(w->isVisible()) << "the window holds the user";
    }, false);
    {
        CourseWindowWatch watch;
        click(s->cmdSetupcourses);
    }
    ASSERT_TRUE(away);
    away->told_once(s);
    away.reset();
    EXPECT_FALSE(s->calls.contains(QStringLiteral("display_courses")));

    // The file gone from its folder, then back: the window opens and closes
    // as usual, the students window shown again.
    for (bool missing : {true, false}) {
        std::optional<YearOutOfReach> gone;
        if (missing)
            gone.emplace(year_, Gone::Missing);
        s->calls.clear();
        QStringList seen;
        when_open([&](frmCVSetcourses* w) { seen = listed(w); });
        click(s->cmdSetupcourses);
        EXPECT_EQ(seen, QStringList{QStringLiteral("Barista Level 2")}) << (missing ? "missing" : "back");
        EXPECT_TRUE(s->calls.contains(QStringLiteral("display_courses")));
        EXPECT_EQ(s->vsiStudent->currentIndex(), 2) << "the Courses tab";
        if (gone)
            gone->told_nothing();
    }
}

}  // namespace
