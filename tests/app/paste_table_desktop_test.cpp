// Every box with a length limit, in every work window, pasted past its limit
// as a user pastes: a text put on the clipboard by another program (xclip),
// the box clicked, its text selected with Ctrl+A and Ctrl+V pressed, all
// through the X server. The boxes are found by the program itself: each
// window is opened from the main window on a year filled to its limits,
// and every tab and every list's first row is chosen in turn; each line
// box shown that takes typing and has a limit (platform/ui/length_limit.h)
// is pasted into where it is first shown, and each grid column with a
// limit in the first row below its headings. The user must be told that
// the text was cut, and to how many characters, and the box must hold that
// many. (What was pasted stays: the year file is the case's own.) A box or grid column with a
// limit that the window made but that was never shown to paste into fails
// the case by name, so a box added later is in the table by itself.
#include "app/filled_year.h"
#include "app/windows.h"
#include "platform/db/db.h"
#include "platform/text/length.h"
#include "platform/ui/grid.h"
#include "platform/ui/length_limit.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"
#include "support/control_walk.h"
#include "support/desktop.h"
#include "support/keys_of_their_own.h"
#include "support/qt_print.h"
#include "support/work_windows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <ostream>
#include <set>

namespace {

using testing_support::Control;
using testing_support::WorkWindow;

void PrintTo(const WorkWindow& w, std::ostream* out) { *out << w.name; }

// The message a cut paste brings, and what it says of the box's room.
const QRegularExpression kToldCut(QStringLiteral("holds no more than (\\d+) characters"));

// The widget's name in its window: the names of the widgets it stands in,
// from the window down.
QString name_in(const QWidget* w, const QWidget* root)
{
    QStringList names;
    for (const QWidget* at = w; at && at != root; at = at->parentWidget())
        if (!at->objectName().isEmpty() && !at->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(at->objectName());
    return names.join(QLatin1Char('/'));
}

// A box within a grid: a cell's editor, pasted into as its column.
bool in_grid(const QWidget* w)
{
    for (const QWidget* at = w ? w->parentWidget() : nullptr; at; at = at->parentWidget())
        if (qobject_cast<const ui::FlexGrid*>(at))
            return true;
    return false;
}

// Puts the text on the clipboard from another program, as a user copies it
// from a mail or a web page.
bool copy_elsewhere(const QString& text)
{
    QProcess p;
    p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    if (!p.waitForStarted(desktop::kPatienceMs))
        return false;
    p.write(text.toUtf8());
    p.closeWriteChannel();
    // xclip leaves a process of its own to serve the clipboard and ends.
    return p.waitForFinished(desktop::kPatienceMs) && p.exitCode() == 0;
}

// Answers every dialog that comes while it lives, as a user who has only
// pasted answers it: the message of a cut paste, and any other message, by
// a click on its OK; a question by No (nothing is stored of what was
// pasted and undone); a window of the program's own closed. What each said
// is kept.
class Answering : public QObject {
public:
    Answering()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start();
    }
    QStringList told;

private:
    void look()
    {
        if (busy_)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        // (A message box is made afresh for each message, often where the
        // last one stood: it is marked, not remembered by its address.)
        if (!modal || !modal->isVisible() || modal->property("paste_table_answered").toBool())
            return;
        busy_ = true;
        modal->setProperty("paste_table_answered", true);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            told << box->text();
            QAbstractButton* b = desktop::button(box, QStringLiteral("No"));
            if (!b)
                b = desktop::button(box, QStringLiteral("OK"));
            if (!b && !box->buttons().isEmpty())
                b = box->buttons().constFirst();
            if (b && kToldCut.match(box->text()).hasMatch() && desktop::on_screen(b))
                desktop::click(b);
            else if (b)
                b->click();
        } else if (qobject_cast<QDialog*>(modal)) {
            told << QStringLiteral("(window %1)").arg(modal->objectName());
            testing_support::close_dialog(modal);
        }
        busy_ = false;
    }
    QTimer timer_;
    bool busy_ = false;
};

