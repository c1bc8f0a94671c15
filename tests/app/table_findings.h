// What the tables of this folder that list rows by design and rows pending
// share: a listed row's patterns, and what a case found, told at its end.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace app_tables {

// A listed row's regular expression matches the whole of the text.
inline bool matches_whole(const char* pattern, const QString& text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern))).match(text).hasMatch();
}

// A pending row's item, as the skip names it.
inline QString pending_item(const char* item, const char* what)
{
    return QStringLiteral("item %1: %2").arg(QString::fromUtf8(item), QString::fromUtf8(what));
}

// The case's end: each fault found fails it, what the program told the
// user is printed, and a case that failed nothing but met rows pending is
// skipped, naming their items.
inline void end_case(const QStringList& failed, const QStringList& told, const std::set<QString>& pendingItems)
{
    for (const QString& f : failed)
        ADD_FAILURE() << f.toStdString();
    if (!told.isEmpty())
        std::cout << "[ told     ] " << told.join(QStringLiteral("\n             ")).toStdString() << std::endl;
    if (!::testing::Test::HasFailure() && !pendingItems.empty()) {
        QStringList items(pendingItems.begin(), pendingItems.end());
        GTEST_SKIP() << "pending: " << items.join(QStringLiteral("; ")).toStdString();
    }
}

}  // namespace app_tables
