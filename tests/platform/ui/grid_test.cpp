// The editable grid: cells by row and column, headings, fixed columns, hidden
// columns, colours, heights, alignment, word wrap, the last column stretched,
// the current cell and its events, the mouse and the tool tip, the focus,
// editing with its events, drop-down lists and length limits, several
// selected rows, scrolling, removing rows, and the generic and numeric sorts
// (a students-like grid as a table of cases).
#include "platform/ui/grid.h"
#include "platform/ui/fonts.h"
#include "platform/ui/ui.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <functional>
#include <map>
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
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name")) << "row 0 is drawn as the heading";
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
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable) << "the second heading row is not edited";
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
    EXPECT_EQ(grid->model()->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), ui::colour(ui::kLightRed));
    EXPECT_EQ(grid->CellBackColor(0, 1), 0x00C0C0C0u);
    EXPECT_EQ(grid->CellBackColor(2, 2), 0u) << "a cell never coloured reads 0";
    grid->setCellBackColor(1, 2, 0);
    EXPECT_EQ(grid->CellBackColor(1, 2), 0u);
    EXPECT_EQ(grid->model()->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().style(), Qt::NoBrush) << "0 gives the default colour back";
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
        {"Ōtaki", "Opotiki", 1},  // a macron sorts with its letter, as the database sorts it
        {"Ōtaki", "Oamaru", 1},
        {"Ōtaki", "Paeroa", -1},
        {"ōtaki", "ŌTAKI", 0},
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

    // An edit ended by clicking elsewhere is taken.
    grid->setRow(2);
    grid->setCol(2);
    grid->EditCell();
    ASSERT_TRUE(grid->isEditing());
    type(QStringLiteral("3 Rata St"));
    click(1, 3);
    QApplication::processEvents();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[1], std::make_tuple(2, 2, QStringLiteral("3 Rata St")));

    // Code writing cells raises nothing.
    grid->setTextMatrix(1, 1, QStringLiteral("Dr Code"));
    EXPECT_EQ(edits.size(), 2u);
}

