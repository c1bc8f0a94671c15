// The provider editor of the course window and the provider writes it uses:
// adding, the number and location boxes, a change carried to the placement
// standards and courses that copy the provider, deleting with the count of
// its uses, and a provider that another copy deleted meanwhile.
#include "config/providers.h"
#include "courses_fixture.h"
#include "support/answers.h"
#include "support/sqlite3_tool.h"

#include <QTest>
#include <functional>
#include <utility>

using courses_testing::CoursesTest;

namespace {

class ProviderEditor : public CoursesTest {
protected:
    void SetUp() override
    {
        CoursesTest::SetUp();
        stjohns = provider(QStringLiteral("St John's Training"), 225, 1);
        acme225 = provider(QStringLiteral("Acme Training"), 225, 1);
        acme226 = provider(QStringLiteral("Acme Training"), 226, 2);
    }
    // Opens the editor and shows the provider of that key, as a click does.
    void edit(qint64 key)
    {
        w()->cmdSetupProv->click();
        ASSERT_TRUE(w()->picProvider->isVisible());
        ui::FlexGrid* g = w()->vsfProviders;
        for (int r = 1; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, 0) == QString::number(key)) {
                click_cell(g, r, 1);
                ASSERT_EQ(w()->iCurrprovider, key);
                return;
            }
        }
        FAIL() << "no provider " << key;
    }
    void set_box(int i, const QString& text) { w()->txtProvider[size_t(i)]->setText(text); }
    QString placement_units() const
    {
        return sqlite3_reads(QStringLiteral("select Provider, Code, Location from [Placement units] order by Id"));
    }
    QString courses() const { return sqlite3_reads(QStringLiteral("select Provider, Code, Location from Courses order by ID")); }

    qint64 stjohns = 0, acme225 = 0, acme226 = 0;
};

// The number takes four characters and the location one, every key typed
// kept: a number or location with a letter in it ("2a2x", "b") is refused
// at the save, told, and kept in its box; nothing is stored.
TEST_F(ProviderEditor, TheNumberTakesFourCharactersTheLocationOneAndWhatIsNoNumberIsRefused)
{
    open_window();
    w()->cmdSetupProv->click();
    w()->cmdAddone->click();
    focus(w()->txtProvider[0]);
    type(QStringLiteral("Kea Tours"));
    focus(w()->txtProvider[1]);
    type(QStringLiteral("2a2x5"));
    EXPECT_EQ(w()->txtProvider[1]->text(), QStringLiteral("2a2x"));
    focus(w()->txtProvider[2]);
    w()->txtProvider[2]->clear();
    type(QStringLiteral("b37"));
    EXPECT_EQ(w()->txtProvider[2]->text(), QStringLiteral("b"));
    const QString before = sqlite3_reads(QStringLiteral("select count(*) from [Providers]"));
    const struct {
        const char* number;
        const char* location;
        QString told;
    } cases[] = {{"2a2x", "b", config::number_refused_message()}, {"2259", "b", config::location_refused_message()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        w()->txtProvider[1]->setText(QString::fromLatin1(c.number));
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        w()->cmdProvider->click();
        EXPECT_EQ(messages(), QStringList{c.told});
        EXPECT_EQ(w()->txtProvider[1]->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(w()->txtProvider[2]->text(), QString::fromLatin1(c.location));
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from [Providers]")), before);
    }
}

TEST_F(ProviderEditor, ANewProviderNeedsANameAndANumber)
{
    open_window();
    w()->cmdSetupProv->click();
    w()->cmdAddone->click();
    EXPECT_EQ(QApplication::focusWidget(), w()->txtProvider[0]);
    // Nothing typed: nothing to say.
    w()->cmdProvider->click();
    EXPECT_TRUE(messages().isEmpty());
    // A name without its number is refused, and the user is told so.
    set_box(0, QStringLiteral("Ara Institute"));
    ui::script::answer(ui::vbOK);
    w()->cmdProvider->click();
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers]")), 3);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("This provider does not yet have a number, so it has not been saved.")});
    ui::script::clear_shown();
    EXPECT_EQ(w()->txtProvider[0]->text(), QStringLiteral("Ara Institute")) << "the name typed stays to be completed";

    set_box(1, QStringLiteral("6004"));
    set_box(3, QStringLiteral("Hine 021"));
    w()->cmdProvider->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Provider, [Provider code], Location, typeof(Location), Contact from "
                                           "Providers where Provider = 'Ara Institute'")),
              QStringLiteral("Ara Institute|6004|1|integer|Hine 021"));
    EXPECT_EQ(grid_column(w()->vsfProviders, 1),
              (QStringList{"Acme Training", "Acme Training", "Ara Institute", "St John's Training"}));
    EXPECT_EQ(w()->cmbCourseprovider->itemText(2), QStringLiteral("Ara Institute"));
    EXPECT_TRUE(w()->txtProvider[0]->text().isEmpty());
    EXPECT_EQ(w()->txtProvider[2]->text(), QStringLiteral("1"));
    EXPECT_EQ(w()->iCurrprovider, 0);
    EXPECT_FALSE(w()->cmdKillit->isEnabled());
}

