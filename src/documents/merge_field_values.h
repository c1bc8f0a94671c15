// The values of the merge fields, range by range, for the resolver
// (merge_field_resolver.cpp). Each function reads what its field needs through the rows of
// one call and raises the database's error when a row it needs is missing.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace documents::fields {

using RichEscape = std::function<QString(const QString&)>;

// The rows one call reads, each opened when a field first needs it.
class Rows {
public:
    Rows(db::Database& d, qint64 student, qint64 placement, qint64 course);

    db::Database& database() const { return d_; }
    qint64 student() const { return student_; }
    qint64 placement() const { return placement_; }
    qint64 course() const { return course_; }

    // Whether the student exists: the student's row when it was read, else
    // the key alone.
    bool has_student();
    // The rows of the IDs set, each read when first asked for; reading a
    // column of a missing one raises "No current record".
    const db::Recordset& student_row();
    const db::Recordset& placement_row();
    const db::Recordset& course_row();
    // The student's [Student courses] row of the course; nullptr when there
    // is none.
    const db::Recordset* student_course_row();
    // The [Employers] row of that key (the last one asked for is kept).
    const db::Recordset& employer_row(qint64 employer);

private:
    db::Database& d_;
    qint64 student_, placement_, course_;
    std::unique_ptr<db::Recordset> student_row_;
    std::optional<bool> student_exists_;
    std::unique_ptr<db::Recordset> placement_row_;
    std::unique_ptr<db::Recordset> course_row_;
    std::unique_ptr<db::Recordset> student_course_row_;
    std::unique_ptr<db::Recordset> employer_row_;
    qint64 employer_ = 0;
};

QString student_field(Rows& r, int n, const RichEscape& rich_escape);
QString placement_field(Rows& r, int n, qint64& lEmployer);
QString course_field(Rows& r, int n);
QString medical_field(Rows& r, int n, const RichEscape& rich_escape);
QString school_field(int n);

// The employer columns of fields 104, 114 to 121 and 128 to 131; -1 for
// every other number.
int employer_column(int n);

// A stored note as one line of a merged document: its plain text, commas as
// blanks, then (after rich_escape, when given) each CR LF as "\par ".
QString rtbtext(const QString& sRichtext, const RichEscape& rich_escape = {});

// The cost items text as printed lines: per record the date padded to 14
// characters, then the description padded to 16 and the figure the cost
// counts, "###0.00"; the lines joined by a carriage return. total: the
// figures added up, in ten-thousandths.
struct CostList {
    QString lines;
    __int128 total = 0;
};
CostList cost_list(const QString& items);
// A total in ten-thousandths as "###0.0".
QString tenths(__int128 total);

}  // namespace documents::fields
