// Copies of the year database out to another folder and back: whole and
// consistent while another program writes, refused when the copy is no
// sound database or the live file is held, and never costing an older copy
// when the medium fails.
#include "utilities/database_copy.h"

#include "store/schema.h"
#include "utilities/frmCVUtilities_copy.h"
#include "utilities/rollover.h"
#include "utilities/year_files.h"
#include "utilities_fixture.h"

#include "support/preload.h"
#include "support/answers.h"
#include "support/fuse_stick.h"
#include "support/lock_holder.h"
#include "support/small_disk.h"
#include "support/sqlite3_tool.h"
#include "support/year_out_of_reach.h"
#include "support/python3.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace utilities;

namespace {

class DatabaseCopyTest : public utilities_testing::UtilitiesTest {
protected:
    QString integrity(const QString& file)
    {
        return python(QStringLiteral("import sqlite3,sys\n"
                                     "c=sqlite3.connect(sys.argv[1])\n"
                                     "print(c.execute('PRAGMA integrity_check').fetchone()[0])\n"),
                      {file});
    }
    QStringList note_ids(const QString& file)
    {
        return python(QStringLiteral("import sqlite3,sys\n"
                                     "c=sqlite3.connect(sys.argv[1])\n"
                                     "print(' '.join(str(r[0]) for r in c.execute('select ID from Notes order by ID')))\n"),
                      {file})
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // Notes enough to make the year file some megabytes long, as a school's
    // is by the end of the year.
    void grow_year(int megabytes)
    {
        for (int i = 0; i < megabytes * 250; ++i)
            sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', ?)"),
                {QStringLiteral("note %1 ").arg(i) + QString(4000, QLatin1Char('n'))});
        close_year();
    }
    // The files a folder holds, hidden ones too.
    static QStringList files_in(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A copy made by another copy of the program (the year writer) in the
    // environment given: what it printed.
    static QString writer_copies(const QString& job, const QString& from, const QString& to,
                                 const QProcessEnvironment& env)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CORVALE_YEAR_WRITER), {job, from, to});
        p.waitForStarted(30000);
        p.write("\n");
        p.closeWriteChannel();
        p.waitForFinished(300000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
    }
    // What another copy of the program (the year writer) prints for a job,
    // in the environment given.
    static QString writer_says(const QStringList& args, const QProcessEnvironment& env)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CORVALE_YEAR_WRITER), args);
        p.waitForStarted(30000);
        p.closeWriteChannel();
        p.waitForFinished(300000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
    }
    // The environment of a program whose file (a path, or the beginning of
    // paths with "*") lies on a medium that fails after the calls given
    // ("reads:N", "fsync:N").
    static QProcessEnvironment failing(const QString& file, const QString& after)
    {
        QProcessEnvironment env =
            testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_FAILING_MEDIUM));
        env.insert(QStringLiteral("CORVALE_FAILING_FILE"), file);
        env.insert(QStringLiteral("CORVALE_FAILING_AFTER"), after);
        return env;
    }
    QTemporaryDir there_;
};

TEST_F(DatabaseCopyTest, CopyOutWhileAnotherProgramWritesIsWholeAndConsistent)
{
    close_year();
    // The key the first note written takes.
    const int firstNote =
        int(db::Database::open(year_)->scalar(QStringLiteral("Select seq from sqlite_sequence where name = 'Notes'")).longOr(0)) + 1;
    // Python adds notes one transaction at a time while copies are taken,
    // with a moment between them as a user's edits have: a writer committing
    // back to back on a loaded machine holds the file nearly all the time,
    // and no reader of any program gets in.
    QProcess writer;
    writer.start(testing_support::python3(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3,sys,time\n"
                                 "c=sqlite3.connect(sys.argv[1], timeout=60)\n"
                                 "for i in range(1500):\n"
                                 "    c.execute(\"insert into Notes (Date, Detail, Completed) values ('01/02/2016', ?, '')\", ('note %d' % i,))\n"
                                 "    c.commit()\n"
                                 "    time.sleep(0.001)\n"),
                  year_});
    ASSERT_TRUE(writer.waitForStarted());
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    int copies = 0;
    QStringList seen;
    while (writer.state() != QProcess::NotRunning || copies < 2) {
        QString why;
        ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
        ++copies;
        EXPECT_EQ(integrity(there), QStringLiteral("ok"));
        const QStringList ids = note_ids(there);
        // A prefix of the rows written: the first key, the next, ... with none missing.
        for (int i = 0; i < ids.size(); ++i)
            ASSERT_EQ(ids[i].toInt(), firstNote + i) << "copy " << copies;
        seen << QString::number(ids.size());
        writer.waitForFinished(50);
    }
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_GE(copies, 2);
    // No temporary file is left beside the copy.
    EXPECT_EQ(QDir(there_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cv2016.mdb")});
    // The last copy, taken after the writer ended, holds every row.
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why));
    EXPECT_EQ(note_ids(there).size(), 1500) << seen.join(QLatin1Char(',')).toStdString();
}

