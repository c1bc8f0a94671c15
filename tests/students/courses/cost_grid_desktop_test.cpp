// The cost-item grids on a real desktop, driven by clicks and keys: every
// item a stored text holds is shown and counted as the costs summary counts
// it, an edit keeps the records it did not touch as they were stored, a
// record the grid cannot split is shown whole and kept, and the columns stay
// where the user saw them while typing goes on.
#include "students/course_seed.h"
#include "students/students_desktop_fixture.h"

#include <QTabBar>

using namespace basCV;

namespace {

const QString kPlacementCosts =
    QStringLiteral("01/03/2026|Boots|$1,000.00|Equipment|PO1|Y|INV1~02/03/2026|Bus fare|100~03/03/2026|Gloves| 25 "
                   "|Equipment|||~04/03/2026|Helmet|40|Equipment|||");

class CostGridDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study], [Student costs]) "
                                  "select ID, 'Labourer', 'Construction', ? from Students where [Family name] = 'Baker'"),
                   {kPlacementCosts});
        const std::int64_t course =
            students_testing::insert_row(*d, "Courses", {"Course", "Course cost"}, {QStringLiteral("Site safety"), QString()});
        const std::int64_t baker = d->openRecordset(QStringLiteral("Select ID from Students where [Family name] = 'Baker'"))
                                       ->field(0)
                                       .longOr(0);
        students_testing::insert_row(*d, "Student courses", {"Student ID", "Course ID", "Student costs"},
                                     {baker, course, QStringLiteral("01/05/2026^40^Fee~")});
    }

    QString stored(const char* query) const { return testing_support::sqlite3_quoted(year_, QString::fromLatin1(query)); }

    static void tab(QTabWidget* tabs, int index)
    {
        desktop::click(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
        ASSERT_TRUE(wait_for([&] { return tabs->currentIndex() == index; })) << desktop::describe_screen().toStdString();
    }
    // Baker's placement shown on the Placements page, its costs page in front.
    frmCVStudents* placement_costs()
    {
        frmCVStudents* s = baker_shown();
        if (!s)
            return nullptr;
        close_list(s);
        tab(s->vsiStudent, 1);
        const auto cell = s->vsfPlacements->target(1, 1);
        if (!cell.widget) {
            ADD_FAILURE() << "no placement row";
            return nullptr;
        }
        desktop::click(cell.widget, cell.pos);
        if (!wait_for([&] { return s->txtPlacement->text() == QLatin1String("Labourer"); })) {
            ADD_FAILURE() << "the placement was not shown";
            return nullptr;
        }
        tab(s->vsiPlacement, 0);
        if (!wait_for([&] { return desktop::on_screen(s->vsfStudentcosts[0]); })) {
            ADD_FAILURE() << "the costs page was not shown";
            return nullptr;
        }
        return s;
    }
    // Types into a cell as the user does: a click at the point given (where
    // the user saw the cell), the keys, Enter.
    static void type_at(ui::FlexGrid* g, const ui::FlexGrid::CellTarget& at, const QString& text)
    {
        ASSERT_TRUE(at.widget);
        desktop::click(at.widget, at.pos);
        ASSERT_TRUE(wait_for([&] { return g->isEditing(); })) << desktop::describe_focus().toStdString();
        desktop::key(QStringLiteral("ctrl+a"));
        static const QHash<QChar, QString> names{
            {QLatin1Char(' '), QStringLiteral("space")},       {QLatin1Char('.'), QStringLiteral("period")},
            {QLatin1Char('('), QStringLiteral("parenleft")},   {QLatin1Char(')'), QStringLiteral("parenright")},
            {QLatin1Char('-'), QStringLiteral("minus")},       {QLatin1Char(','), QStringLiteral("comma")}};
        for (const QChar c : text)
            desktop::key(names.value(c, QString(c)));
        desktop::key(QStringLiteral("Return"));
        ASSERT_TRUE(wait_for([&] { return !g->isEditing(); }));
    }
    static QString row_text(const ui::FlexGrid* g, int row)
    {
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells << g->TextMatrix(row, c);
        return cells.join(u'/');
    }
};

