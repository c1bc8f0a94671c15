// The instant progress report: its nine figures from a year database made
// from the template, recomputed on each activation, printed as the boxes
// stand, and the window as the main window opens it.
#include "lists/frmCVProgress.h"
#include "lists/frmCVProgress_figures.h"

#include "app/windows.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/ui/activation.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "support/caption_fit.h"
#include "support/lock_holder.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/year_out_of_reach.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace {

// One standard row: which table, its credits and its result (Null for none).
struct Standard {
    // True stores the row in [Student course units], false in [Placement units]; both tables feed
    // the same nine figures.
    bool course;
    // Bound as it stands, so a test can store an empty text, letters or Null as well as a number.
    db::Value credits;
    db::Value result;
};

// Each test gets a 2016 year file of its own, a known school name and date, and a list of the
// error reports raised while it runs.
class ProgressTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        file_ = prepared_year(2016);
        basCV::sSchoolname = QStringLiteral("Quillmere O'Neil High");
        // The printed title carries the program's date, so it is pinned here; the print test
        // expects it as 05/06/2016.
        basCV::set_today(QDate(2016, 6, 5));
        // The observer holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        errors::set_observer([this](const errors::Report& r) { reports_ << r.description; });
        ui::reset_activation();
    }
    void TearDown() override
    {
        errors::set_observer({});
        basCV::set_today(QDate());
        ProgramFolderTest::TearDown();
    }

    // Runs statements on a file with a connection of its own.
    static void sql(const QString& file, const QString& s, const std::vector<db::Value>& p = {})
    {
        auto d = db::Database::open(file);
        d->execute(s, p);
    }
    // Adds one student with the given standards and returns the new key. An empty list gives a
    // student who takes nothing, which matters because such a student must not enter the averages.
    static std::int64_t student(const QString& file, const std::vector<Standard>& standards)
    {
        auto d = db::Database::open(file);
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year]) values ('Rua', 'Ana', '12')"));
        // The key is read before the standards go in, as each further insert would replace the
        // last key.
        const std::int64_t id = d->lastInsertKey();
        for (const Standard& s : standards)
            d->execute(s.course ? QStringLiteral("Insert into [Student course units] ([Student ID], [Credits], [Result]) "
                                                 "values (?, ?, ?)")
                                : QStringLiteral("Insert into [Placement units] ([Student ID], [Credits], [Result]) "
                                                 "values (?, ?, ?)"),
                       {db::Value(id), s.credits, s.result});
        return id;
    }
    // Counts straight from the 2016 file without a window, so that a test can hold a window's
    // boxes against it.
    QStringList figures()
    {
        auto d = db::Database::open(file_);
        return lists::progress_texts(lists::progress_figures(*d));
    }
    // The window becomes the program's active window after another one was.
    static void activate(QWidget* w)
    {
        QWidget other;
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(&other, &e);
        QApplication::sendEvent(w, &e);
    }
    // Runs the statement in a separate sqlite3 process, so the change comes from outside this
    // program's own connections. The return value is what that process wrote to its error output.
    static QString tool(const QString& file, const QString& statement)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file, statement});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardError());
    }

    // The 2016 year file made in SetUp.
    QString file_;
    // Descriptions of the errors reported, oldest first; tests clear it between steps when they
    // count reports.
    QStringList reports_;
};

// With nobody taking standards the averages read "0", not "0.0". The decimal appears only once
// there is a student to divide by, as in the cases that expect "0.0".
const QStringList kZeros = {"0", "0", "0", "0", "0", "0", "0", "0", "0"};

