// The mail and web launcher: the "mailto:" text, the encoded address handed
// to the desktop, silence when the desktop fails, and a message reaching a
// mail program registered with the desktop.
#include "shell/sclsExecute.h"

#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "support/program_folder.h"
#include "support/qt_print.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

namespace {

// Holds the four mail values both ways: a case fills one to set up the launcher and `decoded`
// returns one from the address, so input and output compare field by field.
struct Message {
    QString address, subject, body, attach;
};

// The parts of an encoded "mailto:" address, decoded.
Message decoded(const QString& url)
{
    // Strict parsing makes a badly encoded address invalid. Tolerant parsing would mend it and
    // hide the mistake.
    const QUrl u(url, QUrl::StrictMode);
    EXPECT_TRUE(u.isValid()) << url.toStdString();
    EXPECT_EQ(u.scheme(), QStringLiteral("mailto"));
    // The query is split at its separators before its values are decoded, so an encoded ampersand
    // inside "Smith & Sons" stays part of the subject. A key that is absent gives an empty string,
    // the same as an empty value.
    const QUrlQuery q(u);
    return {u.path(QUrl::FullyDecoded), q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
            q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
            q.queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded)};
}

class LauncherTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The handler reads `answer` at the time of each call, so a test can change it after
        // set-up. The target is recorded first, so a refused one is listed too.
        shell::set_shell_handler([this](const QString& target) {
            handed << target;
            return answer;
        });
    }
    // Returned by value, with `Calling_Form` pointing at the fixture's own widget, which outlives
    // the launcher. Without that pointer `Send_Mail` reports an error and hands nothing over.
    sclsExecute launcher(const Message& m)
    {
        sclsExecute x;
        x.Calling_Form = &caller;
        x.Address = m.address;
        x.Who = QStringLiteral("admin");
        x.Subject = m.subject;
        x.Body = m.body;
        x.Attach = m.attach;
        return x;
    }

    QWidget caller;
    QStringList handed;
    bool answer = true;
};

TEST_F(LauncherTest, TheMailTextAndWhatTheDesktopIsGiven)
{
    struct Case {
        Message m;
        QString text;   // as the program builds it
    };
    // An empty subject still leaves "?subject=" in the text, while an empty body or attachment
    // leaves out its key altogether: the fourth case has "subject=" followed directly by
    // "&Attach=".
    const Case cases[] = {
        {{QStringLiteral("jo@employer.co.nz"), QStringLiteral("Te Kura o Ngā Rau"), {}, {}},
         QStringLiteral("mailto:jo@employer.co.nz?subject=Te Kura o Ngā Rau")},
        {{{}, QStringLiteral("Subject"), {}, {}}, QStringLiteral("mailto:?subject=Subject")},
        {{QStringLiteral("a@b.nz"), QStringLiteral("Smith & Sons"), QStringLiteral("Kia ora,\r\nsee you at 9am?"), {}},
         QStringLiteral("mailto:a@b.nz?subject=Smith & Sons&body=Kia ora,\r\nsee you at 9am?")},
        {{QStringLiteral("a@b.nz"), {}, {}, QStringLiteral("/home/staff/Emailed documents/report=1 & 2.pdf")},
         QStringLiteral("mailto:a@b.nz?subject=&Attach=\"/home/staff/Emailed documents/report=1 & 2.pdf\"")},
        {{QStringLiteral("a@b.nz"), QStringLiteral("100% \"done\""), QStringLiteral("a+b=c#d"),
          QStringLiteral("/tmp/x.rtf")},
         QStringLiteral("mailto:a@b.nz?subject=100% \"done\"&body=a+b=c#d&Attach=\"/tmp/x.rtf\"")},
    };
    for (const Case& c : cases) {
        // The fixture serves the whole loop, so targets left from the case before would break the
        // count of one below.
        handed.clear();
        sclsExecute x = launcher(c.m);
        // The readable text keeps raw characters and puts quotes round the attachment path. The
        // address that is handed over is encoded instead, and its decoded path has no quotes.
        EXPECT_EQ(x.mail_text(), c.text);
        x.Send_Mail();
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(handed[0], x.mail_url());
        // Every value arrives whole, whatever it holds.
        const Message got = decoded(handed[0]);
        EXPECT_EQ(got.address, c.m.address);
        EXPECT_EQ(got.subject, c.m.subject);
        EXPECT_EQ(got.body, c.m.body);
        EXPECT_EQ(got.attach, c.m.attach);
        const QUrlQuery q{QUrl(handed[0])};
        // `decoded` can't tell a missing key from an empty one, so the presence of each optional
        // key is checked on the address itself.
        EXPECT_EQ(q.hasQueryItem(QStringLiteral("body")), !c.m.body.isEmpty());
        EXPECT_EQ(q.hasQueryItem(QStringLiteral("attach")), !c.m.attach.isEmpty());
    }
    EXPECT_TRUE(ui::script::messages().isEmpty());
}

