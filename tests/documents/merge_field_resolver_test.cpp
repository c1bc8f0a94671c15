// The merge-field resolver over a year made from the template: one student
// with awkward text (apostrophe, macron, braces, backslash, line breaks), two
// placements (one with employer 57, cost items and credited standards, one
// with neither employer nor items), two courses with items, standards and
// other assessments.
#include "documents/merge_field_resolver.h"

#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/seeded_templates.h"
#include "support/program_folder.h"

#include <QLocale>
#include <initializer_list>
#include <set>
#include <tuple>
#include <utility>

namespace {

using Row = std::initializer_list<std::pair<const char*, db::Value>>;

// Each test gets a new year, one open job and the rows of build_fixture, so a test may change rows
// freely. Run-time errors are gathered in reported_, which lets a test check that a field failed
// as expected or that nothing failed at all.
class CvSpecTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the year is made inside its program folder, and the
        // job can only open once the year is there.
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        // The caller of the resolver holds the year open for the whole job.
        job_ = std::make_unique<basCV::DbJob>(QStringLiteral("test"));
        // Each error becomes one entry, the procedure name and the error number with a space
        // between. Two runs can then be compared entry by entry, and not only by how many errors
        // they had.
        errors::set_observer([this](const errors::Report& r) { reported_ << r.procedure + QLatin1Char(' ') +
                                                                                 QString::number(r.number); });
        // These are globals of basCV, not members of the fixture, so they are set before every
        // test. An lMergeemployer of 0 means that no employer is chosen for a batch merge.
        basCV::sSchoolname = QStringLiteral("Te Kura o Tarnwick");
        basCV::lMergeemployer = 0;
        // The fixed day makes the date fields predictable: field 21 gives "05 March 2026", 402
        // gives "05,03,2026" and 403 gives "Thu, 05 Mar 2026".
        basCV::set_today(QDate(2026, 3, 5));
        build_fixture();
    }
    void TearDown() override
    {
        // The day, the merge employer and the default locale belong to the whole process and
        // outlive the fixture, so each is put back here for the tests that follow.
        basCV::set_today(QDate());
        basCV::lMergeemployer = 0;
        QLocale::setDefault(QLocale::system());
        // The job holds the year open, so it is let go before the base class takes its turn.
        job_.reset();
        ProgramFolderTest::TearDown();
    }

    // Adds one row and returns its key. Names and values are gathered in one pass, so the nth "?"
    // belongs to the nth column: {{"Course", "Not taken"}} for Courses becomes "insert into
    // [Courses] ([Course]) values (?)". Brackets allow column names with spaces, and bound values
    // need no quoting, so O'Brien can be given as it is. At least one column is needed.
    qint64 insert(const QString& table, Row values)
    {
        QStringList cols;
        std::vector<db::Value> params;
        for (const auto& [name, value] : values) {
            cols << QStringLiteral("[%1]").arg(QString::fromUtf8(name));
            params.push_back(value);
        }
        (*job_)->execute(QStringLiteral("insert into [%1] (%2) values (%3)")
                             .arg(table, cols.join(QStringLiteral(", ")),
                                  QStringList(int(params.size()), QStringLiteral("?")).join(QStringLiteral(", "))),
                         params);
        // The key is that of the job's latest insert, so it must be read before anything else is
        // inserted through the same job.
        return qint64((*job_)->lastInsertKey());
    }
    // Runs a statement whose result is not needed. Text written straight into the statement needs
    // its apostrophes doubled, while text passed in params does not.
    void sql(const QString& statement, const std::vector<db::Value>& params = {})
    {
        (*job_)->execute(statement, params);
    }

    // The order matters: a row that refers to another by key is inserted after it. The doctor
    // comes before the student, students and employers before placements, and placements and
    // courses before their standards.
    void build_fixture()
    {
        doctor_ = insert(QStringLiteral("Doctors"), {{"Name", "Dr Ngaio Marsh"},
                                                     {"Address", "1 Surgery Lane"},
                                                     {"Phone", "03 555 0101"}});
        // The ID is given here, so tests can name employer 57 outright. Address1 to Address4 serve
        // fields such as 115 ("PO Box 9"), and Address21 to Address24 serve 128 to 131 ("57 Main
        // Hwy" to "5512"); different values in the two sets show up a mix-up.
        insert(QStringLiteral("Employers"),
               {{"ID", 57}, {"Employer", QStringLiteral("Ōtaki Motors {Wgtn} \\ O'Neill")}, {"Contact", "Rangi Parata"},
                {"Address1", "PO Box 9"}, {"Address2", "Ōtaki"}, {"Address3", "5512"}, {"Address4", "Kāpiti"},
                {"Phone", "06 364 0000"}, {"Cell phone", "021 000 057"}, {"Email", "rangi@otakimotors.nz"},
                {"Address21", "57 Main Hwy"}, {"Address22", "Ōtaki Township"}, {"Address23", "Ōtaki"},
                {"Address24", "5512"}});
        // No placement refers to employer 12. When its name comes back, it can only be because the
        // caller asked for 12.
        insert(QStringLiteral("Employers"),
               {{"ID", 12}, {"Employer", QStringLiteral("Harbour Café")}, {"Contact", "Mere Tane"},
                {"Address1", "PO Box 12"}, {"Phone", "03 234 5678"}, {"Address21", "4 Wharf St"}});

        // Rich text with a comma, a line break, an escaped backslash and a closing empty
        // paragraph. Field 17 must turn it into "nuts  bees\par see C:\allergies": the comma
        // becomes a space, which gives two in a row, the inner break stays as \par and the last
        // one is dropped.
        const QString notes = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs20 nuts, bees\r\n\\par see C:\\\\allergies\r\n\\par }");
        // Spaces around the family name, year, NSN, address, birth date and iwi must be gone from
        // the result, but "T123 " in field 22 keeps its own. The empty preferred name makes field
        // 3 fall back to the first word of the first names, "Tāmati".
        obrien_ = insert(
            QStringLiteral("Students"),
            {{"Family name", " O'Brien "}, {"First names", QStringLiteral("Tāmati James")}, {"Preferred", ""},
             {"Year", " 12"}, {"NSN", "12345678 "}, {"Address1", "  12 Kauri Rd  "},
             {"Address2", "Flat 2\r\nMain St"}, {"Address3", QStringLiteral("Ōtaki")}, {"Postcode", "5512"},
             {"Home phone", "06 364 1111"}, {"Cell phone", "027 111 2222"}, {"Email", "tamati@school.nz"},
             {"Gender", "M"}, {"Ethnicity", QStringLiteral("NZ Māori")}, {"Student notes", notes},
             {"Emergency name 1", "Hine O'Brien"}, {"Emergency relationship 1", "Mother"},
             {"Emergency phone 1", "06 364 3333"}, {"Emergency cell 1", "027 333 4444"}, {"Doctor ID", doctor_},
             {"Medical conditions", "Asthma, mild"},
             {"Medications", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Inhaler, blue\\par Antihistamine\\par }"},
             {"Tetanus", true}, {"Tetanus date", "01/02/2020"}, {"Other information", "Glasses, contacts\nat night"},
             {"DoB", " 2/05/2009"}, {"Emergency name 2", "Wiremu O'Brien"}, {"Emergency relationship 2", "Uncle"},
             {"Emergency phone 2", "06 364 5555"}, {"Emergency cell 2", "027 555 6666"}, {"TEC number", "T123 "},
             {"License", "Learner"}, {"Vehical pass", false}, {"Iwi", QStringLiteral(" Ngāti Raukawa ")}});
        // The preferred name is expected back with its spaces, " Tam ". The two flags are the
        // reverse of the first student's, so fields 24 and 310 are seen giving both Yes and No.
        tam_ = insert(QStringLiteral("Students"), {{"Family name", "Ngata"}, {"First names", "Aroha Mary"},
                                                   {"Preferred", " Tam "}, {"Vehical pass", true}, {"Tetanus", false}});
        // A student with hardly any columns filled: no preferred name, doctor, placement or
        // course. Field 3 gives "Mere", the counts 18 and 19 give "0" and the doctor's name is
        // empty.
        mere_ = insert(QStringLiteral("Students"), {{"Family name", "Kingi"}, {"First names", "Mere"}});

        // The costs are records ended by "~" with parts split by "|", the amount being the third
        // part. The last record has only a date, so field 113 is 12.5 + 40 = 52.5. The outcome
        // code "em1" is one the resolver does not know, and field 145 then gives "Unknown".
        mechanic_ = insert(
            QStringLiteral("Placements"),
            {{"Student ID", obrien_}, {"Employer ID", 57}, {"Title", "Mechanic"}, {"Area of Study", "Automotive"},
             {"Start date", "01/03/2016"}, {"End date", "31/03/2016"}, {"Duration", "4 weeks"},
             {"Times note", "9-3"}, {"TEC date", "05/03/2016"}, {"Withdrawn", 1}, {"Date withdrawn", "20/03/2016"},
             {"Student costs", "10/03/2016|Bus pass|12.5|Transport|PO1|Yes|INV1~11/03/2016|Boots|40|Clothing|PO2|No|~"
                               "13/03/2016|~"},
             {"Day", "Tuesday"}, {"Clothes", "Overalls"}, {"Comment", "Steel caps"}, {"Transport to", "Bus"},
             {"Transport back", "Train"}, {"Transport comment", "Bus 7 at 8.10"}, {"Outcome", "Offered work"},
             {"Notes", "Line one\nLine two"}, {"Outcome code", "em1"}, {"Times", "Mornings"},
             {"Pathway", "Manufacturing and Technology"}});
        // Employer key 0 stands for no employer, and there are no cost items, so fields 112 and
        // 113 are empty here.
        cafe_ = insert(QStringLiteral("Placements"),
                       {{"Student ID", obrien_}, {"Employer ID", 0}, {"Title", QStringLiteral("Café")},
                        {"Withdrawn", 0}, {"Outcome code", "UNI"}});
        // A placement whose employer key was never written.
        shop_ = insert(QStringLiteral("Placements"), {{"Student ID", tam_}, {"Title", "Shop"}, {"Outcome code", ""}});
        // Setting the nulls outright leaves nothing to column defaults. A null employer must act
        // like key 0, and a null Withdrawn must read as "No" in field 110.
        sql(QStringLiteral("update [Placements] set [Employer ID] = null, [Withdrawn] = null where [ID] = ?"), {shop_});

        using Standard = std::tuple<const char*, const char*, const char*>;
        // Each 2.5 counts as 2, so the credits are 4 + 2 + 2 = 8 and the blank adds nothing. Of
        // the four results only A and M count as achieved: 2 standards, 6 credits, and 6 of 8 is
        // 75 per cent. The costs 10 + 5.5 + 4.5 join the 52.5 of the items to give 72.5 in field
        // 127.
        for (auto [credits, result, cost] : std::initializer_list<Standard>{
                 {"4", "A", "10"}, {"2.5", "M", "5.5"}, {"2.5", "N", ""}, {"", "X", "4.5"}})
            insert(QStringLiteral("Placement units"),
                   {{"Student ID", obrien_}, {"Placement ID", mechanic_}, {"Unit", "21911"}, {"Credits", credits},
                    {"Result", result}, {"Cost", cost}});
        // One standard with blank credits makes the total 0, and field 126 must then give "0"
        // instead of dividing by it. Its cost alone makes field 127 "20.0".
        insert(QStringLiteral("Placement units"), {{"Student ID", obrien_}, {"Placement ID", cafe_}, {"Unit", "167"},
                                                   {"Credits", ""}, {"Result", ""}, {"Cost", "20"}});
        // Sums far beyond 16 bits.
        insert(QStringLiteral("Placement units"), {{"Student ID", tam_}, {"Placement ID", shop_}, {"Unit", "1"},
                                                   {"Credits", "40000"}, {"Result", "A"}});
        // This one is not achieved, so the total is 50000, the achieved credits are 40000 and the
        // share is 80 per cent. A 16-bit sum ends at 32767, which the first row alone passes.
        insert(QStringLiteral("Placement units"), {{"Student ID", tam_}, {"Placement ID", shop_}, {"Unit", "2"},
                                                   {"Credits", "10000"}, {"Result", "N"}});

        motor_ = insert(QStringLiteral("Courses"),
                        {{"Course", "Automotive Engineering"}, {"Provider", "MITO"}, {"Contact", "Sam Hill"},
                         {"Phone", "04 111 2222"}, {"Cell phone", "021 222 333"}, {"Email", "sam@mito.nz"}});
        // The costs recorded below for this course are 12.5 and 99, so field 214 gives 111.5, and
        // the standards' 5 + 5 bring field 222 to 121.5. The record "nothing" has no amount and
        // adds none.
        kitchen_ = insert(QStringLiteral("Courses"), {{"Course", "Hospitality Basics"}, {"Provider", "Ucol"}});
        // The course exists but no student takes it. Fields 203 and 207 then give "0", while the
        // cost fields 213 and 222 are empty, all without an error.
        unused_ = insert(QStringLiteral("Courses"), {{"Course", "Not taken"}});
        // One cost item of 35 and standards costing 10 make field 222 "45.0". The course cost of
        // 150 is a field of its own, 207, and is not part of that sum.
        insert(QStringLiteral("Student courses"),
               {{"Student ID", obrien_}, {"Course ID", motor_},
                {"Student costs", "02/02/2016|Course book|35|Books|PO3|Yes|INV3~"}, {"Start date", "01/02/2016"},
                {"End date", "30/06/2016"}, {"Duration", "20 weeks"}, {"Times note", "Fridays"},
                {"Course cost", "150"}});
        // A record of three fields (its cost counts), a record without "|" and
        // text after the last "~" (neither counts).
        insert(QStringLiteral("Student courses"),
               {{"Student ID", obrien_}, {"Course ID", kitchen_},
                {"Student costs", "01/03/2016|Bus|12.5~nothing~05/03/2016|Tail|99"}});
        using CourseStandard = std::tuple<qint64, const char*, const char*, db::Value>;
        // Currency counts ten-thousandths, so 100000 is 10 and 50000 is 5; the E row has no cost
        // at all. For motor_ both results are achieved and each 2.5 counts as 2, giving 4 of 4
        // credits, or 100 per cent. For kitchen_ it is 2 of 3, written "66.6666666666667".
        for (const auto& [course, credits, result, cost] : std::initializer_list<CourseStandard>{
                 {motor_, "2.5", "A", db::Currency{100000}}, {motor_, "2.5", "E", db::Value()},
                 {kitchen_, "1", "A", db::Currency{50000}}, {kitchen_, "1", "M", db::Currency{50000}},
                 {kitchen_, "1", "N", db::Currency{0}}})
            insert(QStringLiteral("Student course units"), {{"Student ID", obrien_}, {"Course ID", course},
                                                             {"Unit", "1"}, {"Credits", credits}, {"Result", result},
                                                             {"Cost", cost}});
        // Field 220 counts all three rows, but field 221 expects 1, so "Y" and "y" must not both
        // be counted.
        for (auto result : {"Y", "N", "y"})
            insert(QStringLiteral("Student course others"),
                   {{"Student ID", obrien_}, {"Course ID", motor_}, {"Certificate", "First aid"},
                    {"Abbreviation", result}, {"Result", result}});
        // Defaults holds settings as pairs of name and value; field 404 finds the programme number
        // by this description.
        sql(QStringLiteral("insert into [Defaults] ([Description], [Detail]) values ('Programme Number', 'CV-0042')"));
    }

    // Held by pointer so that SetUp can open it after the year is made and TearDown can close it
    // before the base class finishes.
    std::unique_ptr<basCV::DbJob> job_;
    // Grows over a whole test unless the test clears it, so a single check at the end can cover
    // many calls.
    QStringList reported_;
    // Keys of the rows made by build_fixture. Keys are never 0 here, and the tests pass 0 to the
    // resolver to mean that no placement or course is chosen.
    qint64 doctor_ = 0, obrien_ = 0, tam_ = 0, mere_ = 0;
    qint64 mechanic_ = 0, cafe_ = 0, shop_ = 0;
    qint64 motor_ = 0, kitchen_ = 0, unused_ = 0;
};

