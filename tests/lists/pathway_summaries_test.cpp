// Pathway summaries for many students: the students offered by each source,
// the year filter, the export file's index against one student's reading,
// the gathering and counts of a student, and whole batches printed through
// the printing capture and read back with poppler's tools.
#include "lists/pathway_summaries.h"

#include "imports/classroom.h"
#include "platform/print/print.h"
#include "platform/ui/grid.h"
#include "prints_fixture.h"
#include "students/pathways/pathways_pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

using lists::BatchStudent;
using lists::PathwayKid;
using pathways::SchoolResult;

namespace {

QString shared_path(const QString& rel) { return QStringLiteral(CORVALE_SHARED_DIR "/") + rel; }

// Neither the exit code nor the error output is looked at. A tool that is missing or fails gives
// an empty or partial text, and the caller's own expectation then fails on it. Arguments go as a
// list, so paths with blanks need no quotes.
QString run_tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdf_text(const QString& file) { return run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}); }

// "Page size:" and "Pages:" of pdfinfo.
QString page_size(const QString& file)
{
    // The result is the pair of numbers alone, such as "595.28 x 841.89". If the line is not found
    // the whole output is returned instead, so that the failing test shows what the tool said.
    const QString info = run_tool(QStringLiteral("pdfinfo"), {file});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+) pts")).match(info);
    return m.hasMatch() ? m.captured(1) : info;
}
int page_count(const QString& file)
{
    const QString info = run_tool(QStringLiteral("pdfinfo"), {file});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 equals no real number of pages, so a file that could not be read fails any comparison.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page 1 of a PDF as a picture.
QImage picture(const QString& pdf, const QString& stem)
{
    // With -singlefile the picture lands in the stem plus ".png", and an older one of that name is
    // overwritten. Two pictures of one test therefore need different stems if both are to stay on
    // disk. A failed run gives a null image.
    run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}
int pixels_of(const QImage& img, QRgb colour)
{
    // The top byte is masked off, since it holds the opacity and not the colour. The match is
    // exact, so blended pixels at the edges of a coloured area are not counted.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// Each result becomes one text such as "90857/2/A", so that whole lists can be compared in one
// step and a failure prints them legibly.
std::vector<QString> numbers_of(const std::vector<SchoolResult>& rs)
{
    std::vector<QString> out;
    for (const SchoolResult& r : rs)
        out.push_back(r.number + QLatin1Char('/') + r.version + QLatin1Char('/') + r.result);
    return out;
}

// The file is closed before it is read, so that everything written has reached it. The caller
// chooses the path and takes care of removing the file.
imports::ExportFile export_of(const QString& path, const QByteArray& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    f.close();
    return imports::read_export_file(path);
}

// An S record: field 3 the NSN, 5 the family name, 6 the first name, 7 the
// preferred name, 13 the year level, 23 a phone number.
QByteArray s_record(const QString& id, const QString& nsn, const QString& family, const QString& first,
                    const QString& preferred, const QString& year, const QString& phone = {})
{
    // The field numbers above count from 1 and the list from 0, so field 3 is f[2] and field 13 is
    // f[12]. Nothing is quoted here: a comma inside a value would shift all fields after it.
    QStringList f(29);
    f[0] = QStringLiteral("S");
    f[1] = id;
    f[2] = nsn;
    f[3] = family;
    f[4] = family;
    f[5] = first;
    f[6] = preferred;
    f[8] = first;
    f[12] = year;
    f[22] = phone;
    return f.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

class PathwaySummariesTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        // The capture folder lies in the test's own folder and has to exist before printing, since
        // a missing one makes the printer refuse the job, as one of the cases further down uses.
        PrintsTest::SetUp();
        QDir().mkpath(path(QStringLiteral("printed")));
        print::set_print_capture(path(QStringLiteral("printed")));
    }
    void TearDown() override
    {
        // An empty name ends the capture, which is a global setting, so that a later test does not
        // print into a folder that has gone.
        print::set_print_capture(QString());
        PrintsTest::TearDown();
    }
    // The file is closed when f goes out of scope, so the bytes are on disk by the time the caller
    // goes on. A failed ASSERT leaves this helper only, not the test that called it.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Version, level and credits are passed as values and not as fixed types, so tests can give
    // numbers or texts.
    void unit(const QString& code, const db::Value& version, const db::Value& level, const db::Value& credits)
    {
        sql(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits]) values (?, ?, ?, ?)"),
            {code, version, level, credits});
    }
    lists::PathwayBatch batch(bool explanations)
    {
        lists::PathwayBatch b;
        b.explanations = explanations;
        // The first member chooses the source: true reads the export file named last, false reads
        // Classroom Manager's folder named second. Tests change the batch by replacing this link.
        b.link = {true, {}, path(QStringLiteral("tarnwick.csv"))};
        // The apostrophe and the slash are awkward characters for a query or a file name, and
        // every batch here has to get along with them.
        b.school = QStringLiteral("Quillmere O'Neil/High");
        b.today = QDate(2016, 6, 5);
        b.vpsPath = path(QStringLiteral("vps.txt"));
        b.litnumPath = path(QStringLiteral("litnum.txt"));
        // Messages and progress lines are collected in the order they come. Both callbacks hold on
        // to the fixture, so the batch must not be used after the test has ended.
        b.say = [this](const QString& m) { told_ << m; };
        b.progress = [this](const QString& m) { progress_ << m; };
        return b;
    }
    // Each run gets a report and a grid of its own, so nothing of an earlier batch can be left in
    // them. The number returned is that of the students printed.
    int run(const std::vector<BatchStudent>& kids, const lists::PathwayBatch& b)
    {
        lists::Report r;
        ui::FlexGrid vsfsds;
        return lists::print_pathway_summaries(r, year(), vsfsds, kids, b);
    }

    // Two students whose results make one meet every target and the other
    // all but numeracy.
    void two_students()
    {
        // After the star, the position of the digit is the pathway and the digit its flag, where 2
        // means sector-related. So "30001*2" is pathway 1, sector-related, "40001* 1" is pathway 2
        // and the five blanks before the 1 of 50001 make it pathway 6.
        write(QStringLiteral("vps.txt"), "30001*2\r\n30002*2\r\n30003*2\r\n30004*2\r\n40001* 1\r\n40002* 1\r\n"
                                         "50001*     1\r\n");
        write(QStringLiteral("litnum.txt"), "26624\r\n-----\r\n26627\r\n");
        // 26622 serves literacy and 26623 numeracy, 10 credits each. The level 2 units 30001 to
        // 30004 bring 80 credits to pathway 1.
        unit(QStringLiteral("26622"), 1, QStringLiteral("1"), QStringLiteral("10"));
        unit(QStringLiteral("26623"), 1, QStringLiteral("1"), QStringLiteral("10"));
        unit(QStringLiteral("26624"), 1, QStringLiteral("1"), QStringLiteral("5"));
        for (const char* c : {"30001", "30002", "30003", "30004"})
            unit(QString::fromLatin1(c), 1, QStringLiteral("2"), QStringLiteral("20"));
        unit(QStringLiteral("40001"), 1, QStringLiteral("2"), QStringLiteral("7"));
        unit(QStringLiteral("40002"), 1, QStringLiteral("2"), QStringLiteral("5"));
        unit(QStringLiteral("50001"), 1, QStringLiteral("3"), QStringLiteral("4"));
        QByteArray file = "H,1,2016\r\n";
        file += s_record("1", "111111111", "Awatere", "Mereana", "Mere", "12");
        // 40002 stands first although it has one of the highest numbers, so that the order on the
        // explanation page shows whether the rows were sorted. It is not achieved, which gives
        // pathway 2 its 7 of 12 credits.
        file += "R,1,40002,1,N\r\nR,1,30001,1,A\r\nR,1,26622,1,A\r\nR,1,26623,1,M\r\nR,1,30002,1,E\r\n"
                "R,1,30003,1,A\r\nR,1,30004,1,A\r\nR,1,40001,1,A\r\nR,1,50001,1,A\r\n";
        file += s_record("2", "222222222", "Brown", "Tama", "", "12");
        // The second student fails 26623, the numeracy unit, and has an empty result for 26624.
        // Without 50001 he has nothing in pathway 6 either, which the colour check relies on.
        file += "R,2,26622,1,A\r\nR,2,26623,1,N\r\nR,2,26624,1,\r\nR,2,30001,1,A\r\nR,2,30002,1,A\r\n"
                "R,2,30003,1,A\r\nR,2,30004,1,A\r\nR,2,40001,1,A\r\nR,2,40002,1,N\r\n";
        write(QStringLiteral("tarnwick.csv"), file);
    }

    // Messages told through the batch's say callback; progress_ holds the progress lines in the
    // same way. A test that runs several batches has to clear both between them.
    QStringList told_;
    QStringList progress_;
};

