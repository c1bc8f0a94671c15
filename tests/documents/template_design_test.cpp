// The design page of the print-lists window: the stored templates listed,
// loaded, saved, started afresh and deleted; the unsaved mark; the tools on
// the editor's selection; merge fields typed at the caret; the logo panel.
#include "documents/template_design.h"

#include "lists/prints_fixture.h"
#include "platform/richtext/richtext.h"
#include "store/seeded_templates.h"
#include "support/answers.h"
#include "support/caption_fit.h"
#include "support/libreoffice.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/python3.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

using documents::TemplateDesign;

namespace {

// One row of [Documents] with every column but the key held as text, so that a test compares
// alignments as strings: a stored 3 reads "3", a null reads "". The order of the fields matters,
// as rows() fills the struct by position.
struct DocumentRow {
    std::int64_t id = 0;
    QString title, details, top, bottom;
    QString topAlign, bottomAlign;   // as the database holds them ("" for null)
};

// Fixture for the design page. A test opens a window, drives the page through its handlers or by
// clicks, and then reads the file back through rows() or titled(), which ask the sqlite3 program
// instead of the page's own code. A fault in the page's reading can so not hide one in its
// writing.
class TemplateDesignTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        // The chooser is set through a free function and so outlives a single window. It is
        // cleared before and after a test, so that a lambda one test installs is not met by the
        // next.
        documents::set_field_chooser(nullptr);
    }
    void TearDown() override
    {
        documents::set_field_chooser(nullptr);
        PrintsTest::TearDown();
    }
    // The window on its design page.
    std::unique_ptr<frmCVPrints> design_window()
    {
        // The page is reached by calling the button's handler, and the window is not shown. Tests
        // on such a window ask isHidden() or isVisibleTo() where a widget's own state matters,
        // since isVisible() is false for any child of a window not on screen.
        auto w = open_window();
        w->resize(1366, 700);
        w->cmdPages_Click();
        return w;
    }
    // The same, on the screen for clicks.
    std::unique_ptr<frmCVPrints> shown_design_window()
    {
        auto w = design_window();
        w->show();
        // Mouse events of QTest need a window that is laid out and exposed. EXPECT is used because
        // a function that returns a value cannot hold a gtest ASSERT, which returns without one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // The rows of [Documents] read by the sqlite3 program, in key order.
    std::vector<DocumentRow> rows()
    {
        // The fixture's connection is dropped before another program opens the file. Some tests
        // call rows() for this effect alone and ignore what it returns. A later sql() call in the
        // same test goes on working after it.
        db_.reset();
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-batch"), QStringLiteral("-json"), basCV::sDbpath,
                 QStringLiteral("select * from [Documents] order by [ID]")});
        // Waits up to 20 seconds. If the program fails or prints nothing, the parse below yields
        // an empty array and the caller gets an empty vector, so the tests also check sizes or
        // titles.
        EXPECT_TRUE(p.waitForFinished(20000));
        const QByteArray out = p.readAllStandardOutput();
        std::vector<DocumentRow> r;
        const QJsonArray a = QJsonDocument::fromJson(out).array();
        for (const QJsonValue& v : a) {
            const QJsonObject o = v.toObject();
            // Turns one JSON value into text: null to an empty string, a string to itself, a
            // number through double, so 3 gives "3" and 2.5 gives "2.5". A key the object lacks is
            // undefined, not null, and would come out as "0", so the names passed must match the
            // columns exactly.
            const auto text = [&](const char* k) {
                const QJsonValue x = o.value(QLatin1String(k));
                return x.isNull() ? QString() : x.isString() ? x.toString() : QString::number(x.toDouble());
            };
            // The key is taken with toInteger() and keeps its 64 bits, while the other columns go
            // through text(). The values stand in the order of the fields of DocumentRow: both
            // logos first, then both alignments.
            r.push_back({o.value(QLatin1String("ID")).toInteger(), text("Title"), text("Details"), text("Top logo"),
                         text("Bottom logo"), text("Top logo alignment"), text("Bottom logo alignment")});
        }
        return r;
    }
    // Rows with the title, letter case ignored, so that a save under "CORVALE change" and a stored
    // title in other case count as the same name. A size of 1 therefore shows that a save replaced
    // the row and did not add a second. The file is read anew on each call.
    std::vector<DocumentRow> titled(const QString& title)
    {
        std::vector<DocumentRow> out;
        for (const DocumentRow& r : rows())
            if (r.title.compare(title, Qt::CaseInsensitive) == 0)
                out.push_back(r);
        return out;
    }
    // Inserts a row straight into the file, past the page's own save. Logos and alignments are
    // db::Value so that a case can store a null, a fraction or a word where the page expects a
    // number. Call it before the window opens if the list is to show the row.
    std::int64_t add_template(const QString& title, const QString& rtf, const db::Value& top, const db::Value& bottom,
                              const db::Value& a1, const db::Value& a2)
    {
        sql(QStringLiteral("Insert into [Documents] ([Title], [Details], [Top logo], [Bottom logo], "
                           "[Top logo alignment], [Bottom logo alignment]) values (?, ?, ?, ?, ?, ?)"),
            {title, rtf, top, bottom, a1, a2});
        // The key belongs to the connection that did the insert, so it is asked for at once,
        // before anything drops that connection.
        return year().lastInsertKey();
    }
    // The texts of a list in the order shown. Comparing two results therefore checks the sorting
    // as well as the contents.
    static QStringList entries(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static void load(TemplateDesign& d, const QString& title)
    {
        // Just one entry may bear the title, so this helper cannot load one of two templates of
        // the same name. A failed ASSERT leaves this helper but not the test that called it.
        const auto found = d.lstDocsdesign->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        // setCurrentItem() sends no click, so the entry is made current first and the click
        // handler is then called by hand. The page's list needs to be filled already.
        d.lstDocsdesign->setCurrentItem(found[0]);
        d.lstDocsdesign_Click();
    }
    // Writes a plain coloured picture under the test's folder, as JPG whatever the name ends in.
    // The folder has to exist beforehand. The default of 200 by 100 is larger than a preview's
    // height, so loading it also exercises the scaling.
    void logo_file(const QString& name, int w = 200, int h = 100)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(20, 90, 160));
        ASSERT_TRUE(img.save(path(name), "JPG"));
    }
    static QString rtf_of(const QString& text)
    {
        // A bare QTextDocument carries no tab stops or other formatting, and the writer is the
        // same one used on the editor's document. A template made this way stands for a stored
        // letter without stops of its own.
        QTextDocument doc;
        doc.setPlainText(text);
        return richtext::write_rtf(&doc);
    }
    static void select_word(QTextEdit* e, const QString& word)
    {
        // Finds the first occurrence alone, so a word that also stands earlier in the text would
        // select the wrong place. The index serves as a document position because the plain text
        // has one character for each paragraph end.
        const int at = int(e->toPlainText().indexOf(word));
        ASSERT_GE(at, 0);
        QTextCursor c(e->document());
        // The first setPosition() sets both anchor and caret, the second moves the caret and keeps
        // the anchor. For "EMPLOYER" in "Dear EMPLOYER, thank you" this selects 5 to 13. The
        // editor sees the selection only when the cursor is handed back to it.
        c.setPosition(at);
        c.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    }
};

// Checks the state right after the page is opened: the design list filled, the print list still
// empty, the Save button in its plain colour, the logo slot showing the prompt and no alignment
// option chosen.
TEST_F(TemplateDesignTest, ThePageOpensWithItsListAndAFreshMark)
{
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    EXPECT_TRUE(entries(d.lstDocsdesign).contains(QStringLiteral("Corvale Withdrawal")));
    EXPECT_EQ(d.lstDocsprint->count(), 0);
    EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace) << "setting up the editor is no change";
    EXPECT_FALSE(d.picDocs->isVisible());
    EXPECT_EQ(d.txtLogo[0]->text(), documents::kNoLogo);
    // -1 stands for no option chosen, which differs from 0, the "No logo" option.
    EXPECT_EQ(d.logo_alignment(0), -1);
    EXPECT_EQ(entries(d.lstOthers),
              (QStringList{QStringLiteral("Corvale Student Enrolment Form (TEC)"),
                           QStringLiteral("Corvale Student Amendment Form (TEC)"),
                           QStringLiteral("Corvale Student Withdrawal Form (TEC)")}));
}

// A table of names and texts saved through the page. The cases share one file and run in order,
// but each opens its own window, so the page starts fresh while the rows of earlier cases remain.
TEST_F(TemplateDesignTest, SavingWritesTheRowOfTheNameOrSaysWhatIsMissing)
{
    // A case with a message expects the save to be refused; one without expects a single row under
    // its name. The default of "0" for topAlign serves the cases that create a row, and the edited
    // row overrides it with "3".
    struct Case {
        const char* what;
        QString name;
        QString text;
        std::vector<QString> stored;   // titles of the case's rows after the save
        QString message;
        QString topAlign = QStringLiteral("0");   // kept from an edited row, 0 on a new one
    };
    const std::vector<Case> cases{
        {"empty name", QString(), QStringLiteral("Dear parent"), {}, QStringLiteral("Please give your document a name")},
        {"empty editor", QStringLiteral("Blank form"), QString(), {QStringLiteral("Blank form")}, QString()},
        {"a stored title in other letter case", QStringLiteral("CORVALE change"), QStringLiteral("New wording"),
         {QStringLiteral("CORVALE change")}, QString(), QStringLiteral("3")},
        {"an apostrophe", QStringLiteral("Parents' letter"), QStringLiteral("Kia ora"),
         {QStringLiteral("Parents' letter")}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = design_window();
        TemplateDesign& d = *w->templates;
        // Taken before anything is typed, so that a refused save can be shown to have added no
        // row.
        const size_t before = rows().size();
        d.txtDocname->setText(c.name);
        // Called by hand so that the unsaved mark does not hang on the text of the case, which is
        // empty in one of them. The ASSERT below makes sure that the mark is on, otherwise its
        // going away after the save would prove nothing.
        d.RichTextBox1_Change();
        w->RichTextBox1->setPlainText(c.text);
        ASSERT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed);
        if (!c.message.isEmpty())
            ui::script::answer(ui::vbOK);
        // The answer is queued before the click, because the handler returns only once its message
        // is answered. The record of shown messages is cleared so that said() covers this save
        // alone.
        ui::script::clear_shown();
        d.cmdSavedoc_Click();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(said(), QStringList{c.message});
            EXPECT_EQ(rows().size(), before);
            EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed) << "nothing saved, the mark stays";
            continue;
        }
        EXPECT_TRUE(said().isEmpty()) << "a stored title is replaced unasked";
        // titled() ignores letter case, so a size of 1 rules out a second row beside the old one.
        // The exact comparison of the title then shows that the stored name took on the letter
        // case typed: "CORVALE change".
        const auto found = titled(c.name);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].title, c.stored[0]);
        EXPECT_EQ(richtext::rtf_to_plain(found[0].details), c.text);
        EXPECT_EQ(found[0].topAlign, c.topAlign) << "no alignment chosen: an edited row keeps its own, a new one none";
        EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace);
        // The saved template is found again under its name.
        d.vsiDocs_Switch(0);
        // Qt::MatchFixedString ignores letter case unless told otherwise, so this finds one entry
        // in the refilled list and would report two if the old spelling had stayed beside the new.
        EXPECT_EQ(d.lstDocsdesign->findItems(c.name, Qt::MatchFixedString).size(), 1);
    }
}