// The buttons that show a page of their window, as a tab does, beside its
// tabs and lists: {window, button}.
const std::pair<const char*, const char*> kPageButtons[] = {
    {"print_lists", "cmdKids"},    {"print_lists", "cmdStudents"},      {"print_lists", "cmdMoe"},
    {"print_lists", "cmdPages"},   {"print_lists", "cmdUDLists"},       {"print_lists", "cmdCosts"},
    {"print_lists", "cmdPrintOutcomes"}, {"print_lists", "cmdPathways"},
    {"utilities", "cmdYearend"},   {"utilities", "cmdEmails"},          {"utilities", "cmdBackup"},
    {"utilities", "cmdExport"},    {"utilities", "cmdNotes"},           {"utilities", "cmdAudit"},
    {"utilities", "cmdTEC"},
};

// Panels of boxes a window shows only by a click on a grid's cell and a
// button of what that shows: {window, what, open}. `open` shows the panel
// where the window stands ready for it (false where it does not yet); once
// its boxes are pasted into the panel is put away (`close`).
struct Opener {
    const char* window;
    const char* what;
    std::function<bool(QWidget*)> open;
    const char* panels[2];
};

// Clicks the grid's cell in its first row below the headings.
bool click_first_cell(QWidget* root, const char* grid, int col)
{
    auto* g = root->findChild<ui::FlexGrid*>(QString::fromLatin1(grid));
    if (!g || !g->isVisible() || !desktop::wait_until([g] { return desktop::on_screen(g); }, 3000) || g->Rows() <= g->FixedRows() || g->TextMatrix(g->FixedRows(), 0).isEmpty())
        return false;
    g->setTopRow(g->FixedRows());
    QApplication::processEvents();
    const auto cell = g->target(g->FixedRows(), col);
    if (!cell.widget) {
        std::cout << "[ opener   ] " << grid << ": the cell is not shown" << std::endl;
        return false;
    }
    desktop::click(cell.widget, cell.pos);
    return true;
}

bool click_when_shown(QWidget* root, const char* panel, const char* button)
{
    QWidget* p = nullptr;
    if (!desktop::wait_until([&] { return (p = root->findChild<QWidget*>(QString::fromLatin1(panel))) && desktop::on_screen(p); }, 3000)) {
        std::cout << "[ opener   ] " << panel << " did not show" << std::endl;
        return false;
    }
    auto* b = p->findChild<QAbstractButton*>(QString::fromLatin1(button));
    if (!b || !desktop::on_screen(b))
        return false;
    desktop::click(b);
    return true;
}

const std::vector<Opener>& openers()
{
    static const std::vector<Opener> list{
        {"students", "the placement standards' provider picker (a click on a standard's Provider cell), its 'Add to or "
                     "edit the list of providers'",
         [](QWidget* root) {
             if (!click_first_cell(root, "vsfStudentunits", 6) || !click_when_shown(root, "picProvs", "Command1"))
                 return false;
             return desktop::wait_until([root] {
                 auto* p = root->findChild<QWidget*>(QStringLiteral("picProvider"));
                 return p && desktop::on_screen(p);
             }, 3000);
         },
         {"picProvider", "picProvs"}},
    };
    return list;
}

class PasteTable : public testing_support::DesktopTest, public ::testing::WithParamInterface<WorkWindow> {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        year_ = prepared_year(2016);
        install_data_files();
        {
            auto d = db::Database::open(year_);
            testing_support::keys_of_their_own(*d);
            filled_year::fill(*d);
        }
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        basCV::set_today(QDate(2016, 9, 14));
        app::register_windows();
    }
    void TearDown() override
    {
        delete frmCVMain::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopTest::TearDown();
    }

    // Pastes past the box's limit; the row's finding, "" where the user was
    // told and the box holds what the message says.
    // `after` reads the text where the box put it once the box is gone (a
    // cell's editor, closed as the message takes the focus).
    QString paste_into(QLineEdit* box, Answering& answers, const std::function<QString()>& after = {});
    // Opens the cell's editor as a user does and pastes into it.
    QString paste_into_cell(ui::FlexGrid* grid, int col, Answering& answers);

    QString year_;
    std::map<QString, int> outcomes_;
};

