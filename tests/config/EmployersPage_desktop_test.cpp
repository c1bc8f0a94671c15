// The employers list on a real desktop: another employer clicked while the
// cursor is in a box of the one shown and the year file is out of reach. The
// box's leaving is told while the click is still on its way to the list;
// once the report is answered, the page and the list's choice both stay on
// the employer shown, and "Delete selected employer" asks about her. The
// configuration's page and the employers window alike.
#include "config/EmployersPage.h"
#include "config/frmCVEmployers.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/lock_holder.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <memory>
#include <optional>

using namespace basCV;
using config::EmployersPage;

namespace {

// Matched with contains(), so only this opening of the report has to agree and the rest of its
// text may differ from case to case.
const QString kReport = QStringLiteral("An error has occurred in Corvale");

class EmployersDesktopTest : public testing_support::DesktopTest {
protected:
    // Two employers are what the test needs: one to be shown and one to be clicked. The base class
    // is set up first; the year and the logon are in place before a page is built.
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = prepared_year(2026);
        sPrefyear = QStringLiteral("2026");
        sLogon = QStringLiteral("admin");
        auto d = db::Database::open(year_);
        for (const char* name : {"Beta Ltd", "Kea Tours"})
            d->execute(QStringLiteral("Insert into [Employers] ([Employer], [Phone], [Current]) values (?, '555 0101', 1)"),
                       {QString::fromLatin1(name)});
    }

    // Gives the whole selection and not one name, so an empty choice or two chosen entries fail
    // the comparison as a wrong name does.
    static QStringList selected(const EmployersPage& p)
    {
        QStringList out;
        for (QListWidgetItem* it : p.lstEmployers->selectedItems())
            out << it->text();
        return out;
    }
    // visualItemRect() answers in the viewport's coordinates, so the click goes to the viewport
    // and not to the list. A failed ASSERT leaves only this helper; the calling test goes on.
    static void click_entry(EmployersPage& p, const QString& name)
    {
        const auto found = p.lstEmployers->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        desktop::click(p.lstEmployers->viewport(), p.lstEmployers->visualItemRect(found.first()).center());
    }

    // Clicks the button of the dialog that holds the text, the employers
    // window aside (the dialogs it owns hold their texts as its children).
    static void answers(desktop::User& user, const QString& text, const QString& caption, QWidget* window)
    {
        // Looks through the top-level windows afresh at each call, as the dialog does not exist
        // yet when the step is queued. It captures by value because it runs after answers() has
        // returned. On the configuration's page window is null, and then no dialog is left out.
        auto shown = [text, window]() -> QDialog* {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(t);
                    d && d != window && d->isVisible() && desktop::dialog_text(d).contains(text))
                    return d;
            return nullptr;
        };
        // Shared by the three functions below, which are copied into the user's queue. The
        // QPointer turns null when the dialog is destroyed, so the last function can ask about it
        // without touching a dead object.
        auto box = std::make_shared<QPointer<QDialog>>();
        // The first function finds the dialog and remembers it, the second clicks its button, and
        // the third asks whether that same dialog has gone, even if another with the same text has
        // come up since.
        user.until(
            QStringLiteral("click \"%1\" on the dialog \"%2\"").arg(caption, text),
            [=] {
                QDialog* b = shown();
                // shown() may give null. The order of the two tests keeps button() from being
                // called before on_screen() has accepted the dialog.
                if (!desktop::on_screen(b) || !desktop::on_screen(desktop::button(b, caption)))
                    return false;
                *box = b;
                return true;
            },
            [=] { desktop::click(desktop::button(*box, caption)); },
            [=] { return box->isNull() || !(*box)->isVisible(); });
    }

    QString year_;
};

