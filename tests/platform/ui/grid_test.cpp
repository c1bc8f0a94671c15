// The editable grid: cells by row and column, headings, hidden columns,
// colours, heights, the current cell, the mouse, editing with its events,
// drop-down lists, removing rows and the generic sort.
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using ui::FlexGrid;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<FlexGrid>();
        grid->resize(600, 400);
    }

    // A shown grid of the doctors' shape: key, name, address, phone.
    void doctors(const std::vector<std::array<const char*, 4>>& rows)
    {
        grid->setCols(4);
        grid->setRows(1);
        const char* heads[] = {"ID", "Name", "Address", "Phone"};
        const int widths[] = {0, 2500, 4500, 1500};
        for (int c = 0; c < 4; ++c) {
            grid->setTextMatrix(0, c, QString::fromLatin1(heads[c]));
            grid->setColWidth(c, widths[c]);
        }
        for (const auto& r : rows) {
            grid->setRows(grid->Rows() + 1);
            for (int c = 0; c < 4; ++c)
                grid->setTextMatrix(grid->Rows() - 1, c, QString::fromUtf8(r[size_t(c)]));
        }
    }

    void show()
    {
        grid->show();
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        QApplication::setActiveWindow(grid.get());
    }

    void press(int row, int col, Qt::MouseButton b = Qt::LeftButton)
    {
        const FlexGrid::CellTarget t = grid->target(row, col);
        ASSERT_NE(t.widget, nullptr) << "cell " << row << "," << col << " is not on screen";
        QTest::mousePress(t.widget, b, Qt::NoModifier, t.pos);
    }
    void click(int row, int col, Qt::MouseButton b = Qt::LeftButton)
    {
        const FlexGrid::CellTarget t = grid->target(row, col);
        ASSERT_NE(t.widget, nullptr) << "cell " << row << "," << col << " is not on screen";
        QTest::mouseClick(t.widget, b, Qt::NoModifier, t.pos);
    }

    // Keys as the user types them: each goes to the widget with the focus.
    void type(const QString& text)
    {
        for (QChar ch : text) {
            QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : grid.get();
            QTest::keyClick(to, ch.toLatin1());
        }
    }

    QStringList column(int col) const
    {
        QStringList out;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            out << grid->TextMatrix(r, col);
        return out;
    }

    std::unique_ptr<FlexGrid> grid;
};

// ---------------------------------------------------------------- shape and cells

TEST_F(GridTest, CellsAreAddressedByRowAndColumnWithRowZeroTheHeading)
{
    doctors({{"7", "Dr Aroha Ngata", "12 Kowhai St", "555 1234"}, {"9", "Dr Ben O'Neil", "", ""}});
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->Cols(), 4);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("Name"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Name")) << "row 0 is drawn as the heading";
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("Dr Ben O'Neil"));
    EXPECT_EQ(grid->TextMatrix(2, 2), QString());
    EXPECT_EQ(grid->TextMatrix(5, 1), QString()) << "a cell beyond the grid reads empty";
    EXPECT_THROW(grid->setTextMatrix(3, 0, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(grid->setTextMatrix(1, 4, QStringLiteral("x")), std::out_of_range);

    // Fewer rows drop the last ones; more rows come empty.
    grid->setRows(2);
    EXPECT_EQ(column(1), QStringList{QStringLiteral("Dr Aroha Ngata")});
    grid->setRows(4);
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("Dr Aroha Ngata"), QString(), QString()}));

    // AddItem takes tab-separated texts, at the end or before a row.
    EXPECT_EQ(grid->AddItem(QStringLiteral("11\tDr Cara\tMain Rd")), 4);
    EXPECT_EQ(grid->AddItem(QStringLiteral("12\tDr First"), 1), 1);
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("Dr First"), QStringLiteral("Dr Aroha Ngata"), QString(),
                                      QString(), QStringLiteral("Dr Cara")}));
    EXPECT_EQ(grid->TextMatrix(5, 2), QStringLiteral("Main Rd"));
    EXPECT_THROW(grid->AddItem(QString(), 0), std::out_of_range) << "nothing goes above the heading";

    // Clear empties every cell, the headings included, and keeps the shape.
    grid->setCellBackColor(2, 1, 0x8080FF);
    grid->Clear();
    EXPECT_EQ(grid->Rows(), 6);
    EXPECT_EQ(grid->TextMatrix(0, 1), QString());
    EXPECT_EQ(grid->TextMatrix(2, 1), QString());
    EXPECT_EQ(grid->CellBackColor(2, 1), 0u);
}

