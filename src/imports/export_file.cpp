/*
 * Reads export lines into typed records and turns records into students, results and class codes.
 * Both ways in, read_export_file() for a whole list and ExportReader for one refilled record, pass
 * each line through take_line(), which drops blank lines, tidies where asked, sets the type and
 * notes where the fields end. The read functions then ask for fields by number, and field() cuts
 * them from the text at those ends. So a record's text and ends belong together: changing one
 * without the other makes every later field wrong.
 */
#include "imports/export_file.h"

#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "store/basCV.h"

#include "store/text_file.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace imports {

namespace {

const QString kExportName = QStringLiteral("tarnwick.csv");

// An empty line passes the loop untouched and counts as blank; a line of nothing but commas does
// not, and becomes a record.
bool blank(QStringView line)
{
    for (const QChar c : line)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

// The two readings differ on old-format lines: "Smith,Jo" is Unknown when tidied, since its second
// character is no comma, but a Student when raw, since it starts with "S". Letters are matched
// exactly, so "s,12" is Unknown in both.
RecordType type_of(QStringView line, LineReading reading)
{
    if (reading == LineReading::Raw) {
        if (line.startsWith(QLatin1Char('S')))
            return RecordType::Student;
        if (line.startsWith(QLatin1Char('R')))
            return RecordType::Result;
        return RecordType::Unknown;
    }
    if (line.size() < 2 || line.at(1) != QLatin1Char(','))
        return RecordType::Unknown;
    switch (line.at(0).unicode()) {
    case 'H': return RecordType::Header;
    case 'S': return RecordType::Student;
    case 'R': return RecordType::Result;
    case 'M': return RecordType::M;
    case 'F': return RecordType::F;
    default: return RecordType::Unknown;
    }
}

}  // namespace

QString export_file_path() { return shell::program_file(kExportName); }
bool export_file_exists() { return QFileInfo(export_file_path()).isFile(); }

QString missing_export_file_message()
{
    return QStringLiteral("You have indicated that you are using KAMAR as your Student Management System but the "
                          "export file 'tarnwick.csv' cannot be found.");
}

QString old_format_message()
{
    return QStringLiteral("To use this process you must use the new format of the Kamar export file.") +
           QLatin1Char('\r') + QStringLiteral("You currently have the old format in your Corvale directory.");
}

QString ExportRecord::field(int n) const
{
    if (!has(n))
        return {};
    // Field 1 starts at 0, a later field one past the comma that ends the field before it.
    // "S,12,,7" has the ends 1, 4, 5 and 7: field 2 is the two characters from 2, "12", and field
    // 3 starts and ends at 5, so it is empty.
    const int start = n == 1 ? 0 : ends[size_t(n - 2)] + 1;
    return text.mid(start, ends[size_t(n - 1)] - start);
}

QStringList ExportRecord::classes() const
{
    // Found from the last comma and not by field number, so the length of the line does not
    // matter. A last field "MAT1;;ENG2;" gives MAT1 and ENG2; a code written twice stays twice.
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    QStringList codes = text.mid(comma + 1).split(QLatin1Char(';'));
    codes.removeAll(QString());
    return codes;
}

const ExportRecord* ExportFile::first_unknown() const
{
    for (const ExportRecord& r : records)
        if (r.type == RecordType::Unknown)
            return &r;
    return nullptr;
}

namespace {

// The commas of a line, and whether it has a quote (which tidying takes out).
bool scan(QStringView line, std::vector<int>& commas)
{
    commas.clear();
    bool quoted = false;
    const QChar* chars = line.data();
    const int size = int(line.size());
    for (int i = 0; i < size; ++i) {
        if (chars[i] == QLatin1Char(','))
            commas.push_back(i);
        else if (chars[i] == QLatin1Char('"'))
            quoted = true;
    }
    // The end of the line is entered as if a comma stood there, so the last field has an end too:
    // "A,B" gives 1 and 3, two fields.
    commas.push_back(size);
    return quoted;
}

// The text of a line into a record's text, whose room is used again when
// nothing else shares it.
void set_text(QString& text, QStringView line)
{
    text.resize(line.size());
    std::copy(line.begin(), line.end(), text.data());
}

// A line of the file as a record; false for an empty line or blanks.
bool take_line(QStringView raw, int lineNumber, LineReading reading, ExportRecord& r, std::vector<int>& commas)
{
    // Tested before the record is touched, so a blank line leaves in it what it held.
    if (blank(raw))
        return false;
    r.line = lineNumber;
    // A line without quotes is as tidying would leave it.
    if (scan(raw, commas) && reading == LineReading::Tidied) {
        // Tidying moves the characters, so the ends found in the raw line no longer fit and are
        // looked up again in the tidied text.
        r.text = basCV::sTidy(raw.toString());
        scan(r.text, commas);
    } else {
        set_text(r.text, raw);
    }
    r.type = type_of(r.text, reading);
    r.ends.assign(commas.begin(), commas.end());
    return true;
}

}  // namespace

ExportFile read_export_file(const QString& path, LineReading reading)
{
    store::TextFile text(path);
    ExportFile file;
    file.path = path;
    // A line of an export file takes some tens of characters: room for all
    // of them at once rather than growing the list line by line.
    file.records.reserve(std::size_t(std::max<qint64>(0, QFileInfo(path).size()) / 32 + 16));
    std::vector<int> commas;
    QStringView raw;
    while (text.readLine(raw)) {
        ExportRecord r;
        if (take_line(raw, text.lineNumber(), reading, r, commas))
            file.records.push_back(std::move(r));
    }
    return file;
}

ExportReader::ExportReader(const QString& path, LineReading reading) : file_(path), reading_(reading) {}

// At the end of the file the record still holds the last one read, so only the returned value
// tells that there is no more.
bool ExportReader::next(ExportRecord& record)
{
    QStringView raw;
    while (file_.readLine(raw))
        if (take_line(raw, file_.lineNumber(), reading_, record, commas_))
            return true;
    return false;
}

// Starts where the reader stands and stops just after the line it reports, so a caller who wants
// all the records calls rewind() before next().
int ExportReader::first_unknown_line()
{
    // Only the first two characters count, and tidying can change them
    // only on a line with a quote.
    QStringView raw;
    while (file_.readLine(raw)) {
        if (blank(raw))
            continue;
        // A line beginning with a quoted letter, "S" in quotes and then a comma, would be Unknown
        // as it stands; without its quotes it is a student.
        const RecordType t = reading_ == LineReading::Tidied && raw.indexOf(QLatin1Char('"')) >= 0
                                 ? type_of(basCV::sTidy(raw.toString()), reading_)
                                 : type_of(raw, reading_);
        if (t == RecordType::Unknown)
            return file_.lineNumber();
    }
    return 0;
}

QString date_text(const QString& field)
{
    const QDate d = db::parse_day(field);
    if (!d.isValid())
        return {};
    // "dd/MM/yyyy" put together directly: formatting by pattern is slow.
    int parts[3];
    d.getDate(&parts[2], &parts[1], &parts[0]);
    // The digits below have room for a year of four places only; other years go through Qt's own
    // formatting.
    if (parts[2] < 1 || parts[2] > 9999)
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    // Filled with slashes first: the digits overwrite all but places 2 and 5.
    QString out(10, QLatin1Char('/'));
    QChar* c = out.data();
    c[0] = QLatin1Char(char('0' + parts[0] / 10));
    c[1] = QLatin1Char(char('0' + parts[0] % 10));
    c[3] = QLatin1Char(char('0' + parts[1] / 10));
    c[4] = QLatin1Char(char('0' + parts[1] % 10));
    // The year is written from its last digit back to place 6, so 2017 puts 7 at 9 and 2 at 6, and
    // a short year gets leading zeros.
    for (int i = 9, y = parts[2]; i >= 6; --i, y /= 10)
        c[i] = QLatin1Char(char('0' + y % 10));
    return out;
}

ExportNames read_names(const ExportRecord& r, int lastField)
{
    const auto field = [&](int n) { return n <= lastField ? r.field(n) : QString(); };
    ExportNames names;
    names.familyName = field(5).isEmpty() ? field(4) : field(5);
    names.preferred = field(7).isEmpty() ? field(6) : field(7);
    names.firstNames = !field(9).isEmpty() ? field(9) : !field(8).isEmpty() ? field(8) : names.preferred;
    // A student known by no name in fields 6 and 7 goes by the name of
    // field 8: the list stores it as her preferred name, and the update and
    // the class import read it alike, so that they find her and keep it.
    if (names.preferred.isEmpty())
        names.preferred = field(8);
    return names;
}

QString export_gender(const QString& field)
{
    const QChar letter = basCV::gender_letter(field.trimmed());
    return letter == QLatin1Char('M')   ? QStringLiteral("Male")
           : letter == QLatin1Char('F') ? QStringLiteral("Female")
                                        : QString();
}

ExportStudent read_student(const ExportRecord& r, const QString& schoolName)
{
    ExportStudent s;
    s.lastField = std::min(29, r.field_count());
    s.localId = r.field(2);
    s.nsn = r.field(3);
    const ExportNames names = read_names(r);
    s.familyName = names.familyName;
    s.preferred = names.preferred;
    s.firstNames = names.firstNames;
    s.yearLevel = r.field(13);
    if (r.has(14)) {
        s.genderWritten = r.field(14);
        s.gender = export_gender(s.genderWritten);
    }
    if (r.has(15))
        s.ethnicity = basCV::ethnic_group(r.field(15));
    // Field 16 replaces what field 15 gave even when the line ends before it: the value is then
    // empty, and ethnicityField lets a caller ask reaches() about the right field.
    if (schoolName == QLatin1String("Quillmere College")) {
        s.ethnicityField = 16;
        s.ethnicity = r.has(16) ? basCV::ethnic_group(r.field(16)) : QString();
    }
    s.dob = r.field(17);
    // A text that does not read as a date is kept as written, not emptied; caregiver1 below is
    // treated alike.
    if (!s.dob.isEmpty()) {
        const QString d = date_text(s.dob);
        if (!d.isEmpty())
            s.dob = d;
    }
    s.salutation = r.field(18);
    s.caregiver1 = r.field(19);
    if (const QString d = date_text(s.caregiver1); !d.isEmpty())
        s.caregiver1 = d;
    s.caregiver2 = r.field(20);
    s.homePhone = r.field(23);
    s.email = r.field(24);
    s.address1 = r.field(25);
    s.address2 = r.field(26);
    // Fields 27 and 28 each move up one place at most. With 26 empty, 27 "Hillside" and 28 "Town",
    // address2 becomes "Hillside" and address3 "Town".
    if (r.has(27)) {
        if (s.address2.isEmpty())
            s.address2 = r.field(27);
        else
            s.address3 = r.field(27);
    }
    if (r.has(28)) {
        if (s.address3.isEmpty())
            s.address3 = r.field(28);
        else
            s.address4 = r.field(28);
    }
    s.postcode = r.field(29);
    s.classes = r.classes();
    return s;
}

ExportResult read_result(const ExportRecord& r)
{
    // The values are matched to ExportResult by position, so a change in the order of its members
    // has to be made here too.
    return {r.field(3), r.field(4), r.field(5), r.field(6)};
}

QStringList export_classes(const ExportFile& file)
{
    QStringList codes;
    QSet<QString> seen;
    for (const ExportRecord& r : file.records) {
        if (r.type != RecordType::Student && r.type != RecordType::Unknown)
            continue;
        for (const QString& c : r.classes()) {
            // The set answers whether a code was met, the list keeps the order of meeting.
            if (!seen.contains(c)) {
                seen.insert(c);
                codes << c;
            }
        }
    }
    return codes;
}

}  // namespace imports
