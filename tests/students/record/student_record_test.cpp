// The student record without its window: the rules by which a stored row is
// shown, the photograph's file, the tidied date of birth, and the writes
// (a save, a deletion, an audit line) each whole or not at all.
#include "students/record/student_record.h"

#include "store/basCV.h"
#include "support/program_folder.h"

#include <QDir>
#include <QFile>

using namespace students;

namespace {

// ---------------------------------------------------------------- rules of showing

TEST(StudentRules, GenderAndEthnicityAsShown)
{
    // The option shown: 0 Male, 1 Female, -1 neither.
    const struct {
        // Words and single letters count in either case, but blanks are not trimmed, so " M" shows
        // neither option.
        const char* stored;
        int option;
    } genders[] = {{"Male", 0},  {"Female", 1}, {"male", 0}, {"MALE", 0},   {"F", 1},  {"f", 1},
                   {"M", 0},     {"", -1},      {"X", -1},   {"Other", -1}, {" M", -1}};
    for (const auto& g : genders)
        EXPECT_EQ(shown_gender(QString::fromUtf8(g.stored)), g.option) << g.stored;

    // stored value, as shown for a stored student, as the default of a new one
    const struct {
        // The two functions part at "NZ European", which is widened for a stored student and left
        // alone as a default. Matching regards letter case, and a value without a rule passes
        // through unchanged, as "european" does.
        const char *stored, *shown, *asDefault;
    } ethnicities[] = {
        {"European", "NZ European/Pakeha", "NZ European/Pakeha"},
        {"NZ European", "NZ European/Pakeha", "NZ European"},
        {"Pasifika", "Other Pacific Peoples", "Other Pacific Peoples"},
        {"Asian", "Other Asian", "Other Asian"},
        {"Other", "Other Ethnicity", "Other Ethnicity"},
        {"Maori", "Maori", "Maori"},
        {"Samoan", "Samoan", "Samoan"},
        {"european", "european", "european"},
        {"", "", ""},
    };
    for (const auto& e : ethnicities) {
        EXPECT_EQ(shown_ethnicity(QString::fromUtf8(e.stored)), QString::fromUtf8(e.shown)) << e.stored;
        EXPECT_EQ(default_ethnicity(QString::fromUtf8(e.stored)), QString::fromUtf8(e.asDefault)) << e.stored;
    }
}

TEST(StudentRules, FormsFlagsAndDoctor)
{
    // The character at each position decides the box at that position. A short text leaves the
    // remaining boxes clear, characters past the twelfth are dropped, and the "x" in "x1" clears
    // its box but still takes up its place, so the tick lands on the second.
    const struct {
        const char* stored;
        const char* ticked;   // the twelve boxes as read back
    } flags[] = {{"1", "100000000000"},
                 {"", "000000000000"},
                 {"000000000001", "000000000001"},
                 {"0101", "010100000000"},
                 {"11111111111111", "111111111111"},
                 {"x1", "010000000000"}};
    for (const auto& f : flags) {
        // Read and written back, so one expected text covers both directions.
        const auto read = read_forms_flags(QString::fromUtf8(f.stored));
        EXPECT_EQ(forms_flags(read), QString::fromUtf8(f.ticked)) << f.stored;
    }

    // The number at the start of the text is taken: a blank before it and letters after it do not
    // matter, so "7abc" gives 7. A text with no number gives 0, the same as no doctor.
    const struct {
        const char* stored;
        std::int64_t doctor;
    } doctors[] = {{"12", 12}, {" 12", 12}, {"0", 0}, {"", 0}, {"Dr", 0}, {"-3", -3}, {"7abc", 7}};
    for (const auto& d : doctors)
        EXPECT_EQ(doctor_number(QString::fromUtf8(d.stored)), d.doctor) << d.stored;
}

TEST(StudentRules, DateOfBirthTidied)
{
    // Day comes before month, and a year of two digits, 05, becomes 2005. A text that is no real
    // date becomes empty: 31 February is refused, while 29 February passes in the leap year 2008.
    const struct {
        const char *typed, *tidy;
    } dates[] = {{"1.2.2005", "01/02/2005"}, {"01/02/2005", "01/02/2005"}, {"1/2/05", "01/02/2005"},
                 {"31/02/2005", ""},         {"", ""},                     {"next week", ""},
                 {"29.2.2008", "29/02/2008"}};
    for (const auto& d : dates)
        EXPECT_EQ(tidy_date(QString::fromUtf8(d.typed)), QString::fromUtf8(d.tidy)) << d.typed;
    EXPECT_EQ(mail_subject(QStringLiteral("St Mary's O'Neill College")), QStringLiteral("St Marys ONeill College"));
}

TEST(StudentRules, PhotographNames)
{
    // Sean O'Brien, preferred name Shaun, local ID 34567, NSN 135798642.
    const struct {
        // The format decides the parts, the blank between the names, the letter case and the
        // ending. Formats in small letters give a name in small letters, those ending in
        // "(apostrophes removed)" give .jpg, and the apostrophe of O'Brien goes under the other
        // name formats too.
        const char *format, *name;
    } cases[] = {
        {"Local School ID.jpg  eg  '34567.jpg'", "34567.jpg"},
        {"Local School ID.bmp  eg  '34567.bmp'", "34567.bmp"},
        {"NSID.jpg  eg  '135798642.jpg'", "135798642.jpg"},
        {"NSID.bmp  eg  '135798642.bmp'", "135798642.bmp"},
        {"PCLocal School ID.jpg  eg  'PC34567.jpg'", "PC34567.jpg"},
        {"PCLocal School ID.bmp  eg  'PC34567.bmp'", "PC34567.bmp"},
        {"PCNSID.jpg  eg  'PC135798642.jpg'", "PC135798642.jpg"},
        {"PCNSID.bmp  eg  'PC135798642.bmp'", "PC135798642.bmp"},
        {"Firstname Surname.jpg", "Sean OBrien.jpg"},
        {"Firstname Surname(apostrophes removed)", "Sean OBrien.jpg"},
        {"firstname surname.jpg", "sean obrien.jpg"},
        {"FirstnameSurname.bmp", "SeanOBrien.bmp"},
        {"firstnamesurname(apostrophes removed)", "seanobrien.jpg"},
        {"Preferredname Surname.jpg", "Shaun OBrien.jpg"},
        {"preferredname surname.bmp", "shaun obrien.bmp"},
        {"PreferrednameSurname(apostrophes removed)", "ShaunOBrien.jpg"},
        {"preferrednamesurname.jpg", "shaunobrien.jpg"},
        // exact texts only: the blanks around "eg" and the capitals count
        {"NSID.jpg eg '135798642.jpg'", ""},
        {"Firstname surname.jpg", ""},
        {"", ""},
    };
    // The arguments after the format are local ID, NSN, first name, family name and preferred
    // name; all are texts, so a swapped pair would still compile.
    for (const auto& c : cases)
        EXPECT_EQ(photo_name(QString::fromUtf8(c.format), QStringLiteral("34567"), QStringLiteral("135798642"),
                             QStringLiteral("Sean"), QStringLiteral("O'Brien"), QStringLiteral("Shaun")),
                  QString::fromUtf8(c.name))
            << c.format;
}

TEST(StudentRules, PhotographFound)
{
    // The folder and the files made in it are removed when this object goes out of scope.
    QTemporaryDir dir;
    // A folder whose path holds an apostrophe: only the names lose theirs.
    const QString folder = dir.filePath(QStringLiteral("Photo's"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A failed ASSERT_TRUE leaves this lambda alone, not the whole test. The file's one byte is no
    // picture: finding a photograph does not depend on what the file holds.
    auto make = [&](const QString& name) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    make(QStringLiteral("Sean OBrien.jpg"));
    // The ending is in capitals while the format asks for ".jpg"; the result expected further down
    // is the name as it stands on disk.
    make(QStringLiteral("135798642.JPG"));
    const QString sean = folder + QStringLiteral("/Sean OBrien.jpg");

    int asked = 0;
    // Returns a function rather than the settings themselves, so that "asked" counts how often
    // find_photo really reads them. The two texts are captured by copy because they are
    // parameters, gone by the time the inner function runs.
    auto settings = [&](QString picdir, QString format) {
        return [&asked, picdir, format] {
            ++asked;
            return PhotoSettings{picdir, format};
        };
    };
    // The student of the cases above, without a preferred name.
    auto find = [&](const QString& stored, const QString& picdir, const QString& format) {
        return find_photo(stored, settings(picdir, format), QStringLiteral("34567"), QStringLiteral("135798642"),
                          QStringLiteral("Sean"), QStringLiteral("O'Brien"), QString());
    };
    const QString name = QStringLiteral("Firstname Surname.jpg");

    // the folder with or without its separator, either separator
    for (const QString& picdir : {folder, folder + QLatin1Char('/'), folder + QLatin1Char('\\'),
                                  QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\'))}) {
        const PhotoFound f = find(QString(), picdir, name);
        EXPECT_EQ(f.file, sean) << picdir.toStdString();
        // True when the folder and the format led to the file, false when the stored path did.
        EXPECT_TRUE(f.byRule);
    }
    // a file name in other letter case
    EXPECT_EQ(find(QString(), folder, QStringLiteral("NSID.jpg  eg  '135798642.jpg'")).file,
              folder + QStringLiteral("/135798642.JPG"));
    // a stored path that leads to a file is taken without reading the settings
    asked = 0;
    // The stored path has a backslash and other letter case, yet gives the file's real name. The
    // settings are empty here, so the rule could not have found it.
    const PhotoFound stored = find(folder + QStringLiteral("\\sean obrien.JPG"), QString(), QString());
    EXPECT_EQ(stored.file, sean);
    EXPECT_FALSE(stored.byRule);
    EXPECT_EQ(asked, 0);
    // a dead stored path: the rule is tried
    EXPECT_EQ(find(dir.filePath(QStringLiteral("gone.jpg")), folder, name).file, sean);
    // Still counted from the reset above: the dead path caused the one reading.
    EXPECT_EQ(asked, 1);
    // nothing found
    for (const auto& [picdir, format] : {std::pair{folder, QStringLiteral("PCNSID.jpg  eg  'PC135798642.jpg'")},
                                         std::pair{QString(), name}, std::pair{folder, QString()},
                                         std::pair{folder, QStringLiteral("Photo.jpg")}})
        EXPECT_TRUE(find(QString(), picdir, format).file.isEmpty()) << format.toStdString();
    // a stored pattern is never a file
    EXPECT_TRUE(existing_file(folder + QStringLiteral("/*.jpg")).isEmpty());
}

// ---------------------------------------------------------------- writes

class StudentWrites : public testing_support::ProgramFolderTest {
protected:
    // The base set-up must come first and the year must be prepared before it is opened; d() has
    // nothing to refer to until then.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        basCV::open_database(QStringLiteral("test"));
    }
    void TearDown() override
    {
        // Closed before the base class tidies up, so the database is no longer open at that point.
        basCV::close_database(QStringLiteral("test"));
        ProgramFolderTest::TearDown();
    }
    // Looks up basCV::dbYear at each call, so it is valid only while the database is open.
    db::Database& d() { return *basCV::dbYear; }
    // For queries that give a single number. The text is run as it stands, so the tests put
    // nothing but keys and fixed names into it.
    int count(const QString& sql) { return int(d().scalar(sql).toLong()); }

    // A complete set of fields for a save, with just the names and the date of birth to choose.
    static StudentFields student(const QString& family, const QString& first, const QString& dob)
    {
        StudentFields f;
        // The index is the column number. Index 0 is passed over; the key goes to store_student as
        // an argument of its own.
        for (int c = 1; c < kStudentColumns; ++c)
            f.value[size_t(c)] = QString();
        f.value[1] = family;
        f.value[2] = first;
        f.value[4] = QStringLiteral("12");
        // These columns take a Yes/No or a fixed letter, so the empty text from the loop is
        // replaced.
        f.value[26] = false;
        f.value[29] = dob;
        f.value[39] = false;
        f.value[43] = QStringLiteral("N");
        // The names and the date are given a second time as typed; in these tests they agree with
        // the columns.
        f.typedFamilyName = family;
        f.typedFirstNames = first;
        f.typedDob = dob;
        return f;
    }
};

TEST_F(StudentWrites, DuplicatesFoundWithoutRegardToCase)
{
    // A key of 0 asks for a new student. store_student takes the key by reference and fills it in
    // once the row is stored.
    std::int64_t key = 0;
    ASSERT_EQ(store_student(d(), key, student(QStringLiteral("Tāwhiri"), QStringLiteral("Mere"), QStringLiteral("01/02/2005")),
                            QStringLiteral("admin")),
              SaveResult::Added);
    ASSERT_GT(key, 0);
    std::int64_t second = 0;
    ASSERT_EQ(store_student(d(), second, student(QStringLiteral("O'Brien"), QStringLiteral("Sean"), QStringLiteral("3'4")),
                            QStringLiteral("admin")),
              SaveResult::Added);

    // The first two cases need "Ā" and "ā" to match, which SQLite's own case folding, limited to
    // ASCII, does not do. "1/2/2005" is the same day as "01/02/2005" but another text, so that
    // student is added.
    const struct {
        const char *family, *first, *dob;
        SaveResult result;
    } cases[] = {
        {"TĀWHIRI", "mere", "01/02/2005", SaveResult::Duplicate},
        {"tāwhiri", "MERE", "01/02/2005", SaveResult::Duplicate},
        {"o'brien", "SEAN", "3'4", SaveResult::Duplicate},   // bound, apostrophes and all
        {"Tāwhiri", "Mere", "1/2/2005", SaveResult::Added},   // compared as text
        {"Tawhiri", "Mere", "02/02/2005", SaveResult::Added},
    };
    for (const auto& c : cases) {
        std::int64_t k = 0;
        // Counted anew for each case, because the cases that are added make both tables grow.
        const int before = count(QStringLiteral("select count(*) from [Students]"));
        const int audit = count(QStringLiteral("select count(*) from [Audit Trail]"));
        EXPECT_EQ(store_student(d(), k,
                                student(QString::fromUtf8(c.family), QString::fromUtf8(c.first), QString::fromUtf8(c.dob)),
                                QStringLiteral("admin")),
                  c.result)
            << c.family;
        // One number serves for both tables: a student and the audit line are added together, or
        // neither is.
        const int added = c.result == SaveResult::Added ? 1 : 0;
        EXPECT_EQ(count(QStringLiteral("select count(*) from [Students]")), before + added) << c.family;
        EXPECT_EQ(count(QStringLiteral("select count(*) from [Audit Trail]")), audit + added) << c.family;
        EXPECT_EQ(k > 0, added == 1) << "the key is taken only with the row";
    }
}

TEST_F(StudentWrites, RefusedRowLeavesNoKeyNoRowNoAuditLine)
{
    std::int64_t key = 0;
    // Eleven characters for a column of ten, so the database itself refuses the row after the save
    // has begun.
    StudentFields f = student(QStringLiteral("Long"), QStringLiteral("Date"), QString(11, QLatin1Char('1')));
    EXPECT_THROW(store_student(d(), key, f, QStringLiteral("admin")), db::Error);   // DoB holds 10
    // Still 0, so another attempt would again count as a new student and not as an edit of a row
    // that does not exist.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [Students]")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [Audit Trail]")), 0);

    // an edit of a row another copy has deleted stores nothing
    key = 4242;
    // A key other than 0 means an edit. With no such row the save must fail; inserting instead
    // would bring a deleted student back.
    EXPECT_THROW(store_student(d(), key, student(QStringLiteral("Gone"), QString(), QString()), QStringLiteral("admin")),
                 db::Error);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [Students]")), 0);
}

TEST_F(StudentWrites, AuditTextsCutToTheirColumns)
{
    // The table as the first upgrade makes it: Action holds 10 characters.
    const QString longName(60, QLatin1Char('N'));
    // The 60 letters overfill the student column of 50, so neither the comma nor the first name is
    // left in the stored text.
    save_to_audit(d(), QStringLiteral("admin"), QStringLiteral("Deleted placement Work experience"),
                  audit_student(longName, QStringLiteral("  Ann  ")));
    auto rs = d().openRecordset(QStringLiteral("select * from [Audit Trail]"));
    ASSERT_FALSE(rs->eof());
    // The columns after the key are date, time, user, action and student, with date and time held
    // as text.
    EXPECT_EQ(rs->field(1).text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The moment of writing is not known to the test, so the form of the time is checked and not
    // its value.
    EXPECT_TRUE(QTime::fromString(rs->field(2).text(), QStringLiteral("HH:mm:ss")).isValid()) << rs->field(2).text().toStdString();
    EXPECT_EQ(rs->field(3).text(), QStringLiteral("admin"));
    // The width is asked of the table rather than written here. With a width of 10 the stored
    // action reads "Deleted pl". A missing column would give 0 and an empty expected text.
    const int actionWidth = [&] {
        for (const auto& c : d().columns(QStringLiteral("Audit Trail")))
            if (c.name == QLatin1String("Action"))
                return c.size;
        return 0;
    }();
    EXPECT_EQ(rs->field(4).text(), QStringLiteral("Deleted placement Work experience").left(actionWidth));
    EXPECT_EQ(rs->field(5).text(), QString(50, QLatin1Char('N')));
    // The separator stays even when there is no first name.
    EXPECT_EQ(audit_student(QStringLiteral("Smith"), QString()), QStringLiteral("Smith, "));
}

TEST_F(StudentWrites, DeletionIsWholeOrNothing)
{
    // Ann is the one deleted; Bo has the same rows and shows that nothing of another student is
    // touched.
    std::int64_t a = 0, b = 0;
    store_student(d(), a, student(QStringLiteral("Ames"), QStringLiteral("Ann"), QString()), QStringLiteral("admin"));
    store_student(d(), b, student(QStringLiteral("Bell"), QStringLiteral("Bo"), QString()), QStringLiteral("admin"));
    const QStringList tables{QStringLiteral("Placements"), QStringLiteral("Placement units"),
                             QStringLiteral("Student courses"), QStringLiteral("Student course units"),
                             QStringLiteral("Student course others")};
    for (std::int64_t k : {a, b})
        for (const QString& t : tables)
            d().execute(QStringLiteral("insert into [%1] ([Student ID]) values (?)").arg(t), {k});
    // One row in Students and one in each of the five tables: 6 when the student is whole, 0 when
    // nothing is left.
    auto rows_of = [&](std::int64_t k) {
        int n = count(QStringLiteral("select count(*) from [Students] where [ID] = %1").arg(k));
        for (const QString& t : tables)
            n += count(QStringLiteral("select count(*) from [%1] where [Student ID] = %2").arg(t).arg(k));
        return n;
    };
    const int audit = count(QStringLiteral("select count(*) from [Audit Trail]"));

    // A failure on the first statement, part-way or on the audit line, the
    // last write: everything stays, no audit line.
    for (const char* refused : {"before delete on [Students]", "before delete on [Student course others]",
                                "before insert on [Audit Trail]"}) {
        SCOPED_TRACE(refused);
        // raise(abort) makes SQLite fail the statement that fired the trigger, which is how a
        // failure is placed at a chosen point of the deletion.
        d().execute(QStringLiteral("create trigger refuse %1 begin select raise(abort, 'refused'); end")
                        .arg(QString::fromLatin1(refused)));
        EXPECT_THROW(delete_student(d(), a, QStringLiteral("Ames, Ann"), QStringLiteral("admin")), db::Error);
        // Dropped in each round, since the next one creates a trigger of the same name and the
        // deletion after the loop must not be refused.
        d().execute(QStringLiteral("drop trigger refuse"));
        // All six rows must be back, including those already deleted before the refused statement.
        EXPECT_EQ(rows_of(a), 6);
        EXPECT_EQ(count(QStringLiteral("select count(*) from [Audit Trail]")), audit);
    }

    delete_student(d(), a, QStringLiteral("Ames, Ann"), QStringLiteral("admin"));
    // The same call that failed three times now goes through, so the failures left nothing behind
    // that blocks a later attempt.
    EXPECT_EQ(rows_of(a), 0);
    EXPECT_EQ(rows_of(b), 6);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [Audit Trail] where [Action] = 'Deleted' and "
                                   "[Student] = 'Ames, Ann'")),
              1);
}

// A student another copy of the program deleted first: this copy's delete
// removes what is left of the key and writes no second audit line.
TEST_F(StudentWrites, AStudentDeletedTwiceIsAuditedOnce)
{
    // The user "other" plays the second copy of the program. The result tells whether this call
    // deleted the student's own row.
    std::int64_t a = 0;
    store_student(d(), a, student(QStringLiteral("Ames"), QStringLiteral("Ann"), QString()), QStringLiteral("admin"));
    EXPECT_TRUE(delete_student(d(), a, QStringLiteral("Ames, Ann"), QStringLiteral("other")));
    // A row left under the deleted key, as if written after the first deletion.
    d().execute(QStringLiteral("insert into [Placements] ([Student ID]) values (?)"), {a});
    EXPECT_FALSE(delete_student(d(), a, QStringLiteral("Ames, Ann"), QStringLiteral("admin")));
    // The clearing-up happens even though the call returned false.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [Placements] where [Student ID] = %1").arg(a)), 0);
    // The one line is that of the first deletion; the second call found no student to report.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [Audit Trail] where [Action] = 'Deleted' and "
                                   "[Student] = 'Ames, Ann'")),
              1);
}

}  // namespace
