// The allocation of the students' e-mail addresses: each pattern and the
// cleaning of the names on students with apostrophes, hyphens, macrons and
// two-word preferred names; the students taken; the checks before the pass;
// one transaction; the closing message. Every address stored must pass
// Python's standard e-mail address parser.
#include "config_fixture.h"

#include "config/email_allocation.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/refused_write.h"
#include "support/python3.h"

#include <QProcess>
#include <map>
#include <set>

using namespace basCV;
using namespace config_testing;

namespace {

// One row of [Students] as the fixture inserts it. The key stays in the test and is not stored.
struct Student {
    const char* key;   // how the cases name the student
    QString family, first, preferred, localId, email;
};

// 49 letters. Even the shortest pattern with a family name gives "h.", these letters, the @ and
// the 14 characters of Kura.School.NZ: 66 in all, which counts as too long.
const QString kLong = QStringLiteral("Wolfeschlegelsteinhausenbergerdorffvoralternwaren");

// Seeds eight students in the year file, then drives the allocation through the configuration
// window: allocate() fills in the pattern, domain and tick and clicks the button, and emails()
// reads the outcome back from the file. Answers to the dialogs must be queued before allocate(),
// since they come up during the click.
class EmailAllocationTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // Most rows carry one difficulty: "mere" an apostrophe, a hyphen, a two-word name and no
        // local ID; "hemi" macrons; "sam" no preferred name; "aroha" a leading apostrophe; "mark"
        // a name that cleans to nothing; "hubert" too great a length. "kim" alone starts with an
        // address, to show when an existing one is replaced.
        const Student students[] = {
            {"sally", QStringLiteral("Bloggs"), QStringLiteral("Sally"), QStringLiteral("Sally"), QStringLiteral("AB123"), {}},
            {"mere", QStringLiteral("O'Brien-Smith"), QStringLiteral("Mere Ana"), QStringLiteral("Mere Ana"), {}, {}},
            {"hemi", QStringLiteral("Ngāta"), QStringLiteral("Hēmi"), QStringLiteral("Hēmi"), QStringLiteral("77"), {}},
            {"sam", QStringLiteral("Brown"), QStringLiteral("Sam"), {}, QStringLiteral("X1"), {}},
            {"aroha", QStringLiteral("Te Whare"), QStringLiteral("Aroha"), QStringLiteral("'Aroha"), QStringLiteral("55"), {}},
            {"kim", QStringLiteral("Keep"), QStringLiteral("Kim"), QStringLiteral("Kim"), QStringLiteral("K9"),
             QStringLiteral("kim@old.school.nz")},
            {"mark", QStringLiteral("'"), {}, {}, {}, {}},
            {"hubert", kLong, QStringLiteral("Hubert"), QStringLiteral("Hubert"), QStringLiteral("W1"), {}},
        };
        auto d = db::Database::open(year_);
        for (const Student& s : students) {
            d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Preferred], [LocalID], [Email]) "
                                      "values (?, ?, ?, ?, ?)"),
                       {s.family, s.first, s.preferred, s.localId, s.email});
            // The row's key is kept so that emails() finds the student by ID, whatever happens to
            // names and addresses.
            keys_[s.key] = d->lastInsertKey();
        }
    }

    // Each student's address by the names the cases use.
    std::map<std::string, QString> emails() const
    {
        auto d = db::Database::open(year_);
        std::map<std::string, QString> out;
        for (const auto& [name, key] : keys_)
            out[name] = d->scalar(QStringLiteral("Select [Email] from [Students] where [ID] = ?"), {key}).text();
        return out;
    }
    void clear_emails_but_kims()
    {
        // Makes the other seven eligible again for a pass without the tick. It does not restore
        // the old address of "kim", so once a pass has overwritten that, it stays overwritten.
        sql(QStringLiteral("Update [Students] set [Email] = '' where [Family name] <> 'Keep'"));
    }
    // Runs the button with a pattern and domain; the answers to queue first.
    void allocate(frmCVConfig* w, const QString& pattern, const QString& domain, bool overwrite = false)
    {
        w->cmbEmails->setEditText(pattern);
        w->txtEmail->setText(domain);
        w->chkEmail->setChecked(overwrite);
        // Forgets the dialogs of earlier runs, so that the checks after the click see this run's
        // alone. The answers the caller has queued are still used.
        ui::script::clear_shown();
        w->cmdEmails->click();
    }

    std::map<std::string, std::int64_t> keys_;
};

