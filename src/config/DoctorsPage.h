// The doctors page: the school's register of family doctors in [Doctors],
// kept in an editable grid. A row is stored as soon as one of its cells has
// been edited; the right mouse button on a doctor deletes it after asking,
// and the doctor's students are left without a doctor. The import button
// copies Classroom Manager's doctors into the register.
#pragma once

#include "config/register_pages.h"
#include "platform/ui/grid.h"

#include <QLabel>
#include <QPushButton>

namespace config {

// The doctors grid's layout (shared with the students window's doctors
// panel): empties the grid and gives it the columns "ID" (hidden), "Name",
// "Address" and "Phone" under one heading row, each taking no more typing
// than its column holds.
void setup_vsfdoctors(ui::FlexGrid* grid);

class DoctorsPage : public RegisterPage {
    Q_OBJECT
public:
    explicit DoctorsPage(QWidget* parent = nullptr);

    void load() override { load_doctors(); }
    void leave() override;
    void show_cm_import(bool shown) override;

    void setup_vsfdoctors();
    void load_doctors();
    void vsfDoctors_Click();
    void vsfDoctors_AfterEdit(int Row, int Col);
    void vsfDoctors_MouseDown(int Button, int Shift, float X, float Y);
    void cmdImport_Click();

    QLabel* Label21;
    ui::FlexGrid* vsfDoctors;
    QPushButton* cmdImport;
};

}  // namespace config
