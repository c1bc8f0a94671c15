// The students window's frame: building the window, its opening (the fixed
// lists, the grids laid out, the form emptied, the view-only set-up, the
// clean-up of course standards without a course), its activation and
// closing, the tab strip and the Overview page.
#include "students/frmCVStudents.h"

#include "platform/ui/length_limit.h"

#include "platform/ui/focus.h"
#include "students/frmCVStudents_parts.h"
#include "students/record/student_record.h"
#include "students/placements/ucTEC.h"
#include "students/placements/ucWithdrawn.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolTip>
#include <vector>

using namespace basCV;
using namespace students_window;

namespace {

// The tab captions in tab order, and the page each tab shows.
const char* const kTabCaptions[] = {"Overview",      "Placements",       "Courses", "Achievement summary",
                                    "Costs summary", "Pathways Summary", "Notes",   "Contacts and Medical",
                                    "",              "Missing standards"};
constexpr int kTabPage[] = {6, 0, 1, 2, 3, 7, 4, 5, 8, -1};   // -1: Picture10

}  // namespace

// ================================================================ building

frmCVStudents::frmCVStudents(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCVStudents"));
    setWindowTitle(QStringLiteral("Corvale students"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    resize(1380, 760);
    ui::on_work_window_activate(this, [this] { Form_Activate(); });

    build_frame();
    build_student_panel();
    build_overview_page();
    build_placements_page();
    build_courses_page();
    build_summary_pages();
    build_preview_page();
    build_notes_page();
    build_contacts_page();
    build_missing_page();
    build_list_panel();
    wire_student_panel();
    wire_photo();
    wire_layout();
    // The list panel lies over the student's fields when it slides out.
    Picture2->raise();
}

frmCVStudents::~frmCVStudents()
{
    ui::stop_field_handlers(this);
    if (loaded_ && !unloaded_)
        Form_Unload();
}

void frmCVStudents::build_frame()
{
    vsiStudent = ui::placed_px(new QTabWidget(this), QStringLiteral("vsiStudent"), 340, 4, 1030, 740);
    for (int tab = 0; tab < 10; ++tab) {
        auto* page = new QWidget;
        if (kTabPage[tab] < 0) {
            page->setObjectName(QStringLiteral("Picture10"));
            Picture10 = page;
        } else {
            page->setObjectName(element("picstudent", kTabPage[tab]));
            picstudent[size_t(kTabPage[tab])] = page;
        }
        // "Contacts and Medical" and "Missing standards" keep their controls
        // at their places: on a page too small for them it scrolls rather
        // than cut them off.
        QWidget* shown = page;
        if (kTabPage[tab] == 5 || kTabPage[tab] < 0) {
            QScrollArea* view = ui::scrolling_page(page);
            // The page's own background shows, as on the other pages.
            view->viewport()->setAutoFillBackground(false);
            page->setAutoFillBackground(false);
            shown = view;
        }
        vsiStudent->addTab(shown, QString::fromLatin1(kTabCaptions[tab]));
    }
    connect(vsiStudent, &QTabWidget::currentChanged, this, [this](int tab) {
        const int old = shownTab_;
        shownTab_ = tab;
        int cancel = 0;
        vsiStudent_Switch(old, tab, cancel);
    });
}

void frmCVStudents::build_overview_page()
{
    QWidget* page = picstudent[6];
    Label13_4 = ui::placed(new QLabel(QStringLiteral("Photograph"), page), QStringLiteral("Label13_4"), 150, 150, 1320, 300);
    Label13_4->setFont(heading_font());
    Command8 = ui::placed(new QPushButton(QStringLiteral("..."), page), QStringLiteral("Command8"), 1515, 120, 330, 285);
    picPhoto = ui::placed(new QLabel(page), QStringLiteral("picPhoto"), 150, 540, 1710, 2295);
    picPhoto->setFrameShape(QFrame::Box);
    picPhoto->setCursor(Qt::PointingHandCursor);
    Label15_0 = ui::placed(new QLabel(QStringLiteral("Use arrows to resize picture"), page), QStringLiteral("Label15_0"),
                         495, 3435, 1080, 420);
    // Wider than designed (about the same middle), so that it takes two lines in the fonts here.
    Label15_1 = ui::placed(new QLabel(QStringLiteral("then click the '...' button again"), page),
                         QStringLiteral("Label15_1"), 375, 4785, 1320, 420);
    for (QLabel* l : {Label15_0, Label15_1}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->hide();
    }
    const struct {
        const char* caption;
        int left, top;
    } arrows[] = {{"^", 840, 3945}, {"", 825, 4455}, {"<", 600, 4200}, {">", 1065, 4200}};
    for (int i = 0; i < 4; ++i) {
        Command9[size_t(i)] = ui::placed(new QPushButton(QString::fromLatin1(arrows[i].caption), page),
                                       element("Command9", i), arrows[i].left, arrows[i].top, 255, 270);
        Command9[size_t(i)]->hide();
    }
    Command9[1]->setText(QStringLiteral("v"));

    Label13_5 = ui::placed(new QLabel(QStringLiteral("Placements"), page), QStringLiteral("Label13_5"), 2100, 150, 2500, 300);
    Label13_5->setFont(heading_font());
    vsfPlacementsO = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfPlacementsO"), 2100, 540, 13200, 3000);
    Label13_6 = ui::placed(new QLabel(QStringLiteral("Courses"), page), QStringLiteral("Label13_6"), 2100, 3780, 2500, 300);
    Label13_6->setFont(heading_font());
    vsfCoursesO = ui::placed(new ui::FlexGrid(page), QStringLiteral("vsfCoursesO"), 2100, 4170, 13200, 3000);

    connect(vsfPlacementsO, &ui::FlexGrid::Click, this, [this] { vsfPlacementsO_Click(); });
    connect(vsfCoursesO, &ui::FlexGrid::Click, this, [this] { vsfCoursesO_Click(); });
    connect(vsfPlacementsO, &ui::FlexGrid::MouseMove, this,
            [this](int Button, int Shift, float X, float Y) { vsfPlacementsO_MouseMove(Button, Shift, X, Y); });
}

// ================================================================ opening and closing

void frmCVStudents::Form_Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    // A fresh window: every value of the state starts at 0, false or empty.
    show_tab(0);
    open_database(QStringLiteral("Students"));
    run("limit_typing", [&] { limit_typing(); });
    bPossiblekids = 0;
    bLoadingcourse = -1;
    run("load_existing_students", [&] { load_existing_students(); });
    bPossibleloaded = 0;
    run("load_employers", [&] { load_employers(QString()); });
    run("load_areas", [&] { load_areas(); });
    run("load_transport", [&] { load_transport(); });
    run("load_relationships", [&] { load_relationships(); });
    run("load_categories", [&] { load_categories(); });
    run("load_days", [&] { load_days(); });
    run("load_vps", [&] { load_vps(); });
    run("close_cost_strips", [&] { close_cost_strips(); });
    run("load_outcomes", [&] { load_outcomes(); });
    vsiPlacement->setCurrentIndex(0);
    bLoadingstudent = -1;
    run("clear_student", [&] { clear_student(); });
    bLoadingstudent = 0;
    run("Form_Load", [&] {
        bMouseover = setting_number(get_global_default(QStringLiteral("Mouse over or click"))) == 0 ? -1 : 0;
    });
    show_school_system_buttons();
    // The lists are emptied first, so that a second opening adds nothing twice.
    bLoadingstudent = -1;
    cmbEthnicity->clear();
    cmbEthnicity->addItems(students::ethnicities());
    cmbEthnicity->setCurrentIndex(-1);
    setup_iwi();
    bLoadingstudent = 0;
    run("setup_vsfplacements", [&] { setup_vsfplacements(); });
    run("setup_vsfStudentunits", [&] { setup_vsfStudentunits(); });
    run("setup_vsfvisits", [&] { setup_vsfvisits(); });
    run("setup_vsfStudentcosts", [&] { setup_vsfStudentcosts(0); });
    run("setup_vsfStudentcosts", [&] { setup_vsfStudentcosts(1); });
    run("setup_vsfstudentcourseunits", [&] { setup_vsfstudentcourseunits(); });
    run("setup_vsfstudentcourseothers", [&] { setup_vsfstudentcourseothers(); });
    run("setup_vsfsummary", [&] { setup_vsfsummary(); });
    run("setup_vsfcostsummary", [&] { setup_vsfcostsummary(); });
    run("setup_vsfcourses", [&] { setup_vsfcourses(); });
    run("load_current_courses", [&] { load_current_courses(); });
    run("clear_course_vps", [&] { clear_course_vps(); });
    run("load_cmbDoctors", [&] { load_cmbDoctors(); });
    bLoadingcourse = 0;
    if (sRights.left(2) == QLatin1String("01"))
        set_view_only();
    run("Form_Load", [&] {
        const int height = setting_number(get_global_default(QStringLiteral("Picheight")));
        if (height > 0)
            picPhoto->resize(picPhoto->width(), ui::px(height));
        const int width = setting_number(get_global_default(QStringLiteral("Picwidth")));
        if (width > 0)
            picPhoto->resize(ui::px(width), picPhoto->height());
    });
    run("load_assessors", [&] { load_assessors(); });
    // Course standards that belong to no course.
    run("Form_Load", [&] { year_db().execute(QStringLiteral("Delete from [Student course units] where [Course Id] = -999")); });
}

void frmCVStudents::Form_Activate() { bStandardsloaded = 0; }

void frmCVStudents::Form_Unload()
{
    // Boxes that lose the focus as the window goes store nothing: closing
    // the window saves nothing.
    ui::stop_field_handlers(this);
    if (unloaded_ || !loaded_)
        return;
    unloaded_ = true;
    close_database(QStringLiteral("Students"));
}

void frmCVStudents::finish_typing()
{
    // Only the boxes that store what they hold themselves as they are left
    // (a student's course's details, the contacts and medical notes): the
    // student's own fields wait for her save, and are offered with it.
    QWidget* box = QApplication::focusWidget();
    if (!box || !isAncestorOf(box))
        return;
    std::vector<QWidget*> stores(txtCourse.begin(), txtCourse.end());
    stores.insert(stores.end(), txtRelat.begin(), txtRelat.end());
    stores.insert(stores.end(), {cmbAttachment, rtbMedical, rtbMedications, txtTetanus});
    for (QWidget* w : stores)
        if (w && (w == box || w->isAncestorOf(box))) {
            // The focus goes to the window itself, as a click on a bare part
            // of it would take it: the box is left.
            setFocus(Qt::OtherFocusReason);
            return;
        }
}

void frmCVStudents::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QWidget::closeEvent(event);
}

