/*
 * Shows a withdrawal as one tick box and five text boxes, and keeps public members in step with
 * them. The host fills the members and calls setup; from then on each toggle or text change runs a
 * handler that copies the widget into its member and raises changed(). While setup runs, bLoading
 * holds that signal back. Leaving a date box also runs date_left, which tidies or empties a typed
 * date.
 */
#include "students/placements/ucWithdrawn.h"

#include "platform/ui/focus.h"
#include "platform/ui/length_limit.h"
#include "platform/ui/ui.h"
#include "store/basCV.h"
#include "students/frmCVStudents_parts.h"

#include <QDate>


namespace {

// The most characters the user can type into each text box.
constexpr int kLongest[] = {10, 10, 30, 30, 30};

}  // namespace

ucWithdrawn::ucWithdrawn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucWithdrawn"));
    resize(ui::px(4890), ui::px(1995));
    chkWithdrawn = ui::placed(new QCheckBox(QStringLiteral("Withdrawn from placement"), this),
                            QStringLiteral("chkWithdrawn"), 60, 90, 4695, 225);
    chkWithdrawn->setLayoutDirection(Qt::RightToLeft);
    // The row order is the box number used throughout: kLongest, box_ and value() must list the
    // boxes in the same order.
    const struct {
        const char* name;
        const char* label;
        int top, labelTop, labelWidth;
    } boxes[] = {{"txtDatewithdrawn", "Date withdrawn", 330, 360, 1410},
                 {"txtDateReported", "Date reported to TEC", 641, 675, 1845},
                 {"txtDestination", "Employer/SchoolTert.Ed.Org.", 952, 1005, 2175},
                 {"txtContact", "Contact person", 1263, 1320, 1410},
                 {"txtPhone", "Contact number", 1575, 1635, 1410}};
    for (int i = 0; i < 5; ++i) {
        ui::placed(new QLabel(QString::fromLatin1(boxes[i].label), this), QStringLiteral("Label1_%1").arg(i), 90,
                 boxes[i].labelTop, boxes[i].labelWidth, 240);
        box_[size_t(i)] = ui::placed(new QLineEdit(this), QString::fromLatin1(boxes[i].name), 2415, boxes[i].top, 2340, 285);
        ui::limit_length(box_[size_t(i)], kLongest[i]);
    }
    txtDatewithdrawn = box_[0];
    txtDateReported = box_[1];
    txtDestination = box_[2];
    txtContact = box_[3];
    txtPhone = box_[4];

    // toggled also fires when code changes the tick, so setup and date_left reach this handler
    // too.
    connect(chkWithdrawn, &QCheckBox::toggled, this, [this] { chkWithdrawn_Click(); });
    for (int i = 0; i < 5; ++i)
        connect(box_[size_t(i)], &QLineEdit::textChanged, this, [this, i] { box_Change(i); });
    ui::remember_entered_text(txtDatewithdrawn);
    ui::remember_entered_text(txtDateReported);
    ui::on_lost_focus(txtDatewithdrawn, [this] { txtDatewithdrawn_LostFocus(); });
    ui::on_lost_focus(txtDateReported, [this] { txtDateReported_LostFocus(); });
}

// Maps a box number, 0 to 4, to its member by reference, so callers can both read and assign it.
QString& ucWithdrawn::value(int box)
{
    QString* values[] = {&sDatewithdrawn, &sDateReported, &sDestination, &sContact, &sPhone};
    return *values[box];
}

void ucWithdrawn::setup()
{
    students_window::FlagSet loading(bLoading);
    // Only 0 and 1 are shown: any other number as withdrawn.
    iWithdrawn = iWithdrawn != 0 ? 1 : 0;
    chkWithdrawn->setChecked(iWithdrawn != 0);
    // Filling a box can run box_Change, which copies the text back into the same member but stays
    // silent under bLoading.
    for (int i = 0; i < 5; ++i) {
        // A longer text set by the host is shown whole; typing stops at the limit.
        ui::show_whole(box_[size_t(i)], value(i));
    }
}

// This only stops the user's input: setup can still show new values in disabled boxes.
void ucWithdrawn::disable()
{
    for (QWidget* w : std::initializer_list<QWidget*>{chkWithdrawn, txtDatewithdrawn, txtDateReported, txtDestination,
                                                      txtContact, txtPhone})
        w->setEnabled(false);
}

void ucWithdrawn::enable()
{
    for (QWidget* w : std::initializer_list<QWidget*>{chkWithdrawn, txtDatewithdrawn, txtDateReported, txtDestination,
                                                      txtContact, txtPhone})
        w->setEnabled(true);
}

void ucWithdrawn::chkWithdrawn_Click()
{
    iWithdrawn = chkWithdrawn->isChecked() ? 1 : 0;
    if (!bLoading)
        Q_EMIT changed();
}

void ucWithdrawn::box_Change(int box)
{
    value(box) = box_[size_t(box)]->text();
    if (!bLoading)
        Q_EMIT changed();
}

// The date rule of both date boxes: dots become slashes, a date is written
// back "dd/mm/yyyy" (a withdrawal date ticks the box), any other text is
// refused and emptied. Only a typed date: a box entered and left keeps its
// text.
void ucWithdrawn::date_left(int box, bool ticks)
{
    QLineEdit* b = box_[size_t(box)];
    // For example, a typed "5.5.2024" becomes "5/5/2024", is read as a date and is shown as
    // "05/05/2024".
    if (!b->text().isEmpty() && !ui::left_as_entered(b)) {
        QString s = b->text();
        b->setText(basCV::nodots(s));
        const QDate d = basCV::read_date(b->text());
        if (d.isValid()) {
            b->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
            if (ticks) {
                // If the box was unticked, this runs chkWithdrawn_Click, which raises changed()
                // itself.
                chkWithdrawn->setChecked(true);
                chkWithdrawn->repaint();
                iWithdrawn = 1;
            }
        } else {
            ui::MsgBox(QStringLiteral("Invalid date"), ui::vbOKOnly);
            // Emptying the date leaves the withdrawn tick as it is.
            b->clear();
        }
        value(box) = b->text();
    }
    // Reached on every leave, even with the text untouched, and after any signals from the
    // rewrites above, so one edit can raise changed() several times.
    if (!bLoading)
        Q_EMIT changed();
}

void ucWithdrawn::txtDatewithdrawn_LostFocus() { date_left(0, true); }

void ucWithdrawn::txtDateReported_LostFocus() { date_left(1, false); }
