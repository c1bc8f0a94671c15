// The providers page: the grid in name order, choosing a provider, storing on
// leaving a box (numbers, codes carried into the placement standards, the
// name warning), adding, the key walk, and deleting with the use counts.
#include "config/AssessorsPage.h"
#include "config/ProvidersPage.h"
#include "config/providers.h"
#include "register_fixture.h"
#include "support/answers.h"
#include "support/caption_fit.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"

#include <functional>

using config::ProvidersPage;
using register_testing::RegisterTest;

namespace {

// Runs the providers page against a scratch year database: the helpers seed rows, page() shows and
// loads a page, and the tests then move focus, type and click as a user would. Leaving a box is
// what stores, so a focus() call is usually the save under test, and the results are read back
// from the boxes, the grid and the tables. Rows seeded after page() stay out of the grid until
// load() runs again. An answer is queued before the step that raises its message, and messages()
// empties the list it returns, so each check covers only what came since the last.
class ProvidersTest : public RegisterTest {
protected:
    // Returns the new row's [ID], the key that the page keeps in lCurrprovider and in the grid's
    // column 0. The code is an int here, while standard() and course() take text.
    qint64 provider(const QString& name, int code, int location, const QString& contact = {},
                    const QString& physical4 = {})
    {
        // The values are bound in the order of the column list, so a name such as O'Brien Training
        // needs no doubled apostrophe.
        return insert(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location], [Contact], "
                                     "[Physical4]) values (?, ?, ?, ?, ?)"),
                      {name, code, location, contact, physical4});
    }
    // The code is text so that a leading zero survives: "0225" and "225" are different stored
    // values. The rows differ only in provider, code and location, and no key is returned, so
    // tests tell them apart by insertion order.
    void standard(const QString& name, const QString& code, const QString& location)
    {
        insert(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Provider], [Code], "
                              "[Location]) values (1, 1, '1234', ?, ?, ?)"),
               {name, code, location});
    }
    // A course carries no location, so the delete count can match it by provider name and code
    // alone.
    void course(const QString& name, const QString& code)
    {
        insert(QStringLiteral("Insert into [Courses] ([Course], [Provider], [Code]) values ('Barista', ?, ?)"),
               {name, code});
    }
    // Gives one string for the row, its columns joined by "|", or an empty list once the key is
    // gone. Tests use it both for the content of a row and for whether it still exists.
    QStringList stored(qint64 key) const
    {
        return rows(QStringLiteral("Select * from [Providers] where [ID] = ?"), {key});
    }
    // The page is shown before it is loaded because focus, which drives the saving, needs a
    // visible window. The caller owns the page, which goes when the pointer leaves scope.
    std::unique_ptr<ProvidersPage> page()
    {
        auto p = std::make_unique<ProvidersPage>();
        show(p.get());
        p->load();
        return p;
    }
};

