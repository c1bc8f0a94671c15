// Every save a user makes with nothing typed keeps what the year file holds.
// A year is seeded with odd but plausible stored values in every table a
// window shows: empty texts and NULLs, Yes/No held as text or as -1, 2 and
// 'Yes', numbers out of range, keys of records deleted since, odd dates and
// amounts, separators, texts longer than their box takes, a relationship or
// a category that no list offers, records of a list with one field too few
// or too many. Then, for each window and kind of record (one case each):
// every record of its list is shown as a user shows it (clicked in the
// list), every save-like control of the page (a button whose caption starts
// "Save", and the case's own OK, Finished or Close) pressed with nothing
// typed, and the whole file compared before and after; then the window is
// opened afresh and the same done again, which must change nothing more.
//
// The odd values are seeded twice over: by hand (untouched_save_seed.inc),
// and derived from the forms the program reads and writes its columns in
// (schema::column_forms(), schema::yes_no_columns()) and from the layout of
// every table a case saves. Every column read as records holds, in one
// record of its table, records whose last lost its end, in another an empty
// record between two, and in a record more one as another program wrote it
// (an amount "$20"); every column read as Yes/No holds 'True', 'Yes', 2 and
// '' in four; every column shown in a box with a list holds an entry of it
// in other capitals, the entry's beginning (which a box that completes would
// complete) and a text the list lacks; every flag the program writes as one
// letter holds it in the other capitals; every setting's key is stored in
// other capitals. Each table a case saves gets four records more: every text
// at its column's full width (longer than any cut a writer makes short of
// it), the same with a character outside the BMP at its end, and every text
// of two lines ended by CR LF, and by LF. Each record kind saved by a title
// or a name gets a second record whose title differs only in capitals. A
// column or table given a form later joins the seed by itself. Before the
// saves, every box of the page is entered and left with Tab, nothing typed.
//
// Each change found names the window, the record and the control, and the
// table and column; it fails the case unless a row of
// untouched_save_by_design.inc says why the window means it (a date a click
// fills in, a mark a box sets as it is entered), or a row of
// untouched_save_pending.inc names the mend that is on its way (the case is
// then skipped, naming it).
//
// The controls are found as the case runs (support/control_walk.h): a save
// button added to a page later is pressed without anyone adding a row.
//
// A second case for each window and kind of record changes one control at a
// time, on the records the case picks (the student holding NULL in every
// column that admits one, a doctor held as a text and a name in decomposed
// letters; the student whose key is above 2^31; the employer of NULLs; the
// template whose logo file is gone): every box, combo box, tick and grid
// cell shown is changed as a user changes it and the page saved, and only
// that control's column of that row may change, by value and by storage
// class, beside what the by-design list names; every box passed through
// with Tab alone and saved changes nothing. A grid's cells are changed in
// its first row and, where that row holds a record, in the empty row after
// it where a new record is typed. Each control changed is classed: its
// typed value stored (compared with what the file then holds: the same
// text, number or date, a tick's Yes/No, a combo box's entry or its code, a
// field of the records a column holds; never NULL turned ''), refused with
// a message, no edit (the control shows what it showed), or equal to what
// the file holds (the window shown again shows what was typed). A change
// that stores nothing and tells nothing fails, unless the by-design list
// says why nothing typed is lost there (a filter, a command's own setting)
// or the pending list names its mend. A fault found is listed in the
// pending list as the first round's are, one row per place. Each box with
// a length limit (its own, or Qt's) is also pasted past it (its text
// selected, Ctrl+V) and the page saved ("<record>/<box>/paste/change"): the save
// is judged as the box's change, and a paste the box cut without telling
// the user fails. Each box that is a date, amount or number box (what the
// program shows in it, what its refusal of a change names, what the change
// stored, or the column's declared type) is also given a text that is none
// ("31/02/2026", "about 20", "3O1") and the page saved
// ("<record>/<box>/not a date/change"): the user is told, or the text is
// stored as typed; a value stored changed, or the text dropped, without a
// word fails.
#include "app/table_findings.h"
#include "app/windows.h"
#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/richtext/richtext.h"
#include "platform/shell/shell.h"
#include "platform/ui/grid.h"
#include "platform/ui/length_limit.h"
#include "platform/ui/ui.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"
#include "store/password.h"
#include "store/schema.h"
#include "support/control_walk.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/sqlite3_tool.h"
#include "support/work_windows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace {

using app_tables::matches_whole;
using testing_support::Control;

// ------------------------------------------------------------ the cases

// A list whose rows are records: the steps that bring it forward (control
// ids, as the walk names them: a tab "<tabs>_tab<n>", a button), then each
// of its rows clicked in turn.
struct Records {
    QStringList steps;
    QString list;
    // The rows whose boxes are changed one at a time (a regular expression
    // over the row's text; none: the first row).
    QString pick = {};
};

struct Case {
    std::string name;        // the window and the kind of record
    const char* window;      // the work window the main window opens
    QStringList steps;       // from the window as it opens to the page
    // The lists of records, each within a record of the one before (a
    // student's placements): every record of the last is saved.
    std::vector<Records> records;
    // Controls pressed after the saves, by id: an OK, a Finished, a Close,
    // a tab left, that stores what the page shows.
    QStringList closing = {};
    // A program dialog (its objectName) the last step opens: the records
    // are shown and saved in it, and it is closed as a user closes it.
    QString dialog = {};
    // The page stores a record as it is left (another record shown, the
    // page left): it has no save button.
    bool leaves = false;
    // Grids whose cells take an edit: each cell of each row opened and
    // left with Enter, nothing typed.
    QStringList cells = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

QStringList ids(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* id : list)
        out << QString::fromLatin1(id);
    return out;
}

Records rows_of(std::initializer_list<const char*> steps, const char* list = "", const char* pick = "")
{
    return {ids(steps), QString::fromLatin1(list), QString::fromUtf8(pick)};
}

