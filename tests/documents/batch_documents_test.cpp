// Batch printing of stored templates: which copies each template gives and in
// which order, what the run tells the user, and that the design page's
// template is left as the user had it. Each copy is drawn by a recording
// stand-in, so that the copies made are read straight from it.
#include "documents/batch_documents.h"

#include "documents/template_design.h"
#include "lists/prints_fixture.h"
#include "platform/richtext/richtext.h"

#include <QProcess>
#include <QTextDocument>

using documents::CopyKind;
using documents::DocumentCopy;
using documents::Recipients;

namespace {

struct Drawn {
    QString title;
    DocumentCopy copy;
    std::int32_t employerDuringCopy = 0;
    int page = 0;
};

class BatchTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        // Listed by family name: Aho, Brown, Clark.
        none = add_student(QStringLiteral("Aho"), QStringLiteral("Ana"), 12);
        three = add_student(QStringLiteral("Brown"), QStringLiteral("Ben"), 12);
        two = add_student(QStringLiteral("Clark"), QStringLiteral("Cai"), 13);
        for (int i = 0; i < 3; ++i) {
            sql(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Withdrawn]) "
                               "values (?, 0, ?, ?)"),
                {three, QStringLiteral("Placement %1").arg(i), i == 1 ? 1 : 0});
            placements.push_back(qint32(year().lastInsertKey()));
        }
        for (const char* name : {"Hospitality", "Automotive"}) {
            sql(QStringLiteral("Insert into [Courses] ([Course]) values (?)"), {QString::fromLatin1(name)});
            courses.push_back(qint32(year().lastInsertKey()));
        }
        // Added in the other order, so that the copies follow the rows, not the courses.
        for (int i : {1, 0})
            sql(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID]) values (?, ?)"),
                {two, courses[size_t(i)]});
        sql(QStringLiteral("Delete from [Employers]"));
        for (const auto& [name, current] : std::vector<std::pair<QString, bool>>{
                 {QStringLiteral("Zeta Motors"), true}, {QStringLiteral("Alpha Cafe"), false},
                 {QStringLiteral("Mid Farm"), true}}) {
            sql(QStringLiteral("Insert into [Employers] ([Employer], [Current]) values (?, ?)"), {name, current});
            employers.push_back(qint32(year().lastInsertKey()));
        }
        documents::set_copy_composer([this](print::Document& doc, const documents::StoredTemplate& t,
                                            const DocumentCopy& c) {
            if (doc.PageCount() == 0)
                doc.StartDoc();
            else
                doc.NewPage();
            drawn.push_back({t.title, c, basCV::lMergeemployer, doc.PageCount()});
        });
    }
    void TearDown() override
    {
        documents::set_copy_composer(nullptr);
        PrintsTest::TearDown();
    }
    static QString rtf_of(const QString& text)
    {
        QTextDocument doc;
        doc.setPlainText(text);
        return richtext::write_rtf(&doc);
    }
    static QString field(int n) { return QStringLiteral("Dear {cv.spec(%1)} and more").arg(n); }
    std::int64_t add_template(const QString& title, const QString& text)
    {
        sql(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                           "[Top logo alignment], [Bottom logo alignment]) values (?, ?, ?, ?, 0, 0)"),
            {title, rtf_of(text), documents::kNoLogo, documents::kNoLogo});
        return year().lastInsertKey();
    }
    // The window on its printing page with these templates and students chosen.
    std::unique_ptr<frmCVPrints> printing(const QStringList& titles, const std::vector<std::int64_t>& kids)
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
        return w;
    }

    std::int64_t none = 0, three = 0, two = 0;
    std::vector<qint32> placements, courses, employers;
    std::vector<Drawn> drawn;
};

