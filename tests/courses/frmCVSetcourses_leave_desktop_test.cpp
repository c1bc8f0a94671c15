// Leaving a course with typing not saved, on a real desktop: a click on
// another course in the list, on "Add a new course" or on "Close" brings the
// question "Save changes to the course?", and the answer the user clicks or
// keys is what happens. No drops the typing, Yes stores it, and Escape or
// the question's close box keeps the course shown with what was typed and
// its save button light red. The provider editor's typing likewise, left by
// its own "Close", "Add a new provider" or another provider clicked ("Save
// changes to the provider?").
#include "courses/frmCVSetcourses.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/main_window_desktop.h"
#include "store/basCV.h"
#include "support/desktop.h"
#include "support/sqlite3_tool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <memory>

using namespace basCV;

namespace {

class CourseLeaveDesktopTest : public testing_support::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = as_administrator();
        QFile vps(path(QStringLiteral("vps.txt")));
        ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
        vps.write("28101* x    \r\n");
        vps.close();
        {
            auto d = db::Database::open(year_);
            d->execute(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location]) "
                                      "values ('Acme Training', 225, 1)"));
            for (const char* title : {"Barista", "Welding"})
                d->execute(QStringLiteral("Insert into [Courses] ([Course], [Start date], [End date], [Duration], "
                                          "[Times note], [Course cost], [Provider], [Code], [Location]) "
                                          "values (?, '01/02/2026', '30/06/2026', '10 weeks', 'Mondays', '150', "
                                          "'Acme Training', '225', '1')"),
                           {QString::fromLatin1(title)});
        }
        // The students window the course window is opened from holds the
        // year database open.
        open_database(QStringLiteral("Students"));
    }
    void TearDown() override
    {
        delete window_.data();
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        release_database();
        DesktopTest::TearDown();
    }

    static bool wait_for(const std::function<bool()>& condition) { return desktop::wait_until(condition, 60000); }

    // The course window, modal over the main window as it stands over the
    // students window it is opened from, both framed by a window manager.
    frmCVSetcourses* open_window()
    {
        frmCVMain* m = testing_support::main_window_on_screen();
        if (!m)
            return nullptr;
        window_ = new frmCVSetcourses(m);
        window_->setModal(true);
        window_->show();
        if (!wait_for([&] { return desktop::on_screen(window_) && desktop::close_box(window_).x() >= 0 &&
                                   desktop::has_keyboard(window_); }))
            return nullptr;
        return window_;
    }

    // A click on the course's row of the list.
    void click_course(const QString& title)
    {
        desktop::click_row(window_->vsfCurrentcourses, 1, title, 0);
    }
    // The course shown, by its title box.
    bool shows(const QString& title) const
    {
        return window_->txtCoursedef[0]->text() == title;
    }
    // Adds a letter at the end of the times note, by a click and keys.
    void type_in_note()
    {
        QLineEdit* note = window_->txtCoursedef[4];
        const QString was = note->text();
        desktop::click(note, QPoint(note->width() - 4, note->height() / 2));
        ASSERT_TRUE(wait_for([&] { return note->hasFocus(); }));
        desktop::key(QStringLiteral("End"));
        desktop::key(QStringLiteral("x"));
        ASSERT_TRUE(wait_for([&] { return note->text() == was + QLatin1Char('x'); })) << note->text().toStdString();
        ASSERT_TRUE(red());
    }
    bool red() const { return ui::back_colour(window_->cmdSavecoursechanges) == ui::kLightRed; }
    QString notes() const
    {
        return testing_support::sqlite3_quoted(
            year_, QStringLiteral("select [Course], [Times note] from Courses order by ID"));
    }
    // The user's step brings the questions and nothing more; `reply` readies
    // the user for them before the step is taken.
    void meet(const QStringList& questions, const std::function<void(desktop::User&)>& reply,
              const std::function<void()>& step)
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        reply(user);
        // Nothing more: no dialog over the window, itself a modal dialog up
        // all along, for half a second on end.
        auto quiet = std::make_shared<QElapsedTimer>();
        user.when(
            QStringLiteral("nothing more over the window"),
            [quiet, w = window_] {
                if (QApplication::activeModalWidget() != w) {
                    quiet->invalidate();
                    return false;
                }
                if (!quiet->isValid())
                    quiet->start();
                return quiet->elapsed() > 500;
            },
            [] {});
        step();
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_EQ(seen.texts, questions);
    }

    // The provider editor opened by "..." beside the course's provider, and
    // the provider of that name clicked in its list.
    void show_provider(const QString& name)
    {
        if (!window_->picProvider->isVisible()) {
            desktop::click(window_->cmdSetupProv);
            ASSERT_TRUE(wait_for([&] { return desktop::on_screen(window_->vsfProviders); }))
                << desktop::describe_screen().toStdString();
        }
        ui::FlexGrid* g = window_->vsfProviders;
        int row = -1;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == name)
                row = r;
        ASSERT_GT(row, 0) << name.toStdString();
        const auto cell = g->target(row, 1);
        ASSERT_TRUE(cell.widget);
        desktop::click(cell.widget, cell.pos);
        ASSERT_TRUE(wait_for([&] { return window_->txtProvider[0]->text() == name; }));
    }
    // Adds letters at the end of the shown provider's contact, by a click
    // and keys: "Save changes" turns light red.
    void type_contact(const char* letters)
    {
        QLineEdit* contact = window_->txtProvider[3];
        const QString was = contact->text();
        desktop::click(contact, QPoint(contact->width() - 4, contact->height() / 2));
        ASSERT_TRUE(wait_for([&] { return contact->hasFocus(); }));
        desktop::key(QStringLiteral("End"));
        for (const char* c = letters; *c; ++c)
            desktop::key(QString(QLatin1Char(*c)));
        ASSERT_TRUE(wait_for([&] { return contact->text() == was + QLatin1String(letters); }))
            << contact->text().toStdString();
        ASSERT_TRUE(provider_red());
    }
    bool provider_red() const { return ui::back_colour(window_->cmdProvider) == ui::kLightRed; }
    QString contacts() const
    {
        return testing_support::sqlite3_quoted(
            year_, QStringLiteral("select [Provider], coalesce([Contact], '') from Providers order by ID"));
    }

    QString year_;
    QPointer<frmCVSetcourses> window_;
    const QString question = QStringLiteral("Save changes to the course?");
    const QString providerQuestion = QStringLiteral("Save changes to the provider?");
};

