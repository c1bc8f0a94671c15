// The slide-out student list panel at the window's left edge, the student
// finder and the class import.
#include "students/frmCVStudents.h"

#include "platform/ui/ui.h"
#include "students/frmCVStudents_parts.h"

#include <QMouseEvent>
#include <QPainter>

using namespace basCV;
using namespace students_window;

namespace {

// The panel's handle: a strip the height of the panel that opens and closes
// it.
class HandleStrip : public QWidget {
public:
    // Both callbacks must hold a function: they are called without a test, and calling an empty
    // std::function throws.
    HandleStrip(QWidget* parent, std::function<void()> clicked, std::function<void()> moved)
        : QWidget(parent), clicked_(std::move(clicked)), moved_(std::move(moved))
    {
        // Without mouse tracking Qt sends move events only while a button is held, and hovering
        // would never reach moved_.
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Students"));
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            clicked_();
    }
    // Runs for every movement over the strip, so the callback has to put up with being called many
    // times in a row.
    void mouseMoveEvent(QMouseEvent*) override { moved_(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ui::colour(0xFFFF80));
        p.setPen(Qt::darkGray);
        p.drawLine(width() - 1, 0, width() - 1, height());
        // The word "Students" running down the strip.
        p.setPen(Qt::black);
        // Moving comes before turning, so the offsets are still in the strip's own axes. After the
        // quarter turn the text runs downwards with the tops of its letters to the right, hence a
        // baseline left of the middle: in a strip 20 wide with a descent of 3 it lies at x = 6.
        p.translate(width() / 2 - fontMetrics().descent() - 1, 8);
        p.rotate(90);
        p.drawText(0, 0, QStringLiteral("Students  \u25B8"));
    }

private:
    std::function<void()> clicked_;
    std::function<void()> moved_;
};

}  // namespace

// The controls are placed for the open panel and simply cut off by its closed width of 20 pixels.
// The handle is made last so that it lies above the others.
void frmCVStudents::build_list_panel()
{
    // Closed at first: only the handle shows.
    Picture2 = at_px(new QWidget(this), QStringLiteral("Picture2"), 0, 0, 20, 580);
    Picture2->setAutoFillBackground(true);
    ui::set_back_colour(Picture2, ui::kButtonFace);
    lblKids = at_twips(new QLabel(QStringLiteral("Students :"), Picture2), QStringLiteral("lblKids"), 420, 150, 1560, 240);
    Label2 = at_twips(new QLabel(QStringLiteral("Look for :"), Picture2), QStringLiteral("Label2"), 2760, 180, 765, 240);
    txtSearch = at_twips(new QLineEdit(Picture2), QStringLiteral("txtSearch"), 3600, 150, 930, 315);
    cmdWhich[0] = at_twips(new QPushButton(QStringLiteral("From Corvale"), Picture2), QStringLiteral("cmdWhich_0"), 360,
                           555, 1290, 375);
    cmdWhich[1] = at_twips(new QPushButton(QStringLiteral("From MUSAC"), Picture2), QStringLiteral("cmdWhich_1"), 1755,
                           555, 1290, 375);
    cmdClass = at_twips(new QPushButton(QStringLiteral("By class"), Picture2), QStringLiteral("cmdClass"), 3150, 540, 1365,
                        390);
    vsfpickkids = at_twips(new ui::FlexGrid(Picture2), QStringLiteral("vsfpickkids"), 240, 1065, 4275, 7215);
    cmdLoad = at_twips(new QPushButton(QStringLiteral("Loading ...."), Picture2), QStringLiteral("cmdLoad"), 810, 4815, 3000,
                       465);
    // Lies over the middle of the grid, so it stays hidden until wanted.
    cmdLoad->hide();
    const char* const years[] = {"Year 9", "10", "11", "12", "13", "All years"};
    const int lefts[] = {360, 1260, 1860, 2445, 3090, 3720};
    const int widths[] = {840, 480, 480, 480, 495, 1200};
    for (int i = 0; i < 6; ++i) {
        chkYears[size_t(i)] = at_twips(new QCheckBox(QString::fromLatin1(years[i]), Picture2), element("chkYears", i),
                                       lefts[i], 8280, widths[i], 270);
        // Right to left puts the tick box after its caption.
        chkYears[size_t(i)]->setLayoutDirection(Qt::RightToLeft);
    }
    // Both callbacks go through run, so an error in them is reported there and does not escape
    // into Qt's event handling.
    Picture1 = new HandleStrip(
        Picture2, [this] { run("Picture1_Click", [&] { Picture1_Click(); }); },
        [this] { run("Picture1_MouseMove", [&] { Picture1_MouseMove(); }); });
    at_twips(Picture1, QStringLiteral("Picture1"), 0, 0, 300, 8700);
}

// ---------------------------------------------------------------- hooks

void frmCVStudents::Picture1_Click()
{
    // Opening takes the width from the grid: its left margin twice, its width and 60 pixels for
    // the handle. At 15 twips a pixel that is 2 * 16 + 285 + 60 = 377.
    if (!bListopen) {
        Picture2->resize(2 * vsfpickkids->x() + vsfpickkids->width() + 60, Picture2->height());
        bListopen = -1;
        Picture2->raise();
    } else {
        Picture2->resize(Picture1->width(), Picture2->height());
        bListopen = 0;
    }
    // Keeps the handle on the panel's right edge in both states: at 0 when closed, at 357 when
    // open to 377. It must follow the resize, as it reads the new width.
    Picture1->move(Picture2->width() - Picture1->width(), 0);
}

void frmCVStudents::Picture1_MouseMove()
{
    // Hovering only ever opens the panel, and only with bMouseover set. Once it is open, further
    // movements do nothing and closing takes a click.
    if (!bListopen && bMouseover)
        Picture1_Click();
}

void frmCVStudents::load_external_student(int) {}

void frmCVStudents::show_school_system_buttons()
{
    cmdWhich[0]->setText(QStringLiteral("From Corvale"));
    if (bExportlink) {
        cmdWhich[1]->setText(QStringLiteral("From Kamar/Edge"));
        cmdClass->setVisible(true);
    } else {
        // The path setting can also hold a fixed phrase in place of a path, and that counts as no
        // path, just like an empty one.
        cmdClass->setVisible(!sCMPath.isEmpty() && sCMPath != QLatin1String("Not using CM"));
    }
}
