#include "costs/tec_return.h"

#include "store/basCV.h"

namespace costs {

void add_item_list(const QString& details, db::Currency& amount, QString* otherNote)
{
    QString text = details;
    if (!text.endsWith(QLatin1Char('~')))
        text += QLatin1Char('~');
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('~')); at >= 0; at = text.indexOf(QLatin1Char('~'), from)) {
        const QString record = text.mid(from, at - from);
        from = at + 1;
        const qsizetype first = record.indexOf(QLatin1Char('^'));
        if (first < 0)
            continue;
        const QString rest = record.mid(first + 1);
        const qsizetype second = rest.indexOf(QLatin1Char('^'));
        if (second >= 0)
            amount.scaled += basCV::leading_amount(rest.left(second)).scaled;
        if (otherNote) {
            if (!otherNote->isEmpty())
                *otherNote += QStringLiteral(", ");
            *otherNote += rest;
        }
    }
}

QString finish_other_note(const QString& note)
{
    QString s = note;
    s.replace(QLatin1Char('^'), QLatin1Char(' '));
    if (s.size() > 320)
        s = s.left(320) + QStringLiteral(" ...");
    return s;
}

ReturnFigures tec_return_figures(db::Database& d)
{
    ReturnFigures f;
    QString note;
    const auto row = [&d](const QString& type, QString& details) {
        auto rs = d.openRecordset(QStringLiteral("Select [Details] from [Costs] where [Type] = '") +
                                  basCV::sql_quote(type) + QLatin1Char('\''));
        if (rs->eof())
            return false;
        details = rs->field(0).isNull() ? QString() : rs->field(0).text();
        return true;
    };
    for (int i = 0; i < kCategories; ++i) {
        db::Currency amount;
        QString details;
        f.category[i] = QStringLiteral("0.00");
        for (const QString& type : {type_name(i), centre_type(i)}) {
            if (row(type, details)) {
                add_item_list(details, amount, i == kCategories - 1 ? &note : nullptr);
                f.category[i] = basCV::format_amount(amount);
            }
        }
        f.total.scaled += amount.scaled;
    }
    QString details;
    if (row(QStringLiteral("Income"), details)) {
        f.income = basCV::format_cost(details);
        f.funds = basCV::leading_amount(details);
    }
    if (row(QStringLiteral("Carried forward"), details)) {
        f.carried = basCV::format_cost(details);
        f.funds.scaled += basCV::leading_amount(details).scaled;
    }
    f.balance.scaled = f.funds.scaled - f.total.scaled;
    f.otherNote = finish_other_note(note);
    return f;
}

ReturnTexts tec_return_texts(int year)
{
    const QString y = QString::number(year);
    ReturnTexts t;
    t.period = QStringLiteral("For the period 1 January ") + y + QStringLiteral(" - 31 December ") + y;
    t.sumHead = y + QStringLiteral(" Summary");
    t.fundLabel = QStringLiteral("Total TEC funding received for ") + y + QStringLiteral(" as GST exclusive");
    t.forwardLabel = QStringLiteral("Funds brought forward from ") + QString::number(year - 1);
    t.totalLabel = QStringLiteral("Total ") + y + QStringLiteral(" Corvale Expenditure (from above):");
    t.note1 = QStringLiteral("1. Please save the completed form as your school name and year (e.g. Kowhai College ") +
              y + QStringLiteral(".xls)");
    t.note5 = QStringLiteral("5. PLEASE EMAIL THE SAVED FILE TO TEC SERVICE CENTRE BY 28 FEBRUARY ") +
              QString::number(year + 1);
    return t;
}

}  // namespace costs