TEST_F(CourseLeaveDesktopTest, AnotherCourseANewOneOrCloseAsksAndTheAnswerDecides)
{
    frmCVSetcourses* w = open_window();
    ASSERT_TRUE(w) << desktop::describe_screen().toStdString();
    const QString stored = QStringLiteral("'Barista','Mondays'\n'Welding','Mondays'");
    ASSERT_EQ(notes(), stored);
    click_course(QStringLiteral("Barista"));
    ASSERT_TRUE(wait_for([&] { return shows(QStringLiteral("Barista")); }));

    // No: Welding shown, Barista's typing dropped, and its mark with it.
    type_in_note();
    meet({question},
         [&](desktop::User& u) {
             u.pictures(question, QStringLiteral("frmCVSetcourses-question"));
             u.clicks(question, QStringLiteral("No"));
         },
         [&] { click_course(QStringLiteral("Welding")); });
    EXPECT_TRUE(wait_for([&] { return shows(QStringLiteral("Welding")); }));
    EXPECT_EQ(w->txtCoursedef[4]->text(), QStringLiteral("Mondays"));
    EXPECT_FALSE(red());
    EXPECT_EQ(notes(), stored);
    // Nothing of it is left to ask about.
    meet({}, [](desktop::User&) {}, [&] { click_course(QStringLiteral("Barista")); });
    ASSERT_TRUE(wait_for([&] { return shows(QStringLiteral("Barista")); }));
    EXPECT_EQ(w->txtCoursedef[4]->text(), QStringLiteral("Mondays"));

    // Escape, and the question's close box: Barista stays shown with its
    // typing, still marked, the list back on it.
    type_in_note();
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Escape");
        meet({question},
             [&](desktop::User& u) {
                 if (closeBox)
                     u.closes(question);
                 else
                     u.presses(question, QStringLiteral("Escape"));
             },
             [&] { click_course(QStringLiteral("Welding")); });
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        EXPECT_TRUE(shows(QStringLiteral("Barista")));
        EXPECT_EQ(w->txtCoursedef[4]->text(), QStringLiteral("Mondaysx"));
        ui::FlexGrid* list = w->vsfCurrentcourses;
        EXPECT_EQ(list->Row() >= 0 ? list->TextMatrix(list->Row(), 1) : QString(), QStringLiteral("Barista"));
        EXPECT_TRUE(red());
        EXPECT_EQ(notes(), stored);
    }

    // Yes: Barista's typing stored (not carried to its students), then
    // Welding shown, nothing marked.
    const QString carry = QStringLiteral("You have made one or more changes to this course.");
    meet({question, carry + QStringLiteral("\nDo you wish to apply these to all students already taking this course?")},
         [&](desktop::User& u) {
             u.clicks(question, QStringLiteral("Yes"));
             u.clicks(carry, QStringLiteral("No"));
         },
         [&] { click_course(QStringLiteral("Welding")); });
    EXPECT_TRUE(wait_for([&] { return shows(QStringLiteral("Welding")); }));
    EXPECT_FALSE(red());
    EXPECT_EQ(notes(), QStringLiteral("'Barista','Mondaysx'\n'Welding','Mondays'"));

    // "Close" with Welding typed into, left by Escape: the window stays, the
    // typing with it.
    type_in_note();
    meet({question}, [&](desktop::User& u) { u.presses(question, QStringLiteral("Escape")); },
         [&] { desktop::click(w->cmdClosesetupcourses); });
    EXPECT_TRUE(desktop::on_screen(w));
    EXPECT_FALSE(w->unloaded());
    EXPECT_EQ(w->txtCoursedef[4]->text(), QStringLiteral("Mondaysx"));
    EXPECT_TRUE(red());

    // "Add a new course", No: an empty entry, Welding as stored.
    meet({question}, [&](desktop::User& u) { u.clicks(question, QStringLiteral("No")); },
         [&] { desktop::click(w->cmdAddnewcourse); });
    EXPECT_TRUE(wait_for([&] { return shows(QString()); }));
    EXPECT_TRUE(w->txtCoursedef[4]->text().isEmpty());
    EXPECT_FALSE(red());
    EXPECT_EQ(notes(), QStringLiteral("'Barista','Mondaysx'\n'Welding','Mondays'"));
}

