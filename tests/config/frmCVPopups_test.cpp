// The pick-list editor: the protocol each caller follows, the rewrite of the
// list's row at every change, the entries it refuses, "Use Areas of Study",
// and a failed rewrite that must leave the stored list whole.
#include "config_fixture.h"

#include "config/categories.h"
#include "config/picklist.h"
#include "platform/ui/grid.h"
#include "support/answers.h"
#include "support/caption_fit.h"
#include "support/refused_write.h"

#include <QRegularExpression>
#include <QTest>

using namespace basCV;
using namespace config_testing;

namespace {

// Exercises the pick-list editor from outside: a test seeds a list's row in the Defaults table,
// registers code to run when the editor shows, and then opens the editor through one of its
// callers. The registered code types entries, picks rows and clicks buttons, while the message
// boxes this raises are answered from replies scripted beforehand. Both therefore have to be in
// place before the step that needs them. By the time the opening call returns the editor has
// closed, so the checks after it look at the final row, the messages shown and the caller's boxes.
// The last test needs no editor and checks only how a list is split into entries and joined again.
class PickListTest : public ConfigTest {
protected:
    // Gives the entries from top to bottom, so a comparison with the result checks their order as
    // well as their presence.
    static QStringList items(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static QStringList items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Replaces whatever the entry box holds, then sends Return to the box itself, which is what
    // makes the editor take the entry. Text set without the Return stays pending and raises the
    // "Save ...?" question on leaving.
    static void type_entry(frmCVPopups* d, const QString& text)
    {
        d->txtNew->setText(text);
        QTest::keyClick(d->txtNew, Qt::Key_Return);
    }
};

// One scripted session is run for each caller, so a difference between callers shows up as data in
// the table and not as separate code. Each session adds "Walk" by Return and "Zed" by the question
// on leaving.
TEST_F(PickListTest, EditorFollowsTheProtocolOfEachCaller)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    auto* employersPage = new FakePage(true);
    w->install_register_page(config::kEmployersPage, employersPage);
    QWidget employersWindow;
    auto* areaBox = new QComboBox(&employersWindow);
    areaBox->setEditable(true);
    QWidget studentsWindow;
    QComboBox transport0(&studentsWindow), transport1(&studentsWindow), relat0(&studentsWindow), relat1(&studentsWindow);
    for (QComboBox* c : {&transport0, &transport1, &relat0, &relat1})
        c->setEditable(true);
    // Builds the callback a caller hands to the editor for reloading its boxes. The box pointers
    // and the list name are captured by copy because the callback runs after this lambda has
    // returned. A list that cannot be read gives empty boxes.
    auto refill = [](std::vector<QComboBox*> boxes, QString list) {
        return [boxes, list] {
            for (QComboBox* c : boxes) {
                c->clear();
                c->addItems(config::read_list(list).value_or(QStringList{}));
            }
        };
    };

