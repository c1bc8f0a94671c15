#include "platform/ui/grid.h"

#include "platform/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ui {

namespace {

constexpr int kColourRole = Qt::UserRole + 1;
constexpr const char* kEditRow = "flexgrid_row";
constexpr const char* kEditCol = "flexgrid_col";

int button_code(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int shift_code(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

// A cell's text read as a number: blanks around it aside, the whole text must
// be one number.
bool read_number(const QString& text, double* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok)
        *out = v;
    return ok;
}

}  // namespace

// ================================================================ cell editor

// Edits a cell as free text, or through a drop-down list when the cell's
// column (or the grid's next edit) has a combo list.
class FlexGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = grid_->grow(index.row());
        const QString list = grid_->combo_for(row, index.column());
        grid_->comboList_.clear();   // it served this one edit
        QWidget* editor = nullptr;
        if (list.isEmpty()) {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        } else {
            auto* combo = new QComboBox(parent);
            const bool typing = list.startsWith(QLatin1Char('|'));
            combo->setEditable(typing);
            QStringList entries = list.split(QLatin1Char('|'));
            if (typing)
                entries.removeFirst();
            combo->addItems(entries);
            if (!typing) {
                // Choosing an entry of a plain list ends the edit.
                connect(combo, &QComboBox::activated, combo, [this, combo](int) {
                    Q_EMIT const_cast<Delegate*>(this)->commitData(combo);
                    Q_EMIT const_cast<Delegate*>(this)->closeEditor(combo, QAbstractItemDelegate::NoHint);
                });
            }
            editor = combo;
        }
        editor->setProperty(kEditRow, row);
        editor->setProperty(kEditCol, index.column());
        current_ = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            const int at = combo->findText(text, Qt::MatchFixedString);
            if (at >= 0)
                combo->setCurrentIndex(at);
            else if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(-1);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    QWidget* current() const { return current_; }

private:
    FlexGrid* grid_;
    mutable QPointer<QWidget> current_;
};

// ================================================================ construction

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent), delegate_(new Delegate(this))
{
    setItemDelegate(delegate_);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(std::max(px(255), fontMetrics().height() + 4));
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setMinimumSectionSize(0);
    h->viewport()->installEventFilter(this);
    h->viewport()->setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(this);

    connect(this, &QTableWidget::currentCellChanged, this, [this](int tr, int tc, int, int) {
        if (syncing_ || tr < 0 || tc < 0)
            return;
        row_ = grow(tr);
        col_ = tc;
    });

    // The shape of a new grid: two rows (a heading and one more), two columns.
    setCols(2);
    setRows(2);
}

FlexGrid::~FlexGrid() = default;

// ================================================================ shape

int FlexGrid::Rows() const { return rowCount() + (header() ? 1 : 0); }

void FlexGrid::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows < fixed_)
        setFixedRows(rows);
    const int before = rowCount();
    syncing_ = true;
    setRowCount(rows - (header() ? 1 : 0));
    syncing_ = false;
    for (int tr = before; tr < rowCount(); ++tr)
        if (grow(tr) < fixed_)
            style_fixed_row(tr);
    if (rows <= fixed_)
        row_ = -1;
    else if (row_ >= rows)
        row_ = rows - 1;
    sync_current();
}

int FlexGrid::Cols() const { return columnCount(); }

void FlexGrid::setCols(int cols)
{
    cols = std::max(cols, 0);
    const int before = columnCount();
    syncing_ = true;
    setColumnCount(cols);
    syncing_ = false;
    colWidths_.resize(size_t(cols), -1);
    colCombos_.resize(size_t(cols));
    for (int c = before; c < cols; ++c) {
        // An empty heading, not the column's number.
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
        for (int tr = 0; tr < rowCount(); ++tr)
            if (grow(tr) < fixed_)
                style_fixed_row(tr);
    }
    if (col_ >= cols)
        col_ = cols - 1;
    sync_current();
}

