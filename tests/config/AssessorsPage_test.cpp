// The assessors page: the grid in name order, choosing an assessor, storing
// on leaving a box (the number as a number, names kept distinct for new
// assessors), adding, the key walk, and deleting with the use counts.
#include "config/AssessorsPage.h"
#include "platform/ui/length_limit.h"
#include "register_fixture.h"
#include "support/caption_fit.h"
#include "support/sqlite3_tool.h"

using config::AssessorsPage;
using register_testing::RegisterTest;

namespace {

// Seeds the assessors register through SQL, shows a page over it, then works the boxes and the
// grid and compares what the page shows with what the database holds. The page stores when focus
// leaves a box, so a test puts focus in a box, changes the text and moves focus on before it looks
// at the result. An answer to a message box has to be queued before the step that raises it,
// because the box comes up inside that step. The grid is a copy filled by load(), so a row
// inserted behind the page's back shows after another load().
class AssessorsTest : public RegisterTest {
protected:
    // Gives back the new row's key, which tests keep to find the same assessor again after a
    // rename or a new sort order.
    qint64 assessor(const QString& name, const QString& number = {}, const QString& physical4 = {})
    {
        return insert(QStringLiteral("Insert into [Assessors] ([Name], [Number], [Physical4]) values (?, ?, ?)"),
                      {name, number, physical4});
    }
    QStringList table() const { return rows(QStringLiteral("Select * from [Assessors] order by [ID]")); }
    // Rows meant to be in the grid at the start must be inserted before this call, since load()
    // reads the register here. The caller owns the page, which goes when the test's pointer does.
    std::unique_ptr<AssessorsPage> page()
    {
        auto p = std::make_unique<AssessorsPage>();
        show(p.get());
        p->load();
        return p;
    }
};

TEST_F(AssessorsTest, TheGridListsAssessorsByNameAndRemembersWhatWasStored)
{
    // Inserted ahead of a name that sorts before it, so the grid order checked below cannot come
    // from the order of the keys.
    const qint64 mere = assessor(QStringLiteral("mere Kingi"), QStringLiteral("12"), QStringLiteral("Gore 9710"));
    assessor(QStringLiteral("Adam Smith"), QStringLiteral("7"));
    auto p = page();
    testing_support::expect_captions_fit(p.get());
    ui::FlexGrid* g = p->vsfAssessors;
    // Column 0 holds the record's key and box n goes with column n + 1: the name is box 0 and
    // column 1, the number box 1 and column 2, and box 3 is column 4.
    EXPECT_EQ(g->Cols(), 16);
    EXPECT_EQ(g->TextMatrix(0, 2), QStringLiteral("Number"));
    EXPECT_EQ(g->ColWidth(1), 2400);
    EXPECT_EQ(g->ColWidth(3), 0);
    EXPECT_EQ(grid_column(p->vsfAssessors, 1), (QStringList{"Adam Smith", "mere Kingi"}));

    // With no data row current a click only disables Delete.
    click_cell(g, 0, 1);
    EXPECT_FALSE(p->cmdDeleteassessor->isEnabled());
    EXPECT_EQ(p->txtAssessor[0]->text(), QString());

    choose(p->vsfAssessors, QStringLiteral("mere Kingi"));
    EXPECT_EQ(p->txtAssessor[0]->text(), QStringLiteral("mere Kingi"));
    EXPECT_EQ(p->txtAssessor[1]->text(), QStringLiteral("12"));
    EXPECT_EQ(p->txtAssessor[13]->text(), QStringLiteral("Gore 9710"));
    EXPECT_TRUE(p->cmdDeleteassessor->isEnabled());
    EXPECT_EQ(p->lCurrassessor, mere);

    // Change the fourth physical line, choose another, come back: the grid
    // holds what was stored.
    focus(p->txtAssessor[13]);
    // setText alone stores nothing; the text is stored because the box has focus and choosing
    // another assessor takes it away.
    p->txtAssessor[13]->setText(QStringLiteral("Mataura 9712"));
    choose(p->vsfAssessors, QStringLiteral("Adam Smith"));
    EXPECT_EQ(p->txtAssessor[13]->text(), QString());
    choose(p->vsfAssessors, QStringLiteral("mere Kingi"));
    EXPECT_EQ(p->txtAssessor[13]->text(), QStringLiteral("Mataura 9712"));
    // The box is read back from what the page remembers, so the database is asked as well: a grid
    // updated without a save would pass the check above.
    EXPECT_EQ(value(QStringLiteral("Select [Physical4] from [Assessors] where [ID] = ?"), {mere}),
              QStringLiteral("Mataura 9712"));
    EXPECT_TRUE(messages().isEmpty());
}

// A number typed in digits is stored as its number; any other text is
// refused with a word, kept in the box to be put right, and nothing stored.
TEST_F(AssessorsTest, ANumberInDigitsIsStoredAsItsNumberAndAnyOtherTextIsRefused)
{
    // The key is fixed here because the loop reads the same record after each case, and the cases
    // build on one another's stored number.
    const qint64 adam = assessor(QStringLiteral("Adam Smith"));
    auto p = page();
    choose(p->vsfAssessors, QStringLiteral("Adam Smith"));
    const QString refused =
        QStringLiteral("The assessor number must be in digits only, so the assessor has not been saved.");
    const struct {
        const char* typed;
        // The number expected in both the database and the grid. "0123" loses its leading zero,
        // 9999999999 is past the 32-bit range and must still come back exact, and an empty box
        // gives 0.
        const char* kept;   // nullptr: refused
    } cases[] = {
        {"0123", "123"}, {"9999999999", "9999999999"}, {"", "0"},
        {"1.50", nullptr}, {"12B", nullptr}, {"B12", nullptr}, {" 4 5", nullptr}, {"-3", nullptr}, {"1e-9", nullptr},
    };
    // Ten characters, just enough for the longest number among the cases, 9999999999.
    EXPECT_EQ(ui::length_limit(p->txtAssessor[1]), 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The whole database is dumped, so a refusal that changed some other column or table would
        // show too.
        const QString before = testing_support::sqlite3_dump(year_);
        focus(p->txtAssessor[1]);
        p->txtAssessor[1]->setText(QString::fromLatin1(c.typed));
        // Queued just for the cases that should be refused; an accepted number must raise no
        // message, which is checked below.
        if (!c.kept)
            ui::script::answer(ui::vbOK);
        // Leaving the number box is what runs the check and the store.
        focus(p->txtAssessor[2]);
        if (!c.kept) {
            // Reading the messages also empties the list, which is why each refused case can
            // expect exactly one.
            EXPECT_EQ(messages(), QStringList{refused});
            EXPECT_EQ(p->txtAssessor[1]->text(), QString::fromLatin1(c.typed));
            EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
            // The refused text is still in the box, so the last accepted number is put back from
            // the grid before the next case. By then that is "0", left by the empty text.
            p->txtAssessor[1]->setText(p->vsfAssessors->TextMatrix(p->iCurrassessorrow, 2));
            continue;
        }
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(value(QStringLiteral("Select [Number] from [Assessors] where [ID] = ?"), {adam}),
                  QString::fromLatin1(c.kept));
        EXPECT_EQ(p->vsfAssessors->TextMatrix(p->iCurrassessorrow, 2), QString::fromLatin1(c.kept));
    }
}

// A number stored in another form than the page writes ("007", "12.50",
// none at all) is kept when the assessor is stored with its number box left
// as it was: the boxes passed through, or another box changed.
TEST_F(AssessorsTest, ANumberNobodyTypedIsKeptAsStored)
{
    const qint64 adam = assessor(QStringLiteral("Adam Smith"), QStringLiteral("007"));
    const qint64 mere = assessor(QStringLiteral("Mere Kingi"), QStringLiteral("12.50"));
    // The insert helper runs this update as well; its result is not a new key and is dropped.
    insert(QStringLiteral("Update [Assessors] set [Number] = NULL where [ID] = ?"), {mere});
    const qint64 tui = assessor(QStringLiteral("Tui Rangi"), QStringLiteral("12.50"));
    // Read as an SQL literal, so that text, a number and no value stay apart: '007' is not 7, and
    // NULL is not ''.
    const auto number = [&](qint64 key) {
        return testing_support::sqlite3_quoted(year_,
                                               QStringLiteral("select [Number] from Assessors where ID = %1").arg(key));
    };
    auto p = page();
    for (const char* name : {"Adam Smith", "Mere Kingi", "Tui Rangi"}) {
        choose(p->vsfAssessors, QString::fromLatin1(name));
        // Moving to each box leaves the one before it, so the number box is entered and left with
        // its text untouched.
        for (int i = 0; i < 14; ++i)
            focus(p->txtAssessor[size_t(i)]);
        focus(p->txtAssessor[2]);
        // A real change in another box makes the page store the record, the moment at which an
        // untouched 007 could be rewritten as 7.
        QTest::keyClicks(p->txtAssessor[2], QStringLiteral("x"));
        focus(p->txtAssessor[3]);
    }
    EXPECT_EQ(number(adam), QStringLiteral("'007'"));
    EXPECT_EQ(number(mere), QStringLiteral("NULL"));
    EXPECT_EQ(number(tui), QStringLiteral("'12.50'"));
    EXPECT_EQ(value(QStringLiteral("Select [Contact] from [Assessors] where [ID] = ?"), {adam}), QStringLiteral("x"))
        << "the box typed in is stored";
    // Typed, the number is stored as the number it reads as.
    choose(p->vsfAssessors, QStringLiteral("Adam Smith"));
    focus(p->txtAssessor[1]);
    // Selected first so that the keys replace 007; otherwise they would be added to it.
    p->txtAssessor[1]->selectAll();
    QTest::keyClicks(p->txtAssessor[1], QStringLiteral("0070"));
    focus(p->txtAssessor[2]);
    // The contrast with the loop above: the same record's number is normalised once a user types
    // it, 0070 becoming 70.
    EXPECT_EQ(number(adam), QStringLiteral("'70'"));
}

// Typed key by key, the number box takes every key: a letter in "A-4471"
// is not dropped in silence (which stored -4471), the number is refused.
TEST_F(AssessorsTest, TheNumberBoxTakesEveryKeyAndRefusesWhatIsNoNumber)
{
    const qint64 adam = assessor(QStringLiteral("Adam Smith"), QStringLiteral("12"));
    auto p = page();
    choose(p->vsfAssessors, QStringLiteral("Adam Smith"));
    // Each holds digits, so a box that dropped unwanted keys would be left with something that
    // looks like a number. "1.5e3" even reads as 1500 in floating point, and is still refused.
    for (const char* typed : {"A-4471", "44x71", "1.5e3"}) {
        SCOPED_TRACE(typed);
        focus(p->txtAssessor[1]);
        p->txtAssessor[1]->clear();
        // Sent as key presses because setText would go past any filtering of keys in the box.
        QTest::keyClicks(p->txtAssessor[1], QString::fromLatin1(typed));
        EXPECT_EQ(p->txtAssessor[1]->text(), QString::fromLatin1(typed));
        ui::script::answer(ui::vbOK);
        focus(p->txtAssessor[2]);
        EXPECT_EQ(messages().size(), 1);
        // The refused text stays as typed for the user to correct, while the database below still
        // has the old 12.
        EXPECT_EQ(p->txtAssessor[1]->text(), QString::fromLatin1(typed));
        EXPECT_EQ(value(QStringLiteral("Select [Number] from [Assessors] where [ID] = ?"), {adam}),
                  QStringLiteral("12"));
        // Back as stored, for the next number.
        p->txtAssessor[1]->setText(QStringLiteral("12"));
    }
}

TEST_F(AssessorsTest, ANewNameAlreadyInTheRegisterIsRefusedWhateverItsCase)
{
    assessor(QStringLiteral("Sean O'Neil"));
    assessor(QStringLiteral("Adam Smith"));
    auto p = page();
    // Taken before the attempts, to show that a refusal changes neither the register nor the grid.
    const QStringList before = table();
    const QStringList grid = grid_column(p->vsfAssessors, 1);

    // Both differ from the stored names in case alone. The apostrophe in the first also has to
    // survive the lookup, where it would end an SQL string if pasted in unescaped.
    for (const char* name : {"sean o'neil", "ADAM SMITH"}) {
        p->cmdAddassessor->click();
        // Adding puts focus in the name box, which type() relies on, as it is given no box to type
        // into.
        EXPECT_EQ(QApplication::focusWidget(), p->txtAssessor[0]);
        type(QString::fromLatin1(name));
        ui::script::answer(ui::vbOK);
        focus(p->txtAssessor[1]);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("You already have an assessor of this name.\rPlease select them "
                                                         "in order to edit them.")});
        // Unlike a refused number, a refused name is cleared, and a current key of 0 means that no
        // assessor is chosen.
        EXPECT_EQ(p->txtAssessor[0]->text(), QString());
        EXPECT_EQ(p->lCurrassessor, 0);
        EXPECT_EQ(table(), before);
        EXPECT_EQ(grid_column(p->vsfAssessors, 1), grid);
    }

    // Without a name nothing is written, whatever else is typed, and the
    // user is told.
    focus(p->txtAssessor[2]);
    // This stays in the box through the refusals and is stored with the record once a name is
    // given, as the contact checked further down.
    type(QStringLiteral("555 0199"));
    ui::script::answer(ui::vbOK);
    focus(p->txtAssessor[3]);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This assessor does not yet have a name")});
    EXPECT_EQ(table(), before);

    // A new name is added at the bottom, and sorted in at the next fill.
    ui::script::answer(ui::vbOK);
    focus(p->txtAssessor[0]);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This assessor does not yet have a name")});
    type(QStringLiteral("Aroha Te Whata"));
    focus(p->txtAssessor[3]);
    EXPECT_EQ(grid_column(p->vsfAssessors, 1), (QStringList{"Adam Smith", "Sean O'Neil", "Aroha Te Whata"}));
    EXPECT_EQ(value(QStringLiteral("Select [Contact] from [Assessors] where [ID] = ?"), {p->lCurrassessor}),
              QStringLiteral("555 0199"));
    // Row 0 is the heading and two assessors were there before, so the new one is row 3.
    EXPECT_EQ(p->iCurrassessorrow, 3);
    p->load();
    EXPECT_EQ(grid_column(p->vsfAssessors, 1), (QStringList{"Adam Smith", "Aroha Te Whata", "Sean O'Neil"}));

    // A rename of a chosen assessor is not tested against the others.
    choose(p->vsfAssessors, QStringLiteral("Aroha Te Whata"));
    focus(p->txtAssessor[0]);
    p->txtAssessor[0]->setText(QStringLiteral("Adam Smith"));
    focus(p->txtAssessor[1]);
    // Two rows now share the name: the duplicate check applies to adding, not to renaming.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Assessors] where [Name] = 'Adam Smith'")), 2);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AssessorsTest, AfterTheGridIsFilledAgainASaveWritesTheAssessorsOwnRow)
{
    assessor(QStringLiteral("Kiri Rua"));
    // Second by name at first, so row 2. The assessor inserted later sorts ahead of both and moves
    // this one to row 3 at the next load().
    const qint64 zoe = assessor(QStringLiteral("Zoe Tait"));
    auto p = page();
    choose(p->vsfAssessors, QStringLiteral("Zoe Tait"));
    assessor(QStringLiteral("Anna Bell"));
    p->load();
    focus(p->txtAssessor[3]);
    type(QStringLiteral("027 555"));
    focus(p->txtAssessor[4]);
    // The page must find the chosen assessor's row again after the refill. Had it kept row 2, the
    // number typed in box 3 would land on the neighbour who has moved there.
    EXPECT_EQ(p->vsfAssessors->TextMatrix(3, 0), QString::number(zoe));
    EXPECT_EQ(p->vsfAssessors->TextMatrix(3, 4), QStringLiteral("027 555"));
    EXPECT_EQ(p->vsfAssessors->TextMatrix(2, 4), QString()) << "Kiri's row is untouched";
    EXPECT_EQ(grid_column(p->vsfAssessors, 1), (QStringList{"Anna Bell", "Kiri Rua", "Zoe Tait"}));
}