    // One caller's expectations. The list name selects the row and appears in the title, while the
    // noun appears only in the prompt for a new entry, so the two may differ, as "Categories" and
    // "Area" do.
    struct Caller {
        const char* name;
        QString list;
        QString noun;
        QString storedBefore;        // "" for no row
        std::vector<QComboBox*> boxes;
        std::function<void()> open;
        QStringList shownFirst;      // the entries the editor opens with
        bool areas;                  // "Use Areas of Study" offered
        QString storedAfter;
    };
    const Caller callers[] = {
        {"configuration window", QStringLiteral("Categories"), QStringLiteral("Category"), QStringLiteral("Retail|Farming|"),
         {employersPage->box}, [employersPage] { employersPage->button->click(); },
         {"Farming", "Retail"}, true, QStringLiteral("Farming|Retail|Walk|Zed|")},
        {"employers window", QStringLiteral("Categories"), QStringLiteral("Area"), QString(), {areaBox},
         [&] {
             // The same list as the configuration window edits, but under the noun "Area". With no
             // row stored, the editor opens empty.
             config::edit_categories(&employersWindow, areaBox, QStringLiteral("Area"), [&] { config::load_categories(areaBox); });
         },
         {}, true, QStringLiteral("Walk|Zed|")},
        {"students window, transport", QStringLiteral("Transport"), QStringLiteral("Transport"), QString(),
         {&transport0, &transport1},
         [&] {
             config::edit_pick_list(&studentsWindow, {QStringLiteral("Transport"), QStringLiteral("Transport"), QString(),
                                                      {&transport0, &transport1},
                                                      refill({&transport0, &transport1}, QStringLiteral("Transport"))});
         },
         {}, false, QStringLiteral("Walk|Zed|")},
        {"students window, relationships", QStringLiteral("Emergency relationships"), QStringLiteral("Relationship"),
         QString(), {&relat0, &relat1},
         [&] {
             // The third value supplies the entries when the list has no row. The editor shows
             // them sorted, and the first change writes them out with the new entry, so they end
             // up in the stored row: "Caregiver|Father|Mother|Walk|Zed|".
             config::edit_pick_list(&studentsWindow,
                                    {QStringLiteral("Emergency relationships"), QStringLiteral("Relationship"),
                                     QStringLiteral("Mother|Father|Caregiver|"), {&relat0, &relat1},
                                     refill({&relat0, &relat1}, QStringLiteral("Emergency relationships"))});
         },
         {"Caregiver", "Father", "Mother"}, false, QStringLiteral("Caregiver|Father|Mother|Walk|Zed|")},
    };
    for (const Caller& c : callers) {
        SCOPED_TRACE(c.name);
        // The first two callers share the Categories row. Without this delete the second would
        // open with the four entries left by the first instead of none.
        sql(QStringLiteral("Delete from [Defaults] where [Description] = '%1'").arg(c.list));
        if (!c.storedBefore.isEmpty())
            store(c.list, c.storedBefore);
        // This text is no entry of the list, and refilling a box replaces its text. Finding it
        // again after the session shows that it was put back once the entries had been reloaded.
        for (QComboBox* b : c.boxes)
            b->setEditText(QStringLiteral("shown before"));
        // Forgets the messages of the previous caller, as the check below expects exactly one.
        ui::script::clear_shown();
        QStringList seen;
        // Only registers the code; it runs inside c.open() further down. The entries are copied
        // out to be compared after the editor has gone.
        when_editor_shown([&](frmCVPopups* d) {
            testing_support::expect_captions_fit(d);
            seen = items(d->lstUpdate);
            EXPECT_EQ(d->lblUpdate->text(), QStringLiteral("Maintenance of ") + c.list);
            EXPECT_EQ(d->lblNewdetail->text(), QStringLiteral("Enter a new ") + c.noun);
            EXPECT_EQ(d->cmdAreas->isVisible(), c.areas);
            EXPECT_EQ(config::sPopuplist, c.list);
            EXPECT_EQ(config::sPopupitem, c.noun);
            EXPECT_EQ(d->focusWidget(), d->txtNew);
            type_entry(d, QStringLiteral("Walk"));
            // An accepted entry empties the box, ready for the next one.
            EXPECT_EQ(d->txtNew->text(), QString());
            d->txtNew->setText(QStringLiteral("Zed"));   // left in the box
            d->cmdFinished->click();
        });
        // Queued before opening, because the question comes up while c.open() is still running.
        ui::script::answer(ui::vbYes);   // "Save Zed?"
        c.open();
        EXPECT_EQ(seen, c.shownFirst);
        EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save Zed?")});
        EXPECT_EQ(sqlite3_reads(c.list), c.storedAfter);
        for (QComboBox* b : c.boxes) {
            // The box has to hold the stored entries in stored order, so a reload made before the
            // last entry was written would fail here for want of "Zed".
            EXPECT_EQ(items(b), config::split_list(c.storedAfter)) << "the caller's box was not refilled";
            EXPECT_EQ(b->currentText(), QStringLiteral("shown before"));
        }
    }
}

TEST_F(PickListTest, EveryChangeRewritesTheRowInAlphabeticalOrder)
{
    QComboBox box;
    box.setEditable(true);
    // Two rows of the name in another spelling collapse into the caller's.
    sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Transport'"));
    // Both rows differ from the caller's "Transport" only in case. The one inserted first supplies
    // the entries, and "Old" from the other is lost at the first rewrite.
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('TRANSPORT', 'Train|')"));
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('transport', 'Old|')"));
    when_editor_shown([&](frmCVPopups* d) {
        EXPECT_EQ(items(d->lstUpdate), QStringList{QStringLiteral("Train")}) << "the first row is read";
        type_entry(d, QStringLiteral("walk"));
        // The filter ignores case, so a leftover row in either old spelling would appear as an
        // extra element. One row in the caller's spelling is all that may remain.
        EXPECT_EQ(all_settings().filter(QRegularExpression(QStringLiteral("^transport="),
                                                           QRegularExpression::CaseInsensitiveOption)),
                  QStringList{QStringLiteral("Transport=Train|walk|")});
        type_entry(d, QStringLiteral("Bus"));
        type_entry(d, QStringLiteral("Car"));
        type_entry(d, QStringLiteral("Bus"));   // a repeat is kept
        EXPECT_EQ(rows(QStringLiteral("Transport")), QStringList{QStringLiteral("Bus|Bus|Car|Train|walk|")});
        // A bar would split the entry: refused, the text stays to be put right.
        ui::script::answer(ui::vbOK);
        // Stored as typed, this would be read back as two entries, "Bike" and "Scooter".
        type_entry(d, QStringLiteral("Bike|Scooter"));
        EXPECT_EQ(d->txtNew->text(), QStringLiteral("Bike|Scooter"));
        EXPECT_EQ(rows(QStringLiteral("Transport")), QStringList{QStringLiteral("Bus|Bus|Car|Train|walk|")});
        // Choosing an entry offers to delete it.
        ui::script::answer(ui::vbNo);
        // Row 2 is "Car", counting from 0 in Bus, Bus, Car, Train, walk. The answer is queued
        // first because the question is raised from within the selection itself.
        d->lstUpdate->setCurrentRow(2);
        EXPECT_EQ(rows(QStringLiteral("Transport")), QStringList{QStringLiteral("Bus|Bus|Car|Train|walk|")});
        ui::script::answer(ui::vbYes);
        // Qt signals no change when the row set is already the current one, so a second question
        // can come only if the editor gave up the selection after the No.
        d->lstUpdate->setCurrentRow(2);   // the same entry again
        EXPECT_EQ(rows(QStringLiteral("Transport")), QStringList{QStringLiteral("Bus|Bus|Train|walk|")});
        // Four entries are left: Bus, Bus, Train and walk. Each Yes removes the top one and moves
        // the next up to row 0, so the fourth pass empties the list.
        for (int i = 0; i < 4; ++i) {
            ui::script::answer(ui::vbYes);
            d->lstUpdate->setCurrentRow(0);
        }
        // An emptied list keeps its row and is stored as a single blank. Reading it then gives a
        // list without entries, not a missing list, which is what the next line relies on.
        EXPECT_EQ(sqlite3_reads(QStringLiteral("Transport")), QStringLiteral(" "));
        EXPECT_TRUE(config::read_list(QStringLiteral("Transport"))->isEmpty());
        type_entry(d, QStringLiteral("Walk"));
        // Left in the box without Return and answered No, so only "Walk" reaches the row in the
        // end.
        d->txtNew->setText(QStringLiteral("Ferry"));
        ui::script::answer(ui::vbNo);   // "Save Ferry?"
    });
    // Opened without a parent window and without a reload callback; the editor has to work without
    // either.
    config::edit_pick_list(nullptr, {QStringLiteral("Transport"), QStringLiteral("Transport"), QString(), {&box}, {}});
    // One question answered No, one answered Yes for "Car", and four from the loop make six.
    EXPECT_EQ(message_boxes().filter(QStringLiteral("Delete")).size(), 6);
    EXPECT_EQ(message_boxes().first(), QStringLiteral("An entry cannot contain the character \"|\": it separates the "
                                                      "entries of the list.\rPlease remove it from \"Bike|Scooter\"."));
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Save Ferry?"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Transport")), QStringLiteral("Walk|"));
}

