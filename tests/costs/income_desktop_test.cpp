// The funding income on the configuration's "Expenditure Management" page,
// on a real desktop: an income that is no amount, typed and left by Tab or by
// a click in the next box, is told once; the box and the totals then show
// the income stored, and the year file keeps it.
#include "app/windows.h"
#include "config/frmCVConfig.h"
#include "costs/cost_pages.h"
#include "costs/expenditure_pages.h"
#include "platform/db/db.h"
#include "shell/frmCVMain.h"
#include "shell/main_window_desktop.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace basCV;

namespace {

class IncomeDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = as_administrator();
        app::register_windows();
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Income', '1500')"));
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopTest::TearDown();
    }

    static bool wait_for(const std::function<bool()>& condition) { return desktop::wait_until(condition, 60000); }

    // The page, opened as a user opens it: the configuration's button on
    // the main window, then the page's tab.
    costs::ExpenditurePages* management_page()
    {
        frmCVMain* m = testing_support::main_window_on_screen();
        if (!m || !wait_for([&] { return desktop::on_screen(m->cmdConfig); }))
            return nullptr;
        desktop::click(m->cmdConfig);
        frmCVConfig* c = nullptr;
        if (!wait_for([&] {
                c = dynamic_cast<frmCVConfig*>(m->work_window(QStringLiteral("frmCVConfig")));
                return c && desktop::on_screen(c->vsiConfig);
            }))
            return nullptr;
        QTabBar* tabs = c->vsiConfig->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Expenditure Management"))
                desktop::click(tabs, tabs->tabRect(i).center());
        costs::ExpenditurePages* p = costs::ExpenditurePages::of(c);
        if (!p || !wait_for([&] { return desktop::on_screen(p->txtIncome[0]); }))
            return nullptr;
        return p;
    }

    QString year_;
};

TEST_F(IncomeDesktopTest, AnIncomeThatIsNoAmountIsToldOnceAndTheStoredOneShown)
{
    costs::ExpenditurePages* p = management_page();
    ASSERT_TRUE(p) << desktop::describe_screen().toStdString();
    ASSERT_TRUE(wait_for([&] { return p->txtIncome[0]->text() == QLatin1String("1500.00"); }));
    const QString before = testing_support::sqlite3_dump(year_);

    const struct {
        const char* typed;
        bool byTab;   // left by Tab, else by a click in the next box
    } cases[] = {{"12abc", true}, {"12abc", false}, {"1,5,0,0x", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.byTab ? " Tab" : " click"));
        ASSERT_TRUE(desktop::type_over(p->txtIncome[0], QString::fromLatin1(c.typed)))
            << p->txtIncome[0]->text().toStdString() << "; " << desktop::describe_focus().toStdString();
        desktop::DialogsSeen seen;
        {
            desktop::User user;
            user.presses(costs::kIncomeNotAnAmount, QStringLiteral("Return"));
            user.sees_nothing_more(500);
            if (c.byTab)
                desktop::key(QStringLiteral("Tab"));
            else
                desktop::click(p->txtIncome[1]);
            ASSERT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        }
        EXPECT_EQ(seen.texts, QStringList{costs::kIncomeNotAnAmount});
        EXPECT_EQ(p->txtIncome[0]->text(), QStringLiteral("1500.00"));
        EXPECT_EQ(p->lblTotals[2]->text(), QStringLiteral("1500.00"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
    }

    // An amount typed is stored and counted.
    ASSERT_TRUE(desktop::type_over(p->txtIncome[0], QStringLiteral("1,750")))
        << p->txtIncome[0]->text().toStdString() << "; " << desktop::describe_focus().toStdString();
    desktop::key(QStringLiteral("Tab"));
    EXPECT_TRUE(wait_for([&] { return p->lblTotals[2]->text() == QLatin1String("1750.00"); }))
        << p->lblTotals[2]->text().toStdString();
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select [Details] from [Costs] where [Type] = 'Income'")),
              QStringLiteral("'1750.00'"));
}

}  // namespace
