/*
 * Reads and writes the contact, relationship and doctor columns of a student's row, and keeps the
 * doctors register. Functions open their own recordset on the database handed in and keep no state
 * between calls. Columns are addressed by position, so the numbers used here depend on the order
 * in which each query returns its columns. Changes to a row go through edit or addNew, then set,
 * then update; cancelUpdate ends an edit that set nothing. Only the storing of doctor rows opens a
 * transaction, because it may touch several records that must succeed or fail together.
 */
#include "students/record/student_contacts.h"

#include "config/picklist.h"
#include "store/basCV.h"

namespace students {

namespace {

const QString kStudentRow = QStringLiteral("Select * from [Students] where [ID] = ?");
const QString kSelect = QStringLiteral("Select");

// Relies on the first four columns of [Doctors] being key, name, address and phone, in that order;
// a key that can't be read as a number becomes 0.
Doctor doctor_of(const db::Recordset& rs)
{
    return Doctor{rs.field(0).longOr(0), rs.field(1).text(), rs.field(2).text(), rs.field(3).text()};
}

}  // namespace

void save_to_student(db::Database& d, std::int64_t key, int iWhich, const QString& sData, int iType)
{
    auto rs = d.openRecordset(kStudentRow, {key});
    if (rs->eof())
        throw db::Error(db::errNoCurrentRecord, QStringLiteral("No current record."));
    rs->edit();
    if (iType == ctText)
        rs->set(iWhich, sData);
    else if (iType == ctYesNo)
        rs->set(iWhich, sData == QLatin1String("Yes"));
    // Reached for an unknown iType too, in which case the update carries no changed column.
    rs->update();
    rs->close();
}

std::optional<std::vector<int>> write_contact_block(db::Database& d, std::int64_t key, const ContactBlock& b)
{
    auto rs = d.openRecordset(kStudentRow, {key});
    if (rs->eof()) {
        rs->close();
        return std::nullopt;
    }
    std::vector<int> written;
    rs->edit();
    // Each column passes through here, so the returned list matches what was set. With kept = {19}
    // and a first relationship of "Select", columns 19 and 20 are skipped and the list starts at
    // 21.
    const auto put = [&](int column, const QString& text) {
        if (b.kept.count(column))
            return;
        rs->set(column, text);
        written.push_back(column);
    };
    put(19, b.name1);
    if (b.relationship1 != kSelect)
        put(20, b.relationship1);
    put(21, b.phone1);
    put(22, b.cell1);
    put(12, b.homePhone);
    put(13, b.cellPhone);
    put(31, b.name2);
    put(32, b.relationship2);
    put(33, b.phone2);
    put(34, b.cell2);
    put(36, b.salutation);
    put(41, b.email1);
    put(42, b.email2);
    // An empty list tells the caller that the row exists but nothing was set, unlike the nullopt
    // returned for a missing row.
    if (written.empty())
        rs->cancelUpdate();
    else
        rs->update();
    rs->close();
    return written;
}

QStringList relationship_entries()
{
    return config::read_list(kRelationshipsList).value_or(config::split_list(kDefaultRelationships));
}

std::vector<Doctor> read_doctors(db::Database& d)
{
    std::vector<Doctor> out;
    auto rs = d.openRecordset(QStringLiteral("Select * from [Doctors] order by [Name]"));
    for (; !rs->eof(); rs->moveNext())
        out.push_back(doctor_of(*rs));
    rs->close();
    return out;
}

std::optional<Doctor> read_doctor(db::Database& d, std::int64_t id)
{
    auto rs = d.openRecordset(QStringLiteral("Select * from [Doctors] where [ID] = ?"), {id});
    std::optional<Doctor> out;
    if (!rs->eof())
        out = doctor_of(*rs);
    rs->close();
    return out;
}

void store_doctor_choice(db::Database& d, std::int64_t key, std::int64_t doctorId)
{
    auto rs = d.openRecordset(QStringLiteral("Select [ID], [Doctor ID] from [Students] where [ID] = ?"), {key});
    // A row that names the doctor chosen already keeps it as it is stored.
    if (!rs->eof() && std::int64_t(basCV::val(rs->field(1).text())) != doctorId) {
        rs->edit();
        rs->set(1, doctorId);
        rs->update();
    }
    rs->close();
}

std::int64_t stored_doctor(db::Database& d, std::int64_t key)
{
    const db::Value v = d.scalar(QStringLiteral("Select [Doctor ID] from [Students] where [ID] = ?"), {key});
    return basCV::key_begun(v.text());
}

std::vector<Doctor> store_doctor_rows(db::Database& d, std::vector<DoctorRow>& rows)
{
    std::vector<Doctor> stored;
    // Pairs a row's index with its new key. The keys wait here until the commit, so an error
    // midway leaves no row holding the key of a record that was rolled back.
    std::vector<std::pair<size_t, std::int64_t>> newKeys;
    db::Transaction tx(d);
    for (size_t i = 0; i < rows.size(); ++i) {
        DoctorRow& row = rows[i];
        const auto key = basCV::key(row.id);
        // A new row is a doctor once it has a name.
        if (row.name.isEmpty() && key <= 0)
            continue;
        std::unique_ptr<db::Recordset> rs;
        if (key > 0) {
            rs = d.openRecordset(QStringLiteral("Select * from [Doctors] where [ID] = ?"), {key});
            if (!rs->eof()) {
                // A stored name is not emptied: the doctor keeps it.
                if (row.name.isEmpty())
                    row.name = rs->field(1).text();
                rs->edit();
            }
        }
        // A doctor taken out of the register meanwhile is added again
        // rather than lost.
        const bool adding = !rs || rs->eof();
        if (adding) {
            // The condition is never true, so this yields an empty recordset that still has the
            // table's columns, ready for addNew.
            rs = d.openRecordset(QStringLiteral("Select * from [Doctors] where 1 = 2"));
            rs->addNew();
        }
        // A doctor's cell the grid shows as the register holds it is not
        // written: the stored value stands (a NULL stays NULL).
        const QString cells[] = {row.name, row.address, row.phone};
        bool written = false;
        // Column 0 is the key and is never set; column c takes cells[c - 1], so the phone,
        // cells[2], goes to column 3. An added record has all three set, so only an existing
        // doctor can reach cancelUpdate.
        for (int c = 1; c <= 3; ++c)
            if (adding || rs->field(c).text() != cells[c - 1]) {
                rs->set(c, cells[c - 1]);
                written = true;
            }
        if (written)
            rs->update();
        else
            rs->cancelUpdate();
        // Must follow the update, since the new record's key is taken from what was last stored.
        const std::int64_t id = adding ? rs->lastModified() : key;
        if (adding)
            newKeys.emplace_back(i, id);
        stored.push_back(Doctor{id, row.name, row.address, row.phone});
        rs->close();
    }
    tx.commit();
    for (const auto& [i, id] : newKeys)
        rows[i].id = QString::number(id);
    return stored;
}

}  // namespace students