// Nothing typed is refused but a bar: Enter in the empty box adds an empty
// entry, which sorts first and is read back as one; blanks are kept as
// typed; a text of blanks left in the box is offered like any other.
TEST_F(PickListTest, AnEmptyOrBlankEntryIsAnEntryLikeAnyOther)
{
    store(QStringLiteral("Transport"), QStringLiteral("Bus|Car|"));
    when_editor_shown([&](frmCVPopups* d) {
        // The empty entry is stored as nothing followed by its bar, hence the leading bar in
        // "|Bus|Car|".
        type_entry(d, QString());
        EXPECT_EQ(items(d->lstUpdate), (QStringList{"", "Bus", "Car"}));
        EXPECT_EQ(sqlite3_reads(QStringLiteral("Transport")), QStringLiteral("|Bus|Car|"));
        type_entry(d, QStringLiteral("  Train"));
        EXPECT_EQ(d->txtNew->text(), QString());
        d->txtNew->setText(QStringLiteral("  "));   // left in the box
        d->cmdFinished->click();
    });
    // The three blanks in the question are the one after "Save" and the two that were typed.
    ui::script::answer(ui::vbYes);   // "Save   ?"
    config::edit_pick_list(nullptr, {QStringLiteral("Transport"), QStringLiteral("Transport"), QString(), {}, {}});
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("Save   ?")});
    const QString stored = sqlite3_reads(QStringLiteral("Transport"));
    // Only the place of the empty entry is pinned down. The two entries that begin with blanks are
    // checked below for presence, not for position.
    EXPECT_TRUE(stored.startsWith(QLatin1Char('|'))) << stored.toStdString();
    QStringList entries = config::split_list(stored);
    EXPECT_EQ(entries.size(), 5);
    for (const char* e : {"", "  ", "  Train", "Bus", "Car"})
        EXPECT_TRUE(entries.contains(QString::fromLatin1(e))) << e;
    EXPECT_EQ(config::read_list(QStringLiteral("Transport")), entries) << "readers offer the empty entry too";
}

