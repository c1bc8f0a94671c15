// The course's standards and other assessments: the assessor choices, the
// pathway table, and the realigning of the students' standard versions.
#include "courses/frmCVSetcourses.h"
#include "courses/frmCVSetcourses_parts.h"

using namespace setcourses;

void frmCVSetcourses::load_vps() { sVpstable.clear(); }

void frmCVSetcourses::load_assessors()
{
    sAssessorlist = QStringLiteral("Remove|School|Same as provider|");
    run("load_assessors", [&] {
        auto rs = year_db().openRecordset(QStringLiteral("Select [Name] from [Assessors] order by [Name]"));
        for (; !rs->eof(); rs->moveNext())
            sAssessorlist += rs->field(0).text() + QLatin1Char('|');
    });
}

void frmCVSetcourses::cross_check_students() {}
