/*
 * Holds the layout of a year database as plain data and turns that data into real tables, into a
 * check of an existing database and into lists of how columns are read. The template tables give
 * the columns a new file starts with, and the step layouts append to them, so a column's position
 * follows from both lists and from their order. create_template writes the template tables and the
 * first user; create_step_table and append_step_columns carry out one step on an open database;
 * layout_faults adds both lists up in memory and compares names. The lists are built on first use
 * and stay constant from then on.
 */
#include "store/schema.h"

#include "store/password.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>

namespace schema {

using db::Column;
using db::Type;

namespace {

// ---------------------------------------------------------------- column makers

// Template columns: no default, not required, the empty text accepted.
Column text(const char* name, int size) { return Column::text(QString::fromUtf8(name), size); }
Column memo(const char* name) { return Column::memo(QString::fromUtf8(name)); }
Column longint(const char* name) { return Column::of(QString::fromUtf8(name), Type::Long); }
Column integer(const char* name) { return Column::of(QString::fromUtf8(name), Type::Integer); }
Column money(const char* name) { return Column::of(QString::fromUtf8(name), Type::Currency); }
// The type given here is what puts a column into yes_no_columns(). A flag kept in another type,
// such as the integer [Withdrawn], must be named in column_forms() as well.
Column yesno(const char* name) { return Column::of(QString::fromUtf8(name), Type::YesNo); }

// Columns a step appends: text and memo default to the empty text unless
// the layout says otherwise; Yes/No defaults to No.
Column add_text(const char* name, int size) { return text(name, size).withDefault(QString()); }
// With no default, a row that leaves the column out holds NULL instead of the empty text. Such a
// column does not count in has_default either, so it has no part in the choice between appending
// and remaking the table.
Column add_text_nodefault(const char* name, int size) { return text(name, size); }
Column add_memo(const char* name) { return memo(name).withDefault(QString()); }

// Columns of a table a step makes whole carry exactly the settings given.
Column refuse_empty(Column c) { return c.noZeroLength(); }

// The index stays non-unique, since the flag keeps its initial value. Several tables reuse a name
// such as "Student ID"; the name belongs to its table only.
Index idx(const char* name, std::initializer_list<const char*> cols)
{
    Index i;
    i.name = QString::fromUtf8(name);
    for (const char* c : cols)
        i.columns << QString::fromUtf8(c);
    return i;
}

// Indexes lie on key columns only: an index on text would be ordered by the
// program's own case-blind comparison (macronised vowels included), which
// the stock sqlite3 tool does not share.
std::vector<Table> make_template_tables()
{
    // The steps count on the number of columns in each table here. One column more in "Employers"
    // would push [Address21] from position 11 to 12, while add_emp_address2 still tests for 11. A
    // new column therefore belongs in a new step at the end of the step list, not in these tables.
    std::vector<Table> t;

    // The key and 28 more columns take positions 0 to 28, so the first step on this table,
    // add_dob, starts at 29.
    t.push_back({QStringLiteral("Students"),
                 {key_column(), text("Family name", 50), text("First names", 50), text("Preferred", 30),
                  text("Year", 10), text("NSN", 10), text("Address1", 50), text("Address2", 50),
                  text("Address3", 50), text("Address4", 50), text("Address5", 50), text("Postcode", 10),
                  text("Home phone", 20), text("Cell phone", 20), text("Email", 50), text("Gender", 10),
                  text("Ethnicity", 25), text("LocalID", 10), memo("Student notes"), text("Emergency name 1", 50),
                  text("Emergency relationship 1", 40), text("Emergency phone 1", 30), text("Emergency cell 1", 30),
                  longint("Doctor ID"), memo("Medical conditions"), memo("Medications"), yesno("Tetanus"),
                  text("Tetanus date", 20), memo("Other information")},
                 {}});

    // 23 columns, positions 0 to 22, so add_learning_plan starts at 23. Further print flags come
    // from later steps and do not follow [Print 7] directly: [Print 8] lands at 29 and [Print 10]
    // at 34.
    t.push_back({QStringLiteral("Placements"),
                 {key_column(), longint("Student ID"), longint("Employer ID"), text("Title", 50),
                  text("Area of Study", 40), text("Start date", 20), text("End date", 20), text("Duration", 50),
                  text("Times note", 255), text("TEC date", 20),
                  // 1 when the student withdrew, else 0; lists select "= 0".
                  integer("Withdrawn").withDefault(0), text("Date withdrawn", 20), memo("Student costs"),
                  text("Day", 50), text("Clothes", 255), text("Comment", 255), yesno("Print 1"), yesno("Print 2"),
                  yesno("Print 3"), yesno("Print 4"), yesno("Print 5"), yesno("Print 6"), yesno("Print 7")},
                 {idx("Student ID", {"Student ID"}), idx("Employer ID", {"Employer ID"})}});

    // The key of this table is spelled "Id", where the other tables have "ID". Lookups without
    // regard to case find either, an exact comparison does not. Its 13 columns put
    // add_unit_details at 13.
    t.push_back({QStringLiteral("Placement units"),
                 {key_column(QStringLiteral("Id")), longint("Student ID"), longint("Placement ID"), text("Unit", 20),
                  text("Version", 10), text("Title", 140), text("Level", 10), text("Credits", 10),
                  text("Provider", 50), text("Code", 10), text("Location", 10), text("Result", 10),
                  text("Cost", 20)},
                 {idx("Student ID", {"Student ID"}), idx("Placement ID", {"Placement ID"})}});

    t.push_back({QStringLiteral("Employers"),
                 {key_column(), text("Employer", 100), text("Contact", 50), text("Address1", 50), text("Address2", 50),
                  text("Address3", 50), text("Address4", 50), text("Phone", 30), text("Cell phone", 30),
                  text("Email", 80), memo("Notes")},
                 {}});

    t.push_back({QStringLiteral("Providers"),
                 {key_column(), text("Provider", 50), longint("Provider code"), integer("Location")},
                 {idx("Provider code", {"Provider code"})}});

    t.push_back({QStringLiteral("Doctors"),
                 {key_column(), text("Name", 50), text("Address", 100), text("Phone", 30)},
                 {}});

    // The contact columns match the provider columns they are copied into.
    t.push_back({QStringLiteral("Courses"),
                 {key_column(), text("Course", 100), text("Start date", 20), text("End date", 20),
                  text("Duration", 50), text("Times note", 255), text("Course cost", 20), text("Provider", 50),
                  text("Code", 10), text("Location", 10), text("Contact", 30), text("Phone", 30),
                  text("Cell phone", 30), text("Email", 50)},
                 {}});

    t.push_back({QStringLiteral("Course units"),
                 {key_column(), longint("Course ID"), text("Unit", 20), text("Version", 10), text("Title", 255),
                  text("Level", 10), text("Credits", 10)},
                 {idx("Course ID", {"Course ID"})}});

    t.push_back({QStringLiteral("Course others"),
                 {key_column(), longint("Course ID"), text("Certificate", 50), text("Abbreviation", 10)},
                 {idx("Course ID", {"Course ID"})}});

    t.push_back({QStringLiteral("Student courses"),
                 {key_column(), longint("Student ID"), longint("Course ID"), memo("Student costs"),
                  text("Start date", 20), text("End date", 20), text("Duration", 50), text("Times note", 255),
                  text("Course cost", 20)},
                 {idx("Student ID", {"Student ID"}), idx("Course ID", {"Course ID"})}});

    // [Cost] is a template column here, at position 9, while "Course units" receives its own
    // [Cost] from a step at position 7. Code that copies units from a course to a student cannot
    // carry positions across from one table to the other.
    t.push_back({QStringLiteral("Student course units"),
                 {key_column(), longint("Student ID"), longint("Course ID"), text("Unit", 20), text("Version", 10),
                  text("Title", 255), text("Level", 10), text("Credits", 10), text("Result", 10), money("Cost")},
                 {idx("Student ID", {"Student ID"}), idx("Course ID", {"Course ID"})}});

    t.push_back({QStringLiteral("Student course others"),
                 {key_column(), longint("Student ID"), longint("Course ID"), text("Certificate", 50),
                  text("Abbreviation", 10), text("Result", 10), money("Cost")},
                 {idx("Student ID", {"Student ID"}), idx("Course ID", {"Course ID"})}});

    t.push_back({QStringLiteral("Units"),
                 {key_column(), text("Code", 20), longint("Version"), longint("Level"), longint("Credits"),
                  text("Title", 140), text("Domain", 255)},
                 {}});

    t.push_back({QStringLiteral("Users"),
                 {key_column(), text("Logon", 20), text("Password", 10), text("Rights", 20)},
                 {}});

    t.push_back({QStringLiteral("Defaults"),
                 {key_column(), text("Description", 50), memo("Detail")},
                 {}});

    t.push_back({QStringLiteral("User Defaults"),
                 {key_column(), text("Logon", 20), text("Description", 50), text("Detail", 255)},
                 {}});

    t.push_back({QStringLiteral("Documents"),
                 {key_column(), text("Title", 100), memo("Details"), text("Top logo", 255), text("Bottom logo", 255),
                  integer("Top logo alignment"), integer("Bottom logo alignment")},
                 {}});

    t.push_back({QStringLiteral("Exports"),
                 {key_column(), text("Title", 100), memo("Details")},
                 {}});

    return t;
}

// The position is taken as given and is not checked against the columns that come before it, so
// whoever adds a step has to count them: the template columns of the table plus those of each
// earlier step on it.
StepLayout columns_step(const char* title, const char* table, int position, std::vector<Column> cols)
{
    StepLayout s;
    s.title = QString::fromUtf8(title);
    s.kind = StepLayout::Kind::Columns;
    s.table = QString::fromUtf8(table);
    s.testPosition = position;
    s.columns = std::move(cols);
    return s;
}

// The key is put in front here, so callers list only the columns after it and their first one
// takes position 1. testPosition stays -1, because a step of this kind has no column position to
// test.
StepLayout table_step(const char* title, const char* table, std::vector<Column> cols)
{
    StepLayout s;
    s.title = QString::fromUtf8(title);
    s.kind = StepLayout::Kind::Table;
    s.table = QString::fromUtf8(table);
    cols.insert(cols.begin(), key_column().isRequired());
    s.columns = std::move(cols);
    return s;
}

std::vector<StepLayout> make_step_layouts()
{
    // The order is part of the layout. "Students" starts with 29 columns; add_dob brings 6,
    // add_TEC_number 3, add_driver_stuff 2, add_photo_etc 3 and add_VP 1, which gives the start
    // positions 35, 38, 40, 43 and 44 for the steps after add_dob. Moving a step, or adding a
    // column to an earlier one, makes the later numbers wrong. Titles and column names are matched
    // by their spelling, so odd ones such as "Vehical pass" have to stay as they are.
    std::vector<StepLayout> s;

    s.push_back(columns_step("add_dob", "Students", 29,
                             {add_text("DoB", 10), add_memo("Loaned"), add_text("Emergency name 2", 50),
                              add_text("Emergency relationship 2", 40), add_text("Emergency phone 2", 30),
                              add_text("Emergency cell 2", 30)}));
    s.push_back(columns_step("add_emp_address2", "Employers", 11,
                             {add_text("Address21", 50), add_text("Address22", 50), add_text("Address23", 50),
                              add_text("Address24", 50), add_text("Web site", 80)}));
    s.push_back(columns_step("add_learning_plan", "Placements", 23, {add_memo("Tasks"), add_memo("Arrangements")}));
    // Required and refusing the empty text together mean that a note needs a real date and a real
    // text; [Completed] may be left empty or NULL.
    s.push_back(table_step("add_notes_table", "Notes",
                           {refuse_empty(text("Date", 10).isRequired()), refuse_empty(memo("Detail").isRequired()),
                            text("Completed", 10)}));
    s.push_back(table_step("add_costs_table", "Costs", {text("Type", 20), memo("Details")}));
    // The only Yes/No column here with a default of Yes. It is the step's single column, so it
    // goes through appendColumn; append_remade would write 0, which is No, into the existing rows.
    s.push_back(columns_step("Add_employer_current", "Employers", 16, {yesno("Current").withDefault(true)}));
    s.push_back(columns_step("Add_transport", "Placements", 25,
                             {add_text("Transport to", 30), add_text("Transport back", 30),
                              add_memo("Transport comment"), add_memo("Outcome"), yesno("Print 8"), yesno("Print 9")}));
    s.push_back(columns_step("add_category_to_employers", "Employers", 17, {add_text("Category", 30)}));
    s.push_back(columns_step("add_TEC_number", "Students", 35,
                             {add_text("TEC number", 10), add_text("Salutation", 50), add_text("Print flags", 20)}));
    s.push_back(columns_step("Add_costs_to_course_units", "Course units", 7, {money("Cost").withDefault(0)}));
    s.push_back(columns_step("Add_costs_to_course_other", "Course others", 4, {money("Cost").withDefault(0)}));
    s.push_back(columns_step("add_unit_details", "Placement units", 13,
                             {add_text("Date given", 10), add_text("Due for completion", 10),
                              add_text("Sent for marking", 10)}));
    s.push_back(columns_step("add_driver_stuff", "Students", 38, {add_text("License", 20), yesno("Vehical pass")}));
    s.push_back(table_step("Add_UD_lists", "User lists",
                           {refuse_empty(text("Title", 20).isRequired()), memo("Details")}));
    s.push_back(columns_step("add_unit_details3", "Student course units", 10,
                             {add_text("Date given", 10), add_text("Due for completion", 10),
                              add_text("Sent for marking", 10), yesno("Completed"), add_text("Resubmission date", 10),
                              add_text("Date resent", 10), add_text("Order No", 10), yesno("Paid"),
                              add_text("Inv No", 10)}));
    // "Placement units" has 13 template columns and 3 from add_unit_details, hence 16. The six
    // columns here fill 16 to 21, which leaves 22 for [Assessor]. They come in the same order as
    // the last six of add_unit_details3, but at other positions.
    s.push_back(columns_step("add_unit_details4", "Placement units", 16,
                             {yesno("Completed"), add_text("Resubmission date", 10), add_text("Date resent", 10),
                              add_text("Order No", 10), yesno("Paid"), add_text("Inv No", 10)}));
    s.push_back(columns_step("add_visits", "Placements", 31, {add_memo("Visits")}));
    s.push_back(columns_step("add_other_details", "Student course others", 7,
                             {add_text("Order No", 10), yesno("Paid"), add_text("Inv No", 10)}));
    // Only [Notes] has a default that counts, so append_step_columns adds these five columns one
    // at a time and does not remake the table.
    s.push_back(columns_step("add_new_fields_2010", "Placements", 32,
                             {add_memo("Notes"), add_text_nodefault("Outcome code", 3), yesno("Print 10"),
                              yesno("Print 11"), yesno("Print 12")}));
    s.push_back(columns_step("add_more_new_fields_2010", "Placements", 37,
                             {add_text_nodefault("Date Reported", 10), add_text_nodefault("FinalDestination", 30),
                              add_text_nodefault("FinalContact", 30), add_text_nodefault("FinalPhone", 30)}));
    s.push_back(columns_step("add_placement_attachment", "Student courses", 9,
                             {add_text_nodefault("Placement ID", 50)}));
    // The photograph's full path is stored whole: 50 characters seldom hold one.
    s.push_back(columns_step("add_photo_etc", "Students", 40,
                             {add_text("Photograph", 255), add_text("CG1Email", 50), add_text("CG2Email", 50)}));
    s.push_back(columns_step("add_times", "Placements", 41, {add_text("Times", 30)}));
    s.push_back(columns_step("add_provider_fields", "Providers", 4,
                             {add_text("Contact", 30), add_text("Telephone", 30), add_text("Cell phone", 30),
                              add_text("Email", 50), add_text("Postal1", 50), add_text("Postal2", 50),
                              add_text("Postal3", 50), add_text("Postal4", 50), add_text("Physical1", 50),
                              add_text("Physical2", 50), add_text("Physical3", 50), add_text("Physical4", 50)}));
    {
        // [Name] is required but accepts the empty text, which is also its default, so an assessor
        // saved without a name is not refused by the column itself.
        std::vector<Column> cols{text("Name", 20).isRequired().withDefault(QString())};
        cols.push_back(text("Number", 10).withDefault(QString()));
        for (const char* n : {"Contact", "Telephone", "Cell phone"})
            cols.push_back(text(n, 30).withDefault(QString()));
        for (const char* n : {"Email", "Postal1", "Postal2", "Postal3", "Postal4", "Physical1", "Physical2",
                              "Physical3", "Physical4"})
            cols.push_back(text(n, 50).withDefault(QString()));
        s.push_back(table_step("add_assessor", "Assessors", std::move(cols)));
    }
    s.push_back(columns_step("add_assessor_to_placement_units", "Placement units", 22, {add_text("Assessor", 30)}));
    s.push_back(columns_step("add_assessor_to_course_units", "Course units", 8, {add_text("Assessor", 30)}));
    s.push_back(columns_step("add_assessor_to_student_course_units", "Student course units", 19,
                             {add_text("Assessor", 30)}));
    // [Date] and [Time] are required and default to the empty text, so a row that leaves them out
    // still has a value there and is accepted.
    s.push_back(table_step("add_audit", "Audit Trail",
                           {text("Date", 10).isRequired().withDefault(QString()),
                            text("Time", 10).isRequired().withDefault(QString()), text("User", 50).withDefault(QString()),
                            // Made at its final width: an audit line written in the year's first session
                            // ("Added placement ...") would not fit ten characters.
                            text("Action", 100).withDefault(QString()), text("Student", 50).withDefault(QString())}));
    s.push_back(columns_step("add_pathway", "Placements", 42, {add_text("Pathway", 40)}));
    s.push_back(columns_step("add_comments", "Placements", 43,
                             {add_memo("Report_comment"), add_memo("Employer_comment")}));
    // Holds one letter, with "N" as the default; column_forms() lists the same column as a flag
    // with "Y" for Yes. As it is text, yes_no_columns() does not return it.
    s.push_back(columns_step("add_VP", "Students", 43, {text("VPathway", 1).withDefault(QStringLiteral("N"))}));
    {
        // These columns refuse the empty text but are not required, so a result that is not known
        // has to be stored as NULL, not as "". The first pair in the list names its type, which
        // lets the others be written as bare braces.
        std::vector<Column> cols;
        for (auto [n, size] : {std::pair{"StudentNSN", 10}, {"Standard", 5}, {"Version", 2}, {"Level", 2},
                               {"Credits", 2}, {"Result", 1}})
            cols.push_back(refuse_empty(text(n, size)));
        s.push_back(table_step("add_standards_table", "Standards", std::move(cols)));
    }
    s.push_back(columns_step("add_iwi", "Students", 44, {add_text_nodefault("Iwi", 90)}));
    {
        // The same six names and sizes as in "Standards", but here the empty text is accepted. A
        // row can be moved from this table to "Standards" only if its empty texts become NULL
        // first.
        std::vector<Column> cols;
        for (auto [n, size] : {std::pair{"StudentNSN", 10}, {"Standard", 5}, {"Version", 2}, {"Level", 2},
                               {"Credits", 2}, {"Result", 1}})
            cols.push_back(text(n, size));
        s.push_back(table_step("update_standards", "Missing_Standards", std::move(cols)));
    }
    // Two of the three columns have a default that counts, so the table is remade and the existing
    // rows get NULL in all three. Code that reads [TPF] therefore meets NULL in older rows as well
    // as "N" in newer ones.
    s.push_back(columns_step("Oct_2015_for_TEC", "Placements", 45,
                             {add_text_nodefault("Outcome-Employment", 50),
                              text("Outcome-Education", 50).withDefault(QStringLiteral("School - Corvale")),
                              text("TPF", 1).withDefault(QStringLiteral("N"))}));
    return s;
}

}  // namespace

Column key_column(const QString& name)
{
    Column c = Column::of(name, Type::AutoNumber);
    c.required = true;
    return c;
}

const Table& structests_table()
{
    // The primary key index is listed here because create_table makes only the indexes it is
    // given. The table is not one of template_tables(), so create_template does not make it, and
    // layout_faults has to add it separately.
    static const Table t{QStringLiteral("Structests"),
                         {key_column(), refuse_empty(text("Title", 50).isRequired()),
                          Column::of(QStringLiteral("Date"), Type::DateTime).isRequired()},
                         {Index{kPrimaryKey, {QStringLiteral("ID")}, false}}};
    return t;
}

const std::vector<Table>& template_tables()
{
    // Built at the first call and kept until the program ends, so references to the list and the
    // pointers from template_table() stay valid.
    static const std::vector<Table> tables = make_template_tables();
    return tables;
}

// Searches the template tables only: "students" finds "Students", while "Notes", which a step
// makes, gives nullptr. The result points into the shared list and must not be deleted.
const Table* template_table(const QString& name)
{
    for (const auto& t : template_tables())
        if (db::compare_nocase(t.name, name) == 0)
            return &t;
    return nullptr;
}

const std::vector<StepLayout>& step_layouts()
{
    static const std::vector<StepLayout> steps = make_step_layouts();
    return steps;
}

// Letter case counts here, unlike in template_table(): "Add_transport" is found, "add_transport"
// gives nullptr. Callers must expect nullptr, which is also the answer for a step that changes no
// layout.
const StepLayout* step_layout(const QString& title)
{
    for (const auto& s : step_layouts())
        if (s.title == title)
            return &s;
    return nullptr;
}

// Opens no transaction of its own. A caller that makes several tables, as create_template does,
// wraps them in one so that they are kept or dropped together.
void create_table(db::Database& d, const Table& table)
{
    d.createTable(table.name, table.columns);
    for (const auto& i : table.indexes)
        d.createIndex(table.name, i.name, i.columns, i.unique);
}

// For steps of kind Table only. The index takes the first column as the key, which holds because
// table_step puts the key there; the first column of a Columns step is an ordinary one.
void create_step_table(db::Database& d, const StepLayout& step)
{
    d.createTable(step.table, step.columns);
    d.createIndex(step.table, kPrimaryKey, {step.columns.front().name});
}

namespace {

// Doubles each quotation mark inside the name, as SQL asks, so a"b becomes "a""b". The quotes are
// needed for names with spaces or hyphens, such as Outcome-Education.
QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); }

