#include "shell/sclsExecute.h"

#include "platform/errors/errors.h"
#include "platform/shell/shell.h"

#include <QDesktopServices>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The desktop's own mail dispatcher: "mailto:" addresses that reach the
// desktop go to xdg-email where it is installed, since it also hands an
// attachment to mail programs that ignore one inside a "mailto:" address;
// elsewhere the platform opens them as any other address.
class MailDesktop : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void open(const QUrl& url)
    {
        const QString xdgEmail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (!xdgEmail.isEmpty() &&
            QProcess::startDetached(xdgEmail, {QStringLiteral("--utf8"), QString::fromLatin1(url.toEncoded())}))
            return;
        // Within a handler Qt passes the address on to the platform.
        QDesktopServices::openUrl(url);
    }
};

void register_mail_desktop()
{
    static MailDesktop* desktop = [] {
        auto* d = new MailDesktop;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), d, "open");
        return d;
    }();
    (void)desktop;
}

QString encoded(const QString& value, const QByteArray& keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, keep));
}

}  // namespace

QString sclsExecute::mail_text() const
{
    QString text = QStringLiteral("mailto:") + Address + QStringLiteral("?subject=") + Subject;
    if (!Body.isEmpty())
        text += QStringLiteral("&body=") + Body;
    if (!Attach.isEmpty())
        text += QStringLiteral("&Attach=") + QLatin1Char('"') + Attach + QLatin1Char('"');
    return text;
}

QString sclsExecute::mail_url() const
{
    // The double quotes that keep a path with blanks together in the text are
    // not needed once the blanks are encoded; the desktop's mail tools know
    // the attachment as "attach".
    QString url = QStringLiteral("mailto:") + encoded(Address, "@") + QStringLiteral("?subject=") + encoded(Subject);
    if (!Body.isEmpty())
        url += QStringLiteral("&body=") + encoded(Body);
    if (!Attach.isEmpty())
        url += QStringLiteral("&attach=") + encoded(Attach, "/");
    return url;
}

void sclsExecute::Send_Mail()
{
    errors::guard("sclsExecute", "Send_Mail", [&] {
        if (!Calling_Form)
            throw std::runtime_error("Object variable or With block variable not set: no calling window.");
        register_mail_desktop();
        shell_execute(mail_url());
    });
}

void sclsExecute::Show_Web_Page()
{
    errors::guard("sclsExecute", "Show_Web_Page", [&] {
        if (!Calling_Form)
            throw std::runtime_error("Object variable or With block variable not set: no calling window.");
        shell_execute(Web_Address);
    });
}

void sclsExecute::shell_execute(const QString& target)
{
    // The desktop's answer is not passed on: without a mail program or a
    // browser the caller simply carries on.
    try {
        shell::open_with_shell(target);
    } catch (...) {
    }
}

#include "sclsExecute.moc"
