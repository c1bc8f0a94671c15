// The launcher through which a window opens a new mail message in the user's
// own mail program, or a web page in the browser. Each use makes a new
// object, sets its values, calls Send_Mail (or Show_Web_Page) once and lets
// the object go; nothing is kept between uses and no failure of the desktop
// reaches the caller.
#pragma once

#include <QString>

class QWidget;

class sclsExecute {
public:
    QWidget* Calling_Form = nullptr;   // the window that asks
    QString Address;                   // the recipient, right after "mailto:"
    QString Who;                       // the sender's logon (not used by the launcher)
    QString Body;                      // the message text, when not empty
    QString Where;
    QString Subject;
    QString Web_Address;               // what Show_Web_Page opens
    QString Attach;                    // full path of a file to attach, when not empty

    // Opens a new message in the user's mail program.
    void Send_Mail();
    // Opens Web_Address in the user's browser.
    void Show_Web_Page();

    // The "mailto:" text as the program builds it: "mailto:" + address +
    // "?subject=" + subject, then "&body=" + body and "&Attach=" + the path
    // between double quotes when they are given; every value as it is.
    QString mail_text() const;
    // The same message as the address handed to the desktop: each value
    // percent-encoded (UTF-8), so that an "&", "?", "=" or a line break in a
    // value reaches the mail program as part of that value.
    QString mail_url() const;

private:
    void shell_execute(const QString& target);
};
