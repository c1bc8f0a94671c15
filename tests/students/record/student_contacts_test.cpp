// The contacts, doctor and medical writes without the window: each changes
// exactly its own columns of the student's row; the relationships offered;
// the doctors register stored whole or not at all.
#include "students/record/student_contacts.h"

#include "config/picklist.h"
#include "store/basCV.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

using namespace students;

namespace {

// Each test works on one student row: it reads the row as text, calls the function under test with
// the database and the key, reads the row again and asks changed() which columns moved. A write
// that reaches a neighbouring column is caught this way, not just a wrong value in the intended
// one.
class StudentContacts : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The order matters: the base set-up comes first, then the year is prepared and opened,
        // and only then is there a basCV::dbYear to take a pointer from.
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        basCV::open_database(QStringLiteral("test"));
        d = basCV::dbYear.get();
        // The relationships and the doctor start filled, so the tests can tell a value replaced
        // from a value kept.
        d->execute(QStringLiteral("insert into [Students] ([Family name], [First names], [Year], "
                                  "[Emergency relationship 1], [Emergency relationship 2], [Doctor ID]) "
                                  "values ('Ngata', 'Aroha', '12', 'Aunt', 'Uncle', 12)"));
        // Read straight after the insert, since a later insert on the same database would change
        // the answer.
        key = std::int64_t(d->lastInsertKey());
    }
    void TearDown() override
    {
        // The database is closed before the base class tidies up, the reverse of SetUp.
        basCV::close_database(QStringLiteral("test"));
        ProgramFolderTest::TearDown();
    }
    // Every column of the row, as text.
    QStringList row()
    {
        QStringList out;
        // With "Select *" a text's index in the list is its column's position in the table,
        // counted from 0; the column numbers in the tests below are these positions.
        auto rs = d->openRecordset(QStringLiteral("Select * from [Students] where [ID] = ?"), {key});
        for (int c = 0; c < rs->fieldCount(); ++c)
            out << rs->field(c).text();
        return out;
    }
    // The columns whose text differs between two readings of the row.
    static std::vector<int> changed(const QStringList& before, const QStringList& after)
    {
        std::vector<int> out;
        // Goes by the length of the first list, so both must be readings of the same table. The
        // numbers come out in ascending order, which is why the expected lists are written sorted.
        for (int c = 0; c < before.size(); ++c)
            if (before[c] != after[c])
                out.push_back(c);
        return out;
    }

    // Borrowed from basCV::dbYear, which keeps ownership; usable from SetUp until the database is
    // closed in TearDown.
    db::Database* d = nullptr;
    std::int64_t key = 0;
};

TEST_F(StudentContacts, ContactBlockWritesItsThirteenColumns)
{
    // All thirteen values differ from what the row holds, 'Aunt' and 'Uncle' included, so a column
    // left unwritten would be missing from the list of changes.
    const QStringList before = row();
    ContactBlock b{"Hone Ngata", "Father", "06 555 1234", "021 555 123", "06 555 9999", "027 555 000",
                   "Mere Ngata", "Mother", "06 555 4321", "022 555 321", "Kia ora Hone and Mere",
                   "hone@example.nz", "mere@example.nz"};
    ASSERT_TRUE(write_contact_block(*d, key, b));
    const QStringList after = row();
    EXPECT_EQ(changed(before, after), (std::vector<int>{12, 13, 19, 20, 21, 22, 31, 32, 33, 34, 36, 41, 42}));
    EXPECT_EQ(after[20], QStringLiteral("Father"));
    EXPECT_EQ(after[36], QStringLiteral("Kia ora Hone and Mere"));

    // "Select" in the first relationship box keeps the stored relationship;
    // in the second it is stored as it reads.
    b.relationship1 = QStringLiteral("Select");
    b.relationship2 = QStringLiteral("Select");
    b.name1 = QStringLiteral("Hone W Ngata");
    ASSERT_TRUE(write_contact_block(*d, key, b));
    const QStringList again = row();
    // Column 20 is absent because "Select" left "Father" there; 19 is the new name and 32 the
    // second relationship. The other ten were written with the text they already had.
    EXPECT_EQ(changed(after, again), (std::vector<int>{19, 32}));
    EXPECT_EQ(again[20], QStringLiteral("Father"));
    EXPECT_EQ(again[32], QStringLiteral("Select"));

    // A column kept is not written, whatever its box holds.
    b.name1 = QStringLiteral("Hone Ngata");
    b.phone2 = QStringLiteral("06 000");
    b.kept = {33};
    const auto written = write_contact_block(*d, key, b);
    ASSERT_TRUE(written);
    // The name in 19 goes back to its earlier text, while the new phone number does not reach
    // column 33.
    EXPECT_EQ(changed(again, row()), std::vector<int>{19});
    // The result lists columns written, not columns whose text changed: 13 less column 33 and
    // column 20 makes 11, though just one of them reads differently.
    EXPECT_EQ(written->size(), 11u) << "all but the kept column and the first relationship";

    EXPECT_FALSE(write_contact_block(*d, key + 100, b)) << "no row, nothing written";
}

