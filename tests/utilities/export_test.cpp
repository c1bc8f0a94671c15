// The data export: designs saved, listed and loaded; the output file's name;
// the three layouts of a students export and the employers export, read
// back by Python's csv module and by LibreOffice; the finished file handed
// to the desktop.
#include "utilities/data_export.h"

#include "platform/shell/shell.h"
#include "utilities/frmCVUtilities_export.h"
#include "utilities_fixture.h"

#include "support/libreoffice.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace utilities;

namespace {

// Tests here mostly share one path: run() writes out.csv through write_export, and the result is
// read back either as lines (raw_lines) or as parsed records (csv_rows). Each run replaces the
// same file, so a result must be read before the next run.
class ExportTest : public utilities_testing::UtilitiesTest {
protected:
    QString out() const { return path(QStringLiteral("out.csv")); }
    // The file as Python's csv module reads it, fields joined by "¦".
    QStringList csv_rows(const QString& file) const
    {
        // Each record ends in "¶" instead of a line break, so a break inside a field stays part of
        // its record. Opening with newline='' leaves line ends to the csv module, utf-8-sig drops
        // the byte-order mark, and writing bytes to the buffer avoids the console's own encoding.
        const QString got = python(QStringLiteral("import csv,sys\n"
                                                  "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                                  "    for row in csv.reader(f):\n"
                                                  "        sys.stdout.buffer.write(('\\u00a6'.join(row) + '\\u00b6').encode())\n"),
                                   {file});
        QStringList rows = got.split(QChar(0xB6));
        // The mark after the last record leaves an empty piece when split: "a¶b¶" gives a, b and
        // an empty string, which is dropped.
        if (!rows.isEmpty() && rows.last().isEmpty())
            rows.removeLast();
        return rows;
    }
    // The file's lines as written, without the byte-order mark.
    QStringList raw_lines(const QString& file) const
    {
        // Checks the file's frame as well: the three-byte mark at the start and a CRLF after the
        // last line. Splitting is plain, so a line break inside a quoted field would count as a
        // line end; use csv_rows for such values.
        QByteArray b = bytes(file);
        EXPECT_TRUE(b.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n"));
        QStringList lines = QString::fromUtf8(b.mid(3)).split(QStringLiteral("\r\n"));
        // The closing CRLF leaves one empty piece. A file of three empty lines splits into four
        // and comes back as three.
        lines.removeLast();
        return lines;
    }
    // Takes the fields in column order. The check on iDbusers makes every export in these tests
    // also prove that it gave the database back.
    void run(std::vector<ExportField> fields, bool employers, bool quoted)
    {
        write_export({std::move(fields), employers, quoted, out()});
        EXPECT_EQ(basCV::iDbusers, 0);
    }
};

TEST_F(ExportTest, DesignsReadAndWritten)
{
    // A design is a run of codes parted by bars, with ~1 at the end for employers and ~0 for
    // students. A missing mark means students, a bar at the end adds no code, and repeated codes
    // are kept. A piece that is not a number becomes 0 and keeps its place, so "x|3|~0" gives 0
    // and 3.
    struct Case {
        const char* design;
        bool employers;
        std::vector<int> codes;
    } cases[] = {
        {"1|2|5|~0", false, {1, 2, 5}}, {"101|109|~1", true, {101, 109}}, {"~1", true, {}},
        {"~0", false, {}},              {"", false, {}},                  {"5|", false, {5}},
        {"1|1|~0", false, {1, 1}},      {"x|3|~0", false, {0, 3}},
    };
    for (const Case& c : cases) {
        const ParsedDesign d = parse_design(QString::fromLatin1(c.design));
        EXPECT_EQ(d.employers, c.employers) << c.design;
        EXPECT_EQ(d.codes, c.codes) << c.design;
    }
    // The way back: the text built from codes and kind is the same form that parse_design reads.
    EXPECT_EQ(design_text({1, 2, 5}, false), QStringLiteral("1|2|5|~0"));
    EXPECT_EQ(design_text({101, 109}, true), QStringLiteral("101|109|~1"));
}

TEST(ExportDestination, CsvGivenWhereTheNameLacksIt)
{
    // The name is cut at its first dot, so term.1.txt becomes term.csv, while dots in folder names
    // stay, after either kind of slash. A name already ending in .csv, in any case, is left alone.
    struct Case {
        const char* chosen;
        const char* dest;
    } cases[] = {
        {"C:\\Exports\\term1", "C:\\Exports\\term1.csv"},  {"C:\\Exports\\term1.txt", "C:\\Exports\\term1.csv"},
        {"C:\\Exports\\Term1.CSV", "C:\\Exports\\Term1.CSV"}, {"C:\\Exports\\term.1.txt", "C:\\Exports\\term.csv"},
        {"C:\\My.Files\\term1", "C:\\My.Files\\term1.csv"}, {"/home/kura/My.Files/term1", "/home/kura/My.Files/term1.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(export_destination(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.dest)) << c.chosen;
}

TEST_F(ExportTest, DesignsSavedListedAndLoaded)
{
    ExportPage page;
    page.prepare();
    EXPECT_EQ(page.lstFormats->count(), 0);
    EXPECT_EQ(page.lblDest->text(), kDestPrompt);
    // Only moves the selection; the test calls the list's click handler itself afterwards. A
    // caption that is not in the list is reported as a failure, since the handler would otherwise
    // act on the row selected before.
    const auto pick = [&](QListWidget* list, const QString& caption) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == caption) {
                list->setCurrentRow(i);
                return;
            }
        ADD_FAILURE() << caption.toStdString();
    };
    // Nothing to save: the two messages.
    ui::script::answer(ui::vbOK);
    // This press lacks both title and fields, yet only the title is asked for, so that check comes
    // first. The second press has a title and gets as far as the fields. Each answer is queued
    // before the press that will show the message.
    page.cmdSaveexport_Click();
    page.txtTitle->setText(QStringLiteral("Ngā ākonga's list"));
    ui::script::answer(ui::vbOK);
    page.cmdSaveexport_Click();
    EXPECT_EQ(ui::script::messages(), (QStringList{QStringLiteral("Please give your export design a title"),
                                                   QStringLiteral("No fields selected for the export design")}));
    // Family name is picked twice on purpose: a field stays on offer after it is chosen, and the
    // design keeps both, in the order picked.
    for (const char* f : {"Family name", "First names", "Family name"}) {
        pick(page.lstExportfields, QString::fromUtf8(f));
        page.lstExportfields_Click();
    }
    // Light red marks a design with unsaved changes; a save puts the usual button colour back.
    EXPECT_EQ(ui::back_colour(page.cmdSaveexport), ui::kLightRed);
    page.cmdSaveexport_Click();
    EXPECT_EQ(ui::back_colour(page.cmdSaveexport), ui::kButtonFace);
    // Under Employers, kept fields and a saved design replacing one of the
    // same title in another case.
    page.optWho[1]->setChecked(true);
    // Changing the kind refills the list of fields on offer but leaves those already chosen, which
    // is how student and employer codes come to stand in one design.
    page.optWho_Click(1);
    EXPECT_EQ(page.lstExportfields->item(0)->text(), QStringLiteral("Employer"));
    pick(page.lstExportfields, QStringLiteral("Email"));
    page.lstExportfields_Click();
    page.txtTitle->setText(QStringLiteral("NGĀ ĀKONGA'S LIST"));
    page.cmdSaveexport_Click();
    auto rs = year().openRecordset(QStringLiteral("Select [Title], [Details] from [Exports]"));
    // Two saves, one row: the titles match although they differ in case, macron letters included,
    // and the row takes the later spelling.
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field(0).text(), QStringLiteral("NGĀ ĀKONGA'S LIST"));
    // Codes 1, 2 and 1 come from the three student picks, 109 from the employer field Email, and
    // ~1 from the kind chosen at the time of saving.
    EXPECT_EQ(rs->field(1).text(), QStringLiteral("1|2|1|109|~1"));
    close_year();