TEST_F(EmailAllocationTest, EachPatternBuildsAndCleansTheAddresses)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    // Mixed case on purpose: the part before the @ is put in lower case, while the domain is
    // stored as typed.
    const QString domain = QStringLiteral("Kura.School.NZ");
    struct Case {
        const char* pattern;
        std::map<std::string, const char*> local;   // "" stays without an address
        // These add up to seven in each case, the students without an address; "kim" is passed
        // over and not counted.
        int allocated, faulty, tooLong;
    };
    // Cleaning drops characters and does not replace them: Hēmi Ngāta becomes "hmi" and "ngta".
    // The dotted patterns need text on both sides of the dot, so "sam", without a preferred name,
    // is faulty there but gets "brown" from the undotted ones. With "s.bloggs" the initial of
    // 'Aroha is the apostrophe, which cleans to nothing, so that student is faulty too. The last
    // case shows that patterns are matched by case: "Sally.Bloggs" allocates nothing.
    const Case cases[] = {
        {"sally.bloggs",
         {{"sally", "sally.bloggs"}, {"mere", "mereana.obriensmith"}, {"hemi", "hmi.ngta"}, {"sam", ""},
          {"aroha", "aroha.tewhare"}, {"mark", ""}, {"hubert", ""}},
         4, 2, 1},
        {"bloggs.sally",
         {{"sally", "bloggs.sally"}, {"mere", "obriensmith.mereana"}, {"hemi", "ngta.hmi"}, {"sam", ""},
          {"aroha", "tewhare.aroha"}, {"mark", ""}, {"hubert", ""}},
         4, 2, 1},
        {"s.bloggs",
         {{"sally", "s.bloggs"}, {"mere", "m.obriensmith"}, {"hemi", "h.ngta"}, {"sam", ""}, {"aroha", ""},
          {"mark", ""}, {"hubert", ""}},
         3, 3, 1},
        {"sallybloggs",
         {{"sally", "sallybloggs"}, {"mere", "mereanaobriensmith"}, {"hemi", "hmingta"}, {"sam", "brown"},
          {"aroha", "arohatewhare"}, {"mark", ""}, {"hubert", ""}},
         5, 1, 1},
        {"bloggssally",
         {{"sally", "bloggssally"}, {"mere", "obriensmithmereana"}, {"hemi", "ngtahmi"}, {"sam", "brown"},
          {"aroha", "tewharearoha"}, {"mark", ""}, {"hubert", ""}},
         5, 1, 1},
        {"Local school ID",
         {{"sally", "ab123"}, {"mere", ""}, {"hemi", "77"}, {"sam", "x1"}, {"aroha", "55"}, {"mark", ""},
          {"hubert", "w1"}},
         5, 2, 0},
        {"Sally.Bloggs", {{"sally", ""}, {"mere", ""}, {"hemi", ""}, {"sam", ""}, {"aroha", ""}, {"mark", ""}, {"hubert", ""}},
         0, 7, 0},
    };
    std::set<QString> stored;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Without this the addresses of the previous pattern would still be there, and a pass
        // without the tick would leave them alone.
        clear_emails_but_kims();
        ui::script::answer(ui::vbOK);
        allocate(w, QString::fromUtf8(c.pattern), domain);
        const auto got = emails();
        for (const auto& [name, local] : c.local) {
            // An empty local part stands for no address at all, so the domain is not added to it.
            const QString expected = *local ? QString::fromUtf8(local) + QLatin1Char('@') + domain : QString();
            EXPECT_EQ(got.at(name), expected) << name;
            // A set, because patterns can give the same address: "brown" comes from both undotted
            // ones.
            if (!expected.isEmpty())
                stored.insert(expected);
        }
        EXPECT_EQ(got.at("kim"), QStringLiteral("kim@old.school.nz")) << "an address was replaced without the tick";
        config::AllocationResult r;
        r.allocated = c.allocated;
        r.faulty = c.faulty;
        r.tooLong = c.tooLong;
        // The expected text comes from the program's own function, so this checks the counts and
        // that nothing else was shown. The wording itself is checked in the last test.
        EXPECT_EQ(message_boxes(), QStringList{config::allocation_message(r, false, QString())});
        // The choice is remembered even when the pattern allocated nothing, as with
        // "Sally.Bloggs".
        EXPECT_EQ(setting(QStringLiteral("Email format")), QString::fromUtf8(c.pattern));
        EXPECT_EQ(setting(QStringLiteral("Email extension")), domain);
        EXPECT_TRUE(w->cmdEmails->isVisible());
    }

    // With the tick, after the confirmation, every student is taken.
    clear_emails_but_kims();
    // Queued in the order the boxes come up: Yes to the confirmation, then OK to the closing
    // message.
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    allocate(w, QStringLiteral("Local school ID"), domain, true);
    EXPECT_EQ(message_boxes().first(),
              QStringLiteral("Please confirm that you DO wish to replace any existing student emails with e.g. "
                             "Local school ID@Kura.School.NZ"));
    EXPECT_EQ(emails().at("kim"), QStringLiteral("k9@Kura.School.NZ"));
    // Students are written in family-name order, which puts "hubert" last. The local ID W1 is
    // short enough to store where the long name was not.
    EXPECT_EQ(w->lblEmails->text(), QStringLiteral("w1@Kura.School.NZ")) << "the label names the last address written";
    stored.insert(QStringLiteral("k9@Kura.School.NZ"));

    // Every address stored passes Python's standard parser.
    QStringList args = {QStringLiteral("-c"),
                        QStringLiteral("import sys\n"
                                       "from email.headerregistry import Address\n"
                                       "from email.utils import parseaddr\n"
                                       "for a in sys.argv[1:]:\n"
                                       "    Address(addr_spec=a)\n"
                                       "    assert parseaddr(a)[1] == a, a\n")};
    for (const QString& a : stored)
        args << a;
    QProcess python;
    python.start(testing_support::python3(), args);
    // False both when Python cannot be started and when it takes more than 60 seconds, so the exit
    // code is read only after a finished run.
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

