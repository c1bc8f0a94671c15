// On a real desktop under a window manager, by real clicks and keys: a
// "Date completed" typed in a row of the learning plan without its goal, and
// a goal emptied under its date. The date stays in its cell; "Save and
// close" stores the rest of the plan and says which row is not stored and
// why, leaving the drawer open on it; leaving the placement asks, and the
// user's answer is what happens.
#include "students/students_desktop_fixture.h"

#include <QMdiSubWindow>
#include <QPointer>

using namespace basCV;

namespace {

class PlanRowsDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
        ASSERT_NO_FATAL_FAILURE(add_cafe_placement());
    }

    // The students window on Baker's placement, its plan stored as given,
    // the drawer slid out by a click on its strip.
    frmCVStudents* plan_shown(const QString& stored)
    {
        {
            auto d = db::Database::open(year_);
            d->execute(QStringLiteral("Update [Placements] set [Tasks] = ?"), {stored});
        }
        frmCVStudents* s = baker_shown();
        if (!s || !open_plan_drawer(s))
            return nullptr;
        return s;
    }
    // The cell clicked, its text replaced by the keys typed, and Enter.
    static bool type_in(frmCVStudents* s, int row, int col, const QString& text)
    {
        const auto cell = s->vsfPlan->target(row, col);
        if (!cell.widget) {
            ADD_FAILURE() << "no cell " << row << "," << col;
            return false;
        }
        desktop::click(cell.widget, cell.pos);
        if (!wait_for([&] { return s->vsfPlan->isEditing(); })) {
            ADD_FAILURE() << "no editor on cell " << row << "," << col;
            return false;
        }
        desktop::key(QStringLiteral("ctrl+a"));
        desktop::key(QStringLiteral("Delete"));
        for (const QChar c : text)
            desktop::key(c == QLatin1Char('.') ? QStringLiteral("period") : QString(c));
        desktop::key(QStringLiteral("Return"));
        return wait_for([&] { return !s->vsfPlan->isEditing(); });
    }
    static QString told(int row)
    {
        return QStringLiteral("Row %1 of the learning plan is not stored: a date completed needs its goal or task."
                              "\n\nWhat is not stored stays on the screen, to be completed or emptied.")
            .arg(row);
    }

    const QString planQuestion = QStringLiteral("Save changes to the learning plan?");
};

// A date typed in the empty row under a goal stays in its cell. "Save and
// close" stores the goal, says that row 2 is not stored and why, and leaves
// the drawer open with the date; the goal typed there, "Save and close"
// stores both and closes the drawer, nothing said.
TEST_F(PlanRowsDesktopTest, ADateTypedWithoutItsGoalStaysAndTheSaveSaysSo)
{
    frmCVStudents* s = plan_shown(QStringLiteral("sweep|~"));
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    ASSERT_TRUE(type_in(s, 2, 1, QStringLiteral("1.3.2026")));
    EXPECT_EQ(s->vsfPlan->TextMatrix(2, 1), QStringLiteral("01/03/2026"));
    EXPECT_EQ(ui::back_colour(s->Command6), ui::kLightRed);

    answer_question(told(2), QStringLiteral("OK"), [&] { desktop::click(s->Command6); });
    EXPECT_TRUE(s->bPlanopen);
    EXPECT_EQ(s->vsfPlan->TextMatrix(2, 1), QStringLiteral("01/03/2026"));
    EXPECT_EQ(ui::back_colour(s->Command6), ui::kLightRed);
    EXPECT_EQ(tasks(), QStringLiteral("'sweep|~'"));

    ASSERT_TRUE(type_in(s, 2, 0, QStringLiteral("mop")));
    click_save_unasked(s->Command6);
    EXPECT_TRUE(wait_for([&] { return !s->bPlanopen; }));
    EXPECT_EQ(tasks(), QStringLiteral("'sweep|~mop|01/03/2026~'"));
}

