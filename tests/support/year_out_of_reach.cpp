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

bool claims_success(const QString& text)
{
    static const QRegularExpression words(QStringLiteral("\\b(saved|complete|allocated)\\b|All done!"),
                                          QRegularExpression::CaseInsensitiveOption);
    return text.contains(words);
}

}  // namespace

const char* gone_name(Gone gone) { return gone == Gone::Missing ? "file missing" : "file held"; }

YearOutOfReach::YearOutOfReach(const QString& yearFile, Gone gone)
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
    if (gone == Gone::Missing) {
        ready_ = QFile::rename(file_, aside_);
    } else {
        holder_.emplace(file_);
        ready_ = holder_->held;
        // A second wait would show a second notice: it is cancelled too,
        // and counted.
        ui::script::cancel_wait();
        ui::script::cancel_wait();
    }
}

YearOutOfReach::~YearOutOfReach() { give_back(); }

void YearOutOfReach::give_back()
{
    if (before_) {
        ui::script::set_unanswered_handler(std::move(before_));
        before_ = nullptr;
    }
    if (gone_ == Gone::Missing && ready_ && QFileInfo::exists(aside_))
        EXPECT_TRUE(QFile::rename(aside_, file_));
    holder_.reset();
}

void YearOutOfReach::told_once(QWidget* window)
{
    QApplication::processEvents();
    EXPECT_EQ(told.size(), 1) << "told:\n" << told.join(QLatin1Char('\n')).toStdString();
    // The one message is the failure to reach the file.
    if (!told.isEmpty())
        EXPECT_TRUE(told[0].contains(QFileInfo(file_).fileName()) || told[0].contains(QStringLiteral("cancelled")))
            << told[0].toStdString();
    int notices = 0;
    for (const ui::Shown& s : ui::script::shown()) {
        if (s.kind == ui::Shown::Kind::Notice)
            ++notices;
        else if (s.kind == ui::Shown::Kind::Message)
            EXPECT_FALSE(claims_success(s.prompt)) << s.prompt.toStdString();
    }
    EXPECT_EQ(notices, gone_ == Gone::Held ? 1 : 0) << "the other program was waited for more than once";
    // Every answer the test queued was taken (the spare cancel aside).
    EXPECT_EQ(ui::script::pending(), gone_ == Gone::Held ? 2 - notices : 0)
        << "a question or the wait notice never came";
    EXPECT_EQ(basCV::iDbusers, users_);
    if (users_ == 0)
        EXPECT_EQ(basCV::dbYear, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (window)
        EXPECT_TRUE(window->isEnabled());
    end_waits();
    give_back();
}

void YearOutOfReach::told_nothing()
{
    QApplication::processEvents();
    EXPECT_TRUE(told.isEmpty()) << "told:\n" << told.join(QLatin1Char('\n')).toStdString();
    for (const ui::Shown& s : ui::script::shown())
        EXPECT_NE(s.kind, ui::Shown::Kind::Notice) << "the other program was waited for";
    end_waits();
    give_back();
}

void YearOutOfReach::end_waits()
{
    if (gone_ != Gone::Held)
        return;
    // The spare cancels go with the rest of the script.
    auto handler = ui::script::set_unanswered_handler(nullptr);
    ui::script::end();
    ui::script::begin(std::move(handler));
}

}  // namespace testing_support