TEST_F(EmailAllocationTest, NothingHappensWithoutAPatternOrAUsableDomain)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    const QString example = QStringLiteral("Please enter your email extension e.g. 'ourschool.school.nz'");
    struct Case {
        const char* pattern;
        QString domain;
        QString message;
    };
    const Case cases[] = {
        {"Select", QStringLiteral("kura.school.nz"), QStringLiteral("Please select an email format")},
        {"sally.bloggs", QStringLiteral("???.school.nz"), example},
        {"sally.bloggs", QString(), QStringLiteral("'' cannot end an email address.\r") + example},
        {"sally.bloggs", QStringLiteral("kura school.nz"), QStringLiteral("'kura school.nz' cannot end an email address.\r") + example},
        {"sally.bloggs", QStringLiteral("@kura.school.nz"), QStringLiteral("'@kura.school.nz' cannot end an email address.\r") + example},
        {"sally.bloggs", QStringLiteral("kura..nz"), QStringLiteral("'kura..nz' cannot end an email address.\r") + example},
    };
    const auto before = emails();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain.toStdString());
        ui::script::answer(ui::vbOK);
        allocate(w, QString::fromLatin1(c.pattern), c.domain);
        EXPECT_EQ(message_boxes(), QStringList{c.message});
        EXPECT_EQ(setting(QStringLiteral("Email format")), QStringLiteral("<none>"));
        EXPECT_EQ(setting(QStringLiteral("Email extension")), QStringLiteral("<none>"));
    }
    // Answering No to the overwrite: the settings are kept, nothing else changes.
    ui::script::answer(ui::vbNo);
    allocate(w, QStringLiteral("bloggssally"), QStringLiteral("kura.school.nz"), true);
    EXPECT_EQ(message_boxes().size(), 1);
    EXPECT_EQ(setting(QStringLiteral("Email format")), QStringLiteral("bloggssally"));
    EXPECT_EQ(setting(QStringLiteral("Email extension")), QStringLiteral("kura.school.nz"));
    EXPECT_EQ(emails(), before);
    // The saved choice comes back when the window is opened again.
    frmCVConfig* again = open_config();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cmbEmails->currentText(), QStringLiteral("bloggssally"));
    EXPECT_EQ(again->txtEmail->text(), QStringLiteral("kura.school.nz"));
}

