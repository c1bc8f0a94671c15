#include "store/basCV.h"

#include "platform/db/dates.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <optional>

namespace basCV {

std::unique_ptr<db::Workspace> wsMain;
QString sDbpath;
std::unique_ptr<db::Database> dbYear;
std::int16_t iDbusers = 0;
std::int32_t lLockwait = 0;

QString sPrefyear;
QString sLogon;
QString sRights;
QString sSchoolname;
std::int16_t bFirstrun = 0;
QString sCMPath;
std::int16_t bExportlink = 0;
std::int16_t bStudentchanged = 0;
std::int16_t bNotypeahead = 0;
std::int16_t bMemorised = 0;
std::int64_t lMergeemployer = 0;
QString sMemPlacement;
QString sMemArea;
QString sMemStartdate;
QString sMemEnddate;
QString sMemDuration;
QString sMemTimesnotes;
QString sMemDay;
QString sMemClothes;
QString sMemComment;
QString sMemPlan;
std::int64_t lMemEmployer = 0;
std::vector<QStringList> vMemUnits;
std::int64_t lMemStudent = 0;

void drop_memorised_placement()
{
    bMemorised = 0;
    for (QString* s : {&sMemPlacement, &sMemArea, &sMemStartdate, &sMemEnddate, &sMemDuration, &sMemTimesnotes,
                       &sMemDay, &sMemClothes, &sMemComment, &sMemPlan})
        s->clear();
    lMemEmployer = 0;
    vMemUnits.clear();
    lMemStudent = 0;
}

// ================================================================ connection

void create_workspace()
{
    QDir::setCurrent(shell::program_folder());
    wsMain = std::make_unique<db::Workspace>(QStringLiteral("admin"));
}

void open_database(const QString&)
{
    if (sDbpath.isEmpty())
        return;
    if (iDbusers == 0 || !dbYear) {
        if (!wsMain)
            wsMain = std::make_unique<db::Workspace>(QStringLiteral("admin"));
        // On failure the engine's error reaches the caller; nothing changes.
        auto opened = wsMain->openDatabase(sDbpath);
        dbYear = std::move(opened);
    }
    ++iDbusers;
}

void close_database(const QString&)
{
    if (!dbYear)
        return;
    if (iDbusers == 1) {
        dbYear->close();
        dbYear.reset();
    }
    --iDbusers;
    if (iDbusers < 0)
        iDbusers = 0;
}

DbJob::DbJob(const QString& job) : job_(job)
{
    open_database(job_);
    held_ = dbYear != nullptr;
    if (!held_)
        throw db::Error(db::errGeneral, QStringLiteral("No year database is open."));
}

DbJob::~DbJob()
{
    if (!held_)
        return;
    try {
        close_database(job_);
    } catch (...) {
        // A failing close leaves the count as it was; nothing more to do here.
    }
}

void release_database()
{
    if (dbYear) {
        try {
            dbYear->close();
        } catch (...) {
        }
        dbYear.reset();
    }
    iDbusers = 0;
}

// ================================================================ record actions

void recordset_action(db::Recordset& rs, int code)
{
    if (code < rsAdd || code > rsDelete)
        return;
    db::Database& d = rs.database();
    // Each attempt waits only briefly for the other copy's lock; between
    // attempts the database's own wait runs (window events, and the notice
    // with Cancel once the wait is long).
    struct Timeout {
        db::Database& d;
        int saved;
        ~Timeout() { d.setBusyTimeout(saved); }
    } timeout{d, d.busyTimeout()};
    d.setBusyTimeout(25);
    std::optional<db::LockWait> wait;
    QElapsedTimer mark;
    mark.start();
    for (;;) {
        try {
            switch (code) {
            case rsAdd: rs.addNew(); break;
            case rsEdit: rs.edit(); break;
            case rsUpdate: rs.update(); break;
            case rsDelete: rs.remove(); break;
            }
            break;
        } catch (const db::Error& e) {
            if (!e.lockConflict())
                throw;
            if (!wait)
                wait.emplace();
            wait->pause();
            const double r = QRandomGenerator::global()->generateDouble();
            if (double(mark.elapsed()) > (2.0 + r) * 1000.0) {
                if (lLockwait == 0)
                    lLockwait = 8;
                mark.restart();
            }
        }
    }
    if (code == rsDelete && lLockwait > 0)
        wait_ticks(lLockwait);
}

void wait_ticks(std::int32_t milliseconds)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents();
        if (t.elapsed() <= milliseconds)
            QThread::msleep(1);
    } while (t.elapsed() <= milliseconds);
}

QString sql_quote(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return s;
}

// ================================================================ settings store

void save_global_detail(const QString& key, const QString& value)
{
    DbJob job(QStringLiteral("Save global detail"));
    save_global_detail(job.db(), key, value);
}

void begin_write(db::Database& d, std::optional<db::Transaction>& tx)
{
    while (!tx) {
        try {
            tx.emplace(d);
        } catch (const db::Error& e) {
            if (!e.lockConflict())
                throw;
            QCoreApplication::processEvents();
        }
    }
}