TEST_F(AssessorsTest, ARefusedNewAssessorGetsNoKeyAndNoGridRow)
{
    // The trigger makes SQLite abort the insert, so the page meets a failed save with a valid name
    // in the box.
    sql(QStringLiteral("Create trigger refuse before insert on Assessors begin select raise(abort, 'refused'); end"));
    auto p = page();
    p->cmdAddassessor_Click();
    type(QStringLiteral("Kiri Rua"));
    ui::script::answer(ui::vbOK);
    focus(p->txtAssessor[1]);
    // The failure is reported once; the report and the message are then cleared so that the rest
    // of the test starts without them.
    ASSERT_EQ(errors_.size(), 1);
    errors_.clear();
    messages();
    EXPECT_EQ(p->lCurrassessor, 0);
    // One row is the heading alone. A grid row added before the insert succeeded would stand for a
    // record that does not exist.
    EXPECT_EQ(p->vsfAssessors->Rows(), 1);

    sql(QStringLiteral("Drop trigger refuse"));
    // The name is not typed again: it was kept after the failure, and going through the boxes is
    // enough to store it.
    focus(p->txtAssessor[0]);
    focus(p->txtAssessor[1]);
    // The heading and one assessor. Focus has left two boxes since the trigger went, so a page
    // that failed to take up the new key could have added the name twice.
    EXPECT_EQ(p->vsfAssessors->Rows(), 2);
    EXPECT_EQ(p->vsfAssessors->TextMatrix(1, 0), QString::number(p->lCurrassessor));
    EXPECT_EQ(rows(QStringLiteral("Select [Name] from [Assessors]")), QStringList{"Kiri Rua"});
}

