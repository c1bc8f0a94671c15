// The Jet reader against mdbtools' own export of the same files, plus the
// errors a job sees for missing, foreign and damaged files.
#include "platform/jet/jet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

// CORVALE_SHARED_DIR must be a string literal from the build: it is joined to the text after it at
// compile time.
QString fixture(const char* name)
{
    return QStringLiteral(CORVALE_SHARED_DIR "/fixtures/jet/") + QString::fromUtf8(name);
}

// The name may hold a folder of its own, as in "empty/cm.mdb" or "damaged/cm.mdb".
QString classroom(const char* name)
{
    return fixture("classroom/") + QString::fromUtf8(name);
}

// Runs a tool to its end and returns what it wrote to standard output, read as UTF-8. A tool that
// does not start, takes over a minute or exits with another status than 0 is recorded as a test
// failure, but the function still returns what output there is, so callers must cope with an empty
// text.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One CSV field. `quoted` keeps apart what the text alone cannot: a bare \N stands for Null, the
// same two characters in quotes are real text.
struct Field {
    QString text;
    bool quoted = false;
};
using Record = std::vector<Field>;

// mdb-export's CSV: commas between fields, double quotes around text with
// inner quotes doubled, records ending at a line break outside quotes.
std::vector<Record> parse_csv(const QString& s)
{
    std::vector<Record> records;
    Record rec;
    Field f;
    // `any` says that the current record has begun although no field of it is stored yet. It
    // matters for a last line without a line break: "a" at the end of the text still gives a
    // record, while "a\n" gives one record and no empty one after it.
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one character of the text and the second is
                // skipped: "say ""hi""" becomes say "hi". A single one ends the quoted part.
                if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                    f.text += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                f.text += c;
            }
        } else if (c == QLatin1Char('"')) {
            // Setting `any` here lets a lone "" at the very end count as a record with one empty
            // field.
            inQuotes = f.quoted = any = true;
        } else if (c == QLatin1Char(',')) {
            rec.push_back(f);
            f = Field();
        } else if (c == QLatin1Char('\n')) {
            // Line breaks inside quotes never get here, because the branch for quoted text takes
            // them first; so a memo of several lines stays one field. A blank line outside quotes
            // gives a record with one empty field.
            rec.push_back(f);
            records.push_back(rec);
            rec.clear();
            f = Field();
            any = false;
        } else {
            f.text += c;
            any = true;
        }
    }
    // A last record without a line break: `rec` is not empty if a comma was seen, `any` is set if
    // its first field has begun.
    if (any || !rec.empty()) {
        rec.push_back(f);
        records.push_back(rec);
    }
    return records;
}

// The first record returned is the header with the column names; the data rows follow from index
// 1.
std::vector<Record> mdb_export(const QString& file, const QString& table)
{
    // The options fix the forms difference() expects: -0 prints Null as \N, -B prints Yes/No as
    // words, -b hex prints binary as hexadecimal, and -T and -D give dates with and without a time
    // the same format, so one comparison serves both.
    return parse_csv(run(QStringLiteral("mdb-export"),
                         {QStringLiteral("-0"), QStringLiteral("\\N"), QStringLiteral("-B"), QStringLiteral("-b"),
                          QStringLiteral("hex"), QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                          QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table}));
}

// Currency is held in ten-thousandths: 180000 gives "18.0000" and -12345 gives "-1.2345". The sign
// is taken off first because the whole part alone can lose it: -5000 / 10000 is 0, yet the result
// must be "-0.5000".
QString money(db::Currency c)
{
    const bool neg = c.scaled < 0;
    const qint64 a = neg ? -c.scaled : c.scaled;
    return (neg ? QStringLiteral("-") : QString()) + QString::number(a / 10000) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
}

// Every eight bytes of a file read as a double, sorted: what a date that
// mdb-export cannot print is checked against.
class FileNumbers {
public:
    explicit FileNumbers(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Steps by one byte, not eight, as a value may start at any offset in a row. A file
        // shorter than eight bytes gives no numbers.
        for (qsizetype i = 0; i + 8 <= bytes.size(); ++i) {
            double d;
            // Copied rather than read through a cast pointer, since most offsets are not aligned
            // for a double.
            std::memcpy(&d, bytes.constData() + i, 8);
            // A NaN compares false with everything and would break the order that the sort and the
            // later binary search depend on.
            if (std::isfinite(d))
                numbers_.push_back(d);
        }
        std::sort(numbers_.begin(), numbers_.end());
    }
    // Whether the file holds the date as Jet keeps it: whole days from 30
    // December 1899, the time of day as the fraction's size (negative days
    // count back, their fraction still forward).
    bool holds(const QDateTime& d) const
    {
        // Negative for dates before the base day: 29 December 1899 gives -1.
        const qint64 days = QDate(1899, 12, 30).daysTo(d.date());
        const double time = d.time().msecsSinceStartOfDay() / 86400000.0;
        // Both signs of the fraction are tried, so the caller need not know on which side of day 0
        // the date lies. For 29 December 1899, 2:24, days is -1 and time is 0.1; the candidates
        // are -0.9 and -1.1, and Jet stores -1.1.
        for (const double serial : {days + time, days - time}) {
            // The tolerance of 6e-6 days is about half a second, so a time rounded to the whole
            // second still matches. Looking at the first number not below the lower bound is
            // enough: if that one is too large, so are all after it.
            auto it = std::lower_bound(numbers_.begin(), numbers_.end(), serial - 6e-6);
            if (it != numbers_.end() && *it <= serial + 6e-6)
                return true;
        }
        return false;
    }

private:
    std::vector<double> numbers_;
};

