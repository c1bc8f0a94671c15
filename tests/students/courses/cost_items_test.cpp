// The cost-items text: what the cost grids load from a stored text and the
// text they store, with its carried dates and the rows left out.
#include "students/courses/cost_items.h"
#include "support/stored_amounts.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <functional>

using namespace students;

namespace {

QString joined(const CostItem& item)
{
    QStringList cells;
    for (const QString& c : item)
        cells << c;
    return cells.join(QLatin1Char('/'));
}

QStringList loaded(const char* text)
{
    QStringList out;
    for (const CostItem& item : read_cost_items(QString::fromUtf8(text)))
        out << joined(item);
    return out;
}

CostItem item(std::initializer_list<const char*> cells)
{
    CostItem out;
    size_t i = 0;
    for (const char* c : cells)
        out[i++] = QString::fromUtf8(c);
    return out;
}

}  // namespace

TEST(CostItems, TheTwoItemListRoundTrips)
{
    const QString stored =
        QStringLiteral("03/05/2016|Bus fare|15.00|Transport|PO 11|Yes|88~04/05/2016|Safety boots|89.50||||~");
    std::vector<CostItem> rows = read_cost_items(stored);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(joined(rows[0]), QStringLiteral("03/05/2016/Bus fare/15.00/Transport/PO 11/Yes/88"));
    // An empty centre of a full record reads "Equipment", which the next save stores.
    EXPECT_EQ(joined(rows[1]), QStringLiteral("04/05/2016/Safety boots/89.50/Equipment///"));
    EXPECT_EQ(write_cost_items(rows, QStringLiteral("01/01/2026")),
              QStringLiteral("03/05/2016|Bus fare|15.00|Transport|PO 11|Yes|88~"
                             "04/05/2016|Safety boots|89.50|Equipment|||~"));
    std::vector<CostItem> none;
    EXPECT_EQ(write_cost_items(none, QStringLiteral("01/01/2026")), QString());
    EXPECT_TRUE(read_cost_items(QString()).empty());
}

