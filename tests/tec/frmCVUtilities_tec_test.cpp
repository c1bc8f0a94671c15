// The TEC spreadsheet panels on the utilities window: the TLA chooser and
// its setting, the transfers from the panels' buttons, captions and reach.
#include "tec/frmCVUtilities_tec.h"

#include "platform/ui/clipboard.h"
#include "support/caption_fit.h"
#include "support/sqlite3_tool.h"
#include "tec/tec_rows.h"
#include "utilities/utilities_fixture.h"

#include <QApplication>
#include <QDir>
#include <QTest>

using namespace tec;

namespace {

// Presses the buttons of two panels, pages 11 and 12 of the utilities window, and checks what
// reaches the screen, the clipboard and the year database. The panels are registered in SetUp,
// before a test makes its frmCVUtilities, and the test then gets each page from the window by its
// number. A test seeds rows with SQL, queues the answer to the closing message, clicks the
// transfer button and reads the result from ui::clipboard_text(). The run's date, the scripted
// answers, the clipboard and basCV's settings are shared by the whole program, so a test that sets
// the date puts it back with an empty QDate.
class TecPanelsTest : public utilities_testing::UtilitiesTest {
protected:
    // The base fixture is set up first and the panels registered after it, but still before the
    // test body, where w.panel(11) is asked for as soon as the window is made.
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        register_panels();
    }
    // Undoes SetUp in reverse: both page numbers are given a null registration while the base
    // fixture still stands, so that these panels do not carry over into another test of the same
    // program.
    void TearDown() override
    {
        imports::register_utility_panel(11, nullptr);
        imports::register_utility_panel(12, nullptr);
        UtilitiesTest::TearDown();
    }
    QString stored_tla()
    {
        auto rs = year().openRecordset(QStringLiteral("Select [Detail] from [Defaults] where [Description] = 'TLA'"));
        return rs->eof() ? QStringLiteral("<none>") : rs->field(0).text();
    }
    // Picks an entry of the box as the user does.
    static void pick(QComboBox* box, const QString& entry)
    {
        // findText matches the whole text and its capitals by default, so "Tauranga City" does not
        // find an entry "tauranga city".
        const int i = box->findText(entry);
        // A failed ASSERT leaves only this helper: the test is marked failed but goes on, with the
        // box as it was.
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
        // Qt emits activated only for a choice made by the user, never for setCurrentIndex, so the
        // signal is sent by hand to complete the pick.
        Q_EMIT box->activated(i);
    }
};