TEST_F(ProviderEditor, AChangeOfIdentityIsCarriedOnYes)
{
    struct Case {
        const char* what;
        qint64* key;
        int box;
        const char* text;
        const char* asked;   // "" none
        const char* units;
        const char* courses;
    };
    const QString longName = QStringLiteral("Acme Training and Development Services Ltd");
    const Case cases[] = {
        // An apostrophe in the old and the new name; the placement standards
        // of the name and number whatever their location, and the courses of
        // the name and number, numbers compared by value.
        {"rename", &stjohns, 0, "St John's Ambulance", "Make this change to all occurences of St John's Training and 225?",
         "St John's Ambulance|225|1 / St John's Ambulance|225|1 / St John's Ambulance|225|7 / Acme Training|226|2 / "
         "Acme Training|225|1",
         "St John's Ambulance|225|1 / St John's Ambulance|225|1 / St John's Training|226|1 / Acme Training|226|1"},
        // The location alone still asks; the name and number written are the
        // same and the location is carried nowhere.
        {"location", &acme226, 2, "3", "Make this change to all occurences of Acme Training and 226?",
         "St John's Training|225|1 / St John's Training|0225|1 / St John's Training|225|7 / Acme Training|226|2 / "
         "Acme Training|225|1",
         "St John's Training|225|1 / St John's Training|0225|1 / St John's Training|226|1 / Acme Training|226|1"},
        // A long name: whole in the placement standards, cut in the courses;
        // the namesake numbered 225 keeps its own.
        {"long", &acme226, 0, "Acme Training and Development Services Ltd",
         "Make this change to all occurences of Acme Training and 226?",
         "St John's Training|225|1 / St John's Training|0225|1 / St John's Training|225|7 / "
         "Acme Training and Development Services Ltd|226|2 / Acme Training|225|1",
         "St John's Training|225|1 / St John's Training|0225|1 / St John's Training|226|1 / "
         "Acme Training and Development|226|1"},
        // Capitals alone are a change; the namesake numbered 226 is another
        // provider and keeps its name and number.
        {"capitals", &acme225, 0, "ACME Training", "Make this change to all occurences of Acme Training and 225?",
         "St John's Training|225|1 / St John's Training|0225|1 / St John's Training|225|7 / Acme Training|226|2 / "
         "ACME Training|225|1",
         "St John's Training|225|1 / St John's Training|0225|1 / St John's Training|226|1 / Acme Training|226|1"},
        // The telephone is no part of the identity.
        {"telephone", &stjohns, 4, "07 555 1234", "",
         "St John's Training|225|1 / St John's Training|0225|1 / St John's Training|225|7 / Acme Training|226|2 / "
         "Acme Training|225|1",
         "St John's Training|225|1 / St John's Training|0225|1 / St John's Training|226|1 / Acme Training|226|1"},
    };
    for (const Case& c : cases) {
        sql(QStringLiteral("Delete from [Placement units]"));
        sql(QStringLiteral("Delete from [Courses]"));
        placement_unit(QStringLiteral("St John's Training"), QStringLiteral("225"), QStringLiteral("1"));
        placement_unit(QStringLiteral("St John's Training"), QStringLiteral("0225"), QStringLiteral("1"));
        placement_unit(QStringLiteral("St John's Training"), QStringLiteral("225"), QStringLiteral("7"));
        placement_unit(QStringLiteral("Acme Training"), QStringLiteral("226"), QStringLiteral("2"));
        placement_unit(QStringLiteral("Acme Training"), QStringLiteral("225"), QStringLiteral("1"));
        course(QStringLiteral("Barista"), QStringLiteral("St John's Training"), QStringLiteral("225"));
        course(QStringLiteral("Cooking"), QStringLiteral("St John's Training"), QStringLiteral("0225"));
        course(QStringLiteral("Welding"), QStringLiteral("St John's Training"), QStringLiteral("226"));
        course(QStringLiteral("Forklift"), QStringLiteral("Acme Training"), QStringLiteral("226"));

        open_window();
        edit(*c.key);
        set_box(c.box, QString::fromLatin1(c.text));
        const bool asks = *c.asked != 0;
        if (asks)
            ui::script::answer(ui::vbYes);
        w()->cmdProvider->click();
        EXPECT_EQ(messages(), asks ? QStringList{QString::fromLatin1(c.asked)} : QStringList{}) << c.what;
        EXPECT_EQ(placement_units(), QString::fromLatin1(c.units)) << c.what;
        EXPECT_EQ(courses(), QString::fromLatin1(c.courses)) << c.what;
        EXPECT_EQ(w()->iCurrprovider, 0) << c.what;
        EXPECT_TRUE(w()->txtProvider[0]->text().isEmpty()) << c.what;
    }
    EXPECT_EQ(value(QStringLiteral("Select [Provider] from [Providers] where [ID] = ?"), {acme226}), longName)
        << "the provider keeps its whole name";
    EXPECT_EQ(value(QStringLiteral("Select [Location] from [Providers] where [ID] = ?"), {acme226}), QStringLiteral("3"));
}

