// Where the batch's copies put their text on the page, read back from the
// PDF with poppler's pdftotext: the learning plan and the additional
// information of the detail form, and text beside a right-aligned top logo.
#include "documents/designed_document.h"

#include "documents/batch_documents.h"
#include "documents/template_design.h"
#include "lists/prints_fixture.h"
#include "platform/richtext/richtext.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

namespace {

struct PageWord {
    int page;
    QString text;
    double xMin, yMin, xMax, yMax;
};

// The words of a PDF with their pages and boxes (points from the top left).
std::vector<PageWord> page_pdf_words(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PageWord> out;
    int page = 0;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        out.push_back({page, m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                       m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return out;
}

// The first word of that text on or after a page (nullptr when none).
const PageWord* find_page_word(const std::vector<PageWord>& words, const QString& text, int fromPage = 1)
{
    for (const PageWord& w : words)
        if (w.page >= fromPage && w.text == text)
            return &w;
    return nullptr;
}

bool overlap(const PageWord& a, const PageWord& b)
{
    return a.page == b.page && a.xMin < b.xMax - 0.5 && b.xMin < a.xMax - 0.5 && a.yMin < b.yMax - 0.5 &&
           b.yMin < a.yMax - 0.5;
}

std::string describe(const PageWord& w)
{
    return QStringLiteral("\"%1\" p%2 %3,%4-%5,%6")
        .arg(w.text)
        .arg(w.page)
        .arg(w.xMin)
        .arg(w.yMin)
        .arg(w.xMax)
        .arg(w.yMax)
        .toStdString();
}

// Twips to points.
constexpr double pt(double twips) { return twips / 20.0; }

class DesignedPagesTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        documents::set_copy_composer(nullptr);
        student = add_student(QStringLiteral("Brown"), QStringLiteral("Ben"), 12);
        other = add_student(QStringLiteral("Clark"), QStringLiteral("Cai"), 12);
    }
    std::int64_t add_designed(const QString& title, const QString& rtf, const QString& top = documents::kNoLogo,
                              int topAlign = 0)
    {
        sql(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                           "[Top logo alignment], [Bottom logo alignment]) values (?, ?, ?, ?, ?, 0)"),
            {title, rtf, top, documents::kNoLogo, topAlign});
        return year().lastInsertKey();
    }
    static QString rtf_of(const QString& text)
    {
        QTextDocument doc;
        doc.setPlainText(text);
        return richtext::write_rtf(&doc);
    }
    // A picture of 200 x 100 pixels: 150 x 75 points on the page.
    void logo(const QString& name)
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 30));
        ASSERT_TRUE(image.save(path(name), "JPG"));
    }
    // "Print the documents" for these templates and students, the words of
    // the PDF saved after.
    std::vector<PageWord> print_documents(const QStringList& titles, const std::vector<std::int64_t>& kids,
                                      const QString& name)
    {
        auto w = open_window();
        w->cmdPages_Click();
        w->vsiDocs->setCurrentIndex(1);
        documents::TemplateDesign& d = *w->templates;
        for (const QString& t : titles) {
            const auto found = d.lstDocsprint->findItems(t, Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1) << t.toStdString();
            for (auto* item : found)
                item->setSelected(true);
        }
        for (int i = 0; i < w->lstStudents[0]->count(); ++i) {
            QListWidgetItem* item = w->lstStudents[0]->item(i);
            item->setSelected(std::find(kids.begin(), kids.end(), item->data(Qt::UserRole).toLongLong()) != kids.end());
        }
        ui::script::clear_shown();
        d.cmdGeneratedocs_Click();
        EXPECT_TRUE(said().isEmpty()) << said().join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
        const QString pdf = path(name);
        QString error;
        EXPECT_TRUE(print::save_pdf(w->vsp1, pdf, &error)) << error.toStdString();
        return page_pdf_words(pdf);
    }

    std::int64_t student = 0, other = 0;
};

// The learning plan (412) stands below the text that comes before it, over
// no other word, and the additional information (413) below the plan: in a
// placement copy of the seeded "Student Detail Form" (its plan on page 2,
// after the placement's details) and in a course copy.
TEST_F(DesignedPagesTest, TheLearningPlanStandsWhereTheTextHasReachedInEveryCopy)
{
    logo(QStringLiteral("StudentFormLogo.jpg"));
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Withdrawn]) "
                       "values (?, 0, 'Kitchen hand', 0)"),
        {student});
    const qint64 placement = qint64(year().lastInsertKey());
    sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Placement ID], [Unit], [Title], [Level], "
                       "[Credits], [Result]) values (?, ?, '167', 'Practise food safety', '2', '4', '')"),
        {student, placement});
    sql(QStringLiteral("Insert into [Courses] ([Course]) values ('Hospitality')"));
    sql(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID]) values (?, ?)"),
        {other, qint64(year().lastInsertKey())});
    QString course = QStringLiteral("Course : {cv.spec(202)}\n");
    for (int i = 1; i <= 30; ++i)
        course += QStringLiteral("Course line %1\n").arg(i);
    course += QStringLiteral("Last words\n{cv.spec(412)}\n{cv.spec(413)}");
    add_designed(QStringLiteral("Course plan"), rtf_of(course));

    struct Case {
        const char* what;
        QString title;
        std::int64_t kid;
        QString before;   // the last words before the plan
    };
    const std::vector<Case> cases{
        {"a placement copy of the detail form", QStringLiteral("Student Detail Form"), student,
         QStringLiteral("Hours")},
        {"a course copy", QStringLiteral("Course plan"), other, QStringLiteral("Last")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto words = print_documents({c.title}, {c.kid}, QStringLiteral("plan.pdf"));
        const PageWord* before = find_page_word(words, c.before);
        ASSERT_TRUE(before);
        const PageWord* plan = find_page_word(words, QStringLiteral("LEARNING"), before->page);
        ASSERT_TRUE(plan);
        EXPECT_TRUE(plan->page > before->page || plan->yMin >= before->yMax)
            << describe(*plan) << " against " << describe(*before);
        for (const PageWord& w : words)
            EXPECT_FALSE(&w != plan && overlap(w, *plan)) << describe(*plan) << " lies on " << describe(w);
        const PageWord* last = find_page_word(words, QStringLiteral("Shared"), plan->page);
        const PageWord* extras = find_page_word(words, QStringLiteral("ADDITIONAL"), plan->page);
        ASSERT_TRUE(last);
        ASSERT_TRUE(extras);
        EXPECT_TRUE(extras->page > last->page || extras->yMin >= last->yMax)
            << describe(*extras) << " against " << describe(*last);
    }
}

