// The schema upgrade: which steps run and are recorded, each step whole or
// not at all, and what the steps do to rows that exist when they run.
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/jet/jet.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/schema.h"
#include "store/structure_tests.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QDate>
#include <QDir>
#include <map>
#include <sqlite3.h>

namespace {

// The step titles in the order the upgrade runs them.
const QStringList kTitles = {
    "add_dob", "add_emp_address2", "add_learning_plan", "add_notes_table", "add_costs_table", "categories",
    "Add_employer_current", "Add_transport", "add_category_to_employers", "add_TEC_number",
    "Add_costs_to_course_units", "Add_costs_to_course_other", "add_documents", "add_unit_details", "add_details_doc",
    "add_driver_stuff", "Add_UD_lists", "add_unit_details3", "add_unit_details4", "check_field_size", "add_visits",
    "add_other_details", "add_new_fields_2010", "add_more_new_fields_2010", "add_placement_attachment",
    "add_photo_etc", "add_times", "add_provider_fields", "add_assessor", "add_assessor_to_placement_units",
    "add_assessor_to_course_units", "add_assessor_to_student_course_units", "add_audit", "check_audit_action_size",
    "add_sample_report", "add_more_sample_reports", "add_pathway", "add_comments", "add_VP", "add_standards_table",
    "adjust_categories", "add_iwi", "update_standards", "Oct_2015_for_TEC"};

// The dialogs break their lines with a bare carriage return, so the expected texts are joined with
// this character and not with a newline.
const QChar CR(13);

// The whole text of the area-of-study dialog when adjust_categories meets no placements. With
// placements that match no industry, the dialog also gives a count and advice, and its parts are
// then joined by single returns, as the test of older rows expects.
QString no_placements_message()
{
    return QStringLiteral("The 'Area of Study' options have been replaced with those specified by the TEC.") + CR + CR +
           QStringLiteral("This change has been made to simplify the completion of the new TEC Report spreadsheet.");
}

// Each helper below opens a connection of its own and closes it on return, so what a test writes
// is committed before the next upgrade run and what it reads is what the run left in the file.
// Failures that the program reports are gathered by procedure name in reports, which nothing
// empties within a test unless the test does so itself.
class UpgradeTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        errors::set_observer([this](const errors::Report& r) { reports << r.procedure; });
    }

    // A copy of the template as this year's database, not yet upgraded.
    void fresh() { use_database(copy_template(2026)); }

    // One upgrade run; `dialogs` message boxes are expected and answered.
    void upgrade(int dialogs = 0)
    {
        // The answers are queued before the run because the dialogs come up inside it. A count of
        // 0 therefore also states that the run is expected to be silent.
        for (int i = 0; i < dialogs; ++i)
            ui::script::answer(ui::vbOK);
        // Clearing here makes shown() and messages() cover this one run, so a test that upgrades
        // several times can compare the dialogs of the last one.
        ui::script::clear_shown();
        basCV::structure_tests();
        // The user count must be back at zero, which means that the run closed each database use
        // it opened. A test that holds the database open itself has to call structure_tests
        // directly, since this check would fail for it.
        EXPECT_EQ(basCV::iDbusers, 0);
    }

    // A second connection to the same file, apart from basCV::dbYear. It is not part of a
    // transaction the program has open.
    std::unique_ptr<db::Database> open() { return db::Database::open(basCV::sDbpath); }

    // Ordering by ID gives the titles in the order in which they were recorded, so a comparison
    // with kTitles checks the order of the steps as well as their names.
    QStringList titles()
    {
        QStringList out;
        auto d = open();
        auto rs = d->openRecordset(QStringLiteral("Select [Title] from [Structests] order by [ID]"));
        for (; !rs->eof(); rs->moveNext())
            out << rs->field(0).text();
        return out;
    }

    // Takes several statements separated by semicolons, so a test can prepare all its rows in one
    // call.
    void sql(const QString& statements)
    {
        auto d = open();
        d->execute(statements);
    }

    // A query that finds no row gives null, just as a row holding null does. The tests use this to
    // show that a deleted Defaults row was not made again.
    db::Value value(const QString& query)
    {
        auto d = open();
        return d->scalar(query);
    }

    // Null is written as <null> so that it can be told from empty text. Several steps treat the
    // two differently, and a plain text() comparison would not show which one is stored.
    QStringList column(const QString& query)
    {
        QStringList out;
        auto d = open();
        auto rs = d->openRecordset(query);
        for (; !rs->eof(); rs->moveNext())
            out << (rs->field(0).isNull() ? QStringLiteral("<null>") : rs->field(0).text());
        return out;
    }

    int columns(const QString& table) { return open()->columnCount(table); }

    QStringList reports;
};

// The list comes in by value, so kTitles itself is not changed. The comparison minds case, as the
// titles do.
QStringList without(QStringList l, const QString& s)
{
    l.removeAll(s);
    return l;
}

// ---------------------------------------------------------------- the driver

