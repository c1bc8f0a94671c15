// The document templates of the print-lists window: the "Document design"
// page (the list of stored templates, load, save, start afresh, delete, the
// editor's tools and the logo panel) and the lists of the "Document printing"
// page that it fills. The window hands over the controls it makes itself
// (the tab strip, the editor and its font boxes, the student lists) and the
// flags it raises while it fills them; everything else is made here.
#pragma once

#include "documents/designed_document.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "platform/ui/shown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <array>
#include <optional>
#include <cstdint>
#include <functional>

namespace documents {

// Whether a logo slot's text names no logo (empty or the prompt kNoLogo).
bool no_logo(const QString& text);

// A template as the design page saves it.
struct TemplateRow {
    QString title;
    QString rtf;
    QString topLogo;
    QString bottomLogo;
    int topAlignment = -1;      // -1: none chosen (kept, or 0 for a new row)
    int bottomAlignment = -1;
    // The template shown (its key, 0 for none) and its columns 1 to 6 the
    // user left as they were shown: stored into that row, they are not
    // written (the stored values stand).
    std::int64_t shown = 0;
    std::array<bool, 7> keep{};
    // A logo the user left as it was shown (top, bottom): its stored value,
    // written as stored (NULL too) into a row stored under another title.
    std::array<std::optional<db::Value>, 2> logoAsStored{};
};
// Stores the template in [Documents]. The template shown is stored into its
// own row while the name holds its own title (another template may hold
// the title in other capitals); under another name, the row of that title,
// capitals aside, is changed, or a row added when there is none. The
// look-up and the write are one transaction, so two copies saving a new
// title at once make one row. Returns the row's key; *fresh tells whether
// it was added.
std::int64_t store_template(db::Database& d, const TemplateRow& row, bool* fresh = nullptr);
// Deletes the template of that name: the one shown (its key, 0 for none)
// while the name holds its own title, else the row of that title, capitals
// aside. Nothing when there is none.
void delete_template(db::Database& d, const QString& name, std::int64_t shown);

// What the window gives the design page.
struct DesignHost {
    QTabWidget* vsiDocs = nullptr;   // page 0 design, page 1 printing
    QComboBox* cmbDocfonts = nullptr;
    QComboBox* cmbDocfontsizes = nullptr;
    QTextEdit* RichTextBox1 = nullptr;
    std::array<QListWidget*, 2> lstStudents{};   // printing page, individual forms page
    QWidget* formsPage = nullptr;                // the individual forms page
    const bool* bLoading = nullptr;
    const bool* bFormloading = nullptr;
    std::function<void()> list_students;
    // The batch's print document, the report set-up and the move to the preview.
    print::Document* vsp1 = nullptr;
    bool* bDocstarted = nullptr;
    std::function<void()> start_report;
    std::function<void()> show_preview;
    // Takes the window back to the page it showed before the preview came
    // forward.
    std::function<void()> leave_preview;
    // Puts a note beside the preview's pages ("" none); set after the
    // batch's document is ended.
    std::function<void(const QString& note)> note_preview;
};

// The merge-field chooser as the design page uses it: shows it modally and
// returns the field chosen, 0 for none. Unset: frmCVSelfield.
using FieldChooser = std::function<int(QWidget* parent)>;
void set_field_chooser(FieldChooser chooser);

class TemplateDesign : public QObject {
public:
    TemplateDesign(const DesignHost& host, QObject* parent);

    // ---- the store and the page
    // The window's document page opened: the design list read, then students
    // mode and the design tab in front. False when the year file could not
    // be read (told once): the tabs and their lists are left as they were.
    bool open_page();
    // Lists the stored templates on the page of the tab; false when the year
    // file could not be read (told once), the lists then left as they were.
    bool list_documents(int NewTab);
    void lstDocsdesign_Click();
    void cmdLoad_Click();
    void Command1_Click();
    void cmdSavedoc_Click();
    // Starts a new document, an edit of the template shown offered for
    // saving first.
    void cmdStartdoc_Click();
    void cmdDeldoc_Click();
    void vsiDocs_Switch(int NewTab);
    void lstDocsprint_Click();
    void lstOthers_Click();
    // "Print the documents": the chosen templates for the chosen students or
    // employers, as one document on the preview.
    void cmdGeneratedocs_Click();
    void picWP1_Resize();
    void RichTextBox1_Change();
    // Whether the template shown holds an edit not stored (the Save button
    // light red).
    bool unsaved() const;
    // Offers an edit not stored for saving before the template shown is
    // replaced or the page closed: Yes stores it as "Save this document"
    // does, No drops it. True when the caller may go on, the mark then gone;
    // false when the question was left by Escape or closed, or the save was
    // refused or failed: the template stays shown with its edit and mark.
    bool settle_unsaved();
    // Merges the template standing in the editor, with the logo panel's
    // logos, for one student, placement and course, as the next document of
    // the print run on the window's print document: a new page when a
    // document is open, else a new document (the flag then set). The
    // document's margins are kept; block fields print as their own text; the
    // document is left open for the caller. No control calls it.
    void Generatedoc(qint64 lStudentID, qint64 lPlacementId, qint64 lCourseID);

