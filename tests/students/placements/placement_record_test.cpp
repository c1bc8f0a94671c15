// A placement without its window: the stored texts of the learning plan and
// visits, the employer's address and links, the outcome codes, and
// the [Placements] row written, deleted and refused whole.
#include "students/placements/placement_record.h"

#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/program_folder.h"
#include "support/stored_amounts.h"

#include <QDate>
#include <algorithm>
#include <QProcess>
#include <functional>

namespace {

TEST(PlacementTexts, PlanAndVisitsReadAndWritten)
{
    // The flags and the open text let a later write put back records that do not fit the usual
    // shape. There is one flag per record, true where the record holds no "|", and the open text
    // is whatever follows the last "~".
    std::vector<bool> whole;
    QString open;
    // Four "~" cut this text into five records. The fourth is empty because two "~" stand side by
    // side, and the fifth has no "~" after it.
    const auto plan = students::read_plan(QStringLiteral("Goal one|01/02/2015~Goal two|~no bar~~trailing"), &whole, &open);
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_EQ(plan[0], (students::PlanRow{QStringLiteral("Goal one"), QStringLiteral("01/02/2015")}));
    EXPECT_EQ(plan[1], (students::PlanRow{QStringLiteral("Goal two"), QString()}));
    // The order of the checks follows the stored order, since the flags below are matched to the
    // rows by index.
    EXPECT_EQ(plan[2], (students::PlanRow{QString(), QStringLiteral("no bar")})) << "a record without | shown whole as the date";
    EXPECT_EQ(plan[3], (students::PlanRow{}));
    EXPECT_EQ(plan[4], (students::PlanRow{QString(), QStringLiteral("trailing")})) << "the text after the last ~ read";
    EXPECT_EQ(whole, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(open, QStringLiteral("trailing"));
    // Written back: the record without | as it was read, the empty one
    // dropped, the text after the last ~ as stored.
    EXPECT_EQ(students::write_plan(plan, whole, open, 4),
              QStringLiteral("Goal one|01/02/2015~Goal two|~no bar~trailing"));
    // Without flags a row counts only by its goal: the row holding just the date "lost" is
    // dropped, while "H" without a date is kept and still gets its "|".
    EXPECT_EQ(students::write_plan({{QStringLiteral("G"), QStringLiteral("d")}, {QString(), QStringLiteral("lost")},
                                    {QStringLiteral("H"), QString()}}),
              QStringLiteral("G|d~H|~"));

    // A leading "*" says that the first field is a name. The second record has none, so its first
    // field is taken as the date and the name stays empty.
    const auto visits = students::read_visits(QStringLiteral("*Anna|1/2/2015|Yes|Fine~2/2/2015|No|Old~"));
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0], (students::VisitRow{QStringLiteral("Anna"), QStringLiteral("1/2/2015"), QStringLiteral("Yes"),
                                             QStringLiteral("Fine")}));
    EXPECT_EQ(visits[1], (students::VisitRow{QString(), QStringLiteral("2/2/2015"), QStringLiteral("No"),
                                             QStringLiteral("Old")}));
    // Written without flags, the visit that has no name is left out, so a plain read and write
    // does not carry such a record over.
    EXPECT_EQ(students::write_visits(visits), QStringLiteral("*Anna|1/2/2015|Yes|Fine~"));

