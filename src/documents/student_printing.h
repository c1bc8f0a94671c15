// The students window's printing without the window: the standard
// documents by title, the TEC forms' page and their placement questions, the
// name and folder of an e-mailed document's PDF file, and the mail that
// carries it.
#pragma once

#include "platform/print/print.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace documents {

// The TEC form a title names ("Corvale Enrolment", "Corvale Amend",
// "Corvale Withdrawal", "Corvale Unit Results") for a standard document of
// the chooser; "" for any other title.
QString tec_form_of(const QString& chooserTitle);
// Whether the title is one of the four summaries the chooser offers.
bool is_summary(const QString& title);

// The page of a summary: the document dropped, every drawing setting at its
// start, side margins 900, the header in Arial 10, bold off.
void setup_vsp1(print::Document& vsp);

// Composes the summary the title names for the student, after setup_vsp1.
// False when the title names none, or an error was reported while it was
// composed.
bool compose_summary(print::Document& vsp, const QString& title, qint64 student);

// What a TEC form is drawn for.
struct TecFormFor {
    qint64 student = 0;
    qint64 placement = 0;          // -999 none, 0 new and not saved
    QString placementTitle;
    QImage pic1;                   // the TEC's logo
    QImage pic2;                   // the programme's logo
};

inline const QString kNoPlacement = QStringLiteral("No placement selected for this student");

// Composes one TEC form on a new A4 portrait document (margins 400, no
// header or footer), asking first what the form needs: the unit results
// which placement's standards, the other forms a saved placement ("No
// placement selected for this student" and nothing composed without one).
// x is handed to the unit-results form (6: levels, results and credits).
// The document is left open for the caller to end. False when nothing was
// composed, or an error was reported while it was.
bool compose_tec_form(print::Document& vsp, const QString& sTitle, int x, const TecFormFor& input);

// A name for the e-mailed PDF file and the mail's subject: the family name,
// a blank and the first names (when there are any), a blank, the title, a
// blank, the date as ddmmyyyy and ".pdf". "/", "\" and control characters
// in the names and title become "-", so the name stays one file in the
// folder; apostrophes and commas are dropped, so that the mail program is
// handed the whole name.
QString emailed_file_name(const QString& familyName, const QString& firstNames, const QString& title,
                          const QDate& today);

// The program folder's "Emailed documents" folder (found whatever the
// letter case of its name), made when missing; "" with the reason when it
// cannot be made.
QString emailed_documents_folder(QString* error = nullptr);

// The message shown once the PDF file is written.
QString emailed_notice(const QString& path);

// Whether a mail can be sent to the address: blanks around it aside, it
// holds no quote, comma, blank, control character, "?", "&" or "=", any of
// which would reach the mail program as more than an address (another
// recipient, another attachment).
bool usable_address(const QString& address);

// The file the mail program is handed for the PDF at path: the file itself,
// or, when its path holds a "'" or a "," (a school folder such as "St
// Mary's College") that the hand-over to the mail program would cut, a copy
// of it in this account's folder of copies, "Corvale emailed documents "
// and the account's number in the temporary location; "" when no such copy
// could be made. The copies are readable by the account alone: the folder
// is made 0700, each copy 0600, and a folder of that name that is not the
// account's own, is a symbolic link or is open to others is not used ("").
// Each call first removes the account's copies older than a day, there and
// in the "Corvale emailed documents" folder all accounts shared before.
QString mail_attachment(const QString& path);
// Writes the document's PDF for an e-mail at path, replacing a file there
// only when it is this account's own: another member of staff's document
// of that name (e-mailed that day) is kept, and this one is written as
// "name (2).pdf", or the first of "(3)", "(4)", ... that is free. The file
// written, or "" with the reason (nothing is left of it then).
QString save_emailed_pdf(const print::Document& vsp, const QString& path, QString* why);
// The message shown when the PDF at path cannot be attached: where it lies,
// and that no mail was opened.
QString unattached_notice(const QString& path);

// Writes the document's PDF file at path (save_emailed_pdf: under a
// numbered name where another account's file has that name) and opens a
// mail to the address with it attached (subject: path's file name), from
// the user `who`. The
// notice of where the file lies is shown before the mail opens. An address
// that is not usable is refused with a message before anything is written
// (false). A file that cannot be written is reported with its reason and no
// mail is opened (false). A PDF that cannot be handed to the mail program
// whole (mail_attachment) is reported with where it lies and no mail is
// opened (true: it was saved). A step of the mail that fails adds "An emailing error occurred "
// to mailErrors, for the caller to show once its pointer is back.
bool email_document(const print::Document& vsp, QWidget* caller, const QString& address, const QString& who,
                    const QString& path, QString& mailErrors);

}  // namespace documents
