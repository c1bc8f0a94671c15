#include "platform/ui/grid.h"

#include "platform/text/collation.h"
#include "platform/ui/length_limit.h"
#include "platform/ui/text_rows.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QTableView>
#include <QToolTip>
#include <functional>
#include <algorithm>
#include <map>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace ui {

namespace {

constexpr const char* kEditRow = "flexgrid_row";
constexpr const char* kEditCol = "flexgrid_col";
// What an edit is measured against: the cell's text before BeforeEdit, the
// text the editor was given, and whether the user has typed, pasted or
// chosen anything in it.
constexpr const char* kEditBefore = "flexgrid_before";
constexpr const char* kEditGiven = "flexgrid_given";
constexpr const char* kEditTouched = "flexgrid_touched";

// The text an editor holds now.
QString editor_text(const QWidget* editor)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    return editor->property("text").toString();
}

// Enter in a list editor the user has not touched ends the edit with the
// cell as it came: the list's own Enter would take the entry that matches
// the text without regard to letter case, or add the text as an entry, and
// so count as the user's choice.
class UntouchedEnter : public QObject {
public:
    explicit UntouchedEnter(QWidget* editor) : QObject(editor), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && !editor_->property(kEditTouched).toBool()) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* editor_;
};

int button_code(Qt::MouseButtons b)
{
    int code = 0;
    if (b & Qt::LeftButton)
        code |= 1;
    if (b & Qt::RightButton)
        code |= 2;
    if (b & Qt::MiddleButton)
        code |= 4;
    return code;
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

// A cell keeps its text as written; on screen a carriage return (alone or
// before a line feed) breaks the line as the program's texts mean it to.
QString shown(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// The grid's heading row. When every column is fixed, the grid's own
// header has no section to show (the fixed columns' view draws them) and
// would be no height at all, leaving the fixed headings unseen: it then
// takes the fixed view's height instead.
class GridHeader : public QHeaderView {
public:
    GridHeader(QWidget* parent, std::function<int()> whenEmpty)
        : QHeaderView(Qt::Horizontal, parent), whenEmpty_(std::move(whenEmpty))
    {
    }
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        if (s.height() == 0 && count() > 0)
            s.setHeight(whenEmpty_());
        return s;
    }

private:
    std::function<int()> whenEmpty_;
};

// The old grid drew a cell's text one pixel in from the cell's edges, and its
// windows laid out their columns for that. The styles keep two pixels a side
// on headings and three in cells, which cut a heading such as "Level" in a
// 500-twip column; the grid's views and headers draw with this style instead.
class GridStyle : public QProxyStyle {
public:
    static constexpr int kTextMargin = 1;   // pixels, each side of a cell's text

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_HeaderMargin: return kTextMargin;
        case PM_FocusFrameHMargin: return kTextMargin - 1;   // the item views add one pixel to it
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// One style for every grid, kept for the program's life (widgets never own
// the style they are given, and a grid may outlive any other owner).
QStyle* grid_style()
{
    static QStyle* const style = new GridStyle;
    return style;
}

Qt::Alignment alignment_of(int setting, const QString& text)
{
    switch (setting) {
    case FlexGrid::flexAlignLeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case FlexGrid::flexAlignLeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGrid::flexAlignLeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case FlexGrid::flexAlignCenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case FlexGrid::flexAlignCenterCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case FlexGrid::flexAlignCenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexGrid::flexAlignRightTop: return Qt::AlignRight | Qt::AlignTop;
    case FlexGrid::flexAlignRightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGrid::flexAlignRightBottom: return Qt::AlignRight | Qt::AlignBottom;
    default: {
        double v;
        return (read_number(text, &v) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    }
}

// Takes the barred characters out of whatever reaches an editor's line.
class Barred : public QValidator {
public:
    Barred(QString characters, QObject* parent) : QValidator(parent), characters_(std::move(characters)) {}
    State validate(QString& input, int& pos) const override
    {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (characters_.contains(input.at(i))) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        return Acceptable;
    }

private:
    QString characters_;
};

}  // namespace

// ================================================================ the cells

// Each row's texts as one list (a list filled in at once is shared with the
// caller's, not copied; a shorter list leaves the columns after it empty),
// each row's data beside it, and the heading row shown in the header apart.
// The back colours are kept in one flat array, row by row, only once a cell
// was coloured. A cell's flags and its default background follow from the
// grid's fixed rows and columns, so they are never stored.
class FlexGrid::Model : public QAbstractTableModel {
public:
    explicit Model(FlexGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    const QString& text(int tr, int c) const
    {
        static const QString none;
        const QStringList& line = lines_[size_t(tr)];
        return c < line.size() ? line.at(c) : none;
    }
    std::uint32_t back(int tr, int c) const { return backs_.empty() ? 0 : backs_[at(tr, c)]; }
    const QVariant& row_data(int tr) const { return rowData_[size_t(tr)]; }
    // What a cell showed of a stored text, and that text.
    struct Kept {
        QString stored;
        QString shown;
    };
    const Kept* kept(int tr, int c) const
    {
        const auto& row = kept_[size_t(tr)];
        const auto it = row.find(c);
        return it == row.end() ? nullptr : &it->second;
    }
    void set_kept(int tr, int c, const QString& stored, const QString& shown) { kept_[size_t(tr)][c] = {stored, shown}; }
    const QString& head_text(int c) const { return headTexts_[size_t(c)]; }
    std::uint32_t head_back(int c) const { return headBacks_[size_t(c)]; }

    // The widest line of each text measured, in pixels, in the font they were
    // measured in: a column of levels or credits holds a few texts many times
    // over, and a list filled again holds the texts it held before. Emptied
    // when the font changes, or when it grows past its bound.
    QHash<QString, int>& text_widths(const QFont& font)
    {
        if (widthsFont_ != font || textWidths_.size() > kTextWidthsKept) {
            textWidths_.clear();
            widthsFont_ = font;
        }
        return textWidths_;
    }

    void set_text(int tr, int c, const QString& text)
    {
        QStringList& line = lines_[size_t(tr)];
        if (line.size() <= c)
            line.resize(cols_);
        line[c] = text;
        changed(tr, c, tr, c);
    }
    void set_back(int tr, int c, std::uint32_t colour)
    {
        if (backs_.empty())
            backs_.assign(size_t(rows_) * size_t(cols_), 0);
        backs_[at(tr, c)] = colour;
        changed(tr, c, tr, c);
    }
    void set_row_data(int tr, const QVariant& value) { rowData_[size_t(tr)] = value; }
    void set_head_text(int c, const QString& text)
    {
        headTexts_[size_t(c)] = text;
        Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
    }
    void set_head_back(int c, std::uint32_t colour)
    {
        headBacks_[size_t(c)] = colour;
        Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
    }

    // Texts of table rows from tr on, row i from rows[i] (no wider than the
    // table; a shorter list leaves the rest of its row), the views told once.
    void fill(int tr, std::vector<QStringList>::const_iterator from, std::vector<QStringList>::const_iterator to)
    {
        int widest = 0;
        int last = tr - 1;
        for (auto it = from; it != to; ++it) {
            QStringList& line = lines_[size_t(++last)];
            if (line.isEmpty()) {
                line = *it;
            } else {
                if (line.size() < it->size())
                    line.resize(cols_);
                for (int c = 0; c < it->size(); ++c)
                    line[c] = it->at(c);
            }
            widest = std::max(widest, int(it->size()));
        }
        if (widest > 0 && last >= tr)
            changed(tr, 0, last, widest - 1);
    }

    void set_rows(int n)
    {
        if (n > rows_) {
            beginInsertRows(QModelIndex(), rows_, n - 1);
            resize(n);
            endInsertRows();
        } else if (n < rows_) {
            beginRemoveRows(QModelIndex(), n, rows_ - 1);
            resize(n);
            endRemoveRows();
        }
    }

    void set_cols(int n)
    {
        if (n == cols_)
            return;
        if (n > cols_)
            beginInsertColumns(QModelIndex(), cols_, n - 1);
        else
            beginRemoveColumns(QModelIndex(), n, cols_ - 1);
        // The columns taken off take their texts with them.
        for (QStringList& line : lines_)
            if (line.size() > n)
                line.resize(n);
        if (!backs_.empty()) {
            std::vector<std::uint32_t> backs(size_t(rows_) * size_t(n), 0);
            const int keep = std::min(n, cols_);
            for (int tr = 0; tr < rows_; ++tr)
                for (int c = 0; c < keep; ++c)
                    backs[size_t(tr) * size_t(n) + size_t(c)] = backs_[at(tr, c)];
            backs_.swap(backs);
        }
        headTexts_.resize(size_t(n));
        headBacks_.resize(size_t(n), 0);
        const int was = cols_;
        cols_ = n;
        // A row's data is held by its first cell.
        if (n == 0)
            std::fill(rowData_.begin(), rowData_.end(), QVariant());
        for (auto& row : kept_)
            row.erase(row.lower_bound(n), row.end());
        if (n > was)
            endInsertColumns();
        else
            endRemoveColumns();
    }

    void insert_row(int tr)
    {
        beginInsertRows(QModelIndex(), tr, tr);
        lines_.insert(lines_.begin() + tr, QStringList());
        if (!backs_.empty())
            backs_.insert(backs_.begin() + std::ptrdiff_t(at(tr, 0)), size_t(cols_), 0);
        rowData_.insert(rowData_.begin() + tr, QVariant());
        kept_.insert(kept_.begin() + tr, std::map<int, Kept>());
        ++rows_;
        endInsertRows();
    }

    void remove_row(int tr)
    {
        beginRemoveRows(QModelIndex(), tr, tr);
        lines_.erase(lines_.begin() + tr);
        if (!backs_.empty())
            backs_.erase(backs_.begin() + std::ptrdiff_t(at(tr, 0)), backs_.begin() + std::ptrdiff_t(at(tr + 1, 0)));
        rowData_.erase(rowData_.begin() + tr);
        kept_.erase(kept_.begin() + tr);
        --rows_;
        endRemoveRows();
    }

    // The table's first row goes up into the heading (its data is dropped).
    void row_to_head()
    {
        for (int c = 0; c < cols_; ++c) {
            headTexts_[size_t(c)] = text(0, c);
            headBacks_[size_t(c)] = back(0, c);
        }
        if (cols_ > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
        remove_row(0);
    }

    // The heading comes down as the table's first row; the heading is left empty.
    void head_to_row()
    {
        insert_row(0);
        QStringList& line = lines_[0];
        line.resize(cols_);
        for (int c = 0; c < cols_; ++c) {
            line[c] = std::exchange(headTexts_[size_t(c)], QString());
            if (const std::uint32_t colour = std::exchange(headBacks_[size_t(c)], 0)) {
                if (backs_.empty())
                    backs_.assign(size_t(rows_) * size_t(cols_), 0);
                backs_[at(0, c)] = colour;
            }
        }
        if (cols_ > 0) {
            changed(0, 0, 0, cols_ - 1);
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
        }
    }

    // Rows from `first` on rearranged: the row now at first + i is the one
    // that was at order[i].
    void reorder(int first, const std::vector<int>& order)
    {
        std::vector<QStringList> lines(order.size());
        std::vector<std::uint32_t> backs(backs_.empty() ? 0 : order.size() * size_t(cols_));
        std::vector<QVariant> data(order.size());
        std::vector<std::map<int, Kept>> kept(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            lines[i] = std::move(lines_[size_t(order[i])]);
            data[i] = std::move(rowData_[size_t(order[i])]);
            kept[i] = std::move(kept_[size_t(order[i])]);
            if (!backs.empty())
                std::copy_n(backs_.begin() + std::ptrdiff_t(at(order[i], 0)), cols_,
                            backs.begin() + std::ptrdiff_t(i * size_t(cols_)));
        }
        std::move(lines.begin(), lines.end(), lines_.begin() + first);
        std::move(data.begin(), data.end(), rowData_.begin() + first);
        std::move(kept.begin(), kept.end(), kept_.begin() + first);
        if (!backs.empty())
            std::copy(backs.begin(), backs.end(), backs_.begin() + std::ptrdiff_t(at(first, 0)));
        if (!order.empty() && cols_ > 0)
            changed(first, 0, first + int(order.size()) - 1, cols_ - 1);
    }

    // Every text and colour emptied, every row's data dropped.
    void clear()
    {
        std::fill(lines_.begin(), lines_.end(), QStringList());
        backs_.clear();
        std::fill(rowData_.begin(), rowData_.end(), QVariant());
        std::fill(kept_.begin(), kept_.end(), std::map<int, Kept>());
        std::fill(headTexts_.begin(), headTexts_.end(), QString());
        std::fill(headBacks_.begin(), headBacks_.end(), 0);
        if (cols_ > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
        restyled();
    }

    // The fixed rows or columns changed: every cell's look and flags may have.
    void restyled()
    {
        if (rows_ > 0 && cols_ > 0)
            changed(0, 0, rows_ - 1, cols_ - 1);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Heading rows and fixed columns are never edited or chosen.
        if (grid_->grow(index.row()) < grid_->fixed_ || index.column() < grid_->fixedCols_)
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_ || index.column() >= cols_)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole: return shown(text(index.row(), index.column()));
        case Qt::EditRole: return text(index.row(), index.column());
        case Qt::BackgroundRole: {
            // A coloured cell keeps its colour; heading rows are drawn as headings.
            if (const std::uint32_t c = back(index.row(), index.column()))
                return QBrush(colour(c));
            if (grid_->grow(index.row()) < grid_->fixed_)
                return QBrush(colour(kButtonFace));
            return QVariant();
        }
        default: return QVariant();
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
            return false;
        set_text(index.row(), index.column(), value.toString());
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical)
            return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
        if (section < 0 || section >= cols_)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole: return shown(head_text(section));
        case Qt::EditRole: return head_text(section);
        case Qt::BackgroundRole:
            if (const std::uint32_t c = head_back(section))
                return QBrush(colour(c));
            return QVariant();
        default: return QVariant();
        }
    }

private:
    size_t at(int tr, int c) const { return size_t(tr) * size_t(cols_) + size_t(c); }

    void changed(int r1, int c1, int r2, int c2) { Q_EMIT dataChanged(index(r1, c1), index(r2, c2)); }

    void resize(int n)
    {
        rows_ = n;
        lines_.resize(size_t(n));
        if (!backs_.empty())
            backs_.resize(size_t(n) * size_t(cols_), 0);
        rowData_.resize(size_t(n));
        kept_.resize(size_t(n));
    }

    FlexGrid* grid_;
    int rows_ = 0;
    int cols_ = 0;
    std::vector<QStringList> lines_;      // a row's texts; a short list: the rest are empty
    QHash<QString, int> textWidths_;
    QFont widthsFont_;
    static constexpr qsizetype kTextWidthsKept = 200000;
    std::vector<std::uint32_t> backs_;   // &H00BBGGRR, 0 not set; empty while no cell is coloured
    std::vector<QVariant> rowData_;
    std::vector<std::map<int, Kept>> kept_;   // by row, by column
    std::vector<QString> headTexts_;
    std::vector<std::uint32_t> headBacks_;
};

// ================================================================ cell editor

// Draws cells with their column's alignment, and edits a cell as free text,
// or through a drop-down list when the cell's column (or the grid's next
// edit) has a combo list.
class FlexGrid::Delegate : public QStyledItemDelegate {
public:
    // fixedCells: draws the fixed columns, as headings unless coloured.
    explicit Delegate(FlexGrid* grid, bool fixedCells = false)
        : QStyledItemDelegate(grid), grid_(grid), fixedCells_(fixedCells)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = grid_->grow(index.row());
        const int col = index.column();
        const QString list = grid_->combo_for(row, col);
        grid_->comboList_.clear();   // it served this one edit
        QWidget* editor = nullptr;
        QLineEdit* line = nullptr;
        if (list.isEmpty()) {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            line = qobject_cast<QLineEdit*>(editor);
        } else {
            auto* combo = new QComboBox(parent);
            const bool typing = list.startsWith(QLatin1Char('|'));
            combo->setEditable(typing);
            QStringList entries = list.split(QLatin1Char('|'));
            if (typing)
                entries.removeFirst();
            // The program's lists end each entry with a bar: nothing follows the last.
            if (!entries.isEmpty() && entries.last().isEmpty())
                entries.removeLast();
            combo->addItems(entries);
            // An entry chosen is the user's doing, also the one the cell held.
            connect(combo, &QComboBox::activated, combo, [combo] { combo->setProperty(kEditTouched, true); });
            if (!typing) {
                // Choosing an entry of a plain list ends the edit.
                connect(combo, &QComboBox::activated, combo, [this, combo](int) {
                    Q_EMIT const_cast<Delegate*>(this)->commitData(combo);
                    Q_EMIT const_cast<Delegate*>(this)->closeEditor(combo, QAbstractItemDelegate::NoHint);
                });
            }
            line = combo->lineEdit();
            editor = combo;
            // The grid's own handling of Enter (which ends the edit) sees
            // the key first: it is installed after this one.
            combo->installEventFilter(new UntouchedEnter(combo));
        }
        if (line && !grid_->barred_.isEmpty())
            line->setValidator(new Barred(grid_->barred_, line));
        // In characters, the cell's own text shown whole.
        if (const int limit = grid_->colMaxLength_[size_t(col)]; line && limit > 0)
            ui::limit_length(line, limit);
        if (line)
            connect(line, &QLineEdit::textEdited, editor, [editor] { editor->setProperty(kEditTouched, true); });
        editor->setProperty(kEditRow, row);
        editor->setProperty(kEditCol, col);
        editor->setProperty(kEditBefore, opening_);
        current_ = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            // A list that takes typing shows the cell's own text unless an
            // entry is that text exactly; a plain list shows its nearest.
            const int at = combo->findText(text, combo->isEditable() ? Qt::MatchFlags(Qt::MatchExactly | Qt::MatchCaseSensitive)
                                                                   : Qt::MatchFlags(Qt::MatchFixedString));
            if (at >= 0)
                combo->setCurrentIndex(at);
            else if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(-1);
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
        editor->setProperty(kEditGiven, editor_text(editor));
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
    // The text of the cell whose editor is about to open, before BeforeEdit.
    void set_opening(const QString& text) { opening_ = text; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int col = index.column();
        if (col >= 0 && col < int(grid_->colAlign_.size()))
            option->displayAlignment = alignment_of(grid_->colAlign_[size_t(col)], option->text);
        if (fixedCells_ && option->backgroundBrush.style() == Qt::NoBrush)
            option->backgroundBrush = colour(kButtonFace);
    }

private:
    FlexGrid* grid_;
    bool fixedCells_;
    mutable QPointer<QWidget> current_;
    QString opening_;
};

// ================================================================ construction

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new Model(this)), delegate_(new Delegate(this))
{
    setHorizontalHeader(new GridHeader(this, [this] {
        return frozen_ && fixedCols_ > 0 ? frozen_->horizontalHeader()->sizeHint().height() : 0;
    }));
    setModel(model_);
    setItemDelegate(delegate_);
    setStyle(grid_style());
    horizontalHeader()->setStyle(grid_style());
    setSortingEnabled(false);
    QTableView::setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QTableView::setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The ordinary row holds its text whole, the macron over a capital and
    // the descenders with it (the row's margin at the foot holds the grid line).
    defaultRowPx_ = std::max({px(255), fontMetrics().height() + 4, text_row_height(font())});
    verticalHeader()->setDefaultSectionSize(defaultRowPx_);
    verticalHeader()->setMinimumSectionSize(0);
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

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) { current_moved(now.row(), now.column()); });
    connect(h, &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        // A width the user dragged is the column's width from now on.
        if (!fitting_ && size > 0 && c < int(colWidths_.size())) {
            colWidths_[size_t(c)] = twips(size);
            if (dragged_.size() < colWidths_.size())
                dragged_.resize(colWidths_.size(), false);
            dragged_[size_t(c)] = true;
        }
        fit_last_col();
    });
    // Texts written, rows added or taken away: the columns are measured and
    // fitted again once the changes in hand are done.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { texts_changed(); });
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this] { texts_changed(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { texts_changed(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { texts_changed(); });
    connect(model_, &QAbstractItemModel::columnsInserted, this, [this] { texts_changed(); });
    connect(model_, &QAbstractItemModel::columnsRemoved, this, [this] { texts_changed(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { texts_changed(); });
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { texts_changed(); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int tr, int, int) { sync_row(tr); });
    // LostFocus: the focus leaves the grid and its editors for another
    // control of the same window (a dialog in front takes nothing away).
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (from && within(from) && to && !within(to) && to->window() == window()) {
            if (fitHeld_) {
                fitHeld_ = false;
                texts_changed();
            }
            Q_EMIT LostFocus();
        }
    });

    // The shape of a new grid: two rows (a heading and one more), two columns.
    setCols(2);
    setRows(2);
}

FlexGrid::~FlexGrid() { disconnect(focusWatch_); }

bool FlexGrid::within(const QWidget* w) const
{
    // Parent by parent, across windows: a drop-down list's popup belongs to
    // its editor.
    for (; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

// ================================================================ shape

int FlexGrid::rowCount() const { return model_->rows(); }

int FlexGrid::columnCount() const { return model_->cols(); }

int FlexGrid::Rows() const { return rowCount() + (header() ? 1 : 0); }

void FlexGrid::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows < fixed_)
        setFixedRows(rows);
    syncing_ = true;
    model_->set_rows(rows - (header() ? 1 : 0));
    syncing_ = false;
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
    syncing_ = true;
    model_->set_cols(cols);
    syncing_ = false;
    colWidths_.resize(size_t(cols), -1);
    colCombos_.resize(size_t(cols));
    colAlign_.resize(size_t(cols), flexAlignGeneral);
    colMaxLength_.resize(size_t(cols), 0);
    if (fixedCols_ > cols)
        fixedCols_ = cols;
    if (col_ >= cols)
        col_ = cols - 1;
    if (col_ >= 0 && col_ < fixedCols_)
        col_ = -1;
    layout_columns();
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
        model_->row_to_head();
        fixed_ = rows;
        horizontalHeader()->show();
    } else if (rows == 0) {
        // The header's row comes down into the table as an ordinary row.
        fixed_ = 0;
        model_->head_to_row();
        horizontalHeader()->hide();
    } else {
        fixed_ = rows;
    }
    syncing_ = false;
    restyle_all();
    if (row_ < fixed_)
        row_ = -1;
    sync_current();
    updateGeometries();
}

