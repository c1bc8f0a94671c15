// The utilities window with this area's panels: each button shows its panel
// and alone turns green, every caption fits, every control can be reached
// on a laptop's screen.
#include "utilities/panels.h"

#include "imports/frmCVUtilities.h"
#include "support/caption_fit.h"
#include "support/shown_text.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "tec/frmCVUtilities_tec.h"
#include "utilities/frmCVUtilities_copy.h"
#include "utilities/frmCVUtilities_emails.h"
#include "utilities/frmCVUtilities_export.h"
#include "utilities/frmCVUtilities_mailout.h"
#include "utilities/frmCVUtilities_notes.h"
#include "utilities/frmCVUtilities_yearend.h"
#include "utilities_fixture.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <functional>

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

// A page pressed again while the year file is out of reach (missing, or held
// by another program and the wait cancelled): told once, and the page keeps
// what it showed: the export designs with the design shown, the TEC report's
// area, whose choice afterwards is stored as before. A design clicked in the
// list meanwhile leaves the design shown, the list's choice back on it, so
// that a save keeps its fields under its own title.
TEST_F(PanelsTest, APagePressedAgainOrADesignChosenWithoutTheYearFileKeepsWhatItShowed)
{
    using testing_support::Gone;
    sql(QStringLiteral("Insert into [Exports] ([Title], [Details]) values ('Emails', '1|2|~0')"));
    sql(QStringLiteral("Insert into [Exports] ([Title], [Details]) values ('Phones', '1|5|~0')"));
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('TLA', 'Waikato District')"));
    close_year();
    tec::register_panels();
    frmCVUtilities w;
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    auto* e = dynamic_cast<ExportPage*>(w.panel(5));
    auto* t = dynamic_cast<tec::TecReportPage*>(w.panel(11));
    ASSERT_TRUE(e && t);
    const auto click_design = [&](const QString& title) {
        const auto found = e->lstFormats->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        QTest::mouseClick(e->lstFormats->viewport(), Qt::LeftButton, {}, e->lstFormats->visualItemRect(found[0]).center());
        QApplication::processEvents();
    };
    const auto exports = [&] {
        return QStringList{e->txtTitle->text()} << testing_support::list_entries(e->lstFormats)
                                                << testing_support::list_entries(e->lstFields);
    };
    w.cmdExport->click();
    click_design(QStringLiteral("Phones"));
    const QStringList shown = exports();
    ASSERT_TRUE(shown.contains(QStringLiteral("Phones (chosen)")));
    w.cmdTEC->click();
    ASSERT_EQ(t->cmbTLA->currentText(), QStringLiteral("Waikato District"));
    const struct {
        const char* name;
        QPushButton* page;
        std::function<void()> press;
        std::function<QStringList()> kept;
    } cases[] = {
        {"Export again", w.cmdExport, [&] { w.cmdExport->click(); }, exports},
        {"a design chosen", w.cmdExport, [&] { click_design(QStringLiteral("Emails")); }, exports},
        {"TEC report again", w.cmdTEC, [&] { w.cmdTEC->click(); }, [&] { return QStringList{t->cmbTLA->currentText()}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.page->click();
        if (c.page == w.cmdExport)
            click_design(QStringLiteral("Phones"));
        const QStringList before = c.kept();
        for (const Gone gone : {Gone::Held, Gone::Missing}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            reports_.clear();
            {
                testing_support::YearOutOfReach away(year_, gone);
                ASSERT_TRUE(away.ready());
                c.press();
                away.told_once(&w, reports_);
            }
            EXPECT_EQ(ui::back_colour(c.page), ui::kLightGreen);
            EXPECT_EQ(c.kept(), before);
        }
    }
    reports_.clear();
    // With the file back: the design shown saved keeps its own fields, and
    // an area chosen is stored.
    w.cmdExport->click();
    e->cmdSaveexport->click();
    t->cmbTLA->setCurrentIndex(t->cmbTLA->findText(QStringLiteral("Taupo District")));
    Q_EMIT t->cmbTLA->activated(t->cmbTLA->currentIndex());
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select Title, Details from Exports order by ID")),
              QStringLiteral("'Emails','1|2|~0'\n'Phones','1|5|~0'"));
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select Detail from Defaults where Description = 'TLA'")),
              QStringLiteral("'Taupo District'"));
    for (int page : {11, 12})
        imports::register_utility_panel(page, nullptr);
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
