// The template "cvbase.mdb" the build makes, and the layout of every table
// after one upgrade of a fresh copy: column names, order, types and sizes,
// written out here as the tables of expected columns.
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "store/password.h"
#include "store/schema.h"
#include "store/structure_tests.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QProcess>
#include <map>
#include <optional>

using db::Type;

namespace {

// What a layout allows in one position.
enum class K { Auto, Text, Memo, Long, Number, TextOrNumber, TextOrMemo, Currency, YesNo, Date };

// One expected column. Its place in the list is its place in the table, since expect_layout
// compares by position.
struct Col {
    const char* name;
    K kind;
    int size = 0;   // Text: the size the layout fixes; 0 where the template chooses
};

// AutoNumber is left out on purpose of the check: a key column satisfies K::Auto and none of the
// number kinds.
bool is_number(Type t)
{
    return t == Type::Byte || t == Type::Integer || t == Type::Long || t == Type::Single || t == Type::Double ||
           t == Type::Currency;
}

// Some kinds accept several types, for columns whose exact type the layout leaves open.
// TextOrNumber, for instance, takes Text, Byte or Currency, but neither Memo nor YesNo.
bool allows(K k, Type t)
{
    switch (k) {
    case K::Auto: return t == Type::AutoNumber;
    case K::Text: return t == Type::Text;
    case K::Memo: return t == Type::Memo;
    case K::Long: return t == Type::Long;
    case K::Number: return is_number(t);
    case K::TextOrNumber: return t == Type::Text || is_number(t);
    case K::TextOrMemo: return t == Type::Text || t == Type::Memo;
    case K::Currency: return t == Type::Currency;
    case K::YesNo: return t == Type::YesNo;
    case K::Date: return t == Type::DateTime;
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler can warn when a new kind is not handled.
    return false;
}

// Short builders that keep the tables below readable. A text column without a size has its type
// checked but not its width.
Col T(const char* n, int size = 0) { return {n, K::Text, size}; }
Col M(const char* n) { return {n, K::Memo}; }
Col L(const char* n) { return {n, K::Long}; }
Col N(const char* n) { return {n, K::Number}; }
Col Y(const char* n) { return {n, K::YesNo}; }
// The name can be given because one table spells its key "Id", and expect_layout compares names
// with their case.
Col ID(const char* n = "ID") { return {n, K::Auto}; }

// The tables of the template, template columns only.
const std::map<QString, std::vector<Col>>& template_layouts()
{
    // Built on the first call and shared afterwards. The texts have no sizes here, so
    // expect_layout leaves their widths unchecked. A new template column must go in at its true
    // position, or each one after it is reported as well.
    static const std::map<QString, std::vector<Col>> m = {
        {"Students",
         {ID(), T("Family name"), T("First names"), T("Preferred"), T("Year"), T("NSN"), T("Address1"), T("Address2"),
          T("Address3"), T("Address4"), T("Address5"), T("Postcode"), T("Home phone"), T("Cell phone"), T("Email"),
          T("Gender"), T("Ethnicity"), T("LocalID"), M("Student notes"), T("Emergency name 1"),
          T("Emergency relationship 1"), T("Emergency phone 1"), T("Emergency cell 1"), L("Doctor ID"),
          M("Medical conditions"), M("Medications"), Y("Tetanus"), T("Tetanus date"), M("Other information")}},
        {"Placements",
         {ID(), L("Student ID"), L("Employer ID"), T("Title"), T("Area of Study"), T("Start date"), T("End date"),
          T("Duration"), T("Times note"), T("TEC date"), N("Withdrawn"), T("Date withdrawn"), M("Student costs"),
          T("Day"), T("Clothes"), T("Comment"), Y("Print 1"), Y("Print 2"), Y("Print 3"), Y("Print 4"), Y("Print 5"),
          Y("Print 6"), Y("Print 7")}},
        {"Placement units",
         {ID("Id"), L("Student ID"), L("Placement ID"), T("Unit"), T("Version"), T("Title"), T("Level"), T("Credits"),
          T("Provider"), T("Code"), T("Location"), T("Result"), T("Cost")}},
        {"Employers",
         {ID(), T("Employer"), T("Contact"), T("Address1"), T("Address2"), T("Address3"), T("Address4"), T("Phone"),
          T("Cell phone"), T("Email"), M("Notes")}},
        {"Providers", {ID(), T("Provider"), N("Provider code"), N("Location")}},
        {"Doctors", {ID(), T("Name"), T("Address"), T("Phone")}},
        {"Courses",
         {ID(), T("Course"), T("Start date"), T("End date"), T("Duration"), T("Times note"),
          {"Course cost", K::TextOrNumber}, T("Provider"), T("Code"), T("Location"), T("Contact"), T("Phone"),
          T("Cell phone"), T("Email")}},
        {"Course units",
         {ID(), L("Course ID"), T("Unit"), T("Version"), T("Title"), {"Level", K::TextOrNumber},
          {"Credits", K::TextOrNumber}}},
        {"Course others", {ID(), L("Course ID"), T("Certificate"), T("Abbreviation")}},
        {"Student courses",
         {ID(), L("Student ID"), L("Course ID"), M("Student costs"), T("Start date"), T("End date"), T("Duration"),
          T("Times note"), {"Course cost", K::TextOrNumber}}},
        {"Student course units",
         {ID(), L("Student ID"), L("Course ID"), T("Unit"), T("Version"), T("Title"), {"Level", K::TextOrNumber},
          {"Credits", K::TextOrNumber}, T("Result"), N("Cost")}},
        {"Student course others",
         {ID(), L("Student ID"), L("Course ID"), T("Certificate"), T("Abbreviation"), T("Result"), N("Cost")}},
        {"Units", {ID(), T("Code"), N("Version"), N("Level"), N("Credits"), T("Title"), T("Domain")}},
        {"Users", {ID(), T("Logon"), T("Password"), T("Rights")}},
        {"Defaults", {ID(), T("Description"), M("Detail")}},
        {"User Defaults", {ID(), T("Logon"), T("Description"), T("Detail")}},
        {"Documents",
         {ID(), T("Title"), M("Details"), T("Top logo"), T("Bottom logo"), N("Top logo alignment"),
          N("Bottom logo alignment")}},
        {"Exports", {ID(), T("Title"), {"Details", K::TextOrMemo}}},
    };
    return m;
}

// The columns the upgrade appends to template tables, and the tables it makes.
const std::map<QString, std::vector<Col>>& added_layouts()
{
    // The lists have two meanings. Under a name that template_layouts() also has, they are only
    // the columns that follow the template's; under a new name they are the whole table and so
    // begin with the key. Each text column here states its size, so its width is checked.
    static const std::map<QString, std::vector<Col>> m = {
        {"Students",
         {T("DoB", 10), M("Loaned"), T("Emergency name 2", 50), T("Emergency relationship 2", 40),
          T("Emergency phone 2", 30), T("Emergency cell 2", 30), T("TEC number", 10), T("Salutation", 50),
          T("Print flags", 20), T("License", 20), Y("Vehical pass"), T("Photograph", 255), T("CG1Email", 50),
          T("CG2Email", 50), T("VPathway", 1), T("Iwi", 90)}},
        {"Placements",
         {M("Tasks"), M("Arrangements"), T("Transport to", 30), T("Transport back", 30), M("Transport comment"),
          M("Outcome"), Y("Print 8"), Y("Print 9"), M("Visits"), M("Notes"), T("Outcome code", 3), Y("Print 10"),
          Y("Print 11"), Y("Print 12"), T("Date Reported", 10), T("FinalDestination", 30), T("FinalContact", 30),
          T("FinalPhone", 30), T("Times", 30), T("Pathway", 40), M("Report_comment"), M("Employer_comment"),
          T("Outcome-Employment", 50), T("Outcome-Education", 50), T("TPF", 1)}},
        {"Placement units",
         {T("Date given", 10), T("Due for completion", 10), T("Sent for marking", 10), Y("Completed"),
          T("Resubmission date", 10), T("Date resent", 10), T("Order No", 10), Y("Paid"), T("Inv No", 10),
          T("Assessor", 30)}},
        {"Employers",
         {T("Address21", 50), T("Address22", 50), T("Address23", 50), T("Address24", 50), T("Web site", 80),
          Y("Current"), T("Category", 30)}},
        {"Providers",
         {T("Contact", 30), T("Telephone", 30), T("Cell phone", 30), T("Email", 50), T("Postal1", 50),
          T("Postal2", 50), T("Postal3", 50), T("Postal4", 50), T("Physical1", 50), T("Physical2", 50),
          T("Physical3", 50), T("Physical4", 50)}},
        {"Course units", {{"Cost", K::Currency}, T("Assessor", 30)}},
        {"Course others", {{"Cost", K::Currency}}},
        {"Student courses", {T("Placement ID", 50)}},
        {"Student course units",
         {T("Date given", 10), T("Due for completion", 10), T("Sent for marking", 10), Y("Completed"),
          T("Resubmission date", 10), T("Date resent", 10), T("Order No", 10), Y("Paid"), T("Inv No", 10),
          T("Assessor", 30)}},
        {"Student course others", {T("Order No", 10), Y("Paid"), T("Inv No", 10)}},
        // Made whole by the upgrade.
        {"Notes", {ID(), T("Date", 10), M("Detail"), T("Completed", 10)}},
        {"Costs", {ID(), T("Type", 20), M("Details")}},
        {"User lists", {ID(), T("Title", 20), M("Details")}},
        {"Assessors",
         {ID(), T("Name", 20), T("Number", 10), T("Contact", 30), T("Telephone", 30), T("Cell phone", 30),
          T("Email", 50), T("Postal1", 50), T("Postal2", 50), T("Postal3", 50), T("Postal4", 50), T("Physical1", 50),
          T("Physical2", 50), T("Physical3", 50), T("Physical4", 50)}},
        // [Action] is made at its final width at once.
        {"Audit Trail", {ID(), T("Date", 10), T("Time", 10), T("User", 50), T("Action", 100), T("Student", 50)}},
        {"Standards",
         {ID(), T("StudentNSN", 10), T("Standard", 5), T("Version", 2), T("Level", 2), T("Credits", 2),
          T("Result", 1)}},
        {"Missing_Standards",
         {ID(), T("StudentNSN", 10), T("Standard", 5), T("Version", 2), T("Level", 2), T("Credits", 2),
          T("Result", 1)}},
        {"Structests", {ID(), T("Title", 50), {"Date", K::Date}}},
    };
    return m;
}

// Compares a table with its expected columns, position by position. It is shared by the test of
// the bare template and the test of the upgraded file.
void expect_layout(db::Database& d, const QString& table, const std::vector<Col>& want)
{
    SCOPED_TRACE(table.toStdString());
    const auto have = d.columns(table);
    // The loop indexes both lists, so their lengths must agree first. A failed ASSERT leaves only
    // this function: the caller goes on to the next table, and one run reports all the tables that
    // differ.
    ASSERT_EQ(have.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "position " << i);
        EXPECT_EQ(have[i].name, QString::fromUtf8(want[i].name));
        EXPECT_TRUE(allows(want[i].kind, have[i].type)) << db::type_name(have[i].type).toStdString();
        // A size of 0 means the layout fixes none, so nothing is compared.
        if (want[i].size > 0)
            EXPECT_EQ(have[i].size, want[i].size);
    }
}

class SchemaTest : public testing_support::ProgramFolderTest {
protected:
    // Opens the built template itself, not a copy, so tests that use this must only read. Tests
    // that write take copy_template() or a file of their own.
    std::unique_ptr<db::Database> open_template() { return db::Database::open(testing_support::built_template()); }
};

TEST_F(SchemaTest, TemplateHoldsTheEighteenTablesWithTheirTemplateColumnsOnly)
{
    auto d = open_template();
    QStringList names = d->tableNames();
    // SQLite keeps this table itself for its AUTOINCREMENT keys; it is no part of the layout and
    // would spoil the count.
    names.removeAll(QStringLiteral("sqlite_sequence"));
    // The count catches a table too many, the loop below a listed one that is missing or differs.
    // A new template table needs both this number and template_layouts() changed.
    EXPECT_EQ(names.size(), 18) << names.join(QStringLiteral(", ")).toStdString();
    for (const auto& [table, cols] : template_layouts())
        expect_layout(*d, table, cols);
}

TEST_F(SchemaTest, TemplateHoldsOneUserWhoCanLogOnAsAdmin)
{
    auto d = open_template();
    auto rs = d->openRecordset(QStringLiteral("Select * from [Users]"));
    // The fields below are read from the current row, so there must be one.
    ASSERT_EQ(rs->recordCount(), 1);
    // Fields are taken by position, as in the layout of Users: 0 is the key, 1 Logon, 2 Password,
    // 3 Rights.
    EXPECT_EQ(rs->field(1).text(), QStringLiteral("admin"));
    // Checked in both directions: the stored text is what scramble() makes of the word, and
    // decode() gets the word back from it.
    EXPECT_EQ(rs->field(2).text(), password::scramble(QStringLiteral("admin")).value());
    EXPECT_EQ(password::decode(rs->field(2).text()), QStringLiteral("admin"));
    EXPECT_EQ(rs->field(3).text(), QStringLiteral("11111100000000000000"));
    for (const QString& t : {"Students", "Placements", "Employers", "Documents", "Defaults"})
        EXPECT_EQ(d->scalar(QStringLiteral("Select count(*) from [%1]").arg(t)).toLong(), 0) << t.toStdString();
}

TEST_F(SchemaTest, TheGeneratorReplacesAnOlderTemplate)
{
    const QString file = path(QStringLiteral("cvbase.mdb"));
    schema::create_template(file);
    {
        // The block closes the database before the generator writes to the same path again.
        auto d = db::Database::open(file);
        d->execute(QStringLiteral("Insert into [Users] ([Logon]) values ('old')"));
    }
    schema::create_template(file);
    auto d = db::Database::open(file);
    // Had the second run kept the older file, the row added above would still be there beside the
    // template's own user, and the count would be 2 or more.
    EXPECT_EQ(d->scalar(QStringLiteral("Select count(*) from [Users]")).toLong(), 1);
}

TEST_F(SchemaTest, OneUpgradeOfTheTemplateGivesEveryTableItsLayout)
{
    const QString file = copy_template(2026);
    use_database(file);
    // The answer is queued before the upgrade starts, because the message box comes up inside
    // structure_tests() and takes its answer from the script.
    ui::script::answer(ui::vbOK);   // the areas of study were replaced
    basCV::structure_tests();
    EXPECT_EQ(basCV::iDbusers, 0);

    auto d = db::Database::open(file);
    // A copy, since the lists are extended below and the shared static map has to stay as it is
    // for the other tests.
    std::map<QString, std::vector<Col>> want = template_layouts();
    // Indexing makes an empty list for a table the template lacks, so one statement serves both
    // cases. "Course others" has four template columns and gets Cost at position 4; "Notes" starts
    // empty and receives its whole list.
    for (const auto& [table, cols] : added_layouts())
        want[table].insert(want[table].end(), cols.begin(), cols.end());
    QStringList names = d->tableNames();
    names.removeAll(QStringLiteral("sqlite_sequence"));
    // The 18 template tables and the 8 that the upgrade makes: 26.
    EXPECT_EQ(names.size(), int(want.size()));
    for (const auto& [table, cols] : want)
        expect_layout(*d, table, cols);

    // Texts with macrons in every text column: the file stays sound for the
    // stock tool, which compares text its own way.
    for (const auto& [table, cols] : want) {
        // Its Date is required, has no default and is no text column, so an insert that fills only
        // the texts would be refused.
        if (table == QLatin1String("Structests"))
            continue;
        // Words with and without macrons, in upper and lower case, so that rules for comparing
        // text have cause to disagree about their order.
        for (const char* word : {"Ōtaki", "otaki", "Ngā Tūmanako", "Zed", "ā", "b"}) {
            QStringList names, marks;
            std::vector<db::Value> values;
            for (const auto& c : d->columns(table)) {
                // Keys, numbers, dates and Yes/No columns are left out of the insert and take
                // whatever the table gives them.
                if (c.type != Type::Text && c.type != Type::Memo)
                    continue;
                // Brackets are needed because many names hold spaces or hyphens, such as [Family
                // name] and [Outcome-Education].
                names << QLatin1Char('[') + c.name + QLatin1Char(']');
                marks << QStringLiteral("?");
                const QString w = QString::fromUtf8(word);
                // Cut to the width of the column, or the insert would fail as too long: "Ngā
                // Tūmanako" becomes "N" in VPathway, which holds one character, and "Ngā T" in
                // Standard, which holds five. Memo columns take the whole word.
                values.emplace_back(c.type == Type::Text ? w.left(c.size) : w);
            }
            d->execute(QStringLiteral("Insert into [%1] (%2) values (%3)")
                           .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       values);
        }
    }
    // Closed first, so the separate program finds a finished file that nobody else holds.
    d->close();

    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {file, QStringLiteral("PRAGMA integrity_check")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
}

TEST_F(SchemaTest, DefaultsRequiredAndEmptyTextFollowTheLayouts)
{
    use_database(copy_template(2026));
    ui::script::answer(ui::vbOK);
    basCV::structure_tests();
    auto opened = db::Database::open(basCV::sDbpath);
    db::Database& d = *opened;

    // A row added without values: the step-added defaults apply.
    d.execute(QStringLiteral("Insert into [Students] ([Family name]) values ('New')"));
    auto s = d.openRecordset(QStringLiteral("Select * from [Students]"));
    EXPECT_EQ(s->field(QStringLiteral("VPathway")).text(), QStringLiteral("N"));
    EXPECT_TRUE(s->field(QStringLiteral("Iwi")).isNull());
    // Empty text and Null are different results here: DoB has the empty text as its default, while
    // Iwi just above has no default and stays Null.
    EXPECT_EQ(s->field(QStringLiteral("DoB")), db::Value(QString()));
    EXPECT_EQ(s->field(QStringLiteral("Vehical pass")).toBool(), false);

    d.execute(QStringLiteral("Insert into [Placements] ([Title]) values ('New')"));
    auto p = d.openRecordset(QStringLiteral("Select * from [Placements]"));
    EXPECT_EQ(p->field(QStringLiteral("Outcome-Education")).text(), QStringLiteral("School - Corvale"));
    EXPECT_EQ(p->field(QStringLiteral("TPF")).text(), QStringLiteral("N"));
    EXPECT_TRUE(p->field(QStringLiteral("Outcome-Employment")).isNull());
    EXPECT_TRUE(p->field(QStringLiteral("Outcome code")).isNull());
    // The -1 is what a Null would give, so a 0 shows that the new row really holds a number.
    EXPECT_EQ(p->field(QStringLiteral("Withdrawn")).longOr(-1), 0);

    d.execute(QStringLiteral("Insert into [Employers] ([Employer]) values ('New')"));
    // The default of this column is the text "-1", which a Yes/No column reads as Yes.
    EXPECT_EQ(d.scalar(QStringLiteral("Select [Current] from [Employers]")).toBool(), true);
    d.execute(QStringLiteral("Insert into [Course units] ([Unit]) values ('1')"));
    EXPECT_EQ(d.scalar(QStringLiteral("Select [Cost] from [Course units]")).toCurrency().scaled, 0);

    struct Refusal {
        const char* sql;
        int error;
    };
    // Each statement breaks one rule. The one on [User lists] is refused for the Title it leaves
    // out, not for its empty Details, which that column accepts. The printf call makes 101
    // characters, one more than [Action] holds.
    const Refusal refusals[] = {
        {"Insert into [Notes] ([Detail]) values ('x')", db::errRequired},
        {"Insert into [Notes] ([Date], [Detail]) values ('', 'x')", db::errZeroLength},
        {"Insert into [Standards] ([StudentNSN]) values ('')", db::errZeroLength},
        {"Insert into [User lists] ([Details]) values ('')", db::errRequired},
        {"Insert into [Audit Trail] ([Action]) values (printf('%.101c', 'x'))", db::errFieldTooSmall},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.sql);
        try {
            d.execute(QString::fromUtf8(r.sql));
            // ADD_FAILURE records the miss and lets the loop go on to the remaining statements;
            // FAIL would end the test here.
            ADD_FAILURE() << "stored";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), r.error) << e.description().toStdString();
        }
    }
    // What the layouts allow.
    d.execute(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2026', 'x')"));
    // The same empty StudentNSN that Standards refused above: the two tables have equal columns
    // but different settings.
    d.execute(QStringLiteral("Insert into [Missing_Standards] ([StudentNSN], [Result]) values ('', '')"));
    // Date and Time are required yet left out: their default, the empty text, fills them, so the
    // row is accepted.
    d.execute(QStringLiteral("Insert into [Audit Trail] ([User], [Action], [Student]) values ('', '', '')"));
    // Required rules out Null only; an empty Name is a value and passes.
    d.execute(QStringLiteral("Insert into [Assessors] ([Name]) values ('')"));
    EXPECT_EQ(d.scalar(QStringLiteral("Select [Number] from [Assessors]")), db::Value(QString()));
}