    // The text after the last "~" is one more visit, written back as stored
    // while it reads as it did and stays last.
    std::vector<bool> older;
    // The second visit stops after its date and has no closing "~". It still reads as a row of
    // four, with the missing fields empty.
    auto tail = students::read_visits(QStringLiteral("*Anna|1/2/2015|Yes|~*Hone|2/6/2016"), &older, &open);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[1], (students::VisitRow{QStringLiteral("Hone"), QStringLiteral("2/6/2016"), QString(), QString()}));
    EXPECT_EQ(open, QStringLiteral("*Hone|2/6/2016"));
    // The last argument, 1, is the index of the row that the open text was read into. As that row
    // is unchanged and last, the text goes back without added bars or a closing "~".
    EXPECT_EQ(students::write_visits(tail, older, open, 1), QStringLiteral("*Anna|1/2/2015|Yes|~*Hone|2/6/2016"));
    // An edit makes the row differ from what the open text reads as, so the stored text can no
    // longer stand for it and the row is written out in full, with all its bars and a "~".
    tail[1][2] = QStringLiteral("Yes");
    EXPECT_EQ(students::write_visits(tail, older, open, 1), QStringLiteral("*Anna|1/2/2015|Yes|~*Hone|2/6/2016|Yes|~"));
    // Clearing the field makes the row read as stored again, but the row added next takes the last
    // place. The short text "*Hone|2/6/2016" is then kept but must be closed with "~", or Kim's
    // record would run into it.
    tail[1][2].clear();
    tail.push_back({QStringLiteral("Kim"), QString(), QString(), QString()});
    EXPECT_EQ(students::write_visits(tail, older, open, 1),
              QStringLiteral("*Anna|1/2/2015|Yes|~*Hone|2/6/2016~*Kim|||~"));
    // The open text still holds Hone's record here. A text that ends in "~" has to empty it, and
    // the flags may be left out with a null pointer.
    EXPECT_TRUE(students::read_visits(QStringLiteral("a|b~"), nullptr, &open).size() == 1 && open.isEmpty());
}

// The standards grid shows a standard's cost as stored, the ticks as Yes or
// No, other cells as stored.
TEST(PlacementTexts, StandardsGridCells)
{
    const auto& cols = students::unit_grid_columns();
    // The grid has its own column order, so the position showing field 12 is looked up instead of
    // being assumed. The check after it stops the test if the field is not in the grid, where the
    // position would equal the number of columns.
    const size_t cost = size_t(std::find(cols.begin(), cols.end(), 12) - cols.begin());
    ASSERT_LT(cost, cols.size());
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString stored = testing_support::stored_of(a);
        // The cost goes through as text, with no currency or decimal formatting, so what the grid
        // shows is exactly what the database holds.
        EXPECT_EQ(students::unit_grid_text(cost, db::Value(stored)), stored) << a.stored;
        EXPECT_EQ(students::unit_grid_text(0, db::Value(stored)), stored);
    }
    // The first argument is a position in the grid, as the cost is above. A tick that was never
    // stored, a null, shows as No and not as an empty cell.
    EXPECT_EQ(students::unit_grid_text(11, db::Value(1)), QStringLiteral("Yes"));
    EXPECT_EQ(students::unit_grid_text(16, db::Value()), QStringLiteral("No"));
}

