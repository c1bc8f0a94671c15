// The end-of-year roll-over, the new file compared with this year's by
// Python's sqlite3; failures on the way leaving no file behind; the panel's
// notice of a roll-over already done; carrying a date into next year.
#include "utilities/rollover.h"

#include "shell/frmCVMain.h"
#include "utilities/frmCVUtilities_yearend.h"
#include "utilities/year_files.h"
#include "utilities_fixture.h"
#include "support/preload.h"
#include "support/refused_write.h"
#include "support/sqlite3_tool.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

using namespace utilities;

namespace {

// Takes this year's file, the new one and the emptied tables' names joined by '|'. It prints the
// integrity result first, then reports table by table in name order. Defaults and Employers print
// a line even when all is well, unless they are among the emptied; other tables print only when
// something is wrong. So a good run gives three lines: ok, the Defaults line, the Current line.
// Rows are compared as sorted text, so their order in the file does not matter, and Defaults is
// compared without its first column.
const char* const kCompare = R"(
import sqlite3, sys
old = sqlite3.connect(sys.argv[1]); new = sqlite3.connect(sys.argv[2])
emptied = set(sys.argv[3].split('|'))
out = [new.execute('PRAGMA integrity_check').fetchone()[0]]
tables = [r[0] for r in old.execute("select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name")]
for t in tables:
    rows_old = sorted(map(repr, old.execute('select * from "%s"' % t)))
    rows_new = sorted(map(repr, new.execute('select * from "%s"' % t)))
    if t in emptied:
        if rows_new: out.append('%s not empty' % t)
    elif t == 'Defaults':
        o = set(repr(r[1:]) for r in old.execute('select * from Defaults')); n = set(repr(r[1:]) for r in new.execute('select * from Defaults'))
        extra = sorted(n - o); gone = sorted(o - n)
        out.append('Defaults +%s -%d' % (';'.join(extra), len(gone)))
    elif t == 'Employers':
        out.append('Current ' + ','.join(str(r[0]) for r in new.execute('select Current from Employers order by ID')))
        cols = [r[1] for r in new.execute('PRAGMA table_info(Employers)') if r[1] != 'Current']
        q = 'select %s from Employers order by ID' % ','.join('"%s"' % c for c in cols)
        if list(old.execute(q)) != list(new.execute(q)): out.append('Employers differ')
    elif rows_old != rows_new:
        out.append('%s differs' % t)
print('\n'.join(out))
)";

// Seeds a year file for 2016 with rows in several tables and closes it, so that each test starts
// from a file at rest. Tests then call roll_over or the panel and judge the outcome by compare()
// for contents and files() for leftovers.
class RollOverTest : public utilities_testing::UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        sql(QStringLiteral("Insert into [Students] ([Family name], [First names]) values ('Ngata', 'Hēmi'), ('Smith', 'Jo')"));
        sql(QStringLiteral("Insert into [Placements] ([Student ID], [Title]) values (1, 'Garage')"));
        sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'ring')"));
        // One employer current (-1) and one not (0), so that each EmployerStatus gives a different
        // pair: unchanged -1,0, all current -1,-1, all non-current 0,0.
        sql(QStringLiteral("Insert into [Employers] ([Employer], [Current]) values ('Acme', -1), ('Bolt', 0)"));
        sql(QStringLiteral("Insert into [Exports] ([Title], [Details]) values ('Names', '1|2|~0')"));
        close_year();
        next_ = path(QStringLiteral("cv2017.mdb"));
    }
    // Hidden files are listed too, because the roll-over's lock and working copy have names
    // starting with a dot. Sorting by name lets tests compare the whole list exactly, so one stray
    // file fails them.
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // Runs kCompare on this year's file and next_. The emptied tables come from kEmptiedTables,
    // the roll-over's own list: a table on it must be empty in the new file, and one not on it
    // must be carried over, apart from the changes reported for Defaults and Employers.
    QString compare() const
    {
        QStringList emptied;
        for (const char* t : kEmptiedTables)
            emptied << QString::fromLatin1(t);
        return python(QString::fromUtf8(kCompare), {year_, next_, emptied.join(QLatin1Char('|'))});
    }
    // Where the roll-over of 2016 must put its file. Tests that roll over repeatedly delete it
    // between runs, or the next run would find the year already made.
    QString next_;
};

