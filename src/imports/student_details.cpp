/*
 * Brings the rows of [Students] up to date in two separate jobs, one driven by the records of the
 * export file and one by the students already stored. Both load the table into job::StudentRows,
 * fit an incoming value to its column, compare it with the stored text, set and list what differs,
 * and then save the row. The export job finds its rows through StudentMatcher, whose name index
 * has to follow a change of preferred name. The Classroom Manager job settles a row number for a
 * student and hands it to a ClassroomStudent; all of these share one YearDoctors. Both sources are
 * opened before job::run starts.
 */
#include "imports/student_details.h"

#include "imports/classroom.h"
#include "imports/export_file.h"
#include "imports/job.h"
#include "imports/missing_standards.h"
#include "platform/text/length.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <optional>

namespace imports {

namespace {

// [Students] columns by position.
enum : int {
    // The numbers are field positions in the result of Select *, so a column inserted in the
    // middle of [Students] would shift the ones after it. Positions missing here, such as 18 and
    // 24 to 28, are touched by neither job.
    cFamily = 1,
    cFirst = 2,
    cPreferred = 3,
    cYear = 4,
    cNSN = 5,
    cAddress1 = 6,
    cAddress2 = 7,
    cAddress3 = 8,
    cAddress4 = 9,
    cAddress5 = 10,
    cPostcode = 11,
    cHomePhone = 12,
    cCellPhone = 13,
    cEmail = 14,
    cGender = 15,
    cEthnicity = 16,
    cLocalID = 17,
    cName1 = 19,
    cRelationship1 = 20,
    cPhone1 = 21,
    cCell1 = 22,
    cDoctor = 23,
    cDoB = 29,
    cName2 = 31,
    cRelationship2 = 32,
    cPhone2 = 33,
    cCell2 = 34,
    cSalutation = 36,
};

// Both jobs record this detail as the last step of their work, so a job that an exception stops
// earlier does not get as far as setting it.
const QString kLocalsLoaded = QStringLiteral("Locals loaded");

// ---------------------------------------------------------------- from the export file

struct ExportStep {
    // Besides naming the column to write, this selects the special treatment that gender, home
    // phone, address 3 and preferred name get in apply_export_record.
    int column;
    // The start of the progress line; the old and the new value are appended to it.
    const char* text;
    // A pointer to the member of ExportStudent with the new text, which lets one loop serve all
    // fifteen columns.
    QString ExportStudent::*value;
    // The last field the value may come from: a line that ends before it
    // leaves the column as it is. The address lines move up over empty
    // ones, so lines 2 to 4 need every address field.
    int field;
};

// Takes the place of a field number in the table below. apply_export_record puts the record's own
// ethnicityField in its stead, because the position is not the same in every record.
constexpr int kEthnicityField = -1;   // 15, or 16 for the one school

// The order here is also the order of the lines in the progress list. No step writes the family
// name, the NSN or the date of birth, so of the values a student is matched by, only the preferred
// name can change during the job.
const ExportStep kExportSteps[] = {
    {cFirst, "   Changed first names from ", &ExportStudent::firstNames, 9},
    {cPreferred, "   Changed preferred name from ", &ExportStudent::preferred, 7},
    {cYear, "   Changed year level from ", &ExportStudent::yearLevel, 13},
    {cAddress1, "   Changed address 1 from ", &ExportStudent::address1, 25},
    {cAddress2, "   Changed address 2 from ", &ExportStudent::address2, 28},
    {cAddress3, "   Changed address 3 to from ", &ExportStudent::address3, 28},
    {cAddress4, "   Changed address 4 from ", &ExportStudent::address4, 28},
    {cPostcode, "   Changed postcode from ", &ExportStudent::postcode, 29},
    {cHomePhone, "   Changed home phone from ", &ExportStudent::homePhone, 23},
    {cEmail, "   Changed email from ", &ExportStudent::email, 24},
    {cGender, "   Changed gender from ", &ExportStudent::gender, 14},
    {cEthnicity, "   Changed ethnicity from ", &ExportStudent::ethnicity, kEthnicityField},
    {cName1, "   Changed first caregiver name from ", &ExportStudent::caregiver1, 19},
    {cName2, "   Changed second caregiver name from ", &ExportStudent::caregiver2, 20},
    {cSalutation, "   Changed caregiver saluation from ", &ExportStudent::salutation, 18},
};

// Finds students as the update from the export file matches them: by NSN,
// or by family name, preferred name and date of birth. Of several, the
// first that the table holds; the names are followed as the job changes them.
class StudentMatcher {
public:
    // Keeps a reference to the rows, which must outlive the matcher, and indexes them as they
    // stand before the first record is applied.
    explicit StudentMatcher(const job::StudentRows& rows) : rows_(rows)
    {
        for (int i = 0; i < rows.size(); ++i) {
            const db::Value& nsn = rows.value(i, cNSN);
            // Of rows with the same NSN the first keeps the entry: if rows 3 and 8 share one,
            // by_nsn gives 3. An empty text that is not null is indexed too, but the job does not
            // look up an empty NSN.
            if (!nsn.isNull()) {
                const QString k = db::fold_case(nsn.text());
                if (!byNsn_.contains(k))
                    byNsn_.insert(k, i);
            }
            // Rows with an NSN are indexed by name as well, since a record whose NSN finds nothing
            // is searched for by name next.
            index(i);
        }
    }

