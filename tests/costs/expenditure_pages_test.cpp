// The configuration window's two expenditure pages on a year database made
// from the template: what choosing a tab shows, the income boxes, the item
// editor's protocol and the accumulation setting.
#include "costs/expenditure_pages.h"

#include "config/config_fixture.h"
#include "costs/accumulation.h"
#include "costs/cost_centres.h"
#include "costs/frmCVCosts.h"
#include "platform/errors/errors.h"
#include "support/lock_holder.h"
#include "support/sqlite3_tool.h"
#include "support/stored_amounts.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"

#include <QTest>

using config_testing::ConfigTest;
using costs::ExpenditurePages;

namespace {

class ExpenditurePagesTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // The configuration window's expenditure pages, as the program
        // registers them at start.
        costs::register_config_pages();
    }
    void TearDown() override
    {
        ExpenditurePages::set_editor_hook({});
        ConfigTest::TearDown();
    }
    ExpenditurePages* pages()
    {
        frmCVConfig* w = config_window() ? config_window() : open_config();
        return ExpenditurePages::of(w);
    }
    void choose_tab(int tab)
    {
        config_window()->vsiConfig->setCurrentIndex(0);
        config_window()->vsiConfig->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    void cost(const QString& type, const QString& details)
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Costs] ([Type], [Details]) values (?, ?)"), {type, details});
    }
    // Every [Costs] row as "type=details", in key order, read past the program.
    QStringList cost_rows() const
    {
        auto d = db::Database::open(year_);
        auto rs = d->openRecordset(QStringLiteral("Select [Type], [Details] from [Costs] order by [ID]"));
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << rs->field(0).text() + QLatin1Char('=') + rs->field(1).text();
        return out;
    }
    QString cost_row(const QString& type) const
    {
        QStringList found;
        for (const QString& r : cost_rows())
            if (r.startsWith(type + QLatin1Char('=')))
                found << r.mid(type.size() + 1);
        return found.isEmpty() ? QStringLiteral("<none>") : found.join(QStringLiteral(" / "));
    }
    // The transport centre's items as stored before each case.
    void sql_costs_reset()
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("delete from [Costs] where [Type] = 'Transport'"));
        job->execute(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Transport', 'd^10^Taxi~')"));
    }
    // Types into an item editor's cell as the user does and leaves it: the
    // cell's editor opened, the text typed over what it holds.
    static void type(frmCVCosts& e, int row, int col, const QString& text)
    {
        e.vsfCosts->setRow(row);
        e.vsfCosts->setCol(col);
        e.vsfCosts->EditCell();
        QWidget* ed = e.vsfCosts->editor();
        ASSERT_TRUE(ed);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, text);
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void leave_income(int index, const QString& typed)
    {
        QLineEdit* box = pages()->txtIncome[size_t(index)];
        focus(box);
        box->selectAll();
        QTest::keyClicks(box, typed);
        focus(pages()->txtIncome[size_t(1 - index)]);
    }
};

TEST_F(ExpenditurePagesTest, EmptyCostsShowNoughtsAndEmptyBoxesOnBothPages)
{
    ExpenditurePages* p = pages();
    ASSERT_TRUE(p);
    EXPECT_EQ(config_window()->vsiConfig->tabText(2), QStringLiteral("Expenditure Overheads"));
    EXPECT_EQ(config_window()->vsiConfig->tabText(3), QStringLiteral("Expenditure Management"));
    choose_tab(3);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(p->lblCosts[size_t(i)]->text(), QStringLiteral("0.00")) << i;
        EXPECT_EQ(p->lblCosts[size_t(24 + i)]->text(), QStringLiteral("0.00")) << i;
        EXPECT_EQ(p->txtDetails[size_t(i)]->text(), QString()) << i;
        EXPECT_EQ(p->Label8[size_t(i)]->text(), costs::centre_label(i));
    }
    for (QLineEdit* box : p->txtIncome)
        EXPECT_EQ(box->text(), QStringLiteral("0.00"));
    for (QLabel* l : {p->lblTotCosts[0], p->lblOHTotal, p->lblTotals[2], p->lblTotals[3], p->lblTotals[4]})
        EXPECT_EQ(l->text(), QStringLiteral("0.00")) << l->objectName().toStdString();
    choose_tab(2);
    for (int i = 12; i < 24; ++i) {
        EXPECT_EQ(p->lblCosts[size_t(i)]->text(), QStringLiteral("0.00")) << i;
        EXPECT_EQ(p->txtDetails[size_t(i)]->text(), QString()) << i;
    }
    EXPECT_EQ(p->lblTotCosts[1]->text(), QStringLiteral("0.00"));
    // Looking stores nothing.
    EXPECT_EQ(cost_rows(), QStringList());
}

