// The "Courses" page of the students window and the student's costs: the
// student's courses, enrolling in a course and leaving it, the shown
// course's details, standards and other assessments, the cost items of a
// placement and of a course with their totals, and the "Costs summary" page.
// What needs no window (the reads and writes, the typed values, the cost
// items text) lies in student_courses.h and cost_items.h.
#include "students/frmCVStudents.h"

#include "config/frmCVAssessor.h"
#include "config/frmCVProvider.h"
#include "courses/frmCVSetcourses.h"
#include "platform/text/length.h"
#include "platform/ui/activation.h"
#include "platform/ui/focus.h"
#include "platform/ui/length_limit.h"
#include "students/courses/cost_items.h"
#include "students/frmCVStudents_parts.h"
#include "students/courses/student_courses.h"
#include "students/record/student_record.h"
#include "students/standards/placement_standards.h"

#include <QDate>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>

using namespace basCV;
using namespace students_window;

namespace {

constexpr std::uint32_t kStripYellow = 0x80FFFF;
constexpr int kStripWidth = 14;    // pixels
constexpr int kStripHeight = 158;
constexpr int kCourseCostsLeft = 7900;   // twips: the course cost grid's left edge, narrow
constexpr int kCourseCostsWidth = 7220;
constexpr int kWidenTwips = 200;
constexpr int kWidenPixels = 200;

// A cost grid row's origin, kept with the row: the cost it was read with,
// the date the grid filled in and the record it was read from, with whether
// that record ended with "~" (students::CostRowOrigin).
students::CostRowOrigin cost_row_origin(const ui::FlexGrid* g, int row)
{
    const QStringList kept = g->RowData(row).toStringList();
    return {kept.value(0), kept.value(1), kept.value(2), kept.value(3) != QLatin1String("open")};
}

void set_cost_row_origin(ui::FlexGrid* g, int row, const students::CostRowOrigin& origin)
{
    g->setRowData(row, QStringList{origin.storedCost, origin.filledDate, origin.record,
                                   origin.closed ? QString() : QStringLiteral("open")});
}

// A cost grid's rows under its headings, each with its origin.
struct CostRows {
    std::vector<students::CostItem> items;
    std::vector<students::CostRowOrigin> origins;
};
CostRows cost_rows(const ui::FlexGrid* g)
{
    CostRows out;
    for (int r = 1; r < g->Rows(); ++r) {
        students::CostItem item;
        for (int c = 0; c < 7 && c < g->Cols(); ++c)
            item[size_t(c)] = g->TextMatrix(r, c);
        out.items.push_back(item);
        out.origins.push_back(cost_row_origin(g, r));
    }
    return out;
}

// A strip's picture: light yellow with a column of marks.
QPixmap strip_picture(QChar mark)
{
    QPixmap p(kStripWidth, kStripHeight);
    p.fill(ui::colour(kStripYellow));
    QPainter g(&p);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::black);
    for (int y = 4; y + 14 <= kStripHeight; y += 16)
        g.drawText(QRect(0, y, kStripWidth, 14), Qt::AlignCenter, QString(mark));
    return p;
}

struct PathwayCaption {
    const char* caption;
    std::uint32_t colour;
    int left;     // twips
    int width;
};
// Label23(0) lies on the place of Label23(1).
const PathwayCaption kPathways[7] = {
    {"No linked standards found", 0xFFFFFF, 1200, 2300},  {"Construction & Infrastructure", 0xD4E3F7, 1200, 2300},
    {"Creative Industries", 0x9FF9FF, 3560, 1800},        {"Manufacturing & Technology", 0xCCCAF4, 5420, 2300},
    {"Primary Industries", 0xD1F4E6, 7780, 1800},         {"Service Industries", 0xF4F0CC, 9640, 1800},
    {"Social & Comunity Services", 0xEEE2E2, 11500, 2300},
};

const QString kCostTypes =
    QStringLiteral("Other|Transport|Assessment|Equipment|Resources|Coordadmin|Coord|Admin|Broker|Promotion|Capital|Relief|");

// A hide setting holds when it reads as the number 1 by the rule the
// configuration window ticks its box by ("1" or "1.0", not "yes", "1.5" or "2").
bool hide_setting(const char* key) { return setting_is_one(get_global_default(QString::fromLatin1(key))); }

void costs_changed() { save_global_detail(QStringLiteral("Costs changed"), QStringLiteral("True")); }
void costs_changed(db::Database& d) { save_global_detail(d, QStringLiteral("Costs changed"), QStringLiteral("True")); }

// A cell's value and the mark that costs changed: both stored or neither.
template <class Write>
void write_with_costs_mark(Write&& write)
{
    db::Database& d = year_db();
    db::Transaction tx(d);
    write();
    costs_changed(d);
    tx.commit();
}

// The date columns of the course standards grid and the table columns they fill.
int unit_date_column(int col)
{
    switch (col) {
    case 11: return 10;
    case 12: return 11;
    case 13: return 12;
    case 15: return 14;
    case 16: return 15;
    default: return -1;
    }
}
bool unit_editor_column(int col) { return col == 5 || col == 7 || unit_date_column(col) >= 0; }

// A stored cost: the formatted amount, or nothing for an empty cell.
db::Value stored_cost(const QString& cell)
{
    if (cell.isEmpty())
        return {};
    return db::Value(whole_amount(cell).value_or(db::Currency{}));
}

template <size_t N>
void put_row(ui::FlexGrid* g, int row, const std::array<QString, N>& cells)
{
    for (int c = 0; c < int(N) && c < g->Cols(); ++c)
        g->setTextMatrix(row, c, cells[size_t(c)]);
}

// The grid's cell toggled between "Yes" and "No": an empty cell or one
// reading "no" in any letters becomes "Yes", anything else "No".
QString toggled(const QString& cell)
{
    return cell.isEmpty() || cell.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Yes")
                                                                                        : QStringLiteral("No");
}

}  // namespace

// ================================================================ building

