/*
 * Decides from the characters' bidirectional classes whether a text could disturb the line around
 * it, and wraps such a text in isolate marks.
 */
#include "platform/text/direction.h"

#include <QList>

namespace text {

bool turns_line(QStringView s)
{
    // Whole code points are needed, as right-to-left letters beyond 0xFFFF are stored as two
    // units.
    for (const char32_t c : s.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString isolated(const QString& s)
{
    if (!turns_line(s))
        return s;
    return kFirstStrongIsolate + s + kPopDirectionalIsolate;
}

}  // namespace text
