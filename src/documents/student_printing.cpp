#include "documents/student_printing.h"

#include "documents/basPrints.h"
#include "documents/basPrints_tec.h"
#include "platform/errors/errors.h"
#include "platform/shell/shared_files.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "shell/sclsExecute.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace documents {

QString tec_form_of(const QString& chooserTitle)
{
    if (chooserTitle == QStringLiteral("Corvale Student Enrolment Form (TEC)"))
        return QStringLiteral("Corvale Enrolment");
    if (chooserTitle == QStringLiteral("Corvale Student Amendment Form (TEC)"))
        return QStringLiteral("Corvale Amend");
    if (chooserTitle == QStringLiteral("Corvale Student Withdrawal Form (TEC)"))
        return QStringLiteral("Corvale Withdrawal");
    if (chooserTitle == QStringLiteral("Corvale Standards Results Form (TEC)"))
        return QStringLiteral("Corvale Unit Results");
    return {};
}

bool is_summary(const QString& title)
{
    return title == QStringLiteral("Personal summary") || title == QStringLiteral("Costs summary") ||
           title == QStringLiteral("Achievements summary (with headings)") ||
           title == QStringLiteral("Achievements summary (no headings)");
}

void setup_vsp1(print::Document& vsp)
{
    vsp.Clear();
    vsp.ResetState();
    vsp.setPreview(true);
    vsp.setMarginLeft(900);
    vsp.setMarginRight(900);
    vsp.setHdrFontName(QStringLiteral("Arial"));
    vsp.setHdrFontSize(10);
    vsp.setFontBold(false);
}

bool compose_summary(print::Document& vsp, const QString& title, qint64 student)
{
    if (!is_summary(title))
        return false;
    setup_vsp1(vsp);
    bool started = false;
    bool studentStarted = false;
    // The summaries report their own failures and return.
    const errors::Watch failures;
    const bool ran = errors::guard("frmCVStudents", "cmdPrint_Click", [&] {
        if (title == QStringLiteral("Personal summary"))
            basPrints::print_iSummary(student, vsp, started, 0, studentStarted);
        else if (title == QStringLiteral("Costs summary"))
            basPrints::print_iCosts(student, vsp, started, 0, studentStarted);
        else
            basPrints::print_iAchievements(student, vsp, started, 0, studentStarted,
                                           title == QStringLiteral("Achievements summary (with headings)"));
        vsp.setTitle(title);
    });
    return ran && !failures.reported();
}

bool compose_tec_form(print::Document& vsp, const QString& sTitle, int x, const TecFormFor& in)
{
    const bool results = sTitle == QStringLiteral("Corvale Unit Results");
    if (!results && sTitle != QStringLiteral("Corvale Enrolment") && sTitle != QStringLiteral("Corvale Amend") &&
        sTitle != QStringLiteral("Corvale Withdrawal"))
        return false;
    qint64 p = in.placement;
    if (results) {
        if (in.placement > 0) {
            if (ui::MsgBox(QStringLiteral("Include just standards for THIS placement (Yes) or ALL standards (No)"),
                           ui::vbYesNo) != ui::vbYes)
                p = 0;
        } else {
            ui::MsgBox(QStringLiteral("No placement selected - ALL standards will be included"));
        }
    } else if (in.placement <= 0) {
        ui::MsgBox(kNoPlacement);
        return false;
    }

    vsp.Clear();
    vsp.ResetState();
    vsp.setPreview(true);
    vsp.setPaperSize(print::kA4Width, print::kA4Height);
    vsp.setOrientation(print::orPortrait);
    vsp.setMarginTop(400);
    vsp.setMarginBottom(400);
    vsp.setMarginLeft(400);
    vsp.setMarginRight(400);
    vsp.StartDoc();
    vsp.setTitle(sTitle);
    vsp.setHeader(QString());
    vsp.setFooter(QString());
    // The forms report their own failures and return.
    const errors::Watch failures;
    const bool ran = errors::guard("frmCVStudents", "Generate_predesigned_doc", [&] {
        const qint32 y = qint32(vsp.CurrentY());
        if (sTitle == QStringLiteral("Corvale Enrolment"))
            basPrints::print_Corvale_Enrolment(in.student, vsp, y, in.placement, in.pic1, in.pic2, in.placementTitle);
        else if (sTitle == QStringLiteral("Corvale Amend"))
            basPrints::print_Corvale_Amend(in.student, vsp, y, in.placement, in.pic1, in.pic2);
        else if (sTitle == QStringLiteral("Corvale Withdrawal"))
            basPrints::print_Corvale_Withdrawal(in.student, vsp, y, in.placement, in.pic1, in.pic2);
        else
            basPrints::print_Unit_Results(in.student, vsp, y, p, in.pic1, in.pic2, x, in.placementTitle);
    });
    return ran && !failures.reported();
}

