#include "utilities/rollover.h"

#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "store/basCV.h"
#include "utilities/year_files.h"

#include <QFileInfo>

namespace utilities {

const char* const kEmptiedTables[9] = {"Students",       "Placements",        "Student course units",
                                       "Student courses", "Student course others", "Placement units",
                                       "Costs",           "Notes",             "Audit Trail"};

namespace {

// The new file as the roll-over must leave it: nothing in the emptied
// tables, the new year in its settings, a sound file. Throws otherwise.
void check_new_year(db::Database& d, const QString& nextYear)
{
    for (const char* table : kEmptiedTables) {
        const QString t = QString::fromLatin1(table);
        if (d.scalar(QStringLiteral("Select count(*) from [%1]").arg(t)).longOr() != 0)
            throw db::Error(db::errGeneral, QStringLiteral("The new year's [%1] was not emptied.").arg(t));
    }
    auto rs = d.openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = 'Year'"));
    if (rs->eof() || rs->recordCount() != 1 || rs->field(2).text() != nextYear)
        throw db::Error(db::errGeneral, QStringLiteral("The new year's settings do not hold the year %1.").arg(nextYear));
    rs->close();
    const QString check = d.scalar(QStringLiteral("PRAGMA integrity_check")).text();
    if (check != QLatin1String("ok"))
        throw db::Error(db::errGeneral, QStringLiteral("The new year's database is damaged (%1).").arg(check));
}

}  // namespace

QString rollover_busy_message(const QString& nextYear)
{
    return QStringLiteral("The database for ") + nextYear +
           QStringLiteral(" is being made by another copy of Corvale just now.") + QLatin1Char('\r') +
           QStringLiteral("Nothing has been changed here; look in the year menu once it has finished.");
}

RollOver roll_over(const QString& folder, const QString& year, EmployerStatus employers, QString* why)
{
    basCV::release_database();
    const QString nextYear = QString::number(year.toInt() + 1);
    const QString next = year_file_in(folder, nextYear);
    if (QFileInfo::exists(next)) {
        // A run that was ended after it gave the new year its name leaves
        // its own file (a second name of the same file) and its lock's file
        // behind: they are removed here, when no run is going.
        const FileJobLock lock(next, QStringLiteral("rolling-over"));
        if (lock.exclusive())
            remove_leftover_temp_files(next, QStringLiteral("rolling"));
        return RollOver::AlreadyDone;
    }
    const FileJobLock lock(next, QStringLiteral("rolling-over"));
    if (!lock.held()) {
        if (lock.busy()) {
            *why = rollover_busy_message(nextYear);
            return RollOver::Busy;
        }
        *why = lock.no_room() ? QStringLiteral("The disk is full: there is no room for %1 in '%2'.")
                                    .arg(QFileInfo(next).fileName(), QFileInfo(next).absolutePath())
                              : lock.error();
        return RollOver::Failed;
    }
    // A run that ended while this one waited for the lock.
    if (QFileInfo::exists(next))
        return RollOver::AlreadyDone;
    const QString here = year_file_in(folder, year);
    // Runs that ended part-way (a program killed, a machine switched off)
    // left their copies of the year behind; with the lock held no run that
    // is still going owns one.
    if (lock.exclusive())
        remove_leftover_temp_files(next, QStringLiteral("rolling"));
    const QString folderOfNext = QFileInfo(next).absolutePath();
    const QString full = QStringLiteral("The disk is full: there is no room for %1 in '%2'.")
                             .arg(QFileInfo(next).fileName(), folderOfNext);
    // A name of this run's own, which the year menu does not list, shared
    // as this year's file is; taken first, so that a run that waits for
    // this year's database (held by another program) owns its file.
    QString notice;
    const QString temp = own_temp_file(next, QStringLiteral("rolling"), why, here, &notice);
    if (temp.isEmpty()) {
        if (no_room_for(folderOfNext, QFileInfo(here).size()))
            *why = full;
        return RollOver::Failed;
    }
    // One picture of this year's database, taken by the engine while others
    // may go on writing.
    const std::optional<QByteArray> picture = year_image(here, temp, why);
    if (!picture)
        return RollOver::Failed;
    const QByteArray& image = *picture;
    // The copy is written whole and read back before the year's rows are
    // taken out of it.
    bool noRoom = false;
    if (!write_whole_copy(image, temp, next, why, &noRoom)) {
        remove_database_file(temp);
        if (noRoom)
            *why = full;
        return RollOver::Failed;
    }
    try {
        {
            auto d = db::Database::open(temp);
            db::Transaction tx(*d);
            for (const char* table : kEmptiedTables)
                d->execute(QStringLiteral("Delete from [%1]").arg(QString::fromLatin1(table)));
            if (employers == EmployerStatus::AllCurrent)
                d->execute(QStringLiteral("Update [Employers] set [Current] = -1"));
            else if (employers == EmployerStatus::AllNonCurrent)
                d->execute(QStringLiteral("Update [Employers] set [Current] = 0"));
            basCV::save_global_detail(*d, QStringLiteral("Year"), nextYear);
            tx.commit();
            d->close();
        }
        // Read back by a connection of its own, from the file as written.
        if (const QString unsound = sound_database(temp); !unsound.isEmpty())
            throw db::Error(db::errGeneral, QStringLiteral("The new year's database is damaged (%1).").arg(unsound));
        auto back = db::Database::open(temp, db::OpenOptions{true});
        check_new_year(*back, nextYear);
        back->close();
    } catch (const db::Error& e) {
        remove_database_file(temp);
        *why = e.number() == db::errDiskFull || (e.number() != db::errGeneral && no_room_for(folderOfNext, image.size()))
                   ? full
                   : told_as(e.description(), temp, next);
        if (why->isEmpty())
            *why = QStringLiteral("%1 could not be made.").arg(next);
        return RollOver::Failed;
    }
    if (!move_into_place(temp, next, why)) {
        remove_database_file(temp);
        // Another run, where nothing kept the two apart, made it first.
        return QFileInfo::exists(next) ? RollOver::AlreadyDone : RollOver::Failed;
    }
    *why = notice;
    return RollOver::Done;
}

QString Update(const QString& sSent, int currentYear)
{
    const QDate date = basCV::read_date(sSent);
    if (!date.isValid())
        return sSent;
    const QString written = date.toString(QStringLiteral("dd/MM/yyyy"));
    // Weekdays counted from Sunday = 1.
    const auto weekday = [](const QDate& d) { return d.dayOfWeek() % 7 + 1; };
    const QDate changed(currentYear + 1, date.month(), date.day());
    if (!changed.isValid()) {
        errors::report({QStringLiteral("frmCVUtilities"), QStringLiteral("Update"), 13,
                        QStringLiteral("Type mismatch"), QStringLiteral("Corvale")});
        return written;
    }
    const int difference = weekday(changed) - weekday(date);
    return changed.addDays(-difference).toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace utilities
