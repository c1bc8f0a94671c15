#include "support/control_walk.h"

#include "platform/db/db.h"
#include "platform/ui/focus.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QDialog>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QProgressDialog>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <deque>
#include <algorithm>
#include <cstdio>
#include <map>

namespace testing_support {

namespace {

// QObject::isSignalConnected is for the object itself: reached from outside
// through a pointer to the member, which a class derived from QObject may
// take (the object is not cast to a class it is not).
struct Peek : QObject {
    static bool connected(const QObject* o, const char* signature)
    {
        const int i = o->metaObject()->indexOfSignal(signature);
        constexpr auto isConnected = &Peek::isSignalConnected;
        return i >= 0 && (o->*isConnected)(o->metaObject()->method(i));
    }
};

bool any_connected(const QObject* o, std::initializer_list<const char*> signatures)
{
    for (const char* s : signatures)
        if (o && Peek::connected(o, s))
            return true;
    return false;
}

QString clean(const QString& name)
{
    QString out = name;
    static const QRegularExpression bad(QStringLiteral("[^A-Za-z0-9_]"));
    out.replace(bad, QStringLiteral("_"));
    // "__" parts the steps of a test's name.
    while (out.contains(QStringLiteral("__")))
        out.replace(QStringLiteral("__"), QStringLiteral("_"));
    return out;
}

// The name a widget is known by: its own, or its class's in the nearest
// named widget around it.
QString name_of(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return clean(w->objectName());
    QString around;
    for (const QWidget* p = w->parentWidget(); p && around.isEmpty(); p = p->parentWidget())
        around = p->objectName();
    return clean(QString::fromLatin1(w->metaObject()->className()).remove(QLatin1Char('Q')) + QStringLiteral("_in_") +
                 around);
}

// Parts of Qt's own widgets (a tab bar's scroll buttons, a spin box's
// arrows, a combo box's list) are no controls of the window.
bool inside_qt_widget(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QTabBar*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QCalendarWidget*>(p) ||
            qobject_cast<const QScrollBar*>(p))
            return true;
    return w->objectName().startsWith(QStringLiteral("qt_"));
}

bool shown(const QWidget* w, const QWidget* root) { return w->isVisible() && w->isVisibleTo(root) && w->isEnabled(); }

// The first row a user clicks in a list or grid, or -1 when it has none.
int first_row(QAbstractItemView* v)
{
    if (auto* g = qobject_cast<ui::FlexGrid*>(v)) {
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c = g->FixedCols(); c < g->Cols(); ++c)
                if (g->target(r, c).widget)
                    return r;
        return -1;
    }
    if (!v->model())
        return -1;
    for (int r = 0; r < v->model()->rowCount(v->rootIndex()); ++r) {
        const QModelIndex i = v->model()->index(r, 0, v->rootIndex());
        if (!v->visualRect(i).isEmpty())
            return r;
    }
    return -1;
}

// Whether the window answers a click on a row. Only connections the
// window made count: every view connects its own selection model, a list
// widget its own clicks (to raise its item signals), and the grid its
// current cell (to raise EnterCell), so those say nothing.
bool answers_click(QAbstractItemView* v)
{
    if (qobject_cast<ui::FlexGrid*>(v))
        return any_connected(v, {"Click()", "MouseDown(int,int,float,float)", "EnterCell()"});
    if (qobject_cast<QListWidget*>(v))
        return any_connected(v, {"itemClicked(QListWidgetItem*)", "itemPressed(QListWidgetItem*)",
                                 "currentRowChanged(int)", "currentItemChanged(QListWidgetItem*,QListWidgetItem*)",
                                 "itemSelectionChanged()", "currentTextChanged(QString)",
                                 "itemActivated(QListWidgetItem*)"});
    return any_connected(v, {"clicked(QModelIndex)", "pressed(QModelIndex)", "activated(QModelIndex)"});
}

bool answers_double_click(QAbstractItemView* v)
{
    if (qobject_cast<QListWidget*>(v))
        return any_connected(v, {"itemDoubleClicked(QListWidgetItem*)"});
    return any_connected(v, {"doubleClicked(QModelIndex)"});
}

// The fixed columns a grid draws in a view of its own are the grid's: a
// click there is a click on the grid.
bool part_of_grid(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const ui::FlexGrid*>(p))
            return true;
    return false;
}

// What the window shows in its boxes and labels: a row chosen in a list
// fills them.
QStringList texts_in(QWidget* root)
{
    QStringList out;
    if (!root)
        return out;
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->isVisible())
            out << e->text();
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisible())
            out << l->text();
    return out;
}

}  // namespace

namespace {
// The control added under its name, with "_2", "_3" ... after a name that
// came before.
void add_named(std::vector<Control>& out, QSet<QString>& ids, Control c, const QString& name)
{
    QString id = name;
    for (int n = 2; ids.contains(id); ++n)
        id = QStringLiteral("%1_%2").arg(name).arg(n);
    ids.insert(id);
    c.id = id;
    out.push_back(std::move(c));
}
}  // namespace

const char* kind_name(Control::Kind kind)
{
    switch (kind) {
    case Control::Kind::Button: return "button";
    case Control::Kind::Tick: return "tick box";
    case Control::Kind::Option: return "option button";
    case Control::Kind::Tab: return "tab";
    case Control::Kind::Action: return "menu action";
    case Control::Kind::List: return "list";
    case Control::Kind::ListDouble: return "list, double click";
    case Control::Kind::Box: return "box typed into and left";
    case Control::Kind::Cell: return "grid cell edited";
    case Control::Kind::Combo: return "combo box entry chosen";
    }
    return "control";
}