TEST_F(EmployersDesktopTest, AClickTakingTheFocusFromABoxNotStoredLeavesTheChoiceOnTheEmployerShown)
{
    enum class Gone { Missing, Held };
    // Four passes, two hosts by two ways of losing the file, each with a page or window of its
    // own.
    for (const bool window : {false, true})
        for (const Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(window ? "employers window" : "configuration page");
            SCOPED_TRACE(gone == Gone::Held ? "file held" : "file missing");
            std::unique_ptr<EmployersPage> bare;
            std::unique_ptr<frmCVEmployers> w;
            EmployersPage* p = nullptr;
            if (window) {
                w = std::make_unique<frmCVEmployers>();
                ASSERT_TRUE(w->Form_Load());
                w->show();
                p = w->page;
            } else {
                bare = std::make_unique<EmployersPage>(EmployersPage::Mode::Config);
                bare->resize(900, 560);
                bare->show();
                bare->load();
                p = bare.get();
            }
            ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(p->lstEmployers); }))
                << desktop::describe_screen().toStdString();
            click_entry(*p, QStringLiteral("Beta Ltd"));
            // The click arrives through the event loop, so the page is waited for; going on sooner
            // could put the cursor in a box of a page still empty.
            ASSERT_TRUE(desktop::wait_until([&] { return p->txtEmp[0]->text() == QLatin1String("Beta Ltd"); }));
            desktop::click(p->txtEmp[6]);
            // Without the focus in this box the later click on the list would take it from
            // nowhere, and the case under test would not arise.
            ASSERT_TRUE(desktop::wait_until([&] { return p->txtEmp[6]->hasFocus(); }));
            {
                const QString aside = year_ + QStringLiteral(".gone");
                // Lives until the end of this block, so the file is held during the click and the
                // report but not during the delete below. The missing file is renamed back at the
                // same point.
                std::optional<testing_support::LockHolder> other;
                if (gone == Gone::Missing) {
                    ASSERT_TRUE(QFile::rename(year_, aside));
                } else {
                    other.emplace(year_);
                    ASSERT_TRUE(other->held);
                }
                desktop::DialogsSeen seen;
                desktop::User user;
                // The order matters: a held file first brings the notice of waiting, and the
                // report follows once that is cancelled. A missing file brings the report alone.
                if (gone == Gone::Held)
                    answers(user, ui::kLockWaitNotice, QStringLiteral("Cancel"), w.get());
                answers(user, kReport, QStringLiteral("OK"), w.get());
                // Nothing more: no dialog but the employers window itself.
                auto quiet = std::make_shared<QElapsedTimer>();
                // Passes only after 1500 ms without a break. A dialog seen at 1000 ms invalidates
                // the timer, and the count begins again from zero when that dialog has gone.
                user.when(
                    QStringLiteral("nothing more after the report"),
                    [quiet, window = w.get()] {
                        QDialog* d = desktop::dialog();
                        const bool other = (d && d != window) ||
                                           (QApplication::activeModalWidget() &&
                                            QApplication::activeModalWidget() != window);
                        if (other) {
                            quiet->invalidate();
                            return false;
                        }
                        if (!quiet->isValid())
                            quiet->start();
                        return quiet->elapsed() > 1500;
                    },
                    [] {});
                // The steps are queued before this click, because the dialogs to be answered come
                // up as a result of it.
                click_entry(*p, QStringLiteral("Kea Tours"));
                EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
                // The notice of waiting is left out of the count, so one expectation serves both
                // cases: a held file shows notice and report, a missing one the report, and each
                // leaves one text.
                QStringList told;
                for (const QString& text : seen.texts)
                    if (text != ui::kLockWaitNotice)
                        told << text;
                EXPECT_EQ(told.size(), 1) << seen.texts.join(QStringLiteral("\n--\n")).toStdString();
                if (gone == Gone::Missing)
                    ASSERT_TRUE(QFile::rename(aside, year_));
            }
            EXPECT_EQ(p->txtEmp[0]->text(), QStringLiteral("Beta Ltd"));
            EXPECT_EQ(selected(*p), QStringList{QStringLiteral("Beta Ltd")});

            // The file back: the delete asks about the employer shown.
            desktop::DialogsSeen seen;
            {
                desktop::User user;
                answers(user, QStringLiteral("Are you SURE"), QStringLiteral("No"), w.get());
                desktop::click(p->cmdDeleteemployer);
                EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
            }
            // The whole list is compared, so a second dialog would fail too. "No" keeps Beta Ltd
            // in the table.
            EXPECT_EQ(seen.texts, QStringList{QStringLiteral("Are you SURE that you wish to delete Beta Ltd?")});
            // A click on the other employer now shows her.
            click_entry(*p, QStringLiteral("Kea Tours"));
            // Shows that putting the choice back has not left the list deaf to the entry that was
            // refused before.
            EXPECT_TRUE(desktop::wait_until([&] { return p->txtEmp[0]->text() == QLatin1String("Kea Tours"); }));
            EXPECT_EQ(selected(*p), QStringList{QStringLiteral("Kea Tours")});
        }
}

}  // namespace
