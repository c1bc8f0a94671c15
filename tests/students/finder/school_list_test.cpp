// The school system's students as the pick list lists them: the twenty cells
// of an export-file line, and Classroom Manager's students from the real Jet
// fixture.
#include "imports/classroom.h"
#include "imports/export_file.h"
#include "imports/imports_fixture.h"
#include "platform/jet/jet.h"
#include "students/finder/school_list.h"

#include <QMap>

using imports_testing::ImportsTest;
using imports_testing::s_line;

namespace {

// CORVALE_SHARED_DIR must expand to a string literal: the compiler joins it with the text after
// it, and QStringLiteral takes nothing but a literal. The last test reads this folder and also the
// folder "empty" inside it.
const QString kListClassroom = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");

// A row's non-empty cells as "column=text", in column order.
QStringList filled(const QStringList& row)
{
    // Empty cells are left out, so a comparison with the result also proves that the columns not
    // named are empty. The row {"K", "", "J"} gives "0=K", "2=J"; a stray text in column 1 would
    // add "1=..." and fail the test.
    QStringList out;
    for (int c = 0; c < row.size(); ++c)
        if (!row[c].isEmpty())
            out << QStringLiteral("%1=%2").arg(c).arg(row[c]);
    return out;
}

// Each export test goes the whole way from text to cells: the lines are written to a file, read
// back by the import's own reader and then turned into rows. A change in the reader can therefore
// fail these tests as well as a change in the list.
class SchoolListTest : public ImportsTest {
protected:
    // The school's name goes to the step that makes the rows and not to the reader, so the same
    // lines can be listed for two schools; the ethnicity cases rest on this.
    std::vector<QStringList> rows_of(const QStringList& lines, const QString& school = QStringLiteral("Te Kura"))
    {
        // The file must be written before the next line, because the reader is handed a path and
        // not these lines.
        write_export(lines);
        return students::export_list_rows(imports::read_export_file(imports::export_file_path()), school);
    }
    QStringList one_row(const QString& line, const QString& school = QStringLiteral("Te Kura"))
    {
        // For a line that must give exactly one row. A wrong count is recorded as a failure with
        // the line's text, and the test goes on.
        const auto rows = rows_of({line}, school);
        EXPECT_EQ(rows.size(), 1u) << line.toStdString();
        // EXPECT_EQ does not stop the test, so without this guard rows[0] would be read from an
        // empty vector.
        if (rows.empty())
            return {};
        // The full width is checked here because filled() drops the empty cells, and a row cut
        // short after its last text would look the same to the caller.
        EXPECT_EQ(rows[0].size(), 20);
        return filled(rows[0]);
    }
};

}  // namespace

// Fields are numbered from 1 and cells from 0: field 2 becomes cell 0 and field 29 cell 14. The
// texts x10, x11, x12, x21 and x22 stand in fields that must reach no cell.
TEST_F(SchoolListTest, AStudentRecordFillsTheTwentyCells)
{
    // The name fields all differ, so the result shows which one wins: Smith of field 5 over Smyth
    // of field 4, John Paul of field 9 over Jon of field 8, and Jo of field 7 over Johnny of field
    // 6.
    const QString line = s_line({{2, "K123"},        {3, "0123456789"}, {4, "Smyth"},      {5, "Smith"},
                                 {6, "Johnny"},      {7, "Jo"},         {8, "Jon"},        {9, "John Paul"},
                                 {10, "x10"},        {11, "x11"},       {12, "x12"},       {13, "12"},
                                 {14, "M"},          {15, "Samoan"},    {16, "Tongan"},    {17, "3/7/2008"},
                                 {18, "Mr and Mrs Smith"}, {19, "Ann Smith"}, {20, "Bob Smith"}, {21, "x21"},
                                 {22, "x22"},        {23, "07 555 0100"}, {24, "john@example.com"},
                                 {25, "1 Main Road"}, {26, "Hillcrest"}, {27, "Hamilton"}, {28, "New Zealand"},
                                 {29, "3216"}},
                                QStringLiteral("12ENG;12MAT"));
    EXPECT_EQ(one_row(line), QStringList({"0=K123", "1=Smith", "2=John Paul", "3=12", "4=Male", "5=Samoan", "6=Jo",
                                          "8=Mr and Mrs Smith", "9=0123456789", "10=1 Main Road", "11=Hillcrest",
                                          "12=Hamilton", "13=New Zealand", "14=3216", "15=07 555 0100",
                                          "16=3/7/2008", "17=john@example.com", "18=Ann Smith", "19=Bob Smith"}));
}