// The pick list, the grid's generic sort and the database put names in one
// and the same order: case and macrons set aside ("Ōtaki" among the O's).
TEST_F(PickListTest, ThePickListTheGridAndTheDatabaseShareOneOrder)
{
    // The sample mixes capitals, macrons and an apostrophe. "Ōtaki" and "ōtaki" count as equal in
    // this order, so they stay in the order in which they were entered.
    const QStringList towns = {"Paeroa", "Ōtaki", "opotiki", "Oamaru", "Ōhope", "Otorohanga", "O'Brien", "ōtaki"};
    const QStringList expected = {"O'Brien", "Oamaru", "Ōhope", "opotiki", "Ōtaki", "ōtaki", "Otorohanga", "Paeroa"};

    // The pick-list editor, an entry at a time.
    store(QStringLiteral("Towns"), QStringLiteral(" "));
    QStringList listed;
    when_editor_shown([&](frmCVPopups* d) {
        // The list is sorted again at each entry, so the final order has to come out right from a
        // series of insertions and not from one sort at the end.
        for (const QString& t : towns)
            type_entry(d, t);
        listed = items(d->lstUpdate);
    });
    config::edit_pick_list(nullptr, {QStringLiteral("Towns"), QStringLiteral("Towns"), QString(), {}, {}});
    EXPECT_EQ(listed, expected);

    // The database, ordering a text column.
    for (const QString& t : towns)
        sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('%1', 'town')")
                .arg(QString(t).replace(QLatin1Char('\''), QStringLiteral("''"))));
    auto d = db::Database::open(year_);
    // The Detail value separates these rows from the settings in the same table. Ordering by ID as
    // well settles the tie between "Ōtaki" and "ōtaki" by insertion, to match the other two
    // orders.
    auto rs = d->openRecordset(
        QStringLiteral("Select [Description] from [Defaults] where [Detail] = 'town' order by [Description], [ID]"));
    QStringList ordered;
    for (; !rs->eof(); rs->moveNext())
        ordered << rs->field(0).text();
    EXPECT_EQ(ordered, expected);

    // The grid's generic sort.
    ui::FlexGrid grid;
    grid.setCols(1);
    // Row 0 is there before the towns are added, so they start at row 1, and the reading loop
    // below starts there too.
    grid.setRows(1);
    for (const QString& t : towns)
        grid.AddItem(t);
    // The sort works on the current column, so the column is set first.
    grid.setCol(0);
    grid.Sort(ui::FlexGrid::flexSortGenericAscending);
    QStringList sorted;
    for (int r = 1; r < grid.Rows(); ++r)
        sorted << grid.TextMatrix(r, 0);
    EXPECT_EQ(sorted, expected);
}

