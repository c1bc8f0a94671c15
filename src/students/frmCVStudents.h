// The students window "Corvale students": the year's students in a
// slide-out pick list, the chosen student's own details at the left, and the
// student's placements, courses, summaries, notes, contacts and documents on
// the pages of one tab strip.
//
// One window, several areas of the program. This header declares all of it,
// in sections, one per area; each area's code lies in its own file:
//
//   frmCVStudents.cpp              the frame: opening, closing, tabs, Overview page
//   frmCVStudents_record.cpp       the student record: show, clear, save, delete,
//                                  field handlers and defaults, own-student pick list
//   frmCVStudents_contacts.cpp     contacts and medical, doctors panel
//   frmCVStudents_notes.cpp        notes and loaned items
//   frmCVStudents_photo.cpp        the photograph
//   frmCVStudents_layout.cpp       laying the window out on a resize
//   frmCVStudents_placements.cpp   placements
//   frmCVStudents_standards.cpp    placement standards and the standards-selection panel
//   frmCVStudents_providers.cpp    the provider picker and maintenance panels
//   frmCVStudents_plan.cpp         the learning-plan drawer: goals and tasks, visits
//   frmCVStudents_missing.cpp      the missing standards page
//   frmCVStudents_courses.cpp      the student's courses and costs
//   frmCVStudents_summary.cpp      achievement summary and vocational pathways
//   frmCVStudents_finder.cpp       the student list panel, finder and class import
//   frmCVStudents_documents.cpp    printing and e-mailing documents
//
// What one area calls in another is a named member function of that other
// area ("hook"), declared virtual in the other area's section. A hook whose
// area is not built yet does nothing; its area fills it in its own file.
// Window-free logic lies beside the window (student_record.h and the like).
#pragma once

#include "shell/workwindows.h"
#include "courses/provider_editor.h"
#include "platform/ui/grid.h"
#include "platform/ui/shown.h"
#include "students/standards/missing_standards_page.h"
#include "students/pathways/pathways.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <QFrame>
#include <QListWidget>
#include <QProgressBar>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QMdiSubWindow;
namespace print {
class Document;
class Preview;
}
class ucTEC;
class ucWithdrawn;
namespace db {
class Recordset;
}
namespace students {
struct Doctor;
struct PlacementRow;
struct StudentFields;
}

class frmCVStudents : public QWidget, public shell::StudentsWindow {
    Q_OBJECT
public:
    explicit frmCVStudents(QWidget* parent = nullptr);
    ~frmCVStudents() override;

    // ================================================================
    // FRAME (student record): opening, closing, tabs, Overview page
    // frmCVStudents.cpp
    // ================================================================

    // The opening: fills the lists, lays out the grids, empties the form and
    // takes one use of the year database, held until Form_Unload.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();

    // The tab strip's switch, run for every change of the current tab, by
    // the user or by code. Cancel is never set.
    void vsiStudent_Switch(int OldTab, int NewTab, int& Cancel);
    // Shows that tab again, as it was left, after a page whose read failed.
    void back_to_tab(int tab);
    // Makes a tab current as code does (the switch runs when it changes).
    void show_tab(int tab);

    void vsfPlacementsO_Click();
    void vsfCoursesO_Click();
    void vsfPlacementsO_MouseMove(int Button, int Shift, float X, float Y);

    void setup_iwi();
    // Each box bound to a text column takes at most that column's width.
    void limit_typing();

    // Whether the user may only view students (rights beginning "01"): the
    // window then stores nothing, whatever control is used.
    bool view_only() const { return bViewonly != 0; }

    // Window state, fresh at every opening.
    std::int64_t lCurrstudent = 0;     // [Students] ID shown; 0 while none is stored
    std::int64_t lCurrplacement = 0;   // [Placements] ID shown; -999 none, 0 a pasted copy
    std::int64_t lCurrcourse = 0;      // [Courses] ID shown; -999 after clearing
    std::int32_t iCurrplacementrow = 0;
    std::int32_t iCurrcourserow = 0;
    std::int32_t iCurrtab = 0;         // the tab last switched to
    std::int16_t bLoadingstudent = 0;  // flags: -1 true, 0 false
    std::int16_t bLoadingplacement = 0;
    std::int16_t bLoadingcourse = 0;
    std::int16_t bLoadingforms = 0;
    std::int16_t bMouseover = 0;
    std::int16_t bPossiblekids = 0;
    std::int16_t bPossibleloaded = 0;
    std::int16_t bStandardsloaded = 0;
    std::int16_t bPlacementcostswide = 0;   // the placement's cost area is widened
    std::int16_t bCoursecostswide = 0;      // the course's cost grid is widened
    std::int16_t bViewonly = 0;
    // The student's own fields hold edits not saved yet; cmdSave is light red
    // while it is set. A successful save clears it, and so does a student
    // shown afresh from the file.
    std::int16_t bUnsaved = 0;
    std::vector<std::array<QString, 2>> sVpstable;   // standard number, pathway flags
    QString sAssessorlist;
    QString sPhotopath;                // the shown student's photograph file
    QString sOldvalue;
    // Shared by both standards grids and the visits grid: the date a
    // right-click puts into an empty date cell ("dd/mm/yyyy", empty at
    // first), and whether its hint has been shown since the window opened.
    QString sMemoriseddate;
    std::int16_t bDatehintshown = 0;

    QTabWidget* vsiStudent;
    // The pages by their control names: picstudent(6) Overview, (0)
    // Placements, (1) Courses, (2) Achievement summary, (3) Costs summary,
    // (7) Pathways Summary, (4) Notes, (5) Contacts and Medical, (8) the
    // print preview; Picture10 Missing standards.
    std::array<QWidget*, 9> picstudent{};
    QWidget* Picture10;

    // Overview page (twips)
    QLabel* Label13_4;                 // "Photograph"
    QPushButton* Command8;             // "..." resize mode
    QLabel* picPhoto;
    QLabel* Label15_0;
    QLabel* Label15_1;
    std::array<QPushButton*, 4> Command9{};
    QLabel* Label13_5;                 // "Placements"
    ui::FlexGrid* vsfPlacementsO;
    QLabel* Label13_6;                 // "Courses"
    ui::FlexGrid* vsfCoursesO;

    // ================================================================
    // STUDENT RECORD: showing, clearing, saving, deleting, field handlers
    // and defaults, the own-student pick list, the audit trail
    // frmCVStudents_record.cpp
    // ================================================================