// Follows the setting from absent to stored: "Select" is only what the box shows while nothing is
// stored, and neither opening the page nor typing in the box may write to the database.
TEST_F(TecPanelsTest, ShowingFillsTheChooserAndStoresNothing)
{
    frmCVUtilities w;
    // The checked casts here prove the type registered for each page; the tests below use
    // static_cast on the same pages and rely on it.
    auto* report = dynamic_cast<TecReportPage*>(w.panel(11));
    ASSERT_TRUE(report);
    ASSERT_TRUE(dynamic_cast<TecResultsPage*>(w.panel(12)));
    EXPECT_EQ(report->cmbTLA->currentText(), QStringLiteral("Select"));
    w.cmdTEC->click();
    // The page is shown a second time on purpose: a chooser that added its entries at each showing
    // would then hold more than the 71 expected below.
    w.cmdTEC->click();
    EXPECT_EQ(w.current_page(), 11);
    EXPECT_EQ(ui::back_colour(w.cmdTEC), ui::kLightGreen);
    EXPECT_EQ(report->cmbTLA->count(), 71);
    EXPECT_EQ(report->cmbTLA->currentText(), QStringLiteral("Select"));
    EXPECT_EQ(stored_tla(), QStringLiteral("<none>"));

    pick(report->cmbTLA, QStringLiteral("Marborough District"));
    EXPECT_EQ(stored_tla(), QStringLiteral("Marborough District"));
    // Typing is not storing.
    report->cmbTLA->setEditText(QStringLiteral("Somewhere"));
    // The box now reads "Somewhere" while the database still holds the entry picked before it.
    EXPECT_EQ(stored_tla(), QStringLiteral("Marborough District"));

    w.cmdTEC2->click();
    EXPECT_EQ(w.current_page(), 12);
    EXPECT_EQ(ui::back_colour(w.cmdTEC2), ui::kLightGreen);
    // Leaving page 11 must also give its button back the plain face, so that only the button of
    // the page on show is green.
    EXPECT_EQ(ui::back_colour(w.cmdTEC), ui::kButtonFace);
    // Coming back to the page fills the box from the setting again, so the typed "Somewhere" gives
    // way to the stored "Marborough District".
    w.cmdTEC->click();
    EXPECT_EQ(report->cmbTLA->currentText(), QStringLiteral("Marborough District"));
    // No use of the year database may still be counted once the commands are done.
    EXPECT_EQ(basCV::iDbusers, 0);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A stored TLA in other capitals than the list's entry is kept when the
// box is passed through with Tab; a pick from the list is stored.
TEST_F(TecPanelsTest, PassingThroughTheChooserKeepsTheStoredText)
{
    // Stored in small letters, so that a box swapping the text for the list's own "Tauranga City"
    // would show up in both the box and the file.
    sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('TLA', 'tauranga city')"));
    frmCVUtilities w;
    w.show();
    w.activateWindow();
    // Focus and the Tab key need an active window; without this wait the focus checks below could
    // fail for reasons that have nothing to do with the chooser.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* report = static_cast<TecReportPage*>(w.panel(11));
    w.cmdTEC->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(report->cmbTLA->currentText(), QStringLiteral("tauranga city"));
    report->cmbTLA->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(report->cmbTLA->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(report->cmbTLA->hasFocus());
    EXPECT_EQ(report->cmbTLA->currentText(), QStringLiteral("tauranga city"));
    const QString query = QStringLiteral("select Description, Detail from Defaults where Description = 'TLA'");
    // Read by the sqlite3 tool, a separate process, so this is what the file itself holds. The
    // whole output is compared, so a second TLA row would fail here, where stored_tla() would read
    // only the first.
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, query), QStringLiteral("'TLA','tauranga city'"));
    // Entered again, and the entry picked from the list: stored.
    report->cmbTLA->setFocus(Qt::TabFocusReason);
    pick(report->cmbTLA, QStringLiteral("Tauranga City"));
    // Leaving the box after a real pick must keep the new text, just as leaving it untouched kept
    // the old one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, query), QStringLiteral("'TLA','Tauranga City'"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Keeps two values apart: the stored "Gisbourne Area" and the "Gisborne Area" shown for it. The
// transfer uses the shown one, and only a pick from the list changes the stored one.
TEST_F(TecPanelsTest, MisspeltAreaShownCorrectedAndWrittenAsShown)
{
    basCV::save_global_detail(QStringLiteral("TLA"), QStringLiteral("Gisbourne Area"));
    sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN], [DoB]) values "
                       "(1, 'Rua', 'Mere', '123', '1/2/2001')"));
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Area of Study], [Start date], [End date], [Pathway], "
                       "[Title]) values (1, 'Retail', '1/3/2016', '2/3/2016', 'Creative Industries', 'Till')"));
    frmCVUtilities w;
    auto* report = static_cast<TecReportPage*>(w.panel(11));
    w.cmdTEC->click();
    EXPECT_EQ(report->cmbTLA->currentText(), QStringLiteral("Gisborne Area"));
    EXPECT_EQ(stored_tla(), QStringLiteral("Gisbourne Area"));
    // The transfer writes the area as the box shows it; the setting stays.
    basCV::set_today(QDate(2016, 9, 1));
    // The answer must be queued before the click, because the transfer asks its question about
    // printing while the click is still being handled.
    ui::script::answer(ui::vbNo);
    report->cmdGatherthem->click();
    // Field 6, counted from 0, is the area. Fields are parted by tabs and each keeps its quotes on
    // the clipboard.
    EXPECT_EQ(ui::clipboard_text().split(QLatin1Char('\t')).value(6), QStringLiteral("\"Gisborne Area\""));
    EXPECT_EQ(stored_tla(), QStringLiteral("Gisbourne Area"));
    pick(report->cmbTLA, QStringLiteral("Gisborne District"));
    EXPECT_EQ(stored_tla(), QStringLiteral("Gisborne District"));
    // Forgets the first run's message, so that messages().value(0) below is the one from the
    // second run.
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    report->cmdGatherthem->click();
    basCV::set_today(QDate());
    const QString rows = ui::clipboard_text();
    EXPECT_EQ(rows.split(QLatin1Char('\t')).value(6), QStringLiteral("\"Gisborne District\""));
    // One placement gives one row, and a row of 18 fields has 17 tabs; a second row would raise
    // the count.
    EXPECT_EQ(report->txtSpreadsheet->toPlainText().count(QLatin1Char('\t')), 17);
    EXPECT_EQ(report->List1->count(), 2);
    EXPECT_EQ(ui::script::messages().value(0),
              QStringLiteral("All done and ready to Paste to TEC spreadsheet") + QChar(13) +
                  QStringLiteral("Do you wish to print the list of students and their placements?"));

    // The results panel's button: the same student's achieved standard.
    sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values "
                       "(1, (Select [ID] from [Placements] where [Title] = 'Till'), '4321', 'M')"));
    w.cmdTEC2->click();
    auto* results = static_cast<TecResultsPage*>(w.panel(12));
    ui::script::answer(ui::vbNo);
    results->Command9->click();
    // The exact text shows one row of four quoted fields: the NSN, the placement's start, the unit
    // and the pathway. The start stored as 1/3/2016 comes out with two-digit parts, 01/03/2016,
    // and the row ends with a carriage return and line feed. The result "M" counts as achieved.
    EXPECT_EQ(ui::clipboard_text(), QStringLiteral("\"123\"\t\"01/03/2016\"\t\"4321\"\t\"Creative Industries\"\r\n"));
    EXPECT_EQ(results->List2->count(), 3);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// The Report rows of a transfer run from the panel's button, as the user