void FlexGrid::setFixedCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols > Cols())
        setCols(cols);
    if (cols == fixedCols_)
        return;
    fixedCols_ = cols;
    if (cols > 0 && !frozen_)
        make_frozen();
    restyle_all();
    if (col_ >= 0 && col_ < fixedCols_)
        col_ = fixedCols_ < Cols() ? fixedCols_ : -1;
    layout_columns();
    sync_current();
}

// Heading rows and fixed columns are drawn as headings and never edited or
// chosen (the model says so from fixed_ and fixedCols_): the views redraw.
void FlexGrid::restyle_all() { model_->restyled(); }

// ================================================================ fixed columns

void FlexGrid::make_frozen()
{
    frozen_ = new QTableView(this);
    frozen_->setObjectName(QStringLiteral("fixedColumns"));
    frozen_->setStyle(grid_style());
    frozen_->horizontalHeader()->setStyle(grid_style());
    frozen_->setModel(model());
    frozen_->setItemDelegate(new Delegate(this, true));   // draws only: the fixed cells are never edited
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setSelectionMode(QAbstractItemView::NoSelection);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(verticalScrollMode());
    frozen_->setCornerButtonEnabled(false);
    frozen_->setWordWrap(wordWrap());
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->verticalHeader()->setMinimumSectionSize(0);
    frozen_->verticalHeader()->setDefaultSectionSize(defaultRowPx_);
    QHeaderView* h = frozen_->horizontalHeader();
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setDefaultAlignment(horizontalHeader()->defaultAlignment());
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setMinimumSectionSize(0);
    for (QWidget* w : {frozen_->viewport(), h->viewport()}) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    }
    // The grid leads: the fixed columns follow its vertical scrolling, and
    // the wheel over them scrolls the grid.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    for (int tr = 0; tr < rowCount(); ++tr)
        sync_row(tr);
}

