// On a real desktop under a window manager, by real clicks and keys: goals
// typed in the learning plan's drawer and not saved, when the main window's
// close box, the students window's close box or Exit takes the window away,
// and the student's own edit when a hit of "Search for a student" would
// take her place. The question comes, and the user's answer is what
// happens: Yes stores and No drops, and the window (or the student) goes;
// Escape or the question's close box keeps everything as typed.
#include "students/students_desktop_fixture.h"

#include <QMdiSubWindow>
#include <QPointer>

using namespace basCV;

namespace {

class PlanAndSearchDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
        ASSERT_NO_FATAL_FAILURE(add_cafe_placement());
    }

    // The students window on Baker's placement, its drawer slid out by a
    // click on its strip and a goal typed into the first row, ended with
    // Enter: "Save and close" light red.
    frmCVStudents* plan_typed()
    {
        {
            auto d = db::Database::open(year_);
            d->execute(QStringLiteral("Update [Placements] set [Tasks] = ''"));
        }
        frmCVStudents* s = baker_shown();
        if (!s || !open_plan_drawer(s))
            return nullptr;
        const auto cell = s->vsfPlan->target(1, 0);
        if (!cell.widget) {
            ADD_FAILURE() << "no goal cell";
            return nullptr;
        }
        desktop::click(cell.widget, cell.pos);
        if (!wait_for([&] { return s->vsfPlan->isEditing(); })) {
            ADD_FAILURE() << "no editor on the goal cell";
            return nullptr;
        }
        for (const char* k : {"s", "w", "e", "e", "p"})
            desktop::key(QString::fromLatin1(k));
        desktop::key(QStringLiteral("Return"));
        if (!wait_for([&] { return ui::back_colour(s->Command6) == ui::kLightRed; })) {
            ADD_FAILURE() << "the goal was not taken: " << s->vsfPlan->TextMatrix(1, 0).toStdString();
            return nullptr;
        }
        return s;
    }

    // The ways the students window goes that a user takes here.
    enum class Leave { MainCloseBox, StudentsCloseBox, Exit };
    static void leave(frmCVMain* m, frmCVStudents* s, Leave how)
    {
        switch (how) {
        case Leave::MainCloseBox:
            desktop::click_at(desktop::close_box(m));
            break;
        case Leave::StudentsCloseBox: {
            // The window is maximised: its buttons stand at the right end of
            // the main window's menu bar, the close button the last.
            auto* sub = qobject_cast<QMdiSubWindow*>(s->parentWidget());
            ASSERT_TRUE(sub);
            QWidget* buttons = sub->maximizedButtonsWidget();
            ASSERT_TRUE(buttons && desktop::on_screen(buttons)) << desktop::describe_screen().toStdString();
            desktop::click(buttons, QPoint(buttons->width() - buttons->width() / 6, buttons->height() / 2));
            break;
        }
        case Leave::Exit:
            desktop::click(m->cmdExit);
            break;
        }
    }

    const QString planQuestion = QStringLiteral("Save changes to the learning plan?");
};

