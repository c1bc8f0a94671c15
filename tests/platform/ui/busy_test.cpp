// A long run's hold on its window: disabled meanwhile, the clicks and keys
// that arrive during the run dropped (also those still waiting when it ends),
// other windows (a message box) still answering, the window given back.
#include "platform/ui/busy.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A click as the window system hands it over: waiting in the queue until the
// program next looks at its events.
void queue_click(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(w, new QMouseEvent(t, at, w->mapToGlobal(at), Qt::LeftButton,
                                                       t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                       Qt::NoModifier));
}

void queue_key(QWidget* w, Qt::Key key, const QString& text)
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

class BusyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* l = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Generate list"));
        box = new QLineEdit;
        l->addWidget(button);
        l->addWidget(box);
        QObject::connect(button, &QPushButton::clicked, [this] { ++runs; });
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        box->setFocus();
    }

    QWidget window;
    QPushButton* button = nullptr;
    QLineEdit* box = nullptr;
    int runs = 0;
};

TEST_F(BusyTest, InputQueuedDuringTheRunIsDroppedAndTheWindowGivenBack)
{
    // Without a hold, a queued click and key act as soon as events are read.
    queue_click(button);
    queue_key(box, Qt::Key_A, QStringLiteral("a"));
    QCoreApplication::processEvents();
    ASSERT_EQ(runs, 1);
    ASSERT_EQ(box->text(), QStringLiteral("a"));

    {
        ui::Busy busy(button);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(box->isEnabled());   // only the widget given is disabled
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        // The run reads no events: the user's click and typing wait until
        // the run ends.
        queue_click(button);
        queue_key(box, Qt::Key_B, QStringLiteral("b"));
        queue_click(box);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(box->text(), QStringLiteral("a"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Afterwards the window answers again.
    queue_click(button);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
}

TEST_F(BusyTest, InputDuringTheRunGoesToOtherWindowsOnly)
{
    QPushButton other(QStringLiteral("OK"));
    int oks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++oks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    {
        ui::Busy busy(&window, ui::Busy::KeepEnabled);
        EXPECT_TRUE(window.isEnabled());
        // A run that reads its events (to repaint) meanwhile.
        queue_click(button);
        queue_click(&other);
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(oks, 1);
        EXPECT_EQ(busy.dropped(), 2);
        queue_click(button);
    }
    EXPECT_EQ(runs, 0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST_F(BusyTest, NoWindowHoldsOnlyThePointer)
{
    {
        ui::Busy busy(nullptr);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        queue_click(button);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
