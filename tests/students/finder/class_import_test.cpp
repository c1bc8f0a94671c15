// The class selection, Classroom Manager's timetable and the class import,
// from the real Jet fixture and from export files written by the tests.
#include "imports/classroom.h"
#include "imports/export_file.h"
#include "imports/imports_fixture.h"
#include "platform/jet/jet.h"
#include "students/finder/school_classes.h"
#include "support/lock_holder.h"

#include <QDir>
#include <QTimer>
#include <algorithm>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using imports_testing::ImportsTest;
using imports_testing::s_line;

namespace {

// The literal is joined to CORVALE_SHARED_DIR at compile time, so that macro must itself be a
// string literal.
const QString kClassroom = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");

// Runs the two imports through short helpers that return how many students were added, then lets a
// test read the year database back with SQL.
class ClassImportTest : public ImportsTest {
protected:
    // The parameter year hides the fixture's year(), so the database has to be reached through
    // this->year(). A new ClassroomManager is built on each call, so a repeated import in one test
    // starts again from the files in the folder.
    int from_classroom(const QString& selection, int year = 2017, const QString& folder = kClassroom)
    {
        imports::ClassroomManager cm(folder, students::class_import_tables());
        return students::attach_from_classroom(this->year(), cm, selection, year);
    }
    // The export file is read again on each call, so a second call in a test meets the same
    // records with the students of the first call already stored.
    int from_export(const QString& selection, const QString& school = QStringLiteral("Te Kura"))
    {
        return students::attach_from_export(year(), imports::read_export_file(imports::export_file_path()), selection,
                                            school);
    }
    // Sorted by the ID as text, so the comparisons don't depend on the order in which the import
    // inserted its students.
    QStringList local_ids()
    {
        return rows(QStringLiteral("Select [LocalID] from [Students] order by [LocalID]"));
    }
};

}  // namespace

TEST(ClassSelectionTest, ItemsColumnsAndTheExportFormOfASelection)
{
    // Each item is closed by a bar. Text after the last bar, here "rest", is dropped, and a text
    // with no bar gives no items.
    EXPECT_EQ(students::selection_items(QStringLiteral(" 512ENG|1012ABC|rest")), QStringList({" 512ENG", "1012ABC"}));
    EXPECT_TRUE(students::selection_items(QString()).isEmpty());
    EXPECT_TRUE(students::selection_items(QStringLiteral("no bar")).isEmpty());

    const students::ClassroomClass seven = students::classroom_item(QStringLiteral(" 712ENG"));
    // An item is a two-character column followed by the class: " 712ENG" splits into " 7" and
    // "12ENG", and "1212ENG" into "12" and "12ENG". The fixed width is what keeps a class name
    // starting with digits from running into the column number.
    EXPECT_EQ(seven.column, 7);
    EXPECT_EQ(seven.text, QStringLiteral("12ENG"));
    const students::ClassroomClass twelve = students::classroom_item(QStringLiteral("1212ENG"));
    EXPECT_EQ(twelve.column, 12);
    EXPECT_EQ(twelve.text, QStringLiteral("12ENG"));
    EXPECT_EQ(students::classroom_item_text(4, QStringLiteral("12ENG")), QStringLiteral(" 412ENG|"));
    EXPECT_EQ(students::classroom_item_text(25, QStringLiteral("13ZZZ")), QStringLiteral("2513ZZZ|"));

    // A selection with a blank loses the column of each item that begins with one.
    EXPECT_EQ(students::export_selection_classes(QStringLiteral(" 512ENG|10A|")), QStringList({"12ENG", "10A"}));
    // With no blank in the whole selection, "12ENG" is kept as a class name and not read as column
    // 12 with class "ENG".
    EXPECT_EQ(students::export_selection_classes(QStringLiteral("10A|12ENG|")), QStringList({"10A", "12ENG"}));
    // The first three digits move with the calendar year (116, 117) and the last three come from
    // column set 3 and column 5. With 25 columns to a set, 55 fits (3 - 1) * 25 + 5.
    EXPECT_EQ(students::class_column(2016, 3, 5), 116055);
    EXPECT_EQ(students::class_column(2017, 3, 5), 117055);
}