// One case for each window and kind of record a user saves.
std::vector<Case> cases()
{
    // The boxes are changed one at a time on the student holding NULL in
    // every column that admits one (and on the student whose key is above
    // 2^31, in the student's own page).
    const Records student = rows_of({}, "vsfpickkids", "1005|Nuku.*");
    return {
        {"students_student", "students", {}, {rows_of({}, "vsfpickkids", "1005|Nuku.*|3000000001|Toa.*")}},
        {"students_contacts", "students", {}, {student, rows_of({"vsiStudent_tab7"})}},
        {"students_placement", "students", {}, {student, rows_of({"vsiStudent_tab1"}, "vsfPlacements")}},
        {"students_placement_outcome", "students", {},
         {student, rows_of({"vsiStudent_tab1"}, "vsfPlacements"), rows_of({"vsiPlacement_tab2"})}},
        {"students_placement_tec", "students", {},
         {student, rows_of({"vsiStudent_tab1"}, "vsfPlacements"), rows_of({"vsiPlacement_tab6"})}},
        {"students_course", "students", {}, {student, rows_of({"vsiStudent_tab0"}, "vsfCoursesO")}, {}, {}, true},
        {"students_notes", "students", {}, {student, rows_of({"vsiStudent_tab6"})}},
        // The standards a school system reported are kept by the NSN: the
        // NULL student has none, the first student has two standards.
        {"students_missing_standards", "students", {},
         {rows_of({}, "vsfpickkids", "1005|Nuku.*|1001|Rua.*"), rows_of({"vsiStudent_tab9"})}},
        {"students_employers", "students", ids({"vsfpickkids", "vsiStudent_tab1", "vsfPlacements", "cmdEmployers"}),
         {rows_of({}, "lstEmployers", "Null Ltd.*")}, ids({"cmdClose"}), QStringLiteral("frmCVEmployers"), true},
        // The course changed is one whose title has no namesake in other
        // capitals and whose dates are given (a save of another is refused).
        {"students_course_setup", "students", ids({"vsfpickkids", "vsiStudent_tab2", "cmdSetupcourses"}),
         {rows_of({}, "vsfCurrentcourses", "3003")}, {}, QStringLiteral("frmCVSetcourses")},
        {"configuration_settings", "configuration", {}, {rows_of({})}, ids({"vsiConfig_tab1"}), {}, true},
        {"configuration_employers", "configuration", {},
         {rows_of({"vsiConfig_tab1", "lstPopups"}, "lstEmployers", "Null Ltd.*")},
         ids({"vsiConfig_tab0"}), {}, true},
        {"configuration_providers", "configuration", {},
         {rows_of({"vsiConfig_tab1", "lstPopups_row1"}, "vsfProviders")}, ids({"vsiConfig_tab0"}), {}, true},
        {"configuration_assessors", "configuration", {},
         {rows_of({"vsiConfig_tab1", "lstPopups_row2"}, "vsfAssessors")}, ids({"vsiConfig_tab0"}), {}, true},
        {"configuration_doctors", "configuration", {},
         {rows_of({"vsiConfig_tab1", "lstPopups_row3"}, "vsfDoctors")}, ids({"vsiConfig_tab0"}), {}, true},
        {"configuration_relationships", "configuration", {}, {rows_of({"vsiConfig_tab1", "lstPopups_row4"})},
         ids({"vsiConfig_tab0"}), {}, true},
        {"configuration_overheads", "configuration", {}, {rows_of({"vsiConfig_tab2"})}, ids({"vsiConfig_tab0"}), {},
         true},
        {"configuration_management", "configuration", {}, {rows_of({"vsiConfig_tab3"})}, ids({"vsiConfig_tab0"}), {},
         true},
        {"print_lists_user_list", "print_lists", {}, {rows_of({"cmdUDLists"}, "lstUserlists")}},
        {"print_lists_template", "print_lists", {}, {rows_of({"cmdPages", "cmdLoad"}, "lstDocsdesign", "Odd")}},
        {"print_lists_outcomes", "print_lists", {}, {rows_of({"cmdPrintOutcomes"})}, ids({"cmdKids"}), {}, true,
         ids({"vsfOutcomes"})},
        {"utilities_export", "utilities", {}, {rows_of({"cmdExport"}, "lstFormats")}},
        {"utilities_tec", "utilities", {}, {rows_of({"cmdTEC"})}, {}, {}, true},
        {"utilities_notes", "utilities", {}, {rows_of({"cmdNotes"})}, ids({"cmdExport"}), {}, true, ids({"vsfNotes"})},
        {"users_user", "users", {}, {rows_of({}, "lstUsers", "teacher")}},
    };
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// ------------------------------------------------------------ listed rows

// A change a window makes on purpose, or one whose mend is on its way: the
// case (a regular expression over its name), where it comes (over the
// record's and the control's names, "<record>/<control>"), and the column
// ("<table>.<column>", or "<table>.(row)" for a row added or taken away),
// and the value before and after ("<was> -> <now>", each as the sqlite3
// tool quotes it), each whole. A pending row whose column is "" names a
// press that is not made until its mend lands (it ends the program).
struct Listed {
    const char* cases;
    const char* where;
    const char* column;
    const char* values;
    const char* why;
};
struct Pending {
    const char* cases;
    const char* where;
    const char* column;
    const char* values;
    const char* item;
    const char* what;
};

const Listed kByDesign[] = {
#include "untouched_save_by_design.inc"
    {"", "", "", "", ""},   // the end: the list may be empty
};
const Pending kPending[] = {
#include "untouched_save_pending.inc"
    {"", "", "", "", "", ""},   // the end: the list may be empty
};

// ------------------------------------------------------------ the file

// One row of a table as the sqlite3 tool reads it, each value as JSON (a
// text quoted, a number bare, NULL as null), by column.
struct Table {
    QStringList columns;
    std::map<qint64, QJsonArray> rows;   // by rowid
};
using Snapshot = std::map<QString, Table>;

// A row of two quoted texts, 'name','json', as the sqlite3 tool prints
// it: a table's name holds no quote.
std::optional<std::pair<QString, QString>> pair(const QString& l)
{
    const qsizetype split = l.indexOf(QStringLiteral("','"));
    if (!l.startsWith(QLatin1Char('\'')) || !l.endsWith(QLatin1Char('\'')) || split < 0)
        return std::nullopt;
    QString second = l.mid(split + 3).chopped(1);
    return std::pair{l.mid(1, split - 1), second.replace(QStringLiteral("''"), QStringLiteral("'"))};
}

Snapshot read_tables(const QString& file, const QString& query, Snapshot out);

// The whole file as the stock sqlite3 tool reads it: every table (the
// schema and the key counters among them), row by row.
Snapshot snapshot(const QString& file)
{
    Snapshot out;
    // The query that reads every table, made once for the file: a table
    // made or changed since shows in sqlite_master's rows, which it reads.
    static std::map<QString, std::pair<QString, Snapshot>> made;
    if (const auto known = made.find(file); known != made.end()) {
        out = known->second.second;
        return read_tables(file, known->second.first, out);
    }
    const QString listed = testing_support::sqlite3_quoted(
        file, QStringLiteral("SELECT m.name, json_group_array(p.name) FROM sqlite_master m, pragma_table_info(m.name) p "
                             "WHERE m.type = 'table' GROUP BY m.name"));
    QStringList selects{QStringLiteral("SELECT 'sqlite_master', json_group_array(json_array(rowid, type, name, tbl_name, "
                                       "sql)) FROM sqlite_master")};
    out[QStringLiteral("sqlite_master")].columns = {QStringLiteral("type"), QStringLiteral("name"),
                                                   QStringLiteral("tbl_name"), QStringLiteral("sql")};
    for (const QString& l : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = pair(l);
        if (!m) {
            ADD_FAILURE() << "the sqlite3 tool lists the tables as " << l.toStdString();
            continue;
        }
        const QString name = m->first;
        QStringList columns;
        QStringList quoted;
        for (const QJsonValue c : QJsonDocument::fromJson(m->second.toUtf8()).array()) {
            columns << c.toString();
            quoted << QStringLiteral("\"%1\"").arg(c.toString().replace(QLatin1Char('"'), QStringLiteral("\"\"")));
        }
        out[name].columns = columns;
        QString literal = name;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        QString ident = name;
        ident.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        selects << QStringLiteral("SELECT '%1', json_group_array(json_array(rowid, %2)) FROM \"%3\"")
                       .arg(literal, quoted.join(QStringLiteral(", ")), ident);
    }
    const QString query = selects.join(QStringLiteral(" UNION ALL "));
    made[file] = {query, out};
    return read_tables(file, query, out);
}

// The rows of every table the query reads, into `out` (its columns named).
Snapshot read_tables(const QString& file, const QString& query, Snapshot out)
{
    const QString all = testing_support::sqlite3_quoted(file, query);
    for (const QString& l : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = pair(l);
        if (!m) {
            ADD_FAILURE() << "the sqlite3 tool reads a table as " << l.left(200).toStdString();
            continue;
        }
        Table& t = out[m->first];
        for (const QJsonValue r : QJsonDocument::fromJson(m->second.toUtf8()).array()) {
            QJsonArray values = r.toArray();
            const qint64 rowid = values.takeAt(0).toInteger();
            t.rows[rowid] = values;
        }
    }
    return out;
}

QString shown_value(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("NULL");
    if (v.isString())
        return QStringLiteral("'%1'").arg(v.toString());
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A value the file holds changed: its table and column, the row's key, and
// the value before and after ("" in `column`: the row added or taken away).
struct Change {
    QString table;
    QString column;
    qint64 rowid = 0;
    QString was;
    QString now;
    QString values() const { return was + QStringLiteral(" -> ") + now; }
    QString column_name() const { return table + QLatin1Char('.') + (column.isEmpty() ? QStringLiteral("(row)") : column); }
    QString told() const
    {
        return QStringLiteral("%1 of row %2: %3 -> %4").arg(column_name()).arg(rowid).arg(was, now);
    }
};

std::vector<Change> changes(const Snapshot& was, const Snapshot& now)
{
    std::vector<Change> out;
    std::set<QString> tables;
    for (const auto& [name, t] : was)
        tables.insert(name);
    for (const auto& [name, t] : now)
        tables.insert(name);
    static const Table none;
    for (const QString& name : tables) {
        const Table& a = was.count(name) ? was.at(name) : none;
        const Table& b = now.count(name) ? now.at(name) : none;
        const QStringList& columns = b.columns.isEmpty() ? a.columns : b.columns;
        for (const auto& [rowid, row] : a.rows)
            if (!b.rows.count(rowid)) {
                out.push_back({name, {}, rowid, QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)),
                               QStringLiteral("(gone)")});
            } else {
                const QJsonArray& after = b.rows.at(rowid);
                for (qsizetype c = 0; c < std::max(row.size(), after.size()); ++c)
                    if (row.at(c) != after.at(c))
                        out.push_back({name, c < columns.size() ? columns[c] : QString::number(c), rowid,
                                       shown_value(row.at(c)), shown_value(after.at(c))});
            }
        for (const auto& [rowid, row] : b.rows)
            if (!a.rows.count(rowid))
                out.push_back({name, {}, rowid, QStringLiteral("(none)"),
                               QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact))});
    }
    return out;
}

// The change counter of an SQLite file's header (bytes 24 to 27) and the
// version it is valid for (92 to 95); empty when the file cannot be read.
QByteArray change_counter(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(100);
    if (head.size() < 100)
        return {};
    return head.mid(24, 4) + head.mid(92, 4);
}

// ------------------------------------------------------------ the seed