TEST_F(BatchTest, EachKindOfTemplateGivesItsCopies)
{
    const auto S = [](std::int64_t s) { return DocumentCopy{CopyKind::Student, qint32(s), 0, 0, 0}; };
    const auto P = [](std::int64_t s, qint32 p) { return DocumentCopy{CopyKind::Placement, qint32(s), p, 0, 0}; };
    const auto C = [](std::int64_t s, qint32 c) { return DocumentCopy{CopyKind::Course, qint32(s), 0, c, 0}; };
    struct Case {
        const char* what;
        QString text;
        std::vector<DocumentCopy> copies;
        int counted;
    };
    const std::vector<Case> cases{
        {"a letter", QStringLiteral("Dear parent"), {S(none), S(three), S(two)}, 3},
        {"200 and 300 alone", QStringLiteral("{cv.spec(200)} {cv.spec(300)}"), {S(none), S(three), S(two)}, 3},
        {"an employer field", field(104),
         {P(three, placements[0]), P(three, placements[1]), P(three, placements[2])}, 1},
        {"151 alone", QStringLiteral("{cv.spec(151)}"),
         {P(three, placements[0]), P(three, placements[1]), P(three, placements[2])}, 1},
        {"placement and course fields", field(104) + field(202),
         {P(three, placements[0]), P(three, placements[1]), P(three, placements[2])}, 1},
        {"course fields only", field(202), {C(two, courses[1]), C(two, courses[0])}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const documents::Copies got = documents::template_copies(
            year(), rtf_of(c.text), Recipients::Students, {qint32(none), qint32(three), qint32(two)});
        EXPECT_EQ(got.copies, c.copies);
        EXPECT_EQ(got.iDocsprinted, c.counted);
    }
    const auto E = [](qint32 e) { return DocumentCopy{CopyKind::Employer, 0, 0, 0, e}; };
    EXPECT_EQ(documents::template_copies(year(), rtf_of(field(104)), Recipients::AllEmployers, {}).copies,
              (std::vector<DocumentCopy>{E(employers[0]), E(employers[1]), E(employers[2])}));
    EXPECT_EQ(documents::template_copies(year(), rtf_of(field(104)), Recipients::CurrentEmployers, {}).copies,
              (std::vector<DocumentCopy>{E(employers[0]), E(employers[2])}));
}

TEST_F(BatchTest, TwoTemplatesForThreeStudentsGiveSixCopiesEachOnItsOwnPage)
{
    add_template(QStringLiteral("B letter"), QStringLiteral("Second"));
    add_template(QStringLiteral("A letter"), QStringLiteral("First"));
    auto w = printing({QStringLiteral("A letter"), QStringLiteral("B letter")}, {none, three, two});
    // A landscape list before does not turn the documents.
    w->vsp1.setOrientation(print::orLandscape);
    w->templates->cmdGeneratedocs_Click();
    ASSERT_EQ(drawn.size(), 6u);
    const std::vector<std::int64_t> order{none, three, two, none, three, two};
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].title, i < 3 ? QStringLiteral("A letter") : QStringLiteral("B letter"));
        EXPECT_EQ(drawn[i].copy.student, order[i]);
        EXPECT_EQ(drawn[i].page, int(i) + 1);
    }
    EXPECT_EQ(w->vsp1.PageCount(), 6);
    EXPECT_EQ(w->vsp1.Orientation(), print::orPortrait);
    EXPECT_EQ(w->vsp1.MarginTop(), 800);
    EXPECT_EQ(w->vsp1.MarginLeft(), 900);
    EXPECT_EQ(w->current_page(), 6);
    EXPECT_TRUE(said().isEmpty());
}

TEST_F(BatchTest, EmployerCopiesFollowTheTableAndEndWithNoEmployerSet)
{
    add_template(QStringLiteral("Thanks"), field(114));
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        drawn.clear();
        auto w = printing({QStringLiteral("Thanks")}, {three});
        w->templates->Option1[size_t(option)]->setChecked(true);
        w->templates->cmdGeneratedocs_Click();
        std::vector<qint32> got, during;
        for (const Drawn& d : drawn) {
            got.push_back(d.copy.employer);
            during.push_back(d.employerDuringCopy);
        }
        const std::vector<qint32> expected =
            option == 0 ? employers : std::vector<qint32>{employers[0], employers[2]};
        EXPECT_EQ(got, expected);
        EXPECT_EQ(during, expected) << "each copy merges for its own employer";
        EXPECT_EQ(basCV::lMergeemployer, 0);
    }
}