// One call of sPec and what it must give. employer_in is the employer handed over, 0 leaving the
// choice to the placement, and employer_out is what the same variable must hold afterwards. In the
// table a key of 9999, or employer 99, stands for a row that does not exist.
struct Case {
    int field;
    qint64 student, placement, course;
    qint64 employer_in;
    QString text;
    qint64 employer_out;
    bool reported = false;   // a run-time error goes to the error reporter
};

// German settings would write 52,5 and März, so fields such as 113 ("52.5") and 21 ("05 March
// 2026") fail if any text is formed with the default locale.
TEST_F(CvSpecTest, EveryRuleFamilyGivesItsText)
{
    // Nothing the resolver gives depends on the user's regional settings.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const qint64 S = obrien_, P = mechanic_, C = motor_;
    // Cost items in fields 112 and 213 are parted by a carriage return alone, with none after the
    // last. A line is the date in 10 places, 4 spaces, the description filled to 16 places and the
    // amount with two decimals. So "Boots" is followed by 11 spaces, and "nothing", which has no
    // date, by 14 spaces in front and 9 behind.
    const QString cr = QStringLiteral("\r");
    // An unknown student empties even the school's fields. With no placement chosen, employer 12
    // is not looked up but stays in the variable. A missing placement or course row is reported
    // for fields that read it, such as 102 and 202, but not for 101 or 203. The numbers 65537 and
    // -65535 both become 1 when cut to 16 bits, so an empty result shows that they were not taken
    // for the family name.
    const std::vector<Case> cases = {
        // The student: trimmed columns, the preferred name, counts.
        {1, S, 0, 0, 0, QStringLiteral("O'Brien"), 0},
        {2, S, 0, 0, 0, QStringLiteral("Tāmati James"), 0},
        {3, S, 0, 0, 0, QStringLiteral("Tāmati"), 0},
        {3, tam_, 0, 0, 0, QStringLiteral(" Tam "), 0},
        {3, mere_, 0, 0, 0, QStringLiteral("Mere"), 0},
        {4, S, 0, 0, 0, QStringLiteral("12"), 0},
        {5, S, 0, 0, 0, QStringLiteral("12345678"), 0},
        {6, S, 0, 0, 0, QStringLiteral("12 Kauri Rd"), 0},
        {7, S, 0, 0, 0, QStringLiteral("Flat 2\r\nMain St"), 0},
        {16, S, 0, 0, 0, QStringLiteral("NZ Māori"), 0},
        {17, S, 0, 0, 0, QStringLiteral("nuts  bees\\par see C:\\allergies"), 0},
        {18, S, 0, 0, 0, QStringLiteral("2"), 0},
        {18, mere_, 0, 0, 0, QStringLiteral("0"), 0},
        {19, S, 0, 0, 0, QStringLiteral("2"), 0},
        {19, tam_, 0, 0, 0, QStringLiteral("0"), 0},
        {20, S, 0, 0, 0, QStringLiteral("2/05/2009"), 0},
        {21, S, 0, 0, 0, QStringLiteral("05 March 2026"), 0},
        {22, S, 0, 0, 0, QStringLiteral("T123 "), 0},
        {23, S, 0, 0, 0, QStringLiteral("Learner"), 0},
        {24, S, 0, 0, 0, QStringLiteral("No"), 0},
        {24, tam_, 0, 0, 0, QStringLiteral("Yes"), 0},
        {44, S, 0, 0, 0, QStringLiteral("Ngāti Raukawa"), 0},
        {81, S, 0, 0, 0, QStringLiteral("Photograph-L"), 0},
        {83, S, 0, 0, 0, QStringLiteral("Photograph-R"), 0},
        {99, S, 0, 0, 0, QStringLiteral("All standards"), 0},
        // A column beyond the last one of [Students].
        {50, S, 0, 0, 0, QString(), 0, true},
        // The placement.
        {102, S, P, 0, 0, QStringLiteral("Mechanic"), 0},
        {103, S, P, 0, 0, QStringLiteral("Automotive"), 0},
        {105, S, P, 0, 0, QStringLiteral("01/03/2016"), 0},
        {108, S, P, 0, 0, QStringLiteral("9-3"), 0},
        {109, S, P, 0, 0, QStringLiteral("05/03/2016"), 0},
        {110, S, P, 0, 0, QStringLiteral("Yes"), 0},
        {110, S, cafe_, 0, 0, QStringLiteral("No"), 0},
        {110, tam_, shop_, 0, 0, QStringLiteral("No"), 0},
        {111, S, P, 0, 0, QStringLiteral("20/03/2016"), 0},
        {112, S, P, 0, 0,
         QStringLiteral("10/03/2016    Bus pass        12.50") + cr + QStringLiteral("11/03/2016    Boots           40.00") +
             cr + QStringLiteral("13/03/2016    ") + QString(16, QLatin1Char(' ')),
         0},
        {113, S, P, 0, 0, QStringLiteral("52.5"), 0},
        {127, S, P, 0, 0, QStringLiteral("72.5"), 0},
        {112, S, cafe_, 0, 0, QString(), 0},
        {113, S, cafe_, 0, 0, QString(), 0},
        {127, S, cafe_, 0, 0, QStringLiteral("20.0"), 0},
        {127, tam_, shop_, 0, 0, QString(), 0},
        {122, S, P, 0, 0, QStringLiteral("4"), 0},
        {123, S, P, 0, 0, QStringLiteral("2"), 0},
        {124, S, P, 0, 0, QStringLiteral("8"), 0},
        {125, S, P, 0, 0, QStringLiteral("6"), 0},
        {126, S, P, 0, 0, QStringLiteral("75"), 0},
        {122, S, cafe_, 0, 0, QStringLiteral("1"), 0},
        {126, S, cafe_, 0, 0, QStringLiteral("0"), 0},
        {124, tam_, shop_, 0, 0, QStringLiteral("50000"), 0},
        {125, tam_, shop_, 0, 0, QStringLiteral("40000"), 0},
        {126, tam_, shop_, 0, 0, QStringLiteral("80"), 0},
        {132, S, P, 0, 0, QStringLiteral("List of standards"), 0},
        {135, S, P, 0, 0, QStringLiteral("Learning goals and key tasks"), 0},
        {136, S, P, 0, 0, QStringLiteral("Assessment Arrangements"), 0},
        {139, S, P, 0, 0, QStringLiteral("Bus 7 at 8.10"), 0},
        {141, S, P, 0, 0, QStringLiteral("Line one\nLine two"), 0},
        {143, S, P, 0, 0, QStringLiteral("Overalls"), 0},
        {145, S, P, 0, 0, QStringLiteral("Unknown"), 0},
        {145, S, cafe_, 0, 0, QStringLiteral("Univeristy"), 0},
        {145, tam_, shop_, 0, 0, QStringLiteral("Unknown"), 0},
        {150, S, P, 0, 0, QStringLiteral("Manufacturing and Technology"), 0},
        {153, S, P, 0, 0, QStringLiteral("Tuesday"), 0},
        {101, S, P, 0, 0, QString(), 0},
        {147, S, P, 0, 0, QString(), 0},
        // The employer: the placement's, written back; or the one named.
        {104, S, P, 0, 0, QStringLiteral("Ōtaki Motors {Wgtn} \\ O'Neill"), 57},
        {114, S, P, 0, 0, QStringLiteral("Rangi Parata"), 57},
        {115, S, P, 0, 57, QStringLiteral("PO Box 9"), 57},
        {118, S, P, 0, 0, QStringLiteral("Kāpiti"), 57},
        {119, S, P, 0, 0, QStringLiteral("06 364 0000"), 57},
        {120, S, P, 0, 0, QStringLiteral("021 000 057"), 57},
        {121, S, P, 0, 0, QStringLiteral("rangi@otakimotors.nz"), 57},
        {128, S, P, 0, 0, QStringLiteral("57 Main Hwy"), 57},
        {131, S, P, 0, 0, QStringLiteral("5512"), 57},
        {104, S, P, 0, 12, QStringLiteral("Harbour Café"), 12},
        {104, S, P, 0, 99, QString(), 99},
        {102, S, P, 0, 12, QStringLiteral("Mechanic"), 12},
        // No employer: a key of 0 or none at all.
        {104, S, cafe_, 0, 0, QString(), 0},
        {128, tam_, shop_, 0, 0, QString(), 0},
        // The gates: no placement, no course, no student.
        {104, S, 0, 0, 12, QString(), 12},
        {150, S, 0, 0, 0, QString(), 0},
        {202, S, P, 0, 0, QString(), 0},
        {401, 9999, P, C, 0, QString(), 0},
        {1, 9999, 0, 0, 0, QString(), 0},
        {102, 9999, P, 0, 0, QString(), 0},
        {202, 9999, 0, C, 0, QString(), 0},
        {301, 9999, 0, 0, 0, QString(), 0},
        // A placement or course whose row is gone.
        {102, S, 9999, 0, 0, QString(), 0, true},
        {104, S, 9999, 0, 0, QString(), 0, true},
        {101, S, 9999, 0, 0, QString(), 0},
        {202, S, 0, 9999, 0, QString(), 0, true},
        {203, S, 0, 9999, 0, QStringLiteral("0"), 0},
        // The course.
        {202, S, 0, C, 0, QStringLiteral("Automotive Engineering"), 0},
        {203, S, 0, C, 0, QStringLiteral("01/02/2016"), 0},
        {205, S, 0, C, 0, QStringLiteral("20 weeks"), 0},
        {207, S, 0, C, 0, QStringLiteral("150"), 0},
        {203, S, 0, unused_, 0, QStringLiteral("0"), 0},
        {207, S, 0, unused_, 0, QStringLiteral("0"), 0},
        {208, S, 0, C, 0, QStringLiteral("MITO"), 0},
        {209, S, 0, C, 0, QStringLiteral("Sam Hill"), 0},
        {212, S, 0, C, 0, QStringLiteral("sam@mito.nz"), 0},
        {213, S, 0, C, 0, QStringLiteral("02/02/2016    Course book     35.00"), 0},
        {214, S, 0, C, 0, QStringLiteral("35.0"), 0},
        {222, S, 0, C, 0, QStringLiteral("45.0"), 0},
        // Every item the cost grid shows: a record it cannot split, whole as
        // its description, and the one after the last "~".
        {213, S, 0, kitchen_, 0,
         QStringLiteral("01/03/2016    Bus             12.50") + cr + QStringLiteral("              nothing         ") + cr +
             QStringLiteral("05/03/2016    Tail            99.00"),
         0},
        {214, S, 0, kitchen_, 0, QStringLiteral("111.5"), 0},
        {222, S, 0, kitchen_, 0, QStringLiteral("121.5"), 0},
        {213, S, 0, unused_, 0, QString(), 0},
        {222, S, 0, unused_, 0, QString(), 0},
        {215, S, 0, C, 0, QStringLiteral("2"), 0},
        {216, S, 0, C, 0, QStringLiteral("2"), 0},
        {217, S, 0, C, 0, QStringLiteral("4"), 0},
        {218, S, 0, C, 0, QStringLiteral("4"), 0},
        {219, S, 0, C, 0, QStringLiteral("100"), 0},
        {217, S, 0, kitchen_, 0, QStringLiteral("3"), 0},
        {218, S, 0, kitchen_, 0, QStringLiteral("2"), 0},
        {219, S, 0, kitchen_, 0, QStringLiteral("66.6666666666667"), 0},
        {220, S, 0, C, 0, QStringLiteral("3"), 0},
        {221, S, 0, C, 0, QStringLiteral("1"), 0},
        {220, S, 0, kitchen_, 0, QStringLiteral("0"), 0},
        {201, S, 0, C, 0, QString(), 0},
        // Medical details and contacts.
        {301, S, 0, 0, 0, QStringLiteral("Hine O'Brien"), 0},
        {304, S, 0, 0, 0, QStringLiteral("027 333 4444"), 0},
        {305, S, 0, 0, 0, QStringLiteral("Dr Ngaio Marsh"), 0},
        {306, S, 0, 0, 0, QStringLiteral("1 Surgery Lane"), 0},
        {307, S, 0, 0, 0, QStringLiteral("03 555 0101"), 0},
        {305, mere_, 0, 0, 0, QString(), 0},
        {308, S, 0, 0, 0, QStringLiteral("Asthma  mild"), 0},
        {309, S, 0, 0, 0, QStringLiteral("Inhaler  blue\\par Antihistamine"), 0},
        {310, S, 0, 0, 0, QStringLiteral("Yes"), 0},
        {310, tam_, 0, 0, 0, QStringLiteral("No"), 0},
        {311, S, 0, 0, 0, QStringLiteral("01/02/2020"), 0},
        {312, S, 0, 0, 0, QStringLiteral("Glasses  contacts\nat night"), 0},
        {313, S, 0, 0, 0, QStringLiteral("Wiremu O'Brien"), 0},
        {316, S, 0, 0, 0, QStringLiteral("027 555 6666"), 0},
        {317, S, 0, 0, 0, QString(), 0},
        // The school.
        {401, S, 0, 0, 0, QStringLiteral("Te Kura o Tarnwick"), 0},
        {402, S, 0, 0, 0, QStringLiteral("05,03,2026"), 0},
        {403, S, 0, 0, 0, QStringLiteral("Thu, 05 Mar 2026"), 0},
        {404, S, 0, 0, 0, QStringLiteral("CV-0042"), 0},
        {405, S, 0, 0, 0, QString(), 0},
        {406, S, P, C, 0, QString(), 0},
        {417, S, 0, 0, 0, QStringLiteral("05 March 2026"), 0},
        // Numbers outside every range, one beyond the form's 16 bits.
        {0, S, P, C, 0, QString(), 0},
        {500, S, P, C, 0, QString(), 0},
        {65537, S, P, C, 0, QString(), 0},
        {-65535, S, P, C, 0, QString(), 0},
    };
    for (const Case& c : cases) {
        // All rows share the checks below, so the trace is what tells which one failed. The checks
        // do not stop the loop, and one run shows every failing row.
        SCOPED_TRACE(QStringLiteral("field %1, student %2, placement %3, course %4, employer %5")
                         .arg(c.field)
                         .arg(c.student)
                         .arg(c.placement)
                         .arg(c.course)
                         .arg(c.employer_in)
                         .toStdString());
        // A new resolver for each row keeps anything set or read for the row before from helping
        // this one.
        documents::cvSpec resolver;
        resolver.setID(c.student);
        resolver.setplacementID(c.placement);
        resolver.setCourseID(c.course);
        resolver.setYear(1999);   // read by nothing
        reported_.clear();
        // A reported error also shows a message box, so its answer has to be waiting before the
        // call. It is given only where an error is expected.
        if (c.reported)
            ui::script::answer(ui::vbOK);
        // sPec takes the employer by reference and may change it, so it gets a copy. For field 104
        // of the mechanic placement it goes in as 0 and comes out as 57.
        qint64 employer = c.employer_in;
        EXPECT_EQ(resolver.sPec(c.field, employer), c.text);
        EXPECT_EQ(employer, c.employer_out);
        // An expected failure must be reported exactly once, not once for each step it passes
        // through.
        EXPECT_EQ(reported_.size(), c.reported ? 1 : 0) << reported_.join(QStringLiteral(" / ")).toStdString();
    }
}

