#include "support/caption_fit.h"

#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTextDocument>
#include <gtest/gtest.h>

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
// pages included.
void check_pages(QWidget* window, QSet<QWidget*>& seen, QSet<QStackedWidget*>& done, QStringList& out)
{
    check_controls(window, seen, out);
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
            check_pages(stack->widget(i), seen, done, out);
        }
        const QSignalBlocker quiet(stack);
        stack->setCurrentIndex(chosen);
    }
}

}  // namespace

QStringList captions_not_fitting(QWidget* window)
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
    check_pages(window, seen, done, out);
    if (!wasShown)
        top->hide();
    settle();
    return out;
}

void expect_captions_fit(QWidget* window)
{
    const QStringList misfits = captions_not_fitting(window);
    if (!misfits.isEmpty())
        ADD_FAILURE() << "captions that do not fit in " << window->objectName().toStdString() << ":\n  "
                      << misfits.join(QStringLiteral("\n  ")).toStdString();
}

}  // namespace testing_support
