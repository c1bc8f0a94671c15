// The item editor as the user works it: the grid filled from a centre's
// items, edits, clicks on "Paid?", deletions, the printed list, Proceed and
// Cancel.
#include "costs/frmCVCosts.h"

#include "platform/errors/errors.h"
#include "platform/print/print.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/pdf_overlap.h"
#include "support/program_folder.h"
#include "support/stored_amounts.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <cmath>

namespace {

class EditorTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
        basCV::set_today(QDate(2016, 5, 4));
    }
    void TearDown() override
    {
        basCV::set_today(QDate());
        ProgramFolderTest::TearDown();
    }

    // An editor opened on a text, shown (not modally) so that clicks reach it.
    std::unique_ptr<frmCVCosts> open(const QString& text)
    {
        auto e = std::make_unique<frmCVCosts>();
        e->lblCentre->setText(QStringLiteral("Transport costs"));
        e->sDetails = text;
        e->targetDetails = &details;
        e->targetTotal = &total;
        details.setText(QStringLiteral("untouched"));
        total.setText(QStringLiteral("untouched"));
        e->Form_Activate();
        e->resize(ui::px(10635), ui::px(5385));
        e->show();
        QCoreApplication::processEvents();
        return e;
    }
    void click(frmCVCosts& e, int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        const auto t = e.vsfCosts->target(row, col);
        ASSERT_TRUE(t.widget) << "cell " << row << "," << col << " is not on screen";
        QTest::mousePress(t.widget, button, Qt::NoModifier, t.pos);
        QTest::mouseRelease(t.widget, button, Qt::NoModifier, t.pos);
        QCoreApplication::processEvents();
        if (e.vsfCosts->isEditing())
            e.vsfCosts->FinishEditing(true);
    }
    // Types into a cell as the user would and leaves it.
    void type(frmCVCosts& e, int row, int col, const QString& text)
    {
        e.vsfCosts->setRow(row);
        e.vsfCosts->setCol(col);
        e.vsfCosts->EditCell();
        QWidget* ed = e.vsfCosts->editor();
        ASSERT_TRUE(ed);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, text);
        e.vsfCosts->FinishEditing();
        QCoreApplication::processEvents();
    }

    QLineEdit details;
    QLabel total;
};

TEST_F(EditorTest, AnEmptyCentreOpensWithTwentySpareRowsAndProceedsEmpty)
{
    auto e = open(QString());
    EXPECT_EQ(e->vsfCosts->Rows(), 21);
    EXPECT_EQ(e->lblTotal->text(), QString());
    // A centre whose last item is deleted proceeds empty.
    e = open(QStringLiteral("d^5^Taxi~"));
    ui::script::answer(ui::vbYes);
    click(*e, 1, 2, Qt::RightButton);
    e->Command1[0]->click();
    EXPECT_EQ(details.text(), QString());
    EXPECT_EQ(total.text(), QStringLiteral("0.00"));
}

// Proceed with the grid as it was read writes nothing back: the centre's
// text stays as stored, whatever the editor would rebuild from it (a date
// and one more field read as the detail; free text; no closing "~").
TEST_F(EditorTest, ProceedWithoutAnEditWritesNothing)
{
    for (const char* text : {"01/02/2016^85.00~d^10^Taxi^^^~", "01/02/2016^12.5^Taxi^^^", "Free text", "",
                             "d^5^Taxi^A12, A13^^~"}) {
        auto e = open(QString::fromUtf8(text));
        e->Command1[0]->click();
        EXPECT_EQ(details.text(), QStringLiteral("untouched")) << text;
        EXPECT_EQ(total.text(), QStringLiteral("untouched")) << text;
    }
    // An edit and its undoing is no change either; a real edit writes.
    auto e = open(QStringLiteral("01/02/2016^12.5^Taxi^^^"));
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("12.50"));
    type(*e, 1, 2, QStringLiteral("Bus"));
    type(*e, 1, 2, QStringLiteral("Taxi"));
    e->Command1[0]->click();
    EXPECT_EQ(details.text(), QStringLiteral("untouched"));
    e = open(QStringLiteral("01/02/2016^12.5^Taxi^^^"));
    type(*e, 1, 2, QStringLiteral("Bus"));
    e->Command1[0]->click();
    // A real edit writes the item again; its amount nobody typed stays as
    // stored.
    EXPECT_EQ(details.text(), QStringLiteral("01/02/2016^12.5^Bus^^^~"));
    EXPECT_EQ(total.text(), QStringLiteral("12.50"));
}