std::vector<Control> controls_in(QWidget* root)
{
    std::vector<Control> out;
    QSet<QString> ids;
    const auto add = [&](Control c, const QString& name) { add_named(out, ids, std::move(c), name); };
    if (!root)
        return out;
    // In the order the window made them: the same walk names them alike.
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!shown(w, root) || inside_qt_widget(w, root))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            Control c;
            c.widget = b;
            c.kind = qobject_cast<QCheckBox*>(b)      ? Control::Kind::Tick
                     : qobject_cast<QRadioButton*>(b) ? Control::Kind::Option
                                                      : Control::Kind::Button;
            add(c, name_of(b));
        } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                if (i == t->currentIndex() || !t->isTabEnabled(i) || !t->isTabVisible(i))
                    continue;
                Control c;
                c.kind = Control::Kind::Tab;
                c.widget = t->tabBar();
                c.index = i;
                add(c, QStringLiteral("%1_tab%2").arg(name_of(t)).arg(i));
            }
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !part_of_grid(v, root)) {
            const int row = first_row(v);
            if (row < 0)
                continue;
            Control c;
            c.widget = v;
            c.index = row;
            if (answers_click(v)) {
                c.kind = Control::Kind::List;
                add(c, name_of(v));
            }
            if (answers_double_click(v)) {
                c.kind = Control::Kind::ListDouble;
                add(c, name_of(v) + QStringLiteral("_double"));
            }
        }
    }
    for (QAction* a : root->findChildren<QAction*>()) {
        if (!a->isEnabled() || !a->isVisible() || a->isSeparator() || a->menu() ||
            !any_connected(a, {"triggered(bool)", "toggled(bool)"}))
            continue;
        bool reachable = false;
        for (QObject* o : a->associatedObjects())
            if (auto* w = qobject_cast<QWidget*>(o); w && (qobject_cast<QMenu*>(w) || shown(w, root)))
                reachable = true;
        if (!reachable)
            continue;
        Control c;
        c.kind = Control::Kind::Action;
        c.action = a;
        add(c, a->objectName().isEmpty() ? clean(QStringLiteral("action_") + a->text()) : clean(a->objectName()));
    }
    return out;
}

namespace {

bool takes_typing(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    return false;
}

// The text a user types over a box's or cell's: a digit changed (the last),
// else a letter added; an empty box gets a short number.
QString changed_text(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("1");
    QString out = text;
    for (qsizetype i = out.size() - 1; i >= 0; --i)
        if (out[i].isDigit()) {
            out[i] = QChar(u'0' + (out[i].digitValue() + 1) % 10);
            return out;
        }
    return out + QLatin1Char('a');
}

// Changes the box's text as a user changes one character: the last digit
// chosen (Shift+Left from just after it) and typed over, else a letter
// typed at the end, or one digit into an empty box. One change: a box that
// acts on each change acts once.
void type_change(QWidget* box, const QString& text)
{
    const bool lines = qobject_cast<QLineEdit*>(box);
    QTest::keyClick(box, Qt::Key_End, lines ? Qt::NoModifier : Qt::ControlModifier);
    qsizetype digit = -1;
    for (qsizetype i = text.size() - 1; i >= 0 && digit < 0; --i)
        if (text[i].isDigit())
            digit = i;
    if (text.trimmed().isEmpty()) {
        if (!text.isEmpty())
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, changed_text(text));
        return;
    }
    if (digit < 0) {
        QTest::keyClicks(box, QStringLiteral("a"));
        return;
    }
    for (qsizetype i = text.size(); i > digit + 1; --i)
        QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(box, changed_text(text).mid(digit, 1));
}

// The entry another than the one chosen: the next with a text, or (at the
// last) the one before.
int other_item(const QComboBox* box)
{
    const auto* items = qobject_cast<const QStandardItemModel*>(box->model());
    const auto usable = [&](int i) {
        return !box->itemText(i).trimmed().isEmpty() && (!items || !items->item(i) || items->item(i)->isEnabled());
    };
    for (int i = box->currentIndex() + 1; i < box->count(); ++i)
        if (usable(i))
            return i;
    for (int i = box->currentIndex() - 1; i >= 0; --i)
        if (usable(i))
            return i;
    return -1;
}

}  // namespace

std::vector<Control> entries_in(QWidget* root)
{
    std::vector<Control> out;
    if (!root)
        return out;
    QSet<QString> ids;
    for (const Control& c : controls_in(root))
        ids.insert(c.id);
    const auto add = [&](Control c, const QString& name) { add_named(out, ids, std::move(c), name); };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!shown(w, root) || inside_qt_widget(w, root) || part_of_grid(w, root))
            continue;
        Control c;
        c.widget = w;
        if (takes_typing(w)) {
            c.kind = Control::Kind::Box;
            add(c, name_of(w));
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            if (other_item(box) < 0)
                continue;
            c.kind = Control::Kind::Combo;
            add(c, name_of(w));
        } else if (auto* g = qobject_cast<ui::FlexGrid*>(w)) {
            if (first_row(g) < 0 || !any_connected(g, {"AfterEdit(int,int)"}))
                continue;
            c.kind = Control::Kind::Cell;
            c.index = first_row(g);
            add(c, name_of(w) + QStringLiteral("_edit"));
        }
    }
    return out;
}

// How many rows of a list the walk chooses in turn to find the pages they
// show: a short list that picks a panel (the registers of the Popups tab)
// shows a different one at each row.
constexpr int kRowsTried = 8;

// The rows of a list a user could click, after its first: as many as the
// walk tries.
std::vector<int> other_rows(QAbstractItemView* v, int first)
{
    std::vector<int> out;
    if (!v || !v->model() || qobject_cast<ui::FlexGrid*>(v))
        return out;
    for (int r = first + 1; r < v->model()->rowCount(v->rootIndex()) && int(out.size()) + 1 < kRowsTried; ++r) {
        const QModelIndex i = v->model()->index(r, 0, v->rootIndex());
        if (!v->visualRect(i).isEmpty() && (i.flags() & Qt::ItemIsEnabled))
            out.push_back(r);
    }
    return out;
}

QString row_id(const QString& list, int row) { return QStringLiteral("%1_row%2").arg(list).arg(row); }

std::optional<Control> find_control(QWidget* root, const QString& id)
{
    const std::vector<Control> here = controls_in(root);
    for (const Control& c : here)
        if (c.id == id)
            return c;
    // A row after a list's first: "<list>_row<n>".
    static const QRegularExpression row(QStringLiteral("^(.*)_row(\\d+)$"));
    if (const auto m = row.match(id); m.hasMatch())
        for (const Control& c : here)
            if (c.kind == Control::Kind::List && c.id == m.captured(1)) {
                const int n = m.captured(2).toInt();
                auto* v = qobject_cast<QAbstractItemView*>(c.widget.data());
                const std::vector<int> rows = other_rows(v, c.index);
                if (std::find(rows.begin(), rows.end(), n) == rows.end())
                    return std::nullopt;
                Control r = c;
                r.index = n;
                r.id = id;
                return r;
            }
    for (const Control& c : entries_in(root))
        if (c.id == id)
            return c;
    return std::nullopt;
}

namespace {

// The window that holds the widget made the active one, as it is when the
// user works in it: only there does the focus come and go.
void activate(QWidget* w)
{
    QWidget* top = w->window();
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(top, 200);
    }
}

// Leaves the box as a user does: Tab, or (a box that keeps Tab, or one Tab
// does not leave) a click into another box of the window.
void leave(QWidget* box)
{
    QPointer<QWidget> b(box);
    if (qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box)) {
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }
    if (!b || !ui::has_focus_within(b))
        return;
    for (QWidget* other : b->window()->findChildren<QWidget*>())
        if (other != b && !b->isAncestorOf(other) && takes_typing(other) && other->isVisible() && other->isEnabled() &&
            !inside_qt_widget(other, other->window()) && !part_of_grid(other, other->window())) {
            QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(4, other->height() / 2));
            QApplication::processEvents();
            return;
        }
}


