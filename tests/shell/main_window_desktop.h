// The main window on a real desktop, for the tests of the windows it opens.
#pragma once

#include "shell/frmCVMain.h"
#include "support/desktop.h"

#include <QGuiApplication>
#include <QScreen>

namespace testing_support {

// The main window loaded and shown, framed by the run's window manager and
// filling the screen clear of the edges where its frame stands; null when
// the manager or the frame did not come.
inline frmCVMain* main_window_on_screen()
{
    if (!desktop::window_manager_running())
        return nullptr;
    frmCVMain* m = frmCVMain::create();
    m->MDIForm_Load();
    m->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(10, 40, -10, -10));
    m->show();
    m->activateWindow();
    return desktop::wait_until([m] { return desktop::on_screen(m) && desktop::close_box(m).x() >= 0; }, 60000) ? m
                                                                                                                : nullptr;
}

}  // namespace testing_support