    // Loaded while Students is chosen: the kind follows the design; a
    // student code has no caption among the employer fields.
    sql(QStringLiteral("Insert into [Exports] ([Title], [Details]) values ('A students design', '1|2|5|~0')"));
    close_year();
    page.optWho[0]->setChecked(true);
    page.optWho_Click(0);
    page.prepare();
    // The design inserted last is listed first, as its title begins with A, so row 1 is the
    // employers design and row 0 the students one.
    ASSERT_EQ(page.lstFormats->count(), 2);
    page.lstFormats->setCurrentRow(1);
    page.lstFormats_Click();
    EXPECT_TRUE(page.optWho[1]->isChecked());
    // Caption and code are joined as "caption=code"; the code is kept in the item's user data,
    // apart from the text.
    QStringList loaded;
    for (int i = 0; i < page.lstFields->count(); ++i)
        loaded << page.lstFields->item(i)->text() + QLatin1Char('=') + page.lstFields->item(i)->data(Qt::UserRole).toString();
    // Codes 1, 2 and 1 come back with empty captions but are not lost, so loading a mixed design
    // keeps every column.
    EXPECT_EQ(loaded, (QStringList{QStringLiteral("=1"), QStringLiteral("=2"), QStringLiteral("=1"),
                                   QStringLiteral("Email=109")}));
    page.lstFormats->setCurrentRow(0);
    page.lstFormats_Click();
    EXPECT_TRUE(page.optWho[0]->isChecked());
    // The third code of 1|2|5 is 5, which has a caption again now that the kind is Students.
    EXPECT_EQ(page.lstFields->item(2)->text(), QStringLiteral("NSID"));
    // Removing a field asks; No keeps it.
    page.lstFields->setCurrentRow(0);
    ui::script::answer(ui::vbNo);
    page.lstFields_Click();
    EXPECT_EQ(page.lstFields->count(), 3);
    ui::script::answer(ui::vbYes);
    // With the first field gone, codes 2 and 5 remain and First names moves to the top.
    page.lstFields_Click();
    EXPECT_EQ(page.lstFields->item(0)->text(), QStringLiteral("First names"));
}

// A save that cannot reach the year file, missing or held, keeps the design
// marked unsaved (the light red Save button) with its title and fields; a
// later save, the file back, stores it and the list offers it.
TEST_F(ExportTest, AFailedSaveKeepsItsMarkAndALaterSaveStoresTheDesign)
{
    // The fixture lets go of the year file first, because the test is about to take it away.
    close_year();
    ExportPage page;
    page.prepare();
    page.txtTitle->setText(QStringLiteral("Names"));
    // Two different fields are chosen by row, so that a failed save has something to lose.
    for (int i : {0, 1}) {
        page.lstExportfields->setCurrentRow(i);
        page.lstExportfields_Click();
    }
    ASSERT_EQ(ui::back_colour(page.cmdSaveexport), ui::kLightRed);
    const int fields = page.lstFields->count();
    ASSERT_EQ(fields, 2);
    for (const testing_support::Gone gone : {testing_support::Gone::Missing, testing_support::Gone::Held}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        // The dump is taken while the file can still be read, and compared once it is back, to
        // show that the failed save changed nothing in it.
        const QString before = testing_support::sqlite3_dump(year_);
        // Emptied so that told_once sees only what this press reports, not what the round before
        // left.
        reports_.clear();
        {
            // The inner block sets how long the file is out of reach; it must end before the
            // second dump, which has to read the file.
            testing_support::YearOutOfReach away(year_, gone);
            ASSERT_TRUE(away.ready());
            // Goes through the button's own click instead of calling the handler, so the
            // connection between the two is tested as well.
            page.cmdSaveexport->click();
            away.told_once(&page, reports_);
        }
        reports_.clear();
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before);
        EXPECT_EQ(ui::back_colour(page.cmdSaveexport), ui::kLightRed) << "the design is still unsaved";
        EXPECT_EQ(page.txtTitle->text(), QStringLiteral("Names"));
        EXPECT_EQ(page.lstFields->count(), fields);
        // The list of saved designs must not offer one that was never stored.
        EXPECT_EQ(page.lstFormats->count(), 0);
    }
    // Same page, nothing typed or picked again: what the failed saves left in place is enough to
    // store the design.
    page.cmdSaveexport->click();
    EXPECT_TRUE(ui::script::messages().isEmpty());
    EXPECT_EQ(ui::back_colour(page.cmdSaveexport), ui::kButtonFace);
    // Read with the sqlite3 tool, outside the program's own connection, so the row is known to be
    // in the file.
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select count(*) from Exports where Title = 'Names'")),
              QStringLiteral("1"));
    ASSERT_EQ(page.lstFormats->count(), 1);
    EXPECT_EQ(page.lstFormats->item(0)->text(), QStringLiteral("Names"));
}

