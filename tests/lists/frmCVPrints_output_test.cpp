// The preview page: the fresh set-up of every report, the head repeated on
// new pages, printing the document or the page shown, and the PDF button in
// both its modes, read back with the poppler tools.
#include "lists/frmCVPrints.h"

#include "platform/print/preview.h"
#include "platform/shell/shell.h"
#include "prints_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <unistd.h>

using namespace basCV;

namespace {

// The tests here work the window as a user would: they queue answers in ui::script, click a
// button, then read the texts shown with said() and the resulting PDF with pdftotext, pdfinfo and
// pdffonts. OutputTest lends them compose(), which makes a finished report of numbered rows, and
// set_desktop(), which decides through XDG_CONFIG_HOME what folder counts as the desktop. Answers
// have to be queued before the click, because the messages come up while the click is being
// handled. The capture folder and the environment variable outlast a single test, so TearDown puts
// both back.
const QString kHead = QStringLiteral("Name|Details|Address|Phones|Gender/Ethnicity/Vehicles");
// Five columns, one for each name in kHead. The text ends in a semicolon because a row's cells are
// appended straight to it, as in kFormat + "Student 1|Year 12|...".
const QString kFormat = QStringLiteral("<2700|<1800|<3600|<3600|<3000;");

// Gives the tool's standard output. When the tool cannot be started, needs more than 60 seconds or
// exits with a code other than 0, a failure is recorded and the result is empty; the test itself
// runs on, so callers get that empty text.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // The wait comes first because an exit code means something only after the process has ended;
    // when the wait fails, || leaves the code unread.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

class OutputTest : public lists_testing::PrintsTest {
protected:
    void SetUp() override
    {
        PrintsTest::SetUp();
        // The desktop the shell names: a folder of this test's own.
        desktop_ = path(QStringLiteral("Desktop"));
        // The folder is really made, since a desktop that is named but does not exist leads to the
        // question tested in PdfButtonInBothModes.
        QDir().mkpath(desktop_);
        set_desktop(desktop_);
    }
    void TearDown() override
    {
        print::set_print_capture(QString());
        // An unset variable and an empty one both read back as an empty QByteArray, so the flag is
        // needed to tell whether to set the old value again or to remove the variable.
        if (had_config_)
            qputenv("XDG_CONFIG_HOME", config_);
        else
            qunsetenv("XDG_CONFIG_HOME");
        PrintsTest::TearDown();
    }
    // Names `folder` as the desktop by writing a user-dirs.dirs file of the test's own and
    // pointing XDG_CONFIG_HOME at it. For /tmp/t/Desktop the file holds the line
    // XDG_DESKTOP_DIR="/tmp/t/Desktop". It may be called again within a test to change the
    // desktop, and it does not create the folder.
    void set_desktop(const QString& folder)
    {
        const QString config = path(QStringLiteral("config"));
        QDir().mkpath(config);
        QFile f(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
        // Truncating lets a second call replace the earlier line instead of leaving two desktops
        // in the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(folder).toUtf8());
        // Closed here so that the line has left Qt's buffer before anything looks the desktop up.
        f.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    }

    // A student list in state 1 as the generator composes one: `rows` rows
    // after the head, ended and shown.
    void compose(frmCVPrints& w, int rows, const QString& title = QStringLiteral("Student basic details"))
    {
        // This has to come first: it puts the surface and its settings back to their defaults and
        // would undo an orientation chosen earlier. State, format and head follow, before the
        // document is started, so that they are in place for its first page.
        w.start_report();
        w.iListstate = 1;
        w.sTableformat = kFormat;
        w.sTablehead = kHead;
        lists::start_list_document(w, print::orLandscape, title);
        // The first arg() fills both places marked %1 and the second puts a carriage return at %2,
        // which breaks the address inside its cell. Row 3 becomes "Student 3|Year 12|1 Main Road",
        // a new line, "Quillmere|021 555 3|Female".
        for (int i = 1; i <= rows; ++i)
            w.vsp1.Table(kFormat + QStringLiteral("Student %1|Year 12|1 Main Road%2Quillmere|021 555 %1|Female")
                                       .arg(i)
                                       .arg(QChar(13)));
        w.vsp1.EndDoc();
        w.show_page(6);
    }
    // Page numbers count from 1, and 0 stands for the whole document. For one page the same number
    // is given as first (-f) and last (-l); the closing "-" sends the text to standard output,
    // where run() collects it.
    QString pdf_text(const QString& pdf, int page = 0)
    {
        QStringList args{QStringLiteral("-layout")};
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        return run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
    }
    // Returns -1 when pdfinfo failed or printed no page count, a value that cannot equal the count
    // of a real document, so the comparison in the caller fails too.
    int pdf_pages(const QString& pdf)
    {
        const auto m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(run(QStringLiteral("pdfinfo"), {pdf}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    QString desktop_;
    // These two initializers run when the fixture object is built, before SetUp changes the
    // variable, so they hold the value from outside the test.
    bool had_config_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    QByteArray config_ = qgetenv("XDG_CONFIG_HOME");
};

// Each setting is first moved away from its default, so a line dropped from start_report() shows
// up as a failed comparison and cannot pass because the value happened to be right already.
TEST_F(OutputTest, EveryReportBeginsOnAFreshSurface)
{
    auto w = open_window();
    print::Document& d = w->vsp1;
    d.StartDoc();
    d.setFontBold(true);
    d.setFontSize(16);
    d.setFontName(QStringLiteral("Courier New"));
    d.setTextColor(print::RGB(255, 0, 0));
    d.setPenStyle(print::psDot);
    d.setPenWidth(40);
    d.setBrushColor(print::RGB(0, 0, 255));
    d.setOrientation(print::orLandscape);
    d.setMarginLeft(100);
    d.setHdrFontSize(20);
    d.setHdrFontBold(false);
    d.setPreview(false);
    d.Paragraph(QStringLiteral("an earlier report"));
    // Set by hand because this test starts the document on the control itself and not through
    // start_list_document().
    w->bDocstarted = true;

    w->start_report();
    EXPECT_FALSE(d.isStarted());
    EXPECT_EQ(d.PageCount(), 0);
    EXPECT_FALSE(w->bDocstarted);
    EXPECT_EQ(d.CurrentFont(), (print::Font{QStringLiteral("Arial"), 10, false, false}));
    EXPECT_EQ(d.TextColor(), 0u);
    EXPECT_EQ(d.CurrentPen(), print::Pen());
    EXPECT_EQ(d.CurrentBrush(), print::Brush());
    EXPECT_EQ(d.Orientation(), print::orPortrait);
    EXPECT_TRUE(d.Preview());
    // The page header has a font of its own, 12 point bold, apart from the 10 point plain body
    // font checked above.
    EXPECT_EQ(d.HdrFont(), (print::Font{QStringLiteral("Arial"), 12, true, false}));
    // Compared as one list, in the order left, top, right, bottom, so that a failure prints all
    // four margins together. Only the left one was changed above, from 800 to 100.
    EXPECT_EQ(std::vector<double>({d.MarginLeft(), d.MarginTop(), d.MarginRight(), d.MarginBottom()}),
              std::vector<double>({800, 1440, 800, 1440}));
}

// Both conditions are needed: states 7 and 2 have a head text and do not repeat it, and state 1
// without a head text has nothing to repeat.
TEST_F(OutputTest, TheHeadIsRepeatedOnNewPagesInStatesOneAndTwentyTwoOnly)
{
    auto w = open_window();
    const struct { int state; bool head; bool repeated; } cases[] = {
        {1, true, true}, {22, true, true}, {7, true, false}, {1, false, false}, {2, true, false},
    };
    for (const auto& c : cases) {
        w->start_report();
        w->iListstate = std::int16_t(c.state);
        w->sTableformat = kFormat;
        w->sTablehead = c.head ? kHead : QString();
        lists::start_list_document(*w, print::orLandscape, QStringLiteral("Student basic details"));
        // Set after the start of the document, to a size other than the default 10, so that the
        // last part of the test can tell a kept size from a reset one.
        w->vsp1.setFontSize(8);
        for (int i = 0; i < 150; ++i) {
            // A list leaves bold on where a page may begin.
            w->vsp1.setFontBold(i % 2 == 0);
            w->vsp1.Table(kFormat + QStringLiteral("Student %1|a|b|c|d").arg(i));
        }
        w->vsp1.EndDoc();
        const auto pages = w->vsp1.endedPages();
        // More than two pages means that at least two of them were begun by a page break in the
        // middle of the rows.
        ASSERT_GT(pages->size(), 2u) << c.state;
        for (size_t p = 0; p < pages->size(); ++p) {
            const print::TableRowOp* first = nullptr;
            // get_if gives null for an operation of another kind, so `first` ends as the page's
            // first table row, or as null when the page has none. The assignment inside the
            // condition is intended.
            for (const print::Op& op : (*pages)[p].ops)
                if ((first = std::get_if<print::TableRowOp>(&op)))
                    break;
            ASSERT_NE(first, nullptr);
            // Body rows start with "Student", so "Name" in the first cell can only be the head.
            const bool isHead = first->cells.front() == QLatin1String("Name");
            // Page 1 is checked as well: in the states that do not repeat the head, it must not be
            // drawn there by the start of the document either.
            EXPECT_EQ(isHead, c.repeated) << "state " << c.state << " page " << p + 1;
            if (isHead) {
                EXPECT_EQ(first->back.front(), print::RGB(220, 220, 220));
                // Bold must come from the head itself, since the odd rows before a page break have
                // switched it off.
                EXPECT_TRUE(first->bold.front());
                EXPECT_EQ(first->y, w->vsp1.MarginTop());
            }
        }
        // After a page's head the body is Arial, not bold, its size kept.
        if (c.repeated) {
            // A new document on the same surface, with the state and head of this case still set.
            // Bold is switched on before NewPage() so that the plain font found afterwards must be
            // the work of the page's head.
            w->vsp1.StartDoc();
            w->vsp1.setFontBold(true);
            w->vsp1.setFontSize(8);
            w->vsp1.NewPage();
            EXPECT_EQ(w->vsp1.CurrentFont(), (print::Font{QStringLiteral("Arial"), 8, false, false}));
        }
    }
}

TEST_F(OutputTest, PrintingTheDocumentOrThePageShown)
{
    auto w = open_window();
    // Before any list is made there is nothing to print, whatever the printer.
    for (QPushButton* button : {w->cmdPrintall, w->cmdPrintPage}) {
        // Without this, the second button's said() would still hold the first button's message.
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        button->click();
        EXPECT_EQ(said(), QStringList{QStringLiteral("The document could not be printed.\rThere is no document to print.")})
            << button->objectName().toStdString();
    }
    compose(*w, 120);
    const int pages = w->vsp1Preview->PageCount();
    // Page 2 is then neither the first nor the last page, which makes it a fair choice for the
    // button that prints the page shown.
    ASSERT_GT(pages, 2);

    // Without a printer each button says so plainly (not the program's error
    // box, nothing in the error log) and the preview stays.
    if (!print::printer_available()) {
        for (QPushButton* button : {w->cmdPrintall, w->cmdPrintPage}) {
            SCOPED_TRACE(button->objectName().toStdString());
            ui::script::clear_shown();
            ui::script::answer(ui::vbOK);
            button->click();
            EXPECT_EQ(said(), QStringList{QStringLiteral("The document could not be printed.\r"
                                                         "No printer is installed on this computer.")});
            ASSERT_FALSE(ui::script::shown().empty());
            // The mask leaves only the icon bits 0x10 and 0x20 and drops those for the buttons. In
            // Visual Basic's numbering vbExclamation is 48, both bits together, so a critical icon
            // (16) or a question mark (32) fails here.
            EXPECT_EQ(ui::script::shown().front().style & 0x30, int(ui::vbExclamation));
            EXPECT_EQ(w->vsp1Preview->PageCount(), pages);
        }
        EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFile::exists(errors::log_path()));
    }

    QTemporaryDir capture;
    // From here on the print jobs go to this folder as PDF files, so the rest of the test also
    // runs on a computer with no printer.
    print::set_print_capture(capture.path());
    w->vsp1Preview->setPage(2);
    // The order of the clicks fixes the order of the files: files[0] is the single page and
    // files[1] the whole document.
    w->cmdPrintPage->click();
    w->cmdPrintall->click();
    const QStringList files = print::captured_files();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(pdf_pages(files[0]), 1);
    EXPECT_TRUE(pdf_text(files[0]).contains(QStringLiteral("Student 40")) ||
                pdf_text(files[0]) == pdf_text(files[1], 2));
    // The single page must read exactly like page 2 of the full document, which shows that the
    // button followed the preview and did not take page 1.
    EXPECT_EQ(pdf_text(files[0]), pdf_text(files[1], 2));
    EXPECT_EQ(pdf_pages(files[1]), pages);
    EXPECT_TRUE(reports_.isEmpty());
}

TEST_F(OutputTest, SavedListReadsBackAsALandscapeA4PdfWithItsHeadsAndFonts)
{
    auto w = open_window();
    compose(*w, 90);
    const int pages = w->vsp1Preview->PageCount();
    ASSERT_GT(pages, 2);
    const QString file = path(QStringLiteral("list.pdf"));
    // Two answers for one click: the name for the file dialog, then OK for the message that the
    // document was saved.
    ui::script::answer_file(file);
    ui::script::answer(ui::vbOK);
    w->cmdEmail->click();
    EXPECT_EQ(said(), QStringList{QStringLiteral("Document list.pdf saved")});

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // A4 is about 595 by 842 points. The larger number must come first, which is what makes the
    // page landscape; 84[12] accepts both 841.89 and a rounded 842.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral(R"(Page size:\s+84[12][\d.]* x 595[\d.]* pts \(A4\))"))))
        << info.toStdString();
    EXPECT_EQ(pdf_pages(file), pages);
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdf_text(file, p);
        // The school, title, date and year come from the page header and the last text from the
        // table head, so each page must carry both.
        for (const char* expected : {"Quillmere O'Neil/High", "Student basic details", "05 Jun, 2016",
                                     "Year : 2016", "Gender/Ethnicity/Vehicles"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << "page " << p << " lacks " << expected;
    }
    const QString fonts = run(QStringLiteral("pdffonts"), {file});
    // The dot does not match a line end, so the font name and the "yes" have to stand in the same
    // row of the pdffonts table. \S* takes up the rest of a name such as LiberationSans-Bold.
    const auto sans = QRegularExpression(QStringLiteral(R"(LiberationSans\S*\s.*\byes\b)")).match(fonts);
    EXPECT_TRUE(sans.hasMatch()) << fonts.toStdString();
}

TEST_F(OutputTest, PdfButtonInBothModes)
{
    auto w = open_window();
    compose(*w, 5);
    // Made from "Quillmere O'Neil/High" by dropping the apostrophe and the slash, then adding 2016
    // and the extension.
    const QString expectedName = QStringLiteral("Quillmere ONeilHigh2016.pdf");

    // Desktop mode: the school's name without "/" and "'", then the year.
    w->cmdEmail->setText(QStringLiteral("Save to desktop as pdf"));
    const QString onDesktop = QDir(desktop_).filePath(expectedName);
    ui::script::answer(ui::vbOK);
    w->cmdEmail->click();
    EXPECT_EQ(said(), QStringList{QStringLiteral("Document ") + onDesktop + QStringLiteral(" saved")});
    EXPECT_TRUE(pdf_text(onDesktop).contains(QStringLiteral("Student 5")));
    // Another report saved so takes the same name: the earlier file is
    // replaced only when the user says so.
    compose(*w, 7, QStringLiteral("Three month outcomes"));
    const QString replace = QStringLiteral("The file ") + onDesktop +
                            QStringLiteral(" already exists.\rDo you wish to replace it?");
    ui::script::clear_shown();
    // Only one answer is queued, because after No there must be no further message.
    ui::script::answer(ui::vbNo);
    w->cmdEmail->click();
    EXPECT_EQ(said(), QStringList{replace});
    EXPECT_EQ(ui::script::shown().front().style, ui::vbYesNo);
    // The second report differs from the first in title and in number of rows, so either text
    // shows which of the two the file holds.
    EXPECT_TRUE(pdf_text(onDesktop).contains(QStringLiteral("Student basic details")));
    EXPECT_FALSE(pdf_text(onDesktop).contains(QStringLiteral("Student 7")));
    ui::script::clear_shown();
    // Answers are used in the order they are queued: Yes for the question, then OK for the saved
    // message.
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    w->cmdEmail->click();
    EXPECT_EQ(said(), (QStringList{replace, QStringLiteral("Document ") + onDesktop + QStringLiteral(" saved")}));
    EXPECT_TRUE(pdf_text(onDesktop).contains(QStringLiteral("Three month outcomes")));
    EXPECT_TRUE(pdf_text(onDesktop).contains(QStringLiteral("Student 7")));
    EXPECT_EQ(w->cmdEmail->text(), QStringLiteral("Save to desktop as pdf"));
    compose(*w, 5);

    // No desktop: the offer of the program folder; No saves nothing, Yes there.
    set_desktop(path(QStringLiteral("no such folder")));
    const QString question = QStringLiteral("An error occured in trying to identify your desktop\rWould you like to "
                                            "have the pdf creted in your current directory instead?");
    const QString inFolder = QDir(path(QStringLiteral("pdf documents"))).filePath(expectedName);
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    w->cmdEmail->click();
    EXPECT_EQ(said(), QStringList{question});
    // Checked before the Yes round below, which writes this very file.
    EXPECT_FALSE(QFile::exists(inFolder));
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    w->cmdEmail->click();
    EXPECT_EQ(said(),
              QStringList({question, QStringLiteral("Document ") + inFolder + QStringLiteral(" saved")}));
    EXPECT_EQ(ui::script::shown().front().style, ui::vbYesNo);
    EXPECT_TRUE(pdf_text(inFolder).contains(QStringLiteral("Student 5")));

    // Dialog mode.
    w->cmdEmail->setText(QStringLiteral("Save as a pdf file"));
    struct Case {
        const char* what;
        QString answer;     // the name the dialog gives back ("" cancels)
        QString written;    // the file written ("" none)
        QString message;
    };
    QDir(dir_.path()).mkpath(QStringLiteral("j.smith"));
    // The dot is looked for in the file name and not in the folder: j.smith/report still gets
    // .pdf, while report.v2 is written under the name given. The message repeats the name as
    // typed, so it says "report" though report.pdf was written.
    const Case cases[] = {
        {"a name without a dot", path(QStringLiteral("pdf documents/report")),
         path(QStringLiteral("pdf documents/report.pdf")), QStringLiteral("Document report saved")},
        {"in a dotted folder", path(QStringLiteral("j.smith/report")), path(QStringLiteral("j.smith/report.pdf")),
         QStringLiteral("Document report saved")},
        {"a name with a dot", path(QStringLiteral("j.smith/report.v2")), path(QStringLiteral("j.smith/report.v2")),
         QStringLiteral("Document report.v2 saved")},
        {"cancelled", QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        ui::script::clear_shown();
        ui::script::answer_file(c.answer);
        // A cancelled dialog shows no message, so no OK is queued for it.
        if (!c.message.isEmpty())
            ui::script::answer(ui::vbOK);
        w->cmdEmail->click();
        EXPECT_EQ(said(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
        if (!c.written.isEmpty())
            EXPECT_TRUE(pdf_text(c.written).contains(QStringLiteral("Student 5"))) << c.what;
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("j.smith/report.v2.pdf"))));
    // The dialog opened in the folder of saved documents, showing its PDF files.
    EXPECT_TRUE(QDir(path(QStringLiteral("pdf documents"))).exists());
    // The last case was the cancelled one: said() is empty there, yet the dialog itself is still
    // recorded in shown().
    EXPECT_EQ(ui::script::shown().front().kind, ui::Shown::Kind::FileSave);
}

// A name the user types is never one of the program's own files: the year
// database and the template stay as they were.
TEST_F(OutputTest, TheProgramsOwnFilesAreRefused)
{
    auto w = open_window();
    compose(*w, 5);
    w->cmdEmail->setText(QStringLiteral("Save as a pdf file"));
    const QString year = sDbpath;
    const QString base = path(QStringLiteral("cvbase.mdb"));
    copy_template(0, QStringLiteral("cvbase.mdb"));
    // Returns the file's whole content, not a checksum, so the comparisons below are byte for
    // byte.
    auto digest = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray yearBefore = digest(year), baseBefore = digest(base);
    // Through another way to the program folder, and in other capitals.
    QDir().mkpath(path(QStringLiteral("pdf documents")));
    // The link leads from the documents folder back to the program folder, so here/CVBASE.MDB
    // means cvbase.mdb although neither its path nor its letters match.
    ASSERT_TRUE(QFile::link(dir_.path(), path(QStringLiteral("pdf documents/here"))));
    for (const QString& target : {year, base, path(QStringLiteral("pdf documents/here/CVBASE.MDB")),
                                  path(QStringLiteral("{prefyear}.cfg"))}) {
        ui::script::clear_shown();
        ui::script::answer_file(target);
        ui::script::answer(ui::vbOK);
        w->cmdEmail->click();
        // Exactly one message: the refusal stands alone, with no question about replacing the file
        // and no report of a save.
        ASSERT_EQ(said().size(), 1) << target.toStdString();
        EXPECT_TRUE(said()[0].contains(QStringLiteral("cannot be replaced"))) << said()[0].toStdString();
    }
    EXPECT_EQ(digest(year), yearBefore);
    EXPECT_EQ(digest(base), baseBefore);
    // Another name in the program folder is saved.
    ui::script::clear_shown();
    // Shows that the refusal concerns certain names and not the program folder as a whole.
    ui::script::answer_file(path(QStringLiteral("cv2016 list.pdf")));
    ui::script::answer(ui::vbOK);
    w->cmdEmail->click();
    EXPECT_EQ(said(), QStringList{QStringLiteral("Document cv2016 list.pdf saved")});
}

TEST_F(OutputTest, AFileThatCannotBeWrittenIsReportedNeverSaved)
{
    auto w = open_window();
    compose(*w, 5);
    QString target = QStringLiteral("/proc/list.pdf");
    QByteArray older;
    // Folder permissions do not hold root back, so a test run as root uses /proc, where no such
    // file can be created. Other users get a folder without write permission that already holds a
    // file of that name.
    if (geteuid() != 0) {
        QDir(dir_.path()).mkdir(QStringLiteral("ro"));
        target = path(QStringLiteral("ro/list.pdf"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        older = "an older file";
        f.write(older);
        f.close();
        // Taking away write permission stops files from being created or renamed in the folder;
        // the older file's own permissions stay as they are.
        QFile::setPermissions(path(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
    }
    ui::script::answer_file(target);
    ui::script::answer(ui::vbOK);
    w->cmdEmail->click();
    ASSERT_EQ(said().size(), 1);
    const QString message = said().front();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Document list.pdf could not be saved.")))
        << message.toStdString();
    // The failure text contains "could not be saved." with a full stop, which neither test
    // matches; they catch only the wording of success, "Document list.pdf saved", at the end of a
    // line or of the message.
    EXPECT_FALSE(message.contains(QStringLiteral(" saved\r")) || message.endsWith(QStringLiteral(" saved")));
    if (!older.isEmpty()) {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), older);
        // Write permission is given back because files cannot be deleted from the folder without
        // it.
        QFile::setPermissions(path(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The window goes on: the next save works.
    ui::script::clear_shown();
    ui::script::answer_file(path(QStringLiteral("again.pdf")));
    ui::script::answer(ui::vbOK);
    w->cmdEmail->click();
    EXPECT_EQ(said(), QStringList{QStringLiteral("Document again.pdf saved")});
}

TEST_F(OutputTest, AfterAnAbandonedRunThePreviousReportIsSaved)
{
    auto w = open_window();
    compose(*w, 5, QStringLiteral("The earlier report"));
    // Stands in for the real routine of this list: it starts a document on the shared surface and
    // then fails, which leaves a begun report titled "Providers" behind.
    lists::register_list_routine(lists::ListRoutine::list_providers, [](frmCVPrints& p, std::int16_t&) {
        lists::start_list_document(p, print::orPortrait, QStringLiteral("Providers"));
        throw std::runtime_error("no providers");
    });
    w->optStudents[12]->setChecked(true);
    // Announced before the click, since the report is made while the click is being handled.
    expect_error_report();
    w->cmdGenerate_student_list->click();
    // The registration is not tied to this window, so it is cleared before a later test can meet
    // the routine that throws.
    lists::register_list_routine(lists::ListRoutine::list_providers, nullptr);
    EXPECT_EQ(reports_, QStringList{QStringLiteral("no providers")});
    ui::script::answer_file(path(QStringLiteral("after.pdf")));
    ui::script::answer(ui::vbOK);
    // What is saved must be the last report that was ended, not the one begun on the surface after
    // it.
    w->cmdEmail->click();
    const QString text = pdf_text(path(QStringLiteral("after.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("The earlier report")));
    EXPECT_FALSE(text.contains(QStringLiteral("Providers")));
}

}  // namespace
