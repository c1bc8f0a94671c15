// The general notes: dates filled in as the editor opens, the save pass
// writing only what changed, two copies of the program editing different
// notes, the comment dialog, deletion by right-click, many notes, and the
// printed list read back from the PDF.
#include "utilities/frmCVUtilities_notes.h"

#include "imports/frmCVUtilities.h"
#include "platform/print/print.h"
#include "platform/ui/grid.h"
#include "shell/frmCVComment.h"
#include "utilities/panels.h"
#include "utilities_fixture.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/resource.h>

using namespace utilities;

namespace {

class NotesTest : public utilities_testing::UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        basCV::set_today(QDate(2016, 5, 20));
    }
    void TearDown() override
    {
        basCV::set_today(QDate());
        UtilitiesTest::TearDown();
    }
    // A user's edit of a cell: the editor opened, the text typed, Enter.
    static void edit(NotesPage& p, int row, int col, const QString& text)
    {
        p.vsfNotes->setRow(row);
        p.vsfNotes->setCol(col);
        p.vsfNotes->EditCell();
        auto* line = qobject_cast<QLineEdit*>(p.vsfNotes->editor());
        ASSERT_TRUE(line);
        line->setText(text);
        p.vsfNotes->FinishEditing();
    }
    QStringList stored()
    {
        QStringList out;
        auto rs = year().openRecordset(QStringLiteral("Select * from [Notes] order by [ID]"));
        for (; !rs->eof(); rs->moveNext())
            out << rs->field(1).text() + QLatin1Char('|') + rs->field(2).text() + QLatin1Char('|') + rs->field(3).text();
        return out;
    }
    static void click(NotesPage& p, int row, int col, Qt::MouseButton b)
    {
        const ui::FlexGrid::CellTarget t = p.vsfNotes->target(row, col);
        ASSERT_TRUE(t.widget);
        QTest::mousePress(t.widget, b, Qt::NoModifier, t.pos);
        QTest::mouseRelease(t.widget, b, Qt::NoModifier, t.pos);
    }
};

TEST_F(NotesTest, EmptyListAndDatesFilledAsTheEditorOpens)
{
    NotesPage p;
    p.resize(700, 500);
    p.load_notes();
    EXPECT_EQ(p.vsfNotes->Rows(), 100);
    EXPECT_EQ(p.vsfNotes->Row(), -1);
    EXPECT_EQ(p.vsfNotes->Col(), -1);
    EXPECT_EQ(p.vsfNotes->TextMatrix(0, 2), QStringLiteral("Detail"));
    EXPECT_EQ(p.vsfNotes->ColWidth(0), 0);
    EXPECT_EQ(p.vsfNotes->ColMaxLength(1), 10);
    EXPECT_EQ(p.vsfNotes->ColMaxLength(3), 10);

    struct Case {
        const char* date;
        const char* detail;
        const char* completed;
        int col;
        const char* expected;   // the cell when the editor opens
    } cases[] = {
        {"", "", "", 1, "20/05/2016"},                 // an empty row's date
        {"03/03/2016", "stored", "", 1, "03/03/2016"}, // a note's date kept
        {"", "typed first", "", 1, ""},                // Detail first: no date
        {"03/03/2016", "stored", "01/04/2016", 3, "20/05/2016"},   // completed today
        {"03/03/2016", "", "", 3, ""},                 // no Detail: unchanged
        {"", "", "", 2, ""},                           // Detail: nothing filled
    };
    int row = 1;
    for (const Case& c : cases) {
        p.vsfNotes->setTextMatrix(row, 1, QString::fromLatin1(c.date));
        p.vsfNotes->setTextMatrix(row, 2, QString::fromLatin1(c.detail));
        p.vsfNotes->setTextMatrix(row, 3, QString::fromLatin1(c.completed));
        p.vsfNotes->setRow(row);
        p.vsfNotes->setCol(c.col);
        p.vsfNotes->EditCell();
        EXPECT_EQ(p.vsfNotes->TextMatrix(row, c.col), QString::fromLatin1(c.expected)) << row;
        p.vsfNotes->FinishEditing(true);
        ++row;
    }
}