TEST_F(ProviderEditor, NoCarriesNothing)
{
    placement_unit(QStringLiteral("Acme Training"), QStringLiteral("225"), QStringLiteral("1"));
    course(QStringLiteral("Barista"), QStringLiteral("Acme Training"), QStringLiteral("225"));
    open_window();
    edit(acme225);
    set_box(0, QStringLiteral("Acme Ltd"));
    ui::script::answer(ui::vbNo);
    w()->cmdProvider->click();
    messages();
    EXPECT_EQ(placement_units(), QStringLiteral("Acme Training|225|1"));
    EXPECT_EQ(courses(), QStringLiteral("Acme Training|225|1"));
    EXPECT_EQ(value(QStringLiteral("Select [Provider] from [Providers] where [ID] = ?"), {acme225}),
              QStringLiteral("Acme Ltd"));
}

TEST_F(ProviderEditor, DeletingCountsTheUsesOfNameNumberAndLocation)
{
    // Two placement standards of the provider (its number written two ways),
    // one of another location, one course; another provider's course.
    placement_unit(QStringLiteral("St John's Training"), QStringLiteral("225"), QStringLiteral("1"));
    placement_unit(QStringLiteral("St John's Training"), QStringLiteral("0225"), QStringLiteral("1"));
    placement_unit(QStringLiteral("St John's Training"), QStringLiteral("225"), QStringLiteral("5"));
    course(QStringLiteral("Barista"), QStringLiteral("St John's Training"), QStringLiteral("225"));
    course(QStringLiteral("Welding"), QStringLiteral("St John's Training"), QStringLiteral("226"));
    open_window();

    edit(stjohns);
    ui::script::answer(ui::vbNo);
    w()->cmdKillit->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Are you SURE that you wish to delete this provider?\rThere are 3 "
                                                     "standards or other assessments which have this provider")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers]")), 3);

    ui::script::answer(ui::vbYes);
    w()->cmdKillit->click();
    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown()[0].style, ui::vbYesNo + ui::vbCritical);
    messages();
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers] where [ID] = ?"), {stjohns}), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Placement units]")), 3) << "the uses stay as they are";
    EXPECT_EQ(grid_column(w()->vsfProviders, 1), (QStringList{"Acme Training", "Acme Training"}));
    EXPECT_FALSE(w()->cmdKillit->isEnabled());

    // A provider without uses.
    edit(acme226);
    ui::script::answer(ui::vbYes);
    w()->cmdKillit->click();
    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown()[0].style, ui::vbYesNo);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete Acme Training?")});
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers]")), 1);
}