TEST_F(EditorTest, CancelWritesNothingBackEvenAfterEdits)
{
    auto e = open(QStringLiteral("d^5^Taxi~"));
    type(*e, 1, 1, QStringLiteral("9"));
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("9.00"));
    e->Command1[1]->click();
    EXPECT_EQ(details.text(), QStringLiteral("untouched"));
    EXPECT_EQ(total.text(), QStringLiteral("untouched"));
}

TEST_F(EditorTest, TypedAmountsAndDatesAreTidiedAndTotalled)
{
    auto e = open(QStringLiteral("d^5^Taxi~"));
    type(*e, 2, 1, QStringLiteral("1,250"));
    EXPECT_EQ(e->vsfCosts->TextMatrix(2, 1), QStringLiteral("1250.00"));
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("1255.00"));
    type(*e, 3, 1, QStringLiteral("-7"));
    EXPECT_EQ(e->vsfCosts->TextMatrix(3, 1), QStringLiteral("-7"));
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("1248.00"));
    type(*e, 2, 0, QStringLiteral("3.2.2016"));
    EXPECT_EQ(e->vsfCosts->TextMatrix(2, 0), QStringLiteral("03/02/2016"));
    type(*e, 3, 0, QStringLiteral("soon"));
    EXPECT_EQ(e->vsfCosts->TextMatrix(3, 0), QString());
    // "^" and "~" cannot be typed into a cell: no item splits.
    type(*e, 2, 2, QStringLiteral("Bus^hire~x"));
    EXPECT_EQ(e->vsfCosts->TextMatrix(2, 2), QStringLiteral("Bushirex"));
    // Amounts typed finer than the cent are rounded once, on the digits
    // typed: 0.00499 is 0.00 and 2.675 is 2.68.
    type(*e, 4, 1, QStringLiteral("0.00499"));
    EXPECT_EQ(e->vsfCosts->TextMatrix(4, 1), QStringLiteral("0.00"));
    type(*e, 5, 1, QStringLiteral("2.675"));
    EXPECT_EQ(e->vsfCosts->TextMatrix(5, 1), QStringLiteral("2.68"));
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("1250.68"));
    // An amount that is none is refused aloud, as every amount box refuses
    // it, and the cell holds again what it held.
    for (const char* typed : {"12.5 dollars", "about 20"}) {
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        type(*e, 5, 1, QString::fromLatin1(typed));
        QStringList told;
        for (const ui::Shown& shown : ui::script::shown())
            told << shown.prompt;
        EXPECT_EQ(told, QStringList{QStringLiteral("Invalid amount - please re-enter")}) << typed;
        EXPECT_EQ(e->vsfCosts->TextMatrix(5, 1), QStringLiteral("2.68")) << typed;
    }
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("1250.68"));
    e->Command1[0]->click();
    EXPECT_EQ(details.text(),
              QStringLiteral("d^5^Taxi^^^~03/02/2016^1250.00^Bushirex^^^~^-7^^^^~^0.00^^^^~^2.68^^^^~"));
    EXPECT_EQ(total.text(), QStringLiteral("1250.68"));
}

TEST_F(EditorTest, ATotalOfNoughtOrLessShowsOnlyAfterAnAmountIsEdited)
{
    auto e = open(QStringLiteral("d^-5^Refund~d^5^Taxi~d^-3^Credit~"));
    EXPECT_EQ(e->lblTotal->text(), QString());
    type(*e, 4, 1, QStringLiteral("0"));
    EXPECT_EQ(e->vsfCosts->TextMatrix(4, 1), QStringLiteral("0.00"));
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("-3.00"));
    // A spare row can be removed too, and the total follows.
    ui::script::answer(ui::vbYes);
    click(*e, 5, 2, Qt::RightButton);
    ui::script::answer(ui::vbYes);
    click(*e, 3, 2, Qt::RightButton);
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("0.00"));
}