// In a batch merge the employer comes from the global lMergeemployer and not from the placement.
// sEmp answers only the employer's own fields this way and leaves the others empty.
TEST_F(CvSpecTest, EmployerFieldsOfABatchMerge)
{
    const struct {
        int field;
        qint64 merge_employer;
        QString text;
    } cases[] = {
        {104, 12, QStringLiteral("Harbour Café")},
        {114, 12, QStringLiteral("Mere Tane")},
        {115, 12, QStringLiteral("PO Box 12")},
        {119, 57, QStringLiteral("06 364 0000")},
        {121, 57, QStringLiteral("rangi@otakimotors.nz")},
        // The physical address is the placement's employer's, through sPec.
        {128, 12, QString()},
        {102, 12, QString()},
        {114, 0, QString()},
        {104, -3, QString()},
        {104, 99, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("field %1, employer %2").arg(c.field).arg(c.merge_employer).toStdString());
        // The global must be set before text is called. The placement below belongs to employer
        // 57, yet with 12 here field 104 gives "Harbour Café", so the global decides.
        basCV::lMergeemployer = c.merge_employer;
        documents::sEmp emp;
        emp.setID(obrien_);
        emp.setplacementID(mechanic_);
        EXPECT_EQ(emp.text(c.field), c.text);
    }
    // reported_ is not cleared in the loop, so this covers every case, including the employers 0,
    // -3 and 99, which must give empty text without an error.
    EXPECT_TRUE(reported_.isEmpty());
}

