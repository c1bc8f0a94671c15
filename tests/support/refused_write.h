// A write the year file refuses, as a test makes one: a trigger that aborts
// the statement it guards, and the error reports the program then showed.
#pragma once

#include "platform/ui/ui.h"

#include <QString>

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

}  // namespace testing_support
