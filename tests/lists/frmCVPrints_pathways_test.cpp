// The print-lists window's page of vocational pathway summaries: opening it
// with its two stored options, the student grid from each source and its
// year filter, selecting and deselecting all, and "Generate Summaries".
#include "lists/frmCVPrints_pathways.h"

#include "platform/print/print.h"
#include "platform/ui/grid.h"
#include "prints_fixture.h"

#include <QDir>
#include <QFile>

namespace {

QString shared(const QString& rel) { return QStringLiteral(CORVALE_SHARED_DIR "/") + rel; }

class PathwaysPanelTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        lists::register_pathway_summaries();
        basCV::bExportlink = 0;
        basCV::sCMPath.clear();
    }
    void TearDown() override
    {
        w_.reset();
        lists::register_prints_panel(10, nullptr);
        basCV::bExportlink = 0;
        basCV::sCMPath.clear();
        print::set_print_capture(QString());
        PrintsTest::TearDown();
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    lists::PathwaySummariesPanel& open()
    {
        w_ = open_window();
        w_->cmdPathways->click();
        auto* p = dynamic_cast<lists::PathwaySummariesPanel*>(w_->panel(10));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    static QStringList rows(const ui::FlexGrid& g)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r)
            out << g.TextMatrix(r, 1) + QLatin1Char('|') + g.TextMatrix(r, 2) + QLatin1Char('|') + g.TextMatrix(r, 3);
        return out;
    }
    void some_students()
    {
        const auto z = add_student(QStringLiteral("Zane"), QStringLiteral("Ari"), QStringLiteral("12"));
        add_student(QStringLiteral("adams"), QStringLiteral("Bo"), QStringLiteral("11"));
        add_student(QStringLiteral("Moana"), QStringLiteral("Kiri"), QStringLiteral(" 11"));
        const auto l = add_student(QStringLiteral("Lee"), QStringLiteral("Sam"), QStringLiteral("10"));
        sql(QStringLiteral("Update [Students] set [VPathway] = 'Y', [NSN] = '77' where [ID] = ?"), {z});
        sql(QStringLiteral("Update [Students] set [VPathway] = 'Y' where [ID] = ?"), {l});
    }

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
    const Case cases[] = {{nullptr, nullptr, 0, 0}, {"1", "1", 1, 1}, {"0", "0", 0, 0}, {"2", "x", 0, 0}};
    for (const Case& c : cases) {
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
    EXPECT_EQ(rows(*p.vsfKids), (QStringList{"adams, Bo|11|", "Lee, Sam|10|", "Zane, Ari|12|77"}));
    p.optKids[2]->setChecked(true);
    EXPECT_EQ(rows(*p.vsfKids), (QStringList{"Lee, Sam|10|", "Zane, Ari|12|77"}));
    p.optKids[1]->setChecked(true);
    p.chkYear[0]->setChecked(false);
    p.chkYear[2]->setChecked(false);
    EXPECT_EQ(rows(*p.vsfKids), QStringList{"adams, Bo|11|"}) << "\" 11\" never passes";
    for (QCheckBox* y : p.chkYear)
        y->setChecked(false);
    EXPECT_TRUE(rows(*p.vsfKids).isEmpty());
}

TEST_F(PathwaysPanelTest, TheExportFilesStudents)
{
    basCV::bExportlink = -1;
    write(QStringLiteral("tarnwick.csv"),
          "H,1\r\nS,1,0123,Zed,Zed,Hemi,,,,,,,12\r\nR,1,90857,2,A\r\nS,2,456,Ahu,Ahu,Samuel,Sam,,,,,,11\r\n"
          "M,2,x\r\nS,3,789,Solo,Solo\r\n");
    lists::PathwaySummariesPanel& p = open();
    EXPECT_EQ(rows(*p.vsfKids), (QStringList{"Ahu, Sam|11|456", "Zed, Hemi|12|0123"}));
    EXPECT_TRUE(said().isEmpty());

    // Without the file: its message, once per reload, and an empty grid.
    QFile::remove(path(QStringLiteral("tarnwick.csv")));
    ui::script::answer(ui::vbOK);
    p.chkYear[4]->setChecked(false);
    EXPECT_EQ(said().size(), 1);
    EXPECT_TRUE(said().last().contains(QStringLiteral("'tarnwick.csv' cannot be found.")));
    EXPECT_EQ(p.vsfKids->Rows(), 1);
}

