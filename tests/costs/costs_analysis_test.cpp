// The full costs analysis: its item rows and order-number sort, and the
// page's runs on a year database made from the template, with "Cost
// details.csv" read back by Python's csv module and by LibreOffice.
#include "costs/costs_analysis.h"

#include "costs/print_pages.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/libreoffice.h"
#include "support/lock_holder.h"
#include "support/pdf_overlap.h"
#include "support/program_folder.h"
#include "support/stored_amounts.h"
#include "support/python3.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace costs;

namespace {

// The cells are joined as they are, so the number of bars shows how many cells a row has:
// "d|5.00|Taxi" is a row of three, with nothing added to fill it up to six.
QString joined(const AnalysisRow& r) { return r.cells.join(QLatin1Char('|')); }

// A row gets cells only for the fields its item has. The overhead flag adds " (O/H)" to the detail
// and, where the item stops early, one more empty cell: "d^5~" gives "d|5.00|" and "d^5^Taxi~"
// gives "d|5.00|Taxi (O/H)|". Without the flag the same "d^5^Taxi~" ends at its detail.
TEST(AnalysisRows, ItemsAsTheAnalysisShowsThem)
{
    const struct {
        const char* text;
        bool overhead;
        std::vector<const char*> rows;
    } cases[] = {
        {"", false, {}},
        {"d^5^Taxi^A1^Yes^I1", false, {"d|5.00|Taxi|A1|Yes|I1"}},            // no final "~"
        {"d^5^Taxi~~e^6^Bus~", false, {"d|5.00|Taxi", "e|6.00|Bus"}},           // "~~" gives no row
        {"d^5^^A1^Yes^I1~", true, {"d|5.00| (O/H)|A1|Yes|I1"}},              // empty Detail still marked
        {"d^5~", true, {"d|5.00|"}},                                          // ends after its Amount
        {"d^5^Taxi~", true, {"d|5.00|Taxi (O/H)|"}},                         // overhead ending after its Detail
        {"d^5^Taxi~", false, {"d|5.00|Taxi"}},
        {"d^5^Taxi^A1^Yes^I1^more^yet~", false, {"d|5.00|Taxi|A1|Yes|I1^more^yet"}},
        {"no fields~", false, {}},
    };
    for (const auto& c : cases) {
        QStringList got, want;
        for (const AnalysisRow& r : analysis_rows(QString::fromUtf8(c.text), c.overhead))
            got << joined(r);
        for (const char* r : c.rows)
            want << QString::fromUtf8(r);
        // Whole lists are compared, so a row too many or in the wrong place fails as well as a
        // wrong cell.
        EXPECT_EQ(got, want) << c.text;
    }
}

// A row carries its amount twice: as a figure for the totals and as the text of its Cost cell. The
// two part ways for "abc", which counts as $0.00 but stays "abc" in the cell. A minus sign goes
// before the "$", as in -$20.00.
TEST(AnalysisRows, AmountsAndTheirMoneyText)
{
    const struct {
        const char* amount;
        const char* shown;
        const char* cell;
    } cases[] = {{"12.5", "$12.50", "12.50"},       {"$20", "$20.00", "20.00"},
                 {"-20.00", "-$20.00", "-20.00"},   {"1,200.00", "$1200.00", "1200.00"},
                 {"12.5 dollars", "$12.50", "12.50"}, {"1e3", "$1000.00", "1000.00"},
                 {"abc", "$0.00", "abc"}};
    for (const auto& c : cases) {
        const auto rows = analysis_rows(QStringLiteral("d^") + QString::fromUtf8(c.amount) + QStringLiteral("^x~"), false);
        // Stops here if the item gave no row, since rows[0] is read next.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(analysis_money(rows[0].amount), QString::fromUtf8(c.shown)) << c.amount;
        // The Cost cell prints the figure the totals count, without the "$";
        // a text that holds no amount as stored.
        EXPECT_EQ(rows[0].cells[1], QString::fromUtf8(c.cell)) << c.amount;
    }
    // Past $131,072 a single-precision total would lose the cents.
    QString many;
    // 1,000 times 200.01 is 200,010.00. Single-precision values from 131,072 up lie 1/64 (about
    // 0.016) apart, which is wider than a cent.
    for (int i = 0; i < 1000; ++i)
        many += QStringLiteral("d^200.01^x~");
    // The scaled amounts are whole numbers, so the sum is exact. It is gathered in 128 bits, where
    // a thousand 64-bit values cannot overflow, and narrowed only for the money text.
    __int128 sum = 0;
    for (const AnalysisRow& r : analysis_rows(many, false))
        sum += r.amount.scaled;
    EXPECT_EQ(analysis_money(db::Currency{std::int64_t(sum)}), QStringLiteral("$200010.00"));
}

TEST(AnalysisRows, OrderNumberSort)
{
    // The details a to h name the rows, so the expected order can be read as letters. Both 99s tie
    // on their key and fall back to their text: "01/02/2016" comes before "02/01/2016" although it
    // is the later date. Z1 comes before Ā1 because Z is the lower code unit, and 100 follows both
    // because it is longer.
    auto rows = analysis_rows(QStringLiteral("01/02/2016^1^a^100^Yes^~"
                                             "01/02/2016^2^b^99^No^~"
                                             "05/01/2016^3^c^^^~"
                                             "01/01/2016^4^d^7~"                // no Paid? field: no key
                                             "02/01/2016^5^e^99^Yes^~"
                                             "01/03/2016^6^f^ABCDEFGHIJKLMNOPQRSTUVWXYZ^^~"
                                             "01/01/2016^7^g^Ā1^^~"
                                             "01/01/2016^8^h^Z1^^~"),
                              false);
    // Sorts the rows in place; the keys were already set when analysis_rows made them.
    sort_by_order_number(rows);
    QStringList got;
    for (const AnalysisRow& r : rows)
        got << r.cells[2];
    // No number first (rows by their text, dates day first), short before
    // long, code units for the rest.
    EXPECT_EQ(got, (QStringList{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("e"),
                                QStringLiteral("h"), QStringLiteral("g"), QStringLiteral("a"), QStringLiteral("f")}));
    // Row f sorts last with a key of twenty characters, the end of its 26-letter order number: A
    // to F are cut from the front.
    EXPECT_EQ(rows.back().orderKey, QStringLiteral("GHIJKLMNOPQRSTUVWXYZ"));
}

// Runs the analysis page against a year database of its own for each test. The host's callbacks
// are replaced by ones that prepare doc_ or record what the page asked for, so a test can check
// the document, the table settings and the number of previews without a window.
class AnalysisRunTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        year_ = prepared_year(2026);
        // The host keeps a pointer to doc_ and callbacks that use this fixture, so a page made
        // from host_ must not outlive the test.
        host_.vsp1 = &doc_;
        // Clearing the document first is what lets one test run the analysis twice: the second
        // report replaces the first instead of following it.
        host_.start_report = [this] {
            doc_.Clear();
            doc_.setOrientation(print::orPortrait);
            doc_.setMarginLeft(800);
            doc_.setMarginRight(800);
        };
        host_.set_table = [this](const QString& f, const QString& h, int s) {
            format_ = f;
            head_ = h;
            state_ = s;
        };
        // Counting previews tells a run that finished from one that stopped on an error, which
        // leaves the count at 0.
        host_.show_preview = [this] { ++previews_; };
    }
    // The immutable flag has to come off before the base class tears down, because nothing in a
    // flagged folder can be deleted. GoogleTest calls TearDown after a failed ASSERT too, so the
    // flag does not outlast a failed test.
    void TearDown() override
    {
        for (const QString& f : frozen_)
            testing_support::run_shell(QStringLiteral("chattr -i '%1'").arg(f));
        ProgramFolderTest::TearDown();
    }

    // Values go in as parameters, so details with quotes, commas or "$" need no escaping in the
    // SQL.
    void exec(const QString& sql, const std::vector<db::Value>& params = {})
    {
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(sql, params);
    }
    // This only inserts. To change a row that is already there, use an update through exec, as
    // fixture() does; a second call for the same type would not replace the first.
    void cost(const QString& type, const QString& details)
    {
        exec(QStringLiteral("insert into [Costs] ([Type], [Details]) values (?, ?)"), {type, details});
    }
    // Both rows of every category, odd amounts, a student with a costed
    // placement and a course with a fee.
    void fixture()
    {
        // Each key is stored twice: the bare name holds the overhead items, and the name with a
        // "W" in front holds the items typed for the centre.
        const char* const keys[] = {"Coordadmin", "Coord",   "Admin",   "Transport", "Resources", "Assessment",
                                    "Equipment",  "Broker",  "Promotion", "Capital", "Relief",    "Other"};
        for (const char* k : keys) {
            const QString key = QString::fromLatin1(k);
            // The order number is "A" and the first two letters of the key, so Transport gets
            // "ATr". The typed row below has no order number, which gives the order-number sort
            // both kinds.
            cost(key, QStringLiteral("01/02/2016^100.10^") + key + QStringLiteral(" overheads^A") + key.left(2) +
                          QStringLiteral("^Yes^I1~"));
            cost(QLatin1Char('W') + key, QStringLiteral("02/02/2016^0.05^") + key + QStringLiteral(" typed^^No^~"));
        }
        // A thousand items of 0.10 must total exactly 100.00; a sum kept in binary fractions could
        // drift from it.
        QString small;
        for (int i = 0; i < 1000; ++i)
            small += QStringLiteral("03/03/2016^0.10^Stamps^^^~");
        exec(QStringLiteral("update [Costs] set [Details] = ? where [Type] = 'Admin'"), {small});
        // These count 1200, 20, -20, 12.50, 1000 and 75. The last item has neither a detail nor a
        // closing "~", so it also covers a text that stops after an amount.
        exec(QStringLiteral("update [Costs] set [Details] = ? where [Type] = 'Promotion'"),
             {QStringLiteral("d^1,200.00^Comma amount^^^~d^$20^Dollar^^^~d^-20.00^Refund^^^~d^12.5 dollars^Words^^^~"
                             "d^1e3^Exponent^^^~12/03/2016^75")});
        // A detail of 330 letters without a blank offers no place to break a line, and must still
        // reach the file in one piece.
        exec(QStringLiteral("update [Costs] set [Details] = ? where [Type] = 'Other'"),
             {QStringLiteral("d^5^") + QString(330, QLatin1Char('n')) + QStringLiteral("^^^~")});
        // Income and the sum carried forward are plain amounts, not items. oracle_total() does not
        // read them, so a grand total equal to its result shows that they are not counted as
        // costs.
        cost(QStringLiteral("Income"), QStringLiteral("5000"));
        cost(QStringLiteral("Carried forward"), QStringLiteral("250.5"));
        // One job serves both inserts, because the placement needs the key of the student just
        // added. The key must be fetched before the next insert.
        basCV::DbJob job(QStringLiteral("test"));
        job->execute(QStringLiteral("insert into [Students] ([Family name], [First names]) values (?, ?)"),
                     {QStringLiteral("Ngāta"), QStringLiteral("Aroha")});
        const auto sid = job->lastInsertKey();
        // A student's costs use "|" between fields and put the detail before the amount, the
        // reverse of [Costs]. The comma in "Bus, return" tests the quoting in the CSV file.
        job->execute(QStringLiteral("insert into [Placements] ([Student ID], [Title], [Student costs]) values (?, ?, ?)"),
                     {sid, QStringLiteral("Garage"), QStringLiteral("01/03/2016|Bus, return|4.50|Transport|B7|Yes|~")});
    }

    QString csv_path() const { return path(kCostDetailsFile); }

    static QString run_process(const QString& program, const QStringList& args)
    {
        // Error output is added after the normal output, so a script that fails puts its message
        // into the text the test compares and prints.
        QProcess p;
        p.start(program, args);
        p.waitForFinished(120000);
        return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    }
    // The rows Python's csv module reads, cells joined by "¦".
    QStringList python_rows(const QString& file, const char* delimiter = ",") const
    {
        // Rows end with "¶" rather than a line break, so a break inside a quoted field would not
        // split its row. The utf-8-sig codec drops a byte order mark if there is one, and writing
        // encoded bytes keeps the macrons whatever the locale. Blank lines come out empty and are
        // skipped.
        const QString out = run_process(
            testing_support::python3(),
            {QStringLiteral("-c"),
             QStringLiteral("import csv,sys\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                            "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
                            "        sys.stdout.buffer.write(('\\u00a6'.join(row) + '\\u00b6').encode())\n"),
             file, QString::fromLatin1(delimiter)});
        return out.split(QChar(0xB6), Qt::SkipEmptyParts);
    }
    // The rows LibreOffice Calc reads from the file (opened as a CSV file,
    // written back with TABs), cells joined by "¦".
    QStringList office_rows() const
    {
        // The temporary folder is LibreOffice's HOME as well as its output folder. It therefore
        // starts with a fresh profile, and the converted file, which has the same name, does not
        // overwrite the one under test. It must be read before this function returns, when the
        // folder is deleted.
        QTemporaryDir conv;
        EXPECT_EQ(testing_support::run_shell(
                      QStringLiteral("cd '%1' && HOME='%1' soffice --headless --infilter='CSV:44,34,76,1' --convert-to "
                                     "'csv:Text - txt - csv (StarCalc):9,34,76' --outdir '%1' '%2' >/dev/null 2>&1")
                          .arg(conv.path(), csv_path())),
                  0);
        return python_rows(conv.filePath(kCostDetailsFile), "\t");
    }
    // The grand total read straight from the year file with sqlite3 and
    // decimal, each amount the longest number it begins with (a sign, a "$",
    // digits with thousands commas between groups of three, a fraction, an
    // exponent).
    QString oracle_total() const
    {
        // Works the total out without the program's own code, so a mistake in its amount reading
        // cannot hide. Blanks are removed first: "12.5 dollars" becomes "12.5dollars", whose "d"
        // has no digits after it and so is no exponent, leaving 12.5. "1e3" gives 1000, and "1,50"
        // stops at its comma and gives 1. Call it after a run, because the run stores the
        // students' costs in the rows it reads.
        return run_process(
                   testing_support::python3(),
                   {QStringLiteral("-c"),
                    QStringLiteral(
                        "import sqlite3,sys,re\nfrom decimal import Decimal\n"
                        "def amount(s):\n"
                        "    s = re.sub(r\"[ \\t\\r\\n]\", \"\", s)\n"
                        "    s = re.sub(r\"^([+-]?)\\$\", r\"\\1\", s)\n"
                        "    m = re.match(r\"([+-]?)([\\d,]*)\", s)\n"
                        "    sign, run, rest = m.group(1), m.group(2), s[m.end():]\n"
                        "    if \",\" in run:\n"
                        "        g = run.split(\",\")\n"
                        "        if 1 <= len(g[0]) <= 3 and all(len(x) == 3 for x in g[1:]):\n"
                        "            whole = \"\".join(g)\n"
                        "        else:\n"
                        "            whole, rest = run[:run.index(\",\")], \",\"\n"
                        "    else:\n"
                        "        whole = run\n"
                        "    f = re.match(r\"\\.(\\d*)\", rest)\n"
                        "    frac = f.group(1) if f else \"\"\n"
                        "    rest = rest[f.end():] if f else rest\n"
                        "    if not whole and not frac:\n"
                        "        return Decimal(0)\n"
                        "    e = re.match(r\"[eEdD]([+-]?\\d+)\", rest)\n"
                        "    return Decimal(sign + (whole or \"0\") + \".\" + (frac or \"0\")).scaleb(int(e.group(1)) if e else 0)\n"
                        "db=sqlite3.connect(sys.argv[1])\ntotal=Decimal(0)\n"
                        "keys=['Coordadmin','Coord','Admin','Transport','Resources','Assessment','Equipment','Broker',"
                        "'Promotion','Capital','Relief','Other']\n"
                        "for k in keys:\n"
                        "  for t in (k,'W'+k):\n"
                        "    r=db.execute('select Details from Costs where Type=? order by ID',(t,)).fetchone()\n"
                        "    if not r or r[0] is None: continue\n"
                        "    text=r[0] if r[0].endswith('~') else r[0]+'~'\n"
                        "    for item in text.split('~')[:-1]:\n"
                        "      if '^' not in item: continue\n"
                        "      f=item.split('^')\n"
                        "      total+=amount(f[1])\n"
                        "sign='-' if total<0 else ''\n"
                        "print(sign+'$'+format(abs(total).quantize(Decimal('0.01')),'f'))\n"),
                    year_})
            .trimmed();
    }
    // The immutable flag holds even for root, whom ordinary permissions would not stop. A path is
    // noted for TearDown only once its flag is set. The ASSERT leaves this function only, not the
    // calling test.
    void freeze(const QString& p)
    {
        ASSERT_EQ(testing_support::run_shell(QStringLiteral("chattr +i '%1'").arg(p)), 0);
        frozen_ << p;
    }

    QString year_;
    print::Document doc_;
    costs::PrintsHost host_;
    QString format_, head_;
    int state_ = 0;
    int previews_ = 0;
    QStringList frozen_;
};

