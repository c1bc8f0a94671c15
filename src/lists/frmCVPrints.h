// The print-lists window: a column of eight tab buttons, each bringing one
// page of vsiPrints to the front and turning itself green. Its own pages are
// the pre-designed lists (page 2) and the preview (page 6), on which every
// report of the window is shown, printed and saved as a PDF file; the other
// pages hold the panels that their areas register (register_prints_panel),
// beside the few shared controls made here for them.
#pragma once

#include "lists/frmCVPrints_report.h"
#include "shell/workwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <map>

namespace print {
class Preview;
}
namespace documents {
class IndividualForms;
class TemplateDesign;
}

class frmCVPrints;

namespace lists {

// The name the print-lists window reports its errors under.
inline constexpr const char* kPrintsModule = "frmCVPrints";

// A page's panel of another area, laid over its page.
class PrintsPanel : public QWidget {
public:
    using QWidget::QWidget;
    // The panel's own preparation, each time its tab button shows the page
    // (after the window's own).
    virtual void prepare() {}
    // Offers an edit of the page not saved yet, before the window closes or
    // the main window moves on: Yes stores it, No drops it. False when the
    // question was left by Escape or closed, or the save did not happen:
    // the page stays with the edit.
    virtual bool settle_unsaved() { return true; }
};

// Registers the panel of a page (1, 3, 4, 5, 7 to 10); each window made from
// then on holds one made by `make` (none: the page as the window makes it).
void register_prints_panel(int page, std::function<PrintsPanel*(frmCVPrints&)> make);

// The date-window test of the standards lists and the visits list: sets
// bDoit when sdate reads as a date from today to iDays days ahead, both ends
// included; never clears it, and a text that is no date leaves it alone.
void testdate(const QString& sdate, bool& bDoit, double iDays);

// The lists the generator hands on, which their areas register; a list not
// registered keeps the generator's contract with an empty document.
enum class ListRoutine {
    list_providers,
    loaned_items,
    gender_by_ethnicity,
    placement_visits,
    placement_details,
    print_course_lists,
    vocation_pathways_analysis,
    standards_lists,
    medical_contacts_lists,
    employers_lists,
    placement_documents_list,
    students_out_between_list,
};
// iWhich is the analysis's choice (-1 numbers, 0 percentages); the others
// ignore it.
using ListRoutineFn = std::function<void(frmCVPrints&, std::int16_t& iWhich)>;
void register_list_routine(ListRoutine routine, ListRoutineFn run);

}  // namespace lists

class frmCVPrints : public QWidget, public lists::Report, public shell::UnsavedEdits {
    Q_OBJECT
public:
    explicit frmCVPrints(QWidget* parent = nullptr);
    ~frmCVPrints() override;

    // The window-wide flags the other pages' handlers read.
    bool bLoading = false;
    bool bFormloading = false;

    void Form_Load();
    void Form_Resize();
    void picTabs_Resize(int Index);
    void reset_tab_buttons();
    // The page shown (0 to 10).
    int current_page() const;
    // Shows a page of vsiPrints (page 6 is the preview).
    void show_page(int page);

    void cmdKids_Click();
    void cmdStudents_Click();
    void cmdMoe_Click();
    void cmdPages_Click();
    void cmdUDLists_Click();
    void cmdCosts_Click();
    void cmdPrintOutcomes_Click();
    void cmdPathways_Click();

    // Fills both student lists; false (told) when the students could not be
    // read, and the lists are left as they were.
    bool list_students();
    void load_transport();

    // The preview page.
    void start_report();
    void cmdPrintall_Click();
    void cmdPrintPage_Click();
    void cmdEmail_Click();

    // The generator of the pre-designed lists.
    void cmdGenerate_student_list_Click();

