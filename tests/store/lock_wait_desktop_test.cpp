// The waiting notice on a real desktop: while another program holds the year
// file, a write waits and the notice comes; a real click on its Cancel, or
// Escape, ends the wait, and nothing else does; a click aimed at the window
// that waits is dropped, never acted on after the wait, while a dialog the
// program raises during the wait takes the user's answer. What the user types
// during a wait too short for the notice reaches the window afterwards.
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/lock_holder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <iostream>
#include <memory>

using namespace basCV;
using testing_support::LockHolder;

namespace {

class LockWaitDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        file_ = prepared_year(2026);
    }
    QString file_;
};

QDialog* notice() { return desktop::dialog(ui::kLockWaitNotice); }

// The program's window the user was working in: a button that counts its
// clicks, a box that takes typing.
struct WorkWindow {
    WorkWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Save"), &window);
        box = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(box);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.setGeometry(40, 40, 300, 120);
        window.show();
        window.activateWindow();
        box->setFocus();
    }
    QWidget window;
    QPushButton* button;
    QLineEdit* box;
    int clicks = 0;
};

// A write that meets the held file; its error number (0: it went through).
int write_while_held(const QString& file)
{
    DbJob job(QStringLiteral("test"));
    LockHolder lock(file);
    EXPECT_TRUE(lock.held);
    try {
        job->execute(QStringLiteral("insert into [Defaults] (Description, Detail) values ('k', 'v')"));
    } catch (const db::Error& e) {
        return e.number();
    }
    return 0;
}

// How many rows the write above left, read by the sqlite3 tool.
QString rows_written(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, QStringLiteral("select count(*) from Defaults where Description = 'k'")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The keys let go of in the notice, as it received them.
class KeysOnNotice : public QObject {
public:
    KeysOnNotice() { QCoreApplication::instance()->installEventFilter(this); }
    ~KeysOnNotice() override { QCoreApplication::instance()->removeEventFilter(this); }
    QList<int> released;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyRelease || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != notice())
            return false;
        // A key the widget leaves goes on to its parent: counted once.
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->timestamp() != last_ || released.isEmpty() || released.last() != k->key())
            released << k->key();
        last_ = k->timestamp();
        return false;
    }

private:
    quint64 last_ = 0;
};

TEST_F(LockWaitDesktopTest, TheNoticeTakesARealClickOrEscapeAndNothingElse)
{
    struct Case {
        const char* name;
        const char* key;   // pressed on the notice, or nothing: Cancel clicked
    };
    for (const Case& c : {Case{"Cancel clicked", nullptr}, Case{"Escape pressed", "Escape"}}) {
        SCOPED_TRACE(c.name);
        WorkWindow work;
        ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(work.button); }));
        ASSERT_TRUE(desktop::wait_until([&] { return QApplication::activeWindow() == &work.window; }));

        desktop::User user;
        auto shown = std::make_shared<QPointer<QDialog>>();
        // Aimed at the window the user was in: the notice is on top, the
        // statement still running there.
        user.when(
            QStringLiteral("the notice, then a click on the work window's button and a key for its box"),
            [=] {
                *shown = notice();
                return desktop::on_screen(*shown) && QApplication::activeWindow() == *shown;
            },
            [&] {
                desktop::click(work.button);
                desktop::key(QStringLiteral("x"));
            });
        // The click on the work window, dropped, moves the keyboard there
        // for a moment before it comes back to the notice: the user's
        // Escape is pressed on the notice with the keyboard.
        user.until(
            c.key ? QStringLiteral("press Escape on the notice") : QStringLiteral("click Cancel on the notice"),
            [=] { return desktop::on_screen(*shown) && (!c.key || desktop::has_keyboard(*shown)); },
            [=] {
                if (c.key)
                    desktop::key(QString::fromLatin1(c.key));
                else
                    desktop::click(desktop::button(*shown, QStringLiteral("Cancel")));
            },
            [=] { return shown->isNull() || !(*shown)->isVisible(); });

        EXPECT_EQ(write_while_held(file_), db::errCancelled);
        EXPECT_TRUE(user.finish());
        // What was aimed at the work window is not held back for later
        // either: after the wait nothing arrives there.
        EXPECT_FALSE(desktop::wait_until([&] { return work.clicks > 0 || !work.box->text().isEmpty(); }, 500));
        EXPECT_EQ(work.clicks, 0);
        EXPECT_EQ(work.box->text(), QString());
        // The keyboard is back with the work window.
        EXPECT_TRUE(desktop::wait_until([&] { return QApplication::activeWindow() == &work.window; }));
        DbJob job(QStringLiteral("check"));
        EXPECT_EQ(job->scalar(QStringLiteral("select count(*) from Defaults where Description = 'k'")).toLong(), 0);
    }
}

