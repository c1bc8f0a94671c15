// Every stored value that more than one place reads, read by each of them.
// A row of the table is one column of the year file: the values a file may
// hold there (each with what it means), and its readers: the window that
// shows it (read through the window, the record chosen as a user chooses
// it), and the reports, forms, lists, merge fields and exports that read it
// (each read through its own function, without a window). The window must
// show what the file means; every other reader must read each value as the
// window shows it, or, where it prints the text itself, as the file holds
// it. A reader that differs fails the row unless readers_table_by_design.inc
// names it with the reason; a listed row that no longer differs fails too.
// The columns are found in the program itself: every column its source names
// in two places or more has a row, or is pending in readers_table_pending.inc.
#include "app/work_window_fixture.h"
#include "app/table_findings.h"

#include "documents/basPrints.h"
#include "documents/basPrints_tec.h"
#include "documents/merge_field_values.h"
#include "imports/progress_list.h"
#include "lists/cvList.h"
#include "lists/frmCVPrints_report.h"
#include "lists/frmCVProgress_figures.h"
#include "lists/medical_contacts.h"
#include "lists/pathway_summaries.h"
#include "lists/reports_analyses.h"
#include "lists/student_details.h"
#include "students/record/student_record.h"
#include "tec/tec_rows.h"
#include "utilities/data_export.h"
#include "utilities/email_lists.h"
#include "store/schema.h"
#include "support/python3.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <map>

// Its own names: the folder's test files are compiled together in batches.
namespace readers_table {
namespace {

// One accepted difference. It applies when all three patterns match whole texts: the row's name,
// the reader's name (or "window" where the window itself departs from the meaning) and the value
// as stored() reads it back. The first entry that matches is the one marked as used, so where two
// entries overlap the later one can end up reported as differing no more.
struct ByDesign {
    const char* column;   // each a regular expression over the whole text
    const char* reader;
    const char* value;    // the stored value as the sqlite3 tool quotes it (NULL for none)
    const char* why;
};
// The test starts each row with no entry used. An entry whose column pattern fits several rows
// must therefore excuse a difference in each of those rows, or it fails the rows where it excuses
// none.
const ByDesign kByDesign[] = {
#include "readers_table_by_design.inc"
};

// A value a file may hold, and what it means in the words the readers are
// compared in ("Yes"/"No"; "Male", "Female", "Other" or "" for none; for a
// text column the text itself).
struct Stored {
    // Its place in the vector decides which record holds it: the value at index 3 goes into the
    // record with key 103 and the name "Case 03". Inserting a value in the middle only shifts the
    // later records, since nothing refers to a key by hand.
    db::Value value;
    // Compared as exact text with what the window reader returns, so it must be in that reader's
    // words: a date as 01/03/2016, a tick as "Yes". A null string and an empty one compare equal
    // in Qt, so either stands for none.
    QString meaning;
};

// The records of a row: record i holds value i.
enum class Records { Students, Placements, Employers, PlacementUnits, CourseUnits };

// Declared ahead because ReadAll takes the fixture, while the fixture's parameter type, ColumnRow,
// already holds ReadAll functions.
class ReadersTable;
// What a reader shows for each record, in the column's words.
using ReadAll = std::function<QStringList(ReadersTable&, int count)>;

// One place that reads the column. Its function must return exactly count texts in record order,
// which the test asserts before comparing. A record the file refused still needs its entry to keep
// the indexes in step, but what stands there is not compared. Where nothing was found, a text such
// as "<no row>" is returned so that it can't pass for an empty value.
struct Reader {
    const char* name;
    ReadAll read;
    bool asStored = false;   // prints the text as stored: compared with the file, not the window
};

// One row of the table and the parameter of one test. The functions in it are run only inside the
// test, after plant() has written the values into the year file.
struct ColumnRow {
    // The column test looks for exactly "Table.Column" here, so a name with more after it, such as
    // "Placement units.Result: taken", does not count as that column's row. By-design column
    // patterns are matched against this text too.
    std::string name;            // "Placements.TPF"
    Records records;
    // Set between brackets in the SQL, so it is the bare column name without the table. plant()
    // also compares it with the columns its records name anyway, such as "Year" or "Start date".
    const char* column;          // as named in the table
    std::vector<Stored> values;
    ReadAll window;              // the window's showing, through the window
    std::vector<Reader> readers;
    // Run last in plant(), so an update here reaches each record planted before it. It is also the
    // place for rows the values point to, such as the doctors behind "Doctor ID".
    QString also;                // statements run after the records are made
};

// Found by GoogleTest through the type's namespace; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const ColumnRow& r, std::ostream* out) { *out << r.name; }

// Keeps the difference between a number and the same digits as text: the integer -1 becomes -1 and
// the text "-1" becomes '-1'. Which of them the file then keeps is up to the column's own type
// rules, which is why stored() reads the value back.
QString sql_literal(const db::Value& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.kind() == db::Value::Kind::Integer)
        return v.text();
    // A quote inside the text is doubled, as SQL requires: O'Brien becomes 'O''Brien'. Left
    // single, it would end the literal early and the insert would fail, so the value would be
    // taken for one the file refuses.
    return QLatin1Char('\'') + v.text().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Padded to two digits because several readers search for the name inside a longer text: "Case 1"
// would also be found in "Case 12", while "Case 01" is not. This holds for up to 100 values in a
// row.
QString case_name(int i) { return QStringLiteral("Case %1").arg(i, 2, 10, QLatin1Char('0')); }

const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");
QString yes_no(bool b) { return b ? kYes : kNo; }

// The values a yes/no column may hold.
std::vector<Stored> yes_no_values()
{
    // Here anything that is neither blank, "0" nor "N" means yes, so "2" and both forms of -1 do.
    // The text and the integer -1 are separate values because a reader may compare text where
    // another compares numbers. An empty text and NULL both mean no, not a third state.
    return {{db::Value("1"), kYes},       {db::Value("0"), kNo},  {db::Value("Y"), kYes},
            {db::Value("N"), kNo},        {db::Value("Yes"), kYes}, {db::Value("True"), kYes},
            {db::Value("-1"), kYes},      {db::Value(qint64(-1)), kYes}, {db::Value("2"), kYes},
            {db::Value("y"), kYes},       {db::Value(""), kNo},   {db::Value(), kNo}};
}

std::vector<Stored> gender_values()
{
    // Whole words, single letters and lower case should come to the same meaning. "Other" is kept
    // as a meaning of its own although the window reader looks at two option buttons only, Male
    // and Female, and gives an empty text when neither is chosen. Empty and NULL both mean none.
    return {{db::Value("Male"), QStringLiteral("Male")},   {db::Value("M"), QStringLiteral("Male")},
            {db::Value("male"), QStringLiteral("Male")},   {db::Value("Female"), QStringLiteral("Female")},
            {db::Value("F"), QStringLiteral("Female")},    {db::Value("f"), QStringLiteral("Female")},
            {db::Value("Other"), QStringLiteral("Other")}, {db::Value(""), QString()},
            {db::Value(), QString()}};
}

// A name as stored, in other letter cases and with its macron as a letter
// and a joining mark.
std::vector<Stored> name_values()
{
    // The second name spells the long a as a plain letter followed by U+0304, so it has six
    // characters where the first has five. Texts are compared character by character, so a reader
    // that joined the two, changed the letter case or mishandled the quote in O'Brien would
    // differ.
    const QStringList names{QStringLiteral("Ngāta"), QStringLiteral("Nga\u0304ta"), QStringLiteral("NGĀTA"),
                            QStringLiteral("ngāta"), QStringLiteral("O'Brien"), QStringLiteral("Te Rangi-Walker")};
    std::vector<Stored> v;
    for (const QString& n : names)
        v.push_back({db::Value(n), n});
    return v;
}

// The fixture of one row. plant() writes the records and must run before anything else here; the
// through_ functions read the window, and the others call the reports, exports and fields
// directly. All of them return their texts in record order. The year file and the students window
// are shared by the readers of a row, so a reader that changes the file has to leave the column
// under test as it was.
class ReadersTable : public app_testing::WorkWindowTest, public ::testing::WithParamInterface<ColumnRow> {
public:
    using WorkWindowTest::open;
    using WorkWindowTest::seed;
    // Also used by the reader functions, which are outside the class and get the fixture as an
    // argument.
    const ColumnRow& row() const { return GetParam(); }