// A goal emptied under its date: "Save and close" says so, and each way of
// leaving the placement asks about it. Escape or the question's close box
// keeps it; Yes stores the plan, says so again and keeps it; No lets the
// user go, the row dropped.
TEST_F(PlanRowsDesktopTest, AGoalEmptiedUnderItsDateIsToldAndLeavingAsks)
{
    frmCVStudents* s = plan_shown(QStringLiteral("sweep|01/03/2026~"));
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    ASSERT_TRUE(type_in(s, 1, 0, QString()));
    EXPECT_EQ(s->vsfPlan->TextMatrix(1, 0), QString());
    answer_question(told(1), QStringLiteral("OK"), [&] { desktop::click(s->Command6); });
    EXPECT_TRUE(s->bPlanopen);
    EXPECT_EQ(s->vsfPlan->TextMatrix(1, 1), QStringLiteral("01/03/2026"));
    EXPECT_EQ(tasks(), QStringLiteral("''"));

    frmCVMain* m = frmCVMain::instance();
    auto studentsCloseBox = [&] {
        auto* sub = qobject_cast<QMdiSubWindow*>(s->parentWidget());
        ASSERT_TRUE(sub);
        QWidget* buttons = sub->maximizedButtonsWidget();
        ASSERT_TRUE(buttons && desktop::on_screen(buttons)) << desktop::describe_screen().toStdString();
        desktop::click(buttons, QPoint(buttons->width() - buttons->width() / 6, buttons->height() / 2));
    };
    // Each way out left by the question's Escape or close box: the row stays.
    ASSERT_NO_FATAL_FAILURE(leave_question_after(m, s, planQuestion, Way::Escape, [&] { click_row(s, QStringLiteral("Able")); }));
    ASSERT_NO_FATAL_FAILURE(leave_question_after(m, s, planQuestion, Way::CloseBox, studentsCloseBox));
    ASSERT_NO_FATAL_FAILURE(leave_question_after(m, s, planQuestion, Way::Escape, [&] { desktop::click(m->cmdExit); }));
    EXPECT_EQ(s->txtName->text(), QStringLiteral("Baker"));
    EXPECT_EQ(s->vsfPlan->TextMatrix(1, 1), QStringLiteral("01/03/2026"));
    EXPECT_EQ(ui::back_colour(s->Command6), ui::kLightRed);

    // Yes on the students window's close box: stored, told again, kept.
    desktop::meet(
        {planQuestion, told(1)},
        [&](desktop::User& user) {
            user.clicks(planQuestion, QStringLiteral("Yes"));
            user.clicks(told(1), QStringLiteral("OK"));
        },
        studentsCloseBox);
    ASSERT_EQ(m->work_window(QStringLiteral("frmCVStudents")), s);
    EXPECT_TRUE(desktop::on_screen(s));
    EXPECT_EQ(s->vsfPlan->TextMatrix(1, 1), QStringLiteral("01/03/2026"));
    EXPECT_EQ(tasks(), QStringLiteral("''"));

    // No on another student's row: she is shown, the row gone.
    close_list(s);
    answer_question(planQuestion, QStringLiteral("No"), [&] { click_row(s, QStringLiteral("Able")); });
    EXPECT_TRUE(wait_for([&] { return s->txtName->text() == QLatin1String("Able"); }));
    EXPECT_EQ(tasks(), QStringLiteral("''"));
}

// Records the file holds in each form another program may have written: a
// date completed without its goal, a further "|", a goal over two lines, a
// character beyond the basic plane, another separator, an empty record and
// a last one without its "~". Shown as stored; a goal typed in the row
// after them and "Save and close" store it, nothing said, each record kept
// as it stands.
TEST_F(PlanRowsDesktopTest, StoredRecordsOfEveryFormAreKeptByASaveBesideThem)
{
    const QString stored = QStringLiteral("|01/03/2026~sweep|02/03/2026|extra~line one\r\nline two|~") +
                           QString::fromUtf8("\xF0\x9F\x9A\x9C tractor|03/03/2026~") +
                           QStringLiteral("wash;04/03/2026~~mop|05/03/2026");
    frmCVStudents* s = plan_shown(stored);
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    EXPECT_EQ(s->vsfPlan->TextMatrix(1, 0), QString());
    EXPECT_EQ(s->vsfPlan->TextMatrix(1, 1), QStringLiteral("01/03/2026"));
    EXPECT_EQ(s->vsfPlan->TextMatrix(7, 0), QStringLiteral("mop"));

    ASSERT_TRUE(type_in(s, 8, 0, QStringLiteral("dust")));
    click_save_unasked(s->Command6);
    EXPECT_TRUE(wait_for([&] { return !s->bPlanopen; }));
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select hex([Tasks]) from [Placements]")).toStdString(),
              "'" + (stored + QStringLiteral("~dust|~")).toUtf8().toHex().toUpper().toStdString() + "'");
}

// Visits the file holds in each form another program may have written: one
// without its Who, one of fewer fields, one of more, an older one, a Who
// over two lines, a character beyond the basic plane, an empty record and a
// last one without its "~". A comment typed into one of them and "Save and
// close" store it, nothing said, every other record kept as it stands.
TEST_F(PlanRowsDesktopTest, StoredVisitsOfEveryFormAreKeptByASaveBesideThem)
{
    const QString before = QStringLiteral("*|01/03/2026|Yes|no Who~");
    const QString after = QStringLiteral("*Ana|03/03/2026|Yes|ok|extra~03/03/2026|No~*line one\r\nline two|||~") +
                          QString::fromUtf8("*\xF0\x9F\x9A\x9C|||~~") + QStringLiteral("*Hone|04/03/2026");
    {
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Update [Placements] set [Visits] = ?"),
                   {before + QStringLiteral("*Kim|02/03/2026~") + after});
    }
    frmCVStudents* s = plan_shown(QStringLiteral("sweep|~"));
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    ui::FlexGrid* g = s->vsfVisits;
    EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("no Who"));
    EXPECT_EQ(g->TextMatrix(8, 0), QStringLiteral("Hone"));

    ASSERT_TRUE(type_in_cell(g, 2, 3, QStringLiteral("seen")));
    click_save_unasked(s->Command6);
    EXPECT_TRUE(wait_for([&] { return !s->bPlanopen; }));
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select hex([Visits]) from [Placements]")).toStdString(),
              "'" + (before + QStringLiteral("*Kim|02/03/2026||seen~") + after).toUtf8().toHex().toUpper().toStdString() + "'");
}

}  // namespace