TEST_F(CourseLeaveDesktopTest, TheProviderEditorsTypingIsAskedAboutBeforeItIsLeft)
{
    {
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location]) "
                                  "values ('Wananga', 226, 2)"));
    }
    frmCVSetcourses* w = open_window();
    ASSERT_TRUE(w) << desktop::describe_screen().toStdString();
    const QString stored = QStringLiteral("'Acme Training',''\n'Wananga',''");
    ASSERT_EQ(contacts(), stored);
    ASSERT_NO_FATAL_FAILURE(show_provider(QStringLiteral("Acme Training")));
    ASSERT_FALSE(provider_red()) << "a provider shown is no edit";
    ASSERT_NO_FATAL_FAILURE(type_contact("kim"));

    // The editor's Close, left by Escape or the question's close box: the
    // editor stays up with the typing, still marked, nothing stored.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Escape");
        meet({providerQuestion},
             [&](desktop::User& u) {
                 u.pictures(providerQuestion, QStringLiteral("frmCVSetcourses-provider-question"));
                 if (closeBox)
                     u.closes(providerQuestion);
                 else
                     u.presses(providerQuestion, QStringLiteral("Escape"));
             },
             [&] { desktop::click(w->cmdNope); });
        EXPECT_TRUE(desktop::on_screen(w->picProvider));
        EXPECT_EQ(w->txtProvider[3]->text(), QStringLiteral("kim"));
        EXPECT_TRUE(provider_red());
        EXPECT_EQ(contacts(), stored);
    }

    // Another provider clicked, No: it is shown, the typing dropped.
    meet({providerQuestion}, [&](desktop::User& u) { u.clicks(providerQuestion, QStringLiteral("No")); },
         [&] { show_provider(QStringLiteral("Wananga")); });
    EXPECT_EQ(w->txtProvider[0]->text(), QStringLiteral("Wananga"));
    EXPECT_FALSE(provider_red());
    EXPECT_EQ(contacts(), stored);

    // "Add a new provider", Yes: the typing stored, the boxes emptied.
    ASSERT_NO_FATAL_FAILURE(type_contact("ana"));
    meet({providerQuestion}, [&](desktop::User& u) { u.clicks(providerQuestion, QStringLiteral("Yes")); },
         [&] { desktop::click(w->cmdAddone); });
    EXPECT_TRUE(wait_for([&] { return w->txtProvider[0]->text().isEmpty(); }));
    EXPECT_FALSE(provider_red());
    EXPECT_EQ(contacts(), QStringLiteral("'Acme Training',''\n'Wananga','ana'"));

    // The editor's Close, No: the editor goes, the typing with it.
    ASSERT_NO_FATAL_FAILURE(show_provider(QStringLiteral("Acme Training")));
    ASSERT_NO_FATAL_FAILURE(type_contact("x"));
    meet({providerQuestion}, [&](desktop::User& u) { u.clicks(providerQuestion, QStringLiteral("No")); },
         [&] { desktop::click(w->cmdNope); });
    EXPECT_TRUE(wait_for([&] { return !w->picProvider->isVisible(); }));
    EXPECT_EQ(contacts(), QStringLiteral("'Acme Training',''\n'Wananga','ana'"));
    // Nothing of it is left to ask about.
    meet({}, [](desktop::User&) {}, [&] { show_provider(QStringLiteral("Wananga")); });
    EXPECT_EQ(w->txtProvider[3]->text(), QStringLiteral("ana"));
}

}  // namespace

