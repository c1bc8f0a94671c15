// Standards results from the export file, from Classroom Manager and from
// an earlier export file, and [Missing_Standards]: the progress list and
// the touched tables after each run, the "NAME" ranking, the mends.
#include "imports/standards_results.h"

#include "imports/missing_standards.h"
#include "imports/progress_list.h"
#include "imports_fixture.h"

#include <QDir>

using imports_testing::kNull;
using imports_testing::s_line;

namespace {

// Runs an import against the year database and reads back the tables it touches as one text per
// row. Because a whole row becomes one string, a single comparison covers the result, the date and
// the code, and a Null that turned into empty text shows as a difference.
class ResultsTest : public imports_testing::ImportsTest {
protected:
    QStringList run_export()
    {
        // A new list for each run, so the lines returned belong to that run alone. The list dies
        // with this method, which is why its top is copied to a member first.
        imports::ProgressList list;
        imports::update_results_from_export(list);
        top_ = list.top();
        return list.lines();
    }
    // Rows come back in the order of their key, that is, the order in which the test added them,
    // so expected lists follow the add_unit calls.
    QStringList placement(std::int64_t student)
    {
        return rows(QStringLiteral("Select [Unit], [Version], [Result], [Date given], [Code] from [Placement units] "
                                   "where [Student ID] = ? order by [Id]"),
                    {db::Value(qint64(student))});
    }
    // Selects no [Code]: add_unit passes a code on for "Placement units" alone, so a course row is
    // compared by four values.
    QStringList course(std::int64_t student)
    {
        return rows(QStringLiteral("Select [Unit], [Version], [Result], [Date given] from [Student course units] "
                                   "where [Student ID] = ? order by [ID]"),
                    {db::Value(qint64(student))});
    }
    // Ordering by [ID] lets a test see whether a row was overwritten in place or added anew: an
    // overwritten row keeps its position, a new one comes at the end.
    QStringList missing()
    {
        return rows(QStringLiteral("Select [StudentNSN], [Standard], [Version], [Level], [Credits], [Result] from "
                                   "[Missing_Standards] order by [ID]"));
    }
    // Gives a standard its level and credits in [Units], where rows of [Missing_Standards] get
    // theirs. The title is a fixed text because no test here reads it.
    void add_units_row(const char* code, int version, int level, int credits)
    {
        sql(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits], [Title]) values (?, ?, ?, ?, 'T')"),
            {QString::fromLatin1(code), version, level, credits});
    }
    int top_ = 0;
};

// ---------------------------------------------------------------- from the export file