    // The records, value i in record i: students "Case i" (key 100 + i),
    // each with a placement the TEC report takes; or the placements
    // "Case i" of one student; or employers "Case i"; or one standard
    // (24100, key 100 + i) of each student's placement.
    void plant()
    {
        // Each placement planted below points to employer 1, so it has to exist in every kind of
        // row. The records of an Employers row start at key 100 and do not collide with it.
        QString s = QStringLiteral("insert into [Employers] ([ID], [Employer], [Current]) values (1, 'Acme Cafe', -1);");
        const ColumnRow& r = row();
        const int n = int(r.values.size());
        // Builds the insert of one placement, with the column under test added to the usual ones.
        // The title is also written as the employment outcome, which is where tec_rows() finds out
        // whose row it is. The employer, the area of study, the pathway and the 2016 dates are
        // part of what the reports are later asked for.
        const auto placement = [](int key, int student, const QString& title, const QString& column,
                                  const QString& value) {
            // The insert already names this column. Adding it a second time would name it twice,
            // so for "Start date" the value replaces the usual date instead of being appended.
            const bool start = column == QLatin1String("Start date");
            const bool own = column.isEmpty() || start;   // a column the record names anyway
            // The two numeric arg calls fill %1 and %2, then the four texts go into %3 to %6 in
            // one pass: title, extra column, extra value, start date. With column TPF and value
            // 'Y' the insert ends in "..., 'Case 03', 'Y')"; with no extra column both pieces are
            // empty and the two lists stay equally long.
            return QStringLiteral("insert into [Placements] ([ID], [Student ID], [Employer ID], [Title], [Area of Study], "
                                  "[Start date], [End date], [Pathway], [Outcome-Employment]%4) values (%1, %2, 1, "
                                  "'%3', 'Retail Trade', %6, '30/06/2016', 'Service Industries', '%3'%5);")
                .arg(key)
                .arg(student)
                .arg(title, own ? QString() : QStringLiteral(", [%1]").arg(column),
                     own ? QString() : QStringLiteral(", ") + value, start ? value : QStringLiteral("'01/03/2016'"));
        };
        // Builds the insert of one student. The first names carry the "Case i" text by which the
        // grid, the export and the printed lists are matched to a record, so "First names" itself
        // could not be a column under test without another mark.
        const auto student = [](int key, const QString& first, const QString& column, const QString& value) {
            const bool family = column == QLatin1String("Family name");
            const bool year = column == QLatin1String("Year");
            const bool dob = column == QLatin1String("DoB");
            // Family name, year and date of birth are named in the insert in any case; for these
            // the value takes the usual one's place. For any other column a name and a value are
            // appended together.
            const bool own = column.isEmpty() || family || year || dob;   // a column the record names anyway
            // Each arg call fills the lowest numbers still left: the key goes to %1, the next
            // three texts to %2 to %4, the number to %5 and the last three to %6 to %8. Key 103
            // with Gender 'M' gives values (103, 'Reader', 'Case 03', '12', '1103', '01/02/2000',
            // 'M'). A family name is scanned again by the later calls, so it must not contain a
            // percent sign followed by a digit.
            return QStringLiteral("insert into [Students] ([ID], [Family name], [First names], [Year], [NSN], [DoB]%4) "
                                  "values (%1, %2, '%3', %7, '%5', %8%6);")
                .arg(key)
                .arg(family ? value : QStringLiteral("'Reader'"), first,
                     own ? QString() : QStringLiteral(", [%1]").arg(column))
                .arg(1000 + key)
                .arg(own ? QString() : QStringLiteral(", ") + value, year ? value : QStringLiteral("'12'"),
                     dob ? value : QStringLiteral("'01/02/2000'"));
        };
        const QString column = QString::fromUtf8(r.column);
        // The one student that all placements of such a row belong to. The window reader finds her
        // by the name Aroha, and merge_field() by key 1.
        if (r.records == Records::Placements)
            s += student(1, QStringLiteral("Aroha"), {}, {});
        // The course that each planted student course and course unit refers to by key 1.
        if (r.records == Records::CourseUnits)
            s += QStringLiteral("insert into [Courses] ([ID], [Course]) values (1, 'Barista');");
        seed(s);
        // Each record written on its own: a value the file refuses (a
        // column's size or its need of a value) is no value a file holds.
        refused_.assign(size_t(n), false);
        // The loop goes on after a refused value, so the others are still tested. The refused one
        // keeps its index, and its record is passed over by the comparisons.
        for (int i = 0; i < n; ++i) {
            const QString value = sql_literal(r.values[size_t(i)].value);
            QString record;
            switch (r.records) {
            case Records::Students:
                // The student and her placement share one key, 100 + i. Reports that start from a
                // placement and fields that start from a student then reach the same record
                // without a lookup.
                record = student(100 + i, case_name(i), column, value) + placement(100 + i, 100 + i, case_name(i), {}, {});
                break;
            case Records::Placements: record = placement(100 + i, 1, case_name(i), column, value); break;
            case Records::PlacementUnits:
            case Records::CourseUnits: {
                // A level 2 standard of 4 credits, achieved, on the student's
                // placement or course, but for the column of the row.
                const bool course = r.records == Records::CourseUnits;
                // The names and values of the unit's columns, built in step so that the column
                // under test is written exactly once: it is left out of the usual pairs and added
                // at the end with the row's value.
                QStringList names, values;
                for (const auto& [name, fixed] :
                     {std::pair{"Unit", course ? "'24200'" : "'24100'"}, std::pair{"Version", "'1'"},
                      std::pair{"Title", "'Reading'"}, std::pair{"Level", "'2'"}, std::pair{"Credits", "'4'"},
                      std::pair{"Result", "'A'"}})
                    if (column != QLatin1String(name)) {
                        // Both lists grow inside the same condition; adding to one alone would
                        // shift each later value into the wrong column.
                        names << QStringLiteral("[%1]").arg(QLatin1String(name));
                        values << QLatin1String(fixed);
                    }
                names << QStringLiteral("[%1]").arg(column);
                values << value;
                // The student and placement are made for a course unit too, so the student looks
                // the same in both kinds of row and only the table that holds the standard
                // differs.
                record = student(100 + i, case_name(i), {}, {}) + placement(100 + i, 100 + i, case_name(i), {}, {});
                if (course)
                    record += QStringLiteral("insert into [Student courses] ([ID], [Student ID], [Course ID], "
                                             "[Start date]) values (%1, %1, 1, '01/03/2016');")
                                  .arg(100 + i);
                // The course is course 1; the placement is the student's own.
                record += QStringLiteral("insert into [%1] ([ID], [Student ID], %2, %3) values (%4, %4, %5, %6);")
                              .arg(course ? QStringLiteral("Student course units") : QStringLiteral("Placement units"),
                                   course ? QStringLiteral("[Course ID]") : QStringLiteral("[Placement ID]"),
                                   names.join(QStringLiteral(", ")))
                              .arg(100 + i)
                              .arg(course ? 1 : 100 + i)
                              .arg(values.join(QStringLiteral(", ")));
                break;
            }
            case Records::Employers:
                record = QStringLiteral("insert into [Employers] ([ID], [Employer], [Email], [%1]) values (%2, '%3', "
                                        "'case%2@example.com', %4);")
                             .arg(column)
                             .arg(100 + i)
                             .arg(case_name(i), value);
                break;
            }
            // One run and one transaction for each record, because a record can be up to four
            // inserts that belong together. Put in a single script, one refused value could take
            // the other records with it.
            const auto run = testing_support::sqlite3_run(year_, (QStringLiteral("begin;") + record + QStringLiteral("commit;")).toUtf8());
            // A failing exit code is read as "the file does not take this value", whatever the
            // cause. A mistake in the SQL above would show up the same way, which is why the test
            // prints the refused values of each row.
            refused_[size_t(i)] = run.exit_code != 0;
        }
        // Comes after the loop on purpose: an update run earlier would find no records to change.
        if (!r.also.isEmpty())
            seed(r.also);
    }
    // Valid only after plant(), which sizes the vector, and only for an index below the number of
    // values.
    bool refused(int i) const { return refused_[size_t(i)]; }

    // The students window, each record chosen in turn as a user chooses it
    // (for a placement: its student, the Placements tab, the placement),
    // and `look` read from the window.
    QStringList through_students_window(int count, const std::function<QString(QWidget*)>& look)
    {
        // An early return leaves this list shorter than count. The test's size check then stops
        // the row with "the window was not read" instead of comparing texts that were never read.
        QStringList out;
        QWidget* w = students_window();
        if (!w)
            return out;
        // In a Placements row the records are placements of one student, so she is chosen and her
        // tab opened once, before the loop. In other rows each record is a student and is chosen
        // directly from the students grid.
        const bool placements = row().records == Records::Placements;
        if (placements && (!click_entry(w, QStringLiteral("vsfpickkids"), QStringLiteral("Aroha")) ||
                           !press(w, QStringLiteral("vsiStudent_tab1"))))
            return out;
        for (int i = 0; i < count; ++i) {
            // There is no such record to click. The empty text only keeps the following records at
            // their own index.
            if (refused(i)) {
                out << QString();
                continue;
            }
            const QString list = placements ? QStringLiteral("vsfPlacements") : QStringLiteral("vsfpickkids");
            // Done before the click because a long list can have the entry outside the visible
            // part of the grid.
            scroll_to(w, list, case_name(i));
            const bool chosen = click_entry(w, list, case_name(i));
            // A failed click must not go on to look(): the window would still show the record
            // chosen before, and its value would be taken for this record's.
            out << (chosen ? look(w) : QStringLiteral("<not chosen>"));
        }
        return out;
    }
    // The students window, opened once from the main window.
    QWidget* students_window()
    {
        // Opening is put off until a reader asks, so the window comes up after plant() has written
        // the records. The readers of one row share it, and those that need the students grid find
        // it already open.
        if (!students_)
            students_ = open("students");
        return students_;
    }
    // Null until students_window() has opened it, and still null if that failed, in which case the
    // next call tries again.
    QWidget* students_ = nullptr;

    // The grid scrolled to the row showing that text, as a user scrolls to
    // it before clicking it.
    static void scroll_to(QWidget* w, const QString& list, const QString& text)
    {
        auto* g = w->findChild<ui::FlexGrid*>(list);
        // With no such grid the start is 0 and the condition stops at once. Fixed rows are skipped
        // as headings. The comparison is with the whole cell, and the first match ends the search;
        // without a match the grid stays where it is.
        for (int r = g ? g->FixedRows() : 0; g && r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c)
                if (g->TextMatrix(r, c) == text) {
                    g->scrollTo(g->model()->index(r, c));
                    // Lets the grid carry out the scroll before the caller clicks, since the click
                    // depends on where the row now lies.
                    QApplication::processEvents();
                    return;
                }
    }
    QStringList through_employers_page(int count, const std::function<QString(QWidget*)>& look)
    {
        // As with the students window, an empty list from here makes the size check fail when the
        // page did not open.
        QStringList out;
        // Opens the configuration page on each call, unlike the students window; a row has only
        // its window reader coming here.
        QWidget* w = open("configuration", {QStringLiteral("vsiConfig_tab1"), QStringLiteral("lstPopups")});
        if (!w)
            return out;
        // Each entry either takes a placeholder or clicks the employer and reads the page at once,
        // because the next click replaces what the page shows.
        for (int i = 0; i < count; ++i)
            out << (refused(i) ? QString()
                    : click_entry(w, QStringLiteral("lstEmployers"), case_name(i)) ? look(w)
                                                                                   : QStringLiteral("<not chosen>"));
        return out;
    }

    // The TEC report's rows by their placement ("Case i" in the employment
    // outcome), each row's fields without their quotes; and its progress list.
    std::map<QString, QStringList> tec_rows(QStringList* progress = nullptr)
    {
        imports::ProgressList list;
        // The year and the date are constants that suit the planted placements, which run from
        // 01/03/2016 to 30/06/2016. The date is passed in, so the result does not change with the
        // day the test is run.
        const tec::ReportRun run = tec::report_rows(list, QStringLiteral("Hamilton City"), 2016, QDate(2016, 9, 14));
        // Only the transfer list reader asks for the progress lines; the other callers leave the
        // pointer null.
        if (progress)
            *progress = list.lines();
        std::map<QString, QStringList> rows;
        for (const QString& line : run.rows.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            QStringList fields;
            // Takes off the first and the last character, which are the quotes round each field: a
            // quoted Yes has five characters, and mid(1, 3) leaves Yes. An empty quoted field has
            // two and becomes an empty text.
            for (const QString& f : line.split(QLatin1Char('\t')))
                fields << f.mid(1, f.size() - 2);
            // Field 15, counted from 0, is the employment outcome, where plant() wrote the
            // placement's "Case i". A row with fewer fields lands under an empty key, which no
            // record asks for.
            rows[fields.value(15)] = fields;
        }
        return rows;
    }
    // Runs the report once and picks one field, counted from 0, for each record. The words
    // function turns the report's codes into the column's words, so that the comparison itself
    // stays plain text.
    QStringList tec_field(int count, int field, const std::function<QString(const QString&)>& words)
    {
        const auto rows = tec_rows();
        QStringList out;
        for (int i = 0; i < count; ++i) {
            const auto it = rows.find(case_name(i));
            // A missing row is told apart from an empty field. For most columns a missing row is a
            // difference; the readers of the start date and the date of birth turn it into an
            // empty text themselves.
            out << (it == rows.end() ? QStringLiteral("<no row>") : words(it->second.value(field)));
        }
        return out;
    }

