// The item editor's reading and rebuilding of a centre's items, and what it
// makes of a typed date, a typed amount and a click on "Paid?".
#include "costs/cost_editor.h"
#include "support/stored_amounts.h"

#include <gtest/gtest.h>

using namespace costs;

namespace {

QString row_text(const EditorRow& r)
{
    QStringList cells;
    for (const QString& c : r)
        cells << c;
    return cells.join(QLatin1Char('|'));
}

TEST(EditorItems, ReadingAnItemsText)
{
    const struct {
        const char* text;
        std::vector<const char*> rows;   // the six cells joined by "|"
        const char* total;               // the total box
    } cases[] = {
        {"", {}, ""},
        {"01/02/2016^12.5^Taxi^^^", {"01/02/2016|12.5|Taxi|||"}, "12.50"},
        {"12/03/2015^150.00^Bus hire^A123^Yes^INV77~", {"12/03/2015|150.00|Bus hire|A123|Yes|INV77"}, "150.00"},
        {"d^5^Taxi^A12, A13^^~", {"d|5|Taxi (A12, A13)|||"}, "5.00"},
        {"d^5^Taxi~", {"d|5|Taxi|||"}, "5.00"},
        // the invoice number is whatever follows the paid flag
        {"d^5^Taxi^O1^No^I1^extra~", {"d|5|Taxi|O1|No|I1^extra"}, "5.00"},
        // a date and one more field: that field is the amount, as every
        // other reader of the text takes it
        {"d^Taxi~", {"d|Taxi||||"}, ""},
        {"12/03/2016^75", {"12/03/2016|75||||"}, "75.00"},
        // empty pieces and pieces between "~~" are no items
        {"~~d^1^a~~", {"d|1|a|||"}, "1.00"},
        // text the editor never wrote is kept as the detail of one item
        {"Paid the bus company", {"||Paid the bus company|||"}, ""},
        {"-20.00^x~d^-20^y~", {"-20.00|x||||", "d|-20|y|||"}, ""},
        {"d^1,200.00^a~d^$20^b~d^12.5 dollars^c~d^1e3^e~", {"d|1,200.00|a|||", "d|$20|b|||", "d|12.5 dollars|c|||", "d|1e3|e|||"}, "2232.50"},
    };
    for (const auto& c : cases) {
        const EditorItems items = read_editor_items(QString::fromUtf8(c.text));
        QStringList got, want;
        for (const EditorRow& r : items.rows)
            got << row_text(r);
        for (const char* r : c.rows)
            want << QString::fromUtf8(r);
        EXPECT_EQ(got, want) << c.text;
        EXPECT_EQ(items.totalText, QString::fromUtf8(c.total)) << c.text;
    }
}

TEST(EditorItems, RebuildingKeepsEveryCellAsItStands)
{
    const struct {
        const char* text;
        const char* rebuilt;
        const char* budget;
    } cases[] = {
        {"", "", "0.00"},
        {"01/02/2016^12.5^Taxi^^^", "01/02/2016^12.5^Taxi^^^~", "12.50"},
        {"d^5^Taxi^A12, A13^^~", "d^5^Taxi (A12, A13)^^^~", "5.00"},
        {"d^5^Taxi~", "d^5^Taxi^^^~", "5.00"},
        {"Paid the bus company", "^^Paid the bus company^^^~", "0.00"},
        {"d^-20^y~", "d^-20^y^^^~", "-20.00"},
        {"d^abc^y~", "d^abc^y^^^~", "0.00"},
    };
    for (const auto& c : cases) {
        const RebuiltItems r = rebuild_items(read_editor_items(QString::fromUtf8(c.text)).rows);
        EXPECT_EQ(r.details, QString::fromUtf8(c.rebuilt)) << c.text;
        EXPECT_EQ(r.budget, QString::fromUtf8(c.budget)) << c.text;
    }
}

// The editor shows each stored amount as stored; its total, read or
// rebuilt, is the sum of the figures the amounts count.
TEST(EditorItems, AmountsShowAsStored)
{
    const EditorItems items = read_editor_items(testing_support::centre_items());
    ASSERT_EQ(items.rows.size(), std::size(testing_support::kStoredAmounts));
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        EXPECT_EQ(items.rows[size_t(n)][colAmount], testing_support::stored_of(a)) << a.stored;
        EXPECT_EQ(printed_amount(items.rows[size_t(n++)][colAmount]), testing_support::listed_of(a)) << a.stored;
    }
    const QString sum = testing_support::cents_text(testing_support::sum_cents(testing_support::counted_figures()));
    EXPECT_EQ(sum, QStringLiteral("2063.71"));
    EXPECT_EQ(items.totalText, sum);
    EXPECT_EQ(rebuild_items(items.rows).budget, sum);
}

