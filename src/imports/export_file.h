// The school system's export file: "tarnwick.csv", which KAMAR, PCSchool,
// IES and The Edge write into the program folder (the main window keeps a
// yearly copy of it, "tarnwick" + year + ".csv"). The program only reads it.
//
// One record a line: "H", "S" (a student), "R" (a result of the nearest "S"
// above it), "M" and "F"; fields separated by commas, a field holding a
// comma enclosed in double quotes. A line of the older format has no record
// letter. Reading it:
//
//     imports::ExportFile file = imports::read_export_file(imports::export_file_path());
//     if (const imports::ExportRecord* odd = file.first_unknown()) { ... old format ... }
//     for (const imports::ExportRecord& r : file.records) {
//         if (r.type == imports::RecordType::Student) {
//             imports::ExportStudent s = imports::read_student(r, basCV::sSchoolname);
//             ...
//         } else if (r.type == imports::RecordType::Result) {
//             imports::ExportResult res = imports::read_result(r);
//             ...
//         }
//     }
//
// The file is read by store::TextFile: UTF-8 (with or without a byte-order
// mark) or else Windows-1252, CR LF, LF or CR line ends. Empty lines and
// lines of blanks are no records.
#pragma once

#include "store/text_file.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace imports {

// "tarnwick.csv" in the program folder (its name as found there, whatever
// its letter case), or that name in the folder when there is none.
QString export_file_path();
bool export_file_exists();

// The messages the readers of the export file show.
QString missing_export_file_message();   // "You have indicated that you are using KAMAR as ..."
QString old_format_message();            // "To use this process you must use the new format ..."

enum class RecordType : char {
    Header = 'H',
    Student = 'S',
    Result = 'R',
    M = 'M',
    F = 'F',
    Unknown = '?',   // an old-format line, or a line of no known type
};

// How a reader takes the lines: passed through sTidy and typed by their
// first two characters ("S," ...), as the current readers do; or as they
// stand and typed by their first character alone ("S" or "R", every other
// line Unknown), as the readers of earlier copies do.
enum class LineReading { Tidied, Raw };

struct ExportRecord {
    int line = 0;                  // the line's number in the file, from 1
    RecordType type = RecordType::Unknown;
    QString text;                  // the line (tidied when read tidied)

    // Field n, counted from 1 along the line (field 1 is the record letter);
    // "" for a field the line does not reach.
    QString field(int n) const;
    // Whether the line reaches field n.
    bool has(int n) const { return n >= 1 && n <= field_count(); }
    int field_count() const { return int(ends.size()); }
    // The class codes: the text after the line's last comma cut at each ";",
    // empty pieces left out. None when the line has no comma.
    QStringList classes() const;

    // Where each field ends in the text (at its comma, the last at the end
    // of the line); a field is cut out of the text only when it is asked for.
    std::vector<int> ends;
};

struct ExportFile {
    QString path;
    std::vector<ExportRecord> records;   // every line that is not empty or blanks, in order
    // The first record of no known type, or null. The current readers refuse
    // a file that has one; the class readers take such lines as students.
    const ExportRecord* first_unknown() const;
};

// Reads the whole file (through store::TextFile: a missing file is run-time
// error 53, an unreadable one 75).
ExportFile read_export_file(const QString& path, LineReading reading = LineReading::Tidied);

// The file read one record at a time into a record that is used again:
// each line is taken from the file's text, decoded once, into the record's
// own text without a copy of it kept, so a whole school's file costs no
// memory per line. The update jobs read the file so, twice over: the
// format checked first, then the records applied.
//
//     imports::ExportReader reader(imports::export_file_path());
//     if (reader.first_unknown_line() > 0) { ... old format ... }
//     reader.rewind();
//     for (imports::ExportRecord r; reader.next(r);) { ... }
class ExportReader {
public:
    // Raises as read_export_file does.
    explicit ExportReader(const QString& path, LineReading reading = LineReading::Tidied);

    // The next record (empty lines and lines of blanks passed over), in
    // place of what `record` held; false at the end of the file.
    bool next(ExportRecord& record);
    // Back to the first line.
    void rewind() { file_.rewind(); }
    // The line number of the first record of no known type, or 0 when the
    // file has none; reads the file to its end.
    int first_unknown_line();

private:
    store::TextFile file_;
    LineReading reading_;
    std::vector<int> commas_;
};

// The names of a student record (fields 4 to 9), read as every reader of
// the file reads them: the family name from field 5, else field 4; the
// preferred name from field 7, else field 6, else field 8; the first names
// from field 9, else field 8, else the preferred name of field 7 or 6.
// Fields after `lastField`, and fields the line does not reach, read as
// empty.
struct ExportNames {
    QString familyName;
    QString preferred;
    QString firstNames;
};
ExportNames read_names(const ExportRecord& record, int lastField = 29);

// One student ("S" record), with the format's rules applied: the names as
// read_names gives them, "Male" only for "M", the ethnic group (field 16 in
// place of 15 for "Quillmere College"), dates as "dd/mm/yyyy", the address
// lines moved up over empty ones. Fields the line does not reach read as
// empty; a value whose fields the line does not reach is absent (`reaches`
// tells), and a reader that stores the values keeps what it holds in
// place of an absent one.
struct ExportStudent {
    QString localId;       // field 2
    QString nsn;           // field 3 as written
    QString familyName;    // field 5, else 4
    QString preferred;     // field 7, else 6, else 8
    QString firstNames;    // field 9, else 8, else the preferred name
    QString yearLevel;     // field 13
    QString gender;        // export_gender of field 14: "Male", "Female" or empty
    QString genderWritten; // field 14 as written
    QString ethnicity;     // ethnic_group of field 15 (16 for one school)
    QString dob;           // field 17, "dd/mm/yyyy" when it reads as a date
    QString salutation;    // field 18
    QString caregiver1;    // field 19 ("dd/mm/yyyy" when it reads as a date)
    QString caregiver2;    // field 20
    QString homePhone;     // field 23
    QString email;         // field 24
    QString address1, address2, address3, address4;   // fields 25 to 28
    QString postcode;      // field 29
    QStringList classes;

    int lastField = 0;         // the last field the line reaches (at most 29)
    int ethnicityField = 15;   // 16 for the one school that reads it instead
    bool reaches(int field) const { return field <= lastField; }
    bool short_line() const { return lastField < 29; }
};
ExportStudent read_student(const ExportRecord& record, const QString& schoolName);

// A gender as the export file writes it, read by its first letter in either
// case ("M", "m", "Male" are "Male"; "F", "f", "Female" "Female"): empty for
// an empty field or one naming neither, which tells nothing of the student.
QString export_gender(const QString& field);

// One result ("R" record): fields 3 to 6 as written (no trimming).
struct ExportResult {
    QString standard;
    QString version;
    QString result;
    QString date;          // as written; date_text reads it
};
ExportResult read_result(const ExportRecord& record);

// A date field written "dd/mm/yyyy" when it reads as a date, else "".
QString date_text(const QString& field);

// The distinct class codes of the file's student and old-format lines, in
// the order first met (each code once, compared exactly).
QStringList export_classes(const ExportFile& file);

}  // namespace imports