QString PasteTable::paste_into(QLineEdit* box, Answering& answers, const std::function<QString()>& after)
{
    QPointer<QLineEdit> at(box);
    const int limit = ui::length_limit(box);
    const QString was = box->text();
    // Digits, which every box takes (a number's, a date's, a name's).
    QString pasted;
    for (int i = 0; text::length(pasted) < std::max<qsizetype>(limit, text::length(was)) + 26; ++i)
        pasted += QChar(u'0' + (i % 10));
    if (!copy_elsewhere(pasted))
        return QStringLiteral("xclip did not take the text");
    const qsizetype before = answers.told.size();
    // The window active again once a message has gone, and the click
    // tried again where the first came while it was not.
    for (int tries = 0; tries < 2 && at && !at->hasFocus(); ++tries) {
        at->window()->activateWindow();
        desktop::wait_until([&] { return !at || at->window()->isActiveWindow(); }, 3000);
        if (at)
            desktop::click(at);
        desktop::wait_until([&] { return !at || at->hasFocus(); }, 3000);
    }
    if (!at || !at->hasFocus())
        return QStringLiteral("the box does not take the focus on a click (%1)").arg(desktop::describe_focus());
    desktop::key(QStringLiteral("ctrl+a"));
    desktop::key(QStringLiteral("ctrl+v"));
    const auto told = [&]() -> QString {
        for (qsizetype i = before; i < answers.told.size(); ++i)
            if (kToldCut.match(answers.told.at(i)).hasMatch())
                return answers.told.at(i);
        return {};
    };
    desktop::wait_until([&] { return !told().isEmpty() || !at || at->text() != was; }, 5000);
    // The message comes once the edit is through.
    desktop::wait_until([&] { return !told().isEmpty(); }, 1500);
    if (!at && !after)
        return QStringLiteral("the box went with the paste");
    const QString holds = at ? at->text() : after();
    const QString message = told();
    QString finding;
    if (holds == was && message.isEmpty()) {
        ++outcomes_["refused by the box's own rule, nothing changed"];
    } else if (message.isEmpty()) {
        finding = QStringLiteral("%1 characters pasted, the box holds %2 of them, and nothing was told")
                      .arg(pasted.size())
                      .arg(text::length(holds));
    } else if (const int room = kToldCut.match(message).captured(1).toInt(); text::length(holds) != room) {
        // A cell whose own rule then refuses what was left (a standard's
        // number, a date), and says so.
        // (The message takes the focus from the cell's editor, which ends
        // the edit: the cell's own message may come over it.)
        if (!at && answers.told.size() > before + 1) {
            ++outcomes_["told, then refused by the cell's own rule, told"];
            return {};
        }
        finding = QStringLiteral("told \"%1\", but the box holds %2 characters").arg(message).arg(text::length(holds));
    } else {
        ++outcomes_["told, and the box holds what it said"];
    }
    return finding;
}

QString PasteTable::paste_into_cell(ui::FlexGrid* grid, int col, Answering& answers)
{
    QPointer<ui::FlexGrid> g(grid);
    const int row = grid->FixedRows();
    // Scrolled to, as a user scrolls a wide grid to the column.
    if (grid->model() && grid->model()->rowCount() > 0)
        grid->scrollTo(grid->model()->index(grid->model()->rowCount() - 1, col));
    grid->setTopRow(row);
    QApplication::processEvents();
    // An editor another cell left open is closed first.
    if (grid->editor()) {
        desktop::key(QStringLiteral("Escape"));
        desktop::wait_until([&] { return !g || !g->editor(); }, 1500);
        if (!g)
            return QStringLiteral("the grid went with Escape");
    }
    const auto cell = grid->target(row, col);
    if (!cell.widget)
        return QStringLiteral("the first row's cell is not shown");
    desktop::click(cell.widget, cell.pos);
    desktop::wait_until([&] { return !g || g->editor(); }, 1500);
    // An edit that ended by opening the next cell (a standard's version
    // opens its title) may open it after the click: closed, and clicked again.
    if (g && g->editor() && (g->Row() != row || g->Col() != col)) {
        desktop::key(QStringLiteral("Escape"));
        desktop::wait_until([&] { return !g || !g->editor(); }, 1500);
        if (g)
            desktop::click(cell.widget, cell.pos);
        desktop::wait_until([&] { return !g || g->editor(); }, 1500);
    }
    if (g && !g->editor() && g->Row() == row && g->Col() == col) {
        desktop::key(QStringLiteral("F2"));
        desktop::wait_until([&] { return !g || g->editor(); }, 1500);
    }
    if (!g)
        return QStringLiteral("the grid went with the click");
    QWidget* editor = g->editor();
    if (editor && (g->Row() != row || g->Col() != col))
        return QStringLiteral("a click on the cell opened the editor of (%1, %2)").arg(g->Row()).arg(g->Col());
    if (!editor) {
        ++outcomes_["grid cells that open no editor in their first row"];
        return {};
    }
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        line = combo->lineEdit();
    if (!line)
        line = editor->findChild<QLineEdit*>();
    if (!line || (qobject_cast<QComboBox*>(editor) && !static_cast<QComboBox*>(editor)->isEditable())) {
        ++outcomes_["grid cells whose editor takes no typing (a list, a tick)"];
        if (g && g->editor())
            desktop::key(QStringLiteral("Escape"));
        return {};
    }
    if (ui::length_limit(line) <= 0)
        return QStringLiteral("the cell's editor has no limit");
    const QString finding = paste_into(line, answers, [g, row, col] { return g ? g->TextMatrix(row, col) : QString(); });
    if (g && g->editor())
        desktop::key(QStringLiteral("Escape"));
    return finding;
}