TEST_F(ProviderEditor, AProviderDeletedMeanwhileIsNeitherWrittenNorCarried)
{
    placement_unit(QStringLiteral("Acme Training"), QStringLiteral("226"), QStringLiteral("2"));
    course(QStringLiteral("Barista"), QStringLiteral("Acme Training"), QStringLiteral("226"));
    open_window();
    w()->sProvin = QStringLiteral("Acme Training");
    edit(acme226);
    // Another copy of the program deletes it.
    sql(QStringLiteral("Delete from [Providers] where [ID] = ?"), {acme226});
    set_box(0, QStringLiteral("Acme Ltd"));
    ui::script::answer(ui::vbOK);
    w()->cmdProvider->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This provider is no longer in the list of providers.\rIt may have "
                                                     "been deleted by another user of Corvale.")});
    EXPECT_EQ(placement_units(), QStringLiteral("Acme Training|226|2"));
    EXPECT_EQ(courses(), QStringLiteral("Acme Training|226|1"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers]")), 2);
    EXPECT_EQ(grid_column(w()->vsfProviders, 1), (QStringList{"Acme Training", "St John's Training"}));
    EXPECT_EQ(w()->iCurrprovider, 0);
}

TEST_F(ProviderEditor, TheBoxesWalkAndClosingKeepsWhatTheyHold)
{
    open_window();
    edit(acme225);
    struct Step {
        int from;
        Qt::Key key;
        int to;
    };
    const Step steps[] = {{0, Qt::Key_Up, 0}, {0, Qt::Key_Return, 1}, {1, Qt::Key_Down, 2}, {7, Qt::Key_Up, 6},
                          {14, Qt::Key_Down, 14}, {14, Qt::Key_Enter, 14}};
    for (const Step& s : steps) {
        focus(w()->txtProvider[size_t(s.from)]);
        key(s.key);
        EXPECT_EQ(QApplication::focusWidget(), w()->txtProvider[size_t(s.to)]) << s.from;
    }
    // Nothing typed: no mark, and Close asks nothing.
    EXPECT_EQ(ui::back_colour(w()->cmdProvider), ui::kButtonFace) << "walking the boxes is no edit";
    w()->cmdNope->click();
    EXPECT_FALSE(w()->picProvider->isVisible());
    w()->cmdSetupProv->click();
    EXPECT_EQ(w()->iCurrprovider, acme225);
    EXPECT_TRUE(w()->cmdKillit->isEnabled());
    EXPECT_TRUE(messages().isEmpty());
}

