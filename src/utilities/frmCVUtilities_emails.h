// The utilities window's page 7 (picUtils(4)): the e-mail addresses of the
// students, the employers or the caregivers gathered into one list, shown
// and placed on the clipboard for a bulk message.
#pragma once

#include "imports/frmCVUtilities.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

namespace utilities {

class EmailsPage : public imports::UtilityPanel {
    Q_OBJECT
public:
    explicit EmailsPage(QWidget* parent = nullptr);

    void cmdGather_Click(int Index);

    std::array<QLabel*, 2> lblBackup{};   // index 1 only
    QLabel* Label6;
    QLabel* Label14;
    std::array<QPushButton*, 6> cmdGather{};
    QPlainTextEdit* txtEmails;
    QLabel* Label7;
};

}  // namespace utilities