void FlexGrid::sync_row(int tableRow)
{
    if (!frozen_ || tableRow < 0 || tableRow >= rowCount())
        return;
    frozen_->setRowHidden(tableRow, isRowHidden(tableRow));
    if (!isRowHidden(tableRow))
        frozen_->setRowHeight(tableRow, rowHeight(tableRow));
}

int FlexGrid::frozen_width() const
{
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c)
        if (!frozen_->isColumnHidden(c))
            w += frozen_->columnWidth(c);
    return w;
}

// Shows each column in the view it belongs to, at its width: fixed columns in
// the fixed view only, the others in the grid itself.
void FlexGrid::layout_columns()
{
    const bool wasFitting = fitting_;
    fitting_ = true;
    for (int c = 0; c < Cols(); ++c) {
        const int tw = colWidths_[size_t(c)];
        const bool fixedCol = c < fixedCols_;
        if (!fixedCol && tw > 0)
            QTableView::setColumnWidth(c, px(tw));
        setColumnHidden(c, fixedCol || tw == 0);
        if (frozen_) {
            frozen_->setColumnHidden(c, !fixedCol || tw == 0);
            if (fixedCol && tw > 0)
                frozen_->setColumnWidth(c, px(tw));
        }
    }
    if (frozen_) {
        const bool on = fixedCols_ > 0;
        frozen_->setVisible(on);
        verticalHeader()->setVisible(on);
        verticalHeader()->setFixedWidth(on ? frozen_width() : 0);
    }
    fitting_ = wasFitting;
    fit_last_col();
    updateGeometries();
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (!frozen_ || fixedCols_ == 0)
        return;
    const bool heading = !horizontalHeader()->isHidden();
    const int headerPx = heading ? horizontalHeader()->height() : 0;
    frozen_->horizontalHeader()->setVisible(heading);
    if (heading)
        frozen_->horizontalHeader()->setFixedHeight(headerPx);
    frozen_->setGeometry(frameWidth(), frameWidth(), frozen_width(), headerPx + viewport()->height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    frozen_->raise();
}

void FlexGrid::texts_changed()
{
    measured_ = false;
    if (fitQueued_)
        return;
    fitQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fitQueued_ = false;
            // While the user works in an editable grid its columns stay
            // where they are, so that a click lands in the column the user
            // saw; they are fitted once the focus leaves the grid.
            const QWidget* focus = QApplication::focusWidget();
            if (editable_ && focus && within(focus)) {
                fitHeld_ = true;
                return;
            }
            fit_last_col();
        },
        Qt::QueuedConnection);
}

