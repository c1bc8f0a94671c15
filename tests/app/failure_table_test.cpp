// Every command that reads or writes the year database, pressed as a user
// presses it while the year file is (a) missing, as a dropped share leaves
// it, and (b) held for itself by another program (the stock sqlite3 tool)
// with the wait notice cancelled. For every row: the process lives (each row
// runs as a test of its own, so an ended process fails that row alone);
// exactly one error report or message is given and nothing follows it;
// nothing claims success; the program's use of the database is given back;
// no document is left started; the window stays usable; once the file is
// back, the window shows what the file holds, as the same window opened
// afresh by the same steps shows it (only a box the user typed into keeps
// what was typed); and the same command then runs without an error and
// itself does something a user sees: a row written, a page or window shown,
// a document composed, a file written, a question asked.
//
// The rows come from a walk of each work window's widget tree, opened from
// the main window as a user opens it (support/control_walk.h): every button,
// tick box, option button, tab and clickable list on every page a user can
// reach. The rows the walk finds are listed in failure_table_rows.txt beside
// this file, so that the rows are named without walking as the program is
// built; FailureTableRows walks and fails, naming the rows, when a control
// added, taken away or reached in another state leaves the list behind.
// A few rows are written by hand where a command needs a state the walk
// cannot reach by itself (a chosen document, a designed list, a file chosen).
#include "app/windows.h"
#include "config/AssessorsPage.h"
#include "config/EmployersPage.h"
#include "config/ProvidersPage.h"
#include "config/frmCVConfig.h"
#include "config/frmCVEmployers.h"
#include "courses/frmCVSetcourses.h"
#include "courses/frmCVas.h"
#include "costs/expenditure_pages.h"
#include "costs/frmCVCosts.h"
#include "costs/print_pages.h"
#include "courses/frmCVUtilities_units.h"
#include "documents/frmCVSeldoc.h"
#include "documents/individual_forms.h"
#include "documents/template_design.h"
#include "imports/frmCVUtilities.h"
#include "lists/frmCVPrints.h"
#include "lists/frmCVPrints_pathways.h"
#include "lists/frmCVPrints_userlists.h"
#include "lists/frmCVProgress.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "shell/frmCVSplash.h"
#include "shell/frmCVUsers.h"
#include "store/basCV.h"
#include "students/frmCVStudents.h"
#include "students/finder/frmKelpKamar.h"
#include "support/control_walk.h"
#include "support/lock_holder.h"
#include "support/program_folder.h"
#include "support/sqlite3_tool.h"
#include "support/work_windows.h"
#include "tec/frmCVUtilities_tec.h"
#include "tec/outcomes.h"
#include "utilities/frmCVUtilities_copy.h"
#include "utilities/frmCVUtilities_emails.h"
#include "utilities/frmCVUtilities_export.h"
#include "utilities/frmCVUtilities_notes.h"
#include "utilities/frmCVUtilities_yearend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QComboBox>
#include <QCheckBox>
#include <QRadioButton>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QScopeGuard>
#include <gtest/gtest-spi.h>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <vector>

namespace {

class FailureTable;

// How the year file is out of reach.
enum class Gone { Missing, Held };

struct Row {
    std::string name;
    // Opens the window (the year file there) and brings the command's page to
    // the front; returns the window.
    std::function<QWidget*(FailureTable&)> open;
    // Presses the command.
    std::function<void(QWidget*)> press;
    // The print document the command composes on, if any.
    std::function<const print::Document*(QWidget*)> document = {};
    // Queues the answers to the dialogs the command shows: `there` tells
    // whether the year file is there (those before the file is reached are
    // queued either way, those after it only when it is there).
    std::function<void(FailureTable&, bool there)> answers = {};
    // The command of a window that keeps the year file open while it is
    // open: a file taken away underneath is no failure it can see, so only
    // the held file applies. So too for a command whose very purpose is to
    // put the file back.
    bool heldOnly = false;
    // Whether the command waits for the other program (the notice shown and
    // cancelled) rather than giving up on the held file by itself.
    bool waits = true;
    // A row the walk found: its questions are answered as a user going on
    // answers them, its dialogs are closed, and it must show an effect.
    bool walked = false;
    // Brings the command back to the front where the first press left
    // another page shown, as the user goes back to it before pressing it
    // again with the file back.
    std::function<void(QWidget*)> reach = {};
    // A control inside a modal dialog: `open` leaves the window with the
    // dialog's opener shown, `opener` presses it (the file there), and the
    // dialog is the one whose step (testing_support::dialog_step) this is;
    // `inside` brings the control to the front in it.
    QString dialog;
    std::function<void(QWidget*)> opener = {};
    std::function<void(QWidget*)> inside = {};
    // A command that runs once a dialog has closed, on what was chosen in
    // it: `press` opens the dialog whose step this is (the file there as
    // it opens), the file is taken away while it is up, and `choose` makes
    // the choice in it as a user makes it (an item typed, OK clicked); the
    // checks follow once the press has returned.
    QString chooser;
    std::function<void(QWidget*)> choose = {};
    // A row the walk found: its control's id, and the rows of the states
    // the walk reaches it in again (pressed a second time, with an entry
    // of a list already shown, after another control of its window), each
    // run after it in the same test, the file away as for the row.
    QString id;
    std::vector<Row> again;
    // A row whose press types an edit into the record shown, then leaves
    // the record: once the command has run with the file back, the edit
    // must be in the year file or still shown (asked about, a Yes queued
    // by `answers`, and stored; or kept).
    std::function<void(FailureTable&, QWidget*)> settled = {};
};

// Named by its row in gtest's messages.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
void PrintTo(Gone gone, std::ostream* out) { *out << (gone == Gone::Missing ? "missing" : "held"); }

class FailureTable : public testing_support::ProgramFolderTest,
                     public ::testing::WithParamInterface<std::tuple<Row, Gone>> {
public:
    using ProgramFolderTest::path;
    using ProgramFolderTest::prepared_year;
    using ProgramFolderTest::use_database;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        year_ = prepared_year(2016);
        install_data_files();
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::sSchoolname = QStringLiteral("Te Kura");
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        basCV::set_today(QDate(2016, 9, 14));
        errors::set_observer([this](const errors::Report& r) { reports_ << r.description; });
        // A message nobody answered is one the program told the user: kept
        // and counted. Any other dialog unanswered fails the row.
        unanswered_ = [this](const QString& why) {
            if (why.startsWith(QStringLiteral("A message box came that no test answered")))
                told_ << why;
            // A walked control's file or folder chooser is cancelled, as a
            // user who meant another control cancels it.
            else if (walked_ && QRegularExpression(QStringLiteral("^An? (file-open dialog|file-save dialog|folder "
                                                                  "chooser|colour choice) came that no test"))
                                    .match(why)
                                    .hasMatch())
                return;
            else
                ADD_FAILURE() << why.toStdString();
        };
        ui::script::set_unanswered_handler(unanswered_);
        // A row before that pressed Exit told the program to end.
        ui::script::reset_ended();
        // The notice over a held file comes, and is cancelled, as on the
        // screen; only sooner than a user's second, for the hundreds of
        // rows that wait.
        noticeAfter_ = ui::script::set_notice_after(100);
        // What the user sees when a report, message or notice comes: a
        // progress window, even one made and not yet up (it would come over
        // the dialog as it waits), the hourglass, or the command's window
        // still held (disabled) behind it, is a fault.
        watcher_ = [this](const ui::Shown& shown) {
            // A designed document's copy says a logo is not in the program
            // folder as it is composed, in the middle of a batch: its
            // progress window stands aside (hidden until the batch's next
            // step) for as long as the message shows, and the batch goes on.
            const bool copyNotice = shown.kind == ui::Shown::Kind::Message &&
                                    (shown.prompt == QLatin1String("Top logo not found") ||
                                     shown.prompt == QLatin1String("Bottom logo not found"));
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(w) && !(copyNotice && !w->isVisible()))
                    beside_ << shown.prompt.left(40) + QStringLiteral(": progress window ") + w->objectName() +
                                   (w->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" made"));
            if (const QCursor* pointer = QApplication::overrideCursor(); pointer && pointer->shape() == Qt::WaitCursor)
                beside_ << shown.prompt.left(40) + QStringLiteral(": the hourglass");
            if (pressed_ && !pressed_->isEnabled())
                beside_ << shown.prompt.left(40) + QStringLiteral(": the window disabled");
        };
        ui::script::watch(watcher_);
        QDir().mkpath(path(QStringLiteral("printed")));
        print::set_print_capture(path(QStringLiteral("printed")));
        shell::set_shell_handler([](const QString&) { return true; });
        app::register_windows();
        fill_year();
    }
    void TearDown() override
    {
        window_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        print::set_print_capture(QString());
        basCV::set_today(QDate());
        basCV::sCMPath.clear();
        basCV::bExportlink = 0;
        ui::script::set_notice_after(noticeAfter_);
        ProgramFolderTest::TearDown();
    }

    void sql(const QString& statement, const std::vector<db::Value>& params = {})
    {
        // Opened again on the file a press left: what the row's set-up
        // wrote is there already.
        if (reopening_)
            return;
        auto d = db::Database::open(year_);
        d->execute(statement, params);
    }

    // A small year: two students, one with a placement at an employer and a
    // course; a designed letter; a note; costs.
    void fill_year()
    {
        sql(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Email], [Current]) values "
                           "(1, 'Acme', 'a@x.nz', -1)"));
        // Her tetanus date a date: a digit typed over keeps it one (the box
        // asks again for a text that is no date, and stores nothing).
        sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [Preferred], [Year], [NSN], "
                           "[DoB], [Email], [Tetanus date]) values (1, 'Rua', 'Ana', 'Ana', '12', '101', '1/2/2000', "
                           "'ana@x.nz', '01/02/2015'), (2, 'Tane', 'Hemi', 'Hemi', '13', '102', '3/4/1999', '', NULL)"));
        sql(QStringLiteral("Insert into [Placements] ([ID], [Student ID], [Employer ID], [Title], [Area of Study], "
                           "[Start date], [End date], [Withdrawn], [Pathway]) values (101, 1, 1, 'Cafe', "
                           "'Retail Trade', '1/3/2016', '2/3/2016', 0, 'Creative Industries')"));
        sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Version], [Level], "
                           "[Credits], [Result]) values (1, 101, '4321', '1', '2', '3', 'A')"));
        sql(QStringLiteral("Insert into [Providers] ([Provider], [Provider code]) values ('Polytech', 225)"));
        sql(QStringLiteral("Insert into [Courses] ([ID], [Course], [Provider], [Code], [Course cost]) values "
                           "(1, 'Barista', 'Polytech', '225', '40')"));
        sql(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID]) values (1, 1)"));
        sql(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                           "[Top logo alignment], [Bottom logo alignment]) values ('Letter', "
                           "'{\\rtf1\\ansi Dear parent\\par}', '', '', 0, 0)"));
        sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'ring')"));
        sql(QStringLiteral("Insert into [Costs] ([Type], [Details]) values ('Transport', '01/01/2016^100^Bus~')"));
        sql(QStringLiteral("Insert into [Costs] ([Type], [Details]) values ('Coord', '01/01/2016^12^Phone^A1^Yes^~')"));
    }

    template <class W>
    W* keep(W* w)
    {
        window_.reset(w);
        w->resize(1366, 700);
        w->show();
        QApplication::processEvents();
        return w;
    }

    // The texts the window shows in its labels and lists, each named by
    // where it stands, so that a caption of a window opened since is not
    // taken for a label the command changed.
    static QStringList shown_texts(QWidget* w)
    {
        QStringList out;
        for (QLabel* l : w->findChildren<QLabel*>())
            out << QStringLiteral("%1 %2").arg(quintptr(l)).arg(l->text());
        for (QListWidget* l : w->findChildren<QListWidget*>()) {
            out << QStringLiteral("%1 ").arg(quintptr(l));
            for (int i = 0; i < l->count(); ++i)
                out << QStringLiteral("%1 %2").arg(quintptr(l)).arg(l->item(i)->text());
        }
        return out;
    }
    static bool claims_success(const QString& text)
    {
        static const QRegularExpression words(QStringLiteral("\\b(saved|complete)\\b|All done!|nothing to print"),
                                              QRegularExpression::CaseInsensitiveOption);
        return text.contains(words);
    }

    // The row's window opened afresh on the year file as a press left it:
    // a row whose set-up writes to the file through the window leaves that
    // out, as sql() does.
    static bool reopening() { return reopening_; }

    std::function<void(const QString&)> unanswered_;
    static inline bool reopening_ = false;
    // What lives as long as the row run (an answer waiting for its dialog).
    QObject rowLife_;
    std::function<void(const ui::Shown&)> watcher_;
    bool walked_ = false;
    QString year_;
    QStringList reports_;
    QStringList told_;
    qint64 noticeAfter_ = 0;
    QStringList beside_;
    QPointer<QWidget> pressed_;   // the window of the command pressed

    // The row run: its window opened, the command pressed with the file
    // away, then with it back.
    void run_case(const Row& row, Gone gone);
    // The row of a state the walk reaches the control in again, in the
    // window `on` as it stands or in one its steps open: its failures told
    // as its state's, and a failure where the control is not there to press
    // or its press with the file back used no file.
    void run_again(const Row& state, Gone gone, QWidget* on = nullptr);
    // What a row's run starts from: no report, message or answer left over.
    void start_row(const Row& row);
    // The page a failed press brought forward (pageShown_), measured
    // against the same page opened afresh.
    void check_page(const Row& row);
    QPointer<QWidget> lastWindow_;   // the window the last row ran in
    // The row, then (the file held) each state it is pressed in again,
    // those whose failure is known left out.
    void run_with_again(const Row& row, Gone gone);
    // The command pressed with the file away, then with it back, in `w`
    // (the window, or the dialog `dialog` open over it).
    void run_row(const Row& row, Gone gone, QPointer<QWidget> w, QWidget* dialog);
    // The row's press in `w`, `away` done just before the command meets
    // the file: before the press, or, a row with a chooser, while the
    // chooser is up, before the choice.
    void press_row(const Row& row, QWidget* w, const std::function<void()>& away);
    // What the row's window (or dialog) shows opened afresh by its steps
    // and its command pressed, with the year file as it stands: the page
    // the command shows with the file there; and (`opened`) what it shows
    // opened so, just before the press.
    // `reopen`: the row's set-up is left out (reopening()). Where `reached`
    // is asked for, a window the steps cannot open again (the record the
    // press deleted) is no failure: it tells whether they did.
    testing_support::ShownState fresh_state(const Row& row, testing_support::ShownState* opened = nullptr,
                                            bool reopen = false, bool* reached = nullptr);
    // Runs `inside` on the row's dialog once its opener has opened it in
    // `w`; false when it did not open. The dialog is closed after.
    bool in_dialog(const Row& row, QWidget* w, const std::function<void(QWidget*)>& inside);
    // The window after a failed press that brought another page forward,
    // and what the user typed in it: measured once the row is through.
    struct PageShown {
        testing_support::ShownState state;
        std::set<QString> names;   // the widgets of the page brought forward
        std::map<QString, testing_support::Typing::At> typed;
    };
    std::optional<PageShown> pageShown_;
    // The window (or the dialog that stays) as the press that works left
    // it, and what the user typed and chose in that press: measured once
    // the row is through against the same window opened afresh on the file
    // as the press left it.
    struct Worked {
        testing_support::ShownState before;   // just before the press
        testing_support::ShownState after;
        std::map<QString, testing_support::Typing::At> typed;
        bool told = false;    // the press told or asked something
        bool refused = false; // it told something with OK alone
        Gone gone = Gone::Missing;
        // The press chose another record or page (a list's row, a tab):
        // the window is measured against the same window opened afresh
        // and pressed so.
        bool movesOn = false;
    };
    std::optional<Worked> worked_;
    void check_worked(const Row& row, const testing_support::ShownState& opened,
                      const testing_support::ShownState& pressed);
    void check_rest(const Row& row, const testing_support::ShownState& opened,
                    const testing_support::ShownState& pressed);
    // Whether the press that worked shows another record or page than the
    // one it was pressed on (or what it found): measured against the
    // window opened afresh and pressed so.
    static bool shows_another(const Row& row, const Worked& worked);
    // The row run is a state the walk reaches the control in again; its
    // press with the file back used the file.
    bool further_ = false;
    bool usedFile_ = true;
    std::unique_ptr<QWidget> window_;
};

// ------------------------------------------------------------ windows

frmCVPrints* prints(FailureTable& t)
{
    auto* w = new frmCVPrints;
    w->Form_Load();
    return t.keep(w);
}

frmCVUtilities* utilities(FailureTable& t)
{
    auto* w = new frmCVUtilities;
    w->Form_Load();
    return t.keep(w);
}

// A click on the first row of the grid that holds the text, as a user
// chooses it; false when no row shows it.
bool click_grid_row(ui::FlexGrid* g, const QString& text)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c)
            if (g->TextMatrix(r, c) == text) {
                for (int at = g->FixedCols(); at < g->Cols(); ++at)
                    if (const auto t = g->target(r, at); t.widget) {
                        QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
                        QApplication::processEvents();
                        return true;
                    }
                return false;
            }
    return false;
}

// A click on the list's line of that text, as a user chooses it; false
// when no line shows it.
bool click_list_item(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.first()).center());
    QApplication::processEvents();
    return true;
}

// The tab chosen with a click on it, as a user chooses it.
void click_tab(QTabWidget* tabs, int index)
{
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
    QApplication::processEvents();
}

// The students window opened, the first student chosen as a user chooses
// her: her name clicked in the list.
frmCVStudents* students_with_ana(FailureTable& t)
{
    auto* w = new frmCVStudents;
    w->Form_Load();
    t.keep(w);
    EXPECT_TRUE(click_grid_row(w->vsfpickkids, QStringLiteral("Rua"))) << "Ana is not in the list";
    return w;
}

// The students window showing the first student and her placement, each
// chosen as a user chooses it: her name clicked in the list, the
// placements tab clicked, her placement clicked in its grid.
QWidget* students_window(FailureTable& t)
{
    frmCVStudents* w = students_with_ana(t);
    click_tab(w->vsiStudent, 1);
    EXPECT_TRUE(click_grid_row(w->vsfPlacements, QStringLiteral("Cafe"))) << "her placement is not shown";
    EXPECT_EQ(w->lCurrstudent, 1);
    EXPECT_EQ(w->lCurrplacement, 101);
    return w;
}

// A click on a control, which must be where the user sees it.
void click_shown(QAbstractButton* b)
{
    EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString() << " is on a page not shown";
    // A tick box or option button takes the click on its box or circle.
    const bool boxed = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier,
                      boxed ? QPoint(std::min(8, b->width() / 2), b->height() / 2) : b->rect().center());
}

template <class P>
P* prints_panel(QWidget* w, int page)
{
    return dynamic_cast<P*>(static_cast<frmCVPrints*>(w)->panel(page));
}
template <class P>
P* utility_panel(QWidget* w, int page)
{
    return dynamic_cast<P*>(static_cast<frmCVUtilities*>(w)->panel(page));
}

// The document chooser's answer to the next "Print a document": the title
// of that list chosen, or Cancel when the list does not hold it. A press
// that fails before the chooser comes leaves the answer to the row's next
// chooser; it goes with the row.
void choose_document(FailureTable& t, int list, const QString& title)
{
    auto* timer = new QTimer(&t.rowLife_);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (auto* f = qobject_cast<frmCVSeldoc*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            const auto found = f->lstDocs[size_t(list)]->findItems(title, Qt::MatchExactly);
            if (found.isEmpty())
                f->cmdCancel->click();
            else
                f->lstDocs[size_t(list)]->setCurrentItem(found.first());
        }
    });
    timer->start();
}

const print::Document* prints_document(QWidget* w) { return &static_cast<frmCVPrints*>(w)->vsp1; }

// A pre-designed list of the print-lists window.
Row list_row(const char* name, int option)
{
    return {name,
            [option](FailureTable& t) -> QWidget* {
                frmCVPrints* w = prints(t);
                w->cmdStudents->click();
                w->optStudents[size_t(option)]->setChecked(true);
                return w;
            },
            [](QWidget* w) { static_cast<frmCVPrints*>(w)->cmdGenerate_student_list->click(); },
            prints_document};
}

