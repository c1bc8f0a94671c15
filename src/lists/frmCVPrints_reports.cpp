// The lists the generator hands on, each printed by its own unit. A routine
// registered in a list's place (tests do so) runs instead; a list with no
// unit yet keeps the contract the generator relies on (its document started
// with its orientation and title, the database use it takes or gives back,
// whether it ends the document and shows the preview itself) and prints no
// rows.
#include "lists/frmCVPrints.h"

#include "lists/employers_lists.h"
#include "lists/medical_contacts.h"
#include "lists/out_between.h"
#include "lists/placement_documents.h"
#include "lists/reports_analyses.h"
#include "lists/reports_course_lists.h"
#include "lists/reports_loans.h"
#include "lists/reports_placement_details.h"
#include "lists/reports_providers.h"
#include "lists/reports_visits.h"
#include "lists/standards_lists.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <map>

using namespace basCV;

namespace lists {

namespace {

std::map<ListRoutine, ListRoutineFn>& routines()
{
    static std::map<ListRoutine, ListRoutineFn> r;
    return r;
}

// Runs the registered list; false when there is none.
bool run_registered(ListRoutine routine, frmCVPrints& w, std::int16_t& iWhich)
{
    const auto it = routines().find(routine);
    if (it == routines().end() || !it->second)
        return false;
    it->second(w, iWhich);
    return true;
}

bool run_registered(ListRoutine routine, frmCVPrints& w)
{
    std::int16_t none = 0;
    return run_registered(routine, w, none);
}

}  // namespace

void register_list_routine(ListRoutine routine, ListRoutineFn run) { routines()[routine] = std::move(run); }

}  // namespace lists

using lists::ListRoutine;

void frmCVPrints::list_providers()
{
    if (!lists::run_registered(ListRoutine::list_providers, *this))
        lists::list_providers(*this, *dbYear);
}

void frmCVPrints::loaned_items()
{
    if (!lists::run_registered(ListRoutine::loaned_items, *this))
        lists::loaned_items(*this, *dbYear);
}

void frmCVPrints::print_course_lists()
{
    if (!lists::run_registered(ListRoutine::print_course_lists, *this))
        lists::print_course_lists(*this, *dbYear);
}

void frmCVPrints::gender_by_ethnicity()
{
    if (lists::run_registered(ListRoutine::gender_by_ethnicity, *this))
        return;
    lists::print_gender_by_ethnicity(*this, lists::tally_gender_by_ethnicity(*dbYear));
    // It gives back the generator's use of the database and finishes itself.
    close_database(QStringLiteral("list printing"));
    ui::hourglass(false);
    vsp1.EndDoc();
    show_page(6);
}

void frmCVPrints::vocation_pathways_analysis(std::int16_t& iWhich)
{
    if (lists::run_registered(ListRoutine::vocation_pathways_analysis, *this, iWhich))
        return;
    lists::vocation_pathways(*this, *dbYear, iWhich == 0, lists::areas_of_study(*dbYear));
    close_database(QStringLiteral("list printing"));
    ui::hourglass(false);
    vsp1.EndDoc();
    show_page(6);
}

void frmCVPrints::placement_visits()
{
    if (lists::run_registered(ListRoutine::placement_visits, *this))
        return;
    {
        DbJob job(QStringLiteral("list printing"));
        ui::hourglass(true);
        lists::placement_visits(*this, job.db(), optStudents[18]->isChecked(), val(txtDays2->text()));
    }
    ui::hourglass(false);
    vsp1.EndDoc();
    show_page(6);
}

void frmCVPrints::placement_details()
{
    if (lists::run_registered(ListRoutine::placement_details, *this))
        return;
    {
        DbJob job(QStringLiteral("list printing"));
        ui::hourglass(true);
        lists::placement_details(*this, job.db());
    }
    ui::hourglass(false);
    vsp1.EndDoc();
    show_page(6);
}

// The lists of this area: a routine registered in their place (tests do so)
// runs instead. The generator holds the year database open while they run.
void frmCVPrints::standards_lists()
{
    if (lists::run_registered(ListRoutine::standards_lists, *this))
        return;
    lists::print_standards_list(*this, *basCV::dbYear, lists::StandardsList(iListstate - 1), txtDays->text());
}
void frmCVPrints::medical_contacts_lists()
{
    if (lists::run_registered(ListRoutine::medical_contacts_lists, *this))
        return;
    lists::print_medical_contacts(*this, *basCV::dbYear, optStudents[7]->isChecked());
}
void frmCVPrints::employers_lists()
{
    if (lists::run_registered(ListRoutine::employers_lists, *this))
        return;
    const bool withPlacements = optStudents[9]->isChecked();
    lists::print_employers(*this, *basCV::dbYear, withPlacements, chkCurrent[withPlacements ? 1 : 0]->isChecked());
}
void frmCVPrints::placement_documents_list()
{
    if (!lists::run_registered(ListRoutine::placement_documents_list, *this))
        lists::print_placement_documents(*this, *basCV::dbYear);
}
void frmCVPrints::students_out_between_list()
{
    if (lists::run_registered(ListRoutine::students_out_between_list, *this))
        return;
    lists::OutBetweenRequest request;
    request.from = txtOut[0]->text();
    request.to = txtOut[1]->text();
    request.transport = std::max(0, cmbTransport->currentIndex());
    request.transportKind = cmbTransport->currentText();
    request.various = chkVarious->isChecked();
    lists::print_students_out_between(*this, *basCV::dbYear, request);
}
