// The individual student forms: which forms each chosen student gets, on
// which pages, read back from the PDF the preview saves.
#include "documents/individual_forms.h"

#include "documents/student_printing.h"
#include "lists/prints_fixture.h"
#include "platform/print/preview.h"
#include "support/caption_fit.h"
#include "support/pdf_overlap.h"

#include <QProcess>
#include <QTest>
#include <QRegularExpression>
#include <cmath>
#include <functional>

using documents::IndividualForms;

namespace {

// Judges the forms by what is on the paper: the window's print surface vsp1 is saved as a PDF and
// read back, which needs the pdftotext and pdfinfo programs. A test adds students, opens a window,
// selects students and ticks forms, and only then generates, since the forms are made from what is
// selected at that moment.
class IndividualFormsTest : public lists_testing::PrintsTest {
protected:
    // The text of each page of the document, through pdftotext.
    QStringList page_texts(const print::Document& doc)
    {
        // One fixed name, so each call replaces the file of the call before. The landscape test
        // reads this same file again with pdfinfo.
        const QString pdf = path(QStringLiteral("forms.pdf"));
        QString error;
        EXPECT_TRUE(print::save_pdf(doc, pdf, &error)) << error.toStdString();
        QProcess p;
        // "-layout" keeps the words of a printed line together, which the heading patterns in
        // forms_of rely on; the last "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(20000));
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        // pdftotext ends each page with a form feed, so the split leaves one empty piece at the
        // end. Only that one is dropped, and a blank last page still counts: "a\f\f" splits into
        // three pieces and leaves two pages.
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    // Each page as the forms it shows, in order: S personal summary, C costs,
    // A achievements, R results form; with the student's first name.
    static QStringList forms_of(const QStringList& pages)
    {
        QStringList out;
        for (const QString& page : pages) {
            QString f;
            // Group 1 is the kind of summary, group 2 the second word after "for", and group 3 the
            // results form's title, which carries no name. "Corvale Costs Summary for Aho Ana"
            // gives "CA". Students whose two names share an initial, like those used here, give
            // the same letter whichever name comes first.
            static const QRegularExpression heads(
                QStringLiteral("Corvale (summary|Costs Summary|Achievements summary) for \\S+ (\\S+)|"
                               "(Corvale Unit Results)"));
            for (auto m = heads.globalMatch(page); m.hasNext();) {
                const auto h = m.next();
                // A group that took no part in the match comes back empty, so a filled group 3
                // marks the results form. For the others toUpper turns the lower-case "summary"
                // into S.
                if (!h.captured(3).isEmpty())
                    f += QStringLiteral("R");
                else
                    f += h.captured(1).left(1).toUpper() + h.captured(2).left(1);
            }
            out << f;
        }
        return out;
    }
    static void choose(frmCVPrints& w, std::initializer_list<int> students)
    {
        // The list is filled first, as the numbers passed in are rows of it, in family-name order,
        // and not keys of the database.
        w.list_students();
        for (int i : students)
            w.lstStudents[1]->item(i)->setSelected(true);
    }
};

TEST_F(IndividualFormsTest, EachStudentsFormsBeginOnTheirOwnPagesOrShareOneWhenCombined)
{
    // Listed by family name: Aho (Ana) first, then Brown (Ben).
    add_student(QStringLiteral("Brown"), QStringLiteral("Ben"), 12);
    add_student(QStringLiteral("Aho"), QStringLiteral("Ana"), 13);
    struct Case {
        const char* what;
        std::vector<int> forms;
        bool combined;
        QStringList pages;
    };
    // Each string is one page, with two letters for a summary: its kind, then the student's
    // initial. Combining puts one student's summaries on a single page, but the results form keeps
    // a page of its own even then, so "results after summaries" has four pages and not two.
    const std::vector<Case> cases{
        {"apart", {0, 1, 2}, false,
         {QStringLiteral("SA"), QStringLiteral("CA"), QStringLiteral("AA"), QStringLiteral("SB"), QStringLiteral("CB"),
          QStringLiteral("AB")}},
        {"combined", {0, 1, 2}, true, {QStringLiteral("SACAAA"), QStringLiteral("SBCBAB")}},
        {"combined without the first", {1, 2}, true, {QStringLiteral("CAAA"), QStringLiteral("CBAB")}},
        {"results after summaries", {1, 3}, true,
         {QStringLiteral("CA"), QStringLiteral("R"), QStringLiteral("CB"), QStringLiteral("R")}},
        {"results alone", {3}, false, {QStringLiteral("R"), QStringLiteral("R")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so that neither ticks nor printed pages carry over from the
        // one before.
        auto w = open_window();
        IndividualForms& f = *w->forms;
        choose(*w, {0, 1});
        for (int i : c.forms)
            f.chkIndividuals[size_t(i)]->setChecked(true);
        f.chkCombined->setChecked(c.combined);
        f.cmdGenerate_individuals_Click();
        EXPECT_EQ(w->current_page(), 6);
        EXPECT_EQ(w->cmdEmail->text(), QStringLiteral("Save all as a pdf file"));
        EXPECT_TRUE(w->lstStudents[1]->selectedItems().isEmpty()) << "each student is de-selected once printed";
        EXPECT_EQ(forms_of(page_texts(w->vsp1)), c.pages);
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(IndividualFormsTest, AfterALandscapeListTheFormsArePortraitWithTheReportMargins)
{
    add_student(QStringLiteral("Aho"), QStringLiteral("Ana"), 13);
    auto w = open_window();
    // A landscape list leaves the surface landscape with its own margins.
    lists::start_report(*w);
    w->vsp1.setOrientation(print::orLandscape);
    // 300 is far from the 1440 expected after generating, so a margin left over from the list
    // would show.
    w->vsp1.setMarginTop(300);
    w->vsp1.setMarginBottom(300);
    w->vsp1.StartDoc();
    w->vsp1.Text(QStringLiteral("A wide list"));
    w->vsp1.EndDoc();

    IndividualForms& f = *w->forms;
    choose(*w, {0});
    // Ticked in reverse, form 3 before form 1, while the results form is expected on the second
    // page: the pages follow the order of the boxes and not that of the ticks.
    f.chkIndividuals[3]->setChecked(true);
    f.chkIndividuals[1]->setChecked(true);
    f.cmdGenerate_individuals_Click();
    EXPECT_EQ(w->vsp1.Orientation(), print::orPortrait);
    EXPECT_EQ(w->vsp1.MarginTop(), 1440);
    EXPECT_EQ(w->vsp1.MarginLeft(), 900);
    EXPECT_EQ(w->vsp1.MarginRight(), 900);
    const QStringList pages = page_texts(w->vsp1);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Corvale Unit Results")));

    // Reads the file page_texts has just saved, so it has to come after that call.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path(QStringLiteral("forms.pdf"))});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(out);
    ASSERT_TRUE(size.hasMatch()) << out.toStdString();
    // Width comes first: A4 upright is about 595 x 842 points and passes, on its side 842 x 595
    // and fails.
    EXPECT_LT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "portrait";
}

// The results form draws its title banner where a page header would go: the
// header a summary sets, or the one a list left, stays off its page.
TEST_F(IndividualFormsTest, TheResultsFormCarriesNoHeaderOrFooterLeftOnTheSurface)
{
    add_student(QStringLiteral("Aho"), QStringLiteral("Ana"), 13);
    add_student(QStringLiteral("Brown"), QStringLiteral("Ben"), 12);
    // The two dates are written differently, which tells whose text is on a page: for 15 March
    // 2026 a summary has "Date 15/03/2026" and the list's footer "15 Mar, 2026".
    const QString dated = QStringLiteral("Date ") + basCV::today().toString(QStringLiteral("dd/MM/yyyy"));
    const QString listFooter = basCV::english_date(basCV::today(), QStringLiteral("dd MMM, yyyy"));
    struct Case {
        const char* what;
        std::vector<int> forms;
        QStringList pages;
    };
    const std::vector<Case> cases{
        {"results alone after a list", {3}, {QStringLiteral("R"), QStringLiteral("R")}},
        {"results after summaries", {1, 3},
         {QStringLiteral("CA"), QStringLiteral("R"), QStringLiteral("CB"), QStringLiteral("R")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = open_window();
        w->resize(1366, 700);
        w->show();
        lists::start_report(*w);
        // Puts a title and a footer on the surface, which stay set after EndDoc; this is the state
        // the forms must not take over.
        lists::start_list_document(*w, print::orPortrait, QStringLiteral("Zebra list title"));
        w->vsp1.Text(QStringLiteral("A list"));
        w->vsp1.EndDoc();

        // choose() isn't used in this test, so this call has to leave the student list filled: its
        // first two rows are clicked next.
        w->cmdKids_Click();
        IndividualForms& f = *w->forms;
        QListWidget* students = w->lstStudents[1];
        QTest::mouseClick(students->viewport(), Qt::LeftButton, {}, students->visualItemRect(students->item(0)).center());
        // A plain click would drop the first student; with Control held the second is added to the
        // selection. visualItemRect gives viewport coordinates, so the clicks go to the viewport
        // and not to the list itself.
        QTest::mouseClick(students->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          students->visualItemRect(students->item(1)).center());
        for (int i : c.forms)   // on the box itself
            QTest::mouseClick(f.chkIndividuals[size_t(i)], Qt::LeftButton, {},
                              QPoint(8, f.chkIndividuals[size_t(i)]->height() / 2));
        QTest::mouseClick(f.cmdGenerate_individuals, Qt::LeftButton);

        const QStringList pages = page_texts(w->vsp1);
        // Has to stop the test on a difference, as the loop below uses the page number as an index
        // into c.pages.
        ASSERT_EQ(forms_of(pages), c.pages);
        for (int i = 0; i < pages.size(); ++i) {
            const bool results = c.pages[i] == QStringLiteral("R");
            // Checked both ways: the summaries must show the dated header, so its absence from a
            // results page can't come from its never being printed at all.
            EXPECT_EQ(pages[i].contains(dated), !results) << "page " << i + 1;
            EXPECT_FALSE(pages[i].contains(QStringLiteral("Zebra list title"))) << "page " << i + 1;
            EXPECT_FALSE(pages[i].contains(listFooter)) << "page " << i + 1;
        }
    }
}

TEST_F(IndividualFormsTest, NothingChosenStartsNoDocument)
{
    add_student(QStringLiteral("Aho"), QStringLiteral("Ana"), 13);
    // The first pass ticks a form with no student selected, the second selects a student with no
    // form ticked. Either half alone must print nothing.
    for (bool student : {false, true}) {
        auto w = open_window();
        IndividualForms& f = *w->forms;
        if (student)
            choose(*w, {0});
        else
            f.chkIndividuals[0]->setChecked(true);
        f.cmdGenerate_individuals_Click();
        // The window ends on page 6 here just as it does after a real print, so only this flag and
        // the page count tell that no document was begun.
        EXPECT_FALSE(w->bDocstarted);
        EXPECT_EQ(w->vsp1.PageCount(), 0);
        EXPECT_EQ(w->current_page(), 6);
    }
}

// The personal summary's right column ("End Date", "Duration", "Start
// Date"...) at 7000 twips never prints over a long left text: an iwi
// trust's registered name, a contact's full name, a provider's name wrap
// before it. Printed by the students window and by this page's batch alike,
// read back from the PDF.
TEST_F(IndividualFormsTest, ThePersonalSummarysRightColumnNeverPrintsOverTheLeftText)
{
    const QString trust = QStringLiteral("Ngāti Kahungunu Iwi Education Charitable Trust Limited");
    // Guards the length the test depends on: a shortened name might fit its column without
    // wrapping, and the test would then prove nothing.
    ASSERT_EQ(trust.size(), 54);
    // Each as long as its column holds, or nearly.
    const QString contact = QStringLiteral("Mereana Elizabeth Catherine Te Whārekāwakawa");
    const QString courseContact = QStringLiteral("Hēmi Te Whārekāwakawa-Houkamau");
    const QString provider = QStringLiteral("Te Whare Wānanga o Awanuiārangi Trades Academy Ltd");
    const QString area = QStringLiteral("Rental, Hiring and Real Estate Services");
    const std::int64_t st = add_student(QStringLiteral("Te Whārekāwakawa"), QStringLiteral("Mereana"), 12);
    // The employer's ID 57, and the course's ID 3 further down, are set outright so that the
    // placement and the student's course can refer to them.
    sql(QStringLiteral("Insert into [Employers] ([ID], [Employer], [Contact], [Address1], [Address2], [Phone], "
                       "[Cell phone]) values (57, ?, ?, 'PO Box 12', 'Main Road', '(09) 555 0123 x4567', "
                       "'021 555 0102')"),
        {trust, contact});
    sql(QStringLiteral("Insert into [Placements] ([Student ID], [Employer ID], [Title], [Area of Study], [Start date], "
                       "[End date], [Duration], [Pathway]) values (?, 57, 'Office', ?, '01/03/2016', '30/06/2016', "
                       "'12 weeks', 'Service Industries')"),
        {db::Value(st), area});
    sql(QStringLiteral("Insert into [Courses] ([ID], [Course], [Provider], [Contact], [Phone]) values (3, 'First Aid', "
                       "?, ?, '04 2')"),
        {provider, courseContact});
    sql(QStringLiteral("Insert into [Student courses] ([Student ID], [Course ID], [Start date], [End date], "
                       "[Duration]) values (?, 3, '02/03/2016', '20/03/2016', '3 weeks')"),
        {db::Value(st)});

    // Each road prints the summary and saves it as a PDF file.
    const auto save = [&](const print::Document& doc) {
        // Both roads write to the same file, so the loop below reads each one's words before the
        // next road prints.
        const QString pdf = path(QStringLiteral("personal.pdf"));
        QString error;
        EXPECT_TRUE(print::save_pdf(doc, pdf, &error)) << error.toStdString();
        return pdf;
    };
    struct Road {
        const char* what;
        std::function<QString()> print;
    };
    const Road roads[] = {
        {"the students window's print",
         [&] {
             print::Document doc;
             // Composing needs the year database open, so it is opened and closed around the call
             // under one name. The document is ended here before it is saved; the batch ends its
             // own, which the other road checks with isEnded.
             basCV::open_database(QStringLiteral("summary test"));
             EXPECT_TRUE(documents::compose_summary(doc, QStringLiteral("Personal summary"), qint64(st)));
             basCV::close_database(QStringLiteral("summary test"));
             doc.EndDoc();
             return save(doc);
         }},
        {"the print-lists window's batch",
         [&] {
             auto w = open_window();
             choose(*w, {0});
             w->forms->chkIndividuals[0]->setChecked(true);
             w->forms->cmdGenerate_individuals_Click();
             EXPECT_TRUE(w->vsp1.isEnded());
             return save(w->vsp1);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        const QString pdf = road.print();
        const testing_support::PdfWords read = testing_support::read_pdf_words(pdf);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        // Looks at overlaps among all words of the file. A text that was cut off or left out would
        // overlap nothing either, so the words themselves are looked for afterwards.
        const QStringList overlaps = testing_support::describe_overlaps(read.words);
        EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(QStringLiteral("; ")).toStdString();
        // Every word of the long texts is printed, left of the right column;
        // the right column's texts stand at 7000 twips.
        QStringList left, right;
        // Positions are in points of 20 twips, so 7000 twips is 350. A word ending before 345 goes
        // to the left list, one starting within half a point of 350 to the right list. The rest is
        // in neither, such as "Date" after "End", which is why only the first words of the right
        // column are checked.
        for (const testing_support::PdfWord& word : read.words) {
            if (word.xMax < 350 - 5)
                left << word.text;
            else if (std::abs(word.xMin - 350) < 0.5)
                right << word.text;
        }
        // Compared word by word, since wrapping may break a text between any two of its words.
        for (const QString& text : {trust, contact, courseContact, provider, area})
            for (const QString& word : text.split(QLatin1Char(' ')))
                EXPECT_TRUE(left.contains(word)) << word.toStdString();
        for (const char* first : {"Start", "End", "Duration", "Phone", "Cell"})
            EXPECT_TRUE(right.contains(QString::fromLatin1(first))) << first;
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(IndividualFormsTest, CaptionsFit)
{
    auto w = open_window();
    // The size is set before the students' page is brought up, so its captions are measured at
    // this width; a wider window could hide one that doesn't fit.
    w->resize(1366, 700);
    w->cmdKids_Click();
    testing_support::expect_captions_fit(w.get());
}

}  // namespace