// An empty text set as default counts as a default, since the test is whether one was set and not
// what it holds. Yes/No columns are left out even when they have one.
bool has_default(const Column& c) { return c.defaultValue.has_value() && c.type != Type::YesNo; }

// Appends several columns with one remaking of the table instead of one for
// each column that has a default: the table is made anew with the new
// columns at its end, the rows are copied with no value in the new columns
// (No in a Yes/No column), and the indexes are made again.
void append_remade(db::Database& d, const QString& table, const std::vector<Column>& added)
{
    // The columns come from the database and not from the layout, so a column that only this
    // database has is kept, with its data, when the table is remade.
    std::vector<Column> cols = d.columns(table);
    // The two lists run in parallel: the entry at each place in "from" is the value for the column
    // at the same place in "to". For add_comments they are equal up to the last two places, where
    // "to" has the new names and "from" has NULL twice.
    QStringList from, to;
    for (const auto& c : cols) {
        from << quoted(c.name);
        to << quoted(c.name);
    }
    for (const auto& c : added) {
        to << quoted(c.name);
        from << (c.type == Type::YesNo ? QStringLiteral("0") : QStringLiteral("NULL"));
        cols.push_back(c);
    }
    // Dropping the table drops its indexes too, so their statements are read beforehand. Indexes
    // that SQLite makes by itself for a constraint have no statement; the test for NULL leaves
    // them out, and they return with the new table. The block ends the recordset before the table
    // is touched.
    QStringList indexSql;
    {
        auto rs = d.openRecordset(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                                 "COLLATE NOCASE AND sql IS NOT NULL"),
                                  {table});
        for (; !rs->eof(); rs->moveNext())
            indexSql << rs->field(0).text();
    }
    // The highest key given out so far has to be read now, because SQLite deletes the table's
    // entry in sqlite_sequence when the table is dropped. That table exists only once some table
    // with AUTOINCREMENT has been made, hence the test. Suppose keys ran to 12 and rows 11 and 12
    // were deleted: the copy alone would set the counter to 10 and hand out 11 again, whereas
    // restoring 12 makes the next key 13.
    const db::Value seq =
        d.tableExists(QStringLiteral("sqlite_sequence"))
            ? d.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table})
            : db::Value();
    const QString tmp = QStringLiteral("cv_append_tmp");
    d.beginTrans();
    try {
        d.createTable(tmp, cols);
        // All four texts go into one call of arg(), which fills the places in a single pass. With
        // chained calls, a column name containing something like "%2" would be taken for a place
        // to fill.
        d.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                      .arg(quoted(tmp), to.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), quoted(table)));
        d.dropTable(table);
        // The rename comes before the two steps below because both use the final name: SQLite
        // moves the counter's entry to the new name, and the saved index statements name the
        // original table.
        d.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(tmp), quoted(table)));
        // Keys of deleted rows are not handed out again.
        if (!seq.isNull() &&
            d.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {seq, table}) == 0)
            d.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, seq});
        for (const auto& s : indexSql)
            d.execute(s);
        d.commitTrans();
    } catch (...) {
        // Undoes the drop and the temporary table together, so the old table is back with its rows
        // and indexes, and the caller still receives the error.
        d.rollback();
        throw;
    }
}

}  // namespace