TEST_F(ExportTest, TheOutputFileChosen)
{
    ExportPage page;
    page.prepare();
    // The name from the file dialog goes through the same rule as export_destination: cut at the
    // first dot, then .csv.
    ui::script::answer_file(QStringLiteral("/tmp/Exports/term.1.txt"));
    page.lblDest_Click();
    EXPECT_EQ(page.lblDest->text(), QStringLiteral("/tmp/Exports/term.csv"));
    // An empty answer stands for a dialog that gave no file. It clears the earlier name instead of
    // keeping it, and Generate then stops with a message.
    ui::script::answer_file(QString());
    page.lblDest_Click();
    EXPECT_EQ(page.lblDest->text(), QString());
    ui::script::answer(ui::vbOK);
    page.cmdGenerateexport_Click();
    EXPECT_EQ(ui::script::messages().last(), QStringLiteral("You have not seleted an output file name in step 2 above"));
    // Preparing the page again puts the prompt back in place of a file name; the press that
    // follows must leave no out.csv behind.
    page.prepare();
    EXPECT_EQ(page.lblDest->text(), kDestPrompt);
    ui::script::answer(ui::vbOK);
    page.cmdGenerateexport_Click();
    EXPECT_FALSE(QFileInfo::exists(out()));
}

TEST_F(ExportTest, EmployersExport)
{
    // Bolt is inserted before Acme but written after it, so the lines follow the employer's name.
    // The comma in Bolt's name is there to be replaced.
    sql(QStringLiteral("Insert into [Employers] ([Employer], [Email], [Current], [Address21]) values "
                       "('Bolt, and Sons', 'b@y', 0, 'Ōtaki'), ('Acme', null, -1, null)"));
    close_year();
    // Code 1 is a student field. In an employers export it keeps its heading and its column, with
    // nothing in it, so the columns after it do not shift.
    run({{QStringLiteral("Employer"), 101}, {QStringLiteral("Current"), 116}, {QStringLiteral("Family name"), 1},
         {QStringLiteral("Physical Address 1"), 111}},
        true, false);
    // The comma becomes a blank next to the one already there, hence two blanks in "Bolt  and
    // Sons". Current shows as Yes for -1 and No for 0.
    EXPECT_EQ(raw_lines(out()), (QStringList{QStringLiteral("Employer,Current,Family name,Physical Address 1"),
                                             QStringLiteral("Acme,Yes,,"), QStringLiteral("Bolt  and Sons,No,,Ōtaki")}));
    run({{QStringLiteral("Employer"), 101}, {QStringLiteral("Email"), 109}, {QStringLiteral("Family name"), 1}}, true,
        true);
    // With quoting on, Acme's missing address is written as a pair of quotes, while the student
    // field, which an employer cannot have, stays bare. The comma in the name is replaced here
    // too.
    EXPECT_EQ(raw_lines(out()), (QStringList{QStringLiteral("\"Employer\",\"Email\",\"Family name\""),
                                             QStringLiteral("\"Acme\",\"\","), QStringLiteral("\"Bolt  and Sons\",\"b@y\",")}));
    // No field at all: an empty heading line and one per employer.
    run({}, true, false);
    EXPECT_EQ(raw_lines(out()), (QStringList{QString(), QString(), QString()}));
    run({}, false, false);
    // There are no students in this test, so only the empty heading line is written.
    EXPECT_EQ(raw_lines(out()), QStringList{QString()});
}

