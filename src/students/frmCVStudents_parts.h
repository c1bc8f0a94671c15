// What the files of the students window share inside the window: placing a
// control in pixels or twips under its name, the window's name for the
// error reporter, and the open year database the window holds.
#pragma once

#include "platform/ui/activation.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "store/basCV.h"

#include <QEvent>
#include <QMouseEvent>
#include <QFont>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace students_window {

inline const char* const kModule = "frmCVStudents";

// The back colour of a result cell holding "X".
inline constexpr std::uint32_t kResultX = 0xA0A0FA;   // RGB(250,160,160)

// A combo box's shown text set without choosing an entry of its list, a
// stored text shown whole.
inline void show_text(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(-1);
    ui::show_whole(box, text);
    box->update();
}

// Sets a flag of the window (-1) for a block and clears it (0) on every way
// out of the block, an error included.
class FlagSet {
public:
    explicit FlagSet(std::int16_t& flag) : flag_(flag) { flag_ = -1; }
    ~FlagSet() { flag_ = 0; }
    FlagSet(const FlagSet&) = delete;
    FlagSet& operator=(const FlagSet&) = delete;

private:
    std::int16_t& flag_;
};

// The handle of a slide-out panel: a narrow strip in its own colour with its
// caption running down it; a click opens or closes the panel.
class HandleStrip : public QWidget {
public:
    HandleStrip(QWidget* parent, QString caption, std::uint32_t colour, std::function<void()> clicked,
                std::function<void()> moved = {});

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
    std::uint32_t colour_;
    std::function<void()> clicked_;
    std::function<void()> moved_;
};

// Empties a grid and lays it out afresh: one heading row, then rows - 1
// empty rows; the columns' headings and widths (twips) in order.
struct GridColumn {
    const char* heading;
    int width;
};
inline void lay_out_grid(ui::FlexGrid* g, std::initializer_list<GridColumn> columns, int rows)
{
    g->Clear();
    g->setCols(int(columns.size()));
    g->setRows(rows);
    int c = 0;
    for (const GridColumn& col : columns) {
        g->setTextMatrix(0, c, QString::fromLatin1(col.heading));
        g->setColWidth(c++, col.width);
    }
}

// The name of element i of a control array: "txtRelat_3" for txtRelat(3).
inline QString element(const char* name, int i) { return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i); }

// The bold heading font of the window's pages.
inline QFont heading_font()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

// The year database the window holds open while it is loaded.
inline db::Database& year_db()
{
    if (!basCV::dbYear)
        throw db::Error(db::errGeneral, QStringLiteral("The year database is not open."));
    return *basCV::dbYear;
}

// The width of a text column of the year database; 0 for a column that is
// not text or not there.
int text_width(const QString& table, const QString& column);

// Lets box take at most as many characters as that text column holds, so
// that what is typed is what is stored.
void limit_to_column(QLineEdit* box, const QString& table, const QString& column);

// Runs one procedure of the window under the error reporter: an error ends
// that procedure (reported), and the caller goes on.
template <class F>
bool run(const char* procedure, F&& body)
{
    return errors::guard(kModule, procedure, std::forward<F>(body));
}

}  // namespace students_window
