// One student's details as Classroom Manager holds them, read by the one
// mapping that both the adding of a single student and the class import
// use: personal details from the cells of "cm.mdb", two contacts from the
// caregivers of "sm.mdb", and the doctor, which is found in the year's
// [Doctors] or added there.
//
//     imports::ClassroomManager cm(sCMPath, students::classroom_student_tables());
//     students::ClassroomStudent s = students::read_classroom_student(cm, row, false);
//     if (s.nsn) ...                       // an item Classroom Manager holds
//     if (s.doctor) key = students::find_or_add_doctor(year, *s.doctor).key;
#pragma once

#include "imports/classroom.h"
#include "platform/db/db.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>
#include <optional>

namespace students {

// A contact: the caregiver's record (absent when the student names no
// caregiver for it, or the caregiver has no record) and the relationship.
struct ClassroomContact {
    bool named = false;                    // a caregiver number was read for it
    std::optional<imports::ClassroomManager::Caregiver> caregiver;
    std::optional<QString> relationship;
};

// What Classroom Manager holds for a student: an item it does not hold is
// absent, and its field is left as it was.
struct ClassroomStudent {
    // Read only when asked (the class import); the pick list has them.
    std::optional<QString> familyName, firstNames, yearLevel;
    // Gender and ethnicity texts, both or neither.
    std::optional<std::pair<QString, QString>> genderEthnicity;
    std::optional<QString> nsn, preferred;
    std::array<std::optional<QString>, 5> address;
    std::optional<QString> homePhone, cellPhone, email, postcode;
    // "dd/mm/yyyy", or "" for a date cell holding the empty text; absent
    // when the cell is missing or holds no date.
    std::optional<QString> dob;
    std::optional<QString> salutation;
    std::array<ClassroomContact, 2> contacts;
    std::optional<imports::ClassroomManager::Doctor> doctor;
};

// The tables the mapping reads (for ClassroomManager's constructor).
QStringList classroom_student_tables();

// Reads the student of that row number. Caregiver and doctor numbers are
// cells that hold a whole number; any other text counts as none.
ClassroomStudent read_classroom_student(imports::ClassroomManager& cm, int row, bool withNames);

// Male when the gender text begins with the letter "M" in either case, as
// the update of the students' details from Classroom Manager reads it.
bool classroom_male(const QString& genderText);

// The text columns' widths of a table, to store a value as the column can
// hold it: cut to the width, blanks removed at both ends (as the students
// window's save stores its boxes).
class ColumnFit {
public:
    ColumnFit(db::Database& d, const QString& table);
    QString operator()(int column, const QString& text) const;
    int width(int column) const;   // 0 for a column that is not text

private:
    std::vector<int> widths_;
};

// The year's [Doctors] row of a Classroom Manager doctor: the first row with
// the same name, address and phone (as the columns hold them), or a row
// added for it.
struct DoctorFound {
    std::int64_t key = 0;
    bool added = false;
    QString name;          // as stored
};
DoctorFound find_or_add_doctor(db::Database& d, const imports::ClassroomManager::Doctor& doctor);

// The same for many students in one transaction (the class import): each
// doctor is looked for once.
class DoctorRows {
public:
    explicit DoctorRows(db::Database& d);
    DoctorFound find_or_add(const imports::ClassroomManager::Doctor& doctor);

private:
    db::Database& d_;
    ColumnFit fit_;
    QHash<QString, DoctorFound> known_;
};

}  // namespace students