    // The data export of each record's field `code`, the records told apart
    // by their "Case i" in field `key`; the file read with Python's csv.
    QStringList exported(int count, bool employers, int key, int code)
    {
        utilities::ExportRun run;
        const auto& catalogue = employers ? utilities::employers_catalogue() : utilities::students_catalogue();
        // The outer loop runs over the two codes, not over the catalogue, so the key column always
        // comes first in the export, wherever it is in the catalogue. The reading below relies on
        // that order.
        for (int c : {key, code})
            for (const utilities::ExportField& f : catalogue)
                if (f.code == c)
                    run.fields.push_back(f);
        run.employers = employers;
        run.quoted = true;
        // Written under the test's own path; each call writes the same name again.
        run.path = path(QStringLiteral("readers.csv"));
        utilities::write_export(run);
        QProcess py;
        // An independent csv reader undoes the quoting, so the test does not repeat the export's
        // own rules. Fields are joined with the control character 0x1f because commas and spaces
        // occur in the values, as in "Te Āti Awa, Ngāti Raukawa".
        py.start(testing_support::python3(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
                                 "    print('\\x1f'.join(r))"),
                  run.path});
        // Waits for one minute at most. If Python did not start or gave nothing, no line is found
        // and the records come out as "<not exported>", which fails the reader.
        py.waitForFinished(60000);
        std::map<QString, QString> byCase;
        for (const QString& line : QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QChar(0x1f));
            // Lines with other than two fields are passed over, such as the empty one after the
            // last line break. A heading line does no harm: its first field is no record's name
            // and is never asked for.
            if (f.size() == 2)
                byCase[f[0]] = f[1];
        }
        QStringList out;
        for (int i = 0; i < count; ++i) {
            const auto it = byCase.find(case_name(i));
            out << (refused(i) ? QString() : it == byCase.end() ? QStringLiteral("<not exported>") : it->second);
        }
        return out;
    }

    // What a printed list shows of each record: the list walked in the order
    // it prints, a text naming "Case i" starting that record's part, and
    // `cell` taking the value from a table row of it (nullopt: not this row).
    // With `first`, a record's first such row stands (a list's closing
    // totals after its last record are not that record's).
    QStringList printed(int count, const print::Document& doc,
                        const std::function<std::optional<QString>(const QStringList&)>& cell, bool first = false)
    {
        // Values are collected by name because the list decides its own order; they are put back
        // into record order at the end.
        std::map<QString, QString> byCase;
        QString current;
        // Sets the record that the following rows belong to. It stays in force over rows and pages
        // until another name is printed, so a value may be several rows after the name.
        const auto names = [&](const QString& text) {
            for (int i = 0; i < count; ++i)
                if (text.contains(case_name(i)))
                    current = case_name(i);
        };
        for (const print::Page& p : doc.pages())
            for (const print::Op& op : p.ops) {
                if (const auto* t = std::get_if<print::TextOp>(&op))
                    names(t->text);
                // Rows marked as continued are passed over, so the rest of a row carried on to
                // another page is neither searched for a name nor offered to the cell function.
                if (const auto* r = std::get_if<print::TableRowOp>(&op); r && !r->continued) {
                    const QStringList cells(r->cells.begin(), r->cells.end());
                    // The names are looked for before the value is taken, so a row that holds both
                    // gives its value to its own record and not to the one before. The line break
                    // keeps the texts of neighbouring cells from running together into a name.
                    names(cells.join(QLatin1Char('\n')));
                    // Nothing counts before the first name has been seen. Without first, a later
                    // matching row of the same record replaces an earlier one.
                    if (const auto v = cell(cells); v && !current.isEmpty() && !(first && byCase.count(current)))
                        byCase[current] = *v;
                }
            }
        QStringList out;
        for (int i = 0; i < count; ++i) {
            const auto it = byCase.find(case_name(i));
            out << (refused(i) ? QString() : it == byCase.end() ? QStringLiteral("<not printed>") : it->second);
        }
        return out;
    }
    // The students' details list, basic information only or with another
    // of its choices.
    QStringList student_details(int count, const std::function<std::optional<QString>(const QStringList&)>& cell,
                                int state = lists::sdPersonal)
    {
        lists::Report r;
        lists::start_report(r);
        // Made from the report's own format, heading and started state, so it has to follow
        // start_report().
        lists::StudentDetailsOptions options{r.sTableformat, r.sTablehead, r.bDocstarted, QStringLiteral("2016"), {}};
        basCV::DbJob job(QStringLiteral("Readers"));
        lists::print_student_details(r.vsp1, job.db(), state, options);
        r.vsp1.EndDoc();
        // With the basic information alone the last matching row stands; with any other choice the
        // first does, because those lists can end in totals that would otherwise replace the last
        // record's value.
        return printed(count, r.vsp1, cell, state != lists::sdPersonal);
    }
    // The medical contacts and details list.
    QStringList medical_list(int count, const std::function<std::optional<QString>(const QStringList&)>& cell)
    {
        lists::Report r;
        lists::start_report(r);
        basCV::DbJob job(QStringLiteral("Readers"));
        lists::print_medical_contacts(r, job.db(), true);
        // The document is ended before its pages are walked, as for each printed reader here.
        r.vsp1.EndDoc();
        return printed(count, r.vsp1, cell);
    }

    // A merge field of record i as a letter, a form or a list prints it.
    QString merge_field(int i, const std::function<QString(documents::fields::Rows&)>& field)
    {
        basCV::DbJob job(QStringLiteral("Readers"));
        const bool placements = row().records == Records::Placements;
        // The student is Aroha, key 1, in a Placements row and 100 + i in the others. The
        // placement is 100 + i in both, because plant() gives student 100 + i the placement with
        // her own key.
        documents::fields::Rows rows(job.db(), placements ? 1 : 100 + i, placements ? 100 + i : 100 + i, 0);
        return field(rows);
    }
    QStringList merge_fields(int count, const std::function<QString(documents::fields::Rows&)>& field)
    {
        QStringList out;
        // Opens the rows anew for each record, so nothing kept for one student can answer for the
        // next.
        for (int i = 0; i < count; ++i)
            out << (refused(i) ? QString() : merge_field(i, field));
        return out;
    }

    // The stored value of record i as the sqlite3 tool reads it.
    std::vector<bool> refused_;

    // Reads the value back from the file instead of taking it from the row, because a column may
    // keep another form than was written, for example '1' as the number 1. Failure messages and
    // by-design patterns go by this form.
    QString stored(int i) const
    {
        const ColumnRow& r = row();
        const char* table = r.records == Records::Students         ? "Students"
                            : r.records == Records::Placements     ? "Placements"
                            : r.records == Records::PlacementUnits ? "Placement units"
                            : r.records == Records::CourseUnits    ? "Student course units"
                                                                   : "Employers";
        // Key 100 + i is the record's ID in each of the five tables, so one query serves them all.
        return read(QStringLiteral("select [%1] from [%2] where ID = %3")
                        .arg(QString::fromUtf8(r.column), QString::fromLatin1(table))
                        .arg(100 + i));
    }
};

// The words of a choice of option buttons: the text of the one chosen, ""
// for none.
QString chosen_option(QWidget* w, const QStringList& ids, const QStringList& words)
{
    // The two lists run side by side, so words needs an entry for each id. The first button that
    // is checked decides.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        auto* b = w->findChild<QAbstractButton*>(ids[i]);
        // Names the control that was not found. After a renaming the row then fails with that name
        // instead of showing an empty choice.
        if (!b)
            return QStringLiteral("<no %1>").arg(ids[i]);
        if (b->isChecked())
            return words[i];
    }
    return QString();
}
QString ticked(QWidget* w, const QString& id)
{
    auto* b = w->findChild<QAbstractButton*>(id);
    // A missing box gives a text that is neither "Yes" nor "No", so it cannot be mistaken for an
    // unticked one.
    return b ? yes_no(b->isChecked()) : QStringLiteral("<no %1>").arg(id);
}
QString box_text(QWidget* w, const QString& id)
{
    // The same reader serves both kinds of box: the combo box is tried first, then the line edit.
    // The text is returned as it stands, without trimming, so stray blanks count as a difference.
    if (auto* c = w->findChild<QComboBox*>(id))
        return c->currentText();
    if (auto* l = w->findChild<QLineEdit*>(id))
        return l->text();
    return QStringLiteral("<no %1>").arg(id);
}

