// A general note entered on a real desktop as a user enters one, by real
// clicks and keys: the date cell entered (today's date comes) and left with
// Enter, then the detail written in the comment dialog that a click on the
// detail cell opens, and Proceed. The note is in the year file from then on:
// leaving the page for another, or closing the main window, asks nothing and
// loses nothing. A stored note's detail rewritten there is stored alike.
#include "imports/frmCVUtilities.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"
#include "shell/frmCVComment.h"
#include "shell/frmCVMain.h"
#include "shell/main_window_desktop.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"
#include "utilities/frmCVUtilities_notes.h"
#include "utilities/panels.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace basCV;

namespace {

class NotesDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = as_administrator();
        set_today(QDate(2016, 5, 20));
        shell::register_work_window(QStringLiteral("frmCVUtilities"), [] { return new frmCVUtilities; });
        utilities::register_panels();
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        set_today(QDate());
        DesktopTest::TearDown();
    }
    static bool wait_for(const std::function<bool()>& condition) { return desktop::wait_until(condition, 60000); }

    // The utilities window opened by a click on the main window's button, on
    // its "General Notes" page by a click on that button.
    utilities::NotesPage* open_notes(frmCVMain* m)
    {
        desktop::click(m->cmdUtilities);
        frmCVUtilities* u = nullptr;
        if (!wait_for([&] {
                u = dynamic_cast<frmCVUtilities*>(m->work_window(QStringLiteral("frmCVUtilities")));
                return u && desktop::on_screen(u->cmdNotes);
            }))
            return nullptr;
        utilities_ = u;
        desktop::click(u->cmdNotes);
        auto* p = dynamic_cast<utilities::NotesPage*>(u->panel(6));
        return p && wait_for([&] { return desktop::on_screen(p->vsfNotes); }) ? p : nullptr;
    }
    static void click_cell(ui::FlexGrid* g, int row, int col)
    {
        const auto t = g->target(row, col);
        ASSERT_TRUE(t.widget) << row << "," << col;
        desktop::click(t.widget, t.pos);
    }
    // The user's steps in the comment dialog: the text typed at the end of
    // what it holds, key by key, and a click on Proceed.
    static void writes_comment(desktop::User& user, const QString& text)
    {
        const auto dialog = [] { return qobject_cast<frmCVComment*>(QApplication::activeModalWidget()); };
        user.until(
            QStringLiteral("the comment typed"),
            [dialog] { return dialog() && desktop::on_screen(dialog()->txtComment) && desktop::has_keyboard(dialog()); },
            [text] {
                desktop::key(QStringLiteral("ctrl+End"));
                for (const QChar c : text)
                    desktop::key(c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
            },
            [dialog, text] { return dialog() && dialog()->txtComment->toPlainText().endsWith(text); });
        user.until(
            QStringLiteral("Proceed clicked"), [dialog] { return dialog() != nullptr; },
            [dialog] { desktop::click(dialog()->Command1[1]); }, [dialog] { return !dialog(); });
    }
    QString stored() const
    {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select [Date], [Detail] from [Notes] order by [ID]"));
    }

    QString year_;
    QPointer<frmCVUtilities> utilities_;
};

