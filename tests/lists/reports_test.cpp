// The other reports of the print-lists window: providers, loaned items,
// placement visits, placement details and course lists, printed on a report
// from a year database made from the template.
#include "lists/frmCVPrints_report.h"
#include "lists/reports_course_lists.h"
#include "lists/reports_loans.h"
#include "lists/reports_placement_details.h"
#include "lists/reports_providers.h"
#include "lists/reports_visits.h"
#include "platform/db/db.h"
#include "platform/print/print.h"
#include "store/basCV.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/stored_amounts.h"
#include "printed_rows.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace {

using lists_testing::Row;
using lists_testing::paragraphs_of;

std::vector<Row> printed_report_rows(const print::Document& doc) { return lists_testing::rows_of(doc, true); }

// The cells of every row, one line per row, cells joined by " ; " (empty
// trailing cells dropped).
QStringList table_of(const print::Document& doc)
{
    QStringList out;
    for (const Row& r : printed_report_rows(doc))
        out << (r.bold ? QStringLiteral("*") : QString()) + r.cells.join(QStringLiteral(" ; "));
    return out;
}

QString run_reports_tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ReportsTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        file_ = prepared_year(2016);
        d_ = db::Database::open(file_);
        basCV::sSchoolname = QStringLiteral("Quillmere High");
        basCV::set_today(QDate(2016, 3, 10));
        basCV::sPrefyear = QStringLiteral("2016");
        lists::start_report(report_);
    }
    void TearDown() override
    {
        basCV::set_today(QDate());
        d_.reset();
        ProgramFolderTest::TearDown();
    }
    void sql(const QString& s, const std::vector<db::Value>& p = {}) { d_->execute(s, p); }
    std::int64_t student(const QString& family, const QString& first, const db::Value& loaned = {},
                         const QString& preferred = {})
    {
        sql(QStringLiteral("Insert into [Students] ([Family name], [First names], [Preferred], [Year], [Cell phone], "
                           "[Loaned]) values (?, ?, ?, '12', '021 5', ?)"),
            {family, first, preferred.isNull() ? db::Value() : db::Value(preferred), loaned});
        return d_->lastInsertKey();
    }
    std::int64_t placement(std::int64_t studentId, const QString& title, const db::Value& employer = {},
                           const QString& visits = {}, bool withdrawn = false)
    {
        sql(QStringLiteral("Insert into [Placements] ([Student ID], [Title], [Area of Study], [Employer ID], "
                           "[Withdrawn], [Start date], [Day], [Times], [Visits]) values (?, ?, 'Retail', ?, ?, "
                           "'01/02/2016', 'Mon', '6', ?)"),
            {db::Value(studentId), title, employer, db::Value(withdrawn ? 1 : 0), visits});
        return d_->lastInsertKey();
    }
    QString save_pdf()
    {
        report_.vsp1.EndDoc();
        const QString pdf = path(QStringLiteral("report.pdf"));
        QString error;
        EXPECT_TRUE(print::save_pdf(report_.vsp1.pages(), pdf, &error)) << error.toStdString();
        return pdf;
    }

    QString file_;
    std::unique_ptr<db::Database> d_;
    lists::Report report_;
};

// ---------------------------------------------------------------- providers