QString sql_text(QString value) { return QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The row of a table at that place in its order of keys.
QString nth_row(const QString& table, int n)
{
    return QStringLiteral("rowid = (select rowid from \"%1\" order by rowid limit 1 offset %2)").arg(table).arg(n);
}

// A text in other capitals than its own.
QString other_capitals(const QString& text)
{
    return text == text.toLower() ? text.toUpper() : text.toLower();
}

// A table's columns as the layout gives them: the template's, then those
// the upgrade appends.
std::vector<db::Column> layout_of(const QString& table)
{
    std::vector<db::Column> out;
    if (const schema::Table* t = schema::template_table(table))
        out = t->columns;
    for (const schema::StepLayout& step : schema::step_layouts()) {
        if (step.table.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        for (const db::Column& c : step.columns)
            if (std::none_of(out.begin(), out.end(),
                             [&](const db::Column& o) { return o.name.compare(c.name, Qt::CaseInsensitive) == 0; }))
                out.push_back(c);
    }
    return out;
}

QString quoted_name(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// A copy of the table's first row, at the end of the table, with these
// columns set (each an SQL expression): the new row is the last.
QString copy_first_row(const QString& table, const std::vector<std::pair<QString, QString>>& set)
{
    QStringList columns;
    const std::vector<db::Column> layout = layout_of(table);
    for (size_t i = 1; i < layout.size(); ++i)
        columns << quoted_name(layout[i].name);
    QStringList sets;
    for (const auto& [column, value] : set)
        sets << QStringLiteral("%1 = %2").arg(quoted_name(column), value);
    return QStringLiteral("insert into %1 (%2) select %2 from %1 where %3;\n"
                          "update %1 set %4 where rowid = (select max(rowid) from %1)")
        .arg(quoted_name(table), columns.join(QStringLiteral(", ")), nth_row(table, 0), sets.join(QStringLiteral(", ")));
}

// The tables whose records a case shows and saves.
const char* const kSavedTables[] = {
    "Students",       "Placements",           "Placement units",       "Employers", "Providers",
    "Assessors",      "Doctors",              "Courses",               "Course units", "Course others",
    "Student courses", "Student course units", "Student course others", "Documents", "Exports",
    "User lists",     "Users",                "Notes",                 "Costs",
};

// A text of exactly `width` characters as the file counts them, a
// character outside the Basic Multilingual Plane at its end when `astral`.
QString full_width(const QString& column, int width, bool astral)
{
    QString text;
    while (text.size() < width)
        text += QStringLiteral("W%1 ").arg(column);
    text.truncate(width);
    if (text.endsWith(QLatin1Char(' ')))
        text[text.size() - 1] = QLatin1Char('x');
    if (astral) {
        text.chop(1);
        text += QString::fromUtf8("\xF0\x9F\x98\x80");   // one character in the file, two UTF-16 units
    }
    return text;
}

// How much the derived seed holds: the values it writes, and the columns
// ("table.column") they go to.
struct SeedSize {
    int values = 0;
    std::set<QString> columns;
    void add(const QString& table, const QString& column, int n = 1)
    {
        values += n;
        columns.insert(table + QLatin1Char('.') + column);
    }
};

// The values derived from the forms the program reads and writes its
// columns in, over the rows the hand seed made.
QStringList derived_seed(SeedSize& size)
{
    QStringList out;
    using Kind = schema::ColumnForm::Kind;
    QStringList titles;
    std::map<QString, std::vector<std::pair<QString, QString>>> odd;
    for (const schema::ColumnForm& f : schema::column_forms()) {
        if (f.kind == Kind::Records) {
            const QString end(f.end);
            // The last record's end lost; an empty record between two; a
            // record as another program wrote it, in a record more.
            const QString values[] = {f.sample + end + f.sample, f.sample + end + end + f.sample + end};
            for (int i = 0; i < 2; ++i)
                out << QStringLiteral("update \"%1\" set \"%2\" = %3 where %4")
                           .arg(f.table, f.column, sql_text(values[i]), nth_row(f.table, i));
            odd[f.table].emplace_back(f.column, sql_text(f.odd + end));
            size.add(f.table, f.column, 3);
        } else if (f.kind == Kind::Listed && f.table == QLatin1String("Defaults")) {
            out << QStringLiteral("delete from [Defaults] where [Description] = %1").arg(sql_text(f.column))
                << QStringLiteral("insert into [Defaults] ([Description], [Detail]) values (%1, %2)")
                       .arg(sql_text(f.column), sql_text(other_capitals(f.sample)));
            size.add(f.table, f.column);
        } else if (f.kind == Kind::Listed) {
            // In other capitals; the beginning of the entry, which a box
            // that completes would complete; a text the list lacks.
            const QString values[] = {other_capitals(f.sample), f.sample.left(std::max<qsizetype>(1, f.sample.size() / 2)),
                                      QStringLiteral("Not listed")};
            for (int i = 0; i < 3; ++i)
                out << QStringLiteral("update \"%1\" set \"%2\" = %3 where %4")
                           .arg(f.table, f.column, sql_text(values[i]), nth_row(f.table, i));
            size.add(f.table, f.column, 3);
        } else if (f.kind == Kind::Flag) {
            out << QStringLiteral("update \"%1\" set \"%2\" = %3 where %4")
                       .arg(f.table, f.column, sql_text(other_capitals(f.sample)), nth_row(f.table, 0));
            size.add(f.table, f.column);
        } else if (f.kind == Kind::Title) {
            titles << copy_first_row(f.table, {{f.column, QStringLiteral("upper(%1)").arg(quoted_name(f.column))}});
            size.add(f.table, f.column);
        }
    }
    // Each Yes/No of a table starts the four values at another row.
    static const char* const kYesNo[] = {"'True'", "'Yes'", "2", "''"};
    std::map<QString, int> before;
    for (const auto& [table, column] : schema::yes_no_columns()) {
        const int j = before[table]++;
        for (int i = 0; i < 4; ++i)
            out << QStringLiteral("update \"%1\" set \"%2\" = %3 where %4")
                       .arg(table, column, QString::fromLatin1(kYesNo[(i + j) % 4]), nth_row(table, i));
        size.add(table, column, 4);
    }
    out << QStringLiteral("update [Defaults] set [Description] = lower([Description])");
    // Each record more keeps a title of its own: a second record of the same
    // title is refused by a window that saves by title, whatever it holds.
    const auto own_title = [](const QString& table, std::vector<std::pair<QString, QString>> set) {
        for (const schema::ColumnForm& f : schema::column_forms())
            if (f.kind == Kind::Title && f.table == table &&
                std::none_of(set.begin(), set.end(), [&](const auto& s) { return s.first == f.column; }))
                set.emplace_back(f.column, QStringLiteral("%1 || ' 2'").arg(quoted_name(f.column)));
        return set;
    };
    // For each table a window saves, four records more, copies of its first:
    // every text at its column's full width (longer than any cut short of
    // it), the same with a character outside the BMP at its end, and every
    // text of two lines ended by CR LF, and by LF.
    constexpr int kMemoWidth = 300;
    for (const char* name : kSavedTables) {
        const QString table = QString::fromLatin1(name);
        for (int variant = 0; variant < 4; ++variant) {
            std::vector<std::pair<QString, QString>> set;
            for (const db::Column& c : layout_of(table)) {
                if (c.type != db::Type::Text && c.type != db::Type::Memo)
                    continue;
                const int width = c.type == db::Type::Memo ? kMemoWidth : c.size;
                QString value;
                if (variant < 2)
                    value = sql_text(full_width(c.name, width, variant == 1));
                else if (width >= 10)
                    value = variant == 2 ? QStringLiteral("'Two' || char(13, 10) || 'lines'")
                                         : QStringLiteral("'Two' || char(10) || 'lines'");
                if (!value.isEmpty()) {
                    set.emplace_back(c.name, value);
                    size.add(table, c.name);
                }
            }
            out << copy_first_row(table, own_title(table, set));
        }
    }
    for (const auto& [table, set] : odd)
        out << copy_first_row(table, own_title(table, set));
    // For each record kind saved by a title or a name, a second record
    // whose title differs only in capitals.
    out << titles;
    return out;
}

// A year of odd stored values, each table's keys its own, written by the
// stock sqlite3 tool as another program would have written them: it holds
// no text to its column's size, nor a Yes/No to -1 and 0.
void seed(const QString& file)
{
    QStringList statements;
    QStringList last;   // run once the derived values are in
    const auto sql = [&statements](const char* statement) { statements << QString::fromUtf8(statement); };
    const auto late = [&last](const char* statement) { last << QString::fromUtf8(statement); };
    // Every column of the rows that admits NULL (as the file's layout says)
    // set to NULL, but those kept.
    const auto nulls = [&last, &file](const char* table, const char* where, std::initializer_list<const char*> kept) {
        QStringList sets;
        const QString admitting = testing_support::sqlite3_quoted(
            file, QStringLiteral("select name from pragma_table_info(%1) where \"notnull\" = 0 and pk = 0")
                      .arg(sql_text(QString::fromLatin1(table))));
        for (QString column : admitting.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            column = column.mid(1).chopped(1).replace(QStringLiteral("''"), QStringLiteral("'"));
            if (std::none_of(kept.begin(), kept.end(), [&](const char* k) {
                    return column.compare(QString::fromLatin1(k), Qt::CaseInsensitive) == 0;
                }))
                sets << QStringLiteral("%1 = NULL").arg(quoted_name(column));
        }
        last << QStringLiteral("update %1 set %2 where %3")
                    .arg(quoted_name(QString::fromLatin1(table)), sets.join(QStringLiteral(", ")), QString::fromLatin1(where));
    };
#include "untouched_save_seed.inc"
    const qsizetype byHand = statements.size() + last.size();
    SeedSize size;
    statements << derived_seed(size) << last;
    static bool told = false;
    const auto run = testing_support::sqlite3_run(
        file, QStringLiteral("BEGIN;\n%1;\nCOMMIT;\n").arg(statements.join(QStringLiteral(";\n"))).toUtf8());
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    if (!told) {
        told = true;
        QStringList counts;
        for (const char* table : kSavedTables)
            counts << QStringLiteral("(select count(*) from %1)").arg(quoted_name(QString::fromLatin1(table)));
        std::cout << "[ seed     ] " << byHand << " statements by hand; derived: " << size.values << " values in "
                  << size.columns.size() << " columns; "
                  << testing_support::sqlite3_quoted(file, QStringLiteral("select ") + counts.join(QStringLiteral(" + ")))
                         .toStdString()
                  << " records in the " << std::size(kSavedTables) << " tables the cases save" << std::endl;
    }
}

// ------------------------------------------------------------ an edit

// What came of a control changed: its typed value stored; or nothing
// stored, where the window told the user why, the control took no edit,
// the file holds what was typed already, or (a fault, but where a listed
// row says why) the typing dropped without a word.
enum class Outcome { Stored, Refused, NoEdit, Equal, Dropped, Listed };

const char* outcome_name(Outcome o)
{
    switch (o) {
    case Outcome::Stored: return "stored";
    case Outcome::Refused: return "refused with a message";
    case Outcome::NoEdit: return "no edit";
    case Outcome::Equal: return "equal to what is stored";
    case Outcome::Dropped: return "dropped without a word";
    case Outcome::Listed: return "stores nothing, listed";
    }
    return "";
}

// A control changed: what it showed before and after the user's change
// (a box's text, the entry chosen and its data, a tick's state, a cell's
// text), and the messages with OK alone told from the change on.
struct Edit {
    Control::Kind kind = Control::Kind::Box;
    QString shown;
    QString typed;
    QString data;
    QStringList told;
};

QString shown_text(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// What a control shows a user: a box's text, a combo box's entry, a tick's
// state, a grid cell's text.
QString value_of(QWidget* w, Control::Kind kind, int row, int col)
{
    if (!w)
        return QStringLiteral("(gone)");
    switch (kind) {
    case Control::Kind::Combo:
        if (auto* box = qobject_cast<QComboBox*>(w))
            return box->currentText();
        break;
    case Control::Kind::Tick:
    case Control::Kind::Option:
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->isChecked() ? QStringLiteral("ticked") : QStringLiteral("not ticked");
        break;
    case Control::Kind::Cell:
        if (auto* g = qobject_cast<ui::FlexGrid*>(w))
            return row >= 0 && row < g->Rows() && col >= 0 && col < g->Cols() ? g->TextMatrix(row, col) : QString();
        break;
    default:
        break;
    }
    return testing_support::text_of(w);
}

// A row of the grid that shows a text in a column a user sees.
bool row_holds_text(ui::FlexGrid* g, int row)
{
    for (int col = g->FixedCols(); col < g->Cols(); ++col)
        if (g->ColWidth(col) > 0 && !g->TextMatrix(row, col).trimmed().isEmpty())
            return true;
    return false;
}

std::optional<QDate> date_in(const QString& text)
{
    for (const char* form : {"d/M/yyyy", "yyyy-MM-dd", "d/M/yy", "d MMM yyyy", "d MMMM yyyy"})
        if (const QDate d = QDate::fromString(text.trimmed(), QString::fromLatin1(form)); d.isValid())
            return d;
    return std::nullopt;
}

// The value stored (as the sqlite3 tool quotes it) is the value typed, in
// the form the column holds it: the same text (but for spaces at its ends),
// number or date; a tick's state as a Yes/No value; a combo box's entry or
// the key it stands for. A NULL, or an empty text where something was
// typed, is not.
bool same_value(const QString& stored, const QString& typed, const QString& data, Control::Kind kind)
{
    if (stored == QLatin1String("NULL"))
        return false;
    QString text = stored.startsWith(QLatin1Char('\'')) ? stored.mid(1).chopped(1) : stored;
    if (text.startsWith(QLatin1String("{\\rtf")))
        text = richtext::rtf_to_plain(text);
    if (text.isEmpty() && !typed.trimmed().isEmpty())
        return false;
    // A grid cell that shows Yes or No (a flag a click switches) holds its
    // value as a tick does.
    const bool flagCell = kind == Control::Kind::Cell && (typed == QLatin1String("Yes") || typed == QLatin1String("No"));
    if (flagCell && QStringList{QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1")}.contains(text))
        return (typed == QLatin1String("Yes")) == (text != QLatin1String("0"));
    if (kind == Control::Kind::Tick || kind == Control::Kind::Option) {
        static const QStringList yes{QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("y"),
                                     QStringLiteral("-1"), QStringLiteral("1")};
        static const QStringList no{QStringLiteral("no"), QStringLiteral("false"), QStringLiteral("n"), QStringLiteral("0")};
        return (typed == QLatin1String("ticked") ? yes : no).contains(text.toLower());
    }
    for (const QString& t : {typed, data}) {
        if (t.isEmpty())
            continue;
        if (text.trimmed() == t.trimmed())
            return true;
        bool a = false;
        bool b = false;
        const double x = text.toDouble(&a);
        const double y = QString(t).remove(QLatin1Char('$')).remove(QLatin1Char(',')).toDouble(&b);
        if (a && b && qFuzzyCompare(x + 1.0, y + 1.0))
            return true;
        const auto d = date_in(text);
        if (d && d == date_in(t))
            return true;
    }
    return false;
}

// The change stores the value typed: in its column, or as a field of the
// records a column holds (a field more of that value than before), or as
// one of the values of a row added.
bool stores_typed(const Change& ch, const Edit& edit)
{
    if (ch.table == QLatin1String("(error)") || ch.now == QLatin1String("(gone)"))
        return false;
    if (ch.column.isEmpty()) {
        for (const QJsonValue v : QJsonDocument::fromJson(ch.now.toUtf8()).array())
            if (v.isString() ? same_value(shown_value(v), edit.typed, edit.data, edit.kind)
                             : v.isDouble() && same_value(shown_value(v), edit.typed, edit.data, edit.kind))
                return true;
        return false;
    }
    if (same_value(ch.now, edit.typed, edit.data, edit.kind))
        return true;
    if (!ch.now.startsWith(QLatin1Char('\'')))
        return false;
    const QString now = ch.now.mid(1).chopped(1);
    const QString was = ch.was.startsWith(QLatin1Char('\'')) ? ch.was.mid(1).chopped(1) : QString();
    // A password is kept encoded.
    if (ch.table == QLatin1String("Users") && ch.column == QLatin1String("Password"))
        return password::decode(now) == edit.typed;
    // A tick kept as one flag of a text of flags: that one changed, to 1
    // where ticked and 0 where not.
    if (edit.kind == Control::Kind::Tick || edit.kind == Control::Kind::Option) {
        if (now.size() != was.size())
            return false;
        qsizetype changed = -1;
        for (qsizetype i = 0; i < now.size(); ++i)
            if (now[i] != was[i])
                changed = changed < 0 ? i : -2;
        return changed >= 0 && now[changed] == (edit.typed == QLatin1String("ticked") ? QLatin1Char('1') : QLatin1Char('0'));
    }
    // A combo box's entry that begins with the code the column keeps.
    if (edit.kind == Control::Kind::Combo && !now.isEmpty() && edit.typed.startsWith(now + QLatin1Char(' ')))
        return true;
    static const QRegularExpression separators(QStringLiteral("[|~^]"));
    const auto fields = [&](const QString& value) {
        int n = 0;
        if (value.startsWith(QLatin1Char('\'')))
            for (const QString& f : value.mid(1).chopped(1).split(separators))
                n += same_value(shown_text(f), edit.typed, edit.data, edit.kind) ? 1 : 0;
        return n;
    };
    if (fields(ch.now) > fields(ch.was))
        return true;
    // A field that begins with a mark of its own (a user list's field kept
    // with its type before its name).
    const QString t = edit.typed.trimmed();
    return t.size() >= 3 && ch.now.count(t) > ch.was.count(t);
}

// ------------------------------------------------------------ the table

class UntouchedSave : public testing_support::ProgramFolderTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        year_ = prepared_year(2016);
        install_data_files();
        testing_support::keys_of_their_own(year_);
        seed(year_);
        basCV::sPrefyear = QStringLiteral("2016");
        basCV::sSchoolname = QStringLiteral("Te Kura");
        basCV::sLogon = QStringLiteral("admin");
        basCV::sRights = QStringLiteral("11111100000000000000");
        basCV::set_today(QDate(2016, 9, 14));
        errors::set_observer([this](const errors::Report& r) {
            reports_ << QStringLiteral("%1.%2: %3").arg(r.module, r.procedure, r.description);
        });
        // Every question a save asks is answered as a user going on with it
        // answers; a message with OK alone is kept, a file chooser cancelled.
        ui::script::set_unanswered_handler([this](const QString& why) {
            if (why.startsWith(QStringLiteral("A message box came that no test answered")))
                told_ << why;
            else if (!QRegularExpression(QStringLiteral("^An? (file-open dialog|file-save dialog|folder chooser|colour "
                                                        "choice) came that no test"))
                          .match(why)
                          .hasMatch())
                ADD_FAILURE() << why.toStdString();
        });
        ui::script::agree(QStringLiteral("x"));
        QDir().mkpath(path(QStringLiteral("printed")));
        print::set_print_capture(path(QStringLiteral("printed")));
        shell::set_shell_handler([](const QString&) { return true; });
        app::register_windows();
    }
    void TearDown() override
    {
        main_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::script::agree(QString());
        print::set_print_capture(QString());
        basCV::set_today(QDate());
        ProgramFolderTest::TearDown();
    }

    // One round: the window opened afresh, every record shown and saved.
    void round(const Case& c, int number);
    void records(const Case& c, QWidget* root, size_t level, const QString& record);
    void saves(const Case& c, QWidget* root, const QString& record);
    void cells(const Case& c, QWidget* root, const QString& record, const QString& grid);
    void tab_through(const Case& c, QWidget* root, const QString& record);
    // The control pressed (unless a pending row holds it back), and what it
    // changed in the file taken in.
    void press(const Case& c, const Control& control, const QString& where);
    void take_in(const Case& c, const QString& where);
    bool steps(QWidget* root, const QStringList& ids);
    // The round that changes one box at a time.
    void one_at_a_time(const Case& c);
    void visit(const Case& c, const QString& record, const std::function<void(QWidget*, const QString&)>& leaf);
    bool judge(const Case& c, const QString& where, bool changed, const Snapshot& before,
               const std::vector<Change>& found, const Edit* edit = nullptr);
    void settle(const Case& c, const QString& where, Outcome outcome, const Edit& edit);
    bool listed_drop(const Case& c, const QString& where, const Edit& edit);
    void paste_past(const Case& c, const QString& record, const QString& id, const QString& name);
    void typed_none(const Case& c, const QString& record, const QString& id, const QString& kind, const QString& name);
    bool held_back(const QString& name, const QString& where);

    QString year_;
    std::unique_ptr<QWidget> main_;
    QStringList reports_;
    QStringList told_;
    Snapshot last_;
    QByteArray lastCounter_;   // the file's change counter as last read
    int round_ = 1;
    // What the case found.
    int shown_ = 0;
    int pressed_ = 0;
    QStringList failed_;
    std::set<QString> pendingItems_;
    std::set<const Pending*> pendingUsed_;   // the pending rows that matched
    // Each pending row of the case (its name as the rows give it) that
    // matched nothing fails it: its mend has landed, or it names the place
    // wrongly.
    void pending_rows_matched(const QString& name)
    {
        for (const Pending& p : kPending)
            if (*p.cases && matches_whole(p.cases, name) && !pendingUsed_.count(&p))
                failed_ << QStringLiteral("the pending row {%1, %2, %3, %4} (item %5) matches nothing")
                               .arg(QString::fromUtf8(p.cases), QString::fromUtf8(p.where), QString::fromUtf8(p.column),
                                    QString::fromUtf8(p.values), QString::fromUtf8(p.item));
    }
    std::map<int, int> changed_;   // the changes each round found
    // The round that changes one box at a time: the record its visit goes
    // to ("" any the case's picks show), what is done there, and the
    // changes each visit made, judged together at its end.
    QString target_;
    std::function<void(QWidget*, const QString&)> leaf_;
    std::vector<Change>* collecting_ = nullptr;
    std::map<Control::Kind, int> changedKinds_;
    int storedNothing_ = 0;
    int pastedBoxes_ = 0;   // the boxes pasted past their limit
    std::map<QString, int> noneBoxes_;   // the boxes given a text that is none, by kind
    std::map<Outcome, int> outcomes_;   // each change, by what came of it
    // The file as seeded, put back before each visit: each control is
    // changed on the values the seed holds, not on what a visit before
    // wrote over them.
    QString seeded_;
    Snapshot seededTables_;
    QByteArray seededCounter_;
    void put_back_seeded();
};

void UntouchedSave::put_back_seeded()
{
    if (basCV::dbYear) {
        failed_ << QStringLiteral("one box at a time: the year is still open when its window is closed");
        return;
    }
    QFile::remove(year_ + QStringLiteral("-journal"));
    if (!QFile::remove(year_) || !QFile::copy(seeded_, year_))
        failed_ << QStringLiteral("one box at a time: the seeded year could not be put back");
    last_ = seededTables_;
    lastCounter_ = seededCounter_;
}

bool UntouchedSave::steps(QWidget* root, const QStringList& ids)
{
    static const QRegularExpression tab(QStringLiteral("^(.*)_tab(\\d+)$"));
    for (const QString& id : ids) {
        if (const auto m = tab.match(id); m.hasMatch())
            if (auto* tabs = root->findChild<QTabWidget*>(m.captured(1)); tabs && tabs->currentIndex() == m.captured(2).toInt() &&
                                                                           tabs->isVisible())
                continue;
        const auto control = testing_support::find_control(root, id);
        if (!control) {
            failed_ << QStringLiteral("round %1: no %2 to press on the way to the records").arg(round_).arg(id);
            return false;
        }
        testing_support::press(*control);
        QApplication::processEvents();
    }
    return true;
}

void UntouchedSave::take_in(const Case& c, const QString& where)
{
    // A file whose change counter stands where it stood was not written:
    // SQLite counts every transaction that changed the file (the program
    // keeps a rollback journal), so only a written file is read again.
    const QByteArray counter = change_counter(year_);
    const bool written = counter.isEmpty() || counter != lastCounter_;
    Snapshot now = written ? snapshot(year_) : last_;
    lastCounter_ = counter;
    const QString name = QString::fromStdString(c.name);
    const std::vector<Change> found = written ? changes(last_, now) : std::vector<Change>{};
    changed_[round_] += int(found.size());
    if (collecting_) {
        collecting_->insert(collecting_->end(), found.begin(), found.end());
        for (const QString& r : reports_)
            collecting_->push_back({QStringLiteral("(error)"), QStringLiteral("(report)"), 0, QStringLiteral("(none)"),
                                    QStringLiteral("'%1'").arg(r)});
        reports_.clear();
        last_ = std::move(now);
        return;
    }
    for (const Change& change : found) {
        const QString told = QStringLiteral("round %1, %2: %3").arg(round_).arg(where, change.told());
        bool pending = false;
        for (const Pending& p : kPending)
            if (*p.cases && matches_whole(p.cases, name) && matches_whole(p.where, where) && *p.column &&
                matches_whole(p.column, change.column_name()) && matches_whole(p.values, change.values())) {
                pendingItems_.insert(app_tables::pending_item(p.item, p.what));
                pendingUsed_.insert(&p);
                pending = true;
                break;
            }
        if (pending)
            continue;
        bool meant = false;
        // A second untouched save changes nothing at all, meant or not.
        if (round_ != 2)
            for (const Listed& l : kByDesign)
                if (*l.cases && matches_whole(l.cases, name) && matches_whole(l.where, where) &&
                    matches_whole(l.column, change.column_name()) && matches_whole(l.values, change.values())) {
                    meant = true;
                    break;
                }
        if (!meant)
            failed_ << told;
    }
    for (const QString& r : reports_)
        failed_ << QStringLiteral("round %1, %2: an error reported: %3").arg(round_).arg(where, r);
    reports_.clear();
    last_ = std::move(now);
}

void UntouchedSave::press(const Case& c, const Control& control, const QString& where)
{
    for (const Pending& p : kPending)
        if (*p.cases && matches_whole(p.cases, QString::fromStdString(c.name)) && matches_whole(p.where, where) &&
            !*p.column) {
            pendingItems_.insert(app_tables::pending_item(p.item, p.what));
            pendingUsed_.insert(&p);
            return;
        }
    testing_support::press(control);
    QApplication::processEvents();
    ++pressed_;
    take_in(c, where);
}

// A control a user takes for a save of what the page shows: a button whose
// caption starts "Save", but not one that saves a printout as a file.
bool saves_page(const Control& c)
{
    auto* b = qobject_cast<QAbstractButton*>(c.widget.data());
    if (c.kind != Control::Kind::Button || !b)
        return false;
    const QString caption = b->text().remove(QLatin1Char('&')).trimmed();
    return caption.startsWith(QStringLiteral("Save"), Qt::CaseInsensitive) &&
           !caption.contains(QRegularExpression(QStringLiteral("pdf|desktop|file|screen"), QRegularExpression::CaseInsensitiveOption));
}

// A box a user enters and leaves with Tab: one that takes typing or a
// choice, shown and enabled, not a combo box's own text nor a grid's editor.
bool tabbed_box(QWidget* root, QWidget* w)
{
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
        !qobject_cast<QTextEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w))
        return false;
    for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p))
            return false;
    return true;
}

