/*
 * Turns one Classroom Manager row into a ClassroomStudent and matches its doctor to a row of the
 * year's [Doctors]. read_classroom_student only reads: cells, caregivers and the doctor's record
 * go into optionals, and the year file is not touched. The write comes later, when the caller
 * hands the doctor to find_or_add_doctor, or to a DoctorRows kept over several students. Both fit
 * the texts to the column widths through ColumnFit before comparing, so that a doctor stored cut
 * short is found again.
 */
#include "students/finder/classroom_student.h"

#include "imports/export_file.h"
#include "platform/text/length.h"
#include "store/basCV.h"

namespace students {

using imports::ClassroomManager;

QStringList classroom_student_tables()
{
    return {QStringLiteral("Cells0"),     QStringLiteral("Cells1"),  QStringLiteral("Cells2"),
            QStringLiteral("Cells4"),     QStringLiteral("Cells5"),  QStringLiteral("Enumerated"),
            QStringLiteral("Doctors"),    QStringLiteral("Caregivers")};
}

bool classroom_male(const QString& genderText) { return basCV::gender_letter(genderText) == QLatin1Char('M'); }

ClassroomStudent read_classroom_student(ClassroomManager& cm, int row, bool withNames)
{
    const QString cells0 = QStringLiteral("Cells0"), cells1 = QStringLiteral("Cells1"),
                  cells4 = QStringLiteral("Cells4");
    ClassroomStudent s;
    if (withNames) {
        s.familyName = cm.cell(cells1, 1, row);
        s.firstNames = cm.cell(cells1, 2, row);
        s.yearLevel = cm.cell(cells0, 16, row);
    }
    s.genderEthnicity = cm.gender_and_ethnicity(row);
    s.nsn = cm.cell(QStringLiteral("Cells5"), 120001, row);
    s.preferred = cm.cell(cells1, 3, row);
    const int addressCols[5] = {7, 8, 9, 10, 735};
    for (int i = 0; i < 5; ++i)
        s.address[size_t(i)] = cm.cell(cells1, addressCols[i], row);
    s.homePhone = cm.cell(cells1, 710, row);
    s.cellPhone = cm.cell(cells1, 711, row);
    s.email = cm.cell(cells1, 720, row);
    s.postcode = cm.cell(cells0, 767, row);
    // Three outcomes: an empty cell gives "", which clears the date when the caller applies it; a
    // readable date gives its text; a missing cell or an unreadable date leaves dob absent, so the
    // caller keeps what it has.
    if (const auto dob = cm.cell(QStringLiteral("Cells2"), 23, row)) {
        if (dob->isEmpty())
            s.dob = QString();
        else if (const QString d = imports::date_text(*dob); !d.isEmpty())
            s.dob = d;
    }
    s.salutation = cm.cell(cells1, 4, row);

    // Caregivers: the first flagged link, else Col 30, is contact 1; Col 31
    // is contact 2 unless it is the flagged caregiver.
    const auto whole_number_in = [&](const std::optional<QString>& cell) {
        // A missing cell or one that is no whole number becomes 0, which the "> 0" tests below
        // take as no caregiver.
        return cell ? imports::whole_number(*cell).value_or(0) : 0;
    };
    // named is set even when the caregiver has no record, so a number that was read can be told
    // from none. The relationship stays absent unless its code is above 0.
    const auto fill = [&](ClassroomContact& c, int key, int relationshipCol) {
        c.named = true;
        c.caregiver = cm.caregiver(key);
        const int code = cm.cell_number(cells4, relationshipCol, row);
        if (code > 0)
            c.relationship = cm.enumerated(code);
    };
    // With caregiver 12 flagged, 7 in Col 30 and 12 in Col 31, contact 1 is 12 and contact 2 stays
    // unnamed; with 9 in Col 31 instead, contact 2 is 9.
    const int flagged = whole_number_in(cm.flagged_caregiver_cell(row));
    if (flagged > 0) {
        fill(s.contacts[0], flagged, 38);
    } else if (const int first = whole_number_in(cm.cell(cells0, 30, row)); first > 0) {
        fill(s.contacts[0], first, 38);
    }
    if (const int second = whole_number_in(cm.cell(cells0, 31, row)); second > 0 && second != flagged)
        fill(s.contacts[1], second, 39);

    // The doctor's number is the number the cell begins with ("12 old" is 12).
    if (const int doctor = cm.cell_number(cells0, 221, row); doctor > 0)
        s.doctor = cm.doctor(doctor);
    return s;
}

ColumnFit::ColumnFit(db::Database& d, const QString& table)
{
    // Columns that are not text get a 0 rather than being left out, so that the index in widths_
    // stays the column number.
    for (const db::Column& c : d.columns(table))
        widths_.push_back(c.type == db::Type::Text ? c.size : 0);
}

int ColumnFit::width(int column) const
{
    return column >= 0 && column < int(widths_.size()) ? widths_[size_t(column)] : 0;
}

QString ColumnFit::operator()(int column, const QString& text) const
{
    const int w = width(column);
    // The cut comes before the trimming, so leading blanks use up width: at width 6, "  Smith" is
    // cut to "  Smit" and gives "Smit". A column without a width returns the text untouched,
    // blanks included.
    return w > 0 ? text::left(text, w).trimmed() : text;
}

DoctorRows::DoctorRows(db::Database& d) : d_(d), fit_(d, QStringLiteral("Doctors")) {}

// Looks in known_ first, then in the table, and adds a row only when both fail. known_ is not
// refreshed, so the object must not be used after its added rows are rolled back or deleted: it
// would go on giving out their keys.
DoctorFound DoctorRows::find_or_add(const ClassroomManager::Doctor& doctor)
{
    DoctorFound found;
    found.name = fit_(1, doctor.name);
    const QString address = fit_(2, doctor.address), phone = fit_(3, doctor.phone);
    // The line breaks keep the three parts apart, so that name "AB" with address "C" does not make
    // the same key as "A" with "BC".
    const QString known = found.name + QLatin1Char('\n') + address + QLatin1Char('\n') + phone;
    if (const auto k = known_.constFind(known); k != known_.constEnd()) {
        // added stays false here, so a doctor met several times is reported as added only by the
        // call that stored the row.
        found.key = k->key;
        return found;
    }
    // A missing value counts as the empty text, as the doctor's own does.
    const db::Value key = d_.scalar(QStringLiteral("Select [ID] from [Doctors] where coalesce([Name], '') = ? collate "
                                                   "nocase and coalesce([Address], '') = ? collate nocase and "
                                                   "coalesce([Phone], '') = ? collate nocase order by [ID]"),
                                    {found.name, address, phone});
    if (!key.isNull()) {
        found.key = key.longOr(0);
    } else {
        // The condition holds for no row: the recordset is opened only to append to the table,
        // without reading its doctors.
        auto rs = d_.openRecordset(QStringLiteral("Select * from [Doctors] where 1 = 2"));
        basCV::recordset_action(*rs, basCV::rsAdd);
        rs->set(1, found.name);
        rs->set(2, address);
        rs->set(3, phone);
        basCV::recordset_action(*rs, basCV::rsUpdate);
        found.key = rs->lastModified();
        found.added = true;
    }
    // The key is case-sensitive while the query is not. The same doctor in other capitals misses
    // here once, is found by the query and gets an entry of its own.
    known_.insert(known, found);
    return found;
}

DoctorFound find_or_add_doctor(db::Database& d, const ClassroomManager::Doctor& doctor)
{
    return DoctorRows(d).find_or_add(doctor);
}

}  // namespace students