TEST(PlacementTexts, AddressLinksOutcomesAndDays)
{
    const QString cr(QLatin1Char('\r'));
    struct Address {
        const char *l1, *l2, *l3, *l4;
        QString shown;
    };
    // An empty part brings no comma of its own. The carriage return belongs to the third part and
    // comes before its comma, so "1 Main St" and "Riverton" share a line when Riverton is the
    // second part and are split when it is the third. A missing first part leaves the leading
    // comma in ", Box 4".
    const Address addresses[] = {
        {"1 Main St", "Riverton", "", "", QStringLiteral("1 Main St, Riverton")},
        {"1 Main St", "", "Riverton", "", QStringLiteral("1 Main St") + cr + QStringLiteral(", Riverton")},
        {"1 Main St", "Box 4", "Riverton", "9822", QStringLiteral("1 Main St, Box 4") + cr + QStringLiteral(", Riverton, 9822")},
        {"", "Box 4", "", "", QStringLiteral(", Box 4")},
        {"", "", "", "", QString()},
    };
    for (const Address& a : addresses)
        EXPECT_EQ(students::compose_address(QString::fromUtf8(a.l1), QString::fromUtf8(a.l2), QString::fromUtf8(a.l3),
                                            QString::fromUtf8(a.l4)),
                  a.shown);

    struct Link {
        const char* caption;
        const char* opened;   // nullptr: nothing opened
    };
    const Link links[] = {
        {"https://example.co.nz/jobs", "https://example.co.nz/jobs"},
        {"http://example.co.nz", "http://example.co.nz"},
        {"www.example.co.nz", "http://www.example.co.nz"},
        {"WWW.Example.co.nz", "http://WWW.Example.co.nz"},
        {"C:\\x.exe", nullptr},
        {"file:///bin/sh", nullptr},
        {"/bin/sh", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:a@b.nz", nullptr},
        {"https://", nullptr},
        {"", nullptr},
    };
    for (const Link& l : links) {
        SCOPED_TRACE(l.caption);
        const auto got = students::web_link(QString::fromUtf8(l.caption));
        // The fallback text keeps the comparison valid when no link came back, and makes that case
        // readable in the failure message.
        if (l.opened)
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QString::fromUtf8(l.opened));
        else
            EXPECT_FALSE(got.has_value()) << got.value_or(QString()).toStdString();
    }

    const QStringList& entries = students::outcome_entries();
    // The size is asserted before entries are read by position, as reading past the end of the
    // list would stop the whole run. With 19 entries the last index is 18, where UNM is found
    // below.
    ASSERT_EQ(entries.size(), 19);
    EXPECT_EQ(entries.at(9), QStringLiteral("UNI Univeristy"));
    EXPECT_EQ(students::outcome_index(entries, QStringLiteral("UNM")), 18);
    EXPECT_EQ(students::outcome_index(entries, QStringLiteral("unm")), -1) << "letter case counts";
    // The code has to fill the three characters that start an entry: "UN" is the beginning of UNM
    // and of UNI but matches neither. No match, an empty code included, gives -1.
    EXPECT_EQ(students::outcome_index(entries, QStringLiteral("UN")), -1);
    EXPECT_EQ(students::outcome_index(entries, QString()), -1);
    EXPECT_EQ(students::outcome_index({QStringLiteral("AB")}, QStringLiteral("AB ")), 0) << "a short entry padded";

    // Dates are read day first. 03/04/2015 is 3 April, a Friday; read month first it would be 4
    // March, a Wednesday.
    EXPECT_EQ(students::weekday_name(QStringLiteral("03/04/2015")), QStringLiteral("Friday"));
    EXPECT_EQ(students::weekday_name(QStringLiteral("06/04/2015")), QStringLiteral("Monday"));
    // The text has 42 characters, so a limit of 40 takes off the final "es". The cut goes by
    // length and does not look for the end of a word.
    EXPECT_EQ(students::stored_cut(QStringLiteral("Electricity, Gas, Water and Waste Services"), 40),
              QStringLiteral("Electricity, Gas, Water and Waste Servic"));
    // Blanks at both ends are removed even when the text is well under its limit, while the blank
    // between the words stays.
    EXPECT_EQ(students::stored_cut(QStringLiteral("  3 weeks "), 50), QStringLiteral("3 weeks"));
    // The stored code is the first three characters of the entry, and a shorter one is filled with
    // blanks to three. This matches the padding in the lookup above, where "AB " finds the entry
    // "AB".
    EXPECT_EQ(students::stored_outcome_code(QStringLiteral("UNM Unemployed")), QStringLiteral("UNM"));
    EXPECT_EQ(students::stored_outcome_code(QStringLiteral("X")), QStringLiteral("X  "));
    // An employer left empty becomes key 0, the same value the row tests below store for a
    // placement without an employer.
    EXPECT_EQ(students::employer_key(QString()), 0);
    EXPECT_EQ(students::employer_key(QStringLiteral("17")), 17);
}

// ---------------------------------------------------------------- the row in the year database

