// The configuration window: the school's settings (the link to the school's
// student management system, the school and programme numbers, standard
// versions, hidden grid columns, the employer address of the TEC forms, the
// students window's selector, the photographs, the students' e-mail
// addresses) and, on its "Popups" tab, the reference registers' pages and
// the emergency relationships. Every setting is stored the moment its
// control is clicked or left; the window has no save button.
#pragma once

#include "config/expenditure_pages.h"
#include "config/register_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QMdiSubWindow;

class frmCVConfig : public QWidget {
    Q_OBJECT
public:
    explicit frmCVConfig(QWidget* parent = nullptr);
    ~frmCVConfig() override;

    // ------------------------------------------------------------ registers' pages

    // Puts a register's page at its place in the page stack (config::kEmployersPage,
    // kProvidersPage, kDoctorsPage or kAssessorsPage), replacing the empty page
    // there; the window owns it from then on. Any other place is refused
    // (std::invalid_argument).
    void install_register_page(int index, config::RegisterPage* page);
    // The page installed at that place, or null.
    config::RegisterPage* register_page(int index) const;
    // The place of the page shown beside the list; -1 before a kind is chosen.
    int shown_popup_page() const { return shownPage_; }

    // ------------------------------------------------------------ expenditure pages

    // Puts an expenditure page in place of picConfig(2) ("Expenditure
    // Management") or picConfig(3) ("Expenditure Overheads"); the window owns
    // it from then on and loads it each time its tab is chosen. Any other
    // place is refused (std::invalid_argument).
    void install_expenditure_page(int index, config::ExpenditurePage* page);
    config::ExpenditurePage* expenditure_page(int index) const;

    // ------------------------------------------------------------ frame

    void Form_Load();
    // Fills the settings that are read afresh each time the window becomes
    // the active window (the first showing included).
    void Form_Activate();
    void vsiConfig_Switch(int oldTab, int newTab);

    // Set while the window fills its controls: the version, selector and
    // link options then store nothing.
    std::int16_t bLoadingconfig = 0;

    // Stores what a box that still has the focus holds, as leaving it would,
    // and lets the shown register's page do the same. Run when a tab is
    // left and when the window is closed or hidden.
    void commit_pending();

    // ------------------------------------------------------------ general settings

    void txtSchoolno_LostFocus();
    void txtProg_LostFocus();
    void optVersion_Click(int index);
    void chkHide_Click(int index);
    void optAddress_Click(int index);
    void optSelector_Click(int index);
    void chkAccumulate_Click();
    void Command3_Click();

    // ------------------------------------------------------------ school-system link

    void Option1_Click(int index);
    void txtCMPath_Click();
    void Command1_Click();
    void Command4_Click();

    // ------------------------------------------------------------ photographs

    void txtPhotodir_Click();
    void cmbPhotoformat_LostFocus();

    // ------------------------------------------------------------ e-mail addresses

    void cmdEmails_Click();

    // ------------------------------------------------------------ "Popups" tab

    void load_popups();
    void lstPopups_Click();
    void load_relationships();
    bool save_the_relat_entries();
    void Save_relat_entry(int KeyAscii, bool bOutside);
    // A relationship left in its box by Tab or a click elsewhere is added as
    // Enter adds it; a text refused already is not tried again.
    void txtRelationship_LostFocus();
    void lstRelats_Click();

    // The employers page's category box (config::RegisterPage::category_box).
    void load_categories();
    void cmdCategories_Click();

    // ------------------------------------------------------------ controls

    QTabWidget* vsiConfig;
    // 0 "Popups", 1 "Configuration", 2 "Expenditure Management", 3 "Expenditure Overheads".
    std::array<QWidget*, 4> picConfig{};

    // the link to the school's system
    QGroupBox* fraLink;
    QLabel* Label1_0;
    QLabel* Label3;
    std::array<QRadioButton*, 4> Option1{};
    QButtonGroup* grpLink;
    QLineEdit* txtCMPath;
    QPushButton* Command1;
    QPushButton* Command4;

    QLineEdit* txtSchoolno;
    std::array<QRadioButton*, 2> optVersion{};
    QButtonGroup* grpVersion;
    QLineEdit* txtProg;
    std::array<QCheckBox*, 2> chkHide{};
    std::array<QRadioButton*, 2> optAddress{};
    QButtonGroup* grpAddress;

    QLineEdit* txtPhotodir;
    QComboBox* cmbPhotoformat;

    QComboBox* cmbEmails;
    QLineEdit* txtEmail;
    QCheckBox* chkEmail;
    QPushButton* cmdEmails;
    QLabel* lblEmails;

    QCheckBox* chkAccumulate;
    QLabel* lblAccumulate;
    QPushButton* Command3;
    std::array<QRadioButton*, 2> optSelector{};
    QButtonGroup* grpSelector;

    // "Popups" tab
    QLabel* Label4_0;
    QLabel* Label5_0;
    QListWidget* lstPopups;
    QStackedWidget* vsiPopups;
    std::array<QWidget*, config::kPopupPageCount> picPopups{};
    // emergency relationships page
    QListWidget* lstRelats;
    QLineEdit* txtRelationship;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* build_settings_page();
    QWidget* build_popups_page();
    QWidget* build_relationships_page();
    QGroupBox* build_link_frame(QWidget* page);
    void picConfig_Resize(int index);
    void show_link();
    void show_photo_settings();
    void leave_box(QObject* box);
    void leave_page();
    void leave_expenditure_pages();
    template <class F>
    void in_window_year(F&& body);
    static void end_first_run(frmCVConfig* old, const QString& link);

    QString dbPath_;                    // the year database the window shows
    QObject* pendingBox_ = nullptr;     // a box entered and not yet left
    // The relationship text last refused (told), not tried again on leaving the box.
    QString relatRefused_;
    int shownPage_ = -1;
    int currentTab_ = 0;
    std::optional<bool> cmImportShown_;
};
