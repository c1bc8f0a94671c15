#include "store/program_files.h"

#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace store {

namespace {

// A folder as the file system knows it: links and "." and ".." resolved, as
// far as the folder exists.
QString canonical_folder(const QString& folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : c;
}

// The target's own canonical path: its folder's canonical path and its name.
QString canonical_file(const QString& path)
{
    const QFileInfo f(path);
    const QString c = f.canonicalFilePath();   // an existing file (or a link to one)
    if (!c.isEmpty())
        return c;
    return QDir(canonical_folder(f.absolutePath())).filePath(f.fileName());
}

bool same_file(const QString& target, const QString& other)
{
    return !other.isEmpty() && canonical_file(target) == canonical_file(other);
}

// The names the program's own files have in its folder.
bool program_folder_name(const QString& name)
{
    static const QRegularExpression own(
        QStringLiteral("^(.*\\.(mdb|ldb|laccdb)|\\{prefyear\\}\\.cfg|standards\\.txt|vps\\.txt|litnum\\.txt|"
                       "school\\.txt|errors\\.log|corvale\\.html|tarnwick[0-9]*\\.csv|corvale|corvale-mdb-reader|"
                       "lib.*\\.so(\\..*)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    return own.match(name).hasMatch();
}

}  // namespace

bool is_program_file(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString target = canonical_file(path);
    const QFileInfo t(target);
    if (t.absolutePath() == canonical_folder(shell::program_folder()) && program_folder_name(t.fileName()))
        return true;
    // The year database open now, wherever it lies, and the program itself.
    if (same_file(target, basCV::sDbpath) || same_file(target, QCoreApplication::applicationFilePath()))
        return true;
    // Classroom Manager's databases, which the program reads.
    if (!basCV::sCMPath.isEmpty() && t.absolutePath() == canonical_folder(basCV::sCMPath)) {
        for (const char* name : {"cm.mdb", "sm.mdb", "units.mdb"})
            if (t.fileName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

bool refuse_program_file(const QString& path)
{
    if (!is_program_file(path))
        return false;
    ui::MsgBox(QStringLiteral("The file : ") + QDir::toNativeSeparators(path) +
                   QStringLiteral(" is one of Corvale's own files and cannot be replaced.\rNothing has been "
                                  "saved. Please choose another file name."),
               ui::vbExclamation);
    return true;
}

}  // namespace store
