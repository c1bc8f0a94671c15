// The course window's frame: its controls, the load, the course list, the
// set-ups of the two course grids, the layout and the closing.
#include "courses/frmCVSetcourses.h"
#include "courses/provider_editor.h"

#include "courses/frmCVSetcourses_parts.h"
#include "platform/ui/focus.h"
#include "platform/ui/length_limit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <optional>

using namespace setcourses;

namespace {

// The window as designed (twips).
constexpr int kWidth = 12750;
constexpr int kHeight = 8715;

// The picker's pathway filter, in the order of the pathway file's flags.
const char* const kPathways[] = {"All standards",
                                 "Construction & Infrastructure",
                                 "Creative Industries",
                                 "Manufacturing & Technology",
                                 "Primary Industries",
                                 "Service Industries",
                                 "Social & Community Services"};

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
              int height = 240)
{
    return ui::placed(new QLabel(text, parent), name, left, top, width, height);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                    int height)
{
    return ui::placed(new QPushButton(text, parent), name, left, top, width, height);
}

// A narrow orange bar that marks a required field.
QLabel* bar(QWidget* parent, int index, int left, int top)
{
    QLabel* l = label(parent, element("Label47", index), {}, left, top, 60, 300);
    l->setAutoFillBackground(true);
    ui::set_back_colour(l, 0x80FF);
    return l;
}

// Grid set-up: columns, headings, widths and rows.
void lay_out(ui::FlexGrid* g, std::initializer_list<std::pair<const char*, int>> columns, int rows)
{
    g->Clear();
    g->setCols(int(columns.size()));
    g->setRows(1);
    int c = 0;
    for (const auto& [heading, width] : columns) {
        g->setTextMatrix(0, c, QString::fromLatin1(heading));
        g->setColWidth(c, width);
        ++c;
    }
    g->setRow(0);
    g->setRows(rows);
}

}  // namespace