TEST_F(AnalysisRunTest, EmptyCostsByCentreListEveryCategoryWithNoughts)
{
    AnalysisPage page(host_);
    // The answer to the closing message has to be queued before the click, because the message
    // comes up while the click is being handled.
    ui::script::answer(ui::vbOK);
    page.cmdprintcosts_Click(1);
    EXPECT_EQ(format_, kAnalysisFormat);
    EXPECT_EQ(state_, 2);
    EXPECT_EQ(previews_, 1);
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("The file : Cost details.csv has been save into the directory : ") +
                          QDir::toNativeSeparators(shell::program_folder())});
    const QStringList rows = python_rows(csv_path());
    // Each of the twelve categories gives a heading row and a total row even without items, and
    // the grand total follows: 25 rows.
    ASSERT_EQ(rows.size(), 12 * 2 + 1);
    EXPECT_EQ(rows[0], QStringLiteral("Date¦Cost¦Detail¦Order Number¦Paid?¦Invoice number"));
    EXPECT_EQ(rows[1], QStringLiteral("Total¦$0.00"));
    EXPECT_EQ(rows.last(), QStringLiteral("Grand Total¦$0.00"));
}

// Runs both formats on one page and one database. The second run must reach the grand total worked
// out after the first, so a repeat does not count the students' costs twice.
TEST_F(AnalysisRunTest, BothFormatsWrittenAndReadBack)
{
    fixture();
    AnalysisPage page(host_);
    ui::script::answer(ui::vbOK);
    page.cmdprintcosts_Click(1);
    const QString oracle = oracle_total();
    // If the Python script failed, its error text is caught here instead of turning up as a
    // puzzling difference in the totals.
    ASSERT_TRUE(oracle.startsWith(QLatin1Char('$'))) << oracle.toStdString();

    // These rows are kept in memory because the second run writes over the same file.
    const QStringList byCentre = python_rows(csv_path());
    EXPECT_EQ(byCentre.last(), QStringLiteral("Grand Total¦") + oracle);
    EXPECT_TRUE(byCentre.contains(QStringLiteral("01/03/2016¦4.50¦Bus, return (Ngāta, Aroha)¦B7¦Yes¦")))
        << byCentre.join(QLatin1Char('\n')).toStdString();
    // The typed student-related rows were replaced by the students' own costs.
    EXPECT_TRUE(byCentre.contains(QStringLiteral("Total¦$100.00"))) << "1,000 items of 0.10";
    // 100.10 of overheads and the 4.50 bus make 104.60; the typed 0.05 is gone from the category.
    EXPECT_TRUE(byCentre.contains(QStringLiteral("Total¦$104.60"))) << "transport: 100.10 and the bus";
    EXPECT_TRUE(byCentre.contains(QStringLiteral("d¦-20.00¦Refund (O/H)¦¦¦")));
    // The item without a closing "~" ends after its amount, so its row has three cells, the last
    // one empty.
    EXPECT_TRUE(byCentre.contains(QStringLiteral("12/03/2016¦75.00¦")));
    // LibreOffice reads as many rows, each detail whole in its cell, commas
    // and all (the dates and amounts it takes as numbers of its own).
    ASSERT_TRUE(testing_support::libreoffice_available());
    const QStringList centreOffice = office_rows();
    ASSERT_EQ(centreOffice.size(), byCentre.size()) << centreOffice.join(QLatin1Char('\n')).toStdString();
    // Total rows hold only two cells, so the detail is compared only where there are at least
    // three. On rows whose first cell contains "Total", that label is compared instead.
    for (qsizetype i = 0; i < byCentre.size(); ++i) {
        const QStringList want = byCentre[i].split(QChar(0xA6)), got = centreOffice[i].split(QChar(0xA6));
        if (want.size() >= 3) {
            ASSERT_GE(got.size(), 3) << centreOffice[i].toStdString();
            EXPECT_EQ(got[2], want[2]) << i;
        }
        if (want[0].contains(QLatin1String("Total")))
            EXPECT_EQ(got[0], want[0]) << i;
    }

    // Only the format changes; the page, host and data stay as the first run left them.
    page.optFormat[1]->setChecked(true);
    ui::script::answer(ui::vbOK);
    page.cmdprintcosts_Click(1);
    const QStringList byOrder = python_rows(csv_path());
    // In this format the last row also counts the entries, which is every row of the file except
    // the grand total itself.
    EXPECT_EQ(byOrder.last(), QStringLiteral("Grand Total¦") + oracle + QStringLiteral("¦") +
                                  QString::number(byOrder.size() - 1) + QStringLiteral(" entries"));
    EXPECT_FALSE(byOrder.contains(QStringLiteral("Date¦Cost¦Detail¦Order Number¦Paid?¦Invoice number")));
    // Rows with an order number come last, in its order.
    EXPECT_TRUE(byOrder[byOrder.size() - 2].startsWith(QStringLiteral("01/02/2016¦100.10¦Transport overheads")))
        << byOrder[byOrder.size() - 2].toStdString();

    // The composed document is the analysis of the last run.
    EXPECT_TRUE(doc_.isEnded());
    EXPECT_GT(doc_.PageCount(), 1);

    // LibreOffice opens the file with the comma kept inside its field.
    const QStringList office = office_rows();
    ASSERT_EQ(office.size(), byOrder.size()) << office.join(QLatin1Char('\n')).toStdString();
    // The detail is looked for as a whole cell. If its comma had split the field, no cell would
    // match and found would stay false.
    bool found = false;
    for (const QString& row : office) {
        const QStringList cells = row.split(QChar(0xA6));
        if (cells.contains(QStringLiteral("Bus, return (Ngāta, Aroha)"))) {
            found = true;
            EXPECT_EQ(cells.size(), 6) << row.toStdString();
            EXPECT_EQ(cells[3], QStringLiteral("B7"));
        }
    }
    EXPECT_TRUE(found) << office.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(office.last().startsWith(QStringLiteral("Grand Total¦"))) << office.last().toStdString();
}