TEST_F(NotesDesktopTest, ANoteWrittenInTheCommentDialogIsStoredAsProceedPutsItInTheRow)
{
    frmCVMain* m = testing_support::main_window_on_screen();
    ASSERT_TRUE(m) << desktop::describe_screen().toStdString();
    utilities::NotesPage* p = open_notes(m);
    ASSERT_TRUE(p) << desktop::describe_screen().toStdString();
    ui::FlexGrid* g = p->vsfNotes;

    // The date: the cell entered, today's date in its editor, Enter.
    ASSERT_NO_FATAL_FAILURE(click_cell(g, 1, 1));
    ASSERT_TRUE(wait_for([&] { return g->isEditing(); }));
    desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(wait_for([&] { return !g->isEditing() && g->TextMatrix(1, 1) == QLatin1String("20/05/2016"); }))
        << g->TextMatrix(1, 1).toStdString();
    EXPECT_EQ(stored(), QString());

    // The detail, written in the comment dialog: stored as Proceed puts it
    // in the row.
    {
        desktop::User user;
        writes_comment(user, QStringLiteral("ring the bus"));
        ASSERT_NO_FATAL_FAILURE(click_cell(g, 1, 2));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString() << desktop::describe_screen().toStdString();
    }
    EXPECT_TRUE(wait_for([&] { return g->TextMatrix(1, 2) == QLatin1String("ring the bus"); }));
    // An editor the click left open on the cell is left by Escape.
    if (g->isEditing())
        desktop::key(QStringLiteral("Escape"));
    EXPECT_EQ(stored(), QStringLiteral("'20/05/2016','ring the bus'"));

    // Another page: nothing asked, nothing lost.
    {
        desktop::User user;
        user.sees_nothing_more(500);
        desktop::click(utilities_->cmdBackup);
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
    }
    EXPECT_EQ(stored(), QStringLiteral("'20/05/2016','ring the bus'"));

    // Back on the page, the stored note's detail rewritten: stored at once.
    desktop::click(utilities_->cmdNotes);
    ASSERT_TRUE(wait_for([&] { return desktop::on_screen(g) && g->TextMatrix(1, 2) == QLatin1String("ring the bus"); }));
    {
        desktop::User user;
        writes_comment(user, QStringLiteral(" today"));
        ASSERT_NO_FATAL_FAILURE(click_cell(g, 1, 2));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString() << desktop::describe_screen().toStdString();
    }
    if (g->isEditing())
        desktop::key(QStringLiteral("Escape"));
    EXPECT_EQ(stored(), QStringLiteral("'20/05/2016','ring the bus today'"));

    // The main window closed by its close box: nothing asked, nothing lost.
    QPointer<frmCVMain> main = m;
    {
        desktop::User user;
        user.sees_nothing_more(500);
        desktop::click_at(desktop::close_box(m));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
    }
    EXPECT_TRUE(wait_for([&] { return main.isNull() || !main->isVisible(); }));
    EXPECT_EQ(stored(), QStringLiteral("'20/05/2016','ring the bus today'"));
}

// The detail written in the comment dialog, then its title bar's close box
// clicked, and the window manager's close: each reaches the dialog, which
// stays up with the text as typed (nothing stored meanwhile); Proceed then
// puts it in the row, and it is stored.
TEST_F(NotesDesktopTest, TheCommentDialogsCloseBoxKeepsTheDetailTyped)
{
    frmCVMain* m = testing_support::main_window_on_screen();
    ASSERT_TRUE(m) << desktop::describe_screen().toStdString();
    utilities::NotesPage* p = open_notes(m);
    ASSERT_TRUE(p) << desktop::describe_screen().toStdString();
    ui::FlexGrid* g = p->vsfNotes;
    ASSERT_NO_FATAL_FAILURE(click_cell(g, 1, 1));
    ASSERT_TRUE(wait_for([&] { return g->isEditing(); }));
    desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(wait_for([&] { return !g->isEditing() && !g->TextMatrix(1, 1).isEmpty(); }));

    const auto dialog = [] { return qobject_cast<frmCVComment*>(QApplication::activeModalWidget()); };
    // Close requests that reached the dialog.
    struct CloseCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close)
                ++count;
            return false;
        }
    } closes;
    {
        desktop::User user;
        user.until(
            QStringLiteral("the detail typed"),
            [&] {
                return dialog() && desktop::on_screen(dialog()->txtComment) && desktop::has_keyboard(dialog()) &&
                       desktop::close_box(dialog()).x() >= 0;
            },
            [&] {
                dialog()->installEventFilter(&closes);
                for (const char* k : {"z", "e", "d"})
                    desktop::key(QString::fromLatin1(k));
            },
            [&] { return dialog() && dialog()->txtComment->toPlainText() == QLatin1String("zed"); });
        user.until(
            QStringLiteral("a click on the dialog's close box"), [&] { return dialog() != nullptr; },
            [&] { desktop::click_at(desktop::close_box(dialog())); }, [&] { return closes.count >= 1; });
        user.until(
            QStringLiteral("the window manager closes the dialog"), [&] { return closes.count >= 1; },
            [&] {
                EXPECT_TRUE(dialog() && dialog()->txtComment->toPlainText() == QLatin1String("zed"))
                    << "the close box closed the dialog, or lost the text";
                if (dialog())
                    desktop::close_through_window_manager(dialog());
            },
            [&] { return closes.count >= 2; });
        user.until(
            QStringLiteral("Proceed clicked"), [&] { return closes.count >= 2; },
            [&] {
                EXPECT_TRUE(dialog() && dialog()->txtComment->toPlainText() == QLatin1String("zed"))
                    << "the window manager's close closed the dialog, or lost the text";
                EXPECT_EQ(stored(), QString());
                if (dialog())
                    desktop::click(dialog()->Command1[1]);
            },
            [&] { return !dialog(); });
        ASSERT_NO_FATAL_FAILURE(click_cell(g, 1, 2));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString() << desktop::describe_screen().toStdString();
    }
    if (g->isEditing())
        desktop::key(QStringLiteral("Escape"));
    EXPECT_TRUE(wait_for([&] { return g->TextMatrix(1, 2) == QLatin1String("zed"); }));
    EXPECT_EQ(stored(), QStringLiteral("'20/05/2016','zed'"));
}

}  // namespace