    // Gives the position in rows_, not the student's ID, or -1 when no row holds the NSN.
    int by_nsn(const QString& nsn) const { return byNsn_.value(db::fold_case(nsn), -1); }

    int by_name(const QString& family, const QString& preferred, const QString& dob) const
    {
        // forget can leave an empty list behind under its key, so an empty list also counts as not
        // found. The lists are ascending, which makes the front the lowest row.
        const auto it = byName_.constFind(key(family, preferred, dob));
        return it == byName_.constEnd() || it->empty() ? -1 : it->front();
    }

    // Before and after a change of the row's preferred name.
    void forget(int row)
    {
        // The key is worked out from the row's present values, so this must run before the new
        // preferred name is set. Run afterwards, it would search under the new name and leave the
        // row findable under the old one.
        const QString k = key_of(row);
        if (k.isNull())
            return;
        auto it = byName_.find(k);
        if (it != byName_.end())
            it->erase(std::remove(it->begin(), it->end(), row), it->end());
    }
    void index(int row)
    {
        const QString k = key_of(row);
        if (k.isNull())
            return;
        std::vector<int>& v = byName_[k];
        // Inserted at its sorted place and not at the end: row 4 joining a list of 2 and 9 gives
        // 2, 4, 9, so by_name goes on choosing the lowest row.
        v.insert(std::lower_bound(v.begin(), v.end(), row), row);
    }

private:
    static QString key(const QString& family, const QString& preferred, const QString& dob)
    {
        // The separator character keeps different splits of the same letters apart; without it,
        // Ann followed by Lee would give the same key as AnnLee followed by an empty name.
        return db::fold_case(family) + QChar(0x1F) + db::fold_case(preferred) + QChar(0x1F) + db::fold_case(dob);
    }
    // A row with no value in one of the three is found by no name.
    QString key_of(int row) const
    {
        const db::Value& f = rows_.value(row, cFamily);
        const db::Value& p = rows_.value(row, cPreferred);
        const db::Value& d = rows_.value(row, cDoB);
        // The null text returned here cannot be mistaken for a key, because a real key has at
        // least its two separators.
        if (f.isNull() || p.isNull() || d.isNull())
            return {};
        return key(f.text(), p.text(), d.text());
    }

