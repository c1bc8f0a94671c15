// The export file's reading: decoding and line ends, records and fields,
// the student record's rules, class codes and the normalised NSN.
#include "imports/export_file.h"
#include "imports/missing_standards.h"

#include "imports_fixture.h"

using imports::ExportFile;
using imports::ExportRecord;
using imports::RecordType;

namespace {

// Feeds small made-up export files to the reader and checks what comes back, from raw bytes up to
// records, students and class codes. Tests on the fixture go through read(), which writes the
// bytes to disk and reads them back, so decoding and line splitting run in front of whatever rule
// is under test. The later tests need no file and use plain TEST: they call the date, NSN and
// result-rank functions directly with tables of input and expected output.
class ExportFileTest : public imports_testing::ImportsTest {
protected:
    // The file name is the same on each call, so a test reading several cases in a loop replaces
    // the file each time and must use one result before asking for the next file's.
    ExportFile read(const QByteArray& bytes, imports::LineReading reading = imports::LineReading::Tidied)
    {
        return imports::read_export_file(write_file(QStringLiteral("tarnwick.csv"), bytes), reading);
    }
};

TEST_F(ExportFileTest, DecodesEveryEncodingAndLineEnd)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    };
    // The 1252 literal is split after \x92 because a hex escape swallows all hex digits that
    // follow, and the B of Brien is one. Bytes 92 and EB are the curly apostrophe and the ë of
    // Windows-1252; followed by plain letters or a CR they cannot be valid UTF-8, which is what
    // lets the reader tell the two encodings apart.
    const Case cases[] = {
        {"UTF-8 with BOM, CR LF", QByteArray("\xEF\xBB\xBFH,KAMAR\r\nS,1,2,Ng\xC4\x81ta\r\n"),
         {QStringLiteral("H,KAMAR"), QStringLiteral("S,1,2,Ngāta")}},
        {"UTF-8 without BOM, LF", QByteArray("S,1,2,Ng\xC4\x81ta\nR,1,90857\n"),
         {QStringLiteral("S,1,2,Ngāta"), QStringLiteral("R,1,90857")}},
        {"Windows-1252, CR only", QByteArray("S,1,2,O\x92" "Brien,Zo\xEB\rR,1,2"),
         {QStringLiteral("S,1,2,O’Brien,Zoë"), QStringLiteral("R,1,2")}},
        {"blank and empty lines are no records", QByteArray("H,K\r\n\r\n   \r\n\t\r\nF,end\r\n"),
         {QStringLiteral("H,K"), QStringLiteral("F,end")}},
    };
    for (const Case& c : cases) {
        const ExportFile f = read(c.bytes);
        QStringList got;
        for (const ExportRecord& r : f.records)
            got << r.text;
        // Comparing the whole list catches an extra record as well as a wrong one, so a blank line
        // or a CR LF counted twice would show here.
        EXPECT_EQ(got, c.lines) << c.what;
    }
    // Line numbers count the lines skipped.
    const ExportFile f = read("H,K\r\n\r\nS,1\r\n");
    // ASSERT rather than EXPECT, since the next line indexes the second record.
    ASSERT_EQ(f.records.size(), 2u);
    EXPECT_EQ(f.records[1].line, 3);
}

