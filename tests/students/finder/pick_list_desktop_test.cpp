// The students list on a real desktop: another student clicked while the one
// shown holds an edit not saved brings the question that Back and Next ask,
// and the user's click on its answer is what happens: No shows the other
// student with nothing marked unsaved, Yes stores the edit first. Escape,
// the question's close box or the window manager's close leave the student
// shown with her edit.
#include "students/students_desktop_fixture.h"

#include <QMessageBox>
#include <QPointer>
#include <functional>

using namespace basCV;

namespace {

using PickListDesktopTest = students_desktop::StudentsDesktopTest;

TEST_F(PickListDesktopTest, AnotherStudentClickedAsksAboutTheEditAndTheAnswerClickedDecides)
{
    frmCVStudents* s = open_students();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    click_row(s, QStringLiteral("Able"));
    ASSERT_TRUE(desktop::wait_until([&] { return s->txtName->text() == QLatin1String("Able"); }));
    add_digit(s, "9");
    ASSERT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);

    // No: Baker shown, Able's edit dropped, nothing left marked unsaved.
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        user.clicks(QStringLiteral("Save changes ?"), QStringLiteral("No"));
        click_row(s, QStringLiteral("Baker"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_TRUE(desktop::wait_until([&] { return s->txtName->text() == QLatin1String("Baker"); }));
        EXPECT_EQ(seen.texts, QStringList{QStringLiteral("Save changes ?")});
    }
    EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kButtonFace);
    EXPECT_EQ(s->txtCellphone->text(), QStringLiteral("021 111"));
    EXPECT_EQ(phones(), QStringLiteral("'021 111'\n'021 111'"));

    // Yes: Baker's edit stored, then Able shown.
    add_digit(s, "5");
    {
        desktop::User user;
        user.clicks(QStringLiteral("Save changes ?"), QStringLiteral("Yes"));
        user.sees_nothing_more(500);
        click_row(s, QStringLiteral("Able"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
    }
    EXPECT_TRUE(desktop::wait_until([&] { return s->txtName->text() == QLatin1String("Able"); }));
    EXPECT_EQ(phones(), QStringLiteral("'021 111'\n'021 1115'"));
    EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kButtonFace);
}

// The question left without an answer, by a real Escape, a click on its
// title bar's close box drawn by a window manager, or the manager's close:
// the press that asked is given up, and the student stays shown with her
// edit, "Save changes" still red and the year file as it was.
TEST_F(PickListDesktopTest, EscapeOrACloseOnTheQuestionKeepsTheStudentAndHerEdit)
{
    desktop::WindowManager wm;
    ASSERT_TRUE(wm.running());
    framed_ = true;
    {
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [Cell phone]) "
                                  "values ('Cole', 'Ana', '12', '021 111')"));
    }
    frmCVStudents* s = open_students();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    click_row(s, QStringLiteral("Baker"));
    ASSERT_TRUE(desktop::wait_until([&] { return s->txtName->text() == QLatin1String("Baker"); }));
    add_digit(s, "9");
    ASSERT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);

    const struct {
        const char* name;
        std::function<void()> press;
        Way way;
    } rounds[] = {
        {"Able clicked in the list, Escape", [&] { click_row(s, QStringLiteral("Able")); }, Way::Escape},
        {"Back, the close box", [&] { close_list(s); desktop::click(s->Command2[0]); }, Way::CloseBox},
        {"Next, the window manager's close", [&] { close_list(s); desktop::click(s->Command2[1]); },
         Way::WindowManager},
        {"Add a new student, Escape", [&] { close_list(s); desktop::click(s->cmdAddnew); }, Way::Escape},
        {"Add a new student, the close box", [&] { close_list(s); desktop::click(s->cmdAddnew); }, Way::CloseBox},
    };
    const QString question = QStringLiteral("Save changes ?");
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        desktop::DialogsSeen seen;
        desktop::User user;
        leave_question(user, question, r.way);
        r.press();
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString()
                                   << desktop::describe_screen().toStdString();
        EXPECT_TRUE(desktop::wait_until([] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(seen.texts, QStringList{question});
        EXPECT_EQ(s->txtName->text(), QStringLiteral("Baker"));
        EXPECT_EQ(s->txtCellphone->text(), QStringLiteral("021 1119"));
        EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);
        EXPECT_EQ(phones(), QStringLiteral("'021 111'\n'021 111'\n'021 111'"));
    }

    // The edit is still hers to store, and nothing is asked.
    close_list(s);
    {
        desktop::User user;
        user.sees_nothing_more(500);
        desktop::click(s->cmdSave);
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
    }
    EXPECT_TRUE(desktop::wait_until([&] { return ui::back_colour(s->cmdSave) == ui::kButtonFace; }));
    EXPECT_EQ(phones(), QStringLiteral("'021 111'\n'021 1119'\n'021 111'"));
}

}  // namespace