TEST_F(NotesTest, ANoteIsStoredOnceItHasADateAndATextThenUpdated)
{
    NotesPage p;
    p.load_notes();
    edit(p, 1, 1, QStringLiteral("01/05/2016"));
    edit(p, 1, 3, QStringLiteral(""));
    EXPECT_TRUE(stored().isEmpty());
    edit(p, 1, 2, QStringLiteral("Order the bus"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("01/05/2016|Order the bus|")});
    EXPECT_FALSE(p.vsfNotes->TextMatrix(1, 0).isEmpty());
    edit(p, 1, 2, QStringLiteral("Order the bus for Tuesday"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("01/05/2016|Order the bus for Tuesday|")});
    EXPECT_EQ(basCV::iDbusers, 0);
}

// A new row's text is a note: without a date it is dated today, as
// entering its Date cell dates it. A date or a completion typed in a row
// without a text is not stored: it stays on the screen, and the user is
// told which row as the row or the page is left.
TEST_F(NotesTest, ANewRowIsKeptWithItsTextOrToldOfAsItIsLeft)
{
    const QString told = QStringLiteral("The note in row 1 has no text, so it is not stored.\rType its text to keep it.");
    struct Typed {
        int col;
        const char* text;
    };
    const struct {
        const char* what;
        std::vector<Typed> typed;
        bool down;             // the Down key leaves the row; else the page is left
        const char* stored;    // as the sqlite3 tool prints the notes
        const char* message;   // "" none
    } cases[] = {
        {"a text alone", {{2, "Ring the bus company"}}, true, "'20/05/2016','Ring the bus company',''", ""},
        {"a date alone, Down", {{1, "01/05/2016"}}, true, "", "told"},
        {"a date alone, the page left", {{1, "01/05/2016"}}, false, "", "told"},
        {"a completion alone", {{3, "02/05/2016"}}, false, "", "told"},
        {"a date, then its text", {{1, "01/05/2016"}, {2, "Order the bus"}}, false, "'01/05/2016','Order the bus',''", ""},
    };
    for (const auto& c : cases) {
        sql(QStringLiteral("Delete from [Notes]"));
        NotesPage p;
        p.resize(700, 500);
        p.show();
        p.load_notes();
        ui::script::clear_shown();
        for (const Typed& t : c.typed)
            edit(p, 1, t.col, QString::fromLatin1(t.text));
        EXPECT_TRUE(ui::script::shown().empty()) << c.what << ": nothing said while the row is being typed";
        if (*c.message)
            ui::script::answer(ui::vbOK);
        if (c.down)
            QTest::keyClick(p.vsfNotes, Qt::Key_Down);
        else
            p.hide();
        QCoreApplication::processEvents();
        QStringList messages;
        for (const auto& shown : ui::script::shown())
            messages << shown.prompt;
        EXPECT_EQ(messages, *c.message ? QStringList{told} : QStringList()) << c.what;
        EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select Date, Detail, Completed from Notes")),
                  QString::fromLatin1(c.stored))
            << c.what;
        // What was typed stays on the screen.
        for (const Typed& t : c.typed)
            EXPECT_EQ(p.vsfNotes->TextMatrix(1, t.col), QString::fromLatin1(t.text)) << c.what;
        if (*c.stored && c.typed.front().col == 2)
            EXPECT_EQ(p.vsfNotes->TextMatrix(1, 1), QStringLiteral("20/05/2016")) << c.what;
    }
}

TEST_F(NotesTest, TwoCopiesEditingDifferentNotesKeepBoth)
{
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'first'), ('02/02/2016', 'second')"));
    NotesPage a, b;
    a.load_notes();
    b.load_notes();
    edit(a, 1, 2, QStringLiteral("first, changed in A"));
    edit(b, 2, 2, QStringLiteral("second, changed in B"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("01/02/2016|first, changed in A|"),
                                     QStringLiteral("02/02/2016|second, changed in B|")}));
}

