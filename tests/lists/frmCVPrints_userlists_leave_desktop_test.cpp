// Leaving a list design with an edit not saved, on a real desktop: in the
// print-lists window's "User-defined Lists" page, a click on another saved
// list or on "Start a new list" brings the question "Save changes to the
// list?", and the answer the user clicks or keys is what happens. No drops
// the edit, Yes stores it, and Escape or the question's close box keeps the
// design shown with its edit and its save button light red.
#include "lists/frmCVPrints.h"
#include "lists/frmCVPrints_userlists.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/main_window_desktop.h"
#include "shell/workwindows.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>

using namespace basCV;
using lists::UserListsPanel;

namespace {

class UserListLeaveDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = as_administrator();
        sSchoolname = QStringLiteral("Te Kura o Tarnwick");
        lists::register_user_lists_panel();
        shell::register_work_window(QStringLiteral("frmCVPrints"), [] {
            auto* w = new frmCVPrints;
            w->Form_Load();
            return w;
        });
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [User lists] ([Title], [Details]) values "
                                  "('Class list', '0PortFamily name~<~~101~1500|'), "
                                  "('Phone list', '0PortHome phone~<~~113~1500|')"));
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lists::register_prints_panel(8, nullptr);
        DesktopTest::TearDown();
    }

    static bool wait_for(const std::function<bool()>& condition) { return desktop::wait_until(condition, 60000); }

    // The main window filling the screen, framed by a window manager, its
    // "Print lists" clicked and then the window's "User-defined Lists".
    UserListsPanel* open_page()
    {
        frmCVMain* m = testing_support::main_window_on_screen();
        if (!m || !wait_for([&] { return desktop::on_screen(m->cmdPrints); }))
            return nullptr;
        desktop::click(m->cmdPrints);
        frmCVPrints* w = nullptr;
        if (!wait_for([&] {
                w = dynamic_cast<frmCVPrints*>(m->work_window(QStringLiteral("frmCVPrints")));
                return w && desktop::on_screen(w->cmdUDLists);
            }))
            return nullptr;
        desktop::click(w->cmdUDLists);
        UserListsPanel* page = nullptr;
        wait_for([&] {
            page = dynamic_cast<UserListsPanel*>(w->panel(8));
            return page && desktop::on_screen(page->lstUserlists) && page->lstUserlists->count() == 2;
        });
        return page;
    }

    // A click on an entry of a list box.
    static void click_entry(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        desktop::click(list->viewport(), list->visualItemRect(found.first()).center());
    }
    // The saved list chosen in the page's list, and its design's name.
    static QString chosen(const UserListsPanel* p)
    {
        const QListWidgetItem* item = p->lstUserlists->currentItem();
        return item && item->isSelected() ? item->text() : QString();
    }
    // The design's headings.
    static QStringList headings(const UserListsPanel* p)
    {
        QStringList out;
        for (int c = 1; c < p->vsfUserlist->Cols(); ++c)
            out << p->vsfUserlist->TextMatrix(1, c);
        return out;
    }
    // A saved list chosen by a click, nothing asked.
    void choose(UserListsPanel* p, const QString& name, const QStringList& shown)
    {
        desktop::meet({}, [](desktop::User&) {}, [&] { click_entry(p->lstUserlists, name); });
        ASSERT_TRUE(wait_for([&] { return p->txtListname->text() == name && headings(p) == shown; }))
            << headings(p).join(u',').toStdString();
    }
    // A column added by a click on the students' catalogue's entry, and a
    // letter typed at the end of its heading, Enter ending it.
    static void add_column(UserListsPanel* p, const QString& entry = QStringLiteral("First names"))
    {
        const QStringList was = headings(p);
        click_entry(p->picLists[0], entry);
        ASSERT_TRUE(wait_for([&] { return p->vsfUserlist->isEditing() && p->vsfUserlist->editor() &&
                                          p->vsfUserlist->editor()->hasFocus(); }));
        desktop::key(QStringLiteral("End"));
        desktop::key(QStringLiteral("x"));
        desktop::key(QStringLiteral("Return"));
        ASSERT_TRUE(wait_for([&] { return !p->vsfUserlist->isEditing() &&
                                          headings(p) == was + QStringList{entry + QLatin1Char('x')}; }))
            << headings(p).join(u',').toStdString();
        ASSERT_TRUE(red(p));
    }
    static bool red(const UserListsPanel* p) { return ui::back_colour(p->cmdListsave) == ui::kLightRed; }
    QString stored() const
    {
        return testing_support::sqlite3_quoted(year_,
                                               QStringLiteral("select Title, Details from [User lists] order by ID"));
    }

    QString year_;
    const QString question = QStringLiteral("Save changes to the list?");
};

