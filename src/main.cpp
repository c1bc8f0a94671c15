// Corvale: the program starts on its logon window.
#include "app/windows.h"
#include "platform/errors/application.h"
#include "platform/ui/fonts.h"
#include "platform/ui/ui.h"
#include "platform/ui/choice_list.h"
#include "platform/ui/choice_text.h"
#include "platform/ui/wheel.h"
#include "shell/frmCVSplash.h"
#include "shell/workwindows.h"

#include <QApplication>
#include <QScreen>
#include <csignal>

int main(int argc, char** argv)
{
    // A file that reaches the largest size the system allows this program's
    // files (ulimit -f) fails the write that would grow it, which the
    // program reports as a full disk and undoes, rather than ending the
    // program part-way through the write.
    std::signal(SIGXFSZ, SIG_IGN);
    // An error no handler of its own catches is reported and the program
    // goes on.
    errors::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvale"));
    QApplication::setApplicationVersion(QStringLiteral(CORVALE_VERSION));
    ui::load_application_fonts();
    ui::install_lock_wait_notice();
    ui::guard_wheel();
    ui::keep_shown_choices();
    ui::show_whole_choices();
    app::register_windows();

    auto* splash = new frmCVSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->Form_Load();
    if (ui::program_ended())
        return 0;
    splash->show();
    if (QScreen* screen = splash->screen())
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    splash->activateWindow();
    return app.exec();
}
