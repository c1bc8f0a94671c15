// The merge-field resolver: the text of a numbered merge field for one
// student, placement and course, read from the open year database at the
// moment of each call. sEmp answers the employer fields of a batch merge for
// the employer it names.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace documents {

namespace fields {
class Rows;
}

class cvSpec {
public:
    void setID(qint64 lStudent) { student_ = lStudent; rows_.reset(); }
    void setplacementID(qint64 lPlacement) { placement_ = lPlacement; rows_.reset(); }
    void setCourseID(qint64 lCourse) { course_ = lCourse; rows_.reset(); }
    void setYear(qint32 sYear) { year_ = QString::number(sYear); }

    // Held, the rows a call reads (the student's, the placement's, the
    // course's and the employer's) are kept for the calls after it, until
    // an ID changes or the rows are let go: a merge resolves all the fields
    // of one document from one reading of each row. For a run of calls that
    // sees one state of the year (nothing is written between them); not
    // held, as at first, every call reads afresh.
    void hold_rows(bool hold)
    {
        hold_ = hold;
        if (!hold)
            rows_.reset();
    }

    // Field lFieldid's text. lEmployer 0 means the placement's employer, and
    // an employer field asked for then writes the placement's employer key
    // back into it; any other value names the employer to use.
    QString sPec(int lFieldid, qint64& lEmployer) const;

    // The same for a rich-text document: the notes fields (17, 308, 309 and
    // 312) hand their plain text to rich_escape after their commas become
    // blanks and before their line breaks become "\par ", so that the breaks
    // stay paragraph marks while the text itself is escaped. Every other
    // field's text is exactly sPec's.
    QString sPec(int lFieldid, qint64& lEmployer, const std::function<QString(const QString&)>& rich_escape) const;

private:
    qint64 student_ = 0;
    qint64 placement_ = 0;
    qint64 course_ = 0;
    QString year_;
    bool hold_ = false;
    mutable std::shared_ptr<fields::Rows> rows_;   // held rows
};

class sEmp {
public:
    void setID(qint64 v) { student_ = v; }
    void setplacementID(qint64 v) { placement_ = v; }
    void setCourseID(qint64 v) { course_ = v; }
    void setYear(qint32 v) { year_ = v; }

    // Employer fields 104 and 114 to 121 of the batch merge's employer
    // (basCV::lMergeemployer); "" for every other number.
    QString text(int lFieldid) const;

private:
    qint64 student_ = 0;
    qint64 placement_ = 0;
    qint64 course_ = 0;
    qint32 year_ = 0;
};

}  // namespace documents
