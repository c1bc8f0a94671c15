// Pick lists: one [Defaults] row per list, whose Detail holds the entries,
// each followed by "|" ("Bus|Car|Walk|"); an empty list is a single blank.
// Reading, writing and the rules for a new entry, shared by the pick-list
// editor and every window that offers or edits a list.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace config {

// The pieces of a stored list: each piece before a "|", an empty piece
// included, and a last piece after the last "|" unless it is blank (the
// single blank of an empty list, or nothing after the closing bar):
// "Mother|Father", as other programs write it, is two entries. Every reader
// of a stored pick list reads it through here.
QStringList split_list(const QString& detail);
// The stored form of the entries: each followed by "|", " " when none.
QString join_list(const QStringList& entries);

// The entries of the named list (the name compared without regard to case),
// or nothing when the list has no row.
std::optional<QStringList> read_list(const QString& name);
// Replaces every row of that name by one row holding the entries, in one
// transaction: on a failure the previous row stays whole and the error
// reaches the caller.
void write_list(const QString& name, const QStringList& entries);

// Whether a typed text may become an entry: any text, an empty one or one
// of blanks included, but one holding "|", which would come back as two
// entries and is refused with a message (false).
bool acceptable_entry(const QString& text);

// The place of a new entry in a list kept in alphabetical order, the order the
// database sorts text in (letter case and accents set aside: "Ōtaki" among the
// O's); entries equal but for case keep upper case first.
int sorted_position(const QStringList& entries, const QString& entry);

}  // namespace config