    // ---- housekeeping
    void cmbDocfonts_Click();
    void cmbDocfontsizes_Click();
    void cmdAllstudents_Click(int Index);

    // ---- the editor's tools
    void cmdWPButs_Click(int Index);
    void Command2_Click();
    // Types merge field lFieldid at the caret, replacing the selection.
    void type_field(int lFieldid);

    // ---- the logo panel
    void cmdLogos_Click();
    void cmdHidelogo_Click();
    void optLogo1_Click(int Index);
    void optLogo2_Click(int Index);
    void txtLogo_Click(int Index);
    // The index of the chosen option of a slot's group, -1 for none; set
    // with the effect of a click on it (-1 leaves none chosen).
    int logo_alignment(int slot) const;
    void set_logo_alignment(int slot, int index);

    // The editor's tab stops, every 1000 twips across the printed text, put
    // into each of its paragraphs that has no stops of its own: they are
    // then the template's own, written with it and printed where the editor
    // shows them. Paragraphs typed later take them from the one before. Set
    // when the window loads and when the editor starts a new document (a
    // stored template keeps the stops it has). Does not mark the template
    // unsaved.
    void set_tab_stops();

    // The current template as the page holds it.
    struct Current {
        QString name;
        QString rtf;
        std::array<QString, 2> logos;
        std::array<int, 2> alignments{-1, -1};
    };
    Current current() const;

    QWidget* picWP1;   // the design page
    QWidget* picWP2;   // the printing page
    QPushButton* cmdLoad;
    QPushButton* cmdStartdoc;
    QPushButton* cmdSavedoc;
    QPushButton* cmdDeldoc;
    QLabel* lblDocname;
    QPushButton* cmdLogos;
    std::array<QPushButton*, 9> cmdWPButs{};   // no button 7
    QPushButton* Command2;
    QLineEdit* txtDocname;
    QWidget* picDocs;
    QLabel* lblDocsdesign;
    QListWidget* lstDocsdesign;
    QPushButton* Command1;

    // the logo panel
    std::array<QWidget*, 3> picLogo{};   // 0, 1 previews (QLabel), 2 the panel
    std::array<QLineEdit*, 2> txtLogo{};
    std::array<QRadioButton*, 4> optLogo1{};
    std::array<QRadioButton*, 4> optLogo2{};
    QWidget* Picture2;
    QPushButton* cmdHidelogo;

    // the printing page
    QLabel* lblWP2;
    std::array<QLabel*, 4> lblStep1{};
    QListWidget* lstDocsprint;
    QLabel* Label15;
    QListWidget* lstOthers;
    std::array<QPushButton*, 2> cmdAllstudents{};
    std::array<QRadioButton*, 3> Option1{};   // all employers, current employers, students
    std::array<QLabel*, 2> lblFinally{};
    QCheckBox* ucCheckbox1;
    QPushButton* cmdGeneratedocs;

    const DesignHost& host() const { return host_; }

private:
    void build_design_page();
    void build_logo_panel();
    void build_printing_page();
    QTextEdit* editor() const { return host_.RichTextBox1; }
    void set_unsaved(bool unsaved);
    // The question of settle_unsaved, the mark left as it stands: true when
    // the edit is stored (*stored then set) or may be dropped.
    bool offer_to_save(bool* stored = nullptr);
    // The editor and the name emptied for a new document, with no edit.
    void start_new();
    // The logos a template row holds where their boxes show something else
    // (the prompt for a file the folder lacks): the next save keeps them
    // while the boxes stay as they are.
    void keep_logos_shown(const QString& top, const QString& bottom);
    void set_preview(int slot, const QString& path);
    void clear_preview(int slot);
    // The options of a slot's group.
    const std::array<QRadioButton*, 4>& group(int slot) const { return slot == 0 ? optLogo1 : optLogo2; }
    // Selects an option from code, with the effect of a click on it; an
    // index outside the four options leaves the group with none selected.
    void choose_option(int slot, int index);
    void editor_focus();
    // Highlights the design list's entry of the template shown, none when
    // the page shows no stored template.
    void highlight_shown();

    DesignHost host_;
    // Each logo's four options choose one among themselves alone.
    std::array<QButtonGroup*, 2> logoGroups_{};
    // The key of the stored template the page shows, 0 for none.
    std::int64_t shownKey_ = 0;
    // The shown template's columns, with what shows them.
    ui::ShownValues shown_;
    QColor lastColour_ = Qt::black;
    bool settingStops_ = false;   // the editor's changes are no edits
    bool listed_ = false;         // the tab coming forward is listed already
    int shownTab_ = 0;            // the tab shown, to go back to
};

}  // namespace documents
