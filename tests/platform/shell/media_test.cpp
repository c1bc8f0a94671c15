// The media a year database is not used on: a FUSE mount, from the mount
// table, that damages a file grown in place when it is tried.
#include "platform/shell/media.h"

#include "support/fuse_stick.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A mount table as /proc/self/mountinfo gives it.
const char kTable[] =
    "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
    "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "40 27 8:17 / /media/staff/STICK rw,nosuid,nodev,relatime shared:80 - vfat /dev/sdb1 rw,fmask=0022\n"
    "41 27 0:40 / /media/fat rw,nosuid,nodev,relatime - fuse.fusefat fusefat rw,user_id=0,group_id=0\n"
    "42 27 0:41 / /media/plain\\040fuse rw,relatime - fuse fusefat rw,user_id=0\n"
    "43 27 0:42 / /media/exfat rw,relatime - fuse.exfat /dev/sdc1 rw,user_id=0\n"
    "44 27 8:33 / /media/blk rw,relatime - fuseblk /dev/sdd1 rw,user_id=0\n"
    "45 41 0:43 / /media/fat/inner rw,relatime - ext4 /dev/sde1 rw\n"
    "46 27 0:44 / /srv/share rw,relatime - cifs //server/staff rw\n"
    "47 27 0:45 / /srv/nfs rw,relatime - nfs4 server:/staff rw\n"
    "48 27 0:46 / /media/fat2 rw,relatime - ext4 /dev/sdf1 rw\n"
    "49 27 0:47 / /media/fat2 rw,relatime - fuse.fusefat fusefat rw\n"
    "50 27 0:48 / /media/named rw,relatime - fuse /dev/sdb1 rw,user_id=0\n"
    "51 27 0:49 / /media/subtyped rw,relatime - fuse.vfat vfat rw,user_id=0\n";

TEST(Media, TheMountHoldingAPathAndWhetherAProgramServesIt)
{
    struct Case {
        const char* path;
        const char* point;
        bool fuse;
    };
    const Case cases[] = {
        {"/home/staff/corvale/cv2026.mdb", "/", false},
        {"/media/staff/STICK/cv2026.mdb", "/media/staff/STICK", false},
        {"/media/fat/corvale/cv2026.mdb", "/media/fat", true},
        {"/media/fat", "/media/fat", true},
        // A name that only begins as the mount point's does lies elsewhere.
        {"/media/fatter/cv2026.mdb", "/", false},
        // A FUSE mount without a subtype, and an escaped space in the point.
        {"/media/plain fuse/cv2026.mdb", "/media/plain fuse", true},
        {"/media/exfat/cv2026.mdb", "/media/exfat", true},
        {"/media/blk/cv2026.mdb", "/media/blk", true},
        // The longest point holding the path wins.
        {"/media/fat/inner/cv2026.mdb", "/media/fat/inner", false},
        {"/srv/share/corvale/cv2026.mdb", "/srv/share", false},
        {"/srv/nfs/cv2026.mdb", "/srv/nfs", false},
        // Of two mounts on one point, the later hides the earlier.
        {"/media/fat2/cv2026.mdb", "/media/fat2", true},
        // fusefat named by its options: whatever the names, FUSE serves it.
        {"/media/named/cv2026.mdb", "/media/named", true},
        {"/media/subtyped/cv2026.mdb", "/media/subtyped", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<shell::Mount> m = shell::mount_holding(QString::fromUtf8(c.path), QString::fromLatin1(kTable));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->point, QString::fromUtf8(c.point));
        EXPECT_EQ(shell::served_through_fuse(*m), c.fuse);
    }
    EXPECT_EQ(shell::mount_holding(QStringLiteral("/media/fat2/x"), QString::fromLatin1(kTable))->id, QStringLiteral("49"));
    EXPECT_EQ(shell::mount_holding(QStringLiteral("/media/fat2/x"), QString::fromLatin1(kTable))->device, QStringLiteral("0:47"));
    EXPECT_FALSE(shell::mount_holding(QStringLiteral("/x"), QStringLiteral("not a mount table\n\n")).has_value());
}

