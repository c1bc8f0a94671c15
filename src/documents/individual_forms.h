// The "Individual student forms" page of the print-lists window: the
// placements and courses, costs and achievements summaries and the TEC unit
// results form for the chosen students, composed as one document on the
// window's print document.
#pragma once

#include "platform/print/print.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>

namespace documents {

struct FormsHost {
    QWidget* page = nullptr;             // the page the controls stand on
    QListWidget* lstStudents = nullptr;  // the year's students, key as item data
    print::Document* vsp1 = nullptr;
    bool* bDocstarted = nullptr;
    // The window's report set-up (a fresh document, portrait, its margins and
    // body font), and the move to the preview page.
    std::function<void()> start_report;
    std::function<void()> show_preview;
};

class IndividualForms : public QObject {
public:
    IndividualForms(const FormsHost& host, QObject* parent);

    void cmdGenerate_individuals_Click();

    QGroupBox* Frame1;
    QLabel* Label8;
    QLabel* Label22;
    std::array<QCheckBox*, 4> chkIndividuals{};
    std::array<QRadioButton*, 2> optTitles{};
    QGroupBox* Frame3;
    QCheckBox* chkCombined;
    QLabel* Label23;
    QLabel* Label24;
    std::array<QRadioButton*, 2> Option2{};
    QPushButton* cmdGenerate_individuals;

private:
    FormsHost host_;
};

}  // namespace documents