// A click of that button on a cell of the grid, as a user clicks it; false
// when the cell is not where a user can click it.
bool click_cell(ui::FlexGrid* g, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    const auto cell = row < g->Rows() && col < g->Cols() ? g->target(row, col) : ui::FlexGrid::CellTarget{};
    if (!cell.widget)
        return false;
    QTest::mouseClick(cell.widget, button, Qt::NoModifier, cell.pos);
    QApplication::processEvents();
    return true;
}

// Text typed into the cell a click opened for editing, then the cell left.
void type_into_cell(ui::FlexGrid* g, int row, int col, const QString& text)
{
    if (!click_cell(g, row, col)) {
        ADD_FAILURE() << "no cell " << row << "," << col << " to type into";
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(g->editor());
    if (!box) {
        ADD_FAILURE() << "the cell " << row << "," << col << " takes no typing";
        return;
    }
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    if (g->editor())
        g->FinishEditing();
}

// The entry of that text chosen in the list the cell's click opened, with
// the arrow keys as a user steps to it, then the cell left with Enter.
void choose_in_cell(ui::FlexGrid* g, int row, int col, const QString& entry)
{
    if (!click_cell(g, row, col)) {
        ADD_FAILURE() << "no cell " << row << "," << col << " to choose in";
        return;
    }
    QPointer<QComboBox> box = qobject_cast<QComboBox*>(g->editor());
    const int to = box ? box->findText(entry) : -1;
    if (to < 0) {
        ADD_FAILURE() << "the cell " << row << "," << col << " offers no " << entry.toStdString();
        return;
    }
    // The entry the cell shows already is chosen again as a user does with
    // the keys: one step away and back, each step a choice.
    if (box && box->currentIndex() == to && box->count() > 1)
        QTest::keyClick(box, to > 0 ? Qt::Key_Up : Qt::Key_Down);
    while (box && box->currentIndex() != to) {
        const int was = box->currentIndex();
        QTest::keyClick(box, to > was ? Qt::Key_Down : Qt::Key_Up);
        if (box && box->currentIndex() == was)
            break;
    }
    if (box)
        QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    if (g->editor())
        g->FinishEditing();
}

// Text typed at the end of what the box holds, as a user types it.
void type_at_end(QLineEdit* box, const QString& text)
{
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, text);
}

// Answers to the questions a command asks once it has reached the year
// file: queued only when the file is there.
std::function<void(FailureTable&, bool)> answers_once_there(std::vector<int> buttons)
{
    return [buttons = std::move(buttons)](FailureTable&, bool there) {
        if (there)
            for (const int b : buttons)
                ui::script::answer(b);
    };
}

// The students window on her courses page, her course chosen as a user
// chooses it: her name clicked, the courses tab, the course clicked.
QWidget* students_course(FailureTable& t)
{
    frmCVStudents* w = students_with_ana(t);
    click_tab(w->vsiStudent, 2);
    EXPECT_TRUE(click_grid_row(w->vsfCourses, QStringLiteral("Barista"))) << "her course is not shown";
    return w;
}

// "Specify Courses" opened from her courses page, the course clicked in its
// list (and `then` done in it), as a user chooses it before editing it.
Row specify_courses_row(const char* name, std::function<void(QWidget*)> press,
                        std::function<void(frmCVSetcourses*)> then = {})
{
    Row r{name, students_course, std::move(press)};
    // The students window keeps the year file open: only the held file applies.
    r.heldOnly = true;
    r.dialog = QStringLiteral("in_frmCVSetcourses");
    r.opener = [](QWidget* w) { click_shown(static_cast<frmCVStudents*>(w)->cmdSetupcourses); };
    r.inside = [then](QWidget* d) {
        auto* f = static_cast<frmCVSetcourses*>(d);
        EXPECT_TRUE(click_grid_row(f->vsfCurrentcourses, QStringLiteral("Barista"))) << "the course is not listed";
        if (then)
            then(f);
    };
    return r;
}

// The employers window opened from her placement ("..." beside the
// employer), the employer clicked in its list.
Row employers_window_row(const char* name, const char* employer, std::function<void(QWidget*)> press)
{
    Row r{name, students_window, std::move(press)};
    r.heldOnly = true;
    r.dialog = QStringLiteral("in_frmCVEmployers");
    r.opener = [](QWidget* w) { click_shown(static_cast<frmCVStudents*>(w)->cmdEmployers); };
    r.inside = [employer](QWidget* d) {
        QListWidget* list = static_cast<frmCVEmployers*>(d)->page->lstEmployers;
        const auto found = list->findItems(QString::fromLatin1(employer), Qt::MatchExactly);
        if (found.isEmpty()) {
            ADD_FAILURE() << employer << " is not listed";
            return;
        }
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(found.first()).center());
        QApplication::processEvents();
    };
    return r;
}

// A standard of the year's catalogue that Specify Courses adds to a course.
const QString kCoffeeStandard = QStringLiteral(
    "Insert into [Units] ([Code], [Version], [Level], [Credits], [Title]) values ('4321', 1, 2, 3, 'Make coffee')");

// An edit of the student shown not saved yet: her cell phone given a digit
// more, typed as a user types it, and what the box then held. (Her family
// name stays as it was: the window opened afresh finds her by it.)
struct PendingEdit {
    std::int64_t student = 0;
    QString phone;
};

// A row that types an edit into the student shown (in the students window
// `students` finds in the row's window) and then presses `leave`, a command
// that takes the window off her. The question about her unsaved edits is
// answered Yes (it comes before the file is reached); with the file back the
// edit must then be stored, or still shown on her.
Row edit_pending_row(const char* name, std::function<QWidget*(FailureTable&)> open,
                     std::function<frmCVStudents*(QWidget*)> students, std::function<void(QWidget*)> leave)
{
    auto edit = std::make_shared<PendingEdit>();
    Row r{name, std::move(open), [edit, students, leave](QWidget* w) {
              frmCVStudents* s = students(w);
              if (!s) {
                  ADD_FAILURE() << "no students window to type in";
                  return;
              }
              if (!s->txtCellphone->isVisible())
                  click_tab(s->vsiStudent, 0);
              QTest::mouseClick(s->txtCellphone, Qt::LeftButton);
              type_at_end(s->txtCellphone, QStringLiteral("7"));
              *edit = {s->lCurrstudent, s->txtCellphone->text()};
              leave(w);
          }};
    r.answers = [](FailureTable&, bool) { ui::script::answer(ui::vbYes); };
    // The students window keeps the year file open.
    r.heldOnly = true;
    r.settled = [edit, students](FailureTable& t, QWidget* w) {
        const QString stored = testing_support::sqlite3_quoted(
            t.year_, QStringLiteral("select [Cell phone] from [Students] where [ID] = %1").arg(edit->student));
        frmCVStudents* s = w ? students(w) : nullptr;
        const bool kept = s && s->lCurrstudent == edit->student && s->txtCellphone->text() == edit->phone;
        EXPECT_TRUE(stored == QLatin1Char('\'') + edit->phone + QLatin1Char('\'') || kept)
            << "the edit typed (" << edit->phone.toStdString() << ") was lost: the file holds " << stored.toStdString()
            << ", the window shows " << (s ? s->txtCellphone->text().toStdString() + " of student " +
                                                 std::to_string(s->lCurrstudent)
                                           : std::string("no student"));
    };
    return r;
}

// The row with more in the year first: the statements run before its window
// opens.
Row after_sql(Row row, const QStringList& statements)
{
    row.open = [open = row.open, statements](FailureTable& t) -> QWidget* {
        for (const QString& statement : statements)
            t.sql(statement);
        return open(t);
    };
    return row;
}