void append_step_columns(db::Database& d, const StepLayout& step)
{
    const auto withDefaults = std::count_if(step.columns.begin(), step.columns.end(), has_default);
    // Remaking pays off from two defaults on. add_dob has six and is remade once; add_driver_stuff
    // has one, as its Yes/No column does not count, and is appended column by column.
    if (withDefaults > 1) {
        append_remade(d, step.table, step.columns);
        return;
    }
    for (const auto& c : step.columns)
        d.appendColumn(step.table, c);
}

void create_template(const QString& path)
{
    // The old file goes first, so nothing of its tables can carry over into the new one. If it
    // cannot be removed, the error is thrown before anything is written.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw db::Error(db::errReadOnly, QStringLiteral("Cannot replace the template '%1'.").arg(path));
    // The password is stored in its scrambled form, and a password without one stops the work
    // before a new file is created. The result must also fit [Password], which is 10 characters
    // wide.
    const auto stored = password::scramble(kFirstPassword);
    if (!stored)
        throw db::Error(db::errGeneral, QStringLiteral("The first user's password has no stored form."));
    try {
        auto d = db::Database::create(path);
        d->beginTrans();
        for (const auto& t : template_tables())
            create_table(*d, t);
        d->execute(QStringLiteral("INSERT INTO [Users] ([Logon], [Password], [Rights]) VALUES (?, ?, ?)"),
                   {kFirstLogon, *stored, kFirstRights});
        d->commitTrans();
        // Closing inside the try block means that an error raised while closing also leads to the
        // file's removal.
        d->close();
    } catch (...) {
        // A half-made template must not stay behind and be used for a new year. The database
        // object belongs to the try block and is destroyed before this line runs, which matters on
        // Windows, where an open file normally cannot be deleted.
        QFile::remove(path);
        throw;
    }
}