TEST_F(ResultsTest, ExportFileResultsByTheNameRanking)
{
    // The NSNs are chosen for the matching. The first is stored with a leading zero and must still
    // meet 123456789 in the file. 123456 is the beginning of two NSNs in the file and must meet
    // neither. The empty one and "0" must not be taken for the student record that has no NSN.
    const auto hemi = add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi"}, {"NSN", "0123456789"}});
    const auto prefix = add_student({{"Family name", "O'Brien"}, {"First names", "Siobhán"}, {"NSN", "123456"}});
    const auto longer = add_student({{"Family name", "Te Rangi-Walker"}, {"First names", "Mere"}, {"NSN", "1234567"}});
    const auto noNsn = add_student({{"Family name", "Leota"}, {"First names", "Tavita"}, {"NSN", ""}});
    const auto zero = add_student({{"Family name", "Zero"}, {"First names", "Z"}, {"NSN", "0"}});
    const char* const P = "Placement units";
    const char* const C = "Student course units";
    // Each unit is one case of stored against incoming result. A gives way to M and to E, while M
    // stays against A and X stays against E. Empty text takes X. A small x and a Y are both
    // replaced by N, so the small x does not rank as X does. N against n counts as equal, and Null
    // against an empty result stays Null.
    add_unit(P, hemi, "90857", "2", "A");
    add_unit(P, hemi, "91101", "1", "M");
    add_unit(P, hemi, "90000", "1", "E");
    add_unit(P, hemi, "24850", "3", "X");
    add_unit(P, hemi, "12345", "1", "");
    add_unit(P, hemi, "22222", "1", "x");
    add_unit(P, hemi, "33333", "1", "Y");
    add_unit(P, hemi, "44444", "1", "N");
    add_unit(P, hemi, "55555", "1", db::Value());
    add_unit(P, hemi, "66666", "1", "A");
    // The same unit under two versions: the file gives version 2, so version 1 must stay empty.
    add_unit(P, hemi, "77777", "1", "");
    add_unit(P, hemi, "77777", "2", "");
    // Stored as version 1 while the file says version 2. The result is still expected here, so
    // course units are matched without regard to the version, unlike the placement units above.
    add_unit(C, hemi, "90857", "1", "");
    add_unit(C, hemi, "88888", "1", "N");
    for (auto s : {prefix, longer, noNsn, zero})
        add_unit(P, s, "90857", "2", "");
    // 99999 is in [Units] but is no unit of the student, so its new row in [Missing_Standards]
    // should carry level 2 and credits 4.
    add_units_row("99999", 1, 2, 4);
    add_units_row("22000", 1, 3, 5);
    // A row already there with X and without level or credits. The file gives 22000 an empty
    // result, which must overwrite the X, and the same step fills in level 3 and credits 5 from
    // [Units].
    sql(QStringLiteral("Insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Result]) "
                       "values ('123456789', '22000', '1', 'X')"));
    // An R line belongs to the S line above it, so the order of the lines matters. The dates cover
    // a day first date, an ISO date, a one-digit day, no date and a text that is no date.
    write_export({
        QStringLiteral("H,KAMAR"),
        QStringLiteral("R,0,90857,2,E,1/1/2017"),   // before any student: nobody's
        s_line({{3, "123456789"}, {4, "Ngāta"}, {5, "Ngāta"}, {6, "Hēmi"}, {7, "Hemi"}}),
        QStringLiteral("R,1,90857,2,M,20/11/2017"),
        QStringLiteral("R,1,91101,1,A,20/11/2017"),
        QStringLiteral("R,1,90000,1,E,20/11/2017"),
        QStringLiteral("R,1,24850,3,E,20/11/2017"),
        QStringLiteral("R,1,12345,1,X,2017-11-21"),
        QStringLiteral("R,1,22222,1,N,"),
        QStringLiteral("R,1,33333,1,N,"),
        QStringLiteral("R,1,44444,1,n,"),
        QStringLiteral("R,1,55555,1,,"),
        QStringLiteral("R,1,66666,1,E,sometime"),
        QStringLiteral("R,1,77777,2, M ,1/12/2017"),
        QStringLiteral("R,1,88888,1,A,"),
        QStringLiteral("R,1,99999,1,A,"),
        QStringLiteral("R,1,11111,,A,"),
        QStringLiteral("R,1,22000,1,,"),
        QStringLiteral("R,1,31313"),                // short: no version, no result
        s_line({{3, "1234567"}, {4, "Te Rangi-Walker"}, {6, "Mere"}}),
        QStringLiteral("R,3,90857,2,A,"),
        s_line({{3, ""}, {4, "Leota"}, {6, "Tavita"}}),
        QStringLiteral("R,4,90857,2,A,"),
        QStringLiteral("F,1"),
    });
    // 90857 has two "Result changed" lines because both tables hold the unit: A to M in the
    // placement units, then empty to M in the course units. Results are listed as the file writes
    // them, spaces included. The student without an NSN gets a heading but no results below it,
    // and the lines H and F leave no trace.
    EXPECT_EQ(run_export(), QStringList({
                                "Checking Ngāta, Hēmi",
                                "     Checking standard : 90857 Result = M",
                                "          Result changed from A to M",
                                "          Result changed from  to M",
                                "     Checking standard : 91101 Result = A",
                                "     Checking standard : 90000 Result = E",
                                "     Checking standard : 24850 Result = E",
                                "     Checking standard : 12345 Result = X",
                                "          Result changed from  to X",
                                "     Checking standard : 22222 Result = N",
                                "          Result changed from x to N",
                                "     Checking standard : 33333 Result = N",
                                "          Result changed from Y to N",
                                "     Checking standard : 44444 Result = n",
                                "     Checking standard : 55555 Result = ",
                                "     Checking standard : 66666 Result = E",
                                "          Result changed from A to E",
                                "     Checking standard : 77777 Result =  M ",
                                "          Result changed from  to  M ",
                                "     Checking standard : 88888 Result = A",
                                "          Result changed from N to A",
                                "     Checking standard : 99999 Result = A",
                                "     Checking standard : 11111 Result = A",
                                "     Checking standard : 22000 Result = ",
                                "     Checking standard : 31313 Result = ",
                                "Checking Te Rangi-Walker, Mere",
                                "     Checking standard : 90857 Result = A",
                                "          Result changed from  to A",
                                "Checking Leota, Tavita",
                            }));
    EXPECT_EQ(top_, 0);
    // A date is stored along with a changed result and is brought to dd/mm/yyyy: 2017-11-21
    // becomes 21/11/2017 and 1/12/2017 becomes 01/12/2017. 91101 keeps its M and therefore its
    // empty date too, and "sometime" leaves the date of 66666 empty. The " M " of the list is
    // stored without its spaces.
    EXPECT_EQ(placement(hemi), QStringList({
                                   "90857|2|M|20/11/2017|<null>",
                                   "91101|1|M||<null>",
                                   "90000|1|E||<null>",
                                   "24850|3|X||<null>",
                                   "12345|1|X|21/11/2017|<null>",
                                   "22222|1|N||<null>",
                                   "33333|1|N||<null>",
                                   "44444|1|N||<null>",
                                   "55555|1|<null>||<null>",
                                   "66666|1|E||<null>",
                                   "77777|1|M|01/12/2017|<null>",
                                   "77777|2|||<null>",
                               }));
    // Version 1 stays as stored although the file said 2: the run writes the result and the date,
    // not the version.
    EXPECT_EQ(course(hemi), QStringList({"90857|1|M|20/11/2017", "88888|1|A|"}));
    EXPECT_EQ(placement(prefix), QStringList({"90857|2|||<null>"}));
    EXPECT_EQ(placement(longer), QStringList({"90857|2|A||<null>"}));
    EXPECT_EQ(placement(noNsn), QStringList({"90857|2|||<null>"}));
    EXPECT_EQ(placement(zero), QStringList({"90857|2|||<null>"}));
    // The seeded 22000 row comes first, as it was overwritten and not added again. The NSN is
    // stored without its leading zero. A standard not found in [Units] gets Null for level and
    // credits, while a missing version or result becomes empty text.
    EXPECT_EQ(missing(), QStringList({
                             "123456789|22000|1|3|5|",
                             "123456789|99999|1|2|4|A",
                             "123456789|11111||<null>|<null>|A",
                             "123456789|31313||<null>|<null>|",
                         }));

    // A second run replaces nothing more.
    const QByteArray before = dump();
    // dump() has closed the database, so this run opens it afresh. The rows added to
    // [Missing_Standards] by the first run must now be found, or the second dump would hold them
    // twice.
    const QStringList again = run_export();
    EXPECT_TRUE(again.filter(QStringLiteral("Result changed")).isEmpty()) << again.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dump(), before);
}