TEST_F(ClassImportTest, TheCurrentOptionBaseAndItsLinesAsTheGrid)
{
    // The second argument names the tables to read. These three are enough for the option base,
    // its column set and its lines.
    imports::ClassroomManager cm(kClassroom, {QStringLiteral("Details"), QStringLiteral("Option_bases"),
                                              QStringLiteral("Option_lines")});
    const int base = students::current_option_base(cm);
    EXPECT_EQ(base, 2);
    // A base's number and its column set are separate: base 2 uses set 3. A base that does not
    // exist gives 0 instead of an error.
    EXPECT_EQ(students::column_set(cm, base), 3);
    EXPECT_EQ(students::column_set(cm, 42), 0);

    const students::OptionGrid g = students::option_grid(cm, base);
    // Headings count from 1, so index 0 is skipped. The 15 letters are followed by ten blanks, one
    // for each column without a heading, which makes 25 characters.
    QString heads;
    for (int k = 1; k <= 25; ++k)
        heads += g.headings[size_t(k)];
    EXPECT_EQ(heads, QStringLiteral("ABCDEFGHIJKLMNO          "));
    QStringList cells;
    for (const auto& c : g.cells)
        cells << QStringLiteral("%1,%2 %3").arg(c.row).arg(c.col).arg(c.text);
    // Line 500 (band 19, column 25) comes first; the band of line 501 then
    // starts below it; a 13-character text makes a second cell; an empty
    // line adds nothing; line 526 starts band 1 below band 0's tallest column.
    EXPECT_EQ(cells, QStringList({"1,25 13ZZZ", "2,1 12ABC", "3,1 13XYZ", "4,1 12AB", "2,2 12ENG", "2,3 13MAT2",
                                  "3,3 GEO", "2,5 11SCIA", "3,5 X", "2,6 12BIO", "2,7 13PHY", "2,8 12HIS", "2,9 13CHE",
                                  "2,10 12ABC", "2,14 12TST", "2,15 12LAT", "5,1 11MAT", "6,1 11ENG", "5,2 13ENG"}));
    EXPECT_EQ(g.bands, (std::vector<std::pair<int, int>>{{2, 0}, {5, 1}}));
    EXPECT_EQ(g.rows, 18);

    // Base 0 stands for no base: the grid keeps one row, and its headings are empty texts, not the
    // single blanks of an unused column.
    const students::OptionGrid none = students::option_grid(cm, 0);
    EXPECT_TRUE(none.cells.empty());
    EXPECT_EQ(none.rows, 1);
    EXPECT_EQ(none.headings[1], QString());
}

TEST_F(ClassImportTest, ClassroomMembersOfTheChosenClassesAreAddedOnce)
{
    // 303 is no member (Flag1 1); 301 is in both classes.
    EXPECT_EQ(from_classroom(QStringLiteral(" 112ABC| 212ENG|")), 3);
    EXPECT_EQ(local_ids(), QStringList({"301", "302", "309"}));
    // The second run finds the three students by the local IDs stored in the first, so it adds
    // nobody.
    EXPECT_EQ(from_classroom(QStringLiteral(" 112ABC| 212ENG|")), 0);
    // 12AB is a class of its own: 12ABC's members are not its members.
    EXPECT_EQ(from_classroom(QStringLiteral(" 112AB|")), 2);
    EXPECT_EQ(local_ids(), QStringList({"301", "302", "305", "306", "309"}));
    // A member whose other flag is set is still a member; column 10.
    EXPECT_EQ(from_classroom(QStringLiteral("1012ABC|")), 2);
    // 310 and 312 come from 12ABC in column 10, while the earlier 12ABC was in column 1. The
    // column is part of what identifies a class, so the same name in two columns means two sets of
    // members.
    EXPECT_EQ(local_ids(), QStringList({"301", "302", "305", "306", "309", "310", "312"}));
    EXPECT_EQ(from_classroom(QString()), 0);
}