void frmCVStudents::build_courses_page()
{
    QWidget* page = picstudent[1];
    auto label = [](const QString& text, QWidget* in, const QString& name, int left, int top, int width,
                    int height = 255) { return ui::placed(new QLabel(text, in), name, left, top, width, height); };
    QFont bold = font();
    bold.setBold(true);

    lbl14_0 = label(QStringLiteral("Courses attended"), page, QStringLiteral("lbl14_0"), 120, 90, 2300, 300);
    lbl14_0->setFont(heading_font());
    lblPlacements =
        label(QStringLiteral("This student also has 0 placements"), page, QStringLiteral("lblPlacements"), 2600, 120, 3000);
    Label29 = label(QStringLiteral("Add a course"), page, QStringLiteral("Label29"), 6000, 120, 1100);
    Label29->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbCourses = ui::placed(new QComboBox(page), QStringLiteral("cmbCourses"), 7200, 75, 4800, 330);
    cmbCourses->setEditable(true);
    cmbCourses->setInsertPolicy(QComboBox::NoInsert);
    cmbCourses->setMaxVisibleItems(20);
    cmdSetupcourses = ui::placed(new QPushButton(QStringLiteral("Specify Courses"), page),
                               QStringLiteral("cmdSetupcourses"), 13320, 60, 1800, 360);
    ui::set_back_colour(cmdSetupcourses, 0xC0FFC0);

    vsfCourses = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfCourses"), 120, 480, 15000, 1800);
    vsfCourses->setSelectionMode(ui::FlexGrid::flexSelectionByRow);

    // ------------------------------------------------------------ course details
    Label30[0] = label(QStringLiteral("Course details"), page, element("Label30", 0), 120, 2400, 2000);
    Label30[0]->setFont(bold);
    const struct {
        int index;
        const char* caption;
        int left, top, width;
    } captions[] = {{0, "Title", 120, 2730, 1300},       {4, "Start date", 120, 3090, 1300},
                    {5, "End date", 120, 3450, 1300},    {10, "Course cost", 120, 3810, 1300},
                    {6, "Duration", 3000, 3090, 1400},   {7, "Times note", 3000, 3450, 1400},
                    {11, "Attached to placement", 3000, 3810, 1700}, {1, "Provider", 120, 4170, 1300}};
    for (const auto& c : captions)
        Label31[size_t(c.index)] =
            label(QString::fromLatin1(c.caption), page, element("Label31", c.index), c.left, c.top, c.width);
    label32[0] = label(QString(), page, element("label32", 0), 1450, 2730, 6200);
    label32[0]->setFont(bold);
    label32[1] = label(QString(), page, element("label32", 1), 1450, 4170, 2900, 660);
    label32[1]->setWordWrap(true);
    label32[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label32[2] = label(QString(), page, element("label32", 2), 1450, 4830, 1000);
    label32[2]->hide();
    const struct {
        int left, top, width, length;
    } boxes[] = {{1450, 3060, 1400, 20}, {1450, 3420, 1400, 20}, {4450, 3060, 3200, 50}, {4450, 3420, 3200, 255},
                 {1450, 3780, 1400, 20}};
    for (int i = 0; i < 5; ++i) {
        txtCourse[size_t(i)] = ui::placed(new QLineEdit(page), element("txtCourse", i), boxes[i].left, boxes[i].top,
                                        boxes[i].width, 315);
        ui::limit_length(txtCourse[size_t(i)], boxes[i].length);
    }
    cmbAttachment = ui::placed(new QComboBox(page), QStringLiteral("cmbAttachment"), 4750, 3780, 2900, 330);
    cmbAttachment->setEditable(true);
    cmbAttachment->setInsertPolicy(QComboBox::NoInsert);
    ui::limit_length(cmbAttachment, 50);
    Command11 = ui::placed(new QPushButton(QStringLiteral("Display Provider Details"), page), QStringLiteral("Command11"),
                         4450, 4170, 2400, 360);

    // ------------------------------------------------------------ the course's cost items
    Label16[1] = label(QStringLiteral("Student course costs"), page, element("Label16", 1), kCourseCostsLeft, 2400, 2500);
    Label16[1]->setFont(bold);
    vsfStudentcosts[1] = ui::placed(new ui::FlexGrid(page), element("vsfStudentcosts", 1), kCourseCostsLeft, 2700,
                                  kCourseCostsWidth, 1800);
    picArrows[0] = new QLabel(page);
    picArrows[0]->setObjectName(element("picArrows", 0));
    picArrows[0]->setPixmap(strip_picture(QLatin1Char('<')));
    picArrows[1] = new QLabel(page);
    picArrows[1]->setObjectName(element("picArrows", 1));
    picArrows[1]->setPixmap(strip_picture(QLatin1Char('>')));
    for (QLabel* a : picArrows)
        a->hide();
    picCost1 = new QLabel(page);
    picCost1->setObjectName(QStringLiteral("picCost1"));
    Label18[1] = label(QStringLiteral("Total of all course costs"), page, element("Label18", 1), 10700, 4590, 2200);
    Label18[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblStudentCosts[1] = label(QString(), page, element("lblStudentCosts", 1), 13000, 4560, 1300, 300);

    // ------------------------------------------------------------ standards and other assessments
    // The captions as high as the room down to their grids: the layout puts
    // each grid 5 twips below its caption.
    Label30[2] = label(QStringLiteral("Course unit standards"), page, element("Label30", 2), 120, 4980, 2500, 355);
    Label30[2]->setFont(bold);
    Label40[0] = label(QStringLiteral("To adjust standards edit the course definition (via button at top right above)"),
                       page, element("Label40", 0), 2700, 4980, 6600);
    Command13 = ui::placed(new QPushButton(QStringLiteral("Reattach all course standards"), page),
                         QStringLiteral("Command13"), 12320, 4920, 2800, 360);
    vsfStudentcourseunits = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfStudentcourseunits"), 120, 5340,
                                     15000, 2200);
    Label30[3] = label(QStringLiteral("Course other assessments"), page, element("Label30", 3), 120, 7650, 2500, 325);
    Label30[3]->setFont(bold);
    Label40[1] = label(QStringLiteral("To adjust assessments edit the course definition (via button at top right above)"),
                       page, element("Label40", 1), 2700, 7650, 6800);
    vsfStudentcourseothers = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfStudentcourseothers"), 120, 7980,
                                      9400, 1560);

    // ------------------------------------------------------------ pathways and removal
    cmdDeletecourse = ui::placed(new QPushButton(QStringLiteral("Delete this course from this student"), page),
                               QStringLiteral("cmdDeletecourse"), 120, 10000, 3400, 390);
    const int pathwaysTop = 10000 - 300;
    Label14_15 = label(QStringLiteral("Pathways :"), page, QStringLiteral("Label14_15"), 120, pathwaysTop, 1000);
    QFont pathwaysFont(QStringLiteral("Tahoma"));
    pathwaysFont.setPointSizeF(8.25);
    pathwaysFont.setBold(true);
    Label14_15->setFont(pathwaysFont);
    for (int i = 0; i < 7; ++i) {
        const PathwayCaption& p = kPathways[i];
        QLabel* l = label(QString::fromLatin1(p.caption), page, element("Label23", i), p.left, pathwaysTop - 30,
                          p.width, 285);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        ui::set_back_colour(l, p.colour);
        Label23[size_t(i)] = l;
    }

    // The course-forms panel: nothing shows it.
    Picture5 = ui::placed(new QWidget(page), QStringLiteral("Picture5"), 9700, 7650, 5400, 1900);
    Label42 = label(QStringLiteral("There are, currently, no forms which must be signed for courses. If and when such "
                                   "forms should become necessary, they will be added to this screen."),
                    Picture5, QStringLiteral("Label42"), 120, 120, 4800, 1000);
    Label42->setWordWrap(true);
    cmdClosecourses =
        ui::placed(new QPushButton(QStringLiteral("Close"), Picture5), QStringLiteral("cmdClosecourses"), 3900, 1300, 1100, 360);
    Picture6 = ui::placed(new QWidget(Picture5), QStringLiteral("Picture6"), 5100, 0, 300, 1900);
    Picture5->hide();

    // ------------------------------------------------------------ on the Placements page
    QWidget* placements = picstudent[0];
    lblCourses = ui::placed_px(new QLabel(QStringLiteral("This student also has 0 courses"), placements),
                       QStringLiteral("lblCourses"), vsfPlacements->x(), vsfPlacements->geometry().bottom() + 2, 300, 17);
    // The placement's cost grid and total, where the Placements page has
    // not made its own.
    if (!vsfStudentcosts[0])
        vsfStudentcosts[0] = ui::placed_px(new ui::FlexGrid(vsiPlacement->widget(0)), element("vsfStudentcosts", 0), 0, 0,
                                   vsiPlacement->width() - 6, vsiPlacement->height() - 30);
    if (!lblStudentCosts[0])
        lblStudentCosts[0] = ui::placed_px(new QLabel(placements), element("lblStudentCosts", 0), vsiPlacement->geometry().right() - 90,
                                   vsiPlacement->geometry().bottom() + 4, 90, 17);
    picCost0 = new QLabel(placements);
    picCost0->setObjectName(QStringLiteral("picCost0"));

    for (QLabel* total : lblStudentCosts) {
        total->setAutoFillBackground(true);
        ui::set_back_colour(total, 0xFFFFFF);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setFrameShape(QFrame::Box);
    }
    for (QLabel* strip : {picCost0, picCost1}) {
        strip->setAutoFillBackground(true);
        ui::set_back_colour(strip, kStripYellow);
        strip->setCursor(Qt::PointingHandCursor);
        strip->setPixmap(picArrows[0]->pixmap());
    }
    picCost0->setGeometry(vsiPlacement->x() - kStripWidth, vsiPlacement->y() + 24, kStripWidth, kStripHeight);
    // The course's strip no taller than its grid, clear of the total below.
    picCost1->setGeometry(ui::px(kCourseCostsLeft) - kStripWidth, ui::px(2700), kStripWidth,
                          std::min(kStripHeight, vsfStudentcosts[1]->height()));
    picCost0->raise();

    build_costs_summary_page();
    wire_courses_page();
}

void frmCVStudents::build_costs_summary_page()
{
    QWidget* page = picstudent[3];
    lbl14_5 = ui::placed(new QLabel(QStringLiteral("Student  has incurred the following costs"), page),
                       QStringLiteral("lbl14_5"), 120, 120, 12000, 300);
    lbl14_5->setFont(heading_font());
    vsfCostsummary = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfCostsummary"), 120, 540, 8100, 9600);
}

