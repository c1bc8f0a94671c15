// The print-lists window's page of vocational pathway summaries: opening it
// with its two stored options, the student grid from each source and its
// year filter, selecting and deselecting all, and "Generate Summaries".
#include "lists/frmCVPrints_pathways.h"

#include "platform/print/print.h"
#include "platform/ui/grid.h"
#include "prints_fixture.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>

namespace {

// These tests open the pathway page through its button and compare the student grid, the stored
// options and the captured PDF files with what is expected. Two globals choose where the students
// come from: bExportlink at -1 means the export file, a path in sCMPath means Classroom Manager,
// and with both cleared the year file is read. A changed year box or group option reloads the grid
// at once, so the tests check the rows straight after setChecked(). open() builds a new window
// each time, which ends the life of the panel returned before. shared() gives the path of a
// fixture below the folder set at build time.
QString shared(const QString& rel) { return QStringLiteral(CORVALE_SHARED_DIR "/") + rel; }

class PathwaysPanelTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        // Has to come before a window is opened, because open() expects to find the panel under
        // number 10.
        lists::register_pathway_summaries();
        // Both source globals are cleared here and again in TearDown, so a test that sets neither
        // lists the students of the year file.
        basCV::bExportlink = 0;
        basCV::sCMPath.clear();
    }
    void TearDown() override
    {
        // The window goes first, while the panel's registration and the base fixture's files are
        // still in place.
        w_.reset();
        lists::register_prints_panel(10, nullptr);
        basCV::bExportlink = 0;
        basCV::sCMPath.clear();
        print::set_print_capture(QString());
        PrintsTest::TearDown();
    }
    // Opening for writing only empties an existing file, so a second call with the same name
    // replaces the content. The file is closed when the function returns, before the page can read
    // it.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Goes through the button, so the loading that the page does on opening is part of each test.
    // The assignment destroys the previous window and its panel; a reference from an earlier call
    // must not be used afterwards.
    lists::PathwaySummariesPanel& open()
    {
        w_ = open_window();
        w_->cmdPathways->click();
        auto* p = dynamic_cast<lists::PathwaySummariesPanel*>(w_->panel(10));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // Row 0 holds the headings and is skipped, as is column 0. A student reads "Zane, Ari|12|77":
    // name, year level and number, with nothing after the last bar when there is no number.
    static QStringList rows(const ui::FlexGrid& g)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r)
            out << g.TextMatrix(r, 1) + QLatin1Char('|') + g.TextMatrix(r, 2) + QLatin1Char('|') + g.TextMatrix(r, 3);
        return out;
    }
    // Each student covers a case: "adams" in small letters for the sorting, " 11" with a leading
    // space for the year filter, Zane with both the pathway mark and a number, and Lee with the
    // mark alone.
    void some_students()
    {
        const auto z = add_student(QStringLiteral("Zane"), QStringLiteral("Ari"), QStringLiteral("12"));
        add_student(QStringLiteral("adams"), QStringLiteral("Bo"), QStringLiteral("11"));
        add_student(QStringLiteral("Moana"), QStringLiteral("Kiri"), QStringLiteral(" 11"));
        const auto l = add_student(QStringLiteral("Lee"), QStringLiteral("Sam"), QStringLiteral("10"));
        sql(QStringLiteral("Update [Students] set [VPathway] = 'Y', [NSN] = '77' where [ID] = ?"), {z});
        sql(QStringLiteral("Update [Students] set [VPathway] = 'Y' where [ID] = ?"), {l});
    }

    // Owns the window that the panel references point into, so it must not be reset while one of
    // them is still in use.
    std::unique_ptr<frmCVPrints> w_;
};

