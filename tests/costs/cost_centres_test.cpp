// The cost centres: the setting read as one, typed amounts, the category
// names, the details text, the page totals and the [Costs] rows.
#include "costs/cost_centres.h"

#include "store/basCV.h"
#include "support/program_folder.h"

using namespace costs;

namespace {

// Fixes how typed amounts, category names and details texts are read, and how they end as page
// totals and as rows of the Costs table. The centres run from 0 to 23: the first twelve are the
// student-related ones, whose type is the category name with W before it, and the next twelve are
// the overheads under the plain name. Amounts are compared as text with two decimals. Only the
// last test needs a year database; the others call the functions directly.
QString money(db::Currency c) { return basCV::format_amount(c); }

TEST(LeadingAmount, TheAccumulateSettingIsOnOnlyForExactlyOne)
{
    // Spaces, leading zeros and a zero fraction do not matter, but a sign or a dollar sign turns
    // the setting off, as "+1" and "$1" show below.
    for (const char* on : {"1", "1.0", "01", " 1 "})
        EXPECT_TRUE(basCV::setting_is_one(QString::fromLatin1(on))) << on;
    for (const char* off : {"1.5", "0", "", "2", "-1", "0.9999", "+1", "$1"})
        EXPECT_FALSE(basCV::setting_is_one(QString::fromLatin1(off))) << off;
    // The whole-number setting reading would have taken 1.5 as 1.
    EXPECT_EQ(basCV::setting_number(QStringLiteral("1.5")), 1);
}

TEST(LeadingAmount, NewZealandTypedAmounts)
{
    // Commas must part groups of three digits, so "1,500" is an amount while "1,50" and ",500" are
    // none. Halves round away from zero: 2.675 gives 2.68 and -0.005 gives -0.01. Rounding 0.00499
    // first to four places would make it 0.0050 and then 0.01; rounded once it is 0.00.
    const struct {
        const char* typed;
        const char* amount;   // "" none
    } cases[] = {
        {"1,500", "1500.00"}, {"$1500", "1500.00"}, {"$1,500.50", "1500.50"}, {"1,234,567.5", "1234567.50"},
        {"12.5", "12.50"},    {"-20", "-20.00"},    {"1,50", ""},             {"abc", ""},
        {"1e3", ""},          {"", ""},             {"1.2.3", ""},            {",500", ""},
        // Held at the cent, rounded once on the digits typed.
        {"0.00499", "0.00"},  {"2.675", "2.68"},    {"-0.005", "-0.01"},
    };
    for (const auto& c : cases) {
        // No amount is an empty result and not zero, so it is turned into an empty text for the
        // comparison.
        const auto a = basCV::nz_amount(QString::fromUtf8(c.typed));
        EXPECT_EQ(a ? money(*a) : QString(), QString::fromUtf8(c.amount)) << c.typed;
    }
}

// The whole name has to match, in case and spacing, so Coord is not taken for Coordadmin; anything
// else gives -1.
TEST(Categories, WhichListComparesTypeNamesExactly)
{
    EXPECT_EQ(basCV::iWhichlist(QStringLiteral("Other")), 11);
    EXPECT_EQ(basCV::iWhichlist(QStringLiteral("Relief")), 10);
    EXPECT_EQ(basCV::iWhichlist(QStringLiteral("Coordadmin")), 0);
    EXPECT_EQ(basCV::iWhichlist(QStringLiteral("Coord")), 1);
    for (const char* none : {"coord", "WCoord", "", "Transport ", "transport"})
        EXPECT_EQ(basCV::iWhichlist(QString::fromLatin1(none)), -1) << none;
    for (int i = 0; i < kCategories; ++i) {
        EXPECT_EQ(basCV::iWhichlist(type_name(i)), i);
        EXPECT_EQ(centre_type(i), QLatin1Char('W') + type_name(i));
        EXPECT_EQ(centre_type(12 + i), type_name(i));
        EXPECT_EQ(centre_label(12 + i), QStringLiteral("Overheads : ") + centre_label(i));
    }
    EXPECT_EQ(centre_label(0), QStringLiteral("Co-ordinator/administration assistant, salaries"));
    EXPECT_EQ(centre_label(23), QStringLiteral("Overheads : Other"));
    // One past the last centre gives an empty type.
    EXPECT_EQ(centre_type(24), QString());
}

TEST(DetailsText, CentreTotals)
{
    // This reading is more lenient than that of typed amounts: 1200 + 20 + 12.50 + 1000 = 2232.50,
    // so "12.5 dollars" and "1e3" both count. Empty items are left out of the number of items, and
    // a lone refund of -20.00 gives a total of 0.00.
    const struct {
        const char* details;
        const char* total;
        int items;
    } cases[] = {
        {"01/02/2015^10^Taxi^^^", "10.00", 1},
        // free text without "^": an item of that one field, no amount
        {"Opening balance~", "0.00", 1},
        {"01/02/2015^12.50^a^^^~01/02/2015^7.5^b^^^~", "20.00", 2},
        {"01/02/2015^-20.00^refund^^^~", "0.00", 1},
        {"a^5~~b^7^x~", "12.00", 2},   // one "^" only: the amount all the same
        {"", "0.00", 0},
        {"d^1,200.00^x~d^$20^y~d^12.5 dollars^z~d^1e3^w~", "2232.50", 4},
        {"No date^4.50^Bus (Ngāta, Mere)^A1^Yes^77", "4.50", 1},
    };
    for (const auto& c : cases) {
        const QString d = QString::fromUtf8(c.details);
        EXPECT_EQ(centre_total_text(d), QString::fromUtf8(c.total)) << c.details;
        EXPECT_EQ(int(details_items(d).size()), c.items) << c.details;
    }
    // A thousand small items add up to the cent.
    QString many;
    // 1000 x 0.10 must be exactly 100.00; sums of binary fractions could drift, since 0.10 has no
    // exact binary form.
    for (int i = 0; i < 1000; ++i)
        many += QStringLiteral("01/02/2026^0.10^Stamp^^^~");
    EXPECT_EQ(centre_total_text(many), QStringLiteral("100.00"));
}

TEST(DetailsText, PageTotals)
{
    QStringList shown;
    for (int c = 0; c < kCentres; ++c)
        shown << QStringLiteral("0.00");
    shown[0] = QStringLiteral("1000.00");
    shown[5] = QStringLiteral("2000.00");
    shown[12] = QStringLiteral("2500.00");
    shown[3] = QStringLiteral("-20.00");   // as the editor handed it back
    const PageTotals t = page_totals(shown, QStringLiteral("5000.00"), QStringLiteral("250.50"));
    // 1000 + 2000 - 20: a negative centre lowers the sum here.
    EXPECT_EQ(money(t.student), QStringLiteral("2980.00"));
    EXPECT_EQ(money(t.overheads), QStringLiteral("2500.00"));
    EXPECT_EQ(money(t.funding), QStringLiteral("5250.50"));
    EXPECT_EQ(money(t.expenditure), QStringLiteral("5480.00"));
    // Funding less expenditure: 5250.50 - (2980.00 + 2500.00).
    EXPECT_EQ(money(t.balance), QStringLiteral("-229.50"));
    shown[3] = QStringLiteral("0.00");
    const PageTotals u = page_totals(shown, QStringLiteral("5000"), QStringLiteral("250.5"));
    EXPECT_EQ(money(u.expenditure), QStringLiteral("5500.00"));
    EXPECT_EQ(money(u.balance), QStringLiteral("-249.50"));
    // Exact far above what a single-precision sum keeps.
    shown[0] = QStringLiteral("131072.01");
    shown[1] = QStringLiteral("999999.99");
    // Centre 5 still holds 2000.00, so the sum is 131072.01 + 999999.99 + 2000.00. The incomes are
    // empty texts and play no part in this figure.
    EXPECT_EQ(money(page_totals(shown, {}, {}).student), QStringLiteral("1133072.00"));
}

class CostRowsTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
    }
};

