#include "costs/accumulation.h"

#include "store/basCV.h"

namespace costs {

CategoryTexts sCostdetails;

namespace {

const int kAssessment = 5;

void add_to(QString& text, const QString& addition)
{
    if (!text.isEmpty())
        text += QLatin1Char('~');
    text += addition;
}

QString text_of(const db::Value& v) { return v.isNull() ? QString() : v.text(); }

QString paid_text(const db::Value& v) { return !v.isNull() && v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"); }

QString key_text(const db::Value& v) { return QString::number(v.longOr(0)); }

// One item closed by "~": date, amount, detail, order, paid, invoice.
QString closed_item(const QString& amount, const QString& detail, const QString& order, const QString& paid,
                    const QString& invoice)
{
    return QStringList{QStringLiteral("No date"), item_field(basCV::format_cost(amount)), detail, item_field(order),
                       paid, item_field(invoice)}
               .join(QLatin1Char('^')) +
           QLatin1Char('~');
}

}  // namespace

QString item_field(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('^'), QLatin1Char('-'));
    s.replace(QLatin1Char('~'), QLatin1Char('-'));
    return s;
}

void add_cost_items(CategoryTexts& texts, const QString& itemsText, const QString& displayName)
{
    const QChar bar = QLatin1Char('|');
    qsizetype from = 0;
    for (qsizetype end = itemsText.indexOf(QLatin1Char('~')); end >= 0;
         end = itemsText.indexOf(QLatin1Char('~'), from)) {
        const QString record = itemsText.mid(from, end - from);
        from = end + 1;
        const qsizetype b1 = record.indexOf(bar);
        if (b1 < 0)
            continue;
        const qsizetype b2 = record.indexOf(bar, b1 + 1);
        if (b2 < 0)
            continue;
        const QString date = record.left(b1);
        const QString description = record.mid(b1 + 1, b2 - b1 - 1);
        QString cost, centre, rest;
        const qsizetype b3 = record.indexOf(bar, b2 + 1);
        if (b3 < 0) {
            cost = record.mid(b2 + 1);
            rest = QStringLiteral("^^");
        } else {
            cost = record.mid(b2 + 1, b3 - b2 - 1);
            const qsizetype b4 = record.indexOf(bar, b3 + 1);
            if (b4 < 0) {
                centre = record.mid(b3 + 1);
                rest = QStringLiteral("^^");
            } else {
                centre = record.mid(b3 + 1, b4 - b3 - 1);
                QStringList fields = record.mid(b4 + 1).split(bar);
                for (QString& f : fields)
                    f = item_field(f);
                rest = fields.join(QLatin1Char('^'));
            }
        }
        if (centre.isEmpty())
            centre = QStringLiteral("Equipment");
        const int category = basCV::iWhichlist(centre);
        if (category < 0)
            continue;
        add_to(texts[category], item_field(date) + QLatin1Char('^') + item_field(cost) + QLatin1Char('^') +
                                    item_field(description) + QStringLiteral(" (") + displayName +
                                    QStringLiteral(")^") + rest);
    }
}

CategoryTexts gather_student_costs(db::Database& d)
{
    CategoryTexts texts;
    auto students = d.openRecordset(QStringLiteral("Select * from [Students] order by [Family name]"));
    for (; !students->eof(); students->moveNext()) {
        const QString id = key_text(students->field(0));
        const QString name =
            item_field(text_of(students->field(1)) + QStringLiteral(", ") + text_of(students->field(2)));
        const QString bracket = QStringLiteral(" (") + name + QLatin1Char(')');

        auto placements = d.openRecordset(QStringLiteral("Select * from [Placements] where [Student ID] = ") + id);
        for (; !placements->eof(); placements->moveNext()) {
            add_cost_items(texts, text_of(placements->field(12)), name);
            auto units = d.openRecordset(QStringLiteral("Select * from [Placement units] where [Student ID] = ") + id +
                                         QStringLiteral(" and [Placement ID] = ") + key_text(placements->field(0)));
            QString block;
            for (; !units->eof(); units->moveNext()) {
                const QString cost = text_of(units->field(12));
                if (cost.isEmpty())
                    continue;
                block += closed_item(cost,
                                     QStringLiteral("U/S ") + item_field(text_of(units->field(3))) +
                                         QStringLiteral(" v ") + item_field(text_of(units->field(4))) + bracket,
                                     text_of(units->field(19)), paid_text(units->field(20)),
                                     text_of(units->field(21)));
            }
            if (!block.isEmpty())
                add_to(texts[kAssessment], block);
        }

        auto courses = d.openRecordset(QStringLiteral("Select * from [Student courses] where [Student ID] = ") + id);
        for (; !courses->eof(); courses->moveNext()) {
            const QString courseId = key_text(courses->field(2));
            auto course = d.openRecordset(QStringLiteral("Select * from [Courses] where [ID] = ") + courseId);
            const QString title = course->eof() ? QString() : text_of(course->field(1));
            const QString fee = text_of(courses->field(8));
            if (!fee.isEmpty())
                add_to(texts[kAssessment], QStringLiteral("No date^") + item_field(basCV::format_cost(fee)) +
                                               QStringLiteral("^Course ") + item_field(title) + bracket +
                                               QStringLiteral("^^^"));
            add_cost_items(texts, text_of(courses->field(3)), name);

            const QString where = QStringLiteral(" where [Student ID] = ") + id + QStringLiteral(" and [Course ID] = ") +
                                  courseId;
            auto units = d.openRecordset(QStringLiteral("Select * from [Student course units]") + where);
            QString block;
            for (; !units->eof(); units->moveNext()) {
                const QString cost = text_of(units->field(9));
                if (cost.isEmpty())
                    continue;
                block += closed_item(cost,
                                     QStringLiteral("U/S ") + item_field(text_of(units->field(3))) +
                                         QStringLiteral(" v ") + item_field(text_of(units->field(4))) + bracket,
                                     text_of(units->field(16)), paid_text(units->field(17)),
                                     text_of(units->field(18)));
            }
            if (!block.isEmpty())
                add_to(texts[kAssessment], block);

            auto others = d.openRecordset(QStringLiteral("Select * from [Student course others]") + where);
            block.clear();
            for (; !others->eof(); others->moveNext()) {
                const QString cost = text_of(others->field(6));
                if (cost.isEmpty())
                    continue;
                block += closed_item(cost, QStringLiteral("Outcome ") + item_field(text_of(others->field(3))) + bracket,
                                     text_of(others->field(7)), paid_text(others->field(8)),
                                     text_of(others->field(9)));
            }
            if (!block.isEmpty())
                add_to(texts[kAssessment], block);
        }
    }
    return texts;
}

void write_student_rows(db::Database& d, const CategoryTexts& texts)
{
    db::Transaction tx(d);
    for (int i = 0; i < kCategories; ++i) {
        const QString type = centre_type(i);
        const QString where =
            QStringLiteral(" from [Costs] where [Type] = '") + basCV::sql_quote(type) + QLatin1Char('\'');
        if (texts[i].isEmpty()) {
            d.execute(QStringLiteral("Delete") + where);
            continue;
        }
        auto rs = d.openRecordset(QStringLiteral("Select *") + where);
        if (rs->eof())
            rs->addNew();
        else
            rs->edit();
        rs->set(1, type);
        rs->set(2, texts[i]);
        rs->update();
        rs->close();
    }
    tx.commit();
}

namespace {

CategoryTexts run_job()
{
    basCV::DbJob job(QStringLiteral("update_costs"));
    if (!basCV::dbYear)
        return {};
    const CategoryTexts texts = gather_student_costs(job.db());
    write_student_rows(job.db(), texts);
    return texts;
}

}  // namespace

void update_costs() { sCostdetails = run_job(); }

void get_costs() { run_job(); }

}  // namespace costs