namespace {

// The widest line of a text, in pixels.
int widest_line(const QFontMetrics& fm, const QString& text)
{
    if (!text.contains(QLatin1Char('\n')))
        return fm.horizontalAdvance(text);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The pixels a cell takes beside its text: its margins either side, and the
// grid line.
int cell_room(const QTableView& view) { return 2 * (GridStyle::kTextMargin + 1) + (view.showGrid() ? 1 : 0); }

}  // namespace

int FlexGrid::cell_need(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    return widest_line(QFontMetrics(font()), text) + cell_room(*this);
}

int FlexGrid::heading_need(int col, const QString& text) const
{
    if (text.isEmpty())
        return 0;
    // The heading row's label room in a section of a known width, as the
    // header's style lays it out.
    const QHeaderView* h = horizontalHeader();
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.section = col;
    opt.rect = QRect(0, 0, 1000, h->height());
    opt.text = text;
    const int room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h).width();
    const QFontMetrics fm(h->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    // A section's last pixel is the line between sections.
    return widest + (1000 - room) + 1;
}

void FlexGrid::measure_columns()
{
    const int cols = Cols();
    headNeeds_.assign(size_t(cols), 0);
    needs_.assign(size_t(cols), 0);
    // Each text measured once while the grid's font stays.
    const QFontMetrics fm(font());
    QHash<QString, int>& widths = model_->text_widths(font());
    const int room = cell_room(*this);
    const auto need_of = [&](const QString& text) {
        if (text.isEmpty())
            return 0;
        auto it = widths.find(text);
        if (it == widths.end())
            it = widths.insert(text, widest_line(fm, shown(text)));
        return *it + room;
    };
    // Every column and row, hidden ones too: a column shown again, or rows
    // a search hides, move no width.
    for (int c = fixedCols_; c < cols; ++c) {
        int head = header() ? heading_need(c, shown(model_->head_text(c))) : 0;
        int need = head;
        for (int tr = 0; tr < model_->rows(); ++tr) {
            const int n = need_of(model_->text(tr, c));
            need = std::max(need, n);
            if (grow(tr) < fixed_)
                head = std::max(head, n);
        }
        headNeeds_[size_t(c)] = head;
        needs_[size_t(c)] = need;
    }
    measured_ = true;
}

void FlexGrid::fit_last_col()
{
    if (fitting_)
        return;
    if (dragged_.size() < colWidths_.size())
        dragged_.resize(colWidths_.size(), false);
    // Texts changed with a fit to come are measured then, once.
    if (!measured_ && !fitQueued_)
        measure_columns();
    // The columns shown beside the fixed ones, each from its width set.
    struct Share {
        int col, base, head, need;
        bool keep;
    };
    std::vector<Share> shares;
    for (int c = fixedCols_; c < Cols(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int tw = colWidths_[size_t(c)];
        const int base = tw > 0 ? px(tw) : horizontalHeader()->defaultSectionSize();
        const bool keep = WordWrap() || dragged_[size_t(c)] || size_t(c) >= needs_.size();
        shares.push_back({c, base, keep ? base : headNeeds_[size_t(c)], keep ? base : needs_[size_t(c)], keep});
    }
    const int room = viewport()->width();
    long long whole = 0, needed = 0, headings = 0;
    for (const Share& s : shares) {
        whole += std::max(s.base, s.need);
        needed += s.need;
        headings += s.keep ? s.base : s.head;
    }
    std::vector<int> widths;
    for (const Share& s : shares)
        widths.push_back(s.base);
    // Only a text cut, or a column with a text lying out of view, moves a
    // width: a grid that shows all it holds keeps the widths set.
    bool cut = false;
    for (int i = 0, left = 0; i < int(shares.size()); left += shares[size_t(i)].base, ++i) {
        const Share& s = shares[size_t(i)];
        if (!s.keep && s.need > 0 && (s.need > s.base || left + s.base > room))
            cut = true;
    }
    if (room > 0 && cut) {
        if (whole <= room) {
            // Each column as wide as it was set, or as its texts need.
            for (size_t i = 0; i < shares.size(); ++i)
                widths[i] = std::max(shares[i].base, shares[i].need);
        } else if (needed <= room) {
            // Every text whole: the room left over goes to the columns set
            // wider than their texts need, in proportion to what they lose.
            long long slack = 0;
            for (const Share& s : shares)
                slack += std::max(0, s.base - s.need);
            const long long spare = room - needed;
            for (size_t i = 0; i < shares.size(); ++i) {
                const int give = std::max(0, shares[i].base - shares[i].need);
                widths[i] = shares[i].need + int(slack > 0 ? spare * give / slack : 0);
            }
        } else if (headings <= room) {
            // Not every text fits: the columns whose texts fit a common
            // width take what they need, the others that width, never less
            // than their headings (a kept column keeps its width).
            auto total = [&](long long cap) {
                long long t = 0;
                for (const Share& s : shares)
                    t += s.keep ? s.base : std::min<long long>(s.need, std::max<long long>(cap, s.head));
                return t;
            };
            long long lo = 0, hi = room;
            while (lo < hi) {
                const long long mid = (lo + hi + 1) / 2;
                if (total(mid) <= room)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            for (size_t i = 0; i < shares.size(); ++i)
                if (!shares[i].keep)
                    widths[i] = int(std::min<long long>(shares[i].need, std::max<long long>(lo, shares[i].head)));
        }
    }
    fitting_ = true;
    for (size_t i = 0; i < shares.size(); ++i)
        if (columnWidth(shares[i].col) != widths[i] && widths[i] > 0)
            QTableView::setColumnWidth(shares[i].col, widths[i]);
    fitting_ = false;
    if (!extendLastCol_)
        return;
    int last = -1;
    for (int c = Cols() - 1; c >= 0 && last < 0; --c)
        if (!isColumnHidden(c))
            last = c;
    if (last < 0)
        return;
    fitting_ = true;
    int others = 0;
    for (int c = 0; c < last; ++c)
        if (!isColumnHidden(c))
            others += columnWidth(c);
    // From the width the sharing gave it.
    const int tw = colWidths_[size_t(last)];
    int base = tw > 0 ? px(tw) : horizontalHeader()->defaultSectionSize();
    for (size_t i = 0; i < shares.size(); ++i)
        if (shares[i].col == last)
            base = widths[i];
    const int want = std::max(base, viewport()->width() - others);
    if (columnWidth(last) != want)
        QTableView::setColumnWidth(last, want);
    fitting_ = false;
}

void FlexGrid::setExtendLastCol(bool on)
{
    extendLastCol_ = on;
    if (!on) {
        // Every column back to its own width.
        fitting_ = true;
        for (int c = 0; c < Cols(); ++c)
            if (colWidths_[size_t(c)] < 0)
                QTableView::setColumnWidth(c, horizontalHeader()->defaultSectionSize());
        fitting_ = false;
        layout_columns();
    }
    fit_last_col();
}

// ================================================================ cells

bool FlexGrid::in_range(int row, int col) const { return row >= 0 && row < Rows() && col >= 0 && col < Cols(); }

void FlexGrid::check_col(int col) const
{
    if (col < 0 || col >= Cols())
        throw std::out_of_range("Subscript out of range: grid column " + std::to_string(col));
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (!in_range(row, col))
        return QString();
    return header() && row == 0 ? model_->head_text(col) : model_->text(trow(row), col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (!in_range(row, col))
        throw std::out_of_range("Subscript out of range: grid cell " + std::to_string(row) + ", " +
                                std::to_string(col));
    if (header() && row == 0)
        model_->set_head_text(col, text);
    else
        model_->set_text(trow(row), col, text);
}

void FlexGrid::setTextRows(int firstRow, const std::vector<QStringList>& rows)
{
    int widest = 0;
    for (const QStringList& r : rows)
        widest = std::max(widest, int(r.size()));
    if (rows.empty() || widest == 0)
        return;
    const int last = firstRow + int(rows.size()) - 1;
    if (!in_range(firstRow, 0) || !in_range(last, widest - 1))
        throw std::out_of_range("Subscript out of range: grid rows " + std::to_string(firstRow) + " to " +
                                std::to_string(last) + ", " + std::to_string(widest) + " columns");
    auto from = rows.begin();
    if (header() && firstRow == 0) {
        for (int c = 0; c < from->size(); ++c)
            model_->set_head_text(c, (*from)[c]);
        ++from;
        ++firstRow;
    }
    model_->fill(trow(firstRow), from, rows.end());
}

std::uint32_t FlexGrid::CellBackColor(int row, int col) const
{
    if (!in_range(row, col))
        return 0;
    return header() && row == 0 ? model_->head_back(col) : model_->back(trow(row), col);
}

void FlexGrid::setCellBackColor(int row, int col, std::uint32_t value)
{
    if (!in_range(row, col))
        throw std::out_of_range("Subscript out of range: grid cell " + std::to_string(row) + ", " +
                                std::to_string(col));
    if (header() && row == 0)
        model_->set_head_back(col, value);
    else
        model_->set_back(trow(row), col, value);
}

int FlexGrid::ColWidth(int col) const
{
    check_col(col);
    const int w = colWidths_[size_t(col)];
    if (w >= 0)
        return w;
    if (col < fixedCols_ && frozen_)
        return twips(frozen_->columnWidth(col));
    return twips(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int tw)
{
    check_col(col);
    colWidths_[size_t(col)] = std::max(tw, 0);
    if (size_t(col) < dragged_.size())
        dragged_[size_t(col)] = false;
    layout_columns();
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
        updateGeometries();
        return;
    }
    const int tr = trow(row);
    if (tw == 0) {
        setRowHidden(tr, true);
    } else {
        setRowHidden(tr, false);
        QTableView::setRowHeight(tr, px(tw));
    }
    sync_row(tr);
}

int FlexGrid::ColAlignment(int col) const
{
    check_col(col);
    return colAlign_[size_t(col)];
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    check_col(col);
    colAlign_[size_t(col)] = alignment;
    viewport()->update();
    if (frozen_)
        frozen_->viewport()->update();
}

void FlexGrid::setWordWrap(bool on)
{
    QTableView::setWordWrap(on);
    if (frozen_)
        frozen_->setWordWrap(on);
}

void FlexGrid::AutoSize(int col1, int col2)
{
    if (col2 < 0)
        col2 = col1;
    check_col(col1);
    check_col(col2);
    if (col2 < col1)
        std::swap(col1, col2);
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    if (wordWrap())
        base.features |= QStyleOptionViewItem::WrapText;
    const int grid = showGrid() ? 1 : 0;
    for (int tr = 0; tr < rowCount(); ++tr) {
        if (isRowHidden(tr))
            continue;
        int h = defaultRowPx_;
        for (int c = col1; c <= col2; ++c) {
            const bool fixedCol = c < fixedCols_ && frozen_;
            const int w = fixedCol ? frozen_->columnWidth(c) : columnWidth(c);
            if (w <= 0 || (fixedCol ? frozen_->isColumnHidden(c) : isColumnHidden(c)))
                continue;
            QStyleOptionViewItem opt = base;
            opt.rect = QRect(0, 0, w - grid, defaultRowPx_);
            h = std::max(h, delegate_->sizeHint(opt, model()->index(tr, c)).height() + grid);
        }
        QTableView::setRowHeight(tr, h);
        sync_row(tr);
    }
}

void FlexGrid::Clear() { model_->clear(); }

int FlexGrid::AddItem(const QString& tabbedText, int index)
{
    int at = index < 0 ? Rows() : index;
    if (at < fixed_ || at > Rows())
        throw std::out_of_range("Subscript out of range: grid row " + std::to_string(index));
    syncing_ = true;
    model_->insert_row(trow(at));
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
    model_->remove_row(trow(row));
    syncing_ = false;
    if (row_ > row)
        --row_;
    if (row_ >= Rows())
        row_ = Rows() > fixed_ ? Rows() - 1 : -1;
    sync_current();
}

void FlexGrid::setStoredText(int row, int col, const QString& stored, const QString& shown)
{
    if (row < fixed_ || !in_range(row, col))
        throw std::out_of_range("Subscript out of range: grid cell " + std::to_string(row) + "," + std::to_string(col));
    setTextMatrix(row, col, shown);
    model_->set_kept(trow(row), col, stored, shown);
}

QString FlexGrid::CellValue(int row, int col) const
{
    if (!CellKept(row, col))
        return TextMatrix(row, col);
    return model_->kept(trow(row), col)->stored;
}

bool FlexGrid::CellKept(int row, int col) const
{
    if (row < fixed_ || !in_range(row, col))
        return false;
    const auto* kept = model_->kept(trow(row), col);
    return kept && kept->shown == model_->text(trow(row), col);
}

QVariant FlexGrid::RowData(int row) const
{
    if (row < fixed_ || row >= Rows() || Cols() < 1)
        return QVariant();
    return model_->row_data(trow(row));
}

void FlexGrid::setRowData(int row, const QVariant& value)
{
    if (row < fixed_ || row >= Rows() || Cols() < 1)
        throw std::out_of_range("Subscript out of range: grid row " + std::to_string(row));
    model_->set_row_data(trow(row), value);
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
    if (row_ >= fixed_ && row_ < Rows() && col_ >= fixedCols_ && col_ < Cols())
        setCurrentIndex(model_->index(trow(row_), col_));
    else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncing_ = false;
}

// The user moved the current cell: LeaveCell with the old cell still current,
// then EnterCell with the new one.
void FlexGrid::current_moved(int tableRow, int col)
{
    if (syncing_ || tableRow < 0 || col < 0)
        return;
    const int row = grow(tableRow);
    if (row == row_ && col == col_)
        return;
    QPointer<FlexGrid> alive(this);
    // An edit still open on the cell left ends first, so that the new cell
    // can open its own editor at once.
    FinishEditing();
    if (!alive)
        return;
    if (row_ >= 0 && col_ >= 0)
        Q_EMIT LeaveCell();
    if (!alive)
        return;
    row_ = row;
    col_ = col;
    Q_EMIT EnterCell();
}

int FlexGrid::TopRow() const
{
    const int tr = rowAt(0);
    return tr < 0 ? -1 : std::max(grow(tr), fixed_);
}

void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= Rows())
        throw std::out_of_range("Subscript out of range: grid row " + std::to_string(row));
    const int tr = std::max(trow(row), trow(fixed_));
    if (tr >= rowCount())
        return;
    updateGeometries();
    if (verticalScrollMode() == ScrollPerItem) {
        // Scrolling by rows counts the rows in view: hidden ones are passed over.
        int shown = 0;
        for (int r = 0; r < tr; ++r)
            shown += isRowHidden(r) ? 0 : 1;
        verticalScrollBar()->setValue(shown);
    } else
        verticalScrollBar()->setValue(verticalHeader()->sectionPosition(tr));
}

QModelIndex FlexGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The keys never make a heading row's or a fixed column's cell current
    // (the fixed columns are hidden in this view, the heading rows are not).
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (next.isValid() && (grow(next.row()) < fixed_ || next.column() < fixedCols_))
        return currentIndex();
    return next;
}

// ================================================================ selection

void FlexGrid::setSelectionMode(SelectionModeSettings mode)
{
    selectionMode_ = mode;
    switch (mode) {
    case flexSelectionListBox:
        QTableView::setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        break;
    case flexSelectionByRow:
        QTableView::setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        break;
    default:
        QTableView::setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectItems);
        break;
    }
    sync_current();
}