// runs it after choosing the TLA: each row's fields, the quotes taken off.
static QList<QStringList> transferred_rows(TecReportPage* report)
{
    // The date is fixed only for the length of the click and handed back straight after, so the
    // rows do not depend on the day the tests run.
    basCV::set_today(QDate(2016, 9, 1));
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    report->cmdGatherthem->click();
    basCV::set_today(QDate());
    QList<QStringList> rows;
    // Each row ends with a carriage return and line feed, so a plain split would leave an empty
    // last piece; skipping empty parts makes the number of rows the number of lines written.
    for (const QString& line : ui::clipboard_text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        QStringList fields;
        // Drops the first and last character of each field without looking at them, so it relies
        // on every field being quoted: "F" in its quotes has three characters and leaves F, and an
        // empty pair of quotes leaves an empty text.
        for (const QString& f : line.split(QLatin1Char('\t')))
            fields << f.mid(1, f.size() - 2);
        rows << fields;
    }
    // Empty when the transfer wrote nothing; callers that use value() then get empty texts and a
    // failed comparison instead of a read past the end.
    return rows;
}

// Teen Parent Funding is reported as the placement's tick box shows it: a
// Yes in any form the one-character column holds it in ("1", "Y", any
// number but 0) is "Yes" in the last field; a No in any form (a missing
// value too) leaves the field empty.
TEST_F(TecPanelsTest, TeenParentFundingReportedAsTheTickBoxShowsIt)
{
    sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN], [DoB], [Gender]) values "
                       "(1, 'Rua', 'Mere', '123', '1/2/2001', 'Female')"));
    // Each value is paired with the text expected in the last field. The number 1 is tried both as
    // text and as an integer, since the value is bound with its own type.
    const std::vector<std::pair<db::Value, QString>> cases{
        {db::Value("1"), "Yes"}, {db::Value("Y"), "Yes"}, {db::Value("y"), "Yes"}, {db::Value("2"), "Yes"},
        {db::Value(qint64(1)), "Yes"}, {db::Value("0"), ""}, {db::Value("N"), ""}, {db::Value(""), ""},
        {db::Value(), ""}};
    // One placement is stored for each value, all for the same student, with "case 0", "case 1"
    // and so on as its employment outcome, so that a row can be matched to the value it came from.
    for (size_t i = 0; i < cases.size(); ++i)
        sql(QStringLiteral("Insert into [Placements] ([Student ID], [Area of Study], [Start date], [Pathway], [Title], "
                           "[Outcome-Employment], [TPF]) values (1, 'Retail', '1/3/2016', 'Creative Industries', "
                           "'Till', ?, ?)"),
            {QStringLiteral("case %1").arg(i), cases[i].first});
    frmCVUtilities w;
    auto* report = static_cast<TecReportPage*>(w.panel(11));
    w.cmdTEC->click();
    pick(report->cmbTLA, QStringLiteral("Hamilton City"));
    const QList<QStringList> rows = transferred_rows(report);
    // The loop below indexes the rows by case, so a missing row has to stop the test here.
    ASSERT_EQ(rows.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(rows[qsizetype(i)].size(), 18);
        // Field 15 carries the case's label; it confirms that the rows come in the order they were
        // stored before field 17 is judged.
        EXPECT_EQ(rows[qsizetype(i)][15], QStringLiteral("case %1").arg(i));
        EXPECT_EQ(rows[qsizetype(i)][17], cases[i].second) << "TPF " << cases[i].first.text().toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A student Classroom Manager makes male is stored with the one letter "M":
// the transfer reports the student male, as the students window shows the
// student, and the next update leaves the letter as it is.
TEST_F(TecPanelsTest, GenderUpdatedFromClassroomManagerReportedAsTheWindowShowsIt)
{
    // The student starts as Female, so the "M" found later can only have come from the update.
    sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN], [DoB], [Gender]) "
                       "values (1, 'Ngāta', 'Hēmi Wiremu', '0123456789', '1/2/2001', 'Female')"));
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Area of Study], [Start date], [Pathway], [Title]) "
                       "values (1, 'Retail', '1/3/2016', 'Creative Industries', 'Till')"));
    const QString gender = QStringLiteral("select Gender from Students where ID = 1");
    frmCVUtilities w;
    auto* report = static_cast<TecReportPage*>(w.panel(11));
    w.cmdTEC->click();
    pick(report->cmbTLA, QStringLiteral("Hamilton City"));
    // Field 7 is the gender. This first transfer fixes the starting point: "Female" in the
    // database is reported as F.
    ASSERT_EQ(transferred_rows(report).value(0).value(7), QStringLiteral("F"));

    // The path is a setting of the whole program; it is kept here and put back at the end of the
    // test, after both updates have read the fixture folder.
    const QString kept = basCV::sCMPath;
    basCV::sCMPath = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
    w.cmdMUSAC_Click();
    w.Command3->click();
    // More than one line in the list of changes shows that the update ran and found something; the
    // second run below is judged by the same list.
    ASSERT_TRUE(w.lstChanges->count() > 1);
    // The file holds the single letter now, not the word "Male", and this is the form the next
    // transfer has to understand.
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, gender), QStringLiteral("'M'"));

    w.cmdTEC->click();
    EXPECT_EQ(transferred_rows(report).value(0).value(7), QStringLiteral("M"));
    // Run again: the letter is the window's Male, nothing to change.
    w.cmdMUSAC_Click();
    w.Command3->click();
    QStringList lines;
    for (int i = 0; i < w.lstChanges->count(); ++i)
        lines << w.lstChanges->text(i);
    // The list may still hold other lines after the second run; only a line about the gender would
    // mean that "M" was taken for something other than Male.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QLatin1String("Gender"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, gender), QStringLiteral("'M'"));
    w.cmdTEC->click();
    EXPECT_EQ(transferred_rows(report).value(0).value(7), QStringLiteral("M"));
    basCV::sCMPath = kept;
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A transfer that writes no row never tells the user the rows are ready to
// paste: its closing message says nothing was made, and why.
TEST_F(TecPanelsTest, ATransferThatMakesNoRowSaysSo)
{
    // The lines of a message are joined by a carriage return alone, without a line feed.
    const QChar cr(13);
    const QString nothing = QStringLiteral("No rows were made for the TEC spreadsheet: there is nothing to paste.");
    const QString print = QStringLiteral("Do you wish to print the list of students, errors and cautions found?");
    // Builds the six count lines of the closing message; only the omitted students and the
    // placements left out for their term vary between the cases, and the other four counts stay 0.
    auto counts = [](int omitted, int term) {
        return QStringList{
            QStringLiteral("A total of %1 students were omitted due to missing Dates of Birth and/or NSIDs").arg(omitted),
            QStringLiteral("A total of 0 included students' placements were checked"),
            QStringLiteral("A total of 0 placements were omitted due to missing data."),
            QStringLiteral("A total of 0 placements had missing End Dates (but were included if no other errors were "
                           "found)."),
            QStringLiteral("A total of %1 were omitted as they start in the third or fourth term.").arg(term),
            QStringLiteral("A total of 0 placements made it through the testing process.")};
    };
    struct Case {
        const char* name;
        QStringList statements;
        QString message;
    };
    // The run is made in July of the open year, before the third term's rule ends.
    const int year = database_year();
    // The year goes into the run's date and into the placement's dates, so a value that is no real
    // year must stop the test before the cases are built.
    ASSERT_GT(year, 2000);
    const QString student = QStringLiteral(
        "Insert into [Students] ([ID], [Family name], [First names], [NSN], [DoB]) values (%1, '%2', 'Mere', '%3', "
        "'1/2/2001')");
    // In the first case one student has an empty NSN and the other "0"; both count as missing,
    // hence counts(2, 0). In the second the student is complete but the placement starts on 1/8,
    // so no student is omitted and one placement is: counts(0, 1). With no students the counts
    // give way to a single sentence.
    const Case cases[] = {
        {"every student without an NSN",
         {student.arg(1).arg(QStringLiteral("Rua")).arg(QString()), student.arg(2).arg(QStringLiteral("Tui")).arg(0)},
         (QStringList{nothing} << counts(2, 0) << QString() << print).join(cr)},
        {"the only placement started in the third term",
         {student.arg(1).arg(QStringLiteral("Rua")).arg(123),
          QStringLiteral("Insert into [Placements] ([Student ID], [Area of Study], [Start date], [End date], "
                         "[Pathway], [Title]) values (1, 'Retail', '1/8/%1', '2/9/%1', 'Creative Industries', "
                         "'Till')")
              .arg(year)},
         (QStringList{nothing} << counts(0, 1) << QString() << print).join(cr)},
        {"no students at all",
         {},
         (QStringList{nothing, QStringLiteral("There are no students in this year's database."), QString(), print})
             .join(cr)},
    };
    // One window serves every case, so anything a run left in the panel would be seen by the next.
    frmCVUtilities w;
    auto* report = static_cast<TecReportPage*>(w.panel(11));
    w.cmdTEC->click();
    pick(report->cmbTLA, QStringLiteral("Nelson City"));
    basCV::set_today(QDate(year, 7, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty tables; the placements go before the students they belong
        // to.
        sql(QStringLiteral("Delete from [Placements]"));
        sql(QStringLiteral("Delete from [Students]"));
        for (const QString& s : c.statements)
            sql(s);
        ui::script::clear_shown();
        // A marker for the clipboard: finding it empty afterwards proves that the run cleared it,
        // where an empty start would prove nothing.
        ui::set_clipboard_text(QStringLiteral("kept"));
        ui::script::answer(ui::vbNo);
        report->cmdGatherthem->click();
        // The whole list is compared, so the run must show exactly this one message, with its
        // lines in this order.
        EXPECT_EQ(ui::script::messages(), QStringList{c.message});
        EXPECT_FALSE(ui::script::messages().value(0).contains(QStringLiteral("ready to Paste")));
        // The run empties the clipboard before it gathers, and puts no row on it.
        EXPECT_EQ(ui::clipboard_text(), QString());
        EXPECT_EQ(report->txtSpreadsheet->toPlainText(), QString());
    }
    basCV::set_today(QDate());
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// The results panel's transfer likewise: a run that puts no row on the
// clipboard (no achieved standard among the placements it keeps) says so.
TEST_F(TecPanelsTest, AResultsTransferThatMakesNoRowSaysSo)
{
    const QChar cr(13);
    const QString nothing = QStringLiteral("No rows were made for the TEC spreadsheet: there is nothing to paste.");
    const QString print = QStringLiteral("Do you wish to print the list of students, errors and cautions found?");
    // Builds the three count lines of this panel's message: students omitted, placements omitted
    // and placements that passed.
    auto counts = [&](int students, int placements, int made) {
        return QStringList{
            QStringLiteral("A total of %1 students were omitted due to missing Dates of Birth and/or NSIDs").arg(students),
            QStringLiteral("A total of %1 placements were omitted due to missing data.").arg(placements),
            QStringLiteral("A total of %1 placements made it through the testing process.").arg(made)};
    };
    // The student is always 1 and the placement always 7, because the unit's row has to name both.
    const QString student = QStringLiteral(
        "Insert into [Students] ([ID], [Family name], [First names], [NSN]) values (1, 'Rua', 'Mere', '%1')");
    const QString placement = QStringLiteral(
        "Insert into [Placements] ([ID], [Student ID], [Start date], [Pathway], [Title]) values (7, 1, '1/3/2016', "
        "'%1', 'Till')");
    const QString unit = QStringLiteral(
        "Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Result]) values (1, 7, '4321', '%1')");
    struct Case {
        const char* name;
        QStringList statements;
        QString message;
    };
    // Each case stops the run one step later. An empty NSN omits the student, counts(1, 0, 0); an
    // empty pathway omits the placement, counts(0, 1, 0). With both filled in, the placement
    // passes, counts(0, 0, 1), but its only result is "N", so the message gains a line saying that
    // no standard was achieved.
    const Case cases[] = {
        {"the only student without an NSN",
         {student.arg(QString()), placement.arg(QStringLiteral("Creative Industries")), unit.arg(QStringLiteral("A"))},
         (QStringList{nothing} << counts(1, 0, 0) << QString() << print).join(cr)},
        {"the only placement without a pathway",
         {student.arg(123), placement.arg(QString()), unit.arg(QStringLiteral("A"))},
         (QStringList{nothing} << counts(0, 1, 0) << QString() << print).join(cr)},
        {"a placement kept, with no standard achieved",
         {student.arg(123), placement.arg(QStringLiteral("Creative Industries")), unit.arg(QStringLiteral("N"))},
         (QStringList{nothing} << counts(0, 0, 1)
                               << QStringLiteral("None of those placements has an achieved standard to transfer.")
                               << QString() << print)
             .join(cr)},
        {"no students at all",
         {},
         (QStringList{nothing, QStringLiteral("There are no students in this year's database."), QString(), print})
             .join(cr)},
    };
    frmCVUtilities w;
    w.cmdTEC2->click();
    auto* results = static_cast<TecResultsPage*>(w.panel(12));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied from the bottom up: units name a placement and a student, and placements name a
        // student.
        sql(QStringLiteral("Delete from [Placement units]"));
        sql(QStringLiteral("Delete from [Placements]"));
        sql(QStringLiteral("Delete from [Students]"));
        for (const QString& st : c.statements)
            sql(st);
        ui::script::clear_shown();
        ui::set_clipboard_text(QStringLiteral("kept"));
        ui::script::answer(ui::vbNo);
        results->Command9->click();
        // The placement that passes in the third case must still end in the message that nothing
        // was made, not in an offer to paste.
        EXPECT_EQ(ui::script::messages(), QStringList{c.message});
        EXPECT_FALSE(ui::script::messages().value(0).contains(QStringLiteral("ready to Paste")));
        EXPECT_EQ(ui::clipboard_text(), QString());
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Presses the hint button of each panel, then checks the whole window's captions and reach with
// both panels in it.
TEST_F(TecPanelsTest, HintsAndCaptions)
{
    frmCVUtilities w;
    auto* report = static_cast<TecReportPage*>(w.panel(11));
    auto* results = static_cast<TecResultsPage*>(w.panel(12));
    // One answer is queued for each hint, right before its click, so each message box takes its
    // own.
    ui::script::answer(ui::vbOK);
    report->Command5->click();
    ui::script::answer(ui::vbOK);
    results->Command8->click();
    // Both hints must have been shown before at(0) and at(1) may be read.
    ASSERT_EQ(ui::script::messages().size(), 2);
    EXPECT_TRUE(ui::script::messages().at(0).startsWith(QStringLiteral("You can try this routine at any time")));
    // Two carriage returns, so the results panel's hint is three lines long.
    EXPECT_EQ(ui::script::messages().at(1).count(QChar(13)), 2);
    testing_support::expect_captions_fit(&w);
    testing_support::expect_reachable_on_laptops(&w);
}

// The results panel shows its light orange, also behind its labels, as the
// window paints it; the report panel keeps the window's face.
TEST_F(TecPanelsTest, ResultsPanelPaintedLightOrange)
{
    frmCVUtilities w;
    w.resize(1366, 700);
    w.show();
    w.cmdTEC2->click();
    // Lets the change of page take effect before the window is pictured.
    QApplication::processEvents();
    auto* results = static_cast<TecResultsPage*>(w.panel(12));
    ASSERT_TRUE(results->isVisible());
    const QImage shot = w.grab().toImage();
    const QColor orange(255, 224, 192);
    // Twips in the panel: clear of every control, and inside a label's box
    // past the end of its text.
    const QLabel* label = results->Label21[8];
    // The first two spots are given in twips, 15 to the pixel: (2000, 2850) becomes pixel (133,
    // 190) of the panel. The third is already in pixels, four in from the label's bottom right
    // corner.
    const struct {
        const char* where;
        QPoint at;
    } spots[] = {
        {"between the list and the picture", QPoint(2000, 2850) / 15},
        {"right of the picture", QPoint(9700, 4000) / 15},
        {"inside the closing label, past its text",
         label->geometry().bottomRight() - QPoint(4, 4)},
    };
    for (const auto& s : spots) {
        // The spots are relative to the panel, the picture to the window, so each is moved over
        // first.
        const QPoint at = results->mapTo(&w, s.at);
        // The picture is in device pixels: on a screen with a ratio of 2, window point (100, 50)
        // is found at (200, 100).
        EXPECT_EQ(shot.pixelColor(at * shot.devicePixelRatio()).name(), orange.name()) << s.where;
    }
    // The page's frame still shows around the panel.
    const QWidget* page = results->parentWidget();
    // Half way down the left edge of the page that holds the panel, a point the orange must not
    // cover.
    EXPECT_NE(shot.pixelColor(page->mapTo(&w, QPoint(0, page->height() / 2)) * shot.devicePixelRatio()).name(),
              orange.name());
    w.cmdTEC->click();
    QApplication::processEvents();
    auto* report = static_cast<TecReportPage*>(w.panel(11));
    const QImage face = w.grab().toImage();
    // The same spot that was orange on the results panel, now looked at on the report panel.
    EXPECT_NE(face.pixelColor(report->mapTo(&w, QPoint(2000, 2850) / 15)).name(), orange.name());
}

// With CORVALE_SHOTS naming a folder, both panels are pictured there.
TEST_F(TecPanelsTest, Pictures)
{
    // A variable that is unset and one set to nothing both read as empty here, and both skip the
    // test.
    const QString folder = qEnvironmentVariable("CORVALE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "CORVALE_SHOTS not set";
    // Makes the folder with any parents it lacks; one that is already there is fine.
    QDir().mkpath(folder);
    frmCVUtilities w;
    w.resize(1366, 700);
    w.show();
    w.cmdTEC->click();
    // The page change is worked through before each picture, so that each file shows its own
    // panel.
    QApplication::processEvents();
    w.grab().save(folder + QStringLiteral("/tec-report.png"));
    w.cmdTEC2->click();
    QApplication::processEvents();
    w.grab().save(folder + QStringLiteral("/tec-results.png"));
}

}  // namespace
