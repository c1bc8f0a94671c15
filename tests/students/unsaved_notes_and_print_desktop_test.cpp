// On a real desktop under a window manager, by real clicks and keys: the
// learning plan's other assessment notes typed and not saved, when another
// placement, another student, Exit or the switch to another year would take
// them away; and "Print a document" pressed while the student's own edit is
// not saved. The question comes, and the user's answer is what happens: Yes
// stores the edit (and the document printed shows it), No drops it (and the
// document shows what the file holds), Escape or the question's close box
// keeps everything as typed and prints nothing.
#include "documents/frmCVSeldoc.h"
#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "students/students_desktop_fixture.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

using namespace basCV;

namespace {

class NotesAndPrintDesktopTest : public students_desktop::StudentsDesktopTest {
protected:
    void SetUp() override
    {
        StudentsDesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(use_window_manager());
        // A second year, to switch to from the main window's year menu.
        prepared_year(2025);
        use_database(year_);
        auto d = db::Database::open(year_);
        auto rs = d->openRecordset(QStringLiteral("Select [ID] from [Students] where [Family name] = 'Baker'"));
        ASSERT_FALSE(rs->eof());
        for (const char* title : {"Cafe", "Kitchen"})
            d->execute(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study], "
                                      "[Arrangements]) values (?, ?, 'Retail Trade and Accommodation', '')"),
                       {rs->field(0).longOr(0), QString::fromLatin1(title)});
        // A letter that shows the student's cell phone.
        QTextDocument letter;
        QTextCursor(&letter).insertText(QStringLiteral("Ring {cv.spec(13)} today"));
        d->execute(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                                  "[Top logo alignment], [Bottom logo alignment]) values ('Phone letter', ?, '', '', 0, 0)"),
                   {richtext::write_rtf(&letter)});
    }
    void TearDown() override
    {
        documents::discard_document_chooser();
        StudentsDesktopTest::TearDown();
    }
    QString notes() const
    {
        return testing_support::sqlite3_quoted(year_, QStringLiteral("select [Title], [Arrangements] from [Placements] "
                                                                      "order by [ID]"));
    }
    // Baker's first placement, the drawer slid out and "boots" typed at the
    // end of its notes: "Save and close" light red.
    frmCVStudents* notes_typed()
    {
        frmCVStudents* s = baker_shown();
        if (!s || !open_plan_drawer(s))
            return nullptr;
        if (!type_notes(s, "boots"))
            return nullptr;
        return s;
    }
    static bool type_notes(frmCVStudents* s, const char* letters)
    {
        QPlainTextEdit* box = s->rtbPlan;
        const QString was = box->toPlainText();
        desktop::click(box->viewport(), QPoint(box->viewport()->width() - 8, 8));
        if (!wait_for([&] { return box->hasFocus(); })) {
            ADD_FAILURE() << "the notes box took no focus";
            return false;
        }
        desktop::key(QStringLiteral("ctrl+End"));
        for (const char* c = letters; *c; ++c)
            desktop::key(QString(QLatin1Char(*c)));
        if (!wait_for([&] { return box->toPlainText() == was + QLatin1String(letters); }) ||
            !wait_for([&] { return ui::back_colour(s->Command6) == ui::kLightRed; })) {
            ADD_FAILURE() << "the notes were not marked: " << box->toPlainText().toStdString();
            return false;
        }
        return true;
    }
    // A click on the placement's row of the Placements page.
    static void click_placement(frmCVStudents* s, const QString& title)
    {
        int row = -1;
        for (int r = 1; r < s->vsfPlacements->Rows(); ++r)
            if (s->vsfPlacements->TextMatrix(r, 1) == title)
                row = r;
        ASSERT_GT(row, 0) << title.toStdString();
        const auto cell = s->vsfPlacements->target(row, 1);
        ASSERT_TRUE(cell.widget);
        desktop::click(cell.widget, cell.pos);
    }
    // The year menu opened by a click on its title, and the year clicked.
    static void switch_year(frmCVMain* m, const QString& caption)
    {
        QMenuBar* bar = m->menuBar();
        desktop::click(bar, bar->actionGeometry(m->dbase0->menuAction()).center());
        QMenu* menu = nullptr;
        ASSERT_TRUE(wait_for([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && desktop::on_screen(menu);
        })) << desktop::describe_screen().toStdString();
        for (QAction* a : menu->actions())
            if (a->text() == caption) {
                desktop::click(menu, menu->actionGeometry(a).center());
                return;
            }
        FAIL() << caption.toStdString() << " is not in the year menu";
    }
    // The user's step to the chooser of "Print a document": the letter's
    // entry clicked.
    static void chooses_letter(desktop::User& user)
    {
        const auto list = [] {
            auto* f = qobject_cast<frmCVSeldoc*>(QApplication::activeModalWidget());
            return f ? f->lstDocs[0] : nullptr;
        };
        user.until(
            QStringLiteral("the letter chosen"),
            [list] {
                QListWidget* l = list();
                return l && desktop::on_screen(l) && !l->findItems(QStringLiteral("Phone letter"), Qt::MatchExactly).isEmpty();
            },
            [list] {
                QListWidget* l = list();
                const auto item = l->findItems(QStringLiteral("Phone letter"), Qt::MatchExactly).first();
                desktop::click(l->viewport(), l->visualItemRect(item).center());
            },
            [] { return !qobject_cast<frmCVSeldoc*>(QApplication::activeModalWidget()); });
    }

    const QString planQuestion = QStringLiteral("Save changes to the learning plan?");
    const QString stored = QStringLiteral("'Cafe',''\n'Kitchen',''");
};

