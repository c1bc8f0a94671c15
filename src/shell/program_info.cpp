#include "shell/program_info.h"

#include "platform/shell/shared_files.h"
#include "platform/shell/shell.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace shell {

QString preferred_year_file() { return program_file(QStringLiteral("{prefyear}.cfg")); }

namespace {

// Why the preferred-year file could not be written, from the system's error.
QString preferred_year_failure(int error)
{
    const QString path = preferred_year_file();
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return QStringLiteral("The disk is full: there is no room for %1 in '%2'.")
            .arg(QFileInfo(path).fileName(), QFileInfo(path).absolutePath());
    case EROFS:
        return QStringLiteral("The folder '%1' is on a medium that may only be read.").arg(QFileInfo(path).absolutePath());
    case EACCES:
    case EPERM:
        return QStringLiteral("This account may not write '%1'.").arg(path);
    default:
        return QStringLiteral("The system says: %1.").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

}  // namespace

bool write_preferred_year(const QString& year, QString* reason)
{
    // The file of every member of staff: replaced whole where the folder
    // lets this account, written over as it is (the line has one length)
    // where a folder with the sticky bit keeps another account's.
    if (write_shared_file(preferred_year_file(), year.toLatin1() + "\r\n", shared_model(), Holds::ProgramNotes))
        return true;
    const int error = errno;
    if (reason)
        *reason = preferred_year_failure(error);
    return false;
}

std::optional<QString> read_preferred_year()
{
    const QString path = preferred_year_file();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw std::runtime_error("The preferred-year file cannot be read.");
    }
    // Held against a writer of another account that writes it over.
    (void)::flock(fd, LOCK_SH);
    QByteArray content;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            throw std::runtime_error("The preferred-year file cannot be read.");
        }
        if (n == 0)
            break;
        content.append(buffer, n);
        if (content.contains('\n'))
            break;
    }
    ::close(fd);
    const qsizetype end = content.indexOf('\n');
    const QString line = QString::fromLatin1(end < 0 ? content : content.left(end)).trimmed();
    const QString item = line.section(QLatin1Char(','), 0, 0).trimmed();
    if (item.isEmpty())
        throw std::runtime_error("Input past end of file: the preferred-year file holds no year.");
    return item;
}

QString read_school_name()
{
    QFile f(program_file(QStringLiteral("school.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    return in.readLine().trimmed();
}

QString version_text() { return QStringLiteral(CORVALE_VERSION); }

}  // namespace shell
