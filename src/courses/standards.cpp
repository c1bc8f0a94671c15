#include "courses/standards.h"

#include "config/RegisterFields.h"
#include "platform/shell/shell.h"
#include "platform/text/length.h"
#include "store/basCV.h"
#include "store/text_file.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace courses {

bool bUnitcostasked = false;
bool bOthercostasked = false;

namespace {

// The number a text begins with, written plainly ("0123" gives "123").
QString plain_number(const QString& text) { return config::decimal_text(basCV::val(text)); }

// The whole number a text begins with, rounded.
// The nearest whole number, a half to the even one (2.5 gives 2, 3.5 4).
long whole(const QString& text) { return long(std::nearbyint(basCV::val(text))); }

bool same_text(const QString& a, const QString& b) { return db::compare_nocase(a, b) == 0; }

// The amount of a grid's cost cell, read as the user's typed costs are read
// everywhere; the grid refuses any other text as it is typed, so a cell that
// is no cost counts as none.
db::Currency cost_of(const QString& cell) { return basCV::typed_amount(cell).value_or(db::Currency{}); }

// The cost rule for one student's copy: a cost of 0 is filled with a course
// cost above 0; another difference needs the question, whose answer decides.
void settle_cost(db::Recordset& rs, int column, db::Currency course, CostAnswer answer)
{
    const db::Currency stored = basCV::read_amount(rs.field(column).text());
    if (stored.scaled == 0 && course.scaled > 0) {
        rs.set(column, course);
        return;
    }
    if (course == stored)
        return;
    if (answer == CostAnswer::Ask)
        throw CostQuestion{};
    if (answer == CostAnswer::Apply)
        rs.set(column, course);
}

std::vector<std::int64_t> students_of(db::Database& d, std::int64_t course)
{
    std::vector<std::int64_t> out;
    auto rs = d.openRecordset(QStringLiteral("Select [Student ID] from [Student courses] where [Course ID] = ? "
                                             "order by [ID]"),
                              {course});
    for (; !rs->eof(); rs->moveNext())
        out.push_back(rs->field(0).longOr());
    return out;
}

// The course row a grid row is stored in: by its key when it has one (so
// that an edited unit or version changes the row in place), else by its
// content; a new row when neither finds one. `before` receives the stored
// values of the row found by its key.
std::unique_ptr<db::Recordset> course_row(db::Database& d, const QString& table, std::int64_t key,
                                          const QString& contentSql, const std::vector<db::Value>& content,
                                          std::vector<QString>* before, const std::vector<int>& beforeCols)
{
    if (key > 0) {
        auto rs = d.openRecordset(QStringLiteral("Select * from [%1] where [ID] = ?").arg(table), {qint64(key)});
        if (!rs->eof()) {
            for (int c : beforeCols)
                before->push_back(rs->field(c).text());
            rs->edit();
            return rs;
        }
        rs = d.openRecordset(contentSql, content);
        if (!rs->eof()) {
            rs->edit();
            return rs;
        }
    }
    auto rs = d.openRecordset(QStringLiteral("Select * from [%1] where 1 = 2").arg(table));
    rs->addNew();
    return rs;
}

// The parameters of a student's copy look-up: the student, the course, then
// the values that find the copy.
std::vector<db::Value> copy_params(std::int64_t student, std::int64_t course, const std::vector<db::Value>& key)
{
    std::vector<db::Value> params{qint64(student), course};
    params.insert(params.end(), key.begin(), key.end());
    return params;
}

// A stored row edited in the grid: each student's copies of its earlier
// values (`was`) take the new ones (`now`, from column `firstColumn` on),
// results and progress kept, unless the student already holds a copy of the
// new values.
void follow_edit(db::Database& d, const std::vector<std::int64_t>& students, const QString& copySql,
                 std::int64_t course, const std::vector<db::Value>& now, const std::vector<db::Value>& was,
                 int firstColumn)
{
    for (std::int64_t s : students) {
        if (!d.openRecordset(copySql, copy_params(s, course, now))->eof())
            continue;
        auto old = d.openRecordset(copySql, copy_params(s, course, was));
        for (; !old->eof(); old->moveNext()) {
            old->edit();
            for (size_t i = 0; i < now.size(); ++i)
                old->set(firstColumn + int(i), now[i]);
            old->update();
        }
    }
}

// Each student's copy found by `key`, added when missing, filled by `fill`;
// a copy the student holds is filled only when `held` is set.
void carry(db::Database& d, const std::vector<std::int64_t>& students, const QString& copySql, std::int64_t course,
           const std::vector<db::Value>& key, bool held,
           const std::function<void(db::Recordset&, std::int64_t)>& fill)
{
    for (std::int64_t s : students) {
        auto copy = d.openRecordset(copySql, copy_params(s, course, key));
        if (copy->eof())
            copy->addNew();
        else if (held)
            copy->edit();
        else
            continue;
        fill(*copy, s);
        copy->update();
    }
}

// Writes a grid cell's text into a column of the course row unless the row,
// already stored, shows that text there; true when written.
bool write_cell(db::Recordset& rs, int column, const QString& text)
{
    if (rs.editMode() != db::Recordset::EditMode::Add && rs.field(column).text() == text)
        return false;
    rs.set(column, text);
    return true;
}

// The cost of a course row as the user left it in the grid: the typed cost
// when the cell differs from what the stored row shows (or the row is new),
// else the stored one, not to be written. `typed` tells which.
db::Currency course_cost(db::Recordset& rs, int column, const QString& cell, bool& typed)
{
    const bool added = rs.editMode() == db::Recordset::EditMode::Add;
    typed = added ? !cell.trimmed().isEmpty() : cell != basCV::shown_amount(rs.field(column).text());
    if (!added && !typed)
        return basCV::read_amount(rs.field(column).text());
    const db::Currency cost = cost_of(cell);
    rs.set(column, cost);
    return cost;
}

// The course key of a row: written when the row is new or names another.
bool write_course(db::Recordset& rs, std::int64_t course)
{
    if (rs.editMode() != db::Recordset::EditMode::Add && rs.field(1).longOr() == course)
        return false;
    rs.set(1, course);
    return true;
}

}  // namespace