TEST_F(EditorTest, AnEmptyDateCellOffersToday)
{
    auto e = open(QString());
    e->vsfCosts->setRow(1);
    e->vsfCosts->setCol(0);
    e->vsfCosts->EditCell();
    EXPECT_EQ(e->vsfCosts->TextMatrix(1, 0), QStringLiteral("04/05/2016"));
    e->vsfCosts->FinishEditing(true);
}

TEST_F(EditorTest, EditingNearTheEndAddsRowsAndKeepsTenSpare)
{
    auto e = open(QString());
    e->vsfCosts->setRows(31);
    for (int r = 1; r <= 14; ++r)
        e->vsfCosts->setTextMatrix(r, 1, QStringLiteral("1.00"));
    type(*e, 15, 2, QStringLiteral("x"));
    EXPECT_EQ(e->vsfCosts->Rows(), 51);
    for (int r = 15; r < 51; ++r)
        e->vsfCosts->setTextMatrix(r, 1, QStringLiteral("1.00"));
    type(*e, 2, 2, QStringLiteral("y"));
    int spare = 0;
    for (int r = 1; r < e->vsfCosts->Rows(); ++r)
        spare += e->vsfCosts->TextMatrix(r, 1).isEmpty() ? 1 : 0;
    EXPECT_EQ(spare, 10);
}

TEST_F(EditorTest, PaidCyclesOnRowsWithAnAmountOnly)
{
    auto e = open(QStringLiteral("d^5^Taxi^^^~d^6^Bus^^NO^~d^7^Car^^maybe^~"));
    const char* cycle[] = {"Yes", "No", "Yes"};
    for (const char* want : cycle) {
        click(*e, 1, 4);
        EXPECT_EQ(e->vsfCosts->TextMatrix(1, 4), QString::fromLatin1(want));
    }
    click(*e, 2, 4);
    EXPECT_EQ(e->vsfCosts->TextMatrix(2, 4), QStringLiteral("Yes"));
    click(*e, 3, 4);
    EXPECT_EQ(e->vsfCosts->TextMatrix(3, 4), QStringLiteral("No"));
    click(*e, 5, 4);
    EXPECT_EQ(e->vsfCosts->TextMatrix(5, 4), QString());
}

TEST_F(EditorTest, RightClickDeletesAfterAsking)
{
    auto e = open(QStringLiteral("d^5^Taxi~d^6^Bus~"));
    // No, Escape or the close box: the item stays.
    const QString total = e->lblTotal->text();
    for (const int answer : {int(ui::vbNo), ui::script::kEscape, ui::script::kCloseBox}) {
        SCOPED_TRACE(answer);
        ui::script::answer(answer);
        click(*e, 1, 2, Qt::RightButton);
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(e->vsfCosts->TextMatrix(1, 2), QStringLiteral("Taxi"));
        EXPECT_EQ(e->lblTotal->text(), total);
    }
    ui::script::answer(ui::vbYes);
    click(*e, 1, 2, Qt::RightButton);
    EXPECT_EQ(e->vsfCosts->TextMatrix(1, 2), QStringLiteral("Bus"));
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("6.00"));
    EXPECT_EQ(ui::script::messages(), QStringList(4, QStringLiteral("Delete this item from costs?")));
    // The title row is never deleted.
    click(*e, 0, 2, Qt::RightButton);
    EXPECT_EQ(e->vsfCosts->TextMatrix(0, 2), QStringLiteral("Detail"));
}

