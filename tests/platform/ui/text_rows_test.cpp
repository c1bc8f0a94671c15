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
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>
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

// The tip shown where the pointer rests over a point of a list ("" none).
QString tip_over(QAbstractItemView* view, QPoint at)
{
    QHelpEvent e(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &e);
    const QString tip = e.isAccepted() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}

// A document's name longer than its list is wide wraps onto more lines of
// its row, so that every word shows (the year at its end too), each row
// within the list; a list of rows of one size cannot wrap, and shows the
// name whole under the pointer instead. A name that fits keeps one line.
TEST(TextRows, ALongEntryShowsEveryWord)
{
    const QStringList names{
        QStringLiteral("Work placement agreement with health and safety plan 2026"),
        QStringLiteral("Letter"),
        QStringLiteral("Parental consent for the Queenstown-Lakes trades academy 2026"),
    };
    for (const bool uniform : {false, true}) {
        SCOPED_TRACE(uniform ? "rows of one size" : "rows sized by their names");
        QWidget window;
        window.setFont(font_of("Tahoma", 8.25));
        auto* list = ui::placed(new QListWidget(&window), QStringLiteral("lstDocs_0"), 135, 480, 2730, 2595);
        list->setUniformItemSizes(uniform);
        list->addItems(names);
        window.resize(400, 300);
        window.show();
        QApplication::processEvents();
        const QFontMetrics fm(list->font());
        const int room = list->viewport()->width();
        for (int i = 0; i < names.size(); ++i) {
            const QRect rect = list->visualRect(list->model()->index(i, 0));
            const bool fits = fm.horizontalAdvance(names[i]) + 6 <= room;
            if (uniform) {
                // Its rows as wide as the widest name, which runs past the list's edge.
                EXPECT_EQ(tip_over(list, rect.topLeft() + QPoint(4, rect.height() / 2)), fits ? QString() : names[i])
                    << "whole under the pointer";
                continue;
            }
            EXPECT_LE(rect.right(), room - 1) << names[i].toStdString() << " lies within the list";
            const QRect wrapped = fm.boundingRect(QRect(0, 0, rect.width() - 6, 10000), Qt::TextWordWrap, names[i]);
            EXPECT_LE(wrapped.height(), rect.height()) << names[i].toStdString() << " has the lines it wraps onto";
            const int oneLine = list->visualRect(list->model()->index(1, 0)).height();   // "Letter"
            EXPECT_EQ(rect.height() > oneLine, !fits) << names[i].toStdString();
            if (fits)
                EXPECT_EQ(tip_over(list, rect.center()), QString()) << "a name shown whole gives no tip";
        }
    }
}

}  // namespace
