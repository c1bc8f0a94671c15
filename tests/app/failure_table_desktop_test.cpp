// A sample of the failure table's rows on a real desktop: the command pressed
// by a real click while the year file is missing, or held by another program
// with the waiting notice cancelled by a real click; the one error report
// answered by a click on its OK, and nothing after it. Then the window is
// still usable, and once the file is back the same click does what the
// command is for.
#include "app/windows.h"
#include "config/DoctorsPage.h"
#include "config/frmCVConfig.h"
#include "costs/expenditure_pages.h"
#include "costs/frmCVCosts.h"
#include "courses/frmCVSetcourses.h"
#include "lists/frmCVPrints.h"
#include "lists/frmCVPrints_userlists.h"
#include "platform/db/db.h"
#include "platform/jet/jet.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"
#include "students/frmCVStudents.h"
#include "support/desktop.h"
#include "support/lock_holder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

using namespace basCV;

namespace {

enum class Gone { Missing, Held };

class DesktopFailureTable;

struct Row {
    const char* name;
    // Opens the window with the file there, by the user's clicks; returns it.
    std::function<QWidget*(DesktopFailureTable&)> open;
    // The control the user clicks.
    std::function<QWidget*(QWidget*)> control;
    // What the command did once the file is back.
    std::function<bool(QWidget*)> done;
    // What the user answers once the file is back (a window to close, the
    // message that ends the command), and how many dialogs that is.
    std::function<void(desktop::User&, QWidget*)> answerBack = {};
    int dialogsBack = 0;
    // A window that keeps the year file open while it is up sees no failure
    // when the file is taken out of its folder: held only.
    bool heldOnly = false;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
void PrintTo(Gone gone, std::ostream* out) { *out << (gone == Gone::Missing ? "missing" : "held"); }

// A year with a student and a course, on the real desktop, the windows
// opened from the main window as the program opens them.
class DesktopYearTest : public testing_support::DesktopTest {
public:
    using DesktopTest::path;

    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = prepared_year(2016);
        install_data_files();
        sPrefyear = QStringLiteral("2016");
        sLogon = QStringLiteral("admin");
        sRights = QStringLiteral("11111100000000000000");
        app::register_windows();
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [Students] ([Family name], [First names], [Preferred], [Year]) "
                                  "values ('Rua', 'Ana', 'Ana', '12')"));
        d->execute(QStringLiteral("Insert into [Courses] ([Course]) values ('Barista Level 2')"));
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopTest::TearDown();
    }

    QString year_;
};

class DesktopFailureTable : public DesktopYearTest,
                            public ::testing::WithParamInterface<std::tuple<Row, Gone>> {};

frmCVMain* main_window(DesktopYearTest&)
{
    frmCVMain* m = frmCVMain::create();
    m->MDIForm_Load();
    m->setGeometry(0, 0, 1280, 1000);
    m->show();
    m->activateWindow();
    return m;
}

QWidget* work_window(QWidget* main, const char* name)
{
    for (QMdiSubWindow* s : static_cast<frmCVMain*>(main)->mdi->subWindowList())
        if (s->widget() && s->widget()->objectName() == QLatin1String(name) && s->isVisible())
            return s->widget();
    return nullptr;
}

bool work_window_shown(QWidget* main, const char* name) { return work_window(main, name) != nullptr; }

// Clicks a widget once it is on the screen; false (a failure told) when it
// never comes.
bool click_when_shown(QWidget* w, const char* what)
{
    if (!desktop::wait_until([&] { return desktop::on_screen(w) && w->isEnabled(); })) {
        ADD_FAILURE() << what << " never came on the screen:\n" << desktop::describe_screen().toStdString();
        return false;
    }
    desktop::click(w);
    return true;
}