TEST_F(RollOverTest, NextYearMadeAsAskedThisYearUntouched)
{
    // A copy taken before any roll-over, for the byte comparison below. It stays in the folder, so
    // the expected file lists include it.
    const QString saved = path(QStringLiteral("before.bak"));
    ASSERT_TRUE(QFile::copy(year_, saved));
    struct Case {
        EmployerStatus status;
        const char* current;
    } cases[] = {{EmployerStatus::Unchanged, "Current -1,0"},
                 {EmployerStatus::AllCurrent, "Current -1,-1"},
                 {EmployerStatus::AllNonCurrent, "Current 0,0"}};
    for (const Case& c : cases) {
        // The database is open under a user's name when the roll-over starts, which gives the two
        // checks after the call their point: no user may remain counted, and the current path must
        // still be this year's.
        basCV::open_database(QStringLiteral("held"));
        QString why;
        ASSERT_EQ(roll_over(dir_.path(), QStringLiteral("2016"), c.status, &why), RollOver::Done) << why.toStdString();
        EXPECT_EQ(basCV::iDbusers, 0);
        EXPECT_EQ(basCV::sDbpath, year_);
        // For AllCurrent the lines are "ok", "Defaults +('Year', '2017') -0" and "Current -1,-1":
        // one setting added, none lost, both employers current. Any further line, such as
        // "Employers differ", makes the lists unequal.
        const QStringList lines = compare().split(QLatin1Char('\n'));
        EXPECT_EQ(lines, (QStringList{QStringLiteral("ok"), QStringLiteral("Defaults +('Year', '2017') -0"),
                                      QString::fromLatin1(c.current)}))
            << lines.join(QLatin1Char('\n')).toStdString();
        // This year's file holds exactly what it held.
        EXPECT_EQ(testing_support::run_shell(QStringLiteral("cmp -s '%1' '%2'").arg(year_, saved)), 0);
        EXPECT_EQ(files(), (QStringList{QStringLiteral("before.bak"), QStringLiteral("cv2016.mdb"),
                                        QStringLiteral("cv2017.mdb")}));
        // Without this the next status would meet an existing cv2017.mdb and not be tried.
        QFile::remove(next_);
    }
}

TEST_F(RollOverTest, AFailureOnTheWayLeavesNoFile)
{
    // Listed before the trigger is added, so both failures below are held to the same folder
    // contents.
    const QStringList before = files();
    // A trigger of this year's file refuses the emptying of the notes.
    sql(QStringLiteral("Create trigger keep_notes before delete on Notes begin select raise(abort, 'notes are kept'); end"));
    // The trigger is stored in the year file itself, so the copy made for next year carries it and
    // refuses the delete there.
    close_year();
    QString why;
    EXPECT_EQ(roll_over(dir_.path(), QStringLiteral("2016"), EmployerStatus::AllCurrent, &why), RollOver::Failed);
    EXPECT_TRUE(why.contains(QLatin1String("notes are kept"))) << why.toStdString();
    EXPECT_EQ(files(), before);
    // Removed so that the second failure can come only from the folder.
    sql(QStringLiteral("Drop trigger keep_notes"));
    close_year();

    // A read-only program folder.
    ASSERT_TRUE(freeze(dir_.path()));
    // Cleared so that the check below sees the second failure's reason and not the first one's
    // text.
    why.clear();
    EXPECT_EQ(roll_over(dir_.path(), QStringLiteral("2016"), EmployerStatus::Unchanged, &why), RollOver::Failed);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(files(), before);
    EXPECT_EQ(basCV::sDbpath, year_);
}

TEST_F(RollOverTest, AnOrphanedJournalBesideNextYearsNameIsNotPlayedIntoIt)
{
    // A journal left by an earlier cv2017.mdb that was deleted by hand.
    const QString scratch = path(QStringLiteral("scratch.mdb"));
    // The journal is made on a scratch copy so that this year's file is never the one left half
    // written.
    ASSERT_TRUE(QFile::copy(year_, scratch));
    // SQLite ties a journal to its database by name alone, the file name plus "-journal", and
    // rolls a hot one back into that database when it is next opened. Renamed to next_'s journal
    // below, it would be played into the new file if the roll-over left it there.
    ASSERT_EQ(leave_hot_journal(scratch), QStringLiteral("True"));
    ASSERT_TRUE(QFile::rename(scratch + QStringLiteral("-journal"), next_ + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::remove(scratch));
    QString why;
    ASSERT_EQ(roll_over(dir_.path(), QStringLiteral("2016"), EmployerStatus::Unchanged, &why), RollOver::Done)
        << why.toStdString();
    EXPECT_EQ(compare().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("ok"), QStringLiteral("Defaults +('Year', '2017') -0"),
                           QStringLiteral("Current -1,0")}));
    // The exact list also shows that the journal itself is gone.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("cv2016.mdb"), QStringLiteral("cv2017.mdb")}));
}