TEST_F(DatabaseCopyTest, CopyInRefusedKeepsTheLiveFile)
{
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'live')"));
    close_year();
    const QString saved = there_.filePath(QStringLiteral("live.bak"));
    ASSERT_TRUE(QFile::copy(year_, saved));
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> hold;
    };
    std::unique_ptr<testing_support::LockHolder> holder;
    const Case cases[] = {
        {"a text file", [&] {
             QFile f(there);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write("This is not a database, only text named cv2016.mdb\r\n");
         }, nullptr},
        {"a truncated copy", [&] {
             QFile::remove(there);
             QFile::copy(year_, there);
             QFile f(there);
             f.open(QIODevice::ReadWrite);
             f.resize(f.size() / 2);
         }, nullptr},
        {"the live file held by another program", [&] {
             QFile::remove(there);
             QString why;
             ASSERT_TRUE(copy_out(year_, there, &why));
             // The copy differs from the live file, so a copy in would show.
             auto d = db::Database::open(there);
             d->execute(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('02/02/2016', 'copy')"));
         }, [&] { holder = std::make_unique<testing_support::LockHolder>(year_); }},
    };
    for (const Case& c : cases) {
        c.make();
        if (c.hold)
            c.hold();
        QString why;
        EXPECT_FALSE(copy_in(there, year_, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
        holder.reset();
        EXPECT_EQ(testing_support::run_shell(QStringLiteral("cmp -s '%1' '%2'").arg(year_, saved)), 0) << c.what;
    }
    // Released, the same copy comes in whole.
    QString why;
    EXPECT_TRUE(copy_in(there, year_, &why)) << why.toStdString();
    EXPECT_EQ(note_ids(year_).size(), 2);
    EXPECT_EQ(python(QStringLiteral("import sqlite3,sys\nprint(sqlite3.connect(sys.argv[1]).execute('PRAGMA integrity_check').fetchone()[0])"), {year_}),
              QStringLiteral("ok"));
}

// Copies in ended part-way (a program killed) left their files beside the
// live one: the next copy in removes them, also one that refuses what it is
// given, and leaves the live file as it was.
TEST_F(DatabaseCopyTest, ACopyInRefusedStillRemovesWhatCopiesEndedPartWayLeft)
{
    close_year();
    const QByteArray live = bytes(year_);
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    {
        QFile f(there);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("This is not a database, only text named cv2016.mdb\r\n");
    }
    const QDir folder = QFileInfo(year_).absoluteDir();
    const QStringList left{QStringLiteral(".cv2016.mdb.incoming-Ab12Cd"), QStringLiteral(".cv2016.mdb.incoming-Ab12Cd-journal")};
    for (const QString& name : left)
        ASSERT_TRUE(QFile::copy(year_, folder.filePath(name)));
    QString why;
    EXPECT_FALSE(copy_in(there, year_, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("The copy in the other location is not a sound Corvale database: ")))
        << why.toStdString();
    for (const QString& name : left)
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    EXPECT_TRUE(bytes(year_) == live);
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("'ok'"));
}

TEST_F(DatabaseCopyTest, CopyInUpgradesAnOlderCopyAndRefusesOneLackingWhatTheProgramUses)
{
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'live')"));
    close_year();
    const QString saved = there_.filePath(QStringLiteral("live.bak"));
    ASSERT_TRUE(QFile::copy(year_, saved));
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    const QStringList folder = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    const auto changed = [&](const char* statement) {
        QFile::remove(there);
        ASSERT_TRUE(QFile::copy(year_, there));
        EXPECT_EQ(python(QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\nc.execute(sys.argv[2])\n"
                                        "c.commit()\n"),
                         {there, QString::fromLatin1(statement)}),
                  QString());
    };
    struct Case {
        const char* what;
        const char* statement;
        const char* fault;
    } cases[] = {
        {"[Costs] dropped", "drop table Costs", "The table [Costs] is missing."},
        {"a column renamed", "alter table Students rename column [Family name] to [Surname]",
         "The column [Family name] of [Students] is missing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        changed(c.statement);
        QString why;
        EXPECT_FALSE(copy_in(there, year_, &why));
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.fault))) << why.toStdString();
        EXPECT_EQ(testing_support::run_shell(QStringLiteral("cmp -s '%1' '%2'").arg(year_, saved)), 0);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), folder);
    }

    // The template as an older release made it (no [Notes], no later
    // columns) comes in brought up to date.
    QFile::remove(there);
    ASSERT_TRUE(QFile::copy(testing_support::built_template(), there));
    QFile::setPermissions(there, QFile::ReadOwner | QFile::WriteOwner);
    QString why;
    auto handler = ui::script::set_unanswered_handler(nullptr);
    const bool in = copy_in(there, year_, &why);
    ui::script::set_unanswered_handler(std::move(handler));
    ui::script::clear_shown();
    ASSERT_TRUE(in) << why.toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), folder);
    EXPECT_TRUE(schema::layout_faults(year()).isEmpty()) << schema::layout_faults(year()).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(note_ids(year_).isEmpty()) << "the copy's notes, of which it has none";
    // The general notes work on it at once.
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('02/02/2016', 'after')"));
    EXPECT_EQ(note_ids(year_).size(), 1);
}

