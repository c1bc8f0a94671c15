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
    use_fallback_families();
    return families;
}

QStringList fallback_families()
{
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Lohit Devanagari")};
}

void use_fallback_families()
{
    // A substitute of a family is tried only for the characters the family
    // lacks (the family itself draws all it has). Only the families the
    // program names are given them, and only where this machine has them:
    // a name no font answers to, or the families fontconfig gives for a
    // generic name ("Sans Serif", the application's font), would take the
    // first substitute as their font for every letter. Those fall back
    // through fontconfig, which finds the same families where installed.
    const QStringList fallbacks = fallback_families();
    const QStringList installed = QFontDatabase::families();
    for (const char* name : {"Tahoma", "MS Sans Serif", "Liberation Sans", "Liberation Serif", "Liberation Mono"}) {
        const QString family = QString::fromLatin1(name);
        if (installed.contains(family) && QFont::substitutes(family).isEmpty())
            QFont::insertSubstitutions(family, fallbacks);
    }
}

QFont tahoma(double points, bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace ui
