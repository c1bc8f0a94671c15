#include "support/caption_fit.h"

#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace testing_support {

namespace {

constexpr int kFar = 100000;

QString size_text(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

QString name_of(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The room a text takes, with the drawing flags its control uses.
QSize text_size(const QFontMetrics& fm, const QString& text, int flags, int width = kFar)
{
    return fm.boundingRect(QRect(0, 0, width, kFar), flags, text).size();
}

// Whether a control is laid out where it stands: shown within the window,
// or hidden by the code but placed by hand (a layout gives a hidden control
// no place).
bool placed(const QWidget* w, const QWidget* window)
{
    if (w->isVisibleTo(window))
        return true;
    const QWidget* parent = w->parentWidget();
    if (!parent || !parent->layout())
        return true;
    return parent->layout()->indexOf(const_cast<QWidget*>(w)) < 0;
}

void check_label(QLabel* l, QStringList& out)
{
    QString text = l->text();
    if (text.isEmpty() || !l->pixmap().isNull())
        return;
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    const QFontMetrics fm(l->font());
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0)
        indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    if (l->alignment() & (Qt::AlignLeft | Qt::AlignRight))
        room.setWidth(room.width() - indent);
    const int flags = (l->wordWrap() ? int(Qt::TextWordWrap) : 0) | (l->buddy() ? int(Qt::TextShowMnemonic) : 0);
    const QSize need = text_size(fm, text, flags, l->wordWrap() ? room.width() : kFar);
    if (need.width() > room.width() || need.height() > room.height())
        out << QStringLiteral("label %1 \"%2\": needs %3, has %4")
                   .arg(name_of(l), l->text(), size_text(need), size_text(room.size()));
}

void check_button(QAbstractButton* b, QStringList& out)
{
    if (b->text().isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QStyle::SubElement contents;
    const char* kind;
    if (auto* p = qobject_cast<QPushButton*>(b)) {
        contents = QStyle::SE_PushButtonContents;
        kind = "button";
        if (p->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->isFlat())
            opt.features |= QStyleOptionButton::Flat;
    } else if (qobject_cast<QCheckBox*>(b)) {
        contents = QStyle::SE_CheckBoxContents;
        kind = "check box";
    } else if (qobject_cast<QRadioButton*>(b)) {
        contents = QStyle::SE_RadioButtonContents;
        kind = "option button";
    } else {
        return;   // tool buttons inside other controls
    }
    const QRect room = b->style()->subElementRect(contents, &opt, b);
    const QSize need = text_size(QFontMetrics(b->font()), b->text(), Qt::TextShowMnemonic);
    if (need.width() > room.width() || need.height() > room.height())
        out << QStringLiteral("%1 %2 \"%3\": needs %4, has %5")
                   .arg(QString::fromLatin1(kind), name_of(b), b->text(), size_text(need), size_text(room.size()));
}

void check_frame(QGroupBox* g, QStringList& out)
{
    if (g->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QSize need = text_size(QFontMetrics(g->font()), g->title(), Qt::TextShowMnemonic);
    if (label.left() < 0 || label.left() + need.width() > g->width())
        out << QStringLiteral("frame %1 \"%2\": needs %3 from %4, has %5")
                   .arg(name_of(g), g->title(), QString::number(need.width()), QString::number(label.left()),
                        QString::number(g->width()));
}

// The headings of a grid: each text of its heading rows fits its column, as
// the grid draws it. The heading row lies in the header (a section's last
// pixel is the line between sections); further heading rows are cells,
// inside the grid lines. Fixed columns lie in the grid's own fixed view.
void check_grid(ui::FlexGrid* g, QStringList& out)
{
    const auto* fixedView = g->findChild<QTableView*>(QStringLiteral("fixedColumns"));
    const QFontMetrics fm(g->font());
    for (int c = 0; c < g->Cols(); ++c) {
        const QTableView* view = c < g->FixedCols() && fixedView ? fixedView : g;
        if (view->isColumnHidden(c))
            continue;
        for (int r = 0; r < g->FixedRows(); ++r) {
            QString text = g->TextMatrix(r, c);
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            if (text.isEmpty() || (r > 0 && view->isRowHidden(r - 1)))
                continue;
            // The header draws its texts unwrapped; cells wrap when the grid does.
            const int flags = r > 0 && g->WordWrap() ? int(Qt::TextWordWrap) : 0;
            QRect room;
            if (r == 0) {
                const QHeaderView* h = view->horizontalHeader();
                QStyleOptionHeader opt;
                opt.initFrom(h);
                opt.rect = QRect(0, 0, h->sectionSize(c) - 1, h->height());
                opt.text = text;
                room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
            } else {
                const QStyle* style = view->style();
                const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
                room = QRect(0, 0, view->columnWidth(c) - (view->showGrid() ? 1 : 0), view->rowHeight(r - 1))
                           .adjusted(margin, 0, -margin, 0);
            }
            const QSize need = text_size(fm, text, flags, flags ? room.width() : kFar);
            if (need.width() > room.width() || need.height() > room.height())
                out << QStringLiteral("grid %1 heading \"%2\" (row %3, column %4): needs %5, has %6")
                           .arg(name_of(g), g->TextMatrix(r, c), QString::number(r), QString::number(c), size_text(need),
                                size_text(room.size()));
        }
    }
}

void check_controls(QWidget* window, QSet<QWidget*>& seen, QStringList& out)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (seen.contains(w) || w->objectName().startsWith(QLatin1String("qt_")) || !placed(w, window))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            seen.insert(w);
            check_label(l, out);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            seen.insert(w);
            check_button(b, out);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            seen.insert(w);
            check_frame(g, out);
        } else if (auto* grid = qobject_cast<ui::FlexGrid*>(w)) {
            seen.insert(w);
            check_grid(grid, out);
        }
    }
}

void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); QApplication::processEvents(); }

