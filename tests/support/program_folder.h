// A fresh program folder in a temporary directory for each test, with the
// dialogs scripted: a message box that the test did not answer fails it.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testing_support {

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a file in the program folder.
    QString path(const QString& name) const;
    // Copies the built template into the program folder as "cv" + year +
    // ".mdb" and returns its path.
    QString copy_template(int year, const QString& name = {});
    // A year database copied from the template and upgraded once, whatever
    // the upgrade said; the year database path then names it.
    QString prepared_year(int year);
    // Points the year database path at a file and forgets any open one.
    void use_database(const QString& file);
    // The small data files that come with the installation ("vps.txt",
    // "litnum.txt"), empty, so that the windows reading them find them.
    void install_data_files();

    QTemporaryDir dir_;
};

// The template database made by the build.
QString built_template();
// Runs a shell command line to its end, however long it takes, and returns
// its exit status (output to stderr).
int run_shell(const QString& commandLine);

}  // namespace testing_support