TEST_F(ReportsTest, ProvidersListEachStandardOnceUnderItsProvider)
{
    sql(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location]) values "
                       "('Builders'' Academy', 8123, 2), ('Aardvark Trust', 77, 1)"));
    const char* units[][4] = {
        {"500", "2", "Frame | walls", "builders' academy"},   // found without regard to case
        {"500", "2", "Frame | walls", "Builders' Academy"},   // another student's: once
        {"500", "3", "Frame v3", "Builders' Academy"},        // another version: its own line
        {"410", "1", "Safety", "Builders' Academy"},
        {"999", "1", "Elsewhere", "Builders'  Academy"},      // other blanks: another provider
    };
    for (const auto& u : units)
        sql(QStringLiteral("Insert into [Placement units] ([Unit], [Version], [Title], [Level], [Credits], "
                           "[Provider]) values (?, ?, ?, '2', '4', ?)"),
            {u[0], u[1], u[2], u[3]});
    sql(QStringLiteral("Insert into [Courses] ([Course], [Provider]) values ('Carpentry', 'Builders'' Academy')"));
    const auto c1 = d_->lastInsertKey();
    sql(QStringLiteral("Insert into [Courses] ([Course], [Provider]) values ('Joinery', 'Builders'' Academy')"));
    const auto c2 = d_->lastInsertKey();
    const struct { std::int64_t course; const char* unit; const char* version; const char* level; } cunits[] = {
        {c1, "410", "1", "2"},   // already a placement standard
        {c1, "600", "1", ""},
        {c2, "600", "1", "3"},   // already under the first course
        {c2, "700", "2", "6"},
    };
    for (const auto& u : cunits)
        sql(QStringLiteral("Insert into [Course units] ([Course ID], [Unit], [Version], [Title], [Level], [Credits]) "
                           "values (?, ?, ?, 'T', ?, '2.5')"),
            {db::Value(u.course), u.unit, u.version, u.level});
    sql(QStringLiteral("Insert into [Course others] ([Course ID], [Certificate], [Abbreviation]) values "
                       "(?, 'First Aid', 'FA1'), (?, 'First Aid', 'FA2'), (?, 'Site Safe', 'SS')"),
        {db::Value(c1), db::Value(c2), db::Value(c2)});

    lists::list_providers(report_, *d_);
    report_.vsp1.EndDoc();

    const QStringList want = {
        "*Provider ; Prov. No. ; Loc",
        "*Aardvark Trust ; 77 ; 1",
        "*Builders' Academy ; 8123 ; 2",
        "U/S 410 ; Ver 1 ; Safety ; Lev 2 ; Crds 4",
        "U/S 500 ; Ver 2 ; Frame | walls ; Lev 2 ; Crds 4",
        "U/S 500 ; Ver 3 ; Frame v3 ; Lev 2 ; Crds 4",
        "U/S 600 ; Ver 1 ; T ; Lev  ; Crds 2.5",
        "Other assessment : First Aid ; FA1",
        "U/S 700 ; Ver 2 ; T ; Lev 6 ; Crds 2.5",
        "Other assessment : Site Safe ; SS",
    };
    EXPECT_EQ(table_of(report_.vsp1), want);
    const std::vector<Row> rows = printed_report_rows(report_.vsp1);
    EXPECT_EQ(rows[0].widths, QStringLiteral("8000,1500,500"));
    EXPECT_EQ(rows[3].widths, QStringLiteral("1400,1000,6000,800,800"));
    EXPECT_EQ(report_.vsp1.pages().front().orientation, print::orPortrait);

    // Rows and their order as a reader sees them in the PDF.
    const QString text = run_reports_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), save_pdf(), QStringLiteral("-")});
    qsizetype at = 0;
    for (const char* s : {"Providers", "Aardvark Trust", "Builders' Academy", "U/S 410", "U/S 500", "Frame | walls",
                          "U/S 600", "First Aid", "U/S 700", "Site Safe", "10 Mar, 2016", "Year : 2016"}) {
        const qsizetype next = text.indexOf(QString::fromUtf8(s), at);
        EXPECT_GE(next, 0) << s << "\n" << text.toStdString();
        if (next >= 0)
            at = next;
    }
}

// Number and version read together could make one standard of two: 2662 v11
// and 26621 v1, in placements and in a course.
TEST_F(ReportsTest, ProvidersListKeepsStandardsWhoseNumberAndVersionRunTogether)
{
    sql(QStringLiteral("Insert into [Providers] ([Provider], [Provider code], [Location]) values ('Tui Trust', 5, 1)"));
    for (const auto& u : {std::pair{"2662", "11"}, std::pair{"26621", "1"}})
        sql(QStringLiteral("Insert into [Placement units] ([Unit], [Version], [Title], [Level], [Credits], "
                           "[Provider]) values (?, ?, 'P', '2', '4', 'Tui Trust')"),
            {u.first, u.second});
    sql(QStringLiteral("Insert into [Courses] ([Course], [Provider]) values ('Cooking', 'Tui Trust')"));
    const auto course = d_->lastInsertKey();
    for (const auto& u : {std::pair{"3301", "21"}, std::pair{"33012", "1"}, std::pair{"2662", "11"}})
        sql(QStringLiteral("Insert into [Course units] ([Course ID], [Unit], [Version], [Title], [Level], [Credits]) "
                           "values (?, ?, ?, 'C', '3', '2')"),
            {db::Value(course), u.first, u.second});

    lists::list_providers(report_, *d_);
    report_.vsp1.EndDoc();

    const QStringList want = {
        "*Provider ; Prov. No. ; Loc",
        "*Tui Trust ; 5 ; 1",
        "U/S 2662 ; Ver 11 ; P ; Lev 2 ; Crds 4",
        "U/S 26621 ; Ver 1 ; P ; Lev 2 ; Crds 4",
        "U/S 3301 ; Ver 21 ; C ; Lev 3 ; Crds 2",
        "U/S 33012 ; Ver 1 ; C ; Lev 3 ; Crds 2",
    };
    EXPECT_EQ(table_of(report_.vsp1), want);
}