void FlexGrid::setFixedRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows > Rows())
        setRows(rows);
    const int old = fixed_;
    if (old == rows)
        return;
    syncing_ = true;
    if (old == 0) {
        // The top row moves into the header.
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* from = takeItem(0, c);
            auto* to = new QTableWidgetItem(from ? from->text() : QString());
            if (from && from->data(kColourRole).isValid()) {
                to->setData(kColourRole, from->data(kColourRole));
                to->setBackground(from->background());
            }
            delete from;
            setHorizontalHeaderItem(c, to);
        }
        removeRow(0);
        fixed_ = rows;
        horizontalHeader()->show();
    } else if (rows == 0) {
        // The header's row comes down into the table as an ordinary row.
        fixed_ = 0;
        insertRow(0);
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* h = horizontalHeaderItem(c);
            auto* to = new QTableWidgetItem(h ? h->text() : QString());
            if (h && h->data(kColourRole).isValid()) {
                to->setData(kColourRole, h->data(kColourRole));
                to->setBackground(h->background());
            }
            setItem(0, c, to);
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
        }
        horizontalHeader()->hide();
    } else {
        fixed_ = rows;
    }
    syncing_ = false;
    // Restyle every table row: heading rows are not edited or chosen.
    for (int tr = 0; tr < rowCount(); ++tr) {
        const bool fixedRow = grow(tr) < fixed_;
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = item(tr, c);
            if (!it)
                continue;
            if (fixedRow) {
                it->setFlags(Qt::ItemIsEnabled);
                if (!it->data(kColourRole).isValid())
                    it->setBackground(colour(kButtonFace));
            } else {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
                if (!it->data(kColourRole).isValid())
                    it->setBackground(QBrush());
            }
        }
        if (fixedRow)
            style_fixed_row(tr);
    }
    if (row_ < fixed_)
        row_ = -1;
    sync_current();
}

void FlexGrid::style_fixed_row(int tableRow)
{
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* it = item(tableRow, c);
        if (!it) {
            it = new QTableWidgetItem(QString());
            setItem(tableRow, c, it);
        }
        it->setFlags(Qt::ItemIsEnabled);
        if (!it->data(kColourRole).isValid())
            it->setBackground(colour(kButtonFace));
    }
}

// ================================================================ cells

bool FlexGrid::in_range(int row, int col) const { return row >= 0 && row < Rows() && col >= 0 && col < Cols(); }

const QTableWidgetItem* FlexGrid::cell(int row, int col) const
{
    if (!in_range(row, col))
        return nullptr;
    if (header() && row == 0)
        return horizontalHeaderItem(col);
    return item(trow(row), col);
}