// Each case fills a fresh copy of the template and compares all nine texts: students, then
// standards taken, standards passed, credits taken and credits passed, each total followed by its
// average per student.
TEST_F(ProgressTest, FiguresFromPlacementAndCourseStandards)
{
    const db::Value null;
    struct Case {
        const char* what;
        // One inner list per student. An outer {} means no students at all, while {{}, {}} means
        // two students without standards.
        std::vector<std::vector<Standard>> students;
        QStringList expected;
    };
    // In the third case X is left out, so 2 and 3 give 5 credits, divided by one student because
    // the other takes nothing. In the credits case only "2.5" and the leading 5 of "5 cr" add up,
    // giving 7.5, yet all five rows count as standards. In the last, 4 + 3 + 3 + 1 = 11 credits
    // over three students is 3.67, shown as 3.7.
    const std::vector<Case> cases = {
        {"no students", {}, kZeros},
        {"students without standards", {{}, {}}, kZeros},
        {"A 2, N 3, X 4 and a student with none",
         {{{false, "2", "A"}, {false, "3", "N"}, {false, "4", "X"}}, {}},
         {"1", "2", "2.0", "1", "1.0", "5", "5.0", "2", "2.0"}},
        {"a course X left out as a placement X is",
         {{{true, "2", "A"}, {true, "3", "N"}, {true, "4", "X"}}, {}},
         {"1", "2", "2.0", "1", "1.0", "5", "5.0", "2", "2.0"}},
        {"only X still counts the student",
         {{{false, "2", "M"}}, {{true, "6", "X"}}},
         {"2", "1", "0.5", "1", "0.5", "2", "1.0", "2", "1.0"}},
        {"empty, Null, N, Y and lower-case a are taken, not passed",
         {{{false, "1", ""}, {false, "1", null}, {true, "1", "N"}, {true, "1", "Y"}, {false, "1", "a"}}},
         {"1", "5", "5.0", "0", "0.0", "5", "5.0", "0", "0.0"}},
        {"only the letters A, M and E pass, not two of them together",
         {{{false, "1", "AM"}, {true, "1", "ME"}, {false, "1", "E"}, {false, "1", "AE"}}},
         {"1", "4", "4.0", "1", "1.0", "4", "4.0", "1", "1.0"}},
        {"credits empty, Null, letters, decimal and leading number",
         {{{false, "", "A"}, {false, null, "A"}, {true, "abc", "A"}, {true, "2.5", "A"}, {false, "5 cr", "N"}}},
         {"1", "5", "5.0", "4", "4.0", "7.5", "7.5", "2.5", "2.5"}},
        {"averages per student taking standards, one decimal",
         {{{false, "4", "A"}}, {{false, "3", "A"}, {true, "3", "N"}}, {{true, "1", "E"}}},
         {"3", "4", "1.3", "3", "1.0", "11", "3.7", "8", "2.7"}},
    };
    for (const Case& c : cases) {
        // The position in the list gives each case its own year, 2030 for the first, 2031 for the
        // next, so no case sees another's rows.
        const QString file = copy_template(2030 + int(&c - cases.data()));
        for (const auto& standards : c.students)
            student(file, standards);
        auto d = db::Database::open(file);
        EXPECT_EQ(lists::progress_texts(lists::progress_figures(*d)), c.expected) << c.what;
    }
}

// One orphan row names student 999, who does not exist, and the other has no student. Were they
// counted, the credits taken would be 18 instead of 2.
TEST_F(ProgressTest, StandardsOfNoStudentOfTheYearCountNowhere)
{
    student(file_, {{false, "2", "A"}});
    sql(file_, QStringLiteral("Insert into [Placement units] ([Student ID], [Credits], [Result]) values (999, '8', 'A')"));
    sql(file_, QStringLiteral("Insert into [Student course units] ([Student ID], [Credits], [Result]) values (Null, '8', 'A')"));
    EXPECT_EQ(figures(), (QStringList{"1", "1", "1.0", "1", "1.0", "2", "2.0", "2", "2.0"}));
}

TEST_F(ProgressTest, PrintedLinesTakeTheBoxesAsTheyStand)
{
    // A text that is no number shows that the lines copy the boxes without parsing or
    // recalculating them.
    QStringList boxes = kZeros;
    boxes[1] = QStringLiteral("typed 42");
    const QStringList lines = lists::progress_print_lines(boxes, QStringLiteral("Kura"), QDate(2016, 3, 4));
    // Title, empty line and nine boxes make 11, so box n is printed on line n + 2. The assertion
    // stops the test before the indexing below can run past the end.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("Corvale Progress Report for Kura as at 04/03/2016"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Number of students taking standards : 0"));
    EXPECT_EQ(lines[3], QStringLiteral("Number of standards taken : typed 42"));
    EXPECT_EQ(lines[10], QStringLiteral("Average number of credits passed : 0"));
}