std::vector<int> FlexGrid::selected_rows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        for (int tr = r.top(); tr <= r.bottom(); ++tr)
            if (grow(tr) >= fixed_)
                rows.push_back(grow(tr));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int FlexGrid::SelectedRows() const { return int(selected_rows().size()); }

int FlexGrid::SelectedRow(int index) const
{
    const std::vector<int> rows = selected_rows();
    if (index < 0 || index >= int(rows.size()))
        throw std::out_of_range("Subscript out of range: selected row " + std::to_string(index));
    return rows[size_t(index)];
}

bool FlexGrid::IsSelected(int row) const
{
    if (row < fixed_ || row >= Rows())
        return false;
    return std::ranges::binary_search(selected_rows(), row);
}

void FlexGrid::setIsSelected(int row, bool selected)
{
    if (row < 0 || row >= Rows())
        throw std::out_of_range("Subscript out of range: grid row " + std::to_string(row));
    if (row < fixed_ || Cols() == 0)
        return;
    const QItemSelection line(model()->index(trow(row), 0), model()->index(trow(row), Cols() - 1));
    selectionModel()->select(line, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

// ================================================================ look and feel

void FlexGrid::setToolTipText(const QString& text)
{
    if (text == toolTip_)
        return;
    toolTip_ = text;
    // A tip on show follows at once.
    if (QToolTip::isVisible()) {
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, viewport());
    }
}

QString FlexGrid::cut_text(QWidget* over, const QPoint& pos) const
{
    const QHeaderView* h = horizontalHeader();
    const QTableView* view = frozen_ && (over == frozen_->viewport() || over == frozen_->horizontalHeader()->viewport())
                                 ? frozen_
                                 : static_cast<const QTableView*>(this);
    if (over == h->viewport() || (frozen_ && over == frozen_->horizontalHeader()->viewport())) {
        const int c = view->horizontalHeader()->logicalIndexAt(pos.x());
        if (c < 0 || !header())
            return {};
        const QString text = shown(model_->head_text(c));
        return heading_need(c, text) > view->columnWidth(c) ? text : QString();
    }
    if (WordWrap())
        return {};
    const QModelIndex at = view->indexAt(pos);
    if (!at.isValid())
        return {};
    const QString text = shown(model_->text(at.row(), at.column()));
    return cell_need(text) > view->columnWidth(at.column()) ? text : QString();
}

bool FlexGrid::show_tip(QHelpEvent* e, QWidget* over)
{
    // The program's tip first; else the whole of a text its column cuts.
    const QString tip = toolTip_.isEmpty() ? cut_text(over, e->pos()) : toolTip_;
    if (tip.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
    } else {
        QToolTip::showText(e->globalPos(), tip, over);
    }
    return true;
}

void FlexGrid::setAllowUserResizing(int setting)
{
    allowResizing_ = setting == flexResizeNone ? flexResizeNone : flexResizeColumns;
    horizontalHeader()->setSectionResizeMode(allowResizing_ == flexResizeNone ? QHeaderView::Fixed
                                                                              : QHeaderView::Interactive);
}

void FlexGrid::setScrollBars(int setting)
{
    scrollBars_ = setting;
    setHorizontalScrollBarPolicy(setting & flexScrollBarHorizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(setting & flexScrollBarVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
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
    if (row_ < fixed_ || row_ >= Rows() || col_ < fixedCols_ || col_ >= Cols() || isColumnHidden(col_))
        return;
    if (QWidget* open = editor()) {
        // Already open on this cell: it stays as it is; open on another: that
        // edit ends first.
        if (open->property(kEditRow).toInt() == row_ && open->property(kEditCol).toInt() == col_)
            return;
        QPointer<FlexGrid> alive(this);
        FinishEditing();
        if (!alive)
            return;
    }
    sync_current();
    QTableView::edit(model()->index(trow(row_), col_));
}

// Every way an editor opens comes here: BeforeEdit may fill the cell, choose
// its list or keep the editor shut.
bool FlexGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opens = index.isValid() && state() != EditingState &&
                       (model()->flags(index) & Qt::ItemIsEditable) &&
                       (trigger == AllEditTriggers || (trigger != SelectedClicked && (editTriggers() & trigger)));
    if (opens) {
        const int r = grow(index.row());
        const int c = index.column();
        if (r < fixed_ || c < fixedCols_)
            return false;
        bool cancel = false;
        QPointer<FlexGrid> alive(this);
        delegate_->set_opening(TextMatrix(r, c));
        Q_EMIT BeforeEdit(r, c, cancel);
        if (!alive)
            return false;
        if (cancel) {
            comboList_.clear();
            return false;
        }
    }
    return QTableView::edit(index, trigger, event);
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
    check_col(col);
    return colCombos_[size_t(col)];
}

void FlexGrid::setColComboList(int col, const QString& list)
{
    check_col(col);
    colCombos_[size_t(col)] = list;
}

QString FlexGrid::combo_for(int, int col) const
{
    if (!comboList_.isEmpty())
        return comboList_;
    return col >= 0 && col < int(colCombos_.size()) ? colCombos_[size_t(col)] : QString();
}

int FlexGrid::ColMaxLength(int col) const
{
    check_col(col);
    return colMaxLength_[size_t(col)];
}

void FlexGrid::setColMaxLength(int col, int characters)
{
    check_col(col);
    colMaxLength_[size_t(col)] = std::max(characters, 0);
}

void FlexGrid::commitData(QWidget* editor)
{
    // An editor already closed (its end was queued behind a move) has
    // nothing left to give.
    if (editor != this->editor())
        return;
    const QVariant r = editor->property(kEditRow);
    const QVariant c = editor->property(kEditCol);
    if (!r.isValid() || !c.isValid())
        return;
    // Only what the user did in the editor is taken into the cell: an editor
    // opened and left as it came changes nothing (a list that holds no entry
    // of the cell's text does not empty it). The edit is still reported when
    // BeforeEdit itself filled the cell.
    const bool typed = editor->property(kEditTouched).toBool() ||
                       editor_text(editor) != editor->property(kEditGiven).toString();
    if (typed)
        QTableView::commitData(editor);
    else if (TextMatrix(r.toInt(), c.toInt()) == editor->property(kEditBefore).toString())
        return;
    committedRow_ = r.toInt();
    committedCol_ = c.toInt();
}

void FlexGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in an editor moves on to the next cell without opening its editor:
    // what the next cell offers is for EnterCell to decide.
    if (editor != this->editor())
        return;
    const bool onward = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, onward ? QAbstractItemDelegate::NoHint : hint);
    if (committedRow_ >= 0) {
        const int r = committedRow_;
        const int c = committedCol_;
        committedRow_ = committedCol_ = -1;
        QPointer<FlexGrid> alive(this);
        Q_EMIT AfterEdit(r, c);
        if (!alive)
            return;
    }
    if (onward && !isEditing()) {
        const QModelIndex next = moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious,
                                            Qt::NoModifier);
        if (next.isValid())
            setCurrentIndex(next);
    }
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    // Enter opens the current cell's editor as F2 does.
    if (editable_ && !isEditing() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        edit(currentIndex(), EditKeyPressed, e);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

// Typing never jumps to a row that begins with the key typed.
void FlexGrid::keyboardSearch(const QString&) {}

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
    return text::compare(a, b);
}