TEST_F(DatabaseCopyTest, AFailedCopyOutKeepsTheOlderCopy)
{
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why));
    const QByteArray older = bytes(there);
    // Enough rows that the new copy is larger than the older one.
    for (int i = 0; i < 200; ++i)
        sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', ?)"),
            {QString(2000, QLatin1Char('x'))});
    close_year();

    // A read-only medium.
    if (freeze(there_.path())) {
        EXPECT_FALSE(copy_out(year_, there, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(bytes(there) == older);
        testing_support::run_shell(QStringLiteral("chattr -i '%1'").arg(there_.path()));
    } else {
        ADD_FAILURE() << "the folder could not be made read-only";
    }
    EXPECT_EQ(QDir(there_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cv2016.mdb")});

    // A full medium: no file may grow beyond the older copy's size.
    struct rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = rlim_t(older.size());
    setrlimit(RLIMIT_FSIZE, &small);
    const bool copied = copy_out(year_, there, &why);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(copied);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(bytes(there) == older);
    EXPECT_EQ(QDir(there_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cv2016.mdb")});
}

TEST_F(DatabaseCopyTest, AnOlderCopysJournalIsNeverPlayedIntoTheNewCopy)
{
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    for (int i = 0; i < 60; ++i)
        sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', ?)"),
            {QStringLiteral("live %1 ").arg(i) + QString(500, QLatin1Char('l'))});
    close_year();
    // The older copy was being written on the stick when its program died.
    ASSERT_EQ(leave_hot_journal(there), QStringLiteral("True"));
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    EXPECT_EQ(integrity(there), QStringLiteral("ok"));
    EXPECT_EQ(note_ids(there), note_ids(year_));
    EXPECT_EQ(QDir(there_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cv2016.mdb")});
    // A file of that name that is no database is replaced by the copy.
    {
        QFile f(there);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a database\r\n");
    }
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    EXPECT_EQ(integrity(there), QStringLiteral("ok"));
    EXPECT_EQ(note_ids(there), note_ids(year_));
    EXPECT_EQ(QDir(there_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cv2016.mdb")});

    // A journal whose database is gone is not played into a new copy either.
    const QString scratch = there_.filePath(QStringLiteral("scratch.mdb"));
    ASSERT_TRUE(QFile::copy(there, scratch));
    ASSERT_EQ(leave_hot_journal(scratch), QStringLiteral("True"));
    ASSERT_TRUE(QFile::remove(there));
    ASSERT_TRUE(QFile::rename(scratch + QStringLiteral("-journal"), there + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::remove(scratch));
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    EXPECT_EQ(integrity(there), QStringLiteral("ok"));
    EXPECT_EQ(note_ids(there), note_ids(year_));
    EXPECT_EQ(QDir(there_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cv2016.mdb")});
}

// An older copy whose save was cut off (its journal beside it), and a copy
// out whose last step, giving the new copy the older one's name, fails or
// is where the run ends: the older copy reads as it read before, as the
// sqlite3 tool reads it with its journal, never as the half-done save.
TEST_F(DatabaseCopyTest, AnOlderCopysCutOffSaveIsNeverLeftHalfDoneByACopyThatDidNotTakeItsPlace)
{
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    const QString journal = there + QStringLiteral("-journal");
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    grow_year(1);
    const QByteArray copied = bytes(there);
    struct Case {
        const char* name;
        const char* how;   // CORVALE_DIE_SIGNAL
        bool told;         // the failure is told
    };
    const Case cases[] = {{"the rename fails", "FAIL", true}, {"the run ends at the rename", "KILL", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(there);
        QFile::remove(journal);
        {
            QFile f(there);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(copied), copied.size());
        }
        ASSERT_EQ(leave_hot_journal(there), QStringLiteral("True"));
        // The older copy as a reader finds it: the pair carried away
        // together, the cut-off save rolled back by the engine as the first
        // program to open it does.
        QTemporaryDir aside;
        const QString pair = aside.filePath(QStringLiteral("older.mdb"));
        ASSERT_TRUE(QFile::copy(there, pair));
        ASSERT_TRUE(QFile::copy(journal, pair + QStringLiteral("-journal")));
        ASSERT_EQ(python(QStringLiteral("import sqlite3,sys\n"
                                        "print(sqlite3.connect(sys.argv[1]).execute('PRAGMA integrity_check').fetchone()[0])\n"),
                         {pair}),
                  QStringLiteral("ok"));
        ASSERT_FALSE(QFileInfo::exists(pair + QStringLiteral("-journal")));
        const QString olderRead = testing_support::sqlite3_dump(pair);
        ASSERT_FALSE(olderRead.isEmpty());
        ASSERT_NE(olderRead, testing_support::sqlite3_dump(year_));

        QProcessEnvironment env =
            testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_DIE_AT));
        env.insert(QStringLiteral("CORVALE_DIE_AT"), QStringLiteral("rename:cv2016.mdb"));
        env.insert(QStringLiteral("CORVALE_DIE_SIGNAL"), QString::fromLatin1(c.how));
        const QString said = writer_copies(QStringLiteral("copy-out"), year_, there, env);
        if (c.told)
            EXPECT_TRUE(said.contains(QStringLiteral("failed: "))) << said.toStdString();
        else
            EXPECT_FALSE(said.contains(QStringLiteral("done"))) << said.toStdString();
        EXPECT_EQ(testing_support::sqlite3_dump(there), olderRead);
        EXPECT_EQ(testing_support::sqlite3_quoted(there, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("'ok'"));
    }
    // The copy made afterwards takes the older one's place.
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    EXPECT_EQ(testing_support::sqlite3_dump(there), testing_support::sqlite3_dump(year_));
    EXPECT_EQ(files_in(there_.path()), QStringList{QStringLiteral("cv2016.mdb")});
}

TEST_F(DatabaseCopyTest, TheYearFileInAFolderAndItsLabels)
{
    EXPECT_EQ(year_file_in(there_.path() + QLatin1Char('/'), QStringLiteral("2016")),
              there_.filePath(QStringLiteral("cv2016.mdb")));
    EXPECT_EQ(year_file_in(QStringLiteral("/"), QStringLiteral("2015")), QStringLiteral("/cv2015.mdb"));
    // Found whatever the letter case of its name.
    QFile::copy(year_, there_.filePath(QStringLiteral("CV2016.MDB")));
    EXPECT_EQ(year_file_in(there_.path(), QStringLiteral("2016")), there_.filePath(QStringLiteral("CV2016.MDB")));

    const FileLabels present = file_labels(year_, QStringLiteral("2016"));
    EXPECT_EQ(present.file, QStringLiteral("File : cv2016.mdb"));
    EXPECT_TRUE(present.dateTime.startsWith(QStringLiteral("Date / Time : ") +
                                            QFileInfo(year_).lastModified().toString(QStringLiteral("dd/MM/yyyy"))));
    const QString none = there_.filePath(QStringLiteral("cv2015.mdb"));
    EXPECT_EQ(file_labels(none, QStringLiteral("2015")).file, QStringLiteral("File : "));
    EXPECT_EQ(file_labels(none, QStringLiteral("2015")).dateTime, QStringLiteral("Date / Time : "));
    EXPECT_EQ(file_labels(none, QStringLiteral("2015"), true).dateTime, QStringLiteral("Date and Time : "));
}

TEST_F(DatabaseCopyTest, ThePanelCopiesOutAndBackAsked)
{
    close_year();
    CopyPage page;
    page.set_dir_path(there_.path());
    page.prepare();
    EXPECT_EQ(page.Label22[0]->text(), QStringLiteral("File : cv2016.mdb"));
    EXPECT_EQ(page.Label22[1]->text(), QStringLiteral("File : "));
    EXPECT_EQ(page.lblDestdir[1]->text(), QStringLiteral("Date / Time : "));
    // A change of folder says it another way.
    page.set_dir_path(there_.path());
    EXPECT_EQ(page.lblDestdir[1]->text(), QStringLiteral("Date and Time : "));
    // The live file last written long ago: each side shows its own file's time.
    const auto set_time = [](const QString& file, const QDateTime& when) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    set_time(year_, QDateTime(QDate(2016, 3, 1), QTime(9, 15)));
    // No copy there yet: here to there without a question.
    ui::script::answer(ui::vbOK);
    page.cmdMake_backup_or_restore_Click();
    EXPECT_EQ(ui::script::messages(), QStringList{QStringLiteral("Copy complete")});
    EXPECT_EQ(page.Label22[1]->text(), page.Label22[0]->text());
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    EXPECT_TRUE(QFileInfo::exists(there));
    EXPECT_EQ(page.lblDestdir[0]->text(), QStringLiteral("Date / Time : 01/03/2016 9:15:00 AM"));
    EXPECT_EQ(page.lblDestdir[1]->text(), file_labels(there, QStringLiteral("2016")).dateTime);
    EXPECT_NE(page.lblDestdir[1]->text(), page.lblDestdir[0]->text()) << "the new copy is the newer";
    // A copy there: asked first, No leaves it.
    ui::script::clear_shown();
    ui::script::answer(ui::vbNo);
    page.cmdMake_backup_or_restore_Click();
    EXPECT_EQ(ui::script::messages(),
              QStringList{QStringLiteral("Are you SURE that you wish to overwrite the existing copy of the database?")});
    set_time(there, QDateTime(QDate(2015, 11, 2), QTime(14, 5)));
    // Back in, with the year database open in two uses.
    basCV::open_database(QStringLiteral("a"));
    basCV::open_database(QStringLiteral("b"));
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    page.cmdOK_Click();
    EXPECT_EQ(ui::script::messages(),
              (QStringList{QStringLiteral("Are you SURE that you wish to overwrite the existing database with the copy???"),
                           QStringLiteral("Copy complete")}));
    EXPECT_EQ(ui::script::shown()[0].style, ui::vbYesNo + ui::vbCritical);
    EXPECT_EQ(basCV::iDbusers, 0);
    EXPECT_EQ(page.lblDestdir[0]->text(), file_labels(year_, QStringLiteral("2016")).dateTime);
    EXPECT_NE(page.lblDestdir[0]->text(), QStringLiteral("Date / Time : 01/03/2016 9:15:00 AM"));
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Either way, a copy already where the copy goes is overwritten only when
// the question is answered Yes: No, Escape and the close box leave both
// files as they were, byte for byte and as the sqlite3 tool reads them.
TEST_F(DatabaseCopyTest, EveryAnswerButYesToAnOverwriteLeavesBothFilesAsTheyWere)
{
    close_year();
    CopyPage page;
    page.set_dir_path(there_.path());
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    ASSERT_TRUE(QFile::copy(year_, there));
    // The copy there tells itself from the live file.
    python(QStringLiteral("import sqlite3,sys\n"
                          "c=sqlite3.connect(sys.argv[1])\n"
                          "c.execute('create table [Kept there] (x)')\n"
                          "c.commit()\n"),
           {there});
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    };
    const QByteArray here0 = bytes(year_), there0 = bytes(there);
    const QString hereRead = testing_support::sqlite3_dump(year_), thereRead = testing_support::sqlite3_dump(there);
    ASSERT_NE(hereRead, thereRead);
    using testing_support::Answer;
    struct Case {
        bool out;   // the copy out, else the copy back in
        Answer answer;
    };
    const Case cases[] = {{true, Answer::No},  {true, Answer::Escape},  {true, Answer::Close},
                          {false, Answer::No}, {false, Answer::Escape}, {false, Answer::Close}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.out ? "out" : "in") << ", answered " << testing_support::answer_name(c.answer));
        ui::script::clear_shown();
        testing_support::give(c.answer);
        if (c.out)
            page.cmdMake_backup_or_restore_Click();
        else
            page.cmdOK_Click();
        EXPECT_EQ(ui::script::messages(),
                  QStringList{c.out ? QStringLiteral("Are you SURE that you wish to overwrite the existing copy of the database?")
                                    : QStringLiteral("Are you SURE that you wish to overwrite the existing database with "
                                                     "the copy???")});
        EXPECT_EQ(ui::script::pending(), 0);
        EXPECT_EQ(bytes(year_), here0);
        EXPECT_EQ(bytes(there), there0);
        EXPECT_EQ(testing_support::sqlite3_dump(year_), hereRead);
        EXPECT_EQ(testing_support::sqlite3_dump(there), thereRead);
    }
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// A copy that fails, either way, leaves the four labels as they stood
// before the press: the folder's own wording for a file not there, the
// live file's name and time.
TEST_F(DatabaseCopyTest, AFailedCopyLeavesTheLabelsAsTheyWere)
{
    close_year();
    using testing_support::Gone;
    const struct {
        const char* what;
        bool back;   // there to here, over a copy made first
        Gone gone;
    } cases[] = {{"out, the year file missing", false, Gone::Missing},
                 {"out, the year file held", false, Gone::Held},
                 {"back, the year file held", true, Gone::Held}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
        QFile::remove(there);
        if (c.back) {
            QString why;
            ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
        }
        CopyPage page;
        page.prepare();
        page.set_dir_path(there_.path());
        const auto labels = [&] {
            return QStringList{page.Label22[0]->text(), page.lblDestdir[0]->text(), page.Label22[1]->text(),
                               page.lblDestdir[1]->text()};
        };
        const QStringList shown = labels();
        ASSERT_EQ(shown[3], c.back ? file_labels(there, QStringLiteral("2016")).dateTime : QStringLiteral("Date and Time : "));
        reports_.clear();
        ui::script::clear_shown();
        {
            testing_support::YearOutOfReach away(year_, c.gone, [&] {
                if (c.back)
                    ui::script::answer(ui::vbYes);
            });
            ASSERT_TRUE(away.ready());
            if (c.back)
                page.cmdOK_Click();
            else
                page.cmdMake_backup_or_restore_Click();
            away.told_once(&page, reports_, {}, !c.back);
        }
        EXPECT_EQ(labels(), shown);
        EXPECT_EQ(QFileInfo::exists(there), c.back) << "no copy made";
    }
}

// The program folder mounted a second time (a bind mount, as a share
// mapped twice gives): the year file reached through the second place is
// the year file itself, and a copy either way through it is refused as the
// database's own folder, the year file not replaced nor changed.
TEST_F(DatabaseCopyTest, TheYearsOwnFolderReachedByAnotherPathIsRefusedBothWays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root mounts a folder a second time";
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'saved meanwhile')"));
    close_year();
    const QString second = there_.filePath(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkpath(second));
    ASSERT_EQ(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), QFileInfo(year_).absolutePath(), second}), 0);
    struct Unmount {
        QString point;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {point}); }
    } unmount{second};
    ASSERT_TRUE(QFileInfo::exists(QDir(second).filePath(QStringLiteral("cv2016.mdb"))));
    const auto inode = [](const QString& f) {
        struct stat st {};
        return ::stat(QFile::encodeName(f).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode(year_);
    const QByteArray live = bytes(year_);
    const struct {
        const char* what;
        bool back;
        const char* said;
    } cases[] = {{"out", false, "The database was not copied; the earlier copy there is as it was."},
                 {"back", true, "The copy was not brought in; your database is as it was."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CopyPage page;
        page.set_dir_path(second);
        ui::script::clear_shown();
        ui::script::answer(ui::vbYes);
        ui::script::answer(ui::vbOK);
        if (c.back)
            page.cmdOK_Click();
        else
            page.cmdMake_backup_or_restore_Click();
        ASSERT_EQ(ui::script::messages().size(), 2);
        EXPECT_EQ(ui::script::messages()[1], QString::fromLatin1(c.said) + QLatin1Char('\r') +
                                                 QStringLiteral("The other location is the database's own folder."));
        EXPECT_EQ(inode(year_), before) << "the year file is not replaced";
        EXPECT_TRUE(bytes(year_) == live);
    }
    EXPECT_EQ(note_ids(year_).size(), 1);
    EXPECT_EQ(files_in(QFileInfo(year_).absolutePath()).filter(QStringLiteral("cv2016")), QStringList{QStringLiteral("cv2016.mdb")});
}

// The copy's stick pulled out part-way through a copy in (every read of
// it failing from then on): the user is told that the copy could not be
// read, not that it is unsound, naming the copy by its whole path, and
// that the database is as it was, which it is.
TEST_F(DatabaseCopyTest, AStickPulledDuringACopyInIsToldAsSuch)
{
    const QString there = QDir(there_.path()).canonicalPath() + QStringLiteral("/cv2016.mdb");
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    grow_year(1);
    const QByteArray live = bytes(year_);
    const QString folder = QFileInfo(year_).absolutePath();
    for (const char* after : {"reads:1", "reads:4", "reads:40"}) {
        SCOPED_TRACE(after);
        const QString said = writer_says({QStringLiteral("copy-panel"), QStringLiteral("in"), folder, there_.path(),
                                          QStringLiteral("2016")},
                                         failing(there, QString::fromLatin1(after)));
        EXPECT_EQ(said, QStringLiteral("Are you SURE that you wish to overwrite the existing database with the copy???\n"
                                       "--\n"
                                       "The copy was not brought in; your database is as it was.\n"
                                       "The copy '%1' in the other location could not be read: the memory stick or "
                                       "share it is on may have been removed, or may be failing. Nothing was brought in.\n"
                                       "--")
                            .arg(there));
        EXPECT_TRUE(bytes(year_) == live);
    }
}

// The year folder's medium failing once the copy brought in is on it: the
// copy cannot be read back, nor the year put back. The user is told that
// the database is not as it was and what the year file holds, and the year
// as it was is kept beside it under a name the message gives.
TEST_F(DatabaseCopyTest, ACopyInThatCanBeNeitherReadBackNorPutBackKeepsTheYearBesideIt)
{
    sql(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('01/02/2016', 'live')"));
    close_year();
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    {
        auto d = db::Database::open(there);
        d->execute(QStringLiteral("Insert into [Notes] ([Date], [Detail]) values ('02/02/2016', 'copy')"));
    }
    const QString wasRead = testing_support::sqlite3_dump(year_);
    const QString here = QFileInfo(year_).canonicalFilePath();
    const QString folder = QFileInfo(here).absolutePath();
    const QString kept = QDir(folder).filePath(QStringLiteral("cv2016 as it was.mdb"));
    const QString said = writer_says({QStringLiteral("copy-panel"), QStringLiteral("in"), folder, there_.path(),
                                      QStringLiteral("2016")},
                                     failing(here, QStringLiteral("fsync:1")));
    const QStringList shown = said.split(QStringLiteral("\n--"), Qt::SkipEmptyParts);
    ASSERT_EQ(shown.size(), 2) << said.toStdString();
    const QString told = shown[1].trimmed();
    EXPECT_TRUE(told.startsWith(QStringLiteral("The copy was not brought in whole, and your database is not as it was.\n")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("the year file '%1' holds the copy brought in").arg(here))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("Your database as it was is kept in '%1'. To go back to it, close Corvale "
                                             "and give that file the year file's name, cv2016.mdb, in place of the one "
                                             "there.")
                                  .arg(kept)))
        << told.toStdString();
    // What the message says holds, as the sqlite3 tool reads the files.
    EXPECT_EQ(testing_support::sqlite3_dump(kept), wasRead);
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("select count(*) from Notes where Detail = 'copy'")),
              QStringLiteral("1"));
    EXPECT_FALSE(told.contains(QStringLiteral(".keeping-"))) << told.toStdString();
}

// A roll-over or a copy in whose work on its file of its own fails part-way
// (the medium failing at one call or another) names the file the user
// knows, never the hidden file it was working on.
TEST_F(DatabaseCopyTest, AFailureOnAFileOfTheRunsOwnNamesTheFileTheUserKnows)
{
    close_year();
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    const QString folder = QFileInfo(QFileInfo(year_).canonicalFilePath()).absolutePath();
    const QByteArray live = bytes(year_);
    const struct {
        const char* job;
        const char* temp;
        const char* after;
        const char* named;
    } cases[] = {
        {"roll-over", ".cv2017.mdb.rolling-", "fsync:1", "cv2017.mdb"},
        {"roll-over", ".cv2017.mdb.rolling-", "fsync:2", "cv2017.mdb"},
        {"roll-over", ".cv2017.mdb.rolling-", "fsync:3", "cv2017.mdb"},
        {"copy-in", ".cv2016.mdb.incoming-", "reads:3", "The copy brought in"},
        {"copy-in", ".cv2016.mdb.incoming-", "reads:30", "The copy brought in"},
    };
    int engineSaid = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.job) + " " + c.after);
        const QProcessEnvironment env = failing(folder + QLatin1Char('/') + QString::fromLatin1(c.temp) + QLatin1Char('*'),
                                                QString::fromLatin1(c.after));
        const QString said = QString::fromLatin1(c.job) == QLatin1String("roll-over")
                                 ? writer_copies(QStringLiteral("roll-over"), folder, QStringLiteral("2016"), env)
                                 : writer_copies(QStringLiteral("copy-in"), there, year_, env);
        EXPECT_TRUE(said.startsWith(QStringLiteral("ready\nfailed: "))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.named))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral(".cv20"))) << said.toStdString();
        if (said.contains(QStringLiteral("Disk or network error")))
            ++engineSaid;
        EXPECT_TRUE(bytes(year_) == live);
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("cv2017.mdb"))));
    }
    EXPECT_GT(engineSaid, 0) << "some failure is the engine's own";
}

