// Batch printing of stored templates: which copies each template gives and in
// which order, what the run_reader tells the user, and that the design page's
// template is left as the user had it. Each copy is drawn by a recording
// stand-in, so that the copies made are read straight from it.
#include "documents/batch_documents.h"

#include "documents/template_design.h"
#include "lists/prints_fixture.h"
#include "platform/print/preview.h"
#include "platform/richtext/richtext.h"
#include "support/lock_holder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QTextDocument>
#include <optional>
#include <set>

using documents::CopyKind;
using documents::DocumentCopy;
using documents::Recipients;

namespace {

struct BatchDrawn {
    QString title;
    DocumentCopy copy;
    std::int64_t employerDuringCopy = 0;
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
            placements.push_back(qint64(year().lastInsertKey()));
        }
        for (const char* name : {"Hospitality", "Automotive"}) {
            sql(QStringLiteral("Insert into [Courses] ([Course]) values (?)"), {QString::fromLatin1(name)});
            courses.push_back(qint64(year().lastInsertKey()));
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
            employers.push_back(qint64(year().lastInsertKey()));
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
    std::vector<qint64> placements, courses, employers;
    std::vector<BatchDrawn> drawn;
};

TEST_F(BatchTest, EachKindOfTemplateGivesItsCopies)
{
    const auto S = [](std::int64_t s) { return DocumentCopy{CopyKind::Student, qint64(s), 0, 0, 0}; };
    const auto P = [](std::int64_t s, qint64 p) { return DocumentCopy{CopyKind::Placement, qint64(s), p, 0, 0}; };
    const auto C = [](std::int64_t s, qint64 c) { return DocumentCopy{CopyKind::Course, qint64(s), 0, c, 0}; };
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
            year(), rtf_of(c.text), Recipients::Students, {qint64(none), qint64(three), qint64(two)});
        EXPECT_EQ(got.copies, c.copies);
        EXPECT_EQ(got.iDocsprinted, c.counted);
    }
    const auto E = [](qint64 e) { return DocumentCopy{CopyKind::Employer, 0, 0, 0, e}; };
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
        std::vector<qint64> got, during;
        for (const BatchDrawn& d : drawn) {
            got.push_back(d.copy.employer);
            during.push_back(d.employerDuringCopy);
        }
        const std::vector<qint64> expected =
            option == 0 ? employers : std::vector<qint64>{employers[0], employers[2]};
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

// A batch tells its progress before each copy, and a cancel there keeps the
// copies composed and composes no more.
TEST_F(BatchTest, ABatchShowsItsProgressAndStopsWhenCancelled)
{
    add_template(QStringLiteral("A letter"), QStringLiteral("First"));
    add_template(QStringLiteral("B letter"), QStringLiteral("Second"));
    std::vector<std::int64_t> ids;
    for (const QString& t : {QStringLiteral("A letter"), QStringLiteral("B letter")}) {
        auto rs = year().openRecordset(QStringLiteral("Select [ID] from [Documents] where [Title] = ?"), {t});
        ids.push_back(rs->field(0).toLong());
    }
    QStringList told;
    print::Document doc;
    bool started = false;
    const documents::BatchResult done = documents::print_templates(
        doc, started, year(), ids, Recipients::Students, {qint64(none), qint64(three), qint64(two)},
        [&](const QString& title, int copy, int copies) {
            told << QStringLiteral("%1 %2/%3").arg(title).arg(copy).arg(copies);
            return told.size() < 5;   // cancelled before the fifth copy
        });
    EXPECT_EQ(told, (QStringList{"A letter 1/3", "A letter 2/3", "A letter 3/3", "B letter 1/3", "B letter 2/3"}));
    EXPECT_TRUE(done.cancelled);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn.back().title, QStringLiteral("B letter"));
    EXPECT_EQ(doc.PageCount(), 4);
    EXPECT_EQ(documents::batch_note(done), QStringLiteral("4 of 6 copies; the batch was cancelled"));

    // The window shows the progress while the copies are composed.
    QStringList shown;
    auto w = printing({QStringLiteral("A letter")}, {none, three});
    documents::set_copy_composer([&](print::Document& d, const documents::StoredTemplate&, const DocumentCopy&) {
        d.NewPage();
        const auto* bar = w->findChild<QProgressDialog*>(QStringLiteral("prgDocuments"));
        shown << (bar ? bar->labelText() : QStringLiteral("no progress shown"));
    });
    w->templates->cmdGeneratedocs_Click();
    EXPECT_EQ(shown, (QStringList{"Printing A letter: document 1 of 2", "Printing A letter: document 2 of 2"}));
    EXPECT_EQ(w->findChild<QProgressDialog*>(QStringLiteral("prgDocuments")), nullptr) << "gone after the batch";
}

