// The main window across a wait for another program on a real desktop: when
// the waiting notice goes, the main window takes the keyboard back without
// being taken as come back to from another window of the program (its
// activation would run again, and with the backup folder out of reach say so
// a second time), and the user's next click on it does what it always does.
#include "shell/frmCVMain.h"

#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/lock_holder.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <memory>

using namespace basCV;

namespace {

class MainWindowWaitTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        install_data_files();
        ui::reset_activation();
        year_ = prepared_year(2026);
        sPrefyear = QStringLiteral("2026");
        sLogon = QStringLiteral("admin");
        sRights = QStringLiteral("11111100000000000000");
        sSchoolname = QStringLiteral("Te Kura");
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopTest::TearDown();
    }
    QString year_;
};

const QString kNoBackup = QStringLiteral("could not be made");

// The program folder's backup folder a link to nowhere: the main window
// says it cannot make it each time it becomes the program's window anew.
// A command's write meets the held year file and its notice is cancelled:
// one report, then nothing more, and a click on the menu bar opens the menu.
TEST_F(MainWindowWaitTest, ACancelledWaitBringsNoSecondBoxAndTheNextClickOpensAMenu)
{
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("backup"))));
    frmCVMain* m = frmCVMain::create();
    m->MDIForm_Load();
    {
        desktop::User user;
        user.clicks(kNoBackup, QStringLiteral("OK"));
        m->show();
        m->activateWindow();
        EXPECT_TRUE(user.finish());
    }
    // The user back in the main window, as a command is started there.
    m->activateWindow();
    ASSERT_TRUE(desktop::wait_until([&] { return QApplication::activeWindow() == m && desktop::has_keyboard(m); }));

    desktop::DialogsSeen seen;
    {
        desktop::User user;
        user.clicks(ui::kLockWaitNotice, QStringLiteral("Cancel"));
        user.clicks(QStringLiteral("cancelled"), QStringLiteral("OK"));
        user.sees_nothing_more(1500);
        errors::guard("frmCVMain", "Save", [&] {
            DbJob job(QStringLiteral("save"));
            testing_support::LockHolder other(year_);
            EXPECT_TRUE(other.held);
            job->execute(QStringLiteral("insert into [Defaults] (Description, Detail) values ('k', 'v')"));
        });
        EXPECT_TRUE(user.finish());
    }
    QStringList told;
    for (const QString& text : seen.texts)
        if (text != ui::kLockWaitNotice)
            told << text;
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n--\n")).toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("cancelled"))) << told[0].toStdString();

    // The keyboard comes back to the main window with the user's click on
    // its menu, and once the menu is closed again nothing more is said.
    desktop::DialogsSeen after;
    {
        desktop::User user;
        user.until(
            QStringLiteral("click the Help menu on the main window's menu bar"),
            [&] { return !QApplication::activeModalWidget() && desktop::on_screen(m->menuBar()); },
            [&] { desktop::click(m->menuBar(), m->menuBar()->actionGeometry(m->mnuHelp->menuAction()).center()); },
            [&] { return m->mnuHelp->isVisible(); });
        user.until(
            QStringLiteral("close the menu with Escape"), [&] { return desktop::on_screen(m->mnuHelp); },
            [] { desktop::key(QStringLiteral("Escape")); }, [&] { return !m->mnuHelp->isVisible(); });
        user.sees_nothing_more(1500);
        EXPECT_TRUE(user.finish());
    }
    EXPECT_TRUE(after.texts.isEmpty()) << after.texts.join(QStringLiteral("\n--\n")).toStdString();
}

}  // namespace
