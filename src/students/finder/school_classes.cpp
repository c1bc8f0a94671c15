#include "students/finder/school_classes.h"

#include "store/basCV.h"
#include "students/finder/classroom_student.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <exception>

namespace students {

using imports::ClassroomManager;

// ================================================================ class selection

QStringList selection_items(const QString& selection)
{
    QStringList items = selection.split(QLatin1Char('|'));
    items.removeLast();   // the text after the last "|", or the whole text when there is none
    return items;
}

ClassroomClass classroom_item(const QString& item)
{
    return {int(basCV::val(item.left(2))), item.mid(2)};
}

QString classroom_item_text(int column, const QString& cls)
{
    return QStringLiteral("%1").arg(column, 2, 10, QLatin1Char(' ')) + cls + QLatin1Char('|');
}

QStringList export_selection_classes(const QString& selection)
{
    QStringList items = selection_items(selection);
    if (selection.contains(QLatin1Char(' ')))
        for (QString& item : items)
            if (item.startsWith(QLatin1Char(' ')))
                item = item.mid(2);
    return items;
}

// ================================================================ Classroom Manager's timetable

namespace {

const QString kPointer = QStringLiteral("Pointer");
const QString kSchool = QStringLiteral("School");

// The fourth column of the first [Details] row of that pointer meeting the
// test, as a whole number; 0 when there is none.
template <class Test>
int details_value(ClassroomManager& cm, int pointer, Test test)
{
    const jet::Table& details = cm.table(QStringLiteral("Details"));
    for (int r : details.find(kPointer, db::Value(pointer)))
        if (test(details, r))
            return imports::leading_number(details.value(r, 3).text());
    return 0;
}

}  // namespace

int current_option_base(ClassroomManager& cm)
{
    const int detailCol = cm.table(QStringLiteral("Details")).column(QStringLiteral("Detail"));
    // The school's own timetable row: its [School] is the number its
    // [Detail] holds, and neither 0 nor 9999.
    const int entry = details_value(cm, 10, [&](const jet::Table& t, int r) {
        const db::Value& school = t.value(r, kSchool);
        const db::Value& detail = t.value(r, detailCol);
        if (school.isNull() || detail.isNull())
            return false;
        const double s = school.doubleOr(0);
        return s == basCV::val(detail.text()) && s != 0 && s != 9999;
    });
    return details_value(cm, 90, [&](const jet::Table& t, int r) {
        return jet::Table::matches(t.value(r, kSchool), db::Value(entry));
    });
}

int column_set(ClassroomManager& cm, int optionBase)
{
    const jet::Table& bases = cm.table(QStringLiteral("Option_bases"));
    const int r = bases.first(bases.columnName(0), db::Value(optionBase));
    return r < 0 ? 0 : imports::leading_number(bases.value(r, QStringLiteral("Colset")).text());
}

int class_column(int calendarYear, int columnSet, int optionColumn)
{
    return (calendarYear - 1900) * 1000 + (columnSet - 1) * 25 + optionColumn;
}

OptionGrid option_grid(ClassroomManager& cm, int optionBase)
{
    OptionGrid g;
    const jet::Table& bases = cm.table(QStringLiteral("Option_bases"));
    if (const int r = bases.first(bases.columnName(0), db::Value(optionBase)); r >= 0) {
        const QString heads = (bases.value(r, 3).text() + QString(25, QLatin1Char(' '))).left(25);
        for (int k = 1; k <= 25; ++k)
            g.headings[size_t(k)] = heads.at(k - 1);
    }

    // The base's lines: IDs (base - 1) x 500 to base x 500 - 1, in ID order.
    const jet::Table& lines = cm.table(QStringLiteral("Option_lines"));
    const int idCol = 0;
    std::vector<std::pair<double, int>> ids;
    const double low = (double(optionBase) - 1) * 500, high = double(optionBase) * 500;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const db::Value& id = lines.value(r, idCol);
        if (id.isNull())
            continue;
        const double v = id.doubleOr(0);
        if (v > low - 1 && v < high)
            ids.push_back({v, r});
    }
    std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    int top = 1, height = 0;
    for (const auto& [idValue, r] : ids) {
        const long long id = std::llround(idValue);
        const long long p = id - 500 * std::llround(std::floor((double(id) - 1) / 500));
        const int band = int((p - 1) / 25);
        const int col = int(p - 25 * band);
        if (col == 1) {
            top += height;
            height = 0;
        }
        const QString text = lines.value(r, 2).text().trimmed();
        const int n = text.isEmpty() ? 0 : int((text.size() - 1) / 12) + 1;
        if (n == 0)
            continue;
        const QString padded = text.leftJustified(12 * n, QLatin1Char(' '));
        ++g.rows;
        if (col == 1)
            g.bands.push_back({top, band});
        for (int k = 1; k <= n; ++k) {
            if (top + k > g.rows - 1)
                ++g.rows;
            const QString cell = padded.mid((k - 1) * 12, 12);
            g.cells.push_back({top + k - 1, col, cell.mid(0, 6).trimmed() + cell.mid(6, 3).trimmed()});
        }
        height = std::max(height, n);
    }
    return g;
}