TEST_F(ReportsTest, ProvidersListWithoutProvidersHoldsTheHeadingAlone)
{
    lists::list_providers(report_, *d_);
    report_.vsp1.EndDoc();
    EXPECT_EQ(table_of(report_.vsp1), QStringList{"*Provider ; Prov. No. ; Loc"});
}

// ---------------------------------------------------------------- loaned items

TEST_F(ReportsTest, LoanedItemsRowsAndTotals)
{
    const struct {
        const char* family;
        db::Value loaned;
        QStringList rows;
    } cases[] = {
        {"Adams", "Saw~01/02/2016~Wood~~20|Drill~02/02/2016~Metal~ ~15.50|Hammer~03/02/2016~Wood~04/02/2016~9|",
         {"Adams, Jo ; Saw ; 01/02/2016 ; Wood ; 20.00", " ; Drill ; 02/02/2016 ; Metal ; 15.50",
          " ; Hammer ; 03/02/2016 ; Wood", " ; Total value ;  ;  ; 35.50"}},
        {"Brown", "Laptop~01/02/2016~IT~~1500|", {"Brown, Jo ; Laptop ; 01/02/2016 ; IT ; 1500.00"}},
        {"Clark", "Pen~d~c~~$20|Ruler~d~c~~1,200|",
         {"Clark, Jo ; Pen ; d ; c ; 20.00", " ; Ruler ; d ; c ; 1200.00", " ; Total value ;  ;  ; 1220.00"}},
        // A value that is no amount prints as stored (an empty one empty),
        // as the students window shows it, and counts nothing.
        {"Davis", "Cap~d~c~~|Hat~d~c~~abc|Rake~d~c~~approx 50|Hoe~d~c~~tbc|Axe~d~c~~$20|Adze~d~c~~5|",
         {"Davis, Jo ; Cap ; d ; c", " ; Hat ; d ; c ; abc", " ; Rake ; d ; c ; approx 50", " ; Hoe ; d ; c ; tbc",
          " ; Axe ; d ; c ; 20.00", " ; Adze ; d ; c ; 5.00", " ; Total value ;  ;  ; 25.00"}},
        {"Evans", "Item alone|", {"Evans, Jo ; Item alone"}},
        {"Fox", "x~d~c~~-5|y~d~c~~2|", {"Fox, Jo ; x ; d ; c ; -5.00", " ; y ; d ; c ; 2.00"}},
        {"Gray", "no end mark", {}},
        {"Hill", "", {}},
        {"Irwin", db::Value(), {}},
    };
    for (const auto& c : cases) {
        sql(QStringLiteral("Delete from [Students]"));
        student(QString::fromUtf8(c.family), QStringLiteral("Jo"), c.loaned);
        lists::start_report(report_);
        lists::loaned_items(report_, *d_);
        report_.vsp1.EndDoc();
        QStringList rows = table_of(report_.vsp1);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.takeFirst(), QStringLiteral("*Student ; Item ; Date ; Course or Placement ; Value"));
        // Cells as printed, trailing empties dropped (the value cell of a
        // returned item, the empty one of an item without a value).
        QStringList want;
        for (QString r : c.rows) {
            while (r.endsWith(QStringLiteral(" ; ")))
                r.chop(3);
            want << r;
        }
        EXPECT_EQ(rows, want) << c.family;
    }
    EXPECT_EQ(printed_report_rows(report_.vsp1).front().widths, QStringLiteral("2500,2500,1400,2500,1200"));
}

