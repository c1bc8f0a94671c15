// The utilities window with this area's panels: each button shows its panel
// and alone turns green, every caption fits, every control can be reached
// on a laptop's screen.
#include "utilities/panels.h"

#include "imports/frmCVUtilities.h"
#include "support/caption_fit.h"
#include "utilities/frmCVUtilities_copy.h"
#include "utilities/frmCVUtilities_emails.h"
#include "utilities/frmCVUtilities_export.h"
#include "utilities/frmCVUtilities_mailout.h"
#include "utilities/frmCVUtilities_notes.h"
#include "utilities/frmCVUtilities_yearend.h"
#include "utilities_fixture.h"

#include <QApplication>
#include <QDir>

using namespace utilities;

namespace {

class PanelsTest : public utilities_testing::UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        register_panels();
    }
    void TearDown() override
    {
        for (int page : {1, 2, 3, 5, 6, 7})
            imports::register_utility_panel(page, nullptr);
        UtilitiesTest::TearDown();
    }
};

TEST_F(PanelsTest, EachButtonShowsItsPanel)
{
    frmCVUtilities w;
    EXPECT_TRUE(dynamic_cast<YearEndPage*>(w.panel(1)));
    EXPECT_TRUE(dynamic_cast<CopyPage*>(w.panel(2)));
    EXPECT_TRUE(dynamic_cast<MailOutPage*>(w.panel(3)));
    EXPECT_TRUE(dynamic_cast<ExportPage*>(w.panel(5)));
    EXPECT_TRUE(dynamic_cast<NotesPage*>(w.panel(6)));
    EXPECT_TRUE(dynamic_cast<EmailsPage*>(w.panel(7)));
    // The catalogue is there as the window loads.
    EXPECT_EQ(static_cast<ExportPage*>(w.panel(5))->lstExportfields->count(), 19);
    for (QPushButton* b : {w.cmdYearend, w.cmdBackup, w.cmdEmail, w.cmdExport, w.cmdNotes, w.cmdEmails}) {
        b->click();
        EXPECT_EQ(ui::back_colour(b), ui::kLightGreen);
    }
    EXPECT_EQ(basCV::iDbusers, 0);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanelsTest, CaptionsFitAndControlsReachable)
{
    frmCVUtilities w;
    testing_support::expect_captions_fit(&w);
    testing_support::expect_reachable_on_laptops(&w);
}

// With CORVALE_SHOTS naming a folder, each panel is pictured there at a
// laptop's size and a large screen's, for a person to look at.
TEST_F(PanelsTest, Pictures)
{
    const QString folder = qEnvironmentVariable("CORVALE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "CORVALE_SHOTS not set";
    QDir().mkpath(folder);
    for (const QSize size : {QSize(1366, 700), QSize(1920, 1080)}) {
        frmCVUtilities w;
        w.resize(size);
        w.show();
        const std::pair<QPushButton*, const char*> pages[] = {{w.cmdYearend, "yearend"}, {w.cmdBackup, "copy"},
                                                              {w.cmdEmail, "mailout"},   {w.cmdExport, "export"},
                                                              {w.cmdNotes, "notes"},     {w.cmdEmails, "emails"}};
        for (const auto& [b, name] : pages) {
            b->click();
            QApplication::processEvents();
            w.grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, QString::fromLatin1(name)).arg(size.width()));
        }
    }
}

}  // namespace
