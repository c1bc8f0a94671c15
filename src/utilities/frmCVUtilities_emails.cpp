/*
 * Builds the page that gathers e-mail addresses for a bulk message, with six buttons, a text box
 * and a result line. A press passes the button's number to gather_emails, and the list that comes
 * back goes into the box and from there to the clipboard.
 */
#include "utilities/frmCVUtilities_emails.h"

#include "platform/errors/errors.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui.h"
#include "utilities/email_lists.h"
#include "utilities/panels.h"

namespace utilities {

EmailsPage::EmailsPage(QWidget* parent) : imports::UtilityPanel(parent)
{
    setObjectName(QStringLiteral("EmailsPage"));
    lblBackup[1] = panel_label(this, QStringLiteral("lblBackup_1"), QStringLiteral("Sending emails"), 285, 180, 6000,
                               330);
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setPointSizeF(9.75);
    title.setBold(true);
    lblBackup[1]->setFont(title);
    Label6 = panel_label(this, QStringLiteral("Label6"),
                         QStringLiteral("This utility will gather together all of the email addresses from either your "
                                        "students or your employers so that you can send a bulk email. Please remember "
                                        "that you should copy them into the BCC area and address the email to "
                                        "yourself.  This prevents the sending of everyones' email addresses to "
                                        "everyone on the list."),
                         285, 600, 9300, 780);
    Label14 = panel_label(this, QStringLiteral("Label14"),
                          QStringLiteral("Note that emails displayed below will automatically be copied to the Windows "
                                         "clipboard for you"),
                          285, 1440, 9300, 300);
    // The order is tied to the index gather_emails expects: moving a caption without its query
    // there would put the wrong addresses under a button.
    const char* const captions[6] = {"Student emails",     "All employer emails", "Just current employer emails",
                                     "Caregiver 1 emails", "Caregiver 2 emails",  "All caregiver emails"};
    // Three buttons to a row. Button 4 falls in column 1 of row 1, at 285 + 3150 = 3435 across and
    // 1860 + 510 = 2370 down. The click handler captures i by value, since the loop has ended by
    // the time a button is pressed.
    for (int i = 0; i < 6; ++i) {
        cmdGather[size_t(i)] = ui::placed(new QPushButton(QString::fromLatin1(captions[i]), this),
                                          QStringLiteral("cmdGather_%1").arg(i), 285 + (i % 3) * 3150,
                                          1860 + (i / 3) * 510, 2940, 420);
        connect(cmdGather[size_t(i)], &QPushButton::clicked, this, [this, i] {
            errors::guard("frmCVUtilities", "cmdGather_Click", [&] { cmdGather_Click(i); });
        });
    }
    txtEmails = ui::placed(new QPlainTextEdit(this), QStringLiteral("txtEmails"), 285, 2940, 9300, 3300);
    Label7 = panel_label(this, QStringLiteral("Label7"), QString(), 285, 6330, 9300, 300);
}

// The new list replaces the one shown before. When no address is found, the box is emptied and an
// empty text goes to the clipboard, while the result line still gives the counts.
void EmailsPage::cmdGather_Click(int Index)
{
    const EmailList l = gather_emails(Index);
    Label7->setText(l.line);
    txtEmails->setPlainText(l.list);
    txtEmails->selectAll();
    ui::set_clipboard_text(txtEmails->toPlainText());
}

}  // namespace utilities