QTableWidgetItem* FlexGrid::cell(int row, int col)
{
    if (!in_range(row, col))
        throw std::out_of_range("Subscript out of range: grid cell " + std::to_string(row) + ", " +
                                std::to_string(col));
    if (header() && row == 0) {
        QTableWidgetItem* h = horizontalHeaderItem(col);
        if (!h) {
            h = new QTableWidgetItem(QString());
            setHorizontalHeaderItem(col, h);
        }
        return h;
    }
    QTableWidgetItem* it = item(trow(row), col);
    if (!it) {
        it = new QTableWidgetItem(QString());
        if (row < fixed_) {
            it->setFlags(Qt::ItemIsEnabled);
            it->setBackground(colour(kButtonFace));
        }
        setItem(trow(row), col, it);
    }
    return it;
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* it = cell(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) { cell(row, col)->setText(text); }

std::uint32_t FlexGrid::CellBackColor(int row, int col) const
{
    const QTableWidgetItem* it = cell(row, col);
    return it ? it->data(kColourRole).toUInt() : 0;
}

void FlexGrid::setCellBackColor(int row, int col, std::uint32_t value)
{
    QTableWidgetItem* it = cell(row, col);
    if (value == 0) {
        it->setData(kColourRole, QVariant());
        it->setBackground(row < fixed_ && !(header() && row == 0) ? QBrush(colour(kButtonFace)) : QBrush());
        return;
    }
    it->setData(kColourRole, value);
    it->setBackground(colour(value));
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        throw std::out_of_range("Subscript out of range: grid column " + std::to_string(col));
    const int w = colWidths_[size_t(col)];
    return w >= 0 ? w : twips(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int tw)
{
    if (col < 0 || col >= Cols())
        throw std::out_of_range("Subscript out of range: grid column " + std::to_string(col));
    tw = std::max(tw, 0);
    colWidths_[size_t(col)] = tw;
    if (tw == 0) {
        setColumnHidden(col, true);
    } else {
        setColumnHidden(col, false);
        setColumnWidth(col, px(tw));
    }
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        throw std::out_of_range("Subscript out of range: grid row " + std::to_string(row));
    if (header() && row == 0)
        return headerHeight_ > 0 ? headerHeight_ : twips(horizontalHeader()->sizeHint().height());
    const int tr = trow(row);
    return isRowHidden(tr) ? 0 : twips(rowHeight(tr));
}

void FlexGrid::setRowHeight(int row, int tw)
{
    if (row < 0 || row >= Rows())
        throw std::out_of_range("Subscript out of range: grid row " + std::to_string(row));
    tw = std::max(tw, 0);
    if (header() && row == 0) {
        headerHeight_ = tw;
        horizontalHeader()->setFixedHeight(px(tw));
        return;
    }
    const int tr = trow(row);
    if (tw == 0) {
        setRowHidden(tr, true);
    } else {
        setRowHidden(tr, false);
        QTableWidget::setRowHeight(tr, px(tw));
    }
}

void FlexGrid::Clear()
{
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Cols(); ++c) {
            if (!std::as_const(*this).cell(r, c))
                continue;
            setTextMatrix(r, c, QString());
            setCellBackColor(r, c, 0);
        }
    }
}

int FlexGrid::AddItem(const QString& tabbedText, int index)
{
    int at = index < 0 ? Rows() : index;
    if (at < fixed_ || at > Rows())
        throw std::out_of_range("Subscript out of range: grid row " + std::to_string(index));
    syncing_ = true;
    insertRow(trow(at));
    syncing_ = false;
    if (row_ >= at)
        ++row_;
    const QStringList pieces = tabbedText.split(QLatin1Char('\t'));
    if (!tabbedText.isEmpty())
        for (int c = 0; c < std::min(int(pieces.size()), Cols()); ++c)
            setTextMatrix(at, c, pieces[c]);
    sync_current();
    return at;
}

void FlexGrid::RemoveItem(int row)
{
    if (row < fixed_ || row >= Rows())
        throw std::out_of_range("Subscript out of range: grid row " + std::to_string(row));
    syncing_ = true;
    removeRow(trow(row));
    syncing_ = false;
    if (row_ > row)
        --row_;
    if (row_ >= Rows())
        row_ = Rows() > fixed_ ? Rows() - 1 : -1;
    sync_current();
}

// ================================================================ current cell

void FlexGrid::setRow(int row)
{
    if (row < -1 || row >= Rows())
        throw std::out_of_range("Subscript out of range: grid row " + std::to_string(row));
    row_ = row;
    sync_current();
}

void FlexGrid::setCol(int col)
{
    if (col < -1 || col >= Cols())
        throw std::out_of_range("Subscript out of range: grid column " + std::to_string(col));
    col_ = col;
    sync_current();
}

void FlexGrid::sync_current()
{
    syncing_ = true;
    if (row_ >= fixed_ && row_ < Rows() && col_ >= 0 && col_ < Cols())
        setCurrentCell(trow(row_), col_);
    else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncing_ = false;
}

// ================================================================ editing

void FlexGrid::setEditable(bool on)
{
    editable_ = on;
    setEditTriggers(on ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed)
                       : QAbstractItemView::NoEditTriggers);
}

void FlexGrid::EditCell()
{
    if (row_ < fixed_ || row_ >= Rows() || col_ < 0 || col_ >= Cols() || isColumnHidden(col_))
        return;
    cell(row_, col_);   // an editor needs an item under it
    sync_current();
    edit(model()->index(trow(row_), col_));
}

