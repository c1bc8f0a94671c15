// What the files of the students window share inside the window: placing a
// control in pixels or twips under its name, the window's name for the
// error reporter, and the open year database the window holds.
#pragma once

#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "store/basCV.h"

#include <QEvent>
#include <QMouseEvent>
#include <QFont>
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace students_window {

inline const char* const kModule = "frmCVStudents";

// Names w and puts it at (left, top) with that width and height in pixels
// (the window and most of its pages measure in pixels).
template <class W>
W* at_px(W* w, const QString& name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(left, top, width, height);
    return w;
}

// The same in twips (the pages that measure in twips).
template <class W>
W* at_twips(W* w, const QString& name, int left, int top, int width, int height)
{
    return at_px(w, name, ui::px(left), ui::px(top), ui::px(width), ui::px(height));
}

// A combo box's shown text set without choosing an entry of its list.
inline void show_text(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(-1);
    box->setEditText(text);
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

// Runs one procedure of the window under the error reporter: an error ends
// that procedure (reported), and the caller goes on.
template <class F>
bool run(const char* procedure, F&& body)
{
    return errors::guard(kModule, procedure, std::forward<F>(body));
}

// Runs handler for each event of w that `wanted` picks out; the event then
// goes on to w as usual.
inline void on_event(QWidget* w, std::function<bool(QEvent*)> wanted, std::function<void()> handler)
{
    class Watcher : public QObject {
    public:
        Watcher(QWidget* w, std::function<bool(QEvent*)> p, std::function<void()> h)
            : QObject(w), wanted_(std::move(p)), handler_(std::move(h))
        {
            w->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (wanted_(e))
                handler_();
            return false;
        }

    private:
        std::function<bool(QEvent*)> wanted_;
        std::function<void()> handler_;
    };
    new Watcher(w, std::move(wanted), std::move(handler));
}

// Runs handler each time w changes size (its first showing included).
inline void on_resize(QWidget* w, std::function<void()> handler)
{
    on_event(w, [](QEvent* e) { return e->type() == QEvent::Resize; }, std::move(handler));
}

// Runs handler each time the left mouse button is released over w (a click
// on a label or a text box that has no click of its own).
inline void on_click(QWidget* w, std::function<void()> handler)
{
    on_event(
        w,
        [](QEvent* e) {
            return e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        },
        std::move(handler));
}

}  // namespace students_window