TEST_F(NotesTest, ARefusedRowUndoesTheWholeSaveWithOneReport)
{
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'first')"));
    NotesPage p;
    p.load_notes();
    p.vsfNotes->setTextMatrix(1, 2, QStringLiteral("first, changed"));
    // Longer than the Date column takes (written by code past the editor's limit).
    p.vsfNotes->setTextMatrix(2, 1, QStringLiteral("the first of May"));
    p.vsfNotes->setTextMatrix(2, 2, QStringLiteral("refused"));
    p.vsfNotes->setTextMatrix(3, 1, QStringLiteral("02/05/2016"));
    ui::script::answer(ui::vbOK);   // the error report
    edit(p, 3, 2, QStringLiteral("not kept either"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("01/02/2016|first|")});
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_EQ(int(ui::script::shown().size()), 1);
    // The grid keeps what was typed, with no key for the rows never stored.
    EXPECT_TRUE(p.vsfNotes->TextMatrix(2, 0).isEmpty());
    EXPECT_TRUE(p.vsfNotes->TextMatrix(3, 0).isEmpty());
    EXPECT_EQ(p.vsfNotes->TextMatrix(2, 1), QStringLiteral("the first of May"));
    EXPECT_EQ(p.vsfNotes->TextMatrix(1, 2), QStringLiteral("first, changed"));
    // Put right, the next edit stores every change.
    p.vsfNotes->setTextMatrix(2, 1, QStringLiteral("01/05/2016"));
    edit(p, 3, 3, QString());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("01/02/2016|first, changed|"), QStringLiteral("01/05/2016|refused|"),
                                     QStringLiteral("02/05/2016|not kept either|")}));
}

// Cells left while the year file is missing or held: each pass is told
// once and stores nothing; the grid keeps what was typed (a new note with no
// key), and the first edit once the file is back stores all of it.
TEST_F(NotesTest, EditsMadeWhileTheYearFileIsOutOfReachWaitForTheNextEdit)
{
    using testing_support::Gone;
    for (Gone gone : {Gone::Missing, Gone::Held}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        sql(QStringLiteral("Delete from [Notes]"));
        sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'first')"));
        close_year();
        NotesPage p;
        p.load_notes();
        const struct {
            int row, col;
            const char* typed;
        } edits[] = {{2, 1, "02/05/2016"}, {2, 2, "second"}, {1, 2, "first, changed"}};
        for (const auto& e : edits) {
            SCOPED_TRACE(e.typed);
            reports_.clear();
            testing_support::YearOutOfReach away(year_, gone);
            ASSERT_TRUE(away.ready());
            edit(p, e.row, e.col, QString::fromLatin1(e.typed));
            away.told_once(&p, reports_);
            EXPECT_EQ(p.vsfNotes->TextMatrix(e.row, e.col), QString::fromLatin1(e.typed));
        }
        EXPECT_TRUE(p.vsfNotes->TextMatrix(2, 0).isEmpty());
        EXPECT_EQ(stored(), QStringList{QStringLiteral("01/02/2016|first|")});
        close_year();

        edit(p, 1, 3, QStringLiteral("20/05/2016"));
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("01/02/2016|first, changed|20/05/2016"),
                                         QStringLiteral("02/05/2016|second|")}));
        EXPECT_FALSE(p.vsfNotes->TextMatrix(2, 0).isEmpty());
        close_year();
    }
}

