// The employers page and the employers window: the list, showing an
// employer, storing on leaving a field (and the warnings of an employer
// without a name), the key walk, the category, the notes as RTF, adding,
// and deleting with its refusal and question.
#include "config/EmployersPage.h"
#include "config/frmCVEmployers.h"
#include "config/frmCVPopups.h"
#include "config_fixture.h"
#include "platform/richtext/richtext.h"
#include "register_fixture.h"
#include "support/caption_fit.h"
#include "support/libreoffice.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"

#include <QTimer>

using namespace basCV;
using config::EmployersPage;
using register_testing::RegisterTest;
using testing_support::Gone;
using testing_support::YearOutOfReach;

namespace {

// Compared as the whole text of the warning, and repeated as often as a case expects it.
const QString kNoName = QStringLiteral("This employer does not yet have a name");

class EmployersTest : public RegisterTest {
protected:
    // Returns the new row's key, which the tests compare with the page's lCurremployer and use to
    // read the row back.
    qint64 employer(const QString& name, bool current = true, const QString& category = {})
    {
        return insert(QStringLiteral("Insert into [Employers] ([Employer], [Current], [Category]) values (?, ?, ?)"),
                      {name, current, category});
    }
    // The student's number is fixed at 1, since the tests here depend only on the employer being
    // attached.
    void placement(qint64 employerKey)
    {
        insert(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID]) values (1, ?)"), {employerKey});
    }
    // Reads the entries from top to bottom, so comparisons check the order as well as the names.
    QStringList list(const EmployersPage& p) const
    {
        QStringList out;
        for (int i = 0; i < p.lstEmployers->count(); ++i)
            out << p.lstEmployers->item(i)->text();
        return out;
    }
    QStringList selected(const EmployersPage& p) const
    {
        QStringList out;
        for (QListWidgetItem* it : p.lstEmployers->selectedItems())
            out << it->text();
        return out;
    }
    // Chooses an entry as a click on it does.
    void choose(EmployersPage& p, const QString& name)
    {
        // An exact match, so that a name which is part of another cannot pick the wrong entry. The
        // click then goes through the list's own mouse handling instead of setting the current
        // item from code.
        const auto found = p.lstEmployers->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        const QRect r = p.lstEmployers->visualItemRect(found.first());
        QTest::mouseClick(p.lstEmployers->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QCoreApplication::processEvents();
    }
    // The whole table in key order. Taken before and after an action, it shows that nothing was
    // written, whichever column might have been touched.
    QStringList table() const { return rows(QStringLiteral("Select * from [Employers] order by [ID]")); }
    // A column's name cannot be bound as a parameter, so it is put into the text; the brackets
    // allow names with a blank such as "Web site". The key is bound.
    QString column(qint64 key, const char* name) const
    {
        return value(QStringLiteral("Select [%1] from [Employers] where [ID] = ?").arg(QString::fromLatin1(name)),
                     {key});
    }

    // The page is shown before it is loaded, so the tests can move the focus and click in it at
    // once. The caller owns it and it goes with the pointer.
    std::unique_ptr<EmployersPage> page(EmployersPage::Mode mode = EmployersPage::Mode::Config)
    {
        auto p = std::make_unique<EmployersPage>(mode);
        show(p.get());
        p->load();
        return p;
    }
};

// ---------------------------------------------------------------- list and showing

TEST_F(EmployersTest, TheListHoldsEveryEmployerByNameAndAChoiceShowsOne)
{
    // Inserted in the order Beta, alpha, Gamma, so the sorted list expected below cannot come from
    // the order of the keys.
    const qint64 beta = employer(QStringLiteral("Beta Ltd"), true, QStringLiteral("Retail"));
    // Box i shows column i + 1 of the table, counting the key as column 0: [Contact] is box 1,
    // [Address1] box 2, [Address24] box 13 and [Web site] box 14.
    sql(QStringLiteral("Update [Employers] set [Contact] = 'Sam Tane', [Address1] = 'PO Box 12', [Address24] = "
                       "'Tarnwick 9010', [Web site] = 'beta.example.nz', [Notes] = ? where [ID] = ?"),
        {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard Open 7 to 3\\par }"), beta});
    employer(QStringLiteral("alpha café"), false);
    employer(QStringLiteral("Gamma's Garage"));
    // Taken once the rows are complete and compared at the end, after two employers have been
    // shown.
    const QStringList before = table();

    auto p = page();
    testing_support::expect_captions_fit(p.get());
    EXPECT_EQ(list(*p), (QStringList{"alpha café", "Beta Ltd", "Gamma's Garage"})) << "by name, case ignored";
    // Zero means that no stored employer is shown. Filling the list chooses nothing, and the empty
    // page starts with the tick on, as for a new employer.
    EXPECT_EQ(p->lCurremployer, 0);
    EXPECT_TRUE(p->chkCurrent->isChecked());

    choose(*p, QStringLiteral("Beta Ltd"));
    EXPECT_EQ(p->lCurremployer, beta);
    EXPECT_EQ(p->txtEmp[0]->text(), QStringLiteral("Beta Ltd"));
    EXPECT_EQ(p->txtEmp[1]->text(), QStringLiteral("Sam Tane"));
    EXPECT_EQ(p->txtEmp[2]->text(), QStringLiteral("PO Box 12"));
    EXPECT_EQ(p->txtEmp[13]->text(), QStringLiteral("Tarnwick 9010"));
    EXPECT_EQ(p->txtEmp[14]->text(), QStringLiteral("beta.example.nz"));
    EXPECT_EQ(p->cmbCategory->currentText(), QStringLiteral("Retail"));
    EXPECT_EQ(richtext::plain_text(p->rtbEmpNotes->document()), QStringLiteral("Open 7 to 3"));
    EXPECT_TRUE(p->chkCurrent->isChecked());

    // An employer that is not current shows an unticked box; the last one's
    // fields are gone.
    choose(*p, QStringLiteral("alpha café"));
    // This employer has neither contact nor notes, so the empty boxes checked next prove that
    // Beta's were cleared and not just left unset.
    EXPECT_FALSE(p->chkCurrent->isChecked());
    EXPECT_EQ(p->txtEmp[1]->text(), QString());
    EXPECT_EQ(p->rtbEmpNotes->toPlainText(), QString());

    // Showing stores nothing and says nothing.
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(messages().isEmpty());
}

// Whatever the file holds in [Current] (empty text, words, numbers out of
// range), a click on the employer shows the tick it means, says
// nothing and ends nothing; the next store, with the tick left as shown,
// keeps it as stored.
TEST_F(EmployersTest, ACurrentOfAnyStoredValueShowsItsTickAndTheNextStoreKeepsIt)
{
    struct Case {
        const char* stored;   // as SQL, and as the sqlite3 tool prints it
        bool ticked;
    };
    // Blanks round a word and its case do not matter, and a number other than 0 means ticked: 2
    // and -1 tick as 1 does. An unknown word such as 'maybe' counts as not ticked.
    const Case cases[] = {{"''", false},      {"' '", false},    {"'Yes'", true},  {"'True'", true},
                          {"' yes '", true},  {"-1", true},      {"2", true},      {"1", true},
                          {"0", false},       {"'No'", false},   {"'False'", false}, {"'maybe'", false},
                          {"'Y'", true}};
    std::vector<qint64> keys;
    // Adding 10 gives names of two digits, "Employer 10" to "Employer 22", so their order by name
    // is also their order by number.
    for (size_t i = 0; i < std::size(cases); ++i) {
        keys.push_back(employer(QStringLiteral("Employer %1").arg(i + 10)));
        // The value goes in as SQL text, quotes included, so that the same string can be compared
        // with what the sqlite3 tool prints afterwards.
        sql(QStringLiteral("Update [Employers] set [Current] = %1 where [ID] = ?").arg(QLatin1String(cases[i].stored)),
            {keys.back()});
    }
    auto p = page();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        choose(*p, QStringLiteral("Employer %1").arg(i + 10));
        EXPECT_EQ(p->lCurremployer, keys[i]);
        EXPECT_EQ(p->txtEmp[0]->text(), QStringLiteral("Employer %1").arg(i + 10));
        EXPECT_EQ(p->chkCurrent->isChecked(), cases[i].ticked);
        // Entering the contact box stores nothing; it only makes the next focus change a leaving
        // of a box.
        focus(p->txtEmp[1]);
        focus(p->txtEmp[2]);   // leaving the contact box stores the page
        // Read with the separate tool, because a reading through the page would turn the value
        // into a tick. A stored 2 must still be 2 here and not have become -1.
        EXPECT_EQ(testing_support::sqlite3_quoted(
                      year_, QStringLiteral("select Current from Employers where ID = %1").arg(keys[i])),
                  QLatin1String(cases[i].stored));
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// ---------------------------------------------------------------- adding and the key walk

TEST_F(EmployersTest, EnterAfterANameAddsTheEmployerAndTheKeysWalkTheFields)
{
    employer(QStringLiteral("Beta Ltd"));
    employer(QStringLiteral("Delta Dairies"));
    auto p = page();
    // An entry is chosen first, so that adding has a shown employer to clear away and a choice in
    // the list to leave alone.
    choose(*p, QStringLiteral("Delta Dairies"));

    p->cmdAddemployer->click();
    EXPECT_EQ(QApplication::focusWidget(), p->txtEmp[0]);
    EXPECT_EQ(p->lCurremployer, 0);
    EXPECT_EQ(p->txtEmp[0]->text(), QString());
    EXPECT_TRUE(p->chkCurrent->isChecked());
    EXPECT_EQ(selected(*p), QStringList{"Delta Dairies"}) << "the list's choice is left as it was";

    // The keys go to whatever has the focus, so this depends on the add button having put the
    // cursor in the name box.
    type(QStringLiteral("Aardvark Farm"));
    // Enter moves the focus on, and it is the leaving of the name box that inserts the row.
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), p->cmbCategory);
    EXPECT_EQ(p->txtEmp[0]->text(), QStringLiteral("Aardvark Farm")) << "Enter never reaches the box";
    const QStringList stored = rows(QStringLiteral("Select [ID], [Current] from [Employers] where [Employer] = ?"),
                                    {QStringLiteral("Aardvark Farm")});
    ASSERT_EQ(stored.size(), 1);
    // A ticked box is stored as -1. The key must be the page's own, or the boxes filled next would
    // be stored in another row.
    EXPECT_EQ(stored[0], QStringLiteral("%1|-1").arg(p->lCurremployer));
    EXPECT_EQ(list(*p), (QStringList{"Beta Ltd", "Delta Dairies", "Aardvark Farm"})) << "appended, out of order";
    EXPECT_EQ(selected(*p), QStringList{"Delta Dairies"}) << "the new entry is not chosen";

    // Down (or Enter) walks the fields in the page's order, storing at each step.
    const std::vector<int> down = {1, 2, 3, 4, 5, 10, 11, 12, 13, 6, 7, 8, 14};
    // This first key leaves the category for box 1. From there the walk goes 5 to 10 and 13 to 6,
    // following the page's layout and not the boxes' numbers; box 9 has no place in it.
    key(Qt::Key_Down);
    for (int i : down) {
        ASSERT_EQ(QApplication::focusWidget(), p->txtEmp[size_t(i)]) << "expected box " << i;
        type(QStringLiteral("v%1").arg(i));
        // Odd boxes are left with Down and even ones with Enter, so both keys are tried along the
        // walk. Box 14 is left with Enter and leads to the notes.
        key(i % 2 ? Qt::Key_Down : Qt::Key_Enter);
        EXPECT_EQ(p->txtEmp[size_t(i)]->text(), QStringLiteral("v%1").arg(i));
    }
    EXPECT_EQ(QApplication::focusWidget(), p->rtbEmpNotes);
    const QStringList row = rows(QStringLiteral("Select * from [Employers] where [ID] = ?"), {p->lCurremployer});
    ASSERT_EQ(row.size(), 1);
    // The typed values hold no bar, so splitting is exact here. Cell 0 is the key, which is why
    // box i is found in cell i + 1.
    const QStringList cells = row[0].split(QLatin1Char('|'));
    for (int i : down)
        EXPECT_EQ(cells[i + 1], QStringLiteral("v%1").arg(i)) << "column " << i + 1;

    // Up walks back; Up in the name box stays there.
    focus(p->txtEmp[14]);
    // The way down reversed, without box 14 where it starts, then the category and the name. The
    // name box stands twice because the last Up must not move.
    const std::vector<QWidget*> up = {p->txtEmp[8],  p->txtEmp[7],  p->txtEmp[6],  p->txtEmp[13], p->txtEmp[12],
                                      p->txtEmp[11], p->txtEmp[10], p->txtEmp[5],  p->txtEmp[4],  p->txtEmp[3],
                                      p->txtEmp[2],  p->txtEmp[1],  p->cmbCategory, p->txtEmp[0], p->txtEmp[0]};
    for (QWidget* w : up) {
        key(Qt::Key_Up);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // The arrows never change the category's choice.
    p->cmbCategory->addItems({QStringLiteral("Farming"), QStringLiteral("Retail")});
    // A choice with another entry below it is needed: an ordinary combo box would go from
    // "Farming" to "Retail" on Down.
    p->cmbCategory->setCurrentIndex(0);
    focus(p->cmbCategory);
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), p->txtEmp[1]);
    EXPECT_EQ(p->cmbCategory->currentText(), QStringLiteral("Farming"));