// Follows one window through loading, a first count, a change to the file and a change of year,
// checking that the boxes move only on a real change of window.
TEST_F(ProgressTest, RecomputedOnEachActivationOnTheYearOpenThen)
{
    const std::int64_t ana = student(file_, {{false, "2", "A"}, {false, "3", "N"}, {false, "4", "X"}});
    student(file_, {});
    // The pointer clears itself when the window is destroyed, which is how the end of the test
    // sees that closing deleted it.
    QPointer<frmCVProgress> w = new frmCVProgress;
    w->Form_Load();
    // Loading leaves the boxes blank; the figures come with the first activation.
    EXPECT_EQ(w->figures(), (QStringList{"", "", "", "", "", "", "", "", ""}));
    w->show();
    activate(w);
    EXPECT_EQ(w->figures(), (QStringList{"1", "2", "2.0", "1", "1.0", "5", "5.0", "2", "2.0"}));
    // The count gives the year database back when it is done, so the file is not kept open between
    // activations.
    EXPECT_EQ(basCV::iDbusers, 0);
    EXPECT_EQ(basCV::dbYear, nullptr);

    // A row another program adds shows only when the window is activated again.
    EXPECT_EQ(tool(file_, QStringLiteral("insert into [Student course units] ([Student ID], [Credits], [Result]) "
                                         "values (%1, '6', 'E')").arg(ana)),
              QString());
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(w, &e);   // back from a message box: no change of window
    // The file already holds three standards, but the boxes keep the earlier count.
    EXPECT_EQ(w->figures()[1], QStringLiteral("2"));
    activate(w);
    // The added E with 6 credits takes credits taken from 5 to 11 and credits passed from 2 to 8,
    // still for one student.
    EXPECT_EQ(w->figures(), (QStringList{"1", "3", "3.0", "2", "2.0", "11", "11.0", "8", "8.0"}));

    // Another year: the figures of that year at the next activation.
    const QString other = prepared_year(2017);
    student(other, {{true, "10", "M"}});
    // Making 2017 the open year does not touch the boxes by itself.
    EXPECT_EQ(w->figures()[1], QStringLiteral("3"));
    activate(w);
    EXPECT_EQ(w->figures(), (QStringList{"1", "1", "1.0", "1", "1.0", "10", "10.0", "10", "10.0"}));
    EXPECT_TRUE(reports_.isEmpty());

    // "Exit" closes it, and with the main window's setting it is gone.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->cmdExit_Click();
    // Deletion on close is deferred, and no event loop is running here to carry it out, so the
    // pending deletion is delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(ProgressTest, FiguresThatCannotBeCountedLeaveTheBoxesAsTheyWere)
{
    student(file_, {{false, "2", "A"}});
    QPointer<frmCVProgress> w = new frmCVProgress;
    w->Form_Load();
    w->show();
    activate(w);
    const QStringList shown = w->figures();
    // The boxes must be right before the file goes away; otherwise finding them unchanged
    // afterwards would prove nothing.
    ASSERT_EQ(shown, figures());
    for (auto gone : {testing_support::Gone::Missing, testing_support::Gone::Held}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        // Reports from the previous round would spoil the check that the failure is told once.
        reports_.clear();
        testing_support::YearOutOfReach away(file_, gone);
        ASSERT_TRUE(away.ready());
        activate(w);
        away.told_once(w, reports_);
        EXPECT_EQ(w->figures(), shown) << "not the figures of an empty year";
    }
    // A failed count must not leave the year database marked as in use.
    EXPECT_EQ(basCV::iDbusers, 0);
    delete w;
}

// Opened from the main window while the year file is out of reach: told
// once, and the window does not stand open with empty boxes as if the year
// held nothing; with the file back, the same button opens it with the
// year's figures, also when it comes before the closed window is gone.
TEST_F(ProgressTest, AWindowWhoseFirstCountFailsDoesNotStandOpenEmpty)
{
    student(file_, {{false, "2", "A"}});
    app::register_windows();
    frmCVMain* m = frmCVMain::create();
    m->MDIForm_Load();
    m->show();
    // Goes through all top-level windows instead of asking the main window, so a window left
    // visible that the main window no longer points to is counted too.
    const auto shown_progress = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            n += qobject_cast<frmCVProgress*>(top) && top->isVisible() ? 1 : 0;
        return n;
    };
    // Looked up afresh on every call, because the window behind it is replaced during the test.
    const auto progress = [&] { return qobject_cast<frmCVProgress*>(m->progress_window()); };
    for (auto gone : {testing_support::Gone::Missing, testing_support::Gone::Held}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        reports_.clear();
        {
            testing_support::YearOutOfReach away(file_, gone);
            ASSERT_TRUE(away.ready());
            m->cmdProgress_Click();
            // Lets the events that opening the window has queued run before the result is checked.
            QApplication::processEvents();
            away.told_once(m, reports_);
        }
        EXPECT_EQ(shown_progress(), 0) << "a window of empty boxes left open";
        reports_.clear();
        m->cmdProgress_Click();
        QApplication::processEvents();
        ASSERT_NE(progress(), nullptr);
        EXPECT_EQ(shown_progress(), 1);
        EXPECT_EQ(progress()->figures(), figures());
        EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
        // Closed, and the button pressed again before the closed window is
        // gone: a new window opens and counts, not the one going.
        progress()->cmdExit_Click();
        // The closed window still exists at this point, since its deferred deletion is delivered
        // only two steps further on. The button must therefore not settle for the window it finds.
        m->cmdProgress_Click();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(progress(), nullptr) << "the window shown was one already closing";
        EXPECT_EQ(shown_progress(), 1);
        EXPECT_EQ(progress()->figures(), figures());
        // Closed and deleted so that the next round starts with no progress window.
        progress()->cmdExit_Click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(basCV::iDbusers, 0);
    delete m;
}

TEST_F(ProgressTest, PrintsTheTitleAndTheNineBoxesAsTyped)
{
    student(file_, {{false, "2", "A"}});
    frmCVProgress w;
    w.show();
    activate(&w);
    // Box 4 is the average number of standards passed, which the count set to 1.0. It is overtyped
    // after the activation, as another activation would write the figure back.
    w.Text1[4]->setText(QStringLiteral("99.9"));
    QTemporaryDir capture;
    print::set_print_capture(capture.path());
    w.Command1_Click();
    const QStringList pdfs = print::captured_files();
    // Capture is switched off before the first assertion that can end the test, so a failure does
    // not leave it on for later tests.
    print::set_print_capture(QString());
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(reports_.isEmpty());
    // The PDF is kept for viewing only when this environment variable names a folder.
    if (const QString shots = qEnvironmentVariable("CORVALE_SHOTS"); !shots.isEmpty())
        QFile::copy(pdfs[0], shots + QStringLiteral("/frmCVProgress-print.pdf"));
    // The layout option keeps each caption and its figure on one line, and the final dash sends
    // the text to standard output.
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfs[0], QStringLiteral("-")});
    t.waitForFinished(30000);
    QStringList text = QString::fromUtf8(t.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Runs of spaces from the page layout are collapsed and empty lines dropped, so the comparison
    // rests on the words and not on the spacing; the blank line under the title goes with them.
    for (QString& line : text)
        line = line.simplified();
    text.removeAll(QString());
    EXPECT_EQ(text, (QStringList{
                        "Corvale Progress Report for Quillmere O'Neil High as at 05/06/2016",
                        "Number of students taking standards : 1",
                        "Number of standards taken : 1",
                        "Average number of standards taken : 1.0",
                        "Number of standards passed : 1",
                        "Average number of standards passed : 99.9",
                        "Number of credits taken : 2",
                        "Average number of credits taken : 2.0",
                        "Number of credits passed : 2",
                        "Average number of credits passed : 2.0",
                    }));
    EXPECT_EQ(w.figures()[4], QStringLiteral("99.9")) << "printing does not recompute";
}