// One record for each rule, with just the fields the rule looks at filled. The school's name
// matters for the ethnicity alone: "Quillmere College" takes field 16, and the same name in small
// letters takes field 15 like other schools.
TEST_F(SchoolListTest, NamesGenderEthnicityAndAddressFollowTheirRules)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, QString>> fields;
        const char* school;
        QStringList cells;   // of the columns 1 to 19 (the record's ID left out)
    } cases[] = {
        {"preferred name from field 6, the first names too", {{5, "Ngata"}, {6, "Hemi"}}, "Te Kura",
         {"1=Ngata", "2=Hemi", "6=Hemi"}},
        {"first names only as the preferred name", {{5, "Ngata"}, {7, "Hemi"}}, "Te Kura",
         {"1=Ngata", "2=Hemi", "6=Hemi"}},
        {"family name only in field 4", {{4, "Smith"}, {6, "Jo"}}, "Te Kura", {"1=Smith", "2=Jo", "6=Jo"}},
        {"field 5 before field 4", {{4, "Smyth"}, {5, "Smith"}}, "Te Kura", {"1=Smith"}},
        {"field 8 alone gives the first names and the preferred name", {{5, "Ngata"}, {8, "Hemi"}}, "Te Kura",
         {"1=Ngata", "2=Hemi", "6=Hemi"}},
        {"field 9 first names, field 8 the preferred name", {{5, "Ngata"}, {8, "Hemi"}, {9, "Hemi Wiremu"}},
         "Te Kura", {"1=Ngata", "2=Hemi Wiremu", "6=Hemi"}},
        {"field 6 before field 8", {{5, "Ngata"}, {6, "Hemi"}, {8, "Wiremu"}}, "Te Kura",
         {"1=Ngata", "2=Wiremu", "6=Hemi"}},
        {"field 7 before field 8", {{5, "Ngata"}, {7, "Hemi"}, {8, "Wiremu"}, {9, "Wiremu Hemi"}}, "Te Kura",
         {"1=Ngata", "2=Wiremu Hemi", "6=Hemi"}},
        {"capital F", {{14, "F"}}, "Te Kura", {"4=Female"}},
        {"small m", {{14, "m"}}, "Te Kura", {"4=Male"}},
        {"the word Male", {{14, "Male"}}, "Te Kura", {"4=Male"}},
        {"small f", {{14, "f"}}, "Te Kura", {"4=Female"}},
        {"empty gender: none", {{14, ""}}, "Te Kura", {}},
        {"no gender the program knows: none", {{14, "X"}}, "Te Kura", {}},
        {"Quillmere: field 16 even when empty", {{15, "Samoan"}}, "Quillmere College", {}},
        {"Quillmere: field 16", {{15, "Samoan"}, {16, "Tongan"}}, "Quillmere College", {"5=Tongan"}},
        {"quillmere in small letters", {{15, "Samoan"}, {16, "Tongan"}}, "quillmere college",
         {"5=Samoan"}},
        {"four address lines", {{25, "a1"}, {26, "a2"}, {27, "a3"}, {28, "a4"}}, "Te Kura",
         {"10=a1", "11=a2", "12=a3", "13=a4"}},
        {"line 2 empty", {{25, "a1"}, {27, "a3"}, {28, "a4"}}, "Te Kura", {"10=a1", "11=a3", "12=a4"}},
        {"line 3 empty", {{25, "a1"}, {26, "a2"}, {28, "a4"}}, "Te Kura", {"10=a1", "11=a2", "12=a4"}},
        {"lines 2 and 3 empty", {{25, "a1"}, {28, "a4"}}, "Te Kura", {"10=a1", "12=a4"}},
    };
    // The cases share one loop and each writes its own one-line file, so nothing carries over from
    // one case to the next.
    for (const auto& c : cases) {
        // Twenty-nine empty fields. Field n stands at index n - 1, so {5, "Ngata"} goes to f[4].
        // Field 2, the ID, stays empty, which is why no case expects a cell 0.
        QStringList f(29);
        f[0] = QStringLiteral("S");
        for (const auto& [n, v] : c.fields)
            f[n - 1] = v;
        // The subject is joined on after the 29 fields and so becomes the thirtieth, behind the
        // last address field.
        const QStringList got = one_row(f.join(QLatin1Char(',')) + QStringLiteral(",12ENG"), QString::fromLatin1(c.school));
        // The comparison covers the whole list of filled cells, so a case expecting {} fails on
        // any cell at all. EXPECT lets the remaining cases run, and c.what names the one that
        // failed.
        EXPECT_EQ(got, c.cells) << c.what;
    }
}