    // False when the student could not be read (the error reported).
    bool display_student(std::int64_t lcurrid);
    // Makes the student's row the pick list's current row; false (the row
    // left as it was) when the list does not hold her.
    bool select_listed(std::int64_t student);
    void clear_student();
    // The notes and loans captions for the student in the boxes.
    void show_notes_captions();
    // Saves the student shown; false when a check refused it (its message
    // shown) or the database failed (reported).
    bool save_student() override;
    // The student's own fields changed since the last save (never for a
    // user who may only view students).
    bool unsaved_changes() const override { return bUnsaved != 0 && !view_only(); }
    // Before the form is filled afresh: asks "Save changes to the student?"
    // when the student holds unsaved changes, and saves on Yes; false when
    // that save refused (the edits stay, and the caller stops).
    bool offer_to_save();

    void cmdSave_Click();
    void cmdAddnew_Click();
    void cmdDelete_Click();
    void cmdEthnicitydefault_Click();
    void cmdGenderdefault_Click();
    void Command5_Click();

    // Change handlers: mark the student's own fields edited (bUnsaved, shown
    // by cmdSave in light red) unless the form is being filled or the user
    // may only view students.
    void mark_student_changed();
    void txtDoB_LostFocus();
    void cmbEthnicity_LostFocus();
    void cmbIwi_GotFocus();
    void cmbIwi_LostFocus();

    void load_existing_students();
    void setup_vsfpickkids();
    void count_kids();
    void vsfpickkids_Click();
    // Before another student takes the place of the one shown: her unsaved
    // edits are offered for saving ("Save changes ?"). False when the save
    // chosen was refused or failed (told), and she stays shown.
    bool settle_unsaved();
    // The pick list's current row back on the student shown (none when the
    // list does not hold her).
    void keep_shown_in_list(std::int64_t shown);

    // Opens a mail message to the address in the user's mail program; a
    // failure of any step skips that step, silently.
    void mail_quietly(const QString& address);

    // One audit line for the student shown (the window's logon and database).
    void save_to_audit(const QString& sAction, const QString& sStudent);

    // The student panel (pixels)
    QLineEdit* txtName;
    QLineEdit* txtFirstnames;
    QLineEdit* txtPreferred;
    QLineEdit* txtYear;
    QLineEdit* txtNSN;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtAddress3;
    QLineEdit* txtAddress4;
    QLineEdit* txtAddress5;
    QLineEdit* txtPostcode;
    QLineEdit* txtHomephone;
    QLineEdit* txtCellphone;
    QPushButton* Command5;             // "Email"
    QLineEdit* txtEmail;
    QLineEdit* txtDoB;
    std::array<QRadioButton*, 2> optGender{};   // 0 "Male", 1 "Female"
    QButtonGroup* grpGender;
    QPushButton* cmdGenderdefault;
    QComboBox* cmbEthnicity;
    QPushButton* cmdEthnicitydefault;
    QComboBox* cmbIwi;
    QLineEdit* txtTec;
    QComboBox* cmbLicense;
    QCheckBox* chkPass;
    QCheckBox* chkVP;
    QLabel* lblID;
    QLabel* lblLocalID;                // hidden
    QPushButton* cmdAddnew;
    QPushButton* cmdSave;
    QPushButton* cmdDelete;
    QPushButton* cmdSearch;
    QPushButton* cmdPrint;
    std::array<QPushButton*, 2> Command2{};   // "< Back", "Next >"

    static constexpr int kIwiWidth = 187;       // pixels
    static constexpr int kIwiOpenWidth = 500;

    // ================================================================
    // CONTACTS AND MEDICAL, DOCTORS PANEL
    // frmCVStudents_contacts.cpp
    // ================================================================

    virtual void load_relationships();
    virtual void load_cmbDoctors();
    virtual void setup_vsfdoctors();

    // Contacts: leaving a changed contact box writes the whole contact block
    // of a stored student at once; the phones follow the student panel's.
    void txtRelat_GotFocus(int Index);
    void txtRelat_LostFocus(int Index);
    void txtHomephone_LostFocus();
    void txtCellphone_LostFocus();
    void cmdUpdateRelationships_Click(int Index);
    void cmdCGEmail_Click(int Index);
    // The doctor: a choice is written at once for a stored student.
    void cmbDoctors_Click();
    // Medical details, each written at once when it changes.
    void rtbMedical_GotFocus();
    void rtbMedical_LostFocus();
    void rtbMedications_GotFocus();
    void rtbMedications_LostFocus();
    void rtbOther_GotFocus();
    void rtbOther_Change();
    void opttetanus_Click(int Index);
    void txtTetanus_GotFocus();
    void txtTetanus_LostFocus();

    // The doctors panel: the register edited in place, stored by Close.
    void cmdDoctors_Click();
    // Fills the panel's grid with the register read, and its empty rows.
    void load_doctors(const std::vector<students::Doctor>& doctors);
    void vsfDoctors_Click();
    void cmdDocsdone_Click();
    void picDoctors_Resize();
    // The grid's cells as they stand (an edit still open taken as it reads).
    QStringList doctors_cells() const;
    // Whether the panel is open with edits Close has not stored ("Close"
    // light red); never for a user who may only view students.
    bool doctors_unsaved() const;
    // Colours "Close" light red while the grid differs from the register as
    // the panel read it.
    void mark_doctors_changed();
    // Before the window goes: the doctors typed in the open panel are offered
    // for storing ("Save changes to the doctors?"): Yes stores them as Close
    // does, No drops them and closes the panel. False when the question was
    // left by Escape or closed, or the store failed (told): the panel stays
    // open with them.
    bool settle_doctors() override;

    // What each box held when it last received the focus (the rich-text
    // boxes as RTF), and for "Other relevant information" the text last
    // written.
    std::array<QString, 11> sRelatold;
    QString sMedicalold;
    QString sMedicationsold;
    QString sOtherwritten;
    QString sTetanusold;
    // The doctor box as the doctors panel found it when opened: its text and
    // the key of the entry chosen (0 for none).
    QString sDoctorshown;
    std::int64_t lDoctorshown = 0;
    static constexpr int kNewDoctorRows = 50;   // empty rows for new doctors
    // The grid's cells as the panel read them from the register.
    QStringList sDoctorsread;

