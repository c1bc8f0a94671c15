#include "platform/shell/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return exact;
}

QString program_file(const QString& name) { return find_file(program_folder(), name); }

bool make_program_subfolder(const QString& path)
{
    const QByteArray made = QFile::encodeName(path);
    if (::mkdir(made.constData(), 0777) != 0)
        return false;
    struct stat program {}, folder {};
    const int fd = ::open(made.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (::stat(QFile::encodeName(program_folder()).constData(), &program) == 0 && ::fstat(fd, &folder) == 0) {
        if (folder.st_gid != program.st_gid)
            (void)::fchown(fd, uid_t(-1), program.st_gid);
        (void)::fchmod(fd, program.st_mode & 07777);
    }
    ::close(fd);
    return true;
}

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