// Clicks the tab of that caption.
bool click_tab(QTabWidget* tabs, const QString& caption)
{
    QTabBar* bar = tabs->tabBar();
    int index = -1;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == caption)
            index = i;
    if (index < 0 || !desktop::wait_until([&] { return desktop::on_screen(bar) && bar->isTabEnabled(index); })) {
        ADD_FAILURE() << "no tab " << caption.toStdString() << ":\n" << desktop::describe_screen().toStdString();
        return false;
    }
    desktop::click(bar, bar->tabRect(index).center());
    return desktop::wait_until([&] { return tabs->currentIndex() == index; });
}

// The work window its button on the main window opens, by a click.
QWidget* open_work_window(DesktopYearTest& t, QPushButton* frmCVMain::*button, const char* name)
{
    frmCVMain* m = main_window(t);
    if (!click_when_shown(m->*button, name))
        return nullptr;
    QWidget* w = nullptr;
    if (!desktop::wait_until([&] { return (w = work_window(m, name)) && desktop::on_screen(w); }))
        ADD_FAILURE() << name << " did not open:\n" << desktop::describe_screen().toStdString();
    return w;
}

// The students window with Rua shown, chosen from the list of students by
// clicks, on the tab of that caption.
frmCVStudents* student_on_tab(DesktopYearTest& t, const QString& tab)
{
    auto* s = static_cast<frmCVStudents*>(open_work_window(t, &frmCVMain::cmdStudents, "frmCVStudents"));
    if (!s)
        return nullptr;
    int row = -1;
    for (int r = 1; r < s->vsfpickkids->Rows(); ++r)
        if (s->vsfpickkids->TextMatrix(r, 1) == QLatin1String("Rua"))
            row = r;
    if (row < 0) {
        ADD_FAILURE() << "Rua is not in the list of students";
        return nullptr;
    }
    if (!s->bListopen && !click_when_shown(s->Picture1, "the students strip"))
        return nullptr;
    if (!desktop::wait_until([&] { return desktop::on_screen(s->vsfpickkids) && s->bListopen; })) {
        ADD_FAILURE() << "the list of students did not open:\n" << desktop::describe_screen().toStdString();
        return nullptr;
    }
    const auto cell = s->vsfpickkids->target(row, 1);
    desktop::click(cell.widget, cell.pos);
    if (!desktop::wait_until([&] { return s->lCurrstudent > 0; })) {
        ADD_FAILURE() << "Rua was not shown:\n" << desktop::describe_screen().toStdString();
        return nullptr;
    }
    if (!click_tab(s->vsiStudent, tab))
        return nullptr;
    return s;
}

