// Look-ups on tables in memory, and SQLite files standing in for Classroom
// Manager's databases.
#include "platform/jet/jet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using db::Value;

// Classroom Manager's cells as a job meets them: a student's cells share a
// Row; the NSN is in Cells5 Col 120001, the date of birth in Cells2 Col 23.
const char* kCellsTable = R"sql(
    CREATE TABLE Cells5 (Row INTEGER, Col INTEGER, Data TEXT);
    INSERT INTO Cells5 VALUES (7, 120001, '0123456789'), (7, 1, 'x'), (9, 120001, '555'),
                              (11, 120001, '0123456789');
    CREATE TABLE Cells2 (Row INTEGER, Col INTEGER, Data TEXT);
    INSERT INTO Cells2 VALUES (7, 22, '1/1/2001'), (7, 23, '5/3/2008'), (9, 23, 'unknown'),
                              (11, 23, '2009-12-31');
    CREATE TABLE Cells4 (Row INTEGER, Col INTEGER, Data TEXT);
    INSERT INTO Cells4 VALUES (7, 22, '2'), (7, 244, ' 31 ');
    CREATE TABLE Enumerated (EnumID INTEGER, Data TEXT);
    INSERT INTO Enumerated VALUES (1, 'Female'), (2, 'Male'), (31, 'NZ European');
)sql";

class JetSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("cm.mdb"));
        jet::create_sqlite_file(path, QString::fromUtf8(kCellsTable));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(JetSqlite, JoinsOfAJobBecomeLookUps)
{
    auto cm = jet::open(path, {QStringLiteral("tovek19")});
    EXPECT_NE(dynamic_cast<jet::SqliteSource*>(cm.get()), nullptr);
    EXPECT_EQ(cm->tableNames(), (QStringList{"Cells5", "Cells2", "Cells4", "Enumerated"}));
    const jet::Table& cells5 = cm->table(QStringLiteral("cells5"));
    const jet::Table& cells2 = cm->table(QStringLiteral("CELLS2"));

    // Date of birth by NSN: the first student row holding the number, then
    // that row's cell 23 read day first.
    auto dob = [&](const QString& nsn) {
        const int s = cells5.first({{QStringLiteral("Col"), 120001}, {QStringLiteral("Data"), nsn}});
        if (s < 0)
            return QDateTime();
        const int d = cells2.first({{QStringLiteral("Row"), cells5.value(s, QStringLiteral("Row"))},
                                    {QStringLiteral("Col"), 23}});
        return d < 0 ? QDateTime() : cells2.date(d, QStringLiteral("Data"));
    };
    EXPECT_EQ(dob(QStringLiteral("0123456789")), QDateTime(QDate(2008, 3, 5), QTime(0, 0)));
    EXPECT_FALSE(dob(QStringLiteral("555")).isValid());          // not a date
    EXPECT_FALSE(dob(QStringLiteral("123456789")).isValid());    // text, so the zero counts
    EXPECT_FALSE(dob(QStringLiteral("404")).isValid());
    EXPECT_EQ(cells2.date(3, 2), QDateTime(QDate(2009, 12, 31), QTime(0, 0)));

    // Gender and ethnicity: text cells joined to whole-number keys.
    const jet::Table& cells4 = cm->table(QStringLiteral("Cells4"));
    const jet::Table& enumerated = cm->table(QStringLiteral("Enumerated"));
    auto enumText = [&](int col) {
        const int c = cells4.first({{QStringLiteral("Row"), 7}, {QStringLiteral("Col"), col}});
        const int e = c < 0 ? -1 : enumerated.first(QStringLiteral("EnumID"), cells4.value(c, 2));
        return e < 0 ? QString() : enumerated.value(e, QStringLiteral("Data")).text();
    };
    EXPECT_EQ(enumText(22), QStringLiteral("Male"));
    EXPECT_EQ(enumText(244), QStringLiteral("NZ European"));
    EXPECT_EQ(enumText(38), QString());
}

