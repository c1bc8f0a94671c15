/*
 * Adds a library to the LD_PRELOAD of an environment, looking among the objects loaded in this
 * process for a sanitizer runtime that has to lead the list.
 */
#include "support/preload.h"

#include <QStringList>
#include <link.h>

namespace testing_support {

namespace {

// The path of the AddressSanitizer runtime this process runs with, or
// nothing where it runs without.
QString sanitizer_runtime()
{
    QString found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The lambda captures nothing, as a C callback must, and reaches the result through
            // data; returning 1 ends the walk.
            const QString name = QString::fromLocal8Bit(info->dlpi_name ? info->dlpi_name : "");
            if (name.section(QLatin1Char('/'), -1).startsWith(QStringLiteral("libasan.so"))) {
                *static_cast<QString*>(data) = name;
                return 1;
            }
            return 0;
        },
        &found);
    return found;
}

} // namespace

QProcessEnvironment preloading(QProcessEnvironment env, const QString& library)
{
    QStringList libraries = env.value(QStringLiteral("LD_PRELOAD")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    libraries << library;
    if (const QString runtime = sanitizer_runtime(); !runtime.isEmpty()) {
        // Removed first so that it is listed once: "a.so:b.so" with c.so becomes runtime, a.so,
        // b.so, c.so.
        libraries.removeAll(runtime);
        libraries.prepend(runtime);
    }
    env.insert(QStringLiteral("LD_PRELOAD"), libraries.join(QLatin1Char(':')));
    return env;
}

} // namespace testing_support
