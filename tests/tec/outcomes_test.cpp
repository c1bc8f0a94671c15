// The three-month outcome tab: the grid as loaded, choosing rows, hiding
// and showing, the form's pages and layout, and the write-back of the
// changed details, also while another copy holds the year file.
#include "tec/outcomes.h"

#include "lists/frmCVPrints.h"
#include "platform/print/print.h"
#include "support/caption_fit.h"
#include "support/lock_holder.h"
#include "support/pdf_values.h"
#include "support/sqlite3_tool.h"
#include "utilities/utilities_fixture.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <map>
#include <sys/resource.h>

using namespace tec;

namespace {

class OutcomesTest : public utilities_testing::UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        basCV::set_today(QDate(2016, 9, 14));
    }
    void TearDown() override
    {
        basCV::set_today(QDate());
        UtilitiesTest::TearDown();
    }
    // Students 1..n with one placement each (key 100 + i), NSN "N<i>".
    void add_students(int n)
    {
        for (int i = 1; i <= n; ++i) {
            sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN]) values (?, ?, 'A', ?)"),
                {db::Value(i), db::Value(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'))),
                 db::Value(QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')))});
            sql(QStringLiteral("Insert into [Placements] ([ID], [Student ID], [Title]) values (?, ?, 'P')"),
                {db::Value(100 + i), db::Value(i)});
        }
        close_year();
    }
    QString placement(int id, const QString& field)
    {
        auto rs = year().openRecordset(QStringLiteral("Select [%1] from [Placements] where [ID] = ?").arg(field), {db::Value(id)});
        const QString v = rs->eof() ? QStringLiteral("<none>") : rs->field(0).isNull() ? QStringLiteral("<null>") : rs->field(0).text();
        close_year();
        return v;
    }
    // The page shown and active, its grid loaded as its tab button loads it.
    static void show_loaded(OutcomesPage& page)
    {
        page.resize(1366, 700);
        page.show();
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        page.cmdPrintOutcomes();
    }
    // A click on a cell (row 1 the first under the headings), as the user's.
    static void click_cell(ui::FlexGrid& g, int row, int col)
    {
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(row - 1, col)).center());
    }
    static int pdf_pages(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {file});
        p.waitForFinished(60000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }
    static QString pdf_page_text(const QString& file, int page)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), file, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(OutcomesTest, GridAsLoaded)
{
    sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN]) values (1, 'Rua', null, null)"));
    sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN]) values (2, 'Ahu', 'Tama', '77')"));
    sql(QStringLiteral("Insert into [Placements] ([ID], [Student ID], [Date withdrawn], [Outcome code], [Date Reported], "
                       "[FinalDestination], [FinalContact], [FinalPhone]) values (9, 1, '1/9/2016', 'UNI', '02/09/2016', "
                       "'Otago', 'Mr X', '03 123')"));
    sql(QStringLiteral("Insert into [Placements] ([ID], [Student ID]) values (5, 1)"));
    sql(QStringLiteral("Insert into [Placements] ([ID], [Student ID]) values (7, 2)"));
    close_year();
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    load_outcomes(g);
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Date\rIncluded"));
    EXPECT_EQ(g.ColWidth(0), 0);
    EXPECT_EQ(g.ColWidth(10), 0);
    EXPECT_EQ(g.ColComboList(6), kOutcomeCodes);
    EXPECT_TRUE(kOutcomeCodes.startsWith(QLatin1Char('|')));
    EXPECT_EQ(g.ColMaxLength(6), 3);
    EXPECT_EQ(g.ColMaxLength(9), 30);
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("Ahu, Tama"));
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("5"));
    EXPECT_EQ(g.TextMatrix(2, 4), QStringLiteral("Rua, "));
    EXPECT_EQ(g.TextMatrix(2, 3), QString());
    const QStringList third{g.TextMatrix(3, 1), g.TextMatrix(3, 2), g.TextMatrix(3, 5), g.TextMatrix(3, 6),
                            g.TextMatrix(3, 7), g.TextMatrix(3, 8), g.TextMatrix(3, 9), g.TextMatrix(3, 10)};
    EXPECT_EQ(third, QStringList({"9", "02/09/2016", "1/9/2016", "UNI", "Otago", "Mr X", "03 123", ""}));
}

