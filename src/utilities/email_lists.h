// E-mail address lists for a bulk message: the addresses of the year's
// students, of the employers or of the students' caregivers, each followed
// by ";", ready to paste into a mail program.
#pragma once

#include <QString>
#include <cstdint>

namespace utilities {

struct EmailList {
    QString list;             // each address as stored, then ";"
    std::int32_t addresses = 0;
    std::int32_t records = 0; // students or employers read
    QString line;             // the result line under the list
};

// The list of one of the six buttons (0 student, 1 all employers, 2 current
// employers, 3 first caregivers, 4 second caregivers, 5 both caregivers).
EmailList gather_emails(int index);

}  // namespace utilities
