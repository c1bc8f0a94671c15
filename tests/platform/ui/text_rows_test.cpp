// Rows of names with capitals that carry a macron: a list box placed by the
// placing helper, the line list and the grid paint every line of each name's
// ink inside its row, at the windows' font and at larger ones, whatever name
// comes first in the list.
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "platform/ui/linelist.h"
#include "platform/ui/text_rows.h"
#include "platform/ui/ui.h"
#include "support/row_ink.h"

#include <QApplication>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// "Smith" first: a list of rows of one size takes the first row's height.
const QStringList kNames{
    QStringLiteral("Smith, Ana (12)"),
    QStringLiteral("\u014Ctene, \u0100taahua (12)"),
    QStringLiteral("\u0112ru, \u012Ahaia (13)"),
    QStringLiteral("\u016Apoko, Tama (11)"),
};

QFont font_of(const char* family, double points)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    return f;
}

// A view of the names made on `parent`, as a window makes it.
using Make = std::function<QAbstractItemView*(QWidget* parent)>;

QAbstractItemView* placed_list(QWidget* parent)
{
    auto* l = ui::placed(new QListWidget(parent), QStringLiteral("lstStudents"), 120, 120, 6000, 3000);
    l->setUniformItemSizes(true);
    l->addItems(kNames);
    return l;
}

QAbstractItemView* line_list(QWidget* parent)
{
    auto* l = ui::placed(new ui::LineList(parent), QStringLiteral("lstChanges"), 120, 120, 6000, 3000);
    l->addLines(kNames);
    return l;
}

QAbstractItemView* grid(QWidget* parent)
{
    auto* g = ui::placed(new ui::FlexGrid(parent), QStringLiteral("vsfStudents"), 120, 120, 6000, 3000);
    g->setCols(1);
    g->setFixedCols(0);
    g->setRows(int(kNames.size()) + 1);
    g->setColWidth(0, 5000);
    for (int i = 0; i < kNames.size(); ++i)
        g->setTextMatrix(i + 1, 0, kNames[i]);
    return g;
}

TEST(TextRows, EveryRowShowsItsNameWhole)
{
    ASSERT_TRUE(ui::load_application_fonts().contains(QStringLiteral("Tahoma")));
    struct Case {
        const char* what;
        Make make;
        const char* family;
        double points;
    };
    const Case cases[] = {
        {"list box, the windows' font", placed_list, "Tahoma", 8.25},
        {"list box, larger", placed_list, "Tahoma", 12},
        {"list box, a font of other shape", placed_list, "DejaVu Sans", 14},
        {"line list", line_list, "Tahoma", 8.25},
        {"grid, the windows' font", grid, "Tahoma", 8.25},
        {"grid, a document's font", grid, "Tahoma", 9.75},
        {"grid, larger", grid, "Tahoma", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " (" << c.family << " " << c.points << ")");
        QWidget window;
        window.setFont(font_of(c.family, c.points));
        QAbstractItemView* view = c.make(&window);
        window.resize(600, 400);
        window.show();
        QApplication::processEvents();
        for (int row = 0; row < view->model()->rowCount(); ++row)
            EXPECT_EQ(testing_support::row_ink_fault(view, view->model()->index(row, 0)), "");
    }
}

// A list box with a delegate of its own keeps it; placing a list twice
// leaves the one it was given.
TEST(TextRows, AListsOwnDelegateIsKept)
{
    QWidget window;
    auto* own = new QListWidget(&window);
    struct Own : QStyledItemDelegate {
        using QStyledItemDelegate::QStyledItemDelegate;
    };
    auto* mine = new Own(own);
    own->setItemDelegate(mine);
    ui::placed(own, QStringLiteral("lstOwn"), 0, 0, 1500, 1500);
    EXPECT_EQ(own->itemDelegate(), mine);

    auto* plain = ui::placed(new QListWidget(&window), QStringLiteral("lstPlain"), 0, 0, 1500, 1500);
    QAbstractItemDelegate* fitted = plain->itemDelegate();
    EXPECT_NE(dynamic_cast<ui::TextRowDelegate*>(fitted), nullptr);
    ui::placed(plain, QStringLiteral("lstPlain"), 0, 0, 1500, 1800);
    EXPECT_EQ(plain->itemDelegate(), fitted);
}

}  // namespace
