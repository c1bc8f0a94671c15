// A student's document without the window: a composition that reports an
// error is no composition, and the e-mailed PDF reaches the desktop's mail
// program as one attachment for one address.
#include "documents/student_printing.h"

#include "designed_fixture.h"
#include "documents/basPrints_tec.h"
#include "documents/designed_document.h"
#include "platform/shell/shell.h"
#include "support/other_account.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <functional>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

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
    // at least `least` are there (at most two minutes, for a machine however
    // busy: the wait ends as soon as they are).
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
        } while (clock.elapsed() < 120000);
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

// The text of a PDF as poppler reads it, its lines simplified.
QString pdf_text(const QString& pdf)
{
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    t.waitForFinished(30000);
    return QString::fromUtf8(t.readAllStandardOutput()).simplified();
}

constexpr uid_t kNobody = 65534;

// Another member of staff e-mailed a document of the same name that day:
// theirs is kept, and this one is saved beside it under a name of its own,
// the file the user is told of and the mail program is handed, with the
// document's own name as the mail's subject.
TEST_F(MailProgramTest, AnotherAccountsDocumentOfTheSameNameIsKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file is given to another account only by root";
    print::Document doc;
    doc.StartDoc();
    doc.Text(QStringLiteral("Kia ora\r"));
    doc.EndDoc();
    const QString folder = documents::emailed_documents_folder();
    ASSERT_FALSE(folder.isEmpty());
    const QString name =
        documents::emailed_file_name(QStringLiteral("Ngata"), QStringLiteral("Hēmi"), QStringLiteral("Work plan"),
                                     QDate(2026, 3, 4));
    const QString theirs = folder + QLatin1Char('/') + name;
    {
        QFile f(theirs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 theirs");
    }
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0644), 0);

    QWidget caller;
    QString mailErrors;
    ui::script::clear_shown();
    ui::script::answer(ui::vbOK);
    EXPECT_TRUE(documents::email_document(doc, &caller, QStringLiteral("hemi@example.nz"), QStringLiteral("admin"),
                                          theirs, mailErrors));
    const QString mine = folder + QStringLiteral("/Ngata Hēmi Work plan 04032026 (2).pdf");
    QFile kept(theirs);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArrayLiteral("%PDF-1.4 theirs"));
    EXPECT_EQ(pdf_text(mine).toStdString(), "Kia ora");
    ASSERT_EQ(ui::script::messages().size(), 1);
    EXPECT_TRUE(ui::script::messages()[0].contains(QDir::toNativeSeparators(mine)))
        << ui::script::messages()[0].toStdString();
    const QList<QStringList> got = runs(1);
    ASSERT_EQ(got.size(), 1);
    ASSERT_EQ(got[0].size(), 2);
    std::vector<std::pair<QString, QString>> fields;
    ASSERT_TRUE(compose_fields(got[0][1], fields)) << got[0][1].toStdString();
    QStringList attachments, subjects;
    for (const auto& [field, value] : fields) {
        if (field == QLatin1String("attachment"))
            attachments << value;
        if (field == QLatin1String("subject"))
            subjects << QUrl::fromPercentEncoding(value.toUtf8());
    }
    EXPECT_EQ(attachments.join(QLatin1Char('|')).toStdString(), mine.toStdString());
    EXPECT_EQ(subjects.join(QLatin1Char('|')).toStdString(), name.toStdString());
}

// The copies of documents mailed from a folder the mail program cannot be
// handed: each account's lie in a folder of its own in the temporary
// location, which is shared by every account as /tmp is, and old ones go.
class MailCopiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shared_.isValid());
        // Reachable by every account, as the school's folder and /tmp are.
        ASSERT_EQ(::chmod(QFile::encodeName(shared_.path()).constData(), 0755), 0);
        temporary_ = shared_.filePath(QStringLiteral("tmp"));
        school_ = shared_.filePath(QStringLiteral("St Mary's College"));
        ASSERT_TRUE(QDir().mkpath(temporary_) && QDir().mkpath(school_));
        ASSERT_EQ(::chmod(QFile::encodeName(temporary_).constData(), 01777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(school_).constData(), 0755), 0);
        hadTmpdir_ = qEnvironmentVariableIsSet("TMPDIR");
        oldTmpdir_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary_));
    }
    void TearDown() override
    {
        if (hadTmpdir_)
            qputenv("TMPDIR", oldTmpdir_);
        else
            qunsetenv("TMPDIR");
    }
    // The folder of the account's copies.
    QString copies_of(uid_t account) const
    {
        return temporary_ + QStringLiteral("/Corvale emailed documents %1").arg(qulonglong(account));
    }
    // A PDF saved in the school's folder (or another), readable by every
    // account.
    QString saved(const QString& name, const QString& folder = QString()) const
    {
        const QByteArray text = QByteArrayLiteral("%PDF-1.4 kia ora");
        const QString file = (folder.isEmpty() ? school_ : folder) + QLatin1Char('/') + name;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return {};
        f.close();
        ::chmod(QFile::encodeName(file).constData(), 0644);
        return file;
    }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    // Owner and mode of the entry itself (a link is not followed).
    static std::pair<uid_t, mode_t> owner_and_mode(const QString& file)
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
            return {uid_t(-1), mode_t(0)};
        return {st.st_uid, st.st_mode & 07777};
    }
    static void age(const QString& file, int seconds)
    {
        const struct timeval then[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(file).constData(), then), 0);
    }

    QTemporaryDir shared_;
    QString temporary_, school_;
    bool hadTmpdir_ = false;
    QByteArray oldTmpdir_;
};

