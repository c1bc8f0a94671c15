#include "documents/merge_field_resolver.h"

#include "documents/merge_field_values.h"
#include "platform/errors/errors.h"
#include "store/basCV.h"

namespace documents {

namespace {

bool in_range(int n, int first, int last) { return n >= first && n <= last; }

// The fields whose text begins as "0" and keep it when a read fails.
bool begins_with_zero(int n) { return n == 18 || n == 19 || in_range(n, 203, 207); }

db::Database& year_database()
{
    if (!basCV::dbYear || !basCV::dbYear->isOpen())
        throw db::Error(db::errGeneral, QStringLiteral("The year database is not open."));
    return *basCV::dbYear;
}

}  // namespace

QString cvSpec::sPec(int lFieldid, qint64& lEmployer) const { return sPec(lFieldid, lEmployer, {}); }

QString cvSpec::sPec(int lFieldid, qint64& lEmployer, const std::function<QString(const QString&)>& rich_escape) const
{
    const int n = lFieldid;
    QString result;
    // Field numbers lie in 1 to 499; anything else, a number beyond the
    // form's 16 bits included, is no field.
    if (!in_range(n, 1, 499))
        return result;
    if (in_range(n, 101, 199) && placement_ <= 0)
        return result;
    if (in_range(n, 201, 299) && course_ <= 0)
        return result;
    const bool ok = errors::guard("cvSpec", "sPec", [&] {
        db::Database& d = year_database();
        if (!hold_ || !rows_ || &rows_->database() != &d)
            rows_ = std::make_shared<fields::Rows>(d, student_, placement_, course_);
        // Not held, the rows go with the call.
        const std::shared_ptr<fields::Rows> held = hold_ ? rows_ : std::move(rows_);
        fields::Rows& rows = *held;
        // The student's own fields read the student's row whole; the others
        // only ask whether the student exists.
        if (in_range(n, 1, 100) || in_range(n, 301, 399))
            rows.student_row();
        if (!rows.has_student())
            return;
        if (in_range(n, 1, 100))
            result = fields::student_field(rows, n, rich_escape);
        else if (in_range(n, 101, 199))
            result = fields::placement_field(rows, n, lEmployer);
        else if (in_range(n, 201, 299))
            result = fields::course_field(rows, n);
        else if (in_range(n, 301, 399))
            result = fields::medical_field(rows, n, rich_escape);
        else if (in_range(n, 401, 499))
            result = fields::school_field(n);
    });
    if (!ok)
        result = begins_with_zero(n) ? QStringLiteral("0") : QString();
    return result;
}

QString sEmp::text(int lFieldid) const
{
    const int n = lFieldid;
    QString result;
    if (!(n == 104 || in_range(n, 114, 121)) || basCV::lMergeemployer <= 0)
        return result;
    errors::guard("sEmp", "sEmp", [&] {
        auto rs = year_database().openRecordset(QStringLiteral("Select * from [Employers] where [ID] = ?"),
                                                {basCV::lMergeemployer});
        if (!rs->eof())
            result = rs->field(fields::employer_column(n)).text();
    });
    return result;
}

}  // namespace documents
