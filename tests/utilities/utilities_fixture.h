// Shared ground of the utilities' tests: the 2016 year database made from
// the template in a fresh program folder, rows added by SQL, Python's
// sqlite3 for reading files back, and a folder that cannot be written.
#pragma once

#include "platform/db/db.h"
#include "platform/errors/errors.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "support/keys_of_their_own.h"
#include "support/program_folder.h"
#include "support/qt_print.h"
#include "support/python3.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <vector>

namespace utilities_testing {

class UtilitiesTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        year_ = prepared_year(2016);
        testing_support::keys_of_their_own(year_);
        basCV::sPrefyear = QStringLiteral("2016");
        errors::set_observer([this](const errors::Report& r) { reports_ << r.description; });
    }
    void TearDown() override
    {
        db_.reset();
        for (const QString& f : frozen_)
            testing_support::run_shell(QStringLiteral("chattr -i '%1'").arg(f));
        ProgramFolderTest::TearDown();
    }

    db::Database& year()
    {
        if (!db_)
            db_ = db::Database::open(year_);
        return *db_;
    }
    void close_year() { db_.reset(); }
    void sql(const QString& statement, const std::vector<db::Value>& params = {}) { year().execute(statement, params); }

    // What Python's sqlite3 prints for a little program given the file.
    static QString python(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(testing_support::python3(), QStringList{QStringLiteral("-c"), program} + args);
        p.waitForFinished(120000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
    }

    // Leaves the file with a hot journal, as a copy of the program that
    // died part-way through a save leaves it: a transaction whose pages
    // spilled into the file before the end, its journal beside it.
    static QString leave_hot_journal(const QString& file)
    {
        return python(QStringLiteral("import sqlite3,sys,os\n"
                                     "c=sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                     "c.execute('PRAGMA cache_size=10')\n"
                                     "c.execute('BEGIN')\n"
                                     "for i in range(400):\n"
                                     "    c.execute(\"insert into Notes (Date, Detail) values ('03/03/2016', ?)\", ('z'*3000,))\n"
                                     "c.execute(\"update Notes set Detail = 'changed'\")\n"
                                     "print(os.path.exists(sys.argv[1] + '-journal'))\n"
                                     "sys.stdout.flush()\n"
                                     "os._exit(0)\n"),
                      {file});
    }

    // Makes a file or folder unchangeable (root writes even into read-only
    // folders), until the test ends.
    bool freeze(const QString& path)
    {
        if (testing_support::run_shell(QStringLiteral("chattr +i '%1'").arg(path)) != 0)
            return false;
        frozen_ << path;
        return true;
    }

    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QString year_;
    QStringList reports_;
    QStringList frozen_;
    std::unique_ptr<db::Database> db_;
};

}  // namespace utilities_testing