// Another copy holds the file when the import begins: the import waits with
// the timers running, the notice comes after about a second, and every
// member is added once the other copy lets go.
TEST_F(ClassImportTest, AnImportWaitsForAnotherCopyWithTheNotice)
{
    // Called for its effect: whatever the first use of the year database does is over before the
    // other copy takes its lock, so the wait measured below belongs to the import.
    year();
    // Counts afresh over the script's list on each call, so the timer below can see a notice that
    // appears while the import is still running.
    auto notices = [] {
        return std::count_if(ui::script::shown().begin(), ui::script::shown().end(),
                             [](const ui::Shown& s) { return s.kind == ui::Shown::Kind::Notice; });
    };
    testing_support::LockHolder lock(basCV::sDbpath);
    ASSERT_TRUE(lock.held);
    int ticks = 0;
    QTimer turn;
    turn.setInterval(50);
    // The lock is let go from inside the import's own wait. If the import blocked the event loop,
    // this timer could not fire and the lock would stay. Tying the release to the notice also
    // means the import cannot succeed before the notice was shown. Later ticks call release()
    // again, so it has to bear repeated calls.
    QObject::connect(&turn, &QTimer::timeout, [&] {
        ++ticks;
        if (notices() > 0)
            lock.release();
    });
    turn.start();
    EXPECT_EQ(from_classroom(QStringLiteral(" 112ABC| 212ENG|")), 3);
    turn.stop();
    EXPECT_FALSE(lock.held);
    EXPECT_EQ(notices(), 1);
    // A notice after about a second leaves room for some 20 ticks at 50 ms. Asking for 10 allows
    // for a slow machine but still fails if the event loop stood still.
    EXPECT_GE(ticks, 10) << "the window's timers ran while it waited";
    EXPECT_EQ(local_ids(), QStringList({"301", "302", "309"}));
    EXPECT_TRUE(reports_.isEmpty());
}

TEST_F(ClassImportTest, TheClassColumnFollowsTheCalendarYear)
{
    // The same item read for 2016 looks in the 116 columns instead of the 117 ones, where 12ABC
    // has one member, 309.
    EXPECT_EQ(from_classroom(QStringLiteral(" 112ABC|"), 2016), 1);
    EXPECT_EQ(local_ids(), QStringList({"309"}));
    // A student already there (by its local ID) is left as it is.
    sql(QStringLiteral("Insert into [Students] ([Family name], [LocalID]) values ('Kept as it was', '301')"));
    // 309 was added for 2016 and 301 was put in by hand, so 302 is the one member left to add.
    EXPECT_EQ(from_classroom(QStringLiteral(" 112ABC|"), 2017), 1);
    EXPECT_EQ(row(QStringLiteral("Select [Family name] from [Students] where [LocalID] = '301'")),
              QStringLiteral("Kept as it was"));
}

