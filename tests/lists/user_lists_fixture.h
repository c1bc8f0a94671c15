// Ground of the user-defined lists' tests: year 2016 from the template with
// students, doctors, employers, providers, placements, courses and results
// of every kind the list columns read; 2013 to 2015 upgraded with a student,
// an employer and a placement each; 2011 the template as it was never
// upgraded; 2010 and 2012 missing.
#pragma once

#include "lists/prints_fixture.h"
#include "platform/shell/shell.h"

#include <QCryptographicHash>
#include <QFile>
#include <map>

namespace lists_testing {

// Builds the folder of year files that the list tests read and keeps the keys of the rows it
// stores. SetUp runs the base set-up first, then fill_year, which writes the 2016 rows through
// insert and the rows of the earlier years through insert_into on databases it opens itself.
// Parents are stored before children, since a child row takes the key that its parent's insert
// returned. fill_year ends by calling use_database on cv2016.mdb. A test can call earlier_digests
// before and after its work to see whether another year's file changed.
class UserListsTest : public PrintsTest {
protected:
    static constexpr int kYear = 2016;

    void SetUp() override
    {
        PrintsTest::SetUp();
        fill_year();
    }

    std::int64_t insert(const QString& table, const std::map<QString, db::Value>& values)
    {
        return insert_into(year(), table, values);
    }
    static std::int64_t insert_into(db::Database& d, const QString& table, const std::map<QString, db::Value>& values)
    {
        // Names, marks and values grow in one loop, so they agree in order although the map walks
        // its keys sorted, not as written. The values travel as parameters, so the apostrophe in
        // O'Brien needs no doubling. The map must hold at least one column, as empty brackets are
        // not valid SQL in SQLite.
        QStringList names, marks;
        std::vector<db::Value> params;
        for (const auto& [k, v] : values) {
            names << u'[' + k + u']';
            marks << QStringLiteral("?");
            params.push_back(v);
        }
        d.execute(QStringLiteral("Insert into [%1] (%2) values (%3)").arg(table, names.join(u','), marks.join(u',')),
                  params);
        return d.lastInsertKey();
    }