TEST_F(PathwaysPanelTest, OpeningRestoresTheTwoOptionsAndTicksEveryYear)
{
    struct Case {
        const char* kids;   // nullptr: no row
        const char* just;
        int group;
        int printing;
    };
    // Only "1" chooses the second option. A missing row, "0", a number out of range and a text all
    // fall back to the first, so the stored "2" does not select optKids[2].
    const Case cases[] = {{nullptr, nullptr, 0, 0}, {"1", "1", 1, 1}, {"0", "0", 0, 0}, {"2", "x", 0, 0}};
    for (const Case& c : cases) {
        // Both rows are removed first, so that a null in the table really tests a missing row and
        // not the value left by the case before.
        sql(QStringLiteral("Delete from [Defaults] where [Description] in ('Summary kids', 'Just Summary')"));
        if (c.kids)
            set_default(QStringLiteral("Summary kids"), QString::fromLatin1(c.kids));
        if (c.just)
            set_default(QStringLiteral("Just Summary"), QString::fromLatin1(c.just));
        lists::PathwaySummariesPanel& p = open();
        EXPECT_TRUE(p.optKids[size_t(c.group)]->isChecked()) << (c.kids ? c.kids : "none");
        EXPECT_TRUE(p.optSelect[size_t(c.printing)]->isChecked()) << (c.just ? c.just : "none");
        for (QCheckBox* y : p.chkYear)
            EXPECT_TRUE(y->isChecked());
        EXPECT_FALSE(w_->bLoading);
        // The page number is the same 10 under which the panel is registered.
        EXPECT_EQ(w_->current_page(), 10);
        EXPECT_TRUE(w_->sTablehead.isEmpty());
        EXPECT_EQ(p.vsfKids->Cols(), 4);
        EXPECT_EQ(p.vsfKids->TextMatrix(0, 3), QStringLiteral("NSID"));
    }
}

TEST_F(PathwaysPanelTest, TheYearsStudentsSortedAndFilteredByYear)
{
    some_students();
    set_default(QStringLiteral("Summary kids"), QStringLiteral("1"));
    lists::PathwaySummariesPanel& p = open();
    // Sorting ignores case: by character code "adams" would come last, after "Zane". The space in
    // " 11" is gone from the year column.
    EXPECT_EQ(rows(*p.vsfKids), (QStringList{"adams, Bo|11|", "Lee, Sam|10|", "Moana, Kiri|11|", "Zane, Ari|12|77"}));
    // The third option keeps only the students marked 'Y' in VPathway. Lee has no number and is
    // listed all the same.
    p.optKids[2]->setChecked(true);
    EXPECT_EQ(rows(*p.vsfKids), (QStringList{"Lee, Sam|10|", "Zane, Ari|12|77"}));
    p.optKids[1]->setChecked(true);
    // Box 0 is year 10 and box 2 is year 12, so clearing them removes Lee and Zane and leaves the
    // two students of year 11.
    p.chkYear[0]->setChecked(false);
    p.chkYear[2]->setChecked(false);
    EXPECT_EQ(rows(*p.vsfKids), (QStringList{"adams, Bo|11|", "Moana, Kiri|11|"})) << "\" 11\" is year 11";
    for (QCheckBox* y : p.chkYear)
        y->setChecked(false);
    // With no year ticked the list is empty; it is not taken to mean that no filter is wanted.
    EXPECT_TRUE(rows(*p.vsfKids).isEmpty());
}