// Without hold_rows a resolver keeps nothing between calls: a change made through the same job is
// seen by the next sPec, with no need to set the IDs again.
TEST_F(CvSpecTest, AChangeInTheYearShowsInTheNextCall)
{
    documents::cvSpec resolver;
    resolver.setID(obrien_);
    resolver.setplacementID(mechanic_);
    qint64 employer = 0;
    // These starting values are asserted because the later checks mean something only if the text
    // really changes.
    ASSERT_EQ(resolver.sPec(113, employer), QStringLiteral("52.5"));
    ASSERT_EQ(resolver.sPec(1, employer), QStringLiteral("O'Brien"));

    // A record of three fields counts its cost; "12/03/2016|Lunch|7.25".
    sql(QStringLiteral("update [Placements] set [Student costs] = [Student costs] || '12/03/2016|Lunch|7.25~' "
                       "where [ID] = ?"),
        {mechanic_});
    sql(QStringLiteral("update [Students] set [Family name] = 'O''Connor' where [ID] = ?"), {obrien_});
    // The sum is 52.5 + 7.25 = 59.75, given with one decimal as 59.8. The added record is read on
    // its own because the stored text already ended in "~".
    EXPECT_EQ(resolver.sPec(113, employer), QStringLiteral("59.8"));
    EXPECT_TRUE(resolver.sPec(112, employer).endsWith(QStringLiteral("\r12/03/2016    Lunch           7.25")));
    EXPECT_EQ(resolver.sPec(1, employer), QStringLiteral("O'Connor"));

    // The IDs may change between calls too.
    resolver.setplacementID(cafe_);
    EXPECT_EQ(resolver.sPec(102, employer), QStringLiteral("Café"));
    EXPECT_TRUE(reported_.isEmpty());
}

