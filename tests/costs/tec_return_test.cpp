// The TEC expenditure return's figures from [Costs] on a year database.
#include "costs/tec_return.h"

#include "platform/print/print.h"
#include "store/basCV.h"
#include "support/pdf_overlap.h"
#include "support/pdf_values.h"
#include "support/program_folder.h"
#include "support/stored_amounts.h"
#include "support/python3.h"

using namespace costs;

namespace {

QString return_money(db::Currency c) { return basCV::format_amount(c); }

TEST(ReturnItems, RecordsAndAmounts)
{
    const struct {
        const char* details;
        const char* amount;
    } cases[] = {
        {"12/03/2016^75", "75.00"},         {"12/03/2016^75^Bus hire", "75.00"},
        {"d^abc^x~", "0.00"},               {"d^12.5 dollars^x~", "12.50"},
        {"d^1,200.00^x~d^$20^y~", "1220.00"}, {"d^1e3^x~", "1000.00"},
        {"d^-20.00^x~d^5^y", "-15.00"},     {"no item~~", "0.00"},
    };
    for (const auto& c : cases) {
        db::Currency a;
        add_item_list(QString::fromUtf8(c.details), a, nullptr);
        EXPECT_EQ(return_money(a), QString::fromUtf8(c.amount)) << c.details;
    }
    EXPECT_EQ(finish_other_note(QStringLiteral("12^a^^^")), QStringLiteral("12 a   "));
    EXPECT_EQ(finish_other_note(QString(400, QLatin1Char('x'))), QString(320, QLatin1Char('x')) + QStringLiteral(" ..."));
    const ReturnTexts t = tec_return_texts(2016);
    EXPECT_EQ(t.period, QStringLiteral("For the period 1 January 2016 - 31 December 2016"));
    EXPECT_EQ(t.forwardLabel, QStringLiteral("Funds brought forward from 2015"));
    EXPECT_EQ(t.totalLabel, QStringLiteral("Total 2016 Corvale Expenditure (from above):"));
    EXPECT_TRUE(t.note5.endsWith(QStringLiteral("28 FEBRUARY 2017")));
}

class TecReturnTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        prepared_year(2026);
    }
    void put(const QString& type, const QString& text)
    {
        basCV::DbJob job(QStringLiteral("test"));
        write_row(job.db(), type, text);
    }
    ReturnFigures figures()
    {
        basCV::DbJob job(QStringLiteral("test"));
        return tec_return_figures(job.db());
    }
    // The return of the figures stored, for Kowhai College, printed to a
    // PDF with its canvas at `dpi`, and the words read back from the file.
    void print_and_read(int dpi, testing_support::PdfWords& read)
    {
        print::Document doc;
        doc.setCanvasResolution(dpi);
        draw_tec_return(doc, ReturnHeader{QStringLiteral("Kowhai College"), {}, {}, {}, 2026}, figures(), QImage());
        const QString pdf = path(QStringLiteral("return.pdf"));
        ASSERT_TRUE(print::save_pdf(doc, pdf));
        read = testing_support::read_pdf_words(pdf);
        ASSERT_EQ(read.error, QString());
    }
};

TEST_F(TecReturnTest, EmptyCostsGiveZeroEverywhere)
{
    const ReturnFigures f = figures();
    for (const QString& c : f.category)
        EXPECT_EQ(c, QStringLiteral("0.00"));
    EXPECT_EQ(f.income, QStringLiteral("0.00"));
    EXPECT_EQ(return_money(f.total), QStringLiteral("0.00"));
    EXPECT_EQ(return_money(f.balance), QStringLiteral("0.00"));
    EXPECT_EQ(f.otherNote, QString());
}