void frmCVStudents::wire_courses_page()
{
    connect(cmdSetupcourses, &QPushButton::clicked, this, [this] { cmdSetupcourses_Click(); });
    connect(vsfCourses, &ui::FlexGrid::Click, this, [this] { vsfCourses_Click(); });
    connect(vsfCourses, &ui::FlexGrid::MouseMove, this,
            [this](int b, int s, float x, float y) { vsfCourses_MouseMove(b, s, x, y); });
    connect(cmbCourses, &QComboBox::activated, this, [this](int) { cmbCourses_Click(); });
    ui::on_lost_focus(cmbAttachment, [this] { cmbAttachment_LostFocus(); });
    connect(cmdDeletecourse, &QPushButton::clicked, this, [this] { cmdDeletecourse_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    ui::on_click(picCost0, [this] { picCost0_Click(); });
    ui::on_click(picCost1, [this] { picCost1_Click(); });
    for (int i = 0; i < 2; ++i)
        ui::on_click(lblStudentCosts[size_t(i)], [this, i] { lblStudentCosts_Click(i); });

    for (int i = 0; i < 5; ++i) {
        QLineEdit* box = txtCourse[size_t(i)];
        ui::on_got_focus(box, [this, i] { txtCourse_GotFocus(i); });
        ui::on_lost_focus(box, [this, i] { txtCourse_LostFocus(i); });
        // A click into a box whose entering the file refused enters it
        // again: it takes typing from then on.
        ui::on_event(
            box, [](QEvent* e) { return e->type() == QEvent::MouseButtonPress; },
            [this, i] {
                if (refusedCourseBox_ == i) {
                    refusedCourseBox_ = -1;
                    txtCourse[size_t(i)]->setReadOnly(false);
                }
            });
        // Up to the box above, Down and Enter to the one below.
        ui::walk_keys(box, i > 0 ? txtCourse[size_t(i - 1)] : nullptr, i < 4 ? txtCourse[size_t(i + 1)] : nullptr);
    }

    ui::FlexGrid* u = vsfStudentcourseunits;
    connect(u, &ui::FlexGrid::BeforeEdit, this,
            [this](int r, int c, bool& cancel) { vsfStudentcourseunits_BeforeEdit(r, c, cancel); });
    connect(u, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfStudentcourseunits_AfterEdit(r, c); });
    connect(u, &ui::FlexGrid::EnterCell, this, [this] { vsfStudentcourseunits_EnterCell(); });
    connect(u, &ui::FlexGrid::Click, this, [this] { vsfStudentcourseunits_Click(); });
    connect(u, &ui::FlexGrid::MouseDown, this,
            [this](int b, int s, float x, float y) { vsfStudentcourseunits_MouseDown(b, s, x, y); });
    connect(u, &ui::FlexGrid::MouseMove, this,
            [this](int b, int s, float x, float y) { vsfStudentcourseunits_MouseMove(b, s, x, y); });

    ui::FlexGrid* o = vsfStudentcourseothers;
    connect(o, &ui::FlexGrid::BeforeEdit, this,
            [this](int r, int c, bool& cancel) { vsfStudentcourseothers_BeforeEdit(r, c, cancel); });
    connect(o, &ui::FlexGrid::AfterEdit, this, [this](int r, int c) { vsfStudentcourseothers_AfterEdit(r, c); });
    connect(o, &ui::FlexGrid::EnterCell, this, [this] { vsfStudentcourseothers_EnterCell(); });
    connect(o, &ui::FlexGrid::Click, this, [this] { vsfStudentcourseothers_Click(); });
    connect(o, &ui::FlexGrid::MouseDown, this,
            [this](int b, int s, float x, float y) { vsfStudentcourseothers_MouseDown(b, s, x, y); });

    for (int i = 0; i < 2; ++i) {
        ui::FlexGrid* g = vsfStudentcosts[size_t(i)];
        connect(g, &ui::FlexGrid::BeforeEdit, this,
                [this, i](int r, int c, bool& cancel) { vsfStudentcosts_BeforeEdit(i, r, c, cancel); });
        connect(g, &ui::FlexGrid::AfterEdit, this, [this, i](int r, int c) { vsfStudentcosts_AfterEdit(i, r, c); });
        connect(g, &ui::FlexGrid::Click, this, [this, i] { vsfStudentcosts_Click(i); });
        connect(g, &ui::FlexGrid::MouseDown, this,
                [this, i](int b, int s, float x, float y) { vsfStudentcosts_MouseDown(i, b, s, x, y); });
        connect(g, &ui::FlexGrid::LostFocus, this, [this, i] { vsfStudentcosts_LostFocus(i); });
    }
}

// ================================================================ grids laid out

void frmCVStudents::setup_vsfcourses()
{
    // Both course grids: the same ten columns, "ID" and "Course ID" hidden.
    const char* const headings[] = {"ID",       "Course",  "Start date", "End date", "Duration",
                                    "Provider", "Contact", "Phone",      "Cell",     "Course ID"};
    const int widths[] = {0, 1200, 1000, 1000, 800, 1400, 1400, 1000, 800, 0};
    for (ui::FlexGrid* g : {vsfCourses, vsfCoursesO}) {
        g->Clear();
        g->setCols(10);
        g->setRows(1);
        for (int c = 0; c < 10; ++c) {
            g->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
            g->setColWidth(c, widths[c]);
        }
    }
}

void frmCVStudents::setup_vsfStudentcosts(int Index)
{
    ui::FlexGrid* g = vsfStudentcosts[size_t(Index)];
    if (!g)
        return;
    const char* const headings[] = {"Date", "Description", "Cost", "Centre", "Order No", "Paid", "Inv No"};
    const int widths[2][7] = {{1000, 1900, 900, 1000, 1000, 600, 1000}, {1000, 1400, 900, 800, 1000, 600, 1000}};
    costShown_[size_t(Index)].clear();
    g->Clear();
    g->setCols(7);
    for (int c = 0; c < 7; ++c) {
        g->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
        g->setColWidth(c, widths[Index][c]);
    }
    g->setRows(15);
    g->setEditable(true);
    if (hide_setting("Hide cost columns"))
        for (int c = 4; c <= 6; ++c)
            g->setColWidth(c, 0);
}

void frmCVStudents::setup_vsfstudentcourseunits()
{
    ui::FlexGrid* g = vsfStudentcourseunits;
    const char* const headings[] = {"Unit",          "Version",   "Title",     "Level",
                                    "Credits",       "Result",    "Assessor",  "Cost",
                                    "Order No",      "Paid",      "Inv No",    "Date Given",
                                    "Completion Due date", "Sent for Marking date", "Completed", "Resubmission date",
                                    "Resent date"};
    // The date columns' widths let each heading show whole in Tahoma 8.25.
    const int widths[] = {900, 700, 1800, 900, 900, 900, 1400, 900, 1000, 600, 1000, 1100, 1600, 1650, 850, 1450, 1100};
    g->Clear();
    g->setRows(1);
    g->setCols(17);
    for (int c = 0; c < 17; ++c) {
        g->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
        g->setColWidth(c, widths[c]);
    }
    g->setColAlignment(7, ui::FlexGrid::flexAlignLeftCenter);
    g->setFixedCols(5);
    g->setEditable(true);
    // Order and invoice numbers and dates fill columns of ten characters.
    for (int c : {8, 10, 11, 12, 13, 15, 16})
        g->setColMaxLength(c, 10);
    if (hide_setting("Hide cost columns"))
        for (int c = 8; c <= 10; ++c)
            g->setColWidth(c, 0);
    if (hide_setting("Hide date columns"))
        for (int c = 11; c <= 16; ++c)
            g->setColWidth(c, 0);
}

void frmCVStudents::setup_vsfstudentcourseothers()
{
    ui::FlexGrid* g = vsfStudentcourseothers;
    const char* const headings[] = {"Outcome", "Abbreviation", "Result", "Cost", "Order No", "Paid", "Inv No"};
    const int widths[] = {2900, 1700, 900, 900, 1000, 600, 1000};
    g->Clear();
    g->setRows(1);
    g->setCols(7);
    for (int c = 0; c < 7; ++c) {
        g->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
        g->setColWidth(c, widths[c]);
    }
    g->setColAlignment(3, ui::FlexGrid::flexAlignLeftCenter);
    g->setFixedCols(2);
    g->setEditable(true);
    g->setColMaxLength(4, 10);
    g->setColMaxLength(6, 10);
    if (hide_setting("Hide cost columns"))
        for (int c = 4; c <= 6; ++c)
            g->setColWidth(c, 0);
}

void frmCVStudents::setup_vsfcostsummary()
{
    ui::FlexGrid* g = vsfCostsummary;
    const char* const headings[] = {"Placement / course", "Date", "Description", "Cost", "Total cost"};
    const int widths[] = {2000, 1200, 2000, 1200, 1200};
    g->Clear();
    g->setCols(5);
    for (int c = 0; c < 5; ++c) {
        g->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
        g->setColWidth(c, widths[c]);
    }
    g->setColAlignment(3, ui::FlexGrid::flexAlignRightCenter);
    g->setColAlignment(4, ui::FlexGrid::flexAlignRightCenter);
    g->setRows(1);
}

// ================================================================ the course list

void frmCVStudents::load_current_courses()
{
    cmbCourses->clear();
    auto rs = year_db().openRecordset(QStringLiteral("Select * from [Courses] order by [Course]"));
    for (; !rs->eof(); rs->moveNext())
        cmbCourses->addItem(rs->field(1).text(), QVariant::fromValue<qlonglong>(rs->field(0).longOr(0)));
    cmbCourses->setCurrentIndex(-1);
}

void frmCVStudents::show_course_count()
{
    // The grid holds one row per course below its heading row.
    const int count = std::max(vsfCourses->Rows() - 1, 0);
    lblCourses->setText(QStringLiteral("This student also has ") + QString::number(count) + QStringLiteral(" courses"));
}

void frmCVStudents::display_courses()
{
    setup_vsfcourses();
    if (lCurrstudent >= 1) {
        for (const students::CourseGridRow& row : students::student_course_rows(year_db(), lCurrstudent))
            for (ui::FlexGrid* g : {vsfCourses, vsfCoursesO})
                put_row(g, g->AddItem(), row);
    }
    lCurrcourse = 0;
    show_course_count();
    for (ui::FlexGrid* g : {vsfCoursesO, vsfCourses}) {
        g->setRow(-1);
        g->setCol(-1);
    }
}

int frmCVStudents::shown_course_row() const
{
    if (lCurrcourse <= 0)
        return 0;
    for (int r = 1; r < vsfCourses->Rows(); ++r)
        if (basCV::key(vsfCourses->TextMatrix(r, 9)) == lCurrcourse)
            return r;
    return 0;
}

void frmCVStudents::vsfCourses_Click()
{
    const int row = vsfCourses->MouseRow();
    bLoadingcourse = -1;
    // A course that could not be read (told) leaves the panels on the course
    // they showed, and the grid's current row goes back to it.
    if (!run("vsfCourses_Click", [&] { display_course(row); }))
        vsfCourses->setRow(iCurrcourserow > 0 && iCurrcourserow < vsfCourses->Rows() ? iCurrcourserow : -1);
    bLoadingcourse = 0;
}

void frmCVStudents::vsfCourses_MouseMove(int, int, float, float)
{
    const int row = vsfCourses->MouseRow();
    const int col = vsfCourses->MouseCol();
    vsfCourses->setToolTipText(row > 0 && col >= 0 ? vsfCourses->TextMatrix(row, col) : QString());
}

namespace {

// The students window as the course window calls it back on closing.
class StudentsCaller : public courses::CourseWindowCaller {
public:
    explicit StudentsCaller(frmCVStudents* w) : w_(w) {}
    void display_student(std::int64_t id) override { w_->display_student(id); }
    void display_courses() override { w_->display_courses(); }
    void show_courses_tab() override { w_->show_tab(2); }
    void display_course(int row) override { w_->display_course(row); }
    // The course grid's column 0 holds the key of the student's course.
    std::int64_t course_key(int row) override
    {
        return row >= 1 && row < w_->vsfCourses->Rows() ? basCV::key(w_->vsfCourses->TextMatrix(row, 0)) : 0;
    }
    int course_row(std::int64_t key) override
    {
        for (int r = 1; r < w_->vsfCourses->Rows(); ++r)
            if (basCV::key(w_->vsfCourses->TextMatrix(r, 0)) == key)
                return r;
        return 0;
    }

private:
    frmCVStudents* w_;
};

}  // namespace

// The course window, modal over this one, for the current student and
// course row, which it shows again on closing; sOldprovider is the provider
// name remembered when a provider edit began. Its closing shows a stored
// student afresh from the file: edits of the student's own fields are
// offered for saving first, and a refused save opens nothing. A student not
// stored yet is not shown again, and keeps what was typed.
void frmCVStudents::cmdSetupcourses_Click()
{
    // The student is shown afresh at the end: the edits of the placement
    // shown, its learning plan's among them, are offered for saving too.
    if (lCurrstudent >= 1 && (!settle_placement() || !offer_to_save()))
        return;
    StudentsCaller caller(this);
    frmCVSetcourses w(this, &caller);
    w.sProvin = sOldprovider;
    w.lcurrid = lCurrstudent;
    w.iCourserow = iCurrcourserow;
    // A window that could not read the year file (told once) is not shown,
    // and one that could not read it at its closing leaves this window as it
    // stands.
    if (w.year_lost())
        return;
    w.exec();
    if (w.year_lost())
        return;
    // Courses made, renamed or deleted in the window are offered at once.
    const QString shown = cmbCourses->currentText();
    run("load_current_courses", [&] { load_current_courses(); });
    show_text(cmbCourses, shown);
    show_course_pathways();
}

// ================================================================ showing and clearing a course

void frmCVStudents::clear_course(int iWhich)
{
    if (iWhich == 0) {
        cmbCourses->setCurrentIndex(-1);
        cmbCourses->setEditText(QStringLiteral("Select a course"));
        cmbCourses->update();
    }
    for (QLineEdit* box : txtCourse)
        box->clear();
    courseCostStored_.clear();
    shownCourse_.clear();
    for (QLabel* l : label32)
        l->clear();
    clear_course_vps();
    // The course's total goes with its grids; the placement's stays beside
    // the placement still shown.
    if (lblStudentCosts[1])
        lblStudentCosts[1]->clear();
    setup_vsfStudentcosts(1);
    setup_vsfstudentcourseunits();
    setup_vsfstudentcourseothers();
    lCurrcourse = -999;
}

void frmCVStudents::display_course(int iRow)
{
    // A row beyond the grid, or one naming no course, shows none. A course
    // is known by its hidden Course ID, whatever its dates hold.
    const bool inGrid = iRow >= 1 && iRow < vsfCourses->Rows();
    const auto course = inGrid ? basCV::key(vsfCourses->TextMatrix(iRow, 9)) : 0;
    // The course is read before the panels change, and the rest of the
    // showing reads within the same read of the file: a year file out of
    // reach is told once and leaves the panels on the course they showed.
    std::optional<db::ReadScope> oneRead;
    students::ShownCourse shown;
    if (course > 0) {
        oneRead.emplace(year_db());
        shown = students::read_student_course(year_db(), lCurrstudent, course);
    }

    clear_course(0);
    iCurrcourserow = iRow;
    setup_vsfstudentcourseunits();
    setup_vsfstudentcourseothers();
    clear_course_vps();
    if (course <= 0)
        return;
    lCurrcourse = course;
    lCurrstudentcourse = basCV::key(vsfCourses->TextMatrix(iRow, 0));

    if (shown.found) {
        for (int i = 0; i < 5; ++i) {
            ui::show_whole(txtCourse[size_t(i)], shown.details[size_t(i)]);
            shownCourse_.shown(4 + i, i == 4 ? shown.storedCost : shown.details[size_t(i)], {txtCourse[size_t(i)]});
        }
        courseCostStored_ = shown.storedCost;
        ui::show_whole(cmbAttachment, shown.attachment);
        shownCourse_.shown(9, shown.storedAttachment, {cmbAttachment});
        if (shown.courseFound) {
            label32[0]->setText(shown.title);
            label32[1]->setText(shown.provider);
            label32[2]->setText(shown.code);
        }
        show_cost_items(1, shown.costs);
    }

    // The standards in the order of their numbers.
    std::vector<students::CourseUnitRow> units = shown.units;
    std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) {
        return ui::FlexGrid::leading_number(a[0]) < ui::FlexGrid::leading_number(b[0]);
    });
    for (const students::CourseUnitRow& row : units)
        put_row(vsfStudentcourseunits, vsfStudentcourseunits->AddItem(), row);
    vsfStudentcourseunits->setRow(-1);
    vsfStudentcourseunits->setCol(-1);
    show_course_pathways();

    for (const students::CourseOtherRow& row : shown.others)
        put_row(vsfStudentcourseothers, vsfStudentcourseothers->AddItem(), row);
    vsfStudentcourseothers->setRow(-1);
    vsfStudentcourseothers->setCol(-1);
    total_costs(1);
}

