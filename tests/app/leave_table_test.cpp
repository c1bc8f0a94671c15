// Every way a shown record is left, in one table. For each kind of record a
// window shows, an edit is typed into it as a user types; then each way the
// window offers of replacing or closing it is taken: another row of any
// list the page shows, the window's buttons that show another record or a
// new one (Back, Next, the search, "Add a new ..."), each button of the main
// window (its work buttons and Exit), its year switch, the window's own
// close box and the main window's. "Print a document" is one too: the
// document is composed from the file, so it asks as a way out does.
//
// A way that leaves the record asks its question, and then: Yes stores the
// edit, No drops it, and Escape and the question's close box keep the
// window with the edit shown and its unsaved mark standing. A way that
// shows the edit and the mark as they were, and asked nothing, did not
// leave the record. One that left it without a question fails the case,
// unless a row of leave_table_by_design.inc says why the window means it
// (it stores the edit as it is left), or a row of leave_table_pending.inc
// names the mend that is on its way (the case is then skipped, naming it).
//
// A record of a window opened modally (a dialog) is typed and left inside
// it, the window opened from its owner as a user opens it. While it is up,
// each way of the main window is taken as a user's click or close comes,
// through the window system: the modal window must turn it back.
//
// The ways are found as the case runs (support/control_walk.h): a list, a
// button or a year added later joins the table without a row written.
#include "app/table_findings.h"
#include "app/windows.h"
#include "config/EmployersPage.h"
#include "config/ProvidersPage.h"
#include "config/frmCVConfig.h"
#include "config/frmCVEmployers.h"
#include "config/frmCVPopups.h"
#include "config/register_pages.h"
#include "courses/frmCVSetcourses.h"
#include "imports/frmCVUtilities.h"
#include "documents/frmCVSeldoc.h"
#include "documents/template_design.h"
#include "lists/frmCVPrints.h"
#include "lists/frmCVPrints_userlists.h"
#include "platform/shell/shell.h"
#include "platform/ui/activation.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "shell/frmCVComment.h"
#include "shell/frmCVMain.h"
#include "shell/frmCVUsers.h"
#include "store/basCV.h"
#include "store/password.h"
#include "students/frmCVStudents.h"
#include "utilities/frmCVUtilities_notes.h"
#include "support/control_walk.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/sqlite3_tool.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace {

using app_tables::matches_whole;
using testing_support::Control;

// The text every edit types: the file holds the edit where its dump holds it.
const QString kTyped = QStringLiteral("Qzleft");

// ------------------------------------------------------------ listed rows

// A leave the window means (`why`), or one whose mend is on its way
// (`item` names it, "none" where no item does yet): the kind of record and
// the way, each a regular expression over the whole name.
struct LeaveByDesign {
    const char* kind;
    const char* way;
    const char* why;
};
struct LeavePending {
    const char* kind;
    const char* way;
    const char* item;
    const char* what;
};

const LeaveByDesign kLeaveByDesign[] = {
#include "leave_table_by_design.inc"
    {"", "", ""},   // the end: the list may be empty
};
const LeavePending kLeavePending[] = {
#include "leave_table_pending.inc"
    {"", "", "", ""},   // the end: the list may be empty
};

// ------------------------------------------------------------ the kinds

// The questions a window asks before it drops an edit.
bool leave_question(const QString& prompt)
{
    static const QRegularExpression q(QStringLiteral("^Save\\b[^\\r\\n]*\\?\\s*$"));
    return q.match(prompt).hasMatch();
}

// Clicks a grid's cell as a user does; false when it is not on the screen.
bool click_cell(ui::FlexGrid* g, int row, int col)
{
    const auto t = g->target(row, col);
    if (!t.widget)
        return false;
    QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    QApplication::processEvents();
    return true;
}

// Types the text at the end of a cell's own text, and Enter.
bool type_in_cell(ui::FlexGrid* g, int row, int col, const QString& text)
{
    if (!click_cell(g, row, col))
        return false;
    if (!g->editor())
        QTest::keyClick(g, Qt::Key_F2);
    QApplication::processEvents();
    QWidget* e = g->editor();
    if (!e)
        return false;
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
    return !g->editor();
}

bool type_in_box(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (QApplication::focusWidget() != box)
        return false;
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, text);
    QApplication::processEvents();
    return true;
}

bool grid_holds(const ui::FlexGrid* g, const QString& text)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c)
            if (g->TextMatrix(r, c).contains(text))
                return true;
    return false;
}

bool choose_tab(QTabWidget* tabs, int index)
{
    if (tabs->currentIndex() == index)
        return true;
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    QApplication::processEvents();
    return tabs->currentIndex() == index;
}

bool choose_tab(QTabWidget* tabs, const QString& caption)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption)
            return choose_tab(tabs, i);
    return false;
}

bool click_list_row(QListWidget* l, const QString& text)
{
    const auto found = l->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    l->scrollToItem(found.first());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(found.first()).center());
    QApplication::processEvents();
    return l->currentItem() == found.first();
}

// Whether the mouse pressed a widget while this watched it.
class PressSeen : public QObject {
public:
    explicit PressSeen(QWidget* w) : watched_(w) { w->installEventFilter(this); }
    ~PressSeen() override
    {
        if (watched_)
            watched_->removeEventFilter(this);
    }
    PressSeen(const PressSeen&) = delete;
    PressSeen& operator=(const PressSeen&) = delete;
    bool pressed = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            pressed = true;
        return false;
    }

private:
    QPointer<QWidget> watched_;
};

bool light_red(QWidget* button) { return ui::back_colour(button) == ui::kLightRed; }

frmCVStudents* students(QWidget* w) { return dynamic_cast<frmCVStudents*>(w); }