// A cell entered and left with nothing done in its editor is no edit: no
// AfterEdit, and the text stays exactly as it was, however the editor ends.
// Whatever the user typed or chose is an edit, also when it gives the same
// text; a cell BeforeEdit filled is reported as edited.
TEST_F(GridTest, OnlyWhatTheUserDidInTheEditorIsAnEdit)
{
    doctors({{"7", "Dr A", "", ""}, {"8", "Dr B", "", ""}});
    grid->setEditable(true);
    grid->setColComboList(3, QStringLiteral("Achieved|Not achieved|"));
    show();
    const QString today = QStringLiteral("01/03/2026");
    bool fillDate = false;
    QObject::connect(grid.get(), &FlexGrid::BeforeEdit, grid.get(), [&](int r, int c, bool&) {
        if (fillDate && grid->TextMatrix(r, c).isEmpty())
            grid->setTextMatrix(r, c, today);
    });
    std::vector<QString> edits;
    QObject::connect(grid.get(), &FlexGrid::AfterEdit, grid.get(),
                     [&](int r, int c) { edits.push_back(grid->TextMatrix(r, c)); });
    auto* other = new QLineEdit(grid.get());   // another control of the window
    other->setGeometry(0, 0, 1, 1);
    other->show();

    const auto line = [&] { return qobject_cast<QLineEdit*>(grid->editor()); };
    const auto combo = [&] { return qobject_cast<QComboBox*>(grid->editor()); };
    const struct Case {
        const char* what;
        int col;
        const char* held;                  // the cell's text before the edit
        bool filled;                       // BeforeEdit fills an empty cell
        std::function<void()> act;         // what the user does, the editor open
        std::vector<QString> reported;     // the texts AfterEdit sees
        const char* kept;                  // the cell afterwards
    } cases[] = {
        {"a click elsewhere", 1, "20c", false, [&] { click(2, 2); }, {}, "20c"},
        {"Enter", 1, "1,2345", false, [&] { QTest::keyClick(line(), Qt::Key_Return); }, {}, "1,2345"},
        {"Tab", 1, "", false, [&] { QTest::keyClick(line(), Qt::Key_Tab); }, {}, ""},
        {"the focus to another control", 1, "abc", false, [&] { other->setFocus(); }, {}, "abc"},
        {"the window ending the edit", 1, "2.675", false, [&] { grid->FinishEditing(); }, {}, "2.675"},
        {"keys that move the cursor", 1, "45", false,
         [&] {
             QTest::keyClick(line(), Qt::Key_Home);
             QTest::keyClick(line(), Qt::Key_End);
             QTest::keyClick(line(), Qt::Key_Return);
         },
         {}, "45"},
        {"a list without the cell's text, left", 3, "Merit", false, [&] { click(2, 2); }, {}, "Merit"},
        {"a list left on the cell's entry", 3, "Achieved", false, [&] { click(2, 2); }, {}, "Achieved"},
        {"the same text typed again", 1, "20c", false,
         [&] {
             line()->selectAll();
             QTest::keyClicks(line(), QStringLiteral("20c"));
             QTest::keyClick(line(), Qt::Key_Return);
         },
         {QStringLiteral("20c")}, "20c"},
        {"typed and rubbed out", 1, "45", false,
         [&] {
             QTest::keyClick(line(), Qt::Key_End);
             QTest::keyClicks(line(), QStringLiteral("0"));
             QTest::keyClick(line(), Qt::Key_Backspace);
             click(2, 2);
         },
         {QStringLiteral("45")}, "45"},
        {"the same entry chosen", 3, "Achieved", false,
         [&] {
             combo()->setCurrentIndex(0);
             Q_EMIT combo()->activated(0);
         },
         {QStringLiteral("Achieved")}, "Achieved"},
        {"another entry chosen", 3, "Merit", false,
         [&] {
             combo()->setCurrentIndex(1);
             Q_EMIT combo()->activated(1);
         },
         {QStringLiteral("Not achieved")}, "Not achieved"},
        {"a cell BeforeEdit filled", 2, "", true, [&] { click(2, 2); }, {today}, "01/03/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edits.clear();
        fillDate = c.filled;
        grid->setTextMatrix(1, c.col, QString::fromUtf8(c.held));
        grid->setFocus();
        grid->setRow(1);
        grid->setCol(c.col);
        grid->EditCell();
        ASSERT_TRUE(grid->isEditing());
        c.act();
        QApplication::processEvents();
        if (grid->isEditing())
            grid->FinishEditing(true);
        EXPECT_EQ(edits, c.reported);
        EXPECT_EQ(grid->TextMatrix(1, c.col), QString::fromUtf8(c.kept));
    }
}

// A list's entry that differs from the cell's text only in letter case, or a
// text the list does not hold, is no choice of the user's: a cell opened and
// left by any key or click keeps its text, in a list that takes typing and in
// one that does not. Typing is still matched to the list's entry.
TEST_F(GridTest, AListCellLeftAsItCameKeepsItsText)
{
    doctors({{"7", "Dr A", "", ""}, {"8", "Dr B", "", ""}});
    grid->setEditable(true);
    show();
    std::vector<QString> edits;
    QObject::connect(grid.get(), &FlexGrid::AfterEdit, grid.get(),
                     [&](int r, int c) { edits.push_back(grid->TextMatrix(r, c)); });
    const auto key = [](Qt::Key k) {
        return [k] {
            ASSERT_TRUE(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), k);
        };
    };
    const struct Case {
        const char* what;
        const char* list;
        const char* held;
        std::function<void()> act;
        const char* kept;
        std::vector<QString> reported;
    } cases[] = {
        {"typing list, Enter, lower case", "|EM1|UNM", "unm", key(Qt::Key_Return), "unm", {}},
        {"typing list, Enter, mixed case", "|EM1|UNM", "Em1", key(Qt::Key_Enter), "Em1", {}},
        {"typing list, Enter, a text not listed", "|EM1|UNM", "zz", key(Qt::Key_Return), "zz", {}},
        {"typing list, Tab", "|EM1|UNM", "unm", key(Qt::Key_Tab), "unm", {}},
        {"typing list, a click elsewhere", "|EM1|UNM", "unm", [&] { click(2, 1); }, "unm", {}},
        {"plain list, Enter", "EM1|UNM|", "unm", key(Qt::Key_Return), "unm", {}},
        {"plain list, a click elsewhere", "EM1|UNM|", "unm", [&] { click(2, 1); }, "unm", {}},
        {"typing list, the code typed and Enter", "|EM1|UNM", "",
         [&] {
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("unm"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         "UNM", {QStringLiteral("UNM")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edits.clear();
        grid->setColComboList(3, QString::fromLatin1(c.list));
        grid->setTextMatrix(1, 3, QString::fromLatin1(c.held));
        grid->setFocus();
        grid->setRow(1);
        grid->setCol(3);
        QTest::keyClick(grid.get(), Qt::Key_Return);   // Enter opens the cell
        ASSERT_TRUE(grid->isEditing());
        c.act();
        QApplication::processEvents();
        if (grid->isEditing())
            grid->FinishEditing(true);
        EXPECT_EQ(grid->TextMatrix(1, 3), QString::fromLatin1(c.kept));
        EXPECT_EQ(edits, c.reported);
    }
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
    grid->setColComboList(3, QStringLiteral("Achieved|Not achieved|Excellence|"));
    show();
    std::vector<std::pair<int, int>> edits;
    QObject::connect(grid.get(), &FlexGrid::AfterEdit, grid.get(), [&](int r, int c) { edits.emplace_back(r, c); });

    grid->setRow(2);
    grid->setCol(3);
    grid->EditCell();
    auto* combo = qobject_cast<QComboBox*>(grid->editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 3) << "the bar after the last entry adds no empty one";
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

TEST_F(GridTest, RowDataTravelsWithItsRowAndGoesWithIt)
{
    doctors({{"1", "C", "", ""}, {"2", "A", "", ""}, {"3", "B", "", ""}});
    for (int r = 1; r <= 3; ++r)
        grid->setRowData(r, 100 + r);
    const auto data = [&] {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r)
            out << grid->RowData(r).toString();
        return out;
    };
    grid->setCol(1);
    grid->Sort(FlexGrid::flexSortGenericAscending);
    EXPECT_EQ(data(), (QStringList{"102", "103", "101"})) << "sorted with its row";
    grid->AddItem(QStringLiteral("4\tD"), 1);
    grid->RemoveItem(2);
    EXPECT_EQ(data(), (QStringList{"", "103", "101"})) << "a new row has none; the rows below move up";
    grid->setTextMatrix(2, 0, QStringLiteral("33"));
    EXPECT_EQ(grid->RowData(2).toInt(), 103) << "a cell's text is no row data";
    grid->setRows(3);
    grid->setRows(4);
    EXPECT_EQ(data(), (QStringList{"", "103", ""})) << "a row cut off takes its data away";
    grid->Clear();
    EXPECT_EQ(data(), (QStringList{"", "", ""}));
    EXPECT_FALSE(grid->RowData(0).isValid());
    EXPECT_FALSE(grid->RowData(9).isValid());
    EXPECT_THROW(grid->setRowData(0, 1), std::out_of_range);
    EXPECT_THROW(grid->setRowData(4, 1), std::out_of_range);
}

// ---------------------------------------------------------------- events of editing and moving

// Enter in an editor: the edit ends once the events queued by it have run.
void press_return(QWidget* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Sends the pointer to a spot of a widget of the grid, as the mouse does.
void move_to(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The tip shown when the pointer rests there ("" for none).
QString tip_at(QWidget* w, QPoint pos)
{
    QHelpEvent e(QEvent::ToolTip, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &e);
    return e.isAccepted() ? QToolTip::text() : QString();
}

// A cell showing a stored text in the grid's own form gives the stored text
// back while it shows what it showed: typed over, or rewritten by code, it
// gives its text; the stored text travels with its row and goes with it.
TEST_F(GridTest, ACellGivesItsStoredTextBackUntilItChanges)
{
    doctors({{"1", "C", "", ""}, {"2", "A", "", ""}, {"3", "B", "", ""}});
    grid->setEditable(true);
    show();
    grid->setStoredText(1, 3, QStringLiteral("$20"), QStringLiteral("20.00"));
    grid->setStoredText(2, 3, QStringLiteral("1,200"), QStringLiteral("1200.00"));
    grid->setStoredText(3, 3, QStringLiteral("Two\r\nlines"));
    EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("20.00")) << "the cell shows the grid's form";
    const auto values = [&] {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r)
            out << grid->CellValue(r, 3) + (grid->CellKept(r, 3) ? QStringLiteral(" kept") : QString());
        return out;
    };
    EXPECT_EQ(values(), (QStringList{"$20 kept", "1,200 kept", "Two\r\nlines kept"}));
    grid->setCol(1);
    grid->Sort(FlexGrid::flexSortGenericAscending);
    EXPECT_EQ(values(), (QStringList{"1,200 kept", "Two\r\nlines kept", "$20 kept"})) << "sorted with its row";

    // Opened and left with nothing typed: still kept. Typed over: the text.
    grid->setRow(3);
    grid->setCol(3);
    grid->EditCell();
    ASSERT_TRUE(grid->editor());
    press_return(grid->editor());
    EXPECT_EQ(grid->CellValue(3, 3), QStringLiteral("$20"));
    grid->EditCell();
    ASSERT_TRUE(grid->editor());
    QTest::keyClicks(grid->editor(), QStringLiteral("25"));
    press_return(grid->editor());
    EXPECT_EQ(grid->TextMatrix(3, 3), QStringLiteral("25"));
    EXPECT_EQ(grid->CellValue(3, 3), QStringLiteral("25"));
    EXPECT_FALSE(grid->CellKept(3, 3));
    // Written back by code as shown: kept again; otherwise the text.
    grid->setTextMatrix(3, 3, QStringLiteral("20.00"));
    EXPECT_EQ(grid->CellValue(3, 3), QStringLiteral("$20"));
    grid->setTextMatrix(1, 3, QStringLiteral("1200"));
    EXPECT_EQ(grid->CellValue(1, 3), QStringLiteral("1200"));

    grid->AddItem(QStringLiteral("4\tD"), 1);
    grid->RemoveItem(3);
    EXPECT_EQ(values(), (QStringList{"", "1200", "$20 kept"})) << "a new row keeps none; the rows below move up";
    EXPECT_EQ(grid->CellValue(1, 1), QStringLiteral("D")) << "a cell that showed no stored text gives its text";
    grid->setCols(3);
    grid->setCols(4);
    EXPECT_FALSE(grid->CellKept(3, 3)) << "a column taken off takes its stored texts";
    grid->setStoredText(3, 3, QStringLiteral("x"));
    grid->Clear();
    EXPECT_FALSE(grid->CellKept(3, 3));
    EXPECT_EQ(grid->CellValue(9, 9), QString());
    EXPECT_THROW(grid->setStoredText(0, 1, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(grid->setStoredText(9, 1, QStringLiteral("x")), std::out_of_range);
}

TEST_F(GridTest, BeforeEditComesBeforeEveryEditorAndCanKeepItShut)
{
    doctors({{"7", "Dr A", "", ""}, {"8", "Dr B", "12 Rata St", ""}});
    grid->setEditable(true);
    show();
    std::vector<std::tuple<int, int, bool>> before;   // row, column, editor already open
    QObject::connect(grid.get(), &FlexGrid::BeforeEdit, grid.get(), [&](int r, int c, bool& cancel) {
        before.emplace_back(r, c, grid->isEditing());
        if (c == 1)
            cancel = true;   // names are kept shut
        if (c == 3 && grid->TextMatrix(r, c).isEmpty())
            grid->setTextMatrix(r, c, QStringLiteral("555 0000"));   // filled before the editor opens
        if (c == 2)
            grid->setComboList(QStringLiteral("|Main Rd|Rata St"));
    });

    // Typing, refused: no editor, the key does nothing else either.
    click(1, 1);
    type(QStringLiteral("D"));
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Dr A"));
    EXPECT_EQ(grid->Row(), 1) << "a refused key does not jump to a row beginning with it";

    // F2: the handler's text is in the editor.
    grid->setRow(2);
    grid->setCol(3);
    QTest::keyClick(grid.get(), Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(grid->editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("555 0000"));
    grid->FinishEditing(true);

    // A double click, with the list the handler chose.
    const FlexGrid::CellTarget t = grid->target(2, 2);
    // (a double click as the system delivers it: press, release, double click, release)
    QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    QTest::mouseDClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    QTest::mouseRelease(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    auto* combo = qobject_cast<QComboBox*>(grid->editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("12 Rata St"));
    grid->FinishEditing(true);

    // EditCell by code raises it too; the heading row never.
    grid->setRow(1);
    grid->setCol(2);
    grid->EditCell();
    EXPECT_TRUE(grid->isEditing());
    grid->FinishEditing(true);
    grid->setRow(0);
    grid->EditCell();

    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[0], std::make_tuple(1, 1, false));
    EXPECT_EQ(before[1], std::make_tuple(2, 3, false));
    EXPECT_EQ(before[2], std::make_tuple(2, 2, false));
    EXPECT_EQ(before[3], std::make_tuple(1, 2, false));
}

TEST_F(GridTest, KeyboardEditingStartsOnTheCurrentCell)
{
    doctors({{"7", "Dr A", "1 Road", ""}, {"8", "Dr B", "2 Road", ""}});
    show();
    grid->setFocus();
    // Not Editable, or no current cell: typing edits nothing.
    grid->setRow(1);
    grid->setCol(2);
    type(QStringLiteral("x"));
    EXPECT_FALSE(grid->isEditing());
    grid->setEditable(true);
    grid->setRow(-1);
    type(QStringLiteral("x"));
    EXPECT_FALSE(grid->isEditing());

    // An arrow key, then typing: the typed text replaces the cell's.
    grid->setRow(1);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    type(QStringLiteral("9 Kauri Ave"));
    ASSERT_TRUE(grid->isEditing());
    press_return(grid->editor());
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("9 Kauri Ave"));

    // Enter opens the current cell with its text kept.
    QTest::keyClick(grid.get(), Qt::Key_Return);
    auto* line = qobject_cast<QLineEdit*>(grid->editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("9 Kauri Ave"));
    QTest::keyClick(line, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("9 Kauri Ave"));
}

TEST_F(GridTest, EnterAndLeaveCellFollowTheUsersMovesOnly)
{
    doctors({{"7", "Dr A", "1 Road", "555"}, {"8", "Dr B", "2 Road", "556"}, {"9", "Dr C", "", ""}});
    grid->setEditable(true);
    show();
    QStringList events;
    auto cellNow = [&] { return QString::number(grid->Row()) + QLatin1Char(',') + QString::number(grid->Col()); };
    QObject::connect(grid.get(), &FlexGrid::LeaveCell, grid.get(), [&] { events << "leave " + cellNow(); });
    QObject::connect(grid.get(), &FlexGrid::EnterCell, grid.get(), [&] { events << "enter " + cellNow(); });
    QObject::connect(grid.get(), &FlexGrid::AfterEdit, grid.get(),
                     [&](int r, int c) { events << QStringLiteral("after %1,%2").arg(r).arg(c); });
    QObject::connect(grid.get(), &FlexGrid::Click, grid.get(), [&] { events << "click " + cellNow(); });

    click(1, 1);                                   // from no cell
    click(1, 1);                                   // the same cell again
    QTest::keyClick(grid.get(), Qt::Key_Right);
    grid->setRow(3);                               // code raises nothing
    grid->setCol(1);
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QTest::keyClick(grid.get(), Qt::Key_Up);       // the heading is never entered
    EXPECT_EQ(events, (QStringList{"enter 1,1", "click 1,1", "click 1,1", "leave 1,1", "enter 1,2", "leave 3,1",
                                   "enter 2,1", "leave 2,1", "enter 1,1"}));

    // Tab in an editor takes the text, then moves on without opening the
    // next cell: what it offers is EnterCell's to decide.
    events.clear();
    grid->EditCell();
    QTest::keyClicks(grid->editor(), QStringLiteral("Dr Z"));
    QTest::keyClick(grid->editor(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(events, (QStringList{"after 1,1", "leave 1,1", "enter 1,2"}));
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Dr Z"));

    // The usual handler: entering a cell opens its editor at once, on the
    // cell clicked, also when the click ends an edit open elsewhere.
    events.clear();
    auto opening = QObject::connect(grid.get(), &FlexGrid::EnterCell, grid.get(), [&] { grid->EditCell(); });
    click(3, 3);
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editor()->property("flexgrid_row").toInt(), 3);
    QTest::keyClicks(grid->editor(), QStringLiteral("557"));
    click(2, 2);
    QApplication::processEvents();
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->TextMatrix(3, 3), QStringLiteral("557"));
    EXPECT_EQ(grid->editor()->property("flexgrid_row").toInt(), 2);
    EXPECT_EQ(grid->editor()->property("flexgrid_col").toInt(), 2);
    EXPECT_EQ(events, (QStringList{"leave 1,2", "enter 3,3", "click 3,3", "after 3,3", "leave 3,3", "enter 2,2",
                                   "click 2,2"}));
    // Opening the cell being edited again (a Click handler after EnterCell's)
    // changes nothing; opening another ends this edit first.
    QObject::disconnect(opening);
    QWidget* open = grid->editor();
    QTest::keyClicks(open, QStringLiteral("1 Rimu Rd"));
    grid->EditCell();
    EXPECT_EQ(grid->editor(), open);
    EXPECT_EQ(qobject_cast<QLineEdit*>(open)->text(), QStringLiteral("1 Rimu Rd"));
    events.clear();
    grid->setRow(1);
    grid->EditCell();
    EXPECT_EQ(events, QStringList{"after 2,2"});
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("1 Rimu Rd"));
    EXPECT_EQ(grid->editor()->property("flexgrid_row").toInt(), 1);
}

TEST_F(GridTest, MouseMoveNamesTheCellUnderThePointerAndTheHandlerSetsTheTip)
{
    doctors({{"7", "Dr A", "12 Kowhai Street, Ōtaki", ""}, {"8", "Dr B", "", ""}});
    grid->setCols(5);
    grid->setFixedCols(1);
    grid->setColWidth(0, 600);
    grid->setTextMatrix(1, 0, QStringLiteral("7"));
    show();
    std::vector<std::tuple<int, int, int>> moves;   // button, row, column
    // As the windows do it: the full text of an address cell, nothing elsewhere.
    QObject::connect(grid.get(), &FlexGrid::MouseMove, grid.get(), [&](int b, int, float, float) {
        moves.emplace_back(b, grid->MouseRow(), grid->MouseCol());
        const bool address = grid->MouseRow() > 0 && grid->MouseCol() == 2;
        grid->setToolTipText(address ? grid->TextMatrix(grid->MouseRow(), 2) : QString());
    });

    struct Case {
        int row, col;
        int mouseRow, mouseCol;
        const char* tip;
    };
    const Case cases[] = {
        {1, 2, 1, 2, "12 Kowhai Street, Ōtaki"},
        {2, 2, 2, 2, ""},        // an empty address: no tip
        {0, 2, 0, 2, ""},        // the heading row is row 0
        {1, 1, 1, 1, ""},
        {1, 0, 1, 0, ""},        // a fixed column
        {0, 0, 0, 0, ""},        // the fixed column's heading
    };
    for (const Case& c : cases) {
        const FlexGrid::CellTarget t = grid->target(c.row, c.col);
        ASSERT_NE(t.widget, nullptr) << c.row << "," << c.col;
        move_to(t.widget, t.pos);
        EXPECT_EQ(grid->MouseRow(), c.mouseRow) << c.row << "," << c.col;
        EXPECT_EQ(grid->MouseCol(), c.mouseCol) << c.row << "," << c.col;
        EXPECT_EQ(tip_at(t.widget, t.pos), QString::fromUtf8(c.tip)) << c.row << "," << c.col;
    }
    // Below the last row: over no row.
    const QPoint below(grid->target(1, 2).pos.x(), grid->viewport()->height() - 3);
    move_to(grid->viewport(), below, Qt::LeftButton);
    EXPECT_EQ(grid->MouseRow(), -1);
    EXPECT_EQ(std::get<0>(moves.back()), 1) << "the buttons held";
    EXPECT_EQ(int(moves.size()), int(std::size(cases)) + 1);

    // A tip set outside MouseMove stays until the handler changes it.
    grid->setToolTipText(QStringLiteral("Withdrawn on 3/5/2016"));
    EXPECT_EQ(tip_at(grid->viewport(), below), QStringLiteral("Withdrawn on 3/5/2016"));
    EXPECT_EQ(grid->ToolTipText(), QStringLiteral("Withdrawn on 3/5/2016"));
    QToolTip::hideText();
}

// What a column shows of a text: the whole text where its width holds it
// (the cell's margins and the grid line counted), as the grid draws it.
bool shows_whole(const FlexGrid& g, int col, const QString& text)
{
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    const int room = g.columnWidth(col) - 2 * margin - (g.showGrid() ? 1 : 0);
    return QFontMetrics(g.font()).elidedText(text, Qt::ElideRight, room) == text;
}

// The columns take the room the grid has before they cut a text: a cut
// column widens into the room the others leave at the right; columns wider
// than the grid give up what their texts do not need, so that every column
// lies in view; where even that is not enough, the longest texts are cut
// (their headings whole) and show whole under the pointer. Widths set read
// back as set.
TEST_F(GridTest, ColumnsTakeTheRoomTheGridHasBeforeTheyCut)
{
    const QString title = QStringLiteral("Protect health and safety in a workplace through hazard identification");
    const QString address = QStringLiteral("Flat 2, 118 Kawarau Gorge Road, Arrowtown, Queenstown-Lakes 9302");
    struct Case {
        const char* what;
        int gridWidth;
        std::vector<int> widths;       // twips; the first column hidden
        std::vector<QString> heads;
        std::vector<QString> row;
        bool everyTextWhole;           // all fit side by side
        int cutCol;                    // else the column whose text is cut (-1 none)
    };
    const std::vector<Case> cases = {
        {"a title in a mostly empty list", 900, {0, 700, 500, 1000},
         {"", "Code", "Ver", "Title"}, {"", "30265", "2", title}, true, -1},
        {"the doctors' columns wider than their panel", 480, {0, 2500, 4500, 1500},
         {"ID", "Name", "Address", "Phone"}, {"7", "Dr Aroha Ngata", "12 Kowhai Street", "03 442 1234"}, true, -1},
        {"an address longer than the panel holds", 480, {0, 2500, 4500, 1500},
         {"ID", "Name", "Address", "Phone"}, {"7", "Dr Aroha Ngata", address + ", " + address, "03 442 1234"}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid = std::make_unique<FlexGrid>();
        grid->resize(c.gridWidth, 300);
        grid->setCols(int(c.widths.size()));
        grid->setRows(2);
        for (int col = 0; col < grid->Cols(); ++col) {
            grid->setTextMatrix(0, col, c.heads[size_t(col)]);
            grid->setTextMatrix(1, col, c.row[size_t(col)]);
            grid->setColWidth(col, c.widths[size_t(col)]);
        }
        show();
        QApplication::processEvents();
        const int room = grid->viewport()->width();
        int right = 0;
        for (int col = 1; col < grid->Cols(); ++col) {
            right += grid->columnWidth(col);
            EXPECT_EQ(grid->ColWidth(col), c.widths[size_t(col)]) << "the width set reads back";
            if (c.everyTextWhole || col != c.cutCol)
                EXPECT_TRUE(shows_whole(*grid, col, c.row[size_t(col)]))
                    << c.row[size_t(col)].toStdString() << " in " << grid->columnWidth(col);
            EXPECT_TRUE(shows_whole(*grid, col, c.heads[size_t(col)])) << c.heads[size_t(col)].toStdString();
        }
        EXPECT_LE(right, room) << "every column in view";
        if (c.cutCol >= 0) {
            EXPECT_FALSE(shows_whole(*grid, c.cutCol, c.row[size_t(c.cutCol)]));
            const FlexGrid::CellTarget t = grid->target(1, c.cutCol);
            ASSERT_NE(t.widget, nullptr);
            move_to(t.widget, t.pos);
            EXPECT_EQ(tip_at(t.widget, t.pos), c.row[size_t(c.cutCol)]) << "whole under the pointer";
            const FlexGrid::CellTarget phone = grid->target(1, 3);
            move_to(phone.widget, phone.pos);
            EXPECT_EQ(tip_at(phone.widget, phone.pos), QString()) << "a whole text gives no tip";
            QToolTip::hideText();
        }
    }

    // A text that grows later widens its column again; a column the user
    // dragged keeps the width dragged.
    grid->setTextMatrix(1, 2, QStringLiteral("12 Kowhai Street"));
    grid->setTextMatrix(1, 1, QStringLiteral("Dr Aroha Ngata-Worthington of the Wakatipu"));
    QApplication::processEvents();
    EXPECT_TRUE(shows_whole(*grid, 1, grid->TextMatrix(1, 1)));
    const int dragged = grid->columnWidth(1) / 2;
    grid->horizontalHeader()->resizeSection(1, dragged);
    grid->setTextMatrix(1, 1, QStringLiteral("Dr Aroha Ngata-Worthington of the Wakatipu Basin"));
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(1), dragged);
}

// The widths follow the texts a grid holds, however it came to hold them:
// a list of many rows repeating a few texts, its longest text in a hidden
// row, filled again and again, with one text shorter, in a larger font,
// has the widths of a grid filled once with what it holds at the end.
TEST_F(GridTest, ColumnWidthsFollowTheTextsHeldWhateverTheFillsBefore)
{
    const QString longest = QStringLiteral("Demonstrate knowledge of workplace practice in a practical setting");
    const QString shorter = QStringLiteral("Demonstrate knowledge of workplace practice");
    struct Fill {
        QString titleOfHidden;    // the title in row 7, a hidden row
        QFont font;
    };
    QFont larger = grid->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    const auto fill = [&](FlexGrid& g, const Fill& f) {
        g.setFont(f.font);
        g.setRows(1);
        g.setCols(4);
        const char* heads[] = {"Code", "Title", "Level", "Credits"};
        const int widths[] = {600, 1500, 400, 400};
        for (int c = 0; c < 4; ++c) {
            g.setTextMatrix(0, c, QString::fromLatin1(heads[c]));
            g.setColWidth(c, widths[c]);
        }
        g.setRows(1 + 400);
        for (int r = 1; r <= 400; ++r) {
            g.setTextMatrix(r, 0, QString::number(10000 + r % 7));
            g.setTextMatrix(r, 1, r == 7 ? f.titleOfHidden : QStringLiteral("Core Generic"));
            g.setTextMatrix(r, 2, QString::number(1 + r % 4));
            g.setTextMatrix(r, 3, r == 300 ? QStringLiteral("120") : QString::number(2 + r % 8));
        }
        g.setRowHeight(7, 0);
        QApplication::processEvents();
    };
    const auto widths = [](const FlexGrid& g) {
        std::vector<int> out;
        for (int c = 0; c < g.Cols(); ++c)
            out.push_back(g.columnWidth(c));
        return out;
    };
    grid->resize(2000, 300);
    show();
    fill(*grid, {longest, grid->font()});
    const std::vector<int> first = widths(*grid);
    EXPECT_TRUE(shows_whole(*grid, 1, longest)) << "the hidden row's text counts";
    fill(*grid, {longest, grid->font()});
    EXPECT_EQ(widths(*grid), first) << "filled again alike";
    const std::vector<Fill> fills = {{shorter, grid->font()}, {longest, larger}, {shorter, larger}};
    for (const Fill& f : fills) {
        SCOPED_TRACE((f.titleOfHidden + QStringLiteral(" at ") + QString::number(f.font.pointSizeF())).toStdString());
        fill(*grid, f);
        FlexGrid fresh;
        fresh.resize(2000, 300);
        fresh.show();
        fill(fresh, f);
        EXPECT_EQ(widths(*grid), widths(fresh));
        EXPECT_TRUE(shows_whole(*grid, 1, f.titleOfHidden));
    }
}

// A grid whose headings alone are wider than it keeps the widths set, and
// scrolls; so does one that shows all it holds.
TEST_F(GridTest, ColumnsKeepTheirWidthsWhereNothingIsCut)
{
    struct Case {
        const char* what;
        std::vector<QString> heads;
        std::vector<QString> row;
    };
    const std::vector<Case> cases = {
        {"headings wider than the grid", {"Achievement standard", "Version number", "Assessment date", "Result"},
         {"Carpentry level two unit", "2", "12/03/2026", "Achieved"}},
        {"nothing cut", {"Code", "Ver"}, {"30265", "2"}},
        {"nothing at all", {"", ""}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid = std::make_unique<FlexGrid>();
        grid->resize(200, 200);
        grid->setCols(int(c.heads.size()));
        grid->setRows(2);
        for (int col = 0; col < grid->Cols(); ++col) {
            grid->setTextMatrix(0, col, c.heads[size_t(col)]);
            grid->setTextMatrix(1, col, c.row[size_t(col)]);
            grid->setColWidth(col, 1200);
        }
        show();
        QApplication::processEvents();
        for (int col = 0; col < grid->Cols(); ++col)
            EXPECT_EQ(grid->columnWidth(col), ui::px(1200)) << col;
    }
}

TEST(GridFocus, LostFocusWhenAnotherControlOfTheWindowTakesIt)
{
    QWidget window;
    auto* grid = new FlexGrid(&window);
    auto* box = new QLineEdit(&window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(box);
    grid->setCols(2);
    grid->setRows(3);
    grid->setEditable(true);
    window.resize(500, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    QStringList events;
    QObject::connect(grid, &FlexGrid::LostFocus, grid, [&] { events << "lost"; });
    QObject::connect(grid, &FlexGrid::AfterEdit, grid, [&](int, int) { events << "after"; });

    grid->setFocus();
    grid->setRow(1);
    grid->setCol(1);
    grid->EditCell();                       // the focus goes into the grid's own editor
    ASSERT_TRUE(grid->isEditing());
    EXPECT_TRUE(events.isEmpty());
    QTest::keyClicks(grid->editor(), QStringLiteral("Visit"));
    box->setFocus();                        // another control: the edit is taken first
    QApplication::processEvents();
    EXPECT_EQ(events, (QStringList{"after", "lost"}));
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Visit"));

    // Another window in front (a message, a dialog) takes nothing away.
    events.clear();
    grid->setFocus();
    QWidget other;
    auto* otherBox = new QLineEdit(&other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QApplication::setActiveWindow(&other);
    otherBox->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(events.isEmpty());
    QApplication::setActiveWindow(&window);
    box->setFocus();
    EXPECT_EQ(events, QStringList{"lost"});
}

// ---------------------------------------------------------------- layout

TEST_F(GridTest, FixedColumnsStayInViewAndAreNeverCurrentOrEdited)
{
    grid->setCols(12);
    grid->setRows(40);
    grid->setFixedCols(2);
    EXPECT_EQ(grid->FixedCols(), 2);
    for (int c = 0; c < 12; ++c) {
        grid->setColWidth(c, 1200);
        // Headings wider together than the grid: it scrolls sideways.
        grid->setTextMatrix(0, c, QStringLiteral("Heading %1").arg(c));
        for (int r = 1; r < 40; ++r)
            grid->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    }
    grid->setEditable(true);
    grid->resize(500, 300);
    show();
    std::vector<std::pair<int, int>> downs;
    QObject::connect(grid.get(), &FlexGrid::MouseDown, grid.get(),
                     [&](int, int, float, float) { downs.emplace_back(grid->MouseRow(), grid->MouseCol()); });
    int clicks = 0;
    QObject::connect(grid.get(), &FlexGrid::Click, grid.get(), [&] { ++clicks; });

    // The fixed cells and their headings are where the user sees them, at the left.
    const FlexGrid::CellTarget fixed = grid->target(3, 1);
    ASSERT_NE(fixed.widget, nullptr);
    const QPoint fixedAt = fixed.widget->mapTo(grid.get(), fixed.pos);
    EXPECT_LT(fixedAt.x(), ui::px(2400));
    EXPECT_EQ(grid->ColWidth(1), 1200);
    const FlexGrid::CellTarget first = grid->target(3, 2);
    EXPECT_GT(first.widget->mapTo(grid.get(), first.pos).x(), fixedAt.x()) << "the first scrolling column follows";

    // Scrolled sideways and down, they stay at the left, level with their rows.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->setTopRow(20);
    QApplication::processEvents();
    const FlexGrid::CellTarget fixed20 = grid->target(20, 1);
    const FlexGrid::CellTarget last20 = grid->target(20, 11);
    ASSERT_NE(fixed20.widget, nullptr);
    ASSERT_NE(last20.widget, nullptr);
    EXPECT_EQ(fixed20.widget->mapTo(grid.get(), fixed20.pos).x(), fixedAt.x());
    EXPECT_EQ(fixed20.widget->mapTo(grid.get(), fixed20.pos).y(), last20.widget->mapTo(grid.get(), last20.pos).y());
    EXPECT_EQ(grid->target(20, 2).widget, nullptr) << "the first scrolling column went out of view";

    // A click on a fixed cell names it but moves nothing and opens nothing;
    // the grid takes the focus as from any click.
    grid->clearFocus();
    click(21, 1);
    EXPECT_TRUE(grid->hasFocus());
    click(25, 11);
    click(22, 0);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0], std::make_pair(21, 1));
    EXPECT_EQ(downs[2], std::make_pair(22, 0));
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(grid->Row(), 25);
    EXPECT_EQ(grid->Col(), 11);
    // The keys stop at the first scrolling column; editing never reaches a fixed cell.
    grid->setCol(2);
    QTest::keyClick(grid.get(), Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 2);
    grid->setCol(1);
    grid->EditCell();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->TextMatrix(25, 1), QStringLiteral("25.1")) << "a fixed cell is still written and read";

    // Heights follow the rows; a zero width hides a fixed column too.
    grid->setRowHeight(21, 900);
    QApplication::processEvents();
    auto* fixedView = grid->findChild<QTableView*>(QStringLiteral("fixedColumns"));
    ASSERT_NE(fixedView, nullptr);
    EXPECT_EQ(fixedView->rowHeight(20), grid->rowHeight(20));
    grid->setColWidth(0, 0);
    EXPECT_EQ(grid->target(5, 0).widget, nullptr);
    EXPECT_EQ(grid->ColWidth(0), 0);

    // Fewer fixed columns give the column back to the scrolling part.
    grid->setFixedCols(0);
    EXPECT_TRUE(fixedView->isHidden());
    grid->horizontalScrollBar()->setValue(0);
    grid->setRow(3);
    grid->setCol(1);
    grid->EditCell();
    EXPECT_TRUE(grid->isEditing());
}

// The heading row shows over fixed columns whether or not any column
// scrolls beside them: with every column fixed the grid's own header has
// nothing to show and must still keep the heading row's height.
TEST(FlexGridFixed, TheHeadingRowShowsWhenEveryColumnIsFixed)
{
    int heights[2] = {};
    for (int cols : {3, 1}) {
        SCOPED_TRACE(cols);
        auto grid = std::make_unique<FlexGrid>();
        grid->resize(400, 200);
        grid->setRows(4);
        grid->setCols(cols);
        grid->setFixedCols(1);
        grid->setColWidth(0, 1000);
        grid->setTextMatrix(0, 0, QStringLiteral("Resize cols"));
        grid->setTextMatrix(1, 0, QStringLiteral("Heading"));
        grid->show();
        QApplication::processEvents();
        auto* fixedView = grid->findChild<QTableView*>(QStringLiteral("fixedColumns"));
        ASSERT_NE(fixedView, nullptr);
        const QHeaderView* h = fixedView->horizontalHeader();
        heights[cols == 1] = h->height();
        EXPECT_GT(h->height(), 8);
        EXPECT_EQ(grid->RowHeight(0), ui::twips(h->height()));
        // The heading's text is painted, and the first row lies below it.
        const QImage img = h->viewport()->grab().toImage();
        int dark = 0;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                dark += qGray(img.pixel(x, y)) < 110;
        EXPECT_GT(dark, 20);
        EXPECT_EQ(grid->target(1, 0).widget, fixedView->viewport());
    }
    EXPECT_EQ(heights[0], heights[1]);
}

// Where the text of a cell is painted: the first and last columns of dark
// pixels within the cell, in pixels from the cell's left edge.
std::pair<int, int> painted_span(FlexGrid* grid, int row, int col)
{
    const QImage img = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(grid->model()->index(grid->FixedRows() > 0 ? row - 1 : row, col));
    int first = -1, last = -1;
    for (int x = r.left() + 1; x < r.right(); ++x)
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            if (qGray(img.pixel(x, y)) < 110) {
                if (first < 0)
                    first = x - r.left();
                last = x - r.left();
                break;
            }
    return {first, last};
}

TEST_F(GridTest, ColumnsAlignTheirCellsAsSet)
{
    grid->setCols(2);
    grid->setRows(2);
    grid->setColWidth(0, 3000);
    grid->setColWidth(1, 3000);
    show();
    struct Case {
        int alignment;
        const char* text;
        bool right;
    };
    const Case cases[] = {
        {FlexGrid::flexAlignGeneral, "12.50", true},          // a number to the right
        {FlexGrid::flexAlignGeneral, "Bus fare", false},      // text to the left
        {FlexGrid::flexAlignGeneral, "12.50 paid", false},
        {FlexGrid::flexAlignLeftCenter, "12.50", false},
        {FlexGrid::flexAlignRightCenter, "Bus fare", true},
    };
    const int width = ui::px(3000);
    for (const Case& c : cases) {
        grid->setColAlignment(1, c.alignment);
        grid->setTextMatrix(1, 1, QString::fromLatin1(c.text));
        EXPECT_EQ(grid->ColAlignment(1), c.alignment);
        const auto [first, last] = painted_span(grid.get(), 1, 1);
        ASSERT_GE(first, 0) << c.text << ": nothing painted";
        if (c.right)
            EXPECT_GT(first, width / 2) << c.text << " aligned " << c.alignment;
        else
            EXPECT_LT(last, width / 2) << c.text << " aligned " << c.alignment;
    }
    grid->setColAlignment(1, FlexGrid::flexAlignCenterCenter);
    const auto [first, last] = painted_span(grid.get(), 1, 1);
    EXPECT_NEAR((first + last) / 2, width / 2, 6) << "centred";
    EXPECT_EQ(FlexGrid().ColAlignment(0), FlexGrid::flexAlignGeneral) << "until set";
}

// Whether a text is drawn whole in `narrow` (a heading's section less the line
// at its right, or a cell): drawn there as in `wide`, the same text in a wide
// column, which shows no ink beyond the narrow one's width. The headings'
// shading may differ by a shade near a section's edge; ink differs by far more.
bool drawn_whole(const QImage& img, const QRect& narrow, const QRect& wide)
{
    const auto alike = [&img](int x1, int y1, int x2, int y2) {
        return std::abs(qGray(img.pixel(x1, y1)) - qGray(img.pixel(x2, y2))) <= 16;
    };
    const int blank = wide.center().x();   // far beyond the text
    for (int y = narrow.top(); y <= narrow.bottom(); ++y) {
        for (int x = 0; x < narrow.width(); ++x)
            if (!alike(narrow.left() + x, y, wide.left() + x, y))
                return false;
        for (int x = narrow.width(); x < narrow.width() + 5; ++x)
            if (!alike(wide.left() + x, y, blank, y))
                return false;
    }
    return true;
}

// Headings and cells keep the old grid's margin of a pixel a side: a text
// that fits its column with that margin (and the column's grid line) is
// drawn whole, the program's 500- and 600-twip columns included; a text
// wider than its column's room is cut.
TEST_F(GridTest, TextsThatFitTheirColumnWithASmallMarginAreShownWhole)
{
    ui::load_application_fonts();
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    grid->setFont(tahoma);
    // A narrow column and a wide one, each between two others.
    grid->setCols(4);
    grid->setRows(2);
    for (int c = 0; c < 4; ++c) {
        grid->setColWidth(c, 1000);
        grid->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    }
    grid->setColWidth(2, 3000);
    show();
    struct Case {
        const char* text;
        int spare;      // pixels beyond the text, a margin each side and the grid line
        bool whole;
    };
    const Case cases[] = {
        {"Level", 0, true},  {"Creds", 0, true},   {"Loc.", 0, true},    {"Number", 0, true},
        {"123456", 0, true}, {"Level", -4, false}, {"Number", -4, false},
    };
    const QFontMetrics fm(grid->font());
    QHeaderView* h = grid->horizontalHeader();
    for (const Case& k : cases) {
        const QString text = QString::fromLatin1(k.text);
        const int need = std::max(fm.horizontalAdvance(text), fm.boundingRect(text).right() + 1);
        // Dragged to that width by the user: the grid keeps it, and does not
        // widen the column into the room beside it.
        grid->horizontalHeader()->resizeSection(1, need + 3 + k.spare);
        for (int c : {1, 2}) {
            grid->setTextMatrix(0, c, text);
            grid->setTextMatrix(1, c, text);
        }
        QApplication::processEvents();
        const auto section = [h](int c) {
            return QRect(h->sectionViewportPosition(c), 0, h->sectionSize(c) - 1, h->height());
        };
        const auto cell = [this](int c) { return grid->visualRect(grid->model()->index(0, c)); };
        EXPECT_EQ(drawn_whole(h->viewport()->grab().toImage(), section(1), section(2)), k.whole)
            << "heading " << k.text << " in " << h->sectionSize(1) << " pixels";
        EXPECT_EQ(drawn_whole(grid->viewport()->grab().toImage(), cell(1), cell(2)), k.whole)
            << "cell " << k.text << " in " << h->sectionSize(1) << " pixels";
    }
}

TEST_F(GridTest, WrappedRowsAreFittedToTheirText)
{
    grid->setCols(3);
    grid->setRows(6);
    grid->setColWidth(0, 1100);
    grid->setColWidth(1, 1200);
    grid->setColWidth(2, 2900);
    const QString longNote = QStringLiteral("Rang to say the bus will be late on Friday; the student will make up the "
                                            "hours at the workplace next week with the employer's agreement.");
    grid->setTextMatrix(1, 2, longNote);
    grid->setTextMatrix(2, 2, QStringLiteral("Short"));
    grid->setTextMatrix(3, 2, QStringLiteral("First line\r\nSecond line"));
    grid->setTextMatrix(4, 2, longNote);
    grid->setRowHeight(4, 0);   // hidden
    grid->setTextMatrix(5, 1, longNote);
    show();
    const int ordinary = grid->RowHeight(2);

    // Without wrapping a long text keeps one line.
    grid->AutoSize(2);
    EXPECT_EQ(grid->RowHeight(1), ordinary);
    EXPECT_GT(grid->RowHeight(3), ordinary * 3 / 2) << "a line break always starts a line";
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("First line\r\nSecond line")) << "kept as written";

    grid->setWordWrap(true);
    EXPECT_TRUE(grid->WordWrap());
    grid->AutoSize(2);
    const int wrapped = grid->RowHeight(1);
    EXPECT_GT(wrapped, ordinary * 2) << "the long note wraps onto several lines";
    EXPECT_EQ(grid->RowHeight(2), ordinary) << "a short note keeps the ordinary height";
    EXPECT_EQ(grid->RowHeight(4), 0) << "a hidden row stays hidden";
    EXPECT_EQ(grid->RowHeight(5), ordinary) << "only the columns named count";

    // A narrower column needs more lines; the range takes the tallest cell.
    grid->setColWidth(2, 1500);
    grid->AutoSize(2);
    EXPECT_GT(grid->RowHeight(1), wrapped);
    grid->AutoSize(0, 2);
    EXPECT_GT(grid->RowHeight(5), ordinary * 2);
    // Shorter text brings the height back down.
    grid->setTextMatrix(1, 2, QStringLiteral("Done"));
    grid->AutoSize(2);
    EXPECT_EQ(grid->RowHeight(1), ordinary);
    EXPECT_THROW(grid->AutoSize(3), std::out_of_range);
}

TEST_F(GridTest, TheLastColumnStretchesToTheGridsEdge)
{
    grid->setCols(4);
    grid->setRows(3);
    const int widths[] = {0, 1200, 1200, 400};   // the visits grid's widths
    for (int c = 0; c < 4; ++c)
        grid->setColWidth(c, widths[c]);
    grid->resize(400, 200);
    show();
    EXPECT_EQ(grid->columnWidth(3), ui::px(400)) << "off by default";

    grid->setExtendLastCol(true);
    const int room = grid->viewport()->width() - grid->columnWidth(1) - grid->columnWidth(2);
    EXPECT_EQ(grid->columnWidth(3), room);
    EXPECT_EQ(grid->ColWidth(3), 400) << "the width set still reads back";
    grid->resize(600, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(3), room + 200) << "it follows the grid's width";

    // A hidden last column: the one before it stretches.
    grid->setColWidth(3, 0);
    EXPECT_EQ(grid->columnWidth(2), grid->viewport()->width() - grid->columnWidth(1));
    // Columns wider than the grid: the last keeps its own width.
    grid->setColWidth(3, 400);
    grid->setColWidth(1, 9000);
    EXPECT_EQ(grid->columnWidth(3), ui::px(400));
    grid->setColWidth(1, 1200);
    grid->setExtendLastCol(false);
    EXPECT_EQ(grid->columnWidth(3), ui::px(400));
}

TEST_F(GridTest, AColumnsLengthLimitStopsTheTyping)
{
    doctors({{"7", "", "", ""}});
    grid->setEditable(true);
    grid->setColMaxLength(1, 5);
    grid->setColMaxLength(3, 4);
    grid->setColComboList(3, QStringLiteral("|0800|021 555"));
    EXPECT_EQ(grid->ColMaxLength(1), 5);
    EXPECT_EQ(grid->ColMaxLength(2), 0);
    show();

    click(1, 1);
    type(QStringLiteral("Dr Aroha"));
    press_return(grid->editor());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Dr Ar"));
    // The limit counts characters as the year file does: an emoji, typed
    // in one key, is one of the five.
    const QString smile = QString::fromUtf8("\U0001F600");
    click(1, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Dr"));
    QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_unknown, smile, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, smile, Qt::NoModifier);
    type(QStringLiteral("Aroha"));
    press_return(grid->editor());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Dr") + smile + QStringLiteral("Ar"));
    grid->setTextMatrix(1, 1, QStringLiteral("Dr Ar"));
    click(1, 2);
    type(QStringLiteral("12 Kowhai St"));
    press_return(grid->editor());
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("12 Kowhai St")) << "no limit";
    grid->setRow(1);
    grid->setCol(3);
    grid->EditCell();
    auto* combo = qobject_cast<QComboBox*>(grid->editor());
    ASSERT_NE(combo, nullptr);
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("555 1234"));
    press_return(combo);
    EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("555 ")) << "a list that takes typing is limited too";

    // Code writes longer texts, and an edit that only looks keeps them whole.
    grid->setTextMatrix(1, 1, QStringLiteral("Dr Aroha Ngata"));
    grid->setRow(1);
    grid->setCol(1);
    grid->EditCell();
    press_return(grid->editor());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Dr Aroha Ngata"));
}

TEST_F(GridTest, BarredCharactersCannotBeTypedOrPasted)
{
    doctors({{"7", "", "", ""}});
    grid->setEditable(true);
    grid->setBarredCharacters(QStringLiteral("|~"));
    grid->setColComboList(3, QStringLiteral("|0800|021 555"));
    show();

    click(1, 1);
    type(QStringLiteral("Dr |Aroha~"));
    press_return(grid->editor());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Dr Aroha"));

    grid->setRow(1);
    grid->setCol(2);
    grid->EditCell();
    auto* line = qobject_cast<QLineEdit*>(grid->editor());
    ASSERT_NE(line, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("12 ~Kowhai| St"));
    line->paste();
    press_return(line);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("12 Kowhai St")) << "pasted";

    grid->setRow(1);
    grid->setCol(3);
    grid->EditCell();
    auto* combo = qobject_cast<QComboBox*>(grid->editor());
    ASSERT_NE(combo, nullptr);
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("555|1~2"));
    press_return(combo);
    EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("55512")) << "a list that takes typing";

    // Code still writes them.
    grid->setTextMatrix(1, 1, QStringLiteral("a|b"));
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("a|b"));
}

