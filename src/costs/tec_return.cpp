#include "costs/tec_return.h"

#include "costs/cost_centres.h"
#include "platform/text/length.h"
#include "store/basCV.h"

namespace costs {

void add_item_list(const QString& details, db::Currency& amount, QString* otherNote)
{
    for (const QStringList& item : details_items(details)) {
        if (item.size() < 2)
            continue;
        amount.scaled += basCV::cent_amount(item_amount(item)).scaled;
        const QString rest = item.mid(1).join(QLatin1Char('^'));
        if (otherNote) {
            if (!otherNote->isEmpty())
                *otherNote += QStringLiteral(", ");
            // The item as stored, its amount as typed.
            *otherNote += rest;
        }
    }
}

QString finish_other_note(const QString& note)
{
    QString s = note;
    s.replace(QLatin1Char('^'), QLatin1Char(' '));
    if (!text::fits(s, 320))
        s = text::left(s, 320) + QStringLiteral(" ...");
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
    // 1200.00 and "20c" 20.00 in the balance too. A row holding no number
    // prints as stored ("n/a", or nothing for an empty one) and adds 0.
    if (row(QStringLiteral("Income"), details)) {
        f.income = basCV::listed_amount(details);
        f.funds = basCV::cent_amount(details);
    }
    if (row(QStringLiteral("Carried forward"), details)) {
        f.carried = basCV::listed_amount(details);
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
#include <algorithm>

namespace costs {

namespace {

// How far a text keeps inside the rule or rectangle it stands against.
constexpr int kInside = 60;

struct Drawer {
    print::Document& doc;
    int dpi;
    int px(int twips) const { return basCV::twips_to_device(twips, dpi); }
    void caption(const QString& s, int leftPx, int top, int width, int height, int flags, float size, bool bold)
    {
        basCV::Drawcaption(s, doc.Canvas(), leftPx, px(top), px(width), px(height), flags, QStringLiteral("Arial"),
                           size, bold ? -1 : 0, 0, 0);
    }
    void text(const QString& s, int left, int top, int width, int height, int flags, float size, bool bold)
    {
        caption(s, px(left), top, width, height, flags, size, bold);
    }
    // The width of a text as the canvas prints it, in device pixels.
    int width(const QString& s, float size, bool bold)
    {
        print::CanvasFont font;
        font.cellHeight = basCV::caption_font_height(size, doc.Canvas().Resolution());
        font.weight = bold ? 1000 : 400;
        return doc.Canvas().DrawText(s, QRect(0, 0, 1, 1), font, print::DT_CALCRECT).width();
    }
    // Where a text that follows another on its line begins, in device
    // pixels: at its own place, or, where the text before it as printed (and
    // a space, when `spaced`) reaches that place, just after them: a name
    // that ends just short of its explanation would read as one word with it.
    int after(const QString& before, int beforeLeft, float size, bool bold, int nextLeft, bool spaced)
    {
        const int end = px(beforeLeft) + width(spaced ? before + QLatin1Char(' ') : before, size, bold);
        return std::max(px(nextLeft), end);
    }
    void label(const QString& s, int left, int top, bool bold) { text(s, left, top, 8000, 800, 0, 10, bold); }
    // A category's bold name and, on the same line, its explanation.
    void named(const QString& name, const QString& explanation, int explanationLeft, int top, bool boldExplanation)
    {
        label(name, 2200, top, true);
        // One space between them, the name's own or the explanation's.
        const bool spaced = !name.endsWith(QLatin1Char(' ')) && !explanation.startsWith(QLatin1Char(' '));
        caption(explanation, after(name, 2200, 10, true, explanationLeft, spaced), top, 8000, 800, 0, 10, boldExplanation);
    }
    // A figure, right-aligned on x 9700, whole on its line with its sign: set
    // smaller when it is wider than the room from the rule at x 8000, and, a
    // figure being cut being no figure at all, when even that is not enough,
    // not printed: the box says that it is too long.
    void figure(const QString& s, int top)
    {
        static const print::FitRule whole{print::kReadableFloor, QString(), false};
        const int left = px(8000 + kInside);
        if (!basCV::Drawcaption(s, doc.Canvas(), left, px(top), px(9700) - left, px(800), 2, QStringLiteral("Arial"),
                                10, -1, 0, 0, &whole))
            value(QStringLiteral("figure too long"), 8000 + kInside, top, 9700, 2, 10, false);
    }
    // A value fitted to its room (twips from `left` to `right`): set smaller,
    // then cut with a mark.
    void value(const QString& s, int left, int top, int right, int flags, float size, bool bold)
    {
        static const print::FitRule rule;
        basCV::Drawcaption(s, doc.Canvas(), px(left), px(top), px(right) - px(left), px(800), flags,
                           QStringLiteral("Arial"), size, bold ? -1 : 0, 0, 0, &rule);
    }
    // A word-wrapped text cut, word by word from its end, to the lines that
    // fit a height (twips), " ..." marking the cut.
    QString fitted(const QString& s, int widthTwips, int heightTwips, float size, bool bold)
    {
        print::CanvasFont font;
        font.cellHeight = basCV::caption_font_height(size, doc.Canvas().Resolution());
        font.weight = bold ? 1000 : 400;
        const auto height = [&](const QString& t) {
            return doc.Canvas()
                .DrawText(t, QRect(0, 0, px(widthTwips), 1), font, print::DT_CALCRECT | print::DT_WORDBREAK)
                .height();
        };
        if (height(s) <= px(heightTwips))
            return s;
        QString kept = s;
        while (!kept.isEmpty()) {
            const qsizetype space = kept.lastIndexOf(QLatin1Char(' '));
            kept = space > 0 ? kept.left(space) : QString();
            const QString cut = kept.trimmed() + QStringLiteral(" ...");
            if (height(cut) <= px(heightTwips))
                return cut;
        }
        return QString();
    }
    // A raised reference mark after the text it belongs to.
    void mark(const QString& word, int wordLeft, float wordSize, int left, int top, int width)
    {
        caption(QStringLiteral("2"), after(word, wordLeft, wordSize, false, left, false), top, width, 800, 0, 6, false);
    }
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
    doc.setTitle(QStringLiteral("Corvale Expenditure Report Form"));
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
    // Each value within the rectangle drawn for it.
    for (int i = 0; i < 5; ++i)
        d.value(values[i], 5600, 2560 + 400 * i, 10000 - kInside, 0, 12, false);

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
    d.named(QStringLiteral("Co-ordination costs "), QStringLiteral("- i.e. professional development ; assessor"), 3800,
            5520, false);
    d.label(QStringLiteral("training"), 2200, 5680, false);
    d.named(QStringLiteral("Administration costs"), QStringLiteral(" - e.g. phone, photocopying"), 3800, 5960, true);
    d.named(QStringLiteral("Transport costs"), QStringLiteral("- e.g. travel costs for students, co-ordinator and "), 3560,
            6220, false);
    d.label(QStringLiteral("teachers; vehicle leasing and associated costs"), 2200, 6380, false);
    d.label(QStringLiteral("Purchase of learning and assessment resources"), 2200, 6660, true);
    d.named(QStringLiteral("Assesment costs"), QStringLiteral("- e.g. assessor expenses and fees; assessor travel"), 3580,
            6960, false);
    d.label(QStringLiteral("Purchase of equipment / clothing for student to use at"), 2200, 7220, true);
    d.label(QStringLiteral("their work placement"), 2200, 7380, true);
    d.label(QStringLiteral("Broker costs"), 2200, 7660, true);
    d.named(QStringLiteral("Promotion costs"), QStringLiteral("- e.g. production of promotional material; koha;"), 3580,
            7920, false);
    d.label(QStringLiteral("hospitality"), 2200, 8080, false);
    d.label(QStringLiteral("Purchase of capital items"), 2200, 8360, true);
    d.label(QStringLiteral("Teacher relief"), 2200, 8660, true);
    d.label(QStringLiteral("Other (Please specify in the space below)"), 2200, 8960, true);
    d.label(QStringLiteral("Total"), 2200, 10460, true);

    // Summary labels.
    d.text(t.sumHead, 2200, 10990, 2000, 800, 0, 12, true);
    d.text(QStringLiteral("GST Exclusive"), 8400, 10990, 15000, 800, 0, 12, false);
    d.mark(QStringLiteral("GST Exclusive"), 8400, 12, 9800, 10940, 800);
    d.text(t.fundLabel, 2200, 11390, 15000, 800, 0, 12, false);
    d.text(QStringLiteral("(incl. establisment grant):"), 2200, 11590, 15000, 800, 0, 11, false);
    d.mark(QStringLiteral("(incl. establisment grant):"), 2200, 11, 4300, 11540, 15000);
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
    // The note is centred on its box; a longer one than the space between
    // the rules of the "Other" row and the total's holds about that centre
    // is cut to the lines that fit there, so that it never runs over the
    // labels above and below it.
    const int noteCentre = 8740 + 2800 / 2;
    const int noteRoom = 2 * std::min(noteCentre - 9500, 10700 - noteCentre);
    d.text(d.fitted(figures.otherNote, 5600, noteRoom, 10, true), 2200, 8740, 5600, 2800, 16, 10, true);
    d.figure(basCV::format_amount(figures.balance), 12740);
    doc.EndDoc();
}

}  // namespace costs