TEST_F(NotesTest, AFullDiskStoresNoneOfTheSave)
{
    // More changed text than the engine keeps in memory: it is written out
    // part-way through the save, where the full disk is met.
    for (int i = 0; i < 400; ++i)
        sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', ?)"),
            {QStringLiteral("note %1 ").arg(i + 1, 3, 10, QLatin1Char('0')) + QString(8000, QLatin1Char('a'))});
    const QStringList before = stored();
    close_year();
    NotesPage p;
    p.load_notes();
    for (int row = 1; row <= 400; ++row)
        p.vsfNotes->setTextMatrix(row, 2, QStringLiteral("note %1 ").arg(row, 3, 10, QLatin1Char('0')) +
                                              QString(8000, QLatin1Char('c')));
    // No file may be written beyond half the year file's size.
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const struct rlimit kept = limit;
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(QFileInfo(year_).size() / 2);
    setrlimit(RLIMIT_FSIZE, &limit);
    ui::script::answer(ui::vbOK);   // the error report
    edit(p, 400, 3, QStringLiteral("20/05/2016"));
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(reports_.size(), 1) << reports_.mid(0, 3).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(int(ui::script::shown().size()), 1);
    EXPECT_TRUE(stored() == before) << "no part of the save is kept";
    EXPECT_EQ(python(QStringLiteral("import sqlite3,sys\nprint(sqlite3.connect(sys.argv[1]).execute('PRAGMA integrity_check').fetchone()[0])"),
                     {year_}),
              QStringLiteral("ok"));
}

// A note typed in when the notes' numbering has reached its end (another
// program wrote a note under the largest key there is) is told as such, not
// as a full disk, and nothing stored is lost; a full disk is still told as
// one.
TEST_F(NotesTest, ANoteRefusedForItsNumberingIsNotToldAsAFullDisk)
{
    const struct {
        const char* what;
        const char* key;   // the key of the note the other program wrote
        bool fullDisk;
        const char* told;
    } cases[] = {
        {"the numbering at its end", "9223372036854775807", false,
         "The table 'Notes' cannot take another row: its numbering has reached its end (the largest number a row can "
         "have is taken), so the new row was not saved."},
        {"a full disk", "5000", true, "The disk is full: 'cv2016.mdb' cannot grow, so the changes were not saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        close_year();
        EXPECT_EQ(python(QStringLiteral("import sqlite3,sys\n"
                                        "c=sqlite3.connect(sys.argv[1])\n"
                                        "c.execute('delete from Notes')\n"
                                        "c.execute(\"delete from sqlite_sequence where name = 'Notes'\")\n"
                                        "c.execute(\"insert into Notes (ID, Date, Detail) values (?, '01/02/2016', 'from the other program')\", (int(sys.argv[2]),))\n"
                                        "c.commit()\n"
                                        "c.execute('vacuum')\n"),
                         {year_, QString::fromLatin1(c.key)}),
                  QString());
        const QStringList before = stored();
        ASSERT_EQ(before.size(), 1);
        NotesPage p;
        p.load_notes();
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        const struct rlimit kept = limit;
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fullDisk) {
            // The year file may not grow, and the note needs pages of its own.
            limit.rlim_cur = rlim_t(QFileInfo(year_).size());
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        reports_.clear();
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);   // the error report
        edit(p, 2, 2, QStringLiteral("Order the bus ") + QString(20000, QLatin1Char('b')));
        setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, oldHandler);
        ASSERT_EQ(reports_.size(), 1) << reports_.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(reports_[0], QString::fromLatin1(c.told));
        close_year();
        EXPECT_EQ(stored(), before) << "nothing stored is lost";
    }
}

TEST_F(NotesTest, AnEditToANoteDeletedElsewhereIsNamed)
{
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'first'), ('02/02/2016', 'second')"));
    NotesPage p;
    p.load_notes();
    // Another copy of the program deletes the first note.
    sql(QStringLiteral("Delete from [Notes] where [Detail] = 'first'"));
    p.vsfNotes->setTextMatrix(1, 2, QStringLiteral("first, changed"));
    ui::script::answer(ui::vbOK);
    edit(p, 2, 2, QStringLiteral("second, changed"));
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("This note was deleted by another user, so your change to it was not saved:\r"
                                         "01/02/2016  first")});
    EXPECT_EQ(stored(), QStringList{QStringLiteral("02/02/2016|second, changed|")});
    EXPECT_EQ(p.vsfNotes->TextMatrix(1, 2), QStringLiteral("second, changed"));
    EXPECT_TRUE(reports_.isEmpty());
}

