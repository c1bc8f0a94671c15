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
            amount.scaled += basCV::cent_amount(rest.left(second)).scaled;
        if (otherNote) {
            if (!otherNote->isEmpty())
                *otherNote += QStringLiteral(", ");
            // The amount as the "Other" figure counts it.
            *otherNote += second >= 0 ? basCV::counted_amount(rest.left(second)) + rest.mid(second) : rest;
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
    // The funds are the figures as printed: "1e3" is 1000.00, "1,200"
    // 1200.00 and "20c" 20.00 in the balance too.
    if (row(QStringLiteral("Income"), details)) {
        f.income = basCV::counted_amount(details);
        f.funds = basCV::cent_amount(details);
    }
    if (row(QStringLiteral("Carried forward"), details)) {
        f.carried = basCV::counted_amount(details);
        f.funds.scaled += basCV::cent_amount(details).scaled;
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

#include "platform/print/print.h"

#include <QImage>
#include <QPainter>

namespace costs {

namespace {

struct Drawer {
    print::Document& doc;
    int dpi;
    void text(const QString& s, int left, int top, int width, int height, int flags, float size, bool bold)
    {
        basCV::Drawcaption(s, doc.Canvas(), basCV::twips_to_device(left, dpi), basCV::twips_to_device(top, dpi),
                           basCV::twips_to_device(width, dpi), basCV::twips_to_device(height, dpi), flags,
                           QStringLiteral("Arial"), size, bold ? -1 : 0, 0, 0);
    }
    void label(const QString& s, int left, int top, bool bold) { text(s, left, top, 8000, 800, 0, 10, bold); }
    void figure(const QString& s, int top) { text(s, 8700, top, 1000, 800, 2, 10, true); }
};

}  // namespace

QImage programme_logo()
{
    QImage image(163, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 60), 6));
    p.setBrush(QColor(220, 240, 228));
    p.drawEllipse(QRectF(8, 8, 147, 144));
    p.setPen(QColor(0, 90, 60));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(72);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 163, 160), Qt::AlignCenter, QStringLiteral("C"));
    return image;
}

