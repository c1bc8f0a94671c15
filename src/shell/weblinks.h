// The addresses the program opens in the user's browser, and the link labels
// that show one. The maker's pages are the program's own page "corvale.html",
// installed in the program folder, so that they are there without a web
// connection and say only what is true of this installation; TEC's pages are
// on TEC's public web site.
#pragma once

#include <QLabel>
#include <QString>
#include <functional>

namespace weblinks {

QString manual();                 // the program's manual
QString maker_site();             // the maker's home page
QString latest_version();         // getting the latest version
QString install_instructions();   // downloading and installing
QString latest_changes();         // the latest changes
QString tec_site();               // TEC's home page
QString tec_logon();              // TEC's page of its secure services for schools and providers
QString kelp_page();              // the Kelp product page
QString kelp_manual();
QString marrowby_page();          // the Marrowby product page
QString marrowby_manual();

// The program's page in the program folder, as a file address, with a
// section name after "#" when one is given.
QString program_page(const QString& section = {});

// Opens an address in the user's browser; the desktop's answer is not
// examined and nothing is reported when there is no browser.
void open(const QString& address);

// A label that is a link: blue (&HFF0000), in the font given underlined,
// transparent, with the hand pointer; a click with the left button runs onClick.
QLabel* link_label(QWidget* parent, const QString& text, QFont font, std::function<void()> onClick);

}  // namespace weblinks