TEST_F(ProvidersTest, TheGridListsProvidersByNameAndAChoiceFillsEveryBox)
{
    // Seeded out of name order, so the grid cannot pass by listing the rows in key order.
    provider(QStringLiteral("waikato Polytech"), 6010, 1);
    const qint64 ara = provider(QStringLiteral("Ara Institute"), 6004, 2, QStringLiteral("Hine"),
                                QStringLiteral("Christchurch 8011"));
    provider(QStringLiteral("NZ Army"), 225, 12);
    auto p = page();
    testing_support::expect_captions_fit(p.get());
    ui::FlexGrid* g = p->vsfProviders;
    // Sixteen columns are the key in column 0 and one for each of the fifteen boxes, so box n
    // shows in column n + 1: the code is box 1 and column 2, the contact box 3 and column 4.
    EXPECT_EQ(g->Cols(), 16);
    EXPECT_EQ(g->TextMatrix(0, 1), QStringLiteral("Provider"));
    EXPECT_EQ(g->TextMatrix(0, 3), QStringLiteral("Loc."));
    // A width of 0 hides the key from the user while TextMatrix(row, 0) can still read it.
    EXPECT_EQ(g->ColWidth(0), 0);
    EXPECT_EQ(g->ColWidth(1), 2400);
    EXPECT_EQ(g->ColWidth(7), 0);
    EXPECT_EQ(grid_column(p->vsfProviders, 1), (QStringList{"Ara Institute", "NZ Army", "waikato Polytech"}));
    EXPECT_EQ(grid_column(p->vsfProviders, 2), (QStringList{"6004", "225", "6010"}));
    EXPECT_EQ(g->Col(), -1) << "no column is left current";

    // A click while no data row is current disables Delete and changes
    // nothing else.
    EXPECT_TRUE(p->cmdKillit->isEnabled());
    // Row 0 is the heading, so this click chooses no provider. The location box already shows its
    // starting value of 1, and a current key of 0 means that none is chosen.
    click_cell(g, 0, 1);
    EXPECT_FALSE(p->cmdKillit->isEnabled());
    EXPECT_EQ(p->txtProvider[2]->text(), QStringLiteral("1"));
    EXPECT_EQ(p->lCurrprovider, 0);

    choose(p->vsfProviders, QStringLiteral("Ara Institute"));
    EXPECT_EQ(p->txtProvider[0]->text(), QStringLiteral("Ara Institute"));
    EXPECT_EQ(p->txtProvider[1]->text(), QStringLiteral("6004"));
    EXPECT_EQ(p->txtProvider[2]->text(), QStringLiteral("2"));
    EXPECT_EQ(p->txtProvider[3]->text(), QStringLiteral("Hine"));
    EXPECT_EQ(p->txtProvider[14]->text(), QStringLiteral("Christchurch 8011"));
    EXPECT_TRUE(p->cmdKillit->isEnabled());
    EXPECT_EQ(p->lCurrprovider, ara);
    // Grid rows count from the heading at 0, so the first provider by name is row 1.
    EXPECT_EQ(p->iCurrproviderrow, 1);

    // A stored location longer than the box allows is shown whole, so that
    // a save does not cut it.
    choose(p->vsfProviders, QStringLiteral("NZ Army"));
    EXPECT_EQ(p->txtProvider[2]->text(), QStringLiteral("12"));
    // Box 3 is entered first so that there is a box to leave. Leaving it writes the whole
    // provider, including the location nobody touched, which is how a shortened 12 would reach the
    // file.
    focus(p->txtProvider[3]);
    focus(p->txtProvider[4]);
    EXPECT_EQ(value(QStringLiteral("Select [Location] from [Providers] where [Provider] = 'NZ Army'")),
              QStringLiteral("12"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ProvidersTest, ACodeTypedAs0225IsStoredAsANumberAndGoesToItsOwnStandardsAsTyped)
{
    const qint64 army = provider(QStringLiteral("NZ Army"), 225, 1);
    // The one standard that matches both the provider's name and its present number, so the only
    // one the new code may reach.
    standard(QStringLiteral("NZ Army"), QStringLiteral("225"), QStringLiteral("1"));
    // A namesake of another number, and another provider of the same number.
    standard(QStringLiteral("nz army"), QStringLiteral("999"), QStringLiteral("3"));
    standard(QStringLiteral("Army Reserve"), QStringLiteral("225"), QStringLiteral("1"));
    // Ordering by key gives insertion order, so each expected list can be compared by position.
    const QString standards = QStringLiteral("Select [Provider], [Code], [Location] from [Placement units] order by [Id]");
    auto p = page();
    choose(p->vsfProviders, QStringLiteral("NZ Army"));

    // setText does not move the focus, so the box has to be entered first for the next focus() to
    // count as leaving it.
    focus(p->txtProvider[1]);
    p->txtProvider[1]->setText(QStringLiteral("0225"));
    focus(p->txtProvider[2]);
    // The row has sixteen fields: the key, the name, 225, 1 and twelve empty ones. The typed 0225
    // loses its zero here because the number is stored as a number; only the standards keep the
    // typed form.
    EXPECT_EQ(stored(army), QStringList{QStringLiteral("%1|NZ Army|225|1||||||||||||").arg(army)});
    EXPECT_EQ(p->vsfProviders->TextMatrix(1, 2), QStringLiteral("225"));
    EXPECT_EQ(rows(standards), (QStringList{"NZ Army|0225|1", "nz army|999|3", "Army Reserve|225|1"}))
        << "the standards of the name that held the provider's number take the code as typed; nothing else changes";

    // Another box typed, the number left as shown: no standard is rewritten.
    p->txtProvider[3]->setText(QStringLiteral("Kim"));
    // The focus is still in box 2, so it is leaving that box which stores the contact set in box
    // 3. A save takes all the boxes, not just the one left.
    focus(p->txtProvider[4]);
    EXPECT_EQ(value(QStringLiteral("Select [Contact] from [Providers] where [ID] = ?"), {army}), QStringLiteral("Kim"));
    EXPECT_EQ(rows(standards), (QStringList{"NZ Army|0225|1", "nz army|999|3", "Army Reserve|225|1"}));

    // An emptied location gives 0: the box then shows the 0 stored.
    p->txtProvider[2]->clear();
    // The focus was in box 4; leaving it stores the emptied location as 0 and refreshes box 2 from
    // what was stored.
    focus(p->txtProvider[3]);
    EXPECT_EQ(value(QStringLiteral("Select [Location] from [Providers] where [ID] = ?"), {army}), QStringLiteral("0"));
    EXPECT_EQ(p->txtProvider[2]->text(), QStringLiteral("0"));

    // Renaming: the standards under the old name keep it; those already under
    // the new name that held the provider's number take its new number.
    p->txtProvider[0]->setText(QStringLiteral("Army Reserve"));
    p->txtProvider[1]->setText(QStringLiteral("77"));
    // One save carries both the new name and the new number. Before it the provider's number was
    // 225, so Army Reserve|225 becomes 77, while NZ Army|0225 stays under the old name and nz
    // army|999 matches neither.
    focus(p->txtProvider[4]);
    EXPECT_EQ(rows(standards), (QStringList{"NZ Army|0225|1", "nz army|999|3", "Army Reserve|77|1"}));
    EXPECT_TRUE(messages().isEmpty());
}

// A number or location typed with anything but digits is not read as the
// number it begins with: the user is told, the box keeps the text to be put
// right, and nothing is stored.
TEST_F(ProvidersTest, ANumberOrLocationWithAnythingButDigitsIsRefusedAndKeptInItsBox)
{
    const qint64 army = provider(QStringLiteral("NZ Army"), 225, 1);
    standard(QStringLiteral("NZ Army"), QStringLiteral("225"), QStringLiteral("1"));
    // Each case names the box and the text put in it. They cover text with no digits, digits
    // followed by a letter, a letter O among digits, a sign, a decimal point and a leading space,
    // then one bad location.
    const struct {
        int box;
        const char* typed;
    } cases[] = {{1, "AB"}, {1, "12b"}, {1, "3O1"}, {1, "-3"}, {1, "2.5"}, {1, " 22"}, {2, "x"}};
    auto p = page();
    choose(p->vsfProviders, QStringLiteral("NZ Army"));
    // Taken once for the whole loop, since every refused case must leave the file exactly as it
    // was at the start.
    const QString before = testing_support::sqlite3_dump(year_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* box = p->txtProvider[size_t(c.box)];
        // Kept so the box can be put back at the end of the round. The next round begins by
        // leaving box 3, which saves again, and text still refused would then raise a message with
        // no answer queued.
        const QString shown = box->text();
        focus(box);
        box->setText(QString::fromLatin1(c.typed));
        // Queued before the focus moves, because the message is raised while the box is being
        // left.
        ui::script::answer(ui::vbOK);
        focus(p->txtProvider[3]);
        EXPECT_EQ(messages(), QStringList{c.box == 1 ? config::number_refused_message()
                                                     : config::location_refused_message()});
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
        box->setText(shown);
    }
    // Put right, the provider is stored.
    focus(p->txtProvider[1]);
    p->txtProvider[1]->setText(QStringLiteral("301"));
    focus(p->txtProvider[2]);
    EXPECT_TRUE(messages().isEmpty());
    // The corrected number is stored and also carried to the standard that held 225, so the
    // earlier refusals have not broken the link between the two.
    EXPECT_EQ(value(QStringLiteral("Select [Provider code] from [Providers] where [ID] = ?"), {army}),
              QStringLiteral("301"));
    EXPECT_EQ(value(QStringLiteral("Select [Code] from [Placement units]")), QStringLiteral("301"));
}

TEST_F(ProvidersTest, ANewProviderNeedsANameAndACodeAndIsAddedAtTheBottom)
{
    provider(QStringLiteral("NZ Army"), 225, 1);
    auto p = page();
    choose(p->vsfProviders, QStringLiteral("NZ Army"));
    // Add empties the boxes except for the location, which starts at 1, and sets both the current
    // key and the current row to 0. The next save therefore inserts a row instead of updating NZ
    // Army.
    p->cmdAddone->click();
    EXPECT_EQ(QApplication::focusWidget(), p->txtProvider[0]);
    EXPECT_EQ(p->txtProvider[0]->text(), QString());
    EXPECT_EQ(p->txtProvider[2]->text(), QStringLiteral("1"));
    EXPECT_FALSE(p->cmdKillit->isEnabled());
    EXPECT_EQ(p->lCurrprovider, 0);
    EXPECT_EQ(p->iCurrproviderrow, 0);

    // A code without a name warns at every box left; a name without a code
    // passes silently; neither stores.
    focus(p->txtProvider[1]);
    type(QStringLiteral("8123"));
    // Two answers for two boxes left: box 1 on the way to 2, then box 2 on the way to 3.
    ui::script::answer(ui::vbOK);
    ui::script::answer(ui::vbOK);
    focus(p->txtProvider[2]);
    focus(p->txtProvider[3]);
    EXPECT_EQ(messages(), QStringList(2, QStringLiteral("This provider does not yet have a name")));
    // Cleared before moving on, so that name and code are both blank when box 3 is left. That
    // state raises no message, and none is queued for it.
    p->txtProvider[1]->clear();
    focus(p->txtProvider[0]);
    type(QStringLiteral("Able Training"));
    focus(p->txtProvider[1]);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers]")), 1);

    type(QStringLiteral("8123"));
    // Leaving the code box is the first save with both a name and a code, so it inserts the row.
    // Its key becomes the current one, and the untouched location is stored as 1.
    focus(p->txtProvider[3]);
    const QStringList added = rows(QStringLiteral("Select [ID], [Provider code], [Location] from [Providers] where "
                                                  "[Provider] = 'Able Training'"));
    // Stops the test here if nothing was stored, since the next line reads the first element.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0], QStringLiteral("%1|8123|1").arg(p->lCurrprovider));
    EXPECT_EQ(grid_column(p->vsfProviders, 1), (QStringList{"NZ Army", "Able Training"})) << "at the bottom until the next fill";
    // The heading is row 0 and NZ Army row 1, so the provider just added is row 2.
    EXPECT_EQ(p->iCurrproviderrow, 2);
    EXPECT_EQ(p->vsfProviders->TextMatrix(2, 0), QString::number(p->lCurrprovider));
    EXPECT_FALSE(p->cmdKillit->isEnabled()) << "Delete stays as Add left it";

    // Later boxes edit the same row.
    type(QStringLiteral("Rangi"));
    focus(p->txtProvider[4]);
    // Still two providers: once the insert has set the current key, later saves update that row
    // and do not add another.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers]")), 2);
    EXPECT_EQ(p->vsfProviders->TextMatrix(2, 4), QStringLiteral("Rangi"));

    // Filling the grid again puts the new provider in its place by name, above NZ Army.
    p->load();
    EXPECT_EQ(grid_column(p->vsfProviders, 1), (QStringList{"Able Training", "NZ Army"}));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ProvidersTest, ANameLeftWithoutANumberIsNotStoredAndTheUserIsTold)
{
    provider(QStringLiteral("NZ Army"), 225, 1);
    const QString told = QStringLiteral("This provider does not yet have a number, so it has not been saved.");
    // One way of abandoning a half-typed provider, with the words that name it in a failure trace.
    struct Case {
        const char* leaving;
        std::function<void(ProvidersPage*)> leave;
    };
    // Calling click() on a button does not move the focus as a mouse press can, so the Add case
    // moves it first. The last case calls leave() directly on the page.
    const Case cases[] = {
        {"a click in the list", [](ProvidersPage* p) { choose(p->vsfProviders, QStringLiteral("NZ Army")); }},
        {"the Add button", [](ProvidersPage* p) { focus(p->cmdAddone); p->cmdAddone->click(); }},
        {"another page", [](ProvidersPage* p) { p->leave(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaving);
        // Each round starts with a new page, so no name left unsaved in the boxes can carry over
        // from the round before.
        auto p = page();
        p->cmdAddone->click();
        focus(p->txtProvider[0]);
        type(QStringLiteral("Able Training"));
        // Walking on to the number box is how a provider is typed.
        focus(p->txtProvider[1]);
        EXPECT_TRUE(messages().isEmpty());
        // Queued only after the walk to the number box has been checked as silent, so the message
        // can come only from the way of leaving under test.
        ui::script::answer(ui::vbOK);
        c.leave(p.get());
        // Exactly one message, even where a single step both moves the focus out of the box and
        // leaves the provider.
        EXPECT_EQ(messages(), QStringList{told});
        EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers]")), 1);
    }
}

TEST_F(ProvidersTest, AfterTheGridIsFilledAgainASaveWritesTheProvidersOwnRow)
{
    provider(QStringLiteral("Kiwi Skills"), 300, 1);
    const qint64 zeal = provider(QStringLiteral("Zeal Training"), 400, 1);
    auto p = page();
    choose(p->vsfProviders, QStringLiteral("Zeal Training"));
    // Kiwi Skills is row 1 and Zeal Training row 2; this is the row number that the next fill
    // makes out of date.
    ASSERT_EQ(p->iCurrproviderrow, 2);

    // Another provider sorts in above it: Zeal's row moves down.
    provider(QStringLiteral("Ako Learning"), 500, 1);
    // The provider stays chosen across the fill while its row moves from 2 to 3. Were the row
    // remembered as 2, the next save would write Zeal's values over Kiwi Skills in the grid.
    p->load();
    ASSERT_EQ(grid_row(p->vsfProviders, QStringLiteral("Zeal Training")), 3);
    focus(p->txtProvider[3]);
    type(QStringLiteral("Wiremu"));
    focus(p->txtProvider[4]);
    EXPECT_EQ(p->vsfProviders->TextMatrix(3, 4), QStringLiteral("Wiremu"));
    EXPECT_EQ(p->vsfProviders->TextMatrix(3, 0), QString::number(zeal));
    EXPECT_EQ(p->vsfProviders->TextMatrix(2, 1), QStringLiteral("Kiwi Skills")) << "the row above is untouched";
    EXPECT_EQ(p->vsfProviders->TextMatrix(2, 4), QString());
    EXPECT_EQ(p->iCurrproviderrow, 3);
    EXPECT_EQ(grid_column(p->vsfProviders, 1), (QStringList{"Ako Learning", "Kiwi Skills", "Zeal Training"}));
}

TEST_F(ProvidersTest, ARefusedStoreChangesNothingAndLeavesNothingPointingAtAMissingRow)
{
    const qint64 army = provider(QStringLiteral("NZ Army"), 225, 1);
    standard(QStringLiteral("NZ Army"), QStringLiteral("225"), QStringLiteral("1"));
    // In SQLite, raise(abort) in a before trigger makes the statement fail and undoes its changes,
    // so the page meets a genuine database error.
    sql(QStringLiteral("Create trigger refuse_insert before insert on Providers begin select raise(abort, 'refused'); "
                       "end"));
    sql(QStringLiteral("Create trigger refuse_update before update on Providers begin select raise(abort, 'refused'); "
                       "end"));
    auto p = page();

    // A new provider refused: no key, no grid row.
    p->cmdAddone_Click();
    type(QStringLiteral("Kea Tours"));
    focus(p->txtProvider[1]);
    type(QStringLiteral("500"));
    ui::script::answer(ui::vbOK);
    // The insert is refused, so the current key stays 0 and the provider still counts as new. The
    // grid keeps its two rows, the heading and NZ Army.
    focus(p->txtProvider[2]);
    EXPECT_EQ(p->lCurrprovider, 0);
    EXPECT_EQ(p->vsfProviders->Rows(), 2);

    // An edit refused: the standards keep their code, the grid its row.
    ui::script::answer(ui::vbOK);   // leaving the box tries the new provider again
    choose(p->vsfProviders, QStringLiteral("NZ Army"));
    focus(p->txtProvider[1]);
    p->txtProvider[1]->setText(QStringLiteral("0226"));
    ui::script::answer(ui::vbOK);
    focus(p->txtProvider[2]);
    EXPECT_EQ(value(QStringLiteral("Select [Code] from [Placement units]")), QStringLiteral("225"));
    EXPECT_EQ(p->vsfProviders->TextMatrix(1, 2), QStringLiteral("225"));
    // Three errors: the insert refused when box 1 was left, the same insert tried again when the
    // list was clicked, and the update of NZ Army.
    EXPECT_EQ(errors_.size(), 3);
    errors_.clear();
    messages();

    sql(QStringLiteral("Drop trigger refuse_insert"));
    sql(QStringLiteral("Drop trigger refuse_update"));
    // The box still holds 0226 after the refusal, so walking through the boxes again without
    // retyping is enough: 226 goes to the provider and 0226 to its standard.
    focus(p->txtProvider[1]);
    focus(p->txtProvider[2]);
    EXPECT_EQ(value(QStringLiteral("Select [Provider code] from [Providers] where [ID] = ?"), {army}),
              QStringLiteral("226"));
    EXPECT_EQ(value(QStringLiteral("Select [Code] from [Placement units]")), QStringLiteral("0226"));
}

// A provider's number changed is stored with its placement standards' codes
// in one write: its first write (a standard's code) or its last (the
// provider's row) refused changes nothing, is told once and leaves the grid
// showing the number the file holds; left again with the file taking it,
// the box stores the whole.
TEST_F(ProvidersTest, ANumberStoredWithItsStandardsCodesIsWholeOrNothing)
{
    const qint64 army = provider(QStringLiteral("NZ Army"), 225, 1);
    standard(QStringLiteral("NZ Army"), QStringLiteral("225"), QStringLiteral("1"));
    // A second standard with the same code, so that a write stopped partway would show in the
    // dump.
    standard(QStringLiteral("NZ Army"), QStringLiteral("225"), QStringLiteral("2"));
    auto p = page();
    choose(p->vsfProviders, QStringLiteral("NZ Army"));
    focus(p->txtProvider[1]);
    messages();
    for (const char* refused : {"before update on [Placement units]", "before update on [Providers]"}) {
        SCOPED_TRACE(refused);
        // Taken before the trigger is made, and compared only after it is dropped, because the
        // dump would list the trigger itself as a difference.
        const QString before = testing_support::sqlite3_dump(year_);
        sql(testing_support::refusing_trigger(QLatin1String(refused)));
        p->txtProvider[1]->setText(QStringLiteral("0226"));
        ui::script::answer(ui::vbOK);   // the error report
        focus(p->txtProvider[2]);
        sql(QStringLiteral("Drop trigger refuse"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
        EXPECT_EQ(messages().size(), 1);
        EXPECT_EQ(errors_.size(), 1) << "told once";
        errors_.clear();
        EXPECT_EQ(p->vsfProviders->TextMatrix(1, 2), QStringLiteral("225"));
        // Back to the box, the number as stored: leaving the next box
        // rewrites the provider unchanged.
        p->txtProvider[1]->setText(QStringLiteral("225"));
        // Returning to box 1 leaves box 2, which saves the provider with its number put back to
        // 225. The dump must match again before the next round can start from the same state.
        focus(p->txtProvider[1]);
        ASSERT_EQ(testing_support::sqlite3_dump(year_), before);
    }
    p->txtProvider[1]->setText(QStringLiteral("0226"));
    focus(p->txtProvider[2]);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(errors_.isEmpty());
    EXPECT_EQ(value(QStringLiteral("Select [Provider code] from [Providers] where [ID] = ?"), {army}),
              QStringLiteral("226"));
    EXPECT_EQ(rows(QStringLiteral("Select [Code] from [Placement units] order by [ID]")),
              (QStringList{"0226", "0226"}));
}

TEST_F(ProvidersTest, TheKeysWalkTheBoxesAndStoreAtEachStep)
{
    const qint64 army = provider(QStringLiteral("NZ Army"), 225, 1);
    auto p = page();
    choose(p->vsfProviders, QStringLiteral("NZ Army"));
    focus(p->txtProvider[0]);
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), p->txtProvider[0]) << "Up in the first box stays";
    // Fourteen steps lead from box 0 to box 14, Return on the even steps and Down on the odd, so
    // both keys are shown to move forward. A failed step stops the test, as the later keys would
    // go to the wrong box.
    for (int i = 0; i < 14; ++i) {
        key(i % 2 ? Qt::Key_Down : Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), p->txtProvider[size_t(i + 1)]);
    }
    type(QStringLiteral("Burnham"));
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), p->txtProvider[14]) << "Down in the last box stays";
    EXPECT_EQ(p->txtProvider[14]->text(), QStringLiteral("Burnham"));
    // Down did not leave the last box, so it is this Up that leaves it and stores Burnham.
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), p->txtProvider[13]);
    EXPECT_EQ(value(QStringLiteral("Select [Physical4] from [Providers] where [ID] = ?"), {army}),
              QStringLiteral("Burnham"));
}

