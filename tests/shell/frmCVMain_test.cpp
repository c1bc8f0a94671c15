// The main window: loading, activation, the rights that gate the work
// buttons, one work window at a time, and the year menu and switch.
#include "app/windows.h"
#include "shell/frmCVMain.h"

#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "shell/frmCVSplash.h"
#include "shell/program_info.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "support/preload.h"
#include "support/answers.h"
#include "support/caption_fit.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/refused_write.h"
#include "support/sqlite3_tool.h"
#include "support/python3.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

using namespace basCV;

namespace {

// The year menu's entry of that caption; -1 when none.
int index_of(frmCVMain* m, const QString& caption)
{
    for (size_t i = 0; i < m->dbases.size(); ++i)
        if (m->dbases[i]->text() == caption)
            return int(i);
    return -1;
}

class MainWindowTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        install_data_files();
        ui::script::reset_ended();
        ui::reset_activation();
        prepared_year(2026);
        sPrefyear = QStringLiteral("2026");
        sLogon = QStringLiteral("admin");
        sRights = QStringLiteral("11111100000000000000");
        sSchoolname = QStringLiteral("Te Kura");
        app::register_windows();
        // The pathway file the program folder ships with; the students
        // window reads it when it opens.
        QFile vps(path(QStringLiteral("vps.txt")));
        ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
        vps.write("10000*X     \r\n");
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        ProgramFolderTest::TearDown();
    }

    frmCVMain* load()
    {
        auto* m = frmCVMain::create();
        m->MDIForm_Load();
        return m;
    }

    // The names of the work windows open in the main window.
    QStringList open_windows(frmCVMain* m)
    {
        QStringList out;
        for (QMdiSubWindow* s : m->mdi->subWindowList())
            out << s->widget()->objectName();
        return out;
    }

    void export_file_aged(int days)
    {
        QFile f(path(QStringLiteral("tarnwick.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("H,KAMAR\r\n");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime(QDate::currentDate().addDays(-days), QTime(12, 0)), QFileDevice::FileModificationTime);
        f.close();
    }
};

TEST_F(MainWindowTest, RightsOpenOrRefuseTheButtons)
{
    struct Case {
        const char* rights;
        const char* opens;   // one letter a button: S U C P T (utilities); "-" refused
    };
    const Case cases[] = {
        {"11111100000000000000", "SUCPT"},
        {"01000000000000000000", "S----"},
        {"10000000000000000000", "S----"},
        {"00100000000000000000", "-U---"},
        {"00001000000000000000", "--C--"},
        {"00000100000000000000", "----T"},
        {"", "-----"},
        {"0", "-----"},
    };
    auto* m = load();
    using Click = void (frmCVMain::*)();
    const std::pair<Click, const char*> buttons[] = {{&frmCVMain::cmdStudents_Click, "frmCVStudents"},
                                                    {&frmCVMain::cmdUsers_Click, "frmCVUsers"},
                                                    {&frmCVMain::cmdConfig_Click, "frmCVConfig"},
                                                    {&frmCVMain::cmdPrints_Click, "frmCVPrints"},
                                                    {&frmCVMain::cmdUtilities_Click, "frmCVUtilities"}};
    for (const auto& c : cases) {
        sRights = QString::fromLatin1(c.rights);
        for (size_t b = 0; b < 5; ++b) {
            m->unload_others();
            ui::script::clear_shown();
            const bool opens = c.opens[b] != '-';
            if (!opens)
                ui::script::answer(ui::vbOK);
            // Called through a copy of the member pointer: gcc's bounds check
            // (UBSan) reads a member pointer called straight out of an array
            // element as an index, and stops the run.
            const auto click = buttons[b].first;
            (m->*click)();
            const QString name = QString::fromLatin1(buttons[b].second);
            if (opens) {
                EXPECT_EQ(open_windows(m), QStringList{name}) << c.rights << " " << buttons[b].second;
                EXPECT_TRUE(ui::script::messages().isEmpty());
            } else {
                EXPECT_TRUE(open_windows(m).isEmpty()) << c.rights << " " << buttons[b].second;
                EXPECT_EQ(ui::script::messages(),
                          QStringList{QStringLiteral("Your rights do not allow you access to this area.")});
            }
        }
    }
    // The progress report and Exit are open to all.
    sRights.clear();
    m->cmdProgress_Click();
    ASSERT_NE(m->progress_window(), nullptr);
    EXPECT_EQ(m->progress_window()->windowTitle(), QStringLiteral("Instant Progress Report"));
    EXPECT_EQ(ui::back_colour(m->cmdProgress), ui::kLightGreen);
    m->cmdExit_Click();
    EXPECT_TRUE(ui::program_ended());
}

TEST_F(MainWindowTest, OneWorkWindowAtATimeAndTheGreenButton)
{
    auto* m = load();
    m->cmdStudents_Click();
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVStudents")});
    EXPECT_EQ(ui::back_colour(m->cmdStudents), ui::kLightGreen);
    QWidget* first = m->work_window(QStringLiteral("frmCVStudents"));

    m->cmdUsers_Click();
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVUsers")});
    EXPECT_EQ(ui::back_colour(m->cmdStudents), ui::kButtonFace);
    EXPECT_EQ(ui::back_colour(m->cmdUsers), ui::kLightGreen);
    testing_support::expect_captions_fit(m);
    // What is painted, not only what is stored: the previous button looks
    // like one never chosen (Exit), the new one does not.
    m->show();
    auto paint = [](QWidget* b) { return b->grab().toImage().pixelColor(6, 6); };
    EXPECT_EQ(paint(m->cmdStudents), paint(m->cmdExit));
    EXPECT_NE(paint(m->cmdUsers), paint(m->cmdExit));

    // The progress report stays beside the work window.
    m->cmdProgress_Click();
    m->cmdPrints_Click();
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVPrints")});
    EXPECT_NE(m->progress_window(), nullptr);

    // The same button again opens its window afresh.
    m->cmdStudents_Click();
    m->cmdStudents_Click();
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVStudents")});
    EXPECT_NE(m->work_window(QStringLiteral("frmCVStudents")), first);

    // A refusal leaves the open window open and no button green.
    sRights = QStringLiteral("10000000000000000000");
    ui::script::answer(ui::vbOK);
    m->cmdUsers_Click();
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVStudents")});
    for (QPushButton* b : {m->cmdStudents, m->cmdUsers, m->cmdConfig, m->cmdPrints, m->cmdUtilities, m->cmdProgress})
        EXPECT_EQ(ui::back_colour(b), ui::kButtonFace) << b->objectName().toStdString();
}

TEST_F(MainWindowTest, EveryWorkWindowWithinReachOnALaptop)
{
    auto* m = load();
    m->show();
    QCoreApplication::processEvents();
    testing_support::expect_reachable_on_laptops(m);
    using Click = void (frmCVMain::*)();
    struct Case {
        Click click;
        const char* window;
        QStringList drawers;   // slide-out panels, closed (their own tests open them)
    };
    const Case cases[] = {
        {&frmCVMain::cmdStudents_Click, "frmCVStudents", {"Picture2", "Picture3", "Picture8"}},
        {&frmCVMain::cmdUsers_Click, "frmCVUsers", {}},
        {&frmCVMain::cmdConfig_Click, "frmCVConfig", {}},
        {&frmCVMain::cmdPrints_Click, "frmCVPrints", {}},
        {&frmCVMain::cmdUtilities_Click, "frmCVUtilities", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        (m->*c.click)();
        QCoreApplication::processEvents();
        QWidget* w = m->work_window(QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr);
        QList<QWidget*> drawers;
        for (const QString& name : c.drawers) {
            drawers << w->findChild<QWidget*>(name);
            ASSERT_NE(drawers.last(), nullptr) << name.toStdString();
        }
        testing_support::expect_reachable_on_laptops(w, drawers);
    }
}

TEST_F(MainWindowTest, AChangedStudentIsOfferedForSaving)
{
    auto* m = load();
    m->cmdStudents_Click();
    // "No": the edits go, the button goes on.
    bStudentchanged = -1;
    ui::script::answer(ui::vbNo);
    m->cmdPrints_Click();
    EXPECT_EQ(bStudentchanged, 0);
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVPrints")});

    // "Yes" with a save that refuses: the button stops, the window and the flag stay.
    m->cmdStudents_Click();
    bStudentchanged = -1;
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    m->cmdUsers_Click();
    EXPECT_EQ(ui::script::messages(),
              (QStringList{QStringLiteral("Save changes to the student?"), QStringLiteral("No family name specified")}));
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVStudents")});
    EXPECT_EQ(bStudentchanged, -1);
    EXPECT_EQ(ui::back_colour(m->cmdStudents), ui::kLightGreen);

    // Changes left by a students window that has closed since (its own close
    // button keeps the flag): nothing to offer, and the buttons go on.
    m->unload_others();
    ASSERT_EQ(bStudentchanged, -1);
    ui::script::clear_shown();
    m->cmdPrints_Click();
    EXPECT_TRUE(ui::script::messages().isEmpty());
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVPrints")});
    EXPECT_EQ(bStudentchanged, 0);
}

TEST_F(MainWindowTest, LoadReadsTheLinkAndShowsTheExportFilesAge)
{
    struct Case {
        const char* cmpath;
        int ageDays;
        bool visible;
        const char* labelStart;
        std::uint32_t colour;
        const char* sCMPath;
        int exportlink;
    };
    const Case cases[] = {
        {"KAMAR", 30, true, "Last Kamar Export ", 0x00C0FFC0, "", -1},
        {"KAMAR", 31, true, "Last Kamar Export ", ui::kLightOrange, "", -1},
        {"KAMAR", 60, true, "Last Kamar Export ", ui::kLightOrange, "", -1},
        {"KAMAR", 61, true, "Last Kamar Export ", ui::kLightRed, "", -1},
        {"The Edge", 5, true, "Last Edge Export ", 0x00C0FFC0, "The Edge", -1},
        {"Neither", 5, false, "Last Kamar Export", 0x00C0FFC0, "", 0},
        {"/no/such/folder", 5, false, "Last Kamar Export", 0x00C0FFC0, "", 0},
    };
    for (const auto& c : cases) {
        QFile::remove(path(QStringLiteral("tarnwick.csv")));
        for (const QString& f : QDir(dir_.path()).entryList({QStringLiteral("tarnwick*.csv")}))
            QFile::remove(path(f));
        export_file_aged(c.ageDays);
        save_global_detail(QStringLiteral("CMPath"), QString::fromUtf8(c.cmpath));
        auto* m = load();
        const QDate fileDate = QDate::currentDate().addDays(-c.ageDays);
        EXPECT_EQ(m->Label3->isVisibleTo(m), c.visible) << c.cmpath;
        EXPECT_TRUE(m->Label3->text().startsWith(QString::fromUtf8(c.labelStart))) << c.cmpath;
        EXPECT_EQ(ui::back_colour(m->Label3), c.colour) << c.cmpath << " " << c.ageDays;
        EXPECT_EQ(sCMPath, QString::fromUtf8(c.sCMPath)) << c.cmpath;
        EXPECT_EQ(bExportlink, c.exportlink) << c.cmpath;
        const bool copied = QFile::exists(path(QStringLiteral("tarnwick%1.csv").arg(fileDate.year())));
        EXPECT_EQ(copied, c.exportlink == -1) << c.cmpath;
        if (c.exportlink == -1)
            EXPECT_EQ(m->Label3->text().right(10), fileDate.toString(QStringLiteral("dd/MM/yyyy")));
    }
    auto* m = frmCVMain::instance();
    EXPECT_EQ(m->cmbYear->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(m->lblYear->text(), QStringLiteral("Year 2026"));
    EXPECT_TRUE(m->windowTitle().startsWith(QStringLiteral("Corvale Manager    Te Kura        User : admin       Version : ")));
}

TEST_F(MainWindowTest, ALoadThatCannotReadTheSettingsStillOpensTheWindow)
{
    export_file_aged(5);
    save_global_detail(QStringLiteral("CMPath"), QStringLiteral("KAMAR"));
    {
        DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("drop table [Defaults]"));
    }
    QFile f(path(QStringLiteral("standards.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NZQA standards list*20261101\r\n");
    f.close();
    ui::script::answer(ui::vbOK);   // the link
    ui::script::answer(ui::vbOK);   // the standards date
    auto* m = load();
    EXPECT_EQ(ui::script::messages().size(), 2);
    EXPECT_EQ(bExportlink, 0);
    EXPECT_TRUE(sCMPath.isEmpty());
    EXPECT_FALSE(m->Label3->isVisibleTo(m));
    EXPECT_EQ(m->lblYear->text(), QStringLiteral("Year 2026"));
    EXPECT_TRUE(m->windowTitle().startsWith(QStringLiteral("Corvale Manager    Te Kura")));
    EXPECT_TRUE(m->dbases[0]->text().startsWith(QStringLiteral("The ")));
}

TEST_F(MainWindowTest, ActivationMakesTheFoldersAndAsksTheFirstRunQuestionOnce)
{
    QFile f(path(QStringLiteral("backup")));   // a file of that name: no folder is made
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    bFirstrun = -1;
    auto* m = load();
    ui::script::answer(ui::vbNo);
    m->show();
    QEvent first(QEvent::WindowActivate);
    QApplication::sendEvent(m, &first);
    for (const char* folder : {"Emailed returns", "Emailed documents", "pdf documents"})
        EXPECT_TRUE(QFileInfo(path(QString::fromLatin1(folder))).isDir()) << folder;
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("backup"))).isFile());
    EXPECT_EQ(ui::script::messages().size(), 1);
    EXPECT_EQ(bFirstrun, 0);

    // "Yes" opens the configuration for any user; coming back from a message
    // box or another program asks nothing more.
    bFirstrun = -1;
    sRights.clear();
    ui::reset_activation();
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(m, &activate);
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVConfig")});
    EXPECT_EQ(ui::script::messages().size(), 1) << "no refusal during a first run";
    QApplication::sendEvent(m, &activate);
    QApplication::sendEvent(m, &activate);
    EXPECT_EQ(ui::script::messages().size(), 1) << "the question is not asked again until another window was active";
    EXPECT_EQ(bFirstrun, -1);

    // Another window of the program, then the main window again: asked again.
    QWidget other;
    other.show();
    QApplication::sendEvent(&other, &activate);
    ui::script::answer(ui::vbNo);
    QApplication::sendEvent(m, &activate);
    EXPECT_EQ(ui::script::messages().size(), 2);
    EXPECT_EQ(bFirstrun, 0);
}

TEST_F(MainWindowTest, ANewerStandardsFileOpensTheUtilities)
{
    QFile f(path(QStringLiteral("standards.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NZQA standards list*20261101\r\n1234*1*x\r\n");
    f.close();
    const QString announce =
        QStringLiteral("A new file of standards has been found for Corvale\rThese will now be imported");
    struct Case {
        const char* unitsDate;
        const char* rights;
        QStringList messages;
        bool utilities;
    };
    const Case cases[] = {
        {"", "11111100000000000000", {announce}, true},
        {"20261001", "11111100000000000000", {announce}, true},
        {"20261101", "11111100000000000000", {}, false},
        {"20261201", "11111100000000000000", {}, false},
        {"", "11111000000000000000", {announce, QStringLiteral("Your rights do not allow you access to this area.")}, false},
    };
    for (const auto& c : cases) {
        save_global_detail(QStringLiteral("Units date"), QString::fromLatin1(c.unitsDate));
        sRights = QString::fromLatin1(c.rights);
        ui::script::clear_shown();
        for (int i = 0; i < c.messages.size(); ++i)
            ui::script::answer(ui::vbOK);
        auto* m = load();
        EXPECT_EQ(ui::script::messages(), c.messages) << c.unitsDate << " " << c.rights;
        QWidget* u = m->work_window(QStringLiteral("frmCVUtilities"));
        EXPECT_EQ(u != nullptr, c.utilities) << c.unitsDate << " " << c.rights;
        if (u) {
            EXPECT_EQ(dynamic_cast<shell::UtilitiesWindow*>(u)->tag(), QStringLiteral("New units"));
            EXPECT_EQ(ui::back_colour(m->cmdUtilities), ui::kLightGreen);
        }
    }

    // The stamp is that of line 1 whatever ends the line, and a byte-order
    // mark is no part of it: each file's stamp equals the stored one.
    sRights = QStringLiteral("11111100000000000000");
    const std::pair<const char*, QByteArray> files[] = {
        {"20261101", "NZQA standards list*20261101\r9999*1*x\r"},
        {"2026", "\xEF\xBB\xBF" "2026\r\n9999*1*x\r\n"},
    };
    for (const auto& [stamp, bytes] : files) {
        save_global_detail(QStringLiteral("Units date"), QString::fromLatin1(stamp));
        QFile g(path(QStringLiteral("standards.txt")));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(bytes);
        g.close();
        ui::script::clear_shown();
        auto* m = load();
        EXPECT_TRUE(ui::script::messages().isEmpty()) << stamp;
        EXPECT_EQ(m->work_window(QStringLiteral("frmCVUtilities")), nullptr) << stamp;
    }
}

TEST_F(MainWindowTest, AStampOfBlanksNeverStartsTheImport)
{
    QFile f(path(QStringLiteral("standards.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NZQA standards list*        \r\n1234*1*x\r\n");
    f.close();
    save_global_detail(QStringLiteral("Units date"), QString());
    sRights = QStringLiteral("11111100000000000000");
    ui::script::clear_shown();
    auto* m = load();
    EXPECT_TRUE(ui::script::messages().isEmpty());
    EXPECT_EQ(m->work_window(QStringLiteral("frmCVUtilities")), nullptr);
}

TEST_F(MainWindowTest, TheYearMenuListsTheYearFiles)
{
    for (int y : {2014, 2015})
        copy_template(y);
    for (const char* other : {"cv16.mdb", "cv20160.mdb", "cvbase.mdb", "CV2017.MDB", "cvabcd.mdb", "notes.txt"}) {
        QFile f(path(QString::fromLatin1(other)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto* m = load();
    QStringList shown;
    int hidden = 0;
    for (QAction* a : m->dbases) {
        if (a->isVisible())
            shown << a->text();
        else
            ++hidden;
    }
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"The 2014 database", "The 2015 database", "The 2017 database", "The 2026 database"}));
    EXPECT_EQ(hidden, 8);

    // Thirteen years and more all appear.
    for (int y = 2000; y < 2012; ++y)
        copy_template(y);
    m->load_databases();
    int visible = 0;
    for (QAction* a : m->dbases)
        visible += a->isVisible();
    EXPECT_EQ(visible, 16);
}

TEST_F(MainWindowTest, SwitchingYears)
{
    copy_template(2025);
    auto* m = load();
    const int i2026 = index_of(m, QStringLiteral("The 2026 database"));
    const int i2025 = index_of(m, QStringLiteral("The 2025 database"));
    ASSERT_GE(i2025, 0);

    ui::script::answer(ui::vbOK);
    m->dbases_Click(i2026);
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("You are already accessing The 2026 database")});

    // "No": nothing changes, no window closes.
    m->cmdUsers_Click();
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    m->dbases_Click(i2025);
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVUsers")});
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv2026.mdb")));

    // "Yes", then "No" to the default year: the program works on 2025.
    open_database(QStringLiteral("a window's use"));
    ui::script::answer(ui::vbYes);
    auto handler = ui::script::set_unanswered_handler(nullptr);   // the new year's first upgrade may speak
    ui::script::answer(ui::vbNo);
    m->dbases_Click(i2025);
    ui::script::set_unanswered_handler(std::move(handler));
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv2025.mdb")));
    EXPECT_EQ(m->cmbYear->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(m->lblYear->text(), QStringLiteral("Year 2025"));
    EXPECT_TRUE(open_windows(m).isEmpty());
    EXPECT_EQ(iDbusers, 0);
    EXPECT_EQ(ui::back_colour(m->cmdUsers), ui::kButtonFace);
    EXPECT_FALSE(QFile::exists(shell::preferred_year_file()));
    {
        DbJob job(QStringLiteral("test"));
        EXPECT_GT(job->scalar(QStringLiteral("select count(*) from [Structests]")).toLong(), 40)
            << "the new year was upgraded";
    }

    // Back to 2026, "Yes" to the default year.
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbYes);
    m->dbases_Click(i2026);
    QFile pref(shell::preferred_year_file());
    ASSERT_TRUE(pref.open(QIODevice::ReadOnly));
    EXPECT_EQ(pref.readAll(), QByteArray("2026\r\n"));

    // A changed student is offered for saving first; a refused save stops the switch.
    m->cmdStudents_Click();
    bStudentchanged = -1;
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);   // switch
    ui::script::answer(ui::vbYes);   // save the student
    ui::script::answer(ui::vbOK);    // the save refuses
    m->dbases_Click(i2025);
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv2026.mdb")));
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVStudents")});
    bStudentchanged = 0;

    // A year whose file has vanished leaves the current year open and says why.
    QFile::remove(path(QStringLiteral("cv2025.mdb")));
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    m->dbases_Click(i2025);
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv2026.mdb")));
    EXPECT_EQ(m->lblYear->text(), QStringLiteral("Year 2026"));
    ASSERT_EQ(ui::script::messages().size(), 2);
    EXPECT_TRUE(ui::script::messages()[1].contains(QStringLiteral("can no longer be found")));
}

// A year whose file cannot be written where it is (a write-protected
// stick): one that must be brought up to date, and one that holds a save
// interrupted part-way (its journal beside it, which only a write can
// undo, so no account can put it right there). One plain message says so,
// by its cause and with its remedy, no error report comes, the program
// stays on the year it was on, and nothing of the file or its journal
// changes. The medium is the read-only one loaded into a process of the
// test's own.
TEST_F(MainWindowTest, AYearThatCannotBeWrittenWhereItIsIsToldPlainlyAndTheYearStays)
{
    if (!qEnvironmentVariableIsSet("CORVALE_READ_ONLY_LOADED")) {
        QProcess p;
        QProcessEnvironment env =
            testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_READ_ONLY_MEDIUM));
        env.insert(QStringLiteral("CORVALE_READ_ONLY_LOADED"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MainWindowTest.AYearThatCannotBeWrittenWhereItIsIsToldPlainlyAndTheYearStays")});
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
        return;
    }
    copy_template(2025);
    auto* m = load();
    const int i2025 = index_of(m, QStringLiteral("The 2025 database"));
    ASSERT_GE(i2025, 0);
    const QString y2025 = path(QStringLiteral("cv2025.mdb"));
    const QString journal = y2025 + QStringLiteral("-journal");
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    struct Case {
        const char* what;
        bool interrupted;
        QString opening;
    };
    const Case cases[] = {
        {"needing the upgrade", false, QStringLiteral("The year database ") + y2025 + QStringLiteral(" cannot be written where it is")},
        {"with a save interrupted part-way", true,
         QStringLiteral("A save to the year database '") + y2025 +
             QStringLiteral("' was interrupted part-way, and it cannot be put right while the stick or folder that "
                            "holds it is write-protected. Take the write protection off")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(journal);
        QFile::remove(y2025);
        copy_template(2025);
        if (c.interrupted) {
            // A program that died in the middle of a save, its journal left
            // beside the file.
            QProcess py;
            py.start(testing_support::python3(),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sqlite3,sys,os\n"
                                     "c=sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                     "c.execute('PRAGMA cache_size=10')\n"
                                     "c.execute('BEGIN')\n"
                                     "c.execute('create table [Unsaved] ([A] text)')\n"
                                     "for i in range(400):\n"
                                     "    c.execute('insert into [Unsaved] values (?)', ('z'*3000,))\n"
                                     "os._exit(0)\n"),
                      y2025});
            ASSERT_TRUE(py.waitForFinished(120000));
            ASSERT_GT(QFileInfo(journal).size(), 0);
        }
        const QByteArray file = bytes(y2025);
        const QByteArray journalBytes = bytes(journal);
        qputenv("CORVALE_READ_ONLY_FOLDER", QFile::encodeName(y2025));
        ui::script::clear_shown();
        ui::script::answer(ui::vbYes);   // switch
        ui::script::answer(ui::vbOK);    // the message
        m->dbases_Click(i2025);
        qunsetenv("CORVALE_READ_ONLY_FOLDER");
        EXPECT_EQ(ui::script::pending(), 0);
        const QStringList said = ui::script::messages();
        ASSERT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
        EXPECT_TRUE(said[1].startsWith(c.opening)) << said[1].toStdString();
        if (c.interrupted)
            EXPECT_FALSE(said[1].contains(QStringLiteral("Another user")) || said[1].contains(QStringLiteral("may only read")))
                << said[1].toStdString();
        EXPECT_TRUE(said[1].endsWith(QStringLiteral("You are still working on Year 2026."))) << said[1].toStdString();
        EXPECT_EQ(testing_support::error_reports(), 0);
        EXPECT_EQ(sDbpath, path(QStringLiteral("cv2026.mdb")));
        EXPECT_EQ(m->lblYear->text(), QStringLiteral("Year 2026"));
        EXPECT_EQ(iDbusers, 0);
        EXPECT_TRUE(bytes(y2025) == file) << "nothing of the file changed";
        EXPECT_TRUE(bytes(journal) == journalBytes) << "the journal is kept, to undo the save once the stick may be written";
    }
}

// The switch of year and the default year each ask first. Every answer but
// Yes to the switch leaves both year files as the sqlite3 tool reads them,
// the work window open and the year shown; every answer but Yes to the
// default year leaves the preferred-year file as it was.
TEST_F(MainWindowTest, EveryAnswerButYesToTheYearSwitchOrTheDefaultYearWritesNothing)
{
    using testing_support::Answer;
    copy_template(2025);
    auto* m = load();
    const int i2025 = index_of(m, QStringLiteral("The 2025 database"));
    const int i2026 = index_of(m, QStringLiteral("The 2026 database"));
    ASSERT_GE(i2025, 0);
    ASSERT_GE(i2026, 0);
    const QString y2025 = path(QStringLiteral("cv2025.mdb")), y2026 = path(QStringLiteral("cv2026.mdb"));
    m->cmdUsers_Click();
    for (Answer a : testing_support::kAnswersThatWriteNothing) {
        SCOPED_TRACE(testing::Message() << "the switch answered " << testing_support::answer_name(a));
        const QString before2025 = testing_support::sqlite3_dump(y2025), before2026 = testing_support::sqlite3_dump(y2026);
        ui::script::clear_shown();
        testing_support::give(a);
        m->dbases_Click(i2025);
        EXPECT_EQ(ui::script::messages(),
                  QStringList{QStringLiteral("Are you sure that you wish to switch to The 2025 database?")});
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(testing_support::sqlite3_dump(y2025), before2025) << "the other year is not upgraded";
        EXPECT_EQ(testing_support::sqlite3_dump(y2026), before2026);
        EXPECT_EQ(sDbpath, y2026);
        EXPECT_EQ(m->lblYear->text(), QStringLiteral("Year 2026"));
        EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVUsers")});
    }

    // The default year: switched each time, answered each way but Yes.
    shell::write_preferred_year(QStringLiteral("2026"));
    const auto preferred = [] {
        QFile f(shell::preferred_year_file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    ASSERT_EQ(preferred(), QByteArray("2026\r\n"));
    int to = i2025;
    for (Answer a : testing_support::kAnswersThatWriteNothing) {
        SCOPED_TRACE(testing::Message() << "the default year answered " << testing_support::answer_name(a));
        ui::script::clear_shown();
        ui::script::answer(ui::vbYes);
        auto handler = ui::script::set_unanswered_handler(nullptr);   // a year's first upgrade may speak
        testing_support::give(a);
        m->dbases_Click(to);
        ui::script::set_unanswered_handler(std::move(handler));
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_TRUE(ui::script::messages().last().startsWith(QStringLiteral("Do you wish to make this your default year?")));
        EXPECT_EQ(sDbpath, to == i2025 ? y2025 : y2026) << "the switch itself was made";
        EXPECT_EQ(preferred(), QByteArray("2026\r\n"));
        to = to == i2025 ? i2026 : i2025;
    }
}

TEST_F(MainWindowTest, AYearWhoseUpgradeFailsLeavesTheOldYearAsItWas)
{
    // cv2025.mdb is no database at all: its upgrade cannot even open it.
    {
        QFile f(path(QStringLiteral("cv2025.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    auto* m = load();
    int i2025 = -1;
    for (size_t i = 0; i < m->dbases.size(); ++i)
        if (m->dbases[i]->text() == QStringLiteral("The 2025 database"))
            i2025 = int(i);
    ASSERT_GE(i2025, 0);
    const QString caption = m->windowTitle();
    QStringList reported;
    errors::set_observer([&](const errors::Report& r) { reported << r.procedure; });

    ui::script::answer(ui::vbYes);   // switch
    ui::script::answer(ui::vbOK);    // the error reporter's dialog
    m->dbases_Click(i2025);
    errors::set_observer(nullptr);
    EXPECT_EQ(reported, QStringList{QStringLiteral("dbases_Click")}) << "the failure is reported once";
    EXPECT_EQ(ui::script::pending(), 0);
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv2026.mdb")));
    EXPECT_EQ(iDbusers, 0);
    EXPECT_EQ(m->windowTitle(), caption);
    EXPECT_EQ(m->lblYear->text(), QStringLiteral("Year 2026"));
    EXPECT_EQ(m->cmbYear->currentText(), QStringLiteral("2026"));
    EXPECT_FALSE(QFile::exists(shell::preferred_year_file())) << "no default-year question";
    // The buttons work on the old year.
    for (QPushButton* b : {m->cmdStudents, m->cmdUsers, m->cmdConfig, m->cmdPrints, m->cmdUtilities})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    m->cmdUsers_Click();
    EXPECT_EQ(open_windows(m), QStringList{QStringLiteral("frmCVUsers")});
    DbJob job(QStringLiteral("test"));
    EXPECT_EQ(job->scalar(QStringLiteral("select count(*) from [Users]")).toLong(), 1);
}

TEST_F(MainWindowTest, AWorkWindowMayUnloadItselfFromItsOwnHandler)
{
    // As the utilities window does in its end-of-year process: the window
    // closes and leaves the list at once, and is deleted once its handler
    // has returned.
    auto* m = load();
    m->cmdUsers_Click();
    QPointer<QWidget> users = m->work_window(QStringLiteral("frmCVUsers"));
    ASSERT_NE(users, nullptr);
    bool aliveAfter = false;
    auto* button = new QPushButton(users);
    QObject::connect(button, &QPushButton::clicked, users, [&] {
        m->unload_others();
        aliveAfter = !users.isNull() && users->objectName() == QStringLiteral("frmCVUsers");
    });
    button->click();
    EXPECT_TRUE(aliveAfter) << "still there while its handler runs";
    EXPECT_TRUE(open_windows(m).isEmpty());
    EXPECT_EQ(m->work_window(QStringLiteral("frmCVUsers")), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(users.isNull()) << "deleted afterwards";
}

}  // namespace