    // Contacts and Medical page (pixels)
    QGroupBox* fraStudentdetails;
    QGroupBox* fraContacts;
    QGroupBox* fraDoctor;
    QGroupBox* fraMedical;
    std::array<QLineEdit*, 11> txtRelat{};
    std::array<QComboBox*, 2> cmbRelationship{};
    std::array<QPushButton*, 2> cmdUpdateRelationships{};
    std::array<QPushButton*, 2> cmdCGEmail{};
    QComboBox* cmbDoctors;
    QPushButton* cmdDoctors;
    std::array<QLabel*, 2> Label39{};  // the doctor's address and phone
    QTextEdit* rtbMedical;
    QTextEdit* rtbMedications;
    QTextEdit* rtbOther;
    std::array<QRadioButton*, 2> opttetanus{};   // 0 "Yes", 1 "No"
    QButtonGroup* grpTetanus;
    QLineEdit* txtTetanus;
    QWidget* picDoctors;               // the doctors panel, hidden (twips inside)
    QLabel* lbl14_7;
    ui::FlexGrid* vsfDoctors;
    QPushButton* cmdDocsdone;

    // ================================================================
    // NOTES AND LOANED ITEMS
    // frmCVStudents_notes.cpp
    // ================================================================

    virtual void setup_vsfloaned();
    virtual void display_loaned_items(const QString& sTemp);
    virtual void display_notes(const QString& sTemp);
    // What save_student stores in [Students] column 18 (the notes) and
    // column 30 (the loaned items) for the student shown.
    virtual QString notes_text();
    virtual QString loaned_text();
    // What the user is told of the rows of the loans and notes grids that
    // hold typing the save leaves out (a loan without its Item, a note row
    // without its text); empty when there are none.
    QString record_rows_not_kept();

    void vsfLoaned_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfLoaned_EnterCell();
    void vsfLoaned_MouseDown(int Button, int Shift, float X, float Y);
    void vsfLoaned_AfterEdit(int Row, int Col);
    void vsfNotes_EnterCell();
    void vsfNotes_AfterEdit(int Row, int Col);
    void rtb1_GotFocus();
    void rtb1_LostFocus();
    void rtb1_Change();
    void cmdPrintnotes_Click();

    // Whether the year on show keeps dated notes (2011 on).
    bool dated_notes() const;

    QString sRtb1old;                  // rtb1's plain text when it got the focus
    QString sStorednotes;              // column 18 as the student was shown

    // Notes page (pixels)
    QLabel* Label28_0;
    QTextEdit* rtb1;
    ui::FlexGrid* vsfNotes;
    QLabel* Label28_1;
    ui::FlexGrid* vsfLoaned;
    QPlainTextEdit* txtOldnotes;       // an earlier year's notes, read-only
    QPushButton* cmdPrintnotes;

    // ================================================================
    // PHOTOGRAPH
    // frmCVStudents_photo.cpp
    // ================================================================

    // Draws the loaded picture stretched over the whole photograph box.
    void picStretch();
    // Loads a picture file into the photograph box; false when it cannot be
    // read as a picture.
    bool load_photo(const QString& path);

    void picPhoto_Click();
    // The resize mode: "..." shows the arrows and, pressed again, stores the
    // box's size for every student; a size that cannot be stored is told
    // once, and the box takes again the size the file holds.
    void Command8_Click();
    // 0 "^" lower, 1 higher, 2 "<" narrower, 3 ">" wider, by 10 twips.
    void Command9_Click(int Index);
    // The photograph box's size in twips, as the arrows have left it.
    QSize photo_twips();

    static constexpr int kPhotoStep = 10;       // twips an arrow changes
    static constexpr int kPhotoSmallest = 300;  // twips, either way

    // ================================================================
    // LAYOUT
    // frmCVStudents_layout.cpp
    // ================================================================

    virtual void Form_Resize();
    // The standards panel at the window's left, to just left of the tabs.
    void place_standards_panel();
    // Each tab page lays out its own controls when its size changes (Index:
    // the page's number in picstudent).
    virtual void picStudent_Resize(int Index);

    // The smallest size the window takes (pixels); every rule of the layout
    // then gives sizes of 0 or more. The width leaves room for the controls
    // that keep their places (the pages of the placement detail tabs, the
    // frames of "Contacts and Medical", the buttons of the Courses and
    // pathway pages): a narrower work area scrolls across. The height is the
    // least that keeps the bottom block (three rows of buttons, 95 pixels
    // with its margin) clear below the student's fields, which end with the
    // local school ID at 510; the window then fits the room a 1366x768
    // laptop's screen leaves it, "Save changes" and the placement buttons
    // with it.
    static constexpr int kSmallestWidth = 1366;
    static constexpr int kSmallestHeight = 610;
    // The design lefts of "Print Notes" (pixels) and of the doctors panel
    // (twips), kept while the page leaves room for them.
    static constexpr int kPrintnotesLeft = 890;
    static constexpr int kDoctorsLeft = 8580;

    // ================================================================
    // PLACEMENTS
    // frmCVStudents_placements.cpp       the page, the grids, showing and
    //                                    emptying a placement, the employer
    //                                    frame, the detail fields, the drawers
    // frmCVStudents_placement_edit.cpp   pick lists, the employer choice,
    //                                    saving, adding, deleting, forms
    //                                    signed, copying a placement
    // ================================================================

    virtual void load_employers(const QString& sCat = {});
    virtual void load_areas();
    virtual void load_transport();
    virtual void load_categories();
    virtual void load_days();
    virtual void load_outcomes();
    virtual void load_assessors();
    virtual void setup_vsfplacements();
    virtual void display_placements();
    // "This student also has N placements" for the placements the grid holds.
    void show_placement_count();
    virtual void vsfPlacements_Click();
    virtual void clear_placement();
    virtual void clear_employer_frame();
    // The withdrawal panel shows an empty withdrawal.
    void empty_withdrawal();
    virtual void clear_placement_vps();
    virtual void show_placement_pathways();
    virtual void chkForms_Click(int Index);
    virtual void add_memorised_placement();
    // Saves the shown placement; false when a check refused it (its message
    // shown) or the database failed (reported): nothing then changed.
    virtual bool cmdSaveplacement_Click();
    void cmdAddplacement_Click();
    void cmdDeleteplacement_Click();
    void cmdMemorise_Click();
    void vsfPlacements_MouseMove(int Button, int Shift, float X, float Y);

    void cmbEmployers_Click();
    void cmbEmpcat_Click();
    void cmdEmployers_Click();
    void Label14_Click(int Index);
    void send_email();

    void txtStartdate_LostFocus();
    void txtEndDate_LostFocus();
    void cmbDay_Change();
    void cmbArea_Change();
    void cmbArea_LostFocus();
    void Text1_Click(int Index);
    void ucWithdrawn1_LostFocus();
    void cmdTransport_Click();
    void Picture4_Click();
    void picPlace_Resize(int Index);