namespace {

// "/", "\" and control characters would break the name into folders or
// make it no name at all. An apostrophe or a comma would end the attachment
// early where the desktop hands it to the mail program as attachment='...'.
QString safe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\'') || c == QLatin1Char(','))
            continue;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            out += QLatin1Char('-');
        else
            out += c;
    }
    return out;
}

}  // namespace

QString emailed_file_name(const QString& familyName, const QString& firstNames, const QString& title,
                          const QDate& today)
{
    QString name = safe(familyName);
    if (!firstNames.isEmpty())
        name += QLatin1Char(' ') + safe(firstNames);
    return name + QLatin1Char(' ') + safe(title) + QLatin1Char(' ') + today.toString(QStringLiteral("ddMMyyyy")) +
           QStringLiteral(".pdf");
}

QString emailed_documents_folder(QString* error)
{
    const QString name = QStringLiteral("Emailed documents");
    const QString folder = shell::program_file(name);
    if (QFileInfo(folder).isDir())
        return folder;
    if (!shell::make_program_subfolder(folder) || !QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) +
                     QStringLiteral(" could not be made.");
        return {};
    }
    return folder;
}

QString emailed_notice(const QString& path)
{
    const QChar cr = QLatin1Char('\r');
    return QStringLiteral("Some computers have security systems in place which prevent this process from occuring "
                          "correctly.") +
           cr + QStringLiteral("Never-the-less, the document has been saved as a .pdf file and has been saved in the "
                               "following location") +
           cr + cr + QDir::toNativeSeparators(path) + cr + cr +
           QStringLiteral("You will find it there, from whence you can attach it to an email.");
}

bool usable_address(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return false;
    for (const QChar c : a)
        if (c.isSpace() || c.category() == QChar::Other_Control || QStringLiteral("'\"`,?&=").contains(c))
            return false;
    return true;
}

namespace {

// Whether the mail program is handed a path whole: the desktop's hand-over
// to a mail program puts the attachment between single quotes, in a list
// that commas divide.
bool hands_over_whole(const QString& path)
{
    return !path.contains(QLatin1Char('\'')) && !path.contains(QLatin1Char(','));
}

// This account's folder of e-mailed copies.
QString mail_copies_folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .filePath(QStringLiteral("Corvale emailed documents %1").arg(qulonglong(::geteuid())));
}

// Copies older than this are gone by the next e-mail: long enough for a
// mail program to have read the attachment it was handed.
constexpr time_t kCopyLifetime = 24 * 60 * 60;

// The temporary folder the copies lay in before each account had its own;
// the copies this account left there go as its own folder's do.
QString shared_copies_folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .filePath(QStringLiteral("Corvale emailed documents"));
}

// An open folder, closed when it goes out of scope.
struct FolderHandle {
    int fd = -1;
    explicit FolderHandle(int d) : fd(d) {}
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The folder at path opened as it is, never through a symbolic link; -1 when
// it is no folder.
int open_folder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes this account's files in the open folder last changed longer ago
// than a copy lives.
void remove_old_copies(int folder)
{
    const int listed = ::dup(folder);
    if (listed < 0)
        return;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return;
    }
    const time_t oldest = ::time(nullptr) - kCopyLifetime;
    std::vector<std::string> old;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && st.st_mtime < oldest)
            old.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : old)
        ::unlinkat(folder, name.c_str(), 0);
}

// This account's folder of copies, opened, made when missing; -1 when a
// folder of its name is not a folder of this account's that it alone can
// reach (another account's, a symbolic link, open to others).
int open_copies_folder()
{
    const QString path = mail_copies_folder();
    const bool made = ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
    const int fd = open_folder(path);
    if (fd < 0)
        return -1;
    struct stat st {};
    bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // A folder made just now is given its mode whatever the umask took from it.
    if (own && made && ::fchmod(fd, 0700) == 0)
        st.st_mode = (st.st_mode & ~mode_t(07777)) | 0700;
    own = own && (st.st_mode & 07777) == 0700;
    if (!own) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes a copy of the file at from as name in the open folder, readable by
// this account alone, replacing an earlier copy of that name.
bool write_copy(int folder, const QString& from, const QByteArray& name)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    ::unlinkat(folder, name.constData(), 0);
    const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    QFile out;
    bool written = ::fchmod(fd, 0600) == 0 && out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    if (!written) {
        ::close(fd);
    } else {
        while (written && !in.atEnd()) {
            const QByteArray block = in.read(1 << 16);
            written = !block.isEmpty() && out.write(block) == block.size();
        }
        written = written && in.error() == QFileDevice::NoError && out.flush();
        out.close();
    }
    if (!written)
        ::unlinkat(folder, name.constData(), 0);
    return written;
}

}  // namespace