// Writing a text changes the first row of its type or adds one if there is none, while writing an
// empty text deletes all the rows of the type. A type without a row reads as an empty text.
TEST_F(CostRowsTest, WritesEditTheFirstRowAddOrDelete)
{
    basCV::DbJob job(QStringLiteral("test"));
    db::Database& d = job.db();
    EXPECT_EQ(read_row(d, QStringLiteral("Transport")), QString());
    write_row(d, QStringLiteral("Transport"), QStringLiteral("01/02/2015^10^Taxi^^^~"));
    write_row(d, QStringLiteral("Income"), QStringLiteral("5000"));
    EXPECT_EQ(read_row(d, QStringLiteral("Transport")), QStringLiteral("01/02/2015^10^Taxi^^^~"));
    d.execute(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Coord', 'a^1^x~')"));
    d.execute(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Coord', 'b^2^y~')"));
    // With two rows of the type present, only the first takes the new text; "b^2^y~" is still
    // found below.
    write_row(d, QStringLiteral("Coord"), QStringLiteral("c^3^z~"));
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from [Costs] where [Type] = 'Coord'")).toLong(), 2);
    EXPECT_EQ(read_row(d, QStringLiteral("Coord")), QStringLiteral("c^3^z~"));
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from [Costs] where [Details] = 'b^2^y~'")).toLong(), 1);
    // "Coordadmin" and "Coord" are different types.
    EXPECT_EQ(read_row(d, QStringLiteral("Coordadmin")), QString());
    write_row(d, QStringLiteral("Coord"), QString());
    write_row(d, QStringLiteral("Transport"), QString());
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from [Costs] where [Type] = 'Coord'")).toLong(), 0);
    // The deleted row reads as empty, which totals 0.00.
    EXPECT_EQ(centre_total_text(read_row(d, QStringLiteral("Transport"))), QStringLiteral("0.00"));
    EXPECT_EQ(read_row(d, QStringLiteral("Income")), QStringLiteral("5000"));
}

}  // namespace