    // Colours "Save placement changes" light red, unless the window itself
    // is filling or emptying the placement panels.
    void mark_placement_changed();
    // Whether the shown placement holds changes not saved (the button's colour).
    bool placement_unsaved() const;
    // Before another placement or student takes the place of the placement
    // shown: goals typed in its learning plan, then its other unsaved edits,
    // are offered for saving ("Save changes to the placement?"). False when
    // a question was left by Escape or closed, or the save was refused or
    // failed (told): the placement stays shown with its edits.
    bool settle_placement() override;
    // Before the placement or student shown is left: rows of the visits and
    // cost grids that hold typing their stored text leaves out are told,
    // and the user says whether to go on without them (Yes) or stay.
    bool settle_rows_not_kept();
    // A box of the window that holds the focus is left, so that one that
    // stores itself as it is left stores what it holds.
    void finish_typing() override;
    // The placement shown is gone from the panels with its edits: nothing of
    // it is marked unsaved any more.
    void drop_placement_edits();

    std::int16_t bFormsopen = 0;       // the forms-signed drawer is open

    // Placements page (pixels)
    ui::FlexGrid* vsfPlacements;
    // Label14: 0 "Placement title", 5 "Start Date", 9 "End Date", 10
    // "Duration", 11 "Day", 12 "Clothing", 13 "Comment", 14 "Pathways :";
    // in the employer frame 1 contact, 2 postal and 3 physical address, 6
    // phone, 7 cell phone, 8 e-mail (a link), 4 web site (a link).
    std::array<QLabel*, 16> Label14{};
    QLineEdit* txtPlacement;
    QComboBox* cmbArea;
    QComboBox* cmbPathways;
    QLineEdit* txtStartdate;
    QLineEdit* txtEndDate;
    QLineEdit* txtDuration;
    QComboBox* cmbDay;
    QLineEdit* txtTimesnotes;
    QLineEdit* txtTimes;
    QLineEdit* txtClothes;
    QLineEdit* txtComment;
    QGroupBox* Frame4;                 // " Employer details "
    QComboBox* cmbEmpcat;
    QComboBox* cmbEmployers;
    QPushButton* cmdEmployers;
    QLabel* lblEmplID;                 // hidden: the chosen employer's key
    QTabWidget* vsiPlacement;          // "Costs", "Transport", "Outcome", "Withdrawn", "Notes", "Comments", "TEC Report"
    // The pages of vsiPlacement by their control names: picPlace(2) the
    // cost items, (0) transport, (1) outcome, (3) withdrawn, (4) notes, (5)
    // comments, (6) TEC report.
    std::array<QWidget*, 7> picPlace{};
    std::array<QComboBox*, 2> cmbTransport{};
    QPushButton* cmdTransport;
    QPlainTextEdit* txtTransport;
    QComboBox* cmbOutcome;
    QPlainTextEdit* txtOutcome;
    QLineEdit* txtEmp2;
    QLineEdit* txtCon2;
    QLineEdit* txtPhn2;
    ucWithdrawn* ucWithdrawn1;
    QPlainTextEdit* txtPlacmentNotes;
    std::array<QPlainTextEdit*, 2> Text1{};   // report comment, employer comment
    ucTEC* ucTEC1;
    std::array<QLabel*, 7> Label22{};  // the pathway labels
    QPushButton* cmdAddplacement;
    QPushButton* cmdDeleteplacement;
    QPushButton* cmdSaveplacement;
    QPushButton* cmdMemorise;
    // The forms-signed drawer
    QWidget* Picture3;
    QWidget* Picture4;                 // its handle
    QLabel* Label41;
    QLabel* Label53;
    std::array<QCheckBox*, 13> chkForms{};
    std::array<QPushButton*, 13> cmdPrintform{};   // no index 8
    QLabel* Label1;                    // hidden: "Date form sent to TEC"
    QLineEdit* txtTECDate;             // hidden: the date sent to TEC
    QPushButton* cmdCloseplacements;   // hidden
    QLabel* piccv;                     // hidden pictures for the TEC forms
    QLabel* pictec;

    static constexpr int kAreaWidth = 185;         // pixels
    static constexpr int kAreaOpenWidth = 350;
    static constexpr int kEmpcatWidth = 23;
    static constexpr int kEmpcatOpenWidth = 209;
    static constexpr int kCommentHeight = 21;
    static constexpr int kCommentOpenHeight = 160;
    static constexpr int kFormsClosedHeight = 233;
    static constexpr int kFormsOpenHeight = 500;
    static constexpr int kFormsLayoutHeight = 320;   // as a resize leaves it
    static constexpr int kFormsPanelWidth = 600;

    // ================================================================
    // PLACEMENT STANDARDS, LEARNING PLAN, VISITS, MISSING STANDARDS
    // frmCVStudents_standards.cpp
    // ================================================================

    virtual void setup_vsfStudentunits();
    virtual void setup_vsfvisits();
    virtual void setup_vsfplan();
    virtual void display_visits(const QString& sVisits);
    // Stores the standards grid for the shown placement (a new placement is
    // stored with them, both or neither), with the mark that costs changed
    // when costChanged; false when nothing could be stored (the reason shown
    // or reported).
    virtual bool save_placement_units(bool costChanged = false);
    virtual void setup_vsfmissing();
    virtual void display_missing();
    void Picture9_Click();
    void cmdSelectunit_Click(int Index);

    std::int16_t bPlanopen = 0;        // the learning-plan drawer is open

    ui::FlexGrid* vsfStudentunits;
    std::array<QPushButton*, 1> cmdSelectunit{};   // "Select Unit Standards"
    // The learning-plan drawer
    QWidget* Picture8;
    QWidget* Picture9;                 // its handle
    QLabel* Label44;
    ui::FlexGrid* vsfPlan;
    QPlainTextEdit* rtbPlan;           // "Other assessment notes"
    ui::FlexGrid* vsfVisits;
    QPushButton* Command6;             // "Save and close"

    static constexpr int kPlanTop = 210;   // pixels

    // The standards grid's events.
    void vsfStudentunits_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfStudentunits_AfterEdit(int Row, int Col);
    void vsfStudentunits_Click();
    void vsfStudentunits_EnterCell();
    void vsfStudentunits_MouseDown(int Button, int Shift, float X, float Y);
    void vsfStudentunits_MouseMove(int Button, int Shift, float X, float Y);
    // Offers the standard of that row of the standards grid to every other
    // student with a placement of the shown title.
    virtual void add_to_others(int row);

    // The standards-selection panel.
    void load_unit_standards(int iWhich);
    void cmbVps_Click();
    void txtUs_Change();
    void vsfSelect_MouseMove(int Button, int Shift, float X, float Y);
    void picStandards_Resize();
    void cmdHide_Click();
    void cmdAddem_Click();