double FlexGrid::leading_number(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][+-]?[0-9]+)?"));
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]"));
    QString t = text;
    t.remove(blanks);
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch())
        return 0;
    QString n = m.captured(0);
    n.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double v = QLocale::c().toDouble(n, &ok);
    return ok && std::isfinite(v) ? v : 0;
}

void FlexGrid::Sort(int order)
{
    const bool generic = order == flexSortGenericAscending || order == flexSortGenericDescending;
    const bool numeric = order == flexSortNumericAscending || order == flexSortNumericDescending;
    if (!generic && !numeric)
        return;
    if (col_ < 0 || col_ >= Cols())
        return;
    const int first = header() ? fixed_ - 1 : fixed_;   // the first table row below the headings
    const int n = rowCount();
    if (n - first < 2)
        return;
    struct Line {
        int from;
        int height;
        bool hidden;
        QString key;
        double number;
    };
    std::vector<Line> lines;
    lines.reserve(size_t(n - first));
    syncing_ = true;
    for (int tr = first; tr < n; ++tr) {
        Line l;
        l.from = tr;
        l.height = rowHeight(tr);
        l.hidden = isRowHidden(tr);
        l.key = model_->text(tr, col_);
        l.number = numeric ? leading_number(l.key) : 0;
        lines.push_back(std::move(l));
    }
    const bool down = order == flexSortGenericDescending || order == flexSortNumericDescending;
    std::stable_sort(lines.begin(), lines.end(), [down, numeric](const Line& a, const Line& b) {
        const int c = numeric ? (a.number < b.number ? -1 : a.number > b.number ? 1 : 0)
                              : generic_compare(a.key, b.key);
        return down ? c > 0 : c < 0;
    });
    std::vector<int> from;
    from.reserve(lines.size());
    for (const Line& l : lines)
        from.push_back(l.from);
    // Texts, colours and row data move with their rows.
    model_->reorder(first, from);
    for (int i = 0; i < int(lines.size()); ++i) {
        const int tr = first + i;
        QTableView::setRowHeight(tr, lines[size_t(i)].height);
        setRowHidden(tr, lines[size_t(i)].hidden);
        sync_row(tr);
    }
    syncing_ = false;
    sync_current();
}