// A provider's box typed into marks "Save changes", and the edit is offered
// before anything takes it away: the panel's Close, "Add a new provider",
// another provider clicked in the list, the window's own Close. Yes stores
// it and the step goes on; No drops it (the boxes show the provider as the
// file holds it) and the step goes on; Escape or the question's close box
// keeps the panel up with the edit and its mark, and stores nothing. A new
// provider typed is offered alike.
TEST_F(ProviderEditor, AnEditTypedIsMarkedAndOfferedBeforeItIsLeft)
{
    using testing_support::Answer;
    const QString question = QStringLiteral("Save changes to the provider?");
    const QString contact = QStringLiteral("select coalesce(Contact, '') from Providers where ID = %1").arg(acme225);
    const struct {
        const char* name;
        std::function<void()> take;
        std::function<bool()> taken;   // the step done, after Yes or No
    } ways[] = {
        {"the panel's Close", [&] { w()->cmdNope->click(); }, [&] { return !w()->picProvider->isVisible(); }},
        {"Add a new provider", [&] { w()->cmdAddone->click(); },
         [&] { return w()->iCurrprovider == 0 && w()->txtProvider[0]->text().isEmpty(); }},
        {"another provider clicked",
         [&] {
             ui::FlexGrid* g = w()->vsfProviders;
             for (int r = 1; r < g->Rows(); ++r)
                 if (g->TextMatrix(r, 0) == QString::number(stjohns))
                     click_cell(g, r, 1);
         },
         [&] { return w()->iCurrprovider == stjohns; }},
        {"the window's Close", [&] { w()->cmdClosesetupcourses->click(); }, [&] { return !w()->isVisible(); }},
    };
    for (const auto& way : ways) {
        for (const Answer a : {Answer::Yes, Answer::No, Answer::Escape, Answer::Close}) {
            SCOPED_TRACE(testing::Message() << way.name << ", " << testing_support::answer_name(a));
            sql(QStringLiteral("Update [Providers] set [Contact] = 'Hine' where [ID] = ?"), {acme225});
            open_window();
            edit(acme225);
            EXPECT_EQ(ui::back_colour(w()->cmdProvider), ui::kButtonFace);
            focus(w()->txtProvider[3]);
            w()->txtProvider[3]->end(false);
            type(QStringLiteral(" 021"));
            ASSERT_EQ(ui::back_colour(w()->cmdProvider), ui::kLightRed) << "typing marks nothing";
            ui::script::clear_shown();
            testing_support::give(a);
            way.take();
            EXPECT_EQ(messages(), QStringList{question});
            EXPECT_EQ(ui::script::pending(), 0);
            EXPECT_EQ(sqlite3_reads(contact), a == Answer::Yes ? QStringLiteral("Hine 021") : QStringLiteral("Hine"));
            if (a == Answer::Yes || a == Answer::No) {
                EXPECT_TRUE(way.taken());
                EXPECT_EQ(ui::back_colour(w()->cmdProvider), ui::kButtonFace);
                if (w()->isVisible() && w()->iCurrprovider == acme225)
                    EXPECT_EQ(w()->txtProvider[3]->text(), QStringLiteral("Hine")) << "the edit dropped is still shown";
                continue;
            }
            EXPECT_TRUE(w()->isVisible());
            EXPECT_TRUE(w()->picProvider->isVisible());
            EXPECT_EQ(w()->iCurrprovider, acme225);
            EXPECT_EQ(w()->txtProvider[3]->text(), QStringLiteral("Hine 021"));
            EXPECT_EQ(ui::back_colour(w()->cmdProvider), ui::kLightRed);
            // Still the user's to store, and nothing more is asked.
            ui::script::clear_shown();
            w()->cmdProvider->click();
            EXPECT_EQ(sqlite3_reads(contact), QStringLiteral("Hine 021"));
            EXPECT_EQ(ui::back_colour(w()->cmdProvider), ui::kButtonFace);
            EXPECT_TRUE(messages().isEmpty());
        }
    }
    // A new provider typed: No drops it, Yes adds it.
    for (const Answer a : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(testing::Message() << "a new provider, " << testing_support::answer_name(a));
        open_window();
        w()->cmdSetupProv->click();
        w()->cmdAddone->click();
        for (const auto& [box, text] : {std::pair{0, "Ara Institute"}, std::pair{1, "6004"}}) {
            focus(w()->txtProvider[size_t(box)]);
            type(QString::fromLatin1(text));
        }
        ASSERT_EQ(ui::back_colour(w()->cmdProvider), ui::kLightRed);
        ui::script::clear_shown();
        testing_support::give(a);
        w()->cmdNope->click();
        EXPECT_EQ(messages(), QStringList{question});
        EXPECT_FALSE(w()->picProvider->isVisible());
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from Providers where Provider = 'Ara Institute'")),
                  a == Answer::Yes ? QStringLiteral("1") : QStringLiteral("0"));
        w()->cmdSetupProv->click();
        EXPECT_TRUE(w()->txtProvider[0]->text().isEmpty()) << "the new provider is still in the boxes";
    }
}