// A batch that cannot have the year file (missing, or held by another
// program and the wait cancelled): what tells the user comes with no
// progress window beside it, shown or even made (one made would come up over
// the report while it waits for its OK). A copy that fails half-way is
// reported with the batch's progress out of sight (the batch then goes on).
// No progress window is left once the batch is over.
TEST_F(BatchTest, NoProgressWindowBesideTheReportOrTheNotice)
{
    add_template(QStringLiteral("A letter"), QStringLiteral("First"));
    enum class Trouble { FileMissing, FileHeld, FailsHalfWay };
    for (Trouble trouble : {Trouble::FileMissing, Trouble::FileHeld, Trouble::FailsHalfWay}) {
        SCOPED_TRACE(trouble == Trouble::FileMissing ? "file missing"
                     : trouble == Trouble::FileHeld  ? "file held"
                                                     : "a copy fails half-way");
        drawn.clear();
        ui::script::clear_shown();
        auto w = printing({QStringLiteral("A letter")}, {none, three});
        QStringList beside;
        ui::script::watch([&](const ui::Shown& shown) {
            for (QProgressDialog* p : w->findChildren<QProgressDialog*>())
                if (p->isVisible() || trouble != Trouble::FailsHalfWay)
                    beside << shown.prompt.left(30) + QStringLiteral(": ") + p->objectName() +
                              (p->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" made"));
        });
        const QString aside = basCV::sDbpath + QStringLiteral(".aside");
        std::optional<testing_support::LockHolder> other;
        if (trouble == Trouble::FileMissing) {
            ASSERT_TRUE(QFile::rename(basCV::sDbpath, aside));
        } else if (trouble == Trouble::FileHeld) {
            other.emplace(basCV::sDbpath);
            ASSERT_TRUE(other->held);
            ui::script::cancel_wait();
        } else {
            documents::set_copy_composer([&](print::Document& doc, const documents::StoredTemplate& t,
                                             const DocumentCopy& c) {
                if (!drawn.empty())
                    throw db::Error(3021, QStringLiteral("No current record."));
                // The batch has lasted long enough for its progress to come up.
                if (auto* p = w->findChild<QProgressDialog*>(QStringLiteral("prgDocuments")))
                    p->show();
                doc.StartDoc();
                drawn.push_back({t.title, c, 0, doc.PageCount()});
            });
        }
        expect_error_report();
        w->templates->cmdGeneratedocs_Click();
        ui::script::watch(nullptr);
        if (trouble == Trouble::FileMissing)
            ASSERT_TRUE(QFile::rename(aside, basCV::sDbpath));
        other.reset();
        EXPECT_EQ(ui::script::pending(), 0) << "the report never came";
        EXPECT_EQ(said().size(), 1) << said().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(beside.isEmpty()) << beside.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(w->findChildren<QProgressDialog*>().isEmpty()) << "a progress window left after the report";
        EXPECT_EQ(drawn.size(), trouble == Trouble::FailsHalfWay ? 1u : 0u);
        EXPECT_FALSE(w->vsp1.isStarted());
    }
}