    // Three is the two from the start and the added one, so none of the stores along the walk
    // inserted a second row.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Employers]")), 3) << "one row added, then edited";
    EXPECT_TRUE(messages().isEmpty());
}

// ---------------------------------------------------------------- an employer without a name

TEST_F(EmployersTest, AnEmployerWithoutANameWarnsOnThePageAndOnlyForFilledBoxesInTheWindow)
{
    // Each action runs once on the page and once in the window; only the number of warnings
    // expected may differ.
    struct Case {
        const char* what;
        std::function<void(EmployersPage&)> act;
        int pageWarnings;
        int windowWarnings;
    };
    // The 3 of the second case: leaving box 1, box 2 and box 1 again warns each time. The name box
    // left at the start is silent, and box 2, where the cursor ends, is not left.
    const Case cases[] = {
        {"leaving the empty name box", [&](EmployersPage& p) { focus(p.txtEmp[0]); focus(p.txtEmp[1]); }, 0, 0},
        {"leaving empty boxes, each time",
         [&](EmployersPage& p) { focus(p.txtEmp[1]); focus(p.txtEmp[2]); focus(p.txtEmp[1]); focus(p.txtEmp[2]); }, 3,
         0},
        {"leaving a contact typed",
         [&](EmployersPage& p) { focus(p.txtEmp[1]); type(QStringLiteral("Sam")); focus(p.txtEmp[2]); }, 1, 1},
        {"leaving the empty notes", [&](EmployersPage& p) { focus(p.rtbEmpNotes); focus(p.txtEmp[0]); }, 1, 0},
        {"leaving notes typed",
         [&](EmployersPage& p) { focus(p.rtbEmpNotes); type(QStringLiteral("Call first")); focus(p.txtEmp[0]); }, 1, 1},
        {"ticking Current off",
         [&](EmployersPage& p) {
             // The box changes its own tick before the page hears of the click, so a refused store
             // does not by itself undo the change.
             QTest::mouseClick(p.chkCurrent, Qt::LeftButton);
             EXPECT_FALSE(p.chkCurrent->isChecked()) << "the tick stays as the user left it";
         },
         1, 1},
        {"choosing a category",
         [&](EmployersPage& p) {
             p.cmbCategory->addItem(QStringLiteral("Retail"));
             // Adding an entry or setting the index does not emit activated(), which Qt keeps for
             // a choice by the user, so the test emits it.
             Q_EMIT p.cmbCategory->activated(0);
         },
         1, 1},
    };
    const QStringList before = table();
    for (const Case& c : cases) {
        for (EmployersPage::Mode mode : {EmployersPage::Mode::Config, EmployersPage::Mode::Window}) {
            const bool window = mode == EmployersPage::Mode::Window;
            auto p = page(mode);
            // Puts the page in the state of a new employer, with the cursor in the empty name box,
            // where each action begins.
            p->cmdAddemployer_Click();
            // messages() hands over what was said so far and empties it, so the comparison below
            // sees only the action's warnings.
            messages();
            // Answers are queued before the action, one for each warning expected, because the
            // boxes come up while it runs.
            for (int i = 0; i < (window ? c.windowWarnings : c.pageWarnings); ++i)
                ui::script::answer(ui::vbOK);
            c.act(*p);
            // Builds a list of as many copies of the warning as expected; zero gives an empty
            // list, so silence is checked as strictly as the warnings.
            EXPECT_EQ(messages(), QStringList(window ? c.windowWarnings : c.pageWarnings, kNoName))
                << c.what << (window ? " (window)" : " (page)");
            EXPECT_EQ(table(), before) << c.what << ": nothing stored";
        }
    }
}