// Close with a new provider named but not numbered asks about it; Yes says
// that it has no number, as Save does, and leaves the editor up with the
// entry to be completed and still marked. Completed and saved, it closes
// without a word.
TEST_F(ProviderEditor, ClosingAProviderWithoutItsNumberSaysSoAndKeepsIt)
{
    const QStringList told{QStringLiteral("Save changes to the provider?"),
                           QStringLiteral("This provider does not yet have a number, so it has not been saved.")};
    open_window();
    w()->cmdSetupProv->click();
    w()->cmdAddone->click();
    focus(w()->txtProvider[0]);
    type(QStringLiteral("Ara Institute"));
    for (const char* contact : {"", "Hine 021"}) {
        SCOPED_TRACE(contact);
        if (*contact) {
            focus(w()->txtProvider[3]);
            type(QString::fromLatin1(contact));
        }
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbOK);
        w()->cmdNope->click();
        EXPECT_EQ(messages(), told);
        ui::script::clear_shown();
        EXPECT_TRUE(w()->picProvider->isVisible());
        EXPECT_EQ(w()->txtProvider[0]->text(), QStringLiteral("Ara Institute"));
        EXPECT_EQ(w()->txtProvider[3]->text(), QString::fromLatin1(contact));
        EXPECT_EQ(ui::back_colour(w()->cmdProvider), ui::kLightRed);
        EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers]")), 3);
    }

    // Completed and saved, it closes without a word.
    focus(w()->txtProvider[1]);
    type(QStringLiteral("6004"));
    w()->cmdProvider->click();
    w()->cmdNope->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(w()->picProvider->isVisible());
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Provider, [Provider code], Contact from Providers where Provider = 'Ara Institute'")),
              QStringLiteral("Ara Institute|6004|Hine 021"));
}

TEST_F(ProviderEditor, AfterASaveTheComboIsEmptyButTheCourseLabelsStay)
{
    course(QStringLiteral("Barista"), QStringLiteral("Acme Training"), QStringLiteral("226"));
    open_window();
    choose_course(QStringLiteral("Barista"));
    edit(stjohns);
    w()->cmdProvider->click();
    EXPECT_TRUE(w()->cmbCourseprovider->currentText().isEmpty());
    EXPECT_EQ(w()->Label36[0]->text(), QStringLiteral("226"));
}

// A change carried on Yes is one write: the provider's row first, then its
// placement standards, then its courses. Any of them refused, the first or a
// later one, leaves the others unstored; the user is told, the boxes keep
// the change, and the next press stores all of it.
TEST_F(ProviderEditor, ACarryRefusedPartWayStoresNothingOfTheChange)
{
    const struct {
        const char* what;
        const char* table;
    } cases[] = {
        {"the provider's row refused", "Providers"},
        {"the placement standards refused", "Placement units"},
        {"the courses refused", "Courses"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("Delete from [Placement units]"));
        sql(QStringLiteral("Delete from [Courses]"));
        sql(QStringLiteral("Update [Providers] set [Provider] = 'Acme Training' where [ID] = ?"), {acme225});
        placement_unit(QStringLiteral("Acme Training"), QStringLiteral("225"), QStringLiteral("1"));
        course(QStringLiteral("Barista"), QStringLiteral("Acme Training"), QStringLiteral("225"));
        sql(QStringLiteral("Create trigger refuse before update on [%1] begin select raise(abort, 'refused'); end")
                .arg(QLatin1String(c.table)));
        const QString providers = QStringLiteral("select ID, Provider, [Provider code], Location from Providers order by ID");
        const QString before = sqlite3_reads(providers);

        open_window();
        edit(acme225);
        set_box(0, QStringLiteral("Acme Ltd"));
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbOK);   // the error's report
        w()->cmdProvider->click();
        EXPECT_EQ(messages().size(), 2) << "the question, then the report";
        EXPECT_EQ(errors_.size(), 1);
        errors_.clear();
        EXPECT_EQ(sqlite3_reads(providers), before);
        EXPECT_EQ(placement_units(), QStringLiteral("Acme Training|225|1"));
        EXPECT_EQ(courses(), QStringLiteral("Acme Training|225|1"));
        EXPECT_EQ(w()->iCurrprovider, acme225) << "the provider stays shown";
        EXPECT_EQ(w()->txtProvider[0]->text(), QStringLiteral("Acme Ltd")) << "with the change typed";

        sql(QStringLiteral("Drop trigger refuse"));
        ui::script::answer(ui::vbYes);
        w()->cmdProvider->click();
        messages();
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select Provider from Providers where ID = %1").arg(acme225)),
                  QStringLiteral("Acme Ltd"));
        EXPECT_EQ(placement_units(), QStringLiteral("Acme Ltd|225|1"));
        EXPECT_EQ(courses(), QStringLiteral("Acme Ltd|225|1"));
    }
}

