// The print-lists window's expenditure pages as the user reaches them: the
// TEC returns page (its boxes, the accumulation on opening, "Generate
// summary") and the full costs analysis' buttons.
#include "costs/print_pages.h"

#include "app/windows.h"
#include "lists/prints_fixture.h"
#include "platform/print/print.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

namespace {

class CostPrintPagesTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        app::register_windows();
    }
    std::unique_ptr<frmCVPrints> window()
    {
        auto w = open_window();
        w->resize(1366, 700);
        w->show();
        QApplication::processEvents();
        return w;
    }
    QString cost_row(const QString& type)
    {
        auto rs = year().openRecordset(QStringLiteral("Select [Details] from [Costs] where [Type] = ?"), {type});
        return rs->eof() ? QStringLiteral("<none>") : rs->field(0).text();
    }
    QString setting(const QString& key)
    {
        auto rs = year().openRecordset(QStringLiteral("Select [Detail] from [Defaults] where [Description] = ?"), {key});
        return rs->eof() ? QStringLiteral("<none>") : rs->field(0).text();
    }
    void student_with_a_cost()
    {
        const auto sid = add_student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"), QStringLiteral("12"));
        sql(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Student costs]) values (?, ?, ?)"),
            {sid, QStringLiteral("Garage"), QStringLiteral("01/03/2016|Bus, return|4.50|Transport~")});
        sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WTransport', 'typed^9^by hand~')"));
    }
};

TEST_F(CostPrintPagesTest, OpeningTheReturnsPageAccumulatesOnlyWhenTheSettingIsOne)
{
    const struct {
        const char* setting;
        bool accumulates;
    } cases[] = {{"1", true}, {"1.0", true}, {"01", true}, {"", false}, {"0", false}, {"2", false}, {"yes", false},
                 {"1.5", false}};
    for (const auto& c : cases) {
        sql(QStringLiteral("delete from [Costs]"));
        sql(QStringLiteral("delete from [Placements]"));
        sql(QStringLiteral("delete from [Students]"));
        student_with_a_cost();
        set_default(QStringLiteral("Accumulate costs"), QString::fromUtf8(c.setting));
        db_.reset();
        auto w = window();
        w->cmdMoe->click();
        EXPECT_EQ(w->current_page(), 5);
        auto* page = w->findChild<costs::ReturnsPage*>();
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->isVisible());
        const QString row = cost_row(QStringLiteral("WTransport"));
        EXPECT_EQ(row.contains(QStringLiteral("Bus, return (Ngāta, Aroha)")), c.accumulates)
            << c.setting << ": " << row.toStdString();
        EXPECT_EQ(row.contains(QStringLiteral("by hand")), !c.accumulates) << c.setting;
        db_.reset();
    }
}

TEST_F(CostPrintPagesTest, HeaderBoxesAreStoredWhenLeftAndTheReturnPrintsWhatTheyShow)
{
    set_default(QStringLiteral("Advisor"), QStringLiteral("Old advisor"));
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Transport', '01/01/2016^100^Bus~')"));
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WTransport', '01/01/2016^50.5^Taxi~')"));
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Income', '5000')"));
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Carried forward', '250.5')"));
    db_.reset();
    auto w = window();
    w->cmdMoe->click();
    auto* page = w->findChild<costs::ReturnsPage*>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->txtReturns[1]->text(), QStringLiteral("Old advisor"));
    EXPECT_EQ(page->txtReturns[0], w->txtReturns[0]);
    // Blanking the advisor and leaving the box removes the setting.
    page->txtReturns[1]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    page->txtReturns[1]->clear();
    page->txtReturns[2]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(setting(QStringLiteral("Advisor")), QStringLiteral("<none>"));
    // Typed and not yet left: stored on "Generate summary", and printed.
    page->txtReturns[2]->insert(QStringLiteral("Hēmi"));
    page->cmdGenerateFunding[1]->click();
    EXPECT_EQ(setting(QStringLiteral("Submitter")), QStringLiteral("Hēmi"));
    EXPECT_EQ(w->current_page(), 6);
    EXPECT_EQ(w->cmdEmail->text(), QStringLiteral("Save to desktop as pdf"));
    ASSERT_TRUE(w->vsp1.isEnded());
    const QString pdf = path(QStringLiteral("return.pdf"));
    QString error;
    ASSERT_TRUE(print::save_pdf(w->vsp1, pdf, &error)) << error.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("150.50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("5100.00"))) << "balance 5250.50 - 150.50\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hēmi"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Old advisor")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 January 2016 - 31 December 2016"))) << text.toStdString();
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CostPrintPagesTest, TheCostsPageComposesOnThePreview)
{
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Coord', '01/01/2016^12^Phone^A1^Yes^~')"));
    db_.reset();
    auto w = window();
    w->cmdCosts->click();
    auto* page = w->findChild<costs::AnalysisPage*>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->optFormat[0]->isChecked());
    page->cmdprintcosts[0]->click();
    EXPECT_EQ(w->current_page(), 6);
    EXPECT_EQ(w->iListstate, 2);
    EXPECT_EQ(w->sTablehead, QStringLiteral("Date|Cost|Detail|Order Number|Paid?|Invoice number"));
    ASSERT_TRUE(w->vsp1.isEnded());
    const QString pdf = path(QStringLiteral("costs.pdf"));
    ASSERT_TRUE(print::save_pdf(w->vsp1, pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Phone (O/H)"))) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Grand Total\\s+\\$12\\.00")).match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Cost details.csv"))) == false);
}

}  // namespace