// Empty when the value is what mdb-export printed, else what differs.
// mdb-export prints Null and the empty text alike, Yes/No as TRUE/FALSE,
// money with four decimals, singles to eight digits, binary as hex, and a
// Replication ID with its last two groups run together; dates it cannot
// convert (before 1900 or after about 4637) come out as day 0 of 1900, and
// there the value must lie outside that range and be what the file holds.
QString difference(const db::Value& v, const Field& f, const FileNumbers& bytes)
{
    using K = db::Value::Kind;
    // Only for the failure message: binary data is shown by its size, not its content.
    const QString ours = v.kind() == K::Blob ? QStringLiteral("<%1 bytes>").arg(v.toBlob().size()) : v.text();
    auto differs = [&] { return QStringLiteral("ours %1 (kind %2), mdb-export %3").arg(ours).arg(int(v.kind())).arg(f.text); };
    // Must come before the switch, as \N may stand against a value of any kind. Only an unquoted
    // \N counts as Null.
    if (!f.quoted && f.text == QLatin1String("\\N"))
        return v.isNull() || (v.kind() == K::Text && v.text().isEmpty()) ? QString() : differs();
    switch (v.kind()) {
    // Reached only when mdb-export printed something other than a bare \N, so a Null here is a
    // difference.
    case K::Null: return differs();
    case K::Integer:
        // Yes/No arrives as an integer, with -1 for yes; 1 would not match TRUE.
        if (f.text == QLatin1String("TRUE") || f.text == QLatin1String("FALSE"))
            return v.toLong() == (f.text == QLatin1String("TRUE") ? -1 : 0) ? QString() : differs();
        return f.text.toLongLong() == v.toLong() ? QString() : differs();
    case K::Double: {
        bool ok = false;
        // The tolerance is relative for large numbers and absolute below 1: 2000 may be off by
        // 0.002, 0.15 by 0.000001. That covers the digits lost in printing.
        const double d = f.text.toDouble(&ok);
        return ok && std::fabs(d - v.toDouble()) <= 1e-6 * std::max(1.0, std::fabs(d)) ? QString() : differs();
    }
    case K::Currency: return money(v.toCurrency()) == f.text ? QString() : differs();
    case K::DateTime: {
        const QDateTime d = v.toDateTime();
        // This check is weaker than the one below: it shows that the date's number occurs
        // somewhere in the file, not that it belongs to this row.
        if (f.text == QLatin1String("1900-01-00 00:00:00"))
            return (d.date() < QDate(1899, 12, 30) || d.date() > QDate(4637, 11, 25)) && bytes.holds(d) ? QString()
                                                                                                       : differs();
        // The same pattern as the -T and -D formats given to mdb-export; parts of a second are not
        // compared.
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) == f.text ? QString() : differs();
    }
    case K::Text: {
        // A Replication ID comes as the hexadecimal of its text.
        static const QRegularExpression runTogether(
            QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{16}\\}$"));
        // A Replication ID printed with its last groups joined is 37 characters, hence 74
        // hexadecimal digits. Length and pattern must both fit, so other text is left as it is.
        // The first 24 characters reach to the end of the fourth group, so
        // {8E39276A-BCA8-4AC4-891E49911D8438DD} gets its hyphen after 891E.
        QString expected = f.text;
        if (const QString text = QString::fromLatin1(QByteArray::fromHex(f.text.toLatin1()));
            f.text.size() == 74 && runTogether.match(text).hasMatch())
            expected = text.left(24) + QLatin1Char('-') + text.mid(24);
        // mdb-export prints '?' for the five bytes Windows-1252 leaves
        // undefined; they are kept as the control characters of their codes.
        const QString ours = v.text();
        // Equal lengths are settled first, so that the loop can index both texts with one counter.
        if (ours.size() != expected.size())
            return differs();
        // The exception works one way only: a printed '?' may stand for one of the five
        // characters, but a '?' of ours must face a '?'.
        for (qsizetype i = 0; i < ours.size(); ++i)
            if (ours[i] != expected[i] &&
                !(expected[i] == QLatin1Char('?') &&
                  QStringLiteral("\u0081\u008D\u008F\u0090\u009D").contains(ours[i])))
                return differs();
        return QString();
    }
    case K::Blob: return QString::fromLatin1(v.toBlob().toHex().toUpper()) == f.text ? QString() : differs();
    }
    // A kind that none of the cases handles counts as a difference, so it cannot pass unnoticed.
    return differs();
}

