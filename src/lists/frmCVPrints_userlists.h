// The "User-defined Lists" page of the print-lists window: the designer of a
// list (its type, columns, headings, alignment, sorting, totals and
// orientation), the lists saved in [User lists], and the buttons that print
// the list or export it to a comma-separated file.
#pragma once

#include "lists/frmCVPrints.h"
#include "lists/user_lists.h"
#include "platform/ui/busy.h"
#include "platform/ui/grid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace lists {

class UserListsPanel : public PrintsPanel {
public:
    explicit UserListsPanel(frmCVPrints& window);

    // Opening the page: a new student design, the saved lists listed. A
    // design not saved yet is offered first, and kept when the question is
    // left.
    void prepare() override;
    // Offers the design not saved yet ("Save changes to the list?").
    bool settle_unsaved() override;

    void setup_vsfuserlist();
    void load_user_lists();
    void optListtype_Click(int Index);
    // A click in a catalogue: adds its column, or offers to remove it.
    void catalogue_Click(int type);
    void vsfUserlist_Click();
    void vsfUserlist_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsfUserlist_AfterEdit(int Row, int Col);
    void cmdListstart_Click();
    void cmdListsave_Click();
    void lstUserlists_Click();
    void cmdListdelete_Click();
    void cmdGenerateUserlists_Click();
    void cmdExport_Click();

    // The design on the grid.
    ListDesign design() const;
    // Removes list column n (1 on): the texts to its right move left.
    void remove_column(int n);

    QString sListtype = QStringLiteral("S");
    bool bCsvexport = false;
    QString sCsvfile;

    // The page's controls stand on `content`, in a view that scrolls: a
    // window narrower than the page's design scrolls it instead of cutting
    // off the list design box.
    QWidget* content;
    QScrollArea* view;
    QLabel* Label12;
    QLabel* Label14;
    QListWidget* lstUserlists;
    QGroupBox* fmeListtype;
    std::array<QRadioButton*, 4> optListtype{};
    QGroupBox* Frame6;
    std::array<QRadioButton*, 2> optPformat{};
    QGroupBox* Frame7;
    std::array<QRadioButton*, 2> optEmps{};
    QGroupBox* Frame8;
    std::array<QRadioButton*, 2> optYears{};
    QGroupBox* fmeTools;
    QLabel* lblReselect;
    std::array<QListWidget*, 4> picLists{};   // lstStudent, lstCourse, lstTutor, lstPlacements
    QGroupBox* fmeUserlists;
    QPushButton* cmdListstart;
    QLabel* lblListtitle;
    QLineEdit* txtListname;
    QPushButton* cmdListsave;
    QPushButton* cmdListdelete;
    QLabel* Label13;
    ui::FlexGrid* vsfUserlist;
    QPushButton* cmdGenerateUserlists;
    QLabel* Label10;
    QPushButton* cmdExport;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list design box takes the page's width from its left edge to the
    // margin at the right, never less than it was designed (the page then
    // scrolls); the heading text and the grid inside it follow.
    void fit_design_box();
    void choose_type(int Index);
    // Loads the list chosen in lstUserlists into the design; false when it
    // could not be read (the failure has been reported).
    bool load_chosen_list();
    // Whether the design holds changes not saved (the save button light red).
    bool unsaved() const;
    // Marks the design as holding changes not saved.
    void mark_unsaved();
    // Offers the design's unsaved changes before another design takes its
    // place: Yes saves it, No drops it (the mark goes). False when the
    // question was left by Escape or closed, or the design was not saved.
    bool offer_to_save();
    // Saves the design; true when it was written.
    bool save_list();
    void set_running(bool running);
    frmCVPrints& w_;
    // What the saved list loaded last holds as stored: its first five
    // characters, the text after its last record, and the record of each
    // list column (none for a column added since), so that a save keeps
    // whatever of it the design still shows as it was read.
    std::optional<QString> storedHead_;
    QString storedTail_;
    std::vector<std::optional<QString>> storedRecords_;
    // The saved list last chosen in lstUserlists (none: no list chosen), to
    // go back to when the user keeps the design shown.
    QPersistentModelIndex chosen_;
    // The text of the design's cell as its editor opened: an edit that
    // leaves it as it was is no change.
    QString editedWas_;
    bool running_ = false;
    std::unique_ptr<ui::Busy> busy_;
};

// Gives every print-lists window made from now on this page.
void register_user_lists_panel();

}  // namespace lists
