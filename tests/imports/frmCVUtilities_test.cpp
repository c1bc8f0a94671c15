// The utilities window's frame: the school-system button by the link, each
// button's page and colour, the audit trail, the standards import asked for
// by "New units", the layout rules, the earlier-file choice.
#include "imports/frmCVUtilities.h"

#include "imports_fixture.h"
#include "platform/ui/grid.h"
#include "support/caption_fit.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace basCV;

namespace {

// Builds the utilities window, presses its buttons and checks the page shown, the button painted
// green and the lines the jobs write. The window takes its state from globals such as sCMPath and
// bExportlink, from the test database and from the export file, so tests set these up first.
// Message boxes and file choices are answered by the script, whose answers have to be queued
// before the action that opens them.
class UtilitiesTest : public imports_testing::ImportsTest {
protected:
    void TearDown() override
    {
        // The panel registration outlives a test, so the factory set for page 4 is cleared here;
        // TearDown runs even when an assertion has failed. Otherwise later windows would go on
        // building the counting panel.
        imports::register_utility_panel(4, nullptr);
        ImportsTest::TearDown();
    }
    // The buttons painted green.
    static QStringList green(const frmCVUtilities& w)
    {
        QStringList out;
        // The search goes down through all child widgets, so buttons on the pages are included,
        // not just those in the button column.
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (ui::back_colour(b) == ui::kLightGreen)
                out << b->objectName();
        return out;
    }
};

TEST_F(UtilitiesTest, SchoolSystemButtonFollowsTheLink)
{
    struct Case {
        const char* cmPath;
        int exportLink;
        bool visible;
        const char* caption;
        int page;
    };
    // An ordinary path leads to page 8, even with the link off. The link set to -1 leads to page
    // 9, with the caption depending on the path. With the link off, an empty path and "Not using
    // CM" both hide the button; the -1 page is then never compared.
    const Case cases[] = {
        {"/schools/cm", 0, true, "Update Data from MUSAC", 8},
        {"The Edge", -1, true, "Update Data from The Edge", 9},
        {"", -1, true, "Update Data from Kamar", 9},
        {"", 0, false, nullptr, -1},
        {"Not using CM", 0, false, nullptr, -1},
    };
    for (const Case& c : cases) {
        // Both globals must be set before the window is built, as the button is checked straight
        // after construction.
        sCMPath = QString::fromLatin1(c.cmPath);
        bExportlink = std::int16_t(c.exportLink);
        frmCVUtilities w;
        // The window is never shown, so isVisible() would be false in each case. isVisibleTo()
        // asks whether the button would show if the window did.
        EXPECT_EQ(w.cmdMUSAC->isVisibleTo(&w), c.visible) << c.cmPath;
        if (!c.visible)
            continue;
        // simplified() turns a line break in the caption into a single space, so the check does
        // not depend on where the caption wraps.
        EXPECT_EQ(w.cmdMUSAC->text().simplified(), QString::fromLatin1(c.caption)) << c.cmPath;
        w.cmdMUSAC_Click();
        EXPECT_EQ(w.current_page(), c.page) << c.cmPath;
        EXPECT_EQ(green(w), QStringList{QStringLiteral("cmdMUSAC")});
    }
}

TEST_F(UtilitiesTest, EachButtonShowsItsPageAndAloneTurnsGreen)
{
    frmCVUtilities w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvale Utilities"));
    testing_support::expect_captions_fit(&w);
    // -1 stands for no page chosen yet.
    EXPECT_EQ(w.current_page(), -1);
    EXPECT_TRUE(green(w).isEmpty());
    // cmdMUSAC is left out because its page depends on the link, which the test above covers.
    const std::pair<QPushButton*, int> buttons[] = {
        {w.cmdYearend, 1}, {w.cmdEmails, 7}, {w.cmdBackup, 2}, {w.cmdEmail, 3},  {w.cmdExport, 5}, {w.cmdUnits, 4},
        {w.cmdNotes, 6},   {w.cmdAudit, 10}, {w.cmdTEC, 11},   {w.cmdTEC2, 12},
    };
    // Indexed by page number. The numbers in the names do not follow the pages: page 1 is
    // picUtils_9 and page 10 is picUtils_8, so the order of this table must not be tidied.
    const char* const containers[] = {"picUtils_0", "picUtils_9", "picUtils_7", "picUtils_12", "picUtils_3",
                                      "picUtils_1", "picUtils_2", "picUtils_4", "picUtils_5",  "picUtils_6",
                                      "picUtils_8", "Picture2",   "Picture3"};
    for (const auto& [b, page] : buttons) {
        b->click();
        EXPECT_EQ(w.current_page(), page) << b->objectName().toStdString();
        EXPECT_EQ(w.vsiUtilities->currentWidget()->objectName(), QString::fromLatin1(containers[page]));
        // A list of exactly one name also proves that the button pressed before has lost its
        // green.
        EXPECT_EQ(green(w), QStringList{b->objectName()});
    }
    // The pages of other areas show their titles until their panels come.
    w.cmdTEC2->click();
    EXPECT_EQ(w.panel(12)->findChild<QLabel*>()->text(), QStringLiteral("Fill in the TEC Results Spreadsheet"));
    EXPECT_EQ(ui::back_colour(w.pages[12]), ui::kLightOrange);
}

TEST_F(UtilitiesTest, AuditTrailInKeyOrderEachPress)
{
    sLogon = QStringLiteral("admin");
    // The second row has the earliest date, so sorting by date would give a different order from
    // the order of entry. The null student must come out as an empty cell.
    sql(QStringLiteral("Insert into [Audit Trail] ([Date], [Time], [User], [Action], [Student]) values "
                       "('02/03/2017', '10:00:00', 'admin', 'Added', 'Ngāta, Hēmi'), "
                       "('01/03/2017', '09:00:00', 'mere', 'Deleted', null), "
                       "('05/03/2017', '08:30:00', 'admin', 'Added', 'O''Brien, Siobhán')"));
    frmCVUtilities w;
    // Holds the window by reference and reads the grid afresh on each call, heading row included.
    const auto grid = [&] {
        QStringList out;
        for (int r = 0; r < w.vsfAudit->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < w.vsfAudit->Cols(); ++c)
                cells << w.vsfAudit->TextMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList expected{"Date|Time|User|Student|Action", "02/03/2017|10:00:00|admin|Ngāta, Hēmi|Added",
                               "01/03/2017|09:00:00|mere||Deleted", "05/03/2017|08:30:00|admin|O'Brien, Siobhán|Added"};
    w.cmdAudit->click();
    EXPECT_EQ(grid(), expected);
    // A second press must replace the rows, not add them again below the first three.
    w.cmdAudit->click();
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(green(w), QStringList{QStringLiteral("cmdAudit")});
    const int widths[] = {1400, 1400, 2100, 2500, 1000};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(w.vsfAudit->ColWidth(c), widths[c]);
    EXPECT_EQ(iDbusers, 0);
    // An empty trail: the heading row alone.
    sql(QStringLiteral("Delete from [Audit Trail]"));
    w.cmdAudit->click();
    EXPECT_EQ(grid(), QStringList{expected[0]});
}

// A standards panel that counts its imports.
class CountingPanel : public imports::UtilityPanel {
public:
    // Static because the window makes the panel through the factory and destroys it on closing, so
    // the test has no object to ask afterwards. The count therefore has to be set to 0 before use.
    static inline int imports = 0;
    Imported import_standards() override
    {
        ++imports;
        return Imported::Done;
    }
};

TEST_F(UtilitiesTest, NewUnitsRunsTheStandardsImportOnceThenCloses)
{
    imports::register_utility_panel(4, [] { return new CountingPanel; });
    CountingPanel::imports = 0;
    QMdiArea area;
    auto* w = new frmCVUtilities;
    // The tag is what asks for the import and must be set before the window is shown; the second
    // window below has none and runs nothing.
    w->set_tag(QStringLiteral("New units"));
    QMdiSubWindow* sub = area.addSubWindow(w);
    // Makes closing delete the subwindow and the form in it, which the QPointer then reports by
    // turning null.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> alive(sub);
    area.show();
    // Queued before the window is shown, since the message comes up while events are being
    // processed.
    ui::script::answer(ui::vbOK);
    sub->show();
    // The import waits until the window is up.
    EXPECT_EQ(CountingPanel::imports, 0);
    // The import and the closing need several turns of the event loop. The limit of ten keeps a
    // window that fails to close from hanging the test.
    for (int i = 0; i < 10 && alive; ++i)
        QApplication::processEvents();
    // processEvents() called outside a running event loop does not carry out deferred deletions,
    // so they are sent by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CountingPanel::imports, 1);
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("Import process complete\rReturn to the main screen")});
    EXPECT_TRUE(alive.isNull());

