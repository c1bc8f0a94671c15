#include "config/frmCVAssessor.h"

frmCVAssessor::frmCVAssessor(QWidget* parent)
    : DetailsCard(parent, "frmCVAssessor", QStringLiteral("Assessor details"), {{21, "Name", 1}, {22, "Number", 1}})
{
}

void frmCVAssessor::display()
{
    clear_values();
    show_first("frmCVAssessor", QStringLiteral("Get assessor"),
               QStringLiteral("Select * from [Assessors] where [Name] = ? order by [ID]"), sAssname);
}