TEST_F(GridTest, HeadingRowsCanBeNoneOrSeveralAndKeepTheirTexts)
{
    grid->setCols(2);
    grid->setRows(3);
    grid->setTextMatrix(0, 0, QStringLiteral("Heading"));
    grid->setTextMatrix(1, 0, QStringLiteral("first"));
    grid->setTextMatrix(2, 0, QStringLiteral("second"));

    grid->setFixedRows(0);
    EXPECT_TRUE(grid->horizontalHeader()->isHidden());
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("Heading"));
    EXPECT_EQ(grid->TextMatrix(2, 0), QStringLiteral("second"));
    grid->setCol(0);
    grid->Sort(FlexGrid::flexSortGenericAscending);
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("first")) << "without a heading every row sorts";

    grid->setFixedRows(2);
    EXPECT_FALSE(grid->horizontalHeader()->isHidden());
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("first"));
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("Heading"));
    EXPECT_EQ(grid->TextMatrix(2, 0), QStringLiteral("second"));
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable) << "the second heading row is not edited";
    EXPECT_THROW(grid->RemoveItem(1), std::out_of_range) << "a heading row is not removed as an item";

    // Fewer rows than headings take the headings down with them.
    grid->setRows(0);
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->Rows(), 0);
    grid->setFixedRows(1);
    EXPECT_EQ(grid->Rows(), 1);
}

TEST_F(GridTest, ZeroWidthColumnsAreHiddenAndRowHeightsReadBack)
{
    doctors({{"7", "Dr Aroha Ngata", "12 Kowhai St", "555 1234"}});
    show();
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->ColWidth(0), 0);
    EXPECT_EQ(grid->ColWidth(2), 4500);
    EXPECT_EQ(grid->columnWidth(2), ui::px(4500));
    EXPECT_EQ(grid->target(1, 0).widget, nullptr) << "a hidden column cannot be clicked";
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("7")) << "a hidden cell still holds its text";

    grid->setColWidth(0, 600);
    EXPECT_FALSE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->ColWidth(0), 600);
    EXPECT_THROW(grid->setColWidth(4, 100), std::out_of_range);

    grid->setRowHeight(1, 600);
    EXPECT_EQ(grid->RowHeight(1), 600);
    EXPECT_EQ(grid->rowHeight(0), ui::px(600));
    grid->setRowHeight(0, 450);
    EXPECT_EQ(grid->RowHeight(0), 450);
    EXPECT_EQ(grid->horizontalHeader()->height(), ui::px(450));
}

TEST_F(GridTest, CellColoursAreSetReadAndReset)
{
    doctors({{"7", "Dr A", "", ""}, {"8", "Dr B", "", ""}});
    grid->setCellBackColor(1, 2, ui::kLightRed);
    grid->setCellBackColor(0, 1, 0x00C0C0C0);
    EXPECT_EQ(grid->CellBackColor(1, 2), ui::kLightRed);
    EXPECT_EQ(grid->item(0, 2)->background().color(), ui::colour(ui::kLightRed));
    EXPECT_EQ(grid->CellBackColor(0, 1), 0x00C0C0C0u);
    EXPECT_EQ(grid->CellBackColor(2, 2), 0u) << "a cell never coloured reads 0";
    grid->setCellBackColor(1, 2, 0);
    EXPECT_EQ(grid->CellBackColor(1, 2), 0u);
    EXPECT_EQ(grid->item(0, 2)->background().style(), Qt::NoBrush) << "0 gives the default colour back";
}

// ---------------------------------------------------------------- sorting

TEST_F(GridTest, GenericOrderComparesNumbersAsNumbersAndTextWithoutCase)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"9", "10", -1},          // numbers by value, not by their first digit
        {"0225", "225", 0},       // leading zeros make no difference
        {" 3 ", "3.0", 0},        // blanks around a number and a decimal form
        {"-2", "1.5", -1},
        {"apple", "Banana", -1},  // text without regard to case
        {"BANANA", "banana", 0},
        {"12", "apple", -1},      // numbers come before text
        {"", "a", -1},            // an empty cell is text and sorts first among texts
        {"12B", "12", 1},         // a text that only begins with a number is text
        {"O'Neil", "Oates", -1},
    };
    for (const Case& c : cases) {
        const int got = FlexGrid::generic_compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ(got, c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(FlexGrid::generic_compare(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), -c.expected)
            << c.b << " vs " << c.a;
    }
}