void frmCVStudents::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    run("Form_Resize", [&] { Form_Resize(); });
}

void frmCVStudents::limit_typing()
{
    const QString students = QStringLiteral("Students");
    const QString placements = QStringLiteral("Placements");
    const std::pair<QLineEdit*, const char*> student_boxes[] = {
        {txtName, "Family name"}, {txtFirstnames, "First names"}, {txtPreferred, "Preferred"},
        {txtYear, "Year"}, {txtNSN, "NSN"}, {txtAddress1, "Address1"}, {txtAddress2, "Address2"},
        {txtAddress3, "Address3"}, {txtAddress4, "Address4"}, {txtAddress5, "Address5"}, {txtPostcode, "Postcode"},
        {txtHomephone, "Home phone"}, {txtCellphone, "Cell phone"}, {txtEmail, "Email"},
        {cmbEthnicity->lineEdit(), "Ethnicity"}, {cmbIwi->lineEdit(), "Iwi"},
    };
    for (const auto& [box, column] : student_boxes)
        if (box)
            limit_to_column(box, students, QString::fromLatin1(column));
    // The save keeps two characters of the year level and five of the post
    // code, fewer than their columns hold: the boxes take no more, so that
    // typing stops where the save would cut, and a paste cut is told.
    ui::limit_length(txtYear, 2);
    ui::limit_length(txtPostcode, 5);
    const std::pair<QLineEdit*, const char*> placement_boxes[] = {
        {txtPlacement, "Title"}, {cmbPathways->lineEdit(), "Pathway"},
        {txtStartdate, "Start date"}, {txtEndDate, "End date"}, {txtDuration, "Duration"},
        {txtTimesnotes, "Times note"}, {cmbDay->lineEdit(), "Day"}, {txtClothes, "Clothes"},
        {txtComment, "Comment"}, {cmbTransport[0]->lineEdit(), "Transport to"},
        {cmbTransport[1]->lineEdit(), "Transport back"}, {ucTEC1->cmbTEC[0]->lineEdit(), "Outcome-Employment"},
        {ucTEC1->cmbTEC[1]->lineEdit(), "Outcome-Education"},
    };
    for (const auto& [box, column] : placement_boxes)
        if (box)
            limit_to_column(box, placements, QString::fromLatin1(column));
}