// Three ways to fail, each compared by a dump of the whole database: no file, a file in the old
// format, and an error while rows are being written.
TEST_F(ResultsTest, ExportFileThatCannotBeUsedChangesNothing)
{
    const auto id = add_student({{"Family name", "A"}, {"First names", "B"}, {"NSN", "1"}});
    add_unit("Placement units", id, "90857", "2", "");
    // Taken once the student and the unit are in, and used for the first two failures together,
    // since neither may change anything.
    const QByteArray before = dump();
    // No file: the message, and the database not even opened.
    ui::script::answer(ui::vbOK);
    // SetUp gives no export file and none has been written yet, so the run ends with its message
    // and an empty list.
    EXPECT_TRUE(run_export().isEmpty());
    EXPECT_EQ(ui::script::messages().value(0).left(40), QStringLiteral("You have indicated that you are using KA"));
    // A line of the old format after results that would apply.
    write_export({s_line({{3, "1"}, {4, "A"}, {6, "B"}}), QStringLiteral("R,1,90857,2,A,"), QStringLiteral("A,B,C")});
    ui::script::answer(ui::vbOK);
    // The old line is the last of the file, after a result that would fit the stored unit. An
    // empty list shows that the run turned the file down without reporting progress on the lines
    // before it.
    EXPECT_TRUE(run_export().isEmpty());
    EXPECT_EQ(ui::script::messages().value(1).left(40), QStringLiteral("To use this process you must use the new"));
    EXPECT_EQ(dump(), before);
    // A failure part-way undoes the run and says so.
    sql(QStringLiteral("Create trigger refuse before insert on [Missing_Standards] "
                       "begin select raise(abort, 'refused by the test'); end"));
    // The first result changes a stored unit. The second has no unit to go to, so it needs a row
    // in [Missing_Standards], where the trigger aborts. The error thus comes after a change has
    // been made.
    write_export({s_line({{3, "1"}, {4, "A"}, {6, "B"}}), QStringLiteral("R,1,90857,2,A,"), QStringLiteral("R,1,10000,1,A,")});
    // A new dump to compare with, because the trigger is itself part of the dumped text.
    const QByteArray withTrigger = dump();
    ui::script::answer(ui::vbOK);
    const QStringList lines = run_export();
    EXPECT_EQ(lines.value(2), QStringLiteral("          Result changed from  to A"));
    EXPECT_EQ(lines.last(), QStringLiteral("Nothing has been stored: the process was stopped by an error."));
    EXPECT_EQ(dump(), withTrigger);
}