// Held rows serve the calls after the first: every field, one after another,
// in whichever order a merge asks for them, gives what a call of its own
// gives, the employer written back and the failures reported included;
// rows of other IDs and employers are never taken for the ones asked for.
TEST_F(CvSpecTest, HeldRowsGiveWhatFreshReadsGive)
{
    struct Ids {
        qint64 student, placement, course;
    };
    // From run to run the IDs change together or in part, and some runs have no placement, no
    // course or keys without a row. Failed reads are thus compared as well as good ones.
    const Ids runs[] = {
        {obrien_, mechanic_, motor_}, {obrien_, cafe_, kitchen_}, {tam_, shop_, 0},
        {mere_, 0, unused_},          {9999, mechanic_, motor_},  {obrien_, 9999, 9999},
    };
    // Picked by k % 5, so neighbouring fields ask for different employers: 115 to 119 get 0, 12,
    // 57, 0 and 99. An employer row held from the call before must not answer for another one.
    const qint64 employers[] = {0, 12, 57, 0, 99};
    QStringList boxes;
    // Failing fields open message boxes that nobody answers here. The handler collects their texts
    // so that both resolvers can be compared on them too.
    const auto previous = ui::script::set_unanswered_handler([&](const QString& why) { boxes << why; });
    // One resolver serves all the runs, so rows held for one set of IDs would show up as wrong
    // text in the next.
    documents::cvSpec held;
    held.hold_rows(true);
    for (const Ids& ids : runs) {
        held.setID(ids.student);
        held.setplacementID(ids.placement);
        held.setCourseID(ids.course);
        for (int pass = 0; pass < 2; ++pass)
            for (int n = 1; n <= 499; ++n) {
                // The first pass goes from 1 to 499 and the second from 499 down to 1, so a field
                // is asked for both before and after the others that may have read its row.
                const int k = pass == 0 ? n : 500 - n;
                SCOPED_TRACE(QStringLiteral("field %1 for %2/%3/%4")
                                 .arg(k)
                                 .arg(ids.student)
                                 .arg(ids.placement)
                                 .arg(ids.course)
                                 .toStdString());
                // This one never holds rows and is used for a single call, which makes its answer
                // the measure for the held one.
                documents::cvSpec fresh;
                fresh.setID(ids.student);
                fresh.setplacementID(ids.placement);
                fresh.setCourseID(ids.course);
                // Two variables with the same start, since each call may write its own back.
                qint64 employerFresh = employers[k % 5], employerHeld = employers[k % 5];
                boxes.clear();
                reported_.clear();
                const QString expected = fresh.sPec(k, employerFresh);
                // Copied before the lists are cleared, because the held call fills the same two
                // lists.
                const QStringList freshBoxes = boxes, freshReports = reported_;
                boxes.clear();
                reported_.clear();
                EXPECT_EQ(held.sPec(k, employerHeld), expected);
                EXPECT_EQ(employerHeld, employerFresh);
                EXPECT_EQ(boxes, freshBoxes);
                EXPECT_EQ(reported_, freshReports);
            }
    }
    // The handler refers to the local list boxes, so it must be replaced before the test returns.
    // The checks above are all EXPECT, which never leave early, so this line is reached.
    ui::script::set_unanswered_handler(previous);
}