TEST_F(GridTest, TopRowScrollsTheGridAndReadsBack)
{
    grid->setCols(2);
    grid->setRows(101);
    for (int r = 1; r < 101; ++r)
        grid->setTextMatrix(r, 0, QString::number(r));
    grid->resize(300, 200);
    show();
    EXPECT_EQ(grid->TopRow(), 1);
    grid->setTopRow(40);
    EXPECT_EQ(grid->TopRow(), 40);
    const FlexGrid::CellTarget t = grid->target(40, 0);
    ASSERT_NE(t.widget, nullptr);
    EXPECT_LT(t.pos.y(), grid->rowHeight(39)) << "row 40 is the first row in view";
    // Rows hidden above change nothing; the end of the list stops the scroll.
    grid->setRowHeight(10, 0);
    grid->setTopRow(60);
    EXPECT_EQ(grid->TopRow(), 60);
    grid->setTopRow(100);
    EXPECT_LT(grid->TopRow(), 100);
    EXPECT_NE(grid->target(100, 0).widget, nullptr) << "the last row is in view";
    grid->setTopRow(0);
    EXPECT_EQ(grid->TopRow(), 1) << "the heading row stays the heading";
    EXPECT_THROW(grid->setTopRow(101), std::out_of_range);
}

TEST_F(GridTest, SeveralRowsAreSelectedAsInAListBox)
{
    grid->setCols(4);
    grid->setRows(8);
    for (int r = 1; r < 8; ++r)
        grid->setTextMatrix(r, 1, QStringLiteral("Student %1").arg(r));
    grid->setSelectionMode(FlexGrid::flexSelectionListBox);
    EXPECT_EQ(grid->SelectionMode(), FlexGrid::flexSelectionListBox);
    show();
    EXPECT_EQ(grid->SelectedRows(), 0);

    click(2, 1);
    const FlexGrid::CellTarget five = grid->target(5, 2);
    QTest::mouseClick(five.widget, Qt::LeftButton, Qt::ControlModifier, five.pos);
    EXPECT_EQ(grid->SelectedRows(), 2);
    EXPECT_EQ(grid->SelectedRow(0), 2);
    EXPECT_EQ(grid->SelectedRow(1), 5);
    EXPECT_TRUE(grid->IsSelected(5));
    EXPECT_FALSE(grid->IsSelected(3));
    EXPECT_THROW(grid->SelectedRow(2), std::out_of_range);
    const FlexGrid::CellTarget seven = grid->target(7, 1);
    QTest::mouseClick(seven.widget, Qt::LeftButton, Qt::ShiftModifier, seven.pos);
    EXPECT_EQ(grid->SelectedRows(), 4) << "shift extends from the last row clicked";

    // Code marks and unmarks rows, the current cell staying where it was.
    const int current = grid->Row();
    for (int r = 1; r < 8; ++r)
        grid->setIsSelected(r, true);
    grid->setIsSelected(0, true);
    EXPECT_EQ(grid->SelectedRows(), 7) << "the heading never counts";
    grid->setIsSelected(4, false);
    EXPECT_FALSE(grid->IsSelected(4));
    EXPECT_EQ(grid->SelectedRow(3), 5);
    EXPECT_EQ(grid->Row(), current);
    for (int r = 1; r < 8; ++r)
        grid->setIsSelected(r, false);
    EXPECT_EQ(grid->SelectedRows(), 0);

    // By row: the current cell's row shows selected, one row at a time.
    grid->setSelectionMode(FlexGrid::flexSelectionByRow);
    click(3, 2);
    QTest::mouseClick(five.widget, Qt::LeftButton, Qt::ControlModifier, five.pos);
    EXPECT_EQ(grid->SelectedRows(), 1);
    EXPECT_EQ(grid->SelectedRow(0), 5);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(4, {}));
}

