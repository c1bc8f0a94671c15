// The merge-field resolver: the text of a numbered merge field for one
// student, placement and course, read from the open year database at the
// moment of each call. sEmp answers the employer fields of a batch merge for
// the employer it names.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace documents {

class cvSpec {
public:
    void setID(qint32 lStudent) { student_ = lStudent; }
    void setplacementID(qint32 lPlacement) { placement_ = lPlacement; }
    void setCourseID(qint32 lCourse) { course_ = lCourse; }
    void setYear(qint32 sYear) { year_ = QString::number(sYear); }

    // Field lFieldid's text. lEmployer 0 means the placement's employer, and
    // an employer field asked for then writes the placement's employer key
    // back into it; any other value names the employer to use.
    QString sPec(int lFieldid, qint32& lEmployer) const;

    // The same for a rich-text document: the notes fields (17, 308, 309 and
    // 312) hand their plain text to rich_escape after their commas become
    // blanks and before their line breaks become "\par ", so that the breaks
    // stay paragraph marks while the text itself is escaped. Every other
    // field's text is exactly sPec's.
    QString sPec(int lFieldid, qint32& lEmployer, const std::function<QString(const QString&)>& rich_escape) const;

private:
    qint32 student_ = 0;
    qint32 placement_ = 0;
    qint32 course_ = 0;
    QString year_;
};

class sEmp {
public:
    void setID(qint32 v) { student_ = v; }
    void setplacementID(qint32 v) { placement_ = v; }
    void setCourseID(qint32 v) { course_ = v; }
    void setYear(qint32 v) { year_ = v; }

    // Employer fields 104 and 114 to 121 of the batch merge's employer
    // (basCV::lMergeemployer); "" for every other number.
    QString text(int lFieldid) const;

private:
    qint32 student_ = 0;
    qint32 placement_ = 0;
    qint32 course_ = 0;
    qint32 year_ = 0;
};

}  // namespace documents
