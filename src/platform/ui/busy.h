// A long run's hold on its window. While the run lasts the window is
// disabled and the hourglass shows; whatever the user clicks or types into
// the window meanwhile is dropped, also what the window system is still
// holding back when the run ends (it would otherwise act on the window the
// moment it is enabled again: a second run, another page). Message boxes and
// other windows of their own that the run opens take the user's input as
// always.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace ui {

class Busy {
public:
    enum Mode {
        Disable,        // the window is disabled for the run
        KeepEnabled,    // the window stays as it is (it shows the run's progress); its input is dropped all the same
    };
    // `window`: any widget of the window; its whole top-level window is held.
    // Null holds nothing but the hourglass.
    explicit Busy(QWidget* window, Mode mode = Disable);
    // Drops the input that came in meanwhile, then gives the window back.
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

    // How many inputs were dropped so far (for tests).
    int dropped() const;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
    QPointer<QWidget> disabled_;
};

// True for the events that carry the user's clicks, keys, wheel turns and
// touches to a widget.
bool is_user_input(QEvent::Type type);

}  // namespace ui
