// The common module: the program-wide variables and the shared procedures of
// the year database (connection, record actions, settings store) and the
// common text, date and ethnicity helpers.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <cstdint>
#include <memory>

class QComboBox;

namespace basCV {

// ---------------------------------------------------------------- year database

extern std::unique_ptr<db::Workspace> wsMain;   // the one workspace of the run
extern QString sDbpath;                          // full path of the current year database
extern std::unique_ptr<db::Database> dbYear;     // open while iDbusers > 0
extern std::int16_t iDbusers;                    // use count of dbYear
extern std::int32_t lLockwait;                   // pause after each deletion (ms)

// ---------------------------------------------------------------- shared state

extern QString sPrefyear;         // the year chosen at start, four digits
extern QString sLogon;            // the current user's logon
extern QString sRights;           // and rights string
extern QString sSchoolname;       // the school's name
extern std::int16_t bFirstrun;    // the year database was just made from the template
extern QString sCMPath;           // Classroom Manager folder, "The Edge", or ""
extern std::int16_t bExportlink;  // the school system is linked by export file
extern std::int16_t bStudentchanged;
extern std::int16_t bNotypeahead;

// Makes the program folder the current directory and creates wsMain.
void create_workspace();
// One job's use of the year database; the text only names the job.
void open_database(const QString& job);
void close_database(const QString& job);

// Holds one use of the year database for a block: opened at construction,
// given back on every way out of the block, an error included.
class DbJob {
public:
    explicit DbJob(const QString& job);
    ~DbJob();
    DbJob(const DbJob&) = delete;
    DbJob& operator=(const DbJob&) = delete;
    db::Database& db() const { return *dbYear; }
    db::Database* operator->() const { return dbYear.get(); }

private:
    QString job_;
    bool held_ = false;
};

// Closes the year database outright (year switch, end of year): whatever the
// count, the file is no longer held afterwards.
void release_database();

// Record actions: 1 add, 2 edit, 3 update, 4 delete; retried while another
// copy of the program holds a lock. Other codes do nothing.
enum RecordAction : int { rsAdd = 1, rsEdit = 2, rsUpdate = 3, rsDelete = 4 };
void recordset_action(db::Recordset& rs, int code);
void wait_ticks(std::int32_t milliseconds);
QString sql_quote(const QString& text);

// ---------------------------------------------------------------- settings store

void save_global_detail(const QString& key, const QString& value);
QString get_global_default(const QString& key);
QString get_user_default(const QString& key);

// ---------------------------------------------------------------- common helpers

// The number a typed text begins with, as VB's Val reads it: blanks
// anywhere are skipped, then an optional sign, digits with at most one
// decimal point, and an optional exponent; reading stops at the first
// character that cannot continue the number. 0 when the text begins with
// none ("B12", "").
double val(const QString& text);
// A setting read as a number: the whole number its text begins with (after
// blanks, with an optional sign), 0 when it begins with none or is empty.
int setting_number(const QString& text);

QString nodots(QString& sTemp);
QString check_date(const QString& sText);
QString sTidy(const QString& sTest);
void ComboTypeAhead(QComboBox* combo);
QString GetShellFolderPath(long csidl);
QString ethnic_group(const QString& ethnicity);

}  // namespace basCV