TEST_F(NotesTest, ManyNotesAllListedWithAnEmptyRowAfter)
{
    for (int i = 0; i < 150; ++i)
        sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', ?)"),
            {QStringLiteral("note %1").arg(i + 1)});
    NotesPage p;
    p.load_notes();
    EXPECT_EQ(p.vsfNotes->Rows(), 152);
    EXPECT_EQ(p.vsfNotes->TextMatrix(150, 2), QStringLiteral("note 150"));
    EXPECT_TRUE(p.vsfNotes->TextMatrix(151, 2).isEmpty());
}

TEST_F(NotesTest, RightClickDeletesAfterYesOnly)
{
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'first'), ('02/02/2016', 'second')"));
    NotesPage p;
    p.resize(700, 500);
    p.show();
    p.load_notes();
    // The heading and an empty row: nothing asked.
    click(p, 0, 1, Qt::RightButton);
    click(p, 5, 1, Qt::RightButton);
    EXPECT_TRUE(ui::script::shown().empty());
    // No, Escape or the close box: nothing deleted.
    for (const int answer : {int(ui::vbNo), ui::script::kEscape, ui::script::kCloseBox}) {
        SCOPED_TRACE(answer);
        ui::script::answer(answer);
        click(p, 1, 1, Qt::RightButton);
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(stored().size(), 2);
        EXPECT_EQ(p.vsfNotes->TextMatrix(1, 2), QStringLiteral("first"));
    }
    ui::script::answer(ui::vbYes);
    click(p, 1, 1, Qt::RightButton);
    EXPECT_EQ(ui::script::messages(), QStringList(4, QStringLiteral("Delete this entry?")));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("02/02/2016|second|")});
    EXPECT_EQ(p.vsfNotes->Rows(), 99);
    EXPECT_EQ(p.vsfNotes->TextMatrix(1, 2), QStringLiteral("second"));
}

// A page whose read failed is not shown as the page of a year with no notes
// (nor an empty audit trail): the window stays on the page it showed.
TEST_F(NotesTest, NotesOrAuditThatCannotBeReadLeaveTheWindowOnItsPage)
{
    using testing_support::Gone;
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'first')"));
    close_year();
    register_panels();
    frmCVUtilities w;
    w.resize(1000, 700);
    w.show();
    w.cmdBackup_Click();
    ASSERT_EQ(w.current_page(), 2);
    auto* p = dynamic_cast<NotesPage*>(w.panel(6));
    ASSERT_TRUE(p);
    for (Gone gone : {Gone::Missing, Gone::Held}) {
        SCOPED_TRACE(testing_support::gone_name(gone));
        for (QPushButton* b : {w.cmdNotes, w.cmdAudit}) {
            SCOPED_TRACE(b->objectName().toStdString());
            reports_.clear();
            testing_support::YearOutOfReach away(year_, gone);
            ASSERT_TRUE(away.ready());
            b->click();
            away.told_once(&w, reports_);
            EXPECT_EQ(w.current_page(), 2);
            EXPECT_NE(ui::back_colour(b), ui::kLightGreen);
            EXPECT_EQ(ui::back_colour(w.cmdBackup), ui::kLightGreen);
        }
        EXPECT_EQ(p->vsfNotes->TextMatrix(0, 1), QString()) << "the grid was never filled";
        EXPECT_EQ(w.vsfAudit->TextMatrix(0, 0), QString());
    }
    w.cmdNotes->click();
    EXPECT_EQ(w.current_page(), 6);
    EXPECT_EQ(p->vsfNotes->TextMatrix(1, 2), QStringLiteral("first"));
    close_year();
}

