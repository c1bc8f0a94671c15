// A user who may only view students, on a real desktop, trying what a user
// who may edit does: a dated note typed in the notes grid, "Vocational
// Pathways student" ticked. Neither takes the edit, as the student's other
// boxes take none, so nothing is shown that leaving the student would throw
// away; the year file keeps the student as she was.
#include "students/students_desktop_fixture.h"

#include <QCheckBox>
#include <QLineEdit>

#include "support/control_walk.h"

using namespace basCV;

namespace {

class ViewOnlyDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
        // May view students (right 2), not edit them (right 1).
        sRights = QStringLiteral("01111111111111111111");
    }
    static bool choose_tab(frmCVStudents* s, const QString& caption)
    {
        QTabBar* tabs = s->vsiStudent->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) {
                desktop::click(tabs, tabs->tabRect(i).center());
                return wait_for([&] { return s->vsiStudent->currentIndex() == i; });
            }
        return false;
    }
    QString baker() const
    {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select * from Students where [Family name] = 'Baker'"));
    }
};

TEST_F(ViewOnlyDesktopTest, ANoteOrTheVocationalPathwaysTickTakesNoEdit)
{
    const QString before = baker();
    frmCVStudents* s = baker_shown();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    ASSERT_TRUE(s->view_only());
    close_list(s);

    // A click on the tick box, where its text invites it.
    ASSERT_TRUE(wait_for([&] { return desktop::on_screen(s->chkVP); }));
    EXPECT_FALSE(s->chkVP->isChecked());
    desktop::click(s->chkVP, QPoint(8, s->chkVP->height() / 2));

    // A click in the date of the notes grid's first empty row (which dates
    // the row for a user who may edit), a note typed and Enter.
    ASSERT_TRUE(choose_tab(s, QStringLiteral("Notes")));
    ui::FlexGrid* g = s->vsfNotes;
    ASSERT_TRUE(wait_for([&] { return desktop::on_screen(g); }));
    const auto date = g->target(1, 0);
    ASSERT_TRUE(date.widget);
    desktop::click(date.widget, date.pos);
    for (const char* k : {"c", "a", "l", "l", "Return"})
        desktop::key(QString::fromLatin1(k));
    // Every click and key above has reached the window once the page the
    // next click chooses is shown.
    ASSERT_TRUE(choose_tab(s, QStringLiteral("Overview")));
    EXPECT_FALSE(s->chkVP->isChecked());
    EXPECT_FALSE(g->isEditing());
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(g->TextMatrix(1, c), QString()) << c;
    EXPECT_NE(ui::back_colour(s->cmdSave), ui::kLightRed);

    // Leaving her asks nothing, and the file holds her as she was.
    desktop::DialogsSeen seen;
    click_row(s, QStringLiteral("Able"));
    ASSERT_TRUE(wait_for([&] { return s->txtName->text() == QLatin1String("Able"); }));
    EXPECT_TRUE(seen.texts.isEmpty()) << seen.texts.join(u'\n').toStdString();
    EXPECT_EQ(baker(), before);
}

// On the Placements page, her learning plan's drawer slid out: a goal typed
// into the plan is not taken, "Save and close" asks nothing and stores
// nothing, and no box, list or grid of the page or the drawer takes typing
// ("Voc. Pathway" and "Times" among them).
TEST_F(ViewOnlyDesktopTest, ThePlacementAndItsLearningPlanTakeNoTyping)
{
    {
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study], [Tasks]) "
                                  "select [ID], 'Cafe', 'Retail Trade and Accommodation', '' from [Students] "
                                  "where [Family name] = 'Baker'"));
    }
    const auto placement = [this] {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select * from Placements"));
    };
    const QString before = placement();
    frmCVStudents* s = baker_shown();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    ASSERT_TRUE(s->view_only());
    ASSERT_TRUE(open_plan_drawer(s));

    // A goal typed into the plan, a comment into the visits.
    for (ui::FlexGrid* g : {s->vsfPlan, s->vsfVisits}) {
        const auto cell = g->target(1, g == s->vsfPlan ? 0 : 3);
        ASSERT_TRUE(cell.widget);
        desktop::click(cell.widget, cell.pos);
        for (const char* k : {"s", "w", "e", "e", "p", "Return"})
            desktop::key(QString::fromLatin1(k));
    }
    // What the page and the drawer offer for typing, walked as they stand.
    // The employers' category box only chooses which employers the list
    // offers; it stores nothing. A grid that opens no editor is read, not
    // typed in.
    QStringList names;
    for (const testing_support::Control& e : testing_support::entries_in(s->picstudent[0])) {
        auto* grid = qobject_cast<ui::FlexGrid*>(e.widget.data());
        if (e.id != QLatin1String("cmbEmpcat") && !(grid && !grid->Editable()))
            names << e.id;
    }
    EXPECT_TRUE(names.isEmpty()) << names.join(u' ').toStdString();
    EXPECT_FALSE(s->cmbPathways->isEnabled());
    EXPECT_FALSE(s->txtTimes->isEnabled());

    {
        desktop::DialogsSeen seen;
        desktop::User user;
        user.sees_nothing_more(500);
        desktop::click(s->Command6);
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_TRUE(wait_for([&] { return !s->bPlanopen; }));
        EXPECT_TRUE(seen.texts.isEmpty()) << seen.texts.join(u'\n').toStdString();
    }
    EXPECT_EQ(s->vsfPlan->TextMatrix(1, 0), QString());
    EXPECT_EQ(s->vsfVisits->TextMatrix(1, 3), QString());
    EXPECT_NE(ui::back_colour(s->Command6), ui::kLightRed);
    EXPECT_EQ(placement(), before);
}

}  // namespace
