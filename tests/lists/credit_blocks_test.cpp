// The credits-by-level blocks: the seventeen cells, the success rate, the
// averages, and sums past the 16-bit range.
#include "lists/credit_blocks.h"

#include "platform/print/print.h"

#include <gtest/gtest.h>

namespace {

// The cells of the one table row the block printed.
std::vector<QString> block_cells(const print::Document& d, std::vector<int>* align = nullptr,
                                 std::vector<double>* widths = nullptr)
{
    std::vector<QString> cells;
    int rows = 0;
    for (const print::Page& p : d.pages())
        for (const print::Op& op : p.ops)
            if (const auto* r = std::get_if<print::TableRowOp>(&op)) {
                ++rows;
                // Each row overwrites the one before, so with several rows the caller would get
                // the last one's cells, widths and alignments. The row count below turns that case
                // into a failure.
                cells = r->cells;
                if (align)
                    *align = r->align;
                if (widths)
                    *widths = r->widths;
            }
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one. The caller therefore goes on after a failure and has to check the
    // number of cells before it indexes them.
    EXPECT_EQ(rows, 1);
    return cells;
}

TEST(CreditBlocks, CountsRatesAndAveragesAsOneTable)
{
    struct Case {
        const char* what;
        lists::LevelCounts counts;   // t1, c1, ... t5, c5
        const char* success;
    };
    // The rate is all gained over all attempted, as a rounded whole percentage. For "all levels"
    // that is 5 + 10 + 15 + 4 + 6 = 40 of 10 + 20 + 30 + 4 + 6 = 70, or 57.1. For "past 16 bits"
    // it is 30000 of 60000, where the attempted sum no longer fits a signed 16-bit integer
    // although each count does.
    const Case cases[] = {
        {"nothing", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Success : 0%"},
        {"7 of 10", {10, 7, 0, 0, 0, 0, 0, 0, 0, 0}, "Success : 70%"},
        {"2 of 3", {3, 2, 0, 0, 0, 0, 0, 0, 0, 0}, "Success : 67%"},
        {"1 of 8, half up", {8, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "Success : 13%"},
        {"none gained", {5, 0, 5, 0, 5, 0, 5, 0, 5, 0}, "Success : 0%"},
        {"all levels", {10, 5, 20, 10, 30, 15, 4, 4, 6, 6}, "Success : 57%"},
        {"past 16 bits", {30000, 20000, 30000, 10000, 0, 0, 0, 0, 0, 0}, "Success : 50%"},
        {"negative", {-4, -2, 0, 0, 0, 0, 0, 0, 0, 0}, "Success : 50%"},
    };
    for (const Case& c : cases) {
        // A new document for each case, since block_cells expects exactly one row in the whole
        // document.
        print::Document d;
        d.StartDoc();
        lists::print_it(d, c.counts);
        std::vector<int> align;
        std::vector<double> widths;
        const std::vector<QString> cells = block_cells(d, &align, &widths);
        // Stops the test on a wrong count, because the checks below index as far as cell 16.
        ASSERT_EQ(cells.size(), 17u) << c.what;
        EXPECT_EQ(cells[0], QStringLiteral("Credits attempted/gained"));
        // Each level takes three cells after the title: heading, attempted, gained. Level index 4
        // uses cells 13, 14 and 15, with its counts at 8 and 9, which leaves cell 16 for the
        // success rate.
        for (int level = 0; level < 5; ++level) {
            EXPECT_EQ(cells[size_t(1 + 3 * level)], QStringLiteral("Level %1").arg(level + 1));
            EXPECT_EQ(cells[size_t(2 + 3 * level)],
                      QStringLiteral("Attmptd\r%1").arg(c.counts[size_t(2 * level)])) << c.what;
            EXPECT_EQ(cells[size_t(3 + 3 * level)],
                      QStringLiteral("Gained\r%1").arg(c.counts[size_t(2 * level + 1)])) << c.what;
        }
        EXPECT_EQ(cells[16], QString::fromLatin1(c.success)) << c.what;
        // 14,700 twips: 2600, five times 580 + 860 + 720, 1300; the level
        // cells left and centred in the row's height.
        double total = 0;
        for (double w : widths)
            total += w;
        // Exact comparison of doubles holds here because the widths are whole numbers: 2600 + 5 *
        // 2160 + 1300.
        EXPECT_EQ(total, 14700);
        EXPECT_EQ(widths[0], 2600);
        EXPECT_EQ(widths[16], 1300);
        for (size_t i = 1; i < 16; ++i)
            EXPECT_EQ(align[i], print::LeftMiddle) << i;
        EXPECT_EQ(align[0], print::LeftTop);
        EXPECT_EQ(align[16], print::LeftTop);
        // The next output begins below the block, at the left margin.
        EXPECT_EQ(d.CurrentX(), d.MarginLeft());
    }
}

TEST(CreditBlocks, AveragesFromTextsAndPerc)
{
    // A quotient below one loses its leading zero, so 0 of 25 gives ".00", while a zero divisor
    // gives "0.00". The two kinds of nothing stay distinguishable in the text.
    const struct { std::int32_t i1, i2; const char* text; } averages[] = {
        {10, 4, "2.50"}, {1, 3, ".33"}, {2, 3, ".67"}, {0, 25, ".00"}, {5, 0, "0.00"}, {2500, 20, "125.00"},
        {100000, 400, "250.00"},
    };
    for (const auto& a : averages)
        EXPECT_EQ(lists::perc(a.i1, a.i2), QString::fromLatin1(a.text)) << a.i1 << "/" << a.i2;

    struct Case {
        lists::LevelTexts texts;
        const char* success;
    };
    // The rate comes from the rounded texts: .33 over .67 is 49%, although 1 of 2 would be 50%.
    // Empty and unreadable texts count as zero, so the last case is 5.00 + 1 = 6 gained over 7.50
    // attempted, or 80%.
    const Case cases[] = {
        {{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}, "Success : 0%"},
        // Three students, 2 attempted and 1 gained at level 1 between them.
        {{".67", ".33", ".00", ".00", ".00", ".00", ".00", ".00", ".00", ".00"}, "Success : 49%"},
        {{"1.00", ".50", "", "", "", "", "", "", "", ""}, "Success : 50%"},
        {{"7.50", "5.00", "abc", "1", "", "", "", "", "", ""}, "Success : 80%"},
    };
    for (const Case& c : cases) {
        print::Document d;
        d.StartDoc();
        lists::print_it2(d, c.texts);
        const std::vector<QString> cells = block_cells(d);
        ASSERT_EQ(cells.size(), 17u);
        // The texts are written as they stand.
        EXPECT_EQ(cells[2], QStringLiteral("Attmptd\r") + c.texts[0]);
        EXPECT_EQ(cells[3], QStringLiteral("Gained\r") + c.texts[1]);
        EXPECT_EQ(cells[5], QStringLiteral("Attmptd\r") + c.texts[2]);
        EXPECT_EQ(cells[16], QString::fromLatin1(c.success)) << c.texts[0].toStdString();
    }
}

}  // namespace