namespace {

// The other assessments typed as a new user types them: a click in an
// empty row's Objective, the name, Tab to the Code (given by the save) and
// Tab on to the Cost, the cost, Enter. Each Tab stays in the grid, on the
// next cell, and what is typed there is stored in its own column.
TEST_F(CourseLeaveDesktopTest, TabInTheOtherAssessmentsGoesToTheNextCellAndItsTypingIsKept)
{
    frmCVSetcourses* w = open_window();
    ASSERT_TRUE(w) << desktop::describe_screen().toStdString();
    click_course(QStringLiteral("Barista"));
    ASSERT_TRUE(wait_for([&] { return shows(QStringLiteral("Barista")); }));
    ui::FlexGrid* g = w->vsfCourseother;
    const auto stored = [&] {
        return testing_support::sqlite3_quoted(
            year_, QStringLiteral("select [Certificate], [Abbreviation] <> '', [Cost] from [Course others] order by ID"));
    };
    const auto type = [](const char* text) {
        for (const char* k = text; *k; ++k)
            desktop::key(*k == ' ' ? QStringLiteral("space") : QString(QLatin1Char(*k)));
    };
    const auto on = [&](int col) {
        return g->Row() == 1 && g->Col() == col && (g->hasFocus() || (g->editor() && g->editor()->hasFocus()));
    };
    const auto cell = g->target(1, 1);
    ASSERT_TRUE(cell.widget);
    desktop::click(cell.widget, cell.pos);
    ASSERT_TRUE(wait_for([&] { return g->isEditing() && g->editor() && g->editor()->hasFocus(); }));
    type("First aid");
    desktop::key(QStringLiteral("Tab"));
    ASSERT_TRUE(wait_for([&] { return on(2) && !g->isEditing(); }))
        << "the focus went to "
        << desktop::describe_focus().toStdString();
    EXPECT_FALSE(g->TextMatrix(1, 2).isEmpty()) << "the save gave the assessment its code";
    EXPECT_EQ(stored(), QStringLiteral("'First aid',1,0"));
    desktop::key(QStringLiteral("Tab"));
    ASSERT_TRUE(wait_for([&] { return on(3); })) << "the focus went to " << desktop::describe_focus().toStdString();
    type("25");
    ASSERT_TRUE(wait_for([&] { return g->isEditing(); }));
    desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(wait_for([&] { return !g->isEditing() && g->TextMatrix(1, 3) == QLatin1String("25.00"); }))
        << g->TextMatrix(1, 3).toStdString();
    EXPECT_EQ(stored(), QStringLiteral("'First aid',1,25"));
}

}  // namespace