TEST_F(GridTest, ResizingAndScrollBarsFollowTheirSettings)
{
    doctors({{"7", "Dr A", "", ""}});
    EXPECT_EQ(grid->AllowUserResizing(), FlexGrid::flexResizeColumns);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
    grid->setAllowUserResizing(FlexGrid::flexResizeNone);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    grid->setScrollBars(FlexGrid::flexScrollBarVertical);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // A width the user drags is the column's width from then on.
    grid->setAllowUserResizing(FlexGrid::flexResizeColumns);
    grid->horizontalHeader()->resizeSection(2, ui::px(3000));
    EXPECT_EQ(grid->ColWidth(2), 3000);
    grid->setColWidth(3, 900);
    EXPECT_EQ(grid->ColWidth(2), 3000);
}

// The user drags a column's edge in the heading row with the mouse: press on
// the edge, move, release. The new width is the column's width, and the drag
// is no click.
TEST_F(GridTest, DraggingAColumnsEdgeInTheHeadingRowSetsItsWidth)
{
    doctors({{"7", "Dr A", "1 Main St", "07 555"}});
    show();
    QSignalSpy clicks(grid.get(), &FlexGrid::Click);
    QHeaderView* h = grid->horizontalHeader();
    QWidget* hv = h->viewport();
    const int y = h->height() / 2;
    // The right edge of a column, and the left edge of the next (which is the
    // same edge), each dragged.
    struct Case {
        const char* what;
        int col;      // the column whose width changes
        int at;       // the pixel pressed, from the column's right edge
        int by;       // the move, pixels
    } cases[] = {
        {"the right edge of Name, wider", 1, -1, 40},
        {"the left edge of Address, narrower", 1, 1, -30},
        {"the right edge of Address", 2, -1, 25},
    };
    for (const Case& c : cases) {
        const int before = h->sectionSize(c.col);
        const QPoint from(h->sectionViewportPosition(c.col) + before + c.at, y);
        const QPoint to = from + QPoint(c.by, 0);
        QTest::mousePress(hv, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(hv, to);
        QTest::mouseRelease(hv, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(h->sectionSize(c.col), before + c.by) << c.what;
        EXPECT_EQ(grid->ColWidth(c.col), ui::twips(before + c.by)) << c.what;
    }
    EXPECT_EQ(clicks.count(), 0);

    // A press inside a heading is a click, and changes no width.
    const int name = grid->ColWidth(1);
    const FlexGrid::CellTarget head = grid->target(0, 1);
    QTest::mousePress(hv, Qt::LeftButton, Qt::NoModifier, head.pos);
    QTest::mouseMove(hv, head.pos + QPoint(30, 0));
    QTest::mouseRelease(hv, Qt::LeftButton, Qt::NoModifier, head.pos + QPoint(30, 0));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid->ColWidth(1), name);

    // A grid whose widths are fixed takes no drag.
    grid->setAllowUserResizing(FlexGrid::flexResizeNone);
    const QPoint edge(h->sectionViewportPosition(1) + h->sectionSize(1) - 1, y);
    QTest::mousePress(hv, Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(hv, edge + QPoint(50, 0));
    QTest::mouseRelease(hv, Qt::LeftButton, Qt::NoModifier, edge + QPoint(50, 0));
    EXPECT_EQ(grid->ColWidth(1), name);
}

TEST_F(GridTest, ALineBreakInACellShowsAsOneAndIsKeptAsWritten)
{
    doctors({{"7", "", "", ""}});
    grid->setTextMatrix(1, 2, QStringLiteral("12 Kowhai St\r\nŌtaki"));
    grid->setTextMatrix(0, 2, QStringLiteral("Postal\rAddress"));
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("12 Kowhai St\r\nŌtaki"));
    EXPECT_EQ(grid->TextMatrix(0, 2), QStringLiteral("Postal\rAddress"));
    EXPECT_EQ(grid->model()->index(0, 2).data(Qt::DisplayRole).toString(), QStringLiteral("12 Kowhai St\nŌtaki"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Postal\nAddress"));
}

// ---------------------------------------------------------------- a students-like grid

// The standards grid of the students window in small: the standard's number in
// a fixed column, its result (an "X" colours the cell), and notes that wrap,
// the notes column stretched to the grid's edge.
struct Standard {
    const char* unit;
    const char* result;
    const char* notes;
};
constexpr std::uint32_t kResultX = 0xA0A0FA;   // RGB(250, 160, 160)

class StudentsGridTest : public GridTest {
protected:
    void standards(const std::vector<Standard>& rows)
    {
        grid->Clear();
        grid->setCols(3);
        grid->setRows(1);
        grid->setFixedCols(1);
        const char* heads[] = {"Unit", "Result", "Notes"};
        const int widths[] = {700, 600, 1500};
        for (int c = 0; c < 3; ++c) {
            grid->setTextMatrix(0, c, QString::fromLatin1(heads[c]));
            grid->setColWidth(c, widths[c]);
        }
        grid->setWordWrap(true);
        grid->setExtendLastCol(true);
        for (const Standard& s : rows) {
            const int r = grid->AddItem(QString::fromUtf8(s.unit) + '\t' + s.result + '\t' + QString::fromUtf8(s.notes));
            if (QString::fromLatin1(s.result) == QStringLiteral("X"))
                grid->setCellBackColor(r, 1, kResultX);
        }
        grid->AutoSize(2);
    }
};

TEST_F(StudentsGridTest, SortedRowsTakeTheirColoursNotesAndHeightsWithThem)
{
    grid->resize(400, 300);
    show();
    const char* longNote = "Assessed at the workplace by the employer's own trainer, with the evidence kept "
                           "in the student's folder";
    struct Case {
        const char* what;
        std::vector<Standard> rows;
        int order;
        QStringList units;
    };
    const std::vector<Case> cases = {
        {"numbers by value, not by their first digit",
         {{"10000", "A", ""}, {"9999", "X", longNote}, {"800", "N", ""}},
         FlexGrid::flexSortNumericAscending,
         {"800", "9999", "10000"}},
        {"numbers padded with blanks read as numbers; equal numbers keep their order",
         {{" 1234", "A", "first"}, {"   99", "X", longNote}, {"1234", "M", "second"}},
         FlexGrid::flexSortNumericAscending,
         {"   99", " 1234", "1234"}},
        {"a cell without a number counts 0",
         {{"26622", "A", ""}, {"", "X", longNote}, {"n/a", "", ""}},
         FlexGrid::flexSortNumericAscending,
         {"", "n/a", "26622"}},
        {"descending",
         {{"800", "X", longNote}, {"10000", "A", ""}, {"9999", "", ""}},
         FlexGrid::flexSortNumericDescending,
         {"10000", "9999", "800"}},
        {"the numeric sort reads the number a text begins with",
         {{"100", "", ""}, {"12B", "X", longNote}, {"9", "A", ""}},
         FlexGrid::flexSortNumericAscending,
         {"9", "12B", "100"}},
        {"the generic sort puts such a text after the numbers",
         {{"100", "", ""}, {"12B", "X", longNote}, {"9", "A", ""}},
         FlexGrid::flexSortGenericAscending,
         {"9", "100", "12B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standards(c.rows);
        // What each row carries before the sort, by its number.
        std::map<QString, std::tuple<QString, std::uint32_t, int>> carried;
        for (int r = 1; r < grid->Rows(); ++r)
            carried[grid->TextMatrix(r, 0)] = {grid->TextMatrix(r, 2), grid->CellBackColor(r, 1), grid->RowHeight(r)};
        ASSERT_EQ(carried.size(), c.rows.size());

        grid->setCol(0);
        grid->Sort(c.order);
        EXPECT_EQ(column(0), c.units);
        auto* fixedView = grid->findChild<QTableView*>(QStringLiteral("fixedColumns"));
        for (int r = 1; r < grid->Rows(); ++r) {
            const auto& [notes, colour, height] = carried[grid->TextMatrix(r, 0)];
            EXPECT_EQ(grid->TextMatrix(r, 2), notes) << "row " << r;
            EXPECT_EQ(grid->CellBackColor(r, 1), colour) << "row " << r;
            EXPECT_EQ(grid->RowHeight(r), height) << "row " << r;
            EXPECT_EQ(fixedView->rowHeight(r - 1), grid->rowHeight(r - 1)) << "the fixed column keeps level";
        }
        EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("Unit")) << "the heading stays on top";
    }
}

TEST_F(StudentsGridTest, TheFixedColumnTheWrappedNotesAndTheStretchedColumnTogether)
{
    grid->resize(400, 300);
    show();
    standards({{"26622", "A", "Short"},
               {"90857", "X", "Achieved with merit after a resubmission; the evidence is in the student's folder"}});
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("26622"));
    EXPECT_GT(grid->RowHeight(2), grid->RowHeight(1)) << "the long note's row is taller";
    const int room = grid->viewport()->width() - grid->columnWidth(1);
    EXPECT_EQ(grid->columnWidth(2), room) << "the notes reach the grid's edge, the fixed column aside";
    // A wider notes column needs fewer lines: fitting again lowers the row.
    const int tall = grid->RowHeight(2);
    grid->resize(800, 300);
    QApplication::processEvents();
    grid->AutoSize(2);
    EXPECT_LT(grid->RowHeight(2), tall);
    // The fixed cell shows the button face, the "X" its colour.
    const FlexGrid::CellTarget unit = grid->target(1, 0);
    ASSERT_NE(unit.widget, nullptr);
    const QImage fixedImg = unit.widget->grab().toImage();
    EXPECT_EQ(QColor(fixedImg.pixel(unit.pos + QPoint(-ui::px(700) / 2 + 3, 0))), ui::colour(ui::kButtonFace));
    const FlexGrid::CellTarget x = grid->target(2, 1);
    const QImage img = x.widget->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(x.pos.x() - ui::px(600) / 2 + 3, x.pos.y())), ui::colour(kResultX));
}

}  // namespace