// ================================================================ pathway labels

void frmCVStudents::clear_course_vps()
{
    Label23[0]->show();
    for (int i = 1; i < 7; ++i)
        Label23[size_t(i)]->hide();
}

void frmCVStudents::show_course_pathways()
{
    ui::FlexGrid* g = vsfStudentcourseunits;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString unit = g->TextMatrix(r, 0);
        if (unit.isEmpty() || g->TextMatrix(r, 5) == QLatin1String("X"))
            continue;
        const auto line = std::find_if(sVpstable.begin(), sVpstable.end(),
                                       [&](const std::array<QString, 2>& v) { return v[0] == unit; });
        if (line == sVpstable.end())
            continue;
        const QString& flags = (*line)[1];
        // Only a "1" marks its pathway here (the placement's labels take
        // any character but a blank).
        for (int k = 1; k <= 6 && k <= flags.size(); ++k) {
            if (flags[k - 1] != QLatin1Char('1'))
                continue;
            Label23[0]->hide();
            Label23[size_t(k)]->show();
        }
    }
}

// ================================================================ enrolling and leaving

void frmCVStudents::cmbCourses_Click()
{
    const int chosen = cmbCourses->currentIndex();
    if (chosen < 0 || view_only())
        return;
    if (lCurrstudent < 1) {
        ui::MsgBox(QStringLiteral("Please save this student before adding a course"));
        return;
    }
    bLoadingcourse = -1;
    run("cmbCourses_Click", [&] {
        const auto course = std::int64_t(cmbCourses->itemData(chosen).toLongLong());
        const students::Enrolment e =
            students::enrol_student(year_db(), lCurrstudent, course, sLogon,
                                    students::audit_student(txtName->text(), txtFirstnames->text()));
        // Emptied once the file has answered: a failed enrolment leaves the
        // course shown that the file holds.
        clear_course(1);
        if (e.outcome == students::Enrolment::Outcome::AlreadyTaking) {
            ui::MsgBox(QStringLiteral("This student is already taking this course"));
            return;
        }
        if (e.outcome == students::Enrolment::Outcome::NoCourse) {
            ui::MsgBox(QStringLiteral("This course is no longer defined. Please choose another one."));
            return;
        }
        // The first row that holds no course, else a new one, in both grids.
        int r = 1;
        while (r < vsfCourses->Rows() && !vsfCourses->TextMatrix(r, 9).isEmpty())
            ++r;
        if (r >= vsfCourses->Rows())
            vsfCourses->setRows(r + 1);
        if (vsfCoursesO->Rows() < r + 1)
            vsfCoursesO->setRows(r + 1);
        put_row(vsfCourses, r, e.row);
        students::CourseGridRow overview = e.row;
        overview[0] = QStringLiteral("0");
        put_row(vsfCoursesO, r, overview);
        show_course_count();
        vsfCourses->setRow(r);
        vsfCoursesO->setRow(r);
        label32[0]->setText(e.title);
        label32[1]->setText(e.provider);
        for (int i = 0; i < 5; ++i) {
            ui::show_whole(txtCourse[size_t(i)], e.details[size_t(i)]);
            shownCourse_.shown(4 + i, e.details[size_t(i)], {txtCourse[size_t(i)]});
        }
        courseCostStored_ = e.details[4];
        // The new course is attached to no placement yet.
        cmbAttachment->setEditText(QString());
        shownCourse_.shown(9, db::Value(), {cmbAttachment});
        lCurrstudentcourse = e.studentCourse;
        lCurrcourse = course;

        vsfStudentcourseunits->setRows(1);
        for (const students::CourseUnitRow& row : e.units)
            put_row(vsfStudentcourseunits, vsfStudentcourseunits->AddItem(), row);
        vsfStudentcourseunits->setRow(-1);
        vsfStudentcourseunits->setCol(-1);
        vsfStudentcourseothers->setRows(1);
        for (const students::CourseOtherRow& row : e.others)
            put_row(vsfStudentcourseothers, vsfStudentcourseothers->AddItem(), row);
        total_costs(1);
        vsfStudentcourseothers->setRow(-1);
        vsfStudentcourseothers->setCol(-1);
        if (!e.notCarried.isEmpty())
            ui::MsgBox(QStringLiteral("The student is enrolled. These costs of the course are not amounts, and were "
                                      "not carried (the student's cost is left empty):\r") +
                       e.notCarried.join(QStringLiteral("\r")));
    });
    bLoadingcourse = 0;
}