void draw_tec_return(print::Document& doc, const ReturnHeader& header, const ReturnFigures& figures,
                     const QImage& logo)
{
    doc.Clear();
    doc.setFontName(QStringLiteral("Arial"));
    doc.setFontSize(10);
    doc.setOrientation(0);
    doc.setMarginLeft(800);
    doc.setMarginRight(800);
    doc.setMarginTop(400);
    doc.setHeader(QString());
    doc.setFooter(QString());
    doc.setPreview(true);
    doc.StartDoc();
    doc.setPenColor(0);
    doc.setBrushStyle(0);
    doc.setBrushColor(print::RGB(255, 255, 255));
    Drawer d{doc, doc.Canvas().Resolution()};
    const ReturnTexts t = tec_return_texts(header.year);

    // Title.
    d.text(QStringLiteral("Corvale Expenditure Report Form"), 1600, 1100, 6600, 800, 0, 18, true);
    if (!logo.isNull())
        doc.DrawPicture(logo, 8000, 600, 10000, 2600);
    d.text(t.period, 1600, 1700, 6600, 800, 0, 14, false);

    // Header.
    doc.setPenWidth(4);
    const QString labels[5] = {QStringLiteral("School :"), QStringLiteral("Edumis No. :"),
                               QStringLiteral("Investment Advisor :"), QStringLiteral("Submitted by :"),
                               QStringLiteral("Date :")};
    const QString values[5] = {header.school, header.schoolNo, header.advisor, header.submitter,
                               basCV::today().toString(QStringLiteral("dd/MM/yyyy"))};
    for (int i = 0; i < 5; ++i)
        doc.DrawRectangle(5500, 2800 + 400 * i, 10000, 3100 + 400 * i);
    for (int i = 0; i < 5; ++i)
        d.text(labels[i], 3000, 2560 + 400 * i, 2400, 800, 2, 12, false);
    for (int i = 0; i < 5; ++i)
        d.text(values[i], 5600, 2560 + 400 * i, 4500, 800, 0, 12, false);

    // Heading.
    doc.DrawRectangle(1200, 4900, 10000, 5200);
    d.text(QStringLiteral("Expenditure (by category, GST exclusive)"), 1200, 4680, 8800, 800, 1, 13, true);

    // Table.
    doc.setPenWidth(1);
    doc.DrawRectangle(2000, 5500, 10200, 11000);
    for (int y : {5800, 6200, 6500, 6900, 7200, 7500, 7900, 8200, 8600, 8900, 9200, 9500, 10700})
        doc.DrawLine(2000, y, 10200, y);
    doc.DrawLine(8000, 5500, 8000, 11000);
    d.label(QStringLiteral("Co-ordinator / administration assistant salaries"), 2200, 5260, true);
    d.label(QStringLiteral("Co-ordination costs "), 2200, 5520, true);
    d.label(QStringLiteral("- i.e. professional development ; assessor"), 3800, 5520, false);
    d.label(QStringLiteral("training"), 2200, 5680, false);
    d.label(QStringLiteral("Administration costs"), 2200, 5960, true);
    d.label(QStringLiteral(" - e.g. phone, photocopying"), 3800, 5960, true);
    d.label(QStringLiteral("Transport costs"), 2200, 6220, true);
    d.label(QStringLiteral("- e.g. travel costs for students, co-ordinator and "), 3560, 6220, false);
    d.label(QStringLiteral("teachers; vehicle leasing and associated costs"), 2200, 6380, false);
    d.label(QStringLiteral("Purchase of learning and assessment resources"), 2200, 6660, true);
    d.label(QStringLiteral("Assesment costs"), 2200, 6960, true);
    d.label(QStringLiteral("- e.g. assessor expenses and fees; assessor travel"), 3580, 6960, false);
    d.label(QStringLiteral("Purchase of equipment / clothing for student to use at"), 2200, 7220, true);
    d.label(QStringLiteral("their work placement"), 2200, 7380, true);
    d.label(QStringLiteral("Broker costs"), 2200, 7660, true);
    d.label(QStringLiteral("Promotion costs"), 2200, 7920, true);
    d.label(QStringLiteral("- e.g. production of promotional material; koha;"), 3580, 7920, false);
    d.label(QStringLiteral("hospitality"), 2200, 8080, false);
    d.label(QStringLiteral("Purchase of capital items"), 2200, 8360, true);
    d.label(QStringLiteral("Teacher relief"), 2200, 8660, true);
    d.label(QStringLiteral("Other (Please specify in the space below)"), 2200, 8960, true);
    d.label(QStringLiteral("Total"), 2200, 10460, true);

    // Summary labels.
    d.text(t.sumHead, 2200, 10990, 2000, 800, 0, 12, true);
    d.text(QStringLiteral("GST Exclusive"), 8400, 10990, 15000, 800, 0, 12, false);
    d.text(QStringLiteral("2"), 9800, 10940, 800, 800, 0, 6, false);
    d.text(t.fundLabel, 2200, 11390, 15000, 800, 0, 12, false);
    d.text(QStringLiteral("(incl. establisment grant):"), 2200, 11590, 15000, 800, 0, 11, false);
    d.text(QStringLiteral("2"), 4300, 11540, 15000, 800, 0, 6, false);
    d.text(t.forwardLabel, 2200, 11990, 15000, 800, 0, 12, false);
    d.text(t.totalLabel, 2200, 12390, 15000, 800, 0, 12, false);
    d.text(QStringLiteral("Balance:"), 2200, 12790, 15000, 800, 0, 12, true);

    // Notes and footer.
    const QString notes[6] = {
        QStringLiteral("Notes about reporting expenditure"), t.note1,
        QStringLiteral("2. Funds are paid as GST inclusive, but reported to TEC as GST exclusive."),
        QStringLiteral("3. Identify any Corvale funds brought forward , and r=write '0' if none was rolled over."),
        QStringLiteral("4. The TEC will negotiate the use of any credit balance that may have accrued."), t.note5};
    for (int i = 0; i < 6; ++i)
        d.text(notes[i], 2200, 13390 + 300 * i, 15000, 800, 0, 12, false);
    d.text(QStringLiteral("Return printed using Tarnwick Software Ltd's Corvale Management Program"), 2200, 16000, 8000,
           800, 1, 8, false);
    for (int i = 0; i < 4; ++i)
        doc.DrawRectangle(8000, 11700 + 400 * i, 10200, 12100 + 400 * i);

    // Figures.
    const int tops[kCategories] = {5260, 5620, 5960, 6220, 6660, 6960, 7320, 7660, 7920, 8360, 8660, 8960};
    for (int i = 0; i < kCategories; ++i)
        d.figure(figures.category[i], tops[i]);
    d.figure(figures.income, 11500);
    d.figure(figures.carried, 11940);
    const QString total = basCV::format_amount(figures.total);
    d.figure(total, 10460);
    d.figure(total, 12340);
    d.text(figures.otherNote, 2200, 8740, 5600, 2800, 16, 10, true);
    d.figure(basCV::format_amount(figures.balance), 12740);
    doc.EndDoc();
}

}  // namespace costs
