// The year file out of reach while a test presses a command: missing, as a
// dropped share leaves it, or held for itself by another program (the stock
// sqlite3 tool) with the wait notice cancelled. While one lives, a message
// box nobody answered is taken as one the program told the user (kept in
// told) instead of failing the test; told_once() then checks the press as
// every command must meet a file out of reach: exactly one message, naming
// the year file or the cancelled wait (or the refusal given), at most one
// error report and none that took an answer meant for a question, nothing
// claiming success; one wait notice when the file is held, none when it is
// missing; the program's use of the year file given back; no busy pointer
// and no modal window left up (the window itself aside, where its caller
// shows it modal); the window still usable.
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
    // that worked. `answers` queues the answers to the dialogs the command
    // shows before it meets the file (the wait notice's cancels come after).
    YearOutOfReach(const QString& yearFile, Gone gone, const std::function<void()>& answers = {});
    ~YearOutOfReach();
    YearOutOfReach(const YearOutOfReach&) = delete;
    YearOutOfReach& operator=(const YearOutOfReach&) = delete;

    bool ready() const { return ready_; }
    Gone gone() const { return gone_; }

    // Checks what was told since the file went out of reach (see above),
    // then gives the file back. `reports` are the error reports the caller
    // gathered since the press; `words`, when given, replace the year file's
    // name and "cancelled" as what the one message must hold; a command
    // refused before it reaches the file (`waits` false) shows no notice.
    void told_once(const QWidget* window, const QStringList& reports = {}, const QStringList& words = {},
                   bool waits = true);
    // Checks that nothing was told and nobody was waited for (a command
    // that needs no file), then gives the file back.
    void told_nothing();
    // Gives the file back and drops a spare cancel (the destructor does it
    // too), so that the same command can be tried again.
    void give_back();

    // The messages the program showed that no test answered.
    QStringList told;

private:
    QString file_;
    QString aside_;
    Gone gone_;
    bool ready_ = false;
    bool back_ = false;
    int users_ = 0;
    std::optional<LockHolder> holder_;
    std::function<void(const QString&)> before_;
};

}  // namespace testing_support