// Looks at every page of every page stack in turn, the stacks within the
// pages included, with `look` given each page shown.
using Look = std::function<void(QWidget* page, QSet<QWidget*>& seen, QStringList& out)>;

void check_pages(QWidget* window, QSet<QWidget*>& seen, QSet<QStackedWidget*>& done, QStringList& out, const Look& look)
{
    look(window, seen, out);
    for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
        if (done.contains(stack))
            continue;
        done.insert(stack);
        const int chosen = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            {
                const QSignalBlocker quiet(stack);
                stack->setCurrentIndex(i);
            }
            settle();
            check_pages(stack->widget(i), seen, done, out, look);
        }
        const QSignalBlocker quiet(stack);
        stack->setCurrentIndex(chosen);
    }
}

// ---------------------------------------------------------------- reach

// The controls a user works with: buttons, text, combo, list and spin boxes,
// and grids; not the parts of another control (a combo box's text box, a
// grid's editor or fixed columns, a tab strip's scroll arrows).
bool is_control(const QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QTextEdit*>(p) || qobject_cast<const QPlainTextEdit*>(p))
            return false;
    if (qobject_cast<const QToolButton*>(w))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// Widgets that hide what lies under them: the controls, the panels and
// frames that paint their own background, and pictures.
bool covers(const QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    const auto* label = qobject_cast<const QLabel*>(w);
    return is_control(w) || w->autoFillBackground() || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QTabWidget*>(w) || (label && !label->pixmap().isNull());
}

QRect rect_in(const QWidget* w, const QWidget* top) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); }

// The part of a widget its ancestors and the screen let show (top's coordinates).
QRect shown_part(const QWidget* w, const QWidget* top, const QRect& screen)
{
    QRect r = rect_in(w, top) & screen & top->rect();
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        r &= rect_in(p, top);
    return r;
}

// Whether `above` is drawn over `w`: at the first ancestor they share, the
// branch holding `above` comes later among its children.
bool drawn_over(const QWidget* above, const QWidget* w)
{
    QList<const QWidget*> chain;
    for (const QWidget* p = w; p; p = p->parentWidget())
        chain << p;
    const QWidget* branch = above;
    for (const QWidget* p = above->parentWidget(); p; branch = p, p = p->parentWidget()) {
        const int at = chain.indexOf(p);
        if (at < 0)
            continue;
        if (at == 0)
            return false;   // w holds `above`
        const QObjectList& kids = p->children();
        return kids.indexOf(const_cast<QWidget*>(branch)) > kids.indexOf(const_cast<QWidget*>(chain[at - 1]));
    }
    return false;
}

bool holds(const QWidget* outer, const QWidget* inner)
{
    for (const QWidget* p = inner; p; p = p->parentWidget())
        if (p == outer)
            return true;
    return false;
}