TEST_F(LauncherTest, AFailingDesktopIsNotReported)
{
    answer = false;   // no mail program, no browser
    sclsExecute x = launcher({QStringLiteral("a@b.nz"), QStringLiteral("S"), {}, {}});
    x.Send_Mail();
    x.Web_Address = QStringLiteral("https://www.tec.govt.nz/");
    x.Show_Web_Page();
    // This handler throws before anything is recorded, so the next two calls add nothing and
    // `handed` keeps just the two targets that were refused earlier.
    shell::set_shell_handler([](const QString&) -> bool { throw std::runtime_error("the shell broke"); });
    x.Send_Mail();
    x.Show_Web_Page();
    EXPECT_EQ(handed, (QStringList{x.mail_url(), QStringLiteral("https://www.tec.govt.nz/")}));
    EXPECT_TRUE(ui::script::messages().isEmpty());
}

TEST_F(LauncherTest, WithoutACallingWindowTheErrorIsReportedAndNothingOpens)
{
    std::vector<errors::Report> reports;
    errors::set_observer([&](const errors::Report& r) { reports.push_back(r); });
    sclsExecute x;
    x.Address = QStringLiteral("a@b.nz");
    // The answer must be in place before `Send_Mail`, which reports its error during the call.
    ui::script::answer(ui::vbOK);
    x.Send_Mail();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].module, QStringLiteral("sclsExecute"));
    EXPECT_EQ(reports[0].procedure, QStringLiteral("Send_Mail"));
    // The error comes before the hand-over, so the desktop sees no address at all.
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(LauncherTest, AWebPageIsHandedOverAsItIs)
{
    sclsExecute x;
    x.Calling_Form = &caller;
    x.Web_Address = QStringLiteral("https://www.nzqa.govt.nz/ncea/");
    x.Show_Web_Page();
    x.Show_Web_Page();
    // Two calls give two equal entries: a repeated page is neither dropped nor altered.
    EXPECT_EQ(handed, QStringList(2, QStringLiteral("https://www.nzqa.govt.nz/ncea/")));
}

// ---------------------------------------------------------------- the real desktop