    // The provider panels.
    // False (told) when the providers could not be read: the lists and the
    // boxes are left as they were.
    bool load_providers();
    void clear_providers();
    void vsfProvs_MouseDown(int Button, int Shift, float X, float Y);
    void Command1_Click();
    void cmdAddone_Click();
    void cmdProvider_Click();

    // The learning plan and the visits.
    // Whether the goals and tasks grid holds edits not saved ("Save and
    // close" light red).
    bool plan_unsaved() const;
    // Before another placement or student takes the place of the plan shown,
    // or the window goes: its unsaved edits (a goal still in its editor
    // included) are offered for saving with the placement. False when the
    // question was left by Escape or closed, or the save was refused or
    // failed (told): the placement stays shown with them.
    bool settle_plan() override;
    void Command6_Click();
    void Command7_Click(int Index);
    void vsfPlan_EnterCell();
    void vsfPlan_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfPlan_AfterEdit(int Row, int Col);
    // Writes the visits grid into the shown placement's row, unless it
    // holds what the file holds, or (leaving the grid) its last write
    // failed and was told: that edit waits for the next one.
    void save_visits(bool leaving = false);
    // The visits grid as stored.
    QString visits_text() const;
    // What the user is told of the rows of the visits grid that its text
    // leaves out although something was typed in them; empty for none.
    QString visit_rows_not_kept() const;
    void vsfVisits_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfVisits_EnterCell();
    void vsfVisits_AfterEdit(int Row, int Col);
    void vsfVisits_MouseMove(int Button, int Shift, float X, float Y);

    // The missing standards page.
    void vsfMissing_EnterCell();
    void vsfMissing_AfterEdit(int Row, int Col);
    void cmdKeep_Click();
    void cmdImport_Click();

    QString sBeforeedit;               // a standards cell's text when its edit began
    QString sNewunit;                  // the standard last entered, in five characters
    QString sNewversion;               // and its version in two
    std::int16_t bAddtoothers = 0;     // a copy to the others waits for the provider
    std::int32_t lProviderrow = 0;     // the standards row the provider picker fills
    std::int64_t iCurrprovider = 0;    // the provider shown in the maintenance panel
    config::ProviderBoxes closeRefused_{};   // the provider boxes when Close last refused them
    std::int16_t bLoadingvps = 0;
    std::int16_t iLoadversions = 0;
    int iStandardsload = 0;            // loads of the selection list begun
    QString sVisitbefore;              // a visits cell's text when its edit began
    QString sPlanbefore;               // a plan cell's text when its edit began
    std::vector<bool> bOldervisit;     // visits rows read from a record of the older form
    std::vector<QString> visitsStored_;  // the record each row of vsfVisits under its heading was read from
    QString visitsOpen_;               // the visits' text after their last "~", kept by its row
    int visitsOpenRow_ = -1;           // that row of vsfVisits (-1: none)
    QString visitsShown_;              // the visits as the file holds them
    bool visitsOwed_ = false;          // the grid's last write failed (told)

    // Standards-selection panel (pixels)
    QFrame* picStandards;
    QLabel* Label7_1;
    std::array<QLabel*, 2> Label51{};
    QLineEdit* txtUs;
    QComboBox* cmbVps;
    ui::FlexGrid* vsfSelect;
    QProgressBar* vseFlud;
    QPushButton* cmdAddem;
    QPushButton* cmdHide;
    // Provider picker and maintenance panel (pixels)
    QFrame* picProvs;
    ui::FlexGrid* vsfProvs;
    QPushButton* Command1;             // "Add to or edit the list of providers"
    QPushButton* Command3;             // "Close"
    QFrame* picProvider;
    ui::FlexGrid* vsfProviders;
    std::array<QLineEdit*, 15> txtProvider{};
    QPushButton* cmdKillit;
    QPushButton* cmdAddone;
    QPushButton* cmdProvider;
    QPushButton* cmdNope;
    // The learning-plan drawer's further controls
    std::array<QLabel*, 3> Label45{};
    QLabel* Label46;
    std::array<QPushButton*, 2> Command7{};
    // Missing standards page (pixels)
    ui::FlexGrid* vsfMissing;
    QPushButton* cmdKeep;              // "Save these"
    QLabel* lblNoNSN;                  // why a student without an NSN has no rows
    QPushButton* cmdImport;
    QLabel* Label36;
    QListWidget* List1;                // "Records retrieved"

private:
    void build_select_panel();
    void build_provider_panels();
    void build_missing_page();
    courses::ProviderEditor provider_editor();
    bool holds_standard(int row) const;
    // The [Placement units] key of the standards grid row's stored row, 0
    // for a row not stored.
    std::int64_t stored_row(int row) const;
    void open_provider_picker(int row);
    // The standards row whose provider cell the press being made entered,
    // which opened the picker then (0 none).
    std::int32_t providerEnteredRow_ = 0;
    // The press being made entered a cell without a placement shown and
    // said so then: its click does not say it again.
    bool noPlacementToldOnEntry_ = false;
    void show_date_hint();
    void standard_entered(int Row, int Col);
    void classroom_provider(int Row);
    std::vector<students::MissingRow> missing_rows() const;
    void show_missing_rows(const std::vector<students::MissingRow>& rows);

public:

    // ================================================================
    // COURSES AND COSTS
    // frmCVStudents_courses.cpp
    // ================================================================

    // The two cost strips narrow again, with their "<" pictures.
    virtual void close_cost_strips();
    virtual void setup_vsfStudentcosts(int Index);
    virtual void setup_vsfstudentcourseunits();
    virtual void setup_vsfstudentcourseothers();
    virtual void setup_vsfcostsummary();
    virtual void setup_vsfcourses();
    virtual void display_courses();
    // "This student also has N courses" for the courses the grid holds.
    void show_course_count();
    virtual void display_course(int iRow);
    virtual void clear_course(int iWhich = 0);
    virtual void load_current_courses();
    virtual void display_costs();
    // Adds up what the placement (Index 0) or the course (1) costs, as its
    // grids and boxes hold it now, into lblStudentCosts(Index).
    virtual void total_costs(int Index);
    // Stores the cost grid's items in the placement's or the course's row,
    // when they differ from the items the file holds.
    virtual void save_costs(int Index);
    // The same, and with costChanged the mark that a cost changed, in one
    // transaction. A write that fails is told once and the grid shows again
    // the items the file holds.
    void store_costs(int Index, bool costChanged);
    // The stored text of cost grid Index (the placement's save and
    // save_costs): a counted row without a date takes the carried date,
    // written into its cell as well.
    QString cost_items_text(int Index);
    // What the user is told of the rows of cost grid Index that its items
    // leave out although something was typed in them; empty for none.
    QString cost_rows_not_kept(int Index) const;
    // Cost grid Index filled from a stored text, with 15 empty rows below
    // the items for new ones.
    void show_cost_items(int Index, const QString& text);
    void clear_course_vps();
    void show_course_pathways();