// The students window opened from the main window, the student Able shown:
// one student before her in the list and one after.
QWidget* open_students(frmCVMain* m)
{
    QTest::mouseClick(m->cmdStudents, Qt::LeftButton);
    QApplication::processEvents();
    frmCVStudents* w = students(m->work_window(QStringLiteral("frmCVStudents")));
    if (!w)
        return nullptr;
    if (!w->bListopen)
        QTest::mouseClick(w->Picture1, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QApplication::processEvents();
    int able = -1;
    for (int r = 1; r < w->vsfpickkids->Rows(); ++r)
        if (w->vsfpickkids->TextMatrix(r, 1) == QLatin1String("Able"))
            able = r;
    if (able != 2 || w->vsfpickkids->Rows() < 4 || !click_cell(w->vsfpickkids, able, 1) || w->lCurrstudent != 1002)
        return nullptr;
    return w;
}

// The first placement of the student shown, chosen in her placements grid.
bool show_placement(frmCVStudents* w)
{
    if (!choose_tab(w->vsiStudent, 1))
        return false;
    return w->vsfPlacements->Rows() > 1 && click_cell(w->vsfPlacements, 1, 1) && w->lCurrplacement > 0;
}

// Her first course, chosen in her courses grid.
bool show_course(frmCVStudents* w)
{
    if (!choose_tab(w->vsiStudent, QStringLiteral("Courses")))
        return false;
    return w->vsfCourses->Rows() > 1 && click_cell(w->vsfCourses, 1, 1) && w->lCurrcourse > 0;
}

// The users window, the user "staff" shown.
QWidget* open_users(frmCVMain* m)
{
    QTest::mouseClick(m->cmdUsers, Qt::LeftButton);
    QApplication::processEvents();
    auto* w = dynamic_cast<frmCVUsers*>(m->work_window(QStringLiteral("frmCVUsers")));
    return w && click_list_row(w->lstUsers, QStringLiteral("staff")) ? w : nullptr;
}

// The configuration window's "Popups" tab, the register of that place
// chosen in its list of kinds.
config::RegisterPage* open_register(frmCVMain* m, const QString& kind, int place)
{
    QTest::mouseClick(m->cmdConfig, Qt::LeftButton);
    QApplication::processEvents();
    auto* w = dynamic_cast<frmCVConfig*>(m->work_window(QStringLiteral("frmCVConfig")));
    if (!w || !choose_tab(w->vsiConfig, QStringLiteral("Popups")) || !click_list_row(w->lstPopups, kind))
        return nullptr;
    return w->shown_popup_page() == place ? w->register_page(place) : nullptr;
}

config::EmployersPage* employers_page(QWidget* w)
{
    auto* c = dynamic_cast<frmCVConfig*>(w);
    return c ? dynamic_cast<config::EmployersPage*>(c->register_page(config::kEmployersPage)) : nullptr;
}
config::ProvidersPage* providers_page(QWidget* w)
{
    auto* c = dynamic_cast<frmCVConfig*>(w);
    return c ? dynamic_cast<config::ProvidersPage*>(c->register_page(config::kProvidersPage)) : nullptr;
}

// The print-lists window's document design page, the template "Letter"
// loaded from its list.
QWidget* open_template(frmCVMain* m)
{
    QTest::mouseClick(m->cmdPrints, Qt::LeftButton);
    QApplication::processEvents();
    auto* w = dynamic_cast<frmCVPrints*>(m->work_window(QStringLiteral("frmCVPrints")));
    if (!w || !w->templates)
        return nullptr;
    QTest::mouseClick(w->cmdPages, Qt::LeftButton);
    QApplication::processEvents();
    QTest::mouseClick(w->templates->cmdLoad, Qt::LeftButton);
    QApplication::processEvents();
    if (!w->templates->lstDocsdesign->isVisible() ||
        !click_list_row(w->templates->lstDocsdesign, QStringLiteral("Letter")))
        return nullptr;
    return w->RichTextBox1->toPlainText().contains(QStringLiteral("Dear parent")) ? w : nullptr;
}
frmCVPrints* prints(QWidget* w) { return dynamic_cast<frmCVPrints*>(w); }

bool type_in_editor(QTextEdit* e, const QString& text)
{
    e->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    if (QApplication::focusWidget() != e)
        return false;
    QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(e, text);
    QApplication::processEvents();
    return true;
}

bool type_in_plain(QPlainTextEdit* e, const QString& text)
{
    e->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    if (QApplication::focusWidget() != e)
        return false;
    QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(e, text);
    QApplication::processEvents();
    return true;
}

// A kind of record a window shows: the window, opened from the main window
// with the record shown (null when it would not open or show it); how its
// edit is typed (false when the page would not take it), whether the edit
// is still shown where it was typed, and whether its unsaved mark stands.
struct RecordKind {
    const char* name;
    const char* window;
    std::function<QWidget*(frmCVMain*)> open;
    std::function<bool(QWidget*)> edit;
    std::function<bool(QWidget*)> shown;
    std::function<bool(QWidget*)> marked;
    // A window opened modally from another: `open` shows that other window,
    // and this button of it (its name) opens the kind's window; the edit is
    // typed and the round's steps are taken while it is up.
    const char* opener = nullptr;
    // Whether the window has buttons that show another record or a new one.
    bool record_buttons = true;
    // Whether the window shows lists of records (a dialog of one text shows none).
    bool record_lists = true;
    // A window opened modally by an act on its owner other than a button's
    // click (a click on a grid's cell): the act, taken in place of `opener`.
    std::function<bool(QWidget*)> opens = {};
};

// A record stored as each of its boxes or cells is left: it has no mark.
bool no_mark(QWidget*) { return true; }
bool has_mark(const RecordKind& kind)
{
    const auto* f = kind.marked.target<bool (*)(QWidget*)>();
    return !(f && *f == no_mark);
}

// ------------------------------------------------ the print lists' designs

lists::UserListsPanel* user_lists(QWidget* w)
{
    frmCVPrints* p = prints(w);
    return p ? dynamic_cast<lists::UserListsPanel*>(p->panel(8)) : nullptr;
}

// The print-lists window's "User-defined Lists" page, the saved list "Class
// list" loaded from its list.
QWidget* open_user_list(frmCVMain* m)
{
    QTest::mouseClick(m->cmdPrints, Qt::LeftButton);
    QApplication::processEvents();
    auto* w = prints(m->work_window(QStringLiteral("frmCVPrints")));
    if (!w)
        return nullptr;
    QTest::mouseClick(w->cmdUDLists, Qt::LeftButton);
    QApplication::processEvents();
    lists::UserListsPanel* p = user_lists(w);
    if (!p || !p->isVisible() || !click_list_row(p->lstUserlists, QStringLiteral("Class list")))
        return nullptr;
    return p->txtListname->text() == QLatin1String("Class list") && p->vsfUserlist->Cols() == 2 ? w : nullptr;
}

// A column added from the students' catalogue, its heading typed.
bool design_user_list(QWidget* w)
{
    lists::UserListsPanel* p = user_lists(w);
    if (!click_list_row(p->picLists[0], QStringLiteral("First names")) || p->vsfUserlist->Cols() != 3)
        return false;
    return type_in_cell(p->vsfUserlist, 1, 2, kTyped);
}

// ------------------------------------------------ the windows opened modally

// The students window, her first placement shown: the "..." beside its
// employer (cmdEmployers) opens the employers window, in which the employer
// Acme Cafe is chosen.
QWidget* open_students_placement(frmCVMain* m)
{
    auto* w = students(open_students(m));
    return w && show_placement(w) ? w : nullptr;
}
frmCVEmployers* employers_window(QWidget* w) { return qobject_cast<frmCVEmployers*>(w); }

// The configuration window's employers page: the "..." beside the category
// (cmdCategories) opens the pick-list editor of the employers' categories.
QWidget* open_employers_page(frmCVMain* m)
{
    return open_register(m, QStringLiteral("Employers"), config::kEmployersPage) ? m->work_window(QStringLiteral("frmCVConfig"))
                                                                                 : nullptr;
}
frmCVPopups* popups(QWidget* w) { return qobject_cast<frmCVPopups*>(w); }

// The students window on its Courses tab, whose "Specify Courses"
// (cmdSetupcourses) opens the course window.
QWidget* open_students_courses(frmCVMain* m)
{
    auto* w = students(open_students(m));
    return w && choose_tab(w->vsiStudent, QStringLiteral("Courses")) ? w : nullptr;
}
frmCVSetcourses* setcourses(QWidget* w) { return dynamic_cast<frmCVSetcourses*>(w); }

// The course Barista chosen in the course list, and its times note typed.
bool edit_course(QWidget* p)
{
    frmCVSetcourses* w = setcourses(p);
    if (!w)
        return false;
    ui::FlexGrid* list = w->vsfCurrentcourses;
    for (int r = 0; r < list->Rows(); ++r)
        if (list->TextMatrix(r, 1) == QLatin1String("Barista"))
            return click_cell(list, r, 1) && w->txtCoursedef[0]->text() == QLatin1String("Barista") &&
                   type_in_box(w->txtCoursedef[4], kTyped);
    return false;
}

// ------------------------------------------------ the general notes

// The utilities window's "General Notes" page.
QWidget* open_notes(frmCVMain* m)
{
    QTest::mouseClick(m->cmdUtilities, Qt::LeftButton);
    QApplication::processEvents();
    auto* w = dynamic_cast<frmCVUtilities*>(m->work_window(QStringLiteral("frmCVUtilities")));
    if (!w)
        return nullptr;
    QTest::mouseClick(w->cmdNotes, Qt::LeftButton);
    QApplication::processEvents();
    auto* p = dynamic_cast<utilities::NotesPage*>(w->panel(6));
    return p && p->isVisible() ? w : nullptr;
}
utilities::NotesPage* notes_page(QWidget* w)
{
    auto* u = dynamic_cast<frmCVUtilities*>(w);
    return u ? dynamic_cast<utilities::NotesPage*>(u->panel(6)) : nullptr;
}

// A note entered as a user enters one: the first row's date cell entered
// (the editor opens on today's date) and left with Enter, then its detail
// written in the comment dialog that a click on the detail cell opens, and
// Proceed.
bool enter_note(QWidget* w)
{
    ui::FlexGrid* g = notes_page(w)->vsfNotes;
    if (!click_cell(g, 1, 1) || !g->editor())
        return false;
    QTest::keyClick(g->editor(), Qt::Key_Return);
    QApplication::processEvents();
    if (g->TextMatrix(1, 1).isEmpty())
        return false;
    bool written = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<frmCVComment*>(QApplication::activeModalWidget());
        if (!d || written)
            return;
        written = true;
        QTest::keyClicks(d->txtComment, kTyped);
        QTest::mouseClick(d->Command1[1], Qt::LeftButton);
    });
    poll.start();
    const bool clicked = click_cell(g, 1, 2);
    poll.stop();
    // The click that opened the dialog also opened the cell's editor on the
    // detail as written: it is left as it is.
    if (g->isEditing())
        QTest::keyClick(g->editor(), Qt::Key_Escape);
    QApplication::processEvents();
    return clicked && written;
}