// ---------------------------------------------------------------- without a window

TEST_F(ProviderEditor, TheWritesStandAloneAndAreWholeOrNothing)
{
    placement_unit(QStringLiteral("Acme Training"), QStringLiteral("225"), QStringLiteral("1"));
    placement_unit(QStringLiteral("Acme Training"), QStringLiteral("225"), QStringLiteral("1"));
    course(QStringLiteral("Barista"), QStringLiteral("Acme Training"), QStringLiteral("225"));
    db::Database& d = *basCV::dbYear;
    EXPECT_EQ(config::count_provider_uses(d, QStringLiteral("acme training"), QStringLiteral("0225"),
                                           QStringLiteral("1")),
              3);

    // A course row the carry cannot write undoes the whole carry.
    sql(QStringLiteral("Create trigger refuse before update on [Courses] begin select raise(abort, 'refused'); end"));
    EXPECT_THROW(config::carry_provider_change(d, QStringLiteral("Acme Training"), QStringLiteral("225"),
                                                QStringLiteral("Acme Ltd"), QStringLiteral("225")),
                 db::Error);
    EXPECT_EQ(placement_units(), QStringLiteral("Acme Training|225|1 / Acme Training|225|1"));
    // The provider's own row goes with its carry: a refused carry leaves it too.
    config::ProviderBoxes renamed;
    renamed[0] = QStringLiteral("Acme Ltd");
    renamed[1] = QStringLiteral("225");
    renamed[2] = QStringLiteral("1");
    EXPECT_THROW(config::save_provider(d, std::int64_t(acme225), renamed, true), db::Error);
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select Provider from Providers where ID = %1").arg(acme225)),
              QStringLiteral("Acme Training"));
    sql(QStringLiteral("Drop trigger refuse"));
    const config::Carried n = config::carry_provider_change(d, QStringLiteral("Acme Training"), QStringLiteral("225"),
                                                              QStringLiteral("Acme Ltd"), QStringLiteral("225"));
    EXPECT_EQ(n.standards, 2);
    EXPECT_EQ(n.courses, 1);

    config::ProviderBoxes boxes;
    boxes[0] = QStringLiteral("Tai Poutini");
    boxes[1] = QStringLiteral("0123");
    boxes[2] = QStringLiteral("x");
    const std::int64_t key = config::add_provider(d, boxes);
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select [Provider code], Location from Providers where ID = %1").arg(key)),
              QStringLiteral("123|0"));
    EXPECT_FALSE(config::update_provider(d, 9999, boxes).found);
}

// A provider nothing uses is asked about by name; every answer but Yes
// leaves the year file as it was and the provider in the editor's list.
TEST_F(ProviderEditor, EveryAnswerButYesToDeletingAnUnusedProviderWritesNothing)
{
    using testing_support::Answer;
    open_window();
    for (Answer a : {Answer::No, Answer::Escape, Answer::Close, Answer::Yes}) {
        SCOPED_TRACE(testing_support::answer_name(a));
        edit(acme226);
        const QString before = testing_support::sqlite3_dump(year_);
        testing_support::give(a);
        w()->cmdKillit->click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Delete Acme Training?")});
        EXPECT_EQ(ui::script::pending(), 0);
        if (a == Answer::Yes) {
            EXPECT_EQ(count(QStringLiteral("Select count(*) from [Providers] where [ID] = ?"), {acme226}), 0);
            EXPECT_EQ(grid_column(w()->vsfProviders, 0).count(QString::number(acme226)), 0);
        } else {
            EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
            EXPECT_EQ(grid_column(w()->vsfProviders, 0).count(QString::number(acme226)), 1)
                << "the list still shows what the file holds";
        }
        if (w()->picProvider->isVisible())
            w()->cmdNope->click();
    }
}

}  // namespace