// The preview of a batch says what it holds: a cancelled batch keeps the
// copies composed and says how many of how many, which the next document on
// the preview forgets; a batch that composed nothing leaves no earlier pages
// to print.
TEST_F(BatchTest, ThePreviewOfACancelledOrFailedBatchSaysWhatItHolds)
{
    add_template(QStringLiteral("A letter"), QStringLiteral("First"));
    add_template(QStringLiteral("B letter"), QStringLiteral("Second"));
    struct Case {
        const char* what;
        int cancelAt;   // the copy after which Cancel is pressed; 0 never
        bool fails;     // every copy fails
        int pages;      // in the preview afterwards
        const char* note;
    };
    const Case cases[] = {
        {"cancelled after two copies", 2, false, 2, "2 of 6 copies; the batch was cancelled"},
        {"whole", 0, false, 6, ""},
        {"cancelled in the second template", 5, false, 5, "5 of 6 copies; the batch was cancelled"},
        {"failed", 0, true, 0, ""},
    };
    auto w = printing({QStringLiteral("A letter"), QStringLiteral("B letter")}, {none, three, two});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pages of a whole batch stand in the preview before each case.
        documents::set_copy_composer([](print::Document& d, const documents::StoredTemplate&, const DocumentCopy&) {
            d.NewPage();
        });
        w->templates->cmdGeneratedocs_Click();
        ASSERT_EQ(w->vsp1Preview->PageCount(), 6);
        ASSERT_EQ(w->lblBatch->text(), QString());

        int composed = 0;
        documents::set_copy_composer([&](print::Document& d, const documents::StoredTemplate&, const DocumentCopy&) {
            if (c.fails)
                throw db::Error(db::errGeneral, QStringLiteral("The copy could not be composed."));
            auto* bar = w->findChild<QProgressDialog*>(QStringLiteral("prgDocuments"));
            d.NewPage();
            if (++composed == c.cancelAt && bar)
                bar->cancel();
        });
        ui::script::clear_shown();
        if (c.fails)
            for (int i = 0; i < 2; ++i)
                expect_error_report();   // one for each template's run_reader
        w->templates->cmdGeneratedocs_Click();
        EXPECT_EQ(w->vsp1Preview->PageCount(), c.pages);
        EXPECT_EQ(w->lblBatch->text(), QString::fromUtf8(c.note));
        if (c.pages == 0)
            EXPECT_FALSE(w->vsp1.PrintDoc(0)) << "no earlier pages to print";
        // Any other document ended on the preview is not the batch.
        w->vsp1.StartDoc();
        w->vsp1.EndDoc();
        EXPECT_EQ(w->lblBatch->text(), QString());
    }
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

