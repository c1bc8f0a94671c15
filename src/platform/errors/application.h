// The program's application object. An error that leaves an event handler
// (a click, a key, a timer, a queued call) outside any guard of its own is
// reported through the error reporter like any other, under the receiving
// object's class, and the program goes on: the event counts as handled.
#pragma once

#include <QApplication>

namespace errors {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace errors