TEST_F(EmployersTest, ANameOfBlanksIsStoredByABoxButTheTickAndTheCategoryWarn)
{
    auto p = page();
    focus(p->txtEmp[0]);
    type(QStringLiteral("   "));
    focus(p->txtEmp[1]);   // leaving the name box
    // The name box treats three blanks as a name: a row is inserted with them untrimmed, and the
    // page has a key from here on.
    ASSERT_EQ(count(QStringLiteral("Select count(*) from [Employers] where [Employer] = '   '")), 1);
    EXPECT_GT(p->lCurremployer, 0);
    // One answer for the tick and one for the category. Both refuse the blank name although the
    // row exists.
    ui::script::answer(ui::vbOK);
    ui::script::answer(ui::vbOK);
    QTest::mouseClick(p->chkCurrent, Qt::LeftButton);
    p->cmbCategory->addItem(QStringLiteral("Retail"));
    Q_EMIT p->cmbCategory->activated(0);
    EXPECT_EQ(messages(), QStringList(2, kNoName));
    // The box was ticked when the row was inserted, and the untick that warned has not reached it.
    EXPECT_EQ(value(QStringLiteral("Select [Current] from [Employers]")), QStringLiteral("-1"));
}

// ---------------------------------------------------------------- what a save stores

TEST_F(EmployersTest, TheCategoryIsCutToThirtyAndATypedOneWaitsForTheNextSave)
{
    const qint64 key = employer(QStringLiteral("Beta Ltd"));
    auto p = page();
    p->cmbCategory->addItems({QStringLiteral("Farming"), QStringLiteral("Retail")});
    choose(*p, QStringLiteral("Beta Ltd"));

    // Setting the index alone stores nothing; the signal on the next line stands for the user's
    // choice, which is stored at once.
    p->cmbCategory->setCurrentIndex(1);
    Q_EMIT p->cmbCategory->activated(1);
    EXPECT_EQ(column(key, "Category"), QStringLiteral("Retail"));

    // The first 30 characters are the leading blank and "Agriculture, horticulture and". Cutting
    // comes before trimming, so 29 are stored; trimming first would have let one more character
    // in.
    const QString longer = QStringLiteral(" Agriculture, horticulture and forestry");
    focus(p->cmbCategory);
    p->cmbCategory->setEditText(longer);
    // Leaves the category box without a store. The typed text waits until a box that does store,
    // here the phone box, is left.
    focus(p->txtEmp[6]);
    EXPECT_EQ(column(key, "Category"), QStringLiteral("Retail")) << "typing in the box stores nothing";
    focus(p->txtEmp[7]);   // leaving the phone box stores the page
    EXPECT_EQ(column(key, "Category"), longer.left(30).trimmed());
    EXPECT_EQ(column(key, "Category").size(), 29);

    // Unticking Current stores False.
    QTest::mouseClick(p->chkCurrent, Qt::LeftButton);
    EXPECT_EQ(column(key, "Current"), QStringLiteral("0"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(EmployersTest, LeavingTheNotesStoresTheNotesAndTheFirstColumnsOnly)
{
    // Stored as not current, so a save that wrongly took the tick or the table's default along
    // could be told from one that left the column alone.
    const qint64 key = employer(QStringLiteral("Beta Ltd"), false, QStringLiteral("Retail"));
    sql(QStringLiteral("Update [Employers] set [Address22] = '2 Mill Rd', [Web site] = 'beta.nz' where [ID] = ?"), {key});
    auto p = page();
    choose(*p, QStringLiteral("Beta Ltd"));

    // Changed on screen, but not left: only the notes' save can store them.
    p->txtEmp[1]->setText(QStringLiteral("Hemi"));
    // This box, the web site and the category are changed as bait: the checks below expect their
    // stored values to stay, while the contact goes in with the notes.
    p->txtEmp[11]->setText(QStringLiteral("9 Other St"));
    p->txtEmp[14]->setText(QStringLiteral("other.nz"));
    p->cmbCategory->setEditText(QStringLiteral("Farming"));
    focus(p->rtbEmpNotes);
    type(QStringLiteral("Ask for Hemi"));
    // Takes the focus off the notes without clicking an entry, so no other employer is shown in
    // between.
    p->lstEmployers->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();

    // The contact is among the columns stored with the notes. The five checks after this one
    // separate the notes from the columns that must keep their old values.
    EXPECT_EQ(column(key, "Contact"), QStringLiteral("Hemi"));
    EXPECT_EQ(richtext::rtf_to_plain(column(key, "Notes")), QStringLiteral("Ask for Hemi"));
    EXPECT_EQ(column(key, "Address22"), QStringLiteral("2 Mill Rd"));
    EXPECT_EQ(column(key, "Web site"), QStringLiteral("beta.nz"));
    EXPECT_EQ(column(key, "Current"), QStringLiteral("0"));
    EXPECT_EQ(column(key, "Category"), QStringLiteral("Retail"));

    // A new employer stored from the notes box takes the table's defaults.
    p->cmdAddemployer_Click();
    p->lstEmployers->setFocus(Qt::MouseFocusReason);   // leaves the empty name box: nothing happens
    // The name is set from code after the name box was left, so no row exists yet and leaving the
    // notes has to insert it.
    p->txtEmp[0]->setText(QStringLiteral("Notes Only Ltd"));
    p->cmbCategory->setEditText(QStringLiteral("Farming"));
    focus(p->rtbEmpNotes);
    type(QStringLiteral("x"));
    p->lstEmployers->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Reads as current -1, then an empty category and an empty address: the "Farming" on the
    // screen has not been stored.
    EXPECT_EQ(rows(QStringLiteral("Select [Current], [Category], [Address21] from [Employers] where [Employer] = ?"),
                   {QStringLiteral("Notes Only Ltd")}),
              QStringList{"-1||"});
    // A new employer is appended, so it is the last entry whatever its name.
    EXPECT_EQ(list(*p).last(), QStringLiteral("Notes Only Ltd"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(EmployersTest, ARenamedEmployerKeepsItsOldNameInTheListUntilTheListIsFilled)
{
    const qint64 key = employer(QStringLiteral("Beta Ltd"));
    employer(QStringLiteral("Gamma Ltd"));
    auto p = page();
    choose(*p, QStringLiteral("Beta Ltd"));
    focus(p->txtEmp[0]);
    // "Zeta's Bakery" sorts after "Gamma Ltd" while "Beta Ltd" sorted before it, so filling the
    // list again must change the order as well as the text.
    p->txtEmp[0]->setText(QStringLiteral("Zeta's Bakery"));
    focus(p->txtEmp[1]);
    EXPECT_EQ(column(key, "Employer"), QStringLiteral("Zeta's Bakery")) << "a name may hold an apostrophe";
    EXPECT_EQ(list(*p), (QStringList{"Beta Ltd", "Gamma Ltd"}));
    p->load();
    EXPECT_EQ(list(*p), (QStringList{"Gamma Ltd", "Zeta's Bakery"}));
    // The page goes on showing the employer by key, so a changed name or place in the list does
    // not lose it.
    EXPECT_EQ(p->lCurremployer, key) << "filling the list leaves the page as it was";
    EXPECT_EQ(p->txtEmp[0]->text(), QStringLiteral("Zeta's Bakery"));
}

TEST_F(EmployersTest, ARefusedStoreLeavesNothingPointingAtAMissingRow)
{
    employer(QStringLiteral("Beta Ltd"));
    // The trigger fires on inserts only and aborts them, so the failure comes from the database
    // itself while reading still works.
    sql(QStringLiteral("Create trigger refuse_employers before insert on Employers begin select raise(abort, "
                       "'the disk is full'); end"));
    auto p = page();
    p->cmdAddemployer_Click();
    type(QStringLiteral("Kea Tours"));
    ui::script::answer(ui::vbOK);   // the error report
    focus(p->txtEmp[1]);
    // One failed store gives one report. The list of errors is emptied so that the second attempt
    // starts from none.
    ASSERT_EQ(errors_.size(), 1);
    errors_.clear();
    // The key stays 0. A key kept from the failed insert would turn the next store into an update
    // of a row that does not exist.
    EXPECT_EQ(p->lCurremployer, 0);
    EXPECT_EQ(list(*p), QStringList{"Beta Ltd"});

    // Once the database takes the row, the page, the list and the table agree.
    sql(QStringLiteral("Drop trigger refuse_employers"));
    // The typed name is still in the box, so entering and leaving it again is enough to repeat the
    // store.
    focus(p->txtEmp[0]);
    focus(p->txtEmp[1]);
    EXPECT_EQ(list(*p), (QStringList{"Beta Ltd", "Kea Tours"}));
    EXPECT_EQ(value(QStringLiteral("Select [Employer] from [Employers] where [ID] = ?"), {p->lCurremployer}),
              QStringLiteral("Kea Tours"));
    // Beta Ltd and one Kea Tours: the refused attempt and its repetition have not left two rows.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Employers]")), 2);
    messages();
}

// ---------------------------------------------------------------- deleting

TEST_F(EmployersTest, DeletingIsRefusedForAnEmployerInUseAndAsksOtherwise)
{
    const qint64 beta = employer(QStringLiteral("Beta Ltd"));
    const qint64 gamma = employer(QStringLiteral("Gamma's Garage"));
    employer(QStringLiteral("Kea Tours"));
    // Only Beta gets a placement, so the refusal and the question can be checked on the same list.
    placement(beta);
    auto p = page();

    // Nothing chosen: nothing happens.
    p->cmdDeleteemployer->click();
    EXPECT_TRUE(messages().isEmpty());

    choose(*p, QStringLiteral("Beta Ltd"));
    ui::script::answer(ui::vbOK);
    p->cmdDeleteemployer->click();
    // The refusal comes in place of the question. The carriage return parts its two sentences, and
    // the 1 counts the placement made above.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("You cannot delete an employer who is currently attached to one "
                                                     "or more placements.\rBeta Ltd is attached to 1 placement(s).")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Employers]")), 3);
    EXPECT_EQ(list(*p).size(), 3);
    EXPECT_EQ(p->lCurremployer, 0);
    EXPECT_EQ(p->txtEmp[0]->text(), QString()) << "the page is emptied";

    // No, Escape or the close box: nothing deleted.
    for (const int answer : {int(ui::vbNo), ui::script::kEscape, ui::script::kCloseBox}) {
        SCOPED_TRACE(answer);
        // The entry is clicked again on each round because the deletion before it, though
        // declined, emptied the page.
        choose(*p, QStringLiteral("Gamma's Garage"));
        ui::script::answer(answer);
        p->cmdDeleteemployer->click();
        EXPECT_EQ(last_style(), ui::vbYesNo);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Are you SURE that you wish to delete Gamma's Garage?")});
        // The queued answer has been used up, so the question was really put and not passed over.
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(count(QStringLiteral("Select count(*) from [Employers] where [ID] = ?"), {gamma}), 1);
        EXPECT_EQ(list(*p).size(), 3);
        EXPECT_EQ(p->txtEmp[0]->text(), QString());
    }

    // No entry is clicked before this one: the page is empty after the last refusal, yet the
    // list's choice is still on Gamma's Garage, and the deletion goes by the list.
    ui::script::answer(ui::vbYes);
    p->cmdDeleteemployer->click();
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Employers] where [ID] = ?"), {gamma}), 0);
    EXPECT_EQ(list(*p), (QStringList{"Beta Ltd", "Kea Tours"}));
    // Removing the chosen entry must not pass the choice to its neighbour, or a second press would
    // ask about an employer the user never picked.
    EXPECT_TRUE(selected(*p).isEmpty());
    messages();
}

TEST_F(EmployersTest, AFailedDeleteOrTickKeepsThePageAsTheFileHasIt)
{
    const qint64 kea = employer(QStringLiteral("Kea Tours"), true);
    auto p = page();
    // Both rounds start from the same state, because neither failed action may change the page or
    // the row.
    for (Gone gone : {Gone::Held, Gone::Missing}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        choose(*p, QStringLiteral("Kea Tours"));
        {
            // The file is out of reach only within this block; the checks after it read the page
            // with the file back.
            YearOutOfReach away(year_, gone);
            ASSERT_TRUE(away.ready());
            p->cmdDeleteemployer->click();
            away.told_once(p.get(), errors_);
            errors_.clear();
        }
        // A deletion that was refused or declined empties the page, but one that failed must not:
        // the page still agrees with the row.
        EXPECT_EQ(p->txtEmp[0]->text(), QStringLiteral("Kea Tours")) << "the employer is still there";
        EXPECT_EQ(p->lCurremployer, kea);
        EXPECT_EQ(selected(*p), QStringList{"Kea Tours"});

        {
            YearOutOfReach away(year_, gone);
            ASSERT_TRUE(away.ready());
            // The click unticks the box before the store is tried, so after the failure the page
            // has to put the tick back.
            p->chkCurrent->click();
            away.told_once(p.get(), errors_);
            errors_.clear();
        }
        EXPECT_TRUE(p->chkCurrent->isChecked()) << "the tick was not stored";
        EXPECT_EQ(column(kea, "Current"), QStringLiteral("-1"));
    }
    EXPECT_EQ(list(*p), QStringList{"Kea Tours"});

    // With the file back the same presses work.
    p->chkCurrent->click();
    // The same click as before now stores 0, which shows that the failures left nothing blocked.
    EXPECT_EQ(column(kea, "Current"), QStringLiteral("0"));
    ui::script::answer(ui::vbYes);
    p->cmdDeleteemployer->click();
    messages();
    EXPECT_TRUE(table().isEmpty());
    EXPECT_EQ(p->txtEmp[0]->text(), QString());
}

// An employer clicked while another is shown, with the year file out of
// reach: told once, and the page stays on the employer shown, the list's
// choice back on it, so that a field left afterwards stores that employer
// and nothing over the one clicked, and a delete acts on her. The
// configuration's page and the employers window opened from a placement
// alike, with the cursor in a box of the employer shown or not.
TEST_F(EmployersTest, AnEmployerThatCannotBeReadLeavesThePageOnTheOneShown)
{
    // The two rows differ in each of their text columns, so a value taken from the wrong employer
    // shows up in whichever box or column it lands.
    const qint64 beta = insert(QStringLiteral("Insert into [Employers] ([Employer], [Contact], [Phone], [Email], "
                                              "[Current]) values ('Beta Ltd', 'Bo', '555 0101', 'bo@beta.nz', 1)"));
    const qint64 kea = insert(QStringLiteral("Insert into [Employers] ([Employer], [Contact], [Phone], [Email], "
                                             "[Current]) values ('Kea Tours', 'Kiri', '555 0202', 'kiri@kea.nz', 1)"));
    // Reads the row with the separate tool, so the check does not lean on the page's or the
    // program's own reading.
    const auto stored = [this](qint64 key) {
        return testing_support::sqlite3_quoted(
            year_, QStringLiteral("select Employer, Contact, Phone, Email from Employers where ID = %1").arg(key));
    };
    // Taken once for all eight passes: no pass may change the row of the employer that was only
    // clicked.
    const QString keaStored = stored(kea);
    for (const bool window : {false, true})
        for (const bool inPhone : {false, true})
        for (const Gone gone : {Gone::Held, Gone::Missing}) {
            SCOPED_TRACE(window ? "employers window" : "configuration page");
            SCOPED_TRACE(inPhone ? "cursor in the phone box" : "no box entered");
            SCOPED_TRACE(testing_support::gone_name(gone));
            // Each pass adds a 9 to the phone. Without this reset the second pass would find '555
            // 01019' and store '555 010199'.
            sql(QStringLiteral("Update [Employers] set [Phone] = '555 0101' where [ID] = ?"), {beta});
            std::unique_ptr<EmployersPage> bare;
            std::unique_ptr<frmCVEmployers> w;
            // Points into whichever of the two owners above is filled, so the steps below are the
            // same for both hosts.
            EmployersPage* p = nullptr;
            if (window) {
                w = std::make_unique<frmCVEmployers>();
                ASSERT_TRUE(w->Form_Load());
                show(w.get());
                p = w->page;
            } else {
                bare = page();
                p = bare.get();
            }
            choose(*p, QStringLiteral("Beta Ltd"));
            ASSERT_EQ(p->lCurremployer, beta);
            // With the cursor in the box the click also takes the focus from it, so the page has
            // two occasions to need the file, leaving and reading. Still only one report is
            // allowed.
            if (inPhone)
                focus(p->txtEmp[6]);
            {
                YearOutOfReach away(year_, gone);
                ASSERT_TRUE(away.ready());
                choose(*p, QStringLiteral("Kea Tours"));
                away.told_once(p, errors_);
                errors_.clear();
            }
            // The key matters most: with Kea's key and Beta's boxes, the next field left would
            // write Beta's details over Kea's row.
            EXPECT_EQ(p->lCurremployer, beta);
            EXPECT_EQ(selected(*p), QStringList{"Beta Ltd"});
            EXPECT_EQ(p->txtEmp[0]->text(), QStringLiteral("Beta Ltd"));
            EXPECT_EQ(p->txtEmp[1]->text(), QStringLiteral("Bo"));
            EXPECT_EQ(p->txtEmp[8]->text(), QStringLiteral("bo@beta.nz"));

            // The file back: a phone typed and left is Beta's.
            focus(p->txtEmp[6]);
            // Puts the cursor behind the last digit, so the typed 9 is added and does not replace
            // or split the number.
            key(Qt::Key_End);
            type(QStringLiteral("9"));
            focus(p->txtEmp[7]);
            // Only the phone has grown, from 555 0101 to 555 01019; the neighbouring columns are
            // written back as they were shown.
            EXPECT_EQ(stored(beta), QStringLiteral("'Beta Ltd','Bo','555 01019','bo@beta.nz'"));
            EXPECT_EQ(stored(kea), keaStored);
            EXPECT_TRUE(messages().isEmpty());

            // "Delete selected employer" asks about the employer shown.
            ui::script::answer(ui::vbNo);
            p->cmdDeleteemployer->click();
            EXPECT_EQ(messages(), QStringList{QStringLiteral("Are you SURE that you wish to delete Beta Ltd?")});
        }
}

TEST_F(EmployersTest, AfterAddingTheQuestionNamesTheChosenEmployerWhichIsTheOneDeleted)
{
    employer(QStringLiteral("Beta Ltd"));
    const qint64 kea = employer(QStringLiteral("Kea Tours"));
    auto p = page();
    choose(*p, QStringLiteral("Kea Tours"));
    // Empties the page but leaves the list's choice on Kea Tours, so from here the two disagree
    // about the employer.
    p->cmdAddemployer_Click();
    ASSERT_EQ(p->txtEmp[0]->text(), QString());

    ui::script::answer(ui::vbYes);
    p->cmdDeleteemployer_Click();
    // The name comes from the chosen entry. Taken from the page it would be empty, and the
    // question would not say whom it is about.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Are you SURE that you wish to delete Kea Tours?")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Employers] where [ID] = ?"), {kea}), 0);
    EXPECT_EQ(list(*p), QStringList{"Beta Ltd"});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Employers]")), 1);
}

// ---------------------------------------------------------------- the employers window

class EmployersWindowTest : public EmployersTest {};

TEST_F(EmployersWindowTest, OpensWithCategoriesAndListAndCloseStoresTheFieldBeingEdited)
{
    // A bar ends each category, so the two names give two entries and the last bar adds no empty
    // one.
    save_global_detail(QStringLiteral("Categories"), QStringLiteral("Farming|Retail|"));
    const qint64 beta = employer(QStringLiteral("Beta Ltd"));
    auto w = std::make_unique<frmCVEmployers>();
    testing_support::expect_captions_fit(w.get());
    w->Form_Load();
    show(w.get());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvale employers"));
    EXPECT_EQ(w->page->cmbCategory->count(), 2);
    EXPECT_EQ(w->page->cmbCategory->itemText(1), QStringLiteral("Retail"));
    EXPECT_EQ(list(*w->page), QStringList{"Beta Ltd"});
    EXPECT_EQ(w->page->lCurremployer, 0);
    EXPECT_TRUE(w->page->chkCurrent->isChecked());

    choose(*w->page, QStringLiteral("Beta Ltd"));
    focus(w->page->txtEmp[1]);
    type(QStringLiteral("Ana"));
    // The contact box has not been left since "Ana" was typed, so the value can reach the table
    // only through the closing.
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(column(beta, "Contact"), QStringLiteral("Ana"));

    // Closing by the title bar stores the field being edited too.
    auto again = std::make_unique<frmCVEmployers>();
    again->Form_Load();
    show(again.get());
    choose(*again->page, QStringLiteral("Beta Ltd"));
    focus(again->page->txtEmp[6]);
    type(QStringLiteral("555 0101"));
    // No button is clicked and no other control takes the focus first, so the closing itself has
    // to see to the field.
    again->close();
    EXPECT_EQ(column(beta, "Phone"), QStringLiteral("555 0101"));
    EXPECT_TRUE(messages().isEmpty());
}

// The category's caption, box and "..." button stand where each design puts
// them, in twips from the corner of the configuration window's page or of
// the employers window.
TEST_F(EmployersWindowTest, TheCategoryControlsStandWhereEachDesignPutsThem)
{
    EmployersPage onPage(EmployersPage::Mode::Config);
    frmCVEmployers window;
    EmployersPage* inWindow = window.page;
    struct Place {
        const char* name;
        QWidget* control;
        QWidget* within;
        int left, top, width, height;
    };
    // The window's three positions are the page's moved by 30 twips to the right and 15 down, for
    // instance 3570, 1605 to 3600, 1620. The sizes are the same.
    const Place places[] = {
        {"page: caption", onPage.Label23[9], &onPage, 3570, 1605, 675, 300},
        {"page: box", onPage.cmbCategory, &onPage, 4620, 1530, 3060, 315},
        {"page: button", onPage.cmdCategories, &onPage, 7680, 1515, 300, 315},
        {"window: caption", inWindow->Label23[9], &window, 3600, 1620, 675, 300},
        {"window: box", inWindow->cmbCategory, &window, 4650, 1545, 3060, 315},
        {"window: button", inWindow->cmdCategories, &window, 7710, 1530, 300, 315},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        // mapTo() gives the position from the corner of the page or the window even if the control
        // sits in a container between. The twips are turned into pixels before comparing.
        EXPECT_EQ(QRect(p.control->mapTo(p.within, QPoint(0, 0)), p.control->size()),
                  QRect(ui::px(p.left), ui::px(p.top), ui::px(p.width), ui::px(p.height)));
    }
    for (EmployersPage* p : {&onPage, inWindow}) {
        EXPECT_EQ(p->Label23[9]->text(), QStringLiteral("Category"));
        EXPECT_EQ(p->cmdCategories->text(), QStringLiteral("..."));
    }
}

TEST_F(EmployersWindowTest, EmptyBoxesAndNotesOfAFreshWindowPassSilentlyToTheClose)
{
    const QStringList before = table();
    auto w = std::make_unique<frmCVEmployers>();
    w->Form_Load();
    show(w.get());
    // The casts give the braces one common type, as the boxes and the notes are different classes.
    // Each step of the loop leaves the control before it, and the Close button leaves the notes.
    for (QWidget* box : {static_cast<QWidget*>(w->page->txtEmp[0]), static_cast<QWidget*>(w->page->txtEmp[1]),
                         static_cast<QWidget*>(w->page->txtEmp[2]), static_cast<QWidget*>(w->page->rtbEmpNotes)})
        focus(box);
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(table(), before);
}

TEST_F(EmployersWindowTest, TheCategoryButtonEditsTheListAsAreasAndKeepsTheTextShown)
{
    save_global_detail(QStringLiteral("Categories"), QStringLiteral("Farming|Retail|"));
    auto w = std::make_unique<frmCVEmployers>();
    w->Form_Load();
    show(w.get());
    // A text that is not among the categories, so it would be lost if filling the list again chose
    // an entry or cleared the box.
    w->page->cmbCategory->setEditText(QStringLiteral("Something else"));
    // Filled while the editor is up and compared afterwards, when the editor may no longer exist.
    QString prompt, heading;
    // Set up before the button is pressed, because the click does not return until the editor is
    // done with.
    config_testing::when_editor_shown([&](frmCVPopups* d) {
        prompt = d->lblNewdetail->text();
        heading = d->lblUpdate->text();
        d->txtNew->setText(QStringLiteral("Tourism"));
        d->Save_entry(13, false);
    });
    w->page->cmdCategories->click();
    // The prompt speaks of an Area although the heading names Categories; both texts are expected
    // exactly so.
    EXPECT_EQ(prompt, QStringLiteral("Enter a new Area"));
    EXPECT_EQ(heading, QStringLiteral("Maintenance of Categories"));
    QStringList offered;
    for (int i = 0; i < w->page->cmbCategory->count(); ++i)
        offered << w->page->cmbCategory->itemText(i);
    // The new category is offered at once, without the window being opened again.
    EXPECT_EQ(offered, (QStringList{"Farming", "Retail", "Tourism"}));
    EXPECT_EQ(w->page->cmbCategory->currentText(), QStringLiteral("Something else"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(EmployersWindowTest, EachOpeningBeginsAfreshAndEndsWhenClosed)
{
    employer(QStringLiteral("Beta Ltd"));
    // Starts at -1, so a timer function that never ran cannot pass for a window with an empty
    // list.
    int seen = -1;
    // show_modal() blocks until the window closes, so the work is queued first and runs inside the
    // window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frmCVEmployers*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr) << "the window is not up and modal";
        seen = w->page->lstEmployers->count();
        // Added after the count was taken and while the window is up, so the second opening shows
        // 2 only if it reads the table again.
        employer(QStringLiteral("Added elsewhere"));
        w->cmdClose->click();
    });
    frmCVEmployers::show_modal(nullptr);
    EXPECT_EQ(seen, 1);
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frmCVEmployers*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = w->page->lstEmployers->count();
        w->cmdClose->click();
    });
    frmCVEmployers::show_modal(nullptr);
    EXPECT_EQ(seen, 2) << "the next opening fills its list afresh";
}

// The year file missing, or held by another program and the wait cancelled,
// as the window opens: told once, and no window comes up (a window that
// came would be closed here and counted). Once the file is back, the window
// opens with its list.
TEST_F(EmployersWindowTest, TheYearFileOutOfReachAtOpeningIsToldOnceAndNoWindowComesUp)
{
    save_global_detail(QStringLiteral("Categories"), QStringLiteral("Farming|Retail|"));
    employer(QStringLiteral("Beta Ltd"));
    // Stands in for the window that asks for the employers. With no employers window to report
    // over, the report belongs to this one.
    QWidget owner;
    show(&owner);
    int came = 0;
    // Polls every 10 ms during the blocking call. Closing a window that should not have come also
    // keeps the test from waiting in it for good.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The cast gives null for another modal dialog, so the report itself is neither closed nor
        // counted.
        if (auto* w = qobject_cast<frmCVEmployers*>(QApplication::activeModalWidget())) {
            ++came;
            w->close();
        }
    });
    watch.start();
    for (Gone gone : {Gone::Held, Gone::Missing}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        came = 0;
        YearOutOfReach away(year_, gone);
        ASSERT_TRUE(away.ready());
        EXPECT_FALSE(frmCVEmployers::show_modal(&owner));
        EXPECT_EQ(came, 0) << "the window opened without its list";
        away.told_once(&owner, errors_);
        errors_.clear();
    }
    // Must stop before the opening that is meant to succeed, or it would close that window as
    // well.
    watch.stop();

    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frmCVEmployers*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr) << "the window is not up and modal";
        // The count of categories goes in first and the employers after it, so one comparison
        // covers both lists: "2", then "Beta Ltd".
        seen << QString::number(w->page->cmbCategory->count()) << list(*w->page);
        w->cmdClose->click();
    });
    EXPECT_TRUE(frmCVEmployers::show_modal(&owner));
    EXPECT_EQ(seen, (QStringList{"2", "Beta Ltd"}));
}