    const job::StudentRows& rows_;
    // Filled once and not updated later, as no step of the export job writes the NSN column.
    QHash<QString, int> byNsn_;
    // For each key, the positions of its rows in ascending order.
    QHash<QString, std::vector<int>> byName_;
};

// Applies one record to one row; the caller saves the row afterwards. A step changes its column
// when the line reaches the field and the fitted value differs from the stored one. An empty value
// that the line does reach clears the column, except for gender.
void apply_export_record(job::StudentRows& students, StudentMatcher& matcher, int row, const ExportStudent& s,
                         bool foundByNsn, ProgressList& list)
{
    const QString localId = students.fit(cLocalID, s.localId);
    // Set without a line in the progress list. The null test comes first because a null reads as
    // empty text, so that an empty local ID would otherwise seem to be stored already.
    if (students.value(row, cLocalID).isNull() || students.text(row, cLocalID) != localId)
        students.set(row, cLocalID, localId);
    for (const ExportStep& step : kExportSteps) {
        // A record that ends at field 20 still updates the caregiver names (19 and 20), while the
        // home phone (23) and the address lines (25 and 28) stay as stored.
        if (!s.reaches(step.field == kEthnicityField ? s.ethnicityField : step.field))
            continue;
        QString incoming = s.*step.value;
        // A gender the file leaves blank or writes as no gender the program
        // knows tells nothing: the stored one stays, and the list says so.
        if (step.column == cGender && incoming.isEmpty()) {
            list.add(QStringLiteral("   Gender left as ") +
                     (students.text(row, cGender).isEmpty() ? QStringLiteral("none") : students.text(row, cGender)) +
                     QStringLiteral(": the file gives ") +
                     (s.genderWritten.trimmed().isEmpty() ? QStringLiteral("no gender")
                                                          : QStringLiteral("\"%1\"").arg(s.genderWritten)));
            continue;
        }
        // Only a student found by NSN has the home phone cut to 20 before fitting; one found by
        // name keeps the full text up to what the column holds. The trim follows the cut because
        // the cut can end on a space.
        if (step.column == cHomePhone && foundByNsn)
            incoming = text::left(incoming, 20).trimmed();
        // What the column will hold; a column without a value reads as empty.
        const QString now = students.fit(step.column, incoming);
        // Comparing with the fitted text, not the raw one, keeps a value too long for its column
        // from being listed as a change on every run.
        const QString was = students.text(row, step.column);
        if (was == now)
            continue;
        const bool address3 = step.column == cAddress3;
        list.add(QString::fromLatin1(step.text) + was + (address3 ? QStringLiteral(" ") : QStringLiteral(" to ")) + now);
        // The name index depends on this column, so the row is taken out under the old name and
        // put back under the new one. Later records in the same file are then matched against the
        // current name.
        if (step.column == cPreferred) {
            matcher.forget(row);
            students.set(row, step.column, now);
            matcher.index(row);
        } else {
            students.set(row, step.column, now);
        }
    }
}

// ---------------------------------------------------------------- from Classroom Manager

struct CellBlock {
    const char* table;
    // The item number inside the Classroom Manager table, whereas column is the position in
    // [Students]: the year level comes from item 16 of Cells0 and goes to column 4.
    int col;
    int column;
    // Unlike the texts of the export steps, these lead straight to the new value, and the old one
    // is not shown.
    const char* text;
};

// These are plain copies that need nothing but replace. Values that need a lookup or a conversion,
// such as gender, caregivers, date of birth and doctor, have their own methods in
// ClassroomStudent.
const CellBlock kCellBlocks[] = {
    {"Cells1", 2, cFirst, "   Changed first names to "},
    {"Cells1", 3, cPreferred, "   Changed preferred name to "},
    {"Cells0", 16, cYear, "   Changed Year to "},
    {"Cells1", 7, cAddress1, "   Changed Address 1 to "},
    {"Cells1", 8, cAddress2, "   Changed Address 2 to "},
    {"Cells1", 9, cAddress3, "   Changed Address 3 to "},
    {"Cells1", 10, cAddress4, "   Changed Address 4 to "},
    {"Cells1", 735, cAddress5, "   Changed Address 5 to "},
    {"Cells0", 767, cPostcode, "   Changed Postcode to "},
    {"Cells1", 710, cHomePhone, "   Changed Home phone to "},
    {"Cells1", 711, cCellPhone, "   Changed Cell phone to "},
    {"Cells1", 720, cEmail, "   Changed Email address to "},
};

// Gathers the target columns and list texts of one caregiver, so that contact can fill either of
// the two.
struct Contact {
    int nameColumn, phoneColumn, cellColumn, relationshipColumn;
    int relationshipCol;   // the Cells4 item of the relationship
    const char* nameText;
    const char* phoneText;
    const char* cellText;
    const char* relationshipText;
};

const Contact kContact1{cName1, cPhone1, cCell1, cRelationship1, 38,
                        "   Changed Caregiver 1 to ", "   Changed Caregiver 1 address to ",
                        "   Changed Caregiver 1 phone to ", "   Changed Caregiver 1 relationship to "};
const Contact kContact2{cName2, cPhone2, cCell2, cRelationship2, 39,
                        "   Changed Caregiver 2 to ", "   Changed Caregiver 2 address to ",
                        "   Changed Caregiver 2 phone to ", "   Changed Caregiver 2 relationship to "};

// The year database's doctors, found by name, address and phone (without
// regard to case) and added to as Classroom Manager names new ones.
class YearDoctors {
public:
    // Reads the whole table once, so looking up a doctor for a student costs no query. The
    // database is held by reference and must outlive this object.
    explicit YearDoctors(db::Database& d) : db_(d)
    {
        // Widths are stored by column position, with 0 for a column that is not text and therefore
        // has no limit.
        for (const db::Column& c : d.columns(QStringLiteral("Doctors")))
            widths_.push_back(c.type == db::Type::Text ? c.size : 0);
        auto rs = d.openRecordset(QStringLiteral("Select * from [Doctors]"));
        for (; !rs->eof(); rs->moveNext()) {
            const QString k = key(rs->field(1).text(), rs->field(2).text(), rs->field(3).text());
            // Of doctors alike in name, address and phone, the first one read keeps the key, and
            // students are pointed to that one.
            if (!byKey_.contains(k))
                byKey_.insert(k, rs->field(0).longOr(0));
        }
    }

