// A new user's way through the utilities, from the main window: copy the
// database out and back, roll the year over, switch to the new year, add a
// note, a template and a pathway summary, gather the employers' addresses,
// export and open a file, then go
// back to the old year and bring last week's copy in. With
// CORVALE_SHOTS naming a folder, each step is pictured there.
#include "app/windows.h"
#include "imports/frmCVUtilities.h"
#include "documents/template_design.h"
#include "lists/frmCVPrints.h"
#include "lists/frmCVPrints_pathways.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/activation.h"
#include "platform/ui/clipboard.h"
#include "shell/frmCVMain.h"
#include "utilities/frmCVUtilities_copy.h"
#include "utilities/frmCVUtilities_emails.h"
#include "utilities/frmCVUtilities_export.h"
#include "utilities/frmCVUtilities_notes.h"
#include "utilities/frmCVUtilities_yearend.h"
#include "utilities_fixture.h"

#include "platform/ui/grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace utilities;

namespace {

// Runs a whole session through one main window, each step building on the files and windows the
// earlier ones left. The fixture supplies the 2016 database, two employers and the logon before
// the window exists. The test then queues its answers to prompts, clicks the real controls and
// checks the outcome in grids, messages, the clipboard or the database. Steps cannot be reordered
// freely: the copy made first is the one brought back at the end, and the year switch needs the
// year-end process to have run.
class WalkthroughTest : public utilities_testing::UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        install_data_files();
        ui::reset_activation();
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        basCV::sSchoolname = QStringLiteral("Te Kura");
        app::register_windows();
        // Acme is current (-1) and Bolt is not (0), which is what the clipboard check later tells
        // apart.
        sql(QStringLiteral("Insert into [Employers] ([Employer], [Email], [Current]) values ('Acme', 'a@x', -1), ('Bolt', 'b@y', 0)"));
        // sql() leaves its connection open, so it is closed here to keep the test from holding the
        // file while the program copies and replaces it.
        close_year();
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        UtilitiesTest::TearDown();
    }
    void shot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CORVALE_SHOTS");
        // Events are processed even when no pictures are wanted, so a run behaves the same with or
        // without a folder.
        QApplication::processEvents();
        if (!folder.isEmpty())
            w->window()->grab().save(QStringLiteral("%1/walk-%2.png").arg(folder, name));
    }
    // Opens the utilities from the main window and returns the window, or null if none of that
    // name and type is there. Call it again after anything that closes the window, because the old
    // pointer is then dead.
    frmCVUtilities* utilities_window(frmCVMain* m)
    {
        m->cmdUtilities_Click();
        QApplication::processEvents();
        return qobject_cast<frmCVUtilities*>(m->work_window(QStringLiteral("frmCVUtilities")));
    }
};

