// The students window's Achievement summary and Pathways Summary pages: the
// summary built from the year database (with its clean-up of rows whose
// placement or course is gone), the result edits stored by their links, the
// summary as a PDF file, and the pathways page's gathering, views, printing
// and PDF output as the user drives them.
#include "students/students_fixture.h"

#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "students/courses/student_courses.h"
#include "students/pathways/achievement_summary.h"
#include "students/pathways/pathways.h"
#include "support/pdf_overlap.h"
#include "support/year_out_of_reach.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

using namespace students_testing;

namespace {

// Starts an external program and returns what it printed, waiting at most 60 seconds. A tool that
// cannot start or prints nothing gives an empty string, so a test that wants some text absent
// should also look for text known to be in the same output.
QString run_tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The ground both sets of page tests stand on: one student, Ngata, with placement 40 and course 5
// as the only owners there are. The helpers insert rows straight into the year file, so call them
// before the page is built. A row naming placement 41 or course 6 is thereby an orphan.
class SummaryPagesTest : public StudentsTest {
protected:
    void SetUp() override
    {
        StudentsTest::SetUp();
        // The preferred name Hemi is what the captions show, not the stored first names Hemi
        // Wiremu. The number is stored with its leading zero, while the export written in
        // PathwaysPageTest gives it without.
        ngata_ = add_student(QStringLiteral("Ngata"), QStringLiteral("Hemi Wiremu"),
                             {{"Preferred", QStringLiteral("Hemi")}, {"NSN", QStringLiteral("0123456789")}});
        // The doubled apostrophe is SQL quoting: the stored title is Cafe O'Neill, and the summary
        // must show it with a single one.
        sql(QStringLiteral("insert into [Placements] ([ID], [Student ID], [Title]) values (40, ?, 'Cafe O''Neill')"), {ngata_});
        sql(QStringLiteral("insert into [Courses] ([ID], [Course]) values (5, 'Barista')"));
    }

    // Placement units and course units of the student: (Id, owner, unit,
    // version, title, level, credits, result).
    void placement_unit(int id, const db::Value& placement, const char* unit, const char* version, const char* level,
                        const char* credits, const char* result)
    {
        // The placement is a db::Value rather than a number so that a test can also store a null.
        // Level and credits come as text, which lets a test store an empty credit or a level such
        // as 2.5. The title is the same in each row.
        sql(QStringLiteral("insert into [Placement units] ([Id], [Student ID], [Placement ID], [Unit], [Version], [Title], "
                           "[Level], [Credits], [Result]) values (?, ?, ?, ?, ?, 'Title', ?, ?, ?)"),
            {id, ngata_, placement, unit, version, level, credits, result});
    }
    // Ids are counted per table, so a course unit and a placement unit may both be 7. The summary
    // keeps them apart by the link in its last column, CU7 against PU7.
    void course_unit(int id, const db::Value& course, const char* unit, const char* version, const char* level,
                     const char* credits, const char* result)
    {
        sql(QStringLiteral("insert into [Student course units] ([Id], [Student ID], [Course ID], [Unit], [Version], "
                           "[Title], [Level], [Credits], [Result]) values (?, ?, ?, ?, ?, 'Title', ?, ?, ?)"),
            {id, ngata_, course, unit, version, level, credits, result});
    }
    // An outcome hangs on a course and has no credits. In the outcomes grid its last column holds
    // the bare Id, with no letters before it.
    void outcome(int id, const db::Value& course, const char* name, const char* abbreviation, const char* result)
    {
        sql(QStringLiteral("insert into [Student course others] ([Id], [Student ID], [Course ID], [Certificate], "
                           "[Abbreviation], [Result]) values (?, ?, ?, ?, ?, ?)"),
            {id, ngata_, course, name, abbreviation, result});
    }

    // Gives one string for each row below the heading, so a grid with nothing but its heading
    // gives an empty list. Empty cells keep their bars: a blank row read over ten columns is nine
    // bars in a line.
    static QStringList grid_rows(ui::FlexGrid* g, int cols)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < cols; ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // A click on a cell, then the editor's text replaced and Enter.
    static void edit_cell(ui::FlexGrid* g, int row, int col, const QString& text)
    {
        // The target is the widget and the point in it to click for that cell; there is no widget
        // when the cell is out of view. The cell must therefore be in view before this helper is
        // used on it.
        const auto t = g->target(row, col);
        ASSERT_TRUE(t.widget) << "cell " << row << "," << col << " not in view";
        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
        // The click itself must have opened the editor; the cast gives null both for no editor and
        // for one that is not a line edit. A failed ASSERT here ends this helper, not the test
        // that called it.
        auto* e = qobject_cast<QLineEdit*>(g->editor());
        ASSERT_TRUE(e) << "no editor on " << row << "," << col << " row " << g->Row() << " col " << g->Col() << " mouse "
                       << g->MouseRow() << "," << g->MouseCol() << " enabled " << g->isEnabled() << " editor "
                       << (g->editor() ? g->editor()->metaObject()->className() : "none");
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Return);
        // Callers read the grid, the file and the message list straight after this returns, so
        // whatever Return has set going must be handled by then.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Brings the tab to the front first and picks the student second, so the page is filled by the
    // pick. By their use in these tests, tab 1 holds the placements, 3 the achievement summary and
    // 5 the pathways.
    HookedStudents* open_on_ngata(int tab)
    {
        HookedStudents* w = open_students();
        w->show_tab(tab);
        pick(w, QStringLiteral("Ngata"));
        return w;
    }