namespace {

// The texts, flags and colours of every cell, row by row.
QStringList cells_of(const FlexGrid& g)
{
    QStringList out;
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c) {
            // The heading row lies in the header, which has no flags.
            const bool heading = g.FixedRows() > 0 && r == 0;
            const int flags =
                heading ? -1 : int(g.model()->flags(g.model()->index(r - (g.FixedRows() > 0 ? 1 : 0), c)));
            out << QStringLiteral("%1,%2 %3 %4 %5")
                       .arg(r)
                       .arg(c)
                       .arg(g.TextMatrix(r, c))
                       .arg(flags)
                       .arg(g.CellBackColor(r, c));
        }
    return out;
}

}  // namespace

TEST_F(GridTest, RowsFilledAtOnceMatchCellByCellAndShowTheSame)
{
    const std::vector<QStringList> rows = {
        {QStringLiteral("Second heading"), QStringLiteral("Two")},
        {QStringLiteral("1"), QStringLiteral("Aroha"), QStringLiteral("Line\rbreak"), QStringLiteral("555")},
        {QStringLiteral("2"), QString(), QStringLiteral("Kept?")},
        {QStringLiteral("3"), QStringLiteral("Ben"), QStringLiteral("x"), QStringLiteral("y")},
    };
    auto shape = [&](FlexGrid& g) {
        g.resize(600, 400);
        g.setCols(4);
        g.setRows(6);
        g.setFixedRows(2);
        g.setFixedCols(1);
        g.setTextMatrix(0, 1, QStringLiteral("Name"));
        // Cells already made: one coloured, one whose text a short row keeps.
        g.setCellBackColor(3, 1, 0x8080FF);
        g.setTextMatrix(3, 3, QStringLiteral("stays"));
        g.setTextMatrix(4, 2, QStringLiteral("replaced"));
    };
    FlexGrid one;
    shape(one);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            one.setTextMatrix(1 + int(i), c, rows[i][c]);
    shape(*grid);
    grid->setTextRows(1, rows);
    EXPECT_EQ(cells_of(*grid), cells_of(one));
    EXPECT_EQ(grid->TextMatrix(3, 3), QStringLiteral("stays"));
    EXPECT_EQ(grid->TextMatrix(4, 2), QStringLiteral("x"));

    // Shown, both grids draw alike.
    for (FlexGrid* g : {&one, grid.get()}) {
        g->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
    }
    QApplication::processEvents();
    EXPECT_EQ(grid->grab().toImage(), one.grab().toImage());

    // Filled again while shown, the view follows.
    const std::vector<QStringList> again = {{QStringLiteral("9"), QStringLiteral("Later")}};
    grid->setTextRows(5, again);
    one.setTextMatrix(5, 0, QStringLiteral("9"));
    one.setTextMatrix(5, 1, QStringLiteral("Later"));
    QApplication::processEvents();
    EXPECT_EQ(grid->grab().toImage(), one.grab().toImage());

    // A block that does not fit writes nothing; an empty one does nothing.
    const QStringList before = cells_of(*grid);
    EXPECT_THROW(grid->setTextRows(4, rows), std::out_of_range);
    EXPECT_THROW(grid->setTextRows(2, {{"a", "b", "c", "d", "e"}}), std::out_of_range);
    EXPECT_THROW(grid->setTextRows(-1, {{"a"}}), std::out_of_range);
    grid->setTextRows(9, {});
    EXPECT_EQ(cells_of(*grid), before);
}