std::vector<Row> rows()
{
    std::vector<Row> r;
    // The main window's buttons, each opening a work window.
    const auto main_button = [](const char* name, void (frmCVMain::*click)()) {
        return Row{name,
                   [](FailureTable& t) -> QWidget* {
                       frmCVMain* m = frmCVMain::create();
                       m->MDIForm_Load();
                       return t.keep(m);
                   },
                   [click](QWidget* w) { (static_cast<frmCVMain*>(w)->*click)(); }};
    };
    r.push_back(main_button("main_students", &frmCVMain::cmdStudents_Click));
    r.push_back(main_button("main_users", &frmCVMain::cmdUsers_Click));
    r.push_back(main_button("main_configuration", &frmCVMain::cmdConfig_Click));
    r.push_back(main_button("main_print_lists", &frmCVMain::cmdPrints_Click));
    r.push_back(main_button("main_progress", &frmCVMain::cmdProgress_Click));

    // The users window: the user chosen in the list, a letter added to its
    // logon as a user types it, then Save.
    r.push_back({"users_save",
                 [](FailureTable& t) -> QWidget* {
                     auto* w = new frmCVUsers;
                     w->Form_Load();
                     t.keep(w);
                     // The first user, whatever the last Save named her.
                     EXPECT_TRUE(w->lstUsers->count() > 0 && click_list_item(w->lstUsers, w->lstUsers->item(0)->text()))
                         << "no user is listed";
                     return w;
                 },
                 [](QWidget* w) {
                     QLineEdit* logon = static_cast<frmCVUsers*>(w)->txtLogon;
                     QTest::mouseClick(logon, Qt::LeftButton);
                     QTest::keyClick(logon, Qt::Key_End);
                     QTest::keyClicks(logon, QStringLiteral("x"));
                     click_shown(static_cast<frmCVUsers*>(w)->cmdSave);
                 }});

    // The print-lists window.
    // Every pre-designed list.
    static const char* const kLists[25] = {
        "list_0",  "list_1",  "list_2",  "list_3",  "list_4",  "list_5",  "list_6",  "list_7",  "list_8",
        "list_9",  "list_10", "list_11", "list_12", "list_13", "list_14", "list_15", "list_16", "list_17",
        "list_18", "list_19", "list_20", "list_21", "list_22", "list_23", "list_24"};
    for (int option = 0; option < 25; ++option)
        r.push_back(list_row(kLists[option], option));
    // The pages that read the year as they come to the front.
    const auto tab = [](const char* name, QPushButton* frmCVPrints::*button) {
        return Row{name, [](FailureTable& t) -> QWidget* { return prints(t); },
                   [button](QWidget* w) { (static_cast<frmCVPrints*>(w)->*button)->click(); }};
    };
    r.push_back(tab("forms_page", &frmCVPrints::cmdKids));
    r.push_back(tab("documents_page", &frmCVPrints::cmdPages));
    r.push_back(tab("user_lists_page", &frmCVPrints::cmdUDLists));
    r.push_back(tab("pathway_summaries_page", &frmCVPrints::cmdPathways));
    r.push_back({"individual_forms",
                 [](FailureTable& t) -> QWidget* {
                     frmCVPrints* w = prints(t);
                     w->cmdKids->click();
                     w->lstStudents[1]->item(0)->setSelected(true);
                     for (QCheckBox* c : w->forms->chkIndividuals)
                         c->setChecked(true);
                     return w;
                 },
                 [](QWidget* w) {
                     static_cast<frmCVPrints*>(w)->forms->cmdGenerate_individuals->click();
                 },
                 prints_document});
    r.push_back({"document_batch",
                 [](FailureTable& t) -> QWidget* {
                     frmCVPrints* w = prints(t);
                     w->cmdPages->click();
                     w->vsiDocs->setCurrentIndex(1);
                     w->templates->lstDocsprint->item(0)->setSelected(true);
                     w->lstStudents[0]->item(0)->setSelected(true);
                     return w;
                 },
                 [](QWidget* w) {
                     static_cast<frmCVPrints*>(w)->templates->cmdGeneratedocs->click();
                 },
                 prints_document});
    r.push_back({"document_save",
                 [](FailureTable& t) -> QWidget* {
                     frmCVPrints* w = prints(t);
                     w->cmdPages->click();
                     w->vsiDocs->setCurrentIndex(0);
                     w->templates->txtDocname->setText(QStringLiteral("Another letter"));
                     return w;
                 },
                 [](QWidget* w) { static_cast<frmCVPrints*>(w)->templates->cmdSavedoc->click(); }});
    r.push_back({"document_delete",
                 [](FailureTable& t) -> QWidget* {
                     frmCVPrints* w = prints(t);
                     w->cmdPages->click();
                     w->vsiDocs->setCurrentIndex(0);
                     w->templates->txtDocname->setText(QStringLiteral("Letter"));
                     return w;
                 },
                 [](QWidget* w) { static_cast<frmCVPrints*>(w)->templates->cmdDeldoc->click(); }, {},
                 [](FailureTable&, bool) { ui::script::answer(ui::vbYes); }});
    // A user list designed and named, not yet saved.
    const auto designed_list = [](FailureTable& t) -> QWidget* {
        frmCVPrints* w = prints(t);
        w->cmdUDLists->click();
        auto* p = prints_panel<lists::UserListsPanel>(w, 8);
        p->picLists[0]->setCurrentRow(0);
        p->catalogue_Click(0);
        p->vsfUserlist->FinishEditing();
        p->txtListname->setText(QStringLiteral("Names"));
        return w;
    };
    // The designed list's name typed as a user types it, then Save.
    r.push_back({"user_list_save",
                 [designed_list](FailureTable& t) -> QWidget* {
                     QWidget* w = designed_list(t);
                     prints_panel<lists::UserListsPanel>(w, 8)->txtListname->clear();
                     return w;
                 },
                 [](QWidget* w) {
                     auto* p = prints_panel<lists::UserListsPanel>(w, 8);
                     QTest::mouseClick(p->txtListname, Qt::LeftButton);
                     p->txtListname->selectAll();
                     QTest::keyClicks(p->txtListname, QStringLiteral("Names"));
                     p->cmdListsave->click();
                 },
                 prints_document});
    r.push_back({"user_list_export",
                 designed_list,
                 [](QWidget* w) { prints_panel<lists::UserListsPanel>(w, 8)->cmdExport->click(); },
                 prints_document,
                 [](FailureTable& t, bool) { ui::script::answer_file(t.path(QStringLiteral("names.csv"))); }});
    // A saved list, chosen and deleted.
    const auto saved_list = [designed_list](FailureTable& t) -> QWidget* {
        QWidget* w = designed_list(t);
        if (!t.reopening())
            prints_panel<lists::UserListsPanel>(w, 8)->cmdListsave->click();
        return w;
    };
    r.push_back({"user_list_choose", saved_list, [](QWidget* w) {
                     auto* p = prints_panel<lists::UserListsPanel>(w, 8);
                     p->lstUserlists->setCurrentRow(0);
                     p->lstUserlists_Click();
                 }});
    r.push_back({"user_list_delete", saved_list,
                 [](QWidget* w) { prints_panel<lists::UserListsPanel>(w, 8)->cmdListdelete->click(); }, {},
                 [](FailureTable&, bool) { ui::script::answer(ui::vbYes); }});
    r.push_back({"user_list_generate",
                 designed_list,
                 [](QWidget* w) {
                     prints_panel<lists::UserListsPanel>(w, 8)->cmdGenerateUserlists->click();
                 },
                 prints_document});
    r.push_back({"pathway_summaries",
                 [](FailureTable& t) -> QWidget* {
                     frmCVPrints* w = prints(t);
                     w->cmdPathways->click();
                     prints_panel<lists::PathwaySummariesPanel>(w, 10)->cmdWhichkids->click();
                     return w;
                 },
                 [](QWidget* w) {
                     prints_panel<lists::PathwaySummariesPanel>(w, 10)->cmdGenerateSummaries->click();
                 },
                 prints_document});
    r.push_back({"expenditure_return",
                 [](FailureTable& t) -> QWidget* {
                     frmCVPrints* w = prints(t);
                     w->cmdMoe->click();
                     return w;
                 },
                 [](QWidget* w) {
                     w->findChild<costs::ReturnsPage*>()->cmdGenerateFunding[1]->click();
                 },
                 prints_document});
    r.push_back({"expenditure_return_page",
                 [](FailureTable& t) -> QWidget* { return prints(t); },
                 [](QWidget* w) { static_cast<frmCVPrints*>(w)->cmdMoe->click(); }});
    r.push_back({"costs_analysis",
                 [](FailureTable& t) -> QWidget* {
                     frmCVPrints* w = prints(t);
                     w->cmdCosts->click();
                     return w;
                 },
                 [](QWidget* w) {
                     w->findChild<costs::AnalysisPage*>()->cmdprintcosts[0]->click();
                 },
                 prints_document});
    r.push_back({"outcomes_page",
                 [](FailureTable& t) -> QWidget* { return prints(t); },
                 [](QWidget* w) { static_cast<frmCVPrints*>(w)->cmdPrintOutcomes->click(); }});
    r.push_back({"outcomes_form",
                 [](FailureTable& t) -> QWidget* {
                     frmCVPrints* w = prints(t);
                     w->cmdPrintOutcomes->click();
                     tec::choose_outcome_row(*prints_panel<tec::OutcomesPage>(w, 9)->vsfOutcomes, 1, 2);
                     return w;
                 },
                 [](QWidget* w) {
                     prints_panel<tec::OutcomesPage>(w, 9)->cmdOutcomes->click();
                 },
                 prints_document});
    r.push_back({"progress_figures",
                 [](FailureTable& t) -> QWidget* {
                     auto* w = new frmCVProgress;
                     w->Form_Load();
                     return t.keep(w);
                 },
                 [](QWidget* w) { static_cast<frmCVProgress*>(w)->Form_Activate(); }});

    // The students window's forms.
    for (int form : {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12}) {
        static const char* const kForms[13] = {
            "students_form_0", "students_form_1", "students_form_2", "students_form_3",
            "students_form_4", "students_form_5", "students_form_6", "students_form_7",
            "",                "students_withdrawal_form", "students_amend_form", "students_enrolment_form",
            "students_results_form"};
        r.push_back({kForms[form],
                     students_window,
                     [form](QWidget* w) { static_cast<frmCVStudents*>(w)->cmdPrintform[size_t(form)]->click(); },
                     [](QWidget* w) -> const print::Document* { return static_cast<frmCVStudents*>(w)->vsp1; },
                     [form](FailureTable&, bool) {
                         if (form < 9)
                             ui::script::answer(ui::vbOK);   // not an official form
                         if (form == 12) {
                             ui::script::answer(ui::vbNo);
                             ui::script::answer(ui::vbYes);
                         }
                     },
                     true});
    }

    // "Print a document" on the students window: a designed letter and a
    // summary, chosen in the document chooser.
    const std::pair<int, const char*> kChosen[2] = {{0, "Letter"}, {1, "Costs summary"}};
    for (const auto& [list, title] : kChosen)
        r.push_back({list == 0 ? "students_print_letter" : "students_print_summary",
                     students_window,
                     [](QWidget* w) { static_cast<frmCVStudents*>(w)->cmdPrint->click(); },
                     [](QWidget* w) -> const print::Document* { return static_cast<frmCVStudents*>(w)->vsp1; },
                     [list = list, title = title](FailureTable& t, bool) {
                         choose_document(t, list, QString::fromUtf8(title));
                     },
                     true});

    // "Print a document" with the chooser up when the year file goes: the
    // letter chosen with a click is read and composed once the chooser has
    // closed.
    {
        Row chosen{"students_print_chosen_letter", students_window,
                   [](QWidget* w) { click_shown(static_cast<frmCVStudents*>(w)->cmdPrint); },
                   [](QWidget* w) -> const print::Document* { return static_cast<frmCVStudents*>(w)->vsp1; }};
        chosen.heldOnly = true;
        chosen.chooser = QStringLiteral("in_frmCVSeldoc");
        chosen.choose = [](QWidget* d) {
            EXPECT_TRUE(click_list_item(static_cast<frmCVSeldoc*>(d)->lstDocs[0], QStringLiteral("Letter")))
                << "the letter is not offered";
        };
        r.push_back(chosen);
    }

    // "Print both" on the students window's pathways page: the summary and
    // the explanation printed, the summary shown again. The results come from
    // the school system's export file.
    r.push_back({"students_pathways_print_both",
                 [](FailureTable& t) -> QWidget* {
                     basCV::bExportlink = -1;
                     QFile f(t.path(QStringLiteral("tarnwick.csv")));
                     f.open(QIODevice::WriteOnly);
                     f.write("S,1,101,Rua,Rua,Ana,Ana,,,,,,12\r\nR,1,4321,2,A\r\n");
                     f.close();
                     return students_window(t);
                 },
                 [](QWidget* w) { static_cast<frmCVStudents*>(w)->Command10->click(); },
                 [](QWidget* w) -> const print::Document* { return static_cast<frmCVStudents*>(w)->vsp2; }, {},
                 true});

    // "< Back" from the second student: the first one read and shown. (As
    // the window opens no student is chosen, and Back goes nowhere.)
    r.push_back({"students_back",
                 [](FailureTable& t) -> QWidget* {
                     auto* w = new frmCVStudents;
                     w->Form_Load();
                     t.keep(w);
                     EXPECT_TRUE(click_grid_row(w->vsfpickkids, QStringLiteral("Tane"))) << "Hemi is not in the list";
                     EXPECT_EQ(w->lCurrstudent, 2);
                     return w;
                 },
                 [](QWidget* w) { click_shown(static_cast<frmCVStudents*>(w)->Command2[0]); },
                 {}, {}, true});

    // An edit typed into the student shown, then a command that takes the
    // window off her: the list's other student clicked, Back, Next, "Add a
    // new student", the course window opened from her courses page, and the
    // main window's Exit.
    {
        const auto itself = [](QWidget* w) { return static_cast<frmCVStudents*>(w); };
        const auto with_hemi = [](FailureTable& t) -> QWidget* {
            auto* w = new frmCVStudents;
            w->Form_Load();
            t.keep(w);
            EXPECT_TRUE(click_grid_row(w->vsfpickkids, QStringLiteral("Tane"))) << "Hemi is not in the list";
            return w;
        };
        r.push_back(edit_pending_row("students_edit_pending_list_click", students_with_ana, itself, [](QWidget* w) {
            EXPECT_TRUE(click_grid_row(static_cast<frmCVStudents*>(w)->vsfpickkids, QStringLiteral("Tane")))
                << "Hemi is not in the list";
        }));
        r.push_back(edit_pending_row("students_edit_pending_back", with_hemi, itself, [](QWidget* w) {
            click_shown(static_cast<frmCVStudents*>(w)->Command2[0]);
        }));
        r.push_back(edit_pending_row("students_edit_pending_next", students_with_ana, itself, [](QWidget* w) {
            click_shown(static_cast<frmCVStudents*>(w)->Command2[1]);
        }));
        r.push_back(edit_pending_row("students_edit_pending_add_new", students_with_ana, itself, [](QWidget* w) {
            click_shown(static_cast<frmCVStudents*>(w)->cmdAddnew);
        }));
        // The course window, opened once she is saved, is closed as a user
        // closes it; she is then shown again from the file.
        r.push_back(edit_pending_row("students_edit_pending_course_window", students_course, itself, [](QWidget* w) {
            auto* s = static_cast<frmCVStudents*>(w);
            click_tab(s->vsiStudent, 2);
            testing_support::DialogCloser closer;
            click_shown(s->cmdSetupcourses);
        }));
        // The students window in the main window, as a user opens it there.
        const auto in_main = [](QWidget* w) {
            return dynamic_cast<frmCVStudents*>(static_cast<frmCVMain*>(w)->work_window(QStringLiteral("frmCVStudents")));
        };
        r.push_back(edit_pending_row(
            "students_edit_pending_exit",
            [in_main](FailureTable& t) -> QWidget* {
                frmCVMain* m = frmCVMain::create();
                // Exit closes it: the table keeps it, closed, to look at.
                m->setAttribute(Qt::WA_DeleteOnClose, false);
                m->MDIForm_Load();
                t.keep(m);
                click_shown(m->cmdStudents);
                QApplication::processEvents();
                frmCVStudents* s = in_main(m);
                EXPECT_TRUE(s && click_grid_row(s->vsfpickkids, QStringLiteral("Rua"))) << "Ana is not in the list";
                return m;
            },
            in_main, [](QWidget* w) { click_shown(static_cast<frmCVMain*>(w)->cmdExit); }));
    }

    // A result typed into the summary of the student's standards, stored as
    // its cell is left.
    r.push_back({"students_summary_result",
                 [](FailureTable& t) -> QWidget* {
                     auto* w = static_cast<frmCVStudents*>(students_window(t));
                     click_tab(w->vsiStudent, 3);
                     return w;
                 },
                 [](QWidget* w) {
                     ui::FlexGrid* g = static_cast<frmCVStudents*>(w)->vsfSummary;
                     const auto cell = g->Rows() > 1 ? g->target(1, 6) : ui::FlexGrid::CellTarget{};
                     if (!cell.widget) {
                         ADD_FAILURE() << "the summary shows no result to type over";
                         return;
                     }
                     QTest::mouseClick(cell.widget, Qt::LeftButton, Qt::NoModifier, cell.pos);
                     QApplication::processEvents();
                     if (auto* box = qobject_cast<QLineEdit*>(g->editor())) {
                         box->selectAll();
                         QTest::keyClicks(box, QStringLiteral("N"));
                     }
                     g->FinishEditing();
                 },
                 {}, {}, true});

    // The utilities window.
    r.push_back({"database_copy",
                 [](FailureTable& t) -> QWidget* {
                     frmCVUtilities* w = utilities(t);
                     w->cmdBackup->click();
                     QDir().mkpath(t.path(QStringLiteral("stick")));
                     utility_panel<utilities::CopyPage>(w, 2)->set_dir_path(t.path(QStringLiteral("stick")));
                     return w;
                 },
                 [](QWidget* w) {
                     utility_panel<utilities::CopyPage>(w, 2)->cmdMake_backup_or_restore->click();
                 }});
    r.push_back({"database_copy_back",
                 [](FailureTable& t) -> QWidget* {
                     frmCVUtilities* w = utilities(t);
                     w->cmdBackup->click();
                     QDir().mkpath(t.path(QStringLiteral("stick")));
                     auto* p = utility_panel<utilities::CopyPage>(w, 2);
                     p->set_dir_path(t.path(QStringLiteral("stick")));
                     p->cmdMake_backup_or_restore->click();
                     return w;
                 },
                 [](QWidget* w) { utility_panel<utilities::CopyPage>(w, 2)->cmdOK->click(); }, {},
                 [](FailureTable&, bool) { ui::script::answer(ui::vbYes); }, true, false});
    r.push_back({"roll_over",
                 [](FailureTable& t) -> QWidget* {
                     frmCVUtilities* w = utilities(t);
                     w->cmdYearend->click();
                     return w;
                 },
                 [](QWidget* w) {
                     utility_panel<utilities::YearEndPage>(w, 1)->cmdEOY->click();
                 }});
    r.push_back({"audit_page", [](FailureTable& t) -> QWidget* { return utilities(t); },
                 [](QWidget* w) { static_cast<frmCVUtilities*>(w)->cmdAudit->click(); }});
    r.push_back({"tec_report_page", [](FailureTable& t) -> QWidget* { return utilities(t); },
                 [](QWidget* w) { static_cast<frmCVUtilities*>(w)->cmdTEC->click(); }});
    r.push_back({"notes_page",
                 [](FailureTable& t) -> QWidget* { return utilities(t); },
                 [](QWidget* w) { static_cast<frmCVUtilities*>(w)->cmdNotes->click(); }});
    r.push_back({"notes_edit",
                 [](FailureTable& t) -> QWidget* {
                     frmCVUtilities* w = utilities(t);
                     w->cmdNotes->click();
                     return w;
                 },
                 [](QWidget* w) {
                     ui::FlexGrid* g = utility_panel<utilities::NotesPage>(w, 6)->vsfNotes;
                     g->setRow(1);
                     g->setCol(2);
                     g->EditCell();
                     if (auto* box = qobject_cast<QLineEdit*>(g->editor()))
                         type_at_end(box, QStringLiteral(" again"));
                     g->FinishEditing();
                 }});
    for (int i = 0; i < 6; ++i) {
        static const char* const kGather[6] = {"email_list_0", "email_list_1", "email_list_2",
                                               "email_list_3", "email_list_4", "email_list_5"};
        r.push_back({kGather[i],
                     [](FailureTable& t) -> QWidget* {
                         frmCVUtilities* w = utilities(t);
                         w->cmdEmails->click();
                         return w;
                     },
                     [i](QWidget* w) {
                         utility_panel<utilities::EmailsPage>(w, 7)->cmdGather[size_t(i)]->click();
                     }});
    }
    r.push_back({"data_export",
                 [](FailureTable& t) -> QWidget* {
                     frmCVUtilities* w = utilities(t);
                     w->cmdExport->click();
                     auto* p = utility_panel<utilities::ExportPage>(w, 5);
                     p->optWho[1]->click();
                     p->lstExportfields->setCurrentRow(0);
                     p->lstExportfields_Click();
                     p->txtTitle->setText(QStringLiteral("Employers"));
                     ui::script::answer_file(t.path(QStringLiteral("employers")));
                     p->lblDest_Click();
                     return w;
                 },
                 [](QWidget* w) {
                     utility_panel<utilities::ExportPage>(w, 5)->cmdGenerateexport->click();
                 }});
    r.push_back({"data_export_design_save",
                 [](FailureTable& t) -> QWidget* {
                     frmCVUtilities* w = utilities(t);
                     w->cmdExport->click();
                     auto* p = utility_panel<utilities::ExportPage>(w, 5);
                     p->optWho[1]->click();
                     p->lstExportfields->setCurrentRow(0);
                     p->lstExportfields_Click();
                     p->txtTitle->setText(QStringLiteral("Employers"));
                     return w;
                 },
                 [](QWidget* w) {
                     utility_panel<utilities::ExportPage>(w, 5)->cmdSaveexport->click();
                 }});
    r.push_back({"tec_report",
                 [](FailureTable& t) -> QWidget* {
                     t.sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values "
                                          "('TLA', 'Gisborne District')"));
                     frmCVUtilities* w = utilities(t);
                     w->cmdTEC->click();
                     return w;
                 },
                 [](QWidget* w) {
                     utility_panel<tec::TecReportPage>(w, 11)->cmdGatherthem->click();
                 }});
    r.push_back({"tec_results",
                 [](FailureTable& t) -> QWidget* {
                     frmCVUtilities* w = utilities(t);
                     w->cmdTEC2->click();
                     return w;
                 },
                 [](QWidget* w) {
                     utility_panel<tec::TecResultsPage>(w, 12)->Command9->click();
                 }});
    r.push_back({"import_export_file_details",
                 [](FailureTable& t) -> QWidget* {
                     basCV::bExportlink = -1;
                     QFile f(t.path(QStringLiteral("tarnwick.csv")));
                     f.open(QIODevice::WriteOnly);
                     f.write("S,1,101,Rua,Rua,Ana,Ana,,,,,,12\r\nR,1,4321,2,A\r\n");
                     frmCVUtilities* w = utilities(t);
                     w->cmdMUSAC->click();
                     return w;
                 },
                 [](QWidget* w) { static_cast<frmCVUtilities*>(w)->Command4->click(); }});
    r.push_back({"import_export_file_results",
                 [](FailureTable& t) -> QWidget* {
                     basCV::bExportlink = -1;
                     QFile f(t.path(QStringLiteral("tarnwick.csv")));
                     f.open(QIODevice::WriteOnly);
                     f.write("S,1,101,Rua,Rua,Ana,Ana,,,,,,12\r\nR,1,4321,2,A\r\n");
                     frmCVUtilities* w = utilities(t);
                     w->cmdMUSAC->click();
                     return w;
                 },
                 [](QWidget* w) { static_cast<frmCVUtilities*>(w)->Command6->click(); }});
    r.push_back({"import_classroom_manager",
                 [](FailureTable& t) -> QWidget* {
                     basCV::sCMPath = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
                     frmCVUtilities* w = utilities(t);
                     w->cmdMUSAC->click();
                     return w;
                 },
                 [](QWidget* w) { static_cast<frmCVUtilities*>(w)->Command3->click(); }});
    r.push_back({"import_export_file_earlier_results",
                 [](FailureTable& t) -> QWidget* {
                     basCV::bExportlink = -1;
                     QFile f(t.path(QStringLiteral("earlier.csv")));
                     f.open(QIODevice::WriteOnly);
                     f.write("S,1,101,Rua,Rua,Ana,Ana,,,,,,12\r\nR,1,4321,2,A\r\n");
                     frmCVUtilities* w = utilities(t);
                     w->cmdMUSAC->click();
                     return w;
                 },
                 [](QWidget* w) { static_cast<frmCVUtilities*>(w)->Command7->click(); },
                 {},
                 [](FailureTable& t, bool) { ui::script::answer_file(t.path(QStringLiteral("earlier.csv"))); }});
    r.push_back({"import_classroom_manager_results",
                 [](FailureTable& t) -> QWidget* {
                     basCV::sCMPath = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
                     frmCVUtilities* w = utilities(t);
                     w->cmdMUSAC->click();
                     return w;
                 },
                 [](QWidget* w) { static_cast<frmCVUtilities*>(w)->Command2->click(); }});
    r.push_back({"import_standards",
                 [](FailureTable& t) -> QWidget* {
                     QFile f(t.path(QStringLiteral("standards.txt")));
                     f.open(QIODevice::WriteOnly);
                     f.write("NZQA standards 20260301\r\n"
                             "1000*1*x*Title 0*2*4*a*b*c*d*e*Dom*\r\n1001*1*x*Title 1*2*4*a*b*c*d*e*Dom*\r\n");
                     f.close();
                     frmCVUtilities* w = utilities(t);
                     w->cmdUnits->click();
                     return w;
                 },
                 [](QWidget* w) {
                     utility_panel<courses::UnitsPage>(w, 4)->Command1->click();
                 }});

    // The configuration window's settings, stored as they are clicked, on
    // its first tab ("Configuration"; "Popups" is the second).
    const auto config = [](FailureTable& t) -> QWidget* {
        auto* w = new frmCVConfig;
        w->Form_Load();
        t.keep(w);
        if (w->vsiConfig->currentIndex() != 0)
            click_tab(w->vsiConfig, 0);
        return w;
    };
    r.push_back({"config_address_choice", config,
                 [](QWidget* w) { click_shown(static_cast<frmCVConfig*>(w)->optAddress[1]); }});
    r.push_back({"config_hide_costs", config,
                 [](QWidget* w) { click_shown(static_cast<frmCVConfig*>(w)->chkHide[0]); }});
    r.push_back({"config_accumulate_costs", config,
                 [](QWidget* w) { click_shown(static_cast<frmCVConfig*>(w)->chkAccumulate); }});
    r.push_back({"config_selector_choice", config,
                 [](QWidget* w) { click_shown(static_cast<frmCVConfig*>(w)->optSelector[1]); }});
    // "Allocate email addresses" with a format chosen and the school's
    // domain typed over the example the box shows.
    r.push_back({"config_allocate_emails",
                 [config](FailureTable& t) -> QWidget* {
                     auto* w = static_cast<frmCVConfig*>(config(t));
                     w->cmbEmails->setEditText(QStringLiteral("sally.bloggs"));
                     w->txtEmail->setText(QStringLiteral("kura.school.nz"));
                     return w;
                 },
                 [](QWidget* w) { click_shown(static_cast<frmCVConfig*>(w)->cmdEmails); }});

    // The registers of the "Popups" tab, each read as it is chosen.
    for (int row = 0; row < 5; ++row) {
        static const char* const kRegisters[5] = {"config_employers", "config_providers", "config_assessors",
                                                  "config_doctors", "config_relationships"};
        r.push_back({kRegisters[row],
                     [](FailureTable& t) -> QWidget* {
                         auto* w = new frmCVConfig;
                         w->Form_Load();
                         t.keep(w);
                         click_tab(w->vsiConfig, 1);
                         return w;
                     },
                     [row](QWidget* w) {
                         auto* c = static_cast<frmCVConfig*>(w);
                         EXPECT_TRUE(c->lstPopups->isVisible()) << "the registers' list is on a tab not shown";
                         c->lstPopups->clearSelection();
                         c->lstPopups->item(row)->setSelected(true);   // as a click chooses it
                     }});
    }

    // The register pages' own buttons, on the page of the register chosen.
    const auto register_page = [](int row) {
        return [row](FailureTable& t) -> QWidget* {
            auto* w = new frmCVConfig;
            w->Form_Load();
            t.keep(w);
            click_tab(w->vsiConfig, 1);
            EXPECT_TRUE(w->lstPopups->isVisible()) << "the registers' list is on a tab not shown";
            w->lstPopups->item(row)->setSelected(true);
            return w;
        };
    };
    const auto employers = [](QWidget* w) {
        return static_cast<config::EmployersPage*>(
            static_cast<frmCVConfig*>(w)->register_page(config::kEmployersPage));
    };
    // An employer with no placement, chosen in the list.
    r.push_back({"config_employer_delete",
                 [register_page, employers](FailureTable& t) -> QWidget* {
                     t.sql(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Current]) values "
                                          "(2, 'Bakery', -1)"));
                     QWidget* w = register_page(0)(t);
                     config::EmployersPage* p = employers(w);
                     const auto found = p->lstEmployers->findItems(QStringLiteral("Bakery"), Qt::MatchExactly);
                     p->lstEmployers->setCurrentItem(found.value(0));
                     return w;
                 },
                 [employers](QWidget* w) { employers(w)->cmdDeleteemployer->click(); }, {},
                 // The question follows the look for the employer's placements.
                 answers_once_there({ui::vbYes})});
    // A new employer, stored as its name box is left.
    r.push_back({"config_employer_add", register_page(0),
                 [employers](QWidget* w) {
                     config::EmployersPage* p = employers(w);
                     p->cmdAddemployer->click();
                     type_at_end(p->txtEmp[0], QStringLiteral("Dairy"));
                     p->txtEmp_LostFocus(0);
                 }});
    // The employer shown, stored as a box is left.
    r.push_back({"config_employer_save",
                 [register_page, employers](FailureTable& t) -> QWidget* {
                     QWidget* w = register_page(0)(t);
                     config::EmployersPage* p = employers(w);
                     p->lstEmployers->setCurrentRow(0);
                     p->lstEmployers_Click();
                     return w;
                 },
                 [employers](QWidget* w) {
                     config::EmployersPage* p = employers(w);
                     type_at_end(p->txtEmp[1], QStringLiteral("x"));
                     p->txtEmp_LostFocus(1);
                 }});
    // The grid registers: a new entry stored as its boxes are left, the
    // entry chosen stored so, and the entry chosen deleted.
    const auto providers = [](QWidget* w) {
        return static_cast<config::ProvidersPage*>(
            static_cast<frmCVConfig*>(w)->register_page(config::kProvidersPage));
    };
    const auto assessors = [](QWidget* w) {
        return static_cast<config::AssessorsPage*>(
            static_cast<frmCVConfig*>(w)->register_page(config::kAssessorsPage));
    };
    const auto chosen_provider = [register_page, providers](FailureTable& t) -> QWidget* {
        t.sql(QStringLiteral("Update [Providers] set [Provider code] = 225"));
        QWidget* w = register_page(1)(t);
        config::ProvidersPage* p = providers(w);
        p->vsfProviders->setRow(1);
        p->vsfProviders_Click();
        return w;
    };
    const auto chosen_assessor = [register_page, assessors](FailureTable& t) -> QWidget* {
        t.sql(QStringLiteral("Insert into [Assessors] ([Name], [Number]) values ('Mere', 12)"));
        QWidget* w = register_page(2)(t);
        config::AssessorsPage* p = assessors(w);
        p->vsfAssessors->setRow(1);
        p->vsfAssessors_Click();
        return w;
    };
    const auto yes_once_there = answers_once_there({ui::vbYes});
    r.push_back({"config_provider_add", register_page(1), [providers](QWidget* w) {
                     config::ProvidersPage* p = providers(w);
                     p->cmdAddone->click();
                     type_at_end(p->txtProvider[0], QStringLiteral("Tech"));
                     type_at_end(p->txtProvider[1], QStringLiteral("226"));
                     p->txtProvider_LostFocus(1);
                 }});
    r.push_back({"config_provider_save", chosen_provider, [providers](QWidget* w) {
                     config::ProvidersPage* p = providers(w);
                     type_at_end(p->txtProvider[3], QStringLiteral("x"));
                     p->txtProvider_LostFocus(3);
                 }});
    r.push_back({"config_provider_delete", chosen_provider,
                 [providers](QWidget* w) {
                     // Chosen again: a delete tried, whatever came of it, leaves none chosen.
                     config::ProvidersPage* p = providers(w);
                     p->vsfProviders->setRow(1);
                     p->vsfProviders_Click();
                     p->cmdKillit->click();
                 },
                 {}, yes_once_there});
    r.push_back({"config_assessor_add", register_page(2), [assessors](QWidget* w) {
                     config::AssessorsPage* p = assessors(w);
                     p->cmdAddassessor->click();
                     type_at_end(p->txtAssessor[0], QStringLiteral("Rawiri"));
                     p->txtAssessor_LostFocus(0);
                 }});
    r.push_back({"config_assessor_save", chosen_assessor, [assessors](QWidget* w) {
                     config::AssessorsPage* p = assessors(w);
                     type_at_end(p->txtAssessor[2], QStringLiteral("1"));
                     p->txtAssessor_LostFocus(2);
                 }});
    r.push_back({"config_assessor_delete", chosen_assessor,
                 [assessors](QWidget* w) {
                     config::AssessorsPage* p = assessors(w);
                     p->vsfAssessors->setRow(1);
                     p->vsfAssessors_Click();
                     p->cmdDeleteassessor->click();
                 },
                 {}, yes_once_there});

    // The configuration window's expenditure pages.
    for (int tab : {2, 3}) {
        r.push_back({tab == 2 ? "expenditure_overheads_page" : "expenditure_management_page",
                     [](FailureTable& t) -> QWidget* {
                         auto* w = new frmCVConfig;
                         w->Form_Load();
                         return t.keep(w);
                     },
                     [tab](QWidget* w) {
                         auto* c = static_cast<frmCVConfig*>(w);
                         c->vsiConfig->setCurrentIndex(0);
                         c->vsiConfig->setCurrentIndex(tab);
                     }});
    }

    // Specify Courses, the student's course chosen in its list.
    r.push_back(specify_courses_row("courses_standards_picker", [](QWidget* d) {
        click_shown(static_cast<frmCVSetcourses*>(d)->cmdSelectunit[1]);
    }));
    {
        // A standard typed into the course's standards, its number and then
        // its version: looked up in the catalogue and stored as its cell is left.
        Row typed = specify_courses_row(
            "courses_standard_typed",
            [](QWidget* d) {
                type_into_cell(static_cast<frmCVSetcourses*>(d)->vsfCourseunits, 1, 2, QStringLiteral("1"));
            },
            [](frmCVSetcourses* f) { type_into_cell(f->vsfCourseunits, 1, 1, QStringLiteral("4321")); });
        typed = after_sql(typed, {kCoffeeStandard});
        r.push_back(typed);

        // An achievement standard's number typed: its details typed into
        // the dialog that asks for them, Proceed clicked, and the course's
        // standards stored once the dialog has closed.
        Row achievement = specify_courses_row("courses_achievement_standard", [](QWidget* d) {
            ui::FlexGrid* units = static_cast<frmCVSetcourses*>(d)->vsfCourseunits;
            int free = 1;
            while (free < units->Rows() && !units->TextMatrix(free, 1).isEmpty())
                ++free;
            type_into_cell(units, free, 1, QStringLiteral("91234"));
        });
        achievement.chooser = QStringLiteral("in_frmCVas");
        achievement.choose = [](QWidget* d) {
            auto* f = static_cast<frmCVas*>(d);
            QApplication::processEvents();
            const QString details[4] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                        QStringLiteral("Write essays")};
            for (int i = 1; i < 5; ++i) {
                QTest::mouseClick(f->txtAS[size_t(i)], Qt::LeftButton);
                QTest::keyClicks(f->txtAS[size_t(i)], details[i - 1]);
            }
            click_shown(f->cmdAS[0]);
        };
        r.push_back(achievement);
    }
    {
        // A standard chosen in the picker and added to the course: its
        // catalogue row read, then the course's standards stored.
        Row add = specify_courses_row(
            "courses_standards_add",
            [](QWidget* d) { click_shown(static_cast<frmCVSetcourses*>(d)->cmdAddem); },
            [](frmCVSetcourses* f) {
                click_shown(f->cmdSelectunit[1]);
                EXPECT_TRUE(click_grid_row(f->vsfSelect, QStringLiteral("4321"))) << "the picker does not list it";
            });
        add = after_sql(add, {kCoffeeStandard});
        r.push_back(add);
    }
    // The course's standard and assessment, each taken off with a right-click
    // on it (the students taking it counted first, then the question), and
    // the standard's assessor card read as it opens over the window from a
    // right-click on its assessor.
    const auto with_course_rows = [](Row row) {
        return after_sql(
            row, {QStringLiteral("Insert into [Assessors] ([Name], [Number]) values ('Mere', 12)"),
                  QStringLiteral("Insert into [Course units] ([Course ID], [Unit], [Version], [Title], [Level], "
                                 "[Credits], [Assessor]) values (1, '4321', '1', 'Make coffee', '2', '3', 'Mere')"),
                  QStringLiteral("Insert into [Course others] ([Course ID], [Certificate], [Abbreviation]) values "
                                 "(1, 'First aid', 'FA')")});
    };
    {
        Row remove = with_course_rows(specify_courses_row("courses_standard_remove", [](QWidget* d) {
            EXPECT_TRUE(click_cell(static_cast<frmCVSetcourses*>(d)->vsfCourseunits, 1, 1, Qt::RightButton));
        }));
        remove.answers = answers_once_there({ui::vbYes});
        r.push_back(remove);
        Row other = with_course_rows(specify_courses_row("courses_assessment_remove", [](QWidget* d) {
            EXPECT_TRUE(click_cell(static_cast<frmCVSetcourses*>(d)->vsfCourseother, 1, 1, Qt::RightButton));
        }));
        other.answers = remove.answers;
        r.push_back(other);
        Row card = with_course_rows(specify_courses_row("courses_assessor_card", [](QWidget* d) {
            EXPECT_TRUE(click_cell(static_cast<frmCVSetcourses*>(d)->vsfCourseunits, 1, 6, Qt::RightButton));
        }));
        card.walked = true;
        r.push_back(card);
    }
    // An assessment typed into the course's other assessments, stored so.
    r.push_back(specify_courses_row("courses_assessment_typed", [](QWidget* d) {
        type_into_cell(static_cast<frmCVSetcourses*>(d)->vsfCourseother, 1, 1, QStringLiteral("First aid"));
    }));
    {
        Row del = specify_courses_row("courses_delete", [](QWidget* d) {
            click_shown(static_cast<frmCVSetcourses*>(d)->cmdDeletethiscourse);
        });
        // The questions follow the count of the students taking it.
        del.answers = answers_once_there({ui::vbYes, ui::vbYes});
        r.push_back(del);
    }
    {
        // The course given its dates, a note typed into its box, then saved.
        Row save = specify_courses_row(
            "courses_save",
            [](QWidget* d) { click_shown(static_cast<frmCVSetcourses*>(d)->cmdSavecoursechanges); },
            [](frmCVSetcourses* f) {
                // Opened afresh on the course as saved, the note is there.
                if (FailureTable::reopening())
                    return;
                QLineEdit* note = f->txtCoursedef[4];
                QTest::mouseClick(note, Qt::LeftButton);
                QTest::keyClicks(note, QStringLiteral(" Mondays"));
            });
        save = after_sql(save,
                         {QStringLiteral("Update [Courses] set [Start date] = '1/3/2016', [End date] = '2/3/2016'")});
        // Whether the change goes to the students taking it: asked once stored.
        save.answers = answers_once_there({ui::vbNo});
        r.push_back(save);
    }
    {
        // The course's provider card, read as it opens; closed as a user closes it.
        Row card = specify_courses_row("courses_provider_card", [](QWidget* d) {
            click_shown(static_cast<frmCVSetcourses*>(d)->cmdViewprovider);
        });
        card.walked = true;
        r.push_back(card);
    }

    // The course's boxes below its title, each typed into and left as a user
    // does (a digit changed, a letter added): each change marks the costs
    // to be counted again. The course given its dates and cost first,
    // written as the boxes write them, so that the date boxes keep a date
    // and the cost box an amount, each kept as typed.
    {
        static const char* const kBoxes[] = {"courses_box_1_typed", "courses_box_2_typed", "courses_box_3_typed",
                                             "courses_box_4_typed", "courses_box_5_typed"};
        for (int i = 1; i <= 5; ++i) {
            Row box = specify_courses_row(kBoxes[i - 1], [i](QWidget* d) {
                const auto c = testing_support::find_control(d, QStringLiteral("txtCoursedef_%1").arg(i));
                ASSERT_TRUE(c) << "the box is not where a user can type into it";
                testing_support::press(*c);
            });
            box = after_sql(box, {QStringLiteral("Update [Courses] set [Start date] = '01/03/2016', [End date] = "
                                                 "'02/03/2016', [Duration] = '4 weeks', [Times note] = 'Mondays', "
                                                 "[Course cost] = '40.00'")});
            r.push_back(box);
        }
    }
    {
        // Another provider chosen for the course: its code and location
        // read and shown beside it.
        Row provider = specify_courses_row("courses_provider_chosen", [](QWidget* d) {
            const auto c = testing_support::find_control(d, QStringLiteral("cmbCourseprovider"));
            ASSERT_TRUE(c) << "the provider box offers no other provider";
            testing_support::press(*c);
        });
        provider = after_sql(provider, {QStringLiteral("Insert into [Providers] ([Provider], [Provider code], "
                                                       "[Location]) values ('Ako Trust', 300, 7)")});
        r.push_back(provider);
    }
    {
        // The course's standard edited in each column a user types or
        // chooses in besides its number and version, and its assessment's
        // code and cost; each stored as the cell is left.
        struct CellEdit {
            const char* name;
            ui::FlexGrid* frmCVSetcourses::*grid;
            int col;
            const char* text;
            bool chosen;
        };
        static const CellEdit kCellEdits[] = {
            {"courses_standard_title_typed", &frmCVSetcourses::vsfCourseunits, 3, "Make tea", false},
            {"courses_standard_level_typed", &frmCVSetcourses::vsfCourseunits, 4, "3", false},
            {"courses_standard_credits_typed", &frmCVSetcourses::vsfCourseunits, 5, "4", false},
            {"courses_standard_assessor_chosen", &frmCVSetcourses::vsfCourseunits, 6, "Same as provider", true},
            {"courses_standard_cost_typed", &frmCVSetcourses::vsfCourseunits, 7, "25", false},
            {"courses_assessment_code_typed", &frmCVSetcourses::vsfCourseother, 2, "FA2", false},
            {"courses_assessment_cost_typed", &frmCVSetcourses::vsfCourseother, 3, "30.00", false}};
        for (const CellEdit& e : kCellEdits)
            r.push_back(with_course_rows(specify_courses_row(e.name, [e](QWidget* d) {
                ui::FlexGrid* g = static_cast<frmCVSetcourses*>(d)->*e.grid;
                if (e.chosen)
                    choose_in_cell(g, 1, e.col, QString::fromLatin1(e.text));
                else
                    type_into_cell(g, 1, e.col, QString::fromLatin1(e.text));
            })));
    }

    // The employers window of the students window, an employer chosen.
    {
        Row del = employers_window_row("employers_window_delete", "Bakery", [](QWidget* d) {
            click_shown(static_cast<frmCVEmployers*>(d)->page->cmdDeleteemployer);
        });
        del = after_sql(del,
                        {QStringLiteral("Insert into [Employers] ([ID], [Employer], [Current]) values (2, 'Bakery', -1)")});
        del.answers = answers_once_there({ui::vbYes});
        r.push_back(del);
    }
    r.push_back(employers_window_row("employers_window_current", "Acme", [](QWidget* d) {
        click_shown(static_cast<frmCVEmployers*>(d)->page->chkCurrent);
    }));

    // The assessor card of a standard on her placement, read as it opens
    // from a right-click on the standard's assessor; closed as a user closes it.
    {
        Row card{"assessor_card",
                 [](FailureTable& t) -> QWidget* {
                     t.sql(QStringLiteral("Insert into [Assessors] ([Name], [Number]) values ('Mere', 12)"));
                     t.sql(QStringLiteral("Update [Placement units] set [Assessor] = 'Mere'"));
                     return students_window(t);
                 },
                 [](QWidget* w) {
                     EXPECT_TRUE(click_cell(static_cast<frmCVStudents*>(w)->vsfStudentunits, 1, 8, Qt::RightButton))
                         << "the standard's assessor is not where a user can click it";
                 }};
        card.heldOnly = true;
        card.walked = true;
        r.push_back(card);
    }

    // A standard of her placement taken off with a right-click on it (the
    // question first), and its provider's card read as it opens from a
    // right-click on its provider.
    {
        Row remove{"students_placement_standard_remove", students_window, [](QWidget* w) {
                       EXPECT_TRUE(click_cell(static_cast<frmCVStudents*>(w)->vsfStudentunits, 1, 0, Qt::RightButton));
                   }};
        remove.heldOnly = true;
        remove.answers = [](FailureTable&, bool) { ui::script::answer(ui::vbYes); };
        r.push_back(remove);
        Row card{"students_provider_card",
                 [](FailureTable& t) -> QWidget* {
                     t.sql(QStringLiteral("Update [Placement units] set [Provider] = 'Polytech', [Code] = '225'"));
                     return students_window(t);
                 },
                 [](QWidget* w) {
                     EXPECT_TRUE(click_cell(static_cast<frmCVStudents*>(w)->vsfStudentunits, 1, 6, Qt::RightButton));
                 }};
        card.heldOnly = true;
        card.walked = true;
        r.push_back(card);
    }

    // Her course's standard and assessment, each taken off with a
    // right-click on it (the question first).
    {
        const auto her_course = [](FailureTable& t) -> QWidget* {
            t.sql(QStringLiteral("Insert into [Student course units] ([Student ID], [Course ID], [Unit], [Version], "
                                 "[Title], [Level], [Credits]) values (1, 1, '4321', '1', 'Make coffee', '2', '3')"));
            t.sql(QStringLiteral("Insert into [Student course others] ([Student ID], [Course ID], [Certificate], "
                                 "[Abbreviation]) values (1, 1, 'First aid', 'FA')"));
            return students_course(t);
        };
        const auto right_click = [](ui::FlexGrid* frmCVStudents::*grid, int col) {
            return [grid, col](QWidget* w) {
                EXPECT_TRUE(click_cell(static_cast<frmCVStudents*>(w)->*grid, 1, col, Qt::RightButton))
                    << "the row is not where a user can click it";
            };
        };
        const auto yes = [](FailureTable&, bool) { ui::script::answer(ui::vbYes); };
        Row unit{"students_course_standard_remove", her_course,
                 right_click(&frmCVStudents::vsfStudentcourseunits, 2)};
        unit.heldOnly = true;
        unit.answers = yes;
        r.push_back(unit);
        Row other{"students_course_assessment_remove", her_course,
                  right_click(&frmCVStudents::vsfStudentcourseothers, 0)};
        other.heldOnly = true;
        other.answers = yes;
        r.push_back(other);
    }

    // A cost item of her course: its cost typed (the items stored, the
    // costs marked to be counted again), and the item taken off with a
    // right-click on it (the question first).
    {
        const auto her_costs = [](FailureTable& t) -> QWidget* {
            // Set once: the window opened again on the year shows the items the row stored.
            t.sql(QStringLiteral("Update [Student courses] set [Student costs] = '01/02/2016|Apron|15|Equipment|~' "
                                 "where coalesce([Student costs], '') = ''"));
            return students_course(t);
        };
        Row cost{"students_course_cost_typed", her_costs, [](QWidget* w) {
                     type_into_cell(static_cast<frmCVStudents*>(w)->vsfStudentcosts[1], 1, 2, QStringLiteral("20"));
                 }};
        cost.heldOnly = true;
        r.push_back(cost);
        Row del{"students_course_cost_delete", her_costs, [](QWidget* w) {
                    EXPECT_TRUE(click_cell(static_cast<frmCVStudents*>(w)->vsfStudentcosts[1], 1, 1, Qt::RightButton))
                        << "the item is not where a user can click it";
                }};
        del.heldOnly = true;
        del.answers = [](FailureTable&, bool) { ui::script::answer(ui::vbYes); };
        r.push_back(del);
    }

    // A note deleted from the utilities window's notes with a right-click
    // on it; the question comes before the file is reached.
    r.push_back({"notes_delete",
                 [](FailureTable& t) -> QWidget* {
                     frmCVUtilities* w = utilities(t);
                     w->cmdNotes->click();
                     return w;
                 },
                 [](QWidget* w) {
                     ui::FlexGrid* g = utility_panel<utilities::NotesPage>(w, 6)->vsfNotes;
                     EXPECT_TRUE(click_cell(g, 1, 1, Qt::RightButton)) << "the note is not where a user can click it";
                 },
                 {}, [](FailureTable&, bool) { ui::script::answer(ui::vbYes); }});

    // "By class" on the students window linked to the school system's
    // export file: the year's note that the school's data was loaded is read
    // first, then the class picker comes (closed as a user closes it).
    {
        Row byClass{"students_by_class",
                    [](FailureTable& t) -> QWidget* {
                        basCV::bExportlink = -1;
                        QFile f(t.path(QStringLiteral("tarnwick.csv")));
                        f.open(QIODevice::WriteOnly);
                        f.write("S,1,101,Rua,Rua,Ana,Ana,,,,,,12\r\nC,1,12ENG\r\n");
                        f.close();
                        t.sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values "
                                             "('Locals loaded', 'Yes')"));
                        auto* w = new frmCVStudents;
                        w->Form_Load();
                        return t.keep(w);
                    },
                    [](QWidget* w) { click_shown(static_cast<frmCVStudents*>(w)->cmdClass); }};
        byClass.heldOnly = true;
        byClass.walked = true;
        r.push_back(byClass);

        // A class chosen in the picker and Proceed clicked: the class's
        // students not in the year yet are added once the picker has closed.
        Row import = byClass;
        import.name = "students_class_import";
        import.walked = false;
        import.open = [open = byClass.open](FailureTable& t) -> QWidget* {
            QWidget* w = open(t);
            QFile f(t.path(QStringLiteral("tarnwick.csv")));
            f.open(QIODevice::Append);
            f.write("S,3,103,Kahu,Kahu,Mere,Mere,,,,,,12\r\n");
            return w;
        };
        import.chooser = QStringLiteral("in_frmKelpKamar");
        import.choose = [](QWidget* d) {
            auto* f = static_cast<frmKelpKamar*>(d);
            EXPECT_TRUE(click_list_item(f->lstKamar, QStringLiteral("12"))) << "the class is not listed";
            click_shown(f->cmdDone[0]);
        };
        r.push_back(import);
    }

    // A cost centre's items on the expenditure overheads page (the
    // management page's centres are the students' costs, shown, not typed):
    // the item editor reads the year's settings as it opens from a click on
    // the centre's items; it is closed as a user closes it.
    {
        Row editor{"expenditure_item_editor",
                   [](FailureTable& t) -> QWidget* {
                       auto* w = new frmCVConfig;
                       w->Form_Load();
                       t.keep(w);
                       click_tab(w->vsiConfig, 2);
                       return w;
                   },
                   [](QWidget* w) {
                       QLineEdit* items = costs::ExpenditurePages::of(static_cast<frmCVConfig*>(w))->txtDetails[15];
                       EXPECT_TRUE(items->isVisible()) << "the centre's items are on a page not shown";
                       QTest::mouseClick(items, Qt::LeftButton);
                   }};
        editor.walked = true;
        r.push_back(editor);

        // An item added in the editor and Proceed clicked: the centre's
        // items, changed, are stored once the editor has closed.
        Row proceed = editor;
        proceed.name = "expenditure_item_added";
        proceed.walked = false;
        proceed.chooser = QStringLiteral("in_frmCVCosts");
        proceed.choose = [](QWidget* d) {
            auto* f = static_cast<frmCVCosts*>(d);
            int free = 1;
            while (free < f->vsfCosts->Rows() && !f->vsfCosts->TextMatrix(free, costs::colAmount).isEmpty())
                ++free;
            type_into_cell(f->vsfCosts, free, costs::colAmount, QStringLiteral("25"));
            type_into_cell(f->vsfCosts, free, costs::colDetail, QStringLiteral("Taxi"));
            click_shown(f->Command1[0]);
        };
        r.push_back(proceed);
    }

    // The main window's year menu: the table's year chosen from another
    // year's main window, as a user switches to it. The question comes
    // before the file is reached; once switched, the default-year question.
    r.push_back({"main_year_switch",
                 [](FailureTable& t) -> QWidget* {
                     const QString earlier = t.path(QStringLiteral("cv2015.mdb"));
                     if (QFile::exists(earlier))
                         t.use_database(earlier);
                     else
                         t.prepared_year(2015);
                     basCV::sPrefyear = QStringLiteral("2015");
                     frmCVMain* m = frmCVMain::create();
                     m->MDIForm_Load();
                     return t.keep(m);
                 },
                 [](QWidget* w) {
                     for (QAction* a : static_cast<frmCVMain*>(w)->dbases)
                         if (a->isVisible() && a->text() == QLatin1String("The 2016 database")) {
                             a->trigger();
                             return;
                         }
                     ADD_FAILURE() << "the year menu offers no 2016";
                 },
                 {},
                 [](FailureTable&, bool there) {
                     ui::script::answer(ui::vbYes);
                     if (there)
                         ui::script::answer(ui::vbNo);
                 }});

    // The logon: a user's logon and password typed, then Enter clicked.
    r.push_back({"logon",
                 [](FailureTable& t) -> QWidget* {
                     auto* w = new frmCVSplash;
                     w->Form_Load();
                     // The load chooses the year by the clock: the table's year is the one logged on to.
                     t.use_database(t.year_);
                     basCV::sPrefyear = QStringLiteral("2016");
                     t.keep(w);
                     w->Form_Activate();
                     QTest::keyClicks(w->txtLogon, QStringLiteral("admin"));
                     QTest::keyClicks(w->txtPassword, QStringLiteral("admin"));
                     return w;
                 },
                 [](QWidget* w) { click_shown(static_cast<frmCVSplash*>(w)->cmdEnter); }});
    return r;
}