QStringList layout_faults(db::Database& d)
{
    // The full layout: the template's tables, then each step's work in order.
    std::vector<std::pair<QString, QStringList>> layout;
    // Finds the table's list of columns or starts an empty one. The reference points into the
    // vector and is good only until the next new table is added, so each use below asks for it
    // again.
    auto table_of = [&](const QString& name) -> QStringList& {
        for (auto& [t, cols] : layout)
            if (t.compare(name, Qt::CaseInsensitive) == 0)
                return cols;
        layout.push_back({name, {}});
        return layout.back().second;
    };
    for (const Table& t : template_tables())
        for (const db::Column& c : t.columns)
            table_of(t.name) << c.name;
    for (const db::Column& c : structests_table().columns)
        table_of(structests_table().name) << c.name;
    for (const StepLayout& step : step_layouts())
        for (const db::Column& c : step.columns)
            if (!table_of(step.table).contains(c.name, Qt::CaseInsensitive))
                table_of(step.table) << c.name;

    QStringList faults;
    const QStringList tables = d.tableNames();
    for (const auto& [t, cols] : layout) {
        if (!tables.contains(t, Qt::CaseInsensitive)) {
            faults << QStringLiteral("The table [%1] is missing.").arg(t);
            // A missing table gives one line; without this jump each of its columns would be
            // reported as well.
            continue;
        }
        const QStringList have = d.columnNames(t);
        for (const QString& c : cols)
            if (!have.contains(c, Qt::CaseInsensitive))
                faults << QStringLiteral("The column [%1] of [%2] is missing.").arg(c, t);
    }
    return faults;
}

