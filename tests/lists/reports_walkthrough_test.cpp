// A new user's way through the other reports, from the main window: Print
// lists, each of the nine options to its preview, paged through, one saved as
// a PDF file; then the instant progress report, a change of year, and back to
// the report. With CORVALE_SHOTS naming a folder, each step is pictured there.
#include "app/windows.h"
#include "lists/frmCVProgress.h"
#include "prints_fixture.h"
#include "platform/print/preview.h"
#include "platform/ui/activation.h"
#include "shell/frmCVMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// The test drives the real windows through their click handlers. SetUp therefore clears the
// scripted dialog answers and the activation state, sets a logon with its rights string and
// registers the windows before the main window is created.
class ReportsWalkthroughTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        install_data_files();
        ui::script::reset_ended();
        ui::reset_activation();
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        app::register_windows();
    }
    void TearDown() override
    {
        // The main window is reached through a static instance, so the fixture has to delete it
        // itself. It goes before the base clean-up so that it does not outlive what PrintsTest set
        // up.
        delete frmCVMain::instance();
        PrintsTest::TearDown();
    }
    void shot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CORVALE_SHOTS");
        // Pending events run even when no folder is named, so the walk goes the same way with and
        // without pictures. The grab takes the top-level window around w, so an embedded window is
        // pictured in its surroundings.
        QApplication::processEvents();
        if (!folder.isEmpty())
            w->window()->grab().save(QStringLiteral("%1/reports-%2.png").arg(folder, name));
    }
    // Unit, level and provider are fixed; credits and result are what the progress figures below
    // depend on.
    void standard(std::int64_t student, const char* credits, const char* result)
    {
        sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Unit], [Level], [Credits], [Provider], "
                           "[Result]) values (?, '2345', '2', ?, 'Polytech', ?)"),
            {db::Value(student), QString::fromLatin1(credits), QString::fromLatin1(result)});
    }
};

