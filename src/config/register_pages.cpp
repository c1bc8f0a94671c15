/*
 * Constructs the four register pages and hands each to the window with its place in the stack; the
 * employers page alone is built with a mode, Config.
 */
#include "config/register_pages.h"

#include "config/AssessorsPage.h"
#include "config/DoctorsPage.h"
#include "config/EmployersPage.h"
#include "config/ProvidersPage.h"
#include "config/frmCVConfig.h"

namespace config {

void make_register_pages(frmCVConfig* window)
{
    window->install_register_page(kEmployersPage, new EmployersPage(EmployersPage::Mode::Config));
    window->install_register_page(kProvidersPage, new ProvidersPage);
    window->install_register_page(kAssessorsPage, new AssessorsPage);
    window->install_register_page(kDoctorsPage, new DoctorsPage);
}

}  // namespace config
