// A student's document without the window: a composition that reports an
// error is no composition, and the e-mailed PDF reaches the desktop's mail
// program as one attachment for one address.
#include "documents/student_printing.h"

#include "designed_fixture.h"
#include "documents/basPrints_tec.h"
#include "documents/designed_document.h"
#include "platform/shell/shell.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace {

using namespace designed_testing;

class StudentPrintingTest : public DesignedTest {};

// Each composition below meets an error that its renderer reports itself
// and returns from: the composing function answers "not composed", so its
// caller neither prints, saves nor mails it.
TEST_F(StudentPrintingTest, ACompositionThatReportedAnErrorFailed)
{
    const struct {
        const char* what;
        std::function<bool(print::Document&)> compose;
        std::function<void()> spoil;
    } cases[] = {
        {"personal summary, year database closed",
         [&](print::Document& d) { return documents::compose_summary(d, QStringLiteral("Personal summary"), tamati_); },
         [] { basCV::release_database(); }},
        {"costs summary, year database closed",
         [&](print::Document& d) { return documents::compose_summary(d, QStringLiteral("Costs summary"), tamati_); },
         [] { basCV::release_database(); }},
        {"TEC form, year 20x6",
         [&](print::Document& d) {
             documents::TecFormFor in;
             in.student = tamati_;
             in.placement = garage_;
             in.pic1 = basPrints::tec_logo();
             in.pic2 = basPrints::programme_logo();
             return documents::compose_tec_form(d, QStringLiteral("Corvale Withdrawal"), 0, in);
         },
         [] { basCV::sPrefyear = QStringLiteral("20x6"); }},
        {"designed document with a block, year database closed",
         [&](print::Document& d) {
             documents::DesignedTemplate t;
             t.details = make_template(QStringLiteral("Standards\n") + F(99));
             return documents::compose_designed(d, t, {tamati_, garage_, 0}, false);
         },
         [] { basCV::release_database(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        basCV::sPrefyear = QStringLiteral("2026");
        // Sound, each composes.
        {
            print::Document doc;
            basCV::DbJob job(QStringLiteral("test"));
            EXPECT_TRUE(c.compose(doc));
        }
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('/')).toStdString();
        c.spoil();
        ui::script::answer(ui::vbOK);   // the error report
        print::Document doc;
        EXPECT_FALSE(c.compose(doc));
        EXPECT_EQ(errors_.size(), 1) << errors_.join(QLatin1Char('/')).toStdString();
        errors_.clear();
        basCV::open_database(QStringLiteral("test"));
    }
    basCV::sPrefyear = QStringLiteral("2026");
}

TEST_F(StudentPrintingTest, TheFileNameHoldsNoApostropheOrComma)
{
    EXPECT_EQ(documents::emailed_file_name(QStringLiteral("O'Brien"), QStringLiteral("Tāmati, James"),
                                           QStringLiteral("Parents' letter 1/2"), QDate(2026, 3, 4)),
              QStringLiteral("OBrien Tāmati James Parents letter 1-2 04032026.pdf"));
}

TEST_F(StudentPrintingTest, AnAddressThatWouldSayMoreIsRefused)
{
    const struct {
        const char* address;
        bool usable;
    } cases[] = {
        {"tamati@example.nz", true},
        {"  tamati@example.nz ", true},
        {"x@y.nz',attachment='/etc/passwd", false},
        {"x@y.nz\"", false},
        {"x@y.nz,other@y.nz", false},
        {"x @y.nz", false},
        {"x@y.nz?attach=/etc/passwd", false},
        {"x@y.nz&cc=z@y.nz", false},
        {"x=y@y.nz", false},
        {"x@y.nz\nbcc", false},
        {"", false},
        {"   ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documents::usable_address(QString::fromUtf8(c.address)), c.usable) << c.address;
}

// A stand-in for the desktop's mail program, found by xdg-email as the
// handler of "mailto": it writes the arguments it is given to a record,
// each run ended by a line "--end--".
class MailProgramTest : public StudentPrintingTest {
protected:
    void SetUp() override
    {
        StudentPrintingTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
            GTEST_SKIP() << "xdg-email is not installed";
        const QString root = path(QStringLiteral("desktop"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        QDir().mkpath(root + QStringLiteral("/config"));
        QDir().mkpath(root + QStringLiteral("/data/applications"));
        record_ = root + QStringLiteral("/record.txt");
        write(root + QStringLiteral("/bin/thunderbird"),
              "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --end--; } >> \"$CORVALE_RECORD\"\n");
        QFile::setPermissions(root + QStringLiteral("/bin/thunderbird"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write(root + QStringLiteral("/config/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop\n");
        write(root + QStringLiteral("/data/applications/thunderbird.desktop"),
              "[Desktop Entry]\nType=Application\nName=Mail\nExec=thunderbird %u\n"
              "MimeType=x-scheme-handler/mailto;\n");
        set(QByteArrayLiteral("PATH"), (root + QStringLiteral("/bin:")).toUtf8() + qgetenv("PATH"));
        set(QByteArrayLiteral("XDG_CURRENT_DESKTOP"), QByteArrayLiteral("X-Generic"));
        set(QByteArrayLiteral("XDG_CONFIG_HOME"), (root + QStringLiteral("/config")).toUtf8());
        set(QByteArrayLiteral("XDG_DATA_HOME"), (root + QStringLiteral("/data")).toUtf8());
        set(QByteArrayLiteral("XDG_DATA_DIRS"), (root + QStringLiteral("/data")).toUtf8());
        set(QByteArrayLiteral("CORVALE_RECORD"), record_.toUtf8());
        set(QByteArrayLiteral("MAILER"), {});
        shell::set_shell_handler(nullptr);
    }
    void TearDown() override
    {
        // Newest first, so that a variable set twice gets its first value back.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (const auto& [name, value] = *it; value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        StudentPrintingTest::TearDown();
    }
    static void write(const QString& file, const char* text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void set(const QByteArray& name, const QByteArray& value)
    {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name.constData())
                                      ? std::optional<QByteArray>(qgetenv(name.constData()))
                                      : std::nullopt);
        if (value.isEmpty())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
    // The runs recorded so far, each the list of its arguments; waits until
    // at least `least` are there (at most 20 seconds).
    QList<QStringList> runs(int least) const
    {
        QElapsedTimer clock;
        clock.start();
        QList<QStringList> out;
        do {
            out.clear();
            QFile f(record_);
            if (f.open(QIODevice::ReadOnly)) {
                QStringList run;
                for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
                    if (line == QLatin1String("--end--")) {
                        out << run;
                        run.clear();
                    } else {
                        run << line;
                    }
                }
            }
            if (out.size() >= least)
                break;
            QThread::msleep(50);
        } while (clock.elapsed() < 20000);
        return out;
    }

    QString record_;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// The fields of a "-compose" argument as the mail program reads it: name=value
// pairs between commas, a value in single quotes running to the next quote.
// False when a quoted value is followed by anything but a comma.
bool compose_fields(const QString& text, std::vector<std::pair<QString, QString>>& fields)
{
    int i = 0;
    while (i < text.size()) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            return false;
        const QString name = text.mid(i, eq - i);
        QString value;
        if (eq + 1 < text.size() && text[eq + 1] == QLatin1Char('\'')) {
            const int close = text.indexOf(QLatin1Char('\''), eq + 2);
            if (close < 0)
                return false;
            value = text.mid(eq + 2, close - eq - 2);
            i = close + 1;
            if (i < text.size() && text[i] != QLatin1Char(','))
                return false;
        } else {
            const int comma = text.indexOf(QLatin1Char(','), eq + 1);
            i = comma < 0 ? int(text.size()) : comma;
            value = text.mid(eq + 1, i - eq - 1);
        }
        fields.emplace_back(name, value);
        ++i;
    }
    return true;
}

// The crafted address is refused before anything is written or sent; the
// letter of a student with an apostrophe in her name reaches the mail program
// as one whole attachment, to her address only.
TEST_F(MailProgramTest, TheMailProgramGetsOneAddressAndOneWholeAttachment)
{
    QWidget caller;
    print::Document doc;
    doc.StartDoc();
    doc.Text(QStringLiteral("Kia ora\r"));
    doc.EndDoc();
    QDir().mkpath(path(QStringLiteral("Emailed documents")));
    const QString file = path(QStringLiteral("Emailed documents/")) +
                         documents::emailed_file_name(QStringLiteral("O'Brien"), QStringLiteral("Tāmati James"),
                                                      QStringLiteral("Parents' letter"), QDate(2026, 3, 4));

    QString mailErrors;
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    EXPECT_FALSE(documents::email_document(doc, &caller, QStringLiteral("x@y.nz',attachment='/etc/passwd"),
                                           QStringLiteral("admin"), file, mailErrors));
    ASSERT_EQ(ui::script::messages().size(), 1);
    EXPECT_TRUE(ui::script::messages()[0].startsWith(QStringLiteral("The e-mail address \"x@y.nz',attachment='/etc/passwd\" "
                                                                   "cannot be used")))
        << ui::script::messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));

    ui::script::answer(ui::vbOK);   // where the file was saved
    EXPECT_TRUE(documents::email_document(doc, &caller, QStringLiteral("tamati@example.nz"), QStringLiteral("admin"),
                                          file, mailErrors));
    EXPECT_TRUE(mailErrors.isEmpty());
    ASSERT_TRUE(QFileInfo(file).isFile());
    QList<QStringList> got = runs(1);
    QThread::msleep(500);   // time for any other run to be recorded
    got = runs(1);
    ASSERT_EQ(got.size(), 1) << "one mail, for the sound address only";
    ASSERT_EQ(got[0].size(), 2);
    EXPECT_EQ(got[0][0], QStringLiteral("-compose"));
    std::vector<std::pair<QString, QString>> fields;
    ASSERT_TRUE(compose_fields(got[0][1], fields)) << got[0][1].toStdString();
    QStringList attachments, recipients;
    for (const auto& [name, value] : fields) {
        if (name == QLatin1String("attachment"))
            attachments << value;
        if (name == QLatin1String("to"))
            recipients << value;
    }
    EXPECT_EQ(attachments, QStringList{file}) << got[0][1].toStdString();
    ASSERT_EQ(recipients.size(), 1);
    EXPECT_EQ(recipients[0].split(QLatin1Char(','), Qt::SkipEmptyParts), QStringList{QStringLiteral("tamati@example.nz")});
}

// A school whose program folder is named with an apostrophe or a comma: the
// mail program is handed the PDF whole (one attachment, as the mail
// program's comma-divided list reads it, holding the saved document), or,
// when no path it can take is to be had, the user is told where the PDF is
// and no mail is opened.
TEST_F(MailProgramTest, AnAttachmentFromAFolderWithAnApostropheOrACommaArrivesWhole)
{
    struct Case {
        const char* folder;      // the program folder
        const char* temporary;   // the temporary location
        bool sent;
    };
    const Case cases[] = {
        {"St Mary's College", "tmp", true},
        {"Smith, Jones College", "tmp", true},
        {"St Mary's College", "Bob's tmp", false},
    };
    print::Document doc;
    doc.StartDoc();
    doc.Text(QStringLiteral("Kia ora\r"));
    doc.EndDoc();
    QWidget caller;
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " / " + c.temporary);
        const QString folder = path(QString::fromUtf8(c.folder));
        const QString temporary = path(QString::fromUtf8(c.temporary));
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(temporary));
        set(QByteArrayLiteral("TMPDIR"), temporary.toUtf8());
        shell::set_program_folder(folder);
        const QString emailed = documents::emailed_documents_folder();
        ASSERT_FALSE(emailed.isEmpty());
        const QString file = emailed + QLatin1Char('/') +
                             documents::emailed_file_name(QStringLiteral("O'Brien"), QStringLiteral("Tāmati James"),
                                                          QStringLiteral("Parents' letter"), QDate(2026, 3, 4));
        QString mailErrors;
        ui::script::clear_shown();
        ui::script::answer(ui::vbOK);
        EXPECT_TRUE(documents::email_document(doc, &caller, QStringLiteral("tamati@example.nz"),
                                              QStringLiteral("admin"), file, mailErrors));
        EXPECT_TRUE(mailErrors.isEmpty());
        ASSERT_TRUE(QFileInfo(file).isFile());
        ASSERT_EQ(ui::script::messages().size(), 1);
        EXPECT_TRUE(ui::script::messages()[0].contains(QDir::toNativeSeparators(file)));
        if (!c.sent) {
            EXPECT_TRUE(ui::script::messages()[0].contains(QStringLiteral("no e-mail has been opened")))
                << ui::script::messages()[0].toStdString();
            QThread::msleep(500);   // time for a mail that should not come
            EXPECT_EQ(runs(sent).size(), sent) << "no mail";
            continue;
        }
        ++sent;
        const QList<QStringList> got = runs(sent);
        ASSERT_EQ(got.size(), sent);
        ASSERT_EQ(got.back().size(), 2);
        std::vector<std::pair<QString, QString>> fields;
        ASSERT_TRUE(compose_fields(got.back()[1], fields)) << got.back()[1].toStdString();
        QStringList attachments;
        for (const auto& [name, value] : fields)
            if (name == QLatin1String("attachment"))
                attachments += value.split(QLatin1Char(','));
        ASSERT_EQ(attachments.size(), 1) << got.back()[1].toStdString();
        QFile handed(attachments[0]), saved(file);
        ASSERT_TRUE(handed.open(QIODevice::ReadOnly)) << attachments[0].toStdString();
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(handed.readAll(), saved.readAll());
    }
}

}  // namespace