void save_global_detail(db::Database& d, const QString& key, const QString& value)
{
    const QString where = QStringLiteral(" where [Description] = '") + sql_quote(key) + QLatin1Char('\'');
    // Blanks alone are no value; tabs and line breaks are kept like any text.
    if (std::all_of(value.begin(), value.end(), [](QChar c) { return c == QLatin1Char(' '); })) {
        d.execute(QStringLiteral("Delete from [Defaults]") + where);
        return;
    }
    // The look-up and the write are one transaction: two copies saving a key
    // that is not there yet make one row, the second copy finding the first
    // one's row.
    std::optional<db::Transaction> tx;
    begin_write(d, tx);
    auto rs = d.openRecordset(QStringLiteral("Select * from [Defaults]") + where);
    // A key found in other capitals keeps them: only the value is the save's.
    const bool adding = rs->eof();
    recordset_action(*rs, adding ? rsAdd : rsEdit);
    if (adding)
        rs->set(1, key);
    rs->set(2, value);
    recordset_action(*rs, rsUpdate);
    rs->close();
    for (;;) {
        try {
            tx->commit();
            return;
        } catch (const db::Error& e) {
            if (!e.lockConflict())
                throw;
            QCoreApplication::processEvents();
        }
    }
}

QString get_global_default(const QString& key)
{
    DbJob job(QStringLiteral("Get global default"));
    auto rs = job->openRecordset(QStringLiteral("Select * from [Defaults] where [Description] = '") + sql_quote(key) +
                                 QLatin1Char('\''));
    // A row without a value reads as the empty text.
    return rs->eof() ? QString() : rs->field(2).text();
}

QString get_user_default(const QString& key)
{
    DbJob job(QStringLiteral("Get user default"));
    auto rs = job->openRecordset(QStringLiteral("Select * from [User Defaults] where [Logon] = '") + sql_quote(sLogon) +
                                 QStringLiteral("' and [Description] = '") + sql_quote(key) + QLatin1Char('\''));
    return rs->eof() ? QString() : rs->field(3).text();
}

// ================================================================ text and date helpers

std::int64_t key(const QString& text)
{
    bool ok = false;
    const qlonglong k = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::int64_t(k) : 0;
}

std::int64_t key_begun(const QString& text)
{
    if (const std::int64_t whole = key(text))
        return whole;
    const double v = std::trunc(val(text));
    // Beyond 2^63 (or not a number) the text names no record.
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0))
        return 0;
    return std::int64_t(v);
}

