/*
 * Draws the strip that works a slide-out panel, handing its clicks and movements to callbacks, and
 * limits text boxes to the width of their database column. The limit is looked up in the open year
 * database, and a width of 0 leaves the box as it was.
 */
#include "students/frmCVStudents_parts.h"

#include "platform/ui/length_limit.h"

#include <QMouseEvent>
#include <QPainter>

namespace students_window {

HandleStrip::HandleStrip(QWidget* parent, QString caption, std::uint32_t colour, std::function<void()> clicked,
                         std::function<void()> moved)
    : QWidget(parent), caption_(std::move(caption)), colour_(colour), clicked_(std::move(clicked)),
      moved_(std::move(moved))
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // Takes the first two pieces between spaces, so "Costs  >" with its double space gives "Costs"
    // without the arrow.
    setToolTip(caption_.section(QLatin1Char(' '), 0, 1).trimmed());
}

void HandleStrip::mousePressEvent(QMouseEvent* e)
{
    // Either callback may be empty, and calling an empty one would throw.
    if (e->button() == Qt::LeftButton && clicked_)
        clicked_();
}

void HandleStrip::mouseMoveEvent(QMouseEvent*)
{
    if (moved_)
        moved_();
}

void HandleStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ui::colour(colour_));
    p.setPen(Qt::darkGray);
    p.drawLine(width() - 1, 0, width() - 1, height());
    // The caption running down the strip.
    p.setPen(Qt::black);
    p.translate(width() / 2 - fontMetrics().descent() - 1, 8);
    p.rotate(90);
    p.drawText(0, 0, caption_);
}

int text_width(const QString& table, const QString& column)
{
    // The first column whose name matches, whatever its case, decides. A closed database throws
    // from year_db().
    for (const db::Column& c : year_db().columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.type == db::Type::Text ? c.size : 0;
    return 0;
}

void limit_to_column(QLineEdit* box, const QString& table, const QString& column)
{
    if (const int width = text_width(table, column); width > 0)
        ui::limit_length(box, width);
}

}  // namespace students_window
