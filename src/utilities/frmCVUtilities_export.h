// The utilities window's page 5 (picUtils(1)): the data export. Step 1 picks
// a saved design or makes one (a title, students or employers, fields from
// the catalogue), step 2 the output file, step 3 quoting and whether the
// file is opened, step 4 writes it.
#pragma once

#include "imports/frmCVUtilities.h"
#include "platform/ui/shown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace utilities {

// The output-file label: a click chooses the file.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

inline const QString kDestPrompt = QStringLiteral("Click here to select your output file");

class ExportPage : public imports::UtilityPanel {
    Q_OBJECT
public:
    explicit ExportPage(QWidget* parent = nullptr);

    // "Data export": the catalogue, the saved designs, the prompt.
    void prepare() override;
    void load_udlists_selections();
    void load_export_designs();
    void lstFormats_Click();
    void optWho_Click(int Index);
    void lstExportfields_Click();
    void lstFields_Click();
    void cmdStartdesign_Click();
    void cmdSaveexport_Click();
    // The codes of the fields chosen, in order.
    std::vector<int> shown_codes() const;
    void lblDest_Click();
    void cmdGenerateexport_Click();

    QLabel* lblStudents;
    std::map<int, QLabel*> Label16;
    std::map<int, QLabel*> Label11;
    std::map<int, QLabel*> Label12;
    std::map<int, QLabel*> Label15;
    QListWidget* lstFormats;
    QPushButton* cmdStartdesign;
    QLabel* Label19;
    QWidget* picWho;
    std::array<QRadioButton*, 2> optWho{};
    QLineEdit* txtTitle;
    QListWidget* lstExportfields;
    QPushButton* cmdSaveexport;
    QLabel* Label13;
    QListWidget* lstFields;
    ClickLabel* lblDest;
    QCheckBox* chkExcel;
    QLabel* Label17;
    std::array<QRadioButton*, 2> optDelim{};
    QPushButton* cmdGenerateexport;

private:
    // The design shown (its key, 0 for none) and its title and fields as
    // shown: saved into its own row with neither changed, the row stays.
    std::int64_t shownKey_ = 0;
    ui::ShownValues shown_;
};

}  // namespace utilities