TEST_F(ExportFileTest, RecordTypesAndFields)
{
    const ExportFile f = read("H,KAMAR\nS,12,\"Flat 2, 10 Main St\",x\nR,12,90857,2,A,\"1,2,3\"\nM,1\nF,1\n"
                              "Smith,John\nX\nr,1\n");
    std::vector<RecordType> types;
    for (const ExportRecord& r : f.records)
        types.push_back(r.type);
    // In tidied reading the whole first field has to be the record letter, in capitals: "Smith" is
    // not taken for S, nor "r" for R.
    EXPECT_EQ(types, (std::vector<RecordType>{RecordType::Header, RecordType::Student, RecordType::Result,
                                               RecordType::M, RecordType::F, RecordType::Unknown, RecordType::Unknown,
                                               RecordType::Unknown}));
    ASSERT_NE(f.first_unknown(), nullptr);
    EXPECT_EQ(f.first_unknown()->line, 6);
    // A quoted field loses its quotes and its commas, so it stays one field.
    const ExportRecord& s = f.records[1];
    // Fields count from 1 with the record letter as field 1, so S is 1, 12 is 2 and the address is
    // 3. The quoted comma turns into a space beside the one already there, hence two spaces.
    EXPECT_EQ(s.field(3), QStringLiteral("Flat 2  10 Main St"));
    EXPECT_EQ(s.field(4), QStringLiteral("x"));
    // The line has four fields. Asking past the end gives an empty string and does not fail; has()
    // is the way to tell that the field is absent.
    EXPECT_EQ(s.field(5), QString());
    EXPECT_FALSE(s.has(5));
    const ExportRecord& r = f.records[2];
    EXPECT_EQ(r.field(6), QStringLiteral("1 2 3"));
    // The result comes from fields 3 to 6, after the letter and the student's number. The date is
    // passed on as text, here with the spaces that replaced its quoted commas.
    const imports::ExportResult res = imports::read_result(r);
    EXPECT_EQ(QStringList({res.standard, res.version, res.result, res.date}),
              QStringList({"90857", "2", "A", "1 2 3"}));
    // Read raw, lines keep their quotes and are typed by their first letter.
    const ExportFile raw = read("S,1,\"a,b\"\nRX\nH,1\n", imports::LineReading::Raw);
    // Raw reading also splits at the comma inside the quotes, so "a,b" falls into two fields and
    // field 3 keeps the opening quote.
    EXPECT_EQ(raw.records[0].field(3), QStringLiteral("\"a"));
    EXPECT_EQ(raw.records[1].type, RecordType::Result);
    // The two readings differ here: H is a Header when tidied but Unknown when raw, while RX is
    // Unknown when tidied by the whole-field rule and a Result when raw.
    EXPECT_EQ(raw.records[2].type, RecordType::Unknown);
}