TEST_F(OutcomesTest, ChoosingRows)
{
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    g.setRows(5);
    g.setTextMatrix(2, 2, QStringLiteral("01/09/2016"));
    g.setTextMatrix(3, 2, QStringLiteral("20/09/2016"));
    g.setTextMatrix(4, 2, QStringLiteral("soon"));
    choose_outcome_row(g, 1, 2);
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("14/09/2016"));
    EXPECT_EQ(g.TextMatrix(1, 10), QStringLiteral("1"));
    choose_outcome_row(g, 1, 2);   // no question
    ui::script::answer(ui::vbNo);
    choose_outcome_row(g, 2, 2);
    EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("01/09/2016"));
    EXPECT_EQ(g.TextMatrix(2, 10), QString());
    ui::script::answer(ui::vbYes);
    choose_outcome_row(g, 3, 2);   // a later date asks too
    EXPECT_EQ(g.TextMatrix(3, 2), QStringLiteral("14/09/2016"));
    choose_outcome_row(g, 4, 2);
    choose_outcome_row(g, 0, 2);
    choose_outcome_row(g, 2, 3);
    EXPECT_EQ(g.TextMatrix(4, 2), QStringLiteral("soon"));
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Date\rIncluded"));
    EXPECT_EQ(ui::script::messages(), QStringList({QStringLiteral("Reprint today?"), QStringLiteral("Reprint today?")}));
}

TEST_F(OutcomesTest, HidingAndShowing)
{
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    g.setRows(6);
    const char* const dates[] = {"13/09/2016", "14/09/2016", "15/09/2016", "", "later"};
    for (int i = 0; i < 5; ++i)
        g.setTextMatrix(i + 1, 2, QString::fromLatin1(dates[i]));
    QPushButton b(QStringLiteral("Hide previously printed"));
    hide_or_show_outcomes(g, b);
    EXPECT_EQ(b.text(), QStringLiteral("Display all placements"));
    EXPECT_EQ(g.RowHeight(1), 0);
    for (int row = 2; row <= 5; ++row)
        EXPECT_GT(g.RowHeight(row), 0) << row;
    hide_or_show_outcomes(g, b);
    EXPECT_EQ(b.text(), QStringLiteral("Hide previously printed"));
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(g.RowHeight(row), 240) << row;
}

TEST_F(OutcomesTest, NineRowsAPage)
{
    add_students(19);
    for (const auto& [chosen, pages] : std::vector<std::pair<int, int>>{{9, 1}, {10, 2}, {18, 2}, {19, 3}}) {
        ui::FlexGrid g;
        setup_vsfoutcomes(g);
        load_outcomes(g);
        for (int row = 1; row <= chosen; ++row)
            choose_outcome_row(g, row, 2);
        print::Document doc;
        ASSERT_TRUE(print_outcome_form(g, doc));
        const QString file = path(QStringLiteral("form%1.pdf").arg(chosen));
        ASSERT_TRUE(print::save_pdf(doc, file));
        EXPECT_EQ(pdf_pages(file), pages) << chosen;
        EXPECT_EQ(doc.Orientation(), print::orLandscape);
        if (chosen == 10) {
            const QString second = pdf_page_text(file, 2);
            EXPECT_TRUE(second.contains(QStringLiteral("N0010")));
            EXPECT_FALSE(second.contains(QStringLiteral("N0009")));
            EXPECT_TRUE(second.contains(QStringLiteral("Corvale Three Month Student Outcome")));
        }
    }
    EXPECT_EQ(placement(101, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_EQ(placement(120, QStringLiteral("Date Reported")), QStringLiteral("<none>"));
}

// Real outcome rows, printed and read back with poppler: a name of a school's
// ordinary length and one at the year file's full width, a destination as
// typed (35 characters), a contact and a number at their columns' full size,
// and a school's full name. Each field keeps within its column, whole or cut
// with the mark (in the PDF's text too), nothing is printed over anything
// else, and nothing runs past the printable area of the paper.
TEST_F(OutcomesTest, FieldsKeepWithinTheirColumns)
{
    const QString full50 = QStringLiteral("Ngāti Whātua O'Sullivan-Te Whārekāwakawa Montgomer");   // 50
    sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN]) values "
                       "(1, 'Te Whārekāwakawa', 'Mereana Elizabeth Catherine', '1234567890')"));
    sql(QStringLiteral("Insert into [Students] ([ID], [Family name], [First names], [NSN]) values "
                       "(2, ?, ?, '0987654321')"),
        {db::Value(full50), db::Value(full50)});
    for (int id : {1, 2})
        sql(QStringLiteral("Insert into [Placements] ([ID], [Student ID], [Title]) values (?, ?, 'P')"),
            {db::Value(100 + id), db::Value(id)});
    close_year();
    basCV::sSchoolname = QStringLiteral("Te Kura Tuarua o Ngāti Whātua Seventh-day Adventist High School");
    const auto noSchool = qScopeGuard([] { basCV::sSchoolname.clear(); });
    basCV::save_global_detail(QStringLiteral("Programme Number"), QStringLiteral("PR-2016-000123"));
    basCV::save_global_detail(QStringLiteral("Schoolnumber"), QStringLiteral("412"));
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    load_outcomes(g);
    ASSERT_EQ(g.Rows(), 3);
    const QString fields[2][6] = {
        {QStringLiteral("05/06/2016"), QStringLiteral("EM1"), QStringLiteral("Taranaki Construction Company Ltd"),
         QStringLiteral("Mereana Parata-Whakamoe Thomps"), QStringLiteral("(09) 555 0123 x4567"), {}},
        {QStringLiteral("05/06/2016"), QStringLiteral("CWK"),
         QStringLiteral("Te Whare Wānanga o Awanuiārangi Ltd"), QStringLiteral("Ngāti Whātua O'Sullivan-Te Whā"),
         QStringLiteral("(09) 555 0123 x4567, after 5pm"), {}},
    };
    for (int row = 1; row <= 2; ++row) {
        choose_outcome_row(g, row, 2);
        for (int c = 5; c <= 9; ++c)
            g.setTextMatrix(row, c, fields[row - 1][c - 5]);
    }
    print::Document doc;
    ASSERT_TRUE(print_outcome_form(g, doc));
    const testing_support::PrintedPdf pdf = testing_support::print_and_read(doc, path(QStringLiteral("fields.pdf")));
    const QStringList unreadable = testing_support::unreadable_words(pdf);
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QLatin1Char('\n')).toStdString();

    const double lefts[] = {920, 2620, 6200, 7380, 8450, 11900, 14040};
    const double rules[] = {2500, 6080, 7260, 8330, 11780, 13920, 16000};
    const char* const names[] = {"NSN", "name", "withdrawal date", "outcome code", "organisation", "contact",
                                 "contact number"};
    for (int row = 1; row <= 2; ++row)
        for (int c = 3; c <= 9; ++c) {
            const testing_support::PlacedValue v{1, QString::fromLatin1(names[c - 3]), g.TextMatrix(row, c),
                                                 lefts[c - 3], 4360 + 300.0 * (row - 1), rules[c - 3]};
            EXPECT_EQ(testing_support::value_fault(pdf.words, v), QString()) << "row " << row;
        }
    EXPECT_EQ(testing_support::value_fault(
                  pdf.words, {1, QStringLiteral("school's name"),
                              QStringLiteral("Te Kura Tuarua o Ngāti Whātua Seventh-day Adventist High School"), 2600,
                              10980, 9200}),
              QString());
    EXPECT_EQ(testing_support::value_fault(
                  pdf.words, {1, QStringLiteral("programme number"), QStringLiteral("PR-2016-000123"), 3000, 2600, 5500}),
              QString());
}

