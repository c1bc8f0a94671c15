// The column resolver of user-defined lists: the text of one column of one
// student, employer or provider, read afresh from the year database it is
// given (this year's or an earlier year's own file). Placement columns are
// resolved by placement_value below.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace lists {

// A column of a record read by position; "" for a Null and for a position
// past the record's last column (an older year's file lacks later columns).
QString column_text(const db::Recordset& rs, int position);

// The rows of one kind's table ("S", "E" or "P") read once, for a list that
// asks for the columns of many of its records in one year.
class RecordCache {
public:
    RecordCache(db::Database& database, const QString& type);
    const QString& type() const { return type_; }
    // The record set standing on the key's row; null when there is none.
    const db::Recordset* seek(std::int64_t key);

private:
    QString type_;
    std::unique_ptr<db::Recordset> rs_;
    std::unordered_map<std::int64_t, int> rows_;
    int at_ = 0;
};

class cvList {
public:
    explicit cvList(db::Database& database, RecordCache* cache = nullptr) : db_(database), cache_(cache) {}

    void setrec(std::int64_t lrecid) { lRecord = lrecid; }
    void settype(const QString& sType) { sRecordtype = sType; }
    // The column's text for the record: "" for a record not found, a code
    // without a rule or a kind other than "S", "E" and "P"; "Test data" (the
    // error reported) when reading it failed. The record is read once for
    // the columns asked of it in a row (a list makes a resolver a row).
    QString Listdata(std::int16_t lFieldid);

    std::int64_t lRecord = 0;
    QString sRecordtype;

private:
    QString student_column(const db::Recordset& rs, int code);
    QString employer_column(const db::Recordset& rs, int code);
    QString provider_column(const db::Recordset& rs, int code);
    db::Database& db_;
    RecordCache* cache_;
    std::unique_ptr<db::Recordset> record_;
    QString recordType_;
    std::int64_t recordKey_ = 0;
};

// The rules of the student columns that stand on their own, for tests.
QString gender_text(const QString& stored);
QString notes_text(const QString& stored);
// All loaned items, or (unreturnedOnly) those without a return date.
QString loans_text(const QString& stored, bool unreturnedOnly);
// A date shown dd/mm/yyyy when the text is one, else as stored.
QString as_date(const QString& stored);

// What a placement list needs of one placement: its row, its student's, and
// its employer's (none when the placement names no employer found).
struct PlacementRows {
    const db::Recordset* placement = nullptr;
    const db::Recordset* student = nullptr;
    const db::Recordset* employer = nullptr;
    bool postalAddress = false;   // the "Employer address" setting is "1"
};
QString placement_value(const PlacementRows& rows, int code);
// The placement's part of a sort key for a Sort column of that code ("" for
// codes that add none; see placement_sort_adds).
QString placement_sort_part(const PlacementRows& rows, int code);
bool placement_sort_adds(const PlacementRows& rows, int code);

}  // namespace lists
