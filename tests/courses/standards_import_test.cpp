// The NZQA standards import: small files of every shape into [Units], the
// progress list, the stamp, the panel's two states, a failure that leaves the
// old catalogue, and the automatic run from the main window's start.
#include "config/register_fixture.h"
#include "courses_fixture.h"
#include "config/frmCVConfig.h"
#include "courses/frmCVUtilities_units.h"
#include "imports/frmCVUtilities.h"
#include "courses/standards_import.h"
#include "shell/frmCVMain.h"
#include "shell/workwindows.h"
#include "support/sqlite3_tool.h"
#include "support/refused_write.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>

namespace {

// Fixture that holds the import against a real year file. Tests put a standards.txt where path()
// points, run the import directly, through a panel from page(), or through the activated window,
// and then read the year file back with a separate sqlite3 process. That process sees committed
// data only, so a check cannot pass on rows that are still inside an open transaction.
class StandardsImport : public register_testing::RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // What the first run opens: the utilities window on its standards
        // page, and the configuration window.
        shell::register_work_window(QStringLiteral("frmCVConfig"), [] { return new frmCVConfig; });
        shell::register_work_window(QStringLiteral("frmCVUtilities"), [] { return new frmCVUtilities; });
        // Panel 4 has to be the standards page: the automatic run lands on page 4, and the tests
        // cast panel(4) to UnitsPage.
        imports::register_utility_panel(4, [] { return new courses::UnitsPage; });
    }
    void TearDown() override
    {
        // Closes the main window a test left open, as the start test does with its second one;
        // with none created, deleting null does nothing. It goes before the base class takes down
        // what the window works on.
        delete frmCVMain::instance();
        // Windows closed with deleteLater are only queued for deletion. A null receiver flushes
        // the queue for every object, so none outlives the fixture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RegisterTest::TearDown();
    }

    // Opened without the Text flag, so CR, LF and Ctrl-Z reach the disk exactly as given.
    // WriteOnly empties an earlier file first, and the bytes are flushed when f closes on return.
    // A failed ASSERT leaves this helper only, not the calling test.
    void write_file(const QByteArray& bytes)
    {
        QFile f(path(QStringLiteral("standards.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file of n standards after its header, numbered from 1000.
    static QByteArray standards(int n, const QByteArray& header = "NZQA standards 20260301")
    {
        // With i = 49 the line is "1049*1*x*Title 49*2*4*a*b*c*d*e*Dom*": number, version, an
        // unused field, title, level, credits, five unused fields, domain.
        QByteArray out = header + "\r\n";
        for (int i = 0; i < n; ++i)
            out += QByteArray::number(1000 + i) + "*1*x*Title " + QByteArray::number(i) + "*2*4*a*b*c*d*e*Dom*\r\n";
        return out;
    }
    // What the stock sqlite3 tool reads.
    QString sqlite3_reads(const QString& query) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-noheader"), year_, query});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString units() const
    {
        // Ordering by ID gives the rows in the order they were stored. Columns are parted by
        // sqlite3's own "|" and rows by " / "; an empty table gives an empty string.
        return sqlite3_reads(QStringLiteral("select Code, Version, Level, Credits, Title, Domain from Units order by ID"))
            .replace(QLatin1Char('\n'), QStringLiteral(" / "));
    }
    QString units_date() const
    {
        return sqlite3_reads(QStringLiteral("select Detail from Defaults where Description = 'Units date'"));
    }

    // Builds the panel alone, without the utilities window, so prepare() has to be called here. It
    // is prepare() that looks for standards.txt: write the file before calling page(), or call
    // prepare() again afterwards.
    std::unique_ptr<courses::UnitsPage> page()
    {
        auto p = std::make_unique<courses::UnitsPage>();
        p->resize(ui::px(9000), ui::px(9000));
        show(p.get());
        p->prepare();
        return p;
    }
    static QStringList listed(const courses::UnitsPage& p)
    {
        QStringList out;
        for (int i = 0; i < p.lstunits->count(); ++i)
            out << p.lstunits->item(i)->text();
        return out;
    }
};

// The cases run one after another on the same year file. Each later case expects exactly one row,
// so it also shows that an import replaces the catalogue instead of adding to it.
TEST_F(StandardsImport, SmallFilesOfEveryShape)
{
    // 150 characters: two blanks and 148 Ts. The 138 Ts expected below are what remains of the
    // first 140 characters once the two leading blanks are dropped.
    const QByteArray title150 = "  " + QByteArray(148, 'T');
    struct Case {
        const char* what;
        QByteArray bytes;
        QString units;
        QString stamp;
    };
    // The stamp is the end of the header line, or all of a header as short as "2026". A version
    // that is no number is stored as 0, as are a missing level and credits, while the leading zero
    // of 0123 is kept. In the byte strings a hex escape runs on through any hex digit after it, so
    // the letter following one must not be 0-9 or a-f, or the literal has to be split.
    const Case cases[] = {
        {"header only", "NZQA standards list 20260301\r\n", "", "20260301"},
        {"short header", "2026\r\n", "", "2026"},
        {"a long title, leading blanks",
         "h 20260301\r\n1234*2*x*" + title150 + "*3*10*a*b*c*d*e*Core*\r\n",
         QStringLiteral("1234|2|3|10|") + QString(138, QLatin1Char('T')) + QStringLiteral("|Core"), "20260301"},
        {"empty domain, version A, leading zero",
         "h 20260301\r\n0123*A*x*First aid*2*1*a*b*c*d*e**\r\n", "0123|0|2|1|First aid|Unspecified domain", "20260301"},
        {"LF line ends", "h 20260301\n1234*2*x*Welding*3*10*a*b*c*d*e*Core*\n",
         "1234|2|3|10|Welding|Core", "20260301"},
        {"CR line ends", "h 20260301\r1234*2*x*Welding*3*10*a*b*c*d*e*Core*\r",
         "1234|2|3|10|Welding|Core", "20260301"},
        {"UTF-8 with its mark, macrons", "\xEF\xBB\xBFh 20260301\r\n1234*2*x*M\xC4\x81ori kapa haka*3*10*a*b*c*d*e*Te Ao M\xC4\x81ori*\r\n",
         QStringLiteral("1234|2|3|10|M\u0101ori kapa haka|Te Ao M\u0101ori"), "20260301"},
        {"Windows-1252", "h 20260301\r\n1234*2*x*Caf\xE9 service\x92s basics*3*10*a*b*c*d*e*Core*\r\n",
         QStringLiteral("1234|2|3|10|Caf\u00e9 service\u2019s basics|Core"), "20260301"},
        {"blank lines", "h 20260301\r\n\r\n1234*2*x*Welding*3*10*a*b*c*d*e*Core*\r\n\r\n",
         "1234|2|3|10|Welding|Core", "20260301"},
        {"lines of blanks and tabs", "h 20260301\r\n   \r\n1234*2*x*Welding*3*10*a*b*c*d*e*Core*\r\n \t \r\n",
         "1234|2|3|10|Welding|Core", "20260301"},
        {"a final Ctrl-Z on a line of its own", "h 20260301\r\n1234*2*x*Welding*3*10*a*b*c*d*e*Core*\r\n\x1A",
         "1234|2|3|10|Welding|Core", "20260301"},
        {"a final Ctrl-Z and a line end", "h 20260301\r\n1234*2*x*Welding*3*10*a*b*c*d*e*Core*\r\n\x1A\r\n",
         "1234|2|3|10|Welding|Core", "20260301"},
        {"a final Ctrl-Z after the last field", "h 20260301\r\n1234*2*x*Welding*3*10*a*b*c*d*e*Core\x1A",
         "1234|2|3|10|Welding|Core", "20260301"},
        {"a short line stores what it has", "h 20260301\r\n1234*2*x*Welding*\r\n",
         "1234|2|0|0|Welding|Unspecified domain", "20260301"},
        {"text after the last star is a field", "h 20260301\r\n1234*2*x*Welding*3*10*a*b*c*d*e*Core",
         "1234|2|3|10|Welding|Core", "20260301"},
    };
    for (const Case& c : cases) {
        write_file(c.bytes);
        // Reading and importing are called without the panel, so a wrong row here comes from one
        // of these two functions and not from the button's handling.
        const courses::StandardsFile file = courses::read_standards_file(path(QStringLiteral("standards.txt")));
        basCV::DbJob job(QStringLiteral("Import standards"));
        courses::import_standards(job.db(), file);
        EXPECT_EQ(units(), c.units) << c.what;
        EXPECT_EQ(units_date(), c.stamp) << c.what;
    }
}

TEST_F(StandardsImport, EveryFiftiethStandardIsListedWithTheNewestInView)
{
    struct Case {
        int standards;
        int lines;
    };
    // One line for each full fifty: 49 gives none, 1050 gives 21. The fiftieth standard has index
    // 49, hence number 1049 and "Title 49" as the first line. Every case gets a new panel, so its
    // list starts empty.
    for (const Case c : {Case{49, 0}, Case{50, 1}, Case{1000, 20}, Case{1050, 21}}) {
        write_file(standards(c.standards));
        auto p = page();
        // A list lower than twenty lines, so that its top line shows.
        p->lstunits->resize(p->lstunits->width(), 120);
        // The handler is called directly because its result tells whether the import was
        // completed, which a click on the button would not return.
        ASSERT_TRUE(p->Command1_Click());
        const QStringList shown = listed(*p);
        EXPECT_EQ(shown.size(), c.lines) << c.standards;
        if (c.lines > 0)
            EXPECT_EQ(shown[0], QStringLiteral("1049 1 Title 49"));
        // The list shows its newest lines: with more than 20, the top line
        // is the second.
        if (c.lines >= 20)
            EXPECT_EQ(p->lstunits->verticalScrollBar()->value(), c.lines - 20);
        EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from Units")), QString::number(c.standards));
    }
    // The progress line: number, version as written and 60 characters of
    // the title as they stand.
    courses::StandardLine s{QStringLiteral("0123"), QStringLiteral("A"), QStringLiteral("  ") + QString(70, QLatin1Char('t'))};
    // The 60 characters are the title's two leading blanks and 58 of its 70 letters. The three
    // spaces after "A" are one separator and those two blanks. The version appears as "A" here,
    // although the table stores 0 for it.
    EXPECT_EQ(courses::progress_line(s), QStringLiteral("0123 A   ") + QString(58, QLatin1Char('t')));
}

TEST_F(StandardsImport, ThePanelShowsWhetherTheFileIsThere)
{
    // No file has been written yet, so the first prepare() finds none.
    auto p = page();
    EXPECT_EQ(p->Label8[2]->text(), QStringLiteral("The file 'standards.txt' is NOT currently in your Corvale directory."));
    EXPECT_FALSE(p->Command1->isEnabled());
    write_file(standards(1));
    QFile f(path(QStringLiteral("standards.txt")));
    // The file time can be set only on an open file. ReadWrite keeps the content, and nothing is
    // written through this handle, so the date set here is not replaced by the time of a later
    // write.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(9, 0)), QFileDevice::FileModificationTime);
    f.close();
    // The same panel has to change its caption and button on a second prepare(), not only when it
    // is newly built.
    p->prepare();
    EXPECT_EQ(p->Label8[2]->text(),
              QStringLiteral("The file 'standards.txt' dated 04/03/2026 has been found in your Corvale directory."));
    EXPECT_TRUE(p->Command1->isEnabled());
    testing_support::expect_captions_fit(p.get());
}

TEST_F(StandardsImport, AFailureLeavesTheOldCatalogueAndStamp)
{
    write_file(standards(3, "old list 20250101"));
    auto p = page();
    ASSERT_TRUE(p->Command1_Click());
    const QString before = units();
    ASSERT_EQ(units_date(), QStringLiteral("20250101"));

    // A row the table refuses, half way through.
    sql(QStringLiteral("Create trigger refuse before insert on [Units] when new.[Code] = '1030' "
                       "begin select raise(abort, 'refused'); end"));
    // Numbers run from 1000 to 1059, so the trigger strikes at the 31st standard, after the old
    // rows have been emptied and thirty new ones inserted. In SQLite raise(abort) undoes only the
    // refused statement; the rest comes back only if the import rolls back its whole transaction.
    write_file(standards(60, "new list 20260301"));
    // The answer is queued before the click, because the message box opens and closes inside the
    // call.
    ui::script::answer(ui::vbOK);
    EXPECT_FALSE(p->Command1_Click());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(errors_.size(), 1);
    // Cleared so that the next failure is counted on its own.
    errors_.clear();
    EXPECT_EQ(units(), before);
    EXPECT_EQ(units_date(), QStringLiteral("20250101"));

    // A file without its header line, and one whose number overruns the
    // column: nothing is touched.
    sql(QStringLiteral("Drop trigger refuse"));
    // The first file is empty, without even a header; the second has a good header but a standard
    // number of 21 digits.
    for (const QByteArray& bad : {QByteArray(), QByteArray("h 20260301\r\n123456789012345678901*1*x*T*\r\n")}) {
        write_file(bad);
        ui::script::answer(ui::vbOK);
        EXPECT_FALSE(p->Command1_Click());
        // Takes away the messages shown in this pass so that they do not carry over to the next.
        messages();
        errors_.clear();
        EXPECT_EQ(units(), before);
        EXPECT_EQ(units_date(), QStringLiteral("20250101"));
    }
}

// The import is one write: its first write (the old catalogue emptied) or
// its last (the new list's date) refused leaves the old catalogue and its
// date, told once and never as complete; the same import with the file
// taking it stores the new list and its date.
TEST_F(StandardsImport, AnImportRefusedAtItsFirstOrLastWriteLeavesTheOldCatalogue)
{
    write_file(standards(3, "old list 20250101"));
    auto p = page();
    ASSERT_TRUE(p->Command1_Click());
    messages();
    // This file stays in place for both refused runs and for the good one at the end, so the
    // trigger is the only thing that differs between them.
    write_file(standards(60, "new list 20260301"));
    for (const char* refused : {"before delete on [Units]",
                                "before update on [Defaults] when new.[Description] = 'Units date'"}) {
        SCOPED_TRACE(refused);
        // The dump covers the whole year file, so a change left in any table shows, not just one
        // in Units or the date.
        const QString before = testing_support::sqlite3_dump(year_);
        sql(testing_support::refusing_trigger(QLatin1String(refused)));
        ui::script::answer(ui::vbOK);   // the error's report
        EXPECT_FALSE(p->Command1_Click());
        // Dropped before the second dump, which would otherwise list the trigger itself and differ
        // from the first.
        sql(QStringLiteral("Drop trigger refuse"));
        EXPECT_EQ(testing_support::sqlite3_dump(year_), before) << "nothing half-written";
        const QStringList shown = messages();
        EXPECT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(errors_.size(), 1) << "told once";
        errors_.clear();
    }
    // The same panel and file succeed once nothing refuses, so a failed run leaves no state behind
    // that blocks the next one.
    EXPECT_TRUE(p->Command1_Click());
    messages();
    EXPECT_TRUE(errors_.isEmpty());
    EXPECT_EQ(units_date(), QStringLiteral("20260301"));
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from Units")), QStringLiteral("60"));
}

TEST_F(StandardsImport, AFailedAutomaticRunClaimsNothingAndStaysOpen)
{
    sql(QStringLiteral("Create trigger refuse before insert on [Units] begin select raise(abort, 'refused'); end"));
    write_file(standards(5));
    // A bare MDI area takes the main window's place. Being local, it destroys the windows inside
    // it before TearDown runs.
    QMdiArea area;
    auto* w = qobject_cast<frmCVUtilities*>(shell::make_work_window(QStringLiteral("frmCVUtilities")));
    ASSERT_NE(w, nullptr);
    // The tag asks for the automatic run and is read when the window is activated, so it has to be
    // set before the window is shown.
    w->set_tag(QStringLiteral("New units"));
    QMdiSubWindow* sub = area.addSubWindow(w);
    // Turns null if the subwindow is deleted, which is how the test can tell that the window
    // stayed open.
    QPointer<QMdiSubWindow> alive(sub);
    area.show();
    ui::script::answer(ui::vbOK);   // the error report
    sub->show();
    // Activation and the run it starts arrive through the event loop, so it is turned several
    // times before anything is checked.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(alive);
    const QStringList shown = messages();
    // ASSERT, because shown[0] is read next.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].contains(QStringLiteral("Import process complete")));
    errors_.clear();
    EXPECT_EQ(w->current_page(), 4);
    EXPECT_TRUE(w->tag().isEmpty()) << "a failed run is not repeated at the next activation";
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from Units")), QStringLiteral("0"));
}

// Unlike a failed run, which clears the tag, a missing file leaves the request standing. No answer
// is queued, since no message is expected.
TEST_F(StandardsImport, WithoutTheFileTheAutomaticRunWaits)
{
    QMdiArea area;
    auto* w = qobject_cast<frmCVUtilities*>(shell::make_work_window(QStringLiteral("frmCVUtilities")));
    w->set_tag(QStringLiteral("New units"));
    QMdiSubWindow* sub = area.addSubWindow(w);
    area.show();
    sub->show();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(w->tag(), QStringLiteral("New units"));
    auto* p = qobject_cast<courses::UnitsPage*>(w->panel(4));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Command1->isEnabled());
}

TEST_F(StandardsImport, ANewerFileAtStartIsImportedOnceAndTheWindowCloses)
{
    basCV::sLogon = QStringLiteral("admin");
    basCV::sRights = QStringLiteral("11111100000000000000");
    basCV::sPrefyear = QStringLiteral("2026");
    // The header's 20260301 is later than this stored date, and that makes the file count as new.
    basCV::save_global_detail(QStringLiteral("Units date"), QStringLiteral("20250101"));
    write_file(standards(120, "NZQA list 20260301"));

    // Goes through a whole program start. The last step carries out pending deletions, so a window
    // that closed itself is really gone when work_window() is asked for it.
    const auto start = [] {
        auto* m = frmCVMain::create();
        m->MDIForm_Load();
        m->show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m;
    };
    // Answers are used in the order the boxes appear: the announcement first, then the completion.
    ui::script::answer(ui::vbOK);   // a new file of standards has been found
    ui::script::answer(ui::vbOK);   // import process complete
    frmCVMain* m = start();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("A new file of standards has been found for Corvale\rThese will "
                                                      "now be imported"),
                                       QStringLiteral("Import process complete\rReturn to the main screen")}));
    EXPECT_EQ(m->work_window(QStringLiteral("frmCVUtilities")), nullptr) << "the window closed again";
    EXPECT_EQ(sqlite3_reads(QStringLiteral("select count(*) from Units")), QStringLiteral("120"));
    EXPECT_EQ(units_date(), QStringLiteral("20260301"));
    // The first main window goes before another is created, as at a real restart; what carries
    // over is the year file.
    delete m;

    // The next start finds nothing newer.
    m = start();
    // The stored date is now 20260301, the same as the header's, so nothing is announced or
    // imported and no answer was queued. This second main window is left for TearDown to delete.
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(m->work_window(QStringLiteral("frmCVUtilities")), nullptr);
}

}  // namespace