// A title is looked up and then inserted or updated. If the lookup ran before the lock was held,
// two copies of the program could both find nothing and both insert. The test forces this order
// with a second process that holds the lock while store_template() runs.
TEST_F(TemplateDesignTest, TwoCopiesSavingOneNewTitleMakeOneRow)
{
    // The fixture's connection is let go, so the file is contended for by the Python process and
    // the connection opened below, and by no third one.
    db_.reset();
    // Another copy of the program is saving "Bus letter" just now: it has
    // the file's write lock and its row is written but not yet committed.
    QProcess other;
    // With isolation_level=None the Python module starts no transactions of its own, so BEGIN
    // IMMEDIATE takes the write lock at once and COMMIT gives it up. "held" is flushed straight
    // away, as the output is a pipe and would otherwise stay in the buffer through the sleep of
    // 1.5 seconds.
    other.start(testing_support::python3(),
                {QStringLiteral("-c"),
                 QStringLiteral("import sqlite3,sys,time\n"
                                "c=sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                "c.execute('BEGIN IMMEDIATE')\n"
                                "c.execute(\"insert into Documents (Title, Details, [Top logo alignment], "
                                "[Bottom logo alignment]) values ('Bus letter', 'theirs', 0, 0)\")\n"
                                "print('held'); sys.stdout.flush()\n"
                                "time.sleep(1.5)\n"
                                "c.execute('COMMIT')\n"),
                 basCV::sDbpath});
    ASSERT_TRUE(other.waitForStarted());
    // Waits for a whole line, not just some bytes. The loop also ends when the process exits or is
    // silent for 30 seconds, and the ASSERT that follows then prints what Python wrote to its
    // error output.
    while (!other.canReadLine() && other.waitForReadyRead(30000)) {
    }
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("held")) << other.readAllStandardError().toStdString();
    {
        auto d = db::Database::open(basCV::sDbpath);
        // Starts as true so that the check for false shows that store_template() wrote its answer.
        // The call meets the lock and has to wait for it: a save that gave up at once, or looked
        // before the commit, would not find the other row.
        bool fresh = true;
        documents::store_template(*d, {QStringLiteral("Bus letter"), QStringLiteral("ours"), {}, {}, -1, -1}, &fresh);
        EXPECT_FALSE(fresh) << "the other copy's row is found once its save is done";
    }
    // The other process has to be finished before the file is read, so that its commit is surely
    // part of what rows() sees.
    ASSERT_TRUE(other.waitForFinished(30000));
    const std::vector<DocumentRow> stored = rows();
    // Counts the exact title. One row holding "ours" means that the second save updated the first
    // one's row: "theirs" is replaced, and no twin is left.
    int named = 0;
    for (const DocumentRow& r : stored)
        if (r.title == QLatin1String("Bus letter")) {
            ++named;
            EXPECT_EQ(r.details, QStringLiteral("ours"));
        }
    EXPECT_EQ(named, 1);
}

// Walks through the ways a stored logo can come back: no alignment, a missing file at the top, a
// missing file at the bottom, and a file that is there. The two slots differ: a missing top file
// shows the prompt in silence, a missing bottom file is reported and keeps its name on show.
TEST_F(TemplateDesignTest, LoadingFillsTheEditorNameAndLogos)
{
    logo_file(QStringLiteral("LOGO.JPG"));
    const QString letter = rtf_of(QStringLiteral("Dear parent"));
    // The file exists here, yet the alignments are null. A null reads as 0, "No logo", so the slot
    // shows the prompt and no picture although a picture could have been loaded.
    add_template(QStringLiteral("No alignments"), letter, QStringLiteral("LOGO.JPG"), db::Value(), db::Value(),
                 db::Value());
    add_template(QStringLiteral("Missing top"), letter, QStringLiteral("gone.jpg"), documents::kNoLogo, 2, 0);
    add_template(QStringLiteral("Missing bottom"), letter, documents::kNoLogo, QStringLiteral("gone.jpg"), 0, 3);
    add_template(QStringLiteral("Both logos"), letter, QStringLiteral("LOGO.JPG"), QStringLiteral("LOGO.JPG"), 3, 0);
    // What the page should show after the load: the texts of both logo boxes, both alignments, the
    // messages in order, and whether the top preview holds a picture.
    struct Case {
        const char* title;
        QString top, bottom;
        int a1, a2;
        QStringList messages;
        bool topPicture;
    };
    const std::vector<Case> cases{
        {"No alignments", documents::kNoLogo, documents::kNoLogo, 0, 0, {}, false},
        {"Missing top", documents::kNoLogo, documents::kNoLogo, 2, 0, {}, false},
        {"Missing bottom", documents::kNoLogo, QStringLiteral("gone.jpg"), 0, 3, {QStringLiteral("Logo not found")},
         false},
        // "No logo" for the bottom empties its name, which then shows the prompt.
        {"Both logos", QStringLiteral("LOGO.JPG"), documents::kNoLogo, 3, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto w = design_window();
        TemplateDesign& d = *w->templates;
        // One OK is queued for each message expected, since a message box without an answer could
        // not return.
        for (const QString& m : c.messages) {
            (void)m;
            ui::script::answer(ui::vbOK);
        }
        ui::script::clear_shown();
        d.cmdLoad_Click();
        load(d, QString::fromLatin1(c.title));
        EXPECT_EQ(said(), c.messages);
        EXPECT_EQ(d.txtDocname->text(), QString::fromLatin1(c.title));
        EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Dear parent"));
        EXPECT_EQ(d.txtLogo[0]->text(), c.top);
        EXPECT_EQ(d.txtLogo[1]->text(), c.bottom);
        EXPECT_EQ(d.logo_alignment(0), c.a1);
        EXPECT_EQ(d.logo_alignment(1), c.a2);
        const QPixmap pm = static_cast<QLabel*>(d.picLogo[0])->pixmap();
        EXPECT_EQ(!pm.isNull(), c.topPicture);
        if (c.topPicture) {
            // The file is 200 by 100 and the box 374 by 74. The height is the tighter limit:
            // 74/100 of the size gives 148 by 74.
            EXPECT_EQ(pm.size(), QSize(148, 74)) << "scaled into the preview's box";
        }
        EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace) << "the mark is reset at the load's end";
        EXPECT_FALSE(d.picDocs->isVisible());
    }
}

// A template whose top logo file the folder lacks shows the prompt in its
// place; stored under a new title, or started afresh from it, the new row
// takes the logo the template holds, never the prompt, and keeps it through
// the next save.
TEST_F(TemplateDesignTest, ALogoFileMissingIsCarriedAsStoredNotAsThePrompt)
{
    add_template(QStringLiteral("Letter"), rtf_of(QStringLiteral("Dear parent")), QStringLiteral("gone.jpg"),
                 documents::kNoLogo, 2, 0);
    // The two ways to get a new row from a loaded template: typing another name over it, or
    // starting a new document from it and then naming that.
    struct Case {
        const char* title;
        bool startAfresh;
    };
    const Case cases[] = {{"Letter again", false}, {"Letter afresh", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto w = design_window();
        TemplateDesign& d = *w->templates;
        d.cmdLoad_Click();
        load(d, QStringLiteral("Letter"));
        ASSERT_EQ(d.txtLogo[0]->text(), documents::kNoLogo);
        if (c.startAfresh)
            d.cmdStartdoc_Click();
        d.txtDocname->setText(QString::fromLatin1(c.title));
        // typeof() is part of the query so that a null or a number in the logo's column would show
        // as a difference. The title goes into the SQL text as it is, which suits these two titles
        // because neither holds an apostrophe.
        const QString query = QStringLiteral("select [Top logo], typeof([Top logo]), [Bottom logo] from Documents "
                                             "where Title = '%1'")
                                  .arg(QString::fromLatin1(c.title));
        // The row as the sqlite3 tool quotes it: the top logo is the missing file's name, while
        // the bottom one is the prompt's own text, because that is what the source template was
        // given.
        const QString carried = QStringLiteral("'gone.jpg','text','%1'").arg(documents::kNoLogo);
        d.cmdSavedoc->click();
        rows();   // the fixture's own connection let go
        EXPECT_EQ(testing_support::sqlite3_quoted(basCV::sDbpath, query), carried);
        // By now the new title exists in the file, so this second save goes the way of an edited
        // row and not of a new one. Both ways have to carry the name.
        w->RichTextBox1->setPlainText(QStringLiteral("Dear whanau"));
        d.cmdSavedoc->click();
        rows();
        EXPECT_EQ(testing_support::sqlite3_quoted(basCV::sDbpath, query), carried) << "the next save keeps it";
        // The template the new row was made from must not change when its page is stored under
        // another title.
        EXPECT_EQ(testing_support::sqlite3_quoted(
                      basCV::sDbpath, QStringLiteral("select [Top logo] from Documents where Title = 'Letter'")),
                  QStringLiteral("'gone.jpg'"));
    }
}

// A template deleted by another copy after the list was read: its entry
// goes from the list, and the page keeps the name and the text typed, still
// marked unsaved, so that a save stores what the user sees.
TEST_F(TemplateDesignTest, ARowGoneBeforeItsLoadLeavesThePageAsItWas)
{
    // The key is kept because the row is deleted behind the page's back further down, after the
    // window has already read its list.
    const std::int64_t id = add_template(QStringLiteral("Short lived"), rtf_of(QStringLiteral("x")),
                                         documents::kNoLogo, documents::kNoLogo, 0, 0);
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    d.txtDocname->setText(QStringLiteral("Kept"));
    w->RichTextBox1->setPlainText(QStringLiteral("Typed"));
    // Runs between the reading of the list and the choice of an entry. The list still shows "Short
    // lived" while the file no longer has it.
    sql(QStringLiteral("Delete from [Documents] where [ID] = ?"), {id});
    d.cmdLoad_Click();
    ui::script::clear_shown();
    load(d, QStringLiteral("Short lived"));
    EXPECT_TRUE(said().isEmpty());
    // A row that is gone is an ordinary outcome here: no message and no error report, in contrast
    // to a file that cannot be read.
    EXPECT_TRUE(reports_.isEmpty());
    EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Typed"));
    EXPECT_EQ(d.txtDocname->text(), QStringLiteral("Kept"));
    EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed) << "the typing is still unsaved";
    EXPECT_TRUE(d.lstDocsdesign->findItems(QStringLiteral("Short lived"), Qt::MatchExactly).isEmpty());
    // isHidden() asks whether the panel itself was hidden. The window is not on screen in this
    // test, so isVisible() would be false either way.
    EXPECT_FALSE(d.picDocs->isHidden()) << "the list stays up for another choice";
}

