#include "utilities/database_copy.h"

#include "platform/db/db.h"
#include "store/basCV.h"
#include "utilities/year_files.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace utilities {

namespace {

bool same_file(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

}  // namespace

FileLabels file_labels(const QString& path, const QString& year, bool refreshed)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return {QStringLiteral("File : "), refreshed ? QStringLiteral("Date and Time : ") : QStringLiteral("Date / Time : ")};
    // The general date form, day first.
    return {QStringLiteral("File : ") + year_file_name(year),
            QStringLiteral("Date / Time : ") + fi.lastModified().toString(QStringLiteral("dd/MM/yyyy h:mm:ss AP"))};
}

bool copy_out(const QString& here, const QString& there, QString* why)
{
    if (same_file(here, there)) {
        *why = QStringLiteral("The other location is the database's own folder.");
        return false;
    }
    // An older copy is replaced by the engine within one transaction of the
    // older copy's own: a journal the older copy was left with is played
    // back or cleared first, and a failure part-way leaves it as it was.
    if (QFileInfo::exists(there)) {
        try {
            auto source = db::Database::open(here, db::OpenOptions{true});
            db::backup(*source, there);
        } catch (const db::Error& e) {
            *why = e.description();
            return false;
        }
        return true;
    }
    // No copy there yet: the new one is made whole under a name of this
    // run's own, then given its name.
    const QString temp = own_temp_file(there, QStringLiteral("copying"), why);
    if (temp.isEmpty())
        return false;
    try {
        auto source = db::Database::open(here, db::OpenOptions{true});
        db::backup(*source, temp);
        source->close();
    } catch (const db::Error& e) {
        remove_database_file(temp);
        *why = e.description();
        return false;
    }
    if (!move_into_place(temp, there, why)) {
        remove_database_file(temp);
        return false;
    }
    return true;
}

bool copy_in(const QString& there, const QString& here, QString* why)
{
    if (same_file(here, there)) {
        *why = QStringLiteral("The other location is the database's own folder.");
        return false;
    }
    std::unique_ptr<db::Database> copy;
    try {
        copy = db::Database::open(there, db::OpenOptions{true});
        const QString check = copy->scalar(QStringLiteral("PRAGMA integrity_check")).text();
        if (check != QLatin1String("ok") || !copy->tableExists(QStringLiteral("Students")))
            throw db::Error(db::errNotDatabase, QStringLiteral("'%1' is damaged (%2).").arg(there, check));
    } catch (const db::Error& e) {
        *why = QStringLiteral("The copy in the other location is not a sound Corvale database: ") + e.description();
        return false;
    }
    // Every use this program holds is given back, so that nothing of the
    // program keeps the old file open under the new one.
    basCV::release_database();
    try {
        db::backup(*copy, here, 500);
    } catch (const db::Error& e) {
        *why = e.description();
        return false;
    }
    return true;
}

}  // namespace utilities