// A FAT stick through fusefat damages a database the engine writes into
// it as it grows: a copy out is written there whole and read back before
// it is called done, new or over an older copy, and the stick's copy comes
// back in as it went out, each as the sqlite3 tool reads it.
TEST_F(DatabaseCopyTest, ACopyOnAStickThroughFusefatIsReadBackWhole)
{
    testing_support::FuseStick stick(there_.path());
    if (stick.skipped())
        GTEST_SKIP() << stick.why().toStdString();
    ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
    grow_year(3);
    const QString copy = QDir(stick.folder()).filePath(QStringLiteral("cv2016.mdb"));
    // Read off the stick whole, as a user carries the copy away, and read
    // there by the sqlite3 tool.
    const QString carried = there_.filePath(QStringLiteral("carried.mdb"));
    const auto carry = [&] {
        QFile::remove(carried);
        EXPECT_TRUE(QFile::copy(copy, carried));
    };
    for (const char* round : {"a new copy", "over the older copy"}) {
        SCOPED_TRACE(round);
        QString why;
        ASSERT_TRUE(copy_out(year_, copy, &why)) << why.toStdString();
        carry();
        EXPECT_EQ(testing_support::sqlite3_quoted(carried, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("'ok'"));
        EXPECT_EQ(testing_support::sqlite3_dump(carried), testing_support::sqlite3_dump(year_));
        EXPECT_EQ(files_in(stick.folder()), QStringList{QStringLiteral("cv2016.mdb")});
        grow_year(1);
    }
    // Brought back over the live file, which has moved on since: the
    // copy's notes come in (the upgrade a copy in runs may touch settings).
    carry();
    const QString notes = QStringLiteral("Select count(*), total(length([Detail])), group_concat([ID]) from [Notes]");
    const QString wanted = testing_support::sqlite3_quoted(carried, notes);
    ASSERT_NE(testing_support::sqlite3_quoted(year_, notes), wanted);
    QString why;
    ASSERT_TRUE(copy_in(copy, year_, &why)) << why.toStdString();
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, notes), wanted);
    EXPECT_EQ(testing_support::sqlite3_quoted(year_, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("'ok'"));
}

