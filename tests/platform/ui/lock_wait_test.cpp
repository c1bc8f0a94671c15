// The year database's wait for another copy of the program, as the user sees
// it: the window keeps painting, a notice with Cancel comes after about a
// second, and no dialog waits for the user while the write lock is held.
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "support/lock_holder.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testing_support::LockHolder;

class LockWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("cv2026.mdb"));
        db::Database::create(file);
        d = ws.openDatabase(file);
        d->execute(QStringLiteral("create table T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(20))"));
        ui::script::begin([this](const QString& why) { unanswered << why; });
    }
    void TearDown() override { ui::script::end(); }

    QString tool(const QString& sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file, sql});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    void store(const QString& name)
    {
        db::Transaction t(*d);
        d->execute(QStringLiteral("insert into T (Name) values (?)"), {name});
        t.commit();
    }
    int notices() const
    {
        int n = 0;
        for (const auto& s : ui::script::shown())
            if (s.kind == ui::Shown::Kind::Notice) {
                EXPECT_EQ(s.prompt, QStringLiteral("Waiting for another user of the year database\u2026"));
                ++n;
            }
        return n;
    }

    QTemporaryDir dir;
    QString file;
    db::Workspace ws;
    std::unique_ptr<db::Database> d;
    QStringList unanswered;
};

class Painted : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A writer blocked by another copy: a short wait shows nothing; a long one
// keeps the window painting, shows the notice once (nobody answers it, and
// that fails nothing), and stores the write once the other copy lets go.
TEST_F(LockWait, ABlockedWriterRepaintsShowsTheNoticeAndStoresItsWrite)
{
    struct Case {
        const char* name;
        qint64 heldMs;
        int notices;
    };
    const Case cases[] = {{"short", 0, 0}, {"eight seconds", 8000, 1}};
    Painted window;
    window.resize(200, 100);
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::script::clear_shown();
        LockHolder lock(file);
        ASSERT_TRUE(lock.held);
        QElapsedTimer since;
        since.start();
        window.paints = 0;
        QTimer turn;
        turn.setInterval(50);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            window.update();
            if (since.elapsed() >= c.heldMs)
                lock.release();
        });
        turn.start();
        store(QString::fromLatin1(c.name));
        turn.stop();
        EXPECT_FALSE(lock.held) << "stored only once the other copy let go";
        EXPECT_GE(since.elapsed(), c.heldMs);
        EXPECT_GE(window.paints, int(c.heldMs / 200)) << "the window went on painting";
        EXPECT_EQ(notices(), c.notices);
        EXPECT_EQ(tool(QStringLiteral("select count(*) from T where Name = '%1'").arg(QLatin1String(c.name))),
                  QStringLiteral("1"));
    }
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(QLatin1Char('\n')).toStdString();
}

// Cancel on the notice undoes the write, whether the transaction could not
// begin or its commit waited for another copy's reader, and leaves no lock.
TEST_F(LockWait, CancelOnTheNoticeUndoesTheWrite)
{
    const std::pair<const char*, LockHolder::Kind> cases[] = {
        {"begin", LockHolder::Kind::Exclusive},
        {"commit", LockHolder::Kind::Reader},
    };
    for (const auto& [name, holds] : cases) {
        SCOPED_TRACE(name);
        ui::script::clear_shown();
        ui::script::cancel_wait();
        int number = 0;
        {
            LockHolder lock(file, holds);
            ASSERT_TRUE(lock.held);
            try {
                store(QStringLiteral("cancelled"));
            } catch (const db::Error& e) {
                number = e.number();
            }
            EXPECT_FALSE(db::write_lock_held());
        }
        EXPECT_EQ(number, db::errCancelled);
        EXPECT_EQ(notices(), 1);
        EXPECT_EQ(ui::script::pending(), 0) << "the notice took the Cancel";
        EXPECT_EQ(tool(QStringLiteral("select count(*) from T")), QStringLiteral("0"));
    }
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(QLatin1Char('\n')).toStdString();
}

// The notice on screen (no script): it comes while the writer waits, goes
// when the other copy lets go, and its Cancel button stops the wait.
TEST_F(LockWait, TheNoticeOnScreenGoesWithTheWaitOrCancelsIt)
{
    ui::script::end();
    auto notice = []() -> QDialog* {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<QDialog*>(w);
            if (!dlg || !dlg->isVisible())
                continue;
            for (QLabel* l : dlg->findChildren<QLabel*>())
                if (l->text() == ui::kLockWaitNotice)
                    return dlg;
        }
        return nullptr;
    };
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "let go");
        LockHolder lock(file);
        ASSERT_TRUE(lock.held);
        bool seen = false;
        QTimer turn;
        turn.setInterval(50);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            QDialog* dlg = notice();
            if (!dlg)
                return;
            seen = true;
            if (!cancel) {
                lock.release();
                return;
            }
            auto* button = dlg->findChild<QPushButton*>();
            ASSERT_NE(button, nullptr);
            button->click();
        });
        turn.start();
        int number = 0;
        try {
            store(QStringLiteral("on screen"));
        } catch (const db::Error& e) {
            number = e.number();
        }
        turn.stop();
        EXPECT_TRUE(seen);
        EXPECT_EQ(number, cancel ? int(db::errCancelled) : 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(notice(), nullptr) << "the notice goes with the wait";
        lock.release();
        EXPECT_EQ(tool(QStringLiteral("select count(*) from T")), QStringLiteral("1"));
    }
}

