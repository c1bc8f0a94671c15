// The utilities window: a column of eleven buttons, each bringing one page
// of the page holder to the front and turning itself green. Its own pages
// are the updates from Classroom Manager (page 8) and from the export file
// (page 9) and the audit trail (page 10); the other pages hold the panels
// of the standards import, the database and end-of-year utilities and the
// TEC spreadsheets, which those areas register (register_utility_panel);
// a page whose panel is not registered shows its title alone.
#pragma once

#include "shell/frmCVComment.h"
#include "shell/workwindows.h"

#include <QLabel>
#include <QListWidget>
#include "platform/ui/linelist.h"
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <map>

class QMdiSubWindow;

namespace ui {
class FlexGrid;
}

namespace imports {

// A page's panel of another area.
class UtilityPanel : public QWidget {
public:
    using QWidget::QWidget;
    // The panel's own preparation, each time its button shows the page.
    virtual void prepare() {}
    // Page 4 only: the NZQA standards import, run at once when the window
    // was opened for a newer standards file. Only an import that ran to its
    // end lets the window say so and close; a failure has been reported.
    enum class Imported { NoFile, Failed, Done };
    virtual Imported import_standards() { return Imported::NoFile; }
};

// Registers the panel of a page (1 to 7, 11, 12); each window made from
// then on holds one made by `make` (none: the page's title alone).
void register_utility_panel(int page, std::function<UtilityPanel*()> make);

// The caption of the window's school-system button for the link of the
// configuration: "Update Data from The Edge", "Update Data from Kamar" or
// "Update Data from MUSAC".
QString school_system_caption();
// The title of the routine on that button's page that reimports each
// student's basic details (the one that lets whole classes be added).
QString student_details_title();

}  // namespace imports

// The comment dialog, opened from the general-notes panel, answers into the
// window's sComment (shell::CommentReceiver).
class frmCVUtilities : public QWidget, public shell::UtilitiesWindow, public shell::CommentReceiver {
    Q_OBJECT
public:
    explicit frmCVUtilities(QWidget* parent = nullptr);
    ~frmCVUtilities() override;

    // shell::UtilitiesWindow: the tag "New units" asks for the standards
    // import at once.
    void set_tag(const QString& tag) override { tag_ = tag; }
    QString tag() const override { return tag_; }

    void Form_Load();
    void Form_Activate();
    void Form_Resize();

    // Every button back to the button face.
    void reset_utility_buttons();
    // The page shown, -1 for none.
    int current_page() const { return page_; }
    // The panel of a page (1 to 7, 11, 12).
    imports::UtilityPanel* panel(int page) const;

    void cmdYearend_Click();
    void cmdEmails_Click();
    void cmdBackup_Click();
    void cmdEmail_Click();
    void cmdExport_Click();
    void cmdUnits_Click();
    void cmdNotes_Click();
    void cmdMUSAC_Click();
    void cmdAudit_Click();
    void cmdTEC_Click();
    void cmdTEC2_Click();

    // Page 8: results and student details from Classroom Manager.
    void Command2_Click();
    void Command3_Click();
    // Page 9: student details, results, and results from an earlier file.
    void Command4_Click();
    void Command6_Click();
    void Command7_Click();

    QPushButton* cmdYearend;
    QPushButton* cmdEmails;
    QPushButton* cmdBackup;
    QPushButton* cmdEmail;
    QPushButton* cmdExport;
    QPushButton* cmdUnits;
    QPushButton* cmdNotes;
    QPushButton* cmdMUSAC;
    QPushButton* cmdAudit;
    QPushButton* cmdTEC;
    QPushButton* cmdTEC2;

    QStackedWidget* vsiUtilities;
    // The page containers, by page number (picUtils(9) is page 1 and so on).
    std::array<QWidget*, 13> pages{};

    // page 8
    QPushButton* Command2;
    QPushButton* Command3;
    ui::LineList* lstChanges;
    // page 9
    QPushButton* Command4;
    QPushButton* Command6;
    QPushButton* Command7;
    ui::LineList* lstKamar;
    // page 10
    ui::FlexGrid* vsfAudit;
    // the pages' titles and explanations
    std::map<int, QLabel*> Label20;
    std::map<int, QLabel*> Label21;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* button(const char* name, const QString& caption, int left, int top);
    void build_pages();
    QWidget* build_classroom_page();
    QWidget* build_export_page();
    QWidget* build_audit_page();
    // Shows a page: the page, every button back to the face colour, the
    // pressed one green, then the panel's own preparation.
    void show_page(QPushButton* pressed, int page);
    void unload();

    QString tag_;
    int page_ = -1;
    QWidget* none_ = nullptr;   // the blank shown while no page is
    std::map<int, imports::UtilityPanel*> panels_;
};