namespace {

QString run_reader(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct BatchWord {
    int page;
    QString text;
    double xMin, yMin, xMax, yMax;
};

// The words of a PDF with their pages and boxes (points from the top left).
std::vector<BatchWord> batch_pdf_words(const QString& pdf)
{
    std::vector<BatchWord> out;
    const QString html = run_reader(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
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

std::vector<BatchWord> on_page(const std::vector<BatchWord>& words, int page)
{
    std::vector<BatchWord> out;
    for (const BatchWord& w : words)
        if (w.page == page)
            out.push_back(w);
    return out;
}

// pdfimages -list: per image its page, width and height in pixels and its
// resolution (pixels an inch) across and down.
struct Image {
    int page, width, height, xppi, yppi;
};
std::vector<Image> pdf_images(const QString& pdf)
{
    std::vector<Image> out;
    const QStringList lines = run_reader(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 14)
            continue;
        out.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[12].toInt(), f[13].toInt()});
    }
    return out;
}

// The fonts of one page as pdffonts lists them.
QString page_fonts(const QString& pdf, int page)
{
    return run_reader(QStringLiteral("pdffonts"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf});
}

// The boxes of red on a page rendered at 72 dots an inch (a dot a point):
// the one in the page's upper half and the one in its lower half.
std::pair<QRect, QRect> red_boxes(const QString& pdf, int page, const QString& prefix)
{
    run_reader(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    const QImage image(prefix + QStringLiteral(".png"));
    EXPECT_FALSE(image.isNull());
    if (qEnvironmentVariableIsSet("CORVALE_KEEP_PICTURES"))
        image.save(qEnvironmentVariable("CORVALE_KEEP_PICTURES") + QLatin1Char('/') + QFileInfo(prefix).fileName() +
                   QStringLiteral(".png"));
    QRect upper, lower;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                (y < image.height() / 2 ? upper : lower) |= QRect(x, y, 1, 1);
        }
    return {upper, lower};
}

class ComposedPdfTest : public ComposedBatchTest {
protected:
    void SetUp() override
    {
        ComposedBatchTest::SetUp();
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(QColor(255, 0, 0));
        ASSERT_TRUE(logo.save(path(QStringLiteral("LOGO.JPG")), "JPG", 100));
    }
    std::int64_t add_designed(const QString& title, const QString& rtf, const QString& top = documents::kNoLogo,
                              int topAlign = 0, const QString& bottom = documents::kNoLogo, int bottomAlign = 0)
    {
        sql(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                           "[Top logo alignment], [Bottom logo alignment]) values (?, ?, ?, ?, ?, ?)"),
            {title, rtf, top, bottom, topAlign, bottomAlign});
        return year().lastInsertKey();
    }
    QString saved(const print::Document& doc, const QString& name)
    {
        const QString pdf = path(name);
        QString error;
        EXPECT_TRUE(print::save_pdf(doc, pdf, &error)) << error.toStdString();
        return pdf;
    }
    // Lines of text, from `boldFrom` on in bold, Arial 10.
    static QString lines_rtf(int count, int boldFrom = 0)
    {
        QTextDocument doc;
        QTextCursor cur(&doc);
        for (int i = 1; i <= count; ++i) {
            QTextCharFormat f;
            f.setFontFamilies({QStringLiteral("Arial")});
            f.setFontPointSize(10);
            f.setFontWeight(boldFrom > 0 && i >= boldFrom ? QFont::Bold : QFont::Normal);
            if (i > 1)
                cur.insertBlock();
            cur.insertText(QStringLiteral("Line%1 of the letter").arg(i), f);
        }
        return richtext::write_rtf(&doc);
    }
};

// A part longer than a page goes on at the top margin of the next, bold
// where the text is bold; two page breaks in a row leave a page empty.
TEST_F(ComposedPdfTest, LongPartsAndPageBreaks)
{
    add_designed(QStringLiteral("A long letter"), lines_rtf(100, 60));
    add_designed(QStringLiteral("B breaks"), rtf_of(QStringLiteral("Before{Page---Break}{Page---Break}After")));
    auto w = printing({QStringLiteral("A long letter"), QStringLiteral("B breaks")}, {two});
    w->templates->cmdGeneratedocs_Click();
    const QString pdf = saved(w->vsp1, QStringLiteral("long.pdf"));
    const auto words = batch_pdf_words(pdf);
    // The long letter: pages 1 and 2; the breaks: pages 3 to 5.
    ASSERT_EQ(w->vsp1.PageCount(), 5);
    const auto page2 = on_page(words, 2);
    ASSERT_FALSE(page2.empty());
    EXPECT_NEAR(page2.front().yMin, 800 / 20.0, 2.5) << page2.front().text.toStdString();
    const auto page1 = on_page(words, 1);
    ASSERT_FALSE(page1.empty());
    EXPECT_LE(page1.back().yMax, (16838 - 800) / 20.0);
    // The first word of page 2 follows the last of page 1.
    const int last = page1.back().text == QStringLiteral("letter") ? page1[page1.size() - 4].text.mid(4).toInt() : 0;
    EXPECT_EQ(page2.front().text, QStringLiteral("Line%1").arg(last + 1));
    // The bold run_reader begins on page 1 and stays bold on page 2: every font
    // there is bold.
    EXPECT_TRUE(page_fonts(pdf, 1).contains(QStringLiteral("Bold")));
    const QStringList fonts2 = page_fonts(pdf, 2).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts2.isEmpty());
    for (const QString& font : fonts2)
        EXPECT_TRUE(font.contains(QStringLiteral("Bold"))) << font.toStdString();
    EXPECT_TRUE(on_page(words, 4).empty()) << "two breaks leave an empty page";
    ASSERT_FALSE(on_page(words, 3).empty());
    ASSERT_FALSE(on_page(words, 5).empty());
    EXPECT_EQ(on_page(words, 3).front().text, QStringLiteral("Before"));
    EXPECT_EQ(on_page(words, 5).front().text, QStringLiteral("After"));
    EXPECT_NEAR(on_page(words, 5).front().yMin, 800 / 20.0, 2.5);
}

