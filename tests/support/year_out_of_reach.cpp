#include "support/year_out_of_reach.h"

#include "platform/ui/ui.h"
#include "store/basCV.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

namespace testing_support {

namespace {

const QString kUnanswered = QStringLiteral("A message box came that no test answered");
const QString kReported = QStringLiteral("An error has occurred");

bool claims_success(const QString& text)
{
    static const QRegularExpression words(
        QStringLiteral("\\b(saved|complete|allocated)\\b|All done!|nothing to print"),
        QRegularExpression::CaseInsensitiveOption);
    return text.contains(words);
}

}  // namespace

const char* gone_name(Gone gone) { return gone == Gone::Missing ? "file missing" : "file held"; }

YearOutOfReach::YearOutOfReach(const QString& yearFile, Gone gone, const std::function<void()>& answers)
    : file_(yearFile), aside_(yearFile + QStringLiteral(".gone")), gone_(gone), users_(basCV::iDbusers)
{
    ui::script::clear_shown();
    // A message nobody answered is one the program told the user: kept and
    // counted. Any other dialog unanswered fails the test as before.
    before_ = ui::script::set_unanswered_handler([this](const QString& why) {
        if (why.startsWith(kUnanswered))
            told << why;
        else
            ADD_FAILURE() << why.toStdString();
    });
    if (answers)
        answers();
    if (gone == Gone::Missing) {
        ready_ = QFile::rename(file_, aside_);
        EXPECT_TRUE(ready_) << "the year file could not be moved aside";
    } else {
        holder_.emplace(file_);
        ready_ = holder_->held;
        EXPECT_TRUE(ready_) << "the sqlite3 tool does not hold the year file";
        // A second wait would show a second notice: it is cancelled too,
        // and counted.
        ui::script::cancel_wait();
        ui::script::cancel_wait();
    }
}

YearOutOfReach::~YearOutOfReach() { give_back(); }

void YearOutOfReach::give_back()
{
    if (back_)
        return;
    back_ = true;
    if (gone_ == Gone::Missing && ready_ && QFileInfo::exists(aside_))
        EXPECT_TRUE(QFile::rename(aside_, file_)) << "the year file could not be put back";
    holder_.reset();
    // The spare cancels go with the rest of the script.
    auto handler = std::move(before_);
    before_ = nullptr;
    ui::script::set_unanswered_handler(nullptr);
    ui::script::end();
    ui::script::begin(std::move(handler));
}

void YearOutOfReach::told_once(const QWidget* window, const QStringList& reports, const QStringList& words,
                               bool waits)
{
    QApplication::processEvents();
    EXPECT_EQ(told.size(), 1) << "told:\n" << told.join(QLatin1Char('\n')).toStdString();
    const QStringList wanted =
        words.isEmpty() ? QStringList{QFileInfo(file_).fileName(), QStringLiteral("cancelled")} : words;
    if (!told.isEmpty()) {
        bool clear = false;
        for (const QString& w : wanted)
            clear = clear || told[0].contains(w);
        EXPECT_TRUE(clear) << told[0].toStdString();
    }
    EXPECT_LE(reports.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
    int notices = 0;
    int reportBoxes = 0;
    for (const ui::Shown& s : ui::script::shown()) {
        if (s.kind == ui::Shown::Kind::Notice)
            ++notices;
        else if (s.kind == ui::Shown::Kind::Message) {
            EXPECT_FALSE(claims_success(s.prompt)) << s.prompt.toStdString();
            reportBoxes += s.prompt.startsWith(kReported) ? 1 : 0;
        }
    }
    // Only the told message may be an error report: an answer queued for a
    // question the command never reached must not have been taken by one.
    EXPECT_EQ(reportBoxes, int(told.filter(kReported).size())) << "an answer went to the error report";
    EXPECT_EQ(notices, gone_ == Gone::Held && waits ? 1 : 0) << "the wait notice came " << notices << " times";
    // Every answer the test queued was taken (the spare cancel aside).
    EXPECT_EQ(ui::script::pending(), gone_ == Gone::Held ? 2 - notices : 0)
        << "a question or the wait notice never came";
    EXPECT_EQ(basCV::iDbusers, users_) << "the use of the year database was not given back";
    if (users_ == 0)
        EXPECT_EQ(basCV::dbYear, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A window its caller shows modal is no dialog left up over it.
    const QWidget* modal = QApplication::activeModalWidget();
    EXPECT_TRUE(modal == nullptr || (window && modal == window->window())) << "a modal window was left up";
    EXPECT_NE(window, nullptr) << "the window is gone";
    if (window)
        EXPECT_TRUE(window->isEnabled());
    give_back();
}

void YearOutOfReach::told_nothing()
{
    QApplication::processEvents();
    EXPECT_TRUE(told.isEmpty()) << "told:\n" << told.join(QLatin1Char('\n')).toStdString();
    for (const ui::Shown& s : ui::script::shown())
        EXPECT_NE(s.kind, ui::Shown::Kind::Notice) << "the other program was waited for";
    give_back();
}

}  // namespace testing_support