// fusefat, however its options name the mount, is known by what it does
// to a file grown in place: the trial damages its file there, and the
// year database is refused; a folder of the computer's own disk keeps its
// trial file whole. No trial file is left on either.
TEST(Media, AStickThroughFusefatIsFoundWhateverItsOptionsNameIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString place = QDir(dir.path()).canonicalPath();
    EXPECT_EQ(shell::try_growing_a_file(place), shell::Growth::Sound);
    EXPECT_FALSE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("cv2026.mdb"))));
    EXPECT_EQ(QDir(place).entryList(QDir::Files | QDir::Hidden), QStringList());
    const struct {
        const char* options;
        const char* type;
    } mounts[] = {{"rw+", "fuse.fusefat"}, {"rw+,fsname=/dev/sdb1", "fuse"}, {"rw+,subtype=vfat", "fuse.vfat"}};
    for (const auto& m : mounts) {
        SCOPED_TRACE(m.options);
        QTemporaryDir own;
        testing_support::FuseStick stick(own.path(), QString::fromLatin1(m.options));
        if (stick.skipped())
            GTEST_SKIP() << stick.why().toStdString();
        ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
        const QString folder = QDir(stick.folder()).canonicalPath();
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        const std::optional<shell::Mount> mount = shell::mount_holding(folder, QString::fromUtf8(table.readAll()));
        ASSERT_TRUE(mount.has_value());
        EXPECT_EQ(mount->type, QString::fromLatin1(m.type)) << "the names the options give";
        EXPECT_EQ(shell::try_growing_a_file(folder), shell::Growth::Damages);
        EXPECT_TRUE(shell::medium_damages_databases(QDir(folder).filePath(QStringLiteral("cv2026.mdb"))));
        EXPECT_TRUE(shell::medium_damages_databases(folder)) << "the folder itself";
        // Nothing of the trials is left but the empty file that keeps what
        // they found.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".corvale-medium-damages")});
        EXPECT_EQ(QFileInfo(QDir(folder).filePath(QStringLiteral(".corvale-medium-damages"))).size(), 0);
    }
}

// A stick through fusefat loses the clusters of the file its trial damaged
// (fsck.vfat finds them taken by no file). The trial is made on the first
// start only: later starts, each a program of its own that knows nothing
// of the earlier ones, find the stick known to damage files and lose no
// more room on it, whichever folder of it the year file is in.
TEST(Media, AStickIsTriedOnceAndLaterStartsLoseNoRoomOnIt)
{
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    testing_support::FuseStick stick(own.path(), QStringLiteral("rw+"), 4);
    if (stick.skipped())
        GTEST_SKIP() << stick.why().toStdString();
    ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
    const QDir folder(QDir(stick.folder()).canonicalPath());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("Corvale")));
    ASSERT_EQ(stick.lost_clusters(), 0);
    const QString years[] = {folder.filePath(QStringLiteral("cv2026.mdb")),
                             folder.filePath(QStringLiteral("Corvale/cv2026.mdb")),
                             folder.filePath(QStringLiteral("cv2026.mdb"))};
    std::vector<int> lost;
    for (const QString& year : years) {
        SCOPED_TRACE(year.toStdString());
        // A start of its own: what this run found of the mount is forgotten.
        shell::set_mount_table_file(QString());
        EXPECT_TRUE(shell::medium_damages_databases(year));
        lost.push_back(stick.lost_clusters());
    }
    ASSERT_GT(lost[0], 0) << "the first trial finds what fusefat does";
    EXPECT_EQ(lost, (std::vector<int>{lost[0], lost[0], lost[0]}));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".corvale-medium-damages")});
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Corvale"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The mark taken away (the stick made sound, say): the stick is tried again.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral(".corvale-medium-damages"))));
    shell::set_mount_table_file(QString());
    EXPECT_TRUE(shell::medium_damages_databases(years[0]));
    EXPECT_GT(stick.lost_clusters(), lost[0]);
}

// The process's mount table, or the one a test hands it, decides which
// mount holds a file's path, links resolved; a name in the table alone
// refuses nothing, and a table that cannot be read refuses nothing.
TEST(Media, TheMountTableIsReadForTheFilesOwnPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString place = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(place).mkdir(QStringLiteral("named")));
    const QString table = QDir(place).filePath(QStringLiteral("mountinfo"));
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n");
        f.write(QStringLiteral("41 27 0:40 / %1/named rw - fuse.fusefat fusefat rw\n").arg(place).toUtf8());
    }
    shell::set_mount_table_file(table);
    EXPECT_FALSE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("named/cv2026.mdb"))))
        << "a folder of this disk keeps the trial's file, whatever the table calls it";
    shell::set_mount_table_file(QString());

    testing_support::FuseStick stick(place);
    if (stick.skipped())
        GTEST_SKIP() << stick.why().toStdString();
    ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
    ASSERT_TRUE(QFile::link(stick.folder(), QDir(place).filePath(QStringLiteral("link"))));
    EXPECT_TRUE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("link/cv2026.mdb"))));
    EXPECT_FALSE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("cv2026.mdb"))));
    shell::set_mount_table_file(QDir(place).filePath(QStringLiteral("missing")));
    EXPECT_FALSE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("link/cv2026.mdb"))))
        << "a table that cannot be read refuses nothing";
    shell::set_mount_table_file(QString());
}

}  // namespace
