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

void check_reach(QWidget* page, QWidget* top, const QRect& screen, const QList<QWidget*>& closed, QSet<QWidget*>& seen,
                 QStringList& out)
{
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (QWidget* c : page->findChildren<QWidget*>()) {
        if (seen.contains(c) || !is_control(c) || !c->isVisibleTo(top) || c->window() != top || inside_any(c, closed))
            continue;
        seen.insert(c);
        if (!c->isEnabled())
            continue;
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
                for (const QWidget* o : all) {
                    if (o == c || !o->isVisibleTo(top) || o->window() != top || !covers(o) || holds(o, c) || holds(c, o) ||
                        inside_any(o, closed))
                        continue;
                    // A control placed on a grid (a button in its heading) is part of it.
                    if (qobject_cast<QAbstractItemView*>(c) && whole.contains(rect_in(o, top)))
                        continue;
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