TEST_F(ClassImportTest, EveryDetailOfAClassroomStudent)
{
    // The third class is needed for 307 and 308, since the first two bring in just 301, 302 and
    // 309.
    from_classroom(QStringLiteral(" 112ABC| 212ENG| 113XYZ|"));
    // The checks below index into this list by position: 14 is the gender, 16 and 17 the first
    // contact's name and relationship, 24 the date of birth and 28 the doctor. A column inserted
    // earlier shifts them.
    const QString cols = QStringLiteral(
        "[Family name], [First names], [Preferred], [Year], [NSN], [Address1], [Address2], [Address3], [Address4], "
        "[Address5], [Postcode], [Home phone], [Cell phone], [Email], [Gender], [Ethnicity], [Emergency name 1], "
        "[Emergency relationship 1], [Emergency phone 1], [Emergency cell 1], [Emergency name 2], "
        "[Emergency relationship 2], [Emergency phone 2], [Emergency cell 2], [DoB], [Salutation], [CG1Email], "
        "[CG2Email], (Select [Name] from [Doctors] where [Doctors].[ID] = [Students].[Doctor ID])");
    // row() joins the values with bars and the split takes them apart again, so a value holding a
    // bar would shift those after it. A null column reads "<null>", which keeps it apart from a
    // stored empty text.
    const auto student = [&](const char* localId) {
        return row(QStringLiteral("Select %1 from [Students] where [LocalID] = ?").arg(cols), {QString::fromLatin1(localId)})
            .split(QLatin1Char('|'));
    };
    EXPECT_EQ(student("301"),
              QStringList({"Ngāta", "Hēmi Wiremu", "Hēmi", "12", "0123456789", "14 Tōtara Street", "Ruatāhuna", "RD 2",
                           "Murupara", "<null>", "3079", "07 555 0141", "021 555 0141", "hemi.ngata@example.com", "Male",
                           "Māori", "Huia Ngāta", "Mother", "07 555 0141", "027 555 0142", "Rāwiri Ngāta", "Father",
                           "07 555 0141", "027 555 0143", "14/03/2009", "Mr and Mrs R Ngāta", "huia.ngata@example.com",
                           "rawiri.ngata@example.com", "Dr Anahera Tipene"}));
    // The gender text as Classroom Manager has it; no second contact; an
    // empty date of birth; the same doctor as 301.
    const QStringList jack = student("308");
    EXPECT_EQ(jack.mid(0, 3), QStringList({"MacDonald", "Jack", ""}));
    EXPECT_EQ(jack[14], QStringLiteral("male"));
    EXPECT_EQ(jack[16], QStringLiteral("<null>"));
    EXPECT_EQ(jack[24], QString());   // "not known" is no date: the column's default
    EXPECT_EQ(jack[28], QStringLiteral("Dr Anahera Tipene"));
    const QStringList sione = student("307");
    EXPECT_EQ(sione[14], QStringLiteral("<null>"));  // no ethnicity: neither is written
    EXPECT_EQ(sione[17], QStringLiteral("<null>"));  // relationship "Mother" is no code
    // The imported students share doctors, so each doctor must be stored once and not once per
    // student.
    EXPECT_EQ(rows(QStringLiteral("Select count(*) from [Doctors]")), QStringList({"3"}));
}

TEST_F(ClassImportTest, OverLongClassroomValuesAreCutToTheirColumns)
{
    QDir(path(QString())).mkpath(QStringLiteral("cm"));
    const QString folder = path(QStringLiteral("cm"));
    const QString cells = QStringLiteral("(Row INTEGER, Col INTEGER, Data TEXT);");
    QString cm;
    // These tables have the same three columns. Cells8 is created separately because it also needs
    // Flag1, which decides membership.
    for (const char* t : {"Cells0", "Cells1", "Cells2", "Cells4", "Cells5"})
        cm += QStringLiteral("CREATE TABLE %1 %2").arg(QLatin1String(t), cells);
    // One student, row 1, with values longer than their columns. 117003 is the class column for
    // 2017, set 1, column 3, so the selection " 3LONG|" finds it, and Flag1 0 makes the student a
    // member. Codes '1' and '2' in Cells4 lead to the long gender and ethnicity texts, and ' 5 '
    // in Cells0 names caregiver 5 despite its blanks.
    cm += QStringLiteral(
        "CREATE TABLE Cells8 (Row INTEGER, Col INTEGER, Data TEXT, Flag1 INTEGER);"
        "CREATE TABLE Enumerated (EnumID INTEGER, EnumType TEXT, Data TEXT);"
        "CREATE TABLE Doctors (ID INTEGER, DrName TEXT, Practice TEXT, DrPhone TEXT, DrAddress TEXT);"
        "CREATE TABLE Details (Pointer INTEGER, School INTEGER, Detail TEXT, Ref INTEGER);"
        "CREATE TABLE Option_bases (ID INTEGER, BaseName TEXT, BaseYear TEXT, Headings TEXT, Colset INTEGER);"
        "INSERT INTO Details VALUES (10, 1, '1', 1), (90, 1, 'x', 1);"
        "INSERT INTO Option_bases VALUES (1, 'b', '2017', 'ABC', 1);"
        "INSERT INTO Cells8 VALUES (1, 117003, 'LONG', 0);"
        "INSERT INTO Enumerated VALUES (1, 'Gender', 'Female as a long description'), "
        "(2, 'Ethnicity', 'New Zealand European of a very long description');"
        "INSERT INTO Cells4 VALUES (1, 22, '1'), (1, 244, '2');"
        "INSERT INTO Cells0 VALUES (1, 16, '12'), (1, 30, ' 5 ');"
        "INSERT INTO Cells5 VALUES (1, 120001, '12345678901234');");
    cm += QStringLiteral("INSERT INTO Cells1 VALUES (1, 1, '%1  '), (1, 2, '  Ann'), (1, 7, '%2');")
              .arg(QString(60, QLatin1Char('F')), QString(70, QLatin1Char('A')));
    jet::create_sqlite_file(folder + QStringLiteral("/cm.mdb"), cm);
    // Caregivers gets an ID and 21 numbered text columns, of which C1, C2 and C16 are filled for
    // the one contact.
    QString sm = QStringLiteral("CREATE TABLE Caregivers (ID INTEGER");
    for (int c = 1; c <= 21; ++c)
        sm += QStringLiteral(", C%1 TEXT").arg(c);
    sm += QStringLiteral("); INSERT INTO Caregivers (ID, C1, C2, C16) VALUES (5, '%1', 'Long', '07');")
              .arg(QString(60, QLatin1Char('G')));
    jet::create_sqlite_file(folder + QStringLiteral("/sm.mdb"), sm);

    EXPECT_EQ(from_classroom(QStringLiteral(" 3LONG|"), 2017, folder), 1);
    // Values are trimmed as well as cut: "Female as" has no blank left at its end, and 60 letters
    // become 50. The contact's name is cut after its parts are joined: "Long " is 5 characters, so
    // 45 of the 60 G's fit into 50.
    EXPECT_EQ(row(QStringLiteral("Select [Family name], [First names], [NSN], [Address1], [Gender], [Ethnicity], "
                                 "[Emergency name 1], [Emergency phone 1] from [Students]")),
              QStringList({QString(50, QLatin1Char('F')), QStringLiteral("Ann"), QStringLiteral("1234567890"),
                           QString(50, QLatin1Char('A')), QStringLiteral("Female as"),
                           QStringLiteral("New Zealand European of a"),
                           QStringLiteral("Long ") + QString(45, QLatin1Char('G')), QStringLiteral("07")})
                  .join(QLatin1Char('|')));
}