// Required, empty text and default of every column the upgrade makes. A
// column appended to a template table is not required and accepts the empty
// text; its default is the empty text (text and memo) or No (Yes/No) unless
// its layout names another or none. A table made whole has exactly the
// settings its layout gives.
TEST_F(SchemaTest, EveryColumnTheUpgradeMakesHasTheSettingsOfItsLayout)
{
    use_database(copy_template(2026));
    ui::script::answer(ui::vbOK);
    basCV::structure_tests();
    auto d = db::Database::open(basCV::sDbpath);
    using Default = std::optional<QString>;
    // No default at all, which is not the same as Default(QString()), a default that is the empty
    // text. The comparisons below depend on that difference.
    const Default none;

    // Only the exceptions to the general rule are listed, under "table.column". An appended column
    // missing here is expected to follow the rule.
    const std::map<QString, Default> appendedDefaults = {
        {"Students.VPathway", "N"},          {"Students.Iwi", none},
        {"Placements.Outcome code", none},   {"Placements.Date Reported", none},
        {"Placements.FinalDestination", none}, {"Placements.FinalContact", none},
        {"Placements.FinalPhone", none},     {"Placements.Outcome-Employment", none},
        {"Placements.Outcome-Education", "School - Corvale"}, {"Placements.TPF", "N"},
        {"Employers.Current", "-1"},         {"Student courses.Placement ID", none},
        {"Course units.Cost", "0"},          {"Course others.Cost", "0"},
    };
    for (const auto& [table, cols] : template_layouts()) {
        const auto have = d->columns(table);
        // Starts just past the template's own columns. "Course units" has seven of them, so the
        // loop begins at index 7 with Cost; a table the upgrade leaves alone has nothing to visit.
        for (size_t i = cols.size(); i < have.size(); ++i) {
            const db::Column& c = have[i];
            const QString key = table + QLatin1Char('.') + c.name;
            SCOPED_TRACE(key.toStdString());
            // For a Yes/No column no stored default is expected; a new row still reads as No, as
            // the test above sees with [Vehical pass].
            Default want = c.type == Type::YesNo ? none : Default(QString());
            // An entry of none must replace the rule as well, so what counts is whether the key
            // was found, not whether it holds a value.
            if (const auto it = appendedDefaults.find(key); it != appendedDefaults.end())
                want = it->second;
            EXPECT_EQ(c.defaultValue ? Default(c.defaultValue->text()) : none, want);
            EXPECT_FALSE(c.required);
            EXPECT_TRUE(c.allowZeroLength);
        }
    }

    // Bits that can be combined: Required with EmptyDefault is 5, and 0 means the column may be
    // Null, accepts the empty text and has no default. They are tested one by one below.
    enum : int { Required = 1, RefusesEmpty = 2, EmptyDefault = 4 };
    // Per made table: the settings of named columns; "*" for every other
    // column but the key.
    const std::map<QString, std::map<QString, int>> made = {
        {"Notes", {{"Date", Required | RefusesEmpty}, {"Detail", Required | RefusesEmpty}, {"*", 0}}},
        {"Costs", {{"*", 0}}},
        {"User lists", {{"Title", Required | RefusesEmpty}, {"*", 0}}},
        {"Assessors", {{"Name", Required | EmptyDefault}, {"*", EmptyDefault}}},
        {"Audit Trail", {{"Date", Required | EmptyDefault}, {"Time", Required | EmptyDefault}, {"*", EmptyDefault}}},
        {"Standards", {{"*", RefusesEmpty}}},
        {"Missing_Standards", {{"*", 0}}},
        {"Structests", {{"Title", Required | RefusesEmpty}, {"Date", Required}}},
    };
    for (const auto& [table, settings] : made) {
        const auto have = d->columns(table);
        // Starts at 1 because the key has no entry among the settings; its type is checked after
        // the loop.
        for (size_t i = 1; i < have.size(); ++i) {
            const db::Column& c = have[i];
            SCOPED_TRACE((table + QLatin1Char('.') + c.name).toStdString());
            // A column named in the table uses its own entry alone, and the "*" entry adds nothing
            // to it. Name in "Assessors" therefore has to repeat EmptyDefault.
            const auto it = settings.count(c.name) ? settings.find(c.name) : settings.find(QStringLiteral("*"));
            // "Structests" has no "*" entry, so a column unknown to this table ends the test here
            // before the iterator is used.
            ASSERT_NE(it, settings.end());
            EXPECT_EQ(c.required, (it->second & Required) != 0);
            // Accepting the empty text means something only for text and memo, so the Date of
            // "Structests", a date column, is passed over.
            if (c.type == Type::Text || c.type == Type::Memo)
                EXPECT_EQ(c.allowZeroLength, (it->second & RefusesEmpty) == 0);
            EXPECT_EQ(c.defaultValue ? Default(c.defaultValue->text()) : none,
                      (it->second & EmptyDefault) ? Default(QString()) : none);
        }
        EXPECT_EQ(have.front().type, Type::AutoNumber);
    }
}

}  // namespace
