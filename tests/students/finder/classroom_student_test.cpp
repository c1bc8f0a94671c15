// One student's details as Classroom Manager holds them (the real Jet
// fixture), and the doctor found or added in the year's [Doctors].
#include "imports/classroom.h"
#include "imports/imports_fixture.h"
#include "students/finder/classroom_student.h"

using imports_testing::ImportsTest;

namespace {

const QString kStudentClassroom = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");

QString shown(const std::optional<QString>& v) { return v ? *v : QStringLiteral("(absent)"); }

// A contact as "name / phone / cell / email (relationship)", "-" for one not
// named, "?" for a named caregiver without a record.
QString contact(const students::ClassroomContact& c)
{
    if (!c.named)
        return QStringLiteral("-");
    QString s = c.caregiver ? QStringList{c.caregiver->name, c.caregiver->phone, c.caregiver->cell, c.caregiver->email}
                                  .join(QStringLiteral(" / "))
                            : QStringLiteral("?");
    return s + QStringLiteral(" (") + shown(c.relationship) + QLatin1Char(')');
}

class ClassroomStudentTest : public ImportsTest {
protected:
    void SetUp() override
    {
        ImportsTest::SetUp();
        cm_ = std::make_unique<imports::ClassroomManager>(kStudentClassroom, students::classroom_student_tables());
    }
    students::ClassroomStudent read(int row, bool names = false) { return students::read_classroom_student(*cm_, row, names); }
    std::unique_ptr<imports::ClassroomManager> cm_;
};

}  // namespace

TEST_F(ClassroomStudentTest, PersonalDetailsAsTheCellsHoldThem)
{
    const students::ClassroomStudent s = read(301, true);
    EXPECT_EQ(shown(s.familyName), QStringLiteral("Ngāta"));
    EXPECT_EQ(shown(s.firstNames), QStringLiteral("Hēmi Wiremu"));
    EXPECT_EQ(shown(s.yearLevel), QStringLiteral("12"));
    ASSERT_TRUE(s.genderEthnicity);
    EXPECT_EQ(s.genderEthnicity->first, QStringLiteral("Male"));
    EXPECT_EQ(s.genderEthnicity->second, QStringLiteral("Māori"));
    EXPECT_EQ(shown(s.nsn), QStringLiteral("0123456789"));
    EXPECT_EQ(shown(s.preferred), QStringLiteral("Hēmi"));
    QStringList address;
    for (const auto& a : s.address)
        address << shown(a);
    EXPECT_EQ(address, QStringList({"14 Tōtara Street", "Ruatāhuna", "RD 2", "Murupara", "(absent)"}));
    EXPECT_EQ(shown(s.homePhone), QStringLiteral("07 555 0141"));
    EXPECT_EQ(shown(s.cellPhone), QStringLiteral("021 555 0141"));
    EXPECT_EQ(shown(s.email), QStringLiteral("hemi.ngata@example.com"));
    EXPECT_EQ(shown(s.postcode), QStringLiteral("3079"));
    EXPECT_EQ(shown(s.dob), QStringLiteral("14/03/2009"));
    EXPECT_EQ(shown(s.salutation), QStringLiteral("Mr and Mrs R Ngāta"));
    // Names are read only when asked for.
    EXPECT_FALSE(read(301).familyName);

    // Dates, empty cells and missing cells.
    const struct {
        int row;
        const char* dob;
    } dates[] = {{302, "03/07/2008"}, {311, "29/02/2008"}, {312, "01/01/2010"}, {305, ""}, {304, ""},
                 {308, "(absent)"}};
    for (const auto& d : dates)
        EXPECT_EQ(shown(read(d.row).dob), QString::fromUtf8(d.dob)) << d.row;
    EXPECT_EQ(shown(read(302).address[3]), QString());           // a cell holding the empty text
    EXPECT_EQ(shown(read(303).address[3]), QStringLiteral("(absent)"));
    EXPECT_EQ(shown(read(305).address[4]), QStringLiteral("New Zealand"));
    EXPECT_EQ(shown(read(305).postcode), QStringLiteral("0612"));
    EXPECT_EQ(shown(read(304).nsn), QStringLiteral("(absent)"));
    // Gender and ethnicity come as a pair, or not at all.
    EXPECT_FALSE(read(307).genderEthnicity);   // no ethnicity cell
    EXPECT_FALSE(read(310).genderEthnicity);   // an ethnicity code without its entry
    ASSERT_TRUE(read(308).genderEthnicity);
    EXPECT_TRUE(students::classroom_male(read(308).genderEthnicity->first));   // "male", by its letter
    EXPECT_TRUE(students::classroom_male(QStringLiteral("Male")));
    EXPECT_FALSE(students::classroom_male(QString()));
}