// ================================================================ class import

QStringList class_import_tables()
{
    return classroom_student_tables() << QStringLiteral("Cells8") << QStringLiteral("Details")
                                      << QStringLiteral("Option_bases");
}

namespace {

// Sets a text column of the row being added, as the column holds it.
void put(db::Recordset& rs, const ColumnFit& fit, int col, const QString& text) { rs.set(col, fit(col, text)); }
void put(db::Recordset& rs, const ColumnFit& fit, int col, const std::optional<QString>& text)
{
    if (text)
        put(rs, fit, col, *text);
}

// The whole import in one write transaction (a write of the file for each
// student would make a class take seconds), each student in a savepoint of
// its own: a failure undoes only the student being added, and the students
// added before it are stored. Waits, as the record actions do, while
// another copy of the program holds the file when the import begins. The
// import is stored by its one commit at the end; a commit that fails (another
// copy still reading the file) reaches the caller, and then nothing of the
// import is stored and nothing is counted as added.
class ImportTransaction {
public:
    explicit ImportTransaction(db::Database& d) : d_(d)
    {
        for (;;) {
            try {
                d_.beginTrans();
                return;
            } catch (const db::Error& e) {
                if (!e.lockConflict())
                    throw;
                basCV::wait_ticks(50);
            }
        }
    }
    // Leaving without a commit, or after one that failed, undoes it all.
    ~ImportTransaction()
    {
        if (open_) {
            try {
                d_.rollback();
            } catch (...) {
                // The failure that left the import is the one reported.
            }
        }
    }
    ImportTransaction(const ImportTransaction&) = delete;
    ImportTransaction& operator=(const ImportTransaction&) = delete;
    void commit()
    {
        d_.commitTrans();
        open_ = false;
    }

private:
    db::Database& d_;
    bool open_ = true;
};

// Runs an import in its transaction and returns the number it added. A
// student's own failure ends the import, and the students added before it
// are stored before that failure goes on to the caller; a failed commit goes
// on instead, with nothing stored.
template <class Import>
int import_whole(db::Database& d, Import&& import)
{
    ImportTransaction all(d);
    int added = 0;
    std::exception_ptr failed;
    try {
        added = import();
    } catch (...) {
        failed = std::current_exception();
    }
    try {
        all.commit();
    } catch (const db::Error& e) {
        throw db::Error(e.number(),
                        QStringLiteral("No student was added: the import could not be stored. ") + e.description(),
                        e.source());
    }
    if (failed)
        std::rethrow_exception(failed);
    return added;
}

// The students already in [Students], by the keys the matching rule looks
// them up by, compared as the database compares text. Read once at the start
// of an import (which holds the file's write lock from then on) and kept up
// to date with each student it adds, so that the rule is applied afresh to
// every member without a query for each.
class StudentsPresent {
public:
    explicit StudentsPresent(db::Database& d)
    {
        auto rs = d.openRecordset(
            QStringLiteral("Select [LocalID], [NSN], [Family name], [Preferred], [DoB] from [Students]"));
        for (; !rs->eof(); rs->moveNext()) {
            if (!rs->field(0).isNull())
                localIds_.insert(db::fold_case(rs->field(0).text()));
            if (!rs->field(1).isNull())
                nsns_.insert(db::fold_case(rs->field(1).text()));
            // A missing family name or date of birth equals nothing.
            if (!rs->field(2).isNull() && !rs->field(4).isNull())
                names_.insert(names_key(rs->field(2).text(), rs->field(3).text(), rs->field(4).text()));
        }
    }
    bool has_local_id(const QString& id) const { return localIds_.contains(db::fold_case(id)); }
    bool has_nsn(const QString& nsn) const { return nsns_.contains(db::fold_case(nsn)); }
    bool has_names(const QString& family, const QString& preferred, const QString& dob) const
    {
        return names_.contains(names_key(family, preferred, dob));
    }
    void add(const QString& localId, const QString& nsn, const QString& family, const QString& preferred,
             const QString& dob)
    {
        localIds_.insert(db::fold_case(localId));
        nsns_.insert(db::fold_case(nsn));
        names_.insert(names_key(family, preferred, dob));
    }

private:
    static QString names_key(const QString& family, const QString& preferred, const QString& dob)
    {
        return db::fold_case(family) + QLatin1Char('\n') + db::fold_case(preferred) + QLatin1Char('\n') +
               db::fold_case(dob);
    }
    QSet<QString> localIds_, nsns_, names_;
};

void put_contact(db::Recordset& rs, const ColumnFit& fit, const ClassroomContact& c, int name, int relationship,
                 int phone, int cell, int email)
{
    if (c.caregiver) {
        put(rs, fit, name, c.caregiver->name);
        put(rs, fit, phone, c.caregiver->phone);
        put(rs, fit, cell, c.caregiver->cell);
        put(rs, fit, email, c.caregiver->email);
    }
    put(rs, fit, relationship, c.relationship);
}

}  // namespace