    // Opened again from the Utilities button: no page, nothing run.
    auto* again = new frmCVUtilities;
    area.addSubWindow(again)->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(CountingPanel::imports, 1);
    EXPECT_EQ(again->current_page(), -1);
}

TEST_F(UtilitiesTest, LayoutOnResize)
{
    frmCVUtilities w;
    w.show();
    w.resize(900, 600);
    QApplication::processEvents();
    // The left edge is at 111 and 9 pixels stay free on the right, giving a width of 780. From 13
    // down, a height of 580 ends at 593, within the 600 of the window.
    EXPECT_EQ(w.vsiUtilities->geometry(), QRect(111, 13, 900 - 111 - 9, 580));
    EXPECT_TRUE(w.rect().contains(w.vsiUtilities->geometry())) << "the page holder ends within the window";
    EXPECT_EQ(w.cmdBackup->geometry(), QRect(ui::px(135), ui::px(1661), ui::px(1275), ui::px(570)));
    // Too narrow: the page holder stays.
    const QRect before = w.vsiUtilities->geometry();
    // A width of 40 would leave 40 - 111 - 9 = -80 for the page holder, so the resize must leave
    // its geometry alone.
    w.resize(40, 600);
    QApplication::processEvents();
    EXPECT_EQ(w.vsiUtilities->geometry(), before);
    // The audit grid fills its page within its margins.
    w.resize(1000, 700);
    w.cmdAudit->click();
    QApplication::processEvents();
    const QWidget* page = w.pages[10];
    // The grid's own x and y serve as the margin, and the same space is left on the opposite side,
    // hence twice each.
    EXPECT_EQ(w.vsfAudit->width(), page->width() - 2 * w.vsfAudit->x());
    EXPECT_EQ(w.vsfAudit->height(), page->height() - 2 * w.vsfAudit->y());
}

