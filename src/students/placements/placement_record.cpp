#include "students/placements/placement_record.h"

#include "platform/errors/errors.h"
#include "platform/text/length.h"
#include "store/basCV.h"
#include "students/record/student_record.h"

#include <QDate>
#include <QUrl>

namespace students {

// ================================================================ fixed lists

const QStringList& outcome_entries()
{
    static const QStringList l{
        QStringLiteral("EM1 Employed for 0-9 hrs per week"),  QStringLiteral("EM2 Employed for 10-19 hrs per week"),
        QStringLiteral("EM3 Employed for 20-29 hrs per week"), QStringLiteral("EM4 Employed for 30-39 hrs per week"),
        QStringLiteral("EM5 Employed for 40+ hrs per week"),   QStringLiteral("APP Apprenticeship"),
        QStringLiteral("CDT Cadetship"),                       QStringLiteral("CWK Work and Income Community Work"),
        QStringLiteral("SBE Subsidised Employment"),           QStringLiteral("UNI Univeristy"),
        QStringLiteral("PFT Polytechnic Full-time Training"),   QStringLiteral("OFT Other Full-time Training"),
        QStringLiteral("TOP Training Opportunities"),          QStringLiteral("YOU Youth Training"),
        QStringLiteral("CVY Corvale"),                         QStringLiteral("RTS Return to School"),
        QStringLiteral("NOK Not Known"),                       QStringLiteral("OLF Out of the Labour Force"),
        QStringLiteral("UNM Unemployed")};
    return l;
}

const QString& industries_text()
{
    static const QString s = QStringLiteral(
        "Agriculture, Forestry and Fishing|Mining|Manufacturing|Electricity, Gas, Water and Waste Services|"
        "Construction|Wholesale Trade|Retail Trade and Accommodation|Transport, Postal and Warehousing|"
        "Information Media and Telecommunications|Financial and Insurance Services|"
        "Rental, Hiring and Real Estate Services|"
        "Professional, Scientific, Technical, Administrative and Support Services|Public Administration and Safety|"
        "Education and Training|Health Care and Social Assistance|Arts, Recreation and Other Services|");
    return s;
}

const QStringList& day_entries()
{
    static const QStringList l{
        QStringLiteral("Monday"),  QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
        QStringLiteral("Friday"),  QStringLiteral("Saturday"), QStringLiteral("Sunday"),   QStringLiteral("Mon/Tue"),
        QStringLiteral("Mon/Wed"), QStringLiteral("Mon/Thu"), QStringLiteral("Mon/Fri"),   QStringLiteral("Tue/Wed"),
        QStringLiteral("Tue/Thu"), QStringLiteral("Tue/Fri"), QStringLiteral("Wed/Thu"),   QStringLiteral("Wed/Fri"),
        QStringLiteral("Thu/Fri"), QStringLiteral("Various")};
    return l;
}

const QStringList& pathway_entries()
{
    static const QStringList l{QStringLiteral("Construction & Infrastructure"), QStringLiteral("Creative Industries"),
                               QStringLiteral("Manufacturing & Technology"),    QStringLiteral("Primary Industries"),
                               QStringLiteral("Services Industries"),           QStringLiteral("Social & Community Services")};
    return l;
}

const QStringList& employment_outcomes()
{
    static const QStringList l{QStringLiteral("Apprenticeship/industry training"),
                               QStringLiteral("Full-Time Employment "),
                               QStringLiteral("Not in employment, education or training (NEET)"),
                               QStringLiteral("Part-Time Employment"), QStringLiteral("Not known"),
                               QStringLiteral("Not applicable")};
    return l;
}

const QStringList& education_outcomes()
{
    static const QStringList l{QStringLiteral("Not in employment, education or training (NEET)"),
                               QStringLiteral("Polytechnic"),
                               QStringLiteral("Private training establishment"),
                               QStringLiteral("School - full-time"),
                               QStringLiteral("School - Corvale"),
                               QStringLiteral("School - Secondary Tertiary Programme"),
                               QStringLiteral("University"),
                               QStringLiteral("Wananga"),
                               QStringLiteral("Not known"),
                               QStringLiteral("Not applicable")};
    return l;
}

int outcome_index(const QStringList& entries, const QString& code)
{
    if (text::length(code) != 3)
        return -1;
    for (int i = 0; i < entries.size(); ++i)
        if (stored_outcome_code(entries.at(i)) == code)
            return i;
    return -1;
}

QString weekday_name(const QString& date)
{
    static const char* const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const QDate d = basCV::read_date(date);
    return d.isValid() ? QString::fromLatin1(names[d.dayOfWeek() - 1]) : QString();
}

// ================================================================ stored texts

namespace {

// The records of a "~"-ended text; what follows the last "~" is not read.
QStringList tilde_records(const QString& text)
{
    QStringList out = text.split(QLatin1Char('~'));
    out.removeLast();
    return out;
}

}  // namespace

namespace {

// One record of a plan as a row: goal and date, or the whole record as the
// date when it holds no "|" (`whole`).
PlanRow plan_row(const QString& r, bool* whole)
{
    const qsizetype bar = r.indexOf(QLatin1Char('|'));
    *whole = bar < 0;
    if (bar < 0)
        return {QString(), r};
    return {r.left(bar), r.mid(bar + 1)};
}

}  // namespace

std::vector<PlanRow> read_plan(const QString& text, std::vector<bool>* whole, QString* open,
                               std::vector<QString>* stored)
{
    std::vector<PlanRow> rows;
    if (whole)
        whole->clear();
    if (stored)
        stored->clear();
    QStringList all = text.split(QLatin1Char('~'));
    const QString last = all.takeLast();
    if (open)
        *open = last;
    // Text after the last "~" is read as one more record.
    if (!last.isEmpty())
        all.push_back(last);
    for (const QString& r : all) {
        bool w = false;
        rows.push_back(plan_row(r, &w));
        if (whole)
            whole->push_back(w);
        if (stored)
            stored->push_back(r.isNull() ? QStringLiteral("") : r);
    }
    return rows;
}

namespace {

// The record the file holds for row i when the row still shows it as
// `read_row` reads it: written back as it stands, whatever it lacks or holds
// beyond the grid's cells. Row openRow's record is `open`, the text that
// followed the last "~" (`asOpen` then set). Nothing for a row begun in the
// grid or changed.
template <class Row, class ReadRow>
std::optional<QString> record_as_shown(const Row& row, size_t i, const QString& open, int openRow,
                                       const std::vector<QString>& stored, ReadRow read_row, bool* asOpen)
{
    *asOpen = false;
    const bool isOpen = !open.isEmpty() && int(i) == openRow;
    const QString record = isOpen ? open : (i < stored.size() ? stored[i] : QString());
    bool form = false;
    if (record.isNull() || read_row(record, &form) != row)
        return std::nullopt;
    *asOpen = isOpen;
    return record;
}

// The record write_plan writes for row i, or nothing when it leaves the row
// out; `asOpen` tells whether it is the untouched text that followed the
// plan's last "~".
std::optional<QString> plan_record(const std::vector<PlanRow>& rows, size_t i, const std::vector<bool>& whole,
                                   const QString& open, int openRow, const std::vector<QString>& stored,
                                   bool* asOpen)
{
    const PlanRow& r = rows[i];
    // A record the file holds, a date without its goal among them.
    if (auto record = record_as_shown(r, i, open, openRow, stored, plan_row, asOpen))
        return record;
    if (!r[0].isEmpty())
        return r[0] + QLatin1Char('|') + r[1];
    if (i < whole.size() && whole[i] && !r[1].isEmpty())
        return r[1];
    return std::nullopt;
}

}  // namespace

QString write_plan(const std::vector<PlanRow>& rows, const std::vector<bool>& whole, const QString& open,
                   int openRow, const std::vector<QString>& stored)
{
    QStringList records;
    bool openLast = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        bool asOpen = false;
        const std::optional<QString> record = plan_record(rows, i, whole, open, openRow, stored, &asOpen);
        if (!record)
            continue;
        records << *record;
        openLast = asOpen;
    }
    QString out;
    for (const QString& r : records)
        out += r + QLatin1Char('~');
    // The record that followed the last "~", untouched and still last, ends
    // as it was stored: without one.
    if (openLast)
        out.chop(1);
    return out;
}