// ------------------------------------------------------------ the walk

using testing_support::WorkWindow;
using testing_support::kWorkWindows;
using testing_support::work_window_named;

// The main window opened, and its button for the work window pressed.
QWidget* open_work_window(FailureTable& t, const WorkWindow& which)
{
    return testing_support::open_work_window(which, [&t](frmCVMain* m) { t.keep(m); });
}

// The controls left out, and the controls whose failure is known, by
// window and control (regular expressions over the names in a row's name),
// and the file's state ("" either), each with why.
struct Excused {
    const char* window;
    const char* control;
    const char* gone;
    const char* why;
};

// Controls that read and write nothing of the year file in the state named:
// with the file held by the other program they never wait for it. The
// state (in place of the file's) is a regular expression over the steps to
// the control, joined by "__", or "" for the states the walk stands in
// (its pages, rows chosen, the page filled); in every other state (the
// control pressed already, or another option of its group chosen) the
// control is pressed.
const Excused kTouchNoFile[] = {
#include "failure_table_touch_no_file.inc"
};

// Entries (a box left, a cell edited, a combo box's entry chosen) whose
// press, as the walk makes it, reads and writes nothing of the year file,
// each with why: a choice kept for a later Save, a search, a box whose
// store needs a record the state has none of. The state is a regular
// expression over the steps to the entry, joined by "__" ("" any). An
// entry the walk finds using no file and this list does not name is
// pressed by a row all the same, which fails: an entry whose store is taken
// away is not left out of the table without a word.
const Excused kEntryNoFile[] = {
#include "failure_table_entry_no_file.inc"
    {"", "", "", ""},   // the end: the list may be empty
};

