/*
 * Hands the shell a factory for each work window under its class name, and lets the other areas
 * register their own pages and panels. The window factories run later, when a window is asked for,
 * so no window is built here. The names are plain strings that the compiler does not check, so
 * renaming a class means changing its string and whatever looks it up.
 */
#include "app/windows.h"

#include "app/cost_panels.h"

#include "config/frmCVConfig.h"
#include "costs/expenditure_pages.h"
#include "documents/students_window_printing.h"
#include "courses/frmCVUtilities_units.h"
#include "imports/frmCVUtilities.h"
#include "lists/frmCVPrints.h"
#include "lists/frmCVProgress.h"
#include "lists/frmCVPrints_pathways.h"
#include "lists/frmCVPrints_userlists.h"
#include "shell/frmCVUsers.h"
#include "shell/workwindows.h"
#include "students/frmCVStudents.h"
#include "tec/frmCVUtilities_tec.h"
#include "tec/outcomes.h"
#include "utilities/panels.h"

namespace app {

void register_windows()
{
    using shell::register_work_window;
    costs::register_config_pages();
    register_cost_panels();
    register_work_window(QStringLiteral("frmCVConfig"), [] { return new frmCVConfig; });
    register_work_window(QStringLiteral("frmCVUtilities"), [] { return new frmCVUtilities; });
    imports::register_utility_panel(4, [] { return new courses::UnitsPage; });
    utilities::register_panels();
    tec::register_panels();
    tec::register_outcomes_page();
    lists::register_pathway_summaries();
    lists::register_user_lists_panel();
    // Form_Load is called here, after the constructor has finished and before the window is handed
    // back, so whoever asked for it receives it already loaded. The other factories with a body do
    // the same.
    register_work_window(QStringLiteral("frmCVUsers"), [] {
        auto* w = new frmCVUsers;
        w->Form_Load();
        return w;
    });
    register_work_window(QStringLiteral("frmCVPrints"), [] {
        auto* w = new frmCVPrints;
        w->Form_Load();
        return w;
    });
    register_work_window(QStringLiteral("frmCVProgress"), [] {
        auto* w = new frmCVProgress;
        w->Form_Load();
        return w;
    });
    documents::register_students_window_printing();
    register_work_window(QStringLiteral("frmCVStudents"), [] {
        auto* w = new frmCVStudents;
        w->Form_Load();
        return w;
    });
}

}  // namespace app