TEST_F(TecReturnTest, BothRowsOfACategoryIncomeAndBalance)
{
    put(QStringLiteral("Transport"), QStringLiteral("d^100^Bus~"));
    put(QStringLiteral("WTransport"), QStringLiteral("d^50.5^Taxi (Ngāta, Mere)^^^"));
    put(QStringLiteral("Other"), QStringLiteral("01/01/2026^10^Stamps^^^~"));
    put(QStringLiteral("WOther"), QStringLiteral("02/01/2026^5^Gift (A, B)^^^"));
    put(QStringLiteral("Coordadmin"), QStringLiteral("d^5795.5^Salary~"));
    put(QStringLiteral("Income"), QStringLiteral("5000"));
    put(QStringLiteral("Carried forward"), QStringLiteral("250.5"));
    const ReturnFigures f = figures();
    EXPECT_EQ(f.category[3], QStringLiteral("150.50"));
    EXPECT_EQ(f.category[11], QStringLiteral("15.00"));
    EXPECT_EQ(f.income, QStringLiteral("5000.00"));
    EXPECT_EQ(f.carried, QStringLiteral("250.50"));
    EXPECT_EQ(return_money(f.total), QStringLiteral("5961.00"));
    EXPECT_EQ(return_money(f.balance), QStringLiteral("-710.50"));
    EXPECT_EQ(f.otherNote, QStringLiteral("10 Stamps   , 5 Gift (A, B)   "));
}

TEST_F(TecReturnTest, TheTotalIsExactAboveWhatSinglePrecisionKeeps)
{
    // 10,000 items of 13.11 and one of 0.01: a float total loses the cents.
    QString many;
    for (int i = 0; i < 10000; ++i)
        many += QStringLiteral("d^13.11^x~");
    put(QStringLiteral("Capital"), many);
    put(QStringLiteral("WCapital"), QStringLiteral("d^0.01^y~"));
    put(QStringLiteral("Income"), QString());
    const ReturnFigures f = figures();
    EXPECT_EQ(f.category[9], QStringLiteral("131100.01"));
    EXPECT_EQ(return_money(f.total), QStringLiteral("131100.01"));
    EXPECT_EQ(return_money(f.balance), QStringLiteral("-131100.01"));
}

}  // namespace

// ---------------------------------------------------------------- the printed return

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What an independent reading of [Costs] gives: Python's sqlite3 and decimal,
// each amount as the longest number it begins with (a sign, a "$", digits with
// thousands commas between groups of three, a fraction, an exponent), counted
// at the cent.
const char* const kOracle = R"py(
import re, sqlite3, sys
from decimal import Decimal, ROUND_HALF_UP
db = sqlite3.connect(sys.argv[1])
rows = {}
for t, d in db.execute("select Type, Details from Costs order by ID"):
    rows.setdefault(t, d or "")
def amount(s):
    s = re.sub(r"[ \t\r\n]", "", s)
    s = re.sub(r"^([+-]?)\$", r"\1", s)
    m = re.match(r"([+-]?)([\d,]*)", s)
    sign, run, rest = m.group(1), m.group(2), s[m.end():]
    if "," in run:
        g = run.split(",")
        if 1 <= len(g[0]) <= 3 and all(len(x) == 3 for x in g[1:]):
            whole = "".join(g)
        else:
            whole, rest = run[:run.index(",")], ","
    else:
        whole = run
    f = re.match(r"\.(\d*)", rest)
    frac = f.group(1) if f else ""
    rest = rest[f.end():] if f else rest
    if not whole and not frac:
        return Decimal(0)
    e = re.match(r"[eEdD]([+-]?\d+)", rest)
    return Decimal(sign + (whole or "0") + "." + (frac or "0")).scaleb(int(e.group(1)) if e else 0)
cent = lambda v: v.quantize(Decimal("0.01"), ROUND_HALF_UP)
total = Decimal(0)
for t in ["Coordadmin","Coord","Admin","Transport","Resources","Assessment","Equipment","Broker","Promotion","Capital","Relief","Other"]:
    for r in (t, "W" + t):
        text = rows.get(r, "")
        for rec in (text if text.endswith("~") else text + "~").split("~")[:-1]:
            f = rec.split("^")
            if len(f) >= 2:
                total += cent(amount(f[1]))
funds = cent(amount(rows.get("Income", ""))) + cent(amount(rows.get("Carried forward", "")))
q = lambda v: str(v.quantize(Decimal("0.01"), ROUND_HALF_UP))
print(q(total), q(funds - total))
)py";