// A text box whose Tab key types a tab: left as a click elsewhere leaves it.
bool types_tab(const QWidget* w)
{
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->tabChangesFocus();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return !t->tabChangesFocus();
    return false;
}

// Every box of the page entered and left with Tab, nothing typed.
void UntouchedSave::tab_through(const Case& c, QWidget* root, const QString& record)
{
    QList<QPointer<QWidget>> boxes;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (tabbed_box(root, w))
            boxes << w;
    if (boxes.isEmpty())
        return;
    for (const QPointer<QWidget>& b : boxes) {
        if (!b || !b->isVisible() || !b->isEnabled())
            continue;
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QWidget* at = QApplication::focusWidget();
        if (b && !types_tab(at ? at : b.data()))
            QTest::keyClick(at ? at : b.data(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    ++pressed_;
    take_in(c, record + QStringLiteral("/Tab"));
}

void UntouchedSave::saves(const Case& c, QWidget* root, const QString& record)
{
    if (!leaf_)
        tab_through(c, root, record);
    QStringList done;
    for (;;) {
        std::optional<Control> next;
        for (const Control& control : testing_support::controls_in(root))
            if (saves_page(control) && !done.contains(control.id)) {
                next = control;
                break;
            }
        if (!next)
            break;
        done << next->id;
        press(c, *next, record + QLatin1Char('/') + next->id);
    }
    if (!leaf_)
        for (const QString& id : c.cells)
            cells(c, root, record, id);
    for (const QString& id : c.closing) {
        if (const auto control = testing_support::find_control(root, id))
            press(c, *control, record + QLatin1Char('/') + id);
        else
            failed_ << QStringLiteral("round %1, %2: no %3 to press").arg(round_).arg(record, id);
    }
    if (done.isEmpty() && c.closing.isEmpty() && !c.leaves)
        failed_ << QStringLiteral("round %1, %2: no save to press").arg(round_).arg(record);
}

// Each cell of the grid that opens an editor when clicked (or with F2),
// left with Enter and nothing typed.
void UntouchedSave::cells(const Case& c, QWidget* root, const QString& record, const QString& id)
{
    QPointer<ui::FlexGrid> g = root->findChild<ui::FlexGrid*>(id);
    if (!g || !g->isVisible()) {
        failed_ << QStringLiteral("round %1, %2: the grid %3 is not shown").arg(round_).arg(record, id);
        return;
    }
    int opened = 0;
    for (int row = g->FixedRows(); g && row < g->Rows(); ++row)
        for (int col = g->FixedCols(); g && col < g->Cols(); ++col) {
            const auto cell = g->target(row, col);
            if (!cell.widget)
                continue;
            const QString where = QStringLiteral("%1/%2[%3,%4]").arg(record, id).arg(row).arg(col);
            bool held = false;
            for (const Pending& p : kPending)
                if (*p.cases && matches_whole(p.cases, QString::fromStdString(c.name)) && matches_whole(p.where, where) &&
                    !*p.column) {
                    pendingItems_.insert(app_tables::pending_item(p.item, p.what));
                    pendingUsed_.insert(&p);
                    held = true;
                }
            if (held)
                continue;
            QTest::mouseClick(cell.widget, Qt::LeftButton, Qt::NoModifier, cell.pos);
            QApplication::processEvents();
            if (g && !g->editor())
                QTest::keyClick(g, Qt::Key_F2);
            QApplication::processEvents();
            if (!g || !g->editor())
                continue;
            ++opened;
            QTest::keyClick(g->editor(), Qt::Key_Return);
            QApplication::processEvents();
            if (g && g->editor())
                g->FinishEditing();
            QApplication::processEvents();
            ++pressed_;
            take_in(c, where);
        }
    if (!opened)
        failed_ << QStringLiteral("round %1, %2: no cell of %3 opens").arg(round_).arg(record, id);
}

// ------------------------------------------------------------ one box at a time

// The round that changes one box at a time: on the records the case picks,
// each box, combo box, tick and grid cell shown is changed as a user
// changes it (testing_support::press(): a digit changed or a letter added
// and the box left, the next entry chosen, the tick clicked, the cell
// given another text and Enter), the page saved as the first round saves
// it, the window closed, and the file compared with what it held: that
// box's column of that row alone may change. Each box and combo box is
// also passed through alone (clicked into, or reached by Tab, then left
// with Tab) and saved: nothing may change. Each visit opens the window
// afresh.
void UntouchedSave::visit(const Case& c, const QString& record,
                          const std::function<void(QWidget*, const QString&)>& leaf)
{
    target_ = record;
    leaf_ = leaf;
    round(c, 3);
    leaf_ = nullptr;
    target_.clear();
}

// The length limit of a box's typing in characters (a limit of its own,
// else Qt's), 0 for none.
int typing_limit(const QWidget* w)
{
    const auto* box = qobject_cast<const QLineEdit*>(w);
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        box = combo->lineEdit();
    if (!box || box->isReadOnly())
        return 0;
    if (const int own = ui::length_limit(box); own > 0)
        return own;
    return box->maxLength() < 32767 ? box->maxLength() : 0;
}

// The kind of value a column of the year file holds, as the program reads
// it by the column's declared type ("Table.Column"): "date", "amount",
// "number", or "" (a text, a yes/no, a column not known).
QString column_kind(const QString& file, const QString& column)
{
    static std::map<QString, std::map<QString, QString>> kinds;   // by file
    auto& known = kinds[file];
    if (known.empty()) {
        known[QString()] = QString();
        const QString listed = testing_support::sqlite3_quoted(
            file, QStringLiteral("SELECT m.name, json_group_object(p.name, p.type) FROM sqlite_master m, "
                                 "pragma_table_info(m.name) p WHERE m.type = 'table' GROUP BY m.name"));
        for (const QString& l : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const auto m = pair(l);
            if (!m)
                continue;
            const QJsonObject types = QJsonDocument::fromJson(m->second.toUtf8()).object();
            for (auto t = types.begin(); t != types.end(); ++t) {
                const QString d = t.value().toString().toUpper();
                static const QRegularExpression number(QStringLiteral("INT|LONG|SHORT|BYTE|DOUBLE|SINGLE|REAL|FLOAT|NUMERIC|DECIMAL"));
                QString kind;
                if (d.contains(QLatin1String("CURRENCY")) || d.contains(QLatin1String("MONEY")))
                    kind = QStringLiteral("amount");
                else if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
                    kind = QStringLiteral("date");
                else if (!d.contains(QLatin1String("BIT")) && !d.contains(QLatin1String("BOOL")) && !d.contains(QLatin1String("YESNO")) &&
                         !d.contains(QLatin1String("TEXT")) && !d.contains(QLatin1String("CHAR")) && !d.contains(QLatin1String("CLOB")) &&
                         !d.contains(QLatin1String("MEMO")) && number.match(d).hasMatch())
                    kind = QStringLiteral("number");
                known[m->first + QLatin1Char('.') + t.key()] = kind;
            }
        }
    }
    const auto k = known.find(column);
    return k == known.end() ? QString() : k->second;
}

// The kind of a box that showed `shown` and whose change stored `got`
// (or was refused, the window telling `told`): what the program showed in
// it, a date (day/month/year), an amount (two places after the point) or a
// whole number; else what its refusal named (a date, an amount, a
// number); else what its change stored, in the form of a date or an
// amount; else the kind of the columns
// the change stored where each holds a date, an amount or a number (an
// amount before a number before a date, a date stamped beside a save being
// the least); "" where it changed a text.
QString typed_kind(const QString& file, const std::vector<Change>& got, const QString& shown, const QStringList& told)
{
    static const QRegularExpression date(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{2,4}$"));
    static const QRegularExpression amount(QStringLiteral("^-?\\$?-?[\\d,]*\\.\\d\\d$"));
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    const QString t = shown.trimmed();
    if (date.match(t).hasMatch())
        return QStringLiteral("date");
    if (amount.match(t).hasMatch())
        return QStringLiteral("amount");
    if (number.match(t).hasMatch())
        return QStringLiteral("number");
    const QString refusal = told.join(QLatin1Char(' '));
    for (const char* kind : {"date", "amount", "number"})
        if (refusal.contains(QLatin1String(kind), Qt::CaseInsensitive))
            return QString::fromLatin1(kind);
    for (const Change& ch : got) {
        if (ch.column.isEmpty() || !ch.now.startsWith(QLatin1Char('\'')))
            continue;
        const QString now = ch.now.mid(1).chopped(1).trimmed();
        if (date.match(now).hasMatch())
            return QStringLiteral("date");
        if (amount.match(now).hasMatch())
            return QStringLiteral("amount");
    }
    static const QStringList rank{QStringLiteral("date"), QStringLiteral("number"), QStringLiteral("amount")};
    QString kind;
    for (const Change& ch : got) {
        if (ch.column.isEmpty() || ch.table == QLatin1String("(error)"))
            continue;
        const QString k = column_kind(file, ch.column_name());
        if (k.isEmpty())
            return QString();
        if (rank.indexOf(k) > rank.indexOf(kind))
            kind = k;
    }
    return kind;
}

// Passes through the box as a user does: clicked into (a combo box that
// opens its list on a click reached by Tab), then left with Tab (a box
// that types a tab left by a click into another box).
void pass_through(QWidget* root, QWidget* box)
{
    box->window()->activateWindow();
    auto* combo = qobject_cast<QComboBox*>(box);
    if (combo && !combo->isEditable())
        box->setFocus(Qt::TabFocusReason);
    else
        QTest::mouseClick(combo ? combo->lineEdit() : box, Qt::LeftButton, Qt::NoModifier,
                          QPoint(std::min(8, box->width() / 2), box->height() / 2));
    QApplication::processEvents();
    QWidget* at = QApplication::focusWidget();
    if (!at)
        at = box;
    if (!types_tab(at)) {
        QTest::keyClick(at, Qt::Key_Tab);
    } else {
        for (QWidget* other : root->findChildren<QWidget*>())
            if (other != at && tabbed_box(root, other) && !types_tab(other) && !qobject_cast<QComboBox*>(other)) {
                QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(4, other->height() / 2));
                break;
            }
    }
    QApplication::processEvents();
}

void UntouchedSave::one_at_a_time(const Case& c)
{
    using Kind = Control::Kind;
    struct Entry {
        QString id;
        Kind kind;
        int col = -1;   // a grid's cell: its column
        // Its row: the grid's first that takes an edit (-1), or the first
        // empty row after it where that one holds a record.
        int row = -1;
        // A box's length limit in characters (0: none): it is also pasted
        // past it.
        int limit = 0;
    };
    // The records picked, and what each shows, as a first visit finds them.
    std::vector<std::pair<QString, std::vector<Entry>>> found;
    // The boxes of a record whose change stored a date, an amount or a
    // number, and that kind.
    std::vector<std::pair<QString, QString>> typedBoxes;
    std::vector<Change> seen;
    seeded_ = year_ + QStringLiteral(".seeded");
    QFile::remove(seeded_);
    ASSERT_TRUE(QFile::copy(year_, seeded_));
    seededTables_ = last_;
    seededCounter_ = lastCounter_;
    const Snapshot start = last_;
    // A case that goes to a tab page changes the controls of that page: the
    // rest of the window (a student's own boxes beside every page of the
    // students window) is the case's whose records show it without a page.
    QString pageTabs;
    static const QRegularExpression tabStep(QStringLiteral("^(.*)_tab\\d+$"));
    for (const Records& r : c.records)
        for (const QString& step : r.steps)
            if (const auto m = tabStep.match(step); m.hasMatch())
                pageTabs = m.captured(1);
    const auto on_the_page = [&](QWidget* root, QWidget* w) {
        if (pageTabs.isEmpty())
            return true;
        auto* tabs = root->findChild<QTabWidget*>(pageTabs);
        QWidget* page = tabs ? tabs->currentWidget() : nullptr;
        return !page || (w && (w == page || page->isAncestorOf(w)));
    };
    collecting_ = &seen;
    visit(c, QString(), [&](QWidget* root, const QString& record) {
        std::vector<Entry> entries;
        for (const Control& e : testing_support::entries_in(root)) {
            if (!on_the_page(root, e.widget.data()))
                continue;
            auto* g = qobject_cast<ui::FlexGrid*>(e.widget.data());
            if (e.kind != Kind::Cell || !g) {
                entries.push_back({e.id, e.kind, -1, -1, e.kind == Kind::Box ? typing_limit(e.widget) : 0});
                continue;
            }
            // A record's row, and the empty row a new record is typed into.
            std::vector<int> rows{e.index};
            if (row_holds_text(g, e.index))
                for (int row = e.index + 1; row < g->Rows(); ++row)
                    if (!row_holds_text(g, row)) {
                        rows.push_back(row);
                        break;
                    }
            for (const int row : rows)
                for (int col = g->FixedCols(); col < g->Cols(); ++col)
                    if (g->target(row, col).widget && g->ColWidth(col) > 0)
                        entries.push_back({e.id, e.kind, col, row == e.index ? -1 : row});
        }
        for (const Control& t : testing_support::controls_in(root))
            if (t.kind == Kind::Tick && on_the_page(root, t.widget.data()))
                entries.push_back({t.id, t.kind});
        found.emplace_back(record, std::move(entries));
    });
    collecting_ = nullptr;
    judge(c, QStringLiteral("records shown"), false, start, seen);
    QStringList shownRecords;
    for (const auto& [record, entries] : found)
        shownRecords << QStringLiteral("%1 (%2 controls)").arg(record.isEmpty() ? QStringLiteral("the page") : record).arg(entries.size());
    std::cout << "[ table    ] " << c.name << ": " << shownRecords.join(QStringLiteral(", ")).toStdString() << std::endl;
    if (found.empty())
        failed_ << QStringLiteral("one box at a time: no record picked is shown");
    else if (std::all_of(found.begin(), found.end(), [](const auto& f) { return f.second.empty(); }))
        std::cout << "[ table    ] " << c.name << ": the page shows no box, tick or cell to change" << std::endl;
    // The pending rows of this round name the case "one box/<case>".
    const QString name = QStringLiteral("one box/") + QString::fromStdString(c.name);
    for (const auto& [record, entries] : found) {
        // A record of a list shows something to change.
        if (entries.empty() && !record.isEmpty()) {
            const QString where = record + QStringLiteral("/show");
            bool held = false;
            for (const Pending& p : kPending)
                if (*p.cases && !*p.column && matches_whole(p.cases, name) && matches_whole(p.where, where)) {
                    pendingItems_.insert(app_tables::pending_item(p.item, p.what));
                    pendingUsed_.insert(&p);
                    held = true;
                }
            if (!held)
                failed_ << QStringLiteral("one box at a time, %1: the record shows nothing to change").arg(record);
        }
        typedBoxes.clear();
        for (const Entry& e : entries)
            for (const bool change : {false, true}) {
                if (!change && e.kind != Kind::Box && e.kind != Kind::Combo)
                    continue;
                const QString control = e.col < 0    ? e.id
                                        : e.row < 0 ? QStringLiteral("%1[%2]").arg(e.id).arg(e.col)
                                                    : QStringLiteral("%1[empty row,%2]").arg(e.id).arg(e.col);
                const QString where =
                    QStringLiteral("%1/%2/%3").arg(record, control, change ? QStringLiteral("change") : QStringLiteral("Tab"));
                bool held = false;
                for (const Pending& p : kPending)
                    if (*p.cases && !*p.column && matches_whole(p.cases, name) && matches_whole(p.where, where)) {
                        pendingItems_.insert(app_tables::pending_item(p.item, p.what));
                        pendingUsed_.insert(&p);
                        held = true;
                    }
                if (held)
                    continue;
                std::vector<Change> got;
                put_back_seeded();
                const Snapshot before = last_;
                bool reached = false;
                collecting_ = &got;
                Edit edit;
                edit.kind = e.kind;
                qsizetype toldBefore = told_.size();
                visit(c, record, [&](QWidget* root, const QString& at) {
                    const auto entry = testing_support::find_control(root, e.id);
                    if (!entry || !entry->widget)
                        return;
                    reached = true;
                    const int row = e.row < 0 ? entry->index : e.row;
                    edit.shown = value_of(entry->widget, e.kind, row, e.col);
                    toldBefore = told_.size();
                    if (!change)
                        pass_through(root, entry->widget);
                    else if (e.kind == Kind::Cell)
                        testing_support::edit_cell_at(static_cast<ui::FlexGrid*>(entry->widget.data()), row, e.col);
                    else
                        testing_support::press(*entry);
                    QApplication::processEvents();
                    edit.typed = value_of(entry->widget, e.kind, row, e.col);
                    if (auto* box = qobject_cast<QComboBox*>(entry->widget.data()))
                        edit.data = box->currentData().toString();
                    ++pressed_;
                    saves(c, root, at);
                });
                collecting_ = nullptr;
                edit.told = told_.mid(toldBefore);
                if (!reached)
                    failed_ << QStringLiteral("one box at a time, %1: the control is not shown again").arg(where);
                else if (change)
                    ++changedKinds_[e.kind];
                if (reached && change && e.kind == Kind::Box)
                    if (const QString kind = typed_kind(year_, got, edit.shown, edit.told); !kind.isEmpty())
                        typedBoxes.emplace_back(e.id, kind);
                if (!judge(c, where, change, before, got, reached && change ? &edit : nullptr))
                    continue;
                // Nothing stored: the window said why, the control took no
                // edit, or the file holds what was typed already (the
                // window, shown again, shows it); else the typing is
                // dropped without a word.
                // (A place a row of the lists names is not shown again.)
                Outcome outcome = Outcome::Dropped;
                if (!edit.told.isEmpty())
                    outcome = Outcome::Refused;
                else if (edit.typed == edit.shown)
                    outcome = Outcome::NoEdit;
                else if (listed_drop(c, where, edit))
                    outcome = Outcome::Listed;
                else {
                    std::optional<QString> again;
                    std::vector<Change> ignored;
                    collecting_ = &ignored;
                    visit(c, record, [&](QWidget* root, const QString&) {
                        if (const auto entry = testing_support::find_control(root, e.id); entry && entry->widget)
                            again = value_of(entry->widget, e.kind, e.row < 0 ? entry->index : e.row, e.col);
                    });
                    collecting_ = nullptr;
                    if (again && again->trimmed() == edit.typed.trimmed())
                        outcome = Outcome::Equal;
                }
                settle(c, where, outcome, edit);
            }
        for (const Entry& e : entries)
            if (e.limit > 0)
                paste_past(c, record, e.id, name);
        for (const auto& [id, kind] : typedBoxes)
            typed_none(c, record, id, kind, name);
    }
}

// A press of the round that a pending row holds back (its column ""): its
// item noted.
bool UntouchedSave::held_back(const QString& name, const QString& where)
{
    for (const Pending& p : kPending)
        if (*p.cases && !*p.column && matches_whole(p.cases, name) && matches_whole(p.where, where)) {
            pendingItems_.insert(app_tables::pending_item(p.item, p.what));
            pendingUsed_.insert(&p);
            return true;
        }
    return false;
}

// A date, amount or number box given a text that is none, typed as a user
// types it (its text selected, the keys), the page saved: the user is told
// (and what is stored stays), or the text is stored as typed; a value
// stored changed, or the text dropped, without a word fails. Keys the box
// refuses as they are typed are seen refused: what it then holds is judged.
void UntouchedSave::typed_none(const Case& c, const QString& record, const QString& id, const QString& kind, const QString& name)
{
    static const std::map<QString, std::pair<QString, QString>> texts{
        {QStringLiteral("date"), {QStringLiteral("not a date"), QStringLiteral("31/02/2026")}},
        {QStringLiteral("amount"), {QStringLiteral("not an amount"), QStringLiteral("about 20")}},
        {QStringLiteral("number"), {QStringLiteral("not a number"), QStringLiteral("3O1")}},
    };
    const auto& [called, text] = texts.at(kind);
    const QString where = QStringLiteral("%1/%2/%3/change").arg(record, id, called);
    if (held_back(name, where))
        return;
    std::vector<Change> got;
    put_back_seeded();
    const Snapshot before = last_;
    bool reached = false;
    Edit edit;
    QString after;   // the box as the page is saved
    qsizetype toldBefore = told_.size();
    collecting_ = &got;
    visit(c, record, [&](QWidget* root, const QString& at) {
        const auto entry = testing_support::find_control(root, id);
        auto* box = entry && entry->widget ? qobject_cast<QLineEdit*>(entry->widget.data()) : nullptr;
        if (!box)
            return;
        reached = true;
        edit.shown = box->text();
        toldBefore = told_.size();
        box->window()->activateWindow();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, box->width() / 2), box->height() / 2));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QApplication::processEvents();
        edit.typed = box->text();
        ++pressed_;
        saves(c, root, at);
        if (box)
            after = box->text();
    });
    collecting_ = nullptr;
    edit.told = told_.mid(toldBefore);
    if (!reached) {
        failed_ << QStringLiteral("one box at a time, %1: the box is not shown again").arg(where);
        return;
    }
    ++noneBoxes_[kind];
    std::cout << "[ not a value ] " << c.name << ", " << where.toStdString() << ": " << shown_text(edit.shown).toStdString()
              << " -> " << shown_text(edit.typed).toStdString() << ", the box then " << shown_text(after).toStdString()
              << (edit.told.isEmpty() ? QString() : QStringLiteral("; told: ") + edit.told.join(QStringLiteral(" | "))).toStdString()
              << std::endl;
    // A value stored other than the box's text fails here, named.
    if (!judge(c, where, true, before, got, &edit) || !edit.told.isEmpty())
        return;
    if (edit.typed != edit.shown)
        failed_ << QStringLiteral("one box at a time, %1: %2 was typed (it showed %3), and nothing was stored nor told")
                       .arg(where, shown_text(edit.typed), shown_text(edit.shown));
}