TEST_F(UtilitiesTest, CancellingTheEarlierFileChoiceDoesNothing)
{
    frmCVUtilities w;
    // A marker line: a job that started in spite of the cancel would clear the list or add to it.
    w.lstKamar->addLines({QStringLiteral("kept")});
    // An empty file name is how the script plays Cancel.
    ui::script::answer_file(QString());
    w.Command7_Click();
    EXPECT_EQ(w.lstKamar->count(), 1);
    EXPECT_EQ(ui::script::shown().size(), 1u);   // the file choice alone
    EXPECT_TRUE(reports_.isEmpty());
}

TEST_F(UtilitiesTest, ProceedButtonsRunTheirJobsIntoTheirLists)
{
    add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi"}, {"Preferred", "Hēmi"}, {"NSN", "1"}});
    // Field 3 holds the NSN, here equal to the stored student's, so both jobs can find him.
    write_export({imports_testing::s_line({{3, "1"}, {4, "Ngāta"}, {5, "Ngāta"}, {6, "Hēmi"}, {7, "Hēmi"}})});
    frmCVUtilities w;
    w.cmdMUSAC_Click();
    w.Command4->click();
    EXPECT_EQ(w.lstKamar->text(0), QStringLiteral("Checking Hēmi Ngāta"));
    w.Command6->click();
    // One line, though the job before has already written to this list: each job clears it first.
    // The name order shows which job wrote the line.
    EXPECT_EQ(w.lstKamar->count(), 1);
    EXPECT_EQ(w.lstKamar->text(0), QStringLiteral("Checking Ngāta, Hēmi"));
    // Set after the window is built, because Command3 reads the path when pressed. The student is
    // not in the data of that folder, which gives the second line below.
    sCMPath = QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/classroom");
    w.Command3->click();
    EXPECT_EQ(w.lstChanges->text(0), QStringLiteral("Checking Ngāta, Hēmi"));
    EXPECT_EQ(w.lstChanges->text(1), QStringLiteral("   Student not found in MUSAC"));
}

