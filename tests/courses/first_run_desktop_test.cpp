// A school's first run on a real desktop: the program folder as the README
// leaves it (the template, and the three NZQA files or not), the logon, and
// every message of the first run answered by real clicks, each answer a user
// may give. Whatever is answered, the run ends on the main window, with the
// standards imported when the file was there.
#include "config/frmCVConfig.h"
#include "courses/frmCVUtilities_units.h"
#include "imports/frmCVUtilities.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/frmCVSplash.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/program_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>

using namespace basCV;

namespace {

const QString kAreaOfStudy = QStringLiteral("The 'Area of Study' options have been replaced");
const QString kNewStandards = QStringLiteral("A new file of standards has been found for Corvale");
const QString kSchoolSystem = QStringLiteral("Is your school using MUSAC's Classroom Manager or KAMAR or The Edge");
const QString kImported = QStringLiteral("Import process complete");

class FirstRunTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // What the first run opens, as the program registers it at start:
        // the utilities window on its standards page, and the configuration
        // window.
        shell::register_work_window(QStringLiteral("frmCVConfig"), [] { return new frmCVConfig; });
        shell::register_work_window(QStringLiteral("frmCVUtilities"), [] { return new frmCVUtilities; });
        imports::register_utility_panel(4, [] { return new courses::UnitsPage; });
        sPrefyear.clear();
        year_ = path(QStringLiteral("cv%1.mdb").arg(QDate::currentDate().year()));
        ASSERT_TRUE(QFile::copy(testing_support::built_template(), path(QStringLiteral("cvbase.mdb"))));
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopTest::TearDown();
    }

    // The three files the README asks the school to put in the program
    // folder; the standards file lists three standards.
    void put_nzqa_files()
    {
        install_data_files();
        QFile f(path(QStringLiteral("standards.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("NZQA standards 20260301\r\n");
        for (int i = 0; i < 3; ++i)
            f.write(QByteArray::number(1000 + i) + "*1*2*Title " + QByteArray::number(i) + "*2*4*a*b*c*d*e*Dom*\r\n");
    }

    // Starts the program as main() does, and logs on as admin with a real
    // click on the logon button.
    void log_on()
    {
        auto* splash = new frmCVSplash;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->Form_Load();
        ASSERT_FALSE(ui::program_ended());
        ASSERT_EQ(bFirstrun, -1) << "no first run: the year file was there already";
        splash->show();
        splash->activateWindow();
        ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(splash->cmdEnter); }));
        splash->txtLogon->setText(QStringLiteral("admin"));
        splash->txtPassword->setText(QStringLiteral("admin"));
        desktop::click(splash->cmdEnter);
    }

    static QWidget* work_window(const char* name)
    {
        frmCVMain* main = frmCVMain::instance();
        if (!main)
            return nullptr;
        for (QMdiSubWindow* s : main->mdi->subWindowList())
            if (s->widget() && s->widget()->objectName() == QLatin1String(name) && s->isVisible())
                return s->widget();
        return nullptr;
    }

    // The run is over: the main window on the screen, no dialog, nothing
    // left to process.
    static bool settled()
    {
        frmCVMain* main = frmCVMain::instance();
        return main && desktop::on_screen(main) && !QApplication::activeModalWidget() &&
               !work_window("frmCVUtilities");
    }

    QString sqlite3_reads(const QString& query) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-noheader"), year_, query});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    QString year_;
};

// What the user does in the configuration window after answering Yes: one
// of the school systems chosen by a click on its option, or none.
struct Answer {
    const char* name;
    bool withFiles;
    bool yes;
    int option;          // Option1_<n> clicked, -1: none
    const char* link;    // the "CMPath" setting afterwards
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class FirstRunAnswers : public FirstRunTest, public testing::WithParamInterface<Answer> {};

TEST_P(FirstRunAnswers, EndsOnTheMainWindowWithTheStandardsImported)
{
    const Answer& a = GetParam();
    if (a.withFiles)
        put_nzqa_files();

    desktop::User user;
    user.clicks(kAreaOfStudy, QStringLiteral("OK"));
    if (a.withFiles)
        user.clicks(kNewStandards, QStringLiteral("OK"));
    // The question comes as the main window becomes active, the import's
    // end as the utilities window's import is through: either may come
    // first, or over the other, and the user answers the one on top.
    user.in_any_order([&](desktop::User& u) {
        u.clicks(kSchoolSystem, a.yes ? QStringLiteral("Yes") : QStringLiteral("No"));
        if (a.withFiles)
            u.clicks(kImported, QStringLiteral("OK"));
    });
    if (a.yes) {
        auto option = std::make_shared<QPointer<QRadioButton>>();
        const QString name = QStringLiteral("Option1_%1").arg(a.option);
        if (a.option >= 0)
            user.until(
                QStringLiteral("click ") + name + QStringLiteral(" in the configuration window"),
                [=] {
                    QWidget* config = work_window("frmCVConfig");
                    *option = config ? config->findChild<QRadioButton*>(name) : nullptr;
                    return desktop::on_screen(*option) && !QApplication::activeModalWidget();
                },
                [=] { desktop::click(*option); },
                [=] { return option->isNull() || (*option)->isChecked(); });
    }
    log_on();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(user.finish());
    ASSERT_TRUE(desktop::wait_until([] { return settled(); }))
        << "the first run did not end on the main window:\n" << desktop::describe_screen().toStdString();
    // Events still on their way (a window's deletion, a posted import) come
    // and go without harm.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(desktop::wait_until([] { return QApplication::activeModalWidget() != nullptr; }, 300) == false)
        << "a dialog came after the run had settled:\n" << desktop::describe_screen().toStdString();

    EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from Units")), a.withFiles ? "3" : "0");
    if (a.withFiles)
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select Detail from Defaults where Description = 'Units date'")), "20260301");
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Detail from Defaults where Description = 'CMPath'")),
              QString::fromLatin1(a.link));
    EXPECT_EQ(bFirstrun, a.yes && a.option < 0 ? -1 : 0);
    EXPECT_EQ(work_window("frmCVConfig") != nullptr, a.yes);
}

INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, FirstRunAnswers,
    testing::Values(Answer{"FilesYesKamar", true, true, 1, "KAMAR"},
                    Answer{"FilesYesTheEdge", true, true, 3, "The Edge"},
                    Answer{"FilesYesNoneOfThem", true, true, 2, "Neither"},
                    Answer{"FilesYesNoChoice", true, true, -1, ""},
                    Answer{"FilesNo", true, false, -1, ""},
                    Answer{"NoFilesYesKamar", false, true, 1, "KAMAR"},
                    Answer{"NoFilesNo", false, false, -1, ""}),
    [](const testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

}  // namespace
