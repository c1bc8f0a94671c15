#include "utilities/year_files.h"

#include "platform/shell/shell.h"
#include "shell/frmCVMain.h"
#include "store/basCV.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace utilities {

QString current_year()
{
    if (const frmCVMain* m = frmCVMain::instance(); m && !m->cmbYear->currentText().isEmpty())
        return m->cmbYear->currentText();
    return basCV::sPrefyear;
}

QString year_file_name(const QString& year) { return QStringLiteral("cv") + year + QStringLiteral(".mdb"); }

QString year_file_in(const QString& folder, const QString& year)
{
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
        f.chop(1);
    return shell::find_file(f, year_file_name(year));
}

void remove_database_file(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

bool move_into_place(const QString& from, const QString& to, QString* why)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    // A hard link is made only when no file has the name: a file that
    // appeared meanwhile is never replaced.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return true;
    }
    const int err = errno;
    if (err == EEXIST) {
        if (why)
            *why = QStringLiteral("'%1' already exists.").arg(to);
        return false;
    }
    // A medium without links: renamed after a last look.
    if (!QFileInfo::exists(to) && std::rename(a.constData(), b.constData()) == 0)
        return true;
    if (why)
        *why = QStringLiteral("'%1' could not be named '%2' (%3).")
                   .arg(from, to, QString::fromLocal8Bit(std::strerror(err)));
    return false;
}

}  // namespace utilities