// Each stored amount is printed, and written to "Cost details.csv", as the
// figure it counts, a text that holds no amount ("abc", "") as stored; each
// total is the sum of the figures printed above it, on paper and in the
// file.
TEST_F(AnalysisRunTest, StoredAmountsPrintAndExportAsTheFiguresTheyCount)
{
    // Stored under the bare key, so the items count as overheads and their details end in "
    // (O/H)".
    cost(QStringLiteral("Promotion"), testing_support::centre_items());
    AnalysisPage page(host_);
    ui::script::answer(ui::vbOK);
    page.cmdprintcosts_Click(1);
    const QStringList rows = python_rows(csv_path());
    const QString pdf = path(QStringLiteral("analysis.pdf"));
    ASSERT_TRUE(print::save_pdf(doc_, pdf));
    // The layout option keeps the columns of a printed line together, so the pattern below can
    // find date, amount and detail in a row.
    const QString text = run_process(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList printedLines, fileLines;
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString item = QStringLiteral("Item%1 (O/H)").arg(++n);
        const QString listed = testing_support::listed_of(a);
        const QString row = QStringLiteral("d¦") + listed + u'¦' + item + QStringLiteral("¦¦¦");
        EXPECT_TRUE(rows.contains(row)) << a.stored << "\n" << rows.join(u'\n').toStdString();
        // Only figures whose row is really in the file are gathered, so the sum of fileLines
        // stands for what was exported, not for what was expected.
        if (rows.contains(row))
            fileLines << listed;
        // The amount may match nothing, which is needed for an item stored with an empty one. The
        // escaped " (O/H)" also keeps "Item1" from matching "Item10".
        const auto printed = QRegularExpression(QStringLiteral("(?m)^\\s*d\\s+(\\S*)\\s*") +
                                                QRegularExpression::escape(item))
                                 .match(text);
        ASSERT_TRUE(printed.hasMatch()) << item.toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(printed.captured(1), listed) << a.stored;
        printedLines << printed.captured(1);
    }
    // The total is added up from the figures read off the page, so it must agree with what a
    // reader could add by hand. The fixed $2063.71 guards against both sides being wrong in the
    // same way.
    const QString sum = QLatin1Char('$') + testing_support::cents_text(testing_support::sum_cents(printedLines));
    EXPECT_EQ(sum, QStringLiteral("$2063.71"));
    EXPECT_EQ(testing_support::sum_cents(fileLines), testing_support::sum_cents(printedLines));
    EXPECT_TRUE(rows.contains(QStringLiteral("Total¦") + sum)) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.last(), QStringLiteral("Grand Total¦") + sum);
    // Tied to the start of the line, so that the "Grand Total" line cannot pass for the category's
    // own total.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(?m)^\\s*Total\\s+") + QRegularExpression::escape(sum))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Grand Total\\s+") + QRegularExpression::escape(sum))));
}

