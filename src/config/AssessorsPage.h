// The assessors page: the school's register of assessors in [Assessors] — a
// grid of every assessor, fourteen boxes for the one chosen, and buttons to
// begin a new assessor and to delete the chosen one. The assessor is stored
// each time one of its boxes loses the focus; a new assessor whose name is
// already in the register (letter case aside) is refused, and details without
// a name, or a number typed with anything but digits, are told and not stored.
#pragma once

#include "config/GridRegisterPage.h"
#include "platform/ui/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>

namespace config {

class AssessorsPage : public GridRegisterPage {
    Q_OBJECT
public:
    explicit AssessorsPage(QWidget* parent = nullptr);

    void load() override { load_assessors(); }

    void load_assessors();
    void clear_assessors();
    void vsfAssessors_Click();
    void txtAssessor_LostFocus(int Index);
    void cmdAddassessor_Click();
    void cmdDeleteassessor_Click();

    // Key of the assessor in the boxes; 0 for none, so that the next save
    // adds a row.
    std::int64_t lCurrassessor = 0;
    // The grid row that shows that assessor; 0 for none.
    int iCurrassessorrow = 0;

    QLabel* Label21;
    ui::FlexGrid* vsfAssessors;
    // Box i edits column i + 1.
    std::array<QLineEdit*, 14> txtAssessor{};
    std::array<QLabel*, 8> Label23{};
    QPushButton* cmdAddassessor;
    QPushButton* cmdDeleteassessor;

protected:
    void box_lost_focus(int index) override { txtAssessor_LostFocus(index); }
};

}  // namespace config
