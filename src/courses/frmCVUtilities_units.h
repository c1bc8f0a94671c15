// The utilities window's page 4 (picUtils(3)): the import of the NZQA
// standards file into the catalogue, with the state of the file and a
// progress list of every fiftieth standard.
#pragma once

#include "imports/frmCVUtilities.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>

namespace courses {

class UnitsPage : public imports::UtilityPanel {
    Q_OBJECT
public:
    explicit UnitsPage(QWidget* parent = nullptr);

    // Shows whether the file lies in the program folder, and its date.
    void prepare() override;
    // The automatic run: the import at once when the file is there.
    Imported import_standards() override;

    // "Proceed to import standards"; false when it failed (reported).
    bool Command1_Click();

    std::array<QLabel*, 5> Label11{};   // 4 the heading
    std::array<QLabel*, 3> Label8{};
    QPushButton* Command1;
    QListWidget* lstunits;
    QLabel* Label9;
};

}  // namespace courses