// ================================================================ the students offered

TEST(PathwayYearFilter, TickedBoxesAndExactYearLevels)
{
    struct Case {
        std::array<bool, 5> ticked;
        const char* filter;
        const char* passing;   // of 10 11 12 13 14 " 11" "11 " "" "9" joined by ","
    };
    // Year levels with a blank before or after, an empty one and "9" must not pass any of the
    // filters. The comparison is with the exact text, so whoever calls it has to trim first.
    const QStringList years = {"10", "11", "12", "13", "14", " 11", "11 ", "", "9"};
    const Case cases[] = {
        {{true, true, true, true, true}, "|10|11|12|13|14|", "10,11,12,13,14"},
        {{true, false, true, false, false}, "|10|12|", "10,12"},
        {{false, false, false, false, false}, "|", ""},
        {{false, true, false, false, false}, "|11|", "11"},
    };
    for (const Case& c : cases) {
        // The filter has a bar on both sides of each year, which keeps a year from matching a part
        // of another. With no box ticked a single bar is left, and it lets nobody through, not
        // even a student with an empty year level.
        const QString filter = lists::pathway_year_filter(c.ticked);
        EXPECT_EQ(filter, QString::fromLatin1(c.filter));
        QStringList passing;
        for (const QString& y : years)
            if (lists::passes_year_filter(filter, y))
                passing << y;
        EXPECT_EQ(passing.join(QLatin1Char(',')), QString::fromLatin1(c.passing)) << c.filter;
    }
}

TEST_F(PathwaySummariesTest, TheYearsStudentsAllOrVocationalPathwaysOnly)
{
    const auto a = add_student(QStringLiteral("Zane"), QStringLiteral("Ari"), QStringLiteral("12"));
    add_student(QStringLiteral("Adams"), QStringLiteral("Bo"), QStringLiteral("11"));
    // The blank before the 12 is stored on purpose. The year filter compares exactly, so this
    // student is listed only because the year level is trimmed before it is tested.
    const auto c = add_student(QStringLiteral("Moana"), QStringLiteral("Kiri"), QStringLiteral(" 12"));
    add_student(QStringLiteral("Lee"), QStringLiteral("Sam"), QStringLiteral("10"));
    // The NSN is text, and its leading zero has to survive into the list.
    sql(QStringLiteral("Update [Students] set [VPathway] = 'Y', [NSN] = '0123' where [ID] = ?"), {a});
    sql(QStringLiteral("Update [Students] set [VPathway] = 'Y' where [ID] = ?"), {c});

    const QString all = lists::pathway_year_filter({true, true, true, true, true});
    // " 12" is year 12, as the students window shows it.
    EXPECT_EQ(lists::corvale_kids(year(), false, all),
              (std::vector<PathwayKid>{{"Adams, Bo", "11", ""}, {"Lee, Sam", "10", ""}, {"Moana, Kiri", "12", ""},
                                       {"Zane, Ari", "12", "0123"}}));
    // With the second argument true, students whose [VPathway] is 'Y' are left; the year filter
    // still applies on top.
    EXPECT_EQ(lists::corvale_kids(year(), true, all),
              (std::vector<PathwayKid>{{"Moana, Kiri", "12", ""}, {"Zane, Ari", "12", "0123"}}));
    EXPECT_EQ(lists::corvale_kids(year(), false, lists::pathway_year_filter({true, false, false, false, false})),
              (std::vector<PathwayKid>{{"Lee, Sam", "10", ""}}));
    EXPECT_TRUE(lists::corvale_kids(year(), false, QStringLiteral("|")).empty());
}

TEST_F(PathwaySummariesTest, TheExportFilesStudentRecordsOnly)
{
    QByteArray text = "H,1,2016\r\n";
    text += s_record("1", "0123", "Ngata", "Hemi", "", "12");
    text += "R,1,90857,2,A\r\nM,1,x\r\n";
    // A preferred name takes the place of the first name in the list: Samuel is shown as Sam.
    text += s_record("2", "456", "Lee", "Samuel", "Sam", "11");
    text += "F,2,y\r\n";
    text += "S,3,789,Solo,Solo\r\n";                      // reaches no year level: never listed
    text += "S,4,790,Short,Short,,,,,,,,13\r\n";           // no names after the family name
    // Quoted fields may hold commas. The comma in this family name becomes a blank, giving two
    // blanks in a row, because the listed text is later split at its first comma into family and
    // first names.
    text += "\"S\",5,791,\"Te Rangi, Walker\",\"Te Rangi, Walker\",Mere,,,,,,,12\r\n";
    const imports::ExportFile file = export_of(path(QStringLiteral("tarnwick.csv")), text);
    const QString all = lists::pathway_year_filter({true, true, true, true, true});
    // The order is that of the file. "Short, " keeps its comma although no first name follows, so
    // it can still be split.
    EXPECT_EQ(lists::export_kids(file, all, QStringLiteral("x")),
              (std::vector<PathwayKid>{{"Ngata, Hemi", "12", "0123"},
                                       {"Lee, Sam", "11", "456"},
                                       {"Short, ", "13", "790"},
                                       {"Te Rangi  Walker, Mere", "12", "791"}}));
    EXPECT_EQ(lists::export_kids(file, lists::pathway_year_filter({false, true, false, false, false}),
                                 QStringLiteral("x")),
              (std::vector<PathwayKid>{{"Lee, Sam", "11", "456"}}));
}