TEST_F(PathwaysPanelTest, TheExportFilesStudents)
{
    basCV::bExportlink = -1;
    // The S lines are the students. Ahu is listed as Sam, the name in the field after Samuel, and
    // Zed as Hemi because that field is empty. The number 0123 keeps its leading zero, and the
    // short line for Solo, which has no year, gives no row.
    write(QStringLiteral("tarnwick.csv"),
          "H,1\r\nS,1,0123,Zed,Zed,Hemi,,,,,,,12\r\nR,1,90857,2,A\r\nS,2,456,Ahu,Ahu,Samuel,Sam,,,,,,11\r\n"
          "M,2,x\r\nS,3,789,Solo,Solo\r\n");
    lists::PathwaySummariesPanel& p = open();
    EXPECT_EQ(rows(*p.vsfKids), (QStringList{"Ahu, Sam|11|456", "Zed, Hemi|12|0123"}));
    EXPECT_TRUE(said().isEmpty());

    // Without the file: its message, once per reload, and an empty grid.
    QFile::remove(path(QStringLiteral("tarnwick.csv")));
    // One answer for one reload: the message must come once, and said() was empty before it.
    ui::script::answer(ui::vbOK);
    p.chkYear[4]->setChecked(false);
    EXPECT_EQ(said().size(), 1);
    EXPECT_TRUE(said().last().contains(QStringLiteral("'tarnwick.csv' cannot be found.")));
    // A count of 1 is the heading row alone; the students listed before the file vanished are
    // gone.
    EXPECT_EQ(p.vsfKids->Rows(), 1);
}