// A box with a length limit pasted past it as a user pastes (its text
// selected, Ctrl+V), the page saved: the user is told that the text was
// cut (or the box's own rule refuses the paste whole, and nothing
// changes); what the save stores is judged as a change of the box alone.
void UntouchedSave::paste_past(const Case& c, const QString& record, const QString& id, const QString& name)
{
    // A change as another (the by-design rows of a change name it too).
    const QString where = QStringLiteral("%1/%2/paste/change").arg(record, id);
    if (held_back(name, where))
        return;
    std::vector<Change> got;
    put_back_seeded();
    const Snapshot before = last_;
    bool reached = false;
    qsizetype pasted = 0;
    Edit edit;
    qsizetype toldBefore = told_.size();
    collecting_ = &got;
    visit(c, record, [&](QWidget* root, const QString& at) {
        const auto entry = testing_support::find_control(root, id);
        QLineEdit* box = entry && entry->widget ? qobject_cast<QLineEdit*>(entry->widget.data()) : nullptr;
        if (auto* combo = entry && entry->widget ? qobject_cast<QComboBox*>(entry->widget.data()) : nullptr)
            box = combo->lineEdit();
        if (!box)
            return;
        reached = true;
        edit.shown = box->text();
        // Digits, which a number's, a date's and a name's box all take.
        QString text;
        for (int i = 0; text.size() < std::max<qsizetype>(typing_limit(entry->widget), edit.shown.size()) + 26; ++i)
            text += QChar(u'0' + i % 10);
        pasted = text.size();
        QApplication::clipboard()->setText(text);
        toldBefore = told_.size();
        box->window()->activateWindow();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, box->width() / 2), box->height() / 2));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        edit.typed = box->text();
        edit.told = told_.mid(toldBefore);
        ++pressed_;
        saves(c, root, at);
    });
    collecting_ = nullptr;
    if (!reached) {
        failed_ << QStringLiteral("one box at a time, %1: the box is not shown again").arg(where);
        return;
    }
    ++pastedBoxes_;
    judge(c, where, true, before, got, &edit);
    // A paste cut without a word: the box holds less than was pasted, and
    // nothing it said tells so.
    static const QRegularExpression cut(QStringLiteral("holds no more than \\d+ characters"));
    const bool toldCut = std::any_of(edit.told.begin(), edit.told.end(), [](const QString& t) { return cut.match(t).hasMatch(); });
    if (edit.typed != edit.shown && edit.typed.size() < pasted && !toldCut)
        failed_ << QStringLiteral("one box at a time, %1: %2 characters pasted, the box kept %3, and nothing was told")
                       .arg(where)
                       .arg(pasted)
                       .arg(edit.typed.size());
}

