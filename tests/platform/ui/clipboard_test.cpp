// The clipboard's text, read back in the program and, on an X display, by
// another program (xclip), as the user's mail program would paste it.
#include "platform/ui/clipboard.h"
#include "support/qt_print.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Sets the clipboard and checks what comes back, first through ui::clipboard_text in this process,
// then through xclip. The second way takes two runs of this binary: AnotherProgramPastesTheText
// starts it again under xvfb-run with a filter for ChildReadByXclip, and that run sets each text
// and starts xclip to read it. On a platform other than xcb ChildReadByXclip skips itself.
TEST(Clipboard, TextReadBackAndEmptied)
{
    ui::set_clipboard_text(QStringLiteral("a@x;b@y;"));
    EXPECT_EQ(ui::clipboard_text(), QStringLiteral("a@x;b@y;"));
    ui::set_clipboard_text(QStringLiteral("Hēmi <h@kura.nz>;"));
    EXPECT_EQ(ui::clipboard_text(), QStringLiteral("Hēmi <h@kura.nz>;"));
    ui::set_clipboard_text(QString());
    EXPECT_EQ(ui::clipboard_text(), QString());
}

// What xclip reads from the clipboard while this program serves it.
QString xclip_reads()
{
    QProcess p;
    p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    QElapsedTimer t;
    t.start();
    // On X the program that set the text must answer xclip's request for it, so events are
    // processed between short waits; one blocking wait would leave xclip unanswered. After ten
    // seconds the loop gives up and what was read so far is returned.
    while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(20);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Run by the test below on an X display of its own.
TEST(ClipboardOnX, ChildReadByXclip)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X display only";
    ui::set_clipboard_text(QStringLiteral("a@x;b@y;"));
    EXPECT_EQ(xclip_reads(), QStringLiteral("a@x;b@y;"));
    ui::set_clipboard_text(QStringLiteral("Mere <m@kura.nz>;"));
    EXPECT_EQ(xclip_reads(), QStringLiteral("Mere <m@kura.nz>;"));
    ui::set_clipboard_text(QString());
    EXPECT_EQ(xclip_reads(), QString());
}

TEST(ClipboardOnX, AnotherProgramPastesTheText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xvfb-run and xclip are needed (scripts/install-deps.sh --tests)";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                                         QStringLiteral("--gtest_filter=ClipboardOnX.ChildReadByXclip")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // A run whose only test was skipped also exits with 0 but reports 0 tests passed, so this line
    // is what shows that the texts were really compared.
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
}

}  // namespace
