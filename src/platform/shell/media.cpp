#include "platform/shell/media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace shell {

namespace {

QString& mount_table_override()
{
    static QString file;
    return file;
}

// A mount table's field with its octal escapes (\040, \011, \012, \134)
// made the characters again.
QString unescaped_field(const QString& field)
{
    QByteArray out;
    const QByteArray in = field.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size()) {
            const QByteArray digits = in.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char c : digits)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

// Whether path is the mount point or lies under it.
bool lies_under(const QString& path, const QString& point)
{
    if (point == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == point || path.startsWith(point + QLatin1Char('/'));
}

// The path as the mount table names it: absolute, its links resolved as far
// as it exists (a file still to be made is looked for in its folder).
QString resolved(const QString& path)
{
    QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return QDir(folder).filePath(fi.fileName());
    return QDir::cleanPath(fi.absoluteFilePath());
}

}  // namespace

std::optional<Mount> mount_holding(const QString& path, const QString& table)
{
    std::optional<Mount> best;
    const QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // "36 35 98:0 /root /point options optional... - type source super"
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const qsizetype dash = fields.indexOf(QStringLiteral("-"), 6);
        if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size())
            continue;
        Mount m;
        m.point = unescaped_field(fields[4]);
        m.type = fields[dash + 1];
        m.source = dash + 2 < fields.size() ? unescaped_field(fields[dash + 2]) : QString();
        if (!lies_under(path, m.point))
            continue;
        if (!best || m.point.size() >= best->point.size())
            best = m;
    }
    return best;
}

bool damages_files_written_in_place(const Mount& mount)
{
    // fusefat names its mounts "fuse.fusefat"; a FUSE mount made without a
    // subtype shows the program as its source.
    if (mount.type == QLatin1String("fuse.fusefat"))
        return true;
    return (mount.type == QLatin1String("fuse") || mount.type == QLatin1String("fuseblk")) &&
           mount.source == QLatin1String("fusefat");
}

bool medium_damages_databases(const QString& path)
{
    const QString override = mount_table_override();
    QFile f(override.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : override);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString table = QString::fromUtf8(f.readAll());
    const std::optional<Mount> m = mount_holding(resolved(path), table);
    return m && damages_files_written_in_place(*m);
}

QString damaging_medium_message(const QString& path)
{
    return QStringLiteral("The year database %1 is on a FAT stick mounted through fusefat, which damages a database "
                          "that is saved in place. Corvale does not open the year database there.\r"
                          "Copy it to a folder on this computer's own disk and use it from there, or have the stick "
                          "mounted by the system itself.")
        .arg(QDir::toNativeSeparators(path));
}

void set_mount_table_file(const QString& file) { mount_table_override() = file; }

}  // namespace shell
