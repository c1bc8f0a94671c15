/*
 * Turns an exception that escapes a Qt event handler into an ordinary error report.
 */
#include "platform/errors/application.h"

#include "platform/errors/errors.h"

#include <QByteArray>
#include <QMetaObject>

namespace errors {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Without a receiver there is no class to name, so "event" stands as the module.
        const QByteArray where = receiver ? QByteArray(receiver->metaObject()->className()) : QByteArray("event");
        report(describe_current(where.constData(), "event handler"));
        return true;
    }
}

}  // namespace errors