// Reads every table of the file and compares every row and column with
// mdb-export; returns how many cells were compared.
int compare_with_mdb_export(const QString& file)
{
    auto src = jet::MdbSource::open(file);
    const FileNumbers bytes(file);
    // With -1 mdb-tables prints one name to a line. The break after the last name leaves an empty
    // entry in the split list, which the next line removes.
    QStringList expected = run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).split(QLatin1Char('\n'));
    expected.removeAll(QString());
    // Compares the order of the tables as well as their names.
    EXPECT_EQ(src->tableNames(), expected);
    int cells = 0;
    for (const QString& name : src->tableNames()) {
        SCOPED_TRACE(name.toStdString());
        const jet::Table& t = src->table(name);
        const std::vector<Record> csv = mdb_export(file, name);
        EXPECT_FALSE(csv.empty());
        // The header is read from csv[0] below, so an export without records has to be passed over
        // here; it has already been recorded as a failure.
        if (csv.empty())
            continue;
        QStringList header;
        for (const Field& f : csv[0])
            header << f.text;
        EXPECT_EQ(t.columnNames(), header);
        // One record fewer than the export has, for its header.
        EXPECT_EQ(size_t(t.rowCount()), csv.size() - 1);
        int failures = 0;
        // Data row r is record r + 1. Both bounds are checked because a wrong row count above is
        // recorded but does not stop the loop. After a row that brings the failures to ten or more
        // the table is left, so that one broken table does not flood the report.
        for (int r = 0; r < t.rowCount() && size_t(r + 1) < csv.size() && failures < 10; ++r) {
            const Record& rec = csv[size_t(r) + 1];
            EXPECT_EQ(rec.size(), size_t(t.columnCount())) << "row " << r;
            // Cells are counted as they are compared, equal or not.
            for (int c = 0; c < t.columnCount() && size_t(c) < rec.size(); ++c, ++cells) {
                const QString d = difference(t.value(r, c), rec[size_t(c)], bytes);
                if (!d.isEmpty()) {
                    ++failures;
                    // Cut to 300 characters, since a memo or binary field can be very long.
                    ADD_FAILURE() << "row " << r << " column " << t.columnName(c).toStdString() << ": "
                                  << d.left(300).toStdString();
                }
            }
        }
    }
    return cells;
}

// The third-party Jet files, unpacked into `dir`.
QStringList external_files(const QTemporaryDir& dir)
{
    QStringList files;
    const QDir from(QStringLiteral(CORVALE_SHARED_DIR "/fixtures/external/jet"));
    for (const QString& gz : from.entryList({QStringLiteral("*.mdb.gz")}, QDir::Files, QDir::Name)) {
        // Taking three characters off removes ".gz" and leaves the .mdb name.
        const QString target = dir.filePath(gz.chopped(3));
        QProcess gunzip;
        // Has to be set before the start: gzip -dc writes the unpacked file to its standard
        // output, which goes straight to the target. The packed original stays untouched.
        gunzip.setStandardOutputFile(target);
        gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), from.filePath(gz)});
        EXPECT_TRUE(gunzip.waitForFinished(60000));
        EXPECT_EQ(gunzip.exitCode(), 0) << gz.toStdString();
        files << target;
    }
    // Without this an absent or empty folder would give an empty list, and the tests would pass
    // without having looked at these files.
    EXPECT_GE(files.size(), 15);
    return files;
}

// Covers both Jet versions, filled and empty classroom files and the external ones. Failures
// inside a file are traced by file and table name, and do not keep the files after it from being
// compared.
TEST(JetMdb, EveryTableOfEveryGoodFileMatchesMdbExport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files = {fixture("nwind.mdb"),          fixture("DateTestDatabase.mdb"),
                         classroom("cm.mdb"),           classroom("sm.mdb"),
                         classroom("units.mdb"),        classroom("empty/cm.mdb"),
                         classroom("empty/sm.mdb"),     classroom("empty/units.mdb")};
    files << external_files(dir);
    int total = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        total += compare_with_mdb_export(file);
    }
    // A floor under the cells compared, against a run that succeeds because tables came out empty.
    EXPECT_GT(total, 60000);
}

