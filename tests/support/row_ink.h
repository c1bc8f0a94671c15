// Whether a row of a list or grid shows its text whole: the ink painted in
// the row on screen is set against the same text painted with nothing to cut
// it off. A macron cut from a capital ("Ōtene" shown as "Otene") leaves the
// row with fewer lines of ink than the text has.
#pragma once

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <string>

namespace testing_support {

// The lines of pixels in `area` of the image that hold ink (a pixel darker
// than mid grey: text, not the light lines of a grid).
inline QList<int> ink_lines(const QImage& image, const QRect& area)
{
    QList<int> lines;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                lines << y;
                break;
            }
    return lines;
}

// The lines of ink of the text painted black on white at the font, with
// room all round.
inline int ink_line_count(const QString& text, const QFont& font)
{
    const QFontMetrics fm(font);
    QImage image(fm.horizontalAdvance(text) + 40, fm.height() * 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(20, fm.height() * 2), text);
    }
    return int(ink_lines(image, image.rect()).size());
}

// What is wrong with how the view paints the row of `index` (its display
// text, at the view's font): "" when the row shows every line of ink the
// text has.
inline std::string row_ink_fault(QAbstractItemView* view, const QModelIndex& index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect row = view->visualRect(index);
    const QImage shot = view->viewport()->grab().toImage();
    const QList<int> lines = ink_lines(shot, row);
    const int whole = ink_line_count(text, view->font());
    if (lines.size() != whole)
        return QStringLiteral("%1: %2 of its %3 lines of ink show in a row %4 pixels high")
            .arg(text)
            .arg(lines.size())
            .arg(whole)
            .arg(row.height())
            .toStdString();
    return {};
}

}  // namespace testing_support
