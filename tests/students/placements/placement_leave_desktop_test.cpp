// Leaving a placement with an edit not saved, on a real desktop: a click on
// another placement's row, on "Add a new placement" or on another student in
// the list brings the question "Save changes to the placement?", and the
// answer the user clicks or keys is what happens. No drops the edit, Yes
// stores it, Escape keeps the placement shown with its edit; "Save placement
// changes" is light red only while the placement shown holds an edit.
#include "students/students_desktop_fixture.h"

#include <QTabBar>

using namespace basCV;

namespace {

class PlacementLeaveDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        auto d = db::Database::open(year_);
        const auto add = [&](const char* family, const char* title, const char* comment) {
            d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study], [Comment]) "
                                      "select ID, ?, 'Construction', ? from Students where [Family name] = ?"),
                       {QString::fromLatin1(title), QString::fromLatin1(comment), QString::fromLatin1(family)});
        };
        add("Able", "Barista", "Keen");
        add("Able", "Cook", "");
        add("Baker", "Labourer", "");
    }

    QString comments() const
    {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select Comment from Placements order by ID"));
    }
    static bool red(QWidget* b) { return ui::back_colour(b) == ui::kLightRed; }

    // The Placements page brought forward by a click on its tab.
    static void placements_page(frmCVStudents* s)
    {
        QTabBar* tabs = s->vsiStudent->tabBar();
        desktop::click(tabs, tabs->tabRect(1).center());
        ASSERT_TRUE(wait_for([&] { return s->vsiStudent->currentIndex() == 1 && desktop::on_screen(s->vsfPlacements); }))
            << desktop::describe_screen().toStdString();
    }
    // A click on the placement's row of the Placements grid.
    static void click_placement(frmCVStudents* s, const QString& title)
    {
        int row = -1;
        for (int r = 1; r < s->vsfPlacements->Rows(); ++r)
            if (s->vsfPlacements->TextMatrix(r, 1) == title)
                row = r;
        ASSERT_GT(row, 0) << title.toStdString();
        const auto cell = s->vsfPlacements->target(row, 1);
        ASSERT_TRUE(cell.widget);
        desktop::click(cell.widget, cell.pos);
    }
    // Adds a letter at the end of the comment box, by a click and keys.
    static void add_to_comment(frmCVStudents* s)
    {
        const QString was = s->txtComment->text();
        desktop::click(s->txtComment, QPoint(s->txtComment->width() - 4, s->txtComment->height() / 2));
        ASSERT_TRUE(wait_for([&] { return s->txtComment->hasFocus(); }));
        desktop::key(QStringLiteral("End"));
        desktop::key(QStringLiteral("x"));
        ASSERT_TRUE(wait_for([&] { return s->txtComment->text() == was + QLatin1Char('x'); }))
            << s->txtComment->text().toStdString();
        ASSERT_TRUE(red(s->cmdSaveplacement));
    }

    const QString question = QStringLiteral("Save changes to the placement?");
};

TEST_F(PlacementLeaveDesktopTest, AnotherPlacementOrStudentClickedAsksAndTheAnswerDecides)
{
    frmCVStudents* s = open_students();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    click_row(s, QStringLiteral("Able"));
    ASSERT_TRUE(wait_for([&] { return s->txtName->text() == QLatin1String("Able"); }));
    close_list(s);
    placements_page(s);
    click_placement(s, QStringLiteral("Barista"));
    ASSERT_TRUE(wait_for([&] { return s->txtPlacement->text() == QLatin1String("Barista"); }));

    // No: the Cook shown, the Barista's edit dropped, nothing marked.
    add_to_comment(s);
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        user.clicks(question, QStringLiteral("No"));
        click_placement(s, QStringLiteral("Cook"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_TRUE(wait_for([&] { return s->txtPlacement->text() == QLatin1String("Cook"); }));
        EXPECT_EQ(seen.texts, QStringList{question});
    }
    EXPECT_FALSE(red(s->cmdSaveplacement));
    EXPECT_EQ(comments(), QStringLiteral("'Keen'\n''\n''"));

    // Escape on the question "Add a new placement" brings: the Cook stays
    // shown with its edit, still marked.
    add_to_comment(s);
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        user.presses(question, QStringLiteral("Escape"));
        desktop::click(s->cmdAddplacement);
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_TRUE(wait_for([] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(seen.texts, QStringList{question});
    }
    EXPECT_EQ(s->txtPlacement->text(), QStringLiteral("Cook"));
    EXPECT_EQ(s->txtComment->text(), QStringLiteral("x"));
    EXPECT_TRUE(red(s->cmdSaveplacement));
    EXPECT_EQ(comments(), QStringLiteral("'Keen'\n''\n''"));

    // Yes: the Cook's edit stored, then the Barista shown, nothing marked.
    {
        desktop::User user;
        user.clicks(question, QStringLiteral("Yes"));
        user.sees_nothing_more(500);
        click_placement(s, QStringLiteral("Barista"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
    }
    EXPECT_TRUE(wait_for([&] { return s->txtPlacement->text() == QLatin1String("Barista"); }));
    EXPECT_EQ(comments(), QStringLiteral("'Keen'\n'x'\n''"));
    EXPECT_FALSE(red(s->cmdSaveplacement));

    // Another student clicked in the list: Yes stores the Barista's edit,
    // then Baker is shown with nothing marked.
    add_to_comment(s);
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        user.clicks(question, QStringLiteral("Yes"));
        user.sees_nothing_more(500);
        click_row(s, QStringLiteral("Baker"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_TRUE(wait_for([&] { return s->txtName->text() == QLatin1String("Baker"); }));
        EXPECT_EQ(seen.texts, QStringList{question});
    }
    EXPECT_EQ(comments(), QStringLiteral("'Keenx'\n'x'\n''"));
    EXPECT_FALSE(red(s->cmdSaveplacement));
}

}  // namespace
