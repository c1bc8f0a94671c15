#include "platform/ui/fonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

namespace ui {

QStringList load_application_fonts()
{
    static bool loaded = false;
    static QStringList families;
    if (loaded)
        return families;
    loaded = true;
    // Where Debian's fonts-wine puts them. A file that is missing or
    // unreadable is passed over without a word.
    const QDir folder(QStringLiteral("/usr/share/wine/fonts"));
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"}) {
        const QString path = folder.filePath(QString::fromLatin1(file));
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            continue;
        for (const QString& f : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(f))
                families << f;
    }
    return families;
}

QFont tahoma(double points, bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace ui
