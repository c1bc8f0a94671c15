#include "store/structure_tests.h"

#include "platform/errors/errors.h"
#include "platform/jet/jet.h"
#include "platform/shell/shell.h"
#include "platform/text/length.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/schema.h"
#include "store/seeded_templates.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <exception>
#include <optional>
#include <variant>

namespace basCV {

QStringList sDonesteps;
int iDonesteps = 0;

namespace {

const char* const kModule = "basCV";
const QString kJob = QStringLiteral("Structure tests");

// ---------------------------------------------------------------- notices

// What a step has to tell the user. While the upgrade runs a step, its
// notices wait until the run's transaction is committed (so that no dialog
// keeps the database locked, and a step that is rolled back tells nothing).
using Notice = std::variant<QString, errors::Report>;
std::vector<Notice> pendingNotices;
bool upgrading = false;

void show(const Notice& n)
{
    if (const auto* text = std::get_if<QString>(&n))
        ui::MsgBox(*text, ui::vbOKOnly);
    else
        errors::report(std::get<errors::Report>(n));
}

void post(Notice n)
{
    if (upgrading)
        pendingNotices.push_back(std::move(n));
    else
        show(n);
}

void show_pending()
{
    std::vector<Notice> notices;
    notices.swap(pendingNotices);
    for (const auto& n : notices)
        show(n);
}

// ---------------------------------------------------------------- step helpers

const schema::StepLayout& layout(const char* title)
{
    const schema::StepLayout* s = schema::step_layout(QString::fromUtf8(title));
    if (!s)
        throw db::Error(db::errItemNotFound, QStringLiteral("No layout for the upgrade step '%1'.").arg(title));
    return *s;
}

// Whether the table has a column at the position; a table that cannot be
// read has none (the step's own work then reports what is wrong).
bool has_position(db::Database& d, const QString& table, int position)
{
    try {
        return d.columnCount(table) > position;
    } catch (const db::Error&) {
        return false;
    }
}

// Appends the step's columns unless the table already has its first one.
// True when the columns were appended just now.
bool append_columns(const char* title)
{
    const auto& s = layout(title);
    db::Database& d = *dbYear;
    if (has_position(d, s.table, s.testPosition))
        return false;
    schema::append_step_columns(d, s);
    return true;
}

// Makes the step's table unless it exists. True when made just now.
bool make_table(const char* title)
{
    const auto& s = layout(title);
    db::Database& d = *dbYear;
    if (d.tableExists(s.table))
        return false;
    schema::create_step_table(d, s);
    return true;
}

// A text cut to a column's size, so that a copy never breaks the column's
// rule.
QString fit(const QString& text, const db::Column& c) { return c.type == db::Type::Text ? text::left(text, c.size) : text; }

const db::Column& column_named(const schema::StepLayout& s, const char* name)
{
    for (const auto& c : s.columns)
        if (c.name == QLatin1String(name))
            return c;
    throw db::Error(db::errItemNotFound, QStringLiteral("Item not found in this collection: '%1'.").arg(name));
}

void set_text_size(const QString& table, const QString& column, int size)
{
    db::Database& d = *dbYear;
    for (const auto& c : d.columns(table)) {
        if (db::compare_nocase(c.name, column) == 0 && c.type == db::Type::Text && c.size == size)
            return;   // already so: nothing to rebuild
    }
    d.setTextSize(table, column, size);
}

// Marks completed the rows whose result is an achieved grade.
void mark_completed(const QString& table)
{
    dbYear->execute(QStringLiteral("Update [%1] Set [Completed] = -1 where ([Result] = 'A' or [Result] = 'M' or "
                                   "[Result] = 'E')")
                        .arg(table));
}

// Adds the seeded templates of a step that are missing (by title, case
// ignored).
void add_seeded_templates(const char* step)
{
    DbJob job(kJob);
    db::Database& d = job.db();
    const QString name = QString::fromUtf8(step);
    for (const auto& s : store::seeded_template_steps()) {
        if (s.step != name)
            continue;
        for (const QString& title : s.titles) {
            const store::SeededTemplate* t = store::seeded_template(title);
            if (!t)
                throw db::Error(db::errItemNotFound, QStringLiteral("No seeded template '%1'.").arg(title));
            auto rs = d.openRecordset(QStringLiteral("Select * from [Documents] where [Title] = ?"), {title});
            if (!rs->eof())
                continue;
            rs->addNew();
            rs->set(1, t->title);
            rs->set(2, t->details);
            rs->set(3, t->topLogo);
            rs->set(4, t->bottomLogo);
            rs->set(5, t->topLogoAlignment);
            rs->set(6, t->bottomLogoAlignment);
            rs->update();
            rs->close();
        }
    }
}

// ---------------------------------------------------------------- Classroom Manager

// The Classroom Manager folder, when the school uses it, from the "CMPath"
// setting; sets sCMPath and bExportlink as the step decides the link.
QString classroom_manager_folder()
{
    sCMPath = get_global_default(QStringLiteral("CMPath"));
    if (sCMPath == QLatin1String("The Edge") || sCMPath == QLatin1String("KAMAR")) {
        bExportlink = -1;
        sCMPath.clear();
    } else if (sCMPath == QLatin1String("Neither")) {
        bExportlink = 0;
        sCMPath.clear();
    } else {
        bExportlink = 0;
        if (sCMPath.isEmpty() || !QFileInfo(sCMPath).isDir())
            sCMPath.clear();
    }
    if (sCMPath.isEmpty() || bExportlink || sCMPath == QLatin1String("Not using CM"))
        return {};
    return sCMPath;
}

// Fills [DoB] from Classroom Manager's "cm.mdb": for each student with a
// national student number, the first date-of-birth cell (Cells2, Col 23) of
// the student whose Cells5 cell Col 120001 holds that number. A "cm.mdb"
// that is missing or cannot be read is reported (once: the step is then
// recorded) and no date is filled.
void fill_dates_of_birth(const QString& folder)
{
    db::Database& d = *dbYear;
    std::unique_ptr<jet::Source> cm;
    const jet::Table* cells5 = nullptr;
    const jet::Table* cells2 = nullptr;
    int rowCol5 = -1, colCol5 = -1, dataCol5 = -1, rowCol2 = -1, colCol2 = -1, dataCol2 = -1;
    try {
        jet::OpenOptions options;
        options.password = QStringLiteral("tovek19");
        cm = jet::open(shell::find_file(folder, QStringLiteral("cm.mdb")), options);
        cells5 = &cm->table(QStringLiteral("Cells5"));
        cells2 = &cm->table(QStringLiteral("Cells2"));
        rowCol5 = cells5->column(QStringLiteral("Row"));
        colCol5 = cells5->column(QStringLiteral("Col"));
        dataCol5 = cells5->column(QStringLiteral("Data"));
        rowCol2 = cells2->column(QStringLiteral("Row"));
        colCol2 = cells2->column(QStringLiteral("Col"));
        dataCol2 = cells2->column(QStringLiteral("Data"));
    } catch (...) {
        post(errors::describe_current(kModule, "add_dob"));
        return;
    }
    const db::Value nsnCol(120001);
    const db::Value dobCol(23);
    auto students = d.openRecordset(QStringLiteral("Select [ID], [NSN] from [Students]"));
    for (; !students->eof(); students->moveNext()) {
        const QString nsn = students->field(1).text();
        if (nsn.isEmpty())
            continue;
        int dobRow = -1;
        for (int r : cells5->find(dataCol5, db::Value(nsn))) {
            if (!jet::Table::matches(cells5->value(r, colCol5), nsnCol))
                continue;
            for (int c : cells2->find(rowCol2, cells5->value(r, rowCol5))) {
                if (jet::Table::matches(cells2->value(c, colCol2), dobCol)) {
                    dobRow = c;
                    break;
                }
            }
            if (dobRow >= 0)
                break;
        }
        if (dobRow < 0)
            continue;
        const QDateTime dob = cells2->date(dobRow, dataCol2);
        if (!dob.isValid())
            continue;
        d.execute(QStringLiteral("Update [Students] Set [DoB] = ? where [ID] = ?"),
                  {dob.date().toString(QStringLiteral("dd/MM/yyyy")), students->field(0)});
    }
}

// ---------------------------------------------------------------- the step table

enum class Runs { Once, EveryRun };

struct Entry {
    const char* title;       // recorded in [Structests]; the procedure's name for the every-run entries
    void (*proc)();
    Runs runs;
    bool reportsOwnErrors;   // the step reports its failure and the run goes on
};

const Entry kEntries[] = {
    {"add_dob", add_dob, Runs::Once, false},
    {"add_emp_address2", add_emp_address2, Runs::Once, false},
    {"add_learning_plan", add_learning_plan, Runs::Once, false},
    {"add_notes_table", add_notes_table, Runs::Once, false},
    {"add_costs_table", add_costs_table, Runs::Once, false},
    {"Check_course_others", Check_course_others, Runs::EveryRun, true},
    {"categories", categories, Runs::Once, true},
    {"Add_employer_current", Add_employer_current, Runs::Once, false},
    {"Add_transport", Add_transport, Runs::Once, false},
    {"add_category_to_employers", add_category_to_employers, Runs::Once, false},
    {"add_TEC_number", add_TEC_number, Runs::Once, false},
    {"Add_costs_to_course_units", Add_costs_to_course_units, Runs::Once, false},
    {"Add_costs_to_course_other", Add_costs_to_course_other, Runs::Once, false},
    {"add_documents", add_documents, Runs::Once, false},
    {"add_unit_details", add_unit_details, Runs::Once, false},
    {"add_details_doc", add_details_doc, Runs::Once, false},
    {"add_driver_stuff", add_driver_stuff, Runs::Once, false},
    {"Add_UD_lists", Add_UD_lists, Runs::Once, false},
    {"add_unit_details3", add_unit_details3, Runs::Once, false},
    {"add_unit_details4", add_unit_details4, Runs::Once, false},
    {"check_field_size", check_field_size, Runs::Once, true},
    {"add_visits", add_visits, Runs::Once, false},
    {"add_other_details", add_other_details, Runs::Once, false},
    {"add_new_fields_2010", add_new_fields_2010, Runs::Once, false},
    {"add_more_new_fields_2010", add_more_new_fields_2010, Runs::Once, false},
    {"add_placement_attachment", add_placement_attachment, Runs::Once, false},
    {"add_photo_etc", add_photo_etc, Runs::Once, false},
    {"add_times", add_times, Runs::Once, false},
    {"add_provider_fields", add_provider_fields, Runs::Once, false},
    {"add_assessor", add_assessor, Runs::Once, false},
    {"add_assessor_to_placement_units", add_assessor_to_placement_units, Runs::Once, false},
    {"add_assessor_to_course_units", add_assessor_to_course_units, Runs::Once, false},
    {"add_assessor_to_student_course_units", add_assessor_to_Student_course_units, Runs::Once, false},
    {"add_audit", add_audit, Runs::Once, false},
    {"check_audit_action_size", check_audit_action_size, Runs::Once, true},
    {"add_sample_report", add_sample_report, Runs::Once, false},
    {"add_more_sample_reports", add_more_sample_reports, Runs::Once, false},
    {"add_pathway", add_pathway, Runs::Once, false},
    {"add_comments", add_comments, Runs::Once, false},
    {"add_VP", add_VP, Runs::Once, false},
    {"add_standards_table", add_standards_table, Runs::Once, false},
    {"adjust_categories", adjust_categories, Runs::Once, true},
    {"add_iwi", add_iwi, Runs::Once, false},
    {"update_standards", update_standards, Runs::Once, false},
    {"update_pathways", update_pathways, Runs::EveryRun, false},
    {"Oct_2015_for_TEC", Oct_2015_for_TEC, Runs::Once, false},
};
static_assert(std::size(kEntries) == 46);
constexpr int kAddAudit = 33;              // entry 34
constexpr int kCheckAuditActionSize = 34;  // entry 35

// Records a title unless a row of that title is there (case ignored).
void record_done(const QString& sWhich, db::Database& dbase)
{
    auto rs = dbase.openRecordset(QStringLiteral("Select * from [Structests] where [Title] = ?"), {sWhich});
    if (rs->eof()) {
        recordset_action(*rs, rsAdd);
        rs->set(1, sWhich);
        rs->set(2, QDate::currentDate());
        recordset_action(*rs, rsUpdate);
    }
    rs->close();
}

// Runs one entry as one unit with its [Structests] row: a savepoint inside
// the run's transaction. A step that fails is undone whole; one that reports
// its own errors has its report queued and the run goes on, any other
// failure ends the run.
void run_entry(db::Database& d, const Entry& e)
{
    const QString title = QString::fromUtf8(e.title);
    const size_t noticesBefore = pendingNotices.size();
    d.beginTrans();
    try {
        e.proc();
        if (e.runs == Runs::Once)
            record_done(title, d);
        d.commitTrans();
    } catch (...) {
        // A year file that may not be written ends the run whatever the
        // step: every step after it would meet the same refusal.
        bool readOnly = false;
        try {
            throw;
        } catch (const db::Error& error) {
            readOnly = error.number() == db::errReadOnly;
        } catch (...) {
        }
        std::optional<errors::Report> report;
        if (e.reportsOwnErrors && !readOnly)
            report = errors::describe_current(kModule, e.title);
        pendingNotices.resize(noticesBefore);
        const std::exception_ptr failure = std::current_exception();
        try {
            d.rollback();
        } catch (...) {
            // The step cannot be undone alone: give up the whole run.
            while (d.transactionDepth() > 0)
                d.rollback();
            pendingNotices.clear();
            std::rethrow_exception(failure);
        }
        if (!report)
            std::rethrow_exception(failure);
        pendingNotices.push_back(*report);
        // A step that reports its own failure is recorded all the same, so
        // that its report does not come back at every run.
        if (e.runs == Runs::Once) {
            try {
                record_done(title, d);
            } catch (...) {
                // Not recorded: the step runs again next time; its failure
                // is reported already.
            }
        }
    }
}

void ensure_structests(db::Database& d)
{
    if (d.tableExists(schema::structests_table().name))
        return;
    d.beginTrans();
    try {
        schema::create_table(d, schema::structests_table());
        d.commitTrans();
    } catch (...) {
        d.rollback();
        throw;
    }
}

void load_done_steps(db::Database& d)
{
    sDonesteps.clear();
    iDonesteps = 0;
    auto rs = d.openRecordset(QStringLiteral("Select * from [Structests] order by 1"));
    for (; !rs->eof(); rs->moveNext())
        sDonesteps << rs->field(1).text();
    iDonesteps = int(sDonesteps.size());
}

struct UpgradeRun {
    UpgradeRun() { upgrading = true; pendingNotices.clear(); }
    ~UpgradeRun() { upgrading = false; pendingNotices.clear(); }
};

}  // namespace

// ================================================================ the driver

QString cannot_bring_up_to_date(const QString& path)
{
    return QStringLiteral("The year database ") + path +
           QStringLiteral(" cannot be written where it is (a write-protected stick or folder, or a file this account may "
                          "only read), and this version of Corvale must bring it up to date before it can be used.") +
           QLatin1Char('\r') +
           QStringLiteral("Please copy it to a folder that may be written to, or remove the stick's write protection");
}

void structure_tests()
{
    DbJob job(kJob);
    db::Database& d = job.db();
    UpgradeRun run;
    // One transaction for the run, one savepoint for each step: the steps
    // that completed are kept when a later one fails. The titles are read
    // once the run holds the database, so that a step another copy of the
    // program recorded while this one waited is not run a second time.
    d.beginTrans();
    bool auditRecorded = false;
    try {
        ensure_structests(d);
        load_done_steps(d);
        auditRecorded = check(QStringLiteral("add_audit"));
    } catch (...) {
        d.rollback();
        throw;
    }
    try {
        for (int i = 0; i < int(std::size(kEntries)); ++i) {
            const Entry& e = kEntries[i];
            // [Audit Trail] is widened only in a run after the one that made it.
            if (i == kCheckAuditActionSize && !auditRecorded)
                continue;
            if (i == kAddAudit && auditRecorded)
                continue;
            if (e.runs == Runs::Once && check(QString::fromUtf8(e.title)))
                continue;
            run_entry(d, e);
        }
    } catch (...) {
        // The failed step is undone; the steps before it stay.
        if (d.transactionDepth() > 0) {
            try {
                d.commitTrans();
            } catch (...) {
                d.rollback();
                pendingNotices.clear();
            }
        }
        show_pending();
        throw;
    }
    try {
        d.commitTrans();
    } catch (...) {
        d.rollback();
        pendingNotices.clear();
        throw;
    }
    show_pending();
}

bool check(const QString& sWhich)
{
    for (int i = 0; i < iDonesteps && i < sDonesteps.size(); ++i)
        if (sDonesteps.at(i) == sWhich)
            return true;
    return false;
}

void add_done(const QString& sWhich, db::Database& dbase)
{
    errors::guard(kModule, "add_done", [&] { record_done(sWhich, dbase); });
}

QStringList step_titles()
{
    QStringList titles;
    for (const Entry& e : kEntries)
        if (e.runs == Runs::Once)
            titles << QString::fromUtf8(e.title);
    return titles;
}

// ================================================================ seeded lists

const QStringList& tec_industries()
{
    static const QStringList list = {
        QStringLiteral("Agriculture, Forestry and Fishing"),
        QStringLiteral("Mining"),
        QStringLiteral("Manufacturing"),
        QStringLiteral("Electricity, Gas, Water and Waste Services"),
        QStringLiteral("Construction"),
        QStringLiteral("Wholesale Trade"),
        QStringLiteral("Retail Trade and Accommodation"),
        QStringLiteral("Transport, Postal and Warehousing"),
        QStringLiteral("Information Media and Telecommunications"),
        QStringLiteral("Financial and Insurance Services"),
        QStringLiteral("Rental, Hiring and Real Estate Services"),
        QStringLiteral("Professional, Scientific, Technical, Administrative and Support Services"),
        QStringLiteral("Public Administration and Safety"),
        QStringLiteral("Education and Training"),
        QStringLiteral("Health Care and Social Assistance"),
        QStringLiteral("Arts, Recreation and Other Services"),
    };
    return list;
}

QString former_areas_of_study()
{
    return QStringLiteral(
        "Agriculture|Animal care|Aviation|Baking|Boat Building|Building and Construction|Business Administration|"
        "Computing Plumbing|Contracting|Dairy Manufacturing|Education|Electrical|Electricity Supply|Engineering|"
        "Food Processing|Forestry|Furniture and Joinery|Hairdressing|Health|Horticulture|Hospitality|Media|"
        "Motor Engineering|Other|Plastics|Printing and Design|Public Sector|Retail|Road Transport|Seafood|"
        "Sport and Recreation|Sports|Telecommunications|Tourism|Turf|");
}

QString industry_areas_of_study() { return tec_industries().join(QLatin1Char('|')) + QLatin1Char('|'); }

QString seeded_transport() { return QStringLiteral("Car|Taxi|Bus|Walk|Own transport|"); }

// ================================================================ the steps

void add_dob()
{
    DbJob job(kJob);
    if (!append_columns("add_dob"))
        return;
    const QString folder = classroom_manager_folder();
    if (!folder.isEmpty())
        fill_dates_of_birth(folder);
}

void add_emp_address2()
{
    DbJob job(kJob);
    if (!append_columns("add_emp_address2"))
        return;
    // The physical address starts as a copy of the postal address; a line
    // without value copies as the empty text.
    const auto& s = layout("add_emp_address2");
    QStringList sets;
    for (int i = 0; i < 4; ++i)
        sets << QStringLiteral("[%1] = substr(ifnull([Address%2], ''), 1, %3)")
                    .arg(s.columns[size_t(i)].name)
                    .arg(i + 1)
                    .arg(s.columns[size_t(i)].size);
    job->execute(QStringLiteral("Update [Employers] Set ") + sets.join(QStringLiteral(", ")));
}

void add_learning_plan()
{
    DbJob job(kJob);
    append_columns("add_learning_plan");
}

void add_notes_table()
{
    DbJob job(kJob);
    make_table("add_notes_table");
}

void add_costs_table()
{
    DbJob job(kJob);
    make_table("add_costs_table");
}

void Check_course_others()
{
    DbJob job(kJob);
    db::Database& d = job.db();
    // Rows of no course, and rows whose standard (number and version) or
    // other assessment (certificate) no course lists any more. A missing
    // text looks for the empty text.
    // Each runs only where it finds rows: a year file that needs nothing
    // is not written, and so may be used where it may only be read.
    const struct {
        const char* table;
        const char* condition;
    } removals[] = {
        {"Student course units", "([Course ID] = 0 or [Course ID] = -999)"},
        {"Student course others", "([Course ID] = 0 or [Course ID] = -999)"},
        {"Student course others",
         "not exists (select 1 from [Course others] c where "
         "c.[Certificate] = ifnull([Student course others].[Certificate], ''))"},
        {"Student course units",
         "not exists (select 1 from [Course units] c where "
         "c.[Unit] = ifnull([Student course units].[Unit], '') and "
         "c.[Version] = ifnull([Student course units].[Version], ''))"},
    };
    for (const auto& r : removals) {
        const QString where = QStringLiteral(" from [%1] where %2").arg(QLatin1String(r.table), QLatin1String(r.condition));
        if (d.scalar(QStringLiteral("Select exists (Select 1") + where + QStringLiteral(")")).toLong() != 0)
            d.execute(QStringLiteral("Delete") + where);
    }
}

void categories()
{
    DbJob job(kJob);
    auto rs = job->openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = 'Areas of Study'"));
    if (!rs->eof()) {
        // A list the school has made longer is its own.
        if (rs->field(2).text().size() < 440) {
            rs->edit();
            rs->set(2, former_areas_of_study());
            rs->update();
        }
    } else {
        rs->addNew();
        rs->set(1, QStringLiteral("Areas of Study"));
        rs->set(2, former_areas_of_study());
        rs->update();
    }
    rs->close();
}

void Add_employer_current()
{
    DbJob job(kJob);
    if (!append_columns("Add_employer_current"))
        return;
    job->execute(QStringLiteral("Update [Employers] Set [Current] = -1 where [Current] = 0"));
}

void Add_transport()
{
    DbJob job(kJob);
    if (!append_columns("Add_transport"))
        return;
    save_global_detail(QStringLiteral("Transport"), seeded_transport());
}

void add_category_to_employers()
{
    DbJob job(kJob);
    append_columns("add_category_to_employers");
}

void add_TEC_number()
{
    DbJob job(kJob);
    append_columns("add_TEC_number");
}

void Add_costs_to_course_units()
{
    DbJob job(kJob);
    append_columns("Add_costs_to_course_units");
}

void Add_costs_to_course_other()
{
    DbJob job(kJob);
    append_columns("Add_costs_to_course_other");
}

void add_documents() { add_seeded_templates("add_documents"); }

void add_unit_details()
{
    DbJob job(kJob);
    append_columns("add_unit_details");
}

void add_details_doc() { add_seeded_templates("add_details_doc"); }

void add_driver_stuff()
{
    DbJob job(kJob);
    append_columns("add_driver_stuff");
}

void Add_UD_lists()
{
    DbJob job(kJob);
    make_table("Add_UD_lists");
}

void add_unit_details3()
{
    DbJob job(kJob);
    if (append_columns("add_unit_details3"))
        mark_completed(QStringLiteral("Student course units"));
}

void add_unit_details4()
{
    DbJob job(kJob);
    if (append_columns("add_unit_details4"))
        mark_completed(QStringLiteral("Placement units"));
}

void check_field_size()
{
    DbJob job(kJob);
    set_text_size(QStringLiteral("Student course units"), QStringLiteral("Sent for marking"), 10);
    set_text_size(QStringLiteral("Placement units"), QStringLiteral("Sent for marking"), 10);
}

void add_visits()
{
    DbJob job(kJob);
    append_columns("add_visits");
}

void add_other_details()
{
    DbJob job(kJob);
    append_columns("add_other_details");
}

void add_new_fields_2010()
{
    DbJob job(kJob);
    append_columns("add_new_fields_2010");
}

void add_more_new_fields_2010()
{
    DbJob job(kJob);
    append_columns("add_more_new_fields_2010");
}

void add_placement_attachment()
{
    DbJob job(kJob);
    append_columns("add_placement_attachment");
}

void add_photo_etc()
{
    DbJob job(kJob);
    append_columns("add_photo_etc");
}

void add_times()
{
    DbJob job(kJob);
    append_columns("add_times");
}

void add_provider_fields()
{
    DbJob job(kJob);
    db::Database& d = job.db();
    if (!append_columns("add_provider_fields"))
        return;
    // Contact details kept with the courses of a provider's code move to the
    // provider: a later course overwrites an earlier one, an empty value
    // never overwrites.
    const auto& s = layout("add_provider_fields");
    const std::array<const char*, 4> targets{"Contact", "Telephone", "Cell phone", "Email"};
    auto providers = d.openRecordset(QStringLiteral("Select * from [Providers]"));
    for (; !providers->eof(); providers->moveNext()) {
        auto courses = d.openRecordset(QStringLiteral("Select * from [Courses] where [Code] = ?"),
                                       {providers->field(2).text()});
        std::array<std::optional<QString>, 4> found;
        for (; !courses->eof(); courses->moveNext())
            for (int k = 0; k < 4; ++k) {
                const QString v = courses->field(10 + k).text();
                if (!v.isEmpty())
                    found[size_t(k)] = v;
            }
        QStringList sets;
        std::vector<db::Value> values;
        for (int k = 0; k < 4; ++k) {
            if (!found[size_t(k)])
                continue;
            sets << QStringLiteral("[%1] = ?").arg(QString::fromUtf8(targets[size_t(k)]));
            values.emplace_back(fit(*found[size_t(k)], column_named(s, targets[size_t(k)])));
        }
        if (sets.isEmpty())
            continue;
        values.push_back(providers->field(0));
        d.execute(QStringLiteral("Update [Providers] Set ") + sets.join(QStringLiteral(", ")) +
                      QStringLiteral(" where [ID] = ?"),
                  values);
    }
}

void add_assessor()
{
    DbJob job(kJob);
    make_table("add_assessor");
}

void add_assessor_to_placement_units()
{
    DbJob job(kJob);
    append_columns("add_assessor_to_placement_units");
}

void add_assessor_to_course_units()
{
    DbJob job(kJob);
    append_columns("add_assessor_to_course_units");
}

void add_assessor_to_Student_course_units()
{
    DbJob job(kJob);
    append_columns("add_assessor_to_student_course_units");
}

void add_audit()
{
    DbJob job(kJob);
    make_table("add_audit");
}

void check_audit_action_size()
{
    DbJob job(kJob);
    set_text_size(QStringLiteral("Audit Trail"), QStringLiteral("Action"), 100);
}

void add_sample_report() { add_seeded_templates("add_sample_report"); }

void add_more_sample_reports() { add_seeded_templates("add_more_sample_reports"); }

void add_pathway()
{
    DbJob job(kJob);
    append_columns("add_pathway");
}

void add_comments()
{
    DbJob job(kJob);
    append_columns("add_comments");
}

void add_VP()
{
    DbJob job(kJob);
    append_columns("add_VP");
}

void add_standards_table()
{
    DbJob job(kJob);
    make_table("add_standards_table");
}

void adjust_categories()
{
    DbJob job(kJob);
    db::Database& d = job.db();
    save_global_detail(QStringLiteral("Areas of Study"), industry_areas_of_study());

    const QStringList& industry = tec_industries();
    struct Group {
        QStringList former;
        int industry;   // index into the industries
    };
    const Group groups[] = {
        {{QStringLiteral("Agriculture"), QStringLiteral("Forestry"), QStringLiteral("Fishing"),
          QStringLiteral("Horticulture")},
         0},
        {{QStringLiteral("Banking")}, 9},
        {{QStringLiteral("Building"), QStringLiteral("Building and Construction")}, 4},
        {{QStringLiteral("Computing")}, 8},
        {{QStringLiteral("Early Childhood Education"), QStringLiteral("Education")}, 13},
        {{QStringLiteral("Health and Fitness"), QStringLiteral("Healthcare")}, 14},
        {{QStringLiteral("IT"), QStringLiteral("Radio")}, 8},
        {{QStringLiteral("Retail")}, 6},
    };
    for (const Group& g : groups) {
        std::vector<db::Value> values{industry.at(g.industry)};
        QStringList marks;
        for (const QString& f : g.former) {
            values.emplace_back(f);
            marks << QStringLiteral("?");
        }
        d.execute(QStringLiteral("Update [Placements] Set [Area of Study] = ? where [Area of Study] in (%1)")
                      .arg(marks.join(QStringLiteral(", "))),
                  values);
    }
    // A placement that already names one of the industries keeps it, written
    // as the industry is written, so that the fixed lists of the windows
    // match it.
    for (const QString& i : industry)
        d.execute(QStringLiteral("Update [Placements] Set [Area of Study] = ? where [Area of Study] = ? and "
                                 "[Area of Study] <> ? collate binary"),
                  {i, i, i});
    // Every other placement loses its area of study.
    std::vector<db::Value> values;
    QStringList marks;
    for (const QString& i : industry) {
        values.emplace_back(i);
        marks << QStringLiteral("?");
    }
    const int emptied = d.execute(
        QStringLiteral("Update [Placements] Set [Area of Study] = '' where [Area of Study] is null or "
                       "[Area of Study] not in (%1)")
            .arg(marks.join(QStringLiteral(", "))),
        values);

    const QChar cr(13);
    QString message = QStringLiteral("The 'Area of Study' options have been replaced with those specified by the TEC.") + cr;
    if (emptied > 0)
        message += QString::number(emptied) +
                   QStringLiteral(" of your 'Areas of Study' were unable to be matched and have been removed from your "
                                  "placements.") +
                   cr + QStringLiteral("Please visit each of your placements to respecify any missing 'Area of Study' entries.");
    message += cr + QStringLiteral("This change has been made to simplify the completion of the new TEC Report spreadsheet.");
    post(message);
}

void add_iwi()
{
    DbJob job(kJob);
    append_columns("add_iwi");
}

void update_standards()
{
    DbJob job(kJob);
    db::Database& d = job.db();
    if (!make_table("update_standards"))
        return;
    // The rows of the older table, column by column (positions 1 to 6).
    const QStringList from = d.columnNames(QStringLiteral("Standards"));
    const auto& s = layout("update_standards");
    if (from.size() < 7)
        throw db::Error(db::errItemNotFound, QStringLiteral("[Standards] lacks the columns of its rows."));
    QStringList source, target;
    for (int i = 1; i <= 6; ++i) {
        source << QStringLiteral("[%1]").arg(from.at(i));
        target << QStringLiteral("[%1]").arg(s.columns[size_t(i)].name);
    }
    d.execute(QStringLiteral("Insert into [Missing_Standards] (%1) Select %2 from [Standards] order by [%3]")
                  .arg(target.join(QStringLiteral(", ")), source.join(QStringLiteral(", ")), from.at(0)));
}

void update_pathways()
{
    DbJob job(kJob);
    // Rows already in that exact form are left as they are, and a year file
    // that holds none in another form is not written.
    const QString where = QStringLiteral(" where [Pathway] = 'Service Industries' and [Pathway] <> 'Service Industries' "
                                         "collate binary");
    if (job->scalar(QStringLiteral("Select exists (Select 1 from [Placements]") + where + QStringLiteral(")")).toLong() != 0)
        job->execute(QStringLiteral("Update [Placements] Set [Pathway] = 'Service Industries'") + where);
}

void Oct_2015_for_TEC()
{
    DbJob job(kJob);
    append_columns("Oct_2015_for_TEC");
}

}  // namespace basCV
