/*
 * Builds a panel of one check box and five text boxes and keeps six public members in step with
 * it. Ticking or typing reaches the members at once, through the signals connected in the
 * constructor. A member set from outside reaches its box only when setup runs. Disabling the
 * controls stops the user's input but leaves the members as they are, and setup can still fill the
 * boxes.
 */
#include "students/ucWithdrawn.h"

#include "students/frmCVStudents_parts.h"

using students_window::at_twips;

ucWithdrawn::ucWithdrawn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucWithdrawn"));
    resize(ui::px(4890), ui::px(1995));
    chkWithdrawn = at_twips(new QCheckBox(QStringLiteral("Withdrawn from placement"), this),
                            QStringLiteral("chkWithdrawn"), 60, 90, 4695, 225);
    chkWithdrawn->setLayoutDirection(Qt::RightToLeft);
    const struct {
        const char* name;
        const char* label;
        int top, labelTop, labelWidth, longest;
    } boxes[] = {{"txtDatewithdrawn", "Date withdrawn", 330, 360, 1410, 10},
                 {"txtDateReported", "Date reported to TEC", 641, 675, 1845, 10},
                 {"txtDestination", "Employer/SchoolTert.Ed.Org.", 952, 1005, 2175, 30},
                 {"txtContact", "Contact person", 1263, 1320, 1410, 30},
                 {"txtPhone", "Contact number", 1575, 1635, 1410, 30}};
    std::array<QLineEdit*, 5> made{};
    for (int i = 0; i < 5; ++i) {
        at_twips(new QLabel(QString::fromLatin1(boxes[i].label), this), QStringLiteral("Label1_%1").arg(i), 90,
                 boxes[i].labelTop, boxes[i].labelWidth, 240);
        made[size_t(i)] = at_twips(new QLineEdit(this), QString::fromLatin1(boxes[i].name), 2415, boxes[i].top, 2340, 285);
        // The limit holds for setText as well as for typing, so what textChanged hands to a member
        // is at most 10 characters for a date and 30 for the rest.
        made[size_t(i)]->setMaxLength(boxes[i].longest);
    }
    // These indexes follow the order of boxes[] above; a box inserted there shifts them all.
    txtDatewithdrawn = made[0];
    txtDateReported = made[1];
    txtDestination = made[2];
    txtContact = made[3];
    txtPhone = made[4];
    // The members follow the boxes as the user edits them.
    connect(chkWithdrawn, &QCheckBox::toggled, this, [this](bool on) { iWithdrawn = on ? 1 : 0; });
    connect(txtDatewithdrawn, &QLineEdit::textChanged, this, [this](const QString& t) { sDatewithdrawn = t; });
    connect(txtDateReported, &QLineEdit::textChanged, this, [this](const QString& t) { sDateReported = t; });
    connect(txtDestination, &QLineEdit::textChanged, this, [this](const QString& t) { sDestination = t; });
    connect(txtContact, &QLineEdit::textChanged, this, [this](const QString& t) { sContact = t; });
    connect(txtPhone, &QLineEdit::textChanged, this, [this](const QString& t) { sPhone = t; });
}

void ucWithdrawn::setup()
{
    bLoading = -1;
    // Ticking the box runs the toggled handler, which rewrites iWithdrawn as 0 or 1. The value is
    // taken aside first and put back at the end: -1 ticks the box, becomes 1 in the handler and is
    // -1 again on return.
    const std::int16_t withdrawn = iWithdrawn;
    const QString values[] = {sDatewithdrawn, sDateReported, sDestination, sContact, sPhone};
    chkWithdrawn->setChecked(withdrawn != 0);
    QLineEdit* boxes[] = {txtDatewithdrawn, txtDateReported, txtDestination, txtContact, txtPhone};
    for (int i = 0; i < 5; ++i)
        boxes[i]->setText(values[i]);
    iWithdrawn = withdrawn;
    bLoading = 0;
}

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