TEST_F(ReportsWalkthroughTest, ANewUsersWayThroughTheOtherReports)
{
    // Kept because the 2017 year is made and filled next, and the walk has to start from this
    // first year again.
    const QString first = basCV::sDbpath;
    const std::int64_t ana = add_student(QStringLiteral("Rua"), QStringLiteral("Ana"), QStringLiteral("12"));
    const std::int64_t tom = add_student(QStringLiteral("Hill"), QStringLiteral("Tom"), QStringLiteral("11"));
    add_student(QStringLiteral("Wong"), QStringLiteral("Li"), QStringLiteral("13"));
    sql(QStringLiteral("Update [Students] set [Gender] = 'Male', [Ethnicity] = 'Samoan', "
                       "[Loaned] = 'Laptop~01/06/2016~Cafe~~900|' where [ID] = ?"),
        {db::Value(tom)});
    sql(QStringLiteral("Insert into [Employers] ([Employer], [Address1], [Phone]) values ('Kai Cafe', '1 Main St', '07 1')"));
    const std::int64_t cafe = year().lastInsertKey();
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Area of Study], [Withdrawn], "
                       "[Pathway], [Visits]) values (?, ?, 'Barista', 'Retail Trade and Accommodation', 0, "
                       "'Service Industries', '*Jo|08/06/2016|No|first visit~')"),
        {db::Value(ana), db::Value(cafe)});
    sql(QStringLiteral("Insert into [Providers] ([Provider], [Provider code]) values ('Polytech', 8123)"));
    sql(QStringLiteral("Insert into [Courses] ([Course], [Provider]) values ('Hospitality', 'Polytech')"));
    const std::int64_t course = year().lastInsertKey();
    sql(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID]) values (?, ?)"),
        {db::Value(ana), db::Value(course)});
    standard(ana, "2", "A");
    standard(ana, "3", "N");
    standard(tom, "4", "X");
    db_.reset();
    // The block ends the second database handle's life before the fixture goes back to the first
    // year.
    const QString second = prepared_year(2017);
    {
        auto d = db::Database::open(second);
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year]) values ('Ngata', 'Mere', '12')"));
        // The key is read while the arguments are built, before this insert runs, so it is still
        // Mere's student key.
        d->execute(QStringLiteral("Insert into [Placement units] ([Student ID], [Credits], [Result]) values (?, '10', 'M')"),
                   {db::Value(d->lastInsertKey())});
    }
    use_database(first);

    auto* m = frmCVMain::create();
    m->MDIForm_Load();
    m->resize(1366, 700);
    m->show();
    m->cmdPrints_Click();
    QApplication::processEvents();
    auto* w = qobject_cast<frmCVPrints*>(m->work_window(QStringLiteral("frmCVPrints")));
    ASSERT_NE(w, nullptr);

    // Each option to its preview, paged through to its last page.
    const struct {
        int option;
        const char* name;
        int pages;   // at least
        // A text that has to appear somewhere in the printed report. For the percentages, 33.3% is
        // one in three: Ana has the one placement among three students.
        const char* shows;
    } options[] = {
        {12, "providers", 1, "Polytech"},
        {14, "loans", 1, "Laptop"},
        {16, "gender", 4, "Number of students"},
        {18, "visits", 1, "first visit"},
        {19, "visits-due", 1, "first visit"},
        {21, "details", 1, "Kai Cafe"},
        {22, "pathways-numbers", 4, "Retail Trade and Accommodation"},
        {23, "pathways-percentages", 4, "33.3%"},
        {24, "course-lists", 1, "Number of students : 1"},
    };
    for (const auto& o : options) {
        w->optStudents[size_t(o.option)]->setChecked(true);
        w->cmdGenerate_student_list->click();
        EXPECT_EQ(w->current_page(), 6) << o.name;
        EXPECT_GE(w->vsp1Preview->PageCount(), o.pages) << o.name;
        // Reading the page number back after each step shows that the preview really reached that
        // page, the last one included.
        for (int p = 1; p <= w->vsp1Preview->PageCount(); ++p) {
            w->vsp1Preview->setPage(p);
            EXPECT_EQ(w->vsp1Preview->Page(), p) << o.name;
        }
        shot(w, QString::fromLatin1(o.name));
        // A report's words can be drawn as free text or as cells of a table row, so both kinds of
        // drawing are searched on all pages.
        bool found = false;
        for (const print::Page& page : w->vsp1.pages())
            for (const print::Op& op : page.ops) {
                if (const auto* t = std::get_if<print::TextOp>(&op))
                    found = found || t->text.contains(QLatin1String(o.shows));
                if (const auto* r = std::get_if<print::TableRowOp>(&op))
                    for (const QString& c : r->cells)
                        found = found || c.contains(QLatin1String(o.shows));
            }
        EXPECT_TRUE(found) << o.name << " shows " << o.shows;
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();

    // The last one saved as a PDF file of the user's naming.
    const QString pdf = path(QStringLiteral("pdf documents/courses.pdf"));
    // The answers are queued before the click, because the handler asks while it runs: first the
    // file name, then OK to a message.
    ui::script::answer_file(pdf);
    ui::script::answer(ui::vbOK);
    w->cmdEmail_Click();
    EXPECT_EQ(said().last(), QStringLiteral("Document courses.pdf saved"));
    // The "-" sends the text to standard output. If the tool can't start or the file is missing,
    // the output is empty and the check for the course name fails.
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    t.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(t.readAllStandardOutput()).contains(QLatin1String("Hospitality")));

    // The instant progress report beside the lists.
    m->cmdProgress_Click();
    QApplication::processEvents();
    auto* progress = qobject_cast<frmCVProgress*>(m->progress_window());
    ASSERT_NE(progress, nullptr);
    // sendEvent delivers at once and does not take the event over, so this one object on the stack
    // serves for all the activations below.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(progress, &activate);
    // Ana's A of 2 credits and N of 3 make 2 standards, 1 gained, 5 credits and 2 gained. Divided
    // by the leading 2 they give 1.0, 0.5, 2.5 and 1.0. Tom's X of 4 credits is in none of the
    // sums.
    EXPECT_EQ(progress->figures(), (QStringList{"2", "2", "1.0", "1", "0.5", "5", "2.5", "2", "1.0"}));
    shot(progress, QStringLiteral("progress-2016"));

    // Another year in the main window; the report stays open and shows the
    // new year when the user comes back to it.
    QAction* other = nullptr;
    for (QAction* a : m->dbases)
        if (a->isVisible() && a->text().contains(QLatin1String("2017")))
            other = a;
    ASSERT_NE(other, nullptr);
    QApplication::sendEvent(m, &activate);
    // Answers are used in the order queued, so these two must stand in the order of the questions
    // and before the trigger.
    ui::script::answer(ui::vbYes);   // switch
    ui::script::answer(ui::vbNo);    // not the default year
    other->trigger();
    EXPECT_EQ(basCV::sDbpath, second);
    ASSERT_EQ(m->progress_window(), progress);
    // Switching the year alone leaves the old figures standing; they change once the report is
    // activated again.
    EXPECT_EQ(progress->figures()[0], QStringLiteral("2"));
    m->cmdProgress_Click();
    QApplication::sendEvent(progress, &activate);
    // Mere's single M of 10 credits: one standard, attempted and gained, for one student, so
    // totals and averages agree.
    EXPECT_EQ(progress->figures(), (QStringList{"1", "1", "1.0", "1", "1.0", "10", "10.0", "10", "10.0"}));
    shot(progress, QStringLiteral("progress-2017"));
    EXPECT_EQ(basCV::iDbusers, 0);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