void FlexGrid::FinishEditing(bool cancel)
{
    QWidget* ed = editor();
    if (!ed)
        return;
    if (!cancel)
        commitData(ed);
    closeEditor(ed, QAbstractItemDelegate::NoHint);
}

bool FlexGrid::isEditing() const { return state() == QAbstractItemView::EditingState; }

QWidget* FlexGrid::editor() const { return isEditing() ? delegate_->current() : nullptr; }

QString FlexGrid::ColComboList(int col) const
{
    if (col < 0 || col >= Cols())
        throw std::out_of_range("Subscript out of range: grid column " + std::to_string(col));
    return colCombos_[size_t(col)];
}

void FlexGrid::setColComboList(int col, const QString& list)
{
    if (col < 0 || col >= Cols())
        throw std::out_of_range("Subscript out of range: grid column " + std::to_string(col));
    colCombos_[size_t(col)] = list;
}

QString FlexGrid::combo_for(int, int col) const
{
    if (!comboList_.isEmpty())
        return comboList_;
    return col >= 0 && col < int(colCombos_.size()) ? colCombos_[size_t(col)] : QString();
}

void FlexGrid::commitData(QWidget* editor)
{
    QTableWidget::commitData(editor);
    const QVariant r = editor->property(kEditRow);
    const QVariant c = editor->property(kEditCol);
    if (r.isValid() && c.isValid()) {
        committedRow_ = r.toInt();
        committedCol_ = c.toInt();
    }
}

void FlexGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableWidget::closeEditor(editor, hint);
    if (committedRow_ < 0)
        return;
    const int r = committedRow_;
    const int c = committedCol_;
    committedRow_ = committedCol_ = -1;
    Q_EMIT AfterEdit(r, c);
}

// ================================================================ sorting

int FlexGrid::generic_compare(const QString& a, const QString& b)
{
    double x = 0, y = 0;
    const bool nx = read_number(a, &x);
    const bool ny = read_number(b, &y);
    if (nx && ny)
        return x < y ? -1 : x > y ? 1 : 0;
    if (nx != ny)
        return nx ? -1 : 1;
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void FlexGrid::Sort(int order)
{
    if (order != flexSortGenericAscending && order != flexSortGenericDescending)
        return;
    if (col_ < 0 || col_ >= Cols())
        return;
    const int first = header() ? fixed_ - 1 : fixed_;   // the first table row below the headings
    const int n = rowCount();
    if (n - first < 2)
        return;
    struct Line {
        std::vector<QTableWidgetItem*> items;
        int height;
        bool hidden;
        QString key;
    };
    std::vector<Line> lines;
    lines.reserve(size_t(n - first));
    syncing_ = true;
    for (int tr = first; tr < n; ++tr) {
        Line l;
        l.height = rowHeight(tr);
        l.hidden = isRowHidden(tr);
        for (int c = 0; c < columnCount(); ++c)
            l.items.push_back(takeItem(tr, c));
        l.key = l.items[size_t(col_)] ? l.items[size_t(col_)]->text() : QString();
        lines.push_back(std::move(l));
    }
    const bool down = order == flexSortGenericDescending;
    std::stable_sort(lines.begin(), lines.end(), [down](const Line& a, const Line& b) {
        const int c = generic_compare(a.key, b.key);
        return down ? c > 0 : c < 0;
    });
    for (int i = 0; i < int(lines.size()); ++i) {
        const int tr = first + i;
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = lines[size_t(i)].items[size_t(c)])
                setItem(tr, c, it);
        QTableWidget::setRowHeight(tr, lines[size_t(i)].height);
        setRowHidden(tr, lines[size_t(i)].hidden);
    }
    syncing_ = false;
    sync_current();
}

// ================================================================ mouse