TEST_F(ProvidersTest, DeletingCountsTheProvidersUsesAndAsks)
{
    const qint64 army = provider(QStringLiteral("NZ Army"), 225, 1);
    const qint64 obrien = provider(QStringLiteral("O'Brien Training"), 300, 2);
    // The 3 in the later question is this standard, the next one, whose 0225 counts as the same
    // number, and the course with code 225. The standard at location 4 and the course with code
    // 300 are not counted.
    standard(QStringLiteral("NZ Army"), QStringLiteral("225"), QStringLiteral("1"));
    standard(QStringLiteral("NZ Army"), QStringLiteral("0225"), QStringLiteral("1"));   // the code as once typed
    standard(QStringLiteral("NZ Army"), QStringLiteral("225"), QStringLiteral("4"));    // another location
    course(QStringLiteral("NZ Army"), QStringLiteral("225"));
    course(QStringLiteral("NZ Army"), QStringLiteral("300"));                           // another code
    standard(QStringLiteral("O'Brien Training"), QStringLiteral("300"), QStringLiteral("2"));
    auto p = page();

    // No current row.
    ui::script::answer(ui::vbOK);
    // With no provider current, the page says so and asks nothing, so a single OK is enough.
    p->cmdKillit_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("No provider selected")});

    choose(p->vsfProviders, QStringLiteral("NZ Army"));
    ui::script::answer(ui::vbNo);
    p->cmdKillit->click();
    // The critical style goes with a provider that is in use; one with no uses is asked about with
    // plain Yes and No.
    EXPECT_EQ(last_style(), ui::vbYesNo + ui::vbCritical);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Are you SURE that you wish to delete this provider?\rThere are 3 "
                                                     "standards or other assessments which have this provider")});
    EXPECT_EQ(stored(army).size(), 1) << "No deletes nothing";
    EXPECT_EQ(p->txtProvider[0]->text(), QString()) << "but the boxes are emptied";
    EXPECT_FALSE(p->cmdKillit->isEnabled());
    // After this No the key is back to 0, so the provider must be chosen again before it can be
    // deleted.
    EXPECT_EQ(p->lCurrprovider, 0);

    choose(p->vsfProviders, QStringLiteral("O'Brien Training"));
    ui::script::answer(ui::vbYes);
    p->cmdKillit->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Are you SURE that you wish to delete this provider?\rThere are 1 "
                                                     "standards or other assessments which have this provider")});
    EXPECT_TRUE(stored(obrien).isEmpty());
    EXPECT_EQ(grid_column(p->vsfProviders, 1), QStringList{"NZ Army"});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placement units] where [Provider] = ?"),
                    {QStringLiteral("O'Brien Training")}),
              1)
        << "the standards keep the provider's name";

    // An unused provider is asked about by name alone.
    provider(QStringLiteral("Kea Tours"), 500, 1);
    // The row was added behind the page's back, so the grid must be filled again before it can be
    // chosen.
    p->load();
    choose(p->vsfProviders, QStringLiteral("Kea Tours"));
    ui::script::answer(ui::vbYes);
    p->cmdKillit->click();
    EXPECT_EQ(last_style(), ui::vbYesNo);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete Kea Tours?")});
    EXPECT_EQ(grid_column(p->vsfProviders, 1), QStringList{"NZ Army"});
}