TEST_P(PasteTable, EveryBoxWithALimitTellsOfAPasteCutToFit)
{
    const WorkWindow& which = GetParam();
    Answering answers;
    frmCVMain* m = frmCVMain::create();
    m->MDIForm_Load();
    m->setGeometry(0, 0, 1366, 768);
    m->show();
    m->activateWindow();
    ASSERT_TRUE(desktop::wait_until([&] { return desktop::on_screen(m->*which.button); }));
    desktop::click(m->*which.button);
    QPointer<QWidget> root;
    ASSERT_TRUE(desktop::wait_until([&] {
        root = m->work_window(QString::fromLatin1(which.objectName));
        return root && desktop::on_screen(root);
    })) << desktop::describe_screen().toStdString();

    std::set<QString> pasted;   // the boxes and grid columns pasted into
    QStringList findings;
    std::set<QString> pressed;  // the tabs and lists chosen
    std::set<std::string> opened;   // the panels shown
    for (int step = 0; step < 400 && root; ++step) {
        // A panel a click on a cell and a button show, where the window
        // stands ready for it: shown before the boxes are pasted into, and
        // put away before the grids are.
        bool openedNow = false;
        for (const Opener& o : openers())
            if (!openedNow && which.name == std::string(o.window) && !opened.count(o.what) && o.open(root)) {
                opened.insert(o.what);
                std::cout << "[ choose   ] " << o.what << std::endl;
                openedNow = true;
            }
        QList<QPointer<QLineEdit>> boxes;
        for (QLineEdit* box : root->findChildren<QLineEdit*>())
            if (!in_grid(box))
                boxes << box;
        for (const QPointer<QLineEdit>& box : boxes) {
            if (!box || !root)
                continue;
            const QString name = name_in(box, root);
            // Only the panel's boxes while it stands over the window.
            bool inPanel = false;
            for (const Opener& o : openers())
                for (const char* panel : o.panels)
                    if (QWidget* p = panel ? root->findChild<QWidget*>(QString::fromLatin1(panel)) : nullptr)
                        inPanel = inPanel || p->isAncestorOf(box);
            if (openedNow && !inPanel)
                continue;
            if (pasted.count(name) || ui::length_limit(box) <= 0 || !box->isVisible() || !box->isEnabled() ||
                box->isReadOnly() || !desktop::on_screen(box))
                continue;
            pasted.insert(name);
            std::cout << "[ paste    ] " << name.toStdString() << std::endl;
            if (const QString f = paste_into(box, answers); !f.isEmpty())
                findings << name + QStringLiteral(": ") + f;
        }
        for (const Opener& o : openers())
            if (opened.count(o.what))
                for (const char* panel : o.panels)
                    if (QWidget* p = panel && root ? root->findChild<QWidget*>(QString::fromLatin1(panel)) : nullptr)
                        p->hide();
        // The rest of the window as it stood, pasted into next.
        if (openedNow)
            continue;
        QList<QPointer<ui::FlexGrid>> grids;
        for (auto* grid : root ? root->findChildren<ui::FlexGrid*>() : QList<ui::FlexGrid*>())
            grids << grid;
        for (const QPointer<ui::FlexGrid>& grid : grids) {
            if (!grid || !root || !grid->isVisible() || !grid->Editable() || grid->Rows() <= grid->FixedRows())
                continue;
            for (int col = grid->FixedCols(); col < grid->Cols(); ++col) {
                const QString name = QStringLiteral("%1[%2]").arg(name_in(grid, root)).arg(col);
                if (pasted.count(name) || grid->ColMaxLength(col) <= 0 || grid->ColWidth(col) <= 0)
                    continue;
                pasted.insert(name);
                std::cout << "[ paste    ] " << name.toStdString() << std::endl;
                if (const QString f = paste_into_cell(grid, col, answers); !f.isEmpty())
                    findings << name + QStringLiteral(": ") + f;
                if (!root || !grid)
                    break;
            }
        }
        if (!root)
            break;
        if (!openedNow) {
            // The next list or tab not chosen yet: a list's row first, then the
            // innermost tab, so that what a choice shows is gone through before
            // the window shows something else.
            std::optional<Control> next;
            int nextDepth = -1;
            std::vector<Control> choices;
            for (const Control& c : testing_support::controls_in(root)) {
                choices.push_back(c);
                // Each row of a short list that is no grid of records (the
                // configuration's kinds of list), as each shows a page.
                auto* list = qobject_cast<QAbstractItemView*>(c.widget.data());
                if (c.kind == Control::Kind::List && list && !qobject_cast<ui::FlexGrid*>(list) && list->model()) {
                    const int rows = list->model()->rowCount(list->rootIndex());
                    for (int row = c.index + 1; row < std::min(rows, 12); ++row) {
                        Control other = c;
                        other.index = row;
                        other.id = QStringLiteral("%1_row%2").arg(c.id).arg(row);
                        choices.push_back(other);
                    }
                }
            }
            for (const Control& c : choices) {
                bool page = false;
                for (const auto& [window, button] : kPageButtons)
                    page = page || (which.name == std::string(window) && c.id == QLatin1String(button));
                if ((c.kind != Control::Kind::Tab && c.kind != Control::Kind::List && !page) || pressed.count(c.id))
                    continue;
                int depth = c.kind == Control::Kind::List ? 1000 : 0;
                for (const QWidget* at = c.widget; at; at = at->parentWidget())
                    ++depth;
                if (depth > nextDepth) {
                    next = c;
                    nextDepth = depth;
                }
            }
            if (!next)
                break;
            pressed.insert(next->id);
            std::cout << "[ choose   ] " << next->id.toStdString() << std::endl;
            testing_support::press(*next);
        }
        desktop::wait_until([] { return false; }, 100);
    }
    ASSERT_TRUE(root) << "the window went while its tabs and lists were chosen";

    // A box or grid column with a limit that the window made but never
    // showed to paste into.
    QStringList unreached;
    for (QLineEdit* box : root->findChildren<QLineEdit*>())
        if (ui::length_limit(box) > 0 && !pasted.count(name_in(box, root)) && !in_grid(box))
            unreached << name_in(box, root);
    for (auto* grid : root->findChildren<ui::FlexGrid*>())
        for (int col = grid->FixedCols(); col < grid->Cols(); ++col) {
            const QString name = QStringLiteral("%1[%2]").arg(name_in(grid, root)).arg(col);
            if (grid->ColMaxLength(col) > 0 && !pasted.count(name))
                unreached << name;
        }
    unreached.removeDuplicates();

    std::cout << "[ table    ] " << which.name << ": " << pasted.size() << " boxes and grid columns pasted into, "
              << pressed.size() << " tabs and lists chosen;";
    for (const auto& [what, count] : outcomes_)
        std::cout << " " << count << " " << what << ";";
    std::cout << std::endl;
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(unreached.isEmpty()) << "boxes with a limit the table did not reach:\n"
                                     << unreached.join(QLatin1Char('\n')).toStdString();
}

std::string window_name(const ::testing::TestParamInfo<WorkWindow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryWorkWindow, PasteTable, ::testing::ValuesIn(testing_support::kWorkWindows), window_name);

}  // namespace