// Another copy of the program reading or saving the older copy there: the
// new copy does not take its place under it, the copy is refused as held
// by another user, and the older copy is as it was with nothing beside it;
// once let go, the copy is made.
TEST_F(DatabaseCopyTest, AnOlderCopyAnotherUserHoldsIsNotReplacedUnderThem)
{
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    const QByteArray older = bytes(there);
    grow_year(1);
    using Kind = testing_support::LockHolder::Kind;
    for (const Kind kind : {Kind::Reader, Kind::Writer}) {
        SCOPED_TRACE(kind == Kind::Reader ? "reading" : "saving");
        testing_support::LockHolder holder(there, kind);
        ASSERT_TRUE(holder.held);
        EXPECT_FALSE(copy_out(year_, there, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("another user holds it"))) << why.toStdString();
        EXPECT_TRUE(bytes(there) == older);
        EXPECT_EQ(files_in(there_.path()), QStringList{QStringLiteral("cv2016.mdb")});
    }
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    EXPECT_EQ(testing_support::sqlite3_dump(there), testing_support::sqlite3_dump(year_));
}

// A medium that damages even a file written whole: the copy does not read
// back as written, so it is told as failed, and the older copy there is as
// it was, byte for byte, with nothing left beside it.
TEST_F(DatabaseCopyTest, ACopyThatDoesNotReadBackIsToldAsFailedAndTheOlderKept)
{
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    const QByteArray older = bytes(there);
    grow_year(1);
    QProcessEnvironment env =
        testing_support::preloading(QProcessEnvironment::systemEnvironment(), QStringLiteral(CORVALE_DAMAGING_MEDIUM));
    env.insert(QStringLiteral("CORVALE_DAMAGING_FOLDER"), QDir(there_.path()).canonicalPath());
    const QString said = writer_copies(QStringLiteral("copy-out"), year_, there, env);
    EXPECT_TRUE(said.contains(QStringLiteral("failed: ")) && said.contains(QStringLiteral("did not read back")))
        << said.toStdString();
    EXPECT_TRUE(bytes(there) == older);
    EXPECT_EQ(files_in(there_.path()), QStringList{QStringLiteral("cv2016.mdb")});
    EXPECT_EQ(testing_support::sqlite3_quoted(there, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("'ok'"));
}

// A stick through fusefat with too little room for the new copy (about
// 2,000 KB free, a year of some megabytes): the copy is refused for the
// full disk, and the
// older copy on the stick is as it was when the refusal is told, byte for
// byte and as the sqlite3 tool reads it, with no journal or other file
// beside it.
TEST_F(DatabaseCopyTest, ACopyRefusedOnAFullStickLeavesTheOlderCopyAsItWas)
{
    testing_support::FuseStick stick(there_.path());
    if (stick.skipped())
        GTEST_SKIP() << stick.why().toStdString();
    ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
    close_year();
    const QString copy = QDir(stick.folder()).filePath(QStringLiteral("cv2016.mdb"));
    QString why;
    ASSERT_TRUE(copy_out(year_, copy, &why)) << why.toStdString();
    const QByteArray older = bytes(copy);
    const QString olderRead = testing_support::sqlite3_dump(year_);
    ASSERT_TRUE(testing_support::SmallDisk::fill(stick.folder(), 2000));
    grow_year(6);
    CopyPage page;
    page.set_dir_path(stick.folder());
    ui::script::clear_shown();
    ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);
    page.cmdMake_backup_or_restore_Click();
    ASSERT_EQ(ui::script::messages().size(), 2);
    EXPECT_TRUE(ui::script::messages()[1].startsWith(
        QStringLiteral("The database was not copied; the earlier copy there is as it was.\r")))
        << ui::script::messages()[1].toStdString();
    // The full stick is named (fusefat refuses the write as not permitted),
    // and why the copy needs more room than it takes itself.
    EXPECT_TRUE(ui::script::messages()[1].contains(
        QStringLiteral("The disk is full: there is no room for the new copy '%1' beside the earlier one.").arg(copy)))
        << ui::script::messages()[1].toStdString();
    EXPECT_TRUE(ui::script::messages()[1].contains(QStringLiteral("needs room for both at once")))
        << ui::script::messages()[1].toStdString();
    // What the message says holds on the stick, carried away alone.
    EXPECT_TRUE(bytes(copy) == older);
    const QString carried = there_.filePath(QStringLiteral("carried.mdb"));
    ASSERT_TRUE(QFile::copy(copy, carried));
    EXPECT_EQ(testing_support::sqlite3_dump(carried), olderRead);
    EXPECT_EQ(testing_support::sqlite3_quoted(carried, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("'ok'"));
    EXPECT_EQ(files_in(stick.folder()), (QStringList{QStringLiteral("cv2016.mdb"), QStringLiteral("filler")}));
}

// The program folder on a full disk: bringing a copy in and rolling the
// year over are refused with the full disk named, never with an empty
// reason or a hidden file's name, and the year file is as it was.
TEST_F(DatabaseCopyTest, ACopyInAndARollOverOnAFullDiskNameTheFullDisk)
{
    close_year();
    const QString there = there_.filePath(QStringLiteral("cv2016.mdb"));
    QString why;
    ASSERT_TRUE(copy_out(year_, there, &why)) << why.toStdString();
    const QString folder = QDir(dir_.path()).filePath(QStringLiteral("full"));
    // A disk with room for the year file and a little more, and for a few
    // files only (a full FAT folder makes no new file either).
    for (const int files : {4, 1000}) {
        SCOPED_TRACE(files);
        testing_support::SmallDisk disk(folder, 2048, files);
        if (disk.skipped())
            GTEST_SKIP() << "only root mounts a disk of its own";
        ASSERT_TRUE(disk.mounted());
        const QString here = QDir(folder).filePath(QStringLiteral("cv2016.mdb"));
        ASSERT_TRUE(QFile::copy(year_, here));
        ASSERT_TRUE(testing_support::SmallDisk::fill(folder, int(QFileInfo(here).size() / 1024) / 2));
        const QString before = testing_support::sqlite3_dump(here);
        ASSERT_FALSE(copy_in(there, here, &why));
        EXPECT_TRUE(why.startsWith(QStringLiteral("The disk is full: there is no room to bring the copy into '%1'.")
                                       .arg(folder)))
            << why.toStdString();
        why.clear();
        EXPECT_EQ(roll_over(folder, QStringLiteral("2016"), EmployerStatus::Unchanged, &why), RollOver::Failed);
        EXPECT_EQ(why, QStringLiteral("The disk is full: there is no room for cv2017.mdb in '%1'.").arg(folder));
        EXPECT_EQ(testing_support::sqlite3_dump(here), before);
        EXPECT_EQ(files_in(folder), (QStringList{QStringLiteral("cv2016.mdb"), QStringLiteral("filler")}));
    }
}

}  // namespace