TEST_F(EditorTest, HiddenCostColumnsStillTravelAndPrint)
{
    basCV::save_global_detail(QStringLiteral("Hide cost columns"), QStringLiteral("1"));
    auto e = open(QStringLiteral("d^5^Taxi^A1^Yes^INV9~"));
    for (int c : {3, 4, 5})
        EXPECT_EQ(e->vsfCosts->ColWidth(c), 0) << c;
    e->compose_print();
    type(*e, 2, 1, QStringLiteral("1"));
    e->Command1[0]->click();
    EXPECT_EQ(details.text(), QStringLiteral("d^5^Taxi^A1^Yes^INV9~^1.00^^^^~"));
}

TEST_F(EditorTest, ThePrintedListHoldsItemsWithAnAmountAndATotal)
{
    basCV::sSchoolname = QStringLiteral("Tarnwick College");
    auto e = open(QStringLiteral("01/02/2016^5^Taxi^A1^Yes^INV9~01/02/2016^^Only a detail~03/02/2016^-1.5^Refund~"));
    const QString folder = path(QStringLiteral("printed"));
    QDir().mkpath(folder);
    print::set_print_capture(folder);
    e->cmdPrint->click();
    const QStringList files = print::captured_files();
    print::set_print_capture(QString());
    ASSERT_EQ(files.size(), 1);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), files[0], QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Tarnwick College"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Date : 04/05/2016"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Transport costs"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Taxi"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-1.50"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Only a detail"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("INV9"))) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Total\\s+3\\.50")).match(text).hasMatch()) << text.toStdString();
}

// Order numbers as wide as their column print whole on one line, the
// detail beside them still whole.
TEST_F(EditorTest, ThePrintedListPrintsOrderNumbersWholeOnOneLine)
{
    const QStringList orders{QStringLiteral("1234567890"), QStringLiteral("MWMWMWMWMW")};
    auto e = open(QStringLiteral("01/02/2016^5^Taxi to town^") + orders[0] + QStringLiteral("^Yes^INV9~01/02/2016^7^Boots^") +
                  orders[1] + QStringLiteral("^No^^~"));
    e->compose_print();
    const QString pdf = path(QStringLiteral("orders.pdf"));
    ASSERT_TRUE(print::save_pdf(e->vsp1, pdf));
    const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    QStringList words;
    for (const testing_support::PdfWord& w : read.words)
        words << w.text;
    for (const QString& v : orders + QStringList{QStringLiteral("Taxi"), QStringLiteral("town"), QStringLiteral("Boots")})
        EXPECT_TRUE(words.contains(v)) << v.toStdString() << "\n" << words.join(u' ').toStdString();
    EXPECT_EQ(testing_support::describe_overlaps(read.words).join(u'\n'), QString());
    EXPECT_TRUE(testing_support::find_past_printable(read).empty());
}