TEST_F(ExportTest, LayoutsOfAStudentsExport)
{
    // Aroha has the higher ID but the earlier name, so the order of the lines shows which of the
    // two sorts them. Only Smith has a course.
    sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names]) values (1, 'Smith', 'Jo'), (2, 'Aroha', 'Mere')"));
    sql(QStringLiteral("Insert into [Placements] ([ID], [Student ID], [Title]) values (7, 1, 'Zoo'), (8, 2, 'Bakery')"));
    sql(QStringLiteral("Insert into [Student courses] ([ID], [Student ID], [Course ID]) values (4, 1, 3)"));
    close_year();
    // The captions P and C are made up: the heading line repeats what it is given, and the code
    // alone decides what a column holds.
    const ExportField name{QStringLiteral("Family name"), 1};
    const ExportField place{QStringLiteral("P"), 150};
    const ExportField course{QStringLiteral("C"), 250};
    // c: the student line, then a marker line for each placement and course.
    run({name, place, course}, false, true);
    const QStringList c = raw_lines(out());
    // Heading, Aroha, her placement, Smith, his placement, his course: each student's own lines
    // follow the student directly.
    ASSERT_EQ(c.size(), 6);
    EXPECT_EQ(c[0], QStringLiteral("\"Family name\",\"P\",\"C\""));
    EXPECT_TRUE(c[1].endsWith(QLatin1String("\",,"))) << c[1].toStdString();   // Aroha
    // Three commas stand between the marker and the placement, which is therefore the fourth value
    // on its line; the course, after four commas, is the fifth. A student line has three values
    // only.
    EXPECT_TRUE(c[2].startsWith(QLatin1String("\"Placement\",,,\""))) << c[2].toStdString();
    EXPECT_TRUE(c[2].endsWith(QLatin1String("\","))) << c[2].toStdString();
    EXPECT_TRUE(c[5].startsWith(QLatin1String("\"Course\",,,,\""))) << c[5].toStdString();
    run({name, place, course}, false, false);
    const QStringList cBare = raw_lines(out());
    // Three fields, two commas: the empty placement and course columns are still written when
    // quoting is off.
    EXPECT_EQ(cBare[3].count(QLatin1Char(',')), 2);   // Smith's line
    // The patterns are anchored at both ends and fix the commas and the empty columns, but leave
    // the text of the value itself open.
    const auto matches = [](const QString& line, const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern)).match(line).hasMatch();
    };
    EXPECT_TRUE(matches(cBare[4], "^Placement,,,[^,]*,$")) << cBare[4].toStdString();
    EXPECT_TRUE(matches(cBare[5], "^Course,,,,[^,]*$")) << cBare[5].toStdString();
    // a: placement fields alone: one line per placement by title.
    run({place}, false, false);
    // A heading and two placements; with no student field chosen there are no student lines and no
    // markers.
    EXPECT_EQ(raw_lines(out()).size(), 3);
    run({course, place}, false, true);
    const QStringList a = raw_lines(out());
    // A heading, two placements and one course. Columns follow the order of the fields, course
    // first, but the placement lines still come before the course line, each leaving the other's
    // column empty.
    ASSERT_EQ(a.size(), 4);
    EXPECT_EQ(a[0], QStringLiteral("\"C\",\"P\""));
    EXPECT_TRUE(matches(a[1], "^,\"[^\"]*\"$")) << a[1].toStdString();   // Bakery, then Zoo
    EXPECT_TRUE(matches(a[2], "^,\"[^\"]*\"$")) << a[2].toStdString();
    EXPECT_TRUE(matches(a[3], "^\"[^\"]*\",$")) << a[3].toStdString();
    // b: student fields alone, one line each, by family name.
    run({name, {QStringLiteral("Number of placements"), 18}}, false, false);
    // Field 18 counts placements but belongs to the student, so it adds no lines: a heading and
    // two students.
    EXPECT_EQ(raw_lines(out()).size(), 3);
}

