// Entry point of every test program: a headless Qt application, the
// program's own, around GoogleTest.
#include "platform/errors/application.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// As root, the test program runs in a mount namespace of its own, made
// before its first thread: what its tests mount (a stick through FUSE, a
// small disk) is seen by the program and the programs it starts, never by
// another process on the machine (a FUSE mount that hangs would hang any
// process that asks about every mount), and goes with the namespace should
// the program be killed. Mounts made outside later reach it where the
// system shares its mounts. The FUSE mounts it finds at its start belong to others: they are let go in
// its own namespace, so that one whose program hangs cannot hang it, and so
// that it keeps none of them in use once their owner unmounts them.
void mount_namespace_of_its_own()
{
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
        return;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0)
        return;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size())
            continue;
        const QByteArray type = fields[dash + 1];
        if (type != "fuse" && type != "fuseblk" && !type.startsWith("fuse.") && !type.startsWith("fuseblk."))
            continue;
        QByteArray point = fields[4];
        point.replace("\\040", " ").replace("\\011", "\t").replace("\\012", "\n").replace("\\134", "\\");
        // A mount below one let go already went with it.
        ::umount2(point.constData(), MNT_DETACH);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    mount_namespace_of_its_own();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test programs do not live in the program folder: the Jet reader is
    // found there through its variable.
    if (qEnvironmentVariableIsEmpty("CORVALE_MDB_READER"))
        qputenv("CORVALE_MDB_READER", CORVALE_PROGRAM_DIR "/corvale-mdb-reader");
    // As the program does: an error that leaves an event handler is
    // reported, and the test goes on.
    errors::Application app(argc, argv);
    // Qt paints a large area in stripes on the threads of its pool, one
    // for each processor, and waits for them all. Test programs run side by
    // side, one for each processor: there the stripes only wait for one
    // another (a sixth of a window test's processor time went on handing
    // them round). One thread of the pool paints them, in turn.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