// ------------------------------------------------ the course window's providers

// The course window's provider editor ("..." beside the course's provider),
// the provider Polytech clicked in its list, and its contact typed.
bool edit_course_provider(QWidget* p)
{
    frmCVSetcourses* w = setcourses(p);
    if (!w)
        return false;
    QTest::mouseClick(w->cmdSetupProv, Qt::LeftButton);
    QApplication::processEvents();
    ui::FlexGrid* list = w->vsfProviders;
    if (!w->picProvider->isVisible())
        return false;
    for (int r = 1; r < list->Rows(); ++r)
        if (list->TextMatrix(r, 1) == QLatin1String("Polytech"))
            return click_cell(list, r, 1) && w->txtProvider[0]->text() == QLatin1String("Polytech") &&
                   type_in_box(w->txtProvider[3], kTyped);
    return false;
}

// ------------------------------------------------ the doctors panel

// The students window's doctors panel, opened by the "..." beside the
// doctor box, a doctor typed into its first empty row.
bool edit_doctors(QWidget* p)
{
    frmCVStudents* w = students(p);
    if (!choose_tab(w->vsiStudent, QStringLiteral("Contacts and Medical")))
        return false;
    QTest::mouseClick(w->cmdDoctors, Qt::LeftButton);
    QApplication::processEvents();
    if (w->picDoctors->isHidden())
        return false;
    ui::FlexGrid* g = w->vsfDoctors;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1).isEmpty())
            return type_in_cell(g, r, 1, kTyped);
    return false;
}

// ------------------------------------------------ the comment dialog

frmCVComment* comment(QWidget* w) { return qobject_cast<frmCVComment*>(w); }

// The students window on its Notes tab.
QWidget* open_students_notes(frmCVMain* m)
{
    auto* w = students(open_students(m));
    return w && choose_tab(w->vsiStudent, QStringLiteral("Notes")) ? w : nullptr;
}

// A dated note begun in the first empty row of the student's notes: its
// date cell entered (the date filled in), then its text cell clicked, which
// opens the comment dialog.
bool open_note_comment(QWidget* p)
{
    ui::FlexGrid* g = students(p)->vsfNotes;
    for (int r = 1; r < g->Rows(); ++r) {
        if (!g->TextMatrix(r, 0).isEmpty() || !g->TextMatrix(r, 2).isEmpty())
            continue;
        if (!click_cell(g, r, 0))
            return false;
        if (g->isEditing())
            QTest::keyClick(g->editor(), Qt::Key_Escape);
        QApplication::processEvents();
        return !g->TextMatrix(r, 0).isEmpty() && click_cell(g, r, 2);
    }
    return false;
}

// The general notes' first detail cell clicked, which opens the comment dialog.
bool open_general_note_comment(QWidget* w) { return click_cell(notes_page(w)->vsfNotes, 1, 2); }

bool type_comment(QWidget* w) { return type_in_plain(comment(w)->txtComment, kTyped); }
bool comment_shown(QWidget* w) { return comment(w)->isVisible() && comment(w)->txtComment->toPlainText().contains(kTyped); }