TEST_F(ProgressTest, NoPrinterIsSaidPlainlyOnce)
{
    // The message appears only where no printer is installed, so the test has nothing to check on
    // other machines.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    frmCVProgress w;
    ui::script::clear_shown();
    // The answer has to be waiting before the click, because the message is shown while
    // Command1_Click is still running.
    ui::script::answer(ui::vbOK);
    w.Command1_Click();
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("The progress report could not be printed.\rNo printer is installed on this "
                                         "computer.")});
    // The mask drops the button part of the style and keeps the bits 16 and 32. An exclamation
    // sets both, whereas a critical or question icon sets just one.
    EXPECT_EQ(ui::script::shown().front().style & 0x30, int(ui::vbExclamation));
    EXPECT_TRUE(reports_.isEmpty()) << "not the program's error box";
}

// A first count that meets a locked file is reported once and leaves the boxes blank; once the
// lock is gone, the next activation fills them with no further report.
TEST_F(ProgressTest, YearFileHeldByAnotherProgram)
{
    student(file_, {{false, "2", "A"}});
    frmCVProgress w;
    w.show();
    {
        // The lock lasts as long as this block, so the activation after it finds the file free.
        testing_support::LockHolder other(file_);
        ASSERT_TRUE(other.held);
        ui::script::cancel_wait();
        ui::script::answer(ui::vbOK);   // the error reporter's message
        activate(&w);
        EXPECT_EQ(reports_.size(), 1) << reports_.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(basCV::iDbusers, 0);
        EXPECT_EQ(basCV::dbYear, nullptr);
        EXPECT_EQ(w.figures()[0], QString());
    }
    activate(&w);
    EXPECT_EQ(w.figures()[0], QStringLiteral("1"));
    EXPECT_EQ(reports_.size(), 1);
}

