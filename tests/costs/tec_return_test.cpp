// The TEC expenditure return's figures from [Costs] on a year database.
#include "costs/tec_return.h"

#include "store/basCV.h"
#include "support/program_folder.h"

using namespace costs;

namespace {

QString money(db::Currency c) { return basCV::format_amount(c); }

TEST(ReturnItems, RecordsAndAmounts)
{
    const struct {
        const char* details;
        const char* amount;
    } cases[] = {
        {"12/03/2016^75", "0.00"},          {"12/03/2016^75^Bus hire", "75.00"},
        {"d^abc^x~", "0.00"},               {"d^12.5 dollars^x~", "12.50"},
        {"d^1,200.00^x~d^$20^y~", "1.00"},  {"d^1e3^x~", "1.00"},
        {"d^-20.00^x~d^5^y", "-15.00"},     {"no item~~", "0.00"},
    };
    for (const auto& c : cases) {
        db::Currency a;
        add_item_list(QString::fromUtf8(c.details), a, nullptr);
        EXPECT_EQ(money(a), QString::fromUtf8(c.amount)) << c.details;
    }
    EXPECT_EQ(finish_other_note(QStringLiteral("12^a^^^")), QStringLiteral("12 a   "));
    EXPECT_EQ(finish_other_note(QString(400, QLatin1Char('x'))), QString(320, QLatin1Char('x')) + QStringLiteral(" ..."));
    const ReturnTexts t = tec_return_texts(2016);
    EXPECT_EQ(t.period, QStringLiteral("For the period 1 January 2016 - 31 December 2016"));
    EXPECT_EQ(t.forwardLabel, QStringLiteral("Funds brought forward from 2015"));
    EXPECT_EQ(t.totalLabel, QStringLiteral("Total 2016 Corvale Expenditure (from above):"));
    EXPECT_TRUE(t.note5.endsWith(QStringLiteral("28 FEBRUARY 2017")));
}

class TecReturnTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
    }
    void put(const QString& type, const QString& text)
    {
        basCV::DbJob job(QStringLiteral("test"));
        write_row(job.db(), type, text);
    }
    ReturnFigures figures()
    {
        basCV::DbJob job(QStringLiteral("test"));
        return tec_return_figures(job.db());
    }
};

TEST_F(TecReturnTest, EmptyCostsGiveZeroEverywhere)
{
    const ReturnFigures f = figures();
    for (const QString& c : f.category)
        EXPECT_EQ(c, QStringLiteral("0.00"));
    EXPECT_EQ(f.income, QStringLiteral("0.00"));
    EXPECT_EQ(money(f.total), QStringLiteral("0.00"));
    EXPECT_EQ(money(f.balance), QStringLiteral("0.00"));
    EXPECT_EQ(f.otherNote, QString());
}

TEST_F(TecReturnTest, BothRowsOfACategoryIncomeAndBalance)
{
    put(QStringLiteral("Transport"), QStringLiteral("d^100^Bus~"));
    put(QStringLiteral("WTransport"), QStringLiteral("d^50.5^Taxi (Ngāta, Mere)^^^"));
    put(QStringLiteral("Other"), QStringLiteral("01/01/2026^10^Stamps^^^~"));
    put(QStringLiteral("WOther"), QStringLiteral("02/01/2026^5^Gift (A, B)^^^"));
    put(QStringLiteral("Coordadmin"), QStringLiteral("d^5795.5^Salary~"));
    put(QStringLiteral("Income"), QStringLiteral("5000"));
    put(QStringLiteral("Carried forward"), QStringLiteral("250.5"));
    const ReturnFigures f = figures();
    EXPECT_EQ(f.category[3], QStringLiteral("150.50"));
    EXPECT_EQ(f.category[11], QStringLiteral("15.00"));
    EXPECT_EQ(f.income, QStringLiteral("5000.00"));
    EXPECT_EQ(f.carried, QStringLiteral("250.50"));
    EXPECT_EQ(money(f.total), QStringLiteral("5961.00"));
    EXPECT_EQ(money(f.balance), QStringLiteral("-710.50"));
    EXPECT_EQ(f.otherNote, QStringLiteral("10 Stamps   , 5 Gift (A, B)   "));
}

TEST_F(TecReturnTest, TheTotalIsExactAboveWhatSinglePrecisionKeeps)
{
    // 10,000 items of 13.11 and one of 0.01: a float total loses the cents.
    QString many;
    for (int i = 0; i < 10000; ++i)
        many += QStringLiteral("d^13.11^x~");
    put(QStringLiteral("Capital"), many);
    put(QStringLiteral("WCapital"), QStringLiteral("d^0.01^y~"));
    put(QStringLiteral("Income"), QString());
    const ReturnFigures f = figures();
    EXPECT_EQ(f.category[9], QStringLiteral("131100.01"));
    EXPECT_EQ(money(f.total), QStringLiteral("131100.01"));
    EXPECT_EQ(money(f.balance), QStringLiteral("-131100.01"));
}

TEST_F(TecReturnTest, AnEmptyIncomeRowPrintsNothing)
{
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Income', '')"));
    }
    const ReturnFigures f = figures();
    EXPECT_EQ(f.income, QString());
    EXPECT_EQ(money(f.funds), QStringLiteral("0.00"));
}

}  // namespace