// Every kind of dialog that comes while a connection holds the write lock
// fails the test, answered or not; the same dialog after the commit is fine.
TEST_F(LockWait, ADialogUnderTheWriteLockFailsTheTest)
{
    struct Case {
        const char* name;
        std::function<void()> queue;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"question", [] { ui::script::answer(ui::vbYes); },
         [] { ui::MsgBox(QStringLiteral("Paste the placement?"), ui::vbYesNo); }},
        {"input box", [] { ui::script::answer_input(QStringLiteral("x")); },
         [] { ui::InputBox(QStringLiteral("Which room?")); }},
        {"file dialog", [] { ui::script::answer_file(QString()); },
         [] {
             ui::FileDialog fd;
             fd.title = QStringLiteral("Import");
             fd.showOpen();
         }},
        {"folder chooser", [] { ui::script::answer_folder(QString()); },
         [] { ui::choose_folder(QStringLiteral("Export to")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unanswered.clear();
        {
            db::Transaction t(*d);
            c.queue();
            c.show();
            t.commit();
        }
        ASSERT_EQ(unanswered.size(), 1);
        EXPECT_TRUE(unanswered[0].contains(QStringLiteral("write lock"))) << unanswered[0].toStdString();
        unanswered.clear();
        c.queue();
        c.show();
        EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(ui::script::pending(), 0);
}

// A message that only tells, raised while the write lock is held, is shown
// once the transaction ends, committed or rolled back; nested transactions
// hold it until the outermost one ends.
TEST_F(LockWait, AMessageRaisedUnderTheWriteLockIsShownAfterTheTransaction)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        ui::script::answer(ui::vbOK);
        QStringList seenInside;
        try {
            db::Transaction outer(*d);
            {
                db::Transaction inner(*d);
                ui::MsgBox(QStringLiteral("The student already has a placement named : Barista"), ui::vbOKOnly);
                inner.commit();
            }
            seenInside = ui::script::messages();
            ui::MsgBox(QStringLiteral("Please specify the placement area of study"), ui::vbExclamation);
            if (!commit)
                throw std::runtime_error("refused");
            outer.commit();
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(seenInside.isEmpty()) << "shown while the lock was held";
        EXPECT_EQ(ui::script::messages(), QStringList({QStringLiteral("The student already has a placement named : Barista"),
                                                       QStringLiteral("Please specify the placement area of study")}));
    }
    // Outside a transaction a message is shown at once.
    ui::script::answer(ui::vbOK);
    ui::MsgBox(QStringLiteral("Saved"));
    EXPECT_EQ(ui::script::messages().last(), QStringLiteral("Saved"));
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(QLatin1Char('\n')).toStdString();
}

// A dialog that comes up during a wait may run a statement that waits in
// turn. When that inner wait ends, the outer wait keeps its notice, and the
// window whose statement waits still takes none of the user's input, until
// the outer wait ends too.
TEST(LockWaitNested, AnInnerWaitEndingLeavesTheOuterWaitAsItWas)
{
    ui::install_lock_wait_notice();
    db::LockWaitHandler* h = db::set_lock_wait_handler(nullptr);
    db::set_lock_wait_handler(h);
    QWidget window;
    auto* box = new QLineEdit(&window);
    window.show();
    const auto notices = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("LockWaitNotice") && w->isVisible())
                ++n;
        return n;
    };

    h->processEvents();
    ASSERT_TRUE(h->waiting(1500));
    ASSERT_EQ(notices(), 1);
    int during = -1;
    bool innerGoesOn = false;
    QTimer::singleShot(0, [&] {
        h->processEvents();
        innerGoesOn = h->waiting(1500);
        during = notices();
        h->waitEnded();
    });
    h->processEvents();
    EXPECT_TRUE(innerGoesOn);
    EXPECT_EQ(during, 2);
    EXPECT_EQ(notices(), 1);
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(box->text(), QString());
    EXPECT_TRUE(h->waiting(2000));
    EXPECT_EQ(notices(), 1);

    h->waitEnded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(notices(), 0);
    QTest::keyClicks(box, QStringLiteral("y"));
    EXPECT_EQ(box->text(), QStringLiteral("y"));
}

}  // namespace