// ================================================================ the pathway file

QString vps_path() { return shell::program_file(QStringLiteral("vps.txt")); }

QString vps_missing_message()
{
    return QStringLiteral("The small file (vps.txt) of Vocational Pathways links cannot be found.") + QLatin1Char('\r') +
           QStringLiteral("Please contact Tarnwick Software for assistance.");
}

bool load_vps(const QString& path, std::vector<VpsEntry>& table)
{
    table.clear();
    if (!QFileInfo(path).isFile())
        return false;
    store::TextFile f(path);
    QString line;
    while (f.readLine(line)) {
        const qsizetype star = line.indexOf(QLatin1Char('*'));
        if (star < 0)
            continue;
        table.push_back({plain_number(line.left(star)), line.mid(star + 1)});
    }
    return true;
}

bool vps_flag(const QString& flags, int k)
{
    return k >= 1 && k <= flags.size() && flags.at(k - 1) != QLatin1Char(' ');
}

std::optional<QStringList> pathway_codes(const QString& path, int pathway)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QStringList codes;
    store::TextFile f(path);
    QString line;
    while (f.readLine(line)) {
        for (QString item : line.split(QLatin1Char(','))) {
            qsizetype lead = 0;
            while (lead < item.size() && item.at(lead) == QLatin1Char(' '))
                ++lead;
            item.remove(0, lead);
            const qsizetype star = item.indexOf(QLatin1Char('*'));
            if (star < 0)
                continue;
            const QString flags = (item.mid(star + 1) + QStringLiteral("      ")).left(6);
            if (pathway >= 1 && pathway <= 6 && flags.at(pathway - 1) != QLatin1Char(' '))
                codes << item.left(star);
        }
    }
    return codes;
}

