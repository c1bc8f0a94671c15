// The year database as another program reads it: what the stock sqlite3
// tool prints for a query, each value quoted as SQL ('text', NULL, 12), the
// columns of a row joined by ",", rows by new lines.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace testing_support {

inline QString sqlite3_quoted(const QString& file, const QString& query)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".mode quote"),
                                        file, query});
    p.waitForFinished(-1);
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

// The whole year database as the stock sqlite3 tool dumps it, read only:
// two dumps alike mean nothing was written between them.
inline QString sqlite3_dump(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, QStringLiteral(".dump")});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Statements run by the stock sqlite3 tool as another program writes the
// file, stopping at the first that fails: how the tool ended, and what it
// said of the failure.
struct Sqlite3Run {
    int exit_code = -1;
    std::string errors;
};
inline Sqlite3Run sqlite3_run(const QString& file, const QByteArray& statements)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file});
    p.write(statements);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitCode(), p.readAllStandardError().toStdString()};
}

}  // namespace testing_support