TEST_F(AssessorsTest, TheKeysWalkTheBoxesAndStopAtTheEnds)
{
    assessor(QStringLiteral("Adam Smith"));
    auto p = page();
    choose(p->vsfAssessors, QStringLiteral("Adam Smith"));
    focus(p->txtAssessor[0]);
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), p->txtAssessor[0]);
    for (int i = 1; i <= 13; ++i) {
        // Enter and Down take turns, Enter on odd steps, to show that both move on by one box. The
        // check stops the test at the first wrong box, since each later step starts from there.
        key(i % 2 ? Qt::Key_Enter : Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), p->txtAssessor[size_t(i)]);
    }
    // At the last box Down neither wraps round to the name nor leaves the boxes.
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), p->txtAssessor[13]);
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), p->txtAssessor[12]);
}

TEST_F(AssessorsTest, DeletingCountsTheStandardsThatNameTheAssessorAndAsks)
{
    const qint64 sean = assessor(QStringLiteral("Sean O'Neil"));
    assessor(QStringLiteral("Adam Smith"));
    for (int i = 0; i < 2; ++i)
        insert(QStringLiteral("Insert into [Placement units] ([Student ID], [Unit], [Assessor]) values (1, '1', ?)"),
               {QStringLiteral("sean o'neil")});
    insert(QStringLiteral("Insert into [Course units] ([Course ID], [Unit], [Assessor]) values (1, '1', ?)"),
           {QStringLiteral("Sean O'Neil")});
    insert(QStringLiteral("Insert into [Student course units] ([Student ID], [Unit], [Assessor]) values (1, '1', ?)"),
           {QStringLiteral("Sean O'Neil")});
    auto p = page();

    ui::script::answer(ui::vbOK);
    // The handler is called directly, so its own check for no chosen assessor is reached whatever
    // the state of the button.
    p->cmdDeleteassessor_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("No assessor selected")});

    choose(p->vsfAssessors, QStringLiteral("Sean O'Neil"));
    ui::script::answer(ui::vbNo);
    p->cmdDeleteassessor->click();
    // An assessor still in use is asked about with the critical style; one that nothing names gets
    // a plain Yes/No, as at the end of this test.
    EXPECT_EQ(last_style(), ui::vbYesNo + ui::vbCritical);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Are you SURE that you wish to delete this assessor?\rThere are 3 "
                                                     "standards or other assessments which have this assessor")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Assessors]")), 2);
    EXPECT_EQ(p->txtAssessor[0]->text(), QString()) << "No still empties the page";
    EXPECT_FALSE(p->cmdDeleteassessor->isEnabled());
    EXPECT_EQ(p->lCurrassessor, 0);

    // Answering No left nothing chosen, so the assessor has to be picked again before the second
    // try.
    choose(p->vsfAssessors, QStringLiteral("Sean O'Neil"));
    ui::script::answer(ui::vbYes);
    p->cmdDeleteassessor->click();
    // Drops the question just answered, so that the last check sees its own question and no other.
    messages();
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Assessors] where [ID] = ?"), {sean}), 0);
    EXPECT_EQ(grid_column(p->vsfAssessors, 1), QStringList{"Adam Smith"});
    // The unit rows hold the assessor's name as text rather than a key, so they can keep it after
    // the record is gone.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placement units] where [Assessor] <> ''")), 2)
        << "the standards keep the name";

    // No unit row names this assessor, so the question is the short one with the name in it and no
    // count.
    choose(p->vsfAssessors, QStringLiteral("Adam Smith"));
    ui::script::answer(ui::vbYes);
    p->cmdDeleteassessor->click();
    EXPECT_EQ(last_style(), ui::vbYesNo);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete Adam Smith?")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Assessors]")), 0);
}

}  // namespace