TEST_F(PathwaysPanelTest, ClassroomManagersStudentsWithAnNsn)
{
    basCV::sCMPath = shared(QStringLiteral("fixtures/jet/classroom"));
    lists::PathwaySummariesPanel& p = open();
    const QStringList listed = rows(*p.vsfKids);
    ASSERT_EQ(listed.size(), 12);
    // The number is handled as text, so its four leading zeros are kept.
    EXPECT_EQ(listed.first(), QStringLiteral("Chen, Jia Wen|12|0000456123"));
    EXPECT_EQ(listed.last(), QStringLiteral("Te Rangi-Walker, Mere Ana|13|1234567"));
    EXPECT_FALSE(listed.join(QLatin1Char(' ')).contains(QStringLiteral("Leota"))) << "no NSN cell, no row";
    // Row 1 is the first student, so the list is shown from its beginning after loading.
    EXPECT_EQ(p.vsfKids->TopRow(), 1);

    // No school system: an empty grid and no message.
    basCV::sCMPath = QStringLiteral("Neither");
    // The box is changed only to cause a reload with the new source; ticking it again further down
    // does the same for the damaged file.
    p.chkYear[0]->setChecked(false);
    EXPECT_EQ(p.vsfKids->Rows(), 1);
    EXPECT_TRUE(said().isEmpty());

    // A Classroom Manager file cut short inside its pages: the error is
    // reported and the grid stays empty.
    QDir().mkpath(path(QStringLiteral("cut")));
    {
        QFile in(shared(QStringLiteral("fixtures/jet/classroom/cm.mdb")));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Both files close at the end of this block, so the shortened copy is complete on disk
        // before the page opens it.
        QFile out(path(QStringLiteral("cut/cm.mdb")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Keeps 82,920 bytes, that is 20 pages of 4096 bytes and 1000 bytes of the next, so the
        // file starts properly and breaks off inside a page.
        out.write(in.read(4096 * 20 + 1000));
    }
    basCV::sCMPath = path(QStringLiteral("cut"));
    expect_error_report();
    p.chkYear[0]->setChecked(true);
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_EQ(p.vsfKids->Rows(), 1);
}

TEST_F(PathwaysPanelTest, SelectAndDeselectAllAroundAReload)
{
    some_students();
    set_default(QStringLiteral("Summary kids"), QStringLiteral("1"));
    lists::PathwaySummariesPanel& p = open();
    // Four students and the heading row.
    ASSERT_EQ(p.vsfKids->Rows(), 5);
    p.cmdWhichkids->click();
    EXPECT_EQ(p.vsfKids->SelectedRows(), 4);
    EXPECT_EQ(p.cmdWhichkids->text(), QStringLiteral("Deselect all students"));
    p.chkYear[4]->setChecked(false);   // a reload
    // A reload drops the selection but leaves the button's text alone. The text, not the
    // selection, decides what the next click does, so that click deselects an already empty
    // selection and it takes one more to select all again.
    EXPECT_EQ(p.vsfKids->SelectedRows(), 0);
    EXPECT_EQ(p.cmdWhichkids->text(), QStringLiteral("Deselect all students"));
    p.cmdWhichkids->click();
    EXPECT_EQ(p.vsfKids->SelectedRows(), 0);
    EXPECT_EQ(p.cmdWhichkids->text(), QStringLiteral("Select all students"));
    p.cmdWhichkids->click();
    EXPECT_EQ(p.vsfKids->SelectedRows(), 4);
}

TEST_F(PathwaysPanelTest, GenerateStoresTheOptionsAndPrintsTheSelected)
{
    basCV::bExportlink = -1;
    // The same code, 90857, stands in this file, in the students' results and in the Units row
    // below, so the three sources fit together.
    write(QStringLiteral("vps.txt"), "90857*1\r\n");
    write(QStringLiteral("litnum.txt"), "-----\r\n");
    write(QStringLiteral("tarnwick.csv"), "S,1,11,Zed,Zed,Hemi,,,,,,,12\r\nR,1,90857,2,A\r\n"
                                          "S,2,22,Ahu,Ahu,Samuel,Sam,,,,,,11\r\nR,2,90857,2,N\r\n");
    sql(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits]) values ('90857', 2, 2, 4)"));
    QDir().mkpath(path(QStringLiteral("printed")));
    print::set_print_capture(path(QStringLiteral("printed")));
    lists::PathwaySummariesPanel& p = open();

    // Nothing selected: the options are stored all the same.
    p.optKids[2]->setChecked(true);
    // The page opens with this option already chosen, so another one is ticked first; the change
    // back is then a real one and not a call without effect.
    p.optKids[0]->setChecked(true);
    p.optSelect[1]->setChecked(true);
    p.cmdGenerateSummaries->click();
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Summary kids")), QStringLiteral("0"));
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Just Summary")), QStringLiteral("1"));
    // The closing text appears even when no student was selected and, as the next checks show, no
    // file was printed.
    EXPECT_EQ(p.lblWho->text(), QStringLiteral("Finished Printing "));
    EXPECT_EQ(w_->iListstate, 30);
    EXPECT_TRUE(print::captured_files().isEmpty());

    p.cmdWhichkids->click();
    p.cmdGenerateSummaries->click();
    EXPECT_TRUE(said().isEmpty()) << said().join(QLatin1Char('\n')).toStdString();
    // Four files for the two selected students, with the second printing option on. The run before
    // added none, so all four come from this click.
    ASSERT_EQ(print::captured_files().size(), 4);
    EXPECT_EQ(p.lblWho->text(), QStringLiteral("Finished Printing "));
    EXPECT_EQ(p.vsfKids->SelectedRows(), 2) << "the selection stays";
}

// The export file read for each student as her block ends: an end-of-file
// mark (Ctrl-Z) after the last line, as many Windows programs write it, is
// no line; a line of no known type stops only the students whose reading
// reaches it, each told, and the others print.
TEST_F(PathwaysPanelTest, EachStudentWhoseBlockIsWholePrints)
{
    basCV::bExportlink = -1;
    write(QStringLiteral("vps.txt"), "90857*1\r\n");
    write(QStringLiteral("litnum.txt"), "-----\r\n");
    sql(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits]) values ('90857', 2, 2, 4)"));
    QDir().mkpath(path(QStringLiteral("printed")));
    // Each block is a student line followed by one result. A block has no end mark of its own: it
    // ends where the next student line or the end of the file is reached, and the cases below turn
    // on that.
    const QByteArray zed = "S,1,11,Zed,Zed,Hemi,,,,,,,12\r\nR,1,90857,2,A\r\n";
    const QByteArray ahu = "S,2,22,Ahu,Ahu,Samuel,Sam,,,,,,11\r\nR,2,90857,2,N\r\n";
    const QByteArray kahu = "S,3,33,Kahu,Kahu,Tia,,,,,,,12\r\nR,3,90857,2,M\r\n";
    // In the last but one case Ahu's block is closed by Zed's line and prints. Zed's block runs on
    // into the stray line, and the reading for Kahu has to pass the same line, so two students are
    // told. With the stray line first no reading gets past it, so both students are told and
    // nothing is printed.
    const struct {
        const char* what;
        QByteArray file;
        QStringList printed;   // family names on the pages, in alphabetical order
        int told;              // old-format messages
    } cases[] = {
        {"CR LF lines, the mark last", zed + ahu + "\x1A", {"Ahu", "Zed"}, 0},
        {"LF lines, the mark last", QByteArray(zed + ahu).replace("\r\n", "\n") + "\x1A", {"Ahu", "Zed"}, 0},
        {"the mark right after the last result", zed + ahu.chopped(2) + "\x1A", {"Ahu", "Zed"}, 0},
        {"the mark with a line end of its own", "H,1,2026\r\n" + zed + ahu + "\x1A\r\n", {"Ahu", "Zed"}, 0},
        {"a stray line in the last student's block", zed + ahu + kahu + "12345,Old,line\r\n", {"Ahu", "Zed"}, 1},
        {"a stray line before the second student's block ends", ahu + zed + "Stray\r\n" + kahu, {"Ahu"}, 2},
        {"a stray line first", "12345,Old,line\r\n" + zed + ahu, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("tarnwick.csv"), c.file);
        // Clears away the PDF files of the case before, so that only this case's pages are read
        // back.
        QDir(path(QStringLiteral("printed"))).removeRecursively();
        QDir().mkpath(path(QStringLiteral("printed")));
        print::set_print_capture(path(QStringLiteral("printed")));
        ui::script::clear_shown();
        lists::PathwaySummariesPanel& p = open();
        p.optSelect[0]->setChecked(true);
        p.cmdWhichkids->click();
        // Queues exactly as many answers as messages are expected, one for each student who cannot
        // be printed.
        for (int i = 0; i < c.told; ++i)
            ui::script::answer(ui::vbOK);
        p.cmdGenerateSummaries->click();
        EXPECT_EQ(said().size(), c.told) << said().join(QLatin1Char('\n')).toStdString();
        for (const QString& m : said())
            EXPECT_TRUE(m.contains(QStringLiteral("you must use the new format of the Kamar export file."))) << m.toStdString();
        // The run goes through to its end even when some or all of the students were refused.
        EXPECT_EQ(p.lblWho->text(), QStringLiteral("Finished Printing "));
        // Each page read back names its student.
        QStringList printed;
        for (const QString& pdf : print::captured_files()) {
            QProcess tool;
            tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            tool.waitForFinished(60000);
            const QString words = QString::fromUtf8(tool.readAllStandardOutput());
            // A name is added once for each file it is found in, so the comparison also fails when
            // a student was printed twice.
            for (const char* family : {"Zed", "Ahu", "Kahu"})
                if (words.contains(QString::fromLatin1(family)))
                    printed << QString::fromLatin1(family);
        }
        // The expected names are in alphabetical order, so the order in which the files were
        // printed plays no part.
        printed.sort();
        EXPECT_EQ(printed, c.printed);
        // The window is closed before the next case replaces the export file.
        w_.reset();
    }
}

