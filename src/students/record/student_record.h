// The student record without its window: the [Students] row as the students
// window writes it, the duplicate test, adding and rewriting a row, deleting
// a student with every row that carries the student's key, the audit trail,
// and the rules by which a stored row is shown (gender, ethnicity, forms
// flags, doctor, photograph, date of birth). The window collects and shows;
// everything here can be called without one.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace students {

// ---------------------------------------------------------------- fixed lists

// The ethnicity box's thirty-three entries, in the order offered.
const QStringList& ethnicities();
// The iwi box's entries as one text, every entry followed by "|".
const QString& iwi_text();
// The driver-licence box's four entries.
const QStringList& licences();
// The captions of the forms-signed tick boxes chkForms(0) to chkForms(12).
const QStringList& forms_captions();

// ---------------------------------------------------------------- the row

constexpr int kStudentColumns = 45;   // columns 0 (the key) to 44

// What one save writes: columns 1 to 44 of [Students] (index = column).
// Column 23, the doctor, is written only when writeDoctor is set; a column
// whose `keep` is set is not written (the stored value stands: the user left
// its box as it was shown).
struct StudentFields {
    std::array<db::Value, kStudentColumns> value{};
    std::array<bool, kStudentColumns> keep{};
    bool writeDoctor = false;
    // The duplicate test compares the names and date of birth as typed.
    QString typedFamilyName;
    QString typedFirstNames;
    QString typedDob;
};

// A text without the blanks at its ends, then no more than its first n
// characters (without a blank they leave at the end): " 12" cut to 2 is "12".
QString cut(const QString& text, int n);

// The twelve forms flags of column 37: "1" for a ticked box, "0" for another.
QString forms_flags(const std::array<bool, 12>& ticked);
// Column 37 read back: a short or empty text reads as "0" where it ends.
std::array<bool, 12> read_forms_flags(const QString& stored);

// The student text of an audit line: family name and first names, each cut
// to 50 characters and trimmed, joined by ", ".
QString audit_student(const QString& familyName, const QString& firstNames);

// ---------------------------------------------------------------- writing

enum class SaveResult { Added, Edited, Duplicate };

// Stores the student. A key of 1 or more rewrites that row (a row that is no
// longer there is an error: nothing is stored). A key below 1 adds a row
// unless a stored student has the same family name, first names and date of
// birth, compared without regard to case (Duplicate: nothing stored, the key
// unchanged); the test, the new row and its "Added" audit line are one
// transaction, and the key becomes the new row's only once all are stored.
// A database error leaves nothing of the save stored and is thrown on.
SaveResult store_student(db::Database& d, std::int64_t& key, const StudentFields& fields, const QString& logon);

// Deletes the student of that key from [Students] and every row of the key
// in [Placements], [Student course units], [Student courses], [Student
// course others] and [Placement units], and writes the audit line "Deleted":
// all of it or, on an error, none of it. False when the student was no
// longer there (another copy of the program deleted it): rows of the key
// left behind are removed, and no audit line is written.
bool delete_student(db::Database& d, std::int64_t key, const QString& auditText, const QString& logon);

// One line of the audit trail, with today's date and the time; the action
// and student texts are cut to their columns' widths so that no line is
// refused for its length.
void save_to_audit(db::Database& d, const QString& logon, const QString& sAction, const QString& sStudent);

// ---------------------------------------------------------------- showing

// The gender option a stored gender shows: 0 (Male) when its first
// character is "M", 1 (Female) when it is "F", in either letter case; -1
// (neither option chosen) for any other text, an empty one included.
int shown_gender(const QString& storedGender);
// A stored ethnicity as shown: the older group names mapped onto the list.
QString shown_ethnicity(const QString& stored);
// The "Ethnicity" setting as a new student begins with it.
QString default_ethnicity(const QString& setting);
// The doctor's key a stored Doctor ID names: the whole number its text
// begins with (blanks ignored), 0 for none.
std::int64_t doctor_number(const QString& stored);

// The photograph's file name that a "Picformat" text gives for a student
// (without the folder), "" for a format that names none. Apostrophes are
// removed from the names.
QString photo_name(const QString& picformat, const QString& localId, const QString& nsn, const QString& firstNames,
                   const QString& familyName, const QString& preferred);

// The existing file a path names: "\" and "/" both separate, a doubled
// separator counts once, and the last part is matched without regard to
// letter case. "" when there is none (or the path holds "*" or "?").
QString existing_file(const QString& path);

struct PhotoSettings {
    QString picdir;
    QString picformat;
};
// The photograph of a student: the stored path (column 40) when its file
// exists, else the file the folder and naming rule give when it exists
// (byRule), else none. The settings are asked for only when the stored path
// leads to no file.
struct PhotoFound {
    QString file;
    bool byRule = false;
};
PhotoFound find_photo(const QString& storedPath, const std::function<PhotoSettings()>& settings, const QString& localId,
                   const QString& nsn, const QString& firstNames, const QString& familyName, const QString& preferred);

// A typed date of birth tidied: dots become slashes and a date is written
// "dd/mm/yyyy", day before month. Empty when the text is no date.
QString tidy_date(const QString& typed);

// Whether a date typed in the date of birth or the tetanus box may be
// stored: an empty box, or a text that reads as a date of the calendar.
bool typed_date_readable(const QString& typed);

// What the user is told of a date that is not one, asked to type it again.
inline const QString kInvalidDateMessage = QStringLiteral("Invalude date.  Please re-enter using format dd/mm/yyyy");

// The subject of a mail to a student: the school's name without apostrophes.
QString mail_subject(const QString& schoolName);

}  // namespace students
