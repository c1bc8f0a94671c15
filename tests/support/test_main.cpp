// Entry point of every test program: a headless Qt application, the
// program's own, around GoogleTest.
#include "platform/errors/application.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test programs do not live in the program folder: the Jet reader is
    // found there through its variable.
    if (qEnvironmentVariableIsEmpty("CORVALE_MDB_READER"))
        qputenv("CORVALE_MDB_READER", CORVALE_PROGRAM_DIR "/corvale-mdb-reader");
    // As the program does: an error that leaves an event handler is
    // reported, and the test goes on.
    errors::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