TEST_F(BatchTest, ARunWithNothingToPrintSaysSo)
{
    add_template(QStringLiteral("Placement letter"), field(104));
    add_template(QStringLiteral("Letter"), QStringLiteral("Dear parent"));
    sql(QStringLiteral("Update [Employers] set [Current] = 0"));
    const QString nothing =
        QStringLiteral("No students had placments or courses to cause their documents to be printed.");
    struct Case {
        const char* what;
        QStringList titles;
        std::vector<std::int64_t> students;
        int employers;   // -1 students, 1 current employers
        bool standardForm;
    };
    const std::vector<Case> cases{
        {"no template chosen", {}, {none, three}, -1, false},
        {"no student chosen", {QStringLiteral("Letter")}, {}, -1, false},
        {"only students without placements", {QStringLiteral("Placement letter")}, {none, two}, -1, false},
        {"no current employer", {QStringLiteral("Letter")}, {}, 1, false},
        {"a standard form chosen", {QStringLiteral("Letter")}, {none}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawn.clear();
        auto w = printing(c.titles, c.students);
        if (c.employers == 1)
            w->templates->Option1[1]->setChecked(true);
        if (c.standardForm)
            w->templates->lstOthers->item(0)->setSelected(true);
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        w->templates->cmdGeneratedocs_Click();
        EXPECT_EQ(said(), QStringList{nothing});
        EXPECT_TRUE(drawn.empty());
        EXPECT_EQ(w->vsp1.PageCount(), 0);
    }
}

TEST_F(BatchTest, TheDesignPagesTemplateIsLeftAsTheUserHadIt)
{
    add_template(QStringLiteral("Letter"), QStringLiteral("Dear parent"));
    const std::int64_t gone = add_template(QStringLiteral("Gone letter"), QStringLiteral("x"));
    auto w = printing({QStringLiteral("Letter"), QStringLiteral("Gone letter")}, {none, two});
    documents::TemplateDesign& d = *w->templates;
    d.txtDocname->setText(QStringLiteral("Unsaved draft"));
    w->RichTextBox1->setPlainText(QStringLiteral("Half written"));
    d.txtLogo[0]->setText(QStringLiteral("crest.jpg"));
    d.set_logo_alignment(1, 0);
    d.set_logo_alignment(0, 2);
    const auto before = d.current();
    const auto mark = ui::back_colour(d.cmdSavedoc);
    sql(QStringLiteral("Delete from [Documents] where [ID] = ?"), {gone});
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    d.cmdGeneratedocs_Click();
    const auto after = d.current();
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.rtf, before.rtf);
    EXPECT_EQ(after.logos, before.logos);
    EXPECT_EQ(after.alignments, before.alignments);
    EXPECT_EQ(ui::back_colour(d.cmdSavedoc), mark);
    ASSERT_EQ(drawn.size(), 2u) << "the template still stored prints";
    EXPECT_EQ(said(), QStringList{QStringLiteral("These documents are no longer stored and were not printed:\r"
                                                 "Gone letter")});
    EXPECT_EQ(d.cmdAllstudents[0]->text(), QStringLiteral("Select all students"));
}

}  // namespace

namespace {

// The batch as the program composes it, read back from the PDF it saves.
class ComposedBatchTest : public BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        documents::set_copy_composer(nullptr);
    }
    QStringList page_texts(const print::Document& doc)
    {
        const QString pdf = path(QStringLiteral("batch.pdf"));
        QString error;
        EXPECT_TRUE(print::save_pdf(doc, pdf, &error)) << error.toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(20000));
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        for (QString& page : pages)
            page = page.simplified();
        return pages;
    }
};

TEST_F(ComposedBatchTest, TwoTemplatesForThreeStudentsPrintSixCopiesInOrder)
{
    add_template(QStringLiteral("A letter"), QStringLiteral("First letter for {cv.spec(2)}"));
    add_template(QStringLiteral("B letter"), QStringLiteral("Second letter for {cv.spec(2)}"));
    auto w = printing({QStringLiteral("A letter"), QStringLiteral("B letter")}, {none, three, two});
    w->templates->cmdGeneratedocs_Click();
    const QStringList pages = page_texts(w->vsp1);
    ASSERT_EQ(pages.size(), 6);
    const QStringList names{QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cai")};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].startsWith(i < 3 ? QStringLiteral("First letter for") : QStringLiteral("Second letter for")))
            << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(names[i % 3])) << pages[i].toStdString();
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