// Held rows are the rows as first read, until they are let go or an ID
// changes.
TEST_F(CvSpecTest, HeldRowsAreReadAgainOnceLetGoOrForAnotherId)
{
    documents::cvSpec resolver;
    resolver.setID(obrien_);
    resolver.setplacementID(mechanic_);
    // From here on the first read of a row is kept. The two asserts below make the resolver hold
    // the student's row and the placement's before either is changed.
    resolver.hold_rows(true);
    qint64 employer = 0;
    ASSERT_EQ(resolver.sPec(1, employer), QStringLiteral("O'Brien"));
    ASSERT_EQ(resolver.sPec(102, employer), QStringLiteral("Mechanic"));
    sql(QStringLiteral("update [Students] set [Family name] = 'O''Connor' where [ID] = ?"), {obrien_});
    sql(QStringLiteral("update [Placements] set [Title] = 'Fitter' where [ID] = ?"), {mechanic_});
    // The table already says O'Connor, but the held row still answers.
    EXPECT_EQ(resolver.sPec(1, employer), QStringLiteral("O'Brien"));

    // A new placement ID lets go of every held row, not just the placement's: the family name two
    // lines down is the new one although the student's ID is the same.
    resolver.setplacementID(cafe_);
    EXPECT_EQ(resolver.sPec(102, employer), QStringLiteral("Café"));
    EXPECT_EQ(resolver.sPec(1, employer), QStringLiteral("O'Connor"));
    // Going back to an earlier ID reads its row again. "Fitter" shows that the old row with
    // "Mechanic" was not kept for it.
    resolver.setplacementID(mechanic_);
    EXPECT_EQ(resolver.sPec(102, employer), QStringLiteral("Fitter"));
    EXPECT_EQ(resolver.sPec(1, employer), QStringLiteral("O'Connor"));

    sql(QStringLiteral("update [Students] set [Family name] = 'Ngata' where [ID] = ?"), {obrien_});
    EXPECT_EQ(resolver.sPec(1, employer), QStringLiteral("O'Connor"));
    // Turning holding off drops the rows at once, so the next call gives the name as it now stands
    // in the table.
    resolver.hold_rows(false);
    EXPECT_EQ(resolver.sPec(1, employer), QStringLiteral("Ngata"));
    EXPECT_TRUE(reported_.isEmpty());
}