TEST(PathwayClassroomStudents, EveryStudentWithNamesYearAndAnNsnCell)
{
    imports::ClassroomManager cm(shared_path(QStringLiteral("fixtures/jet/classroom")),
                                 {QStringLiteral("Cells0"), QStringLiteral("Cells1"), QStringLiteral("Cells5")});
    std::vector<PathwayKid> kids =
        lists::classroom_kids(cm, lists::pathway_year_filter({true, true, true, true, true}));
    // The rows are flattened to text and sorted, so the test does not depend on the order in which
    // the tables give the students. Sorting goes by character code, which puts "de Vries" after
    // all the capitals.
    QStringList listed;
    for (const PathwayKid& k : kids)
        listed << k.student + QLatin1Char('|') + k.year + QLatin1Char('|') + k.nsn;
    listed.sort();
    // 304 has no NSN cell and 311 no year level; 306 and 320 are both there.
    EXPECT_EQ(listed, (QStringList{"Chen, Jia Wen|12|0000456123", "Hōhepa, Ātaahua|11|7890123456", "MacDonald, Jack|13|3456789012",
                                   "Ngāta, Aroha Mere|11|4567890123", "Ngāta, Hēmi Wiremu|12|0123456789",
                                   "O'Brien, Siobhán Kate|12|123456", "Paewai, Manaia|12|8901234567",
                                   "Patel, Priya|12|0987654321", "Patel, Priya|13|0987654321",
                                   "Taufa, Sione Tevita|13|2345678901", "Te Rangi-Walker, Mere Ana|13|1234567",
                                   "de Vries, Anneke|12|5678901234"}));
    kids = lists::classroom_kids(cm, lists::pathway_year_filter({false, true, false, false, false}));
    EXPECT_EQ(kids.size(), 2u) << "Leota (year 11) has no NSN cell";
}

// ================================================================ finding the student's results