// Scrolls one direction of a scroll area so that [from, to) comes into its
// view [0, room); false, with the reason, when it cannot. A control larger
// than the view (a grid on a small screen) has its start brought into view:
// the rest is reached by scrolling on.
bool scroll_into_view(QScrollBar* bar, int from, int to, int room, const char* direction, QString& why,
                      std::vector<Scrolled>* scrolled)
{
    const int by = from < 0 || to - from > room ? from : (to > room ? to - room : 0);
    if (by == 0)
        return true;
    if (!bar->isVisible()) {
        why = QStringLiteral("%1 pixels %2 out of its scroll area's view, with no scroll bar shown")
                  .arg(std::abs(by))
                  .arg(QLatin1String(direction));
        return false;
    }
    const int want = bar->value() + by;
    if (want < bar->minimum() || want > bar->maximum()) {
        why = QStringLiteral("beyond the reach of its scroll area's %1 scroll bar").arg(QLatin1String(direction));
        return false;
    }
    if (scrolled)
        scrolled->push_back({bar, bar->value()});
    bar->setValue(want);
    return true;
}

}  // namespace

bool bring_into_view(QWidget* c, const QRect& part, QWidget* top, QString& why, std::vector<Scrolled>* scrolled,
                     QList<QWidget*>* views)
{
    for (QWidget* p = c->parentWidget(); p && p != top; p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget());
        if (!area || area->viewport() != p)
            continue;
        const QRect r(c->mapTo(p, part.topLeft()), part.size());
        if (views && (r.width() > p->width() || r.height() > p->height()))
            *views << p;
        if (!scroll_into_view(area->horizontalScrollBar(), r.left(), r.right() + 1, p->width(), "across", why, scrolled) ||
            !scroll_into_view(area->verticalScrollBar(), r.top(), r.bottom() + 1, p->height(), "down", why, scrolled))
            return false;
    }
    return true;
}