TEST(CostItems, RecordsOfEveryLength)
{
    const struct {
        const char* stored;
        QStringList items;
    } cases[] = {
        // a record without "|" is read whole as the description; text after
        // the last "~" is one more record, whose "~" was lost
        {"no bars~03/05/2016|Bus~tail|x|y",
         {QStringLiteral("/no bars/////"), QStringLiteral("03/05/2016/Bus/////"), QStringLiteral("tail/x/y////")}},
        {"03/05/2016|Bus~01/05/2026^40^Fee", {QStringLiteral("03/05/2016/Bus/////"), QStringLiteral("/01/05/2026^40^Fee/////")}},
        // three fields keep their cost
        {"03/05/2016|Bus fare|15~", {QStringLiteral("03/05/2016/Bus fare/15////")}},
        // nothing but blanks between two "~" is no record
        {"~ ~03/05/2016|Bus fare|15~", {QStringLiteral("03/05/2016/Bus fare/15////")}},
        // four fields: the centre as written, even when empty
        {"03/05/2016|Bus fare|15|~", {QStringLiteral("03/05/2016/Bus fare/15////")}},
        {"03/05/2016|Bus fare|15|Transport~", {QStringLiteral("03/05/2016/Bus fare/15/Transport///")}},
        // from five fields on an empty centre reads "Equipment"
        {"03/05/2016|Bus fare|15||~", {QStringLiteral("03/05/2016/Bus fare/15/Equipment///")}},
        {"03/05/2016|Bus fare|15|||~", {QStringLiteral("03/05/2016/Bus fare/15/Equipment///")}},
        {"03/05/2016|Bus fare|15|Transport|PO 1~", {QStringLiteral("03/05/2016/Bus fare/15/Transport/PO 1//")}},
        {"03/05/2016|Bus fare|15|Transport|PO 1|Yes~",
         {QStringLiteral("03/05/2016/Bus fare/15/Transport/PO 1/Yes/")}},
        {"03/05/2016|Bus fare|15|Transport|PO 1|Yes|88~",
         {QStringLiteral("03/05/2016/Bus fare/15/Transport/PO 1/Yes/88")}},
        // beyond seven fields everything after the sixth "|" is the invoice number
        {"03/05/2016|Bus|15|Other|PO|No|88|extra~", {QStringLiteral("03/05/2016/Bus/15/Other/PO/No/88|extra")}},
        {"|||~~", {QStringLiteral("//////")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loaded(c.stored), c.items) << c.stored;
}

// The item read from the text after the last "~" is written back as it was
// stored while it reads as it did and stays last; changed, or followed by
// another item, it is written whole.
TEST(CostItems, AnItemWithoutItsTildeIsWrittenBackAsStored)
{
    const struct {
        const char* stored;
        std::function<void(std::vector<CostItem>&)> change;
        const char* written;
    } cases[] = {
        {"01/06/2016|Bus|$20|Transport", {}, "01/06/2016|Bus|$20|Transport"},
        {"03/05/2016|Fare|15|Other|||~01/06/2016|Bus|", {}, "03/05/2016|Fare|15|Other|||~01/06/2016|Bus|"},
        {"01/06/2016|Bus|$20|Transport", [](std::vector<CostItem>& r) { r[0][1] = QStringLiteral("Van"); },
         "01/06/2016|Van|$20|Transport|||~"},
        {"01/06/2016|Bus|5", [](std::vector<CostItem>& r) { r.push_back(item({"02/06/2016", "Taxi", "8.00"})); },
         "01/06/2016|Bus|5~02/06/2016|Taxi|8.00||||~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString stored = QString::fromUtf8(c.stored);
        std::vector<CostItem> rows = read_cost_items(stored);
        std::vector<CostRowOrigin> origins = cost_item_origins(stored);
        ASSERT_EQ(rows.size(), origins.size());
        if (c.change)
            c.change(rows);
        EXPECT_EQ(write_cost_items(rows, QStringLiteral("12/12/2026"), origins), QString::fromUtf8(c.written));
    }
}

TEST(CostItems, WhatIsStoredAndTheCarriedDates)
{
    std::vector<CostItem> rows = {
        item({"", "", "", "Transport", "PO 9", "Yes", "77"}),   // only the other cells: left out
        item({"", "", "15.00"}),                                // first counted: today
        item({"02/03/2026", "Boots", "n/a"}),
        item({}),
        item({"", "Bus", "", "Other"}),                         // the date above it
        item({"", "", "", "", "PO 12"}),                        // an Order No alone: left out
    };
    EXPECT_EQ(write_cost_items(rows, QStringLiteral("12/12/2026")),
              QStringLiteral("12/12/2026||15.00||||~02/03/2026|Boots|n/a||||~02/03/2026|Bus||Other|||~"));
    // The dates given are written into the rows themselves; the left-out rows keep theirs.
    EXPECT_EQ(rows[1][0], QStringLiteral("12/12/2026"));
    EXPECT_EQ(rows[4][0], QStringLiteral("02/03/2026"));
    EXPECT_TRUE(rows[0][0].isEmpty());
    EXPECT_TRUE(rows[5][0].isEmpty());
}

TEST(CostItems, TheReservedCharacters)
{
    EXPECT_TRUE(holds_cost_separator(QStringLiteral("a|b")));
    EXPECT_TRUE(holds_cost_separator(QStringLiteral("~")));
    EXPECT_FALSE(holds_cost_separator(QStringLiteral("St John's - 1,200 $")));
}

// Every reader (the grid's total, the summaries, the lists, the documents,
// the accumulation) counts the cost of each item the grid shows.
TEST(CostItems, TheCostOfEveryItemTheGridShows)
{
    const struct { const char* text; std::vector<const char*> costs; } cases[] = {
        {"10/03/2016|Bus pass|12.5|Transport|||~11/03/2016|Boots|40|~", {"12.5", "40"}},
        {"1/3/2016|Bus|12.5~", {"12.5"}},        // three fields: the cost kept
        {"1/3/2016|Bus~2/3/2016~", {"", ""}},    // no cost field: nothing to count
        {"1/3/2016|Bus|12.5", {"12.5"}},         // not ended: read all the same
        {"01/03/2026|Boots|$1,000.00|Equipment|PO1|Y|INV1~02/03/2026|Bus fare|100~03/03/2026|Gloves| 25 "
         "|Equipment|||~04/03/2026|Helmet|40|Equipment|||",
         {"$1,000.00", "100", " 25 ", "40"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<QString> want;
        for (const char* t : c.costs)
            want.push_back(QString::fromLatin1(t));
        EXPECT_EQ(students::cost_item_costs(QString::fromLatin1(c.text)), want) << c.text;
        std::vector<QString> shown;
        for (const CostItem& item : read_cost_items(QString::fromLatin1(c.text)))
            shown.push_back(item[2]);
        EXPECT_EQ(shown, want) << c.text;
    }
}

// A save keeps every record the user did not change exactly as it was
// stored: a short record, one that cannot be split, an empty centre that
// reads "Equipment", a record without its "~".
TEST(CostItems, ASaveKeepsWhatWasNotChanged)
{
    const QString stored = QStringLiteral("01/03/2026|Boots|$1,000.00|Equipment|PO1|Y|INV1~02/03/2026|Bus fare|100~"
                                          "01/05/2026^40^Fee~03/03/2026|Gloves| 25 ||||~04/03/2026|Helmet|40|Equipment|||");
    const struct {
        const char* what;
        std::function<void(std::vector<CostItem>&)> change;
        QString written;
    } cases[] = {
        {"nothing", {}, stored},
        {"the gloves' cost", [](std::vector<CostItem>& r) { r[3][2] = QStringLiteral("30.00"); },
         QStringLiteral("01/03/2026|Boots|$1,000.00|Equipment|PO1|Y|INV1~02/03/2026|Bus fare|100~01/05/2026^40^Fee~"
                        "03/03/2026|Gloves|30.00|Equipment|||~04/03/2026|Helmet|40|Equipment|||")},
        {"an item added", [](std::vector<CostItem>& r) { r.push_back(item({"", "Taxi", "8.00"})); },
         stored + QStringLiteral("~04/03/2026|Taxi|8.00||||~")},
        // Dated in the grid, it is an item of that date and that description.
        {"the unsplit record's date cell filled in by the grid",
         [](std::vector<CostItem>& r) { r[2][0] = QStringLiteral("12/12/2026"); },
         QStringLiteral("01/03/2026|Boots|$1,000.00|Equipment|PO1|Y|INV1~02/03/2026|Bus fare|100~"
                        "12/12/2026|01/05/2026^40^Fee|||||~03/03/2026|Gloves| 25 ||||~04/03/2026|Helmet|40|Equipment|||")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CostItem> rows = read_cost_items(stored);
        std::vector<CostRowOrigin> origins = cost_item_origins(stored);
        if (c.change)
            c.change(rows);
        EXPECT_EQ(write_cost_items(rows, QStringLiteral("12/12/2026"), origins), c.written);
    }
}

// The grid shows each cost as stored ("120.5", "$20" as they stand).
TEST(CostItems, CostsShowAsStored)
{
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString stored = QStringLiteral("03/05/2016|Item|") + testing_support::stored_of(a) + QStringLiteral("|||~");
        const std::vector<CostItem> rows = read_cost_items(stored);
        ASSERT_EQ(rows.size(), 1u) << a.stored;
        EXPECT_EQ(rows[0][2], testing_support::stored_of(a)) << a.stored;
    }
}
