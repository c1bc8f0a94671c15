// The student's contacts, doctor and medical details without the window:
// the writes the "Contacts and Medical" page makes at once into the
// student's [Students] row, the relationships offered, the doctor chosen and
// the doctors register as the students window's doctors panel stores it.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace students {

// ---------------------------------------------------------------- single columns

enum ColumnType : int { ctText = 1, ctYesNo = 3 };

// Writes one column of the student's row at once: iType 1 stores sData as
// text, 3 stores Yes when sData is exactly "Yes" and No otherwise; any other
// type sets nothing. A row that is not there is an error.
void save_to_student(db::Database& d, std::int64_t key, int iWhich, const QString& sData, int iType);

// ---------------------------------------------------------------- the contact block

// The thirteen contact columns, as the page's boxes hold them.
struct ContactBlock {
    QString name1, relationship1, phone1, cell1;   // columns 19, 20, 21, 22
    QString homePhone, cellPhone;                  // 12, 13
    QString name2, relationship2, phone2, cell2;   // 31, 32, 33, 34
    QString salutation;                            // 36
    QString email1, email2;                        // 41, 42
    // The columns whose boxes the user left as they were shown: not
    // written, the stored value stands (a NULL stays NULL).
    std::set<int> kept;
};

// Writes the contact block into the student's row, the texts as they stand,
// but for the columns kept. A first contact's relationship that reads
// "Select" is not written: the stored one stays (the second contact's is
// written whatever it reads). Returns the columns written (none: the row
// is left as it was), or nothing when the row is not there.
std::optional<std::vector<int>> write_contact_block(db::Database& d, std::int64_t key, const ContactBlock& block);

// ---------------------------------------------------------------- relationships

// The relationships offered in the contact boxes: the entries of the
// "Emergency Relationships" list (its name in any letter case), or Mother,
// Father and Caregiver when the list has no row (nothing stored).
QStringList relationship_entries();
inline const QString kRelationshipsList = QStringLiteral("Emergency relationships");
inline const QString kDefaultRelationships = QStringLiteral("Mother|Father|Caregiver|");

// ---------------------------------------------------------------- doctors

struct Doctor {
    std::int64_t id = 0;
    QString name, address, phone;
};

// Every doctor, in name order.
std::vector<Doctor> read_doctors(db::Database& d);
// The doctor of a key, or none when it is not in the register.
std::optional<Doctor> read_doctor(db::Database& d, std::int64_t id);
// Writes the chosen doctor's key (0 for a doctor no longer in the register)
// into the student's row; a row that is not there, or that names that
// doctor already (in whatever form it holds the key), is left alone.
void store_doctor_choice(db::Database& d, std::int64_t key, std::int64_t doctorId);
// The doctor key stored for a student: 0 when none, or when the row is not there.
std::int64_t stored_doctor(db::Database& d, std::int64_t key);

// One row of the doctors panel's grid: the key as text ("" or "0" for a
// doctor typed in a new row), then the name, address and phone.
struct DoctorRow {
    QString id, name, address, phone;
};
// Stores every stored doctor's row and every new row that has a name, edited
// or not: a row with a key above 0 rewrites the cells of that doctor that
// differ from what the register holds (a cell as stored is left, a NULL too;
// a doctor stored without a name has the rest of the row stored, and a
// stored name emptied is kept, the row's name given it back), another adds
// one and takes the new key. All rows or,
// on an error, none (the keys of the rows unchanged) and the error is thrown
// on. Returns the doctors stored, in row order.
std::vector<Doctor> store_doctor_rows(db::Database& d, std::vector<DoctorRow>& rows);

}  // namespace students
