// The column resolver: every column code of students, employers and
// providers on a year database, and its failure text.
#include "lists/cvList.h"
#include "lists/user_lists_fixture.h"

#include <gtest/gtest.h>

using namespace lists;
using lists_testing::UserListsTest;

namespace {

class CvListTest : public UserListsTest {
protected:
    // Makes a new cvList for each call, so no kind or record carries over from one table row to
    // the next. The kind and the record are both set before the column is asked for.
    QString value(const char* type, std::int64_t key, int code)
    {
        cvList l(year());
        l.settype(QString::fromLatin1(type));
        l.setrec(std::int64_t(key));
        return l.Listdata(std::int16_t(code));
    }
};

TEST_F(CvListTest, StudentColumns)
{
    // Some expected texts follow from others: 144 is the sum of 142 and 143 (140.50 + 100.00 =
    // 240.50), and 154 is 7 of 9 rounded to 78%. The same list of values appears as lines in 119
    // and with bars in 158.
    struct Case {
        // A pointer to member, read through this when the row is checked, so a row names the
        // fixture's record and does not repeat its key.
        std::int64_t CvListTest::*student;
        int code;
        const char* text;
    } cases[] = {
        {&CvListTest::obrien, 101, "O'Brien"},
        {&CvListTest::obrien, 103, "O'Brien, Seán, Jo"},
        {&CvListTest::obrien, 116, "Male"},
        {&CvListTest::ngatai, 116, "Unknown"},
        {&CvListTest::smith, 116, "Unknown"},
        {&CvListTest::obrien, 118, "05/03/2001"},
        {&CvListTest::ngatai, 118, "n/a"},
        {&CvListTest::obrien, 119, "a\r\nb\r\n"},
        {&CvListTest::obrien, 158, "a|b|"},
        {&CvListTest::obrien, 128, "Dr Rua"},
        {&CvListTest::obrien, 129, "1 Main St"},
        {&CvListTest::obrien, 130, "07 555"},
        {&CvListTest::ngatai, 128, ""},   // doctor 0
        {&CvListTest::smith, 129, ""},    // a deleted doctor
        {&CvListTest::obrien, 133, "Yes"},
        {&CvListTest::ngatai, 133, "No"},
        {&CvListTest::obrien, 141, "No"},
        {&CvListTest::obrien, 136, "Laptop (150.00)\rCalculator"},
        {&CvListTest::obrien, 137, "Laptop (150.00)"},
        // placements: 100.50 of items and 40 of standards; the course's fee 100
        {&CvListTest::obrien, 142, "140.50"},
        {&CvListTest::obrien, 143, "100.00"},
        {&CvListTest::obrien, 144, "240.50"},
        // no cost items: the standard's cost counts all the same
        {&CvListTest::ngatai, 142, "25.25"},
        // fee "1,000" reads as the 1,000.00 it shows, an item of 20, a standard of 5.50
        {&CvListTest::smith, 143, "1025.50"},
        {&CvListTest::obrien, 145, "3"},
        {&CvListTest::obrien, 146, "1"},
        {&CvListTest::obrien, 147, "2"},
        {&CvListTest::obrien, 148, "1"},
        {&CvListTest::obrien, 149, "3"},
        {&CvListTest::obrien, 150, "2"},
        {&CvListTest::obrien, 151, "67%"},
        {&CvListTest::obrien, 152, "9"},
        {&CvListTest::obrien, 153, "7"},
        {&CvListTest::obrien, 154, "78%"},
        {&CvListTest::ngatai, 145, "1"},
        {&CvListTest::ngatai, 148, "0"},
        {&CvListTest::ngatai, 151, "100%"},
        {&CvListTest::ngatai, 143, "0.00"},
        {&CvListTest::obrien, 155, ""},
        {&CvListTest::obrien, 159, ""},
        {&CvListTest::obrien, 200, ""},
        {&CvListTest::obrien, 0, ""},
        {&CvListTest::obrien, 400, ""},
    };
    // The texts are read as UTF-8 because names such as "Seán" hold letters outside ASCII. An
    // expected "" also matches a null QString, as Qt compares the two as equal.
    for (const Case& c : cases)
        EXPECT_EQ(value("S", this->*c.student, c.code), QString::fromUtf8(c.text)) << c.code;

    // A student with nothing at all.
    const std::int64_t bare = add_student("Bare", "Bo", "11");
    // With no records behind them the sums still print as money.
    for (int code : {142, 143, 144})
        EXPECT_EQ(value("S", bare, code), QStringLiteral("0.00"));
    // Counts print a plain zero for the same student.
    for (int code : {145, 146, 147, 148, 149, 150, 152, 153})
        EXPECT_EQ(value("S", bare, code), QStringLiteral("0")) << code;
    // The percentages have nothing to divide by, and the column stays empty instead of showing 0%.
    for (int code : {151, 154})
        EXPECT_EQ(value("S", bare, code), QString());
}

TEST_F(CvListTest, EmployerAndProviderColumns)
{
    // The type letter and the key belong together in each row, since the letter decides which kind
    // of record the key is looked up in. The last row breaks this on purpose with an employer's
    // code asked of a provider.
    struct Case {
        const char* type;
        std::int64_t CvListTest::*key;
        int code;
        const char* text;
    } cases[] = {
        {"E", &CvListTest::builders, 201, "Builders, Ltd"},
        {"E", &CvListTest::builders, 203, "2 Site Rd"},
        {"E", &CvListTest::builders, 207, "PO Box 1"},
        {"E", &CvListTest::builders, 215, "Yes"},
        {"E", &CvListTest::oldco, 215, "No"},
        {"E", &CvListTest::builders, 217, "{\\rtf1 Note}"},
        {"E", &CvListTest::builders, 218, "1"},
        {"E", &CvListTest::oldco, 218, "2"},   // the withdrawn placement counts
        {"E", &CvListTest::oldco, 220, "O'Brien, Seán, Jo\r\nNgātai, Aroha"},
        {"E", &CvListTest::oldco, 221, "Quit\r\nRetail"},
        {"E", &CvListTest::builders, 219, ""},
        {"E", &CvListTest::builders, 222, "Year"},
        {"P", &CvListTest::academy, 301, "Builders' Academy"},
        {"P", &CvListTest::academy, 302, "225"},
        {"P", &CvListTest::academy, 303, "3"},
        {"P", &CvListTest::academy, 309, "Tama"},
        {"P", &CvListTest::academy, 320, "Far"},
        // A, M, N of the placement and A of the course; X counts nowhere
        {"P", &CvListTest::academy, 304, "4"},
        {"P", &CvListTest::academy, 305, "3"},
        {"P", &CvListTest::academy, 306, "75%"},
        // O'Brien once by the standards, then both enrolments again
        {"P", &CvListTest::academy, 307, "3"},
        {"P", &CvListTest::academy, 308, ""},
        // a kind's codes asked of the other kind have no rule
        {"P", &CvListTest::academy, 201, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.type, this->*c.key, c.code), QString::fromUtf8(c.text)) << c.type << c.code;

    // A provider without placements or courses follows the same pattern as the bare student: zero
    // for the counts, empty for the percentage.
    const std::int64_t none = insert(QStringLiteral("Providers"), {{"Provider", "Nobody"}});
    EXPECT_EQ(value("P", none, 304), QStringLiteral("0"));
    EXPECT_EQ(value("P", none, 306), QString());
    EXPECT_EQ(value("P", none, 307), QStringLiteral("0"));
}

TEST_F(CvListTest, MissingRecordsKindsAndFailures)
{
    // A missing record gives an empty text even for a money column, where a student who exists but
    // has no costs gives "0.00".
    EXPECT_EQ(value("S", 99999, 142), QString());
    EXPECT_EQ(value("S", 99999, 101), QString());
    EXPECT_EQ(value("X", obrien, 101), QString());
    // The kind is matched with its case, so a small "s" is as unknown as "X".
    EXPECT_EQ(value("s", obrien, 101), QString());

    // A table gone: the failure text for that call, reported; the next call works.
    sql(QStringLiteral("Drop table [Doctors]"));
    expect_error_report();
    // This fixed text takes the place of the column when its query fails; the error itself goes to
    // the reports and does not reach the caller as an exception.
    EXPECT_EQ(value("S", obrien, 128), QStringLiteral("Test data"));
    EXPECT_EQ(reports_.size(), 1);
    // The surname does not need the dropped table, so it shows that one failed column leaves the
    // others usable.
    EXPECT_EQ(value("S", obrien, 101), QStringLiteral("O'Brien"));
}

TEST_F(CvListTest, AnOlderYearLacksLaterColumns)
{
    auto old = db::Database::open(path(QStringLiteral("cv2011.mdb")), db::OpenOptions{true});
    // The key is read from the old file itself, because the fixture's keys belong to the other
    // database.
    auto rs = old->openRecordset(QStringLiteral("Select [ID] from [Students]"));
    cvList l(*old);
    l.settype(QStringLiteral("S"));
    l.setrec(std::int64_t(rs->field(0).toLong()));
    // Shows that the record was found. Without this the empty texts below could just as well come
    // from a missing student.
    EXPECT_EQ(l.Listdata(101), QStringLiteral("Template"));
    // One cvList answers all these codes in turn, so an absent column must not spoil the next
    // call. Code 141 is a yes/no column and falls back to "No"; the other four come back empty.
    for (int code : {136, 138, 156, 157, 141})
        EXPECT_EQ(l.Listdata(std::int16_t(code)), code == 141 ? QStringLiteral("No") : QString()) << code;
}

}  // namespace