void frmCVStudents::setup_iwi()
{
    cmbIwi->clear();
    QString text = students::iwi_text();
    while (text.contains(QLatin1Char('|'))) {
        const int bar = int(text.indexOf(QLatin1Char('|')));
        cmbIwi->addItem(text.left(bar));
        text = text.mid(bar + 1);
    }
    // Filling the list chooses no entry: the box stays empty.
    cmbIwi->setCurrentIndex(-1);
}

// ================================================================ view-only

void frmCVStudents::set_view_only()
{
    bViewonly = -1;
    // Every control a view-only user may not use, by name; those of areas
    // not built yet are not there to disable.
    static const char* const names[] = {
        // the student's details
        "txtName", "txtFirstnames", "txtPreferred", "txtYear", "txtNSN", "txtAddress1", "txtAddress2", "txtAddress3",
        "txtAddress4", "txtAddress5", "txtPostcode", "txtHomephone", "txtCellphone", "txtEmail", "optGender_0",
        "optGender_1", "cmbEthnicity", "cmbIwi", "txtTec", "txtDoB", "chkPass", "chkVP", "cmbLicense", "Command5", "cmdAddnew",
        "cmdSave", "cmdDelete",
        // the student list panel
        "cmdWhich_1", "cmdClass",
        // notes
        "rtb1", "vsfLoaned",
        // contacts and medical
        "txtRelat_0", "txtRelat_1", "txtRelat_2", "txtRelat_3", "txtRelat_4", "txtRelat_5", "txtRelat_6",
        "txtRelat_7", "txtRelat_8", "cmbRelationship_0", "cmbRelationship_1", "cmdUpdateRelationships_0",
        "cmdUpdateRelationships_1", "cmbDoctors", "rtbMedical", "rtbMedications", "rtbOther", "opttetanus_0",
        "opttetanus_1", "txtTetanus",
        // placements
        "txtPlacement", "cmbArea", "txtStartdate", "txtEndDate", "txtDuration", "txtTimesnotes", "cmbDay",
        "txtClothes", "txtComment", "txtTECDate", "chkForms_0", "chkForms_1", "chkForms_2", "chkForms_3", "chkForms_4",
        "chkForms_5", "chkForms_6", "chkForms_7", "chkForms_8", "rtbPlan", "cmbEmployers", "cmdEmployers",
        "cmbTransport_0", "cmbTransport_1", "txtTransport", "cmdTransport", "txtOutcome", "vsfStudentcosts_0",
        "vsfStudentunits", "cmdAddplacement", "cmdDeleteplacement", "cmdMemorise", "cmdSaveplacement",
        "cmdSelectunit_0", "cmbPathways", "txtTimes", "Command7_0", "Command7_1",
        // courses
        "cmbCourses", "cmdSetupcourses", "cmdDeletecourse", "cmbAttachment", "Command13", "txtCourse_0", "txtCourse_1", "txtCourse_2",
        "txtCourse_3", "txtCourse_4", "vsfStudentcosts_1", "vsfStudentcourseunits", "vsfStudentcourseothers",
        // achievement summary
        "vsfSummary"};
    for (const char* n : names)
        for (QWidget* w : findChildren<QWidget*>(QString::fromLatin1(n)))
            w->setEnabled(false);
    // The doctors panel shows the register and takes no edit; so do the
    // dated notes, which stay to be scrolled and read.
    vsfDoctors->setEditable(false);
    vsfNotes->setEditable(false);
    // The learning plan's goals and the visits are read there too: nothing
    // she types in them could be stored.
    vsfPlan->setEditable(false);
    vsfVisits->setEditable(false);
    // The withdrawal panel: read-only and empty.
    ucWithdrawn1->disable();
    empty_withdrawal();
}