void frmCVStudents::cmbAttachment_LostFocus()
{
    if (lCurrstudent <= 0 || lCurrcourse <= 0 || view_only())
        return;
    // Left as it was shown, the attachment stays as the file holds it (a
    // course attached to nothing keeps its empty value).
    if (!shownCourse_.changed(9))
        return;
    const QString title = text::left(cmbAttachment->currentText(), 50);
    run("cmbAttachment_LostFocus", [&] {
        if (students::store_attachment(year_db(), lCurrstudent, lCurrcourse, title))
            shownCourse_.shown(9, title, {cmbAttachment});
    });
}

void frmCVStudents::cmdDeletecourse_Click()
{
    if (lCurrcourse < 1 || view_only())
        return;
    if (ui::MsgBox(QStringLiteral("Are you SURE that you wish to remove this course from this student?\r"
                                  "If you do remove it then any standards and other assessments and their results "
                                  "for this student will also be removed"),
                   ui::vbYesNo) != ui::vbYes)
        return;
    run("cmdDeletecourse_Click", [&] {
        students::remove_student_course(year_db(), lCurrstudent, lCurrcourse, label32[0]->text(), sLogon,
                                        students::audit_student(txtName->text(), txtFirstnames->text()));
        // The shown course's row leaves both grids.
        const int r = shown_course_row();
        if (r > 0) {
            vsfCourses->RemoveItem(r);
            if (r < vsfCoursesO->Rows())
                vsfCoursesO->RemoveItem(r);
        }
        show_course_count();
        clear_course(0);
    });
}

void frmCVStudents::Command13_Click()
{
    if (view_only())
        return;
    run("Command13_Click", [&] {
        QStringList report;
        if (lCurrcourse >= 1) {
            ui::FlexGrid* g = vsfStudentcourseunits;
            std::vector<QString> units;
            for (int r = 0; r < g->Rows(); ++r)
                units.push_back(r >= 1 ? g->TextMatrix(r, 0) : QString());
            DbJob job(QStringLiteral("Attach units"));
            const students::Reattached done = students::reattach_standards(job.db(), lCurrstudent, lCurrcourse, units);
            for (int r : done.removedRows)
                g->RemoveItem(r);
            for (const auto& added : done.added) {
                int r = 1;
                while (r < g->Rows() && !g->TextMatrix(r, 0).isEmpty())
                    ++r;
                if (r >= g->Rows())
                    r = g->AddItem();
                for (int c = 0; c < 5; ++c)
                    g->setTextMatrix(r, c, added[size_t(c)]);
                g->setTextMatrix(r, 7, added[5]);
            }
            // The standards taken off and added carry their costs.
            total_costs(1);
            report = done.report;
        }
        ui::MsgBox(report.isEmpty() ? QStringLiteral("All done.") : report.join(QStringLiteral("\r\n")));
    });
}

// ================================================================ side panels

void frmCVStudents::Command11_Click()
{
    if (label32[2]->text().isEmpty())
        return;
    frmCVProvider::show_card(this, label32[2]->text());
}