    void fill_year()
    {
        sql(QStringLiteral("Delete from [Employers]"));
        sql(QStringLiteral("Delete from [Providers]"));
        doctor = insert(QStringLiteral("Doctors"), {{"Name", "Dr Rua"}, {"Address", "1 Main St"}, {"Phone", "07 555"}});
        // Stored only to be deleted, so that gone is a key with no row behind it. The students
        // then cover three cases: O'Brien names a doctor who exists, Smith one who is missing, and
        // Ngātai has 0.
        const std::int64_t gone =
            insert(QStringLiteral("Doctors"), {{"Name", "Dr Gone"}, {"Address", "x"}, {"Phone", "y"}});
        sql(QStringLiteral("Delete from [Doctors] where [Id] = ?"), {gone});

        // The texts carry the characters that separate things elsewhere: an apostrophe, a comma in
        // the first names, bars in the notes. Loaned holds two records, each ended by a bar, with
        // five parts between tildes; the laptop's fourth part is empty and the calculator's third.
        obrien = insert(QStringLiteral("Students"),
                        {{"Family name", "O'Brien"}, {"First names", "Seán, Jo"}, {"Preferred", "Jo"}, {"Year", "12"},
                         {"Gender", "M"}, {"DoB", "5/3/2001"}, {"Student notes", "a|b|"},
                         {"Loaned", "Laptop~01/02/2010~Course~~150|Calculator~01/02/2010~~05/03/2010~0|"},
                         {"Doctor ID", db::Value(doctor)}, {"Home phone", "07 111"}, {"Cell phone", "021 222"},
                         {"Tetanus", db::Value(true)}, {"Vehical pass", db::Value(false)}});
        // Covers a macron in the name, a birth date that is no date, and notes with quotes and a
        // line break inside.
        ngatai = insert(QStringLiteral("Students"),
                        {{"Family name", "Ngātai"}, {"First names", "Aroha"}, {"Preferred", "Aro"}, {"Year", "13"},
                         {"Gender", "female"}, {"DoB", "n/a"}, {"Student notes", "line \"one\"\r\nline two"},
                         {"Doctor ID", 0}, {"Home phone", "07 333"}});
        // Shares the preferred name Jo with O'Brien, and leaves out the birth date, gender and
        // home phone.
        smith = insert(QStringLiteral("Students"),
                       {{"Family name", "Smith"}, {"First names", "Ann"}, {"Preferred", "Jo"}, {"Year", "11"},
                        {"Doctor ID", db::Value(gone)}, {"Cell phone", "021 999"}});

        // Address2 is the empty text between two filled lines, and the name has a comma in it.
        builders = insert(QStringLiteral("Employers"),
                          {{"Employer", "Builders, Ltd"}, {"Contact", "Mere"}, {"Address1", "PO Box 1"},
                           {"Address2", ""}, {"Address3", "Hamilton"}, {"Address21", "2 Site Rd"},
                           {"Address22", "Frankton"}, {"Phone", "07 800"}, {"Cell phone", "027 800"},
                           {"Current", db::Value(true)}, {"Notes", "{\\rtf1 Note}"}});
        oldco = insert(QStringLiteral("Employers"),
                       {{"Employer", "Old Co"}, {"Contact", "Hemi"}, {"Current", db::Value(false)},
                        {"Cell phone", "027 111"}});

        academy = insert(QStringLiteral("Providers"),
                         {{"Provider", "Builders' Academy"}, {"Provider code", 225}, {"Location", 3},
                          {"Contact", "Tama"}, {"Physical4", "Far"}});

        // O'Brien: a placement at Builders (two tasks, costs), one withdrawn,
        // one whose employer is not given.
        p1 = insert(QStringLiteral("Placements"),
                    {{"Student ID", db::Value(obrien)}, {"Employer ID", db::Value(builders)},
                     {"Title", "Carpentry"}, {"Start date", "20/01/2016"}, {"End date", "31/02/2016"},
                     {"Day", "Monday"}, {"Withdrawn", 0}, {"Tasks", "Measure|well~Cut|straight~"},
                     {"Student costs", "01/02/2016|Boots|100.50|Equipment|||~"}, {"Outcome code", "E"},
                     {"Pathway", "Construction"}, {"Times note", "20"}});
        insert(QStringLiteral("Placements"), {{"Student ID", db::Value(obrien)}, {"Employer ID", db::Value(oldco)},
                                              {"Title", "Quit"}, {"Withdrawn", 1}});
        // db::Value() makes the employer Null, while Start date is given as the empty text.
        p3 = insert(QStringLiteral("Placements"), {{"Student ID", db::Value(obrien)}, {"Employer ID", db::Value()},
                                                   {"Title", "Unplaced"}, {"Withdrawn", 0}, {"Start date", ""}});
        // Ngātai at Old Co (no cost items, a standard's cost).
        p4 = insert(QStringLiteral("Placements"),
                    {{"Student ID", db::Value(ngatai)}, {"Employer ID", db::Value(oldco)}, {"Title", "Retail"},
                     {"Start date", "05/03/2016"}, {"Withdrawn", 0}, {"Student costs", ""}});
        struct Unit {
            const char* result;
            const char* credits;
        };
        // Four units of one placement with four different results: the credits add up to 4 + 3 + 2
        // + 5 = 14 and the costs to 4 x 10 = 40. Both are handed over as text.
        for (Unit u : {Unit{"A", "4"}, Unit{"M", "3"}, Unit{"N", "2"}, Unit{"X", "5"}})
            insert(QStringLiteral("Placement units"),
                   {{"Student ID", db::Value(obrien)}, {"Placement ID", db::Value(p1)}, {"Result", u.result},
                    {"Credits", u.credits}, {"Provider", "Builders' Academy"}, {"Cost", "10"}});
        insert(QStringLiteral("Placement units"), {{"Student ID", db::Value(ngatai)}, {"Placement ID", db::Value(p4)},
                                                   {"Result", "E"}, {"Credits", "2"}, {"Cost", "25.25"}});

        // A course of the academy: O'Brien and Smith enrolled.
        course = insert(QStringLiteral("Courses"), {{"Course", "Framing"}, {"Provider", "Builders' Academy"}});
        insert(QStringLiteral("Student courses"), {{"Student ID", db::Value(obrien)}, {"Course ID", db::Value(course)},
                                                   {"Course cost", "100"}, {"Student costs", ""}});
        // The course cost has a comma for the thousands and so is not a plain number, unlike
        // O'Brien's 100.
        insert(QStringLiteral("Student courses"), {{"Student ID", db::Value(smith)}, {"Course ID", db::Value(course)},
                                                   {"Course cost", "1,000"},
                                                   {"Student costs", "01/02/2016|Saw|20|Equipment|||~"}});
        // Currency counts ten-thousandths, so 55000 is 5.50.
        insert(QStringLiteral("Student course units"),
               {{"Student ID", db::Value(smith)}, {"Course ID", db::Value(course)}, {"Result", "A"},
                {"Credits", "6"}, {"Cost", db::Value(db::Currency{55000})}});

        // The earlier years.
        for (int y : {2013, 2014, 2015}) {
            const QString file = prepared_year(y);
            auto d = db::Database::open(file);
            testing_support::keys_of_their_own(*d);
            const std::int64_t s = insert_into(*d, QStringLiteral("Students"),
                                               {{"Family name", QStringLiteral("Past%1").arg(y)},
                                                {"First names", "Kid"}, {"Year", "12"}});
            // 2015 has an employer of the same name as one in 2016, with a key of its own. Early
            // Co is current in 2013 and not in 2014.
            const std::int64_t e = insert_into(*d, QStringLiteral("Employers"),
                                               {{"Employer", y == 2015 ? "Builders, Ltd" : "Early Co"},
                                                {"Current", db::Value(y != 2014)}});
            insert_into(*d, QStringLiteral("Placements"),
                        {{"Student ID", db::Value(s)}, {"Employer ID", db::Value(e)}, {"Title", "Old job"},
                         {"Withdrawn", 0}});
        }
        {
            // The braces close this database before the fixture turns to 2016.
            const QString file = copy_template(2011);
            auto d = db::Database::open(file);
            insert_into(*d, QStringLiteral("Students"), {{"Family name", "Template"}, {"First names", "Tia"}});
            const std::int64_t e = insert_into(*d, QStringLiteral("Employers"), {{"Employer", "Ancient Co"}});
            Q_UNUSED(e);
        }
        use_database(path(QStringLiteral("cv2016.mdb")));
    }

    // The SHA-256 of the whole file, so a change of a single byte shows. A file that cannot be
    // opened gives an empty array, which no real digest of 32 bytes equals.
    static QByteArray digest(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    std::map<int, QByteArray> earlier_digests()
    {
        // 2016 is left out because it is the year in use; the other years left out have no file.
        std::map<int, QByteArray> out;
        for (int y : {2011, 2013, 2014, 2015})
            out[y] = digest(path(QStringLiteral("cv%1.mdb").arg(y)));
        return out;
    }

public:
    // The keys of what the year holds.
    std::int64_t doctor = 0, obrien = 0, ngatai = 0, smith = 0, builders = 0, oldco = 0, academy = 0;
    // The withdrawn placement's key is not kept, hence no p2.
    std::int64_t p1 = 0, p3 = 0, p4 = 0, course = 0;
};

}  // namespace lists_testing