QString plan_not_kept(const std::vector<PlanRow>& rows, const std::vector<bool>& whole, const QString& open,
                      int openRow, const std::vector<QString>& stored)
{
    const auto kept = [&](std::size_t i, const PlanRow&) {
        bool asOpen = false;
        return plan_record(rows, i, whole, open, openRow, stored, &asOpen).has_value();
    };
    return basCV::rows_not_kept_message(basCV::rows_not_kept(rows, kept), QStringLiteral("the learning plan"),
                                        QStringLiteral("a date completed needs its goal or task"));
}

namespace {

// One record of the visits as a row: who, date, visited and comment after a
// "*"; date, visited and comment in an older record (`older`).
VisitRow visit_row(const QString& r, bool* older)
{
    VisitRow row;
    const bool current = r.startsWith(QLatin1Char('*'));
    *older = !current;
    // Fields beyond the record's last column are not read.
    const QStringList f = (current ? r.mid(1) : r).split(QLatin1Char('|'));
    const int first = current ? 0 : 1;
    for (int i = 0; i < f.size() && first + i < 4; ++i)
        row[size_t(first + i)] = f.at(i);
    return row;
}

// The record write_visits writes for row i, or nothing when it leaves the
// row out; `asOpen` tells whether it is the untouched text that followed the
// visits' last "~".
std::optional<QString> visit_record(const std::vector<VisitRow>& rows, size_t i, const std::vector<bool>& older,
                                    const QString& open, int openRow, const std::vector<QString>& stored,
                                    bool* asOpen)
{
    const VisitRow& r = rows[i];
    // A record the file holds, a visit without its Who among them.
    if (auto record = record_as_shown(r, i, open, openRow, stored, visit_row, asOpen))
        return record;
    if (!r[0].isEmpty())
        return QLatin1Char('*') + r[0] + QLatin1Char('|') + r[1] + QLatin1Char('|') + r[2] + QLatin1Char('|') + r[3];
    if (i < older.size() && older[i] && !(r[1].isEmpty() && r[2].isEmpty() && r[3].isEmpty()))
        return r[1] + QLatin1Char('|') + r[2] + QLatin1Char('|') + r[3];
    return std::nullopt;
}

}  // namespace

