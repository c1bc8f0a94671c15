#include "students/record/student_notes.h"

#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "store/basCV.h"
#include "students/record/student_record.h"


namespace students {

namespace {

constexpr QChar kRecordEnd = u'|';
constexpr QChar kFieldSep = u'~';

// The records of the loans text: each piece before a "|", and the text
// after the last "|" when it holds more than blanks, a loan whose "|" was
// lost: it is shown and kept like any other.
QStringList loan_records(const QString& text)
{
    QStringList out = text.split(kRecordEnd);
    if (out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}

// The notes printout's columns: Date, Name (who wrote it), Notes.
const QString kNotesFormat = QStringLiteral("1500|1500|7000;");

}  // namespace

bool dated_notes_year(const QString& year) { return basCV::val(year) >= 2011; }

std::vector<QString> stored_loan_values(const QString& text)
{
    std::vector<QString> values;
    for (const QString& record : loan_records(text)) {
        const QStringList fields = record.split(kFieldSep);
        values.push_back(fields.size() > 4 ? fields[4] : QString());
    }
    return values;
}

namespace {

// One record of the loaned items as a row: its first five fields.
LoanRow loan_row(const QString& record)
{
    const QStringList fields = record.split(kFieldSep);
    LoanRow row;
    for (int c = 0; c < 5 && c < fields.size(); ++c)
        row[size_t(c)] = fields[c];
    return row;
}

}  // namespace

std::vector<LoanRow> read_loans(const QString& text, std::vector<QString>* stored)
{
    std::vector<LoanRow> rows;
    if (stored)
        stored->clear();
    for (const QString& record : loan_records(text)) {
        rows.push_back(loan_row(record));
        if (stored)
            stored->push_back(record.isNull() ? QStringLiteral("") : record);
    }
    return rows;
}

bool loan_written(const LoanRow& row, const QString& stored)
{
    return (!stored.isNull() && loan_row(stored) == row) || !row[0].trimmed().isEmpty();
}

QString loans_text(const std::vector<LoanRow>& rows, const std::vector<QString>& storedValues,
                   const std::vector<QString>& stored)
{
    QString out;
    for (size_t i = 0; i < rows.size(); ++i) {
        LoanRow row = rows[i];
        // A record the file holds, shown as it was read, is written back as
        // it stands, whatever it lacks or holds beyond the grid's cells.
        const QString record = i < stored.size() ? stored[i] : QString();
        if (!record.isNull() && loan_row(record) == row) {
            out += record + kRecordEnd;
            continue;
        }
        if (row[0].trimmed().isEmpty())
            continue;
        row[4] = basCV::written_amount(row[4], i < storedValues.size() ? storedValues[i] : QString());
        out += QStringList(row.begin(), row.end()).join(kFieldSep) + kRecordEnd;
    }
    return out;
}

namespace {

// One record of the dated notes as a row: Date, Who, then everything else as
// the note; one "~" gives Date and Notes; none, the note alone (`whole`).
NoteRow note_row(const QString& record, bool* whole)
{
    NoteRow row;
    const qsizetype first = record.indexOf(kFieldSep);
    *whole = first < 0;
    if (first < 0) {
        row[2] = record;
    } else {
        row[0] = record.left(first);
        const qsizetype second = record.indexOf(kFieldSep, first + 1);
        if (second < 0) {
            row[2] = record.mid(first + 1);
        } else {
            row[1] = record.mid(first + 1, second - first - 1);
            row[2] = record.mid(second + 1);
        }
    }
    return row;
}

// Whether the row shows the record it was read from as that record reads.
bool shown_as_read(const NoteRow& row, const QString& stored)
{
    if (stored.isNull())
        return false;
    bool whole = false;
    return note_row(stored, &whole) == row;
}

bool whole_record(const std::vector<bool>& whole, const std::vector<QString>& stored, size_t i)
{
    if (i < stored.size() && !stored[i].isNull())
        return !stored[i].contains(kFieldSep);
    return i < whole.size() && whole[i];
}

}  // namespace

std::vector<NoteRow> read_dated_notes(const QString& text, std::vector<bool>* whole, std::vector<QString>* stored)
{
    std::vector<NoteRow> rows;
    if (whole)
        whole->clear();
    if (stored)
        stored->clear();
    if (richtext::is_rtf(text))
        return rows;
    // Text after the last "|" is a note whose "|" was lost: it is shown and
    // kept like any other, not dropped.
    QStringList pieces = text.split(kRecordEnd);
    if (pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    for (const QString& record : pieces) {
        bool w = false;
        rows.push_back(note_row(record, &w));
        if (whole)
            whole->push_back(w);
        if (stored)
            stored->push_back(record.isNull() ? QStringLiteral("") : record);
    }
    return rows;
}

bool kept_note(const NoteRow& row) { return !row[0].trimmed().isEmpty() && !row[2].isEmpty(); }

bool note_written(const NoteRow& row, const QString& stored) { return shown_as_read(row, stored) || !row[2].isEmpty(); }

bool date_new_notes(std::vector<NoteRow>& rows, const std::vector<bool>& whole, const QString& today,
                    const std::vector<QString>& stored)
{
    bool dated = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        NoteRow& row = rows[i];
        if (row[2].isEmpty() || !row[0].trimmed().isEmpty() || whole_record(whole, stored, i) ||
            (i < stored.size() && shown_as_read(row, stored[i])))
            continue;
        row[0] = today;
        dated = true;
    }
    return dated;
}

QString dated_notes_text(const std::vector<NoteRow>& rows, const std::vector<bool>& whole,
                         const std::vector<QString>& stored)
{
    QString out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const NoteRow& row = rows[i];
        // A record the file holds, shown as it was read, is written back as
        // it stands, whatever it lacks.
        if (i < stored.size() && shown_as_read(row, stored[i]))
            out += stored[i] + kRecordEnd;
        else if (kept_note(row))
            out += row[0] + kFieldSep + row[1] + kFieldSep + row[2] + kRecordEnd;
        else if (whole_record(whole, stored, i) && row[0].trimmed().isEmpty() && !row[2].isEmpty())
            out += row[2] + kRecordEnd;
    }
    return out;
}

QString notes_column(const QString& storedColumn, const std::vector<NoteRow>& rows, const std::vector<bool>& whole,
                     const std::vector<QString>& stored)
{
    const QString notes = dated_notes_text(rows, whole, stored);
    if (notes.isEmpty() && richtext::is_rtf(storedColumn))
        return storedColumn;
    return notes;
}

QString earlier_notes_record(const QString& storedColumn)
{
    if (!richtext::is_rtf(storedColumn))
        return QString();
    return storable_cell(richtext::rtf_to_plain(storedColumn).trimmed());
}

QString storable_cell(QString text)
{
    text.replace(kFieldSep, u'-');
    text.replace(kRecordEnd, u'/');
    return text;
}

QString loan_date(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return text;
    const QString date = tidy_date(text);
    return date.isEmpty() ? text : date;
}

std::optional<QString> loan_value(const QString& typed) { return basCV::typed_cost(typed); }

QString course_or_placement_list(const QStringList& placementTitles, const QStringList& courseTitles)
{
    QString list = QStringLiteral("Not applicable") + kRecordEnd;
    for (const QStringList* titles : {&placementTitles, &courseTitles})
        for (const QString& t : *titles)
            if (!t.isEmpty())
                list += t + kRecordEnd;
    return list;
}

void compose_notes_printout(print::Document& doc, const QString& schoolName, const QString& preferredName,
                            const QString& familyName, const std::vector<NoteRow>& rows, const QDate& today)
{
    doc.setMarginLeft(700);
    doc.setMarginRight(700);
    doc.setHdrFontName(QStringLiteral("Arial"));
    doc.setHdrFontSize(10);
    doc.setFontName(QStringLiteral("Arial"));
    doc.setFontSize(10);
    doc.setFontBold(false);
    doc.StartDoc();
    doc.setTitle(QStringLiteral("Notes relating to ") + (preferredName + QLatin1Char(' ') + familyName).simplified());
    doc.setHeader(schoolName + QStringLiteral("||Date ") + today.toString(QStringLiteral("dd/MM/yyyy")));
    doc.setFooter(QString());
    doc.setFontBold(true);
    doc.Paragraph(QStringLiteral("Notes relating to ") + preferredName + QLatin1Char(' ') + familyName +
                  QStringLiteral("\r\r"));
    doc.TableRow(kNotesFormat, {QStringLiteral("Date"), QStringLiteral("Name"), QStringLiteral("Notes")});
    doc.setFontBold(false);
    for (const NoteRow& row : rows)
        if (kept_note(row))
            doc.TableRow(kNotesFormat, {row[0], row[1], row[2]});
}

}  // namespace students