// The samples have to agree with the separators beside them, and these differ from column to
// column: the cost items end with "~" and join their fields with "|", while student notes and
// loans do the reverse. The first cost sample splits at "|" into seven fields, and the loan sample
// at "~" into five, the last three of them empty.
const std::vector<ColumnForm>& column_forms()
{
    using K = ColumnForm::Kind;
    const auto records = [](const char* table, const char* column, char end, char field, const char* sample,
                            const char* odd) {
        return ColumnForm{QString::fromUtf8(table), QString::fromUtf8(column), K::Records, QLatin1Char(end),
                          QLatin1Char(field), QString::fromUtf8(sample), QString::fromUtf8(odd)};
    };
    const auto listed = [](const char* table, const char* column, const char* entry) {
        return ColumnForm{QString::fromUtf8(table), QString::fromUtf8(column), K::Listed, {}, {}, QString::fromUtf8(entry), {}};
    };
    const auto flag = [](const char* table, const char* column, const char* yes) {
        return ColumnForm{QString::fromUtf8(table), QString::fromUtf8(column), K::Flag, {}, {}, QString::fromUtf8(yes), {}};
    };
    // A title needs only its table and column; both separators and both samples stay empty, so
    // code that goes through the forms has to look at the kind before it uses them.
    const auto title = [](const char* table, const char* column) {
        return ColumnForm{QString::fromUtf8(table), QString::fromUtf8(column), K::Title, {}, {}, {}, {}};
    };
    static const std::vector<ColumnForm> forms{
        // Cost items: date, description, cost, centre, order, paid, invoice.
        records("Placements", "Student costs", '~', '|', "01/06/2016|Bus|20.00|Transport|PO 1|Yes|88",
                "01/06/2016|Bus|$20||PO 1|Yes|88"),
        records("Student courses", "Student costs", '~', '|', "01/06/2016|Bus|20.00|Transport|PO 1|Yes|88",
                "01/06/2016|Bus|1,200|Transport|PO 1||88"),
        // The learning plan: goal, date completed.
        records("Placements", "Tasks", '~', '|', "Serve customers|01/03/2016", "Serve customers|1.3.16"),
        // Visits: "*", who, date, visited, comment.
        records("Placements", "Visits", '~', '|', "*Hone|02/06/2016|Yes|fine", "*Hone|2/6/16|yes|fine"),
        // Dated notes: date, done, text; loans: item, date, returned, note, value.
        records("Students", "Student notes", '|', '~', "01/02/2016~~ring home", "1/2/16~~ring home"),
        records("Students", "Loaned", '|', '~', "Laptop~01/02/2016~~~", "Laptop~01/02/2016~~~$120"),
        // A user list's fields: name, alignment, format, field, width.
        records("User lists", "Details", '|', '~', "0PortName~L~~102~2000", "0PortName~l~~102~2000"),
        // An expenditure item: date, amount, description, order, paid, invoice.
        records("Costs", "Details", '~', '^', "01/01/2016^12^Phone^A1^Yes^", "01/01/2016^$12^Phone^A1^yes^"),
        // 1 for a withdrawal; other copies of the program stored Yes/No.
        {QStringLiteral("Placements"), QStringLiteral("Withdrawn"), K::YesNo, {}, {}, {}, {}},
        listed("Students", "Gender", "Male"),
        flag("Students", "VPathway", "Y"),
        // The records a window stores, or refuses as a duplicate, by a
        // title or a name.
        title("Employers", "Employer"),
        title("Providers", "Provider"),
        title("Assessors", "Name"),
        title("Doctors", "Name"),
        title("Courses", "Course"),
        title("Placements", "Title"),
        title("Documents", "Title"),
        title("Exports", "Title"),
        title("User lists", "Title"),
        title("Users", "Logon"),
        listed("Placements", "Area of Study", "Retail Trade and Accommodation"),
        listed("Placements", "Day", "Monday"),
        listed("Placements", "Pathway", "Creative Industries"),
        listed("Placements", "Outcome-Employment", "Part-Time Employment"),
        listed("Placements", "Outcome-Education", "University"),
        listed("Employers", "Category", "Hospitality"),
        listed("Students", "Emergency relationship 1", "Mother"),
        listed("Students", "Ethnicity", "Samoan"),
        listed("Defaults", "TLA", "Tauranga City"),
    };
    return forms;
}

// Goes through the template, then the steps, then the forms, so the list starts with [Tetanus] of
// "Students" and ends with [Withdrawn] of "Placements", an integer column that only the third loop
// can find. Nothing removes duplicates: a column of type Yes/No that also had a YesNo form would
// appear twice.
std::vector<std::pair<QString, QString>> yes_no_columns()
{
    std::vector<std::pair<QString, QString>> out;
    for (const Table& t : template_tables())
        for (const Column& c : t.columns)
            if (c.type == Type::YesNo)
                out.emplace_back(t.name, c.name);
    for (const StepLayout& s : step_layouts())
        for (const Column& c : s.columns)
            if (c.type == Type::YesNo)
                out.emplace_back(s.table, c.name);
    for (const ColumnForm& f : column_forms())
        if (f.kind == ColumnForm::Kind::YesNo)
            out.emplace_back(f.table, f.column);
    return out;
}

}  // namespace schema