// The results are written a block of rows at a time: a run that changes more
// rows than a block, some with a date given and some without, in both tables,
// stores every row's own result and date and leaves the others as they were.
TEST_F(ResultsTest, ManyChangedResultsEachStoredOnItsOwnRow)
{
    // Two students with the same units, so that an update that picks rows by unit alone would show
    // up in the second student's rows.
    const auto hemi = add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi"}, {"NSN", "123456789"}});
    const auto mere = add_student({{"Family name", "Te Rangi"}, {"First names", "Mere"}, {"NSN", "987654321"}});
    constexpr int kRows = 620;
    QStringList lines{QStringLiteral("H,KAMAR"), s_line({{3, "123456789"}, {4, "Ngāta"}, {6, "Hēmi"}})};
    // One transaction for more than 1,400 inserts, which SQLite would otherwise commit one by one.
    // It has to be committed before the run, which is to find the rows stored.
    db::Transaction tx(year());
    for (int i = 0; i < kRows; ++i) {
        const QString unit = QString::number(20000 + i);
        // Every seventh row starts with A and the others empty. The file gives E or M, both of
        // which rank above these, so each placement row of the first student changes.
        add_unit("Placement units", hemi, unit, "1", i % 7 == 0 ? QStringLiteral("A") : QString());
        // Rows 0, 3, 6 up to 618 also exist as course units, so the two tables change a different
        // number of rows.
        if (i % 3 == 0)
            add_unit("Student course units", hemi, unit, "1", "");
        add_unit("Placement units", mere, unit, "1", "");   // another student's row: untouched
        // Even rows get E and odd ones M; every fifth has no date. The day runs from 01 to 28,
        // which keeps it valid in November. Row 1 gives "R,1,20001,1,M,02/11/2017" and row 0 gives
        // "R,1,20000,1,E,".
        lines << QStringLiteral("R,1,%1,1,%2,%3").arg(unit, i % 2 ? QStringLiteral("M") : QStringLiteral("E"),
                                                      i % 5 == 0 ? QString() : QStringLiteral("%1/11/2017").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    }
    // A mark in the date column tells a date left alone from one overwritten with empty text:
    // where the file gives no date, 'kept' must survive the change of the result.
    sql(QStringLiteral("Update [Placement units] set [Date given] = 'kept' where [Student ID] = ?"),
        {db::Value(qint64(hemi))});
    tx.commit();
    write_export(lines);
    // Read before the run, to compare the second student's rows with themselves afterwards.
    const QStringList mereBefore = placement(mere);
    run_export();

    const QStringList stored = placement(hemi);
    // An assertion that stops the test, as the loop below indexes the list up to this size.
    ASSERT_EQ(stored.size(), kRows);
    for (int i = 0; i < kRows; ++i) {
        const QString unit = QString::number(20000 + i);
        const QString result = i % 2 ? QStringLiteral("M") : QStringLiteral("E");
        // The same rule by which the file was written, except that a row without a date expects
        // the mark: row 5 has "kept", row 6 has "07/11/2017".
        const QString date =
            i % 5 == 0 ? QStringLiteral("kept") : QStringLiteral("%1/11/2017").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(stored[i], QStringList({unit, "1", result, date, kNull}).join(QLatin1Char('|')));
    }
    const QStringList courses = course(hemi);
    // The number of multiples of 3 below kRows, rounded up: (620 + 2) / 3 gives 207, for the rows
    // 0 to 618.
    ASSERT_EQ(courses.size(), (kRows + 2) / 3);
    for (int k = 0; k < courses.size(); ++k) {
        // Course row k came from pass 3k of the loop above: k = 1 is unit 20003, an odd number and
        // so an M. The comparison ends at the bar after the result, which leaves the date out.
        const int i = 3 * k;
        EXPECT_TRUE(courses[k].startsWith(QStringLiteral("%1|1|%2|").arg(20000 + i).arg(i % 2 ? "M" : "E")))
            << courses[k].toStdString();
    }
    EXPECT_EQ(placement(mere), mereBefore);
}

// ---------------------------------------------------------------- from Classroom Manager

class ClassroomResultsTest : public ResultsTest {
protected:
    // The counterpart of run_export for a Classroom Manager folder. The year is passed on because
    // the same folder holds results of more than one year, and it picks which of them count.
    QStringList run_classroom(const QString& folder, int year = 2017)
    {
        imports::ProgressList list;
        imports::update_results_from_classroom(list, folder, year);
        top_ = list.top();
        return list.lines();
    }
    // The macro must expand to a string literal: it is joined to the path after it by the
    // compiler. The tests here read from this folder and write nothing to it.
    const QString folder_ = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
};

// Runs the same folder for 2017, then for 2016 on top of what 2017 stored, then for 2016 again, so
// the later expectations depend on the earlier runs.
TEST_F(ClassroomResultsTest, ResultsOfTheYearByTheNameRanking)
{
    const char* const P = "Placement units";
    const char* const C = "Student course units";
    const auto hemi = add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi"}, {"NSN", "0123456789"}});
    add_unit(P, hemi, "90857", "2", "");
    add_unit(P, hemi, "497", "8", "A");
    // The code is empty text here and Null in the rows around it. This row is expected to receive
    // a code although its E stands, while 24850 below, whose M stands too, keeps its Null code.
    add_unit(P, hemi, "91101", "1", "E", "");
    add_unit(P, hemi, "24850", "3", "M");
    add_unit(C, hemi, "90857", "2", "A");
    add_unit(C, hemi, "24850", "3", "");
    const auto siobhan = add_student({{"Family name", "O'Brien"}, {"First names", "Siobhán"}, {"NSN", "123456"}});
    // The result for this unit comes as a small a and is expected to be stored as it comes, not
    // turned into a capital.
    add_unit(P, siobhan, "90857", "2", "");
    add_unit(P, siobhan, "91101", "1", "N", "");
    add_unit(P, siobhan, "1234", "10", "");
    const auto mere = add_student({{"Family name", "Te Rangi-Walker"}, {"First names", "Mere"}, {"NSN", "1234567"}});
    add_unit(P, mere, "90857", "2", "");
    // Has a code of its own, which must not be replaced, and an M that must stay.
    add_unit(P, mere, "497", "8", "M", "X1");
    const auto jess = add_student({{"Family name", "Chen"}, {"First names", "Jess"}, {"NSN", "0000456123"}});
    // X as a stored result stays here as it does with the export file.
    add_unit(C, jess, "90857", "2", "X");
    add_unit(P, jess, "24850", "3", "A");
    const auto priya = add_student({{"Family name", "Patel"}, {"First names", "Priya"}, {"NSN", "0987654321"}});
    add_unit(P, priya, "90857", "2", "");
    const auto sione = add_student({{"Family name", "Taufa"}, {"First names", "Sione"}, {"NSN", "2345678901"}});
    // The same unit without a version and with version 3. The result belongs to version 3, so the
    // row without a version must stay empty and not take it.
    add_unit(P, sione, "24850", "", "");
    add_unit(P, sione, "24850", "3", "");
    // Has no result for 2017, which makes this the row to show that the year is respected: empty
    // after the first run, M after the run for 2016.
    const auto aroha = add_student({{"Family name", "Ngāta"}, {"First names", "Aroha"}, {"NSN", "4567890123"}});
    add_unit(P, aroha, "90857", "2", "");
    // No NSN is named, so nothing identifies the student to Classroom Manager. The list still
    // shows the student and the unit, but no result may arrive.
    const auto none = add_student({{"Family name", "Leota"}, {"First names", "Tavita"}});
    add_unit(P, none, "90857", "2", "");
    // Students come by family name and then first names, not in the order added. Below each name
    // the placement units come first and the course units after them, which is why 90857v2 and
    // 24850v3 appear twice for one student.
    EXPECT_EQ(run_classroom(folder_), QStringList({
        "Checking Chen, Jess",
        "   Checking result for 24850v3",
        "   Checking result for 90857v2",
        "Checking Leota, Tavita",
        "   Checking result for 90857v2",
        "Checking Ngāta, Aroha",
        "   Checking result for 90857v2",
        "Checking Ngāta, Hēmi",
        "   Checking result for 90857v2",
        "        Result changed from  to A",
        "   Checking result for 497v8",
        "   Checking result for 91101v1",
        "   Checking result for 24850v3",
        "   Checking result for 90857v2",
        "   Checking result for 24850v3",
        "        Result changed from  to A",
        "Checking O'Brien, Siobhán",
        "   Checking result for 90857v2",
        "        Result changed from  to a",
        "   Checking result for 91101v1",
        "   Checking result for 1234v10",
        "        Result changed from  to Y",
        "Checking Patel, Priya",
        "   Checking result for 90857v2",
        "Checking Taufa, Sione",
        "   Checking result for 24850v",
        "   Checking result for 24850v3",
        "        Result changed from  to A",
        "Checking Te Rangi-Walker, Mere",
        "   Checking result for 90857v2",
        "   Checking result for 497v8",
    }));
    EXPECT_EQ(top_, 0);
    // [Code] is filled along with a new result, and also where it was empty text beside a result
    // that stands. A Null code beside a result that stands remains Null. No [Date given] is
    // written by this import.
    EXPECT_EQ(placement(hemi), QStringList({"90857|2|A||8013", "497|8|A||<null>", "91101|1|E||8013", "24850|3|M||<null>"}));
    EXPECT_EQ(course(hemi), QStringList({"90857|2|A|", "24850|3|A|"}));
    EXPECT_EQ(placement(siobhan), QStringList({"90857|2|a||8013", "91101|1|N||8120", "1234|10|Y||8301"}));
    EXPECT_EQ(placement(mere), QStringList({"90857|2|||<null>", "497|8|M||X1"}));
    EXPECT_EQ(placement(jess), QStringList({"24850|3|A||<null>"}));
    EXPECT_EQ(course(jess), QStringList({"90857|2|X|"}));
    EXPECT_EQ(placement(priya), QStringList({"90857|2|||<null>"}));
    EXPECT_EQ(placement(sione), QStringList({"24850||||<null>", "24850|3|A||8120"}));
    EXPECT_EQ(placement(aroha), QStringList({"90857|2|||<null>"}));
    EXPECT_EQ(placement(none), QStringList({"90857|2|||<null>"}));

    // Results of another year are another year's: 2016 gives Aroha's M, and
    // Hēmi's M of 2016 ranks above the A stored.
    run_classroom(folder_, 2016);
    // The result that was passed over for 2017 arrives together with its code.
    EXPECT_EQ(placement(aroha), QStringList({"90857|2|M||8013"}));
    EXPECT_EQ(placement(hemi).value(0), QStringLiteral("90857|2|M||8013"));
    // A second run of the same year changes nothing.
    const QByteArray before = dump();
    run_classroom(folder_, 2016);
    EXPECT_EQ(dump(), before);
}

// The first folder holds a cm.mdb that is a different database; the second does not exist. Both
// must end in one error report and leave the list and the database as they were.
TEST_F(ClassroomResultsTest, AFileWithoutTheTablesChangesNothing)
{
    const auto id = add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi"}, {"NSN", "0123456789"}});
    add_unit("Placement units", id, "90857", "2", "");
    QDir().mkpath(path(QStringLiteral("other")));
    // Copied under the name the import looks for, so that the file opens and the failure comes
    // from its contents.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/nwind.mdb"), path(QStringLiteral("other/cm.mdb"))));
    const QByteArray before = dump();
    for (const QString& folder : {path(QStringLiteral("other")), path(QStringLiteral("nowhere"))}) {
        // Emptied on each pass so that the count below is that of one folder; the observer set in
        // SetUp goes on adding to the same list.
        reports_.clear();
        ui::script::answer(ui::vbOK);
        imports::ProgressList list;
        // A line from before the run shows that a failed run neither clears the list nor adds to
        // it.
        list.add(QStringLiteral("an earlier run's line"));
        imports::update_results_from_classroom(list, folder, 2017);
        EXPECT_EQ(list.lines(), QStringList{QStringLiteral("an earlier run's line")});
        ASSERT_EQ(reports_.size(), 1);
        // The report has to name what was not found: a table, or the file itself. Either is
        // accepted for either folder.
        EXPECT_TRUE(reports_[0].contains(QStringLiteral("Cells5")) || reports_[0].contains(QStringLiteral("cm.mdb")))
            << reports_[0].toStdString();
    }
    EXPECT_EQ(dump(), before);
}

// ---------------------------------------------------------------- from an earlier export file

TEST_F(ResultsTest, EarlierFileFillsEmptyResultsAndKeepsTheRest)
{
    const char* const P = "Placement units";
    const char* const C = "Student course units";
    const auto jess = add_student({{"Family name", "Chen"}, {"First names", "Jess"}, {"NSN", "0000456123"}});
    add_unit(P, jess, "90857", "2", "");
    const auto hemi = add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi"}, {"NSN", "0123456789"}});
    add_unit(P, hemi, "90857", "2", "");
    add_unit(P, hemi, "91101", "1", "X");
    // The file has this standard as version 8. The versions differ, so the unit stays empty and
    // the result goes to [Missing_Standards].
    add_unit(P, hemi, "497", "7", "");
    // Has two possible sources: an N already in [Missing_Standards] and an E in the file. The
    // stored N is expected to win.
    add_unit(P, hemi, "12345", "1", "");
    add_unit(C, hemi, "24850", "3", "");
    // The same unit as the first placement row. Once the placement row has taken the result, this
    // one is expected to stay empty, unlike in the run from the current export file, which fills
    // both tables.
    add_unit(C, hemi, "90857", "2", "");
    const auto siobhan = add_student({{"Family name", "O'Brien"}, {"First names", "Siobhán"}, {"NSN", "123456"}});
    add_unit(P, siobhan, "90857", "2", "");
    // Has no units, so the one result in the file becomes a new row. 90857 is not in [Units], so
    // its credits are unknown and the student gets a message.
    const auto mere = add_student({{"Family name", "Te Rangi-Walker"}, {"First names", "Mere"}, {"NSN", "1234567"}});
    // No NSN. Neither the stored row under NSN '0' nor the file's record with an empty NSN may
    // give this student a result.
    const auto tavita = add_student({{"Family name", "Leota"}, {"First names", "Tavita"}});
    add_unit(P, tavita, "90857", "2", "");
    add_units_row("99999", 1, 2, 4);
    sql(QStringLiteral("Insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Level], [Credits], "
                       "[Result]) values ('123456789', '12345', '1', '1', '2', 'N'), ('0', '90857', '2', '', '', 'E')"));
    // Written as bytes so that the UTF-8 is exact: C4 81 is ā and C4 93 is ē. A hex escape takes
    // in every hex digit that follows, which works here because the next letters are t and m. The
    // records are not in name order, and the line for 99999 has spaces around its fields.
    const QString file = write_file(
        QStringLiteral("tarnwick2016.csv"),
        "H,KAMAR\r\n"
        "S,1,123456789,Ng\xC4\x81ta,Ng\xC4\x81ta,H\xC4\x93mi,H\xC4\x93mi,,,,,,12\r\n"
        "R,1,90857,2,A,1/11/2016\r\n"
        "R,1,91101,1,E,1/11/2016\r\n"
        "R,1,24850,3,M,1/11/2016\r\n"
        "R,1,497,8,A,1/11/2016\r\n"
        "R,1,12345,1,E,1/11/2016\r\n"
        "R,1, 99999 , 1 , A ,1/11/2016\r\n"
        "S,2,1234567,Te Rangi-Walker,,Mere\r\n"
        "R,2,90857,2,E,1/11/2016\r\n"
        "S,3,456123,Chen,,Jess\r\n"
        "R,3,90857,2,N,1/11/2016\r\n"
        "S,4,,Leota,,Tavita\r\n"
        "R,4,90857,2,M,1/11/2016\r\n");
    // One answer for each message expected: two about credits and the closing "All done".
    for (int i = 0; i < 3; ++i)
        ui::script::answer(ui::vbOK);
    imports::ProgressList list;
    list.add(QStringLiteral("an earlier line"));
    imports::import_earlier_results(list, file);
    // The order is that of the students in the database, not of the file. A student record is cut
    // to its first 30 characters, so "Mere" is left as "M", while result lines are shown whole. A
    // student whose NSN is not in the file has the name alone.
    EXPECT_EQ(list.lines(), QStringList({
                                "an earlier line",
                                "Chen, Jess",
                                "S,3,456123,Chen,,Jess",
                                "     R,3,90857,2,N,1/11/2016",
                                "Leota, Tavita",
                                "Ngāta, Hēmi",
                                "S,1,123456789,Ngāta,Ngāta,Hēmi",
                                "     R,1,90857,2,A,1/11/2016",
                                "     R,1,91101,1,E,1/11/2016",
                                "     R,1,24850,3,M,1/11/2016",
                                "     R,1,497,8,A,1/11/2016",
                                "     R,1,12345,1,E,1/11/2016",
                                "     R,1, 99999 , 1 , A ,1/11/2016",
                                "O'Brien, Siobhán",
                                "Te Rangi-Walker, Mere",
                                "S,2,1234567,Te Rangi-Walker,,M",
                                "     R,2,90857,2,E,1/11/2016",
                            }));
    // The first student named had two rows added, 497 and 99999, but the credits of 99999 are
    // known from [Units], so the message counts one.
    EXPECT_EQ(ui::script::messages(),
              QStringList({"This student (Ngāta, Hēmi) had 1 standards added for which the number of credits was not "
                           "able to be identified.\rThis information can be added by visiting the student's screen on "
                           "the 'Missing standards' tab.",
                           "This student (Te Rangi-Walker, Mere) had 1 standards added for which the number of credits "
                           "was not able to be identified.\rThis information can be added by visiting the student's "
                           "screen on the 'Missing standards' tab.",
                           "All done"}));
    // The result is filled in but the date in the file is not: [Date given] stays empty. The X of
    // 91101 further down stays as well, since this import fills empty results and does no ranking.
    EXPECT_EQ(placement(jess), QStringList({"90857|2|N||<null>"}));
    EXPECT_EQ(placement(hemi), QStringList({"90857|2|A||<null>", "91101|1|X||<null>", "497|7|||<null>",
                                            "12345|1|N||<null>"}));
    EXPECT_EQ(course(hemi), QStringList({"24850|3|M|", "90857|2||"}));
    EXPECT_EQ(placement(siobhan), QStringList({"90857|2|||<null>"}));
    EXPECT_EQ(placement(tavita), QStringList({"90857|2|||<null>"}));
    // The two seeded rows come first and unchanged, so the E for 12345 did not replace the N. New
    // rows have empty text for an unknown level and credits, where the run from the current export
    // file stores Null. 99999 has lost its spaces.
    EXPECT_EQ(missing(), QStringList({
                             "123456789|12345|1|1|2|N",
                             "0|90857|2|||E",
                             "123456789|497|8|||A",
                             "123456789|99999|1|2|4|A",
                             "1234567|90857|2|||E",
                         }));
    (void)mere;

    // Again: the rows stored last time are found; nothing new is stored.
    ui::script::answer(ui::vbOK);
    // A single answer is given for this run: without new rows there is no message about credits,
    // only the closing one.
    const QByteArray before = dump();
    imports::ProgressList again;
    imports::import_earlier_results(again, file);
    EXPECT_EQ(ui::script::messages().last(), QStringLiteral("All done"));
    EXPECT_EQ(dump(), before);
}

// Stored rows of [Missing_Standards] are a source of results in their own right, so a file that is
// not there does not end the run.
TEST_F(ResultsTest, EarlierFileThatIsNotThereStillUsesTheStoredRows)
{
    const auto hemi = add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi"}, {"NSN", "123456789"}});
    add_unit("Placement units", hemi, "12345", "1", "");
    sql(QStringLiteral("Insert into [Missing_Standards] ([StudentNSN], [Standard], [Version], [Result]) "
                       "values ('123456789', '12345', '1', 'M')"));
    ui::script::answer(ui::vbOK);
    imports::ProgressList list;
    imports::import_earlier_results(list, path(QStringLiteral("gone.csv")));
    // The name without any S or R line, as there was no file to take them from.
    EXPECT_EQ(list.lines(), QStringList{QStringLiteral("Ngāta, Hēmi")});
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("All done")});
    EXPECT_EQ(placement(hemi), QStringList({"12345|1|M||<null>"}));
    // The row stays after its result has been used, and its Null level and credits are not
    // touched.
    EXPECT_EQ(missing(), QStringList({"123456789|12345|1|<null>|<null>|M"}));
}