frmCVSetcourses::frmCVSetcourses(QWidget* parent, courses::CourseWindowCaller* caller)
    : QDialog(parent), caller_(caller)
{
    setObjectName(QStringLiteral("frmCVSetcourses"));
    setWindowTitle(QStringLiteral("Configure Courses"));
    // No control box: "Close" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // The program's windows are in Tahoma 8.25; this one, a window of its own
    // over the students window, takes nothing from it.
    setFont(tahoma(8.25, false));
    resize(ui::px(kWidth), ui::px(kHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    build_main_panel();
    build_standards_panel();
    build_provider_panel();
    // Enter walks between boxes; no button is pressed by it.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    wire();
    Form_Load();
}

frmCVSetcourses::~frmCVSetcourses() { ui::stop_field_handlers(this); }

void frmCVSetcourses::build_main_panel()
{
    picSetupcourses = ui::placed(new QWidget(this), QStringLiteral("picSetupcourses"), 0, 0, kWidth, kHeight);
    QWidget* p = picSetupcourses;

    lbl14_1 = label(p, QStringLiteral("lbl14_1"), QStringLiteral("Setting up courses"), 120, 90, 3000, 300);
    lbl14_1->setFont(tahoma(9.75, true));
    Label34 = label(p, QStringLiteral("Label34"), QStringLiteral("Current courses"), 120, 420, 2100);
    vsfCurrentcourses = ui::placed(new ui::FlexGrid(p), QStringLiteral("vsfCurrentcourses"), 120, 660, 2100, 6800);

    // The course's own values.
    const char* const captions[] = {"Course title", "Start date", "End date", "Duration", "Times note", "Cost/student"};
    const int widths[] = {4200, 1300, 1300, 1800, 4200, 1300};
    // Typing limits: the widths of the [Courses] columns, the duration 15.
    const int limits[] = {100, 20, 20, 15, 255, 20};
    for (int i = 0; i < 6; ++i) {
        const int top = 420 + i * 360;
        Label35[size_t(i)] = label(p, element("Label35", i), QString::fromLatin1(captions[i]), 2400, top + 30, 1250);
        txtCoursedef[size_t(i)] =
            ui::placed(new QLineEdit(p), element("txtCoursedef", i), 3780, top, widths[i], 300);
        ui::limit_length(txtCoursedef[size_t(i)], limits[i]);
    }
    Label47[6] = bar(p, 6, 3690, 420);
    Label47[7] = bar(p, 7, 3690, 780);
    Label47[12] = bar(p, 12, 3690, 1140);

    // The provider.
    Label35[8] = label(p, element("Label35", 8), QStringLiteral("Provider"), 8280, 465, 800);
    Label47[8] = bar(p, 8, 9090, 420);
    cmbCourseprovider = ui::placed(new QComboBox(p), QStringLiteral("cmbCourseprovider"), 9180, 420, 2900, 315);
    cmbCourseprovider->setEditable(true);
    cmbCourseprovider->setInsertPolicy(QComboBox::NoInsert);
    ui::limit_length(cmbCourseprovider, 50);
    cmdSetupProv = button(p, QStringLiteral("cmdSetupProv"), QStringLiteral("..."), 12090, 420, 330, 315);
    Label35[6] = label(p, element("Label35", 6), QStringLiteral("Code"), 8280, 825, 800);
    Label35[7] = label(p, element("Label35", 7), QStringLiteral("Location"), 10230, 825, 800);
    for (int i = 0; i < 2; ++i) {
        Label36[size_t(i)] = label(p, element("Label36", i), {}, i == 0 ? 9180 : 11080, 780, i == 0 ? 900 : 600, 300);
        Label36[size_t(i)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    cmdViewprovider =
        button(p, QStringLiteral("cmdViewprovider"), QStringLiteral("View provider details"), 9180, 1170, 2200, 330);
    Command12 = button(p, QStringLiteral("Command12"),
                       QStringLiteral("Ensure that the current student has all of these standards"), 8280, 1680, 4140, 540);
    ui::wrap_caption(Command12);
    Command12->hide();
    Label47[5] = bar(p, 5, 8280, 2340);
    Label48[1] = label(p, element("Label48", 1), QStringLiteral("Required data fields"), 8400, 2370, 2000);

    // The course's standards and other assessments.
    Label30[4] = label(p, element("Label30", 4), QStringLiteral("Course unit standards"), 2355, 2820, 2400);
    Label30[4]->setFont(tahoma(8.25, true));
    cmdSelectunit[1] =
        button(p, element("cmdSelectunit", 1), QStringLiteral("Select Unit Standards"), 4800, 2790, 2200, 300);
    Label35[9] = label(p, element("Label35", 9), QStringLiteral("  Right-click on an assessor for details"), 7100,
                       2835, 3700);
    Label35[9]->setAutoFillBackground(true);
    ui::set_back_colour(Label35[9], 0x80C0FF);
    vsfCourseunits = ui::placed(new ui::FlexGrid(p), QStringLiteral("vsfCourseunits"), 2370, 3255, 9105, 1275);
    Command10 = button(p, QStringLiteral("Command10"), QStringLiteral("..."), 8445, 3300, 315, 210);
    Command10->raise();
    // The button stands beside the hint it serves: laid where the window
    // was designed, on the grid's heading row, it covers a heading's word
    // once the grid's columns are fitted to their words.
    Command10->move(Label35[9]->geometry().right() + 4,
                    Label35[9]->y() + (Label35[9]->height() - Command10->height()) / 2);
    Label30[1] = label(p, element("Label30", 1), QStringLiteral("Course other assessments"), 2355, 4785, 3200);
    Label30[1]->setFont(tahoma(8.25, true));
    vsfCourseother = ui::placed(new ui::FlexGrid(p), QStringLiteral("vsfCourseother"), 2400, 5115, 7725, 1020);

    // The button row.
    const int row = kHeight - 1100;
    cmdAddnewcourse = button(p, QStringLiteral("cmdAddnewcourse"), QStringLiteral("Add a new course"), 2370, row, 2100, 420);
    cmdDeletethiscourse =
        button(p, QStringLiteral("cmdDeletethiscourse"), QStringLiteral("Delete selected course"), 4590, row, 2500, 420);
    cmdSavecoursechanges =
        button(p, QStringLiteral("cmdSavecoursechanges"), QStringLiteral("Save course changes"), 7210, row, 2500, 420);
    ui::set_back_colour(cmdSavecoursechanges, ui::kButtonFace);
    cmdClosesetupcourses =
        button(p, QStringLiteral("cmdClosesetupcourses"), QStringLiteral("Close"), 10260, row, 1200, 420);

    // The list of courses: no heading row, the title across the list's
    // width, a chosen course marked along its row.
    vsfCurrentcourses->setFixedRows(0);
    vsfCurrentcourses->setExtendLastCol(true);
    vsfCurrentcourses->setSelectionMode(ui::FlexGrid::flexSelectionByRow);
    vsfCurrentcourses->setCols(2);
    vsfCurrentcourses->setRows(0);
}

void frmCVSetcourses::build_standards_panel()
{
    picStandards = ui::placed(new QWidget(picSetupcourses), QStringLiteral("picStandards"), 8070, 2310, 8445, 8220);
    picStandards->setAutoFillBackground(true);
    QWidget* p = picStandards;
    Label7[1] = label(p, element("Label7", 1), QStringLiteral("Selection of standards"), 90, 120, 2500, 300);
    Label7[1]->setFont(tahoma(9.75, true));
    Label51[0] = label(p, element("Label51", 0), QStringLiteral("Search for"), 2700, 150, 1000);
    txtUs = ui::placed(new QLineEdit(p), QStringLiteral("txtUs"), 3750, 90, 975, 300);
    Label51[1] = label(p, element("Label51", 1), QStringLiteral("Display Pathways"), 120, 480, 1600);
    cmbVps = ui::placed(new QComboBox(p), QStringLiteral("cmbVps"), 1800, 420, 2775, 315);
    vsfSelect = ui::placed(new ui::FlexGrid(p), QStringLiteral("vsfSelect"), 135, 810, 8100, 6765);
    vseFlud = ui::placed(new QProgressBar(p), QStringLiteral("vseFlud"), 1320, 3600, 5040, 795);
    vseFlud->setRange(0, 100);
    vseFlud->hide();
    cmdAddem = button(p, QStringLiteral("cmdAddem"), QStringLiteral("Add selected standards"), 4575, 7605, 2445, 375);
    cmdHide = button(p, QStringLiteral("cmdHide"), QStringLiteral("Hide"), 7155, 7605, 1035, 375);
    picStandards->hide();
}

void frmCVSetcourses::build_provider_panel()
{
    auto* frame = ui::placed(new QFrame(picSetupcourses), QStringLiteral("picProvider"), 360, 330, 9180, 7305);
    frame->setFrameStyle(QFrame::Box);
    picProvider = frame;
    // Light green behind the captions; the boxes, grid and buttons keep
    // their own colours.
    ui::set_back_colour(picProvider, 0xC0FFC0);
    QPalette pal = picProvider->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        pal.setColor(role, QApplication::palette().color(role));
    picProvider->setPalette(pal);
    QWidget* p = picProvider;
    Label12[2] = label(p, element("Label12", 2), QStringLiteral("Provider details"), 120, 90, 3000, 300);
    Label12[2]->setFont(tahoma(9.75, true));
    Label17[1] = label(p, element("Label17", 1), QStringLiteral("Providers specified"), 120, 450, 2000);
    vsfProviders = ui::placed(new ui::FlexGrid(p), QStringLiteral("vsfProviders"), 120, 690, 3780, 5900);
    vsfProviders->setPalette(QApplication::palette());

    // The boxes' captions are numbered as the window has them; the second to
    // fourth address lines share the caption above them.
    const int captionNumbers[15] = {3, 1, 2, 7, 8, 9, 10, 11, -1, -1, -1, 12, -1, -1, -1};
    const int widths[15] = {2340, 900, 450, 2340, 2340, 2340, 2340, 2340, 2340, 2340, 2340, 2340, 2340, 2340, 2340};
    int top = 450;
    for (int i = 0; i < 15; ++i) {
        txtProvider[size_t(i)] = ui::placed(new QLineEdit(p), element("txtProvider", i), 6700, top, widths[i], 300);
        if (captionNumbers[i] >= 0)
            Label13[size_t(captionNumbers[i])] =
                label(p, element("Label13", captionNumbers[i]),
                      QString::fromLatin1(courses::provider_boxes()[size_t(i)].caption), 4020, top + 30, 2640);
        top += (i == 2 || i == 6 || i == 10) ? 480 : 360;
    }
    courses::prepare_provider_boxes(txtProvider);

    cmdKillit = button(p, QStringLiteral("cmdKillit"), QStringLiteral("Delete this provider"), 120, 6750, 2000, 400);
    cmdAddone = button(p, QStringLiteral("cmdAddone"), QStringLiteral("Add a new provider"), 2220, 6750, 2000, 400);
    cmdProvider = button(p, QStringLiteral("cmdProvider"), QStringLiteral("Save changes"), 4320, 6750, 2000, 400);
    ui::set_back_colour(cmdProvider, ui::kButtonFace);
    cmdNope = button(p, QStringLiteral("cmdNope"), QStringLiteral("Close"), 7620, 6750, 1400, 400);
    picProvider->hide();
}

void frmCVSetcourses::wire()
{
    connect(vsfCurrentcourses, &ui::FlexGrid::Click, this, [this] { vsfCurrentcourses_Click(); });
    connect(cmdAddnewcourse, &QPushButton::clicked, this, [this] { cmdAddnewcourse_Click(); });
    connect(cmdSavecoursechanges, &QPushButton::clicked, this, [this] { cmdSavecoursechanges_Click(); });
    connect(cmdDeletethiscourse, &QPushButton::clicked, this, [this] { cmdDeletethiscourse_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(cmdClosesetupcourses, &QPushButton::clicked, this, [this] { cmdClosesetupcourses_Click(); });
    for (int i = 0; i < 6; ++i) {
        QLineEdit* t = txtCoursedef[size_t(i)];
        connect(t, &QLineEdit::textChanged, this, [this, i] { txtCoursedef_Change(i); });
        ui::remember_entered_text(t);
        ui::on_lost_focus(t, [this, i] { txtCoursedef_LostFocus(i); });
        // Up passes its key on; Down and Enter are swallowed.
        ui::walk_keys(t, i > 0 ? txtCoursedef[size_t(i - 1)] : nullptr, i < 5 ? txtCoursedef[size_t(i + 1)] : nullptr,
                      true);
    }

    connect(cmbCourseprovider, &QComboBox::activated, this, [this] { cmbCourseprovider_Click(); });
    // A provider's name typed into the box is what a save stores: it is an
    // edit of the course, as the six boxes' typing is.
    connect(cmbCourseprovider->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!bLoading)
            mark_course_typed();
    });
    connect(cmdViewprovider, &QPushButton::clicked, this, [this] { cmdViewprovider_Click(); });
    connect(cmdSetupProv, &QPushButton::clicked, this, [this] { cmdSetupProv_Click(); });
    connect(vsfProviders, &ui::FlexGrid::Click, this, [this] { vsfProviders_Click(); });
    connect(cmdAddone, &QPushButton::clicked, this, [this] { cmdAddone_Click(); });
    connect(cmdProvider, &QPushButton::clicked, this, [this] { cmdProvider_Click(); });
    provider_editor().watch_typing();
    connect(cmdKillit, &QPushButton::clicked, this, [this] { cmdKillit_Click(); });
    connect(cmdNope, &QPushButton::clicked, this, [this] { cmdNope_Click(); });
    wire_standards();
}

// ================================================================ loading

void frmCVSetcourses::Form_Load()
{
    bLoading = -1;
    {
        // The year file's reads share one read of the file, tried first: when
        // it cannot be had, that is told once and the window is not to be
        // shown. The pathway file's message comes after the read is let go.
        std::optional<db::ReadScope> oneRead;
        if (basCV::dbYear)
            oneRead.emplace(*basCV::dbYear);
        if (!reach_year("Form_Load")) {
            bLoading = 0;
            return;
        }
        run("Form_Load", [&] {
            load_current_courses();
            load_providers();
            load_assessors();
        });
    }
    run("Form_Load", [&] {
        setup_vsfCourseunits();
        setup_vsfCourseother();
        load_vps();
        cmbVps->clear();
        for (const char* p : kPathways)
            cmbVps->addItem(QString::fromLatin1(p));
        cmbVps->setCurrentIndex(0);
        bLoading = 0;
        ui::placed(picProvider, QStringLiteral("picProvider"), 360, 330, 9180, 7305);
    });
    bLoading = 0;
}

void frmCVSetcourses::load_current_courses()
{
    ui::FlexGrid* g = vsfCurrentcourses;
    g->Clear();
    g->setCols(2);
    g->setColWidth(0, 0);
    g->setColWidth(1, 1000);
    g->setRows(0);
    run("load_current_courses", [&] {
        auto rs = year_db().openRecordset(QStringLiteral("Select * from [Courses]"));
        g->setRows(rs->recordCount());
        for (int r = 0; !rs->eof(); rs->moveNext(), ++r) {
            g->setTextMatrix(r, 0, rs->field(0).text());
            g->setTextMatrix(r, 1, rs->field(1).text());
        }
    });
    g->setCol(1);
    g->Sort(ui::FlexGrid::flexSortGenericAscending);
}

void frmCVSetcourses::setup_vsfCourseunits()
{
    lay_out(vsfCourseunits,
            {{"ID", 0}, {"Unit", 700}, {"Ver", 500}, {"Title", 2800}, {"Level", 500}, {"Creds", 500},
             {"Assessor", 1400}, {"Cost", 900}},
            20);
    // Typing stops at the widths of the [Course units] columns.
    const int limits[] = {0, 20, 10, 255, 10, 10, 30, 20};
    for (int c = 0; c < 8; ++c)
        vsfCourseunits->setColMaxLength(c, limits[c]);
}

void frmCVSetcourses::setup_vsfCourseother()
{
    lay_out(vsfCourseother, {{"ID", 0}, {"Objective", 4500}, {"Code", 1000}, {"Cost", 800}}, 20);
    const int limits[] = {0, 50, 10, 20};
    for (int c = 0; c < 4; ++c)
        vsfCourseother->setColMaxLength(c, limits[c]);
}

// ================================================================ layout

void frmCVSetcourses::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmCVSetcourses::Form_Resize()
{
    picSetupcourses->setGeometry(0, 0, width(), height());
    picSetupcourses_Resize();
}

void frmCVSetcourses::picSetupcourses_Resize()
{
    // All measures in twips.
    const auto tw = [](int pixels) { return ui::twips(pixels); };
    const int panelWidth = tw(picSetupcourses->width());
    const int panelHeight = tw(picSetupcourses->height());
    const auto move_top = [](QWidget* w, int top) { w->move(w->x(), ui::px(top)); };

    const int row = panelHeight - 1100;
    for (QWidget* b : {static_cast<QWidget*>(cmdAddnewcourse), static_cast<QWidget*>(cmdDeletethiscourse),
                       static_cast<QWidget*>(cmdSavecoursechanges), static_cast<QWidget*>(cmdClosesetupcourses)})
        move_top(b, row);
    const int gap = int(std::lround(double(row - tw(Label30[4]->y()))));
    move_top(Label30[1], tw(Label30[4]->y()) + gap / 2);
    const int gridHeight = std::max(gap / 2 - 540, 0);
    const int gridWidth = std::max(panelWidth - tw(vsfCourseunits->x()) - 620, 0);
    vsfCourseunits->resize(ui::px(gridWidth), ui::px(gridHeight));
    vsfCourseother->setGeometry(vsfCourseunits->x(), ui::px(tw(Label30[1]->y()) + tw(Label30[1]->height()) + 10),
                                ui::px(gridWidth), ui::px(gridHeight));
    // The course list reaches down to the button row.
    vsfCurrentcourses->resize(vsfCurrentcourses->width(),
                              std::max(ui::px(row - 150) - vsfCurrentcourses->y(), 0));

    // The standards picker covers the whole window; its grid fills it, its
    // buttons keep to the bottom right corner.
    picStandards->setGeometry(0, 0, picSetupcourses->width(), picSetupcourses->height());
    const int pw = picStandards->width();
    const int ph = picStandards->height();
    const int buttonTop = ph - ui::px(8220 - 7605);
    cmdHide->move(pw - ui::px(8445 - 7155), buttonTop);
    cmdAddem->move(pw - ui::px(8445 - 4575), buttonTop);
    vsfSelect->resize(std::max(pw - 2 * vsfSelect->x(), 0), std::max(buttonTop - ui::px(150) - vsfSelect->y(), 0));
    vseFlud->move((pw - vseFlud->width()) / 2, (ph - vseFlud->height()) / 2);
}

// ================================================================ closing

bool frmCVSetcourses::reach_year(const char* procedure)
{
    yearLost_ = !run(procedure, [&] { year_db().scalar(QStringLiteral("Select count(*) from [Courses]")); });
    return !yearLost_;
}

void frmCVSetcourses::cmdClosesetupcourses_Click()
{
    // The year file is tried first. When it cannot be had, that is told once
    // and the window ends all the same: nobody is held in it while another
    // program keeps the file, and the students window reads nothing more
    // (year_lost).
    if (!reach_year("cmdClosesetupcourses_Click")) {
        unload();
        return;
    }
    // The provider's and the course's typed edits, and the rows of its
    // grids that are not stored, are offered before the window goes.
    if (!settle_provider() || !settle_rows_not_kept() || !settle_course())
        return;
    bLoading = -1;
    cross_check_students();
    bLoading = 0;
    if (caller_) {
        bool ok = true;
        // The course shown at opening, by its key: the refilled grid may order
        // the student's courses otherwise, and a deleted course is not there.
        std::int64_t key = 0;
        if (lcurrid > 0 && iCourserow > 0)
            ok = run("cmdClosesetupcourses_Click", [&] { key = caller_->course_key(iCourserow); });
        // A student not yet saved (0 or below) is left as the students window
        // shows it, unsaved values and all.
        if (ok && lcurrid > 0)
            ok = run("cmdClosesetupcourses_Click", [&] {
                caller_->display_student(lcurrid);
                caller_->display_courses();
                caller_->show_courses_tab();
                if (key > 0) {
                    int row = caller_->course_row(key);
                    if (row > 0)
                        caller_->display_course(row);
                }
            });
        if (!ok)
            return;
    }
    unload();
}

void frmCVSetcourses::unload()
{
    unloaded_ = true;
    ui::stop_field_handlers(this);
    done(QDialog::Accepted);
}

void frmCVSetcourses::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        QDialog::closeEvent(event);
        return;
    }
    // The window's close box is "Close": what is typed and not stored is
    // asked about, and the window ends only as "Close" ends it.
    event->ignore();
    cmdClosesetupcourses_Click();
}

void frmCVSetcourses::reject()
{
    // Escape does not close the window either.
}
