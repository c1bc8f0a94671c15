// A list box's click: a new choice, and a click on the entry already chosen.
#include "platform/ui/listclick.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Runs one list box through a series of steps and checks after each how often the handler given to
// ui::on_list_click has run. The count is never reset, so an expected number includes the steps
// before it and the order of the steps matters. The line edit gives the focus somewhere else to be
// before it enters the list.
TEST(ListClick, ChoicesAndRepeatedClicksRunTheHandlerFocusDoesNot)
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    auto* box = new QLineEdit;
    auto* list = new QListWidget;
    list->addItems({QStringLiteral("Employers"), QStringLiteral("Providers"), QStringLiteral("Assessors")});
    l->addWidget(box);
    l->addWidget(list);
    int clicks = 0;
    ui::on_list_click(list, [&] { ++clicks; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    auto click = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };

    struct Step {
        const char* what;
        std::function<void()> act;
        int clicks;   // handler runs so far
    };
    // The Up key moves the choice from row 2 to row 1, and the code then chooses row 0. Clearing
    // the selection leaves row 0 the current row and runs nothing, yet the click on it afterwards
    // must still count, making six.
    const Step steps[] = {
        {"the focus enters the list", [&] { list->setFocus(Qt::TabFocusReason); }, 0},
        {"a click on an entry", [&] { click(1); }, 1},
        {"the same entry again", [&] { click(1); }, 2},
        {"another entry", [&] { click(2); }, 3},
        {"a key moves the choice", [&] { QTest::keyClick(list, Qt::Key_Up); }, 4},
        {"the code chooses", [&] { list->setCurrentRow(0); }, 5},
        {"the choice cleared", [&] { list->clearSelection(); }, 5},
        {"a click after the clearing", [&] { click(0); }, 6},
    };
    for (const Step& s : steps) {
        s.act();
        QApplication::processEvents();
        EXPECT_EQ(clicks, s.clicks) << s.what;
    }
}

}  // namespace