// The grid registers share their delete: one failed keeps the row chosen and
// shown, as the file still holds it.
TEST_F(ProvidersTest, AFailedDeleteKeepsTheProviderChosenAndShown)
{
    const qint64 army = provider(QStringLiteral("NZ Army"), 225, 12);
    auto p = page();
    // Two ways for the year file to be out of reach, held or missing; the outcome for the user
    // must be the same.
    for (auto gone : {testing_support::Gone::Held, testing_support::Gone::Missing}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        choose(p->vsfProviders, QStringLiteral("NZ Army"));
        {
            // The file is out of reach only while this object lives. The inner block ends before
            // the next round, and before the final delete, which needs the file back.
            testing_support::YearOutOfReach away(year_, gone);
            ASSERT_TRUE(away.ready());
            p->cmdKillit->click();
            away.told_once(p.get(), errors_);
            errors_.clear();
        }
        EXPECT_EQ(p->txtProvider[0]->text(), QStringLiteral("NZ Army"));
        EXPECT_EQ(p->lCurrprovider, army);
        EXPECT_TRUE(p->cmdKillit->isEnabled());
        EXPECT_EQ(grid_column(p->vsfProviders, 1), QStringList{"NZ Army"});
    }
    // The provider is still chosen after both failures, so the same button now deletes it without
    // a new choice from the list.
    ui::script::answer(ui::vbYes);
    p->cmdKillit->click();
    messages();
    EXPECT_TRUE(stored(army).isEmpty());
    EXPECT_EQ(p->txtProvider[0]->text(), QString());
}