// The run goes by name, so the first student's result is applied before the second one's standard
// needs a new row and meets the trigger. The dump then has to show the first result undone.
TEST_F(ResultsTest, EarlierFileErrorStoresNothingAndTellsNothingElse)
{
    const auto hemi = add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi"}, {"NSN", "123456789"}});
    add_unit("Placement units", hemi, "90857", "2", "");
    add_student({{"Family name", "Zed"}, {"First names", "Z"}, {"NSN", "5"}});
    sql(QStringLiteral("Create trigger refuse before insert on [Missing_Standards] "
                       "begin select raise(abort, 'refused by the test'); end"));
    // Student records may end after the NSN, as that field alone is enough to find the student.
    const QString file = write_file(QStringLiteral("old.csv"), "S,1,123456789\r\nR,1,90857,2,A,\r\n"
                                                              "S,2,5\r\nR,2,11111,1,A,\r\n");
    const QByteArray before = dump();
    ui::script::answer(ui::vbOK);   // the error report alone: no credits message, no "All done"
    imports::ProgressList list;
    imports::import_earlier_results(list, file);
    EXPECT_EQ(list.lines().last(), QStringLiteral("Nothing has been stored: the process was stopped by an error."));
    EXPECT_EQ(ui::script::messages().size(), 1);
    EXPECT_EQ(dump(), before);
}