// Edits the first cell of the row, from the left, that opens an editor.
void edit_cell(ui::FlexGrid* g, int row)
{
    QPointer<ui::FlexGrid> grid(g);
    for (int col = g->FixedCols(); grid && col < g->Cols() && col < g->FixedCols() + 16; ++col)
        if (edit_cell_at(grid, row, col))
            return;
}

}  // namespace

bool edit_cell_at(ui::FlexGrid* g, int row, int col)
{
    QPointer<ui::FlexGrid> grid(g);
    const auto t = grid->target(row, col);
    if (!t.widget || grid->ColWidth(col) <= 0)
        return false;
    activate(grid);
    const size_t told = ui::script::shown().size();
    QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.pos);
    QApplication::processEvents();
    // A cell that opens on F2 rather than a click; not one whose click
    // told the user something (it would not open again on a key).
    if (grid && !grid->editor() && grid->Editable() && grid->Row() == row && grid->Col() == col &&
        ui::script::shown().size() == told) {
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
    }
    QWidget* editor = grid ? grid->editor() : nullptr;
    if (!editor)
        return false;
    if (auto* box = qobject_cast<QComboBox*>(editor); box && !box->isEditable()) {
        const int to = other_item(box);
        if (to >= 0)
            QTest::keyClick(box, to > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    } else {
        QWidget* typed = editor;
        if (auto* box = qobject_cast<QComboBox*>(editor); box && box->lineEdit())
            typed = box->lineEdit();
        else if (!takes_typing(editor))
            if (auto* inner = editor->findChild<QLineEdit*>())
                typed = inner;
        type_change(typed, text_of(typed));
    }
    QApplication::processEvents();
    if (grid && grid->editor())
        QTest::keyClick(grid->editor(), Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

namespace {

// The middle of a tick box's box or an option button's circle, as the
// style draws it.
QPoint mark_of(QAbstractButton* b)
{
    QRect mark;
    if (auto* tick = qobject_cast<QCheckBox*>(b)) {
        QStyleOptionButton o;
        o.initFrom(tick);
        o.text = tick->text();
        o.icon = tick->icon();
        o.iconSize = tick->iconSize();
        mark = tick->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, tick);
    } else if (auto* option = qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton o;
        o.initFrom(option);
        o.text = option->text();
        mark = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, option);
    }
    if (mark.isEmpty())
        return QPoint(std::min(8, b->width() / 2), b->height() / 2);
    return mark.center();
}

}  // namespace

void press(const Control& c)
{
    switch (c.kind) {
    case Control::Kind::Button:
        if (auto* b = qobject_cast<QAbstractButton*>(c.widget.data()))
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        break;
    case Control::Kind::Tick:
    case Control::Kind::Option:
        // On the box or the circle, where it stands (right of its text in a
        // control laid out right to left): the rest of a wide control takes
        // no click.
        if (auto* b = qobject_cast<QAbstractButton*>(c.widget.data()))
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, mark_of(b));
        break;
    case Control::Kind::Tab:
        if (auto* bar = qobject_cast<QTabBar*>(c.widget.data()))
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(c.index).center());
        break;
    case Control::Kind::Action:
        if (c.action)
            c.action->trigger();
        break;
    case Control::Kind::List:
    case Control::Kind::ListDouble: {
        auto* v = qobject_cast<QAbstractItemView*>(c.widget.data());
        if (!v)
            break;
        QWidget* at = v->viewport();
        QPoint pos;
        if (auto* g = qobject_cast<ui::FlexGrid*>(v)) {
            for (int col = g->FixedCols(); col < g->Cols() && !pos.x(); ++col)
                if (const auto t = g->target(c.index, col); t.widget) {
                    at = t.widget;
                    pos = t.pos;
                }
        } else {
            const QModelIndex i = v->model()->index(c.index, 0, v->rootIndex());
            v->scrollTo(i);
            pos = v->visualRect(i).center();
        }
        QTest::mouseClick(at, Qt::LeftButton, Qt::NoModifier, pos);
        if (c.kind == Control::Kind::ListDouble) {
            QTest::mouseDClick(at, Qt::LeftButton, Qt::NoModifier, pos);
            QTest::mouseRelease(at, Qt::LeftButton, Qt::NoModifier, pos);
        }
        break;
    }
    case Control::Kind::Box: {
        QPointer<QWidget> box = c.widget.data();
        if (!box)
            break;
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, box->width() / 2), box->height() / 2));
        QApplication::processEvents();
        if (!box)
            break;
        type_change(box, text_of(box));
        QApplication::processEvents();
        if (box)
            leave(box);
        break;
    }
    case Control::Kind::Cell:
        if (auto* g = qobject_cast<ui::FlexGrid*>(c.widget.data()))
            edit_cell(g, c.index);
        break;
    case Control::Kind::Combo: {
        QPointer<QComboBox> box = qobject_cast<QComboBox*>(c.widget.data());
        if (!box)
            break;
        activate(box);
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const int to = box ? other_item(box) : -1;
        if (to < 0)
            break;
        const int was = box->currentIndex();
        // Whether the box took the key (its choice may be put back by the
        // window at once, a choice it could not act on).
        bool took = false;
        const QMetaObject::Connection heard =
            QObject::connect(box, &QComboBox::currentIndexChanged, box, [&took] { took = true; });
        QTest::keyClick(box, to > was ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
        QObject::disconnect(heard);
        // A box whose arrows walk from box to box: the entry chosen in its
        // list, opened with Alt+Down.
        if (box && !took && box->currentIndex() == was) {
            QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
            if (box && box->view() && box->view()->isVisible()) {
                QTest::keyClick(box->view(), to > was ? Qt::Key_Down : Qt::Key_Up);
                QTest::keyClick(box->view(), Qt::Key_Return);
                QApplication::processEvents();
            }
        }
        if (box)
            leave(box);
        break;
    }
    }
}

bool program_dialog(const QWidget* modal)
{
    return qobject_cast<const QDialog*>(modal) && !qobject_cast<const QProgressDialog*>(modal) &&
           !qobject_cast<const QMessageBox*>(modal) && !qobject_cast<const QInputDialog*>(modal) &&
           !qobject_cast<const QFileDialog*>(modal) && !qobject_cast<const QColorDialog*>(modal) &&
           !modal->objectName().isEmpty();
}

QString text_of(const QWidget* box)
{
    if (auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(box))
        return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(box))
        return e->toPlainText();
    return {};
}

