// On a real desktop under a window manager, by real clicks and keys: a
// doctor typed into the students window's doctors panel and not stored yet
// when the main window's button or its close box would take the window
// away; and the comment dialog's own close box on a note's text typed.
// The doctors' question comes, and the user's answer is what happens: Yes
// stores the doctor as the panel's Close does, No drops it, Escape or the
// question's close box (its title bar's, or the window manager's close)
// keep the panel open with the doctor typed. The comment dialog's close box
// keeps the text typed, and the dialog, as its Escape does.
#include "shell/frmCVComment.h"
#include "students/students_desktop_fixture.h"

#include <QPlainTextEdit>
#include <QPointer>

using namespace basCV;

namespace {

class DoctorsAndCommentDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [Doctors] ([Name], [Address], [Phone]) values ('Dr Aho', 'Hospital Road', '')"));
    }
    QString doctors() const
    {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select [Name] from [Doctors] order by [ID]"));
    }
    // A tab of the students window chosen by a click on it.
    static bool choose_tab(frmCVStudents* s, const QString& caption)
    {
        QTabBar* tabs = s->vsiStudent->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) {
                desktop::click(tabs, tabs->tabRect(i).center());
                return wait_for([&] { return s->vsiStudent->currentIndex() == i; });
            }
        return false;
    }
    // Baker shown, the doctors panel opened by its "..." button and "zed"
    // typed into its first empty row: "Close" light red.
    frmCVStudents* doctor_typed()
    {
        frmCVStudents* s = baker_shown();
        if (!s)
            return nullptr;
        close_list(s);
        if (!choose_tab(s, QStringLiteral("Contacts and Medical"))) {
            ADD_FAILURE() << "the Contacts and Medical page was not shown";
            return nullptr;
        }
        desktop::click(s->cmdDoctors);
        if (!wait_for([&] { return desktop::on_screen(s->vsfDoctors); })) {
            ADD_FAILURE() << "the doctors panel did not open";
            return nullptr;
        }
        return type_doctor(s) ? s : nullptr;
    }
    static bool type_doctor(frmCVStudents* s)
    {
        ui::FlexGrid* g = s->vsfDoctors;
        int row = 1;
        while (row < g->Rows() && !g->TextMatrix(row, 1).isEmpty())
            ++row;
        const auto cell = g->target(row, 1);
        if (!cell.widget) {
            ADD_FAILURE() << "no empty row on the screen";
            return false;
        }
        desktop::click(cell.widget, cell.pos);
        if (!wait_for([&] { return g->isEditing() && g->editor() && g->editor()->hasFocus(); })) {
            ADD_FAILURE() << "the click opened no editor";
            return false;
        }
        for (const char* k : {"z", "e", "d", "Return"})
            desktop::key(QString::fromLatin1(k));
        if (!wait_for([&] { return !g->isEditing() && g->TextMatrix(row, 1) == QLatin1String("zed"); })) {
            ADD_FAILURE() << "the doctor was not typed: " << g->TextMatrix(row, 1).toStdString();
            return false;
        }
        return ui::back_colour(s->cmdDocsdone) == ui::kLightRed;
    }
    static bool grid_holds_typed(frmCVStudents* s)
    {
        for (int r = 1; r < s->vsfDoctors->Rows(); ++r)
            if (s->vsfDoctors->TextMatrix(r, 1) == QLatin1String("zed"))
                return true;
        return false;
    }
    const QString question = QStringLiteral("Save changes to the doctors?");
};

// The question left without an answer, by a real Escape, a click on its
// title bar's close box or the window manager's close, after a click on
// the main window's button or on its title bar's close box: the panel
// stays open with the doctor typed, "Close" light red, and nothing is
// stored; the panel's Close then stores it without a question.
TEST_F(DoctorsAndCommentDesktopTest, TheQuestionLeftKeepsThePanelWithTheDoctorTyped)
{
    frmCVStudents* s = doctor_typed();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    frmCVMain* m = frmCVMain::instance();
    const struct {
        const char* name;
        bool closeBox;   // the main window's close box, else its Configuration button
        Way way;
    } rounds[] = {
        {"the Configuration button, Escape", false, Way::Escape},
        {"the main window's close box, the question's close box", true, Way::CloseBox},
        {"the Configuration button, the window manager closes the question", false, Way::WindowManager},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(leave_question_after(m, s, question, r.way, [&] {
            if (r.closeBox)
                desktop::click_at(desktop::close_box(m));
            else
                desktop::click(m->cmdConfig);
        }));
        EXPECT_TRUE(desktop::on_screen(s->vsfDoctors));
        EXPECT_TRUE(grid_holds_typed(s));
        EXPECT_EQ(ui::back_colour(s->cmdDocsdone), ui::kLightRed);
        EXPECT_EQ(doctors(), QStringLiteral("'Dr Aho'"));
    }
    click_save_unasked(s->cmdDocsdone);
    EXPECT_TRUE(wait_for([&] { return !s->picDoctors->isVisible(); }));
    EXPECT_EQ(doctors(), QStringLiteral("'Dr Aho'\n'zed'"));
}