// ---------------------------------------------------------------- [Missing_Standards]

TEST_F(ResultsTest, MissingStandardsFindLevelAndCreditsByVersionNumber)
{
    // Versions 2 and 10 of one standard, with different credits, tell a comparison by number from
    // one by text: "02", "2.0" and "+2" all mean 2, while "1" must not match the start of 10.
    add_units_row("90857", 2, 1, 4);
    add_units_row("90857", 10, 3, 6);
    imports::MissingStandards m(year());
    const std::pair<const char*, const char*> cases[] = {
        {"2", "4"},   {" 2 ", "4"}, {"02", "4"},  {"2.0", "4"}, {"+2", "4"}, {"10", "6"}, {"010", "6"},
        {"1", ""},    {"20", ""},   {"0", ""},    {"", ""},     {"two", ""}, {"2a", ""},
    };
    for (const auto& [version, credits] : cases) {
        const imports::UnitFacts u = m.unit(QStringLiteral("90857"), QString::fromLatin1(version));
        EXPECT_EQ(u.credits, QString::fromLatin1(credits)) << version;
        // *credits is the first character of the expected text, so an empty one stands for "not
        // found". The facts must then say so themselves, and not just have empty credits.
        EXPECT_EQ(u.known, *credits != 0) << version;
    }
}