TEST(EditorItems, RowsWithoutAmountOrDetailAreDropped)
{
    std::vector<EditorRow> rows(4);
    rows[0][colDate] = QStringLiteral("01/01/2016");
    rows[1][colOrder] = QStringLiteral("A1");
    rows[1][colPaid] = QStringLiteral("Yes");
    rows[2][colInvoice] = QStringLiteral("I9");
    rows[3][colDetail] = QStringLiteral("note");
    EXPECT_EQ(rebuild_items(rows).details, QStringLiteral("^^note^^^~"));
}

TEST(EditorItems, AThousandSmallAmountsAddUpExactly)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("01/01/2016^0.10^item^^^~");
    EXPECT_EQ(read_editor_items(text).totalText, QStringLiteral("100.00"));
    EXPECT_EQ(rebuild_items(read_editor_items(text).rows).budget, QStringLiteral("100.00"));
}

TEST(EditorCells, TypedDatesAmountsAndPaidClicks)
{
    const struct {
        const char* typed;
        const char* shown;
    } dates[] = {{"3.2.2016", "03/02/2016"}, {"03/02/2016", "03/02/2016"}, {"Tuesday", ""}, {"", ""}, {"31/02/2016", ""}};
    for (const auto& c : dates)
        EXPECT_EQ(edited_date(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;

    // A text that is no amount is refused (none).
    const struct {
        const char* typed;
        std::optional<const char*> shown;
    } amounts[] = {{"7", "7.00"},        {"1,250", "1250.00"}, {"$20", "20.00"}, {"-7", "-7"},
                   {"abc", std::nullopt}, {"0", "0.00"},        {"12.5 dollars", std::nullopt}};
    for (const auto& c : amounts) {
        const auto shown = edited_amount(QString::fromUtf8(c.typed));
        ASSERT_EQ(shown.has_value(), c.shown.has_value()) << c.typed;
        if (shown)
            EXPECT_EQ(*shown, QString::fromUtf8(*c.shown)) << c.typed;
    }

    const struct {
        const char* paid;
        const char* next;
    } paid[] = {{"", "Yes"}, {"Yes", "No"}, {"No", "Yes"}, {"NO", "Yes"}, {"maybe", "No"}};
    for (const auto& c : paid)
        EXPECT_EQ(toggled_paid(QString::fromUtf8(c.paid)), QString::fromUtf8(c.next)) << c.paid;
}

TEST(EditorCells, SpareRowsMakeUpTenWithoutAmount)
{
    std::vector<EditorRow> rows(12);
    for (int i = 0; i < 12; ++i)
        rows[size_t(i)][colAmount] = QStringLiteral("1");
    EXPECT_EQ(spare_rows_needed(rows), 10);
    rows[0][colAmount].clear();
    rows[5][colAmount].clear();
    rows[5][colDetail] = QStringLiteral("detail only counts as spare");
    EXPECT_EQ(spare_rows_needed(rows), 8);
    rows.resize(40);
    EXPECT_EQ(spare_rows_needed(rows), 0);
}

}  // namespace
