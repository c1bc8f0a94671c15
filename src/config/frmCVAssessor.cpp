#include "config/frmCVAssessor.h"

#include "platform/errors/errors.h"
#include "store/basCV.h"

frmCVAssessor::frmCVAssessor(QWidget* parent)
    : DetailsCard(parent, QStringLiteral("Assessor details"),
                  {{21, "Name", 1},
                   {22, "Number", 1},
                   {25, "Contact", 1},
                   {1, "Telephone", 1},
                   {2, "Cell phone", 1},
                   {3, "Email", 1},
                   {4, "Postal Address", 4},
                   {0, "Physical Address", 4}},
                  11)
{
    setObjectName(QStringLiteral("frmCVAssessor"));
}

void frmCVAssessor::display()
{
    clear_values();
    errors::guard("frmCVAssessor", "display", [&] {
        basCV::DbJob job(QStringLiteral("Get assessor"));
        auto rs = job->openRecordset(QStringLiteral("Select * from [Assessors] where [Name] = ? order by [ID]"),
                                     {sAssname});
        if (!rs->eof()) {
            std::vector<QString> values;
            for (int c = 0; c < rs->fieldCount(); ++c)
                values.push_back(rs->field(c).text());
            show_values(values);
        }
        rs->close();
    });
}