namespace {

// A stored note's text emptied in the comment dialog (its text selected and
// deleted, Proceed), and a stored note's date emptied in its cell by real
// keys: each tells in plain words that the note keeps what it is stored
// with, and how a note goes; the row shows the stored note again, and the
// year file still holds it. No error report comes.
TEST_F(NotesDesktopTest, AStoredNoteEmptiedKeepsItsTextAndDateAndSaysSo)
{
    {
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/05/2016', 'order folders')"));
        d->execute(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('02/05/2016', 'book the hall')"));
    }
    const QString before = stored();
    frmCVMain* m = testing_support::main_window_on_screen();
    ASSERT_TRUE(m) << desktop::describe_screen().toStdString();
    utilities::NotesPage* p = open_notes(m);
    ASSERT_TRUE(p) << desktop::describe_screen().toStdString();
    ui::FlexGrid* g = p->vsfNotes;
    ASSERT_EQ(g->TextMatrix(1, 2), QStringLiteral("order folders"));

    const auto dialog = [] { return qobject_cast<frmCVComment*>(QApplication::activeModalWidget()); };
    const QString text = QStringLiteral("The note in row 1 needs its text");
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        user.until(
            QStringLiteral("the text selected and deleted"),
            [dialog] { return dialog() && desktop::on_screen(dialog()->txtComment) && desktop::has_keyboard(dialog()); },
            [] {
                desktop::key(QStringLiteral("ctrl+a"));
                desktop::key(QStringLiteral("Delete"));
            },
            [dialog] { return dialog() && dialog()->txtComment->toPlainText().isEmpty(); });
        user.until(
            QStringLiteral("Proceed clicked"), [dialog] { return dialog() != nullptr; },
            [dialog] { desktop::click(dialog()->Command1[1]); }, [dialog] { return !dialog(); });
        user.clicks(text, QStringLiteral("OK"));
        user.sees_nothing_more(500);
        ASSERT_NO_FATAL_FAILURE(click_cell(g, 1, 2));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString() << desktop::describe_screen().toStdString();
        // The message, and no error report.
        EXPECT_EQ(seen.texts.filter(QStringLiteral("To delete a note, right-click on it.")).size(), 1)
            << seen.texts.join(u'\n').toStdString();
        EXPECT_TRUE(seen.texts.filter(QStringLiteral("3315")).isEmpty()) << seen.texts.join(u'\n').toStdString();
    }
    if (g->isEditing())
        desktop::key(QStringLiteral("Escape"));
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("order folders"));
    EXPECT_EQ(stored(), before);

    // The second note's date: the cell entered, its text deleted, Enter.
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        user.clicks(QStringLiteral("The note in row 2 needs its date"), QStringLiteral("OK"));
        user.sees_nothing_more(500);
        ASSERT_NO_FATAL_FAILURE(click_cell(g, 2, 1));
        ASSERT_TRUE(wait_for([&] { return g->isEditing(); }));
        desktop::key(QStringLiteral("ctrl+a"));
        desktop::key(QStringLiteral("Delete"));
        desktop::key(QStringLiteral("Return"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString() << desktop::describe_screen().toStdString();
        EXPECT_EQ(seen.texts.size(), 1) << seen.texts.join(u'\n').toStdString();
        EXPECT_TRUE(seen.texts.filter(QStringLiteral("3315")).isEmpty()) << seen.texts.join(u'\n').toStdString();
    }
    EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("02/05/2016"));
    EXPECT_EQ(stored(), before);
}

}  // namespace
