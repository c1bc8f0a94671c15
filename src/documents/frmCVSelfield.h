// "Select of data field": the merge-field chooser of the document designer.
// Five tabs of labels; a click on a label (or an arrow key moving a list's
// choice) leaves that field's number in lFieldid and hides the dialog. Close
// and the close box leave 0. The caller shows it modally, reads lFieldid and
// discards it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <array>
#include <cstdint>
#include <vector>

namespace documents {

// One label of the chooser and the field it inserts.
struct FieldEntry {
    QString label;
    int field = 0;
};

// The five tabs' captions and their entries, in the order the lists show them.
const std::array<QString, 5>& selfield_tabs();
const std::array<std::vector<FieldEntry>, 5>& selfield_entries();

}  // namespace documents

class frmCVSelfield : public QDialog {
    Q_OBJECT
public:
    explicit frmCVSelfield(QWidget* parent = nullptr);

    // The chosen field's number; 0 when nothing was chosen.
    std::int16_t lFieldid = 0;

    void Form_Load();
    void load_udlists_selections();
    // The click of the list on tab `tab` (0 lstPersonal ... 4 lstOther).
    void lst_Click(int tab);
    void cmdClose_Click();
    void Form_Resize();
    void picSel_resize(int Index);
    void vsi1_Switch(int OldTab, int NewTab);

    QTabWidget* vsi1;
    std::array<QWidget*, 5> picSel{};
    QListWidget* lstPersonal;
    QListWidget* lstPlacements;
    QListWidget* lstCourses;
    QListWidget* lstMedical;
    QListWidget* lstOther;
    std::array<QListWidget*, 5> lists{};
    QPushButton* cmdClose;
    QLabel* Label1;

    static const QString kNote;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    int currentTab_ = 0;
};