const RecordKind kRecordKinds[] = {
    {"student", "frmCVStudents", open_students,
     [](QWidget* w) { return type_in_box(students(w)->txtAddress1, kTyped); },
     [](QWidget* w) { return students(w)->txtAddress1->text().contains(kTyped); },
     [](QWidget* w) { return light_red(students(w)->cmdSave); }},
    {"placement", "frmCVStudents", open_students,
     [](QWidget* w) { return show_placement(students(w)) && type_in_box(students(w)->txtPlacement, kTyped); },
     [](QWidget* w) { return students(w)->txtPlacement->text().contains(kTyped); },
     [](QWidget* w) { return light_red(students(w)->cmdSaveplacement); }},
    {"learning_plan", "frmCVStudents", open_students,
     [](QWidget* p) {
         frmCVStudents* w = students(p);
         if (!show_placement(w))
             return false;
         QTest::mouseClick(w->Picture9, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
         QApplication::processEvents();
         return w->bPlanopen != 0 && type_in_cell(w->vsfPlan, 1, 0, kTyped);
     },
     [](QWidget* w) { return grid_holds(students(w)->vsfPlan, kTyped); },
     [](QWidget* w) { return light_red(students(w)->Command6); }},
    {"learning_plan_notes", "frmCVStudents", open_students,
     [](QWidget* p) {
         frmCVStudents* w = students(p);
         if (!show_placement(w))
             return false;
         QTest::mouseClick(w->Picture9, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
         QApplication::processEvents();
         return w->bPlanopen != 0 && type_in_plain(w->rtbPlan, kTyped);
     },
     [](QWidget* w) { return students(w)->rtbPlan->toPlainText().contains(kTyped); },
     [](QWidget* w) { return light_red(students(w)->Command6); }},
    {"cost_item", "frmCVStudents", open_students,
     [](QWidget* w) { return show_placement(students(w)) && type_in_cell(students(w)->vsfStudentcosts[0], 1, 1, kTyped); },
     [](QWidget* w) { return grid_holds(students(w)->vsfStudentcosts[0], kTyped); },
     no_mark},
    {"student_course", "frmCVStudents", open_students,
     [](QWidget* w) { return show_course(students(w)) && type_in_box(students(w)->txtCourse[3], kTyped); },
     [](QWidget* w) { return students(w)->txtCourse[3]->isVisible() && students(w)->txtCourse[3]->text().contains(kTyped); },
     no_mark},
    {"course_cost_item", "frmCVStudents", open_students,
     [](QWidget* w) { return show_course(students(w)) && type_in_cell(students(w)->vsfStudentcosts[1], 1, 1, kTyped); },
     [](QWidget* w) { return grid_holds(students(w)->vsfStudentcosts[1], kTyped); },
     no_mark},
    {"contacts", "frmCVStudents", open_students,
     [](QWidget* w) {
         return choose_tab(students(w)->vsiStudent, QStringLiteral("Contacts and Medical")) &&
                type_in_box(students(w)->txtRelat[0], kTyped);
     },
     [](QWidget* w) { return students(w)->txtRelat[0]->isVisible() && students(w)->txtRelat[0]->text().contains(kTyped); },
     no_mark},
    {"user", "frmCVUsers", open_users,
     [](QWidget* w) { return type_in_box(dynamic_cast<frmCVUsers*>(w)->txtLogon, kTyped); },
     [](QWidget* w) { return dynamic_cast<frmCVUsers*>(w)->txtLogon->text().contains(kTyped); },
     [](QWidget* w) { return light_red(dynamic_cast<frmCVUsers*>(w)->cmdSave); }},
    {"employer", "frmCVConfig",
     [](frmCVMain* m) -> QWidget* {
         auto* p = dynamic_cast<config::EmployersPage*>(open_register(m, QStringLiteral("Employers"), config::kEmployersPage));
         return p && click_list_row(p->lstEmployers, QStringLiteral("Acme Cafe")) ? m->work_window(QStringLiteral("frmCVConfig")) : nullptr;
     },
     [](QWidget* w) { return type_in_box(employers_page(w)->txtEmp[1], kTyped); },
     [](QWidget* w) { return employers_page(w)->txtEmp[1]->isVisible() && employers_page(w)->txtEmp[1]->text().contains(kTyped); },
     no_mark},
    {"provider", "frmCVConfig",
     [](frmCVMain* m) -> QWidget* {
         auto* p = dynamic_cast<config::ProvidersPage*>(open_register(m, QStringLiteral("Providers"), config::kProvidersPage));
         if (!p)
             return nullptr;
         for (int r = p->vsfProviders->FixedRows(); r < p->vsfProviders->Rows(); ++r)
             for (int c = 0; c < p->vsfProviders->Cols(); ++c)
                 if (p->vsfProviders->TextMatrix(r, c) == QLatin1String("Polytech"))
                     return click_cell(p->vsfProviders, r, c) && p->txtProvider[0]->text() == QLatin1String("Polytech")
                                ? m->work_window(QStringLiteral("frmCVConfig"))
                                : nullptr;
         return nullptr;
     },
     [](QWidget* w) { return type_in_box(providers_page(w)->txtProvider[0], kTyped); },
     [](QWidget* w) {
         return providers_page(w)->txtProvider[0]->isVisible() && providers_page(w)->txtProvider[0]->text().contains(kTyped);
     },
     no_mark},
    {"template", "frmCVPrints", open_template,
     [](QWidget* w) { return type_in_editor(prints(w)->RichTextBox1, kTyped); },
     [](QWidget* w) { return prints(w)->RichTextBox1->toPlainText().contains(kTyped); },
     [](QWidget* w) { return light_red(prints(w)->templates->cmdSavedoc); }},
    {"user_list", "frmCVPrints", open_user_list, design_user_list,
     [](QWidget* w) { return user_lists(w)->isVisible() && grid_holds(user_lists(w)->vsfUserlist, kTyped); },
     [](QWidget* w) { return light_red(user_lists(w)->cmdListsave); }},
    {"employer", "frmCVEmployers", open_students_placement,
     [](QWidget* w) {
         frmCVEmployers* d = employers_window(w);
         return click_list_row(d->page->lstEmployers, QStringLiteral("Acme Cafe")) && type_in_box(d->page->txtEmp[1], kTyped);
     },
     [](QWidget* w) { return employers_window(w)->page->txtEmp[1]->text().contains(kTyped); },
     no_mark, "cmdEmployers"},
    // The editor has no buttons that show another entry.
    {"pick_list_entry", "frmCVPopups", open_employers_page,
     [](QWidget* w) { return type_in_box(popups(w)->txtNew, kTyped); },
     [](QWidget* w) { return popups(w)->txtNew->text().contains(kTyped); },
     no_mark, "cmdCategories", false},
    {"general_note", "frmCVUtilities", open_notes, enter_note,
     [](QWidget* w) { return notes_page(w)->isVisible() && grid_holds(notes_page(w)->vsfNotes, kTyped); },
     no_mark},
    {"course_provider", "frmCVSetcourses", open_students_courses, edit_course_provider,
     [](QWidget* w) {
         return setcourses(w)->txtProvider[3]->isVisible() && setcourses(w)->txtProvider[3]->text().contains(kTyped);
     },
     [](QWidget* w) { return light_red(setcourses(w)->cmdProvider); }, "cmdSetupcourses"},
    {"course", "frmCVSetcourses", open_students_courses, edit_course,
     [](QWidget* w) { return setcourses(w)->txtCoursedef[4]->isVisible() && setcourses(w)->txtCoursedef[4]->text().contains(kTyped); },
     [](QWidget* w) { return light_red(setcourses(w)->cmdSavecoursechanges); }, "cmdSetupcourses"},
    {"doctors", "frmCVStudents", open_students, edit_doctors,
     [](QWidget* w) { return !students(w)->picDoctors->isHidden() && grid_holds(students(w)->vsfDoctors, kTyped); },
     [](QWidget* w) { return light_red(students(w)->cmdDocsdone); }},
    // The comment dialog holds one text and nothing to mark it by: what it
    // holds is the text typed, kept while it is up.
    {"note_comment", "frmCVComment", open_students_notes, type_comment, comment_shown, no_mark, nullptr, false, false,
     open_note_comment},
    {"general_note_comment", "frmCVComment", open_notes, type_comment, comment_shown, no_mark, nullptr, false, false,
     open_general_note_comment},
};

// The ways, in groups, each group a case of its own for each kind.
enum class WayGroup { Lists, Buttons, MainWindow, CloseBoxes };

struct LeaveCase {
    const RecordKind* kind;
    WayGroup group;
    std::string name;
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

std::vector<LeaveCase> leave_cases()
{
    const std::pair<WayGroup, const char*> groups[] = {{WayGroup::Lists, "lists"},
                                                   {WayGroup::Buttons, "buttons"},
                                                   {WayGroup::MainWindow, "main_window"},
                                                   {WayGroup::CloseBoxes, "close_boxes"}};
    std::vector<LeaveCase> out;
    for (const RecordKind& k : kRecordKinds)
        for (const auto& [g, name] : groups)
            if ((g != WayGroup::Buttons || k.record_buttons) && (g != WayGroup::Lists || k.record_lists))
                out.push_back({&k, g, QString::fromLatin1(k.window).mid(5).toLower().toStdString() + "_" + k.name + "_" + name});
    return out;
}

// A button of the window that closes it, by its caption.
bool closes_window(const Control& c)
{
    auto* b = qobject_cast<QAbstractButton*>(c.widget.data());
    if (c.kind != Control::Kind::Button || !b)
        return false;
    static const QRegularExpression caption(QStringLiteral("^(close|exit|finished)\\b"), QRegularExpression::CaseInsensitiveOption);
    return caption.match(b->text().remove(QLatin1Char('&')).trimmed()).hasMatch();
}

std::string leave_case_name(const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; }

// A button of the window that shows another record or a new one, by its
// caption as a user reads it.
bool replaces_record(const Control& c)
{
    auto* b = qobject_cast<QAbstractButton*>(c.widget.data());
    if (c.kind != Control::Kind::Button || !b)
        return false;
    static const QRegularExpression caption(QStringLiteral("^(<|back\\b|next\\b|search|add\\b|new\\b|find\\b|start a new\\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return caption.match(b->text().remove(QLatin1Char('&')).trimmed()).hasMatch();
}

// ------------------------------------------------------------ the table

class LeaveTable : public testing_support::ProgramFolderTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        install_data_files();
        // A second year, for the year switch.
        other_ = prepared_year(2015);
        year_ = prepared_year(2016);
        testing_support::keys_of_their_own(year_);
        seed_students();
        app::register_windows();
        shell::set_shell_handler([](const QString&) { return true; });
        QFile vps(path(QStringLiteral("vps.txt")));
        ASSERT_TRUE(vps.open(QIODevice::WriteOnly));
        vps.write("10000*X    X\r\n");
        vps.close();
        ui::script::set_unanswered_handler([this](const QString& why) {
            if (why.startsWith(QStringLiteral("A message box came that no test answered")))
                told_ << why;
            else if (!why.contains(QStringLiteral("came that no test")))
                failed_ << why;
        });
        // A question the table does not ask about is answered as a user
        // going on; a leave question is answered as the round says.
        ui::script::agree(QStringLiteral("x"));
        watch_leave_questions();
    }
    void TearDown() override
    {
        close_round();
        ui::script::watch({});
        ui::script::agree(QString());
        basCV::set_today(QDate());
        ProgramFolderTest::TearDown();
    }

    // Students and placements, written as another program writes them.
    void seed_students()
    {
        QByteArray statements =
            "BEGIN;\n"
            "Insert into [Students] ([Family name], [First names], [Year], [Address1]) values "
            "('Aaron', 'Ari', '12', '3 Main St');\n"
            "Insert into [Students] ([Family name], [First names], [Year], [Address1]) values "
            "('Able', 'Ana', '12', '1 Main St');\n"
            "Insert into [Students] ([Family name], [First names], [Year], [Address1]) values "
            "('Baker', 'Ben', '12', '2 Main St');\n"
            "Insert into [Employers] ([Employer], [Current]) values ('Acme Cafe', -1);\n"
            "Insert into [Placements] ([Student ID], [Employer ID], [Title], [Area of Study], [Tasks], "
            "[Student costs]) values (1002, 4001, 'Cafe', 'Retail Trade', 'Serve customers|~', "
            "'01/01/2016|Bus|12.50||||~');\n"
            "Insert into [Placements] ([Student ID], [Employer ID], [Title], [Area of Study], [Tasks]) values "
            "(1002, 4001, 'Kitchen', 'Retail Trade', 'Wash up|~');\n"
            "Insert into [Placements] ([Student ID], [Employer ID], [Title], [Area of Study]) values "
            "(1003, 4001, 'Till', 'Retail Trade');\n"
            "Insert into [Employers] ([Employer], [Current]) values ('Bay Motors', -1);\n"
            "Insert into [Courses] ([Course], [Provider], [Code], [Course cost], [Start date], [End date]) values "
            "('Barista', 'Polytech', '225', '40', '01/02/2016', '30/11/2016');\n"
            "Insert into [Courses] ([Course], [Provider], [Code], [Course cost], [Start date], [End date]) values "
            "('Welding', 'Polytech', '225', '60', '01/02/2016', '30/11/2016');\n"
            "Insert into [Student courses] ([Student ID], [Course ID], [Student costs], [Course cost]) values "
            "(1002, 3001, '01/05/2016^40^Fee~', '40');\n"
            "Insert into [Student courses] ([Student ID], [Course ID], [Course cost]) values (1002, 3002, '60');\n"
            "Insert into [Providers] ([Provider], [Provider code], [Location]) values ('Polytech', 225, 1);\n"
            "Insert into [Providers] ([Provider], [Provider code], [Location]) values ('Wananga', 226, 2);\n"
            "Insert into [Users] ([Logon], [Password], [Rights]) values ('staff', 'STAFF_PW', '11000000000000000000');\n"
            "Insert into [Users] ([Logon], [Password], [Rights]) values ('visitor', '', '01000000000000000000');\n"
            "Insert into [Documents] ([Title], [Details]) values ('Letter', '{\\rtf1\\ansi Dear parent\\par}');\n"
            "Insert into [Documents] ([Title], [Details]) values ('Notice', '{\\rtf1\\ansi Notice\\par}');\n"
            "Insert into [Defaults] ([Description], [Detail]) values ('Categories', 'Farming|Retail|');\n"
            "Insert into [User lists] ([Title], [Details]) values ('Class list', '0PortFamily name~<~~101~1500|');\n"
            "Insert into [User lists] ([Title], [Details]) values ('Phone list', '0PortHome phone~<~~113~1500|');\n"
            "COMMIT;\n";
        // The user the table edits has a password (its stored form), as the
        // window's Save asks for one.
        statements.replace("STAFF_PW",
                           password::scramble(QStringLiteral("staff"))->replace(QLatin1Char('\''), QStringLiteral("''")).toUtf8());
        const auto run = testing_support::sqlite3_run(year_, statements);
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        // The file as each way begins with it.
        seeded_ = path(QStringLiteral("leave_table_seed.db"));
        ASSERT_TRUE(QFile::copy(year_, seeded_));
    }

    // One round: the main window and the kind's window opened afresh, its
    // record shown, the edit typed; then `step` runs with the window (null
    // once it is gone) each time it stands after what the step before it
    // did, for as long as `step` asks to go on. A window opened modally runs
    // its own loop until it ends, so the round is taken inside it: `step`
    // runs each time the window is up, shown afresh included (a window may
    // ask its question once its loop has ended, and come up again when the
    // question is left by Escape), and once more with none when the window
    // has gone before `step` was done; a window still up when `step` is done
    // is closed as a user closes it, a question it brings answered No.
    // False (with why) when the window would not open or the page would not
    // take the edit.
    bool open_round(const RecordKind& kind, const std::function<bool(QWidget* up)>& step)
    {
        close_round();
        kind_ = &kind;
        use_database(year_);
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::sSchoolname = QStringLiteral("Te Kura");
        basCV::sLogon = logon_;
        basCV::sRights = rights_;
        basCV::set_today(QDate(2016, 9, 14));
        ui::script::reset_ended();
        ui::reset_activation();
        frmCVMain* m = frmCVMain::create();
        main_ = m;
        m->MDIForm_Load();
        m->resize(1450, 900);
        m->show();
        QApplication::setActiveWindow(m);
        QApplication::processEvents();
        window_ = kind.open(m);
        if (!window_) {
            failed_ << QStringLiteral("the %1 could not be shown in %2").arg(QString::fromLatin1(kind.name), QString::fromLatin1(kind.window));
            return false;
        }
        const auto edited = [&] {
            QWidget* w = window_;
            if (!kind.edit(w) || !kind.shown(w) || !kind.marked(w)) {
                failed_ << QStringLiteral("the %1's edit could not be typed, or shows no mark").arg(QString::fromLatin1(kind.name));
                return false;
            }
            ui::script::clear_shown();
            asked_ = 0;
            questions_.clear();
            return true;
        };
        if (!kind.opener && !kind.opens) {
            if (!edited())
                return false;
            while (step(window_there() ? window_.data() : nullptr)) {
            }
            return true;
        }
        QAbstractButton* opener = nullptr;
        if (kind.opener)
            for (QAbstractButton* b : window_->findChildren<QAbstractButton*>(QString::fromLatin1(kind.opener)))
                if (b->isVisible() && b->isEnabled())
                    opener = b;
        if (!opener && !kind.opens) {
            failed_ << QStringLiteral("%1 shows no %2").arg(window_->objectName(), QString::fromLatin1(kind.opener));
            return false;
        }
        const QPointer<QWidget> owner = window_;
        window_ = nullptr;
        bool came = false;
        bool typed = false;
        bool ended = false;
        bool busy = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const QPointer<QWidget> up = QApplication::activeModalWidget();
            if (busy || !up || up->objectName() != QLatin1String(kind.window) || !up->isVisible())
                return;
            busy = true;
            window_ = up;
            if (!came) {
                came = true;
                typed = edited();
                ended = !typed;
            }
            if (!ended)
                ended = !step(up);
            if (ended) {
                answer_ = Answer::No;
                testing_support::close_dialog(up);
            }
            busy = false;
        });
        poll.start();
        bool acted = true;
        if (opener)
            QTest::mouseClick(opener, Qt::LeftButton);
        else
            acted = kind.opens(owner);
        QApplication::processEvents();
        poll.stop();
        if (!came)
            failed_ << QStringLiteral("%1 did not open %2")
                           .arg(opener ? QString::fromLatin1(kind.opener) : QString::fromLatin1(acted ? "the act" : "the act, not taken,"),
                                QString::fromLatin1(kind.window));
        else if (!ended)
            step(nullptr);
        return typed;
    }

    void close_round()
    {
        if (main_) {
            ui::script::watch({});
            ui::script::agree(QString());
            const auto handler = ui::script::set_unanswered_handler([](const QString&) {});
            delete main_.data();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ui::script::set_unanswered_handler(handler);
            ui::script::agree(QStringLiteral("x"));
            watch_leave_questions();
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName().startsWith(QStringLiteral("frmCV")))
                top->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window_ = nullptr;
    }

    // Each leave question shown is counted, and answered as the round says.
    void watch_leave_questions()
    {
        ui::script::watch([this](const ui::Shown& s) {
            if (s.kind != ui::Shown::Kind::Message || !leave_question(s.prompt))
                return;
            ++asked_;
            questions_ << s.prompt;
            give_answer();
        });
    }
    void give_answer()
    {
        switch (answer_) {
        case Answer::Yes: ui::script::answer(ui::vbYes); break;
        case Answer::No: ui::script::answer(ui::vbNo); break;
        case Answer::Escape: ui::script::answer(ui::script::kEscape); break;
        case Answer::CloseBox: ui::script::answer(ui::script::kCloseBox); break;
        }
    }

    // The ways of the group as the window stands: each by its name.
    QStringList ways(WayGroup group)
    {
        QStringList out;
        switch (group) {
        case WayGroup::Lists:
            for (const Control& c : testing_support::controls_in(window_))
                if (c.kind == Control::Kind::List || c.kind == Control::Kind::ListDouble)
                    out << c.id;
            // Another template, from the list "Load existing document" shows.
            if (prints(window_) && prints(window_)->templates->cmdLoad->isVisible())
                out << QStringLiteral("load/Notice");
            break;
        case WayGroup::Buttons:
            for (const Control& c : testing_support::controls_in(window_))
                if (replaces_record(c))
                    out << c.id;
            // The list designer: its page's own button, which opens the page
            // afresh, and each other list type, which starts a design of it.
            if (lists::UserListsPanel* p = user_lists(window_); p && p->isVisible()) {
                out << QStringLiteral("cmdUDLists");
                for (QRadioButton* o : p->optListtype)
                    if (!o->isChecked())
                        out << o->objectName();
            }
            // The search, a student found by the start of her name and chosen.
            if (students(window_) && students(window_)->cmdSearch->isVisible())
                out << QStringLiteral("search/Baker");
            // The utilities window's buttons that show another of its pages.
            if (auto* u = dynamic_cast<frmCVUtilities*>(window_.data()))
                for (QPushButton* b : {u->cmdYearend, u->cmdEmails, u->cmdBackup, u->cmdEmail, u->cmdExport, u->cmdUnits,
                                       u->cmdNotes, u->cmdMUSAC, u->cmdAudit, u->cmdTEC, u->cmdTEC2})
                    if (b->isVisible() && b->isEnabled() && ui::back_colour(b) == ui::kButtonFace)   // not the green one shown
                        out << b->objectName();
            // "Print a document", a standard document chosen.
            if (students(window_) && students(window_)->cmdPrint->isVisible())
                out << QStringLiteral("print/Personal summary");
            break;
        case WayGroup::MainWindow:
            // The main window's own buttons: a work window's in its area
            // (the one a modal window was opened from) are that window's.
            for (const Control& c : testing_support::controls_in(main_))
                if (c.widget && !window_->isAncestorOf(c.widget) && !main_->mdi->isAncestorOf(c.widget) &&
                    c.kind == Control::Kind::Button)
                    out << QStringLiteral("main/") + c.id;
            for (QAction* a : main_->dbases)
                if (a->isVisible() && a->text() != QStringLiteral("The 2016 database"))
                    out << QStringLiteral("main/year/") + a->text();
            break;
        case WayGroup::CloseBoxes:
            // The window's own Close or Exit button, its close box, the main
            // window's.
            for (const Control& c : testing_support::controls_in(window_))
                if (closes_window(c))
                    out << c.id;
            out << QStringLiteral("close_box/window") << QStringLiteral("close_box/main");
            break;
        }
        return out;
    }

    // Takes the way as a user does; false (with why) when it is not there.
    bool take(const QString& way)
    {
        testing_support::DialogCloser closer;
        // The window of the round is not closed as a dialog that came.
        closer.spare(window_);
        turnedBack_ = false;
        if (QApplication::activeModalWidget() == window_.data() && window_ &&
            (way.startsWith(QLatin1String("main/")) || way == QLatin1String("close_box/main")))
            return take_under_modal(way);
        if (way == QLatin1String("close_box/window")) {
            auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget());
            if (sub)
                sub->close();
            else if (window_->isWindow())
                window_->close();
            else {
                failed_ << QStringLiteral("the window has no frame of its own");
                return false;
            }
        } else if (way == QLatin1String("close_box/main")) {
            main_->close();
        } else if (way.startsWith(QLatin1String("search/"))) {
            frmCVStudents* w = students(window_);
            QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
            QApplication::processEvents();
            if (!w->txtSought[0]->isVisible()) {
                failed_ << way + QStringLiteral(": the search shows no box to type in");
                return false;
            }
            w->txtSought[0]->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(w->txtSought[0], way.mid(7, 3));
            QApplication::processEvents();
            if (w->lstSought->count() < 1) {
                failed_ << way + QStringLiteral(": the search finds no student");
                return false;
            }
            QListWidget* l = w->lstSought;
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(0)).center());
        } else if (way.startsWith(QLatin1String("print/"))) {
            // The chooser answered as a user answers it, by the document's
            // entry, whenever it comes.
            const QString title = way.mid(6);
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* f = qobject_cast<frmCVSeldoc*>(QApplication::activeModalWidget());
                if (!f)
                    return;
                const auto found = f->lstDocs[1]->findItems(title, Qt::MatchExactly);
                if (found.isEmpty())
                    f->cmdCancel->click();
                else
                    QTest::mouseClick(f->lstDocs[1]->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      f->lstDocs[1]->visualItemRect(found.first()).center());
            });
            poll.start();
            QTest::mouseClick(students(window_)->cmdPrint, Qt::LeftButton);
            QApplication::processEvents();
        } else if (way.startsWith(QLatin1String("load/"))) {
            documents::TemplateDesign* t = prints(window_)->templates;
            QTest::mouseClick(t->cmdLoad, Qt::LeftButton);
            QApplication::processEvents();
            const auto found = t->lstDocsdesign->findItems(way.mid(5), Qt::MatchExactly);
            if (!t->lstDocsdesign->isVisible() || found.isEmpty()) {
                failed_ << way + QStringLiteral(": the template is not offered");
                return false;
            }
            QListWidget* l = t->lstDocsdesign;
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(found.first()).center());
        } else if (way.startsWith(QLatin1String("main/year/"))) {
            const QString text = way.mid(10);
            QAction* found = nullptr;
            for (QAction* a : main_->dbases)
                if (a->isVisible() && a->text() == text)
                    found = a;
            if (!found) {
                failed_ << way + QStringLiteral(": the year is not offered");
                return false;
            }
            found->trigger();
        } else {
            QWidget* root = way.startsWith(QLatin1String("main/")) ? static_cast<QWidget*>(main_) : window_.data();
            const QString id = way.startsWith(QLatin1String("main/")) ? way.mid(5) : way;
            auto control = testing_support::find_control(root, id);
            if (!control) {
                failed_ << way + QStringLiteral(": not found on the window opened afresh");
                return false;
            }
            if (control->kind == Control::Kind::List || control->kind == Control::Kind::ListDouble) {
                // Another row than the one shown: one that holds a record.
                auto* g = qobject_cast<ui::FlexGrid*>(control->widget.data());
                auto* v = qobject_cast<QAbstractItemView*>(control->widget.data());
                int other = -1;
                if (g) {
                    for (int r = g->FixedRows(); r < g->Rows() && other < 0; ++r)
                        if (r != g->Row())
                            for (int c = g->FixedCols(); c < g->Cols(); ++c)
                                if (!g->TextMatrix(r, c).trimmed().isEmpty()) {
                                    other = r;
                                    break;
                                }
                } else if (v && v->model()) {
                    for (int r = 0; r < v->model()->rowCount(v->rootIndex()) && other < 0; ++r)
                        if (r != v->currentIndex().row())
                            other = r;
                }
                if (other < 0) {
                    ways_ << way + QStringLiteral(": no other row to choose");
                    return false;
                }
                control->index = other;
            }
            testing_support::press(*control);
        }
        QApplication::processEvents();
        return true;
    }

    // A way of the main window taken while the round's window is modal. A
    // main window the modal one does not block is within a user's reach: a
    // fault of the way, and the way is not taken (what it would start under
    // the modal window is no part of the table). A blocked one is clicked as
    // a user's click comes, through the window system, which must turn it
    // back (turnedBack_ then holds); its close box needs no trying, as Qt
    // lets no close reach a window blocked so.
    bool take_under_modal(const QString& way)
    {
        QWindow* handle = main_->windowHandle();
        if (!handle) {
            failed_ << way + QStringLiteral(": the main window has no window of its own");
            return false;
        }
        const auto within_reach = [&] {
            fault(*kind_, way, QStringLiteral("the main window is within reach while the modal window is up"));
            return false;
        };
        if (!main_blocked())
            return within_reach();
        if (way.startsWith(QLatin1String("main/year/"))) {
            // The year menu's title clicked in the menu bar.
            QMenuBar* bar = main_->menuBar();
            const QPoint at = bar->mapTo(main_.data(), bar->actionGeometry(main_->dbase0->menuAction()).center());
            QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
            QApplication::processEvents();
            if (QWidget* menu = QApplication::activePopupWidget()) {
                menu->close();
                return within_reach();
            }
        } else if (way != QLatin1String("close_box/main")) {
            auto control = testing_support::find_control(main_, way.mid(5));
            if (!control || !control->widget) {
                failed_ << way + QStringLiteral(": not found on the window opened afresh");
                return false;
            }
            QWidget* b = control->widget;
            const PressSeen seen(b);
            QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, b->mapTo(main_.data(), b->rect().center()));
            QApplication::processEvents();
            if (seen.pressed)
                return within_reach();
        }
        turnedBack_ = true;
        return true;
    }

    // Whether the modal window up blocks the main window: modal to the whole
    // program, or to a window of the main window's.
    bool main_blocked() const
    {
        const QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || !main_)
            return false;
        if (modal->modality() == Qt::ApplicationModal)
            return true;
        for (const QWindow* w = modal->transientParent(); w; w = w->transientParent())
            if (w == main_->windowHandle())
                return modal->modality() == Qt::WindowModal;
        return false;
    }

    enum class Answer { Yes, No, Escape, CloseBox };
    static const char* answer_text(Answer a)
    {
        switch (a) {
        case Answer::Yes: return "Yes";
        case Answer::No: return "No";
        case Answer::Escape: return "Escape";
        case Answer::CloseBox: return "the question's close box";
        }
        return "?";
    }

    void restore_file()
    {
        QFile::remove(year_);
        QFile::remove(year_ + QStringLiteral("-journal"));
        if (!QFile::copy(seeded_, year_))
            failed_ << QStringLiteral("the seeded year file could not be put back");
    }

    bool stored() { return testing_support::sqlite3_dump(year_).contains(kTyped); }
    bool window_there() const
    {
        return main_ && main_->isVisible() && window_ && kind_ &&
               main_->work_window(QString::fromLatin1(kind_->window)) == window_.data() && window_->isVisible();
    }

    // A fault of the way, unless a pending row names its mend.
    void fault(const RecordKind& kind, const QString& way, const QString& what)
    {
        for (const LeavePending& p : kLeavePending)
            if (*p.kind && matches_whole(p.kind, QString::fromLatin1(kind.name)) && matches_whole(p.way, way)) {
                pendingItems_.insert(app_tables::pending_item(p.item, p.what));
                return;
            }
        failed_ << QStringLiteral("%1, %2: %3").arg(QString::fromLatin1(kind.name), way, what);
    }
    bool by_design(const RecordKind& kind, const QString& way) const
    {
        for (const LeaveByDesign& d : kLeaveByDesign)
            if (*d.kind && matches_whole(d.kind, QString::fromLatin1(kind.name)) && matches_whole(d.way, way))
                return true;
        return false;
    }

    // The way taken with each answer: Escape, the question's close box and
    // No on one round, Yes on a round of its own.
    void try_way(const RecordKind& kind, const QString& way);
    // What the way taken with the answer left, the round's window as it
    // stands after it (`up`, null when it has gone); false when the way is
    // done with (it turned out not to leave the record, or a fault ends it).
    bool settled(const RecordKind& kind, const QString& way, Answer a, QWidget* up);
    // The last way taken was the main window's, turned back by the modal
    // window of the round.
    bool turnedBack_ = false;

    // The user of the rounds.
    QString logon_ = QStringLiteral("admin");
    QString rights_ = QStringLiteral("11111100000000000000");
    QString year_;
    QString other_;
    QPointer<frmCVMain> main_;
    QPointer<QWidget> window_;
    const RecordKind* kind_ = nullptr;
    QString seeded_;
    Answer answer_ = Answer::Escape;
    int asked_ = 0;
    QStringList questions_;
    QStringList told_;
    QStringList ways_;
    QStringList failed_;
    std::set<QString> pendingItems_;
    int leaves_ = 0;
    int kept_ = 0;
};