QString dialog_step(const QWidget* dialog) { return QStringLiteral("in_") + name_of(dialog); }

namespace {
bool leave_pressed(QWidget* modal)
{
    static const QRegularExpression leave(QStringLiteral("^&?(close|cancel|done|exit|ok|return)"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (QPushButton* b : modal->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled() && leave.match(b->text()).hasMatch()) {
            b->click();
            return true;
        }
    return false;
}
}  // namespace

bool close_dialog(QWidget* dialog)
{
    QPointer<QWidget> d(dialog);
    if (!d || !d->isVisible())
        return true;
    if (auto* q = qobject_cast<QDialog*>(d.data()))
        q->reject();
    else
        d->close();
    QApplication::processEvents();
    for (int n = 0; n < 4 && d && d->isVisible(); ++n) {
        if (!leave_pressed(d))
            break;
        QApplication::processEvents();
    }
    if (d && d->isVisible()) {
        d->hide();
        return false;
    }
    return true;
}

struct DialogCloser::Impl {
    QTimer timer;
    std::function<void(QWidget*)> seen;
    QPointer<QWidget> spared;
    QSet<QWidget*> told;
    std::map<QWidget*, int> tries;
};

DialogCloser::DialogCloser(std::function<void(QWidget*)> seen) : impl_(new Impl)
{
    impl_->seen = std::move(seen);
    impl_->timer.setInterval(5);
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QProgressDialog*>(modal) || modal == impl_->spared)
            return;
        if (!impl_->told.contains(modal)) {
            impl_->told.insert(modal);
            // A dialog made later where this one stood in memory is another
            // dialog: it is told of, and its closing starts afresh.
            QObject::connect(modal, &QObject::destroyed, &impl_->timer, [impl = impl_, modal] {
                impl->told.remove(modal);
                impl->tries.erase(modal);
            });
            if (impl_->seen)
                impl_->seen(modal);
            return;   // closed at the next tick, its first events handled
        }
        // Asked to go (reject, close), then its own Close or Cancel
        // pressed, then hidden: a window that refuses to go does not hold
        // the walk.
        const int tries = ++impl_->tries[modal];
        if (tries == 1) {
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            else
                modal->close();
        } else if (tries < 6) {
            leave_pressed(modal);
        } else {
            modal->hide();
        }
    });
    impl_->timer.start();
}

DialogCloser::~DialogCloser() { delete impl_; }

void DialogCloser::spare(QWidget* dialog) { impl_->spared = dialog; }

namespace {

bool row_chosen(QAbstractItemView* v)
{
    if (auto* g = qobject_cast<ui::FlexGrid*>(v))
        return g->Row() >= g->FixedRows();
    return v->selectionModel() && v->selectionModel()->hasSelection();
}

template <class W>
QList<QPointer<W>> guarded(QWidget* root)
{
    QList<QPointer<W>> out;
    for (W* w : root->findChildren<W*>())
        out << QPointer<W>(w);
    return out;
}

// A row clicked in each list or grid shown with rows and none chosen; a
// row chosen may fill another list, so again until none is left.
bool choose_rows(QPointer<QWidget> root)
{
    QSet<QAbstractItemView*> clicked;
    for (int round = 0; round < 3 && root; ++round) {
        bool any = false;
        for (const QPointer<QAbstractItemView>& v : guarded<QAbstractItemView>(root)) {
            if (!v || !root || clicked.contains(v) || !shown(v, root) || inside_qt_widget(v, root) || row_chosen(v))
                continue;
            const int row = first_row(v);
            if (row < 0)
                continue;
            Control c;
            c.kind = Control::Kind::List;
            c.widget = v.data();
            c.index = row;
            clicked.insert(v);
            press(c);
            QApplication::processEvents();
            any = true;
        }
        if (!any)
            break;
    }
    return !clicked.isEmpty();
}

int first_text_item(const QComboBox* box)
{
    const auto* items = qobject_cast<const QStandardItemModel*>(box->model());
    for (int i = 0; i < box->count(); ++i)
        if (!box->itemText(i).trimmed().isEmpty() && (!items || !items->item(i) || items->item(i)->isEnabled()))
            return i;
    return -1;
}

// Nothing chosen: no item, an empty one, or (a box that takes typing) a
// text that is no item ("Select").
bool item_chosen(const QComboBox* box)
{
    const QString text = box->currentText().trimmed();
    return box->currentIndex() >= 0 && !text.isEmpty() && (!box->isEditable() || box->findText(box->currentText()) >= 0);
}

// The first item with a text, reached with the arrow keys as a user reaches
// it from the keyboard (the box tells it activated).
bool choose_items(QPointer<QWidget> root)
{
    bool any = false;
    for (const QPointer<QComboBox>& box : guarded<QComboBox>(root)) {
        if (!box || !root || !shown(box, root) || inside_qt_widget(box, root) || item_chosen(box))
            continue;
        const int target = first_text_item(box);
        if (target < 0)
            continue;
        any = true;
        // Already on it with another text shown: away and back.
        if (box->currentIndex() == target && target + 1 < box->count()) {
            QTest::keyClick(box, Qt::Key_Down);
            QApplication::processEvents();
        }
        for (int n = 0; box && box->currentIndex() != target && n <= box->count(); ++n) {
            const int was = box->currentIndex();
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
            QApplication::processEvents();
            if (!box || box->currentIndex() == was)
                break;
        }
    }
    return any;
}

// In each group of option buttons (a button group, or the buttons of one
// parent) with none checked, the first one shown clicked.
bool choose_options(QPointer<QWidget> root)
{
    bool any = false;
    std::vector<QObject*> order;
    std::map<QObject*, std::vector<QPointer<QRadioButton>>> groups;
    for (QRadioButton* b : root->findChildren<QRadioButton*>()) {
        QObject* group = b->group() ? static_cast<QObject*>(b->group()) : b->parentWidget();
        if (!groups.count(group))
            order.push_back(group);
        groups[group].push_back(b);
    }
    for (QObject* group : order) {
        if (!root)
            return any;
        const auto& buttons = groups[group];
        if (std::any_of(buttons.begin(), buttons.end(), [](const QPointer<QRadioButton>& b) { return b && b->isChecked(); }))
            continue;
        for (const QPointer<QRadioButton>& b : buttons)
            if (b && shown(b, root) && !inside_qt_widget(b, root)) {
                Control c;
                c.kind = Control::Kind::Option;
                c.widget = b.data();
                press(c);
                QApplication::processEvents();
                any = true;
                break;
            }
    }
    return any;
}

// What each list shown has: rows, and whether one is chosen.
std::map<QAbstractItemView*, std::pair<bool, bool>> lists_now(QWidget* root)
{
    std::map<QAbstractItemView*, std::pair<bool, bool>> out;
    for (QAbstractItemView* v : root->findChildren<QAbstractItemView*>())
        if (shown(v, root) && !inside_qt_widget(v, root))
            out[v] = {first_row(v) >= 0, row_chosen(v)};
    return out;
}

bool type_texts(QPointer<QWidget> root, QSet<QLineEdit*>& searches)
{
    bool any = false;
    for (const QPointer<QLineEdit>& box : guarded<QLineEdit>(root)) {
        if (!box || !root || !shown(box, root) || inside_qt_widget(box, root) || box->isReadOnly() ||
            !box->text().isEmpty() || searches.contains(box))
            continue;
        const auto before = lists_now(root);
        QTest::keyClicks(box, QStringLiteral("Walk"));
        QApplication::processEvents();
        if (!box || !root)
            continue;
        // A search box: what it finds is no state a command reads.
        const auto after = lists_now(root);
        bool lost = false;
        for (const auto& [v, had] : before) {
            const auto now = after.find(v);
            const std::pair<bool, bool> is = now == after.end() ? std::pair{false, false} : now->second;
            lost = lost || (had.first && !is.first) || (had.second && !is.second);
        }
        if (lost) {
            searches.insert(box);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Backspace);
            QApplication::processEvents();
        } else {
            any = true;
        }
    }
    return any;
}

}  // namespace