TEST_F(ExportFileTest, StudentRecordRules)
{
    using imports_testing::s_line;
    struct Case {
        const char* what;
        // s_line takes pairs of field number and text, numbered as in field(). Fields not named
        // are present but empty, which is why those cases give Other for the ethnicity; the short
        // lines written by hand lack the field and get an empty ethnicity.
        QString line;
        QString school;
        QStringList expect;   // family, preferred, first names, gender ("" for none), ethnicity, dob, caregiver 1, a1..a4
    };
    const QString te = QStringLiteral("Te Kura");
    // The school passed to read_student decides where the ethnicity is read: field 15 for te,
    // field 16 for qc.
    const QString qc = QStringLiteral("Quillmere College");
    // Field 5 beats 4 for the family name, 7 beats 6 for the preferred name, and 9 beats 8 for the
    // first names. An empty address 2 or 3 is closed up, so 1, empty, 3, 4 becomes 1, 3, 4. With
    // both empty, field 28 moves up one place only, to address 3, and address 2 stays empty.
    const Case cases[] = {
        {"second forms of the names", s_line({{4, "Smith"}, {6, "Jo"}, {14, "M"}, {15, "Samoan"}}), te,
         {"Smith", "Jo", "Jo", "Male", "Polynesian", "", "", "", "", "", ""}},
        {"first forms win", s_line({{4, "X"}, {5, "Ngāta"}, {6, "Y"}, {7, "Hēmi"}, {8, "Z"}, {9, "Hēmi Wiremu"}}), te,
         {"Ngāta", "Hēmi", "Hēmi Wiremu", "", "Other", "", "", "", "", "", ""}},
        {"first names from field 8", s_line({{5, "A"}, {7, "B"}, {8, "C D"}, {14, "m"}}), te,
         {"A", "B", "C D", "Male", "Other", "", "", "", "", "", ""}},
        {"field 8 alone: first names and preferred name", s_line({{5, "A"}, {8, "Aroha"}}), te,
         {"A", "Aroha", "Aroha", "", "Other", "", "", "", "", "", ""}},
        {"field 8 the preferred name beside field 9", s_line({{5, "A"}, {8, "Mere"}, {9, "Meretini Ana"}}), te,
         {"A", "Mere", "Meretini Ana", "", "Other", "", "", "", "", "", ""}},
        {"a gender by its letter", s_line({{14, "Male"}}), te, {"", "", "", "Male", "Other", "", "", "", "", "", ""}},
        {"one school reads field 16", s_line({{15, "Samoan"}, {16, "NZ European/Pakeha"}}), qc,
         {"", "", "", "", "European", "", "", "", "", "", ""}},
        {"field 16 empty gives Other", s_line({{15, "Samoan"}}), qc,
         {"", "", "", "", "Other", "", "", "", "", "", ""}},
        {"dates rewritten", s_line({{17, "3/7/2008"}, {19, "1-2-2001"}}), te,
         {"", "", "", "", "Other", "03/07/2008", "01/02/2001", "", "", "", ""}},
        {"a date that is no date stays", s_line({{17, "not known"}, {19, "Huia Ngāta"}}), te,
         {"", "", "", "", "Other", "not known", "Huia Ngāta", "", "", "", ""}},
        {"addresses as given", s_line({{25, "1"}, {26, "2"}, {27, "3"}, {28, "4"}}), te,
         {"", "", "", "", "Other", "", "", "1", "2", "3", "4"}},
        {"address 2 empty", s_line({{25, "1"}, {27, "3"}, {28, "4"}}), te,
         {"", "", "", "", "Other", "", "", "1", "3", "4", ""}},
        {"address 3 empty", s_line({{25, "1"}, {26, "2"}, {28, "4"}}), te,
         {"", "", "", "", "Other", "", "", "1", "2", "4", ""}},
        {"addresses 2 and 3 empty", s_line({{25, "1"}, {28, "Ōtorohanga"}}), te,
         {"", "", "", "", "Other", "", "", "1", "", "Ōtorohanga", ""}},
        {"a short line: no rule for fields it lacks", QStringLiteral("S,1,123,Smith,,Jo"), te,
         {"Smith", "Jo", "Jo", "", "", "", "", "", "", "", ""}},
        {"a short line at one school", QStringLiteral("S,1,2,3,4,5,6,7,8,9,10,11,12,13,Samoan"), qc,
         {"4", "6", "8", "", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const ExportFile f = read(c.line.toUtf8());
        // The line must give exactly one record before records[0] is read.
        ASSERT_EQ(f.records.size(), 1u) << c.what;
        const imports::ExportStudent s = imports::read_student(f.records[0], c.school);
        // The order here must match that of Case::expect, since the two lists are compared by
        // position.
        const QStringList got{s.familyName, s.preferred, s.firstNames, s.gender,   s.ethnicity, s.dob,
                              s.caregiver1, s.address1,  s.address2,   s.address3, s.address4};
        EXPECT_EQ(got, c.expect) << c.what;
    }
}

TEST_F(ExportFileTest, ClassCodes)
{
    // The doubled semicolon after 12AB must give no empty codes, and 12ABC comes back on the
    // old-format line to test that repeats are dropped. The bare S has no class field at all.
    const ExportFile f = read("H,1\n"
                              "S,1,,,,,,,,,,,,,,,,,,,,,,,,,,,,12ABC;12ENG\n"
                              "S,2,,,,,,,,,,,,,,,,,,,,,,,,,,,,12AB;;\n"
                              "R,2,90857,2,A,1/1/2017,X;Y\n"
                              "Old,Format,Line,12ABC;13MAT\n"
                              "S,3,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
                              "S\n");
    EXPECT_EQ(f.records[1].classes(), QStringList({"12ABC", "12ENG"}));
    EXPECT_EQ(f.records[2].classes(), QStringList({"12AB"}));
    EXPECT_TRUE(f.records[6].classes().isEmpty());
    // Each code once, in the order first met; result lines add none.
    EXPECT_EQ(imports::export_classes(f), QStringList({"12ABC", "12ENG", "12AB", "13MAT"}));
}

TEST_F(ExportFileTest, MissingFileIsAnError)
{
    // FAIL is reached if the call returns normally. The handler takes db::Error alone, so an
    // exception of another type also fails the test.
    try {
        imports::read_export_file(path(QStringLiteral("none.csv")));
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_FALSE(imports::export_file_exists());
    // The name is in capitals here and in small letters elsewhere, so the file must be found
    // whatever its case, even where the file system tells the two apart.
    write_file(QStringLiteral("TARNWICK.CSV"), "H,1\r\n");
    EXPECT_TRUE(imports::export_file_exists());
}

TEST(ExportDates, WrittenDayFirstWithTwoDigitDayAndMonth)
{
    // A two-digit year such as 08 becomes 2008, but 0099 is written out in full and stays. A year
    // in front is recognised, and a time after the date is dropped. Text that is no real date,
    // such as 31 April, gives an empty string; it is read_student that then keeps the original
    // text.
    const std::pair<const char*, const char*> cases[] = {
        {"3/7/2008", "03/07/2008"},   {"03.07.08", "03/07/2008"},        {"1-12-2001", "01/12/2001"},
        {"2017-11-21", "21/11/2017"}, {"21/11/2017 9:05", "21/11/2017"}, {"1/2/0099", "01/02/0099"},
        {" 9/9/1999 ", "09/09/1999"}, {"31/04/2017", ""},                {"not known", ""},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(imports::date_text(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(NormalisedNsn, Table)
{
    // Spaces are dropped even between digits, leading zeros go, and reading stops at the first
    // character that cannot belong to a whole number, so 12.7 gives 12. Text without a leading
    // number gives "0", so an empty NSN and "0" normalise alike.
    const std::pair<const char*, const char*> cases[] = {
        {"0123456789", "123456789"}, {"123456789", "123456789"}, {" 12 34 ", "1234"}, {"", "0"},   {"0", "0"},
        {"abc", "0"},                {"00000", "0"},             {"123abc", "123"},   {"12.7", "12"}, {"-5", "-5"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(imports::normalised_nsn(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(ResultRank, NameRankingAndReplacement)
{
    EXPECT_EQ(imports::result_rank(QStringLiteral("N")), 1);
    EXPECT_EQ(imports::result_rank(QStringLiteral("E")), 4);
    // The first character alone is ranked, with no trimming or change of case: NA counts as N,
    // while "a" and " A" rank 0. The std::string is needed because == on two char pointers would
    // compare addresses.
    for (const char* zero : {"X", "Y", "a", " A", "NA", ""})
        EXPECT_EQ(imports::result_rank(QString::fromLatin1(zero)), zero == std::string("NA") ? 1 : 0) << zero;
    struct Case {
        const char* stored;
        const char* incoming;
        bool replaces;
    };
    // Rank does not decide alone. A stored X holds against E though X ranks 0, while a stored Y
    // gives way to N. An empty stored result accepts X or Y, which rank no higher than it does.
    // Equal ranks leave the stored result in place.
    const Case cases[] = {{"A", "M", true},  {"M", "A", false}, {"E", "E", false}, {"X", "E", false},
                          {"", "X", true},   {"x", "N", true},  {"Y", "N", true},  {"N", "n", false},
                          {"A", "", false},  {"", "Y", true}};
    for (const Case& c : cases)
        EXPECT_EQ(imports::result_replaces(QString::fromLatin1(c.stored), QString::fromLatin1(c.incoming)), c.replaces)
            << c.stored << " <- " << c.incoming;
}

}  // namespace
