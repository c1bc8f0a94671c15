// A program run under another account, for the tests of files that several
// members of staff share (only root may take another account).
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// Starts the program in p with the account's user and group ids and the
// given supplementary groups, in the environment given.
void start_as(QProcess& p, uid_t account, const std::vector<gid_t>& groups, const QString& program,
              const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Runs the program as start_as does and hands it one line on its input. What it printed, its output then its error output, each
// trimmed; "killed" before it when it was killed, "not started" when it
// could not start.
QString run_as(uid_t account, const std::vector<gid_t>& groups, const QString& program, const QStringList& args,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace testing_support