void fill(QWidget* window)
{
    const QPointer<QWidget> root(window);
    // What one choice shows (a box for an option chosen) is set in the next
    // round, until a round finds nothing left unset; a row a search box took
    // away is chosen again at the end.
    QSet<QLineEdit*> searches;
    for (int round = 0; round < 3 && root; ++round) {
        bool any = choose_rows(root);
        any = (root && choose_items(root)) || any;
        any = (root && choose_options(root)) || any;
        any = (root && type_texts(root, searches)) || any;
        if (!any)
            break;
    }
    if (root)
        choose_rows(root);
}

namespace {

// A widget's name on its path: its own, or its class's, with its place
// among its parent's children of that name where more than one has it.
QString step_name(const QWidget* w)
{
    const auto name = [](const QObject* o) {
        return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
    };
    const QString own = name(w);
    int at = 0;
    int alike = 0;
    if (const QObject* parent = w->parent())
        for (const QObject* sibling : parent->children())
            if (sibling->isWidgetType() && name(sibling) == own) {
                if (sibling == w)
                    at = alike;
                ++alike;
            }
    return alike > 1 ? QStringLiteral("%1#%2").arg(own).arg(at) : own;
}

QString path_in(const QWidget* w, const QWidget* root)
{
    QStringList parts;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        parts.prepend(step_name(p));
    return parts.join(QLatin1Char('/'));
}

bool typed_box(const QWidget* w)
{
    if (!w->isEnabled())
        return false;
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    return takes_typing(w);
}

}  // namespace

ShownState shown_state(QWidget* root)
{
    ShownState out;
    if (!root)
        return out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (inside_qt_widget(w, root) || part_of_grid(w, root))
            continue;
        QString value;
        bool known = true;
        if (auto* g = qobject_cast<ui::FlexGrid*>(w)) {
            QStringList rows;
            for (int r = 0; r < g->Rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < g->Cols(); ++c)
                    cells << g->TextMatrix(r, c);
                rows << cells.join(QLatin1Char('|'));
            }
            value = rows.join(QLatin1Char('\n'));
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            QStringList rows;
            for (int i = 0; i < l->count(); ++i)
                rows << l->item(i)->text();
            value = rows.join(QLatin1Char('\n'));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            value = c->currentText() + QStringLiteral(" of ") + items.join(QLatin1Char('|'));
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            value = QString::number(int(b->checkState()));
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            value = b->isChecked() ? QStringLiteral("chosen") : QStringLiteral("not chosen");
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            value = e->text();
        } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
            value = e->toPlainText();
        } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
            value = e->toPlainText();
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            value = l->text();
        } else {
            known = false;
        }
        if (known)
            out[path_in(w, root)] = {value, w->isVisibleTo(root) && w->isVisible(), typed_box(w)};
    }
    return out;
}

QStringList shown_differences(const ShownState& was, const ShownState& now,
                              const std::function<bool(const QString&, const Shown&, const Shown&)>& excused)
{
    QStringList out;
    for (const auto& [where, a] : was) {
        const auto b = now.find(where);
        if (b == now.end() || (!a.visible && !b->second.visible) || a.value == b->second.value)
            continue;
        if (excused && excused(where, a, b->second))
            continue;
        out << QStringLiteral("%1: \"%2\" where the file gives \"%3\"")
                   .arg(where, b->second.value.left(200), a.value.left(200));
    }
    return out;
}

QWidget* widget_at(QWidget* root, const QString& where)
{
    if (!root)
        return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (!inside_qt_widget(w, root) && !part_of_grid(w, root) && path_in(w, root) == where)
            return w;
    return nullptr;
}

namespace {

// A key that types into a box: one with printable text, or one that
// takes text out.
bool typing_key(const QKeyEvent* k)
{
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)
        return true;
    const QString text = k->text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }) &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// A key that chooses an entry in a combo box or its list.
bool choosing_key(const QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return typing_key(k);
    }
}

template <class W>
W* self_or_above(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* found = qobject_cast<W*>(p))
            return found;
    return nullptr;
}

}  // namespace

struct Typing::Impl : QObject {
    std::vector<std::pair<QPointer<QWidget>, QString>> boxes;
    std::vector<std::tuple<QPointer<QWidget>, int, int, QString>> cells;

    void keep_box(QWidget* box, const QString& text)
    {
        for (auto& [b, t] : boxes)
            if (b == box) {
                t = text;
                return;
            }
        boxes.emplace_back(box, text);
    }

    // Looked at as the key is let go: its press has done its work.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyRelease || !o->isWidgetType())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        auto* combo = self_or_above<QComboBox>(w);
        if (combo ? !choosing_key(k) : !typing_key(k))
            return false;
        QWidget* box = combo;
        if (!box)
            for (QWidget* p = w; p && !box; p = p->parentWidget())
                if (takes_typing(p))
                    box = p;
        if (!box)
            return false;
        const QString text = combo ? combo->currentText() : text_of(box);
        if (auto* grid = self_or_above<ui::FlexGrid>(box)) {
            for (auto& [g, r, c, t] : cells)
                if (g == grid && r == grid->Row() && c == grid->Col()) {
                    t = text;
                    return false;
                }
            cells.emplace_back(grid, grid->Row(), grid->Col(), text);
            return false;
        }
        keep_box(box, text);
        return false;
    }
};

