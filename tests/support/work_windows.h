// The work windows the main window's buttons open, each opened as a user
// opens it: the main window loaded, its button for the window clicked.
#pragma once

#include "shell/frmCVMain.h"

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <functional>

namespace testing_support {

struct WorkWindow {
    const char* name;
    QPushButton* frmCVMain::*button;
    const char* objectName;
};

inline const WorkWindow kWorkWindows[] = {
    {"students", &frmCVMain::cmdStudents, "frmCVStudents"},
    {"configuration", &frmCVMain::cmdConfig, "frmCVConfig"},
    {"print_lists", &frmCVMain::cmdPrints, "frmCVPrints"},
    {"progress", &frmCVMain::cmdProgress, "frmCVProgress"},
    {"utilities", &frmCVMain::cmdUtilities, "frmCVUtilities"},
    {"users", &frmCVMain::cmdUsers, "frmCVUsers"},
};

inline const WorkWindow* work_window_named(const QString& name)
{
    for (const WorkWindow& w : kWorkWindows)
        if (name == QLatin1String(w.name))
            return &w;
    return nullptr;
}

// The main window made and loaded, handed to `keep` (which owns and shows
// it), and its button for the work window clicked; returns the work window
// (sized as the table's screen), or none.
inline QWidget* open_work_window(const WorkWindow& which, const std::function<void(frmCVMain*)>& keep)
{
    frmCVMain* m = frmCVMain::create();
    m->MDIForm_Load();
    keep(m);
    QPushButton* button = m->*which.button;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    QApplication::processEvents();
    QWidget* w = m->work_window(QString::fromLatin1(which.objectName));
    if (w && w->isWindow()) {
        w->resize(1366, 700);
        QApplication::processEvents();
    }
    return w;
}

}  // namespace testing_support
