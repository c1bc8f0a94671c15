// The utilities window's page 1 (picUtils(9)): the end-of-year roll-over,
// with its explanation, the notice that it has been done, and the choice of
// the employers' status in the new year.
#pragma once

#include "imports/frmCVUtilities.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace utilities {

class YearEndPage : public imports::UtilityPanel {
    Q_OBJECT
public:
    explicit YearEndPage(QWidget* parent = nullptr);

    // "End-of-year Process": says so when next year's database is there.
    void prepare() override;
    // "Proceed".
    void cmdEOY_Click();

    std::array<QLabel*, 2> Label11{};
    QLabel* Label10;
    QLabel* Label18;
    QLabel* Label4;
    QLabel* Label5;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 3> optEmps{};
    QPushButton* cmdEOY;
};

}  // namespace utilities