TEST_F(ClassroomStudentTest, ContactsFromTheFlaggedCaregiverAndColumns30And31)
{
    const struct {
        int row;
        const char* first;
        const char* second;
    } cases[] = {
        {301, "Huia Ngāta / 07 555 0141 / 027 555 0142 / huia.ngata@example.com (Mother)",
         "Rāwiri Ngāta / 07 555 0141 / 027 555 0143 / rawiri.ngata@example.com (Father)"},
        // Column 31 holds the flagged caregiver: no second contact.
        {302, "Declan O'Brien / 07 555 0302 / 022 555 0911 / declan.obrien@example.com (Father)", "-"},
        // Nothing flagged: column 30 for the first; 30 and 31 the same caregiver.
        {303, "Te Rangi-Walker / 07 555 0303 / 021 555 0931 /  (Grandmother)",
         "Te Rangi-Walker / 07 555 0303 / 021 555 0931 /  (Whānau)"},
        // A two-character link is never flagged; no column 30: no first contact.
        {304, "-", "Leota / 07 555 0304 / 021 555 0941 /  (Aunt)"},
        // The lowest flagged column (39) before 41.
        {305, "Mei Lin Chen / 09 555 0961 / 021 555 0962 / meilin.chen@example.com (Mother)",
         "Wei Chen / 09 555 0305 / 021 555 0951 / wei.chen@example.com (Father)"},
        // A caregiver number without a record keeps its relationship.
        {306, "? (Mother)", "-"},
        // A relationship cell without a leading number.
        {307, "Mele Taufa / 07 555 0307 / 027 555 0981 / mele.taufa@example.com ((absent))", "-"},
        {308, "-", "-"},
        // Caregiver cells that are no whole number count as none.
        {313, "-", "-"},
    };
    for (const auto& c : cases) {
        const students::ClassroomStudent s = read(c.row);
        EXPECT_EQ(contact(s.contacts[0]), QString::fromUtf8(c.first)) << c.row;
        EXPECT_EQ(contact(s.contacts[1]), QString::fromUtf8(c.second)) << c.row;
    }
}

TEST_F(ClassroomStudentTest, TheDoctorIsFoundOrAddedOnce)
{
    const auto doctor_of = [&](int row) { return read(row).doctor; };
    EXPECT_FALSE(doctor_of(304));   // no cell
    EXPECT_FALSE(doctor_of(306));   // no such doctor
    // The doctor cell is read by the number it begins with.
    EXPECT_FALSE(doctor_of(313));   // "x"
    const struct {
        int row;
        const char* cell;
    } numbered[] = {{310, "7"}, {311, "7 (old)"}};
    for (const auto& n : numbered) {
        ASSERT_TRUE(doctor_of(n.row)) << n.cell;
        EXPECT_EQ(doctor_of(n.row)->name, QStringLiteral("Dr Tim Barker")) << n.cell;
    }

    // 301 and 308 share a doctor: one row. An apostrophe, a missing phone.
    const students::DoctorFound first = students::find_or_add_doctor(year(), *doctor_of(301));
    EXPECT_TRUE(first.added);
    const students::DoctorFound again = students::find_or_add_doctor(year(), *doctor_of(308));
    EXPECT_FALSE(again.added);
    EXPECT_EQ(again.key, first.key);
    const students::DoctorFound obrien = students::find_or_add_doctor(year(), *doctor_of(302));
    EXPECT_TRUE(obrien.added);
    EXPECT_EQ(students::find_or_add_doctor(year(), *doctor_of(302)).key, obrien.key);
    const students::DoctorFound barker = students::find_or_add_doctor(year(), *doctor_of(310));
    EXPECT_EQ(rows(QStringLiteral("Select [Name], [Address], [Phone] from [Doctors] order by [ID]")),
              QStringList({"Dr Anahera Tipene|2 Main Road, Ruatāhuna|07 555 0201",
                           "Dr Niamh O'Rourke|45 Grey Street, Hamilton East|07 555 0202",
                           "Dr Tim Barker|12 O'Neill Street, Te Awamutu|"}));
    EXPECT_EQ(barker.name, QStringLiteral("Dr Tim Barker"));

    // A row stored by another copy with no phone at all is the same doctor;
    // an over-long name is stored as its column holds it, and found again.
    sql(QStringLiteral("Delete from [Doctors]"));
    sql(QStringLiteral("Insert into [Doctors] ([Name], [Address]) values ('Dr Tim Barker', '12 O''Neill Street, Te Awamutu')"));
    EXPECT_FALSE(students::find_or_add_doctor(year(), *doctor_of(310)).added);
    const imports::ClassroomManager::Doctor longName{QString(60, QLatin1Char('N')) + QStringLiteral("  "),
                                                     QStringLiteral(" 1 Long Road "), QStringLiteral("07 555 0000")};
    const students::DoctorFound added = students::find_or_add_doctor(year(), longName);
    EXPECT_TRUE(added.added);
    EXPECT_EQ(added.name, QString(50, QLatin1Char('N')));
    EXPECT_FALSE(students::find_or_add_doctor(year(), longName).added);
    EXPECT_EQ(row(QStringLiteral("Select [Address] from [Doctors] where [ID] = ?"), {db::Value(qint64(added.key))}),
              QStringLiteral("1 Long Road"));
}
