// The work windows that the main window's buttons open, by name. The
// program registers each area's window at start (app/windows); a name without one gets an empty
// window with the right caption, so that the program runs end to end.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace shell {

// What the main window asks of the students window.
class StudentsWindow {
public:
    virtual ~StudentsWindow() = default;
    // Saves the student shown; false when it refused (its own message shown).
    virtual bool save_student() = 0;
    // Whether the student's own fields hold edits not saved yet (the
    // window's "Save changes" button shows them).
    virtual bool unsaved_changes() const = 0;
    // Offers the learning plan's edits not saved yet ("Save changes to the
    // learning plan?"): Yes stores them with the placement, No drops them.
    // False when the question was left by Escape or closed, or the save was
    // refused or failed (told): the plan stays as typed.
    virtual bool settle_plan() = 0;
    // Offers the edits of the placement shown not saved yet, its learning
    // plan's first ("Save changes to the placement?"): Yes stores them, No
    // drops them. False when a question was left by Escape or closed, or
    // the save was refused or failed (told): the placement stays shown with
    // its edits.
    virtual bool settle_placement() = 0;
    // Offers the doctors typed in the open doctors panel, not stored yet
    // ("Save changes to the doctors?"): Yes stores them as the panel's Close
    // does, No drops them. False when the question was left by Escape or
    // closed, or the store failed (told): the panel stays open with them.
    virtual bool settle_doctors() = 0;
    // Leaves a box that stores what it holds itself as it is left (a
    // student's course's details, the contacts and medical notes), as a
    // click elsewhere would: what was typed there is stored.
    virtual void finish_typing() = 0;
};

// What the main window asks of a work window that may hold an edit not
// saved yet (the users window, the print-lists window's designs)
// before it closes the window.
class UnsavedEdits {
public:
    virtual ~UnsavedEdits() = default;
    // Offers the edit for saving: Yes stores it, No drops it. False when the
    // question was left by Escape or closed, or the save was refused or
    // failed (told): the window stays with the edit.
    virtual bool settle_unsaved() = 0;
};

// What the main window asks of the utilities window.
class UtilitiesWindow {
public:
    virtual ~UtilitiesWindow() = default;
    virtual void set_tag(const QString& tag) = 0;
    virtual QString tag() const = 0;
};

using WindowFactory = std::function<QWidget*()>;

void register_work_window(const QString& name, WindowFactory factory);
// A new window of that name: the registered one, or an empty one. Its object
// name is the window's name and its title the caption.
QWidget* make_work_window(const QString& name);
QString work_window_caption(const QString& name);

}  // namespace shell