// What a visit changed: only the changed control's column of its row
// (nothing where a box was passed through), beside what the by-design list
// names; a row added as a copy of the record shown (saved under a new
// title: a row there was holds the record's name) is judged by the columns
// it holds otherwise than that row.
bool UntouchedSave::judge(const Case& c, const QString& where, bool changed, const Snapshot& before,
                          const std::vector<Change>& found, const Edit* edit)
{
    const QString name = QString::fromStdString(c.name);
    const QString box = QStringLiteral("one box/") + name;
    const QStringList path = where.split(QLatin1Char('/'));
    const QString shown = path.size() > 2 ? path.at(path.size() - 3) : QString();
    std::vector<Change> each;
    for (const Change& ch : found) {
        const QJsonArray added = QJsonDocument::fromJson(ch.now.toUtf8()).array();
        if (ch.column.isEmpty() && ch.was == QLatin1String("(none)") && before.count(ch.table) && !added.isEmpty()) {
            const Table& t = before.at(ch.table);
            std::vector<qsizetype> nearest;
            qint64 copied = 0;
            for (const auto& [rowid, row] : t.rows) {
                if (shown.isEmpty() || !row.contains(QJsonValue(shown)))
                    continue;
                std::vector<qsizetype> differ;
                for (qsizetype i = 0; i < std::max(row.size(), added.size()); ++i)
                    if (row.at(i) != added.at(i) && !(added.at(i).isDouble() && added.at(i).toInteger() == ch.rowid))
                        differ.push_back(i);
                if (!copied || differ.size() < nearest.size()) {
                    nearest = differ;
                    copied = rowid;
                }
            }
            if (copied) {
                const Table& columns = t;
                for (const qsizetype i : nearest)
                    each.push_back({ch.table, i < columns.columns.size() ? columns.columns[i] : QString::number(i), ch.rowid,
                                    shown_value(t.rows.at(copied).at(i)), shown_value(added.at(i))});
                continue;
            }
        }
        each.push_back(ch);
    }
    std::vector<Change> left;
    for (const Change& ch : each) {
        bool listed = false;
        for (const Pending& p : kPending)
            if (*p.cases && *p.column && matches_whole(p.cases, box) && matches_whole(p.where, where) &&
                matches_whole(p.column, ch.column_name()) && matches_whole(p.values, ch.values())) {
                pendingItems_.insert(app_tables::pending_item(p.item, p.what));
                pendingUsed_.insert(&p);
                listed = true;
                break;
            }
        for (const Listed& l : kByDesign)
            if (!listed && *l.cases && matches_whole(l.cases, name) && matches_whole(l.where, where) &&
                matches_whole(l.column, ch.column_name()) && matches_whole(l.values, ch.values()))
                listed = true;
        if (!listed)
            left.push_back(ch);
    }
    // An error reported fails wherever it comes.
    const bool reported = std::any_of(left.begin(), left.end(), [](const Change& ch) { return ch.table == QLatin1String("(error)"); });
    // The change that stores the value typed, in a row of the file; a
    // change the list does not name that stores something else fails.
    const bool stored = edit && std::any_of(each.begin(), each.end(), [&](const Change& ch) { return stores_typed(ch, *edit); });
    if (changed && (edit ? !stored : left.empty()))
        ++storedNothing_;
    if (edit && stored)
        ++outcomes_[Outcome::Stored];
    if (reported || left.size() > (changed ? 1u : 0u))
        for (const Change& ch : left)
            failed_ << QStringLiteral("one box at a time, %1: %2").arg(where, ch.told());
    else if (edit && !stored && !left.empty())
        for (const Change& ch : left)
            failed_ << QStringLiteral("one box at a time, %1: %2, where %3 was typed (it showed %4)")
                           .arg(where, ch.told(), shown_text(edit->typed), shown_text(edit->shown));
    return edit && !stored && left.empty();
}