Typing::Typing() : impl_(new Impl) { qApp->installEventFilter(impl_); }

Typing::~Typing()
{
    qApp->removeEventFilter(impl_);
    delete impl_;
}

std::optional<QString> Typing::in(const QWidget* box) const
{
    for (const auto& [b, t] : impl_->boxes)
        if (b && b == box)
            return t;
    return std::nullopt;
}

std::map<std::pair<int, int>, QString> Typing::cells(const QWidget* grid) const
{
    std::map<std::pair<int, int>, QString> out;
    for (const auto& [g, r, c, t] : impl_->cells)
        if (g && g == grid)
            out[{r, c}] = t;
    return out;
}

std::map<QString, Typing::At> Typing::by_name(QWidget* root) const
{
    std::map<QString, At> out;
    if (!root)
        return out;
    for (const auto& [b, t] : impl_->boxes)
        if (b && (b == root || root->isAncestorOf(b))) {
            At& at = out[path_in(b, root)];
            at.text = t;
            at.combo = qobject_cast<const QComboBox*>(b.data());
        }
    for (const auto& [g, r, c, t] : impl_->cells)
        if (g && (g == root || root->isAncestorOf(g)))
            out[path_in(g, root)].cells[{r, c}] = t;
    return out;
}

bool replay(QWidget* root, const QStringList& steps, QString* missing)
{
    for (const QString& step : steps) {
        if (step == kFill) {
            fill(root);
            QApplication::processEvents();
            continue;
        }
        const auto c = find_control(root, step);
        if (!c) {
            if (missing)
                *missing = step;
            return false;
        }
        press(*c);
        QApplication::processEvents();
    }
    return true;
}