namespace {

QString control_name(const QWidget* w)
{
    QString name = name_of(w);
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(QString(b->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return name;
}

bool inside_any(const QWidget* w, const QList<QWidget*>& panels)
{
    for (const QWidget* p : panels)
        if (holds(p, w))
            return true;
    return false;
}

// The tip the pointer resting over a point of a view's viewport shows (the
// pointer moved there first, as a user's is): "" for none.
QString tip_at(QAbstractItemView* view, const QPoint& at)
{
    QWidget* port = view->viewport();
    const QPoint global = port->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, global);
    QApplication::sendEvent(port, &help);
    const QString tip = help.isAccepted() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}

QString one_line(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

int widest_line(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : t.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// A grid's columns beside its fixed ones show their headings and texts whole
// where the grid has the room: where every column could show its texts whole
// side by side in the grid's view, each does, within the view (not scrolled);
// where only the headings could, each heading shows whole within the view,
// and a text cut shows whole where the pointer rests over it. A grid that
// wraps its texts is held to its headings alone.
void check_grid_columns(ui::FlexGrid* g, QStringList& out)
{
    const QHeaderView* h = g->horizontalHeader();
    const QFontMetrics cellFm(g->font());
    const QFontMetrics headFm(h->font());
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    const int line = g->showGrid() ? 1 : 0;
    const int room = g->viewport()->width();
    struct Column {
        int col, left, width, headNeed, need;
        QString heading;
        int cutRow = -1;   // the first row whose text the width cuts
    };
    std::vector<Column> cols;
    long long needs = 0, heads = 0;
    for (int c = g->FixedCols(); c < g->Cols(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        Column col{c, h->sectionPosition(c), g->columnWidth(c), 0, 0, g->TextMatrix(0, c)};
        // The heading row's label room in this section, as the header lays it out.
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.rect = QRect(0, 0, col.width - 1, h->height());
        opt.text = col.heading;
        const int labelRoom = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h).width();
        if (g->FixedRows() > 0 && !col.heading.isEmpty())
            col.headNeed = widest_line(headFm, col.heading) + (col.width - labelRoom);
        for (int r = 1; r < g->Rows(); ++r) {
            const QString text = g->TextMatrix(r, c);
            if (text.isEmpty())
                continue;
            const int need = widest_line(cellFm, text) + 2 * margin + line;
            if (r < g->FixedRows()) {
                col.headNeed = std::max(col.headNeed, need);
            } else if (!g->WordWrap()) {
                if (need > col.width && col.cutRow < 0)
                    col.cutRow = r;
            } else {
                continue;
            }
            col.need = std::max(col.need, need);
        }
        col.need = std::max(col.need, col.headNeed);
        if (col.need == 0)
            continue;   // nothing to show: neither cut nor hidden out of view
        needs += col.need;
        heads += col.headNeed;
        cols.push_back(col);
    }
    const bool allRoom = needs <= room;
    if (!allRoom && heads > room)
        return;   // not even the headings fit side by side: the grid scrolls
    for (const Column& col : cols) {
        const QString name = QStringLiteral("grid %1 column %2 \"%3\"").arg(name_of(g)).arg(col.col).arg(one_line(col.heading));
        const QString why = allRoom ? QStringLiteral("where its %1 pixels hold every column whole (%2)").arg(room).arg(needs)
                                    : QStringLiteral("where its %1 pixels hold every heading whole (%2)").arg(room).arg(heads);
        if (col.left + col.width > room)
            out << QStringLiteral("%1: lies %2 pixels out of view, %3").arg(name).arg(col.left + col.width - room).arg(why);
        else if (col.headNeed > col.width)
            out << QStringLiteral("%1: heading cut (needs %2, has %3), %4").arg(name).arg(col.headNeed).arg(col.width).arg(why);
        else if (col.cutRow >= 0) {
            const QString text = g->TextMatrix(col.cutRow, col.col);
            if (allRoom) {
                out << QStringLiteral("%1: \"%2\" cut (row %3), %4").arg(name, one_line(text)).arg(col.cutRow).arg(why);
            } else {
                // Cut where the room is short: whole where the pointer rests.
                const int top = g->TopRow();
                const int across = g->horizontalScrollBar()->value();
                g->setTopRow(col.cutRow);
                const ui::FlexGrid::CellTarget at = g->target(col.cutRow, col.col);
                const QString tip = at.widget == g->viewport() ? tip_at(g, at.pos) : QString();
                g->setTopRow(top);
                g->horizontalScrollBar()->setValue(across);
                if (one_line(tip) != one_line(text))
                    out << QStringLiteral("%1: \"%2\" cut (row %3) and not shown whole under the pointer (tip \"%4\")")
                               .arg(name, one_line(text))
                               .arg(col.cutRow)
                               .arg(one_line(tip));
            }
        }
    }
}

// Each entry of a list box shows whole within its view: on one line, or
// wrapped onto the lines its row holds; an entry cut or running past the
// view's right edge shows whole where the pointer rests over it.
void check_list_entries(QListView* list, QStringList& out)
{
    QAbstractItemModel* m = list->model();
    if (!m || list->viewMode() != QListView::ListMode)
        return;
    const QFontMetrics fm(list->font());
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int room = list->viewport()->width();
    for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
        const QModelIndex at = m->index(r, list->modelColumn(), list->rootIndex());
        if (list->isRowHidden(r))
            continue;
        const QString text = at.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QRect rect = list->visualRect(at);
        const int width = std::min(rect.right(), room - 1) - std::max(rect.left(), 0) + 1 - 2 * margin;
        const QRect wrapped = fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text);
        if (rect.left() >= 0 && wrapped.width() <= width && wrapped.height() <= rect.height())
            continue;
        const int down = list->verticalScrollBar()->value();
        const int across = list->horizontalScrollBar()->value();
        list->scrollTo(at);
        const QRect now = list->visualRect(at);
        const QString tip = tip_at(list, QPoint(std::max(now.left(), 0) + 4, now.center().y()));
        list->verticalScrollBar()->setValue(down);
        list->horizontalScrollBar()->setValue(across);
        if (tip != text)
            out << QStringLiteral("list %1 entry %2 \"%3\": cut (needs %4x%5, has %6x%7) and not shown whole under the pointer")
                       .arg(name_of(list))
                       .arg(r)
                       .arg(text)
                       .arg(wrapped.width())
                       .arg(wrapped.height())
                       .arg(width)
                       .arg(rect.height());
        break;   // one entry tells the list's fault
    }
}

// A choice box's list, opened, shows each entry whole where the screen is
// wide enough for it.
void check_choice_list(QComboBox* box, const QRect& screen, QStringList& out)
{
    if (box->count() == 0 || !box->isVisible())
        return;
    // A box that widens itself while its list is open is put back after.
    const QRect was = box->geometry();
    box->showPopup();
    settle();
    QAbstractItemView* view = box->view();
    QWidget* popup = view->window();
    QRect room = screen;
    if (QScreen* s = box->screen())
        room &= s->availableGeometry();
    // A list near the screen's edge opens further left: the screen's width is its room.
    const int spare = room.width() - popup->width();
    for (int i = 0; i < box->count(); ++i) {
        const QModelIndex at = box->model()->index(i, box->modelColumn(), box->rootModelIndex());
        const int need = view->sizeHintForIndex(at).width();
        const QRect rect = view->visualRect(at);
        const int has = std::min(rect.right(), view->viewport()->width() - 1) - rect.left() + 1;
        if (need > has && need - has <= spare) {
            out << QStringLiteral("combo box %1 entry \"%2\": its list cuts it (needs %3, has %4) with %5 pixels to spare")
                       .arg(name_of(box), box->itemText(i))
                       .arg(need)
                       .arg(has)
                       .arg(spare);
            break;
        }
    }
    box->hidePopup();
    box->setGeometry(was);
    settle();
}

// A text box the user is not in, a choice box's text among them, shows the
// start of a text longer than it, as a reader begins it (the box was left,
// or the program put the text in): not its end.
void check_box_start(QWidget* c, QStringList& out)
{
    auto* box = qobject_cast<QLineEdit*>(c);
    if (auto* choice = qobject_cast<QComboBox*>(c))
        box = choice->lineEdit();
    if (!box || box->hasFocus() || box->echoMode() != QLineEdit::Normal || box->cursorPosition() == 0)
        return;
    const QString text = box->displayText();
    if (box->fontMetrics().horizontalAdvance(text) + 6 <= box->width())
        return;
    out << QStringLiteral("%1: shows the end of \"%2\", not its start").arg(name_of(c), one_line(text));
}

void check_shown_whole(QWidget* c, const QRect& screen, QStringList& out)
{
    check_box_start(c, out);
    if (auto* g = qobject_cast<ui::FlexGrid*>(c))
        check_grid_columns(g, out);
    else if (auto* l = qobject_cast<QListView*>(c))
        check_list_entries(l, out);
    else if (auto* b = qobject_cast<QComboBox*>(c))
        check_choice_list(b, screen, out);
}

// The heading words a control laid on a grid's heading row hides: a button
// in the heading stands beside its column's word, not over another's.
QString heading_words_covered(ui::FlexGrid* g, const QWidget* o, const QWidget* top)
{
    QHeaderView* h = g->horizontalHeader();
    if (!h || !h->isVisible())
        return {};
    const QRect over(h->mapFrom(top, rect_in(o, top).topLeft()), o->size());
    if (!h->rect().intersects(over))
        return {};
    QStringList words;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c) || h->sectionSize(c) == 0)
            continue;
        const QString heading = g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (heading.trimmed().isEmpty())
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.section = c;
        opt.rect = QRect(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height());
        opt.text = heading;
        opt.textAlignment = Qt::Alignment(g->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        if (!opt.textAlignment)
            opt.textAlignment = h->defaultAlignment();
        const QRect room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
        const QRect word = QStyle::alignedRect(h->layoutDirection(), opt.textAlignment | Qt::AlignVCenter,
                                               QSize(widest_line(h->fontMetrics(), heading), h->fontMetrics().height()),
                                               room) & room;
        if (word.intersects(over))
            words << one_line(heading);
    }
    return words.join(QStringLiteral(", "));
}