TEST_F(PickListTest, UseAreasOfStudyReplacesTheCategories)
{
    // The expected entries come from the year file's own row, so the test does not depend on the
    // wording of the official list.
    const QStringList official = config::split_list(rows(QStringLiteral("Areas of Study")).value(0));
    ASSERT_FALSE(official.isEmpty()) << "the upgraded year has no areas of study";
    // The list box keeps its entries in alphabetical order, whatever order
    // the official list gives them in.
    QStringList areas = official;
    areas.sort(Qt::CaseInsensitive);
    ASSERT_NE(areas, official) << "the official list is already in order: this case shows nothing";
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    auto* employersPage = new FakePage(true);
    w->install_register_page(config::kEmployersPage, employersPage);
    store(QStringLiteral("Categories"), QStringLiteral("Retail|"));
    // The row was written behind the window's back, so its box has to be reloaded before the
    // starting state can be checked.
    w->load_categories();
    EXPECT_EQ(items(employersPage->box), QStringList{QStringLiteral("Retail")});
    const QString question = QStringLiteral("This will remove any Categories you have already set up and replace them "
                                            "with the official Areas of Study\rAre you SURE that you wish to proceed?");

    when_editor_shown([&](frmCVPopups* d) {
        // No has to leave both the editor's entries and the stored row alone; the same click
        // answered Yes then replaces both.
        ui::script::answer(ui::vbNo);
        d->cmdAreas->click();
        EXPECT_EQ(items(d->lstUpdate), QStringList{QStringLiteral("Retail")});
        EXPECT_EQ(rows(QStringLiteral("Categories")), QStringList{QStringLiteral("Retail|")});
        ui::script::answer(ui::vbYes);
        d->cmdAreas->click();
        EXPECT_EQ(items(d->lstUpdate), areas);
        EXPECT_EQ(items(employersPage->box), areas) << "the window's box is reloaded while the editor is open";
    });
    employersPage->button->click();
    EXPECT_EQ(message_boxes(), (QStringList{question, question}));
    // The row is written in the editor's alphabetical order, not in the order of the official
    // list.
    EXPECT_EQ(rows(QStringLiteral("Categories")), QStringList{config::join_list(areas)});

    // No areas of study: the categories become the empty list.
    sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Areas of Study'"));
    when_editor_shown([&](frmCVPopups* d) {
        ui::script::answer(ui::vbYes);
        d->cmdAreas->click();
    });
    // The editor is opened a second time, now with the official list's row gone. Yes still
    // replaces the categories, leaving the blank that stands for an empty list.
    employersPage->button->click();
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Categories")), QStringLiteral(" "));
    EXPECT_EQ(employersPage->box->count(), 0);
}