// The value after `label` on a line of a printed cell.
std::optional<QString> after(const QStringList& cells, const QString& label)
{
    // A cell can hold several lines, parted by returns, line feeds or both. The label must begin
    // the line and includes its closing blank, as nothing is trimmed: "Tetanus? : Yes" with the
    // label "Tetanus? : " gives "Yes". A label with nothing after it gives an empty value, while
    // no label at all gives nullopt, meaning that the row is not the one wanted.
    for (const QString& c : cells)
        for (const QString& line : c.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            if (line.startsWith(label))
                return line.mid(label.size());
    return std::nullopt;
}

// Every text a document prints, one piece a line.
QString document_text(const print::Document& doc)
{
    QStringList out;
    for (const print::Page& p : doc.pages())
        for (const print::Op& op : p.ops) {
            if (const auto* t = std::get_if<print::TextOp>(&op))
                out << t->text;
            else if (const auto* c = std::get_if<print::CaptionOp>(&op))
                out << c->text;
            else if (const auto* r = std::get_if<print::TableRowOp>(&op))
                out << QStringList(r->cells.begin(), r->cells.end());
        }
    return out.join(QLatin1Char('\n'));
}

const QString kMale = QStringLiteral("Male");
const QString kFemale = QStringLiteral("Female");

// Readers of a student's standards that several rows share.
// The student's standards block: the figure after `label`, or whether it is above 0.
Reader standards_block(const char* name, const char* label, bool yesNo)
{
    // The label is copied into the function, which is called long after this one has returned. It
    // becomes part of a regular expression unescaped, so it must contain no special characters;
    // the labels in use are words and blanks.
    return {name, [label = QString::fromLatin1(label), yesNo](ReadersTable&, int n) {
                QStringList out;
                for (int i = 0; i < n; ++i) {
                    print::Document doc;
                    doc.StartDoc();
                    basPrints::print_all_standards(100 + i, doc, false);
                    doc.EndDoc();
                    // The figure ends at the first blank or line break: "Available credits : 12"
                    // gives "12". The first place in the document that fits is the one used.
                    const auto m = QRegularExpression(label + QStringLiteral(" : (\\S+)")).match(document_text(doc));
                    // With yesNo only the sign of the figure counts, so the rows about a Result
                    // need not know how many credits the standard has. Without it the printed text
                    // itself is compared, and "4" and "4.0" would differ.
                    out << (!m.hasMatch() ? QStringLiteral("<not printed>")
                            : yesNo       ? yes_no(basCV::val(m.captured(1)) > 0)
                                          : m.captured(1));
                }
                return out;
            }};
}
// The list of achieved standards: whether it lists the standard `unit`.
Reader achieved_block(const char* unit)
{
    // Only the number of the standard is searched for, anywhere in the printed text. That works
    // because the planted keys, 100 and up, and student numbers, 1100 and up, do not contain 24100
    // or 24200.
    return {"achieved standards block: standard listed", [unit = QString::fromLatin1(unit)](ReadersTable&, int n) {
                QStringList out;
                for (int i = 0; i < n; ++i) {
                    print::Document doc;
                    doc.StartDoc();
                    basPrints::print_achieved_standards(100 + i, doc, false);
                    doc.EndDoc();
                    out << yes_no(document_text(doc).contains(unit));
                }
                return out;
            }};
}
// The progress figures, each student's standard of `table` alone (the
// others belong to no student while it is read).
Reader progress(const char* name, const char* table, std::function<QString(const lists::ProgressFigures&)> figure)
{
    // These figures are totals over the whole file, so one record can only be judged while it is
    // the only one that counts. The figure function picks the total and puts it in the row's
    // words.
    return {name, [table = QString::fromLatin1(table), figure](ReadersTable& t, int n) {
                QStringList out;
                for (int i = 0; i < n; ++i) {
                    // With three records and i at 1, the units' students become -100, 101 and
                    // -102, and no student has a negative key. Each round starts again from ID, so
                    // the round before need not be undone first.
                    t.seed(QStringLiteral("update [%1] set [Student ID] = case when [ID] = %2 then [ID] else -[ID] end;")
                               .arg(table)
                               .arg(100 + i));
                    basCV::DbJob job(QStringLiteral("Readers"));
                    out << figure(lists::progress_figures(job.db()));
                }
                // Gives each unit back to its student, which works because plant() made both
                // numbers equal. Without it the readers that follow would find the standards of
                // the last record only.
                t.seed(QStringLiteral("update [%1] set [Student ID] = [ID];").arg(table));
                return out;
            }};
}
// A designed list's student column `code`: as printed, or whether above 0.
Reader designed_list(const char* name, int code, bool yesNo)
{
    // Asks the designed list for one column of one student, without printing the list. The code is
    // the list's own number for the column.
    return {name, [code, yesNo](ReadersTable& t, int n) {
                QStringList out;
                for (int i = 0; i < n; ++i) {
                    basCV::DbJob job(QStringLiteral("Readers"));
                    lists::cvList l(job.db());
                    l.settype(QStringLiteral("S"));
                    // Has to come after the list's type is set and before the data is asked for,
                    // as it says which student the column is read from.
                    l.setrec(100 + i);
                    const QString shown = l.Listdata(std::int16_t(code));
                    // The refused check comes first because no such student exists in the file.
                    // With yesNo, a text that is no number counts as 0 and so as "No".
                    out << (t.refused(i) ? QString() : yesNo ? yes_no(basCV::val(shown) > 0) : shown);
                }
                return out;
            }};
}

// Whether a standard of a placement or of a course counts as taken ("X":
// withdrawn from it), by its result.
ColumnRow taken_row(Records records, const char* table)
{
    using T = ReadersTable;
    // The ending keeps this row apart from the one of the same column that asks whether the
    // standard was achieved: the values are alike but mean something else here. Only an exact "X"
    // means withdrawn; "x", "X " and an empty or missing result all count as taken.
    return {std::string(table) + ".Result: taken",
         records,
         "Result",
         {{db::Value("A"), kYes},  {db::Value("N"), kYes},   {db::Value("X"), kNo},  {db::Value("x"), kYes},
          {db::Value("X "), kYes}, {db::Value("NYA"), kYes}, {db::Value(""), kYes},  {db::Value(), kYes}},
         // The student's achievement summary: credits taken at level 2.
         [](T& t, int n) {
             // The grid keeps a level's credits taken in column 2 * (level - 1), so level 2 is in
             // column 2. plant() gives the standard level 2 and 4 credits, so the cell is above 0
             // exactly when the result lets it count.
             return t.through_students_window(n, [](QWidget* w) {
                 auto* g = w->findChild<ui::FlexGrid*>(QStringLiteral("vsfCreds"));
                 return g ? yes_no(basCV::val(g->TextMatrix(1, 2)) > 0) : QStringLiteral("<no vsfCreds>");
             });
         },
         {standards_block("student's standards block: available credits", "Available credits", true),
          progress("progress figures: standards taken", table, [](const lists::ProgressFigures& f) { return yes_no(f.standardsTaken > 0); }),
          designed_list("designed list: standards taken", 149, true)}};
}

// A standard's credits and its level, of a placement or of a course: read
// alike through the same readers.
ColumnRow credits_row(Records records, const char* table)
{
    using T = ReadersTable;
    // The number at the start of the text counts: " 4", "04" and "4 credits" are 4, and "2.5"
    // keeps its fraction. Text without a number, an empty text and NULL are 0. The readers return
    // the figure as text, so they must agree in its form as well as in its amount.
    return {std::string(table) + ".Credits",
         records,
         "Credits",
         {{db::Value("4"), QStringLiteral("4")},    {db::Value(" 4"), QStringLiteral("4")},
          {db::Value("4 "), QStringLiteral("4")},   {db::Value("04"), QStringLiteral("4")},
          {db::Value("12"), QStringLiteral("12")},  {db::Value("2.5"), QStringLiteral("2.5")},
          {db::Value("4 credits"), QStringLiteral("4")}, {db::Value("abc"), QStringLiteral("0")},
          {db::Value(""), QStringLiteral("0")},     {db::Value(), QStringLiteral("0")}},
         // The student's achievement summary: the credits taken at level 2.
         [](T& t, int n) {
             // Column 2 is level 2, the level plant() gives the standard while Credits is the
             // column under test.
             return t.through_students_window(n, [](QWidget* w) {
                 auto* g = w->findChild<ui::FlexGrid*>(QStringLiteral("vsfCreds"));
                 return g ? g->TextMatrix(1, 2) : QStringLiteral("<no vsfCreds>");
             });
         },
         {standards_block("student's standards block: available credits", "Available credits", false),
          progress("progress figures: credits taken", table, [](const lists::ProgressFigures& f) { return lists::progress_texts(f).value(5); }),
          designed_list("designed list: credits taken", 152, false)}};
}

ColumnRow level_row(Records records, const char* table)
{
    using T = ReadersTable;
    // A value is a level when it comes to a whole number from 1 to 5: "02" and "2.0" are level 2.
    // "2.5", "6", "0" and "Level 2" are none, so the standard's credits should show under no
    // level.
    return {std::string(table) + ".Level",
         records,
         "Level",
         {{db::Value("2"), QStringLiteral("2")},   {db::Value(" 2"), QStringLiteral("2")},
          {db::Value("2 "), QStringLiteral("2")},  {db::Value("02"), QStringLiteral("2")},
          {db::Value("2.0"), QStringLiteral("2")}, {db::Value("3"), QStringLiteral("3")},
          {db::Value("5"), QStringLiteral("5")},   {db::Value("2.5"), QString()},
          {db::Value("Level 2"), QString()},       {db::Value("6"), QString()},
          {db::Value("0"), QString()},             {db::Value(""), QString()},
          {db::Value(), QString()}},
         // The student's achievement summary: the level whose credits taken count the standard's 4.
         [](T& t, int n) {
             return t.through_students_window(n, [](QWidget* w) {
                 auto* g = w->findChild<ui::FlexGrid*>(QStringLiteral("vsfCreds"));
                 if (!g)
                     return QStringLiteral("<no vsfCreds>");
                 // Collects each level that shows credits instead of stopping at the first. A
                 // standard counted at two levels would give "23" and fail, and one counted at
                 // none gives the empty text that stands for no level.
                 QString level;
                 // Level 1 is read from column 0, level 2 from column 2 and level 5 from column 8;
                 // the columns between are not the credits taken.
                 for (int l = 1; l <= 5; ++l)
                     if (basCV::val(g->TextMatrix(1, 2 * (l - 1))) > 0)
                         level += QString::number(l);
                 return level;
             });
         },
         {{"students' details list: credits attempted by level", [](T& t, int n) {
               QStringList out = t.student_details(
                   n,
                   [](const QStringList& c) -> std::optional<QString> {
                       // Only this row of the list has the figures; the others are answered with
                       // nullopt so that printed() goes on looking.
                       if (c.value(0) != QLatin1String("Credits attempted/gained"))
                           return std::nullopt;
                       QString level;
                       // The figures of level l are in cell 3 * l - 1: cell 2 for level 1, cell 5
                       // for level 2 and cell 14 for level 5. The part after the cell's first
                       // return is the one read. As in the window, each level with a figure above
                       // 0 is added to the text.
                       for (int l = 1; l <= 5; ++l)
                           if (basCV::val(c.value(3 * l - 1).section(QLatin1Char('\r'), 1)) > 0)
                               level += QString::number(l);
                       return level;
                   },
                   lists::sdUnitStandards);
               return out;
           }}}};
}

// The whole table, built anew on each call: once for the tests' parameters and once for the column
// test. The functions in it must not touch a window or a year file until they are called, since
// neither exists while the table is built. Where a row's readers change the file, their order
// matters.
std::vector<ColumnRow> rows()
{
    using T = ReadersTable;
    // Turns the report's letters into the column's words. Any other code, an empty one too, is put
    // between angle brackets, so it shows up as a difference and can be seen in the message.
    const auto tec_gender = [](const QString& code) {
        return code == QLatin1String("M")   ? kMale
               : code == QLatin1String("F") ? kFemale
               : code == QLatin1String("O") ? QStringLiteral("Other")
                                            : QStringLiteral("<%1>").arg(code);
    };
    return {
        {"Placements.TPF",
         Records::Placements,
         "TPF",
         yes_no_values(),
         [](T& t, int n) { return t.through_students_window(n, [](QWidget* w) { return ticked(w, QStringLiteral("chkTPF")); }); },
         {{"TEC report: teen parent funding",
           [](T& t, int n) { return t.tec_field(n, 17, [](const QString& f) { return f == kYes ? kYes : f.isEmpty() ? kNo : f; }); }}}},
        {"Placements.Start date",
         Records::Placements,
         "Start date",
         {{db::Value("01/03/2016"), QStringLiteral("01/03/2016")},
          {db::Value("1/3/2016"), QStringLiteral("01/03/2016")},
          {db::Value("01.03.2016"), QStringLiteral("01/03/2016")},
          {db::Value("2016-03-01"), QStringLiteral("01/03/2016")},
          {db::Value("1/3/16"), QStringLiteral("01/03/2016")},
          {db::Value("1 Mar 2016"), QStringLiteral("01/03/2016")},
          {db::Value(" 1/3/2016 "), QStringLiteral("01/03/2016")},
          {db::Value("31/02/2016"), QString()},
          {db::Value("next week"), QString()},
          {db::Value(""), QString()},
          {db::Value(), QString()}},
         // The date the window reads from the placement's box, as it reads a date typed there.
         [](T& t, int n) {
             // The box may show the date in the form it was typed, so the text is first read as
             // the window would read it. "1/3/16" and "2016-03-01" both come to 01/03/2016, and a
             // day that does not exist, such as 31/02/2016, comes to an empty text.
             return t.through_students_window(
                 n, [](QWidget* w) { return students::tidy_date(box_text(w, QStringLiteral("txtStartdate"))); });
         },
         {{"TEC report: start date", [](T& t, int n) {
               // A placement the report leaves out for want of a start date has none.
               QStringList out = t.tec_field(n, 3, [](const QString& f) { return f; });
               for (QString& o : out)
                   if (o == QLatin1String("<no row>"))
                       o.clear();
               return out;
           }}}},
        {"Placements.Withdrawn",
         Records::Placements,
         "Withdrawn",
         yes_no_values(),
         [](T& t, int n) {
             return t.through_students_window(n, [](QWidget* w) { return ticked(w, QStringLiteral("chkWithdrawn")); });
         },
         {{"merge field: placement withdrawn", [](T& t, int n) {
               // Field 110 is asked of placement 100 + i. What it prints is compared with the tick
               // box as it stands, so it has to be exactly "Yes" or "No".
               return t.merge_fields(n, [](documents::fields::Rows& r) {
                   qint64 employer = 0;
                   return documents::fields::placement_field(r, 110, employer);
               });
           }}}},
        {"Students.Gender",
         Records::Students,
         "Gender",
         gender_values(),
         [](T& t, int n) {
             return t.through_students_window(n, [](QWidget* w) {
                 // Only these two buttons are looked at, so a gender that is neither male nor
                 // female gives an empty text here.
                 return chosen_option(w, {QStringLiteral("optGender_0"), QStringLiteral("optGender_1")}, {kMale, kFemale});
             });
         },
         {{"TEC report: gender", [tec_gender](T& t, int n) { return t.tec_field(n, 7, tec_gender); }},
          {"TEC forms: gender box",
           [](T& t, int n) {
               QStringList out;
               for (int i = 0; i < n; ++i) {
                   // The form's function takes the stored text itself, so the value comes from the
                   // row and not from the file. Box 1 is male and box 2 female; any other answer
                   // means that no box is marked.
                   const int box = basPrints::gender_box(t.row().values[size_t(i)].value.text());
                   out << (box == 1 ? kMale : box == 2 ? kFemale : QString());
               }
               return out;
           }},
          {"gender by ethnicity analysis",
           [](T& t, int n) {
               // Each student alone in year 12, the others out of the analysis.
               QStringList out;
               for (int i = 0; i < n; ++i) {
                   // The student under test is put in year 12 and the others in year 9, so any
                   // male or female counted is hers.
                   t.seed(QStringLiteral("update [Students] set [Year] = case when [ID] = %1 then '12' else '9' end;").arg(100 + i));
                   basCV::DbJob job(QStringLiteral("Readers"));
                   const lists::EthnicityTally tally = lists::tally_gender_by_ethnicity(job.db());
                   double male = 0, female = 0;
                   // Adds up columns 16 and 17, the male and female counts, over all the rows of
                   // the tally, so the ethnicity she is counted under does not matter. The same
                   // student can be counted in more than one row, which is why only above 0 or not
                   // is asked.
                   for (const QStringList& cells : tally.cells) {
                       male += basCV::val(cells.value(16));
                       female += basCV::val(cells.value(17));
                   }
                   // A gender is given only if one count is above 0 and the other is 0. The last
                   // text covers the rest: both above 0, and also neither.
                   out << (male > 0 && female == 0 ? kMale : female > 0 && male == 0 ? kFemale : QStringLiteral("<both>"));
               }
               // Puts back the year plant() gave each student, so the readers that follow find the
               // students unchanged.
               t.seed(QStringLiteral("update [Students] set [Year] = '12';"));
               return out;
           }},
          {"data export: gender", [](T& t, int n) { return t.exported(n, false, 2, 15); }, true},
          {"students' details list: gender",
           [](T& t, int n) { return t.student_details(n, [](const QStringList& c) { return after(c, QStringLiteral("Gender ")); }); },
           true},
          {"merge field: gender",
           [](T& t, int n) { return t.merge_fields(n, [](auto& r) { return documents::fields::student_field(r, 15, {}); }); },
           true}}},
        {"Students.Ethnicity",
         Records::Students,
         "Ethnicity",
         {{db::Value("NZ European/Pakeha"), QStringLiteral("NZ European/Pakeha")},
          {db::Value("European"), QStringLiteral("NZ European/Pakeha")},
          {db::Value("NZ European"), QStringLiteral("NZ European/Pakeha")},
          {db::Value("Maori"), QStringLiteral("Maori")},
          {db::Value("Māori"), QStringLiteral("Māori")},
          {db::Value("Cook Island Maori"), QStringLiteral("Cook Island Maori")},
          {db::Value("Pasifika"), QStringLiteral("Other Pacific Peoples")},
          {db::Value("Asian"), QStringLiteral("Other Asian")},
          {db::Value("Polynesian"), QStringLiteral("Other Pacific Peoples")},
          {db::Value("Indian"), QStringLiteral("Indian")},
          {db::Value("Other"), QStringLiteral("Other Ethnicity")},
          {db::Value("British/Irish"), QStringLiteral("British/Irish")},
          {db::Value("Chinese"), QStringLiteral("Chinese")},
          {db::Value(""), QString()},
          {db::Value(), QString()}},
         [](T& t, int n) { return t.through_students_window(n, [](QWidget* w) { return box_text(w, QStringLiteral("cmbEthnicity")); }); },
         {{"TEC report: ethnicity",
           [](T& t, int n) {
               // TEC's names of the window's entries.
               return t.tec_field(n, 8, [](const QString& f) {
                   // The report has its own names for some of the window's entries. These are
                   // turned back into the window's words, and "Unknown" into an empty text; all
                   // other names pass unchanged and must already agree.
                   return f == QLatin1String("New Zealand European") ? QStringLiteral("NZ European/Pakeha")
                          : f == QLatin1String("British and Irish")  ? QStringLiteral("British/Irish")
                          : f == QLatin1String("Cook Islands Maori") ? QStringLiteral("Cook Island Maori")
                          : f == QLatin1String("Unknown")            ? QString()
                                                                     : f;
               });
           }},
          {"TEC forms: ethnicity square",
           [](T& t, int n) {
               QStringList out;
               for (int i = 0; i < n; ++i) {
                   // The form's caption, in the window's words.
                   const QString square = basPrints::ethnicity_square(t.row().values[size_t(i)].value.text());
                   out << (square == QLatin1String("Cook Islands Maori") ? QStringLiteral("Cook Island Maori") : square);
               }
               return out;
           }},
          {"students' details list: ethnicity",
           [](T& t, int n) {
               // The label has blanks on both sides of the colon and must match the printed line
               // up to the first letter of the value.
               return t.student_details(n, [](const QStringList& c) { return after(c, QStringLiteral("Ethnicity : ")); });
           }},
          {"data export: ethnicity", [](T& t, int n) { return t.exported(n, false, 2, 16); }, true},
          {"merge field: ethnicity",
           [](T& t, int n) { return t.merge_fields(n, [](auto& r) { return documents::fields::student_field(r, 16, {}); }); },
           true}}},
        {"Students.Tetanus",
         Records::Students,
         "Tetanus",
         yes_no_values(),
         [](T& t, int n) {
             return t.through_students_window(n, [](QWidget* w) {
                 // A student without a stored value should have the second button chosen, since
                 // empty and NULL mean no. If neither button were chosen, the empty text would
                 // count as a difference.
                 return chosen_option(w, {QStringLiteral("opttetanus_0"), QStringLiteral("opttetanus_1")}, {kYes, kNo});
             });
         },
         {{"medical contacts list: tetanus",
           [](T& t, int n) { return t.medical_list(n, [](const QStringList& c) { return after(c, QStringLiteral("Tetanus? : ")); }); }},
          {"merge field: tetanus",
           [](T& t, int n) { return t.merge_fields(n, [](auto& r) { return documents::fields::medical_field(r, 310, {}); }); }}}},
        {"Students.Vehical pass",
         Records::Students,
         "Vehical pass",
         yes_no_values(),
         [](T& t, int n) { return t.through_students_window(n, [](QWidget* w) { return ticked(w, QStringLiteral("chkPass")); }); },
         {{"students' details list: vehicle pass",
           [](T& t, int n) {
               return t.student_details(n, [](const QStringList& c) { return after(c, QStringLiteral("Vehical pass : ")); });
           }},
          {"merge field: pass",
           [](T& t, int n) { return t.merge_fields(n, [](auto& r) { return documents::fields::student_field(r, 24, {}); }); }}}},
        {"Students.Family name",
         Records::Students,
         "Family name",
         name_values(),
         [](T& t, int n) { return t.through_students_window(n, [](QWidget* w) { return box_text(w, QStringLiteral("txtName")); }); },
         {{"students list: family name",
           [](T& t, int n) {
               // The grid lists all students at once, so no student needs to be chosen. Column 2
               // has the first names, where "Case i" is, and column 1 the family name.
               QStringList out;
               QWidget* w = t.students_window();
               auto* g = w ? w->findChild<ui::FlexGrid*>(QStringLiteral("vsfpickkids")) : nullptr;
               for (int i = 0; i < n; ++i) {
                   // Stays in place if the window, the grid or the student's row is missing, so
                   // that the reader fails with a clear text.
                   QString shown = QStringLiteral("<not listed>");
                   for (int r = g ? g->FixedRows() : 0; g && r < g->Rows(); ++r)
                       if (g->TextMatrix(r, 2) == case_name(i))
                           shown = g->TextMatrix(r, 1);
                   out << shown;
               }
               return out;
           }},
          {"merge field: family name",
           [](T& t, int n) { return t.merge_fields(n, [](auto& r) { return documents::fields::student_field(r, 1, {}); }); }},
          {"data export: family name", [](T& t, int n) { return t.exported(n, false, 2, 1); }},
          {"TEC report: transfer list",
           [](T& t, int n) {
               QStringList progress;
               // Only the progress list is wanted; the report rows themselves are dropped.
               t.tec_rows(&progress);
               QStringList out;
               for (int i = 0; i < n; ++i) {
                   QString shown = QStringLiteral("<not listed>");
                   // The line is found by the first names and the words after them, and the family
                   // name is what precedes the first ", ". No value of this row contains a comma
                   // followed by a blank, which would cut the name short.
                   for (const QString& line : progress)
                       if (line.contains(QStringLiteral(", %1   NSN : ").arg(case_name(i))))
                           shown = line.section(QStringLiteral(", "), 0, 0);
                   out << shown;
               }
               return out;
           }}}},
        {"Students.Emergency relationship 1",
         Records::Students,
         "Emergency relationship 1",
         {{db::Value("Mother"), QStringLiteral("Mother")},
          {db::Value("Kuia"), QStringLiteral("Kuia")},
          {db::Value("mother"), QStringLiteral("mother")},
          {db::Value("Whāngai parent"), QStringLiteral("Whāngai parent")},
          {db::Value(""), QString()},
          {db::Value(), QString()}},
         [](T& t, int n) {
             // The box is one of a pair numbered from 0, so contact 1 is cmbRelationship_0.
             return t.through_students_window(n, [](QWidget* w) { return box_text(w, QStringLiteral("cmbRelationship_0")); });
         },
         {{"medical contacts list: contact 1 relationship",
           [](T& t, int n) {
               // Only the row headed "Emergency contacts" is used; the value() calls give an empty
               // text if a line is missing. The row's closing statement gives each student a name
               // for contact 1, so the relationship has a contact to be printed with.
               return t.medical_list(n, [](const QStringList& c) -> std::optional<QString> {
                   if (c.value(0) != QLatin1String("Emergency contacts"))
                       return std::nullopt;
                   // The contact's name, then the relationship on the line under it.
                   return c.value(1).split(QLatin1Char('\r')).value(1);
               });
           }},
          {"merge field: contact 1 relationship",
           [](T& t, int n) { return t.merge_fields(n, [](auto& r) { return documents::fields::medical_field(r, 302, {}); }); }}},
         QStringLiteral("update [Students] set [Emergency name 1] = 'Kiri Reader';")},
        {"Students.Emergency relationship 2",
         Records::Students,
         "Emergency relationship 2",
         {{db::Value("Father"), QStringLiteral("Father")},
          {db::Value("Koro"), QStringLiteral("Koro")},
          {db::Value("FATHER"), QStringLiteral("FATHER")},
          {db::Value("Matua whāngai"), QStringLiteral("Matua whāngai")},
          {db::Value(""), QString()},
          {db::Value(), QString()}},
         [](T& t, int n) {
             // Contact 2 is the box numbered 1.
             return t.through_students_window(n, [](QWidget* w) { return box_text(w, QStringLiteral("cmbRelationship_1")); });
         },
         {{"medical contacts list: contact 2 relationship",
           [](T& t, int n) {
               // The cell's lines are counted from 0: name 1, relationship 1, name 2, relationship
               // 2. Index 3 is right only if contact 1 takes up two lines, so both names are
               // filled in for this row, and the line of relationship 1 is counted although
               // nothing is stored there.
               return t.medical_list(n, [](const QStringList& c) -> std::optional<QString> {
                   if (c.value(0) != QLatin1String("Emergency contacts"))
                       return std::nullopt;
                   // Each contact's name, then its relationship on the line under it.
                   return c.value(1).split(QLatin1Char('\r')).value(3);
               });
           }},
          {"merge field: contact 2 relationship",
           [](T& t, int n) { return t.merge_fields(n, [](auto& r) { return documents::fields::medical_field(r, 314, {}); }); }}},
         QStringLiteral("update [Students] set [Emergency name 1] = 'Kiri Reader', [Emergency name 2] = 'Rua Reader';")},
        {"Students.Iwi",
         Records::Students,
         "Iwi",
         {{db::Value("Ngāi Tahu"), QStringLiteral("Ngāi Tahu")},
          {db::Value("Nga\u0304i Tahu"), QStringLiteral("Nga\u0304i Tahu")},
          {db::Value("ngāi tahu"), QStringLiteral("ngāi tahu")},
          {db::Value("Te Āti Awa, Ngāti Raukawa"), QStringLiteral("Te Āti Awa, Ngāti Raukawa")},
          {db::Value(""), QString()},
          {db::Value(), QString()}},
         [](T& t, int n) { return t.through_students_window(n, [](QWidget* w) { return box_text(w, QStringLiteral("cmbIwi")); }); },
         {{"TEC report: iwi", [](T& t, int n) { return t.tec_field(n, 11, [](const QString& f) { return f; }); }}}},
        {"Students.DoB",
         Records::Students,
         "DoB",
         {{db::Value("01/02/2000"), QStringLiteral("01/02/2000")},
          {db::Value("1/2/2000"), QStringLiteral("01/02/2000")},
          {db::Value("01.02.2000"), QStringLiteral("01/02/2000")},
          {db::Value("1/2/00"), QStringLiteral("01/02/2000")},
          {db::Value("1 Feb 2000"), QStringLiteral("01/02/2000")},
          {db::Value("2000-02-01"), QStringLiteral("01/02/2000")},
          {db::Value("29/02/2000"), QStringLiteral("29/02/2000")},
          {db::Value("31/02/2000"), QString()},
          {db::Value("29/02/2001"), QString()},
          {db::Value("unknown"), QString()},
          {db::Value(""), QString()},
          {db::Value(), QString()}},
         // The date the window reads from its box, as it reads a date typed there.
         [](T& t, int n) {
             // The box's text goes through the same reading as a typed date: "1/2/00" comes to
             // 01/02/2000. 29/02/2000 is a real day and stays, while 29/02/2001 is not and comes
             // to an empty text.
             return t.through_students_window(
                 n, [](QWidget* w) { return students::tidy_date(box_text(w, QStringLiteral("txtDoB"))); });
         },
         {{"TEC report: date of birth",
           [](T& t, int n) {
               // A student the report leaves out for want of a date of birth has none.
               QStringList out = t.tec_field(n, 5, [](const QString& f) { return f; });
               for (QString& o : out)
                   if (o == QLatin1String("<no row>"))
                       o.clear();
               return out;
           }},
          {"merge field: date of birth",
           [](T& t, int n) { return t.merge_fields(n, [](auto& r) { return documents::fields::student_field(r, 20, {}); }); },
           true}}},
        {"Students.VPathway",
         Records::Students,
         "VPathway",
         yes_no_values(),
         [](T& t, int n) { return t.through_students_window(n, [](QWidget* w) { return ticked(w, QStringLiteral("chkVP")); }); },
         {{"pathway summaries: just vocational pathways students", [](T&, int n) {
               basCV::DbJob job(QStringLiteral("Readers"));
               // All five years are let through, so only the stored value of the column can keep a
               // student off this list.
               const auto kids = lists::corvale_kids(job.db(), true, lists::pathway_year_filter({true, true, true, true, true}));
               QStringList out;
               for (int i = 0; i < n; ++i)
                   out << yes_no(std::any_of(kids.begin(), kids.end(), [&](const lists::PathwayKid& k) {
                              // The entry ends in the first names, so the end of the text is
                              // compared and the family name before it does not matter.
                              return k.student.endsWith(case_name(i));
                          }));
               return out;
           }}}},
        {"Students.Year",
         Records::Students,
         "Year",
         {{db::Value("11"), QStringLiteral("11")},
          {db::Value("12"), QStringLiteral("12")},
          {db::Value("13"), QStringLiteral("13")},
          {db::Value("12 "), QStringLiteral("12")},
          {db::Value(" 12"), QStringLiteral("12")},
          {db::Value("13 "), QStringLiteral("13")},
          {db::Value(" 11 "), QStringLiteral("11")},
          {db::Value(""), QString()},
          {db::Value(), QString()}},
         // The year box: blanks around the year are not seen.
         [](T& t, int n) {
             // The stored " 12" and "12 " mean 12, and the blanks may still be in the box, so they
             // are taken off before comparing.
             return t.through_students_window(n, [](QWidget* w) { return box_text(w, QStringLiteral("txtYear")).trimmed(); });
         },
         {{"pathway summaries: year ticks",
           [](T&, int n) {
               // The year whose tick alone offers the student.
               QStringList out;
               for (int i = 0; i < n; ++i)
                   out << QString();
               basCV::DbJob job(QStringLiteral("Readers"));
               // Asks for the list five times, each time with one tick set. The tick at index y
               // stands for year 10 + y, so index 2 gives 12. A student offered under no tick
               // keeps the empty text, and one offered under two would show the later year.
               for (int y = 0; y < 5; ++y) {
                   std::array<bool, 5> only{};
                   only[size_t(y)] = true;
                   for (const lists::PathwayKid& k : lists::corvale_kids(job.db(), false, lists::pathway_year_filter(only)))
                       for (int i = 0; i < n; ++i)
                           if (k.student.endsWith(case_name(i)))
                               out[i] = QString::number(10 + y);
               }
               return out;
           }},
          {"gender by ethnicity analysis: year block",
           [](T& t, int n) {
               // Each student alone counted male: the block that counts a male is hers.
               QStringList out;
               // The years must stay as stored, since they are what is tested, so it is the gender
               // that marks the student: she is the only male among females. The Gender column is
               // left changed afterwards. The next reader writes it anew for each student, and the
               // last one looks only at the years.
               for (int i = 0; i < n; ++i) {
                   t.seed(QStringLiteral("update [Students] set [Gender] = case when [ID] = %1 then 'Male' else 'Female' end;")
                              .arg(100 + i));
                   basCV::DbJob job(QStringLiteral("Readers"));
                   const lists::EthnicityTally tally = lists::tally_gender_by_ethnicity(job.db());
                   QString block;
                   // The tally has 27 rows for each year, and the row at index 2 of each block is
                   // read: rows 2, 29 and 56 for years 11, 12 and 13. Column 16 is the male count.
                   // A student counted in no block keeps the empty text.
                   for (int b = 0; b < 3; ++b)
                       if (basCV::val(tally.cells[size_t(27 * b + 2)].value(16)) > 0)
                           block = QString::number(11 + b);
                   out << block;
               }
               return out;
           }},
          {"vocational pathways analysis: year block",
           [](T& t, int n) {
               // Each student alone counted male: the year whose totals count a male is hers.
               QStringList out;
               for (int i = 0; i < n; ++i) {
                   // Marks the student in the same way as the reader before.
                   t.seed(QStringLiteral("update [Students] set [Gender] = case when [ID] = %1 then 'Male' else 'Female' end;")
                              .arg(100 + i));
                   lists::Report r;
                   lists::start_report(r);
                   {
                       basCV::DbJob job(QStringLiteral("Readers"));
                       // "Retail Trade" is the area of study plant() gives each placement, so
                       // every student has something to be counted for in this analysis.
                       lists::vocation_pathways(r, job.db(), false, QStringLiteral("Retail Trade|"));
                   }
                   r.vsp1.EndDoc();
                   // While the pages are walked, block is the year whose part is being printed,
                   // and year is the last one whose totals counted a male.
                   QString block, year;
                   for (const print::Page& p : r.vsp1.pages())
                       for (const print::Op& op : p.ops) {
                           if (const auto* text = std::get_if<print::TextOp>(&op)) {
                               // A heading with a year from 11 to 13 opens that year's part. The
                               // heading "All years" closes it, because the totals under it count
                               // every student: without the clearing, a student of year 11 would
                               // be credited to whichever year was printed last.
                               const auto m = QRegularExpression(QStringLiteral("Year (1[123])")).match(text->text);
                               if (m.hasMatch())
                                   block = m.captured(1);
                               else if (text->text.contains(QLatin1String("All years")))
                                   block.clear();
                           }
                           // Only a "Totals" row inside a year's part counts, and only if it is
                           // wide enough to have the male count in cell 16. The size is checked
                           // first, because the cell is read by its index.
                           if (const auto* row = std::get_if<print::TableRowOp>(&op))
                               if (!block.isEmpty() && row->cells.size() > 16 && row->cells[0] == QLatin1String("Totals") &&
                                   basCV::val(row->cells[16]) > 0)
                                   year = block;
                       }
                   out << year;
               }
               return out;
           }},
          {"students panel: year ticks", [](T& t, int n) {
               // The year whose tick alone shows the student in the panel's list.
               QStringList out;
               for (int i = 0; i < n; ++i)
                   out << QString();
               QWidget* w = t.students_window();
               auto* g = w ? w->findChild<ui::FlexGrid*>(QStringLiteral("vsfpickkids")) : nullptr;
               // Without the grid all texts stay empty, and the comparison with the window's years
               // then fails the reader.
               if (!g)
                   return out;
               const auto tick = [w](int box, bool on) {
                   auto* b = w->findChild<QAbstractButton*>(QStringLiteral("chkYears_%1").arg(box));
                   // A click turns the box over, so it is made only when the box is not yet as
                   // wanted. The click, unlike setting the state directly, runs what the window
                   // does when a user ticks it.
                   if (b && b->isChecked() != on)
                       b->click();
                   QApplication::processEvents();
               };
               // The box at index 5 is taken off first, so that only the five year boxes, 0 to 4
               // for years 9 to 13, decide what the list shows.
               tick(5, false);
               const char* const years[] = {"9", "10", "11", "12", "13"};
               for (int y = 0; y < 5; ++y) {
                   // Sets all five boxes in each round, so the tick of the round before is taken
                   // away as well.
                   for (int box = 0; box < 5; ++box)
                       tick(box, box == y);
                   // A student who is filtered out can still have a row in the grid with no
                   // height, so finding her name is not enough: the row must be higher than 0 to
                   // count as shown.
                   for (int r = g->FixedRows(); r < g->Rows(); ++r)
                       for (int i = 0; i < n; ++i)
                           if (g->TextMatrix(r, 2) == case_name(i) && g->RowHeight(r) > 0)
                               out[i] = QString::fromLatin1(years[y]);
               }
               // Puts the tick back, so the shared window is left showing more than the last year
               // tried.
               tick(5, true);
               return out;
           }}}},
        {"Students.Doctor ID",
         Records::Students,
         "Doctor ID",
         {{db::Value(qint64(1)), QStringLiteral("Dr Aperahama")},
          {db::Value(qint64(4294967297)), QStringLiteral("Dr Big Key")},
          {db::Value(qint64(3000000000)), QStringLiteral("Dr Three Billion")},
          {db::Value("4294967297"), QStringLiteral("Dr Big Key")},
          {db::Value(qint64(0)), QString()},
          {db::Value(qint64(999)), QString()},
          {db::Value(), QString()}},
         [](T& t, int n) { return t.through_students_window(n, [](QWidget* w) { return box_text(w, QStringLiteral("cmbDoctors")); }); },
         {{"medical contacts list: doctor",
           [](T& t, int n) {
               // The keys are chosen for their size. 4294967297 is 2 to the power 32 plus 1, so
               // cut to 32 bits it becomes 1 and would show Dr Aperahama instead of Dr Big Key.
               // 3000000000 is more than a signed 32-bit number can hold and would turn into
               // -1294967296. Keys 0 and 999 belong to no doctor planted here and mean none.
               QStringList out = t.medical_list(n, [](const QStringList& c) { return after(c, QStringLiteral("Doctor : ")); });
               // A student with no doctor found has no doctor's cells.
               for (QString& o : out)
                   if (o == QLatin1String("<not printed>"))
                       o.clear();
               return out;
           }},
          {"merge field: doctor name",
           [](T& t, int n) { return t.merge_fields(n, [](auto& r) { return documents::fields::medical_field(r, 305, {}); }); }}},
         QStringLiteral("insert into [Doctors] ([ID], [Name]) values (1, 'Dr Aperahama'), (4294967297, 'Dr Big Key'), "
                        "(3000000000, 'Dr Three Billion');")},
        {"Placement units.Result",
         Records::PlacementUnits,
         "Result",
         {{db::Value("A"), kYes},   {db::Value("M"), kYes},   {db::Value("E"), kYes},   {db::Value("N"), kNo},
          {db::Value("AM"), kNo},   {db::Value("ME"), kNo},   {db::Value("AME"), kNo},  {db::Value("a"), kNo},
          {db::Value("X"), kNo},    {db::Value(""), kNo},     {db::Value(), kNo}},
         // The student's achievement summary: credits gained beside an achieved standard.
         [](T& t, int n) {
             // Looks for the planted standard by its number in column 0 and asks whether column 7,
             // the credits gained, has any text. Only exactly "A", "M" or "E" should fill it: "a"
             // and "AM" are not achieved.
             return t.through_students_window(n, [](QWidget* w) {
                 auto* g = w->findChild<ui::FlexGrid*>(QStringLiteral("vsfSummary"));
                 for (int r = g ? g->FixedRows() : 0; g && r < g->Rows(); ++r)
                     if (g->TextMatrix(r, 0).trimmed() == QLatin1String("24100"))
                         return yes_no(!g->TextMatrix(r, 7).isEmpty());
                 // A standard missing from the summary is not the same as one not achieved, so it
                 // gets its own text and not "No".
                 return QStringLiteral("<no row>");
             });
         },
         {achieved_block("24100"),
          {"unit results form: standard listed",
           [](T& t, int n) {
               QStringList out;
               for (int i = 0; i < n; ++i) {
                   // A new document for each student, so the number 24100 found in it can only
                   // come from her form.
                   print::Document doc;
                   doc.StartDoc();
                   basPrints::print_Unit_Results(100 + i, doc, 0, 100 + i, QImage(), QImage(), 0, case_name(i));
                   doc.EndDoc();
                   out << yes_no(document_text(doc).contains(QStringLiteral("24100")));
               }
               return out;
           }},
          standards_block("student's standards block: credits gained", "Total credits gained", true),
          progress("progress figures: standards passed", "Placement units", [](const lists::ProgressFigures& f) { return yes_no(f.standardsPassed > 0); }),
          {"merge field: placement standards achieved", [](T& t, int n) {
               // The field prints a count of standards. Each student has one at most here, so only
               // above 0 or not is kept, which brings it into the row's words.
               QStringList out = t.merge_fields(n, [](documents::fields::Rows& r) {
                   qint64 employer = 0;
                   return documents::fields::placement_field(r, 123, employer);
               });
               for (QString& o : out)
                   o = yes_no(o.toInt() > 0);
               return out;
           }}}},
        credits_row(Records::PlacementUnits, "Placement units"),
        level_row(Records::PlacementUnits, "Placement units"),
        credits_row(Records::CourseUnits, "Student course units"),
        level_row(Records::CourseUnits, "Student course units"),
        taken_row(Records::PlacementUnits, "Placement units"),
        taken_row(Records::CourseUnits, "Student course units"),
        {"Student course units.Result",
         Records::CourseUnits,
         "Result",
         {{db::Value("A"), kYes},   {db::Value("M"), kYes},   {db::Value("E"), kYes},   {db::Value("N"), kNo},
          {db::Value("AM"), kNo},   {db::Value("ME"), kNo},   {db::Value("a"), kNo},    {db::Value("A "), kNo},
          {db::Value("X"), kNo},    {db::Value(""), kNo},     {db::Value(), kNo}},
         // The student's achievement summary: credits gained beside an achieved standard.
         [](T& t, int n) {
             // As for a placement's standard, but course units are planted with the number 24200,
             // so that is the one looked for. "A " with a blank after it is not achieved.
             return t.through_students_window(n, [](QWidget* w) {
                 auto* g = w->findChild<ui::FlexGrid*>(QStringLiteral("vsfSummary"));
                 for (int r = g ? g->FixedRows() : 0; g && r < g->Rows(); ++r)
                     if (g->TextMatrix(r, 0).trimmed() == QLatin1String("24200"))
                         return yes_no(!g->TextMatrix(r, 7).isEmpty());
                 return QStringLiteral("<no row>");
             });
         },
         {achieved_block("24200"),
          standards_block("student's standards block: credits gained", "Total credits gained", true),
          progress("progress figures: standards passed", "Student course units", [](const lists::ProgressFigures& f) { return yes_no(f.standardsPassed > 0); }),
          designed_list("designed list: standards passed", 150, true)}},
        {"Employers.Current",
         Records::Employers,
         "Current",
         yes_no_values(),
         [](T& t, int n) { return t.through_employers_page(n, [](QWidget* w) { return ticked(w, QStringLiteral("chkCurrent")); }); },
         {{"data export: employer current", [](T& t, int n) { return t.exported(n, true, 101, 116); }},
          {"e-mail list: current employers", [](T&, int n) {
               const QString list = utilities::gather_emails(2).list;
               QStringList out;
               for (int i = 0; i < n; ++i)
                   out << yes_no(list.contains(QStringLiteral("case%1@example.com;").arg(100 + i)));
               return out;
           }}}},
    };
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so anything else
// becomes an underscore: "Students.Vehical pass" gives Students_Vehical_pass. Two rows must not
// come to the same name.
std::string row_name(const ::testing::TestParamInfo<ColumnRow>& info)
{
    std::string s;
    // The cast matters for letters outside ASCII: a negative char passed to isalnum is undefined.
    for (char c : info.param.name)
        s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
}

// Reads the window first and checks it against the meanings, then checks each reader against that
// one reading, or against the stored text. A reader can change the file later without affecting
// what the others are compared with. The differences of a whole row are collected and reported
// together.
TEST_P(ReadersTable, EveryReaderReadsAsTheWindowShows)
{
    const ColumnRow& r = row();
    plant();
    const int n = int(r.values.size());
    const QString column = QString::fromStdString(r.name);
    QStringList failed, told, refusedValues;
    for (int i = 0; i < n; ++i)
        if (refused(i))
            refusedValues << sql_literal(r.values[size_t(i)].value);
    // Entries that have excused at least one difference in this row; checked once all the readers
    // are done.
    std::set<const ByDesign*> used;
    // Called only for a record whose texts differ. It either marks the by-design entry that
    // explains the difference or adds a failure, and it never does both.
    const auto differs = [&](const QString& reader, int i, const QString& shown, const QString& against,
                             const char* what) {
        // The patterns are tried on the value as the file keeps it, so an entry for a missing
        // value is written as NULL.
        const QString value = stored(i);
        for (const ByDesign& d : kByDesign)
            if (app_tables::matches_whole(d.column, column) && app_tables::matches_whole(d.reader, reader) &&
                app_tables::matches_whole(d.value, value)) {
                used.insert(&d);
                return;
            }
        failed << QStringLiteral("%1, %2 %3: shows \"%4\" where %5 \"%6\"")
                      .arg(column, reader, value, shown, QString::fromLatin1(what), against);
    };

    const QStringList window = r.window(*this, n);
    // Stops the row here, because the loops below index the list up to n and each reader would be
    // compared with something that was not read.
    ASSERT_EQ(window.size(), n) << "the window was not read";
    for (int i = 0; i < n; ++i)
        if (!refused(i) && window[i] != r.values[size_t(i)].meaning)
            differs(QStringLiteral("window"), i, window[i], r.values[size_t(i)].meaning, "the file means");
    // The readers run in the order in which the row lists them and share one file, so a reader
    // sees whatever an earlier one has left changed.
    for (const Reader& reader : r.readers) {
        const QStringList shown = reader.read(*this, n);
        ASSERT_EQ(shown.size(), n) << reader.name;
        for (int i = 0; i < n; ++i) {
            if (refused(i))
                continue;
            // The comparison is with the window even where the window itself differs from the
            // meaning by design. A reader that shows the meaning in such a case then needs a
            // by-design entry of its own. A reader of the stored text is held to the text as
            // written in the row, blanks and letter case included.
            const QString against = reader.asStored ? r.values[size_t(i)].value.text() : window[i];
            if (shown[i] != against)
                differs(QString::fromUtf8(reader.name), i, shown[i], against,
                        reader.asStored ? "the file holds" : "the window shows");
        }
    }
    // Printed for a row that passes as well, so values the file has begun to refuse, which are no
    // longer tested, can be noticed.
    told << QStringLiteral("%1: %2 values, the window and %3 readers; the file refuses %4")
                .arg(column)
                .arg(n - refusedValues.size())
                .arg(r.readers.size())
                .arg(refusedValues.isEmpty() ? QStringLiteral("none") : refusedValues.join(QStringLiteral(", ")));
    told << QStringLiteral("window: ") + window.join(QStringLiteral(" | "));
    // Must come after all the readers, when used is complete. Only entries whose column pattern
    // fits this row are judged; the others belong to other rows.
    for (const ByDesign& d : kByDesign)
        if (app_tables::matches_whole(d.column, column) && !used.count(&d))
            failed << QStringLiteral("by-design row %1 / %2 / %3 differs no more").arg(QString::fromUtf8(d.column),
                                                                                       QString::fromUtf8(d.reader),
                                                                                       QString::fromUtf8(d.value));
    // Anything the fixture collected in reports_ while the window was driven fails the row, even
    // if all the values agree.
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
    app_tables::end_case(failed, told, {});
}

// The rows are built while the tests are registered, before any fixture exists, which is why they
// may hold only values and functions to be called later.
INSTANTIATE_TEST_SUITE_P(Columns, ReadersTable, ::testing::ValuesIn(rows()), row_name);

// ---------------------------------------------------------------- the columns the program reads

struct ColumnPending {
    // Matched against the whole of "Table.Column", so one entry can stand for several columns. It
    // stays in use as long as one of them is named in two places and has no row.
    const char* column;   // a regular expression over "Table.Column"
    const char* why;
};
const ColumnPending kColumnsPending[] = {
#include "readers_table_pending.inc"
};

// Every column of the year file's layout, as "Table.Column", with the places
// in the program's source that name it: each line of a source file that
// names the column in brackets ("[Year]"), in a file that names its table
// (in brackets or as a quoted name). A line naming columns of two tables
// counts for each.
std::map<QString, QStringList> columns_named()
{
    // Joins two sources: the tables of the template and the columns that later steps of the layout
    // add. A column found in both is kept once, as it would otherwise have each of its places
    // counted twice.
    std::map<QString, QStringList> tables;   // table -> its columns
    for (const schema::Table& t : schema::template_tables())
        for (const db::Column& c : t.columns)
            tables[t.name] << c.name;
    for (const schema::StepLayout& step : schema::step_layouts())
        for (const db::Column& c : step.columns)
            if (!tables[step.table].contains(c.name))
                tables[step.table] << c.name;

    std::map<QString, QStringList> places;
    const QDir src(QStringLiteral(CORVALE_SOURCE_DIR "/src"));
    // Goes through the subfolders too, and takes only .cpp and .h files; a column named in a file
    // of another kind is not counted.
    QDirIterator it(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString name = src.relativeFilePath(file);
        // The layout itself, the upgrade that builds it and the templates it
        // seeds name columns to make them, not to read a stored value.
        static const QStringList layout{QStringLiteral("store/schema.cpp"), QStringLiteral("store/schema.h"),
                                        QStringLiteral("store/structure_tests.cpp"),
                                        QStringLiteral("store/seeded_templates.h")};
        // The paths in the list are relative to the source folder with forward slashes, so a file
        // that is moved or renamed drops out of the list and its names begin to count.
        if (layout.contains(name))
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        // SQL does not mind the letter case of names, so the text, the tables and the columns are
        // all folded before they are compared. Line breaks are untouched, so the numbers given
        // below are those of the real file.
        const QString folded = text.toCaseFolded();
        const QStringList lines = folded.split(QLatin1Char('\n'));
        for (const auto& [table, columns] : tables) {
            const QString t = table.toCaseFolded();
            // Column names such as ID occur in many tables. Requiring the file to name the table
            // as well keeps a column from being counted for tables the file has nothing to do
            // with.
            if (!folded.contains(QLatin1Char('[') + t + QLatin1Char(']')) &&
                !folded.contains(QLatin1Char('"') + t + QLatin1Char('"')))
                continue;
            for (const QString& column : columns) {
                // The brackets are part of the search, so "[year]" does not match a longer name
                // that merely contains the word.
                const QString named = QLatin1Char('[') + column.toCaseFolded() + QLatin1Char(']');
                for (qsizetype l = 0; l < lines.size(); ++l)
                    if (lines[l].contains(named))
                        places[table + QLatin1Char('.') + column] << QStringLiteral("%1:%2").arg(name).arg(l + 1);
            }
        }
    }
    return places;
}

// Each column the program names in two places or more has a row of the
// table above, or is listed as pending with the reason; a pending column
// that now has a row, or that the program names in one place only, fails too.
TEST(ReadersTableColumns, EveryColumnReadInTwoPlacesHasARow)
{
    // The names of the rows as they stand. A name with an ending such as ": taken" is in the set
    // but equals no "Table.Column", so it covers nothing by itself.
    std::set<QString> covered;
    size_t values = 0, readers = 0;
    for (const ColumnRow& r : rows()) {
        covered.insert(QString::fromStdString(r.name));
        values += r.values.size();
        readers += r.readers.size() + 1;   // the window too
    }
    const std::map<QString, QStringList> places = columns_named();
    // Without this a wrong source folder would find no columns, and the check for missing rows
    // would pass without having looked at anything.
    ASSERT_FALSE(places.empty()) << "no source read at " CORVALE_SOURCE_DIR "/src";
    QStringList missing, stale;
    std::set<const ColumnPending*> used;
    int twice = 0, pending = 0;
    for (const auto& [column, at] : places) {
        // A column named once has no second reader to disagree with. Being passed over here,
        // before the pending list is searched, also leaves its pending entry unused and so
        // reported as stale.
        if (at.size() < 2)
            continue;
        ++twice;
        // Comes before the pending list for the same reason: an entry for a column that has a row
        // now is not marked as used and shows up as stale.
        if (covered.count(column))
            continue;
        const ColumnPending* listed = nullptr;
        // The search does not stop at the first match, so where several entries fit it is the last
        // one that is marked as used.
        for (const ColumnPending& p : kColumnsPending)
            if (app_tables::matches_whole(p.column, column))
                listed = &p;
        if (listed) {
            used.insert(listed);
            ++pending;
            continue;
        }
        // Gives the first four places only, which is enough to find the readers without filling
        // the output for a column named in many files.
        missing << QStringLiteral("%1 (%2 places: %3)")
                       .arg(column)
                       .arg(at.size())
                       .arg(at.mid(0, 4).join(QStringLiteral(", ")));
    }
    // An entry is stale when no column was left to it: its column has a row, is named in fewer
    // than two places, or does not exist under that name.
    for (const ColumnPending& p : kColumnsPending)
        if (!used.count(&p))
            stale << QString::fromUtf8(p.column);
    // Printed on success too, so the extent of the table can be followed from the test's output.
    std::cout << "[ columns  ] " << places.size() << " columns named, " << twice << " in two places or more; the table's "
              << covered.size() << " rows hold " << values << " values read by " << readers << " readers; " << pending
              << " columns pending" << std::endl;
    EXPECT_TRUE(missing.isEmpty()) << "columns read in two places without a row of the table:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(stale.isEmpty()) << "pending rows that have a row now or name no column read twice:\n"
                                 << stale.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace readers_table