// Figures of eleven and twelve characters (a refund of over a million, a
// large school's centre total, the grand total) print whole on one line in
// both formats, read back with poppler: every figure a word of its own, none
// broken over two lines, no word over another.
TEST_F(AnalysisRunTest, LargeFiguresPrintWholeOnOneLine)
{
    // The centre comes to 8765182.43 - 1234.89 = 8763947.54, and with the refund of 1234567.89 the
    // grand total is 7529379.65.
    cost(QStringLiteral("Promotion"), QStringLiteral("01/02/2016^8765182.43^Hall hire^^^~01/03/2016^-1234.89^Refund^^^~"));
    cost(QStringLiteral("Other"), QStringLiteral("02/02/2016^-1234567.89^Refund of a grant^^^~"));
    for (int format : {0, 1}) {
        SCOPED_TRACE(format == 0 ? "by category" : "by order number");
        AnalysisPage page(host_);
        page.optFormat[size_t(format)]->setChecked(true);
        // Index 0 prints without writing the file and shows no message, so no answer is queued.
        page.cmdprintcosts_Click(0);
        const QString pdf = path(QStringLiteral("large-%1.pdf").arg(format));
        ASSERT_TRUE(print::save_pdf(doc_, pdf));
        const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        QStringList words;
        for (const testing_support::PdfWord& w : read.words)
            words << w.text;
        QStringList figures{QStringLiteral("8765182.43"), QStringLiteral("-1234567.89"), QStringLiteral("$7529379.65")};
        // Category totals are looked for only in the layout by category.
        if (format == 0)
            figures << QStringLiteral("$8763947.54") << QStringLiteral("-$1234567.89");
        // The list is searched for whole words, so a figure cut in two would not be found by one
        // of its halves.
        for (const QString& f : figures)
            EXPECT_TRUE(words.contains(f)) << f.toStdString() << "\n" << words.join(u' ').toStdString();
        QStringList broken;
        // The descriptions are joined and compared with an empty text, so a failure lists each
        // broken figure.
        for (const auto& b : testing_support::find_broken_figures(read.words))
            broken << testing_support::describe(b);
        EXPECT_EQ(broken.join(u'\n'), QString());
        EXPECT_EQ(testing_support::describe_overlaps(read.words).join(u'\n'), QString());
        EXPECT_TRUE(testing_support::find_past_printable(read).empty());
    }
}