// Yes or No clicked on the question that each close brings: the window goes,
// the goal stored or dropped.
TEST_F(PlanAndSearchDesktopTest, YesOrNoOnThePlanStoresOrDropsItAndTheWindowGoes)
{
    const struct {
        const char* name;
        Leave how;
        const char* answer;
        const char* stored;
    } rounds[] = {
        {"the main window's close box, Yes", Leave::MainCloseBox, "Yes", "'sweep|~'"},
        {"the students window's close box, No", Leave::StudentsCloseBox, "No", "''"},
        {"the students window's close box, Yes", Leave::StudentsCloseBox, "Yes", "'sweep|~'"},
        {"the main window's close box, No", Leave::MainCloseBox, "No", "''"},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        frmCVStudents* s = plan_typed();
        ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
        QPointer<frmCVMain> m = frmCVMain::instance();
        QPointer<frmCVStudents> shown = s;
        answer_question(planQuestion, QString::fromLatin1(r.answer), [&] { leave(m, s, r.how); });
        EXPECT_TRUE(wait_for([&] { return shown.isNull() || !shown->isVisible(); }))
            << desktop::describe_screen().toStdString();
        if (r.how == Leave::StudentsCloseBox)
            EXPECT_TRUE(m && m->isVisible());
        else
            EXPECT_TRUE(wait_for([&] { return m.isNull() || !m->isVisible(); }));
        EXPECT_EQ(tasks(), QString::fromLatin1(r.stored));
        delete m.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The question left by a real Escape or a click on its close box, after
// Exit or either close box: nothing goes, the drawer stays open with the
// goal as typed, still marked unsaved, and "Save and close" stores it.
TEST_F(PlanAndSearchDesktopTest, EscapeOrTheQuestionsCloseBoxKeepsTheWindowAndThePlan)
{
    frmCVStudents* s = plan_typed();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    frmCVMain* m = frmCVMain::instance();
    const struct {
        const char* name;
        Leave how;
        Way way;
    } rounds[] = {
        // Exit comes last: without its question it would end this program
        // itself, and the rounds before it make sure that questions come.
        {"the main window's close box, the question's close box", Leave::MainCloseBox, Way::CloseBox},
        {"the students window's close box, Escape", Leave::StudentsCloseBox, Way::Escape},
        {"Exit, Escape", Leave::Exit, Way::Escape},
        {"Exit, the question's close box", Leave::Exit, Way::CloseBox},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(leave_question_after(m, s, planQuestion, r.way, [&] { leave(m, s, r.how); }));
        EXPECT_TRUE(s->bPlanopen);
        EXPECT_EQ(s->vsfPlan->TextMatrix(1, 0), QStringLiteral("sweep"));
        EXPECT_EQ(ui::back_colour(s->Command6), ui::kLightRed);
        EXPECT_EQ(tasks(), QStringLiteral("''"));
    }
    click_save_unasked(s->Command6);
    EXPECT_EQ(tasks(), QStringLiteral("'sweep|~'"));
}

// A hit of the search chosen by Enter while Baker holds an edit not saved:
// "Save changes ?" comes. Yes stores it and No drops it, and Able is shown;
// Escape keeps Baker with her edit and the search open on its hit.
TEST_F(PlanAndSearchDesktopTest, TheSearchAsksAboutTheEditOfTheStudentShown)
{
    const QString question = QStringLiteral("Save changes ?");
    const struct {
        const char* name;
        const char* answer;   // none: Escape
        const char* phones;
    } rounds[] = {
        {"Yes", "Yes", "'021 111'\n'021 1119'"},
        {"No", "No", "'021 111'\n'021 111'"},
        {"Escape", nullptr, "'021 111'\n'021 111'"},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        frmCVStudents* s = baker_edited();
        ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
        close_list(s);
        desktop::click(s->cmdSearch);
        ASSERT_TRUE(wait_for([&] { return desktop::on_screen(s->txtSought[0]) && s->txtSought[0]->hasFocus(); }))
            << desktop::describe_screen().toStdString();
        desktop::key(QStringLiteral("a"));
        ASSERT_TRUE(wait_for([&] { return s->lstSought->count() == 1; }));
        meet_question(
            question,
            [&](desktop::User& user) {
                if (r.answer)
                    user.clicks(question, QString::fromLatin1(r.answer));
                else
                    leave_question(user, question, Way::Escape);
            },
            [] { desktop::key(QStringLiteral("Return")); });
        EXPECT_EQ(phones(), QString::fromLatin1(r.phones));
        if (r.answer) {
            EXPECT_TRUE(wait_for([&] { return s->txtName->text() == QLatin1String("Able"); }));
            EXPECT_FALSE(s->picSearch->isVisible());
            EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kButtonFace);
        } else {
            EXPECT_EQ(s->txtName->text(), QStringLiteral("Baker"));
            EXPECT_EQ(s->txtCellphone->text(), QStringLiteral("021 1119"));
            EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);
            EXPECT_TRUE(s->picSearch->isVisible());
        }
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
