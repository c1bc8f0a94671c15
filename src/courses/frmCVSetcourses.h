// The course set-up window "Configure Courses", modal over the students
// window: the school's courses, each course's own values and provider, its
// standards and other assessments, the providers with their editor, and the
// standards picker. The caller makes the window (its load runs then), sets
// sProvin, lcurrid and iCourserow, and shows it modally; "Close" brings the
// students window up to date and ends the window.
//
//   frmCVSetcourses.cpp             the frame: loading, the course list, the
//                                   grids' set-ups, the layout, closing
//   frmCVSetcourses_entry.cpp       showing and entering a course, saving,
//                                   deleting, attaching its standards to the
//                                   student
//   frmCVSetcourses_providers.cpp   the provider list and combo, the editor
//   frmCVSetcourses_standards.cpp   the course's standards and other
//                                   assessments, the standards picker, the
//                                   students' standard versions on closing
//
// The window works on the year database that the students window holds open.
#pragma once

#include "courses/provider_editor.h"
#include "platform/ui/grid.h"
#include "platform/ui/shown.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <vector>

namespace courses {

// What the course window calls back in the students window when it closes.
class CourseWindowCaller {
public:
    virtual ~CourseWindowCaller() = default;
    virtual void display_student(std::int64_t lcurrid) = 0;
    virtual void display_courses() = 0;
    // Makes the Courses tab current.
    virtual void show_courses_tab() = 0;
    virtual void display_course(int iRow) = 0;
    // The key of the student's course that a row of the students window's
    // course grid shows (0 for none), and the row that shows a key (0 for
    // none), so that the course shown at opening is found again however the
    // refilled grid orders it.
    virtual std::int64_t course_key(int iRow) = 0;
    virtual int course_row(std::int64_t key) = 0;
};

}  // namespace courses

namespace ui {
class UnkeptRowWatch;
}

class frmCVSetcourses : public QDialog {
    Q_OBJECT
public:
    // Makes the window and runs its load; `caller` (may be null) is called
    // back on closing.
    explicit frmCVSetcourses(QWidget* parent = nullptr, courses::CourseWindowCaller* caller = nullptr);
    ~frmCVSetcourses() override;

    // ---------------------------------------------------------------- inputs

    QString sProvin;              // the provider name as stored before an edit
    std::int64_t lcurrid = 0;     // the students window's current student
    int iCourserow = 0;           // and its current course row

    // ---------------------------------------------------------------- the frame

    void Form_Load();
    void Form_Resize();
    void picSetupcourses_Resize();
    void load_current_courses();
    void setup_vsfCourseunits();
    void setup_vsfCourseother();
    void cmdClosesetupcourses_Click();

    // ---------------------------------------------------------------- selection and entry

    void vsfCurrentcourses_Click();
    void cmdAddnewcourse_Click();
    void clear_course_entry();
    void txtCoursedef_LostFocus(int Index);
    void txtCoursedef_Change(int Index);
    void cmdSavecoursechanges_Click();
    // Offers what was typed into the course boxes and not saved yet before
    // another course, a new one or the closing takes its place: Yes saves
    // the course, No drops the typing. False when the question was left by
    // Escape or closed, or the save was refused or failed (told): the course
    // stays shown with what was typed.
    bool settle_course();
    // Marks the course shown as holding an edit not saved: the save button light red.
    void mark_course_typed();
    // Before the course's grids are left (another course, a new one, the
    // closing): rows that hold typing their saves leave out (a standard
    // without its number or version, an assessment without its name) are
    // named, and the user asked whether to go on without them. False when
    // the answer is not Yes: the course stays shown with the rows.
    bool settle_rows_not_kept();
    void cmdDeletethiscourse_Click();
    void Command12_Click();

    // ---------------------------------------------------------------- providers

    void load_providers();
    void cmbCourseprovider_Click();
    void choose_shown_provider(const QString& name);
    void cmdViewprovider_Click();
    void cmdSetupProv_Click();
    void vsfProviders_Click();
    void clear_providers();
    // Before the provider editor's edit typed is left (Close, "Add a new
    // provider", another provider, the window's Close): "Save changes to the
    // provider?" Yes stores it, No drops it; false when it is kept.
    bool settle_provider();
    void cmdAddone_Click();
    void cmdProvider_Click();
    void cmdKillit_Click();
    void cmdNope_Click();

    // ---------------------------------------------------------------- standards

    void load_vps();
    void load_assessors();
    void cross_check_students();

    // The course standards grid.
    void vsfCourseunits_Click();
    void vsfCourseunits_EnterCell();
    void vsfCourseunits_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfCourseunits_AfterEdit(int Row, int Col);
    void vsfCourseunits_MouseDown(int Button, int Shift, float X, float Y);
    void vsfCourseunits_MouseMove(int Button, int Shift, float X, float Y);
    void cmdSelectunit_Click(int Index);
    void Command10_Click();
    void save_other_units();

    // The other-assessments grid.
    void vsfCourseother_Click();
    void vsfCourseother_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfCourseother_AfterEdit(int Row, int Col);
    void vsfCourseother_MouseDown(int Button, int Shift, float X, float Y);
    // Stores the other assessments; `costChanged` marks the costs changed first.
    void save_others(bool costChanged = false);

    // The standards picker.
    // False when the catalogue could not be read (told once).
    bool load_unit_standards(int iWhich);
    void cmbVps_Click();
    void txtUs_Change();
    void cmdAddem_Click();
    void cmdHide_Click();
    void vsfSelect_MouseMove(int Button, int Shift, float X, float Y);

