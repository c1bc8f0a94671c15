/*
 * Turns a caught exception into a report, shows it to the user and adds it to the log.
 * describe_current() reads the exception in flight, report() counts it and either shows it at once
 * or hands it to ui::MessagesAfter, and show() tells the observer, puts up the dialog and only
 * then logs. The count, the observer and the list of logs already complained of are function
 * statics that last for the whole run.
 */
#include "platform/errors/errors.h"

#include "platform/db/db.h"
#include "platform/shell/shared_files.h"
#include "platform/shell/shell.h"
#include "platform/ui/activation.h"
#include "platform/ui/progress.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextStream>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace errors {

namespace {
unsigned long long& made()
{
    static unsigned long long n = 0;
    return n;
}

std::function<void(const Report&)>& observer()
{
    static std::function<void(const Report&)> o;
    return o;
}

QString dialog_text(const Report& r)
{
    // The description goes in last, so that a "%1" inside it is not taken for a place marker.
    return QStringLiteral("An error has occurred in Corvale.\r\rModule: %1\rProcedure: %2\rError number: %3\r"
                          "Description: %4")
        .arg(r.module, r.procedure)
        .arg(r.number)
        .arg(r.description);
}

// Tells the user, once in a run for each log, that an error could not be
// added to it; the line itself goes to the standard error output.
void tell_unlogged(const QString& line, const QString& why)
{
    std::fprintf(stderr, "Corvale: not in %s (%s): %s", QFile::encodeName(log_path()).constData(),
                 why.toLocal8Bit().constData(), line.toUtf8().constData());
    static QStringList told;
    if (told.contains(log_path()))
        return;
    // Noted before the message goes up, so that another failure while it is open only reaches the
    // standard error output.
    told << log_path();
    ui::MsgBox(QStringLiteral("The error could not be written to the log '%1' (%2).").arg(log_path(), why) +
                   QLatin1Char('\r') +
                   QStringLiteral("Errors met from now on may not be logged either: please tell the school's IT person."),
               ui::vbExclamation);
}

void append_log(const Report& r, const QString& comment)
{
    // Tabs part the fields; a line feed in the description or the typed comment would split the
    // record, so it becomes a blank.
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\t' +
                         r.module + u'\t' + r.procedure + u'\t' + QString::number(r.number) + u'\t' +
                         QString(r.description).replace(QLatin1Char('\n'), QLatin1Char(' ')) + u'\t' +
                         QString(comment).replace(QLatin1Char('\n'), QLatin1Char(' ')) + u'\n';
    // Every member of staff appends to the one log, whoever made it.
    const int fd = shell::open_shared_file(log_path(), O_WRONLY | O_APPEND, shell::shared_model(),
                                           shell::Holds::ProgramNotes);
    if (fd < 0) {
        tell_unlogged(line, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // One write, so that lines of copies appending at once never mix.
    const QByteArray bytes = line.toUtf8();
    const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    // Kept at once, because close() may overwrite errno.
    const int err = errno;
    ::close(fd);
    // A short count means that only part of the line was stored; -1 means that the write itself
    // failed, and only then does err hold the reason.
    if (written != bytes.size())
        tell_unlogged(line, written < 0 ? QString::fromLocal8Bit(std::strerror(err)) : QStringLiteral("the disk is full"));
}
}  // namespace

QString log_path() { return shell::program_file(QStringLiteral("errors.log")); }

unsigned long long reports_made() { return made(); }

void set_observer(std::function<void(const Report&)> o) { observer() = std::move(o); }

Report describe_current(const char* module, const char* procedure)
{
    Report r;
    r.module = QString::fromUtf8(module);
    r.procedure = QString::fromUtf8(procedure);
    try {
        // Rethrown so that the handlers below can sort it by type. With no exception in flight
        // this would end the program through std::terminate.
        throw;
    } catch (const db::Error& e) {
        r.number = e.number();
        r.description = e.description();
        r.source = e.source();
    } catch (const std::exception& e) {
        r.number = 5;   // invalid procedure call or argument
        r.description = QString::fromUtf8(e.what());
    } catch (...) {
        r.number = 5;
        r.description = QStringLiteral("Unknown error");
    }
    return r;
}

namespace {
void show(const Report& r);
}

void report(const Report& r)
{
    ++made();
    if (ui::MessagesAfter::active()) {
        // The report is captured by copy: the caller's may be a temporary, as in guard(), and gone
        // when this runs.
        ui::MessagesAfter::later([r] { show(r); });
        return;
    }
    show(r);
}

namespace {
void show(const Report& r)
{
    if (observer())
        observer()(r);
    QString comment;
    // Widgets need a QApplication; without one, or under a script, the comment stays empty.
    if (ui::script::active() || !QApplication::instance()) {
        ui::MsgBox(dialog_text(r), ui::vbCritical, QStringLiteral("Corvale error"));
    } else {
        const ui::DialogOnScreen onScreen;
        QDialog dlg(ui::dialog_parent());
        dlg.setWindowTitle(QStringLiteral("Corvale error"));
        ui::set_transient(&dlg);
        auto* lay = new QVBoxLayout(&dlg);
        auto* text = new QLabel(QString(dialog_text(r)).replace(QLatin1Char('\r'), QLatin1Char('\n')), &dlg);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lay->addWidget(text);
        lay->addWidget(new QLabel(QStringLiteral("What were you doing when the error occurred?"), &dlg));
        auto* box = new QPlainTextEdit(&dlg);
        lay->addWidget(box);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        lay->addWidget(buttons);
        dlg.exec();
        comment = box->toPlainText();
    }
    // Logged after the dialog closes, since the comment is known only then; the time in the log is
    // therefore that of closing.
    append_log(r, comment);
}
}  // namespace

}  // namespace errors
