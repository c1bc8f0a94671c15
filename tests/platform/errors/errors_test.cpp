// The error reporter: the dialog, the log, and leaving the procedure.
#include "platform/errors/errors.h"

#include "platform/errors/application.h"

#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ErrorReporter, ReportsLogsAndLeavesTheProcedure)
{
    QTemporaryDir dir;
    shell::set_program_folder(dir.path());
    QStringList unanswered;
    ui::script::begin([&](const QString& why) { unanswered << why; });
    ui::script::answer(ui::vbOK);

    bool after = false;
    const bool completed = errors::guard("frmCVMain", "Form_Load", [&] {
        throw db::Error(3078, QStringLiteral("Cannot find the input table or query 'Users'."));
        after = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(after) << "the procedure is left at the error";
    ASSERT_EQ(ui::script::messages().size(), 1);
    const QString shown = ui::script::messages().front();
    for (const char* part : {"frmCVMain", "Form_Load", "3078", "Cannot find the input table"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << part;

    // Other exceptions are reported too, and every report is logged.
    ui::script::answer(ui::vbOK);
    EXPECT_FALSE(errors::guard("basCV", "sTidy", [] { throw std::runtime_error("bad line"); }));
    EXPECT_TRUE(errors::guard("basCV", "nodots", [] {}));

    QFile log(errors::log_path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("frmCVMain\tForm_Load\t3078")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("basCV\tsTidy\t5\tbad line")));
    EXPECT_TRUE(unanswered.isEmpty());
    ui::script::end();
}

// A procedure that reports its own error and returns leaves its caller no
// trace but the report: a watch made before it tells that one was made, also
// when the report is held back behind a message.
TEST(ErrorReporter, AWatchSeesReportsMadeWhileItLives)
{
    QTemporaryDir dir;
    shell::set_program_folder(dir.path());
    QStringList unanswered;
    ui::script::begin([&](const QString& why) { unanswered << why; });
    const auto reportsItself = [] { errors::guard("basPrints", "print_iSummary", [] { throw std::runtime_error("x"); }); };

    const errors::Watch quiet;
    EXPECT_TRUE(errors::guard("basCV", "nodots", [] {}));
    EXPECT_FALSE(quiet.reported());

    ui::script::answer(ui::vbOK);
    const errors::Watch watch;
    reportsItself();
    EXPECT_TRUE(watch.reported());
    const errors::Watch after;
    EXPECT_FALSE(after.reported());

    {
        const errors::Watch held;
        ui::MessagesAfter hold;
        reportsItself();
        EXPECT_TRUE(held.reported());
        ui::script::answer(ui::vbOK);   // shown when the hold ends
    }
    EXPECT_EQ(ui::script::messages().size(), 2);
    EXPECT_TRUE(unanswered.isEmpty());
    ui::script::end();
}

// An error that cannot be added to the log (here a folder has its name) is
// not lost without a word: the user is told once where it was meant to go,
// and later reports of the run are shown as before.
TEST(ErrorReporter, ALogThatCannotBeWrittenIsToldOnce)
{
    QTemporaryDir dir;
    shell::set_program_folder(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("errors.log")));
    QStringList unanswered;
    ui::script::begin([&](const QString& why) { unanswered << why; });
    for (int i = 0; i < 3; ++i) {
        ui::script::answer(ui::vbOK);
        if (i == 0)
            ui::script::answer(ui::vbOK);   // the log that cannot be written
        EXPECT_FALSE(errors::guard("basCV", "sTidy", [] { throw std::runtime_error("bad line"); }));
    }
    const QStringList shown = ui::script::messages();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[1], QStringLiteral("The error could not be written to the log '%1' (Is a directory).\r"
                                       "Errors met from now on may not be logged either: please tell the school's "
                                       "IT person.")
                            .arg(errors::log_path()));
    for (const int i : {0, 2, 3})
        EXPECT_TRUE(shown[i].contains(QStringLiteral("bad line"))) << i;
    EXPECT_TRUE(unanswered.isEmpty());
    ui::script::end();
}

// An error that leaves an event handler outside any guard (a click, a
// timer) is reported like any other, under the receiving object's class,
// and the program goes on: the next click is handled.
TEST(ErrorReporter, AnErrorLeavingAnEventHandlerIsReportedAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<errors::Application*>(QCoreApplication::instance()), nullptr)
        << "the tests run in the program's own application object";
    QTemporaryDir dir;
    shell::set_program_folder(dir.path());
    QStringList unanswered;
    ui::script::begin([&](const QString& why) { unanswered << why; });
    QPushButton button(QStringLiteral("Show"));
    button.resize(120, 30);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1)
            throw db::Error(db::errDataType, QStringLiteral("Type mismatch: '' is not a number"));
    });
    ui::script::answer(ui::vbOK);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(ui::script::messages().size(), 1);
    for (const char* part : {"QPushButton", "Type mismatch"})
        EXPECT_TRUE(ui::script::messages().front().contains(QString::fromUtf8(part))) << part;
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ui::script::messages().size(), 1) << "the second click went well";

    ui::script::answer(ui::vbOK);
    bool later = false;
    QTimer::singleShot(0, &button, [] { throw std::runtime_error("a timer's error"); });
    QTimer::singleShot(0, &button, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }));
    ASSERT_EQ(ui::script::messages().size(), 2);
    EXPECT_TRUE(ui::script::messages().back().contains(QStringLiteral("a timer's error")));

    QFile log(errors::log_path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(unanswered.isEmpty());
    ui::script::end();
}

}  // namespace