void check_reach(QWidget* page, QWidget* top, const QRect& screen, const QList<QWidget*>& closed, QSet<QWidget*>& seen,
                 QStringList& out)
{
    // Held by guarded pointers: looking at a control (a grid under the
    // pointer, a choice list opened) may make and drop widgets of its own.
    QList<QPointer<QWidget>> all;
    for (QWidget* w : top->findChildren<QWidget*>())
        all << w;
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : page->findChildren<QWidget*>())
        controls << w;
    for (const QPointer<QWidget>& control : controls) {
        QWidget* c = control.data();
        if (!c || seen.contains(c) || !is_control(c) || !c->isVisibleTo(top) || c->window() != top || inside_any(c, closed))
            continue;
        seen.insert(c);
        if (!c->isEnabled())
            continue;
        check_shown_whole(c, screen, out);
        QString why;
        std::vector<Scrolled> scrolled;
        QList<QWidget*> views;
        if (bring_into_view(c, c->rect(), top, why, &scrolled, &views)) {
            // What must show: all of it, or as much as fills a smaller view.
            QRect whole = rect_in(c, top);
            for (const QWidget* v : views)
                whole &= rect_in(v, top);
            const QRect shown = shown_part(c, top, screen);
            if (shown != whole) {
                why = QStringLiteral("cut off: %1 of its %2 at %3,%4 shows")
                          .arg(size_text(shown.size()), size_text(whole.size()))
                          .arg(whole.x())
                          .arg(whole.y());
            } else {
                for (const QPointer<QWidget>& held : all) {
                    const QWidget* o = held.data();
                    if (!o || o == c || !o->isVisibleTo(top) || o->window() != top || !covers(o) || holds(o, c) || holds(c, o) ||
                        inside_any(o, closed))
                        continue;
                    // A control placed on a grid (a button in its heading) is part of it,
                    // beside the headings' words.
                    if (qobject_cast<QAbstractItemView*>(c) && whole.contains(rect_in(o, top))) {
                        auto* g = qobject_cast<ui::FlexGrid*>(c);
                        if (const QString words = g && drawn_over(o, c) ? heading_words_covered(g, o, top) : QString();
                            !words.isEmpty()) {
                            why = QStringLiteral("%1 lies over the heading %2").arg(control_name(o), words);
                            break;
                        }
                        continue;
                    }
                    const QRect over = shown_part(o, top, screen) & whole;
                    if (!over.isEmpty() && drawn_over(o, c)) {
                        why = QStringLiteral("covered by %1 (%2 at %3,%4)")
                                  .arg(control_name(o), size_text(over.size()))
                                  .arg(over.x())
                                  .arg(over.y());
                        break;
                    }
                }
            }
        }
        for (auto s = scrolled.rbegin(); s != scrolled.rend(); ++s)
            if (s->bar)
                s->bar->setValue(s->value);
        if (!why.isEmpty())
            out << QStringLiteral("%1: %2").arg(control_name(c), why);
    }
}

}  // namespace

