// The print-lists window's expenditure pages as the user reaches them: the
// TEC returns page (its boxes, the accumulation on opening, "Generate
// summary") and the full costs analysis' buttons.
#include "costs/print_pages.h"

#include "app/windows.h"
#include "lists/prints_fixture.h"
#include "platform/print/print.h"
#include "support/year_out_of_reach.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

namespace {

// Each test fills the year database by SQL, lets go of db_, opens the prints window and clicks
// through to a page. Results are read back three ways: cost_row and setting look at the stored
// rows, current_page and vsp1 show what the window composed, and pdftotext gives the words of the
// saved PDF. The messages gathered in reports_ show whether the user was told anything.
class CostPrintPagesTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        app::register_windows();
    }
    std::unique_ptr<frmCVPrints> window()
    {
        // The window is really shown and its pending events are run before it is handed over,
        // because the tests check isVisible on its pages and move the focus between its boxes.
        auto w = open_window();
        w->resize(1366, 700);
        w->show();
        QApplication::processEvents();
        return w;
    }
    QString cost_row(const QString& type)
    {
        auto rs = year().openRecordset(QStringLiteral("Select [Details] from [Costs] where [Type] = ?"), {type});
        return rs->eof() ? QStringLiteral("<none>") : rs->field(0).text();
    }
    QString setting(const QString& key)
    {
        auto rs = year().openRecordset(QStringLiteral("Select [Detail] from [Defaults] where [Description] = ?"), {key});
        return rs->eof() ? QStringLiteral("<none>") : rs->field(0).text();
    }
    // Puts a transport cost in two places with different words: "Bus, return" on the student's
    // placement and "by hand" in the WTransport row. Whichever is found in that row afterwards
    // tells whether it was rebuilt from the placements or left alone.
    void student_with_a_cost()
    {
        const auto sid = add_student(QStringLiteral("Ngāta"), QStringLiteral("Aroha"), QStringLiteral("12"));
        // A placement's cost separates its fields with "|" (date, detail, amount, category), while
        // a [Costs] item uses "^" and puts the amount second. Both end an item with "~".
        sql(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Student costs]) values (?, ?, ?)"),
            {sid, QStringLiteral("Garage"), QStringLiteral("01/03/2016|Bus, return|4.50|Transport~")});
        sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WTransport', 'typed^9^by hand~')"));
    }
};

// The setting counts by its value as a number: "1.0" and "01" accumulate as "1" does, while "1.5",
// "2", words and an empty text do not.
TEST_F(CostPrintPagesTest, OpeningTheReturnsPageAccumulatesOnlyWhenTheSettingIsOne)
{
    const struct {
        const char* setting;
        bool accumulates;
    } cases[] = {{"1", true}, {"1.0", true}, {"01", true}, {"", false}, {"0", false}, {"2", false}, {"yes", false},
                 {"1.5", false}};
    for (const auto& c : cases) {
        // Every case starts from empty tables. Otherwise a WTransport row left by the case before
        // would stand ahead of the new one, and cost_row reads just the first.
        sql(QStringLiteral("delete from [Costs]"));
        sql(QStringLiteral("delete from [Placements]"));
        sql(QStringLiteral("delete from [Students]"));
        student_with_a_cost();
        set_default(QStringLiteral("Accumulate costs"), QString::fromUtf8(c.setting));
        db_.reset();
        auto w = window();
        w->cmdMoe->click();
        EXPECT_EQ(w->current_page(), 5);
        auto* page = w->findChild<costs::ReturnsPage*>();
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->isVisible());
        const QString row = cost_row(QStringLiteral("WTransport"));
        // The accumulated item carries the student's name after the detail, which the placement's
        // own text does not have.
        EXPECT_EQ(row.contains(QStringLiteral("Bus, return (Ngāta, Aroha)")), c.accumulates)
            << c.setting << ": " << row.toStdString();
        // Accumulating replaces the row's items instead of adding to them, so the hand-typed item
        // survives only where nothing was accumulated.
        EXPECT_EQ(row.contains(QStringLiteral("by hand")), !c.accumulates) << c.setting;
        db_.reset();
    }
}

