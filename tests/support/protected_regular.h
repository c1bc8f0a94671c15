// The kernel's rule for regular files in folders with the sticky bit, as a
// stock Debian machine sets it (fs.protected_regular = 2), for the tests of
// year files on a folder the staff share.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <sys/types.h>

namespace testing_support {

// While the object lives, an open that asks to make a regular file which is
// already there, in a folder with the sticky bit that others or the group
// may write, is refused when the file belongs neither to the folder's
// owner nor to the one who opens it.
//
// Where this process may switch the machine's own setting (root, a
// writable /proc/sys), it is switched to 2 and put back when the object
// goes; a watcher process of its own session puts it back as well when
// this one is killed first. The setting's file is locked meanwhile, so
// that two runs on the machine never switch it at once (the second waits),
// and each puts back what it found. Elsewhere the library `shim`
// (tests/helpers/protected_regular.cpp), which applies the same rule, is
// loaded into the processes started with environment().
class ProtectedRegular {
public:
    explicit ProtectedRegular(const QString& shim);
    ~ProtectedRegular();
    ProtectedRegular(const ProtectedRegular&) = delete;
    ProtectedRegular& operator=(const ProtectedRegular&) = delete;

    // The environment of a process that meets the rule.
    const QProcessEnvironment& environment() const { return environment_; }
    // Whether the machine's own setting was switched.
    bool switched() const { return watcher_ > 0; }

private:
    int setting_ = -1;   // the setting's file, locked
    int toWatcher_ = -1; // closed when the setting is to be put back
    pid_t watcher_ = -1;
    char before_[16] = {};
    int beforeSize_ = 0;
    QProcessEnvironment environment_;
};

}  // namespace testing_support
