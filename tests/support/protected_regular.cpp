#include "support/protected_regular.h"

#include "support/preload.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

constexpr const char* kSetting = "/proc/sys/fs/protected_regular";

// The watcher, in the child of a fork: only calls that are safe there.
// It waits until the pipe is closed (by the test, or by the kernel when
// the test dies) and puts the setting back.
[[noreturn]] void watch(int setting, int fromTest, const char* before, int size)
{
    ::setsid();
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        ::signal(sig, SIG_IGN);
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd)
        if (null >= 0)
            ::dup2(null, fd);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != setting && fd != fromTest)
            ::close(fd);
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fromTest, &c, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    (void)::pwrite(setting, before, size_t(size), 0);
    ::_exit(0);
}

}  // namespace

ProtectedRegular::ProtectedRegular(const QString& shim) : environment_(QProcessEnvironment::systemEnvironment())
{
    setting_ = ::open(kSetting, O_RDWR | O_CLOEXEC);
    int pipe[2] = {-1, -1};
    if (setting_ >= 0 && ::flock(setting_, LOCK_EX) == 0) {
        beforeSize_ = int(::pread(setting_, before_, sizeof before_ - 1, 0));
        if (beforeSize_ > 0 && ::pipe2(pipe, O_CLOEXEC) == 0) {
            const pid_t pid = ::fork();
            if (pid == 0)
                watch(setting_, pipe[0], before_, beforeSize_);
            ::close(pipe[0]);
            toWatcher_ = pipe[1];
            watcher_ = pid;
            if (pid < 0 || ::pwrite(setting_, "2\n", 2, 0) != 2) {
                // Not switched: the shim stands in.
                (void)::pwrite(setting_, before_, size_t(beforeSize_), 0);
                ::close(toWatcher_);
                toWatcher_ = -1;
                if (pid > 0)
                    ::waitpid(pid, nullptr, 0);
                watcher_ = -1;
            }
        }
    }
    if (watcher_ > 0)
        return;
    if (setting_ >= 0)
        ::close(setting_);
    setting_ = -1;
    // The rule comes before the libraries the environment loads already.
    const QStringList before = environment_.value(QStringLiteral("LD_PRELOAD")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    environment_.remove(QStringLiteral("LD_PRELOAD"));
    environment_ = preloading(environment_, shim);
    for (const QString& library : before)
        environment_ = preloading(environment_, library);
}

ProtectedRegular::~ProtectedRegular()
{
    if (watcher_ <= 0)
        return;
    (void)::pwrite(setting_, before_, size_t(beforeSize_), 0);
    ::close(toWatcher_);
    ::waitpid(watcher_, nullptr, 0);
    ::close(setting_);
}

}  // namespace testing_support