// ---------------------------------------------------------------- the grid's own cells

// Each row's texts joined by "|", with its colours (column:colour) and data.
QStringList lines_of(const FlexGrid& g)
{
    QStringList out;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c)
            cells << g.TextMatrix(r, c) + (g.CellBackColor(r, c) ? QStringLiteral("#%1").arg(g.CellBackColor(r, c)) : QString());
        out << cells.join(QLatin1Char('|')) + QStringLiteral(" ") + g.RowData(r).toString();
    }
    return out;
}

TEST_F(GridTest, ALargeBlockKeepsEveryCellWithItsRowThroughSortsAndChanges)
{
    // The outcome tab's shape: a heading, eleven columns, 9,000 rows.
    constexpr int kRows = 9000, kCols = 11;
    grid->setCols(kCols);
    grid->setRows(1);
    grid->setFixedCols(1);
    std::vector<QStringList> rows;
    for (int i = 0; i < kRows; ++i) {
        QStringList r;
        for (int c = 0; c < kCols; ++c)
            r << QStringLiteral("%1.%2").arg((i * 7919) % kRows).arg(c);
        rows.push_back(r);
    }
    grid->setRows(1 + kRows);
    grid->setTextRows(1, rows);
    for (int r = 1; r <= kRows; ++r)
        grid->setRowData(r, rows[size_t(r - 1)][0]);
    grid->setCellBackColor(kRows, 5, ui::kLightRed);
    EXPECT_EQ(grid->TextMatrix(1, 0), rows[0][0]);
    EXPECT_EQ(grid->TextMatrix(kRows, kCols - 1), rows.back().back());
    EXPECT_EQ(grid->CellBackColor(kRows - 1, 5), 0u);
    EXPECT_EQ(grid->model()->flags(grid->model()->index(kRows - 2, 3)), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    EXPECT_EQ(grid->model()->flags(grid->model()->index(kRows - 2, 0)), Qt::ItemIsEnabled) << "the fixed column";

    // Sorted numerically on column 2: row i holds the key i, its data and colour with it.
    const QString coloured = grid->TextMatrix(kRows, 1);
    grid->setCol(2);
    grid->Sort(FlexGrid::flexSortNumericAscending);
    bool whole = true;
    for (int r = 1; r <= kRows && whole; ++r)
        whole = grid->TextMatrix(r, 2) == QStringLiteral("%1.2").arg(r - 1) &&
                grid->TextMatrix(r, 10) == QStringLiteral("%1.10").arg(r - 1) &&
                grid->RowData(r).toString() == QStringLiteral("%1.0").arg(r - 1) &&
                (grid->CellBackColor(r, 5) != 0) == (grid->TextMatrix(r, 1) == coloured);
    EXPECT_TRUE(whole) << "every row moved whole";
    grid->Sort(FlexGrid::flexSortGenericDescending);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("8999.2")) << "generic order reads the texts as numbers";
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("8999.0"));
}