TEST_F(RollOverTest, TwoCopiesRollingOverAtOnceMakeOneWholeFile)
{
    const QString saved = path(QStringLiteral("before.bak"));
    ASSERT_TRUE(QFile::copy(year_, saved));
    const QStringList expected{QStringLiteral("ok"), QStringLiteral("Defaults +('Year', '2017') -0"),
                               QStringLiteral("Current -1,0")};
    // Which process gets ahead depends on timing, so one run proves little; thirty give the two a
    // chance to meet at different points.
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE(run);
        // Separate processes, since two copies of the program share nothing but the folder.
        QProcess copies[2];
        for (QProcess& p : copies) {
            p.start(QStringLiteral(CORVALE_YEAR_WRITER), {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")});
            ASSERT_TRUE(p.waitForStarted());
        }
        // Waits until both have started up and printed "ready", so that start-up time does not
        // decide the race. The loop ends on a line or on a 30 second timeout; after a timeout
        // readLine gives nothing and the assertion fails.
        for (QProcess& p : copies) {
            while (!p.canReadLine() && p.waitForReadyRead(30000)) {
            }
            ASSERT_EQ(p.readLine().trimmed(), QByteArray("ready")) << p.readAllStandardError().toStdString();
        }
        // Both told to go at once (the line reaches each before either ends).
        for (QProcess& p : copies)
            p.write("\n");
        // QProcess buffers what is written, and no event loop runs here to send it, so the line is
        // pushed out explicitly.
        for (QProcess& p : copies)
            p.waitForBytesWritten(5000);
        QStringList said;
        // Standard error is joined to the answer, so a process that says "done" but also prints an
        // error matches none of the accepted words.
        for (QProcess& p : copies) {
            ASSERT_TRUE(p.waitForFinished(120000));
            said << QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError());
        }
        // One makes the file; the other finds it made or is told another is
        // making it, and makes nothing.
        EXPECT_EQ(said.count(QStringLiteral("done")), 1) << said.join(QLatin1Char('|')).toStdString();
        for (const QString& s : said)
            EXPECT_TRUE(s == QLatin1String("done") || s == QLatin1String("already done") || s == QLatin1String("busy"))
                << s.toStdString();
        EXPECT_EQ(compare().split(QLatin1Char('\n')), expected);
        EXPECT_EQ(files(), (QStringList{QStringLiteral("before.bak"), QStringLiteral("cv2016.mdb"),
                                        QStringLiteral("cv2017.mdb")}));
        EXPECT_EQ(testing_support::run_shell(QStringLiteral("cmp -s '%1' '%2'").arg(year_, saved)), 0);
        QFile::remove(next_);
        // Stops at the first failing run, whose files are then left as they were, and spares the
        // output up to 29 repeats.
        if (HasFailure())
            break;
    }
}