void frmCVStudents::picCost0_Click()
{
    const int shift = bPlacementcostswide ? kWidenPixels : -kWidenPixels;   // pixels
    const QRect r = vsiPlacement->geometry();
    vsiPlacement->setGeometry(r.x() + shift, r.y(), r.width() - shift, r.height());
    vsiPlacement->raise();
    picCost0->move(picCost0->x() + shift, picCost0->y());
    picCost0->raise();
    bPlacementcostswide = bPlacementcostswide ? 0 : -1;
    picCost0->setPixmap(picArrows[bPlacementcostswide ? 1 : 0]->pixmap());
}

void frmCVStudents::picCost1_Click()
{
    // The same number of pixels either way, so that two clicks restore the layout.
    const int shift = bCoursecostswide ? ui::px(kWidenTwips) : -ui::px(kWidenTwips);
    const QRect r = vsfStudentcosts[1]->geometry();
    vsfStudentcosts[1]->setGeometry(r.x() + shift, r.y(), r.width() - shift, r.height());
    picCost1->move(picCost1->x() + shift, picCost1->y());
    bCoursecostswide = bCoursecostswide ? 0 : -1;
    picCost1->setPixmap(picArrows[bCoursecostswide ? 1 : 0]->pixmap());
}

void frmCVStudents::close_cost_strips()
{
    // A widened area goes back to its narrow place, so that the next click
    // widens it from there rather than narrowing it further.
    if (bPlacementcostswide)
        picCost0_Click();
    if (bCoursecostswide)
        picCost1_Click();
    picCost0->setPixmap(picArrows[0]->pixmap());
    picCost1->setPixmap(picArrows[0]->pixmap());
}

void frmCVStudents::lblStudentCosts_Click(int Index)
{
    ui::MsgBox(Index == 0 ? QStringLiteral("The total placement cost is automatically calculated as the total of "
                                           "Student costs (below), standard costs (further below)")
                          : QStringLiteral("The total course cost is automatically calculated as the total of Student "
                                           "costs (below) and Other outcome costs (further below)"));
}

// ================================================================ the detail boxes

void frmCVStudents::txtCourse_GotFocus(int Index)
{
    QLineEdit* box = txtCourse[size_t(Index)];
    sCoursein = box->text();
    // A mark of changed costs the file did not take (told once) is not tried
    // again as the next box is entered: it is written with the next course
    // details stored. The box whose entering was refused takes no typing
    // until it is entered again, so that its edit, which could not begin,
    // has nothing to store when it is left and is told once. Leaving it, or
    // a click into it once the report is answered, enters it again; the
    // press that entered it, delivered as the report closes, does not.
    if (view_only() || costsMarkOwed_)
        return;
    if (!run("txtCourse_GotFocus", [&] { costs_changed(); })) {
        costsMarkOwed_ = true;
        box->setReadOnly(true);
        QTimer::singleShot(0, box, [this, Index, box] {
            if (box->isReadOnly())
                refusedCourseBox_ = Index;
        });
    }
}

void frmCVStudents::txtCourse_LostFocus(int Index)
{
    QLineEdit* box = txtCourse[size_t(Index)];
    if (box->isReadOnly()) {
        box->setReadOnly(false);
        refusedCourseBox_ = -1;
        return;
    }
    const QString typed = box->text();
    // A box entered and left as it was keeps what it holds, unchecked.
    if (typed == sCoursein)
        return;
    if ((Index == 0 || Index == 1) && !typed.isEmpty()) {
        const QString date = students::tidy_date(typed);
        if (date.isEmpty()) {
            ui::MsgBox(QStringLiteral("Invalid date"));
            box->setText(sCoursein);
            return;
        }
        box->setText(date);
    }
    if (Index == 4 && !typed.isEmpty()) {
        const auto cost = students::typed_cost(typed);
        if (!cost) {
            ui::MsgBox(QStringLiteral("Invalid cost - please re-enter"));
            box->setText(sCoursein);
            return;
        }
        box->setText(*cost);
    }
    if (box->text() == sCoursein || view_only())
        return;
    const bool written = run("txtCourse_LostFocus", [&] {
        if (lCurrstudent > 0 && lCurrcourse > 0) {
            // A box the user left as it was shown keeps what the file holds.
            std::array<std::optional<QString>, 5> boxes;
            for (int i = 0; i < 5; ++i)
                if (shownCourse_.changed(4 + i))
                    boxes[size_t(i)] = txtCourse[size_t(i)]->text();
            // The details and a mark owed: both stored or neither.
            db::Database& d = year_db();
            db::Transaction tx(d);
            const bool stored = students::store_course_details(d, lCurrstudent, lCurrcourse, boxes);
            if (stored && costsMarkOwed_)
                save_global_detail(d, QStringLiteral("Costs changed"), QStringLiteral("True"));
            tx.commit();
            if (stored) {
                costsMarkOwed_ = false;
                if (boxes[4])
                    courseCostStored_ = *boxes[4];
                for (int i = 0; i < 5; ++i)
                    if (boxes[size_t(i)])
                        shownCourse_.shown(4 + i, *boxes[size_t(i)], {txtCourse[size_t(i)]});
                const int r = shown_course_row();
                for (int c = 0; r > 0 && c < 3; ++c)
                    if (boxes[size_t(c)])
                        vsfCourses->setTextMatrix(r, 2 + c, *boxes[size_t(c)]);
            }
        }
        if (Index == 4)
            total_costs(1);
    });
    // Not stored: the box shows again what the file holds, and leaving it
    // after the next edit tries again.
    if (!written) {
        box->setText(sCoursein);
        if (Index == 4)
            total_costs(1);
        return;
    }
    sCoursein = box->text();
}

// ================================================================ the course standards grid

void frmCVStudents::vsfStudentcourseunits_BeforeEdit(int Row, int Col, bool& Cancel)
{
    sOldvalue = vsfStudentcourseunits->TextMatrix(Row, Col);
    vsfStudentcourseunits->setComboList(Col == 6 ? students::assessor_choices(sAssessorlist, sOldvalue) : QString());
    // "Paid" and "Completed" change by a click only: they hold Yes or No.
    if (Col == 9 || Col == 14)
        Cancel = true;
}

void frmCVStudents::vsfStudentcourseunits_AfterEdit(int Row, int Col)
{
    ui::FlexGrid* g = vsfStudentcourseunits;
    const QString typed = g->TextMatrix(Row, Col);
    if (typed == sOldvalue || view_only())
        return;
    const QString unit = g->TextMatrix(Row, 0);
    const QString version = g->TextMatrix(Row, 1);
    auto write = [&](int column, const db::Value& value) {
        students::write_course_unit(year_db(), lCurrstudent, lCurrcourse, unit, version, column, value);
    };
    auto refuse = [&](const QString& message) {
        ui::MsgBox(message);
        g->setTextMatrix(Row, Col, sOldvalue);
    };
    const bool stored = run("vsfStudentcourseunits_AfterEdit", [&] {
        const int dateColumn = unit_date_column(Col);
        if (Col == 5) {
            const auto result = students::typed_unit_result(unit, typed);
            if (!result)
                return refuse(students::unit_result_message(unit));
            g->setTextMatrix(Row, Col, *result);
            write(8, *result);
        } else if (Col == 7) {
            const auto cost = students::typed_cost(typed);
            if (!cost)
                return refuse(QStringLiteral("Invalid cost - please re-enter"));
            g->setTextMatrix(Row, Col, *cost);
            write_with_costs_mark([&] { write(9, stored_cost(*cost)); });
            total_costs(1);
        } else if (dateColumn >= 0) {
            // An emptied date is said to be no date, and clears the stored one.
            QString date;
            if (typed.trimmed().isEmpty()) {
                ui::MsgBox(QStringLiteral("Invalid date"));
            } else {
                date = students::tidy_date(typed);
                if (date.isEmpty())
                    return refuse(QStringLiteral("Invalid date"));
                sMemoriseddate = date;
            }
            g->setTextMatrix(Row, Col, date);
            write(dateColumn, date);
        } else if (Col == 8 || Col == 10) {
            write(Col == 8 ? 16 : 18, typed);
        } else if (Col == 9) {
            write(17, typed == QLatin1String("Yes"));
        } else if (Col == 6) {
            const QString assessor = typed == QLatin1String("Remove") ? QString() : typed;
            g->setTextMatrix(Row, Col, assessor);
            write(19, assessor);
        }
    });
    // Not stored: the cell shows again what the file holds.
    if (!stored) {
        g->setTextMatrix(Row, Col, sOldvalue);
        if (Col == 7)
            total_costs(1);
    }
}

