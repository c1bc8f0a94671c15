// The stand-in for another copy of the program says it holds the year file
// only when it does: a test that counts on a held file must not pass on one
// that was never held.
#include "support/lock_holder.h"
#include "support/program_folder.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using testing_support::LockHolder;

class LockHolderTest : public testing_support::ProgramFolderTest {};

// Whether another program (the sqlite3 tool) can take the file's write lock
// now, not waiting for anyone.
bool writable_now(const QString& file)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file, QStringLiteral("BEGIN IMMEDIATE; ROLLBACK;")});
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

TEST_F(LockHolderTest, HeldOnlyWhenTheToolHasTheLock)
{
    const QString year = prepared_year(2016);
    {
        LockHolder first(year);
        ASSERT_TRUE(first.held);
        EXPECT_FALSE(writable_now(year));
        // Held already: no second holder of any kind has it.
        for (LockHolder::Kind kind : {LockHolder::Kind::Exclusive, LockHolder::Kind::Writer, LockHolder::Kind::Reader}) {
            LockHolder second(year, kind);
            EXPECT_FALSE(second.held) << int(kind);
        }
        first.release();
        EXPECT_FALSE(first.held);
        EXPECT_TRUE(writable_now(year));
    }
    // A file that is no database, and one that is not there (left so).
    const QString text = path(QStringLiteral("notes.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database, not at all, and long enough to be read as a header of one\n");
    }
    EXPECT_FALSE(LockHolder(text).held);
    const QString missing = path(QStringLiteral("cv2099.mdb"));
    EXPECT_FALSE(LockHolder(missing).held);
    EXPECT_FALSE(QFile::exists(missing));
}

}  // namespace
