// Boxes of the students window passed through by real clicks and keys on a
// real desktop: nothing the user did not change is written.
#include "students/students_desktop_fixture.h"

#include <QComboBox>

namespace {

using namespace students_desktop;

class PassedThroughDesktopTest : public StudentsDesktopTest {
protected:
    // A click on a push button, waited for until its press has been handled.
    static void click_and_wait(QPushButton* button)
    {
        bool pressed = false;
        const auto seen = QObject::connect(button, &QPushButton::clicked, button, [&] { pressed = true; });
        desktop::click(button);
        EXPECT_TRUE(wait_for([&] { return pressed; })) << button->objectName().toStdString();
        QObject::disconnect(seen);
    }
};

// Baker's doctor is the second of two namesakes: a click into the doctor
// box, Tab, and "Save changes" leave her row naming that doctor, as stored.
TEST_F(PassedThroughDesktopTest, TheDoctorBoxClickedAndLeftByTabKeepsHerDoctor)
{
    {
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [Doctors] ([ID], [Name]) values (12, 'Dr Smith'), (13, 'Dr Smith')"));
        d->execute(QStringLiteral("Update [Students] set [Doctor ID] = 13 where [Family name] = 'Baker'"));
    }
    frmCVStudents* s = baker_shown();
    ASSERT_TRUE(s);
    close_list(s);
    QTabBar* tabs = s->vsiStudent->tabBar();
    int contacts = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QLatin1String("Contacts and Medical"))
            contacts = i;
    ASSERT_GE(contacts, 0);
    desktop::click(tabs, tabs->tabRect(contacts).center());
    ASSERT_TRUE(wait_for([&] { return desktop::on_screen(s->cmbDoctors); })) << desktop::describe_screen().toStdString();

    // The box's text part, away from its arrow: the focus, no list.
    desktop::click(s->cmbDoctors, QPoint(12, s->cmbDoctors->height() / 2));
    ASSERT_TRUE(wait_for([&] { return s->cmbDoctors->hasFocus(); }));
    desktop::key(QStringLiteral("Tab"));
    ASSERT_TRUE(wait_for([&] { return !s->cmbDoctors->hasFocus(); }));
    const QString query = QStringLiteral("select [Doctor ID], typeof([Doctor ID]) from Students where [Family name] = 'Baker'");
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, query), QStringLiteral("13,'integer'")) << "left";
    click_and_wait(s->cmdSave);
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, query), QStringLiteral("13,'integer'")) << "saved";
}

}  // namespace