void frmCVStudents::vsfStudentcourseunits_EnterCell()
{
    ui::FlexGrid* g = vsfStudentcourseunits;
    if (bLoadingcourse || g->MouseRow() < 1 || !unit_editor_column(g->MouseCol()))
        return;
    // One hint for both standards grids.
    if (unit_date_column(g->MouseCol()) >= 0)
        show_date_hint();
    g->EditCell();
}

void frmCVStudents::vsfStudentcourseunits_Click()
{
    ui::FlexGrid* g = vsfStudentcourseunits;
    const int r = g->MouseRow();
    const int c = g->MouseCol();
    if (bLoadingcourse || r < 1)
        return;
    if (unit_editor_column(c)) {
        vsfStudentcourseunits_EnterCell();
        return;
    }
    if (c == 14 && !g->TextMatrix(r, 1).isEmpty() && !view_only()) {
        // Shown once stored: a tick the file did not take is not shown.
        const QString completed = toggled(g->TextMatrix(r, 14));
        run("vsfStudentcourseunits_Click", [&] {
            students::write_course_unit(year_db(), lCurrstudent, lCurrcourse, g->TextMatrix(r, 0), g->TextMatrix(r, 1),
                                        13, completed == QLatin1String("Yes"));
            g->setTextMatrix(r, 14, completed);
        });
    }
}

void frmCVStudents::vsfStudentcourseunits_MouseDown(int Button, int, float, float)
{
    ui::FlexGrid* g = vsfStudentcourseunits;
    const int r = g->MouseRow();
    const int c = g->MouseCol();
    if (r < 1 || view_only())
        return;
    const QString unit = g->TextMatrix(r, 0);
    const QString version = g->TextMatrix(r, 1);
    run("vsfStudentcourseunits_MouseDown", [&] {
        if (Button == 2) {
            const int dateColumn = unit_date_column(c);
            if (dateColumn >= 0) {
                if (version.trimmed().isEmpty() || !g->TextMatrix(r, c).trimmed().isEmpty())
                    return;
                // Shown once stored: a date the file did not take leaves
                // the cell empty.
                const QString date = sMemoriseddate.isEmpty() ? basCV::today_text() : sMemoriseddate;
                students::write_course_unit(year_db(), lCurrstudent, lCurrcourse, unit, version, dateColumn, date);
                sMemoriseddate = date;
                g->setTextMatrix(r, c, date);
                g->setRow(r);
                g->setCol(c);
            } else if (c == 6) {
                if (g->TextMatrix(r, 6).isEmpty())
                    return;
                frmCVAssessor::show_card(this, g->TextMatrix(r, 6));
            } else if (ui::MsgBox(QStringLiteral("Please be aware that if you make changes to the definition of this "
                                                 "course then removed standards will automatically be reattached. If "
                                                 "no students are taking this standard then you should remove it from "
                                                 "the course definition.\r\rRemove this standard from this student?"),
                                  ui::vbYesNo) == ui::vbYes) {
                students::delete_course_unit(year_db(), lCurrstudent, lCurrcourse, unit, version);
                g->RemoveItem(r);
                total_costs(1);
            }
        } else if (c == 9 && !version.isEmpty()) {
            const QString paid = toggled(g->TextMatrix(r, 9));
            students::write_course_unit(year_db(), lCurrstudent, lCurrcourse, unit, version, 17,
                                        paid == QLatin1String("Yes"));
            g->setTextMatrix(r, 9, paid);
        }
    });
}

void frmCVStudents::vsfStudentcourseunits_MouseMove(int, int, float, float)
{
    ui::FlexGrid* g = vsfStudentcourseunits;
    const int r = g->MouseRow();
    g->setToolTipText(r > 0 && g->MouseCol() == 2 ? g->TextMatrix(r, 2) : QString());
}

// ================================================================ the other-assessments grid

void frmCVStudents::vsfStudentcourseothers_BeforeEdit(int Row, int Col, bool& Cancel)
{
    sOldvalue = vsfStudentcourseothers->TextMatrix(Row, Col);
    vsfStudentcourseothers->setComboList(QString());
    // "Paid" changes by a click only.
    if (Col == 5)
        Cancel = true;
}

void frmCVStudents::vsfStudentcourseothers_AfterEdit(int Row, int Col)
{
    ui::FlexGrid* g = vsfStudentcourseothers;
    const QString typed = g->TextMatrix(Row, Col);
    if (typed == sOldvalue || view_only())
        return;
    const QString certificate = g->TextMatrix(Row, 0);
    const QString abbreviation = g->TextMatrix(Row, 1);
    auto write = [&](int column, const db::Value& value) {
        students::write_course_other(year_db(), lCurrstudent, lCurrcourse, certificate, abbreviation, column, value);
    };
    auto refuse = [&](const QString& message) {
        ui::MsgBox(message);
        g->setTextMatrix(Row, Col, sOldvalue);
    };
    const bool stored = run("vsfStudentcourseothers_AfterEdit", [&] {
        if (Col == 2) {
            const auto result = students::typed_other_result(typed);
            if (!result)
                return refuse(QStringLiteral("Invalid result. Select from  Y / N / X"));
            g->setTextMatrix(Row, Col, *result);
            write(5, *result);
        } else if (Col == 3) {
            const auto cost = students::typed_cost(typed);
            if (!cost)
                return refuse(QStringLiteral("Invalid cost - please re-enter"));
            g->setTextMatrix(Row, Col, *cost);
            write_with_costs_mark([&] { write(6, stored_cost(*cost)); });
            total_costs(1);
        } else if (Col == 4 || Col == 6) {
            write_with_costs_mark([&] { write(Col + 3, typed); });
            total_costs(1);
        }
    });
    // Not stored: the cell shows again what the file holds.
    if (!stored) {
        g->setTextMatrix(Row, Col, sOldvalue);
        total_costs(1);
    }
}

void frmCVStudents::vsfStudentcourseothers_Click()
{
    ui::FlexGrid* g = vsfStudentcourseothers;
    const int c = g->MouseCol();
    if (bLoadingcourse || g->MouseRow() < 1 || !(c == 2 || c == 3 || c == 4 || c == 6))
        return;
    g->EditCell();
}

void frmCVStudents::vsfStudentcourseothers_EnterCell() { vsfStudentcourseothers_Click(); }

void frmCVStudents::vsfStudentcourseothers_MouseDown(int Button, int, float, float)
{
    ui::FlexGrid* g = vsfStudentcourseothers;
    const int r = g->MouseRow();
    if (r < 1 || view_only())
        return;
    const QString certificate = g->TextMatrix(r, 0);
    const QString abbreviation = g->TextMatrix(r, 1);
    run("vsfStudentcourseothers_MouseDown", [&] {
        if (Button == 2) {
            if (ui::MsgBox(QStringLiteral("Please be aware that if you make changes to the definition of this course "
                                          "then removed assessments will automatically be reattached. If no students "
                                          "are taking this assessment then you should remove it from the course "
                                          "definition.\r\rRemove this assessment from this student?"),
                           ui::vbYesNo) != ui::vbYes)
                return;
            students::delete_course_other(year_db(), lCurrstudent, lCurrcourse, certificate, abbreviation);
            g->RemoveItem(r);
            total_costs(1);
        } else if (g->MouseCol() == 5) {
            const QString passed = toggled(g->TextMatrix(r, 5));
            write_with_costs_mark([&] {
                if (!abbreviation.isEmpty())
                    students::write_course_other(year_db(), lCurrstudent, lCurrcourse, certificate, abbreviation, 8,
                                                 passed == QLatin1String("Yes"));
            });
            if (!abbreviation.isEmpty())
                g->setTextMatrix(r, 5, passed);
        }
    });
}

// ================================================================ cost items

