// The users window: the logons of the year database, each with its password
// (kept in [Users] in its stored form) and six rights, added, changed and
// deleted by a user who holds the right to edit users.
#pragma once

#include "platform/ui/shown.h"
#include "shell/workwindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

namespace users {

constexpr int kLogonLength = 20;
constexpr int kRights = 6;   // the rights the window shows, positions 1 to 6

// The logon as it is kept: its first 20 characters without blanks at either end.
QString clean_logon(const QString& typed);
// The twenty-character rights string: "1" where a box is ticked, "0" elsewhere.
QString rights_string(const std::array<bool, kRights>& ticked);
// Whether a rights string holds the right to edit users (position 3).
bool may_edit_users(const QString& rights);

}  // namespace users

class frmCVUsers : public QWidget, public shell::UnsavedEdits {
    Q_OBJECT
public:
    explicit frmCVUsers(QWidget* parent = nullptr);

    void Form_Load();
    // Maximises the window inside the main window.
    void Form_Activate();
    void load_users();
    void lstUsers_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void txtLogon_LostFocus();
    void txtPassword_LostFocus();
    // Makes the stored form of a typed password: typed becomes its plain
    // form; stored is empty and refused -1 when the scramble refuses it (the
    // user is told), refused 0 otherwise.
    void encode_password(QString& typed, QString& stored, std::int16_t& refused);

    // The [ID] of the user shown; 0 for none or a new user.
    std::int64_t current_user() const { return lCurruser; }

    // Before the user shown gives way (another user, a new one, the window
    // closing): an edit not saved yet is offered for saving ("Save
    // changes ?"). Yes saves it as Save does, No drops it; true when the
    // caller may go on. False when the question was left by Escape or
    // closed, or the save was refused or failed (told): the user stays shown
    // with the edit.
    bool settle_unsaved() override;

    QLabel* Label3;
    QLabel* Label1;
    QListWidget* lstUsers;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QLabel* lblLogon;
    QLineEdit* txtLogon;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QLabel* lblpword;
    QLabel* Label2;
    QGroupBox* Frame1;
    QCheckBox* chkEditstudents;
    QCheckBox* chkViewstudents;
    QCheckBox* chkEditusers;
    QCheckBox* chkPrintlists;
    QCheckBox* chkAccessConfig;
    QCheckBox* chkAccessUtilities;
    QPushButton* cmdSave;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    // The window's close box offers an unsaved edit first.
    void closeEvent(QCloseEvent* event) override;

private:
    std::array<QCheckBox*, users::kRights> rights_boxes() const;
    void changed();
    void set_unsaved(bool unsaved);
    // The close box's question, asked once the close has been turned back.
    void close_when_settled();
    // The list entry of a row, or null.
    QListWidgetItem* entry_of(std::int64_t id) const;
    void choose_entry(QListWidgetItem* item);
    // The entry chosen in the list (selected, not merely marked by the focus).
    QListWidgetItem* chosen_entry() const;
    // The stored form Save writes: the one loaded while the box still shows
    // its password, else the scramble of the box; nothing when refused.
    std::optional<QString> stored_for_save();
    // The rights string of the ticks shown.
    QString ticked_rights() const;
    void refuse_password();

    std::int64_t lCurruser = 0;
    bool bLoadinguser = false;
    // An edit typed or ticked since the user was shown, added or saved.
    bool bUnsaved = false;
    QString loadedStored_;
    // The user's logon, password and rights as shown: saved into the user's
    // own row, what the user left alone is not written.
    ui::ShownValues shown_;
};
