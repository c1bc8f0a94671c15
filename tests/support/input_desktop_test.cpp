// The desktop harness itself: real clicks and keys reach the program's own
// message boxes and buttons on the X display, and a dialog nobody answers
// fails the test instead of hanging it.
#include "support/desktop.h"

#include "platform/ui/ui.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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

// Two messages that two windows bring up each at its own time: one after
// the other or one opened over the other, in either order. The user answers
// the one on top each time, and both are answered.
TEST_F(DesktopHarnessTest, MessagesInEitherOrderAreAnsweredOnTopFirst)
{
    const QString question = QStringLiteral("Carry on?");
    const QString done = QStringLiteral("The import is through.");
    enum class Order { QuestionThenMessage, MessageThenQuestion, MessageOverQuestion, QuestionOverMessage };
    for (const Order order : {Order::QuestionThenMessage, Order::MessageThenQuestion, Order::MessageOverQuestion,
                              Order::QuestionOverMessage}) {
        SCOPED_TRACE(int(order));
        desktop::User user;
        user.in_any_order([&](desktop::User& u) {
            u.clicks(question, QStringLiteral("Yes"));
            u.clicks(done, QStringLiteral("OK"));
        });
        int answer = 0;
        int told = 0;
        const auto ask = [&] { answer = ui::MsgBox(question, ui::vbYesNo); };
        const auto tell = [&] { told = ui::MsgBox(done); };
        switch (order) {
        case Order::QuestionThenMessage: ask(); tell(); break;
        case Order::MessageThenQuestion: tell(); ask(); break;
        case Order::MessageOverQuestion: QTimer::singleShot(0, tell); ask(); break;
        case Order::QuestionOverMessage: QTimer::singleShot(0, ask); tell(); break;
        }
        EXPECT_TRUE(user.finish());
        EXPECT_EQ(answer, ui::vbYes);
        EXPECT_EQ(told, ui::vbOK);
    }
}

// A message held under another that came over it takes no click: the step
// that answers it waits (and here, its time up, fails) rather than click a
// button that does nothing.
TEST_F(DesktopHarnessTest, AMessageUnderAnotherIsNotClicked)
{
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            desktop::User user(1500);
            user.clicks(QStringLiteral("Carry on?"), QStringLiteral("Yes"));
            QTimer::singleShot(0, [] { ui::MsgBox(QStringLiteral("Over it")); });
            answer = ui::MsgBox(QStringLiteral("Carry on?"), ui::vbYesNo);
            user.finish();
        },
        "never came");
    EXPECT_NE(answer, ui::vbYes);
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