class PlacementRow : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the year file is prepared on top of what it sets up.
        // The student is inserted before any placement, since a placement is refused when its
        // student does not exist.
        ProgramFolderTest::SetUp();
        file_ = prepared_year(2026);
        d_ = db::Database::open(file_);
        d_->execute(QStringLiteral("Insert into [Students] ([Family name], [First names]) values ('Ngata', 'Aroha')"));
        student_ = d_->lastInsertKey();
        // Reported errors are collected by procedure name, so a test can tell an error that was
        // reported from one that was thrown to the caller.
        errors::set_observer([this](const errors::Report& r) { reports_ << r.procedure; });
    }
    void TearDown() override
    {
        // The connection is closed before the base class clears up, the reverse of the order in
        // SetUp.
        d_.reset();
        ProgramFolderTest::TearDown();
    }

    // Builds the least a placement needs in these tests. Columns not set here are left to the
    // database, which is how the first test comes to see column defaults.
    students::PlacementFields fields(const QString& title)
    {
        students::PlacementFields f;
        f.set(students::pcEmployer, 0);
        f.set(students::pcTitle, title);
        f.set(students::pcArea, QStringLiteral("Construction"));
        f.set(students::pcWithdrawn, 0);
        return f;
    }
    // Runs SQL whose first value is a number. The fallback of -1 cannot be mistaken for a row
    // count, so a query that yields no number fails a comparison with 0 or 1.
    long long count(const QString& sql) { return d_->scalar(sql).longOr(-1); }

    QString file_;
    std::unique_ptr<db::Database> d_;
    std::int64_t student_ = 0;
    QStringList reports_;
};

TEST_F(PlacementRow, NewRowWithOneAuditLineEditedRowWithNone)
{
    // The key -999 asks for a new row, as 0 does in the tests further down. The call returns the
    // key the database gave it, which is needed to edit the row later.
    const std::int64_t key = students::store_placement(*d_, -999, student_, fields(QStringLiteral("Builder")),
                                                       QStringLiteral("admin"), QStringLiteral("Ngata, Aroha"));
    EXPECT_GT(key, 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Audit Trail] where [Action] = 'Added placement Builder' "
                                   "and [Student] = 'Ngata, Aroha' and [User] = 'admin'")),
              1);
    auto f = fields(QStringLiteral("Builder's mate"));
    f.write[students::pcArea] = false;   // kept as stored
    // An edit returns the key it was given. The apostrophe in the new title would end a quoted SQL
    // text early if the title were pasted into the statement.
    EXPECT_EQ(students::store_placement(*d_, key, student_, f, QStringLiteral("admin"), QString()), key);
    const auto row = students::read_placement(*d_, key);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text[students::pcTitle], QStringLiteral("Builder's mate"));
    EXPECT_EQ(row->text[students::pcArea], QStringLiteral("Construction"));
    // The fields never named the student: the column is filled from the student key passed beside
    // them.
    EXPECT_EQ(row->text[students::pcStudent], QString::number(student_));
    EXPECT_EQ(row->text[students::pcOCEducation], QStringLiteral("School - Corvale")) << "the column's default";
    EXPECT_EQ(row->text[students::pcTPF], QStringLiteral("N"));
    // The one line is from the first save, so the edit added none.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Audit Trail]")), 1);
}

TEST_F(PlacementRow, AFailedSaveOrDeleteLeavesNothing)
{
    // A title over its 50 characters: no row and no audit line.
    EXPECT_THROW(students::store_placement(*d_, -999, student_, fields(QString(51, QLatin1Char('T'))),
                                           QStringLiteral("admin"), QStringLiteral("Ngata, Aroha")),
                 db::Error);
    // The row and its audit line stand or fall together, so both tables are expected to be empty
    // after the refused save.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placements]")), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Audit Trail]")), 0);

    // A row deleted meanwhile cannot be rewritten.
    const std::int64_t key = students::store_placement(*d_, 0, student_, fields(QStringLiteral("Chef")),
                                                       QStringLiteral("admin"), QString());
    d_->execute(QStringLiteral("Delete from [Placements] where [ID] = ?"), {db::Value(static_cast<long long>(key))});
    // A rewrite that finds no row has to fail. Quietly succeeding would lose the user's edit, and
    // inserting instead would bring back a placement someone had deleted, which the count below
    // rules out.
    EXPECT_THROW(students::store_placement(*d_, key, student_, fields(QStringLiteral("Chef")), QStringLiteral("admin"),
                                           QString()),
                 db::Error);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placements]")), 0);

    // Another copy of the program holding a write lock: the delete changes nothing.
    const std::int64_t kept = students::store_placement(*d_, 0, student_, fields(QStringLiteral("Kept")),
                                                        QStringLiteral("admin"), QString());
    students::store_placement_units(*d_, student_, kept,
                                    {students::UnitRow{QStringLiteral("10000"), QStringLiteral("2")}});
    // The saves of Chef and Kept have already left audit lines, so the count is taken now and
    // compared later, not checked against zero.
    const long long audits = count(QStringLiteral("Select count(*) from [Audit Trail]"));
    auto other = db::Database::open(file_);
    // With no waiting time a locked database fails at once. Otherwise the delete would sit out the
    // timeout before throwing.
    other->setBusyTimeout(0);
    d_->setBusyTimeout(0);
    // This transaction has to stay open until the delete has thrown, as the rollback is what frees
    // the lock for the second attempt.
    other->beginTrans();
    EXPECT_THROW(students::delete_placement(*d_, kept, student_, QStringLiteral("Kept"), QStringLiteral("admin"),
                                            QString()),
                 db::Error);
    other->rollback();
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placements]")), 1);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placement units]")), 1);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Audit Trail]")), audits);

    // Released: the same delete goes through, standards and audit line with it.
    students::delete_placement(*d_, kept, student_, QStringLiteral("Kept"), QStringLiteral("admin"), QString());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placements]")), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placement units]")), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Audit Trail] where [Action] = 'Deleted placement Kept'")), 1);
    // The lock failure reached the caller as an exception, and was not also reported on the way.
    // Reporting it in both places would show the user the same error twice.
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char(',')).toStdString();
}

