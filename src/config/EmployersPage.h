// The employers page: the register of workplaces in [Employers] — a list of
// every employer, the fields of the one shown, and buttons to add and to
// delete. Each field is stored when the user leaves it, ticks Current or
// chooses a category; there is no save button.
//
// The same page serves the configuration window's "Popups" tab and the
// employers window opened from the students window; the two differ only in
// when an employer without a name warns (Mode).
#pragma once

#include "config/register_pages.h"
#include "platform/ui/shown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <array>
#include <cstdint>

namespace config {

class EmployersPage : public RegisterPage {
    Q_OBJECT
public:
    enum class Mode {
        Config,   // the configuration window's page
        Window,   // the employers window: empty boxes of an unnamed employer pass silently
    };
    ~EmployersPage() override;
    explicit EmployersPage(Mode mode = Mode::Config, QWidget* parent = nullptr);

    // RegisterPage
    void load() override { load_employers(); }
    void leave() override;
    QComboBox* category_box() override { return cmbCategory; }
    QAbstractButton* category_button() override { return cmdCategories; }

    Mode mode() const { return mode_; }

    // Fills the list from [Employers]; false when it could not be read
    // (reported).
    bool load_employers();
    void lstEmployers_Click();
    void clear_employer();
    // Stores the page: every field, or (notesOnly) the columns of boxes 0 to
    // 8 and the notes. False when nothing was stored.
    bool save_employer(bool notesOnly = false);
    void txtEmp_LostFocus(int Index);
    void chkCurrent_Click();
    void cmbCategory_Click();
    void rtbEmpNotes_Lostfocus();
    void cmdAddemployer_Click();
    void cmdDeleteemployer_Click();

    // Key of the employer shown; 0 for none or a new one not yet stored.
    std::int64_t lCurremployer = 0;
    bool bLoadingemployer = false;
    // The employer's columns as the page shows them: a field the user left
    // alone is not written when the page stores the employer.
    ui::ShownValues shown_;

    QLabel* Label21;
    QLabel* Label22;
    QListWidget* lstEmployers;
    QPushButton* cmdAddemployer;
    QPushButton* cmdDeleteemployer;
    // Box i edits column i + 1; there is no box 9 (the notes edit column 10).
    std::array<QLineEdit*, 15> txtEmp{};
    QCheckBox* chkCurrent;
    QComboBox* cmbCategory;
    QPushButton* cmdCategories;
    QTextEdit* rtbEmpNotes;
    std::array<QLabel*, 16> Label23{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void warn_no_name();
    // Stores the page, or warns when it has no name; false when storing failed.
    bool store_named();
    void limit_boxes();
    QString stored_name(std::int64_t key);
    // Makes the employer of that key the list's choice (none for 0 or one
    // the list does not hold), as the page does, not as a click.
    void choose_listed(std::int64_t key);

    // A box was left with a message (its store failed, or the employer has
    // no name): a press on the list that took the focus from it chooses
    // nothing.
    void leaving_told();

    Mode mode_;
    bool listFilling_ = false;
    bool listMouse_ = false;
    bool leaveTold_ = false;
};

}  // namespace config