// The entry of kEntryNoFile that names the entry in that state, or none.
const Excused* entry_no_file(const QString& window, const testing_support::Reached& e)
{
    const auto whole = [](const char* pattern, const QString& text) {
        return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)))
            .match(text)
            .hasMatch();
    };
    for (const Excused& n : kEntryNoFile)
        if (*n.window && whole(n.window, window) && whole(n.control, e.id) &&
            (!*n.gone || whole(n.gone, e.steps.join(QStringLiteral("__")))))
            return &n;
    return nullptr;
}

// Controls the walk reaches in a state where they cannot reach the year file
// (nothing chosen that the year holds, no file chosen, no copy elsewhere),
// each pressed in the table by the row written by hand that sets that state.
struct ByHand {
    const char* window;
    const char* control;
    const char* row;   // the row written by hand
    const char* why;
};
const ByHand kByHand[] = {
#include "failure_table_by_hand.inc"
};

// Notes a command gives by design before it reaches the year file, the same
// whatever the file's state: an OK that the user reads before the command
// goes on.
const char* const kNotesFirst[] = {
    // A designed form's Print: the form is the school's own, not the TEC's.
    "Please note that this form is NOT an official TEC form",
};

// KNOWN FAILURES: controls whose failure the table shows and whose mend is
// not here yet. Each row is skipped with its fault named; a row is taken
// off as its mend lands.
const Excused kKnownFailures[] = {
#include "failure_table_known_failures.inc"
    {"", "", "", ""},   // the end: the list may be empty
};

// States whose command, pressed again with the file back, has by design
// nothing new to show or store: its failure is checked in full there, its
// effect is not.
const Excused kNothingNew[] = {
#include "failure_table_nothing_new.inc"
};

// States whose typing the press, by design, does not store: kept for the
// window's own Save (or the record's, asked about as the user leaves it),
// or a search or filter that only chooses what is listed.
const Excused kTypingNotStored[] = {
#include "failure_table_typing_not_stored.inc"
};

// States whose press that works shows another record or page than the one
// it was pressed on, or what it found or made (no record of the file's
// own): the window it leaves is measured against the same window opened
// afresh and pressed so, not against the window as the steps open it.
// A list's row, a tab or an option button chosen are so without an entry.
const Excused kShowsAnother[] = {
#include "failure_table_shows_another.inc"
    {"", "", "", ""},
};

// States whose press deletes what the steps open the window on: where the
// steps no longer open it, there is nothing to measure the window against.
const Excused kDeletes[] = {
#include "failure_table_deletes.inc"
};

// States whose window, after the press that works, no window opened afresh
// can be measured against.
const Excused kWindowNotMeasured[] = {
#include "failure_table_window_not_measured.inc"
};

const Excused* listed(const Excused* begin, const Excused* end, const QString& window, const QString& control,
                      std::optional<Gone> gone = std::nullopt)
{
    for (const Excused* e = begin; e != end; ++e) {
        if (!*e->window)
            continue;
        const QRegularExpression w(QRegularExpression::anchoredPattern(QString::fromLatin1(e->window)));
        const QRegularExpression c(QRegularExpression::anchoredPattern(QString::fromLatin1(e->control)));
        const QString g = QString::fromLatin1(e->gone);
        if (gone && !g.isEmpty() && g != QLatin1String(*gone == Gone::Missing ? "missing" : "held"))
            continue;
        if (w.match(window).hasMatch() && c.match(control).hasMatch())
            return e;
    }
    return nullptr;
}

// Whether the control touches no file in the state it is reached in, by
// the entries of the touch-no-file list that name it.
bool touches_no_file_in(const QString& window, const testing_support::Reached& c)
{
    for (const Excused& e : kTouchNoFile) {
        if (!QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(e.window))).match(window).hasMatch() ||
            !QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(e.control))).match(c.id).hasMatch())
            continue;
        const QString state = QString::fromLatin1(e.gone);
        if (state.isEmpty() ? !c.again
                            : QRegularExpression(QRegularExpression::anchoredPattern(state))
                                  .match(c.steps.join(QStringLiteral("__")))
                                  .hasMatch())
            return true;
    }
    return false;
}

// The entry of the list of controls pressed by hand that names the control,
// or none.
const ByHand* by_hand(const QString& window, const QString& control)
{
    for (const ByHand& e : kByHand) {
        const QRegularExpression w(QRegularExpression::anchoredPattern(QString::fromLatin1(e.window)));
        const QRegularExpression c(QRegularExpression::anchoredPattern(QString::fromLatin1(e.control)));
        if (w.match(window).hasMatch() && c.match(control).hasMatch())
            return &e;
    }
    return nullptr;
}

// The row of a control the walk reached: the work window opened from the
// main window, the steps pressed, then the control.
Row walked_row(const WorkWindow& which, const QStringList& path, const QString& id)
{
    Row r;
    r.name = std::string(which.name) + "__" + (path + QStringList{id}).join(QStringLiteral("__")).toStdString();
    r.walked = true;
    r.id = id;
    // Inside a dialog: the window's steps up to the opener, the opener, the
    // dialog, the steps inside it.
    QStringList steps = path;
    QStringList outer = path;
    const auto at = std::find_if(path.begin(), path.end(), testing_support::is_dialog_step);
    if (at != path.end() && at != path.begin()) {
        const int i = int(at - path.begin());
        outer = path.mid(0, i - 1);
        steps = path.mid(i + 1);
        r.dialog = path[i];
        const QString opener = path[i - 1];
        r.opener = [opener](QWidget* w) {
            if (const auto c = testing_support::find_control(w, opener))
                testing_support::press(*c);
            else
                ADD_FAILURE() << opener.toStdString() << ", the dialog's opener, is not there to press";
        };
        r.inside = [steps](QWidget* d) {
            QString missing;
            if (!testing_support::replay(d, steps, &missing))
                ADD_FAILURE() << "in the dialog, " << missing.toStdString() << " is not there";
        };
    }
    r.open = [&which, steps = outer](FailureTable& t) -> QWidget* {
        QWidget* w = open_work_window(t, which);
        // A step that opens a dialog (the control pressed once already):
        // the dialog closed as a user closes it before going on.
        testing_support::DialogCloser closer;
        QString missing;
        if (w && !testing_support::replay(w, steps, &missing)) {
            ADD_FAILURE() << "on the way, " << missing.toStdString() << " is not there";
            return nullptr;
        }
        return w;
    };
    // The first press left another page in front (a preview, a record's
    // other tab, its panel closed): the steps pressed again from there, then
    // each tab in turn, the way back a user takes. The control's own press
    // that ends a state's steps is no way back to it: its page is.
    QStringList back = steps;
    while (!back.isEmpty() && back.last() == id)
        back.removeLast();
    r.reach = [back, id](QWidget* w) {
        using testing_support::find_control;
        if (find_control(w, id))
            return;
        testing_support::replay(w, back);
        QApplication::processEvents();
        for (const testing_support::Control& tab : testing_support::controls_in(w)) {
            if (!w || find_control(w, id))
                return;
            if (tab.kind != testing_support::Control::Kind::Tab)
                continue;
            testing_support::press(tab);
            QApplication::processEvents();
            if (!find_control(w, id))
                testing_support::replay(w, back);
            QApplication::processEvents();
        }
    };
    r.press = [id](QWidget* w) {
        auto c = testing_support::find_control(w, id);
        // A tab chosen already: the user goes to another and back.
        static const QRegularExpression tab(QStringLiteral("^(.*_tab)\\d+$"));
        if (const auto m = tab.match(id); !c && m.hasMatch()) {
            for (const testing_support::Control& other : testing_support::controls_in(w))
                if (other.id.startsWith(m.captured(1))) {
                    testing_support::press(other);
                    QApplication::processEvents();
                    break;
                }
            c = testing_support::find_control(w, id);
        }
        if (!c) {
            ADD_FAILURE() << id.toStdString() << " is not there to press";
            return;
        }
        testing_support::press(*c);
    };
    return r;
}

// The window a control is listed under: its work window's name, or the
// dialog's objectName for a control inside a dialog.
QString list_window(const QString& window, const QStringList& steps)
{
    for (const QString& s : steps)
        if (testing_support::is_dialog_step(s))
            return s.mid(3);
    return window;
}

// A fixture made for the walk, outside any test.
class Walker : public FailureTable {
public:
    void TestBody() override {}
};

// States pressed again that the listing leaves out, each with why: the
// walk reaches the control there, but its press there reaches no file
// (window, control, the steps to it as a regular expression, why).
const Excused kNotAgain[] = {
    {"students", "Command9_[0-3]", "Command8__Command9_[0-3]",
     "the photo's size buttons resize its box a step: nothing read or written"},
    {"students", "cmdSelectunit_0", ".*__vsfPlacementsO__cmdSelectunit_0",
     "pressed again with the standards picker up: the catalogue it read stays loaded, nothing read or written"},
    {"students", "vsfVisits", ".*__vsfPlacementsO__vsfVisits",
     "the visit's cell clicked again while it is open for editing: nothing read or written"},
    {"configuration", "cmdKillit", ".*__fill__cmdKillit",
     "deletes the provider chosen: its first press deleted the year's one provider, and none is left to choose"},
    {"utilities", "cmdEOY", "cmdYearend__cmdEOY",
     "the year rolled over, the work window closes: there is no second press in a row (opened again, the page "
     "tells the roll-over done before any press)"},
};

// The entry of kNotAgain that leaves out the state (its steps) of the
// control, or none.
const Excused* not_again(const QString& window, const QString& control, const QStringList& steps)
{
    const QString joined = steps.join(QStringLiteral("__"));
    for (const Excused& e : kNotAgain) {
        const auto whole = [](const char* pattern, const QString& text) {
            return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)))
                .match(text)
                .hasMatch();
        };
        if (whole(e.window, window) && whole(e.control, control) && whole(e.gone, joined))
            return &e;
    }
    return nullptr;
}

// What joins the states a row presses its control in again to its
// name: "window__steps__control__or_after__steps__or_after__steps".
const QString kAgain = QStringLiteral("__or_after__");

// The states (steps) the walk reaches a control in again where a user
// comes back to it, beyond the state it is first reached in (`first`):
// pressed a second time (where `twice`); with an entry of a list already shown (where the
// first state shows none); and after another control of its window, on the
// first state where the walk pressed one just before it, else anywhere.
// `states` are the steps of each state the walk reached the control in
// with its press using the file, in the walk's order; `kinds` the kinds of
// the controls the walk reached, by id.
std::vector<QStringList> again_states(const testing_support::Reached& first, const std::vector<QStringList>& states,
                                      const std::map<QString, testing_support::Control::Kind>& kinds, bool twice)
{
    using Kind = testing_support::Control::Kind;
    static const QRegularExpression tab(QStringLiteral("_tab\\d+$"));
    static const QRegularExpression row(QStringLiteral("_row\\d+$"));
    const auto kind_of = [&](const QString& step) -> std::optional<Kind> {
        const auto k = kinds.find(step);
        if (k != kinds.end())
            return k->second;
        if (row.match(step).hasMatch())
            return Kind::List;
        return std::nullopt;
    };
    const auto is_list = [&](const QString& step) { return kind_of(step) == Kind::List; };
    // Another control the user pressed: no tab, no page filled, no dialog,
    // no choice of a tick box or option button (a choice its own command
    // may store or put back).
    const auto another = [&](const QString& step) {
        const auto k = kind_of(step);
        return step != first.id && step != testing_support::kFill && !testing_support::is_dialog_step(step) &&
               !tab.match(step).hasMatch() && k != Kind::Tick && k != Kind::Option;
    };
    const QStringList& from = first.steps;
    std::vector<QStringList> out;
    const auto taken = [&](const QStringList& s) { return s == from || std::find(out.begin(), out.end(), s) != out.end(); };
    const auto next_to_first = [&](const QStringList& s) {
        return s.size() == from.size() + 1 && s.mid(0, from.size()) == from;
    };
    // Left out of the states pressed a second time, as no state of their
    // own: an entry edited a second time, which is in its first state
    // again (the press is an edit made anew); a tab, and an option button,
    // chosen already, which a click again leaves as it is.
    const bool entry = first.kind == Kind::Box || first.kind == Kind::Cell || first.kind == Kind::Combo;
    if (twice && first.kind != Kind::Tab && first.kind != Kind::Option && !entry)
        out.push_back(from + QStringList{first.id});
    if (std::none_of(from.begin(), from.end(), [&](const QString& s) { return s == testing_support::kFill || is_list(s); }))
        for (const QStringList& s : states)
            if (!taken(s) && next_to_first(s) && is_list(s.last()) && s.last() != first.id) {
                out.push_back(s);
                break;
            }
    const auto after = std::find_if(states.begin(), states.end(), [&](const QStringList& s) {
        return !taken(s) && next_to_first(s) && another(s.last());
    });
    if (after != states.end()) {
        out.push_back(*after);
    } else {
        // Anywhere else: on a page set as the first state sets it (filled)
        // where that one is; a command that reads what the page is set to
        // refuses on a page not set (a name asked for), before the file.
        const bool filled = from.contains(testing_support::kFill);
        for (const QStringList& s : states)
            if (!taken(s) && !s.isEmpty() && another(s.last()) && (!filled || s.contains(testing_support::kFill))) {
                out.push_back(s);
                break;
            }
    }
    return out;
}

// Every control of every work window, with the year file there.
std::vector<std::tuple<Row, Gone>> walked_cases()
{
    std::vector<std::tuple<Row, Gone>> out;
    std::set<std::string> names;
    Walker t;
    t.SetUp();
    ui::script::set_unanswered_handler(nullptr);
    // The commands whose press used the year file, as the walk pressed them
    // (list window and control), and those of them the table presses; and
    // the states the walk reached those in (list window, steps and
    // control), and those of them the table presses.
    std::set<std::pair<QString, QString>> usingAll;
    std::set<std::pair<QString, QString>> pressedAll;
    std::set<std::pair<QString, QString>> statesUsing;
    std::set<std::pair<QString, QString>> firstPressed;
    std::set<std::pair<QString, QString>> againPressed;
    const bool tells = qEnvironmentVariableIsSet("CORVALE_WALK_TELLS");
    for (const WorkWindow& which : kWorkWindows) {
        std::set<std::pair<QString, QString>> using_;
        std::set<std::pair<QString, QString>> pressedHere;
        bool holds = false;
        std::vector<testing_support::Reached> noFile;
        const auto reached = testing_support::walk(
            [&]() -> QWidget* {
                QWidget* w = open_work_window(t, which);
                holds = basCV::iDbusers > 0;
                return w;
            },
            [&] {
                t.window_.reset();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            },
            t.year_, [] { return basCV::iDbusers > 0; }, &noFile);
        // The entries whose press used no file: each named with why, or
        // pressed by a row of its own (with the file away it waits for
        // nothing and tells nothing, and the row fails).
        for (const testing_support::Reached& e : noFile) {
            const QString window = list_window(QString::fromLatin1(which.name), e.steps);
            const Excused* named = entry_no_file(window, e);
            if (tells)
                std::fprintf(stderr, "entry using no file: %s %s %s%s%s\n", qPrintable(window),
                             qPrintable(e.steps.join(QStringLiteral(" > "))), qPrintable(e.id),
                             named ? ": " : " (named in no list: pressed by a row)", named ? named->why : "");
            if (named)
                continue;
            Row r = walked_row(which, e.steps, e.id);
            if (!names.insert(r.name).second)
                continue;
            r.heldOnly = holds || e.inUse;
            if (!r.heldOnly)
                out.emplace_back(r, Gone::Missing);
            out.emplace_back(r, Gone::Held);
        }
        // The states each control that uses the file is reached in, in the
        // walk's order, and the kinds of the controls, by id.
        std::map<std::pair<QString, QString>, std::vector<QStringList>> statesOf;
        std::map<QString, testing_support::Control::Kind> kinds;
        for (const testing_support::Reached& c : reached) {
            kinds.emplace(c.id, c.kind);
            if (!c.usesFile)
                continue;
            const QString window = list_window(QString::fromLatin1(which.name), c.steps);
            auto& states = statesOf[{window, c.id}];
            if (std::find(states.begin(), states.end(), c.steps) == states.end())
                states.push_back(c.steps);
            statesUsing.insert({window, (c.steps + QStringList{c.id}).join(QStringLiteral("__"))});
        }
        for (const testing_support::Reached& c : reached) {
            const QString window = list_window(QString::fromLatin1(which.name), c.steps);
            const Excused* untouched = listed(std::begin(kTouchNoFile), std::end(kTouchNoFile), window, c.id);
            const bool pressedByHand = by_hand(window, c.id);
            // A control is pressed in the state the walk first reaches it
            // in, and again once a tab of the page it showed was chosen; a
            // control that touches no file in the states the walk stands in
            // is pressed in the states it makes itself.
            bool pressed = false;
            if (pressedByHand)
                pressed = false;
            else if (untouched)
                pressed = !touches_no_file_in(window, c);
            else
                pressed = c.first || (!c.again && c.steps.size() > 1 && c.steps.mid(0, c.steps.size() - 1).contains(c.id) &&
                                      c.steps.last().contains(QStringLiteral("_tab")));
            // A control left to a row written by hand uses the file in the
            // state that row sets, which the walk does not reach.
            if (c.usesFile || pressedByHand) {
                using_.insert({window, c.id});
                if (pressed || pressedByHand)
                    pressedHere.insert({window, c.id});
            }
            if (tells)
                std::fprintf(stderr, "reached: %s %s %s%s%s%s%s\n", qPrintable(window),
                             qPrintable(c.steps.join(QStringLiteral(" > "))), qPrintable(c.id),
                             c.usesFile ? " [file]" : "", c.first ? " [first]" : "", c.again ? " [again]" : "",
                             pressed          ? ""
                             : untouched      ? " (touches no file)"
                             : pressedByHand  ? " (pressed by hand)"
                                              : " (pressed in another state)");
            if (!pressed)
                continue;
            Row r = walked_row(which, c.steps, c.id);
            // A state reached twice (a page that ends with the control, the
            // control pressed again on it) is one row.
            if (!names.insert(r.name).second)
                continue;
            if (c.usesFile)
                firstPressed.insert({window, (c.steps + QStringList{c.id}).join(QStringLiteral("__"))});
            // A window that keeps the year file open sees no file taken away.
            r.heldOnly = holds || c.inUse;
            // The states a user comes back to the control in, each pressed
            // after the first in the same test, in each of the row's modes:
            // the file missing (where the window lets it go) and held.
            Row first = r;
            // A control inside a dialog other than an entry is not pressed
            // by the walk, which cannot tell whether it uses the file: it is
            // pressed again all the same. A button of a dialog is not pressed
            // a second time in a row: its first press, with the file there,
            // may open a dialog of its own the walk never saw (a pick list),
            // which nothing would answer; a list is (an entry clicked while
            // another is shown).
            const bool inDialog = std::any_of(c.steps.begin(), c.steps.end(), testing_support::is_dialog_step);
            const bool twice = c.usesFile || c.kind == testing_support::Control::Kind::List;
            if (c.first && (c.usesFile || inDialog) && !untouched)
                for (const QStringList& steps : again_states(c, statesOf[{window, c.id}], kinds, twice)) {
                    if (const Excused* left = not_again(window, c.id, steps)) {
                        if (tells)
                            std::fprintf(stderr, "again, left out: %s %s %s: %s\n", qPrintable(window),
                                         qPrintable(steps.join(QStringLiteral(" > "))), qPrintable(c.id), left->why);
                        continue;
                    }
                    first.again.push_back(walked_row(which, steps, c.id));
                    first.name += (kAgain + steps.join(QStringLiteral("__"))).toStdString();
                    againPressed.insert({window, (steps + QStringList{c.id}).join(QStringLiteral("__"))});
                    if (tells)
                        std::fprintf(stderr, "again: %s %s %s\n", qPrintable(window),
                                     qPrintable(steps.join(QStringLiteral(" > "))), qPrintable(c.id));
                }
            if (!holds)
                out.emplace_back(first, Gone::Missing);
            out.emplace_back(first, Gone::Held);
        }
        if (tells) {
            std::fprintf(stderr, "commands using the year file, %s (its dialogs included): %d, pressed by the table: %d\n",
                         which.name, int(using_.size()), int(pressedHere.size()));
            for (const auto& [window, id] : using_)
                if (!pressedHere.count({window, id}))
                    std::fprintf(stderr, "  not pressed: %s %s\n", qPrintable(window), qPrintable(id));
        }
        usingAll.insert(using_.begin(), using_.end());
        pressedAll.insert(pressedHere.begin(), pressedHere.end());
    }
    if (tells) {
        std::fprintf(stderr, "commands using the year file, every work window: %d, pressed by the table: %d\n",
                     int(usingAll.size()), int(pressedAll.size()));
        std::set<std::pair<QString, QString>> pressed = firstPressed;
        pressed.insert(againPressed.begin(), againPressed.end());
        int walkedPressed = 0;
        int againWalked = 0;
        for (const auto& state : pressed)
            walkedPressed += statesUsing.count(state) ? 1 : 0;
        for (const auto& state : againPressed)
            againWalked += statesUsing.count(state) ? 1 : 0;
        std::fprintf(stderr,
                     "states the walk reached a command in that used the year file: %d, pressed by the table: %d; "
                     "first states pressed: %d; states pressed again: %d (%d of them states the walk stood in)\n",
                     int(statesUsing.size()), walkedPressed, int(firstPressed.size()), int(againPressed.size()),
                     againWalked);
    }
    t.TearDown();
    return out;
}