// ================================================================ tabs

void frmCVStudents::show_tab(int tab) { vsiStudent->setCurrentIndex(tab); }

void frmCVStudents::vsiStudent_Switch(int OldTab, int NewTab, int& /*Cancel*/)
{
    iCurrtab = NewTab;
    const errors::Watch filling;
    switch (NewTab) {
    case 3:
        run("display_units_and_certs", [&] { display_units_and_certs(); });
        break;
    case 4:
        run("display_costs", [&] { display_costs(); });
        break;
    case 5:
        if (!txtName->text().isEmpty())
            run("display_pathways", [&] { display_pathways(false); });
        break;
    case 9:
        if (!txtName->text().isEmpty())
            run("display_missing", [&] { display_missing(); });
        break;
    default:
        break;
    }
    // Told already: a page its read could not fill would show nobody's or
    // another student's figures. The window shows the tab it showed.
    if (filling.reported())
        back_to_tab(OldTab);
}

void frmCVStudents::back_to_tab(int tab)
{
    if (tab < 0 || tab == vsiStudent->currentIndex())
        return;
    const QSignalBlocker quiet(vsiStudent);
    vsiStudent->setCurrentIndex(tab);
    shownTab_ = tab;
    iCurrtab = tab;
}

// ================================================================ Overview page