TEST_F(UserListLeaveDesktopTest, AnotherListOrANewOneAsksAndTheAnswerDecides)
{
    UserListsPanel* p = open_page();
    ASSERT_TRUE(p) << desktop::describe_screen().toStdString();
    const QString before = QStringLiteral("'Class list','0PortFamily name~<~~101~1500|'\n"
                                          "'Phone list','0PortHome phone~<~~113~1500|'");
    ASSERT_EQ(stored(), before);
    const QStringList classList{QStringLiteral("Family name")};
    const QStringList phoneList{QStringLiteral("Home phone")};
    const QStringList classEdited{QStringLiteral("Family name"), QStringLiteral("First namesx")};
    choose(p, QStringLiteral("Class list"), classList);

    // No: the Phone list shown, the edit dropped, nothing marked.
    add_column(p);
    desktop::meet({question},
         [&](desktop::User& u) {
             u.pictures(question, QStringLiteral("frmCVPrints-userlists-question"));
             u.clicks(question, QStringLiteral("No"));
         },
         [&] { click_entry(p->lstUserlists, QStringLiteral("Phone list")); });
    EXPECT_TRUE(wait_for([&] { return p->txtListname->text() == QLatin1String("Phone list"); }));
    EXPECT_EQ(headings(p), phoneList);
    EXPECT_EQ(chosen(p), QStringLiteral("Phone list"));
    EXPECT_FALSE(red(p));
    EXPECT_EQ(stored(), before);

    // Escape on the question another list brings, and the question's close
    // box on the one "Start a new list" brings: the Class list stays shown
    // and chosen with its edit, still marked.
    choose(p, QStringLiteral("Class list"), classList);
    add_column(p);
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box on \"Start a new list\"" : "Escape on another list");
        desktop::meet({question},
             [&](desktop::User& u) {
                 if (closeBox)
                     u.closes(question);
                 else
                     u.presses(question, QStringLiteral("Escape"));
             },
             [&] {
                 if (closeBox)
                     desktop::click(p->cmdListstart);
                 else
                     click_entry(p->lstUserlists, QStringLiteral("Phone list"));
             });
        EXPECT_EQ(p->txtListname->text(), QStringLiteral("Class list"));
        EXPECT_EQ(headings(p), classEdited);
        EXPECT_EQ(chosen(p), QStringLiteral("Class list"));
        EXPECT_TRUE(red(p));
        EXPECT_EQ(stored(), before);
    }

    // Yes: the Class list replaced by its edit (asked, as any save over a
    // list of its name is), then the Phone list shown, nothing marked.
    const QString replace = QStringLiteral("You already have a list of this name?");
    desktop::meet({question, replace + QStringLiteral("\nReplace it?")},
         [&](desktop::User& u) {
             u.clicks(question, QStringLiteral("Yes"));
             u.clicks(replace, QStringLiteral("Yes"));
         },
         [&] { click_entry(p->lstUserlists, QStringLiteral("Phone list")); });
    EXPECT_TRUE(wait_for([&] { return p->txtListname->text() == QLatin1String("Phone list"); }));
    EXPECT_EQ(headings(p), phoneList);
    EXPECT_EQ(chosen(p), QStringLiteral("Phone list"));
    EXPECT_FALSE(red(p));
    const QString after = stored();
    EXPECT_TRUE(after.startsWith(QStringLiteral("'Class list','0PortFamily name~<~~101~1500|First namesx~<~~102~")))
        << after.toStdString();
    EXPECT_TRUE(after.endsWith(QStringLiteral("|'\n'Phone list','0PortHome phone~<~~113~1500|'")))
        << after.toStdString();
    choose(p, QStringLiteral("Class list"), classEdited);

    // "Start a new list", No: an empty design, the Class list as stored.
    add_column(p, QStringLiteral("Preferred name"));
    desktop::meet({question}, [&](desktop::User& u) { u.clicks(question, QStringLiteral("No")); },
         [&] { desktop::click(p->cmdListstart); });
    EXPECT_TRUE(wait_for([&] { return p->vsfUserlist->Cols() == 1; }));
    EXPECT_TRUE(p->txtListname->text().isEmpty());
    EXPECT_EQ(chosen(p), QString());
    EXPECT_FALSE(red(p));
    EXPECT_EQ(stored(), after);
}

}  // namespace