// The escape function is applied to the notes' own text before sPec adds its \par marks. Done
// afterwards, it would double the backslash of \par as well, and the paragraph break would be
// printed as plain text.
TEST_F(CvSpecTest, NotesForARichTextDocumentAreEscapedBeforeTheirBreaksBecomeParagraphs)
{
    documents::cvSpec resolver;
    resolver.setID(obrien_);
    resolver.setplacementID(mechanic_);
    // Backslashes are replaced before braces. The other way round, the backslash just put before a
    // brace would itself be doubled.
    const auto escape = [](const QString& s) {
        // replace changes the string it is called on, so the work is done on a copy.
        QString out = s;
        return out.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('{'), QLatin1String("\\{"));
    };
    qint64 employer = 0;
    EXPECT_EQ(resolver.sPec(17, employer, escape), QStringLiteral("nuts  bees\\par see C:\\\\allergies"));
    EXPECT_EQ(resolver.sPec(309, employer, escape), QStringLiteral("Inhaler  blue\\par Antihistamine"));
    // Every other field is sPec's text, for the merge to treat as it treats all values.
    EXPECT_EQ(resolver.sPec(104, employer, escape), QStringLiteral("Ōtaki Motors {Wgtn} \\ O'Neill"));
    // The employer is written back when an escape function is passed too, just as without one.
    EXPECT_EQ(employer, 57);
}