// Return and Space, which a user typing in a form as the notice comes may
// well press, leave the wait going (the notice has no default button); Escape
// then ends it.
TEST_F(LockWaitDesktopTest, ReturnAndSpaceLeaveTheWaitGoingEscapeEndsIt)
{
    WorkWindow work;
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(work.box); }));
    ASSERT_TRUE(desktop::wait_until([&] { return QApplication::activeWindow() == &work.window; }));

    KeysOnNotice keys;
    desktop::User user;
    auto shown = std::make_shared<QPointer<QDialog>>();
    auto sinceReceived = std::make_shared<QElapsedTimer>();
    user.when(
        QStringLiteral("press Return, Enter and Space on the notice"),
        [=] {
            *shown = notice();
            return desktop::on_screen(*shown) && desktop::has_keyboard(*shown);
        },
        [] {
            desktop::key(QStringLiteral("Return"));
            desktop::key(QStringLiteral("KP_Enter"));
            desktop::key(QStringLiteral("space"));
        });
    // The notice still there a while after it took the three keys (the
    // wait looks at the notice many times meanwhile): then Escape.
    user.until(
        QStringLiteral("press Escape on the notice, still on the screen after Return, Enter and Space"),
        [=, &keys] {
            if (!keys.released.contains(Qt::Key_Space))
                return false;
            if (!sinceReceived->isValid())
                sinceReceived->start();
            return sinceReceived->elapsed() > 400 && desktop::on_screen(*shown);
        },
        [] { desktop::key(QStringLiteral("Escape")); },
        [=] { return shown->isNull() || !(*shown)->isVisible(); });

    EXPECT_EQ(write_while_held(file_), db::errCancelled);
    EXPECT_TRUE(user.finish());
    EXPECT_EQ(keys.released.mid(0, 3), QList<int>({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}));
    EXPECT_EQ(work.clicks, 0);
    EXPECT_EQ(rows_written(file_), QStringLiteral("0"));
}

// Keys typed into a box while a write waits for less than the notice takes
// to come reach the box once the write is through, in their order.
TEST_F(LockWaitDesktopTest, KeysTypedDuringAShortWaitArrive)
{
    WorkWindow work;
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(work.box); }));
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::has_keyboard(&work.window); }));

    DbJob job(QStringLiteral("test"));
    // A busy machine may stretch a try past the notice's second (starting
    // the key presses alone can take that long): that try was no short
    // wait, and is made again, for as long as the test may take.
    bool shortWait = false;
    QElapsedTimer trying;
    trying.start();
    for (int attempt = 1; !shortWait && (attempt <= 5 || trying.elapsed() < desktop::kPatienceMs); ++attempt) {
        SCOPED_TRACE(testing::Message() << "try " << attempt);
        work.box->clear();
        const int before = rows_written(file_).toInt();
        desktop::DialogsSeen seen;
        desktop::KeysThrough keys;
        LockHolder lock(file_);
        ASSERT_TRUE(lock.held);
        QElapsedTimer waiting;
        auto typed = std::make_shared<QElapsedTimer>();
        desktop::User user;
        // The user's timer first comes round inside the write's wait.
        user.when(
            QStringLiteral("type into the box while the write waits"), [&] { return waiting.isValid(); },
            [=] {
                for (const char* k : {"a", "b", "c"})
                    desktop::key(QString::fromLatin1(k));
                typed->start();
            });
        // Long enough for the keys to come through the window system to the
        // program, well short of the notice.
        user.when(QStringLiteral("the other program lets go"), [=] { return typed->isValid() && typed->elapsed() > 150; },
                  [&] { lock.release(); });
        waiting.start();
        job->execute(QStringLiteral("insert into [Defaults] (Description, Detail) values ('k', 'v')"));
        const qint64 waited = waiting.elapsed();
        EXPECT_TRUE(user.finish());
        EXPECT_EQ(rows_written(file_).toInt(), before + 1);
        if (!seen.texts.isEmpty()) {
            std::cerr << "the wait took " << waited << " ms and the notice came: tried again\n";
            // The three keys come through (to the notice, or to the box once
            // it is gone) before the next try clears the box.
            EXPECT_TRUE(desktop::wait_until([&] { return keys.released() >= 3 && !notice(); }))
                << keys.released() << " of the three keys came through";
            continue;
        }
        shortWait = true;
        EXPECT_TRUE(desktop::wait_until([&] { return work.box->text() == QStringLiteral("abc"); }))
            << "the box holds \"" << work.box->text().toStdString() << "\"";
    }
    EXPECT_TRUE(shortWait) << "no try waited less than the notice takes to come";
}

// A dialog the program raises while the notice is up (a timer's question)
// takes the user's click; the notice's Cancel then ends the wait.
TEST_F(LockWaitDesktopTest, ADialogRaisedInsideTheWaitAnswersAClick)
{
    WorkWindow work;
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(work.button); }));
    ASSERT_TRUE(desktop::wait_until([&] { return QApplication::activeWindow() == &work.window; }));

    const QString question = QStringLiteral("Send the reminders now?");
    int answer = 0;
    desktop::User user;
    user.when(
        QStringLiteral("the notice: a timer of the program asks a question"),
        [] { return desktop::on_screen(notice()); },
        [&] { QTimer::singleShot(0, [&] { answer = ui::MsgBox(question, ui::vbYesNo); }); });
    // The question comes over the notice, which it belongs to: found as the
    // message box it is.
    auto box = std::make_shared<QPointer<QMessageBox>>();
    user.until(
        QStringLiteral("click Yes on the question"),
        [=] {
            *box = desktop::message_box(question);
            return desktop::on_screen(desktop::button(*box, QStringLiteral("Yes")));
        },
        [=] { desktop::click(desktop::button(*box, QStringLiteral("Yes"))); },
        [=] { return box->isNull() || !(*box)->isVisible(); });
    user.clicks(ui::kLockWaitNotice, QStringLiteral("Cancel"));

    EXPECT_EQ(write_while_held(file_), db::errCancelled);
    EXPECT_TRUE(user.finish());
    EXPECT_EQ(answer, ui::vbYes);
    EXPECT_EQ(work.clicks, 0);
    EXPECT_EQ(rows_written(file_), QStringLiteral("0"));
}

}  // namespace