// Another template chosen while the year file is missing, or held by another
// program and the wait cancelled: told once, and the template on the page
// stays whole (text, name, logos and their alignments, the unsaved mark).
// A save once the file is back stores the template as it was, not an empty
// one under its name.
TEST_F(TemplateDesignTest, ALoadThatCannotReadTheYearFileLeavesThePageAsItWas)
{
    using testing_support::Gone;
    logo_file(QStringLiteral("LOGO.JPG"));
    add_template(QStringLiteral("Letter"), rtf_of(QStringLiteral("Dear whanau")), QStringLiteral("LOGO.JPG"),
                 QStringLiteral("LOGO.JPG"), 3, 2);
    add_template(QStringLiteral("Notice"), rtf_of(QStringLiteral("Other words")), documents::kNoLogo,
                 documents::kNoLogo, 0, 0);
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    d.cmdLoad_Click();
    load(d, QStringLiteral("Letter"));
    // A copy of the page's state taken while the template is freshly loaded. The later comparisons
    // of logos and alignments go against it, not against values written out again.
    const TemplateDesign::Current loaded = d.current();
    ASSERT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Dear whanau"));
    // Besides counting the rows, this lets go of the fixture's connection before the file is put
    // out of reach. Inside the loop the calls of titled() and rows() do the same for the second
    // round.
    const std::vector<DocumentRow> before = rows();
    const QStringList listed = entries(d.lstDocsdesign);
    for (Gone gone : {Gone::Missing, Gone::Held}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        d.cmdLoad_Click();
        {
            // The file is out of reach for as long as this object lives, and back when the block
            // ends. ready() is asserted first, since without it the load would simply succeed and
            // the checks would test the wrong case.
            testing_support::YearOutOfReach away(basCV::sDbpath, gone);
            ASSERT_TRUE(away.ready());
            load(d, QStringLiteral("Notice"));
            away.told_once(w.get());
        }
        EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Dear whanau"));
        EXPECT_EQ(d.txtDocname->text(), QStringLiteral("Letter"));
        EXPECT_EQ(d.current().logos, loaded.logos);
        EXPECT_EQ(d.current().alignments, loaded.alignments);
        EXPECT_FALSE(static_cast<QLabel*>(d.picLogo[0])->pixmap().isNull()) << "the logo's preview stays";
        EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace);
        EXPECT_EQ(entries(d.lstDocsdesign), listed) << "the list as it was";
        ASSERT_NE(d.lstDocsdesign->currentItem(), nullptr);
        // load() itself has made "Notice" the current entry, so this passes only if the page moves
        // the highlight back after the failed read. Otherwise the list would name one template
        // while the editor shows another.
        EXPECT_EQ(d.lstDocsdesign->currentItem()->text(), QStringLiteral("Letter"))
            << "the entry highlighted is the template shown";
        EXPECT_EQ(d.lstDocsdesign->selectedItems().size(), 1);
        ui::script::clear_shown();
        reports_.clear();
        // The save that matters: had the failed load emptied the editor or the logos, this would
        // write the loss into the row of "Letter". The row is then compared field by field with
        // what was inserted at the start.
        d.cmdSavedoc_Click();
        EXPECT_TRUE(reports_.isEmpty());
        EXPECT_TRUE(said().isEmpty());
        const auto stored = titled(QStringLiteral("Letter"));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(richtext::rtf_to_plain(stored[0].details), QStringLiteral("Dear whanau"));
        EXPECT_EQ(stored[0].top, QStringLiteral("LOGO.JPG"));
        EXPECT_EQ(stored[0].bottom, QStringLiteral("LOGO.JPG"));
        EXPECT_EQ(stored[0].topAlign, QStringLiteral("3"));
        EXPECT_EQ(stored[0].bottomAlign, QStringLiteral("2"));
        EXPECT_EQ(rows().size(), before.size());
    }
    // With the file back the other template loads.
    load(d, QStringLiteral("Notice"));
    EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Other words"));
    EXPECT_EQ(d.txtDocname->text(), QStringLiteral("Notice"));
}

// A save that cannot reach the year file, missing or held, keeps what is
// unsaved on show: the light red Save button, the editor's text and the
// name; a later save, the file back, stores it and the mark goes. A stored
// template edited and a new one alike.
TEST_F(TemplateDesignTest, AFailedSaveKeepsItsMarkAndALaterSaveStoresTheTemplate)
{
    add_template(QStringLiteral("Letter"), rtf_of(QStringLiteral("Dear whanau")), documents::kNoLogo,
                 documents::kNoLogo, 0, 0);
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    // stored tells the way in: a template loaded from the list, or a new document started and
    // named. Both cases run in one window, and the second starts with nothing unsaved because the
    // first ends in a save that worked.
    struct Case {
        const char* what;
        QString name;
        bool stored;
    };
    const Case cases[] = {{"a stored template", QStringLiteral("Letter"), true},
                          {"a new template", QStringLiteral("Notice"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored) {
            d.cmdLoad_Click();
            load(d, c.name);
        } else {
            d.cmdStartdoc_Click();
            d.txtDocname->setText(c.name);
        }
        // The text carries the name, so the two cases store different words and a row written
        // under the wrong title would show.
        const QString text = QStringLiteral("Kia ora, ") + c.name;
        w->RichTextBox1->setPlainText(text);
        ASSERT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed);
        for (const testing_support::Gone gone : {testing_support::Gone::Missing, testing_support::Gone::Held}) {
            SCOPED_TRACE(testing_support::gone_name(gone));
            rows();   // the fixture's own connection let go
            // A dump of the whole file, not just of the row, so that any half-finished write by
            // the failed save would make a difference.
            const QString before = testing_support::sqlite3_dump(basCV::sDbpath);
            {
                testing_support::YearOutOfReach away(basCV::sDbpath, gone);
                ASSERT_TRUE(away.ready());
                d.cmdSavedoc->click();
                // The reports gathered so far are passed along and then cleared, so the next round
                // and the check after the successful save start from an empty list.
                away.told_once(w.get(), reports_);
                reports_.clear();
            }
            EXPECT_EQ(testing_support::sqlite3_dump(basCV::sDbpath), before);
            EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed) << "the edit is still unsaved";
            EXPECT_EQ(w->RichTextBox1->toPlainText(), text);
            EXPECT_EQ(d.txtDocname->text(), c.name);
        }
        // The second press uses the same window with nothing typed in between. It works only if
        // the page kept the text, the name and the mark through two failures.
        ui::script::clear_shown();
        d.cmdSavedoc->click();
        EXPECT_TRUE(said().isEmpty());
        EXPECT_TRUE(reports_.isEmpty());
        EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace);
        const auto found = titled(c.name);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(richtext::rtf_to_plain(found[0].details), text);
    }
}

// Loads each seeded template and saves it unedited. The editor's reading and writing of RTF has to
// give back the stored text to the byte, so that opening and saving a template does not slowly
// change it.
TEST_F(TemplateDesignTest, TheSeededTemplatesComeBackByteForByteAfterLoadAndSave)
{
    const std::vector<DocumentRow> before = rows();
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    for (const store::SeededTemplate& t : store::seeded_templates()) {
        SCOPED_TRACE(t.title.toStdString());
        ui::script::clear_shown();
        load(d, t.title);
        d.cmdSavedoc_Click();
        const auto after = titled(t.title);
        ASSERT_EQ(after.size(), 1u);
        // Compared as raw RTF, not as plain text: a font table in another order or a lost control
        // word would fail here although the words are the same.
        EXPECT_EQ(after[0].details, t.details);
        EXPECT_EQ(after[0].title, t.title);
        // No seeded logo lies in the program folder: the top slot shows the
        // prompt, and the logo nobody chose again is kept as stored.
        EXPECT_EQ(after[0].top, t.topLogo);
        EXPECT_EQ(after[0].bottom, t.bottomLogo);
        // The seeded number is turned into text because rows() hands out alignments as text.
        EXPECT_EQ(after[0].topAlign, QString::number(t.topLogoAlignment));
    }
    EXPECT_EQ(rows().size(), before.size());
}