// A control that stored nothing and told nothing, named by a row of the
// lists (its column "(nothing stored)", its values "<shown> -> <typed>").
bool UntouchedSave::listed_drop(const Case& c, const QString& where, const Edit& edit)
{
    const QString name = QString::fromStdString(c.name);
    const QString values = shown_text(edit.shown) + QStringLiteral(" -> ") + shown_text(edit.typed);
    for (const Pending& p : kPending)
        if (*p.cases && *p.column && matches_whole(p.cases, QStringLiteral("one box/") + name) &&
            matches_whole(p.where, where) && matches_whole(p.column, QStringLiteral("(nothing stored)")) &&
            matches_whole(p.values, values)) {
            pendingItems_.insert(app_tables::pending_item(p.item, p.what));
            pendingUsed_.insert(&p);
            return true;
        }
    for (const Listed& l : kByDesign)
        if (*l.cases && matches_whole(l.cases, name) && matches_whole(l.where, where) &&
            matches_whole(l.column, QStringLiteral("(nothing stored)")) && matches_whole(l.values, values))
            return true;
    return false;
}

// What the edit came to where it stored nothing: counted, and told; one
// dropped without a word (named by no row) fails.
void UntouchedSave::settle(const Case& c, const QString& where, Outcome outcome, const Edit& edit)
{
    const QString values = shown_text(edit.shown) + QStringLiteral(" -> ") + shown_text(edit.typed);
    ++outcomes_[outcome];
    std::cout << "[ stored nothing ] " << c.name << ", " << where.toStdString() << ": " << outcome_name(outcome) << " ("
              << values.toStdString() << (edit.told.isEmpty() ? QString() : QStringLiteral("; told: ") + edit.told.join(QStringLiteral(" | ")))
                                               .toStdString()
              << ")" << std::endl;
    if (outcome == Outcome::Dropped)
        failed_ << QStringLiteral("one box at a time, %1: %2 was typed (it showed %3), and nothing was stored nor told")
                       .arg(where, shown_text(edit.typed), shown_text(edit.shown));
}

