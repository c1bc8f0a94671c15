// Page 10 of the print-lists window: vocational pathway summaries for many
// students. The students come from the year's students or from the school
// system, filtered by year level; "Generate Summaries" prints a summary
// (and, when chosen, an explanation page) for every student selected,
// straight to the printer.
#pragma once

#include "lists/frmCVPrints.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>

namespace ui {
class FlexGrid;
}

namespace lists {

class PathwaySummariesPanel : public PrintsPanel {
public:
    explicit PathwaySummariesPanel(frmCVPrints& window);

    // The opening of the page (after the tab button's own work).
    void prepare() override;

    void chkYear_Click(int Index);
    void optKids_Click(int Index);
    void cmdWhichkids_Click();
    void cmdGenerateSummaries_Click();
    // Reads the students of the source and years chosen and shows them in
    // the grid. When they cannot be read (told once) the grid keeps what it
    // showed and the choices go back to the ones it was read for.
    void load_students();

    QLabel* Label25;
    QLabel* Label26;
    QGroupBox* Frame10;
    std::array<QRadioButton*, 3> optKids{};
    ui::FlexGrid* vsfKids;
    QPushButton* cmdWhichkids;
    QLabel* Label28;
    std::array<QCheckBox*, 5> chkYear{};
    QGroupBox* Frame9;
    std::array<QRadioButton*, 2> optSelect{};
    QPushButton* cmdGenerateSummaries;
    QLabel* Label27;
    QLabel* lblWho;
    ui::FlexGrid* vsfsds;
    QLabel* Picture7;

private:
    struct Choice {
        int kids = -1;   // the source option chosen, -1 none
        std::array<bool, 5> years{};
    };
    Choice choice() const;

    frmCVPrints& w_;
    std::optional<Choice> shown_;   // what the grid was last read for

};

// Makes every print-lists window from now on hold the panel on page 10.
void register_pathway_summaries();

}  // namespace lists