// Two copies of the program delete the same placement, one after the
// other: the placement, its standards and one audit line go, and the second
// delete is told that it found nothing to delete.
TEST_F(PlacementRow, APlacementDeletedTwiceIsAuditedOnce)
{
    const std::int64_t key = students::store_placement(*d_, 0, student_, fields(QStringLiteral("Chef")),
                                                       QStringLiteral("admin"), QString());
    students::store_placement_units(*d_, student_, key,
                                    {students::UnitRow{QStringLiteral("10000"), QStringLiteral("2")}});
    auto other = db::Database::open(file_);
    // The result tells whether a row was really deleted: true for the first connection, false for
    // the second, which still believes the placement is there.
    EXPECT_TRUE(students::delete_placement(*other, key, student_, QStringLiteral("Chef"), QStringLiteral("other"),
                                           QString()));
    EXPECT_FALSE(students::delete_placement(*d_, key, student_, QStringLiteral("Chef"), QStringLiteral("admin"),
                                            QString()));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placements]")), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placement units]")), 0);
    // The audit line depends on a row having been deleted, so the second attempt writes none even
    // though it raises no error.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Audit Trail] where [Action] = 'Deleted placement Chef'")), 1);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char(',')).toStdString();
}

// The audit line of a delete: one the database refuses is reported and the
// delete goes on; a failure that undoes the whole transaction (as a full
// disk does) deletes nothing and is left to the caller to report once.
TEST_F(PlacementRow, AnAuditLineFailingUndoesTheDeleteOnlyWhenItIsNoRefusal)
{
    // The word in raise is put into the trigger below. In SQLite "abort" undoes only the failing
    // statement and leaves the transaction open, so the delete can still be committed, while
    // "rollback" ends the transaction and takes the finished deletes with it.
    struct Case {
        const char* what;
        const char* raise;
        bool deleted;
        int reports;
    };
    const Case cases[] = {
        {"the line refused", "abort", true, 1},
        {"the transaction undone", "rollback", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.clear();
        const std::int64_t key = students::store_placement(*d_, 0, student_, fields(QStringLiteral("Cafe")),
                                                           QStringLiteral("admin"), QString());
        students::store_placement_units(*d_, student_, key,
                                        {students::UnitRow{QStringLiteral("10000"), QStringLiteral("2")}});
        // The trigger is created after the placement is stored, because storing writes an audit
        // line too and would run into it.
        d_->execute(QStringLiteral("Create trigger no_audit before insert on [Audit Trail] begin select raise(%1, "
                                   "'no audit'); end")
                        .arg(QString::fromLatin1(c.raise)));
        // A reported error opens a message that waits for an answer, so one OK is lined up for
        // each report expected. The rollback case expects none.
        for (int i = 0; i < c.reports; ++i)
            ui::script::answer(ui::vbOK);   // the error report
        bool thrown = false;
        try {
            students::delete_placement(*d_, key, student_, QStringLiteral("Cafe"), QStringLiteral("admin"), QString());
        } catch (const db::Error&) {
            thrown = true;
        }
        // Dropped before the checks and the next round: a trigger left in place would make the
        // next Create fail on its name and would block the audit line of the next save.
        d_->execute(QStringLiteral("Drop trigger no_audit"));
        EXPECT_EQ(thrown, !c.deleted);
        EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placements]")), c.deleted ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placement units]")), c.deleted ? 0 : 1);
        EXPECT_EQ(reports_.size(), c.reports);
        // The rollback case leaves its rows behind. Emptying both tables lets each round count
        // from zero.
        d_->execute(QStringLiteral("Delete from [Placement units]"));
        d_->execute(QStringLiteral("Delete from [Placements]"));
    }
}

