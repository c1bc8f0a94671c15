// What the files of the course window share inside the window: placing a
// control in twips under its name, the window's name for the error reporter,
// and the year database that the students window holds open.
#pragma once

#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QFont>
#include <QString>

namespace setcourses {

inline const char* const kModule = "frmCVSetcourses";

// The name of element i of a control array: "txtCoursedef_3".
inline QString element(const char* name, int i)
{
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i);
}

inline QFont tahoma(double points, bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The year database, which the students window holds open while the course
// window is shown.
inline db::Database& year_db()
{
    if (!basCV::dbYear)
        throw db::Error(db::errGeneral, QStringLiteral("The year database is not open."));
    return *basCV::dbYear;
}

// Runs one procedure of the window under the error reporter; false when it
// failed (reported).
template <class F>
bool run(const char* procedure, F&& body)
{
    return errors::guard(kModule, procedure, std::forward<F>(body));
}

}  // namespace setcourses
