// A library loaded by LD_PRELOAD into a program a test starts (a medium
// that refuses writes, a probe that logs on, a kill at one call).
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace testing_support {

// The environment with `library` loaded after the libraries it loads
// already. Where the tests are built with AddressSanitizer, the programs
// they start are too, and the sanitizer's runtime must come first of all
// the libraries loaded: it is put first.
QProcessEnvironment preloading(QProcessEnvironment env, const QString& library);

} // namespace testing_support