TEST_F(WalkthroughTest, ANewUsersWayThroughTheUtilities)
{
    auto* m = frmCVMain::create();
    m->MDIForm_Load();
    m->resize(1366, 700);
    m->show();
    frmCVUtilities* u = utilities_window(m);
    ASSERT_TRUE(u);

    // Copy out to another folder and back.
    QTemporaryDir stick;
    u->cmdBackup->click();
    // The cast is unchecked, so the panel number and the page type must be kept in step; the same
    // holds for the other pages below.
    auto* copy = static_cast<CopyPage*>(u->panel(2));
    copy->set_dir_path(stick.path());
    // Answers are queued before the click, since click() returns only when its handler has
    // finished. Copying out takes one OK; copying back takes a Yes and then an OK.
    ui::script::answer(ui::vbOK);
    copy->cmdMake_backup_or_restore->click();
    shot(u, QStringLiteral("1-copied-out"));
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    copy->cmdOK->click();
    EXPECT_EQ(ui::script::messages().count(QStringLiteral("Copy complete")), 2);

    // The end-of-year process.
    u->cmdYearend->click();
    shot(u, QStringLiteral("2-end-of-year"));
    auto* yearEnd = static_cast<YearEndPage*>(u->panel(1));
    ui::script::answer(ui::vbOK);
    yearEnd->cmdEOY->click();
    QApplication::processEvents();
    // processEvents() leaves deleteLater() deletions pending when no event loop is running, so
    // they are sent by name before the window is looked up.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m->work_window(QStringLiteral("frmCVUtilities")), nullptr);
    // The year is found by its caption, so the test does not depend on the order of the list; -1
    // means it was not offered.
    int next = -1;
    for (size_t i = 0; i < m->dbases.size(); ++i)
        if (m->dbases[i]->text() == QLatin1String("The 2017 database"))
            next = int(i);
    ASSERT_GE(next, 0);

    // Switch to the new year.
    ui::script::answer(ui::vbYes);
    // The handler for unanswered prompts is taken off for the switch alone and put back straight
    // after, so a prompt beyond the queued answers does not reach it.
    auto handler = ui::script::set_unanswered_handler(nullptr);
    ui::script::answer(ui::vbNo);
    m->dbases_Click(next);
    ui::script::set_unanswered_handler(std::move(handler));
    EXPECT_EQ(m->cmbYear->currentText(), QStringLiteral("2017"));
    shot(m, QStringLiteral("3-new-year"));

    // A note in the new year.
    u = utilities_window(m);
    ASSERT_TRUE(u);
    u->cmdNotes->click();
    auto* notes = static_cast<NotesPage*>(u->panel(6));
    EXPECT_EQ(notes->vsfNotes->TextMatrix(1, 2), QString());   // the old year's notes did not come along
    // The date first, filled in as its editor opens, then the text.
    notes->vsfNotes->setRow(1);
    notes->vsfNotes->setCol(1);
    notes->vsfNotes->EditCell();
    notes->vsfNotes->FinishEditing();
    notes->vsfNotes->setCol(2);
    notes->vsfNotes->EditCell();
    // The editor is fetched after EditCell() has opened it, and FinishEditing() then commits the
    // text.
    qobject_cast<QLineEdit*>(notes->vsfNotes->editor())->setText(QStringLiteral("Book the first visits"));
    notes->vsfNotes->FinishEditing();
    shot(u, QStringLiteral("4-note"));
    // The test typed only in columns 1 and 2, so a value in column 0 was filled in by the page.
    EXPECT_FALSE(notes->vsfNotes->TextMatrix(1, 0).isEmpty());

    // A template and a pathway summary made in the new year.
    m->cmdPrints_Click();
    QApplication::processEvents();
    auto* prints = qobject_cast<frmCVPrints*>(m->work_window(QStringLiteral("frmCVPrints")));
    ASSERT_TRUE(prints);
    prints->cmdPages_Click();
    prints->templates->txtDocname->setText(QStringLiteral("First visit"));
    prints->RichTextBox1->setPlainText(QStringLiteral("Kia ora"));
    prints->templates->cmdSavedoc_Click();
    {
        // year() would open the 2016 file, so the current database is opened by its own path, in a
        // block that closes it before the next step.
        auto d = db::Database::open(basCV::sDbpath);
        EXPECT_EQ(d->scalar(QStringLiteral("Select count(*) from [Documents] where [Title] = 'First visit'")).longOr(), 1);
    }
    QFile csv(path(QStringLiteral("tarnwick.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("H,1,2017\r\nS,1,111111111,Awatere,Awatere,Mereana,Mere,,Mereana,,,,12,,,,,,,,,,,,,,,,\r\n"
              "R,1,26622,1,A\r\n");
    // Closing flushes the lines to disk before the pathways page is opened.
    csv.close();
    basCV::bExportlink = 1;
    QTemporaryDir printed;
    print::set_print_capture(printed.path());
    prints->cmdPathways->click();
    auto* pathwayPanel = dynamic_cast<lists::PathwaySummariesPanel*>(prints->panel(10));
    ASSERT_TRUE(pathwayPanel);
    // The single S line gives one row, which with the heading row makes 2; row 1 is therefore the
    // one to select.
    ASSERT_EQ(pathwayPanel->vsfKids->Rows(), 2);
    pathwayPanel->vsfKids->setIsSelected(1, true);
    pathwayPanel->cmdGenerateSummaries->click();
    shot(prints, QStringLiteral("4b-pathways"));
    // One selected row gives one captured file.
    EXPECT_EQ(print::captured_files().size(), 1);
    EXPECT_EQ(pathwayPanel->lblWho->text(), QStringLiteral("Finished Printing "));
    print::set_print_capture(QString());
    basCV::bExportlink = 0;

    // The employers' addresses on the clipboard.
    u->cmdEmails->click();
    auto* emails = static_cast<EmailsPage*>(u->panel(7));
    emails->cmdGather[2]->click();
    shot(u, QStringLiteral("5-emails"));
    EXPECT_EQ(ui::clipboard_text(), QStringLiteral("a@x;"));

    // An export opened by the desktop.
    QStringList opened;
    // Records what would be opened and reports success, so no desktop program starts.
    shell::set_shell_handler([&](const QString& t) {
        opened << t;
        return true;
    });
    u->cmdExport->click();
    auto* exp = static_cast<ExportPage*>(u->panel(5));
    exp->optWho[1]->click();
    exp->lstExportfields->setCurrentRow(0);
    exp->lstExportfields_Click();
    exp->txtTitle->setText(QStringLiteral("Employers"));
    exp->cmdSaveexport->click();
    // The answer has no extension, yet the file opened is expected to be employers.csv: the
    // program adds it.
    ui::script::answer_file(path(QStringLiteral("employers")));
    exp->lblDest_Click();
    exp->cmdGenerateexport->click();
    shot(u, QStringLiteral("6-export"));
    EXPECT_EQ(opened, QStringList{path(QStringLiteral("employers.csv"))});

    // Back in the old year, last week's copy on the stick comes in.
    int previous = -1;
    for (size_t i = 0; i < m->dbases.size(); ++i)
        if (m->dbases[i]->text() == QLatin1String("The 2016 database"))
            previous = int(i);
    ASSERT_GE(previous, 0);
    ui::script::answer(ui::vbYes);
    handler = ui::script::set_unanswered_handler(nullptr);
    m->dbases_Click(previous);
    ui::script::set_unanswered_handler(std::move(handler));
    // Stops here if the switch failed, because the next steps replace the current year's database.
    ASSERT_EQ(m->cmbYear->currentText(), QStringLiteral("2016"));
    // This note is missing from the copy on the stick, so the count must fall from 1 to 0 once the
    // copy is in.
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/12/2016', 'made after the copy')"));
    // Closing also makes the later year() call reopen the file and read the replaced contents.
    close_year();
    u = utilities_window(m);
    ASSERT_TRUE(u);
    u->cmdBackup->click();
    copy = static_cast<CopyPage*>(u->panel(2));
    copy->set_dir_path(stick.path());
    // "Copy complete" was already shown twice, so the list is cleared to let a count of 1 stand
    // for this copy alone.
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    copy->cmdOK->click();
    shot(u, QStringLiteral("7-copied-in"));
    EXPECT_EQ(ui::script::messages().count(QStringLiteral("Copy complete")), 1);
    EXPECT_EQ(year().scalar(QStringLiteral("Select count(*) from [Notes]")).longOr(), 0) << "the copy's notes";
    close_year();
    // Nothing half-made is left in the program folder.
    for (const QString& f : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(f.startsWith(QLatin1Char('.')) || f.endsWith(QLatin1String("-journal"))) << f.toStdString();
    // The observer set in the base SetUp() collects errors from every step, so one reported
    // anywhere on the way fails the test here.
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