// The resident memory's high-water mark, in kB, and its reset (Linux).
long peak_rss_kb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}
bool reset_peak_rss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A template of 5,000 empty paragraphs printed for three students: each copy
// is laid out once and its pages share that layout, so the memory the batch
// takes stays small and grows with the text, not with pages x text.
TEST_F(ComposedPdfTest, AVeryLongTemplateIsLaidOutOncePerCopy)
{
    add_designed(QStringLiteral("Long"),
                 rtf_of(QStringLiteral("Top of {cv.spec(2)}") + QString(5000, QLatin1Char('\n')) +
                        QStringLiteral("End of {cv.spec(2)}")));
    auto w = printing({QStringLiteral("Long")}, {none, three, two});
    if (!reset_peak_rss())
        GTEST_SKIP() << "the peak of resident memory cannot be reset here";
    const long before = peak_rss_kb();
    w->templates->cmdGeneratedocs_Click();
    const QString pdf = saved(w->vsp1, QStringLiteral("long.pdf"));
    const long grown = peak_rss_kb() - before;
    EXPECT_LT(grown, 150 * 1024) << "kB taken by the batch and its PDF";

    // Every page of a copy draws from that copy's one layout.
    std::set<const QTextDocument*> layouts;
    for (const print::Page& page : w->vsp1.pages())
        for (const print::Op& op : page.ops)
            if (const auto* rt = std::get_if<print::RichTextOp>(&op))
                layouts.insert(rt->doc.get());
    EXPECT_EQ(layouts.size(), 3u);

    // The copies as a reader finds them: each starts on a page of its own
    // and ends on its last.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), w->vsp1.PageCount());
    ASSERT_EQ(pages.size() % 3, 0);
    const int each = int(pages.size()) / 3;
    EXPECT_GT(each, 50);
    const QStringList names{QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cai")};
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_EQ(pages[copy * each].simplified(), QStringLiteral("Top of ") + names[copy]);
        EXPECT_EQ(pages[copy * each + each - 1].simplified(), QStringLiteral("End of ") + names[copy]);
    }
}