// The design and the print tab show the same templates in two lists. Changing the tab fills the
// list of the page coming up and empties the other, and the second half of the test checks that a
// choice in one print list clears the other.
TEST_F(TemplateDesignTest, SwitchingPagesFillsOnlyThePageShown)
{
    const std::int64_t kid = add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"), 12);
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    w->vsiDocs->setCurrentIndex(1);
    EXPECT_EQ(d.lstDocsdesign->count(), 0);
    EXPECT_GT(d.lstDocsprint->count(), 0);
    ASSERT_EQ(w->lstStudents[0]->count(), 1);
    // The entry's text is for the reader; the student's key travels in Qt::UserRole, which is what
    // a print run can rely on when two students share a name.
    EXPECT_EQ(w->lstStudents[0]->item(0)->data(Qt::UserRole).toLongLong(), kid);
    w->vsiDocs->setCurrentIndex(0);
    EXPECT_EQ(d.lstDocsprint->count(), 0);
    // The expected list is worked out on the spot: rows() gives the titles in key order, and the
    // sort without regard to letter case turns them into the order the page should show.
    EXPECT_EQ(entries(d.lstDocsdesign), [&] {
        QStringList t;
        for (const DocumentRow& r : rows())
            t << r.title;
        t.sort(Qt::CaseInsensitive);
        return t;
    }());

    // The two print lists exclude each other.
    w->vsiDocs->setCurrentIndex(1);
    // setSelected() does not count as a click, so the handlers are called by hand. Both lists are
    // selected at this moment, and the one whose handler runs keeps its choice.
    d.lstDocsprint->item(0)->setSelected(true);
    d.lstOthers->item(1)->setSelected(true);
    d.lstOthers_Click();
    EXPECT_TRUE(d.lstDocsprint->selectedItems().isEmpty());
    d.lstDocsprint->item(0)->setSelected(true);
    d.lstDocsprint_Click();
    EXPECT_TRUE(d.lstOthers->selectedItems().isEmpty());
}

// The "Document printing" tab chosen with the year file out of reach: one
// message, and the lists as they were. Once the file is back, the same tab
// lists the templates and the students.
TEST_F(TemplateDesignTest, ThePrintingTabWithTheYearFileOutOfReachIsToldOnce)
{
    using testing_support::Gone;
    // With one student in the file, the list has something to lose when the tab is chosen while
    // the file is away.
    add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"), 12);
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    const QStringList designs = entries(d.lstDocsdesign);
    ASSERT_FALSE(designs.isEmpty());
    // The students listed by a visit to the tab.
    w->vsiDocs->setCurrentIndex(1);
    w->vsiDocs->setCurrentIndex(0);
    // Going back to the design tab leaves the students listed, and this remembered list is what
    // must survive the failed visits below.
    const QStringList students = entries(w->lstStudents[0]);
    ASSERT_EQ(students.size(), 1);
    db_.reset();
    for (Gone gone : {Gone::Missing, Gone::Held}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        {
            testing_support::YearOutOfReach away(basCV::sDbpath, gone);
            ASSERT_TRUE(away.ready());
            w->vsiDocs->setCurrentIndex(1);
            away.told_once(w.get());
        }
        EXPECT_EQ(entries(d.lstDocsdesign), designs) << "nothing emptied";
        EXPECT_EQ(entries(w->lstStudents[0]), students) << "nothing emptied";
        // The print list was emptied when the design tab came back, so "as it was" means empty
        // here: the failed read must not leave a part of it filled.
        EXPECT_EQ(d.lstDocsprint->count(), 0);
        w->vsiDocs->setCurrentIndex(0);
        EXPECT_EQ(entries(d.lstDocsdesign), designs);
    }
    reports_.clear();
    w->vsiDocs->setCurrentIndex(1);
    EXPECT_TRUE(reports_.isEmpty());
    // Both template lists show the same titles in the same order, so the design list remembered at
    // the start serves as the expected value for the print list.
    EXPECT_EQ(entries(d.lstDocsprint), designs);
    EXPECT_EQ(entries(w->lstStudents[0]), students);
}

// "Document design and printing" pressed while the year file is missing, or
// held by another program and the wait cancelled, on a fresh window and
// after the "Document printing" tab was last shown: the documents are read
// once and told once, and the window stays on the page it showed, the
// printing tab keeping its lists. With the file back the same press shows
// the design tab with the stored templates.
TEST_F(TemplateDesignTest, TheDocumentsButtonWithTheYearFileOutOfReachReadsOnceAndStaysPut)
{
    using testing_support::Gone;
    add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"), 12);
    struct Start {
        const char* what;
        bool printingTab;   // the printing tab shown, then the pre-designed lists
    };
    // Two starting points times two ways to lose the file make four runs, each in a window of its
    // own, so that what an earlier run filled cannot hide a list that was emptied.
    for (const Start start : {Start{"a fresh window", false}, Start{"after the printing tab", true}}) {
        for (Gone gone : {Gone::Missing, Gone::Held}) {
            SCOPED_TRACE(start.what);
            SCOPED_TRACE(testing_support::gone_name(gone));
            // open_window() and not design_window(), which would press the documents button
            // already and spoil the case of the fresh window.
            auto w = open_window();
            TemplateDesign& d = *w->templates;
            if (start.printingTab) {
                // Shows the documents page once, moves it to the printing tab and then brings the
                // students page to the front. The button pressed later would normally switch both
                // the page and the tab, so there are two things to stay put.
                w->cmdPages_Click();
                w->vsiDocs->setCurrentIndex(1);
                w->cmdStudents_Click();
            }
            const int page = w->current_page();
            const int tab = w->vsiDocs->currentIndex();
            const QStringList printing = entries(d.lstDocsprint);
            const QStringList students = entries(w->lstStudents[0]);
            // Guards the setup: the print list must be filled in just the runs that visited the
            // printing tab, or "nothing emptied" below would compare empty with empty there.
            ASSERT_EQ(printing.isEmpty(), !start.printingTab);
            db_.reset();
            {
                testing_support::YearOutOfReach away(basCV::sDbpath, gone);
                ASSERT_TRUE(away.ready());
                w->cmdPages->click();
                away.told_once(w.get());
            }
            EXPECT_EQ(w->current_page(), page) << "a page that could not be read came forward";
            EXPECT_EQ(ui::back_colour(w->cmdPages), ui::kButtonFace);
            // Light green marks the button of the page in front. After the failed read it has to
            // stay on the students button, or on none in a fresh window.
            EXPECT_EQ(ui::back_colour(w->cmdStudents), start.printingTab ? ui::kLightGreen : ui::kButtonFace);
            EXPECT_EQ(w->vsiDocs->currentIndex(), tab);
            EXPECT_EQ(entries(d.lstDocsprint), printing) << "nothing emptied";
            EXPECT_EQ(entries(w->lstStudents[0]), students) << "nothing emptied";

            reports_.clear();
            w->cmdPages->click();
            EXPECT_TRUE(reports_.isEmpty());
            // The documents page has the index 4 among the window's pages, and its tab 0 is the
            // design tab. A successful press goes to that tab even if the printing tab was the
            // last one shown, which is why its list is empty again.
            EXPECT_EQ(w->current_page(), 4);
            EXPECT_EQ(ui::back_colour(w->cmdPages), ui::kLightGreen);
            EXPECT_EQ(w->vsiDocs->currentIndex(), 0);
            EXPECT_TRUE(entries(d.lstDocsdesign).contains(QStringLiteral("Corvale Withdrawal")));
            EXPECT_EQ(d.lstDocsprint->count(), 0);
        }
    }
}

// Geometry test, so the window has to be really shown: sizes are only handed down to the children
// once the layout has run.
TEST_F(TemplateDesignTest, TheEditorKeepsItsMarginsThroughResizes)
{
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    w->show();
    for (const QSize s : {QSize(1366, 700), QSize(1920, 1080), QSize(1100, 640)}) {
        SCOPED_TRACE(s.width());
        w->resize(s);
        // Delivers the pending resize and layout events, so that the rectangles read below belong
        // to the new size and not to the one before.
        QApplication::processEvents();
        const QRect page = d.picWP1->rect();
        const QRect e = w->RichTextBox1->geometry();
        EXPECT_NEAR(e.left(), 6, 1);
        EXPECT_NEAR(e.top(), 52, 1);
        // QRect::right() is left plus width minus 1, hence the extra 1. With a page 1000 wide and
        // an editor at 6 with a width of 988, right() is 993 and the gap comes to 1000 - 993 - 1 =
        // 6.
        EXPECT_NEAR(page.width() - e.right() - 1, 6, 1);
        EXPECT_NEAR(page.height() - e.bottom() - 1, 6, 1);
        const QRect panel = d.picLogo[2]->geometry();
        EXPECT_NEAR(panel.left(), page.width() - panel.right() - 1, 1) << "the logo panel is centred";
    }
}

// Replaces a selected word by a merge field, saves it and looks at the stored RTF. The field has
// to stay one unbroken run of text there, for a field split by formatting codes could not be found
// again in the RTF by its text.
TEST_F(TemplateDesignTest, AFieldChosenOverAWordIsStoredAsOneField)
{
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    w->show();
    w->RichTextBox1->setPlainText(QStringLiteral("Dear EMPLOYER, thank you"));
    d.txtDocname->setText(QStringLiteral("Thanks"));
    d.cmdSavedoc_Click();
    select_word(w->RichTextBox1, QStringLiteral("EMPLOYER"));
    // Stands in for the dialog: the function returns the number of the field chosen, here 114,
    // without a window opening.
    documents::set_field_chooser([](QWidget*) { return 114; });
    d.Command2_Click();
    // The field is typed with a space after it, and the selection "EMPLOYER" goes while the comma
    // stays, which is why a space stands before the comma.
    EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Dear {cv.spec(114)} , thank you"));
    EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed);
    d.cmdSavedoc_Click();
    const auto found = titled(QStringLiteral("Thanks"));
    ASSERT_EQ(found.size(), 1u);
    // Braces group text in RTF, so literal ones must be written with a backslash. The check asks
    // for the whole field in one piece between the escaped braces.
    EXPECT_TRUE(found[0].details.contains(QStringLiteral("\\{cv.spec(114)\\}"))) << found[0].details.toStdString();
    // A second reader of the RTF, used where LibreOffice is installed. Without it the test still
    // stands on the check of the raw text above.
    if (testing_support::libreoffice_available()) {
        EXPECT_EQ(testing_support::libreoffice_text(found[0].details),
                  QStringLiteral("Dear {cv.spec(114)} , thank you"));
    }

    // A single digit, and 405, are typed as fields; nothing goes to the clipboard.
    for (int n : {7, 405}) {
        w->RichTextBox1->clear();
        // n is captured by value because the chooser is kept beyond this statement and is called
        // later, from inside the handler.
        documents::set_field_chooser([n](QWidget*) { return n; });
        d.Command2_Click();
        EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("{cv.spec(%1)} ").arg(n));
    }
}