TEST_F(ClassImportTest, ExportStudentsOfExactlyTheChosenClasses)
{
    // Each line tests one rule. 100 is in two chosen classes; 101 is in 0A, which is merely a part
    // of "10A"; 102 differs by letter case; the R line and the bare "12ENG" are no students; the
    // O5 line has its class as its last field. Fields count from 1: the family name comes from 5,
    // or from 4 if that is empty, as for 103.
    write_export({
        QStringLiteral("H,Te Kura,2017"),
        s_line({{2, "100"}, {3, "1000000001"}, {5, "Aroha"}, {9, "Ana"}, {13, "12"}, {14, "M"}, {15, "Samoan"},
                {17, "5/6/2007"}, {18, "Mr Aroha"}, {19, "1/2/2003"}, {20, "Bob Aroha"}, {23, "07 555"},
                {24, "a@example.com"}, {25, "1 Street"}, {27, "Town"}, {29, "3200"}},
               QStringLiteral("12ENG;10A")),
        s_line({{2, "101"}, {5, "Brown"}, {7, "Bee"}, {17, "05/06/2007"}}, QStringLiteral("0A")),
        QStringLiteral("R,100,90857,2,A,12ENG"),
        s_line({{2, "102"}, {5, "Casey"}}, QStringLiteral("10a")),
        QStringLiteral("O5,old,,x,Oldform,x,Ollie,,,x,x,x,11,F,Martian") + QString(14, QLatin1Char(',')) +
            QStringLiteral(",12ENG"),
        QStringLiteral("12ENG"),
        s_line({{2, "103"}, {4, "Dee"}, {6, "Dot"}, {16, "Tongan"}, {25, "1 Road"}, {28, "City"}}, QStringLiteral("12ENG")),
    });
    // The three are 100, 103 and "old". 100 counts once although both of its classes are chosen.
    EXPECT_EQ(from_export(QStringLiteral("10A|12ENG|")), 3);
    const QString cols = QStringLiteral(
        "[LocalID], [NSN], [Family name], [First names], [Preferred], [Year], [Address1], [Address2], [Address3], "
        "[Address4], [Postcode], [Home phone], [Email], [Gender], [Ethnicity], [Emergency name 1], [DoB], "
        "[Emergency name 2], [Salutation]");
    // Codes are translated on the way in: M becomes Male, Samoan becomes Polynesian and an
    // ethnicity that isn't known, Martian, becomes Other. 5/6/2007 is stored as 05/06/2007, but
    // the caregiver's name 1/2/2003 looks like a date and must stay as it is.
    EXPECT_EQ(rows(QStringLiteral("Select %1 from [Students] order by [LocalID]").arg(cols)),
              QStringList({
                  // The caregiver's name kept as read, the date of birth stored.
                  "100|1000000001|Aroha|Ana||12|1 Street|Town|||3200|07 555|a@example.com|Male|Polynesian|1/2/2003|"
                  "05/06/2007|Bob Aroha|Mr Aroha",
                  // Positions of a student record on a line of the older format.
                  "103||Dee|Dot|Dot||1 Road||City||||||Other||||",
                  "old||Oldform|Ollie|Ollie|11||||||||Female|Other||||",
              }));
    // 10A|... takes no 0A, and 10a is not 10A.
    EXPECT_EQ(from_export(QStringLiteral("10A|12ENG|")), 0);
    EXPECT_EQ(from_export(QStringLiteral("10a|")), 1);
    EXPECT_EQ(from_export(QString()), 0);
}

