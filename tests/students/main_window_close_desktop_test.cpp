// The main window closed on a real desktop under a window manager, by a
// click on its title bar's close box or by the manager's close, while the
// student shown holds an edit not saved: the question Exit asks comes, and
// the user's answer is what happens. Yes stores the edit and No drops it,
// and the window closes; Escape, the question's close box or the manager's
// close of the question keep the window open with the student and her edit.
#include "students/students_desktop_fixture.h"

#include <QMessageBox>
#include <QPointer>
#include <functional>

using namespace basCV;

namespace {

class MainWindowCloseDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
    }

    // The main window's close, the way the user takes.
    enum class Close { TitleBar, WindowManager };
    static void close_main(frmCVMain* m, Close how)
    {
        if (how == Close::TitleBar)
            desktop::click_at(desktop::close_box(m));
        else
            desktop::close_through_window_manager(m);
    }
    const QString question = QStringLiteral("Save changes to the student?");
};

// Yes and No, each clicked on the question that either way of closing brings:
// the window closes, with her edit stored or dropped.
TEST_F(MainWindowCloseDesktopTest, YesOrNoClickedStoresOrDropsTheEditAndTheWindowCloses)
{
    const struct {
        const char* name;
        Close how;
        const char* answer;
        const char* phones;
    } rounds[] = {
        {"the title bar's close box, Yes", Close::TitleBar, "Yes", "'021 111'\n'021 1119'"},
        {"the window manager's close, No", Close::WindowManager, "No", "'021 111'\n'021 111'"},
        {"the window manager's close, Yes", Close::WindowManager, "Yes", "'021 111'\n'021 1119'"},
        {"the title bar's close box, No", Close::TitleBar, "No", "'021 111'\n'021 111'"},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        frmCVStudents* s = baker_edited();
        ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
        QPointer<frmCVMain> m = frmCVMain::instance();
        answer_question(question, QString::fromLatin1(r.answer), [&] { close_main(m, r.how); });
        EXPECT_TRUE(wait_for([&] { return m.isNull() || !m->isVisible(); }))
            << desktop::describe_screen().toStdString();
        EXPECT_EQ(phones(), QString::fromLatin1(r.phones));
        delete m.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The question left without an answer, by a real Escape, a click on its
// title bar's close box, or the window manager's close: the main window
// stays open with the student shown and her edit, "Save changes" still red
// and the year file as it was; the edit is still hers to store.
TEST_F(MainWindowCloseDesktopTest, EscapeOrACloseOnTheQuestionKeepsTheWindowAndTheEdit)
{
    frmCVStudents* s = baker_edited();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    frmCVMain* m = frmCVMain::instance();

    const struct {
        const char* name;
        Close how;
        Way way;
    } rounds[] = {
        {"the title bar's close box, Escape", Close::TitleBar, Way::Escape},
        {"the window manager's close, the question's close box", Close::WindowManager, Way::CloseBox},
        {"the title bar's close box, the window manager closes the question", Close::TitleBar, Way::WindowManager},
        {"the window manager's close, Escape", Close::WindowManager, Way::Escape},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(leave_question_after(m, s, question, r.way, [&] { close_main(m, r.how); }));
        EXPECT_EQ(s->txtName->text(), QStringLiteral("Baker"));
        EXPECT_EQ(s->txtCellphone->text(), QStringLiteral("021 1119"));
        EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);
        EXPECT_EQ(phones(), QStringLiteral("'021 111'\n'021 111'"));
    }

    // The edit is still hers to store, and nothing is asked.
    click_save_unasked(s->cmdSave);
    EXPECT_EQ(phones(), QStringLiteral("'021 111'\n'021 1119'"));
}

}  // namespace