    // The doctor's key, the doctor added when not yet there.
    std::int64_t key_of(const ClassroomManager::Doctor& doc)
    {
        // Fitted before the search, because the table can only hold the shortened texts. A name
        // longer than its column would otherwise miss its own row and be inserted again on the
        // next run.
        const QString name = fit(1, doc.name), address = fit(2, doc.address), phone = fit(3, doc.phone);
        const QString k = key(name, address, phone);
        if (auto it = byKey_.constFind(k); it != byKey_.constEnd())
            return *it;
        db_.execute(QStringLiteral("Insert into [Doctors] ([Name], [Address], [Phone]) values (?, ?, ?)"),
                    {name, address, phone});
        const std::int64_t id = db_.lastInsertKey();
        // Remembered so that the next student with this doctor gets the same key and no second row
        // is inserted.
        byKey_.insert(k, id);
        return id;
    }

private:
    static QString key(const QString& n, const QString& a, const QString& p)
    {
        return db::fold_case(n) + QChar(0x1F) + db::fold_case(a) + QChar(0x1F) + db::fold_case(p);
    }
    // The column is the position in [Doctors]: 1 for the name, 2 for the address, 3 for the phone.
    // With an unknown or zero width the text is kept whole.
    QString fit(int col, const QString& s) const
    {
        const int w = col < int(widths_.size()) ? widths_[size_t(col)] : 0;
        return w > 0 ? text::left(s, w) : s;
    }

    db::Database& db_;
    std::vector<int> widths_;
    QHash<QString, std::int64_t> byKey_;
};

// One student's update from Classroom Manager's row; returns the number of
// changes made.
class ClassroomStudent {
public:
    // i is the student's position in students, row the row number in Classroom Manager. The caller
    // must have made sure that both belong to the same person, as it is not checked again here.
    ClassroomStudent(ClassroomManager& cm, YearDoctors& doctors, job::StudentRows& students, int i, int row,
                     ProgressList& list)
        : cm_(cm), doctors_(doctors), students_(students), i_(i), row_(row), list_(list)
    {
    }

    int run()
    {
        const QString rowText = QString::number(row_);
        // The row number is kept as the local ID, where the next run looks first. It is neither
        // counted nor listed, so a student for whom nothing else differs is still reported as
        // having no changes.
        if (students_.value(i_, cLocalID).isNull() || students_.text(i_, cLocalID) != rowText)
            students_.set(i_, cLocalID, students_.fit(cLocalID, rowText));
        for (const CellBlock& b : kCellBlocks)
            replace(b.column, cm_.cell(QString::fromLatin1(b.table), b.col, row_), b.text);
        gender_and_ethnicity();
        replace(cSalutation, cm_.cell(QStringLiteral("Cells1"), 4, row_), "   Changed 'Mail to' to ");
        const int flagged = cm_.flagged_caregiver(row_);
        // A flagged caregiver takes first place ahead of the one in item 30. With 7 flagged and
        // items 30 and 31 holding 5 and 7, caregiver 1 becomes 7, and the second contact is
        // skipped because 7 has been used already.
        const int key1 = flagged > 0 ? flagged : cm_.cell_number(QStringLiteral("Cells0"), 30, row_);
        if (key1 > 0)
            contact(kContact1, key1);
        const int key2 = cm_.cell_number(QStringLiteral("Cells0"), 31, row_);
        if (key2 > 0 && key2 != flagged)
            contact(kContact2, key2);
        date_of_birth();
        doctor();
        return changes_;
    }

private:
    // The common rule: a value Classroom Manager has replaces the column's
    // when they differ (a column without a value reads as empty).
    void replace(int column, const std::optional<QString>& value, const char* text)
    {
        // No value at all leaves the column alone, but an empty text that is present goes on and
        // clears it.
        if (!value)
            return;
        const QString now = students_.fit(column, *value);
        if (students_.text(i_, column) == now)
            return;
        students_.set(i_, column, now);
        ++changes_;
        list_.add(QString::fromLatin1(text) + now);
    }

