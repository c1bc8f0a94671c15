// The students window on a real desktop, opened by a click on the main
// window's button, with students Able and Baker (and what a test adds) in
// the year file: the steps a user takes there, by real clicks and keys.
#pragma once

#include "documents/students_window_printing.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "students/frmCVStudents.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <memory>

namespace students_desktop {

using namespace basCV;

class StudentsDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = as_administrator();
        documents::register_students_window_printing();
        shell::register_work_window(QStringLiteral("frmCVStudents"), [] {
            auto* w = new frmCVStudents;
            w->Form_Load();
            return w;
        });
        QFile vps(path(QStringLiteral("vps.txt")));
        ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
        vps.close();
        auto d = db::Database::open(year_);
        for (const char* name : {"Able", "Baker"})
            d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year], [Cell phone]) "
                                      "values (?, 'Ana', '12', '021 111')"),
                       {QString::fromLatin1(name)});
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopTest::TearDown();
    }

    // Waits until the condition holds; the bound is for a machine busy with
    // other work, the wait ends as soon as the condition holds.
    static bool wait_for(const std::function<bool()>& condition) { return desktop::wait_until(condition, 60000); }

    // The run's window manager: windows are framed from here on.
    void use_window_manager()
    {
        ASSERT_TRUE(desktop::window_manager_running());
        framed_ = true;
    }

    // How the user leaves a question without an answer.
    enum class Way { Escape, CloseBox, WindowManager };
    // The user's step that leaves the question, once the window manager has
    // framed it, the way given: Escape, a click on its title bar's close box,
    // or the manager's close. The question must then go.
    static void leave_question(desktop::User& user, const QString& question, Way way)
    {
        auto box = std::make_shared<QPointer<QMessageBox>>();
        const auto framed = [box, question] {
            *box = desktop::message_box(question);
            return desktop::on_screen(*box) && desktop::close_box(*box).x() >= 0;
        };
        const auto gone = [box] { return box->isNull() || !(*box)->isVisible(); };
        switch (way) {
        case Way::Escape:
            user.until(
                QStringLiteral("Escape on the question"), [framed, box] { return framed() && desktop::has_keyboard(*box); },
                [] { desktop::key(QStringLiteral("Escape")); }, gone);
            break;
        case Way::CloseBox:
            user.until(
                QStringLiteral("a click on the question's close box"), framed,
                [box] { desktop::click_at(desktop::close_box(*box)); }, gone);
            break;
        case Way::WindowManager:
            user.until(
                QStringLiteral("the window manager closes the question"), framed,
                [box] { desktop::close_through_window_manager(*box); }, gone);
            break;
        }
    }

    // The students window as the main window's button opens it, by a click.
    frmCVStudents* open_students()
    {
        frmCVMain* m = frmCVMain::create();
        m->MDIForm_Load();
        // The screen filled, as the program opens it; a window manager's
        // frame is kept within the screen: the window stands clear of the
        // edges, where the frame leaves it.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        m->setGeometry(framed_ ? screen.adjusted(10, 40, -10, -10) : screen);
        m->show();
        m->activateWindow();
        // Framed by the window manager first where one runs: the frame moves
        // the window.
        if (!wait_for([&] {
                return desktop::on_screen(m->cmdStudents) && (!framed_ || desktop::close_box(m).x() >= 0);
            }))
            return nullptr;
        desktop::click(m->cmdStudents);
        frmCVStudents* s = nullptr;
        wait_for([&] {
            for (QMdiSubWindow* sub : m->mdi->subWindowList())
                if (auto* w = dynamic_cast<frmCVStudents*>(sub->widget()); w && desktop::on_screen(w))
                    s = w;
            return s != nullptr;
        });
        return s;
    }
    // Clicks the student's row in the list, the list slid out by a click on
    // its strip first.
    void click_row(frmCVStudents* s, const QString& family)
    {
        int row = -1;
        for (int r = 1; r < s->vsfpickkids->Rows(); ++r)
            if (s->vsfpickkids->TextMatrix(r, 1) == family)
                row = r;
        ASSERT_GT(row, 0) << family.toStdString();
        if (!s->bListopen)
            desktop::click(s->Picture1);
        ASSERT_TRUE(wait_for([&] { return s->bListopen && desktop::on_screen(s->vsfpickkids); }))
            << desktop::describe_screen().toStdString();
        const auto cell = s->vsfpickkids->target(row, 1);
        ASSERT_TRUE(cell.widget);
        desktop::click(cell.widget, cell.pos);
    }
    // Adds a digit at the end of the cell phone box, by a click and a key.
    static void add_digit(frmCVStudents* s, const char* digit)
    {
        const QString was = s->txtCellphone->text();
        desktop::click(s->txtCellphone, QPoint(s->txtCellphone->width() - 4, s->txtCellphone->height() / 2));
        ASSERT_TRUE(wait_for([&] { return s->txtCellphone->hasFocus(); }));
        desktop::key(QStringLiteral("End"));
        desktop::key(QString::fromLatin1(digit));
        ASSERT_TRUE(wait_for([&] { return s->txtCellphone->text() == was + QLatin1String(digit); }))
            << s->txtCellphone->text().toStdString();
    }
    // Slides the list back in by a click on its strip, so that the form's
    // buttons beneath it can be clicked.
    static void close_list(frmCVStudents* s)
    {
        if (!s->bListopen)
            return;
        desktop::click(s->Picture1);
        ASSERT_TRUE(wait_for([&] { return !s->bListopen; })) << desktop::describe_screen().toStdString();
    }
    // The students window open on Baker, chosen by a click on her row. Null,
    // the failure told, where a step does not come about.
    frmCVStudents* baker_shown()
    {
        frmCVStudents* s = open_students();
        if (!s) {
            ADD_FAILURE() << "the students window did not open";
            return nullptr;
        }
        click_row(s, QStringLiteral("Baker"));
        if (!wait_for([&] { return s->txtName->text() == QLatin1String("Baker"); })) {
            ADD_FAILURE() << "Baker was not shown";
            return nullptr;
        }
        return s;
    }
    // The same, the cell phones set back to '021 111' first, with a digit
    // added to hers: her "Save changes" light red.
    frmCVStudents* baker_edited()
    {
        {
            auto d = db::Database::open(year_);
            d->execute(QStringLiteral("Update [Students] set [Cell phone] = '021 111'"));
        }
        frmCVStudents* s = baker_shown();
        if (!s)
            return nullptr;
        add_digit(s, "9");
        return ui::back_colour(s->cmdSave) == ui::kLightRed ? s : nullptr;
    }

    // The main window's area scrolled by clicks on its scroll bar's arrow to
    // its right end, or back to its left end (where the student list's strip
    // stands); false, the failure told, when it does not move.
    static bool scroll_area(bool toRight)
    {
        QScrollBar* bar = frmCVMain::instance()->mdi->horizontalScrollBar();
        while (bar->isVisible() && bar->value() != (toRight ? bar->maximum() : bar->minimum())) {
            const int was = bar->value();
            desktop::click(bar, QPoint(toRight ? bar->width() - bar->height() / 2 : bar->height() / 2, bar->height() / 2));
            if (!wait_for([&] { return bar->value() != was; })) {
                ADD_FAILURE() << "the area did not scroll";
                return false;
            }
        }
        return true;
    }
    // Baker's first placement shown by a click on its row of the Placements
    // page, and the learning plan's drawer slid out by a click on its strip.
    // False, the failure told, where a step does not come about.
    static bool open_plan_drawer(frmCVStudents* s)
    {
        close_list(s);
        QTabBar* tabs = s->vsiStudent->tabBar();
        desktop::click(tabs, tabs->tabRect(1).center());
        if (!wait_for([&] { return s->vsiStudent->currentIndex() == 1 && desktop::on_screen(s->vsfPlacements); })) {
            ADD_FAILURE() << "the Placements page was not shown";
            return false;
        }
        const auto row = s->vsfPlacements->target(1, 1);
        if (!row.widget) {
            ADD_FAILURE() << "no placement row";
            return false;
        }
        desktop::click(row.widget, row.pos);
        if (!wait_for([&] { return s->lCurrplacement > 0; })) {
            ADD_FAILURE() << "the placement was not shown";
            return false;
        }
        return slide_plan_drawer(s, true);
    }
    // A click on the drawer's strip, which slides it out or back; the strip
    // stands at the page's right edge, beyond the screen's: the user scrolls
    // the main window's area to it first. Whether the drawer ends as asked
    // (a question the click brings is the caller's to answer).
    static bool slide_plan_drawer(frmCVStudents* s, bool open)
    {
        if (!scroll_area(true))
            return false;
        desktop::click(s->Picture9, QPoint(s->Picture9->width() / 2, 40));
        if (!wait_for([&] { return bool(s->bPlanopen) == open && (!open || desktop::on_screen(s->vsfPlan)); })) {
            ADD_FAILURE() << "the drawer did not " << (open ? "open" : "close") << "\n"
                          << desktop::describe_screen().toStdString();
            return false;
        }
        return true;
    }

    // The user's step brings the question and nothing more: `reply` readies
    // the user for it before the step is taken.
    static void meet_question(const QString& question, const std::function<void(desktop::User&)>& reply,
                              const std::function<void()>& step)
    {
        desktop::meet({question}, reply, step);
    }
    // The same, the question answered by a click on the button named.
    static void answer_question(const QString& question, const QString& button, const std::function<void()>& step)
    {
        meet_question(question, [&](desktop::User& user) { user.clicks(question, button); }, step);
    }
    // The user's step, taken once the main window is free and framed, brings
    // the question and nothing more; the user leaves it the way given. The
    // main window stays, the students window s in it on the screen.
    static void leave_question_after(frmCVMain* m, frmCVStudents* s, const QString& question, Way way,
                                     const std::function<void()>& step)
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        leave_question(user, question, way);
        user.sees_nothing_more(500);
        ASSERT_TRUE(wait_for([&] { return desktop::close_box(m).x() >= 0 && !desktop::blocked(m); }));
        step();
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString()
                                   << desktop::describe_screen().toStdString();
        EXPECT_TRUE(wait_for([] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(seen.texts, QStringList{question});
        ASSERT_EQ(frmCVMain::instance(), m);
        EXPECT_TRUE(m->isVisible());
        ASSERT_EQ(m->work_window(QStringLiteral("frmCVStudents")), s);
        EXPECT_TRUE(desktop::on_screen(s));
    }
    // Letters typed into an empty cell of a grid, by a click on it, a key
    // for each and Enter; true once the cell holds them.
    static bool type_in_cell(ui::FlexGrid* g, int row, int col, const QString& letters)
    {
        const auto cell = g->target(row, col);
        if (!cell.widget) {
            ADD_FAILURE() << "no cell " << row << "," << col;
            return false;
        }
        desktop::click(cell.widget, cell.pos);
        if (!wait_for([&] { return g->isEditing(); })) {
            ADD_FAILURE() << "no editor on cell " << row << "," << col;
            return false;
        }
        for (const QChar c : letters)
            desktop::key(QString(c));
        desktop::key(QStringLiteral("Return"));
        return wait_for([&] { return !g->isEditing() && g->TextMatrix(row, col) == letters; });
    }
    // A click on the save button, nothing asked: its light goes back.
    static void click_save_unasked(QWidget* button)
    {
        {
            desktop::User user;
            user.sees_nothing_more(500);
            desktop::click(button);
            EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        }
        EXPECT_TRUE(wait_for([&] { return ui::back_colour(button) == ui::kButtonFace; }));
    }

    // Baker's placement "Cafe", for her Placements page and its learning
    // plan's drawer.
    void add_cafe_placement()
    {
        auto d = db::Database::open(year_);
        auto rs = d->openRecordset(QStringLiteral("Select [ID] from [Students] where [Family name] = 'Baker'"));
        ASSERT_FALSE(rs->eof());
        d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study]) "
                                  "values (?, 'Cafe', 'Retail Trade and Accommodation')"),
                   {rs->field(0).longOr(0)});
    }
    // The learning plan stored with the placements, as the sqlite3 tool
    // reads it.
    QString tasks() const
    {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select [Tasks] from [Placements]"));
    }

    QString phones() const
    {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select [Cell phone] from Students order by ID"));
    }

    QString year_;
    bool framed_ = false;  // a window manager runs
};

}  // namespace students_desktop