// One account's copy is its alone (folder 0700, file 0600); a second
// account mailing the same document gets a copy of its own, and the first
// account's is left as it was.
TEST_F(MailCopiesTest, EachAccountsCopyIsItsOwn)
{
    const QString file = saved(QStringLiteral("OBrien Tamati letter 04032026.pdf"));
    ASSERT_FALSE(file.isEmpty());
    const QString copy = documents::mail_attachment(file);
    const uid_t me = ::geteuid();
    EXPECT_EQ(copy.toStdString(),
              (copies_of(me) + QStringLiteral("/OBrien Tamati letter 04032026.pdf")).toStdString());
    EXPECT_EQ(owner_and_mode(copies_of(me)), std::make_pair(me, mode_t(0700)));
    EXPECT_EQ(owner_and_mode(copy), std::make_pair(me, mode_t(0600)));
    EXPECT_EQ(read(copy), QByteArrayLiteral("%PDF-1.4 kia ora"));

    if (me != 0)
        GTEST_SKIP() << "another account can be taken only by root";
    QProcess other;
    other.setChildProcessModifier([] {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
    });
    other.start(QStringLiteral(CORVALE_YEAR_WRITER), {QStringLiteral("mail-copy"), file});
    ASSERT_TRUE(other.waitForFinished(60000));
    const QString theirs = QString::fromUtf8(other.readAllStandardOutput()).trimmed();
    ASSERT_EQ(theirs.toStdString(),
              (copies_of(kNobody) + QStringLiteral("/OBrien Tamati letter 04032026.pdf")).toStdString())
        << other.readAllStandardError().toStdString();
    EXPECT_EQ(owner_and_mode(copies_of(kNobody)), std::make_pair(kNobody, mode_t(0700)));
    EXPECT_EQ(owner_and_mode(theirs), std::make_pair(kNobody, mode_t(0600)));
    EXPECT_EQ(read(theirs), QByteArrayLiteral("%PDF-1.4 kia ora"));
    EXPECT_EQ(owner_and_mode(copy), std::make_pair(me, mode_t(0600)));
    EXPECT_EQ(read(copy), QByteArrayLiteral("%PDF-1.4 kia ora"));
}