// The logo of 200 x 100 pixels stands 150 x 75 points; the text starts 5
// points below the top logo (beside it when it is right-aligned); a logo
// aligned right ends 40 points from the paper's edge whatever the right
// margin; the bottom logo stands on the bottom margin's line; each copy
// carries its logos on its first page only.
TEST_F(ComposedPdfTest, LogosStandWhereTheCopiesPutThem)
{
    const double pageWidth = 11906 / 20.0;
    // Alignment 0 with a file named: the batch places it at the left.
    add_designed(QStringLiteral("A logo letter"), lines_rtf(80), QStringLiteral("LOGO.JPG"), 0,
                 QStringLiteral("LOGO.JPG"), 3);
    add_designed(QStringLiteral("B right letter"), rtf_of(QStringLiteral("Beside the logo")),
                 QStringLiteral("LOGO.JPG"), 3);
    auto w = printing({QStringLiteral("A logo letter"), QStringLiteral("B right letter")}, {none, two});
    w->templates->cmdGeneratedocs_Click();
    EXPECT_TRUE(said().isEmpty()) << said().join(QLatin1Char('/')).toStdString();
    // Two pages for each copy of the first letter, one for the second.
    ASSERT_EQ(w->vsp1.PageCount(), 6);
    const QString pdf = saved(w->vsp1, QStringLiteral("logos.pdf"));
    std::vector<int> pages;
    for (const Image& i : pdf_images(pdf)) {
        pages.push_back(i.page);
        EXPECT_EQ(i.width, 200);
        EXPECT_EQ(i.height, 100);
        EXPECT_EQ(i.xppi, 96) << "150 points across";
        EXPECT_EQ(i.yppi, 96) << "75 points down";
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 1, 3, 3, 5, 6}));

    const auto words = batch_pdf_words(pdf);
    const auto [top, bottom] = red_boxes(pdf, 1, path(QStringLiteral("logos1")));
    EXPECT_NEAR(top.left(), 900 / 20.0, 1.5);
    EXPECT_NEAR(top.top(), 900 / 20.0, 1.5);
    EXPECT_NEAR(top.width(), 150, 1.5);
    EXPECT_NEAR(top.height(), 75, 1.5);
    EXPECT_NEAR(on_page(words, 1).front().yMin, 900 / 20.0 + 75 + 5, 2.5);
    EXPECT_NEAR(bottom.right() + 1, pageWidth - 40, 1.5);
    EXPECT_NEAR(bottom.bottom() + 1, (16838 - 800) / 20.0, 1.5);
    EXPECT_NEAR(bottom.height(), 75, 1.5);
    // Right-aligned at the top: the text starts at the top margin beside it.
    const auto [right, none5] = red_boxes(pdf, 5, path(QStringLiteral("logos5")));
    EXPECT_TRUE(none5.isNull());
    EXPECT_NEAR(right.right() + 1, pageWidth - 40, 1.5);
    EXPECT_NEAR(on_page(words, 5).front().yMin, 800 / 20.0, 2.5);

    // The design page's merge with a right margin of 1440: the logo still
    // ends 40 points from the edge, and the text starts below it.
    documents::TemplateDesign& d = *w->templates;
    w->RichTextBox1->setPlainText(QStringLiteral("Below the logo"));
    d.txtLogo[0]->setText(QStringLiteral("LOGO.JPG"));
    d.set_logo_alignment(0, 3);
    w->start_report();
    w->vsp1.setMarginRight(1440);
    d.Generatedoc(qint64(two), 0, 0);
    w->vsp1.EndDoc();
    const QString single = saved(w->vsp1, QStringLiteral("single.pdf"));
    const auto [logo, nothing] = red_boxes(single, 1, path(QStringLiteral("single1")));
    EXPECT_TRUE(nothing.isNull());
    EXPECT_NEAR(logo.right() + 1, pageWidth - 40, 1.5);
    EXPECT_NEAR(logo.top(), (1440 + 100) / 20.0, 1.5);
    const auto singleWords = batch_pdf_words(single);
    ASSERT_FALSE(singleWords.empty());
    EXPECT_NEAR(singleWords.front().yMin, (1440 + 100) / 20.0 + 75 + 5, 2.5);
    EXPECT_NEAR(singleWords.front().xMin, 800 / 20.0, 1.5);
}

