// The class picker of the students window's class import while the school
// works with Classroom Manager: the option lines of the school's current
// option base as a grid, one column per option-line column, one cell per
// class; a click marks a cell chosen (light cyan) or not (white). The caller
// shows it modally, reads sSelected and discards it.
#pragma once

#include "platform/ui/grid.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace imports {
class ClassroomManager;
}

class frmCMCLasses : public QDialog {
    Q_OBJECT
public:
    explicit frmCMCLasses(QWidget* parent = nullptr);
    ~frmCMCLasses() override;

    // In: the selection to show chosen; out (OK): every chosen cell of
    // columns 1 to 25, column by column and top to bottom, as the column in
    // two characters, the class, "|". The close box leaves it as it was.
    QString sSelected;

    // The cell colours of the chosen state.
    static constexpr std::uint32_t kChosen = 0xFFFF00;   // light cyan
    static constexpr std::uint32_t kNotChosen = 0xFFFFFF;

    void Form_Load();
    void Form_Unload();
    // Lays the grid out and fills it with the option base found at load.
    void show_options();
    void Command1_Click();
    void vsfoptions_Click();

    QLabel* Label1;      // the heading
    QLabel* Label2;      // "Course :"
    QLabel* Label3;
    ui::FlexGrid* vsfoptions;
    QPushButton* Command1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill_option_grid(int optionBase);
    void fill_query();

    std::unique_ptr<imports::ClassroomManager> dbCM_;
    int optionBase_ = 0;
    bool loaded_ = false;
};