// ================================================================ mouse

void FlexGrid::track_mouse(QWidget* from, const QPoint& pos)
{
    const QWidget* hv = horizontalHeader()->viewport();
    const QWidget* fhv = frozen_ ? frozen_->horizontalHeader()->viewport() : nullptr;
    if (from == hv || from == fhv) {
        mouseRow_ = header() ? 0 : -1;
        mouseCol_ = (from == hv ? horizontalHeader() : frozen_->horizontalHeader())->logicalIndexAt(pos.x());
        return;
    }
    const QTableView* view = frozen_ && from == frozen_->viewport() ? frozen_ : this;
    const int tr = view->rowAt(pos.y());
    mouseRow_ = tr < 0 ? -1 : grow(tr);
    mouseCol_ = view->columnAt(pos.x());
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

void FlexGrid::move(QWidget* from, QMouseEvent* e)
{
    track_mouse(from, e->position().toPoint());
    const QPoint at = from->mapTo(this, e->position().toPoint());
    Q_EMIT MouseMove(button_code(e->buttons()), shift_code(e->modifiers()), float(twips(at.x())),
                     float(twips(at.y())));
}

bool FlexGrid::release(QWidget* from, QMouseEvent* e)
{
    track_mouse(from, e->position().toPoint());
    const bool click = leftDown_ && e->button() == Qt::LeftButton;
    if (e->button() == Qt::LeftButton)
        leftDown_ = false;
    return click;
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
    QTableView::mousePressEvent(e);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click = release(viewport(), e);
    QPointer<FlexGrid> alive(this);
    if (e->button() == Qt::LeftButton)
        QTableView::mouseReleaseEvent(e);
    else
        e->accept();
    if (click && alive)
        Q_EMIT Click();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    QPointer<FlexGrid> alive(this);
    move(viewport(), e);
    if (alive)
        QTableView::mouseMoveEvent(e);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    track_mouse(viewport(), e->position().toPoint());
    if (e->button() != Qt::LeftButton || (mouseRow_ >= 0 && mouseRow_ < fixed_)) {
        e->accept();
        return;
    }
    leftDown_ = false;   // the second release of a double click is no click
    QTableView::mouseDoubleClickEvent(e);
}

void FlexGrid::focusInEvent(QFocusEvent* e)
{
    // Taking the focus does not make a cell current by itself: a grid with no
    // current row keeps none until the user or the code chooses one.
    syncing_ = true;
    QTableView::focusInEvent(e);
    syncing_ = false;
    if (row_ < fixed_ || col_ < 0)
        sync_current();
}

bool FlexGrid::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip)
        return show_tip(static_cast<QHelpEvent*>(e), viewport());
    return QTableView::viewportEvent(e);
}

