// The employers window: the employers page in a modal window of its own, so
// that the register can be kept while a student's placement is recorded.
// Nothing is passed in or handed back; the caller reads [Employers] again
// once the window has closed.
#pragma once

#include "config/EmployersPage.h"

#include <QDialog>
#include <QPushButton>

class frmCVEmployers : public QDialog {
    Q_OBJECT
public:
    explicit frmCVEmployers(QWidget* parent = nullptr);

    // Opens a fresh window modally over the owner and drops it when it has
    // closed, so that each opening begins with a freshly filled list. False
    // when the window could not load (the year file out of reach, told
    // already) and so was not shown.
    static bool show_modal(QWidget* owner);

    // Fills the categories and the list; false (told once) when the year
    // file could not be read, and the window is then not to be shown.
    bool Form_Load();
    // False (told) when the categories could not be read.
    bool load_categories();
    void cmdCategories_Click();
    void cmdClose_Click();

    config::EmployersPage* page;
    QPushButton* cmdClose;

protected:
    // Closing by the title bar or Escape stores the field being edited, as
    // "Close" does.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