TEST_F(StudentContacts, SingleColumnWrites)
{
    // The writes run in this order on one row, so each starts from what the one before left; the
    // last empties a column 27 that held a date. A Yes/No is stored as -1 for exactly "Yes", and
    // as 0 for "No" and for "yes".
    const struct {
        int column;
        const char* data;
        int type;
        const char* stored;
    } writes[] = {
        {27, "01/02/2021", ctText, "01/02/2021"}, {26, "Yes", ctYesNo, "-1"}, {26, "No", ctYesNo, "0"},
        {26, "yes", ctYesNo, "0"},                {24, "{\\rtf1 Asthma}", ctText, "{\\rtf1 Asthma}"},
        {27, "", ctText, ""},
    };
    for (const auto& w : writes) {
        const QStringList before = row();
        save_to_student(*d, key, w.column, QString::fromUtf8(w.data), w.type);
        const QStringList after = row();
        EXPECT_EQ(after[w.column], QString::fromUtf8(w.stored)) << w.column << " " << w.data;
        // A loop instead of an exact list, because a write may change nothing: "yes" stores 0
        // where "No" has just stored 0.
        for (int c : changed(before, after))
            EXPECT_EQ(c, w.column) << "only its column changes";
    }
    const QStringList before = row();
    save_to_student(*d, key, 27, QStringLiteral("x"), 2);
    EXPECT_EQ(row(), before) << "another type sets nothing";
    // A missing row is an error here, whereas write_contact_block reports it through its result.
    EXPECT_THROW(save_to_student(*d, key + 100, 27, QStringLiteral("x"), ctText), db::Error);
}

TEST_F(StudentContacts, RelationshipsOffered)
{
    EXPECT_EQ(relationship_entries(), QStringList({"Mother", "Father", "Caregiver"}));
    // The -1 stands in when the count gives no number, so that case cannot pass for 0.
    EXPECT_EQ(d->scalar(QStringLiteral("Select count(*) from [Defaults] where [Description] = ?"),
                        {QStringLiteral("Emergency Relationships")})
                  .longOr(-1),
              0)
        << "the default list is not stored";

    // The description is matched in any of these letter cases. A "|" at the end closes the last
    // entry and adds none, a last entry without one still counts, and an empty entry between two
    // bars is kept: "Aunt||Koro|" gives three.
    const struct {
        const char *key, *detail;
        QStringList offered;
    } lists[] = {
        {"Emergency Relationships", "Aunt|Grandmother|", {"Aunt", "Grandmother"}},
        {"EMERGENCY RELATIONSHIPS", "Aunt|Uncle|Whaea", {"Aunt", "Uncle", "Whaea"}},
        {"emergency relationships", "Aunt||Koro|", {"Aunt", "", "Koro"}},
    };
    for (const auto& l : lists) {
        d->execute(QStringLiteral("Delete from [Defaults] where [Description] = 'Emergency Relationships'"));
        d->execute(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values (?, ?)"),
                   {QString::fromUtf8(l.key), QString::fromUtf8(l.detail)});
        EXPECT_EQ(relationship_entries(), l.offered) << l.key << " " << l.detail;
    }
}

