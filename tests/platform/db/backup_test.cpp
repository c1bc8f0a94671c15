// Whole-database copies through the engine's backup: the copy opens as a
// database of the program with every row, replaces an older file, and is
// refused, the target untouched, while another program holds the target.
#include "platform/db/db.h"
#include "support/lock_holder.h"
#include "support/qt_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using db::Column;
using db::Type;

namespace {

// Tries db::backup on a year file with one table, made anew for each test in a temporary folder. A
// test copies the open database to a target and judges the outcome by reopening the copy, by
// comparing the target's raw bytes, or by the number of the error raised. The database is declared
// after the folder, so it closes before the folder is deleted.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("cv2026.mdb"));
        db::Database::create(file);
        d = db::Database::open(file);
        d->createTable(QStringLiteral("Notes"),
                       {Column::of(QStringLiteral("ID"), Type::AutoNumber), Column::text(QStringLiteral("Detail"), 50)});
    }
    void add(const QString& text) { d->execute(QStringLiteral("Insert into [Notes] ([Detail]) values (?)"), {text}); }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<db::Database> d;
};

TEST_F(BackupTest, CopyHoldsEveryRowAndReplacesAnOlderFile)
{
    add(QStringLiteral("Hēmi"));
    const QString target = dir.filePath(QStringLiteral("copy.mdb"));
    db::backup(*d, target);
    add(QStringLiteral("Mere"));
    // The target exists by now. Had the first copy stayed in place, the count below would be 1
    // instead of 2.
    db::backup(*d, target);
    auto copy = db::Database::open(target);
    EXPECT_EQ(copy->scalar(QStringLiteral("Select count(*) from [Notes]")).longOr(), 2);
    EXPECT_EQ(copy->scalar(QStringLiteral("Select [Detail] from [Notes] where [ID] = 1")).text(), QStringLiteral("Hēmi"));
    EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA integrity_check")).text(), QStringLiteral("ok"));
}

TEST_F(BackupTest, AHeldTargetRefusesTheCopyUntouched)
{
    const QString target = dir.filePath(QStringLiteral("copy.mdb"));
    db::backup(*d, target);
    // Makes the source differ from the target; otherwise a copy that went through could leave the
    // same bytes and pass the comparison at the end.
    add(QStringLiteral("new row"));
    const QByteArray before = bytes(target);
    testing_support::LockHolder holder(target);
    ASSERT_TRUE(holder.held);
    try {
        db::backup(*d, target, 200);
        FAIL() << "copied over a held file";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errLocked);
    }
    holder.release();
    EXPECT_TRUE(bytes(target) == before);
}

TEST_F(BackupTest, AMissingFolderIsSaid)
{
    try {
        db::backup(*d, dir.filePath(QStringLiteral("missing/copy.mdb")));
        FAIL() << "copied into a missing folder";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errCannotOpen);
        // The message has to name the path, so that the user can tell which folder is meant.
        EXPECT_TRUE(e.description().contains(QLatin1String("missing/copy.mdb"))) << e.description().toStdString();
    }
}

}  // namespace