TEST_F(TecReturnTest, ThePrintedReturnAgreesWithAnIndependentReading)
{
    QString thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += QStringLiteral("01/02/2026^0.10^Stamp^^^~");
    put(QStringLiteral("Admin"), thousand);
    put(QStringLiteral("WAdmin"), QStringLiteral("d^1,200.00^a~d^$20^b~d^-20.00^c~d^12.5 dollars^d~d^1e3^e~"));
    put(QStringLiteral("Transport"), QStringLiteral("12/03/2016^75~d^131072.01^Van~"));
    put(QStringLiteral("WTransport"), QStringLiteral("05/05/2026^12^Bus, return (Ngāta, Mere)^^^"));
    put(QStringLiteral("Other"), QString(40, QLatin1Char('n')) + QStringLiteral("^1^") + QString(330, QLatin1Char('o')));
    put(QStringLiteral("Income"), QStringLiteral("5000"));
    put(QStringLiteral("Carried forward"), QStringLiteral("250.5"));
    basCV::set_today(QDate(2026, 12, 12));

    print::Document doc;
    ReturnHeader header{QStringLiteral("Kowhai College"), QStringLiteral("123"), QStringLiteral("A. Advisor"),
                        QString(), 2026};
    draw_tec_return(doc, header, figures(), programme_logo());
    basCV::set_today(QDate());
    const QString pdf = path(QStringLiteral("return.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, pdf));

    QFile script(path(QStringLiteral("oracle.py")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kOracle);
    script.close();
    const QStringList oracle = run(testing_support::python3(), {script.fileName(), basCV::sDbpath}).split(
        QLatin1Char(' '));
    ASSERT_EQ(oracle.size(), 2);
    const QString total = oracle[0].trimmed(), balance = oracle[1].trimmed();
    EXPECT_EQ(total, QStringLiteral("133472.51"));

    const QString layout = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_EQ(layout.count(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(total) +
                                              QStringLiteral("\\b"))),
              2)
        << layout.toStdString();
    EXPECT_TRUE(layout.contains(balance)) << balance.toStdString();
    EXPECT_TRUE(layout.contains(QStringLiteral("5000.00")));
    EXPECT_TRUE(layout.contains(QStringLiteral("250.50")));
    EXPECT_TRUE(layout.contains(QStringLiteral("12/12/2026")));

    const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const auto title = QRegularExpression(QStringLiteral(R"re(xMin="([\d.]+)"[^>]*>Corvale<)re")).match(bbox);
    ASSERT_TRUE(title.hasMatch());
    EXPECT_NEAR(title.captured(1).toDouble(), 80.0, 1.0);
    for (const QString& fig : {total, balance, QStringLiteral("5000.00")}) {
        const auto m = QRegularExpression(QStringLiteral(R"re(xMax="([\d.]+)"[^>]*>)re") +
                                          QRegularExpression::escape(fig) + QLatin1Char('<'))
                           .match(bbox);
        ASSERT_TRUE(m.hasMatch()) << fig.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), 485.0, 1.5) << fig.toStdString();
    }
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    // At 600 dpi the title's box in device pixels.
    EXPECT_EQ(basCV::twips_to_device(1600, 600), 667);
    EXPECT_EQ(basCV::twips_to_device(1100, 600), 458);
    EXPECT_EQ(basCV::twips_to_device(6600, 600), 2750);
    EXPECT_EQ(basCV::twips_to_device(800, 600), 333);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, QStringLiteral("/tmp/h9_return")});
}

}  // namespace

namespace {

// An income stored with an exponent prints as the amount it is, and the
// balance is worked from that printed figure.
TEST_F(TecReturnTest, AnIncomeWithAnExponentCountsAsPrinted)
{
    put(QStringLiteral("Income"), QStringLiteral("1e3"));
    put(QStringLiteral("Carried forward"), QStringLiteral("2.5E1"));
    put(QStringLiteral("Transport"), QStringLiteral("d^100^Bus~"));
    const ReturnFigures f = figures();
    EXPECT_EQ(f.income, QStringLiteral("1000.00"));
    EXPECT_EQ(f.carried, QStringLiteral("25.00"));
    EXPECT_EQ(return_money(f.funds), QStringLiteral("1025.00"));
    EXPECT_EQ(return_money(f.balance), QStringLiteral("925.00"));
    print::Document doc;
    draw_tec_return(doc, ReturnHeader{QStringLiteral("Kowhai College"), {}, {}, {}, 2026}, f, QImage());
    const QString pdf = path(QStringLiteral("return.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, pdf));
    const QString layout = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& fig : {QStringLiteral("1000.00"), QStringLiteral("25.00"), QStringLiteral("925.00")})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\s)") + QRegularExpression::escape(fig) + QStringLiteral("(\\s|$)"))
                        .match(layout)
                        .hasMatch())
            << fig.toStdString() << "\n" << layout.toStdString();
}