// The heading row and the fixed columns answer the mouse as the cells do, but
// a click there never moves the current cell.
bool FlexGrid::outer_mouse(QWidget* from, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        // The grid takes the focus as a click on a cell gives it (an edit
        // open elsewhere in it ends).
        if (focusPolicy() & Qt::ClickFocus)
            setFocus(Qt::MouseFocusReason);
        // A press on a column's edge starts a drag of its width: the heading
        // row does the dragging.
        const bool edge = me->button() == Qt::LeftButton && resize_handle(from, me->position().toPoint()) >= 0;
        QPointer<FlexGrid> alive(this);
        press(from, me);
        if (edge && alive) {
            resizing_ = true;
            return false;
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        track_mouse(from, static_cast<QMouseEvent*>(e)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (resizing_ && me->button() == Qt::LeftButton) {
            // The end of a drag is no click.
            resizing_ = false;
            release(from, me);
            return false;
        }
        QPointer<FlexGrid> alive(this);
        if (release(from, me) && alive)
            Q_EMIT Click();
        return true;
    }
    case QEvent::MouseMove:
        move(from, static_cast<QMouseEvent*>(e));
        return false;
    case QEvent::ToolTip:
        return show_tip(static_cast<QHelpEvent*>(e), from);
    case QEvent::Leave:
        mouseRow_ = mouseCol_ = -1;
        return false;
    case QEvent::Wheel:
        if (frozen_ && from == frozen_->viewport()) {
            QCoreApplication::sendEvent(viewport(), e);
            return true;
        }
        return false;
    default: return false;
    }
}

int FlexGrid::resize_handle(QWidget* from, const QPoint& pos) const
{
    const QHeaderView* h = horizontalHeader();
    if (from != h->viewport() || allowResizing_ == flexResizeNone)
        return -1;
    const int at = h->logicalIndexAt(pos.x());
    if (at < 0)
        return -1;
    // The heading row's own reach for an edge, on either side of it.
    const int grip = h->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, h);
    const int left = h->sectionViewportPosition(at);
    int col = -1;
    if (pos.x() > left + h->sectionSize(at) - grip) {
        col = at;
    } else if (pos.x() < left + grip) {
        // The left edge of a column is the right edge of the one shown before it.
        for (int v = h->visualIndex(at) - 1; v >= 0 && col < 0; --v)
            if (!h->isSectionHidden(h->logicalIndex(v)))
                col = h->logicalIndex(v);
    }
    if (col < 0 || h->sectionResizeMode(col) != QHeaderView::Interactive)
        return -1;
    return col;
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* e)
{
    QWidget* outer[] = {horizontalHeader()->viewport(), frozen_ ? frozen_->viewport() : nullptr,
                        frozen_ ? frozen_->horizontalHeader()->viewport() : nullptr};
    for (QWidget* w : outer)
        if (w && watched == w)
            return outer_mouse(w, e);
    if (watched == viewport()) {
        if (e->type() == QEvent::Leave)
            mouseRow_ = mouseCol_ = -1;
        else if (e->type() == QEvent::Resize)
            fit_last_col();
    }
    return QTableView::eventFilter(watched, e);
}

// ================================================================ for tests

FlexGrid::CellTarget FlexGrid::target(int row, int col) const
{
    CellTarget t;
    if (!in_range(row, col))
        return t;
    const bool fixedCol = col < fixedCols_ && frozen_;
    const QTableView* view = fixedCol ? static_cast<const QTableView*>(frozen_) : this;
    if (view->isColumnHidden(col))
        return t;
    if (header() && row == 0) {
        const QHeaderView* h = view->horizontalHeader();
        t.widget = h->viewport();
        t.pos = QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
        return t;
    }
    const QRect r = view->visualRect(model()->index(trow(row), col));
    if (!r.isValid() || !view->viewport()->rect().contains(r.center()))
        return t;
    t.widget = view->viewport();
    t.pos = r.center();
    return t;
}

}  // namespace ui
