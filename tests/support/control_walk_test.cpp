// The walk's idea of a list a user presses: one whose click (or double
// click) the window answers. A list or grid nobody listens to, a progress
// list and a grid's own fixed columns are no controls, whatever the views
// connect among themselves.
#include "support/control_walk.h"

#include "platform/ui/grid.h"
#include "platform/ui/linelist.h"

#include <QApplication>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

QListWidget* list(QWidget* parent, const char* name, int x)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, 10, 90, 120);
    l->addItems({QStringLiteral("Ana"), QStringLiteral("Hemi")});
    return l;
}

ui::FlexGrid* grid(QWidget* parent, const char* name, int x)
{
    auto* g = new ui::FlexGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(x, 150, 200, 150);
    g->setCols(3);
    g->setRows(3);
    g->setFixedCols(1);   // drawn by a view of the grid's own
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    return g;
}

TEST(ControlWalk, ListsAndGridsAreControlsOnlyWhereTheWindowAnswersThem)
{
    QWidget window;
    window.resize(700, 320);
    list(&window, "lstChosen", 10);   // its choice read by some later command
    QListWidget* clicked = list(&window, "lstClicked", 110);
    QObject::connect(clicked, &QListWidget::itemClicked, &window, [] {});
    QListWidget* opened = list(&window, "lstOpened", 210);
    QObject::connect(opened, &QListWidget::itemDoubleClicked, &window, [] {});
    auto* lines = new ui::LineList(&window);
    lines->setObjectName(QStringLiteral("lstProgress"));
    lines->setGeometry(310, 10, 200, 120);
    lines->addLines({QStringLiteral("Read 2 students"), QStringLiteral("Done")});
    grid(&window, "vsfShown", 10);
    ui::FlexGrid* answered = grid(&window, "vsfClicked", 250);
    QObject::connect(answered, &ui::FlexGrid::Click, &window, [] {});
    window.show();
    QApplication::processEvents();

    QStringList found;
    for (const testing_support::Control& c : testing_support::controls_in(&window))
        found << c.id + QLatin1Char(' ') + QString::fromLatin1(testing_support::kind_name(c.kind));
    EXPECT_EQ(found.join(QStringLiteral("; ")).toStdString(),
              "lstClicked list; lstOpened_double list, double click; vsfClicked list");
}

}  // namespace