// The figures column of a printed return, top to bottom: twelve categories,
// the total, the income, the carried forward, the total again and the
// balance, as pdftotext reads them.
QStringList printed_figures(const QString& pdf)
{
    const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<std::pair<double, QString>> column;
    const QRegularExpression word(QStringLiteral(R"re(yMin="([\d.]+)" xMax="([\d.]+)"[^>]*>([^<]*)<)re"));
    for (auto it = word.globalMatch(bbox); it.hasNext();) {
        const auto m = it.next();
        // Right-aligned on one edge; the notes' words end only near it.
        if (std::abs(m.captured(2).toDouble() - 485.0) < 0.1)
            column.emplace_back(m.captured(1).toDouble(), m.captured(3));
    }
    std::sort(column.begin(), column.end());
    QStringList out;
    for (const auto& c : column)
        out << c.second;
    return out;
}

// Each printed total checked against the printed figures it adds up, in
// cents as a reader adds them.
void expect_return_adds_up(const QStringList& column)
{
    ASSERT_EQ(column.size(), 17) << column.join(u' ').toStdString();
    bool ok = true;
    const std::int64_t categories = testing_support::sum_cents(column.mid(0, 12), &ok);
    EXPECT_TRUE(ok) << column.join(u' ').toStdString();
    std::int64_t total = 0, income = 0, carried = 0, total2 = 0, balance = 0;
    ASSERT_TRUE(testing_support::figure_cents(column[12], total) && testing_support::figure_cents(column[13], income) &&
                testing_support::figure_cents(column[14], carried) && testing_support::figure_cents(column[15], total2) &&
                testing_support::figure_cents(column[16], balance))
        << column.join(u' ').toStdString();
    EXPECT_EQ(total, categories);
    EXPECT_EQ(total2, total);
    EXPECT_EQ(balance, income + carried - total);
}

// Every figure of the printed return is counted as it is printed: the total
// is the sum of the category figures above it, and the balance the printed
// income and carried-forward figures less that total, whatever the stored
// amounts hold (thousands commas, a "$", an exponent, words after a number).
TEST_F(TecReturnTest, ThePrintedTotalsAreTheSumsOfThePrintedFigures)
{
    struct Case {
        const char* income;
        const char* carried;
        const char* admin;   // the items of one centre
        const char* income_shown;
        const char* balance;
    };
    const Case cases[] = {
        {"1,200", "$50", "d^1,200.00^a~d^12.5 dollars^b~", "1200.00", "-37.75"},
        {"1e3", "0", "d^$20^a~d^1e2^b~d^abc^c~", "1000.00", "804.75"},
        {"5,000.50", "1,000", "d^2,500^a~d^-$100^b~", "5000.50", "3525.25"},
        // Items at half a cent: each counts as its printed cent.
        {"0.015", "0.015", "d^0.005^a~d^0.015^b~d^2.675^c~d^0.00499^d~", "0.02", "-77.92"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.income);
        put(QStringLiteral("Income"), QString::fromUtf8(c.income));
        put(QStringLiteral("Carried forward"), QString::fromUtf8(c.carried));
        put(QStringLiteral("WAdmin"), QString::fromUtf8(c.admin));
        put(QStringLiteral("Transport"), QStringLiteral("d^75.25^Bus~"));
        print::Document doc;
        draw_tec_return(doc, ReturnHeader{QStringLiteral("Kowhai College"), {}, {}, {}, 2026}, figures(), QImage());
        const QString pdf = path(QStringLiteral("return.pdf"));
        ASSERT_TRUE(print::save_pdf(doc, pdf));
        const QStringList column = printed_figures(pdf);
        expect_return_adds_up(column);
        ASSERT_EQ(column.size(), 17);
        EXPECT_EQ(column[13], QString::fromUtf8(c.income_shown));
        EXPECT_EQ(column[16], QString::fromUtf8(c.balance));
    }
}