TEST_F(PickListTest, AFailedRewriteKeepsTheStoredListAndTheEditorsEntries)
{
    store(QStringLiteral("Transport"), QStringLiteral("Bus|Car|"));
    // The rewrite deletes the old row before it inserts the new one. In SQLite, ABORT undoes only
    // the statement that failed, so the old row survives only if the delete is undone together
    // with the refused insert.
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Defaults WHEN NEW.Description = 'Transport' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    when_editor_shown([&](frmCVPopups* d) {
        ui::script::answer(ui::vbOK);   // the error report
        type_entry(d, QStringLiteral("Walk"));
        EXPECT_EQ(items(d->lstUpdate), (QStringList{"Bus", "Car"}));
        // The refused text stays in the box, so it can be tried again without retyping.
        EXPECT_EQ(d->txtNew->text(), QStringLiteral("Walk"));
        // Two replies are used in order: Yes to the delete question, then OK to the report that
        // the rewrite failed.
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbOK);
        d->lstUpdate->setCurrentRow(0);
        EXPECT_EQ(items(d->lstUpdate), (QStringList{"Bus", "Car"}));
        // "Walk" is still in the box. Left there, it would raise a "Save Walk?" question for which
        // no answer is queued.
        d->txtNew->clear();
    });
    config::edit_pick_list(nullptr, {QStringLiteral("Transport"), QStringLiteral("Transport"), QString(), {}, {}});
    EXPECT_EQ(rows(QStringLiteral("Transport")), QStringList{QStringLiteral("Bus|Car|")});
    // One report for the refused addition and one for the refused deletion.
    EXPECT_EQ(testing_support::error_reports(), 2);
}

// A list's rewrite is one write: its first write (the old row deleted) or its
// last (the new row added) refused keeps the stored list whole, is told once
// and leaves the editor's entries as stored; with the file taking it the
// same entry is stored.
TEST_F(PickListTest, ARewriteRefusedAtItsFirstOrLastWriteKeepsTheStoredList)
{
    for (const char* refused : {"before delete on [Defaults] when old.[Description] = 'Transport'",
                                "before insert on [Defaults] when new.[Description] = 'Transport'"}) {
        SCOPED_TRACE(refused);
        // The trigger of the previous pass was dropped inside the editor, so this delete and the
        // store after it go through.
        sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Transport'"));
        store(QStringLiteral("Transport"), QStringLiteral("Bus|Car|"));
        // Installed only after the list is stored, since storing writes to the very row that the
        // trigger guards.
        sql(testing_support::refusing_trigger(QLatin1String(refused)));
        ui::script::clear_shown();
        when_editor_shown([&](frmCVPopups* d) {
            ui::script::answer(ui::vbOK);   // the error report
            type_entry(d, QStringLiteral("Walk"));
            EXPECT_EQ(items(d->lstUpdate), (QStringList{"Bus", "Car"}));
            EXPECT_EQ(rows(QStringLiteral("Transport")), QStringList{QStringLiteral("Bus|Car|")});
            // The editor stays open across the failure, so the same session shows both the refusal
            // and the successful second try.
            sql(QStringLiteral("Drop trigger refuse"));
            type_entry(d, QStringLiteral("Walk"));
            EXPECT_EQ(items(d->lstUpdate), (QStringList{"Bus", "Car", "Walk"}));
        });
        config::edit_pick_list(nullptr, {QStringLiteral("Transport"), QStringLiteral("Transport"), QString(), {}, {}});
        EXPECT_EQ(rows(QStringLiteral("Transport")), QStringList{QStringLiteral("Bus|Car|Walk|")});
        EXPECT_EQ(testing_support::error_reports(), 1) << "told once";
        // The error report is the only message: the second "Walk" was accepted and left the box
        // empty, so closing asks nothing.
        EXPECT_EQ(ui::script::shown().size(), 1u);
    }
}

