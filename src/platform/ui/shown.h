// Stored values and the controls that show them. A value read from the year
// database and shown in a box, a tick, a group of options, a list or a grid
// is written back by the next save exactly as it was stored while the user
// has not changed what shows it: a form, a cut or a completion that a
// writer applies to a value is for what the user types or picks, never for
// a value nobody touched (a year "Y12" where the box keeps two characters,
// an amount "$20" where the grid writes two decimals, a gender neither male
// nor female, a text whose lines end in a line feed alone).
//
// A window keeps one ShownValues for each record it shows (a student, a
// placement), keyed by the record's column. Showing a column says which
// controls show it; the window's writer collects every value as it always
// has, forming and cutting what was typed, and leaves out of the row every
// column whose controls the user left as they were shown (kept_columns, or
// set): the stored value stands, whatever it is. A column shown and written
// later needs nothing more to be kept.
#pragma once

#include "platform/db/db.h"

#include <QPointer>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace ui {

// What the user sees of a control, for telling whether it changed: a box's
// text, a choice box's text, a tick, the button chosen in a button group, a
// text box's plain text, the texts of a grid's cells (a ui::FlexGrid), a
// label's caption. Two states compare equal where the user sees no
// difference; an unknown kind of control has an invalid state.
QVariant shown_state(const QObject* control);

class ShownValues {
public:
    // Forgets every value shown: the form is emptied or a new record begun,
    // so that the next save writes what the controls hold.
    void clear() { shown_.clear(); }

    // Column `column` of the record holds `stored`, and the controls show
    // it now (called once they do: what they show now is what the user is
    // said to have left alone). A column shown again replaces what was said.
    void shown(int column, const db::Value& stored, std::initializer_list<const QObject*> controls);
    void shown(int column, const db::Value& stored, const std::vector<const QObject*>& controls);
    // The same for a value the window holds itself (a set of ticks kept
    // apart from the boxes, a panel's value): `state` tells what the user
    // sees of it.
    void shown(int column, const db::Value& stored, std::function<QVariant()> state);
    // The column is no longer shown as stored: the next save writes what
    // its controls hold (the window put a value of its own in them).
    void forget(int column) { shown_.erase(column); }

    // Whether the column was shown.
    bool has(int column) const { return shown_.count(column) != 0; }
    // Whether the user changed what shows the column since it was shown;
    // true for a column not shown.
    bool changed(int column) const;
    // The stored value of a column shown and left as it was; nothing for a
    // column changed or not shown.
    std::optional<db::Value> kept(int column) const;
    // The columns kept: shown and left as they were. A writer leaves them
    // out of the row it writes, so that the stored values stand as they are
    // (a Yes/No held as a word, a NULL, a text longer than the column now
    // takes: nothing of them passes through the writer's forms).
    std::vector<int> kept_columns() const;
    // Whether writing `written` into the column would only turn its stored
    // NULL into an empty text: both show as nothing, so nothing was typed
    // there that the file lacks (a grid whose rows the save keeps none of).
    // A writer leaves such a column out, as it does a kept one.
    bool empty_over_null(int column, const db::Value& written) const;
    // Sets the column of the row being written to `typed`, unless the column
    // is kept: its stored value then stands, unwritten.
    void set(db::Recordset& rs, int column, const db::Value& typed);

    // After the record is stored: every column shown and not kept holds
    // what was written (`written` gives it by column; without it, what set()
    // wrote), as its controls show it now, so that the next save compares
    // with that.
    void saved(const std::function<db::Value(int)>& written);
    void saved();

private:
    struct Shown {
        db::Value stored;
        std::vector<QPointer<QObject>> controls;
        std::function<QVariant()> read;
        QVariantList state;
        std::optional<db::Value> written;   // by set(), until saved()
    };
    static QVariantList now(const Shown& s);
    std::map<int, Shown> shown_;
};

}  // namespace ui