void frmCVStudents::vsfPlacementsO_Click()
{
    if (vsfPlacementsO->MouseRow() <= 0)
        return;
    const int shown = vsiStudent->currentIndex();
    show_tab(1);
    QCoreApplication::processEvents();
    const int row = vsfPlacementsO->Row();
    if (row > 0 && row < vsfPlacements->Rows())
        vsfPlacements->setRow(row);
    // A placement that could not be read (told) is not brought forward on a
    // page that does not show it.
    const errors::Watch reading;
    run("vsfPlacements_Click", [&] { vsfPlacements_Click(); });
    if (reading.reported())
        back_to_tab(shown);
}

void frmCVStudents::vsfCoursesO_Click()
{
    if (vsfCoursesO->MouseRow() <= 0)
        return;
    const int shown = vsiStudent->currentIndex();
    show_tab(2);
    QCoreApplication::processEvents();
    const int row = vsfCoursesO->Row();
    if (row > 0 && row < vsfCourses->Rows())
        vsfCourses->setRow(row);
    const errors::Watch reading;
    run("display_course", [&] { display_course(vsfCourses->Row()); });
    if (reading.reported())
        back_to_tab(shown);
}

void frmCVStudents::vsfPlacementsO_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/)
{
    const int row = vsfPlacementsO->MouseRow();
    if (row < 0)
        return;
    const QString withdrawn = vsfPlacementsO->TextMatrix(row, 12);
    vsfPlacementsO->setToolTipText(withdrawn.isEmpty() ? QString() : QStringLiteral("Withdrawn on ") + withdrawn);
}