// ================================================================ the picker's list

bool latest_versions_only(const QString& setting) { return basCV::val(setting) != 0; }

PickerList load_unit_standards(db::Database& d, int pathway, bool latestOnly, const QString& vpsPath,
                               const std::function<void(int, int)>& progress)
{
    QStringList codes;
    bool vpsMissing = false;
    if (pathway > 0) {
        if (auto c = pathway_codes(vpsPath, pathway))
            codes = *c;
        else
            vpsMissing = true;
    }
    PickerList out = load_unit_standards(d, codes, latestOnly, progress);
    out.vpsMissing = vpsMissing;
    return out;
}

PickerList load_unit_standards(db::Database& d, const QStringList& codes, bool latestOnly,
                               const std::function<void(int, int)>& progress)
{
    PickerList out;
    std::unique_ptr<db::Recordset> rs;
    if (codes.isEmpty()) {
        rs = d.openRecordset(QStringLiteral("Select * from [Units] order by [ID]"));
    } else {
        // The pathway's numbers go in as one bound list.
        const QJsonArray list = QJsonArray::fromStringList(codes);
        rs = d.openRecordset(QStringLiteral("Select * from [Units] where [Code] in (select value from json_each(?)) "
                                            "order by [ID]"),
                             {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
    }
    const int total = rs->recordCount();
    out.rows.reserve(size_t(total));

    // Only the latest versions: one row held back, written when the next
    // row read has another number, so that the last row of each run of one
    // number is listed.
    struct Held {
        long number = 0;
        std::int64_t key = 0;
        long version = 0, level = 0, credits = 0;
        QString title, domain;
    } held;
    const auto write_held = [&] {
        out.rows.push_back({held.key,
                            {QString::number(held.number), QString::number(held.version), QString::number(held.level),
                             QString::number(held.credits), held.title, held.domain}});
    };

    int read = 0;
    for (; !rs->eof(); rs->moveNext()) {
        ++read;
        if (!latestOnly) {
            PickerRow row;
            row.key = rs->field(0).longOr();
            for (int c = 0; c < 6; ++c)
                row.cells[size_t(c)] = rs->field(c + 1).text();
            out.rows.push_back(std::move(row));
        } else {
            const long number = long(basCV::val(rs->field(1).text()));
            if (number != held.number && held.number > 0)
                write_held();
            held = {number,
                    rs->field(0).longOr(),
                    whole(rs->field(2).text()),
                    whole(rs->field(3).text()),
                    whole(rs->field(4).text()),
                    rs->field(5).text(),
                    rs->field(6).text()};
        }
        if (progress)
            progress(read, total);
    }
    if (latestOnly && held.number > 0)
        write_held();
    return out;
}

// ================================================================ storing a course's standards

void save_other_units(db::Database& d, std::int64_t course, std::vector<UnitRow>& rows, CostAnswer answer)
{
    std::vector<UnitRow> saved = rows;
    db::Transaction tx(d);
    const std::vector<std::int64_t> students = students_of(d, course);
    const QString copySql = QStringLiteral("Select * from [Student course units] where [Student ID] = ? and "
                                           "[Course ID] = ? and [Unit] = ? and [Version] = ?");
    for (UnitRow& r : saved) {
        if (r.unit.isEmpty() || r.version.isEmpty())
            continue;
        std::vector<QString> before;
        auto rs = course_row(d, QStringLiteral("Course units"), basCV::key(r.id),
                             QStringLiteral("Select * from [Course units] where [Course ID] = ? and [Unit] = ? and "
                                            "[Version] = ?"),
                             {course, r.unit, r.version}, &before, {2, 3});
        // A new version of the same standard: the students' copies of the
        // earlier version follow the row, results and progress kept. Another
        // number is another standard: its copies, and their results, stay.
        if (before.size() == 2 && same_text(before[0], r.unit) && !same_text(before[1], r.version))
            follow_edit(d, students, copySql, course, {r.unit, r.version}, {before[0], before[1]}, 3);
        // Only the cells that differ from the stored row are written.
        bool edited = rs->editMode() == db::Recordset::EditMode::Add;
        edited = write_course(*rs, course) || edited;
        const QString* const texts[] = {&r.unit, &r.version, &r.title, &r.level, &r.credits};
        for (int i = 0; i < 5; ++i)
            edited = write_cell(*rs, 2 + i, *texts[i]) || edited;
        edited = write_cell(*rs, 8, r.assessor) || edited;
        bool costTyped = false;
        const db::Currency cost = course_cost(*rs, 7, r.cost, costTyped);
        edited = edited || costTyped;
        rs->update();
        r.id = QString::number(rs->lastModified());

        // The students' copies follow an edited row; a row left as it was
        // only gives a student who lacks it a copy. A cost not typed is
        // never put to the question.
        carry(d, students, copySql, course, {r.unit, r.version}, edited, [&](db::Recordset& copy, std::int64_t s) {
            copy.set(1, qint64(s));
            copy.set(2, course);
            copy.set(3, r.unit);
            copy.set(4, r.version);
            copy.set(5, r.title);
            copy.set(6, r.level);
            copy.set(7, r.credits);
            settle_cost(copy, 9, cost, costTyped ? answer : CostAnswer::Keep);
        });
    }
    tx.commit();
    rows = std::move(saved);
}

QString make_code(db::Database& d, const QString& objective)
{
    const QString prefix = objective.left(3).toUpper().trimmed();
    for (long n = 1;; ++n) {
        // 01 to 99 and 00, then on with three digits and more.
        const QString digits = n < 100 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))
                               : n == 100 ? QStringLiteral("00")
                                          : QString::number(n - 1);
        const QString candidate = prefix + digits;
        if (d.openRecordset(QStringLiteral("Select [Abbreviation] from [Course others] where [Abbreviation] = ?"),
                            {candidate})
                ->eof())
            return candidate;
    }
}