    // Set in SetUp once the student is stored; the row helpers bind it as [Student ID], so they
    // cannot be used before that.
    std::int64_t ngata_ = 0;
};

// ================================================================ the achievement summary

TEST_F(SummaryPagesTest, TheSummaryListsCountsAndTidies)
{
    // The one standard that is listed from the placement side. Its Id 7 is used again for a course
    // unit and an outcome, so a clean-up or a listing that confused the tables would show in the
    // counts below.
    placement_unit(7, 40, "12345", "1", "2", "10", "M");
    placement_unit(8, 41, "22222", "1", "2", "5", "A");            // its placement is gone
    // A placement of -999 is not treated as a gone placement: the row is left out of the list but
    // stays in the file, as does the null one that follows.
    placement_unit(9, -999, "33333", "1", "2", "5", "A");          // attached to none
    placement_unit(10, db::Value(), "44444", "1", "2", "5", "A");  // no placement ID
    placement_unit(11, 40, "12345", "1", "2", "10", "A");          // shown already
    course_unit(7, 5, "90000", "2", "3", "5", "");
    course_unit(12, 6, "55555", "1", "2", "5", "A");               // its course is gone
    // The same standard as placement unit 7, reached through the course. It is neither listed
    // again nor counted, so its 10 credits do not make the level 2 total 20, yet its row is kept.
    course_unit(14, 5, "12345", "1", "2", "10", "E");              // the placement's standard
    course_unit(15, 5, "20000", "1", "6", "4", "A");
    course_unit(16, 5, "30000", "1", "1", "", "N");
    course_unit(17, 5, "40000", "1", "1", "3", "X");
    // Two odd values in one row: a level between two whole ones, whose 3 credits go into no total,
    // and a small "a", which is shown as stored and gains no credits.
    course_unit(18, 5, "50000", "1", "2.5", "3", "a");
    outcome(7, 5, "First aid", "FA", "Y");
    outcome(8, 6, "Gone", "G", "Y");
    // Outcomes differ from placement units here: one with course -999 is deleted along with the
    // orphan of course 6, and only 7 and the one with a null course are left.
    outcome(9, -999, "None", "N", "Y");
    outcome(10, db::Value(), "No course", "NC", "Y");

    HookedStudents* w = open_on_ngata(3);
    EXPECT_EQ(w->lbl14_2->text(), QStringLiteral("Hemi Ngata is pursuing the following units standards and other outcomes."));
    // The columns are unit, version, title, level, credits, owner, result, credits gained and
    // link. Placement units come before course units. The gained column is filled for M and A but
    // is empty for N, X, the small "a" and no result.
    EXPECT_EQ(grid_rows(w->vsfSummary, 9),
              (QStringList{"12345|1|Title|2|10|Cafe O'Neill|M|10|PU7", "90000|2|Title|3|5|Barista|||CU7",
                           "20000|1|Title|6|4|Barista|A|4|CU15", "30000|1|Title|1||Barista|N||CU16",
                           "40000|1|Title|1|3|Barista|X||CU17", "50000|1|Title|2.5|3|Barista|a||CU18"}));
    // The columns go in pairs by level, credits listed and then credits achieved. Level 1 lists 0,
    // since 30000 has no credits and the X of 40000 is left out; level 2 lists and achieves the 10
    // of 12345; level 3 lists the 5 of 90000 with none achieved. Level 6 has no column, so 20000
    // adds nothing.
    EXPECT_EQ(grid_rows(w->vsfCreds, 10), QStringList{"0||10|10|5|||||"});
    EXPECT_EQ(grid_rows(w->vsfOthers, 5), QStringList{"First aid|FA|Barista|Y|7"});
    EXPECT_EQ(w->vsfSummary->TextMatrix(0, 5), QStringLiteral("Placement/course"));
    // Zero width hides the link column while its text stays readable, which is how an edited row
    // is led back to its record.
    EXPECT_EQ(w->vsfSummary->ColWidth(8), 0);
    EXPECT_EQ(w->vsfOthers->ColWidth(4), 0);
    EXPECT_EQ(w->vsfSummary->Row(), -1);
    // The row of 40000 holds an X and must still have no colour of its own: the colour comes when
    // an X is typed, not when the page is built.
    for (int r = 1; r < w->vsfSummary->Rows(); ++r)
        EXPECT_EQ(w->vsfSummary->CellBackColor(r, 6), 0u);

    // The rows of gone placements and courses are deleted; the others stay.
    EXPECT_EQ(sqlite3(QStringLiteral("select group_concat(Id) from (select Id from [Placement units] order by Id)")), QStringLiteral("'7,9,10,11'"));
    EXPECT_EQ(sqlite3(QStringLiteral("select group_concat(Id) from (select Id from [Student course units] order by Id)")),
              QStringLiteral("'7,14,15,16,17,18'"));
    EXPECT_EQ(sqlite3(QStringLiteral("select group_concat(Id) from (select Id from [Student course others] order by Id)")), QStringLiteral("'7,10'"));
    // The orphan must really be gone from the table, not left there under the student number
    // -9999.
    EXPECT_EQ(sqlite3(QStringLiteral("select count(*) from [Placement units] where [Student ID] = -9999")),
              QStringLiteral("0"));
}

TEST_F(SummaryPagesTest, AStudentWithoutStandards)
{
    HookedStudents* w = open_on_ngata(3);
    EXPECT_EQ(w->vsfSummary->Rows(), 1);
    EXPECT_EQ(w->vsfOthers->Rows(), 1);
    // The credits grid differs from the other two: it keeps one row below its heading even with
    // nothing to count, and its ten cells are blank rather than 0.
    EXPECT_EQ(grid_rows(w->vsfCreds, 10), QStringList{"|||||||||"});
    // With no family name on the window.
    w->txtName->clear();
    // Builds the page again from the window as it stands. The heading goes by the name box, so
    // with that empty it falls back to "The student", although Ngata was the one picked.
    w->display_units_and_certs();
    EXPECT_EQ(w->lbl14_2->text(), QStringLiteral("The student is pursuing the following units standards and other outcomes."));
}

// The form emptied for a new student, or after a student is deleted, shows
// none of the student's standards, credits or outcomes on the summary tab.
TEST_F(SummaryPagesTest, AnEmptiedFormShowsNoStandardsOfTheStudentBefore)
{
    placement_unit(7, 40, "12345", "1", "2", "10", "M");
    outcome(7, 5, "First aid", "FA", "Y");
    HookedStudents* w = open_on_ngata(3);
    // Two rows are the heading and one standard. Without this check the test could pass on a page
    // that had never been filled.
    ASSERT_EQ(w->vsfSummary->Rows(), 2);
    w->cmdAddnew_Click();
    EXPECT_EQ(w->vsfSummary->Rows(), 1);
    EXPECT_EQ(w->vsfOthers->Rows(), 1);
    EXPECT_EQ(grid_rows(w->vsfCreds, 10), QStringList{"|||||||||"});
}

// The summary that cannot be read as its tab comes to the front (the year
// file held): told once, and the heading and the grids stay as they were,
// the design heading before any student is shown, the student's own after.
TEST_F(SummaryPagesTest, ASummaryThatCannotBeReadLeavesThePageAsItWas)
{
    placement_unit(7, 40, "12345", "1", "2", "10", "M");
    outcome(7, 5, "First aid", "FA", "Y");
    for (bool student : {false, true}) {
        SCOPED_TRACE(student ? "the student shown" : "no student shown");
        HookedStudents* w = open_students();
        if (student)
            pick(w, QStringLiteral("Ngata"));
        // Reads the page anew at each call, so the same lambda gives the state before and the
        // state after for comparison.
        const auto shown = [&] {
            return QStringList{w->lbl14_2->text()} + grid_rows(w->vsfSummary, 9) + grid_rows(w->vsfCreds, 10) +
                   grid_rows(w->vsfOthers, 5);
        };
        const QStringList before = shown();
        // In the second round the student's own heading is already there although the summary tab
        // has not yet been brought forward: picking her fills the page, and showing the tab reads
        // the file again.
        ASSERT_EQ(before[0], student ? QStringLiteral("Hemi Ngata is pursuing the following units standards and other outcomes.")
                                     : QStringLiteral("Student  is taking the following standards"));
        {
            // The file is held for as long as this object lives, so the inner block sets how long.
            // The tab must be shown and the telling checked inside it; the next round opens its
            // window with the file free again.
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            w->show_tab(3);
            QCoreApplication::processEvents();
            away.told_once(w);
        }
        EXPECT_EQ(shown(), before);
    }
}

TEST_F(SummaryPagesTest, ResultEditsAreStoredByTheirLinks)
{
    // This row and the course unit below share Id 7 on purpose: an edit that went by the number
    // alone, without the table its link names, would also change or hit the wrong one.
    placement_unit(7, 40, "12345", "1", "2", "10", "M");
    course_unit(7, 5, "90000", "2", "3", "5", "");
    // 89999 is the last number below the achievement standards, which start at 90000, so rows 2
    // and 3 of the grid stand on either side of the limit for the letter E.
    course_unit(8, 5, "89999", "2", "3", "5", "N");
    outcome(7, 5, "First aid", "FA", "");
    HookedStudents* w = open_on_ngata(3);
    ui::FlexGrid* g = w->vsfSummary;
    // The answer comes back quoted as SQL would write it, so an empty result reads as two
    // apostrophes and can be told from a null.
    const auto stored = [&](const char* table, int id) {
        return sqlite3(QStringLiteral("select Result from [%1] where Id = %2").arg(QLatin1String(table)).arg(id));
    };
    // The credit totals count each result as it is stored.
    const auto totals = [&] { return grid_rows(w->vsfCreds, 10).join(QString()); };
    // Level 2 has 10 listed and 10 achieved from the M. Level 3 lists 10, the 5 of 90000 and the 5
    // of 89999, and has none achieved, as one has no result and the other an N.
    EXPECT_EQ(totals(), QStringLiteral("||10|10|10|||||"));

    edit_cell(g, 1, 6, QStringLiteral("a"));
    EXPECT_EQ(g->TextMatrix(1, 6), QStringLiteral("A"));
    EXPECT_EQ(g->TextMatrix(1, 7), QStringLiteral("10"));
    EXPECT_EQ(stored("Placement units", 7), QStringLiteral("'A'"));
    EXPECT_EQ(totals(), QStringLiteral("||10|10|10|||||"));
    EXPECT_EQ(stored("Student course units", 7), QStringLiteral("''")) << "the course row of Id 7 untouched";

    // "E" is not a unit standard's letter: the former result comes back.
    ui::script::answer(ui::vbOK);
    // The message box opens while the edit is being handled, so its answer has to be queued before
    // this call.
    edit_cell(g, 1, 6, QStringLiteral("e"));
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Invalid entry\rSelect from : N / A / M / X / Y"));
    EXPECT_EQ(g->TextMatrix(1, 6), QStringLiteral("A"));
    EXPECT_EQ(stored("Placement units", 7), QStringLiteral("'A'"));

    // An achievement standard (90000 and above) takes it.
    edit_cell(g, 2, 6, QStringLiteral("excellence"));
    // Only the first letter of what is typed counts, put in upper case: "excellence" is stored as
    // E, as "a" became A above.
    EXPECT_EQ(g->TextMatrix(2, 6), QStringLiteral("E"));
    EXPECT_EQ(g->TextMatrix(2, 7), QStringLiteral("5"));
    EXPECT_EQ(stored("Student course units", 7), QStringLiteral("'E'"));
    // The 5 credits of 90000 now also stand under level 3 achieved. The listed figure stays 10,
    // because a result changes what is gained and, short of an X, not what is listed.
    EXPECT_EQ(totals(), QStringLiteral("||10|10|10|5||||"));
    ui::script::answer(ui::vbOK);
    edit_cell(g, 3, 6, QStringLiteral("E"));
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Invalid entry\rSelect from : N / A / M / X / Y"));
    EXPECT_EQ(g->TextMatrix(3, 6), QStringLiteral("N"));

    edit_cell(g, 1, 6, QStringLiteral("x"));
    EXPECT_EQ(g->TextMatrix(1, 6), QStringLiteral("X"));
    EXPECT_EQ(g->CellBackColor(1, 6), print::RGB(250, 160, 160));
    EXPECT_EQ(g->TextMatrix(1, 7), QString());
    EXPECT_EQ(stored("Placement units", 7), QStringLiteral("'X'"));
    // Both level 2 cells are blank, since the X takes the 10 credits out of the listed figure as
    // well as the achieved one.
    EXPECT_EQ(totals(), QStringLiteral("||||10|5||||")) << "an X counts for nothing";
    edit_cell(g, 1, 6, QStringLiteral("y"));
    EXPECT_EQ(stored("Placement units", 7), QStringLiteral("'Y'"));
    // Y is taken as a result, but for a standard it only brings the credits back as listed: level
    // 2 shows 10 and nothing achieved.
    EXPECT_EQ(totals(), QStringLiteral("||10||10|5||||"));
    // Empty text is a valid entry that clears the result; no message is awaited.
    edit_cell(g, 1, 6, QString());
    EXPECT_EQ(stored("Placement units", 7), QStringLiteral("''"));
    // As the page built afresh from the file counts them.
    const QString counted = totals();
    // The totals so far were kept up edit by edit. Building the page afresh must give the same
    // figures, or the two ways of counting have drifted apart.
    w->display_units_and_certs();
    EXPECT_EQ(totals(), counted);

    // Only the result cells open an editor.
    const auto unit = g->target(1, 0);
    QTest::mouseClick(unit.widget, Qt::LeftButton, Qt::NoModifier, unit.pos);
    QCoreApplication::processEvents();
    EXPECT_EQ(g->editor(), nullptr);

    // Other outcomes: Y, N or X.
    edit_cell(w->vsfOthers, 1, 3, QStringLiteral("yes"));
    EXPECT_EQ(w->vsfOthers->TextMatrix(1, 3), QStringLiteral("Y"));
    EXPECT_EQ(stored("Student course others", 7), QStringLiteral("'Y'"));
    ui::script::answer(ui::vbOK);
    // An A is right for a standard but not for an outcome, so the refusal names a shorter list and
    // the stored Y stays.
    edit_cell(w->vsfOthers, 1, 3, QStringLiteral("a"));
    EXPECT_EQ(message_boxes().last(), QStringLiteral("Invalid entry\rSelect from : Y / N / X"));
    EXPECT_EQ(w->vsfOthers->TextMatrix(1, 3), QStringLiteral("Y"));
    EXPECT_EQ(stored("Student course others", 7), QStringLiteral("'Y'"));
    edit_cell(w->vsfOthers, 1, 3, QStringLiteral("x"));
    EXPECT_EQ(w->vsfOthers->CellBackColor(1, 3), print::RGB(250, 160, 160));
    EXPECT_EQ(stored("Student course others", 7), QStringLiteral("'X'"));
}

// A result typed on the summary while the placement's standards grid shows
// the standard: the grid shows it too, and its next save (a click on Paid)
// keeps it rather than writing back the result it showed before.
TEST_F(SummaryPagesTest, AResultTypedOnTheSummaryIsThePlacementGridsToo)
{
    placement_unit(7, 40, "12345", "1", "2", "10", "M");
    HookedStudents* w = open_on_ngata(1);
    // Choosing the row and calling the click handler stands in for a click on the placement; it
    // fills the standards grid that must later follow the summary's edit.
    w->vsfPlacements->setRow(1);
    w->vsfPlacements_Click();
    ui::FlexGrid* units = w->vsfStudentunits;
    ASSERT_EQ(units->TextMatrix(1, 0), QStringLiteral("12345"));
    ASSERT_EQ(units->TextMatrix(1, 5), QStringLiteral("M"));

    w->show_tab(3);
    // An X and then an N, so that the test covers both the result and the colour: the X colours
    // the cell in the placement's grid, and the N that replaces it leaves the colour there.
    edit_cell(w->vsfSummary, 1, 6, QStringLiteral("x"));
    edit_cell(w->vsfSummary, 1, 6, QStringLiteral("n"));
    w->show_tab(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(units->TextMatrix(1, 5), QStringLiteral("N"));
    EXPECT_EQ(units->CellBackColor(1, 5), print::RGB(250, 160, 160)) << "as its own editor leaves an X once typed";
    // Column 11 is Paid. A click on it turns the cell to Yes and saves the row, and that save is
    // what could put the old M back.
    const auto paid = units->target(1, 11);
    ASSERT_TRUE(paid.widget);
    QTest::mouseClick(paid.widget, Qt::LeftButton, Qt::NoModifier, paid.pos);
    QCoreApplication::processEvents();
    EXPECT_EQ(units->TextMatrix(1, 11), QStringLiteral("Yes"));
    // One query checks both halves of the row: the N typed on the summary has survived, and Paid
    // is stored as -1 for Yes.
    EXPECT_EQ(sqlite3(QStringLiteral("select Result || ',' || Paid from [Placement units] where Id = 7")),
              QStringLiteral("'N,-1'"));
    EXPECT_TRUE(message_boxes().isEmpty());
}

// A result typed while another program holds the year file: told once,
// and the row shows again what the file holds (the result, the credits it
// gained, the cell's colour), so that the same edit later stores it.
TEST_F(SummaryPagesTest, AResultNotStoredShowsTheFilesResult)
{
    placement_unit(7, 40, "12345", "1", "2", "10", "M");
    outcome(7, 5, "First aid", "FA", "Y");
    HookedStudents* w = open_on_ngata(3);
    // Each case edits row 1 of its grid. The last column follows from the result: an N leaves the
    // 10 credits listed but not achieved, an X removes both, and an outcome has no credits, so its
    // totals do not move.
    const struct {
        const char* what;
        ui::FlexGrid* grid;
        int col;
        const char* typed;
        const char* held;     // the result the file holds
        const char* table;
        const char* counted;  // the credit totals once the typed result is stored
    } cases[] = {
        {"a standard not achieved", w->vsfSummary, 6, "n", "M", "Placement units", "||10|||||||"},
        {"a standard marked X", w->vsfSummary, 6, "x", "M", "Placement units", "|||||||||"},
        {"an outcome not achieved", w->vsfOthers, 3, "n", "Y", "Student course others", "||10|10||||||"},
    };
    const auto totals = [&] { return grid_rows(w->vsfCreds, 10).join(QString()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stored = [&] { return sqlite3(QStringLiteral("select Result from [%1] where Id = 7").arg(QLatin1String(c.table))); };
        const QString held = QString::fromLatin1(c.held);
        const QString typed = QString::fromLatin1(c.typed).toUpper();
        const bool summary = c.grid == w->vsfSummary;
        // Taken before the edit, so the check is that a failed edit leaves the cell's colour as it
        // found it. This matters most for the X, which would colour the cell if it were stored.
        const std::uint32_t colour = c.grid->CellBackColor(1, c.col);
        {
            // Only this block runs with the file held. The edit and its telling must be inside it,
            // while the file is read back after it, when the hold has ended.
            testing_support::YearOutOfReach away(year_, testing_support::Gone::Held);
            ASSERT_TRUE(away.ready());
            edit_cell(c.grid, 1, c.col, QString::fromLatin1(c.typed));
            away.told_once(w);
        }
        EXPECT_EQ(c.grid->TextMatrix(1, c.col), held);
        if (summary)
            EXPECT_EQ(c.grid->TextMatrix(1, 7), QStringLiteral("10")) << "the credits the file's result gained";
        EXPECT_EQ(c.grid->CellBackColor(1, c.col), colour);
        EXPECT_EQ(stored(), QLatin1Char('\'') + held + QLatin1Char('\''));
        EXPECT_EQ(totals(), QStringLiteral("||10|10||||||")) << "the credits the file's result counts";

        // The file back: the same edit stores it.
        edit_cell(c.grid, 1, c.col, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.grid->TextMatrix(1, c.col), typed);
        EXPECT_EQ(stored(), QLatin1Char('\'') + typed + QLatin1Char('\''));
        if (summary)
            EXPECT_EQ(c.grid->TextMatrix(1, 7), QString());
        EXPECT_EQ(totals(), QString::fromLatin1(c.counted));
        // Puts the file's result back for the next case. The first two cases share a row, and the
        // second expects to find an M there again.
        edit_cell(c.grid, 1, c.col, held);
        EXPECT_EQ(totals(), QStringLiteral("||10|10||||||"));
    }
    EXPECT_TRUE(message_boxes().isEmpty());
}

TEST_F(SummaryPagesTest, AViewOnlyUserEditsNoResult)
{
    // A program-wide setting, so it has to be in place before the window is opened.
    basCV::sRights = QStringLiteral("01000000000000000000");
    outcome(7, 5, "First aid", "FA", "N");
    placement_unit(8, 40, "22222", "1", "2", "5", "A");
    placement_unit(9, 41, "33333", "1", "2", "5", "A");   // its placement is gone
    HookedStudents* w = open_on_ngata(3);
    // The two grids are held back differently: the summary grid is disabled as a whole, while the
    // outcomes grid is tried by a real click, which must open no editor.
    EXPECT_FALSE(w->vsfSummary->isEnabled());
    // The summary is built as for anyone, the rows of gone placements removed.
    EXPECT_EQ(w->vsfSummary->Rows(), 2);
    // Being allowed only to view does not stop the clean-up: building the page still deletes unit
    // 9, whose placement 41 does not exist.
    EXPECT_EQ(sqlite3(QStringLiteral("select group_concat(Id) from [Placement units]")), QStringLiteral("'8'"));
    const auto t = w->vsfOthers->target(1, 3);
    ASSERT_TRUE(t.widget);
    QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->vsfOthers->editor(), nullptr);
    EXPECT_TRUE(w->cmdpdfachievements->isEnabled());
}

TEST_F(SummaryPagesTest, TheSummaryAsAPdfFile)
{
    // Eighty standards, 20000 to 20079, are enough to run on to a second page, and finding 20079
    // in the text shows that the list was printed to its end. The number's temporary text lives
    // until the call is over, so the pointer passed is good for that long.
    for (int i = 0; i < 80; ++i)
        placement_unit(100 + i, 40, QByteArray::number(20000 + i).constData(), "1", "2", "3", "A");
    placement_unit(200, 40, "99999", "", "2", "3", "A");   // no version: not printed
    outcome(7, 5, "First aid", "FA", "Y");
    outcome(8, 5, "Barista badge", "", "Y");               // no abbreviation: not printed
    HookedStudents* w = open_on_ngata(3);

    // The ending in capitals is kept as chosen, with no second one added. The answers are queued
    // in the order they are used: the file dialog's and then the OK for the "saved" message.
    const QString file = path(QStringLiteral("summary.PDF"));
    ui::script::answer_file(file);
    ui::script::answer(ui::vbOK);
    click(w->cmdpdfachievements);
    EXPECT_EQ(message_boxes().last(), file + QStringLiteral(" saved"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(w->vsp1->PageCount(), 2);
    const QString date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (int page = 1; page <= 2; ++page) {
        // -f and -l limit the text to a single page, so the college's name and the date are shown
        // to be on each page and not just somewhere in the file; "-" sends the text to standard
        // output.
        const QString text = run_tool(QStringLiteral("pdftotext"),
                                      {"-f", QString::number(page), "-l", QString::number(page), file, "-"});
        EXPECT_TRUE(text.contains(QStringLiteral("Tarnwick College"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Date ") + date)) << page;
    }
    const QString all = run_tool(QStringLiteral("pdftotext"), {file, "-"});
    EXPECT_TRUE(all.contains(QStringLiteral("Hemi Ngata is pursuing the following units standards and other outcomes.")));
    EXPECT_TRUE(all.contains(QStringLiteral("20079")));
    EXPECT_FALSE(all.contains(QStringLiteral("99999")));
    EXPECT_TRUE(all.contains(QStringLiteral("Standards Progress (in credits)")));
    EXPECT_TRUE(all.contains(QStringLiteral("First aid")));
    EXPECT_FALSE(all.contains(QStringLiteral("Barista badge")));
    // The dump describes what was drawn on the page, which shows widths and bold type that the
    // PDF's plain text does not. The last pattern is a body cell under the bold Title heading, of
    // the same width.
    const QString d = print::dump(*w->vsp1);
    for (const char* cell : {"| <3400 bold \"Title\"", "| <2800 bold \"Placement/Course\"", "| <1000 bold \"Gained\"",
                             "| ^1000 bold \"L5 Achved\"", "| <3500 bold \"Course\"", "| <3400 \"Title\""})
        EXPECT_TRUE(d.contains(QString::fromUtf8(cell))) << cell;

    // Another name gets ".pdf"; a cancelled dialog writes nothing.
    ui::script::answer_file(path(QStringLiteral("report.txt")));
    ui::script::answer(ui::vbOK);
    click(w->cmdpdfachievements);
    EXPECT_EQ(message_boxes().last(), path(QStringLiteral("report.txt.pdf")) + QStringLiteral(" saved"));
    // Counted before the cancelled dialog: an empty file name must bring no new message, so no
    // answer is queued for one.
    const int shown = int(message_boxes().size());
    ui::script::answer_file(QString());
    click(w->cmdpdfachievements);
    EXPECT_EQ(message_boxes().size(), shown);

    // A folder that cannot be written: the error is reported, nothing is "saved".
    QStringList reports;
    // A failed save is reported through the error handler, so the test listens there and wants
    // exactly one report. The messages are then searched as a whole, as the word "saved" must not
    // stand in any of them.
    errors::set_observer([&](const errors::Report& r) { reports << r.description; });
    ui::script::answer_file(path(QStringLiteral("no such folder/x.pdf")));
    ui::script::answer(ui::vbOK);
    click(w->cmdpdfachievements);
    EXPECT_EQ(reports.size(), 1);
    for (const QString& m : message_boxes())
        EXPECT_FALSE(m.contains(QStringLiteral("x.pdf saved")));
}

TEST(AchievementsFileName, LettersOnlyAndAPdfEnding)
{
    EXPECT_EQ(students::achievements_file_name(QStringLiteral("Ab Cd-Ef"), QStringLiteral("Gh")), QStringLiteral("abcdefgh.pdf"));
    EXPECT_EQ(students::achievements_file_name(QStringLiteral("O'Brien"), QStringLiteral("Jo 2")), QStringLiteral("obrienjo.pdf"));
    // Letters with a macron are dropped, not turned into plain ones: Ngāta becomes ngta and Hēmi
    // becomes hmi. When nothing is left, as in the next check, the name is just the ending.
    EXPECT_EQ(students::achievements_file_name(QStringLiteral("Ngāta"), QStringLiteral("Hēmi")), QStringLiteral("ngtahmi.pdf"));
    EXPECT_EQ(students::achievements_file_name(QStringLiteral("Ōā-2"), QStringLiteral("É")), QStringLiteral(".pdf"));
    // An ending of .pdf is accepted in any mix of capitals and kept as typed. Any other ending is
    // added to, not replaced, so report.txt becomes report.txt.pdf.
    const std::pair<const char*, const char*> paths[] = {{"report", "report.pdf"}, {"report.pdf", "report.pdf"},
                                                         {"report.PDF", "report.PDF"}, {"report.Pdf", "report.Pdf"},
                                                         {"report.txt", "report.txt.pdf"}};
    for (const auto& [chosen, written] : paths)
        EXPECT_EQ(students::pdf_path(QString::fromLatin1(chosen)), QString::fromLatin1(written));
}

// The students window's captions that name the student, each with a name
// written from right to left: the caption takes its direction from its own
// words (so it stands at the left and reads from the left, as the others),
// and holds the name whole.
TEST(NamingCaptions, ARightToLeftNameLeavesTheCaptionInItsOwnDirection)
{
    const std::pair<const char*, QString> names[] = {
        {"Arabic", QString::fromUtf8("الأمين")},
        {"Hebrew with a figure", QString::fromUtf8("כהן 2")},
    };
    const QString first = QString::fromUtf8("بلال");
    // The three caption makers take the first name and then the family name, so one loop can run
    // them all; a new caption that names the student can be added as a row.
    const std::pair<const char*, std::function<QString(const QString&, const QString&)>> captions[] = {
        {"pathways", pathways::pathways_heading},
        {"achievements", students::summary_heading},
        {"costs", students::costs_summary_label},
    };
    for (const auto& [script, family] : names)
        for (const auto& [which, caption] : captions) {
            SCOPED_TRACE(std::string(script) + ", " + which);
            const QString line = caption(first, family);
            // Qt judges the direction by the first strongly directional character, so a caption
            // that simply opened with the Arabic first name would count as right to left.
            EXPECT_FALSE(line.isRightToLeft()) << line.toStdString();
            // The two names must stand side by side with one plain space between them, so any mark
            // that sets the direction has to go outside the whole name.
            EXPECT_TRUE(line.contains(first + QLatin1Char(' ') + family)) << line.toStdString();
        }
}

// ================================================================ the pathways page

class PathwaysPageTest : public SummaryPagesTest {
protected:
    // The base class comes first, since it makes the student these files speak of. Everything the
    // page gathers from must be written before a window is opened.
    void SetUp() override
    {
        SummaryPagesTest::SetUp();
        // The six places after the star line up with grid columns 4 to 9. For 12345 there is a 1
        // in the first place, and column 4 is coloured; there is a 2 in the third, and column 6
        // shows an S.
        write(QStringLiteral("vps.txt"), "12345*1 2   \r\n90857* 1  1 \r\n");
        write(QStringLiteral("litnum.txt"), "26623\r\n-----\r\n90857\r\n");
        // An S line opens a student, and the R lines with the same second field are her results:
        // unit, version, result. Lee's 11111 is there to show that another student's results are
        // not gathered.
        write(QStringLiteral("tarnwick.csv"), "H,x\r\nS,1,123456789,Ngata,Ngata,Hemi,Hemi,,Hemi Wiremu\r\n"
                                              "R,1,90857,2,A\r\nR,1,12345,1,M\r\nS,2,5,Lee,Lee\r\nR,2,11111,1,A\r\n");
        // The export's result lines carry no level or credits. The 4 and the 10 in the grid agree
        // with these rows, matched by code and version.
        sql(QStringLiteral("insert into [Units] ([Code], [Version], [Level], [Credits]) values ('90857', 2, 2, 4), "
                           "('12345', 1, 2, 10)"));
        basCV::save_global_detail(QStringLiteral("CMPath"), QStringLiteral("KAMAR"));
        // Sends printing to files in a folder of the test's own, which has to exist before
        // anything is printed. The setting is program-wide, so TearDown must clear it.
        print::set_print_capture(path(QStringLiteral("printed")));
        QDir().mkpath(path(QStringLiteral("printed")));
    }
    void TearDown() override
    {
        print::set_print_capture(QString());
        SummaryPagesTest::TearDown();
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        // The file is closed as it goes out of scope, so its bytes are on disk when this returns.
        // A file already there is replaced, which later tests use to change the export.
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Tells the views apart by the first page: landscape is the summary, portrait the explanation.
    // A page not finished or with no pages gives -1.
    static int orientation(HookedStudents* w)
    {
        return w->vsp2->isEnded() && w->vsp2->PageCount() > 0 ? w->vsp2->pages()[0].orientation : -1;
    }
};

TEST_F(PathwaysPageTest, OpeningThePageGathersAndDrawsTheSummary)
{
    HookedStudents* w = open_on_ngata(5);
    EXPECT_EQ(w->lbl14_9->text(), QStringLiteral("Hemi Ngata has made the following progress in Vocational Pathways"));
    // The standards come out with 12345 first although the export lists 90857 first. The grid ends
    // with a blank row, so two standards make four rows with the heading.
    EXPECT_EQ(grid_rows(w->vsfsds, 12), (QStringList{"|12345|1|2|||S||||M|10", "|90857|2|2|||||||A|4", "|||||||||||"}));
    EXPECT_EQ(w->vsfsds->CellBackColor(1, 4), pathways::kCellColours[0]);
    EXPECT_EQ(w->vsfsds->CellBackColor(2, 5), pathways::kCellColours[1]);
    EXPECT_EQ(w->vpCredits.iVptaken[3][1], 10);
    EXPECT_EQ(w->vpCredits.iVpachieved[2][0], 4);
    EXPECT_EQ(w->litNum.iLitnum[2], 4) << "90857 comes after the divider: literacy";
    EXPECT_EQ(orientation(w), print::orLandscape);
    EXPECT_TRUE(print::dump(*w->vsp2).contains(QStringLiteral("Hemi Ngata  :  Summary of Vocational Pathways Progress")));
    EXPECT_TRUE(message_boxes().isEmpty());

    // The views: the explanation, then the summary drawn afresh.
    click(w->cmdSwitch);
    // The caption names the view the next click will bring, not the one on show.
    EXPECT_EQ(w->cmdSwitch->text(), QStringLiteral("Switch to Summary View"));
    EXPECT_EQ(orientation(w), print::orPortrait);
    EXPECT_EQ(w->vsfsds->Row(), 3);
    EXPECT_EQ(w->vsfsds->Col(), 9);
    // Cleared so that the list holds only what the next click calls: going back to the summary
    // must draw it again, not bring back an old page.
    w->calls.clear();
    click(w->cmdSwitch);
    EXPECT_EQ(w->cmdSwitch->text(), QStringLiteral("Switch to Explanation View"));
    EXPECT_EQ(w->calls, QStringList{QStringLiteral("display_pathways")});
    EXPECT_EQ(orientation(w), print::orLandscape);

    // "Print to pdf" saves the page on view.
    click(w->cmdSwitch);
    // The name is given without an ending, so the saved file gets ".pdf". The explanation is on
    // view by now, which is why the size wanted is A4 upright, 595 by 842 points.
    ui::script::answer_file(path(QStringLiteral("explained")));
    ui::script::answer(ui::vbOK);
    click(w->Command15);
    EXPECT_EQ(message_boxes().last(), path(QStringLiteral("explained.pdf")) + QStringLiteral(" saved"));
    EXPECT_TRUE(run_tool(QStringLiteral("pdfinfo"), {path(QStringLiteral("explained.pdf"))})
                    .contains(QStringLiteral("595 x 842 pts")));

    // "Print both": the summary, the explanation, then the summary on view;
    // the caption stays.
    click(w->Command10);
    // One file for each of the two pages, in the order printed: the summary is at 0 and the
    // explanation at 1.
    EXPECT_EQ(print::captured_files().size(), 2);
    EXPECT_TRUE(run_tool(QStringLiteral("pdftotext"), {print::captured_files().value(0), "-"})
                    .contains(QStringLiteral("Summary of Vocational Pathways Progress")));
    EXPECT_TRUE(run_tool(QStringLiteral("pdftotext"), {print::captured_files().value(1), "-"})
                    .contains(QStringLiteral("Explanation of Summary Page")));
    EXPECT_EQ(orientation(w), print::orLandscape);
    EXPECT_EQ(w->cmdSwitch->text(), QStringLiteral("Switch to Summary View"));

    click(w->cmdMissing);
    EXPECT_EQ(w->vsiStudent->currentIndex(), 9);
}

// The form emptied for a new student keeps none of the student's gathered
// standards or summary page: nothing of hers is there to save or print.
// A student whose name is written from right to left: the page's caption
// stands at its left edge as every caption does and reads in its own order,
// the name first; the printed page's heading reads the name, then ":" and
// the page's title, left to right.
TEST_F(PathwaysPageTest, ARightToLeftNameLeavesTheCaptionAndHeadingInOrder)
{
    const QString family = QString::fromUtf8("الأمين"), first = QString::fromUtf8("بلال");
    add_student(family, first, {{"Preferred", first}});
    HookedStudents* w = open_students();
    w->show_tab(5);
    pick(w, family);
    ASSERT_EQ(w->txtName->text(), family);

    // The caption on the screen: its ink begins at its left edge.
    QLabel* caption = w->lbl14_9;
    ASSERT_TRUE(caption->isVisible());
    EXPECT_TRUE(caption->text().contains(first + QLatin1Char(' ') + family)) << "the stored name is shown whole";
    const QImage shot = caption->grab().toImage();
    // Starts at the full width, meaning no ink found, so a caption that drew nothing fails the
    // check below. The columns are searched from the left, and the first with a dark pixel ends
    // the search.
    int left = shot.width();
    for (int x = 0; x < shot.width() && left == shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) < 128) {
                left = x;
                break;
            }
    EXPECT_LE(left, caption->contentsRect().left() + caption->margin() + 6)
        << "the caption's text begins " << left << " pixels in, of " << shot.width();
    // Keeps a picture to look at when the variable is set; it has no bearing on whether the test
    // passes.
    if (qEnvironmentVariableIsSet("CORVALE_KEEP_PICTURES"))
        w->window()->grab().save(QStringLiteral("/tmp/pathways-tab-rtl.png"));

    // The page's heading in the PDF: the name's words, then ":" and the title.
    const QString pdf = path(QStringLiteral("pathways-rtl.pdf"));
    ASSERT_TRUE(print::save_pdf(*w->vsp2, pdf));
    const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // The heading is found by its first fixed word, since the name's letters may come out of the
    // PDF in another order than they were typed.
    const auto summary = std::find_if(read.words.begin(), read.words.end(),
                                      [](const testing_support::PdfWord& word) { return word.text == "Summary"; });
    ASSERT_NE(summary, read.words.end());
    std::vector<testing_support::PdfWord> line;
    // Words belong to the heading's line when they are on the same page and their lower edges are
    // less than 3 units apart.
    for (const testing_support::PdfWord& word : read.words)
        if (word.page == summary->page && std::abs(word.yMax - summary->yMax) < 3)
            line.push_back(word);
    // Sorted by where each word stands on the page, because a PDF need not give its words in the
    // order the eye meets them, least of all with both directions in one line.
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
    QStringList texts;
    for (const auto& word : line)
        texts << word.text;
    // Six fixed words, the colon included, and at least one for the name.
    ASSERT_GE(texts.size(), 7) << texts.join(' ').toStdString();
    EXPECT_EQ(texts.mid(texts.size() - 6),
              (QStringList{":", "Summary", "of", "Vocational", "Pathways", "Progress"}))
        << texts.join(' ').toStdString();
    // Before the colon the name's letters, and nothing else.
    const QString before = texts.mid(0, texts.size() - 6).join(QString());
    EXPECT_FALSE(before.isEmpty());
    // Checks which letters stand there and not their order. The words were joined without spaces,
    // so any stray word or sign before the colon is caught.
    for (const QChar letter : before)
        EXPECT_TRUE((first + family).contains(letter)) << texts.join(' ').toStdString();
}

TEST_F(PathwaysPageTest, AnEmptiedFormShowsNoSummaryOfTheStudentBefore)
{
    HookedStudents* w = open_on_ngata(5);
    // The heading, two standards and the blank last row: the page is known to be full before it is
    // emptied.
    ASSERT_EQ(w->vsfsds->Rows(), 4);
    ASSERT_TRUE(print::dump(*w->vsp2).contains(QStringLiteral("Hemi Ngata")));
    w->cmdAddnew_Click();
    EXPECT_EQ(w->vsfsds->Rows(), 1);
    EXPECT_FALSE(print::dump(*w->vsp2).contains(QStringLiteral("Hemi Ngata")));
    EXPECT_FALSE(print::dump(*w->vsp2).contains(QStringLiteral("Summary of Vocational Pathways Progress")));
}

TEST_F(PathwaysPageTest, NoPrinterIsSaidOnce)
{
    HookedStudents* w = open_on_ngata(5);
    // With the capture off, printing would go to a real printer. The test is therefore skipped
    // where there is one, before anything is clicked.
    print::set_print_capture(QString());
    if (print::printer_available())
        GTEST_SKIP() << "a printer is installed here";
    ui::script::answer(ui::vbOK);
    click(w->Command10);
    ASSERT_FALSE(message_boxes().isEmpty());
    EXPECT_TRUE(message_boxes().last().startsWith(QStringLiteral("The page could not be printed.")));
    EXPECT_EQ(orientation(w), print::orLandscape);
}

TEST_F(PathwaysPageTest, AGatheringThatStopsClearsThePage)
{
    HookedStudents* w = open_on_ngata(5);
    ASSERT_TRUE(print::dump(*w->vsp2).contains(QStringLiteral("Hemi Ngata")));
    // Counted now and again at the end, to show that a gathering that stops halfway leaves the
    // stored placement units alone.
    const QString before = sqlite3(QStringLiteral("select count(*) from [Placement units]"));

    struct Case {
        const char* what;
        std::function<void()> set;
        int answers;
    };
    // Each case is set up only when its turn comes, and what it sets stays for those after it: the
    // third still has the export link the second switched off. The damaged file's length is given
    // outright because its zero byte would otherwise end the text after two bytes.
    const Case cases[] = {
        {"a damaged export file", [&] { write(QStringLiteral("tarnwick.csv"), QByteArray("\x01\xff\x00garbage\r\n", 11)); }, 1},
        {"no school system", [&] {
             basCV::bExportlink = 0;
             basCV::sCMPath = QStringLiteral("Neither");
         }, 0},
        {"a missing Classroom Manager file", [&] {
             QDir().mkpath(path(QStringLiteral("no cm here")));
             basCV::sCMPath = path(QStringLiteral("no cm here"));
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        for (int i = 0; i < c.answers; ++i)
            ui::script::answer(ui::vbOK);
        const int shown = int(message_boxes().size());
        // Leaving the tab and coming back makes the page gather again under the new settings.
        w->show_tab(0);
        w->show_tab(5);
        EXPECT_EQ(int(message_boxes().size()), shown + c.answers);
        EXPECT_EQ(w->vsfsds->Rows(), 1);
        const QString d = print::dump(*w->vsp2);
        EXPECT_FALSE(d.contains(QStringLiteral("Ngata"))) << "no summary left on the page";
        // The emptied page still counts as one page, so the number of pages cannot show whether
        // there is a summary to save.
        EXPECT_EQ(w->vsp2->PageCount(), 1);
        // "Print to pdf" says there is no summary, asks for no file and
        // saves none.
        ui::script::answer(ui::vbOK);
        // Only an OK is queued and no file name, as the refusal has to come before the file
        // dialog. That no PDF of any name is in the folder is checked as well.
        click(w->Command15);
        EXPECT_EQ(message_boxes().last(), QStringLiteral("There is no summary to save."));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("blank.pdf"))));
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("blank.pdf"))).dir().entryList({QStringLiteral("*.pdf")}).isEmpty());
    }
    EXPECT_EQ(sqlite3(QStringLiteral("select count(*) from [Placement units]")), before);
}

TEST_F(PathwaysPageTest, ApostrophesAndNoNameOnTheWindow)
{
    // Apostrophes in the family name, the student number and the placement's title, each of which
    // could break a query put together without quoting.
    const std::int64_t obrien = add_student(QStringLiteral("O'Brien"), QStringLiteral("Siobhán"),
                                            {{"NSN", QStringLiteral("12'3")}});
    sql(QStringLiteral("insert into [Placements] ([ID], [Student ID], [Title]) values (50, ?, 'O''Brien''s shop')"), {obrien});
    // The placement column here holds the placement's title, not its number 50, so the apostrophes
    // also reach any search made by that value.
    sql(QStringLiteral("insert into [Student courses] ([Student ID], [Course ID], [Placement ID]) values (?, 5, "
                       "'O''Brien''s shop')"),
        {obrien});
    sql(QStringLiteral("insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], [Level], "
                       "[Credits], [Result]) values (?, 5, '12345', '1', '2', '10', 'A')"),
        {obrien});
    // Takes the place of the export from SetUp, this time with no heading line before the student.
    write(QStringLiteral("tarnwick.csv"), "S,9,12,O'Brien,O'Brien\r\nR,9,90857,2,E\r\n");
    HookedStudents* w = open_students();
    pick(w, QStringLiteral("O'Brien"));
    w->lCurrplacement = 50;
    w->show_tab(5);
    // One standard from each source: 12345 with its A from the course units stored above, 90857
    // with its E from the export.
    EXPECT_EQ(grid_rows(w->vsfsds, 12), (QStringList{"|12345|1|2|||S||||A|10", "|90857|2|2|||||||E|4", "|||||||||||"}));
    EXPECT_TRUE(message_boxes().isEmpty());

    // No student: the explanation can still be shown; the summary is not drawn.
    w->txtName->clear();
    click(w->cmdSwitch);
    EXPECT_TRUE(print::dump(*w->vsp2).contains(QStringLiteral("\"   :  Explanation of your Vocational Pathways Summary\"")) ||
                print::dump(*w->vsp2).contains(QStringLiteral("Explanation of your Vocational Pathways Summary")));
    w->calls.clear();
    click(w->cmdSwitch);
    // With no name in the box the click must not even start on the summary, so no call is recorded
    // and the upright explanation stays on view.
    EXPECT_TRUE(w->calls.isEmpty());
    EXPECT_EQ(orientation(w), print::orPortrait);
}

TEST_F(PathwaysPageTest, AMissingPathwayOrLiteracyFileIsSaid)
{
    QFile::remove(path(QStringLiteral("vps.txt")));
    QFile::remove(path(QStringLiteral("litnum.txt")));
    ui::script::answer(ui::vbOK);
    // The pathway links are read as the window opens, so that file's message comes here. The
    // literacy file is not missed until the pathways page is filled, which is why its answer is
    // queued separately below.
    HookedStudents* w = open_students();
    EXPECT_EQ(message_boxes(), QStringList{QStringLiteral("The small file (vps.txt) of Vocational Pathways links cannot be "
                                                          "found.\rPlease contact Tarnwick Software for assistance.")});
    EXPECT_TRUE(w->sVpstable.empty());
    ui::script::answer(ui::vbOK);
    w->show_tab(5);
    pick(w, QStringLiteral("Ngata"));
    EXPECT_EQ(message_boxes().last(),
              QStringLiteral("The file of literacy and numeracy standards is missing\rPlease contact Tarnwick for assistance"));
    EXPECT_FALSE(w->litNum.bLiteracy);
    // Neither file is needed to gather the standards: both are still listed, and only the colours
    // and the literacy count are lost.
    EXPECT_EQ(w->vsfsds->Rows(), 4);
    EXPECT_EQ(w->vsfsds->CellBackColor(1, 4), 0u) << "no pathway table: nothing marked";
    EXPECT_EQ(orientation(w), print::orLandscape) << "the page is still drawn";
}

}  // namespace