// The two options are remembered together: the first of them (the
// students' source) or the last (explanations or not) refused by the year
// file stores neither, is told once and prints nothing; with the file
// taking them both are stored.
TEST_F(PathwaysPanelTest, TheTwoOptionsAreStoredTogetherOrNotAtAll)
{
    install_data_files();
    set_default(QStringLiteral("Summary kids"), QStringLiteral("1"));
    set_default(QStringLiteral("Just Summary"), QStringLiteral("1"));
    lists::PathwaySummariesPanel& p = open();
    // Both choices differ from the stored "1", so writing just one of them would change the dump
    // of the database.
    p.optKids[0]->setChecked(true);
    p.optSelect[0]->setChecked(true);
    for (const char* refused : {"Summary kids", "Just Summary"}) {
        SCOPED_TRACE(refused);
        // Taken before the trigger is created, and compared after it is dropped, so the trigger
        // itself never counts as a difference.
        const QString before = testing_support::sqlite3_dump(basCV::sDbpath);
        // The trigger makes SQLite refuse the update of one row only. It can act because both rows
        // already exist; adding a new row would not set it off.
        sql(QStringLiteral("Create trigger refuse before update on [Defaults] when old.[Description] = '%1' "
                           "begin select raise(abort, 'refused'); end")
                .arg(QLatin1String(refused)));
        ui::script::clear_shown();
        reports_.clear();
        // Removes any earlier text, so that a label still empty after the click shows that the run
        // did not reach its closing message.
        p.lblWho->clear();
        expect_error_report();
        p.cmdGenerateSummaries->click();
        sql(QStringLiteral("Drop trigger refuse"));
        EXPECT_EQ(testing_support::sqlite3_dump(basCV::sDbpath), before) << "nothing half-written";
        EXPECT_EQ(reports_.size(), 1);
        EXPECT_EQ(said().size(), 1) << said().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(p.lblWho->text().isEmpty()) << p.lblWho->text().toStdString();
    }
    // The same choices once more with no trigger in the way: the refusals above left nothing
    // behind that hinders the next attempt.
    ui::script::clear_shown();
    p.cmdGenerateSummaries->click();
    EXPECT_TRUE(said().isEmpty()) << said().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Summary kids")), QStringLiteral("0"));
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Just Summary")), QStringLiteral("0"));
}