void LeaveTable::try_way(const RecordKind& kind, const QString& way)
{
    // Each way begins on the file as seeded: a way that kept the record may
    // have stored the edit all the same.
    close_round();
    restore_file();
    // Escape first: a way that asks nothing and keeps the edit shown with
    // its mark did not leave the record. Each answer is judged once the
    // window stands after it, before the next is given.
    const Answer first[] = {Answer::Escape, Answer::CloseBox, Answer::No};
    size_t given = 0;
    bool yesToo = false;
    const bool made = open_round(kind, [&](QWidget* up) {
        if (given > 0 && !settled(kind, way, first[given - 1], up))
            return false;
        if (given == std::size(first)) {
            yesToo = true;
            return false;
        }
        if (!up)
            return false;
        asked_ = 0;
        answer_ = first[given++];
        return take(way);
    });
    if (!made || !yesToo)
        return;
    // Yes, on the window opened afresh, stores it.
    bool taken = false;
    open_round(kind, [&](QWidget* up) {
        if (taken) {
            settled(kind, way, Answer::Yes, up);
            return false;
        }
        if (!up)
            return false;
        taken = true;
        asked_ = 0;
        answer_ = Answer::Yes;
        return take(way);
    });
}

bool LeaveTable::settled(const RecordKind& kind, const QString& way, Answer a, QWidget* up)
{
    const auto said = [](Answer b) { return QStringLiteral("answered %1").arg(QString::fromLatin1(answer_text(b))); };
    switch (a) {
    case Answer::Escape:
        if (!asked_) {
            if (up && kind.shown(up) && kind.marked(up)) {
                // A document is composed from the file: printed without a
                // question, it leaves out the edit the window shows.
                if (way.startsWith(QLatin1String("print/")) && has_mark(kind)) {
                    fault(kind, way, QStringLiteral("printed without a question, the edit shown not saved"));
                    return false;
                }
                ++kept_;
                ways_ << way + (turnedBack_ ? QStringLiteral(": out of reach while the modal window is up")
                                            : QStringLiteral(": keeps the record"));
                return false;
            }
            ways_ << way + QStringLiteral(": leaves without a question");
            ++leaves_;
            const bool inFile = stored();
            if (by_design(kind, way)) {
                if (!inFile)
                    fault(kind, way, QStringLiteral("left without a question, which stores the edit, and the file does not hold it"));
                return false;
            }
            fault(kind, way,
                  inFile ? QStringLiteral("the edit stored without a question") : QStringLiteral("the edit dropped without a question"));
            return false;
        }
        ++leaves_;
        ways_ << way + QStringLiteral(": asks \"%1\"").arg(questions_.value(0));
        break;
    case Answer::CloseBox:
        if (!asked_) {
            fault(kind, way, QStringLiteral("asked once, then not again after %1").arg(said(Answer::Escape)));
            return false;
        }
        break;
    case Answer::No:
    case Answer::Yes:
        // No drops the edit; Yes stores it. Either way no edit is left
        // unsaved, and no mark says one is.
        if (!asked_)
            fault(kind, way, said(a) + QStringLiteral(": the question did not come"));
        else if (stored() != (a == Answer::Yes))
            fault(kind, way, said(a) + (a == Answer::Yes ? QStringLiteral(": the edit was not stored") : QStringLiteral(": the edit was stored")));
        else if (up && has_mark(kind) && kind.marked(up))
            fault(kind, way, said(a) + QStringLiteral(": the unsaved mark still stands, on a record that holds no edit"));
        return true;
    }
    // Escape, then the question's close box, keep the window with the edit
    // and its mark, and store nothing.
    if (!up)
        fault(kind, way, said(a) + QStringLiteral(": the window closed"));
    else if (!kind.shown(up))
        fault(kind, way, said(a) + QStringLiteral(": the edit is no longer shown"));
    else if (!kind.marked(up))
        fault(kind, way, said(a) + QStringLiteral(": the unsaved mark is gone"));
    if (stored())
        fault(kind, way, said(a) + QStringLiteral(": the edit was stored"));
    return up && kind.shown(up);
}

