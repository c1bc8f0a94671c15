// The line list: lines added in blocks and shown, the top row scrolled to,
// and a list emptied and filled again.
#include "platform/ui/linelist.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(LineList, LinesAddedInBlocksShowInOrder)
{
    ui::LineList list;
    list.resize(300, 200);
    list.show();
    QStringList block;
    for (int i = 0; i < 5000; ++i)
        block << QStringLiteral("line %1").arg(i);
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    list.addLines(block.mid(0, 3000));
    list.addLines({});
    list.addLines(block.mid(3000));
    EXPECT_EQ(inserted.count(), 2);
    ASSERT_EQ(list.count(), 5000);
    EXPECT_EQ(list.model()->rowCount(), 5000);
    EXPECT_EQ(list.text(4999), QStringLiteral("line 4999"));
    EXPECT_EQ(list.model()->index(1234, 0).data().toString(), QStringLiteral("line 1234"));
    EXPECT_EQ(list.text(5000), QString());
    EXPECT_EQ(list.text(-1), QString());
    EXPECT_EQ(list.lines(), block);
}

TEST(LineList, ScrollsARowToTheTop)
{
    ui::LineList list;
    list.resize(300, 200);
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.topRow(), -1);
    QStringList block;
    for (int i = 0; i < 100; ++i)
        block << QStringLiteral("line %1").arg(i);
    list.addLines(block);
    QApplication::processEvents();
    EXPECT_EQ(list.topRow(), 0);
    list.scrollToRow(40);
    QApplication::processEvents();
    EXPECT_EQ(list.topRow(), 40);
    EXPECT_TRUE(list.visualRect(list.model()->index(40, 0)).contains(QPoint(5, 3)));
    // A row past the end shows the top, as a list with no such row would.
    list.scrollToRow(500);
    QApplication::processEvents();
    EXPECT_EQ(list.topRow(), 0);
}

TEST(LineList, EmptiedAndFilledAgain)
{
    ui::LineList list;
    list.addLines({QStringLiteral("a"), QStringLiteral("b")});
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.model()->rowCount(), 0);
    list.clear();
    list.addLines({QStringLiteral("c")});
    EXPECT_EQ(list.text(0), QStringLiteral("c"));
    EXPECT_EQ(list.count(), 1);
}

}  // namespace