// A run killed once the new year had its name, before it let go of its own
// name for the file and of its lock: the next run finds the year made and
// removes what the killed run left, the new year's file whole.
TEST_F(RollOverTest, ARunEndedOnceTheNewYearHadItsNameLeavesNothingForLong)
{
    // This year's bytes from before the killed run; each case below is held to them.
    const QByteArray held = bytes(year_);
    QProcess killed;
    // The child is started with a preloaded library, told through its environment to end the
    // process at the link that gives cv2017.mdb its name. That moment is too short to hit reliably
    // from outside.
    QProcessEnvironment env =
        testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_DIE_AT));
    env.insert(QStringLiteral("CORVALE_DIE_AT"), QStringLiteral("link:cv2017.mdb"));
    killed.setProcessEnvironment(env);
    killed.start(QStringLiteral(CORVALE_YEAR_WRITER), {QStringLiteral("roll-over"), dir_.path(), QStringLiteral("2016")});
    ASSERT_TRUE(killed.waitForStarted());
    while (!killed.canReadLine() && killed.waitForReadyRead(30000)) {
    }
    ASSERT_EQ(killed.readLine().trimmed(), QByteArray("ready")) << killed.readAllStandardError().toStdString();
    killed.write("\n");
    ASSERT_TRUE(killed.waitForFinished(120000));
    // CrashExit shows that the process was cut off. A normal exit would mean it ran to its end and
    // left nothing to clear up.
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardOutput().toStdString();
    // What the killed run left: the new year under its name and its own,
    // and its lock's file.
    const QStringList left = files();
    // The four are cv2016.mdb, cv2017.mdb, the lock's file and the working copy.
    ASSERT_EQ(left.size(), 4) << left.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral(".cv2017.mdb.rolling-over")));
    // Six letters or digits must follow "rolling-", so the lock's ".rolling-over", with four, is
    // not counted as a working copy.
    EXPECT_EQ(left.filter(QRegularExpression(QStringLiteral("^\\.cv2017\\.mdb\\.rolling-[A-Za-z0-9]{6}$"))).size(), 1)
        << left.join(QLatin1Char('|')).toStdString();

    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The first case meets what the killed process really left and clears it, so the later case
    // needs the leftovers laid out again.
    const Case cases[] = {
        {"the roll-over", [&] {
             QString why;
             EXPECT_EQ(roll_over(dir_.path(), QStringLiteral("2016"), EmployerStatus::Unchanged, &why),
                       RollOver::AlreadyDone);
         }},
        {"the panel's Proceed", [&] {
             YearEndPage page;
             ui::script::clear_shown();
             page.cmdEOY_Click();
             EXPECT_TRUE(ui::script::messages().isEmpty());
             EXPECT_TRUE(page.Label5->isVisibleTo(&page));
         }},
    };
    frmCVMain* main = frmCVMain::create();
    main->cmbYear->setEditText(QStringLiteral("2016"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares addresses, which works because c is a reference into the array.
        if (&c != &cases[0]) {
            // Left again by another killed run.
            ASSERT_TRUE(QFile::link(next_, path(QStringLiteral(".cv2017.mdb.rolling-Ab12Cd"))));
            // Opening for writing creates the file, empty and locked by nobody, as a dead process
            // leaves it. It is closed again at the end of this block, before the case runs.
            QFile lock(path(QStringLiteral(".cv2017.mdb.rolling-over")));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        c.run();
        EXPECT_EQ(files(), (QStringList{QStringLiteral("cv2016.mdb"), QStringLiteral("cv2017.mdb")}));
        EXPECT_EQ(compare().split(QLatin1Char('\n')),
                  (QStringList{QStringLiteral("ok"), QStringLiteral("Defaults +('Year', '2017') -0"),
                               QStringLiteral("Current -1,0")}));
        // Asked directly, because compare() takes its list of emptied tables from the code under
        // test.
        EXPECT_EQ(testing_support::sqlite3_quoted(next_, QStringLiteral("select count(*) from Students")),
                  QStringLiteral("0"));
        EXPECT_TRUE(bytes(year_) == held) << "this year's file as it was";
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RollOverTest, ASecondRunWhileOneIsMakingTheFileIsRefused)
{
    // This run holds the lock another run takes while it makes the file.
    const FileJobLock other(next_, QStringLiteral("rolling-over"));
    // The lock lasts until the test ends, so it covers both the direct call and the panel's click.
    ASSERT_TRUE(other.held()) << other.error().toStdString();
    QString why;
    EXPECT_EQ(roll_over(dir_.path(), QStringLiteral("2016"), EmployerStatus::Unchanged, &why), RollOver::Busy);
    EXPECT_EQ(why, rollover_busy_message(QStringLiteral("2017")));
    EXPECT_FALSE(QFileInfo::exists(next_));
    // The panel tells it.
    YearEndPage page;
    // Supplies the answer to the message box in advance, so that the click does not wait for a
    // person.
    ui::script::answer(ui::vbOK);
    page.cmdEOY_Click();
    EXPECT_EQ(ui::script::messages(), QStringList{rollover_busy_message(QStringLiteral("2017"))});
    EXPECT_FALSE(QFileInfo::exists(next_));
}

TEST_F(RollOverTest, ThePanelSaysWhenItWasDoneAndARepeatChangesNothing)
{
    frmCVMain* main = frmCVMain::create();
    main->cmbYear->setEditText(QStringLiteral("2016"));
    YearEndPage page;
    // The panel says what happens: this year's database is not emptied.
    EXPECT_EQ(page.Label10->text(),
              QStringLiteral("The end-of-year process makes a copy of your current database for the new year and "
                             "removes this year's entries from the copy, so that you can use it afresh for the new "
                             "year.  Your current database is left as it is.  (Remember that you will ALWAYS be able "
                             "to reaccess any previous year's database.)"));
    page.prepare();
    // The page is never shown, so isVisible would be false whatever the label's state. isVisibleTo
    // asks whether it would appear if the page did.
    EXPECT_FALSE(page.Label5->isVisibleTo(&page));
    ui::script::answer(ui::vbOK);
    page.cmdEOY_Click();
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("All done!\rThe database for 2017 may be accessed via the 'Change to another "
                                         "year' menu")});
    QStringList menu;
    // The new year must be in the main window's menu straight after the click, without a restart.
    for (QAction* a : main->dbases)
        menu << a->text();
    EXPECT_TRUE(menu.join(QLatin1Char('|')).contains(QLatin1String("2017"))) << menu.join(QLatin1Char('|')).toStdString();
    const QByteArray made = bytes(next_);

    // Messages add up until cleared, and the check below expects the notice alone.
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    page.prepare();
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("This process has already been performed.")});
    EXPECT_TRUE(page.Label5->isVisibleTo(&page));
    ui::script::clear_shown();
    // Another employer option is chosen, so that a repeat which did rework the file would be
    // likely to show in its bytes.
    page.optEmps[2]->setChecked(true);
    page.cmdEOY_Click();
    EXPECT_TRUE(ui::script::messages().isEmpty());
    EXPECT_TRUE(page.Label5->isVisibleTo(&page));
    EXPECT_TRUE(bytes(next_) == made);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A roll-over whose new file refuses its first write (the students emptied)
