/*
 * Starts a program under another user and group id and gathers what it prints into one text.
 * run_as builds on start_as, which sets the environment and the change of ids before the start,
 * since Qt applies both when it launches the child.
 */
#include "support/other_account.h"

#include <QProcess>
#include <grp.h>
#include <unistd.h>

namespace testing_support {

void start_as(QProcess& p, uid_t account, const std::vector<gid_t>& groups, const QString& program,
              const QStringList& args, const QProcessEnvironment& environment)
{
    p.setProcessEnvironment(environment);
    // Run in the child between fork and exec: the list is the caller's,
    // alive until start() returns.
    p.setChildProcessModifier([account, &groups] {
        // The user id changes last: once root is given up, the child may no longer set its groups
        // or group id. _exit leaves the forked child without running the parent's exit handlers.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(account) != 0 || ::setuid(account) != 0)
            ::_exit(3);
    });
    p.start(program, args);
}

QString run_as(uid_t account, const std::vector<gid_t>& groups, const QString& program, const QStringList& args,
               const QProcessEnvironment& environment)
{
    QProcess p;
    start_as(p, account, groups, program, args, environment);
    if (!p.waitForStarted())
        return QStringLiteral("not started");
    p.write("\n");
    p.waitForFinished(-1);
    const QString said = QString::fromUtf8(p.readAllStandardOutput()).trimmed() +
                         QString::fromUtf8(p.readAllStandardError()).trimmed();
    return p.exitStatus() == QProcess::CrashExit ? QStringLiteral("killed") + said : said;
}

}  // namespace testing_support