// The grid shows each stored amount as stored; the printout prints the
// figure each counts (a text that holds no amount as the grid shows it), and
// its total, like the total box, is the sum of the figures printed above it.
TEST_F(EditorTest, ThePrintedTotalIsTheSumOfThePrintedAmounts)
{
    struct Line {
        QString stored, detail, shown, printed;
    };
    std::vector<Line> lines = {
        {QStringLiteral("1,200.00"), QStringLiteral("Tyres"), QStringLiteral("1,200.00"), QStringLiteral("1200.00")},
        {QStringLiteral("12.5 dollars"), QStringLiteral("Fare"), QStringLiteral("12.5 dollars"), QStringLiteral("12.50")},
        {QStringLiteral("7"), QStringLiteral("Bus"), QStringLiteral("7"), QStringLiteral("7.00")},
        {QStringLiteral("-2"), QStringLiteral("Refund"), QStringLiteral("-2"), QStringLiteral("-2.00")},
        {QStringLiteral("1,20"), QStringLiteral("Pens"), QStringLiteral("1,20"), QStringLiteral("1.00")},
    };
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts)
        lines.push_back({testing_support::stored_of(a), QStringLiteral("Item%1").arg(++n), testing_support::stored_of(a),
                         testing_support::listed_of(a)});
    QString text;
    for (const Line& l : lines)
        text += QStringLiteral("d^") + l.stored + u'^' + l.detail + QStringLiteral("^^^~");
    auto e = open(text);
    for (size_t r = 0; r < lines.size(); ++r)
        EXPECT_EQ(e->vsfCosts->TextMatrix(int(r) + 1, 1), lines[r].shown) << lines[r].stored.toStdString();
    const QString folder = path(QStringLiteral("printed"));
    QDir().mkpath(folder);
    print::set_print_capture(folder);
    e->cmdPrint->click();
    const QStringList files = print::captured_files();
    print::set_print_capture(QString());
    ASSERT_EQ(files.size(), 1);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), files[0], QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    QStringList figures;
    for (const Line& l : lines) {
        // An empty amount is no item of the printout.
        if (l.stored.isEmpty())
            continue;
        const auto m = QRegularExpression(QStringLiteral("(?m)^\\s*d\\s+(\\S+)\\s+") +
                                          QRegularExpression::escape(l.detail) + QStringLiteral("\\s*$"))
                           .match(printed);
        ASSERT_TRUE(m.hasMatch()) << l.detail.toStdString() << "\n" << printed.toStdString();
        EXPECT_EQ(m.captured(1), l.printed) << l.stored.toStdString();
        figures << m.captured(1);
    }
    // A text that holds no amount ("abc") prints as the grid shows it and
    // adds nothing.
    const QString sum = testing_support::cents_text(testing_support::sum_cents(figures));
    const auto total = QRegularExpression(QStringLiteral("Total\\s+(-?\\d+\\.\\d\\d)")).match(printed);
    ASSERT_TRUE(total.hasMatch()) << printed.toStdString();
    EXPECT_EQ(total.captured(1), sum) << printed.toStdString();
    EXPECT_EQ(sum, QStringLiteral("3282.21"));
    EXPECT_EQ(e->lblTotal->text(), sum);
}

// The issue's own items: the box and the printout agree on 2.71, the sum of
// the lines as printed (0.01, 0.02, 2.68, 0.00).
TEST_F(EditorTest, HalfCentItemsTotalAsTheirPrintedCents)
{
    auto e = open(QStringLiteral("d^0.005^a^^^~d^0.015^b^^^~d^2.675^c^^^~d^0.00499^e^^^~"));
    EXPECT_EQ(e->lblTotal->text(), QStringLiteral("2.71"));
    e->compose_print();
    const QString pdf = path(QStringLiteral("half.pdf"));
    ASSERT_TRUE(print::save_pdf(e->vsp1, pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* line : {"0.01\\s+a", "0.02\\s+b", "2.68\\s+c", "0.00\\s+e", "Total\\s+2.71"})
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(line)).match(printed).hasMatch()) << line << "\n"
                                                                                             << printed.toStdString();
}

// An item typed among stored ones: Proceed writes every amount nobody typed
// as it is stored, and the typed one as typed.
TEST_F(EditorTest, AnItemTypedLeavesTheNumbersOfTheOthersAsStored)
{
    auto e = open(testing_support::centre_items());
    const int extra = int(std::size(testing_support::kStoredAmounts)) + 1;
    type(*e, extra, 2, QStringLiteral("Extra"));
    type(*e, extra, 1, QStringLiteral("2.675"));
    e->Command1[0]->click();
    QString written;
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts)
        written += QStringLiteral("d^") + testing_support::stored_of(a) + QStringLiteral("^Item%1^^^~").arg(++n);
    EXPECT_EQ(details.text(), written + QStringLiteral("^2.68^Extra^^^~"));
}

// Without a printer Print says so in a plain message; the error reporter
// stays out of it.
TEST_F(EditorTest, PrintWithoutAPrinter)
{
    if (print::printer_available())
        GTEST_SKIP() << "a printer is installed";
    int reports = 0;
    errors::set_observer([&](const errors::Report&) { ++reports; });
    auto e = open(QStringLiteral("d^5^Taxi~"));
    ui::script::answer(ui::vbOK);
    e->cmdPrint->click();
    errors::set_observer(nullptr);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("The item list could not be printed.\rNo printer is installed on this computer.")});
}

}  // namespace
