// The media a year database is not used on, found from the mount table.
#include "platform/shell/media.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    "49 27 0:47 / /media/fat2 rw,relatime - fuse.fusefat fusefat rw\n";

TEST(Media, TheMountHoldingAPathAndWhetherItDamagesADatabase)
{
    struct Case {
        const char* path;
        const char* point;
        bool damages;
    };
    const Case cases[] = {
        {"/home/staff/corvale/cv2026.mdb", "/", false},
        {"/media/staff/STICK/cv2026.mdb", "/media/staff/STICK", false},
        {"/media/fat/corvale/cv2026.mdb", "/media/fat", true},
        {"/media/fat", "/media/fat", true},
        // A name that only begins as the mount point's does lies elsewhere.
        {"/media/fatter/cv2026.mdb", "/", false},
        // A FUSE mount without a subtype names its program as the source;
        // an escaped space in the point.
        {"/media/plain fuse/cv2026.mdb", "/media/plain fuse", true},
        {"/media/exfat/cv2026.mdb", "/media/exfat", false},
        {"/media/blk/cv2026.mdb", "/media/blk", false},
        // The longest point holding the path wins.
        {"/media/fat/inner/cv2026.mdb", "/media/fat/inner", false},
        {"/srv/share/corvale/cv2026.mdb", "/srv/share", false},
        {"/srv/nfs/cv2026.mdb", "/srv/nfs", false},
        // Of two mounts on one point, the later hides the earlier.
        {"/media/fat2/cv2026.mdb", "/media/fat2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<shell::Mount> m = shell::mount_holding(QString::fromUtf8(c.path), QString::fromLatin1(kTable));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->point, QString::fromUtf8(c.point));
        EXPECT_EQ(shell::damages_files_written_in_place(*m), c.damages);
    }
    EXPECT_FALSE(shell::mount_holding(QStringLiteral("/x"), QStringLiteral("not a mount table\n\n")).has_value());
}

// The process's mount table, or the one a test hands it, decides for a
// file's path, links resolved, and for a file still to be made.
TEST(Media, TheMountTableIsReadForTheFilesOwnPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString place = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(place).mkdir(QStringLiteral("stick")));
    const QString table = QDir(place).filePath(QStringLiteral("mountinfo"));
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n");
        f.write(QStringLiteral("41 27 0:40 / %1/stick rw - fuse.fusefat fusefat rw\n").arg(place).toUtf8());
    }
    ASSERT_TRUE(QFile::link(QDir(place).filePath(QStringLiteral("stick")), QDir(place).filePath(QStringLiteral("link"))));
    EXPECT_FALSE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("stick/cv2026.mdb"))))
        << "the process's own table knows no such mount";
    shell::set_mount_table_file(table);
    EXPECT_TRUE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("stick/cv2026.mdb"))));
    EXPECT_TRUE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("link/cv2026.mdb"))));
    EXPECT_FALSE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("cv2026.mdb"))));
    shell::set_mount_table_file(QDir(place).filePath(QStringLiteral("missing")));
    EXPECT_FALSE(shell::medium_damages_databases(QDir(place).filePath(QStringLiteral("stick/cv2026.mdb"))))
        << "a table that cannot be read refuses nothing";
    shell::set_mount_table_file(QString());
}

}  // namespace