// The one row a test run names ("window__step__...__control_file_held",
// and the states it is pressed in again after "__or_after__"), without
// walking: the run of a single row stays quick.
std::optional<std::tuple<Row, Gone>> named_case(const std::string& filter)
{
    QString name = QString::fromStdString(filter).section(QLatin1Char('/'), -1);
    Gone gone = Gone::Held;
    if (name.endsWith(QStringLiteral("_file_missing")))
        gone = Gone::Missing;
    else if (!name.endsWith(QStringLiteral("_file_held")))
        return std::nullopt;
    name.chop(gone == Gone::Missing ? 13 : 10);
    QStringList again = name.split(kAgain);
    QStringList parts = again.takeFirst().split(QStringLiteral("__"));
    const WorkWindow* which = parts.size() >= 2 ? work_window_named(parts.takeFirst()) : nullptr;
    if (!which)
        return std::nullopt;
    const QString id = parts.takeLast();
    Row row = walked_row(*which, parts, id);
    for (const QString& steps : again) {
        row.again.push_back(walked_row(*which, steps.split(QStringLiteral("__")), id));
        row.name += (kAgain + steps).toStdString();
    }
    return std::make_tuple(row, gone);
}

// The name of a row's test in one of its modes.
std::string case_name(const Row& row, Gone gone)
{
    return row.name + (gone == Gone::Missing ? "_file_missing" : "_file_held");
}

}  // namespace

// The list of the walked rows' test names, one a line, as the build takes it
// from failure_table_rows.txt.
extern const char kFailureTableRows[];

namespace {

// The walked rows' test names the list holds.
std::vector<std::string> listed_rows()
{
    std::vector<std::string> out;
    for (const QString& line : QString::fromUtf8(kFailureTableRows).split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')))
            out.push_back(name.toStdString());
    }
    return out;
}

std::vector<std::tuple<Row, Gone>> cases()
{
    std::vector<std::tuple<Row, Gone>> out;
    for (const Row& r : rows()) {
        if (!r.heldOnly)
            out.emplace_back(r, Gone::Missing);
        out.emplace_back(r, Gone::Held);
    }
    // One test named by itself (as ctest runs each): that row alone.
    const std::string filter = GTEST_FLAG_GET(filter);
    if (filter.find_first_of("*?:-") == std::string::npos) {
        if (filter.find("__") == std::string::npos)
            return out;
        if (auto one = named_case(filter))
            return {*one};
    }
    // The walked rows, as listed (a name that names no row is told by
    // FailureTableRows).
    for (const std::string& name : listed_rows())
        if (auto one = named_case(name))
            out.push_back(std::move(*one));
    return out;
}

std::string row_name(const ::testing::TestParamInfo<std::tuple<Row, Gone>>& info)
{
    return case_name(std::get<0>(info.param), std::get<1>(info.param));
}

// The cells of a grid as shown_state() gives them: rows by line, cells by '|'.
std::vector<QStringList> grid_cells(const QString& value)
{
    std::vector<QStringList> out;
    for (const QString& row : value.split(QLatin1Char('\n')))
        out.push_back(row.split(QLatin1Char('|')));
    return out;
}

// Whether what a widget shows (`now`) differs from what the file gives
// (`file`) only by what the user typed or chose there: a box's text, an
// editable combo box's entry (its list as the file gives it), or a grid's
// cells, each as the user's keys left it.
bool only_typed(const testing_support::Shown& file, const testing_support::Shown& now,
                const testing_support::Typing::At& typed)
{
    if (!now.visible)
        return false;
    if (!typed.cells.empty()) {
        const auto f = grid_cells(file.value);
        const auto n = grid_cells(now.value);
        if (f.size() != n.size())
            return false;
        for (size_t r = 0; r < n.size(); ++r) {
            if (f[r].size() != n[r].size())
                return false;
            for (qsizetype c = 0; c < n[r].size(); ++c) {
                if (f[r][c] == n[r][c])
                    continue;
                const auto t = typed.cells.find({int(r), int(c)});
                if (t == typed.cells.end() || t->second != n[r][c])
                    return false;
            }
        }
        return true;
    }
    if (!typed.text || !now.editable)
        return false;
    // A combo box: its entry, then " of " and its list, which must be the
    // list the file gives.
    if (typed.combo) {
        const QString entry = *typed.text + QStringLiteral(" of ");
        return now.value.startsWith(entry) && file.value.endsWith(now.value.mid(entry.size() - 4));
    }
    return now.value == *typed.text;
}

// What a user could see change: the year file's rows, the controls shown,
// the texts shown (each by its widget, a grid's by its cell), the windows
// open, the files in the program folder, and the documents completed.
struct Seen {
    QByteArray rows;
    QStringList controls;
    std::map<QString, QString> texts;
    QStringList windows;
    QStringList files;
    int documents = 0;
};

QString text_key(const QWidget* w) { return QString::number(quintptr(w)); }
QString cell_key(const QWidget* grid, int row, int col)
{
    return QStringLiteral("%1 %2 %3").arg(quintptr(grid)).arg(row).arg(col);
}

Seen seen_now(FailureTable& t, QWidget* w)
{
    Seen s;
    QProcess dump;
    dump.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), t.year_, QStringLiteral(".dump")});
    dump.waitForFinished(30000);
    s.rows = QCryptographicHash::hash(dump.readAllStandardOutput(), QCryptographicHash::Sha1);
    if (w) {
        for (const testing_support::Control& c : testing_support::controls_in(w))
            s.controls << c.id;
        for (QLabel* l : w->findChildren<QLabel*>())
            s.texts[text_key(l)] = l->text();
        for (QListWidget* l : w->findChildren<QListWidget*>()) {
            QStringList rows;
            for (int i = 0; i < l->count(); ++i)
                rows << l->item(i)->text();
            s.texts[text_key(l)] = rows.join(QLatin1Char('\n'));
        }
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->isVisible())
                s.texts[text_key(e)] = e->text();
        // The entry a combo box shows chosen.
        for (QComboBox* c : w->findChildren<QComboBox*>())
            if (c->isVisible())
                s.texts[text_key(c)] = c->currentText();
        for (ui::FlexGrid* g : w->findChildren<ui::FlexGrid*>()) {
            if (!g->isVisible())
                continue;
            s.texts[text_key(g)] = QStringLiteral("%1 by %2").arg(g->Rows()).arg(g->Cols());
            for (int r = 0; r < g->Rows(); ++r)
                for (int c = 0; c < g->Cols(); ++c)
                    s.texts[cell_key(g, r, c)] = g->TextMatrix(r, c);
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            s.windows << QString::fromLatin1(top->metaObject()->className()) + top->objectName();
    if (frmCVMain* m = frmCVMain::instance())
        for (QMdiSubWindow* sub : m->mdi->subWindowList())
            if (sub->widget())
                s.windows << sub->widget()->objectName();
    s.windows.sort();
    QDirIterator files(t.path(QString()), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString f = files.next();
        if (!f.startsWith(t.year_))
            if (QFile file(f); file.open(QIODevice::ReadOnly))
                s.files << f + QLatin1Char(' ') +
                               QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }
    s.files.sort();
    s.documents = print::documents_ended();
    return s;
}

// What a look shows once the user's own typing and choices in the window
// (`typed`) are taken back to what the earlier look showed there: what the
// command itself changed.
Seen without_typing(Seen now, const Seen& before, QWidget* w, const testing_support::Typing& typed)
{
    const auto back = [&](const QString& key, const QString& text) {
        const auto shown = now.texts.find(key);
        if (shown == now.texts.end() || shown->second != text)
            return;
        const auto was = before.texts.find(key);
        if (was == before.texts.end())
            now.texts.erase(shown);
        else
            shown->second = was->second;
    };
    if (!w)
        return now;
    for (QWidget* box : w->findChildren<QWidget*>()) {
        if (const auto text = typed.in(box)) {
            back(text_key(box), *text);
            // An editable combo box's entry stands in its own box too.
            if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
                back(text_key(combo->lineEdit()), *text);
        }
        for (const auto& [cell, text] : typed.cells(box))
            back(cell_key(box, cell.first, cell.second), text);
    }
    return now;
}

// What changed between two looks, named for the test's message.
QStringList changes(const Seen& a, const Seen& b)
{
    QStringList out;
    if (a.rows != b.rows)
        out << QStringLiteral("rows written");
    if (a.controls != b.controls)
        out << QStringLiteral("controls shown");
    if (a.texts != b.texts)
        out << QStringLiteral("texts shown");
    if (a.windows != b.windows)
        out << QStringLiteral("windows shown");
    if (a.files != b.files)
        out << QStringLiteral("files written");
    if (a.documents != b.documents)
        out << QStringLiteral("a document composed");
    return out;
}

// The entry of the known failures that names the row's state (a row
// written by hand by its name, a walked row by its steps to the control),
// or none.
const Excused* state_listed(const Excused* begin, const Excused* end, const Row& row, Gone gone)
{
    const QString name = QString::fromStdString(row.name).section(kAgain, 0, 0);
    if (!row.walked)
        return listed(begin, end, QStringLiteral("by_hand"), name, gone);
    const QString window = list_window(name.section(QStringLiteral("__"), 0, 0), name.split(QStringLiteral("__")));
    return listed(begin, end, window, name.section(QStringLiteral("__"), 1), gone);
}

// Widgets that show a figure counted from what the user typed in the
// state named (the window's own total of the boxes as they stand): after a
// failed press they follow the typing the box keeps, not the file.
struct FollowsTyping {
    const char* window;
    const char* control;   // the steps to the control, as in the lists above
    const char* widgets;   // a regular expression over the widgets' names
    const char* why;
};
const FollowsTyping kFollowTyping[] = {
    {"configuration", "vsiConfig_tab3__txtIncome_0|vsiConfig_tab3__txtIncome_1", "/lblTotals_[2-4]$",
     "the totals beside the income boxes (funding, expenditure, balance) add up what the boxes show, the typed "
     "income included, which the box keeps to be stored the next time it is left"},
};

// Widgets that, by design, are not kept in step with the file by the press
// that works in the state named: shown as they were until the window counts
// or reads them again.
const FollowsTyping kNotInStep[] = {
    {"by_hand|configuration", "config_provider_save|vsiConfig_tab1__lstPopups_row1__fill__txtProvider1", "/txtProvider2$",
     "the location box left empty is stored as the number its text begins with, none (0), which the page shows "
     "as the provider is chosen again; the box keeps what the user left in it"},
    {"students", "vsfpickkids__vsfPlacementsO__(cmdSaveplacement|Command6)|fill__cmdPrint", "/vsfPlacements$",
     "the placements grid's hidden columns take what the placement's save writes into its row (the Withdrawn "
     "column's 0 or 1, a new placement's duration and times), where the grid filled from the file fills others; "
     "\"Print a document\" stores the placement the fill typed, on Yes to its question, with that save"},
    {"by_hand", "courses_standards_add", "/vsfCourseunits$",
     "a standard added from the picker shows its cost cell empty as added; the course's standards hold the cost 0 "
     "for it, which the course shown again shows as 0.00"},
};

// Whether an entry of the list names the widget in the row's state (a row
// written by hand under "by_hand" and its name, a walked row by its window
// and the steps to its control).
bool widget_listed(const FollowsTyping* begin, const FollowsTyping* end, const Row& row, const QString& where)
{
    const QString name = QString::fromStdString(row.name).section(kAgain, 0, 0);
    const QString window = row.walked ? list_window(name.section(QStringLiteral("__"), 0, 0), name.split(QStringLiteral("__")))
                                      : QStringLiteral("by_hand");
    const QString control = row.walked ? name.section(QStringLiteral("__"), 1) : name;
    const auto whole = [](const char* pattern, const QString& text) {
        return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern))).match(text).hasMatch();
    };
    return std::any_of(begin, end, [&](const FollowsTyping& e) {
        return whole(e.window, window) && whole(e.control, control) &&
               QRegularExpression(QString::fromLatin1(e.widgets)).match(where).hasMatch();
    });
}

const Excused* known_failure(const Row& row, Gone gone)
{
    return state_listed(std::begin(kKnownFailures), std::end(kKnownFailures), row, gone);
}