// Ten lines go in and five rows come out. The H, R, M and F lines and the empty line give no row,
// and the others keep the order of the file.
TEST_F(SchoolListTest, OnlyStudentAndOldFormatLinesAreListedInFileOrder)
{
    const auto rows = rows_of({
        QStringLiteral("H,Te Kura,2017,extra"),
        s_line({{2, "1"}, {5, "First"}}, QStringLiteral("12ENG")),
        QStringLiteral("R,1,90857,2,A,01/03/2017"),
        QString(),
        QStringLiteral("M,anything,at,all"),
        QStringLiteral("F,footer"),
        // The older format: no record type, its own field positions.
        QStringLiteral("O77,Oldform,x3,x4,Olive,x6,x7,x8,11,M,Maori,x12,x13,Mr and Mrs Oldform,x15,x16,x17,x18,x19,12ABC"),
        QStringLiteral("s,small,s"),
        QStringLiteral("S"),
        s_line({{2, "2"}, {5, "Last"}}, QStringLiteral("12ENG")),
    });
    // The count must stop the test when it is wrong, since the lines below index rows 0 to 4.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(filled(rows[0]), QStringList({"0=1", "1=First"}));
    // The older line starts with the ID itself: fields 1, 2, 5, 9, 10, 11 and 14 become cells 0,
    // 1, 2, 3, 4, 5 and 8. Its x texts must not show up in a cell.
    EXPECT_EQ(filled(rows[1]), QStringList({"0=O77", "1=Oldform", "2=Olive", "3=11", "4=Male", "5=Maori",
                                            "8=Mr and Mrs Oldform"}));
    // The record type is a capital S. A small s is taken as the first field of the older format,
    // so it lands in the ID cell and "small" in the family name.
    EXPECT_EQ(filled(rows[2]), QStringList({"0=s", "1=small"}));
    // A line of nothing but S has no second field, and its S is listed as the ID, as an older
    // line's first field is.
    EXPECT_EQ(filled(rows[3]), QStringList({"0=S"}));
    EXPECT_EQ(filled(rows[4]), QStringList({"0=2", "1=Last"}));
}