// A letter whose lines are long, beside a logo aligned right at the top, for
// two students: on each copy's first page the lines beside the logo end 100
// twips left of it, the lines below it take the full width, and no word is
// lost or doubled where the narrow lines meet the wide ones.
TEST_F(DesignedPagesTest, LongLinesBesideARightLogoEndLeftOfIt)
{
    logo(QStringLiteral("LOGO.JPG"));
    QStringList expected;
    QString text;
    for (int para = 1; para <= 3; ++para) {
        for (int i = 1; i <= 45; ++i) {
            const QString word = QStringLiteral("w%1x%2").arg(para).arg(i, 2, 10, QLatin1Char('0'));
            expected << word;
            text += word + QLatin1Char(' ');
        }
        text += QLatin1Char('\n');
    }
    expected << QStringLiteral("Dear") << QStringLiteral("Ben");
    add_designed(QStringLiteral("Long letter"), rtf_of(text + QStringLiteral("Dear {cv.spec(2)}")),
                 QStringLiteral("LOGO.JPG"), documents::alignRight);
    const auto words = print_documents({QStringLiteral("Long letter")}, {student, other}, QStringLiteral("long.pdf"));

    const double pageWidth = pt(11906);
    const double logoLeft = pageWidth - 40 - 150;            // ends 800 twips from the paper's edge
    const double logoBottom = pt(800 + 100) + 75;
    const double textRight = pageWidth - pt(900);
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        QStringList got;
        double widest = 0;
        for (const PageWord& w : words) {
            if (w.page != page)
                continue;
            got << w.text;
            if (w.yMin < logoBottom)
                EXPECT_LE(w.xMax, logoLeft - pt(100) + 0.5) << describe(w) << " runs under the logo";
            else
                widest = std::max(widest, w.xMax);
        }
        if (page == 2)
            expected.last() = QStringLiteral("Cai");
        EXPECT_EQ(got, expected);
        EXPECT_GT(widest, logoLeft) << "below the logo the lines take the full width";
        EXPECT_LE(widest, textRight + 0.5);
        ASSERT_FALSE(got.isEmpty());
        const PageWord* first = find_page_word(words, expected.first(), page);
        EXPECT_NEAR(first->yMin, pt(800), 2.5) << "the text starts at the top margin, beside the logo";
        EXPECT_NEAR(first->xMin, pt(900), 1.5);
    }
}

// The seeded "Corvale Withdrawal" has its logo at the right: its short
// lines beside the logo print where they print without it.
TEST_F(DesignedPagesTest, TheSeededWithdrawalFormBesideItsLogo)
{
    logo(QStringLiteral("cvlogocolour.jpg"));
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Withdrawn]) "
                       "values (?, 0, 'Kitchen hand', 0)"),
        {student});
    const auto withLogo = print_documents({QStringLiteral("Corvale Withdrawal")}, {student}, QStringLiteral("w1.pdf"));
    ASSERT_GT(withLogo.size(), 20u);
    const double logoLeft = pt(11906) - 40 - 150;
    const double logoBottom = pt(800 + 100) + 75;
    for (const PageWord& w : withLogo)
        if (w.page == 1 && w.yMin < logoBottom)
            EXPECT_LE(w.xMax, logoLeft - pt(100) + 0.5) << describe(w);
    sql(QStringLiteral("Update [Documents] set [Top logo] = ? where [Title] = 'Corvale Withdrawal'"),
        {documents::kNoLogo});
    const auto without = print_documents({QStringLiteral("Corvale Withdrawal")}, {student}, QStringLiteral("w2.pdf"));
    ASSERT_EQ(withLogo.size(), without.size());
    for (size_t i = 0; i < without.size(); ++i) {
        SCOPED_TRACE(describe(without[i]));
        EXPECT_EQ(withLogo[i].text, without[i].text);
        EXPECT_EQ(withLogo[i].page, without[i].page);
        EXPECT_NEAR(withLogo[i].xMin, without[i].xMin, 0.1);
        EXPECT_NEAR(withLogo[i].yMin, without[i].yMin, 0.1);
    }
}

}  // namespace