TEST_F(ProgressTest, TheMainWindowsWindowAndItsLayout)
{
    app::register_windows();
    QPointer<QWidget> made = shell::make_work_window(QStringLiteral("frmCVProgress"));
    auto* w = qobject_cast<frmCVProgress*>(made.data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Instant Progress Report"));
    EXPECT_EQ(w->figures(), (QStringList{"", "", "", "", "", "", "", "", ""}));
    // The labels beside the boxes, row by row.
    const int labelOfRow[9] = {0, 1, 2, 5, 6, 3, 4, 7, 8};
    const QStringList captions = lists::progress_captions();
    for (int row = 0; row < 9; ++row) {
        QLabel* l = w->Label1[size_t(labelOfRow[row])];
        EXPECT_EQ(l->objectName(), QStringLiteral("Label1_%1").arg(labelOfRow[row]));
        EXPECT_EQ(l->text(), captions[row]);
        EXPECT_EQ(l->y(), w->Text1[size_t(row)]->y());
        EXPECT_EQ(w->Text1[size_t(row)]->objectName(), QStringLiteral("Text1_%1").arg(row));
    }
    // The last box has to end above the print button.
    EXPECT_LT(w->Text1[8]->geometry().bottom(), w->Command1->y());
    testing_support::expect_captions_fit(w);
    EXPECT_LE(w->cmdExit->geometry().right(), w->width());
    EXPECT_LE(w->cmdExit->geometry().bottom(), w->height());
    student(file_, {{false, "2", "A"}, {true, "1.5", "N"}});
    w->show();
    activate(w);
    const QString shot = qEnvironmentVariable("CORVALE_SHOTS");
    if (!shot.isEmpty())
        w->grab().save(shot + QStringLiteral("/frmCVProgress.png"));
    // Credits taken add both tables and include the N: 2 + 1.5 = 3.5.
    EXPECT_EQ(w->figures()[5], QStringLiteral("3.5"));
    delete w;
}

}  // namespace