TEST_F(UpgradeTest, TheFirstRunRecords43TitlesTheSecondTheAuditWidening)
{
    // kTitles holds 44 titles. The first run records 43 of them and leaves out
    // check_audit_action_size, the second records that one at the end, and the third finds nothing
    // left to record.
    fresh();
    upgrade(1);
    // Comparing the whole list also proves that no second dialog was shown.
    EXPECT_EQ(ui::script::messages(), QStringList{no_placements_message()});
    // OK only, no icon, the program's own title.
    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown().front().style, ui::vbOKOnly);
    EXPECT_EQ(ui::script::shown().front().title, ui::kDefaultTitle);
    EXPECT_EQ(titles(), without(kTitles, QStringLiteral("check_audit_action_size")));
    {
        // The block closes this connection before the next upgrade run starts.
        auto d = open();
        auto rs = d->openRecordset(QStringLiteral("Select [Date] from [Structests]"));
        for (; !rs->eof(); rs->moveNext())
            EXPECT_EQ(rs->field(0).toDateTime(), QDate::currentDate().startOfDay());
        // The table is made at its final width, so the first session's audit
        // lines fit; an older release made it ten wide, as it stands here.
        EXPECT_EQ(d->columns(QStringLiteral("Audit Trail"))[4].size, 100);
        // This action text is 52 characters long, so it fits a width of 100 but would not fit the
        // width of ten set below.
        d->execute(QStringLiteral("Insert into [Audit Trail] ([Date], [Time], [Action]) values ('1/1/2026', '9:00', ?)"),
                   {QStringLiteral("Added placement at Te Awamutu Motors for Aroha Ngata")});
        // The row is removed before the column is narrowed, so no text longer than ten characters
        // stands in it when the second run widens it again.
        d->execute(QStringLiteral("Delete from [Audit Trail]"));
        d->setTextSize(QStringLiteral("Audit Trail"), QStringLiteral("Action"), 10);
    }
    // iDonesteps counts the titles found when a run begins, not those it records. That is why the
    // three runs give 0, 43 and 44 while the table already holds 43, 44 and 44 rows after them.
    EXPECT_EQ(basCV::iDonesteps, 0);

    upgrade();
    EXPECT_EQ(titles(), without(kTitles, QStringLiteral("check_audit_action_size")) << "check_audit_action_size");
    EXPECT_EQ(open()->columns(QStringLiteral("Audit Trail"))[4].size, 100);
    EXPECT_EQ(basCV::iDonesteps, 43);

    upgrade();
    EXPECT_EQ(titles().size(), 44);
    EXPECT_EQ(basCV::iDonesteps, 44);
    // check compares titles with their case: add_VP is recorded, add_vp is another title to it.
    EXPECT_TRUE(basCV::check(QStringLiteral("add_VP")));
    EXPECT_FALSE(basCV::check(QStringLiteral("add_vp")));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(UpgradeTest, WithEveryTitleRecordedOnlyTheTwoRepairsRun)
{
    // Two runs are needed before all 44 titles are recorded. The rows put in afterwards are ones
    // that a repeated step would alter, next to ones that the two unrecorded repairs must alter:
    // the spelling of a pathway, and student standards whose course does not list them. The
    // pathway repair ignores case but not spelling, so 'service INDUSTRIES' becomes 'Service
    // Industries' while 'Services Industries' stays.
    fresh();
    upgrade(1);
    upgrade();
    // Undo what steps would do again if they ran.
    sql(QStringLiteral(
        "Delete from [Defaults] where [Description] = 'Transport';"
        "Update [Defaults] set [Detail] = 'Ours|' where [Description] = 'Areas of Study';"
        "Delete from [Documents] where [Title] = 'Corvale Withdrawal';"
        "Insert into [Placements] ([Title], [Area of Study], [Pathway]) values ('P1', 'Horticulture', 'service INDUSTRIES');"
        "Insert into [Placements] ([Title], [Pathway]) values ('P2', 'Services Industries');"
        "Insert into [Course units] ([Course ID], [Unit], [Version]) values (1, '90001', '2');"
        "Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version]) values (1, 0, '90001', '2');"
        "Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version]) values (1, 1, '90001', '2');"
        "Insert into [Student course others] ([Student ID], [Course ID], [Certificate]) values (1, -999, 'x');"));
    upgrade();   // no dialog may come

    EXPECT_EQ(titles().size(), 44);
    EXPECT_TRUE(value(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Transport'")).isNull());
    EXPECT_EQ(value(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Areas of Study'")).text(),
              QStringLiteral("Ours|"));
    // The upgrade seeds six documents. One was deleted above, and the count of five shows that its
    // step did not put it back.
    EXPECT_EQ(value(QStringLiteral("Select count(*) from [Documents]")).toLong(), 5);
    EXPECT_EQ(column(QStringLiteral("Select [Area of Study] from [Placements] order by [ID]")),
              (QStringList{"Horticulture", "<null>"}));
    // The repairs did run.
    EXPECT_EQ(column(QStringLiteral("Select [Pathway] from [Placements] order by [ID]")),
              (QStringList{"Service Industries", "Services Industries"}));
    // Unit 90001 version 2 is listed by course 1, so the student row for course 1 stays and the
    // one for course 0 goes. The row of course -999 in the other table goes for the same reason.
    EXPECT_EQ(column(QStringLiteral("Select [Course ID] from [Student course units]")), QStringList{"1"});
    EXPECT_EQ(value(QStringLiteral("Select count(*) from [Student course others]")).toLong(), 0);
}

TEST_F(UpgradeTest, ATitleInAnotherCaseRunsItsStepAgainWithoutASecondRow)
{
    // Two comparisons work together here. Whether a step has run is decided with case, so ADD_DOB
    // does not hold back add_dob and the step runs at each upgrade. Recording ignores case, so the
    // step finds its title taken and adds no row. The step must therefore bear being repeated.
    fresh();
    {
        auto d = open();
        schema::create_table(*d, schema::structests_table());
        d->execute(QStringLiteral("Insert into [Structests] ([Title], [Date]) values ('ADD_DOB', '2020-01-01')"));
    }
    upgrade(1);
    // The 45 columns include the date of birth, so the step did its work although a title like its
    // own was there. The same count after two more runs shows that the repeats added nothing.
    EXPECT_EQ(columns(QStringLiteral("Students")), 45);
    upgrade();
    upgrade();
    const QStringList t = titles();
    EXPECT_EQ(t.size(), 44);
    // The row made before the upgrade has the lowest ID and keeps its own spelling. It takes the
    // place of add_dob among the 44.
    EXPECT_EQ(t.first(), QStringLiteral("ADD_DOB"));
    EXPECT_FALSE(t.contains(QStringLiteral("add_dob")));
    EXPECT_FALSE(basCV::check(QStringLiteral("add_dob")));
    EXPECT_EQ(columns(QStringLiteral("Students")), 45);

    // add_done writes through the connection it is given, so dbYear has to be open first.
    basCV::open_database(QStringLiteral("test"));
    // Three calls add one row: add_DOB meets ADD_DOB, the first 'a new title' is recorded, and the
    // second finds it there. The count goes from 44 to 45.
    basCV::add_done(QStringLiteral("add_DOB"), *basCV::dbYear);
    basCV::add_done(QStringLiteral("a new title"), *basCV::dbYear);
    basCV::add_done(QStringLiteral("a new title"), *basCV::dbYear);
    basCV::close_database(QStringLiteral("test"));
    EXPECT_EQ(titles().size(), 45);
}

TEST_F(UpgradeTest, AStepWhoseColumnIsThereIsRecordedWithoutChangingAnything)
{
    // The step first looks for its column. When the column is there it records its title and skips
    // the rest of its work too, which here is the seeding of the Transport list.
    fresh();
    upgrade(1);
    sql(QStringLiteral("Delete from [Structests] where [Title] = 'Add_transport';"
                       "Delete from [Defaults] where [Description] = 'Transport'"));
    upgrade();
    EXPECT_TRUE(titles().contains(QStringLiteral("Add_transport")));
    EXPECT_EQ(columns(QStringLiteral("Placements")), 48);
    EXPECT_TRUE(value(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Transport'")).isNull());
}

TEST_F(UpgradeTest, WithItsTitlesLostEveryStepFindsItsWorkDone)
{
    // Without titles the steps have to judge by what the database holds. Tables, columns and
    // seeded rows must not be doubled, but adjust_categories has no column to go by and shows its
    // dialog again.
    fresh();
    upgrade(1);
    upgrade();
    std::map<QString, QStringList> before;
    {
        auto d = open();
        for (const QString& t : d->tableNames())
            before[t] = d->columnNames(t);
    }
    sql(QStringLiteral("Delete from [Structests]"));
    upgrade(1);
    auto d = open();
    // Together with the table count below, this shows that no table and no column was added, lost
    // or moved.
    for (const auto& [table, names] : before)
        EXPECT_EQ(d->columnNames(table), names) << table.toStdString();
    EXPECT_EQ(d->tableNames().size(), int(before.size()));
    // With the titles gone the run records what a first run does, so check_audit_action_size is
    // again left for the run after it.
    EXPECT_EQ(titles(), without(kTitles, QStringLiteral("check_audit_action_size")));
    EXPECT_EQ(d->scalar(QStringLiteral("Select count(*) from [Documents]")).toLong(), 6);
    // The two rows are the Transport list and the areas of study; a second seeding would make
    // more.
    EXPECT_EQ(d->scalar(QStringLiteral("Select count(*) from [Defaults]")).toLong(), 2);
}

TEST_F(UpgradeTest, TitlesBeyondThreeHundredAreAllSeen)
{
    // Adding 1000 to the existing IDs frees 1 to 300 for the older titles and puts this release's
    // 44 behind them. A run that read just the first 300 would miss them all, run
    // adjust_categories again, show its dialog and replace 'Ours|'.
    fresh();
    upgrade(1);
    upgrade();
    // 300 titles of other releases recorded before this release's own.
    sql(QStringLiteral(
        "Update [Structests] set [ID] = [ID] + 1000;"
        "With recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
        "Insert into [Structests] ([ID], [Title], [Date]) select i, 'older release step ' || i, '2015-01-01' from n;"
        "Update [Defaults] set [Detail] = 'Ours|' where [Description] = 'Areas of Study'"));
    upgrade();   // adjust_categories would tell the user
    // 300 older titles and the 44 of this release.
    EXPECT_EQ(basCV::iDonesteps, 344);
    EXPECT_TRUE(basCV::check(QStringLiteral("Oct_2015_for_TEC")));
    EXPECT_EQ(titles().size(), 344);
    EXPECT_EQ(value(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Areas of Study'")).text(),
              QStringLiteral("Ours|"));
}

// Stands in for another copy of the program that finishes its upgrade run
// while this one waits for the database.
int commit_other_copy(void* other, int)
{
    // SQLite calls this handler when the run meets a lock. The first call commits the other
    // connection and so frees the lock. The pointer is the one given when the handler was
    // installed.
    auto* d = static_cast<db::Database*>(other);
    try {
        // The handler can be called again before the lock is gone. By then no transaction is open,
        // so the commit is skipped and the wait goes on.
        if (d->transactionDepth() > 0)
            d->commitTrans();
    } catch (...) {
        // An exception must not pass through SQLite's C code. Returning zero ends the wait, and
        // the waiting statement then fails as busy.
        return 0;
    }
    return 1;   // try again
}

TEST_F(UpgradeTest, AStepAnotherCopyRecordsWhileTheRunWaitsIsNotRunAgain)
{
    // When the run first reads the titles, adjust_categories is not among them, since the other
    // connection's insert is not committed. To pass, the run must look at the titles again once it
    // has its lock, and not rely on the list it loaded at the start.
    fresh();
    upgrade(1);
    upgrade();
    sql(QStringLiteral("Delete from [Structests] where [Title] = 'adjust_categories';"
                       "Update [Defaults] set [Detail] = 'Ours|' where [Description] = 'Areas of Study'"));
    // The other copy has run the step and recorded it, not yet committed.
    auto other = open();
    // The insert holds the write lock until the busy handler commits it. The test itself does not
    // commit it, so the run cannot go past this point without waiting.
    other->beginTrans();
    other->execute(QStringLiteral("Insert into [Structests] ([Title], [Date]) values ('adjust_categories', ?)"),
                   {QDate::currentDate()});
    // The handler belongs to one connection, so the database is opened first and the run then
    // works on that same dbYear. This open use is also why the upgrade helper, which expects a
    // user count of zero, is not called.
    basCV::open_database(QStringLiteral("test"));
    sqlite3_busy_handler(basCV::dbYear->handle(), commit_other_copy, other.get());
    ui::script::clear_shown();
    basCV::structure_tests();   // no dialog may come
    basCV::close_database(QStringLiteral("test"));
    // A depth of zero proves that the handler was called, and so that the run did wait. Without
    // this check the test could pass with no contest for the lock.
    EXPECT_EQ(other->transactionDepth(), 0);
    other.reset();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(titles().size(), 44);
    EXPECT_EQ(value(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Areas of Study'")).text(),
              QStringLiteral("Ours|"));
}

// ---------------------------------------------------------------- whole or not at all

TEST_F(UpgradeTest, AFailureInsideAStepLeavesNeitherItsColumnsNorItsTitle)
{
    // Each case makes one write of a step fail by a trigger. The step's table must then still have
    // columnsBefore columns, although the step had added its own before the failing write.
    struct Case {
        const char* why;
        const char* trigger;      // made before the run; fails the step
        const char* step;
        const char* table;
        int columnsBefore;        // the table's columns before the step
    };
    // The two failures come at different points: when the title is recorded, which is the last
    // write of add_visits, and when Add_transport seeds its list. Both need columns, further work
    // and title to be in one transaction.
    const Case cases[] = {
        {"its title cannot be recorded",
         "Create trigger fail before insert on [Structests] when new.[Title] = 'add_visits' "
         "begin select raise(abort, 'injected'); end",
         "add_visits", "Placements", 31},
        {"its further work fails after its columns",
         "Create trigger fail before insert on [Defaults] when new.[Description] = 'Transport' "
         "begin select raise(abort, 'injected'); end",
         "Add_transport", "Placements", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fresh();
        {
            auto d = open();
            // The first trigger is on Structests, which the template does not have, so the table
            // is made here before the upgrade would make it.
            schema::create_table(*d, schema::structests_table());
            d->execute(QString::fromUtf8(c.trigger));
        }
        // A failure that the step does not report itself leaves structure_tests as an exception
        // and ends the run. The direct call lets the test catch it.
        EXPECT_THROW(basCV::structure_tests(), db::Error);
        // The database use is given back on the way out of the exception as well; a count left at
        // 1 would upset the next open and close.
        EXPECT_EQ(basCV::iDbusers, 0);
        // The steps committed earlier are kept. Add_transport stands at index 7, so seven titles
        // are expected, and add_visits at index 20, so twenty.
        EXPECT_EQ(columns(QString::fromUtf8(c.table)), c.columnsBefore);
        // The steps before it stay recorded; the run ended at it.
        EXPECT_EQ(titles(), kTitles.mid(0, kTitles.indexOf(QString::fromUtf8(c.step))));

        // With the trigger gone the next run starts again at the failed step and ends in the same
        // state as an undisturbed first run. Columns left over from the failure would make the
        // step skip its further work, and the Transport list would be absent.
        sql(QStringLiteral("Drop trigger fail"));
        upgrade(1);
        EXPECT_EQ(titles(), without(kTitles, QStringLiteral("check_audit_action_size")));
        EXPECT_EQ(columns(QStringLiteral("Placements")), 48);
        EXPECT_EQ(columns(QStringLiteral("Placement units")), 23);
        EXPECT_EQ(value(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Transport'")).text(),
                  basCV::seeded_transport());
    }
}

TEST_F(UpgradeTest, AStepThatReportsItsOwnFailureIsUndoneAndTheRunGoesOn)
{
    // Here the step catches its error and reports it, in contrast to the test above, where the
    // exception ends the run. Its changes are rolled back all the same, but its title is recorded
    // and later steps run. The title of add_iwi is removed so that its return shows the run going
    // on.
    fresh();
    upgrade(1);
    upgrade();
    // adjust_categories again, failing when it empties an area of study.
    sql(QStringLiteral(
        "Delete from [Structests] where [Title] = 'adjust_categories';"
        "Update [Defaults] set [Detail] = 'Former|' where [Description] = 'Areas of Study';"
        "Delete from [Structests] where [Title] = 'add_iwi';"
        "Insert into [Placements] ([Title], [Area of Study]) values ('P1', 'Horticulture');"
        "Insert into [Placements] ([Title], [Area of Study]) values ('P2', 'Health');"
        "Create trigger fail before update of [Area of Study] on [Placements] when new.[Area of Study] = '' "
        "begin select raise(abort, 'injected'); end"));
    upgrade(1);   // the error reporter's dialog
    // One report and one message: the step's own closing dialog is not shown when it fails.
    EXPECT_EQ(reports, QStringList{"adjust_categories"});
    EXPECT_EQ(ui::script::messages().size(), 1);
    EXPECT_TRUE(ui::script::messages().first().contains(QStringLiteral("injected")));
    // 'Health' matches no industry, and emptying it sets off the trigger. 'Horticulture' does
    // match and would have become 'Agriculture, Forestry and Fishing', so finding it unchanged
    // shows that the whole step was undone and not just the failing row.
    EXPECT_EQ(column(QStringLiteral("Select [Area of Study] from [Placements] order by [ID]")),
              (QStringList{"Horticulture", "Health"}));
    EXPECT_EQ(value(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Areas of Study'")).text(),
              QStringLiteral("Former|"));
    // The run went on past the failed step, and the step is recorded: its
    // dialog does not come back at the next logon.
    EXPECT_TRUE(titles().contains(QStringLiteral("adjust_categories")));
    EXPECT_TRUE(titles().contains(QStringLiteral("add_iwi")));
    EXPECT_EQ(titles().count(QStringLiteral("adjust_categories")), 1);

    // Nothing would hinder the step now. That the areas stay as they are and no dialog comes shows
    // that its recorded title keeps it from being tried again.
    sql(QStringLiteral("Drop trigger fail"));
    reports.clear();
    upgrade();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(column(QStringLiteral("Select [Area of Study] from [Placements] order by [ID]")),
              (QStringList{"Horticulture", "Health"}));
}

// ---------------------------------------------------------------- rows of an older layout

// A database of the template's layout holding rows, as an earlier release
// left it.
void fill_old_rows(db::Database& d)
{
    // IDs follow the order of insertion, so course 1 is A. Contacts go to providers by code, and a
    // later course's value replaces an earlier one unless it is empty. P225 gets Ann from A, as
    // B's contact is empty, but phone 222 from B. P400 gets Second, P300 matches no course, and
    // the provider without a code takes the contact of E, whose code is empty.
    d.execute(QStringLiteral(
        "Insert into [Students] ([Family name], [NSN]) values ('Old', '123');"
        "Insert into [Employers] ([Employer], [Address1], [Address2], [Address3], [Address4]) "
        "  values ('Acme', 'PO Box 1', NULL, 'Town', '');"
        "Insert into [Employers] ([Employer]) values ('Bare');"
        "Insert into [Providers] ([Provider], [Provider code], [Location]) values ('P225', 225, 5);"
        "Insert into [Providers] ([Provider], [Provider code], [Location]) values ('P300', 300, 1);"
        "Insert into [Providers] ([Provider], [Provider code], [Location]) values ('P400', 400, 2);"
        "Insert into [Providers] ([Provider]) values ('No code');"
        "Insert into [Courses] ([Course], [Code], [Contact], [Phone], [Cell phone], [Email]) "
        "  values ('A', '225', 'Ann', '111', '', NULL);"
        "Insert into [Courses] ([Course], [Code], [Contact], [Phone], [Email]) values ('B', '225', '', '222', 'b@x');"
        "Insert into [Courses] ([Course], [Code], [Contact]) values ('C', '400', 'First');"
        "Insert into [Courses] ([Course], [Code], [Contact]) values ('D', '400', 'Second');"
        "Insert into [Courses] ([Course], [Code], [Contact]) values ('E', '', 'Nobody''s');"
        "Insert into [Course units] ([Course ID], [Unit], [Version]) values (1, '90001', '2');"
        "Insert into [Course units] ([Course ID], [Unit], [Version]) values (1, '12''34', '1');"
        "Insert into [Course others] ([Course ID], [Certificate]) values (1, 'Driver''s licence');"
        "Insert into [Student courses] ([Student ID], [Course ID]) values (1, 1);"));
    // Student standards: unit, version, result, course; and what is left.
    d.execute(QStringLiteral(
        "Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], [Result]) values "
        "  (1, 1, '90001', '2', 'M'), (1, 1, '90001', '3', 'A'), (1, 1, '12''34', '1', 'e'),"
        "  (1, 1, '90001', '2', 'N'), (1, 1, '90001', '2', NULL), (1, 0, '90001', '2', 'A'),"
        "  (1, -999, '90001', '2', 'A');"
        "Insert into [Student course others] ([Student ID], [Course ID], [Certificate]) values "
        "  (1, 1, 'Driver''s licence'), (1, 1, 'DRIVER''S LICENCE'), (1, 1, 'Boat''s ticket'), (1, 1, NULL);"
        "Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values "
        "  (1, 1, 'a', 'A'), (1, 1, 'b', 'm'), (1, 1, 'c', 'E'), (1, 1, 'd', 'N'), (1, 1, 'e', 'X'),"
        "  (1, 1, 'f', 'Y'), (1, 1, 'g', NULL), (1, 1, 'h', '');"));
    // Six of the nine areas match an industry, some by another name and some in another case.
    // 'Health', the empty text and the null do not, and these make up the 3 in the dialog:
    // placements without an area are counted too.
    const char* areas[] = {"Horticulture", "building and construction", "Computing", "Radio", "Construction",
                           "retail trade and accommodation", "Health", "", nullptr};
    // The null pointer at the end becomes a null value, so the last two placements differ in empty
    // text and null before the upgrade. Both hold empty text after it.
    for (const char* a : areas)
        d.execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study]) values (1, 'P', ?)"),
                  {a ? db::Value(a) : db::Value()});
    // The older standards table, as "add_standards_table" made it.
    schema::create_step_table(d, *schema::step_layout(QStringLiteral("add_standards_table")));
    d.execute(QStringLiteral(
        "Insert into [Standards] ([StudentNSN], [Standard], [Version], [Level], [Credits], [Result]) values "
        "  ('123', '90001', '2', '1', '4', 'A'), ('124', '90002', '1', '2', '3', 'M')"));
}

TEST_F(UpgradeTest, RowsOfAnOlderLayoutMoveAsTheStepsSay)
{
    fresh();
    // The connection lasts until the end of this statement, so it is closed before the upgrade
    // opens the file.
    fill_old_rows(*open());
    upgrade(1);
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("The 'Area of Study' options have been replaced with those specified by the TEC.") +
                          CR + QStringLiteral("3 of your 'Areas of Study' were unable to be matched and have been removed "
                                              "from your placements.") +
                          CR + QStringLiteral("Please visit each of your placements to respecify any missing 'Area of "
                                              "Study' entries.") +
                          CR + QStringLiteral("This change has been made to simplify the completion of the new TEC Report "
                                              "spreadsheet.")});
    auto d = open();
    // One string for each row, its cells joined by commas. Empty text leaves nothing between two
    // commas while null reads <null>, which shows that a null address line is copied into the new
    // address as empty text. The lambda uses d, which stays open to the end of the test.
    auto rows = [&](const QString& q) {
        QStringList out;
        auto rs = d->openRecordset(q);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << (rs->field(i).isNull() ? QStringLiteral("<null>") : rs->field(i).text());
            out << cells.join(QLatin1Char(','));
        }
        return out;
    };

    // The postal address copied as the physical one; every employer current.
    EXPECT_EQ(rows(QStringLiteral("Select [Address1], [Address2], [Address3], [Address4], [Address21], [Address22], "
                                  "[Address23], [Address24], [Web site], [Current], [Category] from [Employers] "
                                  "order by [ID]")),
              (QStringList{"PO Box 1,<null>,Town,,PO Box 1,,Town,,<null>,-1,<null>", "<null>,<null>,<null>,<null>,,,,,<null>,-1,<null>"}));
    // Contacts from the courses of a provider's code.
    EXPECT_EQ(rows(QStringLiteral("Select [Contact], [Telephone], [Cell phone], [Email], [Postal1] from [Providers] "
                                  "order by [ID]")),
              (QStringList{"Ann,222,<null>,b@x,<null>", "<null>,<null>,<null>,<null>,<null>",
                           "Second,<null>,<null>,<null>,<null>", "Nobody's,<null>,<null>,<null>,<null>"}));
    // Achieved results completed; nothing paid; the removed standards gone.
    EXPECT_EQ(rows(QStringLiteral("Select [Unit], [Version], [Result], [Completed], [Paid], [Date given], [Assessor] "
                                  "from [Student course units] order by [ID]")),
              (QStringList{"90001,2,M,-1,0,<null>,<null>", "12'34,1,e,-1,0,<null>,<null>", "90001,2,N,0,0,<null>,<null>",
                           "90001,2,<null>,0,0,<null>,<null>"}));
    // Certificates are matched to the course's list without regard to case, so both spellings of
    // the licence stay. The boat ticket and the null are on no list of course 1 and are removed.
    EXPECT_EQ(rows(QStringLiteral("Select [Certificate], [Paid], [Order No] from [Student course others] order by [ID]")),
              (QStringList{"Driver's licence,0,<null>", "DRIVER'S LICENCE,0,<null>"}));
    // A, M and E count as achieved in either case, so the first three rows are completed, with -1
    // for Yes. N, X, Y, null and empty text give 0.
    EXPECT_EQ(rows(QStringLiteral("Select [Completed] from [Placement units] order by [ID]")),
              (QStringList{"-1", "-1", "-1", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from [Placement units] where [Paid] = 0 and [Date given] is null "
                                  "and [Assessor] is null")),
              QStringList{"8"});
    // The areas of study moved to the industries; an industry kept.
    EXPECT_EQ(rows(QStringLiteral("Select [Area of Study] from [Placements] order by [ID]")),
              (QStringList{"Agriculture, Forestry and Fishing", "Construction", "Information Media and Telecommunications",
                           "Information Media and Telecommunications", "Construction", "Retail Trade and Accommodation",
                           "", "", ""}));
    // Columns added to existing rows hold no value; Yes/No reads No.
    EXPECT_EQ(rows(QStringLiteral("Select [Tasks], [Transport to], [Print 8], [Outcome code], [Times], [Pathway], "
                                  "[Outcome-Education], [TPF] from [Placements] where [ID] = 1")),
              QStringList{"<null>,<null>,0,<null>,<null>,<null>,<null>,<null>"});
    EXPECT_EQ(rows(QStringLiteral("Select [DoB], [Loaned], [TEC number], [Vehical pass], [VPathway], [Iwi] from [Students]")),
              QStringList{"<null>,<null>,<null>,0,<null>,<null>"});
    EXPECT_EQ(rows(QStringLiteral("Select [Placement ID] from [Student courses]")), QStringList{"<null>"});
    EXPECT_EQ(rows(QStringLiteral("Select [Cost], [Assessor] from [Course units] order by [ID]")),
              (QStringList{"<null>,<null>", "<null>,<null>"}));
    // The older standards copied.
    EXPECT_EQ(rows(QStringLiteral("Select * from [Missing_Standards] order by [ID]")),
              (QStringList{"1,123,90001,2,1,4,A", "2,124,90002,1,2,3,M"}));
    // The older standards are copied and not moved: Missing_Standards has both rows and so does
    // Standards.
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from [Standards]")), QStringList{"2"});
    // The seeded lists.
    EXPECT_EQ(rows(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Transport'")),
              QStringList{"Car|Taxi|Bus|Walk|Own transport|"});
    EXPECT_EQ(rows(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Areas of Study'")),
              QStringList{basCV::industry_areas_of_study()});
}

TEST_F(UpgradeTest, CheckCourseOthersCopesWithApostrophesAndManyRows)
{
    // The repair runs at each upgrade, so the rows are added after a first run and cleaned by the
    // second. Names with an apostrophe must be compared as data; put unescaped into a statement
    // they would break it.
    fresh();
    upgrade(1);
    sql(QStringLiteral(
        "Insert into [Course others] ([Course ID], [Certificate]) values (1, 'Driver''s licence');"
        "Insert into [Course units] ([Course ID], [Unit], [Version]) values (1, 'O''Neil', '1');"
        "Insert into [Student course others] ([Student ID], [Course ID], [Certificate]) values "
        "  (1, 1, 'Driver''s licence'), (1, 1, '');"
        "Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version]) values "
        "  (1, 1, 'O''Neil', '1'), (1, 1, 'O''Neil', NULL);"
        // More rows to remove than a 16-bit count holds.
        "With recursive n(i) as (select 1 union all select i + 1 from n where i < 40000) "
        "Insert into [Student course others] ([Student ID], [Course ID], [Certificate]) select i, 2, 'Gone' from n;"));
    upgrade();
    EXPECT_TRUE(reports.isEmpty());
    // The 40000 'Gone' rows belong to course 2, which lists nothing, and the empty certificate is
    // not on the list of course 1. One row is left of 40002.
    EXPECT_EQ(column(QStringLiteral("Select [Certificate] from [Student course others]")),
              QStringList{"Driver's licence"});
    // The student row with a null version does not match version 1 of the same unit and is
    // removed.
    EXPECT_EQ(column(QStringLiteral("Select [Version] from [Student course units]")), QStringList{"1"});

    // An other assessment with an empty name stays while a course lists one.
    sql(QStringLiteral("Insert into [Course others] ([Course ID], [Certificate]) values (1, '');"
                       "Insert into [Student course others] ([Student ID], [Course ID], [Certificate]) values "
                       "  (1, 1, ''), (1, 1, NULL)"));
    upgrade();
    // Once course 1 lists an empty certificate, a null one counts as equal to it and stays as
    // well. It is left as null and not rewritten as empty text.
    EXPECT_EQ(column(QStringLiteral("Select [Certificate] from [Student course others] order by [ID]")),
              (QStringList{"Driver's licence", "", "<null>"}));
}

TEST_F(UpgradeTest, CategoriesSeedsTheFormerListUnlessTheSchoolsIsLonger)
{
    // The school's own list is replaced when it is shorter than 440 characters. The cases 439 and
    // 440 stand on either side of that limit, and -1 means that there is no row at all.
    struct Case {
        int length;   // of the school's own list; -1 for none
        bool replaced;
    };
    for (const Case c : {Case{-1, true}, Case{439, true}, Case{440, false}, Case{600, false}}) {
        SCOPED_TRACE(c.length);
        fresh();
        const QString ours(c.length > 0 ? c.length : 0, QLatin1Char('x'));
        if (c.length >= 0)
            sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('Areas of Study', '%1')").arg(ours));
        // The step is called by itself, with the database opened for it, because in a whole run
        // adjust_categories would replace the list afterwards.
        basCV::open_database(QStringLiteral("test"));
        basCV::categories();
        basCV::close_database(QStringLiteral("test"));
        // Reading a column and not a single value would show a second row, had the step inserted
        // one beside the existing one. The lower-case description also finds the row, as text is
        // compared without case here.
        EXPECT_EQ(column(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'areas of study'")),
                  QStringList{c.replaced ? basCV::former_areas_of_study() : ours});
    }
    // The lengths pin both built-in lists, so a dropped or altered entry that changes the length
    // is noticed.
    EXPECT_EQ(basCV::former_areas_of_study().size(), 462);
    EXPECT_EQ(basCV::industry_areas_of_study().size(), 505);
}

// ---------------------------------------------------------------- dates of birth from Classroom Manager

TEST_F(UpgradeTest, AddDobFillsNoDateWithoutClassroomManager)
{
    // A path inside the test's folder that is not created, for the case of a configured folder
    // that does not exist.
    const QString missing = path(QStringLiteral("no such folder"));
    struct Case {
        QString cmPath;
        int exportLink;
    };
    // KAMAR and The Edge are names of other systems and not folders, and they set bExportlink to
    // -1. The other values leave it at 0. The empty string stands for no CMPath row at all.
    for (const Case& c : {Case{"KAMAR", -1}, Case{"The Edge", -1}, Case{"Neither", 0}, Case{"Not using CM", 0},
                          Case{"", 0}, Case{missing, 0}}) {
        SCOPED_TRACE(c.cmPath.toStdString());
        fresh();
        fill_old_rows(*open());
        if (!c.cmPath.isEmpty())
            sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('CMPath', '%1')").arg(c.cmPath));
        upgrade(1);
        // None of these settings is an error: the column is added, the dates stay null and no
        // report is made.
        EXPECT_TRUE(reports.isEmpty());
        EXPECT_EQ(columns(QStringLiteral("Students")), 45);
        EXPECT_TRUE(value(QStringLiteral("Select [DoB] from [Students]")).isNull());
        EXPECT_EQ(basCV::bExportlink, c.exportLink);
        EXPECT_EQ(basCV::sCMPath, QString());
    }
}

TEST_F(UpgradeTest, AddDobReportsAMissingCmMdbOnceAndTheUpgradeGoesOn)
{
    // The configured folder exists but holds no CM.MDB, which is reported, unlike a folder that
    // does not exist.
    fresh();
    fill_old_rows(*open());
    const QString folder = path(QStringLiteral("CM"));
    ASSERT_TRUE(QDir().mkpath(folder));
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('CMPath', '%1')").arg(folder));
    upgrade(2);   // the report, then the areas of study
    EXPECT_EQ(reports, QStringList{"add_dob"});
    // The step is recorded in spite of its report, so it does not run again. The two further runs
    // below leave the number of reports at one.
    EXPECT_EQ(titles(), without(kTitles, QStringLiteral("check_audit_action_size")));
    EXPECT_TRUE(value(QStringLiteral("Select [DoB] from [Students]")).isNull());
    upgrade();
    upgrade();
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(UpgradeTest, AddDobFillsDatesOfBirthFromClassroomManager)
{
    fresh();
    sql(QStringLiteral("Insert into [Students] ([Family name], [NSN]) values "
                       "  ('Ana', '111'), ('Ben', '222'), ('Cy', '333'), ('Di', NULL), ('Ed', '555')"));
    // A student is found by NSN in Cells5, and the row number found there leads to the date in
    // Cells2. Ana, 111, is on row 1 and gets 14/03/2008. Ben's row 2 holds no readable date, Cy's
    // row 3 has nothing in column 23, and Di has no NSN, so these three stay null.
    const QString folder = path(QStringLiteral("CM"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Cells5 Col 120001 holds the number, Cells2 Col 23 the date of birth.
    jet::create_sqlite_file(QDir(folder).filePath(QStringLiteral("CM.MDB")), QStringLiteral(
        "Create table Cells5 (Row integer, Col integer, Data text);"
        "Create table Cells2 (Row integer, Col integer, Data text);"
        "Insert into Cells5 values (1, 120001, '111'), (1, 2, '222'), (2, 120001, '222'), (3, 120001, '333'),"
        "  (4, 120001, '555'), (5, 120001, '555');"
        "Insert into Cells2 values (1, 22, '01/01/2001'), (1, 23, '14/03/2008'), (2, 23, 'unknown'),"
        "  (3, 24, '02/02/2002'), (4, 23, '5/6/2007'), (5, 23, '07/08/2009');"));
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('CMPath', '%1')").arg(folder));
    upgrade(1);
    EXPECT_TRUE(reports.isEmpty());
    // Ed's number is on rows 4 and 5, and the date of row 4 is the one taken. The single digits of
    // 5/6/2007 come back as 05/06/2007.
    EXPECT_EQ(column(QStringLiteral("Select [DoB] from [Students] order by [ID]")),
              (QStringList{"14/03/2008", "<null>", "<null>", "<null>", "05/06/2007"}));
    // The path is kept in sCMPath once the folder is in use; in the cases without Classroom
    // Manager it stays empty.
    EXPECT_EQ(basCV::sCMPath, folder);
    EXPECT_EQ(basCV::bExportlink, 0);
}

}  // namespace