TEST_F(EmailAllocationTest, AFailureLeavesEveryAddressAsItWas)
{
    // Students before Ngāta in family-name order are written first.
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF Email ON Students WHEN NEW.Email LIKE 'hmi%' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    const auto before = emails();
    ui::script::answer(ui::vbOK);   // the error report, and no closing message
    allocate(w, QStringLiteral("sally.bloggs"), QStringLiteral("kura.school.nz"));
    EXPECT_EQ(emails(), before);
    // The choice, written before the addresses, goes with them.
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Email format")), QString());
    EXPECT_EQ(sqlite3_reads(QStringLiteral("Email extension")), QString());
    // shown() takes in dialogs of every kind, so a size of one rules out a closing message after
    // the error.
    ASSERT_EQ(ui::script::shown().size(), 1u);
    EXPECT_EQ(ui::script::shown()[0].title, QStringLiteral("Corvale error"));
    EXPECT_TRUE(w->cmdEmails->isVisible());
}

// The choice remembered and the addresses are one write: its first write
// (the pattern's setting) or its last (the last student's address) refused
// stores none of them and is told once, with no closing message; the same
// click with the file taking it stores the whole.
TEST_F(EmailAllocationTest, TheChoiceAndTheAddressesAreStoredWholeOrNotAtAll)
{
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    // The second trigger hits the last address actually written: "hubert" comes later in the
    // order, but that address is too long and is not stored. By then both settings and the other
    // addresses have been written, so the whole pass has to be undone.
    for (const char* refused : {"before insert on [Defaults] when new.[Description] = 'Email format'",
                                "before update of [Email] on [Students] when new.[Email] like 'aroha.%'"}) {
        SCOPED_TRACE(refused);
        // Dumped before the trigger is created and compared after it is dropped, since the trigger
        // is part of the dump and would show up as a difference.
        const QString before = testing_support::sqlite3_dump(year_);
        sql(testing_support::refusing_trigger(QLatin1String(refused)));
        ui::script::answer(ui::vbOK);   // the error report
        allocate(w, QStringLiteral("sally.bloggs"), QStringLiteral("kura.school.nz"));
        sql(QStringLiteral("Drop trigger refuse"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
        ASSERT_EQ(ui::script::shown().size(), 1u) << "told once";
        EXPECT_EQ(ui::script::shown()[0].title, QStringLiteral("Corvale error"));
        EXPECT_TRUE(w->cmdEmails->isVisible());
    }
    ui::script::answer(ui::vbOK);
    allocate(w, QStringLiteral("sally.bloggs"), QStringLiteral("kura.school.nz"));
    // value(0) gives an empty string when no box was shown, so the check fails instead of reading
    // past the end of the list.
    EXPECT_TRUE(message_boxes().value(0).startsWith(QStringLiteral("Process complete")));
    EXPECT_EQ(emails().at("aroha"), QStringLiteral("aroha.tewhare@kura.school.nz"));
    EXPECT_EQ(setting(QStringLiteral("Email format")), QStringLiteral("sally.bloggs"));
}

// The year file out of reach: the overwrite question first, then one
// message; the settings and every address as they were. Once the file is
// back, the same click allocates.
TEST_F(EmailAllocationTest, TheYearFileOutOfReachIsToldOnceAfterTheQuestion)
{
    using testing_support::Gone;
    frmCVConfig* w = open_config();
    ASSERT_NE(w, nullptr);
    // The order matters: the cases without the tick come first because they expect the old address
    // of "kim", which the first overwriting pass replaces for good.
    const struct {
        Gone gone;
        bool overwrite;
    } cases[] = {{Gone::Missing, false}, {Gone::Held, false}, {Gone::Missing, true}, {Gone::Held, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(testing_support::gone_name(c.gone)) + (c.overwrite ? ", overwrite" : ""));
        clear_emails_but_kims();
        sql(QStringLiteral("Delete from [Defaults] where [Description] like 'Email%'"));
        const auto before = emails();
        if (c.overwrite)
            ui::script::answer(ui::vbYes);
        {
            // The file is away until the end of this block. The reads that follow need it back, as
            // they open the same file.
            testing_support::YearOutOfReach away(year_, c.gone);
            ASSERT_TRUE(away.ready());
            allocate(w, QStringLiteral("sally.bloggs"), QStringLiteral("kura.school.nz"), c.overwrite);
            // The question comes first and needs an answer before the failure is told, so it must
            // be the first message.
            if (c.overwrite)
                EXPECT_TRUE(ui::script::messages().value(0).startsWith(QStringLiteral("Please confirm")));
            away.told_once(w);
        }
        EXPECT_EQ(emails(), before);
        EXPECT_EQ(setting(QStringLiteral("Email format")), QStringLiteral("<none>"));
        EXPECT_EQ(setting(QStringLiteral("Email extension")), QStringLiteral("<none>"));
        EXPECT_TRUE(w->cmdEmails->isVisible());

        if (c.overwrite)
            ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbOK);
        allocate(w, QStringLiteral("sally.bloggs"), QStringLiteral("kura.school.nz"), c.overwrite);
        // After an overwrite the box at 0 is the confirmation and the closing message is at 1;
        // without one the closing message is at 0.
        EXPECT_TRUE(message_boxes().value(c.overwrite ? 1 : 0).startsWith(QStringLiteral("Process complete")));
        const auto after = emails();
        EXPECT_EQ(after.at("sally"), QStringLiteral("sally.bloggs@kura.school.nz"));
        // The tick decides: with it "kim" gets an address built from the names like the others,
        // without it the existing one is kept.
        EXPECT_EQ(after.at("kim"), c.overwrite ? QStringLiteral("kim.keep@kura.school.nz")
                                               : QStringLiteral("kim@old.school.nz"));
        EXPECT_EQ(setting(QStringLiteral("Email format")), QStringLiteral("sally.bloggs"));
        EXPECT_EQ(setting(QStringLiteral("Email extension")), QStringLiteral("kura.school.nz"));
    }
}

// Calls the message function directly, so it needs neither a year file nor a window.
TEST(EmailAllocationMessage, TheFaultyLineNamesTheLinkedSystem)
{
    struct Case {
        bool exportLink;
        const char* cmPath;
        const char* ending;
    };
    // With the export link on, the text in cmPath is itself the name shown, and an empty one falls
    // back to a fixed name. With the link off, a path that is filled in selects another fixed
    // name, and its own text does not appear.
    const Case cases[] = {
        {true, "The Edge", "The Edge to have IDs recorded"},
        {true, "", "Kamar to have IDs recorded"},
        {false, "/srv/cm", "MUSAC to have IDs recorded"},
        {false, "", ""},
    };
    config::AllocationResult r;
    r.allocated = 3;
    r.faulty = 2;
    for (const Case& c : cases)
        EXPECT_EQ(config::allocation_message(r, c.exportLink, QString::fromLatin1(c.cmPath)),
                  QStringLiteral("Process complete\r3 addresses allocated\r2 faulty local IDs found\rVisit Utilities / "
                                 "Update from ") +
                      QString::fromLatin1(c.ending));
    // The three counts are allocated, faulty and too long, in that order. A count of zero leaves
    // its line out: with no faulty students neither their number nor the advice to visit Utilities
    // appears, even with the export link on.
    EXPECT_EQ(config::allocation_message({4, 0, 0}, true, {}), QStringLiteral("Process complete\r4 addresses allocated"));
    EXPECT_EQ(config::allocation_message({4, 0, 1}, false, {}),
              QStringLiteral("Process complete\r4 addresses allocated\r1 addresses were too long for the student's "
                             "email field and were not stored"));
}

}  // namespace