// The text a user reads a list's row by: its first cell that holds one.
QString row_label(QAbstractItemView* v, int row)
{
    if (auto* g = qobject_cast<ui::FlexGrid*>(v)) {
        for (int c = g->FixedCols(); c < g->Cols(); ++c)
            if (!g->TextMatrix(row, c).trimmed().isEmpty())
                return g->TextMatrix(row, c).trimmed();
        return QStringLiteral("row %1").arg(row);
    }
    const QString text = v->model()->index(row, 0, v->rootIndex()).data().toString().trimmed();
    return text.isEmpty() ? QStringLiteral("row %1").arg(row) : text;
}

void UntouchedSave::records(const Case& c, QWidget* root, size_t level, const QString& record)
{
    if (level == c.records.size()) {
        if (leaf_)
            leaf_(root, record);
        else
            saves(c, root, record);
        return;
    }
    const Records& here = c.records[level];
    if (!steps(root, here.steps))
        return;
    const QString inside = record.isEmpty() ? QString() : record + QLatin1Char('/');
    if (here.list.isEmpty()) {
        records(c, root, level + 1, record);
        return;
    }
    auto* view = root->findChild<QAbstractItemView*>(here.list);
    if (!view || !view->isVisible()) {
        failed_ << QStringLiteral("round %1, %2: the list %3 is not shown").arg(round_).arg(record, here.list);
        return;
    }
    auto* grid = qobject_cast<ui::FlexGrid*>(view);
    const int first = grid ? grid->FixedRows() : 0;
    const int count = grid ? grid->Rows() : view->model()->rowCount(view->rootIndex());
    // A record of the list before may have none of these (a student
    // without a placement); the case fails where it shows none at all.
    // Changing one box at a time, only the rows picked are visited (the
    // first where none is).
    bool picked = false;
    for (int row = first; row < count; ++row) {
        // The page as the record before left it: back to the list.
        if (row > first && !steps(root, here.steps))
            return;
        QPointer<QAbstractItemView> at = root->findChild<QAbstractItemView*>(here.list);
        if (!at || !at->isVisible())
            break;
        const int rows = grid ? static_cast<ui::FlexGrid*>(at.data())->Rows() : at->model()->rowCount(at->rootIndex());
        if (row >= rows)
            break;
        const QString label = row_label(at, row);
        if (grid && label.startsWith(QStringLiteral("row ")))
            continue;   // a blank row of the grid: no record
        const QString shown = inside + label;
        if (leaf_) {
            if (here.pick.isEmpty() ? picked : !matches_whole(here.pick.toUtf8().constData(), label))
                continue;
            picked = true;
            if (!target_.isEmpty() && target_ != shown && !target_.startsWith(shown + QLatin1Char('/')))
                continue;
        }
        Control click;
        click.kind = Control::Kind::List;
        click.widget = at.data();
        click.index = row;
        click.id = here.list;
        ++shown_;
        QStringList texts;   // what the grid's row shows beside its label
        if (leaf_ && grid && level == 0 && !here.pick.isEmpty())
            for (int col = grid->FixedCols(); col < grid->Cols(); ++col)
                if (const QString t = grid->TextMatrix(row, col).trimmed(); !t.isEmpty() && t != label)
                    texts << t;
        press(c, click, shown + QStringLiteral("/show"));
        // Changing one box at a time, a record picked by name in the
        // window's list shows in its boxes what its row shows (a student
        // chosen shows the student's name), or the boxes changed would be
        // another record's.
        if (!texts.isEmpty()) {
            bool there = false;
            for (QLineEdit* box : root->findChildren<QLineEdit*>())
                there = there || (box->isVisible() && texts.contains(box->text().trimmed()));
            if (!there) {
                const QString where = shown + QStringLiteral("/show");
                const QString name = QStringLiteral("one box/") + QString::fromStdString(c.name);
                bool held = false;
                for (const Pending& p : kPending)
                    if (*p.cases && !*p.column && matches_whole(p.cases, name) && matches_whole(p.where, where)) {
                        pendingItems_.insert(app_tables::pending_item(p.item, p.what));
                        pendingUsed_.insert(&p);
                        held = true;
                    }
                if (!held)
                    failed_ << QStringLiteral("one box at a time, %1: the record chosen is not shown (its row shows %2)")
                                   .arg(where, texts.join(QStringLiteral(", ")));
                continue;
            }
        }
        records(c, root, level + 1, shown);
    }
}

void UntouchedSave::round(const Case& c, int number)
{
    round_ = number;
    const testing_support::WorkWindow* which = testing_support::work_window_named(QString::fromLatin1(c.window));
    ASSERT_TRUE(which) << c.window;
    QWidget* w = testing_support::open_work_window(*which, [this](frmCVMain* m) {
        main_.reset(m);
        m->resize(1366, 700);
        m->show();
        m->activateWindow();
        QApplication::processEvents();
    });
    ASSERT_TRUE(w) << "the " << c.window << " window did not open";
    take_in(c, QStringLiteral("open"));
    if (c.dialog.isEmpty()) {
        // A dialog a press opens that the case does not work in is closed
        // as a user closes it.
        const testing_support::DialogCloser closer;
        if (steps(w, c.steps))
            records(c, w, 0, QString());
    } else {
        // The last step opens the dialog: its records are shown and saved
        // while it is up, then it is closed.
        bool ran = false;
        QTimer finder;
        finder.setInterval(5);
        QObject::connect(&finder, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (ran || !modal || modal->objectName() != c.dialog)
                return;
            ran = true;
            finder.stop();
            {
                testing_support::DialogCloser closer;
                closer.spare(modal);
                records(c, modal, 0, QString());
            }
            testing_support::close_dialog(modal);
        });
        finder.start();
        QStringList before = c.steps;
        const QString opener = before.takeLast();
        if (steps(w, before) && steps(w, {opener}) && !ran)
            failed_ << QStringLiteral("round %1: %2 did not open %3").arg(number).arg(opener, c.dialog);
    }
    QApplication::processEvents();
    main_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    take_in(c, QStringLiteral("closed"));
}

// The round that changes one box at a time is listed first: its cases are
// the longest, and start first.
TEST_P(UntouchedSave, EachBoxChangedAloneChangesItsOwnColumnAlone)
{
    const Case& c = GetParam();
    last_ = snapshot(year_);
    lastCounter_ = change_counter(year_);
    one_at_a_time(c);
    using Kind = Control::Kind;
    const int boxes = changedKinds_[Kind::Box] + changedKinds_[Kind::Combo];
    std::cout << "[ table    ] " << c.name << ": " << boxes << " boxes, " << changedKinds_[Kind::Tick] << " ticks, "
              << changedKinds_[Kind::Cell] << " grid cells changed one at a time (" << storedNothing_
              << " of them stored nothing), " << pastedBoxes_ << " boxes pasted past their limit, " << noneBoxes_["date"]
              << " date, " << noneBoxes_["amount"] << " amount and " << noneBoxes_["number"]
              << " number boxes given a text that is none, " << pressed_
              << " presses" << std::endl;
    std::cout << "[ table    ] " << c.name << ":";
    for (const Outcome o : {Outcome::Stored, Outcome::Refused, Outcome::NoEdit, Outcome::Equal, Outcome::Listed, Outcome::Dropped})
        std::cout << " " << outcomes_[o] << " " << outcome_name(o) << ",";
    std::cout << std::endl;
    pending_rows_matched(QStringLiteral("one box/") + QString::fromStdString(c.name));
    app_tables::end_case(failed_, told_, pendingItems_);
}

TEST_P(UntouchedSave, EveryRecordSavedWithNothingTypedKeepsTheFile)
{
    const Case& c = GetParam();
    last_ = snapshot(year_);
    lastCounter_ = change_counter(year_);
    const QString before = testing_support::sqlite3_dump(year_);
    ASSERT_FALSE(before.isEmpty()) << "the sqlite3 tool dumps nothing";
    round(c, 1);
    const QString afterFirst = testing_support::sqlite3_dump(year_);
    round(c, 2);
    const QString afterSecond = testing_support::sqlite3_dump(year_);
    // What the rows show of the file is the whole of it: a round that
    // changed no row leaves the file's dump as it was.
    if (!changed_[1])
        EXPECT_TRUE(afterFirst == before) << "the file's dump changed where no row did";
    if (!changed_[2])
        EXPECT_TRUE(afterSecond == afterFirst) << "the file's dump changed where no row did";
    std::cout << "[ table    ] " << c.name << ": " << shown_ << " records shown, " << pressed_
              << " presses (two rounds)" << std::endl;
    EXPECT_GT(pressed_, 0) << "the case pressed nothing";
    pending_rows_matched(QString::fromStdString(c.name));
    app_tables::end_case(failed_, told_, pendingItems_);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, UntouchedSave, ::testing::ValuesIn(cases()), case_name);

}  // namespace