    void gender_and_ethnicity()
    {
        if (const auto ge = cm_.gender_and_ethnicity(row_)) {
            // Genders are compared by their first letter in upper case, so a stored Male and an
            // incoming M count as equal. A blank stands for an empty text and is trimmed away
            // again before anything is stored.
            const auto initial = [](const QString& s) { return s.isEmpty() ? QStringLiteral(" ") : s.left(1).toUpper(); };
            const QString theirs = initial(ge->first);
            if (initial(students_.text(i_, cGender)) != theirs) {
                // Only the initial is stored: Female arriving over a stored M writes F, while the
                // list shows the full word.
                students_.set(i_, cGender, students_.fit(cGender, theirs.trimmed()));
                ++changes_;
                list_.add(QStringLiteral("   Changed Gender to ") + ge->first);
            }
            replace(cEthnicity, ge->second, "   Changed Ethnicity to ");
        }
        list_.scroll_when_count_over(20);
        list_.repaint();
    }

    void contact(const Contact& c, int key)
    {
        if (const auto carer = cm_.caregiver(key)) {
            replace(c.nameColumn, carer->name, c.nameText);
            replace(c.phoneColumn, carer->phone, c.phoneText);
            replace(c.cellColumn, carer->cell, c.cellText);
        }
        // The relationship belongs to the student's row and not to the caregiver's record, so it
        // is taken even when no caregiver was found for the key. The cell holds a number, which
        // enumerated turns into text.
        const int relationship = cm_.cell_number(QStringLiteral("Cells4"), c.relationshipCol, row_);
        if (relationship > 0)
            replace(c.relationshipColumn, cm_.enumerated(relationship), c.relationshipText);
    }

    void date_of_birth()
    {
        const auto dob = cm_.cell(QStringLiteral("Cells2"), 23, row_);
        // An empty cell must stop here, because replace would take it as a value and clear the
        // stored date.
        if (!dob || dob->isEmpty())
            return;
        const QString d = date_text(*dob);
        // When date_text gives nothing back, the cell's own text is stored instead of an empty
        // date.
        replace(cDoB, d.isEmpty() ? *dob : d, "   Changed Date of Birth to ");
    }

    void doctor()
    {
        const int key = cm_.cell_number(QStringLiteral("Cells0"), 221, row_);
        if (key <= 0)
            return;
        const auto doc = cm_.doctor(key);
        if (!doc)
            return;
        // The key read above is Classroom Manager's. Only the key of the year database's own
        // [Doctors] row may go into the student's column, so the doctor is found again, or added,
        // by its details.
        const std::int64_t id = doctors_.key_of(*doc);
        const db::Value& now = students_.value(i_, cDoctor);
        if (!now.isNull() && now.longOr(0) == id)
            return;
        students_.set(i_, cDoctor, db::Value(qint64(id)));
        ++changes_;
        list_.add(QStringLiteral("   Changed Doctor to ") + doc->name);
    }