TEST_F(GridTest, SortMovesWholeRowsBelowTheHeadingOnTheCurrentColumn)
{
    doctors({{"1", "waikato clinic", "a", ""},
             {"2", "10", "b", ""},
             {"3", "Akaroa Health", "c", ""},
             {"4", "9", "d", ""},
             {"5", "akaroa health", "e", ""},
             {"6", "", "f", ""}});
    grid->setCellBackColor(3, 1, ui::kLightGreen);   // row "Akaroa Health"
    grid->setRowHeight(3, 900);

    // With no current column nothing moves.
    grid->setCol(-1);
    grid->Sort(FlexGrid::flexSortGenericAscending);
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", "4", "5", "6"}));

    grid->setCol(1);
    grid->Sort(FlexGrid::flexSortGenericAscending);
    EXPECT_EQ(column(1), (QStringList{"9", "10", "", "Akaroa Health", "akaroa health", "waikato clinic"}));
    EXPECT_EQ(column(0), (QStringList{"4", "2", "6", "3", "5", "1"})) << "equal names keep their order";
    EXPECT_EQ(column(2), (QStringList{"d", "b", "f", "c", "e", "a"}));
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("Name")) << "the heading stays on top";
    EXPECT_EQ(grid->CellBackColor(4, 1), ui::kLightGreen) << "a row's colours go with it";
    EXPECT_EQ(grid->RowHeight(4), 900) << "and its height";
    EXPECT_EQ(grid->Col(), 1);

    grid->Sort(FlexGrid::flexSortGenericDescending);
    EXPECT_EQ(column(1), (QStringList{"waikato clinic", "Akaroa Health", "akaroa health", "", "10", "9"}));
}

// ---------------------------------------------------------------- current cell and mouse

TEST_F(GridTest, ClicksChooseTheCurrentCellAndRaiseClick)
{
    doctors({{"7", "Dr A", "1 Road", "555"}, {"8", "Dr B", "2 Road", "556"}});
    show();
    EXPECT_EQ(grid->Row(), -1) << "a grid just filled has no current row";

    std::vector<std::pair<int, int>> atClick;
    QObject::connect(grid.get(), &FlexGrid::Click, grid.get(), [&] { atClick.emplace_back(grid->Row(), grid->Col()); });
    click(2, 2);
    ASSERT_EQ(atClick.size(), 1u);
    EXPECT_EQ(atClick[0], std::make_pair(2, 2)) << "the current cell has moved before Click";
    EXPECT_EQ(grid->MouseRow(), 2);
    EXPECT_EQ(grid->MouseCol(), 2);

    // The heading raises Click but is never current.
    click(0, 1);
    ASSERT_EQ(atClick.size(), 2u);
    EXPECT_EQ(atClick[1], std::make_pair(2, 2));
    EXPECT_EQ(grid->MouseRow(), 0);

    // A click below the last row raises Click over no row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(grid->target(2, 1).pos.x(), grid->viewport()->height() - 3));
    EXPECT_EQ(atClick.size(), 3u);
    EXPECT_EQ(grid->MouseRow(), -1);
    EXPECT_EQ(grid->Row(), 2);

    // Code moves the current cell without events; Col -1 leaves no column current.
    grid->setRow(1);
    grid->setCol(-1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), -1);
    EXPECT_FALSE(grid->currentIndex().isValid());
    EXPECT_THROW(grid->setRow(3), std::out_of_range);

    // Cutting the grid down to its heading leaves no current row.
    grid->setRows(1);
    EXPECT_EQ(grid->Row(), -1);
    EXPECT_EQ(atClick.size(), 3u);
}

TEST_F(GridTest, MouseDownReportsButtonAndRowUnderThePointer)
{
    doctors({{"7", "Dr A", "", ""}, {"8", "Dr B", "", ""}});
    show();
    struct Down {
        int button, shift, row, col, currentRow;
    };
    std::vector<Down> downs;
    QObject::connect(grid.get(), &FlexGrid::MouseDown, grid.get(), [&](int b, int s, float, float) {
        downs.push_back({b, s, grid->MouseRow(), grid->MouseCol(), grid->Row()});
    });

    click(1, 1);                      // left: chooses row 1
    press(2, 3, Qt::RightButton);     // right over row 2
    press(0, 2, Qt::RightButton);     // right over the heading
    QTest::mousePress(grid->viewport(), Qt::RightButton, Qt::ShiftModifier,
                      QPoint(5, grid->viewport()->height() - 3));   // right below the rows
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].button, 1);
    EXPECT_EQ(downs[0].row, 1);
    EXPECT_EQ(downs[1].button, 2);
    EXPECT_EQ(downs[1].row, 2);
    EXPECT_EQ(downs[1].col, 3);
    EXPECT_EQ(downs[2].row, 0);
    EXPECT_EQ(downs[3].row, -1);
    EXPECT_EQ(downs[3].shift, 1);
    EXPECT_EQ(grid->Row(), 1) << "the right button never moves the current cell";
}

// ---------------------------------------------------------------- editing

