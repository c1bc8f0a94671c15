// The year file out of reach while a test presses a command: missing, as a
// dropped share leaves it, or held for itself by another program (the stock
// sqlite3 tool) with the wait notice cancelled. What the program tells the
// user meanwhile is collected, and told_once() checks it as every command
// must meet a file out of reach: exactly one message, naming the year file
// or the cancelled wait, and nothing following it that claims success; one
// wait notice when the file is held, none when it is missing; the program's
// use of the year file given back; no busy pointer and no modal window left
// up; the window still usable.
#pragma once

#include "support/lock_holder.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace testing_support {

enum class Gone { Missing, Held };

const char* gone_name(Gone gone);

class YearOutOfReach {
public:
    // Takes the file away (or has it held) at once; `ready` tells whether
    // that worked.
    YearOutOfReach(const QString& yearFile, Gone gone);
    ~YearOutOfReach();
    YearOutOfReach(const YearOutOfReach&) = delete;
    YearOutOfReach& operator=(const YearOutOfReach&) = delete;

    bool ready() const { return ready_; }
    Gone gone() const { return gone_; }

    // Checks what was told since the file went out of reach (see above),
    // then gives the file back.
    void told_once(QWidget* window);
    // Checks that nothing was told and nobody was waited for (a command
    // that needs no file), then gives the file back.
    void told_nothing();
    // Gives the file back (the destructor does it too).
    void give_back();

    // The messages the program showed that no test answered.
    QStringList told;

private:
    // Drops the cancels no notice took, keeping the script going.
    void end_waits();

    QString file_;
    QString aside_;
    Gone gone_;
    bool ready_ = false;
    int users_ = 0;
    std::optional<LockHolder> holder_;
    std::function<void(const QString&)> before_;
};

}  // namespace testing_support