// Yes and No clicked on the question: No drops the doctor and the
// configuration window opens; Yes stores it as Close does, and the main
// window closes.
TEST_F(DoctorsAndCommentDesktopTest, YesOrNoStoresOrDropsTheDoctorAndTheWayIsTaken)
{
    frmCVStudents* s = doctor_typed();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    QPointer<frmCVMain> m = frmCVMain::instance();
    meet_question(
        question,
        [&](desktop::User& user) {
            user.pictures(question, QStringLiteral("doctors-question"));
            user.clicks(question, QStringLiteral("No"));
        },
        [&] { desktop::click(m->cmdConfig); });
    EXPECT_TRUE(wait_for([&] { return m->work_window(QStringLiteral("frmCVStudents")) == nullptr; }));
    EXPECT_EQ(doctors(), QStringLiteral("'Dr Aho'"));

    desktop::click(m->cmdStudents);
    frmCVStudents* again = nullptr;
    ASSERT_TRUE(wait_for([&] {
        again = dynamic_cast<frmCVStudents*>(m->work_window(QStringLiteral("frmCVStudents")));
        return again && desktop::on_screen(again);
    })) << desktop::describe_screen().toStdString();
    ASSERT_TRUE(choose_tab(again, QStringLiteral("Contacts and Medical")));
    desktop::click(again->cmdDoctors);
    ASSERT_TRUE(wait_for([&] { return desktop::on_screen(again->vsfDoctors); }));
    ASSERT_TRUE(type_doctor(again)) << desktop::describe_screen().toStdString();
    answer_question(question, QStringLiteral("Yes"), [&] { desktop::click_at(desktop::close_box(m)); });
    EXPECT_TRUE(wait_for([&] { return m.isNull() || !m->isVisible(); })) << desktop::describe_screen().toStdString();
    EXPECT_EQ(doctors(), QStringLiteral("'Dr Aho'\n'zed'"));
}

// The comment dialog over a student's new note, "zed" typed in it: a click
// on its title bar's close box, and the window manager's close, each reach
// the dialog and leave it up with the text; Cancel then closes it.
TEST_F(DoctorsAndCommentDesktopTest, TheCommentDialogsCloseBoxKeepsTheTextTyped)
{
    frmCVStudents* s = baker_shown();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    close_list(s);
    ASSERT_TRUE(choose_tab(s, QStringLiteral("Notes")));
    ui::FlexGrid* g = s->vsfNotes;
    ASSERT_TRUE(wait_for([&] { return desktop::on_screen(g); }));
    const auto date = g->target(1, 0);
    ASSERT_TRUE(date.widget);
    desktop::click(date.widget, date.pos);
    ASSERT_TRUE(wait_for([&] { return !g->TextMatrix(1, 0).isEmpty(); }));
    if (g->isEditing())
        desktop::key(QStringLiteral("Escape"));
    ASSERT_TRUE(wait_for([&] { return !g->isEditing(); }));

    QPointer<frmCVComment> dialog;
    // Close requests that reached the dialog.
    int closes = 0;
    struct CloseCounter : QObject {
        int* count;
        explicit CloseCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close)
                ++*count;
            return false;
        }
    } counter(&closes);
    desktop::User user;
    user.until(
        QStringLiteral("zed typed in the comment dialog"),
        [&] {
            dialog = qobject_cast<frmCVComment*>(QApplication::activeModalWidget());
            return dialog && desktop::on_screen(dialog) && desktop::has_keyboard(dialog) && dialog->txtComment->hasFocus() &&
                   desktop::close_box(dialog).x() >= 0;
        },
        [&] {
            dialog->installEventFilter(&counter);
            for (const char* k : {"z", "e", "d"})
                desktop::key(QString::fromLatin1(k));
        },
        [&] { return dialog && dialog->txtComment->toPlainText() == QLatin1String("zed"); });
    user.until(
        QStringLiteral("a click on the dialog's close box"), [&] { return dialog && desktop::close_box(dialog).x() >= 0; },
        [&] { desktop::click_at(desktop::close_box(dialog)); }, [&] { return closes >= 1; });
    user.until(
        QStringLiteral("the window manager closes the dialog"), [&] { return dialog && closes >= 1; },
        [&] {
            EXPECT_TRUE(dialog->isVisible()) << "the close box closed the dialog";
            EXPECT_EQ(dialog->txtComment->toPlainText(), QStringLiteral("zed"));
            desktop::close_through_window_manager(dialog);
        },
        [&] { return closes >= 2; });
    user.until(
        QStringLiteral("Cancel"), [&] { return dialog && closes >= 2; },
        [&] {
            EXPECT_TRUE(dialog->isVisible()) << "the window manager's close closed the dialog";
            EXPECT_EQ(dialog->txtComment->toPlainText(), QStringLiteral("zed"));
            desktop::click(dialog->Command1[0]);
        },
        [&] { return dialog.isNull() || !dialog->isVisible(); });
    const auto text = g->target(1, 2);
    ASSERT_TRUE(text.widget);
    desktop::click(text.widget, text.pos);
    EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString() << desktop::describe_screen().toStdString();
}

}  // namespace