    // The lists of the other reports that the generator hands on; each keeps
    // the generator's contract (see frmCVPrints_reports.cpp).
    void list_providers();
    void loaned_items();
    void gender_by_ethnicity();
    void placement_visits();
    void placement_details();
    void print_course_lists();
    void vocation_pathways_analysis(std::int16_t& iWhich);
    // The lists of this area still to come.
    void standards_lists();
    void medical_contacts_lists();
    void employers_lists();
    void placement_documents_list();
    void students_out_between_list();

    // The panel of a page, or none.
    lists::PrintsPanel* panel(int page) const;

    // Before the window is closed or replaced: a template edited on the
    // design page and not stored is offered for saving ("Save changes to the
    // document?"). True when the caller may go on (nothing was unsaved, or
    // it is stored or dropped); false when the user kept it or its save was
    // refused, the template then still shown with its edit.
    bool settle_unsaved() override;

    // tab buttons, top to bottom
    QPushButton* cmdKids;
    QPushButton* cmdStudents;
    QPushButton* cmdMoe;
    QPushButton* cmdPages;
    QPushButton* cmdUDLists;
    QPushButton* cmdCosts;
    QPushButton* cmdPrintOutcomes;
    QPushButton* cmdPathways;

    QStackedWidget* vsiPrints;
    // The page panels by their index (page 6 is picTabs(7), page 7 picTabs(6)).
    std::array<QWidget*, 11> picTabs{};

    // page 2: the pre-designed lists
    QGroupBox* fraStudents;
    std::array<QRadioButton*, 25> optStudents{};
    QPushButton* cmdGenerate_student_list;
    QLineEdit* txtDays;
    QLineEdit* txtDays2;
    std::array<QLineEdit*, 2> txtOut{};
    QLabel* lblAnd;
    QCheckBox* chkVarious;
    QGroupBox* fraTransport;
    QComboBox* cmbTransport;
    std::array<QCheckBox*, 2> chkCurrent{};

    // page 1: the individual student forms
    documents::IndividualForms* forms = nullptr;

    // the student lists of pages 1 and 4
    std::array<QListWidget*, 2> lstStudents{};
    QLabel* lblSelect;

    // page 4: document design and printing
    QTabWidget* vsiDocs;
    QComboBox* cmbDocfonts;
    QComboBox* cmbDocfontsizes;
    QTextEdit* RichTextBox1;
    QLabel* lblStep2;
    // the design page and the printing page's lists
    documents::TemplateDesign* templates = nullptr;

    // page 5: the TEC returns
    std::array<QLineEdit*, 3> txtReturns{};
    QWidget* picEmails;

    // page 6: the preview
    print::Preview* vsp1Preview;
    QPushButton* cmdPrintall;
    QPushButton* cmdPrintPage;
    QPushButton* cmdEmail;
    // What the pages shown hold when they are not the whole of a run (a
    // cancelled batch of documents); empty otherwise, and emptied by every
    // document ended on the preview.
    QLabel* lblBatch;

    // page 8: the user-defined lists' column catalogue
    QStackedWidget* vsiTools;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The close box offers an unsaved template first, and stays open when it
    // is kept.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* tab_button(const char* name, const QString& caption, int top);
    void build_pages();
    void build_lists_page(QWidget* page);
    void build_preview_page(QWidget* page);
    // The tab-button protocol: no head repeated, every button back to the
    // face colour, the pressed one green, its page shown.
    void press(QPushButton* button, int page);
    // Runs the panel's preparation; false when it reported a failure.
    bool prepare_panel(int page);
    // The tab-button protocol for a page that reads the year file as it
    // comes forward: when `prepare` fails (told already), the window goes
    // back to the page and the button colours it showed before.
    void bring_forward(QPushButton* button, int page, const std::function<bool()>& prepare);
    // Runs the list of the chosen option (0 to 24).
    void run_list(int option);
    // Puts a day-count box in the gap of blanks in an option's caption.
    void place_in_gap(QRadioButton* option, QLineEdit* box);
    // The PDF file written: false, the reason shown, when it could not be.
    bool save_pdf_file(const QString& path, QString* error);

    std::map<int, lists::PrintsPanel*> panels_;
};
