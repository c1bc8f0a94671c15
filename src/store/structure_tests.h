// The schema upgrade: brings a year database, made from the template or by an
// earlier release, to the current tables, columns and seeded content.
//
// structure_tests runs, in one fixed order, every step whose title is not
// recorded in [Structests], and two repairs on every run. Each step is one
// unit with its [Structests] row (a savepoint in the run's transaction): it
// is applied whole or not at all, so a step that fails leaves neither a
// column nor its title and the next run repeats it, while the steps before
// it stay. Most steps let a failure end the run (the caller reports it); the
// few that report their own errors are undone, reported, and the run goes on
// without recording them. What the steps have to tell the user is shown
// once the run's work is committed.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

namespace basCV {

// ---------------------------------------------------------------- the driver

// Brings the year database at sDbpath to the current schema. Takes and gives
// back its own use of the database. Errors of the steps that do not report
// their own reach the caller as db::Error (or the exception thrown).
void structure_tests();

// Why the year database at `path`, which the run must bring up to date, cannot
// be used where it is (its change refused as errReadOnly), and the remedy as
// far as the user's next step, which the caller adds.
QString cannot_bring_up_to_date(const QString& path);

// The titles recorded in [Structests] when the latest run began, in the
// table's order, and their count.
extern QStringList sDonesteps;
extern int iDonesteps;

// True when the title is among sDonesteps, letter case included.
bool check(const QString& sWhich);
// Records a title in [Structests] of the database unless a row of that
// title (case ignored) is there; errors go to the error reporter.
void add_done(const QString& sWhich, db::Database& dbase);

// ---------------------------------------------------------------- the steps
// Each works on the open year database and throws on failure; the driver
// calls them inside the step's savepoint.

void add_dob();
void add_emp_address2();
void add_learning_plan();
void add_notes_table();
void add_costs_table();
void Check_course_others();       // every run
void categories();
void Add_employer_current();
void Add_transport();
void add_category_to_employers();
void add_TEC_number();
void Add_costs_to_course_units();
void Add_costs_to_course_other();
void add_documents();
void add_unit_details();
void add_details_doc();
void add_driver_stuff();
void Add_UD_lists();
void add_unit_details3();
void add_unit_details4();
void check_field_size();
void add_visits();
void add_other_details();
void add_new_fields_2010();
void add_more_new_fields_2010();
void add_placement_attachment();
void add_photo_etc();
void add_times();
void add_provider_fields();
void add_assessor();
void add_assessor_to_placement_units();
void add_assessor_to_course_units();
void add_assessor_to_Student_course_units();
void add_audit();
void check_audit_action_size();
void add_sample_report();
void add_more_sample_reports();
void add_pathway();
void add_comments();
void add_VP();
void add_standards_table();
void adjust_categories();
void add_iwi();
void update_standards();
void update_pathways();           // every run: "Service Industries" in one letter case
void Oct_2015_for_TEC();

// ---------------------------------------------------------------- seeded lists

// The sixteen industries TEC asks for, in their order: the "Areas of Study"
// pick list from "adjust_categories" on.
const QStringList& tec_industries();
// The pick lists as the steps seed them, each entry followed by "|".
QString former_areas_of_study();   // "categories": the school's former 35 areas
QString industry_areas_of_study(); // "adjust_categories"
QString seeded_transport();        // "Add_transport"

// The step titles in the order the upgrade runs them (44 titles).
QStringList step_titles();

}  // namespace basCV
