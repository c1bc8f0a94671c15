// A choice box's list opened: each entry whole where the screen has the room
// (the list wider than its box), an entry the screen cannot hold cut at its
// end, and a width the window gave the list kept where it is the wider.
#include "platform/ui/choice_list.h"
#include "platform/ui/fonts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The pixels of an entry the opened list shows against those it needs.
struct Entry {
    int has = 0, need = 0;
};

Entry shown_entry(QComboBox& box, int i)
{
    QAbstractItemView* view = box.view();
    const QModelIndex at = box.model()->index(i, 0);
    const QRect rect = view->visualRect(at);
    return {std::min(rect.right(), view->viewport()->width() - 1) - rect.left() + 1, view->sizeHintForIndex(at).width()};
}

TEST(ChoiceList, AnEntryShowsWholeWhereTheScreenHasTheRoom)
{
    ui::load_application_fonts();
    ui::show_whole_choices();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString employer = QStringLiteral("Kawarau Earthmoving and Civil Engineering Training Centre");
    struct Case {
        const char* what;
        QStringList entries;
        int ownWidth;        // the width the window gives the list itself (0 none)
        bool whole;          // the screen holds the longest entry
    };
    const Case cases[] = {
        {"an employer's long name", {QStringLiteral("Alpine Joinery"), employer, QStringLiteral("Z Energy")}, 0, true},
        {"a list the window made wider", {QStringLiteral("Alpine Joinery")}, 300, true},
        {"a name wider than the screen", {employer + QStringLiteral(" ") + employer + QStringLiteral(" ") + employer +
                                          QStringLiteral(" ") + employer}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* box = new QComboBox(&window);
        box->setGeometry(10, 10, 120, 24);
        if (c.ownWidth)
            box->view()->setMinimumWidth(c.ownWidth);
        window.resize(300, 200);
        window.move(screen.topLeft());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        box->addItems(c.entries);   // filled after it is shown, as the windows fill their boxes
        QApplication::processEvents();
        box->showPopup();
        QApplication::processEvents();
        QWidget* popup = box->view()->window();
        EXPECT_LE(popup->width(), screen.width()) << "never wider than the screen";
        if (c.ownWidth)
            EXPECT_GE(box->view()->width(), c.ownWidth);
        for (int i = 0; i < box->count(); ++i) {
            const Entry e = shown_entry(*box, i);
            if (c.whole)
                EXPECT_GE(e.has, e.need) << box->itemText(i).toStdString();
            else
                EXPECT_EQ(box->view()->textElideMode(), Qt::ElideRight) << "cut at its end, its start kept";
        }
        box->hidePopup();
    }
}

}  // namespace
