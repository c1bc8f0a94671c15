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
    static const QRegularExpression words(QStringLiteral("\\b(saved|complete)\\b|All done!|nothing to print"),
                                          QRegularExpression::CaseInsensitiveOption);
    return text.contains(words);
}

}  // namespace

const char* gone_name(Gone gone) { return gone == Gone::Missing ? "file missing" : "file held"; }

OutOfReach::OutOfReach(const QString& yearFile, Gone g, const std::function<void()>& answers)
    : gone(g), file_(yearFile), aside_(yearFile + QStringLiteral(".gone")), users_(basCV::iDbusers)
{
    previous_ = ui::script::set_unanswered_handler([this](const QString& why) {
        if (why.startsWith(kUnanswered))
            told << why;
        else
            ADD_FAILURE() << why.toStdString();
    });
    ui::script::clear_shown();
    if (answers)
        answers();
    if (gone == Gone::Missing) {
        EXPECT_TRUE(QFile::rename(file_, aside_)) << "the year file could not be moved aside";
    } else {
        other_.emplace(file_);
        EXPECT_TRUE(other_->held) << "the sqlite3 tool does not hold the year file";
        // A second wait would be a second notice: it is cancelled too, and
        // counted.
        ui::script::cancel_wait();
        ui::script::cancel_wait();
    }
}

OutOfReach::~OutOfReach() { put_back(); }

void OutOfReach::put_back()
{
    if (back_)
        return;
    back_ = true;
    if (gone == Gone::Missing)
        EXPECT_TRUE(QFile::rename(aside_, file_)) << "the year file could not be put back";
    other_.reset();
    // A spare cancel goes with the rest of the script.
    ui::script::end();
    ui::script::begin(previous_);
}

void OutOfReach::expect_one_failure(const QStringList& reports, const QWidget* window, const QStringList& words,
                                    bool waits) const
{
    QApplication::processEvents();
    const QStringList wanted =
        words.isEmpty() ? QStringList{QFileInfo(file_).fileName(), QStringLiteral("cancelled")} : words;
    ASSERT_EQ(told.size(), 1) << "told:\n" << told.join(QLatin1Char('\n')).toStdString();
    bool clear = false;
    for (const QString& w : wanted)
        clear = clear || told[0].contains(w);
    EXPECT_TRUE(clear) << told[0].toStdString();
    EXPECT_LE(reports.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
    int notices = 0;
    for (const ui::Shown& s : ui::script::shown()) {
        if (s.kind == ui::Shown::Kind::Notice)
            ++notices;
        if (s.kind == ui::Shown::Kind::Message)
            EXPECT_FALSE(claims_success(s.prompt)) << s.prompt.toStdString();
    }
    // Only the told message may be an error report: an answer queued for a
    // question the command never reached must not have been taken by one.
    int reportBoxes = 0;
    for (const ui::Shown& s : ui::script::shown())
        reportBoxes += s.kind == ui::Shown::Kind::Message && s.prompt.startsWith(kReported) ? 1 : 0;
    EXPECT_EQ(reportBoxes, int(told.filter(kReported).size())) << "an answer went to the error report";
    const int expected = gone == Gone::Held && waits ? 1 : 0;
    EXPECT_EQ(notices, expected) << "the wait notice came " << notices << " times";
    EXPECT_EQ(ui::script::pending(), gone == Gone::Held ? 2 - notices : 0) << "a queued answer was not used";
    EXPECT_EQ(basCV::iDbusers, users_) << "the use of the year database was not given back";
    if (users_ == 0)
        EXPECT_EQ(basCV::dbYear, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_NE(window, nullptr) << "the window is gone";
    EXPECT_TRUE(window->isEnabled());
}

}  // namespace testing_support