namespace {

// Looks at every page of the window with its top-level window shown (and
// hidden again after, if it was hidden), in the program's fonts.
QStringList look_at_pages(QWidget* window, const Look& look)
{
    ui::load_application_fonts();
    QWidget* top = window->window();
    const bool wasShown = top->isVisible();
    if (!wasShown)
        top->show();
    settle();
    QStringList out;
    QSet<QWidget*> seen;
    QSet<QStackedWidget*> done;
    check_pages(window, seen, done, out, look);
    if (!wasShown)
        top->hide();
    settle();
    return out;
}

}  // namespace

QStringList captions_not_fitting(QWidget* window) { return look_at_pages(window, check_controls); }

void expect_captions_fit(QWidget* window)
{
    const QStringList misfits = captions_not_fitting(window);
    if (!misfits.isEmpty())
        ADD_FAILURE() << "captions that do not fit in " << window->objectName().toStdString() << ":\n  "
                      << misfits.join(QStringLiteral("\n  ")).toStdString();
}

QStringList controls_out_of_reach(QWidget* window, QSize screen, const QList<QWidget*>& closed)
{
    QWidget* top = window->window();
    const QRect room(QPoint(0, 0), screen);
    return look_at_pages(window, [&](QWidget* page, QSet<QWidget*>& s, QStringList& o) {
        check_reach(page, top, room, closed, s, o);
    });
}

QStringList shown_cut(QWidget* control, QSize screen)
{
    ui::load_application_fonts();
    settle();
    QStringList out;
    check_shown_whole(control, QRect(QPoint(0, 0), screen), out);
    return out;
}

void on_laptop_screens(QWidget* window, const std::function<void(QSize screen)>& look)
{
    QWidget* top = window->window();
    const QSize before = top->size();
    for (const QSize screen : kLaptopScreens) {
        top->resize(qobject_cast<QMainWindow*>(top) ? screen : before.boundedTo(screen));
        settle();
        look(screen);
    }
    top->resize(before);
    settle();
}

void expect_reachable_on_laptops(QWidget* window, const QList<QWidget*>& closed)
{
    on_laptop_screens(window, [&](QSize screen) {
        const QStringList unreached = controls_out_of_reach(window, screen, closed);
        if (!unreached.isEmpty())
            ADD_FAILURE() << "controls out of reach in " << window->objectName().toStdString() << " on a "
                          << size_text(screen).toStdString() << " screen:\n  "
                          << unreached.join(QStringLiteral("\n  ")).toStdString();
    });
}

QStringList dialog_controls_out_of_reach(const std::function<void()>& open, QSize screen)
{
    ui::load_application_fonts();
    QStringList out;
    bool came = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || !shown->isVisible())
            return;
        poll.stop();
        came = true;
        settle();
        out = controls_out_of_reach(shown, screen);
        if (auto* d = qobject_cast<QDialog*>(shown))
            d->done(QDialog::Rejected);
        else
            shown->close();
    });
    poll.start();
    open();
    poll.stop();
    if (!came)
        out << QStringLiteral("no dialog came");
    return out;
}

}  // namespace testing_support
