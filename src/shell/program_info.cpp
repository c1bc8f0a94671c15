#include "shell/program_info.h"

#include "platform/shell/shared_files.h"
#include "platform/shell/shell.h"

#include <QFile>
#include <QTextStream>
#include <fcntl.h>
#include <unistd.h>

namespace shell {

QString preferred_year_file() { return program_file(QStringLiteral("{prefyear}.cfg")); }

bool write_preferred_year(const QString& year)
{
    // The file of every member of staff: another account's is written over
    // as it is, and one made here may be replaced by all of them.
    const int fd = open_shared_file(preferred_year_file(), O_WRONLY | O_TRUNC, shared_model(), Holds::ProgramNotes);
    if (fd < 0)
        return false;
    const QByteArray line = year.toLatin1() + "\r\n";
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    return ::close(fd) == 0 && written;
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