// The next e-mail, whether it needs a copy or not, removes the account's
// copies older than a day, in its folder and in the folder every account
// shared before; a younger copy, which a mail program may still be reading,
// stays.
TEST_F(MailCopiesTest, CopiesOlderThanADayGoAtTheNextEmail)
{
    const QString shared = temporary_ + QStringLiteral("/Corvale emailed documents");
    ASSERT_TRUE(QDir().mkdir(shared));
    ::chmod(QFile::encodeName(shared).constData(), 0755);
    const QString plain = shared_.filePath(QStringLiteral("Plain College"));
    ASSERT_TRUE(QDir().mkdir(plain));
    const struct {
        const char* what;
        QString folder;   // where the next e-mail's document is saved
        bool copied;
    } cases[] = {{"the next e-mail needs a copy", school_, true}, {"the next needs none", plain, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString old = documents::mail_attachment(saved(QStringLiteral("Old.pdf")));
        const QString young = documents::mail_attachment(saved(QStringLiteral("Young.pdf")));
        ASSERT_FALSE(old.isEmpty());
        ASSERT_FALSE(young.isEmpty());
        age(old, 25 * 60 * 60);
        age(young, 23 * 60 * 60);
        QFile::remove(shared + QStringLiteral("/Left.pdf"));
        QFile::remove(shared + QStringLiteral("/Lately.pdf"));
        ASSERT_TRUE(QFile::copy(old, shared + QStringLiteral("/Left.pdf")));
        ASSERT_TRUE(QFile::copy(old, shared + QStringLiteral("/Lately.pdf")));
        age(shared + QStringLiteral("/Left.pdf"), 3 * 24 * 60 * 60);
        age(shared + QStringLiteral("/Lately.pdf"), 60 * 60);

        const QString next = saved(QStringLiteral("Ngata letter.pdf"), c.folder);
        const QString handed = documents::mail_attachment(next);
        EXPECT_EQ(handed.toStdString(),
                  (c.copied ? copies_of(::geteuid()) + QStringLiteral("/Ngata letter.pdf") : next).toStdString());
        EXPECT_FALSE(QFileInfo::exists(old));
        EXPECT_EQ(read(young), QByteArrayLiteral("%PDF-1.4 kia ora"));
        EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/Left.pdf")));
        EXPECT_TRUE(QFileInfo::exists(shared + QStringLiteral("/Lately.pdf")));
    }
}

// A folder of the account's folder's name made beforehand that is not the
// account's alone is not used: no copy is made there or through it, and the
// user is told the document could not be handed to the mail program.
TEST_F(MailCopiesTest, AFolderMadeBeforehandThatIsNotTheAccountsAloneIsNotUsed)
{
    const QString file = saved(QStringLiteral("OBrien letter.pdf"));
    const QString folder = copies_of(::geteuid());
    const QString elsewhere = shared_.filePath(QStringLiteral("elsewhere"));
    const struct {
        const char* what;
        bool needsRoot;
        std::function<bool()> make;
        QString looked;   // the folder that must stay empty
    } cases[] = {
        {"another account's", true,
         [&] {
             return QDir().mkdir(folder) && ::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0 &&
                    ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
         },
         folder},
        {"a symbolic link", false,
         [&] {
             return QDir().mkdir(elsewhere) && ::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0 &&
                    QFile::link(elsewhere, folder);
         },
         elsewhere},
        {"open to every account", false,
         [&] { return QDir().mkdir(folder) && ::chmod(QFile::encodeName(folder).constData(), 0777) == 0; }, folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        ASSERT_TRUE(c.make());
        const auto before = owner_and_mode(folder);
        EXPECT_EQ(documents::mail_attachment(file).toStdString(), "");
        EXPECT_EQ(QDir(c.looked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_EQ(owner_and_mode(folder), before) << "the folder is left as it was";
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        QDir(elsewhere).removeRecursively();
    }
}

// Two members of staff e-mail a document of the same name on the same day
// from a program folder of the staff group. The first's e-mail makes the
// "Emailed documents" folder, shared as the program folder is; the
// second's document is written beside the first's under a name of its
// own, and the first's is kept. Each one's next e-mail of it replaces that
// account's own.
TEST(EmailedDocumentsTest, EachAccountsDocumentOfTheSameNameIsKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other accounts can be taken only by root";
    constexpr uid_t kFirst = 61001, kSecond = 61002;
    constexpr gid_t kStaff = 61000;
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString program = dir.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkdir(program));
    ASSERT_EQ(::chown(QFile::encodeName(program).constData(), 0, kStaff), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 01770), 0);
    const QString folder = program + QStringLiteral("/Emailed documents");
    const QString name = QStringLiteral("Ngata Hēmi Work plan 04032026.pdf");
    const QString numbered = QStringLiteral("Ngata Hēmi Work plan 04032026 (2).pdf");
    const struct {
        uid_t account;
        const char* text;
        QString written;
    } emails[] = {
        {kFirst, "From the first", name},
        {kSecond, "From the second", numbered},
        {kSecond, "From the second again", numbered},
        {kFirst, "From the first again", name},
    };
    for (const auto& e : emails) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(testing_support::run_as(e.account, {kStaff}, QStringLiteral(CORVALE_YEAR_WRITER),
                                          {QStringLiteral("email-pdf"), program, name, QString::fromUtf8(e.text)})
                      .toStdString(),
                  (folder + QLatin1Char('/') + e.written).toStdString());
        EXPECT_EQ(pdf_text(folder + QLatin1Char('/') + e.written).toStdString(), e.text);
    }
    EXPECT_EQ(pdf_text(folder + QLatin1Char('/') + name).toStdString(), "From the first again");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char('|')).toStdString(),
              (numbered + QLatin1Char('|') + name).toStdString());
    struct stat shared {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &shared), 0);
    EXPECT_EQ(shared.st_gid, kStaff);
    EXPECT_EQ(shared.st_mode & 07777, 01770u);
}

}  // namespace
