/*
 * Lays out the parts that register pages share, and compares, checks and writes out their codes
 * and numbers. The layout hangs on fixed twips: the grid ends at 600 + 5655 = 6255, just above the
 * buttons at 6360. open_row hands back a recordset already in its add or edit state; the caller
 * fills the fields and must call update, as ProvidersPage does.
 */
#include "config/RegisterFields.h"

#include "platform/ui/length_limit.h"
#include "platform/ui/ui.h"
#include "platform/ui/grid.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace config {

QLabel* page_heading(QWidget* page, const char* objectName, const QString& title)
{
    page->setObjectName(QString::fromLatin1(objectName));
    page->resize(ui::px(11880), ui::px(7155));
    // The configuration window's font, also where a page stands alone.
    QFont pageFont(QStringLiteral("Tahoma"));
    pageFont.setPointSizeF(8.25);
    page->setFont(pageFont);
    auto* heading = ui::placed(new QLabel(title, page), "Label21", 240, 195, 2715, 315);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

ui::FlexGrid* page_grid(QWidget* page, const char* name, int width)
{
    return ui::placed(new ui::FlexGrid(page), name, 240, 600, width, 5655);
}

QPushButton* page_button(QWidget* page, const QString& caption, const char* name, int left, int width)
{
    auto* b = ui::placed(new QPushButton(caption, page), name, left, 6360, width, 495);
    b->setAutoDefault(false);
    return b;
}

bool same_code(const QString& a, const QString& b)
{
    // Blanks at the ends are ignored only between numbers: "225 " matches "0225", but "A1 " and
    // "A1" differ.
    bool na = false, nb = false;
    const double x = QLocale::c().toDouble(a.trimmed(), &na);
    const double y = QLocale::c().toDouble(b.trimmed(), &nb);
    if (na && nb)
        return x == y;
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool digits_only(const QString& text)
{
    if (text.isEmpty())
        return false;
    // The plain range test also refuses digits of other scripts, which QChar::isDigit would
    // accept.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void show_in_box(QLineEdit* box, const QString& text, int limit)
{
    ui::limit_length(box, limit);
    ui::show_whole(box, text);
}

QString decimal_text(double value, int room)
{
    QString text;
    if (value == 0.0)
        text = QStringLiteral("0");
    else if (value == std::floor(value) && std::fabs(value) < 1e15)
        text = QString::number(static_cast<long long>(value));
    else
        text = QString::number(value, 'g', 15);
    if (room <= 0 || text.size() <= room)
        return text;
    // With room 10, "0.123456789" (11 characters) becomes ".123456789" and fits with no digit
    // lost.
    if (text.startsWith(QLatin1String("0.")) || text.startsWith(QLatin1String("-0."))) {
        text.remove(text.indexOf(QLatin1Char('0')), 1);
        if (text.size() <= room)
            return text;
    }
    // Each try formats the value afresh, so a leading zero comes back: 1234.5678 with room 6 gives
    // "1234.57" at precision 6, too long, then "1234.6" at 5.
    for (int precision = 14; precision >= 1; --precision) {
        text = QString::number(value, 'g', precision);
        if (text.size() <= room)
            return text;
    }
    return text;
}

std::unique_ptr<db::Recordset> open_row(db::Database& d, const QString& table, bool isNew, std::int64_t key)
{
    std::unique_ptr<db::Recordset> rs;
    if (isNew) {
        // The condition is never true, so no stored row is fetched just to add one.
        rs = d.openRecordset(QStringLiteral("Select * from [") + table + QStringLiteral("] where 1 = 2"));
        rs->addNew();
    } else {
        rs = d.openRecordset(QStringLiteral("Select * from [") + table + QStringLiteral("] where [ID] = ?"), {key});
        rs->edit();
    }
    return rs;
}

int count_rows(db::Database& d, const QString& sql, const std::vector<db::Value>& params)
{
    auto rs = d.openRecordset(sql, params);
    int n = 0;
    // An empty result skips moveLast and leaves the count at 0.
    if (!rs->eof()) {
        rs->moveLast();
        n = rs->recordCount();
    }
    rs->close();
    return n;
}

}  // namespace config