// ---------------------------------------------------------------- notes as RTF

TEST_F(EmployersWindowTest, NotesTypedInTheWindowAreStoredAsRtfThatLibreOfficeReadsBack)
{
    if (!testing_support::libreoffice_available())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // The name and the notes hold letters with macrons, which lie outside the Latin-1 range and so
    // test how the RTF carries such characters.
    const qint64 kitchen = employer(QStringLiteral("Māori Kai's Kitchen"));
    auto w = std::make_unique<frmCVEmployers>();
    w->Form_Load();
    show(w.get());
    choose(*w->page, QStringLiteral("Māori Kai's Kitchen"));
    focus(w->page->rtbEmpNotes);
    type(QStringLiteral("Ask for Mere at the back door"));
    // In the notes Enter starts a new line, while in the boxes it moves to the next field.
    key(Qt::Key_Return);
    // Inserted as text because the macron and the dash have no plain key to press. The notes still
    // have the focus, so closing stores them.
    w->page->rtbEmpNotes->insertPlainText(QStringLiteral("Tāne's roster: 8.30–3.00, \"steel caps\" & gloves"));
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);

    const QString rtf = column(kitchen, "Notes");
    // Checked before the other program is called: plain text might be read back correctly too and
    // hide that no RTF was stored.
    ASSERT_TRUE(richtext::is_rtf(rtf)) << rtf.toStdString();
    const QString text = testing_support::libreoffice_text(rtf);
    EXPECT_EQ(text, QStringLiteral("Ask for Mere at the back door\nTāne's roster: 8.30–3.00, \"steel caps\" & gloves"));
}

}  // namespace