TEST_F(OutcomesTest, NothingChosen)
{
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    print::Document doc;
    ui::script::answer(ui::vbOK);
    EXPECT_FALSE(print_outcome_form(g, doc));
    EXPECT_EQ(ui::script::messages().value(0), QStringLiteral("No placements selected for printing"));
}

TEST_F(OutcomesTest, FormCaptionsInDeviceUnits)
{
    print::Document doc;
    doc.setOrientation(print::orLandscape);
    doc.setCanvasResolution(600);
    doc.StartDoc();
    three_month_base(doc);
    doc.EndDoc();
    const QString dump = print::dump(doc);
    // The title's box reaches the caption as 375, 333, 3583, 333 device
    // units: the text is centred in it, so its band is centred on 333 + 333 / 2.
    const QString title = dump.split(QLatin1Char('\n')).filter(QStringLiteral("Corvale Three Month Student Outcome")).value(0);
    const QStringList box = title.section(QLatin1Char(' '), 1, 1).mid(4).split(QLatin1Char(','));
    ASSERT_EQ(box.size(), 4) << title.toStdString();
    EXPECT_EQ(box[0].toInt(), 375);
    EXPECT_EQ(box[2].toInt(), 3583);
    EXPECT_NEAR(box[1].toInt() + box[3].toInt() / 2.0, 333 + 333 / 2.0, 1.0);
    EXPECT_TRUE(title.contains(QStringLiteral("dpi=600")));
    EXPECT_TRUE(dump.contains(QStringLiteral("Office Use")));
}

