// The utilities window's page 3 (picUtils(12)): step-by-step instructions
// for mailing a copy of the year database to the maker's support, with the
// year's file name written into them, and their printing.
#pragma once

#include "imports/frmCVUtilities.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <map>

namespace utilities {

// The maker's support address, shown and printed with the instructions.
inline const QString kSupportAddress = QStringLiteral("support@corvale.nz");

class MailOutPage : public imports::UtilityPanel {
    Q_OBJECT
public:
    explicit MailOutPage(QWidget* parent = nullptr);

    // "Email your Database": the year's file name in place of "cvxxxx".
    void prepare() override;
    // "Print these instructions": straight to the printer.
    void cmdPrint_Click();
    // The fourteen texts in their order on the panel and on paper.
    QStringList lines() const;

    std::map<int, QLabel*> Label33;
    std::map<int, QLabel*> Label34;
    QPushButton* cmdPrint;

private:
    std::vector<QLabel*> order_;
};

}  // namespace utilities
