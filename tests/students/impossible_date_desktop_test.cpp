// A date no calendar has, typed on a real desktop in the date of birth and
// the tetanus box: the user is told once each way the box is left (by Tab,
// by a click on "Save changes"), the box keeps the typing to be put right,
// and nothing is stored; put right, the date is stored.
#include "students/students_desktop_fixture.h"

#include "students/record/student_record.h"

using namespace basCV;

namespace {

class ImpossibleDateDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
    }
    QString baker() const
    {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select * from Students where [Family name] = 'Baker'"));
    }
    // The page that holds the box shown, by a click on its tab.
    static bool show_page_of(frmCVStudents* s, QWidget* box)
    {
        QTabBar* tabs = s->vsiStudent->tabBar();
        for (int i = 0; i < s->vsiStudent->count(); ++i)
            if (s->vsiStudent->widget(i)->isAncestorOf(box)) {
                if (s->vsiStudent->currentIndex() != i)
                    desktop::click(tabs, tabs->tabRect(i).center());
                return wait_for([&] { return s->vsiStudent->currentIndex() == i && desktop::on_screen(box); });
            }
        return wait_for([&] { return desktop::on_screen(box); });
    }
    // The messages the user sees while `act` runs, each answered by Return:
    // `expected` of them, and nothing more.
    static void answered(const QStringList& expected, const std::function<void()>& act)
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        for (int i = 0; i < expected.size(); ++i)
            user.presses(expected[i], QStringLiteral("Return"));
        user.sees_nothing_more(500);
        act();
        ASSERT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_EQ(seen.texts, expected);
    }
};

TEST_F(ImpossibleDateDesktopTest, ADateNoCalendarHasIsToldOnceAndNotStored)
{
    frmCVStudents* s = baker_shown();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    close_list(s);
    const QStringList told{students::kInvalidDateMessage};

    const struct {
        QLineEdit* box;
        const char* typed;
    } cases[] = {{s->txtDoB, "31/02/2026"}, {s->txtTetanus, "29/02/2023"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        ASSERT_TRUE(show_page_of(s, c.box)) << desktop::describe_screen().toStdString();
        const QString typed = QString::fromLatin1(c.typed);
        const QString before = baker();

        // Left by Tab: told once; the box keeps the typing.
        ASSERT_TRUE(desktop::type_over(c.box, typed))
            << c.box->text().toStdString() << "; " << desktop::describe_focus().toStdString();
        ASSERT_NO_FATAL_FAILURE(answered(told, [] { desktop::key(QStringLiteral("Tab")); }));
        EXPECT_EQ(c.box->text(), typed);
        EXPECT_EQ(baker(), before);

        // "Save changes" clicked with the focus elsewhere: told once, and
        // nothing stored.
        ASSERT_NO_FATAL_FAILURE(answered(told, [s] { desktop::click(s->cmdSave); }));
        EXPECT_EQ(c.box->text(), typed);
        EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);
        EXPECT_EQ(baker(), before);

        // "Save changes" clicked straight from the box.
        ASSERT_TRUE(desktop::type_over(c.box, typed))
            << c.box->text().toStdString() << "; " << desktop::describe_focus().toStdString();
        ASSERT_NO_FATAL_FAILURE(answered(told, [s] { desktop::click(s->cmdSave); }));
        EXPECT_EQ(c.box->text(), typed);
        EXPECT_EQ(baker(), before);

        // Put right, it is stored.
        ASSERT_TRUE(desktop::type_over(c.box, QStringLiteral("28/02/2008")))
            << c.box->text().toStdString() << "; " << desktop::describe_focus().toStdString();
        ASSERT_NO_FATAL_FAILURE(answered({}, [s] { desktop::click(s->cmdSave); }));
        EXPECT_TRUE(wait_for([&] { return ui::back_colour(s->cmdSave) != ui::kLightRed; }));
    }
    EXPECT_EQ(testing_support::sqlite3_quoted(
                  year_, QStringLiteral("select DoB, [Tetanus date] from Students where [Family name] = 'Baker'")),
              QStringLiteral("'28/02/2008','28/02/2008'"));
}

}  // namespace