TEST_F(GridTest, TypingInAnEditableGridRaisesAfterEditWithRowAndColumn)
{
    doctors({{"", "", "", ""}, {"", "", "", ""}});
    grid->setEditable(true);
    show();
    std::vector<std::tuple<int, int, QString>> edits;
    QObject::connect(grid.get(), &FlexGrid::AfterEdit, grid.get(),
            [&](int r, int c) { edits.emplace_back(r, c, grid->TextMatrix(r, c)); });

    click(2, 1);
    type(QStringLiteral("Dr Kiri"));
    ASSERT_TRUE(grid->isEditing());
    QTest::keyClick(grid->editor(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], std::make_tuple(2, 1, QStringLiteral("Dr Kiri")));
    EXPECT_FALSE(grid->isEditing());

    // Escape abandons the edit: no event, the text as it was.
    type(QStringLiteral("Other"));
    ASSERT_TRUE(grid->isEditing());
    QTest::keyClick(grid->editor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(edits.size(), 1u);
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("Dr Kiri"));

    // An edit ended by clicking elsewhere is taken, even unchanged.
    grid->setRow(2);
    grid->setCol(2);
    grid->EditCell();
    ASSERT_TRUE(grid->isEditing());
    click(1, 3);
    QApplication::processEvents();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[1], std::make_tuple(2, 2, QString()));

    // Code writing cells raises nothing.
    grid->setTextMatrix(1, 1, QStringLiteral("Dr Code"));
    EXPECT_EQ(edits.size(), 2u);
}

TEST_F(GridTest, EditCellOpensTheCurrentCellOnlyBelowTheHeadings)
{
    doctors({{"7", "Dr A", "", ""}});
    show();
    // Editing on click: the Click handler opens the clicked cell's editor.
    QObject::connect(grid.get(), &FlexGrid::Click, grid.get(), [&] { grid->EditCell(); });

    // Not Editable: typing edits nothing.
    grid->setRow(1);
    grid->setCol(1);
    QTest::keyClicks(grid.get(), QStringLiteral("x"));
    EXPECT_FALSE(grid->isEditing());

    click(1, 2);
    ASSERT_TRUE(grid->isEditing());
    auto* line = qobject_cast<QLineEdit*>(grid->editor());
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral("3 Rata St"));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("3 Rata St"));

    // The heading row and "no current cell" open nothing.
    grid->setRow(0);
    grid->EditCell();
    EXPECT_FALSE(grid->isEditing());
    grid->setRow(-1);
    grid->EditCell();
    EXPECT_FALSE(grid->isEditing());
}

TEST_F(GridTest, ComboListsOfferEntriesAndChoosingOneEndsTheEdit)
{
    doctors({{"7", "Dr A", "", ""}, {"8", "Dr B", "", ""}});
    grid->setEditable(true);
    grid->setColComboList(3, QStringLiteral("Achieved|Not achieved|Excellence"));
    show();
    std::vector<std::pair<int, int>> edits;
    QObject::connect(grid.get(), &FlexGrid::AfterEdit, grid.get(), [&](int r, int c) { edits.emplace_back(r, c); });

    grid->setRow(2);
    grid->setCol(3);
    grid->EditCell();
    auto* combo = qobject_cast<QComboBox*>(grid->editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Not achieved"));
    combo->setCurrentIndex(2);
    Q_EMIT combo->activated(2);
    QApplication::processEvents();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->TextMatrix(2, 3), QStringLiteral("Excellence"));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], std::make_pair(2, 3));

    // A leading bar lets the user type; the grid's ComboList serves one edit.
    grid->setComboList(QStringLiteral("|Mother|Father"));
    grid->setRow(1);
    grid->setCol(2);
    grid->EditCell();
    combo = qobject_cast<QComboBox*>(grid->editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->count(), 2);
    combo->setEditText(QStringLiteral("Aunt"));
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("Aunt"));
    EXPECT_EQ(grid->ComboList(), QString());

    grid->setRow(1);
    grid->setCol(1);
    grid->EditCell();
    EXPECT_NE(qobject_cast<QLineEdit*>(grid->editor()), nullptr) << "an empty list edits free text";
}

TEST_F(GridTest, RemoveItemTakesOneRowAndKeepsTheCurrentRowOnItsLine)
{
    doctors({{"1", "A", "", ""}, {"2", "B", "", ""}, {"3", "C", "", ""}, {"4", "D", "", ""}});
    grid->setRow(3);
    grid->setCol(1);
    grid->RemoveItem(1);
    EXPECT_EQ(column(0), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->TextMatrix(grid->Row(), 1), QStringLiteral("C")) << "the same line stays current";

    grid->setRow(3);
    grid->RemoveItem(3);   // the current, last row
    EXPECT_EQ(column(0), (QStringList{"2", "3"}));
    EXPECT_EQ(grid->Row(), 2);
    grid->RemoveItem(1);
    grid->RemoveItem(1);
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->Row(), -1);
    EXPECT_THROW(grid->RemoveItem(1), std::out_of_range);
}

}  // namespace