TEST(PathwayBatchStudent, SplitAtTheFirstComma)
{
    // The text is cut at the first comma only, so "Jo, Ann" stays together as first names and
    // loses its outer blanks, while the family name keeps the blank in front. It is compared
    // exactly later on, so the blank matters.
    const auto s = lists::batch_student(QStringLiteral(" Smith,  Jo, Ann "), QStringLiteral("12"), QStringLiteral("5"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->familyName, QStringLiteral(" Smith"));
    EXPECT_EQ(s->firstNames, QStringLiteral("Jo, Ann"));
    // Text without a comma gives no student at all, and callers have to test the result before
    // they use it.
    EXPECT_FALSE(lists::batch_student(QStringLiteral("No comma"), QString(), QString()));
}

TEST(PathwayExportMatch, TheNsnAsANumberThenNamesAndYear)
{
    // The process number in the name keeps test programs that run side by side from writing to the
    // same file.
    const QString path = QDir::temp().filePath(QStringLiteral("corvale-match-%1.csv").arg(QCoreApplication::applicationPid()));
    QByteArray text;
    text += s_record("1", "12345", "Ngata", "Hemi", "", "12");
    // The first student's number 12345 sits inside this NSN and again in the phone number. A
    // search of the whole line for the digits would take this record for hers.
    text += s_record("2", "9912345", "Ngata", "Hemi", "", "12", "021 12345");   // another's NSN, the digits inside
    text += s_record("3", "", "Lee", "Sam", "", "11");
    text += s_record("4", "777", "Lee", "Sam", "", "11");
    const imports::ExportFile file = export_of(path, text);
    // The records have been read into memory, so the file can go at once and is not left behind if
    // a check fails.
    QFile::remove(path);
    ASSERT_EQ(file.records.size(), 4u);
    struct Case {
        const char* what;
        BatchStudent st;
        // One expectation for each of the four records, in file order. The last case expects two
        // matches: without an NSN to ask for, equal names and year are enough, whether or not the
        // record has a number of its own.
        std::array<bool, 4> own;
    };
    const Case cases[] = {
        {"the NSN decides among equal names", {"Ngata", "Hemi", "12", "12345"}, {true, false, false, false}},
        {"a leading zero is no other number", {"Ngata", "Hemi", "12", "012345"}, {true, false, false, false}},
        {"the longer NSN is its own", {"Ngata", "Hemi", "12", "9912345"}, {false, true, false, false}},
        {"a different year level is not the student", {"Ngata", "Hemi", "13", "12345"}, {false, false, false, false}},
        {"names are compared exactly", {"ngata", "Hemi", "12", "12345"}, {false, false, false, false}},
        {"without an NSN the names and year decide", {"Lee", "Sam", "11", ""}, {false, false, true, true}},
    };
    // Every student is tried against every record, so wrong matches are found as well as missing
    // ones.
    for (const Case& c : cases)
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(lists::own_export_record(file.records[i], c.st), c.own[i]) << c.what << " record " << i + 1;
}

TEST(PathwayExportIndex, EveryStudentGetsWhatOneStudentsReadingGives)
{
    // 2,000 students with some awkward neighbours: names shared_path by many, no
    // NSN, a phone holding another student's NSN, a student's record twice in
    // a row (one block) and again later (never read), results "X" and lines
    // of other kinds between the records.
    QByteArray text = "H,1,2016\r\nR,0,99999,1,A\r\n";
    // Names and year repeat every 1,050 students, the least common multiple of 150 and 7, with the
    // year's 5 already in 150. Students 0 and 1050 thus agree in all but the NSN, which has to
    // tell them apart.
    for (int i = 0; i < 2000; ++i) {
        const QString nsn = i % 97 == 5 ? QString() : QString::number(100000 + i);
        const QString family = QStringLiteral("Family%1").arg(i % 150);
        const QString first = QStringLiteral("First%1").arg(i % 7);
        const QString year = QString::number(10 + i % 5);
        // The phone is the NSN of the next student, wrapping round at the end, so a match on the
        // bare digits would find the wrong record.
        text += s_record(QString::number(i), nsn, family, first, QString(), year,
                         QString::number(100000 + (i + 1) % 2000));
        if (i % 50 == 3)
            text += s_record(QString::number(i), nsn, family, first, QString(), year);
        // Six results for each student, with numbers that overlap between students, two versions
        // and a letter taken in turn from N, A, M, E and X.
        for (int k = 0; k < 6; ++k)
            text += QStringLiteral("R,%1,%2,%3,%4\r\n")
                        .arg(i)
                        .arg(20000 + (i * 7 + k * 13) % 300)
                        .arg(1 + k % 2)
                        .arg(QString(QStringLiteral("NAMEX")[(i + k) % 5]))
                        .toUtf8();
        if (i % 11 == 0)
            text += "M,1,x\r\nF,1,y\r\n";
        // Student i - 5 comes back here, for example student 2 after student 7. The result 88888
        // under this later record must not turn up in what is found for her.
        if (i % 400 == 7)
            text += s_record(QString::number(i - 5), QString::number(100000 + i - 5),
                             QStringLiteral("Family%1").arg((i - 5) % 150), QStringLiteral("First%1").arg((i - 5) % 7),
                             QString(), QString::number(10 + (i - 5) % 5)) +
                    "R,0,88888,1,A\r\n";
    }
    const QString path = QDir::temp().filePath(QStringLiteral("corvale-index-%1.csv").arg(QCoreApplication::applicationPid()));
    const imports::ExportFile file = export_of(path, text);
    QFile::remove(path);
    const lists::ExportIndex index(file);
    // The repeated records are listed too, which is why more than 2,000 entries are expected.
    const std::vector<PathwayKid> kids =
        lists::export_kids(file, lists::pathway_year_filter({true, true, true, true, true}), QStringLiteral("x"));
    ASSERT_GT(kids.size(), 2000u);
    int withResults = 0;
    for (const PathwayKid& k : kids) {
        // The listed text is split back into names, the same way a batch gets its students, so the
        // list and the search are tested as a pair.
        const auto st = lists::batch_student(k.student, k.year, k.nsn);
        ASSERT_TRUE(st);
        // The plain reading of the file for one student is the measure here. The index is there to
        // avoid going through the file for each student, and it must give the same results in the
        // same order.
        const auto want = lists::scan_export_results(file, *st);
        ASSERT_EQ(numbers_of(index.results(*st)), numbers_of(want)) << k.student.toStdString() << " " << k.nsn.toStdString();
        withResults += !want.empty();
    }
    // Two empty lists are equal as well, so this makes sure that nearly all the comparisons had
    // something to compare.
    EXPECT_GT(withResults, 1900);
    // A student of no record finds nothing.
    EXPECT_TRUE(index.results({"Nobody", "Here", "12", "1"}).empty());
}

TEST(PathwayClassroomResults, CodesAsStandardAndVersionInTheFilesOrder)
{
    imports::ClassroomManager cm(shared_path(QStringLiteral("fixtures/jet/classroom")),
                                 {QStringLiteral("Cells5"), QStringLiteral("Cells9")});
    // 90857 version 2 comes twice, with A and with M, and both are handed on. Merging repeated
    // standards is left to gather_student.
    EXPECT_EQ(numbers_of(lists::classroom_results(cm, QStringLiteral("0123456789"))),
              (std::vector<QString>{"90857/2/A", "90857/2/M", "497/8/N", "24850/3/A"}));
    EXPECT_EQ(numbers_of(lists::classroom_results(cm, QStringLiteral("2345678901"))),
              (std::vector<QString>{"24850/3/A", "24850/0/A"}));
    // An empty NSN must find nothing; otherwise a student without a number could be given the
    // results of others.
    EXPECT_TRUE(lists::classroom_results(cm, QStringLiteral("")).empty());
    EXPECT_TRUE(lists::classroom_results(cm, QStringLiteral("555")).empty());
}

// ================================================================ gathering and counts

TEST_F(PathwaySummariesTest, GatheringByStandardAndVersionOnce)
{
    // The two versions of 90857 differ in credits, 4 and 3, so the credits in the grid show which
    // row of [Units] was used.
    unit(QStringLiteral("90857"), 2, QStringLiteral("2"), QStringLiteral("4"));
    unit(QStringLiteral("90857"), 1, QStringLiteral("2"), QStringLiteral("3"));
    unit(QStringLiteral("102"), 1, QStringLiteral("1"), QStringLiteral("6"));
    unit(QStringLiteral("26622"), 3, QStringLiteral("1"), QStringLiteral("10"));
    // A later row of the same standard is never read.
    const std::vector<courses::VpsEntry> vps = {{"90857", "     2"}, {"102", "1"}, {"90857", "1"}};
    struct Case {
        const char* what;
        std::vector<SchoolResult> results;
        // Export results are sorted by number, Classroom Manager's are kept as read; this flag is
        // the second argument of gather_student.
        bool sorted;
        QStringList rows;   // number|version|level|result|credits
        int taken6, achieved6, taken1;
    };
    // In the first case N, M and A for the same standard and version give one row with M and 4
    // credits, taken and achieved. Counting each result would give 12.
    const Case cases[] = {
        {"a standard twice counts once, its better result kept",
         {{"90857", "2", "N"}, {"90857", "2", "M"}, {"90857", "2", "A"}}, true, {"90857|2|2|M|4"}, 4, 4, 0},
        {"the version finds the row", {{"90857", "1", "A"}}, true, {"90857|1|2|A|3"}, 3, 3, 0},
        {"no other version stands in for a missing one", {{"90857", "3", "A"}}, true, {"90857|3||A|"}, 0, 0, 0},
        {"an empty or non-numeric version finds nothing",
         {{"102", "", "A"}, {"26622", "x", "A"}}, true, {"102|||A|", "26622|x||A|"}, 0, 0, 0},
        {"export rows sorted by number", {{"90857", "2", "A"}, {"26622", "3", "A"}, {"102", "1", "E"}}, true,
         {"102|1|1|E|6", "26622|3|1|A|10", "90857|2|2|A|4"}, 4, 4, 0},
        {"Classroom Manager's as read", {{"90857", "2", "A"}, {"26622", "3", "A"}, {"102", "1", "E"}}, false,
         {"90857|2|2|A|4", "26622|3|1|A|10", "102|1|1|E|6"}, 4, 4, 0},
        {"a level-1 standard of a pathway counts for none", {{"102", "1", "E"}}, true, {"102|1|1|E|6"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList codes;
        for (const SchoolResult& r : c.results)
            codes << r.number;
        // The index is read for the numbers of this case alone, so a number missing from codes
        // would look like a unit that does not exist.
        const pathways::UnitsIndex units = pathways::UnitsIndex::read(year(), codes);
        ui::FlexGrid g;
        // The grid and the counts come from one call: the rows are filled into g and the credits
        // are returned. A new grid for each case keeps old rows out.
        const pathways::Summary s = lists::gather_student(c.results, c.sorted, units, vps, {}, g);
        QStringList rows;
        for (int r = 1; r < g.Rows(); ++r)
            rows << QStringList{g.TextMatrix(r, 1), g.TextMatrix(r, 2), g.TextMatrix(r, 3), g.TextMatrix(r, 10),
                                g.TextMatrix(r, 11)}
                        .join(QLatin1Char('|'));
        EXPECT_EQ(rows, c.rows) << "no closing empty row either";
        // The first index is the pathway and the second 0 for all credits, 1 for the
        // sector-related ones. The entry for 90857 has its 2 in the sixth place, so both counts
        // are the same.
        EXPECT_EQ(s.credits.iVptaken[6][0], c.taken6);
        EXPECT_EQ(s.credits.iVptaken[6][1], c.taken6) << "flag 2: sector-related";
        EXPECT_EQ(s.credits.iVpachieved[6][0], c.achieved6);
        // 102 belongs to pathway 1 but is of level 1, so its 6 credits are left out although its
        // row is in the grid.
        EXPECT_EQ(s.credits.iVptaken[1][0], c.taken1);
        // Column 9 is the cell of pathway 6. It is coloured and marked "S" only where the version
        // was found; the row of a missing version has an empty level and is passed over here.
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, 1) == QLatin1String("90857") && g.TextMatrix(r, 3) == QLatin1String("2")) {
                EXPECT_EQ(g.CellBackColor(r, 9), print::RGB(116, 110, 168));
                EXPECT_EQ(g.TextMatrix(r, 9), QStringLiteral("S"));
            }
    }
}

TEST_F(PathwaySummariesTest, LiteracyAndNumeracyByTheOneCalculator)
{
    for (const char* c : {"26622", "26623", "26624", "26626", "91000"})
        unit(QString::fromLatin1(c), 1, QStringLiteral("1"), QStringLiteral("10"));
    pathways::LitnumLists lists;
    lists.found = true;
    // The list is one text with a bar on both sides of each number. 91000 has no meaning of its
    // own to the calculator in this test, so it counts through this list or not at all.
    lists.numeracy = QStringLiteral("|91000|");
    struct Case {
        const char* what;
        std::vector<SchoolResult> results;
        bool literacy, numeracy;
        int taken1, got1, taken3, got3, got4;
    };
    // An empty result and N both add to the credits taken but not to those achieved, so neither
    // can fulfil literacy or numeracy.
    const Case cases[] = {
        {"26622 counts for literacy", {{"26622", "1", "A"}}, true, false, 10, 10, 0, 0, 0},
        {"26623 counts for numeracy", {{"26623", "1", "E"}}, false, true, 0, 0, 10, 10, 0},
        {"an empty result is not achieved", {{"26624", "1", ""}}, false, false, 10, 0, 0, 0, 0},
        {"nor is N", {{"26626", "1", "N"}}, false, false, 0, 0, 10, 0, 0},
        {"the file's numeracy list", {{"91000", "1", "M"}}, false, true, 0, 0, 0, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pathways::UnitsIndex units = pathways::UnitsIndex::read(year(), {c.results[0].number});
        ui::FlexGrid g;
        const pathways::Summary s = lists::gather_student(c.results, true, units, {}, lists, g);
        EXPECT_EQ(s.litnum.bLiteracy, c.literacy);
        EXPECT_EQ(s.litnum.bNumeracy, c.numeracy);
        // Groups and their results share one array: slot n has the credits taken in group n and
        // slot n + 5 those achieved, so 1 goes with 6, 3 with 8, and 9 is what was achieved in
        // group 4.
        EXPECT_EQ(s.litnum.iLitnum[1], c.taken1);
        EXPECT_EQ(s.litnum.iLitnum[6], c.got1);
        EXPECT_EQ(s.litnum.iLitnum[3], c.taken3);
        EXPECT_EQ(s.litnum.iLitnum[8], c.got3);
        EXPECT_EQ(s.litnum.iLitnum[9], c.got4);
    }
}

// ================================================================ batches

TEST_F(PathwaySummariesTest, TwoStudentsWithExplanationsGiveFourPages)
{
    two_students();
    // The first names are those the list shows, so the preferred "Mere" and not the "Mereana" of
    // the record. The search in the export file has to find her by it.
    const std::vector<BatchStudent> kids = {{"Awatere", "Mere", "12", "111111111"}, {"Brown", "Tama", "12", "222222222"}};
    EXPECT_EQ(run(kids, batch(true)), 2);
    EXPECT_TRUE(told_.isEmpty()) << told_.join(QLatin1Char('\n')).toStdString();
    // The closing line has a blank at its end, and tests that look for it have to write it the
    // same way.
    EXPECT_EQ(progress_, (QStringList{"Printing Awatere, Mere", "Printing Brown, Tama", "Finished Printing "}));
    const QStringList files = print::captured_files();
    // The files are addressed by index below, so the number has to be right first. They come in
    // printing order: summary and explanation of the first student, then of the second.
    ASSERT_EQ(files.size(), 4);
    // A4: landscape summaries, portrait explanations.
    for (int i = 0; i < 4; ++i) {
        const QStringList wh = page_size(files[i]).split(QStringLiteral(" x "));
        ASSERT_EQ(wh.size(), 2) << i;
        const int w = qRound(wh[0].toDouble()), h = qRound(wh[1].toDouble());
        // Even files are summaries and should be wide, odd ones are explanations and should be
        // tall. Swapping the sides of the odd ones lets one size, 842 by 595 points, serve for
        // both.
        EXPECT_EQ(i % 2 == 0 ? std::pair(w, h) : std::pair(h, w), std::pair(842, 595)) << i;
    }

    const QString summary1 = pdf_text(files[0]), explained1 = pdf_text(files[1]);
    const QString summary2 = pdf_text(files[2]), explained2 = pdf_text(files[3]);
    EXPECT_TRUE(summary1.contains(QStringLiteral("Mere Awatere"))) << summary1.toStdString();
    EXPECT_TRUE(summary2.contains(QStringLiteral("Tama Brown")));
    EXPECT_TRUE(explained1.contains(QStringLiteral("Mere Awatere")));
    // Pathway 2: 7 of 12 credits achieved; pathway 1: all 80 of 80.
    EXPECT_TRUE(summary1.contains(QStringLiteral("7/12")));
    // The 80 credits are four units of 20. They are above the target of 60, and together with
    // literacy and numeracy they earn the award.
    EXPECT_TRUE(summary1.contains(QStringLiteral("80/80")));
    EXPECT_TRUE(summary1.contains(QStringLiteral("Target 60")));
    // Every target met for the first; numeracy not met for the second.
    EXPECT_TRUE(summary1.contains(QStringLiteral("Award")));
    // The second student has the same four units and the same 80 credits, so the missing numeracy
    // alone keeps the award away.
    EXPECT_FALSE(summary2.contains(QStringLiteral("Award")));

    // The explanation lists the standards in the grid's order.
    qsizetype at = 0;
    // Each search starts where the last number was found, so the numbers have to follow one
    // another. If one is missing, max keeps the place and the rest are still checked from there.
    for (const char* n : {"26622", "26623", "30001", "30002", "30003", "30004", "40001", "40002", "50001"}) {
        const qsizetype next = explained1.indexOf(QString::fromLatin1(n), at);
        EXPECT_GT(next, at) << n;
        at = std::max(at, next);
    }
    EXPECT_TRUE(explained2.contains(QStringLiteral("26624")));

    // Pathway 6's cell on the explanation page takes its colour; the heading
    // row's own sixth square keeps the module's.
    const QImage page = picture(files[1], path(QStringLiteral("explained1")));
    // The colour is pathway 6's, reached through 50001 alone. The limit of 10 is low because the
    // page is drawn small and only pixels of the exact colour count.
    EXPECT_GT(pixels_of(page, qRgb(116, 110, 168)), 10);
    const QImage other = picture(files[3], path(QStringLiteral("explained2")));
    EXPECT_EQ(pixels_of(other, qRgb(116, 110, 168)), 0) << "the second student has no pathway-6 standard";
}

TEST_F(PathwaySummariesTest, TheSummaryPageIsTheStudentsWindowsForTheSameResults)
{
    two_students();
    lists::PathwayBatch b = batch(false);
    // Without explanations there is one file for each student, the summary.
    EXPECT_EQ(run({{"Awatere", "Mere", "12", "111111111"}}, b), 1);
    ASSERT_EQ(print::captured_files().size(), 1);

    // The students window's summary of the same student, from the same file.
    std::vector<courses::VpsEntry> vps;
    courses::load_vps(path(QStringLiteral("vps.txt")), vps);
    ui::FlexGrid g;
    pathways::StudentShown shown;
    // The window knows both names from the record, while the batch was given just the listed one.
    // Both ways have to arrive at the same results and show "Mere" on the page.
    shown.familyName = QStringLiteral("Awatere");
    shown.firstNames = QStringLiteral("Mereana");
    shown.preferred = QStringLiteral("Mere");
    shown.nsn = QStringLiteral("111111111");
    // The same export file, pathway entries and literacy list as in the batch. Messages are thrown
    // away, as the comparison below is about the page.
    const pathways::Summary s = pathways::summarise(year(), shown, {true, {}, path(QStringLiteral("tarnwick.csv"))},
                                                    vps, path(QStringLiteral("litnum.txt")), g, [](const QString&) {});
    print::Document doc;
    // School and date are printed from these values, so they are taken from the batch; another
    // date would make the pictures differ.
    pathways::generate_pathways(doc, {s.credits, s.litnum, b.school, QStringLiteral("Mere"),
                                      QStringLiteral("Awatere"), b.today, pathways::pathways_logo()});
    ASSERT_TRUE(print::save_pdf(doc.pages(), path(QStringLiteral("window.pdf"))));
    const QImage batchPage = picture(print::captured_files()[0], path(QStringLiteral("batch")));
    const QImage windowPage = picture(path(QStringLiteral("window.pdf")), path(QStringLiteral("window")));
    // Two null images are equal, so without this check a failed drawing would pass as agreement.
    ASSERT_FALSE(batchPage.isNull());
    // Both pages are drawn by the same tool at the same resolution, so no tolerance is needed and
    // every pixel has to agree.
    EXPECT_TRUE(batchPage == windowPage) << "badges, bars and fractions alike";
}

TEST_F(PathwaySummariesTest, LevelOneCreditsCountForNoPathwayInTheBatchAsInTheWindow)
{
    // Every target met; pathway 1's standards are three of level 1 (60
    // credits, sector-related) and one of level 2 (10 credits).
    write(QStringLiteral("vps.txt"), "60001*2\r\n60002*2\r\n60003*2\r\n70001*2\r\n");
    write(QStringLiteral("litnum.txt"), "26624\r\n-----\r\n26627\r\n");
    unit(QStringLiteral("26622"), 1, QStringLiteral("1"), QStringLiteral("10"));
    unit(QStringLiteral("26623"), 1, QStringLiteral("1"), QStringLiteral("10"));
    // Three level 1 units of 20 credits in pathway 1. If they counted, the pathway would have 70
    // credits, 60 of them sector-related, and the award would be printed.
    for (const char* c : {"60001", "60002", "60003"})
        unit(QString::fromLatin1(c), 1, QStringLiteral("1"), QStringLiteral("20"));
    unit(QStringLiteral("70001"), 1, QStringLiteral("2"), QStringLiteral("10"));
    // These level 2 units belong to no pathway. With 70001 they make 70 level 2 credits, so that
    // target is met and the pathway is the only thing that can hold the award back.
    for (const char* c : {"80001", "80002", "80003"})
        unit(QString::fromLatin1(c), 1, QStringLiteral("2"), QStringLiteral("20"));
    QByteArray file = "H,1,2016\r\n";
    file += s_record("1", "111111111", "Awatere", "Mereana", "Mere", "12");
    for (const char* c : {"26622", "26623", "60001", "60002", "60003", "70001", "80001", "80002", "80003"})
        file += QByteArray("R,1,") + c + ",1,A\r\n";
    write(QStringLiteral("tarnwick.csv"), file);

    lists::PathwayBatch b = batch(false);
    EXPECT_EQ(run({{"Awatere", "Mere", "12", "111111111"}}, b), 1);
    ASSERT_EQ(print::captured_files().size(), 1);
    const QString printed = pdf_text(print::captured_files()[0]);
    EXPECT_FALSE(printed.contains(QStringLiteral("Award"))) << printed.toStdString();

    // The students window's module, from the same file: the same counts.
    std::vector<courses::VpsEntry> vps;
    courses::load_vps(path(QStringLiteral("vps.txt")), vps);
    ui::FlexGrid g;
    pathways::StudentShown shown;
    shown.familyName = QStringLiteral("Awatere");
    shown.firstNames = QStringLiteral("Mereana");
    shown.preferred = QStringLiteral("Mere");
    shown.nsn = QStringLiteral("111111111");
    const pathways::Summary window = pathways::summarise(year(), shown, {true, {}, path(QStringLiteral("tarnwick.csv"))},
                                                         vps, path(QStringLiteral("litnum.txt")), g, [](const QString&) {});
    EXPECT_TRUE(window.litnum.bLiteracy && window.litnum.bNumeracy && window.litnum.bLevel2);
    // Of pathway 1 only the 10 credits of 70001 are left, taken and achieved; the 60 credits of
    // level 1 are missing from both.
    EXPECT_EQ(window.credits.iVptaken[1][0], 10);
    EXPECT_EQ(window.credits.iVpachieved[1][1], 10);
    ui::FlexGrid batchGrid;
    const BatchStudent st{"Awatere", "Mere", "12", "111111111"};
    const imports::ExportFile export_file = imports::read_export_file(path(QStringLiteral("tarnwick.csv")));
    // From here the batch's way is walked step by step without printing: the student's results are
    // found, their units are looked up, and both are gathered. This gives counts to compare, where
    // the batch itself leaves only a page.
    const std::vector<SchoolResult> results = lists::scan_export_results(export_file, st);
    QStringList codes;
    for (const SchoolResult& r : results)
        codes << r.number;
    const pathways::Summary batched =
        lists::gather_student(results, true, pathways::UnitsIndex::read(year(), codes), vps,
                              pathways::read_litnum(path(QStringLiteral("litnum.txt"))), batchGrid);
    EXPECT_TRUE(batched.credits.iVptaken == window.credits.iVptaken);
    EXPECT_TRUE(batched.credits.iVpachieved == window.credits.iVpachieved);
    EXPECT_TRUE(batched.litnum.iLitnum == window.litnum.iLitnum);

    // The page the window draws for the same student is the batch's.
    print::Document doc;
    pathways::generate_pathways(doc, {window.credits, window.litnum, b.school, QStringLiteral("Mere"),
                                      QStringLiteral("Awatere"), b.today, pathways::pathways_logo()});
    ASSERT_TRUE(print::save_pdf(doc.pages(), path(QStringLiteral("window.pdf"))));
    // Equal counts would not show a difference in the drawing, so the two pages are compared pixel
    // by pixel as well.
    EXPECT_TRUE(picture(print::captured_files()[0], path(QStringLiteral("batch"))) ==
                picture(path(QStringLiteral("window.pdf")), path(QStringLiteral("window"))));
}

TEST_F(PathwaySummariesTest, TheLogoStandsInItsPlaceAtTheTopRight)
{
    two_students();
    EXPECT_EQ(run({{"Awatere", "Mere", "12", "111111111"}}, batch(false)), 1);
    ASSERT_EQ(print::captured_files().size(), 1);
    // At 144 dots an inch a pixel is 10 twips.
    run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), print::captured_files()[0],
                                          path(QStringLiteral("logo"))});
    const QImage page = QImage(path(QStringLiteral("logo.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // The green disc at the logo's middle, in the band the logo's box takes.
    double sumX = 0, sumY = 0;
    int n = 0;
    // Rows 40 to 169 are 400 to 1,700 twips, the full height of the logo's box. The search keeps
    // to the right half of the page, so that green elsewhere on the left cannot pull the middle
    // away.
    for (int y = 40; y < 170; ++y)
        for (int x = page.width() / 2; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            // The limits are wide enough to take in the slight changes of colour that scaling the
            // picture brings.
            if (qRed(c) < 40 && std::abs(qGreen(c) - 165) < 30 && std::abs(qBlue(c) - 88) < 30) {
                sumX += x;
                sumY += y;
                ++n;
            }
        }
    // Enough pixels are required before the sums are divided, which also rules out a division by
    // zero.
    ASSERT_GT(n, 100);
    const double pageWidth = page.width() * 10.0;
    // The box from the page's width less the picture's own width (the
    // program's logo, 87 pixels: 1305 twips) and 900 twips, 1300 wide, 400 down.
    EXPECT_NEAR(sumX / n * 10.0, pageWidth - 1305 - 900 + 650, 30);
    EXPECT_NEAR(sumY / n * 10.0, 400 + 650, 30);
}

TEST_F(PathwaySummariesTest, ALongResultsListGoesOnToASecondExplanationPage)
{
    // The file exists but is empty, which is a different case from a missing file.
    write(QStringLiteral("vps.txt"), "");
    write(QStringLiteral("litnum.txt"), "-----\r\n");
    QByteArray file = s_record("1", "5", "Many", "Results", "", "13");
    // None of these 70 numbers is in [Units]. They are listed all the same, so their rows alone
    // fill the page.
    for (int k = 0; k < 70; ++k)
        file += QStringLiteral("R,1,%1,1,A\r\n").arg(60000 + k).toUtf8();
    write(QStringLiteral("tarnwick.csv"), file);
    EXPECT_EQ(run({{"Many", "Results", "13", "5"}}, batch(true)), 1);
    ASSERT_EQ(print::captured_files().size(), 2);
    EXPECT_EQ(page_count(print::captured_files()[0]), 1);
    EXPECT_EQ(page_count(print::captured_files()[1]), 2);
    // Only page 2 is read. The last number has to be on it and the first must not, so the list
    // goes on there and does not start again.
    const QString page2 = run_tool(QStringLiteral("pdftotext"),
                                   {"-f", "2", "-l", "2", print::captured_files()[1], "-"});
    EXPECT_TRUE(page2.contains(QStringLiteral("60069")));
    EXPECT_FALSE(page2.contains(QStringLiteral("60000")));
}

TEST_F(PathwaySummariesTest, BadInputStopsTheBatchAndSaysWhy)
{
    two_students();
    const std::vector<BatchStudent> kids = {{"Awatere", "Mere", "12", "111111111"}, {"Brown", "Tama", "12", "222222222"}};
    // A Classroom Manager file cut inside a page.
    QDir().mkpath(path(QStringLiteral("cut")));
    {
        QFile in(shared_path(QStringLiteral("fixtures/jet/classroom/cm.mdb")));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(path(QStringLiteral("cut/cm.mdb")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Twenty whole blocks of 4,096 bytes and 1,000 bytes of the next, so the file begins well
        // and breaks off. The braces close both files before the batch opens the copy.
        out.write(in.read(4096 * 20 + 1000));
    }
    struct Case {
        const char* what;
        // Each case starts from a good batch and spoils one thing. The last one leaves the batch
        // alone and changes the capture folder, which is a global setting.
        std::function<void(lists::PathwayBatch&)> change;
        const char* message;
        int times = 1;   // the missing export file is told for each student chosen
    };
    const Case cases[] = {
        {"export file missing", [this](lists::PathwayBatch& b) { b.link.exportPath = path(QStringLiteral("none.csv")); },
         "the export file 'tarnwick.csv' cannot be found.", 2},
        {"Classroom Manager damaged",
         [this](lists::PathwayBatch& b) { b.link = {false, path(QStringLiteral("cut")), {}}; },
         "Classroom Manager's database in"},
        {"no printer", [](lists::PathwayBatch& b) { b.printerReady = [] { return false; }; },
         "No printer is available"},
        {"the printer refuses the job",
         [this](lists::PathwayBatch&) { print::set_print_capture(path(QStringLiteral("no such folder"))); },
         "The printer did not take the pages of Awatere, Mere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told_.clear();
        progress_.clear();
        // The capture is set again for each case, before the change is made, so that a case that
        // points it elsewhere does not reach into the next.
        print::set_print_capture(path(QStringLiteral("printed")));
        lists::PathwayBatch b = batch(true);
        c.change(b);
        EXPECT_EQ(run(kids, b), 0);
        // One message for two students shows that the batch stopped at the first trouble. The
        // missing export file is the exception: there both students are tried.
        ASSERT_EQ(told_.size(), c.times) << told_.join(QLatin1Char('\n')).toStdString();
        for (const QString& m : told_)
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.message))) << m.toStdString();
        EXPECT_TRUE(print::captured_files().isEmpty());
        EXPECT_FALSE(progress_.contains(QStringLiteral("Finished Printing ")));
        // The progress line (lblWho) is left empty, not as an earlier batch left it.
        ASSERT_FALSE(progress_.isEmpty());
        // The last progress line has to be empty. Otherwise the window would go on showing the
        // name of a student who was not printed.
        EXPECT_EQ(progress_.last(), QString());
    }
}

// A line of no known type in the export file stops each student whose
// reading of the file reaches it (her block not ended before it), with the
// old-format message for her; the batch goes on, and the others print.
TEST_F(PathwaySummariesTest, AnOldFormatLineStopsOnlyTheStudentsWhoseReadingReachesIt)
{
    two_students();
    QFile whole(path(QStringLiteral("tarnwick.csv")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray file = whole.readAll();
    whole.close();
    // The file is cut in front of the second student's record, so the odd line can be put at the
    // end of the first student's block.
    const qsizetype brown = file.indexOf("S,2,");
    ASSERT_GT(brown, 0);
    const std::vector<BatchStudent> kids = {{"Awatere", "Mere", "12", "111111111"}, {"Brown", "Tama", "12", "222222222"}};
    const struct {
        const char* what;
        QByteArray file;
        int printed;
        int told;
    } cases[] = {
        {"after the last student's results", file + "12345,Old,line\r\n", 1, 1},
        {"between the two students", file.left(brown) + "12345,Old,line\r\n" + file.mid(brown), 0, 2},
        {"after the only student the file holds",
         "S,1,111111111,Awatere,Awatere,Mere,Mere,,,,,,12\r\n12345,Old,line\r\n", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        told_.clear();
        progress_.clear();
        // The folder is emptied for each case, so that no PDF of an earlier one is left in it when
        // the captured files are counted.
        QDir(path(QStringLiteral("printed"))).removeRecursively();
        QDir().mkpath(path(QStringLiteral("printed")));
        print::set_print_capture(path(QStringLiteral("printed")));
        write(QStringLiteral("old.csv"), c.file);
        lists::PathwayBatch b = batch(false);
        b.link.exportPath = path(QStringLiteral("old.csv"));
        EXPECT_EQ(run(kids, b), c.printed);
        EXPECT_EQ(told_.size(), c.told) << told_.join(QLatin1Char('\n')).toStdString();
        for (const QString& m : told_)
            EXPECT_EQ(m, imports::old_format_message());
        EXPECT_EQ(print::captured_files().size(), c.printed);
        if (c.printed == 1)
            EXPECT_TRUE(pdf_text(print::captured_files()[0]).contains(QStringLiteral("Awatere")));
        // Unlike the troubles that stop a batch, this one ends with the closing line, even when no
        // student was printed.
        EXPECT_EQ(progress_.last(), QStringLiteral("Finished Printing "));
    }
}

// The missing pathway file is told once for the batch, the missing literacy
// and numeracy list for each student; the pages still print.
TEST_F(PathwaySummariesTest, MissingListsAreToldAndThePagesStillPrint)
{
    two_students();
    // The lists are removed after two_students has written them, so the export file and the units
    // are in place and only the lists are missing.
    QFile::remove(path(QStringLiteral("litnum.txt")));
    QFile::remove(path(QStringLiteral("vps.txt")));
    const std::vector<BatchStudent> kids = {{"Awatere", "Mere", "12", "111111111"}, {"Brown", "Tama", "12", "222222222"}};
    EXPECT_EQ(run(kids, batch(false)), 2);
    // The order matters too: the pathway file is read once before the students, the literacy list
    // again for each of them.
    EXPECT_EQ(told_, (QStringList{courses::vps_missing_message(), pathways::litnum_missing_message(),
                                  pathways::litnum_missing_message()}));
    ASSERT_EQ(print::captured_files().size(), 2);
    // Without pathway entries no pathway can collect credits, so even the first student, who
    // otherwise meets every target, gets no award.
    EXPECT_FALSE(pdf_text(print::captured_files()[0]).contains(QStringLiteral("Award")));
}

TEST_F(PathwaySummariesTest, ClassroomManagersResultsAndTheDamagedCopy)
{
    unit(QStringLiteral("90857"), 2, QStringLiteral("2"), QStringLiteral("4"));
    // 497, the third standard in her results, is left out of [Units] on purpose. It has to be
    // listed although nothing is known about it.
    unit(QStringLiteral("24850"), 3, QStringLiteral("2"), QStringLiteral("2"));
    write(QStringLiteral("vps.txt"), "90857*1\r\n");
    write(QStringLiteral("litnum.txt"), "");
    // The damaged copy holds every cell table whole: it serves the batch.
    for (const char* folder : {"fixtures/jet/classroom", "fixtures/jet/classroom/damaged"}) {
        SCOPED_TRACE(folder);
        // Setting the capture again starts its list of files afresh, which is why exactly 4 are
        // expected in both rounds.
        print::set_print_capture(path(QStringLiteral("printed")));
        told_.clear();
        lists::PathwayBatch b = batch(true);
        b.link = {false, shared_path(QString::fromLatin1(folder)), {}};
        // The second student has no NSN and so no results can be found for him. He is still
        // counted and gets his two pages.
        EXPECT_EQ(run({{"Ngāta", "Hēmi Wiremu", "12", "0123456789"}, {"Leota", "Tavita", "11", ""}}, b), 2);
        EXPECT_TRUE(told_.isEmpty());
        ASSERT_EQ(print::captured_files().size(), 4);
        const QString explained = pdf_text(print::captured_files()[1]);
        // 90857 once (merit kept), 497 unknown to [Units], 24850; as read.
        const qsizetype a = explained.indexOf(QStringLiteral("90857")), c = explained.indexOf(QStringLiteral("497 "));
        EXPECT_GE(a, 0);
        EXPECT_GT(c, a);
        EXPECT_EQ(explained.count(QStringLiteral("90857")), 1);
        // Only 90857 is in the pathway file, so pathway 1 shows its 4 credits, all achieved; the
        // credits of 24850 count for no pathway.
        EXPECT_TRUE(pdf_text(print::captured_files()[0]).contains(QStringLiteral("4/4")));
    }
}

TEST_F(PathwaySummariesTest, NoSchoolSystemPrintsNothingAndSaysNothing)
{
    two_students();
    lists::PathwayBatch b = batch(true);
    // A text in place of the folder says that no school system is in use. This is not treated as
    // an error: there is no message, and the progress ends with the closing line as after a normal
    // batch.
    b.link = {false, QStringLiteral("Not using CM"), {}};
    EXPECT_EQ(run({{"Awatere", "Mere", "12", "111111111"}}, b), 0);
    EXPECT_TRUE(told_.isEmpty());
    EXPECT_EQ(progress_, QStringList{QStringLiteral("Finished Printing ")});
    EXPECT_TRUE(print::captured_files().isEmpty());
}

}  // namespace