    // "Specify Courses": the course set-up window for this student.
    virtual void cmdSetupcourses_Click();
    // The provider name remembered when a provider edit began.
    QString sOldprovider;

    void vsfCourses_Click();
    void vsfCourses_MouseMove(int Button, int Shift, float X, float Y);
    void cmbCourses_Click();
    void cmbAttachment_LostFocus();
    void cmdDeletecourse_Click();
    void Command13_Click();
    void Command11_Click();
    void picCost0_Click();
    void picCost1_Click();
    void lblStudentCosts_Click(int Index);
    void txtCourse_GotFocus(int Index);
    void txtCourse_LostFocus(int Index);
    // "Costs changed" refused by the year file as a course box was entered
    // (told): written with the next course details stored.
    bool costsMarkOwed_ = false;
    // The course box whose entering was refused, once that press is over:
    // a click into it makes it take typing (-1 none).
    int refusedCourseBox_ = -1;

    void vsfStudentcourseunits_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfStudentcourseunits_AfterEdit(int Row, int Col);
    void vsfStudentcourseunits_EnterCell();
    void vsfStudentcourseunits_Click();
    void vsfStudentcourseunits_MouseDown(int Button, int Shift, float X, float Y);
    void vsfStudentcourseunits_MouseMove(int Button, int Shift, float X, float Y);
    void vsfStudentcourseothers_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfStudentcourseothers_AfterEdit(int Row, int Col);
    void vsfStudentcourseothers_EnterCell();
    void vsfStudentcourseothers_Click();
    void vsfStudentcourseothers_MouseDown(int Button, int Shift, float X, float Y);
    void vsfStudentcosts_BeforeEdit(int Index, int Row, int Col, bool& Cancel);
    void vsfStudentcosts_AfterEdit(int Index, int Row, int Col);
    void vsfStudentcosts_Click(int Index);
    void vsfStudentcosts_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void vsfStudentcosts_LostFocus(int Index);

    std::int64_t lCurrstudentcourse = 0;   // [Student courses] key of the shown course
    QString sCoursein;                     // a detail box's text when it got the focus

    // Courses page (twips)
    QLabel* lbl14_0;                   // "Courses attended"
    QLabel* lblPlacements;             // "This student also has N placements"
    QLabel* Label29;                   // "Add a course"
    QComboBox* cmbCourses;
    QPushButton* cmdSetupcourses;
    ui::FlexGrid* vsfCourses;
    std::array<QLabel*, 4> Label30{};  // 0 "Course details", 2 standards, 3 other assessments
    // Captions: 0 "Title", 1 "Provider", 4 "Start date", 5 "End date", 6
    // "Duration", 7 "Times note", 10 "Course cost", 11 "Attached to placement".
    std::array<QLabel*, 12> Label31{};
    std::array<QLabel*, 3> label32{};  // title, provider, provider code (hidden)
    std::array<QLineEdit*, 5> txtCourse{};
    QComboBox* cmbAttachment;
    QPushButton* Command11;            // "Display Provider Details"
    std::array<QLabel*, 2> Label16{};  // 1 "Student course costs"
    // The cost grids: 0 the placement's (Placements page), 1 the course's.
    std::array<ui::FlexGrid*, 2> vsfStudentcosts{};
    std::array<QLabel*, 2> Label18{};  // 1 "Total of all course costs"
    std::array<QLabel*, 2> lblStudentCosts{};
    // The cost strips (0 on the Placements page) and their two pictures:
    // picArrows(0) "<" marks (narrow), picArrows(1) ">" marks (widened).
    QLabel* picCost0;
    QLabel* picCost1;
    std::array<QLabel*, 2> picArrows{};
    std::array<QLabel*, 2> Label40{};  // the notes beside the standards and assessments
    QPushButton* Command13;            // "Reattach all course standards"
    ui::FlexGrid* vsfStudentcourseunits;
    ui::FlexGrid* vsfStudentcourseothers;
    QLabel* Label14_15;                // "Pathways :"
    std::array<QLabel*, 7> Label23{};  // 0 "No linked standards found", 1 to 6 the pathways
    QPushButton* cmdDeletecourse;
    QWidget* Picture5;                 // the course-forms panel, never shown
    QLabel* Label42;
    QPushButton* cmdClosecourses;
    QWidget* Picture6;
    QLabel* lblCourses;                // on the Placements page

    // Costs summary page (twips)
    QLabel* lbl14_5;
    ui::FlexGrid* vsfCostsummary;

    // ================================================================
    // ACHIEVEMENT SUMMARY AND VOCATIONAL PATHWAYS
    // frmCVStudents_summary.cpp
    // ================================================================

    virtual void load_vps();
    virtual void setup_vsfsummary();
    virtual void display_units_and_certs();
    virtual void display_pathways(bool bPrint);
    void vsfSummary_EnterCell();
    void vsfSummary_AfterEdit(int Row, int Col);
    void vsfOthers_EnterCell();
    void vsfOthers_AfterEdit(int Row, int Col);
    void cmdpdfachievements_Click();

    // The Pathways Summary page: the standards grid, the summary page drawn
    // on vsp2 and the explanation page drawn in its place.
    void setup_vsfsds();
    void setup_vsp2();
    void generate_pathways();
    void display_explanation(bool bPrint);
    void cmdSwitch_Click();
    void Command10_Click();
    void Command15_Click();
    void cmdMissing_Click();

    // The pathway credit tables (iVptaken, iVpachieved) and the literacy,
    // numeracy and Level 2 counters and targets (iLitnum, bLiteracy,
    // bNumeracy, bLevel2) of the last summary gathered.
    pathways::Credits vpCredits;
    pathways::LitNum litNum;

    // Achievement summary page (twips)
    QLabel* lbl14_2;                   // the heading
    ui::FlexGrid* vsfSummary;
    QLabel* lbl14_3;                   // "Standards Progress (in credits)"
    ui::FlexGrid* vsfCreds;
    QLabel* lbl14_4;                   // "Other outcomes"
    ui::FlexGrid* vsfOthers;
    QPushButton* cmdpdfachievements;