TEST_F(StudentContacts, DoctorChoiceAndRegister)
{
    // Two doctors share a name, so they can be told apart by key alone. Dr Aho has the highest key
    // yet is expected first in the list, which therefore does not follow the keys.
    d->execute(QStringLiteral("Insert into [Doctors] ([ID], [Name], [Address], [Phone]) values "
                              "(12, 'Dr Smith', '1 Main St', '06 111'), (13, 'Dr Smith', '9 High St', '06 222'), "
                              "(14, 'Dr Aho', 'Hospital Rd', '06 333')"));
    const auto all = read_doctors(*d);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, QStringLiteral("Dr Aho"));
    EXPECT_EQ(read_doctor(*d, 13)->address, QStringLiteral("9 High St"));
    EXPECT_FALSE(read_doctor(*d, 99));

    // The 12 comes from the row made in SetUp.
    EXPECT_EQ(stored_doctor(*d, key), 12);
    const QStringList before = row();
    store_doctor_choice(*d, key, 13);
    EXPECT_EQ(changed(before, row()), (std::vector<int>{23}));
    EXPECT_EQ(stored_doctor(*d, key), 13);
    // 0 stands for no doctor; it is also what stored_doctor gives below for a student who has no
    // row.
    store_doctor_choice(*d, key, 0);
    EXPECT_EQ(stored_doctor(*d, key), 0);
    store_doctor_choice(*d, key + 100, 14);   // no row: left alone
    EXPECT_EQ(stored_doctor(*d, key + 100), 0);

    // The panel's rows: renamed, unchanged, a new one, one without a name,
    // and one whose doctor was taken out of the register meanwhile.
    d->execute(QStringLiteral("Delete from [Doctors] where [ID] = 14"));
    // Each row holds key, name, address and phone as text. The rows are passed by reference,
    // because store_doctor_rows puts the key of a newly added doctor back into its row.
    std::vector<DoctorRow> rows{{"12", "Dr Smith-Jones", "1 Main St", "06 111"},
                                {"13", "Dr Smith", "9 High St", "06 222"},
                                {"", "Dr Parata", "Wharf St", "06 444"},
                                {"0", "", "no name: skipped", ""},
                                {"14", "Dr Aho", "Hospital Rd", "06 333"}};
    const auto stored = store_doctor_rows(*d, rows);
    // Five rows less the one without a name.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(read_doctor(*d, 12)->name, QStringLiteral("Dr Smith-Jones"));
    // 13 is the highest key left in the register, yet the new one must lie past 14: the key of a
    // deleted doctor, which a student's row may still hold, is not given to someone else.
    EXPECT_GT(basCV::val(rows[2].id), 14);
    EXPECT_EQ(read_doctor(*d, std::int64_t(basCV::val(rows[2].id)))->name, QStringLiteral("Dr Parata"));
    EXPECT_EQ(rows[3].id, QStringLiteral("0"));
    EXPECT_NE(rows[4].id, QStringLiteral("14")) << "added again under a new key";
    // Doctors 12 and 13, Dr Parata, and Dr Aho under his new key.
    EXPECT_EQ(read_doctors(*d).size(), 4u);

    // A failure stores nothing and gives no row a key.
    d->execute(QStringLiteral("Create trigger no_more before insert on [Doctors] "
                              "when new.[Name] = 'Dr Broken' begin select raise(abort, 'refused'); end"));
    // The rename comes first and is accepted; the trigger then refuses the insert. Finding the old
    // name afterwards shows that the rows are stored as one unit.
    std::vector<DoctorRow> failing{{"12", "Dr Renamed", "", ""}, {"", "Dr Broken", "", ""}};
    EXPECT_THROW(store_doctor_rows(*d, failing), db::Error);
    EXPECT_EQ(read_doctor(*d, 12)->name, QStringLiteral("Dr Smith-Jones"));
    // With its key still empty, the row would be taken as a new doctor when stored again.
    EXPECT_EQ(failing[1].id, QString());
}

}  // namespace