TEST_F(ReportsTest, LoanedItemsInThePdf)
{
    student(QStringLiteral("Ad|ams"), QStringLiteral("Jo"), db::Value("Saw~01/02/2016~Wood~~20|Drill~d~c~~250.5|"));
    lists::loaned_items(report_, *d_);
    const std::vector<Row> rows = printed_report_rows(report_.vsp1);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].cells.value(0), QStringLiteral("Ad|ams, Jo"));
    EXPECT_EQ(rows[3].cells.value(4), QStringLiteral("270.50"));
    const QString text = run_reports_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), save_pdf(), QStringLiteral("-")});
    qsizetype at = 0;
    for (const char* s : {"Items loaned to students", "Student", "Value", "Ad|ams, Jo", "Saw", "Wood", "20.00", "Drill",
                          "250.50", "Total value", "270.50"}) {
        const qsizetype next = text.indexOf(QString::fromUtf8(s), at);
        EXPECT_GE(next, 0) << s << "\n" << text.toStdString();
        if (next >= 0)
            at = next;
    }
}

// Each stored value that reads as an amount prints as the figure the total
// counts, any other as stored, read back from the PDF; the total is the sum
// of the figures printed above it.
TEST_F(ReportsTest, LoanValuesPrintTheFiguresTheTotalCounts)
{
    QString loaned;
    int n = 0;
    for (const auto& a : testing_support::kStoredAmounts)
        loaned += QStringLiteral("Item%1~d~c~~").arg(++n) + testing_support::stored_of(a) + u'|';
    student(QStringLiteral("Adams"), QStringLiteral("Jo"), db::Value(loaned));
    lists::loaned_items(report_, *d_);
    const QStringList lines =
        run_reports_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), save_pdf(), QStringLiteral("-")}).split(u'\n');
    QStringList printed;
    n = 0;
    for (const auto& a : testing_support::kStoredAmounts) {
        const QString item = QStringLiteral("Item%1").arg(++n);
        const QRegularExpression row(QStringLiteral("\\b") + item + QStringLiteral("\\s+d\\s+c(.*)$"));
        const QStringList line = lines.filter(row);
        ASSERT_EQ(line.size(), 1) << item.toStdString();
        const QString cell = row.match(line[0]).captured(1).trimmed();
        EXPECT_EQ(cell, testing_support::listed_of(a).trimmed()) << a.stored;
        if (testing_support::listed_of(a) == testing_support::counted_of(a))
            printed << cell;
    }
    bool ok = true;
    const QString sum = testing_support::cents_text(testing_support::sum_cents(printed, &ok));
    EXPECT_TRUE(ok) << printed.join(u' ').toStdString();
    EXPECT_EQ(sum, QStringLiteral("2063.71"));
    const QStringList total = lines.filter(QStringLiteral("Total value"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_TRUE(total[0].trimmed().endsWith(u' ' + sum)) << total[0].toStdString();
}

// ---------------------------------------------------------------- placement visits

// Each stored form of the visits text, listed as the placement's visits
// grid shows it: an older record (no "*") has no visitor and its date under
// "Visit date", the text after the last "~" is the last visit, fields past
// the record's last are left out.
TEST_F(ReportsTest, VisitsListReadsEachRecordAsTheGridDoes)
{
    const auto s = student(QStringLiteral("Ngata"), QStringLiteral("Aroha"));
    const struct {
        const char* stored;
        QStringList rows;   // Visit date ; Visitor ; Visited? ; Comment
    } cases[] = {
        {"*Ms A|10/03/2016|Yes|Went well~*Mr T|11/03/2016",
         {"10/03/2016 ; Ms A ; Yes ; Went well", "11/03/2016 ; Mr T ;  ; "}},
        {"09/03/2016|Yes|First visit~", {"09/03/2016 ;  ; Yes ; First visit"}},
        {"08/03/2016|No~*Jo|12/03/2016|Yes|Second|extra~", {"08/03/2016 ;  ; No ; ", "12/03/2016 ; Jo ; Yes ; Second"}},
        {"*Kim", {" ; Kim ;  ; "}},
        {"~", {" ;  ;  ; "}},
        {"", {}},
    };
    for (const auto& c : cases) {
        sql(QStringLiteral("Delete from [Placements]"));
        placement(s, QStringLiteral("Garage"), {}, QString::fromUtf8(c.stored));
        lists::start_report(report_);
        lists::placement_visits(report_, *d_, true, 0);
        report_.vsp1.EndDoc();
        QStringList rows;
        const std::vector<Row> printed = lists_testing::rows_of(report_.vsp1, false);
        for (std::size_t i = 1; i < printed.size(); ++i)
            rows << printed[i].cells.mid(1, 4).join(QStringLiteral(" ; "));
        EXPECT_EQ(rows, c.rows) << c.stored;
    }

    // The older record as a reader finds it in the PDF: its date under
    // "Visit date", no visitor.
    sql(QStringLiteral("Delete from [Placements]"));
    placement(s, QStringLiteral("Garage"), {}, QStringLiteral("09/03/2016|Yes|First visit~*Mr T|11/03/2016"));
    lists::start_report(report_);
    lists::placement_visits(report_, *d_, true, 0);
    const QString text = run_reports_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), save_pdf(), QStringLiteral("-")});
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList older = lines.filter(QStringLiteral("First visit"));
    ASSERT_EQ(older.size(), 1) << text.toStdString();
    EXPECT_TRUE(older[0].simplified() == QStringLiteral("Garage 09/03/2016 Yes First visit")) << older[0].toStdString();
    const QStringList tail = lines.filter(QStringLiteral("Mr T"));
    ASSERT_EQ(tail.size(), 1) << text.toStdString();
    EXPECT_TRUE(tail[0].simplified() == QStringLiteral("Garage 11/03/2016 Mr T")) << tail[0].toStdString();
}