TEST_F(PlacementRow, AStudentDeletedByAnotherCopyTakesNothing)
{
    const std::int64_t key = students::store_placement(*d_, 0, student_, fields(QStringLiteral("Chef")),
                                                       QStringLiteral("admin"), QStringLiteral("Ngata, Aroha"));
    // Another copy of the program, in a process of its own, deletes the student.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sqlite3"),
                                {file_, QStringLiteral("delete from Students where ID = %1").arg(student_)}),
              0);
    const students::UnitRow unit{QStringLiteral("10000"), QStringLiteral("2")};
    // Each write is wrapped in a function so that it runs inside the try block of the loop and not
    // while the table is being built.
    const struct {
        const char* write;
        std::function<void()> run;
    } cases[] = {
        {"a new placement",
         [&] { students::store_placement(*d_, 0, student_, fields(QStringLiteral("Barista")), QStringLiteral("admin"),
                                         QStringLiteral("Ngata, Aroha")); }},
        {"a stored placement",
         [&] { students::store_placement(*d_, key, student_, fields(QStringLiteral("Cook")), QStringLiteral("admin"),
                                         QString()); }},
        {"standards", [&] { students::store_placement_units(*d_, student_, key, {unit}); }},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            // Reached only when the write did not throw. The message names the write, as the three
            // share this loop.
            ADD_FAILURE() << c.write << " was stored for a student no longer there";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("The student is no longer in the database")))
                << c.write << ": " << e.description().toStdString();
        }
        // A refused write must close its own transaction. One left open would nest the following
        // writes inside it, and could keep its lock on the file.
        EXPECT_EQ(d_->transactionDepth(), 0) << c.write;
    }
    // The result is read from another process, which sees committed data only. "Chef" shows that
    // neither Barista nor Cook was stored, 0 that no standards were, and 1 that only the first
    // save left an audit line.
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {file_, QStringLiteral("select group_concat(Title) from Placements; "
                                                                  "select count(*) from [Placement units]; "
                                                                  "select count(*) from [Audit Trail]")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), QStringLiteral("Chef\n0\n1\n"));
}

TEST_F(PlacementRow, StandardsRewrittenByUnitAndTheTitleTestIgnoresCase)
{
    const std::int64_t key = students::store_placement(*d_, 0, student_, fields(QStringLiteral("Māori Arts")),
                                                       QStringLiteral("admin"), QString());
    students::UnitRow a{QStringLiteral("10000"), QStringLiteral("2"), QStringLiteral("Title")};
    a[11] = QStringLiteral("Yes");
    // Only the unit number is filled in. A row without a version is passed over when the standards
    // are stored, which is why a single row is counted below.
    students::UnitRow noVersion{QStringLiteral("9999")};
    students::store_placement_units(*d_, student_, key, {a, noVersion});
    a[2] = QStringLiteral("New title");
    // No stored keys are passed, so the row is found by its placement and unit number and
    // rewritten. Had it been inserted again, the count would be 2.
    students::store_placement_units(*d_, student_, key, {a});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placement units]")), 1);
    EXPECT_EQ(d_->scalar(QStringLiteral("Select [Title] from [Placement units]")).text(), QStringLiteral("New title"));
    EXPECT_EQ(count(QStringLiteral("Select [Paid] from [Placement units]")), -1);

    // The capital Ā has to match the small ā. SQLite's built-in case folding covers ASCII letters
    // only, so a plain comparison without case in SQL would miss this title.
    EXPECT_TRUE(students::has_placement_titled(*d_, student_, QStringLiteral("MĀORI ARTS")));
    // Folding the case does not drop the macron, so "Maori" is a different word from "Māori". The
    // next check shows that the title counts for its own student only.
    EXPECT_FALSE(students::has_placement_titled(*d_, student_, QStringLiteral("Maori Arts ")));
    EXPECT_FALSE(students::has_placement_titled(*d_, student_ + 1, QStringLiteral("Māori Arts")));
}