TEST_F(GridTest, ColumnsAndHeadingRowsChangedKeepTheCellsInPlace)
{
    // Each change as a case: what the grid holds afterwards, row by row.
    struct Case {
        const char* what;
        std::function<void(FlexGrid&)> change;
        QStringList after;
    };
    const std::vector<Case> cases = {
        {"a column added", [](FlexGrid& g) { g.setCols(4); },
         {"H0|H1#16711680|H2| ", "a|b#255|c| 1", "d|e|f#65280| 2"}},
        {"a column taken off", [](FlexGrid& g) { g.setCols(2); }, {"H0|H1#16711680 ", "a|b#255 1", "d|e 2"}},
        {"every column taken off and one given back", [](FlexGrid& g) { g.setCols(0); g.setCols(1); },
         {" ", " ", " "}},
        {"the heading brought down", [](FlexGrid& g) { g.setFixedRows(0); },
         {"H0|H1#16711680|H2 ", "a|b#255|c 1", "d|e|f#65280 2"}},
        {"the heading brought down and up again",
         [](FlexGrid& g) { g.setFixedRows(0); g.setFixedRows(1); },
         {"H0|H1#16711680|H2 ", "a|b#255|c 1", "d|e|f#65280 2"}},
        {"a row inserted", [](FlexGrid& g) { g.AddItem(QStringLiteral("x\ty"), 2); },
         {"H0|H1#16711680|H2 ", "a|b#255|c 1", "x|y| ", "d|e|f#65280 2"}},
        {"rows cut and grown", [](FlexGrid& g) { g.setRows(2); g.setRows(3); },
         {"H0|H1#16711680|H2 ", "a|b#255|c 1", "|| "}},
        {"cleared", [](FlexGrid& g) { g.Clear(); }, {"|| ", "|| ", "|| "}},
    };
    for (const Case& k : cases) {
        FlexGrid g;
        g.setCols(3);
        g.setRows(3);
        g.setTextRows(0, {{"H0", "H1", "H2"}, {"a", "b", "c"}, {"d", "e", "f"}});
        g.setCellBackColor(0, 1, 0xFF0000);
        g.setCellBackColor(1, 1, 0x0000FF);
        g.setCellBackColor(2, 2, 0x00FF00);
        g.setRowData(1, 1);
        g.setRowData(2, 2);
        k.change(g);
        EXPECT_EQ(lines_of(g), k.after) << k.what;
    }
}

TEST_F(GridTest, ABlockFilledAgainOrChangedLeavesTheCallersListsAlone)
{
    grid->setCols(3);
    grid->setRows(3);
    std::vector<QStringList> first = {{"a"}, {"b", "c", "d"}};
    grid->setTextRows(1, first);
    grid->setTextRows(1, {{"x", "y", "z"}, {"e"}});
    EXPECT_EQ(lines_of(*grid), (QStringList{"|| ", "x|y|z ", "e|c|d "})) << "a wider list over a short one, a short "
                                                                           "one over a wider";
    grid->setTextMatrix(2, 1, QStringLiteral("changed"));
    grid->setTextRows(1, first);
    grid->setTextMatrix(1, 2, QStringLiteral("new"));
    EXPECT_EQ(first, (std::vector<QStringList>{{"a"}, {"b", "c", "d"}})) << "the grid's changes stay the grid's";
    EXPECT_EQ(lines_of(*grid), (QStringList{"|| ", "a|y|new ", "b|c|d "}));
}