TEST_F(ExpenditurePagesTest, StoredRowsShowWithTheirTotals)
{
    cost(QStringLiteral("WTransport"), QStringLiteral("d^10^Taxi~d^-20.00^Refund~"));
    cost(QStringLiteral("WOther"), QStringLiteral("d^1,200.00^a~d^$20^b~d^12.5 dollars^c~d^1e3^e~12/03/2016^75"));
    cost(QStringLiteral("Admin"), QStringLiteral("d^100^Paper~"));
    cost(QStringLiteral("Income"), QStringLiteral("5000"));
    cost(QStringLiteral("Carried forward"), QStringLiteral("250.5"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    EXPECT_EQ(p->lblCosts[3]->text(), QStringLiteral("0.00"));       // -10 shows as nought
    EXPECT_EQ(p->lblCosts[11]->text(), QStringLiteral("2307.50"));   // 1200 + 20 + 12.5 + 1000 + 75 ("12/03/2016^75")
    EXPECT_EQ(p->lblCosts[24 + 2]->text(), QStringLiteral("100.00"));
    EXPECT_EQ(p->lblOHTotal->text(), QStringLiteral("100.00"));
    EXPECT_EQ(p->txtIncome[0]->text(), QStringLiteral("5000.00"));
    EXPECT_EQ(p->txtIncome[1]->text(), QStringLiteral("250.50"));
    EXPECT_EQ(p->lblTotCosts[0]->text(), QStringLiteral("2307.50"));
    EXPECT_EQ(p->lblTotals[2]->text(), QStringLiteral("5250.50"));
    EXPECT_EQ(p->lblTotals[3]->text(), QStringLiteral("2407.50"));
    EXPECT_EQ(p->lblTotals[4]->text(), QStringLiteral("2843.00"));
    choose_tab(2);
    EXPECT_EQ(p->txtDetails[14]->text(), QStringLiteral("d^100^Paper~"));
    EXPECT_EQ(p->lblTotCosts[1]->text(), QStringLiteral("100.00"));
}

TEST_F(ExpenditurePagesTest, IncomeTypedTheNewZealandWayIsStoredWithTwoDecimals)
{
    ExpenditurePages* p = pages();
    choose_tab(3);
    leave_income(0, QStringLiteral("1,500"));
    EXPECT_EQ(p->txtIncome[0]->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(cost_row(QStringLiteral("Income")), QStringLiteral("1500.00"));
    EXPECT_EQ(p->lblTotals[2]->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(p->lblTotals[4]->text(), QStringLiteral("1500.00"));
    leave_income(1, QStringLiteral("$250.5"));
    EXPECT_EQ(cost_row(QStringLiteral("Carried forward")), QStringLiteral("250.50"));
    EXPECT_EQ(p->lblTotals[2]->text(), QStringLiteral("1750.50"));
    // Finer than the cent: rounded once, on the digits typed.
    leave_income(1, QStringLiteral("0.00499"));
    EXPECT_EQ(p->txtIncome[1]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(cost_row(QStringLiteral("Carried forward")), QStringLiteral("0.00"));
    EXPECT_EQ(p->lblTotals[2]->text(), QStringLiteral("1500.00"));
}

// A typed income that is no amount is not stored: the box would show the
// text while the totals counted the number it begins with. The user is asked
// for the amount, and the box and the totals show what is stored. A stored
// text left as it was stays, with no question.
TEST_F(ExpenditurePagesTest, AnIncomeThatIsNoAmountIsAskedForAgainAndNotStored)
{
    cost(QStringLiteral("Income"), QStringLiteral("1500"));
    cost(QStringLiteral("Carried forward"), QStringLiteral("n/a"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    const QString before = testing_support::sqlite3_dump(year_);
    for (const char* typed : {"12abc", "abc", "1,5,0,0x"}) {
        SCOPED_TRACE(typed);
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        leave_income(0, QString::fromLatin1(typed));
        EXPECT_EQ(message_boxes(), QStringList{costs::kIncomeNotAnAmount});
        EXPECT_EQ(p->txtIncome[0]->text(), QStringLiteral("1500.00"));
        EXPECT_EQ(p->lblTotals[2]->text(), QStringLiteral("1500.00"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
    }
    ui::script::clear_shown();
    focus(p->txtIncome[1]);
    focus(p->txtIncome[0]);
    EXPECT_TRUE(message_boxes().isEmpty());
    EXPECT_EQ(p->txtIncome[1]->text(), QStringLiteral("n/a"));
    EXPECT_EQ(cost_row(QStringLiteral("Carried forward")), QStringLiteral("n/a"));
}

TEST_F(ExpenditurePagesTest, EmptyingCarriedForwardDeletesItsRow)
{
    cost(QStringLiteral("Carried forward"), QStringLiteral("250.5"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    focus(p->txtIncome[1]);
    p->txtIncome[1]->selectAll();
    QTest::keyClick(p->txtIncome[1], Qt::Key_Backspace);
    EXPECT_EQ(p->txtIncome[1]->text(), QString());
    focus(p->txtIncome[0]);
    EXPECT_EQ(p->txtIncome[1]->text(), QString());
    EXPECT_EQ(cost_row(QStringLiteral("Carried forward")), QStringLiteral("<none>"));
    choose_tab(3);
    EXPECT_EQ(p->txtIncome[1]->text(), QStringLiteral("0.00"));
}

TEST_F(ExpenditurePagesTest, TheEditorsProceedIsStoredAndItsCancelRewritesNothing)
{
    cost(QStringLiteral("Transport"), QStringLiteral("d^10^Taxi~"));
    ExpenditurePages* p = pages();
    choose_tab(2);
    // Another copy of the program changes a centre this page also shows.
    {
        auto other = db::Database::open(year_);
        other->execute(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Admin', 'x^3^by the other copy~')"));
    }
    ExpenditurePages::set_editor_hook([](frmCVCosts& e) {
        EXPECT_EQ(e.lblCentre->text(), QStringLiteral("Overheads : Transport costs"));
        EXPECT_EQ(e.which, 15);
        e.vsfCosts->setTextMatrix(2, 1, QStringLiteral("-20.00"));
        e.vsfCosts->setTextMatrix(2, 2, QStringLiteral("Refund"));
        e.Command1[0]->click();
    });
    QTest::mouseClick(p->txtDetails[15], Qt::LeftButton);
    EXPECT_EQ(p->txtDetails[15]->text(), QStringLiteral("d^10^Taxi^^^~^-20.00^Refund^^^~"));
    EXPECT_EQ(p->lblCosts[15]->text(), QStringLiteral("-10.00"));
    EXPECT_EQ(p->lblTotCosts[1]->text(), QStringLiteral("-10.00"));
    EXPECT_EQ(cost_row(QStringLiteral("Transport")), QStringLiteral("d^10^Taxi^^^~^-20.00^Refund^^^~"));
    EXPECT_EQ(cost_row(QStringLiteral("Admin")), QStringLiteral("x^3^by the other copy~"));

    const QStringList before = cost_rows();
    ExpenditurePages::set_editor_hook([](frmCVCosts& e) {
        e.vsfCosts->setTextMatrix(1, 1, QStringLiteral("99"));
        e.Command1[1]->click();
    });
    QTest::mouseClick(p->lblCosts[15], Qt::LeftButton);
    EXPECT_EQ(cost_rows(), before);
    EXPECT_FALSE(p->busy());
}

// An item row holding only what makes no item (an Order No, Paid or Inv No
// typed alone) is told at Proceed, and the editor stays with it: completed,
// it is stored with what it was given; Cancel then stores nothing. A Date
// alone, the one the grid offers, is nothing typed.
TEST_F(ExpenditurePagesTest, AnItemWithoutAmountOrDetailIsToldAndStaysToComplete)
{
    const QString told = QStringLiteral("Row 2 of the items is not stored: an item needs an Amount or a Detail.\r\r"
                                        "What is not stored stays on the screen, to be completed or emptied.");
    const auto details = [&] {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select [Details] from [Costs] where [Type] = 'Transport'"));
    };
    const struct {
        const char* what;
        int col;
        const char* typed;
        bool complete;   // else Cancel once told
        const char* stored;
    } cases[] = {
        {"an Order No, completed", costs::colOrder, "PO 77", true, "'d^10^Taxi^^^~^^Bus hire^PO 77^^~'"},
        {"an Inv No, completed", costs::colInvoice, "INV 9", true, "'d^10^Taxi^^^~^^Bus hire^^^INV 9~'"},
        {"Paid, completed", costs::colPaid, "Yes", true, "'d^10^Taxi^^^~^^Bus hire^^Yes^~'"},
        {"an Order No, then Cancel", costs::colOrder, "PO 77", false, "'d^10^Taxi~'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql_costs_reset();
        ExpenditurePages* p = pages();
        choose_tab(2);
        bool toldAndStayed = false;
        ExpenditurePages::set_editor_hook([&](frmCVCosts& e) {
            e.resize(ui::px(10635), ui::px(5385));
            e.show();
            QCoreApplication::processEvents();
            // A Date cell entered and left as offered: today's date alone.
            e.vsfCosts->setRow(3);
            e.vsfCosts->setCol(costs::colDate);
            e.vsfCosts->EditCell();
            ASSERT_TRUE(e.vsfCosts->editor());
            QTest::keyClick(e.vsfCosts->editor(), Qt::Key_Return);
            QCoreApplication::processEvents();
            ASSERT_FALSE(e.vsfCosts->TextMatrix(3, costs::colDate).isEmpty());
            type(e, 2, c.col, QString::fromLatin1(c.typed));
            ui::script::clear_shown();
            ui::script::answer(ui::vbOK);
            e.Command1[0]->click();
            QCoreApplication::processEvents();
            EXPECT_EQ(message_boxes(), QStringList{told});
            toldAndStayed = e.isVisible() && e.result() == 0 &&
                            e.vsfCosts->TextMatrix(2, c.col) == QString::fromLatin1(c.typed);
            EXPECT_EQ(p->txtDetails[15]->text(), QStringLiteral("d^10^Taxi~")) << "nothing written back";
            ui::script::clear_shown();
            if (c.complete) {
                type(e, 2, costs::colDetail, QStringLiteral("Bus hire"));
                e.Command1[0]->click();
            } else {
                e.Command1[1]->click();
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
        });
        QTest::mouseClick(p->txtDetails[15], Qt::LeftButton);
        EXPECT_TRUE(toldAndStayed);
        EXPECT_EQ(details(), QString::fromLatin1(c.stored));
    }
}

TEST_F(ExpenditurePagesTest, AnOverheadEditShowsOnTheManagementPageOnceChosen)
{
    ExpenditurePages* p = pages();
    choose_tab(2);
    ExpenditurePages::set_editor_hook([](frmCVCosts& e) {
        EXPECT_EQ(e.lblCentre->text(), QStringLiteral("Overheads : Promotion costs"));
        e.vsfCosts->setTextMatrix(1, 1, QStringLiteral("40.00"));
        e.vsfCosts->setTextMatrix(1, 2, QStringLiteral("Flyers"));
        e.Command1[0]->click();
    });
    QTest::mouseClick(p->txtDetails[20], Qt::LeftButton);
    EXPECT_EQ(cost_row(QStringLiteral("Promotion")), QStringLiteral("^40.00^Flyers^^^~"));
    EXPECT_EQ(p->lblTotCosts[1]->text(), QStringLiteral("40.00"));
    choose_tab(3);
    EXPECT_EQ(p->lblCosts[24 + 8]->text(), QStringLiteral("40.00"));
    EXPECT_EQ(p->lblOHTotal->text(), QStringLiteral("40.00"));
    EXPECT_EQ(p->lblTotals[3]->text(), QStringLiteral("40.00"));
}

TEST_F(ExpenditurePagesTest, OverheadTotalsOnTheManagementPageOnlyExplain)
{
    ExpenditurePages* p = pages();
    choose_tab(3);
    int opened = 0;
    ExpenditurePages::set_editor_hook([&](frmCVCosts& e) {
        ++opened;
        e.Command1[1]->click();
    });
    ui::script::answer(ui::vbOK);
    QTest::mouseClick(p->lblCosts[30], Qt::LeftButton);
    ui::script::answer(ui::vbOK);
    QTest::mouseClick(p->lblOHTotal, Qt::LeftButton);
    EXPECT_EQ(opened, 0);
    const QString message = QStringLiteral("Overhead costs are recorded via the previous tab above.\rThis column reports "
                                           "the totals from that screen.");
    EXPECT_EQ(message_boxes(), (QStringList{message, message}));
}

TEST_F(ExpenditurePagesTest, TheSettingAccumulatesOnlyWhenItReadsAsExactlyOne)
{
    const struct {
        const char* setting;
        bool accumulates;
    } cases[] = {{"1.0", true}, {"1", true}, {"01", true}, {"1.5", false}, {"0", false}, {"", false}};
    for (const auto& c : cases) {
        {
            basCV::DbJob job(QStringLiteral("test"));
            job->execute(QStringLiteral("delete from [Costs]"));
            job->execute(QStringLiteral("delete from [Students]"));
        }
        cost(QStringLiteral("WTransport"), QStringLiteral("typed^5^by hand~"));
        cost(QStringLiteral("Income"), QStringLiteral("5000"));
        cost(QStringLiteral("Coord"), QStringLiteral("o^7^overhead~"));
        {
            basCV::DbJob job(QStringLiteral("test"));
            job->execute(QStringLiteral("insert into [Students] ([Family name], [First names]) values (?, ?)"),
                         {QStringLiteral("Ngāta"), QStringLiteral("Aroha")});
            const auto sid = job->lastInsertKey();
            job->execute(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Student costs]) values (?, ?, ?)"),
                         {sid, QStringLiteral("Garage"), QStringLiteral("01/03/2016|Bus, return|4.50|Transport~")});
        }
        store(QStringLiteral("Accumulate costs"), QString::fromUtf8(c.setting));
        ExpenditurePages* p = pages();
        choose_tab(3);
        const QString transport = cost_row(QStringLiteral("WTransport"));
        if (c.accumulates) {
            EXPECT_TRUE(transport.contains(QStringLiteral("Bus, return")) && transport.contains(QStringLiteral("Ngāta")))
                << c.setting << ": " << transport.toStdString();
            EXPECT_FALSE(transport.contains(QStringLiteral("by hand"))) << c.setting;
            EXPECT_EQ(p->lblCosts[3]->text(), QStringLiteral("4.50")) << c.setting;
        } else {
            EXPECT_EQ(transport, QStringLiteral("typed^5^by hand~")) << c.setting;
            EXPECT_EQ(p->lblCosts[3]->text(), QStringLiteral("5.00")) << c.setting;
        }
        EXPECT_EQ(p->txtDetails[3]->text(), transport) << c.setting;
        EXPECT_EQ(cost_row(QStringLiteral("Income")), QStringLiteral("5000")) << c.setting;
        EXPECT_EQ(cost_row(QStringLiteral("Coord")), QStringLiteral("o^7^overhead~")) << c.setting;
    }
}

TEST_F(ExpenditurePagesTest, AnAmountStillBeingTypedWhenTheWindowGoesIsStored)
{
    const struct {
        const char* name;
        std::function<void()> away;
    } ways[] = {
        {"another work window", [] { frmCVMain::instance()->cmdPrints_Click(); }},
        {"exit button", [] { frmCVMain::instance()->cmdExit_Click(); }},
        {"main window closed", [] { frmCVMain::instance()->close(); }},
    };
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ExpenditurePages* p = pages();
        choose_tab(3);
        focus(p->txtIncome[0]);
        p->txtIncome[0]->selectAll();
        const QString typed = QStringLiteral("$2,00%1").arg(++n);
        QTest::keyClicks(p->txtIncome[0], typed);
        way.away();
        QCoreApplication::processEvents();
        EXPECT_EQ(cost_row(QStringLiteral("Income")), QStringLiteral("200%1.00").arg(n));
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::script::reset_ended();
    }
}

TEST_F(ExpenditurePagesTest, FrameTextAndFurtherExplanation)
{
    frmCVConfig* w = open_config();
    EXPECT_TRUE(w->lblAccumulate->text().startsWith(QStringLiteral("You may elect to have student costs")));
    ui::script::answer(ui::vbOK);
    w->Command3->click();
    ASSERT_EQ(message_boxes().size(), 1);
    EXPECT_TRUE(message_boxes()[0].contains(QStringLiteral("Some school may prefer to NOT do this")));
}

TEST_F(ExpenditurePagesTest, ALockedYearFileDuringASaveIsReportedAndChangesNothing)
{
    cost(QStringLiteral("Income"), QStringLiteral("5000"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    const QStringList before = cost_rows();
    std::vector<errors::Report> reports;
    errors::set_observer([&](const errors::Report& r) { reports.push_back(r); });
    {
        // Another process holds the year file's write lock for the whole save.
        testing_support::LockHolder lock(year_, testing_support::LockHolder::Kind::Writer);
        ASSERT_TRUE(lock.held);
        ui::script::cancel_wait();
        ui::script::answer(ui::vbOK);   // the error's report
        leave_income(0, QStringLiteral("6000"));
    }
    errors::set_observer({});
    EXPECT_EQ(cost_rows(), before);
    EXPECT_FALSE(reports.empty());
}

// A save of the management page writes every box that differs from the file:
// an amount not stored before goes with the next one left. When the file
// refuses the later of the two rows, neither is stored, the user is told, and
// both boxes still show what was typed; leaving a box once the file takes
// them stores both.
TEST_F(ExpenditurePagesTest, TwoAmountsSavedTogetherAreStoredTogetherOrNotAtAll)
{
    cost(QStringLiteral("Income"), QStringLiteral("5000"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    const auto stored = [&] {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select Type, Details from Costs where Type in "
                                                                     "('Income', 'Carried forward') order by ID"));
    };
    const QString before = stored();
    ASSERT_EQ(before, QStringLiteral("'Income','5000'"));
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("Create trigger refuse before insert on [Costs] when new.[Type] = 'Carried forward' "
                                    "begin select raise(abort, 'refused'); end"));
    }
    std::vector<errors::Report> reports;
    errors::set_observer([&](const errors::Report& r) { reports.push_back(r); });
    ui::script::answer(ui::vbOK);   // the refused carried-forward amount's report
    leave_income(1, QStringLiteral("250"));
    EXPECT_EQ(reports.size(), 1u);
    ui::script::answer(ui::vbOK);   // the income with it: the report of the pair
    leave_income(0, QStringLiteral("6000"));
    errors::set_observer({});
    EXPECT_EQ(reports.size(), 2u) << "told of each save";
    EXPECT_EQ(stored(), before) << "the income is not stored without the carried-forward amount";
    EXPECT_EQ(p->txtIncome[0]->text(), QStringLiteral("6000.00"));
    EXPECT_EQ(p->txtIncome[1]->text(), QStringLiteral("250.00"));

    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("Drop trigger refuse"));
    }
    focus(p->txtIncome[0]);
    focus(p->txtIncome[1]);
    EXPECT_EQ(stored(), QStringLiteral("'Income','6000.00'\n'Carried forward','250.00'"));
}

// The same pair refused at its first write, the income's row: neither is
// stored, the user is told once, and leaving a box once the file takes them
// stores both.
TEST_F(ExpenditurePagesTest, TwoAmountsSavedTogetherRefusedAtTheFirstStoreNeither)
{
    cost(QStringLiteral("Income"), QStringLiteral("5000"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    const auto refuse = [](const QString& when) {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("Drop trigger if exists refuse"));
        if (!when.isEmpty())
            job->execute(
                testing_support::refusing_trigger(when));
    };
    std::vector<errors::Report> reports;
    errors::set_observer([&](const errors::Report& r) { reports.push_back(r); });
    // The carried-forward amount left unstored, so that the income goes with it.
    refuse(QStringLiteral("before insert on [Costs] when new.[Type] = 'Carried forward'"));
    ui::script::answer(ui::vbOK);
    leave_income(1, QStringLiteral("250"));
    ASSERT_EQ(reports.size(), 1u);
    refuse(QString());
    const QString before = testing_support::sqlite3_dump(year_);
    refuse(QStringLiteral("before update on [Costs] when new.[Type] = 'Income'"));
    reports.clear();
    ui::script::answer(ui::vbOK);
    leave_income(0, QStringLiteral("6000"));
    refuse(QString());
    errors::set_observer({});
    EXPECT_EQ(reports.size(), 1u) << "told once";
    EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
    EXPECT_EQ(ui::script::pending(), 0);

    focus(p->txtIncome[0]);
    focus(p->txtIncome[1]);
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select Type, Details from Costs where Type in "
                                                                    "('Income', 'Carried forward') order by ID")),
              QStringLiteral("'Income','6000.00'\n'Carried forward','250.00'"));
}

// The students' costs gathered as the management page is chosen rewrite
// every centre of the students' costs in one write: its first write (the
// first centre's row) or its last (the last centre's) refused changes no row,
// is told once, and the page shows what the file holds; chosen again with
// the file taking it, every centre is rewritten.
TEST_F(ExpenditurePagesTest, TheStudentsCostsGatheredAreStoredWholeOrNotAtAll)
{
    const QString first = costs::centre_type(0);
    const QString last = costs::centre_type(costs::kCategories - 1);
    cost(first, QStringLiteral("typed^5^by hand~"));
    cost(last, QStringLiteral("typed^7^by hand~"));
    store(QStringLiteral("Accumulate costs"), QStringLiteral("1"));
    ExpenditurePages* p = pages();
    const auto shown = [&] {
        return p->txtDetails[0]->text() + u'#' + p->lblCosts[0]->text() + u'#' +
               p->txtDetails[costs::kCategories - 1]->text() + u'#' + p->lblCosts[costs::kCategories - 1]->text() +
               u'#' + p->lblTotCosts[0]->text();
    };
    std::vector<errors::Report> reports;
    errors::set_observer([&](const errors::Report& r) { reports.push_back(r); });
    for (const QString& type : {first, last}) {
        SCOPED_TRACE(type.toStdString());
        const QString before = testing_support::sqlite3_dump(year_);
        {
            basCV::DbJob job(QStringLiteral("test"));
            job->execute(QStringLiteral("Create trigger refuse before delete on [Costs] when old.[Type] = '%1' "
                                        "begin select raise(abort, 'refused'); end")
                             .arg(type));
        }
        reports.clear();
        ui::script::answer(ui::vbOK);   // the error's report
        choose_tab(3);
        {
            basCV::DbJob job(QStringLiteral("test"));
            job->execute(QStringLiteral("Drop trigger refuse"));
        }
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "no centre half-written";
        EXPECT_EQ(reports.size(), 1u) << "told once";
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(shown(), QStringLiteral("typed^5^by hand~#5.00#typed^7^by hand~#7.00#12.00"))
            << "the page shows what the file holds";
    }
    reports.clear();
    choose_tab(3);
    errors::set_observer({});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(cost_row(first), QStringLiteral("<none>"));
    EXPECT_EQ(cost_row(last), QStringLiteral("<none>"));
    EXPECT_EQ(shown(), QStringLiteral("#0.00##0.00#0.00"));
}

// A click on a centre's items with the year file out of reach: one message,
// no editor, nothing stored. An editor left by Cancel, or by Proceed with the
// items as they were, stores nothing, so tells nothing while the file is out
// of reach. Once the file is back, Proceed stores the edit.
TEST_F(ExpenditurePagesTest, TheYearFileOutOfReachIsToldOnceAndNoEditorComes)
{
    using testing_support::Gone;
    using testing_support::YearOutOfReach;
    cost(QStringLiteral("Transport"), QStringLiteral("d^10^Taxi~"));
    ExpenditurePages* p = pages();
    choose_tab(2);
    const QStringList before = cost_rows();
    for (Gone gone : {Gone::Missing, Gone::Held}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        bool opened = false;
        ExpenditurePages::set_editor_hook([&](frmCVCosts& e) {
            opened = true;
            e.Command1[1]->click();
        });
        {
            YearOutOfReach away(year_, gone);
            ASSERT_TRUE(away.ready());
            QTest::mouseClick(p->txtDetails[15], Qt::LeftButton);
            EXPECT_FALSE(opened) << "the editor came up after the failure";
            away.told_once(config_window());
        }
        EXPECT_EQ(cost_rows(), before);
        EXPECT_EQ(p->txtDetails[15]->text(), QStringLiteral("d^10^Taxi~"));
        EXPECT_FALSE(p->busy());

        // The file goes while the editor is up.
        for (int button : {1, 0}) {
            std::optional<YearOutOfReach> away;
            ExpenditurePages::set_editor_hook([&](frmCVCosts& e) {
                away.emplace(year_, gone);
                e.Command1[size_t(button)]->click();
            });
            QTest::mouseClick(p->txtDetails[15], Qt::LeftButton);
            ASSERT_TRUE(away && away->ready());
            SCOPED_TRACE(button ? "Cancel" : "Proceed");
            away->told_nothing();
            EXPECT_EQ(cost_rows(), before);
        }
    }
    ExpenditurePages::set_editor_hook([](frmCVCosts& e) {
        e.vsfCosts->setTextMatrix(1, 1, QStringLiteral("12"));
        e.Command1[0]->click();
    });
    QTest::mouseClick(p->txtDetails[15], Qt::LeftButton);
    EXPECT_EQ(cost_row(QStringLiteral("Transport")), QStringLiteral("d^12^Taxi^^^~"));
    EXPECT_EQ(p->lblCosts[15]->text(), QStringLiteral("12.00"));
}

// An expenditure tab clicked while the year file is out of reach (missing, or
// held and the wait cancelled) is told once and not brought forward with
// blank totals: the window stays on the tab it showed. With the file back
// the same click shows the page filled.
TEST_F(ExpenditurePagesTest, ATabWhoseCostsCannotBeReadIsNotBroughtForward)
{
    using testing_support::Gone;
    using testing_support::YearOutOfReach;
    cost(QStringLiteral("Admin"), QStringLiteral("d^100^Paper~"));
    ExpenditurePages* p = pages();
    QTabWidget* tabs = config_window()->vsiConfig;
    const auto click_tab = [&](int tab) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(tab).center());
        QCoreApplication::processEvents();
    };
    const struct {
        int tab;
        QLabel* total;   // a total the page shows once read
        const char* shown;
    } kTabs[] = {{2, p->lblTotCosts[1], "100.00"}, {3, p->lblTotCosts[0], "0.00"}};
    for (const auto& t : kTabs)
        for (Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(std::to_string(t.tab) + ", " + testing_support::gone_name(gone));
            click_tab(1);
            ASSERT_EQ(tabs->currentIndex(), 1);
            {
                YearOutOfReach away(year_, gone);
                ASSERT_TRUE(away.ready());
                click_tab(t.tab);
                away.told_once(config_window());
            }
            EXPECT_EQ(tabs->currentIndex(), 1) << "the tab came forward unfilled";
            click_tab(t.tab);
            EXPECT_EQ(tabs->currentIndex(), t.tab);
            EXPECT_EQ(t.total->text(), QString::fromLatin1(t.shown));
        }
}

// The file goes while the editor is up and Proceed is clicked on an item
// added: the save is told once, nothing is stored, and the centre and the
// page's totals show again what the file holds; once the
// file is back the same edit is stored and shown.
TEST_F(ExpenditurePagesTest, AnEditThatCannotBeStoredLeavesThePageShowingWhatTheFileHolds)
{
    using testing_support::Gone;
    using testing_support::YearOutOfReach;
    cost(QStringLiteral("WTransport"), QStringLiteral("d^10^Taxi~"));
    ExpenditurePages* p = pages();
    const struct {
        const char* page;
        int tab;
        int centre;
        int total;   // lblTotCosts
    } kPages[] = {{"overheads", 2, 12, 1}};   // the management page's centres take no edit
    const auto add_item = [](frmCVCosts& e) {
        int free = 1;
        while (!e.vsfCosts->TextMatrix(free, 1).isEmpty())
            ++free;
        e.vsfCosts->setTextMatrix(free, 1, QStringLiteral("25"));
        e.vsfCosts->setTextMatrix(free, 2, QStringLiteral("Parking"));
        e.Command1[0]->click();
    };
    for (const auto& page : kPages) {
        SCOPED_TRACE(page.page);
        choose_tab(page.tab);
        QLineEdit* items = p->txtDetails[size_t(page.centre)];
        const QString shown = items->text();
        const QString centreTotal = p->lblCosts[size_t(page.centre)]->text();
        const QString pageTotal = p->lblTotCosts[size_t(page.total)]->text();
        const QStringList before = cost_rows();
        for (Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            std::optional<YearOutOfReach> away;
            std::vector<errors::Report> reports;
            errors::set_observer([&](const errors::Report& r) { reports.push_back(r); });
            ExpenditurePages::set_editor_hook([&](frmCVCosts& e) {
                away.emplace(year_, gone);
                add_item(e);
            });
            QTest::mouseClick(items, Qt::LeftButton);
            errors::set_observer({});
            ASSERT_TRUE(away && away->ready());
            QStringList procedures;
            for (const errors::Report& r : reports)
                procedures << r.description;
            away->told_once(config_window(), procedures);
            away.reset();
            EXPECT_EQ(cost_rows(), before);
            EXPECT_EQ(items->text(), shown);
            EXPECT_EQ(p->lblCosts[size_t(page.centre)]->text(), centreTotal);
            EXPECT_EQ(p->lblTotCosts[size_t(page.total)]->text(), pageTotal);
            EXPECT_FALSE(p->busy());
        }
        ExpenditurePages::set_editor_hook(add_item);
        QTest::mouseClick(items, Qt::LeftButton);
        EXPECT_NE(cost_rows(), before);
        EXPECT_TRUE(items->text().contains(QStringLiteral("^25^Parking^"))) << items->text().toStdString();
        EXPECT_NE(p->lblTotCosts[size_t(page.total)]->text(), pageTotal);
    }
}

// A row deleted by another copy, or emptied in the editor, is an empty box
// and "0.00" the next time its tab is chosen, on both pages and in their
// totals; the next save does not bring the old text back.
TEST_F(ExpenditurePagesTest, ARowDeletedElsewhereShowsEmptyAndNought)
{
    cost(QStringLiteral("WTransport"), QStringLiteral("d^100^Taxi~"));
    cost(QStringLiteral("Admin"), QStringLiteral("d^100^Paper~"));
    cost(QStringLiteral("Promotion"), QStringLiteral("d^40^Flyers~"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    ASSERT_EQ(p->lblCosts[3]->text(), QStringLiteral("100.00"));
    ASSERT_EQ(p->lblTotals[3]->text(), QStringLiteral("240.00"));
    sql(QStringLiteral("delete from [Costs] where [Type] in ('WTransport', 'Admin')"));
    choose_tab(2);
    EXPECT_EQ(p->txtDetails[14]->text(), QString());
    EXPECT_EQ(p->lblCosts[14]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(p->lblTotCosts[1]->text(), QStringLiteral("40.00"));
    // The user empties another overhead centre in the editor.
    ExpenditurePages::set_editor_hook([](frmCVCosts& e) {
        e.vsfCosts->RemoveItem(1);
        e.Command1[0]->click();
    });
    QTest::mouseClick(p->txtDetails[20], Qt::LeftButton);
    EXPECT_EQ(cost_row(QStringLiteral("Promotion")), QStringLiteral("<none>"));
    choose_tab(3);
    for (int i : {3, 24 + 2, 24 + 8})
        EXPECT_EQ(p->lblCosts[size_t(i)]->text(), QStringLiteral("0.00")) << i;
    EXPECT_EQ(p->txtDetails[3]->text(), QString());
    EXPECT_EQ(p->lblOHTotal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(p->lblTotCosts[0]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(p->lblTotals[3]->text(), QStringLiteral("0.00"));
    leave_income(0, QStringLiteral("10"));
    EXPECT_EQ(cost_row(QStringLiteral("WTransport")), QStringLiteral("<none>"));
    EXPECT_EQ(p->lblTotals[4]->text(), QStringLiteral("10.00"));
}

// The configuration window ticks "Accumulate costs" and the first hide box
// by the same rule the pages and the item editor act on.
TEST_F(ExpenditurePagesTest, TheSettingsAreTickedAsThePagesReadThem)
{
    const struct {
        const char* setting;
        bool on;
    } cases[] = {{"1", true}, {"1.0", true}, {"1.5", false}, {"2", false}};
    frmCVConfig* w = open_config();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        {
            basCV::DbJob job(QStringLiteral("test"));
            job->execute(QStringLiteral("delete from [Costs]"));
            job->execute(QStringLiteral("delete from [Students]"));
            job->execute(QStringLiteral("insert into [Students] ([Family name], [First names]) values ('Ngata', 'Aroha')"));
            job->execute(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Student costs]) values (?, "
                                        "'Garage', '01/03/2016|Bus|4.50|Transport~')"),
                         {job->lastInsertKey()});
        }
        store(QStringLiteral("Accumulate costs"), QString::fromUtf8(c.setting));
        store(QStringLiteral("Hide cost columns"), QString::fromUtf8(c.setting));
        w->Form_Load();
        w->Form_Activate();
        EXPECT_EQ(w->chkAccumulate->isChecked(), c.on);
        EXPECT_EQ(w->chkHide[0]->isChecked(), c.on);
        frmCVCosts editor;
        EXPECT_EQ(editor.vsfCosts->ColWidth(3) == 0, c.on);
        choose_tab(3);
        EXPECT_EQ(cost_row(QStringLiteral("WTransport")) != QStringLiteral("<none>"), c.on);
    }
}

// A student-related centre, which every accumulation of the students' costs
// rebuilds from their records, opens in the editor to be read, not typed
// in: a click on a cell opens no editor and keys change nothing, a right
// click deletes nothing, Proceed stores nothing, and the editor says where
// the items come from.
TEST_F(ExpenditurePagesTest, AStudentCentreIsShownNotTyped)
{
    cost(QStringLiteral("WTransport"), QStringLiteral("d^10^Taxi~"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    QString rowAfter, note;
    bool editorOpened = false;
    ExpenditurePages::set_editor_hook([&](frmCVCosts& e) {
        e.resize(ui::px(10635), ui::px(5385));
        e.show();
        QCoreApplication::processEvents();
        note = e.lblNote->text();
        for (int col : {int(costs::colAmount), int(costs::colDetail), int(costs::colPaid)}) {
            const auto cell = e.vsfCosts->target(1, col);
            ASSERT_TRUE(cell.widget);
            QTest::mouseClick(cell.widget, Qt::LeftButton, Qt::NoModifier, cell.pos);
            QCoreApplication::processEvents();
            if (QWidget* ed = e.vsfCosts->editor()) {
                editorOpened = true;
                QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(ed, QStringLiteral("80"));
                QTest::keyClick(ed, Qt::Key_Return);
            } else {
                QTest::keyClicks(e.vsfCosts, QStringLiteral("80"));
            }
            QCoreApplication::processEvents();
        }
        // No question comes: one would find no answer and fail the test.
        ui::script::clear_shown();
        const auto first = e.vsfCosts->target(1, costs::colDetail);
        QTest::mouseClick(first.widget, Qt::RightButton, Qt::NoModifier, first.pos);
        QCoreApplication::processEvents();
        QStringList cells;
        for (int c = 0; c < costs::kEditorCols; ++c)
            cells << e.vsfCosts->TextMatrix(1, c);
        rowAfter = cells.join(u'^');
        e.Command1[0]->click();
    });
    QTest::mouseClick(p->txtDetails[3], Qt::LeftButton);
    EXPECT_FALSE(editorOpened);
    EXPECT_EQ(rowAfter, QStringLiteral("d^10^Taxi^^^"));
    EXPECT_TRUE(message_boxes().isEmpty()) << message_boxes().join(u'\n').toStdString();
    EXPECT_EQ(cost_row(QStringLiteral("WTransport")), QStringLiteral("d^10^Taxi~"));
    EXPECT_EQ(p->txtDetails[3]->text(), QStringLiteral("d^10^Taxi~"));
    EXPECT_EQ(p->lblCosts[3]->text(), QStringLiteral("10.00"));
    EXPECT_TRUE(note.contains(QStringLiteral("view only"))) << note.toStdString();
    EXPECT_FALSE(p->busy());
}

// An income stored as "1e3" is the 1000.00 the page shows, in its totals
// and its balance.
TEST_F(ExpenditurePagesTest, AnIncomeWithAnExponentCountsAsShown)
{
    cost(QStringLiteral("Income"), QStringLiteral("1e3"));
    cost(QStringLiteral("Carried forward"), QStringLiteral("2.5E1"));
    cost(QStringLiteral("WTransport"), QStringLiteral("d^100^Taxi~"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    EXPECT_EQ(p->txtIncome[0]->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(p->txtIncome[1]->text(), QStringLiteral("25.00"));
    EXPECT_EQ(p->lblTotals[2]->text(), QStringLiteral("1025.00"));
    EXPECT_EQ(p->lblTotals[4]->text(), QStringLiteral("925.00"));
}

// Every centre total is the sum of its items as counted at the cent, the
// item editor's box shows the same total, and every page total is the sum
// of the figures shown above it: the table of stored amounts as one centre's
// items, half-cent items and incomes elsewhere.
TEST_F(ExpenditurePagesTest, EveryTotalIsTheSumOfTheFiguresShown)
{
    const QString items = testing_support::centre_items();
    const QStringList counted = testing_support::counted_figures();
    cost(QStringLiteral("WAssessment"), items);
    cost(QStringLiteral("WCoord"), QStringLiteral("d^0.005^a~"));
    cost(QStringLiteral("WAdmin"), QStringLiteral("d^0.015^a~d^2.675^b~d^0.00499^c~"));
    cost(QStringLiteral("Promotion"), QStringLiteral("d^0.005^a~"));
    cost(QStringLiteral("Income"), QStringLiteral("0.015"));
    cost(QStringLiteral("Carried forward"), QStringLiteral("0.00499"));
    ExpenditurePages* p = pages();
    choose_tab(3);
    EXPECT_EQ(p->lblCosts[5]->text(), testing_support::cents_text(testing_support::sum_cents(counted)));
    EXPECT_EQ(p->lblCosts[5]->text(), QStringLiteral("2063.71"));
    EXPECT_EQ(p->lblCosts[1]->text(), QStringLiteral("0.01"));
    EXPECT_EQ(p->lblCosts[2]->text(), QStringLiteral("2.70"));
    EXPECT_EQ(p->txtIncome[0]->text(), QStringLiteral("0.02"));
    EXPECT_EQ(p->txtIncome[1]->text(), QStringLiteral("0.00"));
    QStringList student, overheads;
    for (int c = 0; c < 12; ++c) {
        student << p->lblCosts[size_t(c)]->text();
        overheads << p->lblCosts[size_t(24 + c)]->text();
    }
    using testing_support::sum_cents;
    const auto cents = [](const QString& figure) { return sum_cents({figure}); };
    EXPECT_EQ(cents(p->lblTotCosts[0]->text()), sum_cents(student));
    EXPECT_EQ(cents(p->lblOHTotal->text()), sum_cents(overheads));
    EXPECT_EQ(cents(p->lblTotals[2]->text()), sum_cents({p->txtIncome[0]->text(), p->txtIncome[1]->text()}));
    EXPECT_EQ(cents(p->lblTotals[3]->text()), sum_cents({p->lblTotCosts[0]->text(), p->lblOHTotal->text()}));
    EXPECT_EQ(cents(p->lblTotals[4]->text()), cents(p->lblTotals[2]->text()) - cents(p->lblTotals[3]->text()));
    EXPECT_EQ(p->lblTotals[4]->text(), QStringLiteral("-2066.41"));

    // The item editor opened on the centre shows the same total, and its
    // Proceed without an edit leaves it as it was.
    QString editorTotal;
    ExpenditurePages::set_editor_hook([&](frmCVCosts& e) {
        editorTotal = e.lblTotal->text();
        e.Command1[0]->click();
    });
    QTest::mouseClick(p->txtDetails[5], Qt::LeftButton);
    EXPECT_EQ(editorTotal, QStringLiteral("2063.71"));
    EXPECT_EQ(p->lblCosts[5]->text(), QStringLiteral("2063.71"));
    EXPECT_EQ(cost_row(QStringLiteral("WAssessment")), items);
}

// A details box too short for its text shows the text's beginning, after a
// load, an accumulation and the editor alike.
TEST_F(ExpenditurePagesTest, ALongDetailsBoxShowsItsBeginning)
{
    QString items;
    for (int i = 1; i <= 40; ++i)
        items += QStringLiteral("01/02/2016^%1^Item number %1^^^~").arg(i);
    cost(QStringLiteral("WTransport"), items);
    cost(QStringLiteral("Transport"), items);
    ExpenditurePages* p = pages();
    choose_tab(3);
    EXPECT_EQ(p->txtDetails[3]->cursorPosition(), 0);
    choose_tab(2);
    EXPECT_EQ(p->txtDetails[15]->cursorPosition(), 0);
    ExpenditurePages::set_editor_hook([](frmCVCosts& e) {
        e.vsfCosts->setTextMatrix(1, 2, QStringLiteral("First item"));
        e.Command1[0]->click();
    });
    QTest::mouseClick(p->txtDetails[15], Qt::LeftButton);
    EXPECT_TRUE(p->txtDetails[15]->text().startsWith(QStringLiteral("01/02/2016^1^First item")));
    EXPECT_EQ(p->txtDetails[15]->cursorPosition(), 0);
    store(QStringLiteral("Accumulate costs"), QStringLiteral("1"));
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Students] ([Family name], [First names]) values ('Ngata', 'Aroha')"));
        job->execute(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Student costs]) values (?, "
                                    "'Garage', ?)"),
                     {job->lastInsertKey(), QString(items).replace(QLatin1Char('^'), QLatin1Char('|'))
                                                .replace(QStringLiteral("|||~"), QStringLiteral("|Transport~"))});
    }
    choose_tab(3);
    EXPECT_TRUE(p->txtDetails[3]->text().contains(QStringLiteral("(Ngata, Aroha)")));
    EXPECT_EQ(p->txtDetails[3]->cursorPosition(), 0);
}

}  // namespace