int attach_from_classroom(db::Database& d, ClassroomManager& cm, const QString& selection, int calendarYear)
{
    const ColumnFit fit(d, QStringLiteral("Students"));
    const int columnSet = column_set(cm, current_option_base(cm));
    const jet::Table& cells8 = cm.table(QStringLiteral("Cells8"));
    const int rowCol = cells8.column(QStringLiteral("Row"));
    const int flagCol = cells8.column(QStringLiteral("Flag1"));
    return import_whole(d, [&] {
        int added = 0;
        StudentsPresent present(d);
        DoctorRows doctors(d);
        auto rs = d.openRecordset(QStringLiteral("Select * from [Students] where 1 = 2"));
        for (const QString& item : selection_items(selection)) {
            const ClassroomClass cls = classroom_item(item);
            const int column = class_column(calendarYear, columnSet, cls.column);
            for (int m : cells8.find({{QStringLiteral("Col"), db::Value(column)}, {QStringLiteral("Data"), db::Value(cls.text)}})) {
                const db::Value& flag = cells8.value(m, flagCol);
                if (flag.isNull() || flag.doubleOr(1) != 0)
                    continue;
                const int row = imports::leading_number(cells8.value(m, rowCol).text());
                const QString localId = fit(17, QString::number(row));
                // A student of that row is there already (also one added for an
                // earlier class of this import): left as it is.
                if (present.has_local_id(localId))
                    continue;
                const ClassroomStudent s = read_classroom_student(cm, row, true);
                db::Transaction one(d);
                basCV::recordset_action(*rs, basCV::rsAdd);
                put(*rs, fit, 17, localId);
                put(*rs, fit, 1, s.familyName);
                put(*rs, fit, 2, s.firstNames);
                put(*rs, fit, 3, s.preferred);
                put(*rs, fit, 4, s.yearLevel);
                put(*rs, fit, 5, s.nsn);
                if (s.genderEthnicity) {
                    put(*rs, fit, 15, s.genderEthnicity->first);
                    put(*rs, fit, 16, s.genderEthnicity->second);
                }
                for (int i = 0; i < 5; ++i)
                    put(*rs, fit, 6 + i, s.address[size_t(i)]);
                put(*rs, fit, 12, s.homePhone);
                put(*rs, fit, 13, s.cellPhone);
                put(*rs, fit, 14, s.email);
                put(*rs, fit, 11, s.postcode);
                put(*rs, fit, 29, s.dob);
                put(*rs, fit, 36, s.salutation);
                put_contact(*rs, fit, s.contacts[0], 19, 20, 21, 22, 41);
                put_contact(*rs, fit, s.contacts[1], 31, 32, 33, 34, 42);
                if (s.doctor)
                    rs->set(23, db::Value(qint64(doctors.find_or_add(*s.doctor).key)));
                basCV::recordset_action(*rs, basCV::rsUpdate);
                one.commit();
                present.add(localId, QString(), QString(), QString(), QString());
                ++added;
            }
        }
        return added;
    });
}