TEST_F(ExportTest, AHardValueReadBackByPythonAndLibreOffice)
{
    // One value with all that can break a CSV line: an apostrophe, a comma, double quotes, letters
    // outside ASCII and a line break.
    const QString hard = QStringLiteral("Ngāti Pōneke O'Brien, \"Tāne\"\r\nsecond line");
    sql(QStringLiteral("Insert into [Students] ([Family name], [First names], [Year]) values (?, 'Hēmi', '12')"), {hard});
    close_year();
    // Both settings must give the same records back. Even with quoting off, then, a value holding
    // commas, quotes or breaks has to be written so that a CSV reader can restore it.
    for (bool quoted : {false, true}) {
        run({{QStringLiteral("Family name"), 1}, {QStringLiteral("Address 5"), 10}, {QStringLiteral("Year"), 4}}, false,
            quoted);
        // The two marks side by side are the empty Address 5 between the name and the year.
        EXPECT_EQ(csv_rows(out()), (QStringList{QStringLiteral("Family name¦Address 5¦Year"),
                                                hard + QStringLiteral("¦¦12")}))
            << quoted;
    }
    // Quoting off: an empty value keeps its column.
    run({{QStringLiteral("Address 5"), 10}, {QStringLiteral("Year"), 4}}, false, false);
    EXPECT_EQ(raw_lines(out())[1], QStringLiteral(",12"));

    // LibreOffice opens the file with one field under each heading.
    run({{QStringLiteral("Family name"), 1}, {QStringLiteral("First names"), 2}, {QStringLiteral("Year"), 4}}, false,
        false);
    // An assertion, not a skip: without LibreOffice this test fails.
    ASSERT_TRUE(testing_support::libreoffice_available());
    QTemporaryDir conv;
    // HOME points to the temporary folder, so the conversion uses a fresh profile and not the
    // user's settings. The result is parted by tabs, not commas, so what is read next shows where
    // LibreOffice itself split the fields; a value cut at its comma would give an extra column.
    ASSERT_EQ(testing_support::run_shell(
                  QStringLiteral("cd '%1' && HOME='%1' soffice --headless --infilter='CSV:44,34,76,1' --convert-to "
                                 "'csv:Text - txt - csv (StarCalc):9,34,76' --outdir '%1' '%2' >/dev/null 2>&1")
                      .arg(conv.path(), out())),
              0);
    const QString tabbed = python(QStringLiteral("import csv,sys\n"
                                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                                 "    for row in csv.reader(f, delimiter='\\t'):\n"
                                                 "        sys.stdout.buffer.write(('\\u00a6'.join(row) + '\\u00b6').encode())\n"),
                                  {conv.filePath(QStringLiteral("out.csv"))});
    // LibreOffice writes the break inside the cell as a single line feed, so the expected value is
    // changed to match; everything else must come through unaltered.
    EXPECT_EQ(tabbed.split(QChar(0xB6), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Family name¦First names¦Year"),
                           QString(hard).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QStringLiteral("¦Hēmi¦12")}));
}

