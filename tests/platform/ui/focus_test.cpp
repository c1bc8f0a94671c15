// The focus walk by arrow keys and Enter, and the handlers run when a box is
// left.
#include "platform/ui/focus.h"

#include "support/qt_print.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Builds a fresh active window for each test, with three line edits, a list and a default button
// that counts its presses, then moves the focus by key clicks, setFocus calls and hand-made focus
// events. A test attaches the ui handlers it needs, moves the focus, and compares the counters or
// logs those handlers filled. The layout makes the window the parent of the boxes, list and
// button, so the window frees them.
class Focus : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(window.get());
        for (auto*& b : box) {
            b = new QLineEdit;
            l->addWidget(b);
        }
        list = new QListWidget;
        list->addItems({QStringLiteral("Mother"), QStringLiteral("Father"), QStringLiteral("Guardian")});
        list->setCurrentRow(1);
        l->addWidget(list);
        button = new QPushButton(QStringLiteral("Save"));
        button->setDefault(true);
        l->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
        window->show();
        // QApplication::focusWidget() names a widget of the active window only, so without this
        // wait the focus checks would fail whatever the handlers did.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The Tab reason makes this an ordinary move between controls, and it also selects a line
    // edit's whole text. A failed assertion here ends only this helper; the test that called it
    // runs on.
    void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* box[3]{};
    QListWidget* list = nullptr;
    QPushButton* button = nullptr;
    int pressed = 0;
};

TEST_F(Focus, ArrowsAndEnterWalkFromBoxToBox)
{
    // The second argument is where Up leads and the third where Down and Enter lead; with nullptr
    // the focus stays where it is.
    ui::walk_keys(box[0], nullptr, box[1]);
    ui::walk_keys(box[1], box[0], box[2]);
    ui::walk_keys(box[2], box[1], list);
    ui::walk_keys(list, box[2], nullptr);

    struct Step {
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    };
    const Step steps[] = {
        {box[0], Qt::Key_Down, box[1]},   {box[1], Qt::Key_Return, box[2]}, {box[2], Qt::Key_Enter, list},
        {list, Qt::Key_Up, box[2]},       {box[2], Qt::Key_Up, box[1]},     {box[0], Qt::Key_Up, box[0]},
        {list, Qt::Key_Down, list},       {list, Qt::Key_Return, list},
    };
    for (const Step& s : steps) {
        focus(s.from);
        QTest::keyClick(s.from, s.key);
        EXPECT_EQ(QApplication::focusWidget(), s.to) << s.from->objectName().toStdString() << " key " << s.key;
    }
    EXPECT_EQ(pressed, 0) << "Enter never reaches the default button";
    EXPECT_EQ(list->currentRow(), 1) << "an arrow on a walking list box does not change its choice";

    // Other keys, and the arrows with Ctrl held, behave as usual.
    focus(box[1]);
    QTest::keyClicks(box[1], QStringLiteral("Aroha"));
    EXPECT_EQ(box[1]->text(), QStringLiteral("Aroha"));
    focus(list);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), list);
}