// An income or carried-forward row holding no number prints as stored (an
// empty one prints nothing) and adds nothing to the funds.
TEST_F(TecReturnTest, AnIncomeHoldingNoNumberPrintsAsStoredAndCountsNought)
{
    put(QStringLiteral("Transport"), QStringLiteral("d^75.25^Bus~"));
    for (const char* stored : {"", "n/a"}) {
        SCOPED_TRACE(stored);
        {
            basCV::DbJob job(QStringLiteral("test"));
            job->execute(QStringLiteral("delete from [Costs] where [Type] in ('Income', 'Carried forward')"));
            job->execute(QStringLiteral("insert into [Costs] ([Type], [Details]) values ('Income', ?), "
                                        "('Carried forward', ?)"),
                         {QString::fromLatin1(stored), QString::fromLatin1(stored)});
        }
        const ReturnFigures f = figures();
        EXPECT_EQ(f.income, QString::fromLatin1(stored));
        EXPECT_EQ(f.carried, QString::fromLatin1(stored));
        EXPECT_EQ(return_money(f.funds), QStringLiteral("0.00"));
        EXPECT_EQ(return_money(f.balance), QStringLiteral("-75.25"));
    }
    // As the return prints them: the total, the words, the total again and
    // the balance.
    print::Document doc;
    draw_tec_return(doc, ReturnHeader{QStringLiteral("Kowhai College"), {}, {}, {}, 2026}, figures(), QImage());
    const QString pdf = path(QStringLiteral("return.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, pdf));
    const QStringList column = printed_figures(pdf);
    EXPECT_EQ(column.mid(12), (QStringList{"75.25", "n/a", "n/a", "75.25", "-75.25"})) << column.join(u' ').toStdString();
}

// The table of stored amounts through the return: each as the income and the
// carried forward, and all of them as the items of one category and as
// single items of others; every figure prints what it counts, and every
// total is the sum of the figures printed above it.
TEST_F(TecReturnTest, StoredAmountsPrintAsTheFiguresTheyCount)
{
    put(QStringLiteral("WAssessment"), testing_support::centre_items());
    put(QStringLiteral("Coord"), QStringLiteral("d^0.005^a~"));
    put(QStringLiteral("WAdmin"), QStringLiteral("d^0.005^a~"));
    for (const auto& a : testing_support::kStoredAmounts) {
        SCOPED_TRACE(a.stored);
        put(QStringLiteral("Income"), testing_support::stored_of(a));
        put(QStringLiteral("Carried forward"), testing_support::stored_of(a));
        const ReturnFigures f = figures();
        // An empty text is stored as no row at all, whose figure is 0.00.
        const QString listed = a.stored[0] ? testing_support::listed_of(a) : QStringLiteral("0.00");
        EXPECT_EQ(f.income, listed);
        EXPECT_EQ(f.carried, listed);
        // A text holding no number prints as stored (the test above).
        if (listed != testing_support::counted_of(a))
            continue;
        print::Document doc;
        draw_tec_return(doc, ReturnHeader{QStringLiteral("Kowhai College"), {}, {}, {}, 2026}, f, QImage());
        const QString pdf = path(QStringLiteral("return.pdf"));
        ASSERT_TRUE(print::save_pdf(doc, pdf));
        const QStringList column = printed_figures(pdf);
        expect_return_adds_up(column);
        ASSERT_EQ(column.size(), 17);
        EXPECT_EQ(column[13], testing_support::counted_of(a));
        EXPECT_EQ(column[14], testing_support::counted_of(a));
        // The table's items add up to the sum of their printed figures.
        EXPECT_EQ(column[5], testing_support::cents_text(testing_support::sum_cents(testing_support::counted_figures())));
        EXPECT_EQ(column[1], QStringLiteral("0.01"));
        EXPECT_EQ(column[2], QStringLiteral("0.01"));
    }
}

// Figures far above a school's, read back as a reader finds them: each prints
// whole on its line, with its sign (the PDF's text holds every character and
// the page shows every one), right-aligned on the column's edge; a header
// value ends inside the rectangle drawn for it; nothing prints over anything
// else or past the printable area.
TEST_F(TecReturnTest, FiguresPrintWholeWithTheirSignsAndValuesStayInTheirBoxes)
{
    struct Case {
        const char* name;
        const char* item;      // each category's one item
        const char* income;
        const char* carried;
    };
    const Case cases[] = {
        {"figures of twelve characters, a negative balance", "d^123456789.12^x~", "5000", "250.5"},
        {"the largest amounts", "d^99999999999.99^x~", "99999999999.99", "-99999999999.99"},
    };
    const ReturnHeader header{QStringLiteral("Te Kura Tuarua o Ngāti Whātua Seventh-day Adventist High School"),
                              QStringLiteral("412"),
                              QStringLiteral("Dr Aroha Te Whārekāwakawa-Montgomery (Tertiary Education Commission)"),
                              QStringLiteral("Mereana Elizabeth Catherine Te Whārekāwakawa, Principal"), 2026};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < kCategories; ++i)
            put(type_name(i), QString::fromLatin1(c.item));
        put(QStringLiteral("Income"), QString::fromLatin1(c.income));
        put(QStringLiteral("Carried forward"), QString::fromLatin1(c.carried));
        const ReturnFigures f = figures();
        QStringList expected(f.category.begin(), f.category.end());
        expected << return_money(f.total) << f.income << f.carried << return_money(f.total) << return_money(f.balance);
        ASSERT_TRUE(f.balance.scaled < 0);

        print::Document doc;
        basCV::set_today(QDate(2026, 12, 12));
        draw_tec_return(doc, header, f, programme_logo());
        basCV::set_today(QDate());
        const QString pdf = path(QStringLiteral("return.pdf"));
        const testing_support::PrintedPdf read = testing_support::print_and_read(doc, pdf);
        const QStringList unreadable = testing_support::unreadable_words(read);
        EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u'\n').toStdString();

        // The figures' column, top to bottom, right-aligned on 485 pt.
        std::vector<testing_support::PdfWord> column;
        for (const testing_support::PdfWord& w : read.words.words)
            if (std::abs(w.xMax - 485.0) < 0.1 && w.xMin > 400)
                column.push_back(w);
        std::sort(column.begin(), column.end(), [](const auto& a, const auto& b) { return a.yMin < b.yMin; });
        QStringList printed;
        for (const auto& w : column)
            printed << w.text;
        EXPECT_EQ(printed, expected);
        const QStringList hidden = testing_support::hidden_ends(pdf, column);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u'\n').toStdString();

        const QString values[] = {header.school, header.schoolNo, header.advisor, header.submitter,
                                  QStringLiteral("12/12/2026")};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(testing_support::value_fault(read.words, {1, QStringLiteral("header value %1").arg(i + 1),
                                                                values[i], 5600, 2560 + 400.0 * i, 10000}),
                      QString());
    }
}