namespace {

// The first message told since `from` that refuses on what the page shows:
// OK alone, not about the year file, and not the work done.
QString refusal_since(size_t from, const QString& yearFile)
{
    static const QRegularExpression done(QStringLiteral("\\b(has|have) been \\w+ed\\b|All done|successful"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto& told = ui::script::shown();
    for (size_t i = from; i < told.size(); ++i)
        if (told[i].kind == ui::Shown::Kind::Message && (told[i].style & 7) == ui::vbOKOnly &&
            (yearFile.isEmpty() || !told[i].prompt.contains(QFileInfo(yearFile).fileName())) &&
            !told[i].prompt.contains(done))
            return told[i].prompt;
    return {};
}

bool told_since(size_t from, const QString& prompt)
{
    const auto& told = ui::script::shown();
    for (size_t i = from; i < told.size(); ++i)
        if (told[i].kind == ui::Shown::Kind::Message && told[i].prompt == prompt)
            return true;
    return false;
}

}  // namespace

std::vector<Reached> walk(const std::function<QWidget*()>& open, const std::function<void()>& close,
                          const QString& yearFile, const std::function<bool()>& inUse, std::vector<Reached>* noFile,
                          const std::function<void(const QStringList& steps)>& pressing)
{
    const auto tell = [&](const QStringList& steps) {
        if (pressing)
            pressing(steps);
    };
    std::vector<Reached> out;
    QSet<QString> seen;
    QSet<QString> tried;
    std::deque<QStringList> states{QStringList{}};
    // The year file's use, counted with the file there: the controls whose
    // press used it (by id; inside a dialog, its step, '/' and the id), and
    // the entries pressed already.
    const bool counting = !yearFile.isEmpty();
    if (counting)
        db::count_uses_of(yearFile);
    const auto uses = [] { return db::uses_counted(); };
    QSet<QString> used;
    QSet<QString> entriesTried;
    const auto read_year = [&] {
        QByteArray b;
        if (QFile f(yearFile); counting && f.open(QIODevice::ReadOnly))
            b = f.readAll();
        return b;
    };
    const auto write_year = [&](const QByteArray& b) {
        if (b.isEmpty() || read_year() == b)
            return;
        if (QFile f(yearFile); f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(b);
    };
    // An entry of a dialog: the steps to its opener (the opener's id last),
    // the dialog's step, its id.
    struct DialogEntry {
        QStringList opener;
        QString step;
        QString id;
        Control::Kind kind;
        bool filledOnly = false;   // shown only in the dialog filled
    };
    std::vector<DialogEntry> dialogEntries;
    const DialogEntry* trying = nullptr;   // the one being pressed, as its dialog opens
    bool tryingFilled = false;
    bool tryingPressed = false;   // the entry was there on its dialog, and pressed
    bool filledDialog = false;   // the press opened a dialog the walk filled: what it wrote is put back
    long long tryingUses = 0;
    // The steps to the control being tried, and its id: a dialog of the
    // program's own that it opens is walked as it opens, once by its name.
    std::optional<QStringList> opening;
    DialogCloser closer([&](QWidget* modal) {
        if (trying) {
            if (!program_dialog(modal) || dialog_step(modal) != trying->step)
                return;
            const DialogEntry* de = trying;
            trying = nullptr;   // a dialog its press opens is only closed
            DialogCloser others;
            others.spare(modal);
            QPointer<QWidget> d(modal);
            if (tryingFilled) {
                fill(d);
                QApplication::processEvents();
            }
            const auto now = d ? find_control(d, de->id) : std::nullopt;
            if (!now)
                return;
            const long long before = uses();
            tryingPressed = true;
            tell(de->opener + QStringList{de->step} + (tryingFilled ? QStringList{kFill} : QStringList{}) +
                 QStringList{de->id});
            press(*now);
            QApplication::processEvents();
            tryingUses = uses() - before;
            if (qEnvironmentVariableIsSet("CORVALE_WALK_TELLS"))
                std::fprintf(stderr, "  entry %s/%s%s: %lld uses\n", qPrintable(de->step), qPrintable(de->id),
                             tryingFilled ? ", filled" : "", tryingUses);
            if (tryingUses > 0)
                out.push_back({de->opener + QStringList{de->step} + (tryingFilled ? QStringList{kFill} : QStringList{}),
                               de->id, de->kind, inUse && inUse(), true, false, true});
            return;
        }
        if (!opening || !program_dialog(modal))
            return;
        const QString step = dialog_step(modal);
        const QStringList steps = *opening + QStringList{step};
        const std::vector<Control> inside = controls_in(modal);
        if (qEnvironmentVariableIsSet("CORVALE_WALK_TELLS"))
            std::fprintf(stderr, "  dialog %s (%d controls)\n", qPrintable(steps.join(QStringLiteral(" > "))),
                         int(inside.size()));
        for (const Control& c : inside)
            if (!seen.contains(step + QLatin1Char('/') + c.id)) {
                seen.insert(step + QLatin1Char('/') + c.id);
                out.push_back({steps, c.id, c.kind, inUse && inUse()});
                // The dialog filled as a user fills it (a name typed, a row
                // chosen) before the control is pressed.
                out.push_back({steps + QStringList{kFill}, c.id, c.kind, inUse && inUse(), false, true});
            }
        // Its entries: each pressed later on the dialog opened afresh.
        if (!counting)
            return;
        for (const Control& e : entries_in(modal))
            if (!entriesTried.contains(step + QLatin1Char('/') + e.id)) {
                entriesTried.insert(step + QLatin1Char('/') + e.id);
                dialogEntries.push_back({*opening, step, e.id, e.kind});
            }
        // Those the dialog shows once filled (a box enabled by a title
        // typed, a grid given rows by a row chosen): pressed on it filled.
        QPointer<QWidget> d(modal);
        filledDialog = true;
        fill(d);
        QApplication::processEvents();
        if (d)
            for (const Control& e : entries_in(d))
                if (!entriesTried.contains(step + QLatin1Char('/') + e.id)) {
                    entriesTried.insert(step + QLatin1Char('/') + e.id);
                    dialogEntries.push_back({*opening, step, e.id, e.kind, true});
                }
    });
    // Presses the dialog's entry on the dialog its opener opens afresh
    // (filled first where `filled`), the file's use counted: whether it
    // used the file (and in `pressed`, whether it was there to press). What
    // it wrote is put back.
    const auto try_in_dialog = [&](const DialogEntry& de, bool filled, bool& pressed) {
        const QStringList outer = de.opener.mid(0, de.opener.size() - 1);
        const QByteArray year = read_year();
        tell(outer);
        QPointer<QWidget> w = open();
        long long spent = 0;
        if (w && replay(w, outer))
            if (const auto opener = find_control(w, de.opener.last())) {
                trying = &de;
                tryingFilled = filled;
                tryingPressed = false;
                tryingUses = 0;
                press(*opener);
                QApplication::processEvents();
                spent = tryingUses;
                pressed = pressed || tryingPressed;
                trying = nullptr;
            }
        close();
        write_year(year);
        return spent > 0;
    };
    while (!states.empty()) {
        const QStringList steps = states.front();
        states.pop_front();
        tell(steps);
        QPointer<QWidget> w = open();
        // The last step (a tab chosen, a page's button) pressed with the
        // file's use counted.
        bool there = w && replay(w, steps.mid(0, steps.size() - 1));
        if (there && !steps.isEmpty()) {
            const long long before = uses();
            there = replay(w, steps.mid(steps.size() - 1));
            if (counting && uses() > before && steps.last() != kFill)
                used.insert(steps.last());
        }
        if (!there) {
            close();
            continue;
        }
        const std::vector<Control> here = controls_in(w);
        if (qEnvironmentVariableIsSet("CORVALE_WALK_TELLS"))
            std::fprintf(stderr, "walk: %s (%d controls)\n", qPrintable(steps.join(QStringLiteral(" > "))),
                         int(here.size()));
        QSet<QString> idsHere;
        const bool using_ = inUse && inUse();
        for (const Control& c : here) {
            idsHere.insert(c.id);
            const bool first = !seen.contains(c.id);
            out.push_back({steps, c.id, c.kind, using_, first});
            seen.insert(c.id);
            if (!first || c.kind == Control::Kind::Tab)
                continue;
            // The states a user makes on this one where it is first
            // reached: it pressed once already (a tick box ticked, a cell's
            // editor opened, a dialog's button pressed), or, an option
            // button, another of its group chosen first.
            out.push_back({steps + QStringList{c.id}, c.id, c.kind, using_, false, true});
            if (auto* option = qobject_cast<QRadioButton*>(c.widget.data()))
                for (const Control& o : here)
                    if (auto* other = qobject_cast<QRadioButton*>(o.widget.data());
                        other && other != option &&
                        (option->group() ? other->group() == option->group()
                                         : !other->group() && other->parentWidget() == option->parentWidget())) {
                        out.push_back({steps + QStringList{o.id}, c.id, c.kind, using_, false, true});
                        break;
                    }
        }
        // Each control tried once: what it shows that was not there is a
        // page the walk goes on to. Rows of lists are chosen first: a user
        // chooses a student before turning to her tabs, so the tabs are
        // walked from the row chosen when a row changes what is shown.
        std::vector<Control> order;
        for (const Control& c : here)
            if (c.kind == Control::Kind::List)
                order.push_back(c);
        for (const Control& c : here)
            if (c.kind != Control::Kind::List && c.kind != Control::Kind::Tab)
                order.push_back(c);
        bool chosen = false;
        for (const Control& c : here)
            if (c.kind == Control::Kind::Tab)
                order.push_back(c);
        const QStringList textsHere = texts_in(w);
        for (const Control& c : order) {
            if (tried.contains(c.id))
                continue;
            if (c.kind == Control::Kind::Tab) {
                if (chosen)
                    continue;
                tried.insert(c.id);
                states.push_back(steps + QStringList{c.id});
                continue;
            }
            tried.insert(c.id);
            if (!w) {
                close();
                tell(steps);
                w = open();
                if (!w || !replay(w, steps))
                    break;
            }
            const auto now = find_control(w, c.id);
            if (!now)
                continue;
            if (qEnvironmentVariableIsSet("CORVALE_WALK_TELLS"))
                std::fprintf(stderr, "  try %s\n", qPrintable(c.id));
            const std::vector<int> otherRows = c.kind == Control::Kind::List
                                                   ? other_rows(qobject_cast<QAbstractItemView*>(now->widget.data()),
                                                                now->index)
                                                   : std::vector<int>{};
            const size_t told = ui::script::shown().size();
            opening = steps + QStringList{c.id};
            const long long before = uses();
            const QByteArray yearBefore = read_year();
            filledDialog = false;
            tell(steps + QStringList{c.id});
            press(*now);
            QApplication::processEvents();
            opening.reset();
            if (counting && uses() > before)
                used.insert(c.id);
            const QString refused = refusal_since(told, yearFile);
            bool more = false;
            QSet<QString> after;
            if (w)
                for (const Control& a : controls_in(w))
                    after.insert(a.id);
            for (const QString& id : after)
                if (!idsHere.contains(id) && !seen.contains(id))
                    more = true;
            if (c.kind == Control::Kind::List && w && texts_in(w) != textsHere) {
                chosen = true;
                states.push_front(steps + QStringList{c.id});
            } else if (more) {
                states.push_back(steps + QStringList{c.id});
            }
            // The list's other rows, each from where the walk stands: one
            // that shows controls not seen (another panel) is a page too.
            if (c.kind == Control::Kind::List)
                for (int r : otherRows) {
                    close();
                    tell(steps);
                    w = open();
                    if (!w || !replay(w, steps))
                        break;
                    const auto pick = find_control(w, row_id(c.id, r));
                    if (!pick)
                        continue;
                    if (qEnvironmentVariableIsSet("CORVALE_WALK_TELLS"))
                        std::fprintf(stderr, "  try %s\n", qPrintable(pick->id));
                    const long long pickBefore = uses();
                    tell(steps + QStringList{pick->id});
                    press(*pick);
                    QApplication::processEvents();
                    if (counting && uses() > pickBefore)
                        used.insert(pick->id);
                    if (!w)
                        continue;
                    for (const Control& a : controls_in(w))
                        if (!idsHere.contains(a.id) && !seen.contains(a.id)) {
                            states.push_back(steps + QStringList{pick->id});
                            break;
                        }
                }
            // Refused on what the page shows: pressed again on the page
            // filled as a user fills it; no longer refused, the row is
            // reached that way. What the filled press writes is put back
            // after it: the walk goes on from the year as it stood.
            close();
            if (filledDialog) {
                write_year(yearBefore);
                filledDialog = false;
            }
            const auto row = std::find_if(out.begin(), out.end(), [&](const Reached& r) {
                return r.first && r.id == c.id && r.steps == steps;
            });
            if (!refused.isEmpty() && row != out.end()) {
                const QStringList filled = steps + QStringList{kFill};
                QByteArray year;
                if (QFile f(yearFile); !yearFile.isEmpty() && f.open(QIODevice::ReadOnly))
                    year = f.readAll();
                tell(filled);
                w = open();
                if (w && replay(w, filled)) {
                    if (const auto again = find_control(w, c.id)) {
                        const size_t from = ui::script::shown().size();
                        const long long filledBefore = uses();
                        tell(filled + QStringList{c.id});
                        press(*again);
                        QApplication::processEvents();
                        if (counting && uses() > filledBefore)
                            used.insert(c.id);
                        if (!told_since(from, refused))
                            row->steps = filled;
                        if (qEnvironmentVariableIsSet("CORVALE_WALK_TELLS"))
                            std::fprintf(stderr, "  %s refused (%s), filled: %s\n", qPrintable(c.id),
                                         qPrintable(refused.left(50)),
                                         row->steps == filled ? "no longer" : "still");
                    }
                }
                close();
                if (QFile f(yearFile); !year.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    f.write(year);
            }
            // Back to where the walk stands for the next one: each control
            // is pressed on the page as the steps leave it, not as an option
            // or tick box pressed before it left it, as a replay of its row
            // presses it.
            tell(steps);
            w = open();
            if (!w || !replay(w, steps))
                break;
        }
        // The entries shown here first, each pressed on the window as the
        // steps leave it, the file's use counted; reached where it was
        // used. What the press wrote is put back.
        if (counting) {
            if (!w) {
                close();
                tell(steps);
                w = open();
                if (w && !replay(w, steps))
                    w = nullptr;
            }
            std::vector<Control> entries;
            if (w)
                for (const Control& e : entries_in(w))
                    if (!entriesTried.contains(e.id)) {
                        entriesTried.insert(e.id);
                        entries.push_back(e);
                    }
            for (const Control& e : entries) {
                close();
                const QByteArray year = read_year();
                tell(steps);
                w = open();
                if (!w || !replay(w, steps))
                    break;
                const auto now = find_control(w, e.id);
                if (!now)
                    continue;
                const bool using_ = inUse && inUse();
                const long long before = uses();
                const size_t told = ui::script::shown().size();
                tell(steps + QStringList{e.id});
                press(*now);
                QApplication::processEvents();
                if (qEnvironmentVariableIsSet("CORVALE_WALK_TELLS"))
                    std::fprintf(stderr, "  entry %s: %lld uses\n", qPrintable(e.id), uses() - before);
                const bool refused = uses() == before && !refusal_since(told, yearFile).isEmpty();
                // Its press used no file: told in the state it was pressed
                // in last.
                std::optional<Reached> none;
                if (uses() > before) {
                    used.insert(e.id);
                    out.push_back({steps, e.id, e.kind, using_, true, false, true});
                } else {
                    none = Reached{steps, e.id, e.kind, using_, true, false, false};
                }
                close();
                write_year(year);
                // Refused on what the page shows (no record chosen to store
                // it in): again on the page filled as a user fills it.
                if (refused) {
                    tell(steps + QStringList{kFill});
                    w = open();
                    if (w && replay(w, steps + QStringList{kFill}))
                        if (const auto again = find_control(w, e.id)) {
                            const long long filledBefore = uses();
                            tell(steps + QStringList{kFill, e.id});
                            press(*again);
                            QApplication::processEvents();
                            if (qEnvironmentVariableIsSet("CORVALE_WALK_TELLS"))
                                std::fprintf(stderr, "  entry %s, filled: %lld uses\n", qPrintable(e.id),
                                             uses() - filledBefore);
                            if (uses() > filledBefore) {
                                used.insert(e.id);
                                out.push_back(
                                    {steps + QStringList{kFill}, e.id, e.kind, inUse && inUse(), true, false, true});
                                none.reset();
                            } else {
                                none = Reached{steps + QStringList{kFill}, e.id, e.kind, inUse && inUse(), true,
                                               false, false};
                            }
                        }
                    close();
                    write_year(year);
                }
                if (none && noFile)
                    noFile->push_back(*none);
            }
            // The entries of the dialogs this state's controls opened, each
            // on its dialog opened afresh; again on it filled where the
            // dialog as it opens gives it nothing to store in.
            const std::vector<DialogEntry> pending = std::move(dialogEntries);
            dialogEntries.clear();
            for (const DialogEntry& de : pending) {
                const QString key = de.step + QLatin1Char('/') + de.id;
                bool pressed = false;
                bool pressedFilled = false;
                if ((!de.filledOnly && try_in_dialog(de, false, pressed)) || try_in_dialog(de, true, pressedFilled))
                    used.insert(key);
                else if ((pressed || pressedFilled) && noFile)
                    noFile->push_back({de.opener + QStringList{de.step} +
                                           (pressedFilled ? QStringList{kFill} : QStringList{}),
                                       de.id, de.kind, inUse && inUse(), true, false, false});
            }
        }
        close();
    }
    if (counting) {
        db::count_uses_of(QString());
        for (Reached& r : out) {
            const auto dialog = std::find_if(r.steps.begin(), r.steps.end(), is_dialog_step);
            r.usesFile = used.contains(dialog == r.steps.end() ? r.id : *dialog + QLatin1Char('/') + r.id);
        }
    }
    return out;
}

}  // namespace testing_support