QString mail_attachment(const QString& path)
{
    for (const QString& f : {shared_copies_folder(), mail_copies_folder()}) {
        const FolderHandle old(open_folder(f));
        if (old.fd >= 0)
            remove_old_copies(old.fd);
    }
    if (hands_over_whole(path))
        return path;
    const QString name = QFileInfo(path).fileName();
    const QString copy = QDir(mail_copies_folder()).filePath(name);
    if (!hands_over_whole(copy))
        return {};
    const FolderHandle folder(open_copies_folder());
    if (folder.fd < 0 || !write_copy(folder.fd, path, QFile::encodeName(name)))
        return {};
    return copy;
}

namespace {

// The name an e-mailed document is written under, and whether it was made
// empty just now to keep it (removed again when the document cannot be
// written).
struct EmailedName {
    QString path;
    bool made = false;
};

// path itself, unless the file there is another account's (another member
// of staff e-mailed a document of that name that day), which is never
// replaced: then the first of "name (2).pdf", "name (3).pdf", ... that is
// free or this account's own. A free name is made at once, so that two
// accounts saving at the same moment never take the same one.
EmailedName emailed_name(const QString& path)
{
    const QFileInfo info(path);
    QString model;
    int n = 1;
    for (int looks = 0; looks < 200; ++looks) {
        const QString name = n == 1 ? path
                                    : info.dir().filePath(QStringLiteral("%1 (%2).%3")
                                                              .arg(info.completeBaseName())
                                                              .arg(n)
                                                              .arg(info.suffix()));
        const QByteArray encoded = QFile::encodeName(name);
        struct stat st {};
        if (::lstat(encoded.constData(), &st) == 0) {
            if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
                return {name, false};
            ++n;
            continue;
        }
        // Made as every file of the program folder is: the document itself
        // stays this account's, whom nobody else's e-mail replaces.
        if (model.isEmpty())
            model = shell::shared_model();
        struct stat shared {};
        if (::stat(QFile::encodeName(model).constData(), &shared) == 0 &&
            shell::make_shared_file(name, shared, shell::Holds::YearData))
            return {name, true};
        // Made by another account meanwhile: looked at again. A folder that
        // takes no file is told by the save.
        if (errno != EEXIST)
            break;
    }
    return {path, false};
}

}  // namespace

QString save_emailed_pdf(const print::Document& vsp, const QString& path, QString* why)
{
    const EmailedName name = emailed_name(path);
    if (print::save_pdf(vsp, name.path, why))
        return name.path;
    if (name.made)
        QFile::remove(name.path);
    return {};
}

QString unattached_notice(const QString& path)
{
    const QChar cr = QLatin1Char('\r');
    return QStringLiteral("The document has been saved as a .pdf file in the following location") + cr + cr +
           QDir::toNativeSeparators(path) + cr + cr +
           QStringLiteral("It could not be handed to your e-mail program, so no e-mail has been opened. "
                          "Please attach the file to an e-mail from there.");
}

bool email_document(const print::Document& vsp, QWidget* caller, const QString& address, const QString& who,
                    const QString& path, QString& mailErrors)
{
    if (!usable_address(address)) {
        ui::MsgBox(QStringLiteral("The e-mail address \"") + address.trimmed() +
                   QStringLiteral("\" cannot be used: an address may not hold quotes, commas, blanks, \"?\", \"&\" "
                                  "or \"=\".") +
                   QLatin1Char('\r') + QStringLiteral("The document was not saved or sent."));
        return false;
    }
    QString why;
    const QString saved = save_emailed_pdf(vsp, path, &why);
    if (saved.isEmpty()) {
        ui::MsgBox(QStringLiteral("The document could not be saved as ") + QDir::toNativeSeparators(path) +
                   QLatin1Char('\r') + why);
        return false;
    }
    const QString attachment = mail_attachment(saved);
    if (attachment.isEmpty()) {
        ui::MsgBox(unattached_notice(saved));
        return true;
    }
    ui::MsgBox(emailed_notice(saved));
    sclsExecute mail;
    try {
        mail.Calling_Form = caller;
        mail.Address = address.trimmed();
        mail.Who = who;
        mail.Body = QString();
        mail.Subject = QFileInfo(path).fileName();
        mail.Attach = QDir::toNativeSeparators(attachment);
    } catch (...) {
        mailErrors += QStringLiteral("An emailing error occurred ");
    }
    try {
        mail.Send_Mail();
    } catch (...) {
        mailErrors += QStringLiteral("An emailing error occurred ");
    }
    return true;
}

}  // namespace documents