// A note's detail written in the comment dialog: Cancel leaves the cell as it
// was, and a text of "Cancel" is a text. Proceed puts it in the row, and a
// row that then holds a date and a detail is stored at once, a new note (its
// date typed first, as a user enters one) or a stored one alike: nothing
// waits for a later edit, which leaving the page would never bring. A new
// row without a date is dated today, as entering its Date cell dates it.
TEST_F(NotesTest, TheCommentDialogFillsTheCellAndStoresTheNoteItCompletes)
{
    register_panels();
    frmCVUtilities w;
    w.resize(1000, 700);
    w.show();
    w.cmdNotes_Click();
    auto* p = dynamic_cast<NotesPage*>(w.panel(6));
    ASSERT_TRUE(p);
    QApplication::processEvents();
    const auto write = [&](int row, bool proceed, const QString& typed) {
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<frmCVComment*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            d->txtComment->setPlainText(typed);
            d->Command1_Click(proceed ? 1 : 0);
        });
        click(*p, row, 2, Qt::LeftButton);
        if (p->vsfNotes->isEditing())
            p->vsfNotes->FinishEditing(true);
    };
    struct Case {
        int row;
        const char* date;   // typed into the row's Date cell first; nullptr: none
        bool proceed;
        const char* typed;
        const char* cell;
        QStringList stored;
    } cases[] = {
        {1, nullptr, false, "dropped", "", {}},
        {1, nullptr, true, "Cancel", "Cancel", {QStringLiteral("20/05/2016|Cancel|")}},
        {1, nullptr, true, "Ring the garage", "Ring the garage", {QStringLiteral("20/05/2016|Ring the garage|")}},
        {2, "05/05/2016", true, "Book the bus", "Book the bus",
         {QStringLiteral("20/05/2016|Ring the garage|"), QStringLiteral("05/05/2016|Book the bus|")}},
        {2, nullptr, true, "Book the bus for Friday", "Book the bus for Friday",
         {QStringLiteral("20/05/2016|Ring the garage|"), QStringLiteral("05/05/2016|Book the bus for Friday|")}},
        {2, nullptr, false, "dropped", "Book the bus for Friday",
         {QStringLiteral("20/05/2016|Ring the garage|"), QStringLiteral("05/05/2016|Book the bus for Friday|")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.date)
            edit(*p, c.row, 1, QString::fromLatin1(c.date));
        write(c.row, c.proceed, QString::fromLatin1(c.typed));
        EXPECT_EQ(p->vsfNotes->TextMatrix(c.row, 2), QString::fromLatin1(c.cell));
        EXPECT_EQ(stored(), c.stored);
    }
    // The first row's date, typed over today's, is stored.
    edit(*p, 1, 1, QStringLiteral("04/05/2016"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("04/05/2016|Ring the garage|"),
                                     QStringLiteral("05/05/2016|Book the bus for Friday|")}));
}

TEST_F(NotesTest, ThePrintedListReadsInGridOrder)
{
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail], [Completed]) values "
                       "('01/02/2016', 'Book the hall', '03/02/2016'), ('02/02/2016', 'Ring Hēmi''s employer', '')"));
    QTemporaryDir capture;
    print::set_print_capture(capture.path());
    NotesPage p;
    p.load_notes();
    p.vsfNotes->setTextMatrix(3, 1, QStringLiteral("05/02/2016"));   // no key: not printed
    p.cmdPrintnotes_Click();
    NotesPage empty;
    sql(QStringLiteral("Delete from [Notes]"));
    empty.load_notes();
    empty.cmdPrintnotes_Click();
    const QStringList pdfs = print::captured_files();
    print::set_print_capture(QString());
    ASSERT_EQ(pdfs.size(), 2);
    const auto text = [](const QString& pdf) {
        QProcess t;
        t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        t.waitForFinished(30000);
        QStringList lines;
        for (const QString& l : QString::fromUtf8(t.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                lines << l.simplified();
        return lines;
    };
    EXPECT_EQ(text(pdfs[0]), (QStringList{QStringLiteral("Corvale Notes Printed : 20/05/2016"),
                                          QStringLiteral("Date Details Completed"),
                                          QStringLiteral("01/02/2016 Book the hall 03/02/2016"),
                                          QStringLiteral("02/02/2016 Ring Hēmi's employer")}));
    EXPECT_EQ(text(pdfs[1]), (QStringList{QStringLiteral("Corvale Notes Printed : 20/05/2016"),
                                          QStringLiteral("Date Details Completed")}));
}

}  // namespace