// The "Other" items noted on the printed return show each amount as stored
// ("12.5 dollars" as typed), as pdftotext reads the note; the category's
// figure counts them.
TEST_F(TecReturnTest, TheOtherItemsNoteShowsTheItemsAsStored)
{
    put(QStringLiteral("Other"), testing_support::centre_items());
    const ReturnFigures f = figures();
    EXPECT_EQ(f.category[kCategories - 1],
              testing_support::cents_text(testing_support::sum_cents(testing_support::counted_figures())));
    EXPECT_EQ(f.category[kCategories - 1], QStringLiteral("2063.71"));
    print::Document doc;
    draw_tec_return(doc, ReturnHeader{QStringLiteral("Kowhai College"), {}, {}, {}, 2026}, f, QImage());
    const QString pdf = path(QStringLiteral("return.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, pdf));
    const QString note = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString item = QStringLiteral("Item%1").arg(++n);
        const QString want =
            ((n == 1 ? QString() : QStringLiteral(", ")) + testing_support::stored_of(a) + u' ' + item).simplified();
        EXPECT_TRUE(note.contains(want)) << a.stored << "\n" << note.toStdString();
    }
}

}  // namespace

// ---------------------------------------------------------------- words side by side

namespace {

// The words of the printed line that begins with `first`, left of the figures
// column, left to right.
std::vector<testing_support::PdfWord> printed_line(const std::vector<testing_support::PdfWord>& words,
                                                   const QString& first)
{
    const auto start = std::find_if(words.begin(), words.end(),
                                    [&](const testing_support::PdfWord& w) { return w.text == first; });
    if (start == words.end())
        return {};
    std::vector<testing_support::PdfWord> line;
    for (const auto& w : words)
        if (std::abs(w.yMax - start->yMax) < 1 && w.xMax < 400)
            line.push_back(w);
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
    return line;
}

// Each category's explanation begins after its bold name as printed, at its
// own place where the name ends before it; the raised reference marks stand
// after the words they follow. On the screen's canvas and on a printer's.
TEST_F(TecReturnTest, ExplanationsAndMarksBeginAfterTheWordsBeforeThem)
{
    const struct {
        const char* first;
        const char* line;
        double explanationAt;   // points: its own place
    } lines[] = {
        {"Co-ordination", "Co-ordination costs - i.e. professional development ; assessor", 190},
        {"Administration", "Administration costs - e.g. phone, photocopying", 190},
        {"Transport", "Transport costs - e.g. travel costs for students, co-ordinator and", 178},
        {"Assesment", "Assesment costs - e.g. assessor expenses and fees; assessor travel", 179},
        {"Promotion", "Promotion costs - e.g. production of promotional material; koha;", 179},
    };
    for (int dpi : {1440, 600}) {
        SCOPED_TRACE(dpi);
        testing_support::PdfWords read;
        ASSERT_NO_FATAL_FAILURE(print_and_read(dpi, read));
        for (const auto& l : lines) {
            SCOPED_TRACE(l.first);
            const auto line = printed_line(read.words, QString::fromUtf8(l.first));
            QStringList texts;
            for (const auto& w : line)
                texts << w.text;
            ASSERT_EQ(texts.join(u' ').toStdString(), l.line);
            for (std::size_t i = 1; i < line.size(); ++i)
                EXPECT_GE(line[i].xMin, line[i - 1].xMax) << line[i - 1].text.toStdString() << " " << line[i].text.toStdString();
            // The explanation's dash: a space's width after the name at
            // least, and never left of its own place.
            const auto dash = std::find_if(line.begin(), line.end(), [](const auto& w) { return w.text == u'-'; });
            ASSERT_NE(dash, line.end());
            EXPECT_GE(dash->xMin, (dash - 1)->xMax + 1.5);
            EXPECT_GE(dash->xMin, l.explanationAt - 0.5);
        }
        for (const QString& word : {QStringLiteral("Exclusive"), QStringLiteral("grant):")}) {
            SCOPED_TRACE(word.toStdString());
            const auto before = std::find_if(read.words.begin(), read.words.end(),
                                             [&](const auto& w) { return w.text == word; });
            ASSERT_NE(before, read.words.end());
            // The mark is the "2" nearest above the word's baseline.
            const testing_support::PdfWord* mark = nullptr;
            for (const auto& w : read.words)
                if (w.text == u'2' && w.yMax < before->yMax && w.yMax > before->yMin &&
                    (!mark || std::abs(w.xMin - before->xMax) < std::abs(mark->xMin - before->xMax)))
                    mark = &w;
            ASSERT_NE(mark, nullptr);
            EXPECT_GE(mark->xMin, before->xMax);
            // At its own place where the word ends short of it (after "GST
            // Exclusive" on the screen), or just after the word.
            const double place = word == QStringLiteral("Exclusive") ? 490 : 215;
            EXPECT_NEAR(mark->xMin, std::max(place, before->xMax), 0.6);
        }
    }
}

// A long "Other" note is cut to the lines that fit between the rules of its
// space, under the "Other" label and above the total's, and says so.
TEST_F(TecReturnTest, ALongOtherNoteStaysInItsSpace)
{
    QString items;
    for (int i = 0; i < 12; ++i)
        items += QStringLiteral("01/03/2026^12.50^Workshop materials (Whangarei)^^^~");
    put(QStringLiteral("Other"), items);
    for (int dpi : {1440, 600}) {
        SCOPED_TRACE(dpi);
        testing_support::PdfWords read;
        ASSERT_NO_FATAL_FAILURE(print_and_read(dpi, read));
        const auto other = printed_line(read.words, QStringLiteral("Other"));
        const auto total = printed_line(read.words, QStringLiteral("Total"));
        ASSERT_FALSE(other.empty());
        ASSERT_FALSE(total.empty());
        // The note's words: those at the label's left, between the two.
        std::vector<testing_support::PdfWord> note;
        for (const auto& w : read.words)
            if (w.xMax < 400 && w.yMin > other[0].yMin + 1 && w.yMax < total[0].yMax - 1)
                note.push_back(w);
        ASSERT_FALSE(note.empty());
        EXPECT_EQ(note.front().text, QStringLiteral("12.50"));
        EXPECT_EQ(note.back().text, QStringLiteral("..."));
        for (const auto& w : note) {
            EXPECT_GE(w.yMin, 9500 / 20.0) << w.text.toStdString();
            EXPECT_LE(w.yMax, 10700 / 20.0) << w.text.toStdString();
        }
    }
}

}  // namespace