TEST_F(JetSqlite, DeclaredTypesGiveValuesTheirKinds)
{
    const QString file = dir.filePath(QStringLiteral("kinds.mdb"));
    jet::create_sqlite_file(file, QStringLiteral(R"sql(
        CREATE TABLE Kinds (Amount CURRENCY, Born DATETIME, Active YESNO, Notes MEMO, Picture OLEOBJECT,
                            Ratio DOUBLE, Plain);
        INSERT INTO Kinds VALUES (12.345, '2008-03-05 10:30:00', 1, 123, X'00FF', 0.5, 7);
        INSERT INTO Kinds VALUES ('19.99', '5/3/2008', 0, 'a
b', NULL, NULL, 'seven');
        INSERT INTO Kinds VALUES (3, 39512.5, NULL, '', X'', 2, 2.5);
        INSERT INTO Kinds VALUES ('lots', 'soon', 'yes', NULL, NULL, NULL, NULL);
    )sql"));
    auto src = jet::open(file);
    const jet::Table& t = src->table(QStringLiteral("Kinds"));
    const struct {
        int row;
        const char* column;
        Value expected;
    } cases[] = {
        {0, "Amount", db::Currency{123450}},
        {1, "Amount", db::Currency{199900}},   // exact from text
        {2, "Amount", db::Currency{30000}},
        {3, "Amount", QStringLiteral("lots")},  // kept as stored
        {0, "Born", QDateTime(QDate(2008, 3, 5), QTime(10, 30))},
        {1, "Born", QDate(2008, 3, 5)},         // day first
        {2, "Born", QDateTime(QDate(2008, 3, 5), QTime(12, 0))},
        {3, "Born", QStringLiteral("soon")},
        {0, "Active", -1},
        {1, "Active", 0},
        {2, "Active", 0},                       // Yes/No is never Null
        {3, "Active", -1},
        {0, "Notes", QStringLiteral("123")},
        {1, "Notes", QStringLiteral("a\nb")},
        {2, "Notes", QString()},
        {3, "Notes", Value()},
        {0, "Picture", QByteArray("\x00\xFF", 2)},
        {2, "Picture", QByteArray()},
        {0, "Ratio", 0.5},
        {2, "Ratio", 2.0},
        {0, "Plain", 7},
        {1, "Plain", QStringLiteral("seven")},
        {2, "Plain", 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.row));
        const Value& v = t.value(c.row, QString::fromUtf8(c.column));
        EXPECT_EQ(v.kind(), c.expected.kind());
        EXPECT_EQ(v, c.expected) << v.text().toStdString();
    }
    EXPECT_TRUE(t.value(2, QStringLiteral("Notes")).kind() == Value::Kind::Text);   // empty text, not Null
}

TEST_F(JetSqlite, MissingAndForeignFilesAndTablesAreEngineErrors)
{
    QFile garbage(dir.filePath(QStringLiteral("garbage.db")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4000, 'x'));
    garbage.close();
    const struct {
        const char* what;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"missing file", [&] { jet::SqliteSource::open(dir.filePath(QStringLiteral("sm.mdb"))); }, db::errFileNotFound},
        {"folder", [&] { jet::SqliteSource::open(dir.path()); }, db::errNotDatabase},
        {"damaged file", [&] { jet::open(garbage.fileName())->tableNames(); }, db::errNotDatabase},
        {"Jet file", [&] { jet::SqliteSource::open(QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/nwind.mdb")); },
         db::errNotDatabase},
        {"missing table", [&] { jet::open(path)->table(QStringLiteral("Caregivers")); }, db::errNoSuchTable},
        {"missing column", [&] { jet::open(path)->table(QStringLiteral("Cells5")).column(QStringLiteral("Flag1")); },
         db::errItemNotFound},
        {"bad fixture SQL", [&] { jet::create_sqlite_file(dir.filePath(QStringLiteral("x.mdb")), QStringLiteral("CREATE")); },
         db::errGeneral},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
            EXPECT_FALSE(e.description().isEmpty());
        }
    }

    // A fixture file is replaced, not added to.
    jet::create_sqlite_file(path, QStringLiteral("CREATE TABLE Doctors (ID INTEGER, Name TEXT);"));
    EXPECT_EQ(jet::open(path)->tableNames(), QStringList{QStringLiteral("Doctors")});
}

// A column holding every kind, as look-ups meet them.
jet::Table mixed()
{
    const QDateTime when(QDate(2016, 2, 29), QTime(9, 0));
    std::vector<std::vector<Value>> rows = {
        {QStringLiteral("12")}, {12}, {QStringLiteral("Smith")}, {Value()}, {12.0}, {QStringLiteral("012")},
        {db::Currency{120000}}, {QStringLiteral("smith ")}, {when}, {QStringLiteral(" 12 ")}, {QStringLiteral("SMITH")},
        {QByteArray("12")}, {12.5}, {QStringLiteral("Ā")},
    };
    return jet::Table(QStringLiteral("Mixed"), {QStringLiteral("Data")}, std::move(rows));
}

TEST(JetTable, LookUpsCompareAsTheEngineDoes)
{
    const jet::Table t = mixed();
    const QDateTime when(QDate(2016, 2, 29), QTime(9, 0));
    const struct {
        Value probe;
        std::vector<int> rows;
    } cases[] = {
        {12, {0, 1, 4, 5, 6, 9}},                   // a number: numbers, and text that reads as one
        {12.0, {0, 1, 4, 5, 6, 9}},
        {db::Currency{120000}, {0, 1, 4, 5, 6, 9}},
        {QStringLiteral("12"), {0, 1, 4, 6}},       // text: the same text, and numbers of its value
        {QStringLiteral("012"), {1, 4, 5, 6}},
        {QStringLiteral("sMiTh"), {2, 10}},         // case ignored, blanks not
        {QStringLiteral("ā"), {13}},
        {12.5, {12}},
        {when, {8}},
        {Value(), {}},                              // Null equals nothing
        {QByteArray("12"), {}},
        {QStringLiteral("nobody"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probe.text().toStdString());
        EXPECT_EQ(t.find(0, c.probe), c.rows);
        // The index agrees with the comparison of one cell.
        std::vector<int> scanned;
        for (int r = 0; r < t.rowCount(); ++r)
            if (jet::Table::matches(t.value(r, 0), c.probe))
                scanned.push_back(r);
        EXPECT_EQ(scanned, c.rows);
        EXPECT_EQ(t.first(QStringLiteral("data"), c.probe), c.rows.empty() ? -1 : c.rows.front());
    }
}

TEST(JetTable, ConditionsAndColumnsByNameOrPosition)
{
    const jet::Table t(QStringLiteral("Cells0"), {QStringLiteral("Row"), QStringLiteral("Col"), QStringLiteral("Data")},
                       {{7, 38, QStringLiteral("12  1")},
                        {7, 39, QStringLiteral("13  0")},
                        {8, 38, QStringLiteral("14  1")},
                        {7, 38, QStringLiteral("15  1")},
                        {7, 40}});   // a short row is padded with Null
    EXPECT_EQ(t.find({{QStringLiteral("Row"), 7}, {QStringLiteral("Col"), 38}}), (std::vector<int>{0, 3}));
    EXPECT_EQ(t.first({{QStringLiteral("ROW"), 7}, {QStringLiteral("col"), 38}}), 0);
    EXPECT_EQ(t.first({{QStringLiteral("Row"), 8}, {QStringLiteral("Col"), 39}}), -1);
    EXPECT_EQ(t.find(std::vector<jet::Condition>{}).size(), 5u);
    EXPECT_TRUE(t.value(4, 2).isNull());
    EXPECT_EQ(t.value(2, QStringLiteral("data")), t.value(2, 2));
    EXPECT_EQ(t.columnName(1), QStringLiteral("Col"));
    EXPECT_EQ(t.row(1).size(), 3u);
}

}  // namespace