// The grid registers ask "Delete <name>?" of an entry nothing uses: every
// answer but Yes leaves the year file as it was and the entry chosen, shown
// and in the grid; Yes deletes it.
TEST_F(ProvidersTest, EveryAnswerButYesToDeletingAnUnusedEntryWritesNothing)
{
    using testing_support::Answer;
    provider(QStringLiteral("Kea Tours"), 500, 1);
    insert(QStringLiteral("Insert into [Assessors] ([Name]) values ('Adam Smith')"));
    // Both pages live to the end of the test, since the table below holds plain pointers to their
    // controls.
    ProvidersPage providers;
    config::AssessorsPage assessors;
    show(&providers);
    providers.load();
    show(&assessors);
    assessors.load();
    // Reduces two unrelated pages to the controls the check needs, so one loop can hold both to
    // the same rule.
    struct Page {
        const char* name;
        QWidget* page;
        ui::FlexGrid* grid;
        QAbstractButton* kill;
        QLineEdit* box;   // shows the chosen entry's name
        QString entry;
    };
    const Page pages[] = {
        {"providers", &providers, providers.vsfProviders, providers.cmdKillit, providers.txtProvider[0],
         QStringLiteral("Kea Tours")},
        {"assessors", &assessors, assessors.vsfAssessors, assessors.cmdDeleteassessor, assessors.txtAssessor[0],
         QStringLiteral("Adam Smith")},
    };
    for (const Page& pg : pages) {
        // Yes comes last because it removes the entry; the answers before it must each leave the
        // entry there for the next round.
        for (Answer a : {Answer::No, Answer::Escape, Answer::Close, Answer::Yes}) {
            SCOPED_TRACE(testing::Message() << pg.name << ", answered " << testing_support::answer_name(a));
            show(pg.page);
            choose(pg.grid, pg.entry);
            ASSERT_EQ(pg.box->text(), pg.entry);
            const QString before = testing_support::sqlite3_dump(year_);
            // Makes sure the name is in the dump, in the quotes SQLite puts round text, so that
            // not finding it after Yes proves a deletion. Neither entry has an apostrophe, which
            // the dump would double.
            ASSERT_TRUE(before.contains(QLatin1Char('\'') + pg.entry + QLatin1Char('\'')));
            testing_support::give(a);
            pg.kill->click();
            EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete ") + pg.entry + QLatin1Char('?')});
            // The question must have used up the queued answer; one left over would answer the
            // question of the next round.
            EXPECT_EQ(ui::script::pending(), 0);
            const QString after = testing_support::sqlite3_dump(year_);
            if (a == Answer::Yes) {
                EXPECT_FALSE(after.contains(QLatin1Char('\'') + pg.entry + QLatin1Char('\'')));
                // -1 means the name is in no row of the grid; in the other branch 1 is the first
                // row below the heading, the entry being the only one on its page.
                EXPECT_EQ(grid_row(pg.grid, pg.entry), -1);
            } else {
                EXPECT_EQ(after, before);
                EXPECT_EQ(grid_row(pg.grid, pg.entry), 1) << "the grid still shows what the file holds";
            }
        }
    }
}

}  // namespace
