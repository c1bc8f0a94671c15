// The reference registers' pages on the configuration window's "Popups" tab.
//
// The tab's list names five kinds of entry; choosing one loads that kind's
// page and brings it forward in the page stack `vsiPopups`. The stack has
// seven places; the registers' pages stand at the places below, the
// emergency-relationships page (the window's own) at 5, and places 0 and 1
// are never offered. Until a register's page is installed its place holds an
// empty page.
//
// A register's page derives from RegisterPage and is installed once, when the
// window is built, by make_register_pages():
//
//     void config::make_register_pages(frmCVConfig* window)
//     {
//         window->install_register_page(config::kEmployersPage, new EmployersPage);
//         ...
//     }
#pragma once

#include <QWidget>

class QAbstractButton;
class QComboBox;
class frmCVConfig;

namespace config {

// Places in the page stack.
enum PopupPage : int {
    kEmployersPage = 2,
    kProvidersPage = 3,
    kDoctorsPage = 4,
    kRelationshipsPage = 5,
    kAssessorsPage = 6,
};
constexpr int kPopupPageCount = 7;

class RegisterPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page afresh from the year database; run each time its kind
    // is chosen in the list, just before the page is shown.
    virtual void load() = 0;

    // The page is about to go out of sight or away: another kind is chosen,
    // the "Popups" tab is left, or the window is closed or hidden (the
    // program's end included). A page whose boxes store when they lose the
    // focus stores here what a box that still has the focus holds, so that
    // nothing typed is dropped.
    virtual void leave() {}

    // The doctors page: shows or hides its "Import doctors from Student
    // Manager" button, as the school-system link says, at each activation of
    // the window (not called when the link leaves the button as it is).
    virtual void show_cm_import(bool /*shown*/) {}

    // The employers page: its category box and the "..." button beside it.
    // The window fills the box from the "Categories" list and handles the
    // button (the pick-list editor); other pages leave these null.
    virtual QComboBox* category_box() { return nullptr; }
    virtual QAbstractButton* category_button() { return nullptr; }
};

// Makes the registers' pages and installs them in the window, through
// frmCVConfig::install_register_page(). Called once, by the window's
// constructor, before the window loads its settings.
void make_register_pages(frmCVConfig* window);

}  // namespace config