TEST_F(ReportsTest, VisitsWindowRunsForwardFromToday)
{
    const QDate t = basCV::today();
    auto d = [&](int days) { return t.addDays(days).toString(QStringLiteral("dd/MM/yyyy")); };
    const auto s = student(QStringLiteral("Ngata"), QStringLiteral("Aroha"));
    placement(s, QStringLiteral("Garage"), {},
              QStringLiteral("*V0|%1|Yes|today~*V7|%2~*V8|%3~*Vy|%4~*Vs|soon~~*Vt|%5").arg(d(0), d(7), d(8), d(-1), d(2)));
    placement(s, QStringLiteral("Gone"), {}, QStringLiteral("W|%1~").arg(d(0)), true);
    student(QStringLiteral("Other"), QStringLiteral("Nobody"));   // no visits: no heading

    const struct {
        bool every;
        const char* days;
        QStringList visitors;
    } cases[] = {
        {true, "", {"V0", "V7", "V8", "Vy", "Vs", "", "Vt"}},
        {false, "7", {"V0", "V7", "Vt"}},
        {false, "", {"V0"}},
        {false, "letters", {"V0"}},
        {false, "-1", {}},
        {false, "8.5", {"V0", "V7", "V8", "Vt"}},
    };
    for (const auto& c : cases) {
        lists::start_report(report_);
        lists::placement_visits(report_, *d_, c.every, basCV::val(QString::fromUtf8(c.days)));
        report_.vsp1.EndDoc();
        const std::vector<Row> rows = printed_report_rows(report_.vsp1);
        QStringList visitors;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            visitors << rows[i].cells.value(2);
            EXPECT_EQ(rows[i].cells.value(0), QStringLiteral("Garage"));
        }
        EXPECT_EQ(visitors, c.visitors) << c.days;
        const QStringList texts = paragraphs_of(report_.vsp1);
        if (c.visitors.isEmpty()) {
            EXPECT_TRUE(rows.empty());
            EXPECT_TRUE(texts.isEmpty());
        } else {
            ASSERT_FALSE(rows.empty());
            EXPECT_TRUE(rows[0].bold);
            EXPECT_EQ(rows[0].cells.join(u';'), QStringLiteral("Placement;Visit date;Visitor;Visited?;Comment"));
            EXPECT_EQ(rows[0].widths, QStringLiteral("2300,1400,1500,900,4300"));
            EXPECT_TRUE(texts.join(u'/').contains(QStringLiteral("Ngata, Aroha")));
            EXPECT_FALSE(texts.join(u'/').contains(QStringLiteral("Nobody")));
        }
    }
    // The first record: date before visitor, the mark and comment after, no "*".
    lists::start_report(report_);
    lists::placement_visits(report_, *d_, true, 0);
    EXPECT_EQ(printed_report_rows(report_.vsp1)[1].cells, (QStringList{"Garage", d(0), "V0", "Yes", "today"}));
}