    // Pathways Summary page (pixels)
    QLabel* lbl14_9;                   // the heading
    QPushButton* cmdSwitch;
    QLabel* Label33;                   // "Standards taken"
    QPushButton* cmdMissing;
    ui::FlexGrid* vsfsds;
    QPushButton* Command15;            // "Print to pdf"
    QPushButton* Command10;            // "Print both"
    print::Document* vsp2;
    print::Preview* vsp2Preview;
    QLabel* Picture7;                  // hidden: the summary page's logo

    // The window's print surface, shown on the print preview page
    print::Document* vsp1;
    print::Preview* vsp1Preview;

    // ================================================================
    // STUDENT LIST PANEL, FINDER AND CLASS IMPORT
    // frmCVStudents_finder.cpp
    // ================================================================

    // The list panel: the handle opens and closes it (the mouse passing
    // over the handle opens it too when the setting asks for that).
    virtual void Picture1_Click();
    virtual void Picture1_MouseMove();
    // Keeps the year boxes at the bottom of the panel.
    void Picture2_Resize();
    // Where the window's layout (Form_Resize) puts the finder on every
    // resize: the panel closed along the left edge at the window's height,
    // Back and Next level with cmdPrint, the search panel centred.

    // The list's source: 0 the year's own students, 1 the school system's.
    void cmdWhich_Click(int Index);
    // The year filters: 0 to 4 years 9 to 13, 5 "All years".
    void chkYears_Click(int Index);
    // Type-ahead in txtSearch: Backspace takes the text's last character
    // (true: the key is used up); after each key the first row whose family
    // name begins with the text becomes the current row.
    bool txtSearch_KeyDown(int KeyCode, int Shift);
    void txtSearch_KeyUp(int KeyCode, int Shift);
    // 0 "< Back", 1 "Next >".
    void Command2_Click(int Index);

    // The school system's students into the pick list (once per switch to
    // them), from the export file or from Classroom Manager.
    void load_possible_kids();
    // Fills the form from a row of the school system's list as a new,
    // unsaved student. A failure to read it is thrown (the caller reports
    // it and stores nothing).
    virtual void load_external_student(int iRow);
    // The school-system buttons as the link settings have them.
    void show_school_system_buttons();
    // Whether a school system is linked: by export file, or a Classroom
    // Manager folder.
    static bool school_system_linked();
    static bool classroom_linked();

    // "By class": a class picker, then the class import and the own list again.
    void cmdClass_Click();
    // Adds every member of the chosen classes who is not yet a student.
    void Attach(const QString& sClasses);
    // Today's date, for the year of the class columns (tests set another).
    std::function<QDate()> dToday;

    // The search panel.
    void cmdSearch_Click();
    void cmdCancel_Click();
    void txtSought_Change(int Index);
    void lstSought_Click();
    // Keys seen before the control that has the focus: Alt+S opens the search
    // panel; in the panel, the digits 1 to 9 and Enter choose a hit. KeyCode
    // and KeyAscii set to 0 use the key up.
    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_KeyPress(int& KeyAscii);

    std::int16_t bListopen = 0;
    std::int16_t bSearching = 0;

    // Student list panel (pixels)
    QWidget* Picture2;
    QWidget* Picture1;                 // the handle strip
    QLabel* lblKids;
    QLabel* Label2;
    QLineEdit* txtSearch;
    std::array<QPushButton*, 2> cmdWhich{};   // "From Corvale", "From MUSAC"
    QPushButton* cmdClass;
    ui::FlexGrid* vsfpickkids;
    QPushButton* cmdLoad;
    std::array<QCheckBox*, 6> chkYears{};

    // Search panel (twips inside)
    QWidget* picSearch;
    std::array<QLabel*, 4> Label12{};        // (0) "Family name", (3) "TEC Number"; 1 and 2 none
    std::array<QLineEdit*, 2> txtSought{};   // 0 family name, 1 TEC number
    QListWidget* lstSought;
    QPushButton* cmdCancel;

    // ================================================================
    // DOCUMENTS
    // frmCVStudents_documents.cpp
    // ================================================================

    // The compositions behind the window's printing belong to the documents
    // module, which stands above the window: it gives the window these at
    // the program's start (set_printing). A part not given composes nothing.
    struct Printing {
        // The TEC forms' pictures (pictec, piccv).
        std::function<void(frmCVStudents&)> show_form_logos;
        // "Print a document" for a saved student (cmdPrint_Click).
        std::function<void(frmCVStudents&)> print_document;
        std::function<void(frmCVStudents&)> setup_vsp1;
        std::function<bool(frmCVStudents&, bool append)> generate_doc;
        std::function<void(frmCVStudents&, double& ytop)> print_top_logo;
        std::function<void(frmCVStudents&, double& ytop)> print_bottom_logo;
        // The designed form of that title into RichTextBox1 and the four
        // logo values; false when there is no such template.
        std::function<bool(frmCVStudents&, const QString& title)> load_form;
        std::function<bool(frmCVStudents&, const QString& title, int x)> generate_predesigned_doc;
    };
    static void set_printing(Printing printing);

    // A "Print" button of the forms-signed drawer (index 0 to 12, no 8).
    virtual void cmdPrintform_Click(int Index);
    // "Print a document": the chooser, the composition, the preview and,
    // when asked, the PDF file e-mailed to the student.
    void cmdPrint_Click();
    // Before a document is composed from the file: the learning plan's, the
    // placement's and the student's edits not saved are offered ("Save
    // changes to ...?"). Yes stores one; No drops it, and the window shows
    // the student, placement and course as the file holds them. False when a
    // question was left by Escape or closed, or a save was refused or failed
    // (told): nothing is printed, and the edits stay shown.
    bool settle_before_printing();
    // Makes "Save as pdf" and wires "Print a document".
    void build_preview_page();
    // The page of a standard summary on vsp1.
    void setup_vsp1();
    // "Save as pdf" on the preview page: whatever the preview holds.
    void Command4_Click();
    // The designed document held in RichTextBox1 and the four logo values,
    // composed on vsp1 for the student, placement and course shown; append:
    // after the pages vsp1 is composing. False when the composition failed.
    bool Generate_doc(bool append = false);
    void print_top_logo(double& ytop);
    void print_bottom_logo(double& ytop);
    // The designed form of that title; false when there is no such template
    // or its composition failed. append: after the pages vsp1 is composing.
    bool print_form(const QString& sTitle, bool append = false);
    // One TEC form ("Corvale Enrolment", "Corvale Amend", "Corvale
    // Withdrawal", "Corvale Unit Results"); false when nothing was composed.
    bool Generate_predesigned_doc(const QString& sTitle, int x);