// Order and invoice numbers as wide as their columns (digits, and wide
// letters) print whole on one line in both layouts, beside the detail.
TEST_F(AnalysisRunTest, OrderAndInvoiceNumbersPrintWholeOnOneLine)
{
    // Ten characters each, the last two made of the wide letters M and W. The values take turns as
    // order number and invoice number, so both columns meet digits and wide letters.
    const QStringList values{QStringLiteral("1234567890"), QStringLiteral("9876543210"), QStringLiteral("MWMWMWMWMW"),
                             QStringLiteral("WMWMWMWMWM")};
    cost(QStringLiteral("Transport"), QStringLiteral("01/02/2016^12.50^Bus to the farm^") + values[0] +
                                          QStringLiteral("^Yes^") + values[1] + QStringLiteral("~"));
    cost(QStringLiteral("Other"), QStringLiteral("02/02/2016^7.00^Boots^") + values[2] + QStringLiteral("^No^") +
                                       values[3] + QStringLiteral("~"));
    for (int format : {0, 1}) {
        SCOPED_TRACE(format == 0 ? "by category" : "by order number");
        AnalysisPage page(host_);
        page.optFormat[size_t(format)]->setChecked(true);
        page.cmdprintcosts_Click(0);
        const QString pdf = path(QStringLiteral("numbers-%1.pdf").arg(format));
        ASSERT_TRUE(print::save_pdf(doc_, pdf));
        const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        QStringList words;
        for (const testing_support::PdfWord& w : read.words)
            words << w.text;
        for (const QString& v : values)
            EXPECT_TRUE(words.contains(v)) << v.toStdString() << "\n" << words.join(u' ').toStdString();
        // Words from the details are checked too, since a wide number must not push out or cover
        // the text beside it.
        for (const QString& w : {QStringLiteral("Bus"), QStringLiteral("farm"), QStringLiteral("Boots")})
            EXPECT_TRUE(words.contains(w)) << w.toStdString();
        EXPECT_EQ(testing_support::describe_overlaps(read.words).join(u'\n'), QString());
        EXPECT_TRUE(testing_support::find_past_printable(read).empty());
    }
}