// ---------------------------------------------------------------- placement details

TEST_F(ReportsTest, PlacementDetailsCells)
{
    sql(QStringLiteral("Insert into [Employers] ([Employer], [Contact], [Address1], [Address2], [Address3], [Address4], "
                       "[Phone], [Cell phone], [Email], [Address21], [Address22], [Address23], [Address24]) values "
                       "('Both Phones', 'Kim', 'PO Box 1', '', 'Town', '', '09 1', '021 1', 'a@b', "
                       "'1 Road', '', 'City', '')"));
    const auto both = d_->lastInsertKey();
    sql(QStringLiteral("Insert into [Employers] ([Employer], [Phone], [Address21], [Address22]) values "
                       "('Phone Only', '09 2', '', 'Line 2')"));
    const auto phone = d_->lastInsertKey();
    sql(QStringLiteral("Insert into [Employers] ([Employer], [Cell phone]) values ('Cell Only', '022 3')"));
    const auto cell = d_->lastInsertKey();
    const auto s = student(QStringLiteral("Ngata"), QStringLiteral("Aroha Mere"), {}, QStringLiteral("Aroha"));
    placement(s, QStringLiteral("Builders' Academy"), db::Value(both));
    placement(s, QStringLiteral("P2"), db::Value(phone));
    placement(s, QStringLiteral("P3"), db::Value(cell));
    placement(s, QStringLiteral("No employer"), db::Value());
    placement(s, QStringLiteral("Gone employer"), db::Value(9999));
    placement(s, QStringLiteral("Withdrawn"), db::Value(both), {}, true);
    const auto o = student(QStringLiteral("Obi"), QStringLiteral("Sam"));   // no preferred name
    placement(o, QStringLiteral("a|b"), db::Value(both));

    const struct {
        const char* setting;   // nullptr: no row
        const char* address;
    } settings[] = {{nullptr, "1 Road\r\nCity"}, {"0", "1 Road\r\nCity"}, {"x", "1 Road\r\nCity"},
                    {"1", "PO Box 1\r\nTown"}};
    for (const auto& st : settings) {
        sql(QStringLiteral("Delete from [Defaults] where [Description] = 'Employer address'"));
        if (st.setting)
            sql(QStringLiteral("Insert into [Defaults] ([Description], [Detail]) values ('Employer address', ?)"),
                {st.setting});
        lists::start_report(report_);
        report_.iListstate = 22;
        report_.vsp1.SetNewPageHandler([this](print::Document& d) { lists::vsp1_NewPage(report_, d); });
        lists::placement_details(report_, *d_);
        report_.vsp1.EndDoc();
        const QString addr = QString::fromUtf8(st.address);
        const QStringList want = {
            "*Student ; Yr ; Cellphone ; Placement ; Area ; Employer ; Address ; Contact ; Phone ; Email ; Start ; "
            "Times ; Check",
            "Aroha Ngata ; 12 ; 021 5 ; Builders' Academy ; Retail ; Both Phones ; " + addr +
                " ; Kim ; 09 1\r\n021 1 ; a@b ; 01/02/2016 ; Mon\r\n6",
            // Address line 1 empty: no address, whatever line 2 holds.
            " ; 12 ; 021 5 ; P2 ; Retail ; Phone Only ;  ;  ; 09 2 ;  ; 01/02/2016 ; Mon\r\n6",
            " ; 12 ; 021 5 ; P3 ; Retail ; Cell Only ;  ;  ; 022 3 ;  ; 01/02/2016 ; Mon\r\n6",
            " ; 12 ; 021 5 ; No employer ; Retail",
            " ; 12 ; 021 5 ; Gone employer ; Retail",
            " Obi ; 12 ; 021 5 ; a|b ; Retail ; Both Phones ; " + addr + " ; Kim ; 09 1\r\n021 1 ; a@b ; 01/02/2016 ; "
                "Mon\r\n6",
        };
        EXPECT_EQ(table_of(report_.vsp1), want) << (st.setting ? st.setting : "none");
    }
    EXPECT_EQ(printed_report_rows(report_.vsp1)[0].widths,
              QStringLiteral("1300,400,1400,1200,1200,1400,1600,1300,1200,1600,1000,800,800"));
}

