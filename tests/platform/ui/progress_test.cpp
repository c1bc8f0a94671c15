// A run's progress window and the dialogs of the run: whatever asks or tells
// the user (a message, a question, a file, folder or colour choice, the wait
// notice) comes with no progress window on screen and the ordinary pointer,
// and the progress comes back at the run's next step once it is answered.
#include "platform/db/db.h"
#include "platform/ui/busy.h"
#include "platform/ui/progress.h"
#include "platform/ui/ui.h"
#include "support/lock_holder.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the user saw when a dialog came.
struct Seen {
    ui::Shown::Kind kind;
    bool progressVisible = false;
    bool hourglass = false;
};

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ui::script::begin([this](const QString& why) { unanswered << why; });
        ui::script::watch([this](const ui::Shown& s) {
            const QCursor* pointer = QApplication::overrideCursor();
            seen.push_back({s.kind, any_progress_visible(), pointer && pointer->shape() == Qt::WaitCursor});
        });
    }
    void TearDown() override
    {
        ui::script::end();
        EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(QLatin1Char('\n')).toStdString();
    }

    static bool any_progress_visible()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
                return true;
        return false;
    }

    QWidget window;
    std::vector<Seen> seen;
    QStringList unanswered;
};

struct Asking {
    const char* name;
    ui::Shown::Kind kind;
    std::function<void()> answer;   // queued before the dialog comes
    std::function<void()> ask;
};

// Each kind of dialog raised while the progress window shows, under a run
// that holds the hourglass: nothing above it, the arrow over it; the progress
// back at the next step, the hourglass back for the rest of the run.
TEST_F(ProgressTest, EveryDialogComesWithNoProgressAboveItAndTheProgressComesBackAfter)
{
    const std::vector<Asking> table = {
        {"message", ui::Shown::Kind::Message, [] { ui::script::answer(ui::vbOK); },
         [] { ui::MsgBox(QStringLiteral("One of the documents is no longer stored.")); }},
        {"question", ui::Shown::Kind::Message, [] { ui::script::answer(ui::vbYes); },
         [] { ui::MsgBox(QStringLiteral("Go on with the others?"), ui::vbYesNo); }},
        {"input box", ui::Shown::Kind::Input, [] { ui::script::answer_input(QStringLiteral("x")); },
         [] { ui::InputBox(QStringLiteral("Name of the list")); }},
        {"file choice", ui::Shown::Kind::FileSave, [] { ui::script::answer_file(QString()); },
         [] {
             ui::FileDialog fd;
             fd.showSave();
         }},
        {"folder choice", ui::Shown::Kind::Folder, [] { ui::script::answer_folder(QString()); },
         [] { ui::choose_folder(QStringLiteral("Where to")); }},
        {"colour choice", ui::Shown::Kind::Colour, [] { ui::script::answer_colour(QColor()); },
         [] { ui::choose_colour(Qt::red); }},
    };
    for (const Asking& row : table) {
        SCOPED_TRACE(row.name);
        seen.clear();
        ui::Busy busy(&window, ui::Busy::KeepEnabled);
        ui::Progress progress(&window, QStringLiteral("prgRun"), QStringLiteral("Printing"), QStringLiteral("Printing"));
        QProgressDialog* shown = progress.window();
        shown->show();   // the run has lasted long enough for it to appear
        ASSERT_TRUE(shown->isVisible());
        row.answer();
        row.ask();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, row.kind);
        EXPECT_FALSE(seen[0].progressVisible) << "a progress window above the dialog";
        EXPECT_FALSE(seen[0].hourglass) << "the hourglass over the dialog";
        const QCursor* pointer = QApplication::overrideCursor();
        EXPECT_TRUE(pointer && pointer->shape() == Qt::WaitCursor) << "the run keeps its hourglass";
        EXPECT_FALSE(shown->isVisible()) << "back only at the run's next step";
        EXPECT_TRUE(progress.step(QStringLiteral("Printing 2 of 3"), 1, 3));
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->labelText(), QStringLiteral("Printing 2 of 3"));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The progress window's time to appear coming while a dialog is answered
// (its own timer, in the dialog's event loop) does not bring it over the
// dialog; it comes at the run's next step.
TEST_F(ProgressTest, AProgressDueWhileADialogShowsWaitsForTheNextStep)
{
    ui::Progress progress(&window, QStringLiteral("prgRun"), QStringLiteral("Printing"), QStringLiteral("Printing"));
    QProgressDialog* shown = progress.window();
    ui::script::watch([&](const ui::Shown&) {
        shown->show();
        seen.push_back({ui::Shown::Kind::Message, shown->isVisible(), false});
    });
    ui::script::answer(ui::vbOK);
    ui::MsgBox(QStringLiteral("A photograph could not be read."));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].progressVisible);
    EXPECT_FALSE(shown->isVisible());
    progress.step(QStringLiteral("Printing 1 of 2"), 0, 2);
    EXPECT_TRUE(shown->isVisible());
}

// Cancel on the progress window is told at the next step; the window goes
// with its run.
TEST_F(ProgressTest, CancelIsToldAtTheNextStepAndTheWindowGoesWithItsRun)
{
    QPointer<QProgressDialog> shown;
    {
        ui::Progress progress(&window, QStringLiteral("prgRun"), QStringLiteral("Printing"),
                              QStringLiteral("Printing"));
        shown = progress.window();
        EXPECT_EQ(shown->objectName(), QStringLiteral("prgRun"));
        EXPECT_EQ(shown->parentWidget(), &window);
        EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
        shown->show();
        EXPECT_TRUE(progress.step(QStringLiteral("1 of 3"), 0, 3));
        shown->cancel();
        EXPECT_FALSE(progress.step(QStringLiteral("2 of 3"), 1, 3));
        EXPECT_TRUE(progress.cancelled());
    }
    EXPECT_TRUE(shown.isNull());
}

// A dialog raised while the progress window is the active window opens over
// the window beneath it: the progress hides for the dialog and would take
// a dialog of its own out of sight.
TEST_F(ProgressTest, ADialogOpensOverTheWindowBeneathTheProgress)
{
    ui::Progress progress(&window, QStringLiteral("prgRun"), QStringLiteral("Printing"), QStringLiteral("Printing"));
    progress.window()->show();
    QApplication::setActiveWindow(progress.window());
    ASSERT_EQ(QApplication::activeWindow(), progress.window());
    EXPECT_EQ(ui::dialog_parent(), &window);
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(ui::dialog_parent(), &window);
}

// The wait for another copy of the program: its notice comes with the run's
// progress out of sight.
TEST_F(ProgressTest, TheWaitNoticeComesWithNoProgressAboveIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("cv2026.mdb"));
    db::Database::create(file);
    db::Workspace ws;
    auto d = ws.openDatabase(file);
    d->execute(QStringLiteral("create table T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(20))"));
    ui::Progress progress(&window, QStringLiteral("prgRun"), QStringLiteral("Printing"), QStringLiteral("Printing"));
    progress.window()->show();
    testing_support::LockHolder other(file);
    ASSERT_TRUE(other.held);
    ui::script::cancel_wait();
    EXPECT_THROW(
        {
            db::Transaction t(*d);
            d->execute(QStringLiteral("insert into T (Name) values ('x')"));
            t.commit();
        },
        db::Error);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, ui::Shown::Kind::Notice);
    EXPECT_FALSE(seen[0].progressVisible) << "a progress window above the wait notice";
    progress.step(QStringLiteral("1 of 2"), 0, 2);
    EXPECT_TRUE(progress.window()->isVisible());
}

}  // namespace
