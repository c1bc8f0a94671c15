/*
 * Tells values the user left alone from values that were changed, by comparing snapshots of what
 * the controls display. shown() stores a value with a snapshot, so the controls must be filled
 * before it is called; changed() takes a fresh snapshot and compares. set() uses that to decide
 * whether a column is written, and saved() then makes the written value and the present display
 * the new baseline.
 */
#include "platform/ui/shown.h"

#include "platform/ui/grid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>
#include <utility>

namespace ui {

QVariant shown_state(const QObject* control)
{
    if (!control)
        return {};
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return box->text();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentText();
    if (const auto* tick = qobject_cast<const QAbstractButton*>(control))
        return tick->isChecked();
    // With no button chosen this is -1, which is still a valid state and so differs from that of a
    // control that is gone.
    if (const auto* group = qobject_cast<const QButtonGroup*>(control))
        return group->checkedId();
    if (const auto* box = qobject_cast<const QTextEdit*>(control))
        return box->toPlainText();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return box->toPlainText();
    if (const auto* grid = qobject_cast<const FlexGrid*>(control)) {
        // Every cell below the headings, row by row: a row added, taken
        // away or moved, and any cell typed in, is a change.
        QStringList cells;
        // The size goes in first, because the flat list of texts cannot tell shapes apart: six
        // empty cells could be 2 rows of 3 or 3 rows of 2.
        cells << QString::number(grid->Rows()) << QString::number(grid->Cols());
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                cells << grid->TextMatrix(r, c);
        return cells;
    }
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return {};
}

QVariantList ShownValues::now(const Shown& s)
{
    QVariantList state;
    if (s.read)
        state << s.read();
    for (const QPointer<QObject>& c : s.controls)
        state << shown_state(c.data());
    return state;
}

void ShownValues::shown(int column, const db::Value& stored, std::initializer_list<const QObject*> controls)
{
    shown(column, stored, std::vector<const QObject*>(controls));
}

void ShownValues::shown(int column, const db::Value& stored, const std::vector<const QObject*>& controls)
{
    Shown s;
    s.stored = stored;
    // The QPointer turns null when the control is destroyed; its state is then invalid and
    // changed() reports true.
    for (const QObject* c : controls)
        s.controls.emplace_back(const_cast<QObject*>(c));
    s.state = now(s);
    shown_[column] = std::move(s);
}

void ShownValues::shown(int column, const db::Value& stored, std::function<QVariant()> state)
{
    Shown s;
    s.stored = stored;
    // An invalid QVariant from this function makes the column count as changed, just as a lost
    // control does.
    s.read = std::move(state);
    s.state = now(s);
    shown_[column] = std::move(s);
}

bool ShownValues::changed(int column) const
{
    const auto it = shown_.find(column);
    if (it == shown_.end())
        return true;
    const QVariantList state = now(it->second);
    // A control gone (its state invalid) can no longer say it was left alone.
    for (const QVariant& v : state)
        if (!v.isValid())
            return true;
    // Only the end result counts: "Smith" edited to "Smithe" and back to "Smith" is unchanged.
    return state != it->second.state;
}

std::optional<db::Value> ShownValues::kept(int column) const
{
    if (changed(column))
        return std::nullopt;
    return shown_.at(column).stored;
}

std::vector<int> ShownValues::kept_columns() const
{
    std::vector<int> out;
    for (const auto& [column, s] : shown_)
        if (!changed(column))
            out.push_back(column);
    return out;
}

bool ShownValues::empty_over_null(int column, const db::Value& written) const
{
    const auto it = shown_.find(column);
    // With NULL stored, writing "" gives true and writing "A" gives false; with "" stored the
    // result is false whatever is written.
    return it != shown_.end() && it->second.stored.isNull() && (written.isNull() || written.text().isEmpty());
}

void ShownValues::set(db::Recordset& rs, int column, const db::Value& typed)
{
    const auto it = shown_.find(column);
    if (it != shown_.end() && (!changed(column) || empty_over_null(column, typed)))
        return;
    rs.set(column, typed);
    // Remembered only for a shown column that was really written, so that saved() can tell it from
    // those skipped above.
    if (it != shown_.end())
        it->second.written = typed;
}

void ShownValues::saved(const std::function<db::Value(int)>& written)
{
    // A kept column is passed over, so its stored value and its snapshot both stand and the
    // callback is not asked for it.
    for (auto& [column, s] : shown_)
        if (changed(column)) {
            s.stored = written(column);
            s.state = now(s);
        }
}

void ShownValues::saved()
{
    for (auto& [column, s] : shown_)
        if (s.written) {
            // Taking the value out also empties it, so a later saved() does not apply it again
            // unless set() has written the column anew.
            s.stored = *std::exchange(s.written, std::nullopt);
            s.state = now(s);
        }
}

}  // namespace ui
