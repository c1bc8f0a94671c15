/*
 * Holds the fixed list of photograph file-name forms, built at the first call and handed out by
 * reference from then on.
 */
#include "config/photo_settings.h"

namespace config {

const QStringList& photo_formats()
{
    // The order carries meaning, counted from 0: positions 0 to 3 are plain numbers, 4 to 19 are
    // built from names and 20 to 23 carry the "PC" prefix. An entry put in or taken out before
    // position 4 shifts the rest, and kFirstNamedPhotoFormat must then move with it.
    static const QStringList f = {
        QStringLiteral("Local School ID.jpg  eg  '34567.jpg'"),
        QStringLiteral("Local School ID.bmp  eg  '34567.bmp'"),
        QStringLiteral("NSID.jpg  eg  '135798642.jpg'"),
        QStringLiteral("NSID.bmp  eg  '135798642.bmp'"),
        QStringLiteral("Firstname Surname.jpg"),
        QStringLiteral("firstname surname.jpg"),
        QStringLiteral("FirstnameSurname.jpg"),
        QStringLiteral("firstnamesurname.jpg"),
        QStringLiteral("Preferredname Surname.jpg"),
        QStringLiteral("preferredname surname.jpg"),
        QStringLiteral("PreferrednameSurname.jpg"),
        QStringLiteral("preferrednamesurname.jpg"),
        QStringLiteral("Firstname Surname.bmp"),
        QStringLiteral("firstname surname.bmp"),
        QStringLiteral("FirstnameSurname.bmp"),
        QStringLiteral("firstnamesurname.bmp"),
        QStringLiteral("Preferredname Surname.bmp"),
        QStringLiteral("preferredname surname.bmp"),
        QStringLiteral("PreferrednameSurname.bmp"),
        QStringLiteral("preferrednamesurname.bmp"),
        QStringLiteral("PCLocal School ID.jpg  eg  'PC34567.jpg'"),
        QStringLiteral("PCLocal School ID.bmp  eg  'PC34567.bmp'"),
        QStringLiteral("PCNSID.jpg  eg  'PC135798642.jpg'"),
        QStringLiteral("PCNSID.bmp  eg  'PC135798642.bmp'"),
    };
    return f;
}

}  // namespace config