namespace {

// A student line of the export file as the class import takes it: the
// values of positions 1 to 29, each followed by a comma on the line.
struct ExportSlots {
    std::array<QString, 31> slot;
};

ExportSlots export_slots(const imports::ExportRecord& r, const QString& schoolName)
{
    ExportSlots s;
    auto& v = s.slot;
    // The classes field (after the last comma) is never a position.
    const int last = std::min(29, r.field_count() - 1);
    const imports::ExportNames names = imports::read_names(r, last);
    v[5] = names.familyName;
    v[7] = names.preferred;
    v[9] = names.firstNames;
    for (int n = 1; n <= last; ++n) {
        const QString f = r.field(n);
        switch (n) {
        case 2: case 3: case 13: case 18: case 19: case 20: case 23: case 24: case 25: case 26: case 29:
            v[size_t(n)] = f;
            break;
        case 14: v[14] = imports::export_gender(f); break;
        case 15: v[15] = basCV::ethnic_group(f); break;
        case 16:
            if (schoolName == QLatin1String("Quillmere College"))
                v[15] = basCV::ethnic_group(f);
            break;
        case 17:
            v[17] = f;
            if (const QString d = imports::date_text(f); !d.isEmpty())
                v[17] = d;
            break;
        case 27: (v[26].isEmpty() ? v[26] : v[27]) = f; break;
        case 28: (v[27].isEmpty() ? v[27] : v[28]) = f; break;
        default: break;
        }
    }
    return s;
}

}  // namespace

int attach_from_export(db::Database& d, const imports::ExportFile& file, const QString& selection,
                       const QString& schoolName)
{
    const QStringList chosenList = export_selection_classes(selection);
    const QSet<QString> chosen(chosenList.begin(), chosenList.end());
    if (chosen.isEmpty())
        return 0;
    const ColumnFit fit(d, QStringLiteral("Students"));
    return import_whole(d, [&] {
        int added = 0;
        StudentsPresent present(d);
        auto rs = d.openRecordset(QStringLiteral("Select * from [Students] where 1 = 2"));
        for (const imports::ExportRecord& r : file.records) {
            if (r.type != imports::RecordType::Student && r.type != imports::RecordType::Unknown)
                continue;
            const QStringList classes = r.classes();
            if (std::none_of(classes.begin(), classes.end(), [&](const QString& c) { return chosen.contains(c); }))
                continue;
            const auto& v = export_slots(r, schoolName).slot;
            // Present by NSN, else by family name, preferred name and date of birth.
            const QString nsn = fit(5, v[3]), family = fit(1, v[5]), preferred = fit(3, v[7]), dob = fit(29, v[17]);
            if ((!nsn.isEmpty() && present.has_nsn(nsn)) || present.has_names(family, preferred, dob))
                continue;
            db::Transaction one(d);
            basCV::recordset_action(*rs, basCV::rsAdd);
            // Column, slot.
            static const std::pair<int, int> written[] = {{1, 5},   {17, 2},  {5, 3},   {2, 9},   {3, 7},   {4, 13},
                                                          {6, 25},  {7, 26},  {8, 27},  {9, 28},  {11, 29}, {12, 23},
                                                          {14, 24}, {15, 14}, {16, 15}, {19, 19}, {29, 17}, {31, 20},
                                                          {36, 18}};
            for (const auto& [col, slot] : written)
                put(*rs, fit, col, v[size_t(slot)]);
            basCV::recordset_action(*rs, basCV::rsUpdate);
            one.commit();
            present.add(fit(17, v[2]), nsn, family, preferred, dob);
            ++added;
        }
        return added;
    });
}

}  // namespace students