TEST_F(PathwaysPanelTest, VocationalPathwaysStudentsComeBackAsCorvaleStudents)
{
    some_students();
    install_data_files();
    lists::PathwaySummariesPanel& p = open();
    p.optKids[2]->setChecked(true);
    p.cmdGenerateSummaries->click();
    // The third option is stored as "1", the same value as the second, so the choice of pathway
    // students is not remembered and the next window opens with optKids[1].
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Summary kids")), QStringLiteral("1"));
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Just Summary")), QStringLiteral("0"));
    // From here on `p` refers to a panel that no longer exists, because open() has replaced the
    // window.
    lists::PathwaySummariesPanel& again = open();
    EXPECT_TRUE(again.optKids[1]->isChecked());
}

// The page's button pressed while the year file is missing, or held by
// another program and the wait cancelled, on a fresh window and after the
// page had listed the students: told once, and the window stays on the page
// it showed; no page stands with an empty list as though the school had no
// students. With the file back the same press lists them.
TEST_F(PathwaysPanelTest, ThePageThatCannotReadTheYearFileIsNotBroughtForward)
{
    using testing_support::Gone;
    some_students();
    set_default(QStringLiteral("Summary kids"), QStringLiteral("1"));
    const QStringList all{"adams, Bo|11|", "Lee, Sam|10|", "Moana, Kiri|11|", "Zane, Ari|12|77"};
    for (const bool visited : {false, true}) {
        for (Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(visited ? "after a visit" : "a fresh window");
            SCOPED_TRACE(testing_support::gone_name(gone));
            // Not open(), because that would press the button at once; here the first press has to
            // come while the file is out of reach.
            w_ = open_window();
            auto* p = dynamic_cast<lists::PathwaySummariesPanel*>(w_->panel(10));
            ASSERT_NE(p, nullptr);
            if (visited) {
                w_->cmdPathways->click();
                ASSERT_EQ(rows(*p->vsfKids), all);
            }
            // Starts from page 2, so that staying there can be told apart from moving to page 10.
            w_->cmdStudents->click();
            // The fixture lets go of its own database object before the year file is taken away or
            // held.
            db_.reset();
            {
                // The file is out of reach only while this object lives. The closing brace ends
                // that, so the second press below finds the file again.
                testing_support::YearOutOfReach away(basCV::sDbpath, gone);
                ASSERT_TRUE(away.ready());
                w_->cmdPathways->click();
                away.told_once(w_.get());
            }
            EXPECT_EQ(w_->current_page(), 2) << "the page came forward without its students";
            // The colours have to agree with the page: green marks the button of the page shown,
            // and the button that failed must not keep it.
            EXPECT_EQ(ui::back_colour(w_->cmdStudents), ui::kLightGreen);
            EXPECT_EQ(ui::back_colour(w_->cmdPathways), ui::kButtonFace);
            EXPECT_FALSE(w_->bLoading);

            // Forgets the report of the failed press, so that an empty list afterwards speaks for
            // the second press alone.
            reports_.clear();
            w_->cmdPathways->click();
            EXPECT_TRUE(reports_.isEmpty());
            EXPECT_EQ(w_->current_page(), 10);
            EXPECT_EQ(ui::back_colour(w_->cmdPathways), ui::kLightGreen);
            // The window that failed to load must recover by itself; no new window is opened
            // between the two presses.
            EXPECT_EQ(rows(*p->vsfKids), all);
        }
    }
}

