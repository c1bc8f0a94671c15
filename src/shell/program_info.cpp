#include "shell/program_info.h"

#include "platform/shell/shell.h"

#include <QFile>
#include <QTextStream>

namespace shell {

QString preferred_year_file() { return program_file(QStringLiteral("{prefyear}.cfg")); }

bool write_preferred_year(const QString& year)
{
    QFile f(preferred_year_file());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = year.toLatin1() + "\r\n";
    return f.write(line) == line.size() && f.flush();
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