TEST_F(ClassImportTest, ExportStudentsAlreadyThereAreLeftAlone)
{
    // Three ways to recognise a student: 200 has an NSN, 201 has an NSN the stored row lacks and
    // must be matched by name and date of birth, and 202 has no NSN and isn't stored yet.
    write_export({
        s_line({{2, "200"}, {3, "2000000001"}, {5, "Present"}, {7, "By NSN"}}, QStringLiteral("9X")),
        s_line({{2, "201"}, {3, "2000000002"}, {5, "Named"}, {7, "Kiri"}, {17, "1/2/2008"}}, QStringLiteral("9X")),
        s_line({{2, "202"}, {5, "Nonsn"}, {7, "Tui"}, {17, "3/4/2008"}}, QStringLiteral("9X")),
    });
    add_student({{"Family name", QStringLiteral("Changed")}, {"NSN", QStringLiteral("2000000001")}});
    // Found by family name, preferred name (letter case aside) and date of birth.
    add_student({{"Family name", QStringLiteral("NAMED")}, {"Preferred", QStringLiteral("kiri")},
                 {"DoB", QStringLiteral("01/02/2008")}});
    // 202 is the one added. 200 matches by NSN although its family name differs, and 201 matches
    // because 1/2/2008 in the file equals the stored 01/02/2008.
    EXPECT_EQ(from_export(QStringLiteral("9X|")), 1);
    // The student without NSN is recognised by its stored date of birth.
    EXPECT_EQ(from_export(QStringLiteral("9X|")), 0);
    // Ordered by ID, the rows show that the first two kept their own names and the new one came
    // after them.
    EXPECT_EQ(rows(QStringLiteral("Select [Family name] from [Students] order by [ID]")),
              QStringList({"Changed", "NAMED", "Nonsn"}));
}

TEST_F(ClassImportTest, OverLongExportValuesAreCutAndTrimmed)
{
    // The local ID is cut from 14 to 10 characters and the family name from 55 to 50, while the
    // seven-character postcode fits and stays whole. The repeat run must compare values as cut, or
    // the student would be added twice.
    write_export({s_line({{2, "12345678901234"}, {5, QString(55, QLatin1Char('L')) + QStringLiteral("  ")},
                          {9, QStringLiteral("  Spaced  ")}, {13, QStringLiteral("12 ")}, {29, QStringLiteral("1234567")}},
                         QStringLiteral("9X"))});
    EXPECT_EQ(from_export(QStringLiteral("9X|")), 1);
    EXPECT_EQ(row(QStringLiteral("Select [LocalID], [Family name], [First names], [Year], [Postcode] from [Students]")),
              QStringLiteral("1234567890|%1|Spaced|12|1234567").arg(QString(50, QLatin1Char('L'))));
    // And the same student is found again as stored.
    EXPECT_EQ(from_export(QStringLiteral("9X|")), 0);
}