TEST_F(ResultsTest, ManyNewMissingStandardsKeepTheirOrderAndTheirLaterResults)
{
    // More new rows than are added at once, a result given again to a row
    // already added and to one not yet added, and a row stored by the tab's
    // way in between.
    {
        // The block ends before the table is read, so rows that m still holds back have to be
        // stored by the time it is destroyed.
        imports::MissingStandards m(year());
        for (int i = 1; i <= 250; ++i) {
            m.store_result(QString::number(i), QStringLiteral("90857"), QStringLiteral("2"), QStringLiteral("N"));
            // Written by the other method while earlier rows may still be waiting. Its key must
            // fall between those of 120 and 121, so the waiting rows have to go in first.
            if (i == 120)
                m.store({QStringLiteral("999"), QStringLiteral("91000"), QStringLiteral("1"), QStringLiteral("1"),
                         QStringLiteral("3"), QStringLiteral("A")});
        }
        m.store_result(QStringLiteral("5"), QStringLiteral("90857"), QStringLiteral("2"), QStringLiteral("E"));
        m.store_result(QStringLiteral("249"), QStringLiteral("90857"), QStringLiteral("2"), QStringLiteral("M"));
        // Asked while m is still in use: the answer must include the row, waiting or stored, with
        // its latest result and without a second copy.
        ASSERT_EQ(m.of_student(QStringLiteral("249")).size(), 1u);
        EXPECT_EQ(m.of_student(QStringLiteral("249"))[0].result, QStringLiteral("M"));
    }
    QStringList expected;
    for (int i = 1; i <= 250; ++i) {
        expected << QStringLiteral("%1|90857|2|N").arg(i);
        if (i == 120)
            expected << QStringLiteral("999|91000|1|A");
    }
    // NSN 5 is at index 4. For 249 the index is 249 and not 248, because the row of 999 comes
    // before it.
    expected[4] = QStringLiteral("5|90857|2|E");
    expected[249] = QStringLiteral("249|90857|2|M");
    EXPECT_EQ(rows(QStringLiteral("Select [StudentNSN], [Standard], [Version], [Result] from [Missing_Standards] "
                                  "order by [ID]")),
              expected);
    // 250 rows and the one in between make 251. The span of the keys equals the count, so no key
    // was used up by a row that was replaced or added twice.
    EXPECT_EQ(rows(QStringLiteral("Select max([ID]) - min([ID]) + 1, count(*) from [Missing_Standards]")),
              QStringList({"251|251"}));
}

