// The registers' pages in the configuration window: each kind chosen in the
// "Popups" list loads its page, the window fills the employers' category box,
// and a field still being edited is stored when another kind is chosen.
#include "config/AssessorsPage.h"
#include "config/DoctorsPage.h"
#include "config/EmployersPage.h"
#include "config/ProvidersPage.h"
#include "config_fixture.h"

#include <QTest>

using namespace basCV;
using namespace config_testing;

namespace {

// Loads the four register pages through the configuration window as a user would meet them, from
// rows put straight into the year database. The pages are fetched from the window by their keys
// and cast to their own types. Moving the current row of the popups list then loads them one by
// one, so a page's list or grid is read only after its row is chosen.
class RegisterPagesTest : public ConfigTest {};

TEST_F(RegisterPagesTest, EachKindLoadsItsPageAndAFieldBeingEditedIsStoredOnLeaving)
{
    // Stored before the window opens, because the category box is filled at loading. The closing
    // bar makes no third, empty entry: the count below is 2.
    store(QStringLiteral("Categories"), QStringLiteral("Farming|Retail|"));
    sql(QStringLiteral("Insert into [Employers] ([Employer]) values ('Beta Ltd')"));
    sql(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location]) values ('NZ Army', 225, 1)"));
    // The doubled quote is SQL's way of writing one apostrophe, so the grid is expected to show
    // O'Neil.
    sql(QStringLiteral("Insert into [Assessors] ([Name]) values ('Sean O''Neil')"));
    sql(QStringLiteral("Insert into [Doctors] ([Name], [Address], [Phone]) values ('Dr Ana Lee', '', '')"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    auto* employers = dynamic_cast<config::EmployersPage*>(w->register_page(config::kEmployersPage));
    auto* providers = dynamic_cast<config::ProvidersPage*>(w->register_page(config::kProvidersPage));
    auto* assessors = dynamic_cast<config::AssessorsPage*>(w->register_page(config::kAssessorsPage));
    auto* doctors = dynamic_cast<config::DoctorsPage*>(w->register_page(config::kDoctorsPage));
    // A cast to the wrong page type gives null, so this must hold before the pages are used.
    ASSERT_TRUE(employers && providers && assessors && doctors);
    EXPECT_EQ(employers->mode(), config::EmployersPage::Mode::Config);
    EXPECT_EQ(employers->cmbCategory->count(), 2) << "the window fills the category box when it loads";

    w->vsiConfig->setCurrentIndex(1);   // "Popups"
    QCoreApplication::processEvents();
    w->lstPopups->setCurrentRow(0);
    EXPECT_EQ(w->shown_popup_page(), config::kEmployersPage);
    ASSERT_EQ(employers->lstEmployers->count(), 1);
    employers->lstEmployers->setCurrentRow(0);
    focus(employers->txtEmp[1]);
    QTest::keyClicks(employers->txtEmp[1], QStringLiteral("Sam"));

    // Setting the row from code does not itself take the focus as a click would, so the edit is
    // still open when the kind changes.
    w->lstPopups->setCurrentRow(1);   // the contact box still has the focus
    // Read through a database opened afresh, so that the stored row counts and not the text in the
    // box.
    auto d = db::Database::open(year_);
    EXPECT_EQ(d->scalar(QStringLiteral("Select [Contact] from [Employers]")).text(), QStringLiteral("Sam"));
    EXPECT_EQ(w->shown_popup_page(), config::kProvidersPage);
    EXPECT_EQ(providers->vsfProviders->TextMatrix(1, 1), QStringLiteral("NZ Army"));

    w->lstPopups->setCurrentRow(2);
    EXPECT_EQ(assessors->vsfAssessors->TextMatrix(1, 1), QStringLiteral("Sean O'Neil"));
    w->lstPopups->setCurrentRow(3);
    EXPECT_EQ(doctors->vsfDoctors->TextMatrix(1, 1), QStringLiteral("Dr Ana Lee"));
    // The heading row, the one doctor and 50 further rows: 52.
    EXPECT_EQ(doctors->vsfDoctors->Rows(), 1 + 1 + 50);
    EXPECT_TRUE(message_boxes().isEmpty());
}

}  // namespace
