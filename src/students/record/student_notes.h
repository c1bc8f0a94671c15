// The student's notes and loaned items without the window: the two stored
// texts ([Students] column 18 from 2011 on, and column 30) read into rows
// and written back, the rules that tidy a cell after an edit, and the
// printout of the dated notes.
//
// Both texts are records ended by "|" with fields joined by "~":
//   loaned items   Item~Date loaned~Course or placement~Date returned~Value|
//   dated notes    Date~Who~Notes|
// Neither character can be stored inside a field, so a cell never keeps one
// (storable_cell): what the grid shows is what is stored.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace print {
class Document;
}

namespace students {

using LoanRow = std::array<QString, 5>;   // Item, Date loaned, Course or placement, Date returned, Value
using NoteRow = std::array<QString, 3>;   // Date, Who, Notes

// Whether a school year keeps dated notes (from 2011) rather than one
// rich-text document: the numeric value of the year's text.
bool dated_notes_year(const QString& year);

// The loaned items text read back as the grid shows it: one row per record;
// a record of fewer than five fields leaves the last cells empty, fields past
// the fifth are dropped, and text after the last "|" is ignored. Every cell,
// the Value among them, shows its field as stored.
// `stored` (when given) is set to the record each row was read from.
std::vector<LoanRow> read_loans(const QString& text, std::vector<QString>* stored = nullptr);
// The Value of each loan as stored, in the order of read_loans.
std::vector<QString> stored_loan_values(const QString& text);
// Whether the save writes the row: one that still shows the record it was
// read from (`stored`; null for a row begun in the grid), whatever that
// record lacks or holds beyond the grid's cells, or one with its Item.
bool loan_written(const LoanRow& row, const QString& stored);
// The loaned items text of the rows loan_written keeps: a row that still
// shows the record it was read from (stored[i]) as that record; another by
// its cells, the Value, with the one the row was read with (storedValues,
// same order, "" for a row begun in the grid), as basCV::written_amount
// writes it.
QString loans_text(const std::vector<LoanRow>& rows, const std::vector<QString>& storedValues = {},
                   const std::vector<QString>& stored = {});

// The dated notes read back: Date, Who, then everything else (further "~"
// included) as the note; a record of one "~" is Date and Notes; a record
// without one is a note alone, and `whole` (when given) tells for each row
// whether it came from such a record. `stored` (when given) is set to the
// record each row was read from. A rich-text document (an earlier year's
// notes) gives no rows.
std::vector<NoteRow> read_dated_notes(const QString& text, std::vector<bool>* whole = nullptr,
                                      std::vector<QString>* stored = nullptr);
// Whether a row is a dated note: a Date (trimmed) and a note.
bool kept_note(const NoteRow& row);
// Whether the save writes the row: one that still shows the record it was
// read from (`stored`; null for a row begun in the grid), whatever that
// record lacks, or one with a note (dated by date_new_notes when it has no
// date).
bool note_written(const NoteRow& row, const QString& stored);
// A note typed without its date is dated `today` ("dd/mm/yyyy"), as
// entering its Date cell would have dated it, so that the save keeps it: a
// row with a note and a blank Date, other than one read from a record
// without "~" (whole[i]), which stays a note alone, and one that still
// shows the record it was read from (stored[i]), which stays as stored.
// Returns whether any row was dated.
bool date_new_notes(std::vector<NoteRow>& rows, const std::vector<bool>& whole, const QString& today,
                    const std::vector<QString>& stored = {});
// The dated notes text of the rows the save writes. A row that still shows
// the record it was read from (stored[i]) is written back as that record,
// whatever it lacks; another row with a Date and a note as Date~Who~Notes.
// A row without a Date that came from a record without "~" (whole[i], or a
// stored[i] without "~") is written back as its note alone, so that nothing
// stored is lost to a save; emptied, it goes.
QString dated_notes_text(const std::vector<NoteRow>& rows, const std::vector<bool>& whole = {},
                         const std::vector<QString>& stored = {});
// What column 18 holds after a save from 2011: the dated notes text, except
// that a rich-text document stored before is kept as it is while no note is
// kept, so that notes never carried into the grid are not lost.
QString notes_column(const QString& storedColumn, const std::vector<NoteRow>& rows,
                     const std::vector<bool>& whole = {}, const std::vector<QString>& stored = {});
// An earlier year's rich-text document as a record of the dated notes: its
// plain text, trimmed, as a note alone (storable_cell). Empty for a column
// that holds no such document.
QString earlier_notes_record(const QString& storedColumn);

// A cell's text as it can be stored: "~" becomes "-" and "|" becomes "/".
QString storable_cell(QString text);

// A loans date cell after an edit: trimmed, and a date written "dd/mm/yyyy";
// a text that is no date stays as typed (trimmed).
QString loan_date(const QString& typed);
// A loans Value cell after an edit, on a row with a Date loaned: a typed
// amount (basCV::typed_cost) "####0.00" ("12.5" gives "12.50", "$20"
// "20.00"), an empty cell empty; none for a text that is no amount ("about
// 30"), which the grid refuses.
std::optional<QString> loan_value(const QString& typed);
// The "Course or placement" list: "Not applicable", then the placements'
// titles and the courses' titles that are not empty, each followed by "|".
QString course_or_placement_list(const QStringList& placementTitles, const QStringList& courseTitles);

// Composes the notes printout on a document (which the caller then ends):
// the school and the date in the page header, "Notes relating to " and the
// student's names in bold, a heading row and one row for each kept note.
void compose_notes_printout(print::Document& doc, const QString& schoolName, const QString& preferredName,
                            const QString& familyName, const std::vector<NoteRow>& rows, const QDate& today);

}  // namespace students