namespace {

// A stored standard's version typed as one the list of standards lacks is
// refused, and the cell shows the stored version again, so that the cost
// typed next in the row is stored. A row typed without its standard is asked
// about by every way out of the course (Close, the window's close box,
// another course, "Add a new course"), and only Yes goes on without it.
TEST_F(CourseLeaveDesktopTest, ARefusedVersionShowsTheStoredOneAndEveryWayOutAsksAboutARowNotStored)
{
    {
        auto d = db::Database::open(year_);
        d->execute(QStringLiteral("Insert into [Units] ([Code], [Version], [Level], [Credits], [Title], [Domain]) "
                                  "values ('4321', 1, 2, 3, 'Safe food handling', 'Core')"));
        d->execute(QStringLiteral("Insert into [Course units] ([Course ID], [Unit], [Version], [Title], [Level], "
                                  "[Credits], [Cost]) select ID, '4321', '1', 'Safe food handling', '2', '3', 0 "
                                  "from [Courses] where [Course] = 'Barista'"));
    }
    const auto units = [&] {
        return testing_support::sqlite3_quoted(
            year_, QStringLiteral("select [Unit], [Version], [Title], [Cost] from [Course units] order by ID"));
    };
    frmCVSetcourses* w = open_window();
    ASSERT_TRUE(w) << desktop::describe_screen().toStdString();
    click_course(QStringLiteral("Barista"));
    ASSERT_TRUE(wait_for([&] { return shows(QStringLiteral("Barista")); }));
    ui::FlexGrid* g = w->vsfCourseunits;
    ASSERT_EQ(g->TextMatrix(1, 1), QStringLiteral("4321"));
    // A cell clicked and typed over, the edit ended with Enter.
    const auto type_in = [&](int row, int col, const QString& text) {
        const auto cell = g->target(row, col);
        ASSERT_TRUE(cell.widget);
        desktop::click(cell.widget, cell.pos);
        ASSERT_TRUE(wait_for([&] { return g->isEditing() && g->editor() && g->editor()->hasFocus(); }))
            << desktop::describe_focus().toStdString();
        desktop::key(QStringLiteral("ctrl+a"));
        for (const QChar c : text)
            desktop::key(c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
    };

    const QString notFound = QStringLiteral("Standard 4321 (Version 2) not found in list of standards");
    meet({notFound}, [&](desktop::User& u) { u.presses(notFound, QStringLiteral("Return")); },
         [&] {
             type_in(1, 2, QStringLiteral("2"));
             desktop::key(QStringLiteral("Return"));
         });
    EXPECT_TRUE(wait_for([&] { return !g->isEditing(); }));
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("1"));
    meet({}, [](desktop::User&) {},
         [&] {
             type_in(1, 7, QStringLiteral("45"));
             desktop::key(QStringLiteral("Return"));
             ASSERT_TRUE(wait_for([&] { return !g->isEditing(); }));
         });
    EXPECT_EQ(units(), QStringLiteral("'4321','1','Safe food handling',45"));

    // A title typed in the next row, which has no standard.
    meet({}, [](desktop::User&) {},
         [&] {
             type_in(2, 3, QStringLiteral("Safe lifting"));
             desktop::key(QStringLiteral("Return"));
             ASSERT_TRUE(wait_for([&] { return !g->isEditing(); }));
         });
    const QString stored = units();
    const QString asked = QStringLiteral("Row 2 of the course's standards is not stored: a standard needs its number "
                                         "and version.\n\nGo on, and lose what is not stored?");
    const struct {
        const char* way;
        std::function<void()> step;
    } ways[] = {
        {"Close", [&] { desktop::click(w->cmdClosesetupcourses); }},
        {"the window's close box", [&] { desktop::close_through_window_manager(w); }},
        {"another course", [&] { click_course(QStringLiteral("Welding")); }},
        {"Add a new course", [&] { desktop::click(w->cmdAddnewcourse); }},
    };
    const struct {
        const char* answer;
        std::function<void(desktop::User&)> reply;
    } answers[] = {
        {"No", [&](desktop::User& u) { u.clicks(asked, QStringLiteral("No")); }},
        {"Escape", [&](desktop::User& u) { u.presses(asked, QStringLiteral("Escape")); }},
        {"the question's close box", [&](desktop::User& u) { u.closes(asked); }},
    };
    for (const auto& way : ways)
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(way.way) + ", " + answer.answer);
            meet({asked}, answer.reply, way.step);
            EXPECT_FALSE(w->unloaded());
            EXPECT_TRUE(desktop::on_screen(w));
            EXPECT_TRUE(shows(QStringLiteral("Barista")));
            EXPECT_EQ(g->TextMatrix(2, 3), QStringLiteral("Safe lifting"));
            EXPECT_EQ(units(), stored);
        }

    // Yes goes on: the window closes, the row not stored.
    {
        desktop::DialogsSeen seen;
        {
            desktop::User user;
            user.clicks(asked, QStringLiteral("Yes"));
            desktop::close_through_window_manager(w);
            EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        }
        EXPECT_EQ(seen.texts, QStringList{asked});
    }
    EXPECT_TRUE(wait_for([&] { return w->unloaded() && !w->isVisible(); }));
    EXPECT_EQ(units(), stored);
}

}  // namespace
