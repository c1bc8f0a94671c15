// A write the year file refuses, as a test makes one: a trigger that aborts
// the statement it guards, and the error reports the program then showed.
#pragma once

#include "platform/ui/ui.h"
#include "support/sqlite3_tool.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace testing_support {

// The statement that makes the file refuse the write `when` names
// ("before insert on [Audit Trail]"); "drop trigger refuse" ends it.
inline QString refusing_trigger(const QString& when)
{
    return QStringLiteral("Create trigger refuse %1 begin select raise(abort, 'refused'); end").arg(when);
}
inline QString refusing_trigger(const char* when) { return refusing_trigger(QString::fromUtf8(when)); }

// How many error reports the scripted dialogs have shown since they were
// last cleared.
inline int error_reports()
{
    int n = 0;
    for (const ui::Shown& s : ui::script::shown())
        n += s.title == QLatin1String("Corvale error");
    return n;
}

// Takes `act` once with the year file refusing a write (`refusal`, run by
// `sql`, makes it refuse; the trigger is dropped after): a question that
// comes first (`asks`) is answered Yes, then the error's report OK. The file,
// as the sqlite3 tool reads it, must hold nothing of the act.
inline void act_refused(const QString& year, const std::function<void(const QString&)>& sql, const QString& refusal,
                        bool asks, const std::function<void()>& act)
{
    const QString before = sqlite3_dump(year);
    sql(refusal);
    if (asks)
        ui::script::answer(ui::vbYes);
    ui::script::answer(ui::vbOK);   // the error's report
    act();
    sql(QStringLiteral("Drop trigger refuse"));
    EXPECT_EQ(sqlite3_dump(year), before) << "nothing half-written";
}

}  // namespace testing_support