void save_others(db::Database& d, std::int64_t course, std::vector<OtherRow>& rows, CostAnswer answer)
{
    std::vector<OtherRow> saved = rows;
    db::Transaction tx(d);
    const std::vector<std::int64_t> students = students_of(d, course);
    const QString copySql = QStringLiteral("Select * from [Student course others] where [Student ID] = ? and "
                                           "[Course ID] = ? and [Certificate] = ?");
    for (OtherRow& r : saved) {
        // The columns hold 50 and 10 characters.
        r.objective = text::left(r.objective, 50);
        if (!r.objective.isEmpty() && r.code.isEmpty())
            r.code = make_code(d, r.objective);
        r.code = text::left(r.code, 10);
        if (r.objective.isEmpty() || r.code.isEmpty())
            continue;
        std::vector<QString> before;
        auto rs = course_row(d, QStringLiteral("Course others"), basCV::key(r.id),
                             QStringLiteral("Select * from [Course others] where [Course ID] = ? and "
                                            "[Certificate] = ? and [Abbreviation] = ?"),
                             {course, r.objective, r.code}, &before, {2});
        if (before.size() == 1 && !same_text(before[0], r.objective))
            follow_edit(d, students, copySql, course, {r.objective}, {before[0]}, 3);
        bool edited = rs->editMode() == db::Recordset::EditMode::Add;
        edited = write_course(*rs, course) || edited;
        edited = write_cell(*rs, 2, r.objective) || edited;
        edited = write_cell(*rs, 3, r.code) || edited;
        bool costTyped = false;
        const db::Currency cost = course_cost(*rs, 4, r.cost, costTyped);
        edited = edited || costTyped;
        rs->update();
        r.id = QString::number(rs->lastModified());

        carry(d, students, copySql, course, {r.objective}, edited, [&](db::Recordset& copy, std::int64_t s) {
            copy.set(1, qint64(s));
            copy.set(2, course);
            copy.set(3, r.objective);
            copy.set(4, r.code);
            settle_cost(copy, 6, cost, costTyped ? answer : CostAnswer::Keep);
        });
    }
    tx.commit();
    rows = std::move(saved);
}