TEST_P(LeaveTable, EachWayOfLeavingTheEditedRecordAsksAndKeepsWhatTheAnswerSays)
{
    const LeaveCase& c = GetParam();
    QStringList found;
    ASSERT_TRUE(open_round(*c.kind, [&](QWidget* up) {
        if (up)
            found = ways(c.group);
        return false;
    })) << failed_.join(QLatin1Char('\n')).toStdString();
    for (const QString& way : found) {
        SCOPED_TRACE(way.toStdString());
        try_way(*c.kind, way);
    }
    close_round();
    std::cout << "[ table    ] " << c.name << ": " << found.size() << " ways, " << leaves_ << " leave the record, "
              << kept_ << " keep it" << std::endl;
    std::cout << "[ ways     ] " << ways_.join(QStringLiteral("\n             ")).toStdString() << std::endl;
    EXPECT_FALSE(found.isEmpty()) << "no way found";
    app_tables::end_case(failed_, told_, pendingItems_);
}

INSTANTIATE_TEST_SUITE_P(Windows, LeaveTable, ::testing::ValuesIn(leave_cases()), leave_case_name);

// A user who may only view students, typing into each panel of the students
// window as a user types (a click on the box, then the keys): no panel takes
// the text, and each way out of the window asks nothing and stores nothing.
TEST_F(LeaveTable, AViewOnlyUsersPanelsTakeNothingTypedAndAskNothingOnTheWayOut)
{
    logon_ = QStringLiteral("visitor");
    rights_ = QStringLiteral("01000000000000000000");
    const auto keys_into = [](QWidget* box) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QApplication::processEvents();
        QTest::keyClicks(box, kTyped);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    };
    struct Panel {
        const char* name;
        // Types as a user does; whether the panel then shows the text.
        std::function<bool(frmCVStudents*)> type;
    };
    const Panel panels[] = {
        {"details",
         [&](frmCVStudents* w) {
             keys_into(w->txtAddress1);
             return w->txtAddress1->text().contains(kTyped);
         }},
        {"contacts",
         [&](frmCVStudents* w) {
             if (!choose_tab(w->vsiStudent, QStringLiteral("Contacts and Medical")))
                 return true;
             keys_into(w->txtRelat[0]);
             return w->txtRelat[0]->text().contains(kTyped);
         }},
        {"medical",
         [&](frmCVStudents* w) {
             if (!choose_tab(w->vsiStudent, QStringLiteral("Contacts and Medical")))
                 return true;
             keys_into(w->rtbMedical);
             return w->rtbMedical->toPlainText().contains(kTyped);
         }},
        {"doctors",
         [&](frmCVStudents* w) {
             if (!choose_tab(w->vsiStudent, QStringLiteral("Contacts and Medical")))
                 return true;
             QTest::mouseClick(w->cmdDoctors, Qt::LeftButton);
             QApplication::processEvents();
             if (w->picDoctors->isHidden())
                 return false;   // the panel not opened: nothing typed there
             ui::FlexGrid* g = w->vsfDoctors;
             if (!click_cell(g, 1, 1))
                 return true;
             QWidget* into = g->editor() ? g->editor() : static_cast<QWidget*>(g);
             QTest::keyClicks(into, kTyped);
             QTest::keyClick(g->editor() ? g->editor() : into, Qt::Key_Return);
             QApplication::processEvents();
             return grid_holds(g, kTyped);
         }},
        {"placement",
         [&](frmCVStudents* w) {
             if (!show_placement(w))
                 return true;
             keys_into(w->txtPlacement);
             return w->txtPlacement->text().contains(kTyped);
         }},
    };
    const QString ways[] = {QStringLiteral("main/cmdStudents"), QStringLiteral("close_box/window"), QStringLiteral("close_box/main")};
    for (const Panel& p : panels) {
        for (const QString& way : ways) {
            SCOPED_TRACE(std::string(p.name) + " " + way.toStdString());
            close_round();
            restore_file();
            bool shows = true;
            const RecordKind kind{p.name, "frmCVStudents", open_students,
                                  [&](QWidget* w) {
                                      shows = p.type(students(w));
                                      return true;
                                  },
                                  [](QWidget*) { return true; }, no_mark};
            bool taken = false;
            ASSERT_TRUE(open_round(kind, [&](QWidget* up) {
                if (taken || !up)
                    return false;
                taken = true;
                asked_ = 0;
                answer_ = Answer::No;
                return take(way);
            })) << failed_.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(taken);
            EXPECT_FALSE(shows) << "the panel took the text typed";
            EXPECT_EQ(asked_, 0) << questions_.join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(stored()) << "the text typed reached the file";
        }
    }
    close_round();
    app_tables::end_case(failed_, told_, pendingItems_);
}

}  // namespace
