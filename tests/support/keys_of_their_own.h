// Keys of its own for each table of a year database: the next student made
// is 1001, the next placement 2001, course 3001, employer 4001, provider
// 5001 and so on, each table a thousand apart. A fixture that fills a fresh
// year after this call never has a student whose key is also her course's or
// her placement's, so a save that writes one table's key where another's
// belongs stores a key that no row of the right table has, and the test that
// reads the file back sees it.
#pragma once

#include "platform/db/db.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace testing_support {

inline void keys_of_their_own(db::Database& d)
{
    // The tables whose keys are most often written into other tables come
    // first; the rest follow in name order, the catalogue of standards (a
    // thousand rows in some tests) last.
    QStringList order{QStringLiteral("Students"),        QStringLiteral("Placements"),
                      QStringLiteral("Courses"),         QStringLiteral("Employers"),
                      QStringLiteral("Providers"),       QStringLiteral("Doctors"),
                      QStringLiteral("Student courses"), QStringLiteral("Course units"),
                      QStringLiteral("Course others"),   QStringLiteral("Placement units"),
                      QStringLiteral("Student course units"), QStringLiteral("Student course others")};
    QStringList keyed;
    {
        auto rs = d.openRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE "
                                                 "'%AUTOINCREMENT%' ORDER BY name"));
        for (; !rs->eof(); rs->moveNext())
            keyed << rs->field(0).text();
    }
    for (const QString& t : keyed)
        if (!order.contains(t, Qt::CaseInsensitive) && t.compare(QStringLiteral("Units"), Qt::CaseInsensitive) != 0)
            order << t;
    order << QStringLiteral("Units");
    db::Transaction tx(d);
    qint64 base = 0;
    for (const QString& named : order) {
        base += 1000;
        const qsizetype at = keyed.indexOf(QRegularExpression(
            QRegularExpression::anchoredPattern(QRegularExpression::escape(named)),
            QRegularExpression::CaseInsensitiveOption));
        if (at < 0)
            continue;
        const QString& t = keyed[at];
        const qint64 was = d.scalar(QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"),
                                    {t})
                               .longOr(0);
        d.execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {t});
        d.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                  {t, db::Value(static_cast<long long>(std::max(was, base)))});
    }
    tx.commit();
}

inline void keys_of_their_own(const QString& yearFile)
{
    const std::unique_ptr<db::Database> d = db::Database::open(yearFile);
    keys_of_their_own(*d);
}

}  // namespace testing_support