void frmCVStudents::vsfStudentcosts_BeforeEdit(int Index, int Row, int Col, bool& Cancel)
{
    ui::FlexGrid* g = vsfStudentcosts[size_t(Index)];
    // The course's items edit only while a course is shown; the
    // placement's while a placement other than a pasted copy is.
    if (Index == 1 ? lCurrcourse <= 0 : lCurrplacement == 0) {
        Cancel = true;
        ui::MsgBox(Index == 1 ? QStringLiteral("No course selected") : QStringLiteral("No placement selected"));
        return;
    }
    g->setComboList(Col == 3 ? kCostTypes : QString());
    if (Col == 0 && g->TextMatrix(Row, 0).isEmpty()) {
        // Shown, and stored once the user types in the row.
        students::CostRowOrigin origin = cost_row_origin(g, Row);
        origin.filledDate = basCV::today_text();
        g->setTextMatrix(Row, 0, origin.filledDate);
        set_cost_row_origin(g, Row, origin);
    }
    costOld_[size_t(Index)] = g->TextMatrix(Row, Col);
}

void frmCVStudents::vsfStudentcosts_AfterEdit(int Index, int Row, int Col)
{
    ui::FlexGrid* g = vsfStudentcosts[size_t(Index)];
    const QString typed = g->TextMatrix(Row, Col);
    if (students::holds_cost_separator(typed)) {
        ui::MsgBox(QStringLiteral("A cost item cannot hold the characters | and ~ - please re-enter"));
        g->setTextMatrix(Row, Col, costOld_[size_t(Index)]);
        return;
    }
    if (Col == 0 && !typed.isEmpty()) {
        const QString date = students::tidy_date(typed);
        if (date.isEmpty())
            ui::MsgBox(QStringLiteral("Invalid date - please re-enter"));
        else
            g->setTextMatrix(Row, Col, date);
    } else if (Col == 2) {
        const auto cost = students::typed_cost(typed);
        if (!cost) {
            ui::MsgBox(QStringLiteral("Invalid cost - please re-enter"));
            g->setTextMatrix(Row, Col, costOld_[size_t(Index)]);
            return;
        }
        g->setTextMatrix(Row, Col, *cost);
        // A typed cost is written as typed.
        students::CostRowOrigin origin = cost_row_origin(g, Row);
        origin.storedCost = *cost;
        set_cost_row_origin(g, Row, origin);
        total_costs(Index);
        store_costs(Index, true);
        return;
    }
    save_costs(Index);
}

void frmCVStudents::vsfStudentcosts_Click(int Index)
{
    ui::FlexGrid* g = vsfStudentcosts[size_t(Index)];
    if (Index == 1) {
        if (lCurrcourse <= 0)
            ui::MsgBox(QStringLiteral("No course selected"));
        else if (g->Row() > 0)
            g->EditCell();
        return;
    }
    if (g->Row() > 0 && lCurrplacement != 0)
        g->EditCell();
    else
        ui::MsgBox(QStringLiteral("No placement selected"));
}

void frmCVStudents::vsfStudentcosts_MouseDown(int Index, int Button, int, float, float)
{
    ui::FlexGrid* g = vsfStudentcosts[size_t(Index)];
    const int r = g->MouseRow();
    if (r < 1)
        return;
    if (Button == 2) {
        if (g->TextMatrix(r, 0).isEmpty() && g->TextMatrix(r, 1).isEmpty() && g->TextMatrix(r, 2).isEmpty())
            return;
        if (ui::MsgBox(QStringLiteral("Delete this item?"), ui::vbYesNo) != ui::vbYes)
            return;
        g->RemoveItem(r);
        total_costs(Index);
        save_costs(Index);
    } else if (g->MouseCol() == 5 && !g->TextMatrix(r, 1).isEmpty()) {
        g->setTextMatrix(r, 5, toggled(g->TextMatrix(r, 5)));
        save_costs(Index);
    }
}

void frmCVStudents::vsfStudentcosts_LostFocus(int Index)
{
    save_costs(Index);
    // A row left out of the items (an Order No typed alone) is told as the
    // grid is left; it stays on the screen to be completed.
    const QString notKept = basCV::rows_not_kept_told({cost_rows_not_kept(Index)}, false);
    if (!notKept.isEmpty())
        ui::MsgBox(notKept, ui::vbExclamation);
}

QString frmCVStudents::cost_rows_not_kept(int Index) const
{
    const ui::FlexGrid* g = vsfStudentcosts[size_t(Index)];
    if (!g || view_only())
        return QString();
    const CostRows rows = cost_rows(g);
    return students::cost_items_not_kept(rows.items, rows.origins);
}

QString frmCVStudents::cost_items_text(int Index)
{
    ui::FlexGrid* g = vsfStudentcosts[size_t(Index)];
    if (!g)
        return QString();
    CostRows read = cost_rows(g);
    std::vector<students::CostItem>& rows = read.items;
    const QString text = students::write_cost_items(rows, basCV::today_text(), read.origins);
    // Undated items show the date they were stored with.
    for (int r = 1; r < g->Rows(); ++r)
        g->setTextMatrix(r, 0, rows[size_t(r - 1)][0]);
    return text;
}

void frmCVStudents::show_cost_items(int Index, const QString& text)
{
    ui::FlexGrid* g = vsfStudentcosts[size_t(Index)];
    if (!g)
        return;
    costShown_[size_t(Index)] = text;
    g->setRows(1);
    const std::vector<students::CostRowOrigin> origins = students::cost_item_origins(text);
    size_t i = 0;
    for (const students::CostItem& item : students::read_cost_items(text)) {
        const int r = g->AddItem();
        put_row(g, r, item);
        set_cost_row_origin(g, r, origins[i++]);
    }
    g->setRows(g->Rows() + 15);
}

void frmCVStudents::save_costs(int Index) { store_costs(Index, false); }

void frmCVStudents::store_costs(int Index, bool costChanged)
{
    if (!vsfStudentcosts[size_t(Index)] || view_only())
        return;
    const QString text = cost_items_text(Index);
    const bool owned = Index == 0 ? lCurrplacement > 0 : lCurrstudent > 0 && lCurrcourse > 0;
    // Items as the file holds them are not written again.
    const QString& held = costShown_[size_t(Index)];
    std::vector<students::CostItem> shown = students::read_cost_items(held);
    const std::vector<students::CostRowOrigin> origins = students::cost_item_origins(held);
    const bool changed = owned && text != students::write_cost_items(shown, basCV::today_text(), origins);
    if (!changed && !costChanged)
        return;
    // The items and the mark that costs changed: both stored or neither.
    const bool stored = run(costChanged ? "vsfStudentcosts_AfterEdit" : "save_costs", [&] {
        db::Database& d = year_db();
        db::Transaction tx(d);
        if (changed && Index == 0)
            students::store_placement_costs(d, lCurrplacement, text);
        else if (changed)
            students::store_course_costs(d, lCurrstudent, lCurrcourse, text);
        if (costChanged)
            save_global_detail(d, QStringLiteral("Costs changed"), QStringLiteral("True"));
        tx.commit();
    });
    if (stored) {
        if (changed)
            costShown_[size_t(Index)] = text;
        return;
    }
    // Not stored: the grid shows again the items the file holds (a new
    // placement's items, stored with the placement, stay as typed).
    if (owned) {
        show_cost_items(Index, costShown_[size_t(Index)]);
        total_costs(Index);
    }
}

// ================================================================ totals and the summary

void frmCVStudents::total_costs(int Index)
{
    QLabel* label = lblStudentCosts[size_t(Index)];
    ui::FlexGrid* items = vsfStudentcosts[size_t(Index)];
    if (!label || !items)
        return;
    CostTotal total;
    auto add_column = [&](const ui::FlexGrid* g, int col) {
        for (int r = 1; g && r < g->Rows(); ++r)
            total.add(g->TextMatrix(r, col));
    };
    add_column(items, 2);
    if (Index == 0) {
        add_column(findChild<ui::FlexGrid*>(QStringLiteral("vsfStudentunits")), 9);
    } else {
        total.add(txtCourse[4]->text());
        add_column(vsfStudentcourseunits, 7);
        add_column(vsfStudentcourseothers, 3);
    }
    label->setText(total.text());
}

void frmCVStudents::display_costs()
{
    // The costs are read before the page changes: a year file out of reach
    // leaves the heading and the grid as they were.
    const auto rows = students::costs_summary(year_db(), lCurrstudent);
    lbl14_5->setText(students::costs_summary_label(txtPreferred->text(), txtName->text()));
    setup_vsfcostsummary();
    for (const auto& row : rows)
        put_row(vsfCostsummary, vsfCostsummary->AddItem(), row);
    vsfCostsummary->setRow(-1);
    vsfCostsummary->setCol(-1);
}
