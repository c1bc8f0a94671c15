// The fixed explanation of the two kinds of costs that make up the TEC
// returns, shown modally by the expenditure pages' "Help" buttons.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

class frmCVCosthelp : public QDialog {
    Q_OBJECT
public:
    explicit frmCVCosthelp(QWidget* parent = nullptr);

    void cmdExit_Click();

    std::array<QLabel*, 9> Label1{};   // indexes 2 and 6 unused
    std::array<QLabel*, 3> Label2{};
    QPushButton* cmdExit;
};