std::vector<VisitRow> read_visits(const QString& text, std::vector<bool>* older, QString* open,
                                  std::vector<QString>* stored)
{
    std::vector<VisitRow> rows;
    if (older)
        older->clear();
    if (stored)
        stored->clear();
    QStringList records = tilde_records(text);
    // Text after the last "~" is read as one more record.
    const QString last = text.mid(text.lastIndexOf(QLatin1Char('~')) + 1);
    if (open)
        *open = last;
    if (!last.isEmpty())
        records << last;
    for (const QString& r : records) {
        bool o = false;
        rows.push_back(visit_row(r, &o));
        if (older)
            older->push_back(o);
        if (stored)
            stored->push_back(r.isNull() ? QStringLiteral("") : r);
    }
    return rows;
}

QString write_visits(const std::vector<VisitRow>& rows, const std::vector<bool>& older, const QString& open,
                     int openRow, const std::vector<QString>& stored)
{
    QString out;
    bool openLast = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        bool asOpen = false;
        const std::optional<QString> record = visit_record(rows, i, older, open, openRow, stored, &asOpen);
        if (!record)
            continue;
        out += *record + QLatin1Char('~');
        openLast = asOpen;
    }
    // The record that followed the last "~", untouched and still last, ends
    // as it was stored: without one.
    if (openLast)
        out.chop(1);
    return out;
}

QString visits_not_kept(const std::vector<VisitRow>& rows, const std::vector<bool>& older,
                        const std::vector<QString>& stored)
{
    // write_visits's rule: a record the file holds as it stands, a Who, or a
    // row read from an older record.
    const auto kept = [&](std::size_t i, const VisitRow& row) {
        if (!row[0].isEmpty() || (i < older.size() && older[i]))
            return true;
        bool asOpen = false;
        return visit_record(rows, i, older, QString(), -1, stored, &asOpen).has_value();
    };
    return basCV::rows_not_kept_message(basCV::rows_not_kept(rows, kept, {1}), QStringLiteral("the visits"),
                                        QStringLiteral("a visit needs its Who"));
}

QString compose_address(const QString& l1, const QString& l2, const QString& l3, const QString& l4)
{
    QString s = l1;
    if (!l2.isEmpty())
        s += QStringLiteral(", ") + l2;
    if (!l3.isEmpty())
        s += QLatin1Char('\r') + QStringLiteral(", ") + l3;
    if (!l4.isEmpty())
        s += QStringLiteral(", ") + l4;
    return s;
}