TEST_F(CvSpecTest, EveryFieldOfTheSeededTemplatesResolvesWithoutAnError)
{
    auto rs = (*job_)->openRecordset(QStringLiteral("Select [Details] from [Documents]"));
    // A set, because the same field can stand in many templates; each number is then resolved
    // once, in rising order.
    std::set<int> numbers;
    // The field number is the pattern's first capture.
    const QRegularExpression pattern = store::field_pattern(true);
    for (; !rs->eof(); rs->moveNext()) {
        auto it = pattern.globalMatch(rs->field(0).text());
        while (it.hasNext())
            numbers.insert(it.next().captured(1).toInt());
    }
    // Without this floor, a pattern that matched nothing would leave the loop below with no work
    // and the test would pass.
    ASSERT_GE(numbers.size(), 20u);
    documents::cvSpec resolver;
    resolver.setID(obrien_);
    resolver.setplacementID(mechanic_);
    resolver.setCourseID(motor_);
    int filled = 0;
    for (int n : numbers) {
        // Set to 0 for each field, so an employer written back by one call is not handed to the
        // next as a choice of the caller.
        qint64 employer = 0;
        filled += resolver.sPec(n, employer).isEmpty() ? 0 : 1;
    }
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(QStringLiteral(" / ")).toStdString();
    // Empty text is a valid answer and reports no error, so a resolver that gave nothing for every
    // field would pass the check above. This one needs at least ten with text.
    EXPECT_GE(filled, 10);
}

}  // namespace