TEST_F(PlacementRow, AStandardsRowNamingItsStoredRowRewritesThatRow)
{
    const std::int64_t mine = students::store_placement(*d_, 0, student_, fields(QStringLiteral("Mine")),
                                                        QStringLiteral("admin"), QString());
    const std::int64_t other = students::store_placement(*d_, 0, student_, fields(QStringLiteral("Other")),
                                                         QStringLiteral("admin"), QString());
    // The keys come back in the order of the rows passed in, one for each row, with 0 holding the
    // place of a row that was not written. Callers can therefore pair rows and keys by index.
    const auto first = students::store_placement_units(
        *d_, student_, mine,
        {students::UnitRow{QStringLiteral("10000"), QStringLiteral("2"), QStringLiteral("Ten")},
         students::UnitRow{QStringLiteral("9999")},
         students::UnitRow{QStringLiteral("20000"), QStringLiteral("1"), QStringLiteral("Twenty")}});
    ASSERT_EQ(first.size(), 3u);
    EXPECT_GT(first[0], 0);
    EXPECT_EQ(first[1], 0) << "a row without a version is not written";
    // This row belongs to the other placement and supplies a key that is real but foreign to the
    // one rewritten next.
    const auto elsewhere = students::store_placement_units(
        *d_, student_, other, {students::UnitRow{QStringLiteral("30000"), QStringLiteral("1"), QStringLiteral("Thirty")}});

    // Row 10000 renumbered 11111 through its key; a key of another
    // placement's row is not followed: the row of its number is rewritten.
    students::UnitRow renumbered{QStringLiteral("11111"), QStringLiteral("2"), QStringLiteral("Eleven")};
    students::UnitRow stale{QStringLiteral("20000"), QStringLiteral("3"), QStringLiteral("Twenty again")};
    // The last list pairs each row with the stored row it came from. Eleven follows first[0], so
    // unit 10000 becomes 11111 in place. The second key belongs to the other placement, so unit
    // 20000 is looked up by number and found at first[2], and that is the key returned.
    const auto again = students::store_placement_units(*d_, student_, mine, {renumbered, stale}, {first[0], elsewhere[0]});
    EXPECT_EQ(again, (std::vector<std::int64_t>{first[0], first[2]}));
    // Ordering by key makes the rows comparable as a list, and reading the whole table shows that
    // no extra row was added.
    auto rs = d_->openRecordset(QStringLiteral("Select [Id], [Placement ID], [Unit], [Version], [Title] from "
                                               "[Placement units] order by [Id]"));
    QStringList rows;
    for (; !rs->eof(); rs->moveNext())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(rs->field(0).text(), rs->field(1).text(), rs->field(2).text(), rs->field(3).text(),
                         rs->field(4).text());
    // Unit 20000 goes from version 1 to 3 in the same row, so the version takes no part in finding
    // it. Thirty keeps its text and its placement although its key was passed in.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("%1 %2 11111 2 Eleven").arg(first[0]).arg(mine),
                                 QStringLiteral("%1 %2 20000 3 Twenty again").arg(first[2]).arg(mine),
                                 QStringLiteral("%1 %2 30000 1 Thirty").arg(elsewhere[0]).arg(other)}));
}

}  // namespace