TEST_F(CostPrintPagesTest, HeaderBoxesAreStoredWhenLeftAndTheReturnPrintsWhatTheyShow)
{
    set_default(QStringLiteral("Advisor"), QStringLiteral("Old advisor"));
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Transport', '01/01/2016^100^Bus~')"));
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('WTransport', '01/01/2016^50.5^Taxi~')"));
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Income', '5000')"));
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Carried forward', '250.5')"));
    db_.reset();
    auto w = window();
    w->cmdMoe->click();
    auto* page = w->findChild<costs::ReturnsPage*>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->txtReturns[1]->text(), QStringLiteral("Old advisor"));
    // The page and the window share the same box, not two copies that could drift apart.
    EXPECT_EQ(page->txtReturns[0], w->txtReturns[0]);
    // Blanking the advisor and leaving the box removes the setting.
    page->txtReturns[1]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    page->txtReturns[1]->clear();
    // Moving the focus on is what stores the box, so box 1 had to hold the focus first; the events
    // are then run before the setting is read.
    page->txtReturns[2]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(setting(QStringLiteral("Advisor")), QStringLiteral("<none>"));
    // Typed and not yet left: stored on "Generate summary", and printed.
    page->txtReturns[2]->insert(QStringLiteral("Hēmi"));
    // A click made by code leaves the focus in box 2, so no leaving of the box stores the name;
    // the button's own work has to do it.
    page->cmdGenerateFunding[1]->click();
    EXPECT_EQ(setting(QStringLiteral("Submitter")), QStringLiteral("Hēmi"));
    EXPECT_EQ(w->current_page(), 6);
    EXPECT_EQ(w->cmdEmail->text(), QStringLiteral("Save to desktop as pdf"));
    ASSERT_TRUE(w->vsp1.isEnded());
    const QString pdf = path(QStringLiteral("return.pdf"));
    QString error;
    ASSERT_TRUE(print::save_pdf(w->vsp1, pdf, &error)) << error.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // This also fails when pdftotext could not be started, so the tool must be installed where the
    // tests run.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The two Transport rows are printed as one figure: 100 + 50.5 = 150.50. The funds are 5000 +
    // 250.5 = 5250.50.
    EXPECT_TRUE(text.contains(QStringLiteral("150.50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("5100.00"))) << "balance 5250.50 - 150.50\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hēmi"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Old advisor")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 January 2016 - 31 December 2016"))) << text.toStdString();
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A box typed in, then "Generate summary" clicked (by the mouse, which
// takes the focus from the box, or by code with the focus still in it) while
// the year file is out of reach: one message for the one click, nothing
// stored or composed, the typing kept in its box; with the file back the
// same click stores the box and composes the return with it.
TEST_F(CostPrintPagesTest, TypingThenGenerateWithoutTheYearFileTellsOnce)
{
    using testing_support::Gone;
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Transport', '01/01/2016^100^Bus~')"));
    db_.reset();
    auto w = window();
    // Without an active window no box can hold the keyboard focus, and the hasFocus check below
    // would fail.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->cmdMoe->click();
    auto* page = w->findChild<costs::ReturnsPage*>();
    ASSERT_TRUE(page);
    QPushButton* generate = page->cmdGenerateFunding[1];
    const auto click = [&](bool mouse) {
        if (mouse)
            QTest::mouseClick(generate, Qt::LeftButton);
        else
            generate->click();
        QApplication::processEvents();
    };
    for (const bool mouse : {true, false})
        for (const Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(std::string(mouse ? "mouse, " : "code, ") + testing_support::gone_name(gone));
            // The text differs in each of the four rounds, so a name stored by an earlier round
            // cannot satisfy a later check.
            const QString typed = QStringLiteral("Hemi Tane %1 %2").arg(int(mouse)).arg(int(gone));
            QLineEdit* box = page->txtReturns[2];
            box->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_TRUE(box->hasFocus());
            box->selectAll();
            QTest::keyClicks(box, typed);
            // The round before ended on page 6 with a finished document. Going back to page 5 and
            // clearing the preview lets the checks below show that the failed click composed
            // nothing.
            w->show_page(5);
            w->vsp1.Clear();
            db_.reset();
            reports_.clear();
            {
                // The file is out of reach only while this object lives. The closing brace brings
                // it back, so the setting must be read after the block and not inside it.
                testing_support::YearOutOfReach out(basCV::sDbpath, gone);
                click(mouse);
                out.told_once(w.get(), reports_);
                EXPECT_EQ(w->current_page(), 5);
                EXPECT_FALSE(w->vsp1.isStarted());
                EXPECT_EQ(w->vsp1.PageCount(), 0);
                EXPECT_EQ(box->text(), typed);
            }
            EXPECT_NE(setting(QStringLiteral("Submitter")), typed);
            db_.reset();

            // The message from the failed click is dropped here, so that an empty list proves the
            // second click told nothing.
            reports_.clear();
            click(mouse);
            EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
            EXPECT_EQ(setting(QStringLiteral("Submitter")), typed);
            db_.reset();
            EXPECT_EQ(w->current_page(), 6);
            ASSERT_TRUE(w->vsp1.isEnded());
            EXPECT_TRUE(print::dump(w->vsp1).contains(typed));
        }
}

// A box left for "Generate summary" by a press that never became a click
// (the mouse let go off the button) is stored once the button is left.
TEST_F(CostPrintPagesTest, ABoxLeftForGenerateWithoutAClickIsStoredWhenTheButtonIsLeft)
{
    auto w = window();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->cmdMoe->click();
    auto* page = w->findChild<costs::ReturnsPage*>();
    ASSERT_TRUE(page);
    QPushButton* generate = page->cmdGenerateFunding[1];
    // The boxes are stored by position: 0 as Schoolnumber, 1 as Advisor, 2 as Submitter.
    page->txtReturns[0]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(page->txtReturns[0], QStringLiteral("543"));
    QTest::mousePress(generate, Qt::LeftButton);
    // Qt counts a click only when the mouse is let go over the button. The point (-20, -20) lies
    // outside it, so the press takes the focus from the box but "Generate summary" never runs.
    QTest::mouseRelease(generate, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    QApplication::processEvents();
    EXPECT_EQ(w->current_page(), 5) << "no return without a click";
    // The focus now leaves the button, the last moment at which the typed number can still be
    // stored without a click.
    page->txtReturns[1]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(setting(QStringLiteral("Schoolnumber")), QStringLiteral("543"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(u'\n').toStdString();
}

TEST_F(CostPrintPagesTest, TheCostsPageComposesOnThePreview)
{
    // The six fields follow the order of the table head checked below: date, cost, detail, order
    // number, paid and an empty invoice number.
    sql(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Coord', '01/01/2016^12^Phone^A1^Yes^~')"));
    db_.reset();
    auto w = window();
    w->cmdCosts->click();
    auto* page = w->findChild<costs::AnalysisPage*>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->optFormat[0]->isChecked());
    page->cmdprintcosts[0]->click();
    EXPECT_EQ(w->current_page(), 6);
    EXPECT_EQ(w->iListstate, 2);
    EXPECT_EQ(w->sTablehead, QStringLiteral("Date|Cost|Detail|Order Number|Paid?|Invoice number"));
    ASSERT_TRUE(w->vsp1.isEnded());
    const QString pdf = path(QStringLiteral("costs.pdf"));
    ASSERT_TRUE(print::save_pdf(w->vsp1, pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The row stores just "Phone"; the "(O/H)" is added when the analysis is composed.
    EXPECT_TRUE(text.contains(QStringLiteral("Phone (O/H)"))) << text.toStdString();
    // The gap is matched as any run of spaces, since the -layout option pads columns to keep their
    // places.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Grand Total\\s+\\$12\\.00")).match(text).hasMatch()) << text.toStdString();
    // Composing on the preview must leave no CSV file behind in the test's folder.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Cost details.csv"))) == false);
}

}  // namespace