TEST(JetMdb, ReplicationIdsAndDatesBefore1900AreWhatTheFileHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString codes;
    // The file is found by the end of its path, as the unpacked copies lie in a temporary folder.
    for (const QString& f : external_files(dir))
        if (f.endsWith(QStringLiteral("testIndexCodesV1997.mdb")))
            codes = f;
    ASSERT_FALSE(codes.isEmpty());
    auto src = jet::MdbSource::open(codes);
    const jet::Table& ids = src->table(QStringLiteral("Table13"));
    const int row0 = ids.first(QStringLiteral("name"), QStringLiteral("row0"));
    ASSERT_GE(row0, 0);
    EXPECT_EQ(ids.value(row0, QStringLiteral("data")).text(), QStringLiteral("{8E39276A-BCA8-4AC4-891E-49911D8438DD}"));

    const jet::Table& dates = src->table(QStringLiteral("Table6"));
    // Rows on both sides of day 0, with and without a time. 27 September 1899 is day -94, and
    // 10:19:15 is 0.43003 of a day, so the stored number is -94.43003. Taken as a plain sum of
    // days it would come out as 26 September, 13:40:45.
    const struct {
        const char* row;
        QDateTime date;
    } cases[] = {
        {"row4", QDateTime(QDate(1805, 6, 12), QTime(0, 0))},
        {"row8", QDateTime(QDate(1668, 7, 20), QTime(0, 0))},
        {"row3", QDateTime(QDate(1899, 12, 7), QTime(0, 0))},
        // Day -1 and a tenth: the day before 30 December, 2:24 into it.
        {"row19", QDateTime(QDate(1899, 12, 29), QTime(2, 24))},
        {"row14", QDateTime(QDate(1899, 9, 27), QTime(10, 19, 15))},
        {"row21", QDateTime(QDate(1899, 12, 30), QTime(5, 15, 7))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const int r = dates.first(QStringLiteral("name"), QString::fromLatin1(c.row));
        ASSERT_GE(r, 0);
        EXPECT_EQ(dates.value(r, QStringLiteral("data")), db::Value(c.date));
    }
}

TEST(JetMdb, Jet3ValuesHaveTheirKindsAndText)
{
    auto src = jet::MdbSource::open(fixture("nwind.mdb"), {QStringLiteral("tovek19")});
    EXPECT_EQ(src->jetVersion(), 3);
    EXPECT_TRUE(src->hasTable(QString::fromUtf8("Umsätze")));
    // The look-up has to fold case for letters outside ASCII too, here ä and Ä.
    EXPECT_TRUE(src->hasTable(QString::fromUtf8("UMSÄTZE")));

    const jet::Table& products = src->table(QStringLiteral("products"));   // case ignored
    // A table found under another case still gives its name as the file spells it.
    EXPECT_EQ(products.name(), QStringLiteral("Products"));
    const int chai = products.first(QStringLiteral("ProductName"), QStringLiteral("chai"));
    ASSERT_GE(chai, 0);
    // 180000 ten-thousandths, that is 18.0000.
    EXPECT_EQ(products.value(chai, QStringLiteral("UnitPrice")), db::Value(db::Currency{180000}));
    EXPECT_EQ(products.value(chai, QStringLiteral("unitsinstock")), db::Value(39));
    // Yes/No is -1 or 0, never Null.
    int yes = 0;
    for (int r = 0; r < products.rowCount(); ++r) {
        const db::Value& v = products.value(r, QStringLiteral("Discontinued"));
        ASSERT_TRUE(v == db::Value(-1) || v == db::Value(0)) << r;
        yes += v == db::Value(-1);
    }
    EXPECT_EQ(yes, 8);

    // A single is its shortest decimal.
    const jet::Table& details = src->table(QStringLiteral("Order Details"));
    // A look-up with two conditions: both columns must match in the same row, as neither the order
    // nor the product alone names one detail line.
    const int d = details.first({{QStringLiteral("OrderID"), 10250}, {QStringLiteral("ProductID"), 51}});
    ASSERT_GE(d, 0);
    // Widened to a double as it stands, the single nearest 0.15 is about 0.150000006, which is not
    // the double 0.15. The reader has to go by the shortest decimal to give this value.
    EXPECT_EQ(details.value(d, QStringLiteral("Discount")), db::Value(0.15));

    // Windows-1252 text, in data and in the table's name.
    const jet::Table& suppliers = src->table(QStringLiteral("Suppliers"));
    const int heli = suppliers.first(QStringLiteral("SupplierID"), 11);
    ASSERT_GE(heli, 0);
    EXPECT_EQ(suppliers.value(heli, 1).text(), QString::fromUtf8("Heli Süßwaren GmbH & Co. KG"));
    EXPECT_EQ(suppliers.value(heli, QStringLiteral("Address")).text(), QString::fromUtf8("Tiergartenstraße 5"));
    const jet::Table& sales = src->table(QString::fromUtf8("Umsätze"));
    EXPECT_EQ(sales.name(), QString::fromUtf8("Umsätze"));
    // Text look-ups fold Ü as well: searching the city in capitals must give as many rows as
    // searching its customer.
    EXPECT_EQ(sales.find(QStringLiteral("ShipCity"), QString::fromUtf8("MÜNCHEN")).size(),
              sales.find(QStringLiteral("CustomerID"), QStringLiteral("FRANK")).size());

    // Dates, memo text whole with its line breaks, OLE objects as bytes.
    const jet::Table& employees = src->table(QStringLiteral("Employees"));
    const int nancy = employees.first(QStringLiteral("LastName"), QStringLiteral("Davolio"));
    ASSERT_GE(nancy, 0);
    EXPECT_EQ(employees.value(nancy, QStringLiteral("BirthDate")), db::Value(QDate(1948, 12, 8)));
    EXPECT_EQ(employees.value(nancy, QStringLiteral("Address")).text(),
              QStringLiteral("507 - 20th Ave. E.\r\nApt. 2A"));
    EXPECT_TRUE(employees.value(nancy, QStringLiteral("Notes"))
                    .text()
                    .endsWith(QStringLiteral("member of Toastmasters International.")));
    const QByteArray photo = employees.value(nancy, QStringLiteral("Photo")).toBlob();
    // An OLE object is kept with its wrapping, not just the picture, which is why the name of its
    // class can be found among the bytes.
    EXPECT_GT(photo.size(), 20000);
    EXPECT_TRUE(photo.contains("Bitmap Image"));
    // Rows count from 0, so this is the second employee as stored. An empty number must come out
    // as Null, not 0.
    EXPECT_TRUE(employees.value(1, QStringLiteral("ReportsTo")).isNull());
}

TEST(JetMdb, Jet4DatesOutsideTheUsualRangeReadRight)
{
    auto src = jet::MdbSource::open(fixture("DateTestDatabase.mdb"));
    EXPECT_EQ(src->jetVersion(), 4);
    const jet::Table& t = src->table(QStringLiteral("DateTest"));
    // In rows 3 and 4 the three date columns hold different years, so a mix-up of columns would
    // show. Row 3 also straddles day 0: 1898 and 1899 have negative day numbers, 1 January 1900 is
    // day 2.
    const struct {
        int id;
        QDate dateTime, date, time;
        const char* text;
    } cases[] = {
        {1, {2021, 12, 2}, {2021, 12, 2}, {2021, 12, 2}, "Hello"},
        {2, {9999, 1, 1}, {9999, 1, 1}, {9999, 1, 1}, "Year 9999"},
        {3, {1898, 1, 1}, {1899, 1, 1}, {1900, 1, 1}, "Pre-1900 years"},
        {4, {632, 1, 1}, {633, 1, 1}, {634, 1, 1}, "Pre-1000 years"},
        {6, {2021, 12, 2}, {2021, 12, 2}, {2021, 12, 2}, "New line\r\nin field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const int r = t.first(QStringLiteral("IDCol"), c.id);
        ASSERT_GE(r, 0);
        EXPECT_EQ(t.value(r, QStringLiteral("DateTimeCol")), db::Value(c.dateTime));
        EXPECT_EQ(t.value(r, QStringLiteral("DateCol")), db::Value(c.date));
        EXPECT_EQ(t.value(r, QStringLiteral("TimeCol")), db::Value(c.time));
        EXPECT_EQ(t.value(r, QStringLiteral("LongTextCol")).text(), QString::fromUtf8(c.text));
    }
}

TEST(JetMdb, MissingTablesColumnsAndRowsAreEngineErrors)
{
    auto src = jet::MdbSource::open(fixture("nwind.mdb"));
    const jet::Table& orders = src->table(QStringLiteral("Orders"));
    // The calls capture `src` and `orders` by reference and run in the loop below, while both are
    // still open. Positions count from 0 and ShipCountry is column 13, so 14 is one too far.
    const struct {
        const char* what;
        int number;
        std::function<void()> call;
    } cases[] = {
        {"table", db::errNoSuchTable, [&] { src->table(QStringLiteral("Cells5")); }},
        {"column by name", db::errItemNotFound, [&] { orders.value(0, QStringLiteral("Nope")); }},
        {"column by position", db::errItemNotFound, [&] { orders.value(0, 14); }},
        {"column in a look-up", db::errItemNotFound, [&] { orders.find(QStringLiteral("Nope"), 1); }},
        {"row", db::errNoCurrentRecord, [&] { orders.value(830, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Reached only when the call returns normally; a look-up that quietly gave an empty
            // value would fail here.
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    // Asking for a column's index is the gentle way: an unknown name gives -1, where value() and
    // find() raise an error.
    EXPECT_EQ(orders.columnIndex(QStringLiteral("Nope")), -1);
    EXPECT_EQ(orders.columnIndex(QStringLiteral("shipcountry")), 13);
}

// Writes `bytes` to a file of its own and returns the path.
QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    // A file already there under this name is emptied first, so a loop may use one name again and
    // again. Leaving the function closes the file, which writes out what is still buffered before
    // a caller opens the path.
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The name goes through fixture(), so classroom files need their folder: "classroom/cm.mdb".
QByteArray read_mdb_fixture(const char* name)
{
    QFile f(fixture(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Opens the file and reads all its tables; the error number, or 0.
int open_and_read(const QString& path, QString* description = nullptr, const jet::OpenOptions& options = {})
{
    try {
        auto src = jet::open(path, options);
        // Opening alone is not enough: damage to a table's own pages may show only when that table
        // is read.
        for (const QString& t : src->tableNames())
            src->table(t);
        return 0;
    } catch (const db::Error& e) {
        // Checked here for all callers: whichever error is raised, its description must name the
        // file.
        EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
        // Filled only on an error; after a good read the caller's text is unchanged.
        if (description)
            *description = e.description();
        return e.number();
    }
}

TEST(JetMdb, MissingForeignAndDamagedFilesAreClearErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray nwind = read_mdb_fixture("nwind.mdb");
    const QByteArray jet4 = read_mdb_fixture("DateTestDatabase.mdb");
    QByteArray badHeader = nwind;
    // The replacement is 15 bytes long like the text it replaces, so everything after it keeps its
    // place and only the name in the header is wrong.
    badHeader.replace(4, 15, "Standard Foo DB");
    QByteArray badVersion = jet4;
    badVersion[0x14] = 0x7f;
    // One byte of the catalogue's definition (where its page map lies) that
    // makes libmdb itself crash: the reader's process dies, not this one.
    QByteArray badMap3 = nwind;
    // The definition is on page 2 in both versions, but the pages are 2048 bytes in Jet 3 and 4096
    // in Jet 4, and the field lies at 0x23 in one and 0x37 in the other.
    badMap3[2 * 2048 + 0x23] = char(0x72);
    QByteArray badMap4 = jet4;
    badMap4[2 * 4096 + 0x37] = char(0x72);
    QByteArray zeroed = jet4;
    zeroed.replace(2 * 4096, 4096, QByteArray(4096, '\0'));

    // The damaged files are written while this array is being filled, so all of them exist before
    // the loop starts. The two missing paths are not written at any point. The text file has 9500
    // bytes, more than two Jet 4 pages, and the copy cut to two pages ends just before the
    // catalogue's definition on page 2.
    const struct {
        const char* what;
        QString path;
        int number;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("cm.mdb")), db::errFileNotFound},
        {"missing folder", dir.filePath(QStringLiteral("nowhere/cm.mdb")), db::errFileNotFound},
        {"folder", dir.path(), db::errNotDatabase},
        {"empty file", write_file(dir, QStringLiteral("empty.mdb"), {}), db::errNotDatabase},
        {"text file", write_file(dir, QStringLiteral("text.mdb"), QByteArray("Row,Col,Data\n1,2,3\n").repeated(500)),
         db::errNotDatabase},
        {"other header", write_file(dir, QStringLiteral("header.mdb"), badHeader), db::errNotDatabase},
        {"unknown version", write_file(dir, QStringLiteral("version.mdb"), badVersion), db::errNotDatabase},
        {"cut inside a page", write_file(dir, QStringLiteral("cut.mdb"), nwind.left(nwind.size() / 2 + 100)),
         db::errNotDatabase},
        {"cut after the header", write_file(dir, QStringLiteral("short.mdb"), jet4.left(0x30)), db::errNotDatabase},
        {"cut to two pages", write_file(dir, QStringLiteral("two.mdb"), jet4.left(2 * 4096)), db::errNotDatabase},
        {"cut at a page", write_file(dir, QStringLiteral("pages.mdb"), nwind.left(64 * 2048)), db::errNotDatabase},
        {"catalogue page zeroed", write_file(dir, QStringLiteral("zeroed.mdb"), zeroed), db::errNotDatabase},
        {"Jet 3 map that crashes libmdb", write_file(dir, QStringLiteral("map3.mdb"), badMap3), db::errNotDatabase},
        {"Jet 4 map that crashes libmdb", write_file(dir, QStringLiteral("map4.mdb"), badMap4), db::errNotDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open_and_read(c.path), c.number);
    }
    QString crash;
    // Opened a second time to get the wording; the loop above checks only the number.
    EXPECT_EQ(open_and_read(dir.filePath(QStringLiteral("map4.mdb")), &crash), db::errNotDatabase);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer built into the reader catches the crash and ends it
    // with a status of its own, not by the signal.
    EXPECT_TRUE(crash.contains(QStringLiteral("signal")) || crash.contains(QStringLiteral("stopped before")))
        << crash.toStdString();
#else
    EXPECT_TRUE(crash.contains(QStringLiteral("signal"))) << crash.toStdString();
#endif

    // Cut at this page, the file sends libmdb round its catalogue for ever;
    // the reader gives up once it has been silent for the time allowed.
    jet::OpenOptions impatient;
    // Counts the silence of the reader, not the length of the whole read, so a short limit does
    // not harm a slow file that keeps giving results.
    impatient.stallTimeoutMs = 1500;
    QString hang;
    EXPECT_EQ(open_and_read(write_file(dir, QStringLiteral("loop.mdb"), nwind.left(747 * 2048)), &hang, impatient),
              db::errNotDatabase);
    EXPECT_TRUE(hang.contains(QStringLiteral("without result"))) << hang.toStdString();

    // An SQLite file is not a Jet file, though jet::open reads it.
    const QString sqlite = dir.filePath(QStringLiteral("sm.mdb"));
    // Named .mdb on purpose: the content decides what a file is, not its ending.
    jet::create_sqlite_file(sqlite, QStringLiteral("CREATE TABLE Caregivers (ID INTEGER);"));
    try {
        jet::MdbSource::open(sqlite);
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errNotDatabase);
    }
    // The same path through jet::open, which picks the reader that fits the content.
    EXPECT_EQ(open_and_read(sqlite), 0);
}

// The reader processes this test program has running.
std::vector<pid_t> readers()
{
    std::vector<pid_t> out;
    const QString self = QString::number(::getpid());
    // The list also holds entries that are not processes. Those without a stat file are skipped
    // when the open fails, as is a process that ended after the listing.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."; the name may hold blanks and brackets.
        const QString line = QString::fromLatin1(stat.readAll());
        // Splitting starts two characters after the last bracket, past the bracket and the blank.
        // From "12 (a b) S 77 1" it leaves "S 77 1", so after[0] is the state and after[1] the
        // parent.
        const QStringList after = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (after.size() > 1 && after[1] == self &&
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QStringLiteral("/corvale-mdb-reader")))
            out.push_back(pid.toInt());
    }
    return out;
}

// The error reading the table raises, or "" when it reads.
QString table_error(jet::Source& src, const QString& name, int* number = nullptr)
{
    // On a good read `number` is left alone, so callers set it to 0 beforehand.
    try {
        src.table(name);
        return {};
    } catch (const db::Error& e) {
        if (number)
            *number = e.number();
        return e.description();
    }
}

// Both lists are in the order of the file's catalogue, since the test compares them joined with
// tableNames(). These are the tables whose rows survive the cut.
const QStringList kCells = {"Cells0", "Cells1", "Cells2", "Cells3", "Cells4",
                            "Cells5", "Cells6", "Cells7", "Cells8", "Cells9"};
// The tables that have pages past the cut.
const QStringList kLost = {"Enumerated", "Doctors", "Details", "Option_bases", "Option_lines"};

TEST(JetMdb, EachTableLostFromACutFileIsReportedDamagedInItsOwnName)
{
    auto good = jet::MdbSource::open(classroom("cm.mdb"));
    const QString path = classroom("damaged/cm.mdb");
    auto cut = jet::MdbSource::open(path);
    // The catalogue itself is intact: the cut file still lists all its tables, and the loss shows
    // only when one is read.
    EXPECT_EQ(cut->tableNames(), good->tableNames());
    EXPECT_EQ(cut->tableNames(), kCells + kLost);
    // Twice over: a table that failed fails again, in its own name, and the
    // tables whose rows are all there read whole between the failures.
    for (int round = 0; round < 2; ++round) {
        for (const QString& name : cut->tableNames()) {
            SCOPED_TRACE(name.toStdString());
            int number = 0;
            const QString error = table_error(*cut, name, &number);
            if (kCells.contains(name)) {
                // Stops the test on an error, because table() on the next line would raise it
                // again, outside any handler.
                ASSERT_EQ(error, QString());
                const jet::Table& t = cut->table(name);
                const jet::Table& whole = good->table(name);
                ASSERT_EQ(t.rowCount(), whole.rowCount());
                for (int r = 0; r < t.rowCount(); ++r)
                    EXPECT_EQ(t.row(r), whole.row(r)) << r;
                continue;
            }
            EXPECT_EQ(number, db::errNotDatabase);
            // The quotes belong to the search, so that a name is not found as part of another
            // word.
            EXPECT_TRUE(error.contains(QStringLiteral("'%1'").arg(name))) << error.toStdString();
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("beyond the end of the file"))) << error.toStdString();
            // A message kept from an earlier failure would name another lost table; this catches
            // it.
            for (const QString& other : kLost)
                if (other != name)
                    EXPECT_FALSE(error.contains(QStringLiteral("'%1'").arg(other))) << error.toStdString();
        }
    }
    EXPECT_GT(good->table(QStringLiteral("Doctors")).rowCount(), 0);
}

TEST(JetMdb, EveryCopyOfAClassroomFileCutAtAPageIsDamaged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"cm.mdb", "sm.mdb", "units.mdb", "empty/cm.mdb", "empty/sm.mdb", "empty/units.mdb"}) {
        SCOPED_TRACE(name);
        QFile f(classroom(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        // Guards the arithmetic below, which counts in Jet 4 pages of 4096 bytes.
        ASSERT_EQ(whole.size() % 4096, 0);
        // The whole file must read without error, so that the errors below come from the cut
        // alone.
        EXPECT_EQ(open_and_read(classroom(name)), 0);
        QStringList read;
        // Starts at three pages, the smallest copy that still has the catalogue's definition on
        // page 2, and ends one page short of the whole file.
        for (qsizetype pages = 3; pages < whole.size() / 4096; ++pages) {
            const QString cut = write_file(dir, QStringLiteral("cut.mdb"), whole.left(pages * 4096));
            // Collects the lengths instead of failing at once, so one message lists all that
            // slipped through. Any other error number counts as well, not just a good read.
            if (open_and_read(cut) != db::errNotDatabase)
                read << QString::number(pages);
        }
        EXPECT_TRUE(read.isEmpty()) << "read without complaint when cut to " << read.join(QStringLiteral(", ")).toStdString()
                                    << " pages";
    }
}

TEST(JetMdb, WhatLibmdbSaysOfADamagedTableIsInTheReport)
{
    // The first byte of the Doctors table's page map (its type) made one
    // libmdb does not know.
    QByteArray cm = read_mdb_fixture("classroom/cm.mdb");
    // Through unsigned char, because a plain char may be signed: 0xE5 would turn into 0xFFFFFFE5
    // and spoil the numbers put together from several bytes.
    const auto byte = [&](qsizetype at) { return std::uint32_t(static_cast<unsigned char>(cm[at])); };
    const qsizetype definition = 58 * 4096;   // the Doctors table's definition
    // Page type 2 is a table definition. This and the check of the map's type below stop the test
    // if the fixture is laid out differently, before a wrong byte is changed.
    ASSERT_EQ(byte(definition), 2u);
    // Three bytes, lowest first: the lowest is a row number, the upper two a page number. The
    // bytes 03 2A 00 give 0x2A03, which is row 3 on page 42.
    const std::uint32_t map = byte(definition + 0x37) | byte(definition + 0x38) << 8 | byte(definition + 0x39) << 16;
    const qsizetype page = qsizetype(map >> 8) * 4096;
    // In a Jet 4 data page the list of row offsets starts at byte 14 with two bytes to a row. Row
    // 3 on page 42 has its entry at 172032 + 14 + 6 = 172052.
    const qsizetype rowList = page + 14 + 2 * qsizetype(map & 0xff);
    // The low 13 bits are the row's offset within the page; the bits above are flags and must be
    // masked off. An entry of 0x4F00 means offset 0x0F00, or 3840.
    const qsizetype row = page + qsizetype((byte(rowList) | byte(rowList + 1) << 8) & 0x1fff);
    ASSERT_EQ(byte(row), 1u);
    cm[row] = char(7);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto src = jet::MdbSource::open(write_file(dir, QStringLiteral("cm.mdb"), cm));
    const QString error = table_error(*src, QStringLiteral("Doctors"));
    EXPECT_TRUE(error.contains(QStringLiteral("'Doctors'"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("libmdb: Warning: unrecognized usage map type: 7"))) << error.toStdString();
    // The damage stays with its table: the same open file goes on to read another one whole.
    EXPECT_EQ(table_error(*src, QStringLiteral("Details")), QString());
    EXPECT_EQ(src->table(QStringLiteral("Details")).rowCount(), 11);
}

TEST(JetMdb, AReaderThatDiesIsReplacedForTheNextTable)
{
    // The counts below hold only if the tests before this one in the process have left no reader
    // behind.
    ASSERT_TRUE(readers().empty());
    auto good = jet::MdbSource::open(classroom("cm.mdb"));
    auto cut = jet::MdbSource::open(classroom("damaged/cm.mdb"));
    EXPECT_EQ(readers().size(), 2u) << "one reader for each open file";
    // Both readers have done work before they are killed, so what follows tests a replacement and
    // not a first start.
    EXPECT_EQ(cut->table(QStringLiteral("Cells0")).rowCount(), good->table(QStringLiteral("Cells0")).rowCount());
    // Killed while they wait, and dead (collected or not) before the next
    // table is asked for.
    const auto kill_readers = [] {
        for (const pid_t pid : readers()) {
            ::kill(pid, SIGKILL);
            // Up to 5000 waits of a millisecond for each process. SIGKILL does not take effect at
            // once, and a reader still alive would make the next step test the wrong thing.
            for (int wait = 0; wait < 5000; ++wait) {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
                if (!stat.open(QIODevice::ReadOnly))
                    break;
                const QByteArray line = stat.readAll();
                // Nothing to read means that it has just gone; state Z means dead but not yet
                // collected by this process.
                if (line.isEmpty() || line.mid(line.lastIndexOf(')') + 2, 1) == "Z")
                    break;
                ::usleep(1000);
            }
        }
    };
    kill_readers();
    EXPECT_EQ(cut->table(QStringLiteral("Cells1")).rowCount(), 118);
    EXPECT_EQ(good->table(QStringLiteral("Cells1")).rowCount(), 118);
    kill_readers();
    // A fresh reader must still report the damage under the table's name, not the death of the one
    // before it.
    const QString error = table_error(*cut, QStringLiteral("Doctors"));
    EXPECT_TRUE(error.contains(QStringLiteral("'Doctors'"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("beyond the end of the file"))) << error.toStdString();
    EXPECT_EQ(good->table(QStringLiteral("Doctors")).rowCount(), 8);
    // Giving up the sources is what ends their readers, so both must be released before the count.
    good.reset();
    cut.reset();
    EXPECT_TRUE(readers().empty()) << "a closed file's reader is ended";
}

TEST(JetMdb, AMissingReaderProgramIsAClearError)
{
    // Kept to be put back below. Nothing between the change and the restoring may leave the test
    // early, or later tests in this process would look for a reader that does not exist; hence the
    // error is caught and checked afterwards.
    const QByteArray was = qgetenv("CORVALE_MDB_READER");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("corvale-mdb-reader"));
    qputenv("CORVALE_MDB_READER", QFile::encodeName(missing));
    int number = 0;
    QString error;
    try {
        jet::MdbSource::open(fixture("nwind.mdb"));
    } catch (const db::Error& e) {
        number = e.number();
        error = e.description();
    }
    qputenv("CORVALE_MDB_READER", was);
    // A general error and not errNotDatabase, since nothing is wrong with the file.
    EXPECT_EQ(number, db::errGeneral);
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    // The program's path follows the variable again after the restoring, so it is not fixed at
    // first use.
    EXPECT_EQ(jet::mdb_reader_program(), QString::fromLocal8Bit(was));
}

TEST(JetMdb, TwoFilesOpenAtOnceHaveReadersOfTheirOwn)
{
    // Two files open at once (as a job holds cm.mdb and sm.mdb): each has its
    // own reader, and closing one leaves the other working.
    auto a = jet::MdbSource::open(fixture("nwind.mdb"));
    auto b = jet::MdbSource::open(fixture("DateTestDatabase.mdb"));
    EXPECT_EQ(a->table(QStringLiteral("Shippers")).rowCount(), 3);
    // Closed before the first table of `b` is read, so `b` has to fetch it with the other reader
    // already gone.
    a.reset();
    EXPECT_EQ(b->table(QStringLiteral("DateTest")).rowCount(), 6);
    // A table is read once: the same object on every call.
    EXPECT_EQ(&b->table(QStringLiteral("DateTest")), &b->table(QStringLiteral("datetest")));
}

TEST(JetMdb, Jet3TextInAnotherCharacterSet)
{
    // Byte 0xE5 is å in Windows-1252 and ĺ in Windows-1250; ä (0xE4) is the
    // same in both.
    auto cp1252 = jet::MdbSource::open(fixture("nwind.mdb"));
    // The second member of the options names the character set for Jet 3 text; the first is left
    // empty.
    auto cp1250 = jet::MdbSource::open(fixture("nwind.mdb"), {QString(), QStringLiteral("CP1250")});
    const jet::Table& a = cp1252->table(QStringLiteral("Customers"));
    const jet::Table& b = cp1250->table(QStringLiteral("Customers"));
    const int bergs = a.first(QStringLiteral("CustomerID"), QStringLiteral("BERGS"));
    ASSERT_GE(bergs, 0);
    EXPECT_EQ(a.value(bergs, QStringLiteral("City")).text(), QString::fromUtf8("Luleå"));
    // The row number found in `a` serves for `b` too, as both read the same file in the same
    // order.
    EXPECT_EQ(b.value(bergs, QStringLiteral("City")).text(), QString::fromUtf8("Luleĺ"));
    EXPECT_EQ(b.value(bergs, QStringLiteral("Address")).text(), QString::fromUtf8("Berguvsvägen  8"));

    try {
        // The unknown name has to be refused on opening, before any text is read, and as a general
        // error because the file itself is good.
        jet::MdbSource::open(fixture("nwind.mdb"), {QString(), QStringLiteral("NO-SUCH-CHARSET")});
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::errGeneral);
    }
}

}  // namespace
