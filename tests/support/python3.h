// The Python the tests read files with: Debian's, which the install step
// brings. A version manager's shim earlier in PATH starts a shell and half
// a dozen programs on each call, half a second of the processors' time for
// a few lines of Python.
#pragma once

#include <QFileInfo>
#include <QString>

namespace testing_support {

inline QString python3()
{
    static const QString program = QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()
                                       ? QStringLiteral("/usr/bin/python3")
                                       : QStringLiteral("python3");
    return program;
}

}  // namespace testing_support