// A year ticked off or another group chosen while the year file is out of
// reach: told once; the grid keeps the students it showed and the choices go
// back to the ones they were read for. With the file back the same choice
// lists its students.
TEST_F(PathwaysPanelTest, AReloadThatCannotReadTheYearFileKeepsTheGridAndItsChoices)
{
    using testing_support::Gone;
    some_students();
    set_default(QStringLiteral("Summary kids"), QStringLiteral("1"));
    const QStringList all{"adams, Bo|11|", "Lee, Sam|10|", "Moana, Kiri|11|", "Zane, Ari|12|77"};
    // The change is kept as a function because it is made twice on the same panel, once with the
    // file out of reach and once with it back.
    struct Choice {
        const char* what;
        std::function<void(lists::PathwaySummariesPanel&)> make;
        QStringList listed;   // with the file back
    };
    const Choice choices[] = {
        {"year 12 ticked off", [](lists::PathwaySummariesPanel& p) { p.chkYear[2]->setChecked(false); },
         {"adams, Bo|11|", "Lee, Sam|10|", "Moana, Kiri|11|"}},
        {"vocational pathways students", [](lists::PathwaySummariesPanel& p) { p.optKids[2]->setChecked(true); },
         {"Lee, Sam|10|", "Zane, Ari|12|77"}},
    };
    for (const Choice& c : choices) {
        for (Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(testing_support::gone_name(gone));
            // A new window for each round, so the choices made in the round before are not carried
            // over.
            lists::PathwaySummariesPanel& p = open();
            ASSERT_EQ(rows(*p.vsfKids), all);
            db_.reset();
            {
                testing_support::YearOutOfReach away(basCV::sDbpath, gone);
                ASSERT_TRUE(away.ready());
                // Changing the box or option starts the reload by itself, and here that reload
                // fails.
                c.make(p);
                away.told_once(w_.get());
            }
            EXPECT_EQ(rows(*p.vsfKids), all) << "the grid was emptied as though there were no students";
            // Grid and choices are checked together: students of all years beside an unticked year
            // 12 would be a page that contradicts itself.
            EXPECT_TRUE(p.optKids[1]->isChecked());
            for (QCheckBox* y : p.chkYear)
                EXPECT_TRUE(y->isChecked());
            EXPECT_FALSE(w_->bLoading);

            reports_.clear();
            // Works as a second attempt only because the choice was put back: setting a box or
            // option to the state it already has sends no signal, and no reload would follow.
            c.make(p);
            EXPECT_TRUE(reports_.isEmpty());
            EXPECT_EQ(rows(*p.vsfKids), c.listed);
        }
    }
}

}  // namespace
