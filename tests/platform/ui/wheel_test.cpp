// The mouse wheel over combo boxes and spin boxes: it turns only the box that
// has the focus, never gives a box the focus, and otherwise scrolls the page
// behind the box.
#include "platform/ui/wheel.h"

#include "support/qt_print.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One notch of the wheel, turned towards the user, over a point of w: the
// event as the window system hands it over (so Qt gives the focus by the
// wheel and passes an ignored turn on to the parents).
void wheel_notch(QWidget* w)
{
    const QPoint at = w->rect().center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
    QCoreApplication::processEvents();
}

class Wheel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::guard_wheel();
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        auto* outer = new QVBoxLayout(window.get());
        other = new QLineEdit;
        outer->addWidget(other);
        area = new QScrollArea;
        outer->addWidget(area);
        // A page taller than the view, the boxes at its top.
        auto* page = new QWidget;
        page->setMinimumHeight(2000);
        auto* l = new QVBoxLayout(page);
        combo = new QComboBox;
        combo->addItems({QStringLiteral("Asian"), QStringLiteral("European"), QStringLiteral("Maori")});
        editable = new QComboBox;
        editable->setEditable(true);
        editable->addItems({QStringLiteral("Dr Ngata"), QStringLiteral("Dr Smith"), QStringLiteral("Dr Wong")});
        spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        for (QWidget* w : std::initializer_list<QWidget*>{combo, editable, spin})
            l->addWidget(w);
        l->addStretch();
        area->setWidget(page);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), other);
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* other = nullptr;
    QScrollArea* area = nullptr;
    QComboBox* combo = nullptr;
    QComboBox* editable = nullptr;
    QSpinBox* spin = nullptr;
};

TEST_F(Wheel, TurnsOnlyTheBoxThatHasTheFocus)
{
    struct Case {
        const char* name;
        QWidget* box;
        QWidget* under;   // the widget under the pointer
        std::function<QString()> value;
    };
    const Case cases[] = {
        {"combo box", combo, combo, [this] { return combo->currentText(); }},
        {"editable combo box", editable, editable->lineEdit(), [this] { return editable->currentText(); }},
        {"spin box", spin, spin, [this] { return spin->text(); }},
    };
    for (const Case& c : cases) {
        QWidget* box = c.box;
        other->setFocus();
        area->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const QString before = c.value();

        // Not chosen: the box keeps its value and the focus stays where it
        // was; the page behind scrolls instead.
        wheel_notch(c.under);
        EXPECT_EQ(c.value(), before) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), other) << c.name;
        EXPECT_GT(area->verticalScrollBar()->value(), 0) << c.name << ": the page behind scrolls";

        // Chosen by the keyboard: the wheel turns it, the page stays.
        area->verticalScrollBar()->setValue(0);
        box->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        wheel_notch(c.under);
        EXPECT_NE(c.value(), before) << c.name;
        EXPECT_EQ(area->verticalScrollBar()->value(), 0) << c.name;
    }
}

}  // namespace
