// The waiting notice on a real desktop: while another program holds the year
// file, a write waits and the notice comes; a real click on its Cancel, or
// Escape, ends the wait, and a click aimed at another window meanwhile is
// dropped, never acted on after the wait.
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/lock_holder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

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

        desktop::User user(8000);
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

}  // namespace
