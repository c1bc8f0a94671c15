#include "config/frmCVProvider.h"

#include <QLocale>
#include <cmath>

frmCVProvider::frmCVProvider(QWidget* parent)
    : DetailsCard(parent, "frmCVProvider", QStringLiteral("Provider details"),
                  {{21, "Provider", 1}, {22, "Edumis Number", 1}, {23, "Location", 1}})
{
}

void frmCVProvider::show_card(QWidget* parent, const QString& code)
{
    auto* card = new frmCVProvider(parent);
    card->sEmpid = code;
    // A provider that could not be read is no card to show: the error told is all.
    if (!card->display()) {
        delete card;
        return;
    }
    card->exec();
}

bool frmCVProvider::display()
{
    clear_values();
    if (sEmpid.isEmpty())
        return true;
    // The code is compared as a number; a text that is none names no provider.
    bool ok = false;
    const double code = QLocale::c().toDouble(sEmpid.trimmed(), &ok);
    if (!ok || !std::isfinite(code))
        return true;
    return show_first("frmCVProvider", QStringLiteral("Get provider"),
               QStringLiteral("Select * from [Providers] where [Provider code] = ? order by [ID]"), code);
}
