// Student details from the export file and from Classroom Manager: the
// progress list and [Students] (and [Doctors]) after each run, the matching
// rules, the mends (whole or nothing, Null read as empty, widths), and the
// files that cannot be read.
#include "imports/student_details.h"

#include "imports/progress_list.h"
#include "imports_fixture.h"
#include "support/sqlite3_tool.h"

#include <QDir>

using imports_testing::kNull;
using imports_testing::s_line;

namespace {

// Fixture for both sources. A test stores students, writes an export file or names a folder, runs
// one import, and compares the progress lines, the stored columns and the 'Locals loaded' mark.
// The Classroom Manager tests derive from it and reuse its queries.
class StudentDetailsTest : public imports_testing::ImportsTest {
protected:
    // Runs the import once with a fresh progress list, so a second call returns the lines of the
    // second run alone. The school name is read from the global at the moment of the call; a test
    // that needs a particular school must set it first.
    QStringList run_export()
    {
        imports::ProgressList list;
        imports::update_students_from_export(list, basCV::sSchoolname);
        // The list is local to the call, so its top line is copied out here for the one test that
        // checks scrolling.
        top_ = list.top();
        return list.lines();
    }
    // Gives "True" once a run has read its source to the end, even one that changed no student,
    // and an empty text as long as no run has got that far.
    QString locals_loaded() { return row(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'Locals loaded'")); }

    // The columns the update from the export file writes, with the local ID.
    QString details(std::int64_t id)
    {
        // The order of the columns is the order of the values in the expected strings, so a column
        // added here has to be added at the same place in each of them. The date of birth is left
        // out: in these tests it serves to find the student.
        return row(QStringLiteral("Select [LocalID], [First names], [Preferred], [Year], [Address1], [Address2], "
                                  "[Address3], [Address4], [Postcode], [Home phone], [Email], [Gender], [Ethnicity], "
                                  "[Emergency name 1], [Emergency name 2], [Salutation] from [Students] where [ID] = ?"),
                   {db::Value(qint64(id))});
    }

    // Top line of the progress list after the latest run; both run helpers overwrite it.
    int top_ = 0;
};

// ---------------------------------------------------------------- from the export file

TEST_F(StudentDetailsTest, ExportFileUpdatesMatchedStudents)
{
    // Matched by NSN; every column differs.
    const auto hemi = add_student({{"Family name", "Ngāta"}, {"First names", "Hemi"}, {"Preferred", "Hemi"},
                                   {"NSN", "0123456789"}, {"Year", "11"}, {"Address1", "old 1"}, {"Address2", "old 2"},
                                   {"Address3", "old 3"}, {"Address4", "old 4"}, {"Postcode", "1111"},
                                   {"Home phone", "07 000"}, {"Email", "x@x"}, {"Gender", "Female"},
                                   {"Ethnicity", "European"}, {"Emergency name 1", "A"}, {"Emergency name 2", "B"},
                                   {"Salutation", "C"}, {"DoB", "14/03/2009"}});
    // Matched by name and date of birth without regard to case (no NSN in the
    // file); Null columns are filled, an empty value leaves a Null alone.
    const auto aroha = add_student({{"Family name", "NGĀTA"}, {"Preferred", "AROHA"}, {"DoB", "02/02/2010"},
                                    {"NSN", "4567890123"}});
    // Two students whose NSNs are a prefix of one another.
    const auto short_nsn = add_student({{"Family name", "O'Brien"}, {"Preferred", "Siobhán"}, {"NSN", "123456"},
                                        {"First names", "Siobhán"}, {"Gender", "Female"}});
    // The file names 1234567 and never 123456. A search by the beginning of the number could
    // settle on the shorter one, which was stored first, so this pair shows that the whole NSN is
    // compared.
    const auto long_nsn = add_student({{"Family name", "Te Rangi-Walker"}, {"Preferred", "Mere"}, {"NSN", "1234567"},
                                       {"First names", "Mere"}, {"Gender", "Female"}});
    // The numbers given to s_line are field positions counted from 1. Fields not named are still
    // present but empty, which is why the short line for Mere draws no "Short line" message. The R
    // record between students is passed over, and M and F close the file.
    write_export({
        QStringLiteral("H,KAMAR,2017"),
        s_line({{2, "5001"}, {3, "0123456789"}, {5, "Ngāta"}, {7, "Hēmi"}, {9, "Hēmi Wiremu"}, {13, "12"}, {14, "M"},
                {15, "Maori"}, {17, "14/03/2009"}, {18, "Mr and Mrs Ngāta"}, {19, "Huia Ngāta"}, {20, "Rāwiri Ngāta"},
                {23, "  07 555 0141 ext 22 and more  "}, {24, "hemi@example.com"}, {25, "14 Tōtara Street"},
                {27, "Ruatāhuna"}, {28, "RD 2"}, {29, "3079"}},
               QStringLiteral("12NGT")),
        QStringLiteral("R,5001,90857,2,A,1/11/2017"),
        s_line({{2, "5002"}, {5, "Ngāta"}, {7, "Aroha"}, {17, "2/2/2010"}, {14, "F"}, {15, "Maori"},
                {25, QString(60, QLatin1Char('x'))}}),
        s_line({{2, "5003"}, {3, "1234567"}, {5, "Te Rangi-Walker"}, {7, "Mere"}, {9, "Mere Ana"}}),
        s_line({{2, "5004"}, {3, "9999999"}, {5, "Nobody"}, {7, "Known"}}),
        QStringLiteral("M,end"),
        QStringLiteral("F,end"),
    });
    // Students come in the order of the file, each under a "Checking" heading, with one line for
    // each changed column. The new local ID gets no line although it is stored. Aroha has no field
    // 9, so the first names are taken from field 7. Mere has no ethnicity in the file and gets
    // "Other", but a missing gender keeps the stored one.
    EXPECT_EQ(run_export(), QStringList({
                                "Checking Hēmi Ngāta",
                                "   Changed first names from Hemi to Hēmi Wiremu",
                                "   Changed preferred name from Hemi to Hēmi",
                                "   Changed year level from 11 to 12",
                                "   Changed address 1 from old 1 to 14 Tōtara Street",
                                "   Changed address 2 from old 2 to Ruatāhuna",
                                "   Changed address 3 to from old 3 RD 2",
                                "   Changed address 4 from old 4 to ",
                                "   Changed postcode from 1111 to 3079",
                                "   Changed home phone from 07 000 to 07 555 0141 ext 22",
                                "   Changed email from x@x to hemi@example.com",
                                "   Changed gender from Female to Male",
                                "   Changed ethnicity from European to Maori",
                                "   Changed first caregiver name from A to Huia Ngāta",
                                "   Changed second caregiver name from B to Rāwiri Ngāta",
                                "   Changed caregiver saluation from C to Mr and Mrs Ngāta",
                                "Checking Aroha Ngāta",
                                "   Changed first names from  to Aroha",
                                "   Changed preferred name from AROHA to Aroha",
                                "   Changed address 1 from  to " + QString(50, QLatin1Char('x')),
                                "   Changed gender from  to Female",
                                "   Changed ethnicity from  to Maori",
                                "Checking Mere Te Rangi-Walker",
                                "   Changed first names from Mere to Mere Ana",
                                "   Gender left as Female: the file gives no gender",
                                "   Changed ethnicity from  to Other",
                                "Checking Known Nobody",
                                "    ... unable to match student in Corvale",
                            }));
    // Worked widths: the home phone field starts with two blanks, and its first 20 characters less
    // those two are "07 555 0141 ext 22", 18 characters. Address 4 has a stored text and no value
    // in the file, so it ends as the empty text, not as Null.
    EXPECT_EQ(details(hemi), QStringLiteral("5001|Hēmi Wiremu|Hēmi|12|14 Tōtara Street|Ruatāhuna|RD 2||3079|"
                                            "07 555 0141 ext 22|hemi@example.com|Male|Maori|Huia Ngāta|Rāwiri Ngāta|"
                                            "Mr and Mrs Ngāta"));
    // Emergency name 2 and the salutation default to the empty text.
    const QString n = kNull;
    // %1 stands for Null and %2 for the address, cut from 60 characters to 50. The first emergency
    // name was Null and the file has none, so it stays Null; the gender is written out as "Female"
    // from the file's "F".
    EXPECT_EQ(details(aroha), QStringLiteral("5002|Aroha|Aroha|%1|%2|%1|%1|%1|%1|%1|%1|Female|Maori|%1||")
                                  .arg(n, QString(50, QLatin1Char('x'))));
    // Nothing of this student may change, not even the local ID: the file's 1234567 merely begins
    // with this NSN.
    EXPECT_EQ(details(short_nsn), QStringLiteral("%1|Siobhán|Siobhán|%1|%1|%1|%1|%1|%1|%1|%1|Female|%1|%1||").arg(n));
    // Found by the full NSN, so the local ID and first names are new. "Female" is the stored value
    // kept, while "Other" is written because the ethnicity field is empty.
    EXPECT_EQ(details(long_nsn), QStringLiteral("5003|Mere Ana|Mere|%1|%1|%1|%1|%1|%1|%1|%1|Female|Other|%1||").arg(n));
    // The mark is set although one student of the file could not be matched; an unmatched student
    // is reported in the list and does not fail the run.
    EXPECT_EQ(locals_loaded(), QStringLiteral("True"));
    // A run that succeeds shows no message box; its whole outcome is in the progress list.
    EXPECT_TRUE(ui::script::messages().isEmpty());

    // The second run finds everything as the file has it.
    EXPECT_EQ(run_export(), QStringList({"Checking Hēmi Ngāta", "Checking Aroha Ngāta", "Checking Mere Te Rangi-Walker",
                                         "   Gender left as Female: the file gives no gender", "Checking Known Nobody",
                                         "    ... unable to match student in Corvale"}));
}

// Shows two choices the import makes: which student a line belongs to when several could fit, and
// which field the ethnicity comes from. Null in a column the import would otherwise have filled is
// the sign that a student was not picked.
TEST_F(StudentDetailsTest, ExportFileNameMatchAndOneSchoolsEthnicity)
{
    // For this school the ethnicity is read from field 16 instead of field 15. The name has to be
    // set before run_export, which passes it on.
    basCV::sSchoolname = QStringLiteral("Quillmere College");
    // The first of two students with the same NSN; a name match needs the
    // date of birth too, and a student found by name keeps a long home phone.
    const auto first = add_student({{"Family name", "Leota"}, {"Preferred", "Tavita"}, {"NSN", "555"}});
    // Stored after the first student and with the same names, so nothing but the order of the two
    // can decide which one is updated.
    const auto second = add_student({{"Family name", "Leota"}, {"Preferred", "Tavita"}, {"NSN", "555"}});
    const auto byName = add_student({{"Family name", "Chen"}, {"Preferred", "Jess"}, {"DoB", "01/01/2008"}});
    // Differs from the student before it in the year of birth alone. If the date were dropped from
    // the name match, this test could no longer tell the two apart.
    const auto otherDob = add_student({{"Family name", "Chen"}, {"Preferred", "Jess"}, {"DoB", "01/01/2009"}});
    // The first line has "Samoan" in field 15 and "NZ European/Pakeha" in field 16, so the result
    // shows which one was read. The second has no NSN and differs from the stored names in case,
    // so it can be found by name and date of birth only; its date is written 1/1/2008 against the
    // stored 01/01/2008.
    write_export({s_line({{3, "555"}, {5, "Leota"}, {7, "Tavita"}, {15, "Samoan"}, {16, "NZ European/Pakeha"}}),
                  s_line({{5, "chen"}, {7, "JESS"}, {17, "1/1/2008"}, {15, "Samoan"},
                          {23, " 09 555 0305 0306 0307 "}})});
    run_export();
    // "European" can only come from field 16, since field 15 says Samoan. The line has no home
    // phone, and the Null stays.
    EXPECT_EQ(row(QStringLiteral("Select [Ethnicity], [Home phone] from [Students] where [ID] = ?"), {first}),
              QStringLiteral("European|") + kNull);
    EXPECT_EQ(row(QStringLiteral("Select [Ethnicity] from [Students] where [ID] = ?"), {second}), kNull);
    // Field 16 is empty here, so the result is "Other" even though field 15 says Samoan. The phone
    // is the first 20 characters of the field with its leading blank kept: one blank, then "09 555
    // 0305 0306 03".
    EXPECT_EQ(row(QStringLiteral("Select [Ethnicity], [Home phone] from [Students] where [ID] = ?"), {byName}),
              QStringLiteral("Other| 09 555 0305 0306 03"));
    EXPECT_EQ(row(QStringLiteral("Select [Ethnicity] from [Students] where [ID] = ?"), {otherDob}), kNull);
}

// The gender as the school systems write it: by its letter in either case;
// a field left blank or naming no gender the program knows leaves the
// stored gender, and the progress list tells the school so.
TEST_F(StudentDetailsTest, ExportFileGenderByItsLetterAndABlankLeavesTheStoredOne)
{
    // Each row is one run on the same student. The stored gender is put in place, the file is
    // written with the given field, and then both the column and the gender line of the list are
    // checked. "Male" in the file counts by its first letter, while "U" names no known gender and
    // is quoted back to the school.
    const struct {
        const char* stored;
        const char* written;    // field 14
        // The quotes tell the empty text '' from Null. The last row needs this: a stored empty
        // gender must stay the empty text.
        const char* afterwards; // as the sqlite3 tool quotes it
        const char* told;       // the student's line in the progress list, "" for none
    } cases[] = {
        {"Male", "m", "'Male'", ""},
        {"Male", "", "'Male'", "   Gender left as Male: the file gives no gender"},
        {"Male", " ", "'Male'", "   Gender left as Male: the file gives no gender"},
        {"Male", "U", "'Male'", "   Gender left as Male: the file gives \"U\""},
        {"Female", "Male", "'Male'", "   Changed gender from Female to Male"},
        {"Male", "f", "'Female'", "   Changed gender from Male to Female"},
        {"Female", "F", "'Female'", ""},
        {"", "", "''", "   Gender left as none: the file gives no gender"},
    };
    const auto id = add_student({{"Family name", "Hohaia"}, {"Preferred", "Tama"}, {"NSN", "888"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / \"%2\"").arg(QString::fromLatin1(c.stored), QString::fromLatin1(c.written)).toStdString());
        // Set afresh for every row, because the run before may have changed it; the third "Female"
        // row would otherwise depend on the rows above it.
        sql(QStringLiteral("Update [Students] set [Gender] = ? where [ID] = ?"),
            {QString::fromLatin1(c.stored), db::Value(qint64(id))});
        // Field 15 is filled as well, so an empty field 14 is a blank in the middle of the line
        // and not a line that ends too soon, which is reported differently.
        write_export({s_line({{2, "H1"}, {3, "888"}, {5, "Hohaia"}, {7, "Tama"}, {14, QString::fromLatin1(c.written)},
                              {15, "Maori"}})});
        const QStringList lines = run_export();
        QStringList gender;
        // "ender" fits both "Gender left as" and "Changed gender from". Lines about other columns,
        // such as the ethnicity changed in the first run, are dropped.
        for (const QString& line : lines)
            if (line.contains(QLatin1String("ender")))
                gender << line;
        // Joining makes no line compare equal to "", and makes a second gender line fail the
        // comparison instead of passing unseen.
        EXPECT_EQ(gender.join(QLatin1Char('\n')), QString::fromLatin1(c.told));
        // Read with the sqlite3 tool from the database file itself, so the check sees what was
        // stored and does not depend on how the program reads the column.
        EXPECT_EQ(testing_support::sqlite3_quoted(basCV::sDbpath,
                                                  QStringLiteral("select [Gender] from Students where ID = %1").arg(id)),
                  QString::fromLatin1(c.afterwards));
    }
}

// A field that is present but empty and a field the line never reaches are different things: the
// first can blank or reset a column, the second leaves it alone. The same student is put back to
// known values and updated from ever longer cuts of one full line.
TEST_F(StudentDetailsTest, AShortLineLeavesTheDetailsOfItsMissingFields)
{
    const auto id = add_student({{"Family name", "Cut"}, {"NSN", "777"}, {"DoB", "01/01/2008"}});
    // The starting state, in the column order of details(). Each value differs from its
    // counterpart in the full line, so every column that is written shows.
    const QString stored = QStringLiteral("L0|Ana|Ana|12|a1|a2|a3|a4|3000|07 555 0100|ana@example.com|Male|Maori|C1|C2|Sal");
    // None of the values holds a comma, so splitting at the commas gives one entry for each field,
    // with entry 0 being field 1.
    const QStringList full = s_line({{2, "L1"}, {3, "777"}, {5, "Cut"}, {7, "Ana"}, {9, "Ana Maria"}, {13, "13"},
                                     {14, "F"}, {15, "Samoan"}, {16, "Tongan"}, {17, "1/1/2008"}, {18, "Sal2"},
                                     {19, "D1"}, {20, "D2"}, {23, "07 555 0199"}, {24, "new@example.com"},
                                     {25, "b1"}, {26, "b2"}, {27, "b3"}, {28, "b4"}, {29, "3999"}})
                                 .split(QLatin1Char(','));
    // Traced by length: 13 fields reach the local ID, preferred name, first names and year level;
    // 14 add the gender. At 15 the ethnicity still stays for the school that reads field 16. At 20
    // Samoan becomes "Polynesian" and the caregivers and salutation follow. At 26 phone, email and
    // address 1 are in, but address 2 comes from field 27 and address 3 from field 28, so both are
    // kept.
    const struct {
        int fields;   // the line holds fields 1 to this one
        const char* school;
        QString afterwards;
    } cases[] = {
        {13, "Te Kura", "L1|Ana Maria|Ana|13|a1|a2|a3|a4|3000|07 555 0100|ana@example.com|Male|Maori|C1|C2|Sal"},
        {14, "Te Kura", "L1|Ana Maria|Ana|13|a1|a2|a3|a4|3000|07 555 0100|ana@example.com|Female|Maori|C1|C2|Sal"},
        {15, "Quillmere College",
         "L1|Ana Maria|Ana|13|a1|a2|a3|a4|3000|07 555 0100|ana@example.com|Female|Maori|C1|C2|Sal"},
        {20, "Te Kura",
         "L1|Ana Maria|Ana|13|a1|a2|a3|a4|3000|07 555 0100|ana@example.com|Female|Polynesian|D1|D2|Sal2"},
        {26, "Te Kura",
         "L1|Ana Maria|Ana|13|b1|a2|a3|a4|3000|07 555 0199|new@example.com|Female|Polynesian|D1|D2|Sal2"},
    };
    for (const auto& c : cases) {
        // Puts back all sixteen columns that details() reads. Without this a longer cut would find
        // the values of the shorter one already stored and prove less.
        sql(QStringLiteral("Update [Students] set [LocalID] = 'L0', [First names] = 'Ana', [Preferred] = 'Ana', "
                           "[Year] = '12', [Address1] = 'a1', [Address2] = 'a2', [Address3] = 'a3', [Address4] = 'a4', "
                           "[Postcode] = '3000', [Home phone] = '07 555 0100', [Email] = 'ana@example.com', "
                           "[Gender] = 'Male', [Ethnicity] = 'Maori', [Emergency name 1] = 'C1', "
                           "[Emergency name 2] = 'C2', [Salutation] = 'Sal' where [ID] = ?"),
            {db::Value(qint64(id))});
        // Stops the test if the starting state is not the expected one, since the comparisons
        // after the run would then mean nothing.
        ASSERT_EQ(details(id), stored);
        basCV::sSchoolname = QString::fromLatin1(c.school);
        // Takes entries 0 to fields - 1, so a count of 13 ends the line exactly with the year
        // level and without a trailing comma.
        write_export({full.mid(0, c.fields).join(QLatin1Char(','))});
        const QStringList lines = run_export();
        // An assertion that ends the test, because the next check reads the second line and would
        // run past the end of a shorter list.
        ASSERT_GE(lines.size(), 2) << c.fields;
        // Entry 0 is the "Checking" heading. The warning comes straight after it, before the lines
        // about changed columns.
        EXPECT_EQ(lines[1], QStringLiteral("   Short line (it ends at field %1): the details of later fields are left "
                                           "as they are").arg(c.fields));
        EXPECT_EQ(details(id), c.afterwards) << c.fields;
    }
}

// A file that is missing or has a wrong line is refused as a whole: one message, no progress
// lines, no change to the student and no 'Locals loaded' mark. A well-formed file without students
// is the contrast, as it counts as read.
TEST_F(StudentDetailsTest, ExportFileThatCannotBeUsedChangesNothing)
{
    const auto id = add_student({{"Family name", "Ngāta"}, {"Preferred", "Hēmi"}, {"NSN", "0123456789"}});
    const QString stored = details(id);
    struct Case {
        const char* what;
        QStringList lines;   // empty: no file
        QString message;
    };
    // The \r is part of the message and has to match exactly, as the whole text is compared.
    const QString oldFormat = QStringLiteral("To use this process you must use the new format of the Kamar export "
                                             "file.\rYou currently have the old format in your Corvale directory.");
    // In the last row the student line is valid and would change the preferred name from "Hēmi" to
    // "Hemi". That the stored name survives shows that the lines are checked before the first
    // student is written.
    const Case cases[] = {
        {"no file", {}, QStringLiteral("You have indicated that you are using KAMAR as your Student Management System "
                                       "but the export file 'tarnwick.csv' cannot be found.")},
        {"old format first", {QStringLiteral("Ngāta,Hēmi,12")}, oldFormat},
        {"a stray line after a student",
         {s_line({{3, "0123456789"}, {5, "Ngāta"}, {7, "Hemi"}}), QStringLiteral("X,stray")}, oldFormat},
    };
    for (const Case& c : cases) {
        // Removes the file of the case before; the case without lines depends on there being none.
        QFile::remove(path(QStringLiteral("tarnwick.csv")));
        if (!c.lines.isEmpty())
            write_export(c.lines);
        // Messages add up over the runs, so they are cleared for the exact comparison below. The
        // answer has to be waiting before the run starts, because the run itself opens the message
        // box.
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        EXPECT_TRUE(run_export().isEmpty()) << c.what;
        EXPECT_EQ(ui::script::messages(), QStringList{c.message}) << c.what;
        EXPECT_EQ(details(id), stored) << c.what;
        // A refused file must not count as loaded. This holds in the loop only because the run
        // that does set the mark comes after it.
        EXPECT_EQ(locals_loaded(), QString()) << c.what;
    }
    // Only H, M, F and R records (an R before any S among them): nothing to
    // apply, but the file was read.
    write_export({QStringLiteral("H,1"), QStringLiteral("R,1,90857,2,A"), QStringLiteral("M,1"), QStringLiteral("F,1")});
    // No progress lines here either, so the list alone cannot tell this run from a refused one;
    // the mark checked below does.
    EXPECT_TRUE(run_export().isEmpty());
    EXPECT_EQ(details(id), stored);
    EXPECT_EQ(locals_loaded(), QStringLiteral("True"));
}

// All students of a file are stored together or not at all. The first update succeeds and the
// second is made to fail, so the comparison at the end shows that the first one was taken back.
TEST_F(StudentDetailsTest, ExportFileErrorUndoesTheWholeRun)
{
    // Comes first in the file and has a real change, the year level, so there is something to undo
    // when the next student fails.
    add_student({{"Family name", "A"}, {"Preferred", "One"}, {"NSN", "1"}});
    add_student({{"Family name", "B"}, {"Preferred", "Two"}, {"NSN", "2"}});
    // The database itself refuses the update of NSN 2, which gives a genuine error in the middle
    // of the run. The trigger is created before the dump is taken, so it does not count as a
    // difference.
    sql(QStringLiteral("Create trigger refuse before update on [Students] when new.[NSN] = '2' "
                       "begin select raise(abort, 'refused by the test'); end"));
    write_export({s_line({{3, "1"}, {5, "A"}, {7, "One"}, {13, "12"}}), s_line({{3, "2"}, {5, "B"}, {7, "Two"}, {13, "12"}})});
    const QByteArray before = dump();
    // The error opens a report that waits for an answer; it must be supplied beforehand.
    ui::script::answer(ui::vbOK);   // the error report
    const QStringList lines = run_export();
    ASSERT_FALSE(lines.isEmpty());
    // The lines about the first student are not removed from the list, so this closing line is
    // what tells the user that those changes do not hold.
    EXPECT_EQ(lines.last(), QStringLiteral("Nothing has been stored: the process was stopped by an error."));
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_TRUE(reports_[0].contains(QStringLiteral("refused by the test"))) << reports_[0].toStdString();
    EXPECT_EQ(dump(), before);
    // The count of database users must be 0 after a failed run too, so the error path has to
    // release what the run took.
    EXPECT_EQ(basCV::iDbusers, 0);
}

// Checks the position of the list rather than its contents. The arithmetic relies on each student
// giving exactly one line, so the stored values are chosen to agree with the file.
TEST_F(StudentDetailsTest, ProgressListKeepsItsNewestLinesInView)
{
    // Why nothing changes: first names fall back to field 7, "P"; "F" means the stored Female; an
    // empty ethnicity field means the stored "Other". If one of these rules changes, extra lines
    // appear and the count of 30 fails.
    for (int i = 0; i < 30; ++i)
        add_student({{"Family name", QStringLiteral("F%1").arg(i)}, {"Preferred", "P"}, {"First names", "P"},
                     {"Year", "12"}, {"Gender", "Female"}, {"Ethnicity", "Other"}, {"NSN", QString::number(100 + i)}});
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << s_line({{3, QString::number(100 + i)}, {5, QStringLiteral("F%1").arg(i)}, {7, "P"}, {13, "12"}, {14, "F"}});
    write_export(lines);
    const QStringList out = run_export();
    // One line a student; the top line follows the count once it passes 20.
    EXPECT_EQ(out.size(), 30);
    // 30 lines less the 20 that stay in view give 10.
    EXPECT_EQ(top_, 10);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- from Classroom Manager

class ClassroomStudentsTest : public StudentDetailsTest {
protected:
    // The base set-up runs first, so the settings made here are the ones in force during the test.
    // The folder holds the two database files the import needs, cm.mdb and sm.mdb.
    void SetUp() override
    {
        StudentDetailsTest::SetUp();
        basCV::bExportlink = 0;
        folder_ = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
    }
    // The counterpart of run_export for a folder. The folder is a parameter so that a test can
    // point the import at files other than the usual ones.
    QStringList run_classroom(const QString& folder)
    {
        imports::ProgressList list;
        imports::update_students_from_classroom(list, folder);
        top_ = list.top();
        return list.lines();
    }
    QString contacts(std::int64_t id)
    {
        return row(QStringLiteral("Select [LocalID], [Emergency name 1], [Emergency relationship 1], "
                                  "[Emergency phone 1], [Emergency cell 1], [Emergency name 2], "
                                  "[Emergency relationship 2], [Emergency phone 2], [Emergency cell 2], [Doctor ID], "
                                  "[DoB], [Gender], [Ethnicity] from [Students] where [ID] = ?"),
                   {db::Value(qint64(id))});
    }
    // The folder of sound files. It is shared by the tests and is only read or copied from.
    QString folder_;
};

// One full run over ten students, each set up for a different rule of matching or filling, then a
// second run that must change nothing. The expected lists belong together: the progress lines, the
// student columns in two queries, and the doctors added on the way.
TEST_F(ClassroomStudentsTest, StudentsUpdatedFromTheSchoolsFiles)
{
    // Found by NSN; Null columns are filled (the mend), gender "Male" stays.
    add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi Wiremu"}, {"Preferred", "Hemi"}, {"NSN", "0123456789"},
                 {"Year", "12"}, {"Gender", "Male"}, {"Ethnicity", "Maori"}});
    // A kept row (303) whose NSN cell contradicts the student's: found by NSN
    // (302, not the longer 1234567 that starts with it); a doctor already in
    // the year database is linked.
    sql(QStringLiteral("Insert into [Doctors] ([Name], [Address], [Phone]) values "
                       "('dr niamh o''rourke', '45 Grey Street, Hamilton East', '07 555 0202')"));
    // Has to be read straight after the insert, before the next add_student makes a key of its
    // own.
    const auto niamh = year().lastInsertKey();
    add_student({{"Family name", "O'Brien"}, {"First names", "Siobhán Kate"}, {"NSN", "123456"}, {"LocalID", "303"},
                 {"Gender", "Male"}, {"DoB", ""}, {"Doctor ID", 99}});
    // The contact of Col 30, and the same caregiver again as contact 2.
    add_student({{"Family name", "Te Rangi-Walker"}, {"First names", "Mere Ana"}, {"NSN", "1234567"}});
    // No NSN: the kept row is used.
    add_student({{"Family name", "Leota"}, {"First names", "Tavita"}, {"LocalID", "304"}});
    // Flagged links: the lowest Col counts; contact 2 another caregiver.
    add_student({{"Family name", "Chen"}, {"First names", "Jia Wen"}, {"NSN", "0000456123"}});
    // Not in Classroom Manager.
    add_student({{"Family name", "Absent"}, {"First names", "Nobody"}, {"NSN", "999"}});
    // Gender without ethnicity; a relationship cell without a number.
    add_student({{"Family name", "Taufa"}, {"First names", "Sione Tevita"}, {"NSN", "2345678901"}, {"Gender", "Female"},
                 {"Ethnicity", "Tongan"}});
    // Empty cells blank their columns; "male" is no change for "Male".
    add_student({{"Family name", "MacDonald"}, {"First names", "Jack"}, {"Preferred", "Jacko"}, {"NSN", "3456789012"},
                 {"Address3", "x"}, {"Address4", "y"}, {"Address5", "z"}, {"Gender", "Male"}});
    // Caregiver and doctor cells that are not numbers.
    add_student({{"Family name", "Paewai"}, {"First names", "Manaia"}, {"NSN", "8901234567"}});
    // A flagged caregiver without a row; one NSN on two rows.
    add_student({{"Family name", "Patel"}, {"First names", "Priya"}, {"NSN", "0987654321"}});
    // Students are taken by family name and then first names, not by ID, so Absent, stored sixth,
    // comes first. The order also decides the keys of new doctors. A changed row number gets no
    // line: O'Brien moves from 303 to 302 without a word. A change to the empty text is listed
    // with nothing after "to".
    EXPECT_EQ(run_classroom(folder_), QStringList({
        "Checking Absent, Nobody",
        "   Student not found in MUSAC",
        "Checking Chen, Jia Wen",
        "   Changed preferred name to Jess",
        "   Changed Year to 12",
        "   Changed Address 1 to 8 Rimu Road",
        "   Changed Address 2 to Henderson",
        "   Changed Address 3 to Auckland",
        "   Changed Address 5 to New Zealand",
        "   Changed Postcode to 0612",
        "   Changed Home phone to 09 555 0305",
        "   Changed Cell phone to 021 555 0305",
        "   Changed Email address to jiawen.chen@example.com",
        "   Changed Gender to Female",
        "   Changed Ethnicity to Chinese",
        "   Changed 'Mail to' to Mr and Mrs W Chen",
        "   Changed Caregiver 1 to Mei Lin Chen",
        "   Changed Caregiver 1 address to 09 555 0961",
        "   Changed Caregiver 1 phone to 021 555 0962",
        "   Changed Caregiver 1 relationship to Mother",
        "   Changed Caregiver 2 to Wei Chen",
        "   Changed Caregiver 2 address to 09 555 0305",
        "   Changed Caregiver 2 phone to 021 555 0951",
        "   Changed Caregiver 2 relationship to Father",
        "   Changed Doctor to Dr Sam Whitlock",
        "Checking Leota, Tavita",
        "   Changed preferred name to Tavita",
        "   Changed Year to 11",
        "   Changed Address 1 to 22 Pōhutukawa Avenue",
        "   Changed Address 2 to Dinsdale",
        "   Changed Address 3 to Hamilton",
        "   Changed Postcode to 3204",
        "   Changed Home phone to 07 555 0304",
        "   Changed Gender to Male",
        "   Changed Ethnicity to Samoan",
        "   Changed 'Mail to' to Ms S Leota",
        "   Changed Caregiver 2 to Leota",
        "   Changed Caregiver 2 address to 07 555 0304",
        "   Changed Caregiver 2 phone to 021 555 0941",
        "   Changed Caregiver 2 relationship to Aunt",
        "Checking MacDonald, Jack",
        "   Changed preferred name to ",
        "   Changed Year to 13",
        "   Changed Address 1 to 101 Victoria Street",
        "   Changed Address 2 to Cambridge",
        "   Changed Address 3 to ",
        "   Changed Address 4 to ",
        "   Changed Address 5 to ",
        "   Changed Postcode to 3434",
        "   Changed Home phone to 07 555 0308",
        "   Changed Ethnicity to Other European",
        "   Changed 'Mail to' to Mr J MacDonald",
        "   Changed Date of Birth to not known",
        "   Changed Doctor to Dr Anahera Tipene",
        "Checking Ngāta, Hēmi Wiremu",
        "   Changed preferred name to Hēmi",
        "   Changed Address 1 to 14 Tōtara Street",
        "   Changed Address 2 to Ruatāhuna",
        "   Changed Address 3 to RD 2",
        "   Changed Address 4 to Murupara",
        "   Changed Postcode to 3079",
        "   Changed Home phone to 07 555 0141",
        "   Changed Cell phone to 021 555 0141",
        "   Changed Email address to hemi.ngata@example.com",
        "   Changed Ethnicity to Māori",
        "   Changed 'Mail to' to Mr and Mrs R Ngāta",
        "   Changed Caregiver 1 to Huia Ngāta",
        "   Changed Caregiver 1 address to 07 555 0141",
        "   Changed Caregiver 1 phone to 027 555 0142",
        "   Changed Caregiver 1 relationship to Mother",
        "   Changed Caregiver 2 to Rāwiri Ngāta",
        "   Changed Caregiver 2 address to 07 555 0141",
        "   Changed Caregiver 2 phone to 027 555 0143",
        "   Changed Caregiver 2 relationship to Father",
        "   Changed Date of Birth to 14/03/2009",
        "   Changed Doctor to Dr Anahera Tipene",
        "Checking O'Brien, Siobhán Kate",
        "   Changed preferred name to Siobhán",
        "   Changed Year to 12",
        "   Changed Address 1 to 3/27 O'Connell Street",
        "   Changed Address 2 to Hamilton East",
        "   Changed Address 3 to Hamilton",
        "   Changed Postcode to 3216",
        "   Changed Home phone to 07 555 0302",
        "   Changed Cell phone to 022 555 0302",
        "   Changed Email address to siobhan.obrien@example.com",
        "   Changed Gender to Female",
        "   Changed Ethnicity to NZ European/Pākehā",
        "   Changed 'Mail to' to Ms D O'Brien",
        "   Changed Caregiver 1 to Declan O'Brien",
        "   Changed Caregiver 1 address to 07 555 0302",
        "   Changed Caregiver 1 phone to 022 555 0911",
        "   Changed Caregiver 1 relationship to Father",
        "   Changed Date of Birth to 03/07/2008",
        "   Changed Doctor to Dr Niamh O'Rourke",
        "Checking Paewai, Manaia",
        "   Changed Year to 12",
        "   Changed Home phone to 06 555 0313",
        "   Changed Gender to Male",
        "   Changed Ethnicity to Māori",
        "   Changed 'Mail to' to Mr T Paewai",
        "   Changed Date of Birth to 12/12/2008",
        "Checking Patel, Priya",
        "   Changed Year to 13",
        "   Changed Address 1 to 41 Kōwhai Crescent",
        "   Changed Address 2 to Hillcrest",
        "   Changed Address 3 to Hamilton",
        "   Changed Postcode to 3216",
        "   Changed Home phone to 07 555 0306",
        "   Changed Email address to priya.patel@example.com",
        "   Changed Gender to Female",
        "   Changed Ethnicity to Indian",
        "   Changed 'Mail to' to Mr and Mrs A Patel",
        "   Changed Caregiver 1 relationship to Mother",
        "   Changed Date of Birth to 05/09/2007",
        "Checking Taufa, Sione Tevita",
        "   Changed preferred name to Sione",
        "   Changed Year to 13",
        "   Changed Address 1 to 17 Mangakōtukutuku Road",
        "   Changed Address 2 to Glenview",
        "   Changed Address 3 to Hamilton",
        "   Changed Postcode to 3206",
        "   Changed Home phone to 07 555 0307",
        "   Changed Cell phone to 027 555 0307",
        "   Changed 'Mail to' to Mrs M Taufa",
        "   Changed Caregiver 1 to Mele Taufa",
        "   Changed Caregiver 1 address to 07 555 0307",
        "   Changed Caregiver 1 phone to 027 555 0981",
        "   Changed Date of Birth to 21/01/2007",
        "   Changed Doctor to Dr Rāhera Kūpenga",
        "Checking Te Rangi-Walker, Mere Ana",
        "   Changed preferred name to Mere",
        "   Changed Year to 13",
        "   Changed Address 1 to 5 Kahikatea Drive",
        "   Changed Address 2 to Frankton",
        "   Changed Address 3 to Hamilton",
        "   Changed Postcode to 3204",
        "   Changed Home phone to 07 555 0303",
        "   Changed Email address to mere.terangi-walker@example.com",
        "   Changed Gender to Female",
        "   Changed Ethnicity to Cook Islands Māori",
        "   Changed 'Mail to' to Mrs H Te Rangi-Walker",
        "   Changed Caregiver 1 to Te Rangi-Walker",
        "   Changed Caregiver 1 address to 07 555 0303",
        "   Changed Caregiver 1 phone to 021 555 0931",
        "   Changed Caregiver 1 relationship to Grandmother",
        "   Changed Caregiver 2 to Te Rangi-Walker",
        "   Changed Caregiver 2 address to 07 555 0303",
        "   Changed Caregiver 2 phone to 021 555 0931",
        "   Changed Caregiver 2 relationship to Whānau",
        "   Changed Date of Birth to 30/11/2007",
        "   Changed Doctor to Dr Sam Whitlock",
    }));
    EXPECT_EQ(rows(QStringLiteral("Select [ID], [Family name], [First names], [Preferred], [Year], [Address1], "
                                  "[Address2], [Address3], [Address4], [Address5], [Postcode], [Home phone], "
                                  "[Cell phone], [Email], [Salutation] from [Students]")),
              QStringList({
                  "1001|Ngāta|Hēmi Wiremu|Hēmi|12|14 Tōtara Street|Ruatāhuna|RD 2|Murupara|<null>|3079|07 555 0141|021 555 0141|hemi.ngata@example.com|Mr and Mrs R Ngāta",
                  "1002|O'Brien|Siobhán Kate|Siobhán|12|3/27 O'Connell Street|Hamilton East|Hamilton|<null>|<null>|3216|07 555 0302|022 555 0302|siobhan.obrien@example.com|Ms D O'Brien",
                  "1003|Te Rangi-Walker|Mere Ana|Mere|13|5 Kahikatea Drive|Frankton|Hamilton|<null>|<null>|3204|07 555 0303|<null>|mere.terangi-walker@example.com|Mrs H Te Rangi-Walker",
                  "1004|Leota|Tavita|Tavita|11|22 Pōhutukawa Avenue|Dinsdale|Hamilton|<null>|<null>|3204|07 555 0304|<null>|<null>|Ms S Leota",
                  "1005|Chen|Jia Wen|Jess|12|8 Rimu Road|Henderson|Auckland|<null>|New Zealand|0612|09 555 0305|021 555 0305|jiawen.chen@example.com|Mr and Mrs W Chen",
                  "1006|Absent|Nobody|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|",
                  "1007|Taufa|Sione Tevita|Sione|13|17 Mangakōtukutuku Road|Glenview|Hamilton|<null>|<null>|3206|07 555 0307|027 555 0307|<null>|Mrs M Taufa",
                  "1008|MacDonald|Jack||13|101 Victoria Street|Cambridge||||3434|07 555 0308|<null>|<null>|Mr J MacDonald",
                  "1009|Paewai|Manaia|<null>|12|<null>|<null>|<null>|<null>|<null>|<null>|06 555 0313|<null>|<null>|Mr T Paewai",
                  "1010|Patel|Priya|<null>|13|41 Kōwhai Crescent|Hillcrest|Hamilton|<null>|<null>|3216|07 555 0306|<null>|priya.patel@example.com|Mr and Mrs A Patel",
              }));
    // A changed gender is stored as a letter, "F" or "M", but a stored "Male" or "Female" that
    // already agrees is kept as it is, as for Ngāta and Taufa. Patel's flagged caregiver has no
    // row, so the relationship is filled and the name stays Null; for Taufa it is the other way
    // round.
    EXPECT_EQ(rows(QStringLiteral("Select [ID], [LocalID], [Emergency name 1], [Emergency relationship 1], "
                                  "[Emergency phone 1], [Emergency cell 1], [Emergency name 2], "
                                  "[Emergency relationship 2], [Emergency phone 2], [Emergency cell 2], [Doctor ID], "
                                  "[DoB], [Gender], [Ethnicity] from [Students]")),
              QStringList({
                  "1001|301|Huia Ngāta|Mother|07 555 0141|027 555 0142|Rāwiri Ngāta|Father|07 555 0141|027 555 0143|6003|14/03/2009|Male|Māori",
                  "1002|302|Declan O'Brien|Father|07 555 0302|022 555 0911|||||6001|03/07/2008|F|NZ European/Pākehā",
                  "1003|303|Te Rangi-Walker|Grandmother|07 555 0303|021 555 0931|Te Rangi-Walker|Whānau|07 555 0303|021 555 0931|6005|30/11/2007|F|Cook Islands Māori",
                  "1004|304|<null>|<null>|<null>|<null>|Leota|Aunt|07 555 0304|021 555 0941|<null>||M|Samoan",
                  "1005|305|Mei Lin Chen|Mother|09 555 0961|021 555 0962|Wei Chen|Father|09 555 0305|021 555 0951|6002||F|Chinese",
                  "1006|<null>|<null>|<null>|<null>|<null>|||||<null>||<null>|<null>",
                  "1007|307|Mele Taufa|<null>|07 555 0307|027 555 0981|||||6004|21/01/2007|Female|Tongan",
                  "1008|308|<null>|<null>|<null>|<null>|||||6003|not known|Male|Other European",
                  "1009|313|<null>|<null>|<null>|<null>|||||<null>|12/12/2008|M|Māori",
                  "1010|306|<null>|Mother|<null>|<null>|||||<null>|05/09/2007|F|Indian",
              }));
    // Doctors are compared without regard to case, so 6001 is reused and keeps its small letters.
    // New ones are numbered in the order the students are taken: Chen brings 6002, MacDonald 6003,
    // which Ngāta then shares. The two entries for Dr Sam Whitlock differ in address and phone and
    // are therefore separate doctors.
    EXPECT_EQ(rows(QStringLiteral("Select * from [Doctors]")), QStringList({
                  "6001|dr niamh o'rourke|45 Grey Street, Hamilton East|07 555 0202",
                  "6002|Dr Sam Whitlock|88 Cambridge Road, Hillcrest|07 555 0299",
                  "6003|Dr Anahera Tipene|2 Main Road, Ruatāhuna|07 555 0201",
                  "6004|Dr Rāhera Kūpenga|1 Kōwhai Lane, Ngāruawāhia|07 555 0205",
                  "6005|Dr Sam Whitlock|10 River Road, Hamilton|07 555 0203",
              }));
    // The student was stored with doctor 99, so this shows that an old link is replaced and that
    // it points to the row inserted above rather than to a copy.
    EXPECT_EQ(row(QStringLiteral("Select [Doctor ID] from [Students] where [Family name] = 'O''Brien'")),
              QString::number(niamh));
    EXPECT_EQ(locals_loaded(), QStringLiteral("True"));
    // Unlike the list of the export run, this one stays at its first line, although it is far
    // longer than 20 lines.
    EXPECT_EQ(top_, 0);

    // The second run finds every student by the row kept and changes nothing.
    const QByteArray before = dump();
    // This time each student found carries the right row number from the first run. Any value that
    // is stored in one form and compared in another, such as "F" against "Female", would show up
    // here as a change.
    const QStringList again = run_classroom(folder_);
    // Ten students with two lines each: the heading, then "No changes made" for the nine that were
    // found and "Student not found in MUSAC" for Absent.
    EXPECT_EQ(again.size(), 20);
    EXPECT_EQ(again.filter(QStringLiteral("   No changes made")).size(), 9);
    // Also shows that the doctors are found again and not added a second time.
    EXPECT_EQ(dump(), before);
}


// The local ID is the row kept from an earlier run and may be out of date. It is trusted when the
// student has no NSN or when the row's NSN agrees; otherwise the NSN is searched for, and its row
// replaces the one kept. If that search fails the student counts as not found, even when the kept
// row exists.
TEST_F(ClassroomStudentsTest, AKeptRowIsUsedOnlyWhenItsNsnIsTheStudents)
{
    // Row 304 has no NSN cell; row 999 has no cells at all; row 301's NSN is
    // "0123456789".
    const struct {
        const char* what;
        // A database value and not a text, because Null and the empty text are both tried; each of
        // them means that there is no NSN to search for.
        db::Value nsn;
        const char* localId;
        bool found;
        // Year level and ethnicity tell which row the values came from, for example 12 and Chinese
        // for row 305. For a student not found, the local ID stays as stored and the other two are
        // Null.
        QString afterwards;   // LocalID, year level and ethnicity
    } cases[] = {
        {"kept row without an NSN cell, the NSN on another row", QStringLiteral("0000456123"), "304", true,
         QStringLiteral("305|12|Chinese")},
        {"kept row without an NSN cell, the NSN on no row", QStringLiteral("999"), "304", false,
         QStringLiteral("304|<null>|<null>")},
        {"kept row that is no row, the NSN on a row", QStringLiteral("0123456789"), "999", true,
         QStringLiteral("301|12|Māori")},
        {"kept row that is no row, no NSN", db::Value(), "999", false, QStringLiteral("999|<null>|<null>")},
        {"kept row that is no row, an empty NSN", QStringLiteral(""), "999", false, QStringLiteral("999|<null>|<null>")},
        {"kept row of another student's NSN", QStringLiteral("0123456789"), "302", true,
         QStringLiteral("301|12|Māori")},
        {"kept row whose NSN differs only in leading zeros", QStringLiteral("123456789"), "301", true,
         QStringLiteral("301|12|Māori")},
        {"no NSN: the kept row is used", db::Value(), "304", true, QStringLiteral("304|11|Samoan")},
        {"a negative kept row, the NSN on a row", QStringLiteral("0123456789"), "-5", true,
         QStringLiteral("301|12|Māori")},
    };
    for (const auto& c : cases) {
        // Leaves a single student in each run, so the lines checked below cannot come from the
        // case before.
        sql(QStringLiteral("Delete from [Students]"));
        const auto id = add_student({{"Family name", "Stale"}, {"First names", "Key"}, {"NSN", c.nsn},
                                     {"LocalID", QString::fromLatin1(c.localId)}});
        const QStringList lines = run_classroom(folder_);
        ASSERT_FALSE(lines.isEmpty()) << c.what;
        // One check for both outcomes: the "not found" line must be there exactly when the case
        // expects no match.
        EXPECT_EQ(lines.contains(QStringLiteral("   Student not found in MUSAC")), !c.found) << c.what;
        // A match has empty columns to fill and a miss has its own line, so this text would be
        // wrong in either outcome.
        EXPECT_FALSE(lines.contains(QStringLiteral("   No changes made"))) << c.what;
        EXPECT_EQ(row(QStringLiteral("Select [LocalID], [Year], [Ethnicity] from [Students] where [ID] = ?"),
                      {db::Value(qint64(id))}),
                  c.afterwards)
            << c.what;
    }
}

// Here the error comes while the files are being opened and read, before the run begins. The
// progress list therefore keeps its old contents and gets no closing line, unlike a run that fails
// at a student.
TEST_F(ClassroomStudentsTest, FilesThatCannotBeReadChangeNothing)
{
    // Would be found and changed if the import got as far as the students, so an unchanged
    // database means something.
    add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi Wiremu"}, {"NSN", "0123456789"}});
    // A Jet file without Classroom Manager's tables, as cm.mdb; a folder
    // whose sm.mdb is missing; no folder at all.
    const QString other = path(QStringLiteral("other"));
    // QFile::copy does not create folders, so the target has to exist first.
    QDir().mkpath(other);
    // A readable database with the wrong tables: opening it succeeds, and the failure has to come
    // from the search for a table.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/nwind.mdb"), other + QStringLiteral("/cm.mdb")));
    ASSERT_TRUE(QFile::copy(folder_ + QStringLiteral("/sm.mdb"), other + QStringLiteral("/sm.mdb")));
    struct Case {
        QString folder;
        const char* says;
    };
    // The damaged cm.mdb beside a sound sm.mdb: its lost look-up tables.
    const QString damaged = path(QStringLiteral("damaged"));
    QDir().mkpath(damaged);
    ASSERT_TRUE(QFile::copy(folder_ + QStringLiteral("/damaged/cm.mdb"), damaged + QStringLiteral("/cm.mdb")));
    ASSERT_TRUE(QFile::copy(folder_ + QStringLiteral("/sm.mdb"), damaged + QStringLiteral("/sm.mdb")));
    // Each text is a part of the report that names the cause. The damaged cm.mdb appears twice:
    // without sm.mdb the report is about the missing file, and only with a sound sm.mdb beside it
    // does the lost table come to light.
    const Case cases[] = {
        {other, "Cannot find the table 'Cells0'"},
        {folder_ + QStringLiteral("/damaged"), "sm.mdb"},
        {damaged, "Enumerated"},
        {path(QStringLiteral("nowhere")), "cm.mdb"},
    };
    const QByteArray before = dump();
    for (const Case& c : cases) {
        // Reports add up over the cases, and the check below wants exactly one for each.
        reports_.clear();
        ui::script::answer(ui::vbOK);
        // The list is made here and not in run_classroom, because it must already hold a line when
        // the import starts.
        imports::ProgressList list;
        list.add(QStringLiteral("an earlier run's line"));
        imports::update_students_from_classroom(list, c.folder);
        // The list is not cleared: nothing began.
        EXPECT_EQ(list.lines(), QStringList{QStringLiteral("an earlier run's line")}) << c.says;
        ASSERT_EQ(reports_.size(), 1) << c.says;
        EXPECT_TRUE(reports_[0].contains(QString::fromLatin1(c.says))) << reports_[0].toStdString();
    }
    // Compared once after all the cases, so a change made by any of them is caught.
    EXPECT_EQ(dump(), before);
}

// The Classroom Manager side of the rule that a run is stored whole or not at all, with the error
// raised at the second student.
TEST_F(ClassroomStudentsTest, ErrorUndoesTheWholeRun)
{
    // Chen sorts before Ngāta and is therefore already updated when the trigger refuses the next
    // student; with the names the other way round there would be nothing to undo.
    add_student({{"Family name", "Chen"}, {"First names", "Jia Wen"}, {"NSN", "0000456123"}});
    add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi Wiremu"}, {"NSN", "0123456789"}});
    sql(QStringLiteral("Create trigger refuse before update on [Students] when new.[NSN] = '0123456789' "
                       "begin select raise(abort, 'refused by the test'); end"));
    const QByteArray before = dump();
    ui::script::answer(ui::vbOK);
    const QStringList lines = run_classroom(folder_);
    // Proof that the run had reached Chen and made changes before it failed. The line stays in the
    // list although the change is taken back.
    EXPECT_TRUE(lines.contains(QStringLiteral("   Changed preferred name to Jess")));
    EXPECT_EQ(lines.last(), QStringLiteral("Nothing has been stored: the process was stopped by an error."));
    // Chen's turn also adds a doctor, as the full run above shows, so the undo has to cover both
    // tables and not just the students.
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(basCV::iDbusers, 0);
}

}  // namespace