    // The template being printed: its rich text and logo settings.
    QString RichTextBox1;
    QString sToplogo;
    QString sBottomlogo;
    std::int16_t iToplogoalign = 0;
    std::int16_t iBottomlogoalign = 0;
    std::int16_t bEmail = 0;
    bool bDocstarted = false;          // the summaries' document-started flag
    QPushButton* Command4 = nullptr;   // "Save as pdf" on the preview page

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Each area builds its own controls onto the frame.
    void build_frame();
    void build_overview_page();
    void build_student_panel();
    void build_contacts_page();
    void build_notes_page();
    void build_placements_page();
    void build_courses_page();
    void build_summary_pages();
    pathways::StudentShown student_shown() const;
    void clear_pathways_page();
    void print_pathways_page();
    void save_as_pdf(print::Document& surface, const QString& suggested);
    void build_costs_summary_page();
    void wire_courses_page();
    // The course grids' row that shows the course shown (0 for none).
    int shown_course_row() const;
    void build_list_panel();
    void build_search_panel();
    void wire_finder();
    // Selects the search hit of the list's line and shows that student.
    void choose_hit(int line);
    void wire_student_panel();
    void wire_contacts_page();
    void wire_notes_page();
    void wire_photo();
    void wire_layout();

    // Layout of each page and of the window's frame.
    void layout_overview_page(int W, int H);
    void layout_placements_page(int W, int H);
    void layout_courses_page(int W, int H);
    void layout_summary_page(int W, int H);
    void layout_costs_page(int W, int H);
    void layout_notes_page(int W, int H);
    void layout_contacts_page(int W, int H);
    void layout_pathways_page(int W, int H);
    void layout_preview_page(int W, int H);

    // Contacts: the doctor box's entry for a doctor, kept in name order.
    void add_doctor_entry(const QString& name, std::int64_t id);
    // The doctor of a key shown in the doctor box and its two labels.
    void show_doctor(std::int64_t id);
    // One rich-text medical box written when it differs from `old`.
    void write_medical(QTextEdit* box, int column, QString& old);
    // Notes: the grids' rows as stored, and the notes box placed for an
    // earlier year's document shown over the dated notes.
    std::vector<std::array<QString, 3>> note_rows() const;
    // The record each row of the notes grid was read from (a null text for a
    // row begun in the grid).
    std::vector<QString> note_records() const;
    // An earlier year's document shown above the notes grid made its first
    // row, a note of its own, no longer shown apart.
    void carry_earlier_notes();
    std::vector<std::array<QString, 5>> loan_rows() const;
    // The record each row of the loaned items grid was read from (a null
    // text for a row begun in the grid).
    std::vector<QString> loan_records() const;
    void place_notes_grid();
    bool notesDated_ = false;          // the notes shown as dated notes
    bool oldNotesShown_ = false;       // an earlier year's document above them
    QSize photoTwips_;                 // set by the first arrow press
    QSize photoStored_;                // the size the file holds, once read or stored

    // The placements page's parts (frmCVStudents_placements.cpp).
    void build_forms_panel();
    void wire_placement_page();
    void wire_placement_edits();
    void show_placement(const students::PlacementRow& row, int gridRow);
    void show_employer(std::int64_t key);
    void show_employer_details(db::Recordset& rs);
    void show_plan(const QString& title, const QString& tasks, const QString& arrangements);
    // The plan as it was last shown from the file, put back when its edits
    // are dropped: a save of the placement that follows stores it as it was.
    struct ShownPlan {
        QString title, tasks, arrangements;
    } shownPlan_;
    void show_placement_units();
    void placement_date_left(QLineEdit* box, bool start);
    void colour_placement_changed();
    bool save_placement();
    // Saves the new placement shown and then runs `more` (its standards), in
    // one transaction: both stored or neither. Not stored (the failure told),
    // the window is as before the save: the placement still new, no row of it
    // in the grids or the courses' list, its button light red.
    bool save_new_placement_with(const std::function<bool()>& more);
    // What the window shows of its placements before a new one is stored (its
    // rows in the grids and the courses' list, the placement and row shown,
    // the drawers' headings), to go back to when the store is undone.
    struct PlacementsShown {
        int rows = 0, rowsO = 0, attached = 0;
        std::int64_t placement = 0;
        std::int32_t row = 0;
        QString formsHeading, planHeading;
        bool unspecified = false;
    };
    PlacementsShown placements_shown() const;
    void show_again(const PlacementsShown& was);
    // The standards drawer's parts (frmCVStudents_standards.cpp).
    void build_standards_controls();
    void build_plan_panel();
    // The learning-plan text of the plan grid, as the save stores it.
    QString plan_text() const;
    // What the user is told of the rows of the plan grid that its text
    // leaves out although something was typed in them; empty for none.
    QString plan_rows_not_kept() const;

    // The student fields as save_student writes them.
    students::StudentFields collect_student();
    // The controls disabled for a user who may only view students.
    void set_view_only();

    int shownTab_ = 0;
    int empcatShown_ = -1;             // the category whose employers the list shows
    QString keptEmployer_;             // the stored employer key of the placement shown
                                       // when no employer row has it; kept until one is chosen
    bool loaded_ = false;
    bool unloaded_ = false;
    QString sOldresult;                // a summary result as its editor opened
    std::int16_t bPrintfailed = 0;     // "Print both" has reported a failed print
    bool bPathwaysfailed = false;      // the last gathering of the pathways summary failed
    QString storedNotes_;              // columns 18 and 30 as shown, until the
    QString storedLoans_;              // notes page stores its own
    // The student's columns as shown, each with the controls that show it:
    // a column the user left alone is not written by her save.
    ui::ShownValues shownStudent_;
    // The same for the placement shown ([Placements] columns).
    ui::ShownValues shownPlacement_;
    // And for the student's course shown ([Student courses] columns).
    ui::ShownValues shownCourse_;
    std::array<QString, 2> costOld_;   // a cost cell's text when its editor opened
    QString loanBefore_;               // a loans cell's text when its editor opened
    std::array<QString, 2> costShown_; // each cost grid's items as the file holds them
    QString courseCostStored_;         // the shown course's cost as the file holds it
    // The student's own forms-signed ticks (boxes 0 to 11), as stored or as
    // ticked while the boxes were hers: while a placement is shown the boxes
    // hold its ticks, and her save stores these.
    std::array<bool, 12> studentForms_{};
    // The ticks the user made for a placement not yet stored (boxes 0 to
    // 11): its save stores these, none of another record's.
    std::array<bool, 12> newPlacementForms_{};
    std::int16_t dayTyping_ = 0;       // the day's type-ahead is at work
};