std::optional<QString> web_link(const QString& caption)
{
    QString s = caption.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    if (s.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        s.prepend(QStringLiteral("http://"));
    const QUrl url(s, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return s;
}

// ================================================================ the row

const std::array<int, 12>& forms_columns()
{
    static const std::array<int, 12> c{16, 17, 18, 19, 20, 21, 22, 29, 30, 34, 35, 36};
    return c;
}

std::optional<PlacementRow> read_placement(db::Database& d, std::int64_t key)
{
    auto rs = d.openRecordset(QStringLiteral("Select * from [Placements] where [ID] = ?"), {db::Value(static_cast<long long>(key))});
    if (rs->eof())
        return std::nullopt;
    PlacementRow row;
    const int n = std::min(rs->fieldCount(), kPlacementColumns);
    for (int c = 0; c < n; ++c) {
        row.stored[size_t(c)] = rs->field(c);
        row.text[size_t(c)] = rs->field(c).text();
    }
    // Transport and outcome by their names, wherever the file keeps them.
    for (int c : {int(pcTransportTo), int(pcTransportBack), int(pcTransportComment), int(pcOutcome)}) {
        static const char* const names[] = {"Transport to", "Transport back", "Transport comment", "Outcome"};
        const int i = rs->fieldIndex(QString::fromLatin1(names[c - pcTransportTo]));
        row.stored[size_t(c)] = i >= 0 ? rs->field(i) : db::Value();
        row.text[size_t(c)] = row.stored[size_t(c)].text();
    }
    const auto& forms = forms_columns();
    for (size_t i = 0; i < forms.size(); ++i) {
        const db::Value& v = forms[i] < rs->fieldCount() ? rs->field(forms[i]) : db::Value();
        row.forms[i] = v.yes();
    }
    return row;
}

std::int64_t employer_key(const QString& stored)
{
    return basCV::key_begun(stored);
}

int withdrawn_tick(const QString& stored)
{
    return db::Value(stored).yes() ? 1 : 0;
}

QString stored_cut(const QString& text, int n)
{
    return text::left(text.trimmed(), n).trimmed();
}

QString stored_outcome_code(const QString& boxText) { return text::left(boxText + QStringLiteral("   "), 3); }

namespace {

// One audit line inside the caller's transaction, in a savepoint of its
// own: a line the database refuses is reported and undoes only itself. Any
// other failure (a full disk, the transaction undone) ends the caller's
// write with nothing of it stored.
void audit(db::Database& d, const QString& logon, const QString& action, const QString& student)
{
    try {
        db::Transaction line(d);
        save_to_audit(d, logon, action, student);
        line.commit();
    } catch (const db::Error& e) {
        if (!e.refused())
            throw;
        errors::report(errors::describe_current("frmCVStudents", "save_to_audit"));
    } catch (...) {
        errors::report(errors::describe_current("frmCVStudents", "save_to_audit"));
    }
}

db::Value key_value(std::int64_t key) { return db::Value(static_cast<long long>(key)); }

// Inside the write's transaction, which holds the file's write lock: the
// student is still there, or the write is refused before anything of it is
// stored (another copy of the program may have deleted the student since
// the window showed it).
void require_student(db::Database& d, std::int64_t student)
{
    if (d.scalar(QStringLiteral("Select count(*) from [Students] where [ID] = ?"), {key_value(student)}).longOr(0) == 0)
        throw db::Error(db::errNoCurrentRecord,
                        QStringLiteral("The student is no longer in the database: another user may have deleted "
                                       "the student. Nothing has been saved."));
}

}  // namespace

std::int64_t store_placement(db::Database& d, std::int64_t key, std::int64_t student, const PlacementFields& fields,
                             const QString& logon, const QString& auditStudent)
{
    const bool isNew = key < 1;
    db::Transaction tx(d);
    require_student(d, student);
    std::unique_ptr<db::Recordset> rs;
    if (isNew) {
        rs = d.openRecordset(QStringLiteral("Select * from [Placements] where 1 = 2"));
        rs->addNew();
    } else {
        rs = d.openRecordset(QStringLiteral("Select * from [Placements] where [ID] = ?"), {key_value(key)});
        if (rs->eof())
            throw db::Error(db::errNoCurrentRecord,
                            QStringLiteral("The placement is no longer in the database: another user may have "
                                           "deleted it."));
        rs->edit();
    }
    rs->set(pcStudent, key_value(student));
    const int n = std::min(rs->fieldCount(), kPlacementColumns);
    for (int c = 2; c < n; ++c)
        if (fields.write[size_t(c)])
            rs->set(c, fields.value[size_t(c)]);
    rs->update();
    const std::int64_t stored = isNew ? rs->lastModified() : key;
    rs->close();
    if (isNew)
        audit(d, logon, QStringLiteral("Added placement ") + fields.value[pcTitle].text(), auditStudent);
    tx.commit();
    return stored;
}

bool delete_placement(db::Database& d, std::int64_t key, std::int64_t student, const QString& title,
                      const QString& logon, const QString& auditStudent)
{
    db::Transaction tx(d);
    d.execute(QStringLiteral("Delete from [Placement units] where [Placement ID] = ? and [Student ID] = ?"),
              {key_value(key), key_value(student)});
    const bool removed = d.execute(QStringLiteral("Delete from [Placements] where [ID] = ? and [Student ID] = ?"),
                                   {key_value(key), key_value(student)}) > 0;
    // A placement another copy of the program deleted first has its audit
    // line from that copy.
    if (removed)
        audit(d, logon, QStringLiteral("Deleted placement ") + title, auditStudent);
    tx.commit();
    return removed;
}

const std::array<int, 19>& unit_grid_columns()
{
    // [Placement units] column of each grid column, "Unit" first.
    static const std::array<int, 19> c{3, 4, 5, 6, 7, 11, 8, 9, 22, 12, 19, 20, 21, 13, 14, 15, 16, 17, 18};
    return c;
}

QString unit_grid_text(size_t gridColumn, const db::Value& stored)
{
    if (gridColumn == 11 || gridColumn == 16)
        return stored.yes() ? QStringLiteral("Yes") : QStringLiteral("No");
    return stored.text();
}

std::vector<std::int64_t> store_placement_units(db::Database& d, std::int64_t student, std::int64_t placement,
                                                const std::vector<UnitRow>& rows, const std::vector<std::int64_t>& keys)
{
    const auto& cols = unit_grid_columns();
    std::vector<std::int64_t> stored(rows.size(), 0);
    db::Transaction tx(d);
    require_student(d, student);
    for (size_t i = 0; i < rows.size(); ++i) {
        const UnitRow& row = rows[i];
        if (row[0].isEmpty() || row[1].isEmpty())
            continue;
        std::unique_ptr<db::Recordset> rs;
        if (i < keys.size() && keys[i] > 0)
            rs = d.openRecordset(QStringLiteral("Select * from [Placement units] where [Id] = ? and [Student ID] = ? "
                                                "and [Placement ID] = ?"),
                                 {key_value(keys[i]), key_value(student), key_value(placement)});
        if (!rs || rs->eof())
            rs = d.openRecordset(QStringLiteral("Select * from [Placement units] where [Student ID] = ? and "
                                                "[Placement ID] = ? and [Unit] = ?"),
                                 {key_value(student), key_value(placement), row[0]});
        const bool isNew = rs->eof();
        const std::int64_t existing = isNew ? 0 : rs->field(0).longOr();
        if (isNew) {
            rs->addNew();
            rs->set(1, key_value(student));
            rs->set(2, key_value(placement));
        } else {
            rs->edit();
        }
        for (size_t g = 0; g < cols.size(); ++g) {
            if (cols[g] >= rs->fieldCount())
                continue;
            // A cell that shows what the row holds is not written: a cost
            // shown "2.68" keeps its stored 2.675, a row left as it was
            // keeps every value.
            if (!isNew && row[g] == unit_grid_text(g, rs->field(cols[g])))
                continue;
            // The two Yes/No columns take "Yes"; every other column its text.
            if (g == 11 || g == 16)
                rs->set(cols[g], db::Value(row[g] == QLatin1String("Yes")));
            else
                rs->set(cols[g], row[g]);
        }
        rs->update();
        stored[i] = isNew ? rs->lastModified() : existing;
    }
    tx.commit();
    return stored;
}

bool has_placement_titled(db::Database& d, std::int64_t student, const QString& title)
{
    auto rs = d.openRecordset(QStringLiteral("Select [ID] from [Placements] where [Student ID] = ? and [Title] = ?"),
                              {key_value(student), title});
    return !rs->eof();
}

}  // namespace students
