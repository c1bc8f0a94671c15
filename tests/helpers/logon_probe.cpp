// Loaded into the program by LD_PRELOAD (tests/program_copy_test.cpp): logs
// on as the template's administrator the way a user does, through the logon
// window's boxes and its Enter button, and ends the program once the main
// window shows, with exit status 0, after writing "loaded " and the path of
// each of the program's libraries the process holds. A notice on the way (a
// message box with an OK button alone, as the year database's upgrade
// shows) is written to standard error and closed with OK; a question ends
// the program with status 2; no main window within 100 seconds, status 3.
// Another dialog with one button alone (the error report) is written to
// standard error as "dialog: " and its labels' text, and closed with that
// button.
// A logon the program refuses (the Enter button's work done, and no main
// window) is written to standard output as "not logged on", and the
// program is ended by the logon window's Exit button.
// The probe knows nothing of the program but the names of its controls,
// and links Qt alone.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

QWidget* shown(const char* name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

void look()
{
    static QElapsedTimer since;
    static bool entered = false;
    static bool done = false;
    if (done)
        return;
    if (!since.isValid())
        since.start();
    // Looked at again shortly, also while a dialog below waits for the user.
    QTimer::singleShot(100, look);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            std::fprintf(stderr, "message box: %s\n", qPrintable(box->text()));
            std::fflush(stderr);
            if (box->buttons().size() != 1)
                ::_exit(2);
            box->buttons().front()->click();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
            const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
            if (buttons.size() != 1)
                continue;
            QStringList texts;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
            std::fprintf(stderr, "dialog: %s\n", qPrintable(texts.join(QLatin1Char(' '))));
            std::fflush(stderr);
            buttons.front()->click();
            return;
        }
    }
    if (shown("frmCVMain")) {
        done = true;
        QFile maps(QStringLiteral("/proc/self/maps"));
        QSet<QString> loaded;
        if (maps.open(QIODevice::ReadOnly))
            for (const QByteArray& line : maps.readAll().split('\n'))
                if (const int at = line.indexOf('/'); at >= 0 && line.contains("/libcorvale_"))
                    loaded.insert(QString::fromLocal8Bit(line.mid(at)));
        for (const QString& library : loaded)
            std::printf("loaded %s\n", qPrintable(library));
        std::printf("logged on\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
        return;
    }
    if (since.elapsed() > 100000) {
        std::fprintf(stderr, "no main window within 100 seconds\n");
        std::fflush(stderr);
        ::_exit(3);
    }
    auto* logon = qobject_cast<QLineEdit*>(shown("txtLogon"));
    auto* password = qobject_cast<QLineEdit*>(shown("txtPassword"));
    auto* enter = qobject_cast<QPushButton*>(shown("cmdEnter"));
    if (!entered && logon && password && enter) {
        entered = true;
        logon->setText(QStringLiteral("admin"));
        password->setText(QStringLiteral("admin"));
        enter->click();
        // The button's work is done when click() returns: the main window
        // shows by then, or the logon was refused.
        if (!done && !shown("frmCVMain")) {
            done = true;
            std::printf("not logged on\n");
            std::fflush(stdout);
            if (auto* exit = qobject_cast<QPushButton*>(shown("ucButton1")))
                exit->click();
        }
    }
}

void start() { QTimer::singleShot(100, look); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