// The export file as Windows programs often leave it, its lines ended by
// CR LF or LF and an end-of-file mark (Ctrl-Z) after the last: the update
// of the students' details and the results import read it whole, and
// neither calls it a file of the old format.
TEST_F(UtilitiesTest, TheSchoolSystemJobsReadAFileEndedByTheEndOfFileMark)
{
    const auto id = add_student({{"Family name", "Ngāta"}, {"First names", "Hēmi"}, {"Preferred", "Hēmi"},
                                 {"NSN", "1"}, {"Year", "11"}});
    // Field 13 carries year 12 against the stored 11, so the update leaves a visible change.
    const QByteArray record =
        imports_testing::s_line({{3, "1"}, {4, "Ngāta"}, {5, "Ngāta"}, {6, "Hēmi"}, {7, "Hēmi"}, {13, "12"}}).toUtf8();
    // In the third case the mark comes before the line end, directly after the result A, so it
    // would stick to that field if it were cut off only at the very end of the file.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"CR LF lines", "H,1\r\n" + record + "\r\nR,1,90857,2,A\r\n\x1A"},
        {"LF lines", "H,1\n" + record + "\nR,1,90857,2,A\n\x1A"},
        {"the mark on the last line's end", "H,1\r\n" + record + "\r\nR,1,90857,2,A\x1A\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has left the year at 12. Without setting it back, later cases would pass
        // even if the update did nothing.
        sql(QStringLiteral("Update [Students] set [Year] = '11' where [ID] = ?"), {db::Value(qint64(id))});
        write_file(QStringLiteral("tarnwick.csv"), c.file);
        // Messages gather across the cases, so old ones are cleared to keep a complaint with the
        // case that caused it.
        ui::script::clear_shown();
        frmCVUtilities w;
        w.cmdMUSAC_Click();
        w.Command4->click();
        EXPECT_TRUE(ui::script::messages().isEmpty()) << ui::script::messages().join(u'\n').toStdString();
        EXPECT_EQ(w.lstKamar->text(0), QStringLiteral("Checking Hēmi Ngāta"));
        EXPECT_EQ(row(QStringLiteral("Select [Year] from [Students] where [ID] = ?"), {db::Value(qint64(id))}),
                  QStringLiteral("12"));
        w.Command6->click();
        EXPECT_TRUE(ui::script::messages().isEmpty()) << ui::script::messages().join(u'\n').toStdString();
        EXPECT_EQ(w.lstKamar->text(0), QStringLiteral("Checking Ngāta, Hēmi"));
    }
}

// Each line of a progress list shows whole: a row holds the ink of its text
// (capital letters with a macron at the top, descenders at the foot), the
// text centred in its row as the list draws it.
TEST_F(UtilitiesTest, CapitalsWithAMacronShowWholeInTheProgressLists)
{
    add_student({{"Family name", "Ōtaki"}, {"First names", "Āperahama"}, {"Preferred", "Ēru"}, {"NSN", "1"}});
    write_export({imports_testing::s_line({{3, "1"}, {4, "Ōtaki"}, {5, "Ōtaki"}, {6, "Āperahama"}, {7, "Īhaia"}})});
    frmCVUtilities w;
    w.resize(1200, 800);
    w.show();
    w.cmdMUSAC_Click();
    w.Command4->click();
    QApplication::processEvents();
    // With an empty list the loop would check nothing and the test would pass.
    ASSERT_GT(w.lstKamar->count(), 0);
    bool macron = false;
    const QFontMetrics fm(w.lstKamar->font());
    for (int i = 0; i < w.lstKamar->count(); ++i) {
        const QString text = w.lstKamar->text(i);
        // Code point 14C is the capital O with a macron. The flag makes sure such a letter really
        // was among the lines measured.
        macron = macron || text.contains(QChar(0x14C));
        const QRect row = w.lstKamar->visualRect(w.lstKamar->model()->index(i, 0));
        // This rectangle is relative to the baseline, so ink above it has a negative top.
        const QRect ink = fm.tightBoundingRect(text);
        // Where the baseline falls when the text is centred. With a row of 20, a font height of 16
        // and an ascent of 12 it lies 2 + 12 = 14 below the row's top; ink reaching 13 up then
        // fits, while 15 up would be cut by one pixel.
        const int baseline = row.top() + (row.height() - fm.height()) / 2 + fm.ascent();
        EXPECT_GE(baseline + ink.top(), row.top()) << text.toStdString() << ": cut off at the top";
        EXPECT_LE(baseline + ink.bottom(), row.bottom()) << text.toStdString() << ": cut off at the foot";
    }
    EXPECT_TRUE(macron) << "a line with a capital O with a macron";
}

}  // namespace