TEST_P(FailureTable, OneClearFailureThenWorksOnceTheFileIsBack)
{
    run_with_again(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

void FailureTable::run_with_again(const Row& row, Gone gone)
{
    // CORVALE_TABLE_KNOWN set runs the known failures too, to see which
    // mends have landed.
    const bool runKnown = qEnvironmentVariableIsSet("CORVALE_TABLE_KNOWN");
    // The states the user comes back to the control in are each pressed
    // from the year as it was set up.
    QByteArray year;
    if (!row.again.empty())
        if (QFile f(year_); f.open(QIODevice::ReadOnly))
            year = f.readAll();
    QStringList skipped;
    const Excused* e = known_failure(row, gone);
    QPointer<QWidget> pressed;
    if (e && !runKnown) {
        skipped << QString::fromStdString(row.name).section(kAgain, 0, 0) + QStringLiteral(": ") +
                   QString::fromLatin1(e->why);
    } else {
        run_case(row, gone);
        pressed = lastWindow_;
    }
    const std::string secondTime = QString::fromStdString(row.name).section(kAgain, 0, 0).toStdString() + "__" +
                                   row.id.toStdString();
    for (const Row& state : row.again) {
        if (const Excused* again = known_failure(state, gone); again && !runKnown) {
            skipped << QString::fromStdString(state.name) + QStringLiteral(": ") + QString::fromLatin1(again->why);
            continue;
        }
        // Pressed a second time: in the window the row has just pressed it
        // in, the file back, as the user goes on in it.
        QPointer<QWidget> on = state.name == secondTime ? pressed : nullptr;
        pressed = nullptr;
        if (!on) {
            window_.reset();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(basCV::iDbusers, 0) << "the year file is still in use";
            if (QFile f(year_); f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(year);
        }
        run_again(state, gone, on);
    }
    if (!skipped.isEmpty()) {
        if (int(skipped.size()) == 1 + int(row.again.size()))
            GTEST_SKIP() << "known fault: " << skipped.join(QStringLiteral("\n")).toStdString();
        std::fprintf(stderr, "known fault, not run: %s\n", qPrintable(skipped.join(QStringLiteral("\n"))));
    }
}

void FailureTable::run_again(const Row& state, Gone gone, QWidget* on)
{
    ::testing::TestPartResultArray failures;
    further_ = true;
    usedFile_ = true;
    {
        const ::testing::ScopedFakeTestPartResultReporter catching(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        if (on) {
            start_row(state);
            run_row(state, gone, on, nullptr);
            check_page(state);
        } else {
            run_case(state, gone);
        }
    }
    further_ = false;
    for (int i = 0; i < failures.size(); ++i) {
        const ::testing::TestPartResult& f = failures.GetTestPartResult(i);
        if (f.failed())
            ADD_FAILURE_AT(f.file_name() ? f.file_name() : __FILE__, f.line_number())
                << "pressed again in the state " << state.name << ":\n"
                << f.message();
    }
    // A state the listing names is one the walk reached the command in
    // with its press using the file: one the row cannot press so is no
    // state of the table's at all, and the listing that named it is wrong.
    EXPECT_TRUE(usedFile_) << "pressed again in the state " << state.name
                           << ": listed, and not pressed there (the control is not shown there, or its press with "
                              "the file back used no file)";
}

bool FailureTable::in_dialog(const Row& row, QWidget* w, const std::function<void(QWidget*)>& inside)
{
    ui::script::agree(QStringLiteral("Walk"));
    bool ran = false;
    QTimer wait;
    wait.setInterval(5);
    QObject::connect(&wait, &QTimer::timeout, [&] {
        QPointer<QWidget> d = QApplication::activeModalWidget();
        if (!d || !testing_support::program_dialog(d))
            return;
        // Another dialog in its place would hold the row for ever.
        if (testing_support::dialog_step(d) != row.dialog) {
            ADD_FAILURE() << "opened " << d->objectName().toStdString() << " in place of " << row.dialog.toStdString();
            testing_support::close_dialog(d);
            return;
        }
        wait.stop();
        ran = true;
        EXPECT_TRUE(reports_.isEmpty()) << "opening the dialog: " << reports_.join(QLatin1Char('\n')).toStdString();
        reports_.clear();
        ui::script::clear_shown();
        row.inside(d);
        QApplication::processEvents();
        if (d)
            inside(d);
        ui::script::agree(QStringLiteral("Walk"));
        // Left as a user leaves it: what the row typed there and did not
        // store is let go, No answered to the question that offers it.
        ui::script::watch([this](const ui::Shown& shown) {
            watcher_(shown);
            if (shown.kind == ui::Shown::Kind::Message && shown.prompt.startsWith(QLatin1String("Save changes")))
                ui::script::answer(ui::vbNo);
        });
        EXPECT_TRUE(testing_support::close_dialog(d)) << "the dialog would not close";
        ui::script::watch(watcher_);
    });
    wait.start();
    row.opener(w);
    QApplication::processEvents();
    wait.stop();
    // A dialog the row left open (another over it, or one that would not go)
    // fails the row, and is closed so the test ends.
    for (int n = 0; n < 5 && QApplication::activeModalWidget(); ++n) {
        ADD_FAILURE() << "left open: " << QApplication::activeModalWidget()->objectName().toStdString();
        testing_support::close_dialog(QApplication::activeModalWidget());
    }
    ui::script::agree(QString());
    return ran;
}

void FailureTable::press_row(const Row& row, QWidget* w, const std::function<void()>& away)
{
    if (row.chooser.isEmpty()) {
        if (away)
            away();
        row.press(w);
        return;
    }
    bool came = false;
    QTimer wait;
    wait.setInterval(5);
    QObject::connect(&wait, &QTimer::timeout, [&] {
        // Another modal window (the dialog the row works in) is waited past.
        QWidget* d = QApplication::activeModalWidget();
        if (!d || !testing_support::program_dialog(d) || testing_support::dialog_step(d) != row.chooser)
            return;
        wait.stop();
        came = true;
        if (away)
            away();
        row.choose(d);
    });
    wait.start();
    row.press(w);
    wait.stop();
    EXPECT_TRUE(came) << row.chooser.toStdString() << " did not open";
}

testing_support::ShownState FailureTable::fresh_state(const Row& row, testing_support::ShownState* opened,
                                                      bool reopen, bool* reached)
{
    testing_support::ShownState out;
    // What opening and pressing write (a row the command adds) the row's own
    // opening and presses write again: the year is put back as it was
    // after, its time of change with it (a window shows that time to the
    // second).
    QByteArray year;
    const QDateTime changed = QFileInfo(year_).fileTime(QFileDevice::FileModificationTime);
    if (QFile f(year_); f.open(QIODevice::ReadOnly))
        year = f.readAll();
    const auto pressed = [&](QWidget* in) {
        std::optional<testing_support::DialogCloser> closer;
        if (row.walked) {
            ui::script::agree(QStringLiteral("Walk"));
            closer.emplace();
            closer->spare(in);
        }
        if (row.answers)
            row.answers(*this, true);
        if (row.reach)
            row.reach(in);
        if (opened)
            *opened = testing_support::shown_state(in);
        press_row(row, in, {});
        QApplication::processEvents();
        out = testing_support::shown_state(in);
        ui::script::end();
        ui::script::begin(unanswered_);
    };
    QPointer<QWidget> w;
    {
        ::testing::TestPartResultArray failures;
        std::optional<::testing::ScopedFakeTestPartResultReporter> catching;
        if (reached)
            catching.emplace(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        reopening_ = reopen;
        const auto setUpAgain = qScopeGuard([] { reopening_ = false; });
        bool ok = true;
        try {
            w = row.open(*this);
            if (w && row.dialog.isEmpty())
                pressed(w);
            else if (w)
                ok = in_dialog(row, w, pressed);
        } catch (const std::exception&) {
            if (!reached)
                throw;
            ok = false;
        }
        ok = ok && w;
        for (int i = 0; i < failures.size(); ++i)
            ok = ok && !failures.GetTestPartResult(i).failed();
        if (reached)
            *reached = ok;
    }
    window_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QFile f(year_); basCV::iDbusers == 0 && !year.isEmpty() && f.open(QIODevice::ReadWrite)) {
        if (f.readAll() != year) {
            f.resize(0);
            f.seek(0);
            f.write(year);
            f.flush();
        }
        f.setFileTime(changed, QFileDevice::FileModificationTime);
    }
    EXPECT_TRUE(reports_.isEmpty()) << "opened afresh and pressed: " << reports_.join(QLatin1Char('\n')).toStdString();
    reports_.clear();
    told_.clear();
    ui::script::clear_shown();
    return out;
}

// The widgets `now` shows that `was` did not: a page brought forward.
std::set<QString> newly_shown(const testing_support::ShownState& was, const testing_support::ShownState& now)
{
    std::set<QString> out;
    for (const auto& [where, shown] : now) {
        const auto before = was.find(where);
        if (shown.visible && (before == was.end() || !before->second.visible))
            out.insert(where);
    }
    return out;
}

// The part of a state that those widgets make, or the rest of it.
testing_support::ShownState part_of(const testing_support::ShownState& state, const std::set<QString>& names,
                                    bool inside)
{
    testing_support::ShownState out;
    for (const auto& [where, shown] : state)
        if (names.count(where) == (inside ? 1u : 0u))
            out.emplace(where, shown);
    return out;
}

void FailureTable::start_row(const Row& row)
{
    qDeleteAll(rowLife_.children());
    walked_ = row.walked;
    pageShown_.reset();
    worked_.reset();
    lastWindow_ = nullptr;
    reports_.clear();
    told_.clear();
    beside_.clear();
    ui::script::end();
    ui::script::begin(unanswered_);
    ui::script::watch(watcher_);
}

void FailureTable::run_case(const Row& row, Gone gone)
{
    start_row(row);
    const auto rowEnds = qScopeGuard([this] { qDeleteAll(rowLife_.children()); });
    // The window as the file gives it, opened by the row's steps: what
    // every press of the row is measured against.
    QPointer<QWidget> w = row.open(*this);
    ASSERT_TRUE(w);
    ASSERT_TRUE(reports_.isEmpty()) << "opening: " << reports_.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(ui::script::pending(), 0) << "opening left answers unused";
    if (row.dialog.isEmpty()) {
        run_row(row, gone, w, nullptr);
        lastWindow_ = w;
        if (row.settled && !HasFatalFailure())
            row.settled(*this, w);
    } else {
        // Inside a dialog: its opener pressed with the file there, and the
        // row run while the dialog is up, inside its own loop; then the
        // dialog closed as a user closes it.
        const bool ran = in_dialog(row, w, [&](QWidget* d) { run_row(row, gone, d, d); });
        EXPECT_TRUE(ran) << row.dialog.toStdString() << " did not open";
        ASSERT_TRUE(w) << "the window is gone";
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    check_page(row);
}

void FailureTable::check_page(const Row& row)
{
    // The failed press brought another page forward: it must show what
    // the file holds, as the same page opened afresh by the same press
    // with the file there shows it (only what the user typed kept).
    if (!pageShown_ && !worked_)
        return;
    // One window opened afresh serves both measures: on the file as the
    // press left it, the row's set-up left out, where the press stays on
    // the record it was pressed on; set up and pressed again where it
    // shows another (the one it shows is the one it shows pressed so).
    lastWindow_ = nullptr;
    window_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool another = worked_ && shows_another(row, *worked_);
    testing_support::ShownState opened;
    bool reached = true;
    const testing_support::ShownState pressed =
        fresh_state(row, &opened, worked_ && !another, worked_ ? &reached : nullptr);
    if (worked_) {
        // A press that deleted what the steps open the window on leaves
        // nothing to open afresh: the rest of the window is not measured.
        EXPECT_TRUE(reached || another || state_listed(std::begin(kDeletes), std::end(kDeletes), row, worked_->gone))
            << "with the file back, the press that worked left a year file the row's steps no longer open the "
               "window on";
        if (reached)
            check_worked(row, opened, pressed);
    }
    if (pageShown_ && reached) {
        const testing_support::ShownState page = part_of(pressed, pageShown_->names, true);
        const QStringList wrong = testing_support::shown_differences(
            page, pageShown_->state,
            [&](const QString& where, const testing_support::Shown& file, const testing_support::Shown& now) {
                const auto typed = pageShown_->typed.find(where);
                return typed != pageShown_->typed.end() && only_typed(file, now, typed->second);
            });
        EXPECT_TRUE(wrong.isEmpty()) << "with the file back, the page the failed press brought forward shows what "
                                        "the file does not hold (as the page opened afresh with the file there "
                                        "shows it):\n"
                                     << wrong.join(QLatin1Char('\n')).toStdString();
    }
}

// Whether the file's text and the typed one are the same entry: the same
// text, or the same figure as the window shows a stored amount ("25" typed,
// "25.00" read back).
bool same_entry(const QString& file, const QString& typed)
{
    if (file == typed)
        return true;
    bool a = false;
    bool b = false;
    const double x = file.toDouble(&a);
    const double y = typed.toDouble(&b);
    return a && b && x == y;
}

// Whether some widget of `now` lists or shows that text (a list's row, a
// grid's cell, a combo box's entry, a box's or label's text) where it did
// not in `was`.
bool newly_listed(const testing_support::ShownState& was, const testing_support::ShownState& now, const QString& text)
{
    static const QRegularExpression parts(QStringLiteral("[\n|]"));
    if (text.isEmpty())
        return false;
    for (const auto& [where, shown] : now) {
        if (!shown.value.split(parts).contains(text))
            continue;
        const auto before = was.find(where);
        if (before == was.end() || !before->second.value.split(parts).contains(text))
            return true;
    }
    return false;
}

void FailureTable::check_worked(const Row& row, const testing_support::ShownState& opened,
                                const testing_support::ShownState& pressed)
{
    check_rest(row, opened, pressed);
    // Told or asked something: the typing refused with a word to the user.
    // Typing no press stores (kept for a Save, a search) is left out.
    const Worked& worked = *worked_;
    if (worked.typed.empty())
        return;
    if (worked.told || state_listed(std::begin(kTypingNotStored), std::end(kTypingNotStored), row, worked.gone))
        return;
    QStringList wrong;
    for (const auto& [where, typed] : worked.typed) {
        const auto at = worked.after.find(where);
        if (at == worked.after.end() || !at->second.visible)
            continue;
        const QString now = at->second.value;
        const auto file = opened.find(where);
        const QString read = file == opened.end() ? QStringLiteral("(no such widget)") : file->second.value;
        // A box's text or a combo box's entry: as the window opened afresh
        // on the file shows it there, or (a new entry's name) where it now
        // lists it.
        if (typed.cells.empty()) {
            if (!same_entry(read, now) && !newly_listed(worked.before, opened, now))
                wrong << QStringLiteral("%1: \"%2\" where the file gives \"%3\"").arg(where, now.left(200), read.left(200));
            continue;
        }
        // A grid's cell: in its column, in its row or (the rows ordered
        // anew) another.
        const auto cells = grid_cells(now);
        const auto fileCells = grid_cells(read);
        for (const auto& [cell, keys] : typed.cells) {
            const auto [r, c] = cell;
            if (size_t(r) >= cells.size() || c >= cells[size_t(r)].size())
                continue;
            const QString text = cells[size_t(r)][c];
            if (std::any_of(fileCells.begin(), fileCells.end(),
                            [&](const QStringList& line) { return c < line.size() && same_entry(line[c], text); }))
                continue;
            wrong << QStringLiteral("%1 row %2 column %3: \"%4\" where the file gives \"%5\" (and in no other row)")
                         .arg(where)
                         .arg(r)
                         .arg(c)
                         .arg(text.left(200))
                         .arg(size_t(r) < fileCells.size() && c < fileCells[size_t(r)].size()
                                  ? fileCells[size_t(r)][c].left(200)
                                  : QStringLiteral("(no such cell)"));
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << "with the file back, what the user typed or chose in the press that worked is "
                                    "neither in the file (as the window opened afresh on it shows it) nor refused "
                                    "with a word:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
}

bool FailureTable::shows_another(const Row& row, const Worked& worked)
{
    return worked.movesOn || state_listed(std::begin(kShowsAnother), std::end(kShowsAnother), row, worked.gone);
}

void FailureTable::check_rest(const Row& row, const testing_support::ShownState& opened,
                              const testing_support::ShownState& pressed)
{
    // Beyond what the user typed or chose in the press (measured below),
    // the window shows what the file holds: what the same window shows
    // opened afresh by the row's steps on the file as the press left it.
    // A page the press brought forward or put away, and a window whose
    // press chose another record or page, show what the same window opened
    // afresh and pressed so shows.
    const Worked& worked = *worked_;
    // Refused with a word to the user, or typing kept for a Save still to
    // come: what the rest of the window shows follows what the user typed
    // or chose, not the file.
    if (worked.refused || state_listed(std::begin(kTypingNotStored), std::end(kTypingNotStored), row, worked.gone) ||
        state_listed(std::begin(kWindowNotMeasured), std::end(kWindowNotMeasured), row, worked.gone))
        return;
    const bool another = shows_another(row, worked);
    std::set<QString> moved;
    for (const auto& [where, shown] : worked.after) {
        const auto was = worked.before.find(where);
        if (was == worked.before.end() || was->second.visible != shown.visible)
            moved.insert(where);
    }
    // Where the press shows another page or record, either the window as
    // the steps open it or as they open it and press the command may be
    // the one it shows (a list's click that takes its entry off shows the
    // list as the file now gives it; pressed again afresh, it takes off
    // another).
    testing_support::ShownState file;
    std::set<QString> either;
    for (const auto& [where, shown] : worked.after) {
        if (worked.typed.count(where))
            continue;
        const bool away = another || moved.count(where);
        if (away)
            either.insert(where);
        const testing_support::ShownState& fresh = away ? pressed : opened;
        if (const auto at = fresh.find(where); at != fresh.end())
            file.emplace(where, at->second);
    }
    // A list the window adds an entry to at its end, which the file gives
    // in its own order, shows the same entries; a grid that keeps the row
    // a deleted entry stood in, empty, shows the same rows.
    const auto entries = [](const QString& value) {
        static const QRegularExpression empty(QStringLiteral("^\\|*$"));
        QStringList lines = value.split(QLatin1Char('\n'));
        while (lines.size() > 1 && empty.match(lines.last()).hasMatch())
            lines.removeLast();
        lines.sort();
        return lines;
    };
    const QStringList wrong = testing_support::shown_differences(
        file, worked.after,
        [&](const QString& where, const testing_support::Shown& a, const testing_support::Shown& b) {
            if (entries(a.value) == entries(b.value) || widget_listed(std::begin(kNotInStep), std::end(kNotInStep), row, where))
                return true;
            const auto at = opened.find(where);
            return either.count(where) && at != opened.end() && entries(at->second.value) == entries(b.value);
        });
    EXPECT_TRUE(wrong.isEmpty()) << "with the file back, the window the press that worked left shows what the same "
                                    "window opened afresh on the file does not:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
}

void FailureTable::run_row(const Row& row, Gone gone, QPointer<QWidget> w, QWidget* dialog)
{
    // The dialogs the command opens: closed, and counted.
    QStringList dialogs;
    std::optional<testing_support::DialogCloser> closer;
    const auto agree = [&] {
        if (row.walked)
            ui::script::agree(QStringLiteral("Walk"));
    };
    if (row.walked) {
        closer.emplace([&](QWidget* d) { dialogs << d->metaObject()->className() + QStringLiteral(" ") + d->windowTitle(); });
        closer->spare(dialog);
    }
    agree();
    // A state the walk reached the control in by pressing another before
    // it: the control brought to the front where that press left another
    // page shown; a control not shown there is no command of this state.
    if (further_) {
        static const QRegularExpression tab(QStringLiteral("_tab\\d+$"));
        if (row.reach)
            row.reach(w);
        if (!w || (!tab.match(row.id).hasMatch() && !testing_support::find_control(w, row.id))) {
            usedFile_ = false;
            return;
        }
    }
    const int users = basCV::iDbusers;
    const int holders = int(w->findChildren<frmCVStudents*>().size());
    const QStringList before = shown_texts(w);
    // The window as the file gives it, as the steps leave it before the press.
    const testing_support::ShownState pressedOn = testing_support::shown_state(w);
    const Seen opened = further_ ? Seen{} : seen_now(*this, w);
    told_.clear();
    ui::script::clear_shown();
    // What the user types and chooses in the failed press, and only that,
    // the window may keep.
    std::optional<testing_support::Typing> typing;
    typing.emplace();
    {
        const QString aside = year_ + QStringLiteral(".gone");
        std::optional<testing_support::LockHolder> other;
        bool away = false;
        const auto take_away = [&] {
            if (gone == Gone::Missing) {
                away = QFile::rename(year_, aside);
            } else {
                other.emplace(year_);
                away = other->held;
            }
            if (row.answers)
                row.answers(*this, false);
            // A second wait would be a second notice: it is cancelled too,
            // and counted below.
            if (gone == Gone::Held && row.waits) {
                ui::script::cancel_wait();
                ui::script::cancel_wait();
            }
        };
        pressed_ = w;
        press_row(row, w, take_away);
        pressed_ = nullptr;
        QApplication::processEvents();
        ASSERT_TRUE(away) << "the year file could not be taken away";
        ASSERT_TRUE(w) << "the window is gone";
        if (qEnvironmentVariableIsSet("CORVALE_TABLE_TELLS"))
            for (const QString& t : told_)
                std::fprintf(stderr, "  told: %s\n", qPrintable(t));
        // A note the command gives before it goes near the file, whatever
        // the file's state, is no failure told: the failure comes after it.
        const auto noted_first = [](const QString& text) {
            for (const char* note : kNotesFirst)
                if (text.contains(QLatin1String(note)))
                    return true;
            return false;
        };
        if (!told_.isEmpty() && noted_first(told_.first()))
            told_.removeFirst();
        EXPECT_EQ(told_.size(), 1) << "told:\n" << told_.join(QLatin1Char('\n')).toStdString()
                                   << (told_.isEmpty() ? "(nothing: a control that reaches no file here is named in "
                                                         "failure_table_touch_no_file.inc, an entry in "
                                                         "failure_table_entry_no_file.inc, each with why)"
                                                       : "");
        // The one message is the failure to reach the file, not a complaint
        // about the window's state that kept the command from reaching it.
        if (!told_.isEmpty())
            EXPECT_TRUE(told_[0].contains(QFileInfo(year_).fileName()) || told_[0].contains(QStringLiteral("cancelled")))
                << told_[0].toStdString();
        EXPECT_LE(reports_.size(), 1) << reports_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(beside_.isEmpty()) << beside_.join(QLatin1Char('\n')).toStdString();
        // Nothing follows the message: no question, no box to type in, no
        // file to choose, no window.
        bool toldYet = false;
        for (const ui::Shown& s : ui::script::shown()) {
            if (!toldYet && s.kind == ui::Shown::Kind::Message && noted_first(s.prompt))
                continue;
            if (toldYet)
                ADD_FAILURE() << "after the message came: " << s.prompt.toStdString();
            toldYet = toldYet || (s.kind == ui::Shown::Kind::Message && told_.join(QLatin1Char('\n')).contains(s.prompt));
        }
        EXPECT_TRUE(dialogs.isEmpty()) << "opened without the file: " << dialogs.join(QStringLiteral(", ")).toStdString();
        // An answer queued for a question the command never reached must not
        // be taken by the error report, which would then tell nothing.
        const QString reported = QStringLiteral("An error has occurred");
        int reportBoxes = 0;
        for (const ui::Shown& s : ui::script::shown())
            reportBoxes += s.kind == ui::Shown::Kind::Message && s.prompt.startsWith(reported) ? 1 : 0;
        EXPECT_EQ(reportBoxes, int(told_.filter(reported).size())) << "an answer went to the error report";
        for (const ui::Shown& s : ui::script::shown())
            if (s.kind == ui::Shown::Kind::Message)
                EXPECT_FALSE(claims_success(s.prompt)) << s.prompt.toStdString();
        QStringList owners;
        for (const QString& text : before)
            owners << text.section(QLatin1Char(' '), 0, 0);
        for (const QString& text : shown_texts(w))
            if (!before.contains(text) && owners.contains(text.section(QLatin1Char(' '), 0, 0)))
                EXPECT_FALSE(claims_success(text.section(QLatin1Char(' '), 1))) << text.toStdString();
        int notices = 0;
        for (const ui::Shown& shown : ui::script::shown())
            notices += shown.kind == ui::Shown::Kind::Notice ? 1 : 0;
        EXPECT_EQ(notices, gone == Gone::Held && row.waits ? 1 : 0) << "the other program waited for more than once";
        EXPECT_EQ(ui::script::pending(), gone == Gone::Held && row.waits ? 2 - notices : 0)
            << "a question or the wait notice never came";
        // The spare cancel goes with the rest of the script.
        ui::script::end();
        ui::script::begin(unanswered_);
        agree();
        EXPECT_EQ(basCV::iDbusers, users);
        if (users == 0)
            EXPECT_EQ(basCV::dbYear, nullptr);
        if (row.document)
            EXPECT_FALSE(row.document(w)->isStarted()) << "a document left started";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // A dialog's Close that tells the failure may end the dialog all the
        // same: nobody is kept in it while the file is out of reach.
        EXPECT_EQ(QApplication::activeModalWidget(), dialog && dialog->isVisible() ? dialog : nullptr);
        EXPECT_TRUE(w->isEnabled());
        if (gone == Gone::Missing)
            ASSERT_TRUE(QFile::rename(aside, year_));
    }
    // Ended so: with the file back, its opener's own row opens it again.
    if (dialog && !dialog->isVisible())
        return;
    // The file back, the window shows what the file gives, as it showed it
    // before the press; only what the user typed or chose in the press
    // itself (a box, an editable combo box, a grid's cell), which can
    // still be saved, is kept as the user left it. What the press brought
    // forward that was not shown before (a page) is measured once the row
    // is through, against that page opened afresh.
    {
        const testing_support::ShownState now = testing_support::shown_state(w);
        const auto typed = typing->by_name(w);
        typing.reset();
        const std::set<QString> page = newly_shown(pressedOn, now);
        if (!page.empty())
            pageShown_ = PageShown{part_of(now, page, true), page, typed};
        const QStringList wrong = testing_support::shown_differences(
            part_of(pressedOn, page, false), part_of(now, page, false),
            [&](const QString& where, const testing_support::Shown& file, const testing_support::Shown& shown) {
                const auto t = typed.find(where);
                return (t != typed.end() && only_typed(file, shown, t->second)) || (!typed.empty() && widget_listed(std::begin(kFollowTyping), std::end(kFollowTyping), row, where));
            });
        EXPECT_TRUE(wrong.isEmpty()) << "with the file back, the window shows what the file does not hold:\n"
                                     << wrong.join(QLatin1Char('\n')).toStdString();
    }
    // The file back: the same command runs, and does what it is for.
    reports_.clear();
    told_.clear();
    dialogs.clear();
    ui::script::clear_shown();
    if (row.answers)
        row.answers(*this, true);
    if (row.reach)
        row.reach(w);
    const Seen ahead = further_ ? Seen{} : seen_now(*this, w);
    bool movesOn = false;
    if (!row.id.isEmpty() && !further_)
        if (const auto c = testing_support::find_control(w, row.id)) {
            using Kind = testing_support::Control::Kind;
            movesOn = c->kind == Kind::List || c->kind == Kind::ListDouble || c->kind == Kind::Tab ||
                      c->kind == Kind::Option;
        }
    const testing_support::ShownState shownAhead = further_ ? testing_support::ShownState{} : testing_support::shown_state(w);
    typing.emplace();
    if (further_)
        db::count_uses_of(year_);
    press_row(row, w, {});
    QApplication::processEvents();
    if (further_) {
        usedFile_ = db::uses_counted() > 0;
        db::count_uses_of(QString());
    }
    ASSERT_TRUE(w) << "the window is gone";
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui::script::pending(), 0);
    // A students window holds the file while it is open: one opened or
    // closed by the command counts so. A window the command closed (the
    // main window's Exit) gives back all it held.
    EXPECT_EQ(basCV::iDbusers,
              w->isVisible() ? users - holders + int(w->findChildren<frmCVStudents*>().size()) : 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A dialog's command may close it (OK, Save and close): that is seen.
    const bool closed = dialog && !dialog->isVisible();
    EXPECT_EQ(QApplication::activeModalWidget(), closed ? nullptr : dialog);
    EXPECT_TRUE(w->isEnabled());
    // Pressed again where it was pressed already, or after another
    // control, a command may rightly show nothing new: what it must do is
    // checked where the walk first reaches it.
    if (further_) {
        ui::script::agree(QString());
        return;
    }
    // What this press changed beyond what the user typed and chose in it:
    // the failed press's own report (its log written, a page it showed)
    // is no effect of this one either.
    const Seen looked = seen_now(*this, w);
    const Seen after = without_typing(looked, ahead, w, *typing);
    // The window as this press left it, measured once the row is through
    // (a dialog the press closed is its opener's row's to measure).
    if (!closed) {
        Worked worked{shownAhead, testing_support::shown_state(w), typing->by_name(w)};
        worked.gone = gone;
        worked.movesOn = movesOn;
        for (const ui::Shown& s : ui::script::shown()) {
            worked.told = worked.told || s.kind != ui::Shown::Kind::Notice;
            worked.refused = worked.refused || (s.kind == ui::Shown::Kind::Message && (s.style & 0xF) == ui::vbOKOnly);
        }
        worked_ = std::move(worked);
    }
    typing.reset();
    QStringList effects = changes(ahead, after);
    if (closed)
        effects << QStringLiteral("the dialog closed");
    if (!dialogs.isEmpty())
        effects << QStringLiteral("a window opened: ") + dialogs.join(QStringLiteral(", "));
    for (const ui::Shown& s : ui::script::shown())
        if (s.kind != ui::Shown::Kind::Notice)
            effects << QStringLiteral("asked or told: ") + s.prompt.left(60);
    if (!state_listed(std::begin(kNothingNew), std::end(kNothingNew), row, gone))
        EXPECT_FALSE(effects.isEmpty()) << "the command did nothing a user could see (the failed press: "
                                        << changes(opened, ahead).join(QStringLiteral(", ")).toStdString() << ")";
    if (qEnvironmentVariableIsSet("CORVALE_TABLE_TELLS")) {
        std::fprintf(stderr, "  changed, the user's typing and choices included: %s\n",
                     qPrintable(changes(ahead, looked).join(QStringLiteral(", "))));
        for (const ui::Shown& s : ui::script::shown())
            std::fprintf(stderr, "  shown: %s\n", qPrintable(s.prompt));
        std::fprintf(stderr, "  effects: %s\n", qPrintable(effects.join(QStringLiteral("; "))));
    }
    ui::script::agree(QString());
}

// A control left to a row written by hand is pressed by that row: the row
// opened and pressed with the file there, the control's own click seen.
class FailureTableByHand : public FailureTable {};

TEST_F(FailureTableByHand, EachControlLeftToARowWrittenByHandIsPressedByIt)
{
    const std::vector<Row> all = rows();
    for (const ByHand& e : kByHand) {
        SCOPED_TRACE(std::string(e.window) + " " + e.control + ", row " + e.row);
        const auto row = std::find_if(all.begin(), all.end(), [&](const Row& r) { return r.name == e.row; });
        if (row == all.end()) {
            ADD_FAILURE() << "no row " << e.row;
            continue;
        }
        walked_ = true;
        QPointer<QWidget> w;
        {
            // A dialog the opening shows is closed; a row's own dialog is
            // opened by its opener below.
            std::optional<testing_support::DialogCloser> opening;
            if (row->dialog.isEmpty())
                opening.emplace();
            w = row->open(*this);
        }
        ASSERT_TRUE(w);
        const QRegularExpression named(QRegularExpression::anchoredPattern(QString::fromLatin1(e.control)));
        int controls = 0;
        int clicks = 0;
        // The row's press in the window, or in the dialog its opener opens:
        // a click on a button or a grid of that name seen.
        const auto press_in = [&](QWidget* in) {
            std::optional<testing_support::DialogCloser> closer;
            closer.emplace();
            closer->spare(in);
            for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
                if (named.match(b->objectName()).hasMatch()) {
                    ++controls;
                    QObject::connect(b, &QAbstractButton::clicked, b, [&clicks] { ++clicks; });
                }
            for (ui::FlexGrid* g : in->findChildren<ui::FlexGrid*>())
                if (named.match(g->objectName()).hasMatch()) {
                    ++controls;
                    QObject::connect(g, &ui::FlexGrid::Click, g, [&clicks] { ++clicks; });
                }
            if (row->answers)
                row->answers(*this, true);
            row->press(in);
            QApplication::processEvents();
        };
        if (row->dialog.isEmpty())
            press_in(w);
        else
            EXPECT_TRUE(in_dialog(*row, w, press_in)) << row->dialog.toStdString() << " did not open";
        EXPECT_GT(controls, 0) << "the row's window has no such control";
        EXPECT_GT(clicks, 0) << "the row presses another control";
        ui::script::end();
        ui::script::begin(unanswered_);
        window_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reports_.clear();
        told_.clear();
    }
}

// The checks of a row, on a window made for them, each shown to fail the
// row where the command does what it must not: a tick box stored as it is
// clicked; a name box stored as it is left; a page button that brings
// forward a page it fills from the file; a list whose click shows the
// entry chosen, clicked again with an entry shown.
class FailureTableChecks : public FailureTable {};

// The probe window: what it shows and does, as the case says.
struct Probe {
    bool stores = true;          // the command stores what it is given
    bool putsBack = true;        // a failed tick is put back
    bool namesOther = false;     // a failed store puts a name into the other box
    bool pageFirst = false;      // the page comes forward before its list is read
    bool clearsFirst = false;    // the list's click empties the box before it reads
    bool listsUnstored = false;  // the tick lists what it would store, stored or not
    bool otherKey = false;       // the name is stored under another setting's key
};

QWidget* probe_window(FailureTable& t, const Probe& p)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("frmProbe"));
    auto* box = new QCheckBox(QStringLiteral("Keep"), w);
    box->setObjectName(QStringLiteral("chkKeep"));
    box->setGeometry(10, 10, 200, 24);
    box->setChecked(basCV::get_global_default(QStringLiteral("Probe")) == QLatin1String("1"));
    QObject::connect(box, &QCheckBox::clicked, box, [box, p](bool on) {
        const bool stored = errors::guard("frmProbe", "chkKeep_Click", [&] {
            basCV::DbJob job(QStringLiteral("probe"));
            job->execute(QStringLiteral("Select count(*) from [Defaults]"));
            if (p.stores)
                basCV::save_global_detail(job.db(), QStringLiteral("Probe"), on ? QStringLiteral("1") : QStringLiteral("0"));
        });
        if (!stored && p.putsBack) {
            const QSignalBlocker quiet(box);
            box->setChecked(!on);
        }
        if (stored && p.listsUnstored)
            if (auto* people = box->parentWidget()->findChild<QListWidget*>(QStringLiteral("lstPeople")))
                people->addItem(QStringLiteral("Kept"));
    });
    auto* name = new QLineEdit(basCV::get_global_default(QStringLiteral("Probe name")), w);
    name->setObjectName(QStringLiteral("txtName"));
    name->setGeometry(10, 40, 200, 24);
    auto* other = new QLineEdit(w);
    other->setObjectName(QStringLiteral("txtOther"));
    other->setGeometry(10, 70, 200, 24);
    QObject::connect(name, &QLineEdit::editingFinished, name, [name, other, p] {
        if (!name->isModified())
            return;
        name->setModified(false);
        const bool stored = errors::guard("frmProbe", "txtName_LostFocus", [&] {
            basCV::DbJob job(QStringLiteral("probe"));
            job->execute(QStringLiteral("Select count(*) from [Defaults]"));
            if (p.stores)
                basCV::save_global_detail(job.db(), p.otherKey ? QStringLiteral("Probe other") : QStringLiteral("Probe name"),
                                          name->text());
        });
        if (!stored && p.namesOther)
            other->setText(QStringLiteral("Hemi"));
    });
    // An area chosen, or typed, in an editable combo box: stored as it is chosen.
    auto* area = new QComboBox(w);
    area->setObjectName(QStringLiteral("cmbArea"));
    area->setEditable(true);
    area->addItems({QStringLiteral("North"), QStringLiteral("South")});
    area->setEditText(basCV::get_global_default(QStringLiteral("Probe area")));
    area->setGeometry(220, 10, 120, 24);
    QObject::connect(area, &QComboBox::activated, area, [area, p] {
        errors::guard("frmProbe", "cmbArea_Click", [&] {
            basCV::DbJob job(QStringLiteral("probe"));
            job->execute(QStringLiteral("Select count(*) from [Defaults]"));
            if (p.stores)
                basCV::save_global_detail(job.db(), QStringLiteral("Probe area"), area->currentText());
        });
    });
    auto* pages = new QStackedWidget(w);
    pages->setObjectName(QStringLiteral("vsiPages"));
    pages->setGeometry(10, 100, 200, 120);
    pages->addWidget(new QLabel(QStringLiteral("Front"), pages));
    auto* names = new QListWidget(pages);
    names->setObjectName(QStringLiteral("lstNames"));
    pages->addWidget(names);
    auto* page = new QPushButton(QStringLiteral("Names"), w);
    page->setObjectName(QStringLiteral("cmdPage"));
    page->setGeometry(10, 230, 200, 24);
    QObject::connect(page, &QPushButton::clicked, page, [pages, names, p] {
        if (p.pageFirst) {
            pages->setCurrentIndex(1);
            names->clear();
        }
        QStringList read;
        if (errors::guard("frmProbe", "cmdPage_Click", [&] {
                basCV::DbJob job(QStringLiteral("probe"));
                auto rs = job->openRecordset(QStringLiteral("Select [Description] from [Defaults] order by 1"));
                for (; !rs->eof(); rs->moveNext())
                    read << rs->field(0).text();
            })) {
            names->clear();
            names->addItems(read);
            pages->setCurrentIndex(1);
        }
    });
    auto* people = new QListWidget(w);
    people->setObjectName(QStringLiteral("lstPeople"));
    people->setGeometry(10, 260, 200, 60);
    people->addItems({QStringLiteral("Probe"), QStringLiteral("Probe name")});
    auto* shown = new QLabel(w);
    shown->setObjectName(QStringLiteral("lblShown"));
    shown->setGeometry(10, 330, 200, 24);
    QObject::connect(people, &QListWidget::itemClicked, people, [shown, p](QListWidgetItem* item) {
        if (p.clearsFirst)
            shown->clear();
        QString detail;
        if (errors::guard("frmProbe", "lstPeople_Click", [&] {
                basCV::DbJob job(QStringLiteral("probe"));
                detail = job->scalar(QStringLiteral("Select count(*) || ' ' || ? from [Defaults]"), {item->text()}).text();
            }))
            shown->setText(detail);
    });
    w->resize(240, 380);
    return t.keep(w);
}

TEST_F(FailureTableChecks, ARowFailsWhereTheCommandDoesNothingOrTheWindowShowsWhatTheFileDoesNotHold)
{
    const auto click = [](const char* id) {
        return [id](QWidget* w) {
            const auto c = testing_support::find_control(w, QString::fromLatin1(id));
            ASSERT_TRUE(c) << id;
            testing_support::press(*c);
        };
    };
    struct ProbeCase {
        const char* name;
        Probe probe;
        const char* control;
        bool again;          // pressed again with an entry of the list shown
        const char* fault;   // in the row's failures, or "" for none
    };
    const ProbeCase kCases[] = {
        {"a tick stored", {}, "chkKeep", false, ""},
        {"a tick that does nothing once the file is back", {.stores = false}, "chkKeep", false,
         "the command did nothing a user could see"},
        // What the press shows, beyond the user's own typing, is what the
        // same window opened afresh on the file shows.
        {"a tick that stores nothing and lists what it would have stored", {.stores = false, .listsUnstored = true},
         "chkKeep", false, "lstPeople: \"Probe\nProbe name\nKept\" where the file gives \"Probe\nProbe name\""},
        {"a tick left as the failed press left it", {.putsBack = false}, "chkKeep", false,
         "chkKeep: \"2\" where the file gives \"0\""},
        {"a name stored as its box is left", {}, "txtName", false, ""},
        // The user's own typing is no effect of the command.
        {"a name box that stores nothing", {.stores = false}, "txtName", false,
         "the command did nothing a user could see"},
        // Only the text the user typed is kept: not a text the failed
        // press put into another box.
        {"a failed store that names someone in another box", {.namesOther = true}, "txtName", false,
         "txtOther: \"Hemi\" where the file gives \"\""},
        // What the user typed, stored where the window does not read it
        // back, is no more stored than typing kept in the box.
        {"a name stored under another setting", {.otherKey = true}, "txtName", false,
         "is neither in the file (as the window opened afresh on it shows it) nor refused"},
        // An editable combo box's choice, shown in its own box, is the
        // user's, not the command's.
        {"an area chosen and stored", {}, "cmbArea", false, ""},
        {"an area choice that stores nothing", {.stores = false}, "cmbArea", false,
         "the command did nothing a user could see"},
        {"a page read before it comes forward", {}, "cmdPage", false, ""},
        {"a page brought forward before it is read", {.pageFirst = true}, "cmdPage", false,
         "the page the failed press brought forward shows what the file does not hold"},
        {"a list read before the entry shown is cleared", {}, "lstPeople", true, ""},
        {"a list that clears the entry shown before it reads", {.clearsFirst = true}, "lstPeople", true,
         "pressed again in the state probe_again"},
    };
    for (const ProbeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Row row;
        row.name = "probe";
        row.id = QString::fromLatin1(c.control);
        const Probe probe = c.probe;
        row.open = [probe](FailureTable& t) -> QWidget* { return probe_window(t, probe); };
        row.press = click(c.control);
        if (c.again) {
            Row shown = row;
            shown.name = "probe_again";
            shown.id = QString::fromLatin1(c.control);
            shown.open = [probe, press = row.press](FailureTable& t) -> QWidget* {
                QWidget* w = probe_window(t, probe);
                press(w);
                QApplication::processEvents();
                return w;
            };
            row.again.push_back(shown);
        }
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter catching(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            run_with_again(row, Gone::Missing);
        }
        QStringList said;
        for (int i = 0; i < failures.size(); ++i)
            said << QString::fromUtf8(failures.GetTestPartResult(i).message());
        if (!*c.fault)
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.fault)))
                << said.join(QLatin1Char('\n')).toStdString();
        window_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sql(QStringLiteral("Delete from [Defaults] where [Description] like 'Probe%'"));
        reports_.clear();
        told_.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, FailureTable,
                         ::testing::ValuesIn(cases()),
                         row_name);

// The list of walked rows is the rows a walk of every work window finds now,
// each once, and each names a row. Where it is not, the test names the rows
// the list lacks and those it holds that the walk no longer finds;
// CORVALE_FAILURE_ROWS=<file> writes the walk's list to the file, as
// tests/app/failure_table_rows.txt is written anew.
TEST(FailureTableRows, TheListIsTheRowsTheWalkFindsNow)
{
    std::vector<std::string> walked;
    for (const auto& [row, gone] : walked_cases())
        walked.push_back(case_name(row, gone));
    if (const QString to = qEnvironmentVariable("CORVALE_FAILURE_ROWS"); !to.isEmpty()) {
        QFile out(to);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << to.toStdString();
        out.write("# The failure table's walked rows (tests/app/failure_table_test.cpp), in the walk's\n"
                  "# order, as FailureTableRows writes them with CORVALE_FAILURE_ROWS set.\n");
        for (const std::string& name : walked)
            out.write((name + "\n").c_str());
    }
    const std::vector<std::string> listed = listed_rows();
    const std::set<std::string> walkedSet(walked.begin(), walked.end());
    const std::set<std::string> listedSet(listed.begin(), listed.end());
    EXPECT_EQ(walkedSet.size(), walked.size()) << "the walk names a row twice";
    EXPECT_EQ(listedSet.size(), listed.size()) << "the list names a row twice";
    for (const std::string& name : listed) {
        const auto one = named_case(name);
        EXPECT_TRUE(one && case_name(std::get<0>(*one), std::get<1>(*one)) == name)
            << "listed, naming no row of a work window: " << name;
    }
    std::string lacking;
    for (const std::string& name : walked)
        if (!listedSet.count(name))
            lacking += "\n  " + name;
    std::string gone;
    for (const std::string& name : listed)
        if (!walkedSet.count(name))
            gone += "\n  " + name;
    EXPECT_TRUE(lacking.empty() && gone.empty())
        << "tests/app/failure_table_rows.txt is not the rows the walk finds; write it anew with "
           "CORVALE_FAILURE_ROWS=tests/app/failure_table_rows.txt "
           "build/tests/app_failure_table_test --gtest_filter=FailureTableRows.*"
        << (lacking.empty() ? "" : "\nrows the walk finds that the list lacks:") << lacking
        << (gone.empty() ? "" : "\nrows listed that the walk no longer finds:") << gone;
}

}  // namespace