// or its last (the new year's setting) leaves no file of next year and no
// copy on the way, this year's file as it was, and says once that nothing
// has been changed; once the file takes them the same click makes the year.
TEST_F(RollOverTest, ARollOverRefusedAtItsFirstOrLastWriteLeavesNoFile)
{
    frmCVMain* main = frmCVMain::create();
    main->cmbYear->setEditText(QStringLiteral("2016"));
    YearEndPage page;
    page.prepare();
    // Each entry is the condition of a trigger put in this year's file and so carried into the
    // copy. The first stops the work at its start, the second when all but the year's setting is
    // written, so that clearing up is tried from both ends.
    for (const char* refused : {"before delete on [Students]",
                                "before insert on [Defaults] when new.[Description] = 'Year'"}) {
        SCOPED_TRACE(refused);
        sql(testing_support::refusing_trigger(QLatin1String(refused)));
        close_year();
        // Taken after the trigger is in and the file closed, so the comparisons below see only
        // what the click did.
        const QStringList before = files();
        const QByteArray held = bytes(year_);
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        page.cmdEOY_Click();
        const QStringList told = ui::script::messages();
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("The database for 2017 could not be made, and nothing has been "
                                                      "changed.")))
            << told[0].toStdString();
        EXPECT_EQ(files(), before);
        EXPECT_TRUE(bytes(year_) == held) << "this year's file as it was";
        // Dropped by the name the helper gave it, so that the next round, and the successful click
        // after the loop, meet no old refusal.
        sql(QStringLiteral("Drop trigger refuse"));
        close_year();
    }
    // The same page is used again on purpose: an earlier failure must not leave it unable to make
    // the year.
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    page.cmdEOY_Click();
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("All done!\rThe database for 2017 may be accessed via the 'Change to another "
                                         "year' menu")});
    // value(1) is the second line, the Defaults one, and gives an empty string if the output is
    // shorter, so the check fails without a crash.
    EXPECT_EQ(compare().split(QLatin1Char('\n')).value(1), QStringLiteral("Defaults +('Year', '2017') -0"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// The results fit a day and month moved to the year after the one given, then shifted to the old
// weekday within the same Sunday-to-Saturday week. 14/03/2017 is a Tuesday, so Monday is one day
// back, the 13th. 31/12/2017 is a Sunday, so Saturday is six days on, 06/01/2018. Text that is no
// date comes back unchanged.
TEST(UpdateDate, SameWeekdayNextYear)
{
    struct Case {
        const char* sent;
        int year;
        const char* result;
    } cases[] = {
        {"14/03/2016", 2016, "13/03/2017"},   // Monday to Monday
        {"10/06/2015", 2016, "07/06/2017"},   // the date's own year does not count
        {"31/12/2016", 2016, "06/01/2018"},   // Saturday into the next January
        {"not a date", 2016, "not a date"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Update(QString::fromLatin1(c.sent), c.year), QString::fromLatin1(c.result)) << c.sent;
    // 29 February has no day in the next year: reported, the date kept.
    QStringList reports;
    // The observer is global and holds a reference to the local list, so it has to be removed
    // before the test returns.
    errors::set_observer([&](const errors::Report& r) { reports << r.procedure; });
    ui::script::begin([](const QString&) {});
    ui::script::answer(ui::vbOK);
    EXPECT_EQ(Update(QStringLiteral("29/02/2016"), 2016), QStringLiteral("29/02/2016"));
    ui::script::end();
    errors::set_observer(nullptr);
    // Exactly one report, under the procedure's own name.
    EXPECT_EQ(reports, QStringList{QStringLiteral("Update")});
}

}  // namespace