// The form as a reader renders it: the title banner and the section bars
// are blue with white writing, and "Office Use" is written white up the
// blue strip of its box.
TEST_F(OutcomesTest, BannerAndOfficeUseAsRendered)
{
    print::Document doc;
    doc.setOrientation(print::orLandscape);
    doc.StartDoc();
    three_month_base(doc);
    doc.EndDoc();
    const QString pdf = path(QStringLiteral("base.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, pdf));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), pdf, path(QStringLiteral("base"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QImage page(path(QStringLiteral("base.png")));
    ASSERT_FALSE(page.isNull());
    ASSERT_GT(page.width(), page.height());
    // Twips to pixels at 144 dots an inch.
    const auto px = [](double twips) { return int(twips / 10.0); };
    const auto blue = [](QRgb c) { return qRed(c) < 40 && std::abs(qGreen(c) - 88) < 30 && std::abs(qBlue(c) - 165) < 30; };
    const auto white = [](QRgb c) { return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220; };
    const auto dark = [](QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; };
    // Counts the pixels of a twips box that pass a test.
    const auto count = [&](double left, double top, double right, double bottom, auto test) {
        int n = 0;
        for (int y = px(top); y < px(bottom); ++y)
            for (int x = px(left); x < px(right); ++x)
                n += test(page.pixel(x, y)) ? 1 : 0;
        return n;
    };
    // The banner: blue to its edges, the title white on it, nothing dark.
    // Inside its outline: blue to its edges, the title white on it, nothing
    // dark.
    const int banner = (px(12660) - px(840)) * (px(1580) - px(700));
    EXPECT_GT(count(840, 700, 12660, 1580, blue), banner * 6 / 10);
    EXPECT_GT(count(900, 700, 9500, 1580, white), 200);
    EXPECT_EQ(count(840, 700, 12660, 1580, dark), 0);
    EXPECT_TRUE(blue(page.pixel(px(12600), px(740))));
    // The "Office Use" strip: blue, with white writing, nothing dark.
    EXPECT_GT(count(13020, 2020, 13480, 3080, blue), 0);
    EXPECT_GT(count(13020, 2020, 13480, 3080, white), 30);
    EXPECT_EQ(count(13020, 2020, 13480, 3080, dark), 0);
    // The box beside it is white.
    EXPECT_TRUE(white(page.pixel(px(15800), px(2900))));
}

// Both logos on every page, drawn first so that the bars and texts lie over
// them, and written into the PDF as pictures.
TEST_F(OutcomesTest, LogosOnEveryPage)
{
    add_students(10);
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    load_outcomes(g);
    for (int row = 1; row <= 10; ++row)
        choose_outcome_row(g, row, 2);
    print::Document doc;
    ASSERT_TRUE(print_outcome_form(g, doc));
    const QStringList pages = print::dump(doc).split(QStringLiteral("page "), Qt::SkipEmptyParts);
    ASSERT_EQ(doc.PageCount(), 2);
    int checked = 0;
    for (const QString& page : pages) {
        QStringList ops = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ops.erase(std::remove_if(ops.begin(), ops.end(),
                                 [](const QString& op) {
                                     return !op.startsWith(QLatin1String("picture")) &&
                                            !op.startsWith(QLatin1String("rect")) &&
                                            !op.startsWith(QLatin1String("caption"));
                                 }),
                  ops.end());
        if (ops.isEmpty())
            continue;
        ++checked;
        ASSERT_GE(ops.size(), 3) << page.toStdString();
        EXPECT_EQ(ops[0], QStringLiteral("picture 12700,660 16200,1620 700x192"));
        EXPECT_EQ(ops[1], QStringLiteral("picture 14500,10460 16200,11680 380x284"));
        EXPECT_EQ(page.count(QStringLiteral("picture ")), 2);
    }
    EXPECT_EQ(checked, 2);

    const QString file = path(QStringLiteral("logos.pdf"));
    ASSERT_TRUE(print::save_pdf(doc, file));
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    ASSERT_TRUE(p.waitForFinished(60000));
    // page num type width height ...: two pictures on each page.
    std::map<int, QStringList> sizes;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')).mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() > 4 && f[2] == QLatin1String("image"))
            sizes[f[0].toInt()] << f[3] + QLatin1Char('x') + f[4];
    }
    for (int page : {1, 2}) {
        QStringList s = sizes[page];
        s.sort();
        EXPECT_EQ(s, (QStringList{QStringLiteral("380x284"), QStringLiteral("700x192")})) << page;
    }
}

// As the user works the print-lists window: the tab button shows the tab
// with the year's placements, two rows are chosen with the mouse, and
// "Print form" puts the form on the window's preview page.
TEST_F(OutcomesTest, PrintListsWindowTab)
{
    add_students(3);
    register_outcomes_page();
    basCV::sSchoolname = QStringLiteral("Quillmere High");
    {
        frmCVPrints w;
        w.Form_Load();
        w.resize(1366, 700);
        w.show();
        // An earlier list left its document, header and footer on the
        // window's print control.
        w.vsp1.setHeader(QStringLiteral("Quillmere High||Employers"));
        w.vsp1.setFooter(QStringLiteral("14 Sep, 2016||Year : 2016"));
        w.vsp1.StartDoc();
        w.vsp1.Text(QStringLiteral("An earlier list"));
        w.vsp1.EndDoc();
        QTest::mouseClick(w.cmdPrintOutcomes, Qt::LeftButton);
        EXPECT_EQ(w.current_page(), 9);
        auto* page = dynamic_cast<OutcomesPage*>(w.panel(9));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->vsp1, &w.vsp1);
        ui::FlexGrid* g = page->vsfOutcomes;
        ASSERT_EQ(g->Rows(), 4);
        EXPECT_EQ(g->TextMatrix(3, 3), QStringLiteral("N0003"));
        for (int model_row : {0, 2}) {
            const QRect cell = g->visualRect(g->model()->index(model_row, 2));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        }
        QTest::mouseClick(page->cmdOutcomes, Qt::LeftButton);
        EXPECT_EQ(w.current_page(), 6);
        EXPECT_EQ(w.vsp1.PageCount(), 1);
        EXPECT_EQ(w.vsp1.Orientation(), print::orLandscape);
        const QString file = path(QStringLiteral("window.pdf"));
        ASSERT_TRUE(print::save_pdf(w.vsp1, file));
        const QString text = pdf_page_text(file, 1);
        EXPECT_TRUE(text.contains(QStringLiteral("N0001")));
        EXPECT_FALSE(text.contains(QStringLiteral("N0002")));
        EXPECT_TRUE(text.contains(QStringLiteral("N0003")));
        EXPECT_FALSE(text.contains(QStringLiteral("An earlier list")));
        EXPECT_FALSE(text.contains(QStringLiteral("Employers")));
        EXPECT_FALSE(text.contains(QStringLiteral("Year : 2016")));
        EXPECT_TRUE(text.contains(QStringLiteral("Quillmere High")));
        // Pressing the tab button again loads the grid afresh, dates stored.
        QTest::mouseClick(w.cmdStudents, Qt::LeftButton);
        QTest::mouseClick(w.cmdPrintOutcomes, Qt::LeftButton);
        EXPECT_EQ(w.current_page(), 9);
        EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("14/09/2016"));
        EXPECT_EQ(g->TextMatrix(2, 2), QString());
        EXPECT_EQ(g->TextMatrix(1, 10), QString());
    }
    lists::register_prints_panel(9, nullptr);
    EXPECT_EQ(placement(101, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_EQ(placement(103, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_EQ(placement(102, QStringLiteral("Date Reported")), QStringLiteral("<null>"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Only what the user changed is written; the rest of the placement, as
// another copy may have changed it since the grid was loaded, stays.
TEST_F(OutcomesTest, WriteBackOfChangedColumnsOnly)
{
    add_students(3);
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    load_outcomes(g);
    sql(QStringLiteral("Update [Placements] set [FinalPhone] = '021 555' where [ID] = 101"));
    sql(QStringLiteral("Delete from [Placements] where [ID] = 103"));
    close_year();
    choose_outcome_row(g, 1, 2);
    g.setTextMatrix(2, 7, QStringLiteral("  A very long organisation name that goes on"));   // 44 characters
    g.setTextMatrix(2, 10, QStringLiteral("1"));
    choose_outcome_row(g, 3, 2);
    print::Document doc;
    ASSERT_TRUE(print_outcome_form(g, doc));
    EXPECT_EQ(placement(101, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_EQ(placement(101, QStringLiteral("FinalPhone")), QStringLiteral("021 555"));
    EXPECT_EQ(placement(102, QStringLiteral("FinalDestination")), QStringLiteral("A very long organisation nam"));
    EXPECT_EQ(placement(102, QStringLiteral("Date Reported")), QStringLiteral("<null>"));
    EXPECT_EQ(placement(103, QStringLiteral("Date Reported")), QStringLiteral("<none>"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(OutcomesTest, WriteBackWaitsForAnotherCopy)
{
    add_students(2);
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    load_outcomes(g);
    choose_outcome_row(g, 1, 2);
    choose_outcome_row(g, 2, 2);
    testing_support::LockHolder other(year_, testing_support::LockHolder::Kind::Writer);
    ASSERT_TRUE(other.held);
    QTimer::singleShot(2000, [&] { other.release(); });
    EXPECT_TRUE(write_back_outcomes(g));
    EXPECT_EQ(placement(101, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_EQ(placement(102, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
}

// A cell the database refuses is reported; the other cells of its row and
// the other rows are stored all the same, and the refused cell stays to be
// written next time.
TEST_F(OutcomesTest, ARefusedCellLeavesTheOthersStored)
{
    add_students(2);
    sql(QStringLiteral("Create trigger refuse before update of [FinalPhone] on [Placements] when new.[ID] = 102 "
                       "begin select raise(abort, 'refused'); end"));
    close_year();
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    load_outcomes(g);
    choose_outcome_row(g, 1, 2);
    choose_outcome_row(g, 2, 2);
    g.setTextMatrix(2, 9, QStringLiteral("021 555"));
    g.setTextMatrix(2, 8, QStringLiteral("Mere"));
    ui::script::answer(ui::vbOK);   // the error reporter's message
    EXPECT_FALSE(write_back_outcomes(g));
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_EQ(placement(101, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_EQ(placement(102, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_EQ(placement(102, QStringLiteral("FinalContact")), QStringLiteral("Mere"));
    EXPECT_EQ(placement(102, QStringLiteral("FinalPhone")), QStringLiteral("<null>"));
    // Once the database takes it, the refused cell alone is written.
    sql(QStringLiteral("Drop trigger refuse"));
    sql(QStringLiteral("Update [Placements] set [FinalContact] = 'Hemi' where [ID] = 102"));
    close_year();
    EXPECT_TRUE(write_back_outcomes(g));
    EXPECT_EQ(placement(102, QStringLiteral("FinalPhone")), QStringLiteral("021 555"));
    EXPECT_EQ(placement(102, QStringLiteral("FinalContact")), QStringLiteral("Hemi"));
}

// The disk fills part-way through the write-back: the engine undoes the
// transaction, and no later cell may be stored by itself. Every outcome
// column stays as it was, the user is told once that the disk is full, and
// the rows stay changed for the next try, which stores them all.
TEST_F(OutcomesTest, AFullDiskPartWayStoresNoneOfTheWriteBack)
{
    add_students(300);
    // Each placement as large as a real one with its learning plan, so that
    // the changes outgrow the engine's memory and are written out part-way.
    sql(QStringLiteral("Update [Placements] set [Tasks] = ? || [ID]"), {QString(9000, QLatin1Char('t'))});
    close_year();
    const QString columns = QStringLiteral(
        "import sqlite3,sys\n"
        "c=sqlite3.connect(sys.argv[1])\n"
        "for r in c.execute('select ID, [Date withdrawn], [Outcome code], [Date Reported], FinalDestination, "
        "FinalContact, FinalPhone from Placements order by ID'): print(repr(r))\n");
    const QString before = python(columns, {year_});
    ASSERT_TRUE(before.contains(QStringLiteral("(400, None, None, None, None, None, None)")));
    ui::FlexGrid g;
    setup_vsfoutcomes(g);
    load_outcomes(g);
    for (int row = 1; row < g.Rows(); ++row) {
        choose_outcome_row(g, row, 2);
        g.setTextMatrix(row, 7, QStringLiteral("Destination %1").arg(row));
    }
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const struct rlimit kept = limit;
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(QFileInfo(year_).size() / 4);
    setrlimit(RLIMIT_FSIZE, &limit);
    ui::script::answer(ui::vbOK);   // the error report
    const bool stored = write_back_outcomes(g);
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(stored);
    EXPECT_EQ(python(columns, {year_}), before);
    ASSERT_EQ(int(ui::script::shown().size()), 1);
    EXPECT_TRUE(ui::script::messages().value(0).contains(QStringLiteral("The disk is full")))
        << ui::script::messages().value(0).toStdString();
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_EQ(python(QStringLiteral("import sqlite3,sys\nprint(sqlite3.connect(sys.argv[1]).execute('PRAGMA "
                                    "integrity_check').fetchone()[0])"),
                     {year_}),
              QStringLiteral("ok"));
    // With room again, the next try stores every row.
    EXPECT_TRUE(write_back_outcomes(g));
    EXPECT_EQ(python(QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
                                    "print(*c.execute(\"select count(distinct FinalDestination), count([Date Reported]) "
                                    "from Placements where FinalDestination like 'Destination %'\").fetchone())"),
                     {year_}),
              QStringLiteral("300 300"));
    EXPECT_EQ(placement(400, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
}

// A write-back that stored nothing makes no form to send: no preview, the
// user told why, and the chosen rows kept for the next try.
TEST_F(OutcomesTest, NoFormAfterAFailedWriteBack)
{
    add_students(2);
    OutcomesPage page;
    print::Document doc;
    page.vsp1 = &doc;
    int previews = 0;
    page.show_preview = [&] { ++previews; };
    page.cmdPrintOutcomes();
    choose_outcome_row(*page.vsfOutcomes, 1, 2);
    {
        testing_support::LockHolder other(year_, testing_support::LockHolder::Kind::Writer);
        ASSERT_TRUE(other.held);
        ui::script::cancel_wait();
        ui::script::answer(ui::vbOK);   // the error report
        page.cmdOutcomes_Click();
    }
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(doc.PageCount(), 0);
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_TRUE(reports_.value(0).contains(QStringLiteral("Nothing was changed"))) << reports_.value(0).toStdString();
    EXPECT_EQ(placement(101, QStringLiteral("Date Reported")), QStringLiteral("<null>"));
    EXPECT_EQ(page.vsfOutcomes->TextMatrix(1, 2), QStringLiteral("14/09/2016"));
    EXPECT_EQ(page.vsfOutcomes->TextMatrix(1, 10), QStringLiteral("1"));
    // The next try stores the row and shows its form.
    page.cmdOutcomes_Click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(placement(101, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_EQ(reports_.size(), 1);
}

// Typed from the keyboard: every typed column takes no more than its
// placement column holds, "Date Included" refuses what is not a date, and
// "Print form" stores both chosen placements.
TEST_F(OutcomesTest, TypedCellsKeepToTheirColumns)
{
    add_students(2);
    OutcomesPage page;
    show_loaded(page);
    ui::FlexGrid* g = page.vsfOutcomes;
    const auto click = [&](int row, int col) { click_cell(*g, row, col); };
    // Each key goes where the focus is, as the user's keys go: the grid's
    // first, which opens the cell's editor, then the editor's.
    const auto type = [&](const QString& text) {
        for (const QChar ch : text) {
            ASSERT_TRUE(QApplication::focusWidget());
            if (ch.unicode() < 128) {
                QTest::keyClicks(QApplication::focusWidget(), QString(ch));
                continue;
            }
            // QTest types ASCII only: a letter with a macron comes as the
            // key event a keyboard layout gives for it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    click(1, 2);
    click(1, 7);   // the destination's editor opens at once
    type(QStringLiteral("Kōwhai Motors Ltd (apprenticeship)"));
    EXPECT_EQ(g->TextMatrix(1, 7), QStringLiteral("Kōwhai Motors Ltd (apprentices"));
    click(2, 2);
    ASSERT_EQ(g->TextMatrix(2, 2), QStringLiteral("14/09/2016"));
    type(QStringLiteral("14/09/2016 again"));
    EXPECT_EQ(g->TextMatrix(2, 2), QStringLiteral("14/09/2016"));
    // Text that is not a date is refused, and the cell keeps its date.
    ui::script::answer(ui::vbOK);
    type(QStringLiteral("soon"));
    EXPECT_EQ(ui::script::messages().value(0), QStringLiteral("Invalid date format - please use dd/mm/yyyy"));
    EXPECT_EQ(g->TextMatrix(2, 2), QStringLiteral("14/09/2016"));
    // Another date is taken as the user wrote it, in the column's form.
    type(QStringLiteral("1.9.16"));
    EXPECT_EQ(g->TextMatrix(2, 2), QStringLiteral("01/09/2016"));
    type(QStringLiteral("14/9/2016"));
    EXPECT_EQ(g->TextMatrix(2, 2), QStringLiteral("14/09/2016"));
    QTest::mouseClick(page.cmdOutcomes, Qt::LeftButton);
    EXPECT_EQ(placement(101, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_EQ(placement(101, QStringLiteral("FinalDestination")), QStringLiteral("Kōwhai Motors Ltd (apprentices"));
    EXPECT_EQ(placement(102, QStringLiteral("Date Reported")), QStringLiteral("14/09/2016"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// An outcome code the list holds in another letter case, or not at all, is
// kept as stored when its cell is opened and left with Enter, and the row
// printed: only a code chosen or typed is written.
TEST_F(OutcomesTest, AnOutcomeCodeOpenedAndLeftIsKept)
{
    const struct Case {
        const char* stored;
        const char* typed;   // nothing: the cell opened and left with Enter
        const char* kept;
    } cases[] = {
        {"unm", nullptr, "'unm'"},
        {"Em1", nullptr, "'Em1'"},
        {"zz", nullptr, "'zz'"},
        {"UNM", nullptr, "'UNM'"},
        {"unm", "cvy", "'CVY'"},
    };
    add_students(int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        sql(QStringLiteral("Update [Placements] set [Outcome code] = ? where [ID] = ?"),
            {db::Value(QString::fromLatin1(cases[i].stored)), db::Value(101 + int(i))});
    close_year();
    OutcomesPage page;
    show_loaded(page);
    ui::FlexGrid* g = page.vsfOutcomes;
    const auto click = [&](int row, int col) { click_cell(*g, row, col); };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int row = 1 + int(i);
        SCOPED_TRACE(cases[i].stored);
        ASSERT_EQ(g->TextMatrix(row, 6), QString::fromLatin1(cases[i].stored));
        click(row, 2);   // the row chosen for the form
        click(row, 6);   // the code's list opens at once
        ASSERT_TRUE(g->isEditing());
        ASSERT_TRUE(QApplication::focusWidget());
        if (cases[i].typed) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);   // over the code shown
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(cases[i].typed));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(g->isEditing());
    }
    QTest::mouseClick(page.cmdOutcomes, Qt::LeftButton);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(testing_support::sqlite3_quoted(
                      year_, QStringLiteral("select [Outcome code] from Placements where ID = %1").arg(101 + int(i))),
                  QString::fromLatin1(cases[i].kept))
            << cases[i].stored;
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select count(*) from Placements where [Date Reported] = '14/09/2016'")),
              QString::number(std::size(cases)));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A placement's detail corrected in the grid is stored as it is made, in
// its own column alone, whether or not the row is printed: the tab loaded
// again (another list chosen and this one again) shows what the file holds.
// The NSN and the name, which nothing stores from here, take no typing.
TEST_F(OutcomesTest, ACorrectionIsStoredAsItIsMade)
{
    const struct Case {
        int col;
        const char* field;
        const char* typed;
        const char* stored;   // as the sqlite3 tool quotes it
    } cases[] = {
        {5, "Date withdrawn", "02/09/2016", "'02/09/2016'"},
        {6, "Outcome code", "EM2", "'EM2'"},
        {7, "FinalDestination", "Kowhai Motors", "'Kowhai Motors'"},
        {8, "FinalContact", "Mere Ngata", "'Mere Ngata'"},
        {9, "FinalPhone", "021 555 0101", "'021 555 0101'"},
    };
    add_students(int(std::size(cases)));
    const QString untouched = QStringLiteral(
        "select [ID], [Date withdrawn], [Outcome code], [Date Reported], [FinalDestination], [FinalContact], "
        "[FinalPhone] from Placements where ID = %1");
    OutcomesPage page;
    show_loaded(page);
    ui::FlexGrid* g = page.vsfOutcomes;
    const auto type = [&](const QString& text) {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), text);
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.field);
        const int row = 1 + int(i);
        click_cell(*g, row, c.col);
        ASSERT_TRUE(g->isEditing());
        type(QString::fromLatin1(c.typed));
        // Stored at once, before any other step of the user's.
        EXPECT_EQ(testing_support::sqlite3_quoted(
                      year_, QStringLiteral("select [%1] from Placements where ID = %2").arg(QString::fromLatin1(c.field)).arg(100 + row)),
                  QString::fromLatin1(c.stored));
    }
    // The student's NSN and name: a key opens no editor and changes nothing.
    for (const int col : {3, 4}) {
        SCOPED_TRACE(col);
        const QString shown = g->TextMatrix(1, col);
        click_cell(*g, 1, col);
        type(QStringLiteral("X"));
        EXPECT_FALSE(g->isEditing());
        EXPECT_EQ(g->TextMatrix(1, col), shown);
    }
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select [NSN], [Family name] from Students where ID = 1")),
              QStringLiteral("'N0001','S01'"));
    // Away and back: the grid as the file holds it, no row chosen or reported.
    page.cmdPrintOutcomes();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(QLatin1Char('\'') + g->TextMatrix(1 + int(i), c.col) + QLatin1Char('\''), QString::fromLatin1(c.stored))
            << c.field;
        const QString row = testing_support::sqlite3_quoted(year_, untouched.arg(101 + int(i)));
        EXPECT_EQ(row.count(QStringLiteral("NULL")), 5) << row.toStdString() << ": only its own column";
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A correction the database refuses is told at once, stays in the grid and
// is stored by the next write once the database takes it.
TEST_F(OutcomesTest, ARefusedCorrectionIsToldAndKeptToBeStored)
{
    add_students(1);
    sql(QStringLiteral("Create trigger refuse before update of [FinalContact] on [Placements] "
                       "begin select raise(abort, 'refused'); end"));
    close_year();
    OutcomesPage page;
    show_loaded(page);
    ui::FlexGrid* g = page.vsfOutcomes;
    click_cell(*g, 1, 8);
    ASSERT_TRUE(g->isEditing());
    ui::script::answer(ui::vbOK);   // the error reporter's message
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Mere"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_EQ(g->TextMatrix(1, 8), QStringLiteral("Mere"));
    EXPECT_EQ(g->TextMatrix(1, 10), QStringLiteral("1"));
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select [FinalContact] from Placements where ID = 101")),
              QStringLiteral("NULL"));
    sql(QStringLiteral("Drop trigger refuse"));
    close_year();
    EXPECT_TRUE(write_back_outcomes(*g));
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select [FinalContact] from Placements where ID = 101")),
              QStringLiteral("'Mere'"));
}

TEST_F(OutcomesTest, ClickInTheDateColumnChoosesTheRow)
{
    add_students(2);
    OutcomesPage page;
    page.resize(1366, 700);
    page.show();
    page.cmdPrintOutcomes();
    ui::FlexGrid* g = page.vsfOutcomes;
    const QRect date = g->visualRect(g->model()->index(0, 2));
    const QRect nsn = g->visualRect(g->model()->index(1, 3));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, date.center());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, nsn.center());
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("14/09/2016"));
    EXPECT_EQ(g->TextMatrix(1, 10), QStringLiteral("1"));
    EXPECT_EQ(g->TextMatrix(2, 2), QString());
}

TEST_F(OutcomesTest, PageCaptionsFit)
{
    OutcomesPage page;
    page.resize(13000 / 15, 7600 / 15);
    page.cmdPrintOutcomes();
    testing_support::expect_captions_fit(&page);
}

}  // namespace

namespace {

// With CORVALE_SHOTS naming a folder, the tab and a two-page form are put
// there for a person to look at.
TEST_F(OutcomesTest, Pictures)
{
    const QString folder = qEnvironmentVariable("CORVALE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "CORVALE_SHOTS not set";
    add_students(11);
    OutcomesPage page;
    page.resize(1366, 700);
    page.show();
    page.cmdPrintOutcomes();
    for (int row = 1; row <= 10; ++row)
        choose_outcome_row(*page.vsfOutcomes, row, 2);
    page.vsfOutcomes->setTextMatrix(2, 7, QStringLiteral("A destination of thirty-five chars"));
    QApplication::processEvents();
    page.grab().save(folder + QStringLiteral("/outcomes-tab.png"));
    print::Document doc;
    ASSERT_TRUE(print_outcome_form(*page.vsfOutcomes, doc));
    print::save_pdf(doc, folder + QStringLiteral("/outcome-form.pdf"));
}

}  // namespace
