// The two expenditure pages of the configuration window's tab strip: tab 2
// "Expenditure Overheads" (picConfig(3)) and tab 3 "Expenditure Management"
// (picConfig(2)). Their content is the expenditure area's; it derives from
// ExpenditurePage and is installed once, when the window is built, by the
// maker registered here:
//
//     config::register_expenditure_pages([](frmCVConfig* w) {
//         w->install_expenditure_page(2, ...);   // picConfig(2)
//         w->install_expenditure_page(3, ...);   // picConfig(3)
//     });
//
// Until then each place holds an empty page.
#pragma once

#include <QWidget>
#include <functional>

class frmCVConfig;

namespace config {

class ExpenditurePage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The page's tab was chosen: fill it afresh from the year database.
    virtual void load() = 0;
    // The window is hidden, closed or destroyed: a box that stores when it
    // is left stores now what it holds.
    virtual void leave() {}
};

// The maker the window's constructor runs after the registers' pages; none
// leaves the two pages empty.
void register_expenditure_pages(std::function<void(frmCVConfig*)> make);
const std::function<void(frmCVConfig*)>& expenditure_pages_maker();

}  // namespace config