TEST_F(ExportTest, GeneratedFromThePanelAndOpenedByTheDesktop)
{
    sql(QStringLiteral("Insert into [Employers] ([Employer], [Email]) values ('Acme', 'a@x')"));
    close_year();
    QStringList opened;
    // Stands in for the desktop and notes what it was asked to open. Returning true means the file
    // was opened, and the page then shows no message. The handler holds references to this test's
    // locals.
    shell::set_shell_handler([&](const QString& target) {
        opened << target + QLatin1Char('=') + QString::number(bytes(target).size());
        return true;
    });
    ExportPage page;
    page.prepare();
    page.optWho[1]->setChecked(true);
    page.optWho_Click(1);
    page.lstExportfields->setCurrentRow(0);
    page.lstExportfields_Click();
    // The label is set directly, without the file dialog, since Generate takes its target from the
    // label's text.
    page.lblDest->setText(out());
    page.cmdGenerateexport_Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(out() + QLatin1Char('='))) << opened[0].toStdString();
    EXPECT_EQ(csv_rows(out()), (QStringList{QStringLiteral("Employer"), QStringLiteral("Acme")}));
    EXPECT_TRUE(ui::script::messages().isEmpty());
    // A file the desktop cannot open: where it lies is told.
    shell::set_shell_handler([](const QString&) { return false; });
    ui::script::answer(ui::vbOK);
    page.cmdGenerateexport_Click();
    // A refused opening does not undo the export: the message says it is complete and gives the
    // path.
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("Export process complete\rThe exported data is to be found in the file : ") + out()});
    // Not wanted opened: told at once.
    page.chkExcel->setChecked(false);
    ui::script::answer(ui::vbOK);
    page.cmdGenerateexport_Click();
    // Messages add up over the test: the one from the refused opening and the one from this press.
    EXPECT_EQ(ui::script::messages().size(), 2);
}

// An export aimed at the year database or the template writes nothing.
TEST_F(ExportTest, TheProgramsOwnFilesAreNeverTheOutput)
{
    close_year();
    // Puts a template under the name the program uses for it, so that there is a real file to
    // protect.
    copy_template(0, QStringLiteral("cvbase.mdb"));
    ExportPage page;
    page.prepare();
    page.lstExportfields->setCurrentRow(0);
    page.lstExportfields_Click();
    // The label is filled directly on each round, so the name keeps its own ending instead of
    // being turned into .csv, and the refusal has to come from Generate.
    for (const QString& target : {basCV::sDbpath, path(QStringLiteral("cvbase.mdb"))}) {
        // The content is taken first and must not be empty; otherwise the comparison at the end
        // would prove nothing.
        const QByteArray before = bytes(target);
        ASSERT_FALSE(before.isEmpty());
        // Forgets the messages of the round before, so that the count of one and the text checked
        // belong to this target.
        ui::script::clear_shown();
        page.lblDest->setText(target);
        ui::script::answer(ui::vbOK);
        page.cmdGenerateexport_Click();
        ASSERT_EQ(ui::script::messages().size(), 1);
        EXPECT_TRUE(ui::script::messages()[0].contains(QStringLiteral("cannot be replaced")))
            << ui::script::messages()[0].toStdString();
        // Compared byte by byte, as a file emptied or partly written before the refusal would
        // still exist.
        EXPECT_EQ(bytes(target), before);
    }
}

}  // namespace