TEST_F(ReportsTest, PlacementDetailsHeadingOnEveryPageShadedLandscape)
{
    for (int i = 0; i < 60; ++i) {
        const auto s = student(QStringLiteral("Student%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("X"));
        placement(s, QStringLiteral("Shop"), {});
    }
    report_.iListstate = 22;
    report_.vsp1.SetNewPageHandler([this](print::Document& d) { lists::vsp1_NewPage(report_, d); });
    lists::placement_details(report_, *d_);
    const QString pdf = save_pdf();
    const int pages = int(report_.vsp1.pages().size());
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(run_reports_tool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("842 x 595 pts")));
    for (int p = 1; p <= pages; ++p) {
        const QString text = run_reports_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                               QString::number(p), QStringLiteral("-l"),
                                                               QString::number(p), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("Cellphone"))) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("Check"))) << p;
    }
    // The heading's light grey shade on the last page.
    const QString png = path(QStringLiteral("page"));
    run_reports_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                    QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"),
                                    QString::number(pages), QStringLiteral("-singlefile"), pdf, png});
    const QImage img(png + QStringLiteral(".png"));
    ASSERT_FALSE(img.isNull());
    int shaded = 0;
    for (int y = 0; y < img.height() / 3; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(220, 220, 220))
                ++shaded;
    EXPECT_GT(shaded, 100);
}

// ---------------------------------------------------------------- course lists

TEST_F(ReportsTest, CourseListsOnePagePerCourse)
{
    sql(QStringLiteral("Insert into [Courses] ([Course], [Start date], [End date], [Duration]) values "
                       "('Carpentry', '01/02/2016', '01/03/2016', '4 weeks'), ('Builders'' Academy', '', '', ''), "
                       "('Welding', '1/5/2016', '', '2')"));
    auto course = [&](const char* title) {
        auto rs = d_->openRecordset(QStringLiteral("Select [ID] from [Courses] where [Course] = ?"), {title});
        return rs->field(0);
    };
    const auto a = student(QStringLiteral("Zane"), QStringLiteral("Ari"));
    const auto b = student(QStringLiteral("Allen"), QStringLiteral("Bo|Ted"));
    for (const auto& [s, c] : std::vector<std::pair<std::int64_t, const char*>>{
             {a, "Carpentry"}, {b, "Carpentry"}, {a, "Carpentry"}, {b, "Welding"}})
        sql(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID]) values (?, ?)"),
            {db::Value(s), course(c)});

    lists::print_course_lists(report_, *d_);
    const QString pdf = save_pdf();
    ASSERT_EQ(report_.vsp1.pages().size(), 3u);
    const QStringList want = {"*Student", "*Student", "Allen, Bo|Ted", "Zane, Ari", "Zane, Ari", "*Student",
                              "Allen, Bo|Ted"};
    EXPECT_EQ(table_of(report_.vsp1), want);
    const struct {
        int page;
        const char* heading;
        int count;
    } pages[] = {{1, "Builders' Academy      Start date :     End Date :    Duration : ", 0},
                 {2, "Carpentry      Start date : 01/02/2016    End Date : 01/03/2016   Duration : 4 weeks", 3},
                 {3, "Welding", 1}};
    for (const auto& p : pages) {
        const QString text = run_reports_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(p.page),
                                                               QStringLiteral("-l"), QString::number(p.page), pdf,
                                                               QStringLiteral("-")});
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(p.heading).simplified())) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Number of students : %1").arg(p.count))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Course lists")));
    }
    EXPECT_EQ(printed_report_rows(report_.vsp1)[0].widths, QStringLiteral("3500,6000"));
}

}  // namespace