    ClassroomManager& cm_;
    YearDoctors& doctors_;
    job::StudentRows& students_;
    int i_;
    int row_;
    ProgressList& list_;
    // Counts the listed changes; the caller tells 0 apart from its own -1 for a student who was
    // not found.
    int changes_ = 0;
};

}  // namespace

void update_students_from_export(ProgressList& list, const QString& schoolName)
{
    list.clear();
    list.show();
    if (!export_file_exists()) {
        ui::MsgBox(missing_export_file_message(), ui::vbOKOnly);
        return;
    }
    // Declared outside the try block because the same reader serves first the check of the whole
    // file and then the job.
    std::optional<ExportReader> file;
    try {
        file.emplace(export_file_path());
    } catch (...) {
        job::report_current("Command4_Click");
        return;
    }
    // The whole file is checked before anything is applied.
    if (file->first_unknown_line() > 0) {
        ui::MsgBox(old_format_message(), ui::vbOKOnly);
        return;
    }
    job::Hourglass busy;
    job::run("Command4_Click", QStringLiteral("Update from Kamar"), list, [&](db::Database& d) {
        job::StudentRows students(d, QStringLiteral("Select * from [Students]"));
        StudentMatcher matcher(students);
        // The check has already gone through the file, so reading has to start again from the top.
        file->rewind();
        for (ExportRecord r; file->next(r);) {
            if (r.type != RecordType::Student)
                continue;
            const ExportStudent s = read_student(r, schoolName);
            list.add(QStringLiteral("Checking ") + s.preferred + QLatin1Char(' ') + s.familyName);
            if (s.short_line())
                list.add(QStringLiteral("   Short line (it ends at field %1): the details of later fields are "
                                        "left as they are").arg(s.lastField));
            list.scroll_when_top_over(20);
            list.repaint();
            // An empty NSN goes straight to the search by name. How the student was found is
            // remembered because it decides whether the home phone is cut.
            int row = s.nsn.isEmpty() ? -1 : matcher.by_nsn(s.nsn);
            const bool byNsn = row >= 0;
            if (row < 0)
                row = matcher.by_name(s.familyName, s.preferred, s.dob);
            if (row < 0) {
                list.add(QStringLiteral("    ... unable to match student in Corvale"));
                list.scroll_when_top_over(20);
                list.repaint();
                continue;
            }
            apply_export_record(students, matcher, row, s, byNsn, list);
            if (list.count() > 20) {
                list.scroll_when_count_over(20);
                list.repaint();
            }
            // Saved record by record, so a student who occurs twice in the file is compared the
            // second time with what the first record left.
            students.save(row);
        }
        basCV::save_global_detail(kLocalsLoaded, QStringLiteral("True"));
    });
    list.show();
}

void update_students_from_classroom(ProgressList& list, const QString& folder)
{
    std::unique_ptr<ClassroomManager> cm;
    try {
        cm = std::make_unique<ClassroomManager>(
            folder, QStringList{QStringLiteral("Cells0"), QStringLiteral("Cells1"), QStringLiteral("Cells2"),
                                QStringLiteral("Cells4"), QStringLiteral("Cells5"), QStringLiteral("Enumerated"),
                                QStringLiteral("Doctors"), QStringLiteral("Caregivers")});
    } catch (...) {
        job::report_current("Command3_Click");
        return;
    }
    // Cleared only once the databases are open; if opening them fails, the list still shows what
    // it had.
    list.clear();
    list.show();
    const bool done = job::run("Command3_Click", QStringLiteral("Updating from MUSAC"), list, [&](db::Database& d) {
        job::StudentRows students(d, QStringLiteral("Select * from [Students] order by [Family name], [First names]"));
        YearDoctors doctors(d);
        for (int i = 0; i < students.size(); ++i) {
            // -1 means not found, 0 found but unchanged; run never returns less than 0.
            int changes = -1;
            list.add(QStringLiteral("Checking ") + students.text(i, cFamily) + QStringLiteral(", ") +
                     students.text(i, cFirst));
            list.scroll_when_count_over(20);
            list.repaint();
            // The local ID may hold a row number kept by an earlier run or an ID set by the export
            // job. For a student with an NSN it is therefore a mere candidate until the NSN cell
            // confirms it; a student without one is taken at this number.
            int row = leading_number(students.text(i, cLocalID));
            const QString nsn = students.text(i, cNSN);
            if (!nsn.trimmed().isEmpty()) {
                // The row kept from an earlier run is the student's only
                // while it holds the student's NSN: rows are renumbered and
                // reused, and a row without an NSN cell may be anyone's.
                const auto theirs = row > 0 ? cm->nsn_of_row(row) : std::nullopt;
                if (!theirs || normalised_nsn(*theirs) != normalised_nsn(nsn))
                    row = cm->row_of_nsn(nsn);
            }
            // A row with no cells at all is no student of Classroom Manager.
            if (row > 0 && !cm->has_row(row))
                row = 0;
            if (row > 0) {
                changes = ClassroomStudent(*cm, doctors, students, i, row, list).run();
                students.save(i);
                if (changes == 0)
                    list.add(QStringLiteral("   No changes made"));
            }
            if (changes == -1)
                list.add(QStringLiteral("   Student not found in MUSAC"));
            list.scroll_when_count_over(25);
            list.repaint();
        }
        basCV::save_global_detail(kLocalsLoaded, QStringLiteral("True"));
    });
    // After a completed job the list returns to its start for reading; otherwise it stays at the
    // last lines added. An empty list has no first line to go to.
    if (done && list.count() > 0)
        list.set_top(0);
    list.show();
}

}  // namespace imports