// One stored text, read alike by the grid, its total and the costs summary:
// the short record's cost shown and counted, the record after the last "~"
// too; a cost typed over one item stores that item and keeps every other
// record as it was stored.
TEST_F(CostGridDesktopTest, EveryItemShownCountedAndKept)
{
    frmCVStudents* s = placement_costs();
    ASSERT_TRUE(s);
    ui::FlexGrid* g = s->vsfStudentcosts[0];
    EXPECT_EQ(row_text(g, 2), QStringLiteral("02/03/2026/Bus fare/100////"));
    EXPECT_EQ(row_text(g, 4), QStringLiteral("04/03/2026/Helmet/40/Equipment///"));
    EXPECT_EQ(s->lblStudentCosts[0]->text(), QStringLiteral("1165.00"));

    tab(s->vsiStudent, 4);
    ASSERT_TRUE(wait_for([&] { return s->vsfCostsummary->Rows() > 2; }));
    QStringList summary;
    for (int r = 1; r < s->vsfCostsummary->Rows(); ++r)
        summary << s->vsfCostsummary->TextMatrix(r, 1) + u'/' + s->vsfCostsummary->TextMatrix(r, 3) + u'/' +
                       s->vsfCostsummary->TextMatrix(r, 4);
    EXPECT_TRUE(summary.contains(QStringLiteral("02/03/2026/100.00/"))) << summary.join(u'\n').toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("04/03/2026/40.00/"))) << summary.join(u'\n').toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("//1165.00"))) << summary.join(u'\n').toStdString();

    tab(s->vsiStudent, 1);
    ASSERT_TRUE(wait_for([&] { return desktop::on_screen(g); }));
    type_at(g, g->target(3, 2), QStringLiteral("30"));
    ASSERT_TRUE(wait_for([&] { return s->lblStudentCosts[0]->text() == QLatin1String("1170.00"); }))
        << s->lblStudentCosts[0]->text().toStdString();
    EXPECT_EQ(stored("select [Student costs] from Placements"),
              QStringLiteral("'01/03/2026|Boots|$1,000.00|Equipment|PO1|Y|INV1~02/03/2026|Bus fare|100~03/03/2026|Gloves|"
                             "30.00|Equipment|||~04/03/2026|Helmet|40|Equipment|||'"));
}

// A description longer than its column, then a cost typed where the user saw
// the Cost column: each lands in the cell chosen, and is stored there.
TEST_F(CostGridDesktopTest, ColumnsStayWhereTheUserSawThem)
{
    frmCVStudents* s = placement_costs();
    ASSERT_TRUE(s);
    ui::FlexGrid* g = s->vsfStudentcosts[0];
    const int row = 5;
    const auto description = g->target(row, 1);
    const auto cost = g->target(row, 2);
    const QString typed = QStringLiteral("Bus fares (AT HOP) term 1, Papakura to Manukau");
    type_at(g, description, typed);
    desktop::picture_if_asked(s->window(), QStringLiteral("cost-grid-after-description"));
    type_at(g, cost, QStringLiteral("64.10"));
    desktop::picture_if_asked(s->window(), QStringLiteral("cost-grid-after-cost"));
    EXPECT_EQ(g->TextMatrix(row, 1), typed);
    EXPECT_EQ(g->TextMatrix(row, 2), QStringLiteral("64.10"));
    ASSERT_TRUE(wait_for([&] { return stored("select [Student costs] from Placements").contains(QStringLiteral("64.10")); }));
    EXPECT_TRUE(stored("select [Student costs] from Placements")
                    .endsWith(QStringLiteral("~04/03/2026|") + typed + QStringLiteral("|64.10||||~'")))
        << stored("select [Student costs] from Placements").toStdString();
}

// A course's record of another program's form, which the grid cannot
// split, is shown whole as its Description and kept by the save an item
// typed below it brings.
TEST_F(CostGridDesktopTest, ARecordTheGridCannotSplitIsShownAndKept)
{
    frmCVStudents* s = baker_shown();
    ASSERT_TRUE(s);
    close_list(s);
    tab(s->vsiStudent, 2);
    const auto course = s->vsfCourses->target(1, 1);
    ASSERT_TRUE(course.widget);
    desktop::click(course.widget, course.pos);
    ui::FlexGrid* g = s->vsfStudentcosts[1];
    ASSERT_TRUE(wait_for([&] { return g->TextMatrix(1, 1) == QLatin1String("01/05/2026^40^Fee"); }))
        << row_text(g, 1).toStdString();
    type_at(g, g->target(2, 1), QStringLiteral("Taxi"));
    ASSERT_TRUE(wait_for([&] { return stored("select [Student costs] from [Student courses]").contains(QStringLiteral("Taxi")); }));
    EXPECT_EQ(stored("select [Student costs] from [Student courses]"),
              QStringLiteral("'01/05/2026^40^Fee~") + basCV::today_text() + QStringLiteral("|Taxi|||||~'"));
}

}  // namespace
