#include "utilities/database_copy.h"

#include "platform/db/db.h"
#include "store/basCV.h"
#include "store/schema.h"
#include "store/structure_tests.h"
#include "utilities/year_files.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>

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
    // One copy at a time to a file; a live copy's own file is never touched.
    const FileJobLock lock(there, QStringLiteral("copying-out"));
    if (!lock.held()) {
        *why = lock.busy() ? QStringLiteral("Another copy of the database is being made in '%1' just now.")
                                 .arg(QFileInfo(there).absolutePath())
                           : lock.error();
        return false;
    }
    if (lock.exclusive())
        remove_leftover_temp_files(there, QStringLiteral("copying"));
    // An older copy is replaced by the engine within one transaction of the
    // older copy's own: a journal the older copy was left with is played
    // back or cleared first, and a failure part-way leaves it as it was.
    bool replaceOther = false;
    if (QFileInfo::exists(there)) {
        try {
            auto source = db::Database::open(here, db::OpenOptions{true});
            db::backup(*source, there);
            return true;
        } catch (const db::Error& e) {
            if (e.number() != db::errNotDatabase) {
                *why = e.description();
                return false;
            }
        }
        // A file of that name that is no database at all: replaced whole by
        // the new copy once it is made.
        replaceOther = true;
    }
    // No copy there yet: the new one is made whole under a name of this
    // run's own, then given its name.
    QString notice;
    const QString temp = own_temp_file(there, QStringLiteral("copying"), why, here, &notice);
    if (temp.isEmpty())
        return false;
    try {
        auto source = db::Database::open(here, db::OpenOptions{true});
        db::backup(*source, temp);
        source->close();
    } catch (const db::Error& e) {
        remove_database_file(temp);
        *why = e.number() == db::errDiskFull
                   ? QStringLiteral("The disk is full: there is no room for the copy '%1'.").arg(there)
                   : QString(e.description()).replace(temp, there);
        return false;
    }
    if (replaceOther) {
        QFile::remove(there + QStringLiteral("-journal"));
        remove_emptied_journal(temp);
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(there).constData()) != 0) {
            remove_database_file(temp);
            *why = QStringLiteral("The copy could not be given the name '%1'.").arg(there);
            return false;
        }
        *why = notice;
        return true;
    }
    if (!move_into_place(temp, there, why)) {
        remove_database_file(temp);
        return false;
    }
    *why = notice;
    return true;
}

namespace {

// Brings the file at path to the current schema, as the program does with
// a year it opens; the year database's own path is put back afterwards.
void upgrade_file(const QString& path)
{
    basCV::release_database();
    const QString kept = basCV::sDbpath;
    basCV::sDbpath = path;
    try {
        basCV::structure_tests();
    } catch (...) {
        basCV::release_database();
        basCV::sDbpath = kept;
        throw;
    }
    basCV::release_database();
    basCV::sDbpath = kept;
}

QString faults_text(const QStringList& faults)
{
    const int shown = 6;
    QString text = faults.mid(0, shown).join(QLatin1Char('\r'));
    if (faults.size() > shown)
        text += QStringLiteral("\r(and %1 more)").arg(faults.size() - shown);
    return text;
}

}  // namespace

bool copy_in(const QString& there, const QString& here, QString* why)
{
    if (same_file(here, there)) {
        *why = QStringLiteral("The other location is the database's own folder.");
        return false;
    }
    const QString refused = QStringLiteral("The copy in the other location is not a sound Corvale database: ");
    std::unique_ptr<db::Database> copy;
    try {
        copy = db::Database::open(there, db::OpenOptions{true});
        const QString check = copy->scalar(QStringLiteral("PRAGMA integrity_check")).text();
        if (check != QLatin1String("ok"))
            throw db::Error(db::errNotDatabase, QStringLiteral("'%1' is damaged (%2).").arg(there, check));
    } catch (const db::Error& e) {
        *why = refused + e.description();
        return false;
    }
    // One copy at a time into a file; a live copy's own file is never
    // touched, and the leftovers of copies that ended part-way are removed.
    const FileJobLock lock(here, QStringLiteral("copying-in"));
    if (!lock.held()) {
        *why = lock.busy() ? QStringLiteral("Another copy is being brought in just now.") : lock.error();
        return false;
    }
    if (lock.exclusive())
        remove_leftover_temp_files(here, QStringLiteral("incoming"));
    // The copy is brought up to date and checked in a file of this run's
    // own beside the live one; only a copy the program can use replaces it.
    const QString temp = own_temp_file(here, QStringLiteral("incoming"), why);
    if (temp.isEmpty())
        return false;
    struct Removal {
        QString path;
        ~Removal() { remove_database_file(path); }
    } removal{temp};
    try {
        db::backup(*copy, temp);
        copy->close();
    } catch (const db::Error& e) {
        *why = e.number() == db::errDiskFull
                   ? QStringLiteral("The disk is full: there is no room to bring the copy into '%1'.")
                         .arg(QFileInfo(here).absolutePath())
                   : e.description();
        return false;
    }
    std::unique_ptr<db::Database> made;
    try {
        upgrade_file(temp);
        made = db::Database::open(temp);
        const QStringList faults = schema::layout_faults(*made);
        if (!faults.isEmpty()) {
            *why = QStringLiteral("The copy in the other location is not a Corvale database this program can use:") +
                   QLatin1Char('\r') + faults_text(faults);
            return false;
        }
        const QString check = made->scalar(QStringLiteral("PRAGMA integrity_check")).text();
        if (check != QLatin1String("ok"))
            throw db::Error(db::errNotDatabase, QStringLiteral("'%1' is damaged (%2).").arg(there, check));
    } catch (const db::Error& e) {
        *why = QStringLiteral("The copy in the other location could not be brought up to date: ") + e.description();
        return false;
    } catch (const std::exception& e) {
        *why = QStringLiteral("The copy in the other location could not be brought up to date: ") +
               QString::fromUtf8(e.what());
        return false;
    }
    // Every use this program holds is given back, so that nothing of the
    // program keeps the old file open under the new one.
    basCV::release_database();
    try {
        db::backup(*made, here, 500);
    } catch (const db::Error& e) {
        *why = e.description();
        return false;
    }
    return true;
}

}  // namespace utilities