TEST_F(PathwaysPanelTest, ClassroomManagersStudentsWithAnNsn)
{
    basCV::sCMPath = shared(QStringLiteral("fixtures/jet/classroom"));
    lists::PathwaySummariesPanel& p = open();
    const QStringList listed = rows(*p.vsfKids);
    ASSERT_EQ(listed.size(), 12);
    EXPECT_EQ(listed.first(), QStringLiteral("Chen, Jia Wen|12|0000456123"));
    EXPECT_EQ(listed.last(), QStringLiteral("Te Rangi-Walker, Mere Ana|13|1234567"));
    EXPECT_FALSE(listed.join(QLatin1Char(' ')).contains(QStringLiteral("Leota"))) << "no NSN cell, no row";
    EXPECT_EQ(p.vsfKids->TopRow(), 1);

    // No school system: an empty grid and no message.
    basCV::sCMPath = QStringLiteral("Neither");
    p.chkYear[0]->setChecked(false);
    EXPECT_EQ(p.vsfKids->Rows(), 1);
    EXPECT_TRUE(said().isEmpty());

    // A Classroom Manager file cut short inside its pages: the error is
    // reported and the grid stays empty.
    QDir().mkpath(path(QStringLiteral("cut")));
    {
        QFile in(shared(QStringLiteral("fixtures/jet/classroom/cm.mdb")));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(path(QStringLiteral("cut/cm.mdb")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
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
    ASSERT_EQ(p.vsfKids->Rows(), 4);
    p.cmdWhichkids->click();
    EXPECT_EQ(p.vsfKids->SelectedRows(), 3);
    EXPECT_EQ(p.cmdWhichkids->text(), QStringLiteral("Deselect all students"));
    p.chkYear[4]->setChecked(false);   // a reload
    EXPECT_EQ(p.vsfKids->SelectedRows(), 0);
    EXPECT_EQ(p.cmdWhichkids->text(), QStringLiteral("Deselect all students"));
    p.cmdWhichkids->click();
    EXPECT_EQ(p.vsfKids->SelectedRows(), 0);
    EXPECT_EQ(p.cmdWhichkids->text(), QStringLiteral("Select all students"));
    p.cmdWhichkids->click();
    EXPECT_EQ(p.vsfKids->SelectedRows(), 3);
}

TEST_F(PathwaysPanelTest, GenerateStoresTheOptionsAndPrintsTheSelected)
{
    basCV::bExportlink = -1;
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
    p.optKids[0]->setChecked(true);
    p.optSelect[1]->setChecked(true);
    p.cmdGenerateSummaries->click();
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Summary kids")), QStringLiteral("0"));
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Just Summary")), QStringLiteral("1"));
    EXPECT_EQ(p.lblWho->text(), QStringLiteral("Finished Printing "));
    EXPECT_EQ(w_->iListstate, 30);
    EXPECT_TRUE(print::captured_files().isEmpty());

    p.cmdWhichkids->click();
    p.cmdGenerateSummaries->click();
    EXPECT_TRUE(said().isEmpty()) << said().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(print::captured_files().size(), 4);
    EXPECT_EQ(p.lblWho->text(), QStringLiteral("Finished Printing "));
    EXPECT_EQ(p.vsfKids->SelectedRows(), 2) << "the selection stays";
}

TEST_F(PathwaysPanelTest, VocationalPathwaysStudentsComeBackAsCorvaleStudents)
{
    some_students();
    install_data_files();
    lists::PathwaySummariesPanel& p = open();
    p.optKids[2]->setChecked(true);
    p.cmdGenerateSummaries->click();
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Summary kids")), QStringLiteral("1"));
    EXPECT_EQ(basCV::get_global_default(QStringLiteral("Just Summary")), QStringLiteral("0"));
    lists::PathwaySummariesPanel& again = open();
    EXPECT_TRUE(again.optKids[1]->isChecked());
}

}  // namespace