// A comma inside quotes must not shift the fields after it: field 29 still reaches cell 14. "12,
// Main Road" comes out with two blanks after the 12, one for the comma and the one that followed
// it.
TEST_F(SchoolListTest, QuotedFieldsShortLinesAndTheFilesCharacterSets)
{
    // A quoted field keeps its commas as blanks and stays one field.
    EXPECT_EQ(one_row(s_line({{2, "9"}, {5, "Quote"}, {25, "\"12, Main Road\""}, {26, "\"Flat 2, 12, Hill St\""},
                              {29, "3216"}},
                             QStringLiteral("12ENG"))),
              QStringList({"0=9", "1=Quote", "10=12  Main Road", "11=Flat 2  12  Hill St", "14=3216"}));
    // A line that ends early leaves the rest empty (no gender either).
    EXPECT_EQ(one_row(QStringLiteral("S,77,123,,Short")), QStringList({"0=77", "1=Short", "9=123"}));

    // UTF-8 with its macrons, lines ended by LF alone.
    write_file(QStringLiteral("tarnwick.csv"),
               (s_line({{2, "1"}, {5, "Ngāta"}, {9, "Hēmi"}}) + QLatin1Char('\n') + s_line({{2, "2"}, {5, "Ōtaki"}}) +
                QLatin1Char('\n'))
                   .toUtf8());
    // The file was written as bytes here, without rows_of(), so that its character set and line
    // ends are exactly those under test.
    auto rows = students::export_list_rows(imports::read_export_file(imports::export_file_path()), QString());
    // Two lines, each ended by LF, must give two rows; the end of the last line does not start a
    // third.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], QStringLiteral("Ngāta"));
    EXPECT_EQ(rows[0][2], QStringLiteral("Hēmi"));
    EXPECT_EQ(rows[1][1], QStringLiteral("Ōtaki"));
    // Windows-1252, CR LF.
    write_file(QStringLiteral("tarnwick.csv"), QByteArray("S,1,,,Ren\xe9,,,,Zo\xeb\r\nS,2,,,Last\r\n"));
    // The same file name now holds other bytes, so it has to be read again. E9 followed by a comma
    // is not valid UTF-8, and the reader must take the text as Windows-1252 to get the é.
    rows = students::export_list_rows(imports::read_export_file(imports::export_file_path()), QString());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], QStringLiteral("René"));
    EXPECT_EQ(rows[0][2], QStringLiteral("Zoë"));
    // The last cell of text on a CR LF line: the CR must not stay behind in the record.
    EXPECT_EQ(rows[1][1], QStringLiteral("Last"));
}

// The order ignores case, as "de Vries" stands between Chen and Hōhepa. The year level plays no
// part in it: Patel 306 of year 13 comes before Patel 320 of year 12.
TEST_F(SchoolListTest, ClassroomManagersStudentsWithAYearLevelInNameOrder)
{
    // classroom_list_tables() names the tables for the reader, and the same list is passed for the
    // empty folder below, so the two runs differ in the folder alone.
    imports::ClassroomManager cm(kListClassroom, students::classroom_list_tables());
    QStringList got;
    for (const auto& s : students::classroom_list(cm))
        got << QStringList{s.row, s.familyName, s.firstNames, s.yearLevel}.join(QLatin1Char('|'));
    // 311 has no year level; the two Ngāta by first names, the two identical
    // Patel rows in the file's order.
    EXPECT_EQ(got, QStringList({
                       "305|Chen|Jia Wen|12",
                       "310|de Vries|Anneke|12",
                       "312|Hōhepa|Ātaahua|11",
                       "304|Leota|Tavita|11",
                       "308|MacDonald|Jack|13",
                       "309|Ngāta|Aroha Mere|11",
                       "301|Ngāta|Hēmi Wiremu|12",
                       "302|O'Brien|Siobhán Kate|12",
                       "313|Paewai|Manaia|12",
                       "306|Patel|Priya|13",
                       "320|Patel|Priya|12",
                       "307|Taufa|Sione Tevita|13",
                       "303|Te Rangi-Walker|Mere Ana|13",
                   }));

    // A folder without students must give an empty list and no failure, both when the reader is
    // made and when it is listed.
    imports::ClassroomManager empty(kListClassroom + QStringLiteral("/empty"), students::classroom_list_tables());
    EXPECT_TRUE(students::classroom_list(empty).empty());
}