// ================================================================ removing

int count_unit_takers(db::Database& d, std::int64_t course, const QString& unit, const QString& version)
{
    return int(d.scalar(QStringLiteral("Select count(*) from [Student course units] where [Course ID] = ? and "
                                       "[Unit] = ? and [Version] = ?"),
                        {course, unit, version})
                   .longOr());
}

int count_other_takers(db::Database& d, std::int64_t course, const QString& objective)
{
    return int(d.scalar(QStringLiteral("Select count(*) from [Student course others] where [Course ID] = ? and "
                                       "[Certificate] = ?"),
                        {course, objective})
                   .longOr());
}

void remove_course_unit(db::Database& d, std::int64_t course, std::int64_t id, const QString& unit,
                        const QString& version)
{
    db::Transaction tx(d);
    if (id > 0)
        d.execute(QStringLiteral("Delete from [Course units] where [ID] = ?"), {qint64(id)});
    d.execute(QStringLiteral("Delete from [Student course units] where [Course ID] = ? and [Unit] = ? and "
                             "[Version] = ?"),
              {course, unit, version});
    tx.commit();
}

void remove_course_other(db::Database& d, std::int64_t course, std::int64_t id, const QString& objective)
{
    db::Transaction tx(d);
    if (id > 0)
        d.execute(QStringLiteral("Delete from [Course others] where [ID] = ?"), {qint64(id)});
    d.execute(QStringLiteral("Delete from [Student course others] where [Course ID] = ? and [Certificate] = ?"),
              {course, objective});
    tx.commit();
}

// ================================================================ realigning the students' versions

void cross_check_students(db::Database& d, std::int64_t course,
                          const std::vector<std::pair<QString, QString>>& unitsAndVersions)
{
    // The result and the progress columns (10 to 18) that a deleted copy
    // hands to the kept one where that one has none.
    const std::vector<db::Column> columns = d.columns(QStringLiteral("Student course units"));
    std::vector<int> carried{8};
    for (int c = 10; c <= 18 && c < int(columns.size()); ++c)
        carried.push_back(c);
    const auto empty = [&](const db::Value& v, int c) {
        if (v.isNull() || v.text().isEmpty())
            return true;
        return columns[size_t(c)].type == db::Type::YesNo && v.longOr() == 0;
    };

    db::Transaction tx(d);
    for (const auto& [unit, version] : unitsAndVersions) {
        // A row without a version names none to bring the copies to.
        if (unit.isEmpty() || version.isEmpty())
            continue;
        auto copies = d.openRecordset(QStringLiteral("Select * from [Student course units] where [Course ID] = ? "
                                                     "and [Unit] = ? order by [ID]"),
                                      {course, unit});
        for (; !copies->eof(); copies->moveNext()) {
            const db::Value held = copies->field(4);
            if (held.isNull() || same_text(held.text(), version))
                continue;
            auto kept = d.openRecordset(QStringLiteral("Select * from [Student course units] where [Student ID] = ? "
                                                       "and [Course ID] = ? and [Unit] = ? and [Version] = ?"),
                                        {copies->field(1), course, unit, version});
            if (kept->eof()) {
                copies->edit();
                copies->set(4, version);
                copies->update();
            } else {
                kept->edit();
                for (int c : carried)
                    if (empty(kept->field(c), c) && !empty(copies->field(c), c))
                        kept->set(c, copies->field(c));
                kept->update();
                // The copy replaced goes by its key, whatever version it
                // held: no version stands for a deletion.
                d.execute(QStringLiteral("Delete from [Student course units] where [ID] = ?"),
                          {qint64(copies->field(0).toLong())});
            }
        }
    }
    tx.commit();
}

}  // namespace courses