// Sets environment variables for the life of the object.
class Environment {
public:
    // The old value must be saved before the new one overwrites it. Change a name once per object,
    // since values go back in the order they were saved.
    void set(const char* name, const QByteArray& value)
    {
        keep(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        keep(name);
        qunsetenv(name);
    }
    ~Environment()
    {
        // An empty optional marks a variable that did not exist, which is removed again; one that
        // existed with an empty value gets that value back.
        for (const auto& [name, value] : saved_)
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
    }

private:
    void keep(const char* name)
    {
        saved_.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                              : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// False when the file can't be opened or takes fewer bytes than given. The file is closed on
// return, so a script written here can be run straight afterwards.
bool write_file(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

class MailDesktopTest : public testing_support::ProgramFolderTest {};

TEST_F(MailDesktopTest, AMessageReachesTheMailProgramRegisteredWithTheDesktop)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        << "the desktop's mail dispatcher (Debian package xdg-utils) is needed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir h(home.path());
    ASSERT_TRUE(h.mkpath(QStringLiteral("data/applications")));
    ASSERT_TRUE(h.mkpath(QStringLiteral("config")));
    const QString received = h.filePath(QStringLiteral("received.txt"));

    // A stand-in mail program: it writes down the address it is given.
    const QString script = h.filePath(QStringLiteral("catch-mail.sh"));
    // The script writes to a ".part" file and then renames it, so the wait below can't find a
    // half-written address. `printf '%s'` adds no newline, which keeps the text equal to the
    // address.
    ASSERT_TRUE(write_file(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + received.toUtf8() + ".part\" && mv \"" +
                                       received.toUtf8() + ".part\" \"" + received.toUtf8() + "\"\n"));
    // The desktop entry's Exec line starts the script directly, so its owner needs the right to
    // execute it.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(write_file(h.filePath(QStringLiteral("data/applications/corvale-test-mail.desktop")),
                           "[Desktop Entry]\nType=Application\nName=Test mail\nExec=" + script.toUtf8() +
                               " %u\nMimeType=x-scheme-handler/mailto;\nNoDisplay=true\n"));
    // The default must name the entry by the file name used above, or the mailto scheme finds no
    // program.
    ASSERT_TRUE(write_file(h.filePath(QStringLiteral("config/mimeapps.list")),
                           "[Default Applications]\nx-scheme-handler/mailto=corvale-test-mail.desktop\n"));

    // Declared after `home`, so it is destroyed first: the variables are restored before the
    // folder they point to is removed.
    Environment env;
    env.set("XDG_DATA_HOME", h.filePath(QStringLiteral("data")).toUtf8());
    env.set("XDG_CONFIG_HOME", h.filePath(QStringLiteral("config")).toUtf8());
    env.set("XDG_CURRENT_DESKTOP", "X-Generic");
    // The desktop tools only look for a scheme handler on a graphical display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        env.set("DISPLAY", ":0");
    for (const char* name : {"MAILER", "BROWSER", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
        env.unset(name);

    const QString attachment = h.filePath(QStringLiteral("Term 2 report & notes.rtf"));
    ASSERT_TRUE(write_file(attachment, "{\\rtf1 report}"));
    QWidget caller;
    sclsExecute x;
    x.Calling_Form = &caller;
    x.Address = QStringLiteral("mere.tane@employer.co.nz");
    // The macron, apostrophe and ampersand must survive UTF-8, shell quoting and query encoding on
    // the way to the script.
    x.Subject = QStringLiteral("Te Kura o Ng\u0101 Rau: O'Brien & Sons");
    x.Body = QStringLiteral("Kia ora Mere,\r\nthe report is attached & signed.");
    x.Attach = attachment;
    x.Send_Mail();

    QElapsedTimer waited;
    waited.start();
    // The mail program runs on its own after `Send_Mail` returns, so its file is polled for up to
    // 60 seconds while Qt events are still served. A timeout shows up as the failed open below.
    while (!QFile::exists(received) && waited.elapsed() < 60000)
        QTest::qWait(50);
    QFile f(received);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the stand-in mail program was not started";
    const QString url = QString::fromUtf8(f.readAll());
    EXPECT_EQ(url, x.mail_url());
    const Message got = decoded(url);
    EXPECT_EQ(got.address, x.Address);
    EXPECT_EQ(got.subject, x.Subject);
    EXPECT_EQ(got.body, x.Body);
    EXPECT_EQ(got.attach, attachment);
}

TEST_F(MailDesktopTest, WithoutTheDesktopsMailDispatcherTheAddressGoesToThePlatform)
{
    // No xdg-email (nor anything else) on the search path: the platform's
    // own opener gets the address, fails quietly, and the caller carries on.
    QTemporaryDir empty;
    Environment env;
    // The search path is a single empty folder, so looking up any program by name fails.
    env.set("PATH", empty.path().toUtf8());
    QWidget caller;
    sclsExecute x;
    x.Calling_Form = &caller;
    x.Address = QStringLiteral("a@b.nz");
    x.Subject = QStringLiteral("S");
    x.Send_Mail();
    EXPECT_TRUE(ui::script::messages().isEmpty());
}

}  // namespace