TEST_F(ResultsTest, MissingStandardsRowIdentityAndWidths)
{
    add_units_row("90857", 2, 1, 4);
    {
        imports::MissingStandards m(year());
        // One row a normalised NSN, standard and version.
        m.store({QStringLiteral("0123456789"), QStringLiteral("90857"), QStringLiteral("2"), {}, {}, QStringLiteral("A")});
        // The same row as the call before, since the leading zero does not count: it overwrites A
        // with M and fills in the level and credits. Version 3 in the next call makes a row of its
        // own.
        m.store({QStringLiteral("123456789"), QStringLiteral("90857"), QStringLiteral("2"), QStringLiteral("1"),
                 QStringLiteral("4"), QStringLiteral("M")});
        m.store({QStringLiteral("123456789"), QStringLiteral("90857"), QStringLiteral("3"), {}, {}, QStringLiteral("E")});
        // Too long for the columns: cut, not refused.
        m.store({QStringLiteral("1"), QStringLiteral("1234567"), QStringLiteral("123"), QStringLiteral("100"),
                 QStringLiteral("100"), QStringLiteral("NA")});
        // A result from the export file: no ranking, "X" overwritten, level
        // and credits from [Units] when empty; a version that is no number
        // finds nothing there.
        m.store_result(QStringLiteral(" 123456789"), QStringLiteral("90857"), QStringLiteral("3"), QStringLiteral("X"));
        // An empty result replaces the X stored by the line before, so the last result given
        // counts whatever it is. The space before the NSN in that line does not make another row.
        m.store_result(QStringLiteral("123456789"), QStringLiteral("90857"), QStringLiteral("3"), QString());
        // "02" finds version 2 in [Units] by its number, but the row keeps the version as it was
        // written.
        m.store_result(QStringLiteral("7"), QStringLiteral("90857"), QStringLiteral("02"), QStringLiteral("A"));
        m.store_result(QStringLiteral("7"), QStringLiteral("90857"), QStringLiteral("two"), QStringLiteral("A"));
        // Two rows, versions 2 and 3, found through an NSN with two leading zeros: the lookup
        // normalises its argument just as storing does.
        EXPECT_EQ(m.of_student(QStringLiteral("00123456789")).size(), 2u);
        EXPECT_EQ(m.unit(QStringLiteral("90857"), QStringLiteral("2.0")).credits, QStringLiteral("4"));
    }
    // The third row shows the widths: 1234567 is cut to 12345, 123 to 12, 100 to 10 and NA to N.
    // Version 3 has empty text for level and credits because store() was given none, whereas the
    // last row, made by store_result() with nothing found, has Null.
    EXPECT_EQ(missing(), QStringList({
                             "123456789|90857|2|1|4|M",
                             "123456789|90857|3|||",
                             "1|12345|12|10|10|N",
                             "7|90857|02|1|4|A",
                             "7|90857|tw|<null>|<null>|A",
                         }));
}

}  // namespace
