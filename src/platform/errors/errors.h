// The error reporter. A procedure that handles its own errors runs its body
// through guard(): a run-time error (an engine error or any other exception)
// is shown in the error dialog with the module, the procedure, the error
// number and its description, appended to the log file "errors.log" in the
// program folder, and the procedure is then left through its normal exit;
// the program goes on.
#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace errors {

struct Report {
    QString module;
    QString procedure;
    int number = 0;
    QString description;
    QString source;
};

// Shows and logs one error.
void report(const Report& r);

// The number and description of the exception being handled (inside catch).
Report describe_current(const char* module, const char* procedure);

// How many errors have been reported since the program started (a report
// held back behind a message counts when it is made).
unsigned long long reports_made();

// Whether an error was reported while a piece of work ran: made before the
// work, asked after it. A procedure that hands its failures to the reporter
// and returns leaves no other trace for its caller.
class Watch {
public:
    Watch() : start_(reports_made()) {}
    bool reported() const { return reports_made() != start_; }

private:
    unsigned long long start_;
};

// Runs body; on a run-time error reports it and returns false.
template <class F>
bool guard(const char* module, const char* procedure, F&& body)
{
    try {
        body();
        return true;
    } catch (...) {
        report(describe_current(module, procedure));
        return false;
    }
}

// The log file in the program folder.
QString log_path();

// Hook for tests: every report is also handed to the function.
void set_observer(std::function<void(const Report&)> observer);

}  // namespace errors
