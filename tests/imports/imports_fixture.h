// Shared ground of the imports' tests: a year database from the template in
// a fresh program folder, students and standards added by SQL, export files
// written as bytes, and tables read back as text with Null shown apart from
// the empty text.
#pragma once

#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace imports_testing {

// How a test shows a missing value.
inline const QString kNull = QStringLiteral("<null>");

class ImportsTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        testing_support::keys_of_their_own(prepared_year(2017));
        basCV::sSchoolname = QStringLiteral("Te Kura");
        basCV::sCMPath.clear();
        basCV::bExportlink = -1;
        errors::set_observer([this](const errors::Report& r) { reports_ << r.description; });
    }

    db::Database& year()
    {
        // Opened as the program opens it, so that a dialog under its write
        // lock fails the test.
        if (!db_)
            db_ = basCV::wsMain->openDatabase(basCV::sDbpath);
        return *db_;
    }
    void TearDown() override
    {
        db_.reset();
        ProgramFolderTest::TearDown();
    }

    // Runs SQL on the year database.
    void sql(const QString& statement, const std::vector<db::Value>& params = {}) { year().execute(statement, params); }

    // Adds a student: the columns named, by name, with the values given.
    std::int64_t add_student(std::initializer_list<std::pair<const char*, db::Value>> cols)
    {
        QStringList names, marks;
        std::vector<db::Value> values;
        for (const auto& [n, v] : cols) {
            names << QLatin1Char('[') + QString::fromUtf8(n) + QLatin1Char(']');
            marks << QStringLiteral("?");
            values.push_back(v);
        }
        sql(QStringLiteral("Insert into [Students] (%1) values (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
        return year().lastInsertKey();
    }

    std::int64_t add_unit(const char* table, std::int64_t student, const QString& unit, const QString& version,
                          const db::Value& result, const db::Value& code = db::Value())
    {
        if (QString::fromLatin1(table) == QLatin1String("Placement units"))
            sql(QStringLiteral("Insert into [Placement units] ([Student ID], [Unit], [Version], [Result], [Code]) "
                               "values (?, ?, ?, ?, ?)"),
                {db::Value(qint64(student)), unit, version, result, code});
        else
            sql(QStringLiteral("Insert into [Student course units] ([Student ID], [Unit], [Version], [Result]) "
                               "values (?, ?, ?, ?)"),
                {db::Value(qint64(student)), unit, version, result});
        return year().lastInsertKey();
    }

    // The rows of a query, each as its values joined by "|", Null as <null>.
    QStringList rows(const QString& query, const std::vector<db::Value>& params = {})
    {
        QStringList out;
        auto rs = year().openRecordset(query, params);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << (rs->field(i).isNull() ? kNull : rs->field(i).text());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QString row(const QString& query, const std::vector<db::Value>& params = {})
    {
        const QStringList r = rows(query, params);
        return r.isEmpty() ? QString() : r.first();
    }

    // Writes a file of the program folder from raw bytes.
    QString write_file(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }
    // Writes "tarnwick.csv" as UTF-8 lines ended by CR LF.
    QString write_export(const QStringList& lines)
    {
        return write_file(QStringLiteral("tarnwick.csv"), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    // The text of the year database as the sqlite3 tool dumps it.
    QByteArray dump()
    {
        db_.reset();
        basCV::release_database();
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {basCV::sDbpath, QStringLiteral(".dump")});
        p.waitForFinished(60000);
        return p.readAllStandardOutput();
    }

    QStringList reports_;
    std::unique_ptr<db::Database> db_;
};

// An S record of the export file from its fields 2 to 29 (position = field
// number), the class codes last.
inline QString s_line(std::initializer_list<std::pair<int, QString>> fields, const QString& classes = {})
{
    QStringList f(29);
    f[0] = QStringLiteral("S");
    for (const auto& [n, v] : fields)
        f[n - 1] = v;
    return f.join(QLatin1Char(',')) + QLatin1Char(',') + classes;
}

}  // namespace imports_testing
