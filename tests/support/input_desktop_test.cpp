// The desktop harness itself: real clicks and keys reach the program's own
// message boxes and buttons on the X display, and a dialog nobody answers
// fails the test instead of hanging it.
#include "support/desktop.h"

#include "platform/ui/ui.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest-spi.h>

namespace {

using DesktopHarnessTest = testing_support::DesktopTest;

TEST_F(DesktopHarnessTest, AMessageBoxIsAnsweredByARealClickOrKey)
{
    struct Case {
        int style;
        const char* key;      // pressed, or nothing: the button clicked
        const char* caption;
        int expected;
    };
    for (const Case& c : std::vector<Case>{
             {ui::vbYesNo, nullptr, "Yes", ui::vbYes},
             {ui::vbYesNo, nullptr, "No", ui::vbNo},
             {ui::vbYesNo, "alt+n", nullptr, ui::vbNo},
             {ui::vbOKCancel, "Escape", nullptr, ui::vbCancel},
             {ui::vbOKOnly, "Return", nullptr, ui::vbOK},
         }) {
        SCOPED_TRACE(c.key ? c.key : c.caption);
        desktop::User user;
        if (c.key)
            user.presses(QStringLiteral("Carry on?"), QString::fromLatin1(c.key));
        else
            user.clicks(QStringLiteral("Carry on?"), QString::fromLatin1(c.caption));
        EXPECT_EQ(ui::MsgBox(QStringLiteral("Carry on?"), c.style), c.expected);
        EXPECT_TRUE(user.finish());
    }
}

TEST_F(DesktopHarnessTest, AClickLandsOnceOnTheButtonUnderThePointer)
{
    QWidget window;
    auto* left = new QPushButton(QStringLiteral("Left"), &window);
    auto* right = new QPushButton(QStringLiteral("Right"), &window);
    left->setGeometry(10, 10, 100, 30);
    right->setGeometry(130, 10, 100, 30);
    int lefts = 0, rights = 0;
    QObject::connect(left, &QPushButton::clicked, [&] { ++lefts; });
    QObject::connect(right, &QPushButton::clicked, [&] { ++rights; });
    window.show();
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(right); }));
    desktop::click(right);
    ASSERT_TRUE(desktop::wait_until([&] { return rights == 1; }));
    EXPECT_EQ(lefts, 0);
}

TEST_F(DesktopHarnessTest, ADialogNobodyAnswersFailsTheTestAndIsClosed)
{
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            desktop::User user(500);
            user.clicks(QStringLiteral("A box that never comes"), QStringLiteral("OK"));
            answer = ui::MsgBox(QStringLiteral("Nobody answers this"), ui::vbYesNo);
            user.finish();
        },
        "never came");
    EXPECT_EQ(answer, ui::vbNo);
}

}  // namespace
