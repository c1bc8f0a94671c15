/*
 * Finds the program's folder and the files in it, and hands addresses and files to the desktop.
 * The folder comes from a chain of sources tried anew on each call: the override, the environment,
 * the application, the current folder. The override and the replacement handler live in
 * function-local statics, so a setter takes effect from the next call on.
 */
#include "platform/shell/shell.h"

#include "platform/shell/shared_files.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace shell {

namespace {
QString& folder_override()
{
    static QString f;
    return f;
}
std::function<bool(const QString&)>& handler()
{
    static std::function<bool(const QString&)> h;
    return h;
}
}  // namespace

QString program_folder()
{
    if (!folder_override().isEmpty())
        return folder_override();
    const QByteArray env = qgetenv("CORVALE_PROGRAM_FOLDER");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    // The executable's folder can be asked for once the application object exists; until then the
    // current folder answers, so an early call may give another path than a later one.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void set_program_folder(const QString& folder) { folder_override() = QDir::cleanPath(folder); }

QString find_file(const QString& folder, const QString& name)
{
    QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Reached when the exact name is missing, so an exact match wins over one that differs in
    // case. Folders and hidden entries count too; of several matches the first listed is taken.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return exact;
}

QString program_file(const QString& name) { return find_file(program_folder(), name); }

bool make_program_subfolder(const QString& path) { return make_shared_folder(path, program_folder()); }

QString desktop_folder()
{
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (d.isEmpty() || !QFileInfo(d).isDir())
        return {};
    return d;
}

bool open_with_shell(const QString& target)
{
    if (handler())
        return handler()(target);
    QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        url = QUrl(target, QUrl::TolerantMode);
    return QDesktopServices::openUrl(url);
}

void set_shell_handler(std::function<bool(const QString&)> h) { handler() = std::move(h); }

}  // namespace shell