std::vector<Row> rows()
{
    const auto main_button = [](const char* name, QPushButton* frmCVMain::*button, const char* window) {
        return Row{name, [](DesktopFailureTable& t) -> QWidget* { return main_window(t); },
                   [button](QWidget* w) -> QWidget* { return static_cast<frmCVMain*>(w)->*button; },
                   [window](QWidget* w) { return work_window_shown(w, window); }};
    };
    std::vector<Row> r = {
        main_button("main_students", &frmCVMain::cmdStudents, "frmCVStudents"),
        main_button("main_configuration", &frmCVMain::cmdConfig, "frmCVConfig"),
        main_button("main_print_lists", &frmCVMain::cmdPrints, "frmCVPrints"),
    };

    // "Specify Courses": no course window comes after the report (it would
    // hold the user, its closing failing too); with the file back it comes
    // listing the school's courses, and its Close ends it.
    auto courseWindowCame = std::make_shared<bool>(false);
    r.push_back({"students_courses_cmdSetupcourses",
                 [courseWindowCame](DesktopFailureTable& t) -> QWidget* {
                     *courseWindowCame = false;
                     return student_on_tab(t, QStringLiteral("Courses"));
                 },
                 [](QWidget* w) -> QWidget* { return static_cast<frmCVStudents*>(w)->cmdSetupcourses; },
                 [courseWindowCame](QWidget*) { return *courseWindowCame; },
                 [courseWindowCame](desktop::User& user, QWidget*) {
                     auto shown = std::make_shared<QPointer<frmCVSetcourses>>();
                     user.until(
                         QStringLiteral("click Close on the Specify Courses window"),
                         [shown] {
                             *shown = qobject_cast<frmCVSetcourses*>(QApplication::activeModalWidget());
                             return *shown && desktop::on_screen((*shown)->cmdClosesetupcourses);
                         },
                         [shown, courseWindowCame] {
                             *courseWindowCame = (*shown)->vsfCurrentcourses->TextMatrix(0, 1) ==
                                                 QLatin1String("Barista Level 2");
                             desktop::click((*shown)->cmdClosesetupcourses);
                         },
                         [shown] { return shown->isNull() || !(*shown)->isVisible(); });
                 },
                 1, true});

    // "Allocate email addresses": one report, the settings and addresses as
    // they were; with the file back, Rua's address and the closing message.
    r.push_back({"configuration_cmdEmails",
                 [](DesktopFailureTable& t) -> QWidget* {
                     auto* c = qobject_cast<frmCVConfig*>(open_work_window(t, &frmCVMain::cmdConfig, "frmCVConfig"));
                     if (!c)
                         return nullptr;
                     c->cmbEmails->setEditText(QStringLiteral("sally.bloggs"));
                     c->txtEmail->setText(QStringLiteral("kura.school.nz"));
                     c->chkEmail->setChecked(false);
                     return c;
                 },
                 [](QWidget* w) -> QWidget* { return qobject_cast<frmCVConfig*>(w)->cmdEmails; },
                 [](QWidget*) {
                     auto d = db::Database::open(sDbpath);
                     return d->scalar(QStringLiteral("Select [Email] from [Students] where [Family name] = 'Rua'"))
                                .text() == QLatin1String("ana.rua@kura.school.nz");
                 },
                 [](desktop::User& user, QWidget*) { user.clicks(QStringLiteral("Process complete"), QStringLiteral("OK")); },
                 1});

    // The doctors panel's Close: one report, the panel kept up with what was
    // typed; with the file back the doctor is stored and the panel closes.
    r.push_back({"students_contacts_cmdDoctors_cmdDocsdone",
                 [](DesktopFailureTable& t) -> QWidget* {
                     frmCVStudents* s = student_on_tab(t, QStringLiteral("Contacts and Medical"));
                     if (!s || !click_when_shown(s->cmdDoctors, "the doctors button"))
                         return nullptr;
                     if (!desktop::wait_until([s] { return desktop::on_screen(s->picDoctors); })) {
                         ADD_FAILURE() << "the doctors panel did not open";
                         return nullptr;
                     }
                     s->vsfDoctors->setTextMatrix(1, 1, QStringLiteral("Dr Green"));
                     return s;
                 },
                 [](QWidget* w) -> QWidget* { return static_cast<frmCVStudents*>(w)->cmdDocsdone; },
                 [](QWidget* w) {
                     auto d = db::Database::open(sDbpath);
                     return !static_cast<frmCVStudents*>(w)->picDoctors->isVisible() &&
                            d->scalar(QStringLiteral("Select count(*) from [Doctors] where [Name] = 'Dr Green'"))
                                    .toLong() == 1;
                 }});

    // A cost centre's items on the management page: one report and no item
    // editor (it would come up empty, and its Proceed would store the empty
    // list); with the file back the editor comes with the centre's items,
    // and its Cancel stores nothing.
    auto editorCame = std::make_shared<bool>(false);
    r.push_back({"configuration_expenditure_txtDetails_3",
                 [editorCame](DesktopFailureTable& t) -> QWidget* {
                     *editorCame = false;
                     {
                         auto d = db::Database::open(t.year_);
                         d->execute(QStringLiteral("Insert into [Costs] ([Type], [Details]) values "
                                                   "('WTransport', 'd^10^Taxi~')"));
                     }
                     auto* c = qobject_cast<frmCVConfig*>(open_work_window(t, &frmCVMain::cmdConfig, "frmCVConfig"));
                     if (!c || !click_tab(c->vsiConfig, QStringLiteral("Expenditure Management")))
                         return nullptr;
                     return c;
                 },
                 [](QWidget* w) -> QWidget* {
                     return costs::ExpenditurePages::of(qobject_cast<frmCVConfig*>(w))->txtDetails[3];
                 },
                 [editorCame](QWidget*) {
                     auto d = db::Database::open(sDbpath);
                     return *editorCame &&
                            d->scalar(QStringLiteral("Select [Details] from [Costs] where [Type] = 'WTransport'"))
                                    .text() == QLatin1String("d^10^Taxi~");
                 },
                 [editorCame](desktop::User& user, QWidget*) {
                     auto shown = std::make_shared<QPointer<frmCVCosts>>();
                     user.until(
                         QStringLiteral("click Cancel on the item editor"),
                         [shown] {
                             *shown = qobject_cast<frmCVCosts*>(QApplication::activeModalWidget());
                             return *shown && desktop::on_screen((*shown)->Command1[1]);
                         },
                         [shown, editorCame] {
                             *editorCame = (*shown)->vsfCosts->TextMatrix(1, 2) == QLatin1String("Taxi");
                             desktop::click((*shown)->Command1[1]);
                         },
                         [shown] { return shown->isNull() || !(*shown)->isVisible(); });
                 },
                 1});

    // A saved user list chosen in its list, then run: the list is read back
    // first, and when that fails the run stops there, one report; with the
    // file back the run composes the list.
    r.push_back({"print_lists_user_lists_saved_list_cmdGenerateUserlists",
                 [](DesktopFailureTable& t) -> QWidget* {
                     {
                         auto d = db::Database::open(t.year_);
                         d->execute(QStringLiteral("Insert into [User lists] ([Title], [Details]) values "
                                                   "('Names', '0PortFamily name~<~~101~1500|')"));
                     }
                     auto* p = qobject_cast<frmCVPrints*>(open_work_window(t, &frmCVMain::cmdPrints, "frmCVPrints"));
                     if (!p || !click_when_shown(p->cmdUDLists, "the user lists button"))
                         return nullptr;
                     auto* page = dynamic_cast<lists::UserListsPanel*>(p->panel(8));
                     QListWidget* saved = page ? page->lstUserlists : nullptr;
                     QListWidgetItem* names = nullptr;
                     if (!desktop::wait_until([&] {
                             if (!desktop::on_screen(saved))
                                 return false;
                             const auto found = saved->findItems(QStringLiteral("Names"), Qt::MatchExactly);
                             names = found.isEmpty() ? nullptr : found.front();
                             return names != nullptr;
                         })) {
                         ADD_FAILURE() << "the saved list is not offered:\n" << desktop::describe_screen().toStdString();
                         return nullptr;
                     }
                     desktop::click(saved->viewport(), saved->visualItemRect(names).center());
                     if (!desktop::wait_until([&] { return page->txtListname->text() == QLatin1String("Names"); })) {
                         ADD_FAILURE() << "the saved list was not loaded";
                         return nullptr;
                     }
                     return p;
                 },
                 [](QWidget* w) -> QWidget* {
                     return dynamic_cast<lists::UserListsPanel*>(qobject_cast<frmCVPrints*>(w)->panel(8))
                         ->cmdGenerateUserlists;
                 },
                 [](QWidget* w) { return !qobject_cast<frmCVPrints*>(w)->vsp1.pages().empty(); }});

    // "Import doctors from Student Manager" on the doctors register: one
    // report, the grid still listing the doctors (not read again, to fail a
    // second time and come up empty); with the file back the school
    // system's doctor is added and listed.
    r.push_back({"configuration_popups_doctors_cmdImport",
                 [](DesktopFailureTable& t) -> QWidget* {
                     {
                         auto d = db::Database::open(t.year_);
                         d->execute(QStringLiteral("Insert into [Doctors] ([Name], [Address], [Phone]) values "
                                                   "('Dr Ana Lee', '2 Bay Rd', '555 2')"));
                     }
                     const QString folder = t.path(QStringLiteral("CM"));
                     QDir().mkpath(folder);
                     jet::create_sqlite_file(
                         QDir(folder).filePath(QStringLiteral("cm.mdb")),
                         QStringLiteral("create table Doctors (DocID integer primary key, DocName text, Practice text, "
                                        "DocPhone text, DocAddress text);"
                                        "insert into Doctors (DocName, Practice, DocPhone, DocAddress) values "
                                        "('Dr Hone Heke', 'x', '555 1', '1 Main St');"));
                     auto* c = qobject_cast<frmCVConfig*>(open_work_window(t, &frmCVMain::cmdConfig, "frmCVConfig"));
                     if (!c || !click_tab(c->vsiConfig, QStringLiteral("Popups")))
                         return nullptr;
                     sCMPath = folder;
                     QListWidget* registers = c->lstPopups;
                     const auto found = registers->findItems(QStringLiteral("Doctors"), Qt::MatchExactly);
                     if (found.isEmpty() || !desktop::wait_until([&] { return desktop::on_screen(registers); })) {
                         ADD_FAILURE() << "no doctors register:\n" << desktop::describe_screen().toStdString();
                         return nullptr;
                     }
                     desktop::click(registers->viewport(), registers->visualItemRect(found.front()).center());
                     auto* page = qobject_cast<config::DoctorsPage*>(c->register_page(config::kDoctorsPage));
                     if (!page || !desktop::wait_until([page] {
                             return desktop::on_screen(page->cmdImport) &&
                                    page->vsfDoctors->TextMatrix(1, 1) == QLatin1String("Dr Ana Lee");
                         })) {
                         ADD_FAILURE() << "the doctors register did not come:\n" << desktop::describe_screen().toStdString();
                         return nullptr;
                     }
                     return c;
                 },
                 [](QWidget* w) -> QWidget* {
                     return qobject_cast<config::DoctorsPage*>(
                                qobject_cast<frmCVConfig*>(w)->register_page(config::kDoctorsPage))
                         ->cmdImport;
                 },
                 [](QWidget* w) {
                     auto* page = qobject_cast<config::DoctorsPage*>(
                         qobject_cast<frmCVConfig*>(w)->register_page(config::kDoctorsPage));
                     // Listed in name order, the doctor already there kept.
                     return page->vsfDoctors->TextMatrix(1, 1) == QLatin1String("Dr Ana Lee") &&
                            page->vsfDoctors->TextMatrix(2, 1) == QLatin1String("Dr Hone Heke");
                 }});
    return r;
}