// A text left in the entry box is offered as "Save <entry>?": Yes stores it,
// No drops it, and only No does. The question left by Escape or its close box
// brings the editor back with the text as typed, to be stored or dropped by
// the next answer.
TEST_F(PickListTest, ATextLeftInTheEntryBoxIsDroppedOnlyByNo)
{
    using testing_support::Answer;
    // Each case is a series of answers that ends in Yes or No, since only those two let the editor
    // go. Escape and Close each bring it back for one more answer.
    const struct {
        std::vector<Answer> answers;   // to "Save Walk?", one each time the editor is left
        QString stored;
    } cases[] = {
        {{Answer::Yes}, QStringLiteral("Bus|Walk|")},
        {{Answer::No}, QStringLiteral("Bus|")},
        {{Answer::Escape, Answer::Yes}, QStringLiteral("Bus|Walk|")},
        {{Answer::Escape, Answer::No}, QStringLiteral("Bus|")},
        {{Answer::Close, Answer::Yes}, QStringLiteral("Bus|Walk|")},
        {{Answer::Close, Answer::Escape, Answer::No}, QStringLiteral("Bus|")},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (Answer a : c.answers)
            names << QString::fromLatin1(testing_support::answer_name(a));
        SCOPED_TRACE(names.join(QStringLiteral(", ")).toStdString());
        store(QStringLiteral("Transport"), QStringLiteral("Bus|"));
        ui::script::clear_shown();
        QComboBox box;
        box.setEditable(true);
        QStringList typedWhenShown;
        // Each time the editor shows: what its entry box holds, then
        // "Finished" with the text left there, and the answer to the question.
        std::function<void(size_t)> leave = [&](size_t i) {
            when_editor_shown([&, i](frmCVPopups* d) {
                typedWhenShown << d->txtNew->text();
                // Typed only at the first showing. Later showings have to find the text already
                // there.
                if (i == 0)
                    d->txtNew->setText(QStringLiteral("Walk"));
                // Holds at every showing, so a question left by Escape or Close has stored
                // nothing.
                EXPECT_EQ(sqlite3_reads(QStringLiteral("Transport")), QStringLiteral("Bus|"));
                testing_support::give(c.answers[i]);
                // The next showing has to be registered before the click, because the editor may
                // come back while the same edit_pick_list call is still running.
                if (i + 1 < c.answers.size())
                    leave(i + 1);
                d->cmdFinished->click();
            });
        };
        leave(0);
        config::edit_pick_list(nullptr, {QStringLiteral("Transport"), QStringLiteral("Transport"), QString(), {&box},
                                         [&] { box.clear(); box.addItems(*config::read_list(QStringLiteral("Transport"))); }});
        // The box is empty at the first showing and holds "Walk" at each later one. Three answers
        // give "", "Walk", "Walk".
        QStringList expectTyped{QString()};
        while (expectTyped.size() < qsizetype(c.answers.size()))
            expectTyped << QStringLiteral("Walk");
        EXPECT_EQ(typedWhenShown, expectTyped) << "the editor comes back with the text as typed";
        // One question for each answer, so none is skipped and none is asked again after the final
        // Yes or No.
        EXPECT_EQ(message_boxes(), QStringList(qsizetype(c.answers.size()), QStringLiteral("Save Walk?")));
        EXPECT_EQ(sqlite3_reads(QStringLiteral("Transport")), c.stored);
        EXPECT_EQ(items(&box), config::split_list(c.stored));
    }
}

// Each bar ends an entry, so "Mother|Father||" has an empty third one. Text after the last bar
// counts as an entry unless it is blank: "A|B|trailing" gives three entries, "Bus|  " gives one.
TEST(PickListText, SplittingAndJoining)
{
    struct Case {
        const char* stored;
        QStringList entries;
    };
    const Case cases[] = {
        {"Bus|Car|Walk|", {"Bus", "Car", "Walk"}},
        {" ", {}},
        {"", {}},
        {"|Bus|", {"", "Bus"}},
        {"A|B|trailing", {"A", "B", "trailing"}},
        {"Mother|Father", {"Mother", "Father"}},
        {"Walk", {"Walk"}},
        {"Bus|  ", {"Bus"}},
        {"|", {""}},
        {"Mother|Father||", {"Mother", "Father", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config::split_list(QString::fromLatin1(c.stored)), c.entries) << c.stored;
    // The empty list is written as a blank and a list of one empty entry as a bar. The two have to
    // differ, or reading the row back could not tell them apart.
    EXPECT_EQ(config::join_list({}), QStringLiteral(" "));
    EXPECT_EQ(config::join_list({"Bus", "Car", "Walk"}), QStringLiteral("Bus|Car|Walk|"));
    EXPECT_EQ(config::join_list({""}), QStringLiteral("|"));
}

}  // namespace
