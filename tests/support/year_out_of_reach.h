// One press of a command while the year database is out of reach: (a) the
// file missing, as a dropped share leaves it, or (b) held for itself by
// another program (the stock sqlite3 tool) with the wait notice cancelled.
// While an OutOfReach lives, a message box nobody answered is taken as one
// the program told the user (kept in told) instead of failing the test;
// expect_one_failure() then checks that the press ended as one clear
// message: one message only, at most one error report, nothing after it
// claiming success, one wait notice when the file was held, the program's
// use of the database given back, nothing modal left and the window usable.
// put_back() (or the end of the object) gives the file back and drops a
// spare cancel, so that the same command can be tried again.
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

class OutOfReach {
public:
    // answers queues the answers to the dialogs the command shows before it
    // meets the file (a script answers in the order queued, and the
    // cancels of the wait notice come after them).
    OutOfReach(const QString& yearFile, Gone gone, const std::function<void()>& answers = {});
    ~OutOfReach();
    OutOfReach(const OutOfReach&) = delete;
    OutOfReach& operator=(const OutOfReach&) = delete;

    // After the press: its reports (errors::Report descriptions gathered by
    // the caller since the press) and the window it was made in, which must
    // still be there and usable. The one message must contain one of the
    // words (the year file's name or "cancelled" by default); a command
    // refused before it reaches the file (waits false) shows no notice.
    void expect_one_failure(const QStringList& reports, const QWidget* window, const QStringList& words = {},
                            bool waits = true) const;
    void put_back();

    QStringList told;   // the prompts of the messages nobody answered
    const Gone gone;

private:
    QString file_;
    QString aside_;
    int users_ = 0;
    bool back_ = false;
    std::optional<LockHolder> other_;
    std::function<void(const QString&)> previous_;
};

}  // namespace testing_support