std::vector<std::tuple<Row, Gone>> cases()
{
    std::vector<std::tuple<Row, Gone>> out;
    for (const Row& r : rows())
        for (Gone g : {Gone::Missing, Gone::Held})
            if (g == Gone::Held || !r.heldOnly)
                out.emplace_back(r, g);
    return out;
}

std::string row_name(const ::testing::TestParamInfo<std::tuple<Row, Gone>>& info)
{
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Gone::Missing ? "_file_missing" : "_file_held");
}

const QString kReport = QStringLiteral("An error has occurred in Corvale");

TEST_P(DesktopFailureTable, OneReportAnsweredByAClickThenWorksOnceTheFileIsBack)
{
    const Row& row = std::get<0>(GetParam());
    const Gone gone = std::get<1>(GetParam());
    QPointer<QWidget> w = row.open(*this);
    ASSERT_TRUE(w);
    QPointer<QWidget> control = row.control(w);
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(control); }));
    {
        const QString aside = year_ + QStringLiteral(".gone");
        std::optional<testing_support::LockHolder> other;
        if (gone == Gone::Missing) {
            ASSERT_TRUE(QFile::rename(year_, aside));
        } else {
            other.emplace(year_);
            ASSERT_TRUE(other->held);
        }
        desktop::DialogsSeen seen;
        desktop::User user;
        if (gone == Gone::Held)
            user.clicks(ui::kLockWaitNotice, QStringLiteral("Cancel"));
        user.clicks(kReport, QStringLiteral("OK"));
        user.sees_nothing_more(2000);
        desktop::click(control);
        EXPECT_TRUE(user.finish());
        EXPECT_TRUE(desktop::wait_until([] { return !QApplication::activeModalWidget(); }));
        ASSERT_TRUE(w) << "the window is gone";
        QStringList told;
        for (const QString& text : seen.texts)
            if (text != ui::kLockWaitNotice)
                told << text;
        ASSERT_EQ(told.size(), 1) << seen.texts.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(told[0].contains(QFileInfo(year_).fileName()) || told[0].contains(QStringLiteral("cancelled")))
            << told[0].toStdString();
        EXPECT_TRUE(w->isEnabled());
        if (gone == Gone::Missing)
            ASSERT_TRUE(QFile::rename(aside, year_));
    }
    // Nothing was done (read with the file back).
    EXPECT_FALSE(row.done(w));
    // The file back: the same click does the command's work, without a word.
    desktop::DialogsSeen seen;
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(control); }));
    {
        desktop::User user;
        if (row.answerBack)
            row.answerBack(user, w);
        desktop::click(control);
        EXPECT_TRUE(user.finish());
    }
    EXPECT_TRUE(desktop::wait_until([&] { return w && row.done(w); }))
        << "on the screen:\n" << desktop::describe_screen().toStdString();
    EXPECT_EQ(seen.texts.size(), row.dialogsBack) << seen.texts.join(QStringLiteral("\n--\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sample, DesktopFailureTable, ::testing::ValuesIn(cases()), row_name);

// A wait that starts inside a modal window: "Specify Courses" open, its Close
// clicked while another program holds the year file. The notice takes the
// user's click on its Cancel, or Escape; one report, answered by a click;
// then the course window ends, nobody held in a window that cannot close.
TEST_F(DesktopYearTest, ACloseInsideSpecifyCoursesWaitsOnANoticeTheUserCanAnswer)
{
    struct Case {
        const char* name;
        const char* key;   // pressed on the notice, or nothing: Cancel clicked
    };
    for (const Case& c : {Case{"Cancel clicked", nullptr}, Case{"Escape pressed", "Escape"}}) {
        SCOPED_TRACE(c.name);
        frmCVStudents* s = student_on_tab(*this, QStringLiteral("Courses"));
        ASSERT_TRUE(s);
        std::optional<testing_support::LockHolder> other;
        desktop::DialogsSeen seen;
        QString courseWindowText;
        {
            desktop::User user;
            auto course = std::make_shared<QPointer<frmCVSetcourses>>();
            user.until(
                QStringLiteral("hold the year file, then click Close on the Specify Courses window"),
                [course] {
                    *course = qobject_cast<frmCVSetcourses*>(QApplication::activeModalWidget());
                    return *course && desktop::on_screen((*course)->cmdClosesetupcourses);
                },
                [&, course] {
                    courseWindowText = desktop::dialog_text(*course);
                    other.emplace(year_);
                    EXPECT_TRUE(other->held);
                    desktop::click((*course)->cmdClosesetupcourses);
                },
                [] { return desktop::on_screen(desktop::dialog(ui::kLockWaitNotice)); });
            if (c.key)
                user.presses(ui::kLockWaitNotice, QString::fromLatin1(c.key));
            else
                user.clicks(ui::kLockWaitNotice, QStringLiteral("Cancel"));
            user.clicks(kReport, QStringLiteral("OK"));
            user.sees_nothing_more(2000);
            desktop::click(s->cmdSetupcourses);
            EXPECT_TRUE(user.finish());
            EXPECT_TRUE(course->isNull() || !(*course)->isVisible()) << "the course window holds the user";
        }
        other.reset();
        QStringList told;
        for (const QString& text : seen.texts)
            if (text != ui::kLockWaitNotice && text != courseWindowText)
                told << text;
        ASSERT_EQ(told.size(), 1) << seen.texts.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("cancelled"))) << told[0].toStdString();
        EXPECT_TRUE(s->isEnabled());
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