double val(const QString& text)
{
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    int i = 0;
    QString num;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        num += s[i++];
    bool digits = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        num += s[i++];
        digits = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        num += s[i++];
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            num += s[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') ||
                         s[i] == QLatin1Char('D'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(num, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

int setting_number(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    long long n = 0;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9') && n < 1000000000LL)
        n = n * 10 + (text.at(i++).unicode() - u'0');
    n = std::min(n, 2147483647LL);   // a number too large for a setting reads as the largest
    return int(negative ? -n : n);
}

QString nodots(QString& sTemp)
{
    sTemp.replace(QLatin1Char('.'), QLatin1Char('/'));
    return sTemp;
}

QDate read_date(const QString& typed)
{
    const QString s = typed.trimmed();
    if (s.isEmpty())
        return {};
    const QDate day = db::parse_midnight(s);
    if (day.isValid())
        return day;
    const QLocale en(QLocale::English, QLocale::NewZealand);
    for (const char* f : {"d MMMM yyyy", "d MMM yyyy", "d-MMM-yyyy", "d-MMMM-yyyy", "d MMM yy", "d-MMM-yy", "d/MMM/yyyy",
                          "MMMM d yyyy", "MMMM d, yyyy", "MMM d, yyyy"}) {
        const QString format = QString::fromLatin1(f);
        QDate q = en.toDate(s, format);
        if (q.isValid()) {
            // Two-digit years are read as 1930 to 2029.
            if (!format.contains(QLatin1String("yyyy")) && q.year() < 1930)
                q = q.addYears(100);
            return q;
        }
    }
    return {};
}

QString check_date(const QString& sText)
{
    if (sText.isEmpty())
        return {};
    const QDate d = read_date(sText);
    // A year of more than four digits would not fit the date columns.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
        ui::MsgBox(QStringLiteral("Invalid date format - please use dd/mm/yyyy"), ui::vbOKOnly);
        return {};
    }
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString sTidy(const QString& sTest)
{
    // Each double-quoted field loses its quotes and every comma inside it
    // becomes a blank, so that splitting the line at commas keeps the field
    // whole. A last quote without a partner is dropped and blanks nothing.
    const int quotes = int(sTest.count(QLatin1Char('"')));
    if (quotes == 0)
        return sTest;
    const int paired = quotes - quotes % 2;
    QString out;
    out.reserve(sTest.size());
    bool quoted = false;
    int seen = 0;
    for (const QChar c : sTest) {
        if (c == QLatin1Char('"')) {
            ++seen;
            quoted = seen <= paired && !quoted;
            continue;
        }
        out += (quoted && c == QLatin1Char(',')) ? QLatin1Char(' ') : c;
    }
    return out;
}

void ComboTypeAhead(QComboBox* combo)
{
    if (bNotypeahead || !combo)
        return;
    const QString typed = combo->currentText().toUpper();
    const int n = int(typed.size());
    if (n == 0)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        if (entry.size() < n || entry.left(n).toUpper() != typed)
            continue;
        if (!combo->isEnabled())
            return;
        combo->setFocus();
        combo->setCurrentIndex(i);
        if (QLineEdit* le = combo->lineEdit()) {
            le->setText(entry);
            le->setSelection(n, int(entry.size()) - n);
        }
        return;
    }
}

QString GetShellFolderPath(long csidl)
{
    switch (csidl) {
    case 0:    // the desktop
    case 16:   // the desktop folder
        return shell::desktop_folder();
    case 5: {  // the user's documents
        const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QDir(d).exists() ? d : QString();
    }
    default:
        return {};
    }
}

namespace {

// The ethnicities the program lists, each under the name the students
// window and the TEC enrolment form give it, with the other spellings the
// school systems' exports and older year files use for it, the names of
// the groups the class import stores among them.
struct Known {
    const char* name;
    const char* group;
    std::initializer_list<const char*> spellings;
};

const Known kKnown[] = {
    {"Maori", "Maori", {"NZ Maori", "New Zealand Maori"}},
    {"NZ European/Pakeha", "European", {"European", "NZ European"}},
    {"British/Irish", "European", {}},
    {"Dutch", "European", {}},
    {"Greek", "European", {}},
    {"Polish", "European", {}},
    {"South Slav", "European", {"South Slav Gps"}},
    {"Italian", "European", {}},
    {"German", "European", {}},
    {"Australian", "European", {}},
    {"Other European", "European", {}},
    {"Samoan", "Polynesian", {}},
    {"Cook Islands Maori", "Polynesian", {"Cook Island Maori", "Cook Isl Maori"}},
    {"Tongan", "Polynesian", {}},
    {"Niuean", "Polynesian", {"Niue"}},
    {"Tokelauan", "Polynesian", {}},
    {"Fijian", "Polynesian", {}},
    // The group names the class import stores ("Polynesian", "Asian",
    // "Other") read as the entry the students window shows for them.
    {"Other Pacific Peoples", "Polynesian",
     {"Other Pacific Island Groups", "Other Pasifika", "Other Pacific", "Polynesian", "Pasifika", "Pasifka",
      "Pacific Isl."}},
    {"Sri Lankan", "Asian", {}},
    {"Indian", "Asian", {}},
    {"Chinese", "Asian", {}},
    {"Japanese", "Asian", {}},
    {"Korean", "Asian", {}},
    {"Other Asian", "Asian", {"Asian", "Sth East Asian"}},
    {"Filipino", "Asian", {}},
    {"Cambodian", "Asian", {"Khymer", "Khymer/Kampuchean/Cambodian", "Khmer,Kamp/Cam"}},
    {"Vietnamese", "Asian", {}},
    {"Other Southeast Asian", "Asian", {"Other South East Asian", "SE Asian Other"}},
    {"Taiwanese", "Asian", {}},
    {"Other Ethnicity", "Other", {"Other"}},
};

// Macrons as the school systems may spell Maori names: each long vowel
// read as its plain letter.
QString without_macrons(QString text)
{
    static const char16_t pairs[][2] = {{u'\u0101', u'a'}, {u'\u0113', u'e'}, {u'\u012B', u'i'}, {u'\u014D', u'o'},
                                        {u'\u016B', u'u'}, {u'\u0100', u'A'}, {u'\u0112', u'E'}, {u'\u012A', u'I'},
                                        {u'\u014C', u'O'}, {u'\u016A', u'U'}};
    for (const auto& p : pairs)
        text.replace(QChar(p[0]), QChar(p[1]));
    return text;
}

}  // namespace

Ethnicity read_ethnicity(const QString& stored)
{
    const QString text = without_macrons(stored.trimmed());
    for (const Known& k : kKnown) {
        bool match = text == QLatin1String(k.name);
        for (const char* spelling : k.spellings)
            match = match || text == QLatin1String(spelling);
        if (match)
            return {QString::fromLatin1(k.name), QString::fromLatin1(k.group)};
    }
    return {text, QStringLiteral("Other")};
}

QString ethnic_group(const QString& ethnicity) { return read_ethnicity(ethnicity).group; }

QChar gender_letter(const QString& stored) { return stored.isEmpty() ? QLatin1Char(' ') : stored.at(0).toUpper(); }

QString year_level(const QString& stored) { return stored.trimmed(); }

}  // namespace basCV

namespace basCV {

namespace {
QDate& fixed_today()
{
    static QDate day;
    return day;
}
}  // namespace

QDate today()
{
    const QDate& day = fixed_today();
    return day.isValid() ? day : QDate::currentDate();
}

void set_today(const QDate& day) { fixed_today() = day; }

QString today_text() { return today().toString(QStringLiteral("dd/MM/yyyy")); }

QString english_date(const QDate& day, const QString& pattern)
{
    return QLocale(QLocale::English, QLocale::NewZealand).toString(day, pattern);
}

}  // namespace basCV
