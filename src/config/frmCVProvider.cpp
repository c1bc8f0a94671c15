#include "config/frmCVProvider.h"

#include "platform/errors/errors.h"
#include "store/basCV.h"

#include <QLocale>
#include <cmath>

frmCVProvider::frmCVProvider(QWidget* parent)
    : DetailsCard(parent, QStringLiteral("Provider details"),
                  {{21, "Provider", 1},
                   {22, "Edumis Number", 1},
                   {23, "Location", 1},
                   {25, "Contact", 1},
                   {1, "Telephone", 1},
                   {2, "Cell phone", 1},
                   {3, "Email", 1},
                   {4, "Postal Address", 4},
                   {0, "Physical Address", 4}},
                  12)
{
    setObjectName(QStringLiteral("frmCVProvider"));
}

void frmCVProvider::display()
{
    clear_values();
    if (sEmpid.isEmpty())
        return;
    // The code is compared as a number; a text that is none names no provider.
    bool ok = false;
    const double code = QLocale::c().toDouble(sEmpid.trimmed(), &ok);
    if (!ok || !std::isfinite(code))
        return;
    errors::guard("frmCVProvider", "display", [&] {
        basCV::DbJob job(QStringLiteral("Get provider"));
        auto rs = job->openRecordset(
            QStringLiteral("Select * from [Providers] where [Provider code] = ? order by [ID]"), {code});
        if (!rs->eof()) {
            std::vector<QString> values;
            for (int c = 0; c < rs->fieldCount(); ++c)
                values.push_back(rs->field(c).text());
            show_values(values);
        }
        rs->close();
    });
}
