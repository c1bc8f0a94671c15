#include "config/frmCVAssessor.h"

frmCVAssessor::frmCVAssessor(QWidget* parent)
    : DetailsCard(parent, "frmCVAssessor", QStringLiteral("Assessor details"), {{21, "Name", 1}, {22, "Number", 1}})
{
}

void frmCVAssessor::show_card(QWidget* parent, const QString& name)
{
    auto* card = new frmCVAssessor(parent);
    card->sAssname = name;
    // An assessor that could not be read is no card to show: the error told is all.
    if (!card->display()) {
        delete card;
        return;
    }
    card->exec();
}

bool frmCVAssessor::display()
{
    clear_values();
    return show_first("frmCVAssessor", QStringLiteral("Get assessor"),
               QStringLiteral("Select * from [Assessors] where [Name] = ? order by [ID]"), sAssname);
}