// The template is saved first so that the mark is off. A cancelled dialog must then leave both the
// document and the mark alone.
TEST_F(TemplateDesignTest, AChooserClosedAndAColourCancelledChangeNothing)
{
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    w->RichTextBox1->setPlainText(QStringLiteral("Dear parent"));
    d.txtDocname->setText(QStringLiteral("Letter"));
    d.cmdSavedoc_Click();
    select_word(w->RichTextBox1, QStringLiteral("parent"));
    // Comparing the RTF covers the formatting as well as the words, so a change of colour alone
    // would be noticed.
    const QString before = richtext::write_rtf(w->RichTextBox1->document());

    // 0 is what the chooser returns when it is closed without a choice, so no field is numbered 0.
    documents::set_field_chooser([](QWidget*) { return 0; });
    d.Command2_Click();
    // An invalid QColor is how a cancelled colour dialog answers, as with QColorDialog. Button 6
    // is the one that asks for a colour.
    ui::script::answer_colour(QColor());
    d.cmdWPButs_Click(6);
    EXPECT_EQ(richtext::write_rtf(w->RichTextBox1->document()), before);
    EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace);
    // The last thing shown was the colour dialog. Without this check the test would also pass if
    // the button did nothing.
    EXPECT_EQ(ui::script::shown().back().kind, ui::Shown::Kind::Colour);

    // A colour chosen colours the selection, and the next cancel keeps it.
    ui::script::answer_colour(QColor(0xC0, 0x10, 0x20));
    d.cmdWPButs_Click(6);
    select_word(w->RichTextBox1, QStringLiteral("parent"));
    EXPECT_EQ(w->RichTextBox1->currentCharFormat().foreground().color(), QColor(0xC0, 0x10, 0x20));
    ui::script::answer_colour(QColor());
    d.cmdWPButs_Click(6);
    EXPECT_EQ(w->RichTextBox1->currentCharFormat().foreground().color(), QColor(0xC0, 0x10, 0x20));
}