TEST_F(AnalysisRunTest, PrintingOnlyLeavesTheFileAlone)
{
    {
        // The inner block closes the file, so "older" is on disk before the page runs.
        QFile f(csv_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    AnalysisPage page(host_);
    page.cmdprintcosts_Click(0);
    EXPECT_TRUE(ui::script::messages().isEmpty());
    QFile f(csv_path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older"));
    EXPECT_TRUE(doc_.isEnded());
}

TEST_F(AnalysisRunTest, AFolderThatCannotBeWrittenKeepsTheOlderFileAndSaysWhy)
{
    fixture();
    {
        QFile f(csv_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    const auto rowsBefore = run_process(QStringLiteral("sqlite3"), {year_, QStringLiteral("select Type, Details from Costs order by ID")});
    // Freezing comes last in the preparation, because from here on no file can be created, renamed
    // or removed in the folder, and the steps above need to do so.
    freeze(dir_.path());
    ui::script::answer(ui::vbOK);   // the error's report
    ui::script::answer(ui::vbOK);   // its line could not be logged either
    AnalysisPage page(host_);
    page.cmdprintcosts_Click(1);
    const QStringList shown = ui::script::messages();
    // Both messages are read by index below, so the test stops if either is missing.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[0].contains(QStringLiteral("has been save")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("The error could not be written to the log"))) << shown[1].toStdString();
    EXPECT_EQ(previews_, 0);
    QFile f(csv_path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older"));
    // The rows must match those read before the run: a run that fails leaves no half-made change
    // to the costs in the year file.
    EXPECT_EQ(run_process(QStringLiteral("sqlite3"), {year_, QStringLiteral("select Type, Details from Costs order by ID")}),
              rowsBefore);
}

TEST_F(AnalysisRunTest, AYearFileLockedByAnotherProcessIsReported)
{
    fixture();
    {
        QFile f(csv_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    // This process lets go of the database first, so that the other process can take its lock and
    // the page has to open the file against it.
    basCV::release_database();
    testing_support::LockHolder lock(year_, testing_support::LockHolder::Kind::Writer);
    // Without the lock the run would simply succeed and the checks below would test nothing.
    ASSERT_TRUE(lock.held);
    // Both replies are queued before the click: one gives up waiting for the lock, the other
    // closes the report that follows.
    ui::script::cancel_wait();
    ui::script::answer(ui::vbOK);
    AnalysisPage page(host_);
    page.cmdprintcosts_Click(1);
    lock.release();
    EXPECT_EQ(previews_, 0);
    QFile f(csv_path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older"));
}

}  // namespace