// The notes typed, then: the other placement clicked (the drawer closed by
// its strip first, its own question answered No), another student clicked
// in the list, the switch to another year and Exit. Each asks; No drops the
// notes, Yes stores them, Escape or the question's close box keeps them
// typed and marked; the year switch answered No leaves the year with them
// dropped.
TEST_F(NotesAndPrintDesktopTest, TheNotesTypedAreAskedAboutBeforeAnythingTakesThemAway)
{
    frmCVStudents* s = notes_typed();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    frmCVMain* m = frmCVMain::instance();
    ASSERT_EQ(notes(), stored);

    // The strip: "Save changes?", No: the drawer closes with the notes kept.
    const QString strip = QStringLiteral("Save changes?");
    meet_question(
        strip,
        [&](desktop::User& user) {
            user.pictures(strip, QStringLiteral("frmCVStudents-plan-notes-question"));
            user.clicks(strip, QStringLiteral("No"));
        },
        [&] { desktop::click(s->Picture9, QPoint(s->Picture9->width() / 2, 40)); });
    ASSERT_TRUE(wait_for([&] { return !s->bPlanopen; }));
    EXPECT_EQ(ui::back_colour(s->Command6), ui::kLightRed);
    // The other placement, No: Kitchen shown, the notes dropped.
    answer_question(planQuestion, QStringLiteral("No"), [&] { click_placement(s, QStringLiteral("Kitchen")); });
    EXPECT_TRUE(wait_for([&] { return s->txtPlacement->text() == QLatin1String("Kitchen"); }));
    EXPECT_NE(ui::back_colour(s->Command6), ui::kLightRed);
    EXPECT_EQ(notes(), stored);

    // Another student, Yes: the notes stored, Able shown.
    ASSERT_TRUE(slide_plan_drawer(s, true));
    ASSERT_TRUE(type_notes(s, "gloves"));
    ASSERT_TRUE(scroll_area(false));
    answer_question(planQuestion, QStringLiteral("Yes"), [&] { click_row(s, QStringLiteral("Able")); });
    EXPECT_TRUE(wait_for([&] { return s->txtName->text() == QLatin1String("Able"); }));
    EXPECT_EQ(notes(), QStringLiteral("'Cafe',''\n'Kitchen','gloves'"));

    // The year switch and Exit, the question left by its close box or
    // Escape: Baker stays with her notes typed and marked.
    delete m;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s = notes_typed();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    m = frmCVMain::instance();
    const QString sure = QStringLiteral("Are you sure that you wish to switch to The 2025 database?");
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        user.clicks(sure, QStringLiteral("Yes"));
        leave_question(user, planQuestion, Way::CloseBox);
        user.sees_nothing_more(500);
        switch_year(m, QStringLiteral("The 2025 database"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_EQ(seen.texts, (QStringList{sure, planQuestion}));
    }
    EXPECT_EQ(sDbpath, year_);
    ASSERT_EQ(m->work_window(QStringLiteral("frmCVStudents")), s);
    ASSERT_NO_FATAL_FAILURE(leave_question_after(m, s, planQuestion, Way::Escape, [&] { desktop::click(m->cmdExit); }));
    EXPECT_EQ(s->rtbPlan->toPlainText(), QStringLiteral("boots"));
    EXPECT_EQ(ui::back_colour(s->Command6), ui::kLightRed);
    EXPECT_EQ(notes(), QStringLiteral("'Cafe',''\n'Kitchen','gloves'"));

    // The year switch, No: the notes dropped, the students window gone and
    // the year switched (not made the default).
    QPointer<frmCVStudents> shown = s;
    {
        desktop::DialogsSeen seen;
        desktop::User user;
        const QString makeDefault = QStringLiteral("Do you wish to make this your default year?");
        user.clicks(sure, QStringLiteral("Yes"));
        user.clicks(planQuestion, QStringLiteral("No"));
        user.clicks(makeDefault, QStringLiteral("No"));
        user.sees_nothing_more(500);
        switch_year(m, QStringLiteral("The 2025 database"));
        EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString();
        EXPECT_EQ(seen.texts.size(), 3) << seen.texts.join(u'\n').toStdString();
    }
    EXPECT_TRUE(wait_for([&] { return shown.isNull() || !shown->isVisible(); }));
    EXPECT_EQ(sDbpath, path(QStringLiteral("cv2025.mdb")));
    EXPECT_EQ(notes(), QStringLiteral("'Cafe',''\n'Kitchen','gloves'"));
}

// "Print a document" with a digit added to Baker's cell phone: Escape or the
// question's close box prints nothing and keeps the digit; No drops it and
// the letter shows the phone the file holds; Yes stores it and the letter
// shows it.
TEST_F(NotesAndPrintDesktopTest, PrintADocumentAsksAboutTheStudentsEditFirst)
{
    const QString question = QStringLiteral("Save changes to the student?");
    frmCVStudents* s = baker_edited();
    ASSERT_TRUE(s) << desktop::describe_screen().toStdString();
    close_list(s);
    frmCVMain* m = frmCVMain::instance();
    for (const Way way : {Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(way == Way::Escape ? "Escape" : "the question's close box");
        ASSERT_NO_FATAL_FAILURE(leave_question_after(m, s, question, way, [&] { desktop::click(s->cmdPrint); }));
        EXPECT_EQ(s->txtCellphone->text(), QStringLiteral("021 1119"));
        EXPECT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);
        EXPECT_EQ(s->vsp1->PageCount(), 0);
        EXPECT_EQ(phones(), QStringLiteral("'021 111'\n'021 111'"));
    }
    const struct {
        const char* answer;
        const char* shown;     // in the box and on the letter afterwards
        const char* phones;
    } rounds[] = {
        {"No", "021 111", "'021 111'\n'021 111'"},
        {"Yes", "021 1119", "'021 111'\n'021 1119'"},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.answer);
        if (s->txtCellphone->text() != QLatin1String("021 1119"))
            add_digit(s, "9");
        ASSERT_EQ(ui::back_colour(s->cmdSave), ui::kLightRed);
        {
            desktop::DialogsSeen seen;
            desktop::User user;
            user.clicks(question, QString::fromLatin1(r.answer));
            chooses_letter(user);
            desktop::click(s->cmdPrint);
            EXPECT_TRUE(user.finish()) << user.failures().join(u'\n').toStdString()
                                       << desktop::describe_screen().toStdString();
            EXPECT_EQ(seen.texts.value(0), question);
        }
        EXPECT_TRUE(wait_for([&] { return s->vsp1->PageCount() > 0 && s->iCurrtab == 8; }));
        EXPECT_EQ(s->txtCellphone->text(), QString::fromLatin1(r.shown));
        EXPECT_NE(ui::back_colour(s->cmdSave), ui::kLightRed);
        EXPECT_EQ(phones(), QString::fromLatin1(r.phones));
        const QString printed = print::dump(*s->vsp1);
        EXPECT_TRUE(printed.contains(QStringLiteral("Ring %1 today").arg(QString::fromLatin1(r.shown))))
            << printed.toStdString();
        s->vsp1->Clear();
        desktop::click(s->vsiStudent->tabBar(), s->vsiStudent->tabBar()->tabRect(0).center());
        ASSERT_TRUE(wait_for([&] { return s->vsiStudent->currentIndex() == 0; }));
    }
}

}  // namespace