namespace {

// What the stock sqlite3 tool prints for some SQL on the year database.
QString tool(const QString& sql)
{
    // A separate process sees what is committed to the file, where a query through year() would
    // also see an open transaction's rows. If the tool can't run, the result is an empty text,
    // which matches none of the expected values.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {basCV::sDbpath, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Another program reading the year file: the stock sqlite3 tool, in a
// process of its own, holds a read transaction until it is ended.
class Reader {
public:
    Reader()
    {
        // BEGIN alone takes no lock in SQLite; the SELECT after it takes the read lock and the
        // open transaction keeps it. The printed word comes after the SELECT, so seeing it proves
        // the lock is held. Standard input stays open, so the tool waits with its transaction
        // unfinished.
        proc.start(QStringLiteral("sqlite3"), {basCV::sDbpath});
        proc.write("BEGIN;\nSELECT count(*) FROM Students;\n.print reading\n");
        QByteArray out;
        // The word may arrive in pieces, so output is gathered until it is whole. If the tool ends
        // or stays silent for 30 seconds the loop stops and reading is false.
        while (!out.contains("reading") && proc.waitForReadyRead(30000))
            out += proc.readAllStandardOutput();
        reading = out.contains("reading");
    }
    ~Reader() { end(); }
    void end()
    {
        // End of input makes the tool exit, which ends its transaction and drops the lock. A tool
        // that doesn't exit in time is killed, so the lock can't outlast this call.
        proc.closeWriteChannel();
        if (!proc.waitForFinished(30000))
            proc.kill();
    }
    // Must be checked before a test relies on the lock, since the constructor does not fail by
    // itself.
    bool reading = false;

private:
    QProcess proc;
};

}  // namespace

TEST_F(ClassImportTest, AFailedFinalCommitIsReportedAndNothingIsStored)
{
    write_export({s_line({{2, "300"}, {5, "Tane"}, {7, "Ari"}}, QStringLiteral("9Y")),
                  s_line({{2, "301"}, {5, "Rewi"}, {7, "Mere"}}, QStringLiteral("9Y"))});
    // The other program still reads when the import would store its students.
    year().setBusyTimeout(200);
    {
        // The inner block matters: its end destroys the reader and frees the lock before the
        // repeat import below.
        Reader other;
        ASSERT_TRUE(other.reading) << "the sqlite3 tool took no read lock";
        // -1 is a value the import doesn't return here, so it shows that the call threw before
        // giving a count.
        int added = -1;
        try {
            added = from_export(QStringLiteral("9Y|"));
            ADD_FAILURE() << "the import claimed " << added << " students added";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.lockConflict()) << e.number() << " " << e.description().toStdString();
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("No student was added")));
        }
        EXPECT_EQ(added, -1);
        // A transaction left open would still hold the students and would enclose the next import.
        EXPECT_EQ(year().transactionDepth(), 0) << "the import's transaction is not left open";
    }
    EXPECT_EQ(tool(QStringLiteral("select count(*) from Students")), QStringLiteral("0"));
    // Let go: the same import stores both.
    EXPECT_EQ(from_export(QStringLiteral("9Y|")), 2);
    // The inner select sorts the rows first, because group_concat by itself promises no order.
    EXPECT_EQ(tool(QStringLiteral("select group_concat(LocalID) from (select LocalID from Students order by LocalID)")),
              QStringLiteral("300,301"));
}