TEST_F(Focus, AnUpArrowThatPassesOnStillReachesItsControl)
{
    ui::walk_keys(box[2], box[1], list, true);
    ui::walk_keys(list, box[2], nullptr, true);

    focus(list);
    // The list starts on row 1, so one Up that gets through leaves it on row 0, while the focus
    // still moves to box 2.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), box[2]);
    EXPECT_EQ(list->currentRow(), 0) << "the list itself acted on the Up arrow";

    // Down and Enter are still swallowed.
    focus(list);
    // Had this key reached the list, row 0 would have become row 1.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 0);
    focus(box[2]);
    QTest::keyClick(box[2], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(pressed, 0);
}

TEST_F(Focus, LeavingABoxRunsItsHandlerUntilStopped)
{
    int left0 = 0, left1 = 0;
    ui::on_lost_focus(box[0], [&] { ++left0; });
    ui::on_lost_focus(box[1], [&] { ++left1; });

    focus(box[0]);
    EXPECT_TRUE(ui::has_focus_within(window.get()));
    EXPECT_TRUE(ui::has_focus_within(box[0]));
    EXPECT_FALSE(ui::has_focus_within(box[1]));
    focus(box[1]);
    EXPECT_EQ(left0, 1);
    // No events are processed before the check, so the handler has to run within setFocus itself.
    box[2]->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(left1, 1);

    // A popup or another window taking the focus leaves nothing.
    focus(box[0]);
    left0 = 0;
    // Sent straight to the box, the event changes only the reason its handler sees; the focus
    // itself stays in box 0.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(box[0], &popup);
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(box[0], &away);
    EXPECT_EQ(left0, 0);

    // Given the window, this silences the boxes inside it. The next two moves leave box 0 and then
    // box 1, which would otherwise make left0 1 and left1 2.
    ui::stop_field_handlers(window.get());
    focus(box[1]);
    focus(box[2]);
    EXPECT_EQ(left0, 0);
    EXPECT_EQ(left1, 1);
}

TEST_F(Focus, EnteringABoxRunsItsHandlerButNotAReturnFromElsewhere)
{
    QStringList seen;
    ui::on_got_focus(box[0], [&] { seen << QStringLiteral("in 0:") + box[0]->text(); });
    ui::on_got_focus(box[1], [&] { seen << QStringLiteral("in 1"); });
    ui::on_lost_focus(box[0], [&] { seen << QStringLiteral("out 0"); });
    box[0]->setText(QStringLiteral("Hemi"));
    // Starts from a box without handlers; the clear then drops whatever leaving the initially
    // focused box may have logged.
    focus(box[2]);
    seen.clear();

    focus(box[0]);
    focus(box[1]);
    box[0]->setFocus(Qt::MouseFocusReason);
    // The box left reports before the box entered, hence "out 0" ahead of "in 1". Leaving box 1
    // adds nothing, as it has no handler for that.
    EXPECT_EQ(seen, QStringList({"in 0:Hemi", "out 0", "in 1", "in 0:Hemi"}));

    // The focus coming back from a popup list or another window is no entry.
    seen.clear();
    for (Qt::FocusReason why : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason, Qt::MenuBarFocusReason}) {
        QFocusEvent back(QEvent::FocusIn, why);
        QApplication::sendEvent(box[0], &back);
    }
    EXPECT_TRUE(seen.isEmpty()) << seen.join(u',').toStdString();

    ui::stop_field_handlers(window.get());
    focus(box[1]);
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(Focus, LeavingAPanelAsAWholeRunsItsHandler)
{
    // box 0 and 1 make the panel; box 2 lies outside it.
    auto* panel = new QWidget(window.get());
    panel->setGeometry(0, 0, 200, 60);
    box[0]->setParent(panel);
    box[1]->setParent(panel);
    // setParent leaves a box hidden, and Qt gives no focus to a widget that is itself hidden.
    box[0]->show();
    box[1]->show();
    int left = 0;
    ui::on_focus_leaves(panel, [&] { ++left; });

    focus(box[0]);
    focus(box[1]);
    EXPECT_EQ(left, 0) << "moving inside the panel leaves nothing";
    focus(box[2]);
    EXPECT_EQ(left, 1);
    focus(list);
    EXPECT_EQ(left, 1) << "the focus was already outside";

    // Another window taking the focus leaves nothing.
    focus(box[1]);
    QWidget other;
    auto* far = new QLineEdit(&other);
    other.show();
    QApplication::setActiveWindow(&other);
    far->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(left, 1);

    // The window must be active again before focus() is used, as setFocus in an inactive window
    // does not change QApplication::focusWidget().
    QApplication::setActiveWindow(window.get());
    ui::stop_field_handlers(window.get());
    focus(box[0]);
    focus(box[2]);
    EXPECT_EQ(left, 1) << "stopped";
}

// A box left holding the text it was entered with was only entered and
// left; one whose text changed since its entering was typed in. Each
// entering starts afresh.
TEST_F(Focus, ABoxLeftAsEnteredIsToldFromOneTypedIn)
{
    ui::remember_entered_text(box[0]);
    std::vector<bool> left;
    ui::on_lost_focus(box[0], [&] { left.push_back(ui::left_as_entered(box[0])); });
    box[0]->setText(QStringLiteral("31/02/2026"));
    focus(box[0]);
    focus(box[1]);
    focus(box[0]);
    // Entering by Tab selected the date, so the 7 replaces it: entered with "31/02/2026", left
    // with "7", which gives false.
    QTest::keyClicks(box[0], QStringLiteral("7"));
    focus(box[1]);
    focus(box[0]);
    // Entered with "7", emptied, then typed back to "7": the texts are compared, not the keys
    // pressed, so this visit gives true.
    QTest::keyClick(box[0], Qt::Key_Backspace);
    QTest::keyClicks(box[0], QStringLiteral("7"));
    focus(box[1]);
    EXPECT_EQ(left, (std::vector<bool>{true, false, true}));
}

}  // namespace