// A photograph that is missing, or no picture, is left out of its copies
// and named once at the end; the students after it still get theirs. The
// design page's template is not touched by the run_reader.
TEST_F(ComposedPdfTest, AMissingPhotographIsLeftOutAndToldOnce)
{
    const QString good = path(QStringLiteral("ana.png"));
    QImage face(120, 150, QImage::Format_RGB32);
    face.fill(Qt::darkYellow);
    ASSERT_TRUE(face.save(good));
    const QString missing = path(QStringLiteral("photos/ben.png"));
    const QString noPicture = path(QStringLiteral("cai.png"));
    QFile f(noPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no picture here");
    f.close();
    for (const auto& [student, file] : {std::pair{none, good}, std::pair{three, missing}, std::pair{two, noPicture}})
        sql(QStringLiteral("Update [Students] set [Photograph] = ? where [ID] = ?"), {file, student});
    add_designed(QStringLiteral("A photo letter"), rtf_of(QStringLiteral("{cv.spec(81)}Photo of {cv.spec(2)}")));
    add_designed(QStringLiteral("B photo card"), rtf_of(QStringLiteral("{cv.spec(83)}Card of {cv.spec(2)}")));
    auto w = printing({QStringLiteral("A photo letter"), QStringLiteral("B photo card")}, {none, three, two});
    documents::TemplateDesign& d = *w->templates;
    d.txtDocname->setText(QStringLiteral("Unsaved draft"));
    w->RichTextBox1->setPlainText(QStringLiteral("Half written"));
    d.txtLogo[1]->setText(QStringLiteral("crest.jpg"));
    d.set_logo_alignment(1, 2);
    const auto before = d.current();
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    d.cmdGeneratedocs_Click();
    EXPECT_EQ(said(), QStringList{QStringLiteral("These photographs could not be found or read and were left out:\r") +
                                  missing + QLatin1Char('\r') + noPicture});
    const QStringList pages = page_texts(w->vsp1);
    ASSERT_EQ(pages.size(), 6);
    const QStringList names{QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cai")};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].startsWith(i < 3 ? QStringLiteral("Photo of") : QStringLiteral("Card of")));
        EXPECT_TRUE(pages[i].contains(names[i % 3]));
    }
    std::vector<int> withPictures;
    for (const Image& i : pdf_images(path(QStringLiteral("batch.pdf"))))
        withPictures.push_back(i.page);
    EXPECT_EQ(withPictures, (std::vector<int>{1, 4}));
    const auto after = d.current();
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.rtf, before.rtf);
    EXPECT_EQ(after.logos, before.logos);
    EXPECT_EQ(after.alignments, before.alignments);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A logo whose file is not in the program folder is told for every copy
// that draws it, as the copy is composed; the copies are printed without it
// and with the logo that is there.
TEST_F(ComposedPdfTest, AMissingLogoIsToldForEveryCopy)
{
    add_designed(QStringLiteral("A letter"), rtf_of(QStringLiteral("Letter for {cv.spec(2)}")),
                 QStringLiteral("crest.png"), 1, QStringLiteral("LOGO.JPG"), 1);
    add_designed(QStringLiteral("B card"), rtf_of(QStringLiteral("Card for {cv.spec(2)}")), QStringLiteral("crest.png"),
                 2, QStringLiteral("foot.png"), 1);
    auto w = printing({QStringLiteral("A letter"), QStringLiteral("B card")}, {none, three, two});
    ui::script::clear_shown();
    for (int i = 0; i < 9; ++i)
        ui::script::answer(ui::vbOK);
    w->templates->cmdGeneratedocs_Click();
    const QString top = QStringLiteral("Top logo not found"), bottom = QStringLiteral("Bottom logo not found");
    // Three copies of the letter, then three of the card.
    EXPECT_EQ(said(), (QStringList{top, top, top, top, bottom, top, bottom, top, bottom}));
    const QStringList pages = page_texts(w->vsp1);
    ASSERT_EQ(pages.size(), 6);
    std::vector<int> withPictures;
    for (const Image& i : pdf_images(path(QStringLiteral("batch.pdf"))))
        withPictures.push_back(i.page);
    EXPECT_EQ(withPictures, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Employer copies follow the table, each merged for its employer, portrait
// after a landscape list; the office box and the headings are drawn, the
// student's blocks are not.
TEST_F(ComposedPdfTest, EmployerCopiesInTableOrder)
{
    add_designed(QStringLiteral("Thanks"),
                 rtf_of(QStringLiteral("Thank you {cv.spec(104)}\n{cv.spec(407)}{cv.spec(99)}{cv.spec(408)}End")));
    auto w = printing({QStringLiteral("Thanks")}, {});
    w->templates->Option1[0]->setChecked(true);
    w->vsp1.setOrientation(print::orLandscape);
    w->templates->cmdGeneratedocs_Click();
    const QStringList pages = page_texts(w->vsp1);
    ASSERT_EQ(pages.size(), 3);
    const QStringList employersInOrder{QStringLiteral("Zeta Motors"), QStringLiteral("Alpha Cafe"),
                                       QStringLiteral("Mid Farm")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].startsWith(QStringLiteral("Thank you ") + employersInOrder[i])) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("PERSONAL DETAILS")));
        EXPECT_FALSE(pages[i].contains(QStringLiteral("Credits"))) << "no standards list";
        EXPECT_TRUE(pages[i].endsWith(QStringLiteral("End")));
    }
    const QString info = run_reader(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                         QStringLiteral("3"), path(QStringLiteral("batch.pdf"))});
    EXPECT_EQ(info.count(QStringLiteral("size:  595 x 842 pts (A4)")), 3) << info.toStdString();
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