// Uses the style buttons by index: 0 is bold, 5 aligns right and 8 sets bullets. The word to act
// on is selected anew where a helper may have moved the selection.
TEST_F(TemplateDesignTest, StyleButtonsActOnTheSelection)
{
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    QTextEdit* e = w->RichTextBox1;
    // Tells whether every character of the word is bold. It selects the word in the editor to find
    // its range, and thereby replaces the selection the test had before.
    const auto bold_of = [&](const QString& word) {
        select_word(e, word);
        const QTextCursor c = e->textCursor();
        bool all = true;
        // charFormat() describes the character before the position, so the loop starts one past
        // the selection's start and includes its end. For "one" at 0 to 3 it looks at the
        // positions 1, 2 and 3.
        for (int i = c.selectionStart() + 1; i <= c.selectionEnd(); ++i) {
            QTextCursor at(e->document());
            at.setPosition(i);
            all = all && at.charFormat().fontWeight() >= QFont::Bold;
        }
        return all;
    };
    e->setPlainText(QStringLiteral("one two three\nsecond line"));
    // A selection half bold turns bold on; a second press turns it off.
    select_word(e, QStringLiteral("one"));
    // Makes "one" bold alone, so that the selection "one two" just below is mixed: its first half
    // bold, the rest not.
    d.cmdWPButs_Click(0);
    select_word(e, QStringLiteral("one two"));
    d.cmdWPButs_Click(0);
    EXPECT_TRUE(bold_of(QStringLiteral("one two")));
    select_word(e, QStringLiteral("one two"));
    d.cmdWPButs_Click(0);
    EXPECT_FALSE(bold_of(QStringLiteral("one")));
    EXPECT_FALSE(bold_of(QStringLiteral("two")));

    // Alignment takes the whole paragraph of a partial selection, and no other.
    select_word(e, QStringLiteral("wo"));
    // The selection is the "wo" inside "two", two characters in the middle of the first paragraph.
    // The format belongs to the paragraph, so the whole line must move while the second stays.
    d.cmdWPButs_Click(5);
    // The mask drops the vertical bits, so the comparison looks at the horizontal alignment alone.
    EXPECT_EQ(e->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_NE(e->document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // Bullets on and off again.
    select_word(e, QStringLiteral("second"));
    d.cmdWPButs_Click(8);
    EXPECT_NE(e->document()->lastBlock().textList(), nullptr);
    // The same button pressed again with the selection unchanged: a paragraph that belongs to a
    // list leaves it, and textList() is null again.
    d.cmdWPButs_Click(8);
    EXPECT_EQ(e->document()->lastBlock().textList(), nullptr);

    // The bold survives the store.
    select_word(e, QStringLiteral("three"));
    d.cmdWPButs_Click(0);
    d.txtDocname->setText(QStringLiteral("Styled"));
    d.cmdSavedoc_Click();
    // In RTF, \b switches bold on, and the space ends the control word, so the text "three"
    // follows directly.
    EXPECT_TRUE(titled(QStringLiteral("Styled"))[0].details.contains(QStringLiteral("\\b three")));
}

// The boxes are also set by the program while it loads, and must not reformat the selection then.
// Each of the two loading flags is tested by itself, with the other one off.
TEST_F(TemplateDesignTest, FontBoxesSetTheSelectionsFontUnlessTheWindowIsLoading)
{
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    QTextEdit* e = w->RichTextBox1;
    e->setPlainText(QStringLiteral("Heading"));
    select_word(e, QStringLiteral("Heading"));
    w->cmbDocfontsizes->setCurrentText(QStringLiteral("14"));
    // The box already says 14 and the handler is called, so the flag is the one thing that keeps
    // the size from being applied.
    w->bLoading = true;
    d.cmbDocfontsizes_Click();
    EXPECT_NE(e->currentCharFormat().fontPointSize(), 14.0);
    w->bLoading = false;
    w->bFormloading = true;
    d.cmbDocfontsizes_Click();
    EXPECT_NE(e->currentCharFormat().fontPointSize(), 14.0);
    w->bFormloading = false;
    w->cmbDocfontsizes->setCurrentText(QStringLiteral("9.75"));
    d.cmbDocfontsizes_Click();
    // Sizes need not be whole numbers. 9.75 can be held exactly in binary, so the comparison may
    // be exact too.
    EXPECT_EQ(e->currentCharFormat().fontPointSize(), 9.75);
    w->cmbDocfonts->setCurrentText(QStringLiteral("Courier New"));
    d.cmbDocfonts_Click();
    EXPECT_EQ(e->currentCharFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
}

// Two rows share the title "Twice", as the table does not forbid it, and a delete may take one of
// them at most. The cases run on the same file in order, so the refusals come first and find both
// rows still there.
TEST_F(TemplateDesignTest, DeletingAsksThenRemovesOneRowOfTheName)
{
    const QString letter = rtf_of(QStringLiteral("x"));
    add_template(QStringLiteral("Twice"), letter, documents::kNoLogo, documents::kNoLogo, 0, 0);
    add_template(QStringLiteral("Twice"), letter, documents::kNoLogo, documents::kNoLogo, 0, 0);
    add_template(QStringLiteral("O'Brien letter"), letter, documents::kNoLogo, documents::kNoLogo, 0, 0);
    using testing_support::Answer;
    // removed is the number of rows that should be gone. It is 0 both for a refusal and for the
    // empty name answered with Yes.
    struct Case {
        const char* what;
        QString name;
        Answer answer;
        size_t removed;
    };
    const std::vector<Case> cases{
        {"No keeps everything", QStringLiteral("Twice"), Answer::No, 0},
        {"Escape keeps everything", QStringLiteral("Twice"), Answer::Escape, 0},
        {"the close box keeps everything", QStringLiteral("Twice"), Answer::Close, 0},
        {"Yes deletes one of two", QStringLiteral("Twice"), Answer::Yes, 1},
        {"an apostrophe", QStringLiteral("O'Brien letter"), Answer::Yes, 1},
        {"an empty name deletes nothing", QString(), Answer::Yes, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = design_window();
        TemplateDesign& d = *w->templates;
        d.txtDocname->setText(c.name);
        w->RichTextBox1->setPlainText(QStringLiteral("Editor text"));
        const size_t before = rows().size();
        // The dump shows that a refusal writes nothing at all, which the count of rows alone could
        // not tell.
        const QString file = testing_support::sqlite3_dump(basCV::sDbpath);
        ui::script::clear_shown();
        testing_support::give(c.answer);
        d.cmdDeldoc_Click();
        // The question names the document typed in the name box. For the empty name it therefore
        // ends in " : ?", and it is asked all the same.
        EXPECT_EQ(said(), QStringList{QStringLiteral("Are you sure that you wish to delete the document named : ") +
                                      c.name + QLatin1Char('?')});
        // No answer may be left over: the question was asked exactly as often as answers were
        // queued.
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(rows().size(), before - c.removed);
        if (c.answer != Answer::Yes) {
            EXPECT_EQ(testing_support::sqlite3_dump(basCV::sDbpath), file);
            EXPECT_EQ(d.lstDocsdesign->count(), int(rows().size())) << "the list still shows what the file holds";
            EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Editor text"));
            EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed);
        } else {
            // After a Yes the page is emptied and its mark goes, even in the case of the empty
            // name, where no row is removed.
            EXPECT_EQ(w->RichTextBox1->toPlainText(), QString());
            EXPECT_EQ(d.txtDocname->text(), QString());
            EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace);
            EXPECT_EQ(d.lstDocsdesign->count(), int(rows().size()));
        }
    }
    // Of the two rows, one went with the single Yes for that title, and one remains.
    EXPECT_EQ(titled(QStringLiteral("Twice")).size(), 1u);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Follows one page through the logo panel in order: a picture chosen, a dialog cancelled, a file
// that is no picture, a slot emptied, and the panel hidden. Each step builds on the state the step
// before left behind.
TEST_F(TemplateDesignTest, TheLogoPanelChoosesFilesAndAlignments)
{
    logo_file(QStringLiteral("LOGO.JPG"));
    // QImage::save() makes no folders, so the folder has to be there before the picture is written
    // into it.
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    logo_file(QStringLiteral("elsewhere/crest.jpg"), 40, 30);
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    d.cmdLogos_Click();
    // isVisibleTo() asks whether the panel would show if the page were shown, which is the right
    // question for a window that is not on screen.
    EXPECT_TRUE(d.picLogo[2]->isVisibleTo(d.picWP1));
    EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed);

    // A file from any folder: its name alone, the preview, and "Align left" chosen.
    ui::script::answer_file(path(QStringLiteral("elsewhere/crest.jpg")));
    d.txtLogo_Click(0);
    EXPECT_EQ(d.txtLogo[0]->text(), QStringLiteral("crest.jpg"));
    EXPECT_EQ(static_cast<QLabel*>(d.picLogo[0])->pixmap().size(), QSize(40, 30));
    EXPECT_EQ(d.logo_alignment(0), 1);

    // Cancelling empties the preview and keeps the name and alignment.
    d.set_logo_alignment(0, 3);
    // An empty path is how a cancelled file dialog answers. The alignment was set to 3 beforehand
    // so that it differs from the 1 a chosen file brings with it.
    ui::script::answer_file(QString());
    d.txtLogo_Click(0);
    EXPECT_EQ(d.txtLogo[0]->text(), QStringLiteral("crest.jpg"));
    EXPECT_TRUE(static_cast<QLabel*>(d.picLogo[0])->pixmap().isNull());
    EXPECT_EQ(d.logo_alignment(0), 3);

    // A file that is no picture: reported, the name taken, nothing settled.
    QFile bad(path(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    ui::script::answer_file(path(QStringLiteral("notes.jpg")));
    // Announces the report to the fixture, because this one is wanted. The name box is filled
    // although the picture cannot be read, while the alignment stays at -1.
    expect_error_report();
    d.txtLogo_Click(1);
    EXPECT_EQ(d.txtLogo[1]->text(), QStringLiteral("notes.jpg"));
    EXPECT_EQ(d.logo_alignment(1), -1);
    EXPECT_EQ(reports_.size(), 1);

    // "No logo" empties the slot.
    d.set_logo_alignment(1, 0);
    // The option 0 clears the name, here "notes.jpg", so what is stored for the slot further down
    // is an empty name and not a file that cannot be shown.
    EXPECT_EQ(d.txtLogo[1]->text(), QString());

    // Hide saves, with the save's own checks.
    d.txtDocname->setText(QStringLiteral("Crest letter"));
    d.cmdHidelogo_Click();
    EXPECT_FALSE(d.picLogo[2]->isVisibleTo(d.picWP1));
    const auto found = titled(QStringLiteral("Crest letter"));
    ASSERT_EQ(found.size(), 1u);
    // The bare file name is stored even though the preview was emptied by the cancelled dialog:
    // the name in the box decides, not the picture on show.
    EXPECT_EQ(found[0].top, QStringLiteral("crest.jpg"));
    EXPECT_EQ(found[0].bottom, QString());
    EXPECT_EQ(found[0].topAlign, QStringLiteral("3"));
    EXPECT_EQ(found[0].bottomAlign, QStringLiteral("0"));
    // The file dialog starts in the program folder.
    EXPECT_EQ(ui::script::shown()[0].kind, ui::Shown::Kind::FileOpen);
}

// Pictures larger than their previews are scaled into them, proportions
// kept; a small one stays as it is. Every control of the panel can still be
// reached.
TEST_F(TemplateDesignTest, TheLogoPreviewsKeepToTheirBoxes)
{
    // One picture that is much wider than high, one much higher than wide, and one smaller than
    // the box in both directions.
    logo_file(QStringLiteral("WIDE.JPG"), 1200, 300);
    logo_file(QStringLiteral("TALL.JPG"), 300, 900);
    logo_file(QStringLiteral("SMALL.JPG"), 40, 30);
    auto w = design_window();
    w->show();
    TemplateDesign& d = *w->templates;
    d.cmdLogos_Click();
    struct Case {
        const char* file;
        QSize top;
        QSize bottom;
    };
    // The box is 374 by 74. WIDE at 374 across would need a height of 93, so the height decides:
    // 1200 * 74 / 300 = 296. TALL gives 300 * 74 / 900 = 24, rounded down. SMALL fits and is not
    // enlarged.
    for (const Case& c : {Case{"TALL.JPG", QSize(24, 74), QSize(24, 74)}, Case{"WIDE.JPG", QSize(296, 74), QSize(296, 74)},
                          Case{"SMALL.JPG", QSize(40, 30), QSize(40, 30)}}) {
        SCOPED_TRACE(c.file);
        for (int slot : {0, 1}) {
            ui::script::answer_file(path(QString::fromLatin1(c.file)));
            d.txtLogo_Click(slot);
        }
        auto* top = static_cast<QLabel*>(d.picLogo[0]);
        EXPECT_EQ(top->pixmap().size(), c.top);
        EXPECT_EQ(static_cast<QLabel*>(d.picLogo[1])->pixmap().size(), c.bottom);
        // The label keeps its size whatever picture it holds, so a large logo cannot push the
        // controls of the panel out of reach.
        EXPECT_EQ(top->size(), QSize(374, 74));
        testing_support::expect_reachable_on_laptops(d.picLogo[2]);
    }
}

// The same button selects and clears in turn, and its caption tells what the next press will do.
// Both student lists are filled by one call, so the two buttons are tested alike.
TEST_F(TemplateDesignTest, SelectAllButtonsSelectAndClearTheirList)
{
    add_student(QStringLiteral("Ngata"), QStringLiteral("Aroha"), 12);
    add_student(QStringLiteral("Smith"), QStringLiteral("Jo"), 12);
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    w->list_students();
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        d.cmdAllstudents_Click(i);
        EXPECT_EQ(w->lstStudents[size_t(i)]->selectedItems().size(), 2);
        EXPECT_EQ(d.cmdAllstudents[size_t(i)]->text(), QStringLiteral("De-select all students"));
        d.cmdAllstudents_Click(i);
        EXPECT_TRUE(w->lstStudents[size_t(i)]->selectedItems().isEmpty());
        EXPECT_EQ(d.cmdAllstudents[size_t(i)]->text(), QStringLiteral("Select all students"));
    }
}

TEST_F(TemplateDesignTest, CaptionsFit)
{
    auto w = design_window();
    // The logo panel is hidden on a fresh page. It is shown here so that its captions are measured
    // along with the rest.
    w->templates->picLogo[2]->show();
    testing_support::expect_captions_fit(w.get());
}

}  // namespace

namespace {

// The merge of the editor's template: each call the next document of the
// run on the window's print document, on the margins the document has,
// block fields printed as their own text, the editor left as it was.
TEST_F(TemplateDesignTest, GeneratedocMergesTheEditorsTemplateOnTheOpenDocument)
{
    const std::int64_t ana = add_student(QStringLiteral("Aho"), QStringLiteral("Ana"), 12);
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    // One text with the three things a merge has to handle: field 2, which gives the first name,
    // field 81, a block field that cannot be merged here, and the marker that starts a new page.
    w->RichTextBox1->setPlainText(
        QStringLiteral("Dear {cv.spec(2)}\n{cv.spec(81)}\nRegards{Page---Break}Second page"));
    // The alignment makes the slot count as having a logo, so the run looks for the file, does not
    // find it and says so.
    d.txtLogo[0]->setText(QStringLiteral("gone.jpg"));
    d.set_logo_alignment(0, 1);
    const auto before = d.current();
    w->start_report();
    ASSERT_FALSE(w->bDocstarted);
    ui::script::clear_shown();
    // Two answers, because each of the two documents reports the missing logo by itself.
    ui::script::answer(ui::vbOK);
    ui::script::answer(ui::vbOK);
    d.Generatedoc(qint64(ana), 0, 0);
    // The first call opens the print document, as bDocstarted was false before. The second adds to
    // the one that is open, so both end up in a single PDF.
    EXPECT_TRUE(w->bDocstarted);
    d.Generatedoc(qint64(ana), 0, 0);
    // The document has to be ended before it can be saved, and Generatedoc() leaves this to its
    // caller so that a run can hold many letters.
    w->vsp1.EndDoc();
    EXPECT_EQ(said(), (QStringList{QStringLiteral("Top logo not found"), QStringLiteral("Top logo not found")}));

    const QString pdf = path(QStringLiteral("merged.pdf"));
    ASSERT_TRUE(print::save_pdf(w->vsp1, pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // one, which is removed before the pages are counted.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeAll(QString());
    // Two documents of two pages each. The pairs 0, 1 and 2, 3 must read the same.
    ASSERT_EQ(pages.size(), 4);
    for (int first : {0, 2}) {
        SCOPED_TRACE(first);
        // simplified() turns line breaks and the layout's padding into single spaces, so only the
        // words and their order count. Field 81 comes out as its own text without the braces.
        EXPECT_EQ(pages[first].simplified(), QStringLiteral("Dear Ana cv.spec(81) Regards"));
        EXPECT_EQ(pages[first + 1].simplified(), QStringLiteral("Second page"));
    }
    // The report's margins: 800 twips at the left, 1440 at the top.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                          QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    // The raw string needs its own delimiter, because the pattern itself contains a bracket
    // followed by a quote, which would end a plain one.
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)")re"));
    const auto m = word.match(QString::fromUtf8(p.readAllStandardOutput()));
    ASSERT_TRUE(m.hasMatch());
    // pdftotext gives points and the margins are in twips, 20 to a point: 800 twips are 40 points
    // and 1440 are 72.
    EXPECT_NEAR(m.captured(1).toDouble(), 800 / 20.0, 1);
    EXPECT_NEAR(m.captured(2).toDouble(), 1440 / 20.0, 2.5);

    const auto after = d.current();
    // Merging puts a student's values in place of the fields. None of that may reach the editor,
    // or the next save would store one student's letter as the template.
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.rtf, before.rtf);
    EXPECT_EQ(after.logos, before.logos);
    EXPECT_EQ(after.alignments, before.alignments);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A letter typed with tabs prints its text where the editor shows it: the
// editor's stops are the template's own, in a fresh window and after "Start
// a new document", and stored with it.
TEST_F(TemplateDesignTest, TabbedTextPrintsWhereTheEditorShowsIt)
{
    const std::int64_t ana = add_student(QStringLiteral("Aho"), QStringLiteral("Ana"), 12);
    auto w = design_window();
    TemplateDesign& d = *w->templates;
    // Both rounds use the same window: first as it opens, then after a new document was started
    // over other text. The stops have to be there both times.
    for (const bool startedAfresh : {false, true}) {
        SCOPED_TRACE(startedAfresh);
        if (startedAfresh) {
            w->RichTextBox1->setPlainText(QStringLiteral("something else"));
            ui::script::answer(ui::vbNo);   // the text typed is not kept
            d.cmdStartdoc_Click();
        }
        // The text is inserted at the caret and not set as plain text, since setPlainText() would
        // replace the paragraph together with its format, and the stops with it.
        QTextCursor typing = w->RichTextBox1->textCursor();
        typing.insertText(QStringLiteral("Name:\t\t\tDate:"));
        // Where the editor shows "Date:", in twips from the text's left.
        w->show();
        QApplication::processEvents();
        QTextCursor at(w->RichTextBox1->document());
        // Positions are measured from the text's own left edge, so the editor's margin does not
        // enter into the result.
        const int start = w->RichTextBox1->cursorRect(at).left();
        at.setPosition(int(w->RichTextBox1->toPlainText().indexOf(QStringLiteral("Date:"))));
        // At 96 pixels to the inch one pixel is 1440 / 96 = 15 twips. The third tab reaches the
        // stop at 3000 twips, which is 200 pixels; the tolerance of 15 is one pixel.
        const double shown = (w->RichTextBox1->cursorRect(at).left() - start) * 15.0;
        EXPECT_NEAR(shown, 3000, 15);

        const QString title = startedAfresh ? QStringLiteral("Tabbed afresh") : QStringLiteral("Tabbed");
        d.txtDocname->setText(title);
        d.cmdSavedoc_Click();
        const auto stored = titled(title);
        ASSERT_EQ(stored.size(), 1u);
        // The stops are stored as \tx codes, in twips from the left. Without them in the file, a
        // reloaded letter would fall back on the default spacing.
        EXPECT_TRUE(stored[0].details.contains(QStringLiteral("\\tx1000\\tx2000\\tx3000")))
            << stored[0].details.toStdString();

        w->start_report();
        ui::script::clear_shown();
        d.Generatedoc(qint64(ana), 0, 0);
        w->vsp1.EndDoc();
        const QString pdf = path(QStringLiteral("tabbed.pdf"));
        ASSERT_TRUE(print::save_pdf(w->vsp1, pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(20000));
        static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
        // -1 marks a word that was not found, so a missing "Name:" or "Date:" fails the ASSERTs
        // and is not taken for one at the page's edge.
        double name = -1, date = -1;
        for (auto m = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
            const auto found = m.next();
            if (found.captured(2) == QStringLiteral("Name:"))
                name = found.captured(1).toDouble() * 20;
            else if (found.captured(2) == QStringLiteral("Date:"))
                date = found.captured(1).toDouble() * 20;
        }
        ASSERT_GE(name, 0);
        ASSERT_GE(date, 0);
        // Both places are taken from the page's left edge in points and turned into twips by the
        // factor of 20. The difference drops the margin and can be held against what the editor
        // showed.
        EXPECT_NEAR(date - name, shown, 25);
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A letter typed as a user types it, keys into the editor: tabbed lines after
// Enter, an empty line from two Enters, and two of its lines copied and
// pasted at the end. Every line prints its "Date:" where the editor shows
// it, the empty line prints as one, and the saved template loads back alike.
// A new document tabs at the template's stops; a stored template without
// stops keeps the default spacing it has always shown and printed.
TEST_F(TemplateDesignTest, EveryTypedOrPastedLinePrintsWhereTheEditorShowsIt)
{
    const std::int64_t ana = add_student(QStringLiteral("Aho"), QStringLiteral("Ana"), 12);
    // rtf_of() writes no tab stops, so typing into this template shows what happens without them.
    add_template(QStringLiteral("Plain letter"), rtf_of(QStringLiteral("Dear parent")), db::Value(), db::Value(),
                 db::Value(0), db::Value(0));
    const QString line = QStringLiteral("Name:\t\t\tDate:");
    struct Case {
        const char* name;
        const char* loaded;         // the stored template typed into, or none
        // 3000 is the third of the stops at 1000, 2000 and 3000. 2160 is three times 720, the half
        // inch that RTF uses between default tabs.
        double shown;               // twips from the line's start to "Date:"
        QStringList paragraphs;
    };
    const std::vector<Case> cases = {
        {"a new document", nullptr, 3000, {line, line, QString(), line, line}},
        {"a stored template without stops", "Plain letter", 2160,
         {QStringLiteral("Dear parent"), line, line, QString(), line, line}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = design_window();
        TemplateDesign& d = *w->templates;
        w->show();
        QTextEdit* editor = w->RichTextBox1;
        if (c.loaded) {
            load(d, QString::fromLatin1(c.loaded));
            // Ctrl+End goes behind "Dear parent" and Enter opens a new paragraph there, so the
            // typed lines follow the stored one.
            QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // Enter follows each line, so after two rounds the caret stands on an empty third line.
        // The further Enter after the loop leaves that line empty and opens another, where the
        // copy will go.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClicks(editor, QStringLiteral("Name:"));
            for (int t = 0; t < 3; ++t)
                QTest::keyClick(editor, Qt::Key_Tab);
            QTest::keyClicks(editor, QStringLiteral("Date:"));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        // The two lines copied, then pasted on the line after the empty one.
        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        if (c.loaded)
            QTest::keyClick(editor, Qt::Key_Down);
        // The selection runs from the start of the first "Name:" line to the end of the second. It
        // takes in no final paragraph end, so the paste adds two lines and no empty one after
        // them.
        QTest::keyClick(editor, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        // Guards the key strokes: if a key had gone astray, the positions measured later would
        // belong to other lines. The writer of the plain text parts paragraphs with a carriage
        // return and a line feed.
        ASSERT_EQ(richtext::plain_text(editor->document()).split(QStringLiteral("\r\n")), c.paragraphs);

        // Where the editor shows each "Date:", from its line's start.
        const auto shown_dates = [&](QTextEdit* e) {
            std::vector<double> out;
            // Goes through the paragraphs in order and passes over those without "Date:", such as
            // the greeting and the empty line. It takes the editor as a parameter, because the
            // reloaded window is measured with it too.
            for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
                const int at = int(b.text().indexOf(QStringLiteral("Date:")));
                if (at < 0)
                    continue;
                QTextCursor from(b), to(b);
                to.setPosition(b.position() + at);
                // Both cursors stand in the same paragraph, so the difference is the distance
                // along its line, turned from pixels into twips by 15 as in the test above.
                out.push_back((e->cursorRect(to).left() - e->cursorRect(from).left()) * 15.0);
            }
            return out;
        };
        const std::vector<double> shown = shown_dates(editor);
        ASSERT_EQ(shown.size(), 4u);
        for (double x : shown)
            EXPECT_NEAR(x, c.shown, 15);

        const QString title = QStringLiteral("Typed ") + QString::fromLatin1(c.name);
        d.txtDocname->setText(title);
        d.cmdSavedoc_Click();
        ASSERT_EQ(titled(title).size(), 1u);

        // Printed through the preview's "Print all".
        w->start_report();
        d.Generatedoc(qint64(ana), 0, 0);
        w->vsp1.EndDoc();
        const QString capture = path(QStringLiteral("printed ") + QString::fromLatin1(c.name));
        QDir().mkpath(capture);
        // From here on printing goes to files in this folder. The list of files is read before the
        // capture is switched off again with an empty path, and the switch is made before the
        // ASSERT, which may leave the test.
        print::set_print_capture(capture);
        w->cmdPrintall->click();
        const QStringList printed = print::captured_files();
        print::set_print_capture(QString());
        ASSERT_EQ(printed.size(), 1);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), printed.at(0), QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(20000));
        static const QRegularExpression word(
            QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
        // Filled in the order of the PDF's words. The entries at the same index are taken to
        // belong to the same line, which the check of four and four supports.
        std::vector<double> names, tops, dates;
        for (auto m = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
            const auto found = m.next();
            if (found.captured(3) == QStringLiteral("Name:")) {
                names.push_back(found.captured(1).toDouble() * 20);
                tops.push_back(found.captured(2).toDouble() * 20);
            } else if (found.captured(3) == QStringLiteral("Date:")) {
                dates.push_back(found.captured(1).toDouble() * 20);
            }
        }
        ASSERT_EQ(names.size(), 4u);
        ASSERT_EQ(dates.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(dates[i] - names[i], shown[i], 25) << "line " << i + 1;
        // The empty line between the second and the third is printed: twice
        // the step of the lines next to each other.
        EXPECT_NEAR(tops[2] - tops[1], 2 * (tops[1] - tops[0]), 10);
        // With a line step of h, the four lines stand at 0, h, 3h and 4h, as the empty line takes
        // the place at 2h. The last gap is therefore a single step again.
        EXPECT_NEAR(tops[3] - tops[2], tops[1] - tops[0], 10);

        // The saved template read back as the page loads it.
        auto again = design_window();
        // Shown before it is measured, because cursorRect() depends on the text having been laid
        // out.
        again->show();
        load(*again->templates, title);
        EXPECT_EQ(richtext::plain_text(again->RichTextBox1->document()).split(QStringLiteral("\r\n")), c.paragraphs);
        const std::vector<double> reloaded = shown_dates(again->RichTextBox1);
        ASSERT_EQ(reloaded.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(reloaded[i], shown[i], 15) << "line " << i + 1;
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

// The stored row of a template as the sqlite3 tool prints it.
QString stored_row(std::int64_t id)
{
    // Every column of the row in one string, with text in quotes. Comparing it before and after a
    // save therefore catches a changed value in any column, also one the page does not show.
    // Callers let go of the fixture's connection first.
    return testing_support::sqlite3_quoted(basCV::sDbpath,
                                           QStringLiteral("select * from [Documents] where [ID] = %1").arg(id));
}

// The options of a logo chosen on screen, by index.
std::vector<int> ticked(const std::array<QRadioButton*, 4>& group)
{
    // A list and not one number, so that a test can tell no option, one option and two options
    // ticked at once apart. The last would mean that a former template's choice had stayed on.
    std::vector<int> out;
    for (int i = 0; i < 4; ++i)
        if (group[size_t(i)]->isChecked())
            out.push_back(i);
    return out;
}

// "Load existing document" pressed and the template's entry in the design
// list clicked, as the user does.
void click_entry(TemplateDesign& d, const QString& title)
{
    // Real mouse events, unlike the load() helper of the fixture, which calls the handler. The
    // window has to be on screen, hence shown_design_window().
    QTest::mouseClick(d.cmdLoad, Qt::LeftButton);
    const auto found = d.lstDocsdesign->findItems(title, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << title.toStdString();
    // visualItemRect() is in the viewport's coordinates, so an entry scrolled out of sight would
    // lie outside it and the click would miss. The click goes to the viewport because that is the
    // widget which receives the mouse in an item view.
    d.lstDocsdesign->scrollToItem(found[0]);
    QTest::mouseClick(d.lstDocsdesign->viewport(), Qt::LeftButton, Qt::NoModifier,
                      d.lstDocsdesign->visualItemRect(found[0]).center());
}

}  // namespace

// One template clicked, then another: each logo shows the second one's
// alignment alone, and "Save this document" with nothing typed stores the
// second template as it was.
TEST_F(TemplateDesignTest, AnotherTemplateClickedShowsAndKeepsItsOwnAlignments)
{
    // The alignments of the top and the bottom logo, in this order, for the template clicked first
    // and for the one clicked after it.
    struct Case {
        int first[2];
        int second[2];
    };
    // The pairs are chosen so that both logos change between the two templates, among them to and
    // from 0. An option of the first template that stayed ticked would therefore be seen.
    const Case cases[] = {{{1, 2}, {3, 0}}, {{3, 0}, {1, 2}}, {{2, 3}, {0, 1}}, {{0, 1}, {2, 3}}, {{3, 3}, {1, 1}}};
    const QString text = rtf_of(QStringLiteral("Dear whanau"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.first[0] << ", " << c.first[1] << ") then (" << c.second[0]
                                        << ", " << c.second[1] << ")");
        // The numbers are part of the titles, "First 12" and "Second 30", because the rows of
        // earlier cases stay in the file and click_entry() needs a title that occurs once.
        const QString one = QStringLiteral("First %1%2").arg(c.first[0]).arg(c.first[1]);
        const QString two = QStringLiteral("Second %1%2").arg(c.second[0]).arg(c.second[1]);
        add_template(one, text, documents::kNoLogo, documents::kNoLogo, c.first[0], c.first[1]);
        const std::int64_t id = add_template(two, text, documents::kNoLogo, documents::kNoLogo, c.second[0],
                                             c.second[1]);
        db_.reset();
        const QString before = stored_row(id);
        ASSERT_FALSE(before.isEmpty());
        auto w = shown_design_window();
        TemplateDesign& d = *w->templates;
        ui::script::clear_shown();
        click_entry(d, one);
        ASSERT_EQ(d.txtDocname->text(), one);
        click_entry(d, two);
        ASSERT_EQ(d.txtDocname->text(), two);
        EXPECT_EQ(ticked(d.optLogo1), std::vector<int>{c.second[0]}) << "one top option, the template's";
        EXPECT_EQ(ticked(d.optLogo2), std::vector<int>{c.second[1]}) << "one bottom option, the template's";
        QTest::mouseClick(d.cmdSavedoc, Qt::LeftButton);
        EXPECT_TRUE(said().isEmpty());
        EXPECT_TRUE(reports_.isEmpty());
        // The whole row is compared, so the save may not even touch a column the page did not
        // change.
        EXPECT_EQ(stored_row(id), before);
        EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace);
    }
}

// Alignments that name none of the four options: the template loads (after
// another one, whose choices go), no option of that logo is chosen, the
// logo's name stays, and a save with nothing typed keeps the row as it was.
// An empty alignment reads as "No logo".
TEST_F(TemplateDesignTest, StoredAlignmentsOfNoOptionLoadAndAreKeptByAnUntouchedSave)
{
    // Loaded ahead of each odd template. Its options 3 and 2 are ticked on the page first, so that
    // "no option chosen" means they were cleared.
    add_template(QStringLiteral("Before"), rtf_of(QStringLiteral("Earlier words")), documents::kNoLogo,
                 documents::kNoLogo, 3, 2);
    const QString text = rtf_of(QStringLiteral("Kia ora"));
    // The alignments are db::Value, as the column can hold a number, a fraction or a word. The
    // expected options beside them use -1 for none.
    struct Case {
        const char* what;
        db::Value top, bottom;
        int shownTop, shownBottom;   // -1: no option chosen
        QStringList messages;
    };
    const QString notFound = QStringLiteral("Logo not found");
    // The bottom logo "crest.jpg" has no file. It is looked for and reported in the cases where
    // the bottom alignment is not 0, even if it fits no option. In the last case the empty value
    // reads as 0, so the logo is dropped without a message. 4 is just past the last option, 3.
    const std::vector<Case> cases{
        {"99 and -1", 99, -1, -1, -1, {notFound}},
        {"-1 and 99", -1, 99, -1, -1, {notFound}},
        {"a fraction and a word", 2.5, QStringLiteral("left"), -1, -1, {notFound}},
        {"a fit top and 4 below", 1, 4, 1, -1, {notFound}},
        // Empty reads as "No logo", the prompt shows.
        {"both empty", QStringLiteral(""), QStringLiteral(""), 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString title = QStringLiteral("Odd ") + QString::fromLatin1(c.what);
        const std::int64_t id = add_template(title, text, documents::kNoLogo, QStringLiteral("crest.jpg"), c.top,
                                             c.bottom);
        db_.reset();
        const QString before = stored_row(id);
        auto w = shown_design_window();
        TemplateDesign& d = *w->templates;
        click_entry(d, QStringLiteral("Before"));
        ASSERT_EQ(ticked(d.optLogo1), std::vector<int>{3});
        for (int i = 0; i < c.messages.size(); ++i)
            ui::script::answer(ui::vbOK);
        ui::script::clear_shown();
        click_entry(d, title);
        EXPECT_EQ(said(), c.messages);
        EXPECT_TRUE(reports_.isEmpty());
        EXPECT_EQ(d.txtDocname->text(), title) << "the template clicked is the one shown";
        EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Kia ora"));
        EXPECT_EQ(d.lstDocsdesign->currentItem()->text(), title);
        // Turns the expected option into the form ticked() returns: -1 becomes an empty list, 3
        // becomes a list holding 3.
        const auto one = [](int k) { return k < 0 ? std::vector<int>{} : std::vector<int>{k}; };
        EXPECT_EQ(ticked(d.optLogo1), one(c.shownTop));
        EXPECT_EQ(ticked(d.optLogo2), one(c.shownBottom));
        ui::script::clear_shown();
        QTest::mouseClick(d.cmdSavedoc, Qt::LeftButton);
        EXPECT_TRUE(said().isEmpty());
        EXPECT_TRUE(reports_.isEmpty());
        // Left as shown, the row stays as stored.
        EXPECT_EQ(stored_row(id), before);
    }
}

// A save the year file refuses (missing, or held by another program and the
// wait cancelled), from "Save this document" or from the logo panel's
// "Hide": told once, nothing written, and the template still marked
// unsaved; once the file is back a save stores what was typed.
TEST_F(TemplateDesignTest, AFailedSaveKeepsTheTemplateMarkedUnsaved)
{
    using testing_support::Gone;
    // The key is kept to show at the end that the later save updated this row and did not insert
    // another.
    const std::int64_t id = add_template(QStringLiteral("Letter"), rtf_of(QStringLiteral("Dear whanau")),
                                         documents::kNoLogo, documents::kNoLogo, 0, 0);
    // The button pressed while the file is away, crossed with the two ways it can be out of reach.
    struct Case {
        const char* button;
        Gone gone;
    };
    const Case cases[] = {{"Save this document", Gone::Missing},
                          {"Save this document", Gone::Held},
                          {"Hide", Gone::Missing},
                          {"Hide", Gone::Held}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << ", the file " << testing_support::gone_name(c.gone));
        auto w = shown_design_window();
        TemplateDesign& d = *w->templates;
        click_entry(d, QStringLiteral("Letter"));
        ASSERT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace);
        w->RichTextBox1->setFocus();
        // A loaded text has its caret at the start, so it is moved to the end before the keys are
        // sent, and the words typed follow the stored ones.
        w->RichTextBox1->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->RichTextBox1, QStringLiteral(", kia ora"));
        const bool hide = QByteArray(c.button) == "Hide";
        if (hide)
            QTest::mouseClick(d.cmdLogos, Qt::LeftButton);
        ASSERT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed);
        // "Hide" saves as well, so it has to treat a refused file just as the Save button does.
        // Opening the panel beforehand is what makes it clickable.
        QPushButton* press = hide ? d.cmdHidelogo : d.cmdSavedoc;
        db_.reset();
        reports_.clear();
        const QString before = testing_support::sqlite3_dump(basCV::sDbpath);
        {
            testing_support::YearOutOfReach away(basCV::sDbpath, c.gone);
            ASSERT_TRUE(away.ready());
            QTest::mouseClick(press, Qt::LeftButton);
            away.told_once(w.get(), reports_);
        }
        reports_.clear();
        EXPECT_EQ(testing_support::sqlite3_dump(basCV::sDbpath), before);
        EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kLightRed) << "the typing is still unsaved";
        EXPECT_EQ(w->RichTextBox1->toPlainText(), QStringLiteral("Dear whanau, kia ora"));
        ui::script::clear_shown();
        // The retry goes through the Save button in all four cases, also where "Hide" failed,
        // which shows that the mark left behind is one that button can act on.
        QTest::mouseClick(d.cmdSavedoc, Qt::LeftButton);
        EXPECT_TRUE(said().isEmpty());
        EXPECT_EQ(ui::back_colour(d.cmdSavedoc), ui::kButtonFace);
        const auto stored = titled(QStringLiteral("Letter"));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].id, id);
        EXPECT_EQ(richtext::rtf_to_plain(stored[0].details), QStringLiteral("Dear whanau, kia ora"));
        // Puts the first wording back, since the cases share one row. Without this the next case
        // would load "Dear whanau, kia ora" and end with the addition twice.
        sql(QStringLiteral("Update [Documents] set [Details] = ? where [ID] = ?"),
            {rtf_of(QStringLiteral("Dear whanau")), id});
    }
}