void FlexGrid::track_mouse(QWidget* from, const QPoint& pos)
{
    if (from == horizontalHeader()->viewport()) {
        mouseRow_ = header() ? 0 : -1;
        mouseCol_ = horizontalHeader()->logicalIndexAt(pos.x());
        return;
    }
    const int tr = rowAt(pos.y());
    mouseRow_ = tr < 0 ? -1 : grow(tr);
    mouseCol_ = columnAt(pos.x());
}

void FlexGrid::press(QWidget* from, QMouseEvent* e)
{
    track_mouse(from, e->position().toPoint());
    if (e->button() == Qt::LeftButton)
        leftDown_ = true;
    const QPoint at = from->mapTo(this, e->position().toPoint());
    Q_EMIT MouseDown(button_code(e->button()), shift_code(e->modifiers()), float(twips(at.x())),
                     float(twips(at.y())));
}

void FlexGrid::mousePressEvent(QMouseEvent* e)
{
    QPointer<FlexGrid> alive(this);
    press(viewport(), e);
    if (!alive)
        return;
    // Only the left button chooses a cell, and never a heading row.
    if (e->button() != Qt::LeftButton || (mouseRow_ >= 0 && mouseRow_ < fixed_)) {
        e->accept();
        return;
    }
    QTableWidget::mousePressEvent(e);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    track_mouse(viewport(), e->position().toPoint());
    const bool click = leftDown_ && e->button() == Qt::LeftButton;
    if (e->button() == Qt::LeftButton)
        leftDown_ = false;
    QPointer<FlexGrid> alive(this);
    if (e->button() == Qt::LeftButton)
        QTableWidget::mouseReleaseEvent(e);
    else
        e->accept();
    if (click && alive)
        Q_EMIT Click();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    track_mouse(viewport(), e->position().toPoint());
    QTableWidget::mouseMoveEvent(e);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    track_mouse(viewport(), e->position().toPoint());
    if (e->button() != Qt::LeftButton || (mouseRow_ >= 0 && mouseRow_ < fixed_)) {
        e->accept();
        return;
    }
    leftDown_ = false;   // the second release of a double click is no click
    QTableWidget::mouseDoubleClickEvent(e);
}

void FlexGrid::focusInEvent(QFocusEvent* e)
{
    // Taking the focus does not make a cell current by itself: a grid with no
    // current row keeps none until the user or the code chooses one.
    syncing_ = true;
    QTableWidget::focusInEvent(e);
    syncing_ = false;
    if (row_ < fixed_ || col_ < 0)
        sync_current();
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* e)
{
    QWidget* hv = horizontalHeader()->viewport();
    if (watched == hv) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            press(hv, static_cast<QMouseEvent*>(e));
            return true;
        case QEvent::MouseButtonDblClick:
            track_mouse(hv, static_cast<QMouseEvent*>(e)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            track_mouse(hv, me->position().toPoint());
            const bool click = leftDown_ && me->button() == Qt::LeftButton;
            if (me->button() == Qt::LeftButton)
                leftDown_ = false;
            if (click)
                Q_EMIT Click();
            return true;
        }
        case QEvent::MouseMove:
            track_mouse(hv, static_cast<QMouseEvent*>(e)->position().toPoint());
            return false;
        case QEvent::Leave:
            mouseRow_ = mouseCol_ = -1;
            return false;
        default: break;
        }
    } else if (watched == viewport() && e->type() == QEvent::Leave) {
        mouseRow_ = mouseCol_ = -1;
    }
    return QTableWidget::eventFilter(watched, e);
}

// ================================================================ for tests

FlexGrid::CellTarget FlexGrid::target(int row, int col) const
{
    CellTarget t;
    if (!in_range(row, col) || isColumnHidden(col))
        return t;
    if (header() && row == 0) {
        const QHeaderView* h = horizontalHeader();
        t.widget = h->viewport();
        t.pos = QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
        return t;
    }
    const QRect r = visualRect(model()->index(trow(row), col));
    if (!r.isValid())
        return t;
    t.widget = viewport();
    t.pos = r.center();
    return t;
}

}  // namespace ui
