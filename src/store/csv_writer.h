// Comma-separated files for other programs (spreadsheets) to read: UTF-8
// with a byte-order mark, every line ended by CR LF. A field is written
// between double quotes when the caller asks for it, or when it holds a
// comma, a double quote or a line break (which would otherwise split it); a
// double quote inside a quoted field is doubled.
//
// The file is written into a temporary file beside the target and takes the
// target's name only at commit(): a failure on the way (a full or read-only
// medium) leaves an older file of that name as it was, and no partial file.
// A file of the program folder is every member of staff's: it is kept until
// commit() and then written as the staff's shared files are (one another
// account made is written over as it is; a new one appears whole).
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <vector>

namespace store {

struct CsvField {
    QString text;
    bool quoted = false;   // between quotes whatever it holds
};

// Whether a spreadsheet would take a text cell for a formula: it begins with
// "=" or "@", or with "+" or "-" followed by anything but a digit, a blank or
// a point. Such a field is written with a leading apostrophe, so that it
// opens as the text it is; numbers, dates and phone numbers are written as
// they stand.
bool read_as_formula(const QString& text);
// One field as it stands in the line.
QString csv_field(const QString& text, bool quoted);
// One line, without its line end.
QString csv_line(const std::vector<CsvField>& fields);

class CsvWriter {
public:
    // Begins the file; raises run-time error 75 (with the reason) when the
    // temporary file cannot be made.
    explicit CsvWriter(const QString& path);
    // An uncommitted file is dropped.
    ~CsvWriter();
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    void write_line(const std::vector<CsvField>& fields);
    // Gives the file its name; raises run-time error 75 when it cannot be
    // written whole.
    void commit();
    const QString& path() const { return path_; }

private:
    void write(const QByteArray& bytes);
    QString path_;
    QSaveFile file_;
    bool shared_ = false;   // a file of the program folder
    QByteArray content_;    // its lines until commit()
    bool committed_ = false;
};

}  // namespace store