    // ---------------------------------------------------------------- state

    std::int16_t bLoading = 0;                  // -1 while the window's code fills its controls
    bool costsMarkOwed_ = false;                // "Costs changed" not taken by the file while typing
    bool courseTyped_ = false;                  // the course boxes typed into (or its provider picked) since shown or saved
    std::int64_t lCourseid = 0;                 // the course in the boxes; 0 or -999 none
    std::array<QString, 6> sStoredcoursedef;    // the six box texts as last shown or saved
    // The course's columns 1 to 9 as shown, each with what shows it: a
    // value left as shown is stored, and carried to the students, as the
    // file holds it.
    ui::ShownValues shownCourse_;
    std::int64_t iCurrprovider = 0;             // the provider in the editor; 0 none
    std::vector<std::array<QString, 2>> sVpstable;   // standard number, pathway flags
    QString sAssessorlist;

    // Whether the window has ended (Close ran to its end).
    bool unloaded() const { return unloaded_; }
    // Whether the year file could not be had at the load or the closing
    // (told already): a window that could not load is not to be shown, and
    // after a closing that could not read, the caller reads nothing more.
    bool year_lost() const { return yearLost_; }

    // ---------------------------------------------------------------- controls

    QWidget* picSetupcourses;
    QLabel* lbl14_1;
    QLabel* Label34;
    ui::FlexGrid* vsfCurrentcourses;
    std::array<QLabel*, 10> Label35{};          // 0-5 the boxes, 6 "Code", 7 "Location", 8 "Provider", 9 the hint
    std::array<QLineEdit*, 6> txtCoursedef{};
    QComboBox* cmbCourseprovider;
    QPushButton* cmdSetupProv;
    std::array<QLabel*, 2> Label36{};           // the provider's code and location
    QPushButton* cmdViewprovider;
    QPushButton* Command12;
    std::array<QLabel*, 5> Label30{};           // 1 and 4 the grids' captions
    std::array<QPushButton*, 2> cmdSelectunit{};   // only index 1
    QPushButton* Command10;
    ui::FlexGrid* vsfCourseunits;
    ui::FlexGrid* vsfCourseother;
    QPushButton* cmdAddnewcourse;
    QPushButton* cmdDeletethiscourse;
    QPushButton* cmdSavecoursechanges;
    QPushButton* cmdClosesetupcourses;
    std::array<QLabel*, 13> Label47{};          // 5-8 and 12: the required-field bars
    std::array<QLabel*, 2> Label48{};           // 1 the legend

    // The standards picker panel.
    QWidget* picStandards;
    std::array<QLabel*, 2> Label7{};            // 1 the heading
    std::array<QLabel*, 2> Label51{};
    QLineEdit* txtUs;
    QComboBox* cmbVps;
    ui::FlexGrid* vsfSelect;
    QProgressBar* vseFlud;
    QPushButton* cmdAddem;
    QPushButton* cmdHide;

    // The provider editor panel.
    QWidget* picProvider;
    std::array<QLabel*, 3> Label12{};           // 2 the heading
    std::array<QLabel*, 2> Label17{};           // 1 the grid's caption
    ui::FlexGrid* vsfProviders;
    std::array<QLabel*, 13> Label13{};          // the boxes' captions
    std::array<QLineEdit*, 15> txtProvider{};
    QPushButton* cmdKillit;
    QPushButton* cmdAddone;
    QPushButton* cmdProvider;
    QPushButton* cmdNope;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_main_panel();
    void build_standards_panel();
    void build_provider_panel();
    void wire();
    void wire_standards();
    // The standards grid, or the other assessments', without a course: the
    // user is told that a course must be chosen or saved first.
    void tell_no_course_for_units();
    void tell_no_course_for_others();
    void unload();
    // Reads the year file once; false (told once) when it cannot be had.
    bool reach_year(const char* procedure);
    // The provider editor's controls, for the editor's one code.
    courses::ProviderEditor provider_editor();
    // Whether a row of the standards grid, or of the other assessments',
    // holds typing that the grid's save leaves out.
    bool unit_row_unkept(int row) const;
    bool other_row_unkept(int row) const;

    // The [Units] row of each picker row (row i + 1).
    std::vector<std::int64_t> pickerKeys_;
    bool filling_ = false;       // load_unit_standards is at work
    bool unitsPressed_ = false;  // the left button went down on the standards grid
    bool unitsToldNoCourse_ = false;   // told of no course since the standards grid took the focus
    bool otherToldNoCourse_ = false;   // the same for the other assessments' grid
    QString unitsBefore_;        // the standards grid's cell as it was before its edit
    QString otherBefore_;        // the same for the other-assessments grid
    QString providerShown_;      // the provider whose code and location the labels show
    int pendingFill_ = -1;       // a pathway asked for meanwhile
    int listedVps_ = 0;          // the pathway whose standards the picker lists

    ui::UnkeptRowWatch* unitsWatch_ = nullptr;   // tells of a standards row left not stored
    ui::UnkeptRowWatch* otherWatch_ = nullptr;   // and of an other-assessments row
    courses::CourseWindowCaller* caller_;
    bool unloaded_ = false;
    bool yearLost_ = false;
    // The provider boxes as they were when Close last refused an unfinished
    // provider.
    config::ProviderBoxes closeRefused_{};
};