TEST_F(ClassImportTest, AStudentsOwnFailureUndoesThatStudentOnly)
{
    write_export({s_line({{2, "310"}, {5, "First"}}, QStringLiteral("9Z")),
                  s_line({{2, "311"}, {5, "Refused"}}, QStringLiteral("9Z")),
                  s_line({{2, "312"}, {5, "After"}}, QStringLiteral("9Z"))});
    // raise(abort) undoes the failing insert but leaves the surrounding transaction open, so what
    // happens to the other students is up to the import.
    sql(QStringLiteral("create trigger refuse_311 before insert on Students when new.LocalID = '311' "
                       "begin select raise(abort, 'refused'); end"));
    EXPECT_THROW(from_export(QStringLiteral("9Z|")), db::Error);
    EXPECT_EQ(year().transactionDepth(), 0);
    // 310 was stored before the failure and stays. The error ends the import at 311, so 312 isn't
    // stored.
    EXPECT_EQ(tool(QStringLiteral("select group_concat(LocalID) from Students")), QStringLiteral("310"));
}

// The import in a child process, killed (SIGKILL) at random moments: the
// file stays sound and the import is stored whole or not at all.
TEST_F(ClassImportTest, AnImportKilledAtAnyMomentIsWholeOrAbsent)
{
    // Enough students for the import to take a measurable time, so that random delays can fall
    // inside it.
    constexpr int kStudents = 1500;
    constexpr int kKills = 12;
    QStringList lines;
    // Local IDs run from 7000 to 8499 and each NSN differs too, so no student is taken for
    // another. The LL is needed because 3000000000 doesn't fit a 32-bit int.
    for (int i = 0; i < kStudents; ++i)
        lines << s_line({{2, QString::number(7000 + i)}, {3, QString::number(3000000000LL + i)},
                         {5, QStringLiteral("Whanau %1").arg(i)}, {7, QStringLiteral("Kiri")}, {17, QStringLiteral("1/2/2008")}},
                        QStringLiteral("11K"));
    const QString exportFile = write_export(lines);
    // This process gives up its own connections first, leaving the file to the child and the tool.
    // A lock still held here could disturb both.
    db_.reset();
    basCV::release_database();
    const QStringList args = {QStringLiteral("class-import"), basCV::sDbpath, exportFile, QStringLiteral("11K|")};

    // Starts the import in a child process; returns once it has begun.
    auto start = [&](QProcess& child) {
        // Waits for the child to print "importing", so the delays below count from the start of
        // the import and not from the start of the process.
        child.start(QStringLiteral(CORVALE_YEAR_WRITER), args);
        QByteArray out;
        while (!out.contains("importing") && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        return out.contains("importing");
    };
    // A whole run first, to know how long the import takes.
    int whole = 0;
    {
        QProcess child;
        ASSERT_TRUE(start(child)) << child.readAllStandardError().constData();
        // Started after start() has returned, so it measures the same span from which the kill
        // delays are drawn.
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(child.waitForFinished(300000));
        whole = int(t.elapsed());
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();
        EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QString::number(kStudents));
    }
    // The tool prints the integrity result and the student count on one line with a bar between
    // them: "ok|0" for no import, "ok|1500" for a whole one.
    const QString absent = QStringLiteral("ok|0"), stored = QStringLiteral("ok|%1").arg(kStudents);
    ASSERT_EQ(tool(QStringLiteral("select (select * from pragma_integrity_check), count(*) from Students")), stored);

    for (int k = 0; k < kKills; ++k) {
        // Emptied before each round, so a full count can come only from this round's import.
        tool(QStringLiteral("delete from Students"));
        // bounded() leaves out its upper limit, so the + 1 makes the full duration a possible
        // delay.
        const int after = QRandomGenerator::global()->bounded(whole + 1);
        QProcess child;
        ASSERT_TRUE(start(child));
        // A child that ends within the delay isn't killed, and its import counts as a whole one.
        // After a kill the second wait makes sure the process is gone, and its file locks with it,
        // before the tool opens the file.
        if (!child.waitForFinished(after)) {
            child.kill();
            child.waitForFinished(30000);
        }
        // The tool finds the file as the next copy of the program would,
        // rolling back what a killed import left in its journal.
        const QString found = tool(QStringLiteral("select (select * from pragma_integrity_check), count(*) from Students"));
        // A part count such as "ok|700" fails, as does any integrity message. The delay is printed
        // because it is random and would otherwise be lost.
        EXPECT_TRUE(found == absent || found == stored) << "killed after " << after << " ms: " << found.toStdString();
    }
}
